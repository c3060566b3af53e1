#pragma once

#include <QObject>
#include <QPointer>

class ControlEditor;

// The controller of the editor in the active window, for the editor menus and their shortcuts:
// an editor window publishes its controller when its window becomes active and withdraws it when
// it is hidden or destroyed, or when a window that is not its own (nor one of its sheets) becomes
// active. Nothing while the active window shows no editor. One instance on the main thread.
class LlaveControlEditor : public QObject
{
    Q_OBJECT

public:
    static LlaveControlEditor &shared();

    ControlEditor *control() const { return m_control; }

    void publicar(ControlEditor *control);
    // Withdraws `control` if it is the one published; another window's controller stays.
    void retirar(const ControlEditor *control);

Q_SIGNALS:
    void controlCambiado();

private:
    LlaveControlEditor() = default;

    QPointer<ControlEditor> m_control;
};
