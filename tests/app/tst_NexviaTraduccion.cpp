// The translation job of the assistant client over a real session, the stand-in service and
// relay on loopback and the real collaboration core: the start and its flush, the poll, the
// stop, closing the notice, opening the copy and the translator's notes.
#include "sesion/Nexvia.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "almacen/Navegacion.h"

#include "RegistroPruebas.h"

#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The poll's wait in these tests.
constexpr auto kEspera = 40ms;

} // namespace

// Tests put a translation record or a coming job on the service, let the client read it, and then
// check the record it holds, the requests made and the script chosen in Navegacion. Polling is
// observed by counting reads. To show that polling has stopped, a second client keeps polling its
// own script and serves as a clock.
class tst_NexviaTraduccion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Changes with each script created; every path that pedidos checks is built from it.
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;

    // Valid only while m_sesion holds a session; after m_sesion.reset() tests must use the
    // service's records instead.
    Nexvia &nexvia() { return m_sesion->nexvia(); }

    // Ana's script with consent given, open in a session whose client is loaded.
    void abrir(std::chrono::milliseconds espera = kEspera)
    {
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // Set before the load, so that the client learns of the consent when it loads.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"consentido", true}});
        m_sesion = E::abrir(m_codigo);
        // Comes before cargar because loading a script with a running job starts the poll, which
        // should already use this wait.
        nexvia().setEsperaSondeo(espera);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // What the script's next translation does, or a record set as it is.
    void traduccion(const QJsonObject &datos)
    {
        // Callers pass either "trabajo", which shapes the next job, or "traduccion", which is
        // stored as the current record.
        QJsonObject cuerpo = datos;
        cuerpo.insert("codigo", m_codigo);
        m_entorno.servicio.gancho("POST", u"traduccion"_s, cuerpo);
    }
    // The record as the service has it now, read by the client.
    void leer(const QJsonObject &registro)
    {
        traduccion({{"traduccion", registro}});
        // One single read. Tests that want the poll to run call sondear after this.
        Tareas::esperar(nexvia().leerTraduccion());
    }
    QJsonArray pedidos(const QString &resto, const QString &metodo)
    {
        QJsonArray lista;
        // The service also returns requests below the given path, so the exact comparison keeps
        // /ia/traduccion/7/vista out of the list for /ia/traduccion.
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(m_codigo, resto))
                lista.append(entrada);
        return lista;
    }
    // One per pass of the poll, plus the direct reads made by the start and by leer, so tests
    // compare it with an earlier value.
    qsizetype lecturas() { return pedidos(u"/ia/traduccion"_s, u"GET"_s).size(); }

    // Another client whose poll never ends: its reads count the waits that went by, so a test
    // can show that nothing happened meanwhile.
    std::unique_ptr<SesionGuion> m_reloj;
    // A script of its own, so that the clock's reads never enter lecturas().
    QString m_codigoReloj;
    void esperarPasadas(int pasadas)
    {
        // Created on first use and kept for the rest of the test; cleanup drops it. The huge total
        // keeps its job from ending, and cargar alone starts its poll because the record is in
        // progress.
        if (!m_reloj) {
            m_codigoReloj = m_entorno.crearGuion({"INT. RELOJ - DÍA"});
            m_entorno.servicio.gancho(
                "POST", u"traduccion"_s,
                QJsonObject {
                    {"codigo", m_codigoReloj},
                    {"traduccion",
                     QJsonObject {
                         {"id", 1}, {"enCurso", true}, {"hechos", 0}, {"total", 1000000}}}});
            m_reloj = E::abrir(m_codigoReloj);
            m_reloj->nexvia().setEsperaSondeo(kEspera);
            Tareas::esperar(m_reloj->nexvia().cargar(m_reloj.get()));
        }
        const auto leidas = [this] {
            return m_entorno.servicio
                .peticiones(E::ruta(m_codigoReloj, u"/ia/traduccion"_s), u"GET"_s)
                .size();
        };
        // Counts from the present number, so with 3 passes and a 40 ms wait at least two whole
        // waits lie between the reads. On a slow machine the clock slows down with the poll under
        // test, which a fixed sleep would not do.
        const qsizetype antes = leidas();
        QTRY_VERIFY_WITH_TIMEOUT(leidas() >= antes + pasadas, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Holds the reason when the start fails, so it can be shown as the test's message.
        const QString fallo = m_entorno.iniciar(u"tst_NexviaTraduccion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        // Set again for each test, after the reset of the environment.
        m_entorno.relevo.ajustar({{"rechazarSuscripciones", true}});
        // Navegacion is one object for the whole process, so a script opened by an earlier test
        // would otherwise look like a result of this one.
        Navegacion::shared().setGuion(std::nullopt);
    }
    void cleanup()
    {
        // Sessions go first, ending their polls before the checks and before the next reset.
        m_sesion.reset();
        m_reloj.reset();
        Navegacion::shared().setGuion(std::nullopt);
        // A dialog still open here means that a test left a question unanswered.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // With no origin the key must be absent from the body, not null or empty; the whole object is
    // compared, so an extra key fails too.
    void elCuerpoLlevaElOrigenSoloSiSeDa_data()
    {
        QTest::addColumn<std::optional<QString>>("origen");
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::newRow("sin origen")
            << std::optional<QString>() << QJsonObject {{"destino", "en"}, {"nivel", "estandar"}};
        QTest::newRow("con origen")
            << std::optional(u"es"_s)
            << QJsonObject {{"destino", "en"}, {"nivel", "estandar"}, {"origen", "es"}};
    }
    void elCuerpoLlevaElOrigenSoloSiSeDa()
    {
        QFETCH(std::optional<QString>, origen);
        QFETCH(QJsonObject, cuerpo);
        abrir();
        // Two parts, so the read made by the start finds the job still running and traduciendo()
        // can be checked before the end.
        traduccion({{"trabajo", QJsonObject {{"total", 2}}}});
        Tareas::esperar(nexvia().iniciarTraduccion(origen, u"en"_s, u"estandar"_s));
        const QJsonArray enviados = pedidos(u"/ia/traduccion"_s, u"POST"_s);
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(
            QJsonDocument::fromJson(enviados.first().toObject().value("cuerpo").toString().toUtf8())
                .object(),
            cuerpo);
        QVERIFY(nexvia().traduciendo());
        // The poll follows it to its end.
        QTRY_VERIFY_WITH_TIMEOUT(!nexvia().traduciendo(), 10000);
        QCOMPARE(nexvia().traduccion()->value("estado").toString(), u"lista");
    }

    // The job reads the service's copy: what was typed, the queued update and a save reach it
    // before the job is asked for.
    void alIniciarElGuionLlegaAntesQueElPedido()
    {
        abrir();
        // With waits of an hour the automatic save cannot come due during the test, so a save seen
        // below was caused by the start of the job.
        m_sesion->setEsperasGuardado({1h, 1h, 3s});
        m_sesion->editar(E::conTexto(m_sesion->renglones(), 1, u"Entra Beto."_s));
        QVERIFY(m_sesion->guardadoProgramado());
        // Plays the part of an editor with text it has not handed over yet: the heading changes
        // only when the session asks for it. The start must therefore empty the editor before it
        // sends anything.
        m_sesion->setVaciarEditor([this] {
            m_sesion->editar(E::conTexto(m_sesion->renglones(), 0, u"INT. BAR - NOCHE"_s));
        });
        // From here on the record holds only what the start itself sends.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(nexvia().iniciarTraduccion(std::nullopt, u"en"_s, u"rapido"_s));
        // Removed so that later work of the session cannot apply the edit again.
        m_sesion->setVaciarEditor({});
        QVERIFY(!m_sesion->guardadoProgramado());
        QCOMPARE(m_entorno.textosDelServicio(m_codigo),
                 (QStringList {u"INT. BAR - NOCHE"_s, u"Entra Beto."_s}));
        // The common prefix is cut off, leaving names such as "guardar". Only POSTs are listed, so
        // the reads of the poll cannot appear after the job's request.
        QStringList orden;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo), u"POST"_s))
            orden.append(
                entrada.toObject().value("ruta").toString().remove(E::ruta(m_codigo) + u"/"_s));
        QVERIFY2(!orden.isEmpty() && orden.first() == u"colaboracion/enviar"_s,
                 qPrintable(orden.join(u' ')));
        // indexOf gives the first match, so equality with the last position means one single job
        // request, with nothing after it.
        QCOMPARE(orden.indexOf(u"ia/traduccion"_s), orden.size() - 1);
        QVERIFY(orden.indexOf(u"guardar"_s) >= 0);
        // The last update still comes before the first save, so what is saved already includes
        // every edit.
        QVERIFY(orden.lastIndexOf(u"colaboracion/enviar"_s) < orden.indexOf(u"guardar"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!nexvia().traduciendo(), 10000);
    }

    void unInicioRechazadoSeLanza()
    {
        abrir();
        // Consent is withdrawn on the service after the client loaded it as given. The client only
        // finds out from the refusal.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"consentido", false}});
        bool lanzado = false;
        try {
            Tareas::esperar(nexvia().iniciarTraduccion(std::nullopt, u"en"_s, u"rapido"_s));
        } catch (const Error &) {
            lanzado = true;
        }
        QVERIFY(lanzado);
        QVERIFY(!nexvia().traduccion());
        // The refusal also corrects the client's own idea of the consent.
        QVERIFY(!nexvia().consentido());
        // Not even one read: a job that was refused must not start the poll.
        QCOMPARE(lecturas(), 0);
    }

    // A job already over at the first read still gets the poll, which reads once more and ends.
    void unaPrimeraLecturaTerminadaLeeUnaVezMas()
    {
        abrir();
        // No part to translate: the start's own read already finds it over.
        traduccion({{"trabajo", QJsonObject {{"total", 0}}}});
        Tareas::esperar(nexvia().iniciarTraduccion(std::nullopt, u"en"_s, u"rapido"_s));
        // This is the read made by the start itself, so loading the script added none.
        QCOMPARE(lecturas(), 1);
        QVERIFY(!nexvia().traduciendo());
        QTRY_COMPARE(lecturas(), 2);
        // Three passes of the clock without a third read show that the poll has really ended.
        esperarPasadas(3);
        QCOMPARE(lecturas(), 2);
    }

    void unaLecturaFallidaNoDetieneElSondeo()
    {
        abrir();
        leer({{"id", 4}, {"enCurso", true}, {"hechos", 0}, {"total", 1000}});
        nexvia().sondear();
        // The poll waits before its first read, so the fault is in place in time. It is used once
        // and later reads get normal answers.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/traduccion"_s)},
                                   {"estado", 500},
                                   {"veces", 1}});
        const qsizetype antes = lecturas();
        // Only one failure was set up, so further reads can happen only if the poll went on after
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(lecturas() >= antes + 3, 10000);
        QVERIFY(nexvia().traduciendo());
        // The record started with hechos at 0, so a higher value must come from a read that
        // succeeded after the poll began.
        QVERIFY(nexvia().traduccion()->value("hechos").toInt() >= 1);
    }

    void detenerPreguntaAntes()
    {
        abrir();
        leer({{"id", 4}, {"enCurso", true}, {"hechos", 0}, {"total", 1000}});
        nexvia().sondear();

        {
            // Answers the dialog with "Cancelar"; vistos then shows that exactly this one question
            // was asked.
            Modales modales({Modales::pulsar(u"Cancelar"_s)});
            Tareas::esperar(nexvia().cancelarTraduccion());
            QCOMPARE(modales.vistos(), QStringList {u"alerta: ¿Detener la traducción?"_s});
        }
        QVERIFY(pedidos(u"/ia/traduccion"_s, u"DELETE"_s).isEmpty());
        const qsizetype antes = lecturas();
        // Refusing the question must leave the poll running, not merely leave the job alone on the
        // service.
        QTRY_VERIFY_WITH_TIMEOUT(lecturas() >= antes + 2, 10000);

        QStringList mensajes;
        {
            // Notes the detail text before pressing the button, since the dialog is gone once it
            // has been answered.
            Modales modales({[&mensajes](const Modales::Modal &modal) {
                if (modal.aviso)
                    mensajes.append(modal.aviso->detalle);
                return Modales::pulsar(u"Detener"_s)(modal);
            }});
            Tareas::esperar(nexvia().cancelarTraduccion());
        }
        QCOMPARE(mensajes, QStringList {u"No se creará la copia traducida."_s});
        QCOMPARE(pedidos(u"/ia/traduccion"_s, u"DELETE"_s).size(), 1);
        // Taken after the stop has completed, so a read made as part of stopping is not mistaken
        // for another pass.
        const qsizetype despues = lecturas();
        QVERIFY(!nexvia().traduciendo());
        QCOMPARE(nexvia().traduccion()->value("estado").toString(), u"por_reponer");
        esperarPasadas(3);
        QCOMPARE(lecturas(), despues);
    }

    void sinClienteElSondeoTermina()
    {
        abrir();
        leer({{"id", 4}, {"enCurso", true}, {"hechos", 0}, {"total", 1000}});
        nexvia().sondear();
        const qsizetype antes = lecturas();
        // Waits for a first pass, so that the session is dropped while the poll is known to be
        // active.
        QTRY_VERIFY_WITH_TIMEOUT(lecturas() >= antes + 1, 10000);
        m_sesion.reset();
        const qsizetype alSoltar = lecturas();
        esperarPasadas(3);
        // One read may already have been on its way when the client went, so one more is allowed.
        QVERIFY(lecturas() <= alSoltar + 1);
        const qsizetype luego = lecturas();
        // After that allowance the number has to stay the same for another three passes.
        esperarPasadas(3);
        QCOMPARE(lecturas(), luego);
    }

    // Waiting between passes when its client goes, the poll ends at once and asks nothing more.
    void elSondeoEnEsperaAcabaConSuCliente()
    {
        // With a wait of an hour the poll is certain to be between passes when the session goes.
        abrir(1h);
        leer({{"id", 4}, {"enCurso", true}, {"hechos", 0}, {"total", 1000}});
        const qsizetype antes = lecturas();
        // The poll as `sondear` starts it, held here to see when it ends.
        QCoro::Task<> sondeo = nexvia().sondeoTraduccion(++nexvia().m_generacionTraduccion);
        QVERIFY(nexvia().m_esperaTraduccion.pausada);
        QVERIFY(!sondeo.isReady());
        m_sesion.reset();
        // Checked straight after the reset with no event loop in between: destroying the client
        // must itself wake the waiting poll and let it finish.
        QVERIFY(sondeo.isReady());
        esperarPasadas(3);
        QCOMPARE(lecturas(), antes);
    }

    void sinIdNumericoNoSeHaceNada_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::newRow("sin id") << QJsonValue();
        QTest::newRow("texto") << QJsonValue(u"4"_s);
        // A JSON number, but not a whole one, so checking only for a number would let it through.
        QTest::newRow("con fracción") << QJsonValue(4.5);
    }
    void sinIdNumericoNoSeHaceNada()
    {
        QFETCH(QJsonValue, id);
        abrir();
        // A finished record that names a script to open, so a wrongly accepted id would show up in
        // Navegacion.
        QJsonObject registro {{"enCurso", false}, {"estado", "lista"}, {"guion", m_codigo}};
        if (!id.isUndefined())
            registro.insert("id", id);
        leer(registro);
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(nexvia().cerrarAviso(true));
        Tareas::esperar(nexvia().reponer());
        // The record stays, because without a usable id the service cannot be told that its notice
        // was closed.
        QVERIFY(nexvia().traduccion());
        QVERIFY(!Navegacion::shared().guion());
        QVERIFY(m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/traduccion"_s)).isEmpty());
    }

    void cerrarSinGuionNoAbreNada()
    {
        abrir();
        // The record has no "guion", so closing with true asks to open something that does not
        // exist. The notice must still close and the service must still be told, with 7 in the
        // path.
        leer({{"id", 7}, {"enCurso", false}, {"estado", "error"}, {"error", "No se pudo."}});
        Tareas::esperar(nexvia().cerrarAviso(true));
        QVERIFY(!nexvia().traduccion());
        QCOMPARE(pedidos(u"/ia/traduccion/7/vista"_s, u"POST"_s).size(), 1);
        QVERIFY(!Navegacion::shared().guion());
    }

    // A finished translation: closing its notice with "abrir" shows the new copy.
    void listaAbreLaCopia()
    {
        abrir();
        traduccion({{"trabajo", QJsonObject {{"total", 1}, {"idioma", "Inglés"}}}});
        Tareas::esperar(nexvia().iniciarTraduccion(std::nullopt, u"en"_s, u"rapido"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!nexvia().traduciendo(), 10000);
        const QJsonObject registro = *nexvia().traduccion();
        QCOMPARE(registro.value("estado").toString(), u"lista");
        const QString copia = registro.value("guion").toString();
        // The copy is a script of its own, so its code must differ from that of the original.
        QVERIFY(!copia.isEmpty() && copia != m_codigo);
        // The title is the original's with the job's idioma in brackets.
        QCOMPARE(registro.value("titulo").toString(), u"Prueba (Inglés)");

        Tareas::esperar(nexvia().cerrarAviso(true));
        // Compared with the code read before closing, since the record is gone by now.
        QCOMPARE(Navegacion::shared().guion(), std::optional(copia));
        QVERIFY(!nexvia().traduccion());
        QCOMPARE(pedidos(u"/ia/traduccion/1/vista"_s, u"POST"_s).size(), 1);
    }

    void reponerAbreLaCopiaORecuerdaElFallo()
    {
        abrir();
        leer({{"id", 3}, {"enCurso", false}, {"estado", "por_reponer"}, {"puedeAbrir", true}});
        // Fails once, so the first reponer shows the error and the second, further down, reaches
        // the service normally.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/traduccion/3/reponer"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}},
                                   {"veces", 1}});
        QStringList detalles;
        {
            Modales modales({[&detalles](const Modales::Modal &modal) {
                if (modal.aviso)
                    detalles.append(modal.aviso->detalle);
                return Modales::pulsar(u"Aceptar"_s)(modal);
            }});
            Tareas::esperar(nexvia().reponer());
            // The alert joins the status and the service's message: 500 and "Se cayó." give "Error
            // 500: Se cayó."
            QCOMPARE(modales.vistos(), QStringList {u"alerta: Error 500: Se cayó."_s});
        }
        QCOMPARE(detalles, QStringList {QString()});
        // The record is kept after the failure; without it the second call would have no id to
        // work with.
        QVERIFY(nexvia().traduccion());
        QVERIFY(!Navegacion::shared().guion());

        Tareas::esperar(nexvia().reponer());
        QVERIFY(!nexvia().traduccion());
        QVERIFY(Navegacion::shared().guion());
        QVERIFY(*Navegacion::shared().guion() != m_codigo);
    }

    // A code from the service that names a file of this computer opens nothing, and the file
    // stays as it was.
    void unGuionLocalDelServicioNoSeAbre()
    {
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"mio.guion"_s);
        {
            // The inner block closes the file, so its contents are written before the modification
            // time is taken.
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write("no tocar");
        }
        const QDateTime antes = QFileInfo(ruta).lastModified();
        abrir();
        const QString local = u"archivo:"_s + ruta;
        // First way in: the code comes in the translation record. The notice closes as usual, but
        // nothing is opened.
        leer({{"id", 5}, {"enCurso", false}, {"estado", "lista"}, {"guion", local}});
        Tareas::esperar(nexvia().cerrarAviso(true));
        QVERIFY(!nexvia().traduccion());
        QVERIFY(!Navegacion::shared().guion());

        leer({{"id", 6}, {"enCurso", false}, {"estado", "por_reponer"}, {"puedeAbrir", true}});
        // Second way in: a successful answer to reponer carries the local code. A status of 200 is
        // not enough, and here the user is told.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/traduccion/6/reponer"_s)},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {{"guion", local}}},
                                   {"veces", 1}});
        {
            Modales modales({Modales::pulsar(u"Aceptar"_s)});
            Tareas::esperar(nexvia().reponer());
            QCOMPARE(modales.vistos(),
                     QStringList {
                         u"alerta: El servicio respondió con un guion que no se puede abrir."_s});
        }
        QVERIFY(!Navegacion::shared().guion());
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), QByteArray("no tocar"));
        // Contents and time together also catch a rewrite with the same bytes.
        QCOMPARE(QFileInfo(ruta).lastModified(), antes);
    }

    void lasNotasSeMarcanVistas()
    {
        // Does not use abrir, because the notes must be on the service before the client loads.
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        m_entorno.servicio.gancho(
            "POST", u"traduccion"_s,
            QJsonObject {{"codigo", m_codigo},
                         {"notas",
                          QJsonObject {{"id", 9},
                                       {"idioma", "Inglés"},
                                       {"notas", QJsonArray {"Una nota."}}}}});
        m_sesion = E::abrir(m_codigo);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
        QVERIFY(nexvia().notasTraduccion());
        Tareas::esperar(nexvia().notasVistas());
        QVERIFY(!nexvia().notasTraduccion());
        // The id in the path is that of the notes' record, 9.
        QCOMPARE(pedidos(u"/ia/traduccion/9/notas-vistas"_s, u"POST"_s).size(), 1);
        // The service no longer sends them.
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
        QVERIFY(!nexvia().notasTraduccion());
    }
};

REGISTRAR_PRUEBA(tst_NexviaTraduccion)
#include "tst_NexviaTraduccion.moc"
