#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/CopiaLocal.h"
#include "almacen/EscrituraEnOrden.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/GuionesAbiertos.h"
#include "lectores/LectorGuion.h"
#include "sesion/SesionesAbiertas.h"

#include "EscritorioPrueba.h"
#include "RegistroPruebas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QTest>

#include <atomic>
#include <csignal>
#include <future>
#include <sys/resource.h>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// Short enough that a test sees several debounces, long enough that edits made one after the
// other fall inside one.
constexpr SesionGuion::EsperasGuardado esperasPrueba {400ms, 200ms, 1000ms};
// For another writer of the same script: its own automatic save never comes within a test, so
// the saves a test counts are those of the session it follows, however slow the machine.
constexpr SesionGuion::EsperasGuardado sinGuardadoAutomatico {1h, 200ms, 1000ms};

QByteArray bytesDe(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

QString rutaCopia(const QString &codigo)
{
    return CopiaLocal::carpeta() + u'/' + CopiaLocal::nombreArchivo(codigo);
}

QJsonObject copiaEnDisco(const QString &codigo)
{
    return QJsonDocument::fromJson(bytesDe(rutaCopia(codigo))).object();
}

// While it lives, every write of this process to a file past a few bytes fails as on a full
// disk: the kernel's file size limit, with its signal ignored so the write only reports EFBIG.
class LimiteEscritura
{
public:
    LimiteEscritura()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_anterior);
        m_senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_anterior;
        limite.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteEscritura()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_anterior);
        std::signal(SIGXFSZ, m_senal);
    }
    LimiteEscritura(const LimiteEscritura &) = delete;
    LimiteEscritura &operator=(const LimiteEscritura &) = delete;

private:
    rlimit m_anterior {};
    void (*m_senal)(int) = SIG_DFL;
};

QJsonArray arreglo(const QStringList &lista)
{
    return QJsonArray::fromStringList(lista);
}

} // namespace

// The automatic save and its catch-up, the offline copy, local files and quitting.
class tst_SesionGuionGuardado : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    QString rutaGuardar(const QString &codigo) { return E::ruta(codigo, "/guardar"); }
    QString rutaEnviar(const QString &codigo) { return E::ruta(codigo, "/colaboracion/enviar"); }

    std::unique_ptr<SesionGuion> abrir(const QString &codigo,
                                       SesionGuion::EsperasGuardado esperas = esperasPrueba)
    {
        auto sesion = E::abrir(codigo);
        sesion->setEsperasGuardado(esperas);
        return sesion;
    }

    // The file of the copy, checked key by key against what the session holds now.
    static void comprobarCopia(const SesionGuion &sesion, bool sinAcceso)
    {
        const QByteArray bytes = bytesDe(rutaCopia(sesion.codigo()));
        QVERIFY(!bytes.isEmpty());
        const QJsonDocument documento = QJsonDocument::fromJson(bytes);
        QVERIFY(documento.isObject());
        // One compact object: written back compactly it is the same bytes.
        QCOMPARE(documento.toJson(QJsonDocument::Compact), bytes);
        const QJsonObject copia = documento.object();
        QCOMPARE(copia.value("codigo").toString(), sesion.codigo());
        // Absent values are left out, never written as null.
        QCOMPARE(copia.contains("generacion"), sesion.generacion().has_value());
        QCOMPARE(copia.value("generacion").toString(), sesion.generacion().value_or(QString()));
        QCOMPARE(copia.contains("base"), sesion.base().has_value());
        QCOMPARE(copia.value("base").toInteger(-1), sesion.base().value_or(-1));
        QCOMPARE(copia.value("estado").toString(),
                 SesionGuion::nucleo()->estado(*sesion.documento()));
        QCOMPARE(copia.value("pendientes").toArray(), arreglo(sesion.porEnviar()));
        QCOMPARE(QByteArray::fromBase64(copia.value("guion").toString().toLatin1(),
                                        QByteArray::AbortOnBase64DecodingErrors),
                 *sesion.m_respuestaGuion);
        QCOMPARE(copia.contains("sinAcceso"), sinAcceso);
        if (sinAcceso)
            QCOMPARE(copia.value("sinAcceso"), QJsonValue(true));
        QCOMPARE(QFile::permissions(rutaCopia(sesion.codigo()))
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // No live notice wakes the poll loops: a session merges others' updates only when it asks.
    void sinAvisosEnVivo()
    {
        m_entorno.servicio.gancho("POST", "relevo", QJsonObject {{"rechazarSuscripciones", true}});
    }

    // A local script whose settings say `extra`, written through the core's own export.
    QString guionLocal(const QJsonObject &config = {})
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        if (config.isEmpty())
            return codigo;
        SesionGuion previa(codigo);
        Tareas::esperar(previa.abrir());
        const QJsonObject datos {{"titulo", "Local"}, {"config", config}};
        const QString texto = SesionGuion::nucleo()->exportar(
            *previa.documento(), "guion", QJsonDocument(datos).toJson(QJsonDocument::Compact),
            true);
        previa.cerrar();
        QFile archivo(codigo.mid(8));
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            archivo.write(texto.toUtf8());
        return codigo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionGuardado"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    // ---- Automatic save

    void unaPausaGuardaUnaVezYSoloConLaColaVacia()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo);
        // The first send lingers well past the save's wait, so the save finds the queue busy.
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"retrasoMs", 1500}});
        for (const QString texto :
             {"Entra Ana.", "Entra Ana, despacio.", "Entra Ana, muy despacio."})
            sesion->editar(E::conTexto(sesion->renglones(), 1, texto + QStringLiteral(" ")));
        QVERIFY(sesion->guardadoProgramado());
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.peticiones(rutaGuardar(codigo), "POST") == 1, 15000);
        // A further wait shows there is no second save.
        QTest::qWait(1500);
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 1);
        QVERIFY(E::quieta(*sesion));

        // Every send reached the service before the snapshot was asked for.
        const QJsonArray todas = m_entorno.servicio.peticiones(E::ruta(codigo), "POST");
        QCOMPARE(todas.last().toObject().value("ruta").toString(), rutaGuardar(codigo));
        const QJsonObject guardado = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                         .toObject()
                                         .value("ultimoGuardado")
                                         .toObject();
        const QJsonArray log = m_entorno.documentoDelServicio(codigo).value("log").toArray();
        QCOMPARE(guardado.value("base").toInteger(), log.last().toObject().value("id").toInteger());
        QStringList textos;
        for (const QJsonValue &e : guardado.value("contenido").toArray())
            textos.append(e.toObject().value("texto").toString());
        QCOMPARE(textos, QStringList({"INT. CASA - DÍA", "Entra Ana, muy despacio. "}));
    }

    void unCambioReiniciaLaEspera()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // The first change's wait is too long to end within the test; only the second change,
        // whose wait ends at once, can start the save, and it does so only by starting the wait
        // over. No interval of real time decides what this sees.
        auto sesion = abrir(codigo, {1h, 200ms, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Uno."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QVERIFY(sesion->guardadoProgramado());
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 0);
        sesion->setEsperasGuardado({0ms, 200ms, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Dos."));
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 1, 10000);
    }

    void sinGuardadoAutomaticoNoSeGuarda()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"configuracion", QJsonObject {{"autoguardado_activo", false}}}});
        auto sesion = abrir(codigo);
        QVERIFY(!sesion->configuracion().autoguardado);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QVERIFY(!sesion->guardadoProgramado());
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QTest::qWait(1000);
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 0);
    }

    void un409SePoneAlDiaYReintentaUnaVez()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana.", "Sale."});
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 200ms, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        // Another writer's update that this session has not merged.
        auto otra = abrir(codigo, sinGuardadoAutomatico);
        otra->editar(E::conTexto(otra->renglones(), 2, "Sale Beto."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);

        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(sesion->guardar());
        QStringList secuencia;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(E::ruta(codigo)))
            secuencia.append(p.toObject().value("ruta").toString().section(u'/', 2));
        QCOMPARE(secuencia, QStringList({"guardar", "colaboracion/pendientes", "guardar"}));
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio.", "Sale Beto."}));
        const QJsonArray log = m_entorno.documentoDelServicio(codigo).value("log").toArray();
        QCOMPARE(*sesion->base(), log.last().toObject().value("id").toInteger());
        const QJsonObject guardado = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                         .toObject()
                                         .value("ultimoGuardado")
                                         .toObject();
        QCOMPARE(guardado.value("base").toInteger(), *sesion->base());
    }

    void unSegundo409Reprograma()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo, {60s, 200ms, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        m_entorno.servicio.fallar({{"ruta", rutaGuardar(codigo)},
                                   {"estado", 409},
                                   {"cuerpo", QJsonObject {{"ultimoId", 999}}},
                                   {"veces", 2}});
        sesion->setEsperasGuardado(esperasPrueba);
        Tareas::esperar(sesion->guardar());
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 2);
        QVERIFY(sesion->guardadoProgramado());
        // The rescheduled save goes through.
        QTRY_VERIFY_WITH_TIMEOUT(!m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                      .toObject()
                                      .value("ultimoGuardado")
                                      .isNull(),
                                 10000);
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 3);
    }

    void un409TrasCompactarRecargaEnVezDeMezclar()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana.", "Sale."});
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 200ms, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        auto otra = abrir(codigo, sinGuardadoAutomatico);
        otra->editar(E::conTexto(otra->renglones(), 2, "Sale Beto."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/compactar"), QJsonObject {});
        const qsizetype estadosAntes
            = m_entorno.peticiones(E::ruta(codigo, "/colaboracion/estado"), "GET");

        sesion->setEsperasGuardado(esperasPrueba);
        Tareas::esperar(sesion->guardar());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/estado"), "GET"),
                 estadosAntes + 1);
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio.", "Sale Beto."}));
        QVERIFY(sesion->guardadoProgramado());
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 2, 10000);
    }

    void soloLecturaNoGuarda()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = abrir(codigo);
        QVERIFY(sesion->soloLectura());
        Tareas::esperar(sesion->guardar());
        QCOMPARE(m_entorno.peticiones(rutaGuardar(codigo), "POST"), 0);
        QVERIFY(!sesion->guardadoProgramado());
    }

    // ---- Offline copy

    void laCopiaTrasEditarCumpleLasReglas()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo, {60s, 200ms, 1000ms});
        QVERIFY(GuionesAbiertos::abierto(codigo));
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(copiaEnDisco(codigo).value("pendientes") == QJsonArray(), 10000);
        comprobarCopia(*sesion, false);

        sesion->cerrar();
        QVERIFY(!GuionesAbiertos::abierto(codigo));
    }

    // The copy is written on the writer's thread: while an earlier write of it is still held
    // there, the session takes further copies and the window goes on; the one left on disk is
    // the newest, whole, and no failure is told.
    void laCopiaQueEsperaSuTurnoEsLaUltima()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 60s, 1000ms});
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"veces", 100}});
        std::promise<void> abrirPaso;
        std::shared_future<void> paso = abrirPaso.get_future().share();
        auto empezada = std::make_shared<std::atomic<bool>>(false);
        const QFuture<std::optional<QString>> retenida = EscrituraEnOrden::encolar(
            rutaCopia(codigo), [paso, empezada]() -> std::optional<QString> {
                *empezada = true;
                paso.wait();
                return std::nullopt;
            });
        // A write still waiting for the thread gives way to a later one of the same file: the
        // session's copies must come while this one is already being written.
        QTRY_VERIFY_WITH_TIMEOUT(empezada->load(), 10000);
        for (const QString texto : {"Entra Ana.", "Entra Ana, despacio.", "Entra Ana, sin red."}) {
            sesion->editar(E::conTexto(sesion->renglones(), 1, texto));
            sesion->escribirCopia();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        sesion->escribirCopia();
        QVERIFY(!retenida.isFinished());
        abrirPaso.set_value();
        EscrituraEnOrden::esperar(rutaCopia(codigo));
        QTRY_VERIFY_WITH_TIMEOUT(sesion->m_copiaAnotada == sesion->m_copiasPedidas, 10000);
        QCOMPARE(sesion->falloArchivo(), std::nullopt);
        QVERIFY(!sesion->porEnviar().isEmpty());
        comprobarCopia(*sesion, false);
    }

    void laCopiaSeEscribeEnSeguidaAlSerRechazado()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // The debounce never fires within the test: whatever is on disk was written at once.
        auto sesion = abrir(codigo, {60s, 60s, 1000ms});
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"estado", 403}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(sesion->m_sinAccesoServidor, 10000);
        QCOMPARE(sesion->porEnviar().size(), 1);
        comprobarCopia(*sesion, true);
    }

    void laCopiaSeEscribeAlSalir()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo, {60s, 60s, 1000ms});
        QFile::remove(rutaCopia(codigo));
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"veces", 100}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, sin red."));
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QCOMPARE(sesion->porEnviar().size(), 1);
        comprobarCopia(*sesion, false);
    }

    // The service holds a script as an earlier version of the core stored it, and the offline
    // copy holds an edit that version made without a connection (a word typed in the second
    // line). Opened online, the document turns and then merges the copy's edit: the word is in
    // the session, on the service once, and in the script opened again.
    void pendienteDeUnaVersionAnteriorSeLeeAlAbrirEnLinea()
    {
        QFile archivo(
            QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/anterior/diez-lineas.json"));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QJsonObject anterior = QJsonDocument::fromJson(archivo.readAll()).object();
        const QJsonObject edicion
            = anterior.value("actualizaciones").toObject().value("escribir-offb").toObject();
        const QString codigo
            = m_entorno.servicio
                  .gancho("POST", "guiones",
                          QJsonObject {
                              {"dueno", m_entorno.ana.id},
                              {"titulo", "Anterior"},
                              {"contenido", anterior.value("lineas")},
                              {"documento", QJsonObject {{"estado", anterior.value("estado")}}}})
                  .toObject()
                  .value("codigo")
                  .toString();
        CopiaLocal copia;
        copia.codigo = codigo;
        copia.generacion = m_entorno.documentoDelServicio(codigo).value("generacion").toString();
        copia.estado = anterior.value("estado").toString();
        copia.pendientes = {edicion.value("actualizacion").toString()};
        QVERIFY(!copia.guardar(codigo, CopiaLocal::carpeta()));

        QStringList esperados;
        for (const QJsonValue &linea : anterior.value("lineas").toArray())
            esperados.append(linea.toObject().value("texto").toString());
        esperados[1] = edicion.value("texto").toString();
        auto sesion = abrir(codigo);
        QCOMPARE(E::textos(sesion->renglones()), esperados);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo), esperados);
        sesion->cerrar();
        sesion.reset();
        QFile::remove(rutaCopia(codigo));
        auto otra = abrir(codigo);
        QCOMPARE(E::textos(otra->renglones()), esperados);
    }

    // ---- Quitting a cloud script

    void salirSinRedGuardaLoPendienteYSeEnviaUnaVez_data()
    {
        QTest::addColumn<bool>("colgada");
        QTest::newRow("conexión cortada") << false;
        QTest::newRow("petición colgada") << true;
    }

    void salirSinRedGuardaLoPendienteYSeEnviaUnaVez()
    {
        QFETCH(bool, colgada);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // Nothing but the test and the quit sends: the poll loop sleeps throughout.
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 60s, 1000ms});
        QVERIFY(SesionesAbiertas::shared().abiertas().contains(sesion.get()));
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"veces", 100}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, sin red."));
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        const QString pendiente = sesion->porEnviar().value(0);
        QVERIFY(!pendiente.isEmpty());
        // The quit's own send either fails at once or hangs far longer than the quit waits.
        m_entorno.servicio.gancho("DELETE", "fallos");
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)},
                                   {"cortar", true},
                                   {"veces", 100},
                                   {"retrasoMs", colgada ? 30000 : 0}});

        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QVERIFY2(reloj.elapsed() < 20000, "el envío colgado no se canceló");
        QVERIFY(!sesion->enviando());
        QCOMPARE(sesion->porEnviar(), QStringList({pendiente}));
        QCOMPARE(copiaEnDisco(codigo).value("pendientes").toArray(), arreglo({pendiente}));
        sesion->cerrar();
        QVERIFY(!SesionesAbiertas::shared().abiertas().contains(sesion.get()));
        sesion.reset();

        // Back online, re-opening sends the kept update exactly once.
        m_entorno.servicio.gancho("DELETE", "fallos");
        auto otra = abrir(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        otra->cerrar();
        otra = abrir(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        qsizetype veces = 0;
        for (const QJsonValue &entrada :
             m_entorno.documentoDelServicio(codigo).value("log").toArray())
            veces += entrada.toObject().value("actualizacion").toString() == pendiente;
        QCOMPARE(veces, 1);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, sin red."}));
    }

    void salirConUnEnvioEnCursoNoEspera()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 60s, 60s});
        m_entorno.servicio.fallar(
            {{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"retrasoMs", 30000}, {"veces", 100}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, colgada."));
        QVERIFY(sesion->enviando());
        const QStringList pendientes = sesion->porEnviar();

        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QVERIFY2(reloj.elapsed() < 20000, "esperó al envío que ya estaba en curso");
        // The update in flight is still queued, so the copy holds it.
        QCOMPARE(copiaEnDisco(codigo).value("pendientes").toArray(), arreglo(pendientes));
        // On a busy machine the hanging request may reach the service only after the quit.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaEnviar(codigo), "POST"), 1, 10000);
    }

    void salirSinNadaPendienteNoEnvia()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        const qsizetype antes = m_entorno.peticiones(rutaEnviar(codigo), "POST");
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QCOMPARE(m_entorno.peticiones(rutaEnviar(codigo), "POST"), antes);
        QVERIFY(QFile::exists(rutaCopia(codigo)));
    }

    // ---- Local scripts

    void elGuionLocalSeEscribeTrasLaPausa()
    {
        const QString codigo = guionLocal();
        auto sesion = std::make_unique<SesionGuion>(codigo);
        Tareas::esperar(sesion->abrir());
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        sesion->setEsperasGuardado(esperasPrueba);
        sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. CASA - NOCHE"));
        QVERIFY(sesion->cambiosLocales());
        QVERIFY(sesion->sinEnviar());
        QTRY_COMPARE_WITH_TIMEOUT(E::textosDelArchivo(codigo.mid(8)),
                                  QStringList({"INT. CASA - NOCHE"}), 10000);
        QVERIFY(!sesion->cambiosLocales());
        QVERIFY(!sesion->sinEnviar());
    }

    void cerrarEscribeElGuionLocal()
    {
        const QString codigo = guionLocal();
        auto sesion = std::make_unique<SesionGuion>(codigo);
        Tareas::esperar(sesion->abrir());
        sesion->setEsperasGuardado({60s, 60s, 1000ms});
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. PLAYA - DÍA"));
        sesion->cerrar();
        QCOMPARE(E::textosDelArchivo(codigo.mid(8)), QStringList({"EXT. PLAYA - DÍA"}));
    }

    void salirConUnGuionLocal_data()
    {
        QTest::addColumn<bool>("autoguardado");
        QTest::addColumn<bool>("editar");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<bool>("escrito");
        const int guardar = int(SesionGuion::RespuestaSalida::guardar);
        const int noGuardar = int(SesionGuion::RespuestaSalida::noGuardar);
        const int cancelar = int(SesionGuion::RespuestaSalida::cancelar);
        QTest::newRow("sin cambios") << false << false << cancelar << true << false << false;
        QTest::newRow("guardado automático") << true << true << cancelar << true << false << true;
        QTest::newRow("guardar") << false << true << guardar << true << true << true;
        QTest::newRow("no guardar") << false << true << noGuardar << true << true << false;
        QTest::newRow("cancelar") << false << true << cancelar << false << true << false;
    }

    void salirConUnGuionLocal()
    {
        QFETCH(bool, autoguardado);
        QFETCH(bool, editar);
        QFETCH(int, respuesta);
        QFETCH(bool, acepta);
        QFETCH(bool, pregunta);
        QFETCH(bool, escrito);
        const QString codigo = guionLocal(QJsonObject {{"autoguardado_activo", autoguardado}});
        const QString ruta = codigo.mid(8);
        auto sesion = std::make_unique<SesionGuion>(codigo);
        Tareas::esperar(sesion->abrir());
        QCOMPARE(sesion->configuracion().autoguardado, autoguardado);
        sesion->setEsperasGuardado({60s, 60s, 1000ms});
        QStringList preguntas;
        sesion->setPreguntaSalida([&](const QString &titulo) {
            preguntas.append(titulo);
            return SesionGuion::RespuestaSalida(respuesta);
        });
        const QByteArray antes = bytesDe(ruta);
        const QStringList textosAntes = E::textosDelArchivo(ruta);
        // The edit waits in the text view until quitting flushes it.
        sesion->setVaciarEditor([&] {
            if (editar)
                sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. TREN - NOCHE"));
        });

        QCOMPARE(Tareas::esperar(sesion->alSalir()), acepta);
        QCOMPARE(preguntas, pregunta ? QStringList({sesion->titulo()}) : QStringList());
        if (escrito) {
            QCOMPARE(E::textosDelArchivo(ruta), QStringList({"INT. TREN - NOCHE"}));
        } else {
            QCOMPARE(bytesDe(ruta), antes);
        }
        // Closing after "No guardar" leaves the file as it was.
        sesion->setVaciarEditor({});
        sesion->cerrar();
        if (!escrito && acepta)
            QCOMPARE(E::textosDelArchivo(ruta), textosAntes);
    }

    void unaCopiaQueNoSePuedeEscribirAvisaEImpideSalir()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        sinAvisosEnVivo();
        auto sesion = abrir(codigo, {60s, 200ms, 1000ms});
        QStringList alertas;
        sesion->setAlertaSalida([&](const QString &texto) { alertas.append(texto); });
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"veces", 100}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, sin red."));
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(copiaEnDisco(codigo).value("pendientes").toArray().size(), 1,
                                  10000);
        const QByteArray anterior = bytesDe(rutaCopia(codigo));

        // The disk refuses every write from now on: the next edit cannot reach the copy.
        {
            const LimiteEscritura lleno;
            sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, sin red ni disco."));
            QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(sesion->falloArchivo().value_or(QString()).startsWith(
                                         "No se pudo guardar la copia sin conexión: "),
                                     10000);
            // Written on its own timer, the copy tells its failure in the saved state alone.
            QCOMPARE(sesion->aviso(), std::nullopt);
            QVERIFY(!Tareas::esperar(SesionesAbiertas::shared().negociarSalida()));
            QCOMPARE(alertas.size(), 1);
            QCOMPARE(alertas.first(), *sesion->falloArchivo());
            QCOMPARE(sesion->aviso(), std::nullopt);
            QCOMPARE(sesion->porEnviar().size(), 2);
            // Leaving the script is refused the same way, with an alert of the same text.
            EscritorioPrueba escritorio;
            QVERIFY(!sesion->alDejar());
            QCOMPARE(escritorio.textosDeAvisos(), QStringList({*sesion->falloArchivo()}));
        }
        // The earlier copy is intact, and nothing half-written lies beside it.
        QCOMPARE(bytesDe(rutaCopia(codigo)), anterior);
        QCOMPARE(QDir(CopiaLocal::carpeta()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {CopiaLocal::nombreArchivo(codigo)});

        // With room again, quitting writes both edits to the copy and goes ahead.
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QCOMPARE(alertas.size(), 1);
        QCOMPARE(copiaEnDisco(codigo).value("pendientes").toArray(), arreglo(sesion->porEnviar()));
        QCOMPARE(sesion->falloArchivo(), std::nullopt);
        QCOMPARE(sesion->aviso(), std::nullopt);
    }

    void unArchivoQueNoSePuedeEscribirImpideSalir()
    {
        const QString codigo = guionLocal();
        const QString ruta = codigo.mid(8);
        auto sesion = std::make_unique<SesionGuion>(codigo);
        Tareas::esperar(sesion->abrir());
        sesion->setEsperasGuardado({60s, 60s, 1000ms});
        QStringList alertas;
        sesion->setAlertaSalida([&](const QString &texto) { alertas.append(texto); });
        sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. SÓTANO - NOCHE"));
        // A folder where the file was: no write can replace it.
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QDir().mkdir(ruta));

        // The application's quit asks the open session, which refuses.
        QVERIFY(SesionesAbiertas::shared().abiertas().contains(sesion.get()));
        QVERIFY(!Tareas::esperar(SesionesAbiertas::shared().negociarSalida()));
        QCOMPARE(alertas.size(), 1);
        QVERIFY(alertas.first().startsWith("No se pudo guardar el archivo: "));
        QCOMPARE(sesion->falloArchivo(), alertas.first());
        // The alert is the only word of it: the notice would be a second alert of the same text.
        QCOMPARE(sesion->aviso(), std::nullopt);
        QVERIFY(sesion->cambiosLocales());
        QVERIFY(sesion->sinEnviar());

        // Once the file can be written, quitting goes ahead with the changes on disk.
        QVERIFY(QDir().rmdir(ruta));
        QVERIFY(Tareas::esperar(sesion->alSalir()));
        QCOMPARE(E::textosDelArchivo(ruta), QStringList({"INT. SÓTANO - NOCHE"}));
        QCOMPARE(alertas.size(), 1);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionGuardado)
#include "tst_SesionGuionGuardado.moc"
