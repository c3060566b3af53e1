#include "ConsultorPrueba.h"
#include "EscritorioPrueba.h"
#include "NavegadorPrueba.h"
#include "ProgramaNode.h"
#include "Tareas.h"

#include "almacen/Biblioteca.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "plataforma/HojaNavegador.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"
#include "sesion/Corvalis.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The README's steps for trying the cloud features against the local service, as it writes them:
// how it installs the application for the desktop, the programs of its shell block, the settings
// file it names and the lines it puts there; and for the second person of step 4, their settings,
// the page that chooses them for the next sign-in and the step's shell blocks, which prepare their
// home and start their application.
struct PasosReadme
{
    QStringList instalacion;
    QList<QStringList> programas;
    QString rutaAjustes;
    QString ajustes;

    QString rutaAjustesOtra;
    QString ajustesOtra;
    QString eleccionOtra;
    QStringList bloquesOtra;
};

// The program the README's commands start the application by.
const QString programaApp = u"tavorline-dravelin"_s;

// Set for the second person's application when the browser it is to use is one already open in
// another environment: the file that holds that environment, NUL-separated "NAME=value" entries.
constexpr char variableNavegador[] = "DRAVELIN_NAVEGADOR_ABIERTO";

// The text between a fence "```<lengua>" and the next fence, for every such block of `texto`.
QStringList bloques(const QString &texto, const QString &lengua)
{
    QStringList encontrados;
    const QRegularExpression fence(u"^[ \\t]*```"_s + lengua + u"[ \\t]*\\n(.*?)^[ \\t]*```"_s,
                                   QRegularExpression::MultilineOption
                                       | QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &bloque : fence.globalMatch(texto))
        encontrados.append(bloque.captured(1));
    return encontrados;
}

// The command lines of the shell blocks of `texto` that run `programa`.
QList<QStringList> ordenes(const QString &texto, const QString &programa)
{
    QList<QStringList> encontradas;
    for (const QString &bloque : bloques(texto, u"sh"_s)) {
        for (const QString &linea : bloque.split(u'\n')) {
            const QStringList orden = QProcess::splitCommand(linea.trimmed());
            if (!orden.isEmpty() && orden.first() == programa)
                encontradas.append(orden);
        }
    }
    return encontradas;
}

// The numbered steps of a section ("1. …" at the start of a line), each up to the next one.
QStringList pasosNumerados(const QString &seccion)
{
    static const QRegularExpression numero(u"^\\d+\\. "_s, QRegularExpression::MultilineOption);
    QStringList encontrados;
    qsizetype inicio = -1;
    for (const QRegularExpressionMatch &uno : numero.globalMatch(seccion)) {
        if (inicio >= 0)
            encontrados.append(seccion.mid(inicio, uno.capturedStart() - inicio));
        inicio = uno.capturedStart();
    }
    if (inicio >= 0)
        encontrados.append(seccion.mid(inicio));
    return encontrados;
}

PasosReadme leerReadme()
{
    PasosReadme leidos;
    QFile archivo(QStringLiteral(DRAVELIN_RAIZ "/README.md"));
    if (!archivo.open(QIODevice::ReadOnly))
        return leidos;
    const QString readme = QString::fromUtf8(archivo.readAll());
    // "cmake --install build/dev [--prefix ~/.local]": the prefix in the person's home.
    const QRegularExpressionMatch instalar
        = QRegularExpression(u"`(cmake --install [^`]+)`"_s).match(readme);
    leidos.instalacion = QProcess::splitCommand(instalar.captured(1).remove(u'[').remove(u']'));

    const qsizetype inicio = readme.indexOf(u"\n## Probar las funciones de la nube"_s);
    if (inicio < 0)
        return leidos;
    const qsizetype fin = readme.indexOf(u"\n## "_s, inicio + 1);
    const QStringList numerados = pasosNumerados(readme.mid(inicio, fin < 0 ? -1 : fin - inicio));
    if (numerados.size() < 4)
        return leidos;
    leidos.programas = ordenes(numerados.at(0), u"node"_s);

    static const QRegularExpression ajustes(u"`(~/[^`]+\\.conf)`"_s);
    leidos.rutaAjustes = ajustes.match(numerados.at(1)).captured(1);
    leidos.ajustes = bloques(numerados.at(1), u"ini"_s).value(0);

    const QString &otra = numerados.at(3);
    leidos.rutaAjustesOtra = ajustes.match(otra).captured(1);
    leidos.ajustesOtra = bloques(otra, u"ini"_s).value(0);
    leidos.eleccionOtra
        = QRegularExpression(u"`(http://[^`]*/prueba/inicio\\?[^`]*)`"_s).match(otra).captured(1);
    leidos.bloquesOtra = bloques(otra, u"sh"_s);
    return leidos;
}

// Whether a line of the shell block `bloque` starts the application: its command, after the
// variable assignments in front of it, is the program's name.
bool arrancaLaAplicacion(const QString &bloque)
{
    static const QRegularExpression asignacion(u"^[A-Za-z_][A-Za-z0-9_]*="_s);
    for (const QString &linea : bloque.split(u'\n')) {
        const QStringList palabras = QProcess::splitCommand(linea.trimmed());
        const auto orden
            = std::find_if_not(palabras.cbegin(), palabras.cend(), [](const QString &palabra) {
                  return asignacion.match(palabra).hasMatch();
              });
        if (orden != palabras.cend() && *orden == programaApp)
            return true;
    }
    return false;
}

// A hook of the stand-in service ("/prueba/…"), waited for; its JSON answer, or null when it did
// not answer 200.
QJsonValue gancho(const QUrl &base, const QByteArray &metodo, const QString &ruta)
{
    QNetworkAccessManager red;
    QNetworkRequest peticion(base.resolved(QUrl(u"prueba/"_s + ruta)));
    peticion.setTransferTimeout(15000);
    QNetworkReply *respuesta = red.sendCustomRequest(peticion, metodo);
    QEventLoop bucle;
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    if (!respuesta->isFinished())
        bucle.exec();
    respuesta->deleteLater();
    if (respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return QJsonValue(QJsonValue::Null);
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta->readAll());
    return documento.isArray() ? QJsonValue(documento.array()) : QJsonValue(documento.object());
}

// The keys of the "[Desktop Entry]" group of the desktop entry at `ruta`, without the translated
// ones ("Name[es]").
QHash<QString, QString> entradaDeEscritorio(const QString &ruta)
{
    QHash<QString, QString> claves;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return claves;
    bool enGrupo = false;
    for (const QString &linea : QString::fromUtf8(archivo.readAll()).split(u'\n')) {
        if (linea.startsWith(u'['))
            enGrupo = linea.trimmed() == u"[Desktop Entry]";
        const qsizetype igual = linea.indexOf(u'=');
        if (!enGrupo || igual < 0 || linea.left(igual).contains(u'['))
            continue;
        claves.insert(linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed());
    }
    return claves;
}

// What the desktop of `entorno` runs to open `direccion`: the Exec line, with the address for its
// %u or %U, of the first desktop entry that declares the handler of the address's scheme
// ("x-scheme-handler/tavorline"). Entries are looked for as the XDG specifications order the data
// folders: the home's own first ($XDG_DATA_HOME, else ~/.local/share), then $XDG_DATA_DIRS; an
// entry whose TryExec program is not on the PATH does not count. None when no entry does.
std::optional<QStringList> programaPara(const QProcessEnvironment &entorno,
                                        const QString &direccion)
{
    QString casa = entorno.value(u"XDG_DATA_HOME"_s);
    if (casa.isEmpty())
        casa = entorno.value(u"HOME"_s) + u"/.local/share"_s;
    QString sistema = entorno.value(u"XDG_DATA_DIRS"_s);
    if (sistema.isEmpty())
        sistema = u"/usr/local/share/:/usr/share/"_s;
    const QStringList caminos = entorno.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts);
    const QString tipo = u"x-scheme-handler/"_s + QUrl(direccion).scheme();

    for (const QString &datos : QStringList {casa} + sistema.split(u':', Qt::SkipEmptyParts)) {
        const QDir aplicaciones(datos + u"/applications"_s);
        for (const QString &nombre : aplicaciones.entryList({u"*.desktop"_s}, QDir::Files)) {
            const QHash<QString, QString> entrada
                = entradaDeEscritorio(aplicaciones.filePath(nombre));
            if (!entrada.value(u"MimeType"_s).split(u';').contains(tipo))
                continue;
            const QString prueba = entrada.value(u"TryExec"_s);
            if (!prueba.isEmpty() && QStandardPaths::findExecutable(prueba, caminos).isEmpty())
                continue;
            QStringList orden;
            for (const QString &parte : QProcess::splitCommand(entrada.value(u"Exec"_s))) {
                if (parte == u"%u" || parte == u"%U")
                    orden.append(direccion);
                else if (!parte.startsWith(u'%'))
                    orden.append(parte);
            }
            if (orden.isEmpty())
                continue;
            if (!QDir::isAbsolutePath(orden.first()))
                orden.first() = QStandardPaths::findExecutable(orden.first(), caminos);
            return orden;
        }
    }
    return std::nullopt;
}

// The desktop of the person at the application, for this test: the browser loads the service's
// authorization page, where the person presses the button the application's caption names while it
// waits; the service answers with a redirect to "tavorline://auth?…", which the browser hands to
// the desktop. The desktop runs the program its entries name for that address (`programaPara`),
// in the environment of the browser: the one of the application that opened it, or the one of a
// browser that was already open; that second launch forwards the address to the running
// application that asked.
class EscritorioPersona
    : public QObject
    , public EscritorioPrueba
{
    Q_OBJECT

public:
    // What the person reads on the welcome while it waits: its caption, with the name of the
    // button to press in bold.
    std::function<QString()> leyenda;
    // The "tavorline:" addresses the page sent the browser to, and the exit codes of the
    // launches they made.
    QStringList devoluciones;
    QList<int> salidas;
    // What stopped the way back to the application; empty while nothing has.
    QString tropiezo;
    // A browser already open in another environment (another home and runtime folder), which
    // takes the page whoever asks for it; none: the application starts one in its own.
    std::optional<QProcessEnvironment> navegadorAbierto;

    // The browser took the address, as a desktop with one says.
    QCoro::Task<bool> abrirNavegador(QUrl url) override
    {
        m_entorno = navegadorAbierto.value_or(QProcessEnvironment::systemEnvironment());
        m_entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        cargar(url);
        co_return true;
    }

private:
    void cargar(const QUrl &url)
    {
        QNetworkReply *respuesta = pedir(QNetworkRequest(url), "GET");
        connect(respuesta, &QNetworkReply::finished, this, [this, respuesta, url] {
            respuesta->deleteLater();
            // A page that sends the browser on at once shows nothing to press.
            const QString boton = enNegrita(leyenda ? leyenda() : QString());
            const std::optional<NavegadorPrueba::Envio> envio = respuesta->hasRawHeader("Location")
                ? std::nullopt
                : NavegadorPrueba::pulsar(url, QString::fromUtf8(respuesta->readAll()), boton);
            if (!envio) {
                tropiezo = u"la página de inicio de sesión no tiene el botón «%1» que nombra la "
                           "aplicación"_s.arg(boton);
                return;
            }
            QNetworkRequest peticion(envio->destino);
            if (envio->metodo == "POST")
                peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                                   u"application/x-www-form-urlencoded"_s);
            QNetworkReply *pulsado = pedir(peticion, envio->metodo, envio->cuerpo);
            connect(pulsado, &QNetworkReply::finished, this, [this, pulsado] {
                pulsado->deleteLater();
                llegar(QString::fromUtf8(pulsado->rawHeader("Location")));
            });
        });
    }

    QNetworkReply *pedir(QNetworkRequest peticion, const QByteArray &metodo,
                         const QByteArray &cuerpo = {})
    {
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        return m_red.sendCustomRequest(peticion, metodo, cuerpo);
    }

    // The bold word of a caption ("…toca <b>Conectar</b>."), or empty.
    static QString enNegrita(const QString &texto)
    {
        return QRegularExpression(u"<b>(.*?)</b>"_s).match(texto).captured(1);
    }

    void llegar(const QString &destino)
    {
        devoluciones.append(destino);
        if (!destino.startsWith(u"tavorline:"))
            return;
        const std::optional<QStringList> programa = programaPara(m_entorno, destino);
        if (!programa || programa->first().isEmpty()) {
            tropiezo
                = u"el escritorio de %1 no tiene programa para las direcciones «tavorline:»"_s.arg(
                    m_entorno.value(u"HOME"_s));
            return;
        }
        lanzar(*programa);
    }

    // Not waited for here: the running instance in this very process answers the forwarding.
    void lanzar(QStringList orden)
    {
        auto *proceso = new QProcess(this);
        proceso->setProcessEnvironment(m_entorno);
        proceso->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(proceso, &QProcess::finished, this,
                [this, proceso](int codigo, QProcess::ExitStatus estado) {
                    salidas.append(estado == QProcess::NormalExit ? codigo : -1);
                    proceso->deleteLater();
                });
        const QString programa = orden.takeFirst();
        proceso->start(programa, orden);
    }

    QProcessEnvironment m_entorno;
    QNetworkAccessManager m_red;
};

// What a person's application needs from this test program: its account's login window is the
// person's browser, and its keychain is in memory.
void prepararAplicacion(AnfitrionCuenta &anfitrion)
{
    QCoreApplication::setOrganizationName(u"Tavorline"_s);
    QCoreApplication::setApplicationName(u"Tavorline Dravelin"_s);
    Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    anfitrion.hojas = [] {
        return std::make_unique<HojaNavegador>();
    };
}

// "Iniciar sesión" on the welcome of `ventana`, the person going through `escritorio`, until the
// session has started; a failure says where the way back stopped.
void iniciarSesionDesdeLaBienvenida(VentanaPrincipal &ventana, EscritorioPersona &escritorio)
{
    Cuenta &cuenta = Cuenta::shared();
    QVERIFY(!cuenta.conSesion());
    auto *bienvenida = ventana.findChild<QWidget *>(u"bienvenidaApp"_s);
    QVERIFY(bienvenida);
    auto *iniciar = bienvenida->findChild<QPushButton *>(u"iniciar"_s);
    auto *leyenda = bienvenida->findChild<QLabel *>(u"leyenda"_s);
    QVERIFY(iniciar && iniciar->isVisible() && leyenda);
    escritorio.leyenda = [leyenda = QPointer(leyenda)] {
        return leyenda ? leyenda->text() : QString();
    };
    QTest::mouseClick(iniciar, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(cuenta.conSesion() || !escritorio.tropiezo.isEmpty(), 30000);
    QVERIFY2(escritorio.tropiezo.isEmpty(), qPrintable(escritorio.tropiezo));
    QCOMPARE(escritorio.devoluciones.size(), 1);
    QVERIFY(escritorio.devoluciones.first().startsWith(u"tavorline://auth"_s));
    QTRY_COMPARE_WITH_TIMEOUT(escritorio.salidas, QList<int>({0}), 15000);
    QCOMPARE(cuenta.error(), std::nullopt);
}

// The name of the person `eleccion` (".../prueba/inicio?nombre=…") chooses.
QString nombreElegido(const QString &eleccion)
{
    return QUrlQuery(QUrl(eleccion)).queryItemValue(u"nombre"_s, QUrl::FullyDecoded);
}

} // namespace

// The README's way to try the cloud features without the online service, run as the README
// writes it: the application installed for the desktop with the README's own command, in a home
// of the test's own; the relay and the stand-in service started with the README's own command
// lines; the application pointed at them through the settings file and lines the README gives;
// and the sign-in completed through the service's page, the application's own "tavorline://" link
// and the program the desktop of the person's home runs for it. Then a script is made on that
// service, read back, and followed through the relay. A second person, with a home of their own,
// signs in twice as step 4 says, in processes of their own (`tst_ServicioLocalOtraPersona`), while
// the first person's application is open.
//
// The README names fixed ports for a person's machine; here each program gets a free port
// instead, and every later mention of a README port (an argument, a settings line, an address)
// becomes the port the program started on it got.
class tst_ServicioLocal : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    QTemporaryDir m_casa;
    // Where the README's shell blocks run: the programs they find first and the repository's root.
    QTemporaryDir m_consola;
    std::vector<std::unique_ptr<ProgramaNode>> m_programas;
    QHash<QString, QString> m_puertos;
    QUrl m_base;
    EscritorioPersona m_escritorio;

    // A path the README writes from the home ("~/…"), in the test's home.
    QString enCasa(const QString &ruta) const { return m_casa.filePath(ruta.mid(2)); }

    // A README address with the port the program started on the README's port got.
    QUrl conPuerto(QUrl direccion) const
    {
        direccion.setPort(m_puertos.value(QString::number(direccion.port())).toInt());
        return direccion;
    }

    // Writes the README's settings `lineas` in the file at the README's `ruta`, with the ports
    // of this run.
    void escribirAjustes(const QString &ruta, const QString &lineas)
    {
        QVERIFY2(ruta.startsWith(u"~/"), qPrintable(ruta));
        QVERIFY2(!lineas.isEmpty(), "el README no da las líneas de los ajustes");
        QStringList escritas;
        for (QString linea : lineas.split(u'\n')) {
            linea = linea.trimmed();
            if (linea.startsWith(u"servidor="))
                linea = u"servidor="_s
                    + conPuerto(QUrl(linea.mid(int(qstrlen("servidor="))))).toString();
            escritas.append(linea);
        }
        QFile ajustes(enCasa(ruta));
        QVERIFY(QDir().mkpath(QFileInfo(ajustes).path()));
        QVERIFY(ajustes.open(QIODevice::WriteOnly));
        ajustes.write(escritas.join(u'\n').toUtf8() + '\n');
    }

    // Runs a shell block of the README as the first person would in a terminal at the root of the
    // repository: `sh`, stopping at the first command that fails, in this environment, where
    // "cmake" is the CMake that configured this build and "build/dev" is this build. The program
    // the README starts the application by is, there, this program as the second person's
    // application, in the environment the block's command gives it but for the PATH, which is
    // this one again; `navegador` is the environment of the browser already open that it is to
    // use, if any. Its exit code; meanwhile the event loop runs, so an application open here
    // hears whatever reaches it.
    int enLaConsola(const QString &bloque,
                    const std::optional<QProcessEnvironment> &navegador = std::nullopt)
    {
        const QDir consola(m_consola.path());
        const QString ordenes = consola.filePath(u"ordenes"_s);
        const QString raiz = consola.filePath(u"repositorio"_s);
        if (!consola.exists(u"ordenes"_s)) {
            QDir().mkpath(ordenes);
            QDir().mkpath(raiz + u"/build"_s);
            QFile::link(QStringLiteral(DRAVELIN_CMAKE), ordenes + u"/cmake"_s);
            QFile::link(QStringLiteral(DRAVELIN_CONSTRUCCION), raiz + u"/build/dev"_s);
        }
        const auto comillas = [](QString texto) -> QString {
            return u'\'' + texto.replace(u'\'', u"'\\''"_s) + u'\'';
        };
        QString programa = u"#!/bin/sh\nexport PATH="_s + comillas(qEnvironmentVariable("PATH"))
            + u"\nexport QT_QPA_PLATFORM=offscreen\n"_s;
        if (navegador) {
            const QString entorno = consola.filePath(u"navegador"_s);
            QFile archivo(entorno);
            if (!archivo.open(QIODevice::WriteOnly))
                return -1;
            archivo.write(navegador->toStringList().join(QChar(0)).toUtf8());
            programa += u"export "_s + QString::fromLatin1(variableNavegador) + u'='
                + comillas(entorno) + u'\n';
        }
        programa += u"exec "_s + comillas(QCoreApplication::applicationFilePath())
            + u" tst_ServicioLocalOtraPersona\n"_s;
        QFile lanzador(ordenes + u'/' + programaApp);
        if (!lanzador.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        lanzador.write(programa.toUtf8());
        lanzador.close();
        lanzador.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"PATH"_s, ordenes + u':' + entorno.value(u"PATH"_s));
        QProcess sh;
        sh.setProcessEnvironment(entorno);
        sh.setWorkingDirectory(raiz);
        sh.setProcessChannelMode(QProcess::MergedChannels);
        sh.start(u"/bin/sh"_s, {u"-e"_s, u"-c"_s, bloque});
        const bool terminado
            = QTest::qWaitFor([&sh] { return sh.state() == QProcess::NotRunning; }, 120000);
        if (!terminado) {
            sh.kill();
            sh.waitForFinished();
        }
        const int codigo
            = terminado && sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
        // What it said matters only when it failed.
        if (codigo != 0)
            qWarning().noquote() << bloque << '\n' << sh.readAll();
        return codigo;
    }

    // Runs a README command line as this machine does: "~/" is the test's home, "build/dev" the
    // build this test belongs to, and "cmake" the CMake that configured it. Its exit code.
    int ejecutar(QStringList orden)
    {
        for (QString &parte : orden) {
            if (parte.startsWith(u"~/"))
                parte = enCasa(parte);
            else if (parte == u"build/dev")
                parte = QStringLiteral(DRAVELIN_CONSTRUCCION);
        }
        if (orden.value(0) == u"cmake")
            orden.first() = QStringLiteral(DRAVELIN_CMAKE);
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        const QString programa = orden.takeFirst();
        proceso.start(programa, orden);
        const bool terminado = proceso.waitForFinished(-1);
        const int codigo
            = terminado && proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        // What it said matters only when it failed.
        if (codigo != 0)
            qWarning().noquote() << programa << orden.join(u' ') << '\n' << proceso.readAll();
        return codigo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // A machine of its own: home (where the README's paths point, and where the data and
        // cache folders follow it as on a person's machine), and the runtime folder where the
        // running instance listens, shared with the second launch.
        const QString ejecucion = m_casa.filePath(u"ejecucion"_s);
        QVERIFY(QDir().mkpath(ejecucion));
        QFile::setPermissions(ejecucion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", m_casa.path().toLocal8Bit());
        for (const char *carpeta : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(carpeta);
        qputenv("XDG_RUNTIME_DIR", ejecucion.toLocal8Bit());
        prepararAplicacion(m_anfitrion);

        const PasosReadme pasos = leerReadme();
        QVERIFY2(!pasos.programas.isEmpty(), "el README no dice cómo arrancar el servicio local");

        // The application installed for the desktop as the README says, with the prefix in the
        // home; a login shell puts that prefix's programs on the PATH, as Debian's ~/.profile
        // does with ~/.local/bin.
        QVERIFY2(pasos.instalacion.contains(u"--prefix"_s),
                 qPrintable(pasos.instalacion.join(u' ')));
        QCOMPARE(ejecutar(pasos.instalacion), 0);
        const QString prefijo = pasos.instalacion.at(pasos.instalacion.indexOf(u"--prefix"_s) + 1);
        qputenv("PATH",
                (enCasa(prefijo) + u"/bin:"_s + qEnvironmentVariable("PATH")).toLocal8Bit());

        // 1. The relay and the service, each with its README command line.
        for (QStringList orden : pasos.programas) {
            QCOMPARE(orden.takeFirst(), u"node"_s);
            const QString script = orden.takeFirst();
            QString puertoReadme;
            for (qsizetype i = 0; i < orden.size(); ++i) {
                if (orden.at(i) == u"--puerto" && i + 1 < orden.size()) {
                    puertoReadme = orden.at(i + 1);
                    orden[++i] = u"0"_s;
                } else if (m_puertos.contains(orden.at(i))) {
                    orden[i] = m_puertos.value(orden.at(i));
                }
            }
            auto &programa = m_programas.emplace_back(std::make_unique<ProgramaNode>());
            const std::optional<QJsonObject> anuncio
                = programa->iniciar(QStringLiteral(DRAVELIN_RAIZ "/") + script, orden);
            QVERIFY2(anuncio, qPrintable(script + u": "_s + programa->error()));
            m_puertos.insert(puertoReadme, QString::number(anuncio->value(u"puerto").toInt()));
            if (anuncio->contains(u"base"))
                m_base = QUrl(anuncio->value(u"base").toString());
        }
        QVERIFY2(m_base.isValid(), "ninguna orden del README arranca el servicio");

        // 2. The application pointed at it: the README's settings lines in the file it names.
        escribirAjustes(pasos.rutaAjustes, pasos.ajustes);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QSettings().value(u"servidor"_s).toString(), m_base.toString());
    }
    void cleanupTestCase()
    {
        // The service first: the relay outlives whatever the service still tells it.
        while (!m_programas.empty()) {
            m_programas.back()->detener();
            m_programas.pop_back();
        }
    }

    // 3. First start: "Iniciar sesión" on the welcome opens the service's page in the browser,
    // where the person presses the button the welcome's caption names; the answer comes back
    // through the "tavorline://" link and the program the desktop of the person's home runs for
    // it, a second launch, and signs the person in. A new script then goes to the service, which
    // has it for that person, and the open script joins its live channel on the relay.
    void iniciarSesionYCrearUnGuionEnElServicioLocal()
    {
        InstanciaUnica instancia;
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Cuenta &cuenta = Cuenta::shared();
        QCOMPARE(cuenta.servidor(), m_base);
        iniciarSesionDesdeLaBienvenida(ventana, m_escritorio);
        if (QTest::currentTestFailed())
            return;
        const Usuario yo = Tareas::esperar(cuenta.cliente().yo());
        QCOMPARE(yo.nombre, u"Ana"_s);

        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        const QString codigo = *Navegacion::shared().guion();
        QVERIFY2(!codigo.startsWith(u"archivo:"_s), qPrintable(codigo));

        // Read back: the service lists it among the person's scripts, and holds it as theirs.
        const QList<GuionResumen> suyos = Tareas::esperar(cuenta.cliente().guiones());
        QVERIFY(std::any_of(suyos.cbegin(), suyos.cend(),
                            [&codigo](const GuionResumen &guion) { return guion.id == codigo; }));
        const QJsonObject guardado = gancho(m_base, "GET", u"guiones/"_s + codigo).toObject();
        QCOMPARE(guardado.value(u"dueno"_s).toInteger(), yo.id);

        // The relay the README started answers: the open script's socket is connected to it and
        // in the script's live channel as the person, which takes the service's signature.
        const auto enElCanal = [this, &yo] {
            const QJsonArray sockets
                = gancho(m_base, "GET", u"relevo"_s).toObject().value(u"sockets").toArray();
            for (const QJsonValue &socket : sockets) {
                if (!socket.toObject().value(u"abierta").toBool())
                    continue;
                for (const QJsonValue &canal : socket.toObject().value(u"canales").toArray()) {
                    const QJsonObject entrada = canal.toObject();
                    if (entrada.value(u"canal").toString().startsWith(u"presence-guion.")
                        && entrada.value(u"user_id").toVariant().toString()
                            == QString::number(yo.id))
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(enElCanal(), 20000);

        // 5. The AI features answer with the stand-in's demonstration the README's command asks
        // for, labelled as such: the assistant's review leaves its note on the first scene, and
        // the consultant answers a question by itself.
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        // The window attaches its assistant once the script is open: the state it loads says
        // whether the script has consent.
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.estado().contains(u"consentido"), 10000);
        nexvia.setEsperaSondeo(std::chrono::milliseconds(20));
        Tareas::esperar(nexvia.consentir());
        Tareas::esperar(nexvia.iniciarDesglose({{u"tipo"_s, u"revision"_s}}));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.avisoListo(), 20000);
        QVERIFY(nexvia.revision());
        const QJsonArray hallazgos = nexvia.revision()->value(u"hallazgos").toArray();
        QCOMPARE(hallazgos.size(), 1);
        QVERIFY2(hallazgos.first().toObject().value(u"nota").toString().startsWith(
                     u"Demostración del servicio local"_s),
                 qPrintable(QJsonDocument(hallazgos).toJson()));

        Corvalis &corvalis = editor->sesion().corvalis();
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.enviar(u"¿Se oye?"_s));
        const auto respuesta = [&corvalis]() -> QString {
            for (const QJsonObject &mensaje : corvalis.mensajes())
                if (mensaje.value(u"rol") == u"corvalis"_s
                    && mensaje.value(u"estado") == u"listo"_s)
                    return mensaje.value(u"contenido").toString();
            return {};
        };
        QTRY_VERIFY_WITH_TIMEOUT(!respuesta().isEmpty(), 20000);
        QVERIFY2(respuesta().startsWith(u"Respuesta de demostración del servicio local"_s),
                 qPrintable(respuesta()));
        QVERIFY(respuesta().contains(u"«¿Se oye?»"_s));

        // The consultant's analysis, the first thing its panel offers ("Analiza mi guion…"): the
        // demonstration reads the scenes a step at each reload of the panel, then leaves its
        // diagnosis, whose finding on the first scene becomes a note there.
        auto *recarga = new ConsultorPrueba::TemporizadorDeMano;
        corvalis.usarTemporizador(recarga);
        Tareas::esperar(corvalis.diagnosticar(u"completo"_s));
        QStringList leidas;
        while (const std::optional<QJsonObject> analisis = corvalis.enCurso()) {
            QVERIFY2(leidas.size() < 10, qPrintable(leidas.join(u", ")));
            leidas.append(QString::number(analisis->value(u"hechos").toInt()) + u" de "_s
                          + QString::number(analisis->value(u"total").toInt()));
            QVERIFY(recarga->armado());
            recarga->vencer();
            QTRY_VERIFY_WITH_TIMEOUT(recarga->armado() || !corvalis.enCurso(), 10000);
        }
        QCOMPARE(leidas, QStringList({u"1 de 3"_s, u"2 de 3"_s, u"3 de 3"_s}));
        QVERIFY(corvalis.diagnostico());
        QVERIFY(corvalis.diagnostico()
                    ->value(u"resultado")
                    .toObject()
                    .value(u"resumen")
                    .toString()
                    .startsWith(u"Demostración del servicio local"_s));
        QCOMPARE(corvalis.hallazgos(false).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(corvalis.diagnostico()->value(u"notasCreadas"), QJsonValue(true),
                                  10000);
    }

    // 4. A second person, with a home and a runtime folder of their own and another address of
    // the same service, as the step says, while the first person's application stays open: the
    // step's shell blocks as written, their settings in the file the step names and the page that
    // has the next authorizations sign them in. Their application, with the person at it, is this
    // program again (`tst_ServicioLocalOtraPersona`), in the environment the step's command gives
    // it. They sign in twice, each time in an application started as the step says: through a
    // browser their application opens, in their environment, and through the first person's,
    // already open, whose desktop launches the program for the "tavorline://" link in the first
    // person's home and runtime folder. Both answers reach the application that asked; the first
    // person's hears of neither.
    void unaSegundaPersonaIniciaSesionConSuCarpetaPersonal()
    {
        const PasosReadme pasos = leerReadme();
        QStringList preparacion;
        QStringList arranque;
        for (const QString &bloque : pasos.bloquesOtra) {
            const bool arranca = arrancaLaAplicacion(bloque);
            // Anything else that names the program would run the application itself here.
            QVERIFY2(arranca || !bloque.contains(programaApp), qPrintable(bloque));
            (arranca ? arranque : preparacion).append(bloque);
        }
        QVERIFY2(!arranque.isEmpty(), "el README no dice cómo arranca la segunda persona");

        InstanciaUnica instancia;
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        QVERIFY(QTest::qWaitForWindowActive(app.principal()));
        QSignalSpy oidas(&instancia, &InstanciaUnica::urlRecibida);

        for (const QString &bloque : preparacion)
            QCOMPARE(enLaConsola(bloque), 0);
        escribirAjustes(pasos.rutaAjustesOtra, pasos.ajustesOtra);
        if (QTest::currentTestFailed())
            return;

        const QString nombre = nombreElegido(pasos.eleccionOtra);
        QVERIFY2(!nombre.isEmpty(), "el README no dice quién inicia sesión después");
        QNetworkAccessManager red;
        QNetworkReply *eleccion = red.get(QNetworkRequest(conPuerto(QUrl(pasos.eleccionOtra))));
        QSignalSpy elegido(eleccion, &QNetworkReply::finished);
        QVERIFY(eleccion->isFinished() || elegido.wait(15000));
        QCOMPARE(eleccion->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        eleccion->deleteLater();

        const std::optional<QProcessEnvironment> navegadores[]
            = {std::nullopt, QProcessEnvironment::systemEnvironment()};
        for (const std::optional<QProcessEnvironment> &navegador : navegadores) {
            for (const QString &bloque : arranque)
                QVERIFY2(enLaConsola(bloque, navegador) == 0,
                         navegador ? "la segunda persona no inició sesión con el navegador de la "
                                     "primera (lo que dijo, arriba)"
                                   : "la segunda persona no inició sesión con el navegador de su "
                                     "aplicación (lo que dijo, arriba)");
            QCOMPARE(oidas.size(), 0);
            QCOMPARE(Cuenta::shared().error(), std::nullopt);
        }
    }
};

// The application of the README's second person, run only by tst_ServicioLocal as the README's
// command starts it, with that person's home and runtime folder: the person presses "Iniciar
// sesión" on the welcome, and the browser (the one the application opens, or one already open in
// another environment) and its desktop bring the sign-in back. The service then knows the person
// as the one the step chose.
class tst_ServicioLocalOtraPersona : public QObject
{
    Q_OBJECT

    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};
    EscritorioPersona m_escritorio;

private Q_SLOTS:
    void initTestCase()
    {
        prepararAplicacion(m_anfitrion);
        // Never the real service: this home's settings, which tst_ServicioLocal wrote, name the
        // stand-in on loopback.
        const QUrl servidor(QSettings().value(u"servidor"_s).toString());
        QVERIFY2(servidor.host() == u"localhost" || servidor.host() == u"127.0.0.1",
                 "solo lo arranca tst_ServicioLocal, con los ajustes de la segunda persona");
        // The runtime folder the command gives is the one the application takes: one that is
        // missing or not private sends it to a folder every home shares.
        const QString ejecucion = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(!ejecucion.isEmpty()
                     && QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                         == ejecucion,
                 qPrintable(u"XDG_RUNTIME_DIR="_s + ejecucion));

        const QString navegador = qEnvironmentVariable(variableNavegador);
        if (navegador.isEmpty())
            return;
        QFile archivo(navegador);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QProcessEnvironment entorno;
        for (const QString &entrada : QString::fromUtf8(archivo.readAll()).split(QChar(0))) {
            const qsizetype igual = entrada.indexOf(u'=');
            if (igual > 0)
                entorno.insert(entrada.left(igual), entrada.mid(igual + 1));
        }
        m_escritorio.navegadorAbierto = entorno;
    }

    void iniciaSesionComoLaPersonaElegida()
    {
        InstanciaUnica instancia;
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        iniciarSesionDesdeLaBienvenida(ventana, m_escritorio);
        if (QTest::currentTestFailed())
            return;
        const Usuario yo = Tareas::esperar(Cuenta::shared().cliente().yo());
        QCOMPARE(yo.nombre, nombreElegido(leerReadme().eleccionOtra));
    }
};

REGISTRAR_PRUEBA(tst_ServicioLocal)
REGISTRAR_PRUEBA(tst_ServicioLocalOtraPersona)

#include "tst_ServicioLocal.moc"
