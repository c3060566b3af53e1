#pragma once

#include <QDateTime>

#include <optional>

// A timed writing sprint, as far as the editor window needs it: whether it is paused, hidden or
// finished. The sprint itself (its goal, its clock, its words) arrives with the sprint tools.
struct Sprint
{
    std::optional<QDateTime> pausaDesde; // paused since, while paused
    bool oculto = false; // the sprint panel is hidden
    std::optional<QDateTime> terminadoEn; // when it finished; nothing while it runs

    bool operator==(const Sprint &) const = default;
};
