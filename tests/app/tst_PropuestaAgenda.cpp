/*
 * Checks the reads a scheduling proposal is built from, with calendars made in memory out of
 * screenplay lines, a configuration object and a map of eighths per scene. Most tests build a
 * CalendarioRodaje, pass it to static functions of PropuestaAgenda and compare the plain values
 * that come back: a signature, the strips that may move, durations with their reasons, the
 * shooting days and the lines lacking data. A few ask the calendar itself for the length of its
 * workday, since durations and days both depend on it. The expected numbers form one chain: hours
 * give capacity, capacity gives minutes per eighth, and those are rounded to quarter hours.
 */
#include "produccion/PropuestaAgenda.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using Item = CalendarioRodaje::Item;

namespace {

// A scene heading with calendar attributes.
Renglon escena(const QString &id, QJsonObject resto = {})
{
    // The heading text is the same for each scene, so results can differ only through the id and
    // the attributes passed in resto.
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// Reduces strips to their ids in list order, so a comparison checks both which strips came back
// and their sequence.
QStringList ids(const QList<Item> &items)
{
    QStringList lista;
    for (const Item &item : items)
        lista.append(item.id);
    return lista;
}

// The working day of these tests: 11 hours with a one-hour meal leave 600 minutes.
QJsonObject configuracion600(QJsonObject extra = {})
{
    // Inserted last, so a workday given in extra is overwritten and the result keeps 600 minutes:
    // 11 × 60 = 660, less the 60 of the default meal.
    extra.insert(u"calendario_jornada_horas"_s, 11);
    return extra;
}

using Cambio = std::function<void(QList<Renglon> &, QJsonObject &)>;

} // namespace

// Lets QTest carry the function in a data column and QFETCH take it back out under this type name.
Q_DECLARE_METATYPE(Cambio)

// The proposal's record and the calendar reads every scheduling run shares.
class tst_PropuestaAgenda : public QObject
{
    Q_OBJECT

private:
    // Two strips that tests copy before changing: one dated with order 2, one archived with
    // neither date nor order.
    QList<Renglon> m_renglones;
    QJsonObject m_configuracion;

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so no row sees
    // what an earlier one left in the members.
    void init()
    {
        m_renglones
            = {escena(u"a"_s, {{u"fechaRodaje"_s, u"2025-03-04"_s}, {u"ordenCalendario"_s, 2}}),
               escena(u"b"_s, {{u"archivadoCalendario"_s, true}})};
        m_configuracion = {};
    }

    // Fixes the exact format: id, date, order and archived flag joined by colons, with strips
    // separated by a bar. Strip b has no date and no order, which gives an empty field and a 0. A
    // calendar without strips gives empty text.
    void firmaDeDosTiras()
    {
        const CalendarioRodaje cal(m_renglones, m_configuracion, {});
        QCOMPARE(PropuestaAgenda::firmaDe(cal), u"a:2025-03-04:2:false|b::0:true"_s);
        QCOMPARE(PropuestaAgenda::firmaDe(CalendarioRodaje({}, {}, {})), QString());
    }

    void firmaCambia_data()
    {
        // QTest checks the type of each value streamed into a row against its column, so each
        // lambda is wrapped in Cambio explicitly.
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("cambia");
        const QJsonObject banner {
            {u"id"_s, u"b1"_s}, {u"texto"_s, u"Día 1"_s}, {u"fecha"_s, u"2025-03-04"_s}};
        QTest::newRow("mover") << Cambio([](QList<Renglon> &r, QJsonObject &) {
            r[0].resto[u"fechaRodaje"_s] = u"2025-03-05"_s;
        }) << true;
        QTest::newRow("reordenar") << Cambio([](QList<Renglon> &r, QJsonObject &) {
            r[0].resto[u"ordenCalendario"_s] = 0;
        }) << true;
        QTest::newRow("archivar") << Cambio([](QList<Renglon> &r, QJsonObject &) {
            r[0].resto[u"archivadoCalendario"_s] = true;
        }) << true;
        QTest::newRow("desarchivar") << Cambio([](QList<Renglon> &r, QJsonObject &) {
            r[1].resto.remove(u"archivadoCalendario"_s);
        }) << true;
        // The banner is captured by value because the lambda runs in firmaCambia(), after this
        // data function has returned and its locals are gone.
        QTest::newRow("añadir un banner") << Cambio([banner](QList<Renglon> &, QJsonObject &c) {
            c[u"calendario_banners"_s] = QJsonArray {banner};
        }) << true;
        // Removes the archived scene b: archived strips are part of the signature too, so losing
        // one changes it.
        QTest::newRow("borrar una escena")
            << Cambio([](QList<Renglon> &r, QJsonObject &) { r.removeLast(); }) << true;
        // From here the expected answer is false. Pinning a strip or changing its unit alters none
        // of the four fields in the signature.
        QTest::newRow("fijar") << Cambio([](QList<Renglon> &r, QJsonObject &) {
            r[0].resto[u"fijadoCalendario"_s] = true;
        }) << false;
        QTest::newRow("cambiar la unidad")
            << Cambio([](QList<Renglon> &r, QJsonObject &) { r[0].resto[u"unidad"_s] = u"u_2"_s; })
            << false;
    }

    // Takes the signature before and after one change to the same copies. The row says whether the
    // two must differ, so the test covers both what the signature notices and what it ignores.
    void firmaCambia()
    {
        QFETCH(Cambio, cambio);
        QFETCH(bool, cambia);
        QList<Renglon> renglones = m_renglones;
        QJsonObject configuracion = m_configuracion;
        const QString antes
            = PropuestaAgenda::firmaDe(CalendarioRodaje(renglones, configuracion, {}));
        cambio(renglones, configuracion);
        const QString despues
            = PropuestaAgenda::firmaDe(CalendarioRodaje(renglones, configuracion, {}));
        QCOMPARE(antes != despues, cambia);
    }

    // The banner is present in both calendars and only its text changes. Its id, date, order and
    // archived flag stay the same, and so must the signature.
    void firmaNoCambiaAlRenombrarUnBanner()
    {
        QJsonObject banner {{u"id"_s, u"b1"_s}, {u"texto"_s, u"Día 1"_s}};
        QJsonObject configuracion {{u"calendario_banners"_s, QJsonArray {banner}}};
        const QString antes
            = PropuestaAgenda::firmaDe(CalendarioRodaje(m_renglones, configuracion, {}));
        banner[u"texto"_s] = u"Día 2"_s;
        configuracion[u"calendario_banners"_s] = QJsonArray {banner};
        QCOMPARE(PropuestaAgenda::firmaDe(CalendarioRodaje(m_renglones, configuracion, {})), antes);
    }

    // The scope decides whether strips that already have a date may move. The COMIDA banner is in
    // the calendar throughout and must not appear under any scope, since banners are not movable
    // strips.
    void moviblesPorAlcance()
    {
        const QList<Renglon> renglones = {
            escena(u"fechada"_s, {{u"fechaRodaje"_s, u"2025-03-04"_s}}),
            escena(u"libre"_s),
        };
        const QJsonObject configuracion {
            {u"calendario_banners"_s,
             QJsonArray {QJsonObject {{u"id"_s, u"ban"_s}, {u"texto"_s, u"COMIDA"_s}}}}};
        const CalendarioRodaje cal(renglones, configuracion, {});
        PropuestaAgenda::Opciones opciones;
        QCOMPARE(ids(PropuestaAgenda::movibles(cal, opciones)), QStringList {u"libre"_s});
        // An unknown scope behaves like the default and offers undated strips alone, so a bad
        // value cannot release scenes that are already placed.
        opciones.alcance = u"cualquier cosa"_s;
        QCOMPARE(ids(PropuestaAgenda::movibles(cal, opciones)), QStringList {u"libre"_s});
        opciones.alcance = u"todo"_s;
        QCOMPARE(ids(PropuestaAgenda::movibles(cal, opciones)),
                 (QStringList {u"fechada"_s, u"libre"_s}));
    }

    // One pinned member holds its whole group: g-segunda is pinned, so the strip of g-primera is
    // left out. A duplicate answers for its own flag instead: d-de-fija moves although its scene
    // is pinned, while d-fijado stays although its scene moves.
    void moviblesFijadas()
    {
        const QJsonObject grupo {{u"id"_s, u"g1"_s}, {u"nombre"_s, u"Persecución"_s}};
        const QList<Renglon> renglones = {
            escena(u"g-primera"_s, {{u"grupoEscenas"_s, u"g1"_s}}),
            escena(u"g-segunda"_s, {{u"grupoEscenas"_s, u"g1"_s}, {u"fijadoCalendario"_s, true}}),
            escena(u"fija"_s, {{u"fijadoCalendario"_s, true}}),
            escena(u"suelta"_s),
        };
        const QJsonArray duplicados {
            QJsonObject {{u"id"_s, u"d-de-fija"_s}, {u"escenaId"_s, u"fija"_s}},
            QJsonObject {
                {u"id"_s, u"d-fijado"_s}, {u"escenaId"_s, u"suelta"_s}, {u"fijado"_s, true}},
        };
        const CalendarioRodaje cal(
            renglones,
            {{u"grupos_escenas"_s, QJsonArray {grupo}}, {u"calendario_duplicados"_s, duplicados}},
            {});
        // The scene comes first and the duplicate after it, although duplicates have an entry of
        // their own in the configuration.
        QCOMPARE(ids(PropuestaAgenda::movibles(cal, {})),
                 (QStringList {u"suelta"_s, u"d-de-fija"_s}));
    }

    // Unit filtering starts once the configuration lists more than one unit. With two units, a
    // chosen one returns its own scenes, and no choice stands for the first unit, which also takes
    // the scenes that name no unit.
    void moviblesPorUnidad()
    {
        const QList<Renglon> renglones = {
            escena(u"sin"_s),
            escena(u"primera"_s, {{u"unidad"_s, u"u1"_s}}),
            escena(u"segunda"_s, {{u"unidad"_s, u"u2"_s}}),
        };
        PropuestaAgenda::Opciones opciones;
        opciones.unidad = u"u2"_s;
        // One unit: the option is disregarded.
        const CalendarioRodaje una(renglones, {}, {});
        QCOMPARE(PropuestaAgenda::movibles(una, opciones).size(), 3);

        const QJsonArray unidades {
            QJsonObject {{u"id"_s, u"u1"_s}, {u"nombre"_s, u"Principal"_s}},
            QJsonObject {{u"id"_s, u"u2"_s}, {u"nombre"_s, u"Segunda"_s}},
        };
        const CalendarioRodaje dos(renglones, {{u"unidades"_s, unidades}}, {});
        QCOMPARE(ids(PropuestaAgenda::movibles(dos, opciones)), QStringList {u"segunda"_s});
        opciones.unidad.reset();
        QCOMPARE(ids(PropuestaAgenda::movibles(dos, opciones)),
                 (QStringList {u"sin"_s, u"primera"_s}));
    }

    void duraciones_data()
    {
        QTest::addColumn<QJsonArray>("elementos");
        QTest::addColumn<double>("minutos");
        QTest::addColumn<QString>("motivo");
        // Leaves out a key whose value is empty, so a row tests a missing attribute and not one
        // holding empty text.
        const auto elemento
            = [](const QString &categoria, const QString &catalogo, const QString &texto) {
                  QJsonObject e;
                  if (!categoria.isEmpty())
                      e[u"categoria"_s] = categoria;
                  if (!catalogo.isEmpty())
                      e[u"catalogoId"_s] = catalogo;
                  if (!texto.isEmpty())
                      e[u"texto"_s] = texto;
                  return e;
              };
        // With 600 minutes and the default target of 24 eighths, one eighth takes 25 minutes.
        // Eight eighths make 200, and the nearest quarter hour is 195, the base shared by the rows
        // below.
        QTest::newRow("sin desglose") << QJsonArray {} << 195.0 << u"por sus octavos"_s;
        // 195 × 1.3 = 253.5, and 253.5 / 15 = 16.9 rounds to 17 quarter hours, or 255 minutes.
        QTest::newRow("factor 1,3") << QJsonArray {elemento(u"Vehículos"_s, u"c1"_s, u""_s)}
                                    << 255.0 << u"por su desglose: vehículos"_s;
        // 195 × 2 = 390 would pass the ceiling, so the result is held at 300. The reason names
        // stunts before vehicles although the elements arrive the other way round, so its order
        // does not follow the breakdown.
        QTest::newRow("factor 2") << QJsonArray {elemento(u"Vehículos"_s, u"c1"_s, u""_s),
                                                 elemento(u"Stunts"_s, u"c2"_s, u""_s)}
                                  << 300.0 << u"por su desglose: dobles de acción, vehículos"_s;
        // Five cast elements, two of them one catalogue entry: four distinct, no factor.
        QJsonArray repetido;
        for (const QString &c : {u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s, u"r4"_s})
            repetido.append(elemento(u"Reparto"_s, c, u""_s));
        QTest::newRow("un catalogoId dos veces cuenta una")
            << repetido << 195.0 << u"por sus octavos"_s;
        // These elements have no catalogue id, so they are told apart by their text. Five distinct
        // ones reach the 1.2 factor that the four of the previous row do not.
        QJsonArray textos;
        for (const QString &t : {u"ANA"_s, u"BETO"_s, u"CORA"_s, u"DANI"_s, u"EVA"_s})
            textos.append(elemento(u"Reparto"_s, u""_s, t));
        QTest::newRow("cinco textos distintos")
            << textos << 195.0 * 1.2 << u"por su desglose: mucho reparto"_s;
        // Swaps the repeated r4 for an element without a category and adds another. Counted, they
        // would make six cast entries and bring in the factor; the scene keeps its four and its
        // plain base.
        QJsonArray sinCategoria = repetido;
        sinCategoria.replace(4, elemento(u""_s, u"r5"_s, u"EVA"_s));
        sinCategoria.append(elemento(u""_s, u"r6"_s, u""_s));
        QTest::newRow("sin categoría no cuenta") << sinCategoria << 195.0 << u"por sus octavos"_s;
    }

    // The calendar gets 8 eighths for the scene and the workday of 600 minutes, which is checked
    // first because each expected number derives from it.
    void duraciones()
    {
        QFETCH(QJsonArray, elementos);
        QFETCH(double, minutos);
        QFETCH(QString, motivo);
        const CalendarioRodaje cal({escena(u"e"_s, {{u"elementosDesglose"_s, elementos}})},
                                   configuracion600(), {{u"e"_s, 8}});
        QCOMPARE(cal.capacidadJornada(), 600);
        const auto d = PropuestaAgenda::duracionesDe(cal, {u"e"_s}, {});
        QCOMPARE(d.size(), 1);
        QCOMPARE(d[u"e"_s].base, 195.0);
        // 195 × 1.2 = 234 rounds to 16 × 15 = 240.
        QCOMPARE(d[u"e"_s].minutos, std::clamp(std::floor(minutos / 15 + 0.5) * 15, 15.0, 300.0));
        QCOMPARE(d[u"e"_s].motivo, motivo);
        QCOMPARE(d[u"e"_s].fuente, u"base"_s);
    }

    // The row supplies what the line's attributes do not: an exterior prefix and a night time. The
    // id sinLinea has no line, no eighths and no row, and still gets an entry with the plain
    // reason.
    void duracionesConFila()
    {
        FilaEscena fila;
        fila.id = u"e"_s;
        fila.prefijo = u"ext."_s;
        fila.tiempo = u"NOCHE"_s;
        const CalendarioRodaje cal({escena(u"e"_s)}, configuracion600(), {});
        const auto d
            = PropuestaAgenda::duracionesDe(cal, {u"e"_s, u"sinLinea"_s}, {{u"e"_s, fila}});
        // No eighths count as one: 25 minutes make the floor of 30; a night exterior adds 15 %.
        QCOMPARE(d[u"e"_s].base, 30.0);
        // 30 × 1.15 = 34.5, and 34.5 / 15 = 2.3 rounds down to two quarter hours. The minutes
        // therefore match the base, and only the reason shows that the factor was applied.
        QCOMPARE(d[u"e"_s].minutos, 30.0);
        QCOMPARE(d[u"e"_s].motivo, u"por su desglose: exterior de noche"_s);
        QCOMPARE(d[u"sinLinea"_s].motivo, u"por sus octavos"_s);
    }

    // The breakdown may arrive as text, as a bare object, or as an array mixing numbers, strings,
    // nested arrays and an element with a numeric category. Each counts as no breakdown, even
    // where the word Stunts appears in the wrong place.
    void desgloseMalformado()
    {
        const QJsonArray mezcla {5, u"Stunts"_s, QJsonArray {u"Stunts"_s},
                                 QJsonObject {{u"categoria"_s, 3}, {u"texto"_s, u"X"_s}}};
        const QList<Renglon> renglones = {
            escena(u"texto"_s, {{u"elementosDesglose"_s, u"Stunts"_s}}),
            escena(u"objeto"_s,
                   {{u"elementosDesglose"_s, QJsonObject {{u"categoria"_s, u"Stunts"_s}}}}),
            escena(u"mezcla"_s, {{u"elementosDesglose"_s, mezcla}}),
        };
        const CalendarioRodaje cal(renglones, configuracion600(), {});
        const auto d
            = PropuestaAgenda::duracionesDe(cal, {u"texto"_s, u"objeto"_s, u"mezcla"_s}, {});
        for (const QString &id : {u"texto"_s, u"objeto"_s, u"mezcla"_s}) {
            QCOMPARE(d[id].minutos, 30.0);
            QCOMPARE(d[id].motivo, u"por sus octavos"_s);
        }
    }

    // Reasons are translated when the durations are computed, so the translator has to be
    // installed before duracionesDe() is called.
    void motivosEnIngles()
    {
        QTranslator ingles;
        QVERIFY(ingles.load(u":/i18n/tavorline_en.qm"_s));
        QVERIFY(QCoreApplication::installTranslator(&ingles));
        const QJsonArray elementos {
            QJsonObject {{u"categoria"_s, u"Vehículos"_s}, {u"texto"_s, u"COCHE"_s}},
            QJsonObject {{u"categoria"_s, u"Animales"_s}, {u"texto"_s, u"PERRO"_s}},
        };
        const CalendarioRodaje cal(
            {escena(u"e"_s, {{u"elementosDesglose"_s, elementos}}), escena(u"f"_s)},
            configuracion600(), {});
        const auto d = PropuestaAgenda::duracionesDe(cal, {u"e"_s, u"f"_s}, {});
        // The reasons are finished strings by now. Removing the translator before the comparisons
        // matters because a failing QCOMPARE returns from the function at once.
        QCoreApplication::removeTranslator(&ingles);
        QCOMPARE(d[u"e"_s].motivo, u"by its breakdown: vehicles, animals"_s);
        QCOMPARE(d[u"f"_s].motivo, u"by its eighths"_s);
    }

    void metaNoFinitaCuentaComoAusente()
    {
        QJsonObject configuracion = configuracion600();
        configuracion[u"calendario_meta_octavos"_s] = 1e300;
        const CalendarioRodaje enorme({escena(u"e"_s)}, configuracion, {{u"e"_s, 8}});
        // A huge numeric target leaves next to no minutes per eighth, so the base drops to its
        // minimum of 30 instead of the 195 of the default target.
        QCOMPARE(PropuestaAgenda::duracionesDe(enorme, {u"e"_s}, {})[u"e"_s].base, 30.0);
        // Text is not a number, so the target falls back to 24 and the base is 195 again. This
        // value stays in the configuration for the last calendar below.
        configuracion[u"calendario_meta_octavos"_s] = u"doce"_s;
        const CalendarioRodaje texto({escena(u"e"_s)}, configuracion, {{u"e"_s, 8}});
        QCOMPARE(PropuestaAgenda::duracionesDe(texto, {u"e"_s}, {})[u"e"_s].base, 195.0);
        // A workday beyond 32 bits of minutes reads as the default 12 hours.
        configuracion[u"calendario_jornada_horas"_s] = 1e300;
        const CalendarioRodaje jornada({escena(u"e"_s)}, configuracion, {{u"e"_s, 8}});
        QCOMPARE(jornada.capacidadJornada(), 660);
        // 660 / 24 = 27.5 minutes per eighth; eight of them make 220, and the nearest quarter hour
        // is 225.
        QCOMPARE(PropuestaAgenda::duracionesDe(jornada, {u"e"_s}, {})[u"e"_s].base, 225.0);
    }

    void diasDesdeUnDomingo()
    {
        // 2025-03-02 is a Sunday, the default weekly day off.
        const CalendarioRodaje cal(
            {}, configuracion600({{u"calendario_fecha_inicio_prod"_s, u"2025-03-02"_s}}), {});
        // Days are counted at 80 % of their capacity, with five to spare: 5000 / 480 = 10.4, so 11
        // days plus 5 make 16.
        const QList<AgendaRodaje::Dia> dias = PropuestaAgenda::diasDe(cal, 5000, std::nullopt);
        QCOMPARE(dias.size(), 16);
        QCOMPARE(dias[0].fecha, u"2025-03-03"_s);
        // The first day has no predecessor and so does not count as consecutive.
        QVERIFY(!dias[0].consecutivoDelAnterior);
        QCOMPARE(dias[1].fecha, u"2025-03-04"_s);
        QVERIFY(dias[1].consecutivoDelAnterior);
        // Index 5 is Saturday the 8th and Sunday is skipped, so index 6 falls on Monday the 10th
        // and breaks the run of consecutive days.
        QCOMPARE(dias[6].fecha, u"2025-03-10"_s);
        QVERIFY(!dias[6].consecutivoDelAnterior);
        QCOMPARE(dias[0].capacidad, 600.0);
        QCOMPARE(dias[0].jornada, 600.0);
        QCOMPARE(dias[0].meta, 24);
    }

    // With no minutes to place, the list is the five spare days. A last pinned date further away
    // extends it, so that a strip pinned there finds its day in the list.
    void diasHastaLaUltimaFijada()
    {
        const CalendarioRodaje cal(
            {}, configuracion600({{u"calendario_fecha_inicio_prod"_s, u"2025-03-03"_s}}), {});
        const auto dias = PropuestaAgenda::diasDe(cal, 0, u"2025-04-30"_s);
        QCOMPARE(dias.last().fecha, u"2025-04-30"_s);
        QCOMPARE(PropuestaAgenda::diasDe(cal, 0, std::nullopt).size(), 5);
    }

    // The end date wins over the demand: 100000 minutes would ask for more than 200 days, yet the
    // list stops on the 21st. A holiday is left out like a weekly day off.
    void diasHastaElFin()
    {
        const CalendarioRodaje cal(
            {},
            configuracion600(
                {{u"calendario_fecha_inicio_prod"_s, u"2025-03-03"_s},
                 {u"calendario_fecha_fin_rodaje"_s, u"2025-03-21"_s},
                 {u"calendario_dias_especiales"_s, QJsonObject {{u"2025-03-12"_s, u"feriado"_s}}}}),
            {});
        const auto dias = PropuestaAgenda::diasDe(cal, 100000, std::nullopt);
        // Monday the 3rd to Friday the 21st without its two Sundays is 17 days; less the holiday.
        QCOMPARE(dias.size(), 16);
        QCOMPARE(dias.last().fecha, u"2025-03-21"_s);
        for (const AgendaRodaje::Dia &dia : dias)
            QVERIFY(dia.fecha != u"2025-03-12"_s);
    }

    void diasConBanners()
    {
        // One banner for each of the first four days: an ordinary one, one longer than the
        // workday, a meal and an archived one.
        const QJsonArray banners {
            QJsonObject {{u"id"_s, u"dos"_s},
                         {u"fecha"_s, u"2025-03-03"_s},
                         {u"tiempoEstimado"_s, u"2:00"_s}},
            QJsonObject {{u"id"_s, u"largo"_s},
                         {u"fecha"_s, u"2025-03-04"_s},
                         {u"tiempoEstimado"_s, u"12:00"_s}},
            QJsonObject {{u"id"_s, u"comida"_s},
                         {u"fecha"_s, u"2025-03-05"_s},
                         {u"texto"_s, u"  almuerzo del equipo"_s},
                         {u"tiempoEstimado"_s, u"1:00"_s}},
            QJsonObject {{u"id"_s, u"archivado"_s},
                         {u"fecha"_s, u"2025-03-06"_s},
                         {u"archivado"_s, true},
                         {u"tiempoEstimado"_s, u"3:00"_s}},
        };
        const CalendarioRodaje cal(
            {},
            configuracion600({{u"calendario_fecha_inicio_prod"_s, u"2025-03-03"_s},
                              {u"calendario_banners"_s, banners}}),
            {});
        const auto dias = PropuestaAgenda::diasDe(cal, 0, std::nullopt);
        // The two-hour banner takes its time from the day: 600 − 120 = 480.
        QCOMPARE(dias[0].capacidad, 480.0);
        // Twelve hours exceed the whole workday, and the capacity stops at 30 instead of reaching
        // zero or going negative.
        QCOMPARE(dias[1].capacidad, 30.0);
        // A banner whose text begins with a meal word, here after leading spaces, takes nothing
        // off: the workday has already lost its meal hour.
        QCOMPARE(dias[2].capacidad, 600.0);
        QCOMPARE(dias[3].capacidad, 600.0);
    }

    // Without a start date there is nothing to count from, and a date that cannot be parsed is
    // treated the same way. Both give an empty list, whatever the minutes asked for.
    void diasSinInicio()
    {
        QVERIFY(PropuestaAgenda::diasDe(CalendarioRodaje({}, configuracion600(), {}), 5000,
                                        std::nullopt)
                    .isEmpty());
        const CalendarioRodaje mal({}, {{u"calendario_fecha_inicio_prod"_s, u"pronto"_s}}, {});
        QVERIFY(PropuestaAgenda::diasDe(mal, 5000, std::nullopt).isEmpty());
    }

    // The text must be, from end to end, the word for day in Spanish or English followed by
    // digits. Accent, letter case and outer spaces do not matter; a suffix or a number in words
    // does. The flag counts as a heading whatever the text.
    void esDiaRodaje_data()
    {
        QTest::addColumn<QJsonObject>("banner");
        QTest::addColumn<bool>("encabezado");
        const auto conTexto = [](const QString &t) {
            return QJsonObject {{u"texto"_s, t}};
        };
        QTest::newRow("Día 12") << conTexto(u"Día 12"_s) << true;
        QTest::newRow("dia 3") << conTexto(u"dia 3"_s) << true;
        QTest::newRow("DAY 4") << conTexto(u"DAY 4"_s) << true;
        QTest::newRow("DÍA 5") << conTexto(u"DÍA 5"_s) << true;
        QTest::newRow(" día 7 ") << conTexto(u" día 7 "_s) << true;
        QTest::newRow("Día 12 (noche)") << conTexto(u"Día 12 (noche)"_s) << false;
        QTest::newRow("Día") << conTexto(u"Día"_s) << false;
        QTest::newRow("Día doce") << conTexto(u"Día doce"_s) << false;
        QTest::newRow("sin texto") << QJsonObject {} << false;
        QTest::newRow("diaRodaje")
            << QJsonObject {{u"diaRodaje"_s, true}, {u"texto"_s, u"Cualquier cosa"_s}} << true;
        // The flag has to be a JSON boolean. The string "true" is ignored, so the decision falls
        // to the text, which has no number.
        QTest::newRow("diaRodaje no booleano")
            << QJsonObject {{u"diaRodaje"_s, u"true"_s}, {u"texto"_s, u"Rodaje"_s}} << false;
    }

    void esDiaRodaje()
    {
        QFETCH(QJsonObject, banner);
        QFETCH(bool, encabezado);
        QCOMPARE(PropuestaAgenda::esDiaRodaje(banner), encabezado);
    }

    // Both functions take strips but answer with line ids. A group strip stands for each of its
    // member lines, and a duplicate for the scene it points to.
    void sinTiempoNiResumen()
    {
        const QJsonObject grupo {{u"id"_s, u"g"_s}};
        // A time counts when it has hours and minutes and is above zero, so "90", the empty text
        // and 0:00 are all missing. A summary is missing when it is blank or not a string.
        const QList<Renglon> renglones = {
            escena(u"hora"_s, {{u"tiempoRodaje"_s, u"1:30"_s}, {u"resumen"_s, u"Llega"_s}}),
            escena(u"noventa"_s, {{u"tiempoRodaje"_s, u"90"_s}, {u"resumen"_s, u" \t "_s}}),
            escena(u"vacio"_s, {{u"tiempoRodaje"_s, u""_s}, {u"resumen"_s, 5}}),
            escena(u"g1"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"tiempoRodaje"_s, u"0:00"_s}}),
            escena(u"g2"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"resumen"_s, u"Sale"_s}}),
        };
        const QJsonArray duplicados {
            QJsonObject {{u"id"_s, u"d1"_s}, {u"escenaId"_s, u"noventa"_s}},
        };
        const CalendarioRodaje cal(
            renglones,
            {{u"grupos_escenas"_s, QJsonArray {grupo}}, {u"calendario_duplicados"_s, duplicados}},
            {});
        const QList<Item> items = cal.todos();
        QCOMPARE(ids(items), (QStringList {u"hora"_s, u"noventa"_s, u"vacio"_s, u"g1"_s, u"d1"_s}));
        // The group is listed as the strip g1 but yields both g1 and g2. The duplicate d1 points
        // to noventa, which is already in the list and is not repeated.
        QCOMPARE(PropuestaAgenda::sinTiempo(cal, items),
                 (QStringList {u"noventa"_s, u"vacio"_s, u"g1"_s, u"g2"_s}));
        // Here g2 drops out because it has its own summary: group members are judged one by one.
        QCOMPARE(PropuestaAgenda::sinResumen(cal, items),
                 (QStringList {u"noventa"_s, u"vacio"_s, u"g1"_s}));
    }

    // Pins the defaults, on which the other tests lean whenever they pass {} as the options.
    void opcionesIniciales()
    {
        const PropuestaAgenda::Opciones opciones;
        QCOMPARE(opciones.alcance, u"por-asignar"_s);
        QCOMPARE(opciones.prioridad, AgendaRodaje::Prioridad::equilibrado);
        QVERIFY(opciones.comidas);
        QVERIFY(!opciones.diasRodaje);
        QCOMPARE(opciones.unidad, std::nullopt);
        QVERIFY(opciones.guardarDuraciones);
        QCOMPARE(PropuestaAgenda().semilla, 1);
    }

    // The proposal is built on a worker thread: the same reads there give the same answers.
    void enOtroHilo()
    {
        QList<Renglon> renglones = m_renglones;
        renglones.append(escena(u"c"_s,
                                {{u"elementosDesglose"_s,
                                  QJsonArray {QJsonObject {{u"categoria"_s, u"Stunts"_s},
                                                           {u"texto"_s, u"CAÍDA"_s}}}}}));
        const CalendarioRodaje cal(
            renglones, configuracion600({{u"calendario_fecha_inicio_prod"_s, u"2025-03-02"_s}}),
            {{u"c"_s, 8}});
        // Gathers five reads in one tuple, so that the same closure runs on both threads and the
        // results are compared in one step.
        const auto leer = [&cal] {
            return std::tuple(PropuestaAgenda::firmaDe(cal),
                              ids(PropuestaAgenda::movibles(cal, {})),
                              PropuestaAgenda::duracionesDe(cal, {u"c"_s}, {}),
                              PropuestaAgenda::diasDe(cal, 3000, std::nullopt),
                              PropuestaAgenda::sinTiempo(cal, cal.todos()));
        };
        const auto aqui = leer();
        decltype(leer()) alla;
        std::thread hilo([&] { alla = leer(); });
        // The join has to come before the comparison: the other thread writes alla, and both leer
        // and cal are held by reference.
        hilo.join();
        QVERIFY(aqui == alla);
        // 195 × 1.8 is 351 minutes, held at 300.
        QCOMPARE(std::get<2>(aqui)[u"c"_s].minutos, 300.0);
        // 3000 minutes at 80 % of 600 need 7 days, and 5 more.
        QCOMPARE(std::get<3>(aqui).size(), 12);
    }

    void capacidadDeLaJornada_data()
    {
        // Hours and meal travel as JSON values because a row may need a number, a text or no value
        // at all.
        QTest::addColumn<QJsonValue>("horas");
        QTest::addColumn<QJsonValue>("comida");
        QTest::addColumn<qint64>("capacidad");
        // Undefined marks a key to be left out of the configuration, which differs from a key
        // holding zero: no meal key means 60 minutes, a 0 means no meal.
        const QJsonValue nada(QJsonValue::Undefined);
        // The default workday of 12 hours is 720 minutes, less one meal of 60.
        QTest::newRow("por defecto") << nada << nada << qint64(660);
        QTest::newRow("8 horas") << QJsonValue(8) << nada << qint64(420);
        QTest::newRow("10 horas") << QJsonValue(10) << nada << qint64(540);
        QTest::newRow("13 horas") << QJsonValue(13) << nada << qint64(720);
        // Long days need a second meal. These rows fit one meal for up to 740 working minutes: 14
        // hours less one meal would be 780, past that limit, and two meals would leave 720, so the
        // answer stays at 740.
        QTest::newRow("14 horas") << QJsonValue(14) << nada << qint64(740);
        // 960 − 2 × 60 = 840, which is above 740 and so carries two meals.
        QTest::newRow("16 horas") << QJsonValue(16) << nada << qint64(840);
        // The meal leaves 750 of the 780 minutes, but 740 is as far as a single meal reaches.
        QTest::newRow("13 horas, comida de 30") << QJsonValue(13) << QJsonValue(30) << qint64(740);
        QTest::newRow("2 horas") << QJsonValue(2) << nada << qint64(60);
        QTest::newRow("2,5 horas") << QJsonValue(2.5) << nada << qint64(90);
        QTest::newRow("12 horas sin comida") << QJsonValue(12) << QJsonValue(0) << qint64(720);
        QTest::newRow("comida negativa") << QJsonValue(12) << QJsonValue(-30) << qint64(720);
        QTest::newRow("horas en texto") << QJsonValue(u"8"_s) << nada << qint64(660);
        // One hour less its meal would leave nothing; the capacity does not go below 60.
        QTest::newRow("una hora") << QJsonValue(1) << nada << qint64(60);
    }

    void capacidadDeLaJornada()
    {
        QFETCH(QJsonValue, horas);
        QFETCH(QJsonValue, comida);
        QFETCH(qint64, capacidad);
        QJsonObject configuracion;
        if (!horas.isUndefined())
            configuracion[u"calendario_jornada_horas"_s] = horas;
        if (!comida.isUndefined())
            configuracion[u"calendario_comida_minutos"_s] = comida;
        QCOMPARE(CalendarioRodaje({}, configuracion, {}).capacidadJornada(), capacidad);
    }

    void capacidadConValoresEnormes()
    {
        // Far beyond any workday: the answer comes at once and stays a whole number of minutes.
        const CalendarioRodaje cal(
            {}, {{u"calendario_jornada_horas"_s, 1e300}, {u"calendario_comida_minutos"_s, 1e300}},
            {});
        // The hours fall back to the default of 720 minutes, the meal exceeds them all, and the
        // minimum of 60 remains.
        QCOMPARE(cal.capacidadJornada(), 60);
        // Minutes beyond 32 bits read as the default workday.
        const CalendarioRodaje larga({}, {{u"calendario_jornada_horas"_s, 1e17}}, {});
        QCOMPARE(larga.capacidadJornada(), CalendarioRodaje({}, {}, {}).capacidadJornada());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
REGISTRAR_PRUEBA(tst_PropuestaAgenda)
#include "tst_PropuestaAgenda.moc"
