#include "Cuenta.h"

#include "servicio/AnfitrionCuenta.h"
#include "servicio/ClienteAPI.h"
#include "servicio/HojaInicioSesion.h"
#include "servicio/Llavero.h"
#include "servicio/UsoApp.h"
#include "web/Web.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QString descripcion(const std::exception &fallo)
{
    if (const auto *error = dynamic_cast<const Error *>(&fallo))
        return error->descripcion();
    return QString::fromUtf8(fallo.what());
}

} // namespace

Cuenta::Cuenta(QUrl servidor, QObject *parent)
    : QObject(parent)
    , m_token(Llavero::leer(servidor))
    , m_servidor(std::move(servidor))
{ }

Cuenta::~Cuenta() = default;

Cuenta &Cuenta::shared()
{
    // Owned by the application object, so it goes before the event loop does.
    static QPointer<Cuenta> cuenta;
    if (!cuenta)
        cuenta = new Cuenta(Web::servidor(), QCoreApplication::instance());
    return *cuenta;
}

std::optional<QUrl> Cuenta::direccionInicio() const
{
    if (!m_inicio)
        return std::nullopt;
    return m_inicio->urlAutorizar();
}

std::optional<QString> Cuenta::estadoInicio() const
{
    if (!m_inicio)
        return std::nullopt;
    return m_inicio->estado();
}

ClienteAPI Cuenta::cliente() const
{
    return ClienteAPI(m_servidor, m_token);
}

QCoro::Task<> Cuenta::cerrarConfirmando()
{
    const PasosCierre pasos = AnfitrionCuenta::actual().pasos;
    // A script that cannot be left, as its changes would be lost, stops the sign-out before
    // anything is asked.
    if (pasos.cerrarGuion && !pasos.cerrarGuion())
        co_return;
    const QPointer<Cuenta> cuenta(this);
    if (pasos.confirmar && !co_await pasos.confirmar())
        co_return;
    if (cuenta)
        co_await cuenta->cerrar();
}

QCoro::Task<> Cuenta::cerrarTrasWeb()
{
    const PasosCierre pasos = AnfitrionCuenta::actual().pasos;
    const QPointer<Cuenta> cuenta(this);
    if (pasos.confirmarPendientes && !co_await pasos.confirmarPendientes())
        co_return;
    if (cuenta)
        co_await cuenta->cerrar();
}

QCoro::Task<> Cuenta::cerrar()
{
    const PasosCierre pasos = AnfitrionCuenta::actual().pasos;
    // A script whose changes could not be kept stays open, and so does the account.
    if (pasos.cerrarGuion && !pasos.cerrarGuion())
        co_return;
    const QPointer<Cuenta> cuenta(this);
    const QUrl servidor = m_servidor;
    if (const std::optional<QString> token = m_token) {
        try {
            co_await ClienteAPI(servidor, token).salir();
        } catch (const std::exception &fallo) {
            // The token is forgotten here whatever the service says.
            qWarning("salir: %s", qPrintable(descripcion(fallo)));
        }
    }
    // Again for a script opened while the service answered, before anything here goes: when that
    // one cannot be left, the keychain entry, the token and what the account keeps on this
    // computer, its offline copy among it, stay. The service has ended the session by then, so
    // the first request it refuses drops the token as any refused token is dropped.
    if (pasos.cerrarGuion && !pasos.cerrarGuion())
        co_return;
    Llavero::borrar(servidor);
    if (!cuenta)
        co_return;
    cuenta->setToken(std::nullopt);
    if (pasos.olvidar)
        co_await pasos.olvidar();
    co_await UsoApp::avisar(servidor, std::nullopt);
}

void Cuenta::setToken(std::optional<QString> token)
{
    if (m_token == token)
        return;
    m_token = std::move(token);
    Q_EMIT tokenCambiado();
}

void Cuenta::iniciarEnNavegador()
{
    // A new attempt, with a verifier of its own, takes the place of any earlier one.
    m_inicio.emplace(m_servidor);
    // Before the page opens: whoever waits for the answer by its state must be ready for it.
    Q_EMIT inicioCambiado();
    setEsperandoNavegador(true);
    setError(std::nullopt);

    // An earlier window is let go without being closed.
    m_hoja.reset();
    if (const FabricaHojas fabrica = AnfitrionCuenta::actual().hojas)
        m_hoja = fabrica();
    if (!m_hoja) {
        alTerminarHoja(nullptr, std::nullopt, textoSinNavegador());
        return;
    }

    // The window may answer from inside `abrir` or from another thread's callback: its answer
    // is always handled on a later turn of this object's event loop.
    HojaInicioSesion *hoja = m_hoja.get();
    connect(
        hoja, &HojaInicioSesion::devuelta, this,
        [this, hoja](const QUrl &url) { alTerminarHoja(hoja, url, std::nullopt); },
        Qt::QueuedConnection);
    connect(
        hoja, &HojaInicioSesion::cancelada, this,
        [this, hoja] { alTerminarHoja(hoja, std::nullopt, std::nullopt); }, Qt::QueuedConnection);
    connect(
        hoja, &HojaInicioSesion::fallida, this,
        [this, hoja](const QString &fallo) { alTerminarHoja(hoja, std::nullopt, fallo); },
        Qt::QueuedConnection);

    // The window shows the service's sign-in page; its answer comes back through the signals.
    hoja->abrir(m_inicio->urlAutorizar());
}

void Cuenta::alTerminarHoja(HojaInicioSesion *hoja, std::optional<QUrl> url,
                            std::optional<QString> fallo)
{
    // The window is done (unless a newer attempt has replaced it meanwhile).
    if (hoja && m_hoja.get() == hoja)
        m_hoja.release()->deleteLater();
    // The address the service sent the browser back to carries the answer.
    if (url) {
        recibir(url->toString(QUrl::FullyEncoded));
        return;
    }
    // Closing the window is the user's choice and needs no message.
    setEsperandoNavegador(false);
    if (fallo)
        setError(*fallo);
}

void Cuenta::recibir(const QString &direccion)
{
    // Anything that is not the answer to our pending attempt changes nothing but the text.
    const std::optional<QString> codigo = m_inicio ? m_inicio->codigo(direccion) : std::nullopt;
    if (!codigo) {
        setError(textoNoPedido());
        return;
    }

    // The attempt is used up: a second answer to it reads as one nobody asked for.
    const InicioSesion inicio = *m_inicio;
    m_inicio.reset();
    Q_EMIT inicioCambiado();
    setEsperandoNavegador(false);
    canjear(QPointer<Cuenta>(this), *codigo, inicio);
}

QCoro::Task<> Cuenta::canjear(QPointer<Cuenta> cuenta, QString codigo, InicioSesion inicio)
{
    const QUrl servidor = cuenta->m_servidor;

    // The code is traded for a token with the verifier only this attempt knows.
    ClienteAPI::RespuestaToken respuesta;
    try {
        const ClienteAPI cliente(servidor, std::nullopt);
        respuesta = co_await cliente.cambiarCodigo(codigo, inicio.verificador());
    } catch (const std::exception &fallo) {
        if (cuenta)
            cuenta->setError(descripcion(fallo));
        co_return;
    }
    if (!cuenta)
        co_return;

    // Without the keychain the user stays signed out.
    try {
        Llavero::guardar(respuesta.token, servidor);
    } catch (const std::exception &fallo) {
        cuenta->setError(descripcion(fallo));
        co_return;
    }

    // An attempt finished by hand after its browser failed to open still signs in: that failure
    // is no longer news. The user record of the reply is not kept.
    cuenta->setError(std::nullopt);
    cuenta->setToken(respuesta.token);
    ++cuenta->m_version;
    Q_EMIT cuenta->versionCambiada();
    co_await UsoApp::avisar(servidor, respuesta.token);
}

QCoro::Task<std::optional<QUrl>> Cuenta::urlSesionWeb(std::optional<QString> destino)
{
    if (!m_token)
        co_return std::nullopt;
    const QPointer<Cuenta> cuenta(this);
    const QUrl servidor = m_servidor;
    const ClienteAPI cliente(servidor, m_token);
    try {
        co_return co_await cliente.sesionWeb(std::move(destino));
    } catch (const ErrorAPI &fallo) {
        if (fallo.caso() != ErrorAPI::Caso::noAutenticado)
            throw;
    }
    Llavero::borrar(servidor);
    if (cuenta)
        cuenta->setToken(std::nullopt);
    co_return std::nullopt;
}

QString Cuenta::textoNoPedido()
{
    return QCoreApplication::translate(
        "Cuenta",
        "El navegador devolvió un inicio de sesión que la app no pidió. Vuelve a intentarlo.");
}

QString Cuenta::textoSinNavegador()
{
    return QCoreApplication::translate("Cuenta",
                                       "No se pudo abrir el navegador para iniciar sesión.");
}

void Cuenta::setEsperandoNavegador(bool esperando)
{
    if (m_esperandoNavegador == esperando)
        return;
    m_esperandoNavegador = esperando;
    Q_EMIT esperandoNavegadorCambiado();
}

void Cuenta::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorCambiado();
}
