/*
 * Derives figures for single dates from the calendar's items: which dates hold strips, a date's
 * place in the shoot, and its minutes and eighths. The two totals walk a day's items the same way:
 * a scene counts its members, and another strip counts the scene it refers to. They part ways on
 * banners, which can add time but no eighths. The methods are const and work from the current
 * tables at each call.
 */
#include "CalendarioRodaje.h"

#include <QSet>

namespace {

std::optional<QString> textoOpcional(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    return std::nullopt;
}

} // namespace

QStringList CalendarioRodaje::fechasConStrips() const
{
    QSet<QString> vistas;
    for (const Item &item : todos()) {
        if (item.tipo != Tipo::banner && !item.archivado && item.fecha)
            vistas.insert(*item.fecha);
    }
    // A set has no fixed order, hence the sort; sorting "yyyy-MM-dd" texts also puts them in date
    // order.
    QStringList fechas(vistas.begin(), vistas.end());
    fechas.sort();
    return fechas;
}

// Counts calendar days from the production start, which is day 1: with a start of 2024-03-01,
// 2024-03-04 gives 4, whatever the type of the days between. The early test compares texts, which
// agrees with date order as long as both are zero-padded.
std::optional<qint64> CalendarioRodaje::numeroDeDia(const QString &fecha) const
{
    const std::optional<QString> inicio
        = fechaDe(configuracion.value(u"calendario_fecha_inicio_prod"));
    if (!inicio || fecha < *inicio)
        return std::nullopt;
    const std::optional<QDateTime> primero = dia(*inicio);
    const std::optional<QDateTime> este = dia(fecha);
    if (!primero || !este)
        return std::nullopt;
    return primero->date().daysTo(este->date()) + 1;
}

qint64 CalendarioRodaje::horasDeDia(const QString &fecha, const std::optional<QString> &unidad,
                                    const QList<QJsonObject> &unidades) const
{
    const auto tiempoDeLinea = [this](const QString &id) {
        const Renglon *linea = renglon(id);
        return linea ? minutos(textoOpcional(linea->resto.value(u"tiempoRodaje"))) : 0;
    };
    qint64 total = 0;
    for (const Item &item : items(fecha)) {
        if (item.tipo == Tipo::banner) {
            const std::optional<QJsonObject> propio = registro(banners, item.id);
            if (propio)
                total += minutos(textoOpcional(propio->value(u"tiempoEstimado")));
            continue;
        }
        // This test comes after the banner branch, so a banner's time counts whichever unit is
        // asked for. Without a unit no strip is left out.
        if (unidad && unidadDe(item, unidades) != *unidad)
            continue;
        if (item.tipo == Tipo::escena) {
            for (const QString &miembro : item.miembros)
                total += tiempoDeLinea(miembro);
        } else if (item.escenaId) {
            total += tiempoDeLinea(*item.escenaId);
        }
    }
    return total;
}

qint64 CalendarioRodaje::octavosDeDia(const QString &fecha, const std::optional<QString> &unidad,
                                      const QList<QJsonObject> &unidades) const
{
    qint64 total = 0;
    for (const Item &item : items(fecha)) {
        if (item.tipo == Tipo::banner)
            continue;
        if (unidad && unidadDe(item, unidades) != *unidad)
            continue;
        if (item.tipo == Tipo::escena) {
            for (const QString &miembro : item.miembros)
                total += octavos.value(miembro, 0);
        } else if (item.escenaId) {
            // A strip that points to a scene adds that scene's eighths again, even if the scene is
            // on the same day; a scene without an entry adds 0.
            total += octavos.value(*item.escenaId, 0);
        }
    }
    return total;
}
