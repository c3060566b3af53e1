#pragma once

#include <QString>
#include <QStringList>

// The cloud scripts that an open session is working on. A script's open session owns its
// offline copy: the sync engine never starts on a script listed here and checks again before it
// writes or deletes a copy, so the session's copy is never overwritten with older data.
//
// A session holds one `Registro` from the moment it may read or write the copy until its last
// write is done (for a cloud script: from opening until after the write at closing). Two
// sessions of one script may hold one each; the script stays listed until both are gone.
// Main thread only.
namespace GuionesAbiertos {

bool abierto(const QString &codigo);
// The listed codes, each once, in no particular order.
QStringList codigos();

class Registro
{
public:
    explicit Registro(QString codigo);
    ~Registro();
    Registro(Registro &&otro) noexcept;
    Registro &operator=(Registro &&otro) noexcept;
    Registro(const Registro &) = delete;
    Registro &operator=(const Registro &) = delete;

    // Empty after being moved from.
    const QString &codigo() const { return m_codigo; }

private:
    void soltar();

    QString m_codigo;
    bool m_activo = false;
};

} // namespace GuionesAbiertos
