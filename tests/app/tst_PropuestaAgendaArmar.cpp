/*
 * Runs PropuestaAgenda::armar on small calendars built in memory, then checks the strips it hands
 * to the scheduling engine and the proposal it makes from the answer. A case builds a
 * CalendarioRodaje from scene lines and a configuration object, passes it through the armar helper
 * with a Motor recorder as the engine, and reads the recorder or the returned Armado. The recorder
 * runs the real AgendaRodaje::agendar unless it holds a canned result. Where the real engine
 * chooses the order or the day, the checks state what must hold for whichever choice it made.
 * Slots share just the constants and helpers at the top, so they can run in any order.
 */
#include "produccion/PropuestaAgenda.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using Item = CalendarioRodaje::Item;
using Opciones = PropuestaAgenda::Opciones;

namespace {

// These are consecutive ISO dates and 2025-03-03 is a Monday. The cifras case relies on that,
// since it treats 2025-03-02 as the Sunday next to it.
const QString lunes = u"2025-03-03"_s;
const QString martes = u"2025-03-04"_s;
// The :numero mark is replaced by the day's number, so the third shooting day gets a header
// reading "Día 3". COMIDA becomes the text of a meal banner that the proposal adds.
const PropuestaAgenda::Textos textos {u"COMIDA"_s, u"Día :numero"_s};
// A fixed iteration count and a budget no machine spends, so every run is the same.
constexpr int iteraciones = 300;

// Scenes share one heading text, so differences between them come from the fields in resto or from
// the FilaEscena given for their id.
Renglon escena(const QString &id, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

QJsonObject reparto(const QString &catalogoId, const QString &texto)
{
    QJsonObject elemento {{u"categoria"_s, u"Reparto"_s}, {u"texto"_s, texto}};
    // With an empty id the key is left out altogether, which makes the element a cast member known
    // by name alone.
    if (!catalogoId.isEmpty())
        elemento.insert(u"catalogoId"_s, catalogoId);
    return elemento;
}

FilaEscena fila(const QString &id, const QString &numero, const QString &locacion,
                const QString &tiempo = u"DÍA"_s, const QString &prefijo = u"INT."_s)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.locacion = locacion;
    f.tiempo = tiempo;
    f.prefijo = prefijo;
    return f;
}

// The engine at a fixed iteration count, recording what it was handed and what it gave.
struct Motor
{
    // Overwritten on each engine call and empty until the first one, which is how fallos checks
    // that no strips were handed over.
    QList<AgendaRodaje::Strip> strips;
    QList<AgendaRodaje::Dia> dias;
    AgendaRodaje::Resultado resultado;
    // When set, it is returned as the engine's answer and agendar is not run; the strips and days
    // handed in are still recorded.
    std::optional<AgendaRodaje::Resultado> fijo;

    // The returned function captures this, so the Motor has to outlive the armar call and stay at
    // the same address until then.
    PropuestaAgenda::Motor funcion()
    {
        return [this](const QList<AgendaRodaje::Strip> &s, const QList<AgendaRodaje::Dia> &d,
                      const AgendaRodaje::Disponible &disponible, AgendaRodaje::Prioridad prioridad,
                      qint64 semilla) {
            strips = s;
            dias = d;
            // The answer is kept before it is returned, so a test can compare the proposal with
            // the very result it was built from.
            resultado = fijo
                ? *fijo
                : AgendaRodaje::agendar(s, d, disponible, prioridad, semilla, iteraciones, 600000);
            return resultado;
        };
    }

    // An unknown id gives a default-constructed Strip, so a missing strip shows up in the
    // comparisons that follow the lookup and not here.
    AgendaRodaje::Strip strip(const QString &id) const
    {
        for (const AgendaRodaje::Strip &s : strips) {
            if (s.id == id)
                return s;
        }
        return {};
    }
};

PropuestaAgenda::Armado armar(const CalendarioRodaje &cal, const Opciones &opciones, Motor &motor,
                              const QHash<QString, FilaEscena> &filas = {},
                              const QList<QJsonObject> &catalogo = {},
                              const QHash<QString, PropuestaAgenda::Duracion> &duraciones = {},
                              const QHash<QString, AgendaRodaje::Coordenadas> &coordenadas = {})
{
    // Designated initialisers have to follow the order in which the fields are declared, so
    // reordering those fields breaks this call.
    return PropuestaAgenda::armar({.cal = cal,
                                   .opciones = opciones,
                                   .duraciones = duraciones,
                                   .filas = filas,
                                   .catalogo = catalogo,
                                   .coordenadas = coordenadas,
                                   .textos = textos,
                                   .motor = motor.funcion()});
}

Opciones opciones(const QString &alcance = u"por-asignar"_s)
{
    Opciones o;
    o.alcance = alcance;
    return o;
}

// Four unscheduled scenes of two hours each and one shooting day: all of them land on Monday,
// 480 minutes, so one meal break is due.
CalendarioRodaje diaLargo(const QJsonArray &banners = {}, QJsonObject extra = {})
{
    QList<Renglon> renglones;
    for (int i = 1; i <= 4; ++i)
        renglones.append(escena(u"s%1"_s.arg(i), {{u"tiempoRodaje"_s, u"2:00"_s}}));
    // Inserted after the caller's extra fields, so the one-day period and the banners argument win
    // over the same keys in extra.
    extra.insert(u"calendario_fecha_inicio_prod"_s, lunes);
    extra.insert(u"calendario_fecha_fin_rodaje"_s, lunes);
    extra.insert(u"calendario_banners"_s, banners);
    return CalendarioRodaje(renglones, extra, {});
}

// The text is Almuerzo and there is no comida flag, yet the tests expect this banner to be taken
// as the day's meal. Its date matches the single day of diaLargo.
QJsonObject comida(const QString &id, qint64 orden)
{
    return {{u"id"_s, id},
            {u"texto"_s, u"Almuerzo"_s},
            {u"tiempoEstimado"_s, u"1:00"_s},
            {u"fecha"_s, lunes},
            {u"orden"_s, orden}};
}

// The day's strip ids in the proposal's order.
QStringList delDia(const PropuestaAgenda &propuesta, const QString &fecha)
{
    // Pairs sort by order first and by id on a tie. Only strips that received an assignment are
    // listed, so one that already stood on the day and did not move is absent.
    QList<QPair<qint64, QString>> lista;
    for (auto it = propuesta.asignaciones.cbegin(); it != propuesta.asignaciones.cend(); ++it) {
        if (it->fecha == fecha)
            lista.append({propuesta.ordenes.value(it.key()), it.key()});
    }
    std::sort(lista.begin(), lista.end());
    QStringList ids;
    for (const auto &[orden, id] : lista)
        ids.append(id);
    return ids;
}

} // namespace

// Building a proposal: what the engine is handed, and what its answer becomes in calendar terms.
class tst_PropuestaAgendaArmar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fallos_data()
    {
        QTest::addColumn<QString>("alcance");
        QTest::addColumn<QJsonObject>("resto");
        QTest::addColumn<bool>("conInicio");
        QTest::addColumn<QString>("fallo");
        QTest::newRow("todo fijado")
            << u"todo"_s << QJsonObject {{u"fijadoCalendario"_s, true}, {u"fechaRodaje"_s, lunes}}
            << true << u"No hay strips que se puedan mover: todos están fijados."_s;
        // The scenes are dated but not pinned; under "por-asignar" the date alone is enough to
        // exclude them.
        QTest::newRow("nada por asignar")
            << u"por-asignar"_s << QJsonObject {{u"fechaRodaje"_s, lunes}} << true
            << u"No hay strips por asignar."_s;
        // Here the scenes are free to move, so the failure comes from the period: without a start
        // date there are no shooting days to offer.
        QTest::newRow("sin inicio de rodaje")
            << u"por-asignar"_s << QJsonObject() << false
            << u"No hay días de rodaje entre el inicio y el fin del rodaje (sin días libres, de "
               u"viaje ni feriados)."_s;
    }
    void fallos()
    {
        QFETCH(QString, alcance);
        QFETCH(QJsonObject, resto);
        QFETCH(bool, conInicio);
        QFETCH(QString, fallo);
        QJsonObject configuracion;
        if (conInicio)
            configuracion.insert(u"calendario_fecha_inicio_prod"_s, lunes);
        // Both scenes take the same fields, so no movable strip is left over to hide the failure
        // being tested.
        const CalendarioRodaje cal({escena(u"a"_s, resto), escena(u"b"_s, resto)}, configuracion,
                                   {});
        Motor motor;
        const PropuestaAgenda::Armado armado = armar(cal, opciones(alcance), motor);
        QCOMPARE(armado.fallo, std::optional<QString>(fallo));
        QVERIFY(!armado.propuesta);
        QVERIFY(motor.strips.isEmpty());
    }

    // What each calendar strip becomes for the engine.
    void traduccionDeLasTiras()
    {
        // sA, sB and sC share group g1 and reach the engine as one strip under the id sA. sD
        // stands alone and has a duplicate, and sE has no row, so its set cannot come from one.
        const QList<Renglon> renglones {
            escena(u"sA"_s,
                   {{u"grupoEscenas"_s, u"g1"_s},
                    {u"tiempoRodaje"_s, u"0:30"_s},
                    {u"elementosDesglose"_s,
                     QJsonArray {reparto(u"r2"_s, u"ANA"_s), reparto(u"r5"_s, u"BETO"_s)}}}),
            escena(u"sB"_s,
                   {{u"grupoEscenas"_s, u"g1"_s},
                    {u"elementosDesglose"_s,
                     QJsonArray {reparto(u"r2"_s, u"ANA"_s), reparto(u"r12"_s, u"CIRO"_s)}}}),
            escena(u"sC"_s,
                   {{u"grupoEscenas"_s, u"g1"_s},
                    {u"tiempoRodaje"_s, u"1:00"_s},
                    {u"elementosDesglose"_s,
                     QJsonArray {
                         reparto(u"rSin"_s, u"DORA"_s), reparto(u"rX"_s, u"EVA"_s),
                         reparto({}, u" ana "_s), reparto({}, u"Luis"_s),
                         QJsonObject {{u"categoria"_s, u"Props"_s}, {u"texto"_s, u"mesa"_s}}}}}),
            escena(u"sD"_s,
                   {{u"locacionCatalogoId"_s, u"loc1"_s},
                    {u"tiempoRodaje"_s, u"0:45"_s},
                    {u"unidad"_s, u"u1"_s},
                    {u"elementosDesglose"_s, QJsonArray {reparto(u"r5"_s, u"BETO"_s)}}}),
            escena(u"sE"_s, {{u"tiempoRodaje"_s, u"0:20"_s}}),
        };
        // The duplicate dD points to scene sD but carries its own date and pin, while sD itself
        // has neither.
        const QJsonObject configuracion {
            {u"calendario_fecha_inicio_prod"_s, lunes},
            {u"grupos_escenas"_s, QJsonArray {QJsonObject {{u"id"_s, u"g1"_s}}}},
            {u"calendario_duplicados"_s,
             QJsonArray {QJsonObject {{u"id"_s, u"dD"_s},
                                      {u"escenaId"_s, u"sD"_s},
                                      {u"fecha"_s, martes},
                                      {u"fijado"_s, true}}}},
        };
        const QList<QJsonObject> catalogo {
            {{u"id"_s, u"r2"_s}, {u"nombre"_s, u"ANA"_s}, {u"personajeId"_s, u"2"_s}},
            {{u"id"_s, u"r5"_s}, {u"nombre"_s, u"BETO"_s}, {u"personajeId"_s, u"5"_s}},
            {{u"id"_s, u"r12"_s}, {u"nombre"_s, u"CIRO"_s}, {u"personajeId"_s, u"12"_s}},
            {{u"id"_s, u"rSin"_s}, {u"nombre"_s, u"DORA"_s}},
            {{u"id"_s, u"rX"_s}, {u"nombre"_s, u"EVA"_s}, {u"personajeId"_s, u"x"_s}},
            // A record without an id: no element matches it.
            {{u"nombre"_s, u"NADIE"_s}, {u"personajeId"_s, u"1"_s}},
        };
        // " casa " and "CASA" differ in case and outer spaces, and the group must still end up
        // with the single set CASA.
        const QHash<QString, FilaEscena> filas {
            {u"sA"_s, fila(u"sA"_s, u"1"_s, u" casa "_s)},
            {u"sB"_s, fila(u"sB"_s, u"2"_s, u"CASA"_s)},
            {u"sC"_s, fila(u"sC"_s, u"3"_s, u"CASA"_s)},
            {u"sD"_s, fila(u"sD"_s, u"4"_s, u"Parque"_s, u"NOCHE"_s, u"EXT."_s)},
        };
        // sB has no tiempoRodaje of its own. Of the two figures here the strip takes 100, not 90.
        const QHash<QString, PropuestaAgenda::Duracion> duraciones {
            {u"sB"_s, {90, 100, {}, u"base"_s}}};
        const QHash<QString, AgendaRodaje::Coordenadas> coordenadas {{u"loc1"_s, {40.4, -3.7}}};
        // The eighths have no entry for sC, so it adds nothing to the group: 3 + 5 + 0 = 8.
        const CalendarioRodaje cal(renglones, configuracion,
                                   {{u"sA"_s, 3}, {u"sB"_s, 5}, {u"sD"_s, 2}});
        Motor motor;
        QVERIFY(armar(cal, opciones(u"todo"_s), motor, filas, catalogo, duraciones, coordenadas)
                    .propuesta);

        // The group: minutes and eighths summed, a duration given overriding the scene's time.
        const AgendaRodaje::Strip grupo = motor.strip(u"sA"_s);
        QCOMPARE(grupo.minutos, 30.0 + 100.0 + 60.0);
        QCOMPARE(grupo.octavos, 8);
        QCOMPARE(grupo.set, u"CASA"_s);
        // Without a locacionCatalogoId the location key is "set:" followed by the set name. sD has
        // one, so its key is loc1 itself, which also finds its coordinates.
        QCOMPARE(grupo.loc, u"set:CASA"_s);
        QVERIFY(!grupo.fijo);
        // Ids appear once and in text order, so r12 precedes r2, and r2 is listed once although
        // two scenes have it. The figure falls as personajeId rises: 2 gives 3, 5 gives 2 and 12
        // gives 1. A missing personajeId, a non-numeric one or a cast member known by name also
        // gives 1. " ana " is trimmed and upper-cased but not merged with r2, whose name is ANA,
        // and the Props element is ignored.
        QList<AgendaRodaje::Actor> esperado {
            {u"nombre:ANA"_s, 1}, {u"nombre:LUIS"_s, 1}, {u"r12"_s, 1}, {u"r2"_s, 3},
            {u"r5"_s, 2},         {u"rSin"_s, 1},        {u"rX"_s, 1},
        };
        QCOMPARE(grupo.cast, esperado);

        // The duplicate: its scene's figures, its own date and pin.
        const AgendaRodaje::Strip escenaD = motor.strip(u"sD"_s);
        const AgendaRodaje::Strip copia = motor.strip(u"dD"_s);
        QCOMPARE(copia.minutos, 45.0);
        QCOMPARE(copia.octavos, 2);
        QCOMPARE(copia.cast, escenaD.cast);
        QCOMPARE(copia.loc, u"loc1"_s);
        // The set, the exterior flag and the moment come from sD's row (Parque, EXT., NOCHE), not
        // from the heading text, which says INT. CASA - DÍA.
        QCOMPARE(copia.set, u"PARQUE"_s);
        QCOMPARE(copia.coords, std::optional<AgendaRodaje::Coordenadas>({40.4, -3.7}));
        QVERIFY(copia.exterior);
        QCOMPARE(copia.momento, AgendaRodaje::Momento::noche);
        QCOMPARE(copia.fecha, std::optional<QString>(martes));
        QVERIFY(copia.fijo);
        QVERIFY(!escenaD.fijo);
        QCOMPARE(escenaD.fecha, std::nullopt);
        QCOMPARE(copia.numero, escenaD.numero);
        // sD is the fourth scene line, at index 3, and its row holds the number "4"; the strip
        // carries 3.0.
        QCOMPARE(escenaD.numero, 3.0);

        // No row: a set of its own.
        const AgendaRodaje::Strip sinFila = motor.strip(u"sE"_s);
        // The id is part of the set name, so two scenes without rows cannot pass for the same
        // place. The heading says DÍA, but without a row the moment stays otro.
        QCOMPARE(sinFila.set, u"strip sE"_s);
        QCOMPARE(sinFila.loc, u"set:strip sE"_s);
        QCOMPARE(sinFila.coords, std::nullopt);
        QCOMPARE(sinFila.momento, AgendaRodaje::Momento::otro);

        // The pinned duplicate comes first, as a fixed strip.
        QCOMPARE(motor.strips.first().id, u"dD"_s);
    }

    void unaComidaDelDiaSeMueveAntesDeSuStrip()
    {
        Motor motor;
        const CalendarioRodaje cal = diaLargo({comida(u"m1"_s, 0)});
        const std::optional<PropuestaAgenda> propuesta = armar(cal, opciones(), motor).propuesta;
        QVERIFY(propuesta);
        // An existing meal on the day is reused by giving it a new order, so no banner is added.
        QVERIFY(propuesta->banners.isEmpty());
        const QStringList dia = delDia(*propuesta, lunes);
        QCOMPARE(dia.size(), 4);
        // The fallback of -9 makes a missing order fail below: -9 + 0.5 = -8.5 is not a whole
        // number.
        const double orden = propuesta->ordenesBanners.value(u"m1"_s, -9);
        // A meal that goes before strip p gets the order p - 0.5, so adding the half back must
        // give a whole number. With strips of 120 minutes p may be 1, 2 or 3: 3 × 120 = 360 fits
        // within 370, while 4 × 120 = 480 does not.
        const double p = orden + 0.5;
        QCOMPARE(p, std::floor(p));
        // No more than 370 minutes of work before the meal.
        QVERIFY(p >= 1 && p * 120 <= 370);
    }

    void sinComidaSeAgregaUna()
    {
        Motor motor;
        const std::optional<PropuestaAgenda> propuesta
            = armar(diaLargo(), opciones(), motor).propuesta;
        QVERIFY(propuesta);
        QCOMPARE(propuesta->banners.size(), 1);
        const QJsonObject nueva = propuesta->banners.first();
        QCOMPARE(nueva.value(u"texto"_s), QJsonValue(u"COMIDA"_s));
        QCOMPARE(nueva.value(u"tiempoEstimado"_s), QJsonValue(u"1:00"_s));
        QCOMPARE(nueva.value(u"color"_s), QJsonValue(u"#8b5e3c"_s));
        QCOMPARE(nueva.value(u"fecha"_s), QJsonValue(lunes));
        QCOMPARE(nueva.value(u"comida"_s), QJsonValue(true));
        QVERIFY(nueva.value(u"id"_s).toString().startsWith(u'b'));
        const double orden = nueva.value(u"orden"_s).toDouble();
        QCOMPARE(orden + 0.5, std::floor(orden + 0.5));
        // The lowest order accepted is 0.5, just before strip 1; -0.5 would put the meal ahead of
        // all the work.
        QVERIFY(orden > 0);
    }

    // The second meal is not needed: it keeps its relative place in the day.
    void unaSegundaComidaConservaSuLugar()
    {
        Motor motor;
        const CalendarioRodaje cal = diaLargo({comida(u"m1"_s, 0), comida(u"m2"_s, 1)});
        const std::optional<PropuestaAgenda> propuesta = armar(cal, opciones(), motor).propuesta;
        QVERIFY(propuesta);
        QVERIFY(propuesta->banners.isEmpty());
        // The place is taken from the calendar as it stood before the proposal, because the second
        // meal's new order is scaled from its old position.
        const QList<Item> antes = cal.items(lunes);
        qsizetype j = 0;
        while (antes.at(j).id != u"m2")
            ++j;
        const double n = delDia(*propuesta, lunes).size();
        // The old position j out of the old item count is scaled to the new strip count and then
        // reduced by a quarter. If the day held just the two meals, j would be 1 of 2, and with
        // four strips the order would be round(0.5 × 4) - 0.25 = 1.75. The quarter keeps such a
        // banner after a due meal at 1.5 and before strip 2.
        QCOMPARE(propuesta->ordenesBanners.value(u"m2"_s),
                 std::round(double(j) / double(antes.size()) * n) - 0.25);
        QCOMPARE(propuesta->ordenesBanners.value(u"m1"_s) + 0.5,
                 std::floor(propuesta->ordenesBanners.value(u"m1"_s) + 0.5));
    }

    void sinComidasSeGuardaElOrdenDelMotor_data()
    {
        QTest::addColumn<bool>("comidas");
        QTest::addColumn<QJsonValue>("minutos");
        // Two separate switches must have the same effect: meals enabled with a length of zero,
        // and meals disabled with a normal length.
        QTest::newRow("comida de 0 minutos") << true << QJsonValue(0);
        QTest::newRow("comidas apagadas") << false << QJsonValue(60);
    }
    void sinComidasSeGuardaElOrdenDelMotor()
    {
        QFETCH(bool, comidas);
        QFETCH(QJsonValue, minutos);
        Motor motor;
        Opciones o = opciones();
        o.comidas = comidas;
        const std::optional<PropuestaAgenda> propuesta
            = armar(diaLargo({}, {{u"calendario_comida_minutos"_s, minutos}}), o, motor).propuesta;
        QVERIFY(propuesta);
        QVERIFY(propuesta->banners.isEmpty());
        QVERIFY(propuesta->ordenesBanners.isEmpty());
        QCOMPARE(propuesta->ordenes.size(), 4);
        // With no meals to place, the engine's order values go into the proposal unchanged,
        // compared here with the answer the recorder kept.
        for (auto it = propuesta->ordenes.cbegin(); it != propuesta->ordenes.cend(); ++it)
            QCOMPARE(it.value(), qint64(motor.resultado.asignaciones.value(it.key()).orden));
    }

    // Headers number every date that holds strips after the proposal, whatever the unit.
    void encabezadosDeDia()
    {
        // This date lies outside the one-day shooting period, so m has to move to Monday and
        // leaves its old day without strips.
        const QString viejo = u"2025-03-10"_s;
        // f1 and f2 are pinned before the shooting period starts. They do not move, but their
        // dates still count as days 1 and 2, which makes Monday day 3.
        const QList<Renglon> renglones {
            escena(u"f1"_s, {{u"fechaRodaje"_s, u"2025-02-26"_s}, {u"fijadoCalendario"_s, true}}),
            escena(u"f2"_s, {{u"fechaRodaje"_s, u"2025-02-27"_s}, {u"fijadoCalendario"_s, true}}),
            escena(u"m"_s, {{u"fechaRodaje"_s, viejo}, {u"tiempoRodaje"_s, u"1:00"_s}}),
        };
        // Headers carry no diaRodaje flag here, so what marks them as headers is their text in the
        // "Día :numero" form.
        const auto encabezado = [](const QString &id, const QString &texto, const QString &fecha) {
            return QJsonObject {{u"id"_s, id}, {u"texto"_s, texto}, {u"fecha"_s, fecha}};
        };
        const QJsonObject configuracion {
            {u"calendario_fecha_inicio_prod"_s, lunes},
            {u"calendario_fecha_fin_rodaje"_s, lunes},
            {u"calendario_banners"_s,
             QJsonArray {encabezado(u"h1"_s, u"Día 9"_s, u"2025-02-26"_s),
                         encabezado(u"h2"_s, u"Día 2"_s, u"2025-02-27"_s),
                         encabezado(u"hViejo"_s, u"Día 4"_s, viejo)}},
        };
        Opciones o = opciones(u"todo"_s);
        o.diasRodaje = true;
        Motor motor;
        const std::optional<PropuestaAgenda> propuesta
            = armar(CalendarioRodaje(renglones, configuracion, {}), o, motor).propuesta;
        QVERIFY(propuesta);
        QCOMPARE(propuesta->asignaciones.value(u"m"_s).fecha, std::optional<QString>(lunes));
        // m was the only strip on the old day, so once it has moved that day's header has nothing
        // to number and is removed.
        QCOMPARE(propuesta->bannersQuitar, QStringList {u"hViejo"_s});
        // Only headers whose text changes are listed: "Día 9" becomes "Día 1", while h2 already
        // reads "Día 2" and is left out.
        QCOMPARE(propuesta->bannersTexto, (QHash<QString, QString> {{u"h1"_s, u"Día 1"_s}}));
        // Headers sit at -1, ahead even of a meal placed before strip 0, whose order would be
        // -0.5.
        QCOMPARE(propuesta->ordenesBanners.value(u"h1"_s), -1.0);
        QCOMPARE(propuesta->ordenesBanners.value(u"h2"_s), -1.0);
        QCOMPARE(propuesta->banners.size(), 1);
        const QJsonObject nuevo = propuesta->banners.first();
        QCOMPARE(nuevo.value(u"texto"_s), QJsonValue(u"Día 3"_s));
        QCOMPARE(nuevo.value(u"orden"_s), QJsonValue(-1));
        QCOMPARE(nuevo.value(u"color"_s), QJsonValue(u"#3f3f46"_s));
        QCOMPARE(nuevo.value(u"fecha"_s), QJsonValue(lunes));
        QCOMPARE(nuevo.value(u"diaRodaje"_s), QJsonValue(true));
        QCOMPARE(nuevo.value(u"tiempoEstimado"_s), QJsonValue(u""_s));
    }

    // Under "por-asignar" a day that receives nothing keeps its orders and banners untouched.
    void porAsignarSoloTocaLosDiasQueReciben()
    {
        const QString miercoles = u"2025-03-05"_s;
        // This scene has a date but no pin, so it is outside the "por-asignar" scope and yet
        // shares its day with any scene the engine sends to Wednesday.
        QList<Renglon> renglones {
            escena(u"fijo"_s, {{u"fechaRodaje"_s, miercoles}, {u"ordenCalendario"_s, 3}})};
        for (int i = 1; i <= 3; ++i)
            renglones.append(escena(u"s%1"_s.arg(i), {{u"tiempoRodaje"_s, u"1:00"_s}}));
        const QJsonObject configuracion {
            {u"calendario_fecha_inicio_prod"_s, lunes},
            {u"calendario_fecha_fin_rodaje"_s, miercoles},
            {u"calendario_banners"_s,
             QJsonArray {QJsonObject {
                 {u"id"_s, u"nota"_s}, {u"texto"_s, u"Nota"_s}, {u"fecha"_s, miercoles}}}},
        };
        Motor motor;
        const std::optional<PropuestaAgenda> propuesta
            = armar(CalendarioRodaje(renglones, configuracion, {}), opciones(), motor).propuesta;
        QVERIFY(propuesta);
        // The engine may spread the three scenes over any of the three days, so the receiving days
        // are read from the answer. Wednesday's strip and banner must have new orders exactly when
        // Wednesday is among them.
        QSet<QString> receptores;
        for (const AgendaRodaje::Asignacion &a : propuesta->asignaciones)
            receptores.insert(a.fecha.value_or(QString()));
        QCOMPARE(propuesta->ordenes.contains(u"fijo"_s), receptores.contains(miercoles));
        QCOMPARE(propuesta->ordenesBanners.contains(u"nota"_s), receptores.contains(miercoles));
        QVERIFY(!propuesta->asignaciones.contains(u"fijo"_s));
        QCOMPARE(propuesta->movidos, 3);
    }

    // The figures come from the engine's answer, counted over the touched days.
    void cifras()
    {
        // a and c start without a date, b and d start with one. The canned answer gives a day to a
        // and b and none to c and d, which covers both kinds of strip with both outcomes.
        const QList<Renglon> renglones {
            escena(u"a"_s), escena(u"b"_s, {{u"fechaRodaje"_s, u"2025-03-10"_s}}), escena(u"c"_s),
            escena(u"d"_s, {{u"fechaRodaje"_s, u"2025-03-11"_s}})};
        const QJsonObject configuracion {{u"calendario_fecha_inicio_prod"_s, lunes}};
        AgendaRodaje::Resultado resultado;
        resultado.asignaciones = {{u"a"_s, {lunes, 0}},
                                  {u"b"_s, {martes, 0}},
                                  {u"c"_s, {std::nullopt, 0}},
                                  {u"d"_s, {std::nullopt, 0}}};
        resultado.sinLugar = {{u"c"_s, AgendaRodaje::MotivoSinLugar::noCabe},
                              {u"d"_s, AgendaRodaje::MotivoSinLugar::sinDisponibilidad}};
        // Sunday and the 20th hold no strip from this answer. Their figures are there to show that
        // they stay out of the day count and the average.
        resultado.resumenDias = {
            {u"2025-03-02"_s, 60, 2, 1, false, false, true},
            {lunes, 300, 8, 2, true, false, true},
            {martes, 200, 4, 1, false, false, false},
            {u"2025-03-20"_s, 100, 3, 3, true, false, true},
        };
        // Names come from the catalogue, or from the key itself without its "nombre:" prefix, and
        // are then put in title case. r2 has zero in its last figure and is left out. The expected
        // list keeps the engine's order and ends after five entries, so r6 is left out too.
        resultado.espera = {{u"r1"_s, 3, 4}, {u"nombre:LUIS PÉREZ"_s, 2, 3},
                            {u"r2"_s, 5, 0}, {u"rSinNombre"_s, 1, 2},
                            {u"r4"_s, 1, 2}, {u"r5"_s, 1, 1},
                            {u"r6"_s, 1, 1}};
        const QList<QJsonObject> catalogo {
            {{u"id"_s, u"r1"_s}, {u"nombre"_s, u"ANA MARÍA"_s}},
            {{u"id"_s, u"r4"_s}, {u"nombre"_s, u"ciro"_s}},
            {{u"id"_s, u"r5"_s}, {u"nombre"_s, u"DORA"_s}},
        };
        Motor motor;
        motor.fijo = resultado;
        const std::optional<PropuestaAgenda> propuesta
            = armar(CalendarioRodaje(renglones, configuracion, {}), opciones(u"todo"_s), motor,
                    {{u"c"_s, fila(u"c"_s, u"7"_s, u"CASA"_s)}}, catalogo)
                  .propuesta;
        QVERIFY(propuesta);
        QCOMPARE(propuesta->dias, 2);
        QCOMPARE(propuesta->primerDia, std::optional<QString>(lunes));
        QCOMPARE(propuesta->ultimoDia, std::optional<QString>(martes));
        // The average covers Monday and Tuesday alone: (8 + 4) / 2 = 6. With all four summaries it
        // would be 17 / 4 = 4.25.
        QCOMPARE(propuesta->octavosPorDia, 6.0);
        QCOMPARE(propuesta->jornadasLargas, 1);
        QCOMPARE(propuesta->mudanzas, 1);
        // Sunday's rest counts because Monday is touched; the 20th's, beside nothing, does not.
        QCOMPARE(propuesta->descansos, 2);
        // a gains a date and b changes its date; c and d received no day, so they do not count as
        // moved.
        QCOMPARE(propuesta->movidos, 2);
        const QList<PropuestaAgenda::Espera> espera {{u"Ana María"_s, 3, 4},
                                                     {u"Luis Pérez"_s, 2, 3},
                                                     {u"Rsinnombre"_s, 1, 2},
                                                     {u"Ciro"_s, 1, 2},
                                                     {u"Dora"_s, 1, 1}};
        QCOMPARE(propuesta->espera, espera);
        // The number comes from the strip's row, which only c has. The final flag tells whether
        // the strip had a date before the proposal: d did, c did not.
        const QList<PropuestaAgenda::SinLugar> sinLugar {
            {u"c"_s, u"7"_s, AgendaRodaje::MotivoSinLugar::noCabe, false},
            {u"d"_s, u""_s, AgendaRodaje::MotivoSinLugar::sinDisponibilidad, true}};
        QCOMPARE(propuesta->sinLugar, sinLugar);
        // A dated strip left without a day keeps its date: no assignment for it.
        QVERIFY(!propuesta->asignaciones.contains(u"d"_s));
        // c had no date to lose, so its assignment without a day stays in the proposal, unlike
        // d's.
        QVERIFY(propuesta->asignaciones.contains(u"c"_s));
        QVERIFY(propuesta->avisos.isEmpty());
        // The signature is compared with that of a second calendar built from the same data, so it
        // must depend on the contents and not on the object.
        QCOMPARE(propuesta->firma,
                 PropuestaAgenda::firmaDe(CalendarioRodaje(renglones, configuracion, {})));
    }

    // Banner records without an id, a date or a numeric order, and a meal length that is no
    // number, fall back to the defaults.
    void entradasMalas()
    {
        // Each record lacks something different: the first has no id to refer to it by, the second
        // belongs to no day, and the third has text where its order should be a number.
        const QJsonArray banners {
            QJsonObject {{u"texto"_s, u"COMIDA"_s}, {u"fecha"_s, lunes}},
            QJsonObject {{u"id"_s, u"sinFecha"_s}, {u"texto"_s, u"COMIDA"_s}},
            QJsonObject {{u"id"_s, u"ordenTexto"_s},
                         {u"texto"_s, u"Nota"_s},
                         {u"fecha"_s, lunes},
                         {u"orden"_s, u"x"_s}},
        };
        Motor motor;
        const std::optional<PropuestaAgenda> propuesta
            = armar(diaLargo(banners, {{u"calendario_comida_minutos"_s, u"90"_s}}), opciones(),
                    motor)
                  .propuesta;
        QVERIFY(propuesta);
        // The id-less meal cannot move, so a new one of the default hour is made.
        QCOMPARE(propuesta->banners.size(), 1);
        // The length was given as the text "90", which is not read as a number, so the banner says
        // 1:00 and not 1:30.
        QCOMPARE(propuesta->banners.first().value(u"tiempoEstimado"_s), QJsonValue(u"1:00"_s));
        // An unreadable order does not drop the note: it has an id and a date, so it still gets a
        // place in the day. The meal without a date is on no touched day and gets none.
        QVERIFY(propuesta->ordenesBanners.contains(u"ordenTexto"_s));
        QVERIFY(!propuesta->ordenesBanners.contains(u"sinFecha"_s));

        // A meal length beyond any number saturates instead of failing the build.
        Motor otro;
        // Only the existence of a proposal is checked here, since the meal length itself has no
        // meaningful value to compare.
        QVERIFY(armar(diaLargo({}, {{u"calendario_comida_minutos"_s, 1e300}}), opciones(), otro)
                    .propuesta);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included here,
// after the full class definition, for its meta-object code to compile.
REGISTRAR_PRUEBA(tst_PropuestaAgendaArmar)
#include "tst_PropuestaAgendaArmar.moc"
