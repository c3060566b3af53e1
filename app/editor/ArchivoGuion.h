#pragma once

#include <QString>

class SesionGuion;

// The File actions on the script open in an editor window, by name: "guion", "fdx", "fountain"
// and "pdf" import over the content ("guion" on a local script opens another file in its
// place), "duplicar", "papelera", "renombrar" and "compartidos". A local script takes the road
// of its ".guion" file; a cloud script goes through its session and the service. Any other name
// does nothing.
//
// Confirmations, prompts and file panels are modal and answered before the action goes on; the
// steps that wait for the service run as tasks on the main thread, which hold the session weakly
// and are neither kept nor cancelled.
namespace ArchivoGuion {

void ejecutar(const QString &accion, SesionGuion &sesion);

} // namespace ArchivoGuion
