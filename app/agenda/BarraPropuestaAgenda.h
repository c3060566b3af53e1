#pragma once

#include "produccion/PropuestaAgenda.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class GeneradorAgenda;
class PropuestaMostrada;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

// The one-line bar above a calendar that previews a scheduling proposal: what it does, its
// details, another try, and the way out or in. It hides itself while there is no proposal.
class BarraPropuestaAgenda : public QWidget
{
    Q_OBJECT

public:
    using Aplicar = std::function<void(const PropuestaAgenda &)>;

    BarraPropuestaAgenda(GeneradorAgenda *generador, PropuestaMostrada *propuesta, Aplicar aplicar,
                         QWidget *padre = nullptr);

    // The details popup while it is open.
    QWidget *detalles() const { return m_detalles; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void refrescar();
    void abrirDetalles();
    QCoro::Task<> otra();
    // Stops a run still going, so its late proposal never replaces what the user chose.
    void soltar();

    QPointer<GeneradorAgenda> m_generador;
    QPointer<PropuestaMostrada> m_propuesta;
    Aplicar m_aplicar;
    QLabel *m_resumen = nullptr;
    QProgressBar *m_progreso = nullptr;
    QLabel *m_trabajando = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_botonDetalles = nullptr;
    QPushButton *m_otra = nullptr;
    QPushButton *m_descartar = nullptr;
    QPushButton *m_aplicarBoton = nullptr;
    QPointer<QWidget> m_detalles;
};

// The proposal in one line: strips and days, pages per day, and what went wrong, as the bar
// shows it.
QString resumenPropuesta(const PropuestaAgenda &propuesta);
// The proposal's details as a scrolling list of lines.
QScrollArea *detallePropuesta(const PropuestaAgenda &propuesta, QWidget *padre = nullptr);
