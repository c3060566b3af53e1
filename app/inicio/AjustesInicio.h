#pragma once

#include "inicio/TiposInicio.h"

#include <QString>

// The home window's stored settings, each a user setting of its own. A stored value of the wrong
// shape, or an order or section that is no raw value, reads as the setting's default.
namespace AjustesInicio {

// "ordenGuiones": the order of every section but the recent one; `Orden::editado` by default.
Orden orden();
void ponerOrden(Orden orden);
// "seccionInicio": the section shown; `SeccionInicio::webMios` by default.
SeccionInicio seccion();
void ponerSeccion(SeccionInicio seccion);
// "barraTavorline": the sidebar's cloud group is expanded; true by default.
bool tavorlineAbierto();
void ponerTavorlineAbierto(bool abierto);
// "barraMac": the sidebar's group of this computer is expanded; true by default.
bool macAbierto();
void ponerMacAbierto(bool abierto);
// "carpetaMac": the folder that the local scripts section shows, relative to the local root;
// empty (the root) by default.
QString carpetaMac();
void ponerCarpetaMac(const QString &carpeta);
// "inicioComoLista": the list instead of the grid; false by default.
bool comoLista();
void ponerComoLista(bool comoLista);
// "bienvenidaVista": the first-run welcome page has been passed; false by default.
bool bienvenidaVista();
void ponerBienvenidaVista(bool vista);

} // namespace AjustesInicio
