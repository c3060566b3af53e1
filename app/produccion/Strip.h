#pragma once

#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// One coloured band of a stripboard: one scene, or a scene group folded into one band. A plain
// value rebuilt from the session on every redraw; its identity is the scene id `fila.id`.
struct Strip
{
    struct Grupo
    {
        QString nombre;
        QString color;

        bool operator==(const Grupo &) const = default;
    };

    FilaEscena fila;
    Renglon escena;
    QColor color;
    QStringList cast;
    std::optional<Grupo> grupo;
    // On a folded strip the members' lines, its own first; empty on every other strip.
    QList<Renglon> escenas;

    // One strip per row that has a line, in row order; rows without a line are skipped.
    static QList<Strip> de(const QList<FilaEscena> &filas, const QList<Renglon> &renglones,
                           const QList<QJsonObject> &catalogo,
                           const QHash<QString, QString> &colores);
    // Folds each scene group into its first present member's strip.
    static QList<Strip> agrupar(const QList<Strip> &strips, const QList<Renglon> &renglones,
                                const QJsonObject &configuracion);
    // The readable text colour over a strip colour.
    static QColor texto(const QColor &sobre);
    // The members' non-empty summaries joined with " / ".
    QString resumenUnido() const;
    // Cast ids by numeric value, whole numbers first; other values keep their order after them.
    static QStringList ordenarCast(QStringList cast);
};
