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

// Makes the application speak `Idioma::actual()`: its own texts (whose source is Spanish) and
// Qt's standard ones, such as dialog buttons and the file dialog. Called once at start-up, after
// the application's names are set; a language changed later takes effect at the next launch.
void instalarTraducciones();

} // namespace IdiomaApp
