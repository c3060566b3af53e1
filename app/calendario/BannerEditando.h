#pragma once

#include "produccion/CalendarioRodaje.h"

#include <QString>

#include <optional>

// The banner the banner editor works on: a copy of the stored record's fields, or the blank
// fields of a banner that does not exist yet. Whoever opens the editor holds an optional one and
// shows the editor while it is there.
struct BannerEditando
{
    QString id;
    bool nuevo = false;
    QString texto;
    // As stored: hours, ":", two-digit minutes; or empty.
    QString tiempo;
    QString color;
    // Absent: the text colour is chosen automatically.
    std::optional<QString> colorTexto;
    // Absent: the banner waits in the unscheduled column.
    std::optional<QString> fecha;

    static QString colorPredeterminado() { return QStringLiteral("#8b5e3c"); }

    // A stored banner, read from the first record of `cal` with that id; a missing record gives
    // empty fields and the default colour.
    static BannerEditando existente(const QString &id, const CalendarioRodaje &cal);
    // A new banner, with a fresh id, on `fecha` or in the unscheduled column.
    static BannerEditando nuevoEn(const std::optional<QString> &fecha);
};
