#include "EscritorioPrueba.h"
#include "NavegadorPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/GrupoVentanasWeb.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "lectores/ErrorFormato.h"
#include "lectores/LectorGuion.h"
#include "menus/Comandos.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "web/Navegador.h"
#include "web/VentanaWeb.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>
#include <QWindow>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QByteArray fountain = "INT. COCINA - NOCHE\n\nMarta cuenta monedas.\n";
const QByteArray fdx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<FinalDraft DocumentType=\"Script\"><Content>"
                       "<Paragraph Type=\"Scene Heading\"><Text>INT. FARO - NOCHE</Text>"
                       "</Paragraph><Paragraph Type=\"Action\"><Text>Lucas enciende la luz.</Text>"
                       "</Paragraph></Content></FinalDraft>\n";

QStringList textos(const EditorNativo &editor)
{
    QStringList lista;
    for (const Renglon &renglon : editor.sesion().renglones())
        lista.append(renglon.texto());
    return lista;
}

// The texts of the lines a ".guion" file holds; empty when it cannot be read.
QStringList textosDelArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QStringList lista;
    try {
        const QJsonObject guion = LectorGuion::leer(archivo.readAll());
        for (const QJsonValue &elemento : guion.value(u"contenido").toArray())
            lista.append(elemento[u"texto"].toString());
    } catch (const ErrorFormato &) {
        return {};
    }
    return lista;
}

QMessageBox *alertaVisible(const QString &nombre)
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        auto *alerta = qobject_cast<QMessageBox *>(ventana);
        if (alerta && alerta->isVisible() && alerta->objectName() == nombre)
            return alerta;
    }
    return nullptr;
}

QMessageBox *avisoSinCuenta()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        auto *aviso = qobject_cast<QMessageBox *>(ventana);
        if (aviso && aviso->isVisible() && aviso->objectName() == u"avisoSinCuenta")
            return aviso;
    }
    return nullptr;
}

// Clicks an entry of an open menu where the user would.
void clicEn(QMenu &abierto, QAction &entrada)
{
    QTest::mouseClick(&abierto, Qt::LeftButton, {}, abierto.actionGeometry(&entrada).center());
}

QList<QWidget *> ventanasVisibles(const QString &nombre)
{
    QList<QWidget *> encontradas;
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName() == nombre && ventana->isVisible())
            encontradas.append(ventana);
    }
    return encontradas;
}

// Runs `accion` when it gets the event posted for it.
class AlRecibir : public QObject
{
public:
    explicit AlRecibir(std::function<void()> accion)
        : m_accion(std::move(accion))
    { }

protected:
    bool event(QEvent *evento) override
    {
        if (evento->type() != QEvent::User)
            return QObject::event(evento);
        m_accion();
        return true;
    }

private:
    std::function<void()> m_accion;
};

} // namespace

class tst_TavorlineDravelinApp : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    QTemporaryDir m_carpeta;
    QTemporaryDir m_fuera;
    int m_hojas = 0;

    // The local folder where new scripts go by default: in this run's own home.
    QString guionesLocales() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + u"/Tavorline Dravelin"_s;
    }

    QString escribir(const QString &nombre, const QByteArray &contenido)
    {
        const QString ruta = m_fuera.filePath(nombre);
        QFile archivo(ruta);
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            archivo.write(contenido);
        return ruta;
    }

    // The editor the main window shows once it has the script `titulo` open with `lineas`.
    static bool muestra(const VentanaPrincipal &ventana, const QString &titulo,
                        const QStringList &lineas)
    {
        return QTest::qWaitFor(
            [&] {
                const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
                return editor && ventana.windowTitle() == titulo + u" | Tavorline Dravelin"_s
                    && textos(*editor) == lineas;
            },
            15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QVERIFY(m_fuera.isValid());
        // A fresh machine: an empty home of this run's own, so the default local folder, the
        // application's data and its settings are all new.
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(variable);
        qputenv("HOME", m_carpeta.filePath(u"casa"_s).toLocal8Bit());
        QVERIFY(QDir().mkpath(m_carpeta.filePath(u"casa"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_TavorlineDravelinApp"_s);
        QVERIFY(guionesLocales().startsWith(m_carpeta.path()));
        // Nobody signed in; a sign-in would open a login page, counted here.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        m_anfitrion.hojas = [this] {
            ++m_hojas;
            return std::make_unique<HojaPrueba>();
        };
    }
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets()) {
            if (auto *caja = qobject_cast<QMessageBox *>(ventana))
                caja->reject();
        }
        Navegacion::shared().setGuion(std::nullopt);
    }

    void lasVentanasUnicasVuelvenAlFrente()
    {
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        QVERIFY(!QApplication::quitOnLastWindowClosed());

        app.abrirVentana(u"principal"_s);
        QCOMPARE(ventanasVisibles(u"principal"_s), QList<QWidget *> {app.principal()});
        QCOMPARE(app.principal()->size(), QSize(1180, 820));

        app.abrirVentana(u"reportar-problema"_s);
        const QList<QWidget *> reportes = ventanasVisibles(u"reportar-problema"_s);
        QCOMPARE(reportes.size(), 1);
        QWidget *reporte = reportes.first();
        QCOMPARE(reporte->windowTitle(), u"Reportar un problema"_s);
        // Resizable only within what its content allows.
        QVERIFY(reporte->maximumWidth() < 1000);
        QVERIFY(reporte->minimumWidth() > 0);
        // First placed at the centre of the screen.
        const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
        // (The frame's margins are only known once it is shown, hence the tolerance.)
        QVERIFY((reporte->frameGeometry().center() - centro).manhattanLength() <= 8);
        reporte->move(10, 10);
        app.abrirVentana(u"reportar-problema"_s);
        QCOMPARE(ventanasVisibles(u"reportar-problema"_s), reportes);
        QCOMPARE(reporte->pos(), QPoint(10, 10));

        app.abrirAjustes();
        app.abrirAjustes();
        const QList<QWidget *> ajustes = ventanasVisibles(u"ajustes"_s);
        QCOMPARE(ajustes.size(), 1);
        QCOMPARE(ajustes.first()->width(), 480);
    }

    void unaVentanaWebPorIdentificador()
    {
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        const QUuid uno = QUuid::createUuid();
        const QUuid otro = QUuid::createUuid();
        // Each window shows a host the web app opened, waiting under its identifier.
        PendientesWeb::ventanas().insert(uno, new Navegador);
        PendientesWeb::ventanas().insert(otro, new Navegador);
        app.abrirVentana(uno.toString());
        QVERIFY(!PendientesWeb::ventanas().contains(uno));
        app.abrirVentana(uno.toString(QUuid::WithoutBraces));
        QCOMPARE(app.ventanasWeb().cantidad(), 1);
        QVERIFY(app.ventanasWeb().ventana(uno)->isVisible());
        app.abrirVentana(otro.toString());
        QCOMPARE(app.ventanasWeb().cantidad(), 2);
        app.abrirVentana(u"no-es-un-identificador"_s);
        QCOMPARE(app.ventanasWeb().cantidad(), 2);

        // A closed window leaves the group; opening its identifier again without a host waiting
        // brings the main window forward and opens nothing.
        app.ventanasWeb().ventana(uno)->close();
        QTRY_COMPARE(app.ventanasWeb().cantidad(), 1);
        app.principal()->hide();
        app.abrirVentana(uno.toString());
        QCOMPARE(app.ventanasWeb().cantidad(), 1);
        QVERIFY(app.principal()->isVisible());
    }

    // First start, nobody signed in, new scripts set to go to the service: a script file given
    // on the command line is not dropped. It opens in the main window, titled with the script,
    // as a script made on this computer, which the user is told once; no sign-in starts, and the
    // first-run welcome does not keep the file back.
    void sinCuentaUnArchivoDeLaLineaDeOrdenesSeAbre()
    {
        QVERIFY(!QSettings().contains(u"modoGuardado"_s));
        escribir(u"Acto 1.fountain"_s, fountain);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        auto *bienvenida = ventana.findChild<QWidget *>(u"bienvenidaApp"_s);
        QVERIFY(bienvenida && bienvenida->isVisible());

        // As `main` and `ejecutar` hand it over: a relative path, made absolute against the
        // launch's folder, to the delegate.
        const QStringList direcciones
            = InstanciaUnica::direccionesDe({u"Acto 1.fountain"_s}, m_fuera.path());
        QCOMPARE(direcciones.size(), 1);
        app.delegado().abrirURL(direcciones.first());

        QVERIFY(
            muestra(ventana, u"Acto 1"_s, {u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s}));
        const QString local = QDir(guionesLocales()).filePath(u"Acto 1.guion"_s);
        QCOMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + local));
        QVERIFY(QFileInfo(local).isFile());
        QTRY_VERIFY(avisoSinCuenta());
        QCOMPARE(avisoSinCuenta()->text(),
                 u"No has iniciado sesión, así que el guion se guarda en este equipo."_s);
        QCOMPARE(m_hojas, 0);
        QVERIFY(!Cuenta::shared().esperandoNavegador());
        QVERIFY(!Cuenta::shared().conSesion());
    }

    // The same without an account from the menu bar: File ▸ Abrir ▸ "Archivo .fdx" clicked in
    // the real menus, then Ctrl+N. Each opens a script of this computer in the main window; the
    // notice comes with the first only.
    void sinCuentaAbrirUnFdxYCtrlNCreanGuionesLocales()
    {
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, false);
        const QString origen = escribir(u"Faro.fdx"_s, fdx);
        // The open panel and the notice are the desktop's, answered here.
        EscritorioPrueba escritorio;
        escritorio.responderSiempre([origen](const Escritorio::Pedido &panel) {
            return panel.filtro.startsWith(u"Archivo .fdx"_s) ? std::optional(origen)
                                                              : std::nullopt;
        });
        const auto avisoSinCuenta = [&escritorio] {
            return escritorio.abierto(u"avisoSinCuenta"_s);
        };
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        QMenuBar &barra = *ventana.menuBar();
        auto *archivo = barra.findChild<QMenu *>(u"menuArchivo"_s);
        auto *abrir = barra.findChild<QMenu *>(u"menuAbrir"_s);
        QVERIFY(archivo && abrir);
        QAction *nuevo = ventana.findChild<QAction *>(u"nuevoGuion"_s);
        QVERIFY(nuevo && nuevo->isEnabled());
        QTest::mouseClick(&barra, Qt::LeftButton, {},
                          barra.actionGeometry(archivo->menuAction()).center());
        QTRY_VERIFY(archivo->isVisible());
        clicEn(*archivo, *abrir->menuAction());
        QTRY_VERIFY(abrir->isVisible());
        clicEn(*abrir, *ventana.findChild<QAction *>(u"abrir-fdx"_s));

        QVERIFY(muestra(ventana, u"Faro"_s, {u"INT. FARO - NOCHE"_s, u"Lucas enciende la luz."_s}));
        QCOMPARE(Navegacion::shared().guion(),
                 std::optional(u"archivo:"_s + QDir(guionesLocales()).filePath(u"Faro.guion"_s)));
        QTRY_VERIFY(avisoSinCuenta());
        escritorio.cerrarAbierto();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(muestra(ventana, u"Sin título"_s, {QString()}));
        QCOMPARE(
            Navegacion::shared().guion(),
            std::optional(u"archivo:"_s + QDir(guionesLocales()).filePath(u"Sin título.guion"_s)));
        QVERIFY(!avisoSinCuenta());
        QCOMPARE(m_hojas, 0);
        QVERIFY(!Cuenta::shared().esperandoNavegador());
    }

    // Launched with a script file and no account, the user presses Ctrl+N as the window comes
    // up and types at once: the file opens into its own script, and the new script, asked for
    // after it, holds what was typed, in order, and is what the window shows. Ctrl+N comes while
    // the file is still being looked at, or right as the file's script is chosen, before that
    // script's editor has shown (a key ahead of the showing).
    void unArchivoAlLanzarYCtrlNCadaUnoConSuGuion_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("alElegirse");
        for (const char *nombre : {"Faro.fountain", "Faro.guion"}) {
            QTest::addRow("%s, mientras se mira el archivo", nombre)
                << QString::fromLatin1(nombre) << false;
            QTest::addRow("%s, al elegirse su guion", nombre)
                << QString::fromLatin1(nombre) << true;
        }
    }
    void unArchivoAlLanzarYCtrlNCadaUnoConSuGuion()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, alElegirse);
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, false);
        const bool deFountain = nombre.endsWith(u".fountain"_s);
        QString ruta = m_fuera.filePath(nombre);
        QFile::remove(ruta);
        if (deFountain)
            escribir(nombre, fountain);
        else
            QVERIFY(
                QFile::copy(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/guion/completo.guion"), ruta));
        // Where the file's script ends up, and what it must hold.
        const QString suGuion
            = deFountain ? QDir(guionesLocales()).filePath(u"Faro.guion"_s) : ruta;
        QFile::remove(QDir(guionesLocales()).filePath(u"Faro.guion"_s));
        QFile::remove(QDir(guionesLocales()).filePath(u"Sin título.guion"_s));
        const QStringList delArchivo = deFountain
            ? QStringList {u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s}
            : textosDelArchivo(ruta);
        QVERIFY(!delArchivo.isEmpty());

        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QString escrito = u"Lucas llega"_s;
        const auto ctrlNYEscribir = [&] {
            QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
            for (const QChar letra : escrito) {
                QWindow *activa = QGuiApplication::focusWindow();
                QTest::keyClick(activa ? activa : ventana.windowHandle(), char(letra.unicode()));
            }
        };

        // Which scripts the window is given, in order.
        QStringList elegidos;
        connect(&Navegacion::shared(), &Navegacion::guionCambiado, &ventana,
                [&elegidos] { elegidos.append(Navegacion::shared().guion().value_or(QString())); });
        AlRecibir pulsar(ctrlNYEscribir);
        bool pulsado = false;
        if (alElegirse) {
            connect(&Navegacion::shared(), &Navegacion::guionCambiado, &pulsar, [&] {
                const std::optional<QString> &guion = Navegacion::shared().guion();
                if (pulsado || guion != u"archivo:"_s + suGuion)
                    return;
                pulsado = true;
                // Ahead of what the choice posted, the showing of the script's editor among it.
                QCoreApplication::postEvent(&pulsar, new QEvent(QEvent::User),
                                            Qt::HighEventPriority);
            });
        }
        app.delegado().abrirURL(QUrl::fromLocalFile(ruta).toString());
        // The file is looked at on the pool, and Ctrl+N comes as it is: what the look finds may
        // come back before Ctrl+N, or between the letters (a key click runs the event loop), or
        // after them, as the machine's speed has it. Every way, the file's script is chosen
        // first and the letters are the new one's. (The pool cannot be held back here: the
        // window's painting fills on it and waits for it.)
        if (!alElegirse)
            ctrlNYEscribir();

        QVERIFY(muestra(ventana, u"Sin título"_s, {escrito}));
        QVERIFY(!alElegirse || pulsado);
        const QString nuevo
            = u"archivo:"_s + QDir(guionesLocales()).filePath(u"Sin título.guion"_s);
        const qsizetype delArchivoEn = elegidos.indexOf(u"archivo:"_s + suGuion);
        QVERIFY2(delArchivoEn >= 0 && elegidos.indexOf(nuevo) > delArchivoEn,
                 qPrintable(elegidos.join(u", "_s)));
        const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QCOMPARE(Navegacion::shared().guion(), std::optional(nuevo));
        QCOMPARE(editor->editor()->vista().documento()->firstBlock().text(), escrito);
        QTRY_COMPARE_WITH_TIMEOUT(textosDelArchivo(suGuion), delArchivo, 10000);
        // And the file's script, opened again, shows the file.
        Navegacion::shared().setGuion(u"archivo:"_s + suGuion);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto *suyo = qobject_cast<EditorNativo *>(ventana.centralWidget());
                return suyo && suyo->editor() && textos(*suyo) == delArchivo;
            },
            15000));
        QTRY_COMPARE_WITH_TIMEOUT(
            textosDelArchivo(QDir(guionesLocales()).filePath(u"Sin título.guion"_s)),
            QStringList {escrito}, 10000);
    }

    // Without an account, the notice that a new script stays on this computer comes as the script
    // opens, while the user starts writing in it: the keys typed right after Ctrl+N, where the
    // desktop sends them (to the active window), all go into the new script, a space among them,
    // and the notice stays up beside it until the user closes it.
    void sinCuentaLoQueSeEscribeTrasCtrlNVaAlGuion()
    {
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, false);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        // As soon as the new script's pages are the window's keyboard focus.
        VistaGuion *vista = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
                vista = editor && editor->editor() ? &editor->editor()->vista() : nullptr;
                return vista && ventana.focusWidget() == vista;
            },
            15000));
        QVERIFY(avisoSinCuenta());
        const QString escrito = u"Marta abre la ventana"_s;
        for (const QChar letra : escrito) {
            // With no window active (the offscreen desktop activates none when one closes) the
            // keys go to the main window, as a desktop's would once the notice is gone.
            QWindow *activa = QGuiApplication::focusWindow();
            QTest::keyClick(activa ? activa : ventana.windowHandle(), char(letra.unicode()));
        }
        QCOMPARE(vista->documento()->firstBlock().text(), escrito);
        const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(textos(*editor), QStringList {escrito}, 15000);
        QCOMPARE(QGuiApplication::focusWindow(), ventana.windowHandle());

        // The notice is still there, and goes when the user closes it.
        QMessageBox *aviso = avisoSinCuenta();
        QVERIFY(aviso);
        QCOMPARE(aviso->text(),
                 u"No has iniciado sesión, así que el guion se guarda en este equipo."_s);
        QVERIFY(!aviso->buttons().isEmpty());
        QTest::mouseClick(aviso->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!avisoSinCuenta());
        QCOMPARE(vista->documento()->firstBlock().text(), escrito);
    }

    // Some window managers make the no-account notice the active window all the same, some only
    // a moment after it shows: what the user goes on typing still goes into the new script,
    // every key in order, and the keyboard goes back to the main window; the notice stays.
    void loQueSeEscribeAlAvisoSinCuentaVaAlGuion_data()
    {
        // The letters typed at the main window before the notice takes the keyboard.
        QTest::addColumn<int>("antes");
        QTest::newRow("el aviso toma el teclado antes de la primera letra") << 0;
        QTest::newRow("el aviso toma el teclado a media palabra") << 7;
    }
    void loQueSeEscribeAlAvisoSinCuentaVaAlGuion()
    {
        QFETCH(int, antes);
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, false);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QString escrito = u"Marta abre la ventana"_s;
        const auto escribir = [&ventana](QStringView letras) {
            for (const QChar letra : letras) {
                QWindow *activa = QGuiApplication::focusWindow();
                QTest::keyClick(activa ? activa : ventana.windowHandle(), char(letra.unicode()));
            }
        };

        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(avisoSinCuenta());
        escribir(QStringView(escrito).left(antes));
        QMessageBox *aviso = avisoSinCuenta();
        QVERIFY(aviso);
        aviso->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(aviso));
        escribir(QStringView(escrito).mid(antes));

        VistaGuion *vista = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
                vista = editor && editor->editor() ? &editor->editor()->vista() : nullptr;
                return vista && vista->documento()->firstBlock().text() == escrito;
            },
            15000));
        QCOMPARE(QGuiApplication::focusWindow(), ventana.windowHandle());
        QCOMPARE(avisoSinCuenta(), aviso);
    }

    // The notice stands over the main window, which shows the new script, whichever window had
    // the keyboard when it came (the main window, the settings when a file comes from the
    // command line, a web window where Ctrl+N was pressed), so that the window manager keeps it
    // in front of that window however the two come up; and it takes the keyboard from none.
    void elAvisoSinCuentaEstaSobreLaVentanaPrincipal_data()
    {
        QTest::addColumn<QString>("delante");
        QTest::newRow("un archivo con la ventana principal delante") << u"principal"_s;
        QTest::newRow("un archivo con los ajustes delante") << u"ajustes"_s;
        QTest::newRow("Ctrl+N en una ventana web") << u"web"_s;
    }
    void elAvisoSinCuentaEstaSobreLaVentanaPrincipal()
    {
        QFETCH(QString, delante);
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, false);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        if (delante == u"ajustes") {
            app.abrirAjustes();
            QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &ventana);
        }

        if (delante == u"web") {
            const QUuid uuid = QUuid::createUuid();
            PendientesWeb::ventanas().insert(uuid, new Navegador);
            app.abrirVentana(uuid.toString());
            QWidget *web = app.ventanasWeb().ventana(uuid);
            QVERIFY(web);
            QVERIFY(QTest::qWaitForWindowActive(web));
            QTest::keyClick(web->windowHandle(), Qt::Key_N, Qt::ControlModifier);
            // An empty script, titled as the scripts made before it leave it.
            QVERIFY(QTest::qWaitFor(
                [&ventana] {
                    const auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
                    return editor && textos(*editor) == QStringList {QString()};
                },
                15000));
        } else {
            const QString nombre = u"Acto "_s + delante;
            escribir(nombre + u".fountain"_s, fountain);
            const QStringList direcciones
                = InstanciaUnica::direccionesDe({nombre + u".fountain"_s}, m_fuera.path());
            app.delegado().abrirURL(direcciones.value(0));
            QVERIFY(
                muestra(ventana, nombre, {u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s}));
        }
        QTRY_VERIFY(avisoSinCuenta());
        QMessageBox &aviso = *avisoSinCuenta();
        QCOMPARE(aviso.parentWidget(), &ventana);
        QVERIFY(aviso.windowHandle());
        QCOMPARE(aviso.windowHandle()->transientParent(), ventana.windowHandle());
        QVERIFY(!aviso.isActiveWindow());
        QVERIFY(QApplication::activeWindow());
    }

    // An imported script starts from the imported text, as an opened one starts from its file:
    // Ctrl+Z right after the import, in the real window, has nothing to take back; what is typed
    // next is saved on top of the text, and undoing it goes back to the text, never before it.
    void deshacerTrasImportarNoVaciaElGuion_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("fountain") << u"Cocina.fountain"_s << fountain
                                  << QStringList {u"INT. COCINA - NOCHE"_s,
                                                  u"Marta cuenta monedas."_s};
        QTest::newRow("fdx") << u"Linterna.fdx"_s << fdx
                             << QStringList {u"INT. FARO - NOCHE"_s, u"Lucas enciende la luz."_s};
    }

    void deshacerTrasImportarNoVaciaElGuion()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, contenido);
        QFETCH(QStringList, lineas);
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, true);
        const QString origen = escribir(nombre, contenido);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        app.delegado().abrirURL(QUrl::fromLocalFile(origen).toString());
        QVERIFY(muestra(ventana, QFileInfo(nombre).completeBaseName(), lineas));
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QString guardado = Navegacion::shared().guion()->mid(u"archivo:"_s.size());
        // The import ends with its own save.
        QTRY_VERIFY(!sesion.importando());
        QCOMPARE(textosDelArchivo(guardado), lineas);
        sesion.setEsperasGuardado(
            {std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::seconds(3)});
        QTRY_VERIFY(editor->editor());
        VistaGuion &vista = editor->editor()->vista();
        vista.setFocus();
        QTRY_VERIFY(vista.hasFocus());
        QTRY_COMPARE(vista.documento()->toPlainText(), lineas.join(u'\n'));

        QTest::keyClick(vista.viewport(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textos(*editor), lineas);
        QCOMPARE(vista.documento()->toPlainText(), lineas.join(u'\n'));
        QVERIFY(!sesion.guardadoProgramado());

        QTest::keyClick(vista.viewport(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(vista.viewport(), " Fin.");
        QStringList conFin = lineas;
        conFin.last() += u" Fin."_s;
        QTRY_COMPARE_WITH_TIMEOUT(textosDelArchivo(guardado), conFin, 10000);

        // More undos than there were edits: the extra ones find the history's start.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(vista.viewport(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(textosDelArchivo(guardado), lineas, 10000);
        QCOMPARE(textos(*editor), lineas);
        QCOMPARE(vista.documento()->toPlainText(), lineas.join(u'\n'));
    }

    // A file imported over the script already open in the window is where that script's history
    // starts: Ctrl+Z right after the import keeps the imported text, in the window and in the
    // file, and never brings back what was typed before the import.
    void deshacerTrasImportarSobreElGuionAbiertoConservaLoImportado()
    {
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, true);
        const QString origen = escribir(u"Cocina.fountain"_s, fountain);
        const QStringList lineas {u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s};
        // The replace question and the open panel are the desktop's, answered here.
        EscritorioPrueba escritorio;
        escritorio.contestarSiempre([](const Escritorio::Aviso &) { return u"Importar"_s; });
        escritorio.responderSiempre(
            [origen](const Escritorio::Pedido &) { return std::optional(origen); });
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Playa"_s);
        Navegacion::shared().setGuion(codigo);
        QVERIFY(muestra(ventana, u"Playa"_s, {QString()}));
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        sesion.setEsperasGuardado(
            {std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::seconds(3)});
        QTRY_VERIFY(editor->editor());
        VistaGuion &vista = editor->editor()->vista();
        vista.setFocus();
        QTRY_VERIFY(vista.hasFocus());
        // Typed and taken by the session: a step undo could take back.
        QTest::keyClicks(vista.viewport(), "EXT. PLAYA - DIA");
        QTRY_COMPARE(textos(*editor), QStringList {u"EXT. PLAYA - DIA"_s});

        QVERIFY(editor->control().ejecutarArchivo(u"fountain"_s));
        QCOMPARE(escritorio.vistos(),
                 QStringList({u"alerta: ¿Importar un archivo?"_s, u"panel: *.fountain"_s}));
        QTRY_VERIFY(!sesion.importando());
        QCOMPARE(textos(*editor), lineas);
        const QString guardado = codigo.mid(u"archivo:"_s.size());
        QCOMPARE(textosDelArchivo(guardado), lineas);
        QTRY_COMPARE(vista.documento()->toPlainText(), lineas.join(u'\n'));

        // More undos than there were edits.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(vista.viewport(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textos(*editor), lineas);
        QCOMPARE(vista.documento()->toPlainText(), lineas.join(u'\n'));
        QVERIFY(!sesion.guardadoProgramado());
        QCOMPARE(textosDelArchivo(guardado), lineas);
    }

    // A second launch hands over a ".guion" that cannot be read (cut short) while a script is
    // open: the open script stays as it is, an alert says why, and the window does not fall back
    // to the home and its welcome.
    void unGuionRotoDeOtroLanzamientoNoCierraElAbierto()
    {
        QSettings().setValue(u"avisoGuionesSinCuenta"_s, true);
        const QString origen = escribir(u"Abierto.fountain"_s, fountain);
        const QString nombreInstancia = m_carpeta.filePath(u"instancia-viva"_s);
        InstanciaUnica instancia(nombreInstancia);
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        app.delegado().abrirURL(QUrl::fromLocalFile(origen).toString());
        const QStringList lineas {u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s};
        QVERIFY(muestra(ventana, u"Abierto"_s, lineas));
        QPointer<EditorNativo> editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QTRY_VERIFY(!editor->sesion().importando());
        const std::optional<QString> abierto = Navegacion::shared().guion();

        // A script file cut off in the middle of its content.
        const QString guardado = abierto->mid(u"archivo:"_s.size());
        QFile completo(guardado);
        QVERIFY(completo.open(QIODevice::ReadOnly));
        const QByteArray bytes = completo.readAll();
        const QString roto
            = escribir(u"Roto.guion"_s, bytes.left(bytes.indexOf("<Contenido") + 20));

        // The second launch, as `main` runs it: it hands its file over and waits for the answer,
        // which this event loop gives.
        const QStringList direcciones = InstanciaUnica::direccionesDe({roto}, m_fuera.path());
        std::atomic<int> entregado = -1;
        std::thread segundo([&entregado, nombreInstancia, direcciones] {
            InstanciaUnica segunda(nombreInstancia);
            entregado = segunda.reenviar(direcciones) ? 1 : 0;
        });
        const bool terminado = QTest::qWaitFor([&entregado] { return entregado != -1; }, 10000);
        segundo.join();
        QVERIFY(terminado);
        QCOMPARE(entregado.load(), 1);

        QTRY_VERIFY(alertaVisible(u"alertaAbrirArchivo"_s));
        const QString texto = alertaVisible(u"alertaAbrirArchivo"_s)->text();
        QVERIFY2(texto.startsWith(u"No se pudo abrir «Roto.guion»: "_s), qPrintable(texto));
        QCOMPARE(Navegacion::shared().guion(), abierto);
        QVERIFY(editor);
        QCOMPARE(ventana.centralWidget(), editor.data());
        QCOMPARE(textos(*editor), lineas);
        QCOMPARE(editor->sesion().estado(), SesionGuion::Estado::listo());
        QVERIFY(!ventana.findChild<QWidget *>(u"bienvenidaApp"_s));

        // Once the alert is read, the script takes clicks and keys as before.
        alertaVisible(u"alertaAbrirArchivo"_s)->accept();
        QTRY_VERIFY(!alertaVisible(u"alertaAbrirArchivo"_s));
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        VistaGuion &vista = editor->editor()->vista();
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.viewport()->rect().center());
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(vista.viewport(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(vista.viewport(), " Sigue.");
        QTRY_COMPARE(vista.documento()->lastBlock().text(), u"Marta cuenta monedas. Sigue."_s);
    }
};

REGISTRAR_PRUEBA(tst_TavorlineDravelinApp)

#include "tst_TavorlineDravelinApp.moc"
