#pragma once

#include "Paginacion.h"
#include "modelo/Renglon.h"

#include <QClipboard>
#include <QGraphicsView>
#include <QPointer>
#include <QSet>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <optional>

class DisposicionGuion;
class Lienzo;
class QTextDocument;
class QVariantAnimation;
class TextoGuion;
struct ConfiguracionGuion;

// The script text view: the whole script as one QTextDocument with one block per script line,
// laid out in points by `DisposicionGuion` and shown in a graphics scene that the zoom scales, so
// the text breaks the same way at every magnification.
//
// Each block carries its line's id and type (and the line-level flags) in its block format; runs
// carry their CSS-like format in their character formats (see `EstiloGuion`). What is shown
// differently from what is stored (capitals, omitted headings, night colours, focus dimming) is a
// display decoration; the stored text never changes for display.
//
// Every change that the view makes to its own characters asks `permitirCambio` first, and then
// calls `textoCambiado`. Input events reach the editing operations below through `TextoGuion`,
// which only translates keys, input-method events, clicks, drops and menu choices into them.
class VistaGuion : public QGraphicsView
{
    Q_OBJECT

public:
    struct Rango
    {
        int inicio = 0;
        int largo = 0;

        bool contiene(int posicion) const
        {
            return posicion >= inicio && posicion < inicio + largo;
        }
        bool operator==(const Rango &) const = default;
    };
    struct Escena
    {
        QString id;
        bool enEncabezado = false;

        bool operator==(const Escena &) const = default;
    };
    struct FinalVacio
    {
        QString id;
        QString tipo;

        bool operator==(const FinalVacio &) const = default;
    };
    // Display-only formats that another part of the editor adds to a paragraph (breakdown
    // underlines, suggestions); an empty list when it adds nothing.
    using Decoracion = std::function<QList<QTextLayout::FormatRange>(const QTextBlock &)>;

    explicit VistaGuion(QWidget *padre = nullptr);
    ~VistaGuion() override;

    QTextDocument *documento() const;
    DisposicionGuion *disposicion() const;

    QTextCursor cursor() const;
    void ponerCursor(const QTextCursor &cursor);

    bool editable() const { return editable_; }
    void ponerEditable(bool editable);

    // 0.15 to 2.5; the pages show at zoom × 4/3 of their size in points (96/72).
    qreal zoom() const { return zoom_; }
    void ponerZoom(qreal zoom);

    // The page canvas, once it stands behind the text: it then sizes the scene, draws the sheets
    // and places the text column's top-left corner (scene points).
    void ponerLienzo(Lienzo *lienzo);
    Lienzo *lienzo() const;
    QPointF origenTexto() const;
    void ponerOrigenTexto(const QPointF &origen);

    // The script settings that the text view reads: the continuation labels.
    void ponerConfiguracion(const ConfiguracionGuion &configuracion);

    // Rebuilds the whole text from lines and puts the caret back on the same line and offset.
    void mostrar(const QList<Renglon> &renglones);
    // The paragraphs as lines, given the lines last shown or read (see `LecturaRenglones`).
    QList<Renglon> leerRenglones(const QList<Renglon> &anteriores);
    // Decorates and lays out again the paragraphs that hold these positions.
    void refrescar(const QList<int> &posiciones);
    void refrescarTodo();
    // Caret to the start of the line, focus, and the line 24 pt under the top of the view.
    void ir(const QString &id);
    // The scene heading at or above the caret, and whether the caret is on it.
    std::optional<Escena> escenaEnCursor() const;
    // Id and type of the empty last paragraph.
    std::optional<FinalVacio> finalVacio() const;

    // Focus-mode dimming: every paragraph that does not start inside `resaltado` is shown at a
    // quarter of its alpha. Nothing is dimmed with no mode.
    void ponerAtenuado(const std::optional<QString> &modo, const std::optional<Rango> &resaltado);
    const std::optional<QString> &atenuarEnfoque() const { return atenuarEnfoque_; }

    // Recomputes the omitted scene headings and the paragraphs they hide.
    void actualizarOmitidas();
    const QList<Rango> &omitidas() const { return omitidas_; }
    const QSet<int> &ocultos() const { return ocultos_; }

    // The edit gate: asked before any change of the characters of [inicio, inicio + largo), with
    // the text that replaces them (nothing for a change of formats only).
    bool permitirCambio(int inicio, int largo, const std::optional<QString> &reemplazo);
    // Tells the rest of the editor that the text changed (marks it edited).
    void textoCambiado();

    // Run formatting of the selection (see `FormatoTramos`).
    void alternarFormato(const QString &propiedad);
    void aplicarFormato(const QString &propiedad, const std::optional<QString> &valor);
    void limpiarFormato();

    // Pagination (see `Paginacion`): debounced after changes that can move text, or now.
    void programarPaginacion();
    int repaginar();
    bool paginasEnOrden() const;
    // Called once a change of [inicio, inicio + largo) is accepted, before it is made.
    void correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo);
    const QMap<int, Paginacion::Corte> &cortes() const { return paginacion_->cortes(); }
    const QList<Paginacion::Continuacion> &continuaciones() const
    {
        return paginacion_->continuaciones();
    }
    // Top of every scene heading, in text order; top and start of every line by id.
    const QList<Paginacion::Escena> &escenas() const { return paginacion_->escenas(); }
    const QHash<QString, qreal> &posiciones() const { return paginacion_->posiciones(); }
    const QHash<QString, int> &inicios() const { return paginacion_->inicios(); }

    // Editing operations, each through the gate.
    bool reemplazar(QTextCursor rango, const QString &texto);
    void insertarTexto(const QString &texto);
    void insertarParrafo();
    void insertarSaltoDeLinea();
    void borrar(QTextCursor::MoveOperation hasta);
    void tabular(bool atras);
    void copiar(QClipboard::Mode modo = QClipboard::Clipboard);
    void cortar();
    void pegar(QClipboard::Mode modo = QClipboard::Clipboard);
    void soltar(const QString &texto, int posicion);

    // The text changed since the lines were last read back.
    bool editado = false;
    // Suggestion mode: only text is proposed, never formats.
    bool sugiriendo = false;
    // Hears the sheet count after every debounced pagination.
    std::function<void(int)> alPaginar;
    std::function<void()> alCambiarTexto;
    std::function<void(const QString &)> alAvisar;
    std::optional<QString> textoMas = QStringLiteral("(MORE)");
    std::optional<QString> textoContd = QStringLiteral("(CONT'D)");
    Decoracion subrayadoDesglose;
    Decoracion sugerencias;
    // Hooks of focus mode and suggestion mode, each inert until its part installs or sets it:
    // Esc asks `alEscape` first (true consumes the key); `renglonCentrado` keeps the caret's line
    // centred; `aplicandoSugerencia` lets a proposal's own edits through the gate; the author of
    // new proposals; the name of whoever else proposed a change of a line, if anyone did.
    std::function<bool()> alEscape;
    bool renglonCentrado = false;
    bool aplicandoSugerencia = false;
    std::optional<QPair<qint64, QString>> autorSugerencias;
    std::function<std::optional<QString>(const QString &)> propuestaAjena;

    // Typing rules: Enter, Tab, Backspace, dialogue breaks, element types, forced page breaks
    // (VistaGuionTeclas.cpp).
    // [teclas-publico]

    // Omitted scenes and the refusals of the edit gate (VistaGuionOmitidas.cpp).
    // [omitidas-publico]

protected:
    void drawBackground(QPainter *pintor, const QRectF &area) override;
    void focusInEvent(QFocusEvent *evento) override;

private:
    QList<QTextLayout::FormatRange> parrafoMostrado(const QTextBlock &bloque) const;
    QTextBlock bloqueDe(const QString &id) const;
    void ajustarEscena();

    // Typing rules (private part).
    // [teclas-privado]

    // Omitted scenes (private part).
    // [omitidas-privado]

    QTextDocument *documento_;
    DisposicionGuion *disposicion_;
    TextoGuion *texto_;
    QVariantAnimation *desplazamiento_;
    Paginacion *paginacion_;
    bool editable_ = true;
    qreal zoom_ = 1;
    std::optional<QString> atenuarEnfoque_;
    std::optional<Rango> resaltadoEnfoque_;
    QPointer<Lienzo> lienzo_;
    QList<Rango> omitidas_;
    QSet<int> ocultos_;
};
