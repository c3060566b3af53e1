#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "servicio/DecodificacionEstricta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// This entry and the patio one are seeded as the script's starting catalogue. The tests compare
// whole objects, so a field added here must also survive the session's round trip.
const QJsonObject casaVieja {
    {"id", "c-vieja"}, {"categoria", "Locaciones"}, {"nombre", "Casa vieja"}};
const QJsonObject patio {{"id", "c-patio"}, {"categoria", "Locaciones"}, {"nombre", "Patio"}};
// Not seeded: this is the entry the session has to build from the "crear" operation. The operation
// carries just the id and the name, so the category expected here is one the session fills in
// itself.
const QJsonObject casaNueva {
    {"id", "c-nueva"}, {"categoria", "Locaciones"}, {"nombre", "Casa nueva"}};

// The service's answer to records merged into a new one: create it, then move the old one's
// scenes onto it.
const QJsonArray crearYFusionar {
    QJsonObject {{"accion", "crear"}, {"catalogoId", "c-nueva"}, {"nombre", "Casa nueva"}},
    QJsonObject {
        {"accion", "fusionar"}, {"catalogoId", "c-nueva"}, {"duplicados", QJsonArray {"c-vieja"}}}};

// Gives an empty string when the line carries no catalogue id, as the action line does, because a
// missing JSON value converts to an empty string.
QString ubicacion(const Renglon &renglon)
{
    return renglon.resto.value(u"locacionCatalogoId").toString();
}

} // namespace

// The session's location request against the stand-in service: where it goes, what it answers,
// and the breakdown sync that reaches the script before the caller resumes.
class tst_SesionGuionLocaciones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A script (owned by Ana unless `extra` says otherwise) of two scenes, each tied to its
    // location's catalogue entry, with an action line between them.
    QString crearGuion(QJsonObject extra = {})
    {
        // The headings sit at indexes 0 and 2, which the sync test relies on: index 0 is the scene
        // a merge moves, index 2 the one it must leave alone.
        const QJsonArray contenido {
            QJsonObject {{"id", "e00000001"},
                         {"tipo", "scene_heading"},
                         {"texto", "INT. CASA VIEJA - DÍA"},
                         {"locacionCatalogoId", "c-vieja"}},
            QJsonObject {{"id", "e00000002"}, {"tipo", "action"}, {"texto", "Entra Ana."}},
            QJsonObject {{"id", "e00000003"},
                         {"tipo", "scene_heading"},
                         {"texto", "EXT. PATIO - NOCHE"},
                         {"locacionCatalogoId", "c-patio"}}};
        // The default owner goes in just when the caller gave none. Title, content and catalogue
        // are inserted unconditionally, so values for those in `extra` are overwritten.
        if (!extra.contains(u"dueno"))
            extra.insert(u"dueno"_s, m_entorno.ana.id);
        extra.insert(u"titulo"_s, u"Locaciones"_s);
        extra.insert(u"contenido"_s, contenido);
        extra.insert(u"catalogo"_s, QJsonArray {casaVieja, patio});
        return m_entorno.servicio.gancho("POST", u"guiones"_s, extra)
            .toObject()
            .value(u"codigo")
            .toString();
    }

    // `resto` is appended as it stands and must bring its own leading slash: "/1" ends the path in
    // "/locaciones/1", while the empty default leaves no trailing slash.
    static QString rutaLocaciones(const QString &codigo, const QString &resto = {})
    {
        return E::ruta(codigo, u"/locaciones"_s + resto);
    }

    // The next GET of the script's location list is answered with this status and body (an
    // undefined body answers none), ahead of the stand-in's own route.
    void responderLista(const QString &codigo, int estado,
                        const QJsonValue &cuerpo = QJsonValue(QJsonValue::Undefined))
    {
        QJsonObject fallo {{"metodo", "GET"}, {"ruta", rutaLocaciones(codigo)}, {"estado", estado}};
        // An undefined value marks "no body", so the key is left out altogether; a JSON null would
        // still count as a body and be sent along.
        if (!cuerpo.isUndefined())
            fallo.insert(u"cuerpo"_s, cuerpo);
        m_entorno.servicio.fallar(fallo);
    }

    void encolar(const QString &codigo, const QJsonArray &operaciones)
    {
        m_entorno.servicio.gancho("POST", u"locaciones/sincronizacion"_s,
                                  QJsonObject {{"codigo", codigo}, {"operaciones", operaciones}});
    }

    // The script as the session holds it, all of it that a sync could touch.
    struct Estado
    {
        // The defaulted comparison covers each field, so a field added here joins all the "nothing
        // changed" checks at once. It must then also be filled in estadoDe, whose braces follow
        // this order.
        QList<Renglon> renglones;
        QList<QJsonObject> catalogo;
        int versionDesglose = 0;
        qsizetype porEnviar = 0;
        bool operator==(const Estado &) const = default;
    };
    // Copies the values out of the session, so a snapshot stays as it was while the session goes
    // on changing.
    static Estado estadoDe(const SesionGuion &sesion)
    {
        return {sesion.renglones(), sesion.catalogoDesglose(), sesion.versionDesglose(),
                sesion.porEnviar().size()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment reports a failed start as text, with an empty string for success;
        // failing here stops the run with that text as the reason.
        const QString fallo = m_entorno.iniciar(u"tst_SesionGuionLocaciones"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Qt Test calls this before each data row as well as each plain test, so rows of one table
    // start from a reset environment too.
    void init() { m_entorno.reiniciar(); }

    // `subruta` is what the caller passes, without a leading slash, and `resto` is what must
    // follow "/locaciones" on the wire. "completar" therefore becomes "/completar", while an empty
    // one adds nothing, not even a slash.
    void cadaPeticionVaASuRuta_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("subruta");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QString>("resto");
        const QJsonValue ninguno(QJsonValue::Undefined);
        QTest::newRow("la lista, sin barra al final") << "GET"
                                                      << "" << ninguno << "";
        QTest::newRow("completar")
            << "POST"
            << "completar" << QJsonValue(QJsonObject {{"catalogoId", "c-rio"}}) << "/completar";
        QTest::newRow("un registro") << "GET"
                                     << "1" << ninguno << "/1";
        QTest::newRow("el grupo de scouting")
            << "PATCH"
            << "1/reporte-scouting" << QJsonValue(QJsonObject {{"ruido", "bajo"}})
            << "/1/reporte-scouting";
    }

    void cadaPeticionVaASuRuta()
    {
        QFETCH(QString, metodo);
        QFETCH(QString, subruta);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QString, resto);
        const QString codigo = crearGuion();
        // Gives the rows something to act on: one record, which they address as 1, and the entry
        // "c-rio" without a record, which the "completar" row names.
        m_entorno.servicio.gancho(
            "POST", u"locaciones"_s,
            QJsonObject {{"codigo", codigo},
                         {"locaciones", QJsonArray {QJsonObject {{"nombre", "Casa"}}}},
                         {"sinFicha",
                          QJsonArray {QJsonObject {{"catalogoId", "c-rio"}, {"nombre", "Río"}}}}});
        auto sesion = E::abrir(codigo);

        // Rows without a body pass no value at all rather than an empty object, the way a caller
        // of a plain GET would.
        const std::optional<QJsonObject> json
            = cuerpo.isObject() ? std::optional(cuerpo.toObject()) : std::nullopt;
        const QJsonObject respuesta = Tareas::esperar(sesion->locaciones(metodo, subruta, json));
        QVERIFY(!respuesta.isEmpty());

        // Asks by the base path yet expects the requests to its subpaths as well; the size of 1
        // also shows that the session sent no extra request under it.
        const QJsonArray registro = m_entorno.servicio.peticiones(rutaLocaciones(codigo));
        QCOMPARE(registro.size(), 1);
        const QJsonObject peticion = registro.at(0).toObject();
        QCOMPARE(peticion.value(u"metodo").toString(), metodo);
        QCOMPARE(peticion.value(u"ruta").toString(), rutaLocaciones(codigo, resto));
        QCOMPARE(peticion.value(u"rutaCruda").toString(), rutaLocaciones(codigo, resto));
        // An empty body parses to a null document whose object is empty, which is what value_or
        // yields for rows without JSON. One comparison thus serves both kinds of row.
        QCOMPARE(QJsonDocument::fromJson(peticion.value(u"cuerpo").toString().toUtf8()).object(),
                 json.value_or(QJsonObject()));
    }

    // Success depends on the status and on the body being readable, not on its shape: no body or a
    // JSON list gives an empty object. The last row keeps a null member, so a null must not be
    // dropped on the way.
    void unaRespuestaBuenaSinObjetoEsUnRegistroVacio_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QJsonObject>("esperada");
        const QJsonValue ninguno(QJsonValue::Undefined);
        QTest::newRow("204 sin cuerpo") << 204 << ninguno << QJsonObject();
        QTest::newRow("200 sin cuerpo") << 200 << ninguno << QJsonObject();
        QTest::newRow("una lista JSON") << 200 << QJsonValue(QJsonArray {1, 2}) << QJsonObject();
        QTest::newRow("un objeto, tal cual")
            << 200 << QJsonValue(QJsonObject {{"aviso", "Hecho."}, {"x", QJsonValue::Null}})
            << QJsonObject {{"aviso", "Hecho."}, {"x", QJsonValue::Null}};
    }

    void unaRespuestaBuenaSinObjetoEsUnRegistroVacio()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QJsonObject, esperada);
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        const Estado antes = estadoDe(*sesion);
        responderLista(codigo, estado, cuerpo);
        QCOMPARE(Tareas::esperar(sesion->locaciones(u"GET"_s, QString())), esperada);
        QCOMPARE(estadoDe(*sesion), antes);
    }

    void unEstadoDeErrorLlegaComoErrorAPI_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("404 con mensaje")
            << 404 << QJsonValue(QJsonObject {{"message", "No está."}}) << "No está.";
        // With no message in the body, the error falls back to the client's own phrase for the
        // status.
        QTest::newRow("404 sin cuerpo")
            << 404 << QJsonValue(QJsonValue::Undefined) << ClienteAPI::frase(404);
        // A failed reply's operations are not the script's business.
        QTest::newRow("409 con operaciones")
            << 409
            << QJsonValue(QJsonObject {{"message", "Choca."}, {"sincronizacion", crearYFusionar}})
            << "Choca.";
    }

    void unEstadoDeErrorLlegaComoErrorAPI()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QString, mensaje);
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        const Estado antes = estadoDe(*sesion);
        responderLista(codigo, estado, cuerpo);
        const std::optional<ErrorAPI> error
            = Tareas::error<ErrorAPI>(sesion->locaciones(u"GET"_s, QString()));
        QVERIFY(error);
        QCOMPARE(*error, ErrorAPI::http(estado, mensaje));
        QCOMPARE(estadoDe(*sesion), antes);
        // Nothing is tried again.
        QCOMPARE(m_entorno.peticiones(rutaLocaciones(codigo)), 1);
    }

    void unTextoEnLugarDeJsonEsUnErrorDeDecodificacion()
    {
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        // Status 200 does not rescue a body that cannot be read as JSON. A JSON list, by contrast,
        // parses and comes back as an empty object.
        responderLista(codigo, 200, u"<html>No</html>"_s);
        QVERIFY(Tareas::error<ErrorDecodificacion>(sesion->locaciones(u"GET"_s, QString())));
    }

    void sinServicioEsUnErrorDeRed()
    {
        auto sesion = E::abrir(crearGuion());
        const Estado antes = estadoDe(*sesion);
        // Stopped after the session has opened, so that the failure falls on the location request
        // and not on loading the script.
        m_entorno.servicio.detener();
        QVERIFY(Tareas::error<ErrorRed>(sesion->locaciones(u"GET"_s, QString())));
        QCOMPARE(estadoDe(*sesion), antes);
    }

    void laSincronizacionLlegaAlGuionAntesQueLaRespuesta()
    {
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        QCOMPARE(ubicacion(sesion->renglones().at(0)), u"c-vieja"_s);
        const Estado antes = estadoDe(*sesion);
        const int remota = sesion->versionRemota();
        // Attached after opening, so signals emitted while the script loads are not counted in the
        // single one expected below.
        QSignalSpy desglose(sesion.get(), &SesionGuion::versionDesgloseCambiada);
        encolar(codigo, crearYFusionar);

        // What the caller finds at the moment it resumes.
        Estado alVolver;
        // The snapshot is taken in the statement right after co_await, because one taken after the
        // wait would also pass if the sync arrived late. The lambda keeps its captures in `pedir`
        // itself, so it must stay a named variable that outlives the coroutine.
        auto pedir = [&]() -> QCoro::Task<QJsonObject> {
            const QJsonObject respuesta = co_await sesion->locaciones(u"GET"_s, QString());
            alVolver = estadoDe(*sesion);
            co_return respuesta;
        };
        const QJsonObject respuesta = Tareas::esperar(pedir());

        QCOMPARE(respuesta.value(u"sincronizacion").toArray(), crearYFusionar);
        QVERIFY(respuesta.value(u"locaciones").isArray());
        // Starting from old house and patio, "crear" appends the new house and "fusionar" removes
        // the old one, leaving patio first and the new house second.
        QCOMPARE(alVolver.catalogo, QList<QJsonObject>({patio, casaNueva}));
        QCOMPARE(ubicacion(alVolver.renglones.at(0)), u"c-nueva"_s);
        QCOMPARE(ubicacion(alVolver.renglones.at(2)), u"c-patio"_s);
        // Two operations, yet the version rises by one and the signal fires once: the whole list
        // is applied as a single change.
        QCOMPARE(alVolver.versionDesglose, antes.versionDesglose + 1);
        QCOMPARE(desglose.size(), 1);
        // One edit of the script, and no text changed.
        QCOMPARE(alVolver.porEnviar, 1);
        QCOMPARE(E::textos(alVolver.renglones), E::textos(antes.renglones));
        QCOMPARE(sesion->versionRemota(), remota);

        // One undo takes both operations back.
        sesion->cambiarHistorial(false);
        QCOMPARE(sesion->catalogoDesglose(), antes.catalogo);
        QCOMPARE(ubicacion(sesion->renglones().at(0)), u"c-vieja"_s);
    }

    void unaSincronizacionSinEfectoNoEditaElGuion_data()
    {
        QTest::addColumn<QJsonObject>("cuerpo");
        const QJsonObject crear {{"accion", "crear"}, {"catalogoId", "c-x"}, {"nombre", "X"}};
        QTest::newRow("lista vacía") << QJsonObject {{"sincronizacion", QJsonArray()}};
        QTest::newRow("no es una lista") << QJsonObject {{"sincronizacion", crear}};
        // The first operation is valid by itself and would add "c-x". Expecting no change means
        // one bad element discards the whole list, not just that element.
        QTest::newRow("una lista con algo que no es objeto")
            << QJsonObject {{"sincronizacion", QJsonArray {crear, "crear"}}};
        QTest::newRow("operaciones sin catalogoId o sin accion")
            << QJsonObject {{"sincronizacion",
                             QJsonArray {QJsonObject {{"accion", "crear"}, {"nombre", "X"}},
                                         QJsonObject {{"catalogoId", "c-x"}, {"nombre", "X"}}}}};
        // A create for a known id must not rename it: the entry stays "Casa vieja" although the
        // operation says "Otra casa".
        QTest::newRow("crear una entrada que ya existe") << QJsonObject {
            {"sincronizacion",
             QJsonArray {QJsonObject {
                 {"accion", "crear"}, {"catalogoId", "c-vieja"}, {"nombre", "Otra casa"}}}}};
    }

    void unaSincronizacionSinEfectoNoEditaElGuion()
    {
        QFETCH(QJsonObject, cuerpo);
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        const Estado antes = estadoDe(*sesion);
        cuerpo.insert(u"locaciones"_s, QJsonArray());
        responderLista(codigo, 200, cuerpo);
        // The caller gets the body exactly as sent, unusable operations included; ignoring them
        // concerns the script alone.
        QCOMPARE(Tareas::esperar(sesion->locaciones(u"GET"_s, QString())), cuerpo);
        QCOMPARE(estadoDe(*sesion), antes);
    }

    void unLectorRecibeLaRespuestaSinQueElGuionCambie()
    {
        const QString codigo
            = crearGuion({{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        // The owner's first opening seeds the shared document, which a reader may not do.
        E::abrir(codigo)->cerrar();
        // The account has to change before the second opening, since that session is to be the
        // reader's and not the owner's.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        const Estado antes = estadoDe(*sesion);
        encolar(codigo, crearYFusionar);

        const QJsonObject respuesta = Tareas::esperar(sesion->locaciones(u"GET"_s, QString()));
        QCOMPARE(respuesta.value(u"sincronizacion").toArray(), crearYFusionar);
        QCOMPARE(respuesta.value(u"soloLectura"), QJsonValue(true));
        // The operations reach the reader inside the reply, but neither catalogue nor lines move
        // and nothing is queued for sending.
        QCOMPARE(estadoDe(*sesion), antes);
    }

    void unGuionLocalNoMandaNada_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("subruta");
        QTest::newRow("la lista") << "GET"
                                  << "";
        QTest::newRow("borrar un registro") << "DELETE"
                                            << "1";
    }

    void unGuionLocalNoMandaNada()
    {
        QFETCH(QString, metodo);
        QFETCH(QString, subruta);
        auto local = E::abrir(GuardadoLocal::nuevo(QString(), u"Local"_s));
        QVERIFY(local->esLocal());
        // Cleared after opening, so the loop at the end sees just what the location request
        // caused.
        m_entorno.servicio.borrarPeticiones();
        // The refusal arrives as an exception while the task is awaited. It is caught by the base
        // type so that the exact text can be checked and the more specific network and service
        // errors ruled out.
        try {
            Tareas::esperar(local->locaciones(metodo, subruta));
            QFAIL("la petición de un guion local no falló");
        } catch (const Error &error) {
            QCOMPARE(error.descripcion(), u"Las locaciones necesitan un guion en la nube."_s);
            // Not a lost connection, which a window would answer with an offline copy.
            QVERIFY(!dynamic_cast<const ErrorRed *>(&error));
            QVERIFY(!dynamic_cast<const ErrorAPI *>(&error));
        }
        // Looks for forbidden paths instead of demanding an empty log, so an unrelated request
        // does not fail the test.
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones()) {
            const QString ruta = peticion.toObject().value(u"ruta").toString();
            QVERIFY2(!ruta.contains(u"locaciones") && !ruta.contains(u"archivo:"),
                     qPrintable(ruta));
        }
    }

    void unaSesionQueSeVaDuranteLaPeticionNoSeToca()
    {
        const QString codigo = crearGuion();
        auto sesion = E::abrir(codigo);
        encolar(codigo, crearYFusionar);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", rutaLocaciones(codigo)}, {"retener", "lista"}});
        auto tarea = sesion->locaciones(u"GET"_s, QString());
        // Waits up to ten seconds for the request to reach the service. Destroying the session
        // before that would not test a departure in mid-request.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaLocaciones(codigo)), 1, 10000);
        // The order matters: the session is destroyed while the reply is held, and the release
        // comes afterwards, so the coroutine resumes with its session already gone.
        sesion.reset();
        m_entorno.servicio.soltar(u"lista"_s);
        // The caller still gets the reply; the operations had no script left to reach.
        const QJsonObject respuesta = Tareas::esperar(std::move(tarea));
        QCOMPARE(respuesta.value(u"sincronizacion").toArray(), crearYFusionar);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionLocaciones)
#include "tst_SesionGuionLocaciones.moc"
