#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

class ClienteAPI;

// The service's private files (element, cast and location photos, script posters) loaded as
// images. They need the user's token, so views cannot load them from an address themselves. Every
// decoded image stays in one in-memory cache for the process, keyed by the path exactly as given:
// showing the same file again costs neither a request nor a decode. Failures are not cached.
namespace ImagenesPrivadas {

// The image at that service path, or nothing when it cannot be fetched or decoded. Never throws.
// Main thread only.
QCoro::Task<std::optional<QImage>> imagen(QString ruta, ClienteAPI api);

// The cached image of a path, without asking the service.
std::optional<QImage> enCache(const QString &ruta);

} // namespace ImagenesPrivadas
