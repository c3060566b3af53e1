#include "menus/BarraComandos.h"
#include "servicio/AnfitrionCuenta.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "NavegadorPrueba.h"
#include "PdfPrueba.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "inicio/AjustesInicio.h"
#include "menus/Comandos.h"
#include "notas/VistaExportarNotas.h"
#include "sesion/Nexvia.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>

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

// The entry titled `titulo` of a menu, shown or not.
QAction *entradaTitulada(const QMenu &menu, const QString &titulo)
{
    const auto acciones = menu.actions();
    for (QAction *accion : acciones) {
        if (accion->text() == titulo)
            return accion;
    }
    return nullptr;
}

// Every entry of every menu of the bar, submenus included, brought up to date as opening the menu
// does: "Menú ▸ Entrada" of each disabled one that shows, and of those among them that do not say
// why (the same reason in the tooltip and in the status bar).
struct Recorrido
{
    QStringList deshabilitadas;
    QStringList sinMotivo;
    int entradas = 0;
};

void recorrer(QMenu &menu, const QString &ruta, Recorrido &recorrido)
{
    Q_EMIT menu.aboutToShow();
    const auto acciones = menu.actions();
    for (QAction *accion : acciones) {
        if (accion->isSeparator())
            continue;
        ++recorrido.entradas;
        const QString nombre = ruta + u" ▸ "_s + accion->text();
        // A hidden entry is not offered at all, and Qt reports it disabled too.
        if (accion->isVisible() && !accion->isEnabled()) {
            recorrido.deshabilitadas.append(nombre);
            if (accion->statusTip().isEmpty() || accion->toolTip() != accion->statusTip())
                recorrido.sinMotivo.append(nombre);
        }
        if (QMenu *submenu = accion->menu())
            recorrer(*submenu, nombre, recorrido);
    }
}

Recorrido recorrerLaBarra(const QMenuBar &barra)
{
    Recorrido recorrido;
    const auto menus = barra.actions();
    for (QAction *menu : menus) {
        if (menu->menu())
            recorrer(*menu->menu(), menu->text(), recorrido);
    }
    return recorrido;
}

// The items of the bar's menus, submenus included, that stand for a window's registered action,
// by that action's name, and the path of each entry ("Menú ▸ Entrada").
void itemsRegistrados(QMenu &menu, const QString &ruta, QHash<QString, QAction *> &items,
                      QHash<QString, QAction *> &porRuta)
{
    Q_EMIT menu.aboutToShow();
    const auto acciones = menu.actions();
    for (QAction *accion : acciones) {
        if (accion->isSeparator())
            continue;
        const QString nombre = ruta + u" ▸ "_s + accion->text();
        porRuta.insert(nombre, accion);
        const QString registrada = accion->property("accion").toString();
        if (!registrada.isEmpty())
            items.insert(registrada, accion);
        if (QMenu *submenu = accion->menu())
            itemsRegistrados(*submenu, nombre, items, porRuta);
    }
}

QByteArray jpeg()
{
    QImage foto(64, 48, QImage::Format_RGB32);
    foto.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    foto.save(&destino, "JPG");
    return bytes;
}

QJsonObject elementoConNota(const QString &id, const QString &tipo, const QString &texto,
                            const QString &nota)
{
    QJsonObject elemento {{"id", id}, {"tipo", tipo}, {"texto", texto}};
    if (!nota.isEmpty())
        elemento.insert("notas",
                        QJsonArray {QJsonObject {{"id", "n1"},
                                                 {"contenido", nota},
                                                 {"autorNombre", "Ana"},
                                                 {"fecha", "2026-03-02T12:00:00.000Z"}}});
    return elemento;
}

} // namespace

// The main window's menu bar as the user meets it: what it offers follows what the window shows,
// the account and the saving mode; its commands answer real keys and real clicks.
class tst_BarraComandos : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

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
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        };
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        QSettings().setValue(u"modoGuardado"_s, u"local"_s);
        QSettings().remove(u"zoomEditor"_s);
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

    // Cloud saving and nobody signed in: a new script has nowhere to go on the service, so
    // Ctrl+N makes it on this computer rather than doing nothing, and says so; "Iniciar sesión…"
    // still starts the browser login. Signed in again, new scripts go to the service.
    void enLaNubeSinSesionLosGuionesNuevosSonLocales()
    {
        QSettings().setValue(u"modoGuardado"_s, u"web"_s);
        QSettings().remove(u"avisoGuionesSinCuenta"_s);
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        Cuenta::shared().setToken(std::nullopt);
        m_entorno.servicio.borrarPeticiones();
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QAction &nuevoGuion = accion(ventana, u"nuevoGuion"_s);
        QAction &sesion = accion(ventana, u"sesion"_s);

        QVERIFY(nuevoGuion.isEnabled());
        QVERIFY(entradas(menu(ventana, u"menuArchivo"_s)).contains(u"Iniciar sesión…"_s));
        QVERIFY(sesion.isEnabled());
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(guionesLocales(m_entorno.locales.path()),
                     QStringList({u"Sin título.guion"_s}));
        QCOMPARE(Navegacion::shared().guion(),
                 std::optional(u"archivo:"_s
                               + QDir(m_entorno.locales.path()).filePath(u"Sin título.guion"_s)));
        // The notice waits for its answer over the window.
        QTRY_VERIFY(ventanaVisible(u"avisoSinCuenta"_s));
        qobject_cast<QMessageBox *>(ventanaVisible(u"avisoSinCuenta"_s))->accept();
        QTRY_VERIFY(!ventanaVisible(u"avisoSinCuenta"_s));
        QVERIFY(!Cuenta::shared().esperandoNavegador());
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"POST"_s), 0);
        Navegacion::shared().setGuion(std::nullopt);

        sesion.trigger();
        QVERIFY(Cuenta::shared().esperandoNavegador());
        QVERIFY(m_hoja);
        QCOMPARE(m_hoja->paginas.size(), 1);

        // The login completes: the token arrives, and Ctrl+N makes a script on the service.
        // (Signing in may also upload the local script: the service's count says nothing.)
        Cuenta::shared().setToken(m_entorno.ana.token);
        QCOMPARE(sesion.text(), u"Cerrar sesión…"_s);
        QVERIFY(sesion.isEnabled());
        ventana.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &ventana);
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        const QString enLaNube = *Navegacion::shared().guion();
        QVERIFY2(!enLaNube.startsWith(u"archivo:"_s), qPrintable(enLaNube));
        QVERIFY(m_entorno.servicio.gancho("GET", E::ruta(enLaNube)).isObject());
        QCOMPARE(guionesLocales(m_entorno.locales.path()), QStringList({u"Sin título.guion"_s}));
    }

    // Signed in, with new scripts going to the service: what the user types right after Ctrl+N,
    // where the desktop sends it (to the active window), all goes into the new script, from the
    // first key on, in the order it was typed: the keys typed while the service makes the script,
    // those typed while it opens and those typed once its pages have the keyboard, arrows, Home
    // and End and their Ctrl forms among them. The home or the script Ctrl+N was pressed in takes
    // none of them.
    void conSesionLoQueSeEscribeTrasCtrlNVaAlGuionNuevo_data()
    {
        QTest::addColumn<bool>("desdeOtroGuion");
        // The keys of each stretch: letters, and keys without text in angle brackets.
        QTest::addColumn<QString>("alHacerse");
        QTest::addColumn<QString>("alAbrirse");
        QTest::addColumn<QString>("abierto");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("desde el inicio")
            << false << u"Mar"_s << u"ta ab"_s << u"re"_s << u"Marta abre"_s;
        QTest::newRow("desde otro guion")
            << true << u"Mar"_s << u"ta ab"_s << u"re"_s << u"Marta abre"_s;
        QTest::newRow("una flecha entre letras")
            << false << u"Mar<Left>X"_s << QString() << QString() << u"MaXr"_s;
        QTest::newRow("Ctrl+Home y Ctrl+End, desde otro guion")
            << true << u"Mar<C-Home>X<C-End>ta"_s << QString() << QString() << u"XMarta"_s;
        QTest::newRow("flechas, Inicio y Fin en cada tramo")
            << false << u"Mar<Left>"_s << u"X<End>ta<Home>"_s << u"Y<C-End>!"_s << u"YMaXrta!"_s;
    }
    void conSesionLoQueSeEscribeTrasCtrlNVaAlGuionNuevo()
    {
        QFETCH(bool, desdeOtroGuion);
        QFETCH(QString, alHacerse);
        QFETCH(QString, alAbrirse);
        QFETCH(QString, abierto);
        QFETCH(QString, escrito);
        QSettings().setValue(u"modoGuardado"_s, u"web"_s);
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QStringList anterior {u"INT. FARO - NOCHE"_s, u"Luz."_s};
        std::optional<QString> otro;
        if (desdeOtroGuion) {
            otro = m_entorno.crearGuion(anterior);
            Navegacion::shared().setGuion(otro);
            EditorNativo *editor = editorDe(ventana);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
            QTRY_VERIFY(editor->editor()->vista().hasFocus());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);

        // The keys as the desktop sends them: to the window that has the keyboard.
        const auto escribir = [&ventana](const QString &teclas) {
            static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> sinTexto {
                {u"Left"_s, {Qt::Key_Left, {}}},
                {u"Home"_s, {Qt::Key_Home, {}}},
                {u"End"_s, {Qt::Key_End, {}}},
                {u"C-Home"_s, {Qt::Key_Home, Qt::ControlModifier}},
                {u"C-End"_s, {Qt::Key_End, Qt::ControlModifier}}};
            for (qsizetype i = 0; i < teclas.size(); ++i) {
                QWindow *activa = QGuiApplication::focusWindow();
                QWindow *destino = activa ? activa : ventana.windowHandle();
                if (teclas.at(i) == u'<') {
                    const qsizetype fin = teclas.indexOf(u'>', i);
                    const auto [tecla, mandos] = sinTexto.value(teclas.mid(i + 1, fin - i - 1));
                    QTest::keyClick(destino, tecla, mandos);
                    i = fin;
                    continue;
                }
                QTest::keyClick(destino, char(teclas.at(i).unicode()));
            }
        };
        QTest::keyClick(ventana.windowHandle(), Qt::Key_N, Qt::ControlModifier);
        escribir(alHacerse);
        QTRY_VERIFY_WITH_TIMEOUT(
            Navegacion::shared().guion() && Navegacion::shared().guion() != otro, 10000);
        const QString codigo = *Navegacion::shared().guion();
        QVERIFY2(!codigo.startsWith(u"archivo:"_s), qPrintable(codigo));
        escribir(alAbrirse);
        VistaGuion *vista = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const EditorNativo *editor = editorDe(ventana);
                vista = editor && editor->editor() ? &editor->editor()->vista() : nullptr;
                return vista && vista->hasFocus();
            },
            15000));
        escribir(abierto);

        QCOMPARE(vista->documento()->firstBlock().text(), escrito);
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor->sesion().renglones()).value(0), escrito, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(editor->sesion()), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo).value(0), escrito);
        if (otro)
            QCOMPARE(m_entorno.textosDelServicio(*otro), anterior);
    }

    // A file that is not a script is refused with a message that names it, before anything is
    // made: no local script, no script on the service, the window where it was.
    void unArchivoQueNoEsUnGuionNoDejaNada_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("mensaje");
        const QString foto = u"«Foto.fountain» no es un archivo de texto, así que no puede ser un "
                             u"guion .fountain."_s;
        const QString vacio = u"«Vacío.fdx» está vacío: no hay ningún guion que importar."_s;
        QTest::newRow("una foto .fountain, en este equipo")
            << u"Foto.fountain"_s << jpeg() << true << foto;
        QTest::newRow("una foto .fountain, en la nube")
            << u"Foto.fountain"_s << jpeg() << false << foto;
        QTest::newRow("un .fdx vacío, en este equipo")
            << u"Vacío.fdx"_s << QByteArray() << true << vacio;
        QTest::newRow("un .fdx vacío, en la nube")
            << u"Vacío.fdx"_s << QByteArray() << false << vacio;
    }
    void unArchivoQueNoEsUnGuionNoDejaNada()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, local);
        QFETCH(QString, mensaje);
        QSettings().setValue(u"modoGuardado"_s, local ? u"local"_s : u"web"_s);
        const QString origen = m_fuera.filePath(nombre);
        escribir(origen, bytes);
        // The open panel and the alert are the desktop's, answered here.
        EscritorioPrueba escritorio;
        escritorio.responderSiempre(
            [origen](const Escritorio::Pedido &) { return std::optional(origen); });
        const auto alertaAbrir = [&escritorio] {
            return escritorio.abierto(u"alertaAbrirArchivo"_s);
        };
        m_entorno.servicio.borrarPeticiones();
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);
        const qsizetype enLaBiblioteca = Biblioteca::shared().guiones().size();

        accion(ventana, (u"abrir-"_s + QFileInfo(nombre).suffix()).toUtf8().constData()).trigger();

        QTRY_VERIFY(alertaAbrir());
        QCOMPARE(alertaAbrir()->texto, mensaje);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"POST"_s), 0);
        QCOMPARE(Biblioteca::shared().guiones().size(), enLaBiblioteca);
    }

    // Every entry of every menu, with a local script, with a script on the service and at home:
    // a disabled entry says why in its tooltip and in the window's status bar. A local script
    // disables what needs the service, in words that say so.
    void cadaEntradaDeshabilitadaDicePorQue()
    {
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QMenuBar &barra = *ventana.menuBar();
        Recorrido enCasa = recorrerLaBarra(barra);
        QVERIFY(enCasa.entradas > 10);
        QVERIFY2(enCasa.sinMotivo.isEmpty(), qPrintable(enCasa.sinMotivo.join(u", ")));

        EditorNativo *editor = abrirGuionLocal(ventana);
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().sesion);
        QTRY_VERIFY(editor->sesion().esLocal());
        const Recorrido local = recorrerLaBarra(barra);
        QVERIFY(local.entradas > 60);
        QVERIFY2(local.sinMotivo.isEmpty(), qPrintable(local.sinMotivo.join(u", ")));
        for (const QString &nombre :
             {u"Formato y Herramientas ▸ Estructuras narrativas…"_s,
              u"Formato y Herramientas ▸ Sprint de escritura…"_s,
              u"Formato y Herramientas ▸ Locaciones…"_s, u"Proyecto ▸ Modo revisión"_s,
              u"Proyecto ▸ Ver revisiones anteriores"_s, u"Proyecto ▸ Compartir…"_s})
            QVERIFY2(local.deshabilitadas.contains(nombre), qPrintable(nombre));
        QMenu *proyecto = nullptr;
        for (QAction *titulo : barra.actions()) {
            if (titulo->text() == u"Proyecto")
                proyecto = titulo->menu();
        }
        QVERIFY(proyecto);
        QAction *compartir = entradaTitulada(*proyecto, u"Compartir…"_s);
        QVERIFY(compartir);
        QCOMPARE(compartir->toolTip(), u"Sube el guion a Tavorline para compartirlo."_s);

        // Hovering the disabled entry in the open menu puts its reason in the status bar.
        auto *linea = ventana.findChild<QLabel *>(u"lineaEstado"_s);
        QVERIFY(linea);
        QTest::mouseClick(ventana.menuBar(), Qt::LeftButton, {},
                          barra.actionGeometry(proyecto->menuAction()).center());
        QTRY_VERIFY(proyecto->isVisible());
        QTest::mouseMove(proyecto, proyecto->actionGeometry(compartir).center());
        QTRY_VERIFY(linea->isVisible());
        QCOMPARE(linea->text(), compartir->statusTip());
        proyecto->close();
        QTRY_VERIFY(!linea->isVisible());

        // On the service the same entries are there to use; what this build lacks still says so.
        Navegacion::shared().setGuion(m_entorno.crearGuion({u"INT. CASA - DIA"_s}));
        editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        QTRY_VERIFY(!editor->sesion().esLocal() && editor->control().sesion);
        const Recorrido nube = recorrerLaBarra(barra);
        QVERIFY2(nube.sinMotivo.isEmpty(), qPrintable(nube.sinMotivo.join(u", ")));
        QVERIFY(!nube.deshabilitadas.contains(u"Formato y Herramientas ▸ Locaciones…"_s));
        QVERIFY(!nube.deshabilitadas.contains(u"Proyecto ▸ Compartir…"_s));
        QVERIFY(compartir->isEnabled());
        QCOMPARE(compartir->statusTip(), QString());
    }

    // A disabled command's shortcut, typed for real, says why in the status bar as hovering its
    // entry does, and does nothing else.
    void unAtajoDeshabilitadoDicePorQue_data()
    {
        QTest::addColumn<bool>("conGuion");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("Sprint de escritura… de un guion local")
            << true << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::AltModifier)
            << u"Sube el guion a Tavorline para hacer sprints de escritura."_s;
        QTest::newRow("Recargar en casa")
            << false << int(Qt::Key_R) << int(Qt::ControlModifier)
            << u"Sólo se recarga una página de la aplicación web, y esta ventana no muestra "
               u"ninguna."_s;
    }
    void unAtajoDeshabilitadoDicePorQue()
    {
        QFETCH(bool, conGuion);
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, motivo);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // The entry whose keys these are: shown, and disabled with that reason.
        const auto entrada = [&ventana, &motivo]() -> QAction * {
            for (QAction *accion : ventana.findChildren<QAction *>()) {
                if (accion->isVisible() && accion->statusTip() == motivo)
                    return accion;
            }
            return nullptr;
        };
        QWidget *destino = &ventana;
        EditorNativo *editor = nullptr;
        if (conGuion) {
            editor = abrirGuionLocal(ventana);
            QVERIFY(editor);
            QTRY_VERIFY(editor->control().sesion && editor->sesion().esLocal());
            VistaGuion &vista = editor->editor()->vista();
            QTRY_VERIFY(vista.hasFocus());
            destino = vista.viewport();
        }
        QTRY_VERIFY(entrada());
        QVERIFY(!entrada()->isEnabled());
        auto *linea = ventana.findChild<QLabel *>(u"lineaEstado"_s);
        QVERIFY(linea);
        QVERIFY(!linea->isVisible());

        // As the desktop sends the chord: with Ctrl the letter is a control character, no text.
        const QString control(QChar(tecla - Qt::Key_A + 1));
        QTest::sendKeyEvent(QTest::Click, destino, Qt::Key(tecla), control,
                            Qt::KeyboardModifiers(modificadores));

        QTRY_VERIFY(linea->isVisible());
        QCOMPARE(linea->text(), motivo);
        if (editor) {
            QCOMPARE(editor->hojas().mostrada(u"inicioSprint"_s), nullptr);
            QCOMPARE(E::textos(editor->sesion().renglones()), QStringList({QString()}));
        }
    }

    // Every action the editor window registers, and every command of the application's, is in
    // the bar's menus (or reached through the one entry named here, or from the window itself),
    // says why when it is disabled, and opening each sheet from its entry shows that sheet over
    // the window; closing the sheet unchecks the action.
    void cadaAccionRegistradaEstaEnLosMenusYAbreSuHoja()
    {
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(m_entorno.crearGuion({u"INT. CASA - DIA"_s}));
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor() && editor->control().sesion, 10000);
        QTRY_VERIFY(!editor->sesion().esLocal());
        AccionesEditor &acciones = editor->control().acciones();

        QHash<QString, QAction *> items;
        QHash<QString, QAction *> porRuta;
        for (QAction *titulo : ventana.menuBar()->actions()) {
            if (titulo->menu() && titulo->isVisible())
                itemsRegistrados(*titulo->menu(), titulo->text(), items, porRuta);
        }
        // Sheets that an entry of a command opens: the command decides first (leaving an active
        // revision, say) and opens the sheet otherwise.
        const QHash<QString, QString> porOtraEntrada {
            {u"modoRevision"_s, u"Proyecto ▸ Modo revisión"_s},
        };
        // Reached from the window itself: the assistant's results button and notice, and the
        // consultant's lists and sheets from its panel.
        const QStringList fueraDeLosMenus {u"sugerenciasIa"_s,      u"archivoCorvalis"_s,
                                           u"archivadosCorvalis"_s, u"nivelCorvalis"_s,
                                           u"temporadaCorvalis"_s,  u"memoriasCorvalis"_s,
                                           u"fichaCorvalis"_s};
        // Beside the pages, not over them.
        const QStringList noSonHojas {u"indiceEscenas"_s, u"panelNotas"_s,
                                      u"revisionesAnteriores"_s, u"portada"_s, u"corvalis"_s};

        QStringList sinEntrada;
        QStringList sinMotivo;
        QStringList abiertas;
        // The window's actions, and the application's commands that need no window.
        const auto *generales = ventana.findChild<AccionesEditor *>(u"accionesGenerales"_s);
        QVERIFY(generales);
        QVERIFY(acciones.todas().size() > 25);
        QVERIFY(generales->accion(u"nuevoGuion"));
        for (QAction *accion : acciones.todas() + generales->todas()) {
            const QString nombre = accion->objectName();
            QAction *item = items.value(nombre);
            if (!item && porOtraEntrada.contains(nombre))
                item = porRuta.value(porOtraEntrada.value(nombre));
            if (!item && fueraDeLosMenus.contains(nombre))
                continue;
            if (!item) {
                sinEntrada.append(nombre);
                continue;
            }
            if (!accion->isEnabled()
                && (accion->statusTip().isEmpty() || accion->toolTip() != accion->statusTip()))
                sinMotivo.append(nombre);
            if (!accion->isCheckable() || noSonHojas.contains(nombre) || !item->isEnabled())
                continue;
            item->trigger();
            QPointer<QDialog> hoja = editor->hojas().mostrada(nombre);
            QVERIFY2(hoja, qPrintable(nombre));
            QTRY_VERIFY2(hoja->isVisible(), qPrintable(nombre));
            QCOMPARE(hoja->parentWidget(), editor);
            QVERIFY2(accion->isChecked(), qPrintable(nombre));
            abiertas.append(nombre);
            hoja->reject();
            QTRY_VERIFY2(!accion->isChecked(), qPrintable(nombre));
            QTRY_VERIFY2(hoja.isNull() || !hoja->isVisible(), qPrintable(nombre));
        }
        QVERIFY2(sinEntrada.isEmpty(), qPrintable(sinEntrada.join(u", ")));
        // And the other way: every item names an action that the window or the application
        // registered, so none opens a sheet nobody shows.
        QStringList sinAccion;
        for (auto item = items.cbegin(); item != items.cend(); ++item) {
            if (!acciones.accion(item.key()) && !generales->accion(item.key()))
                sinAccion.append(item.key());
        }
        QVERIFY2(sinAccion.isEmpty(), qPrintable(sinAccion.join(u", ")));
        QVERIFY2(sinMotivo.isEmpty(), qPrintable(sinMotivo.join(u", ")));
        for (const QString &hoja : {u"calendario"_s, u"notasPdf"_s, u"atajos"_s, u"compartir"_s,
                                    u"modoRevision"_s, u"dayOutOfDays"_s})
            QVERIFY2(abiertas.contains(hoja), qPrintable(hoja));
        // The assistant's translation opens its sheet over the window from its entry, as any
        // sheet does; closing the sheet unchecks the action that opened it.
        QAction *traducir = items.value(u"traducir"_s);
        QVERIFY(traducir);
        QVERIFY(traducir->isEnabled());
        traducir->trigger();
        QPointer<QDialog> hojaTraducir;
        QTRY_VERIFY((hojaTraducir = editor->hojas().mostrada(u"traducir"_s)));
        QTRY_VERIFY(hojaTraducir->isVisible());
        QCOMPARE(hojaTraducir->parentWidget(), editor);
        hojaTraducir->reject();
        QTRY_VERIFY(!acciones.abierta(u"traducir"));
        QTRY_VERIFY(hojaTraducir.isNull() || !hojaTraducir->isVisible());
    }

    // File ▸ Exportar ▸ "Notas…", clicked in the real menus on a script with a note: the notes
    // sheet opens, and its "Exportar PDF" writes a PDF whose text holds the note.
    void lasNotasSeExportanDesdeElMenu()
    {
        const QJsonArray contenido {
            elementoConNota(u"e1aaaaaaa"_s, u"scene_heading"_s, u"INT. CASA - NOCHE"_s, {}),
            elementoConNota(u"e2aaaaaaa"_s, u"action"_s, u"Ana abre la puerta."_s,
                            u"Revisar la puerta del fondo."_s)};
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Con notas"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        const QString destino = m_fuera.filePath(u"notas.pdf"_s);
        QFile::remove(destino);
        EscritorioPrueba escritorio;
        escritorio.responderSiempre(
            [destino](const Escritorio::Pedido &) { return std::optional(destino); });
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor() && editor->control().sesion, 10000);

        QMenuBar &barra = *ventana.menuBar();
        QMenu &archivo = menu(ventana, u"menuArchivo"_s);
        QAction *exportar = entradaTitulada(archivo, u"Exportar"_s);
        QVERIFY(exportar && exportar->menu());
        QAction *notas = entradaTitulada(*exportar->menu(), u"Notas…"_s);
        QVERIFY(notas);
        QTest::mouseClick(&barra, Qt::LeftButton, {},
                          barra.actionGeometry(archivo.menuAction()).center());
        QTRY_VERIFY(archivo.isVisible());
        clicEn(archivo, *exportar);
        QTRY_VERIFY(exportar->menu()->isVisible());
        QVERIFY(notas->isEnabled());
        clicEn(*exportar->menu(), *notas);

        VistaExportarNotas *hoja = nullptr;
        QTRY_VERIFY((hoja = ventana.findChild<VistaExportarNotas *>()) && hoja->isVisible());
        auto *boton = hoja->findChild<QPushButton *>(u"exportarPdf"_s);
        QVERIFY(boton && boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
        // The save panel (answered with `destino`) writes the file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(destino).size() > 0, 15000);

        QFile escrito(destino);
        QVERIFY(escrito.open(QIODevice::ReadOnly));
        PdfPrueba pdf(escrito.readAll());
        QVERIFY(pdf.valido());
        QStringList paginas;
        for (int i = 0; i < pdf.paginas(); ++i)
            paginas.append(pdf.texto(i));
        const QString texto = paginas.join(u' ');
        QVERIFY2(texto.contains(u"Revisar la puerta del fondo."_s), qPrintable(texto));
        QVERIFY(texto.contains(u"INT. CASA - NOCHE"_s));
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

    // From the pages, Alt with the letter a menu's title underlines opens that menu, and F10 the
    // first one, ready for the arrows; none of these keys types into the script.
    void lasTeclasDeLosMenusLosAbrenDesdeElTexto_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("abierto");
        QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Qt::AltModifier) << u"menuArchivo"_s;
        QTest::newRow("Alt+E") << int(Qt::Key_E) << int(Qt::AltModifier) << u"menuEdicion"_s;
        QTest::newRow("Alt+Y") << int(Qt::Key_Y) << int(Qt::AltModifier) << u"menuAyuda"_s;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << u"menuArchivo"_s;
    }
    void lasTeclasDeLosMenusLosAbrenDesdeElTexto()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, abierto);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        EditorNativo *editor = abrirGuionLocal(ventana);
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        const QString antes = vista.documento()->toPlainText();

        QTest::keyClick(vista.viewport(), Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        QMenu &esperado = menu(ventana, abierto);
        QTRY_VERIFY(esperado.isVisible());
        QCOMPARE(QApplication::activePopupWidget(), &esperado);
        // Its first entry is highlighted, for the arrows to go on from.
        const auto acciones = esperado.actions();
        const auto primera = std::find_if(acciones.begin(), acciones.end(), [](QAction *accion) {
            return accion->isVisible() && accion->isEnabled() && !accion->isSeparator();
        });
        QVERIFY(primera != acciones.end());
        QCOMPARE(esperado.activeAction(), *primera);
        QCOMPARE(vista.documento()->toPlainText(), antes);
        esperado.close();
    }

    // The settings, opened from their entry in "Archivo" as the user does, close on Escape
    // wherever the focus is in them.
    void losAjustesSeCierranConEscape_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::newRow("en la ventana") << QString();
        QTest::newRow("en el idioma") << u"idioma"_s;
    }
    void losAjustesSeCierranConEscape()
    {
        QFETCH(QString, foco);
        VentanaPrincipal &ventana = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QMenuBar &barra = *ventana.menuBar();
        QMenu &archivo = menu(ventana, u"menuArchivo"_s);
        QTest::mouseClick(&barra, Qt::LeftButton, {},
                          barra.actionGeometry(archivo.menuAction()).center());
        QTRY_VERIFY(archivo.isVisible());
        clicEn(archivo, accion(ventana, u"ajustes"_s));
        QWidget *ajustes = ventanaVisible(u"ajustes"_s);
        QVERIFY(ajustes);
        QVERIFY(QTest::qWaitForWindowActive(ajustes));
        QWidget *destino = ajustes;
        if (!foco.isEmpty()) {
            destino = ajustes->findChild<QWidget *>(foco);
            QVERIFY(destino);
            destino->setFocus();
            QTRY_VERIFY(destino->hasFocus());
        }

        QTest::keyClick(destino, Qt::Key_Escape);
        QTRY_VERIFY(!ajustes->isVisible());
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

    // The settings open over the window their key was pressed in, centred on it as far as its
    // screen allows and always whole on that screen. The rows place the main window on the
    // offscreen platform's screen: in the middle, partly past its bottom right corner, and at its
    // own size, which is larger than the screen.
    void losAjustesAbrenEnterosSobreSuVentana_data()
    {
        QTest::addColumn<QRect>("ventana");
        QTest::newRow("en medio") << QRect(100, 150, 600, 400);
        QTest::newRow("pasada la esquina") << QRect(450, 500, 600, 400);
        QTest::newRow("más grande que la pantalla") << QRect();
    }
    void losAjustesAbrenEnterosSobreSuVentana()
    {
        QFETCH(QRect, ventana);
        VentanaPrincipal &principal = lanzar();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        if (ventana.isValid()) {
            principal.resize(ventana.size());
            principal.move(ventana.topLeft());
        }
        const QRect pantalla = principal.screen()->availableGeometry();
        const QPoint centro = principal.frameGeometry().center();

        QTest::keyClick(&principal, Qt::Key_Comma, Qt::ControlModifier);
        QWidget *ajustes = ventanaVisible(u"ajustes"_s);
        QVERIFY(ajustes);
        QVERIFY(QTest::qWaitForWindowExposed(ajustes));
        const QRect marco = ajustes->frameGeometry();
        const QString donde = u"%1,%2 %3×%4 en %5×%6"_s.arg(marco.x())
                                  .arg(marco.y())
                                  .arg(marco.width())
                                  .arg(marco.height())
                                  .arg(pantalla.width())
                                  .arg(pantalla.height());
        QCOMPARE(ajustes->screen(), principal.screen());
        QVERIFY2(pantalla.contains(marco), qPrintable(donde));
        // On each axis, centred on the window, or against the screen's edge on the side the
        // window's centre lies.
        const auto centrada = [](int medio, int centro, int inicio, int fin, int desde, int hasta) {
            return std::abs(medio - centro) <= 1
                || (centro > medio ? fin == hasta : inicio == desde);
        };
        QVERIFY2(centrada(marco.center().x(), centro.x(), marco.left(), marco.right(),
                          pantalla.left(), pantalla.right()),
                 qPrintable(donde));
        QVERIFY2(centrada(marco.center().y(), centro.y(), marco.top(), marco.bottom(),
                          pantalla.top(), pantalla.bottom()),
                 qPrintable(donde));
        ajustes->close();
    }

    // File ▸ Abrir ▸ "Archivo .fountain", clicked in the real menus, on "Acto 1.fountain": a new
    // "Acto 1" script in the root of the local folder, opened natively with the Fountain lines.
    void abrirUnFountainDesdeElMenu()
    {
        const QString origen = m_fuera.filePath(u"Acto 1.fountain"_s);
        escribir(origen, fountain);
        QStringList pedidos;
        EscritorioPrueba escritorio;
        escritorio.responderSiempre([&pedidos, origen](const Escritorio::Pedido &panel) {
            // The panel's filter is named "Archivo .<formato>".
            pedidos.append(panel.filtro.section(u'(', 0, 0).trimmed().section(u'.', 1));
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
        EscritorioPrueba escritorio;
        escritorio.responderSiempre(
            [ruta](const Escritorio::Pedido &) { return std::optional(ruta); });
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

REGISTRAR_PRUEBA(tst_BarraComandos)

#include "tst_BarraComandos.moc"
