#include "Llavero.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

namespace {

// Runs one qtkeychain job to its end. The jobs only report through a signal, and the callers
// need the answer at once, so this waits in a local event loop (a few milliseconds against the
// Secret Service; the D-Bus time-out bounds it otherwise).
void ejecutar(QKeychain::Job &trabajo)
{
    trabajo.setAutoDelete(false);
    trabajo.setInsecureFallback(false);
    QEventLoop bucle;
    QObject::connect(&trabajo, &QKeychain::Job::finished, &bucle, &QEventLoop::quit);
    trabajo.start();
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
}

class AlmacenSecretos : public Llavero::Almacen
{
public:
    std::optional<QString> leer(const QString &clave) override
    {
        QKeychain::ReadPasswordJob trabajo(Llavero::servicio);
        trabajo.setKey(clave);
        ejecutar(trabajo);
        if (trabajo.error() != QKeychain::NoError)
            return std::nullopt;
        // Bytes that are not UTF-8 are no token.
        const QByteArray bytes = trabajo.binaryData();
        QStringDecoder decodificador(QStringDecoder::Utf8);
        QString texto = decodificador.decode(bytes);
        if (decodificador.hasError())
            return std::nullopt;
        return texto;
    }

    void anadir(const QString &clave, const QString &token) override
    {
        QKeychain::WritePasswordJob trabajo(Llavero::servicio);
        trabajo.setKey(clave);
        trabajo.setBinaryData(token.toUtf8());
        ejecutar(trabajo);
        if (trabajo.error() != QKeychain::NoError) {
            // The service's own words go to the log only; the user reads what to do.
            qWarning("llavero: %s", qPrintable(trabajo.errorString()));
            throw ErrorLlavero(int(trabajo.error()), trabajo.errorString());
        }
    }

    void borrar(const QString &clave) override
    {
        QKeychain::DeletePasswordJob trabajo(Llavero::servicio);
        trabajo.setKey(clave);
        ejecutar(trabajo);
    }
};

std::unique_ptr<Llavero::Almacen> &actual()
{
    static std::unique_ptr<Llavero::Almacen> almacen;
    return almacen;
}

} // namespace

namespace Llavero {

std::unique_ptr<Almacen> almacenSistema()
{
    return std::make_unique<AlmacenSecretos>();
}

std::optional<QString> AlmacenMemoria::leer(const QString &clave)
{
    const auto entrada = m_entradas.constFind(clave);
    if (entrada == m_entradas.cend())
        return std::nullopt;
    return *entrada;
}

void AlmacenMemoria::anadir(const QString &clave, const QString &token)
{
    if (m_rechazar)
        throw ErrorLlavero(int(QKeychain::AccessDenied), QStringLiteral("acceso denegado"));
    m_entradas.insert(clave, token);
}

void AlmacenMemoria::borrar(const QString &clave)
{
    m_entradas.remove(clave);
}

Almacen &almacen()
{
    std::unique_ptr<Almacen> &almacen = actual();
    if (!almacen)
        almacen = almacenSistema();
    return *almacen;
}

void usarAlmacen(std::unique_ptr<Almacen> nuevo)
{
    actual() = std::move(nuevo);
}

QString clave(const QUrl &servidor)
{
    return servidor.toString(QUrl::FullyEncoded);
}

std::optional<QString> leer(const QUrl &servidor)
{
    return almacen().leer(clave(servidor));
}

void guardar(const QString &token, const QUrl &servidor)
{
    // Delete, then add: never an update in place, so an older entry's attributes go as well.
    almacen().borrar(clave(servidor));
    almacen().anadir(clave(servidor), token);
}

void borrar(const QUrl &servidor)
{
    almacen().borrar(clave(servidor));
}

} // namespace Llavero

namespace {

// The keychain's own detail is the desktop service's English (a D-Bus error): the user reads what
// is missing and what to do instead.
QString descripcionLlavero(int codigo)
{
    if (codigo == QKeychain::NoBackendAvailable)
        return QCoreApplication::translate(
            "Llavero",
            "El llavero del sistema no guardó la sesión: este equipo no tiene ningún llavero "
            "compatible con Secret Service. Instala uno (GNOME Keyring o KWallet), ábrelo, "
            "desbloquéalo y vuelve a iniciar sesión.");
    return QCoreApplication::translate(
        "Llavero",
        "El llavero del sistema no guardó la sesión: hace falta un llavero compatible con Secret "
        "Service (GNOME Keyring o KWallet) abierto y desbloqueado. Desbloquéalo y vuelve a iniciar "
        "sesión.");
}

} // namespace

ErrorLlavero::ErrorLlavero(int codigo, const QString &detalle)
    : Error(descripcionLlavero(codigo))
    , m_codigo(codigo)
    , m_detalle(detalle)
{ }
