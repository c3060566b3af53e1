#pragma once

#include "comun/Error.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input as bytes, and the rule that a refusal is the reader's
// or the core's own typed error. Anything else (a crash, another exception, a hang) is a finding.
namespace Objetivo {

inline QByteArray bytes(const uint8_t *datos, size_t largo)
{
    return QByteArray(reinterpret_cast<const char *>(datos), qsizetype(largo));
}

// Runs `leer`; our typed errors are the expected answer to bad input.
template<typename F>
void sinFallos(F &&leer)
{
    try {
        leer();
    } catch (const Error &) { }
}

} // namespace Objetivo
