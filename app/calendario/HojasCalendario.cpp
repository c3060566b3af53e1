#include "HojasCalendario.h"

#include "calendario/VistaCalendario.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "ventana/HojaPendiente.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasCalendario {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    QPointer<AnfitrionHojas> anfitrionDebil(&anfitrion);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("calendario")),
                   [sesionDebil, controlDebil, anfitrionDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Calendario de rodaje"),
                               padre);
                       auto *vista = new VistaCalendario(*sesionDebil, *controlDebil, padre);
                       // The stripboard and a scene's sheet open over the calendar, made by the
                       // areas that register them.
                       vista->setAnfitrion(anfitrionDebil);
                       return vista;
                   });
}

} // namespace HojasCalendario
