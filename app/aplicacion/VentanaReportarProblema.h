#pragma once

#include <QPointer>
#include <QWidget>

class VistaReportarProblema;

// The window "reportar-problema": the problem report, sized to its content. It opens centred on
// the screen, each time with a new report.
class VentanaReportarProblema : public QWidget
{
    Q_OBJECT

public:
    explicit VentanaReportarProblema(QWidget *parent = nullptr);

    // Shows the window; the first time at the centre of the screen, later where it was left.
    void mostrar();

private:
    bool m_colocada = false;
    QPointer<VistaReportarProblema> m_vista;
};
