#pragma once

#include <QObject>

class QLabel;
class QMainWindow;

// The status bar of a window that has none of its own: status tips (a menu entry's, or the reason
// a disabled one gives) show in a line over the window's bottom edge while there is one. A real
// bar that came and went would resize the pages under it, and the editor has a status bar of its
// own. Owned by the window.
class LineaEstado : public QObject
{
    Q_OBJECT

public:
    explicit LineaEstado(QMainWindow &ventana);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void colocar();

    QMainWindow &m_ventana;
    QLabel *m_linea = nullptr;
};
