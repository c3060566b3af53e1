/*
 * Runs Qt Test cases against the cards shown under a consultant's answer, most of them in a real
 * editor window fed by a prepared service record. A case usually builds JSON messages with the
 * helpers, seeds a script and its record through abrirCon(), builds the card view for one message
 * with extras(), then clicks and watches the view, the script or the requests the service
 * received. The order matters: the record must be stored before the window opens and loads it, and
 * mode or flags are set on the consultant before the view or predicate under test reads them.
 * Outcomes that arrive through the event loop are polled with QTRY macros, while plain QCOMPARE
 * and QVERIFY mark what must hold at once. esPrimeraRespuesta() and momentos() need no window and
 * work on bare objects.
 */
#include "consultor/ExtrasCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/CambioFichaCV.h"
#include "consultor/ComponentesCV.h"
#include "consultor/DatosProyectoCV.h"
#include "consultor/MomentosCV.h"
#include "consultor/VersionesCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTextDocument>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Builds a message of the consultant, finished ("listo") unless another state is passed. The id is
// a QJsonValue rather than a number so that rows can also use a text id, or Undefined for none.
QJsonObject respuesta(const QJsonValue &id, const QJsonObject &datos,
                      const QString &estado = QStringLiteral("listo"))
{
    QJsonObject m {{"rol", "corvalis"}, {"estado", estado}, {"contenido", "Va."}, {"datos", datos}};
    // An undefined id leaves the key out altogether, which is different from an id that is null.
    if (!id.isUndefined())
        m.insert("id", id);
    return m;
}

// A message of the writer. It is finished too, so only its role keeps it from counting as the
// consultant's first answer.
QJsonObject deUsuario(qint64 id)
{
    return {{"id", id}, {"rol", "usuario"}, {"estado", "listo"}, {"contenido", "¿Y?"}};
}

// A version is a list of blocks, here a single action line. The list matters:
// unaVersionQueNoEsLista() puts a bare string in its place.
QJsonArray version(const QString &texto)
{
    return QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", texto}}};
}

// A rewrite of the second scene's action line in three versions.
QJsonObject reescritura(const QJsonObject &extra = {})
{
    // The defaults come first and the keys of `extra` are laid over them, so a test can add `duda`
    // or `enfoques`, or replace a default such as `versiones`.
    QJsonObject r {
        {"original",
         QJsonArray {QJsonObject {
             {"id", "a2"}, {"tipo", "action"}, {"texto", "Llueve sobre la ropa tendida."}}}},
        {"versiones",
         QJsonArray {version("Llovizna."), version("Diluvia sobre la ropa."), version("Escampa.")}},
        {"escenaId", "h2"}};
    // insert() overwrites an existing key, which is what lets `extra` win over the defaults above.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// The recorded request keeps its body as JSON text inside the `cuerpo` string, so it is parsed a
// second time. A body that does not parse gives an empty object, and the comparison on its keys
// then fails instead of crashing.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Finds a button by class and exact text at any depth and returns the first match, or null. Null
// is also a result in its own right: versiones() uses it to prove that a reader gets no refining
// buttons. The class argument has to be the real one, since the same text under another class is
// not found.
template<class B>
B *boton(const QWidget &dentro, const QString &texto)
{
    for (B *uno : dentro.findChildren<B *>()) {
        if (uno->text() == texto)
            return uno;
    }
    return nullptr;
}

// Reads the text of a field without the caller knowing whether it is a one-line or a multi-line
// editor. Another kind of widget, or null, gives an empty string, because qobject_cast returns
// null for both.
QString escritoEn(const QWidget *campo)
{
    if (const auto *linea = qobject_cast<const QLineEdit *>(campo))
        return linea->text();
    if (const auto *texto = qobject_cast<const QPlainTextEdit *>(campo))
        return texto->toPlainText();
    return {};
}

// The plain text of a rich label.
QString plano(const QLabel *etiqueta)
{
    // Passing the label's text through a document drops the tags and decodes the entities, so
    // momentos() compares the words a reader sees and not the markup.
    QTextDocument documento;
    documento.setHtml(etiqueta->text());
    return documento.toPlainText();
}

} // namespace

// The cards under a finished answer in an offscreen editor window: which are shown and in what
// order, the paths, the rewrite versions and their buttons, the moments list, and the two
// predicates that decide the project data form. Real clicks; the stand-in service and relay; the
// real collaboration core.
class tst_ExtrasCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // A cloud script of Ana's in its window; the consultant's record is `registro` with consent,
    // loaded once.
    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, QJsonObject registro,
                                           const QJsonObject &extra = {})
    {
        // Creates the script with the first user as owner and hands its code back through
        // `codigo`, which callers need later to look up requests or build a settings key. Keys in
        // `extra` are laid over these and replace equal ones.
        QJsonObject datos {
            {"dueno", m_entorno.ana.id}, {"titulo", "Consultor"}, {"contenido", tresEscenas()}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            datos.insert(it.key(), it.value());
        codigo = m_entorno.servicio.gancho("POST", "guiones", datos)
                     .toObject()
                     .value("codigo")
                     .toString();
        // Consent is written over whatever the test's record says, and the record is stored before
        // the window opens so that the load below finds it.
        registro.insert("consentido", true);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        // Waiting for the load here means that a caller finds the record's messages as soon as
        // this returns. If the window did not open, null goes back and the caller's QVERIFY stops
        // the test.
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

    // The extras of the record's message `id`, shown.
    static std::unique_ptr<ExtrasCV> extras(EditorNativo &editor, qint64 id)
    {
        // The view is given the editor's consultant and session, so the editor has to outlive it.
        // The tests declare the editor first and the view after it, and locals are destroyed in
        // reverse order.
        Corvalis &cv = consultor(editor);
        for (const QJsonObject &m : cv.mensajes()) {
            // The comparison is between JSON values, so a message whose id is the text "5" does
            // not match the number 5.
            if (m.value("id") != QJsonValue(id))
                continue;
            auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
            // The view needs a size and has to be shown, because tests click inside it and one
            // checks that a field is visible, which is false under a hidden parent.
            vista->resize(380, 600);
            vista->show();
            return vista;
        }
        return nullptr;
    }

private Q_SLOTS:
    // iniciar() returns a text that is empty on success; anything else fails the setup, and Qt
    // Test then skips the test functions.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ExtrasCV").isEmpty(), "entorno"); }
    // Qt Test calls this before each test function and again before each data row, so a row does
    // not build on the script, preferences or consultant of the row before it.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Which cards a message's extras call for, and their order.
    void tarjetas_data()
    {
        // The rows give the extras of a single answer and the card names expected from them.
        // tarjetas() stores them beside a sheet whose `generos` is "Drama", and the sheet rows
        // depend on that value.
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QStringList>("tarjetas");
        const QJsonObject accion {{"tipo", "notas"}};
        const QJsonObject recuerdo {{"texto", "Marta odia la lluvia."}};
        const QJsonObject hito {{"tipo", "estructura"}};
        QTest::newRow("caminos y aviso vacíos")
            << QJsonObject {{"caminos", QJsonArray()}, {"aviso", ""}} << QStringList();
        // Neither the number 3 nor an empty object is a text, so no path is left and the card is
        // not shown.
        QTest::newRow("caminos sin textos")
            << QJsonObject {{"caminos", QJsonArray {3, QJsonObject()}}} << QStringList();
        // One usable text is enough for the card, even with a value of the wrong type before it.
        QTest::newRow("un camino entre otras cosas")
            << QJsonObject {{"caminos", QJsonArray {3, "Ir por el villano"}}}
            << QStringList {"caminos"};
        // Spaces and tabs at the ends are ignored: " Drama\t" becomes "Drama", which the sheet
        // already has, so there is nothing to propose.
        QTest::newRow("el mismo valor de la ficha, con espacios")
            << QJsonObject {{"ficha",
                             QJsonArray {
                                 QJsonObject {{"campo", "generos"}, {"valor", " Drama\t"}}}}}
            << QStringList();
        // A line break is not trimmed, so "Drama\n" differs from "Drama" and the proposal is
        // shown.
        QTest::newRow("un salto de línea no se recorta")
            << QJsonObject {{"ficha",
                             QJsonArray {QJsonObject {{"campo", "generos"}, {"valor", "Drama\n"}}}}}
            << QStringList {"ficha.generos"};
        // "Terror" differs from "Drama" and would be shown, so the name in `resueltas` is what
        // hides it. Sheet proposals are resolved one field at a time, under "ficha." plus the
        // field.
        QTest::newRow("la ficha ya resuelta")
            << QJsonObject {{"ficha",
                             QJsonArray {QJsonObject {{"campo", "generos"}, {"valor", "Terror"}}}},
                            {"resueltas", QJsonArray {"ficha.generos"}}}
            << QStringList();
        // Without a field the proposal still gets a card, named by the bare prefix "ficha.", while
        // the plain string "tono" is skipped because it is not an object.
        QTest::newRow("ficha sin campo, y una que no es registro")
            << QJsonObject {{"ficha", QJsonArray {QJsonObject {{"valor", "Algo"}}, "tono"}}}
            << QStringList {"ficha."};
        // Resolving one proposal closes that one alone; the rewrite of the same answer stays open.
        QTest::newRow("acción resuelta, reescritura abierta")
            << QJsonObject {{"accion", accion},
                            {"reescritura", reescritura()},
                            {"resueltas", QJsonArray {"accion"}}}
            << QStringList {"reescritura"};
        // Each value has a type its card cannot use: a string and a list where an object belongs,
        // a number for a text, an object for a list. They are treated as absent.
        QTest::newRow("valores de otro tipo") << QJsonObject {{"accion", "notas"},
                                                              {"reescritura", QJsonArray()},
                                                              {"aviso", 3},
                                                              {"ficha", QJsonObject()}}
                                              << QStringList();
        // The extras are written in an order unlike the expected one, so the order must come from
        // the view. The two sheet cards follow their list, `tono` before `generos`, and not the
        // alphabet.
        QTest::newRow("todas, en su orden")
            << QJsonObject {{"hito", hito},
                            {"recuerdo", recuerdo},
                            {"reescritura", reescritura()},
                            {"accion", accion},
                            {"ficha",
                             QJsonArray {QJsonObject {{"campo", "tono"}, {"valor", "Seco"}},
                                         QJsonObject {{"campo", "generos"}, {"valor", "Terror"}}}},
                            {"aviso", "Ojo con la escena 3."},
                            {"caminos", QJsonArray {"Ir por el villano"}}}
            << QStringList {"caminos", "aviso",       "ficha.tono", "ficha.generos",
                            "accion",  "reescritura", "recuerdo",   "hito"};
    }
    void tarjetas()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(QStringList, tarjetas);
        QString codigo;
        // "Drama" in the stored sheet is the value the `generos` proposals of the rows are
        // measured against.
        auto editor = abrirCon(
            codigo,
            QJsonObject {{"mensajes", QJsonArray {respuesta(5, datos)}},
                         {"ficha", QJsonObject {{"datos", QJsonObject {{"generos", "Drama"}}}}}});
        QVERIFY(editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        QCOMPARE(vista->tarjetas(), tarjetas);
        // Each card stands in the stack under its name, in that order.
        QStringList enLaPila;
        // The cards are grandchildren of the view: one level for the container, one for the cards.
        // Searching direct children at both levels keeps named widgets inside a card, such as a
        // label called "enfoque", out of the list.
        for (QWidget *hijo : vista->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            for (QWidget *tarjeta : hijo->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!tarjeta->objectName().isEmpty())
                    enLaPila.append(tarjeta->objectName());
            }
        }
        QCOMPARE(enLaPila, tarjetas);
    }

    // The first finished answer of the consultant; a message without a numeric id stands for it
    // only while there is none.
    void esPrimeraRespuesta_data()
    {
        // Two conversations serve several rows. In `sinTerminar` the only answer is still
        // "pendiente", so there is no finished one. In `conRespuestas` the first finished answer
        // has the text id "x", ahead of the numeric 3 and 4.
        QTest::addColumn<QJsonArray>("mensajes");
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<bool>("primera");
        const QJsonArray sinTerminar {deUsuario(1), respuesta(2, {}, "pendiente")};
        const QJsonArray conRespuestas {deUsuario(1), respuesta("x", {}), respuesta(3, {}),
                                        respuesta(4, {})};
        QTest::newRow("ninguna terminada, sin id")
            << sinTerminar << QJsonValue(QJsonValue::Undefined) << true;
        // With no finished answer, a message without an id counts as the first, but one that has a
        // number does not.
        QTest::newRow("ninguna terminada, con id") << sinTerminar << QJsonValue(5) << false;
        QTest::newRow("la primera tiene un id de texto: sin id")
            << conRespuestas << QJsonValue(QJsonValue::Undefined) << true;
        // The search does not skip ahead to the first numeric id: "x" comes first, so 3 is not the
        // first answer, and a message without an id still matches.
        QTest::newRow("la primera tiene un id de texto: con id")
            << conRespuestas << QJsonValue(3) << false;
        QTest::newRow("la primera terminada")
            << QJsonArray {deUsuario(1), respuesta(3, {}), respuesta(4, {})} << QJsonValue(3)
            << true;
        QTest::newRow("otra") << QJsonArray {deUsuario(1), respuesta(3, {}), respuesta(4, {})}
                              << QJsonValue(4) << false;
        // The text "3" is not converted, so it does not match the stored number 3.
        QTest::newRow("un id de texto no es número")
            << QJsonArray {respuesta(3, {})} << QJsonValue("3") << false;
    }
    void esPrimeraRespuesta()
    {
        QFETCH(QJsonArray, mensajes);
        QFETCH(QJsonValue, id);
        QFETCH(bool, primera);
        // A bare consultant is enough here: the record is assigned directly, with no session,
        // window or load.
        Corvalis cv;
        cv.cv = QJsonObject {{"mensajes", mensajes}};
        // The message asked about holds just a role and perhaps an id, so the answer has to come
        // from comparing that id with the record.
        QJsonObject m {{"rol", "corvalis"}};
        if (!id.isUndefined())
            m.insert("id", id);
        QCOMPARE(cv.esPrimeraRespuesta(m), primera);
    }

    // Whether the project data form still has something to ask.
    void faltanDatos_data()
    {
        QTest::addColumn<QJsonObject>("ficha");
        QTest::addColumn<bool>("cerrados");
        QTest::addColumn<QString>("cerradoPara");
        QTest::addColumn<bool>("faltan");
        // `largo` is a complete sheet for something that is not a series. The variants below are
        // independent copies that change or drop one key, so a row fails to be complete for one
        // reason.
        const QJsonObject largo {
            {"formato", "Largometraje"}, {"duracion", "90 minutos"}, {"generos", "Drama"}};
        QJsonObject serie = largo;
        serie.insert("formato", "Serie");
        QJsonObject conEpisodios = serie;
        conEpisodios.insert("episodios", "8");
        QJsonObject miniserie = serie;
        miniserie.insert("formato", "Miniserie");
        QJsonObject sinGeneros = largo;
        sinGeneros.remove("generos");
        // `datos` are the values held in the sheet and `delGuion` those taken from the script. The
        // rows show that the script's values can fill a gap in the sheet.
        const auto conDatos = [](const QJsonObject &datos, const QJsonObject &delGuion = {}) {
            return QJsonObject {{"datos", datos}, {"delGuion", delGuion}};
        };
        QTest::newRow("vacía") << conDatos({}) << false << "" << true;
        // The sheet is empty and everything is missing, yet a closed form has nothing to ask. The
        // next two rows close it by a setting kept per script, which must not affect another
        // script.
        QTest::newRow("cerrados en el consultor") << conDatos({}) << true << "" << false;
        QTest::newRow("cerrados para este guion") << conDatos({}) << false << "este" << false;
        QTest::newRow("cerrados para otro guion") << conDatos({}) << false << "otro" << true;
        QTest::newRow("sin formato")
            << conDatos({{"duracion", "90"}, {"generos", "Drama"}}) << false << "" << true;
        QTest::newRow("formato del guion")
            << conDatos({{"duracion", "90"}, {"generos", "Drama"}}, {{"formato", "largometraje"}})
            << false << "" << false;
        // The script's format is matched in lower case: "largometraje" in the row above fills the
        // gap, while "Largometraje" is not recognised and the format still counts as missing.
        QTest::newRow("formato del guion desconocido")
            << conDatos({{"duracion", "90"}, {"generos", "Drama"}}, {{"formato", "Largometraje"}})
            << false << "" << true;
        QTest::newRow("sin duración")
            << conDatos({{"formato", "Largometraje"}, {"generos", "Drama"}}) << false << "" << true;
        QTest::newRow("duración del guion")
            << conDatos({{"formato", "Largometraje"}, {"generos", "Drama"}}, {{"duracion", 95}})
            << false << "" << false;
        // A null duration counts as none, whereas the number 95 in the row above is accepted
        // although the sheet's own durations are texts.
        QTest::newRow("duración del guion nula") << conDatos(
            {{"formato", "Largometraje"}, {"generos", "Drama"}}, {{"duracion", QJsonValue::Null}})
                                                 << false << "" << true;
        QTest::newRow("sin géneros") << conDatos(sinGeneros) << false << "" << true;
        QTest::newRow("no es serie, con todo") << conDatos(largo) << false << "" << false;
        QTest::newRow("serie sin episodios") << conDatos(serie) << false << "" << true;
        QTest::newRow("serie con episodios") << conDatos(conEpisodios) << false << "" << false;
        // A miniseries needs its number of episodes just as a series does.
        QTest::newRow("miniserie sin episodios") << conDatos(miniserie) << false << "" << true;
        // The script's format outweighs the sheet's: the sheet says "Largometraje" and is complete
        // by itself, but "serie" from the script makes the episodes necessary.
        QTest::newRow("serie del guion sin episodios")
            << conDatos(largo, {{"formato", "serie"}}) << false << "" << true;
    }
    void faltanDatos()
    {
        QFETCH(QJsonObject, ficha);
        QFETCH(bool, cerrados);
        QFETCH(QString, cerradoPara);
        QFETCH(bool, faltan);
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {{"ficha", ficha}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        cv.datosCerrados = cerrados;
        if (!cerradoPara.isEmpty()) {
            // The script's code exists only once abrirCon() has created it, so the row says "este"
            // and the code is put in here. "otro" gives a key that belongs to a different script.
            const QString de = cerradoPara == u"este" ? codigo : QStringLiteral("otro");
            QSettings().setValue(Corvalis::claveDatosCerrados + de, true);
        }
        QCOMPARE(cv.faltanDatos(), faltan);
    }

    // The form's slot: in ideas, under the conversation's first finished answer, while the sheet
    // lacks something.
    void formularioDeDatos_data()
    {
        // The first row meets the three conditions for the form, and each row after it breaks
        // exactly one: the answer, the mode or the missing data.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("completa");
        QTest::addColumn<bool>("formulario");
        QTest::newRow("ideas, la primera") << "ideas" << qint64(3) << false << true;
        QTest::newRow("ideas, otra") << "ideas" << qint64(4) << false << false;
        QTest::newRow("chat, la primera") << "chat" << qint64(3) << false << false;
        QTest::newRow("ideas, la primera, sin nada que pedir")
            << "ideas" << qint64(3) << true << false;
    }
    void formularioDeDatos()
    {
        QFETCH(QString, modo);
        QFETCH(qint64, id);
        QFETCH(bool, completa);
        QFETCH(bool, formulario);
        // Either the three values that leave nothing to ask for a feature film, or an empty sheet
        // that lacks them.
        const QJsonObject datos = completa ? QJsonObject {{"formato", "Largometraje"},
                                                          {"duracion", "90 minutos"},
                                                          {"generos", "Drama"}}
                                           : QJsonObject();
        QString codigo;
        auto editor
            = abrirCon(codigo,
                       QJsonObject {{"mensajes",
                                     QJsonArray {deUsuario(1), respuesta(3, {}), respuesta(4, {})}},
                                    {"ficha", QJsonObject {{"datos", datos}}}});
        QVERIFY(editor);
        // The mode is set before the view is built, so the view's first list of cards already
        // reflects it.
        consultor(*editor).modo = modo;
        auto vista = extras(*editor, id);
        QVERIFY(vista);
        // Other cards are not the concern here, so the test looks for the form's name instead of
        // comparing the whole list.
        QCOMPARE(vista->tarjetas().contains("datosProyecto"), formulario);
    }

    // A path clicked goes as the writer's message; the rows wait while a request is on its way
    // or an answer is being written.
    void caminos()
    {
        QString codigo;
        auto editor = abrirCon(
            codigo,
            QJsonObject {
                {"mensajes",
                 QJsonArray {respuesta(
                     5, {{"caminos", QJsonArray {"Ir por el villano", "Volver atrás"}}})}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        RenglonLista *villano = boton<RenglonLista>(*vista, "Ir por el villano");
        QVERIFY(villano);
        QVERIFY(!villano->deshabilitado());

        // The row must follow the flag at once: the check comes straight after the assignment,
        // with no turn of the event loop between them.
        cv.enviando = true;
        QVERIFY(villano->deshabilitado());
        // A click on a waiting row must send nothing, which the request list confirms before the
        // flag is lowered again.
        QTest::mouseClick(villano, Qt::LeftButton);
        QVERIFY(pedidosCorvalis(m_entorno, codigo, "/mensajes", "POST").isEmpty());
        cv.enviando = false;
        QVERIFY(!villano->deshabilitado());

        QTest::mouseClick(villano, Qt::LeftButton);
        // The request goes out asynchronously, so the count is polled. Exactly one is expected,
        // which also shows that the earlier blocked click was not queued.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes", "POST").size(), 1);
        QCOMPARE(
            cuerpoDe(pedidosCorvalis(m_entorno, codigo, "/mensajes", "POST").at(0)).value("texto"),
            QJsonValue("Me quedo con este camino: Ir por el villano"));
        // The answer to it is being written: the reload brought it, "pendiente".
        QTRY_VERIFY(cv.pendiente() && !cv.enviando);
        // The row is looked up again instead of being kept in a pointer, so the check holds even
        // if the reload built new rows. The null test comes first because the row may be absent
        // for a moment.
        QTRY_VERIFY(boton<RenglonLista>(*vista, "Volver atrás")
                    && boton<RenglonLista>(*vista, "Volver atrás")->deshabilitado());
    }

    // The version rows: their labels, the hairline after the first, and what a reader keeps.
    void versiones_data()
    {
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("quien edita") << false;
        QTest::newRow("quien lee") << true;
    }
    void versiones()
    {
        QFETCH(bool, soloLectura);
        // Three versions but two labels, the second empty: "Seco" is used as it is, and the empty
        // and the missing one become "Versión 2" and "Versión 3", numbered from one.
        const QJsonObject r = reescritura(
            {{"enfoques", QJsonArray {"Seco", ""}}, {"duda", "¿La quieres de noche?"}});
        QString codigo;
        QJsonObject extra;
        if (soloLectura) {
            // Roles are keyed by the user's id written as text, since JSON object keys are
            // strings.
            extra.insert("roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}});
        }
        const QJsonObject registro {{"mensajes", QJsonArray {respuesta(5, {{"reescritura", r}})}}};
        std::unique_ptr<EditorNativo> editor;
        if (soloLectura) {
            // Beto reads Ana's script: his own record of the consultant.
            QJsonObject datos {{"dueno", m_entorno.ana.id},
                               {"titulo", "Consultor"},
                               {"contenido", tresEscenas()},
                               {"roles", extra.value("roles")}};
            codigo = m_entorno.servicio.gancho("POST", "guiones", datos)
                         .toObject()
                         .value("codigo")
                         .toString();
            // The record is stored under the reader's id, because each user has their own
            // conversation about the same script.
            ponerRegistro(m_entorno, codigo, registro, m_entorno.beto.id);
            {
                // The owner's first opening seeds the shared document, which a reader cannot.
                auto suya = abrirVentana(codigo);
                QVERIFY(suya);
                // The owner's window closes at the end of this block, so the session must settle
                // first; otherwise the shared document might not be there for the reader.
                QTRY_VERIFY(E::quieta(suya->sesion()));
            }
            // The account is switched after the owner's window is gone and before the next one
            // opens, so that the second window belongs to the reader.
            Cuenta::shared().setToken(m_entorno.beto.token);
            editor = abrirVentana(codigo);
            QVERIFY(editor);
            Tareas::esperar(consultor(*editor).cargar());
            QVERIFY(editor->sesion().soloLectura());
        } else {
            editor = abrirCon(codigo, registro);
        }
        QVERIFY(editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        auto *versiones = vista->findChild<VersionesCV *>();
        QVERIFY(versiones);

        QStringList enfoques;
        QList<bool> rayas;
        // Labels and rules are gathered row by row, which lets one comparison check their number,
        // order and content together.
        for (VersionesCV::Fila *fila : versiones->versiones()) {
            enfoques.append(fila->findChild<QLabel *>("enfoque")->text());
            rayas.append(fila->raya());
        }
        QCOMPARE(enfoques, (QStringList {"Seco", "Versión 2", "Versión 3"}));
        // The first version has no line above it; the later ones do, and so does the bar that
        // follows them.
        QCOMPARE(rayas, (QList<bool> {false, true, true}));
        QVERIFY(versiones->barra() && versiones->barra()->raya());
        // One "Reemplazar" per version for someone who can edit, and none for a reader, who cannot
        // change the script.
        QCOMPARE(versiones->findChildren<BotonAnillo *>().size(), soloLectura ? 0 : 3);
        for (const char *refinar : {"Otras tres", "Más cortas", "Más intensas", "Otra indicación…"})
            QCOMPARE(boton<BotonTexto>(*versiones, QString::fromUtf8(refinar)) != nullptr,
                     !soloLectura);
        // Discarding and replying do not touch the script, so a reader keeps both.
        QVERIFY(boton<BotonTexto>(*versiones, "Descartar"));
        QVERIFY(boton<BotonTexto>(*versiones, "Responder"));
        if (!soloLectura) {
            QCOMPARE(boton<BotonAnillo>(*versiones, "Reemplazar")->toolTip(),
                     QStringLiteral("Reemplaza el pasaje en el guion (Ctrl+Z lo deshace)"));
        }
    }

    // A version that is not a list hides only itself: the others keep the numbers the core
    // replaces by.
    void unaVersionQueNoEsLista()
    {
        QJsonObject r = reescritura();
        QJsonArray versiones = r.value("versiones").toArray();
        // The middle version becomes a bare string, leaving usable ones at positions 0 and 2.
        versiones.replace(1, "Diluvia.");
        r.insert("versiones", versiones);
        r.insert("enfoques", QJsonArray {"Seco"});
        QString codigo;
        auto editor = abrirCon(
            codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, {{"reescritura", r}})}}});
        QVERIFY(editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        auto *tarjeta = vista->findChild<VersionesCV *>();
        QVERIFY(tarjeta);
        QStringList enfoques;
        for (VersionesCV::Fila *fila : tarjeta->versiones())
            enfoques.append(fila->findChild<QLabel *>("enfoque")->text());
        QCOMPARE(enfoques, (QStringList {"Seco", "Versión 3"}));
        // The second visible row is the third version. Clicking it must put "Escampa." into the
        // script; a row that used its visible position, 1, would point at the unusable entry
        // instead.
        QTest::mouseClick(tarjeta->versiones().at(1)->findChild<BotonAnillo *>(), Qt::LeftButton);
        QTRY_COMPARE(editor->sesion().renglones().at(3).texto(), QStringLiteral("Escampa."));
    }

    // While an answer is being written, the bar and "Responder" wait, "Reemplazar" does not;
    // while a request is on its way, all of them wait.
    void versionesEsperan()
    {
        const QJsonObject r = reescritura({{"duda", "¿De noche?"}});
        QString codigo;
        auto editor = abrirCon(
            codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, {{"reescritura", r}})}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        auto *versiones = vista->findChild<VersionesCV *>();
        QVERIFY(versiones);
        BotonAnillo *reemplazar = boton<BotonAnillo>(*versiones, "Reemplazar");
        BotonTexto *responder = boton<BotonTexto>(*versiones, "Responder");
        QVERIFY(reemplazar && responder && versiones->barra()->isEnabled());

        // The JSON values are copies, so the longer message list has to be put back into the
        // record and the whole record assigned again before the consultant sees the pending
        // answer.
        QJsonObject registro = *cv.cv.value();
        QJsonArray mensajes = registro.value("mensajes").toArray();
        mensajes.append(respuesta(6, {}, "pendiente"));
        registro.insert("mensajes", mensajes);
        cv.cv = registro;
        // These checks do not poll: the buttons must follow the record as soon as it is assigned.
        QVERIFY(!versiones->barra()->isEnabled());
        QVERIFY(!responder->isEnabled());
        QVERIFY(reemplazar->isEnabled());

        // Both conditions now hold, and the request on its way is what stops "Reemplazar" as well.
        cv.enviando = true;
        QVERIFY(!reemplazar->isEnabled());
    }

    // "Más cortas" asks at once with that instruction; "Otra indicación…" sends nothing and
    // leaves the request for the compose box.
    void refinar()
    {
        // The rewrite already carries an instruction, so the test can see whether it is passed on
        // to the next request.
        const QJsonObject r = reescritura({{"indicaciones", "Más seco"}});
        QString codigo;
        auto editor = abrirCon(
            codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, {{"reescritura", r}})}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);

        QTest::mouseClick(boton<BotonTexto>(*vista, "Otra indicación…"), Qt::LeftButton);
        QVERIFY(cv.pedido.value());
        // The pending request names the message it refines, 5, and carries its earlier
        // instruction, while the tags start empty.
        QCOMPARE(cv.pedido.value()->sobre, std::optional<qint64>(5));
        QCOMPARE(cv.pedido.value()->previas, QStringLiteral("Más seco"));
        QVERIFY(cv.pedido.value()->etiquetas.isEmpty());
        QVERIFY(pedidosCorvalis(m_entorno, codigo, "/reescribir", "POST").isEmpty());

        QTest::mouseClick(boton<BotonTexto>(*vista, "Más cortas"), Qt::LeftButton);
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/reescribir", "POST").size(), 1);
        const QJsonObject cuerpo
            = cuerpoDe(pedidosCorvalis(m_entorno, codigo, "/reescribir", "POST").at(0));
        // Just the end is compared, since earlier instructions may stand before the new one in the
        // same text.
        QVERIFY(cuerpo.value("indicaciones").toString().endsWith("Más cortas"));
        QCOMPARE(cuerpo.value("sobre"), QJsonValue(5));
    }

    // "Reemplazar" puts the version into the script through the core and the card goes;
    // "Descartar" resolves the rewrite.
    void reemplazarYDescartar()
    {
        QString codigo;
        // Two answers hold the same rewrite, so the first can be used up by replacing while the
        // second is still open to be discarded.
        auto editor
            = abrirCon(codigo,
                       QJsonObject {{"mensajes",
                                     QJsonArray {respuesta(5, {{"reescritura", reescritura()}}),
                                                 respuesta(6, {{"reescritura", reescritura()}})}}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        auto vista = extras(*editor, 5);
        QVERIFY(vista);
        QList<BotonAnillo *> reemplazar = vista->findChildren<BotonAnillo *>();
        QCOMPARE(reemplazar.size(), 3);

        // The buttons come in the order of the versions, so index 1 is the second one, "Diluvia
        // sobre la ropa."
        QTest::mouseClick(reemplazar.at(1), Qt::LeftButton);
        QTRY_COMPARE(editor->sesion().renglones().at(3).texto(),
                     QStringLiteral("Diluvia sobre la ropa."));
        // The list of names and the widget are polled separately, because a card can leave the
        // list before its widget is destroyed.
        QTRY_VERIFY(vista->tarjetas().isEmpty());
        QTRY_VERIFY(!vista->findChild<VersionesCV *>());

        auto otra = extras(*editor, 6);
        QVERIFY(otra);
        QTest::mouseClick(boton<BotonTexto>(*otra, "Descartar"), Qt::LeftButton);
        QTRY_COMPARE(
            pedidosCorvalis(m_entorno, codigo, "/mensajes/6/propuesta-resuelta", "POST").size(), 1);
        // Index 1 is message 6, the second in the record. The consultant must already hold it as
        // resolved once the request has been seen.
        QVERIFY(cv.resuelta(cv.mensajes().at(1), "reescritura"));
        QTRY_VERIFY(otra->tarjetas().isEmpty());
    }

    // A card whose own proposal stays is the card it was: what the writer is typing in a sheet
    // proposal being edited, or in the project data form, outlives another proposal of the same
    // answer being resolved.
    void loEscritoSigueAlResolverseOtraPropuesta_data()
    {
        QTest::addColumn<QString>("tarjeta");
        QTest::newRow("propuesta de la ficha en edición") << "ficha.tono";
        QTest::newRow("formulario de datos") << "datosProyecto";
    }
    void loEscritoSigueAlResolverseOtraPropuesta()
    {
        QFETCH(QString, tarjeta);
        // The sheet is empty, so both proposals differ from it and the form has data to ask for.
        // Message 3 is the first finished answer, which together with the "ideas" mode brings up
        // the form.
        const QJsonArray fichas {QJsonObject {{"campo", "generos"}, {"valor", "Comedia"}},
                                 QJsonObject {{"campo", "tono"}, {"valor", "Sombrío"}}};
        QString codigo;
        auto editor = abrirCon(
            codigo,
            QJsonObject {{"mensajes", QJsonArray {deUsuario(1), respuesta(3, {{"ficha", fichas}})}},
                         {"ficha", QJsonObject {{"datos", QJsonObject()}}}});
        QVERIFY(editor);
        consultor(*editor).modo = QStringLiteral("ideas");
        auto vista = extras(*editor, 3);
        QVERIFY(vista);
        QCOMPARE(vista->tarjetas(), QStringList({"ficha.generos", "ficha.tono", "datosProyecto"}));

        // A QPointer turns null when its widget is destroyed, so it can later tell a card that
        // survived from one rebuilt under the same name.
        QPointer<QWidget> tarjetaEscrita = vista->findChild<QWidget *>(tarjeta);
        QVERIFY(tarjetaEscrita);
        QWidget *campo = nullptr;
        // A sheet proposal has to be switched to editing before it has a field to type in, while
        // the form offers its duration field directly. The row names just these two kinds, so the
        // other branch casts without a check.
        if (auto *ficha = qobject_cast<CambioFichaCV *>(tarjetaEscrita.data())) {
            QTest::mouseClick(boton<BotonTexto>(*ficha, "Editar"), Qt::LeftButton);
            QVERIFY(ficha->editando());
            campo = ficha->edicion();
        } else {
            campo = qobject_cast<DatosProyectoCV *>(tarjetaEscrita.data())->campoDuracion();
        }
        QVERIFY(campo && campo->isVisible());
        campo->setFocus();
        QTest::keyClicks(campo, QStringLiteral("95"));
        // The field may already hold the proposed value, so the whole text is kept for later and
        // only its ending is checked against the typed "95".
        const QString escrito = escritoEn(campo);
        QVERIFY(escrito.endsWith(u"95"));

        auto *generos = vista->findChild<CambioFichaCV *>("ficha.generos");
        QVERIFY(generos);
        // Resolves the other proposal of the same answer, which shortens the list of cards while
        // the typed text is still unsaved.
        QTest::mouseClick(boton<BotonTexto>(*generos, "Descartar"), Qt::LeftButton);
        QTRY_COMPARE(vista->tarjetas(), QStringList({"ficha.tono", "datosProyecto"}));
        QTRY_VERIFY(!vista->findChild<CambioFichaCV *>("ficha.generos"));

        // This must come before the field is read again: `campo` is a plain pointer, and a failed
        // check leaves the test before it could be used after its card is gone.
        QVERIFY(tarjetaEscrita);
        // The widget found under the name must be the very same object, not a new one with equal
        // contents.
        QCOMPARE(vista->findChild<QWidget *>(tarjeta), tarjetaEscrita.data());
        QCOMPARE(escritoEn(campo), escrito);
        // The proposal must also still be in editing, with the typed text as its current value.
        if (auto *ficha = qobject_cast<CambioFichaCV *>(tarjetaEscrita.data()))
            QCOMPARE(ficha->editando(), std::optional<QString>(escrito));
    }

    // The moments: numbered rows, the label only when there is one, the dash only before a
    // description.
    void momentos()
    {
        MomentosCV vacios(QJsonArray {});
        QVERIFY(vacios.filas().isEmpty());

        // The bare string is skipped and takes no number: four entries give three rows, and "La
        // huida" is numbered 2 although it stands third in the list.
        const MomentosCV momentos(QJsonArray {
            QJsonObject {{"titulo", "El robo"}}, "no es un momento",
            QJsonObject {{"linea", "A"}, {"titulo", "La huida"}, {"descripcion", "Por el patio."}},
            QJsonObject {{"linea", ""}, {"titulo", "Fin"}, {"descripcion", ""}}});
        QCOMPARE(momentos.filas().size(), 3);
        QStringList numeros;
        QStringList lineas;
        QStringList textosPlanos;
        for (const MomentosCV::Fila &fila : momentos.filas()) {
            numeros.append(fila.numero->text());
            // A row without a label has a null pointer there, whether `linea` is missing or empty;
            // "-" stands for that in the comparison.
            lineas.append(fila.linea ? fila.linea->text() : QStringLiteral("-"));
            textosPlanos.append(plano(fila.texto));
            QVERIFY(fila.texto->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        QCOMPARE(numeros, (QStringList {"1.", "2.", "3."}));
        QCOMPARE(lineas, (QStringList {"-", "A", "-"}));
        // An empty description counts as none: "Fin" gets no dash, while "La huida" is joined to
        // its description by one.
        QCOMPARE(textosPlanos, (QStringList {"El robo", "La huida \u2014 Por el patio.", "Fin"}));
    }
};

// The generated .moc is included below because the Q_OBJECT class is defined in a source file, not
// in a header; without it the class's meta-object code would be missing at link time.
REGISTRAR_PRUEBA(tst_ExtrasCV)
#include "tst_ExtrasCV.moc"
