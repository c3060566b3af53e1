#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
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

// A breakdown element underlined inside one line's text.
struct Marca
{
    // Where the element stands, counted from the start of the line's paragraph.
    int inicio = 0;
    int largo = 0;
    // The catalogue item and the scene it belongs to.
    QString itemId;
    QString escenaId;
    // A colour text as `EstiloGuion::color` reads it.
    QString color;
    // Nesting depth: 0 for a mark inside no other.
    int dentro = 0;
    // The lower-cased text searched for: a line edited since no longer shows it.
    QString buscado;
    // The mark shows a pending suggestion of the assistant rather than a catalogue element.
    bool sugerencia = false;

    bool operator==(const Marca &) const = default;
};

// Marks by line id.
using Marcas = QHash<QString, QList<Marca>>;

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

// The shooting units of a script configuration: the records of its "unidades" list whose "id"
// and "nombre" are non-empty texts, in order; when none is left, the one default unit ("u_1",
// "1ª unidad", "1U", "#71717a"). The first unit is the main one.
QList<QJsonObject> unidades(const QJsonObject &configuracion);

// The three reference fields of a scene heading and the category of the item each points to.
const QList<CampoReferencia> &camposReferencia();
// The same three field names, in the same order.
const QStringList &referenciasUnicas();

// The name a scene element shows: the "nombre" of the catalogue item its "catalogoId" points to,
// else the element's own "texto", else empty.
QString nombre(const QJsonObject &elemento, const QList<QJsonObject> &catalogo);

// The name of the catalogue item a line's reference attribute points to; empty when the attribute
// is missing, is not text, or no item has that id.
QString nombreReferencia(const Renglon &renglon, const QString &clave,
                         const QList<QJsonObject> &catalogo);
// The names of the catalogue's items of one category, sorted for display.
QStringList nombres(const QString &categoria, const QList<QJsonObject> &catalogo);
// Points the heading line at `indice` to the item of that category and name (found ignoring case,
// added when missing); an empty name removes the reference.
void ponerReferencia(const QString &clave, const QString &categoria, const QString &nombre,
                     qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo);

// The unit record a stored unit value designates: a non-blank text matches a unit's "id"
// exactly, else its "nombre" or "abreviatura" ignoring case; anything else, or no match, gives
// the first unit. `unidades` is never empty.
QJsonObject unidad(const QJsonValue &valor, const QList<QJsonObject> &unidades);

} // namespace Desglose
