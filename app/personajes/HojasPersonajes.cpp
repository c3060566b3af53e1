/*
 * Registers with the window's sheet host a factory that builds the characters view for the parent
 * it is given.
 */
#include "HojasPersonajes.h"

#include "personajes/VistaPersonajes.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasPersonajes {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    // The factory keeps plain pointers to the session and the window, so both must outlive its
    // last call.
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("personajes")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaPersonajes(*sesion, *control, padre);
                   });
}

} // namespace HojasPersonajes
