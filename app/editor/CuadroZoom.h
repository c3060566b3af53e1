#pragma once

#include <QLineEdit>
#include <QPointer>

#include <optional>

class ControlEditor;

// The zoom percentage field of the tool bar. It shows the controller's zoom as a whole percent
// while it has no focus; what the user types stays until Return or leaving the field commits it
// through the controller's one clamping rule, after which the field shows the zoom it gave.
class CuadroZoom : public QLineEdit
{
    Q_OBJECT

public:
    explicit CuadroZoom(ControlEditor &control, QWidget *padre = nullptr);

    // The percentage a typed text stands for: the text without spaces and tabs at its ends, read
    // whole as a C-locale decimal number; nothing when it is not one.
    static std::optional<double> leer(const QString &borrador);

    // Commits what is typed.
    void aplicar();

protected:
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void mostrarZoom();

    QPointer<ControlEditor> m_control;
};
