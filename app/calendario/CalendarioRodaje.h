#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The shooting calendar of one script: a plain value built on demand from the session's lines,
// the script configuration and the eighths of each scene, changed in memory by the calendar's
// operations and handed back to the session as one calendar change
// (`ControlEditor::cambiarCalendario`). It keeps nothing between builds.
//
// Scene groups (CalendarioGrupos.cpp): a group is a record of "grupos_escenas"; a scene belongs
// to it when its heading line carries the record's id under "grupoEscenas". Membership is
// always derived from the lines, never stored as a list.
class CalendarioRodaje
{
public:
    // The palette of new groups, in the order they are handed out.
    static const QStringList coloresGrupos;

    CalendarioRodaje(QList<Renglon> renglones, QJsonObject configuracion,
                     QHash<QString, qint64> octavos);

    // Every line of the script, in order; the operations change them in place.
    QList<Renglon> renglones;
    // The records of "grupos_escenas" as read: elements that are no record are left out.
    QList<QJsonObject> grupos;
    // The configuration the value was built from; never changed, it is what the changes are
    // compared against.
    QJsonObject configuracion;
    QHash<QString, qint64> octavos;

    // The configuration arrays this value changed, each under its key, to be saved whole.
    QJsonObject cambiosConfiguracion() const;

    // Group queries.
    struct Encabezado
    {
        QString locacion;
        QString tiempo;

        bool operator==(const Encabezado &) const = default;
    };
    // Location and time of day of a heading, upper-cased, as the scene index reads headings.
    static Encabezado encabezado(const QString &texto);
    // "NOCHE", "TARDE", "DÍA" or "OTRO" for an upper-cased time of day.
    static QString momento(const QString &tiempo);
    std::optional<QJsonObject> grupoDe(const QString &escenaId) const;
    QStringList miembros(const QString &escenaId) const;
    // Group id to its members in script order, only groups of two or more.
    QHash<QString, QStringList> miembrosPorGrupo() const;
    // Why `escena` cannot share a group with `referencia`; nothing when it can.
    static std::optional<QString> motivoIncompatible(const Renglon &referencia,
                                                     const Renglon &escena, const QString &numero);

    // Group changes; a text is a refusal to show, and then nothing changed.
    std::optional<QString> editarGrupo(const std::optional<QString> &grupo,
                                       const QStringList &escenas,
                                       const QHash<QString, QString> &numeros);
    void cambiarGrupo(const QString &grupo, const std::optional<QString> &nombre,
                      const std::optional<QString> &color);
    void separar(const QString &escenaId);
    void desagrupar(const QString &grupo);
    void sincronizarProgramacion(const QString &grupo);

private:
    QJsonObject nuevoGrupo(const Renglon &primera) const;
    std::optional<QString> revisarCompatibles(const QList<qsizetype> &indices,
                                              const QHash<QString, QString> &numeros) const;

    // "grupos_escenas" as it was read, so an untouched array is never written back.
    QList<QJsonObject> gruposLeidos_;
};
