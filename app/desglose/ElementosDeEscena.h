#pragma once

#include "modelo/Renglon.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class ControlEditor;

// The breakdown elements of a scene. This version lists them read-only; editing and removing
// them is not part of it yet, and the view says so.
class ElementosDeEscena : public QWidget
{
    Q_OBJECT

public:
    ElementosDeEscena(const Renglon &escena, ControlEditor &control,
                      const QList<QJsonObject> &catalogo, QWidget *padre = nullptr);
};
