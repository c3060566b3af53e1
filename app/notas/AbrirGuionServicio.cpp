/*
 * Passes a script code to the shared Navegacion, unless it is empty or begins with "archivo:".
 */
#include "AbrirGuionServicio.h"

#include "almacen/Navegacion.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>

namespace AbrirGuionServicio {

bool abrir(const QString &codigo, SesionGuion *sesion)
{
    if (codigo.isEmpty() || codigo.startsWith(QStringLiteral("archivo:"))) {
        // Without a session the refusal shows no notice, and only the false result tells the
        // caller.
        if (sesion)
            sesion->setAviso(QCoreApplication::translate(
                "AbrirGuionServicio", "El servicio respondió con un guion que no se puede abrir."));
        return false;
    }
    Navegacion::shared().setGuion(codigo);
    return true;
}

} // namespace AbrirGuionServicio
