#pragma once

#include <QWidget>

#include <functional>

// A popup window that tells its owner when it goes away, however that happens: a choice, a click
// elsewhere, Escape. A click on the button that opened it only closes it instead of reopening it.
class Emergente : public QWidget
{
public:
    Emergente(std::function<void()> alOcultar, QWidget *padre)
        : QWidget(padre, Qt::Popup)
        , m_alOcultar(std::move(alOcultar))
    {
        setAttribute(Qt::WA_NoMouseReplay);
        setAutoFillBackground(true);
    }

protected:
    void hideEvent(QHideEvent *evento) override
    {
        QWidget::hideEvent(evento);
        m_alOcultar();
    }

private:
    std::function<void()> m_alOcultar;
};
