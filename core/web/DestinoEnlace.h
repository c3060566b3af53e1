#pragma once

#include <QUrl>

// Where a link leads, seen from the web app of the service at `servidor`:
// - `dentro`: a page of the service (same scheme, same host, same effective port: the explicit
//   one, else 443 for "https" and 80 otherwise), or a document-internal address ("about",
//   "blob", "data", "javascript");
// - `googleNoPermitido`: Google's account sign-in, which never shows inside the web view;
// - `fuera`: anything else, a link without a scheme included.
enum class DestinoEnlace { dentro, fuera, googleNoPermitido };

namespace Destinos {

DestinoEnlace de(const QUrl &url, const QUrl &servidor);

// The host of Google's account sign-in page.
inline constexpr char16_t hostGoogle[] = u"accounts.google.com";

// The schemes an outside link may be handed to the system with.
bool paraElSistema(const QUrl &url);

} // namespace Destinos
