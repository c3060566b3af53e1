/*
 * Runs a Node.js script as a child process and hands its first output line back as a JSON object.
 * Starting and stopping block the caller and share one QProcess, so an instance runs one program
 * at a time.
 */
#include "ProgramaNode.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

constexpr int esperaArranqueMs = 15000;

QString programaNode()
{
    // Some Linux distributions install the program as nodejs.
    for (const char *nombre : {"node", "nodejs"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!ruta.isEmpty())
            return ruta;
    }
    return {};
}

} // namespace

ProgramaNode::~ProgramaNode()
{
    detener();
}

std::optional<QJsonObject> ProgramaNode::iniciar(const QString &script,
                                                 const QStringList &argumentos)
{
    detener();
    m_error.clear();
    const QString node = programaNode();
    if (node.isEmpty()) {
        m_error = QStringLiteral("node no está instalado");
        return std::nullopt;
    }
    // Errors go straight to the test's own error output, leaving standard output for the
    // announcement.
    m_proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proceso.start(node, QStringList {script} + argumentos);
    if (!m_proceso.waitForStarted(esperaArranqueMs)) {
        m_error = QStringLiteral("no arrancó: ") + m_proceso.errorString();
        return std::nullopt;
    }

    const QDeadlineTimer plazo(esperaArranqueMs);
    while (!m_proceso.canReadLine()) {
        // The wait is at least 1 ms, since a negative timeout would mean no limit. Part of a line
        // also wakes it, hence the loop.
        if (m_proceso.state() != QProcess::Running || plazo.hasExpired()
            || !m_proceso.waitForReadyRead(int(qMax<qint64>(1, plazo.remainingTime())))) {
            // A script that printed its line and then ended still counts as announced.
            if (m_proceso.canReadLine())
                break;
            m_error = QStringLiteral("no anunció su puerto");
            detener();
            return std::nullopt;
        }
    }
    const QJsonDocument anuncio = QJsonDocument::fromJson(m_proceso.readLine());
    if (!anuncio.isObject()) {
        m_error = QStringLiteral("anuncio ilegible");
        detener();
        return std::nullopt;
    }
    return anuncio.object();
}

void ProgramaNode::detener()
{
    if (m_proceso.state() == QProcess::NotRunning)
        return;
    m_proceso.closeWriteChannel();
    if (m_proceso.waitForFinished(5000))
        return;
    // The signals are for a program that hangs.
    m_proceso.terminate();
    // With the 5 seconds above, stopping takes at most about 11.
    if (!m_proceso.waitForFinished(3000)) {
        m_proceso.kill();
        m_proceso.waitForFinished(3000);
    }
}
