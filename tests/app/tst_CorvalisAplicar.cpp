/*
 * Checks what the consultant's proposals do once the writer accepts them: the lines of the
 * document, the session's settings, the requests that reach the test service, and the alert or
 * brief notice shown. The tests that need a script create it on the service, open its editor
 * window and then wait on aplicar, efecto, reemplazar or afinar; the rest call Corvalis directly,
 * with no window. All tests share one environment and one desktop, which are reset before each.
 * Order matters inside a test: the consultant's record is stored before the window loads it,
 * requests are cleared or counted before the call under test, and the session must be quiet before
 * its text is compared with the service's.
 */
#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "comun/Error.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escritura/EscrituraGuion.h"
#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Three unnumbered scenes: by their order, "1", "2" and "3".
QJsonArray escenas()
{
    return QJsonArray {
        escena("h1", "INT. COCINA - DIA"),  accion("a1", "Marta cuenta monedas."),
        escena("h2", "EXT. PATIO - NOCHE"), accion("a2", "Llueve sobre la ropa tendida."),
        escena("h3", "INT. SALON - NOCHE"), accion("a3", "Nadie enciende la luz.")};
}

// Must hold the same texts as escenas() in the same order. Tests that expect no change compare the
// whole list, and the others edit a copy of it by index.
const QStringList textosOriginales {"INT. COCINA - DIA",  "Marta cuenta monedas.",
                                    "EXT. PATIO - NOCHE", "Llueve sobre la ropa tendida.",
                                    "INT. SALON - NOCHE", "Nadie enciende la luz."};

// An answer of the consultant whose extras are `datos`.
QJsonObject respuesta(qint64 id, const QJsonObject &datos)
{
    // The id ends up in the path that resolves the proposal: message 7 is resolved at
    // "/mensajes/7/propuesta-resuelta", which is what resoluciones() looks for.
    return {{"id", id},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Te propongo esto."},
            {"datos", datos}};
}

// The key "accion" is also the one under which the proposal is resolved, so resoluciones() and
// resuelta() are asked with the same word.
QJsonObject conAccion(qint64 id, const QJsonObject &accion)
{
    return respuesta(id, QJsonObject {{"accion", accion}});
}

// A rewrite of the second scene's action line in three versions.
QJsonObject reescrituraLluvia()
{
    // A version is itself a list of lines, so "versiones" is a list of lists. Index 1 is "Diluvia
    // sobre la ropa.", which the notice calls version 2.
    const auto version = [](const QString &texto) {
        return QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", texto}}};
    };
    // The id and text under "original" must match line a2 of escenas(). With any other text the
    // passage would count as changed and the first replacement would be refused.
    return {
        {"original",
         QJsonArray {QJsonObject {
             {"id", "a2"}, {"tipo", "action"}, {"texto", "Llueve sobre la ropa tendida."}}}},
        {"versiones",
         QJsonArray {version("Llovizna."), version("Diluvia sobre la ropa."), version("Escampa.")}},
        {"escenaId", "h2"}};
}

// Reads the line's id from the block's format, so a test can tell which line holds the caret by
// its identity and not by its position in the view.
QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

// The service records a request's body as text. A missing body or one that is not JSON gives an
// empty object, so a later comparison fails plainly instead of crashing.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// The request's path ends with `final` and its method is `metodo`.
bool es(const QJsonValue &peticion, const QString &final, const QString &metodo)
{
    // Only the end of the path is compared, so "/configuracion" matches whatever script code
    // stands before it.
    return peticion.toObject().value("ruta").toString().endsWith(final)
        && peticion.toObject().value("metodo").toString() == metodo;
}

} // namespace

// Applying the consultant's proposals in a real editor window on a cloud script, with the real
// collaboration core and the stand-in service and relay: actions, the work some of them need
// outside the document, the texts that tell the outcome, rewrite versions, asking for other
// versions, and the signature of the changed scenes the writer dismissed.
class tst_CorvalisAplicar : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Gathers the alerts instead of showing them. Tests compare the whole list, so one unexpected
    // alert is enough to fail them.
    EscritorioPrueba m_escritorio;

    // A script of Ana's with three scenes and `extra` among its record's fields.
    QString crear(const QJsonObject &extra = {})
    {
        // These fields are the defaults: owned by Ana, a known title and the three scenes. The
        // title "Consultor" is what the tests of refused renames expect to find again.
        QJsonObject datos {
            {"dueno", m_entorno.ana.id}, {"titulo", "Consultor"}, {"contenido", escenas()}};
        // Extras go in after the defaults, so an extra with the same key replaces the default
        // value.
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            datos.insert(it.key(), it.value());
        // The script is made through the service's hook, without a window. The code in the reply
        // identifies it in the rest of the test; a reply without one gives an empty string.
        return m_entorno.servicio.gancho("POST", "guiones", datos)
            .toObject()
            .value("codigo")
            .toString();
    }

    // Its editor window, the consultant's record holding `mensajes` and consent, loaded once.
    std::unique_ptr<EditorNativo> abrirCon(const QString &codigo, const QJsonArray &mensajes)
    {
        // The record has to be on the service before cargar() asks for it, or the window would
        // open without the messages the test is about.
        ponerRegistro(m_entorno, codigo,
                      QJsonObject {{"consentido", true}, {"mensajes", mensajes}});
        // May come back null. A QVERIFY cannot stand in a function that returns a value, so the
        // failure is left for the caller to check and the null is only kept from being used here.
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

    // The owner's first opening seeds the script's shared document, which a reader cannot.
    void sembrar(const QString &codigo)
    {
        // This window belongs to the account signed in at the moment, so call this before
        // switching to the reader's token. It closes when the function ends.
        auto suya = abrirVentana(codigo);
        // A failed check returns from this helper only; the test that called it carries on.
        QVERIFY(suya);
        // Holds the window open until its session is quiet. Closing it sooner could leave the
        // shared document unseeded for the reader who opens it next.
        QTRY_VERIFY(E::quieta(suya->sesion()));
    }

    QJsonArray peticiones(const QString &codigo, const QString &resto = {})
    {
        // Returns requests of any method. With an empty `resto` the list also holds those to paths
        // below the script's, such as "/configuracion", which lets efectoEstructura check the
        // order of two different PATCH requests from one call.
        return m_entorno.servicio.peticiones(E::ruta(codigo, resto));
    }

    qsizetype resoluciones(const QString &codigo, qint64 mensaje, const QString &clave)
    {
        qsizetype cuantas = 0;
        const QString final = "/mensajes/" + QString::number(mensaje) + "/propuesta-resuelta";
        // The path settles the message and the body settles which of its proposals was resolved.
        // Both are needed because "accion" and "reescritura" share one path per message.
        for (const QJsonValue &peticion : pedidosCorvalis(m_entorno, codigo, final, "POST")) {
            if (cuerpoDe(peticion).value("clave") == QJsonValue(clave))
                ++cuantas;
        }
        return cuantas;
    }

    qsizetype envios(const QString &codigo)
    {
        // A running total for the script. A test interested in one change takes it before and
        // after and compares the difference.
        return m_entorno.peticiones(E::ruta(codigo, "/colaboracion/enviar"), "POST");
    }

private Q_SLOTS:
    // The environment answers with a text that is empty when it started well. If this check fails,
    // Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CorvalisAplicar").isEmpty(), "entorno"); }
    void init()
    {
        // Qt Test runs this before each data row too, not just once per function. Rows write to
        // QSettings and count requests, so leftovers would reach the next row. The tests that sign
        // in as Beto do not sign out again themselves either.
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // One text per result kind, with the result's values in place; the same text tells a success
    // and a refusal. Counts lose their fraction; a count that is not a number is 0.
    void mensaje_data()
    {
        QTest::addColumn<QJsonObject>("resultado");
        QTest::addColumn<QString>("texto");
        // `datos` is a plain JSON value and not an object so that a row can also pass something of
        // the wrong type.
        const auto con = [](const QString &clave, const QJsonValue &datos = QJsonObject()) {
            return QJsonObject {{"ok", true}, {"clave", clave}, {"datos", datos}};
        };

        // A count of exactly 1 picks the singular sentence, which names no number; the rows below
        // show that other counts take the plural.
        QTest::newRow("una nota") << con("notas", QJsonObject {{"count", 1}})
                                  << "Se dejó la nota en la escena.";
        QTest::newRow("tres notas")
            << con("notas", QJsonObject {{"count", 3}}) << "Se dejaron 3 notas en las escenas.";
        // The fraction is cut, not rounded: 2.7 gives 2, where rounding would give 3.
        QTest::newRow("una cuenta con fracción")
            << con("notas", QJsonObject {{"count", 2.7}}) << "Se dejaron 2 notas en las escenas.";
        // The text "1" is not read as a number. It counts as 0, so the plural sentence is used and
        // not the singular one.
        QTest::newRow("una cuenta en texto")
            << con("notas", QJsonObject {{"count", "1"}}) << "Se dejaron 0 notas en las escenas.";
        QTest::newRow("sin clave") << QJsonObject {{"ok", true}} << "No sé hacer eso.";
        QTest::newRow("una clave que no es texto")
            << QJsonObject {{"ok", true}, {"clave", 3}} << "No sé hacer eso.";
        QTest::newRow("una clave desconocida") << con("volar") << "No sé hacer eso.";
        // A missing number leaves its place empty, hence the space before the full stop.
        QTest::newRow("reemplazado sin número")
            << con("reemplazado") << "Se reemplazó con la versión . Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("reemplazado con la 2")
            << con("reemplazado", QJsonObject {{"numero", 2}})
            << "Se reemplazó con la versión 2. Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("renombrado")
            << con("renombrado",
                   QJsonObject {{"count", 4}, {"anterior", "ANA"}, {"nuevo", "ANABEL"}})
            << "«ANA» ahora es «ANABEL» (4 renglones). Puedes deshacerlo con Ctrl+Z.";
        // Names that look like QString placeholders must come out untouched. If a template "«%1»
        // ahora es «%2»" were filled by chained arg() calls, inserting "%2" first would leave two
        // "%2" marks, and the second call would overwrite both.
        QTest::newRow("renombrado con marcas en los nombres")
            << con("renombrado", QJsonObject {{"anterior", "%2"}, {"nuevo", "%1"}})
            << "«%2» ahora es «%1» (0 renglones). Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("reparto con nuevos") << con("reparto", QJsonObject {{"nuevos", 2}})
                                            << "Reparto actualizado: 2 nuevos, 0 con descripción.";
        // Details that are a text and not an object behave like empty details, so both counts are
        // 0.
        QTest::newRow("reparto sin datos") << con("reparto", QJsonValue("nada"))
                                           << "Reparto actualizado: 0 nuevos, 0 con descripción.";
        QTest::newRow("ya no aparece") << con("yaNoAparece", QJsonObject {{"nombre", "LUIS"}})
                                       << "Ya no aparece «LUIS» en el guion.";
        QTest::newRow("escena que no existe, número")
            << con("escenaNoExiste", QJsonObject {{"numero", 12}}) << "La escena 12 ya no existe.";
        // A scene number can carry letters, so a text is put in as it stands.
        QTest::newRow("escena que no existe, texto")
            << con("escenaNoExiste", QJsonObject {{"numero", "4B"}})
            << "La escena 4B ya no existe.";
        // A scene number is a label and not a count, so unlike 2.7 notes, 12.5 keeps its fraction.
        QTest::newRow("escena que no existe, fracción")
            << con("escenaNoExiste", QJsonObject {{"numero", 12.5}})
            << "La escena 12.5 ya no existe.";
        QTest::newRow("escena nueva")
            << con("escenaNueva") << "Se agregó la escena. Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("escenas nuevas") << con("escenasNuevas", QJsonObject {{"count", 2}})
                                        << "Se agregaron 2 escenas. Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("reescrita") << con("reescrita", QJsonObject {{"numero", "3"}})
                                   << "Se reescribió la escena 3. Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("escenas que no existen")
            << con("escenasNoExisten") << "Esas escenas ya no existen.";
        QTest::newRow("reparto que ya estaba")
            << con("repartoYaEstaba")
            << "Esos personajes ya estaban en el Reparto, con su descripción.";
        QTest::newRow("diálogos") << con("dialogos", QJsonObject {{"count", 3}})
                                  << "3 diálogos ajustados. Puedes deshacerlo con Ctrl+Z.";
        QTest::newRow("diálogos que ya no están")
            << con("dialogosYaNo") << "Esos diálogos ya no están como estaban en el guion.";
        QTest::newRow("versión que ya no está") << con("versionYaNo") << "Esa versión ya no está.";
        QTest::newRow("pasaje que cambió")
            << con("pasajeCambio")
            << "Ese pasaje cambió desde que se lo pediste al Corvalis: elígelo otra vez.";
    }
    void mensaje()
    {
        QFETCH(QJsonObject, resultado);
        QFETCH(QString, texto);
        QCOMPARE(Corvalis::mensaje(resultado), texto);
        // "ok" does not choose the text.
        resultado.insert("ok", false);
        QCOMPARE(Corvalis::mensaje(resultado), texto);
    }

    // Only the Boolean true says the core made the change.
    void hecho_data()
    {
        QTest::addColumn<QJsonValue>("ok");
        QTest::addColumn<bool>("hecho");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        // Neither the text "true" nor the number 1 may pass for true. Otherwise a malformed result
        // would be reported as a change that had been made.
        QTest::newRow("el texto true") << QJsonValue("true") << false;
        QTest::newRow("el número 1") << QJsonValue(1) << false;
        // Undefined stands for a result that has no "ok" at all; the test then leaves the key out.
        QTest::newRow("sin ok") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void hecho()
    {
        QFETCH(QJsonValue, ok);
        QFETCH(bool, hecho);
        QJsonObject resultado {{"clave", "escenaNueva"}};
        if (!ok.isUndefined())
            resultado.insert("ok", ok);
        QCOMPARE(Corvalis::hecho(resultado), hecho);
    }

    // A new scene after the second: the core's change goes to the service as one update, the
    // notice says so, the caret stands on the new heading, the proposal is resolved, the words
    // the writer typed count and the consultant's do not, and the session's undo takes it out.
    void aplicarEscenaNueva()
    {
        // Turns today's writing count on before the window opens. Without it the wait for activa()
        // below would run out.
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", true}}}});
        // Numbered by hand: the new scene's update is the only one.
        const QString codigo = crear(
            QJsonObject {{"configuracion", QJsonObject {{"modo_numeracion_escena", "manual"}}}});
        const QJsonObject m = conAccion(
            7,
            QJsonObject {
                {"tipo", "escena_nueva"},
                {"despues", QJsonObject {{"n", "2"}}},
                {"encabezado", "INT. PASILLO - DIA"},
                {"elementos",
                 QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Entra Luis."}}}}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        Corvalis &corvalis = consultor(*editor);
        EscrituraGuion *escritura = EscrituraGuion::de(sesion);
        // The count has to be running before the writer's words go in, since words added earlier
        // might not be counted as today's.
        QTRY_VERIFY(escritura->enMarcha() && escritura->activa());

        // The writer adds three words before applying.
        sesion.editar(E::conTexto(sesion.renglones(), 1, "Marta cuenta monedas. Uno dos tres."));
        // The edit goes straight to the session and not through the keyboard, so the keystroke is
        // reported to the count by hand.
        escritura->tecla();
        QTRY_VERIFY(E::quieta(sesion));
        // Taken once the session is quiet, so the update that carries the writer's own three words
        // stays out of the difference checked later.
        const qsizetype enviosAntes = envios(codigo);

        Tareas::esperar(corvalis.aplicar(m));

        QStringList esperados = textosOriginales;
        esperados[1] = "Marta cuenta monedas. Uno dos tres.";
        esperados.insert(4, "INT. PASILLO - DIA");
        esperados.insert(5, "Entra Luis.");
        QCOMPARE(E::textos(sesion.renglones()), esperados);
        // The new line's id is not known in advance, so it is read here and kept for the check of
        // the caret.
        const Renglon nueva = sesion.renglones().at(4);
        QCOMPARE(nueva.tipo, QStringLiteral("scene_heading"));
        QCOMPARE(editor->control().avisoBreve.value(),
                 std::optional<QString>("Se agregó la escena. Puedes deshacerlo con Ctrl+Z."));
        // Polled and not compared once, so the test does not depend on the caret having moved by
        // the time aplicar() ends.
        QTRY_COMPARE(renglonDelCursor(editor->editor()->vista()), nueva.id);
        QCOMPARE(editor->editor()->vista().cursor().positionInBlock(), 0);
        // The resolution is checked on both sides: a single request to the service, and the mark
        // on the consultant's current message. `m` is the test's own copy, so the message is read
        // again from mensajes().
        QCOMPARE(resoluciones(codigo, 7, "accion"), 1);
        QVERIFY(corvalis.resuelta(corvalis.mensajes().constFirst(), "accion"));
        QVERIFY(!corvalis.enviando);
        QTRY_VERIFY(E::quieta(sesion));
        // Heading and action must travel together, so two new lines still make one update. The
        // session has to be quiet first, or a late second update would go unnoticed.
        QCOMPARE(envios(codigo) - enviosAntes, 1);
        QCOMPARE(m_entorno.textosDelServicio(codigo), esperados);

        // The consultant's words are no part of today's: only the writer's three.
        escritura->tecla();
        // Confirmed after the application, when the consultant's lines are already in the document
        // and could wrongly have been counted. "Uno dos tres." makes the 3.
        escritura->confirmar(false);
        QCOMPARE(escritura->hoyAgregadas(), qint64(3));

        sesion.cambiarHistorial(false);
        esperados.remove(4, 2);
        QTRY_COMPARE(E::textos(sesion.renglones()), esperados);
    }

    // A refusal of the core: its text in an alert, the document and the proposal as they were.
    void aplicarUnaEscenaQueYaNoExiste()
    {
        const QString codigo = crear();
        const QJsonObject m = conAccion(
            7, QJsonObject {{"tipo", "escena_nueva"}, {"despues", QJsonObject {{"n", "99"}}}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);

        Tareas::esperar(corvalis.aplicar(m));

        // The script has only scenes 1 to 3, so "99" matches none. The alert's text is the one
        // Corvalis::mensaje gives for "escenaNoExiste".
        QCOMPARE(m_escritorio.alertas(), QStringList {"La escena 99 ya no existe."});
        QCOMPARE(E::textos(editor->sesion().renglones()), textosOriginales);
        QCOMPARE(resoluciones(codigo, 7, "accion"), 0);
        QVERIFY(!corvalis.resuelta(corvalis.mensajes().constFirst(), "accion"));
        QVERIFY(!corvalis.enviando);
        // A refusal speaks through the alert alone; the brief notice is kept for changes that were
        // made.
        QCOMPARE(editor->control().avisoBreve.value(), std::nullopt);
    }

    // A reader may not apply: the alert says so and nothing else moves, `enviando` included.
    void aplicarSoloLectura()
    {
        // Roles are keyed by the account's id written as text. Beto can open the script but not
        // edit it.
        const QString codigo = crear(
            QJsonObject {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        const QJsonObject m = conAccion(7, QJsonObject {{"tipo", "escena_nueva"}});
        // Has to run while Ana is still signed in, before the token is changed below.
        sembrar(codigo);
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloLectura());
        Corvalis &corvalis = consultor(*editor);
        // Counting the signal shows that the flag did not move at all. Reading `enviando`
        // afterwards would miss a change to true and back.
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);

        Tareas::esperar(corvalis.aplicar(m));

        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"Sólo quien puede editar el guion puede aplicarlo."});
        QCOMPARE(enviando.count(), 0);
        QCOMPARE(E::textos(editor->sesion().renglones()), textosOriginales);
    }

    // Without an action in the message nothing happens, not even an alert.
    void aplicarSinAccionNoHaceNada()
    {
        const QString codigo = crear();
        // Here "accion" is a text and not an object, so it counts as no action even though the
        // text names a real kind.
        const QJsonObject m = respuesta(7, QJsonObject {{"accion", "escena_nueva"}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        QSignalSpy enviando(&consultor(*editor), &Corvalis::enviandoCambiado);
        Tareas::esperar(consultor(*editor).aplicar(m));
        QVERIFY(m_escritorio.alertas().isEmpty());
        QCOMPARE(enviando.count(), 0);
        QCOMPARE(E::textos(editor->sesion().renglones()), textosOriginales);
    }

    // While one application waits on the service, a second one does nothing.
    void aplicarMientrasOtraEspera()
    {
        const QString codigo = crear();
        const QJsonObject m = conAccion(
            7, QJsonObject {{"tipo", "escena_nueva"}, {"encabezado", "INT. FIN - NOCHE"}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // The service holds back its answer to the resolution until soltar() is called with the
        // same name. By then the scene is already in the document, so the test stops the first
        // application between its change and its end.
        m_entorno.servicio.fallar(
            QJsonObject {{"metodo", "POST"},
                         {"ruta", E::ruta(codigo, "/corvalis/mensajes/7/propuesta-resuelta")},
                         {"retener", "resolucion"},
                         {"veces", 1}});

        // A QCoro task starts running when called and goes on until its first wait, so `enviando`
        // is already true on the next line. Keeping the task lets the test wait for its end later.
        QCoro::Task<> primera = corvalis.aplicar(m);
        QVERIFY(corvalis.enviando);
        // That this wait ends at all shows that the second call returns at once and does not queue
        // behind the first, whose answer is still held.
        Tareas::esperar(corvalis.aplicar(m));
        QCOMPARE(E::textos(editor->sesion().renglones()).count("INT. FIN - NOCHE"), 1);
        // The second call must not clear the flag either, because it belongs to the application
        // still waiting.
        QVERIFY(corvalis.enviando);

        m_entorno.servicio.soltar("resolucion");
        // QCoro tasks can be moved but not copied, hence the std::move.
        Tareas::esperar(std::move(primera));
        QVERIFY(!corvalis.enviando);
        QCOMPARE(E::textos(editor->sesion().renglones()).count("INT. FIN - NOCHE"), 1);
        // The ignored call must leave no trace on the service: one resolution for two calls.
        QCOMPARE(resoluciones(codigo, 7, "accion"), 1);
    }

    // A structure template: the running time first when the script has none, then the settings
    // with the template and no custom structure. A duration that is no number of a minute or
    // more, or a script that has one, asks for no running time.
    void efectoEstructura_data()
    {
        // Undefined means "not there": in `delGuion` the script has no running time, and in
        // `pedida` no request for one is expected.
        QTest::addColumn<QJsonValue>("duracion");
        QTest::addColumn<QJsonValue>("delGuion");
        QTest::addColumn<QJsonValue>("pedida");
        QTest::addColumn<QString>("texto");
        const QString frase = "Estructura narrativa: El viaje.";
        QTest::newRow("sin duración del guion")
            << QJsonValue(95) << QJsonValue(QJsonValue::Undefined) << QJsonValue(95)
            << frase + " Duración del guion: 95 min.";
        QTest::newRow("con duración del guion")
            << QJsonValue(95) << QJsonValue(100) << QJsonValue(QJsonValue::Undefined) << frase;
        // The running time is sent in whole minutes with the fraction cut: 2.7 asks for 2, and the
        // text says 2 as well.
        QTest::newRow("una fracción") << QJsonValue(2.7) << QJsonValue(QJsonValue::Undefined)
                                      << QJsonValue(2) << frase + " Duración del guion: 2 min.";
        QTest::newRow("en texto") << QJsonValue("95") << QJsonValue(QJsonValue::Undefined)
                                  << QJsonValue(QJsonValue::Undefined) << frase;
        // Cutting 0.5 would give 0 minutes, so the value is dropped altogether and the structure
        // is set without it.
        QTest::newRow("menos de un minuto") << QJsonValue(0.5) << QJsonValue(QJsonValue::Undefined)
                                            << QJsonValue(QJsonValue::Undefined) << frase;
    }
    void efectoEstructura()
    {
        QFETCH(QJsonValue, duracion);
        QFETCH(QJsonValue, delGuion);
        QFETCH(QJsonValue, pedida);
        QFETCH(QString, texto);
        QJsonObject extra;
        if (!delGuion.isUndefined())
            extra.insert("duracionMinutos", delGuion);
        const QString codigo = crear(extra);
        auto editor = abrirCon(codigo, {});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        // Makes sure the session really starts with, or without, a running time. The row would
        // prove nothing if the record's value had not arrived.
        QCOMPARE(sesion.duracionMinutos().has_value(), !delGuion.isUndefined());
        // Forgets the requests made while opening, so that those listed below come from the effect
        // alone.
        m_entorno.servicio.borrarPeticiones();

        const QJsonObject accion {{"tipo", "estructura"},
                                  {"estructura", "viaje_heroe"},
                                  {"nombre", "El viaje"},
                                  {"duracion", duracion}};
        // efecto() is called directly: it does the work outside the document and hands back the
        // text. The alert, the notice and the resolution belong to aplicar().
        QCOMPARE(Tareas::esperar(consultor(*editor).efecto(accion, &sesion)), texto);

        QList<QJsonObject> parches;
        for (const QJsonValue &peticion : peticiones(codigo)) {
            if (peticion.toObject().value("metodo") == QJsonValue("PATCH"))
                parches.append(peticion.toObject());
        }
        // Serves as the number of running-time requests and also as the index of the settings
        // request. For 95 minutes there are two, with the settings at index 1; with no running
        // time there is one, at index 0.
        const qsizetype configuracion = pedida.isUndefined() ? 0 : 1;
        QCOMPARE(parches.size(), configuracion + 1);
        if (!pedida.isUndefined()) {
            // The path ends in the script's code, so the running time goes to the script's own
            // record and not to its settings.
            QVERIFY(parches.at(0).value("ruta").toString().endsWith(codigo));
            QCOMPARE(cuerpoDe(parches.at(0)), (QJsonObject {{"duracionMinutos", pedida}}));
            QCOMPARE(sesion.duracionMinutos(), std::optional<int>(pedida.toInt()));
        }
        QVERIFY(es(parches.at(configuracion), "/configuracion", "PATCH"));
        // The custom structure's id is sent as an explicit null. Leaving it out would keep an
        // older id beside the new template.
        QCOMPARE(cuerpoDe(parches.at(configuracion)).value("cambios").toObject(),
                 (QJsonObject {{"estructura_narrativa", "viaje_heroe"},
                               {"estructura_narrativa_personalizada_id", QJsonValue::Null}}));
        QCOMPARE(sesion.datosConfiguracion().value("estructura_narrativa"),
                 QJsonValue("viaje_heroe"));
    }

    // Without a template key the settings get JSON null for it.
    void efectoEstructuraSinClave()
    {
        const QString codigo = crear(QJsonObject {{"duracionMinutos", 100}});
        auto editor = abrirCon(codigo, {});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        // Fills both keys first so that the nulls have something to replace. This sends a settings
        // request of its own, which is why the last one is examined below.
        Tareas::esperar(sesion.cambiarConfiguracion(
            QJsonObject {{"estructura_narrativa", "tres_actos"},
                         {"estructura_narrativa_personalizada_id", "e9"}}));
        const QString texto = Tareas::esperar(
            consultor(*editor).efecto(QJsonObject {{"tipo", "estructura"}}, &sesion));
        // The action has no name either, so its place in the sentence stays empty.
        QCOMPARE(texto, QStringLiteral("Estructura narrativa: ."));
        const QJsonArray parches
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH");
        QCOMPARE(cuerpoDe(parches.last()).value("cambios").toObject(),
                 (QJsonObject {{"estructura_narrativa", QJsonValue::Null},
                               {"estructura_narrativa_personalizada_id", QJsonValue::Null}}));
        // The session may hold null or drop the key; both mean that no structure is set, so both
        // are accepted.
        for (const char *clave :
             {"estructura_narrativa", "estructura_narrativa_personalizada_id"}) {
            const QJsonValue valor = sesion.datosConfiguracion().value(clave);
            QVERIFY2(valor.isNull() || valor.isUndefined(), clave);
        }
    }

    // A new structure is saved with its lanes only when there are two or more, becomes the
    // library and the script's structure.
    void efectoEstructuraNueva_data()
    {
        QTest::addColumn<QJsonValue>("lineas");
        QTest::addColumn<bool>("conCarriles");
        const auto linea = [](const QString &nombre) {
            return QJsonObject {
                {"nombre", nombre},
                {"puntos", QJsonArray {QJsonObject {{"etiqueta", "Giro"}, {"desde", 25}}}}};
        };
        QTest::newRow("sin líneas") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("una línea") << QJsonValue(QJsonArray {linea("A")}) << false;
        QTest::newRow("dos líneas") << QJsonValue(QJsonArray {linea("A"), linea("B")}) << true;
        // An entry that is not an object does not count as a lane. Two entries with one valid
        // leave a single lane, too few to be sent.
        QTest::newRow("dos, una que no es registro")
            << QJsonValue(QJsonArray {linea("A"), "B"}) << false;
        QTest::newRow("un texto") << QJsonValue("A, B") << false;
    }
    void efectoEstructuraNueva()
    {
        QFETCH(QJsonValue, lineas);
        QFETCH(bool, conCarriles);
        const QString codigo = crear(QJsonObject {{"duracionMinutos", 100}});
        auto editor = abrirCon(codigo, {});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        QJsonObject accion {
            {"tipo", "estructura_nueva"},
            {"nombre", "Mía"},
            {"puntos", QJsonArray {QJsonObject {{"etiqueta", "Inicio"}, {"desde", 0}}}}};
        // Undefined means the action has no "lineas" key at all.
        if (!lineas.isUndefined())
            accion.insert("lineas", lineas);

        const QString texto = Tareas::esperar(consultor(*editor).efecto(accion, &sesion));

        QCOMPARE(texto, QStringLiteral("Se creó la estructura «Mía» y quedó activa."));
        // Structures are created at a path outside the script's, so the requests are looked up
        // there.
        const QJsonArray creadas = m_entorno.servicio.peticiones("estructuras-narrativas", "POST");
        QCOMPARE(creadas.size(), 1);
        const QJsonObject cuerpo = cuerpoDe(creadas.at(0));
        QCOMPARE(cuerpo.value("nombre"), QJsonValue("Mía"));
        QCOMPARE(cuerpo.value("puntos"), accion.value("puntos"));
        // With fewer than two lanes the key itself must be missing; an empty list would not pass.
        QCOMPARE(cuerpo.contains("carriles"), conCarriles);
        if (conCarriles)
            QCOMPARE(cuerpo.value("carriles"), lineas);
        const QList<QJsonObject> &biblioteca = sesion.estructuras().biblioteca();
        QCOMPARE(biblioteca.size(), 1);
        // The new structure's id is learnt from the library after the reply. The settings must
        // then hold that same id, next to the word "personalizada" in the other key.
        const QString id = biblioteca.at(0).value("id").toString();
        QCOMPARE(sesion.datosConfiguracion().value("estructura_narrativa"),
                 QJsonValue("personalizada"));
        QCOMPARE(sesion.datosConfiguracion().value("estructura_narrativa_personalizada_id"),
                 QJsonValue(id));
    }

    // A reply that names no new structure: the library is what it lists, the alert carries the
    // core's kind of error, the settings stay and the proposal stays open.
    void estructuraNuevaSinId()
    {
        const QString codigo = crear(QJsonObject {{"duracionMinutos", 100}});
        const QJsonObject m = conAccion(7,
                                        QJsonObject {{"tipo", "estructura_nueva"},
                                                     {"nombre", "Mía"},
                                                     {"puntos", QJsonArray()}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QJsonObject otra {{"id", "e77"}, {"nombre", "Otra"}, {"puntos", QJsonArray()}};
        // With status 200 this is a successful answer, not an HTTP failure. Its body lists only an
        // older structure, so what is tested is a creation that seems to work but cannot be told
        // apart in the reply.
        m_entorno.servicio.fallar(
            QJsonObject {{"metodo", "POST"},
                         {"ruta", "estructuras-narrativas"},
                         {"estado", 200},
                         {"cuerpo", QJsonObject {{"biblioteca", QJsonArray {otra}}}},
                         {"veces", 1}});

        Tareas::esperar(consultor(*editor).aplicar(m));

        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"JavaScript: No se pudo crear la estructura."});
        QCOMPARE(sesion.estructuras().biblioteca(), QList<QJsonObject> {otra});
        // The key is missing altogether: the settings were not touched, not even with a null.
        QVERIFY(!sesion.datosConfiguracion().contains("estructura_narrativa"));
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/configuracion"), "PATCH"), 0);
        QCOMPARE(resoluciones(codigo, 7, "accion"), 0);
        QVERIFY(!consultor(*editor).enviando);
    }

    // The title: the script's record on the service, then the session; the notice names it and
    // the proposal is resolved.
    void aplicarTitulo()
    {
        const QString codigo = crear();
        const QJsonObject m = conAccion(7, QJsonObject {{"tipo", "titulo"}, {"nombre", "Nuevo"}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        // Clears what loading asked for, so the single PATCH found below can only come from the
        // application.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(consultor(*editor).aplicar(m));

        const QJsonArray parches = m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH");
        QCOMPARE(parches.size(), 1);
        // The whole body is compared, so a rename that sent other fields of the script along would
        // fail.
        QCOMPARE(cuerpoDe(parches.at(0)), (QJsonObject {{"titulo", "Nuevo"}}));
        QCOMPARE(editor->sesion().titulo(), QStringLiteral("Nuevo"));
        QCOMPARE(editor->control().avisoBreve.value(),
                 std::optional<QString>("El guion ahora se llama «Nuevo»."));
        QCOMPARE(resoluciones(codigo, 7, "accion"), 1);
        QVERIFY(m_escritorio.alertas().isEmpty());
        // The title lives in the script's record and is not one of its lines, so the document must
        // not change.
        QCOMPARE(E::textos(editor->sesion().renglones()), textosOriginales);
    }

    // Only a title action with a name renames: another kind, or a blank or missing name, is
    // something the consultant cannot do, and the title stays.
    void efectoSinTitulo_data()
    {
        QTest::addColumn<QJsonObject>("accion");
        QTest::newRow("otra clase") << QJsonObject {{"tipo", "otra"}, {"nombre", "Nuevo"}};
        QTest::newRow("sin clase") << QJsonObject {{"nombre", "Nuevo"}};
        QTest::newRow("título sin nombre") << QJsonObject {{"tipo", "titulo"}};
        // Spaces alone count as no name, so the script cannot end up with a title that looks
        // empty.
        QTest::newRow("título en blanco") << QJsonObject {{"tipo", "titulo"}, {"nombre", "  "}};
        // A number is not turned into a title: 3 does not rename the script to "3".
        QTest::newRow("título que no es texto") << QJsonObject {{"tipo", "titulo"}, {"nombre", 3}};
    }
    void efectoSinTitulo()
    {
        QFETCH(QJsonObject, accion);
        const QString codigo = crear();
        auto editor = abrirCon(codigo, {});
        QVERIFY(editor);
        m_entorno.servicio.borrarPeticiones();
        SesionGuion &sesion = editor->sesion();

        // Waits for the task and gives back the error it ended with, or nothing if it ended well.
        // The check that follows fails in the second case, before the error is read.
        const std::optional<Error> fallo
            = Tareas::error<Error>(consultor(*editor).efecto(accion, &sesion));

        QVERIFY(fallo);
        QCOMPARE(fallo->descripcion(), QStringLiteral("No sé hacer eso."));
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo), "PATCH"), 0);
        QCOMPARE(sesion.titulo(), QStringLiteral("Consultor"));
    }

    // Through the whole road: the core hands a title without a name over, the alert says the
    // consultant cannot do it, and the proposal stays open.
    void aplicarTituloSinNombre()
    {
        const QString codigo = crear();
        const QJsonObject m = conAccion(7, QJsonObject {{"tipo", "titulo"}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        // In the test above the same failure leaves efecto() as an error. Here aplicar() must
        // catch it, show its text and put `enviando` back, or the consultant would stay locked for
        // later proposals.
        Tareas::esperar(consultor(*editor).aplicar(m));
        QCOMPARE(m_escritorio.alertas(), QStringList {"No sé hacer eso."});
        QCOMPARE(editor->sesion().titulo(), QStringLiteral("Consultor"));
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo), "PATCH"), 0);
        QCOMPARE(resoluciones(codigo, 7, "accion"), 0);
        QVERIFY(!consultor(*editor).enviando);
    }

    // The settings refused by the service: its error in the alert, the proposal open. The
    // running time set before stays.
    void configuracionRechazada()
    {
        const QString codigo = crear();
        const QJsonObject m = conAccion(7,
                                        QJsonObject {{"tipo", "estructura"},
                                                     {"estructura", "viaje_heroe"},
                                                     {"nombre", "El viaje"},
                                                     {"duracion", 95}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        // Only the settings path fails. The running time goes to the script's own path, so its
        // request succeeds before this one is refused.
        m_entorno.servicio.fallar(QJsonObject {{"metodo", "PATCH"},
                                               {"ruta", E::ruta(codigo, "/configuracion")},
                                               {"estado", 500},
                                               {"cuerpo", QJsonObject {{"message", "Se cayó."}}},
                                               {"veces", 1}});

        Tareas::esperar(consultor(*editor).aplicar(m));

        // The alert joins the HTTP status with the "message" of the service's answer.
        QCOMPARE(m_escritorio.alertas(), QStringList {"Error 500: Se cayó."});
        QCOMPARE(resoluciones(codigo, 7, "accion"), 0);
        QVERIFY(!consultor(*editor).resuelta(consultor(*editor).mensajes().constFirst(), "accion"));
        QVERIFY(!consultor(*editor).enviando);
        // The two requests are separate and nothing takes the first one back, so the 95 minutes
        // remain although the structure was not set.
        QCOMPARE(editor->sesion().duracionMinutos(), std::optional<int>(95));
        QCOMPARE(editor->control().avisoBreve.value(), std::nullopt);
    }

    // The running time refused by the service comes back unset without an error: the text then
    // says nothing of it, and the structure is set all the same.
    void duracionRechazada()
    {
        const QString codigo = crear();
        auto editor = abrirCon(codigo, {});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        // The running time is asked for first, so the one failure prepared here is spent on it and
        // the settings request that follows goes through.
        m_entorno.servicio.fallar(QJsonObject {{"metodo", "PATCH"},
                                               {"ruta", E::ruta(codigo)},
                                               {"estado", 500},
                                               {"cuerpo", QJsonObject {{"message", "No."}}},
                                               {"veces", 1}});
        const QJsonObject accion {{"tipo", "estructura"},
                                  {"estructura", "viaje_heroe"},
                                  {"nombre", "El viaje"},
                                  {"duracion", 95}};

        const QString texto = Tareas::esperar(consultor(*editor).efecto(accion, &sesion));

        QCOMPARE(texto, QStringLiteral("Estructura narrativa: El viaje."));
        // A refused value must not stay in the session as if it had been saved.
        QCOMPARE(sesion.duracionMinutos(), std::nullopt);
        QCOMPARE(sesion.datosConfiguracion().value("estructura_narrativa"),
                 QJsonValue("viaje_heroe"));
    }

    // A version replaces the passage through the core, says so and resolves the rewrite; the same
    // rewrite again finds the passage changed.
    void reemplazarConLaSegunda()
    {
        // The writing count must be on here too, or the 0 checked below would prove nothing.
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", true}}}});
        const QString codigo = crear();
        const QJsonObject m = respuesta(8, QJsonObject {{"reescritura", reescrituraLluvia()}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        Corvalis &corvalis = consultor(*editor);
        EscrituraGuion *escritura = EscrituraGuion::de(sesion);
        QTRY_VERIFY(escritura->activa());
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);

        // The index counts from 0 and the notice from 1: index 1 puts in "Diluvia sobre la ropa."
        // and the text says version 2.
        Tareas::esperar(corvalis.reemplazar(m, 1));

        QStringList esperados = textosOriginales;
        esperados[3] = "Diluvia sobre la ropa.";
        QCOMPARE(E::textos(sesion.renglones()), esperados);
        QCOMPARE(editor->control().avisoBreve.value(),
                 std::optional<QString>("Se reemplazó con la versión 2. Puedes deshacerlo con "
                                        "Ctrl+Z."));
        // The resolution carries the key "reescritura", separate from the "accion" that an applied
        // action uses.
        QCOMPARE(resoluciones(codigo, 8, "reescritura"), 1);
        QVERIFY(m_escritorio.alertas().isEmpty());
        // The version's words are the consultant's, not the writer's.
        escritura->tecla();
        escritura->confirmar(false);
        QCOMPARE(escritura->hoyAgregadas(), qint64(0));

        // The rewrite still expects "Llueve sobre la ropa tendida." in line a2, but the line now
        // reads "Diluvia sobre la ropa.". That mismatch is what protects text changed since the
        // question was asked.
        Tareas::esperar(corvalis.reemplazar(m, 1));
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"Ese pasaje cambió desde que se lo pediste al Corvalis: elígelo "
                              "otra vez."});
        QCOMPARE(E::textos(sesion.renglones()), esperados);
        QCOMPARE(resoluciones(codigo, 8, "reescritura"), 1);
        // Unlike aplicar(), neither the successful replacement nor the refused one touches
        // `enviando`.
        QCOMPARE(enviando.count(), 0);
        QTRY_VERIFY(E::quieta(sesion));
        QCOMPARE(m_entorno.textosDelServicio(codigo), esperados);
    }

    // A reader may not replace either.
    void reemplazarSoloLectura()
    {
        const QString codigo = crear(
            QJsonObject {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        sembrar(codigo);
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        const QJsonObject m = respuesta(8, QJsonObject {{"reescritura", reescrituraLluvia()}});
        // Version 0 exists and its passage is unchanged, so the reader's role is the only reason
        // left to refuse.
        Tareas::esperar(consultor(*editor).reemplazar(m, 0));
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"Sólo quien puede editar el guion puede reemplazarlo."});
        QCOMPARE(E::textos(editor->sesion().renglones()), textosOriginales);
    }

    // Asking for other versions rebuilds the passage as it was asked about, drops the attached
    // passage, and sends at once only with an instruction, an empty one included (no label then).
    void afinar_data()
    {
        // Tells "no instruction" apart from "an empty one", which the text column alone cannot do.
        // The test turns false into an empty optional.
        QTest::addColumn<bool>("conIndicacion");
        QTest::addColumn<QString>("indicacion");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::addColumn<QString>("enviadas");
        QTest::newRow("sin indicación") << false << "" << QStringList() << "";
        QTest::newRow("indicación vacía") << true << "" << QStringList() << "Más seco";
        // The new instruction is added to the earlier ones with " · " between them: "Más seco" and
        // "Más cortas" go out as "Más seco · Más cortas". An empty one adds neither text nor
        // separator.
        QTest::newRow("más cortas")
            << true << "Más cortas" << QStringList {"Más cortas"} << "Más seco · Más cortas";
    }
    void afinar()
    {
        QFETCH(bool, conIndicacion);
        QFETCH(QString, indicacion);
        QFETCH(QStringList, etiquetas);
        QFETCH(QString, enviadas);
        const QString codigo = crear();
        // The passage mixes good lines with bad ones on purpose: a first line without a kind, a
        // loose text in place of an object, and a line whose id and text are numbers and whose
        // kind is empty.
        const QJsonObject reescritura {
            {"tipo", "condensar"},
            {"original",
             QJsonArray {QJsonObject {{"id", "a1"}, {"texto", "Marta cuenta monedas."}}, "suelto",
                         QJsonObject {{"id", 3}, {"tipo", ""}, {"texto", 5}},
                         QJsonObject {{"id", "a2"}, {"tipo", "dialogue"}, {"texto", "Ya."}}}},
            {"parcial", QJsonObject {{"desde", 0}, {"hasta", 5}}},
            {"escenaId", "h1"},
            {"indicaciones", "Más seco"}};
        const QJsonObject m = respuesta(9, QJsonObject {{"reescritura", reescritura}});
        auto editor = abrirCon(codigo, QJsonArray {m});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // A passage from another scene is attached beforehand, so the test can see that it is
        // dropped and does not mix with the rebuilt one.
        corvalis.seleccion = Corvalis::Seleccion {"Llueve.", QStringLiteral("h2")};
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(
            corvalis.afinar(m, conIndicacion ? std::optional(indicacion) : std::nullopt));

        // Four entries go in and four lines come out: a bad entry becomes a blank line and is not
        // skipped. A missing or empty kind becomes "action", and an id or text of the wrong type
        // becomes empty.
        const QJsonObject pasaje {
            {"renglones",
             QJsonArray {
                 QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"texto", "Marta cuenta monedas."}},
                 QJsonObject {{"id", ""}, {"tipo", "action"}, {"texto", ""}},
                 QJsonObject {{"id", ""}, {"tipo", "action"}, {"texto", ""}},
                 QJsonObject {{"id", "a2"}, {"tipo", "dialogue"}, {"texto", "Ya."}}}},
            {"parcial", QJsonObject {{"desde", 0}, {"hasta", 5}}},
            {"escenaId", "h1"}};
        QCOMPARE(corvalis.seleccion.value(), std::nullopt);
        const QList<QJsonObject> enviados = [&] {
            QList<QJsonObject> lista;
            for (const QJsonValue &p : pedidosCorvalis(m_entorno, codigo, "/reescribir", "POST"))
                lista.append(cuerpoDe(p));
            return lista;
        }();
        if (!conIndicacion) {
            // The request waits for the writer with everything needed to send it later: the kind,
            // the passage, no labels, the id of the message it refers to and the earlier
            // instructions.
            const Corvalis::Pedido esperado {"condensar", pasaje, etiquetas, 9, "Más seco"};
            QCOMPARE(corvalis.pedido.value(), std::optional(esperado));
            QVERIFY(enviados.isEmpty());
            // Nothing was sent in this row, so the checks on the sent body do not apply.
            return;
        }
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados.at(0).value("tipo"), QJsonValue("condensar"));
        QCOMPARE(enviados.at(0).value("renglones"), pasaje.value("renglones"));
        QCOMPARE(enviados.at(0).value("parcial"), pasaje.value("parcial"));
        QCOMPARE(enviados.at(0).value("escenaId"), QJsonValue("h1"));
        // Ties the new request to message 9, the one whose rewrite is being refined.
        QCOMPARE(enviados.at(0).value("sobre"), QJsonValue(9));
        QCOMPARE(enviados.at(0).value("indicaciones"), QJsonValue(enviadas));
        // Once sent, the pending request is cleared, so it cannot go out a second time.
        QCOMPARE(corvalis.pedido.value(), std::nullopt);
        QVERIFY(!corvalis.enviando);
    }

    // A rewrite without a kind, instructions or an id asks again as a plain rewrite.
    void afinarConLoMinimo()
    {
        // No window or session is needed here: without an instruction, afinar() only prepares the
        // pending request.
        Corvalis corvalis;
        // The id is a text and the kind a number. Neither is converted: the message reference
        // stays unset and the kind falls back to "reescribir".
        const QJsonObject m {{"id", "9"},
                             {"datos", QJsonObject {{"reescritura", QJsonObject {{"tipo", 4}}}}}};
        Tareas::esperar(corvalis.afinar(m, std::nullopt));
        // The partial range and the scene are present as null and not left out, and the passage
        // has an empty list of lines.
        const QJsonObject pasaje {{"renglones", QJsonArray()},
                                  {"parcial", QJsonValue::Null},
                                  {"escenaId", QJsonValue::Null}};
        const Corvalis::Pedido esperado {"reescribir", pasaje, {}, std::nullopt, ""};
        QCOMPARE(corvalis.pedido.value(), std::optional(esperado));

        Corvalis sinReescritura;
        // QString() is an instruction, though an empty one, so this call would send if there were
        // a rewrite. Without one, nothing is prepared.
        Tareas::esperar(sinReescritura.afinar(QJsonObject {{"id", 9}}, QString()));
        QCOMPARE(sinReescritura.pedido.value(), std::nullopt);
    }

    // The signature of the changed scenes: the diagnosis' id, its changed and new scenes, and
    // its deleted ones; nothing without a diagnosis or its changes.
    void firmaCambios_data()
    {
        QTest::addColumn<QJsonValue>("diagnostico");
        QTest::addColumn<QString>("firma");
        // The id may be a number, a text or Undefined; the last leaves the key out of the
        // diagnosis.
        const auto con = [](const QJsonValue &id, const QJsonObject &cambios) {
            QJsonObject d {{"cambios", cambios}};
            if (!id.isUndefined())
                d.insert("id", id);
            return QJsonValue(d);
        };
        QTest::newRow("sin diagnóstico") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("sin cambios") << QJsonValue(QJsonObject {{"id", 41}}) << "";
        // The form is id, colon, changed and then new scenes joined by commas, a bar, and the
        // deleted ones. Id 41 with a1 changed and b2 new gives "41:a1,b2|".
        QTest::newRow("una cambiada y una nueva")
            << con(41, {{"cambiadas", QJsonArray {"a1"}}, {"nuevas", QJsonArray {"b2"}}})
            << "41:a1,b2|";
        QTest::newRow("borradas") << con("d7", {{"borradas", QJsonArray {"x", "y"}}}) << "d7:|x,y";
        // A list counts only if it is an array made wholly of texts. "a1" is no array, and the 3
        // in the second list rules out b2 along with it, so only c3 is left.
        QTest::newRow("una lista que no lo es") << con(41,
                                                       {{"cambiadas", "a1"},
                                                        {"nuevas", QJsonArray {"b2", 3}},
                                                        {"borradas", QJsonArray {"c3"}}})
                                                << "41:|c3";
        // Without an id the part before the colon is empty, but the scenes still make a signature.
        QTest::newRow("sin id") << con(QJsonValue::Undefined, {{"cambiadas", QJsonArray {"a1"}}})
                                << ":a1|";
    }
    void firmaCambios()
    {
        QFETCH(QJsonValue, diagnostico);
        QFETCH(QString, firma);
        Corvalis corvalis;
        QJsonObject registro;
        if (!diagnostico.isUndefined())
            registro.insert("diagnostico", diagnostico);
        corvalis.cv = registro;
        QCOMPARE(corvalis.firmaCambios(), firma);

        // Without a session the key ends at its point.
        corvalis.cambiosDescartados = "otra";
        // The value "otra" was set just before so that the overwrite shows even in the rows whose
        // signature is empty.
        corvalis.descartarCambios();
        QCOMPARE(corvalis.cambiosDescartados.value(), firma);
        const QVariant guardada = QSettings().value(Corvalis::claveDescartados);
        // A key that was not stored would also read back as an empty text. Checking the type
        // proves that the empty signature was really written.
        QCOMPARE(guardada.typeId(), int(QMetaType::QString));
        QCOMPARE(guardada.toString(), firma);
    }

    // The dismissed signature goes under the script's code, and the next opening reads it back.
    void descartarCambiosPorGuion()
    {
        const QString codigo = crear();
        // The diagnosis has to be on the service before cargar() runs, since the signature is
        // worked out from the record the consultant loaded.
        ponerRegistro(
            m_entorno, codigo,
            QJsonObject {
                {"diagnostico",
                 QJsonObject {{"id", 41},
                              {"resultado", QJsonObject()},
                              {"cambios", QJsonObject {{"cambiadas", QJsonArray {"h1"}}}}}}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        corvalis.descartarCambios();
        // The script's code follows the common prefix in the key, so dismissing the changes of one
        // script does not hide those of another.
        QCOMPARE(QSettings().value(Corvalis::claveDescartados + codigo).toString(),
                 QStringLiteral("41:h1|"));
        // Empties the value in memory, so that the signature found after abrir() can only come
        // from the stored settings.
        corvalis.cambiosDescartados = QString();
        Tareas::esperar(corvalis.abrir());
        QCOMPARE(corvalis.cambiosDescartados.value(), QStringLiteral("41:h1|"));
    }
};

REGISTRAR_PRUEBA(tst_CorvalisAplicar)
#include "tst_CorvalisAplicar.moc"
