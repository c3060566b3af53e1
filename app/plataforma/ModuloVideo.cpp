#include "plataforma/ModuloVideo.h"

#include "plataforma/ArchivoModulo.h"

#include <QLibrary>

#include <atomic>
#include <mutex>

namespace {

std::atomic<ModuloVideo *> videoRegistrado = nullptr;

} // namespace

ModuloVideo *ModuloVideo::cargar(QString *motivo)
{
    static std::mutex cargando;
    static QString fallo;
    if (ModuloVideo *modulo = videoRegistrado.load())
        return modulo;
    const std::lock_guard cerrojo(cargando);
    if (!videoRegistrado.load() && fallo.isEmpty()) {
        QLibrary biblioteca(archivoModulo(QStringLiteral("DravelinVideo")));
        // Never unloaded: a reading may be under way on another thread.
        biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
        if (!biblioteca.load())
            fallo = biblioteca.errorString();
        else if (!videoRegistrado.load())
            fallo = QStringLiteral("%1 no se registró").arg(biblioteca.fileName());
    }
    if (motivo)
        *motivo = fallo;
    return videoRegistrado.load();
}

bool ModuloVideo::cargado()
{
    return videoRegistrado.load() != nullptr;
}

void ModuloVideo::registrar(ModuloVideo &modulo)
{
    videoRegistrado.store(&modulo);
}
