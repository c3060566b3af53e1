#include "HojasCalendario.h"

#include "calendario/VistaCalendario.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasCalendario {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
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
