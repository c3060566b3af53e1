/*
 * Ties the "compartir" sheet action to a factory that builds a VistaCompartir over the session,
 * which is captured by address and so must outlive the registration.
 */
#include "HojasAlmacen.h"

#include "notas/VistaCompartir.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasAlmacen {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    anfitrion.hoja(
        control.acciones().hoja(QStringLiteral("compartir")),
        [sesion = &sesion](QWidget *padre) { return new VistaCompartir(*sesion, padre); });
}

} // namespace HojasAlmacen
