#include "sesion/Corvalis.h"

#include "AlertasEnOrden.h"
#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Stands for the browser: the addresses the desktop was asked to open.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    // The service keeps a request's body as text under "cuerpo". Parsing it makes the comparisons
    // independent of key order and spacing. A body that is not a JSON object reads as an empty
    // object, so it cannot pass for a filled one.
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// A message of the consultant with a proposal.
QJsonObject mensaje(qint64 id)
{
    // It has no "datos", so nothing is resolved in it at the start. `abrirCargado` stores this
    // same message under id 5, and the tests pass `mensaje(5)` again as the message whose proposal
    // is carried out.
    return {{"id", id}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", "Propongo."}};
}

// Reads the resolved keys from the record the consultant holds, not from the service. The result
// is undefined while the message has no such list, which is how the tests tell that nothing was
// resolved.
QJsonValue resueltas(const Corvalis &corvalis, qint64 id)
{
    for (const QJsonObject &uno : corvalis.mensajes()) {
        // Compared as JSON values, so the type counts too: an id given as the text "5" would not
        // match the number 5.
        if (uno.value("id") == QJsonValue(id))
            return uno.value("datos").toObject().value("resueltas");
    }
    // A message that is not in the record gives null, not undefined. The tests that expect
    // undefined therefore also prove that the message was loaded.
    return {};
}

// Exactly the two keys that a moment has in a bible request, so it also serves as the expected
// value there.
QJsonObject momento(const QString &titulo, const QString &descripcion)
{
    return {{"titulo", titulo}, {"descripcion", descripcion}};
}

// Numbered from 1: `episodios(2)` gives "Ep. 1" with "Pasa 1." and "Ep. 2" with "Pasa 2.". With 0
// the list is empty, which the outline's question also has to cope with.
QList<QJsonObject> episodios(int cuantos)
{
    QList<QJsonObject> lista;
    for (int i = 1; i <= cuantos; ++i)
        lista.append(momento(QString("Ep. %1").arg(i), QString("Pasa %1.").arg(i)));
    return lista;
}

// The editor's brief notice; "-" while there is none.
QString aviso(const EditorNativo &editor)
{
    // The first `value()` reads the property, `value_or` the optional inside it. The dash keeps
    // "no notice" apart from a notice with an empty text.
    return editor.control().avisoBreve.value().value_or(QStringLiteral("-"));
}

// The permission has to be a real boolean; `bibliaSinPermiso` shows that the text "true" does not
// count. The season's name is quoted in the question about the synopses.
const QJsonObject serieEditable {{"puedeEditarBiblia", true}, {"temporada", "Temporada 2"}};

} // namespace

// The consultant's project sheet and the requests that carry its work outside the script (the
// series bible, a Brivane outline, the Quorix project): a real editor window on a cloud script,
// the stand-in service and relay on loopback, real alerts answered as a user would and the
// browser caught at the desktop's door.
class tst_CorvalisFicha : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Alerts are answered and the browser caught at the desktop's door.
    EscritorioPrueba m_escritorio;

    // The window of a new script of Ana's whose consultant record holds `registro` (and message
    // 5), loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, QJsonObject registro = {})
    {
        // The code goes out through the parameter because the tests need it for routes and request
        // counts, while the return value is the window.
        codigo = crearGuion(m_entorno);
        // Replaces any "mensajes" the caller put in `registro`, so message 5 is the only one in
        // the record.
        registro.insert("mensajes", QJsonArray {mensaje(5)});
        // Must come before the load below, which is what brings the record into the consultant.
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        // A window that did not open is returned as null, and the caller's QVERIFY ends the test
        // there.
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        // Drops the requests made while opening and loading, so that the counts in the tests start
        // at zero.
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

    // Used with `isParentOf`, which needs the same scheme and host and a path below this one.
    QUrl base() const { return m_entorno.servicio.base(); }

private Q_SLOTS:
    // `iniciar` answers with a text that is empty when all went well.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CorvalisFicha").isEmpty(), "entorno"); }
    // Qt Test calls this before each test function and again before each data row, so a row must
    // not count on anything an earlier one left behind.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Without a record the sheet is empty; a value that is not a text reads as "".
    void fichaYSusValores()
    {
        // Opened without `abrirCargado`, because the first checks need a consultant that has not
        // loaded anything yet.
        QString codigo;
        auto editor = abrirVentana(codigo = crearGuion(m_entorno));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(!corvalis.cv.value());
        QCOMPARE(corvalis.ficha(), QJsonObject());
        QCOMPARE(corvalis.valorFicha("logline"), QString());

        // "campos" holds the labels and "datos" the values. The duration is the number 45 on
        // purpose, to have a value that is present but is not a text.
        const QJsonObject ficha {
            {"campos", QJsonObject {{"duracion", "Duración"}, {"logline", "Logline"}}},
            {"datos", QJsonObject {{"duracion", 45}, {"logline", "Una isla."}}}};
        ponerRegistro(m_entorno, codigo, {{"ficha", ficha}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(corvalis.ficha(), ficha);
        // The label "Duración" is not used as a substitute for the value that cannot be read as
        // text.
        QCOMPARE(corvalis.valorFicha("duracion"), QString());
        QCOMPARE(corvalis.valorFicha("logline"), "Una isla.");
        // A field that the sheet does not have reads the same as one with an unusable value.
        QCOMPARE(corvalis.valorFicha("generos"), QString());

        // A sheet that is a text instead of an object must also clear the one loaded before, not
        // leave it standing.
        ponerRegistro(m_entorno, codigo, {{"ficha", "no es una hoja"}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(corvalis.ficha(), QJsonObject());
    }

    // A save sends one field; the reply's values and origins of the whole sheet replace the
    // record's, so a field another writer changed meanwhile comes too. No `enviando`.
    void guardarFichaReemplazaLaHoja()
    {
        QString codigo;
        const QJsonObject campos {{"formato", "Formato"}, {"logline", "Logline"}};
        auto editor = abrirCargado(
            codigo,
            {{"ficha",
              QJsonObject {{"campos", campos},
                           {"datos", QJsonObject {{"formato", "Largo"}, {"logline", "Vieja."}}},
                           {"origen", QJsonObject {{"formato", "guion"}, {"logline", "q"}}}}}});
        QVERIFY(editor);
        // The window has already loaded "Largo" by now. The change that follows is made on the
        // service alone, so "Serie" can reach the window only through the reply to the save.
        Corvalis &corvalis = consultor(*editor);
        // Someone else changes the format on the service.
        ponerRegistro(
            m_entorno, codigo,
            {{"ficha",
              QJsonObject {{"campos", campos},
                           {"datos", QJsonObject {{"formato", "Serie"}, {"logline", "Vieja."}}},
                           {"origen", QJsonObject {{"formato", "guion"}, {"logline", "q"}}}}}});
        // Starts counting after the load, so that only the save could add to it.
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);

        QVERIFY(Tareas::esperar(corvalis.guardarFicha("logline", "Nueva.")));
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/ficha", "PATCH");
        QCOMPARE(pedidos.size(), 1);
        // Just the field and its new value travel. Sending the whole sheet would overwrite the
        // other writer's "Serie" with the stale "Largo".
        QCOMPARE(cuerpoDe(pedidos.at(0)), QJsonObject({{"campo", "logline"}, {"valor", "Nueva."}}));
        // "formato" comes out as "Serie" though this window never wrote it, and the origin "q" of
        // the logline is gone after the save, while the origin of "formato" stays.
        QCOMPARE(corvalis.ficha(),
                 QJsonObject({{"campos", campos},
                              {"datos", QJsonObject {{"formato", "Serie"}, {"logline", "Nueva."}}},
                              {"origen", QJsonObject {{"formato", "guion"}}}}));
        QCOMPARE(corvalis.valorFicha("formato"), "Serie");
        QCOMPARE(enviando.size(), 0);
    }

    // A reply key that is not an object takes the sheet's away.
    void guardarFichaConRespuestaRara_data()
    {
        // The reply to the save, then the whole sheet expected after it. The sheet starts with
        // both "datos" and "origen", so a key missing from the second column has really been
        // removed.
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QJsonObject>("queda");

        const QJsonObject datos {{"logline", "Nueva."}};
        const QJsonObject origen {{"formato", "guion"}};
        // The old origin must not survive next to the new values: a missing key counts like one of
        // the wrong type.
        QTest::newRow("sin origen")
            << QJsonObject {{"datos", datos}} << QJsonObject {{"datos", datos}};
        // The two keys are judged separately: the number 3 takes "datos" away, while the valid
        // "origen" is still taken.
        QTest::newRow("datos que no son objeto")
            << QJsonObject {{"datos", 3}, {"origen", origen}} << QJsonObject {{"origen", origen}};
        // A list and a null are no objects either, so both keys go and an empty sheet is left.
        QTest::newRow("datos en lista y origen nulo")
            << QJsonObject {{"datos", QJsonArray {"Nueva."}}, {"origen", QJsonValue::Null}}
            << QJsonObject {};
        QTest::newRow("vacía") << QJsonObject {} << QJsonObject {};
    }
    void guardarFichaConRespuestaRara()
    {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QJsonObject, queda);
        QString codigo;
        auto editor
            = abrirCargado(codigo,
                           {{"ficha",
                             QJsonObject {{"datos", QJsonObject {{"logline", "Vieja."}}},
                                          {"origen", QJsonObject {{"logline", "guion"}}}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // `fallar` also serves for canned successes: with "estado" 200 the given body is the
        // reply, and "veces" limits it to one request.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 200},
                                   {"cuerpo", respuesta},
                                   {"veces", 1}});
        // The save still counts as done, since the service accepted it; only the sheet shows that
        // the reply was odd.
        QVERIFY(Tareas::esperar(corvalis.guardarFicha("logline", "Nueva.")));
        QCOMPARE(corvalis.ficha(), queda);
    }

    // A refused save is alerted with the service's message and changes nothing; a reader's is
    // refused by the service.
    void guardarFichaQueFalla()
    {
        QString codigo;
        const QJsonObject ficha {{"datos", QJsonObject {{"logline", "Vieja."}}},
                                 {"origen", QJsonObject {{"logline", "guion"}}}};
        auto editor = abrirCargado(codigo, {{"ficha", ficha}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // Status and message are chosen here so that the alert's full text can be compared: 500
        // and "La hoja no está." become "Error 500: La hoja no está.".
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "La hoja no está."}}},
                                   {"veces", 1}});
        // Set up before the save, because the alert comes up while the test is waiting for the
        // task.
        const auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(!Tareas::esperar(corvalis.guardarFicha("logline", "Nueva.")));
        QVERIFY(vista->mostrada);
        QCOMPARE(vista->texto, "Error 500: La hoja no está.");
        // The new value must not be written into the record ahead of the reply, or a refusal would
        // leave "Nueva." on screen.
        QCOMPARE(corvalis.ficha(), ficha);
    }
    void unLectorNoGuardaLaFicha()
    {
        // Beto is given the role "lector" on Ana's script. The record is then stored under his id,
        // since it is his window that loads it.
        const QString codigo = crearGuion(m_entorno, tresEscenas(),
                                          {{QString::number(m_entorno.beto.id), "lector"}});
        const QJsonObject ficha {{"datos", QJsonObject {{"logline", "Vieja."}}}};
        ponerRegistro(m_entorno, codigo, {{"ficha", ficha}}, m_entorno.beto.id);
        // Its owner opens it first, which gives the script its shared document.
        E::abrir(codigo).reset();
        // Has to come before the window is opened, so that the window and its requests belong to
        // Beto and not to Ana.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        const auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(!Tareas::esperar(corvalis.guardarFicha("logline", "Nueva.")));
        QVERIFY(vista->mostrada);
        // Only the status is compared, as the rest of the message is worded by the service. The
        // full text is printed if the check fails.
        QVERIFY2(vista->texto.startsWith("Error 403: "), qPrintable(vista->texto));
        QCOMPARE(corvalis.ficha(), ficha);
    }

    // Without the right to edit the series bible nothing is asked or sent, and `enviando` does
    // not move.
    void bibliaSinPermiso_data()
    {
        // The series as stored in the record, and the kind of save to try. An undefined series
        // means that the key is left out altogether.
        QTest::addColumn<QJsonValue>("serie");
        QTest::addColumn<QString>("tipo");

        // With "episodios" a permitted save would first ask about replacing the synopses.
        // Expecting the refusal as the first alert proves that the permission is checked before
        // that question.
        QTest::newRow("sin serie") << QJsonValue(QJsonValue::Undefined) << "episodios";
        QTest::newRow("serie que no es objeto") << QJsonValue("Mar") << "arco";
        QTest::newRow("no puede") << QJsonValue(
            QJsonObject {{"puedeEditarBiblia", false}, {"temporada", "T1"}})
                                  << "episodios";
        // A text is not converted: "true" in quotes gives no permission.
        QTest::newRow("puede en texto")
            << QJsonValue(QJsonObject {{"puedeEditarBiblia", "true"}}) << "premisa";
    }
    void bibliaSinPermiso()
    {
        QFETCH(QJsonValue, serie);
        QFETCH(QString, tipo);
        QString codigo;
        QJsonObject registro;
        if (!serie.isUndefined())
            registro.insert("serie", serie);
        auto editor = abrirCargado(codigo, registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);
        // The list holds one answer per expected alert, in the order they come up. An empty one
        // stands where the test names no button.
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {""}, corvalis);
        QVERIFY(!Tareas::esperar(
            corvalis.guardarEnBiblia(mensaje(5), tipo, "Todo cae.", episodios(2))));
        // Waits for the alert instead of taking it as already noted when the save returns.
        QTRY_COMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "Biblia de la serie");
        QCOMPARE(alertas->at(0).informativo,
                 "Sólo quien puede editar la ficha del proyecto puede escribir en su Biblia.");
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/biblia").size(), 0);
        QCOMPARE(enviando.size(), 0);
        // Undefined, not an empty list: the message has not been touched.
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonValue::Undefined));
    }

    // Episode synopses replace those in the bible: asked first, and "Cancelar" sends nothing.
    void episodiosPreguntanAntes()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"serie", serieEditable}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);
        // Cancelling counts as not saved, hence the negated result below, though nothing failed
        // and no second alert follows.
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {"Cancelar"}, corvalis);
        QVERIFY(
            !Tareas::esperar(corvalis.guardarEnBiblia(mensaje(5), "episodios", "", episodios(2))));
        QCOMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "¿Guardar estas sinopsis en la Biblia?");
        // The season comes from "temporada" in the record, here "Temporada 2".
        QCOMPARE(alertas->at(0).informativo,
                 "Cada una va a su episodio de la Temporada 2 y reemplaza la que ya tenga.");
        QVERIFY(alertas->at(0).botones.contains("Guardar en la Biblia"));
        QVERIFY(alertas->at(0).botones.contains("Cancelar"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/biblia").size(), 0);
        // The question is asked before `enviando` is raised, so a cancelled save never moves it.
        QCOMPARE(enviando.size(), 0);
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonValue::Undefined));
    }

    // A season arc is saved without a question; the report follows the reply.
    void arcoNoPregunta()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"serie", serieEditable}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {""}, corvalis);
        QVERIFY(Tareas::esperar(corvalis.guardarEnBiblia(mensaje(5), "arco", "Todo cae.", {})));
        // A single alert means that the report came directly. A question before it would have been
        // at position 0.
        QCOMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "Guardado en la Biblia");
        QCOMPARE(alertas->at(0).informativo, "Arco de la temporada.");
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/biblia", "POST");
        QCOMPARE(pedidos.size(), 1);
        // The list of moments is sent even when it is empty, so the body has the same three keys
        // for an arc as for episodes.
        QCOMPARE(
            cuerpoDe(pedidos.at(0)),
            QJsonObject({{"tipo", "arco"}, {"texto", "Todo cae."}, {"momentos", QJsonArray {}}}));
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"hito"}));
    }

    // The report names what was saved and what is missing; "hito" is resolved, and `enviando`
    // is up until the report is closed.
    void informeDeLaBiblia_data()
    {
        // How many episodes are sent, which of them the service says do not exist, and the report
        // expected from its reply.
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QStringList>("faltan");
        QTest::addColumn<QString>("informe");

        // Of three episodes sent, "Ep. 3" is missing. The saved ones are joined with commas, the
        // missing one goes in brackets with the singular "existe", and the full stop closes the
        // whole.
        QTest::newRow("falta una")
            << 3 << QStringList {"Ep. 3"} << "Ep. 1, Ep. 2 (Ep. 3 no existe todavía).";
        // Two missing episodes are joined with a comma as well, and the verb turns plural:
        // "existen".
        QTest::newRow("faltan dos") << 4 << QStringList {"Ep. 3", "Ep. 4"}
                                    << "Ep. 1, Ep. 2 (Ep. 3, Ep. 4 no existen todavía).";
        // With nothing missing the brackets are left out entirely.
        QTest::newRow("ninguna falta") << 2 << QStringList {} << "Ep. 1, Ep. 2.";
    }
    void informeDeLaBiblia()
    {
        QFETCH(int, cuantos);
        QFETCH(QStringList, faltan);
        QFETCH(QString, informe);
        QString codigo;
        auto editor = abrirCargado(codigo, {{"serie", serieEditable}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.gancho(
            "POST", "corvalis/biblia",
            QJsonObject {{"codigo", codigo}, {"faltan", QJsonArray::fromStringList(faltan)}});
        // The lines below touch the first two moments, so a row needs at least two episodes.
        QList<QJsonObject> momentos = episodios(cuantos);
        // The bible takes a moment's title and synopsis only, "" for one it lacks.
        momentos[0].insert("escenas", QJsonArray {QJsonObject {{"n", "1"}}});
        // This moment must still be sent, with an empty synopsis, so that the list keeps its
        // length and order.
        momentos[1].remove("descripcion");

        // Two answers for two alerts: the button that confirms the question, then the report.
        const auto alertas
            = AlertasEnOrden::responder(m_escritorio, {"Guardar en la Biblia", ""}, corvalis);
        QVERIFY(Tareas::esperar(corvalis.guardarEnBiblia(mensaje(5), "episodios", "", momentos)));
        QCOMPARE(alertas->size(), 2);
        // Each noted alert carries the state of `enviando`: down at the question, up at the
        // report, and down again once the save has returned.
        QVERIFY(!alertas->at(0).enviando);
        QCOMPARE(alertas->at(1).texto, "Guardado en la Biblia");
        QCOMPARE(alertas->at(1).informativo, informe);
        QVERIFY(alertas->at(1).enviando);
        QVERIFY(!corvalis.enviando);
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"hito"}));

        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/biblia", "POST");
        QCOMPARE(pedidos.size(), 1);
        const QJsonObject cuerpo = cuerpoDe(pedidos.at(0));
        QCOMPARE(cuerpo.value("tipo"), QJsonValue("episodios"));
        QCOMPARE(cuerpo.value("texto"), QJsonValue(""));
        const QJsonArray enviados = cuerpo.value("momentos").toArray();
        // The missing episodes are sent too, since the window does not know beforehand which ones
        // exist.
        QCOMPARE(enviados.size(), cuantos);
        // "escenas" is gone: the moment equals one built with just a title and a synopsis.
        QCOMPARE(enviados.at(0).toObject(), momento("Ep. 1", "Pasa 1."));
        QCOMPARE(enviados.at(1).toObject(), momento("Ep. 2", ""));
    }

    // Reply lists that are not lists of texts count as empty.
    void informeConListasRaras()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"serie", serieEditable}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // "guardados" is a text instead of a list, and "faltan" mixes a text with a number. One
        // wrong element discards the whole list, so "Ep. 3" is not reported either.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"},
             {"ruta", E::ruta(codigo, "/corvalis/biblia")},
             {"estado", 200},
             {"cuerpo", QJsonObject {{"guardados", "Ep. 1"}, {"faltan", QJsonArray {"Ep. 3", 4}}}},
             {"veces", 1}});
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {""}, corvalis);
        QVERIFY(Tareas::esperar(corvalis.guardarEnBiblia(mensaje(5), "arco", "Todo cae.", {})));
        QCOMPARE(alertas->size(), 1);
        // No saved names and no brackets leave just the closing full stop of the report.
        QCOMPARE(alertas->at(0).informativo, ".");
    }

    // A refused save says why, leaves the proposal open and lowers `enviando`.
    void bibliaQueFalla()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"serie", serieEditable}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/biblia")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "La Biblia no responde."}}},
                                   {"veces", 1}});
        // Starts after the load, so the two changes counted below are exactly the rise and the
        // fall of this save.
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);
        const auto alertas
            = AlertasEnOrden::responder(m_escritorio, {"Guardar en la Biblia", ""}, corvalis);
        QVERIFY(
            !Tareas::esperar(corvalis.guardarEnBiblia(mensaje(5), "episodios", "", episodios(2))));
        QCOMPARE(alertas->size(), 2);
        // The confirmation at position 0 was accepted, so the refusal is the second alert. It has
        // a title of its own, different from that of the report.
        QCOMPARE(alertas->at(1).texto, "No se guardó en la Biblia");
        QCOMPARE(alertas->at(1).informativo, "Error 500: La Biblia no responde.");
        QVERIFY(alertas->at(1).enviando);
        QVERIFY(!corvalis.enviando);
        QCOMPARE(enviando.size(), 2);
        // With nothing resolved, the user can try the same proposal again.
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonValue::Undefined));
    }

    // The outline's question counts the moments: the singular for exactly one; "Cancelar"
    // sends nothing.
    void preguntaDelBrivane_data()
    {
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QString>("detalle");

        QTest::newRow("uno") << 1
                             << "Se crea un Brivane nuevo con 1 momento en su Tramavista, "
                                "vinculado a este guion. Tu guion no cambia.";
        // Zero takes the plural, "0 momentos": the singular is chosen for exactly 1, not for
        // anything below 2.
        QTest::newRow("ninguno") << 0
                                 << "Se crea un Brivane nuevo con 0 momentos en su Tramavista, "
                                    "vinculado a este guion. Tu guion no cambia.";
        QTest::newRow("tres") << 3
                              << "Se crea un Brivane nuevo con 3 momentos en su Tramavista, "
                                 "vinculado a este guion. Tu guion no cambia.";
    }
    void preguntaDelBrivane()
    {
        QFETCH(int, cuantos);
        QFETCH(QString, detalle);
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {"Cancelar"}, corvalis);
        // The last two arguments are the key to resolve and whether to ask first. The task's
        // result is not looked at, so the outcome is read from the alerts, requests and addresses.
        Tareas::esperar(corvalis.crearBrivane(mensaje(5), episodios(cuantos), "", "hito", true));
        QCOMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "¿Enviar la escaleta al Brivane?");
        QCOMPARE(alertas->at(0).informativo, detalle);
        QVERIFY(alertas->at(0).botones.contains("Crear Brivane"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/brivane").size(), 0);
        // As with the bible, `enviando` waits for the confirmation.
        QCOMPARE(enviando.size(), 0);
        QVERIFY(m_escritorio.abiertas().isEmpty());
    }

    // Created: the moments go as they came, the given key is resolved, the stand-in's address
    // opens and the notice says whether the outline is linked to the script (only the first is).
    void brivaneCreado()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QList<QJsonObject> momentos = episodios(2);
        // An extra key in one moment and a missing one in the other show that the outline takes
        // the moments whole, unlike the bible, which keeps two keys and fills in "".
        momentos[0].insert("escenas", QJsonArray {QJsonObject {{"n", "1"}, {"id", "h1"}}});
        momentos[1].remove("descripcion");

        const auto alertas = AlertasEnOrden::responder(m_escritorio, {"Crear Brivane"}, corvalis);
        Tareas::esperar(corvalis.crearBrivane(mensaje(5), momentos, "Escaleta", "hito", true));
        QCOMPARE(alertas->size(), 1);
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/brivane", "POST");
        QCOMPARE(pedidos.size(), 1);
        // Compared with the very list that was passed: "escenas" is still there and no empty
        // "descripcion" has been added.
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"momentos", QJsonArray {momentos.at(0), momentos.at(1)}},
                              {"titulo", "Escaleta"}}));
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"hito"}));
        QCOMPARE(m_escritorio.abiertas().size(), 1);
        // Checks that the address lies below the service's, without tying the test to its exact
        // path.
        QVERIFY2(base().isParentOf(m_escritorio.abiertas().at(0)),
                 qPrintable(m_escritorio.abiertas().at(0).toString()));
        QCOMPARE(
            aviso(*editor),
            QString("Se abrió su Tramavista en el navegador, vinculado a este guion. También está "
                    "en tu lista de Brivane."));
        QVERIFY(!corvalis.enviando);

        // An action sends at once, with its own key; the script has its outline already.
        const auto ninguna = AlertasPrueba::responder(m_escritorio);
        // The last argument is now false, so no question may come up. The moments and the title
        // are empty, and it is sent all the same.
        Tareas::esperar(corvalis.crearBrivane(mensaje(5), {}, "", "accion", false));
        ninguna->retirada = true;
        QVERIFY(!ninguna->mostrada);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/brivane", "POST").size(), 2);
        // The new key is appended to the list; the "hito" resolved by the first call is kept.
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"hito", "accion"}));
        QCOMPARE(m_escritorio.abiertas().size(), 2);
        // Without "vinculado a este guion": this second outline is created but not linked.
        QCOMPARE(
            aviso(*editor),
            QString(
                "Se abrió su Tramavista en el navegador. También está en tu lista de Brivane."));
    }

    // Only an address of the service opens; the notice is given all the same.
    void brivaneConOtraDireccion_data()
    {
        QTest::addColumn<QJsonValue>("url");

        // A well-formed address with a plausible path, on another host: it is the host that keeps
        // it from opening.
        QTest::newRow("otro servidor") << QJsonValue("http://otro.test/brivane/1/tramavista");
        QTest::newRow("no es texto") << QJsonValue(7);
        QTest::newRow("sin url") << QJsonValue(QJsonValue::Undefined);
    }
    // The reply is a success in each row, so the outline counts as created and just the opening of
    // its address is at stake.
    void brivaneConOtraDireccion()
    {
        QFETCH(QJsonValue, url);
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QJsonObject respuesta {{"vinculado", true}};
        // An undefined value means a reply without the key, which is not the same as one with a
        // null.
        if (!url.isUndefined())
            respuesta.insert("url", url);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/brivane")},
                                   {"estado", 200},
                                   {"cuerpo", respuesta},
                                   {"veces", 1}});
        // Sent without asking, so no alert has to be answered here.
        Tareas::esperar(corvalis.crearBrivane(mensaje(5), episodios(1), "", "hito", false));
        QVERIFY(m_escritorio.abiertas().isEmpty());
        QCOMPARE(
            aviso(*editor),
            QString("Se abrió su Tramavista en el navegador, vinculado a este guion. También está "
                    "en tu lista de Brivane."));
        // The proposal is resolved by the reply's success, not by the browser having opened.
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"hito"}));
    }

    // A refused outline says why; nothing is resolved, opened or noticed.
    void brivaneQueFalla()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/brivane")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Brivane no está."}}},
                                   {"veces", 1}});
        // The first answer confirms the question, the second closes the alert about the refusal.
        const auto alertas
            = AlertasEnOrden::responder(m_escritorio, {"Crear Brivane", ""}, corvalis);
        Tareas::esperar(corvalis.crearBrivane(mensaje(5), episodios(2), "", "hito", true));
        QCOMPARE(alertas->size(), 2);
        QCOMPARE(alertas->at(1).texto, "Brivane");
        QCOMPARE(alertas->at(1).informativo, "Error 500: Brivane no está.");
        // `enviando` is still up while the refusal is being read and is lowered only when that
        // alert is closed.
        QVERIFY(alertas->at(1).enviando);
        QVERIFY(!corvalis.enviando);
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonValue::Undefined));
        QVERIFY(m_escritorio.abiertas().isEmpty());
        QCOMPARE(aviso(*editor), QString("-"));
    }

    // The first time the project is created, later its logline and synopsis are updated; both
    // leave the record knowing the project, resolve "accion" and open it. `enviando` is up while
    // the request is on its way.
    void proyectoCreadoYActualizado()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // "retener" holds the reply back under a name until `soltar` is called with it. Without
        // this the reply could arrive before the test has looked at `enviando`.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/proyecto")},
                                   {"retener", "proyecto"},
                                   {"veces", 1}});
        // The task is kept instead of awaited at once: waiting here would block on the reply that
        // is being held.
        auto tarea = corvalis.proyecto(mensaje(5), "Mar", "Una isla.", "Llegan y se quedan.");
        // Once the service has the request it is certainly on its way, so `enviando` can be
        // checked without a race.
        QTRY_VERIFY(!pedidosCorvalis(m_entorno, codigo, "/proyecto", "POST").isEmpty());
        QVERIFY(corvalis.enviando);
        // Must come before the wait below, which could not end while the reply is held.
        m_entorno.servicio.soltar("proyecto");
        Tareas::esperar(std::move(tarea));
        QVERIFY(!corvalis.enviando);
        QCOMPARE(cuerpoDe(pedidosCorvalis(m_entorno, codigo, "/proyecto", "POST").at(0)),
                 QJsonObject({{"titulo", "Mar"},
                              {"logline", "Una isla."},
                              {"sinopsis", "Llegan y se quedan."}}));
        // What the record keeps of the project: its title and the right to edit it. The logline
        // and the synopsis are not repeated there.
        const QJsonValue proyectoQuorix(QJsonObject {{"titulo", "Mar"}, {"puedeEditar", true}});
        QCOMPARE(corvalis.cv.value()->value("proyectoQuorix"), proyectoQuorix);
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"accion"}));
        QCOMPARE(aviso(*editor),
                 QString("Se creó el proyecto «Mar» con este guion y se abrió en el navegador."));
        QCOMPARE(m_escritorio.abiertas().size(), 1);
        QVERIFY2(base().isParentOf(m_escritorio.abiertas().at(0)),
                 qPrintable(m_escritorio.abiertas().at(0).toString()));

        // The record forgets it; the update brings it back.
        QJsonObject registro = *corvalis.cv.value();
        // Removed from a copy, which then replaces the record. The rest stays as it was, including
        // the "accion" already resolved in message 5.
        registro.remove("proyectoQuorix");
        corvalis.cv = registro;
        // Sent with the title "Otro", yet the notice and the record say "Mar": the name is taken
        // from the service's reply, not from the argument.
        Tareas::esperar(corvalis.proyecto(mensaje(5), "Otro", "Dos islas.", ""));
        QCOMPARE(corvalis.cv.value()->value("proyectoQuorix"), proyectoQuorix);
        QCOMPARE(
            aviso(*editor),
            QString(
                "Se actualizaron la logline y la sinopsis de «Mar» y se abrió en el navegador."));
        // Listed twice, because a key is appended each time without looking for an equal one.
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonArray {"accion", "accion"}));
        QCOMPARE(m_escritorio.abiertas().size(), 2);
    }

    // A reply without a text "titulo" names the project "".
    void proyectoSinTitulo()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // "creado" is the text "true", which does not count as true, so the notice speaks of an
        // update. The number 3 gives an empty title, and without an address there is nothing to
        // open.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/proyecto")},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {{"titulo", 3}, {"creado", "true"}}},
                                   {"veces", 1}});
        Tareas::esperar(corvalis.proyecto(mensaje(5), "Mar", "", ""));
        // The project is still noted in the record, with an empty name, as the service accepted
        // the request.
        QCOMPARE(corvalis.cv.value()->value("proyectoQuorix"),
                 QJsonValue(QJsonObject {{"titulo", ""}, {"puedeEditar", true}}));
        QCOMPARE(
            aviso(*editor),
            QString("Se actualizaron la logline y la sinopsis de «» y se abrió en el navegador."));
        QVERIFY(m_escritorio.abiertas().isEmpty());
    }

    // A refused project says why and changes nothing in the record.
    void proyectoQueFalla()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/proyecto")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Quorix no está."}}},
                                   {"veces", 1}});
        // One answer is enough: a project is sent without a question, so the refusal is the first
        // alert.
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {""}, corvalis);
        Tareas::esperar(corvalis.proyecto(mensaje(5), "Mar", "", ""));
        QCOMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "Quorix");
        QCOMPARE(alertas->at(0).informativo, "Error 500: Quorix no está.");
        QVERIFY(alertas->at(0).enviando);
        QVERIFY(!corvalis.enviando);
        // The record must not know a project that was refused, or the panel would take it for an
        // existing one.
        QVERIFY(!corvalis.cv.value()->contains("proyectoQuorix"));
        QCOMPARE(resueltas(corvalis, 5), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(aviso(*editor), QString("-"));
    }

    // The two flags of the panel start down with each consultant, whatever the defaults hold.
    void banderasAlEmpezar()
    {
        const QString codigo = crearGuion(m_entorno);
        // Written before the window is opened, so that a consultant reading this key at the start
        // would come up with the flag raised.
        QSettings().setValue("tl.ia.corvalis.datos_cerrados." + codigo, true);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
        QVERIFY(!corvalis.datosCerrados);
        QSignalSpy cerrados(&corvalis, &Corvalis::datosCerradosCambiado);
        // Setting the flag by hand still works and is signalled once.
        corvalis.datosCerrados = true;
        QCOMPARE(cerrados.size(), 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included here, after the class is complete.
REGISTRAR_PRUEBA(tst_CorvalisFicha)
#include "tst_CorvalisFicha.moc"
