#include "ventana/AccionesEditor.h"

#include "EntornoSesion.h"
#include "VentanaDePrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

const QStringList escena {u"INT. CASA - DIA"_s, u"Ana entra."_s};

// Shows the editor of a local script and types a scene into it with real keys; the session holds
// the scene once this is true, and `antes` its lines as they were before its last line was typed.
bool abrirConEscena(EditorNativo &editor, QStringList *antes = nullptr)
{
    VistaGuion *enfocada = VentanaDePrueba::enfocarTexto(editor);
    if (!enfocada)
        return false;
    VistaGuion &vista = *enfocada;
    QTest::keyClicks(vista.viewport(), escena.at(0));
    QTest::keyClick(vista.viewport(), Qt::Key_Return);
    // Enter is a step of its own: the first key of the next line hands it back, and the line
    // typed is the script's last change.
    QTest::keyClicks(vista.viewport(), escena.at(1).left(1));
    if (antes)
        *antes = E::textos(editor.sesion().renglones());
    QTest::keyClicks(vista.viewport(), escena.at(1).mid(1));
    return QTest::qWaitFor([&] { return E::textos(editor.sesion().renglones()) == escena; }, 10000);
}

} // namespace

// The window's commands as actions: a sheet is open while its action is checked, whatever opens
// or closes it; an area's reason keeps an action from acting; and undo and redo are the window's
// two actions, which the boards over the window answer with real keys.
class tst_AccionesEditor : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_AccionesEditor"_s).isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // One name, one action: whoever registers it first makes it, the others get the same one.
    // Choosing a sheet opens it and keeps it open; choosing a panel shows or hides it; a command
    // runs; an area's reason disables the action, says why and stops a choice; a name not yet
    // registered is a sheet to open.
    void elegirSigueLaClaseDeAccion()
    {
        AccionesEditor acciones;
        QAction &hoja = acciones.hoja(u"calendario"_s);
        QCOMPARE(&acciones.hoja(u"calendario"_s), &hoja);
        QCOMPARE(acciones.accion(u"calendario"), &hoja);
        QVERIFY(hoja.isCheckable());
        QVERIFY(!acciones.abierta(u"calendario"));
        acciones.elegir(u"calendario"_s);
        acciones.elegir(u"calendario"_s);
        QVERIFY(hoja.isChecked());
        acciones.cerrar(u"calendario"_s);
        QVERIFY(!acciones.abierta(u"calendario"));

        QAction &panel = acciones.panel(u"panelNotas"_s);
        acciones.elegir(u"panelNotas"_s);
        QVERIFY(panel.isChecked());
        acciones.elegir(u"panelNotas"_s);
        QVERIFY(!panel.isChecked());

        int veces = 0;
        acciones.comando(u"guardar"_s, [&veces] { ++veces; });
        acciones.comando(u"guardar"_s, [&veces] { veces += 100; });
        acciones.elegir(u"guardar"_s);
        QCOMPARE(veces, 1);

        const QString motivo = u"Todavía no está en esta versión de la aplicación."_s;
        acciones.hoja(u"locaciones"_s);
        acciones.ponerMotivo(u"locaciones"_s, motivo);
        QAction *locaciones = acciones.accion(u"locaciones");
        QVERIFY(!locaciones->isEnabled());
        QCOMPARE(locaciones->toolTip(), motivo);
        QCOMPARE(locaciones->statusTip(), motivo);
        acciones.elegir(u"locaciones"_s);
        QVERIFY(!locaciones->isChecked());
        acciones.ponerMotivo(u"locaciones"_s, QString());
        QVERIFY(locaciones->isEnabled());
        QCOMPARE(locaciones->statusTip(), QString());

        // Chosen before its area registered it (the script still loading), a sheet opens as its
        // area registers it.
        acciones.elegir(u"reportes"_s);
        QVERIFY(acciones.abierta(u"reportes"));
        QVERIFY(acciones.accion(u"reportes")->isCheckable());
    }

    // Choosing a panel is the user's choice and triggers it; opening or closing it from code
    // only toggles it. A disabled panel does not move when chosen.
    void elegirUnPanelLoDisparaYAbrirloNo()
    {
        AccionesEditor acciones;
        QAction &panel = acciones.panel(u"corvalis"_s);
        QSignalSpy disparos(&panel, &QAction::triggered);
        QSignalSpy cambios(&panel, &QAction::toggled);

        acciones.abrir(u"corvalis"_s);
        acciones.cerrar(u"corvalis"_s);
        QCOMPARE(cambios.size(), 2);
        QCOMPARE(disparos.size(), 0);

        acciones.elegir(u"corvalis"_s);
        QVERIFY(panel.isChecked());
        QCOMPARE(disparos.size(), 1);
        QCOMPARE(disparos.at(0).at(0).toBool(), true);
        acciones.elegir(u"corvalis"_s);
        QVERIFY(!panel.isChecked());
        QCOMPARE(disparos.size(), 2);
        QCOMPARE(disparos.at(1).at(0).toBool(), false);

        AccionesEditor::explicar(panel, u"Sube el guion a Tavorline para usar Nexvia."_s);
        acciones.elegir(u"corvalis"_s);
        QVERIFY(!panel.isChecked());
        QCOMPARE(disparos.size(), 2);
        QCOMPARE(cambios.size(), 4);
    }

    // However a sheet closes (its own button, Escape, the window's code), its action unchecks;
    // checking the action again opens a new sheet.
    void laHojaYSuAccionVanJuntas()
    {
        EditorNativo editor(GuardadoLocal::nuevo(QString(), u"Casa"_s));
        Areas::registrar(editor.control(), editor.sesion());
        QVERIFY(abrirConEscena(editor));
        QAction *atajos = editor.control().acciones().accion(u"atajos");
        QVERIFY(atajos && atajos->isCheckable());

        atajos->trigger();
        QPointer<QDialog> hoja = editor.hojas().mostrada(u"atajos"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->objectName(), atajos->objectName());
        hoja->reject();
        QTRY_VERIFY(!atajos->isChecked());
        QTRY_VERIFY(hoja.isNull());

        atajos->setChecked(true);
        hoja = editor.hojas().mostrada(u"atajos"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        atajos->setChecked(false);
        QTRY_VERIFY(hoja.isNull());
    }

    // In each board over the window, real Ctrl+Z and Ctrl+Shift+Z take the script's last change
    // back and forth: the board carries the window's undo and redo actions and has no key of its
    // own for them.
    void losTablerosRespondenAlDeshacerDeLaVentana_data()
    {
        QTest::addColumn<QString>("tablero");
        QTest::newRow("stripboard general") << u"stripboard"_s;
        QTest::newRow("stripboard del calendario") << u"stripboardCalendario"_s;
        QTest::newRow("day out of days") << u"dayOutOfDays"_s;
    }
    void losTablerosRespondenAlDeshacerDeLaVentana()
    {
        QFETCH(QString, tablero);
        EditorNativo editor(GuardadoLocal::nuevo(QString(), u"Tableros"_s));
        Areas::registrar(editor.control(), editor.sesion());
        QStringList antes;
        QVERIFY(abrirConEscena(editor, &antes));
        ControlEditor &control = editor.control();

        control.acciones().elegir(tablero);
        QPointer<QDialog> hoja = editor.hojas().mostrada(tablero);
        QVERIFY(hoja);
        QVERIFY(QTest::qWaitForWindowExposed(hoja));
        QVERIFY(hoja->actions().contains(control.acciones().accion(u"deshacer")));
        QVERIFY(hoja->actions().contains(control.acciones().accion(u"rehacer")));
        // As the desktop puts a sheet that opens in front; the offscreen platform needs asking.
        hoja->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), hoja.data());
        hoja->setFocus();

        QTest::keyClick(hoja, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(E::textos(editor.sesion().renglones()), antes);
        QTest::keyClick(hoja, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(E::textos(editor.sesion().renglones()), escena);
        QVERIFY(hoja->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_AccionesEditor)
#include "tst_AccionesEditor.moc"
