/*
 * Connects two scene-group sheets to an editor window's sheet host, one under a sheet action and
 * the other under the window's group-edition request. Each registration hands over a factory that
 * takes the parent widget and returns the sheet's content. Without a sheet host nothing is
 * registered.
 */
#include "HojasEscenas.h"

#include "escenas/VistaElegirEscenasGrupo.h"
#include "escenas/VistaEscenasAgrupadas.h"
#include "produccion/FilaEscena.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasEscenas {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    // The factories are kept beyond this call and can run when the session or the window is
    // already destroyed. A QPointer then reads as null, where a captured reference would dangle.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("escenasAgrupadas")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Grupos de escenas"),
                               padre);
                       return new VistaEscenasAgrupadas(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.peticion<EdicionGrupo>(
        QStringLiteral("edicionGrupo"),
        QBindable<std::optional<EdicionGrupo>>(&control.edicionGrupo),
        [sesionDebil, controlDebil](QWidget *padre, const EdicionGrupo &edicion) -> QWidget * {
            // With either object gone there is nothing to build the view on, so a titled
            // placeholder takes its place and the factory still returns a widget.
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Elegir escenas del grupo"),
                    padre);
            // The rows as laid out at this moment.
            return new VistaElegirEscenasGrupo(edicion, *sesionDebil, *controlDebil,
                                               numerosEscenas(controlDebil->filasActuales()),
                                               padre);
        });
}

} // namespace HojasEscenas
