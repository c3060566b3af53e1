#include "aplicacion/InstanciaUnica.h"
#include "impresion/VistaSides.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "NavegadorPrueba.h"
#include "ServicioPrueba.h"
#include "VersionEstricta.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of a second launch: the socket to hand the arguments to.
constexpr char variableSegundo[] = "DRAVELIN_SEGUNDO_LANZAMIENTO";

const QString noPedido
    = u"El navegador devolvió un inicio de sesión que la app no pidió. Vuelve a intentarlo."_s;

// Another user's process listening on an abstract socket, as anyone on the machine may: a child
// of this one that becomes "nobody" (only root can), listens on the name, takes one connection
// as an instance would (answering an empty line once it has read one) and tells through a pipe
// what that connection carried. Between fork and exit the child makes only system calls.
class EscuchaAjena
{
public:
    explicit EscuchaAjena(const QString &nombre)
    {
        const passwd *nadie = ::getpwnam("nobody");
        const QByteArray bytes = nombre.toUtf8();
        sockaddr_un direccion {};
        if (!nadie || size_t(bytes.size()) + 1 > sizeof direccion.sun_path)
            return;
        // Qt's abstract names: a NUL, then the name's bytes, and no padding counted.
        direccion.sun_family = AF_UNIX;
        std::memcpy(direccion.sun_path + 1, bytes.constData(), size_t(bytes.size()));
        const auto largo = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
        int listo[2];
        int informe[2];
        if (::pipe2(listo, O_CLOEXEC) != 0)
            return;
        if (::pipe2(informe, O_CLOEXEC) != 0) {
            ::close(listo[0]);
            ::close(listo[1]);
            return;
        }
        m_hijo = ::fork();
        if (m_hijo == 0)
            escuchar(nadie->pw_uid, nadie->pw_gid, direccion, largo, listo[1], informe[1]);
        ::close(listo[1]);
        ::close(informe[1]);
        char estado = 1;
        m_escuchando = m_hijo > 0 && ::read(listo[0], &estado, 1) == 1 && estado == 0;
        ::close(listo[0]);
        m_informe = informe[0];
    }

    ~EscuchaAjena()
    {
        if (m_hijo > 0) {
            ::kill(m_hijo, SIGKILL);
            ::waitpid(m_hijo, nullptr, 0);
        }
        ::close(m_informe);
    }

    bool escuchando() const { return m_escuchando; }

    // What the connection carried, once it is over; none when no connection came and ended
    // within `esperaMs`, a bound for a failure rather than a measure of speed.
    std::optional<QByteArray> recibido(int esperaMs = 15000)
    {
        QByteArray leido;
        for (;;) {
            pollfd espera {m_informe, POLLIN, 0};
            if (::poll(&espera, 1, esperaMs) != 1)
                return std::nullopt;
            char trozo[512];
            const ssize_t n = ::read(m_informe, trozo, sizeof trozo);
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                return leido;
            leido.append(trozo, n);
        }
    }

private:
    [[noreturn]] static void escuchar(uid_t uid, gid_t gid, const sockaddr_un &direccion,
                                      socklen_t largo, int listo, int informe)
    {
        const char bien = 0;
        const char mal = 1;
        // The credentials a connecting process sees are the listener's when it called listen().
        int servidor = -1;
        if (::setgid(gid) != 0 || ::setuid(uid) != 0
            || (servidor = ::socket(AF_UNIX, SOCK_STREAM, 0)) < 0
            || ::bind(servidor, reinterpret_cast<const sockaddr *>(&direccion), largo) != 0
            || ::listen(servidor, 4) != 0) {
            [[maybe_unused]] const ssize_t escrito = ::write(listo, &mal, 1);
            ::_exit(1);
        }
        [[maybe_unused]] ssize_t escrito = ::write(listo, &bien, 1);
        const int conexion = ::accept(servidor, nullptr, nullptr);
        char leido[4096];
        size_t total = 0;
        while (conexion >= 0 && total < sizeof leido) {
            const ssize_t n = ::read(conexion, leido + total, sizeof leido - total);
            if (n <= 0)
                break;
            total += size_t(n);
            if (total >= 2 && leido[total - 2] == '\n' && leido[total - 1] == '\n')
                escrito = ::write(conexion, "\n", 1);
        }
        escrito = ::write(informe, leido, total);
        ::_exit(0);
    }

    pid_t m_hijo = -1;
    bool m_escuchando = false;
    int m_informe = -1;
};

} // namespace

class tst_InstanciaUnica : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    QTemporaryDir m_carpeta;
    ServicioPrueba m_servicio;
    QPointer<HojaPrueba> m_hoja;
    int m_numero = 0;

    QString nombreNuevo()
    {
        return m_carpeta.filePath(u"instancia-"_s + QString::number(++m_numero));
    }

    // Launches this program again as the desktop would launch the application for a
    // "tavorline://" address: it hands its arguments over and exits; 0 when they were taken.
    int segundoLanzamiento(const QString &nombre, const QStringList &argumentos)
    {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(variableSegundo), nombre);
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::ForwardedChannels);
        proceso.start(QCoreApplication::applicationFilePath(), argumentos);
        // The running instance answers from this event loop while the other process waits.
        if (!QTest::qWaitFor([&] { return proceso.state() == QProcess::NotRunning; }, 15000))
            return -1;
        return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_InstanciaUnica"_s);
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        };
    }
    void init()
    {
        m_servicio.reiniciar();
        m_servicio.crearUsuario({{"nombre", "Ana"}});
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    void cleanupTestCase() { m_servicio.detener(); }

    void elNombrePorDefectoEsDelUsuario()
    {
        const QString nombre = InstanciaUnica::nombrePorDefecto();
        const QString privada = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!privada.isEmpty())
            QCOMPARE(nombre, privada + u"/tavorline-dravelin"_s);
        else
            QVERIFY(nombre.startsWith(u"tavorline-dravelin-"_s));
    }

    void unSegundoLanzamientoEntregaSusDirecciones()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.escuchar());
        QSignalSpy recibidas(&primera, &InstanciaUnica::urlRecibida);

        const int salida
            = segundoLanzamiento(nombre,
                                 {u"tavorline://auth?code=a%20b&state=x"_s,
                                  u"no es una dirección"_s, u"https://t.test/pro/x"_s});
        QCOMPARE(salida, 0);
        QTRY_COMPARE(recibidas.size(), 2);
        QCOMPARE(recibidas.at(0).at(0).toUrl(),
                 QUrl(u"tavorline://auth?code=a%20b&state=x"_s, QUrl::StrictMode));
        QCOMPARE(recibidas.at(1).at(0).toUrl(), QUrl(u"https://t.test/pro/x"_s));
    }

    // The sides' private folder lives in the same runtime folder; made first, it must leave the
    // socket's name free.
    void laCarpetaDeLosSidesNoOcupaElSocket()
    {
        QTemporaryDir ejecucion;
        QVERIFY(ejecucion.isValid());
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ejecucion.path()));
        const auto restaurar = qScopeGuard([&antes] {
            if (antes.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", antes);
        });

        const QString carpeta = VistaSides::carpetaPrivada();
        QVERIFY(QFileInfo(carpeta).isDir());
        QVERIFY(carpeta.startsWith(ejecucion.path()));
        const QString nombre = InstanciaUnica::nombrePorDefecto();
        QVERIFY(nombre.startsWith(ejecucion.path()));
        QVERIFY(QFileInfo(nombre) != QFileInfo(carpeta));

        InstanciaUnica primera(nombre);
        QVERIFY(primera.escuchar());
        QSignalSpy recibidas(&primera, &InstanciaUnica::urlRecibida);
        QCOMPARE(segundoLanzamiento(nombre, {u"tavorline://auth?code=c&state=s"_s}), 0);
        QTRY_COMPARE(recibidas.size(), 1);
        QCOMPARE(recibidas.at(0).at(0).toString(), u"tavorline://auth?code=c&state=s"_s);
        // The folder is still there for the sides, untouched by the socket.
        QVERIFY(QFileInfo(VistaSides::carpetaPrivada()).isDir());
    }

    // The desktop launches the application for a sign-in's answer in the browser's environment,
    // whose socket may be another instance's (a browser open for another home and runtime
    // folder): the answer still reaches the instance whose attempt waits for it. An address no
    // attempt waits for goes to the instance the launch finds, and so does the answer once its
    // attempt is over.
    void laRespuestaDeUnInicioLlegaAlIntentoQueLaEspera()
    {
        const QString deOtra = nombreNuevo();
        InstanciaUnica otra(deOtra);
        QVERIFY(otra.escuchar());
        InstanciaUnica propia(nombreNuevo());
        QVERIFY(propia.escuchar());
        QVERIFY(propia.esperarDevolucion(u"estado-propio"_s));
        QSignalSpy enLaOtra(&otra, &InstanciaUnica::urlRecibida);
        QSignalSpy enLaPropia(&propia, &InstanciaUnica::urlRecibida);

        const QString respuesta = u"tavorline://auth?code=c&state=estado-propio"_s;
        const QString ajena = u"tavorline://auth?code=c&state=estado-ajeno"_s;
        QCOMPARE(segundoLanzamiento(deOtra, {respuesta, ajena}), 0);
        QTRY_COMPARE(enLaPropia.size(), 1);
        QCOMPARE(enLaPropia.at(0).at(0).toString(), respuesta);
        QTRY_COMPARE(enLaOtra.size(), 1);
        QCOMPARE(enLaOtra.at(0).at(0).toString(), ajena);

        QVERIFY(propia.esperarDevolucion(std::nullopt));
        QCOMPARE(segundoLanzamiento(deOtra, {respuesta}), 0);
        QTRY_COMPARE(enLaOtra.size(), 2);
        QCOMPARE(enLaPropia.size(), 1);
    }

    // Anyone on the machine may listen on an abstract name, and an answer carries the sign-in's
    // code. A launch hands it only to a listener of its own user: another user's listening on
    // the attempt's socket is told nothing, and the answer goes to the instance the launch finds,
    // as when nobody listens there.
    void laRespuestaNoSeEntregaAOtroUsuario()
    {
        if (::geteuid() != 0)
            QSKIP("Only root can listen as another user.");
        const QString estado = u"estado-espiado"_s;
        EscuchaAjena ajena(InstanciaUnica::nombreDevolucion(estado));
        QVERIFY(ajena.escuchando());
        const QString nombre = nombreNuevo();
        InstanciaUnica propia(nombre);
        QVERIFY(propia.escuchar());
        QSignalSpy recibidas(&propia, &InstanciaUnica::urlRecibida);

        const QString respuesta = u"tavorline://auth?code=secreto&state="_s + estado;
        QCOMPARE(segundoLanzamiento(nombre, {respuesta}), 0);
        QCOMPARE(ajena.recibido(), std::optional<QByteArray>(QByteArray()));
        QTRY_COMPARE(recibidas.size(), 1);
        QCOMPARE(recibidas.at(0).at(0).toString(), respuesta);
    }

    // A new attempt waits in place of the earlier one. Any process can list abstract sockets, so
    // an attempt's socket is named without its state, a secret of the browser, the service and the
    // application.
    void soloElUltimoIntentoEsperaSuRespuesta()
    {
        const QString anterior = u"estado-anterior"_s;
        const QString nuevo = u"estado-nuevo"_s;
        QVERIFY(!InstanciaUnica::nombreDevolucion(anterior).contains(anterior));

        InstanciaUnica instancia(nombreNuevo());
        QVERIFY(instancia.esperarDevolucion(anterior));
        QVERIFY(instancia.esperarDevolucion(nuevo));
        QSignalSpy recibidas(&instancia, &InstanciaUnica::urlRecibida);
        QCOMPARE(segundoLanzamiento(nombreNuevo(), {u"tavorline://auth?code=c&state="_s + nuevo}),
                 0);
        QTRY_COMPARE(recibidas.size(), 1);
        // Nothing waits for the earlier attempt's answer, and no instance runs where the launch
        // looks.
        QCOMPARE(
            segundoLanzamiento(nombreNuevo(), {u"tavorline://auth?code=c&state="_s + anterior}), 1);
        QCOMPARE(recibidas.size(), 1);
    }

    void lasLineasDemasiadoLargasSeDescartanEnteras()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.escuchar());
        QSignalSpy recibidas(&primera, &InstanciaUnica::urlRecibida);
        const QString larga = u"tavorline://auth?code="_s
            + QString(InstanciaUnica::maximoLinea, u'a') + u"&state=x"_s;
        QCOMPARE(segundoLanzamiento(nombre, {larga, u"tavorline://auth?corta"_s}), 0);
        QTRY_COMPARE(recibidas.size(), 1);
        QCOMPARE(recibidas.at(0).at(0).toUrl(), QUrl(u"tavorline://auth?corta"_s));
    }

    void sinInstanciaEnMarchaNoHayAQuienEntregar()
    {
        QCOMPARE(segundoLanzamiento(nombreNuevo(), {u"tavorline://auth"_s}), 1);
    }

    void noLeQuitaElSocketAUnaInstanciaViva()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.escuchar());
        InstanciaUnica segunda(nombre);
        QVERIFY(!segunda.escuchar());
        QVERIFY(primera.escuchando());
    }

    void reemplazaElSocketQueDejoUnaInstanciaCaida()
    {
        // What a crashed instance leaves: the socket file, with nobody listening.
        const QString nombre = nombreNuevo();
        {
            QFile resto(nombre);
            QVERIFY(resto.open(QIODevice::WriteOnly));
        }
        InstanciaUnica nueva(nombre);
        QVERIFY(nueva.escuchar());
        QSignalSpy recibidas(&nueva, &InstanciaUnica::urlRecibida);
        QCOMPARE(segundoLanzamiento(nombre, {u"tavorline://auth?x"_s}), 0);
        QTRY_COMPARE(recibidas.size(), 1);
    }

    void soloElMismoUsuarioPuedeConectarse()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.escuchar());
        const QFile::Permissions permisos = QFile(nombre).permissions();
        QVERIFY(permisos & QFile::WriteOwner);
        QVERIFY(!(permisos & (QFile::WriteGroup | QFile::WriteOther)));
    }

    // The whole road of a browser login on this desktop: the page opens, the browser follows
    // the service's redirect to "tavorline://auth", the desktop launches the application again
    // with that address, the second launch hands it to the running one, and the account signs in.
    void unInicioDeSesionCompletoLlegaPorElSegundoLanzamiento()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica instancia(nombre);
        QVERIFY(instancia.escuchar());
        Cuenta cuenta(m_servicio.base());
        connect(&instancia, &InstanciaUnica::urlRecibida, &cuenta, &Cuenta::recibir);

        cuenta.iniciarEnNavegador();
        QVERIFY(cuenta.esperandoNavegador());
        QVERIFY(m_hoja);
        const QString devolucion = NavegadorPrueba::redireccion(m_hoja->paginas.constLast());
        QVERIFY(devolucion.startsWith(u"tavorline://auth?"_s));

        QSignalSpy version(&cuenta, &Cuenta::versionCambiada);
        QCOMPARE(segundoLanzamiento(nombre, {devolucion}), 0);
        // The second launch's wait spins the event loop, so the change may already be here.
        QTRY_COMPARE_WITH_TIMEOUT(version.count(), 1, 10000);
        QCOMPARE(cuenta.version(), 1);
        QVERIFY(cuenta.conSesion());
        QVERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.error(), std::nullopt);
        QCOMPARE(Llavero::leer(m_servicio.base()), cuenta.token());

        // The usage report follows, signed.
        QTRY_COMPARE(m_servicio.peticiones(u"app-mac/uso"_s).size(), 1);
        QCOMPARE(m_servicio.peticiones(u"app-mac/uso"_s)
                     .at(0)[u"cabeceras"][u"authorization"]
                     .toString(),
                 u"Bearer "_s + *cuenta.token());

        // The same address again (a replay) is refused and changes nothing.
        QCOMPARE(segundoLanzamiento(nombre, {devolucion}), 0);
        QTRY_COMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QCOMPARE(cuenta.version(), 1);
        QVERIFY(cuenta.conSesion());

        // A restart is signed in without a single request.
        m_servicio.borrarPeticiones();
        const Cuenta reiniciada(m_servicio.base());
        QCOMPARE(reiniciada.token(), cuenta.token());
        QCOMPARE(m_servicio.peticiones().size(), 0);
    }

    void unaDevolucionFalsificadaNoIniciaSesion()
    {
        const QString nombre = nombreNuevo();
        InstanciaUnica instancia(nombre);
        QVERIFY(instancia.escuchar());
        Cuenta cuenta(m_servicio.base());
        connect(&instancia, &InstanciaUnica::urlRecibida, &cuenta, &Cuenta::recibir);
        cuenta.iniciarEnNavegador();
        const QUrl buena(NavegadorPrueba::redireccion(m_hoja->paginas.constLast()));

        // Another local program opens an address with a code of its own and a guessed state.
        QUrlQuery consulta(buena);
        consulta.removeAllQueryItems(u"state"_s);
        consulta.addQueryItem(u"state"_s, u"adivinado-0000000000000"_s);
        QUrl falsa = buena;
        falsa.setQuery(consulta);
        m_servicio.borrarPeticiones();
        QCOMPARE(segundoLanzamiento(nombre, {falsa.toString(QUrl::FullyEncoded)}), 0);
        QTRY_COMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QVERIFY(cuenta.esperandoNavegador());
        QVERIFY(!cuenta.conSesion());
        QCOMPARE(cuenta.version(), 0);
        QTest::qWait(50);
        QCOMPARE(m_servicio.peticiones(u"token"_s).size(), 0);
        QCOMPARE(Llavero::leer(m_servicio.base()), std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    exigirVersionEstricta();
    if (qEnvironmentVariableIsSet(variableSegundo)) {
        QCoreApplication aplicacion(argc, argv);
        InstanciaUnica instancia(qEnvironmentVariable(variableSegundo));
        return instancia.reenviar(aplicacion.arguments().mid(1)) ? 0 : 1;
    }
    QApplication aplicacion(argc, argv);
    tst_InstanciaUnica prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_InstanciaUnica.moc"
