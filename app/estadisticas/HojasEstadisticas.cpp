/*
 * Hands the window's sheet host one factory for the structures sheet and one for the statistics
 * sheet, each tied to its sheet action.
 */
#include "HojasEstadisticas.h"

#include "estadisticas/VistaEstadisticas.h"
#include "estadisticas/VistaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasEstadisticas {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    // A window without a sheet host registers nothing.
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    // The factories keep the addresses of the session and window, not copies, so both must outlive
    // any call the host makes to them.
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("estructuras")),
        [sesion = &sesion](QWidget *padre) { return new VistaEstructuras(*sesion, padre); });
    anfitrion.hoja(acciones.hoja(QStringLiteral("estadisticas")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaEstadisticas(*sesion, *control, padre);
                   });
}

} // namespace HojasEstadisticas
