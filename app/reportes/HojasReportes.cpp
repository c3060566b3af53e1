/*
 * Registers with the window's sheet host a factory that builds the reports view; a window without
 * a host is left as it is.
 */
#include "HojasReportes.h"

#include "reportes/VistaReportes.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasReportes {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    // The factory runs after this function has returned, when the session or the window may
    // already be destroyed. These pointers then become null and a placeholder is built instead of
    // dereferencing them.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("reportes")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Reportes y Strips"),
                               padre);
                       return new VistaReportes(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasReportes
