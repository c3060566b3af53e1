#include "Nexvia.h"

#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente")
}

using namespace Qt::StringLiterals;

Nexvia::Nexvia(QObject *padre)
    : QObject(padre)
{ }

Nexvia::Nexvia(QString codigo, QObject *padre)
    : QObject(padre)
    , m_codigo(std::move(codigo))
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
    m_codigo = sesion->codigo();
    try {
        co_await actualizar();
    } catch (const Error &fallo) {
        // The assistant starts empty and reads again at its next refresh.
        qCInfo(registro) << "no se leyó el estado del asistente:" << fallo.descripcion();
    }
}

QCoro::Task<> Nexvia::actualizar()
{
    if (m_codigo.isEmpty())
        co_return;
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + m_codigo + u"/ia"_s;
    const QJsonObject estado = co_await Cuenta::shared().cliente().nexvia(u"GET"_s, ruta);
    if (!yo)
        co_return;
    m_estado = estado;
    Q_EMIT estadoCambiado();
    setConsentido(estado.value(u"consentido").toBool(false));
}

QCoro::Task<> Nexvia::consentir()
{
    if (m_codigo.isEmpty() || m_consentido)
        co_return;
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + m_codigo + u"/ia/consentimiento"_s;
    co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta);
    if (yo)
        yo->setConsentido(true);
}
