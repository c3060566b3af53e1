#pragma once

#include <QJsonObject>

#include <functional>

class Navegador;
class QPrinter;
class QWidget;

// Printing for the web app. A print message ({"tipo", "datos"}) from the main frame of a page of
// the service's origin, with a window to print from: "pdf" with valid base64 whose bytes are a
// PDF prints that document, each page fitted to the printable area and turned when its
// orientation differs from the paper's; anything else prints the page as shown. The engine's
// own print requests take the page road too.
namespace Imprenta {

// Chooses the printer (the print dialog); false when the user cancels. Tests print to a file.
using ElegirImpresora = std::function<bool(QPrinter &impresora, QWidget *ventana)>;
void usarElegirImpresora(ElegirImpresora elegir);

void imprimir(Navegador &navegador, const QJsonObject &mensaje);
// Prints the view's page as shown.
void imprimirPagina(Navegador &navegador);

} // namespace Imprenta
