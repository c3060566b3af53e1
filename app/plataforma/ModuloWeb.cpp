#include "plataforma/ModuloWeb.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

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

// The module's file sits beside the library this code is in: the build folder's app/, or the
// installed libraries' folder. A program linked statically has the module in it already.
QString archivoModulo()
{
    Dl_info informacion {};
    if (dladdr(reinterpret_cast<const void *>(&archivoModulo), &informacion) != 0
        && informacion.dli_fname) {
        const QString aqui
            = QFileInfo(QString::fromLocal8Bit(informacion.dli_fname)).absolutePath();
        return aqui + QStringLiteral("/libDravelinWeb.so");
    }
    return QStringLiteral("DravelinWeb");
}

} // namespace

ModuloWeb &ModuloWeb::cargar()
{
    if (!registrado()) {
        QLibrary biblioteca(archivoModulo());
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
