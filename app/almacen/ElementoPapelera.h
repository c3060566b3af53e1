#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of a trash: this computer's local trash or the service's.
struct ElementoPapelera
{
    // Script id: "archivo:" and the file's path inside the local trash, or the service's code.
    QString id;
    QString titulo;
    // When the script went to the trash.
    QDateTime borrado;
    // Whole days left before the script leaves the trash; at least 1 for a local entry.
    int diasRestantes = 0;
    // Poster image; never set for a local entry.
    std::optional<QString> imagen;

    bool operator==(const ElementoPapelera &) const = default;
};
