/*
 * Gives the window's sheet host one factory for each of the three production boards, keyed by the
 * matching sheet action. Nothing is built here: a factory makes its view when it is called with a
 * parent widget. The factories share weak pointers to the session and the window.
 */
#include "HojasTiras.h"

#include "sesion/SesionGuion.h"
#include "tiras/VistaDayOutOfDays.h"
#include "tiras/VistaStripboard.h"
#include "tiras/VistaStripboardCalendario.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasTiras {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    // A window without a sheet host gets no registration at all.
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    // The factories can be called after this function has returned, so they hold `QPointer`s,
    // which turn null on destruction, rather than the references passed in.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(acciones.hoja(QStringLiteral("stripboard")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       // With either object gone, a placeholder under the same title is returned,
                       // so the caller still receives a widget and the view never gets a dead
                       // reference.
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Stripboard General"),
                               padre);
                       return new VistaStripboard(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("stripboardCalendario")),
        [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Stripboard del calendario"),
                    padre);
            return new VistaStripboardCalendario(*sesionDebil, *controlDebil, padre);
        });
    // The host is used directly only during registration; the factory itself captures just the two
    // weak pointers.
    anfitrion.hoja(acciones.hoja(QStringLiteral("dayOutOfDays")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Day out of days"),
                               padre);
                       return new VistaDayOutOfDays(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasTiras
