#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

// The Nexvia assistant as one script sees it: the state the service reports for the script's
// AI features and whether consent to send its text has been recorded. Only a cloud script has
// one; a local script's text never leaves the computer.
class Nexvia : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJsonObject estado READ estado NOTIFY estadoCambiado)
    Q_PROPERTY(bool consentido READ consentido NOTIFY consentidoCambiado)

public:
    explicit Nexvia(QString codigo, QObject *padre = nullptr);

    const QString &codigo() const { return m_codigo; }
    // The service's last answer to GET "guiones/<code>/ia"; empty until one came.
    const QJsonObject &estado() const { return m_estado; }
    bool consentido() const { return m_consentido; }

    // Asks the service for the state again; a failure is thrown and changes nothing.
    QCoro::Task<> actualizar();
    // Records consent on the service (POST ".../ia/consentimiento"); nothing when it is already
    // recorded. A failure is thrown and leaves `consentido` as it was.
    QCoro::Task<> consentir();

Q_SIGNALS:
    void estadoCambiado();
    void consentidoCambiado();

private:
    void setConsentido(bool consentido);

    QString m_codigo;
    QJsonObject m_estado;
    bool m_consentido = false;
};
