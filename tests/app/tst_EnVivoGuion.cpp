#include "almacen/EnVivoGuion.h"

#include "RelevoPrueba.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "servicio/DecodificacionEstricta.h"

#include "RegistroPruebas.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds latidoDelRelevo = 120s;

// A clock moved by hand: it keeps every wait asked of it and fires them when told.
class RelojPrueba final : public RelojEnVivo
{
public:
    // Nothing here runs on real time. The caller owns the wait and cancels it by destroying it;
    // the clock keeps just a guarded pointer, so a wait lives exactly as long as its caller wants
    // it.
    std::unique_ptr<EsperaEnVivo> esperar(std::chrono::milliseconds tiempo) override
    {
        auto espera = std::make_unique<EsperaEnVivo>();
        // Two records with different lives: m_pedidas keeps the whole history, even of waits fired
        // or cancelled, while m_pendientes loses an entry once it fires or its object is gone.
        m_pedidas.append(tiempo.count());
        m_pendientes.append({tiempo, espera.get()});
        return espera;
    }

    // Every wait asked for, in order, in milliseconds, leaving out those of `salvo`.
    QList<qint64> pedidas(std::chrono::milliseconds salvo = latidoDelRelevo) const
    {
        QList<qint64> lista;
        // The filter goes by length alone, whatever the wait was for: 120000, 2000, 120000, 4000
        // gives 2000, 4000. Passing 0ms lists the heartbeats as well, since it leaves out nothing
        // but waits of zero length.
        for (const qint64 ms : m_pedidas) {
            if (ms != salvo.count())
                lista.append(ms);
        }
        return lista;
    }

    // Not const, because counting first drops the cancelled waits from the list. Without that, a
    // heartbeat stopped by its channel would still count as pending.
    bool pendiente(std::chrono::milliseconds tiempo) { return pendientes(tiempo) > 0; }
    qsizetype pendientes(std::chrono::milliseconds tiempo)
    {
        limpiar();
        return std::count_if(m_pendientes.cbegin(), m_pendientes.cend(),
                             [&](const Pendiente &p) { return p.tiempo == tiempo; });
    }

    // Fires the oldest pending wait of that length; false when there is none.
    bool cumplir(std::chrono::milliseconds tiempo)
    {
        limpiar();
        for (qsizetype i = 0; i < m_pendientes.size(); ++i) {
            if (m_pendientes.at(i).tiempo != tiempo)
                continue;
            // The entry leaves the list before the signal goes out, because whoever receives it
            // may ask for another wait of the same length at once, as the heartbeat does. A later
            // `pendiente` then sees the new wait and not the one just fired. Returning right after
            // also keeps the loop from going on over a list that the signal may have changed.
            const QPointer<EsperaEnVivo> espera = m_pendientes.takeAt(i).espera;
            Q_EMIT espera->cumplida();
            return true;
        }
        return false;
    }

private:
    // The pointer does not own the wait. It turns null when the caller destroys its object, and
    // that is how `limpiar` tells a cancelled wait from a live one.
    struct Pendiente
    {
        std::chrono::milliseconds tiempo;
        QPointer<EsperaEnVivo> espera;
    };

    // Waits that were cancelled (destroyed) are gone.
    void limpiar()
    {
        m_pendientes.removeIf([](const Pendiente &p) { return p.espera.isNull(); });
    }

    QList<qint64> m_pedidas;
    QList<Pendiente> m_pendientes;
};

// A relay of our own on loopback that sends exactly the frames a test writes, for what the real
// stand-in never sends: data as text that is not JSON, binary frames, odd member ids.
class RelevoGuionado
{
public:
    // Listens without naming a port, so the system picks a free one and `puerto` reports it. The
    // service must then be told that number, through `apuntarAlRelevo`, before the channel
    // connects.
    RelevoGuionado()
        : m_servidor(QStringLiteral("guionado"), QWebSocketServer::NonSecureMode)
    {
        m_servidor.listen(QHostAddress::LocalHost);
        QObject::connect(&m_servidor, &QWebSocketServer::newConnection, &m_servidor, [this] {
            QWebSocket *socket = m_servidor.nextPendingConnection();
            // Handed over unowned: the relay takes it down with itself.
            socket->setParent(&m_servidor);
            // The newest connection takes the place of the former one, so `mandar` writes to the
            // last client that came in.
            m_socket = socket;
            QObject::connect(
                socket, &QWebSocket::textMessageReceived, socket, [this](const QString &texto) {
                    // A frame that is not a JSON object is stored as an empty one, so the size of
                    // the list still counts every text frame received, in order.
                    m_recibidos.append(QJsonDocument::fromJson(texto.toUtf8()).object());
                });
        });
    }

    quint16 puerto() const { return m_servidor.serverPort(); }
    // True from the first connection accepted, for as long as the socket object exists. It does
    // not follow the socket's state, so it cannot be used to detect that the client has closed.
    bool conectado() const { return !m_socket.isNull(); }
    QList<QJsonObject> recibidos() const { return m_recibidos; }
    QStringList eventosRecibidos() const
    {
        QStringList eventos;
        for (const QJsonObject &marco : m_recibidos)
            eventos.append(marco.value(u"event").toString());
        return eventos;
    }

    // Needs a client already connected, since the pointer is used unchecked: tests wait for
    // `conectado` before the first call. The text goes out as it is, which lets a test send
    // something that is not JSON.
    void mandar(const QString &texto) { m_socket->sendTextMessage(texto); }
    void mandar(const QJsonObject &marco)
    {
        mandar(QString::fromUtf8(QJsonDocument(marco).toJson(QJsonDocument::Compact)));
    }
    void mandarBinario(const QByteArray &bytes) { m_socket->sendBinaryMessage(bytes); }

private:
    QWebSocketServer m_servidor;
    QPointer<QWebSocket> m_socket;
    QList<QJsonObject> m_recibidos;
};

// `datos` is placed as given: an object stays nested, while a string holding JSON stays a string
// that the channel must parse again. Both forms are used on purpose below. Without a channel name
// the "channel" key is left out altogether, not sent empty.
QJsonObject marco(const QString &evento, const QJsonValue &datos, const QString &canal = QString())
{
    QJsonObject objeto {{QStringLiteral("event"), evento}, {QStringLiteral("data"), datos}};
    if (!canal.isEmpty())
        objeto.insert(QStringLiteral("channel"), canal);
    return objeto;
}

// Keeps the order of the list, so comparing the names also checks how the channel sorts its
// members.
QStringList nombres(const QList<EnVivoGuion::Miembro> &miembros)
{
    QStringList lista;
    for (const EnVivoGuion::Miembro &miembro : miembros)
        lista.append(miembro.nombre);
    return lista;
}

} // namespace

// Qt Test calls `init` before every test and before every row of a `_data` table, so no row sees
// the requests, sockets or waits of another. Channels are locals of their test: they hold a plain
// pointer to m_reloj and must be gone before `init` replaces it.
class tst_EnVivoGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void direccionDelSocket_data();
    void direccionDelSocket();
    void ubicacionDelRelevo();
    void firmaDeCanales();
    void firmaQueFalla_data();
    void firmaQueFalla();

    void conectaYSeSuscribe_data();
    void conectaYSeSuscribe();
    void miembrosOrdenadosSinMiYContados();
    void reconectaTrasUnCorteConEsperasCrecientes();
    void sinRelevoPreguntaCadaVezMasEspaciado();
    void canalPrivadoTrasElDelGuion();
    void escucharCuentaConLaConexionEnPie();
    void eventosDelServicioLleganASusManejadores();
    void firmaFalsificadaRechazada();
    void firmaNegadaPorElServicio();
    void latidoYPong_data();
    void latidoYPong();
    void conectarDosVecesAbreUnSoloSocket();
    void otroCanalReemplazaElSocket();
    void cerrarCierraParaSiempre();
    void cerrarDuranteLaEsperaNoReconecta();
    void destruirElCanalTerminaSusBucles_data();
    void destruirElCanalTerminaSusBucles();

    void relojDelSistema();
    void marcosRarosDelRelevo();
    void salidaDeMiembro_data();
    void salidaDeMiembro();

private:
    // What a test needs to act as a user: the id the channel is given as its own, and the token
    // its requests are sent with.
    struct Persona
    {
        qint64 id = 0;
        QString token;
    };

    Persona persona(const QString &nombre, const QJsonObject &extra = {});
    // A script owned by `dueno` that the others may open; its channel's name.
    QString guion(const Persona &dueno, const QList<Persona> &otros = {});
    std::unique_ptr<EnVivoGuion> canalDe(const Persona &quien, bool conYo = true);
    QJsonArray socketsDelRelevo();
    QJsonArray abiertosDelRelevo();
    // The frames the socket sent, by event name, in order.
    static QStringList eventosEnviados(const QJsonObject &socket);
    int peticiones(const QString &ruta);
    void apuntarAlRelevo(int puerto);
    // Connects through the scripted relay and answers the subscription with `hash`.
    void conectarGuionado(EnVivoGuion &canal, RelevoGuionado &relevo, const QString &nombreCanal,
                          const QJsonObject &hash);

    ServicioPrueba m_servicio;
    RelevoPrueba m_relevo;
    std::unique_ptr<RelojPrueba> m_reloj;
};

void tst_EnVivoGuion::initTestCase()
{
    // The service goes first because the relay is started with it. If either fails to start, Qt
    // Test runs none of the tests and the message says which one it was.
    QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
    QVERIFY2(m_relevo.iniciar(m_servicio), qPrintable(m_relevo.error()));
}

void tst_EnVivoGuion::init()
{
    // A test may have pointed the service at a scripted relay of its own.
    apuntarAlRelevo(m_relevo.puerto());
    m_servicio.reiniciar();
    m_relevo.reiniciar();
    // A new clock empties both the history and the pending waits, so the exact lists compared
    // through `pedidas` start from nothing in each test.
    m_reloj = std::make_unique<RelojPrueba>();
}

void tst_EnVivoGuion::cleanupTestCase()
{
    m_relevo.detener();
    m_servicio.detener();
}

tst_EnVivoGuion::Persona tst_EnVivoGuion::persona(const QString &nombre, const QJsonObject &extra)
{
    QJsonObject datos = extra;
    // Inserted after copying `extra`, so the `nombre` argument wins over a "nombre" key that
    // `extra` might carry.
    datos.insert(QStringLiteral("nombre"), nombre);
    const ServicioPrueba::Usuario usuario = m_servicio.crearUsuario(datos);
    return {usuario.id, usuario.token};
}

QString tst_EnVivoGuion::guion(const Persona &dueno, const QList<Persona> &otros)
{
    QJsonObject roles;
    // JSON object keys are text, hence the id turned into a string. Everyone in `otros` becomes an
    // editor; with nobody there the roles go out as an empty object and the owner alone may join.
    for (const Persona &otro : otros)
        roles.insert(QString::number(otro.id), QStringLiteral("editor"));
    const QJsonObject creado = m_servicio
                                   .gancho("POST", QStringLiteral("guiones"),
                                           QJsonObject {{QStringLiteral("dueno"), dueno.id},
                                                        {QStringLiteral("roles"), roles}})
                                   .toObject();
    return creado.value(u"canal").toString();
}

std::unique_ptr<EnVivoGuion> tst_EnVivoGuion::canalDe(const Persona &quien, bool conYo)
{
    const QUrl base = m_servicio.base();
    const QString token = quien.token;
    // The channel gets a function that makes a client, not a client. Base and token are captured
    // by value, so the function does not depend on `quien` outliving this call.
    auto canal = std::make_unique<EnVivoGuion>([base, token] { return ClienteAPI(base, token); },
                                               m_reloj.get());
    // Without its own id a channel cannot tell which member is its user, nor name that user's
    // private channel. `canalPrivadoTrasElDelGuion` asks for that state with `conYo` false.
    if (conYo)
        canal->setYo(quien.id);
    return canal;
}

// Asks the relay again on each call, so it can be used inside the QTRY macros. Closed sockets stay
// in the list, which lets tests read their closing code or prove that no extra socket was ever
// opened.
QJsonArray tst_EnVivoGuion::socketsDelRelevo()
{
    return m_relevo.estado().value(u"sockets").toArray();
}

QJsonArray tst_EnVivoGuion::abiertosDelRelevo()
{
    QJsonArray abiertos;
    for (const QJsonValue &socket : socketsDelRelevo()) {
        if (socket.toObject().value(u"abierta").toBool())
            abiertos.append(socket);
    }
    return abiertos;
}

QStringList tst_EnVivoGuion::eventosEnviados(const QJsonObject &socket)
{
    QStringList eventos;
    for (const QJsonValue &enviado : socket.value(u"enviados").toArray())
        eventos.append(enviado.toObject().value(u"event").toString());
    return eventos;
}

int tst_EnVivoGuion::peticiones(const QString &ruta)
{
    int cuantas = 0;
    for (const QJsonValue &peticion : m_servicio.peticiones(ruta)) {
        // Compares the path exactly, so the count does not depend on how loosely the service's own
        // record matches the path it is given.
        if (peticion.toObject().value(u"ruta").toString() == ruta)
            ++cuantas;
    }
    return cuantas;
}

// Changes the port the service hands out from then on. A channel reads it when it asks for the
// location, so this must come before `conectar`; a socket already open is not moved.
void tst_EnVivoGuion::apuntarAlRelevo(int puerto)
{
    m_servicio.gancho("POST", QStringLiteral("tiempo-real"),
                      QJsonObject {{QStringLiteral("puerto"), puerto}});
}

void tst_EnVivoGuion::conectarGuionado(EnVivoGuion &canal, RelevoGuionado &relevo,
                                       const QString &nombreCanal, const QJsonObject &hash)
{
    // Follows the handshake step by step, waiting for the channel's answer before each next frame:
    // location, socket, connection established, subscription asked, subscription confirmed.
    // Sending the confirmation before "pusher:subscribe" has arrived would confirm something the
    // channel had not asked for.
    apuntarAlRelevo(relevo.puerto());
    canal.conectar(nombreCanal);
    QTRY_VERIFY(relevo.conectado());
    relevo.mandar(marco(QStringLiteral("pusher:connection_established"),
                        QJsonObject {{QStringLiteral("socket_id"), QStringLiteral("1.2")},
                                     {QStringLiteral("activity_timeout"), 120}}));
    QTRY_COMPARE(relevo.eventosRecibidos(), QStringList {QStringLiteral("pusher:subscribe")});
    relevo.mandar(marco(
        QStringLiteral("pusher_internal:subscription_succeeded"),
        QJsonObject {{QStringLiteral("presence"), QJsonObject {{QStringLiteral("hash"), hash}}}},
        nombreCanal));
    // `conectado` turns true with the confirmed subscription and not with the open socket, so from
    // here on the members of `hash` are already in place.
    QTRY_VERIFY(canal.conectado());
}

// --- the service operations ---

void tst_EnVivoGuion::direccionDelSocket_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("puerto");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<QString>("esperada");

    // The part shared by every expected address. The "k1" in the path is the key that
    // `direccionDelSocket` puts in each TiempoReal, so changing one means changing the other.
    const QString consulta = QStringLiteral("/app/k1?protocol=7&client=tavorline-mac&version=1.0");
    QTest::newRow("https") << "127.0.0.1" << qint64(6001) << "https"
                           << QString("wss://127.0.0.1:6001" + consulta);
    QTest::newRow("wss") << "127.0.0.1" << qint64(6001) << "wss"
                         << QString("wss://127.0.0.1:6001" + consulta);
    QTest::newRow("http local") << "127.0.0.1" << qint64(6001) << "http"
                                << QString("ws://127.0.0.1:6001" + consulta);
    // The host comes out in lower case and the port is written even when it is 80.
    QTest::newRow("ws localhost") << "LocalHost" << qint64(80) << "ws"
                                  << QString("ws://localhost:80" + consulta);
    QTest::newRow("HTTPS en mayúsculas")
        << "127.0.0.1" << qint64(6001) << "HTTPS" << QString("ws://127.0.0.1:6001" + consulta);
    QTest::newRow("esquema vacío")
        << "relevo.test" << qint64(6001) << "" << QString("ws://relevo.test:6001" + consulta);
    // A plain socket never leaves this machine or a test domain, whatever the service says.
    QTest::newRow("http a otro host") << "relevo.example.com" << qint64(6001) << "http"
                                      << QString("wss://relevo.example.com:6001" + consulta);
    // The host has to end in ".test"; having that label in the middle is not enough, so this one
    // is raised to wss even though the service said ws.
    QTest::newRow("casi .test") << "relevo.test.example.com" << qint64(6001) << "ws"
                                << QString("wss://relevo.test.example.com:6001" + consulta);
    // 70000 is above 65535, the highest port there is. An empty expected address, here and in the
    // next rows, stands for no address at all.
    QTest::newRow("puerto imposible") << "127.0.0.1" << qint64(70000) << "http"
                                      << "";
    QTest::newRow("sin host") << "" << qint64(6001) << "http"
                              << "";
    QTest::newRow("host no válido") << "a b" << qint64(6001) << "http"
                                    << "";
}

void tst_EnVivoGuion::direccionDelSocket()
{
    QFETCH(QString, host);
    QFETCH(qint64, puerto);
    QFETCH(QString, esquema);
    QFETCH(QString, esperada);

    const std::optional<QUrl> direccion
        = TiempoReal {host, puerto, esquema, QStringLiteral("k1")}.direccionSocket();
    if (esperada.isEmpty()) {
        QVERIFY(!direccion);
        return;
    }
    QVERIFY(direccion);
    QCOMPARE(direccion->toString(QUrl::FullyEncoded), esperada);
}

void tst_EnVivoGuion::ubicacionDelRelevo()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const ClienteAPI cliente(m_servicio.base(), ana.token);

    // `tiempoReal` can end in three ways, each checked here: a location, no value when the service
    // has no relay, or an exception. The difference matters to the channel, which answers a
    // missing relay by waiting and asking again.
    const std::optional<TiempoReal> lugar = Tareas::esperar(cliente.tiempoReal());
    QVERIFY(lugar);
    QCOMPARE(*lugar,
             (TiempoReal {QStringLiteral("127.0.0.1"), m_relevo.puerto(), QStringLiteral("http"),
                          m_servicio.llave()}));
    const QJsonObject peticion
        = m_servicio.peticiones(QStringLiteral("tiempo-real")).last().toObject();
    QCOMPARE(peticion.value(u"metodo").toString(), QStringLiteral("GET"));
    QCOMPARE(peticion.value(u"consulta").toString(), QString());
    QCOMPARE(peticion.value(u"cuerpo").toString(), QString());

    // Any other status is a service without a relay: none, not an error.
    m_servicio.fallar(
        {{QStringLiteral("ruta"), QStringLiteral("tiempo-real")}, {QStringLiteral("estado"), 503}});
    QVERIFY(!Tareas::esperar(cliente.tiempoReal()));

    // A location without its key does not decode.
    m_servicio.fallar({{QStringLiteral("ruta"), QStringLiteral("tiempo-real")},
                       {QStringLiteral("estado"), 200},
                       {QStringLiteral("cuerpo"),
                        QJsonObject {{QStringLiteral("host"), QStringLiteral("h")},
                                     {QStringLiteral("puerto"), 1},
                                     {QStringLiteral("esquema"), QStringLiteral("http")}}}});
    // A 200 promises a location, so a body lacking one of its fields is an error and not the "no
    // relay" case above.
    QVERIFY(Tareas::error<ErrorDecodificacion>(cliente.tiempoReal()));

    // 401 still reaches the caller.
    QVERIFY(
        Tareas::error<ErrorAPI>(ClienteAPI(m_servicio.base(), QStringLiteral("x")).tiempoReal()));
}

void tst_EnVivoGuion::firmaDeCanales()
{
    const Persona ana
        = persona(QStringLiteral("Ana"), {{QStringLiteral("color"), QStringLiteral("#aa0011")}});
    const QString canal = guion(ana);
    const ClienteAPI cliente(m_servicio.base(), ana.token);

    // No socket with the id "3.4" is open: signing takes the id as given, so it can be checked
    // without a relay connection.
    const FirmaCanal presencia = Tareas::esperar(cliente.firmarCanal(QStringLiteral("3.4"), canal));
    QVERIFY(presencia.auth.startsWith(m_servicio.llave() + u':'));
    QVERIFY(presencia.datos);
    // The channel data is JSON carried as text inside the JSON reply, so it is parsed a second
    // time. The id in "user_id" is text there, hence the comparison with a string.
    const QJsonObject datos = QJsonDocument::fromJson(presencia.datos->toUtf8()).object();
    QCOMPARE(datos.value(u"user_id").toString(), QString::number(ana.id));
    QCOMPARE(datos.value(u"user_info").toObject().value(u"color").toString(),
             QStringLiteral("#aa0011"));

    const QJsonObject peticion
        = m_servicio.peticiones(QStringLiteral("broadcasting/auth")).last().toObject();
    QCOMPARE(peticion.value(u"metodo").toString(), QStringLiteral("POST"));
    QCOMPARE(QJsonDocument::fromJson(peticion.value(u"cuerpo").toString().toUtf8()).object(),
             (QJsonObject {{QStringLiteral("socket_id"), QStringLiteral("3.4")},
                           {QStringLiteral("channel_name"), canal}}));

    const FirmaCanal privado = Tareas::esperar(cliente.firmarCanal(
        QStringLiteral("3.4"), EnVivoGuion::prefijoCanalCuenta + QString::number(ana.id)));
    QVERIFY(!privado.auth.isEmpty());
    // A private channel shows nobody's presence, so its signature comes without channel data. The
    // subscription sent for it later leaves the field out too.
    QVERIFY(!privado.datos);

    // Only channels the token's user may join are signed.
    const Persona beto = persona(QStringLiteral("Beto"));
    const ClienteAPI ajeno(m_servicio.base(), beto.token);
    const auto negada = Tareas::error<ErrorAPI>(ajeno.firmarCanal(QStringLiteral("3.4"), canal));
    QVERIFY(negada);
    // The refusal keeps its status, so a caller can tell a channel it may not join from a service
    // that failed in some other way.
    QCOMPARE(negada->estado(), 403);
    QVERIFY(Tareas::error<ErrorAPI>(ajeno.firmarCanal(
        QStringLiteral("3.4"), EnVivoGuion::prefijoCanalCuenta + QString::number(ana.id))));
}

void tst_EnVivoGuion::firmaQueFalla_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QJsonValue>("cuerpo");
    QTest::addColumn<int>("estadoError");

    // estadoError: the ErrorAPI status, or -1 for a reply that is not JSON.
    QTest::newRow("403 con mensaje") << 403 << QJsonValue(QJsonObject {{"message", "No"}}) << 403;
    // The status here is a success but the body has no usable signature. The error is still an
    // ErrorAPI and carries the status received, 200, instead of an invented one; the next two rows
    // do the same with 201 and 200.
    QTest::newRow("sin auth") << 200 << QJsonValue(QJsonObject {{"channel_data", "x"}}) << 200;
    QTest::newRow("auth no es texto") << 201 << QJsonValue(QJsonObject {{"auth", 5}}) << 201;
    QTest::newRow("no es un objeto") << 200 << QJsonValue(QJsonArray {1}) << 200;
    // The one body that cannot be read as JSON, so it ends in ErrorDecodificacion, while JSON of
    // the wrong shape ends in ErrorAPI.
    QTest::newRow("no es JSON") << 200 << QJsonValue(QStringLiteral("hola")) << -1;
}

void tst_EnVivoGuion::firmaQueFalla()
{
    QFETCH(int, estado);
    QFETCH(QJsonValue, cuerpo);
    QFETCH(int, estadoError);

    const Persona ana = persona(QStringLiteral("Ana"));
    m_servicio.fallar({{QStringLiteral("ruta"), QStringLiteral("broadcasting/auth")},
                       {QStringLiteral("estado"), estado},
                       {QStringLiteral("cuerpo"), cuerpo}});
    // The client is a temporary that ends with this statement, while the task is awaited further
    // down. The task therefore has to work without its client being alive.
    auto tarea = ClienteAPI(m_servicio.base(), ana.token)
                     .firmarCanal(QStringLiteral("1.1"), QStringLiteral("c"));
    if (estadoError < 0) {
        QVERIFY(Tareas::error<ErrorDecodificacion>(std::move(tarea)));
        return;
    }
    const auto error = Tareas::error<ErrorAPI>(std::move(tarea));
    QVERIFY(error);
    QCOMPARE(error->caso(), ErrorAPI::Caso::http);
    QCOMPARE(error->estado(), estadoError);
}

// --- the channel against the stand-in relay ---

void tst_EnVivoGuion::conectaYSeSuscribe_data()
{
    QTest::addColumn<QString>("datos");
    QTest::newRow("datos como texto") << "texto";
    QTest::newRow("datos como objeto") << "objeto";
}

void tst_EnVivoGuion::conectaYSeSuscribe()
{
    QFETCH(QString, datos);
    // Chooses whether the relay sends "data" as a JSON text or as an object, and has to be set
    // before connecting. Everything after it is the same for both rows: the channel must read
    // either form alike.
    m_relevo.ajustar({{QStringLiteral("datos"), datos}});
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);

    auto canal = canalDe(ana);
    int actualizaciones = 0;
    canal->setAlActualizacion([&] { ++actualizaciones; });
    QSignalSpy cambios(canal.get(), &EnVivoGuion::conectadoCambiado);
    QVERIFY(!canal->conectado());
    QVERIFY(!canal->socket());

    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    // One signal for the single change from false to true; the steps in between, such as the
    // socket opening, do not announce anything.
    QCOMPARE(cambios.count(), 1);

    // Closed sockets are in this list too, so a size of 1 also rules out a first attempt that was
    // dropped and repeated.
    const QJsonArray sockets = socketsDelRelevo();
    QCOMPARE(sockets.size(), 1);
    const QJsonObject socket = sockets.first().toObject();
    QCOMPARE(socket.value(u"consulta").toString(),
             QStringLiteral("protocol=7&client=tavorline-mac&version=1.0"));
    QCOMPARE(canal->socket().value_or(QString()), socket.value(u"socket_id").toString());
    QCOMPARE(eventosEnviados(socket), QStringList {QStringLiteral("pusher:subscribe")});
    const QJsonObject suscripcion
        = socket.value(u"enviados").toArray().first().toObject().value(u"data").toObject();
    QCOMPARE(suscripcion.value(u"channel").toString(), nombreCanal);
    QVERIFY(suscripcion.value(u"auth").toString().startsWith(m_servicio.llave() + u':'));
    QVERIFY(suscripcion.value(u"channel_data").isString());
    QCOMPARE(socket.value(u"canales").toArray().first().toObject().value(u"canal").toString(),
             nombreCanal);
    QCOMPARE(peticiones(QStringLiteral("tiempo-real")), 1);
    QCOMPARE(peticiones(QStringLiteral("broadcasting/auth")), 1);

    // Called once for the confirmed subscription, and alone the user has nobody to show.
    QTest::qWait(100);
    // The pause before this line gives a second call time to show up; checking at once would pass
    // even if one were on its way.
    QCOMPARE(actualizaciones, 1);
    QVERIFY(canal->miembros().isEmpty());
    // The heartbeat waits what the relay announced.
    QVERIFY(m_reloj->pendiente(latidoDelRelevo));
}

void tst_EnVivoGuion::miembrosOrdenadosSinMiYContados()
{
    m_relevo.ajustar({{QStringLiteral("presencia"), QStringLiteral("conexion")}});
    const Persona olga = persona(QStringLiteral("Olga"));
    const Persona zoe
        = persona(QStringLiteral("Zoe"), {{QStringLiteral("color"), QStringLiteral("#00ff00")}});
    const Persona beto = persona(QStringLiteral("beto"),
                                 {{QStringLiteral("foto"), QStringLiteral("https://f/b.png")}});
    const Persona angela = persona(QStringLiteral("Ángela"));
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(olga, {zoe, beto, angela, ana});

    auto deZoe = canalDe(zoe);
    auto deAna = canalDe(ana);
    deZoe->conectar(nombreCanal);
    deAna->conectar(nombreCanal);
    // Both have to be in before Olga connects: she must receive them in the presence hash of her
    // subscription and not as later arrivals, which are a separate path tested with beto.
    QTRY_VERIFY(deZoe->conectado() && deAna->conectado());

    // The presence hash holds Olga herself, who is left out.
    auto deOlga = canalDe(olga);
    deOlga->conectar(nombreCanal);
    QTRY_VERIFY(deOlga->conectado());
    QCOMPARE(nombres(deOlga->miembros()), (QStringList {"Ana", "Zoe"}));
    QCOMPARE(deOlga->miembros().at(1),
             (EnVivoGuion::Miembro {zoe.id, QStringLiteral("Zoe"), QStringLiteral("#00ff00"),
                                    std::nullopt}));

    // Two connections of one user count twice: one departure keeps him.
    auto betoUno = canalDe(beto);
    auto betoDos = canalDe(beto);
    betoUno->conectar(nombreCanal);
    // Names are ordered by character code and not by alphabet: "Z" is 5A and "b" is 62 in
    // hexadecimal, so Zoe comes before beto.
    QTRY_COMPARE(nombres(deOlga->miembros()), (QStringList {"Ana", "Zoe", "beto"}));
    betoDos->conectar(nombreCanal);
    QTRY_VERIFY(betoDos->conectado());
    QCOMPARE(deOlga->miembros().at(2).foto,
             std::optional<QString>(QStringLiteral("https://f/b.png")));
    betoUno->cerrar();
    // All sockets minus the open ones gives the closed ones. Reaching 1 means the relay has seen
    // betoUno go; the pause after it lets the departure reach Olga. Without both, the next check
    // could pass simply because nothing had happened yet. Beto's count goes 2, 1, and then 0 when
    // betoDos closes, and at 0 his name goes.
    QTRY_COMPARE(socketsDelRelevo().size() - abiertosDelRelevo().size(), 1);
    QTest::qWait(100);
    QCOMPARE(nombres(deOlga->miembros()), (QStringList {"Ana", "Zoe", "beto"}));
    betoDos->cerrar();
    QTRY_COMPARE(nombres(deOlga->miembros()), (QStringList {"Ana", "Zoe"}));

    // Upper case before lower case, accented letters after "z"; Olga's second window stays out.
    auto deAngela = canalDe(angela);
    deAngela->conectar(nombreCanal);
    auto otraOlga = canalDe(olga);
    otraOlga->conectar(nombreCanal);
    QTRY_VERIFY(deAngela->conectado() && otraOlga->conectado());
    QTRY_COMPARE(nombres(deOlga->miembros()), (QStringList {"Ana", "Zoe", "Ángela"}));
    // Olga has two connections but appears once: the count is kept per user and the list shows
    // users. Ángela is missing from her own list, as Olga is from hers.
    QCOMPARE(nombres(deAngela->miembros()), (QStringList {"Ana", "Olga", "Zoe"}));
    // Ana was created without a colour, so she is shown with the default one.
    QCOMPARE(deAngela->miembros().first().color, QStringLiteral("#2563eb"));
}

void tst_EnVivoGuion::reconectaTrasUnCorteConEsperasCrecientes()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const Persona beto = persona(QStringLiteral("Beto"));
    const QString nombreCanal = guion(ana, {beto});
    auto deBeto = canalDe(beto);
    deBeto->conectar(nombreCanal);
    auto deAna = canalDe(ana);
    deAna->conectar(nombreCanal);
    QTRY_VERIFY(deAna->conectado() && deBeto->conectado());
    // `conectado` does not say who is present, because Beto may subscribe before or after Ana. The
    // list has to be awaited on its own before cutting the connection.
    QTRY_COMPARE(nombres(deAna->miembros()), QStringList {"Beto"});
    const QString primerSocket = *deAna->socket();

    // The relay is not there for the next two attempts; Beto leaves meanwhile.
    m_servicio.fallar({{QStringLiteral("ruta"), QStringLiteral("tiempo-real")},
                       {QStringLiteral("estado"), 404},
                       {QStringLiteral("veces"), 2}});
    // The cut names Ana, so Beto's socket survives it and he can leave by himself while she is
    // away.
    m_relevo.ajustar({{QStringLiteral("cortar"), true}, {QStringLiteral("usuario"), ana.id}});
    QTRY_VERIFY(!deAna->conectado());
    // A cut clears the socket id at once, unlike `cerrar`, which leaves it in place.
    QVERIFY(!deAna->socket());
    deBeto->cerrar();

    const int preguntas = peticiones(QStringLiteral("tiempo-real"));
    // The cut leads to a wait of 2 s, then a question answered 404, a wait of 4 s, another 404, a
    // wait of 8 s and the question that succeeds: three waits and three questions. The count in
    // `preguntas` was taken before the first wait was fired, so the total below is exactly 3 more.
    for (const auto demora : {2s, 4s, 8s}) {
        QTRY_VERIFY(m_reloj->pendiente(demora));
        // The people last seen stay until a new subscription replaces them.
        QCOMPARE(nombres(deAna->miembros()), QStringList {"Beto"});
        QVERIFY(!deAna->conectado());
        QVERIFY(m_reloj->cumplir(demora));
    }
    QTRY_VERIFY(deAna->conectado());
    QCOMPARE(m_reloj->pedidas(), (QList<qint64> {2000, 4000, 8000}));
    QCOMPARE(peticiones(QStringLiteral("tiempo-real")), preguntas + 3);
    QVERIFY(deAna->socket() && *deAna->socket() != primerSocket);
    // Beto left while Ana had no connection, so no departure frame ever told her. The new
    // subscription's hash replaces the old list whole, and that is what removes him.
    QVERIFY(deAna->miembros().isEmpty());

    // Every established connection sets the delay back to 2 seconds.
    m_relevo.ajustar({{QStringLiteral("cortar"), true}});
    // Had the delay not been reset, the next wait would be 16 s and this would time out.
    QTRY_VERIFY(m_reloj->pendiente(2s));
    QVERIFY(m_reloj->cumplir(2s));
    QTRY_VERIFY(deAna->conectado());
}

void tst_EnVivoGuion::sinRelevoPreguntaCadaVezMasEspaciado()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    m_servicio.fallar({{QStringLiteral("ruta"), QStringLiteral("tiempo-real")},
                       {QStringLiteral("estado"), 404},
                       {QStringLiteral("veces"), 7}});
    auto canal = canalDe(ana);
    canal->conectar(nombreCanal);

    // The delay doubles from 2 s up to 32 s; the next step would be 64 s and is held at 60 s,
    // where it stays. Seven failures give seven waits, and the eighth question finds the relay.
    for (const auto demora : {2s, 4s, 8s, 16s, 32s, 60s, 60s}) {
        QTRY_VERIFY(m_reloj->pendiente(demora));
        QVERIFY(!canal->conectado());
        QVERIFY(m_reloj->cumplir(demora));
    }
    QTRY_VERIFY(canal->conectado());
    QCOMPARE(peticiones(QStringLiteral("tiempo-real")), 8);
    QCOMPARE(m_reloj->pedidas(), (QList<qint64> {2000, 4000, 8000, 16000, 32000, 60000, 60000}));
}

void tst_EnVivoGuion::canalPrivadoTrasElDelGuion()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    const QString privado = EnVivoGuion::prefijoCanalCuenta + QString::number(ana.id);

    // Without a user there is no private channel to ask for.
    auto sinYo = canalDe(ana, false);
    // The call finishes normally without an id, leaving no channel name behind; it is not an
    // error.
    Tareas::esperar(sinYo->escucharCuenta());
    QVERIFY(!sinYo->canalCuenta());

    auto canal = canalDe(ana);
    int actualizaciones = 0;
    canal->setAlActualizacion([&] { ++actualizaciones; });
    Tareas::esperar(canal->escucharCuenta());
    QCOMPARE(canal->canalCuenta().value_or(QString()), privado);
    // Asking a second time must change nothing. If it did, the list of sent frames below would
    // hold three subscriptions instead of two.
    Tareas::esperar(canal->escucharCuenta());

    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    // `conectado` speaks only of the script channel; the private one is subscribed afterwards, so
    // its arrival at the relay is awaited separately.
    QTRY_COMPARE(abiertosDelRelevo().first().toObject().value(u"canales").toArray().size(), 2);
    const QJsonObject socket = abiertosDelRelevo().first().toObject();
    const QJsonArray enviados = socket.value(u"enviados").toArray();
    QCOMPARE(
        eventosEnviados(socket),
        (QStringList {QStringLiteral("pusher:subscribe"), QStringLiteral("pusher:subscribe")}));
    QCOMPARE(enviados.at(0).toObject().value(u"data").toObject().value(u"channel").toString(),
             nombreCanal);
    const QJsonObject segunda = enviados.at(1).toObject().value(u"data").toObject();
    QCOMPARE(segunda.value(u"channel").toString(), privado);
    QVERIFY(!segunda.contains(u"channel_data"));

    // The private channel's confirmation changes neither presence nor the update count.
    QTest::qWait(100);
    QCOMPARE(actualizaciones, 1);
    QVERIFY(canal->conectado());

    // It is subscribed again after every new connection, right after the script channel.
    m_relevo.ajustar({{QStringLiteral("cortar"), true}});
    QTRY_VERIFY(m_reloj->pendiente(2s));
    m_reloj->cumplir(2s);
    QTRY_COMPARE(abiertosDelRelevo().size(), 1);
    QTRY_COMPARE(abiertosDelRelevo().first().toObject().value(u"canales").toArray().size(), 2);
    // The new connection adds one call, for the script channel confirmed again. The private
    // channel's second confirmation adds none, just like the first.
    QCOMPARE(actualizaciones, 2);
}

void tst_EnVivoGuion::escucharCuentaConLaConexionEnPie()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    auto canal = canalDe(ana);
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());

    Tareas::esperar(canal->escucharCuenta());
    // With the socket already up, the private channel is subscribed over it at once, without
    // waiting for a reconnection. The next line checks that the two subscriptions are all that was
    // sent.
    QTRY_COMPARE(abiertosDelRelevo().first().toObject().value(u"canales").toArray().size(), 2);
    QCOMPARE(eventosEnviados(abiertosDelRelevo().first().toObject()).size(), 2);
}

void tst_EnVivoGuion::eventosDelServicioLleganASusManejadores()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const Persona beto = persona(QStringLiteral("Beto"));
    // Creates the script directly instead of through `guion`, because the reply's "codigo" is
    // needed further down to change a role.
    const QJsonObject creado = m_servicio
                                   .gancho("POST", QStringLiteral("guiones"),
                                           QJsonObject {{QStringLiteral("dueno"), ana.id}})
                                   .toObject();
    const QString nombreCanal = creado.value(u"canal").toString();
    auto canal = canalDe(ana);
    int actualizaciones = 0;
    QList<std::pair<QString, QJsonObject>> avisos;
    QList<QJsonObject> corvalis;
    canal->setAlActualizacion([&] { ++actualizaciones; });
    canal->setAlAviso([&](const QString &tipo, const QJsonObject &datos) {
        avisos.append({tipo, datos});
    });
    canal->setAlCorvalis([&](const QJsonObject &datos) { corvalis.append(datos); });
    Tareas::esperar(canal->escucharCuenta());
    canal->conectar(nombreCanal);
    QTRY_COMPARE(abiertosDelRelevo().first().toObject().value(u"canales").toArray().size(), 2);
    QCOMPARE(actualizaciones, 1);

    const QJsonObject respuesta {{QStringLiteral("guionId"), 7},
                                 {QStringLiteral("mensajeId"), 3},
                                 {QStringLiteral("tipo"), QStringLiteral("texto")},
                                 {QStringLiteral("seq"), 1},
                                 {QStringLiteral("texto"), QStringLiteral("Hola")}};
    // The result of 1 matches the only socket subscribed to this private channel. The payload must
    // then reach the handler unchanged.
    QCOMPARE(m_relevo.publicar(*canal->canalCuenta(), QStringLiteral("corvalis"), respuesta), 1);
    QTRY_COMPARE(corvalis, QList<QJsonObject> {respuesta});

    const QJsonObject datos {{QStringLiteral("userId"), ana.id}};
    m_relevo.publicar(nombreCanal, QStringLiteral("guion.aviso"),
                      {{QStringLiteral("tipo"), QStringLiteral("rol-cambiado")},
                       {QStringLiteral("datos"), datos}});
    // The frame's data is split in two: "tipo" and "datos" become the two arguments of the
    // handler.
    QTRY_COMPARE(avisos.size(), 1);
    QCOMPARE(avisos.first(), std::make_pair(QStringLiteral("rol-cambiado"), datos));
    // Missing or mistyped parts read as empty.
    m_relevo.publicar(
        nombreCanal, QStringLiteral("guion.aviso"),
        {{QStringLiteral("tipo"), 3}, {QStringLiteral("datos"), QStringLiteral("x")}});
    // A number as "tipo" reads as an empty text and a text as "datos" as an empty object, but the
    // handler is still called: a malformed notice is passed on, not dropped.
    QTRY_COMPARE(avisos.size(), 2);
    QCOMPARE(avisos.last(), std::make_pair(QString(), QJsonObject()));

    // An update accepted by the service wakes the channel, like any publication of it.
    m_relevo.publicar(nombreCanal, QStringLiteral("guion.actualizacion"),
                      {{QStringLiteral("id"), 9}});
    // The handler gets no data, just the call, so an update and a confirmed subscription look the
    // same to it. The count goes from 1 to 2; the notices and the private message before it added
    // nothing.
    QTRY_COMPARE(actualizaciones, 2);
    QCOMPARE(corvalis.size(), 1);

    // What the service publishes by itself goes the same way.
    m_servicio.gancho("POST",
                      QStringLiteral("guiones/") + creado.value(u"codigo").toString()
                          + QStringLiteral("/roles"),
                      QJsonObject {{QStringLiteral("usuario"), beto.id},
                                   {QStringLiteral("rol"), QStringLiteral("lector")},
                                   {QStringLiteral("avisar"), true}});
    // Here the service itself publishes, after a role change asked with "avisar". It shows that
    // service, relay and channel agree on the event's name and shape, which the calls to
    // `publicar` alone could not.
    QTRY_COMPARE(avisos.size(), 3);
    QCOMPARE(avisos.last(),
             std::make_pair(QStringLiteral("rol-cambiado"),
                            QJsonObject {{QStringLiteral("userId"), beto.id}}));
}

void tst_EnVivoGuion::firmaFalsificadaRechazada()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const Persona beto = persona(QStringLiteral("Beto"));
    const QString nombreCanal = guion(ana, {beto});
    auto deBeto = canalDe(beto);
    deBeto->conectar(nombreCanal);
    // Beto must be fully subscribed before the forged answer is prepared: his own signature has to
    // be a real one, and he has to be present to notice whether Ana arrives.
    QTRY_VERIFY(deBeto->conectado());

    // The service's answer is forged: a signature the relay's secret did not make.
    const QString datos
        = QStringLiteral(R"({"user_id":"%1","user_info":{"id":%1,"nombre":"Ana"}})").arg(ana.id);
    // The channel data is well formed and names the right user, so the signature is the one thing
    // the relay can object to.
    m_servicio.fallar({{QStringLiteral("ruta"), QStringLiteral("broadcasting/auth")},
                       {QStringLiteral("estado"), 200},
                       {QStringLiteral("cuerpo"),
                        QJsonObject {{QStringLiteral("auth"),
                                      QString(m_servicio.llave() + u':' + QString(64, u'0'))},
                                     {QStringLiteral("channel_data"), datos}}}});
    auto canal = canalDe(ana);
    int actualizaciones = 0;
    canal->setAlActualizacion([&] { ++actualizaciones; });
    canal->conectar(nombreCanal);
    QTRY_COMPARE(abiertosDelRelevo().size(), 2);
    QTRY_VERIFY(canal->socket());
    QTRY_COMPARE(eventosEnviados(abiertosDelRelevo().last().toObject()),
                 QStringList {QStringLiteral("pusher:subscribe")});

    QTest::qWait(200);
    const QJsonObject suyo = abiertosDelRelevo().last().toObject();
    // Makes sure that the last open socket is Ana's before reading its channels; otherwise the
    // empty list could be checked on the wrong one.
    QCOMPARE(suyo.value(u"socket_id").toString(), *canal->socket());
    QVERIFY(suyo.value(u"canales").toArray().isEmpty());
    // The socket is open and has its id, yet `conectado` stays false, because it stands for a
    // confirmed subscription.
    QVERIFY(!canal->conectado());
    QCOMPARE(actualizaciones, 0);
    QVERIFY(canal->miembros().isEmpty());
    // Beto never saw Ana arrive; the socket stays open.
    QVERIFY(deBeto->miembros().isEmpty());
    // A refused subscription is not a lost connection, so no reconnection wait is asked for.
    // Retrying would repeat the same refusal with the socket still open.
    QVERIFY(!m_reloj->pendiente(2s));
}

void tst_EnVivoGuion::firmaNegadaPorElServicio()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    m_relevo.ajustar({{QStringLiteral("firmas"), QStringLiteral("rechazar")}});
    auto canal = canalDe(ana);
    Tareas::esperar(canal->escucharCuenta());
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->socket());
    QTRY_COMPARE(peticiones(QStringLiteral("broadcasting/auth")), 1);

    // Neither channel is subscribed, nothing is retried, and the connection stays up.
    QTest::qWait(200);
    // Two channels were wanted, so two signatures could have been asked for. A single request
    // shows that the refusal of the script channel also stops the private one that would follow
    // it.
    QCOMPARE(peticiones(QStringLiteral("broadcasting/auth")), 1);
    QCOMPARE(abiertosDelRelevo().size(), 1);
    QVERIFY(eventosEnviados(abiertosDelRelevo().first().toObject()).isEmpty());
    QVERIFY(!canal->conectado());
    // The heartbeat starts with the established connection and not with the subscription, so it
    // runs even when nothing is subscribed.
    QVERIFY(m_reloj->pendiente(latidoDelRelevo));
}

void tst_EnVivoGuion::latidoYPong_data()
{
    // The interval is the announced number of seconds, but at least 10: 120 gives 120000 ms, while
    // 5 and 0 both give 10000 ms. Without the floor, an announced 0 would ping without pause.
    QTest::addColumn<int>("anunciado");
    QTest::addColumn<qint64>("cadaMs");
    QTest::newRow("120 s") << 120 << qint64(120000);
    QTest::newRow("5 s sube a 10") << 5 << qint64(10000);
    QTest::newRow("0 sube a 10") << 0 << qint64(10000);
}

void tst_EnVivoGuion::latidoYPong()
{
    QFETCH(int, anunciado);
    QFETCH(qint64, cadaMs);
    const std::chrono::milliseconds cada(cadaMs);

    m_relevo.ajustar({{QStringLiteral("activityTimeout"), anunciado}});
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    auto canal = canalDe(ana);
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    QVERIFY(m_reloj->pendiente(cada));

    // Each beat pings and waits again; no answer is awaited.
    QVERIFY(m_reloj->cumplir(cada));
    // Checked without letting the event loop turn: the next wait is asked for while the former one
    // is firing. The fired wait has already left the clock's list, so the one found here is new.
    QVERIFY(m_reloj->pendiente(cada));
    QVERIFY(m_reloj->cumplir(cada));
    QTRY_COMPARE(eventosEnviados(abiertosDelRelevo().first().toObject())
                     .count(QStringLiteral("pusher:ping")),
                 2);

    // Announcing 0, the relay pings every socket that has been silent at all: each ping gets
    // its pong at once.
    if (anunciado == 0) {
        QTRY_VERIFY(eventosEnviados(abiertosDelRelevo().first().toObject())
                        .contains(QStringLiteral("pusher:pong")));
    }
    QVERIFY(canal->conectado());
}

void tst_EnVivoGuion::conectarDosVecesAbreUnSoloSocket()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    auto canal = canalDe(ana);

    // The second call comes while the first is still asking where the relay is.
    canal->conectar(nombreCanal);
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    canal->conectar(nombreCanal);
    QTest::qWait(200);
    // Covers three moments: two calls in a row while the location is being asked, and a third once
    // connected. Closed sockets count as well, so a second one opened and quickly dropped would
    // also be noticed.
    QCOMPARE(socketsDelRelevo().size(), 1);
    QVERIFY(canal->conectado());
}

void tst_EnVivoGuion::otroCanalReemplazaElSocket()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString primero = guion(ana);
    const QString segundo = guion(ana);
    auto canal = canalDe(ana);
    canal->conectar(primero);
    QTRY_VERIFY(canal->conectado());
    const QString viejo = *canal->socket();

    canal->conectar(segundo);
    // The id may be missing for a while between the two sockets, so it has to be both present and
    // different before going on.
    QTRY_VERIFY(canal->socket() && *canal->socket() != viejo);
    QTRY_COMPARE(abiertosDelRelevo().size(), 1);
    const QJsonArray sockets = socketsDelRelevo();
    // 1001 is the WebSocket code for an end that is going away: the channel closed the old socket
    // itself, in an orderly manner. It is the same code expected from `cerrar` and from destroying
    // a channel.
    QCOMPARE(sockets.first().toObject().value(u"cierre").toInt(), 1001);
    QTRY_COMPARE(abiertosDelRelevo()
                     .first()
                     .toObject()
                     .value(u"canales")
                     .toArray()
                     .first()
                     .toObject()
                     .value(u"canal")
                     .toString(),
                 segundo);
    // The old socket's end starts no reconnection.
    QTest::qWait(100);
    QVERIFY(!m_reloj->pendiente(2s));
}

void tst_EnVivoGuion::cerrarCierraParaSiempre()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const Persona beto = persona(QStringLiteral("Beto"));
    const QString nombreCanal = guion(ana, {beto});
    auto deBeto = canalDe(beto);
    deBeto->conectar(nombreCanal);
    auto canal = canalDe(ana);
    canal->conectar(nombreCanal);
    QTRY_COMPARE(nombres(canal->miembros()), QStringList {"Beto"});
    const QString socket = *canal->socket();

    // Both channels share this clock, so their two heartbeats are counted together. That is why
    // the count falls to 1, not to 0, after Ana closes.
    QCOMPARE(m_reloj->pendientes(latidoDelRelevo), 2);
    // Created just before `cerrar`, so Beto's arrival is not counted: the one signal expected is
    // the list becoming empty.
    QSignalSpy miembros(canal.get(), &EnVivoGuion::miembrosCambiados);
    canal->cerrar();
    // The state and the list change within the call itself, with no wait for the relay to
    // acknowledge the close.
    QVERIFY(!canal->conectado());
    QVERIFY(canal->miembros().isEmpty());
    QCOMPARE(miembros.count(), 1);
    // The id of the closed socket can still be read after `cerrar`, so having an id does not prove
    // that there is a connection.
    QCOMPARE(canal->socket().value_or(QString()), socket);
    QTRY_COMPARE(socketsDelRelevo().at(1).toObject().value(u"cierre").toInt(), 1001);
    QVERIFY(!m_reloj->pendiente(2s));
    // Ana's heartbeat stops; Beto's goes on.
    QTRY_COMPARE(m_reloj->pendientes(latidoDelRelevo), 1);

    // A later `conectar` starts over.
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    QTRY_COMPARE(nombres(canal->miembros()), QStringList {"Beto"});
}

void tst_EnVivoGuion::cerrarDuranteLaEsperaNoReconecta()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    auto canal = canalDe(ana);
    canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());

    m_relevo.ajustar({{QStringLiteral("cortar"), true}});
    QTRY_VERIFY(m_reloj->pendiente(2s));
    canal->cerrar();
    // Taken after closing, so any question added by firing the wait would show as a difference.
    const int preguntas = peticiones(QStringLiteral("tiempo-real"));
    // `cerrar` does not cancel the reconnection wait: it is still pending, which is why firing it
    // succeeds. The loop must notice on waking that it has been closed, and end without asking for
    // the relay again.
    QVERIFY(m_reloj->cumplir(2s));
    QTest::qWait(200);
    QCOMPARE(peticiones(QStringLiteral("tiempo-real")), preguntas);
    QVERIFY(abiertosDelRelevo().isEmpty());
    QVERIFY(!canal->conectado());
}

void tst_EnVivoGuion::destruirElCanalTerminaSusBucles_data()
{
    // The rows are the places where the loop can be when its channel dies: reading from the
    // socket, waiting to reconnect, or already ended by `cerrar`.
    QTest::addColumn<bool>("cortado");
    QTest::addColumn<bool>("cerradoAntes");
    QTest::newRow("leyendo del socket") << false << false;
    QTest::newRow("esperando para reconectar") << true << false;
    QTest::newRow("cerrado y sin que el bucle de eventos gire") << false << true;
}

// The connection loop ends with its channel, on the spot: nothing is left waiting for an event
// loop that may never turn again (the program's exit) or for a wait that nobody will fire.
void tst_EnVivoGuion::destruirElCanalTerminaSusBucles()
{
    QFETCH(bool, cortado);
    QFETCH(bool, cerradoAntes);
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    auto canal = canalDe(ana);
    // The task is kept to look at its state from outside. It belongs to the test and outlives the
    // channel, so `isReady` can still be asked after the channel is destroyed.
    QCoro::Task<> bucle = canal->conectar(nombreCanal);
    QTRY_VERIFY(canal->conectado());
    if (cortado) {
        m_relevo.ajustar({{QStringLiteral("cortar"), true}});
        QTRY_VERIFY(m_reloj->pendiente(2s));
    }
    // The loop lasts as long as the channel does. Checking that it is still running here gives
    // meaning to the checks that it has ended.
    QVERIFY(!bucle.isReady());

    // Closing ends the reading loop at once as well.
    if (cerradoAntes) {
        canal->cerrar();
        QVERIFY(bucle.isReady());
    }
    canal.reset();
    // Read right after destroying the channel, with no turn of the event loop in between: the end
    // has to be immediate and not a task left for later.
    QVERIFY(bucle.isReady());
    // The socket still says goodbye once the event loop turns.
    if (!cortado)
        QTRY_COMPARE(socketsDelRelevo().at(0).toObject().value(u"cierre").toInt(), 1001);
}

void tst_EnVivoGuion::relojDelSistema()
{
    RelojEnVivo &reloj = RelojEnVivo::sistema();
    const std::unique_ptr<EsperaEnVivo> corta = reloj.esperar(50ms);
    // A wait of zero does not fire inside `esperar` either. The spies are attached afterwards and
    // still count one signal, so the caller has time to connect to it.
    const std::unique_ptr<EsperaEnVivo> inmediata = reloj.esperar(0ms);
    std::unique_ptr<EsperaEnVivo> cancelada = reloj.esperar(60ms);
    QSignalSpy deCorta(corta.get(), &EsperaEnVivo::cumplida);
    QSignalSpy deInmediata(inmediata.get(), &EsperaEnVivo::cumplida);
    QSignalSpy deCancelada(cancelada.get(), &EsperaEnVivo::cumplida);
    QElapsedTimer cronometro;
    cronometro.start();
    // Destroyed before the event loop turns for the first time, so its 60 ms cannot have passed.
    // The 100 ms pause at the end goes beyond them and would reveal a late signal.
    cancelada.reset();

    QTRY_COMPARE(deCorta.count(), 1);
    // The stopwatch starts a little after the wait was asked for, so it may read less than the
    // full 50 ms; hence the margin of 5.
    QVERIFY(cronometro.elapsed() >= 45);
    QCOMPARE(deInmediata.count(), 1);
    // Once only, and a cancelled wait never fires.
    QTest::qWait(100);
    QCOMPARE(deCorta.count(), 1);
    QCOMPARE(deCancelada.count(), 0);
}

// --- frames only a scripted relay sends ---

void tst_EnVivoGuion::marcosRarosDelRelevo()
{
    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    RelevoGuionado relevo;
    auto canal = canalDe(ana);
    QList<std::pair<QString, QJsonObject>> avisos;
    canal->setAlAviso([&](const QString &tipo, const QJsonObject &datos) {
        avisos.append({tipo, datos});
    });

    apuntarAlRelevo(relevo.puerto());
    canal->conectar(nombreCanal);
    QTRY_VERIFY(relevo.conectado());
    // Without a textual "socket_id" the frame is ignored; without "activity_timeout" the
    // heartbeat beats every 30 seconds.
    relevo.mandar(marco(QStringLiteral("pusher:connection_established"),
                        QJsonObject {{QStringLiteral("socket_id"), 12}}));
    // The data goes as text this time, and it has to be parsed before the id can be found. This is
    // the first frame the channel acts on.
    relevo.mandar(marco(QStringLiteral("pusher:connection_established"),
                        QStringLiteral(R"({"socket_id":"5.6"})")));
    QTRY_COMPARE(relevo.eventosRecibidos(), QStringList {QStringLiteral("pusher:subscribe")});
    QCOMPARE(canal->socket().value_or(QString()), QStringLiteral("5.6"));
    QVERIFY(m_reloj->pendiente(30s));
    // With 0ms nothing of interest is filtered out, so this is the whole history: a single
    // heartbeat. The ignored frame with the numeric id did not start one of its own.
    QCOMPARE(m_reloj->pedidas(0ms), QList<qint64> {30000});

    // A hash whose values are not all members: a text id and a non-object are skipped.
    relevo.mandar(marco(QStringLiteral("pusher_internal:subscription_succeeded"),
                        QStringLiteral(R"({"presence":{"hash":{"1":{"id":"7","nombre":"Siete"},)"
                                       R"("2":5,"3":{"id":3,"nombre":"Tres","color":4}}}})"),
                        nombreCanal));
    QTRY_VERIFY(canal->conectado());
    // Of the three values, "1" falls because its id is text and "2" because it is a number and not
    // an object. "3" stays: its colour is not text, so it gets the default, and it has no photo.
    // The ids come from the values and not from the keys of the hash.
    QCOMPARE(canal->miembros(),
             (QList<EnVivoGuion::Miembro> {
                 {3, QStringLiteral("Tres"), QStringLiteral("#2563eb"), std::nullopt}}));

    // Junk is ignored; a ping is answered even between junk.
    relevo.mandar(QStringLiteral("no es JSON"));
    relevo.mandar(QStringLiteral("[1,2]"));
    relevo.mandar(QJsonObject {{QStringLiteral("event"), 5}});
    relevo.mandar(marco(QStringLiteral("pusher:ping"), QJsonObject {}));
    // The subscription and one pong: the junk sent before the ping produced no answer and did not
    // stop the reading.
    QTRY_COMPARE(relevo.eventosRecibidos().size(), 2);
    QCOMPARE(relevo.recibidos().last(), marco(QStringLiteral("pusher:pong"), QJsonObject {}));

    // Data that is a text but not JSON reads as empty; binary UTF-8 reads like text; a binary
    // frame that is not UTF-8 is skipped; frames keep their order.
    relevo.mandar(marco(QStringLiteral("guion.aviso"), QStringLiteral("{roto")));
    // The bytes FF and FE cannot appear in UTF-8. Had the frame been passed on as an empty notice,
    // there would be three notices below instead of two.
    relevo.mandarBinario(QByteArray("\xff\xfe", 2));
    relevo.mandarBinario(
        QJsonDocument(marco(QStringLiteral("guion.aviso"),
                            QJsonObject {{QStringLiteral("tipo"), QStringLiteral("ía")},
                                         {QStringLiteral("datos"), QJsonObject {{"a", 1}}}}))
            .toJson(QJsonDocument::Compact));
    QTRY_COMPARE(avisos.size(), 2);
    QCOMPARE(avisos.at(0), std::make_pair(QString(), QJsonObject()));
    // The accented letter shows that the binary frame was decoded as UTF-8; read one byte at a
    // time, it would have become two characters.
    QCOMPARE(avisos.at(1), std::make_pair(QStringLiteral("ía"), QJsonObject {{"a", 1}}));
}

void tst_EnVivoGuion::salidaDeMiembro_data()
{
    // The leaving id may come in several shapes. Text is cut at the colons and empty pieces are
    // skipped, so "42:ab" and "::42" both give 42, and "+42" reads as a number too. "x42" is no
    // number, so nobody is removed.
    QTest::addColumn<QJsonValue>("userId");
    QTest::addColumn<int>("llegadas");
    QTest::addColumn<QStringList>("quedan");

    const QStringList ambos {QStringLiteral("Cuarenta"), QStringLiteral("Siete")};
    const QStringList siete {QStringLiteral("Siete")};
    QTest::newRow("texto") << QJsonValue(QStringLiteral("42")) << 1 << siete;
    QTest::newRow("número") << QJsonValue(42) << 1 << siete;
    QTest::newRow("texto con dos puntos") << QJsonValue(QStringLiteral("42:ab")) << 1 << siete;
    QTest::newRow("dos puntos delante") << QJsonValue(QStringLiteral("::42")) << 1 << siete;
    QTest::newRow("con signo") << QJsonValue(QStringLiteral("+42")) << 1 << siete;
    QTest::newRow("letra delante") << QJsonValue(QStringLiteral("x42")) << 1 << ambos;
    // Undefined marks a frame without the "user_id" key; `salidaDeMiembro` leaves the key out for
    // it instead of inserting a value.
    QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << 1 << ambos;
    // Two arrivals and one departure leave a count of 1, so Cuarenta remains.
    QTest::newRow("llegó dos veces") << QJsonValue(42) << 2 << ambos;
}

void tst_EnVivoGuion::salidaDeMiembro()
{
    QFETCH(QJsonValue, userId);
    QFETCH(int, llegadas);
    QFETCH(QStringList, quedan);

    const Persona ana = persona(QStringLiteral("Ana"));
    const QString nombreCanal = guion(ana);
    RelevoGuionado relevo;
    auto canal = canalDe(ana);
    // Siete is there from the start and no row removes him, so a departure that emptied the whole
    // list would be caught.
    conectarGuionado(*canal, relevo, nombreCanal,
                     {{QStringLiteral("7"), QJsonObject {{"id", 7}, {"nombre", "Siete"}}}});

    const QJsonObject cuarenta {{"id", 42}, {"nombre", "Cuarenta"}};
    for (int i = 0; i < llegadas; ++i) {
        relevo.mandar(marco(QStringLiteral("pusher_internal:member_added"),
                            QJsonObject {{QStringLiteral("user_id"), QStringLiteral("42")},
                                         {QStringLiteral("user_info"), cuarenta}}));
    }
    // However many times Cuarenta arrived, the name is listed once. With two arrivals this may
    // already hold after the first; the second is still handled before the removal, because frames
    // keep their order.
    QTRY_COMPARE(nombres(canal->miembros()), (QStringList {"Cuarenta", "Siete"}));
    QJsonObject datos;
    if (!userId.isUndefined())
        datos.insert(QStringLiteral("user_id"), userId);
    relevo.mandar(marco(QStringLiteral("pusher_internal:member_removed"), datos));
    // A ping after it shows when the removal has been handled.
    relevo.mandar(marco(QStringLiteral("pusher:ping"), QJsonObject {}));
    // The subscription plus the pong. In the rows where both members remain the list does not
    // change, so without this wait they would pass before the removal had been read.
    QTRY_COMPARE(relevo.eventosRecibidos().size(), 2);
    QCOMPARE(nombres(canal->miembros()), quedan);
}

REGISTRAR_PRUEBA_SIN_GUI(tst_EnVivoGuion)
#include "tst_EnVivoGuion.moc"
