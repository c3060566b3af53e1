#include "HojasImpresion.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "ventana/HojaPendiente.h"
#include "impresion/VistaSides.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasImpresion {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("sides")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Sides"), padre);
                       return new VistaSides(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasImpresion
