#pragma once

#include <QPointer>
#include <QWidget>

// The purple outline drawn over the part of the calendar window that previews a scheduling
// proposal. It floats above its target inside a fixed parent, follows the target's geometry
// (the target may be rebuilt and replaced), and lets every click through to what lies beneath.
class ContornoPropuesta : public QWidget
{
    Q_OBJECT

public:
    explicit ContornoPropuesta(QWidget *padre);

    // A widget inside the parent, or none; without one the outline stays hidden.
    void setObjetivo(QWidget *objetivo);
    QWidget *objetivo() const { return m_objetivo; }
    // Shown over the target while `mostrado`.
    void setMostrado(bool mostrado);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    void seguir();

    QPointer<QWidget> m_objetivo;
    bool m_mostrado = false;
};
