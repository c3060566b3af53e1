/*
 * Fixes glibc's allocator thresholds, which also turns off their dynamic adjustment, and trims its
 * heap on demand; without glibc both functions do nothing.
 */
#include "Monton.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Monton {

void ponerUmbrales()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void devolverSobrante()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace Monton
