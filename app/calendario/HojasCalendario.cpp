#include "HojasCalendario.h"

#include "calendario/VistaCalendario.h"
#include "editor/AccionesEditor.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/HojaPendiente.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasCalendario {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("calendario")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Calendario de rodaje"),
                               padre);
                       return new VistaCalendario(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasCalendario
