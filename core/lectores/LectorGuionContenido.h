#pragma once

#include "lectores/LectorGuion.h"
#include "lectores/LectorGuionRegistro.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// The ".guion" reader's steps for the breakdown catalogue, the script lines and the scene
// references between them. Shared by the reader's sources only.
namespace LectorGuion::Contenido {

// The items of "CatalogoDesglose", in order.
QJsonArray catalogo(const Nodo *lista);

// The lines of "Contenido", fed one "Elemento" at a time in script order, with fresh ids.
class Lineas
{
public:
    void agregar(const Nodo &elemento);
    QJsonArray arreglo() const;
    // The ids of the scene headings, in script order.
    const QStringList &escenas() const { return idsEscenas; }

private:
    ListaRegistros lista;
    // Kept from line to line so that its room is reused.
    Registro linea;
    QStringList idsEscenas;
};

// Character arcs and calendar duplicates name scenes by 1-based ordinal in the file; these turn
// the ordinals into the ids this reading gave the scene headings.
void traducirArcos(QJsonArray &catalogo, const QStringList &escenas);
void traducirDuplicados(QJsonObject &configuracion, const QStringList &escenas);

} // namespace LectorGuion::Contenido
