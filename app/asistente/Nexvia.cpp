#include "Nexvia.h"

#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QPointer>

namespace {

ClienteAPI cliente()
{
    const Cuenta &cuenta = Cuenta::shared();
    return ClienteAPI(cuenta.servidor(), cuenta.token());
}

} // namespace

Nexvia::Nexvia(QString codigo, QObject *padre)
    : QObject(padre)
    , m_codigo(std::move(codigo))
{ }

QCoro::Task<> Nexvia::actualizar()
{
    QPointer<Nexvia> yo(this);
    const ClienteAPI api = cliente();
    const QJsonObject estado = co_await api.nexvia(
        QStringLiteral("GET"), QStringLiteral("guiones/") + m_codigo + QStringLiteral("/ia"));
    if (!yo)
        co_return;
    m_estado = estado;
    Q_EMIT estadoCambiado();
    if (estado.value(u"consentimiento") == QJsonValue(true))
        setConsentido(true);
}

QCoro::Task<> Nexvia::consentir()
{
    if (m_consentido)
        co_return;
    QPointer<Nexvia> yo(this);
    const ClienteAPI api = cliente();
    co_await api.nexvia(QStringLiteral("POST"),
                        QStringLiteral("guiones/") + m_codigo
                            + QStringLiteral("/ia/consentimiento"));
    if (yo)
        setConsentido(true);
}

void Nexvia::setConsentido(bool consentido)
{
    if (m_consentido == consentido)
        return;
    m_consentido = consentido;
    Q_EMIT consentidoCambiado();
}
