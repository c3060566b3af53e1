/*
 * Checks that a Corvalis object and the service behind it agree about memories. Each test opens
 * its window through abrirCargado, which plants a record, loads it and empties the request log, so
 * what is logged afterwards comes from the call under test. Calls are asynchronous and are waited
 * for with Tareas::esperar. Tests then compare the logged request bodies, the alert shown or the
 * record held in the object. The desktop and the service outlive a single test, so init() must
 * reset them before the next one.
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
#include <QJsonDocument>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// The log keeps a request's body as text under "cuerpo", so it is parsed again here. A missing or
// malformed body gives an empty object, which makes the comparison fail instead of stopping the
// run.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Answer 5, proposing `recuerdo` (nothing: no proposal).
QJsonObject propuesta(const QJsonValue &recuerdo)
{
    // The id 5 is also the one resueltas looks for, so the two must change together.
    QJsonObject mensaje {
        {"id", 5}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", "Lo anoto."}};
    // Undefined leaves "datos" out altogether. Without this check the message would still carry
    // "datos", as an empty object.
    if (!recuerdo.isUndefined())
        mensaje.insert("datos", QJsonObject {{"recuerdo", recuerdo}});
    return mensaje;
}

// Reads the mark from the loaded messages, not from the object a test passed in. Undefined means
// that answer 5 is there with nothing resolved.
QJsonValue resueltas(const Corvalis &corvalis)
{
    for (const QJsonObject &uno : corvalis.mensajes()) {
        if (uno.value("id") == QJsonValue(5))
            return uno.value("datos").toObject().value("resueltas");
    }
    // An empty QJsonValue is null, not undefined. A record that lost answer 5 therefore fails a
    // comparison with Undefined instead of passing for an unresolved proposal.
    return {};
}

// Keeps the list's order, so one comparison checks number, order and wording. A memory without a
// text counts as "".
QStringList textos(const QList<QJsonObject> &memorias)
{
    QStringList lista;
    for (const QJsonObject &memoria : memorias)
        lista.append(memoria.value("texto").toString());
    return lista;
}

} // namespace

// The consultant's memories: saving, deleting and accepting a proposed one, against the stand-in
// service, in a real editor window on a cloud script.
class tst_CorvalisMemorias : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    // Started once in initTestCase and reset in init, so scripts and faults from one test are not
    // meant to reach the next.
    EntornoSesion m_entorno;

    // The window of a new script of Ana's whose record holds `registro` and answer 5 proposing
    // `recuerdo`, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, QJsonObject registro = {},
                                               const QJsonValue &recuerdo = QJsonValue::Undefined)
    {
        // The new script's code goes back through the parameter, because tests need it to build
        // routes and to find their requests.
        codigo = crearGuion(m_entorno);
        // Replaces any "mensajes" the caller put in `registro`, so answer 5 is the only message
        // planted.
        registro.insert("mensajes", QJsonArray {propuesta(recuerdo)});
        ponerRegistro(m_entorno, codigo, registro);
        // QVERIFY returns without a value and cannot be used in this function, so a window that
        // fails to open comes back as null and each test checks it.
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        // Must come after the load, so that requests made while opening and loading are not
        // counted by the tests.
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar answers an empty text on success. A failure here makes Qt Test skip the test
        // functions.
        QVERIFY2(m_entorno.iniciar("tst_CorvalisMemorias").isEmpty(), "entorno");
    }
    void init()
    {
        // Qt Test runs this before each row of a data-driven test too, so rows do not depend on
        // their order.
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The text goes as given, spaces included, and "id" only when there is one; the reply's list
    // becomes the record's.
    void guardarEnviaLoDado()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(Tareas::esperar(corvalis.guardarMemoria("  Ana es zurda ", "general")));
        QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"texto", "  Ana es zurda "}, {"alcance", "general"}}));
        QCOMPARE(textos(corvalis.memorias()), QStringList {"  Ana es zurda "});
        // The service picks the id, so it is read back from the list in the record before it is
        // used to edit the memory.
        const qint64 id = corvalis.memorias().at(0).value("id").toInteger();

        QVERIFY(Tareas::esperar(corvalis.guardarMemoria("Ana es diestra", "guion", id)));
        pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        // The log was not cleared between the two saves, so the edit is the second request, at
        // index 1.
        QCOMPARE(cuerpoDe(pedidos.at(1)),
                 QJsonObject({{"texto", "Ana es diestra"}, {"alcance", "guion"}, {"id", id}}));
        // Still one memory: saving with an existing id replaces that memory instead of adding
        // another.
        QCOMPARE(corvalis.memorias().size(), 1);
        QCOMPARE(corvalis.memorias().at(0).value("alcance"), QJsonValue("guion"));
    }

    // A reply without a list of memories leaves the record without one until the next load.
    void respuestaSinMemorias_data()
    {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("sin memorias") << QJsonObject {};
        QTest::newRow("memorias que no son lista") << QJsonObject {{"memorias", "Una"}};
    }
    void respuestaSinMemorias()
    {
        QFETCH(QJsonObject, respuesta);
        QString codigo;
        auto editor = abrirCargado(
            codigo,
            {{"memorias",
              QJsonArray {QJsonObject {{"id", 1}, {"texto", "Vieja"}, {"alcance", "general"}}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QCOMPARE(corvalis.memorias().size(), 1);
        // The planted "fault" is really a successful reply with a chosen body. It is used up by
        // one request, and the save it answers is not stored, which is why the last load finds
        // only "Vieja".
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/memorias")},
                                   {"estado", 200},
                                   {"cuerpo", respuesta},
                                   {"veces", 1}});
        QVERIFY(Tareas::esperar(corvalis.guardarMemoria("Nueva", "general")));
        // memorias() is empty both for a missing list and for an empty one, so the key itself is
        // checked as well.
        QVERIFY(!corvalis.cv.value()->contains("memorias"));
        QVERIFY(corvalis.memorias().isEmpty());
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(textos(corvalis.memorias()), QStringList {"Vieja"});
    }

    // A refused save is alerted with its description, and the list stays.
    void guardarQueFalla()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // The answerer has to be in place before the call, since the alert appears while the test
        // is waiting for the save.
        const auto vista = AlertasPrueba::responder(m_escritorio);
        // The stand-in refuses a blank memory.
        QVERIFY(!Tareas::esperar(corvalis.guardarMemoria("   ", "general")));
        QVERIFY(vista->mostrada);
        QCOMPARE(vista->texto, "Falta el texto.");
        // One request shows that the blank text was sent and refused by the service, not stopped
        // beforehand, and that the refusal was not retried.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias", "POST").size(), 1);
        // The list is still present and empty, unlike after a successful reply that lacks one,
        // where the key is gone.
        QCOMPARE(corvalis.cv.value()->value("memorias"), QJsonValue(QJsonArray {}));
    }

    // Deleting answers the list left; with the connection cut nothing changes and nothing is said.
    void borrar()
    {
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.gancho(
            "POST", "corvalis/memorias",
            QJsonObject {{"codigo", codigo},
                         {"memorias",
                          QJsonArray {QJsonObject {{"texto", "Una"}, {"alcance", "general"}},
                                      QJsonObject {{"texto", "Otra"}, {"alcance", "guion"}}}}});
        // A second load is needed because abrirCargado loaded the record before these memories
        // existed.
        Tareas::esperar(corvalis.cargar());
        const QList<QJsonObject> antes = corvalis.memorias();
        QCOMPARE(textos(antes), QStringList({"Una", "Otra"}));
        const qint64 una = antes.at(0).value("id").toInteger();

        // Three cuts outnumber the two attempts, the first and its retry, so the retry cannot
        // succeed. One cut is left over and has to be cleared before the delete that should work.
        m_entorno.servicio.fallar({{"metodo", "DELETE"},
                                   {"ruta", E::ruta(codigo, "/corvalis/memorias/*")},
                                   {"cortar", true},
                                   {"veces", 3}});
        const auto vista = AlertasPrueba::responder(m_escritorio);
        Tareas::esperar(corvalis.borrarMemoria(una));
        vista->retirada = true;
        QVERIFY(!vista->mostrada);
        QCOMPARE(corvalis.memorias(), antes);
        // The network layer tries a cut request again once; no fault is left for the next one.
        m_entorno.servicio.gancho("DELETE", "fallos");
        // Drops the cut attempts from the log, so the count below sees only the delete that gets
        // through.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(corvalis.borrarMemoria(una));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias/" + QString::number(una), "DELETE")
                     .size(),
                 1);
        QCOMPARE(textos(corvalis.memorias()), QStringList {"Otra"});
    }

    // The scope of an accepted proposal: the writer's choice, else the proposal's, else this
    // script; a series scope outside a series is this script's. "recuerdo" is resolved once saved.
    void recordarConSuAlcance_data()
    {
        QTest::addColumn<QJsonValue>("serie");
        QTest::addColumn<QJsonValue>("propuesto");
        // An empty text stands for no choice by the writer and is passed to recordar as nullopt.
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("enviado");

        const QJsonValue serie(QJsonObject {{"id", 4}});
        const QJsonValue sinSerie(QJsonValue::Undefined);
        QTest::newRow("serie fuera de una serie") << sinSerie << QJsonValue("serie") << ""
                                                  << "guion";
        // A null "serie" is present but is not an object, so it counts as being outside a series.
        QTest::newRow("serie nula") << QJsonValue(QJsonValue::Null) << QJsonValue("serie") << ""
                                    << "guion";
        QTest::newRow("serie en una serie") << serie << QJsonValue("serie") << ""
                                            << "serie";
        QTest::newRow("sin alcance ni elección") << serie << QJsonValue(QJsonValue::Undefined) << ""
                                                 << "guion";
        // The script is in a series here, yet a scope of 3 falls back to "guion": an unreadable
        // scope is treated like a missing one.
        QTest::newRow("alcance que no es texto") << serie << QJsonValue(3) << ""
                                                 << "guion";
        QTest::newRow("el propuesto") << sinSerie << QJsonValue("general") << ""
                                      << "general";
        // The proposed "serie" would be valid in this record, so sending "general" can only come
        // from the writer's choice.
        QTest::newRow("el elegido gana") << serie << QJsonValue("serie") << "general"
                                         << "general";
        // The writer's choice is checked against the series too. It becomes "guion" and does not
        // fall back to the proposed "general".
        QTest::newRow("elegido serie fuera de una serie")
            << sinSerie << QJsonValue("general") << "serie"
            << "guion";
    }
    void recordarConSuAlcance()
    {
        QFETCH(QJsonValue, serie);
        QFETCH(QJsonValue, propuesto);
        QFETCH(QString, elegido);
        QFETCH(QString, enviado);
        QJsonObject recuerdo {{"texto", "Marta no miente."}};
        if (!propuesto.isUndefined())
            recuerdo.insert("alcance", propuesto);
        QJsonObject registro;
        if (!serie.isUndefined())
            registro.insert("serie", serie);
        QString codigo;
        auto editor = abrirCargado(codigo, registro, recuerdo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);

        // The message passed is a separate copy of the loaded one, so the "recuerdo" mark checked
        // below has to have reached the record itself.
        Tareas::esperar(corvalis.recordar(
            propuesta(recuerdo), elegido.isEmpty() ? std::nullopt : std::optional(elegido)));
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        QCOMPARE(pedidos.size(), 1);
        // The whole body is compared, which also shows that an accepted proposal is sent without
        // an "id", as a new memory.
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"texto", "Marta no miente."}, {"alcance", enviado}}));
        QCOMPARE(resueltas(corvalis), QJsonValue(QJsonArray {"recuerdo"}));
        QCOMPARE(textos(corvalis.memorias()), QStringList {"Marta no miente."});
    }

    // A save that fails leaves the proposal open, after its alert.
    void recordarQueFalla()
    {
        const QJsonObject recuerdo {{"texto", "Marta no miente."}, {"alcance", "general"}};
        QString codigo;
        auto editor = abrirCargado(codigo, {}, recuerdo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/memorias")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Sin memoria."}}},
                                   {"veces", 1}});
        const auto vista = AlertasPrueba::responder(m_escritorio);
        Tareas::esperar(corvalis.recordar(propuesta(recuerdo)));
        QVERIFY(vista->mostrada);
        // The alert joins the status and the reply's "message": 500 and "Sin memoria." give "Error
        // 500: Sin memoria.".
        QCOMPARE(vista->texto, "Error 500: Sin memoria.");
        QCOMPARE(resueltas(corvalis), QJsonValue(QJsonValue::Undefined));
        // Asks the object as well as the raw record, so both must agree that the proposal can
        // still be accepted.
        QVERIFY(!corvalis.resuelta(propuesta(recuerdo), "recuerdo"));
        QVERIFY(corvalis.memorias().isEmpty());
    }

    // A message without a proposal dictionary does nothing; a non-text "texto" saves "".
    void recordarSinPropuesta_data()
    {
        QTest::addColumn<QJsonValue>("recuerdo");
        QTest::newRow("sin recuerdo") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("recuerdo de texto") << QJsonValue("Marta no miente.");
        QTest::newRow("recuerdo en lista") << QJsonValue(QJsonArray {"Marta"});
    }
    void recordarSinPropuesta()
    {
        QFETCH(QJsonValue, recuerdo);
        QString codigo;
        auto editor = abrirCargado(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // A scope is chosen on purpose: the choice alone must not cause a save when there is no
        // proposal object.
        Tareas::esperar(corvalis.recordar(propuesta(recuerdo), QStringLiteral("general")));
        QJsonObject conDatosRaros = propuesta(QJsonValue::Undefined);
        // Here "datos" itself is a text, one level above the rows' odd values, and must be ignored
        // in the same way.
        conDatosRaros.insert("datos", "recuerdo");
        Tareas::esperar(corvalis.recordar(conDatosRaros));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias").size(), 0);
        QCOMPARE(resueltas(corvalis), QJsonValue(QJsonValue::Undefined));
    }
    void recordarSinTexto()
    {
        // The number 7 is not turned into "7": a text of another type is sent as "".
        const QJsonObject recuerdo {{"texto", 7}, {"alcance", "general"}};
        QString codigo;
        auto editor = abrirCargado(codigo, {}, recuerdo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const auto vista = AlertasPrueba::responder(m_escritorio);
        Tareas::esperar(corvalis.recordar(propuesta(recuerdo)));
        // The stand-in refuses the empty text; what was sent is what counts here.
        QVERIFY(vista->mostrada);
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(cuerpoDe(pedidos.at(0)), QJsonObject({{"texto", ""}, {"alcance", "general"}}));
    }

    // The scopes offered: the series' only while the record's "serie" is an object.
    void alcancesOfrecidos_data()
    {
        QTest::addColumn<QJsonValue>("serie");
        QTest::addColumn<QStringList>("alcances");
        QTest::newRow("sin serie")
            << QJsonValue(QJsonValue::Undefined) << QStringList {"general", "guion"};
        QTest::newRow("serie de texto") << QJsonValue("Mar") << QStringList {"general", "guion"};
        // An empty object is enough to offer the series scope, so the series' own contents play no
        // part.
        QTest::newRow("en una serie")
            << QJsonValue(QJsonObject {}) << QStringList {"general", "serie", "guion"};
    }
    void alcancesOfrecidos()
    {
        QFETCH(QJsonValue, serie);
        QFETCH(QStringList, alcances);
        QJsonObject registro;
        if (!serie.isUndefined())
            registro.insert("serie", serie);
        QString codigo;
        auto editor = abrirCargado(codigo, registro);
        QVERIFY(editor);
        // The comparison includes the order, so "serie" has to come between "general" and "guion".
        QCOMPARE(consultor(*editor).alcancesMemoria(), alcances);
    }
};

REGISTRAR_PRUEBA(tst_CorvalisMemorias)
#include "tst_CorvalisMemorias.moc"
