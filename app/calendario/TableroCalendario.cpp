/*
 * Holds the calendar snapshot, the selection and the drag target that the calendar's widgets read,
 * and answers their questions about strips. The readers `datos` and `conflictos` are optional:
 * without them the answers come from the snapshot alone.
 */
#include "TableroCalendario.h"

#include <QList>

TableroCalendario::TableroCalendario(CalendarioRodaje cal, QObject *padre)
    : QObject(padre)
    , m_cal(std::make_unique<CalendarioRodaje>(std::move(cal)))
{ }

// Moves the content into the existing object, so references handed out by `cal()` stay valid; no
// signal tells of it.
void TableroCalendario::setCal(CalendarioRodaje cal)
{
    *m_cal = std::move(cal);
}

std::optional<QString> TableroCalendario::inicio() const
{
    const QJsonValue valor = m_cal->configuracion.value(u"calendario_fecha_inicio_prod");
    if (valor.isString() && !valor.toString().isEmpty())
        return valor.toString();
    return std::nullopt;
}

// Compares as text, which matches day order only for zero-padded year-month-day dates. The start
// day itself does not count as before.
bool TableroCalendario::antesDelInicio(const QString &fecha) const
{
    const std::optional<QString> desde = inicio();
    return desde && fecha < *desde;
}

DatosStrip TableroCalendario::datosDe(const CalendarioRodaje::Item &item) const
{
    if (datos)
        return datos(item);
    return DatosStrip::de(item, *m_cal, {}, {}, {});
}

Disponibilidad::Conflictos
TableroCalendario::conflictosDe(const CalendarioRodaje::Item &item,
                                const std::optional<QString> &fecha) const
{
    if (conflictos)
        return conflictos(item, fecha);
    return {};
}

QStringList TableroCalendario::objetivo(const CalendarioRodaje::Item &item) const
{
    if (seleccion.contains(item.id) && seleccion.size() > 1) {
        QStringList todos(seleccion.begin(), seleccion.end());
        // The set has no order; a sorted list reads the same on every run.
        todos.sort();
        return todos;
    }
    return {item.id};
}

// For example, "a,,b" and "c" give a, b, c.
QStringList TableroCalendario::ids(const QStringList &textos)
{
    QStringList lista;
    for (const QString &texto : textos)
        lista.append(texto.split(u',', Qt::SkipEmptyParts));
    return lista;
}

void TableroCalendario::setSobre(const std::optional<QString> &sobre)
{
    // Hovering may set the same target repeatedly; only a real change repaints.
    if (sobre == m_sobre)
        return;
    m_sobre = sobre;
    Q_EMIT sobreCambiado();
}

void TableroCalendario::dejar(const QString &valor)
{
    if (m_sobre == valor)
        setSobre(std::nullopt);
}
