/*
 * Connects four sheet actions of an editor window to the dialogs that edit the script. For each
 * action the host receives a function that takes the parent widget and returns a new sheet bound
 * to the session, so this code constructs no sheet itself.
 */
#include "HojasAjustes.h"

#include "ajustes/VistaConfiguracion.h"
#include "ajustes/VistaDetallesProyecto.h"
#include "ajustes/VistaEncabezados.h"
#include "ajustes/VistaMarcaAgua.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasAjustes {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    // A window without a sheet host gets nothing registered, and its actions are left untouched.
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("encabezados")),
        [sesion = &sesion](QWidget *padre) { return new VistaEncabezados(*sesion, padre); });
    anfitrion.hoja(acciones.hoja(QStringLiteral("marcaAgua")), [sesion = &sesion](QWidget *padre) {
        return new VistaMarcaAgua(*sesion, padre);
    });
    anfitrion.hoja(acciones.hoja(QStringLiteral("configuracion")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaConfiguracion(*sesion, *control, padre);
                   });
    QPointer<SesionGuion> sesionDebil(&sesion);
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("detallesProyecto")),
        [sesionDebil](QWidget *padre) -> QWidget * {
            // The weak pointer turns null once the session is destroyed, and a placeholder sheet
            // is returned instead. The two branches return different classes, hence the explicit
            // `QWidget *` return type.
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Detalles del proyecto"), padre);
            return new VistaDetallesProyecto(*sesionDebil, padre);
        });
}

} // namespace HojasAjustes
