#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The cast and location availability of a cloud script, as the service keeps it: day marks per
// cast member ("si", "no"; anything else counts as not marked) and the usable date windows of
// each location. Dates are "yyyy-MM-dd" texts. A session starts with every table empty.
struct Disponibilidad
{
    // Date to day mark.
    using Dias = QMap<QString, QString>;

    struct Ventana
    {
        QString desde;
        QString hasta;
        bool operator==(const Ventana &) const = default;
    };

    // By the cast member's catalogue id.
    QMap<QString, Dias> porId;
    // By the cast member's normalised name.
    QMap<QString, Dias> porNombre;
    // Kept as received; nothing reads it.
    QMap<QString, QString> fichas;
    // By the location's catalogue id.
    QMap<QString, QList<Ventana>> locaciones;

    // How a cast member stands on one day: marked "si", marked "no", or anything else.
    enum class Estado { disponible, noDisponible, sinMarcar };

    struct Persona
    {
        // Upper-cased.
        QString nombre;
        Estado estado = Estado::sinMarcar;

        bool operator==(const Persona &) const = default;
        // "ANA no está disponible" or "ANA no marcó ese día como disponible".
        QString texto() const;
    };

    // Who and what of a strip cannot work on a date. Both lists empty: no conflict.
    struct Conflictos
    {
        // Location names, each once.
        QStringList locaciones;
        // One entry per name, in order of first appearance.
        QList<Persona> reparto;

        bool operator==(const Conflictos &) const = default;
        bool vacio() const { return locaciones.isEmpty() && reparto.isEmpty(); }
        // Adds another strip's conflicts: a location once; a person once, whose state only
        // "not available" may overwrite, keeping the place of the first mention.
        void unir(const Conflictos &otros);
        void anadir(const Persona &persona);
        // Every location line, then every person line, joined by a blank; empty when there is
        // no conflict.
        QString texto() const;
    };

    bool operator==(const Disponibilidad &) const = default;

    // The key a cast member's name has in `porNombre`: markup tags and a parenthesised note
    // (with the blanks before it) removed, trimmed and upper-cased. Accents stay: "JOSÉ" and
    // "JOSE" are two keys.
    static QString normalizar(const QString &nombre);

    // The lines whose cast and location a strip of this scene stands for: the members of its
    // scene group (omitted scenes left out) unless the group is ignored or unknown, else the
    // scene alone; none for an unknown id.
    // For one scene; `MiembrosEscenas` answers for many after one pass over the lines.
    static QList<Renglon> miembros(const QString &escenaId, const QList<Renglon> &renglones,
                                   const QJsonObject &configuracion);

    // The conflicts of those lines on a date; none without a date or without any table.
    Conflictos conflictos(const QList<Renglon> &lineas, const std::optional<QString> &fecha,
                          const QList<QJsonObject> &catalogo) const;

    // Reads the service's document. Never fails: a table that does not have its shape, all or
    // nothing, stays empty; a window without both dates is skipped.
    static Disponibilidad desdeJson(const QJsonObject &json);
};

// `Disponibilidad::miembros` for every scene of a script at once: the lines and the active scene
// groups are read in one pass, so asking for each strip of a long script stays linear. Lists of a
// group's members are shared between the scenes of the group.
class MiembrosEscenas
{
public:
    MiembrosEscenas() = default;
    MiembrosEscenas(const QList<Renglon> &renglones, const QJsonObject &configuracion);

    QList<Renglon> de(const QString &escenaId) const;

private:
    // The first line with each id.
    QHash<QString, Renglon> m_lineas;
    // Every group the user has not set aside, with its scenes that are not omitted, in order.
    QHash<QString, QList<Renglon>> m_grupos;
};

