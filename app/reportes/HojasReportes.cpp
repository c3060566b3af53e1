#include "HojasReportes.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "ventana/HojaPendiente.h"
#include "reportes/VistaReportes.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasReportes {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("reportes")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Reportes y Strips"),
                               padre);
                       return new VistaReportes(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasReportes
