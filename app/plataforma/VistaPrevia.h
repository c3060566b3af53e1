#pragma once

#include <QString>

namespace VistaPrevia {

// This user's own folder for previews (mode 0700), under the application's cache; empty when it
// cannot be made. Every window that previews a PDF writes it here before the viewer opens it.
QString carpeta();

} // namespace VistaPrevia
