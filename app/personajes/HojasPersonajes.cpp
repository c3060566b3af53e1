#include "HojasPersonajes.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "personajes/VistaPersonajes.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasPersonajes {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("personajes")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaPersonajes(*sesion, *control, padre);
                   });
}

} // namespace HojasPersonajes
