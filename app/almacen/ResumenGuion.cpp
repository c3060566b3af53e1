/*
 * Converts script summaries to JSON and back, and keeps them together as one byte array in
 * QSettings. Reading goes through leerTodos, which decodes entry by entry with desdeJson and gives
 * up at the first bad one; writing goes through escribir, which encodes with json and is just as
 * strict. Changing one summary therefore means loading, editing and rewriting the whole map.
 */
#include "ResumenGuion.h"

#include "almacen/Biblioteca.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTimeZone>

#include <cmath>

namespace {

const QString clave = QStringLiteral("resumenesGuion");

// The reference moment of "fecha".
const QDateTime &referencia()
{
    // Both json and desdeJson measure from this moment, so changing it would shift the dates
    // already stored.
    static const QDateTime fecha(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return fecha;
}

std::optional<qint64> entero(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return std::nullopt;
    const double numero = valor.toDouble();
    // JSON numbers are doubles, so 3.0 passes as 3 while 3.5 is refused, and with it the whole
    // summary.
    if (!std::isfinite(numero) || std::trunc(numero) != numero)
        return std::nullopt;
    return qint64(numero);
}

void escribir(const QMap<QString, ResumenGuion> &resumenes)
{
    QJsonObject objeto;
    for (auto it = resumenes.cbegin(); it != resumenes.cend(); ++it) {
        const std::optional<QJsonObject> json = it->json();
        // One entry that cannot be written spoils the whole value: the stored one stays.
        if (!json)
            return;
        objeto.insert(it.key(), *json);
    }
    // toJson gives a QByteArray, the type leerTodos insists on; stored as a string, the value
    // would read as missing.
    QSettings().setValue(clave, QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<QJsonObject> ResumenGuion::json() const
{
    // JSON has no NaN or infinity, and desdeJson demands a number for "avance", so one such entry
    // would make the whole store unreadable.
    if (!std::isfinite(avance) || !fecha.isValid())
        return std::nullopt;
    QJsonObject objeto {
        {QStringLiteral("avance"), avance},
        {QStringLiteral("paginas"), paginas},
        {QStringLiteral("escenas"), escenas},
        {QStringLiteral("palabrasHoy"), palabrasHoy},
        {QStringLiteral("fecha"), double(referencia().msecsTo(fecha)) / 1000.0},
    };
    if (escena)
        objeto.insert(QStringLiteral("escena"), *escena);
    return objeto;
}

std::optional<ResumenGuion> ResumenGuion::desdeJson(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject objeto = valor.toObject();
    ResumenGuion resumen;
    const QJsonValue escena = objeto.value(QStringLiteral("escena"));
    if (escena.isString())
        resumen.escena = escena.toString();
    else if (!escena.isUndefined() && !escena.isNull())
        return std::nullopt;

    const QJsonValue avance = objeto.value(QStringLiteral("avance"));
    const QJsonValue fecha = objeto.value(QStringLiteral("fecha"));
    const std::optional<qint64> paginas = entero(objeto.value(QStringLiteral("paginas")));
    const std::optional<qint64> escenas = entero(objeto.value(QStringLiteral("escenas")));
    const std::optional<qint64> palabras = entero(objeto.value(QStringLiteral("palabrasHoy")));
    if (!avance.isDouble() || !fecha.isDouble() || !paginas || !escenas || !palabras)
        return std::nullopt;
    resumen.avance = avance.toDouble();
    resumen.paginas = *paginas;
    resumen.escenas = *escenas;
    resumen.palabrasHoy = *palabras;
    // Seconds become milliseconds again, so 1.5 gives 1500; rounding keeps a product that lands
    // just under a whole millisecond from losing one. The result is in UTC.
    resumen.fecha = referencia().addMSecs(std::llround(fecha.toDouble() * 1000.0));
    return resumen;
}

std::optional<QMap<QString, ResumenGuion>> ResumenGuion::leerTodos()
{
    const QVariant guardado = QSettings().value(clave);
    if (guardado.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError fallo;
    const QJsonDocument documento = QJsonDocument::fromJson(guardado.toByteArray(), &fallo);
    if (fallo.error != QJsonParseError::NoError || !documento.isObject())
        return std::nullopt;
    QMap<QString, ResumenGuion> resumenes;
    const QJsonObject objeto = documento.object();
    for (auto it = objeto.constBegin(); it != objeto.constEnd(); ++it) {
        std::optional<ResumenGuion> resumen = desdeJson(it.value());
        if (!resumen)
            return std::nullopt;
        resumenes.insert(it.key(), std::move(*resumen));
    }
    return resumenes;
}

std::optional<ResumenGuion> ResumenGuion::leer(const QString &id)
{
    const std::optional<QMap<QString, ResumenGuion>> resumenes = leerTodos();
    if (!resumenes || !resumenes->contains(id))
        return std::nullopt;
    return resumenes->value(id);
}

void ResumenGuion::guardar(const QString &id) const
{
    // An unreadable store counts as empty here, so saving replaces it, whereas olvidar returns
    // without writing.
    QMap<QString, ResumenGuion> resumenes = leerTodos().value_or(QMap<QString, ResumenGuion>());
    const QMap<QString, QDateTime> recientes = Biblioteca::shared().recientes();
    resumenes.removeIf(
        [&recientes](const auto &entrada) { return !recientes.contains(entrada.key()); });
    // Inserted after the pruning, so that a script not yet among the recent ones keeps the summary
    // being saved.
    resumenes.insert(id, *this);
    escribir(resumenes);
}

void ResumenGuion::olvidar(const std::function<bool(const QString &id)> &quitar)
{
    std::optional<QMap<QString, ResumenGuion>> resumenes = leerTodos();
    if (!resumenes)
        return;
    // The predicate sees only the id, and the map is written back even when it accepts none.
    resumenes->removeIf([&quitar](const auto &entrada) { return quitar(entrada.key()); });
    escribir(*resumenes);
}
