// The sync engine against the stand-in service, the real collaboration core and real offline
// copies in a temporary data folder.
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/GuionesAbiertos.h"
#include "almacen/Sincronizacion.h"
#include "colaboracion/NucleoColaboracion.h"
#include "modelo/Renglon.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests and engine share one core, and documents inside it are referred to by integer handles.
// Without it no test could build a script, so a failed load aborts the whole run instead of
// failing test by test.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// The core takes JSON as text. A value that is neither array nor object goes through toObject()
// and comes out as `{}`, so pass one of those two.
QByteArray compacto(const QJsonValue &valor)
{
    return valor.isArray() ? QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact);
}

// Each call draws a new id, so two lines with equal text are still different elements to the core.
// Tests that edit an existing line need a fixed id instead.
QJsonObject linea(const QString &texto)
{
    return {{u"id"_s, Renglon::nuevoId()}, {u"tipo"_s, u"action"_s}, {u"texto"_s, texto}};
}

// Reads the lines in document order from an open handle and leaves it open; closing it is up to
// the caller.
QStringList textos(int documento)
{
    QStringList resultado;
    const QJsonObject contenido = QJsonDocument::fromJson(nucleo().contenido(documento)).object();
    for (const QJsonValue &elemento : contenido.value(u"elementos").toArray())
        resultado.append(elemento[u"texto"].toString());
    return resultado;
}

// Opens a throwaway document to read a saved state, so nothing done here reaches the copy on disk
// or another handle.
QStringList textosDe(const QString &estado, const QStringList &pendientes = {})
{
    const int documento = nucleo().abrir(estado, pendientes);
    const QStringList resultado = textos(documento);
    nucleo().cerrar(documento);
    return resultado;
}

// One edit that appends a line: the update the core makes of it.
QString agregar(int documento, const QString &texto)
{
    // The core is given the complete list of elements and works out the difference itself. The
    // edit also changes `documento`, so repeated calls on one handle build on each other. An empty
    // update would make the later counts of sends meaningless, hence the abort.
    QJsonArray elementos = QJsonDocument::fromJson(nucleo().contenido(documento))
                               .object()
                               .value(u"elementos")
                               .toArray();
    elementos.append(linea(texto));
    const std::optional<QString> actualizacion = nucleo().editar(documento, compacto(elementos));
    if (!actualizacion || actualizacion->isEmpty())
        qFatal("El núcleo no produjo una actualización");
    return *actualizacion;
}

// Reads the file each time, so it shows what the engine has written to disk and not what it holds
// in memory. It gives no value when there is no copy.
std::optional<CopiaLocal> leerCopia(const QString &codigo)
{
    return CopiaLocal::leer(codigo, CopiaLocal::carpeta());
}

using Estado = Sincronizacion::EstadoCopia;

} // namespace

// The service and the temporary folder last for the whole run, while the user, account and engine
// are made anew in init() for each test. A typical test creates a script, puts a copy on disk,
// clears the request log or plants a fault, runs a pass and then compares three things: the
// engine's state, the file and the requests received.
class tst_Sincronizacion : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    // Holds the copies, local scripts and settings of the run, and is deleted with its content
    // when the test object is destroyed.
    QTemporaryDir m_casa;
    ServicioPrueba::Usuario m_usuario;
    std::unique_ptr<Cuenta> m_cuenta;
    // The engine is built on a reference to `*m_cuenta`, so the account must outlive it. It is
    // declared after the account and cleanup() resets it first.
    std::unique_ptr<Sincronizacion> m_motor;

    Sincronizacion &motor() { return *m_motor; }
    // Uses the token of the test's own user and not the account's. Helpers can therefore still
    // reach the service after a test has changed or cleared the session.
    ClienteAPI cliente() const { return ClienteAPI(m_servicio.base(), m_usuario.token); }

    // Creates the script directly on the service, without the engine. To supply a document of your
    // own in `extra`, pass `conDocumento` as false, because the seeded one would replace it under
    // the same key.
    QString crearGuion(const QString &titulo, bool conDocumento = true, QJsonObject extra = {})
    {
        extra.insert(u"dueno"_s, m_usuario.id);
        extra.insert(u"titulo"_s, titulo);
        if (conDocumento) {
            // The seed is one line made from the title, so a script called "Uno" starts with "Uno
            // empieza". Expected texts in the tests rely on that first line.
            const QString estado
                = nucleo().semilla(compacto(QJsonArray {linea(titulo + u" empieza"_s)}), "[]");
            extra.insert(u"documento"_s, QJsonObject {{u"estado"_s, estado}});
        }
        return m_servicio.gancho("POST", u"guiones"_s, extra)[u"codigo"].toString();
    }

    // A copy as the engine downloads it, then `cuantas` offline edits queued in it as a session
    // leaves them: the state holds them and `pendientes` lists their updates.
    CopiaLocal copiaConPendientes(const QString &codigo, int cuantas)
    {
        // Downloading through the engine gives the copy the same generation and base that a real
        // one would have. Calling this again for a code downloads it once more before queueing.
        Tareas::esperar(motor().guardarSinConexion(codigo));
        std::optional<CopiaLocal> copia = leerCopia(codigo);
        if (!copia)
            qFatal("No se descargó la copia");
        // The lines are numbered from 1 and carry the script's code, for example "<codigo> sin
        // conexión 1", so a test can tell which copy a line came from.
        const int documento = nucleo().abrir(copia->estado, QStringList());
        for (int i = 1; i <= cuantas; ++i)
            copia->pendientes.append(
                agregar(documento, u"%1 sin conexión %2"_s.arg(codigo).arg(i)));
        // Taken after the loop, so the state already contains the queued edits. Saving the earlier
        // state would leave updates in the list that the copy's own text does not show.
        copia->estado = nucleo().estado(documento);
        nucleo().cerrar(documento);
        copia->guardar(codigo, CopiaLocal::carpeta());
        return *copia;
    }

    // The script's text as the service holds it: its state with its log applied.
    QStringList textosServicio(const QString &codigo)
    {
        const EstadoColaboracion estado = Tareas::esperar(cliente().estadoColaboracion(codigo));
        // A script without a document has no state to open; it reads as having no lines.
        if (!estado.estado)
            return {};
        const int documento = nucleo().abrir(*estado.estado, estado.actualizaciones);
        const QStringList resultado = textos(documento);
        nucleo().cerrar(documento);
        return resultado;
    }

    // Another writer appends one line to the script on the service.
    void enviarAjena(const QString &codigo, const QString &texto)
    {
        // Builds the update on the service's current text in a separate document. The copy on disk
        // knows nothing of it until a pass pulls it in.
        const EstadoColaboracion estado = Tareas::esperar(cliente().estadoColaboracion(codigo));
        const int otro = nucleo().abrir(*estado.estado, estado.actualizaciones);
        const QString actualizacion = agregar(otro, texto);
        nucleo().cerrar(otro);
        Tareas::esperar(cliente().enviar(codigo, actualizacion));
    }

    // The path also matches the longer ones beneath it, so `guiones/<codigo>` with a null method
    // counts whatever was asked about that script. Clear the log first, or the requests made while
    // preparing the test are counted too.
    int cuantas(const QString &ruta, const QString &metodo)
    {
        return int(m_servicio.peticiones(ruta, metodo).size());
    }

    // A plain pass, without uploading local scripts, awaited to its end. Tests that must look or
    // interfere halfway call the engine directly and keep the task.
    void sincronizar() { Tareas::esperar(motor().sincronizar(false)); }

    // Plants a fault for the requests that match the path. `fallo` says what happens to them: a
    // delay, a status, a cut connection or a truncated reply.
    void fallar(const QString &ruta, QJsonObject fallo)
    {
        fallo.insert(u"ruta"_s, ruta);
        m_servicio.fallar(fallo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // Must come before anything asks for the data folder, since the location of the copies is
        // derived from this variable.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        // Both calls are needed: the first makes a plain QSettings() use INI files, the second
        // sends those files to the temporary folder. They come before the first QSettings object
        // because setPath does not affect existing ones.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_casa.filePath(u"ajustes"_s));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Sincronizacion"_s);
        QSettings().setValue(u"carpetaLocal"_s, m_casa.filePath(u"locales"_s));
        // Keeps tokens in memory so that the run neither reads nor changes the user's real
        // keychain.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        // init() deletes this folder recursively before each test. If the redirection had failed,
        // that would wipe the real offline copies, so the run stops here.
        QVERIFY(CopiaLocal::carpeta().startsWith(m_casa.path()));
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        // Loads the core now, so a missing script ends the run before any test starts.
        nucleo();
    }

    void init()
    {
        // Leftovers would alter the next test: a planted fault would hit its requests, and a stray
        // copy would be visited by its passes. The user is created after the service is reset, and
        // the engine last, once the account has its token.
        m_servicio.reiniciar();
        QDir(CopiaLocal::carpeta()).removeRecursively();
        QDir(m_casa.filePath(u"locales"_s)).removeRecursively();
        // Settings persist between tests. Some of them turn this on, and with it a pass also
        // downloads the library's scripts that have no copy.
        QSettings().setValue(u"guardarTavorlineEnMac"_s, false);
        m_usuario
            = m_servicio.crearUsuario({{u"nombre"_s, u"Ana"_s}, {u"correo"_s, u"ana@x.test"_s}});
        m_cuenta = std::make_unique<Cuenta>(m_servicio.base());
        m_cuenta->setToken(m_usuario.token);
        m_motor = std::make_unique<Sincronizacion>(*m_cuenta);
    }

    void cleanup()
    {
        // The engine goes first because it refers to the account.
        m_motor.reset();
        m_cuenta.reset();
    }

    void cleanupTestCase() { m_servicio.detener(); }

    // ---- One copy

    void dosPendientesDosEnviosDosEscriturasUnaLecturaUnGuardado()
    {
        // Follows a pass through its stages: two sends, each followed by a write to disk, then one
        // read of others' updates and one save on the service. The delays open windows in which
        // the file can be inspected between stages.
        const QString codigo = crearGuion(u"Uno"_s);
        copiaConPendientes(codigo, 2);
        motor().refrescar();
        QCOMPARE(motor().copias().value(codigo), Estado::porSubir(2));
        QCOMPARE(motor().sinEnviar(), 2);
        // Making the copy already produced requests; without this they would be added to the
        // counts below.
        m_servicio.borrarPeticiones();

        // The second send and the pull wait a moment, long enough to look at the file meanwhile.
        const QString ruta = u"guiones/"_s + codigo;
        // `saltar` lets the first send through at once, so the delay falls on the second. During
        // that second the file must show one update left.
        fallar(ruta + u"/colaboracion/enviar"_s,
               {{u"metodo"_s, u"POST"_s}, {u"saltar"_s, 1}, {u"retrasoMs"_s, 1000}});
        fallar(ruta + u"/colaboracion/pendientes"_s,
               {{u"metodo"_s, u"GET"_s}, {u"retrasoMs"_s, 1000}});
        // The task starts running when it is created and returns at its first wait, so the engine
        // is already busy on the next line.
        QCoro::Task<> paso = motor().sincronizar(false);
        QVERIFY(motor().sincronizando());
        // Each accepted update is on disk before the next one leaves.
        QTRY_COMPARE_WITH_TIMEOUT(leerCopia(codigo)->pendientes.size(), 1, 5000);
        // `base` is the number of the last service update the copy has absorbed. It rises with
        // each accepted send, so a pass interrupted here would not send the first update again.
        QCOMPARE(leerCopia(codigo)->base, 1);
        QTRY_COMPARE_WITH_TIMEOUT(leerCopia(codigo)->pendientes.size(), 0, 5000);
        QCOMPARE(leerCopia(codigo)->base, 2);
        // The read is still held back by its delay at this point. The save has to come after it,
        // so that it includes what others have written.
        QCOMPARE(cuantas(ruta + u"/guardar"_s, u"POST"_s), 0);
        // A task can be moved but not copied, and it must be awaited before the test ends because
        // it uses the engine.
        Tareas::esperar(std::move(paso));

        QCOMPARE(cuantas(ruta + u"/colaboracion/enviar"_s, u"POST"_s), 2);
        QCOMPARE(cuantas(ruta + u"/colaboracion/pendientes"_s, u"GET"_s), 1);
        QCOMPARE(cuantas(ruta + u"/guardar"_s, u"POST"_s), 1);
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
        QCOMPARE(motor().sinEnviar(), 0);
        QVERIFY(motor().ultima());
        QVERIFY(!motor().sinConexion());
        QVERIFY(!motor().sincronizando());
        const QStringList esperados {u"Uno empieza"_s, codigo + u" sin conexión 1"_s,
                                     codigo + u" sin conexión 2"_s};
        QCOMPARE(textosServicio(codigo), esperados);
        QCOMPARE(textosDe(leerCopia(codigo)->estado), esperados);
    }

    // With nothing queued, the pass makes one read and no save, even though the text changed: what
    // it pulled came from the service, which has it already.
    void sinPendientesSoloLeeLoDeOtros()
    {
        const QString codigo = crearGuion(u"Dos"_s);
        copiaConPendientes(codigo, 0);
        // Another writer sends one update.
        const EstadoColaboracion estado = Tareas::esperar(cliente().estadoColaboracion(codigo));
        const int otro = nucleo().abrir(*estado.estado, estado.actualizaciones);
        const QString suya = agregar(otro, u"de otra persona"_s);
        nucleo().cerrar(otro);
        Tareas::esperar(cliente().enviar(codigo, suya));
        m_servicio.borrarPeticiones();

        sincronizar();
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/enviar"_s, u"POST"_s), 0);
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/pendientes"_s, u"GET"_s), 1);
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/guardar"_s, u"POST"_s), 0);
        const CopiaLocal copia = *leerCopia(codigo);
        // The seeded copy had no base. Absorbing the other writer's update, the first in the log,
        // makes it 1.
        QCOMPARE(copia.base, 1);
        QCOMPARE(textosDe(copia.estado), (QStringList {u"Dos empieza"_s, u"de otra persona"_s}));
    }

    // This copy bolded a word while another writer deleted the words before it: merging leaves
    // two formatting marks side by side, which the copy's document tidies in a change of its
    // own. That change goes to the service in the same pass, and the service ends with the
    // copy's document.
    void laLimpiezaDeUnaFusionSeEnviaConLosPendientes()
    {
        // A fixed id makes both edits fall on the same paragraph. With linea() each version would
        // be a different element and the two changes would not meet.
        const auto registro = [](const QString &texto, const QString &html) {
            return QJsonObject {{u"id"_s, u"a"_s},
                                {u"tipo"_s, u"action"_s},
                                {u"texto"_s, texto},
                                {u"html"_s, html}};
        };
        const QString inicial = nucleo().semilla(
            compacto(QJsonArray {registro(u"Ana sale de casa."_s, u"<b>Ana</b> sale de casa."_s)}),
            "[]");
        const QString codigo = crearGuion(u"Cinco"_s, false,
                                          {{u"documento"_s, QJsonObject {{u"estado"_s, inicial}}}});
        CopiaLocal copia = copiaConPendientes(codigo, 0);
        const int propio = nucleo().abrir(copia.estado, QStringList());
        // The queued edit changes formatting alone: "de" becomes bold and the text stays the same.
        copia.pendientes.append(
            *nucleo().editar(propio,
                             compacto(QJsonArray {registro(
                                 u"Ana sale de casa."_s, u"<b>Ana</b> sale <b>de</b> casa."_s)})));
        copia.estado = nucleo().estado(propio);
        nucleo().cerrar(propio);
        copia.guardar(codigo, CopiaLocal::carpeta());

        const EstadoColaboracion estado = Tareas::esperar(cliente().estadoColaboracion(codigo));
        // The words to delete start at offset 3, right after "Ana", and take 6 characters, so the
        // line goes from 17 to 11. Passing the zone tells the core exactly which characters went,
        // instead of leaving it to infer that from the two texts.
        const int otro = nucleo().abrir(*estado.estado, estado.actualizaciones);
        // The other writer deletes " sale " with Backspace: its view says where.
        const QString suya = *nucleo().editar(
            otro, compacto(QJsonArray {registro(u"Anade casa."_s, u"<b>Ana</b>de casa."_s)}),
            ZonasEditadas {{u"a"_s, {{3, 3, 6}}}});
        nucleo().cerrar(otro);
        Tareas::esperar(cliente().enviar(codigo, suya));
        m_servicio.borrarPeticiones();

        sincronizar();
        // The copy's edit, then its clean-up.
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/enviar"_s, u"POST"_s), 2);
        const CopiaLocal despues = *leerCopia(codigo);
        QVERIFY(despues.pendientes.isEmpty());
        const EstadoColaboracion servicio = Tareas::esperar(cliente().estadoColaboracion(codigo));
        // Equal text is not enough here. The comparison covers the content with its formatting,
        // and the copy must report no changes of its own left to send.
        const int delServicio = nucleo().abrir(*servicio.estado, servicio.actualizaciones);
        const int deLaCopia = nucleo().abrir(despues.estado, QStringList());
        QCOMPARE(nucleo().contenido(delServicio), nucleo().contenido(deLaCopia));
        QCOMPARE(nucleo().propiasPendientes(deLaCopia), std::nullopt);
        // Same updates on both sides: each saves the same state once reopened.
        const auto reabierto = [](const QString &guardado) {
            // A state is reopened and saved once before comparing, so that both sides have gone
            // through the same steps and differences in how each was first written do not count.
            const int documento = nucleo().abrir(guardado, QStringList());
            const QString otra = nucleo().estado(documento);
            nucleo().cerrar(documento);
            return otra;
        };
        QCOMPARE(reabierto(nucleo().estado(delServicio)), reabierto(despues.estado));
        nucleo().cerrar(delServicio);
        nucleo().cerrar(deLaCopia);
    }

    void unHuecoDeCompactacionDescargaDeNuevo()
    {
        // The copy has absorbed update 1. Updates 2 and 3 are then folded into the service's state
        // and leave its log, so reading the log from 1 cannot supply them. The pass must notice
        // the gap and download the whole document, ending with base 3.
        const QString codigo = crearGuion(u"Tres"_s);
        enviarAjena(codigo, u"primera"_s);
        copiaConPendientes(codigo, 0);
        QCOMPARE(leerCopia(codigo)->base, 1);
        enviarAjena(codigo, u"segunda"_s);
        enviarAjena(codigo, u"tercera"_s);
        m_servicio.gancho("POST", u"guiones/"_s + codigo + u"/compactar"_s, QJsonObject());

        sincronizar();
        const CopiaLocal copia = *leerCopia(codigo);
        QCOMPARE(copia.base, 3);
        QVERIFY(copia.pendientes.isEmpty());
        QCOMPARE(textosDe(copia.estado),
                 (QStringList {u"Tres empieza"_s, u"primera"_s, u"segunda"_s, u"tercera"_s}));
    }

    void unaCopiaSinBaseVeElHuecoDeCompactacion()
    {
        // A freshly seeded script: its downloaded copy has absorbed no service update at all.
        const QString codigo = crearGuion(u"Cuatro"_s);
        // One offline edit is queued on a copy whose base is empty, so the gap has to be detected
        // without a number to compare from.
        copiaConPendientes(codigo, 1);
        QCOMPARE(leerCopia(codigo)->base, std::nullopt);
        enviarAjena(codigo, u"ajena 1"_s);
        enviarAjena(codigo, u"ajena 2"_s);
        m_servicio.gancho("POST", u"guiones/"_s + codigo + u"/compactar"_s, QJsonObject());

        sincronizar();
        // A snapshot of the copy, which never saw the compacted updates, would erase them.
        QStringList esperados {u"Cuatro empieza"_s, u"ajena 1"_s, u"ajena 2"_s,
                               codigo + u" sin conexión 1"_s};
        // Lines appended at the same time by two writers can end up in either order after merging.
        // Sorting both sides checks that each line survived without depending on that order.
        esperados.sort();
        QStringList enElServicio = textosServicio(codigo);
        enElServicio.sort();
        QCOMPARE(enElServicio, esperados);
        const CopiaLocal copia = *leerCopia(codigo);
        QVERIFY(copia.pendientes.isEmpty());
        QStringList enLaCopia = textosDe(copia.estado);
        enLaCopia.sort();
        QCOMPARE(enLaCopia, esperados);
    }

    void unaRespuestaCortadaNoDejaNadaRoto_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("conCopia");
        // With a copy, the reply cut short is the read of others' updates. Without one it is the
        // first download, where the path is that of the script itself.
        QTest::newRow("lectura de una copia") << u"/colaboracion/pendientes"_s << true;
        QTest::newRow("descarga de una copia nueva") << QString() << false;
    }
    void unaRespuestaCortadaNoDejaNadaRoto()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, conCopia);
        const QString codigo = crearGuion(u"Cinco"_s);
        if (conCopia)
            copiaConPendientes(codigo, 0);
        GuionResumen resumen;
        resumen.id = codigo;
        // The script without a copy is reached through this list, which a pass consults once the
        // setting below is on.
        motor().usarGuionesBiblioteca([resumen] { return QList {resumen}; });
        QSettings().setValue(u"guardarTavorlineEnMac"_s, true);
        const QString archivo = CopiaLocal::carpeta() + u'/' + CopiaLocal::nombreArchivo(codigo);
        // In the row without a copy this file does not exist, so the bytes stay empty and are not
        // compared later.
        QFile antes(archivo);
        const QByteArray copiaAntes
            = antes.open(QIODevice::ReadOnly) ? antes.readAll() : QByteArray();
        // Another writer's update, so that the reply has something to cut.
        enviarAjena(codigo, u"ajena"_s);
        // 1,000 bytes announced, 400 sent, then the connection closes.
        fallar(u"guiones/"_s + codigo + ruta,
               {{u"metodo"_s, u"GET"_s}, {u"anunciados"_s, 1000}, {u"enviados"_s, 400}});

        sincronizar();
        QVERIFY(motor().sinConexion());
        // The engine is new in this test, so an empty time means that no pass has completed.
        QVERIFY(!motor().ultima());
        if (conCopia) {
            QFile despues(archivo);
            QVERIFY(despues.open(QIODevice::ReadOnly));
            // Compared byte by byte: a failed read must not even rewrite the file with equivalent
            // content.
            QCOMPARE(despues.readAll(), copiaAntes);
        } else {
            QVERIFY(!QFile::exists(archivo));
        }
    }

    // ---- The pass as a whole

    void unCorteEnLaTerceraDeCincoDejaElRestoParaLaSiguiente()
    {
        // The first pass succeeds for all five and gives a time to compare with. The connection
        // then breaks at the third script, which stops the pass: the first two are finished and
        // the last three wait for the next one.
        QStringList codigos;
        for (int i = 0; i < 5; ++i) {
            codigos.append(crearGuion(u"Guion %1"_s.arg(i)));
            copiaConPendientes(codigos.last(), 0);
        }
        sincronizar();
        const std::optional<QDateTime> anterior = motor().ultima();
        QVERIFY(anterior);
        // Queues one edit in each copy, so each script has something that can be left unsent.
        for (const QString &codigo : codigos)
            copiaConPendientes(codigo, 1);
        // The pass goes in the folder's order.
        const QStringList orden = CopiaLocal::codigos(CopiaLocal::carpeta());
        QCOMPARE(orden.size(), 5);
        // The wildcard covers whatever is requested for the third script, so the cut does not
        // depend on which operation comes first.
        fallar(u"guiones/"_s + orden.at(2) + u"/*"_s, {{u"cortar"_s, true}, {u"veces"_s, 10}});

        sincronizar();
        QVERIFY(motor().sinConexion());
        QCOMPARE(motor().ultima(), anterior);
        QVERIFY(!motor().sincronizando());
        QCOMPARE(motor().copias().value(orden.at(0)), Estado::disponible());
        QCOMPARE(motor().copias().value(orden.at(1)), Estado::disponible());
        for (int i = 2; i < 5; ++i)
            QCOMPARE(motor().copias().value(orden.at(i)), Estado::porSubir(1));
        // Positions 2, 3 and 4 keep one update each: 3 in total. The last two were not attempted.
        QCOMPARE(motor().sinEnviar(), 3);

        m_servicio.gancho("DELETE", u"fallos"_s);
        sincronizar();
        QVERIFY(!motor().sinConexion());
        QVERIFY(motor().ultima() > anterior);
        for (const QString &codigo : codigos) {
            QCOMPARE(motor().copias().value(codigo), Estado::disponible());
            // Two lines, the seed and the offline edit. A third would mean that an update had been
            // sent and applied twice as a separate line.
            QCOMPARE(textosServicio(codigo).size(), 2);
        }
    }

    void rechazoDeAcceso_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("pendientes");
        QTest::newRow("403 sin pendientes") << 403 << 0;
        QTest::newRow("403 con pendientes") << 403 << 2;
        QTest::newRow("404 sin pendientes") << 404 << 0;
        QTest::newRow("404 con pendientes") << 404 << 1;
        // 410 on a send means that the document was remade and the work has to be rescued. On the
        // read, with nothing queued, it removes the copy as 403 and 404 do.
        QTest::newRow("410 de la lectura") << 410 << 0;
    }

    // Losing access deletes a copy that has nothing unsent, but keeps one that does, marked
    // `sinAcceso`, because that work exists nowhere else. The refusal affects one script and the
    // pass goes on to the next.
    void rechazoDeAcceso()
    {
        QFETCH(int, estado);
        QFETCH(int, pendientes);
        const QString codigo = crearGuion(u"Perdido"_s);
        const QString otro = crearGuion(u"Sigue"_s);
        copiaConPendientes(codigo, pendientes);
        copiaConPendientes(otro, 1);
        // The fault must hit the first request the pass makes for this copy: a send when updates
        // are queued, otherwise the read.
        const QString operacion
            = pendientes > 0 ? u"colaboracion/enviar"_s : u"colaboracion/pendientes"_s;
        fallar(u"guiones/"_s + codigo + u"/"_s + operacion,
               {{u"estado"_s, estado}, {u"cuerpo"_s, QJsonObject {{u"message"_s, u"No."_s}}}});

        sincronizar();
        if (pendientes == 0) {
            QVERIFY(!leerCopia(codigo));
            QVERIFY(!motor().copias().contains(codigo));
            QVERIFY(motor().titulosSinAcceso().isEmpty());
        } else {
            const CopiaLocal copia = *leerCopia(codigo);
            QVERIFY(copia.sinAcceso);
            QCOMPARE(copia.pendientes.size(), pendientes);
            QCOMPARE(motor().copias().value(codigo), Estado::sinAcceso());
            QCOMPARE(motor().titulosSinAcceso().value(codigo), u"Perdido"_s);
            // Its updates no longer count, and later passes leave it alone.
            QCOMPARE(motor().sinEnviar(), 0);
            m_servicio.borrarPeticiones();
            sincronizar();
            QCOMPARE(cuantas(u"guiones/"_s + codigo, QString()), 0);
            QCOMPARE(*leerCopia(codigo), copia);
        }
        // The pass went on with the other script.
        QCOMPARE(motor().copias().value(otro), Estado::disponible());
        QVERIFY(motor().ultima());
    }

    void sinAutenticacionBorraElTokenYSeDetiene()
    {
        const QString primero = crearGuion(u"A"_s);
        copiaConPendientes(primero, 1);
        const CopiaLocal antes = *leerCopia(primero);
        // The expired token is put in both the keychain and the account, so the test can see that
        // each of them is cleared.
        Llavero::guardar(u"caducado"_s, m_servicio.base());
        m_cuenta->setToken(u"caducado"_s);

        sincronizar();
        QVERIFY(!m_cuenta->token());
        QVERIFY(!Llavero::leer(m_servicio.base()));
        QVERIFY(!motor().ultima());
        QVERIFY(!motor().sincronizando());
        // The refused pass leaves the copy as it was, with its update still queued.
        QCOMPARE(*leerCopia(primero), antes);
    }

    void sinSesionNoHaceNada()
    {
        const QString codigo = crearGuion(u"A"_s);
        copiaConPendientes(codigo, 1);
        m_cuenta->setToken(std::nullopt);
        m_servicio.borrarPeticiones();
        QSignalSpy sincronizando(m_motor.get(), &Sincronizacion::sincronizandoCambiado);
        sincronizar();
        // The engine leaves before it announces anything: no change of state, no request and no
        // time recorded.
        QCOMPARE(sincronizando.size(), 0);
        QVERIFY(!motor().ultima());
        QCOMPARE(m_servicio.peticiones().size(), 0);
    }

    void sinCopiasSoloMarcaLaHora()
    {
        // Sets the offline mark first, to show that a pass with no copies to visit still clears it
        // and records the time.
        Tareas::esperar(motor().alCambiarConexion(false));
        QVERIFY(motor().sinConexion());
        sincronizar();
        QVERIFY(!motor().sinConexion());
        QVERIFY(motor().ultima());
        QVERIFY(motor().copias().isEmpty());
    }

    void unPasoPedidoDuranteOtroRegresa()
    {
        const QString codigo = crearGuion(u"A"_s);
        copiaConPendientes(codigo, 0);
        fallar(u"guiones/"_s + codigo + u"/colaboracion/pendientes"_s, {{u"retrasoMs"_s, 500}});
        m_servicio.borrarPeticiones();
        QCoro::Task<> primero = motor().sincronizar(false);
        QVERIFY(motor().sincronizando());
        // The second request returns at once instead of waiting for the first. The engine is still
        // busy and has no finished time, and in the end a single read was made.
        sincronizar();
        QVERIFY(motor().sincronizando());
        QVERIFY(!motor().ultima());
        Tareas::esperar(std::move(primero));
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/pendientes"_s, u"GET"_s), 1);
        QVERIFY(motor().ultima());
    }

    void unArchivoIlegibleSeReemplazaPorUnaDescarga()
    {
        const QString codigo = crearGuion(u"Roto"_s);
        // init() removed the folder and no copy has been saved yet, so it has to be created by
        // hand.
        QDir().mkpath(CopiaLocal::carpeta());
        QFile archivo(CopiaLocal::carpeta() + u'/' + CopiaLocal::nombreArchivo(codigo));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("{no es json");
        archivo.close();

        sincronizar();
        // The content cannot be read, so the script's code has to come from the file name. The
        // download then replaces the broken file.
        QCOMPARE(textosDe(leerCopia(codigo)->estado), QStringList {u"Roto empieza"_s});
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
    }

    void guardarTodosDescargaLosDeLaBiblioteca()
    {
        // Four cases for the library download: no copy yet, open in a session, gone from the
        // service, and already copied with an update waiting.
        const QString nuevo = crearGuion(u"Nuevo"_s);
        const QString abierto = crearGuion(u"Abierto"_s);
        const QString borrado = u"no-existe"_s;
        const QString conCopia = crearGuion(u"Con copia"_s);
        copiaConPendientes(conCopia, 1);
        const auto resumen = [](const QString &id) {
            GuionResumen guion;
            guion.id = id;
            return guion;
        };
        // The function captures locals by reference, so no pass may call it after this test
        // returns; cleanup() then destroys the engine that holds it.
        motor().usarGuionesBiblioteca([&] {
            return QList {resumen(nuevo), resumen(abierto), resumen(borrado), resumen(conCopia)};
        });
        const GuionesAbiertos::Registro registro(abierto);

        sincronizar();
        // With the setting off, the library list alone downloads nothing.
        QVERIFY(!leerCopia(nuevo));
        QSettings().setValue(u"guardarTavorlineEnMac"_s, true);
        m_servicio.borrarPeticiones();
        sincronizar();
        QCOMPARE(motor().copias().value(nuevo), Estado::disponible());
        QVERIFY(leerCopia(nuevo)->guion);
        QVERIFY(!leerCopia(abierto));
        // An open script belongs to its session, so the engine asks the service nothing about it,
        // not even for a first copy.
        QCOMPARE(cuantas(u"guiones/"_s + abierto, QString()), 0);
        // The failed download leaves no file behind, and the scripts listed after it are still
        // handled.
        QVERIFY(!QFile::exists(CopiaLocal::carpeta() + u'/' + CopiaLocal::nombreArchivo(borrado)));
        QCOMPARE(motor().copias().value(conCopia), Estado::disponible());
    }

    void conSubirLocalesSubePrimeroYVisitaLoQueSubio()
    {
        GuardadoLocal::nuevo(QString(), u"Local uno"_s);
        GuardadoLocal::nuevo(QString(), u"Local dos"_s);
        const QString nube = crearGuion(u"Subido"_s);
        int subidas = 0;
        motor().usarSubida(
            [&](GuionResumen, ClienteAPI api, NucleoColaboracion &) -> QCoro::Task<> {
                ++subidas;
                // What an upload leaves behind: the offline copy of the new cloud script.
                const EstadoColaboracion estado = co_await api.estadoColaboracion(nube);
                CopiaLocal copia;
                copia.estado = *estado.estado;
                copia.generacion = estado.generacion;
                copia.guardar(nube, CopiaLocal::carpeta());
            });

        sincronizar();
        // Two local scripts are waiting, yet a pass with `false` leaves them alone.
        QCOMPARE(subidas, 0);
        m_servicio.borrarPeticiones();
        Tareas::esperar(motor().sincronizar(true));
        QCOMPARE(subidas, 2);
        const QJsonArray peticiones = m_servicio.peticiones(u"guiones/"_s + nube, QString());
        // Each of the two uploads reads the state once and then the pass reads the updates, which
        // makes three. The read coming last shows that copies created by the uploads are visited
        // in the same pass.
        QCOMPARE(peticiones.size(), 3);
        QVERIFY(peticiones.at(2)[u"ruta"].toString().endsWith(u"/colaboracion/pendientes"_s));
        QCOMPARE(motor().copias().value(nube), Estado::disponible());
    }

    // ---- Scripts open in a session

    void elGuionAbiertoNoSeToca()
    {
        const QString codigo = crearGuion(u"Abierto"_s);
        const CopiaLocal antes = copiaConPendientes(codigo, 2);
        const QString otro = crearGuion(u"Cerrado"_s);
        copiaConPendientes(otro, 1);
        m_servicio.borrarPeticiones();
        {
            // The script counts as open while this object lives; the braces end that before the
            // checks below.
            const GuionesAbiertos::Registro registro(codigo);
            sincronizar();
        }
        QCOMPARE(cuantas(u"guiones/"_s + codigo, QString()), 0);
        QCOMPARE(*leerCopia(codigo), antes);
        QCOMPARE(motor().copias().value(otro), Estado::disponible());
    }

    void unGuionAbiertoDuranteElPasoNoSeEscribe()
    {
        const QString codigo = crearGuion(u"Abierto"_s);
        const CopiaLocal antes = copiaConPendientes(codigo, 2);
        fallar(u"guiones/"_s + codigo + u"/colaboracion/enviar"_s, {{u"retrasoMs"_s, 400}});
        m_servicio.borrarPeticiones();
        // The first send is held for 400 ms, so the pass is already waiting inside the script when
        // it is opened. The optional lets the registration begin at that moment instead of at its
        // declaration.
        QCoro::Task<> paso = motor().sincronizar(false);
        std::optional<GuionesAbiertos::Registro> registro;
        registro.emplace(codigo);
        Tareas::esperar(std::move(paso));

        // The session owns the copy now: the accepted update stays listed for it to send again.
        QCOMPARE(*leerCopia(codigo), antes);
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/enviar"_s, u"POST"_s), 1);
        // Finding the script open ends the work on it: there is no second send and no read. The
        // pass itself still completes and records its time.
        QCOMPARE(cuantas(u"guiones/"_s + codigo + u"/colaboracion/pendientes"_s, u"GET"_s), 0);
        QVERIFY(motor().ultima());
    }

    // ---- The account changes during a pass

    void unCambioDeCuentaDetieneElPaso_data()
    {
        QTest::addColumn<bool>("otraCuenta");
        QTest::newRow("cierre de sesión") << false;
        QTest::newRow("otra cuenta") << true;
    }

    void unCambioDeCuentaDetieneElPaso()
    {
        QFETCH(bool, otraCuenta);
        const QString codigo = crearGuion(u"A"_s);
        copiaConPendientes(codigo, 2);
        // The delay keeps one send in flight while the account changes. The pass must notice this
        // when the reply arrives, and it may not continue with either the old session or the new
        // one.
        fallar(u"guiones/"_s + codigo + u"/colaboracion/enviar"_s, {{u"retrasoMs"_s, 400}});
        m_servicio.borrarPeticiones();
        QCoro::Task<> paso = motor().sincronizar(false);
        if (otraCuenta) {
            const auto otra = m_servicio.crearUsuario(
                {{u"nombre"_s, u"Bea"_s}, {u"correo"_s, u"bea@x.test"_s}});
            m_cuenta->setToken(otra.token);
        } else {
            // The sign-out clears the token, then deletes the folder of copies.
            m_cuenta->setToken(std::nullopt);
        }
        QVERIFY(QDir(CopiaLocal::carpeta()).removeRecursively());
        Tareas::esperar(std::move(paso));

        // Saving the accepted update would have created the folder again, bringing back a copy
        // that the sign-out had removed.
        QVERIFY(!QDir(CopiaLocal::carpeta()).exists());
        const QJsonArray envios = m_servicio.peticiones(u"guiones/"_s + codigo, QString());
        // The one request left before the change and carries the first user's token. Nothing is
        // sent in the name of the second account.
        QCOMPARE(envios.size(), 1);
        QCOMPARE(envios.at(0)[u"cabeceras"][u"authorization"].toString(),
                 u"Bearer "_s + m_usuario.token);
        QVERIFY(!motor().sincronizando());
        QVERIFY(!motor().ultima());
        QVERIFY(motor().copias().isEmpty());
    }

    // ---- 409 and 410 on a send

    void sinDocumentoSeSiembraConLaCopia()
    {
        const QString codigo = crearGuion(u"Sin sembrar"_s);
        copiaConPendientes(codigo, 2);
        // The service lost the document after the copy was made.
        const QString sinDocumento = crearGuion(u"Sin sembrar"_s, false);
        // The copy moves to a script that has no document. Its offline lines still carry the first
        // code, which is why the expected texts use `codigo`.
        const CopiaLocal copia = *leerCopia(codigo);
        copia.guardar(sinDocumento, CopiaLocal::carpeta());
        CopiaLocal::eliminar(codigo, CopiaLocal::carpeta());
        m_servicio.borrarPeticiones();

        sincronizar();
        const QString ruta = u"guiones/"_s + sinDocumento;
        QCOMPARE(cuantas(ruta + u"/colaboracion/inicializar"_s, u"POST"_s), 1);
        // Two updates take three sends: the first is refused because there is no document, the
        // copy seeds one through `inicializar`, and both updates are then sent.
        QCOMPARE(cuantas(ruta + u"/colaboracion/enviar"_s, u"POST"_s), 3);
        QCOMPARE(cuantas(ruta + u"/guardar"_s, u"POST"_s), 1);
        QCOMPARE(motor().copias().value(sinDocumento), Estado::disponible());
        const QStringList esperados {u"Sin sembrar empieza"_s, codigo + u" sin conexión 1"_s,
                                     codigo + u" sin conexión 2"_s};
        QCOMPARE(textosServicio(sinDocumento), esperados);
        QCOMPARE(textosDe(leerCopia(sinDocumento)->estado), esperados);
        QVERIFY(leerCopia(sinDocumento)->generacion);
    }

    void unDocumentoRehechoSeRescataYSeDescarga_data()
    {
        QTest::addColumn<bool>("sembradoPorOtro");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("410") << false << u"Rehecho"_s << u"Rehecho (sin enviar).guion"_s;
        QTest::newRow("409 y ya sembrado por otro")
            << true << u"Rehecho"_s << u"Rehecho (sin enviar).guion"_s;
        // A name holds 255 bytes: the title gives way to " (sin enviar).guion", 19 of them.
        QTest::newRow("título largo")
            << false << QString(300, u'r') << QString(236, u'r') + u" (sin enviar).guion"_s;
    }

    // When the service's document is no longer the one the copy grew from, the queued edits cannot
    // be merged. They are written to a separate .guion file and the copy is replaced by a fresh
    // download, so neither version overwrites the other.
    void unDocumentoRehechoSeRescataYSeDescarga()
    {
        QFETCH(bool, sembradoPorOtro);
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        const QString codigo = crearGuion(titulo);
        copiaConPendientes(codigo, 2);
        const QString ruta = u"guiones/"_s + codigo;
        if (sembradoPorOtro) {
            // The document exists, but the send answers that it does not, so the copy tries to
            // seed it and finds it already seeded. That leads to the same rescue as a 410.
            fallar(ruta + u"/colaboracion/enviar"_s, {{u"estado"_s, 409}});
        } else {
            const QString nuevo
                = nucleo().semilla(compacto(QJsonArray {linea(u"rehecho en el servidor"_s)}), "[]");
            // Replaces the document and its generation, which makes updates based on the old one
            // unacceptable to the service.
            m_servicio.gancho("POST", ruta + u"/regenerar"_s, QJsonObject {{u"estado"_s, nuevo}});
        }
        const EstadoColaboracion servidor = Tareas::esperar(cliente().estadoColaboracion(codigo));
        QSignalSpy rescatados(m_motor.get(), &Sincronizacion::guionRescatado);

        sincronizar();
        QCOMPARE(rescatados.size(), 1);
        const QString archivo = rescatados.at(0).at(1).toString();
        QCOMPARE(QFileInfo(archivo).fileName(), nombre);
        QFile rescate(archivo);
        QVERIFY(rescate.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(rescate.readAll());
        // The rescued file must hold each unsent line; after the download it is the one place
        // where they remain.
        QVERIFY(texto.contains(codigo + u" sin conexión 1"_s));
        QVERIFY(texto.contains(codigo + u" sin conexión 2"_s));

        // The copy is the service's document now, with nothing left to send.
        const CopiaLocal copia = *leerCopia(codigo);
        QVERIFY(copia.pendientes.isEmpty());
        // The copy takes the new generation, so its future sends are addressed to the document
        // that the service has now.
        QCOMPARE(copia.generacion, servidor.generacion);
        QCOMPARE(textosDe(copia.estado), textosServicio(codigo));
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
        m_servicio.borrarPeticiones();
        sincronizar();
        QCOMPARE(cuantas(ruta + u"/colaboracion/enviar"_s, u"POST"_s), 0);
        // A second pass finds an ordinary copy: it sends nothing and writes no second rescue file.
        QCOMPARE(rescatados.size(), 1);
    }

    // ---- Actions on one copy

    void guardarSinConexionMuestraSuFallo()
    {
        // This action is asked for directly by the user, so a failure is reported through the
        // `error` signal. The success that follows adds no further signal.
        QSignalSpy errores(m_motor.get(), &Sincronizacion::error);
        Tareas::esperar(motor().guardarSinConexion(u"no-existe"_s));
        QCOMPARE(errores.size(), 1);
        QVERIFY(errores.at(0).at(0).toString().startsWith(u"Error 404"_s));
        QVERIFY(motor().copias().isEmpty());

        const QString codigo = crearGuion(u"Guardado"_s);
        Tareas::esperar(motor().guardarSinConexion(codigo));
        QCOMPARE(errores.size(), 1);
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
    }

    void quitarCopia()
    {
        const QString conCambios = crearGuion(u"A"_s);
        const QString sinCambios = crearGuion(u"B"_s);
        copiaConPendientes(conCambios, 1);
        copiaConPendientes(sinCambios, 0);
        QSignalSpy errores(m_motor.get(), &Sincronizacion::error);

        // Removing a copy with queued updates would lose them, so the engine refuses, says why and
        // leaves the file in place.
        motor().quitarCopia(conCambios);
        QCOMPARE(errores.size(), 1);
        QCOMPARE(errores.at(0).at(0).toString(),
                 u"Este guion tiene cambios sin enviar. Sincroniza antes de quitar su copia."_s);
        QVERIFY(leerCopia(conCambios));

        motor().quitarCopia(sinCambios);
        QCOMPARE(errores.size(), 1);
        QVERIFY(!leerCopia(sinCambios));
        QVERIFY(!motor().copias().contains(sinCambios));
    }

    void sinEnviarSumaLoQueSePuedeEnviar()
    {
        // Writes copies by hand without the service. The queued "x" is no real update; that is
        // enough here because refreshing counts the entries and does not apply them.
        const auto escribir = [](const QString &codigo, int pendientes, bool sinAcceso) {
            CopiaLocal copia;
            copia.estado = nucleo().semilla("[]", "[]");
            for (int i = 0; i < pendientes; ++i)
                copia.pendientes.append(u"x"_s);
            copia.sinAcceso = sinAcceso;
            copia.guardar(codigo, CopiaLocal::carpeta());
        };
        escribir(u"a"_s, 2, false);
        escribir(u"b"_s, 3, false);
        escribir(u"c"_s, 0, false);
        escribir(u"d"_s, 4, true);
        QSignalSpy cambios(m_motor.get(), &Sincronizacion::copiasCambiadas);
        motor().refrescar();
        QCOMPARE(cambios.size(), 1);
        // 2 + 3 + 0 = 5. The 4 in "d" are left out because a copy without access cannot send them.
        QCOMPARE(motor().sinEnviar(), 5);
        QCOMPARE(motor().copias().value(u"d"_s), Estado::sinAcceso());
        QCOMPARE(motor().titulosSinAcceso().value(u"d"_s), QString());
        motor().refrescar();
        // Reading the same files again changes nothing, so there is no second signal and views are
        // not redrawn for no reason.
        QCOMPARE(cambios.size(), 1);
    }

    // ---- Starting

    void laRedQueVuelveLanzaUnPaso()
    {
        const QString codigo = crearGuion(u"A"_s);
        copiaConPendientes(codigo, 1);
        m_servicio.borrarPeticiones();
        // The engine starts out considering itself online, so hearing that there is a network is
        // no change and starts no pass. Losing it sets the mark without a request, and its return
        // after that starts one.
        Tareas::esperar(motor().alCambiarConexion(true));
        QVERIFY(!motor().ultima());
        Tareas::esperar(motor().alCambiarConexion(false));
        QVERIFY(motor().sinConexion());
        QVERIFY(!motor().ultima());
        QCOMPARE(m_servicio.peticiones().size(), 0);
        Tareas::esperar(motor().alCambiarConexion(true));
        QVERIFY(!motor().sinConexion());
        QVERIFY(motor().ultima());
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
    }

    void arrancarRefrescaYRepiteLosPasos()
    {
        const QString codigo = crearGuion(u"A"_s);
        copiaConPendientes(codigo, 1);
        // Shortened so that a repeated pass fits within the test's waiting time; it is set before
        // starting the engine.
        motor().usarIntervalo(200ms);
        motor().arrancar();
        // The states are read from disk inside arrancar(), so they are available at once, while
        // the first pass has yet to finish.
        QCOMPARE(motor().copias().value(codigo), Estado::porSubir(1));
        QVERIFY(!motor().ultima());
        QTRY_VERIFY(motor().ultima());
        QCOMPARE(motor().copias().value(codigo), Estado::disponible());
        const QDateTime primera = *motor().ultima();
        // A later time proves that the engine repeated the pass by itself, since nothing here asks
        // for a second one.
        QTRY_VERIFY(*motor().ultima() > primera);
        motor().arrancar();
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Sincronizacion)
#include "tst_Sincronizacion.moc"
