#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/DatosStrip.h"
#include "produccion/Disponibilidad.h"
#include "produccion/FilaEscena.h"

#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the month grid, its day cells, the unscheduled column and every strip card share with the
// calendar window that shows them. The window refreshes the snapshot (calendar, selection,
// whether it can be edited) before it rebuilds its body; the drag target `sobre` changes while
// a drag hovers and only repaints, so no widget under the pointer is rebuilt mid-drag. The
// parts hand every gesture back through the signals and `soltar`: they change nothing
// themselves.
class TableroCalendario : public QObject
{
    Q_OBJECT

public:
    using Datos = std::function<DatosStrip(const CalendarioRodaje::Item &)>;
    using Conflictos = std::function<Disponibilidad::Conflictos(const CalendarioRodaje::Item &,
                                                                const std::optional<QString> &)>;
    // Dropped texts, the date (none: the unscheduled column) and the strip to insert before;
    // whether the drop was taken.
    using Soltar = std::function<bool(const QStringList &, const std::optional<QString> &,
                                      const std::optional<QString> &)>;

    // The drag target of the unscheduled column.
    static QString sinAsignar() { return QStringLiteral("sin-asignar"); }

    explicit TableroCalendario(CalendarioRodaje cal, QObject *padre = nullptr);

    const CalendarioRodaje &cal() const { return *m_cal; }
    void setCal(CalendarioRodaje cal);

    // The production start date when it is set as a non-empty text.
    std::optional<QString> inicio() const;
    // Whether a date sorts before the production start.
    bool antesDelInicio(const QString &fecha) const;

    // A strip's display data; without a reader, what the calendar alone gives.
    DatosStrip datosDe(const CalendarioRodaje::Item &item) const;
    // A strip's conflicts on a date; without a reader, none.
    Disponibilidad::Conflictos conflictosDe(const CalendarioRodaje::Item &item,
                                            const std::optional<QString> &fecha) const;

    // The ids a gesture on `item` acts on: every selected id when the selection holds it and at
    // least one more, else the strip alone.
    QStringList objetivo(const CalendarioRodaje::Item &item) const;

    // Every text split at "," with the empty pieces dropped, in order.
    static QStringList ids(const QStringList &textos);

    const std::optional<QString> &sobre() const { return m_sobre; }
    void setSobre(const std::optional<QString> &sobre);
    // Clears the drag target only while it still names `valor`: another part may have taken it.
    void dejar(const QString &valor);

    Datos datos;
    Conflictos conflictos;
    Soltar soltar;
    QSet<QString> seleccion;
    bool editable = true;
    // The script's shooting units (the first is the main one).
    QList<QJsonObject> unidades;
    // The scene rows and the breakdown catalogue the column's sort keys read.
    QList<FilaEscena> filas;
    QList<QJsonObject> catalogo;
    // The assistant's state of the script (its "agendaActiva" offers automatic scheduling).
    QJsonObject estadoNexvia;

Q_SIGNALS:
    void sobreCambiado();
    // A click on a strip; `alternar`: Ctrl was held.
    void pulsado(const CalendarioRodaje::Item &item, bool alternar);
    // A double click on a strip.
    void abrirPedido(const CalendarioRodaje::Item &item);
    // The context menu of a strip card: the clicked strip, the ids the menu acts on and where
    // the menu goes, in global coordinates.
    void menuPedido(const CalendarioRodaje::Item &item, const QStringList &ids,
                    const QPoint &global);
    // A new banner on a date (none: the unscheduled column).
    void nuevoBannerPedido(const std::optional<QString> &fecha);
    // The scheduling options.
    void agendaPedida();
    // The unscheduled column sorted by one of its keys.
    void ordenPedido(const CalendarioRodaje::ClaveOrden &clave);

private:
    std::unique_ptr<CalendarioRodaje> m_cal;
    std::optional<QString> m_sobre;
};
