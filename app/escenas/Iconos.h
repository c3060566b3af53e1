#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// Named symbols ("bookmark.fill", "xmark", …) as icons, drawn from the SVGs under
// app/recursos/iconos and tinted in one colour. An unknown name gives a null icon.
namespace Iconos {

QIcon icono(const QString &simbolo, const QColor &tinte);

} // namespace Iconos
