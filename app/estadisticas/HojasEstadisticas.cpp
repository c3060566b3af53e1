#include "HojasEstadisticas.h"

#include "estadisticas/VistaEstadisticas.h"
#include "estadisticas/VistaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasEstadisticas {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
    AccionesEditor &acciones = control.acciones();
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("estructuras")),
        [sesion = &sesion](QWidget *padre) { return new VistaEstructuras(*sesion, padre); });
    anfitrion.hoja(acciones.hoja(QStringLiteral("estadisticas")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaEstadisticas(*sesion, *control, padre);
                   });
}

} // namespace HojasEstadisticas
