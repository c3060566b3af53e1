/*
 * Forwards loading, the loaded check and registration to one function-local loader, built on first
 * use, so all three share its state.
 */
#include "lectores/ModuloPdf.h"

#include "comun/CargaModulo.h"

namespace {

CargaModulo<ModuloPdf> &cargaPdf()
{
    static CargaModulo<ModuloPdf> modulo(QStringLiteral("DravelinPdf"));
    return modulo;
}

} // namespace

ModuloPdf *ModuloPdf::cargar(QString *motivo)
{
    return cargaPdf().cargar(motivo);
}

bool ModuloPdf::cargado()
{
    return cargaPdf().cargado();
}

void ModuloPdf::registrar(ModuloPdf &modulo)
{
    cargaPdf().registrar(modulo);
}
