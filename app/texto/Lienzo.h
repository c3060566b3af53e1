#pragma once

#include "sesion/ConfiguracionGuion.h"
#include "sesion/ItemPropuesta.h"
#include "sesion/MarcaRevision.h"
#include "texto/GruposEscenas.h"

#include <QColor>
#include <QGraphicsObject>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QMenu;
class VistaGuion;

// The page canvas behind the script text: the zone, the US Letter sheets with their shadow, and
// everything that belongs to a sheet rather than to the text (headers and footers or the sides
// header, the watermark, the revision tint and asterisks, the scene-group bands, scene numbers and
// bookmarks, and the column of note and proposal cards). It also answers clicks on those marks.
//
// It is an item of the text view's own scene, below the text item, in points with y growing down:
// sheet k has its top at 32 + 828 × k. Once it exists it owns the size of the scene and the place
// of the text column, which starts at the top-left corner of the first sheet's text area, so text
// y coordinates are sheet coordinates.
//
// What other parts of the editor draw on a sheet (headers, watermark, group bands) and beside it
// (the cards) comes from two drawing interfaces, `DibujoHoja` and `DibujoTarjetas`, and what the
// sheets show of the script (notes, proposals, scene numbers, the header values) from `Datos`;
// the editor implements them and hands them over. A drawing that is not handed over draws
// nothing, and a card that is not drawn cannot be clicked. Clicks that ask for a change of the
// script leave as signals.
class Lienzo : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal margen = 32;
    // Width of the card column beside the sheets, and the gap between two cards.
    static constexpr qreal extraTarjetas = 195;
    static constexpr qreal huecoTarjetas = 6;

    struct Sides
    {
        QString encabezado;
        std::optional<QString> marca;
    };
    // The open and resolved note threads of one line, as stored under its "notas".
    struct NotasDeRenglon
    {
        QString renglonId;
        QList<QJsonObject> notas;
    };
    // One tracked change (see `ItemPropuesta`).
    using ItemPropuesta = ::ItemPropuesta;
    // The values of the header and footer placeholders of one sheet.
    struct DatosDocumento
    {
        std::optional<QString> pagina;
        QString titulo;
        QString autor;
        QString version;
        QString fecha;
        std::optional<QString> revision;

        bool operator==(const DatosDocumento &) const = default;
    };
    // One revision asterisk: the marks the revision comparison places on the text.
    using MarcaRevision = RevisionGuion::Marca;
    struct DatosEscena
    {
        bool marcador = false;
    };
    // Click targets, rebuilt on every drawing pass so clicks need no layout queries.
    struct Tarjeta
    {
        QString renglonId;
        QString notaId; // the note's id, or "propuesta:" and the proposal's id
        QRectF marco;
        // A proposal that no action can name: its card offers nothing.
        bool sinAccion = false;
    };
    struct Marcador
    {
        QString id;
        QRectF marco;
    };
    struct Asterisco
    {
        MarcaRevision marca;
        QRectF marco;
    };

    // What the editor draws on every sheet, in canvas points. The watermark and the header and
    // footer get the drawing's night mode, always off for print.
    class DibujoHoja
    {
    public:
        virtual ~DibujoHoja() = default;
        virtual void marcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja,
                               bool noche)
            = 0;
        // Header and footer cells of sheet `pagina` (from 0), from the script settings.
        virtual void encabezados(QPainter &pintor, int pagina, const QJsonObject &configuracion,
                                 const DatosDocumento &datos, const QRectF &hoja, bool noche)
            = 0;
        virtual void grupos(QPainter &pintor, const QList<GruposEscenas::Tramo> &tramos,
                            qreal origenVista, const QRectF &hoja)
            = 0;
    };
    // How the card column looks, in canvas points: the card drawings answer the frame they drew,
    // which stacks the column.
    class DibujoTarjetas
    {
    public:
        virtual ~DibujoTarjetas() = default;
        virtual QRectF tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en) = 0;
        virtual QRectF tarjetaPropuesta(QPainter &pintor, const ItemPropuesta &propuesta,
                                        const QPointF &en)
            = 0;
        virtual void icono(QPainter &pintor, const QRectF &marco) = 0;
    };
    // What the sheets and the card column show of the script, read on every drawing pass, and
    // the menu of a proposal card.
    class Datos
    {
    public:
        virtual ~Datos() = default;
        virtual QList<NotasDeRenglon> notas() const = 0;
        virtual QList<ItemPropuesta> propuestas() const = 0;
        virtual DatosEscena escena(const QString &id) const = 0;
        // The numbers the scene headings bear, by heading id; a heading without one is absent.
        virtual QHash<QString, QString> numerosEscenas() const = 0;
        virtual DatosDocumento documento() const = 0;
        // Built but not shown; an empty menu when the proposal offers nothing.
        virtual std::unique_ptr<QMenu> menuPropuesta(const QString &renglonId,
                                                     const std::optional<QString> &propuestaId)
            = 0;
    };

    // Joins the text view's scene below its text and takes over the sheets.
    explicit Lienzo(VistaGuion &vista);
    ~Lienzo() override;

    VistaGuion &vista() const { return m_vista; }

    // The drawings and the data the canvas reads; none until handed over. The canvas does not
    // own them: whoever hands one over keeps it alive while the canvas stands, or takes it back.
    void ponerDibujoHoja(DibujoHoja *dibujo) { m_dibujoHoja = dibujo; }
    DibujoHoja *dibujoHoja() const { return m_dibujoHoja; }
    void ponerDibujoTarjetas(DibujoTarjetas *dibujo) { m_dibujoTarjetas = dibujo; }
    DibujoTarjetas *dibujoTarjetas() const { return m_dibujoTarjetas; }
    void ponerDatos(Datos *datos) { m_datos = datos; }
    Datos *datos() const { return m_datos; }

    int hojas() const { return m_hojas; }
    void ponerHojas(int hojas);
    bool notasVisibles() const { return m_notasVisibles; }
    void ponerNotasVisibles(bool visibles);
    // Room in the scene above the first sheet and below the last (focus mode's centred line).
    void ponerHolguraVertical(qreal holgura);
    bool hayPropuestas() const { return m_hayPropuestas; }
    void ponerHayPropuestas(bool hay);

    // Left edge of the sheets.
    qreal xHoja() const;
    // Fits the width to the visible width of the text view, keeping room for the card column; the
    // view scrolls sideways only while the sheets do not fit across it.
    void ajustarAncho();
    // The narrowest width that shows the sheets whole with their margins, in points; the card
    // column, while it shows, lies past it.
    static qreal anchoHojas();
    // The sheets that hold a revision mark.
    QSet<int> paginasConCambios() const;

    // The menu a click at this canvas point opens (asterisk, proposal card or bookmark), built
    // but not shown; nothing when the click goes elsewhere.
    std::unique_ptr<QMenu> menuEn(const QPointF &punto);

    QRectF boundingRect() const override;
    void paint(QPainter *pintor, const QStyleOptionGraphicsItem *opcion,
               QWidget *widget = nullptr) override;
    // Draws what of the canvas meets `area` (canvas points); the screen and the script PDF both
    // draw through here, the PDF with the printing flag on.
    void pintar(QPainter &pintor, const QRectF &area);

    std::optional<Sides> sides;
    QList<Tarjeta> tarjetas;
    // Focus mode hides every card and note icon; the caller asks for the redraw.
    bool ocultarNotas = false;
    QList<Marcador> marcadores;
    ConfiguracionGuion configuracion;
    QJsonObject datosConfiguracion;
    QList<GruposEscenas::Tramo> tramosGrupos;
    QList<MarcaRevision> marcasRevision;
    QList<Asterisco> asteriscos;
    std::optional<QColor> colorRevision;
    bool revisionActiva = false;
    std::optional<QString> encabezadoRevision;

Q_SIGNALS:
    // A click on a note card or icon: open the thread.
    void notaElegida(const QString &notaId, const QString &renglonId);
    // The bookmark menu's "Eliminar marcador" on the heading line `id`.
    void quitarMarcadorPedido(const QString &id);
    // The asterisk menu's "Limpiar revisión en la línea"; the menu is offered only while
    // something listens.
    void limpiarRevisionPedida(const Lienzo::MarcaRevision &marca);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void dibujarHoja(QPainter &pintor, int k, const QRectF &hoja);
    void dibujarEncabezado(QPainter &pintor, int k, const QRectF &hoja);
    void dibujarAsteriscos(QPainter &pintor, const QRectF &hoja);
    void dibujarEscenas(QPainter &pintor, const QRectF &hoja);
    void dibujarNotas(QPainter &pintor);
    void disponer();
    void cambiarTamano(qreal ancho, qreal alto);
    // The view's width in points, and its magnification.
    qreal anchoVisible() const;
    qreal escala() const;
    // What of the canvas the view scrolls over, the vertical slack included; given to the scene.
    QRectF areaDesplazable() const;
    void ajustarEscena();
    // Whether the card column holds a card, and so has something to scroll to.
    void ponerHayTarjetas(bool hay);
    bool columnaTarjetas() const { return m_notasVisibles || m_hayPropuestas; }
    qreal arribaTexto() const;

    VistaGuion &m_vista;
    DibujoHoja *m_dibujoHoja = nullptr;
    DibujoTarjetas *m_dibujoTarjetas = nullptr;
    Datos *m_datos = nullptr;
    int m_hojas = 1;
    bool m_notasVisibles = false;
    bool m_hayPropuestas = false;
    // Whether the last drawing put any card in the card column.
    bool m_hayTarjetas = false;
    qreal m_ancho;
    qreal m_alto;
    qreal m_holguraVertical = 0;
};
