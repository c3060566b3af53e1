// The assistant client of a cloud script while the user resolves a job's results: the pending
// count over the session's lines, and each decision changing the state at once and then telling
// the stand-in service, whose state a full reading brings back equal.
#include "sesion/Nexvia.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Two scenes: a watch on the lamp-less table in the first, a car in the second.
QJsonArray contenido()
{
    // Ids are "e" plus the number padded with zeros to eight digits, so linea(3, ...) gets
    // e00000003. The suggestions, the finding and the script day below point at lines through
    // these ids, so renumbering a line breaks those links.
    const auto linea = [](int n, const char *tipo, const QString &texto) {
        return QJsonObject {{"id", QStringLiteral("e%1").arg(n, 8, 10, QChar(u'0'))},
                            {"tipo", tipo},
                            {"texto", texto}};
    };
    return {linea(0, "scene_heading", "INT. CASA - DÍA"),
            linea(1, "action", "Ana deja el reloj en la mesa."),
            linea(2, "scene_heading", "EXT. PATIO - NOCHE"),
            linea(3, "action", "Beto lava el coche.")};
}

// The link to the script is elementoId, and texto has to occur in that line for the suggestion to
// count as pending.
QJsonObject sugerencia(const QString &id, const QString &linea, const QString &texto,
                       const QString &categoria)
{
    return {{"id", id}, {"elementoId", linea}, {"texto", texto}, {"categoria", categoria}};
}

// Two valid suggestions and one whose words are not in its line, a correction, a finding and
// a script day.
QJsonObject resultados()
{
    // What counts here: s1 and s2 match their lines, s3 does not, and there is one correction, one
    // finding and one script day, so 2 + 1 + 1 + 1 = 5. The expected numbers of the tests below
    // start from that 5 and move with any change made here.
    return {
        {"sugerencias",
         QJsonArray {sugerencia("s1", "e00000001", "reloj", "Props"),
                     sugerencia("s2", "e00000003", "coche", "Vehículos"),
                     sugerencia("s3", "e00000001", "lámpara", "Set Dressing")}},
        {"revision",
         QJsonObject {
             {"correcciones",
              QJsonArray {QJsonObject {
                  {"id", "c1"}, {"catalogoId", "x"}, {"tipo", "nombre"}, {"nombre", "Otro"}}}},
             {"hallazgos", QJsonArray {QJsonObject {{"id", "h1"}, {"elementoId", "e00000003"}}}}}},
        {"scriptDays", QJsonObject {{"e00000000", QJsonObject {{"dia", "1"}, {"duda", false}}}}},
    };
}

// The result keys of a state, as the local state and a full reading compare them.
QJsonObject soloResultados(const QJsonObject &estado)
{
    // A key absent from the state stays absent from the result, so a removed key and an emptied
    // list compare as different. Other keys of the state are left out and cannot disturb the
    // comparison.
    QJsonObject parte;
    for (const char *clave : {"sugerencias", "revision", "scriptDays"}) {
        if (estado.contains(clave))
            parte.insert(clave, estado.value(clave));
    }
    return parte;
}

// The state is taken by value, so the caller's object stays as it was and one base can serve many
// rows. Passing QJsonValue::Undefined as the value takes the key out.
QJsonObject conCambio(QJsonObject estado, const QString &clave, const QJsonValue &valor)
{
    if (valor.isUndefined())
        estado.remove(clave);
    else
        estado.insert(clave, valor);
    return estado;
}

} // namespace

// Each test opens its own script through abrir, acts on the client it returns, and compares three
// things: the client's state, the requests the service recorded and, where it matters, the state
// read back. The environment is shared by the whole class and reset before each test, while the
// session is dropped after it.
class tst_NexviaResultados : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Given by the service when abrir creates the script; the expected paths are built from it, so
    // they mean nothing before abrir has run.
    QString m_codigo;
    // Owns the client that abrir returns by reference, so that reference must not be used once
    // this is reset.
    std::unique_ptr<SesionGuion> m_sesion;

    // A cloud script of Ana's with those results on the service, opened and its client loaded.
    Nexvia &abrir(const QJsonObject &estado)
    {
        // The script has to exist before its results can be attached, and the code in this answer
        // is what ties the two calls together.
        m_codigo = m_entorno.servicio
                       .gancho("POST", u"guiones"_s,
                               QJsonObject {{"dueno", m_entorno.ana.id},
                                            {"titulo", "Resultados"},
                                            {"contenido", contenido()}})
                       .toObject()
                       .value("codigo")
                       .toString();
        // Consent and results are put on the service before the session opens, so that the load
        // below already finds them.
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", m_codigo}, {"consentido", true}, {"estado", estado}});
        m_sesion = E::abrir(m_codigo);
        Nexvia &nexvia = m_sesion->nexvia();
        // Waiting here means that tests start with the state in place and that the requests of the
        // load are already recorded, ready to be counted or cleared.
        Tareas::esperar(nexvia.cargar(m_sesion.get()));
        return nexvia;
    }

    // The requests below the script's results, in order.
    QJsonArray pedidos()
    {
        // Copied into a QJsonArray so that callers can use size and first on plain JSON values.
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose"_s)))
            lista.append(entrada);
        return lista;
    }

private Q_SLOTS:
    // An empty string from iniciar means that the environment started.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_NexviaResultados"_s).isEmpty(), ""); }
    void init() { m_entorno.reiniciar(); }
    // Also runs after a failed test and after each data row, so no session lives on into the next
    // reset of the environment.
    void cleanup() { m_sesion.reset(); }

    void pendientesSinSesionNiResultados()
    {
        // This client was never given a session through cargar, so there are no lines to check
        // suggestions against and the count has to be 0 rather than an error.
        Nexvia sinSesion(u"abc"_s);
        QCOMPARE(sinSesion.pendientes(), 0);

        // The other way to reach 0: a session with a real script, but a state without any result
        // keys.
        Nexvia &nexvia = abrir({});
        QCOMPARE(nexvia.pendientes(), 0);
    }

    // Valid suggestions count, corrections, findings and script days as they are; typing the
    // words of a suggestion away lowers the count at once, without asking the service.
    void pendientesSiguenAlTexto()
    {
        Nexvia &nexvia = abrir(resultados());
        QCOMPARE(nexvia.pendientes(), 5);
        // Attached after the load, so it records only what the edits below cause.
        QSignalSpy cambios(&nexvia, &Nexvia::pendientesCambiados);
        const qsizetype antes = m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia"_s)).size();

        m_sesion->editar(E::conTexto(m_sesion->renglones(), 1, u"Ana deja la mesa."_s));
        QCOMPARE(nexvia.pendientes(), 4);
        QCOMPARE(cambios.size(), 1);
        // A change of the lines that leaves the count alone tells nobody.
        m_sesion->editar(E::conTexto(m_sesion->renglones(), 1, u"Ana deja la mesa sola."_s));
        QCOMPARE(cambios.size(), 1);
        // Compared with the number taken after the load, this shows that both edits were counted
        // locally.
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia"_s)).size(), antes);
    }

    void pendientesConDatosDeOtroTipo()
    {
        // Starts from the good fixture and spoils one part at a time, so s2 and s3 remain as they
        // were. The count has to cope with values of an unexpected JSON type instead of trusting
        // their shape.
        QJsonObject estado = resultados();
        // A string and a number stand where the two lists belong.
        estado.insert("revision", QJsonObject {{"correcciones", "varias"}, {"hallazgos", 3}});
        estado.insert("scriptDays", QJsonArray {QJsonObject {{"dia", "1"}}});
        QJsonArray sugerencias = estado.value("sugerencias").toArray();
        // The same words, line and category as s1, but with no id.
        sugerencias.replace(
            0,
            QJsonObject {{"elementoId", "e00000001"}, {"texto", "reloj"}, {"categoria", "Props"}});
        estado.insert("sugerencias", sugerencias);
        QCOMPARE(abrir(estado).pendientes(), 2);
    }

    // Each decision: the state changed when the call returns, then its one request, then a
    // full reading of the service's state that equals the local one.
    void operaciones_data()
    {
        // This name is matched by the chain of ifs in operaciones, so a new row needs a branch
        // there as well.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QJsonObject>("local");
        // "" when no request is sent.
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("consulta");
        // "" for a request without a body.
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("pendientes");

        // Cut down to the result keys because the state being tested is cut the same way before it
        // is compared.
        const QJsonObject base = soloResultados(resultados());
        QJsonArray sugerencias = base.value("sugerencias").toArray();
        const auto conSugerencias = [&base](const QJsonArray &lista) {
            return conCambio(base, "sugerencias", lista);
        };
        // Lays the given fields over a copy of a suggestion: existing keys are replaced and new
        // ones added, and the array it came from does not change.
        const auto con = [](QJsonValue s, const QJsonObject &campos) {
            QJsonObject registro = s.toObject();
            for (auto it = campos.begin(); it != campos.end(); ++it)
                registro.insert(it.key(), it.value());
            return registro;
        };
        const QString raiz = u"/ia/desglose"_s;

        // A new category leaves the words of s1 in its line, so the count stays at 5. Expected
        // bodies have their keys in alphabetical order, as QJsonObject keeps them.
        QTest::newRow("cambiar categoría")
            << "cambiarCategoria"
            << conSugerencias({con(sugerencias.at(0), {{"categoria", "Vestuario"}}),
                               sugerencias.at(1), sugerencias.at(2)})
            << "PATCH" << raiz + "/sugerencias"
            << ""
            << R"({"categoria":"Vestuario","ids":["s1"]})" << 5;
        // An empty list of ids still sends its request when changing a category, unlike the
        // removal in the next row, which sends nothing.
        QTest::newRow("cambiar categoría sin ids")
            << "cambiarCategoriaVacia" << base << "PATCH" << raiz + "/sugerencias"
            << ""
            << R"({"categoria":"Vestuario","ids":[]})" << 5;
        QTest::newRow("quitar sin ids") << "quitarVacia" << base << ""
                                        << ""
                                        << ""
                                        << "" << 5;
        // Accepting and rejecting leave the same local state, 5 - 1 = 4 pending. Only the request
        // tells them apart: here a PATCH whose body has ids and no category.
        QTest::newRow("aceptar") << "aceptar"
                                 << conSugerencias({sugerencias.at(1), sugerencias.at(2)})
                                 << "PATCH" << raiz + "/sugerencias"
                                 << ""
                                 << R"({"ids":["s1"]})" << 4;
        QTest::newRow("rechazar") << "rechazar"
                                  << conSugerencias({sugerencias.at(1), sugerencias.at(2)})
                                  << "POST" << raiz + "/sugerencias/rechazar"
                                  << ""
                                  << R"({"ids":["s1"]})" << 4;
        // Both fields are written to each id, so s2 moves from "Vehículos" to "Props" as well as
        // getting the name. The texto that is searched for in the line is untouched, hence still
        // 5.
        QTest::newRow("renombrar")
            << "renombrar"
            << conSugerencias(
                   {con(sugerencias.at(0), {{"nombre", "Reloj"}, {"categoria", "Props"}}),
                    con(sugerencias.at(1), {{"nombre", "Reloj"}, {"categoria", "Props"}}),
                    sugerencias.at(2)})
            << "POST" << raiz + "/sugerencias/renombrar"
            << ""
            << R"({"categoria":"Props","ids":["s1","s2"],"nombre":"Reloj"})" << 5;
        // The list is emptied but its key stays. The count drops by two, not three, because s3 was
        // never counted: 5 - 2 = 3.
        QTest::newRow("sugerencias guardadas")
            << "guardadas" << conSugerencias({}) << "POST" << raiz + "/sugerencias/guardadas"
            << ""
            << "" << 3;
        // Resolving the only correction leaves an empty list beside the untouched findings, and
        // the id travels in the path, not in the body.
        QTest::newRow("resolver una corrección")
            << "resolverCorreccion"
            << conCambio(base, "revision",
                         QJsonObject {{"correcciones", QJsonArray {}},
                                      {"hallazgos", base["revision"]["hallazgos"].toArray()}})
            << "POST" << raiz + "/revision/c1"
            << ""
            << R"({"ignorar":true})" << 4;
        // Which list to drop goes in the query string, so this request has no body.
        QTest::newRow("descartar los hallazgos")
            << "descartarHallazgos"
            << conCambio(base, "revision",
                         QJsonObject {{"correcciones", base["revision"]["correcciones"].toArray()},
                                      {"hallazgos", QJsonArray {}}})
            << "DELETE" << raiz + "/revision"
            << "lista=hallazgos"
            << "" << 4;
        // The whole key goes away here, where the other rows leave an empty list behind;
        // soloResultados keeps that difference visible.
        QTest::newRow("script days resueltos")
            << "scriptDays" << conCambio(base, "scriptDays", QJsonValue::Undefined) << "POST"
            << raiz + "/script-days/resueltos"
            << ""
            << "" << 4;
    }
    void operaciones()
    {
        QFETCH(QString, operacion);
        QFETCH(QJsonObject, local);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, consulta);
        QFETCH(QString, cuerpo);
        Nexvia &nexvia = abrir(resultados());
        // Drops the requests made by the load, so that the list checked below holds just those of
        // the decision.
        m_entorno.servicio.borrarPeticiones();

        // The lambda has no co_await, so it is a plain function that hands on the client's task.
        // QCoro tasks start running when called and return at their first suspension, which lets
        // the checks below look at the state before the answer has been handled.
        QCoro::Task<> tarea = [&]() -> QCoro::Task<> {
            if (operacion == u"cambiarCategoria")
                return nexvia.cambiarCategoria({u"s1"_s}, u"Vestuario"_s);
            if (operacion == u"cambiarCategoriaVacia")
                return nexvia.cambiarCategoria({}, u"Vestuario"_s);
            if (operacion == u"quitarVacia")
                return nexvia.quitarSugerencias({}, false);
            if (operacion == u"aceptar")
                return nexvia.quitarSugerencias({u"s1"_s}, false);
            if (operacion == u"rechazar")
                return nexvia.quitarSugerencias({u"s1"_s}, true);
            if (operacion == u"renombrar")
                return nexvia.renombrar({u"s1"_s, u"s2"_s}, u"Reloj"_s, u"Props"_s);
            if (operacion == u"guardadas")
                return nexvia.sugerenciasGuardadas();
            if (operacion == u"resolverCorreccion")
                return nexvia.resolverRevision(u"c1"_s, true);
            if (operacion == u"descartarHallazgos")
                return nexvia.descartarRevision(u"hallazgos"_s);
            // Reached by any name not matched above, so a mistyped row would run this call.
            return nexvia.scriptDaysResueltos();
        }();
        // Already changed before the request went anywhere.
        QCOMPARE(soloResultados(nexvia.estado()), local);
        QTEST(nexvia.pendientes(), "pendientes");
        // The recorded requests are complete only after the task has ended.
        Tareas::esperar(std::move(tarea));

        const QJsonArray lista = pedidos();
        if (metodo.isEmpty()) {
            QCOMPARE(lista.size(), 0);
        } else {
            QCOMPARE(lista.size(), 1);
            const QJsonObject pedido = lista.first().toObject();
            QCOMPARE(pedido.value("metodo").toString(), metodo);
            QCOMPARE(pedido.value("rutaCruda").toString(), E::ruta(m_codigo, ruta));
            QCOMPARE(pedido.value("consulta").toString(), consulta);
            const QByteArray enviado = pedido.value("cuerpo").toString().toUtf8();
            // Parsed and written again in compact form, so spacing and key order in the sent bytes
            // do not matter. An empty body is turned into an empty string first, to match rows
            // without one.
            QCOMPARE(enviado.isEmpty() ? QString()
                                       : QString::fromUtf8(QJsonDocument::fromJson(enviado).toJson(
                                           QJsonDocument::Compact)),
                     cuerpo);
            QCOMPARE(pedido.value("estado").toInt(), 200);
        }

        // The service's own state, read whole, agrees.
        Tareas::esperar(nexvia.leerDesglose());
        // The same expected value as before the request: the client's early change and the
        // service's own handling must come to one result.
        QCOMPARE(soloResultados(nexvia.estado()), local);
    }

    void resolverSinRevisionCreaLasListas()
    {
        // With no revision in the state and an id that matches nothing, the decision still has to
        // leave both lists present and empty, locally and on the service.
        Nexvia &nexvia = abrir(conCambio(resultados(), "revision", QJsonValue::Undefined));
        Tareas::esperar(nexvia.resolverRevision(u"c9"_s, false));
        const QJsonObject vacia {{"correcciones", QJsonArray {}}, {"hallazgos", QJsonArray {}}};
        QCOMPARE(nexvia.estado().value("revision").toObject(), vacia);
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(nexvia.estado().value("revision").toObject(), vacia);
    }

    // An id from the assistant's output stays one path segment; one that would name another
    // place is not sent, though the entry still leaves the local state.
    void idDeRevisionComoUnSegmento_data()
    {
        QTest::addColumn<QString>("id");
        // Empty when no request may go out.
        QTest::addColumn<QString>("rutaCruda");
        // The slashes become %2F, so the dots between them are ordinary characters of one segment
        // and do not climb the path.
        QTest::newRow("con barras") << "a/../../yo"
                                    << "/ia/desglose/revision/a%2F..%2F..%2Fyo";
        QTest::newRow("con espacio y por ciento") << "c 1%"
                                                  << "/ia/desglose/revision/c%201%25";
        // Percent-encoding leaves dots as they are, so "." and ".." would still be read as path
        // steps; they cannot be sent as an id.
        QTest::newRow("dos puntos") << ".."
                                    << "";
        QTest::newRow("un punto") << "."
                                  << "";
        // An empty id would address the list's own path instead of an entry.
        QTest::newRow("vacío") << ""
                               << "";
    }
    void idDeRevisionComoUnSegmento()
    {
        QFETCH(QString, id);
        QFETCH(QString, rutaCruda);
        QJsonObject estado = resultados();
        // The id under test is the only correction, so an empty list afterwards proves that this
        // entry was found and removed.
        estado.insert("revision",
                      QJsonObject {{"correcciones", QJsonArray {QJsonObject {{"id", id}}}},
                                   {"hallazgos", QJsonArray {QJsonObject {{"id", "h1"}}}}});
        Nexvia &nexvia = abrir(estado);
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(nexvia.resolverRevision(id, false));
        QCOMPARE(nexvia.estado()["revision"]["correcciones"].toArray(), QJsonArray {});
        const QJsonArray lista
            = m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose/revision"_s));
        if (rutaCruda.isEmpty()) {
            QCOMPARE(lista.size(), 0);
            return;
        }
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first()["rutaCruda"].toString(), E::ruta(m_codigo, rutaCruda));
        QCOMPARE(lista.first()["metodo"].toString(), u"POST"_s);
    }

    // With the service gone every decision still shows at once, and nothing is thrown.
    void sinServicio()
    {
        Nexvia &nexvia = abrir(resultados());
        // Stopped after the load, so the client has results to change but nobody to tell.
        m_entorno.servicio.detener();
        Tareas::esperar(nexvia.cambiarCategoria({u"s2"_s}, u"Props"_s));
        QCOMPARE(nexvia.sugerencias().at(1).value("categoria"), "Props");
        // Leaves s2 and s3, which is why s2 is the first suggestion in the next check.
        Tareas::esperar(nexvia.quitarSugerencias({u"s1"_s}, true));
        QCOMPARE(nexvia.sugerencias().size(), 2);
        Tareas::esperar(nexvia.renombrar({u"s2"_s}, u"Auto"_s, u"Vehículos"_s));
        QCOMPARE(nexvia.sugerencias().first().value("nombre"), "Auto");
        // This id belongs to a finding, whereas the earlier tests resolve corrections: one call
        // covers both lists.
        Tareas::esperar(nexvia.resolverRevision(u"h1"_s, false));
        QCOMPARE(nexvia.estado()["revision"]["hallazgos"].toArray(), QJsonArray {});
        Tareas::esperar(nexvia.descartarRevision(u"correcciones"_s));
        QCOMPARE(nexvia.estado()["revision"]["correcciones"].toArray(), QJsonArray {});
        Tareas::esperar(nexvia.scriptDaysResueltos());
        QVERIFY(!nexvia.estado().contains("scriptDays"));
        Tareas::esperar(nexvia.sugerenciasGuardadas());
        QCOMPARE(nexvia.sugerencias().size(), 0);
        // With suggestions, both review lists and script days gone, nothing is left to count.
        QCOMPARE(nexvia.pendientes(), 0);
    }

    // A client without a session changes nothing and asks nothing.
    void sinSesionNada()
    {
        // The code alone is not enough to act: without cargar there is no session, so neither
        // state nor requests may appear.
        Nexvia nexvia(u"abc"_s);
        Tareas::esperar(nexvia.quitarSugerencias({u"s1"_s}, true));
        Tareas::esperar(nexvia.scriptDaysResueltos());
        Tareas::esperar(nexvia.resolverRevision(u"c1"_s, false));
        QVERIFY(nexvia.estado().isEmpty());
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones/abc"_s).size(), 0);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included after it, as
// below.
REGISTRAR_PRUEBA(tst_NexviaResultados)
#include "tst_NexviaResultados.moc"
