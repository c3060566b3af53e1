#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/DatosStrip.h"

#include <QDialog>

#include <functional>

// The archive of the calendar: the archived strips in calendar order, each in its colours and,
// while the calendar can be edited, with the button that brings it back to the unscheduled
// column.
class ArchivoCalendario : public QDialog
{
    Q_OBJECT

public:
    using Datos = std::function<DatosStrip(const CalendarioRodaje::Item &)>;
    using Regresar = std::function<void(const QString &id)>;

    ArchivoCalendario(const QList<CalendarioRodaje::Item> &todos, const Datos &datos, bool editable,
                      Regresar regresar, QWidget *padre = nullptr);

    // The edit that brings an archived strip back: out of the archive, then last in the column.
    static void regresar(CalendarioRodaje &cal, const QString &id);
};
