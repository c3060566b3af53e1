#pragma once

#include <QJsonObject>

class Navegador;

// Printing for the web app. A print message ({"tipo", "datos"}) from the main frame of a page of
// the service's origin, with a window to print from: "pdf" with valid base64 whose bytes are a
// PDF prints that document, each page fitted to the printable area and turned when its
// orientation differs from the paper's; anything else prints the page as shown. The engine's
// own print requests take the page road too. The printer is chosen in the desktop's print dialog
// (`Escritorio::elegirImpresora`).
namespace Imprenta {

void imprimir(Navegador &navegador, const QJsonObject &mensaje);
// Prints the view's page as shown.
void imprimirPagina(Navegador &navegador);

} // namespace Imprenta
