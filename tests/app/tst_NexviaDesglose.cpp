// The assistant client of a cloud script over a real session, the stand-in service and relay on
// loopback and the real collaboration core: loading its state, consent, and the breakdown jobs
// with their poll and how they end.
#include "sesion/Nexvia.h"

#include "EntornoSesion.h"

#include "Modales.h"

#include "almacen/EnVivoGuion.h"
#include "servicio/ErrorIa.h"

#include "RegistroPruebas.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The poll's wait in these tests.
constexpr auto kEspera = 50ms;

// Answers an alert with "Aceptar", writing down its informative text first, and what `antes`
// says at that moment.
Modales::Respuesta leer(QStringList &detalles, std::function<void()> antes = {})
{
    // The lambda keeps a reference to `detalles`, so the list must be declared before the Modales
    // that uses it and outlive it; `antes` is copied.
    return [&detalles, antes](const Modales::Modal &modal) {
        // A modal without an `aviso` adds nothing to the list, so the texts can be fewer than the
        // modals seen.
        if (modal.aviso)
            detalles.append(modal.aviso->detalle);
        // Runs while the dialog is still unanswered, which lets a test look at the client's state
        // at the moment the alert is on screen.
        if (antes)
            antes();
        return Modales::pulsar(u"Aceptar"_s)(modal);
    };
}

// A suggestion the client can still apply to the suites' scripts: words of their action line
// (e00000001, "Entra Ana."), which its scene's breakdown does not hold.
QJsonObject aplicable(const QString &id = u"s1"_s)
{
    // Four tests for unusable suggestions start from this object and change one thing: the line's
    // id, the words, or the `texto` key itself. Editing these values, or the second line that
    // abrirCargado writes, changes which suggestions count as usable.
    return {{"id", id}, {"elementoId", "e00000001"}, {"texto", "Entra"}, {"categoria", "Props"}};
}

} // namespace

class tst_NexviaDesglose : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // The requests on exactly "guiones/<code>" + `resto` with that method, in order.
    QJsonArray pedidos(const QString &codigo, const QString &resto, const QString &metodo)
    {
        // The service's own filter also returns longer paths, as
        // alIniciarElGuionLlegaAntesQueElPedido relies on, so "/ia" would bring "/ia/desglose"
        // too; the comparison keeps the exact path.
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(codigo, resto))
                lista.append(entrada);
        return lista;
    }
    // How many reads of the state asked for the results ("sugerencias=1"), or did not.
    qsizetype lecturas(const QString &codigo, bool conResultados)
    {
        qsizetype cuantas = 0;
        // The inner comparison yields a bool that is matched with `conResultados`: with true it
        // counts reads whose query is exactly "sugerencias=1", with false it counts those with
        // another query or none.
        for (const QJsonValue &entrada : pedidos(codigo, u"/ia"_s, u"GET"_s))
            cuantas += (entrada.toObject().value("consulta").toString() == "sugerencias=1")
                == conResultados;
        return cuantas;
    }
    // Starts a job on the service as `usuario` would from another machine.
    void iniciarComo(const ServicioPrueba::Usuario &usuario, const QString &codigo,
                     const QJsonObject &opciones = {})
    {
        // The account is shared by the whole process, so the token is swapped just for this
        // request, which is waited for before Ana's is put back. The request goes straight to the
        // service and passes by the session's Nexvia: that client learns of the job only by
        // reading the state.
        Cuenta::shared().setToken(usuario.token);
        Tareas::esperar(Cuenta::shared().cliente().nexvia(
            u"POST"_s, E::ruta(codigo, u"/ia/desglose"_s), opciones));
        Cuenta::shared().setToken(m_entorno.ana.token);
    }
    // What the script's next jobs do; consent is recorded for it.
    void guionar(const QString &codigo, const QJsonObject &trabajo)
    {
        // Consent is recorded because the service refuses a job without it, as the withdrawn
        // consent row of unRechazoAlIniciarSeAvisaYSoloDespuesTermina shows. The client is not
        // told: a test that loaded earlier still holds its old value, and its iniciarDesglose
        // reaches the service all the same.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", codigo}, {"consentido", true}});
        m_entorno.servicio.gancho("POST", u"ia"_s,
                                  QJsonObject {{"codigo", codigo}, {"trabajo", trabajo}});
    }
    // A script of Ana's that Beto may edit, opened in a session whose client is loaded and polls
    // at the tests' pace.
    std::unique_ptr<SesionGuion> abrirCargado(QString &codigo)
    {
        // Two lines: index 0 is the scene heading and index 1 the action line that aplicable()
        // points at. Beto gets the editor role so that iniciarComo can start jobs in his name.
        codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}});
        auto sesion = E::abrir(codigo);
        // Set before the test calls `cargar`, since a load that finds a running job starts the
        // poll. The assistant's state is not read here, so a test can prepare the job or the reply
        // before its first load.
        sesion->nexvia().setEsperaSondeo(kEspera);
        return sesion;
    }

    // Another script whose client polls a job that does not end, at the same pace: its passes
    // tell how many waits went by, so a test can show that nothing happened meanwhile.
    std::unique_ptr<SesionGuion> m_reloj;
    // Filled by abrirCargado through its reference parameter; the passes are counted by this code,
    // apart from those of the script under test.
    QString m_codigoReloj;
    void esperarPasadas(int pasadas)
    {
        // Created on first use, so tests that never wait this way send no extra requests; cleanup
        // drops it and the next test that needs one builds its own.
        if (!m_reloj) {
            m_reloj = abrirCargado(m_codigoReloj);
            // With one part per pass, a million parts cannot run out within a test. The job has to
            // be running before `cargar` below, because it is the load that finds it and starts
            // polling.
            guionar(m_codigoReloj, {{"total", 1000000}});
            iniciarComo(m_entorno.ana, m_codigoReloj);
            Tareas::esperar(m_reloj->nexvia().cargar(m_reloj.get()));
        }
        // Counted from now, so the clock's own load and earlier calls don't matter. The first pass
        // may come at any moment, so three passes guarantee two full waits, 100 ms at `kEspera`,
        // in which a stray poll at the same pace would have shown itself.
        const qsizetype antes = lecturas(m_codigoReloj, false);
        QTRY_VERIFY_WITH_TIMEOUT(lecturas(m_codigoReloj, false) >= antes + pasadas, 10000);
    }

    // Some socket of the relay has joined a script's channel.
    bool suscritos()
    {
        // Looks for the prefix only, over every socket, so it says that some script was joined and
        // not which one; the test that uses it has a single session open at that point.
        for (const QJsonValue &socket : m_entorno.relevo.estado().value("sockets").toArray())
            for (const QJsonValue &canal : socket.toObject().value("canales").toArray())
                if (canal.toObject().value("canal").toString().startsWith(u"presence-guion."))
                    return true;
        return false;
    }
    // The next read of the script's state is answered with `cuerpo` (any JSON, or text).
    void responderEstado(const QString &codigo, const QJsonValue &cuerpo)
    {
        // The fault is matched by method and path, not by query, so it is spent by whichever comes
        // first, a plain read or one with the results. The status is 200: the client takes the
        // body as a good reply, even when it is not an object.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, u"/ia"_s)},
                                   {"estado", 200},
                                   {"cuerpo", cuerpo}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `iniciar` returns the reason it failed, or an empty text; when this check fails Qt Test
        // runs none of the test functions.
        const QString fallo = m_entorno.iniciar(u"tst_NexviaDesglose"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        // The relay setting below follows the reset and is made again for each test, because
        // elAvisoDelRelevoHaceReleerUnaVezSinSondear turns it the other way.
        m_entorno.reiniciar();
        // A job's end is told on the script's channel, and the notice has the client read the
        // results again: only the test of that notice lets sessions join, so the others count
        // their reads exactly.
        m_entorno.relevo.ajustar({{"rechazarSuscripciones", true}});
    }
    void cleanup()
    {
        // The clock's job never ends by itself, so its session is dropped here; left alive, it
        // would go on polling into the next test.
        m_reloj.reset();
        // A dialog that no Modales answered is caught here, also for tests that expect silence and
        // don't check for it themselves.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Two clients must stay silent: one on a cloud script that was never loaded, and one on a
    // local file, for which even `cargar` does nothing.
    void sinCargarNiGuionLocalNoSePideNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        // The session is named by "archivo:" plus a path on this machine. That word is what the
        // last loop looks for in the raw request paths.
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"local.guion"_s);
        auto local = std::make_unique<SesionGuion>(u"archivo:"_s + ruta);
        // Opening the sessions may already have made requests; only what follows is judged.
        m_entorno.servicio.borrarPeticiones();

        for (Nexvia *nexvia : {&sesion->nexvia(), &local->nexvia()}) {
            if (nexvia == &local->nexvia())
                Tareas::esperar(nexvia->cargar(local.get()));
            // Each call must still finish, since `esperar` waits for it. `alTerminar` must also
            // stay quiet: a loaded client with an empty result would show an alert, and no Modales
            // is set up here to answer one.
            Tareas::esperar(nexvia->leerDesglose());
            Tareas::esperar(nexvia->consentir());
            Tareas::esperar(nexvia->iniciarDesglose({{"tipo", "revision"}}));
            Tareas::esperar(nexvia->detenerDesglose());
            Tareas::esperar(nexvia->alTerminar());
            QCOMPARE(nexvia->iniciandoDesglose(), std::nullopt);
            QVERIFY(nexvia->estado().isEmpty());
            QVERIFY(!nexvia->consentido());
        }
        // The open session may read its own script meanwhile; the assistant asked nothing, and
        // no path of this machine went out.
        QVERIFY(m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia"_s)).isEmpty());
        for (const QJsonValue &entrada : m_entorno.servicio.peticiones())
            QVERIFY(!entrada.toObject().value("rutaCruda").toString().contains(u"archivo"));
    }

    // Load and reread treat the `consentido` key differently. A load takes it when it is a boolean
    // and otherwise sets false; a reread follows a boolean and otherwise keeps what was there. So
    // "sí" on loading gives false, while 1 on rereading leaves an earlier true in place. The
    // columns are QJsonValue so that a row can hold a reply that is not an object.
    void laCargaYLaRelecturaLeenElConsentimiento_data()
    {
        QTest::addColumn<QJsonValue>("carga");
        QTest::addColumn<bool>("alCargar");
        QTest::addColumn<QJsonValue>("relectura");
        QTest::addColumn<bool>("alReleer");
        const QJsonObject sin {{"activa", false}};
        const QJsonObject si {{"consentido", true}};
        const QJsonObject no {{"consentido", false}};
        QTest::newRow("sin clave: falso, y releer sin ella lo deja")
            << QJsonValue(sin) << false << QJsonValue(sin) << false;
        QTest::newRow("dado al cargar, releer sin la clave lo conserva")
            << QJsonValue(si) << true << QJsonValue(sin) << true;
        QTest::newRow("releer con la clave la sigue")
            << QJsonValue(si) << true << QJsonValue(no) << false;
        QTest::newRow("no booleano al cargar: falso")
            << QJsonValue(QJsonObject {{"consentido", "sí"}}) << false << QJsonValue(si) << true;
        QTest::newRow("no booleano al releer: se conserva")
            << QJsonValue(si) << true << QJsonValue(QJsonObject {{"consentido", 1}}) << true;
        QTest::newRow("respuesta que no es objeto: vacía")
            << QJsonValue(QJsonArray {1, 2}) << false << QJsonValue(u"texto"_s) << false;
    }
    void laCargaYLaRelecturaLeenElConsentimiento()
    {
        QFETCH(QJsonValue, carga);
        QFETCH(bool, alCargar);
        QFETCH(QJsonValue, relectura);
        QFETCH(bool, alReleer);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();

        responderEstado(codigo, carga);
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QCOMPARE(nexvia.consentido(), alCargar);
        // `toObject()` of an array or a text is an empty object, so for those rows this checks
        // that the client ends with an empty state.
        QCOMPARE(nexvia.estado(), carga.toObject());

        responderEstado(codigo, relectura);
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(nexvia.consentido(), alReleer);
        // The reread replaces the whole state, even where the consent is kept: consent lives apart
        // from the `estado` object.
        QCOMPARE(nexvia.estado(), relectura.toObject());
    }

    // Here the consent comes from `consentir`, not from a load, and must survive a reply that
    // doesn't mention it just the same.
    void elConsentimientoDadoSeReleeSinLaClave()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(!nexvia.consentido());
        Tareas::esperar(nexvia.consentir());
        responderEstado(codigo, QJsonObject {{"sugerencias", QJsonArray {}}});
        Tareas::esperar(nexvia.leerDesglose());
        QVERIFY(nexvia.consentido());
        // The one read with results is the `leerDesglose` above: giving consent doesn't read them.
        QCOMPARE(lecturas(codigo, true), 1);
    }

    // The two values are judged separately: 3 is not usable as `notasTraduccion` and becomes
    // nullopt, while the translation beside it is kept. The signal comes once for the pair.
    void laCargaTomaLaTraduccionYSusNotas()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        const QJsonObject traduccion {{"idioma", "en"}};
        QSignalSpy cambios(&nexvia, &Nexvia::traduccionCambiada);
        responderEstado(codigo, QJsonObject {{"traduccion", traduccion}, {"notasTraduccion", 3}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QCOMPARE(nexvia.traduccion(), std::optional(traduccion));
        QCOMPARE(nexvia.notasTraduccion(), std::nullopt);
        QCOMPARE(cambios.size(), 1);
        // Only a load takes them: a reread leaves them.
        responderEstado(codigo, QJsonObject {});
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(nexvia.traduccion(), std::optional(traduccion));
    }

    // `activa` without an `analizando` object means there is no job to poll, so the load goes
    // straight on to read the results: one plain read and one with "sugerencias=1".
    void unEstadoActivoSinTrabajoSeReleeConResultados()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        responderEstado(codigo, QJsonObject {{"activa", true}});
        Tareas::esperar(sesion->nexvia().cargar(sesion.get()));
        QCOMPARE(lecturas(codigo, false), 1);
        QCOMPARE(lecturas(codigo, true), 1);
        // The prepared reply was spent by the load; the second read got the service's own state,
        // which has no `activa`. Its absence shows that the reread replaced the state and was not
        // merged into it.
        QCOMPARE(sesion->nexvia().estado().value("activa"), QJsonValue(QJsonValue::Undefined));
    }

    void unaLecturaFallidaNoCambiaNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        responderEstado(codigo, QJsonObject {{"consentido", true}, {"x", 1}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        // Created after the load, so its count covers the failed reread alone.
        QSignalSpy cambios(&nexvia, &Nexvia::estadoCambiado);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, u"/ia"_s)}, {"estado", 500}});
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(cambios.size(), 0);
        QCOMPARE(nexvia.estado().value("x"), QJsonValue(1));
        QVERIFY(nexvia.consentido());
    }

    // The service forgot the consent: every sheet must offer its box again.
    void unRechazoPorFaltaDeConsentimientoLoRetira()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        responderEstado(codigo, QJsonObject {{"consentido", true}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(nexvia.consentido());
        // A 422 whose body carries `consentimiento` true says that consent is missing, so the flag
        // means the opposite of `consentido`. It withdraws the consent even when it answers a
        // plain read, unlike the 500 of unaLecturaFallidaNoCambiaNada, which leaves it.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"},
             {"ruta", E::ruta(codigo, u"/ia"_s)},
             {"estado", 422},
             {"cuerpo",
              QJsonObject {{"message", "Falta el consentimiento."}, {"consentimiento", true}}}});
        Tareas::esperar(nexvia.leerDesglose());
        QVERIFY(!nexvia.consentido());
    }

    // The job must be running before the load: `cargar` finds it in the state and starts the poll
    // although `mio` is false. A job of Beto's that begins after Ana's load is not polled, as
    // elAvisoDelRelevoHaceReleerUnaVezSinSondear checks.
    void unTrabajoDeOtraPersonaSeSondeaAlCargar()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        guionar(codigo,
                {{"total", 2},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        iniciarComo(m_entorno.beto, codigo, {{"tipo", "revision"}});
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(nexvia.analisis());
        QCOMPARE(nexvia.analisis()->mio, false);
        QCOMPARE(nexvia.analisis()->autor, u"Beto"_s);
        // The notice is raised when the poll sees the end, after the results have been read, so
        // the suggestion can be counted at once.
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
        QCOMPARE(nexvia.sugerencias().size(), 1);
        QVERIFY(!nexvia.analizando());
    }

    // The job reads the service's copy: what was typed, the queued update and a save reach it
    // before the job is asked for.
    void alIniciarElGuionLlegaAntesQueElPedido()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        // With zero parts the job is over at the first pass; this test is about what comes before
        // it.
        guionar(codigo,
                {{"total", 0},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        // With the first two waits at an hour, no timer can save during the test: a save in the
        // log can only come from `iniciarDesglose`.
        sesion->setEsperasGuardado({1h, 1h, 3s});
        sesion->editar(E::conTexto(sesion->renglones(), 1, u"Entra Beto."_s));
        QVERIFY(sesion->guardadoProgramado());
        sesion->setVaciarEditor([&sesion] {
            sesion->editar(E::conTexto(sesion->renglones(), 0, u"INT. BAR - NOCHE"_s));
        });
        // From here on the log holds just what starting the job causes, so its first and last
        // entries can be checked.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(nexvia.iniciarDesglose({}));
        // The hook edits the script each time it is called, so it is taken off once the job has
        // been asked for.
        sesion->setVaciarEditor({});
        QVERIFY(!sesion->guardadoProgramado());
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 (QStringList {u"INT. BAR - NOCHE"_s, u"Entra Beto."_s}));
        QStringList orden;
        for (const QJsonValue &entrada : m_entorno.servicio.peticiones(E::ruta(codigo), u"POST"_s))
            orden.append(
                entrada.toObject().value("ruta").toString().remove(E::ruta(codigo) + u"/"_s));
        // A log such as "colaboracion/enviar colaboracion/enviar guardar ia/desglose" passes:
        // updates first, then the save, then the job.
        QVERIFY2(!orden.isEmpty() && orden.first() == u"colaboracion/enviar"_s,
                 qPrintable(orden.join(u' ')));
        // `indexOf` finds the first occurrence, so finding it at the last position proves both
        // that the job is asked for last and that it is asked for once.
        QCOMPARE(orden.indexOf(u"ia/desglose"_s), orden.size() - 1);
        QVERIFY(orden.indexOf(u"guardar"_s) >= 0);
        QVERIFY(orden.lastIndexOf(u"colaboracion/enviar"_s) < orden.indexOf(u"guardar"_s));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
    }

    // A missing `tipo` and one that is not a string are both announced by the client as
    // "desglose", but the options sent keep them as they are.
    void lasOpcionesVanSinCambiosYElTipoPorDefectoEsDesglose_data()
    {
        QTest::addColumn<QJsonObject>("opciones");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sin tipo") << QJsonObject {{"utileria", true}, {"scriptDays", false}}
                                  << u"desglose"_s;
        QTest::newRow("tipo no textual") << QJsonObject {{"tipo", 2}} << u"desglose"_s;
        QTest::newRow("revisión") << QJsonObject {{"tipo", "revision"},
                                                  {"autorevision", true},
                                                  {"vestuarioPorDia", false}}
                                  << u"revision"_s;
    }
    void lasOpcionesVanSinCambiosYElTipoPorDefectoEsDesglose()
    {
        QFETCH(QJsonObject, opciones);
        QFETCH(QString, tipo);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(
            codigo,
            {{"total", 1},
             {"resultados", QJsonObject {{"scriptDays", QJsonObject {{"e1", QJsonObject {}}}}}}});
        QList<std::optional<QString>> vistos;
        // Records each change of `iniciandoDesglose`: the exact list checked below shows one
        // signal when the start begins, with the type, and one when it is over.
        connect(&nexvia, &Nexvia::iniciandoDesgloseCambiado, this,
                [&] { vistos.append(nexvia.iniciandoDesglose()); });
        // Left raised as if by an earlier job, so the check after the start proves that starting
        // clears it.
        nexvia.setAvisoListo(true);

        Tareas::esperar(nexvia.iniciarDesglose(opciones));
        QCOMPARE(vistos, (QList<std::optional<QString>> {tipo, std::nullopt}));
        QVERIFY(!nexvia.avisoListo());
        const QJsonArray pedido = pedidos(codigo, u"/ia/desglose"_s, u"POST"_s);
        QCOMPARE(pedido.size(), 1);
        // The log keeps the body as text; it is parsed and compared whole, so a default `tipo`
        // added by the client would fail here.
        QCOMPARE(
            QJsonDocument::fromJson(pedido.at(0).toObject().value("cuerpo").toString().toUtf8())
                .object(),
            opciones);
        // This type comes back from the service in the state, whereas `vistos` holds the one the
        // client worked out by itself.
        QCOMPARE(nexvia.analisis()->tipo, opciones.value("tipo").isString() ? tipo : u"desglose"_s);
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
    }

    // A reason given by the service is shown word for word, while an HTTP failure is shown with
    // its status, as in "Error 500: Roto.". Only the refusal for lack of consent takes the consent
    // away from the client.
    void unRechazoAlIniciarSeAvisaYSoloDespuesTermina_data()
    {
        QTest::addColumn<QJsonObject>("agenda");
        QTest::addColumn<QJsonObject>("fallo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<bool>("consentido");
        QTest::newRow("impedimento")
            << QJsonObject {{"consentido", true},
                            {"estado", QJsonObject {{"impedimento", "Sin cupo."}}}}
            << QJsonObject {} << u"Sin cupo."_s << true;
        QTest::newRow("consentimiento retirado en el servicio")
            << QJsonObject {{"consentido", false}} << QJsonObject {}
            << u"Antes hace falta tu consentimiento."_s << false;
        QTest::newRow("error del servicio")
            << QJsonObject {{"consentido", true}}
            << QJsonObject {{"estado", 500}, {"cuerpo", QJsonObject {{"message", "Roto."}}}}
            << u"Error 500: Roto."_s << true;
    }
    void unRechazoAlIniciarSeAvisaYSoloDespuesTermina()
    {
        QFETCH(QJsonObject, agenda);
        QFETCH(QJsonObject, fallo);
        QFETCH(QString, detalle);
        QFETCH(bool, consentido);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        // Consent is true for the load and is changed by the second `agenda` hook afterwards, so
        // the client still believes it has it when it asks for the job.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", codigo}, {"consentido", true}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(nexvia.consentido());
        agenda.insert(u"codigo"_s, codigo);
        m_entorno.servicio.gancho("POST", u"agenda"_s, agenda);
        // Just the third row makes the request itself fail; in the other two it is the service's
        // agenda that refuses it.
        if (!fallo.isEmpty()) {
            fallo.insert(u"metodo"_s, u"POST"_s);
            fallo.insert(u"ruta"_s, E::ruta(codigo, u"/ia/desglose"_s));
            m_entorno.servicio.fallar(fallo);
        }
        const qsizetype lecturasAntes = lecturas(codigo, true) + lecturas(codigo, false);

        QStringList detalles;
        std::optional<QString> mientras;
        // `mientras` is taken while the alert is open. It must still be "revision": the start
        // counts as under way until the person has answered the alert, and only then goes back to
        // nullopt.
        Modales modales({leer(detalles, [&] { mientras = nexvia.iniciandoDesglose(); })});
        Tareas::esperar(nexvia.iniciarDesglose({{"tipo", "revision"}}));
        QCOMPARE(modales.vistos(), QStringList {u"alerta: Desglosar automáticamente"_s});
        QCOMPARE(detalles, QStringList {detalle});
        QCOMPARE(mientras, std::optional(u"revision"_s));
        QCOMPARE(nexvia.iniciandoDesglose(), std::nullopt);
        QCOMPARE(nexvia.consentido(), consentido);
        // The state is not read again.
        QCOMPARE(lecturas(codigo, true) + lecturas(codigo, false), lecturasAntes);
    }

    // Follows a job of three parts through the state's signals, and then counts the reads that it
    // took.
    void unaPasadaSoloPoneElProgresoHastaQueLleganLosResultados()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        const QJsonArray sugerencias {aplicable(u"s1"_s), aplicable(u"s2"_s)};
        guionar(codigo, {{"total", 3}, {"resultados", QJsonObject {{"sugerencias", sugerencias}}}});
        QList<std::pair<int, int>> progreso;
        // The state can change without the progress moving, so a pair equal to the last one is
        // skipped. Once the job has ended `analisis()` is empty and nothing more is added.
        connect(&nexvia, &Nexvia::estadoCambiado, this, [&] {
            if (const auto a = nexvia.analisis();
                a && (progreso.isEmpty() || progreso.last() != std::pair(a->hechos, a->total)))
                progreso.append({a->hechos, a->total});
        });

        Tareas::esperar(nexvia.iniciarDesglose({}));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
        QCOMPARE(progreso, (QList<std::pair<int, int>> {{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
        QVERIFY(!nexvia.analizando());
        QCOMPARE(nexvia.estado().value("sugerencias").toArray(), sugerencias);
        // One pass per part and the end; the results read twice: after the start and at the end.
        QCOMPARE(lecturas(codigo, false), 1 + 4);
        QCOMPARE(lecturas(codigo, true), 2);
    }

    // Three passes in a row fail in different ways: a cut connection, a body shorter than
    // announced (20 of 500) and a status 500. The poll must go on to the next pass after each of
    // them.
    void unaPasadaFallidaNoTerminaElSondeo()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(codigo,
                {{"total", 2},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        // The faults are set after the start has finished, so they are spent by poll passes and
        // not by the read that follows the start.
        const QString ruta = E::ruta(codigo, u"/ia"_s);
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", ruta}, {"cortar", true}});
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", ruta}, {"anunciados", 500}, {"enviados", 20}});
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", ruta}, {"estado", 500}});
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
        QCOMPARE(nexvia.sugerencias().size(), 1);
    }

    // Each pass waits for its reply before the next wait starts: passes never overlap, so the
    // end is read once.
    void unaRespuestaLentaNoSolapaPasadas()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(codigo,
                {{"total", 2},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        // Each read takes 200 ms, four times the wait between passes, so a poll that ran on a
        // fixed beat would have several passes in flight. A hundred repetitions cover every read
        // this job needs.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, u"/ia"_s)},
                                   {"retrasoMs", 200},
                                   {"veces", 100}});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
        esperarPasadas(3);
        // One load, two passes for the two parts and one for the end. The clock's script has
        // another path, so the delay doesn't touch its reads.
        QCOMPARE(lecturas(codigo, false), 1 + 3);
        QCOMPARE(lecturas(codigo, true), 2);
    }

    // Loading again while a job runs starts a new poll in place of the old one.
    void unSondeoNuevoReemplazaAlAnterior()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        guionar(codigo,
                {{"total", 4},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        iniciarComo(m_entorno.ana, codigo);
        // Each load finds the job running and starts a poll, so three are started and only the
        // last may go on.
        for (int i = 0; i < 3; ++i)
            Tareas::esperar(nexvia.cargar(sesion.get()));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
        esperarPasadas(3);
        // Every read without the results moves the job a part on, the three loads too: four parts
        // and the end. A second poll would have read the end again.
        QCOMPARE(lecturas(codigo, false), 4 + 1);
        // The results are read just at the end: this client didn't start the job, so there is no
        // read after a start as in the tests that expect two.
        QCOMPARE(lecturas(codigo, true), 1);
    }

    // A pass takes the progress from its reply and leaves the rest of the state, so neither a list
    // changed here nor a key brought earlier by the service is lost.
    void unCambioLocalDeLosResultadosSobreviveALasPasadas()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(codigo, {{"total", 4}});
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", codigo}, {"estado", QJsonObject {{"otra", "del servicio"}}}});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        QJsonObject estado = nexvia.estado();
        estado.insert(u"sugerencias"_s, QJsonArray {QJsonObject {{"id", "local"}}});
        nexvia.setEstado(estado);
        // Three of four parts is as late as this can look: at the end the results are read again
        // and would replace the local list.
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.analisis() && nexvia.analisis()->hechos == 3, 10000);
        QCOMPARE(nexvia.sugerencias(), (QList<QJsonObject> {QJsonObject {{"id", "local"}}}));
        QCOMPARE(nexvia.estado().value("otra"), QJsonValue(u"del servicio"_s));
    }

    // The rules of the rows, in order of weight: a textual `error` is shown and no notice is
    // raised, even with results; a stopped job is never announced by an alert, and raises the
    // notice if it left results; any result raises the notice; with none, an alert says so, worded
    // by whether there is a `revision`. An `error` that is not text, such as 3, is ignored.
    void alTerminarDiceComoAcabo_data()
    {
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<QStringList>("alertas");
        QTest::addColumn<QStringList>("detalles");
        QTest::addColumn<bool>("avisoListo");
        const QJsonArray una {aplicable()};
        QTest::newRow("error con resultados")
            << QJsonObject {{"error", "Se cayó."}, {"sugerencias", una}}
            << QStringList {u"alerta: No se pudo terminar el desglose"_s}
            << QStringList {u"Se cayó."_s} << false;
        QTest::newRow("detenido sin resultados")
            << QJsonObject {{"detenido", true}} << QStringList {} << QStringList {} << false;
        QTest::newRow("detenido con resultados")
            << QJsonObject {{"detenido", true}, {"sugerencias", una}} << QStringList {}
            << QStringList {} << true;
        QTest::newRow("revisión con listas vacías")
            << QJsonObject {{"revision",
                             QJsonObject {{"correcciones", QJsonArray {}},
                                          {"hallazgos", QJsonArray {}}}}}
            << QStringList {u"alerta: Revisión terminada"_s}
            << QStringList {u"No encontramos omisiones ni nada que corregir en el desglose."_s}
            << false;
        QTest::newRow("desglose sin resultados")
            << QJsonObject {{"sugerencias", QJsonArray {}}, {"error", 3}}
            << QStringList {u"alerta: Desglose terminado"_s}
            << QStringList {u"No encontramos elementos nuevos para el desglose: lo que hay en el "
                            "guion ya está desglosado."_s}
            << false;
        QTest::newRow("hallazgos") << QJsonObject {{"revision", QJsonObject {{"hallazgos", una}}}}
                                   << QStringList {} << QStringList {} << true;
        QTest::newRow("correcciones")
            << QJsonObject {{"revision", QJsonObject {{"correcciones", una}}}} << QStringList {}
            << QStringList {} << true;
        QTest::newRow("días del guion")
            << QJsonObject {{"scriptDays", QJsonObject {{"e1", QJsonObject {}}}}} << QStringList {}
            << QStringList {} << true;
    }
    void alTerminarDiceComoAcabo()
    {
        QFETCH(QJsonObject, estado);
        QFETCH(QStringList, alertas);
        QFETCH(QStringList, detalles);
        QFETCH(bool, avisoListo);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        // The state is put in by hand and `alTerminar` called directly, so no job or poll takes
        // part and each row tests the decision alone.
        nexvia.setEstado(estado);
        QStringList leidos;
        Modales modales({leer(leidos)});
        Tareas::esperar(nexvia.alTerminar());
        QCOMPARE(modales.vistos(), alertas);
        QCOMPARE(leidos, detalles);
        QCOMPARE(nexvia.avisoListo(), avisoListo);
    }

    // A job whose suggestions the client can use none of says it found nothing, as a job
    // without suggestions does; one usable suggestion is enough for the results notice.
    void sinSugerenciasAplicablesDiceQueTermino_data()
    {
        QTest::addColumn<QJsonArray>("sugerencias");
        QTest::addColumn<bool>("desglosada");
        QTest::addColumn<bool>("avisoListo");
        QJsonObject sinLinea = aplicable(u"s2"_s);
        sinLinea.insert(u"elementoId"_s, u"e00000099"_s);
        QJsonObject ajena = aplicable(u"s3"_s);
        ajena.insert(u"texto"_s, u"Paraguas"_s);
        QJsonObject sinTexto = aplicable(u"s4"_s);
        sinTexto.remove(u"texto"_s);
        QTest::newRow("una línea que no existe") << QJsonArray {sinLinea} << false << false;
        QTest::newRow("palabras que la línea no tiene") << QJsonArray {ajena} << false << false;
        QTest::newRow("sin palabras") << QJsonArray {sinTexto} << false << false;
        QTest::newRow("ya en el desglose de su escena")
            << QJsonArray {aplicable()} << true << false;
        QTest::newRow("ninguna de varias")
            << QJsonArray {sinLinea, ajena, sinTexto, aplicable()} << true << false;
        QTest::newRow("una aplicable entre otras")
            << QJsonArray {sinLinea, ajena, aplicable()} << false << true;
    }
    void sinSugerenciasAplicablesDiceQueTermino()
    {
        QFETCH(QJsonArray, sugerencias);
        QFETCH(bool, desglosada);
        QFETCH(bool, avisoListo);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        if (desglosada) {
            sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &) {
                renglones[0].resto.insert(
                    u"elementosDesglose"_s,
                    QJsonArray {
                        QJsonObject {{"id", "d1"}, {"categoria", "Props"}, {"texto", "entra"}}});
                return true;
            });
        }
        guionar(codigo, {{"total", 1}, {"resultados", QJsonObject {{"sugerencias", sugerencias}}}});
        QStringList detalles;
        Modales modales({leer(detalles)});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        QTRY_VERIFY_WITH_TIMEOUT(!nexvia.analizando(), 10000);
        // Unusable suggestions stay in the list; it is `pendientes()` that leaves them out. With
        // three suggestions of which one is usable, the size is 3 and the pending count 1.
        QTRY_COMPARE_WITH_TIMEOUT(nexvia.sugerencias().size(), sugerencias.size(), 10000);
        if (avisoListo) {
            QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 10000);
            QCOMPARE(nexvia.pendientes(), 1);
            QVERIFY(modales.vistos().isEmpty());
            return;
        }
        // Waited for, since the alert comes from the poll once it has read the results, and may
        // appear later than the suggestions themselves.
        QTRY_COMPARE_WITH_TIMEOUT(modales.vistos(), QStringList {u"alerta: Desglose terminado"_s},
                                  10000);
        QCOMPARE(detalles,
                 QStringList {u"No encontramos elementos nuevos para el desglose: lo que "
                              "hay en el guion ya está desglosado."_s});
        QCOMPARE(nexvia.pendientes(), 0);
        QVERIFY(!nexvia.avisoListo());
    }

    // The results are read again after the stop request whether it was accepted or not, so the
    // client shows what the service really holds.
    void detenerPideYReleeAunqueFalle_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("aceptado") << 204;
        QTest::newRow("error del servicio") << 500;
    }
    void detenerPideYReleeAunqueFalle()
    {
        QFETCH(int, estado);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        // Replaces the pace set by abrirCargado before the load starts the poll; with an hour's
        // wait no pass can slip into the log, which must hold exactly two requests.
        nexvia.setEsperaSondeo(1h);
        guionar(codigo, {{"total", 5}});
        iniciarComo(m_entorno.ana, codigo);
        Tareas::esperar(nexvia.cargar(sesion.get()));
        if (estado != 204)
            m_entorno.servicio.fallar({{"metodo", "DELETE"},
                                       {"ruta", E::ruta(codigo, u"/ia/desglose"_s)},
                                       {"estado", estado}});
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(nexvia.detenerDesglose());
        const QJsonArray log = m_entorno.servicio.peticiones(E::ruta(codigo));
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).toObject().value("metodo"), QJsonValue(u"DELETE"_s));
        QCOMPARE(log.at(1).toObject().value("consulta"), QJsonValue(u"sugerencias=1"_s));
        // After a 204 the reread says that the job is stopping. After a 500 it says that the job
        // is still running as before, so `analisis()` is there in both cases.
        QCOMPARE(nexvia.analisis()->deteniendo, estado == 204);
    }

    void unTrabajoDetenidoTerminaSinAviso()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        // A thousand parts at 50 ms each need some 50 s, well past the 10 s limit below, so only
        // the stop can end this job in time.
        guionar(codigo,
                {{"total", 1000},
                 {"resultados", QJsonObject {{"sugerencias", QJsonArray {aplicable()}}}}});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        QList<bool> deteniendo;
        // Connected after the start, so the first value recorded belongs to what `detenerDesglose`
        // caused: the client must show the stopping before the end.
        connect(&nexvia, &Nexvia::estadoCambiado, this, [&] {
            if (const auto a = nexvia.analisis())
                deteniendo.append(a->deteniendo);
        });
        Tareas::esperar(nexvia.detenerDesglose());
        QTRY_VERIFY_WITH_TIMEOUT(!nexvia.analizando(), 10000);
        QVERIFY(deteniendo.size() >= 1);
        QVERIFY(deteniendo.first());
        QCOMPARE(nexvia.estado().value("detenido"), QJsonValue(true));
        // The job was stopped before it delivered, so there is nothing to announce and no alert
        // either: the "detenido sin resultados" case of alTerminarDiceComoAcabo, reached here
        // through a real poll.
        QVERIFY(nexvia.sugerencias().isEmpty());
        QVERIFY(!nexvia.avisoListo());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Beto's job ends on the service; Ana's window did not start it and does not poll it, and
    // the relay's notice has her client read the results once.
    void elAvisoDelRelevoHaceReleerUnaVezSinSondear()
    {
        // Has to come before the session is opened, or its attempt to join the channel would be
        // refused.
        m_entorno.relevo.ajustar({{"rechazarSuscripciones", false}});
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QTRY_VERIFY_WITH_TIMEOUT(sesion->enVivo()->conectado(), 10000);
        // Being connected is not enough: a notice sent before the channel is joined would not
        // reach this client.
        QTRY_VERIFY_WITH_TIMEOUT(suscritos(), 10000);
        guionar(codigo,
                {{"total", 1},
                 {"resultados",
                  QJsonObject {{"sugerencias", QJsonArray {QJsonObject {{"id", "s"}}}}}}});
        iniciarComo(m_entorno.beto, codigo);
        // Nobody polls this job, so the hook moves it on by hand: the first call does its only
        // part and the second ends it.
        m_entorno.servicio.gancho("POST", u"ia/avanzar"_s, QJsonObject {{"codigo", codigo}});
        m_entorno.servicio.gancho("POST", u"ia/avanzar"_s, QJsonObject {{"codigo", codigo}});
        QTRY_COMPARE_WITH_TIMEOUT(nexvia.sugerencias().size(), 1, 10000);
        esperarPasadas(3);
        QCOMPARE(lecturas(codigo, true), 1);
        // This is the load made before Beto started; a poll would have added more.
        QCOMPARE(lecturas(codigo, false), 1);
        // The notice only reads the state: telling how the job ended is the poll's, and there was
        // none here.
        QVERIFY(!nexvia.avisoListo());
    }

    void laSesionDestruidaAcabaElSondeo()
    {
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(codigo, {{"total", 1000}});
        Tareas::esperar(nexvia.iniciarDesglose({}));
        // A pass is held on the service while the window closes.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, u"/ia"_s)}, {"retener", "pasada"}});
        // Taken before the event loop runs again, so the next plain read is the held pass, and its
        // arrival in the log shows that it is waiting there.
        const qsizetype antes = lecturas(codigo, false);
        QTRY_COMPARE_WITH_TIMEOUT(lecturas(codigo, false), antes + 1, 10000);
        // The `nexvia` reference is dangling from here on; what remains to check is read from the
        // service.
        sesion.reset();
        m_entorno.servicio.soltar(u"pasada"_s);
        esperarPasadas(3);
        QCOMPARE(lecturas(codigo, false), antes + 1);
    }

    // The poll ends with its client, wherever it is: waiting between passes it ends at once, and
    // a pass held on the service ends when its reply comes, without asking again.
    void elSondeoAcabaConSuCliente_data()
    {
        QTest::addColumn<bool>("enUnaPasada");
        QTest::newRow("entre pasadas") << false;
        QTest::newRow("durante una pasada") << true;
    }
    void elSondeoAcabaConSuCliente()
    {
        QFETCH(bool, enUnaPasada);
        QString codigo;
        auto sesion = abrirCargado(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        guionar(codigo, {{"total", 1000}});
        // Started straight on the service after the client's load, so the client has no poll of
        // its own and the one created below is the only one running.
        iniciarComo(m_entorno.ana, codigo);
        if (enUnaPasada)
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", E::ruta(codigo, u"/ia"_s)}, {"retener", "pasada"}});
        else
            nexvia.setEsperaSondeo(1h);
        const qsizetype antes = lecturas(codigo, false);
        // The poll as `sondearDesglose` starts it, held here to see when it ends.
        QCoro::Task<> sondeo = nexvia.sondeo(++nexvia.m_generacionSondeo);
        if (enUnaPasada)
            QTRY_COMPARE_WITH_TIMEOUT(lecturas(codigo, false), antes + 1, 10000);
        else
            QVERIFY(nexvia.m_esperaDesglose.pausada);
        QVERIFY(!sondeo.isReady());
        sesion.reset();
        // Between passes the poll must be over as soon as the client is destroyed, with no turn of
        // the event loop. During a pass it is still waiting for the reply, and ends after that
        // comes without touching the client again.
        if (enUnaPasada) {
            QVERIFY(!sondeo.isReady());
            m_entorno.servicio.soltar(u"pasada"_s);
            QTRY_VERIFY_WITH_TIMEOUT(sondeo.isReady(), 10000);
        } else {
            QVERIFY(sondeo.isReady());
        }
        esperarPasadas(3);
        // The held pass was sent before the session closed, so it counts as one; in the other row
        // nothing was ever sent.
        QCOMPARE(lecturas(codigo, false), antes + (enUnaPasada ? 1 : 0));
    }

    // Values of the wrong type read as absent. One entry that is not an object spoils the whole
    // list: `[{}, 3]` gives 0 suggestions, not 1. An `analizando` that is an object is still a job
    // when its counts are unusable, and those read as 0, even for the text "2".
    void lasDerivadasLeenElEstadoConLoQueNoEncaja_data()
    {
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<bool>("hayAnalisis");
        QTest::addColumn<int>("hechos");
        QTest::addColumn<int>("total");
        QTest::addColumn<qsizetype>("sugerencias");
        QTest::addColumn<qsizetype>("dias");
        QTest::addColumn<bool>("hayRevision");
        QTest::newRow("vacío") << QJsonObject {} << false << 0 << 0 << qsizetype(0) << qsizetype(0)
                               << false;
        QTest::newRow("bien formado")
            << QJsonObject {{"analizando", QJsonObject {{"hechos", 2}, {"total", 5}}},
                            {"sugerencias", QJsonArray {QJsonObject {}, QJsonObject {}}},
                            {"scriptDays", QJsonObject {{"e1", QJsonObject {}}}},
                            {"revision", QJsonObject {}}}
            << true << 2 << 5 << qsizetype(2) << qsizetype(1) << true;
        QTest::newRow("tipos ajenos")
            << QJsonObject {{"analizando", QJsonArray {}},
                            {"sugerencias", QJsonArray {QJsonObject {}, 3}},
                            {"scriptDays", QJsonObject {{"e1", "uno"}}},
                            {"revision", true}}
            << false << 0 << 0 << qsizetype(0) << qsizetype(0) << false;
        QTest::newRow("cuentas no numéricas")
            << QJsonObject {{"analizando", QJsonObject {{"hechos", "2"}, {"total", QJsonValue()}}}}
            << true << 0 << 0 << qsizetype(0) << qsizetype(0) << false;
    }
    void lasDerivadasLeenElEstadoConLoQueNoEncaja()
    {
        QFETCH(QJsonObject, estado);
        QFETCH(bool, hayAnalisis);
        QFETCH(int, hechos);
        QFETCH(int, total);
        QFETCH(qsizetype, sugerencias);
        QFETCH(qsizetype, dias);
        QFETCH(bool, hayRevision);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        // Read once without the poll: a job still running is not this test's concern.
        nexvia.setEsperaSondeo(std::chrono::hours(1));
        responderEstado(codigo, estado);
        Tareas::esperar(nexvia.cargar(sesion.get()));
        // `analizando()` and `analisis()` must agree on whether there is a job, since callers test
        // either one.
        QCOMPARE(bool(nexvia.analizando()), hayAnalisis);
        QCOMPARE(bool(nexvia.analisis()), hayAnalisis);
        if (hayAnalisis) {
            QCOMPARE(nexvia.analisis()->hechos, hechos);
            QCOMPARE(nexvia.analisis()->total, total);
        }
        QCOMPARE(nexvia.sugerencias().size(), sugerencias);
        QCOMPARE(nexvia.scriptDays().size(), dias);
        QCOMPARE(bool(nexvia.revision()), hayRevision);
    }
};

REGISTRAR_PRUEBA(tst_NexviaDesglose)
#include "tst_NexviaDesglose.moc"
