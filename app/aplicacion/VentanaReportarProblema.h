#pragma once

#include <QWidget>

// The window "reportar-problema": the problem report. It opens centred on the screen and can
// only be resized within what its content allows.
class VentanaReportarProblema : public QWidget
{
    Q_OBJECT

public:
    explicit VentanaReportarProblema(QWidget *parent = nullptr);

    // Shows the window; the first time at the centre of the screen, later where it was left.
    void mostrar();

private:
    bool m_colocada = false;
};
