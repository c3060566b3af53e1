#include "SelectorUnidad.h"

SelectorUnidad::SelectorUnidad(const Renglon &escena, ControlEditor &, QWidget *padre)
    : QComboBox(padre)
{
    const QJsonValue unidad = escena.resto.value(u"unidad");
    addItem(unidad.isString() && !unidad.toString().isEmpty() ? unidad.toString()
                                                              : tr("Unidad principal"));
    setEnabled(false);
    setToolTip(tr("Elegir la unidad todavía no forma parte de esta versión."));
}
