/*
 * Runs the consultant's conversation calls from a real editor window and compares its state, the
 * open archive panel and the requests the test service received. Each test starts from
 * guionConConversaciones, which gives the service two known conversations, and then sets up a
 * failure or clears the request log so that the counts cover the call under test. The calls are
 * coroutines run to their end with Tareas::esperar; the loading test alone holds the answer back
 * to look at the state in between. Tests that delete arm the answer to the alert beforehand,
 * because the question comes up while the call runs.
 */
#include "sesion/Corvalis.h"

#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "editor/EditorNativo.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Compared word for word with the alert's informative text, so a change of wording in the
// application has to be made here too.
const QString aviso = QStringLiteral("Se borra para siempre esta conversación con el Corvalis. La "
                                     "ficha, las memorias y el diagnóstico se quedan.");

// An Undefined id or title leaves its key out, which lets the rows below build incomplete
// summaries. "actual" is written only when true, because an object with "actual": false would not
// equal one without the key.
QJsonObject resumen(const QJsonValue &id, const QJsonValue &titulo, bool actual = false)
{
    QJsonObject uno {{"fecha", "2026-03-02T10:00:00Z"}};
    if (!id.isUndefined())
        uno.insert("id", id);
    if (!titulo.isUndefined())
        uno.insert("titulo", titulo);
    if (actual)
        uno.insert("actual", true);
    return uno;
}

// Role and state are fixed, so messages differ by id and content. The same helper builds what the
// service stores and what the tests expect, so a comparison covers all four fields.
QJsonObject mensaje(qint64 id, const QString &contenido)
{
    return {{"id", id}, {"rol", "usuario"}, {"estado", "listo"}, {"contenido", contenido}};
}

} // namespace

// The user's conversations about a script: the archive's list, going back to an older one,
// starting and deleting one; every failure silent, every road ending in a reload. A real editor
// window against the stand-in service; confirmations answered as a user would.
class tst_CorvalisConversaciones : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A script of Ana's whose current conversation (1, "Primera") holds one message and whose
    // conversation 2 ("Segunda") holds another.
    QString guionConConversaciones()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {mensaje(1, "Hola")}}});
        // The messages are added only to the copy handed to the service. The list test expects
        // plain summaries back, without "mensajes".
        QJsonObject segunda = resumen(2, "Segunda");
        segunda.insert("mensajes", QJsonArray {mensaje(5, "Otra cosa")});
        m_entorno.servicio.gancho(
            "POST", "corvalis/conversaciones",
            QJsonObject {{"codigo", codigo},
                         {"conversaciones", QJsonArray {resumen(1, "Primera", true), segunda}}});
        return codigo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_CorvalisConversaciones").isEmpty(), "entorno");
    }
    // Runs before every data row too, so each row builds its own script, window and consultant
    // instead of keeping them in the class.
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Nothing while the list is on its way, then the summaries as the service gives them.
    void laListaLlegaTrasCargar()
    {
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // Starts from an empty list and not from nullopt, so the nullopt seen after the call shows
        // that loading itself cleared it.
        corvalis.conversaciones = QList<QJsonObject> {};
        // "retener" holds the answer to this GET under the label "lista" until soltar is called
        // with the same label.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/corvalis/conversaciones")},
                                   {"retener", "lista"}});
        // A QCoro task starts running at the call and goes on to its first suspension. The check
        // on the next line comes before the event loop turns, so the list must be cleared before
        // any waiting.
        QCoro::Task<> tarea = corvalis.cargarConversaciones();
        QCOMPARE(corvalis.conversaciones.value(), std::nullopt);
        // Turns the event loop until the request has reached the service; the list must still be
        // unset while the answer is held.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones", "GET").size(), 1);
        QCOMPARE(corvalis.conversaciones.value(), std::nullopt);
        // The answer has to be released before the wait below, which otherwise would wait for a
        // reply that is being held.
        m_entorno.servicio.soltar("lista");
        Tareas::esperar(std::move(tarea));
        QCOMPARE(
            corvalis.conversaciones.value(),
            std::optional(QList<QJsonObject> {resumen(1, "Primera", true), resumen(2, "Segunda")}));
    }

    // A list that cannot be had is an empty one, and nothing is shown.
    void unaListaQueNoLlega_data()
    {
        QTest::addColumn<QJsonObject>("fallo");
        QTest::newRow("error del servicio") << QJsonObject {{"estado", 500}};
        QTest::newRow("conexión cortada, también al reintentar")
            << QJsonObject {{"cortar", true}, {"veces", 5}};
        // A successful status is not enough: a text where the array belongs ends like a failed
        // request.
        QTest::newRow("respuesta sin lista")
            << QJsonObject {{"estado", 200}, {"cuerpo", QJsonObject {{"conversaciones", "x"}}}};
        // One wrong element voids the whole list, so the valid "Una" is not kept.
        QTest::newRow("lista con algo que no es un resumen") << QJsonObject {
            {"estado", 200},
            {"cuerpo", QJsonObject {{"conversaciones", QJsonArray {resumen(1, "Una"), 3}}}}};
    }
    void unaListaQueNoLlega()
    {
        QFETCH(QJsonObject, fallo);
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // The rows say only how the request fails. Method and route are added here because the
        // route contains the code of the script just created.
        fallo.insert("metodo", "GET");
        fallo.insert("ruta", E::ruta(codigo, "/corvalis/conversaciones"));
        m_entorno.servicio.fallar(fallo);
        Tareas::esperar(corvalis.cargarConversaciones());
        // The optional must hold an empty list. nullopt is the loading state, so leaving it there
        // would mean that loading never ended.
        QCOMPARE(corvalis.conversaciones.value(), std::optional(QList<QJsonObject> {}));
    }

    // Going back to an older conversation: the archive closes, the compose text goes, the
    // service makes it current and the reload brings its messages. The current one only closes
    // the archive; one without a whole id as well.
    void abrirUnaConversacion_data()
    {
        QTest::addColumn<QJsonObject>("elegida");
        QTest::addColumn<bool>("abre");
        QTest::newRow("otra") << resumen(2, "Segunda") << true;
        // JSON numbers have no separate integer type, so 2.0 is the whole number 2 and opens the
        // conversation, whereas 2.5 and the text "2" below do not.
        QTest::newRow("otra, con el id escrito 2.0") << resumen(2.0, "Segunda") << true;
        QTest::newRow("la actual") << resumen(1, "Primera", true) << false;
        QTest::newRow("id de texto") << resumen("2", "Segunda") << false;
        QTest::newRow("id con decimales") << resumen(2.5, "Segunda") << false;
        QTest::newRow("sin id") << resumen(QJsonValue::Undefined, "Segunda") << false;
    }
    void abrirUnaConversacion()
    {
        QFETCH(QJsonObject, elegida);
        QFETCH(bool, abre);
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // Loads first, so that "Hola" is already there and the rows that open nothing can show
        // that it stays.
        Tareas::esperar(corvalis.cargar());
        acciones(*editor).abrir(ControlCorvalis::archivo);
        corvalis.texto = QStringLiteral("a medio escribir");
        // Cleared after loading and opening the archive, so that the load's own GET is not counted
        // as the reload.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(corvalis.abrirConversacion(elegida));
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
        // Here no request at all is expected, not even the reload, and both the half-written text
        // and the messages stay.
        if (!abre) {
            QCOMPARE(corvalis.texto.value(), QStringLiteral("a medio escribir"));
            QCOMPARE(pedidosCorvalis(m_entorno, codigo).size(), 0);
            QCOMPARE(corvalis.mensajes(), QList<QJsonObject> {mensaje(1, "Hola")});
            return;
        }
        QCOMPARE(corvalis.texto.value(), QString());
        // The route carries the plain number 2 also for the row whose id is written 2.0.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/2/abrir", "POST").size(), 1);
        // The single GET is the reload, and message 5 of the second conversation arrives through
        // it.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        QCOMPARE(corvalis.mensajes(), QList<QJsonObject> {mensaje(5, "Otra cosa")});
    }

    // A failed switch ends in the same reload, silently.
    void abrirQueFallaRecargaIgual()
    {
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar(
            {{"ruta", E::ruta(codigo, "/corvalis/conversaciones/2/abrir")}, {"estado", 500}});
        m_entorno.servicio.borrarPeticiones();
        // No cargar comes first here, so the one GET counted below is the reload after the failed
        // switch. The service never made conversation 2 current, so it answers with "Hola".
        Tareas::esperar(corvalis.abrirConversacion(resumen(2, "Segunda")));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        QCOMPARE(corvalis.mensajes(), QList<QJsonObject> {mensaje(1, "Hola")});
    }

    // A new conversation closes the archive and empties the compose text, even when the
    // service refuses it; the reload shows what the service holds.
    void unaConversacionNueva_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("creada") << false;
        QTest::newRow("el servicio falla") << true;
    }
    void unaConversacionNueva()
    {
        QFETCH(bool, falla);
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        acciones(*editor).abrir(ControlCorvalis::archivo);
        corvalis.texto = QStringLiteral("a medio escribir");
        // The failure names POST because the same route also serves the list by GET. It is set
        // after cargar, so the initial load is not affected.
        if (falla)
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(codigo, "/corvalis/conversaciones")},
                                       {"estado", 500}});
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(corvalis.nuevaConversacion());
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
        QCOMPARE(corvalis.texto.value(), QString());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones", "POST").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        // When created, the new conversation is empty, so isEmpty() must be true with falla false.
        // When refused, the reload brings back "Hola", so it must be false.
        QCOMPARE(corvalis.mensajes().isEmpty(), !falla);
    }

    // Deleting asks first, with the conversation's title; "Eliminar" deletes it on the service
    // and takes every row of that id out of the list (however the number is written), then
    // reloads; "Cancelar" sends nothing and leaves the list.
    void eliminarUnaConversacion_data()
    {
        QTest::addColumn<QJsonObject>("elegida");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<bool>("borra");
        QTest::newRow("eliminar") << resumen(2, "Segunda") << "Eliminar"
                                  << QStringLiteral("¿Eliminar «Segunda»?") << true;
        QTest::newRow("cancelar") << resumen(2, "Segunda") << "Cancelar"
                                  << QStringLiteral("¿Eliminar «Segunda»?") << false;
        // A missing title does not block the deletion; the question just shows empty quotes.
        QTest::newRow("sin título") << resumen(2, QJsonValue::Undefined) << "Eliminar"
                                    << QStringLiteral("¿Eliminar «»?") << true;
        // The number 7 is not turned into text, so it reads like a missing title.
        QTest::newRow("título que no es texto")
            << resumen(2, 7) << "Eliminar" << QStringLiteral("¿Eliminar «»?") << true;
    }
    void eliminarUnaConversacion()
    {
        QFETCH(QJsonObject, elegida);
        QFETCH(QString, boton);
        QFETCH(QString, pregunta);
        QFETCH(bool, borra);
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // Rows 1 and 2 both have the id 2, one written 2 and the other 2.0, and must go together.
        // The text "2" and the row without an id look close to it but must stay.
        const QList<QJsonObject> lista {resumen(1, "Primera", true), resumen(2, "Segunda"),
                                        resumen(2.0, "Segunda otra vez"), resumen("2", "De texto"),
                                        resumen(QJsonValue::Undefined, "Sin id")};
        corvalis.conversaciones = lista;
        acciones(*editor).abrir(ControlCorvalis::archivo);
        m_entorno.servicio.borrarPeticiones();

        // Armed before the call, since the alert appears while esperar is running and has to be
        // answered then. vista records what the alert showed.
        const auto vista = AlertasPrueba::responder(m_escritorio, boton);
        Tareas::esperar(corvalis.eliminarConversacion(elegida));
        QVERIFY(vista->mostrada);
        QCOMPARE(vista->texto, pregunta);
        QCOMPARE(vista->informativo, aviso);
        // Unlike opening or creating a conversation, deleting leaves the archive open, whichever
        // button was pressed.
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::archivo));
        if (!borra) {
            QCOMPARE(pedidosCorvalis(m_entorno, codigo).size(), 0);
            QCOMPARE(corvalis.conversaciones.value(), std::optional(lista));
            return;
        }
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/2", "DELETE").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        // Positions 1 and 2 are gone and 0, 3 and 4 remain. The service was never given the last
        // two, so they can only come from filtering the list already held.
        QCOMPARE(corvalis.conversaciones.value(),
                 std::optional(QList<QJsonObject> {lista.at(0), lista.at(3), lista.at(4)}));
    }

    // One without a whole id cannot be deleted: no question, nothing sent.
    void eliminarSinIdNoPregunta()
    {
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.borrarPeticiones();
        const auto vista = AlertasPrueba::responder(m_escritorio, "Eliminar");
        // A text, a fraction and an absent id: the three ways in which an id is not a whole
        // number.
        for (const QJsonValue &id :
             {QJsonValue("2"), QJsonValue(2.5), QJsonValue(QJsonValue::Undefined)})
            Tareas::esperar(corvalis.eliminarConversacion(resumen(id, "Segunda")));
        vista->retirada = true;
        // One answer was armed before the loop, so this covers all three calls: a question for any
        // of them would have set it.
        QVERIFY(!vista->mostrada);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo).size(), 0);
    }

    // A deletion the service refuses still leaves the list and reloads.
    void eliminarQueFallaQuitaIgual()
    {
        const QString codigo = guionConConversaciones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // The service was given conversations 1 and 2 only, so id 9 is unknown to it and no
        // failure has to be set up with fallar.
        corvalis.conversaciones = QList<QJsonObject> {resumen(9, "Ajena")};
        m_entorno.servicio.borrarPeticiones();
        const auto vista = AlertasPrueba::responder(m_escritorio, "Eliminar");
        Tareas::esperar(corvalis.eliminarConversacion(resumen(9, "Ajena")));
        QVERIFY(vista->mostrada);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/9", "DELETE").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        // The row goes although nothing was deleted on the service, and the list ends up empty,
        // not nullopt, so it does not look as if it were loading.
        QCOMPARE(corvalis.conversaciones.value(), std::optional(QList<QJsonObject> {}));
    }
};

REGISTRAR_PRUEBA(tst_CorvalisConversaciones)
#include "tst_CorvalisConversaciones.moc"
