/*
 * Ties the "locaciones" sheet action to a factory that builds the sheet's widget under the parent
 * it is given.
 */
#include "HojasLocaciones.h"

#include "locaciones/VistaLocaciones.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasLocaciones {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    // The factory can run after this call has returned, so it captures guarded pointers, which
    // turn null when their object is destroyed, instead of the references.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("locaciones")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Locaciones"), padre);
                       return new VistaLocaciones(*sesionDebil, controlDebil.data(), padre);
                   });
}

} // namespace HojasLocaciones
