#include "TeclasRetenidas.h"

#include <QApplication>
#include <QWindow>

namespace {

// A key that types: the window's commands (Ctrl, Alt or Meta with a key) go on as ever, and so
// does Escape, which closes what is open rather than typing.
bool escribe(const QKeyEvent &tecla)
{
    const Qt::KeyboardModifiers mandos = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(tecla.modifiers() & mandos) && !tecla.text().isEmpty()
        && tecla.key() != Qt::Key_Escape;
}

QWidget *conTeclado(QWidget &ventana)
{
    QWidget *enfocado = ventana.focusWidget();
    return enfocado ? enfocado : &ventana;
}

} // namespace

TeclasRetenidas::TeclasRetenidas(QWidget &zona)
    : m_zona(&zona)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TeclasRetenidas::~TeclasRetenidas()
{
    dejarDeRetener();
}

void TeclasRetenidas::entregar(QWidget &destino)
{
    dejarDeRetener();
    const QPointer<QWidget> receptor = destino.isWindow() ? conTeclado(destino) : &destino;
    for (const std::unique_ptr<QKeyEvent> &tecla : std::exchange(m_teclas, {})) {
        // A key may close what it was typed into.
        if (!receptor)
            return;
        QCoreApplication::sendEvent(receptor, tecla.get());
    }
}

void TeclasRetenidas::dejarDeRetener()
{
    if (!std::exchange(m_reteniendo, false))
        return;
    QCoreApplication::instance()->removeEventFilter(this);
}

QWidget *TeclasRetenidas::receptor(QObject *destino)
{
    if (auto *widget = qobject_cast<QWidget *>(destino))
        return widget;
    auto *ventana = qobject_cast<QWindow *>(destino);
    if (!ventana)
        return nullptr;
    for (QWidget *propia : QApplication::topLevelWidgets()) {
        if (propia->windowHandle() == ventana)
            return conTeclado(*propia);
    }
    return nullptr;
}

bool TeclasRetenidas::eventFilter(QObject *destino, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
        return false;
    const auto *tecla = static_cast<const QKeyEvent *>(evento);
    // A menu or a dialog that is up takes its own keys.
    if (!m_zona || !escribe(*tecla) || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return false;
    const QWidget *receptor = TeclasRetenidas::receptor(destino);
    if (!receptor || receptor->window() != m_zona->window())
        return false;
    m_teclas.emplace_back(tecla->clone());
    return true;
}
