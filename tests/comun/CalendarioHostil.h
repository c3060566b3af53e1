/*
 * Builds pseudo-random shooting calendars from a set of sizes and a seed, and supplies a simple
 * engine to schedule them with. The generator fills the configuration and catalogue first, then
 * the scenes, then the duplicates that name those scenes and the banners, and constructs the
 * calendar last, once the configuration is complete. One seeded generator feeds every random
 * choice in code order, so equal sizes and seed give equal data, while a draw added, removed or
 * moved changes whatever is drawn after it. The engine shares no state with the generator: it
 * works only from the strips, days and availability check it is called with.
 */
#pragma once

#include "produccion/PropuestaAgenda.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/FilaEscena.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

// Shooting calendars of any size for the scheduling proposal, as a collaborator with write rights
// can make them: many scenes, tens of thousands of duplicates or banners written into the
// configuration. With `rarezas`, the odd records a hand-edited configuration holds too: repeated
// line and record ids, records without an id, ignored and repeated groups, text orders.
namespace CalendarioHostil {

struct Medidas
{
    int escenas = 200;
    int duplicados = 0;
    int banners = 0;
    // Turning this on also makes extra draws, so the same seed gives different scenes with and
    // without it, not the same ones plus oddities.
    bool rarezas = false;
    quint32 semilla = 1;
};

// Must stay the same day that fecha(0) returns, since the generated dates are counted from there.
inline const QString inicio = QStringLiteral("2025-03-03");

// ISO date `dia` days after the start: 0 gives 2025-03-03 and 10 gives 2025-03-13.
inline QString fecha(int dia)
{
    return QDate(2025, 3, 3).addDays(dia).toString(Qt::ISODate);
}

struct Calendario
{
    CalendarioRodaje cal;
    QList<FilaEscena> filas;
    QList<QJsonObject> catalogo;
};

inline Calendario crear(const Medidas &m)
{
    QRandomGenerator azar(m.semilla);
    // Gives 0 to en - 1, so `en` must be positive; uno(3) == 0 holds about one time in three.
    const auto uno = [&azar](int en) {
        return int(azar.bounded(en));
    };
    // About five scenes per day, with a floor of ten days: 200 scenes spread over 40 days, 20
    // scenes over 10.
    const int dias = std::max(10, m.escenas / 5);

    QJsonObject configuracion {{"calendario_fecha_inicio_prod", inicio},
                               {"calendario_jornada_horas", 10},
                               {"unidades",
                                QJsonArray {QJsonObject {{"id", "u1"}, {"nombre", "1ª"}},
                                            QJsonObject {{"id", "u2"}, {"nombre", "2ª"}}}}};
    QList<QJsonObject> catalogo;
    for (int i = 1; i <= 12; ++i)
        catalogo.append({{"id", QStringLiteral("rep%1").arg(i)},
                         {"categoria", "Reparto"},
                         {"nombre", QStringLiteral("ACTOR %1").arg(i)},
                         {"personajeId", QString::number(i)}});

    QJsonArray grupos;
    const int numGrupos = m.rarezas ? 4 : 0;
    for (int g = 0; g < numGrupos; ++g)
        grupos.append(QJsonObject {{"id", QStringLiteral("g%1").arg(g)},
                                   {"nombre", QStringLiteral("Grupo %1").arg(g)},
                                   {"ignorado", g == 3}});
    if (m.rarezas) {
        // Repeats the id of a group already in the list under another name; the next record has no
        // id at all.
        grupos.append(QJsonObject {{"id", "g1"}, {"nombre", "Repetido"}});
        grupos.append(QJsonObject {{"nombre", "Sin id"}});
    }

    QList<Renglon> renglones;
    QList<FilaEscena> filas;
    QHash<QString, qint64> octavos;
    for (int i = 0; i < m.escenas; ++i) {
        const QString id = QStringLiteral("e%1").arg(i);
        QJsonObject resto;
        if (uno(3) == 0) {
            resto.insert("fechaRodaje", fecha(uno(dias)));
            resto.insert("ordenCalendario", uno(20));
        }
        if (uno(13) == 0)
            resto.insert("fijadoCalendario", true);
        if (uno(19) == 0)
            resto.insert("archivadoCalendario", true);
        if (uno(4) == 0)
            resto.insert("unidad", "u2");
        // The minutes are not padded, so 1 hour and 5 minutes is written "1:5".
        if (uno(3) == 0)
            resto.insert("tiempoRodaje", QStringLiteral("%1:%2").arg(uno(3)).arg(uno(60)));
        if (uno(3) == 0)
            resto.insert("resumen", QStringLiteral("Resumen %1").arg(i));
        // The draw reaches one past the last group: with four groups it can give "g4", which no
        // group has.
        if (numGrupos > 0 && uno(6) == 0)
            resto.insert("grupoEscenas", QStringLiteral("g%1").arg(uno(numGrupos + 1)));
        QJsonArray elementos;
        // The bound is drawn again on each pass. The first element is certain, the second comes
        // two times in three, a third one time in three after that, and a fourth cannot occur.
        for (int k = 0; k < 1 + uno(3); ++k)
            elementos.append(QJsonObject {{"categoria", "Reparto"},
                                          {"catalogoId", QStringLiteral("rep%1").arg(1 + uno(12))},
                                          {"texto", "ACTOR"}});
        resto.insert("elementosDesglose", elementos);
        renglones.append(Renglon(id, QStringLiteral("scene_heading"),
                                 {Tramo {QStringLiteral("INT. CASA %1 - DÍA").arg(uno(30)), {}}},
                                 std::nullopt, resto));
        renglones.append(Renglon(QStringLiteral("a%1").arg(i), QStringLiteral("action"),
                                 {Tramo {QStringLiteral("Algo pasa."), {}}}));
        // A repeated id: an action line that shares its id with an earlier heading.
        if (m.rarezas && i > 0 && uno(25) == 0)
            renglones.append(Renglon(QStringLiteral("e%1").arg(uno(i)), QStringLiteral("action"),
                                     {Tramo {QStringLiteral("Repetida."), {}}}));
        // From 1 to 16 eighths. The map given to the calendar and the scene's row must hold the
        // same figure, so the row reads it back from here.
        octavos.insert(id, 1 + uno(16));
        FilaEscena fila;
        fila.id = id;
        fila.numero = QString::number(i + 1);
        fila.locacion = QStringLiteral("CASA %1").arg(uno(30));
        fila.tiempo = uno(2) ? QStringLiteral("DÍA") : QStringLiteral("NOCHE");
        fila.prefijo = uno(2) ? QStringLiteral("INT.") : QStringLiteral("EXT.");
        fila.octavos = octavos.value(id);
        filas.append(fila);
    }

    QJsonArray duplicados;
    for (int k = 0; k < m.duplicados; ++k) {
        // With no scenes the maximum keeps the range valid, and every duplicate then names "e0",
        // which does not exist. Suffixes start over after Z, so numbers 0 and 26 both get A.
        QJsonObject d {{"id", QStringLiteral("d%1").arg(k)},
                       {"escenaId", QStringLiteral("e%1").arg(uno(std::max(m.escenas, 1)))},
                       {"sufijo", QString(QChar(u'A' + k % 26))},
                       {"orden", k}};
        // About two in three stay undated; the key is still written, with a null value.
        d.insert("fecha", uno(3) == 0 ? QJsonValue(fecha(uno(dias))) : QJsonValue());
        if (uno(11) == 0)
            d.insert("fijado", true);
        if (uno(5) == 0)
            d.insert("unidad", uno(2) ? "u1" : "u2");
        if (uno(29) == 0)
            d.insert("archivado", true);
        // Takes an id numbered below its own: number 5 may become "d0" to "d4". The check on k
        // keeps the range from being empty.
        if (m.rarezas && k > 0 && uno(9) == 0)
            d.insert("id", QStringLiteral("d%1").arg(uno(k)));
        if (m.rarezas && uno(17) == 0)
            d.remove("id");
        duplicados.append(d);
    }

    QJsonArray banners;
    for (int k = 0; k < m.banners; ++k) {
        // Kinds 2 to 5 all become "Traslado", so about four banners in six are of that sort.
        const int tipo = uno(6);
        QJsonObject b {{"id", QStringLiteral("b%1").arg(k)},
                       {"texto",
                        tipo == 0       ? QStringLiteral("COMIDA")
                            : tipo == 1 ? QStringLiteral("Día %1").arg(uno(40) + 1)
                                        : QStringLiteral("Traslado")},
                       {"tiempoEstimado", QStringLiteral("0:%1").arg(10 + uno(40))},
                       {"fecha", uno(8) == 0 ? QJsonValue() : QJsonValue(fecha(uno(dias)))},
                       {"orden", uno(30)}};
        if (uno(23) == 0)
            b.insert("archivado", true);
        if (m.rarezas && k > 0 && uno(9) == 0)
            b.insert("id", QStringLiteral("b%1").arg(uno(k)));
        // Replaces the numeric order with a string, so that reading it as a number is put to the
        // test.
        if (m.rarezas && uno(13) == 0)
            b.insert("orden", QStringLiteral("7"));
        banners.append(b);
    }
    configuracion.insert("calendario_duplicados", duplicados);
    configuracion.insert("calendario_banners", banners);
    configuracion.insert("grupos_escenas", grupos);
    return {CalendarioRodaje(renglones, configuracion, octavos), filas, catalogo};
}

// An engine that places every strip it may move without any search: movable strips in turn on
// the days, one after another, fixed ones where they are. It keeps the scheduler's own work out
// of the measure and gives the same schedule on every run.
inline PropuestaAgenda::Motor motorEnTurno()
{
    // The last two parameters are unnamed because neither priority nor the final number affects
    // the result.
    return [](const QList<AgendaRodaje::Strip> &strips, const QList<AgendaRodaje::Dia> &dias,
              const AgendaRodaje::Disponible &disponible, AgendaRodaje::Prioridad, qint64) {
        AgendaRodaje::Resultado resultado;
        // Strips placed so far on each date, which is also the next free position: three strips on
        // one day get 0, 1 and 2. Fixed and movable strips share the count.
        QHash<QString, int> ocupados;
        qsizetype turno = 0;
        for (const AgendaRodaje::Strip &strip : strips) {
            if (strip.fijo) {
                // A fixed strip must carry a date, as it is dereferenced without a check. It does
                // not use up a turn.
                resultado.asignaciones.insert(strip.id, {strip.fecha, ocupados[*strip.fecha]++});
                continue;
            }
            // Every seventh movable strip is left without a place, so results include that case
            // too. Testing for an empty day list here also protects the modulo below from dividing
            // by zero.
            if (dias.isEmpty() || turno % 7 == 6) {
                ++turno;
                resultado.sinLugar.append({strip.id, AgendaRodaje::MotivoSinLugar::noCabe});
                resultado.asignaciones.insert(strip.id, {std::nullopt, 0});
                continue;
            }
            // With three days, turns 0 to 5 go to days 0, 1, 2, 0, 1, 2; turn 6 is skipped above
            // and turn 7 lands on day 1.
            const QString &dia = dias.at(turno++ % dias.size()).fecha;
            // An empty check accepts any day. A refused strip stays undated: no other day is
            // tried, its turn is spent, and no reason is recorded.
            if (disponible && !disponible(strip.id, dia)) {
                resultado.asignaciones.insert(strip.id, {std::nullopt, 0});
                continue;
            }
            resultado.asignaciones.insert(strip.id, {dia, ocupados[dia]++});
        }
        for (const AgendaRodaje::Dia &dia : dias) {
            // A date enters the count only when a strip is placed on it, so days without strips
            // get no summary.
            if (!ocupados.contains(dia.fecha))
                continue;
            AgendaRodaje::ResumenDia resumen;
            resumen.fecha = dia.fecha;
            // These figures are derived from the number of strips, not from their real lengths or
            // locations: 9 strips give 9 eighths, 1 location and a long day, while 8 give 3
            // locations and a day that is not long.
            resumen.octavos = ocupados.value(dia.fecha);
            resumen.locaciones = 1 + ocupados.value(dia.fecha) % 3;
            resumen.larga = ocupados.value(dia.fecha) > 8;
            resumen.descansoSiguiente = !dia.consecutivoDelAnterior;
            resultado.resumenDias.append(resumen);
        }
        return resultado;
    };
}

} // namespace CalendarioHostil
