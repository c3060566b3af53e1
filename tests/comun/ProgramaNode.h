#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// A Node.js stand-in run for a test: starts a script, waits for the one JSON line it prints once
// it listens, and stops it again (closing its standard input first, which is its own way out).
class ProgramaNode
{
public:
    ~ProgramaNode();

    // The announcement line, or nothing with `error()` saying why.
    std::optional<QJsonObject> iniciar(const QString &script, const QStringList &argumentos);
    void detener();

    bool enMarcha() const { return m_proceso.state() == QProcess::Running; }
    bool terminoLimpio() const
    {
        return m_proceso.exitStatus() == QProcess::NormalExit && m_proceso.exitCode() == 0;
    }
    const QString &error() const { return m_error; }

private:
    QProcess m_proceso;
    QString m_error;
};
