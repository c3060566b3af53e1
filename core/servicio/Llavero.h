#pragma once

#include "comun/Error.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The store of the account token, one entry per service base URL, so that the user stays signed
// in across launches. Entries live in the desktop's Secret Service through qtkeychain, under the
// service "Tavorline Dravelin" and the base URL's full text as the key (with and without a
// trailing "/" are two entries). There is never a plaintext fallback: when the Secret Service
// cannot keep the token, `guardar` fails and the user stays signed out.
//
// All calls are synchronous and made on the main thread.
namespace Llavero {

inline constexpr QLatin1String servicio {"Tavorline Dravelin"};

// Where the entries are kept: the desktop's Secret Service, or memory in the tests.
class Almacen
{
public:
    virtual ~Almacen() = default;
    // The entry's text; nothing when there is none or it cannot be read.
    virtual std::optional<QString> leer(const QString &clave) = 0;
    // Throws `ErrorLlavero` when the store refuses the entry.
    virtual void anadir(const QString &clave, const QString &token) = 0;
    // Failures and a missing entry are ignored.
    virtual void borrar(const QString &clave) = 0;
};

// The desktop's Secret Service (qtkeychain), the store of the running application.
std::unique_ptr<Almacen> almacenSistema();

// Entries in memory, for the tests. `rechazar` makes every addition fail as a locked or missing
// Secret Service would.
class AlmacenMemoria : public Almacen
{
public:
    std::optional<QString> leer(const QString &clave) override;
    void anadir(const QString &clave, const QString &token) override;
    void borrar(const QString &clave) override;

    const QMap<QString, QString> &entradas() const { return m_entradas; }
    void rechazar(bool rechazar) { m_rechazar = rechazar; }

private:
    QMap<QString, QString> m_entradas;
    bool m_rechazar = false;
};

// The store in use: the system's until `usarAlmacen` replaces it.
Almacen &almacen();
void usarAlmacen(std::unique_ptr<Almacen> almacen);

// The key of a base URL's entry: its full text, exactly as the URL prints it.
QString clave(const QUrl &servidor);

std::optional<QString> leer(const QUrl &servidor);
// Deletes the entry of that base URL, then adds the new one; throws `ErrorLlavero` when the
// addition is refused (the base URL then has no token stored).
void guardar(const QString &token, const QUrl &servidor);
void borrar(const QUrl &servidor);

} // namespace Llavero

// The keychain refused to keep the token: qtkeychain's error code and its detail. The
// description, for the user, says what is missing and what to do; the detail is the desktop
// service's own words, kept for a log. Neither ever carries the token.
class ErrorLlavero : public Error
{
public:
    ErrorLlavero(int codigo, const QString &detalle);

    int codigo() const noexcept { return m_codigo; }
    const QString &detalle() const noexcept { return m_detalle; }

private:
    int m_codigo;
    QString m_detalle;
};
