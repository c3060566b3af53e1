/*
 * Tests the revision mode sheet from the moment its command raises it until it is confirmed or
 * cancelled. Scripts are seeded with different revision states, and the tests read the marked
 * colour and the texts, then press keys or rows and compare the recorded PATCH requests. Three
 * pieces of state are watched together: the "modoRevision" flag in the editor's actions, the
 * sheet's own visibility, and the process-wide navigation, which changes only when confirming
 * leads to another script. Sending is asynchronous, so results of a confirmation are awaited,
 * while effects of the key press itself are checked at once.
 */
#include "notas/VistaModoRevision.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using E = EntornoSesion;

namespace {

const QStringList escena {"INT. CASA - DIA", "Ana entra."};

// Looks for a label first and then for a button, so one helper reads both the title and the
// confirm button. An unknown name gives an empty string, which shows up as a text mismatch.
QString textoDe(const QWidget &hoja, const char *nombre)
{
    if (auto *etiqueta = hoja.findChild<QLabel *>(QLatin1String(nombre)))
        return etiqueta->text();
    if (auto *boton = hoja.findChild<QPushButton *>(QLatin1String(nombre)))
        return boton->text();
    return {};
}

// Rows are named by colour key, so "rosa" finds "color-rosa". The result is null for a key without
// a row.
QPushButton *fila(const QWidget &hoja, const QString &clave)
{
    return hoja.findChild<QPushButton *>(QStringLiteral("color-") + clave);
}

// The colours whose row shows the given part (its check or its "Actual").
QStringList filasCon(const QWidget &hoja, const char *parte)
{
    // isVisible() is true only if the ancestors are shown too, so the sheet must already be on
    // screen; otherwise the list is empty. The keys come out in the order of colores(), and each
    // row must contain the requested label, since the lookup is dereferenced directly.
    QStringList claves;
    for (const auto &[clave, nombre] : VistaModoRevision::colores())
        if (fila(hoja, clave)->findChild<QLabel *>(QLatin1String(parte))->isVisible())
            claves.append(clave);
    return claves;
}

} // namespace

// The revision mode sheet in an editor window of a service script: what it offers on opening,
// how its texts follow the choice, and what confirming and cancelling send to the stand-in.
class tst_VistaModoRevision : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window whose host shows the sheet. Replacing or resetting it ends the use of any
    // raw sheet pointer a test still holds.
    std::unique_ptr<EditorNativo> m_editor;

    // Opens the script's editor and raises the sheet as the revision-mode command does.
    VistaModoRevision *abrirHoja(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        // Loading finishes in the event loop, so the command waits until the editor control
        // exists. A null result is caught by the QVERIFY in each test.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        // Opening through the actions also raises the flag that abierta() reports, which later
        // tests use to tell that the sheet has finished.
        m_editor->control().acciones().abrir(QStringLiteral("modoRevision"));
        auto *hoja = qobject_cast<VistaModoRevision *>(
            m_editor->hojas().mostrada(QStringLiteral("modoRevision")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    QString rutaModo(const QString &codigo) { return E::ruta(codigo, "/modo-revision"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaModoRevision").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        m_editor.reset();
        // The singleton keeps its value between tests; without this, a script opened by one test
        // would satisfy or break the navigation checks of another.
        Navegacion::shared().setGuion(std::nullopt);
    }

    void abreConElColorQueCorresponde_data()
    {
        // Column names and types must match the QFETCH and QTEST calls in the test function, which
        // runs once for each row below.
        QTest::addColumn<QJsonObject>("revision");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QStringList>("actual");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("confirmar");
        QTest::addColumn<QString>("explicacion");
        const QString copia = "Se crea una copia de este guion para trabajar la revisión — el "
                              "guion actual se conserva como tratamiento anterior.";
        // With neither a current nor a suggested colour, the sheet falls back to "azul" and no row
        // carries the "actual" label.
        QTest::newRow("sin revisión")
            << QJsonObject {} << "azul" << QStringList {} << "Añadir revisión"
            << "Crear revisión" << copia;
        QTest::newRow("color sugerido") << QJsonObject {{"siguienteColor", "rosa"}} << "rosa"
                                        << QStringList {} << "Añadir revisión"
                                        << "Crear revisión" << copia;
        // The paused set's own colour wins over the suggestion: "verde" is marked although "rosa"
        // comes next, and the texts change from creating to continuing.
        QTest::newRow("en pausa")
            << QJsonObject {{"colorRevision", "verde"},
                            {"revisionPausada", true},
                            {"siguienteColor", "rosa"}}
            << "verde" << QStringList {"verde"} << "Continuar la revisión"
            << "Continuar"
            << "Se sigue trabajando en esta misma revisión: las páginas vuelven a su color y lo "
               "que cambies se marca otra vez.";
    }
    void abreConElColorQueCorresponde()
    {
        QFETCH(QJsonObject, revision);
        QFETCH(QString, color);
        QFETCH(QStringList, actual);
        VistaModoRevision *hoja = abrirHoja(m_entorno.crearGuion(escena, revision));
        QVERIFY(hoja);

        QCOMPARE(hoja->width(), 460);
        QCOMPARE(hoja->color(), color);
        // Comparing the whole list checks that exactly one row is marked, not just that the
        // expected one is.
        QCOMPARE(filasCon(*hoja, "marca"), QStringList {color});
        QCOMPARE(filasCon(*hoja, "actual"), actual);
        // QTEST compares with the data column named in its second argument, so these columns need
        // no QFETCH.
        QTEST(textoDe(*hoja, "titulo"), "titulo");
        QTEST(textoDe(*hoja, "confirmar"), "confirmar");
        QTEST(textoDe(*hoja, "explicacion"), "explicacion");
        QVERIFY(hoja->findChild<QPushButton *>("confirmar")->isEnabled());
    }

    // Clicking another colour than the script's own turns the sheet to a new set; clicking the
    // own colour again turns it back.
    void losTextosSiguenLaEleccion()
    {
        VistaModoRevision *hoja = abrirHoja(
            m_entorno.crearGuion(escena, {{"colorRevision", "verde"}, {"revisionPausada", true}}));
        QVERIFY(hoja);

        // Starting from a paused "verde", choosing "rosa" moves the check mark but leaves "actual"
        // on "verde", because that label follows the script and not the choice.
        QTest::mouseClick(fila(*hoja, "rosa"), Qt::LeftButton);
        QCOMPARE(hoja->color(), u"rosa");
        QCOMPARE(filasCon(*hoja, "marca"), QStringList {"rosa"});
        QCOMPARE(filasCon(*hoja, "actual"), QStringList {"verde"});
        QCOMPARE(textoDe(*hoja, "titulo"), u"Añadir revisión");
        QCOMPARE(textoDe(*hoja, "confirmar"), u"Crear revisión");

        QTest::mouseClick(fila(*hoja, "verde"), Qt::LeftButton);
        QCOMPARE(textoDe(*hoja, "titulo"), u"Continuar la revisión");
        QCOMPARE(textoDe(*hoja, "confirmar"), u"Continuar");
    }

    // Return resumes the paused set: one request, whatever else is pressed while it is sent;
    // the sheet closes and the set is no longer paused.
    void returnContinuaUnaSolaVez()
    {
        const QString codigo
            = m_entorno.crearGuion(escena, {{"colorRevision", "verde"}, {"revisionPausada", true}});
        // The sheet may be destroyed after it closes. QPointer then turns null, which the later
        // check accepts as closed.
        QPointer<VistaModoRevision> hoja = abrirHoja(codigo);
        QVERIFY(hoja);

        QTest::keyClick(hoja, Qt::Key_Return);
        // No wait comes before these checks: they need the state between sending and the reply,
        // when the button is disabled and shows the progress text.
        QVERIFY(hoja->trabajando());
        QCOMPARE(textoDe(*hoja, "confirmar"), u"Un momento…");
        QVERIFY(!hoja->findChild<QPushButton *>("confirmar")->isEnabled());
        // This second Return arrives while the first request is still pending. The count of one
        // PATCH below shows that it was ignored.
        QTest::keyClick(hoja, Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->control().acciones().abierta(u"modoRevision"), 10000);
        QTRY_VERIFY(!hoja || !hoja->isVisible());
        QVERIFY(!m_editor->sesion().revisionPausada());
        const QJsonArray pedidas = m_entorno.servicio.peticiones(rutaModo(codigo), "PATCH");
        QCOMPARE(pedidas.size(), 1);
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(
                  pedidas.first().toObject().value("cuerpo").toString().toUtf8())
                  .object();
        QCOMPARE(cuerpo.value("activo"), QJsonValue(true));
        QCOMPARE(cuerpo.value("color"), QJsonValue("verde"));
        // Resuming continues in the same script, so no other one is opened.
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
    }

    // A new set the service works in a copy: the answer's code opens in the main window.
    void unaRevisionNuevaAbreLaCopia()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        m_entorno.servicio.gancho(
            "POST", E::ruta(codigo, "/revisiones"),
            QJsonObject {{"revisiones", QJsonArray {}}, {"nuevaEnModo", true}});
        VistaModoRevision *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        // "amarillo" differs from the "azul" a script without revisions opens with, so finding it
        // in the request body proves that the clicked colour was sent.
        QTest::mouseClick(fila(*hoja, "amarillo"), Qt::LeftButton);

        QTest::keyClick(hoja, Qt::Key_Return);

        // Navigation was cleared after the previous test, so a value here comes from this
        // confirmation. It must be present before it is dereferenced on the next line.
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        QVERIFY(*Navegacion::shared().guion() != codigo);
        QVERIFY(!m_editor->control().acciones().abierta(u"modoRevision"));
        const QJsonArray pedidas = m_entorno.servicio.peticiones(rutaModo(codigo), "PATCH");
        QCOMPARE(pedidas.size(), 1);
        QVERIFY(pedidas.first().toObject().value("cuerpo").toString().contains("amarillo"));
    }

    // Escape closes the sheet, lowers the flag and sends nothing.
    void escapeCancela()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        QPointer<VistaModoRevision> hoja = abrirHoja(codigo);
        QVERIFY(hoja);

        QTest::keyClick(hoja, Qt::Key_Escape);

        // Cancelling involves no request, so the flag is expected to be down as soon as the key
        // has been handled, without waiting.
        QVERIFY(!m_editor->control().acciones().abierta(u"modoRevision"));
        QVERIFY(!hoja || !hoja->isVisible());
        QCOMPARE(m_entorno.peticiones(rutaModo(codigo)), 0);
    }

    // A local script has no revision sets: the session says so and nothing is sent.
    void unGuionLocalNoEnvia()
    {
        // The new local script's code goes through the same helper as a service script, so the
        // sheet does open; the refusal comes only on confirming.
        VistaModoRevision *hoja
            = abrirHoja(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
        QVERIFY(hoja);
        QTest::keyClick(hoja, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->control().acciones().abierta(u"modoRevision"), 10000);
        // The notice is an optional, so the test fails both when no notice is set and when its
        // text differs. The sheet closes even though no set was created.
        QCOMPARE(m_editor->sesion().aviso(),
                 std::optional<QString>("Las revisiones sólo se pueden usar en un guion de "
                                        "Tavorline."));
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
    }
};

// The class is defined in this .cpp with Q_OBJECT, so its moc output has to be included below.
REGISTRAR_PRUEBA(tst_VistaModoRevision)
#include "tst_VistaModoRevision.moc"
