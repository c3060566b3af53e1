/*
 * Keeps the web module's single loader in a function-local static, built on first use. A failed
 * load stops at `qFatal`, so `cargar` can return a reference, not a pointer.
 */
#include "plataforma/ModuloWeb.h"

#include "comun/CargaModulo.h"

namespace {

CargaModulo<ModuloWeb> &cargaWeb()
{
    static CargaModulo<ModuloWeb> modulo(QStringLiteral("DravelinWeb"));
    return modulo;
}

} // namespace

ModuloWeb &ModuloWeb::cargar()
{
    QString motivo;
    ModuloWeb *modulo = cargaWeb().cargar(&motivo);
    if (!modulo)
        qFatal("No se pudo cargar el módulo web: %s", qPrintable(motivo));
    return *modulo;
}

bool ModuloWeb::cargado()
{
    return cargaWeb().cargado();
}

void ModuloWeb::registrar(ModuloWeb &modulo)
{
    cargaWeb().registrar(modulo);
}
