#include "HojasAlmacen.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "notas/VistaCompartir.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasAlmacen {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    anfitrion.hoja(
        control.acciones().hoja(QStringLiteral("compartir")),
        [sesion = &sesion](QWidget *padre) { return new VistaCompartir(*sesion, padre); });
}

} // namespace HojasAlmacen
