#pragma once

#include <QPointer>
#include <QWidget>

// The purple outline drawn over the part of the calendar window that previews a scheduling
// proposal. It floats above its target as a sibling, follows the target's geometry, and lets
// every click through to what lies beneath.
class ContornoPropuesta : public QWidget
{
    Q_OBJECT

public:
    // `objetivo` and the outline share a parent, which must exist.
    explicit ContornoPropuesta(QWidget *objetivo);

    QWidget *objetivo() const { return m_objetivo; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    void seguir();

    QPointer<QWidget> m_objetivo;
};
