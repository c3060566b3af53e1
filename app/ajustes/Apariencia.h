#pragma once

#include <QList>
#include <QString>

// The application's appearance: the user setting "apariencia" holds "sistema" (follow the
// desktop), "claro" or "oscuro".
namespace Apariencia {

struct Opcion
{
    QString identificador;
    QString etiqueta;
};

// "sistema", "claro", "oscuro", in this order, with their labels.
QList<Opcion> opciones();

// The stored choice; a missing or unknown value reads as "sistema".
QString elegida();

// Applies the stored choice to the whole application. "sistema" gives back the desktop's own
// style and colours.
void aplicar();

} // namespace Apariencia
