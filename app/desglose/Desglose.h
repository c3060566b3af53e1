#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The production breakdown's fixed tables: element categories and their groups, the default
// category colours and the fixed choice lists. Every tool that reads or writes the breakdown
// uses these names.
namespace Desglose {

struct Grupo
{
    QString nombre;
    QStringList categorias;
};

// The 7 groups with their 20 categories, in display order.
const QList<Grupo> &grupos();
// The default colour of each of the 20 categories.
const QMap<QString, QString> &colores();
// The 20 categories in group order, then "Locaciones".
const QStringList &categoriasTodas();
// Genders offered for cast items, in order.
const QStringList &generos();
// Currencies offered for costs, in order.
const QStringList &monedas();

struct CampoReferencia
{
    QString campo;
    QString categoria;
};

// The three reference fields of a scene heading and the category of the item each points to.
const QList<CampoReferencia> &camposReferencia();
// The same three field names, in the same order.
const QStringList &referenciasUnicas();

} // namespace Desglose
