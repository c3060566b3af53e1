#pragma once

#include "modelo/Renglon.h"

#include <QComboBox>

class ControlEditor;

// The shooting unit of a scene. This version shows the scene's unit and cannot change it yet:
// the picker stays disabled and says so.
class SelectorUnidad : public QComboBox
{
    Q_OBJECT

public:
    SelectorUnidad(const Renglon &escena, ControlEditor &control, QWidget *padre = nullptr);
};
