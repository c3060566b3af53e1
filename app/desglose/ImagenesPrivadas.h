#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

class ClienteAPI;

// Files the service keeps private (photos of breakdown items, cast photos), fetched with the
// account's token by their service path and kept decoded for the rest of the process, so a view
// that shows the same file again gets it without another request.
namespace ImagenesPrivadas {

// The image at `ruta`, from memory when it was fetched before; none when the file cannot be
// fetched or is not an image, and then nothing is kept. The path is the key exactly as given.
QCoro::Task<std::optional<QImage>> imagen(QString ruta, ClienteAPI api);

} // namespace ImagenesPrivadas
