#pragma once

#include "produccion/Desglose.h"
#include "texto/VistaGuion.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class VentanaEditor;
class Lienzo;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;
class SesionGuion;

// The script on paper. The PDF is not laid out anew: every page after the title page is one
// sheet of the editor's own page canvas, with exactly the text the editor shows on it (the same
// breaks, labels, dual dialogue, headers, footers, watermark and revision marks), drawn while the
// style sheet's printing flag is on. The same drawing feeds a PDF writer and a printer.
namespace PdfGuion {

inline constexpr qreal ancho = 612;
inline constexpr qreal alto = 792;

// What makes the PDF sides rather than the whole script: only the sheets holding a chosen scene,
// under `encabezado`, with everything outside the chosen scenes faded and struck through.
struct OpcionesSides
{
    // The ids of the chosen scenes' heading lines.
    QSet<QString> escenas;
    QString encabezado;
    // The sides' watermark; none prints none, whatever the script carries.
    std::optional<QString> marca;
    // The character whose lines are highlighted.
    std::optional<QString> resaltar;
};

// The editor's sheets laid out for paper for as long as this object lives: the text view's
// pending typing handed to the session, the printing flag on, the paragraphs that look different
// on paper laid out again and the sheets counted afresh. Its end puts everything back on every
// path (flag off, the canvas's sides header gone, paragraphs redecorated, a repagination for the
// screen scheduled), whether the drawing finished, failed or threw.
class Hojas
{
public:
    // None when the editor's text view or canvas is gone; nothing has been changed then.
    // With `sides`, the canvas prints the sides' header and watermark instead of the script's, and
    // `lineas` gives each line's scene and speaker from the session's lines.
    static std::unique_ptr<Hojas> preparar(VentanaEditor &control,
                                           const std::optional<OpcionesSides> &sides = {},
                                           const QList<Renglon> &lineas = {});
    ~Hojas();
    Hojas(const Hojas &) = delete;
    Hojas &operator=(const Hojas &) = delete;

    int cuantas() const { return m_cuantas; }
    // Draws sheet `hoja` (from 0) on a white 612 × 792 page at the painter's origin, in points.
    void dibujar(QPainter &pintor, int hoja) const;
    // The sheets to print, in order: every sheet, or for sides those on which the middle of a
    // chosen scene's text line (wider than 1 pt) falls.
    QList<int> aImprimir() const;

private:
    Hojas(VistaGuion &vista, Lienzo &lienzo, const std::optional<OpcionesSides> &sides,
          const QList<Renglon> &lineas);
    // The sides' text of the area: each text line drawn on its own, chosen lines whole (over a
    // band when highlighted), the others faded and struck.
    void dibujarEnSides(QPainter &pintor, const QRectF &zona) const;
    bool elegido(const QString &renglonId) const;

    QPointer<VistaGuion> m_vista;
    QPointer<Lienzo> m_lienzo;
    int m_cuantas = 0;
    std::optional<OpcionesSides> m_sides;
    // Line id to the id of the heading opening its scene; lines before the first have none.
    QHash<QString, QString> m_escenaDe;
    QHash<QString, QString> m_hablantes;
};

// The title page and then every sheet, one per page of `destino` (a PDF writer or a printer
// whose page is US Letter without margins). False when the editor's views are gone or the
// device cannot be painted on; the editor is put back either way.
bool dibujar(const SesionGuion &sesion, VentanaEditor &control, QPagedPaintDevice &destino,
             const std::optional<OpcionesSides> &sides = {});

// The script PDF: title (or "Sin título"), creator "Tavorline Dravelin" and author in its
// metadata. None when the editor's views are gone or the PDF could not be written.
// With `sides`: no title page and only the sheets `Hojas::aImprimir` names.
std::optional<QByteArray> crear(const SesionGuion &sesion, VentanaEditor &control,
                                const std::optional<OpcionesSides> &sides = {});
// The same with `marcas` as the text view's breakdown underlines, printed whatever the editor
// shows; the view gets its own marks back afterwards.
std::optional<QByteArray> crearSubrayado(const SesionGuion &sesion, VentanaEditor &control,
                                         const Desglose::Marcas &marcas);
// The underlined PDF of the script's own breakdown: the marks of the session's lines in the
// category colours of its configuration.
std::optional<QByteArray> crearSubrayado(const SesionGuion &sesion, VentanaEditor &control);

// Adds `autor` to the PDF's document information as an incremental update (a UTF-16 string, so
// accents survive); the bytes as they were when they are not a PDF this can extend.
QByteArray conAutor(const QByteArray &pdf, const QString &autor);

// Saves the script PDF where the user chooses. A cloud script with the forensic watermark gets
// the service's PDF. Starts the work and returns at once.
void exportar(SesionGuion &sesion, VentanaEditor &control, bool subrayado);
// Prints the script through the print dialog on the editor's window. Starts the work and returns
// at once.
void imprimir(SesionGuion &sesion, VentanaEditor &control);
// Sets `impresora` up as the script is printed: Letter, full page, no margins, the job named
// after the title (or "Sin título").
void prepararImpresora(QPrinter &impresora, const SesionGuion &sesion);

} // namespace PdfGuion
