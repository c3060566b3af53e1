#include "HojasPersonajes.h"

#include "personajes/VistaPersonajes.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasPersonajes {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("personajes")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaPersonajes(*sesion, *control, padre);
                   });
}

} // namespace HojasPersonajes
