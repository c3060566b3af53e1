#pragma once

#include "modelo/Renglon.h"

#include <optional>

// A scene heading line with that id, shot on `fecha` when there is one: the least a calendar
// needs to place a strip.
inline Renglon escenaConFecha(const QString &id, const std::optional<QString> &fecha = std::nullopt)
{
    Renglon renglon;
    renglon.id = id;
    renglon.tipo = QStringLiteral("scene_heading");
    if (fecha)
        renglon.resto.insert(QStringLiteral("fechaRodaje"), *fecha);
    return renglon;
}
