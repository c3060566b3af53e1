#pragma once

#include "servicio/Cuenta.h"

#include <QCoroTask>

// The application's part of signing out: the alerts about local scripts and unsent offline work,
// and what is erased from this computer once the token is gone. `pasos` are these steps as the
// application hands them to the account (`AnfitrionCuenta`) at start-up.
namespace CierreSesion {

Cuenta::PasosCierre pasos();

// Asks about the local scripts (uploading them, keeping them, or cancelling), then
// `confirmarPendientes`. False when the user stopped the sign-out.
QCoro::Task<bool> confirmar();
// Waits for one pass without uploads, then warns when offline work would be lost; false unless
// the user chose to sign out anyway.
QCoro::Task<bool> confirmarPendientes();
// Deletes the offline copies and offline locations folders, refreshes the engine, makes the
// library forget the account and reloads it.
QCoro::Task<> olvidar();

} // namespace CierreSesion
