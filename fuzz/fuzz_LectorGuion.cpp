// Any file given to the ".guion" reader.
#include "Objetivo.h"

#include "lectores/LectorGuion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    Objetivo::sinFallos([&] { LectorGuion::leer(Objetivo::bytes(datos, largo)); });
    return 0;
}
