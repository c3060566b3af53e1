/*
 * Works out the figures of shooting days: which dates hold strips, what number a day has, and how
 * many minutes and eighths its strips add up to. The overloads taking a date fetch its strips with
 * `items` and pass them to the overload taking a list, so both forms agree. Two kinds of minutes
 * exist side by side: `horasDeDia` adds written times and counts meals, while `tiempoDeDia` fills
 * missing scene times with estimates and leaves meals out. Totals go through one saturating
 * addition.
 */
#include "CalendarioRodaje.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Minute totals saturate: stored times are outside input and may be as large as 64 bits go.
qint64 sumar(qint64 a, qint64 b)
{
    qint64 suma = 0;
    // An overflow needs two operands of the same sign, so the sign of `a` alone tells which limit
    // was passed.
    if (__builtin_add_overflow(a, b, &suma))
        return a > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return suma;
}

std::optional<QString> textoOpcional(const QJsonValue &valor)
{
    // A stored number or null is not converted to text; it counts as no time written.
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
    QStringList fechas(vistas.begin(), vistas.end());
    // Zero-padded year-first texts sort as dates, so no parsing is needed here.
    fechas.sort();
    return fechas;
}

std::optional<qint64> CalendarioRodaje::numeroDeDia(const QString &fecha) const
{
    const std::optional<QString> inicio
        = fechaDe(configuracion.value(u"calendario_fecha_inicio_prod"));
    // Compared as text, which matches date order for "yyyy-MM-dd".
    if (!inicio || fecha < *inicio)
        return std::nullopt;
    const std::optional<QDateTime> primero = dia(*inicio);
    const std::optional<QDateTime> este = dia(fecha);
    if (!primero || !este || !puedeAgendar(fecha))
        return std::nullopt;
    // Only days strips may be placed on are shooting days: days off and travel days between the
    // start and the date take no number, so every board and report counts as the calendar
    // does. Counted without walking the days, since the boards ask for every date they show.
    const qint64 dias = primero->date().daysTo(este->date()) + 1;
    // A set, because a weekday stored twice would otherwise be subtracted twice below. Values
    // outside 0 to 6 name no weekday and are dropped.
    QSet<int> libres;
    for (const qint64 d : diasLibresSemana())
        if (d >= 0 && d <= 6)
            libres.insert(int(d));
    const int primerDia = calendario().dayOfWeek(primero->date()) % 7;
    qint64 fuera = 0;
    for (const int libre : std::as_const(libres)) {
        // Offset from the first day to the first such weekday. Over 12 days from a Wednesday (3),
        // Sunday (0) has offset 4, and (12 - 1 - 4) / 7 + 1 gives the 2 Sundays at offsets 4 and
        // 11.
        const int desde = (libre - primerDia + 7) % 7;
        if (desde < dias)
            fuera += (dias - 1 - desde) / 7 + 1;
    }
    // A special day overrides its weekday: a holiday on a weekly day off is worked, a day off or
    // travel day on a working weekday is not.
    const QJsonValue especiales = configuracion.value(u"calendario_dias_especiales");
    if (especiales.isObject()) {
        const QJsonObject marcados = especiales.toObject();
        // One value that is no text makes the whole object ignored: the loop below then never runs
        // and only the weekly days off count.
        const bool todosTexto = std::all_of(marcados.begin(), marcados.end(),
                                            [](const QJsonValue &v) { return v.isString(); });
        for (auto it = marcados.begin(); todosTexto && it != marcados.end(); ++it) {
            const std::optional<QDateTime> marcado = dia(it.key());
            // The key must survive the round trip through `texto`. "2024-1-5" parses but comes
            // back as "2024-01-05", so it is skipped; counting it could adjust one day twice when
            // both spellings are present. Days outside the counted span are skipped too.
            if (!marcado || texto(*marcado) != it.key() || *marcado < *primero
                || *marcado > *este)
                continue;
            // Only a day whose state differs from its weekday's moves the count. A day off falling
            // on a weekly day off is already in `fuera`, and a holiday on a working weekday was
            // never in it.
            const bool semanal = libres.contains(calendario().dayOfWeek(marcado->date()) % 7);
            const bool trabajado = it.value().toString() == u"feriado";
            if (semanal && trabajado)
                --fuera;
            else if (!semanal && !trabajado)
                ++fuera;
        }
    }
    return dias - fuera;
}

qint64 CalendarioRodaje::horasDeDia(const QString &fecha, const std::optional<QString> &unidad,
                                    const QList<QJsonObject> &unidades) const
{
    return horasDeDia(items(fecha), unidad, unidades);
}

qint64 CalendarioRodaje::horasDeDia(const QList<Item> &delDia, const std::optional<QString> &unidad,
                                    const QList<QJsonObject> &unidades) const
{
    const auto tiempoDeLinea = [this](const QString &id) {
        const Renglon *linea = renglon(id);
        return linea ? minutos(textoOpcional(linea->resto.value(u"tiempoRodaje"))) : 0;
    };
    qint64 total = 0;
    for (const Item &item : delDia) {
        // Banners are settled before the unit filter, so a unit's total still includes them.
        if (item.tipo == Tipo::banner) {
            const QJsonObject *propio = banner(item.id);
            if (propio)
                total = sumar(total, minutos(textoOpcional(propio->value(u"tiempoEstimado"))));
            continue;
        }
        if (unidad && unidadDe(item, unidades) != *unidad)
            continue;
        if (item.tipo == Tipo::escena) {
            for (const QString &miembro : item.miembros)
                total = sumar(total, tiempoDeLinea(miembro));
        } else if (item.escenaId) {
            // A duplicate adds the full written time of its scene, so a day holding both the scene
            // and its duplicate counts that time twice.
            total = sumar(total, tiempoDeLinea(*item.escenaId));
        }
    }
    return total;
}

qint64 CalendarioRodaje::octavosDeDia(const QString &fecha, const std::optional<QString> &unidad,
                                      const QList<QJsonObject> &unidades) const
{
    return octavosDeDia(items(fecha), unidad, unidades);
}

qint64 CalendarioRodaje::octavosDeDia(const QList<Item> &delDia,
                                      const std::optional<QString> &unidad,
                                      const QList<QJsonObject> &unidades) const
{
    qint64 total = 0;
    for (const Item &item : delDia) {
        if (item.tipo == Tipo::banner)
            continue;
        if (unidad && unidadDe(item, unidades) != *unidad)
            continue;
        if (item.tipo == Tipo::escena) {
            for (const QString &miembro : item.miembros)
                total = sumar(total, octavos.value(miembro, 0));
        } else if (item.escenaId) {
            total = sumar(total, octavos.value(*item.escenaId, 0));
        }
    }
    return total;
}

bool CalendarioRodaje::puedeAgendar(const std::optional<QString> &fecha) const
{
    if (!fecha)
        return true;
    const std::optional<QString> inicio
        = fechaDe(configuracion.value(u"calendario_fecha_inicio_prod"));
    // Without a readable start date there is no lower bound, and only the day's type decides.
    if (inicio && *fecha < *inicio)
        return false;
    const std::optional<QString> tipo = tipoDia(*fecha);
    return !tipo || *tipo == u"feriado";
}

CalendarioRodaje::Tiempo CalendarioRodaje::tiempoDeEscena(const QString &escenaId) const
{
    const Renglon *linea = renglon(escenaId);
    const qint64 escrito = linea ? minutos(textoOpcional(linea->resto.value(u"tiempoRodaje"))) : 0;
    // A time that is missing, unreadable or zero falls through to the estimate.
    if (escrito > 0)
        return {escrito, false};
    // A scene with no eighths recorded, or fewer than one, is estimated as one eighth.
    const qint64 octavosEscena = std::max<qint64>(octavos.value(escenaId, 1), 1);
    const QJsonValue metaValor = configuracion.value(u"calendario_meta_octavos");
    // A target that is no number counts as 24; the floor of 1 keeps the division below from
    // dividing by zero.
    const qint64 meta = std::max<qint64>(metaValor.isDouble() ? entero(metaValor) : 24, 1);
    // In floating point, so a huge page count cannot overflow; the clamp keeps it in range.
    const double bloques = double(octavosEscena) * double(capacidadJornada()) / double(meta) / 15.0;
    // Rounds to whole quarter hours. With 8 eighths, a 660-minute capacity and a target of 24, 220
    // minutes make 14.67 blocks, rounded to 15, so 225 minutes.
    const double estimado = std::round(bloques) * 15.0;
    // The clamp also has to precede the cast, since a double beyond 64 bits cannot be converted to
    // an integer.
    return {qint64(std::clamp(estimado, 30.0, 300.0)), true};
}

CalendarioRodaje::Tiempo CalendarioRodaje::tiempoDe(const Item &item) const
{
    switch (item.tipo) {
    case Tipo::banner: {
        const QJsonObject *propio = banner(item.id);
        return {propio ? minutos(textoOpcional(propio->value(u"tiempoEstimado"))) : 0, false};
    }
    case Tipo::duplicado:
        return item.escenaId ? tiempoDeEscena(*item.escenaId) : Tiempo {};
    case Tipo::escena:
        break;
    }
    // One estimated member marks the whole strip: 45 written minutes plus 30 estimated give 75,
    // estimated.
    Tiempo total;
    for (const QString &miembro : item.miembros) {
        const Tiempo parte = tiempoDeEscena(miembro);
        total.minutos = sumar(total.minutos, parte.minutos);
        total.estimado = total.estimado || parte.estimado;
    }
    return total;
}

CalendarioRodaje::Tiempo CalendarioRodaje::tiempoDeDia(const QString &fecha) const
{
    return tiempoDeDia(items(fecha));
}

CalendarioRodaje::Tiempo CalendarioRodaje::tiempoDeDia(const QList<Item> &delDia) const
{
    Tiempo total;
    for (const Item &item : delDia) {
        // `capacidadJornada` already has the meal breaks taken out, so counting meal banners here
        // would charge them twice when the two are compared. Other banners do take working time.
        if (item.tipo == Tipo::banner) {
            const QJsonObject *propio = banner(item.id);
            if (propio && esComida(*propio))
                continue;
        }
        const Tiempo parte = tiempoDe(item);
        total.minutos = sumar(total.minutos, parte.minutos);
        total.estimado = total.estimado || parte.estimado;
    }
    return total;
}
