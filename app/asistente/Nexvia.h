#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class SesionGuion;

// The Nexvia assistant as one cloud script sees it: the state the service reports for the
// script's AI features and whether consent to send its text has been recorded. The session
// creates it empty; the editor attaches the session once it has opened a cloud script, so for a
// local script it stays without consent and asks the service nothing.
class Nexvia : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJsonObject estado READ estado NOTIFY estadoCambiado)
    Q_PROPERTY(bool consentido READ consentido NOTIFY consentidoCambiado)

public:
    explicit Nexvia(QObject *padre = nullptr);
    // An assistant bound to a script's code from the start, without a session.
    explicit Nexvia(QString codigo, QObject *padre = nullptr);

    const QString &codigo() const { return m_codigo; }
    // The service's last answer to GET "guiones/<code>/ia"; empty until one came.
    const QJsonObject &estado() const { return m_estado; }
    bool consentido() const { return m_consentido; }

    // Attaches the session and reads the script's assistant state. A failed read changes
    // nothing: without an answer the consent counts as not given.
    QCoro::Task<> cargar(SesionGuion *sesion);
    // Asks the service for the state again; a failure is thrown and changes nothing.
    QCoro::Task<> actualizar();
    // Records consent on the service (POST ".../ia/consentimiento") once. Without a script, or
    // with the consent already given, it does nothing; a refusal is thrown and leaves the consent
    // as it was.
    QCoro::Task<> consentir();

Q_SIGNALS:
    void estadoCambiado();
    void consentidoCambiado();

private:
    void setConsentido(bool consentido);

    QPointer<SesionGuion> m_sesion;
    QString m_codigo;
    QJsonObject m_estado;
    bool m_consentido = false;
};
