#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class QComboBox;

// The unit picker both stripboards carry in their header.
namespace UnidadesTablero {

// Fills `selector` with "Todas las unidades" and then each unit by name. `elegida` stays chosen
// while it is still a unit and is cleared otherwise; the picker shows only with two units or more.
void llenar(QComboBox &selector, const QList<QJsonObject> &unidades, QString &elegida);

} // namespace UnidadesTablero
