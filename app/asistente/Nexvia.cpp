#include "Nexvia.h"

#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A client for each call, from the account as it is then.
ClienteAPI cliente()
{
    const Cuenta &cuenta = Cuenta::shared();
    return ClienteAPI(cuenta.servidor(), cuenta.token());
}

} // namespace

Nexvia::Nexvia(QObject *padre)
    : QObject(padre)
{ }

void Nexvia::setConsentido(bool consentido)
{
    if (m_consentido == consentido)
        return;
    m_consentido = consentido;
    Q_EMIT consentidoCambiado();
}

QCoro::Task<> Nexvia::cargar(SesionGuion *sesion)
{
    m_sesion = sesion;
    if (!sesion)
        co_return;
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + sesion->codigo() + u"/ia"_s;
    QJsonObject estado;
    try {
        estado = co_await cliente().nexvia(u"GET"_s, ruta);
    } catch (const Error &) {
        co_return;
    }
    if (yo)
        yo->setConsentido(estado.value(u"consentido").toBool(false));
}

QCoro::Task<> Nexvia::consentir()
{
    if (!m_sesion || m_consentido)
        co_return;
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + m_sesion->codigo() + u"/ia/consentimiento"_s;
    co_await cliente().nexvia(u"POST"_s, ruta);
    if (yo)
        yo->setConsentido(true);
}
