#pragma once

#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class NucleoColaboracion;
class QPainter;
class QTextDocument;
class SesionGuion;

// The title page: stored as HTML in the script's settings ("portada_html", with
// "portada_alineacion" and the older "portada_contacto"), shown and edited as rich text, and
// printed as the first page of the script. Its text is a `QTextDocument` with one block per line,
// laid out in points on a 72-dpi device at the text area's width.
namespace Portada {

// "Courier New" 12 pt, served by a metric-compatible face where the real one is missing.
QFont fuente();

// A font the title page offers: its label, what the HTML writes after "font-family: ", and the
// family that is matched and asked for.
struct FilaFuente
{
    QString nombre;
    QString css;
    QString familia;
};

// In menu order; the first is the default font, written without a family.
const QList<FilaFuente> &fuentes();
const QList<qreal> &tamanos();

// One empty line: a 14-point line and 12 points after it.
inline constexpr qreal altoRenglonVacio = 26;
// The US Letter sheet and its text area, in points from the sheet's top-left corner.
inline constexpr qreal anchoHoja = 612;
inline constexpr qreal altoHoja = 792;
inline constexpr QRectF areaTexto {90, 72, 432, 648};

// The row of `fuentes` whose family the font's family name contains, ignoring case. The writer's
// lookup also gives the first row to the plain "Courier" that stands in for Courier New; the
// editor's does not.
std::optional<qsizetype> filaDelEscritor(const QString &familia);
std::optional<qsizetype> filaDelEditor(const QString &familia);

// What the default title page is made of.
struct Datos
{
    QJsonObject configuracion;
    QJsonValue formato;
    QJsonValue tipoProyecto;
    QString titulo;
    QString autor;
    QString numeroTratamiento;
    // The signed-in user's address; empty when none is known.
    QString correo;
    // Where the wording of the format line and the labels comes from; none gives the fallbacks.
    NucleoColaboracion *nucleo = nullptr;
};

// The default title page as HTML, for a script that stored none.
QString porDefecto(const Datos &datos);
QString porDefecto(const SesionGuion &sesion);

// The stored HTML with the older contact block folded in as left-aligned 10-point lines, as the
// editor starts from it; the HTML alone when there is no contact block.
QString conContacto(const QString &html, const QString &contacto);

// The title page as text: `alineacion` is the setting's word ("left", "right", anything else
// centres). Trailing empty lines are dropped.
std::unique_ptr<QTextDocument> texto(const QString &html, const QString &alineacion);
// The same text as a document to edit in a text view: Qt's own layout on the 72-dpi device, 432
// wide, its line heights and spacing stored so that layout measures them in points. It breaks
// lines where the drawing does.
std::unique_ptr<QTextDocument> textoEditable(const QString &html, const QString &alineacion);
// How much of a stored length Qt's own layout makes one point on the 72-dpi device: it scales
// line heights and margins from the screen's dots per inch to the device's.
qreal escalaEditable();
// The text back as HTML in the subset the reader reads.
QString html(const QTextDocument &texto);

// Draws the script's title page on a 612 × 792 page, the painter's origin at its top-left corner.
void dibujar(const SesionGuion &sesion, QPainter &pintor);
void dibujar(const QJsonObject &configuracion, const Datos &porDefecto, QPainter &pintor);
// Lays `texto` out at the width of `caja` and draws it from its top-left corner.
void dibujar(QTextDocument &texto, QPainter &pintor, const QRectF &caja);

} // namespace Portada
