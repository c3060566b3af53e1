/*
 * Puts the first lane's moments in a margin-free column; with no lanes the height is fixed at 0
 * and m_puntos stays null.
 */
#include "MarcasArriba.h"

#include "PuntosEstructura.h"

#include <QVBoxLayout>

MarcasArriba::MarcasArriba(const QList<MarcasCarril> &lineas, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    if (lineas.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    m_puntos = new PuntosEstructura(lineas.first().puntos, lineas.first().color, false, this);
    columna->addWidget(m_puntos);
}
