/*
 * Stacks, in a margin-free column, the second lane's lettered moments, a row of acts per lane and
 * the legend. The child widgets are built once from the lanes, so another set of lanes needs a new
 * MarcasAbajo.
 */
#include "MarcasAbajo.h"

#include "ActosEstructura.h"
#include "LeyendaPuntos.h"
#include "PuntosEstructura.h"

#include <QVBoxLayout>

MarcasAbajo::MarcasAbajo(const QList<MarcasCarril> &lineas, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    // With a single lane m_puntos stays null, so users of puntos() must check it. With two or
    // more, an empty second lane still gets its widget, only hidden.
    if (lineas.size() >= 2) {
        m_puntos = new PuntosEstructura(lineas.at(1).puntos, lineas.at(1).color, true, this);
        m_puntos->setVisible(!lineas.at(1).puntos.isEmpty());
        columna->addWidget(m_puntos);
    }
    const QColor secundario = palette().color(QPalette::PlaceholderText);
    for (const MarcasCarril &linea : lineas) {
        auto *actos = new ActosEstructura(linea.rangos,
                                          lineas.size() >= 2 ? linea.color : secundario, this);
        // An empty row would still take the 4 points between parts.
        actos->setVisible(!linea.rangos.isEmpty());
        columna->addWidget(actos);
        m_actos.append(actos);
    }
    m_leyenda = new LeyendaPuntos(lineas, this);
    m_leyenda->setVisible(!m_leyenda->vacia());
    columna->addWidget(m_leyenda);
}
