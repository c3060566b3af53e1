#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Navegador;
class QWebEngineDownloadRequest;

// What the web app downloads: the engine turns attachments and types it cannot show into
// downloads by its own rule; the profile hands each one here with the host whose page asked.
// A save dialog in the Downloads folder with the suggested name chooses where it goes. The
// download is written to a hidden name beside it and takes the chosen name only once it has
// arrived whole, so an existing regular file there is replaced then and a failed download leaves
// it as it was; a folder is never replaced (the download is refused with a notice instead). An
// interrupted download sets the host's notice "No se pudo descargar: " and why.
namespace DescargaWeb {

void atender(QWebEngineDownloadRequest &descarga, Navegador &navegador);

QString textoFallo(const QString &motivo);

} // namespace DescargaWeb
