#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The application's menu-bar commands that do not belong to one editor: creating and opening
// scripts, and turning script files given by the desktop (a path on the command line, or one
// handed over by a later launch) into an open script in the main window.
//
// Opening a ".guion" with local saving on, or with nobody signed in, opens that very file; every
// other case creates a new script named after the file, where new scripts go
// (`nuevosEnEsteEquipo`), and leaves a pending import that the editor window carries out
// once it has opened the new script. A file that cannot be imported is refused before anything is
// created, and so is one whose script would take the place of a script shown that cannot be left
// (`Navegacion::dejarGuion`). Only the main thread calls these.
namespace Comandos {

// Opens a window scene by its identifier ("principal"), or brings it forward.
using AbrirVentana = std::function<void(const QString &identificador)>;

// The four formats the readers know, as file extensions without the dot.
bool formatoConocido(const QString &formato);

// Opens `formato`'s panel and then the chosen file. For "pdf" a warning about the format comes
// first; declining it or cancelling the panel changes nothing. Returns once the panel is answered;
// the rest runs on the main thread afterwards.
void abrirArchivo(const QString &formato, const AbrirVentana &abrirVentana);

// A file the desktop gave the application, opened as its extension's menu entry would, without
// the panel (the PDF warning still asks). A ".guion" opens in place whatever the saving mode.
// A missing or unreadable file, a ".guion" the reader refuses, or an extension the readers do not
// know, shows an alert and changes nothing: the script that is open stays open.
void abrirRuta(const QString &ruta, const AbrirVentana &abrirVentana);

// The opening itself, once a file is chosen: what `abrirArchivo` and `abrirRuta` start. It ends
// when the main window has been told which script to show and the library has reloaded.
QCoro::Task<> abrir(QString formato, QString ruta, bool guionEnSuLugar, AbrirVentana abrirVentana);

// Where a new or imported script goes: this computer when the saving mode says so
// (`GuardadoLocal::activo`), and also while nobody is signed in, as the service would have
// nowhere to keep it and the user's file must not be dropped for that.
bool nuevosEnEsteEquipo();

// Editor zoom steps: a tenth up or down on a grid of hundredths, kept within 0.15 and 2.5.
double acercar(double zoom);
double alejar(double zoom);
inline constexpr double zoomMinimo = 0.15;
inline constexpr double zoomMaximo = 2.5;

} // namespace Comandos
