#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "consultor/AccionCV.h"
#include "consultor/ComponentesCV.h"
#include "consultor/PanelCorvalis.h"
#include "consultor/RedactarCV.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Wraps `accion` in a finished consultant answer, in the shape the service's record keeps. The two
// proposals need different ids because both go into the same record.
QJsonObject conAccion(qint64 id, const QJsonObject &accion)
{
    return {{"id", id},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Te propongo esto."},
            {"datos", QJsonObject {{"accion", accion}}}};
}

// A new scene after the first one.
QJsonObject escenaNueva()
{
    // The position is given by scene number, not by line: the heading and its one action line go
    // after scene "1". The main test expects them at indexes 2 and 3 of the script.
    return conAccion(
        7,
        QJsonObject {{"tipo", "escena_nueva"},
                     {"despues", QJsonObject {{"n", "1"}}},
                     {"encabezado", "INT. PASILLO - DIA"},
                     {"elementos",
                      QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Entra Luis."}}}}});
}

// The second scene's body rewritten.
QJsonObject reescritura()
{
    // The target is the scene numbered "12a", and `elementos` holds just the new body. The heading
    // is not part of the proposal, and the test expects it to stay as it was.
    return conAccion(
        8,
        QJsonObject {
            {"tipo", "reescribir"},
            {"escena", QJsonObject {{"n", "12a"}}},
            {"elementos", QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Escampa."}}}}});
}

// The action cards the panel shows, in order.
QList<AccionCV *> tarjetas(const EditorNativo &editor)
{
    // A card can stay in the widget tree after it is hidden, so hidden ones are left out and count
    // as gone. Indexes into this list therefore shift when a proposal is applied.
    QList<AccionCV *> lista;
    for (AccionCV *tarjeta : editor.findChildren<AccionCV *>()) {
        if (tarjeta->isVisible())
            lista.append(tarjeta);
    }
    return lista;
}

QStringList titulos(const EditorNativo &editor)
{
    QStringList lista;
    for (const AccionCV *tarjeta : tarjetas(editor))
        lista.append(tarjeta->titulo()->text());
    return lista;
}

// Finds a visible entry by its exact text in the menu whose text is "&Edición", ampersand
// included. It returns null when the menu or the entry is missing or the entry is hidden, so
// callers must check before triggering it.
QAction *entradaEdicion(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *menu : barra.actions()) {
        if (!menu->menu() || menu->text() != "&Edición")
            continue;
        for (QAction *entrada : menu->menu()->actions()) {
            if (entrada->text() == titulo && entrada->isVisible())
                return entrada;
        }
    }
    return nullptr;
}

} // namespace

// Undo and redo of the consultant's proposals applied in the app's main window, against the
// stand-in service and the real collaboration core.
class tst_HistorialPropuestasCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // Declared before `m_app`, which is built with a reference to it: members are destroyed in
    // reverse order, so the app goes first here as well as in `cleanup`.
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;

    // Opens the main window on script `codigo` and returns its editor once the panel and both
    // cards are visible. It returns null if the window does not become active, the central widget
    // is not an editor, or the cards do not appear in time.
    EditorNativo *ventanaConPanel(const QString &codigo)
    {
        // Written before the window exists, so that the panel is already showing when the script
        // opens; nothing here clicks to open it.
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        m_instancia = std::make_unique<InstanciaUnica>(m_entorno.ajustes.filePath("instancia"));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana("principal");
        VentanaPrincipal *ventana = m_app->principal();
        if (!ventana || !QTest::qWaitForWindowActive(ventana))
            return nullptr;
        // The central widget is read right after this call, so the editor has to be in place as
        // soon as the script is set.
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        // The wait lasts up to ten seconds and asks for exactly two cards, so a test that uses
        // this helper must load two proposals that can be applied.
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    auto *panel = editor->findChild<PanelCorvalis *>();
                    return panel && panel->isVisible() && tarjetas(*editor).size() == 2;
                },
                10000))
            return nullptr;
        return editor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_HistorialPropuestasCV").isEmpty(), "entorno");
    }
    void cleanup()
    {
        // The script is left while the window is still alive; then the app goes, and last the
        // instance it refers to.
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
    }
    // Runs before each data row as well as each test, so every row starts from a reset service,
    // desktop and set of preferences. `ventanaConPanel` writes the panel's setting afterwards, so
    // it is not lost here.
    void init()
    {
        Navegacion::shared().setGuion(std::nullopt);
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Two proposals applied from their cards, a new scene and a rewrite: each is one step of the
    // script's history that the window's undo takes back and its redo puts again, with the focus
    // wherever it is (the compose box of the panel, the script, or where the click left it);
    // an undone proposal's card comes back, a redone one's goes again, and the service ends with
    // the script as the writer sees it.
    void deshacerYRehacerPropuestasAplicadas_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::newRow("donde lo dejó el clic") << "";
        QTest::newRow("el campo del panel") << "panel";
        QTest::newRow("el guion") << "guion";
    }
    void deshacerYRehacerPropuestasAplicadas()
    {
        QFETCH(QString, foco);
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo,
                      QJsonObject {{"consentido", true},
                                   {"mensajes", QJsonArray {escenaNueva(), reescritura()}}});
        EditorNativo *editor = ventanaConPanel(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QStringList original = E::textos(sesion.renglones());
        const QStringList titulosAntes = titulos(*editor);
        QCOMPARE(titulosAntes.size(), 2);
        QStringList conEscena = original;
        conEscena.insert(2, "INT. PASILLO - DIA");
        conEscena.insert(3, "Entra Luis.");
        QStringList conAmbas = conEscena;
        conAmbas[5] = "Escampa.";

        // With an empty `foco` it does nothing, which leaves the focus where the last click or key
        // put it.
        const auto enfocar = [&] {
            if (foco == "panel") {
                QPlainTextEdit *campo = editor->findChild<RedactarCV *>()->campo();
                campo->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), campo);
            } else if (foco == "guion") {
                VistaGuion &vista = editor->editor()->vista();
                vista.setFocus();
                QTRY_VERIFY(vista.hasFocus());
            }
        };
        // Sends the key to whichever widget holds the focus, as a keyboard would, so the shortcut
        // has to work from there and not just from the script.
        const auto tecla = [&](Qt::KeyboardModifiers modificadores) {
            enfocar();
            QWidget *destino = QApplication::focusWidget();
            QVERIFY(destino);
            QTest::keyClick(destino, Qt::Key_Z, modificadores);
        };

        QTest::mouseClick(tarjetas(*editor).at(0)->aplicar(), Qt::LeftButton);
        QTRY_COMPARE(E::textos(sesion.renglones()), conEscena);
        QTRY_COMPARE(titulos(*editor), QStringList {titulosAntes.at(1)});
        // The first proposal's request must have finished before the next click. The second click
        // uses index 0 again because the first card is gone by then.
        QTRY_VERIFY(!consultor(*editor).enviando);
        QTest::mouseClick(tarjetas(*editor).at(0)->aplicar(), Qt::LeftButton);
        QTRY_COMPARE(E::textos(sesion.renglones()), conAmbas);
        QTRY_VERIFY(tarjetas(*editor).isEmpty());
        QTRY_VERIFY(!consultor(*editor).enviando);

        // Undo runs backwards: this one takes back the rewrite, so its card returns while the new
        // scene stays. The next one removes the scene and brings back both cards in their first
        // order.
        tecla(Qt::ControlModifier);
        QTRY_COMPARE(E::textos(sesion.renglones()), conEscena);
        QTRY_COMPARE(titulos(*editor), QStringList {titulosAntes.at(1)});
        tecla(Qt::ControlModifier);
        QTRY_COMPARE(E::textos(sesion.renglones()), original);
        QTRY_COMPARE(titulos(*editor), titulosAntes);

        // Redo puts the steps back in the order they were applied, so the scene comes first and
        // just the rewrite's card remains.
        tecla(Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(E::textos(sesion.renglones()), conEscena);
        QTRY_COMPARE(titulos(*editor), QStringList {titulosAntes.at(1)});
        // The menu's entry, as a click on it.
        enfocar();
        QAction *rehacer = entradaEdicion(*m_app->principal()->menuBar(), "Rehacer");
        QVERIFY(rehacer);
        rehacer->trigger();
        QTRY_COMPARE(E::textos(sesion.renglones()), conAmbas);
        QTRY_VERIFY(tarjetas(*editor).isEmpty());

        // The service's text is compared once, without retrying, so the session has to be quiet
        // first; otherwise changes still on their way could be missed.
        QTRY_VERIFY(E::quieta(sesion));
        QCOMPARE(m_entorno.textosDelServicio(codigo), conAmbas);
    }

    // An undone proposal is applied again from its card that came back, as a new step.
    void unaPropuestaDeshechaSeAplicaOtraVez()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo,
                      QJsonObject {{"consentido", true},
                                   {"mensajes", QJsonArray {escenaNueva(), reescritura()}}});
        EditorNativo *editor = ventanaConPanel(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QStringList original = E::textos(sesion.renglones());

        QTest::mouseClick(tarjetas(*editor).at(0)->aplicar(), Qt::LeftButton);
        QTRY_COMPARE(tarjetas(*editor).size(), 1);
        QTRY_VERIFY(!consultor(*editor).enviando);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(E::textos(sesion.renglones()), original);
        QTRY_COMPARE(tarjetas(*editor).size(), 2);

        // The returned card is in first place again, so index 0 is the new scene and not the
        // rewrite.
        QTest::mouseClick(tarjetas(*editor).at(0)->aplicar(), Qt::LeftButton);
        // A count of 1 tells a single new application from none (0) and from the scene being
        // inserted twice (2).
        QTRY_COMPARE(E::textos(sesion.renglones()).count("INT. PASILLO - DIA"), 1);
        QTRY_COMPARE(tarjetas(*editor).size(), 1);
        QTRY_VERIFY(!consultor(*editor).enviando);
        // One undo must be enough to return to the original, which shows that the second
        // application is also a single step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(E::textos(sesion.renglones()), original);
        QTRY_COMPARE(tarjetas(*editor).size(), 2);
    }
};

REGISTRAR_PRUEBA(tst_HistorialPropuestasCV)
#include "tst_HistorialPropuestasCV.moc"
