#include "HojasLocaciones.h"

#include "editor/AccionesEditor.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/HojaPendiente.h"
#include "locaciones/VistaLocaciones.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasLocaciones {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("locaciones")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Locaciones"), padre);
                       return new VistaLocaciones(*sesionDebil, controlDebil.data(), padre);
                   });
}

} // namespace HojasLocaciones
