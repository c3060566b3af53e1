#pragma once

#include "modelo/Tramo.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

// Announces that night mode was switched; the editor restyles its text and canvas on it.
class AvisoModoNoche : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void cambiado();
};

// Announces that the user default "barraMinutos" was switched; the duration bar and the menus
// that name it follow it.
class AvisoBarraMinutos : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void cambiado();
};

// The style sheet of the script: sheet and column metrics in points, the script font, the day and
// night colours, the element type tables, and the conversion between a run's CSS-like `formato`
// and the text formats of the script text view. `color` is the one colour parser of the system.
namespace EstiloGuion {

// Custom properties that tie the text view's paragraphs to script lines. Line-level keys live on
// the block format of a paragraph, run-level keys on the character format of a run.
enum Clave : int {
    renglonId = QTextFormat::UserProperty + 1, // "tlRenglonId", block, QString
    renglonTipo, // "tlRenglonTipo", block, QString
    formatoWeb, // "tlFormatoWeb", run, QVariantMap of QString
    saltoForzado, // "tlSaltoForzado", block, bool
    omitida, // "tlOmitida", block, bool
    grupoDual, // "tlGrupoDual", block, QString
    ladoDual, // "tlLadoDual", block, "izquierda" or "derecha"
    propuestaTramo, // "tlPropuestaTramo", run, QString
    propuestaNueva, // "tlPropuestaNueva", block, bool
};
// The key's own name, "tlRenglonId" and so on.
QString nombreClave(Clave clave);
// A string key's value; empty when the format holds no string there.
QString textoDe(const QTextFormat &formato, Clave clave);
// Whether a flag key holds true.
bool verdadero(const QTextFormat &formato, Clave clave);

// US Letter sheet metrics, in points.
inline constexpr qreal anchoHoja = 612;
inline constexpr qreal altoHoja = 792;
inline constexpr qreal margenSuperior = 72;
inline constexpr qreal margenInferior = 72;
inline constexpr qreal margenIzquierdo = 108;
inline constexpr qreal anchoColumna = 432;
inline constexpr qreal espacioEntreHojas = 36;
// Every text line of the script is this tall, whatever its font.
inline constexpr qreal altoRenglon = 13.8;
// Space before an element that does not follow its predecessor directly.
inline constexpr qreal espacioAntes = 12;

// "Courier New" 12 pt; fontconfig serves a metric-compatible face where the real one is missing.
QFont fuente();
// Whether asking for `familia` gives a face of that family or a metric-compatible alias of it,
// not the desktop's fallback.
bool existeFamilia(const QString &familia);
// The script font with the family and size a run's `formato` asks for.
QFont fuente(const QMap<QString, QString> &formato);

QColor colorTexto();
QColor textoNoche();
QColor hojaNoche();
QColor zonaNoche();
QColor zonaDia();

// Types shown in capitals, bold by default, and without space before.
const QSet<QString> &mayusculas();
const QSet<QString> &negrita();
const QSet<QString> &pegado();
// CSS-like properties carried by the font and decorations, hence never kept in "tlFormatoWeb".
const QSet<QString> &deLaFuente();
// The element types in menu order.
const QStringList &orden();
// Display name of each element type, translated.
QMap<QString, QString> nombres();

// How one drawing of the script is meant. For a PDF or for printing (`imprimiendo`) night mode
// counts as off and screen-only marks are left out; the breakdown underlines then show only in
// the PDF made for them (`conSubrayadoDesglose`). The view that paints holds its own mode
// (`VistaGuion::modoPintura`, which its canvas follows): whoever draws for print sets it on the
// view it draws with, so no other view, and no later drawing, ever sees it.
struct ModoPintura
{
    bool imprimiendo = false;
    bool conSubrayadoDesglose = false;
    bool operator==(const ModoPintura &) const = default;
};

// The user default "modoNoche". Read again after every night-mode notification.
bool modoNoche();
// The night mode a drawing in `modo` uses: always off for print.
bool modoNoche(const ModoPintura &modo);
// The notification "TavorlineModoNoche": whoever switches the user default emits
// `avisoModoNoche().cambiado()` right after storing it.
AvisoModoNoche &avisoModoNoche();

// The user default "barraMinutos": whether the estimated-minutes bar is shown; absent, or not a
// Boolean, it is.
bool barraMinutos();
// Whoever switches "barraMinutos" emits `avisoBarraMinutos().cambiado()` right after storing it.
AvisoBarraMinutos &avisoBarraMinutos();

// "#rgb", "#rrggbb" or "rgb(...)"/"rgba(...)"; nothing for a null text or anything else.
std::optional<QColor> color(const QString &texto);

// The paragraph format of an element type; the first paragraph of the script has no space before.
QTextBlockFormat parrafo(const QString &tipo, bool primero);

// The formats of one run: the run's character format and its line's paragraph format (which also
// carries the line's id and type).
struct Atributos
{
    QTextCharFormat caracter;
    QTextBlockFormat parrafo;
};
Atributos atributos(const Tramo &tramo, const QString &tipo, const QString &id, bool primero);

// A run's CSS-like `formato` read back from its character format.
QMap<QString, QString> formato(const QTextCharFormat &caracter, const QString &tipo);
// A run's character format with its look rebuilt from a CSS-like `formato` in a line of `tipo`:
// the formats `atributos` makes replace every look it had, and anything else it carries (a
// proposal mark) stays.
QTextCharFormat conAspecto(QTextCharFormat caracter, const QMap<QString, QString> &formato,
                           const QString &tipo);

} // namespace EstiloGuion
