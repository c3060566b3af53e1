#include "agenda/GeneradorAgenda.h"

#include "EntornoSesion.h"
#include "GuionAgenda.h"

#include "ProduccionPrueba.h"

#include "produccion/Disponibilidad.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using E = EntornoSesion;

namespace {

using GuionAgenda::Escena;
using GuionAgenda::inicio;

// The service logs each body as text, so it is parsed again here. A body that is not a JSON object
// gives an empty one, and the checks then fail on missing values.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

} // namespace

// The scheduling generator against the stand-in: what it asks the assistant, in which batches
// and with which consent, what the answers become, and the build off the GUI thread.
class tst_GeneradorAgenda : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Returns the script's code, which later opens the session and builds the request paths to
    // look for.
    QString crearGuion(const QList<Escena> &escenas, QJsonObject configuracion = {})
    {
        return GuionAgenda::crear(m_entorno, escenas, std::move(configuracion));
    }

    static QList<FilaEscena> filas(const QList<Escena> &escenas)
    {
        return GuionAgenda::filas(escenas);
    }

    // Tells the service what to answer for one script: the code is added to the given tables and
    // the whole is posted to the service's test hook. It has to be called before the generator
    // asks.
    void tablas(const QString &codigo, const QJsonObject &datos)
    {
        QJsonObject todo = datos;
        todo.insert("codigo", codigo);
        m_entorno.servicio.gancho("POST", "agenda", todo);
    }

    QJsonArray pedidos(const QString &codigo, const QString &resto, const QString &metodo = {})
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, resto), metodo);
    }

    // A generator at a fixed engine iteration count.
    static std::unique_ptr<GeneradorAgenda> generador(SesionGuion &sesion,
                                                      const QList<Escena> &escenas, Nexvia *nexvia)
    {
        auto g = std::make_unique<GeneradorAgenda>(&sesion, filas(escenas), nexvia);
        // Few iterations keep the build short. The value is read by a later generar, so the
        // cancellation tests can still raise it to 5000000 to catch the build while it is running.
        g->m_iteraciones = 100;
        return g;
    }

    // Scenes with a summary but no time, so each one is something to ask the assistant for. Ids
    // are padded to three digits (e000, e001) to keep text order equal to number order, and the
    // eighths go round 1, 2, 3.
    static QList<Escena> sinTiempo(int cuantas)
    {
        QList<Escena> lista;
        for (int i = 0; i < cuantas; ++i)
            lista.append(
                {QStringLiteral("e%1").arg(i, 3, 10, QChar(u'0')), 1 + i % 3, {}, "Pasa."});
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar gives back the reason for a failure, and an empty text means the environment is
        // ready.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_GeneradorAgenda"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        // The switches are kept in QSettings, so one turned off by a test would stay off for the
        // next generator. Removing them brings back the default, which is on.
        QSettings().remove("tl.agenda.estimarConIa");
        QSettings().remove("tl.agenda.resumenes");
    }

    // The two switches are stored at once; anything but a boolean reads as on.
    void losInterruptoresSeGuardan()
    {
        const QList<Escena> escenas {{"a", 1, "1:00", "Ya."}};
        auto sesion = E::abrir(crearGuion(escenas));
        {
            // The first generator lives in its own block, so the second one below can only know
            // the switch from the stored settings.
            GeneradorAgenda g(sesion.get(), filas(escenas));
            QVERIFY(g.estimarConIa() && g.resumenes());
            QSignalSpy cambio(&g, &GeneradorAgenda::estimarConIaCambiado);
            g.setEstimarConIa(false);
            QCOMPARE(cambio.size(), 1);
            // The setting is stored as the word "false" and compared as text.
            QCOMPARE(QSettings().value("tl.agenda.estimarConIa").toString(), QString("false"));
        }
        QSettings().setValue("tl.agenda.resumenes", "quizá");
        GeneradorAgenda otro(sesion.get(), filas(escenas));
        QVERIFY(!otro.estimarConIa());
        QVERIFY(otro.resumenes());
        // Without an assistant client there is nobody to ask, whatever the switches say.
        QVERIFY(!otro.puedeIa());
        QCOMPARE(otro.filasPorId().keys(), QStringList {"a"});
    }

    // 31 scenes to ask: two requests, of 30 and of 1, with the same examples and pace, and the
    // progress texts in order.
    void treintaYUnaEscenasVanEnDosLotes()
    {
        const QList<Escena> escenas = sinTiempo(31);
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QStringList textos;
        // Each change is noted as it happens, with a dash for no text, so the list also shows when
        // the progress text is cleared. The lambda refers to local variables, and generar is
        // awaited before they go.
        connect(g.get(), &GeneradorAgenda::trabajandoCambiado, this,
                [&] { textos.append(g->trabajando().value_or(QStringLiteral("—"))); });

        const std::optional<PropuestaAgenda> propuesta = Tareas::esperar(g->generar(1, true));
        QVERIFY(propuesta);
        const QJsonArray posts = pedidos(codigo, "/ia/agenda/escenas", "POST");
        QCOMPARE(posts.size(), 2);
        const QJsonObject primero = cuerpoDe(posts.at(0));
        const QJsonObject segundo = cuerpoDe(posts.at(1));
        // A batch holds at most 30 scenes, so the 31st travels alone.
        QCOMPARE(primero.value("escenas").toArray().size(), 30);
        QCOMPARE(segundo.value("escenas").toArray().size(), 1);
        // Both batches must carry the same examples and pace, or the scenes of one would be judged
        // by another measure than those of the other.
        QCOMPARE(primero.value("ejemplos"), segundo.value("ejemplos"));
        QCOMPARE(primero.value("minutosPorOctavo"), segundo.value("minutosPorOctavo"));
        // The text is cleared between asking and building, and again at the end, so whoever shows
        // it sees two separate stages.
        QCOMPARE(textos,
                 (QStringList {"Nexvia está leyendo las escenas… 1/2",
                               "Nexvia está leyendo las escenas… 2/2", "—", "Armando la propuesta…",
                               "—"}));
        // Consent is recorded once for the run, not once for each batch.
        QCOMPARE(pedidos(codigo, "/ia/consentimiento", "POST").size(), 1);
        QVERIFY(!g->ocupado());
    }

    void lasRespuestasDelAsistente()
    {
        // Bases of a 660-minute day over 24 eighths: 2 eighths are 60 minutes, 1 is 30.
        const QList<Escena> escenas {{"a", 2, {}, "x"}, {"b", 1, {}, "x"},    {"c", 2, {}, "x"},
                                     {"d", 2, {}, "x"}, {"s", 2, "1:00", {}}, {"v", 2, "1:00", {}}};
        const QString codigo = crearGuion(escenas);
        // Each scene tries one kind of answer: a and b plain factors, c and d extreme ones with an
        // unusable reason, s a scene that already has its time, and v an empty summary.
        tablas(codigo,
               {{"estimaciones",
                 QJsonObject {
                     {"a", QJsonObject {{"factor", 1.3}, {"motivo", "Mucho reparto"}}},
                     {"b", QJsonObject {{"factor", 1.25}}},
                     {"c", QJsonObject {{"factor", 20}, {"motivo", ""}}},
                     {"d", QJsonObject {{"factor", 0}, {"motivo", 7}}},
                     {"s", QJsonObject {{"factor", 2}, {"resumen", "Llegan."}}},
                     {"v", QJsonObject {{"resumen", ""}}},
                 }}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        const std::optional<PropuestaAgenda> propuesta = Tareas::esperar(g->generar(1, true));
        QVERIFY(propuesta);
        const auto minutos = [&](const QString &id) {
            return propuesta->duraciones.value(id).minutos;
        };
        // Times land on quarters of an hour: 60 x 1.3 = 78 goes to 75, and for b 30 x 1.25 = 37.5
        // goes up to 45.
        QCOMPARE(minutos("a"), 75.0);
        QCOMPARE(minutos("b"), 45.0);
        // Extreme factors are held back. 60 x 20 would be 1200 minutes but the result is 300, and
        // a factor of 0 still leaves 15, so no scene ends up without a time.
        QCOMPARE(minutos("c"), 300.0);
        QCOMPARE(minutos("d"), 15.0);
        QCOMPARE(propuesta->duraciones.value("a").motivo, QStringLiteral("Mucho reparto"));
        // A missing reason, an empty one and one that is not text all give the same standard
        // phrase.
        QCOMPARE(propuesta->duraciones.value("b").motivo, QStringLiteral("sin complicaciones"));
        QCOMPARE(propuesta->duraciones.value("c").motivo, QStringLiteral("sin complicaciones"));
        QCOMPARE(propuesta->duraciones.value("d").motivo, QStringLiteral("sin complicaciones"));
        QCOMPARE(propuesta->duraciones.value("a").fuente, QStringLiteral("ia"));
        // Asked only for a summary: its time stays its own.
        QVERIFY(!propuesta->duraciones.contains("s"));
        // The empty summary for v is dropped, so it cannot overwrite anything with a blank.
        QCOMPARE(propuesta->resumenes, (QHash<QString, QString> {{"s", "Llegan."}}));
        QVERIFY(propuesta->avisos.isEmpty());
    }

    void fallosDeLosLotes_data()
    {
        QTest::addColumn<int>("escenas");
        QTest::addColumn<int>("fallan");
        QTest::addColumn<bool>("duraciones");
        QTest::addColumn<QString>("final");
        // With 31 scenes there are two batches and just one fails. The other one's answers are
        // enough, so no notice is given.
        QTest::newRow("uno de dos") << 31 << 1 << true << QString();
        QTest::newRow("todos") << 2 << 1 << true
                               << "Las duraciones se calcularon por sus octavos y su desglose.";
        // With time estimates off only summaries were asked for, so the notice speaks of those and
        // not of durations.
        QTest::newRow("todos, sólo resúmenes")
            << 2 << 1 << false << "No se escribieron los resúmenes.";
    }
    void fallosDeLosLotes()
    {
        QFETCH(int, escenas);
        QFETCH(int, fallan);
        QFETCH(bool, duraciones);
        QFETCH(QString, final);
        QList<Escena> lista = sinTiempo(escenas);
        // Without a summary each scene still has something to ask for when estimates are switched
        // off; otherwise the last row would send no request and nothing could fail.
        for (Escena &e : lista)
            e.resumen.clear();
        const QString codigo = crearGuion(lista);
        // The failure applies to the given number of requests, one in every row: half of the
        // batches for 31 scenes, the whole of them for 2.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/agenda/escenas")},
                                   {"estado", 500},
                                   {"veces", fallan},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, lista, &nexvia);
        // This has to come before generar, and it is written to the settings, which init clears
        // for the next row.
        g->setEstimarConIa(duraciones);
        const std::optional<PropuestaAgenda> propuesta = Tareas::esperar(g->generar(1, true));
        // A failed batch does not cost the user the schedule: a proposal comes back in every row,
        // at worst with a notice.
        QVERIFY(propuesta);
        if (final.isEmpty()) {
            QVERIFY(propuesta->avisos.isEmpty());
            return;
        }
        QCOMPARE(propuesta->avisos.size(), 1);
        QVERIFY2(propuesta->avisos.first().startsWith("Error 500: "),
                 qPrintable(propuesta->avisos.first()));
        QVERIFY(propuesta->avisos.first().endsWith(final));
        // Another proposal repeats the notice and asks nothing.
        m_entorno.servicio.borrarPeticiones();
        const std::optional<PropuestaAgenda> otra = Tareas::esperar(g->generar(2, true));
        QVERIFY(otra);
        QCOMPARE(otra->avisos, propuesta->avisos);
        // A failed round of questions is remembered like a successful one, so asking for another
        // proposal does not contact the assistant again.
        QCOMPARE(pedidos(codigo, "/ia").size(), 0);
    }

    void unRechazoConConsentimientoEsElAviso()
    {
        const QList<Escena> escenas = sinTiempo(2);
        const QString codigo = crearGuion(escenas);
        // The answer is a refusal with the consent flag set, although consent was recorded just
        // before.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"},
             {"ruta", E::ruta(codigo, "/ia/agenda/escenas")},
             {"estado", 422},
             {"cuerpo",
              QJsonObject {{"message", "Falta tu consentimiento."}, {"consentimiento", true}}}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        const std::optional<PropuestaAgenda> propuesta = Tareas::esperar(g->generar(1, true));
        QVERIFY(propuesta);
        QCOMPARE(propuesta->avisos.size(), 1);
        // The service's own message opens the notice here, without the "Error 422: " that other
        // failures would lead one to expect.
        QVERIFY2(propuesta->avisos.first().startsWith("Falta tu consentimiento. "),
                 qPrintable(propuesta->avisos.first()));
    }

    void unConsentimientoFallidoNoDaPropuesta()
    {
        const QList<Escena> escenas = sinTiempo(2);
        const QString codigo = crearGuion(escenas);
        // Consent comes before any scene text, so when recording it fails the run must stop there.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/consentimiento")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No."}}}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        // Unlike a failed batch, this gives no proposal at all, and the reason is left in error().
        QVERIFY(!Tareas::esperar(g->generar(1, true)));
        QVERIFY(g->error() && g->error()->startsWith("Error 500: "));
        // Nothing is cached, so a later run is not taken for one that has already asked. No scene
        // text may have left either, and the generator must be free again.
        QVERIFY(!g->cacheIa());
        QCOMPARE(pedidos(codigo, "/ia/agenda/escenas").size(), 0);
        QVERIFY(!g->ocupado());
    }

    // Nobody saw the consent box: nothing is recorded, nothing is sent, nothing is cached.
    void sinConsentimientoVistoNoSeEnviaTexto()
    {
        const QList<Escena> escenas = sinTiempo(2);
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        // The second argument says whether the consent box was seen. Without it the proposal is
        // still built, just without the assistant.
        QVERIFY(Tareas::esperar(g->generar(2, false)));
        QCOMPARE(pedidos(codigo, "/ia/consentimiento").size(), 0);
        QCOMPARE(pedidos(codigo, "/ia/agenda/escenas").size(), 0);
        QVERIFY(!g->cacheIa());
    }

    void nadaQuePreguntarDejaLaCacheVacia()
    {
        // The scene has both a time and a summary, so there is no question left for the assistant.
        const QList<Escena> escenas {{"a", 1, "1:00", "Ya."}};
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        // An empty cache is not the same as none: it records that the questions were settled,
        // while the runs without consent leave no cache at all.
        QVERIFY(g->cacheIa());
        QVERIFY(g->cacheIa()->duraciones.isEmpty() && g->cacheIa()->resumenes.isEmpty());
        QCOMPARE(pedidos(codigo, "/ia/agenda/escenas").size(), 0);
        // Consent is not recorded either when no text is going to be sent.
        QCOMPARE(pedidos(codigo, "/ia/consentimiento").size(), 0);
    }

    void lasCoordenadasSePidenUnaVez()
    {
        const QList<Escena> escenas {{"a", 1, "1:00", "Ya."}};
        const QString codigo = crearGuion(escenas);
        // Only l1 is usable: l2 gives its latitude as text, and l3 has a latitude of 95, beyond
        // the 90 that exist. Bad entries are left out one by one and the good one stays.
        tablas(codigo,
               {{"coordenadas",
                 QJsonObject {{"l1", QJsonObject {{"lat", 40.4}, {"lng", -3.7}}},
                              {"l2", QJsonObject {{"lat", "40"}, {"lng", -3.7}}},
                              {"l3", QJsonObject {{"lat", 95}, {"lng", 0}}}}}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        QVERIFY(Tareas::esperar(g->generar(2, true)));
        // Two runs make one request, because the coordinates are kept in the generator after the
        // first.
        QCOMPARE(pedidos(codigo, "/agenda/coordenadas", "GET").size(), 1);
        QCOMPARE(g->coordenadas()->keys(), QStringList {"l1"});
        QCOMPARE(g->coordenadas()->value("l1"), (AgendaRodaje::Coordenadas {40.4, -3.7}));
    }

    void coordenadasMalFormadasDanUnMapaVacio()
    {
        const QList<Escena> escenas {{"a", 1, "1:00", "Ya."}};
        const QString codigo = crearGuion(escenas);
        // Here l2 is not even an object, and that spoils the whole answer: l1 is well formed but
        // is not kept. Compare the previous test, where only the bad values were left out.
        tablas(codigo,
               {{"coordenadas",
                 QJsonObject {{"l1", QJsonObject {{"lat", 40.4}, {"lng", -3.7}}}, {"l2", 7}}}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        // The map is present but empty, which tells a finished request from one not made yet.
        QVERIFY(g->coordenadas() && g->coordenadas()->isEmpty());
    }

    // Nine scenes with a time: the examples keep the shortest, the longest and six between.
    void losEjemplosSeRepartenPorOctavos()
    {
        QList<Escena> escenas;
        // The scenes are added from longest to shortest, so the order seen in the request can only
        // come from sorting by eighths. t0 has 1 eighth and t8 has 9.
        for (int i = 8; i >= 0; --i)
            escenas.append({QStringLiteral("t%1").arg(i), i + 1, "1:00", "x"});
        // This scene lacks a time, so it gives the generator a reason to send a request; it is not
        // an example itself.
        escenas.append({"nueva", 2, {}, "x"});
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        const QJsonArray posts = pedidos(codigo, "/ia/agenda/escenas", "POST");
        QCOMPARE(posts.size(), 1);
        QStringList ids;
        for (const QJsonValue &ejemplo : cuerpoDe(posts.first()).value("ejemplos").toArray())
            ids.append(ejemplo.toObject().value("id").toString());
        // Eight picks spread over positions 0 to 8 fall at multiples of 8/7, rounded: 0, 1, 2, 3,
        // 5 (from 4.57), 6, 7 and 8. That is why t4 is the one missing.
        QCOMPARE(ids, (QStringList {"t0", "t1", "t2", "t3", "t5", "t6", "t7", "t8"}));
    }

    void minutosPorOctavo_data()
    {
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<double>("minutos");
        // A daily target of 0 counts as 1, so there is no division by zero: 660 / 1 = 660.
        QTest::newRow("meta 0") << QJsonObject {{"calendario_meta_octavos", 0}} << 660.0;
        QTest::newRow("meta 1") << QJsonObject {{"calendario_meta_octavos", 1}} << 660.0;
        // With no target set, 24 eighths are assumed: 660 / 24 = 27.5.
        QTest::newRow("sin meta") << QJsonObject() << 27.5;
        // A day of 11 hours counts as 600 minutes, one hour less than its 660, and 600 / 24 = 25.
        QTest::newRow("jornada de 600") << QJsonObject {{"calendario_jornada_horas", 11}} << 25.0;
    }
    void minutosPorOctavo()
    {
        QFETCH(QJsonObject, configuracion);
        QFETCH(double, minutos);
        const QList<Escena> escenas {{"a", 2, {}, "x"}};
        const QString codigo = crearGuion(escenas, configuracion);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        const QJsonArray posts = pedidos(codigo, "/ia/agenda/escenas", "POST");
        QCOMPARE(posts.size(), 1);
        const QJsonObject cuerpo = cuerpoDe(posts.first());
        QCOMPARE(cuerpo.value("minutosPorOctavo").toDouble(), minutos);
        // The only scene has no time yet, so there is nothing to offer as an example; the list is
        // sent empty.
        QCOMPARE(cuerpo.value("ejemplos").toArray(), QJsonArray());
    }

    // The texts of new banners are the ones the core names.
    void losTextosDeBannersVienenDelNucleo()
    {
        QList<Escena> escenas;
        for (int i = 0; i < 4; ++i)
            escenas.append({QStringLiteral("e%1").arg(i), 2, "2:00", "x"});
        // The shoot ends on the day it starts, so there is one shooting day and its banner must
        // carry the number 1.
        const QString codigo = crearGuion(escenas, {{"calendario_fecha_fin_rodaje", inicio}});
        auto sesion = E::abrir(codigo);
        const QMap<QString, QString> delNucleo = SesionGuion::nucleo()->textosPortada(
            QJsonDocument(sesion->datosConfiguracion()).toJson(), std::nullopt, std::nullopt);
        // If the core gave no such texts, the expected ones would be empty and the comparison
        // would mean little.
        QVERIFY(delNucleo.contains("comida") && delNucleo.contains("diaRodaje"));
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        // The options are taken as a copy, changed and set back, so the rest keep their defaults.
        PropuestaAgenda::Opciones opciones = g->opciones();
        opciones.diasRodaje = true;
        g->setOpciones(opciones);
        const std::optional<PropuestaAgenda> propuesta = Tareas::esperar(g->generar(1, true));
        QVERIFY(propuesta);
        QStringList textos;
        for (const QJsonObject &banner : propuesta->banners)
            textos.append(banner.value("texto").toString());
        textos.sort();
        // The core's text holds a ":numero" placeholder for the day. It is filled in here by hand,
        // as the generator has to do.
        QStringList esperados {delNucleo.value("comida"),
                               QString(delNucleo.value("diaRodaje")).replace(":numero", "1")};
        esperados.sort();
        QCOMPARE(textos, esperados);
    }

    // The run's availability test answers as the conflicts do, for every strip and day.
    void laDisponibilidadCoincideConLosConflictos()
    {
        const ProduccionPrueba produccion = ProduccionPrueba::pequena();
        QHash<QString, qint64> octavos;
        for (const FilaEscena &fila : produccion.filas)
            octavos.insert(fila.id, fila.octavos);
        const CalendarioRodaje cal(produccion.renglones, produccion.configuracion, octavos);
        Disponibilidad disponibilidad;
        // Unavailability is given by character id, by name and by location, so the generator's
        // test has to look at the three. The "si" is there to show that an entry for a day does
        // not by itself mean a conflict.
        disponibilidad.porId.insert("c1", {{"2024-02-06", "no"}, {"2024-02-07", "si"}});
        disponibilidad.porNombre.insert("BRUNO", {{"2024-02-05", "no"}});
        disponibilidad.locaciones.insert("l1", {{"2024-02-01", "2024-02-05"}});
        const PropuestaAgenda::Disponible disponible
            = GeneradorAgenda::disponibilidadDe(cal, disponibilidad, produccion.catalogo);
        int noDisponibles = 0;
        for (const CalendarioRodaje::Item &item : cal.todos()) {
            // Goes through the whole month, 29 days in 2024.
            for (QDate dia(2024, 2, 1); dia <= QDate(2024, 2, 29); dia = dia.addDays(1)) {
                const QString fecha = dia.toString(Qt::ISODate);
                // A strip without a scene, such as a banner, has nobody to wait for and is
                // expected to fit on any day.
                bool esperado = true;
                if (item.escenaId) {
                    // The expected answer comes from the conflict search itself, so the two ways
                    // of deciding cannot drift apart unnoticed.
                    esperado = disponibilidad
                                   .conflictos(Disponibilidad::miembros(*item.escenaId,
                                                                        produccion.renglones,
                                                                        produccion.configuracion),
                                               fecha, produccion.catalogo)
                                   .vacio();
                }
                QCOMPARE(disponible(item, fecha), esperado);
                noDisponibles += esperado ? 0 : 1;
            }
        }
        // Guards against an empty success: if no day were blocked, a test that always said yes
        // would pass.
        QVERIFY(noDisponibles > 0);
    }

    void unaFallaDeCoordenadasNoSeRepite()
    {
        const QList<Escena> escenas {{"a", 1, "1:00", "Ya."}};
        const QString codigo = crearGuion(escenas);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/agenda/coordenadas")}, {"estado", 500}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        QVERIFY(Tareas::esperar(g->generar(1, true)));
        QVERIFY(Tareas::esperar(g->generar(2, true)));
        // The failed request is not tried again on the second run; an empty map is kept in its
        // place and the proposals go ahead without coordinates.
        QCOMPARE(pedidos(codigo, "/agenda/coordenadas", "GET").size(), 1);
        QVERIFY(g->coordenadas() && g->coordenadas()->isEmpty());
    }

    // A local script's code is its path: it asks the service nothing.
    void unGuionLocalNoPideNada()
    {
        const QString ruta = QDir(m_entorno.locales.path()).filePath("Local.guion");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                      "  <Contenido>\n"
                      "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto>"
                      "</Elemento>\n  </Contenido>\n</Guion>\n");
        // Closed before the session opens the script, so that the text is on disk and not still in
        // the buffer.
        archivo.close();
        auto sesion = E::abrir("archivo:" + ruta);
        // The start date is awaited, so it is in the configuration before the generator reads it.
        Tareas::esperar(sesion->cambiarConfiguracion({{"calendario_fecha_inicio_prod", inicio}}));
        Nexvia nexvia(sesion->codigo());
        GeneradorAgenda g(sesion.get(), {}, &nexvia);
        g.m_iteraciones = 50;
        // There is an assistant client this time, so it is the local script that rules the
        // assistant out.
        QVERIFY(!g.puedeIa());
        // Emptied after the script is open, so the count below covers generar alone.
        m_entorno.servicio.borrarPeticiones();
        QVERIFY(Tareas::esperar(g.generar(1, true)));
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        // The map is settled as empty without a request.
        QVERIFY(g.coordenadas() && g.coordenadas()->isEmpty());
    }

    // A second press while consent is still being recorded starts nothing.
    void unaSegundaCorridaMientrasTantoNoHaceNada()
    {
        const QList<Escena> escenas = sinTiempo(2);
        const QString codigo = crearGuion(escenas);
        // The failure hook is used here only for its delay: the answer is a success, 400 ms late,
        // which leaves time for the second press.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/consentimiento")},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject()},
                                   {"retrasoMs", 400}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        // The coroutine starts at once and returns at its first wait, so the generator is already
        // busy on the next line although nobody has awaited the task.
        QCoro::Task<std::optional<PropuestaAgenda>> primera = g->generar(1, true);
        QVERIFY(g->ocupado());
        // The second call gives nothing back and leaves the first one running, which still ends in
        // a proposal.
        QVERIFY(!Tareas::esperar(g->generar(2, true)));
        QVERIFY(Tareas::esperar(std::move(primera)));
        QCOMPARE(pedidos(codigo, "/ia/consentimiento", "POST").size(), 1);
    }

    // The build runs on a pool thread; a cancelled build gives nothing back, and no error.
    void laConstruccionCorreFueraYSeCancela()
    {
        // 120 scenes and 5000000 iterations make the build last long enough to be cancelled
        // halfway.
        QList<Escena> escenas;
        for (int i = 0; i < 120; ++i)
            escenas.append(
                {QStringLiteral("e%1").arg(i, 3, 10, QChar(u'0')), 1 + i % 5, "1:00", "x"});
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        g->m_iteraciones = 5000000;
        QThread *hilo = nullptr;
        std::atomic<bool> enMarcha = false;
        // The hook is called from the engine. The thread pointer is stored before the atomic flag
        // is raised, so once the main thread sees the flag the pointer has a value.
        g->m_enMotor = [&](const QList<AgendaRodaje::Strip> &) {
            hilo = QThread::currentThread();
            enMarcha = true;
        };
        QCoro::Task<std::optional<PropuestaAgenda>> corrida = g->generar(1, true);
        // Waiting this way keeps the event loop turning, which the coroutine needs in order to
        // reach the build at all.
        QTRY_VERIFY_WITH_TIMEOUT(enMarcha.load(), 20000);
        QVERIFY(hilo && hilo != QThread::currentThread());
        g->cancelar();
        // The task is awaited to its end even though it was cancelled, because the hook refers to
        // local variables of this test.
        QVERIFY(!Tareas::esperar(std::move(corrida)));
        // A cancelled run is not a failure: no error is left, the generator is free, and a
        // progress of -1 means nothing is running.
        QVERIFY(!g->error());
        QVERIFY(!g->ocupado());
        QCOMPARE(g->progreso(), -1.0);
    }

    void cerrarElDuenoDuranteLaConstruccion()
    {
        QList<Escena> escenas;
        for (int i = 0; i < 120; ++i)
            escenas.append(
                {QStringLiteral("e%1").arg(i, 3, 10, QChar(u'0')), 1 + i % 5, "1:00", "x"});
        const QString codigo = crearGuion(escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        g->m_iteraciones = 5000000;
        std::atomic<bool> enMarcha = false;
        g->m_enMotor = [&](const QList<AgendaRodaje::Strip> &) {
            enMarcha = true;
        };
        QCoro::Task<std::optional<PropuestaAgenda>> corrida = g->generar(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(enMarcha.load(), 20000);
        // The generator is destroyed while its build is still running on the other thread, as
        // happens when its owner is closed.
        g.reset();
        // The waiting task must still finish, with no proposal, and without going back to the
        // generator that is gone. Awaiting it also keeps the flag, the session and the script rows
        // alive until then.
        QVERIFY(!Tareas::esperar(std::move(corrida)));
    }
};

REGISTRAR_PRUEBA(tst_GeneradorAgenda)
#include "tst_GeneradorAgenda.moc"
