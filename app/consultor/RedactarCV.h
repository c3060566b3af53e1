#pragma once

#include "sesion/Corvalis.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AccionesEditor;
class NivelCV;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The compose box at the foot of the consultant panel: the pending rewrite request with its style
// chips, the passage attached to the next message, the field with the analysis level and the send
// button, and the consent checkbox until consent is on record. It keeps nothing of its own beyond
// the field's focus: it shows `Corvalis` and writes its fields or calls its requests.
//
// In the field Return sends, Shift+Return types a line break, and Tab fills in the consultant's
// suggestion when the field is exactly empty and no request waits (otherwise it moves the focus).
// Ctrl+Return is the send button's shortcut and acts only while the button is enabled. What is
// typed or pasted is cut to its first 4,000 user-perceived characters.
class RedactarCV : public QWidget
{
    Q_OBJECT

public:
    // User-perceived characters the field holds at most.
    static constexpr qsizetype limite = 4000;

    RedactarCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre = nullptr);
    ~RedactarCV() override;

    QPlainTextEdit *campo() const { return m_campo; }
    QAbstractButton *botonEnviar() const { return m_enviar; }
    NivelCV *nivel() const { return m_nivel; }

    // The send button's rule: something to send (spaces and tabs are nothing, line breaks are
    // something; a pending request is enough), no request on its way, no answer being written,
    // and consent on record or ticked.
    bool puedeEnviar() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construirPedido();
    void mostrarPasaje();
    void mostrarEstado();
    void mostrarTexto();
    void alEditar();
    void ajustarAlto();
    // Tab's fill-in; false when it does not apply.
    bool completarSugerencia();
    void enviar();

    QPointer<Corvalis> m_cv;
    QWidget *m_pedido = nullptr;
    QList<QAbstractButton *> m_chips;
    QWidget *m_pasaje;
    QLabel *m_textoPasaje;
    QWidget *m_caja;
    QPlainTextEdit *m_campo;
    NivelCV *m_nivel;
    QAbstractButton *m_enviar;
    QWidget *m_consentimiento;
    QCheckBox *m_acepto;
    QLabel *m_leyenda;
    // The field is being brought in line with `texto` (or cut): its change is not the writer's.
    bool m_ajustando = false;
};

// What the compose box shows, computed from the consultant's state.
namespace Redactar {

// The style chips of a kind of rewrite, in order; none for another kind.
QStringList sugerenciasDe(const QString &tipo);
// "Reescribir", "Desarrollar" or "Condensar" (another kind as it comes), after
// "Otras versiones · " when the request refines an earlier rewrite.
QString tituloPedido(const Corvalis::Pedido &pedido);
// The passage quoted between « and »: its lines' texts joined by spaces, or the part of the first
// line a partial selection names (UTF-16 offsets, clamped to the line); with two lines or more,
// their count after it.
QString textoPedido(const Corvalis::Pedido &pedido);
// The "sugerencia" of the consultant's last finished answer; empty when it has none.
QString sugerencia(const QList<QJsonObject> &mensajes);
// The field's placeholder: for a pending request, the suggestion, the ideas mode or any other.
QString placeholder(bool conPedido, const QString &sugerencia, const QString &modo);

} // namespace Redactar
