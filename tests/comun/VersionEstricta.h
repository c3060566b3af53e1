#pragma once

#include <cstdlib>

// A test program holds the core to its version check: a hand-back made on a version of the script
// the core has left stops the program instead of being placed as safely as can be. Every test
// program's main calls this first.
inline void exigirVersionEstricta()
{
    setenv("DRAVELIN_VERSION_ESTRICTA", "1", 0);
}
