#pragma once

#include <QString>

// The interface language as the service knows it.
namespace Idioma {

// "en" when the first preferred language of the user (the setting "AppleLanguages", else the
// desktop's) begins with "en"; "es" otherwise, and when there is none.
QString actual();

} // namespace Idioma
