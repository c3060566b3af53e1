#include "CampoConSugerencias.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QPointer>
#include <QStringListModel>
#include <QTimer>

namespace {

constexpr int coincidenciasMaximas = 8;
// How long after losing the focus the field checks it is still unfocused, so a click that only
// passes through the list does not commit half a word.
constexpr int esperaFoco = 200; // ms

} // namespace

CampoConSugerencias::CampoConSugerencias(const QString &titulo, const QString &valor,
                                         const QStringList &sugerencias, bool vaciarAlGuardar,
                                         Guardar guardar, QWidget *padre)
    : QLineEdit(padre)
    , m_valor(valor)
    , m_vaciarAlGuardar(vaciarAlGuardar)
    , m_guardar(std::move(guardar))
    , m_modelo(new QStringListModel(sugerencias, this))
    , m_completador(new QCompleter(m_modelo, this))
{
    setPlaceholderText(titulo);
    setText(vaciarAlGuardar ? QString() : valor);
    m_completador->setCaseSensitivity(Qt::CaseInsensitive);
    m_completador->setFilterMode(Qt::MatchContains);
    m_completador->setMaxVisibleItems(coincidenciasMaximas);
    m_completador->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(m_completador);
    connect(m_completador, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &elegida) {
                // The Return that picked the entry still travels on to the field, and the
                // field sets the picked text itself: the commit waits until both are done.
                m_eligio = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, elegida] {
                        setText(elegida);
                        confirmar();
                        m_eligio = false;
                    },
                    Qt::QueuedConnection);
            });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // Return on a highlighted entry of the list arrives as its pick.
        if (!m_eligio)
            confirmar();
    });
}

void CampoConSugerencias::ponerValor(const QString &valor)
{
    m_valor = valor;
    if (hasFocus() || m_vaciarAlGuardar)
        return;
    setText(valor);
}

void CampoConSugerencias::ponerSugerencias(const QStringList &sugerencias)
{
    m_modelo->setStringList(sugerencias);
}

void CampoConSugerencias::confirmar()
{
    const QString texto = text().trimmed();
    if (m_vaciarAlGuardar) {
        if (texto.isEmpty())
            return;
        clear();
        if (m_guardar)
            m_guardar(texto);
        return;
    }
    if (texto == m_valor)
        return;
    // The committed text is the value now, so a later focus loss does not send it twice.
    m_valor = texto;
    if (m_guardar)
        m_guardar(texto);
}

void CampoConSugerencias::focusOutEvent(QFocusEvent *evento)
{
    QLineEdit::focusOutEvent(evento);
    QPointer<CampoConSugerencias> yo(this);
    QTimer::singleShot(esperaFoco, this, [yo] {
        if (!yo || yo->hasFocus())
            return;
        if (!yo->m_eligio)
            yo->confirmar();
    });
}
