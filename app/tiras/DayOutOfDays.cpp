/*
 * Holds the table of day codes and works out which code text applies to each key. `abreviaturas`
 * turns the constant table into a translated list once, and `siglas` walks that list, laying a
 * configuration's own texts over the defaults.
 */
#include "DayOutOfDays.h"

#include <QCoreApplication>

namespace {

struct Fila
{
    const char *clave;
    const char *valor;
    const char *titulo;
};

// The titles are only marked for translation here; the lookup in `abreviaturas` must use the same
// "DayOutOfDays" context to find them.
const Fila filas[] = {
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

} // namespace

const QList<DayOutOfDays::Abreviatura> &DayOutOfDays::abreviaturas()
{
    // Built on the first call and then shared, so the titles keep the language in force at that
    // moment.
    static const QList<Abreviatura> lista = [] {
        QList<Abreviatura> hecha;
        for (const Fila &fila : filas)
            hecha.append({QString::fromLatin1(fila.clave), QString::fromLatin1(fila.valor),
                          QCoreApplication::translate("DayOutOfDays", fila.titulo)});
        return hecha;
    }();
    return lista;
}

QMap<QString, QString> DayOutOfDays::siglas(const QJsonObject &configuracion)
{
    // The overrides count only as a whole map of texts.
    QJsonObject propias;
    const QJsonValue guardadas = configuracion.value(u"day_out_of_days_abreviaturas");
    if (guardadas.isObject()) {
        propias = guardadas.toObject();
        for (auto it = propias.constBegin(); it != propias.constEnd(); ++it) {
            if (!it.value().isString()) {
                // One entry that is not text discards them all: {"trabajo": "X", "fin": 3} leaves
                // W and F.
                propias = {};
                break;
            }
        }
    }
    QMap<QString, QString> resultado;
    for (const Abreviatura &abreviatura : abreviaturas()) {
        // A missing key reads as an empty string, so it falls back to the default just as an empty
        // override does. Keys outside the table are ignored.
        const QString propia = propias.value(abreviatura.clave).toString();
        resultado.insert(abreviatura.clave, propia.isEmpty() ? abreviatura.valor : propia);
    }
    return resultado;
}
