// Any file given to the Fountain reader.
#include "Objetivo.h"

#include "lectores/LectorFountain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    Objetivo::sinFallos([&] { LectorFountain::leer(Objetivo::bytes(datos, largo)); });
    return 0;
}
