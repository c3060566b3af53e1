#include "menus/MenusDelEditorNativo.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escenas/DetalleEscena.h"
#include "escenas/PanelIndiceEscenas.h"
#include "escenas/TablaEscenas.h"
#include "menus/MenuDeLaWeb.h"
#include "menus/MenuDelEditor.h"
#include "menus/MenusDeLaVistaWeb.h"
#include "menus/MotivosMenu.h"
#include "servicio/Llavero.h"
#include "texto/CajaSugerencias.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The titles of the bar's menus, in order, as the user sees them.
QStringList titulosDeLaBarra(const QMenuBar &barra)
{
    QStringList titulos;
    for (QAction *accion : barra.actions()) {
        if (accion->isVisible())
            titulos.append(accion->text());
    }
    return titulos;
}

QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions()) {
        if (accion->text() == titulo)
            return accion->menu();
    }
    return nullptr;
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>()) {
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    }
    return nullptr;
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

// A local script of these lines, each "type|text", written over the file of `codigo`.
bool escribirGuion(const QString &codigo, const QStringList &lineas)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  u"<Contenido>\n"_s;
    for (const QString &linea : lineas)
        xml += u"<Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(
            linea.section(u'|', 0, 0), linea.section(u'|', 1).toHtmlEscaped());
    xml += u"</Contenido>\n</Guion>\n"_s;
    QFile archivo(codigo.mid(u"archivo:"_s.size()));
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && archivo.write(xml.toUtf8()) > 0;
}
} // namespace

// The editor's menus in the main window's bar: present with a native editor in front, acting on
// it through real keys, and gone without one.
class tst_MenusDelEditorNativo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_MenusDelEditorNativo"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    void init()
    {
        QSettings().clear();
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
        Navegacion::shared().setGuion(std::nullopt);
    }

    void conUnGuionLocalLaBarraLlevaLosMenusDelEditor()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QMenuBar &barra = *ventana.menuBar();

        // The home window: no editor menus.
        QCOMPARE(titulosDeLaBarra(barra), QStringList({u"&Archivo"_s, u"&Edición"_s, u"A&yuda"_s}));

        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        QCOMPARE(
            titulosDeLaBarra(barra),
            QStringList({u"&Archivo"_s, u"&Edición"_s, u"Insertar"_s, u"Documento"_s,
                         u"Formato y Herramientas"_s, u"Proyecto"_s, u"Nexvia"_s, u"A&yuda"_s}));
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());

        // The local script's entries that need the service are disabled, and their shortcut
        // does nothing while the menu is closed.
        QMenu *herramientas = menuTitulado(barra, u"Formato y Herramientas"_s);
        QMenu *proyecto = menuTitulado(barra, u"Proyecto"_s);
        QVERIFY(herramientas && proyecto);
        QTRY_VERIFY(!entrada(*proyecto, u"Compartir…"_s)->isEnabled());
        QAction *sprint = entrada(*herramientas, u"Sprint de escritura…"_s);
        QVERIFY(!sprint->isEnabled());
        QSignalSpy sprintElegido(sprint, &QAction::triggered);
        // As a desktop sends it: with Ctrl held the key's text is a control character.
        QTest::sendKeyEvent(QTest::Click, vista.viewport(), Qt::Key_S, QString(QChar(0x13)),
                            Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(sprintElegido.size(), 0);
        QCOMPARE(parrafos(vista), QStringList({QString()}));
        // The File menu carries the editor's file entries; a local script is the user's own.
        QMenu *archivo = menuTitulado(barra, u"&Archivo"_s);
        QVERIFY(entrada(*archivo, u"Enviar guion a la papelera"_s));
        QVERIFY(!entrada(*archivo, u"Quitar de Compartidos conmigo"_s));
        QMenu *edicion = menuTitulado(barra, u"&Edición"_s);
        QVERIFY(entrada(*edicion, u"Buscar y reemplazar..."_s));

        // Real Ctrl+Shift+I toggles the scene index, stores it and renames its entry.
        ControlEditor &control = editor->control();
        QVERIFY(!control.acciones().abierta(u"indiceEscenas"));
        QAction *indice = entrada(*herramientas, u"Mostrar índice de escenas"_s);
        QVERIFY(indice);
        QSignalSpy indiceElegido(indice, &QAction::triggered);
        QTest::keyClick(vista.viewport(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(indiceElegido.size(), 1);
        QVERIFY(control.acciones().abierta(u"indiceEscenas"));
        QCOMPARE(QSettings().value(u"panelEscenasAbierto"_s).toBool(), true);
        QVERIFY(entrada(*herramientas, u"Ocultar índice de escenas"_s));
        QVERIFY(!entrada(*herramientas, u"Mostrar índice de escenas"_s));
        QTest::keyClick(vista.viewport(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!control.acciones().abierta(u"indiceEscenas"));
        QCOMPARE(QSettings().value(u"panelEscenasAbierto"_s).toBool(), false);
        QVERIFY(entrada(*herramientas, u"Mostrar índice de escenas"_s));

        // Real Ctrl+Return in the middle of a line breaks it onto a new page.
        QTest::keyClicks(vista.viewport(), u"INT. COCINA - NOCHE"_s);
        // The list offers the time of day as typed: taking it completes nothing, and the same
        // Return opens the next line.
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), u"Marta cuenta monedas."_s);
        QCOMPARE(parrafos(vista),
                 QStringList({u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s}));
        QTextCursor cursor = vista.cursor();
        cursor.setPosition(vista.documento()->findBlockByNumber(1).position() + 12);
        vista.ponerCursor(cursor);
        QMenu *insertar = menuTitulado(barra, u"Insertar"_s);
        QSignalSpy saltoElegido(entrada(*insertar, u"Salto de página"_s), &QAction::triggered);
        QTest::keyClick(vista.viewport(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(saltoElegido.size(), 1);
        const QStringList partida = parrafos(vista);
        QCOMPARE(partida.size(), 3);
        QCOMPARE(partida.at(1), u"Marta cuenta"_s);
        QCOMPARE(partida.at(2).trimmed(), u"monedas."_s);
        QVERIFY(EstiloGuion::verdadero(vista.documento()->findBlockByNumber(2).blockFormat(),
                                       EstiloGuion::saltoForzado));
        QVERIFY(!EstiloGuion::verdadero(vista.documento()->findBlockByNumber(1).blockFormat(),
                                        EstiloGuion::saltoForzado));

        // Back to the home window: the editor's menus and their shortcuts go.
        Navegacion::shared().setGuion(std::nullopt);
        QCOMPARE(titulosDeLaBarra(barra), QStringList({u"&Archivo"_s, u"&Edición"_s, u"A&yuda"_s}));
        QVERIFY(!entrada(*archivo, u"Enviar guion a la papelera"_s));
        QVERIFY(entrada(*edicion, u"Deshacer"_s));
    }

    // Proyecto ▸ Omitir escena, and Ctrl+Z after it, change no text the user typed: no list of
    // suggestions opens under the heading (where it would hide the next scene's heading). The
    // list still opens as the user types in a heading.
    void omitirUnaEscenaNoAbreSugerencias_data()
    {
        QTest::addColumn<int>("parrafo");
        QTest::addColumn<int>("columna"); // -1: the paragraph's end
        QTest::newRow("caret en la acción de la escena") << 3 << 4;
        QTest::newRow("caret al final del encabezado") << 2 << -1;
        QTest::newRow("caret al inicio del encabezado") << 2 << 0;
    }
    void omitirUnaEscenaNoAbreSugerencias()
    {
        QFETCH(int, parrafo);
        QFETCH(int, columna);
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Omitir"_s);
        QVERIFY(escribirGuion(codigo,
                              {u"scene_heading|INT. CASA - DÍA"_s, u"action|Ana entra."_s,
                               u"scene_heading|EXT. CALLE - DÍA"_s, u"action|Luis corre."_s,
                               u"scene_heading|INT. BAR - NOCHE"_s, u"action|Beben."_s}));
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia-omitir"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QCOMPARE(parrafos(vista).size(), 6);
        const auto listaAbierta = [&vista] {
            return vista.cajaSugerencias() && vista.cajaSugerencias()->isVisible();
        };

        const QTextBlock bloque = vista.documento()->findBlockByNumber(parrafo);
        QTextCursor cursor(bloque);
        cursor.setPosition(bloque.position() + (columna < 0 ? bloque.length() - 1 : columna));
        vista.ponerCursor(cursor);
        QVERIFY(!listaAbierta());
        QMenu *proyecto = menuTitulado(*ventana.menuBar(), u"Proyecto"_s);
        QVERIFY(proyecto);
        QAction *omitir = entrada(*proyecto, u"Omitir escena"_s);
        QVERIFY(omitir && omitir->isEnabled());
        omitir->trigger();
        QCOMPARE(vista.omitidas().size(), 1);
        QVERIFY(!listaAbierta());
        // The pause after which the window hands the change back, and anything it shows again.
        editor->editor()->coordinador().vaciar();
        QCoreApplication::processEvents();
        QVERIFY(!listaAbierta());

        QTest::keyClick(vista.viewport(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(vista.omitidas().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!listaAbierta());

        // Typing in a heading still opens the list.
        const QTextBlock bar = vista.documento()->findBlockByNumber(4);
        QTextCursor alFinal(bar);
        alFinal.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(alFinal);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(vista.viewport(), Qt::Key_Backspace);
        QVERIFY(listaAbierta());
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Edición ▸ Cortar, Copiar, Pegar and Seleccionar todo, chosen in the main window's real
    // menu bar, act on the script's pages as their keys do, and each key still acts there once.
    // Where they cannot act (nothing selected, nothing to paste, a script the user may only read,
    // the keyboard in another view) they are disabled and say why, in the menu and, for their
    // keys, in the window's status line.
    void elPortapapelesDeLaEdicionActuaEnLasPaginas()
    {
        const QStringList lineas {u"INT. FARO - NOCHE"_s, u"Lucas enciende la luz."_s};
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Faro"_s);
        QVERIFY(escribirGuion(codigo,
                              {u"scene_heading|"_s + lineas.at(0), u"action|"_s + lineas.at(1)}));
        QApplication::clipboard()->clear();
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia-portapapeles"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QCOMPARE(parrafos(vista), lineas);

        QMenuBar &barra = *ventana.menuBar();
        QMenu *edicion = menuTitulado(barra, u"&Edición"_s);
        QVERIFY(edicion);
        const QStringList titulos {u"Cortar"_s, u"Copiar"_s, u"Pegar"_s, u"Seleccionar todo"_s};
        const QList<QKeySequence> teclas {
            QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
            QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_A)};
        // The menu opened where the user clicks it.
        const auto abrir = [&barra, edicion] {
            QTest::mouseClick(&barra, Qt::LeftButton, {},
                              barra.actionGeometry(edicion->menuAction()).center());
            return QTest::qWaitFor([edicion] { return edicion->isVisible(); });
        };
        const auto cerrar = [edicion] {
            QTest::keyClick(edicion, Qt::Key_Escape);
            return QTest::qWaitFor([edicion] { return !edicion->isVisible(); });
        };
        // What each of the four entries says while the menu is open: its reason when disabled,
        // empty when enabled.
        const auto motivos = [&] {
            QStringList vistos;
            if (!abrir())
                return QStringList {u"el menú no se abre"_s};
            for (const QString &titulo : titulos) {
                const QAction *e = entrada(*edicion, titulo);
                vistos.append(!e ? u"falta"_s : e->isEnabled() ? QString() : e->toolTip());
            }
            if (!cerrar())
                vistos.append(u"el menú no se cierra"_s);
            return vistos;
        };
        // Chooses an entry in the open menu where the user clicks it.
        const auto elegir = [&](const QString &titulo) {
            if (!abrir())
                return false;
            QAction *e = entrada(*edicion, titulo);
            if (!e || !e->isEnabled()) {
                cerrar();
                return false;
            }
            QTest::mouseClick(edicion, Qt::LeftButton, {}, edicion->actionGeometry(e).center());
            return QTest::qWaitFor([edicion] { return !edicion->isVisible(); });
        };
        const auto portapapeles = [] {
            return QApplication::clipboard()->text();
        };
        const QString todo = lineas.join(u'\n');

        // The entries, between Rehacer and Buscar y reemplazar, with their usual keys.
        for (qsizetype i = 0; i < titulos.size(); ++i) {
            const QAction *e = entrada(*edicion, titulos.at(i));
            QVERIFY2(e, qPrintable(titulos.at(i)));
            QCOMPARE(e->shortcut(), teclas.at(i));
        }
        // Nothing selected, nothing on the clipboard: only Seleccionar todo can act.
        QCOMPARE(motivos(),
                 QStringList({MotivosMenu::sinSeleccion(), MotivosMenu::sinSeleccion(),
                              MotivosMenu::portapapelesVacio(), QString()}));

        // From the menu.
        QVERIFY(elegir(u"Seleccionar todo"_s));
        QCOMPARE(vista.cursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'), todo);
        QVERIFY(elegir(u"Copiar"_s));
        QCOMPARE(portapapeles(), todo);
        QCOMPARE(parrafos(vista), lineas);
        QVERIFY(elegir(u"Cortar"_s));
        QCOMPARE(parrafos(vista), QStringList({QString()}));
        QCOMPARE(portapapeles(), todo);
        QCOMPARE(motivos(),
                 QStringList({MotivosMenu::sinSeleccion(), MotivosMenu::sinSeleccion(), QString(),
                              QString()}));
        QVERIFY(elegir(u"Pegar"_s));
        QCOMPARE(parrafos(vista), lineas);

        // Their keys in the pages act once: the paste goes in once, the entries are not chosen
        // on top of the view's own work, and no key is left ambiguous.
        QTest::failOnWarning(QRegularExpression(u"[Aa]mbiguous"_s));
        std::vector<std::unique_ptr<QSignalSpy>> elegidas;
        for (const QString &titulo : titulos)
            elegidas.push_back(
                std::make_unique<QSignalSpy>(entrada(*edicion, titulo), &QAction::triggered));
        QApplication::clipboard()->clear();
        QTest::keyClick(vista.viewport(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(vista.cursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'), todo);
        QTest::keyClick(vista.viewport(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(portapapeles(), todo);
        QTest::keyClick(vista.viewport(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(parrafos(vista), QStringList({QString()}));
        QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(parrafos(vista), lineas);
        for (const auto &elegida : elegidas)
            QCOMPARE(elegida->size(), 0);

        // A script the user may only read: the selection can still be copied.
        QVERIFY(elegir(u"Seleccionar todo"_s));
        vista.ponerEditable(false);
        QCOMPARE(motivos(),
                 QStringList({MotivosMenu::guionDeSoloLectura(), QString(),
                              MotivosMenu::guionDeSoloLectura(), QString()}));
        vista.ponerEditable(true);

        // The keyboard in another view, the scene index's list: nothing acts on the pages and
        // the menu says why, but the keys are the list's own, as they were before the menu had
        // them: Ctrl+C copies the text of its current row.
        editor->control().acciones().abrir(u"indiceEscenas"_s);
        auto *indice = ventana.findChild<PanelIndiceEscenas *>();
        QVERIFY(indice);
        // The list of its rows, the one list view it shows.
        QListView *lista = nullptr;
        QTRY_VERIFY([&] {
            for (QListView *una : indice->findChildren<QListView *>())
                lista = una->isVisible() ? una : lista;
            return lista;
        }());
        // The offscreen desktop leaves a closed menu the active window; a desktop gives the
        // window back its activation.
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        lista->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(lista->hasFocus());
        const QString fuera = MotivosMenu::sinTextoEnFoco();
        QCOMPARE(motivos(), QStringList({fuera, fuera, fuera, fuera}));
        QTRY_VERIFY(!entrada(*edicion, u"Pegar"_s)->isEnabled());
        QTRY_COMPARE(lista->model()->rowCount(), 1);
        lista->setCurrentIndex(lista->model()->index(0, 0));
        const QString fila = lista->currentIndex().data(Qt::DisplayRole).toString();
        QVERIFY(!fila.trimmed().isEmpty());
        for (const auto &elegida : elegidas)
            elegida->clear();
        QApplication::clipboard()->clear();
        QTest::keyClick(lista, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(portapapeles(), fila);
        QTest::keyClick(lista, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(lista, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(parrafos(vista), lineas);
        QCOMPARE(portapapeles(), fila);
        for (const auto &elegida : elegidas)
            QCOMPARE(elegida->size(), 0);
        Navegacion::shared().setGuion(std::nullopt);
    }

    // A click on a row of the scene index takes the pages to its scene and gives the index the
    // keyboard. In the main window, with a real click on the row and real keys through the
    // window, the arrow keys then choose the next and the previous rows (their detail below)
    // and leave the caret where the click put it, and Ctrl+C copies the chosen row: Edición ▸
    // Copiar cannot act there, so the key stays the list's.
    void unClicEnElIndiceLeDaElTeclado_data()
    {
        QTest::addColumn<int>("clic");
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QList<int>>("elegidas"); // the row chosen after each key

        QTest::newRow("abajo desde la primera")
            << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down} << QList<int> {1, 2};
        QTest::newRow("abajo y arriba desde la segunda")
            << 1 << QList<int> {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << QList<int> {2, 1, 0};
    }
    void unClicEnElIndiceLeDaElTeclado()
    {
        QFETCH(int, clic);
        QFETCH(QList<int>, teclas);
        QFETCH(QList<int>, elegidas);
        const QStringList lineas {u"INT. FARO - NOCHE"_s,    u"Lucas enciende la luz."_s,
                                  u"EXT. MUELLE - DÍA"_s,    u"Las gaviotas gritan."_s,
                                  u"INT. TABERNA - NOCHE"_s, u"Marta cuenta monedas."_s};
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Muelle"_s);
        QStringList tipadas;
        for (qsizetype i = 0; i < lineas.size(); ++i)
            tipadas.append((i % 2 ? u"action|"_s : u"scene_heading|"_s) + lineas.at(i));
        QVERIFY(escribirGuion(codigo, tipadas));
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia-indice"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        editor->control().acciones().abrir(u"indiceEscenas"_s);
        auto *indice = ventana.findChild<PanelIndiceEscenas *>();
        QVERIFY(indice);
        QTRY_COMPARE(indice->m_modelo->rowCount(), 3);
        QListView *lista = indice->m_lista;
        QTRY_VERIFY(lista->isVisible());
        const auto idDe = [indice](int fila) {
            return indice->m_modelo->filas().at(fila).id;
        };
        const auto elegida = [indice]() -> QString {
            return indice->m_detalle ? indice->m_detalle->fila().id : QString();
        };

        const QRect caja = lista->visualRect(indice->m_modelo->index(clic));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, caja.center());
        QCOMPARE(vista.cursor().position(), vista.inicios().value(idDe(clic), -1));
        QCOMPARE(elegida(), idDe(clic));
        const int caret = vista.cursor().position();

        for (qsizetype i = 0; i < teclas.size(); ++i) {
            QTest::keyClick(ventana.windowHandle(), Qt::Key(teclas.at(i)));
            QCOMPARE(elegida(), idDe(elegidas.at(i)));
            QCOMPARE(vista.cursor().position(), caret);
        }

        QMenu *edicion = menuTitulado(*ventana.menuBar(), u"&Edición"_s);
        QVERIFY(edicion);
        QAction *copiar = entrada(*edicion, u"Copiar"_s);
        QVERIFY(copiar);
        QTRY_VERIFY(!copiar->isEnabled());
        const QString fila
            = indice->m_modelo->index(elegidas.last()).data(Qt::DisplayRole).toString();
        QVERIFY(fila.contains(indice->m_modelo->filas().at(elegidas.last()).locacion));
        QApplication::clipboard()->clear();
        QTest::keyClick(ventana.windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), fila);
        QCOMPARE(vista.cursor().position(), caret);
        QCOMPARE(parrafos(vista), lineas);
        Navegacion::shared().setGuion(std::nullopt);
    }

    // With the keyboard in a text field of the window (the find bar's query, a plain text edit
    // as the consultant's compose box is one) the four keys act once on the field, and the four
    // entries chosen in the real bar act on the field with its own operations, never on the
    // pages; they say why where the field has nothing for them.
    void elPortapapelesDeLaEdicionActuaEnUnCampo_data()
    {
        QTest::addColumn<bool>("busqueda"); // the find bar's query, or a plain text edit
        QTest::newRow("la consulta de la búsqueda") << true;
        QTest::newRow("un texto plano de la ventana") << false;
    }
    void elPortapapelesDeLaEdicionActuaEnUnCampo()
    {
        QFETCH(bool, busqueda);
        const QStringList lineas {u"INT. FARO - NOCHE"_s, u"Lucas enciende la luz."_s};
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Faro del campo"_s);
        QVERIFY(escribirGuion(codigo,
                              {u"scene_heading|"_s + lineas.at(0), u"action|"_s + lineas.at(1)}));
        QApplication::clipboard()->clear();
        InstanciaUnica instancia(
            m_carpeta.filePath(u"instancia-portapapeles-campo-"_s + QString::number(busqueda)));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QCOMPARE(parrafos(vista), lineas);

        QWidget *campo = nullptr;
        if (busqueda) {
            QTest::keyClick(vista.viewport(), Qt::Key_F, Qt::ControlModifier);
            campo = ventana.findChild<QLineEdit *>(u"campoBusqueda"_s);
        } else {
            // Over the pages, clear of the menu bar.
            campo = new QPlainTextEdit(ventana.centralWidget());
            campo->setGeometry(40, 40, 320, 120);
            campo->show();
            campo->setFocus(Qt::OtherFocusReason);
        }
        QVERIFY(campo);
        QTRY_VERIFY(campo->hasFocus());
        auto *linea = qobject_cast<QLineEdit *>(campo);
        auto *plano = qobject_cast<QPlainTextEdit *>(campo);
        const auto texto = [linea, plano] {
            return linea ? linea->text() : plano->toPlainText();
        };
        const auto seleccion = [linea, plano] {
            return linea ? linea->selectedText() : plano->textCursor().selectedText();
        };
        const auto soloLectura = [linea, plano](bool si) {
            linea ? linea->setReadOnly(si) : plano->setReadOnly(si);
        };
        const QString consulta = u"luz"_s;
        QTest::keyClicks(campo, consulta);
        QCOMPARE(texto(), consulta);

        QMenuBar &barra = *ventana.menuBar();
        QMenu *edicion = menuTitulado(barra, u"&Edición"_s);
        QVERIFY(edicion);
        const QStringList titulos {u"Cortar"_s, u"Copiar"_s, u"Pegar"_s, u"Seleccionar todo"_s};
        const auto abrir = [&barra, edicion] {
            QTest::mouseClick(&barra, Qt::LeftButton, {},
                              barra.actionGeometry(edicion->menuAction()).center());
            return QTest::qWaitFor([edicion] { return edicion->isVisible(); });
        };
        const auto motivos = [&] {
            QStringList vistos;
            if (!abrir())
                return QStringList {u"el menú no se abre"_s};
            for (const QString &titulo : titulos) {
                const QAction *e = entrada(*edicion, titulo);
                vistos.append(!e ? u"falta"_s : e->isEnabled() ? QString() : e->toolTip());
            }
            QTest::keyClick(edicion, Qt::Key_Escape);
            if (!QTest::qWaitFor([edicion] { return !edicion->isVisible(); }))
                vistos.append(u"el menú no se cierra"_s);
            return vistos;
        };
        const auto elegir = [&](const QString &titulo) {
            if (!abrir())
                return false;
            QAction *e = entrada(*edicion, titulo);
            if (!e || !e->isEnabled()) {
                QTest::keyClick(edicion, Qt::Key_Escape);
                return false;
            }
            QTest::mouseClick(edicion, Qt::LeftButton, {}, edicion->actionGeometry(e).center());
            return QTest::qWaitFor([edicion] { return !edicion->isVisible(); });
        };
        const auto portapapeles = [] {
            return QApplication::clipboard()->text();
        };

        // The keys: each acts once, on the field, with no entry chosen and no key ambiguous.
        QTest::failOnWarning(QRegularExpression(u"[Aa]mbiguous"_s));
        std::vector<std::unique_ptr<QSignalSpy>> elegidas;
        for (const QString &titulo : titulos)
            elegidas.push_back(
                std::make_unique<QSignalSpy>(entrada(*edicion, titulo), &QAction::triggered));
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(seleccion(), consulta);
        QTest::keyClick(campo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(portapapeles(), consulta);
        QTest::keyClick(campo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(texto(), QString());
        QCOMPARE(portapapeles(), consulta);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(texto(), consulta);
        for (const auto &elegida : elegidas)
            QCOMPARE(elegida->size(), 0);
        QCOMPARE(parrafos(vista), lineas);
        QVERIFY(!vista.cursor().hasSelection());

        // The entries, from the bar: nothing selected in the field yet.
        QCOMPARE(motivos(),
                 QStringList({MotivosMenu::sinSeleccionEnElCampo(),
                              MotivosMenu::sinSeleccionEnElCampo(), QString(), QString()}));
        QVERIFY(elegir(u"Seleccionar todo"_s));
        QCOMPARE(seleccion(), consulta);
        QVERIFY(!vista.cursor().hasSelection());
        QApplication::clipboard()->clear();
        QVERIFY(elegir(u"Copiar"_s));
        QCOMPARE(portapapeles(), consulta);
        QVERIFY(elegir(u"Cortar"_s));
        QCOMPARE(texto(), QString());
        QCOMPARE(portapapeles(), consulta);
        QVERIFY(elegir(u"Pegar"_s));
        QCOMPARE(texto(), consulta);
        QCOMPARE(parrafos(vista), lineas);

        // A field that is only read: its selection is still copied.
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        soloLectura(true);
        QCOMPARE(motivos(),
                 QStringList({MotivosMenu::campoDeSoloLectura(), QString(),
                              MotivosMenu::campoDeSoloLectura(), QString()}));
        soloLectura(false);
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The web app's own menus: the first six, titled as the page titles them.
    void losMenusDeLaWebSonLosSeisPrimeros()
    {
        QMenuBar barra;
        QMenu *ayuda = barra.addMenu(u"Ayuda"_s);
        MenusDeLaVistaWeb web(barra, ayuda->menuAction());
        QList<MenuWeb> propios;
        for (int i = 1; i <= 8; ++i)
            propios.append({u"m%1"_s.arg(i), u"Menú %1"_s.arg(i), {}});
        QStringList elegidos;
        web.mostrar(propios, [&elegidos](const QString &id) { elegidos.append(id); });
        QCOMPARE(titulosDeLaBarra(barra),
                 QStringList({u"Menú 1"_s, u"Menú 2"_s, u"Menú 3"_s, u"Menú 4"_s, u"Menú 5"_s,
                              u"Menú 6"_s, u"Ayuda"_s}));
        web.mostrar(propios.mid(7), {});
        QCOMPARE(titulosDeLaBarra(barra), QStringList({u"Menú 8"_s, u"Ayuda"_s}));
        web.mostrar({}, {});
        QCOMPARE(titulosDeLaBarra(barra), QStringList({u"Ayuda"_s}));
    }
};

REGISTRAR_PRUEBA(tst_MenusDelEditorNativo)

#include "tst_MenusDelEditorNativo.moc"
