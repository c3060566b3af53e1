/*
 * Flattens the proposals stored loosely in the script's lines into one ordered list, and words
 * each for the reader. A line's own record is kept with the line's text, which the later wording
 * quotes; a proposed new line carries its text inside its own entry. The JSON is checked by type
 * at every step, so a malformed value is skipped or read as empty instead of stopping the listing.
 */
#include "ItemPropuesta.h"

#include "comun/Grafemas.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

constexpr qsizetype largoCita = 60;

QString cita(const QString &texto)
{
    // Exactly 60 stays whole; 61 is cut to the first 60 plus the ellipsis, never through the
    // middle of a character.
    if (Grafemas::contar(texto) <= largoCita)
        return texto;
    return Grafemas::primeros(texto, largoCita) + QStringLiteral("…");
}

QString textoDe(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

const QString ItemPropuesta::prefijoClave = QStringLiteral("propuesta:");

QList<ItemPropuesta> ItemPropuesta::lista(const QList<Renglon> &renglones)
{
    QList<ItemPropuesta> items;
    for (const Renglon &renglon : renglones) {
        const QJsonValue propia = renglon.resto.value(u"propuesta");
        if (propia.isObject())
            items.append({renglon.id, std::nullopt, propia.toObject(), renglon.texto(), false});
        const QJsonValue nuevas = renglon.resto.value(u"propuestasNuevas");
        if (!nuevas.isArray())
            continue;
        for (const QJsonValue &entrada : nuevas.toArray()) {
            if (!entrada.isObject())
                continue;
            // An entry whose id is not text is still listed, but resoluble() is then false.
            const QJsonValue id = entrada.toObject().value(u"id");
            items.append({renglon.id,
                          id.isString() ? std::optional<QString>(id.toString()) : std::nullopt,
                          entrada.toObject(), QString(), true});
        }
    }
    return items;
}

QString ItemPropuesta::descripcion() const
{
    const auto tr = [](const char *texto) {
        return QCoreApplication::translate("ItemPropuesta", texto);
    };
    if (propuestaId)
        return tr("Agregar: «%1»").arg(cita(textoDe(propuesta, QStringLiteral("texto"))));
    if (propuesta.value(u"tipo") == QJsonValue(QStringLiteral("borrar")))
        return tr("Borrar: «%1»").arg(cita(original));
    return tr("Cambiar «%1» por «%2»")
        .arg(cita(original), cita(textoDe(propuesta, QStringLiteral("texto"))));
}

QString ItemPropuesta::clave() const
{
    return prefijoClave + propuestaId.value_or(QString());
}
