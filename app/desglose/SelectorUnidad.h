#pragma once

#include "modelo/Renglon.h"

#include <QComboBox>
#include <QPointer>

class VentanaEditor;

// The shooting unit of a scene, keyed by the unit's id. A choice stores the unit under the
// heading through the controller; in a writable script a last entry opens the settings at the
// units. It shows the heading it was given; its owner hands it the current one after every change.
class SelectorUnidad : public QComboBox
{
    Q_OBJECT

public:
    // The value of the entry that opens the settings rather than naming a unit.
    static constexpr const char *editar = "__editar";

    SelectorUnidad(const Renglon &escena, VentanaEditor &control, QWidget *padre = nullptr);

    void ponerEscena(const Renglon &escena);

private:
    void construir();
    void alElegir(int indice);

    QPointer<VentanaEditor> m_control;
    Renglon m_escena;
    bool m_construyendo = false;
};
