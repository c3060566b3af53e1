// Any file given to the Final Draft reader.
#include "Objetivo.h"

#include "lectores/LectorFdx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    Objetivo::sinFallos([&] { LectorFdx::leer(Objetivo::bytes(datos, largo)); });
    return 0;
}
