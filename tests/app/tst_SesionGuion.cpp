/*
 * Opens, edits and closes SesionGuion objects against the service held by one EntornoSesion, which
 * is started once and reset before each test. A typical test stores a script there, plants an
 * answer or failure for one route, opens a session with E::abrir, and then compares the session's
 * state, the requests the service logged and the copy CopiaLocal left on disk. The order matters:
 * planted answers must be in place before the open they are meant for, and the offline tests need
 * an earlier open and close to leave a copy. Codes beginning with "archivo:" take another path,
 * reading a file with no network requests.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/CopiaLocal.h"
#include "almacen/EnVivoGuion.h"
#include "almacen/GuardadoLocal.h"
#include "escritura/EscrituraGuion.h"
#include "servicio/ClienteAPI.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

namespace {

// Compared whole against the session's notice, so a change of wording there has to be repeated
// here.
const QString avisoSinAccesoCopia = QStringLiteral(
    "Ya no tienes acceso a este guion en Tavorline. Ésta es tu copia de este equipo, con lo que "
    "no se llegó a enviar: copia lo que necesites.");

} // namespace

// Opening a script from the service, a local file and the offline copy; the session's state,
// role flags and closing.
class tst_SesionGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Opens the script once and closes it, leaving its offline copy on disk.
    void dejarCopia(const QString &codigo)
    {
        // A full open and close against the working service. Tests that need a copy call this
        // before they plant a failure or stop the service, because the copy can't be made
        // afterwards.
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        sesion->cerrar();
        QVERIFY(CopiaLocal::leer(codigo, CopiaLocal::carpeta()));
    }

private Q_SLOTS:
    // An empty text means the environment started. Any other text is the reason for the failure
    // and is printed, and Qt Test then runs none of the test functions.
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuion"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Runs before each test function and again for each data row. Tests here leave Beto signed in,
    // the account without a token or the service stopped, and the ones that follow count on this
    // reset to undo it.
    void init() { m_entorno.reiniciar(); }

    // Building a session already lists it in abiertas(), but it stays loading, read-only and
    // without a document. Requests begin with opening, which is why the count at the end is zero.
    void unaSesionNuevaEsDeSoloLecturaYSinDocumento()
    {
        SesionGuion sesion(QStringLiteral("abc"));
        QCOMPARE(sesion.estado(), SesionGuion::Estado::cargando());
        QVERIFY(sesion.soloLectura());
        QVERIFY(!sesion.puedeComentar());
        QVERIFY(sesion.renglones().isEmpty());
        QVERIFY(!sesion.documento());
        QVERIFY(SesionGuion::abiertas().contains(&sesion));
        QCOMPARE(m_entorno.peticiones(QString()), 0);
    }

    // The list holds sessions it doesn't own, so the destructor must take the session out or
    // abiertas() would keep a dangling pointer.
    void lasSesionesLiberadasDejanLasAbiertas()
    {
        auto sesion = std::make_unique<SesionGuion>(QStringLiteral("abc"));
        // Kept for the comparison alone; after the reset the address may be looked up but not
        // dereferenced.
        SesionGuion *puntero = sesion.get();
        sesion.reset();
        QVERIFY(!SesionGuion::abiertas().contains(puntero));
    }

    // The prefix decides, and it has to be at the start: "archivo:" with no path is still local,
    // while "x/archivo:/tmp/a.guion" belongs to the service.
    void esLocal_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("local");
        QTest::newRow("archivo") << "archivo:/tmp/a.guion" << true;
        QTest::newRow("solo el prefijo") << "archivo:" << true;
        QTest::newRow("servicio") << "k3j4h5g6f7d8" << false;
        QTest::newRow("prefijo en medio") << "x/archivo:/tmp/a.guion" << false;
    }
    void esLocal()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, local);
        QCOMPARE(SesionGuion(codigo).esLocal(), local);
    }

    // Two states are equal when both their case and their text are.
    void estadosIgualesPorSuTexto()
    {
        using Estado = SesionGuion::Estado;
        QCOMPARE(Estado::error("a"), Estado::error("a"));
        QVERIFY(Estado::error("a") != Estado::error("b"));
        // An error without a message must still differ from loading and ready, so comparing the
        // texts alone would not be enough.
        QVERIFY(Estado::error("") != Estado::cargando());
        QVERIFY(Estado::error("") != Estado::listo());
        QVERIFY(Estado::cargando() != Estado::listo());
    }

    // First open of a script that has lines but no shared document yet: the session builds the
    // document from those lines and posts it once to the inicializar route.
    void abreDelServicioSembrandoElDocumento()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."},
                                                    {{"autor", "Ana"}, {"duracionMinutos", 95}});
        // Added through a separate client and awaited before the open, because the session's
        // dictionary is compared as soon as opening returns.
        Tareas::esperar(ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token)
                            .agregarAlDiccionario("dravelin"));
        // Announces Ana's writing as active today. The check on activa() further down depends on
        // it and retries, since that value may settle after the open has returned.
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", true}}}});
        auto sesion = E::abrir(codigo);

        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
        QCOMPARE(sesion->titulo(), QStringLiteral("Prueba"));
        QCOMPARE(sesion->autor(), QStringLiteral("Ana"));
        QCOMPARE(sesion->duracionMinutos(), 95);
        QCOMPARE(sesion->rol(), QStringLiteral("propietario"));
        QVERIFY(!sesion->soloLectura());
        QVERIFY(sesion->puedeComentar());
        QVERIFY(sesion->usuario());
        QCOMPARE(sesion->usuario()->id, m_entorno.ana.id);
        QCOMPARE(sesion->diccionario(), QStringList({"dravelin"}));
        // Two entries, for the script's two lines.
        QCOMPARE(sesion->m_fotoRevision->size(), 2);
        QCOMPARE(EscrituraGuion::de(*sesion)->guionNumero(), 1);
        QTRY_VERIFY(EscrituraGuion::de(*sesion)->activa());
        // The service now holds the seeded document, and the session's base is its start.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/inicializar"), "POST"), 1);
        // Reads the lines back from the service's own document, which shows that what was posted
        // matches what the session displays.
        QCOMPARE(m_entorno.textosDelServicio(codigo), E::textos(sesion->renglones()));
        QVERIFY(sesion->generacion());
        // Seeding adds no logged update, so there is no id to take as the base yet. Once edits are
        // logged the base is the id of the last one, as the next test checks.
        QVERIFY(!sesion->base());
        QVERIFY(E::quieta(*sesion));
        QVERIFY(!sesion->sinEnviar());
        // The live link joins the script's channel, and the poll loop waits.
        QTRY_VERIFY_WITH_TIMEOUT(sesion->enVivo()->conectado(), 10000);
        // m_sondearYa is set while the poll loop waits and is empty once the session is closed, so
        // its truth value tells whether a loop is there.
        QTRY_VERIFY_WITH_TIMEOUT(bool(sesion->m_sondearYa), 10000);
    }

    // Opens a script whose document already exists and has two logged edits. The new session must
    // show the result of both and take the last log entry's id as its base.
    void abreUnDocumentoExistenteConSuBase()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        {
            auto primera = E::abrir(codigo);
            primera->editar(E::conTexto(primera->renglones(), 0, "INT. CASA - NOCHE"));
            // Waiting for quiet lets the first edit reach the service before the second is made,
            // so they aren't still pending together.
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*primera), 10000);
            primera->editar(E::conTexto(primera->renglones(), 0, "EXT. CASA - NOCHE"));
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*primera), 10000);
            primera->cerrar();
        }
        // Removes the offline copy the first session left, so the lines and the base of the second
        // can come from nowhere but the service.
        QDir(CopiaLocal::carpeta()).removeRecursively();
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"EXT. CASA - NOCHE"}));
        const QJsonArray log = m_entorno.documentoDelServicio(codigo).value("log").toArray();
        QCOMPARE(sesion->base(), log.last().toObject().value("id").toInteger());
    }

    // Reads the script's record field by field, with values that differ from what an empty record
    // would give, so a field that isn't read shows up as a failed comparison.
    void abreConLosDatosDelGuion()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"numeroTratamiento", "3"},
             {"formato", QJsonObject {{"tipo", "largo"}}},
             {"colorRevision", "rosa"},
             {"revisionPausada", true},
             {"baseRevision", QJsonArray {QJsonObject {{"id", "e1"}}}},
             {"siguienteColor", "azul"},
             {"planRevisionesColor", true},
             {"revisionesAnteriores", 2},
             {"revisionBloqueada", QJsonObject {{"vigente", true}}},
             {"configuracion", QJsonObject {{"mostrar_numero_escena", true}}},
             {"logoReportes",
              QJsonObject {{"url", "https://t.test/logo.png"}, {"posicion", "derecha"}}}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->numeroTratamiento(), QStringLiteral("3"));
        QCOMPARE(sesion->formato(), QJsonValue(QJsonObject {{"tipo", "largo"}}));
        // The record has no tipoProyecto. The session reports JSON null for it, which QJsonValue
        // keeps distinct from undefined.
        QCOMPARE(sesion->tipoProyecto(), QJsonValue(QJsonValue::Null));
        QCOMPARE(sesion->colorRevision(), QStringLiteral("rosa"));
        QVERIFY(sesion->revisionPausada());
        QCOMPARE(sesion->baseRevision().size(), 1);
        QCOMPARE(sesion->siguienteColor(), QStringLiteral("azul"));
        QVERIFY(sesion->planRevisionesColor());
        // The record carries a number and the session a yes or no: 2 earlier revisions read as
        // true.
        QVERIFY(sesion->hayRevisionesAnteriores());
        QCOMPARE(sesion->revisionBloqueada()->value("vigente"), true);
        // The record's key is mostrar_numero_escena; the parsed settings expose it as
        // mostrarNumeros.
        QVERIFY(sesion->configuracion().mostrarNumeros);
        QCOMPARE(sesion->logoReportes().url, QUrl("https://t.test/logo.png"));
        QVERIFY(sesion->logoReportes().derecha);
        // No owner was given when the script was created, and the script then belongs to Ana.
        QCOMPARE(sesion->dueno()->id, m_entorno.ana.id);
        QCOMPARE(sesion->dueno()->nombre, QStringLiteral("Ana"));
    }

    // Availability is parsed table by table, and a bad entry costs no more than its own table or
    // window. The answer planted here mixes good and bad entries to show where each loss stops.
    void laDisponibilidadLlegaAlAbrir()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        const QJsonObject documento {
            {"reparto",
             QJsonObject {{"porId", QJsonObject {{"c1", QJsonObject {{"2025-03-01", "si"}}}}},
                          // One day that is not a text empties the whole table.
                          {"porNombre", QJsonObject {{"ANA", QJsonObject {{"2025-03-01", 1}}}}},
                          {"fichas", QJsonObject {{"c1", "Ana"}}}}},
            {"locaciones",
             QJsonObject {
                 {"l1",
                  QJsonArray {QJsonObject {{"desde", "2025-03-01"}, {"hasta", "2025-03-10"}},
                              QJsonObject {{"desde", "2025-04-01"}}}}}}};
        // fallar also plants successful answers: with status 200 and a body it replaces what the
        // service would have said on this route.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/disponibilidad")},
                                   {"estado", 200},
                                   {"cuerpo", documento}});
        auto sesion = E::abrir(codigo);
        // Opening may return before availability has arrived, so the first check retries; once
        // porId is filled the others can be read directly.
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->disponibilidad().porId.isEmpty(), 10000);
        QCOMPARE(sesion->disponibilidad().porId.value("c1").value("2025-03-01"), "si");
        // The number 1 where a text belongs empties porNombre, while porId and fichas from the
        // same answer stay.
        QVERIFY(sesion->disponibilidad().porNombre.isEmpty());
        QCOMPARE(sesion->disponibilidad().fichas.value("c1"), "Ana");
        // Of the two windows sent for l1, the one from 2025-04-01 has no end date and is dropped,
        // leaving one.
        QCOMPARE(sesion->disponibilidad().locaciones.value("l1"),
                 QList<Disponibilidad::Ventana>({{"2025-03-01", "2025-03-10"}}));

        // A failed refresh keeps what the session had.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/disponibilidad")}, {"estado", 500}});
        Tareas::esperar(sesion->refrescarDisponibilidad());
        QCOMPARE(sesion->disponibilidad().fichas.value("c1"), "Ana");
    }

    // The role sets what is allowed and a lock takes it away: an editor may write and comment, but
    // an editor of a locked script is read-only and can't comment, the same as a reader.
    void lasBanderasDelRol_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<bool>("soloLectura");
        QTest::addColumn<bool>("puedeComentar");
        QTest::newRow("editor") << "editor" << false << false << true;
        QTest::newRow("comentador") << "comentador" << false << true << true;
        QTest::newRow("lector") << "lector" << false << true << false;
        QTest::newRow("editor bloqueado") << "editor" << true << true << false;
        QTest::newRow("comentador bloqueado") << "comentador" << true << true << false;
    }
    void lasBanderasDelRol()
    {
        QFETCH(QString, rol);
        QFETCH(bool, bloqueado);
        QFETCH(bool, soloLectura);
        QFETCH(bool, puedeComentar);
        // Beto's script, shared with Ana.
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}},
             {"bloqueado", bloqueado}});
        // The owner seeds the document first: a reader may not.
        Cuenta::shared().setToken(m_entorno.beto.token);
        // The token has to be switched before this open and switched back after it, because the
        // session acts for the account that is signed in.
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);

        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        // The role is reported as stored even when the script is locked; the lock shows in the two
        // flags alone.
        QCOMPARE(sesion->rol(), rol);
        QCOMPARE(sesion->soloLectura(), soloLectura);
        QCOMPARE(sesion->puedeComentar(), puedeComentar);
    }

    // An edit by a reader is dropped inside the session: neither the visible lines nor the queue
    // to the service change.
    void unLectorNoCambiaNada()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        // Ana owns the script and seeds its document, which Beto, as a reader, could not do.
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        const QList<Renglon> antes = sesion->renglones();
        sesion->editar(E::conTexto(antes, 0, "EXT. PLAYA - DÍA"));
        QCOMPARE(sesion->renglones(), antes);
        QVERIFY(sesion->porEnviar().isEmpty());
    }

    // With no offline copy to fall back on, a failed open ends in an error state that joins the
    // status and the service's message.
    void unaFallaDeAperturaQuedaEnElEstado_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("500") << 500 << "Error 500: Roto.";
        QTest::newRow("404 sin copia") << 404 << "Error 404: No existe.";
    }
    void unaFallaDeAperturaQuedaEnElEstado()
    {
        QFETCH(int, estado);
        QFETCH(QString, texto);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        // The expected text begins with "Error 500: " or "Error 404: ", both 11 characters long,
        // so mid(11) sends just the message, "Roto." for the first row, and the session has to put
        // the rest in front.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo)},
                                   {"estado", estado},
                                   {"cuerpo", QJsonObject {{"message", texto.mid(11)}}}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::error(texto));
        QVERIFY(!sesion->documento());
    }

    // The request succeeds but its body carries no document. The error therefore comes from
    // reading the state and not from the HTTP status, and the session must not become ready.
    void unEstadoSinDocumentoEsUnError()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/colaboracion/inicializar")},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {{"actualizaciones", QJsonArray()}}}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(),
                 SesionGuion::Estado::error(
                     "JavaScript: Este guion todavía no tiene documento compartido."));
    }

    // A 401 on the script's record signs the user out. The session stays in loading instead of
    // showing an error, and the token goes from both the account and the keychain.
    void unaSesionPerdidaVuelveAlInicioDeSesion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        // Stored first so that finding nothing in the keychain at the end proves a removal.
        Llavero::guardar(m_entorno.ana.token, Cuenta::shared().servidor());
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", E::ruta(codigo)}, {"estado", 401}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::cargando());
        QVERIFY(!Cuenta::shared().token());
        QVERIFY(!Llavero::leer(Cuenta::shared().servidor()));
    }

    // The user and the personal dictionary are optional for opening: if either request fails, the
    // session opens without that data.
    void unUsuarioQueFallaNoImpideAbrir()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "yo"}, {"estado", 500}});
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "yo/diccionario"}, {"estado", 401}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(!sesion->usuario());
        QVERIFY(sesion->diccionario().isEmpty());
        QVERIFY(!EscrituraGuion::de(*sesion)->activa());
        // The 401 came from the dictionary route, and there it must not sign the user out, unlike
        // a 401 on the script itself.
        QVERIFY(Cuenta::shared().token());
    }

    // A local script is opened, edited and closed with no request at all, and it leaves no offline
    // copy because the file is the script's own storage.
    void abreUnGuionLocalSinTocarLaRed()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Mi guion"));
        // Clears the log so the zero count below covers just the life of this session.
        m_entorno.servicio.borrarPeticiones();
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QCOMPARE(sesion->titulo(), QStringLiteral("Mi guion"));
        // A new file starts with a single empty-handed line to type on, of the scene heading type.
        QCOMPARE(sesion->renglones().size(), 1);
        QCOMPARE(sesion->renglones().first().tipo, QStringLiteral("scene_heading"));
        QVERIFY(!sesion->soloLectura());
        QVERIFY(sesion->documento());

        // Typing folds into unsaved changes of the file, with no traffic either.
        sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. ESTUDIO - NOCHE"));
        // porEnviar is the queue for the service and stays empty here; sinEnviar is still true
        // because unsaved changes of the file count as well.
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(sesion->cambiosLocales());
        QVERIFY(sesion->sinEnviar());
        // Gives a poll loop or a request time to show up before their absence is checked.
        QTest::qWait(300);
        QVERIFY(!bool(sesion->m_sondearYa));
        QCOMPARE(m_entorno.peticiones(QString()), 0);
        sesion->cerrar();
        QVERIFY(CopiaLocal::codigos(CopiaLocal::carpeta()).isEmpty());
    }

    // Content that can't be read and a file that isn't there both end in an error state.
    void unArchivoLocalIlegibleEsUnError()
    {
        const QString ruta = m_entorno.locales.filePath("roto.guion");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("<!DOCTYPE x><Guion/>");
        // Closing flushes the bytes to disk before the session reads the file.
        archivo.close();
        auto sesion = E::abrir(QStringLiteral("archivo:") + ruta);
        QCOMPARE(sesion->estado(),
                 SesionGuion::Estado::error("El archivo no tiene una estructura .guion válida."));
        auto falta
            = E::abrir(QStringLiteral("archivo:") + m_entorno.locales.filePath("no-existe.guion"));
        // For a missing file the case is fixed but the wording is not, so the text only has to be
        // present.
        QCOMPARE(falta->estado().caso, SesionGuion::Estado::Caso::error);
        QVERIFY(!falta->estado().texto.isEmpty());
    }

    // With the service away the session opens from its copy, stays editable, and keeps edits in a
    // queue that survives closing.
    void abreDeLaCopiaConElServicioParado()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        dejarCopia(codigo);
        // Both are stopped after the copy has been made, since making it needs a working service.
        m_entorno.relevo.detener();
        m_entorno.servicio.detener();

        auto sesion = E::abrir(codigo, E::rapidas);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->sinConexion());
        QVERIFY(!sesion->soloLectura());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
        QVERIFY(!sesion->usuario());

        // Typing offline queues; the loop keeps trying while the service is away.
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, mojada."));
        QCOMPARE(sesion->porEnviar().size(), 1);
        QTest::qWait(600);
        // After 600 ms of attempts the queue still holds exactly one entry: a failed attempt
        // neither drops the edit nor queues it twice.
        QCOMPARE(sesion->porEnviar().size(), 1);
        QVERIFY(sesion->sinEnviar());
        QVERIFY(sesion->sinConexion());
        sesion->cerrar();
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        QVERIFY(copia);
        // The queue can still be read from a closed session, and the copy must hold the same
        // entries or the offline edit would be lost.
        QCOMPARE(copia->pendientes, sesion->porEnviar());
    }

    // An answer that ends before its announced length counts as a lost connection, so the copy
    // opens just as it does when the service is stopped.
    void unaRespuestaCortadaAbreLaCopia()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        dejarCopia(codigo);
        // The script's record arrives cut off: 1,000 bytes announced, 400 sent.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo)},
                                   {"anunciados", 1000},
                                   {"enviados", 400},
                                   {"veces", 5}});

        auto sesion = E::abrir(codigo, E::rapidas);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->sinConexion());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
        sesion->cerrar();
    }

    // The connection is cut and there is no copy. sinConexion stays false because it describes a
    // session working from its copy, and here nothing was opened.
    void sinCopiaYSinServicioEsUnError()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        m_entorno.servicio.fallar({{"ruta", E::ruta(codigo)}, {"cortar", true}, {"veces", 5}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado().caso, SesionGuion::Estado::Caso::error);
        QVERIFY(!sesion->sinConexion());
    }

    // A refusal opens the copy only if the copy was already marked as having lost access. Without
    // the mark, a 404 is an error even though a copy exists.
    void accesoRetiradoAbreLaCopiaDeSoloLectura_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("403 marcada") << 403 << true;
        QTest::newRow("404 marcada") << 404 << true;
        QTest::newRow("410 marcada") << 410 << true;
        QTest::newRow("404 sin marcar") << 404 << false;
    }
    void accesoRetiradoAbreLaCopiaDeSoloLectura()
    {
        QFETCH(int, estado);
        QFETCH(bool, marcada);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        dejarCopia(codigo);
        std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        // dejarCopia has just checked that the copy can be read. The mark takes effect once
        // guardar writes it back, before the session opens.
        copia->sinAcceso = marcada;
        copia->guardar(codigo, CopiaLocal::carpeta());
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo)}, {"estado", estado}});

        auto sesion = E::abrir(codigo, E::rapidas);
        // The unmarked row ends here; what follows describes the read-only copy.
        if (!marcada) {
            QCOMPARE(sesion->estado().caso, SesionGuion::Estado::Caso::error);
            return;
        }
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->soloLectura());
        QVERIFY(!sesion->puedeComentar());
        QCOMPARE(sesion->aviso(), avisoSinAccesoCopia);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA"}));
        // Nobody talks to a service that withdrew access.
        m_entorno.servicio.borrarPeticiones();
        // Long enough for a poll to happen if the session were going to make one; the log was
        // cleared just before.
        QTest::qWait(600);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion")), 0);
        QCOMPARE(sesion->aviso(), avisoSinAccesoCopia);
    }

    // Closing a session that was never opened changes nothing: it stays in loading and writes no
    // copy, since there is no content to keep.
    void cerrarSinDocumentoDejaTodoEnOrden()
    {
        SesionGuion sesion(QStringLiteral("abc"));
        sesion.cerrar();
        QVERIFY(!sesion.documento());
        QCOMPARE(sesion.estado(), SesionGuion::Estado::cargando());
        QVERIFY(CopiaLocal::codigos(CopiaLocal::carpeta()).isEmpty());
    }

    // Closing writes the copy, frees the document, and stops the live link and the poll loop. The
    // state remains ready, so it can't be used to tell whether a document is still held.
    void cerrarEscribeLaCopiaYSueltaElDocumento()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        // The number is copied out because cerrar empties the optional, and the check on the
        // shared core needs it afterwards.
        const int documento = *sesion->documento();
        sesion->cerrar();
        QVERIFY(!sesion->documento());
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(!sesion->enVivo()->conectado());
        QVERIFY(!bool(sesion->m_sondearYa));
        // The core outlives the session, so asking it for the old number must throw; an answer
        // would mean the document had been left behind in it.
        QVERIFY_THROWS_EXCEPTION(ErrorJS, NucleoColaboracion::compartido()->contenido(documento));
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        QVERIFY(copia);
        QCOMPARE(copia->generacion, sesion->generacion());
        QVERIFY(copia->guion);
        QVERIFY(!copia->sinAcceso);
    }
};

// The moc include below belongs with this: a Q_OBJECT class defined in a .cpp needs its generated
// code included in the same file.
REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuion)
#include "tst_SesionGuion.moc"
