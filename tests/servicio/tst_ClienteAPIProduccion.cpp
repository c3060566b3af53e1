#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

// As long as a generated boundary: 10 characters of prefix plus a 36-character UUID, 46 in all. It
// takes the place of the random boundary before a body is compared with the reference file, so
// that file has to be written with this exact text.
const QString limiteFijo = QStringLiteral("Tavorline-00000000-0000-0000-0000-000000000000");

// A file that cannot be opened ends the whole program through qFatal(), so a missing fixture
// cannot pass for empty bytes in a comparison.
QByteArray leerDatos(const QString &nombre)
{
    // The macro is joined to "/servicio/" by literal concatenation, so the build has to define it
    // as a quoted string, not as a bare path.
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/servicio/") + nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("falta el archivo de prueba %s", qPrintable(nombre));
    return archivo.readAll();
}

// QJsonObject keys are case-sensitive, so the tests look headers up by the lower-case names found
// in the log. A value that is not an object, or has no headers, gives an empty object.
QJsonObject cabeceras(const QJsonValue &peticion)
{
    return peticion.toObject().value(u"cabeceras").toObject();
}

// The bytes of a logged request: text, or Base64 when they were not UTF-8.
QByteArray cuerpoDe(const QJsonValue &peticion)
{
    const QJsonObject objeto = peticion.toObject();
    if (objeto.contains(u"cuerpoBase64"))
        return QByteArray::fromBase64(objeto.value(u"cuerpoBase64").toString().toLatin1());
    // A record without this key gives empty bytes, so an absent body and an empty one look the
    // same to the tests.
    return objeto.value(u"cuerpo").toString().toUtf8();
}

// A body that is not JSON, or is JSON but not an object, comes out as an empty object. Comparing
// with a non-empty object therefore also proves that the body could be parsed.
QJsonObject cuerpoJson(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(cuerpoDe(peticion)).object();
}

// Building the list through a function call keeps its commas inside parentheses, so it can be
// written directly within QCOMPARE. Commas inside bare braces would split the macro's arguments.
QList<QJsonObject> objetos(std::initializer_list<QJsonObject> lista)
{
    return QList<QJsonObject>(lista);
}

} // namespace

// Qt Test runs the private slots as tests, which is why the helpers are declared above that
// section. A slot ending in _data fills the table for the slot of the same name, and init() runs
// again before each row, so rows do not inherit requests or script data from one another.
class tst_ClienteAPIProduccion : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    // Owner of the script in m_codigo and source of the token in cliente(). Both fields are
    // replaced together in init(), so a value copied from one test is of no use in the next.
    ServicioPrueba::Usuario m_usuario;
    QString m_codigo;

    // Builds a client at each call from the current token, so it follows the user that init() has
    // just created. Tests that need a different token construct their own client.
    ClienteAPI cliente() const { return ClienteAPI(m_servicio.base(), m_usuario.token); }
    ClienteAPI sinToken() const { return ClienteAPI(m_servicio.base(), std::nullopt); }

    // The path is relative, without a leading slash, while resto brings its own: with the code AB1
    // and "/imagen" the result is "guiones/AB1/imagen". The same text serves for queuing answers,
    // planting state and searching the log, so the three always agree.
    QString guion(const QString &resto = {}) const
    {
        return QStringLiteral("guiones/") + m_codigo + resto;
    }

    // The one request logged for that path (and method), failing the test otherwise.
    QJsonObject unaPeticion(const QString &ruta, const QString &metodo = {})
    {
        // QVERIFY fails by returning from a void function, which a helper with a return value
        // cannot do, so a wrong count is thrown as an exception carrying the count and the path.
        // Zero matches and two matches both fail.
        const QJsonArray registro = m_servicio.peticiones(ruta, metodo);
        if (registro.size() != 1)
            throw ServicioPrueba::Fallo(
                QStringLiteral("%1 peticiones a %2").arg(registro.size()).arg(ruta).toStdString());
        return registro.at(0).toObject();
    }

    // The next request to that path gets this status and body instead of its route's answer;
    // an undefined body answers nothing at all.
    void responderUnaVez(const QString &metodo, const QString &ruta, int estado,
                         const QJsonValue &cuerpo = QJsonValue(QJsonValue::Undefined))
    {
        // An undefined body leaves the key out altogether, which is not the same as null:
        // QJsonValue::Null is a defined value and would be inserted and passed on to the service.
        QJsonObject fallo {{"metodo", metodo}, {"ruta", ruta}, {"estado", estado}};
        if (!cuerpo.isUndefined())
            fallo.insert(QStringLiteral("cuerpo"), cuerpo);
        m_servicio.fallar(fallo);
    }

private Q_SLOTS:
    // When this check fails in initTestCase(), Qt Test runs none of the test functions, so a
    // service that did not start gives one failure with its own message instead of one for each
    // test.
    void initTestCase() { QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error())); }

    // The order matters: the reset comes first so that it cannot wipe what follows, and the user
    // comes before the script because the script needs its id as owner. A failed check here makes
    // Qt Test skip the test function, so no test runs with an empty code in its paths.
    void init()
    {
        m_servicio.reiniciar();
        m_usuario = m_servicio.crearUsuario({{"nombre", "Ana"}});
        // The script is planted through the service's hook, without using the client under test.
        // Hook calls have to stay out of the request log, because some tests expect that log to be
        // empty after init().
        m_codigo = m_servicio.gancho("POST", "guiones", QJsonObject {{"dueno", m_usuario.id}})
                       .toObject()
                       .value(u"codigo")
                       .toString();
        QVERIFY(!m_codigo.isEmpty());
    }

    void cleanupTestCase() { m_servicio.detener(); }

    // --- Multipart uploads ------------------------------------------------------------------

    void laSubidaMultiparteCoincideConSuArchivoDeReferencia()
    {
        // Sends the optional parts too (video, date and metadata), so the reference file covers
        // the complete form: the order of the parts, their headers and their line endings, byte
        // for byte.
        const QJsonObject respuesta = Tareas::esperar(cliente().subirFotoLocacion(
            m_codigo, 42, leerDatos("foto-locacion.jpg"), leerDatos("video-locacion.mp4"),
            QStringLiteral("2025-03-01T09:30:00Z"), QJsonObject {{"Make", "Tavorline"}}));
        QCOMPARE(respuesta[u"foto"][u"tomadaEn"].toString(),
                 QStringLiteral("2025-03-01T09:30:00Z"));

        const QJsonObject peticion = unaPeticion(guion("/locaciones/42/fotos"), "POST");
        const QJsonObject enviadas = cabeceras(peticion);
        // Anchored at both ends and limited to upper-case hexadecimal, so a lower-case UUID, one
        // with braces or an extra parameter after the boundary would fail. The captured group is
        // the boundary itself, used below to normalize the body.
        const auto tipo = QRegularExpression(
                              QStringLiteral("^multipart/form-data; boundary=(Tavorline-[0-9A-F]{8}"
                                             "-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"))
                              .match(enviadas[u"content-type"].toString());
        QVERIFY2(tipo.hasMatch(), qPrintable(enviadas[u"content-type"].toString()));
        QCOMPARE(tipo.captured(1).size(), 46);
        QCOMPARE(enviadas[u"accept"].toString(), QStringLiteral("application/json"));
        QCOMPARE(enviadas[u"user-agent"].toString(), ClienteAPI::agente());
        QCOMPARE(enviadas[u"authorization"].toString(),
                 QStringLiteral("Bearer ") + m_usuario.token);
        // This header marks a body that was sent in pieces, so its absence shows that the form
        // travelled whole.
        QVERIFY(!enviadas.contains(u"x-cuerpo-en-trozos"));

        QByteArray cuerpo = cuerpoDe(peticion);
        // The text to replace comes from the header, so this also checks that header and body
        // share one boundary. If they differed, nothing would be replaced and the comparison with
        // the reference file would fail.
        cuerpo.replace(tipo.captured(1).toLatin1(), limiteFijo.toLatin1());
        QCOMPARE(cuerpo, leerDatos("multiparte-foto-locacion.bin"));
    }

    void cadaSubidaLlevaUnLimiteNuevo()
    {
        const QString primero = ClienteAPI::limiteNuevo();
        QVERIFY(primero.startsWith(u"Tavorline-"));
        // Skips the 10 characters of "Tavorline-" and compares the rest with its upper-case form.
        // Digits and hyphens are not changed by toUpper(), so only a lower-case letter can make
        // this fail.
        QCOMPARE(primero.mid(10), primero.mid(10).toUpper());
        QVERIFY(primero != ClienteAPI::limiteNuevo());
    }

    void unaFotoSinVideoNiDatosEsUnaSolaParte()
    {
        // With the optional arguments left out, their parts must be missing from the form, not
        // sent empty. Each part has one Content-Disposition header, so counting those counts the
        // parts. The file name was not given either, which makes "foto.jpg" the client's own
        // default.
        Tareas::esperar(cliente().subirFotoLocacion(m_codigo, 7, "abc"));
        const QByteArray cuerpo = cuerpoDe(unaPeticion(guion("/locaciones/7/fotos")));
        QCOMPARE(cuerpo.count("Content-Disposition"), 1);
        QVERIFY(cuerpo.contains("name=\"foto\"; filename=\"foto.jpg\"\r\n"));
    }

    void elNombreDeArchivoPierdeComillasYSaltosDeLinea()
    {
        // The queued answer keeps the test to what was sent, without depending on how the service
        // reads the file.
        responderUnaVez("POST", guion("/importar/fdx"), 200, QJsonObject {{"titulo", "T"}});
        const QJsonObject respuesta = Tareas::esperar(cliente().importar(
            m_codigo, "fdx", QStringLiteral("mi \"guion\"\r\nX-Falsa: 1.fdx"), "<FinalDraft/>"));
        QCOMPARE(respuesta[u"titulo"].toString(), QStringLiteral("T"));

        const QByteArray cuerpo = cuerpoDe(unaPeticion(guion("/importar/fdx"), "POST"));
        // In a part header a quote would close the filename value and a line break would begin
        // another header. Those characters are dropped and the rest stays, so the name `mi
        // "guion"`, a line break and `X-Falsa: 1.fdx` become the single value `mi guionX-Falsa:
        // 1.fdx`.
        QVERIFY2(cuerpo.contains(
                     "Content-Disposition: form-data; name=\"archivo\"; "
                     "filename=\"mi guionX-Falsa: 1.fdx\"\r\nContent-Type: application/octet-stream"
                     "\r\n\r\n<FinalDraft/>\r\n"),
                 cuerpo.constData());
    }

    void importarUnGuionDevuelveLoQueElServicioLeyo()
    {
        const QByteArray xml
            = "<Guion><Metadatos autor=\"Ana\"/><Contenido><Elemento tipo=\"action\">"
              "<Texto>Llueve.</Texto></Elemento></Contenido></Guion>";
        // The XML carries no title, so "La lluvia" can only come from the file name without its
        // extension. The text comes from the element inside the file.
        const QJsonObject leido
            = Tareas::esperar(cliente().importar(m_codigo, "guion", "La lluvia.guion", xml));
        QCOMPARE(leido[u"titulo"].toString(), QStringLiteral("La lluvia"));
        QCOMPARE(leido[u"contenido"][0][u"texto"].toString(), QStringLiteral("Llueve."));

        // A rejected file arrives as an HTTP error holding the service's status and its own
        // message, unchanged.
        const auto error = Tareas::error<ErrorAPI>(
            cliente().importar(m_codigo, "guion", "x.guion", "<!DOCTYPE x><Guion/>"));
        QCOMPARE(*error,
                 ErrorAPI::http(422,
                                QStringLiteral("El archivo no tiene una estructura "
                                               ".guion válida.")));
    }

    // A client without a token still sends its requests: both are found in the log, without the
    // header, and the failure comes from the service's answer. The check covers an upload and a
    // file download.
    void sinTokenNoHayCabeceraDeAutorizacion()
    {
        QCOMPARE(Tareas::error<ErrorAPI>(sinToken().subirLogo("png", "logo.png"))->caso(),
                 ErrorAPI::Caso::noAutenticado);
        QCOMPARE(Tareas::error<ErrorAPI>(sinToken().archivoPrivado("fotos/1.jpg"))->caso(),
                 ErrorAPI::Caso::noAutenticado);
        QVERIFY(!cabeceras(unaPeticion("yo/logos")).contains(u"authorization"));
        QVERIFY(!cabeceras(unaPeticion("archivos/fotos/1.jpg")).contains(u"authorization"));
    }

    void unaSubidaGrandeVaEnUnaSolaPeticion()
    {
        // At 3 MiB this body is far larger than the 140000-character configuration that is sent in
        // pieces further down. Uploads do not follow that route whatever their size here, so
        // nothing may reach the "trozos" path.
        const QByteArray grande(3 * 1024 * 1024, 'x');
        const QString url = Tareas::esperar(cliente().subirImagenGuion(m_codigo, grande));
        QVERIFY(url.endsWith(u".jpg"));
        QVERIFY(m_servicio.peticiones("trozos").isEmpty());
        QVERIFY(!cabeceras(unaPeticion(guion("/imagen"))).contains(u"x-cuerpo-en-trozos"));
    }

    // Walks from lenient to strict: a missing or mistyped field gives an empty value, a list gives
    // an empty object, and only text that is not JSON or an error status makes the call throw.
    void lasRespuestasDeSubidaSeLeenPorClave()
    {
        responderUnaVez("POST", guion("/imagen"), 200, QJsonObject());
        QCOMPARE(Tareas::esperar(cliente().subirImagenGuion(m_codigo, "j")), QString());

        // Each field is read on its own. A number in "ruta" leaves that field empty without
        // spoiling "url", which is still returned.
        responderUnaVez("POST", guion("/elementos/foto"), 200,
                        QJsonObject {{"ruta", 5}, {"url", "http://x.test/f.jpg"}});
        QCOMPARE(Tareas::esperar(cliente().subirFotoElemento(m_codigo, "j", "foto.jpg")),
                 (FotoElemento {QString(), QStringLiteral("http://x.test/f.jpg")}));

        responderUnaVez("POST", "yo/logos", 200, QJsonArray {1});
        QCOMPARE(Tareas::esperar(cliente().subirLogo("png", "logo.png")), QJsonObject());

        responderUnaVez("POST", "yo/logos", 200, QStringLiteral("no es JSON"));
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().subirLogo("png", "logo.png")));

        // The "message" field of an error body becomes the text of the ErrorAPI, next to the
        // status.
        responderUnaVez("POST", "yo/logos", 413, QJsonObject {{"message", "Demasiado grande."}});
        QCOMPARE(*Tareas::error<ErrorAPI>(cliente().subirLogo("png", "logo.png")),
                 ErrorAPI::http(413, QStringLiteral("Demasiado grande.")));
    }

    // --- Images, photos and private files -------------------------------------------------

    void unaFotoDeElementoSeLeeComoArchivoPrivadoYSeQuita()
    {
        // The length is explicit because the third byte is zero. Without it the array would stop
        // after two bytes, and the round trip would no longer prove that binary content survives.
        const QByteArray foto("\xFF\xD8\x00\x01 foto", 9);
        const FotoElemento subida
            = Tareas::esperar(cliente().subirFotoElemento(m_codigo, foto, "foto.jpg"));
        QVERIFY(subida.ruta.startsWith(u"fotos/"));
        QVERIFY(subida.url.startsWith(m_servicio.base().toString()));

        // The returned path goes back in exactly as the upload gave it, and the client puts
        // "archivos/" in front. The bytes must come back equal to those sent.
        QCOMPARE(Tareas::esperar(cliente().archivoPrivado(subida.ruta)), foto);
        const QJsonObject lectura
            = cabeceras(unaPeticion(QStringLiteral("archivos/") + subida.ruta));
        // A private file is read as raw bytes, so this request does not ask for JSON, unlike the
        // upload checked earlier. The user agent is still sent.
        QVERIFY(!lectura.contains(u"accept"));
        QCOMPARE(lectura[u"user-agent"].toString(), ClienteAPI::agente());

        Tareas::esperar(cliente().quitarFotoElemento(m_codigo, subida.ruta));
        const QJsonObject quitar = unaPeticion(guion("/elementos/foto"), "DELETE");
        QCOMPARE(cuerpoJson(quitar), (QJsonObject {{"ruta", subida.ruta}}));

        // Asking for the same path again shows that the removal really took effect: the file that
        // was readable a moment ago now gives 404.
        QCOMPARE(Tareas::error<ErrorAPI>(cliente().archivoPrivado(subida.ruta))->estado(), 404);
    }

    // Covers "." and ".." as whole path segments at the start, in the middle and at the end.
    // "fotos/../../yo" would otherwise resolve to "yo", outside the private files folder.
    void unArchivoPrivadoNoSaleDeSuCarpeta_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("subir") << "../yo";
        QTest::newRow("en medio") << "fotos/../../yo";
        QTest::newRow("punto") << "./fotos/1.jpg";
        QTest::newRow("punto al final") << "fotos/.";
    }

    void unArchivoPrivadoNoSaleDeSuCarpeta()
    {
        QFETCH(QString, ruta);
        // Status 0 marks an error raised by the client itself, with no HTTP answer behind it. The
        // empty log confirms that the path was refused before a request was sent.
        QCOMPARE(*Tareas::error<ErrorAPI>(cliente().archivoPrivado(ruta)),
                 ErrorAPI::http(0, QStringLiteral("ruta no válida")));
        QVERIFY(m_servicio.peticiones().isEmpty());
    }

    void laImagenDelGuionSePoneYSeQuita()
    {
        const QString url = Tareas::esperar(cliente().subirImagenGuion(m_codigo, "img"));
        QVERIFY(url.startsWith(m_servicio.base().toString() + QStringLiteral("medios/")));
        Tareas::esperar(cliente().quitarImagenGuion(m_codigo));
        // The upload logged a POST on this same path, so the method is needed to single out the
        // removal, which carries no body.
        QCOMPARE(unaPeticion(guion("/imagen"), "DELETE")[u"cuerpo"].toString(), QString());
    }

    void cambiarGuionMandaLosCamposTalCual()
    {
        // Null is a value to send, not a field to leave out: "formato" has to arrive as null in
        // the body and be stored as null. Dropping it would leave the field unchanged on the
        // service.
        Tareas::esperar(
            cliente().cambiarGuion(m_codigo, {{"titulo", "Nuevo"}, {"formato", QJsonValue::Null}}));
        QCOMPARE(cuerpoJson(unaPeticion(guion(), "PATCH")),
                 (QJsonObject {{"titulo", "Nuevo"}, {"formato", QJsonValue::Null}}));
        const QJsonObject guardado
            = m_servicio.gancho("GET", guion()).toObject()[u"registro"].toObject();
        QCOMPARE(guardado[u"titulo"].toString(), QStringLiteral("Nuevo"));
        QVERIFY(guardado[u"formato"].isNull());
    }

    void laPeticionDeLocacionesArmaSuRuta_data()
    {
        QTest::addColumn<QString>("subruta");
        QTest::addColumn<QString>("sufijo");
        // An empty subpath must give the bare path with no slash at the end. The client adds the
        // separator only when there is something to put after it.
        QTest::newRow("sin subruta") << ""
                                     << "/locaciones";
        QTest::newRow("sin conexión") << "sin-conexion"
                                      << "/locaciones/sin-conexion";
    }

    void laPeticionDeLocacionesArmaSuRuta()
    {
        QFETCH(QString, subruta);
        QFETCH(QString, sufijo);
        // Ahead of the stand-in's own location routes, which would answer the path itself.
        responderUnaVez("POST", guion(sufijo), 200, QJsonObject {{"ok", true}});
        const QJsonObject cuerpo {{"operaciones", QJsonArray {QJsonObject {{"op", "x"}}}}};
        QCOMPARE(Tareas::esperar(cliente().locaciones("POST", m_codigo, subruta, cuerpo)),
                 (QJsonObject {{"ok", true}}));
        const QJsonObject peticion = unaPeticion(guion(sufijo));
        QCOMPARE(peticion[u"ruta"].toString(), guion(sufijo));
        QCOMPARE(cuerpoJson(peticion), cuerpo);
    }

    // A missing body and an empty list both count as an empty object, while text that is not JSON
    // is a decoding error. The third column tells the test which outcome to await.
    void laPeticionDeLocacionesAceptaUnaRespuestaVacia_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<bool>("falla");
        QTest::newRow("204 vacío") << 204 << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("200 lista vacía") << 200 << QJsonValue(QJsonArray()) << false;
        QTest::newRow("200 que no es JSON") << 200 << QJsonValue(QStringLiteral("<html>")) << true;
    }

    void laPeticionDeLocacionesAceptaUnaRespuestaVacia()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(bool, falla);
        responderUnaVez("GET", guion("/locaciones/sin-conexion"), estado, cuerpo);
        // The client is a temporary that ends with this statement, while the task is awaited in
        // one of the branches below. The test therefore needs a task that can outlive the client
        // that made it.
        auto tarea = cliente().locaciones("GET", m_codigo, "sin-conexion");
        if (falla) {
            QVERIFY(Tareas::error<ErrorDecodificacion>(std::move(tarea)));
        } else {
            QCOMPARE(Tareas::esperar(std::move(tarea)), QJsonObject());
        }
    }

    // --- Production data ------------------------------------------------------------------

    void elClimaPideLaConsultaEnOrden()
    {
        // The planted answer is tied to the coordinates as text, so the client's spelling of the
        // numbers has to match for it to be found. The answer itself is returned as raw bytes.
        m_servicio.gancho("POST", "clima",
                          QJsonObject {{"lat", "40.4168"},
                                       {"lon", "-3.7038"},
                                       {"fecha", "2025-03-01"},
                                       {"respuesta", "{\"t\":1}"}});
        QCOMPARE(Tareas::esperar(cliente().clima(40.4168, -3.7038, "2025-03-01")),
                 QByteArray("{\"t\":1}"));
        // Whole numbers are the point of this call: 40 and 2 have to travel as "40.0" and "2.0".
        // Its answer is ignored and only the logged query is checked, including the order lat,
        // lon, fecha.
        Tareas::esperar(cliente().clima(40, 2, "2025-03-02"));
        const QJsonArray registro = m_servicio.peticiones("clima");
        QCOMPARE(registro.size(), 2);
        QCOMPARE(registro.at(0)[u"consulta"].toString(),
                 QStringLiteral("lat=40.4168&lon=-3.7038&fecha=2025-03-01"));
        QCOMPARE(registro.at(1)[u"consulta"].toString(),
                 QStringLiteral("lat=40.0&lon=2.0&fecha=2025-03-02"));
    }

    // The text is the shortest that reads back as the same double, which is why 0.1 + 0.2 needs
    // all of 0.30000000000000004. Whole numbers keep ".0" and negative zero keeps its sign. Plain
    // notation still holds at 0.0001, while 0.00001 changes to an exponent of at least two digits,
    // "1e-05".
    void unaCoordenadaSeEscribeConElTextoMasCorto_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 2.0 << "2.0";
        QTest::newRow("entero negativo") << -40.0 << "-40.0";
        QTest::newRow("sin relleno") << 40.4168 << "40.4168";
        QTest::newRow("negativo") << -3.7038 << "-3.7038";
        QTest::newRow("cero") << 0.0 << "0.0";
        QTest::newRow("cero negativo") << -0.0 << "-0.0";
        QTest::newRow("suma inexacta") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("justo en el límite") << 0.0001 << "0.0001";
        QTest::newRow("bajo el límite") << 0.00001 << "1e-05";
        QTest::newRow("bajo el límite con cifras") << -0.000012345 << "-1.2345e-05";
        QTest::newRow("máximo") << 180.0 << "180.0";
    }

    void unaCoordenadaSeEscribeConElTextoMasCorto()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(ClienteAPI::textoCoordenada(valor), texto);
    }

    void losDisenosDeReporteViajanComoBytes()
    {
        // The odd spacing and the non-ASCII key would not survive being parsed and written again
        // by QJsonDocument, so an equal body proves that the design was sent untouched. The answer
        // "guardado" is not JSON either and must come back as it is.
        const QByteArray diseno = "{ \"filas\" : [ 1, 2 ],\n \"ñ\": \"é\" }";
        responderUnaVez("PUT", "yo/disenos-reporte/stripboard-calendario", 200, "guardado");
        QCOMPARE(Tareas::esperar(cliente().guardarDisenoReporte("stripboard-calendario", diseno)),
                 QByteArray("guardado"));
        const QJsonObject peticion = unaPeticion("yo/disenos-reporte/stripboard-calendario", "PUT");
        QCOMPARE(cuerpoDe(peticion), diseno);
        QCOMPARE(cabeceras(peticion)[u"content-type"].toString(),
                 QStringLiteral("application/json"));

        // An answer without a body is a valid, empty result here, but an error status such as the
        // 404 below still throws.
        responderUnaVez("DELETE", "yo/disenos-reporte/escenas", 200);
        QCOMPARE(Tareas::esperar(cliente().restaurarDisenoReporte("escenas")), QByteArray());

        responderUnaVez("GET", "yo/disenos-reporte/escenas", 404);
        QCOMPARE(Tareas::error<ErrorAPI>(cliente().disenoReporte("escenas"))->estado(), 404);
    }

    void laDisponibilidadYLosDiasDeSidesSeLeenSueltos()
    {
        m_servicio.gancho("POST", guion("/disponibilidad"),
                          QJsonObject {{"disponibilidad", QJsonObject {{"reparto", 1}}}});
        QCOMPARE(Tareas::esperar(cliente().disponibilidad(m_codigo)),
                 (QJsonObject {{"reparto", 1}}));
        // A list where an object is expected gives an empty object instead of an error.
        responderUnaVez("GET", guion("/disponibilidad"), 200, QJsonArray {1, 2});
        QCOMPARE(Tareas::esperar(cliente().disponibilidad(m_codigo)), QJsonObject());

        const QJsonObject dia {{"fecha", "2025-03-01"}};
        responderUnaVez("GET", guion("/sides/dias"), 200,
                        QJsonObject {{"dias", QJsonArray {dia, dia}}});
        QCOMPARE(Tareas::esperar(cliente().sidesDias(m_codigo)), objetos({dia, dia}));
        // One entry that is not an object empties the whole list: from [dia, 3] the client returns
        // nothing, not the one good day. A caller never sees a partly read list.
        responderUnaVez("GET", guion("/sides/dias"), 200,
                        QJsonObject {{"dias", QJsonArray {dia, 3}}});
        QCOMPARE(Tareas::esperar(cliente().sidesDias(m_codigo)), QList<QJsonObject>());
        responderUnaVez("GET", guion("/sides/dias"), 200, QJsonObject());
        QCOMPARE(Tareas::esperar(cliente().sidesDias(m_codigo)), QList<QJsonObject>());
        // No body at all is different from a body without the "dias" key: the first cannot be
        // parsed and throws, the second gives an empty list.
        responderUnaVez("GET", guion("/sides/dias"), 200);
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().sidesDias(m_codigo)));
    }

    void losLogosSeSubenYSeListan()
    {
        // The byte 0x89 on its own is not valid UTF-8, so this upload also goes through the Base64
        // branch of cuerpoDe(). The logo is listed afterwards from the same path with GET, which
        // is why the log is searched by method.
        const QJsonObject subido = Tareas::esperar(cliente().subirLogo("\x89PNG", "marca.png"));
        QCOMPARE(subido[u"logo"][u"nombre"].toString(), QStringLiteral("marca.png"));
        const QJsonArray logos = Tareas::esperar(cliente().logos())[u"logos"].toArray();
        QCOMPARE(logos.size(), 1);
        QVERIFY(cuerpoDe(unaPeticion("yo/logos", "POST"))
                    .contains("name=\"logo\"; filename=\"marca.png\""));
    }

    // --- Revisions and configuration ------------------------------------------------------

    void lasRevisionesSeDecodificanEstrictamente()
    {
        // The two revisions differ in "hex", the one optional field here: present it is kept,
        // absent it becomes std::nullopt. The second revision has no such key at all, not a null
        // one.
        const QJsonObject conColor {{"id", "r1"},
                                    {"nombre", "Azul"},
                                    {"fecha", "2025-01-02"},
                                    {"hex", "#00f"},
                                    {"posteriores", 2}};
        const QJsonObject sinColor {
            {"id", "r2"}, {"nombre", "Rosa"}, {"fecha", "2025-02-03"}, {"posteriores", 1}};
        m_servicio.gancho("POST", guion("/revisiones"),
                          QJsonObject {{"revisiones", QJsonArray {conColor, sinColor}}});
        const auto revisiones = Tareas::esperar(cliente().revisiones(m_codigo));
        QCOMPARE(revisiones.size(), 2);
        QCOMPARE(revisiones.at(0),
                 (RevisionAnterior {"r1", "Azul", "2025-01-02", QStringLiteral("#00f"), 2}));
        QCOMPARE(revisiones.at(1).hex, std::nullopt);

        // "posteriores" is required, and a single revision without it makes the whole list fail
        // even though the first one is complete. This is the opposite of the lenient reading of
        // sidesDias(). Removing the key changes only this copy, not sinColor.
        QJsonObject sinPosteriores = sinColor;
        sinPosteriores.remove(u"posteriores");
        m_servicio.gancho("POST", guion("/revisiones"),
                          QJsonObject {{"revisiones", QJsonArray {conColor, sinPosteriores}}});
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().revisiones(m_codigo)));
    }

    void elContenidoDeUnaRevisionEsUnRegistroSuelto()
    {
        const QJsonArray contenido {QJsonObject {{"tipo", "accion"}, {"texto", "Llueve."}}};
        m_servicio.gancho("POST", guion("/revisiones"),
                          QJsonObject {{"revisiones", QJsonArray()},
                                       {"contenidos", QJsonObject {{"r1", contenido}}}});
        QCOMPARE(Tareas::esperar(cliente().contenidoRevision(m_codigo, "r1")),
                 (QJsonObject {{"contenido", contenido}}));
        // The content is read as a loose object, so a list in its place gives an empty object
        // where revisiones() would throw.
        responderUnaVez("GET", guion("/revisiones/r1/contenido"), 200, QJsonArray {1});
        QCOMPARE(Tareas::esperar(cliente().contenidoRevision(m_codigo, "r1")), QJsonObject());
    }

    void elModoRevisionMandaElColorSoloSiLoHay()
    {
        // The flag is the reverse of what the service stores: active true gives revisionPausada
        // false. Pausing sends no colour, and the colour from the first call is still there
        // afterwards.
        const QJsonObject activo = Tareas::esperar(cliente().modoRevision(m_codigo, true, "#f00"));
        QCOMPARE(activo[u"colorRevision"].toString(), QStringLiteral("#f00"));
        QCOMPARE(activo[u"revisionPausada"].toBool(), false);
        const QJsonObject pausado = Tareas::esperar(cliente().modoRevision(m_codigo, false));
        QCOMPARE(pausado[u"colorRevision"].toString(), QStringLiteral("#f00"));
        QCOMPARE(pausado[u"revisionPausada"].toBool(), true);

        const QJsonArray registro = m_servicio.peticiones(guion("/modo-revision"));
        QCOMPARE(cuerpoJson(registro.at(0)), (QJsonObject {{"activo", true}, {"color", "#f00"}}));
        // Without a colour the key is absent, not null or empty, since the comparison covers the
        // whole body.
        QCOMPARE(cuerpoJson(registro.at(1)), (QJsonObject {{"activo", false}}));

        // The caller needs the updated state from this answer, so an empty 204 counts as a
        // decoding error, unlike in the locations request.
        responderUnaVez("PATCH", guion("/modo-revision"), 204);
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().modoRevision(m_codigo, true)));
    }

    void laBaseDeRevisionAplicaSusOperaciones()
    {
        const auto poner = [](const char *id, const char *texto) {
            return QJsonObject {{"op", "poner"}, {"id", id}, {"tipo", "accion"}, {"texto", texto}};
        };
        // The operations build on the base already stored. The first call leaves a = "1" and b =
        // "2"; the second overwrites a with "uno" and removes b, so only a remains.
        Tareas::esperar(
            cliente().baseRevision(m_codigo, objetos({poner("a", "1"), poner("b", "2")})));
        const QJsonObject respuesta = Tareas::esperar(cliente().baseRevision(
            m_codigo,
            objetos(
                {poner("a", "uno"), QJsonObject {{"op", "quitar"}, {"ids", QJsonArray {"b"}}}})));
        const QJsonObject queda {{"id", "a"}, {"tipo", "accion"}, {"texto", "uno"}};
        QCOMPARE(respuesta[u"baseRevision"].toArray(), (QJsonArray {queda}));
    }

    void restaurarYCopiarDevuelvenElGuionQueAbrir()
    {
        // Plants a revision r1 with empty content, because restoring and copying both refer to it
        // by id. The planted revision has only an id, which is enough as this test does not read
        // the list.
        m_servicio.gancho("POST", guion("/revisiones"),
                          QJsonObject {{"revisiones", QJsonArray {QJsonObject {{"id", "r1"}}}},
                                       {"contenidos", QJsonObject {{"r1", QJsonArray()}}}});
        const QString restaurado = Tareas::esperar(cliente().restaurarRevision(m_codigo, "r1"));
        const QString copia = Tareas::esperar(cliente().copiaDeRevision(m_codigo, "r1"));
        const QString desbloqueado = Tareas::esperar(cliente().restaurarBloqueada(m_codigo));
        // Each of the three calls has to give the code of a different script from the open one,
        // and looking it up in the service shows that it exists and belongs to the same user.
        for (const QString &nuevo : {restaurado, copia, desbloqueado}) {
            QVERIFY(!nuevo.isEmpty() && nuevo != m_codigo);
            QCOMPARE(
                m_servicio.gancho("GET", QStringLiteral("guiones/") + nuevo)[u"dueno"].toInteger(),
                m_usuario.id);
        }
        QVERIFY(cuerpoDe(unaPeticion(guion("/revisiones/r1/restaurar"))).isEmpty());
    }

    // The id must be text in the top-level object: the number 12 is not converted, and a list is
    // not searched for an object that has one.
    void unGuionSinIdEsUnErrorConSuEstado_data()
    {
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::newRow("id numérico") << QJsonValue(QJsonObject {{"id", 12}});
        QTest::newRow("sin id") << QJsonValue(QJsonObject());
        QTest::newRow("lista") << QJsonValue(QJsonArray {QJsonObject {{"id", "x"}}});
    }

    void unGuionSinIdEsUnErrorConSuEstado()
    {
        QFETCH(QJsonValue, cuerpo);
        responderUnaVez("POST", guion("/restaurar-bloqueada"), 201, cuerpo);
        const auto error = Tareas::error<ErrorAPI>(cliente().restaurarBloqueada(m_codigo));
        QVERIFY(error);
        QCOMPARE(error->caso(), ErrorAPI::Caso::http);
        // The error keeps the success status 201, so a caller can tell a bad answer from a request
        // that the service refused.
        QCOMPARE(error->estado(), 201);
    }

    void cambiarConfiguracionDevuelveLaConfiguracionEntera()
    {
        Tareas::esperar(cliente().cambiarConfiguracion(m_codigo, {{"a", 1}, {"b", 2}}));
        // Null deletes a key and keys not mentioned stay: from a = 1 and b = 2, sending b = null
        // and c = 3 leaves a = 1 and c = 3. The result is the full configuration, not just the
        // changes.
        const QJsonObject entera = Tareas::esperar(cliente().cambiarConfiguracion(
            m_codigo, {{"b", QJsonValue::Null}, {"c", 3}}, QJsonObject {{"a", 1}, {"b", 2}},
            QStringLiteral("123.456")));
        QCOMPARE(entera, (QJsonObject {{"a", 1}, {"c", 3}}));

        const QJsonArray registro = m_servicio.peticiones(guion("/configuracion"), "PATCH");
        QCOMPARE(registro.size(), 2);
        // Comparing the whole body shows that "base" is left out when it was not given. The socket
        // header follows the same rule and appears only in the second request, which supplied an
        // id.
        QCOMPARE(cuerpoJson(registro.at(0)),
                 (QJsonObject {{"cambios", QJsonObject {{"a", 1}, {"b", 2}}}}));
        QVERIFY(!cabeceras(registro.at(0)).contains(u"x-socket-id"));
        QCOMPARE(cuerpoJson(registro.at(1))[u"base"].toObject(),
                 (QJsonObject {{"a", 1}, {"b", 2}}));
        QCOMPARE(cabeceras(registro.at(1))[u"x-socket-id"].toString(), QStringLiteral("123.456"));
    }

    // An answer with success status but no usable configuration has to throw. Returned as an empty
    // object, it would look to the caller like a script whose settings are all gone.
    void unaConfiguracionAusenteEsUnFalloNoUnaConfiguracionVacia_data()
    {
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::newRow("sin la clave") << QJsonValue(QJsonObject {{"ok", true}});
        QTest::newRow("de otro tipo") << QJsonValue(QJsonObject {{"configuracion", "x"}});
        QTest::newRow("lista") << QJsonValue(QJsonArray());
    }

    void unaConfiguracionAusenteEsUnFalloNoUnaConfiguracionVacia()
    {
        QFETCH(QJsonValue, cuerpo);
        responderUnaVez("PATCH", guion("/configuracion"), 200, cuerpo);
        const auto error
            = Tareas::error<ErrorAPI>(cliente().cambiarConfiguracion(m_codigo, {{"a", 1}}));
        QVERIFY(error);
        QCOMPARE(error->estado(), 200);
    }

    void unaConfiguracionGrandeVaEnTrozos()
    {
        // The 140000 letters take one byte each, and with the JSON around them the body is sent as
        // two pieces plus one request to the real path, marked by the header. Getting the same
        // text back shows that it was put together again. Changing the client's piece size can
        // change the count of two.
        const QJsonObject cambios {{"notas", QString(140000, u'n')}};
        const QJsonObject entera
            = Tareas::esperar(cliente().cambiarConfiguracion(m_codigo, cambios));
        QCOMPARE(entera, cambios);
        QCOMPARE(m_servicio.peticiones("trozos").size(), 2);
        QVERIFY(cabeceras(unaPeticion(guion("/configuracion"))).contains(u"x-cuerpo-en-trozos"));
    }

    // --- Structures, the AI door and reports ----------------------------------------------

    void lasPlantillasConservanElOrdenDelTexto()
    {
        // The templates are planted as text because QJsonObject sorts its keys and would lose the
        // order being tested.
        m_servicio.gancho(
            "POST", "estructuras",
            QJsonObject {{"plantillas",
                          "{\"zeta\":{\"n\":1},\"2\":{},\"alfa\":{},\"10\":{},\"beta\":{},"
                          "\"01\":{}}"}});
        const EstructurasNarrativas leidas = Tareas::esperar(cliente().estructurasNarrativas());
        // Follows the order JavaScript gives to object keys: whole-number keys first and
        // ascending, so 2 comes before 10, then the rest as they appear in the text. "01" is not a
        // canonical number because of its leading zero, so it stays in its place at the end.
        QCOMPARE(leidas.orden, (QStringList {"2", "10", "zeta", "alfa", "beta", "01"}));
        QCOMPARE(leidas.plantillas.size(), 6);
        QCOMPARE(leidas.plantillas[u"zeta"][u"n"].toInt(), 1);
        QVERIFY(leidas.biblioteca.isEmpty());
    }

    // Missing templates and null templates are treated alike: no order and no templates, with the
    // library still read. The answer is queued as text, so it passes through the same reading of
    // key order.
    void sinPlantillasNoHayOrden_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin plantillas") << "{\"biblioteca\":[{\"id\":\"x\"}]}";
        QTest::newRow("plantillas nulas")
            << "{\"plantillas\":null,\"biblioteca\":[{\"id\":\"x\"}]}";
    }

    void sinPlantillasNoHayOrden()
    {
        QFETCH(QString, texto);
        responderUnaVez("GET", "estructuras-narrativas", 200, texto);
        const EstructurasNarrativas leidas = Tareas::esperar(cliente().estructurasNarrativas());
        QVERIFY(leidas.orden.isEmpty());
        QVERIFY(leidas.plantillas.isEmpty());
        QCOMPARE(leidas.biblioteca, objetos({QJsonObject {{"id", "x"}}}));
    }

    void lasEstructurasSeGuardanYSeEliminan()
    {
        const QList<QJsonObject> puntos = objetos({QJsonObject {{"pagina", 25}}});
        // Without an id the structure is created with POST, and with one it is replaced with PUT
        // on its own path. The body of the creation has no "carriles" key because none were given.
        const EstructuraGuardada nueva
            = Tareas::esperar(cliente().guardarEstructura(std::nullopt, "Tres actos", puntos));
        QVERIFY(nueva.id);
        QCOMPARE(nueva.biblioteca.size(), 1);
        const QJsonObject creada = unaPeticion("estructuras-narrativas", "POST");
        QCOMPARE(cuerpoJson(creada),
                 (QJsonObject {{"nombre", "Tres actos"}, {"puntos", QJsonArray {puntos.at(0)}}}));

        const QList<QJsonObject> carriles = objetos({QJsonObject {{"nombre", "B"}}});
        const EstructuraGuardada cambiada = Tareas::esperar(
            cliente().guardarEstructura(nueva.id, "Cinco actos", puntos, carriles));
        QCOMPARE(cambiada.id, nueva.id);
        QCOMPARE(cambiada.biblioteca.at(0)[u"nombre"].toString(), QStringLiteral("Cinco actos"));
        const QJsonObject puesta
            = unaPeticion(QStringLiteral("estructuras-narrativas/") + *nueva.id, "PUT");
        QCOMPARE(cuerpoJson(puesta)[u"carriles"].toArray().size(), 1);

        // Deleting returns the library that is left, which is empty because the test created a
        // single structure and then renamed it.
        QVERIFY(Tareas::esperar(cliente().eliminarEstructura(*nueva.id)).isEmpty());
    }

    // With status 422 the error has its own type. A missing message is replaced by a fixed text,
    // and "consentimiento" is read loosely but not blindly: true and 1 count as yes, while 0, the
    // text "true" and a missing key count as no.
    void laPuertaDeIaTraduceSusRespuestas_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("consentimiento");

        const QJsonValue nada(QJsonValue::Undefined);
        QTest::newRow("422 sin consentimiento")
            << 422
            << QJsonValue(QJsonObject {{"message", "Falta tu permiso."}, {"consentimiento", true}})
            << "Falta tu permiso." << true;
        QTest::newRow("422 vacío") << 422 << nada << "Nexvia no pudo responder." << false;
        QTest::newRow("422 consentimiento en texto")
            << 422 << QJsonValue(QJsonObject {{"consentimiento", "true"}})
            << "Nexvia no pudo responder." << false;
        QTest::newRow("422 consentimiento 1")
            << 422 << QJsonValue(QJsonObject {{"consentimiento", 1}}) << "Nexvia no pudo responder."
            << true;
        QTest::newRow("422 consentimiento 0")
            << 422 << QJsonValue(QJsonObject {{"consentimiento", 0}}) << "Nexvia no pudo responder."
            << false;
    }

    void laPuertaDeIaTraduceSusRespuestas()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QString, mensaje);
        QFETCH(bool, consentimiento);
        responderUnaVez("POST", guion("/ia/desglose"), estado, cuerpo);
        const auto error = Tareas::error<ClienteAPI::ErrorIa>(
            cliente().nexvia("POST", guion("/ia/desglose"), QJsonObject {{"escenas", 1}}));
        QVERIFY(error);
        QCOMPARE(error->mensaje(), mensaje);
        QCOMPARE(error->descripcion(), mensaje);
        QCOMPARE(error->faltaConsentimiento(), consentimiento);
    }

    // A success status never fails here for its content: text that is not JSON, no body and a list
    // all become an empty object. The locations request is stricter and throws on text that is not
    // JSON.
    void laPuertaDeIaLeeConIndulgenciaLasRespuestasBuenas_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QJsonObject>("esperado");
        QTest::newRow("objeto") << 200 << QJsonValue(QJsonObject {{"a", 1}})
                                << QJsonObject {{"a", 1}};
        QTest::newRow("no JSON") << 200 << QJsonValue(QStringLiteral("hola")) << QJsonObject();
        QTest::newRow("vacío") << 204 << QJsonValue(QJsonValue::Undefined) << QJsonObject();
        QTest::newRow("lista") << 200 << QJsonValue(QJsonArray {1}) << QJsonObject();
    }

    void laPuertaDeIaLeeConIndulgenciaLasRespuestasBuenas()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QJsonObject, esperado);
        responderUnaVez("GET", guion("/corvalis"), estado, cuerpo);
        QCOMPARE(Tareas::esperar(
                     cliente().nexvia("GET", guion("/corvalis"), std::nullopt, {{"desde", "3"}})),
                 esperado);
        // The parameter goes in the query, and with no body given there must be no content type
        // either.
        const QJsonObject peticion = unaPeticion(guion("/corvalis"));
        QCOMPARE(peticion[u"consulta"].toString(), QStringLiteral("desde=3"));
        QVERIFY(!cabeceras(peticion).contains(u"content-type"));
    }

    void otroFalloDeLaPuertaDeIaEsUnErrorDelServicio()
    {
        // The body asks for consent, but only a 422 is translated into ErrorIa. With status 500
        // the same key is ignored and the ordinary service error is thrown.
        responderUnaVez("POST", guion("/ia/traduccion"), 500,
                        QJsonObject {{"consentimiento", true}});
        const auto error
            = Tareas::error<ErrorAPI>(cliente().nexvia("POST", guion("/ia/traduccion")));
        QVERIFY(error);
        QCOMPARE(error->estado(), 500);

        responderUnaVez("POST", guion("/ia/traduccion"), 401);
        QCOMPARE(Tareas::error<ErrorAPI>(cliente().nexvia("POST", guion("/ia/traduccion")))->caso(),
                 ErrorAPI::Caso::noAutenticado);
    }

    void lasPropuestasDeFichaYArcoSeLeenPorClave()
    {
        responderUnaVez(
            "POST", guion("/personajes/ia-ficha"), 200,
            QJsonObject {{"sugerencias", QJsonObject {{"edad", "40"}, {"voz", "grave"}}}});
        const auto ficha = Tareas::esperar(cliente().iaFicha(m_codigo, "ANA", {"edad", "voz"}));
        QCOMPARE(ficha, (QMap<QString, QString> {{"edad", "40"}, {"voz", "grave"}}));
        // Checked before iaFicha() is called again, because a second request to this path would
        // make unaPeticion() throw.
        QCOMPARE(cuerpoJson(unaPeticion(guion("/personajes/ia-ficha"))),
                 (QJsonObject {{"nombre", "ANA"}, {"campos", QJsonArray {"edad", "voz"}}}));

        // One suggestion that is not text empties the whole map: with edad as the number 40, the
        // valid "voz" is dropped as well.
        responderUnaVez(
            "POST", guion("/personajes/ia-ficha"), 200,
            QJsonObject {{"sugerencias", QJsonObject {{"edad", 40}, {"voz", "grave"}}}});
        QVERIFY(Tareas::esperar(cliente().iaFicha(m_codigo, "ANA", {"edad"})).isEmpty());

        const QJsonObject momento {{"escena", 3}};
        responderUnaVez("POST", guion("/personajes/ia-arco"), 200,
                        QJsonObject {{"momentos", QJsonArray {momento}}, {"nota", "Crece."}});
        const ArcoIa arco = Tareas::esperar(cliente().iaArco(m_codigo, "ANA"));
        QCOMPARE(arco.momentos, objetos({momento}));
        QCOMPARE(arco.nota, QStringLiteral("Crece."));

        // The character proposals share the error translation of nexvia(), so missing consent
        // reaches the caller as ErrorIa here too.
        responderUnaVez("POST", guion("/personajes/ia-arco"), 422,
                        QJsonObject {{"consentimiento", true}});
        QVERIFY(Tareas::error<ClienteAPI::ErrorIa>(cliente().iaArco(m_codigo, "ANA"))
                    ->faltaConsentimiento());
    }

    void elPdfDeUnReporteEsElCuerpoDeLaRespuesta()
    {
        // The length is explicit because of the zero byte. The answer body is queued as text, so
        // the PDF is given in Base64, and the client has to return that same text without decoding
        // it.
        const QByteArray pdf("%PDF-1.7\n\x00\xff", 11);
        responderUnaVez("POST", guion("/reportes/estadisticas"), 200,
                        QString::fromLatin1(pdf.toBase64()));
        QCOMPARE(Tareas::esperar(
                     cliente().reportePdf(m_codigo, "estadisticas", "estadisticas", "{\"a\":1}")),
                 pdf.toBase64());
        // The third argument becomes the key and the fourth its value, kept as a string: the JSON
        // inside it is not turned into an object.
        QCOMPARE(cuerpoJson(unaPeticion(guion("/reportes/estadisticas"))),
                 (QJsonObject {{"estadisticas", "{\"a\":1}"}}));
    }

    // --- Writing activity, preferences and dictionary -------------------------------------

    void laActividadDeHoySeDecodificaEstrictamente()
    {
        // A user with no activity gets only the flag set to false, and the remaining fields of Hoy
        // keep their defaults.
        QCOMPARE(Tareas::esperar(cliente().escrituraHoy()), (ClienteAPI::Hoy {false}));

        m_servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {
                {"usuario", m_usuario.id},
                {"hoy",
                 QJsonObject {
                     {"activa", true},
                     {"hoy", QJsonObject {{"agregadas", 120}, {"borradas", 8}, {"segundos", 900}}},
                     {"conActividad", true},
                     {"fecha", "2025-03-01"},
                     {"zona", "Europe/Madrid"}}}});
        QCOMPARE(Tareas::esperar(cliente().escrituraHoy()),
                 (ClienteAPI::Hoy {true, Hoy::Totales {120, 8, 900}, true,
                                   QStringLiteral("2025-03-01"), QStringLiteral("Europe/Madrid")}));

        // "segundos" is missing from the totals, and that alone makes the whole answer fail. The
        // counts are not filled in with zero.
        responderUnaVez("GET", "escritura/hoy", 200,
                        QJsonObject {{"activa", true},
                                     {"hoy", QJsonObject {{"agregadas", 1}, {"borradas", 0}}}});
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().escrituraHoy()));
    }

    // The result tells the caller whether to forget the batch. It is true when the service
    // accepted it and also for 422, a final refusal that sending again would not change. The other
    // failures give false, so the batch is kept for another attempt.
    void enviarActividadDiceSiElLoteSePuedeSoltar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("soltar");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("422") << 422 << true;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("403") << 403 << false;
    }

    void enviarActividadDiceSiElLoteSePuedeSoltar()
    {
        QFETCH(int, estado);
        QFETCH(bool, soltar);
        responderUnaVez("POST", "escritura/actividad", estado, QJsonObject {{"message", "x"}});
        QCOMPARE(Tareas::esperar(cliente().enviarActividad("lote", {})), soltar);
    }

    void enviarActividadLlegaAlServicio()
    {
        // The id is chosen by the caller and has to be stored as sent, so the batch is looked up
        // in the service under the user and compared by id.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QJsonObject entrada {{"palabras", 12}};
        QVERIFY(Tareas::esperar(cliente().enviarActividad(id, objetos({entrada}))));
        const QJsonArray lotes
            = m_servicio
                  .gancho("GET",
                          QStringLiteral("escritura/actividad/") + QString::number(m_usuario.id))
                  .toArray();
        QCOMPARE(lotes.size(), 1);
        QCOMPARE(lotes.at(0)[u"id"].toString(), id);

        // More than 50 entries: the stand-in refuses the batch for good, so it is dropped.
        QList<QJsonObject> demasiadas;
        for (int i = 0; i < 51; ++i)
            demasiadas.append(entrada);
        QVERIFY(Tareas::esperar(cliente().enviarActividad("otro", demasiadas)));
    }

    // An expired token and a required update are thrown instead of returned as false. Both need
    // something from the user, and a plain false would only lead to the batch being sent again.
    void enviarActividadSigueLanzandoSinSesion()
    {
        const ClienteAPI caducado(m_servicio.base(), QStringLiteral("caducado"));
        QCOMPARE(Tareas::error<ErrorAPI>(caducado.enviarActividad("lote", {}))->caso(),
                 ErrorAPI::Caso::noAutenticado);
        m_servicio.opciones({{"exigirActualizacion", true}});
        QCOMPARE(Tareas::error<ErrorAPI>(cliente().enviarActividad("lote", {}))->estado(), 426);
        m_servicio.opciones({{"exigirActualizacion", false}});
    }

    void lasPreferenciasSeGuardanYSeLeenPorClave()
    {
        // The two preferences report absence differently: the sprint ones give std::nullopt, the
        // focus ones an empty object.
        QCOMPARE(Tareas::esperar(cliente().preferenciasSprint()), std::nullopt);
        QCOMPARE(Tareas::esperar(cliente().preferenciasEnfoque()), QJsonObject());

        const QJsonObject sprint {{"minutos", 25}};
        const QJsonObject enfoque {{"atenuar", true}};
        Tareas::esperar(cliente().guardarPreferenciasSprint(sprint));
        Tareas::esperar(cliente().guardarPreferenciasEnfoque(enfoque));
        QCOMPARE(Tareas::esperar(cliente().preferenciasSprint()), sprint);
        QCOMPARE(Tareas::esperar(cliente().preferenciasEnfoque()), enfoque);

        const QJsonArray cambios = m_servicio.peticiones("yo/preferencias", "PATCH");
        // Each save sends only its own key, which is what lets both values be read back after two
        // separate changes to the same path.
        QCOMPARE(cuerpoJson(cambios.at(0)), (QJsonObject {{"sprint", sprint}}));
        QCOMPARE(cuerpoJson(cambios.at(1)), (QJsonObject {{"modoEnfoque", enfoque}}));

        // A sprint value of the wrong type counts as absent and does not throw.
        responderUnaVez("GET", "yo/preferencias", 200, QJsonObject {{"sprint", 3}});
        QCOMPARE(Tareas::esperar(cliente().preferenciasSprint()), std::nullopt);
    }

    // The dictionary is a plain list that allows repeats: adding "Tavorline" twice leaves it
    // twice, and one removal takes both away, leaving only "Dravelin".
    void elDiccionarioDevuelveLaListaEntera()
    {
        QVERIFY(Tareas::esperar(cliente().diccionario()).isEmpty());
        Tareas::esperar(cliente().agregarAlDiccionario("Tavorline"));
        QCOMPARE(Tareas::esperar(cliente().agregarAlDiccionario("Tavorline")),
                 (QStringList {"Tavorline", "Tavorline"}));
        Tareas::esperar(cliente().agregarAlDiccionario("Dravelin"));
        QCOMPARE(Tareas::esperar(cliente().quitarDelDiccionario("Tavorline")),
                 (QStringList {"Dravelin"}));

        // The word to remove goes in the body, with nothing added to the path or the query, so
        // characters with a meaning in URLs need no escaping.
        const QJsonObject quitar = unaPeticion("yo/diccionario", "DELETE");
        QCOMPARE(quitar[u"rutaCruda"].toString(), QStringLiteral("yo/diccionario"));
        QCOMPARE(quitar[u"consulta"].toString(), QString());
        QCOMPARE(cuerpoJson(quitar), (QJsonObject {{"palabra", "Tavorline"}}));

        // A missing list throws instead of passing for an empty dictionary.
        responderUnaVez("GET", "yo/diccionario", 200, QJsonObject());
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente().diccionario()));
    }

    void lasPalabrasAceptadasSonLasDelGuion()
    {
        // Accepted words behave as a set that keeps its order, unlike the dictionary: adding "Xo"
        // again changes nothing and only "Zeta" is appended. The result is the full list of the
        // script, not just the words sent.
        QCOMPARE(Tareas::esperar(cliente().aceptarPalabras(m_codigo, {"Ñandú", "Xo"})),
                 (QStringList {"Ñandú", "Xo"}));
        QCOMPARE(Tareas::esperar(cliente().aceptarPalabras(m_codigo, {"Xo", "Zeta"})),
                 (QStringList {"Ñandú", "Xo", "Zeta"}));
    }

    void cambiarIdiomaLlegaAlUsuario()
    {
        Tareas::esperar(cliente().cambiarIdioma("en"));
        QCOMPARE(cuerpoJson(unaPeticion("yo", "PATCH")), (QJsonObject {{"idioma", "en"}}));
    }
};

// The include below is needed because a class with Q_OBJECT is defined in a .cpp file. Its
// generated meta-object code is compiled only as part of this unit, and without it the program
// would not link.
REGISTRAR_PRUEBA_SIN_GUI(tst_ClienteAPIProduccion)
#include "tst_ClienteAPIProduccion.moc"
