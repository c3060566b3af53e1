#pragma once

// The heap a piece of code takes, counted exactly: this program's malloc and its kin go through
// the C library's own functions and, while a count is open, add up the usable size of every block
// taken and given back. Include it in one benchmark program only (it defines malloc).
//
//     MontonContado::abrir();
//     leer(...);
//     const long long pico = MontonContado::cerrar(); // the most in use at once, in bytes

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t largo);
void __libc_free(void *bloque);
void *__libc_calloc(size_t cuantos, size_t largo);
void *__libc_realloc(void *bloque, size_t largo);
void *__libc_memalign(size_t alineacion, size_t largo);
}

namespace MontonContado {

namespace Interno {

inline std::atomic<bool> abierto {false};
// Bytes taken minus bytes given back since the count opened; it may go below zero when blocks
// taken before are given back.
inline std::atomic<long long> enUso {0};
inline std::atomic<long long> pico {0};

inline void tomado(void *bloque)
{
    if (!bloque || !abierto.load(std::memory_order_relaxed))
        return;
    const long long ahora = enUso += static_cast<long long>(malloc_usable_size(bloque));
    long long visto = pico.load(std::memory_order_relaxed);
    while (ahora > visto && !pico.compare_exchange_weak(visto, ahora)) { }
}

inline void devuelto(void *bloque)
{
    if (bloque && abierto.load(std::memory_order_relaxed))
        enUso -= static_cast<long long>(malloc_usable_size(bloque));
}

} // namespace Interno

inline void abrir()
{
    Interno::enUso = 0;
    Interno::pico = 0;
    Interno::abierto = true;
}

// The most heap in use at once since `abrir`, over what was in use then.
inline long long cerrar()
{
    Interno::abierto = false;
    return Interno::pico;
}

} // namespace MontonContado

extern "C" {

void *malloc(size_t largo) noexcept
{
    void *bloque = __libc_malloc(largo);
    MontonContado::Interno::tomado(bloque);
    return bloque;
}

void free(void *bloque) noexcept
{
    MontonContado::Interno::devuelto(bloque);
    __libc_free(bloque);
}

void *calloc(size_t cuantos, size_t largo) noexcept
{
    void *bloque = __libc_calloc(cuantos, largo);
    MontonContado::Interno::tomado(bloque);
    return bloque;
}

void *realloc(void *bloque, size_t largo) noexcept
{
    MontonContado::Interno::devuelto(bloque);
    void *nuevo = __libc_realloc(bloque, largo);
    // A failed realloc leaves the old block where it was.
    MontonContado::Interno::tomado(nuevo || largo == 0 ? nuevo : bloque);
    return nuevo;
}

void *memalign(size_t alineacion, size_t largo) noexcept
{
    void *bloque = __libc_memalign(alineacion, largo);
    MontonContado::Interno::tomado(bloque);
    return bloque;
}

void *aligned_alloc(size_t alineacion, size_t largo) noexcept
{
    return memalign(alineacion, largo);
}

int posix_memalign(void **destino, size_t alineacion, size_t largo) noexcept
{
    if (alineacion < sizeof(void *) || (alineacion & (alineacion - 1)) != 0)
        return EINVAL;
    void *bloque = memalign(alineacion, largo);
    if (!bloque && largo != 0)
        return ENOMEM;
    *destino = bloque;
    return 0;
}

void *valloc(size_t largo) noexcept
{
    return memalign(4096, largo);
}

void *pvalloc(size_t largo) noexcept
{
    return memalign(4096, (largo + 4095) & ~size_t(4095));
}

} // extern "C"
