/*
 * Exercises ClienteAPI over real HTTP: how it builds addresses and headers, splits large bodies
 * into parts, turns failures into ErrorAPI or ErrorRed and decides whether a request may be
 * repeated. Most tests talk to one ServicioPrueba, which init resets; they prepare an answer or a
 * fault, run the client's coroutine with Tareas::esperar or Tareas::error and then read the
 * service's log. ServidorGuionizado takes its place where the connection itself has to break at a
 * chosen point.
 */
#include "servicio/CentroNotificaciones.h"
#include "servicio/ClienteAPI.h"
#include "servicio/ErrorRed.h"

#include "ServicioPrueba.h"
#include "ServidorGuionizado.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>

#include <functional>

// Lets the type be a column of a QTest data table, as Operacion is below.
Q_DECLARE_METATYPE(ClienteAPI::Consulta)

// One operation of the client, run against a given client.
using Operacion = std::function<QCoro::Task<>(ClienteAPI)>;
Q_DECLARE_METATYPE(Operacion)

namespace {

// The client shows this text for a 426 whatever message the service sent, so the tests compare
// against a fixed string.
const QString mensaje426
    = QStringLiteral("Hay una versión nueva de Tavorline Dravelin. Actualízala para seguir.");
const QString descripcion401
    = QStringLiteral("La sesión ya no es válida. Vuelve a iniciar sesión.");

// A compact JSON body of exactly `bytes` bytes, {"t":"…"}, whose text repeats `patron` and is
// padded with "a" to the exact size.
QByteArray cuerpoDe(qsizetype bytes, const QString &patron = QStringLiteral("a"))
{
    const QByteArray inicio = "{\"t\":\"";
    const QByteArray fin = "\"}";
    const QByteArray unidad = patron.toUtf8();
    QByteArray cuerpo = inicio;
    // The frame takes 8 bytes, 6 before the text and 2 after. For 131,072 bytes of the 20-byte
    // multibyte pattern, 6,553 copies fill 131,060 of the 131,064 left and the next loop adds four
    // "a". The pattern must not be empty, or this loop would not advance, and must need no JSON
    // escaping, since it is copied as it is. The size asked for must be at least 8.
    while (cuerpo.size() + unidad.size() + fin.size() <= bytes)
        cuerpo += unidad;
    while (cuerpo.size() + fin.size() < bytes)
        cuerpo += 'a';
    return cuerpo + fin;
}

QJsonObject cabeceras(const QJsonValue &peticion)
{
    // Tests look headers up in lower case, the form the service's log uses. An entry that is not
    // an object gives an empty one, so the lookup fails without a crash.
    return peticion.toObject().value(u"cabeceras").toObject();
}

QStringList cortesEnFronteras(const QString &texto, const QStringList &piezas)
{
    // Returns the indexes of the pieces that end inside a visible character; an empty list means
    // the cuts are good. Positions add up in UTF-16 units, the ones QTextBoundaryFinder works
    // with, not in the UTF-8 bytes that limit a piece. The last piece is left out because it ends
    // with the text.
    QStringList fallos;
    QTextBoundaryFinder fronteras(QTextBoundaryFinder::Grapheme, texto);
    qsizetype posicion = 0;
    for (qsizetype i = 0; i + 1 < piezas.size(); ++i) {
        posicion += piezas.at(i).size();
        fronteras.setPosition(posicion);
        if (!fronteras.isAtBoundary())
            fallos.append(QString::number(i));
    }
    return fallos;
}

} // namespace

class tst_ClienteAPI : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    ServicioPrueba::Usuario m_usuario;

    // Built anew on each call, so it carries the token of the user init has just created; a client
    // kept between tests would hold an older one.
    ClienteAPI cliente() const { return ClienteAPI(m_servicio.base(), m_usuario.token); }

    // A route of the stand-in that accepts any body and answers {}.
    void ecoDisponible()
    {
        m_servicio.responder(
            {{"metodo", "POST"}, {"ruta", "eco"}, {"estado", 200}, {"cuerpo", QJsonObject()}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The user agent carries this version, and cadaPeticionLlevaSusCabeceras expects "1.4" in
        // it.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4"));
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
    }

    void init()
    {
        // The reset goes first so that the user and its token belong to the state the test will
        // use. Tests also rely on it to count requests in the log from zero.
        m_servicio.reiniciar();
        m_usuario = m_servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@tavorline.test"}});
    }

    void cleanupTestCase() { m_servicio.detener(); }

    void laDireccionCuelgaDeApiV1_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<ClienteAPI::Consulta>("consulta");
        QTest::addColumn<QString>("esperada");

        QTest::newRow("base con barra")
            << "http://h.test/"
            << "yo" << ClienteAPI::Consulta {} << "http://h.test/api/v1/yo";
        QTest::newRow("base sin barra")
            << "http://h.test"
            << "yo" << ClienteAPI::Consulta {} << "http://h.test/api/v1/yo";
        // The last segment of the base is kept even without a closing slash. Resolving a relative
        // URL against it would have replaced "pro".
        QTest::newRow("base con camino")
            << "https://h.test:8443/pro"
            << "guiones/ab1/colaboracion/estado" << ClienteAPI::Consulta {}
            << "https://h.test:8443/pro/api/v1/guiones/ab1/colaboracion/estado";
        // The route is plain text, not already encoded: a "%" becomes %25, and "?" and "#" are
        // encoded so they can't start a query or a fragment. The slash stays a separator, and ñ
        // becomes its two UTF-8 bytes.
        QTest::newRow("caracteres que un camino no admite")
            << "http://h.test/"
            << "archivos/a b%c?d#e/ñ" << ClienteAPI::Consulta {}
            << "http://h.test/api/v1/archivos/a%20b%25c%3Fd%23e/%C3%B1";
        QTest::newRow("consulta en orden")
            << "http://h.test/"
            << "clima"
            << ClienteAPI::Consulta {{"lat", "40.0"}, {"lon", "-3.7"}, {"fecha", "2026-01-02"}}
            << "http://h.test/api/v1/clima?lat=40.0&lon=-3.7&fecha=2026-01-02";
        // "&", "=" and "#" are encoded because they would split the value or end the query. The
        // "+" stays as it is and the space becomes %20, so the two remain distinct.
        QTest::newRow("espacio, más y delimitadores en la consulta")
            << "http://h.test/"
            << "x" << ClienteAPI::Consulta {{"q", "a b+c&d=e#f"}}
            << "http://h.test/api/v1/x?q=a%20b+c%26d%3De%23f";
        // A nullopt value leaves out the "=" as well, which differs from an empty value.
        QTest::newRow("elemento sin valor") << "http://h.test/"
                                            << "x" << ClienteAPI::Consulta {{"solo", std::nullopt}}
                                            << "http://h.test/api/v1/x?solo";
        // A query in the base address is dropped, not joined to the request's own.
        QTest::newRow("sin consulta no hay interrogación")
            << "http://h.test/?vieja=1"
            << "x" << ClienteAPI::Consulta {} << "http://h.test/api/v1/x";
    }

    void laDireccionCuelgaDeApiV1()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, ruta);
        QFETCH(ClienteAPI::Consulta, consulta);
        QFETCH(QString, esperada);
        const ClienteAPI api(QUrl(servidor), std::nullopt, nullptr);
        // FullyEncoded matters here: the default form decodes some escapes, and the rows compare
        // exact escapes such as %20.
        QCOMPARE(api.direccion(ruta, consulta).toString(QUrl::FullyEncoded), esperada);
    }

    void laConsultaLlegaAlServicioComoSeEscribio()
    {
        Tareas::esperar(
            cliente().peticionCruda("GET", "yo", std::nullopt, {{"desde", "7"}, {"q", "a b+c"}}));
        const QJsonArray registro = m_servicio.peticiones("yo");
        // A count of one also shows that the request was not sent twice.
        QCOMPARE(registro.size(), 1);
        QCOMPARE(registro.at(0)[u"consulta"].toString(), QStringLiteral("desde=7&q=a%20b+c"));
    }

    void cadaPeticionLlevaSusCabeceras()
    {
        Tareas::esperar(cliente().peticionCruda("GET", "yo"));
        Tareas::esperar(cliente().peticionCruda("POST", "yo", QByteArray("{}"), {},
                                                {{"X-Socket-ID", "123.456"}}));
        // Without a token the stand-in would answer 401; a fault answers first.
        m_servicio.fallar({{"ruta", "yo"}, {"estado", 200}, {"cuerpo", QJsonObject()}});
        Tareas::esperar(ClienteAPI(m_servicio.base(), std::nullopt).peticionCruda("GET", "yo"));

        const QJsonArray registro = m_servicio.peticiones("yo");
        QCOMPARE(registro.size(), 3);
        // The log keeps the order of sending: 0 is the plain GET, 1 the POST with a body and an
        // extra header, 2 the GET without a token.
        const QJsonObject lectura = cabeceras(registro.at(0));
        QCOMPARE(lectura[u"accept"].toString(), QStringLiteral("application/json"));
        QCOMPARE(lectura[u"user-agent"].toString(), ClienteAPI::agente());
        QVERIFY2(QRegularExpression(QStringLiteral("^Tavorline Dravelin/1\\.4 \\(Linux \\d+\\)$"))
                     .match(ClienteAPI::agente())
                     .hasMatch(),
                 qPrintable(ClienteAPI::agente()));
        QCOMPARE(lectura[u"authorization"].toString(), QStringLiteral("Bearer ") + m_usuario.token);
        // A request without a body declares no content type, and a small one carries no reference
        // to parts.
        QVERIFY(!lectura.contains(u"content-type"));
        QVERIFY(!lectura.contains(u"x-cuerpo-en-trozos"));

        const QJsonObject conCuerpo = cabeceras(registro.at(1));
        QCOMPARE(conCuerpo[u"content-type"].toString(), QStringLiteral("application/json"));
        QCOMPARE(conCuerpo[u"x-socket-id"].toString(), QStringLiteral("123.456"));
        QCOMPARE(registro.at(1)[u"cuerpo"].toString(), QStringLiteral("{}"));

        QVERIFY(!cabeceras(registro.at(2)).contains(u"authorization"));
    }

    void unCuerpoGrandeVaEnTrozos_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("enTrozos");

        // The limit is inclusive: 131,072 bytes (128 × 1024) is the first size that goes in parts,
        // and one byte less still travels whole.
        QTest::newRow("131.071 bytes, una petición") << cuerpoDe(131071) << false;
        QTest::newRow("131.072 bytes, en trozos") << cuerpoDe(131072) << true;
        // This body has 131,072 bytes but just 65,542 UTF-16 units, so it goes in parts only if
        // the size is measured in encoded bytes.
        QTest::newRow("multibyte, en trozos")
            << cuerpoDe(131072, QStringLiteral("ñé€😀🇪🇸 ")) << true;
        QTest::newRow("250.000 bytes con espacios")
            << cuerpoDe(250000, QStringLiteral("palabra ")) << true;
    }

    void unCuerpoGrandeVaEnTrozos()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, enTrozos);
        ecoDisponible();

        const auto respuesta = Tareas::esperar(cliente().peticionCruda("POST", "eco", cuerpo));
        QCOMPARE(respuesta.estado, 200);

        // Parts are posted to "trozos". The request proper then goes to its own route with an
        // empty body and a header of the form key/total that tells the service which parts to
        // join.
        const QJsonArray trozos = m_servicio.peticiones("trozos");
        const QJsonArray finales = m_servicio.peticiones("eco");
        QCOMPARE(finales.size(), 1);
        const QJsonObject final = finales.at(0).toObject();
        QCOMPARE(cabeceras(final)[u"content-type"].toString(), QStringLiteral("application/json"));
        if (!enTrozos) {
            QCOMPARE(trozos.size(), 0);
            QCOMPARE(final[u"cuerpo"].toString().toUtf8(), cuerpo);
            QVERIFY(!cabeceras(final).contains(u"x-cuerpo-en-trozos"));
            return;
        }

        const qsizetype n = trozos.size();
        QVERIFY(n >= 2);
        QCOMPARE(final[u"cuerpo"].toString(), QString());
        const QRegularExpression referencia(QStringLiteral(
            "^([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})/(\\d+)$"));
        const auto partes = referencia.match(cabeceras(final)[u"x-cuerpo-en-trozos"].toString());
        QVERIFY(partes.hasMatch());
        // The total in the header must agree with the parts that really arrived; a difference
        // would leave the service joining an incomplete body.
        QCOMPARE(partes.captured(2).toLongLong(), qint64(n));
        // "cuerpoUnido" is the body as the service put it together, so this checks the whole
        // exchange, and the loop below checks the parts one by one.
        QCOMPARE(final[u"cuerpoUnido"].toString().toUtf8(), cuerpo);

        QString unido;
        for (qsizetype i = 0; i < n; ++i) {
            const QJsonObject trozo
                = QJsonDocument::fromJson(trozos.at(i)[u"cuerpo"].toString().toUtf8()).object();
            QCOMPARE(trozo[u"clave"].toString(), partes.captured(1));
            // The log is in order of arrival, so this also requires the parts to be sent in order,
            // counting from 0.
            QCOMPARE(trozo[u"indice"].toInteger(), qint64(i));
            QCOMPARE(trozo[u"total"].toInteger(), qint64(n));
            // The limit applies to the part's own text in UTF-8. The JSON object that wraps it,
            // with its key, numbers and escapes, may be larger.
            QVERIFY(trozo[u"parte"].toString().toUtf8().size() <= ClienteAPI::maximoTrozo);
            QVERIFY(!cabeceras(trozos.at(i)).contains(u"x-cuerpo-en-trozos"));
            unido += trozo[u"parte"].toString();
        }
        // Joining the parts must restore the body byte for byte, with nothing trimmed at the cuts.
        QCOMPARE(unido.toUtf8(), cuerpo);
    }

    void cadaCuerpoTieneSuPropiaClave()
    {
        ecoDisponible();
        Tareas::esperar(cliente().peticionCruda("POST", "eco", cuerpoDe(131072)));
        ecoDisponible();
        Tareas::esperar(cliente().peticionCruda("POST", "eco", cuerpoDe(131072)));
        const QJsonArray finales = m_servicio.peticiones("eco");
        QCOMPARE(finales.size(), 2);
        // Both bodies are identical, so they have the same number of parts and the header can
        // differ only in its key. A key derived from the content would fail here; a fresh one
        // keeps the parts of two uploads apart.
        QVERIFY(cabeceras(finales.at(0))[u"x-cuerpo-en-trozos"]
                != cabeceras(finales.at(1))[u"x-cuerpo-en-trozos"]);
    }

    void unTrozoRechazadoDetieneLaSubida()
    {
        ecoDisponible();
        // "saltar" lets the first part through and the fault meets the second. partir cuts 250,000
        // single-byte characters into three pieces, so two logged parts and no "eco" request mean
        // that the third part and the final request were never sent.
        m_servicio.fallar({{"ruta", "trozos"},
                           {"estado", 507},
                           {"saltar", 1},
                           {"cuerpo", QJsonObject {{"message", "Sin sitio."}}}});
        const auto error
            = Tareas::error<ErrorAPI>(cliente().peticionCruda("POST", "eco", cuerpoDe(250000)));
        QVERIFY(error);
        // The error of a part reaches the caller as if the request itself had failed, with the
        // part's status and message.
        QCOMPARE(*error, ErrorAPI::http(507, QStringLiteral("Sin sitio.")));
        QCOMPARE(m_servicio.peticiones("trozos").size(), 2);
        QCOMPARE(m_servicio.peticiones("eco").size(), 0);
    }

    void unTrozoNoAutenticadoDetieneLaSubida()
    {
        ecoDisponible();
        m_servicio.opciones({{"rechazarTokens", true}});
        const auto error
            = Tareas::error<ErrorAPI>(cliente().peticionCruda("POST", "eco", cuerpoDe(131072)));
        QVERIFY(error);
        QCOMPARE(error->caso(), ErrorAPI::Caso::noAutenticado);
        // The body needs two parts; the 401 on the first must stop the second from being sent.
        QCOMPARE(m_servicio.peticiones("trozos").size(), 1);
        QCOMPARE(m_servicio.peticiones("eco").size(), 0);
    }

    void partirCortaPorCaracteres_data()
    {
        QTest::addColumn<QString>("texto");
        // Expected UTF-8 size of each piece, in order. A piece holds at most 100,000 bytes, and
        // the rows place that limit at awkward points of the text.
        QTest::addColumn<QList<int>>("tamanos");

        const auto repetir = [](const QString &unidad, int veces) {
            return unidad.repeated(veces);
        };
        QTest::newRow("vacío") << QString() << QList<int> {};
        QTest::newRow("corto") << QStringLiteral("hola mundo") << QList<int> {10};
        QTest::newRow("250.000 de un byte sin espacios")
            << repetir("a", 250000) << QList<int> {100000, 100000, 50000};
        // The boundary falls right after "b ": the cut moves back before the word's last letter.
        QTest::newRow("frontera tras un espacio")
            << QString(repetir("a", 99998) + "b " + repetir("c", 10)) << QList<int> {99998, 12};
        // The limit falls after a space here too, but the word before it is a single letter with
        // another space in front. The cut stays at 100,000 bytes and the piece ends in a space.
        QTest::newRow("letras y espacios alternos")
            << repetir("a ", 60000) << QList<int> {100000, 20000};
        // The pair covers bytes 100,000 and 100,001 and can't be divided, so it goes to the second
        // piece. That piece would then begin with white space, so the letter before goes along: 1
        // + 2 + 5 = 8 bytes.
        QTest::newRow("CR LF es un solo carácter blanco")
            << QString(repetir("a", 99999) + "\r\n" + repetir("b", 5)) << QList<int> {99998, 8};
        QTest::newRow("ñ") << repetir("ñ", 60000) << QList<int> {100000, 20000};
        QTest::newRow("emoji") << repetir("😀", 30000) << QList<int> {100000, 20000};
        // A flag is two code points of 4 bytes each. 12,500 flags fill the first piece exactly and
        // the other 2,501 take 20,008 bytes.
        QTest::newRow("banderas") << repetir("🇪🇸", 15001) << QList<int> {100000, 20008};
        // Two bytes plus 33,332 euro signs of 3 bytes make 99,998; one more would reach 100,001.
        // The remaining 6,668 signs take 20,004.
        QTest::newRow("la frontera cae dentro de un carácter")
            << QString("ab" + repetir("€", 40000)) << QList<int> {99998, 20004};
        // "e" would still fit before the boundary, its combining accent would not.
        QTest::newRow("acento combinado")
            << QString("ab" + repetir("e\u0301", 40000)) << QList<int> {99998, 20004};
    }

    void partirCortaPorCaracteres()
    {
        QFETCH(QString, texto);
        QFETCH(QList<int>, tamanos);
        const QStringList piezas = ClienteAPI::partir(texto);
        QList<int> obtenidos;
        for (const QString &pieza : piezas)
            obtenidos.append(int(pieza.toUtf8().size()));
        QCOMPARE(obtenidos, tamanos);
        // The sizes could be right with text lost or moved, so the pieces must also join back into
        // the original.
        QCOMPARE(piezas.join(QString()), texto);
        QCOMPARE(cortesEnFronteras(texto, piezas), QStringList());
    }

    void unaFronteraTrasUnaPalabraLlevaSuUltimaLetraAlTrozoSiguiente()
    {
        // The 100,000 bytes end right after "b ". Moving the "b" to the next piece keeps the space
        // between two letters instead of leaving it at the edge of a piece.
        const QString texto = QString(99998, u'a') + QStringLiteral("b cde");
        const QStringList piezas = ClienteAPI::partir(texto);
        QCOMPARE(piezas.size(), 2);
        QVERIFY(piezas.at(0).endsWith(u'a'));
        QCOMPARE(piezas.at(1), QStringLiteral("b cde"));
    }

    void losEstadosDeErrorSeDescriben_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<int>("avisos");

        // The service's message is ignored for a 401: the text is fixed and has no "Error 401:"
        // prefix, because it is its own case and not an http one.
        QTest::newRow("401") << 401 << QJsonValue(QJsonObject {{"message", "No autenticado."}})
                             << descripcion401 << 0;
        // The one status that also raises a notification, so that the rest of the application can
        // ask for the update.
        QTest::newRow("426") << 426 << QJsonValue(QJsonObject {{"message", "Otro texto."}})
                             << QString("Error 426: " + mensaje426) << 1;
        QTest::newRow("422 con mensaje")
            << 422 << QJsonValue(QJsonObject {{"message", "El título es muy largo."}})
            << QStringLiteral("Error 422: El título es muy largo.") << 0;
        // A text value is sent as the raw body, so the client receives HTML and not a JSON string.
        // Without a usable message the description falls back to frase, and the HTML is not shown.
        QTest::newRow("500 con HTML") << 500 << QJsonValue("<html><b>caído</b></html>")
                                      << QString("Error 500: " + ClienteAPI::frase(500)) << 0;
        QTest::newRow("mensaje que no es texto")
            << 404 << QJsonValue(QJsonObject {{"message", 3}})
            << QString("Error 404: " + ClienteAPI::frase(404)) << 0;
        // The message is taken from an object at the top level; one inside a list is not looked
        // for.
        QTest::newRow("lista JSON")
            << 409 << QJsonValue(QJsonArray {QJsonObject {{"message", "x"}}})
            << QString("Error 409: " + ClienteAPI::frase(409)) << 0;
        QTest::newRow("cuerpo vacío")
            << 503 << QJsonValue("") << QString("Error 503: " + ClienteAPI::frase(503)) << 0;
    }

    void losEstadosDeErrorSeDescriben()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QString, descripcion);
        QFETCH(int, avisos);
        // The centre is shared by the whole process, so the spy is created before the request and
        // counts just the signals of this row.
        QSignalSpy espia(&CentroNotificaciones::shared(),
                         &CentroNotificaciones::tavorlineDebeActualizarse);

        m_servicio.fallar({{"ruta", "yo"}, {"estado", estado}, {"cuerpo", cuerpo}});
        const auto error = Tareas::error<ErrorAPI>(cliente().peticion("GET", "yo"));
        QVERIFY(error);
        QCOMPARE(error->descripcion(), descripcion);
        QCOMPARE(QString::fromUtf8(error->what()), descripcion);
        QCOMPARE(espia.count(), avisos);
    }

    void elConstructorSoloFiltra401Y426()
    {
        // peticionCruda hands back other error statuses as ordinary responses, body included, and
        // leaves the decision to its caller. peticion, used in the previous test, turns such
        // statuses into an ErrorAPI.
        m_servicio.fallar({{"ruta", "yo"}, {"estado", 418}, {"cuerpo", "tetera"}});
        const auto respuesta = Tareas::esperar(cliente().peticionCruda("GET", "yo"));
        QCOMPARE(respuesta.estado, 418);
        QCOMPARE(respuesta.cuerpo, QByteArray("tetera"));

        QSignalSpy espia(&CentroNotificaciones::shared(),
                         &CentroNotificaciones::tavorlineDebeActualizarse);
        m_servicio.opciones({{"exigirActualizacion", true}});
        const auto error = Tareas::error<ErrorAPI>(cliente().peticionCruda("GET", "yo"));
        QVERIFY(error);
        // The 426 is raised even from the raw request and notified once, so a caller that reads
        // statuses itself can't overlook it.
        QCOMPARE(*error, ErrorAPI::http(426, mensaje426));
        QCOMPARE(espia.count(), 1);
        QCOMPARE(QString(ClienteAPI::debeActualizarse),
                 QStringLiteral("TavorlineDebeActualizarse"));
    }

    void elErrorDeUnaRespuesta_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("conMensaje");

        QTest::newRow("objeto con message")
            << QByteArray(R"({"message":"Texto del servicio."})") << true;
        QTest::newRow("message nulo") << QByteArray(R"({"message":null})") << false;
        QTest::newRow("otra clave") << QByteArray(R"({"error":"x"})") << false;
        QTest::newRow("no es JSON") << QByteArray("Bad Gateway") << false;
        QTest::newRow("vacío") << QByteArray() << false;
    }

    void elErrorDeUnaRespuesta()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, conMensaje);
        // Called directly, with no request: the error depends on the status and the body alone.
        const ErrorAPI error = ClienteAPI::error(502, cuerpo);
        QCOMPARE(error.caso(), ErrorAPI::Caso::http);
        QCOMPARE(error.estado(), 502);
        QCOMPARE(error.mensaje(),
                 conMensaje ? QStringLiteral("Texto del servicio.") : ClienteAPI::frase(502));
        // Without this check an empty phrase would let the rows with no message pass by comparing
        // two empty texts.
        QVERIFY(!ClienteAPI::frase(502).isEmpty());
    }

    void losErroresSeComparanPorCasoEstadoYMensaje()
    {
        QCOMPARE(ErrorAPI::noAutenticado(), ErrorAPI::noAutenticado());
        QCOMPARE(ErrorAPI::http(404, "a"), ErrorAPI::http(404, "a"));
        QVERIFY(!(ErrorAPI::http(404, "a") == ErrorAPI::http(404, "b")));
        QVERIFY(!(ErrorAPI::http(404, "a") == ErrorAPI::http(410, "a")));
        // The case takes part in the comparison, so an http error of status 401 is not the same as
        // noAutenticado.
        QVERIFY(!(ErrorAPI::http(401, "a") == ErrorAPI::noAutenticado()));
        QCOMPARE(ErrorAPI::http(404, "No existe.").descripcion(),
                 QStringLiteral("Error 404: No existe."));
    }

    void peticionMandaElMapaYDevuelveLosBytes()
    {
        m_servicio.responder({{"metodo", "POST"},
                              {"ruta", "sesion-web"},
                              {"estado", 200},
                              {"cuerpo", QJsonObject {{"url", "http://x.test/"}}}});
        // The map travels as a JSON object of strings, and the result is the body as received,
        // still to be parsed by the caller.
        const QByteArray bytes = Tareas::esperar(cliente().peticion(
            "POST", "sesion-web", QMap<QString, QString> {{"destino", "inicio"}}));
        QCOMPARE(QJsonDocument::fromJson(bytes).object()[u"url"].toString(),
                 QStringLiteral("http://x.test/"));
        const QJsonArray registro = m_servicio.peticiones("sesion-web");
        QCOMPARE(registro.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(registro.at(0)[u"cuerpo"].toString().toUtf8()).object(),
                 (QJsonObject {{"destino", "inicio"}}));

        m_servicio.responder({{"metodo", "POST"}, {"ruta", "salir"}, {"estado", 204}});
        // A 204 is a success and gives empty bytes, not an error.
        QCOMPARE(Tareas::esperar(cliente().peticion("POST", "salir")), QByteArray());
        const QJsonObject sinCuerpo = cabeceras(m_servicio.peticiones("salir").at(0));
        QVERIFY(!sinCuerpo.contains(u"content-type"));
    }

    void sinRespuestaHttpEsUnErrorDeRed()
    {
        // Qt's HTTP layer resends once over a fresh connection when a kept-alive one drops
        // before any reply; the fault outlasts that.
        m_servicio.fallar({{"ruta", "yo"}, {"cortar", true}, {"veces", 3}});
        const auto cortada = Tareas::error<ErrorRed>(cliente().peticion("GET", "yo"));
        QVERIFY(cortada);
        // The description may end up on screen or in a log, so it must not carry the session
        // token.
        QVERIFY(!cortada->descripcion().contains(m_usuario.token));

        // Nothing listens on port 1 of the loopback.
        const ClienteAPI sinServicio(QUrl(QStringLiteral("http://127.0.0.1:1/")), m_usuario.token);
        const auto rechazada = Tareas::error<ErrorRed>(sinServicio.peticion("GET", "yo"));
        QVERIFY(rechazada);
        QCOMPARE(rechazada->codigo(), QNetworkReply::ConnectionRefusedError);
        // The description leaves out the server's address too, which the underlying network
        // message could include.
        QVERIFY(!rechazada->descripcion().contains(u"127.0.0.1"));
    }

    void unaRespuestaCortadaEsUnErrorDeRed_data()
    {
        QTest::addColumn<Operacion>("operacion");
        // The client is a parameter and not a capture because a coroutine copies its parameters
        // into its own frame, while captures stay in the lambda object. The client therefore lives
        // as long as the suspended operation.
        QTest::newRow("peticionCruda") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.peticionCruda(QStringLiteral("GET"), QStringLiteral("yo"));
        });
        QTest::newRow("guion") << Operacion(
            [](ClienteAPI api) -> QCoro::Task<> { co_await api.guion(QStringLiteral("abc")); });
        QTest::newRow("datos") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            // Resolved against the client's own server so that the image is requested from the
            // scripted one.
            co_await api.datos(api.servidor().resolved(QUrl(QStringLiteral("imagen.png"))));
        });
        QTest::newRow("archivoPrivado") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.archivoPrivado(QStringLiteral("fotos/a.jpg"));
        });
        QTest::newRow("pdfConMarcaForense") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.pdfConMarcaForense(QStringLiteral("abc"));
        });
        QTest::newRow("peticionMultiparte") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.peticionMultiparte(QStringLiteral("guiones/abc/imagen"), {}, {});
        });
    }
    void unaRespuestaCortadaEsUnErrorDeRed()
    {
        QFETCH(Operacion, operacion);
        // 1,000 bytes announced, 400 sent, then the connection closes.
        ServidorGuionizado servidor(
            [](int, const QByteArray &) { return ServidorGuionizado::cortada(1000, 400); });
        const auto fallo
            = Tareas::error<ErrorRed>(operacion(ClienteAPI(servidor.base(), m_usuario.token)));
        // The response has begun and 400 bytes have arrived, but they must not be returned as if
        // they were the whole body. The rows cover operations that read a response in different
        // ways, since each has to notice the cut.
        QVERIFY(fallo);
        QCOMPARE(fallo->codigo(), QNetworkReply::RemoteHostClosedError);
    }

    void unaPeticionNoIdempotenteNoSeRepite_data()
    {
        QTest::addColumn<Operacion>("operacion");
        // The request line expected at the server, which fixes the method and the full route as
        // well.
        QTest::addColumn<QByteArray>("linea");
        // A POST without a body is the easiest to resend, as there is nothing to rewind, so it is
        // tested apart from the one with a body.
        QTest::newRow("nuevoGuion sin cuerpo")
            << Operacion([](ClienteAPI api) -> QCoro::Task<> { co_await api.nuevoGuion(); })
            << QByteArray("POST /api/v1/guiones HTTP/1.1");
        QTest::newRow("enviar con cuerpo") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.enviar(QStringLiteral("abc"), QStringLiteral("AAAA"));
        }) << QByteArray("POST /api/v1/guiones/abc/colaboracion/enviar HTTP/1.1");
        QTest::newRow("PATCH") << Operacion([](ClienteAPI api) -> QCoro::Task<> {
            co_await api.peticionCruda(QStringLiteral("PATCH"), QStringLiteral("yo"),
                                       QByteArray("{\"idioma\":\"en\"}"));
        }) << QByteArray("PATCH /api/v1/yo HTTP/1.1");
    }
    void unaPeticionNoIdempotenteNoSeRepite()
    {
        QFETCH(Operacion, operacion);
        QFETCH(QByteArray, linea);
        // The first connection closes without a reply; a second attempt would be answered.
        ServidorGuionizado servidor([](int numero, const QByteArray &) {
            // Empty bytes close the connection without a reply. The 201 for later attempts lets a
            // repeated request succeed, so a retry would show up as a missing error.
            return numero == 0
                ? QByteArray()
                : ServidorGuionizado::entera(201, R"({"id":"nuevo","faltantes":[]})");
        });
        const auto fallo
            = Tareas::error<ErrorRed>(operacion(ClienteAPI(servidor.base(), m_usuario.token)));
        QVERIFY(fallo);
        // Comparing the whole list proves there was a single attempt. The server may have acted on
        // it before closing, so a second one could create or send the same thing twice.
        QCOMPARE(servidor.peticiones(), QList<QByteArray> {linea});
    }

    void unaLecturaSiPuedeRepetirseTrasUnCierre()
    {
        // Reading twice harms nothing, and spares a failure when a kept-alive connection drops.
        ServidorGuionizado servidor([](int numero, const QByteArray &) {
            // The same broken first connection as in the previous test, but with a GET, which is
            // expected to recover unaided.
            return numero == 0 ? QByteArray() : ServidorGuionizado::entera(200, R"({"a":1})");
        });
        const ClienteAPI api(servidor.base(), m_usuario.token);
        const QByteArray leido
            = Tareas::esperar(api.peticion(QStringLiteral("GET"), QStringLiteral("yo")));
        QCOMPARE(leido, QByteArray(R"({"a":1})"));
        // Two requests reached the server for one call: the failed attempt and the one that was
        // answered.
        QCOMPARE(servidor.peticiones().size(), 2);
    }

    void elServicioDePruebaArrancaYSeDetieneLimpio()
    {
        ServicioPrueba otro;
        QVERIFY2(otro.iniciar(), qPrintable(otro.error()));
        QVERIFY(otro.enMarcha());
        // Both services run at once, so the second needs a port of its own, and stopping it must
        // leave the suite's service working.
        QVERIFY(otro.puerto() != m_servicio.puerto());
        QCOMPARE(otro.base(), QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(otro.puerto())));
        const auto usuario = otro.crearUsuario();
        const QByteArray yo
            = Tareas::esperar(ClienteAPI(otro.base(), usuario.token).peticion("GET", "yo"));
        // The id shows that the new user's token is accepted by this service and leads to that
        // same user.
        QCOMPARE(QJsonDocument::fromJson(yo).object()[u"id"].toInteger(), usuario.id);
        otro.detener();
        QVERIFY(!otro.enMarcha());
        // Asked after detener, once the service has ended, because it tells how that ending went.
        QVERIFY(otro.terminoLimpio());
    }
};

// Defines a static whose initialiser registers the suite under its class name before main starts,
// and runs it with a QCoreApplication.
REGISTRAR_PRUEBA_SIN_GUI(tst_ClienteAPI)
#include "tst_ClienteAPI.moc"
