/*
 * Builds, encodes, parses and merges the layouts of report rows. `predeterminado` supplies the
 * built-in tables, and a report without one gets no layout from `leer`. Stored bytes pass through
 * `desdeJson`, which accepts or refuses a layout as a whole, and then through `leer`, which fits
 * what was read to the report's own keys. In the other direction `guardar` writes what `json`
 * encodes. `copiar` joins both paths: it parses the given bytes, stores or removes the settings
 * value, and returns what `leer` makes of the result. The settings are the only state kept between
 * calls.
 */
#include "DisenoReporte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>

#include <cmath>

namespace {

// One row of a default table: key, top, left, width, bold, label, alignment.
struct Fila
{
    // Needs an entry in `etiquetas`; without one the field is labelled with the raw key.
    const char *clave;
    // In layout points from the row's upper edge; a value above zero can put the field on a second
    // line of the same row.
    qreal top;
    qreal left;
    qreal ancho;
    bool negrita;
    bool etiqueta;
    const char *alineacion;
};

DisenoReporte construir(std::initializer_list<Fila> filas, qreal altoFila)
{
    DisenoReporte diseno;
    diseno.altoFila = altoFila;
    for (const Fila &f : filas) {
        // `Fila` holds the label flag before the alignment and `CampoReporte` holds it after, so
        // the last two values swap places here. The literal `true` makes each default field
        // visible.
        diseno.campos.append(CampoReporte {QString::fromLatin1(f.clave), true, f.top, f.left,
                                           f.ancho, f.negrita, QString::fromLatin1(f.alineacion),
                                           f.etiqueta});
    }
    return diseno;
}

// In the tables the first flag is bold and the second is the label: `no, si` means regular text
// with its label drawn above it.
constexpr bool si = true;
constexpr bool no = false;

// Shared by the set, location and prop lists. The last field ends at 480 + 60 = 540, within the
// 545 points of a row.
DisenoReporte listaPredeterminada()
{
    return construir({{"nombre", 0, 0, 220, si, no, "izquierda"},
                      {"inicio", 0, 230, 80, no, no, "izquierda"},
                      {"fin", 0, 320, 80, no, no, "izquierda"},
                      {"totalDias", 0, 410, 65, no, no, "derecha"},
                      {"totalOctavosTexto", 0, 480, 60, no, no, "derecha"}},
                     22);
}

struct Etiqueta
{
    const char *clave;
    const char *texto;
    // False for a text shown as it stands in every interface language.
    bool traducida;
};

// `etiqueta` takes the first entry whose key matches, so keys must stay unique. QT_TRANSLATE_NOOP
// only marks a text for extraction; the translation is looked up at run time, and its context must
// stay equal to the one `tr` uses in `DisenoReporte`.
const Etiqueta etiquetas[] = {
    {"id", "ID", false},
    {"nombre", QT_TRANSLATE_NOOP("DisenoReporte", "Nombre"), true},
    {"inicio", QT_TRANSLATE_NOOP("DisenoReporte", "Inicio"), true},
    {"fin", QT_TRANSLATE_NOOP("DisenoReporte", "Fin"), true},
    {"totalDias", QT_TRANSLATE_NOOP("DisenoReporte", "Total de días"), true},
    {"totalOctavosTexto", QT_TRANSLATE_NOOP("DisenoReporte", "Total de páginas"), true},
    {"escenas", QT_TRANSLATE_NOOP("DisenoReporte", "Escenas"), true},
    {"sets", "Sets", false},
    {"actor", QT_TRANSLATE_NOOP("DisenoReporte", "Actor"), true},
    {"telefono", QT_TRANSLATE_NOOP("DisenoReporte", "Teléfono"), true},
    {"mail", "Mail", false},
    {"agente", QT_TRANSLATE_NOOP("DisenoReporte", "Agente"), true},
    {"telefonoAgente", QT_TRANSLATE_NOOP("DisenoReporte", "Teléfono del agente"), true},
    {"mailAgente", QT_TRANSLATE_NOOP("DisenoReporte", "Mail del agente"), true},
    {"prefijo", "INT/EXT", false},
    {"locacion", QT_TRANSLATE_NOOP("DisenoReporte", "Set/Locación"), true},
    {"tiempo", QT_TRANSLATE_NOOP("DisenoReporte", "Tiempo"), true},
    {"numero", QT_TRANSLATE_NOOP("DisenoReporte", "Escena #"), true},
    {"octavosTexto", QT_TRANSLATE_NOOP("DisenoReporte", "Octavos"), true},
    {"pagina", QT_TRANSLATE_NOOP("DisenoReporte", "Página / Octavos"), true},
    {"cast", "Cast", false},
    {"tiempoRodaje", QT_TRANSLATE_NOOP("DisenoReporte", "Tiempo estimado"), true},
};

// The settings key of a report's layout. `restaurarEnTodos` spells out the same prefix itself, so
// the two must change together, and changing either leaves layouts already stored under the old
// key unread.
QString clave(Reporte reporte)
{
    return QStringLiteral("disenoReporte.") + Reportes::sufijo(reporte);
}

// Strict reading: a key present with exactly its JSON type, else nothing.
std::optional<QString> texto(const QJsonObject &objeto, QLatin1StringView clave)
{
    // An absent key yields an undefined value, which fails the type test just as a wrong type
    // does.
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

std::optional<bool> booleano(const QJsonObject &objeto, QLatin1StringView clave)
{
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isBool())
        return std::nullopt;
    return valor.toBool();
}

std::optional<qreal> numero(const QJsonObject &objeto, QLatin1StringView clave)
{
    // Whole numbers count as doubles too: 22 and 22.5 both pass, while the string "22" does not.
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isDouble())
        return std::nullopt;
    return valor.toDouble();
}

// Checks presence and type only. Unknown field keys, negative lengths and unfamiliar alignments
// pass; `leer` later filters keys and widths, and drawing falls back to left alignment.
std::optional<CampoReporte> campoDesdeJson(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject objeto = valor.toObject();
    const auto clave = texto(objeto, QLatin1StringView("clave"));
    const auto visible = booleano(objeto, QLatin1StringView("visible"));
    const auto top = numero(objeto, QLatin1StringView("top"));
    const auto left = numero(objeto, QLatin1StringView("left"));
    const auto ancho = numero(objeto, QLatin1StringView("ancho"));
    const auto negrita = booleano(objeto, QLatin1StringView("negrita"));
    const auto alineacion = texto(objeto, QLatin1StringView("alineacion"));
    const auto etiquetaVisible = booleano(objeto, QLatin1StringView("etiquetaVisible"));
    if (!clave || !visible || !top || !left || !ancho || !negrita || !alineacion
        || !etiquetaVisible)
        return std::nullopt;
    return CampoReporte {*clave, *visible, *top,        *left,
                         *ancho, *negrita, *alineacion, *etiquetaVisible};
}

bool finito(qreal valor)
{
    return std::isfinite(valor);
}

} // namespace

// The order of a table matters: it is the order of `campos`, which takes part in the equality test
// of `copiar` and decides which field is drawn over another.
std::optional<DisenoReporte> DisenoReporte::predeterminado(Reporte reporte)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a report kind added without a decision here.
    switch (reporte) {
    case Reporte::stripboard:
        // `prefijo` and `tiempo` share left 95 and width 45 and are stacked by their tops, 0 and
        // 16, within the 42-point row.
        return construir({{"numero", 0, 0, 30, si, no, "izquierda"},
                          {"pagina", 0, 35, 55, no, no, "derecha"},
                          {"prefijo", 0, 95, 45, si, no, "izquierda"},
                          {"tiempo", 16, 95, 45, no, no, "izquierda"},
                          {"locacion", 0, 195, 235, si, no, "izquierda"},
                          {"cast", 0, 435, 50, no, si, "izquierda"},
                          {"tiempoRodaje", 0, 490, 50, no, si, "izquierda"}},
                         42);
    case Reporte::castList:
        return construir({{"id", 0, 0, 20, no, no, "derecha"},
                          {"nombre", 0, 25, 130, si, no, "izquierda"},
                          {"inicio", 0, 160, 55, no, no, "izquierda"},
                          {"fin", 0, 220, 55, no, no, "izquierda"},
                          {"totalDias", 0, 280, 55, no, no, "derecha"},
                          {"totalOctavosTexto", 0, 340, 65, no, no, "derecha"},
                          {"escenas", 0, 410, 65, no, no, "izquierda"},
                          {"sets", 0, 480, 60, no, no, "izquierda"}},
                         22);
    case Reporte::datosReparto:
        // Two lines per person: the fields with top 0 form the first, those with top 22 the
        // second, both inside a row of 40.
        return construir({{"id", 0, 0, 20, no, no, "derecha"},
                          {"nombre", 0, 25, 100, si, no, "izquierda"},
                          {"actor", 0, 130, 100, no, no, "izquierda"},
                          {"telefono", 0, 235, 80, no, si, "izquierda"},
                          {"mail", 0, 320, 110, no, si, "izquierda"},
                          {"agente", 0, 435, 100, no, si, "izquierda"},
                          {"telefonoAgente", 22, 0, 140, no, si, "izquierda"},
                          {"mailAgente", 22, 145, 140, no, si, "izquierda"},
                          {"inicio", 22, 290, 55, no, si, "izquierda"},
                          {"fin", 22, 350, 55, no, si, "izquierda"},
                          {"totalDias", 22, 410, 65, no, no, "derecha"},
                          {"totalOctavosTexto", 22, 480, 60, no, no, "derecha"}},
                         40);
    case Reporte::listaSets:
    case Reporte::listaLocaciones:
    case Reporte::propList:
        return listaPredeterminada();
    case Reporte::cronograma:
        return construir({{"prefijo", 0, 0, 50, si, no, "izquierda"},
                          {"locacion", 0, 60, 250, no, no, "izquierda"},
                          {"tiempo", 0, 320, 80, no, no, "izquierda"},
                          {"numero", 0, 410, 80, no, si, "izquierda"},
                          {"octavosTexto", 0, 500, 40, no, no, "derecha"}},
                         22);
    case Reporte::stripboardVertical:
    case Reporte::hojasBreakdown:
    case Reporte::calendario:
    case Reporte::hojasShooting:
    case Reporte::extrasPorDia:
        break;
    }
    return std::nullopt;
}

QString DisenoReporte::etiqueta(const QString &clave)
{
    for (const Etiqueta &e : etiquetas) {
        if (clave != QLatin1StringView(e.clave))
            continue;
        // `tr` runs on each call rather than once, so the label follows the translator installed
        // at that moment.
        return e.traducida ? tr(e.texto) : QString::fromUtf8(e.texto);
    }
    return clave;
}

QString DisenoReporte::tipoServicio(Reporte reporte)
{
    // The stripboard's layout is the one the calendar stripboard shares on the service; its
    // settings key keeps the plain suffix.
    if (reporte == Reporte::stripboard)
        return QStringLiteral("stripboard-calendario");
    return Reportes::sufijo(reporte);
}

std::optional<QByteArray> DisenoReporte::json() const
{
    // JSON has no NaN or infinity and Qt would write null for them, which `desdeJson` refuses.
    // Stopping here keeps an unreadable layout from being stored.
    if (!finito(altoFila))
        return std::nullopt;
    QJsonArray lista;
    for (const CampoReporte &campo : campos) {
        if (!finito(campo.top) || !finito(campo.left) || !finito(campo.ancho))
            return std::nullopt;
        lista.append(QJsonObject {{QStringLiteral("clave"), campo.clave},
                                  {QStringLiteral("visible"), campo.visible},
                                  {QStringLiteral("top"), campo.top},
                                  {QStringLiteral("left"), campo.left},
                                  {QStringLiteral("ancho"), campo.ancho},
                                  {QStringLiteral("negrita"), campo.negrita},
                                  {QStringLiteral("alineacion"), campo.alineacion},
                                  {QStringLiteral("etiquetaVisible"), campo.etiquetaVisible}});
    }
    const QJsonObject objeto {{QStringLiteral("campos"), lista},
                              {QStringLiteral("altoFila"), altoFila}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// One bad field refuses the whole layout, so callers never receive part of one. Extra JSON keys
// are ignored, and an empty `campos` array is a valid layout without fields.
std::optional<DisenoReporte> DisenoReporte::desdeJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return std::nullopt;
    const QJsonObject objeto = documento.object();
    const QJsonValue campos = objeto.value(QLatin1StringView("campos"));
    const auto altoFila = numero(objeto, QLatin1StringView("altoFila"));
    if (!campos.isArray() || !altoFila)
        return std::nullopt;
    DisenoReporte diseno;
    diseno.altoFila = *altoFila;
    for (const QJsonValue &valor : campos.toArray()) {
        const std::optional<CampoReporte> campo = campoDesdeJson(valor);
        if (!campo)
            return std::nullopt;
        diseno.campos.append(*campo);
    }
    return diseno;
}

// Starts from the stored fields in their stored order, then adds what is missing from the default.
// For a list report, a stored layout holding only `fin` and `nombre` gives those two first,
// followed by `inicio`, `totalDias` and `totalOctavosTexto`, all three hidden.
std::optional<DisenoReporte> DisenoReporte::leer(Reporte reporte, const QSettings &almacen)
{
    const std::optional<DisenoReporte> defecto = predeterminado(reporte);
    if (!defecto)
        return std::nullopt;
    const QVariant guardado = almacen.value(clave(reporte));
    if (!guardado.isValid())
        return defecto;
    // Bytes that do not parse count as no stored layout. They stay in the settings, since this
    // method only reads.
    const std::optional<DisenoReporte> leido = desdeJson(guardado.toByteArray());
    if (!leido)
        return defecto;

    QSet<QString> delReporte;
    for (const CampoReporte &campo : defecto->campos)
        delReporte.insert(campo.clave);

    // Each key of the report at most once; a field of no width is dropped but its key still
    // counts as seen, so no hidden default comes back in its place.
    DisenoReporte resultado;
    // Holds each accepted key, including those whose field is then dropped for its width; the loop
    // over the defaults below relies on that.
    QSet<QString> vistas;
    for (const CampoReporte &campo : leido->campos) {
        if (!delReporte.contains(campo.clave))
            continue;
        // Has to be worked out before the insertion, which would make every key look already seen.
        // With `nombre` stored twice, at widths 0 and 100, the first is dropped for its width and
        // the second as a repeat, so `nombre` is absent from the result.
        const bool nueva = !vistas.contains(campo.clave);
        vistas.insert(campo.clave);
        if (nueva && campo.ancho > 0)
            resultado.campos.append(campo);
    }
    // A key the report gained after the layout was saved joins hidden, at its default place.
    for (CampoReporte campo : defecto->campos) {
        if (vistas.contains(campo.clave))
            continue;
        // Changes the loop's own copy; the default itself stays visible.
        campo.visible = false;
        resultado.campos.append(campo);
    }
    // A stored height of zero or less is replaced by the default height, while the stored fields
    // are still used.
    resultado.altoFila = leido->altoFila > 0 ? leido->altoFila : defecto->altoFila;
    return resultado;
}

void DisenoReporte::guardar(const DisenoReporte &diseno, Reporte reporte, QSettings &almacen)
{
    const std::optional<QByteArray> bytes = diseno.json();
    if (!bytes)
        return;
    almacen.setValue(clave(reporte), *bytes);
}

// The bytes are parsed before the settings are touched, so a refusal leaves them as they were.
// What gets stored is the layout encoded again by `guardar`, not the bytes received.
std::optional<DisenoReporte> DisenoReporte::copiar(const QByteArray &datos, Reporte reporte)
{
    const std::optional<DisenoReporte> diseno = desdeJson(datos);
    if (!diseno)
        return std::nullopt;
    QSettings almacen;
    // Equality is exact, covering field order and every length. With no value stored, the report
    // keeps following the built-in table even if that table changes later; a saved copy would pin
    // today's numbers.
    if (predeterminado(reporte) == diseno)
        almacen.remove(clave(reporte));
    else
        guardar(*diseno, reporte, almacen);
    return leer(reporte, almacen);
}
