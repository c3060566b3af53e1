#pragma once

// The one-time notice that a script made without an account is kept on this computer.
namespace AvisoSinCuenta {

// Shows the notice once ever (remembered in the settings), when nobody is signed in and the
// saving mode is not local anyway. Does not block.
void avisar();

} // namespace AvisoSinCuenta
