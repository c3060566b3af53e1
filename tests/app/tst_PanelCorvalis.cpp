/*
 * Drives the consultant's panel inside real editor windows and checks what shows on screen:
 * geometry, visibility, caret position and the state of the actions. Tests of the menu start the
 * whole app, while the others open a lone editor through ventanaConPanel, on a cloud script whose
 * open flag is already stored. Both window helpers wait for loading to finish and return null on a
 * timeout, so a test checks the pointer before using it. Settings, the desktop record and the
 * Navegacion singleton are shared by the whole run, so init resets them before each test and
 * cleanup takes the app down after it.
 */
#include "consultor/PanelCorvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "consultor/VistaFichaCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Corvalis.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/HojaPendiente.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;

namespace {

// The text must match exactly, so a title with a mnemonic "&" in it would not be found. The result
// is also null when the matching action carries no menu.
QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions())
        if (accion->text() == titulo)
            return accion->menu();
    return nullptr;
}

// findChildren searches recursively, so entries of nested menus count too. Hidden actions are
// passed over, but disabled ones are returned, which the local script test relies on.
QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>())
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    return nullptr;
}

// The row id travels as a property of the block's format. A block without it gives an empty
// string, which matches none of the expected ids.
QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

// Null means that no panel object exists under the editor, which is stricter than a hidden panel.
PanelCorvalis *panelDe(const QWidget &editor)
{
    return editor.findChild<PanelCorvalis *>();
}

// Scenes numbered 7, 12, 12a and 5, then an action line.
QJsonArray escenasNumeradas()
{
    // The numbers differ from the positions and are out of order, so a lookup by position would
    // land on the wrong row: number 5 is the fourth scene. The last row, "fin", is where the link
    // tests park the caret.
    return QJsonArray {escena("h7", "INT. COCINA - DIA", u"7"_s),
                       accion("a7", "Marta cuenta monedas."),
                       escena("h12", "EXT. PATIO - NOCHE", u"12"_s),
                       escena("h12a", "EXT. PATIO - MAS TARDE", u"12a"_s),
                       escena("h5", "INT. SALON - NOCHE", u"5"_s),
                       accion("fin", "Nadie enciende la luz.")};
}

} // namespace

// Records every address the desktop's URL handlers are asked to open.
class ManejadorUrl : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> pedidas;

public Q_SLOTS:
    // Must stay a slot taking one QUrl, because setUrlHandler is given its name as a string and
    // invokes it through the meta-object.
    void abrir(const QUrl &url) { pedidas.append(url); }
};

// The consultant's side panel in an editor window: the Nexvia menu opens and closes it at the
// row's end, a stored open flag brings it back, its slots show under the consultant's state and
// the window's actions, its sheets uncheck their actions, the archive hangs over it, and every
// link goes through its one handler. Against the stand-in service and relay.
class tst_PanelCorvalis : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;
    // The app is built on a reference to this instance. Declared first, it is destroyed after the
    // app; cleanup keeps the same order.
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;

    // The app's main window showing `codigo` in its editor.
    EditorNativo *abrirEnLaApp(const QString &codigo)
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_entorno.ajustes.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal *ventana = m_app->principal();
        if (!ventana || !QTest::qWaitForWindowActive(ventana))
            return nullptr;
        Navegacion::shared().setGuion(codigo);
        // The cast runs with no wait, so the central widget must already be an EditorNativo when
        // setGuion returns. Only the text editor inside it is waited for, up to 10 seconds.
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // Needs an app with its main window open, since principal() is dereferenced unchecked. Null
    // means that the menu or its visible entry is missing.
    QAction *entradaCorvalis()
    {
        QMenu *nexvia = menuTitulado(*m_app->principal()->menuBar(), u"Nexvia"_s);
        return nexvia ? entrada(*nexvia, u"Corvalis"_s) : nullptr;
    }

    // A window of a cloud script with `contenido` whose consultant opens with it.
    std::unique_ptr<EditorNativo> ventanaConPanel(const QJsonArray &contenido = tresEscenas())
    {
        const QString codigo = crearGuion(m_entorno, contenido);
        // The key ends in the script's code, so the flag belongs to this script alone. It has to
        // be stored before the window opens for the panel to come up with it.
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        // Waits for the consultant's record as well as for the panel, so tests that then replace
        // cv start from a loaded one.
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    PanelCorvalis *panel = panelDe(*editor);
                    return panel && panel->isVisible() && consultor(*editor).cv.value().has_value();
                },
                10000))
            return nullptr;
        return editor;
    }

private Q_SLOTS:
    // iniciar returns a text that is empty on success.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_PanelCorvalis").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
        Navegacion::shared().setGuion(std::nullopt);
    }
    void cleanup()
    {
        // The script is deselected while the app still exists, and the app goes before the
        // instance it refers to. Navegacion outlives both.
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
    }

    // "Corvalis" in the Nexvia menu puts the panel at the row's right, after its divider, and
    // chosen again takes both away.
    void elMenuAbreYCierraElPanel()
    {
        EditorNativo *editor = abrirEnLaApp(crearGuion(m_entorno));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QAction *corvalisMenu = entradaCorvalis();
        QVERIFY(corvalisMenu);
        // The entry may become enabled later than the editor appears, so its state is polled.
        QTRY_VERIFY(corvalisMenu->isEnabled());
        QVERIFY(!panelDe(*editor));

        corvalisMenu->trigger();
        QTRY_VERIFY(panelDe(*editor) && panelDe(*editor)->isVisible());
        QTRY_VERIFY(corvalis.cv.value().has_value());
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        // The row reads editor, divider, slot, with no gaps. QRect::right() is x + width - 1,
        // hence the corrections by one: in a row 1200 wide the slot runs from 800 to 1199 and the
        // divider's right() is 799.
        QWidget *fila = VentanaDePrueba::hijo(*editor, "fila");
        QWidget *divisor = VentanaDePrueba::hijo(*editor, "divisorConsultor");
        QWidget *ranura = VentanaDePrueba::hijo(*editor, "panelConsultor");
        PanelCorvalis *panel = panelDe(*editor);
        QCOMPARE(panel->parentWidget(), ranura);
        QCOMPARE(panel->width(), 400);
        QTRY_COMPARE(ranura->geometry().right(), fila->width() - 1);
        QVERIFY(divisor->isVisible());
        QCOMPARE(divisor->geometry().right() + 1, ranura->x());
        QCOMPARE(editor->editor()->geometry().right() + 1, divisor->x());
        QCOMPARE(ranura->width(), 400);

        // QPointer turns null once the panel is destroyed, which may happen after the trigger
        // returns. The slot and the divider live on, only hidden, and the editor takes back the
        // full width.
        QPointer<PanelCorvalis> mostrado(panel);
        corvalisMenu->trigger();
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
        QTRY_VERIFY(!mostrado);
        QVERIFY(!ranura->isVisible());
        QVERIFY(!divisor->isVisible());
        QTRY_COMPARE(editor->editor()->geometry().right(), fila->width() - 1);
    }

    // A local script's entry is disabled, and choosing it opens nothing.
    void unGuionLocalLaDeshabilita()
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_entorno.ajustes.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal *ventana = m_app->principal();
        QVERIFY(ventana && QTest::qWaitForWindowActive(ventana));
        Navegacion::shared().setGuion(GuardadoLocal::nuevo(QString(), u"Local"_s));
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor() != nullptr);
        QAction *corvalisMenu = entradaCorvalis();
        QVERIFY(corvalisMenu);
        QTRY_VERIFY(!corvalisMenu->isEnabled());
        // Qt ignores trigger() on a disabled action, so this call exercises the menu entry only.
        corvalisMenu->trigger();
        // The window's own action refuses a local script as well.
        editor->control().acciones().elegir(u"corvalis"_s);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
        QVERIFY(!panelDe(*editor));
    }

    // The script's stored open flag brings the panel back with its window.
    void unaBanderaGuardadaAbreConElPanel()
    {
        auto editor = ventanaConPanel();
        QVERIFY(editor);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        // The menu test expects the literal 400 and the archive test 384, which is 400 less 8 on
        // each side. A change to ancho has to reach those numbers too.
        QCOMPARE(panelDe(*editor)->width(), PanelCorvalis::ancho);
    }

    // Only "tlesc" links, as written, move the caret; nothing goes to a browser.
    void losEnlaces_data()
    {
        QTest::addColumn<QString>("href");
        // The id of the row that should hold the caret afterwards; "fin" means that the link was
        // refused and the caret stayed put.
        QTest::addColumn<QString>("renglon");
        QTest::newRow("web") << "https://ejemplo.test"
                             << "fin";
        QTest::newRow("escena 12") << "tlesc:12"
                                   << "h12";
        // The scene is stored as "12a", so the number matches whatever its case, while the row
        // above shows that plain 12 does not pick 12a.
        QTest::newRow("escena 12A") << "tlesc:12A"
                                    << "h12a";
        // With two slashes the number sits where a URL has its host, and it still counts.
        QTest::newRow("con anfitrión") << "tlesc://7"
                                       << "h7";
        // Scene 5 exists, so only the scheme's case can cause the refusal. QUrl lowercases
        // schemes, so the test has to be made on the text as written.
        QTest::newRow("esquema en mayúsculas") << "TLESC:5"
                                               << "fin";
        QTest::newRow("sin número") << "tlesc:"
                                    << "fin";
        QTest::newRow("sin esquema") << "12"
                                     << "fin";
        // A bare prefix test for "tlesc" would let this one through.
        QTest::newRow("esquema parecido") << "tlescx:12"
                                          << "fin";
    }
    void losEnlaces()
    {
        QFETCH(QString, href);
        QFETCH(QString, renglon);
        ManejadorUrl manejador;
        // Takes over https for the whole process, so an attempt to open the web link through
        // QDesktopServices is recorded in manejador.
        QDesktopServices::setUrlHandler(u"https"_s, &manejador, "abrir");
        auto editor = ventanaConPanel(escenasNumeradas());
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        // The caret is parked at the end of the last row, not its start, so even a move within
        // that row would show up against antes.
        QTextCursor final(vista.documento()->lastBlock());
        final.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(final);
        const int antes = vista.cursor().position();

        panelDe(*editor)->enlace(href);
        QCOMPARE(renglonDelCursor(vista), renglon);
        // A refused link leaves the exact position; an accepted one puts the caret at the start of
        // the scene's heading.
        if (renglon == u"fin")
            QCOMPARE(vista.cursor().position(), antes);
        else
            QCOMPARE(vista.cursor().positionInBlock(), 0);
        // Unregistered before manejador, a local, is destroyed; its list can still be read.
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QVERIFY(manejador.pedidas.isEmpty());
        QVERIFY(m_escritorio.abiertas().isEmpty());
    }

    // A click on a link of a label in the panel reaches the handler with the link as written.
    void unClicEnUnaEtiquetaLlegaAlPanel()
    {
        auto editor = ventanaConPanel(escenasNumeradas());
        QVERIFY(editor);
        PanelCorvalis *panel = panelDe(*editor);
        auto *etiqueta = new QLabel(u"<a href=\"tlesc:12A\">la escena del patio</a>"_s);
        etiqueta->setTextFormat(Qt::RichText);
        // enlazar gets the label alone, and the label has no parent yet, so the panel cannot be
        // looked up from it at this point.
        PanelCorvalis::enlazar(*etiqueta);
        panel->conversacion()->layout()->addWidget(etiqueta);
        // The label needs a real size before the click, which lands 6 pixels in from its left
        // edge. The whole text is the link, so that point hits it.
        QTRY_VERIFY(etiqueta->isVisible() && etiqueta->width() > 20);
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor final(vista.documento()->lastBlock());
        vista.ponerCursor(final);

        const QPoint sobreElTexto(6, etiqueta->contentsRect().center().y());
        QTest::mouseClick(etiqueta, Qt::LeftButton, {}, sobreElTexto);
        QTRY_COMPARE(renglonDelCursor(vista), u"h12a"_s);
        QVERIFY(m_escritorio.abiertas().isEmpty());
    }

    // The season card's slot shows for a season with findings or a hook dictionary only; the
    // search bar's while searching.
    void laTemporadaSoloConHallazgosOGancho_data()
    {
        QTest::addColumn<QJsonValue>("temporada");
        QTest::addColumn<bool>("mostrada");
        // Undefined stands for a record without the key: the test then skips the insert.
        QTest::newRow("sin temporada") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("vacía") << QJsonValue(QJsonObject {}) << false;
        QTest::newRow("sin hallazgos")
            << QJsonValue(QJsonObject {{"hallazgos", QJsonArray {}}}) << false;
        QTest::newRow("con un hallazgo")
            << QJsonValue(QJsonObject {{"hallazgos", QJsonArray {QJsonObject {{"clave", "a"}}}}})
            << true;
        // A hook is enough by itself, with no list of findings, but the next row shows that it
        // must be a dictionary and not plain text.
        QTest::newRow("con gancho")
            << QJsonValue(QJsonObject {{"gancho", QJsonObject {{"texto", "Un final abierto"}}}})
            << true;
        QTest::newRow("gancho que no es diccionario")
            << QJsonValue(QJsonObject {{"gancho", "Un final abierto"}}) << false;
        QTest::newRow("no es diccionario") << QJsonValue(u"temporada"_s) << false;
    }
    void laTemporadaSoloConHallazgosOGancho()
    {
        QFETCH(QJsonValue, temporada);
        QFETCH(bool, mostrada);
        auto editor = ventanaConPanel();
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        PanelCorvalis *panel = panelDe(*editor);
        // Builds on the loaded record, so its other keys stay as they were and only the season
        // varies.
        QJsonObject registro = corvalis.cv.value().value_or(QJsonObject {});
        if (!temporada.isUndefined())
            registro.insert(u"temporada"_s, temporada);
        corvalis.cv = registro;
        // Read straight after the assignment with no wait, so the panel has to react to cv
        // synchronously. The same goes for buscando below.
        QCOMPARE(panel->temporada()->isVisible(), mostrada);
        QCOMPARE(panel->temporada()->layout()->contentsMargins(), QMargins(12, 12, 12, 0));

        QVERIFY(!panel->buscar()->isVisible());
        corvalis.buscando = true;
        QVERIFY(panel->buscar()->isVisible());
        // These four slots stay visible whatever the season holds, and during a search as well.
        for (QWidget *siempre :
             {panel->encabezado(), panel->conversacion(), panel->cambios(), panel->redactar()})
            QVERIFY(siempre->isVisible());
    }

    // Checking a sheet's action opens it over the window; closing it unchecks the action.
    void lasHojasSiguenSusAcciones_data()
    {
        QTest::addColumn<bool>("memorias");
        QTest::newRow("ficha") << false;
    }
    void lasHojasSiguenSusAcciones()
    {
        QFETCH(bool, memorias);
        auto editor = ventanaConPanel();
        QVERIFY(editor);
        if (memorias)
            acciones(*editor).abrir(ControlCorvalis::memorias);
        else
            acciones(*editor).abrir(ControlCorvalis::ficha);
        // Looks for a visible dialog among the editor's descendants, since a dialog may exist
        // there while hidden.
        const auto visible = [&]() -> QDialog * {
            for (QDialog *dialogo : editor->findChildren<QDialog *>())
                if (dialogo->isVisible())
                    return dialogo;
            return nullptr;
        };
        QDialog *hoja = nullptr;
        // The extra parentheses mark an intended assignment: each retry stores the dialog found,
        // and null keeps the wait going.
        QTRY_VERIFY((hoja = visible()));
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        if (memorias)
            QCOMPARE(qobject_cast<HojaPendiente *>(hoja)->herramienta(),
                     u"Memorias del Corvalis"_s);
        else
            QVERIFY(qobject_cast<VistaFichaCorvalis *>(hoja));
        auto *cerrar = hoja->findChild<QPushButton *>(u"cerrar"_s);
        QVERIFY(cerrar);
        QTest::mouseClick(cerrar, Qt::LeftButton);
        // Closing goes through the sheet's own button, so this shows that the state travels back
        // from the dialog to the action.
        QTRY_VERIFY(!(memorias ? acciones(*editor).abierta(ControlCorvalis::memorias)
                               : acciones(*editor).abierta(ControlCorvalis::ficha)));
    }

    // The archive hangs 8 points in from the sides and 46 from the top, over the timeline, and
    // the compose box below it still takes clicks.
    void elArchivoCuelgaSobreLaConversacion()
    {
        auto editor = ventanaConPanel();
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        PanelCorvalis *panel = panelDe(*editor);
        // The archive's own card, as tall as its title and its loading line.
        corvalis.conversaciones = std::nullopt;
        // Stands in the compose slot as something to click, with a spy counting its clicks.
        auto *enviar = new QPushButton(u"Enviar"_s);
        panel->redactar()->layout()->addWidget(enviar);
        QSignalSpy pulsado(enviar, &QPushButton::clicked);
        QVERIFY(!panel->archivo()->isVisible());

        acciones(*editor).abrir(ControlCorvalis::archivo);
        QVERIFY(panel->archivo()->isVisible());
        // The card takes its preferred height instead of filling the panel, so the expected
        // rectangle is worked out from the size hint.
        const int alto = panel->archivo()->sizeHint().height();
        QVERIFY(alto > 0);
        QTRY_COMPARE(panel->archivo()->geometry(), QRect(8, 46, 384, alto));
        // childAt returns the topmost child at a point. (20, 60) lies inside the card, which
        // starts at (8, 46), so the card or one of its children must be on top of the timeline
        // there.
        QVERIFY(panel->archivo()->isAncestorOf(panel->childAt(20, 60))
                || panel->childAt(20, 60) == panel->archivo());
        QTRY_VERIFY(enviar->isVisible() && enviar->height() > 0);
        // Mapped to panel coordinates so that it can be compared with the card's bottom edge, 46 +
        // alto.
        QVERIFY(enviar->mapTo(panel, QPoint(0, 0)).y() > 46 + alto);
        QTest::mouseClick(enviar, Qt::LeftButton);
        QCOMPARE(pulsado.count(), 1);

        acciones(*editor).cerrar(ControlCorvalis::archivo);
        QVERIFY(!panel->archivo()->isVisible());
    }
};

// Both Q_OBJECT classes are declared in a .cpp, so the moc output has to be included after them.
REGISTRAR_PRUEBA(tst_PanelCorvalis)
#include "tst_PanelCorvalis.moc"
