/*
 * Builds two productions in memory as strips, settings and catalogue, the same JSON keys being
 * used by both. The parts are tied by catalogue ids: a strip's "elementosDesglose" names entries
 * through "catalogoId", and the extras in the settings are keyed by category, then by that id,
 * then by date. An id changed in one place must change in the others. `marzo` is written out by
 * hand, `larga` is computed from its two sizes.
 */
#include "ProduccionDood.h"

#include <QDate>
#include <QJsonArray>

namespace {

// `resto` is taken by value and completed here; a date or order already in it would be replaced.
// The order is 1 throughout, as no two strips of a production share a day.
Renglon encabezado(const QString &id, const QString &texto, const QString &fecha, QJsonObject resto)
{
    resto.insert("fechaRodaje", fecha);
    resto.insert("ordenCalendario", 1);
    return Renglon(id, QStringLiteral("scene_heading"), {Tramo {texto, {}}}, std::nullopt, resto);
}

// The element's id derives from the catalogue's, "c1" giving "el-c1", so it repeats in each strip
// that uses the entry.
QJsonObject elemento(const QString &categoria, const QString &catalogoId)
{
    return {
        {"id", QString(u"el-" + catalogoId)}, {"categoria", categoria}, {"catalogoId", catalogoId}};
}

QJsonObject entrada(const QString &id, const QString &categoria, const QString &nombre,
                    const QString &personajeId = {})
{
    QJsonObject e {{"id", id}, {"categoria", categoria}, {"nombre", nombre}};
    // Without a number the key is absent, not empty, as for "p0".
    if (!personajeId.isEmpty())
        e.insert("personajeId", personajeId);
    return e;
}

} // namespace

ProduccionDood ProduccionDood::marzo()
{
    ProduccionDood p;
    p.configuracion = QJsonObject {
        {"calendario_dias_libres_semana", QJsonArray {0}},
        {"calendario_dias_especiales",
         QJsonObject {{"2025-03-05", "feriado"}, {"2025-03-08", "viaje"}}},
        {"unidades",
         QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "1ª unidad"}, {"abreviatura", "1U"}},
                     QJsonObject {{"id", "u_2"}, {"nombre", "2ª unidad"}, {"abreviatura", "2U"}}}},
        {"day_out_of_days_extras",
         QJsonObject {
             {"Reparto",
              QJsonObject {
                  {"c1", QJsonObject {{"2025-03-04", "reten"}, {"2025-03-08", "viaje_dood"}}},
                  {"c2", QJsonObject {{"2025-03-10", "reten"}, {"2025-03-07", "reten"}}}}}}},
    };
    // "c9" appears in no strip and has no extras, so it is a cast member without days. The entries
    // are not in order of their numbers: 10 comes before 2.
    p.catalogo = {
        entrada("c1", "Reparto", "ANA MARÍA", "1"), entrada("c10", "Reparto", "MARTA", "10"),
        entrada("c2", "Reparto", "LUIS", "2"),      entrada("c9", "Reparto", "NADIE", "9"),
        entrada("p3", "Props", "linterna", "3"),    entrada("p0", "Props", "revólver"),
        entrada("x1", "Stunts", "caída"),           entrada("v1", "Varios", "médico"),
    };
    // "s1" and "s2" name one set with different case and spacing. Only "s4" carries a unit, and
    // "v1" is named by a key of "s5" itself instead of its element list.
    p.renglones = {
        encabezado("s1", "INT. CASA - DÍA", "2025-03-03",
                   {{"elementosDesglose",
                     QJsonArray {elemento("Reparto", "c1"), elemento("Reparto", "c10"),
                                 elemento("Props", "p3"), elemento("Props", "p0")}}}),
        encabezado("s2", "INT.  casa - NOCHE", "2025-03-04",
                   {{"elementosDesglose",
                     QJsonArray {elemento("Reparto", "c10"), elemento("Props", "p3"),
                                 elemento("Props", "p0")}}}),
        encabezado("s3", "EXT. CALLE - DÍA", "2025-03-06",
                   {{"elementosDesglose",
                     QJsonArray {elemento("Reparto", "c1"), elemento("Reparto", "c10"),
                                 elemento("Stunts", "x1")}}}),
        encabezado(
            "s4", "EXT. PUERTO - DÍA", "2025-03-07",
            {{"unidad", "u_2"}, {"elementosDesglose", QJsonArray {elemento("Reparto", "c2")}}}),
        encabezado("s5", "INT. HOSPITAL - NOCHE", "2025-03-10",
                   {{"personalAdicionalCatalogoId", "v1"},
                    {"elementosDesglose", QJsonArray {elemento("Reparto", "c1")}}}),
    };
    return p;
}

ProduccionDood ProduccionDood::larga(int dias, int reparto)
{
    ProduccionDood p;
    p.configuracion = QJsonObject {{"calendario_dias_libres_semana", QJsonArray {}}};
    const QDate inicio(2025, 3, 3);
    for (int d = 0; d < dias; ++d) {
        QJsonArray elementos;
        // Each member misses one day in three: member 0 works on days 1, 2, 4 and 5, and member 1
        // misses days 2 and 5. Members three apart, such as 0 and 3, share the same days.
        for (int c = 0; c < reparto; ++c)
            if ((d + c) % 3 != 0)
                elementos.append(elemento("Reparto", QStringLiteral("c%1").arg(c)));
        // Set names repeat every seven days, so day 7 is in "SET 0" again. Dates run on past the
        // month's end: day 29 is 2025-04-01.
        p.renglones.append(encabezado(
            QStringLiteral("s%1").arg(d), QStringLiteral("INT. SET %1 - DÍA").arg(d % 7),
            inicio.addDays(d).toString(Qt::ISODate), {{"elementosDesglose", elementos}}));
    }
    // Ids count from 0 and character numbers from 1: "c0" has number "1".
    for (int c = 0; c < reparto; ++c)
        p.catalogo.append(entrada(QStringLiteral("c%1").arg(c), "Reparto",
                                  QStringLiteral("persona %1").arg(c), QString::number(c + 1)));
    return p;
}
