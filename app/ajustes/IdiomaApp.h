#pragma once

#include <QList>
#include <QString>

// Choosing the interface language. The choice is the user setting "AppleLanguages" (a list
// whose first entry `Idioma::actual` reads); it takes effect at the next launch, and the
// account on the service is told so that its language follows.
namespace IdiomaApp {

struct Disponible
{
    QString codigo;
    QString nombre;
};

// "es" "Español" and "en" "English", in this order; the names are never translated.
QList<Disponible> disponibles();

// Stores `codigo` as the language of the next launch and reports it to the account without
// waiting; a failed report (offline, signed out) changes nothing here.
void cambiar(const QString &codigo);

} // namespace IdiomaApp
