#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/FilaEscena.h"

#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// The data every production report is computed from: the shooting calendar, the scene rows by
// scene id, the breakdown catalogue, the colours of the scene types and the script's title. It
// is built from the script's state when a report is asked for and then only read; each answer is
// recomputed from the calendar, nothing is cached but indexes of the lines and the catalogue.
class ReportesDatos
{
    Q_DECLARE_TR_FUNCTIONS(ReportesDatos)

public:
    // A scene strip or duplicate placed on a shooting day.
    struct Agendado
    {
        CalendarioRodaje::Item item;
        QString fecha;
        // The strip's heading line; for a group strip, a copy carrying the members' breakdown,
        // summaries and times.
        Renglon escena;
        FilaEscena fila;
        // The member scenes' rows in member order; members without a row are left out.
        QList<FilaEscena> miembros;

        // "12 · 14" for a group, "7B" for a duplicate.
        QString numero() const;
        qint64 octavos() const;
    };

    // The closing line of a shooting day.
    struct Fin
    {
        QString fecha;
        QString texto;
    };
    // One line of the day sequence: a strip, a banner's stored record, or the end of a day.
    using Linea = std::variant<Agendado, QJsonObject, Fin>;

    // Where and for how long one catalogue entry is needed.
    struct Resumen
    {
        QJsonObject entrada;
        QStringList fechas;
        qint64 octavos = 0;
        QStringList escenas;
        QStringList sets;
    };

    // Scheduled scenes sharing a set, a location or a prop.
    struct Grupo
    {
        QString nombre;
        QString inicio;
        QString fin;
        qint64 dias = 0;
        qint64 octavos = 0;
    };

    // What a grouping key function returns for one scheduled scene.
    struct Clave
    {
        QString clave;
        QString nombre;
    };
    using FuncionClave = std::function<QList<Clave>(const Agendado &)>;

    // One box of the breakdown sheet and the categories it lists.
    struct Caja
    {
        QString titulo;
        QSet<QString> categorias;
    };

    ReportesDatos(CalendarioRodaje cal, const QList<FilaEscena> &filas, QList<QJsonObject> catalogo,
                  QHash<QString, QString> colores, QString titulo);

    const CalendarioRodaje &cal() const { return m_cal; }
    const QHash<QString, FilaEscena> &filas() const { return m_filas; }
    const QList<QJsonObject> &catalogo() const { return m_catalogo; }
    const QHash<QString, QString> &colores() const { return m_colores; }
    const QString &titulo() const { return m_titulo; }

    // The scheduled scenes in shooting order: day by day, each day in its order.
    QList<Agendado> agendados(const std::optional<QString> &unidad = std::nullopt) const;
    // Every shooting day's strips and banners, closed by its end-of-day line; a day without a
    // strip of the unit gives nothing, not even its banners.
    QList<Linea> secuencia(const std::optional<QString> &unidad = std::nullopt) const;
    QString finDeDia(const QString &fecha,
                     const std::optional<QString> &unidad = std::nullopt) const;
    // The fill of a strip: its scene type's colour, else a light grey.
    QColor color(const Agendado &agendado) const;

    // Dark grey on a light fill, white otherwise.
    static QColor contraste(const QColor &fondo);
    // "5 feb 2024" / "Feb 5, 2024" in the interface language at UTC; empty for no date.
    static QString fechaCorta(const std::optional<QString> &fecha);
    // "Lunes, 5 De Febrero De 2024", each word capitalised; a text that is no date unchanged.
    static QString fechaLarga(const QString &fecha);

    // Summaries and groupings (ReportesDatosResumen.cpp).

    // Per catalogue id, the summary of the entries of `categorias` that scheduled scenes of the
    // unit need.
    QHash<QString, Resumen> resumen(const QSet<QString> &categorias,
                                    const std::optional<QString> &unidad = std::nullopt) const;
    // The scheduled scenes of every unit grouped by the keys `clave` gives, sorted by name.
    QList<Grupo> agrupar(const FuncionClave &clave) const;
    // The three groupings the reports use.
    static QList<Clave> porSet(const Agendado &agendado);
    QList<Clave> porLocacion(const Agendado &agendado) const;
    QList<Clave> porProp(const Agendado &agendado) const;

    // The cast entries with a cast id, in cast-id order.
    QList<QJsonObject> repartoConId() const;
    // The cast ids of a scene's cast, in cast-id order.
    QStringList castIds(const Renglon &escena) const;
    // The labels of a scene's breakdown items of `categorias`, then its references to them.
    QStringList items(const Renglon &escena, const QSet<QString> &categorias) const;

    static const QList<Caja> &cajasBreakdown();
    // How many extras a text announces: its leading number, or 1 without one.
    static qint64 cantidadExtras(const QString &texto);

private:
    std::optional<Agendado> agendado(const CalendarioRodaje::Item &item,
                                     const QString &fecha) const;
    QList<QJsonObject> unidades() const;
    // The calendar's line with that id, found through `m_lineas`.
    const Renglon *lineaDe(const QString &id) const;
    // The first catalogue entry whose "id" is that text; none for a value that is no text.
    const QJsonObject *entradaDe(const QJsonValue &id) const;
    // The name a scene element shows, its catalogue item found through the index.
    QString nombreDe(const QJsonObject &elemento) const;

    CalendarioRodaje m_cal;
    QHash<QString, FilaEscena> m_filas;
    QList<QJsonObject> m_catalogo;
    QHash<QString, QString> m_colores;
    QString m_titulo;
    // Indexes into the calendar's lines by line id and into the catalogue by entry id, the
    // first of each id: every strip looks its scenes and their items up.
    QHash<QString, qsizetype> m_lineas;
    QHash<QString, qsizetype> m_entradas;
};
