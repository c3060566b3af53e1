/*
 * Refills a unit picker and reconciles the caller's chosen id with the new entries: when findData
 * returns -1 the id is cleared through the reference and max(-1, 0) selects row 0, every unit.
 */
#include "UnidadesTablero.h"

#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>

namespace UnidadesTablero {

void llenar(QComboBox &selector, const QList<QJsonObject> &unidades, QString &elegida)
{
    selector.clear();
    selector.addItem(QCoreApplication::translate("UnidadesTablero", "Todas las unidades"),
                     QString());
    for (const QJsonObject &u : unidades)
        selector.addItem(u.value(u"nombre").toString(), u.value(u"id").toString());
    const int indice = selector.findData(elegida);
    if (indice < 0)
        elegida.clear();
    selector.setCurrentIndex(std::max(indice, 0));
    selector.setVisible(unidades.size() >= 2);
}

} // namespace UnidadesTablero
