#pragma once

#include "servicio/RegistrosServicio.h"

#include <QDate>
#include <QString>

#include <optional>

// The texts of the home's welcome area.
namespace Bienvenida {

// "Buenos días" from 0 to 11 h, "Buenas tardes" from 12 to 18 h, "Buenas noches" from 19 h,
// followed by ", " and the first word of the user's name when there is one.
QString saludo(int hora, const std::optional<Usuario> &usuario);

// The date with weekday, day and month in the language's own form, first letter upper-cased,
// then " · " and today's words when more than none are known ("1 palabra hoy",
// "1234 palabras hoy").
QString subtitulo(const QDate &fecha, const std::optional<qint64> &palabrasHoy);

} // namespace Bienvenida
