#include "EscritorioPrueba.h"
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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The README's steps for trying the cloud features against the local service, as it writes them:
// the programs of its shell block, the settings file it names and the lines it puts there.
struct PasosReadme
{
    QList<QStringList> programas;
    QString rutaAjustes;
    QString ajustes;
};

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

PasosReadme leerReadme()
{
    PasosReadme pasos;
    QFile archivo(QStringLiteral(DRAVELIN_RAIZ "/README.md"));
    if (!archivo.open(QIODevice::ReadOnly))
        return pasos;
    const QString readme = QString::fromUtf8(archivo.readAll());
    const qsizetype inicio = readme.indexOf(u"\n## Probar las funciones de la nube"_s);
    if (inicio < 0)
        return pasos;
    const qsizetype fin = readme.indexOf(u"\n## "_s, inicio + 1);
    const QString seccion = readme.mid(inicio, fin < 0 ? -1 : fin - inicio);
    for (const QString &bloque : bloques(seccion, u"sh"_s)) {
        for (const QString &linea : bloque.split(u'\n')) {
            const QStringList orden = QProcess::splitCommand(linea.trimmed());
            if (!orden.isEmpty() && orden.first() == u"node")
                pasos.programas.append(orden);
        }
    }
    const QRegularExpressionMatch ruta = QRegularExpression(u"`(~/[^`]+\\.conf)`"_s).match(seccion);
    pasos.rutaAjustes = ruta.captured(1);
    pasos.ajustes = bloques(seccion, u"ini"_s).value(0);
    return pasos;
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

// The desktop as the person's machine has it, for this test: the browser loads the service's
// authorization page, which answers with a redirect to "tavorline://auth?…"; the browser hands
// that address to the desktop, which launches the application with it, as the desktop entry's
// "Exec=tavorline-dravelin %U" says. That second launch finds the running application and
// forwards the address to it.
class EscritorioPersona
    : public QObject
    , public EscritorioPrueba
{
    Q_OBJECT

public:
    QProcessEnvironment entorno;
    QStringList devoluciones;
    QList<int> salidas;

    // The browser took the address, as a desktop with one says.
    QCoro::Task<bool> abrirNavegador(QUrl url) override
    {
        cargar(url);
        co_return true;
    }

private:
    void cargar(const QUrl &url)
    {
        QNetworkRequest peticion(url);
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *respuesta = m_red.get(peticion);
        connect(respuesta, &QNetworkReply::finished, this, [this, respuesta] {
            respuesta->deleteLater();
            const QString destino = QString::fromUtf8(respuesta->rawHeader("Location"));
            devoluciones.append(destino);
            if (destino.startsWith(u"tavorline:"))
                lanzar(destino);
        });
    }

    // Not waited for here: the running instance in this very process answers the forwarding.
    void lanzar(const QString &direccion)
    {
        auto *proceso = new QProcess(this);
        proceso->setProcessEnvironment(entorno);
        proceso->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(proceso, &QProcess::finished, this,
                [this, proceso](int codigo, QProcess::ExitStatus estado) {
                    salidas.append(estado == QProcess::NormalExit ? codigo : -1);
                    proceso->deleteLater();
                });
        proceso->start(QStringLiteral(DRAVELIN_EJECUTABLE), {direccion});
    }

    QNetworkAccessManager m_red;
};

} // namespace

// The README's way to try the cloud features without the online service, run as the README
// writes it: the relay and the stand-in service started with the README's own command lines, the
// application pointed at them through the settings file and lines the README gives, and the
// sign-in completed through the application's own "tavorline://" link as a second launch
// forwards it. Then a script is made on that service, read back, and followed through the relay.
//
// The README names fixed ports for a person's machine; here each program gets a free port
// instead, and every later mention of a README port (an argument, the settings line) becomes the
// port the program started on it got.
class tst_ServicioLocal : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    QTemporaryDir m_casa;
    std::vector<std::unique_ptr<ProgramaNode>> m_programas;
    QUrl m_base;
    EscritorioPersona m_escritorio;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // A machine of its own: home (where the README's settings path points), data and the
        // runtime folder where the running instance listens, shared with the second launch.
        const QString ejecucion = m_casa.filePath(u"ejecucion"_s);
        QVERIFY(QDir().mkpath(ejecucion));
        QFile::setPermissions(ejecucion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", m_casa.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", m_casa.filePath(u"datos"_s).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_casa.filePath(u"cache"_s).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", ejecucion.toLocal8Bit());
        QCoreApplication::setOrganizationName(u"Tavorline"_s);
        QCoreApplication::setApplicationName(u"Tavorline Dravelin"_s);

        const PasosReadme pasos = leerReadme();
        QVERIFY2(!pasos.programas.isEmpty(), "el README no dice cómo arrancar el servicio local");

        // 1. The relay and the service, each with its README command line.
        QHash<QString, QString> puertos;
        for (QStringList orden : pasos.programas) {
            QCOMPARE(orden.takeFirst(), u"node"_s);
            const QString script = orden.takeFirst();
            QString puertoReadme;
            for (qsizetype i = 0; i < orden.size(); ++i) {
                if (orden.at(i) == u"--puerto" && i + 1 < orden.size()) {
                    puertoReadme = orden.at(i + 1);
                    orden[++i] = u"0"_s;
                } else if (puertos.contains(orden.at(i))) {
                    orden[i] = puertos.value(orden.at(i));
                }
            }
            auto &programa = m_programas.emplace_back(std::make_unique<ProgramaNode>());
            const std::optional<QJsonObject> anuncio
                = programa->iniciar(QStringLiteral(DRAVELIN_RAIZ "/") + script, orden);
            QVERIFY2(anuncio, qPrintable(script + u": "_s + programa->error()));
            puertos.insert(puertoReadme, QString::number(anuncio->value(u"puerto").toInt()));
            if (anuncio->contains(u"base"))
                m_base = QUrl(anuncio->value(u"base").toString());
        }
        QVERIFY2(m_base.isValid(), "ninguna orden del README arranca el servicio");

        // 2. The application pointed at it: the README's settings lines in the file it names.
        QVERIFY2(pasos.rutaAjustes.startsWith(u"~/"), qPrintable(pasos.rutaAjustes));
        QVERIFY2(!pasos.ajustes.isEmpty(), "el README no da las líneas de los ajustes");
        QStringList lineas;
        for (QString linea : pasos.ajustes.split(u'\n')) {
            linea = linea.trimmed();
            if (linea.startsWith(u"servidor=")) {
                QUrl servidor(linea.mid(int(qstrlen("servidor="))));
                servidor.setPort(puertos.value(QString::number(servidor.port())).toInt());
                linea = u"servidor="_s + servidor.toString();
            }
            lineas.append(linea);
        }
        QFile ajustes(QDir::home().filePath(pasos.rutaAjustes.mid(2)));
        QVERIFY(QDir().mkpath(QFileInfo(ajustes).path()));
        QVERIFY(ajustes.open(QIODevice::WriteOnly));
        ajustes.write(lineas.join(u'\n').toUtf8() + '\n');
        ajustes.close();
        QCOMPARE(QSettings().value(u"servidor"_s).toString(), m_base.toString());

        // The application's own login window (the user's browser), with the keychain in memory.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        m_anfitrion.hojas = [] {
            return std::make_unique<HojaNavegador>();
        };
        m_escritorio.entorno = QProcessEnvironment::systemEnvironment();
        m_escritorio.entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }
    void cleanupTestCase()
    {
        // The service first: the relay outlives whatever the service still tells it.
        while (!m_programas.empty()) {
            m_programas.back()->detener();
            m_programas.pop_back();
        }
    }

    // 3. First start: "Iniciar sesión" on the welcome opens the service's page in the browser;
    // its answer comes back through the "tavorline://" link and a second launch, and signs the
    // person in. A new script then goes to the service, which has it for that person, and the
    // open script joins its live channel on the relay.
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
        QVERIFY(!cuenta.conSesion());

        auto *bienvenida = ventana.findChild<QWidget *>(u"bienvenidaApp"_s);
        QVERIFY(bienvenida);
        auto *iniciar = bienvenida->findChild<QPushButton *>(u"iniciar"_s);
        QVERIFY(iniciar && iniciar->isVisible());
        QTest::mouseClick(iniciar, Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(cuenta.conSesion(), 30000);
        QCOMPARE(m_escritorio.devoluciones.size(), 1);
        QVERIFY(m_escritorio.devoluciones.first().startsWith(u"tavorline://auth"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.salidas, QList<int>({0}), 15000);
        QCOMPARE(cuenta.error(), std::nullopt);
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
    }
};

REGISTRAR_PRUEBA(tst_ServicioLocal)

#include "tst_ServicioLocal.moc"
