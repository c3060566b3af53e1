#include "RelevoPrueba.h"

#include "ServicioPrueba.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

constexpr int esperaArranqueMs = 15000;

QString programaNode()
{
    for (const char *nombre : {"node", "nodejs"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!ruta.isEmpty())
            return ruta;
    }
    return {};
}

} // namespace

RelevoPrueba::~RelevoPrueba()
{
    detener();
}

bool RelevoPrueba::iniciar(ServicioPrueba &servicio, const QString &secreto)
{
    detener();
    m_error.clear();
    const QString node = programaNode();
    if (node.isEmpty()) {
        m_error = QStringLiteral("node no está instalado");
        return false;
    }
    m_proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proceso.start(node,
                    {QStringLiteral(DRAVELIN_RAIZ "/tests/servicio/relevo/servidor.js"),
                     QStringLiteral("--llave"), servicio.llave(), QStringLiteral("--secreto"),
                     secreto});
    if (!m_proceso.waitForStarted(esperaArranqueMs)) {
        m_error = QStringLiteral("no arrancó: ") + m_proceso.errorString();
        return false;
    }

    // The program prints exactly one line when it listens.
    const QDeadlineTimer plazo(esperaArranqueMs);
    while (!m_proceso.canReadLine()) {
        if (m_proceso.state() != QProcess::Running || plazo.hasExpired()
            || !m_proceso.waitForReadyRead(int(qMax<qint64>(1, plazo.remainingTime())))) {
            if (m_proceso.canReadLine())
                break;
            m_error = QStringLiteral("no anunció su puerto");
            detener();
            return false;
        }
    }
    m_puerto = QJsonDocument::fromJson(m_proceso.readLine()).object().value(u"puerto").toInt();
    if (m_puerto <= 0) {
        m_error = QStringLiteral("anuncio ilegible");
        detener();
        return false;
    }

    m_servicio = &servicio;
    try {
        servicio.gancho("POST", QStringLiteral("tiempo-real"),
                        QJsonObject {{QStringLiteral("puerto"), m_puerto}});
    } catch (const ServicioPrueba::Fallo &fallo) {
        m_error = QString::fromUtf8(fallo.what());
        detener();
        return false;
    }
    return true;
}

void RelevoPrueba::detener()
{
    m_puerto = 0;
    m_servicio = nullptr;
    if (m_proceso.state() == QProcess::NotRunning)
        return;
    m_proceso.closeWriteChannel();
    if (m_proceso.waitForFinished(5000))
        return;
    m_proceso.terminate();
    if (!m_proceso.waitForFinished(3000)) {
        m_proceso.kill();
        m_proceso.waitForFinished(3000);
    }
}

void RelevoPrueba::reiniciar()
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    m_servicio->gancho("POST", QStringLiteral("relevo/reiniciar"));
}

QJsonObject RelevoPrueba::ajustar(const QJsonObject &cambios)
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    return m_servicio->gancho("POST", QStringLiteral("relevo"), cambios).toObject();
}

QJsonObject RelevoPrueba::estado()
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    return m_servicio->gancho("GET", QStringLiteral("relevo")).toObject();
}

int RelevoPrueba::publicar(const QString &canal, const QString &evento, const QJsonObject &datos,
                           const QString &excluirSocket)
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    QJsonObject cuerpo {{QStringLiteral("canal"), canal},
                        {QStringLiteral("evento"), evento},
                        {QStringLiteral("datos"), datos}};
    if (!excluirSocket.isEmpty())
        cuerpo.insert(QStringLiteral("excluirSocket"), excluirSocket);
    return m_servicio->gancho("POST", QStringLiteral("publicar"), cuerpo)
        .toObject()
        .value(u"entregados")
        .toInt();
}
