#include "menus/BarraComandos.h"

#include "EntornoSesion.h"
#include "NavegadorPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/Navegacion.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "inicio/AjustesInicio.h"
#include "inicio/Biblioteca.h"
#include "menus/Comandos.h"
#include "texto/EditorTexto.h"
#include "texto/VistaGuion.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

const QByteArray fountain = "INT. COCINA - NOCHE\n\nMarta cuenta monedas.\n\nMARTA\nFaltan tres.\n";

// What a menu shows, in order: the titles of its visible entries, separators left out.
QStringList entradas(const QMenu &menu)
{
    QStringList titulos;
    const auto acciones = menu.actions();
    for (QAction *accion : acciones) {
        if (accion->isVisible() && !accion->isSeparator())
            titulos.append(accion->text());
    }
    return titulos;
}

QStringList titulosDeLaBarra(const QMenuBar &barra)
{
    QStringList titulos;
    const auto acciones = barra.actions();
    for (QAction *accion : acciones) {
        if (accion->isVisible())
            titulos.append(accion->text());
    }
    return titulos;
}

QMenu &menu(const QMainWindow &ventana, const QString &nombre)
{
    auto *encontrado = ventana.menuBar()->findChild<QMenu *>(nombre);
    if (!encontrado)
        qFatal("no hay menú %s", qPrintable(nombre));
    return *encontrado;
}

QAction &accion(const QWidget &ventana, const QString &nombre)
{
    auto *encontrada = ventana.findChild<QAction *>(nombre);
    if (!encontrada)
        qFatal("no hay acción %s", qPrintable(nombre));
    return *encontrada;
}

EditorNativo *editorDe(const VentanaPrincipal &ventana)
{
    return qobject_cast<EditorNativo *>(ventana.centralWidget());
}

void escribir(const QString &ruta, const QByteArray &contenido)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(contenido);
}

QStringList guionesLocales(const QString &carpeta)
{
    return QDir(carpeta).entryList({u"*.guion"_s}, QDir::Files, QDir::Name);
}

QWidget *ventanaVisible(const QString &nombre)
{
    const auto abiertas = QApplication::topLevelWidgets();
    for (QWidget *abierta : abiertas) {
        if (abierta->objectName() == nombre && abierta->isVisible())
            return abierta;
    }
    return nullptr;
}

// Clicks an entry of an open menu where the user would.
void clicEn(QMenu &abierto, QAction &entrada)
{
    QTest::mouseClick(&abierto, Qt::LeftButton, {}, abierto.actionGeometry(&entrada).center());
}

} // namespace

// The main window's menu bar as the user meets it: what it offers follows what the window shows,
// the account and the saving mode; its commands answer real keys and real clicks.
class tst_BarraComandos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QTemporaryDir m_fuera;
    QPointer<HojaPrueba> m_hoja;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;

    // The application with its main window in front.
    VentanaPrincipal &lanzar()
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_fuera.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        return *m_app->principal();
    }

    // Opens a new local script in the main window and waits for its pages.
    EditorNativo *abrirGuionLocal(VentanaPrincipal &ventana)
    {
        Navegacion::shared().setGuion(GuardadoLocal::nuevo(QString(), u"Cocina"_s));
        EditorNativo *editor = editorDe(ventana);
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_BarraComandos"_s).isEmpty(), "entorno");
        QVERIFY(m_fuera.isValid());
        Cuenta::usarHojas([this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        });
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        QSettings().setValue(u"modoGuardado"_s, u"local"_s);
        QSettings().remove(u"zoomEditor"_s);
        Comandos::usarSelector({});
    }
    void cleanup()
    {
        const auto abiertas = QApplication::topLevelWidgets();
        for (QWidget *ventana : abiertas) {
            if (auto *caja = qobject_cast<QMessageBox *>(ventana))
                caja->reject();
        }
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
    }

    // The home window and an editor, reached and left with the bar's own keys: "Abrir" only at
    // home, "Guardar" and the editor's entries only with an editor.
    void laBarraSigueLoQueMuestraLaVentana()
    {
        // "Todos" on the home: new scripts go where the local-storage setting says.
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QMenu &archivo = menu(ventana, u"menuArchivo"_s);
        QMenu &edicion = menu(ventana, u"menuEdicion"_s);

        // Home, signed in: the application's own entries.
        QCOMPARE(titulosDeLaBarra(*ventana.menuBar()),
                 QStringList({u"&Archivo"_s, u"&Edición"_s, u"A&yuda"_s}));
        QCOMPARE(entradas(archivo),
                 QStringList({u"Nuevo guion"_s, u"Abrir"_s, u"Guiones"_s, u"Cerrar sesión…"_s,
                              u"Ajustes…"_s, u"Salir"_s}));
        QCOMPARE(entradas(menu(ventana, u"menuAbrir"_s)),
                 QStringList({u"Archivo .guion"_s, u"Archivo .fdx"_s, u"Archivo .fountain"_s,
                              u"Archivo .pdf"_s}));
        QCOMPARE(entradas(edicion), QStringList({u"Deshacer"_s, u"Rehacer"_s}));
        QCOMPARE(entradas(menu(ventana, u"menuAyuda"_s)),
                 QStringList({u"Reportar un problema…"_s, u"Buscar actualizaciones…"_s,
                              u"Acerca de Tavorline Dravelin"_s}));
        // Signing out is offered: it asks about local scripts and unsent work itself.
        QVERIFY(accion(ventana, u"sesion"_s).isEnabled());
        // Without a web page there is nothing to reload; without an editor the zoom keys have no
        // page to act on.
        QVERIFY(!accion(ventana, u"recargar"_s).isEnabled());
        QTest::keyClick(&ventana, Qt::Key_Equal, Qt::ControlModifier);
        QVERIFY(!QSettings().contains(u"zoomEditor"_s));

        // Real Ctrl+N: a new local script in the root of the local folder, shown in the window,
        // and the library loads again to list it. The home's own first load ends first.
        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);
        QSignalSpy cargada(&Biblioteca::shared(), &Biblioteca::cargada);
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(Navegacion::shared().guion().has_value());
        const QString nuevo = QDir(m_entorno.locales.path())
                                  .filePath(guionesLocales(m_entorno.locales.path()).value(0));
        QCOMPARE(*Navegacion::shared().guion(), u"archivo:"_s + nuevo);
        QTRY_COMPARE(cargada.size(), 1);
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);

        // An editor in front: no "Abrir" and no account entry; "Guardar" and the editor's file
        // entries take their place, and its Edit entries replace plain undo and redo.
        const QStringList conEditor = entradas(archivo);
        QCOMPARE(conEditor.mid(0, 3), QStringList({u"Nuevo guion"_s, u"Guiones"_s, u"Guardar"_s}));
        QCOMPARE(conEditor.mid(conEditor.size() - 2), QStringList({u"Ajustes…"_s, u"Salir"_s}));
        QVERIFY(conEditor.contains(u"Enviar guion a la papelera"_s));
        QVERIFY(!conEditor.contains(u"Abrir"_s));
        QVERIFY(!conEditor.contains(u"Cerrar sesión…"_s));
        QCOMPARE(accion(ventana, u"guardar"_s).shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QVERIFY(entradas(edicion).contains(u"Buscar y reemplazar..."_s));
        QVERIFY(!accion(ventana, u"deshacer"_s).isVisible());
        QCOMPARE(
            titulosDeLaBarra(*ventana.menuBar()),
            QStringList({u"&Archivo"_s, u"&Edición"_s, u"Insertar"_s, u"Documento"_s,
                         u"Formato y Herramientas"_s, u"Proyecto"_s, u"Nexvia"_s, u"A&yuda"_s}));

        // Real Ctrl+Shift+O from the pages: back to the home window and its entries.
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(vista.viewport(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QTRY_VERIFY(!editorDe(ventana));
        QCOMPARE(entradas(archivo),
                 QStringList({u"Nuevo guion"_s, u"Abrir"_s, u"Guiones"_s, u"Cerrar sesión…"_s,
                              u"Ajustes…"_s, u"Salir"_s}));
        QCOMPARE(titulosDeLaBarra(*ventana.menuBar()),
                 QStringList({u"&Archivo"_s, u"&Edición"_s, u"A&yuda"_s}));
    }

    // Cloud saving and nobody signed in: no new script can go anywhere, so "Nuevo guion" is
    // disabled and its key does nothing; "Iniciar sesión…" starts the browser login. Signing in,
    // or switching to local saving in the settings window, makes it available again.
    void enLaNubeSinSesionSeOfreceIniciarSesion()
    {
        QSettings().setValue(u"modoGuardado"_s, u"web"_s);
        Cuenta::shared().setToken(std::nullopt);
        m_entorno.servicio.borrarPeticiones();
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QAction &nuevoGuion = accion(ventana, u"nuevoGuion"_s);
        QAction &sesion = accion(ventana, u"sesion"_s);

        QVERIFY(!nuevoGuion.isEnabled());
        QVERIFY(entradas(menu(ventana, u"menuArchivo"_s)).contains(u"Iniciar sesión…"_s));
        QVERIFY(sesion.isEnabled());
        QSignalSpy elegido(&nuevoGuion, &QAction::triggered);
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(elegido.size(), 0);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);

        sesion.trigger();
        QVERIFY(Cuenta::shared().esperandoNavegador());
        QVERIFY(m_hoja);
        QCOMPARE(m_hoja->paginas.size(), 1);
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"POST"_s), 0);

        // The login completes: the token arrives and the bar follows it at once.
        Cuenta::shared().setToken(m_entorno.ana.token);
        QVERIFY(nuevoGuion.isEnabled());
        QCOMPARE(sesion.text(), u"Cerrar sesión…"_s);
        QVERIFY(sesion.isEnabled());

        // Signed out again; the user picks local saving in the settings window and comes back
        // to the main window.
        Cuenta::shared().setToken(std::nullopt);
        QVERIFY(!nuevoGuion.isEnabled());
        m_app->abrirAjustes();
        QWidget *ajustes = ventanaVisible(u"ajustes"_s);
        QVERIFY(ajustes);
        QVERIFY(QTest::qWaitForWindowActive(ajustes));
        auto *local = ajustes->findChild<QRadioButton *>(u"modoLocal"_s);
        QVERIFY(local);
        QTest::mouseClick(local, Qt::LeftButton);
        QVERIFY(GuardadoLocal::activo());
        m_app->abrirVentana(u"principal"_s);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTRY_VERIFY(nuevoGuion.isEnabled());
        ajustes->close();
    }

    // The editor's zoom through the window's real shortcuts: tenths on a grid of hundredths,
    // within 0.15 and 2.5; Ctrl+0 is actual size.
    void elZoomDelEditorConLasTeclas_data()
    {
        QTest::addColumn<double>("inicial");
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QList<double>>("esperados");
        QTest::newRow("Ctrl++") << 0.85 << QList<int> {Qt::Key_Plus} << QList<double> {0.95};
        QTest::newRow("Ctrl+=") << 0.85 << QList<int> {Qt::Key_Equal} << QList<double> {0.95};
        QTest::newRow("hasta el máximo")
            << 2.45 << QList<int> {Qt::Key_Equal, Qt::Key_Equal} << QList<double> {2.5, 2.5};
        QTest::newRow("Alejar hasta el mínimo")
            << 0.2 << QList<int> {Qt::Key_Minus, Qt::Key_Minus} << QList<double> {0.15, 0.15};
        QTest::newRow("Ctrl+0") << 1.7 << QList<int> {Qt::Key_0} << QList<double> {1.0};
    }
    void elZoomDelEditorConLasTeclas()
    {
        QFETCH(double, inicial);
        QFETCH(QList<int>, teclas);
        QFETCH(QList<double>, esperados);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        EditorNativo *editor = abrirGuionLocal(ventana);
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        ControlEditor &control = editor->control();
        control.ponerZoom(inicial);

        for (qsizetype i = 0; i < teclas.size(); ++i) {
            QTest::keyClick(vista.viewport(), Qt::Key(teclas.at(i)), Qt::ControlModifier);
            QCOMPARE(control.zoom(), esperados.at(i));
        }
        // The keys are shortcuts, never text.
        QCOMPARE(E::textos(editor->sesion().renglones()), QStringList({QString()}));
        QCOMPARE(QSettings().value(u"zoomEditor"_s).toDouble(), esperados.constLast());
    }

    // In focus mode the bar folds away but its keys still work; the top strip's moment shows it
    // again, and leaving focus mode gives it back for good.
    void enModoEnfoqueLaBarraSePliegaYSusTeclasSiguen()
    {
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        EditorNativo *editor = abrirGuionLocal(ventana);
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        ControlEditor &control = editor->control();
        QTRY_VERIFY_WITH_TIMEOUT(!control.leyendoPrefsEnfoque(), 10000);
        PrefsEnfoque prefs;
        prefs.configurado = true;
        control.prefsEnfoque = prefs;
        QMenuBar &barra = *ventana.menuBar();
        QVERIFY(barra.height() > 0);

        control.alternarEnfoque();
        QVERIFY(control.enfoque);
        QVERIFY(ventana.isFullScreen());
        QTRY_COMPARE(barra.height(), 0);
        control.ponerZoom(1.0);
        QTest::keyClick(vista.viewport(), Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(control.zoom() < 1.0);

        control.menusEnfoque = true;
        QTRY_VERIFY(barra.height() > 0);
        control.menusEnfoque = false;
        QTRY_COMPARE(barra.height(), 0);

        QTest::keyClick(vista.viewport(), Qt::Key_Escape);
        QVERIFY(!control.enfoque);
        QVERIFY(!ventana.isFullScreen());
        QTRY_VERIFY(barra.height() > 0);
    }

    // The application's own windows from the bar: the settings by their key, the problem
    // report and the about box from Help.
    void lasEntradasDeLaAplicacionAbrenSusVentanas()
    {
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        QTest::keyClick(&ventana, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(ventanaVisible(u"ajustes"_s));
        accion(ventana, u"reportarProblema"_s).trigger();
        QVERIFY(ventanaVisible(u"reportar-problema"_s));
        accion(ventana, u"acercaDe"_s).trigger();
        auto *acerca = qobject_cast<QMessageBox *>(ventanaVisible(u"acercaDe"_s));
        QVERIFY(acerca);
        QCOMPARE(acerca->text(), u"Tavorline Dravelin"_s);
        ventanaVisible(u"ajustes"_s)->close();
        ventanaVisible(u"reportar-problema"_s)->close();
    }

    // File ▸ Abrir ▸ "Archivo .fountain", clicked in the real menus, on "Acto 1.fountain": a new
    // "Acto 1" script in the root of the local folder, opened natively with the Fountain lines.
    void abrirUnFountainDesdeElMenu()
    {
        const QString origen = m_fuera.filePath(u"Acto 1.fountain"_s);
        escribir(origen, fountain);
        QStringList pedidos;
        Comandos::usarSelector([&pedidos, origen](const QString &formato) {
            pedidos.append(formato);
            return std::optional(origen);
        });
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        QMenuBar &barra = *ventana.menuBar();
        QMenu &archivo = menu(ventana, u"menuArchivo"_s);
        QMenu &abrir = menu(ventana, u"menuAbrir"_s);
        QTest::mouseClick(&barra, Qt::LeftButton, {},
                          barra.actionGeometry(archivo.menuAction()).center());
        QTRY_VERIFY(archivo.isVisible());
        clicEn(archivo, *abrir.menuAction());
        QTRY_VERIFY(abrir.isVisible());
        clicEn(abrir, accion(ventana, u"abrir-fountain"_s));

        QTRY_COMPARE(pedidos, QStringList({u"fountain"_s}));
        const QString nuevo = QDir(m_entorno.locales.path()).filePath(u"Acto 1.guion"_s);
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + nuevo));
        QCOMPARE(guionesLocales(m_entorno.locales.path()), QStringList({u"Acto 1.guion"_s}));
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor->sesion().renglones()),
                                  QStringList({u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s,
                                               u"MARTA"_s, u"Faltan tres."_s}),
                                  10000);
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        // The menus have closed; the bar now carries the editor's.
        QVERIFY(!archivo.isVisible());
        QVERIFY(!abrir.menuAction()->isVisible());
    }

    // File ▸ Abrir ▸ "Archivo .guion" on a script outside the local folder opens that file where
    // it lies; an edit reaches it with a real Ctrl+S, not before.
    void unGuionDeFueraSeAbreEnSuLugarYCtrlSLoGuarda()
    {
        const QString creado = GuardadoLocal::nuevo(QString(), u"Viaje"_s);
        const QString ruta = m_fuera.filePath(u"Viaje.guion"_s);
        QFile::remove(ruta);
        QVERIFY(QFile::rename(creado.mid(u"archivo:"_s.size()), ruta));
        Comandos::usarSelector([ruta](const QString &) { return std::optional(ruta); });
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        accion(ventana, u"abrir-guion"_s).trigger();

        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + ruta));
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        // No automatic save during the test: only the key writes the file.
        SesionGuion::EsperasGuardado sinAutoguardado;
        sinAutoguardado.guardado = std::chrono::hours(1);
        editor->sesion().setEsperasGuardado(sinAutoguardado);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        const QStringList antes = E::textosDelArchivo(ruta);

        QTest::keyClicks(vista.viewport(), "EXT. PUERTO - DIA");
        QCoreApplication::processEvents();
        QCOMPARE(E::textosDelArchivo(ruta), antes);
        QTest::keyClick(vista.viewport(), Qt::Key_S, Qt::ControlModifier);

        QTRY_COMPARE(E::textosDelArchivo(ruta), QStringList({u"EXT. PUERTO - DIA"_s}));
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
    }
};

QTEST_MAIN(tst_BarraComandos)

#include "tst_BarraComandos.moc"
