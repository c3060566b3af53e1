#pragma once

#include <QString>

class QWebEngineProfile;

// What every web view of the application shares: one named profile on disk (the web app's
// cookies, storage and cache survive between views and launches) with the page scripts of the
// message bridge, the user agent and element full screen. Made on first use, on the main thread,
// after the application object exists.
namespace Web {

// The name the application adds to the engine's user agent.
inline constexpr char16_t nombreAgente[] = u"TavorlineDravelin/0.1";

QWebEngineProfile &perfil();

// Where the profile keeps its storage and its cache: "web" in the application's data folder.
QString carpetaDatos();

// Forgets the web app's sign-in. A profile not made in this run is erased on disk whole
// (cookies, storage, cache); a live one loses its cookies at once and its storage folders, and
// keeps its HTTP cache.
void borrarDatos();

// The name of the DOM event that carries a page's message from the page's world to the bridge.
inline constexpr char16_t eventoMensaje[] = u"tavorline-mensaje";

} // namespace Web
