/*
 * Drives the card that reports scenes changed since the last analysis, from a script record placed
 * in the test service to the widget on screen. cambios() and diagnostico() build a record;
 * ventana() stores it, opens the editor and waits until the consultant's panel has loaded it, and
 * the tests then read the card's text, buttons and geometry. recargar() swaps the record under an
 * open window, and analisis() reads back the analysis requests the service logged. ventana() has
 * to run first in a test, because it sets the script code the other two address.
 */
#include "consultor/CambiosCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"

#include "consultor/ComponentesCV.h"
#include "consultor/DiagnosticoCV.h"
#include "consultor/EstiloCV.h"
#include "consultor/PanelCorvalis.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QTest>

using namespace ConsultorPrueba;
using namespace Qt::StringLiterals;

namespace {

// An empty list still goes in as an empty array, so cambios({}, {}, {}) is not the same as a
// diagnosis without the "cambios" key. Both have a row in cuandoNoSeMuestra_data().
QJsonObject cambios(const QStringList &cambiadas, const QStringList &nuevas,
                    const QStringList &borradas)
{
    return {{"cambiadas", QJsonArray::fromStringList(cambiadas)},
            {"nuevas", QJsonArray::fromStringList(nuevas)},
            {"borradas", QJsonArray::fromStringList(borradas)}};
}

// Takes any JSON value, not just an object, so that a row can pass a malformed "cambios" such as
// an array. QJsonValue::Undefined leaves the key out altogether.
QJsonObject diagnostico(const QJsonValue &cambiosValor)
{
    QJsonObject d {{"id", 4}, {"mio", true}, {"resultado", QJsonObject {{"resumen", "Bien."}}}};
    if (!cambiosValor.isUndefined())
        d.insert("cambios", cambiosValor);
    return d;
}

} // namespace

// The changed-scenes card below the consultant's conversation, in an editor window's panel,
// offscreen, against the stand-in service and relay: when it shows, what it says, its buttons and
// its dismissal.
class tst_CambiosCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Set anew by each ventana() call; recargar() and analisis() would address the wrong script if
    // they ran before it.
    QString m_codigo;

    // Returns null when the window does not open or the panel is not ready within 10 seconds, so
    // callers check the result before they use it.
    std::unique_ptr<EditorNativo> ventana(const QJsonObject &registro)
    {
        m_codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, m_codigo, registro);
        // Stored under the script's own key before the window opens, since the wait below ends
        // only with a visible panel.
        QSettings().setValue(Corvalis::clavePanel + m_codigo, true);
        auto editor = abrirVentana(m_codigo);
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    // Looked up again at each poll, with the null check first, so a panel created
                    // after the window is still found. Asking for a value in cv as well keeps the
                    // tests from reading the card before a record has loaded.
                    PanelCorvalis *panel = editor->findChild<PanelCorvalis *>();
                    return panel && panel->isVisible() && consultor(*editor).cv.value().has_value();
                },
                10000))
            return nullptr;
        return editor;
    }

    // findChild ignores visibility, so a hidden card is returned too; tests that expect no card
    // check isVisible(), not a null pointer.
    static CambiosCV &tarjeta(const EditorNativo &editor)
    {
        return *editor.findChild<CambiosCV *>();
    }

    // The log keeps each request's body as text under "cuerpo", hence the second parse. A body
    // that is not a JSON object becomes an empty object and still adds to the count.
    QList<QJsonObject> analisis()
    {
        QList<QJsonObject> lista;
        for (const QJsonValue &peticion :
             pedidosCorvalis(m_entorno, m_codigo, "/diagnosticar", "POST"))
            lista.append(
                QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                    .object());
        return lista;
    }

    // Waits for the load to finish, so callers can check the card straight afterwards without
    // polling.
    void recargar(const EditorNativo &editor, const QJsonObject &registro)
    {
        ponerRegistro(m_entorno, m_codigo, registro);
        Tareas::esperar(consultor(editor).cargar());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CambiosCV").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
    }

    // What the card says, and which buttons it offers.
    void loQueDice_data()
    {
        QTest::addColumn<QJsonObject>("lista");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("revisar");

        QTest::newRow("solo 2 borradas")
            << cambios({}, {}, {"h8", "h9"}) << "2 se borraron desde el último análisis." << false;
        // Changed and new scenes are added up, 2 + 1 = 3, while deleted ones are counted apart and
        // joined after the dot.
        QTest::newRow("3 cambiadas o nuevas y 1 borrada")
            << cambios({"h1", "h2"}, {"h7"}, {"h9"})
            << "3 escenas cambiaron o son nuevas · 1 se borraron desde el último análisis." << true;
        QTest::newRow("1 nueva") << cambios({}, {"h7"}, {})
                                 << "1 escenas cambiaron o son nuevas desde el último análisis."
                                 << true;
        // The string under "cambiadas" and the absent "nuevas" both count as zero, so the text
        // speaks of the one deletion and there is nothing to review.
        QTest::newRow("una lista que no es lista")
            << QJsonObject {{"cambiadas", "h1"}, {"borradas", QJsonArray {"h9"}}}
            << "1 se borraron desde el último análisis." << false;
    }
    void loQueDice()
    {
        QFETCH(QJsonObject, lista);
        QFETCH(QString, texto);
        QFETCH(bool, revisar);

        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(lista)}});
        QVERIFY(editor);
        QCOMPARE(consultor(*editor).modo.value(), u"diagnostico"_s);
        CambiosCV &vista = tarjeta(*editor);
        QTRY_VERIFY(vista.isVisible());
        QCOMPARE(vista.texto()->text(), texto);
        // isVisible() is also false for a child of a hidden parent, so this comparison means
        // something only once the card itself shows.
        QCOMPARE(vista.revisar()->isVisible(), revisar);
        QVERIFY(vista.analizar()->isVisible());
        QCOMPARE(vista.analizar()->text(), u"Analizar todo de nuevo"_s);
        QCOMPARE(vista.analizar()->color(), EstiloCV::ambar700);
        QCOMPARE(vista.descartar()->toolTip(), u"Cerrar"_s);
        QVERIFY(vista.height() > 0);
        // Below the conversation: 12 from the sides, 8 from the compose box, none above.
        QCOMPARE(vista.findChild<QWidget *>(u"tarjeta"_s)->geometry(),
                 vista.rect().adjusted(12, 0, -12, -8));
    }

    // No card, and no space taken, whenever one of its conditions fails.
    void cuandoNoSeMuestra_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("modo");

        // Would show the card by itself, so the rows that reuse it fail for one reason each: the
        // mode, or an analysis under way.
        const QJsonObject conCambios = diagnostico(cambios({"h1"}, {}, {"h9"}));
        QTest::newRow("listas vacías")
            << QJsonObject {{"diagnostico", diagnostico(cambios({}, {}, {}))}} << "diagnostico";
        QTest::newRow("sin cambios")
            << QJsonObject {{"diagnostico", diagnostico(QJsonValue::Undefined)}} << "diagnostico";
        QTest::newRow("cambios que no son objeto")
            << QJsonObject {{"diagnostico", diagnostico(QJsonArray {"h1"})}} << "diagnostico";
        QTest::newRow("ideas") << QJsonObject {{"diagnostico", conCambios}} << "ideas";
        QTest::newRow("chat") << QJsonObject {{"diagnostico", conCambios}} << "chat";
        QTest::newRow("un análisis en curso")
            << QJsonObject {{"diagnostico", conCambios}, {"enCurso", QJsonObject {{"id", 5}}}}
            << "diagnostico";
        QTest::newRow("sin diagnóstico")
            << QJsonObject {{"mensajes", QJsonArray {}}} << "diagnostico";
    }
    void cuandoNoSeMuestra()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, modo);

        auto editor = ventana(registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        corvalis.modo = modo;
        CambiosCV &vista = tarjeta(*editor);
        QVERIFY(!vista.isVisible());
        // The space is measured on the panel's slot and not on the card. It is polled because
        // layouts settle in a later turn of the event loop.
        QWidget *ranura = editor->findChild<PanelCorvalis *>()->cambios();
        QTRY_COMPARE(ranura->height(), 0);
    }

    // While a request is on its way the buttons are off; the mark still dismisses the card.
    void mientrasSeEnvia()
    {
        auto editor
            = ventana(QJsonObject {{"diagnostico", diagnostico(cambios({"h1"}, {}, {"h9"}))}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        CambiosCV &vista = tarjeta(*editor);
        QTRY_VERIFY(vista.isVisible());
        QVERIFY(vista.revisar()->isEnabled());
        // Set by hand, with no real request, and the buttons have to follow within the assignment.
        corvalis.enviando = true;
        QVERIFY(!vista.revisar()->isEnabled());
        QVERIFY(!vista.analizar()->isEnabled());
        QVERIFY(vista.descartar()->isEnabled());
        // A disabled button ignores the click; the empty request log at the end is what proves it.
        QTest::mouseClick(vista.revisar(), Qt::LeftButton);
        QTest::mouseClick(vista.descartar(), Qt::LeftButton);
        QVERIFY(!vista.isVisible());
        // The end of the request must not bring back a card that was dismissed meanwhile.
        corvalis.enviando = false;
        QVERIFY(!vista.isVisible());
        QVERIFY(analisis().isEmpty());
    }

    // Dismissed, it stays away across reloads of the same lists, and comes back when they change.
    void descartadaHastaQueCambie()
    {
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(cambios({"h1"}, {}, {}))}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        CambiosCV &vista = tarjeta(*editor);
        QTRY_VERIFY(vista.isVisible());
        QTest::mouseClick(vista.descartar(), Qt::LeftButton);
        QVERIFY(!vista.isVisible());

        recargar(*editor, {{"diagnostico", diagnostico(cambios({"h1"}, {}, {}))}});
        recargar(*editor, {{"diagnostico", diagnostico(cambios({"h1"}, {}, {}))}});
        QVERIFY(!vista.isVisible());
        // The dismissal is kept as the signature of the lists it was made for. Adding h7 below
        // gives another signature, so the card returns, now with 1 changed + 1 new = 2.
        QCOMPARE(corvalis.cambiosDescartados.value(), corvalis.firmaCambios());

        recargar(*editor, {{"diagnostico", diagnostico(cambios({"h1"}, {"h7"}, {}))}});
        QVERIFY(vista.isVisible());
        QCOMPARE(vista.texto()->text(),
                 u"2 escenas cambiaron o son nuevas desde el último análisis."_s);
    }

    // The buttons start the analyses they name.
    void losBotonesAnalizan()
    {
        auto editor = ventana(QJsonObject {{"consentido", true},
                                           {"diagnostico", diagnostico(cambios({"h1"}, {}, {}))}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        CambiosCV &vista = tarjeta(*editor);
        QTRY_VERIFY(vista.isVisible());
        QTest::mouseClick(vista.revisar(), Qt::LeftButton);
        QTRY_COMPARE(analisis().size(), 1);
        QCOMPARE(analisis().first().value("alcance"), QJsonValue("cambiadas"));
        // The analysis under way hides the card.
        QTRY_VERIFY(!corvalis.enviando);
        // The request is already sent here, so it is the running analysis, not the sending, that
        // keeps the card away.
        QVERIFY(corvalis.enCurso());
        QVERIFY(!vista.isVisible());

        // Passes nothing but a null "enCurso", and the card comes back: the diagnosis stored when
        // the window opened still counts.
        recargar(*editor, {{"enCurso", QJsonValue::Null}});
        QVERIFY(vista.isVisible());
        QTest::mouseClick(vista.analizar(), Qt::LeftButton);
        // The log is not cleared between the clicks, so the count climbs to 2 and last() is the
        // full analysis.
        QTRY_COMPARE(analisis().size(), 2);
        QCOMPARE(analisis().last().value("alcance"), QJsonValue("completo"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it or the
// meta-object code would not be built.
REGISTRAR_PRUEBA(tst_CambiosCV)
#include "tst_CambiosCV.moc"
