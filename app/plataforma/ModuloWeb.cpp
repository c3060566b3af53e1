#include "plataforma/ModuloWeb.h"

#include "comun/ArchivoModulo.h"

#include <QLibrary>

namespace {

ModuloWeb *&registrado()
{
    static ModuloWeb *modulo = nullptr;
    return modulo;
}

ModuloWeb::AbrirVentana &abridor()
{
    static ModuloWeb::AbrirVentana abrir;
    return abrir;
}

} // namespace

ModuloWeb &ModuloWeb::cargar()
{
    if (!registrado()) {
        QLibrary biblioteca(archivoModulo(QStringLiteral("DravelinWeb"), &registrado()));
        // Never unloaded: its widgets and the engine live as long as the application.
        biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
        if (!biblioteca.load())
            qFatal("No se pudo cargar el módulo web: %s", qPrintable(biblioteca.errorString()));
        if (!registrado())
            qFatal("El módulo web %s no se registró", qPrintable(biblioteca.fileName()));
    }
    return *registrado();
}

bool ModuloWeb::cargado()
{
    return registrado() != nullptr;
}

void ModuloWeb::registrar(ModuloWeb &modulo)
{
    registrado() = &modulo;
    if (abridor())
        modulo.ponerAbridor(abridor());
}

void ModuloWeb::usarAbridor(AbrirVentana abrir)
{
    abridor() = std::move(abrir);
    if (registrado())
        registrado()->ponerAbridor(abridor());
}
