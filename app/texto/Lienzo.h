#pragma once

#include "escenas/GruposEscenas.h"
#include "notas/ItemPropuesta.h"
#include "sesion/ConfiguracionGuion.h"
#include "sesion/MarcaRevision.h"

#include <QColor>
#include <QGraphicsObject>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ControlEditor;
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
// What other parts of the editor draw on a sheet (headers, watermark, group bands, cards) goes
// through `Dibujo`; a drawing that is not installed draws nothing, and a card that is not drawn
// cannot be clicked.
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
        std::optional<QString> numero;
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

    // Drawings that other parts of the editor put on the canvas. Each gets the painter in canvas
    // points; the card drawings answer the frame they drew, which stacks the column.
    struct Dibujo
    {
        // These two get the drawing's night mode, always off for print.
        std::function<void(QPainter &, const QString &texto, const QRectF &hoja, bool noche)>
            marcaAgua;
        // Header and footer cells of sheet `pagina` (from 0), from the script settings.
        std::function<void(QPainter &, int pagina, const QJsonObject &configuracion,
                           const DatosDocumento &datos, const QRectF &hoja, bool noche)>
            encabezados;
        std::function<void(QPainter &, const QList<GruposEscenas::Tramo> &, qreal origenVista,
                           const QRectF &hoja)>
            grupos;
        std::function<QRectF(QPainter &, const QJsonObject &nota, const QPointF &en,
                             ControlEditor *control)>
            tarjeta;
        std::function<QRectF(QPainter &, const ItemPropuesta &propuesta, const QPointF &en,
                             ControlEditor *control)>
            tarjetaPropuesta;
        std::function<void(QPainter &, const QRectF &marco)> icono;
    };

    // Joins the text view's scene below its text and takes over the sheets.
    explicit Lienzo(VistaGuion &vista);
    ~Lienzo() override;

    VistaGuion &vista() const { return vista_; }

    int hojas() const { return hojas_; }
    void ponerHojas(int hojas);
    bool notasVisibles() const { return notasVisibles_; }
    void ponerNotasVisibles(bool visibles);
    // Room in the scene above the first sheet and below the last (focus mode's centred line).
    void ponerHolguraVertical(qreal holgura);
    bool hayPropuestas() const { return hayPropuestas_; }
    void ponerHayPropuestas(bool hay);

    // Left edge of the sheets.
    qreal xHoja() const;
    // Fits the width to the visible width of the text view, keeping room for the card column.
    void ajustarAncho();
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
    std::function<QList<ItemPropuesta>()> propuestas;
    std::function<QList<NotasDeRenglon>()> notas;
    QPointer<ControlEditor> control;
    QList<Tarjeta> tarjetas;
    // Focus mode hides every card and note icon; the caller asks for the redraw.
    bool ocultarNotas = false;
    std::function<void(const QString &)> alQuitarMarcador;
    QList<Marcador> marcadores;
    std::function<DatosEscena(const QString &)> datosEscena;
    ConfiguracionGuion configuracion;
    QJsonObject datosConfiguracion;
    std::function<DatosDocumento()> datosDocumento;
    QList<GruposEscenas::Tramo> tramosGrupos;
    QList<MarcaRevision> marcasRevision;
    std::function<void(const MarcaRevision &)> alLimpiarRevision;
    QList<Asterisco> asteriscos;
    std::optional<QColor> colorRevision;
    bool revisionActiva = false;
    std::optional<QString> encabezadoRevision;
    Dibujo dibujo;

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
    bool columnaTarjetas() const { return notasVisibles_ || hayPropuestas_; }
    qreal arribaTexto() const;

    VistaGuion &vista_;
    int hojas_ = 1;
    bool notasVisibles_ = false;
    bool hayPropuestas_ = false;
    qreal ancho_;
    qreal alto_;
    qreal holguraVertical_ = 0;
};
