#pragma once

#include "produccion/CalendarioRodaje.h"

#include <QPointer>
#include <QWidget>

class FichaItem;
class TableroCalendario;

// The unscheduled column "Por asignar": the strips without a date as large cards, the count of
// its scenes and duplicates, and, while the calendar can be edited, the sort menu, the button
// that writes a new banner and the way into automatic scheduling. Strips dropped on it lose
// their date and go to its end.
class PorAsignar : public QWidget
{
    Q_OBJECT

public:
    explicit PorAsignar(TableroCalendario *tablero, QWidget *padre = nullptr);

    QList<FichaItem *> fichas() const;

    // The sort key of a scene number: its leading digits as eight digits, a point, and the
    // letter after them as two ("12A" gives "00000012.01"; "A5" gives "00000000.01").
    static QString numeroOrden(const QString &numero);
    // The key of each entry of "Ordenar Strips", in menu order, read from the board's calendar,
    // rows and catalogue as they are now.
    enum class Orden { numero, locacion, set, tiempo };
    static CalendarioRodaje::ClaveOrden clave(Orden orden, const TableroCalendario &tablero);

private:
    QPointer<TableroCalendario> m_tablero;
};
