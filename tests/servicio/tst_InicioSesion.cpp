#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"
#include "servicio/InicioSesion.h"

#include "NavegadorPrueba.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// RFC 7636, appendix B.
const QString verificadorRfc = u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s;
// SHA-256 of the verifier's text in base64url without padding: 32 bytes give 43 characters, where
// padded base64 would end in "=".
const QString desafioRfc = u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s;

// The anchors make the whole value count. "+", "/" and "=" are left out, so a match can go into a
// query without escaping.
const QRegularExpression base64url(u"^[A-Za-z0-9_-]+$"_s);

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row.
class tst_InicioSesion : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;

    // A code the stand-in issued for `inicio`, as the browser would bring it back.
    QString devolucion(const InicioSesion &inicio)
    {
        // The code that comes back is tied to this attempt, so the result has to be read with
        // codigo() of the same object and exchanged with its verifier.
        return NavegadorPrueba::redireccion(inicio.urlAutorizar());
    }

private Q_SLOTS:
    // Runs once, before the other slots. If it fails, Qt Test does not run the test functions, so
    // none of them meets a service that did not start.
    void initTestCase() { QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error())); }
    void init()
    {
        // Runs before each test function and before each row of a table. The user comes after the
        // reset; elCodigoSeCambiaPorElToken() expects this name and address back.
        m_servicio.reiniciar();
        m_servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
    }
    void cleanupTestCase() { m_servicio.detener(); }

    // A fixed pair is needed here because real verifiers are random, so a test with them could
    // check the length of a challenge but not its value.
    void elDesafioEsElDeRfc7636() { QCOMPARE(InicioSesion::desafio(verificadorRfc), desafioRfc); }

    void cadaIntentoTieneVerificadorYEstadoNuevos()
    {
        // Verifiers and states share one set, so a state equal to an earlier verifier would fail
        // as well. After 200 rounds it holds 400 values.
        QSet<QString> vistos;
        for (int i = 0; i < 200; ++i) {
            const InicioSesion inicio(QUrl(u"https://t.test/"_s));
            // Unpadded base64url carries 6 bits per character: 32 bytes are 256 bits and need 43
            // characters, 16 bytes are 128 bits and need 22. 43 is also the shortest verifier the
            // RFC allows.
            QCOMPARE(inicio.verificador().size(), 43);
            QCOMPARE(inicio.estado().size(), 22);
            QVERIFY(base64url.match(inicio.verificador()).hasMatch());
            QVERIFY(base64url.match(inicio.estado()).hasMatch());
            // Both lookups have to come before the insertion below, or each value would find
            // itself.
            QVERIFY(!vistos.contains(inicio.verificador()));
            QVERIFY(!vistos.contains(inicio.estado()));
            vistos << inicio.verificador() << inicio.estado();
            QCOMPARE(InicioSesion::desafio(inicio.verificador()).size(), 43);
        }
    }

    void laPaginaDeAutorizacion_data()
    {
        // The rows cover a server address with and without a final slash, and with and without a
        // path. Exactly one slash has to join it to "oauth/autorizar".
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("con barra")
            << u"http://127.0.0.1:8000/"_s << u"http://127.0.0.1:8000/oauth/autorizar"_s;
        QTest::newRow("sin barra") << u"https://t.test"_s << u"https://t.test/oauth/autorizar"_s;
        QTest::newRow("con camino")
            << u"https://t.test/base"_s << u"https://t.test/base/oauth/autorizar"_s;
        QTest::newRow("camino con barra")
            << u"https://t.test/base/"_s << u"https://t.test/base/oauth/autorizar"_s;
    }
    void laPaginaDeAutorizacion()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, pagina);
        // The braces matter: with parentheses this line would declare a function taking a QUrl
        // named servidor.
        const InicioSesion inicio {QUrl(servidor)};
        // The whole text is compared, so the order of the parameters is fixed too. State and
        // challenge are random and are taken from the object; the verifier itself does not appear
        // in the address.
        const QString esperada = pagina + u"?redirect_uri=tavorline://auth&state="_s
            + inicio.estado() + u"&code_challenge="_s + InicioSesion::desafio(inicio.verificador())
            + u"&code_challenge_method=S256"_s;
        QCOMPARE(inicio.urlAutorizar().toString(QUrl::FullyEncoded), esperada);
        QCOMPARE(InicioSesion::redireccion(), u"tavorline://auth"_s);
    }

    void leerLaDevolucion_data()
    {
        // "%S" stands for the attempt's state, "%O" for another attempt's.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("codigo"); // empty: no code
        QTest::newRow("estado y código") << u"tavorline://auth?state=%S&code=C1"_s << u"C1"_s;
        QTest::newRow("código y estado") << u"tavorline://auth?code=C2&state=%S"_s << u"C2"_s;
        // Unknown items are skipped, even one without a value such as "y", and the order of state
        // and code is free.
        QTest::newRow("otros elementos") << u"tavorline://auth?x=1&code=C3&y&state=%S"_s << u"C3"_s;
        // Only percent escapes are decoded: %2B becomes "+" and %20 a space, while a literal "+"
        // stays "+" and is not read as a space.
        QTest::newRow("código codificado")
            << u"tavorline://auth?state=%S&code=a%2Bb%20c+d"_s << u"a+b c+d"_s;
        QTest::newRow("el primer estado cuenta")
            << u"tavorline://auth?state=%S&state=%O&code=C"_s << u"C"_s;
        // Searching for any matching state would accept this row; only the first one may decide.
        QTest::newRow("el primer estado cuenta, y es otro")
            << u"tavorline://auth?state=%O&state=%S&code=C"_s << QString();
        QTest::newRow("el primer código cuenta")
            << u"tavorline://auth?state=%S&code=C&code=D"_s << u"C"_s;
        QTest::newRow("estado de otro intento")
            << u"tavorline://auth?state=%O&code=C"_s << QString();
        // The state has to match in full. Comparing only its beginning would let this one through.
        QTest::newRow("estado cambiado al final")
            << u"tavorline://auth?state=%Sx&code=C"_s << QString();
        QTest::newRow("estado sin valor") << u"tavorline://auth?state&code=C"_s << QString();
        QTest::newRow("estado vacío") << u"tavorline://auth?state=&code=C"_s << QString();
        QTest::newRow("sin estado") << u"tavorline://auth?code=C"_s << QString();
        QTest::newRow("sin código") << u"tavorline://auth?state=%S"_s << QString();
        // An empty code counts as no code, so a caller that gets a value can send it without
        // checking for emptiness.
        QTest::newRow("código vacío") << u"tavorline://auth?state=%S&code="_s << QString();
        QTest::newRow("código sin valor") << u"tavorline://auth?state=%S&code"_s << QString();
        // The state is right, but a refusal brings no code, so codigo() answers as it does for a
        // missing one.
        QTest::newRow("rechazo") << u"tavorline://auth?error=access_denied&state=%S"_s << QString();
        QTest::newRow("sin consulta") << u"tavorline://auth"_s << QString();
        QTest::newRow("consulta vacía") << u"tavorline://auth?"_s << QString();
        QTest::newRow("otro esquema") << u"tavorlin://auth?state=%S&code=C"_s << QString();
        QTest::newRow("web") << u"https://auth?state=%S&code=C"_s << QString();
        QTest::newRow("otro host") << u"tavorline://autorizar?state=%S&code=C"_s << QString();
        QTest::newRow("host parecido") << u"tavorline://auth.x?state=%S&code=C"_s << QString();
        // "auth" has to be the host; as part of the path it does not count.
        QTest::newRow("en el camino") << u"tavorline://x/auth?state=%S&code=C"_s << QString();
        // Scheme and host are compared as written, before a URL parser lower-cases them.
        QTest::newRow("esquema en mayúsculas")
            << u"Tavorline://auth?state=%S&code=C"_s << QString();
        QTest::newRow("host en mayúsculas") << u"tavorline://AUTH?state=%S&code=C"_s << QString();
        // The port takes no part in the comparison, so this address is still accepted.
        QTest::newRow("con puerto") << u"tavorline://auth:1?state=%S&code=C"_s << u"C"_s;
    }
    void leerLaDevolucion()
    {
        QFETCH(QString, url);
        QFETCH(QString, codigo);
        const InicioSesion inicio(QUrl(u"https://t.test/"_s));
        const InicioSesion otro(QUrl(u"https://t.test/"_s));
        // The states exist only now, so the table holds placeholders. A state contains no "%", so
        // the first replacement cannot create a "%O" for the second.
        url.replace(u"%S"_s, inicio.estado()).replace(u"%O"_s, otro.estado());
        const std::optional<QString> leido = inicio.codigo(url);
        // An empty expectation stands for nullopt, so an empty string returned as a code would
        // fail the row.
        if (codigo.isEmpty())
            QCOMPARE(leido, std::nullopt);
        else
            QCOMPARE(leido, std::optional<QString>(codigo));
    }

    void elCodigoSeCambiaPorElToken()
    {
        const InicioSesion inicio(m_servicio.base());
        const std::optional<QString> codigo = inicio.codigo(devolucion(inicio));
        QVERIFY(codigo);
        // Forgets the requests of the browser step, so that the record read below starts with the
        // exchange.
        m_servicio.borrarPeticiones();

        const ClienteAPI cliente(m_servicio.base(), std::nullopt);
        const ClienteAPI::RespuestaToken respuesta
            = Tareas::esperar(cliente.cambiarCodigo(*codigo, inicio.verificador()));
        QVERIFY(!respuesta.token.isEmpty());
        QCOMPARE(respuesta.usuario.nombre, u"Ana"_s);
        QCOMPARE(respuesta.usuario.correo, u"ana@t.test"_s);

        // The token works, and the exchange went without a token and with just the two keys.
        const ClienteAPI conToken(m_servicio.base(), respuesta.token);
        QVERIFY(!Tareas::esperar(conToken.peticion(u"GET"_s, u"yo"_s)).isEmpty());
        // Filtering by path and method leaves out the "yo" request above. A size of 1 also shows
        // that the exchange was not sent twice.
        const QJsonArray canjes = m_servicio.peticiones(u"token"_s, u"POST"_s);
        QCOMPARE(canjes.size(), 1);
        const QJsonObject peticion = canjes.at(0).toObject();
        QVERIFY(!peticion[u"cabeceras"].toObject().contains(u"authorization"));
        // The recorded body is text and is parsed first. Comparing objects ignores the order of
        // the keys but fails on an extra one.
        QCOMPARE(QJsonDocument::fromJson(peticion[u"cuerpo"].toString().toUtf8()).object(),
                 (QJsonObject {{"code", *codigo}, {"code_verifier", inicio.verificador()}}));
    }

    void unCodigoNoSirveDosVecesNiConOtroVerificador()
    {
        const InicioSesion inicio(m_servicio.base());
        // value() throws when there is no code, so the exchange below cannot run without one.
        const QString codigo = inicio.codigo(devolucion(inicio)).value();
        const ClienteAPI cliente(m_servicio.base(), std::nullopt);

        // The wrong verifier spends the code: not even the right one works afterwards.
        const InicioSesion otro(m_servicio.base());
        const auto ajeno
            = Tareas::error<ErrorAPI>(cliente.cambiarCodigo(codigo, otro.verificador()));
        QVERIFY(ajeno);
        // Compares the full text, so both the status and the service's own message have to reach
        // the description.
        QCOMPARE(ajeno->descripcion(), u"Error 400: Código de acceso no válido."_s);
        const auto repetido
            = Tareas::error<ErrorAPI>(cliente.cambiarCodigo(codigo, inicio.verificador()));
        QVERIFY(repetido);
        QCOMPARE(repetido->estado(), 400);

        // A code that was used once is refused the second time.
        const InicioSesion nuevo(m_servicio.base());
        // A new attempt is needed because the first code is already spent.
        const QString segundo = nuevo.codigo(devolucion(nuevo)).value();
        Tareas::esperar(cliente.cambiarCodigo(segundo, nuevo.verificador()));
        QVERIFY(Tareas::error<ErrorAPI>(cliente.cambiarCodigo(segundo, nuevo.verificador())));
    }

    void unaRespuestaIncompletaNoEsUnToken_data()
    {
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::newRow("sin usuario") << QJsonObject {{"token", "t"}};
        QTest::newRow("sin token") << QJsonObject {
            {"usuario", QJsonObject {{"id", 1}, {"nombre", "A"}, {"correo", "a@t.test"}}}};
        // A number is not turned into the text "5"; the user is complete, so the token alone makes
        // this row fail.
        QTest::newRow("token numérico") << QJsonObject {
            {"token", 5}, {"usuario", QJsonObject {{"id", 1}, {"nombre", "A"}, {"correo", "c"}}}};
    }
    void unaRespuestaIncompletaNoEsUnToken()
    {
        QFETCH(QJsonObject, cuerpo);
        // The status is 200 on purpose: the failure has to come from reading the body, as
        // ErrorDecodificacion, and not from the status, as ErrorAPI. The code and verifier sent
        // below are arbitrary, since the answer is set here.
        m_servicio.fallar(
            {{"metodo", "POST"}, {"ruta", "token"}, {"estado", 200}, {"cuerpo", cuerpo}});
        const ClienteAPI cliente(m_servicio.base(), std::nullopt);
        QVERIFY(Tareas::error<ErrorDecodificacion>(cliente.cambiarCodigo(u"c"_s, u"v"_s)));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
REGISTRAR_PRUEBA_SIN_GUI(tst_InicioSesion)
#include "tst_InicioSesion.moc"
