#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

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

// Texts of loose records. A blank is white space that breaks no line; a value of another type
// than text reads as absent.
bool esBlanco(QChar c);
QString sinBlancos(QStringView texto);
std::optional<QString> comoTexto(const QJsonValue &valor);
// The text a record holds under `clave`, empty when it holds none or a value of another type.
// Read in place: no copy of the value is made on the way.
QString textoEn(const QJsonObject &registro, QLatin1StringView clave);

// One row of a scene's elements as the sheets show them: an entry of its "elementosDesglose"
// (`origen` "lista") or the item one of its reference fields points to (`origen` the field).
struct ItemEscena
{
    QString id;
    std::optional<QString> itemId;
    std::optional<QString> catalogoId;
    QString nombre;
    QString origen;

    bool operator==(const ItemEscena &) const = default;
};

struct ItemsCategoria
{
    QString categoria;
    QList<ItemEscena> items;
};

struct Set
{
    QString nombre;
    int apariciones = 0;

    bool operator==(const Set &) const = default;
};

// A heading's elements ("elementosDesglose"); anything but a list counts as none, and entries that
// are not records are left out.
QList<QJsonObject> elementos(const Renglon &encabezado);
// The heading that opens the scene of line `de`: that line or the closest one above it.
std::optional<qsizetype> escena(qsizetype de, const QList<Renglon> &en);
// The name a scene element shows: its catalogue item's, else its own "texto".
QString nombre(const QJsonObject &elemento, const QList<QJsonObject> &catalogo);
// The same once the element's catalogue item is found: none when no item has its "catalogoId".
QString nombre(const QJsonObject &elemento, const QJsonObject *item);
// The spellings the text marks search for: "texto" then "textos", trimmed, without repeats that
// differ only in letter case.
QStringList textos(const QJsonObject &elemento);
// The same spellings lowercased, as the marks compare them, appended to `en`.
void textosEnMinusculas(const QJsonObject &elemento, QStringList &en);
// The heading lines of the scenes that list the item or point to it, in script order.
QList<Renglon> escenas(const QString &de, const QList<Renglon> &en);
// A scene's rows for each of the 21 categories, in display order.
QList<ItemsCategoria> porCategoria(const Renglon &encabezado, const QList<QJsonObject> &catalogo);
// The locations of the headings as the scene index reads them, with how many scenes each.
QList<Set> sets(const QList<Renglon> &en);

// The changing operations take the index of the scene's heading; an index outside the lines
// changes nothing.
// Puts the catalogue item into the scene, or adds a new spelling to its entry; false when the
// scene was left as it was.
bool agregarReferencia(qsizetype escena, const QString &catalogoId, const QString &categoria,
                       const QString &texto, QList<Renglon> &en);
// A new catalogue item named after the text, put into the scene under that text as given.
bool crear(const QString &categoria, const QString &texto, qsizetype escena, QList<Renglon> &en,
           QList<QJsonObject> &catalogo);
// The item of that category and name (ignoring case and surrounding white space), created when
// the catalogue has none, put into the scene; false when nothing changed.
bool agregarPorNombre(const QString &categoria, const QString &nombre, qsizetype escena,
                      QList<Renglon> &en, QList<QJsonObject> &catalogo);
// The first catalogue item of the category (its "categoria" exactly that text) whose "nombre"
// (empty when absent) has the same key as `nombre`: trimmed of white space and line breaks,
// lower-cased without regard to the locale, accents kept.
std::optional<QJsonObject> buscar(const QString &categoria, const QString &nombre,
                                  const QList<QJsonObject> &catalogo);
// Removes the scene element with that "id"; false when the scene has none.
bool quitar(const QString &itemId, qsizetype escena, QList<Renglon> &en);
// Removes a row: its list entry, or the reference field it came from.
bool quitar(const ItemEscena &item, qsizetype escena, QList<Renglon> &en);
// Removes the item from the catalogue and from every scene that lists it or points to it.
void borrarDelCatalogo(const QString &id, QList<Renglon> &en, QList<QJsonObject> &catalogo);
// Numbers the category's items ("personajeId") by how many scenes use them, most first.
void asignarIds(const QString &categoria, QList<QJsonObject> &catalogo,
                const QList<Renglon> &renglones);

// Where a heading's interior/exterior prefix stands: `inicio` past the white space that leads
// the text, `fin` past the prefix; both equal when the heading has none. A prefix without a full
// stop has to end its word, so ESTUDIO holds none.
struct Prefijo
{
    qsizetype inicio = 0;
    qsizetype fin = 0;
    bool hay() const { return fin > inicio; }
};
Prefijo prefijo(QStringView encabezado);
// The heading with another prefix, location or time of day.
QString conPrefijo(const QString &encabezado, const QString &nuevo);
QString conLocacion(const QString &encabezado, const QString &nueva);
QString conTiempo(const QString &encabezado, const QString &tiempo);
// Writes the new set name into every heading whose location reads the old one; false when no
// heading changed.
bool renombrarSet(const QString &viejo, const QString &nuevo, QList<Renglon> &en);

// The breakdown elements each line of a scene names, in its category's colour ("#000000" when
// `colores` has none), by line id.
Marcas marcas(const QList<Renglon> &renglones, const QMap<QString, QString> &colores);

// Stores the unit under the heading's "unidad", or removes the key for the main unit.
void asignarUnidad(const QString &id, qsizetype escena, const QList<QJsonObject> &unidades,
                   QList<Renglon> &en);

// The unit record a stored unit value designates: a non-blank text matches a unit's "id"
// exactly, else its "nombre" or "abreviatura" ignoring case; anything else, or no match, gives
// the first unit. `unidades` is never empty.
QJsonObject unidad(const QJsonValue &valor, const QList<QJsonObject> &unidades);

} // namespace Desglose
