/*
 * Holds the fixed vocabulary of the day-out-of-days chart and the edits to its stored manual
 * marks. The codes, marks and groups are constant tables built on first use and shared by
 * reference. The keys tie them together: a mark is stored under its key, and that same key finds
 * its text in the map built from the defaults and the script's overrides. Stored JSON is checked
 * for shape before use, and a malformed map counts as empty instead of being read in part.
 */
#include "DayOutOfDays.h"

#include <QCoreApplication>

#include <algorithm>

namespace DayOutOfDays {

namespace {

struct CodigoFijo
{
    // Also the key of the override in the script configuration, so changing it would orphan stored
    // overrides and marks.
    const char *clave;
    const char *valor;
    // Source text, translated when the list is built.
    const char *titulo;
};

// The start, work and end codes are joined in one cell, so a member with a single work day reads
// "SWF" by default.
const CodigoFijo codigosFijos[] = {
    {"inicio", "S", QT_TRANSLATE_NOOP("DayOutOfDays", "Inicio")},
    {"reten", "H", QT_TRANSLATE_NOOP("DayOutOfDays", "Hold")},
    {"pickup", "P", QT_TRANSLATE_NOOP("DayOutOfDays", "Pickup")},
    {"feriado", "/", QT_TRANSLATE_NOOP("DayOutOfDays", "Feriado")},
    {"trabajo", "W", QT_TRANSLATE_NOOP("DayOutOfDays", "Trabajo")},
    {"fin", "F", QT_TRANSLATE_NOOP("DayOutOfDays", "Fin")},
    {"viaje_dood", "TR", QT_TRANSLATE_NOOP("DayOutOfDays", "Viaje")},
    {"ensayo_dood", "R", QT_TRANSLATE_NOOP("DayOutOfDays", "Ensayo")},
    {"prueba_vestuario_dood", "FT", QT_TRANSLATE_NOOP("DayOutOfDays", "Prueba de vestuario")},
};

// A dictionary whose every value is a text; none otherwise.
std::optional<QJsonObject> deTextos(const QJsonValue &valor)
{
    // An empty object passes, while a single value that is not a text rejects the whole object.
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.constBegin(); it != objeto.constEnd(); ++it)
        if (!it.value().isString())
            return std::nullopt;
    return objeto;
}

} // namespace

const QList<Abreviatura> &abreviaturas()
{
    // Built on the first call and kept, so the titles stay in the language active at that moment.
    // Unlike these, the mark and group titles are stored untranslated and go through `titulo` each
    // time.
    static const QList<Abreviatura> lista = [] {
        QList<Abreviatura> hecha;
        for (const CodigoFijo &codigo : codigosFijos)
            hecha.append({QString::fromLatin1(codigo.clave), QString::fromLatin1(codigo.valor),
                          QCoreApplication::translate("DayOutOfDays", codigo.titulo)});
        return hecha;
    }();
    return lista;
}

const QList<Extra> &extrasManuales()
{
    // Each key here must also exist among the fixed codes, or the mark would show as an empty
    // cell.
    static const QList<Extra> lista = {
        {QStringLiteral("reten"), QT_TRANSLATE_NOOP("DayOutOfDays", "Hold")},
        {QStringLiteral("viaje_dood"), QT_TRANSLATE_NOOP("DayOutOfDays", "Viaje")},
        {QStringLiteral("pickup"), QT_TRANSLATE_NOOP("DayOutOfDays", "Pickup")},
        {QStringLiteral("ensayo_dood"), QT_TRANSLATE_NOOP("DayOutOfDays", "Ensayo")},
        {QStringLiteral("prueba_vestuario_dood"),
         QT_TRANSLATE_NOOP("DayOutOfDays", "Prueba de vestuario")},
    };
    return lista;
}

const QList<Categoria> &categorias()
{
    // Titles and category names differ in case and wording on purpose: each side is the text
    // stored in scripts.
    static const QList<Categoria> lista = {
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Reparto"), {QStringLiteral("Reparto")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Extras y Bits"),
         {QStringLiteral("Extras"), QStringLiteral("Bits (Background Actors)"),
          QStringLiteral("Stunts")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Vehículos"), {QStringLiteral("Vehículos")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Props"), {QStringLiteral("Props")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Cámara"), {QStringLiteral("Cámara")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Efectos Especiales"),
         {QStringLiteral("Efectos especiales")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Wardrobe"), {QStringLiteral("Wardrobe")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Maquillaje y Peinados"),
         {QStringLiteral("Maquillaje/Peinados")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Música"), {QStringLiteral("Música")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Sonido"), {QStringLiteral("Sonido")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Departamento de arte"),
         {QStringLiteral("Departamento de Arte"), QStringLiteral("Greenery")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Set dressing"), {QStringLiteral("Set Dressing")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Equipo Especial"), {QStringLiteral("Equipo especial")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Personal adicional"), {QStringLiteral("Varios")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Efectos Visuales"),
         {QStringLiteral("Efectos visuales")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Efectos mecánicos"),
         {QStringLiteral("Efectos mecánicos")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Locaciones"), {QStringLiteral("Locaciones")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Animales"), {QStringLiteral("Animales")}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Set"), {}},
        {QT_TRANSLATE_NOOP("DayOutOfDays", "Unidades"), {}},
    };
    return lista;
}

QString titulo(const char *texto)
{
    // The context must match the one in the QT_TRANSLATE_NOOP entries. A text without a
    // translation comes back unchanged.
    return QCoreApplication::translate("DayOutOfDays", texto);
}

QString titulo(const QString &texto)
{
    // The temporary UTF-8 buffer lives until the call ends, and the result is a separate QString,
    // so no pointer outlives it.
    return titulo(texto.toUtf8().constData());
}

QMap<QString, QString> siglas(const QJsonObject &configuracion)
{
    // The overrides count only as a whole map of texts.
    const QJsonObject propias
        = deTextos(configuracion.value(u"day_out_of_days_abreviaturas")).value_or(QJsonObject());
    QMap<QString, QString> resultado;
    // Walks the fixed codes, not the overrides, so the result holds every known key and ignores
    // unknown ones. With {"inicio": "I", "fin": ""} the start code becomes "I" and the end code
    // stays "F".
    for (const Abreviatura &abreviatura : abreviaturas()) {
        const QString propia = propias.value(abreviatura.clave).toString();
        resultado.insert(abreviatura.clave, propia.isEmpty() ? abreviatura.valor : propia);
    }
    return resultado;
}

// Works on copies from the outside in, group then row, and writes them back from the inside out,
// since a QJsonObject taken out of another is a separate value. Removing the only date of the only
// row empties the row, then the group, and so drops the title from the result.
QJsonObject conExtra(QJsonObject extras, const QString &etiqueta, const QString &id,
                     const QString &fecha, const std::optional<QString> &tipo)
{
    // A group of any other shape counts as no marks, and the first mark replaces it.
    QJsonObject grupo;
    const QJsonValue guardado = extras.value(etiqueta);
    if (guardado.isObject()) {
        const QJsonObject candidato = guardado.toObject();
        // Each row must be a map of dates to texts. The table reader applies the same test, so
        // what is kept here is also what the chart shows.
        const bool valido
            = std::all_of(candidato.begin(), candidato.end(),
                          [](const QJsonValue &v) { return deTextos(v).has_value(); });
        if (valido)
            grupo = candidato;
    }
    // An id without marks yields an empty object, so a first mark and a later one take the same
    // path.
    QJsonObject marcas = grupo.value(id).toObject();
    if (tipo)
        marcas.insert(fecha, *tipo);
    else
        marcas.remove(fecha);
    // An empty level is removed instead of stored, so clearing a mark leaves no empty objects
    // behind.
    if (marcas.isEmpty())
        grupo.remove(id);
    else
        grupo.insert(id, marcas);
    if (grupo.isEmpty())
        extras.remove(etiqueta);
    else
        extras.insert(etiqueta, grupo);
    return extras;
}

} // namespace DayOutOfDays
