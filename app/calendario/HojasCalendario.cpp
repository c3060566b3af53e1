/*
 * Connects the shooting calendar to an editor window: a command that asks for automatic
 * scheduling, and a factory the sheet host uses to build the calendar view. The command only
 * raises a flag on the window and opens the sheet's action.
 */
#include "HojasCalendario.h"

#include "calendario/VistaCalendario.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// "Agendar strips" opens the shooting calendar on its automatic scheduling.
void registrarComandos(VentanaEditor &control)
{
    control.acciones().comando(QStringLiteral("agendarStrips"), [&control] {
        // Set before the sheet is opened, so the request is already there when the view comes up.
        control.agendaPedida = true;
        control.acciones().abrir(QStringLiteral("calendario"));
    });
}

} // namespace

namespace HojasCalendario {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    registrarComandos(control);
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    // The command above is registered even in a window without a sheet host; only the factory is
    // skipped.
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    QPointer<AnfitrionHojas> anfitrionDebil(&anfitrion);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("calendario")),
                   [sesionDebil, controlDebil, anfitrionDebil](QWidget *padre) -> QWidget * {
                       // The factory may run long after registration, so it holds weak pointers
                       // and falls back to a placeholder sheet once the session or the window is
                       // gone.
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Calendario de rodaje"),
                               padre);
                       auto *vista = new VistaCalendario(*sesionDebil, *controlDebil, padre);
                       // The stripboard and a scene's sheet open over the calendar, made by the
                       // areas that register them.
                       vista->setAnfitrion(anfitrionDebil);
                       return vista;
                   });
}

} // namespace HojasCalendario
