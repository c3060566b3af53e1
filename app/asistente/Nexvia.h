#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class SesionGuion;

// The AI assistant of one open cloud script, as far as this version goes: whether the script's
// text may be sent to the AI provider, read from the service and recorded there. The session
// creates it empty; the editor attaches the session once it has opened a cloud script, so for a
// local script it stays without consent and does nothing.
class Nexvia : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool consentido READ consentido NOTIFY consentidoCambiado)

public:
    explicit Nexvia(QObject *padre = nullptr);

    bool consentido() const { return m_consentido; }

    // Attaches the session and reads the script's assistant state. A failed read changes
    // nothing: without an answer the consent counts as not given.
    QCoro::Task<> cargar(SesionGuion *sesion);
    // Records the consent on the service once. Without a session, or with the consent already
    // given, it does nothing; a refusal is thrown and leaves the consent as it was.
    QCoro::Task<> consentir();

Q_SIGNALS:
    void consentidoCambiado();

private:
    void setConsentido(bool consentido);

    QPointer<SesionGuion> m_sesion;
    bool m_consentido = false;
};
