#pragma once

#include "MarcasCarril.h"

#include <QList>
#include <QWidget>

class PuntosEstructura;

// The structure's marks above a presence strip: the first lane's single moments, numbered, in
// the first lane's colour. Without lanes it takes no room.
class MarcasArriba : public QWidget
{
    Q_OBJECT

public:
    explicit MarcasArriba(const QList<MarcasCarril> &lineas, QWidget *padre = nullptr);

    // The marks drawn, or none without lanes.
    PuntosEstructura *puntos() const { return m_puntos; }

private:
    PuntosEstructura *m_puntos = nullptr;
};
