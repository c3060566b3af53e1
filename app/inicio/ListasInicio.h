#pragma once

#include "inicio/TiposInicio.h"
#include "servicio/RegistrosServicio.h"

#include <QHash>
#include <QList>
#include <QString>

class Biblioteca;

// Which scripts each part of the home window lists, and in which order. Pure computation over
// the library: nothing is kept, so every list follows the library as soon as it changes.
namespace ListasInicio {

// The most scripts the recent section lists.
inline constexpr int maximoRecientes = 20;

// Script id to the first project, in the library's order, that lists the script.
QHash<QString, Proyecto> proyectoDe(const QList<Proyecto> &proyectos);

// The scripts of a section, filtered by `busqueda` when it is not empty (used as typed, spaces
// included) and ordered: the recent section by last opening, newest first, at most
// `maximoRecientes`; every other section by `orden`. `carpetaMac` is the folder the local scripts
// section shows. Every ordering is stable. The trash sections list nothing here.
QList<GuionResumen> deLaSeccion(const Biblioteca &biblioteca, SeccionInicio seccion,
                                const QString &busqueda, Orden orden, const QString &carpetaMac);
// The same with the home window's stored order and folder.
QList<GuionResumen> deLaSeccion(const Biblioteca &biblioteca, SeccionInicio seccion,
                                const QString &busqueda = {});

// The welcome area's scripts: every script of the library opened before, newest first.
QList<GuionResumen> recientes(const Biblioteca &biblioteca);

// A script's title, or its project's, holds the search text: letter case ignored, accents not.
bool coincide(const GuionResumen &guion, const QString &busqueda,
              const QHash<QString, Proyecto> &proyectos);

// The folder of a local script relative to the local root (links resolved on both sides), the
// empty text for the root and for a file outside it; none for a cloud script.
std::optional<QString> carpetaDe(const QString &id);

// Orders in place, stably: `editado` newest edit first with undated scripts last, `titulo` by
// title as the app's language sorts file names (letter case ignored, numbers by value).
void ordenar(QList<GuionResumen> &guiones, Orden orden);

} // namespace ListasInicio
