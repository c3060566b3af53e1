#include "TeclasRetenidas.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>

namespace {

// Those that stand, from the bottom up: the last one for a window takes its keys.
std::vector<const TeclasRetenidas *> &enPie()
{
    static std::vector<const TeclasRetenidas *> todas;
    return todas;
}

QWidget *conTeclado(QWidget &ventana)
{
    QWidget *enfocado = ventana.focusWidget();
    return enfocado ? enfocado : &ventana;
}

} // namespace

TeclasRetenidas::TeclasRetenidas(QWidget &zona, Lugar lugar)
    : m_zona(&zona)
    , m_lugar(lugar)
{
    // One beneath goes above the others beneath, as a newer one, and below every other.
    std::vector<const TeclasRetenidas *> &todas = enPie();
    const auto donde = lugar == Lugar::debajo
        ? std::find_if(todas.begin(), todas.end(),
                       [](const TeclasRetenidas *otra) { return otra->m_lugar == Lugar::encima; })
        : todas.end();
    todas.insert(donde, this);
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
    std::vector<const TeclasRetenidas *> &todas = enPie();
    todas.erase(std::remove(todas.begin(), todas.end(), this), todas.end());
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

const TeclasRetenidas *TeclasRetenidas::quienRetiene(const QWidget *ventana)
{
    const std::vector<const TeclasRetenidas *> &todas = enPie();
    const auto arriba = std::find_if(todas.rbegin(), todas.rend(), [ventana](const auto *otra) {
        return otra->m_zona && otra->m_zona->window() == ventana;
    });
    return arriba == todas.rend() ? nullptr : *arriba;
}

bool TeclasRetenidas::eventFilter(QObject *destino, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
        return false;
    const auto *tecla = static_cast<const QKeyEvent *>(evento);
    // Escape closes what is open rather than typing; a menu or a dialog that is up takes its
    // own keys.
    if (!m_zona || tecla->key() == Qt::Key_Escape || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return false;
    const QWidget *receptor = TeclasRetenidas::receptor(destino);
    if (!receptor || receptor->window() != m_zona->window()
        || quienRetiene(receptor->window()) != this)
        return false;
    m_teclas.emplace_back(tecla->clone());
    return true;
}
