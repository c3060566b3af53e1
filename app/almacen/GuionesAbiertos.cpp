/*
 * Keeps one shared count per code, raised when a `Registro` is built and lowered when it lets go;
 * a code is listed while its key exists.
 */
#include "GuionesAbiertos.h"

#include <QHash>

#include <utility>

namespace {

// Code to the number of registrations that hold it.
QHash<QString, int> &abiertos()
{
    static QHash<QString, int> abiertos;
    return abiertos;
}

} // namespace

namespace GuionesAbiertos {

bool abierto(const QString &codigo)
{
    return abiertos().contains(codigo);
}

QStringList codigos()
{
    return abiertos().keys();
}

Registro::Registro(QString codigo)
    : m_codigo(std::move(codigo))
    , m_activo(true)
{
    // A missing code is inserted at 0, so its first registration makes it 1.
    ++abiertos()[m_codigo];
}

Registro::~Registro()
{
    soltar();
}

// The count stays unchanged: the source turns inactive, so its destructor releases nothing.
Registro::Registro(Registro &&otro) noexcept
    : m_codigo(std::exchange(otro.m_codigo, QString()))
    , m_activo(std::exchange(otro.m_activo, false))
{ }

Registro &Registro::operator=(Registro &&otro) noexcept
{
    if (this != &otro) {
        soltar();
        m_codigo = std::exchange(otro.m_codigo, QString());
        m_activo = std::exchange(otro.m_activo, false);
    }
    return *this;
}

void Registro::soltar()
{
    if (!m_activo)
        return;
    m_activo = false;
    auto it = abiertos().find(m_codigo);
    // With two holders, 2 drops to 1 and the key stays; at 0 it must go, since `abierto` checks
    // only for presence.
    if (it != abiertos().end() && --it.value() <= 0)
        abiertos().erase(it);
}

} // namespace GuionesAbiertos
