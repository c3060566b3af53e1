/*
 * Tests how JSON replies of the service become records, from single records through lists and
 * wrapped values to a list received over HTTP. Small helpers build a valid object and con()
 * changes one key of it, so many bad rows differ from a good one in a single place. Raw bytes go
 * through DecodificacionEstricta::decodificar() or a RegistrosServicio function, which give the
 * whole value or throw ErrorDecodificacion; objects already parsed go to desdeJson(). The tests
 * share no state, and only the last one needs a service.
 */
#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"
#include "servicio/RegistrosServicio.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Produces UTF-8 bytes, the form in which a reply body arrives, so the tests pass through parsing
// as well as through the reading of keys.
QByteArray json(const QJsonObject &objeto)
{
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// Leaves out actualizado and imagen, the two optional keys. The id can be changed so that a list
// can hold distinct entries.
QJsonObject guionValido(const QString &id = QStringLiteral("ab12cd34ef56"))
{
    return {{"id", id},           {"titulo", "El faro"},         {"rol", "propietario"},
            {"archivado", false}, {"canal", "presence-guion.7"}, {"tieneDocumento", true}};
}

// Holds just the keys a project cannot do without; the row "mínimo" checks that they are enough.
// Optional keys are added by the tests that need them.
QJsonObject proyectoValido()
{
    return {{"codigo", "p1"},
            {"titulo", "Serie"},
            {"propio", true},
            {"guiones", QJsonArray {QJsonObject {{"id", "g1"}, {"titulo", "Piloto"}}}}};
}

// Works on its own copy, so the base object stays unchanged from row to row. Undefined removes the
// key, while Null keeps it with the value null: two different cases for the decoder.
QJsonObject con(QJsonObject objeto, const QString &clave, const QJsonValue &valor)
{
    if (valor.isUndefined())
        objeto.remove(clave);
    else
        objeto.insert(clave, valor);
    return objeto;
}

} // namespace

// Records decode strictly: a required key missing, null or of another type fails the whole
// reply; an optional null is absent; unknown keys are ignored.
class tst_RegistrosServicio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usuario_data()
    {
        // The column holds raw bytes and not an object, so that the table can also contain replies
        // that are not JSON.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("foto");

        // Valid rows have to keep this id, name and address, because usuario() compares them with
        // fixed values; only the photo varies by row.
        const QJsonObject base {{"id", 7}, {"nombre", "Ana"}, {"correo", "ana@t.test"}};
        QTest::newRow("completo") << json(con(base, "foto", "https://f.test/a.png")) << true
                                  << "https://f.test/a.png";
        QTest::newRow("sin foto") << json(base) << true << QString();
        QTest::newRow("foto nula")
            << json(con(base, "foto", QJsonValue::Null)) << true << QString();
        QTest::newRow("clave desconocida") << json(con(base, "color", "#fff")) << true << QString();
        // JSON has one kind of number, so 7.0 is the integer 7. The next row's 7.5 is refused and
        // not rounded or cut to 7.
        QTest::newRow("id entero escrito con decimales")
            << json(con(base, "id", 7.0)) << true << QString();
        QTest::newRow("id con fracción") << json(con(base, "id", 7.5)) << false << QString();
        // No conversions: true does not count as 1, nor the text "7" as the number 7.
        QTest::newRow("id booleano") << json(con(base, "id", true)) << false << QString();
        QTest::newRow("id como texto") << json(con(base, "id", "7")) << false << QString();
        QTest::newRow("sin correo")
            << json(con(base, "correo", QJsonValue::Undefined)) << false << QString();
        QTest::newRow("nombre nulo")
            << json(con(base, "nombre", QJsonValue::Null)) << false << QString();
        // Optional means that the key may be missing or null. If it has a value, the type has to
        // be right.
        QTest::newRow("foto numérica") << json(con(base, "foto", 3)) << false << QString();
        // This is valid JSON of the wrong shape, while the next two rows cannot be parsed. All
        // three have to end in the same kind of error, so a caller needs a single catch.
        QTest::newRow("lista en lugar de objeto") << QByteArray("[]") << false << QString();
        QTest::newRow("no es JSON") << QByteArray("<html>") << false << QString();
        QTest::newRow("vacía") << QByteArray() << false << QString();
    }

    void usuario()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, valido);
        QFETCH(QString, foto);
        // A bad reply leaves no user to compare, so the row ends here. Any other exception type
        // would fail it.
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                     DecodificacionEstricta::decodificar<Usuario>(respuesta));
            return;
        }
        const Usuario usuario = DecodificacionEstricta::decodificar<Usuario>(respuesta);
        QCOMPARE(usuario.id, 7);
        QCOMPARE(usuario.nombre, QStringLiteral("Ana"));
        QCOMPARE(usuario.correo, QStringLiteral("ana@t.test"));
        // isNull() tells the rows without a photo, which store QString(), from a photo with text;
        // both a missing key and a null have to arrive as nullopt.
        QCOMPARE(usuario.foto, foto.isNull() ? std::nullopt : std::optional<QString>(foto));
    }

    void listaDeGuiones_data()
    {
        // Only the array varies; listaDeGuiones() puts it under the key "guiones", as the service
        // sends it.
        QTest::addColumn<QJsonArray>("guiones");
        QTest::addColumn<bool>("valida");

        QTest::newRow("vacía") << QJsonArray() << true;
        QTest::newRow("sin actualizado ni imagen") << QJsonArray {guionValido()} << true;
        QTest::newRow("imagen nula")
            << QJsonArray {con(guionValido(), "imagen", QJsonValue::Null)} << true;
        // The first entry is good on purpose: one bad entry has to fail the whole list and not
        // just be left out. The number 0 does not pass for false.
        QTest::newRow("archivado 0 en lugar de false")
            << QJsonArray {guionValido("a"), con(guionValido("b"), "archivado", 0)} << false;
        QTest::newRow("una entrada sin canal")
            << QJsonArray {guionValido("a"), guionValido("b"),
                           con(guionValido("c"), "canal", QJsonValue::Undefined)}
            << false;
        QTest::newRow("una entrada que no es objeto") << QJsonArray {guionValido(), "x"} << false;
        // A null is accepted for imagen above but not here, because tieneDocumento is required.
        QTest::newRow("tieneDocumento nulo")
            << QJsonArray {con(guionValido(), "tieneDocumento", QJsonValue::Null)} << false;
    }

    void listaDeGuiones()
    {
        QFETCH(QJsonArray, guiones);
        QFETCH(bool, valida);
        const QByteArray respuesta = json({{"guiones", guiones}});
        if (!valida) {
            QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                     RegistrosServicio::listaGuiones(respuesta));
            return;
        }
        const QList<GuionResumen> lista = RegistrosServicio::listaGuiones(respuesta);
        // Equal sizes show that no entry was dropped silently.
        QCOMPARE(lista.size(), guiones.size());
        // No valid row gives a value to either optional key, so both have to be absent in every
        // entry, also where imagen was sent as null.
        for (const GuionResumen &guion : lista) {
            QCOMPARE(guion.actualizado, std::nullopt);
            QCOMPARE(guion.imagen, std::nullopt);
        }
    }

    void unGuionSeLeeCampoACampo()
    {
        // The inner call adds actualizado and the outer one imagen, so the entry has all eight
        // keys.
        const QJsonObject entrada = con(con(guionValido(), "actualizado", "2026-12-01 10:00"),
                                        "imagen", "https://i.test/p.jpg");
        // The values are matched by position, so they follow the order of the members. Two texts
        // in swapped places would still compile and show up only in the comparison. The date stays
        // text as received.
        const GuionResumen esperado {
            "ab12cd34ef56",     "El faro", "propietario",      false,
            "presence-guion.7", true,      "2026-12-01 10:00", "https://i.test/p.jpg"};
        QCOMPARE(RegistrosServicio::listaGuiones(json({{"guiones", QJsonArray {entrada}}})),
                 QList<GuionResumen> {esperado});
    }

    void elErrorNombraLaClaveYNoElValor()
    {
        // The bad entry is the second one, so the path in the message has to count from zero:
        // guiones[1].archivado.
        const QJsonArray guiones {guionValido("a"),
                                  con(guionValido("b"), "archivado", "secreto-xyz")};
        try {
            RegistrosServicio::listaGuiones(json({{"guiones", guiones}}));
            QFAIL("la lista debía fallar");
        } catch (const ErrorDecodificacion &error) {
            QVERIFY2(error.descripcion().contains(u"guiones[1].archivado"),
                     qPrintable(error.descripcion()));
            // The message may say where the reply is wrong but must not repeat what was received,
            // as descriptions can end up in logs or on screen.
            QVERIFY(!error.descripcion().contains(u"secreto-xyz"));
        }
    }

    void identidadEIgualdadDeGuiones()
    {
        const GuionResumen a = GuionResumen::desdeJson(guionValido());
        const GuionResumen b
            = GuionResumen::desdeJson(con(guionValido(), "canal", "presence-guion.8"));
        // The channel changes from presence-guion.7 to presence-guion.8: the identity stays the
        // same, so it is still the same script, while equality notices the new content.
        QCOMPARE(a.identidad(), b.identidad());
        QVERIFY(!(a == b));
        QCOMPARE(a, GuionResumen::desdeJson(guionValido()));
    }

    void proyectos_data()
    {
        QTest::addColumn<QJsonObject>("proyecto");
        QTest::addColumn<bool>("valido");

        QTest::newRow("mínimo") << proyectoValido() << true;
        QTest::newRow("póster válido")
            << con(proyectoValido(), "poster", "https://p.test/a.jpg") << true;
        QTest::newRow("póster nulo") << con(proyectoValido(), "poster", QJsonValue::Null) << true;
        // An empty text is not the same as null: null means no poster, but a text has to be a
        // usable address, so "" fails just as the one with spaces in the next row.
        QTest::newRow("póster vacío") << con(proyectoValido(), "poster", "") << false;
        QTest::newRow("póster que no es dirección")
            << con(proyectoValido(), "poster", "http://a b/c") << false;
        // The key is required even though the list may be empty, as the row "guiones vacíos"
        // shows.
        QTest::newRow("sin guiones")
            << con(proyectoValido(), "guiones", QJsonValue::Undefined) << false;
        QTest::newRow("guiones vacíos") << con(proyectoValido(), "guiones", QJsonArray()) << true;
        // Records inside a project follow the same rule: one script without a title fails the
        // project that contains it.
        QTest::newRow("guion del proyecto sin título")
            << con(proyectoValido(), "guiones", QJsonArray {QJsonObject {{"id", "g1"}}}) << false;
        QTest::newRow("etapa completa") << con(
            proyectoValido(), "etapa", QJsonObject {{"clave", "pre"}, {"nombre", "Preproducción"}})
                                        << true;
        // The stage as a whole may be missing, but once present it needs both its key and its
        // name.
        QTest::newRow("etapa sin nombre")
            << con(proyectoValido(), "etapa", QJsonObject {{"clave", "pre"}}) << false;
        // The modules are optional, yet the text "sí" in place of a boolean in one of them fails
        // the whole project.
        QTest::newRow("módulo con vinculado textual")
            << con(proyectoValido(), "modulos",
                   QJsonArray {QJsonObject {{"clave", "cal"},
                                            {"etiqueta", "Calendario"},
                                            {"icono", "calendar"},
                                            {"vinculado", "sí"}}})
            << false;
        QTest::newRow("propio ausente")
            << con(proyectoValido(), "propio", QJsonValue::Undefined) << false;
    }

    void proyectos()
    {
        QFETCH(QJsonObject, proyecto);
        QFETCH(bool, valido);
        // The project is the only entry of its list, so a valid row has to give a size of 1 and a
        // bad one has to make the list throw.
        const QByteArray respuesta = json({{"proyectos", QJsonArray {proyecto}}});
        if (valido)
            QCOMPARE(RegistrosServicio::listaProyectos(respuesta).size(), 1);
        else
            QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                     RegistrosServicio::listaProyectos(respuesta));
    }

    void unProyectoCompleto()
    {
        // Starts from the required keys and adds the optional ones, so that each member of the
        // record gets a value of its own to compare.
        QJsonObject entrada = proyectoValido();
        entrada.insert("logline", "Un faro.");
        entrada.insert("etapa", QJsonObject {{"clave", "pre"}, {"nombre", "Preproducción"}});
        entrada.insert("poster", "https://p.test/a.jpg");
        entrada.insert("rol", "editor");
        entrada.insert("duenoNombre", "Luis");
        entrada.insert("actualizado", "ayer");
        entrada.insert("abierto", "hoy");
        entrada.insert("modulos",
                       QJsonArray {QJsonObject {{"clave", "cal"},
                                                {"etiqueta", "Calendario"},
                                                {"icono", "calendar"},
                                                {"vinculado", true}}});
        const Proyecto proyecto = Proyecto::desdeJson(entrada);
        // Filled by position, like the scripts above. The poster is a QUrl here while the other
        // texts stay strings, and the dates are kept as they came.
        const Proyecto esperado {"p1",
                                 "Serie",
                                 "Un faro.",
                                 Proyecto::Etapa {"pre", "Preproducción"},
                                 QUrl("https://p.test/a.jpg"),
                                 true,
                                 "editor",
                                 "Luis",
                                 "ayer",
                                 "hoy",
                                 {Proyecto::GuionDelProyecto {"g1", "Piloto"}},
                                 QList<Proyecto::Modulo> {{"cal", "Calendario", "calendar", true}}};
        QCOMPARE(proyecto, esperado);
        // The identity of a module is its key and not its label.
        QCOMPARE(proyecto.modulos->first().identidad(), QStringLiteral("cal"));
    }

    void modulosAusentesNoSonUnaListaVacia()
    {
        // A missing list becomes nullopt and [] becomes a list with no elements. Equality keeps
        // the two apart, so callers can tell "not sent" from "none"; they have to test has_value()
        // before reading the list.
        const Proyecto sinModulos = Proyecto::desdeJson(proyectoValido());
        const Proyecto conVacia
            = Proyecto::desdeJson(con(proyectoValido(), "modulos", QJsonArray()));
        QCOMPARE(sinModulos.modulos, std::nullopt);
        QVERIFY(conVacia.modulos.has_value());
        QVERIFY(conVacia.modulos->isEmpty());
        QVERIFY(!(sinModulos == conVacia));
        QCOMPARE(sinModulos.poster, std::nullopt);
    }

    void pendientes()
    {
        // The list of updates is required, even when there is nothing to report; an empty reply
        // object is an error.
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 DecodificacionEstricta::decodificar<Pendientes>("{}"));
        // The first update is good, but the id "2" of the second is text, so the whole reply
        // fails.
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 DecodificacionEstricta::decodificar<Pendientes>(
                                     R"({"actualizaciones": [{"id": 1}, {"id": "2"}]})"));

        const Pendientes vacios
            = DecodificacionEstricta::decodificar<Pendientes>(R"({"actualizaciones": []})");
        QCOMPARE(vacios, (Pendientes {{}, std::nullopt, std::nullopt, std::nullopt}));

        // The second update sends autorId as null and leaves out rol and actualizacion. All three
        // have to arrive as nullopt, while "AQI=" stays the encoded text and is not turned into
        // bytes.
        const Pendientes llenos = DecodificacionEstricta::decodificar<Pendientes>(
            R"({"actualizaciones": [{"id": 4, "autorId": 2, "rol": "editor", "actualizacion": "AQI="},
                                    {"id": 5, "autorId": null}],
                "rol": "lector", "borradoHasta": 3, "generacion": "g0123456789abcdef"})");
        const QList<ActualizacionRemota> esperadas {{4, 2, "editor", "AQI="},
                                                    {5, std::nullopt, std::nullopt, std::nullopt}};
        QCOMPARE(llenos, (Pendientes {esperadas, "lector", 3, "g0123456789abcdef"}));
    }

    void estadoDeColaboracion()
    {
        // The state alone is not enough for this record.
        QVERIFY_THROWS_EXCEPTION(
            ErrorDecodificacion,
            DecodificacionEstricta::decodificar<EstadoColaboracion>(R"({"estado": "AA=="})"));
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 DecodificacionEstricta::decodificar<EstadoColaboracion>(
                                     R"({"actualizaciones": [], "compactadoHasta": "3"})"));
        // The members are compared by position: state, generation, last compacted id, then the
        // updates. The one update has neither author nor role, hence its two nullopt.
        const EstadoColaboracion estado = DecodificacionEstricta::decodificar<EstadoColaboracion>(
            R"({"estado": "AA==", "generacion": "g1", "compactadoHasta": 9,
                "actualizaciones": [{"id": 10, "actualizacion": "x"}]})");
        QCOMPARE(estado,
                 (EstadoColaboracion {"AA==", "g1", 9, {{10, std::nullopt, std::nullopt, "x"}}}));
    }

    void enviadoYResultados()
    {
        // An id alone is not a complete answer to a sent update.
        QVERIFY_THROWS_EXCEPTION(
            ErrorDecodificacion,
            DecodificacionEstricta::decodificar<ResultadoEnvio::Enviado>(R"({"id": 3})"));
        const auto enviado = DecodificacionEstricta::decodificar<ResultadoEnvio::Enviado>(
            R"({"id": 3, "faltantes": [{"id": 2, "autorId": 5}], "generacion": "g1"})");
        // The third member has no key in the reply above, so it has to be nullopt and must not
        // make the decoding fail.
        QCOMPARE(enviado,
                 (ResultadoEnvio::Enviado {
                     3, {{2, 5, std::nullopt, std::nullopt}}, std::nullopt, "g1"}));

        // conEnviado() has to set the case and the payload together. A result such as sinSembrar()
        // carries no payload, so enviado must be checked before it is read.
        const ResultadoEnvio resultado = ResultadoEnvio::conEnviado(enviado);
        QCOMPARE(resultado.caso, ResultadoEnvio::Caso::enviado);
        QCOMPARE(resultado.enviado, enviado);
        QVERIFY(!(ResultadoEnvio::sinSembrar() == ResultadoEnvio::regenerado()));
        QCOMPARE(ResultadoEnvio::sinSembrar().enviado, std::nullopt);

        QCOMPARE(ResultadoGuardado::atrasado(12).ultimoId, 12);
        // Equality looks at the value inside a result and not just at its case: guardado(true)
        // differs from guardado(false), and an unknown last id differs from id 1.
        QVERIFY(!(ResultadoGuardado::guardado(true) == ResultadoGuardado::guardado(false)));
        QVERIFY(!(ResultadoGuardado::atrasado(std::nullopt) == ResultadoGuardado::atrasado(1)));
    }

    void respuestaToken()
    {
        // The token is present, but the user inside lacks the address, and that fails the whole
        // reply: a login is not accepted with half a user.
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 DecodificacionEstricta::decodificar<ClienteAPI::RespuestaToken>(
                                     R"({"token": "t", "usuario": {"id": 1, "nombre": "A"}})"));
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 DecodificacionEstricta::decodificar<ClienteAPI::RespuestaToken>(
                                     R"({"usuario": {"id": 1, "nombre": "A", "correo": "a@t"}})"));
        const auto respuesta = DecodificacionEstricta::decodificar<ClienteAPI::RespuestaToken>(
            R"({"token": "t0k", "usuario": {"id": 1, "nombre": "A", "correo": "a@t"}})");
        QCOMPARE(respuesta, (ClienteAPI::RespuestaToken {"t0k", {1, "A", "a@t", std::nullopt}}));
    }

    void envoltorios()
    {
        // The id is text, so the number 5 below is refused and not converted to "5".
        QCOMPARE(RegistrosServicio::idNuevo(R"({"id": "nuevo1"})"), QStringLiteral("nuevo1"));
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion, RegistrosServicio::idNuevo(R"({"id": 5})"));
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion, RegistrosServicio::idNuevo("[]"));
        // The words keep their order, and the accented letter has to come through as UTF-8.
        QCOMPARE(RegistrosServicio::palabras(R"({"palabras": ["Ánder", "faro"]})"),
                 (QStringList {"Ánder", "faro"}));
        // A null among the words is an error; it is neither skipped nor read as an empty word.
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 RegistrosServicio::palabras(R"({"palabras": ["a", null]})"));
        // The wrapping key is required, and its value has to be an array: the empty object in the
        // next check does not pass for an empty list.
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion, RegistrosServicio::listaGuiones("{}"));
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 RegistrosServicio::listaProyectos(R"({"proyectos": {}})"));
    }

    // The same rule over real HTTP: the stand-in answers a list with one bad entry.
    void unaListaRecibidaConUnaEntradaMalaFallaEntera()
    {
        // This service is local to the test, since the class has no other use for one.
        ServicioPrueba servicio;
        QVERIFY2(servicio.iniciar(), qPrintable(servicio.error()));
        const auto usuario = servicio.crearUsuario();
        // Again a good entry before the bad one, so a list cut down to its valid part would be
        // noticed.
        const QJsonArray guiones {guionValido("a"), con(guionValido("b"), "archivado", 0)};
        servicio.responder({{"metodo", "GET"},
                            {"ruta", "lista"},
                            {"estado", 200},
                            {"cuerpo", QJsonObject {{"guiones", guiones}}}});
        // The raw request returns status and body without decoding them. The 200 can thus be
        // checked by itself, which shows that the failure below comes from the content and not
        // from the transport.
        const auto respuesta = Tareas::esperar(
            ClienteAPI(servicio.base(), usuario.token).peticionCruda("GET", "lista"));
        QCOMPARE(respuesta.estado, 200);
        QVERIFY_THROWS_EXCEPTION(ErrorDecodificacion,
                                 RegistrosServicio::listaGuiones(respuesta.cuerpo));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_RegistrosServicio)
#include "tst_RegistrosServicio.moc"
