#include "AvisoSinCuenta.h"

#include "almacen/GuardadoLocal.h"
#include "plataforma/Colocacion.h"
#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace AvisoSinCuenta {

void avisar()
{
    if (GuardadoLocal::activo() || Cuenta::shared().conSesion())
        return;
    QSettings ajustes;
    const QString clave = u"avisoGuionesSinCuenta"_s;
    if (ajustes.value(clave).toBool())
        return;
    ajustes.setValue(clave, true);
    // The texts keep the menu commands' context: the new-script command showed them first.
    Escritorio::Aviso aviso;
    aviso.icono = Escritorio::Aviso::Icono::informacion;
    aviso.titulo = u"Tavorline Dravelin"_s;
    aviso.texto = QCoreApplication::translate(
        "Comandos", "No has iniciado sesión, así que el guion se guarda en este equipo.");
    aviso.detalle = QCoreApplication::translate(
        "Comandos", "Cuando inicies sesión podrás subirlo a Tavorline desde Guiones.");
    aviso.objeto = u"avisoSinCuenta"_s;
    // It comes as the new script opens, while the user starts to write in it: the keys are the
    // script's, and the notice waits beside it to be closed, over the window that shows the
    // script, which the window manager then keeps it in front of however the two come up.
    aviso.padre = Colocacion::ventanaPrincipal();
    aviso.modalidad = Qt::NonModal;
    aviso.sinTeclado = true;
    Escritorio::actual().abrirAviso(aviso);
}

} // namespace AvisoSinCuenta
