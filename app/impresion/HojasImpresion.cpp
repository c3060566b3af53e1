#include "HojasImpresion.h"

#include "impresion/VistaSides.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasImpresion {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("sides")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Sides"), padre);
                       return new VistaSides(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasImpresion
