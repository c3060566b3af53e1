#pragma once

#include "ventana/VentanaEditor.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

// The category chooser for a selected text: one button per breakdown category, in its groups.
// A pick closes the sheet first; the element is added on the next turn of the event loop, so
// any question or alert that follows shows over the window, not over the chooser.
class VistaAnadirElemento : public QDialog
{
    Q_OBJECT

public:
    VistaAnadirElemento(PeticionElemento peticion, VentanaEditor &control,
                        QWidget *padre = nullptr);

    const PeticionElemento &peticion() const { return m_peticion; }

private:
    void elegir(const QString &categoria);

    PeticionElemento m_peticion;
    QPointer<VentanaEditor> m_control;
    // Fixed when the chooser opens.
    QMap<QString, QString> m_colores;
};
