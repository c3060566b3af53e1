#pragma once

#include <QPointer>
#include <QWidget>

#include "ventana/VentanaEditor.h"

class QLabel;
class QPushButton;
class SesionGuion;

// The banner at the top of the editor while an earlier revision is on screen (with the way back
// to the current version), or while the open script is itself a locked older revision (with
// restoring it and opening the current one, as the service allows). Otherwise it takes no space.
class AvisoRevision : public QWidget
{
    Q_OBJECT

public:
    AvisoRevision(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void refrescar();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QLabel *m_texto;
    QPushButton *m_versionActual;
    QPushButton *m_restaurar;
    QPushButton *m_vigente;
};
