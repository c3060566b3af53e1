#include "escritura/SprintFlotante.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/RelojSprint.h"
#include "escritura/TarjetaSprint.h"
#include "menus/EjecutarMenu.h"
#include "texto/VistaGuion.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/PrefsEnfoque.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using E = EntornoSesion;

namespace {

QLabel *etiqueta(const QWidget *padre, const char *nombre)
{
    return padre->findChild<QLabel *>(QLatin1String(nombre));
}

// The last "sprint" preferences the stand-in received.
QJsonObject ultimasPrefs(ServicioPrueba &servicio)
{
    const QJsonArray cambios = servicio.peticiones("yo/preferencias", "PATCH");
    if (cambios.isEmpty())
        return {};
    return QJsonDocument::fromJson(cambios.last().toObject().value("cuerpo").toString().toUtf8())
        .object()
        .value("sprint")
        .toObject();
}

} // namespace

// The sprint's views in a real editor window on a cloud script: the start sheet, the tool bar's
// clock, the hide key, the floating panel and the end card; real keys and mouse events.
class tst_VistasSprint : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The sprints' chime stays silent.
    EscritorioPrueba m_escritorio;

    std::unique_ptr<EditorNativo> abrirEditor()
    {
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", true}}}});
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Ana entra."});
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1100, 800);
        editor->show();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        if (!QTest::qWaitFor([&] { return EscrituraGuion::de(editor->sesion())->activa(); }, 10000))
            return nullptr;
        return editor;
    }
    RelojSprint *relojBarra(const EditorNativo &editor)
    {
        return editor.findChild<RelojSprint *>("relojSprintBarra");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistasSprint").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        QSettings().remove(QStringLiteral("tl.escritura.sprint.")
                           + QString::number(m_entorno.ana.id));
    }

    // Preferences of 30 minutes open the sheet on "tú eliges" with 30; Return starts the sprint,
    // the tool bar shows 30:00 and the service keeps the new preferences.
    void laHojaEmpiezaConLasPreferencias()
    {
        Tareas::esperar(ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token)
                            .guardarPreferenciasSprint({{"minutos", 30}, {"sonido", false}}));
        auto editor = abrirEditor();
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        QTRY_COMPARE(escritura->prefsMinutos(), 30);
        QVERIFY(!relojBarra(*editor)->isVisible());

        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("sprint")),
                               &editor->control(), {});
        QPointer<QDialog> hoja = editor->hojas().mostrada("inicioSprint");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QVERIFY(hoja->findChild<QPushButton *>("tuEliges")->isChecked());
        for (const int preset : Sprint::duraciones())
            QVERIFY(!hoja->findChild<QPushButton *>(QStringLiteral("preset-%1").arg(preset))
                         ->isChecked());
        auto *campo = hoja->findChild<QLineEdit *>("otraMinutos");
        QCOMPARE(campo->text(), u"30");
        QCOMPARE(hoja->findChild<QPushButton *>("empezar")->text(), u"Empezar · 30 min");
        QVERIFY(!hoja->findChild<QCheckBox *>("sonido")->isChecked());

        // A length out of range cannot start; the label keeps the minutes.
        campo->setFocus();
        campo->end(false);
        QTest::keyClick(campo, Qt::Key_1);
        QCOMPARE(campo->text(), u"301");
        QVERIFY(!hoja->findChild<QPushButton *>("empezar")->isEnabled());
        QCOMPARE(hoja->findChild<QPushButton *>("empezar")->text(), u"Empezar · 30 min");
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClick(campo, Qt::Key_Return);

        QTRY_VERIFY(hoja.isNull() || !hoja->isVisible());
        QVERIFY(escritura->sprint());
        QCOMPARE(escritura->sprint()->minutos, 30);
        RelojSprint *reloj = relojBarra(*editor);
        QTRY_VERIFY(reloj->isVisible());
        QCOMPARE(etiqueta(reloj, "tiempo")->text(), u"30:00");
        QCOMPARE(etiqueta(reloj, "cuenta")->text(), u"· 0 pal.");
        QTRY_COMPARE(ultimasPrefs(m_entorno.servicio).value("minutos").toInt(), 30);
        QCOMPARE(ultimasPrefs(m_entorno.servicio).value("sonido").toBool(), false);
        QCOMPARE(ultimasPrefs(m_entorno.servicio).value("modo").toString(), u"anclado");

        // The menu command now pauses: the clock turns grey and offers to resume.
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("sprint")),
                               &editor->control(), {});
        QVERIFY(escritura->sprint()->pausaDesde);
        QCOMPARE(reloj->findChild<QToolButton *>("pausa")->toolTip(), u"Reanudar el sprint");
        QVERIFY(!etiqueta(reloj, "icono")->isVisible());
    }

    // The service answers that it records no writing activity for the user (the stand-in's own
    // answer): in the application's window, the sprint command, chosen in the menu or with
    // Ctrl+Alt+S in the text, opens nothing and says why.
    void sinRegistroDeEscrituraElSprintDicePorQue_data()
    {
        QTest::addColumn<bool>("conTeclas");
        QTest::newRow("menú") << false;
        QTest::newRow("Ctrl+Alt+S") << true;
    }
    void sinRegistroDeEscrituraElSprintDicePorQue()
    {
        QFETCH(bool, conTeclas);
        m_escritorio.reiniciar();
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Ana entra."});
        InstanciaUnica instancia(m_entorno.ajustes.filePath(QStringLiteral("instancia")));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(QStringLiteral("principal"));
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        const QString apagado = QStringLiteral("El registro de escritura no está activo en tu "
                                               "cuenta de Tavorline, y los sprints de escritura "
                                               "dependen de él.");
        // The summary has come back, saying the feature is off.
        QTRY_COMPARE_WITH_TIMEOUT(escritura->motivoSinSprint(), apagado, 10000);
        QVERIFY(!m_entorno.servicio.peticiones("escritura/hoy", "GET").isEmpty());

        QAction *sprint = nullptr;
        for (QAction *menu : ventana.menuBar()->actions()) {
            if (menu->menu() && menu->text() == QStringLiteral("Formato y Herramientas")) {
                for (QAction *accion : menu->menu()->findChildren<QAction *>())
                    if (accion->text() == QStringLiteral("Sprint de escritura…"))
                        sprint = accion;
            }
        }
        QVERIFY(sprint);
        QTRY_VERIFY(sprint->isEnabled());
        if (conTeclas) {
            VistaGuion &texto = editor->editor()->vista();
            QTRY_VERIFY(texto.hasFocus());
            // As a desktop sends it: with Ctrl held the key's text is a control character.
            QTest::sendKeyEvent(QTest::Click, texto.viewport(), Qt::Key_S, QString(QChar(0x13)),
                                Qt::ControlModifier | Qt::AltModifier);
        } else {
            sprint->trigger();
        }
        QTRY_COMPARE(m_escritorio.alertas(), QStringList {apagado});
        QVERIFY(!escritura->inicioAbierto());
        QVERIFY(!editor->hojas().mostrada("inicioSprint"));
        QVERIFY(!escritura->sprint());
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Ctrl+Alt+H in the text hides the sprint, and again shows it.
    void controlAltHOcultaYMuestra()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        escritura->empezar(25, false);
        RelojSprint *reloj = relojBarra(*editor);
        QTRY_VERIFY(reloj->isVisible());
        VistaGuion &vista = editor->editor()->vista();
        vista.setFocus();
        QTest::keyClick(vista.viewport(), Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(escritura->sprint()->oculto);
        QVERIFY(!reloj->isVisible());
        QTest::keyClick(vista.viewport(), Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!escritura->sprint()->oculto);
        QVERIFY(reloj->isVisible());
    }

    // Dragged to the top left, the panel rests there and the service learns the corner; a click
    // beside the capsule reaches the text.
    void elPanelSeArrastraAUnaEsquina()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        escritura->empezar(25, false);
        escritura->flotar();
        auto *panel = editor->findChild<SprintFlotante *>("sprintFlotante");
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(!relojBarra(*editor)->isVisible());
        QWindow *ventana = editor->windowHandle();
        const QRectF caja = panel->capsula();

        // Beside the capsule the text takes the click.
        const QPoint junto = panel->mapTo(editor.get(), caja.topLeft().toPoint() - QPoint(30, 30));
        QWidget *debajo = editor->childAt(junto);
        QVERIFY(debajo);
        QVERIFY(debajo != panel && !panel->isAncestorOf(debajo));
        QVERIFY(editor->editor()->isAncestorOf(debajo));
        const QPoint dentro = panel->mapTo(editor.get(), caja.center().toPoint());
        QWidget *encima = editor->childAt(dentro);
        QVERIFY(encima == panel || panel->isAncestorOf(encima));

        // A press on the capsule's body, away from its buttons, then a real drag.
        const QPoint agarre
            = panel->mapTo(editor.get(), QPoint(int(caja.left()) + 12, int(caja.center().y())));
        QTest::mousePress(ventana, Qt::LeftButton, {}, agarre);
        QTest::mouseMove(ventana, agarre + QPoint(-2, -1));
        QCOMPARE(panel->m_arrastrando, false);
        const QPoint destino = panel->mapTo(editor.get(), QPoint(40, 40));
        for (int paso = 1; paso <= 10; ++paso)
            QTest::mouseMove(ventana, agarre + (destino - agarre) * paso / 10);
        QVERIFY(panel->m_arrastrando);
        QTest::mouseRelease(ventana, Qt::LeftButton, {}, destino);
        QCOMPARE(escritura->prefsEsquina(), u"arriba-izquierda");
        QTRY_COMPARE(ultimasPrefs(m_entorno.servicio).value("esquina").toString(),
                     u"arriba-izquierda");
        QTRY_COMPARE(panel->desplazamiento(), QPointF());
        QCOMPARE(panel->capsula().topLeft(), QPointF(16, 16));
    }

    // In focus mode a floating sprint shows as the forced clock, 16 points from the window's
    // bottom right, and the panel goes.
    void elModoEnfoqueMuestraElRelojForzado()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        PrefsEnfoque prefs;
        prefs.configurado = true;
        prefs.mostrarSprint = true;
        control.prefsEnfoque = prefs;
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        escritura->empezar(25, false);
        escritura->flotar();
        auto *panel = editor->findChild<SprintFlotante *>("sprintFlotante");
        QTRY_VERIFY(panel->isVisible());

        control.alternarEnfoque();
        QVERIFY(control.enfoque);
        QTRY_VERIFY(!panel->isVisible());
        QWidget *ranura = editor->findChild<QWidget *>("relojSprint");
        QVERIFY(ranura);
        QTRY_VERIFY(ranura->isVisible());
        auto *reloj = ranura->findChild<RelojSprint *>();
        QVERIFY(reloj && reloj->isVisible());
        // The bars slide away first: the clock follows the row to the window's corner.
        QTRY_COMPARE(editor->width() - 1 - ranura->mapTo(editor.get(), QPoint(0, 0)).x()
                         - (ranura->width() - 1),
                     16);
        QTRY_COMPARE(editor->height() - 1 - ranura->mapTo(editor.get(), QPoint(0, 0)).y()
                         - (ranura->height() - 1),
                     16);

        control.alternarEnfoque();
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(!ranura->isVisible());
    }

    void esquinaTrasArrastre_data()
    {
        QTest::addColumn<QString>("esquina");
        QTest::addColumn<QPointF>("traslacion");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("justo a la mitad")
            << "abajo-derecha" << QPointF(-400, -300) << "abajo-derecha";
        QTest::newRow("un punto antes de la mitad")
            << "abajo-derecha" << QPointF(-401, -301) << "arriba-izquierda";
        QTest::newRow("desde arriba a la izquierda")
            << "arriba-izquierda" << QPointF(500, 10) << "arriba-derecha";
        QTest::newRow("esquina sin guion") << "arriba" << QPointF(-700, 0) << "arriba-izquierda";
        QTest::newRow("esquina vacía") << "" << QPointF(0, 0) << "abajo-derecha";
    }

    // A drop exactly mid-way goes down and to the right.
    void esquinaTrasArrastre()
    {
        QFETCH(QString, esquina);
        QFETCH(QPointF, traslacion);
        QFETCH(QString, resultado);
        QCOMPARE(SprintFlotante::esquinaTrasArrastre(esquina, traslacion, QSizeF(800, 600)),
                 resultado);
    }

    // Collapsed past its end, before the end is recorded: "0′" and a full amber ring.
    void contraidoPasadoElFin()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        double t = 1773000000000.0;
        escritura->setReloj([&t] { return t; });
        escritura->empezar(1, false);
        escritura->contraer(true);
        auto *panel = editor->findChild<SprintFlotante *>("sprintFlotante");
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(panel->contraido());
        t += 61000;
        escritura->setAhora(t);
        QCOMPARE(panel->tiempoTexto(), u"0:00");
        const QImage imagen = panel->grab(panel->capsula().toRect()).toImage();
        const qreal escala = imagen.devicePixelRatio();
        // The top left of the ring is the last part of the arc to be drawn.
        const QColor arco = imagen.pixelColor(QPointF(11 * escala, 11 * escala).toPoint());
        QVERIFY2(arco.red() > 200 && arco.green() > 150 && arco.blue() < 100,
                 qPrintable(arco.name()));
        // And the centre holds the minutes left.
        QVERIFY(!escritura->sprint()->terminadoEn);
        // A click on the ring opens the panel again.
        QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {},
                          panel->mapTo(editor.get(), panel->capsula().center().toPoint()));
        QVERIFY(!escritura->prefsContraida());
    }

    // One word added, one deleted and one scene take the singular labels; 59 s are 0 min.
    void laTarjetaEnSingular()
    {
        EscrituraGuion escritura;
        Sprint sprint = Sprint::nuevo(25, std::nullopt, QStringLiteral("Casa"), true, 1000);
        sprint.agregadas = 1;
        sprint.borradas = 1;
        sprint.escenas = {QStringLiteral("e1")};
        sprint.segundos = 59;
        sprint.terminadoEn = sprint.fin;
        TarjetaSprint tarjeta(escritura, sprint);
        QCOMPARE(etiqueta(&tarjeta, "titulo")->text(), u"Tu sprint terminó");
        QVERIFY(!etiqueta(&tarjeta, "cerrada"));
        QCOMPARE(etiqueta(&tarjeta, "texto0")->text(), u"palabra agregada");
        QCOMPARE(etiqueta(&tarjeta, "texto1")->text(), u"palabra borrada");
        QCOMPARE(etiqueta(&tarjeta, "texto2")->text(), u"escena tocada");
        QCOMPARE(etiqueta(&tarjeta, "numero3")->text(), u"0 min");
        QCOMPARE(tarjeta.findChild<QPushButton *>("otro")->text(), u"Otro de 25 min");

        sprint.agregadas = 0;
        sprint.cerrada = true;
        TarjetaSprint cerrada(escritura, sprint);
        QCOMPARE(etiqueta(&cerrada, "texto0")->text(), u"palabras agregadas");
        QCOMPARE(etiqueta(&cerrada, "titulo")->text(), u"Se acabó el tiempo");
        QVERIFY(etiqueta(&cerrada, "cerrada")->text().startsWith(u"Terminó a las "));
    }

    // "Otro de 25 min" starts a sprint that the card's closing keeps; Escape on a card removes
    // the stored sprint.
    void laTarjetaDelEditor()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        double t = 1773000000000.0;
        escritura->setReloj([&t] { return t; });
        const QString clave
            = QStringLiteral("tl.escritura.sprint.") + QString::number(m_entorno.ana.id);

        escritura->empezar(25, false);
        t += 25 * 60000.0;
        escritura->pulso();
        QPointer<QDialog> tarjeta = editor->hojas().mostrada("tarjetaSprint");
        QVERIFY(tarjeta);
        QTRY_VERIFY(tarjeta->isVisible());
        QTest::mouseClick(tarjeta->findChild<QPushButton *>("otro"), Qt::LeftButton);
        QTRY_VERIFY(tarjeta.isNull() || !tarjeta->isVisible());
        QVERIFY(escritura->sprint());
        QVERIFY(!escritura->sprint()->terminadoEn);
        QCOMPARE(escritura->sprint()->fin, t + 25 * 60000.0);
        QVERIFY(QSettings().contains(clave));

        t += 25 * 60000.0;
        escritura->pulso();
        tarjeta = editor->hojas().mostrada("tarjetaSprint");
        QVERIFY(tarjeta);
        QTRY_VERIFY(tarjeta->isVisible());
        QTest::keyClick(tarjeta, Qt::Key_Escape);
        QVERIFY(!escritura->tarjeta());
        QVERIFY(!escritura->sprint());
        QVERIFY(!QSettings().contains(clave));
    }
};

REGISTRAR_PRUEBA(tst_VistasSprint)
#include "tst_VistasSprint.moc"
