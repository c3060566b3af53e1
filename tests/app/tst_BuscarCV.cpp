/*
 * Exercises the text search of a conversation at two levels: the list of matching keys that
 * Corvalis computes, and the bar that edits the search and shows the count. A case usually puts a
 * record on the service, opens an editor window for that script, waits for the load, and then
 * drives either the model's fields or the bar's widgets. The two levels meet in `buscando`,
 * `busqueda` and `coincidencia`: the tests write them directly or change them through keys and
 * clicks, and read the result on the other side.
 */
#include "consultor/BuscarCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "consultor/ConversacionCV.h"
#include "consultor/PanelCorvalis.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;

namespace {

// Builds one message of a record. The `id` and `estado` given here make up the key expected from
// the search, as in "m12:pendiente" for id 12. `contenido` is a QJsonValue rather than a string so
// that a row can pass a number.
QJsonObject mensaje(const QJsonValue &id, const QJsonValue &contenido,
                    const QString &estado = u"listo"_s, const QString &rol = u"corvalis"_s)
{
    return {{"id", id}, {"rol", rol}, {"estado", estado}, {"contenido", contenido}};
}

} // namespace

// The search in the consultant's conversation: which blocks hold the text (the record set on the
// stand-in service and loaded), and the bar under the header with real keys and clicks.
class tst_BuscarCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // A script's editor window with the consultant loaded from `registro`.
    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, const QJsonObject &registro)
    {
        // The code goes back to the caller through the reference, so that a test can later put
        // another record on the same script and load again. The record is set before the window
        // opens and loads.
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        // A null editor is handed back for the caller to check, because QVERIFY returns without a
        // value and cannot be used in a function that returns one.
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip every test function of the class.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_BuscarCV").isEmpty(), "entorno"); }
    void init()
    {
        // Qt Test calls init() before each data row as well as each test function, so no row sees
        // the record or window state of the one before.
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Where the text occurs: accents and letter case folded, occurrences never overlapping, each
    // message's content then the diagnosis' texts, and nothing while the bar is closed.
    void coincidencias_data()
    {
        QTest::addColumn<QJsonArray>("mensajes");
        QTest::addColumn<QJsonValue>("diagnostico");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("buscando");
        QTest::addColumn<QStringList>("esperado");
        // An undefined value is not an object, so these rows load a record with no "diagnostico"
        // key at all.
        const QJsonValue sin(QJsonValue::Undefined);
        // Holds five matches for "eco": the summary, the evidence, and the title, explanation and
        // question of the first finding. The "eco" under "otro" and under "datos" must not count,
        // and the numeric title of the second finding must be passed over.
        const QJsonObject diagnostico {
            {"id", 41},
            {"resultado",
             QJsonObject {{"resumen", "Un eco."},
                          {"estructura", QJsonObject {{"evidencia", "El ECO vuelve."}}},
                          {"hallazgos",
                           QJsonArray {QJsonObject {{"titulo", "Ecos"},
                                                    {"explicacion", "Sin eco"},
                                                    {"pregunta", "¿Éco?"},
                                                    {"otro", "eco"}},
                                       QJsonObject {{"titulo", 3}, {"pregunta", "nada"}}}},
                          {"datos", QJsonObject {{"nota", "eco"}}}}}};

        QTest::newRow("cion en acción y ACCIÓN")
            << QJsonArray {mensaje(1, "La acción."), mensaje(2, "ACCIÓN", "listo", "usuario")}
            << sin << "cion" << true << QStringList {"m1:listo", "m2:listo"};
        // The folding applies to the search text too, not just to the content.
        QTest::newRow("ñ encuentra n")
            << QJsonArray {mensaje(1, "El pan.")} << sin << "ñ" << true << QStringList {"m1:listo"};
        // The matches start at 0 and 2. Counting the overlapping one at 1 would give three.
        QTest::newRow("aa en aaaa") << QJsonArray {mensaje(1, "aaaa")} << sin << "aa" << true
                                    << QStringList {"m1:listo", "m1:listo"};
        // The list has one key per occurrence, not per message, so a key repeats when its message
        // holds the text twice.
        QTest::newRow("dos veces en un pendiente")
            << QJsonArray {mensaje(3, "Nada."), mensaje(12, "La trama y la trama.", "pendiente")}
            << sin << "trama" << true << QStringList {"m12:pendiente", "m12:pendiente"};
        QTest::newRow("el diagnóstico después de cada mensaje")
            << QJsonArray {mensaje(1, "eco"), mensaje(2, "Eco, eco.")} << QJsonValue(diagnostico)
            << "eco" << true
            << QStringList {"m1:listo", "m2:listo", "m2:listo", "d41", "d41", "d41", "d41", "d41"};
        QTest::newRow("los datos de un mensaje no se buscan")
            << QJsonArray {QJsonObject {{"id", 1},
                                        {"rol", "corvalis"},
                                        {"estado", "listo"},
                                        {"contenido", "Hola"},
                                        {"datos", QJsonObject {{"sugerencia", "eco"}}}}}
            << sin << "eco" << true << QStringList {};
        // The number adds no match and does not stop the search from reaching the next message.
        QTest::newRow("un contenido que no es texto")
            << QJsonArray {mensaje(1, 7), mensaje(2, "eco")} << sin << "eco" << true
            << QStringList {"m2:listo"};
        // The content has no blanks around "eco", so this matches only if the search text is
        // trimmed first.
        QTest::newRow("espacios y tabuladores alrededor")
            << QJsonArray {mensaje(1, "eco")} << sin << " \teco " << true
            << QStringList {"m1:listo"};
        QTest::newRow("con la barra cerrada")
            << QJsonArray {mensaje(1, "eco")} << sin << "eco" << false << QStringList {};
        QTest::newRow("sólo espacios")
            << QJsonArray {mensaje(1, "a b")} << sin << "  " << true << QStringList {};
    }
    void coincidencias()
    {
        QFETCH(QJsonArray, mensajes);
        QFETCH(QJsonValue, diagnostico);
        QFETCH(QString, busqueda);
        QFETCH(bool, buscando);
        QFETCH(QStringList, esperado);
        QJsonObject registro {{"mensajes", mensajes}};
        if (diagnostico.isObject())
            registro.insert("diagnostico", diagnostico);
        QString codigo;
        auto editor = abrirCon(codigo, registro);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        cv.buscando = buscando;
        cv.busqueda = busqueda;
        QCOMPARE(cv.coincidencias(), esperado);
        // Asked again, the same answer; a new record answers anew.
        QCOMPARE(cv.coincidencias(), esperado);
        // The second record carries only an empty message list, so the message matches must go,
        // while the five of a diagnosis loaded earlier are still expected. Rows that expect
        // nothing are left out, as their answer would be empty before and after.
        if (!esperado.isEmpty()) {
            ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {}}});
            Tareas::esperar(cv.cargar());
            QCOMPARE(cv.coincidencias().size(), diagnostico.isObject() ? 5 : 0);
        }
    }

    // Ten thousand occurrences are counted without trouble.
    void diezMilCoincidencias()
    {
        // No window or service is involved: the record is assigned straight to the object. 20000
        // letters searched for pairs without overlap give 10000 matches.
        Corvalis cv;
        cv.cv = QJsonObject {{"mensajes", QJsonArray {mensaje(1, QString(20000, u'a'))}}};
        cv.buscando = true;
        cv.busqueda = u"aa"_s;
        QCOMPARE(cv.coincidencias().size(), 10000);
    }

    // The bar with real keys: the count, the arrows, Return and Shift+Return, a further letter, no
    // match, Escape; the field has the focus once the bar has shown.
    void laBarra()
    {
        QString codigo;
        auto editor = abrirCon(
            codigo, {{"mensajes", QJsonArray {mensaje(1, "Un eco."), mensaje(2, "Eco y eco.")}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // A widget counts as visible only when its ancestors are, so the consultant is opened
        // before the bar's own visibility is checked.
        Tareas::esperar(cv.abrir());
        auto *barra = editor->findChild<BuscarCV *>();
        QVERIFY(barra);
        QVERIFY(!barra->isVisible());
        cv.buscando = true;
        QTRY_VERIFY(barra->isVisible());
        QLineEdit *campo = barra->campo();
        QCOMPARE(campo->placeholderText(), u"Buscar en la conversación…"_s);
        QTRY_VERIFY(campo->hasFocus());

        // With no search text the count is blank but keeps its fixed width, and neither arrow can
        // be used.
        QCOMPARE(barra->cuenta()->text(), QString());
        QCOMPARE(barra->cuenta()->width(), BuscarCV::anchoCuenta);
        QVERIFY(!barra->anterior()->isEnabled());
        QVERIFY(!barra->siguiente()->isEnabled());

        // The counts after each key are compared at once, without waiting, so the bar has to
        // update within the key event itself.
        QTest::keyClicks(campo, "ec");
        QCOMPARE(cv.busqueda.value(), u"ec"_s);
        QCOMPARE(barra->cuenta()->text(), u"1 de 3"_s);
        QVERIFY(barra->anterior()->isEnabled() && barra->siguiente()->isEnabled());
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(barra->cuenta()->text(), u"2 de 3"_s);
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(barra->cuenta()->text(), u"3 de 3"_s);
        // From the third, Next goes round to the first.
        QTest::mouseClick(barra->siguiente(), Qt::LeftButton);
        QCOMPARE(barra->cuenta()->text(), u"1 de 3"_s);
        QCOMPARE(cv.coincidencia.value(), 0);
        // From the first, Previous goes round to the third; Shift+Return goes back too.
        QTest::mouseClick(barra->anterior(), Qt::LeftButton);
        QCOMPARE(barra->cuenta()->text(), u"3 de 3"_s);
        QTest::keyClick(campo, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(barra->cuenta()->text(), u"2 de 3"_s);

        // A further letter starts again from the first.
        QTest::keyClick(campo, Qt::Key_O);
        // The position was 1 and "eco" still has three matches, so "1 de 3" can come only from the
        // restart.
        QCOMPARE(cv.coincidencia.value(), 0);
        QCOMPARE(barra->cuenta()->text(), u"1 de 3"_s);
        // "ecox" occurs nowhere. Return must then leave the position at 0 rather than step through
        // an empty list.
        QTest::keyClick(campo, Qt::Key_X);
        QCOMPARE(barra->cuenta()->text(), u"Nada"_s);
        QVERIFY(!barra->siguiente()->isEnabled());
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(cv.coincidencia.value(), 0);

        // Escape closes the bar and also empties the search, both in the model and in the field.
        QTest::keyClick(campo, Qt::Key_Escape);
        QVERIFY(!cv.buscando);
        QCOMPARE(cv.busqueda.value(), QString());
        QTRY_VERIFY(!barra->isVisible());
        QCOMPARE(campo->text(), QString());

        // Opened again, the field takes the focus anew.
        barra->anterior()->setFocus();
        cv.buscando = true;
        QTRY_VERIFY(barra->isVisible());
        QTRY_VERIFY(campo->hasFocus());
    }

    // Typing and moving through the matches bring the current match's message to the middle of
    // the timeline.
    void laConversacionVaALaCoincidencia()
    {
        QJsonArray mensajes;
        // The two matches lie well away from both ends of the list, where a row could not be
        // scrolled to the middle.
        for (int i = 1; i <= 30; ++i)
            mensajes.append(mensaje(
                i, i == 4 || i == 25 ? u"Un eco lejano."_s : u"Nada que ver, %1."_s.arg(i)));
        QString codigo;
        auto editor = abrirCon(codigo, {{"mensajes", mensajes}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        Tareas::esperar(cv.abrir());
        auto *conversacion = editor->findChild<ConversacionCV *>();
        QVERIFY(conversacion);
        // Both waits matter: the rows must exist before one can be looked up by key, and without a
        // scroll range nothing could be centred.
        QTRY_COMPARE(conversacion->claves().size(), 30);
        QTRY_VERIFY(conversacion->verticalScrollBar()->maximum() > 0);
        // Takes the row's centre in viewport coordinates and allows one pixel for integer halving:
        // in a viewport 401 high, half is 200 and a centre from 199 to 201 passes. The key must
        // belong to an existing row, since the row is used unchecked.
        const auto centrada = [conversacion](const QString &clave) {
            QWidget *fila = conversacion->fila(clave);
            const int centro = fila->mapTo(conversacion->viewport(), fila->rect().center()).y();
            return qAbs(centro - conversacion->viewport()->height() / 2) <= 1;
        };

        auto *barra = editor->findChild<BuscarCV *>();
        cv.buscando = true;
        QTRY_VERIFY(barra->campo()->hasFocus());
        // The first letter alone also matches the filler, starting with message 1, so the view has
        // to follow the search as it narrows to message 4.
        QTest::keyClicks(barra->campo(), "eco");
        QCOMPARE(barra->cuenta()->text(), u"1 de 2"_s);
        QTRY_VERIFY(centrada(u"m4:listo"_s));
        QTest::keyClick(barra->campo(), Qt::Key_Return);
        QCOMPARE(barra->cuenta()->text(), u"2 de 2"_s);
        QTRY_VERIFY(centrada(u"m25:listo"_s));
    }

    // When the list shrinks under the current occurrence the count reads the last one, and a
    // move brings the position back into the list.
    void unaListaQueEncoge()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {{"mensajes", QJsonArray {mensaje(1, "eco eco eco")}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        Tareas::esperar(cv.abrir());
        auto *barra = editor->findChild<BuscarCV *>();
        cv.buscando = true;
        cv.busqueda = u"eco"_s;
        // Positions count from zero while the label counts from one, so 2 reads "3 de 3".
        cv.coincidencia = 2;
        QCOMPARE(barra->cuenta()->text(), u"3 de 3"_s);
        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {mensaje(1, "un eco")}}});
        Tareas::esperar(cv.cargar());
        QCOMPARE(cv.coincidencias().size(), 1);
        QCOMPARE(barra->cuenta()->text(), u"1 de 1"_s);
        // With a single match left, 0 is the one valid position, so a step forward has to land
        // there.
        barra->mover(+1);
        QCOMPARE(cv.coincidencia.value(), 0);
        // The close button does as Escape.
        QTest::mouseClick(barra->cerrar(), Qt::LeftButton);
        QVERIFY(!cv.buscando);
        QCOMPARE(cv.busqueda.value(), QString());
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the generated moc code has to be included
// after the class definition.
REGISTRAR_PRUEBA(tst_BuscarCV)
#include "tst_BuscarCV.moc"
