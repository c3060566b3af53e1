// Any file given to the PDF import: its text runs, then the core's classification of them.
#include "Objetivo.h"

#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorPdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    static NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    const std::optional<QByteArray> paginas = LectorPdf::paginas(Objetivo::bytes(datos, largo));
    if (paginas)
        Objetivo::sinFallos([&] { nucleo.importarPdf(*paginas); });
    return 0;
}
