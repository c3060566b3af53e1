#include "BibliotecaEstructuras.h"

#include "servicio/ClienteAPI.h"

BibliotecaEstructuras::BibliotecaEstructuras(QObject *padre)
    : QObject(padre)
{ }

QCoro::Task<> BibliotecaEstructuras::cargar(ClienteAPI cliente)
{
    Q_UNUSED(cliente);
    // No structure is known to this version: the library stays unloaded, as after a failure.
    ++m_intentos;
    co_return;
}

QList<CarrilEstructura> BibliotecaEstructuras::carriles(const QJsonObject &datos) const
{
    Q_UNUSED(datos);
    return {};
}
