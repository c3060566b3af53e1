/*
 * Keeps the video module's single loader in a function-local static, built on first use, so a
 * library registering itself while loading finds it there.
 */
#include "plataforma/ModuloVideo.h"

#include "comun/CargaModulo.h"

namespace {

CargaModulo<ModuloVideo> &cargaVideo()
{
    static CargaModulo<ModuloVideo> modulo(QStringLiteral("DravelinVideo"));
    return modulo;
}

} // namespace

ModuloVideo *ModuloVideo::cargar(QString *motivo)
{
    return cargaVideo().cargar(motivo);
}

bool ModuloVideo::cargado()
{
    return cargaVideo().cargado();
}

void ModuloVideo::registrar(ModuloVideo &modulo)
{
    cargaVideo().registrar(modulo);
}
