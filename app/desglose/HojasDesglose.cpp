/*
 * Tells the window's sheet host how to create the breakdown sheets. Three open from optional
 * request properties of the window, whose value is passed to the factory; the fourth belongs to
 * the "elementos" action. Each factory builds its view, or a placeholder sheet with the same
 * purpose in its title if an object the view needs no longer exists.
 */
#include "HojasDesglose.h"

#include "desglose/VistaAnadirElemento.h"
#include "desglose/VistaEditarElemento.h"
#include "desglose/VistaElementos.h"
#include "desglose/VistaHojaBreakdown.h"
#include "locaciones/VistaLocaciones.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasDesglose {

// Without a host there is nowhere to register, so the function leaves before touching the actions.
void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    // The factories are kept and run later, when session or window may already be destroyed, so
    // they capture weak pointers and not the references.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.peticion<PeticionElemento>(
        QStringLiteral("peticionElemento"),
        QBindable<std::optional<PeticionElemento>>(&control.peticionElemento),
        [controlDebil](QWidget *padre, const PeticionElemento &peticion) -> QWidget * {
            // Only the window is checked, because this view takes nothing from the session.
            if (!controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Añadir elemento de desglose"),
                    padre);
            return new VistaAnadirElemento(peticion, *controlDebil, padre);
        });
    anfitrion.peticion<ElementoEditando>(
        QStringLiteral("elementoEditando"),
        QBindable<std::optional<ElementoEditando>>(&control.elementoEditando),
        [sesionDebil](QWidget *padre, const ElementoEditando &editando) -> QWidget * {
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Editar elemento de desglose"),
                    padre);
            return new VistaEditarElemento(editando, *sesionDebil, padre);
        });
    anfitrion.peticion<HojaPedida>(
        QStringLiteral("hojaBreakdown"),
        QBindable<std::optional<HojaPedida>>(&control.hojaBreakdown),
        [sesionDebil, controlDebil](QWidget *padre, const HojaPedida &pedida) -> QWidget * {
            // This view takes both by reference, so losing either one leads to the placeholder.
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Hoja de desglose"), padre);
            return new VistaHojaBreakdown(pedida.escenaId, *sesionDebil, *controlDebil, padre);
        });
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("elementos")),
        [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
            // Only the session is required here; the window is passed as a plain pointer, which is
            // null if it is gone.
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Elementos del proyecto"), padre);
            return new VistaElementos(*sesionDebil, controlDebil.data(), padre);
        });
}

} // namespace HojasDesglose
