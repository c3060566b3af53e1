// What a consultant request takes from the editor besides the passage: the script's statistics
// and the analysis levels the user chose.

#include "Corvalis.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSettings>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Upper bounds, not fixed sizes: with 30 characters the first 25 go, in the order the core listed
// them, and with 8 all 8 go.
constexpr qsizetype personajesEnviados = 25;
constexpr qsizetype hallazgosEnviados = 10;

// The value the core gave, else the default.
QJsonValue o(const QJsonValue &valor, const QJsonValue &porDefecto)
{
    // Only a missing key takes the default; an explicit null is defined, so it passes through as
    // null.
    return valor.isUndefined() ? porDefecto : valor;
}

// A row's id as the text that keys it.
QString idDeFila(const QJsonValue &valor)
{
    // Text is tried first, so an id that is already text keys the row exactly as written.
    if (valor.isString())
        return valor.toString();
    if (const std::optional<qint64> entero = Corvalis::id(valor))
        return QString::number(*entero);
    // A number that `Corvalis::id` did not take still gets a key, such as "2.5" for 2.5.
    if (valor.isDouble())
        return QString::number(valor.toDouble());
    // Ids of other kinds give an empty key, so rows without a usable id share a single entry in
    // the caller's table.
    return {};
}

// The whole list is checked before the cut, so one entry that is not an object empties the result
// even when it lies past the cap. A value that is not an array counts as an empty list.
QJsonArray personajes(const QJsonValue &valor)
{
    QJsonArray reducidos;
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &uno : lista) {
        if (!uno.isObject())
            return {};
    }
    for (qsizetype i = 0; i < std::min(lista.size(), personajesEnviados); ++i) {
        const QJsonObject personaje = lista.at(i).toObject();
        reducidos.append(QJsonObject {
            {u"nombre"_s, o(personaje.value(u"nombre"), u""_s)},
            {u"palabras"_s, o(personaje.value(u"palabras"), 0)},
            {u"escenas"_s, o(personaje.value(u"escenas"), 0)},
        });
    }
    return reducidos;
}

// Same all-or-nothing check as for the characters, here for texts.
QJsonArray hallazgos(const QJsonValue &valor)
{
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &uno : lista) {
        if (!uno.isString())
            return {};
    }
    QJsonArray primeros;
    for (qsizetype i = 0; i < std::min(lista.size(), hallazgosEnviados); ++i)
        primeros.append(lista.at(i));
    return primeros;
}

} // namespace

QJsonObject estadisticasCorvalis(const QJsonObject &delNucleo, const QList<QJsonObject> &filas,
                                 int paginas)
{
    const QJsonObject escenas = delNucleo.value(u"escenas").toObject();
    QJsonObject porEscena;
    for (const QJsonObject &fila : filas) {
        // A row with id 7, page 3 and 5 eighths becomes "7": [3, 5]. Inserting replaces, so of two
        // rows with the same key the later one stays.
        porEscena.insert(idDeFila(fila.value(u"id")),
                         QJsonArray {o(fila.value(u"pagina"), 0), o(fila.value(u"octavos"), 0)});
    }
    return {
        {u"paginas"_s, paginas},
        {u"escenas"_s, o(escenas.value(u"totalEscenas"), 0)},
        {u"octavos"_s, o(escenas.value(u"totalOctavos"), 0)},
        {u"palabrasAccion"_s, o(delNucleo.value(u"palabrasAccion"), 0)},
        {u"palabrasDialogo"_s, o(delNucleo.value(u"palabrasDialogo"), 0)},
        {u"porMomento"_s, o(escenas.value(u"porMomento"), QJsonObject())},
        {u"porIntExt"_s, o(escenas.value(u"porIntExt"), QJsonObject())},
        {u"personajes"_s, personajes(delNucleo.value(u"personajes"))},
        {u"sets"_s, QJsonArray()},
        {u"hallazgos"_s, hallazgos(delNucleo.value(u"hallazgos"))},
        {u"porEscena"_s, porEscena},
    };
}

QJsonObject Corvalis::estadisticas()
{
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!m_ventana || !sesion || !sesion->documento() || !nucleo)
        return {};
    // Reading the rows hands the editor's pending text over first, which may end either.
    const std::optional<QList<QJsonObject>> filas = m_ventana->filasIndice();
    // The window, session and document are tested again because the reading above can end them;
    // the pointers checked earlier no longer prove anything.
    if (!filas || !m_ventana || !sesion || !sesion->documento())
        return {};
    QJsonArray registros;
    // The core gets the same rows that later fill `porEscena`, so totals and per-scene figures
    // come from one reading.
    for (const QJsonObject &fila : *filas)
        registros.append(fila);
    QJsonObject delNucleo;
    try {
        delNucleo = nucleo->estadisticas(*sesion->documento(), registros);
    } catch (const Error &) {
        // A failure in the core yields an empty object, not partial figures.
        return {};
    }
    return estadisticasCorvalis(delNucleo, *filas, m_ventana->paginas());
}

QMap<QString, QString> Corvalis::elegidos()
{
    const QVariant guardado = QSettings().value(claveNiveles);
    // An unset key arrives as an invalid variant and also leaves here, with no levels chosen.
    if (guardado.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, QString> niveles;
    const QVariantMap mapa = guardado.toMap();
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        // One value that is not text discards the whole map, including the levels already copied.
        if (it.value().typeId() != QMetaType::QString)
            return {};
        niveles.insert(it.key(), it.value().toString());
    }
    return niveles;
}
