#include "Biblioteca.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Recientes.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

namespace {

void quitarBarraFinal(QString &valor)
{
    if (valor.endsWith(u'/'))
        valor.chop(1);
}

// The id that `id` becomes when what was at `anterior` is now at `nuevo`; none when it was not
// there. A name that merely begins like `anterior` ("a/bb" beside "a/b") stays where it is.
std::optional<QString> remapeado(const QString &id, const QString &anterior, const QString &nuevo)
{
    if (id == anterior)
        return nuevo;
    if (id.startsWith(anterior) && id.at(anterior.size()) == u'/')
        return nuevo + id.mid(anterior.size());
    return std::nullopt;
}

} // namespace

Biblioteca::Biblioteca(QObject *parent)
    : QObject(parent)
{ }

Biblioteca::~Biblioteca() = default;

Biblioteca &Biblioteca::shared()
{
    static QPointer<Biblioteca> biblioteca;
    if (!biblioteca) {
        biblioteca = new Biblioteca(QCoreApplication::instance());
        GuardadoLocal::instalarRemapeo(
            [yo = biblioteca](const QString &anterior, const QString &nuevo) {
                if (yo)
                    yo->remapear(anterior, nuevo);
            });
    }
    return *biblioteca;
}

QMap<QString, QDateTime> Biblioteca::recientes() const
{
    return Recientes::leer();
}

void Biblioteca::remapear(QString anterior, QString nuevo)
{
    quitarBarraFinal(anterior);
    quitarBarraFinal(nuevo);

    // Every entry is taken out before any is put back, so an entry that moves onto the old id
    // of another moving entry is not removed with it.
    QMap<QString, QDateTime> recientes = Recientes::leer();
    QList<std::pair<QString, QDateTime>> movidas;
    for (auto it = recientes.begin(); it != recientes.end();) {
        if (std::optional<QString> id = remapeado(it.key(), anterior, nuevo)) {
            movidas.append({std::move(*id), it.value()});
            it = recientes.erase(it);
        } else {
            ++it;
        }
    }
    if (movidas.isEmpty())
        return;
    for (const auto &[id, cuando] : std::as_const(movidas))
        recientes.insert(id, cuando);
    Recientes::escribir(recientes);
    Q_EMIT recientesCambiados();
}

QCoro::Task<> Biblioteca::cargar()
{
    Q_EMIT cargada();
    co_return;
}

void Biblioteca::setUsuario(std::optional<Usuario> usuario)
{
    if (usuario == m_usuario)
        return;
    m_usuario = std::move(usuario);
    Q_EMIT usuarioCambiado();
}
