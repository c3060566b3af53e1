#include "editor/BarraHerramientas.h"

#include "EntornoSesion.h"
#include "GuionLargo.h"
#include "VentanaDePrueba.h"

#include "aplicacion/Areas.h"
#include "editor/BarraFormato.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroZoom.h"
#include "editor/EditorTexto.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/DeslizadorAmbar.h"

#include "RegistroPruebas.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using E = EntornoSesion;
using VentanaDePrueba::hijo;

namespace {

template<typename T>
T *en(const QWidget &padre, const char *nombre)
{
    return padre.findChild<T *>(QLatin1String(nombre));
}

int porcentaje(const ControlEditor &control)
{
    return qRound(control.zoom() * 100);
}

// Clicks the item `texto` of the menu that `boton` opens, with the pointer, once it shows.
void elegirEnMenu(QToolButton *boton, const QString &texto)
{
    QTimer::singleShot(0, boton, [texto] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *accion : menu->actions()) {
            if (accion->text() == texto) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
                return;
            }
        }
        menu->close();
    });
    QTest::mouseClick(boton, Qt::LeftButton);
}

} // namespace

// The tool bar inside a real editor window: its zoom buttons and slider through the controller,
// and the element-type menu and the format bar by the script's rights.
class tst_BarraHerramientas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_BarraHerramientas").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
        QSettings().remove("zoomEditor");
    }

    // The tool bar fills its slot of the window, 44 pt high.
    void ocupaSuLugarEnLaVentana()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Lugar");
        QVERIFY(editor);
        auto *barra = qobject_cast<BarraHerramientas *>(hijo(*editor, "barraHerramientas"));
        QVERIFY(barra);
        QVERIFY(barra->isVisible());
        QCOMPARE(barra->height(), BarraHerramientas::alto);
        QVERIFY(!en<QWidget>(*barra, "relojSprintBarra")->isVisible());
    }

    // White by day with a light grey line along the bottom; the night sheet colour with a dark
    // line at night.
    void elFondoSigueElModoNoche_data()
    {
        QTest::addColumn<bool>("noche");
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("linea");
        QTest::newRow("día") << false << QColor(Qt::white) << QColor::fromRgbF(0.9f, 0.9f, 0.9f);
        QTest::newRow("noche") << true << EstiloGuion::hojaNoche() << QColor(63, 63, 70);
    }
    void elFondoSigueElModoNoche()
    {
        QFETCH(bool, noche);
        QFETCH(QColor, fondo);
        QFETCH(QColor, linea);
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Noche");
        QVERIFY(editor);
        QSettings().setValue("modoNoche", noche);
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
        QWidget *barra = hijo(*editor, "barraHerramientas");
        const QImage imagen = barra->grab().toImage();
        const qreal escala = imagen.devicePixelRatio();
        // Left of the centred type menu, where nothing is drawn over the bar.
        const QPoint vacio(qRound(8 * escala), qRound(barra->height() / 2 * escala));
        const QPoint abajo(qRound(8 * escala), imagen.height() - 1);
        QCOMPARE(imagen.pixelColor(vacio).rgb(), fondo.rgb());
        QCOMPARE(imagen.pixelColor(abajo).rgb(), linea.rgb());
        QSettings().remove("modoNoche");
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
    }

    // The buttons step the zoom by ten within 15 % to 250 %.
    void losBotonesCambianElZoomDeDiezEnDiez_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("hasta");
        QTest::newRow("reducir") << 85 << "reducirZoom" << 75;
        QTest::newRow("ampliar") << 85 << "ampliarZoom" << 95;
        QTest::newRow("reducir en el mínimo") << 15 << "reducirZoom" << 15;
        QTest::newRow("ampliar en el máximo") << 250 << "ampliarZoom" << 250;
    }
    void losBotonesCambianElZoomDeDiezEnDiez()
    {
        QFETCH(int, desde);
        QFETCH(QString, boton);
        QFETCH(int, hasta);
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Zoom");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        control.establecerZoom(desde);
        QWidget *barra = hijo(*editor, "barraHerramientas");
        auto *b = barra->findChild<QToolButton *>(boton);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(porcentaje(control), hasta);
        QCOMPARE(en<CuadroZoom>(*barra, "cuadroZoom")->text(), QString::number(hasta));
        QCOMPARE(en<DeslizadorAmbar>(*barra, "deslizadorZoom")->valor(), double(hasta));
        QCOMPARE(b->toolTip(), boton == "reducirZoom" ? "Reducir zoom" : "Ampliar zoom");
    }

    // The bar's slider follows the zoom, and its accessible increment raises it by one step.
    void elDeslizadorDeLaBarraLlevaElZoom()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Deslizador");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        auto *deslizador = en<DeslizadorAmbar>(*editor, "deslizadorZoom");
        QCOMPARE(deslizador->width(), 80);
        QCOMPARE(deslizador->toolTip(), "Zoom");
        control.establecerZoom(87);
        QCOMPARE(deslizador->valor(), 87.0);
        QCOMPARE(en<CuadroZoom>(*editor, "cuadroZoom")->text(), "87");

        QAccessibleInterface *accesible = QAccessible::queryAccessibleInterface(deslizador);
        QVERIFY(accesible);
        QCOMPARE(accesible->text(QAccessible::Name), "Zoom");
        QCOMPARE(accesible->text(QAccessible::Value), "87%");
        accesible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(porcentaje(control), 92);
        QCOMPARE(accesible->text(QAccessible::Value), "92%");

        // A press right of the track takes the zoom to its top.
        QTest::mouseClick(deslizador, Qt::LeftButton, {},
                          QPoint(deslizador->width() - 1, deslizador->height() / 2));
        QCOMPARE(porcentaje(control), 250);
    }

    // Choosing "Personaje" on an action line makes it a character line in the session once the
    // text is handed back; the button names the caret's type.
    void elMenuDeTipoCambiaElRenglon()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Tipo");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClicks(vista.viewport(), "INT. COCINA - NOCHE");
        // The list offers the time of day as typed: taking it completes nothing, and the same
        // Return opens the next line.
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), "Marta");
        QTRY_COMPARE(control.tipoActual.value(), "action");
        auto *tipo = en<QToolButton>(*editor, "tipo");
        QVERIFY(tipo->isEnabled());
        QCOMPARE(tipo->text(), "Acción");
        QStringList opciones;
        const QMap<QString, QString> nombres = EstiloGuion::nombres();
        for (const QString &t : EstiloGuion::orden())
            opciones.append(nombres.value(t));
        QStringList enMenu;
        for (QAction *accion : tipo->menu()->actions())
            enMenu.append(accion->text());
        QCOMPARE(enMenu, opciones);

        elegirEnMenu(tipo, "Personaje");
        QTRY_COMPARE(control.tipoActual.value(), "character");
        QCOMPARE(tipo->text(), "Personaje");
        control.vaciar();
        const QList<Renglon> renglones = editor->sesion().renglones();
        QCOMPARE(renglones.size(), 2);
        QCOMPARE(renglones.at(1).tipo, "character");
        QCOMPARE(renglones.at(1).texto(), "Marta");
    }

    // A script opened with the caret on a scene heading: the element button names it from the
    // start, before the caret moves.
    void elBotonDeTipoNombraElRenglonAlAbrir()
    {
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Encabezado"));
        QVERIFY(GuionLargo::escribir(codigo.mid(QStringLiteral("archivo:").size())));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QCOMPARE(vista.tipoEnCursor(), "scene_heading");
        QCOMPARE(editor->control().tipoActual.value(), "scene_heading");
        QCOMPARE(en<QToolButton>(*editor, "tipo")->text(), "Escena");
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The format bar shows while the user turned it on, after a one-point rule.
    void laBarraDeFormatoSigueLaPreferencia()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Formato");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        auto *formato = en<BarraFormato>(*editor, "barraFormato");
        QWidget *regla = en<QWidget>(*editor, "reglaFormato");
        QVERIFY(!formato->isVisible());
        control.ponerMostrarBarraFormato(true);
        QVERIFY(formato->isVisible());
        QVERIFY(regla->isVisible());
        QCOMPARE(regla->size(), QSize(1, 20));
        control.ponerMostrarBarraFormato(false);
        QVERIFY(!formato->isVisible());
        QVERIFY(!regla->isVisible());
    }

    // A reader's script: the type menu is disabled and the format bar hidden although the user
    // turned it on.
    void unGuionDeSoloLecturaNoOfreceTiposNiFormato()
    {
        QSettings().setValue("mostrarBarraFormato", true);
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Llueve."},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);

        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        QVERIFY(editor.sesion().soloLectura());
        QVERIFY(editor.control().mostrarBarraFormato());
        QVERIFY(!en<QToolButton>(editor, "tipo")->isEnabled());
        QVERIFY(!en<BarraFormato>(editor, "barraFormato")->isVisible());
        QVERIFY(!en<QWidget>(editor, "reglaFormato")->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_BarraHerramientas)
#include "tst_BarraHerramientas.moc"
