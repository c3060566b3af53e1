#include "HojaNavegador.h"

#include "servicio/Cuenta.h"

#include <QDesktopServices>

void HojaNavegador::abrir(const QUrl &direccion)
{
    if (!QDesktopServices::openUrl(direccion))
        Q_EMIT fallida(Cuenta::textoSinNavegador());
}
