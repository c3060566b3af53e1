#include "plataforma/SenalesTerminacion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"
#include "VersionEstricta.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

#include <signal.h>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the application this suite starts: the script it opens, what it types
// there, and where its settings and its instance's socket live.
constexpr char variableGuion[] = "DRAVELIN_SENALES_GUION";
constexpr char variableTexto[] = "DRAVELIN_SENALES_TEXTO";
constexpr char variableAjustes[] = "DRAVELIN_SENALES_AJUSTES";
constexpr char variableInstancia[] = "DRAVELIN_SENALES_INSTANCIA";
// What it prints once the keys are typed.
constexpr char escrito[] = "escrito";

void usarAjustes(const QString &carpeta)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta);
    QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
    QCoreApplication::setApplicationName(u"tst_SenalesTerminacion"_s);
}

// The application as `main` runs it, in a process of its own: once its loop runs it opens the
// script in its main window, types at the end of the last line with real keys and says so on the
// standard output, then goes on until it ends. The pause after which typing is handed back is
// far from over when the word comes out.
int aplicacionQueEscribe(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    usarAjustes(qEnvironmentVariable(variableAjustes));
    Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    if (qEnvironmentVariableIsSet("DRAVELIN_SENALES_TOKEN"))
        Cuenta::shared().setToken(qEnvironmentVariable("DRAVELIN_SENALES_TOKEN"));
    InstanciaUnica instancia(qEnvironmentVariable(variableInstancia));
    TavorlineDravelinApp app(instancia);
    QTimer::singleShot(0, &app, [&app] {
        Navegacion::shared().setGuion(qEnvironmentVariable(variableGuion));
        auto *editor = qobject_cast<EditorNativo *>(app.principal()->centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 20000)
            || !QTest::qWaitForWindowActive(app.principal())) {
            std::fputs("sin editor\n", stdout);
            std::fflush(stdout);
            return;
        }
        VistaGuion &vista = editor->editor()->vista();
        vista.setFocus();
        QTextCursor alFinal(vista.documento());
        alFinal.movePosition(QTextCursor::End);
        vista.ponerCursor(alFinal);
        QTest::keyClicks(vista.viewport(), qEnvironmentVariable(variableTexto));
        std::puts(escrito);
        std::fflush(stdout);
    });
    return app.ejecutar();
}

// A local script of a scene heading and action lines, written over the file of `codigo`.
bool escribirGuion(const QString &codigo, const QStringList &lineas)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  u"<Contenido>\n"_s;
    for (qsizetype i = 0; i < lineas.size(); ++i)
        xml += u"<Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(
            i == 0 ? u"scene_heading"_s : u"action"_s, lineas.at(i).toHtmlEscaped());
    xml += u"</Contenido>\n</Guion>\n"_s;
    QFile archivo(codigo.mid(u"archivo:"_s.size()));
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && archivo.write(xml.toUtf8()) > 0;
}

} // namespace

// The desktop's requests to end (SIGTERM at a logout or a shutdown, SIGHUP, SIGINT) sent to the
// running application, a process of its own started from this suite with the real event loop and
// its real keys: what was typed is kept, as quitting keeps it, and the exit status tells whether it
// was.
class tst_SenalesTerminacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QTemporaryDir m_ejecucion;

    // The application on `codigo`, having typed `texto`; started once it says it has. Its
    // standard error goes to this suite's unless `leerErrores`.
    struct Aplicacion
    {
        QProcess proceso;
        QByteArray salida;
    };
    bool arrancar(Aplicacion &app, const QString &codigo, const QString &texto,
                  const QString &token = {}, bool leerErrores = false)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(variableGuion), codigo);
        entorno.insert(QString::fromLatin1(variableTexto), texto);
        entorno.insert(QString::fromLatin1(variableAjustes), m_entorno.ajustes.path());
        entorno.insert(QString::fromLatin1(variableInstancia),
                       m_ejecucion.filePath(u"instancia"_s));
        if (!token.isEmpty())
            entorno.insert(u"DRAVELIN_SENALES_TOKEN"_s, token);
        entorno.insert(u"XDG_RUNTIME_DIR"_s, m_ejecucion.path());
        entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        app.proceso.setProcessEnvironment(entorno);
        app.proceso.setProcessChannelMode(leerErrores ? QProcess::SeparateChannels
                                                      : QProcess::ForwardedErrorChannel);
        app.proceso.setReadChannel(QProcess::StandardOutput);
        app.proceso.start(QCoreApplication::applicationFilePath());
        return QTest::qWaitFor(
                   [&app] {
                       app.salida += app.proceso.readAllStandardOutput();
                       return app.salida.contains(escrito)
                           || app.proceso.state() == QProcess::NotRunning;
                   },
                   60000)
            && app.salida.contains(escrito);
    }

    // Sends the signal and waits for the process to end; false when it does not, a bound for a
    // failure rather than a measure of speed.
    static bool senalar(Aplicacion &app, int senal)
    {
        ::kill(pid_t(app.proceso.processId()), senal);
        if (app.proceso.waitForFinished(60000))
            return true;
        app.proceso.kill();
        app.proceso.waitForFinished();
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ejecucion.isValid());
        QVERIFY2(m_entorno.iniciar(u"tst_SenalesTerminacion"_s).isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // Typed words, the signal before the pause after which they would be handed back: the file
    // holds them and the application ends with status 0.
    void unaSenalGuardaLoEscritoEnElArchivo_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void unaSenalGuardaLoEscritoEnElArchivo()
    {
        QFETCH(int, senal);
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Señal"_s);
        const QStringList lineas {u"INT. FARO - NOCHE"_s, u"El farero sube la escalera"_s};
        QVERIFY(escribirGuion(codigo, lineas));

        Aplicacion app;
        QVERIFY2(arrancar(app, codigo, u" y mira el mar"_s), app.salida.constData());
        QVERIFY(senalar(app, senal));
        QCOMPARE(app.proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proceso.exitCode(), 0);
        QStringList escritas = lineas;
        escritas[1] += u" y mira el mar"_s;
        QCOMPARE(E::textosDelArchivo(codigo.mid(u"archivo:"_s.size())), escritas);
    }

    // With automatic saving off a logout asks nothing: nobody is there to answer, and the typed
    // words are written.
    void sinGuardadoAutomaticoTambienSeGuarda()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Sin autoguardado"_s);
        const QStringList lineas {u"INT. FARO - NOCHE"_s, u"El farero duerme"_s};
        QVERIFY(escribirGuion(codigo, lineas));
        const QString ruta = codigo.mid(u"archivo:"_s.size());
        // The script's own setting, kept in its file.
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QByteArray xml = archivo.readAll();
        archivo.close();
        xml.replace("<Contenido>",
                    "<Configuracion datos='{\"autoguardado_activo\":false}'/>"
                    "<Contenido>");
        QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(xml);
        archivo.close();

        Aplicacion app;
        QVERIFY2(arrancar(app, codigo, u" y ronca"_s), app.salida.constData());
        QVERIFY(senalar(app, SIGTERM));
        QCOMPARE(app.proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proceso.exitCode(), 0);
        QCOMPARE(E::textosDelArchivo(ruta),
                 QStringList({lineas.at(0), lineas.at(1) + u" y ronca"_s}));
    }

    // A file that cannot be written: the application still ends, says so on the standard error
    // and ends with status 1; what stands at the file's place is left as it was.
    void unArchivoQueNoSePuedeEscribirSeDiceYCambiaLaSalida()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Sin archivo"_s);
        QVERIFY(escribirGuion(codigo, {u"INT. FARO - NOCHE"_s, u"El farero sube"_s}));
        const QString ruta = codigo.mid(u"archivo:"_s.size());

        Aplicacion app;
        QVERIFY2(arrancar(app, codigo, u" y baja"_s, QString(), true), app.salida.constData());
        // A folder where the file was: no file can be put in its place.
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QDir().mkpath(ruta + u"/dentro"_s));
        QVERIFY(senalar(app, SIGTERM));
        QCOMPARE(app.proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proceso.exitCode(), 1);
        const QString error = QString::fromUtf8(app.proceso.readAllStandardError());
        QVERIFY2(error.contains(u"«Sin archivo»: No se pudo guardar el archivo"_s),
                 qPrintable(error));
        QVERIFY(QFileInfo(ruta + u"/dentro"_s).isDir());
    }

    // A cloud script: the typed words wait in the offline copy (the script does not wait for the
    // send they started, as on quitting; whatever it does not deliver goes at the next opening),
    // and the application ends with status 0, the send still running when the signal came
    // included.
    void unaSenalGuardaLoEscritoDeUnGuionEnLaNube()
    {
        const QString codigo
            = m_entorno.crearGuion({u"INT. FARO - NOCHE"_s, u"El farero sube la escalera"_s});
        Aplicacion app;
        QVERIFY2(arrancar(app, codigo, u" y mira el mar"_s, m_entorno.ana.token),
                 app.salida.constData());
        QVERIFY(senalar(app, SIGTERM));
        QCOMPARE(app.proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proceso.exitCode(), 0);
        const QStringList escritas {u"INT. FARO - NOCHE"_s,
                                    u"El farero sube la escalera y mira el mar"_s};
        QCOMPARE(E::textosDeLaCopia(codigo), escritas);
    }
};

int main(int argc, char *argv[])
{
    exigirVersionEstricta();
    if (qEnvironmentVariableIsSet(variableGuion))
        return aplicacionQueEscribe(argc, argv);
    QApplication aplicacion(argc, argv);
    aplicacion.setAttribute(Qt::AA_Use96Dpi, true);
    tst_SenalesTerminacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_SenalesTerminacion.moc"
