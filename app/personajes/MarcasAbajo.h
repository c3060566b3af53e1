#pragma once

#include "MarcasCarril.h"

#include <QList>
#include <QWidget>

class ActosEstructura;
class LeyendaPuntos;
class PuntosEstructura;

// What the structure draws below a presence strip, 4 points apart: the second lane's single
// moments as lettered marks, a row of acts for each lane (in the lane's colour when there are
// several, else in the secondary colour), and the legend of every mark. Parts with nothing to
// draw take no room.
class MarcasAbajo : public QWidget
{
    Q_OBJECT

public:
    explicit MarcasAbajo(const QList<MarcasCarril> &lineas, QWidget *padre = nullptr);

    // The second lane's marks, or none with fewer than two lanes.
    PuntosEstructura *puntos() const { return m_puntos; }
    // One row of acts per lane, in lane order.
    const QList<ActosEstructura *> &actos() const { return m_actos; }
    LeyendaPuntos *leyenda() const { return m_leyenda; }

private:
    PuntosEstructura *m_puntos = nullptr;
    QList<ActosEstructura *> m_actos;
    LeyendaPuntos *m_leyenda = nullptr;
};
