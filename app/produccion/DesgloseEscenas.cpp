// Reading and changing the breakdown of scenes and the catalogue. The changing operations run
// inside the session's breakdown operation, on the lines and catalogue it hands over.

#include "Desglose.h"

#include "produccion/FilaEscena.h"

#include <QJsonArray>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>

namespace Desglose {

namespace {

// The one key under which a heading's `resto` keeps its list, shared by `elementos()` and
// `guardarElementos()`.
const QString claveElementos = QStringLiteral("elementosDesglose");

bool esEncabezado(const Renglon &renglon)
{
    return renglon.tipo == u"scene_heading";
}

// The operations below call this before indexing, since `QList` does not accept an index outside
// its range.
bool dentro(qsizetype indice, const QList<Renglon> &en)
{
    return indice >= 0 && indice < en.size();
}

} // namespace

QList<QJsonObject> elementos(const Renglon &encabezado)
{
    // The list holds copies. A change to them reaches the heading only through
    // `guardarElementos()`.
    QList<QJsonObject> lista;
    const QJsonValue valor = encabezado.resto.value(claveElementos);
    if (!valor.isArray())
        return lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (elemento.isObject())
            lista.append(elemento.toObject());
    }
    return lista;
}

namespace {

void guardarElementos(Renglon &encabezado, const QList<QJsonObject> &lista)
{
    // An empty list removes the key, so a scene whose last element is taken out is stored like one
    // that had none. Otherwise the whole value is replaced, and entries that `elementos()` left
    // out disappear with that write.
    if (lista.isEmpty()) {
        encabezado.resto.remove(claveElementos);
        return;
    }
    QJsonArray arreglo;
    for (const QJsonObject &elemento : lista)
        arreglo.append(elemento);
    encabezado.resto.insert(claveElementos, arreglo);
}

QString clavePorNombre(const QJsonValue &nombre)
{
    // A name that is missing or not text gives an empty key. Accents count: " Álex " and "álex"
    // share a key, "Alex" has another.
    return comoTexto(nombre).value_or(QString()).trimmed().toLower();
}

// The first item of the category whose name matches ignoring case and surrounding white space.
const QJsonObject *itemPorNombre(const QString &categoria, const QString &nombre,
                                 const QList<QJsonObject> &catalogo)
{
    // The pointer returned leads into `catalogo` itself, so it must not be used after the
    // catalogue changes. An item without a text "categoria" matches no category, not even an empty
    // one.
    const QString buscado = nombre.trimmed().toLower();
    for (const QJsonObject &item : catalogo) {
        if (comoTexto(item.value(u"categoria")) == categoria
            && clavePorNombre(item.value(u"nombre")) == buscado)
            return &item;
    }
    return nullptr;
}

// Tells whether a scene uses a catalogue item, either through its element list or through a
// reference field. It answers yes or no, so a scene that does both still counts once in
// `escenas()` and `asignarIds()`.
bool usa(const Renglon &encabezado, const QString &id)
{
    for (const QJsonObject &elemento : elementos(encabezado)) {
        if (comoTexto(elemento.value(u"catalogoId")) == id)
            return true;
    }
    for (const QString &campo : referenciasUnicas()) {
        if (comoTexto(encabezado.resto.value(campo)) == id)
            return true;
    }
    return false;
}

} // namespace

std::optional<qsizetype> escena(qsizetype de, const QList<Renglon> &en)
{
    if (!dentro(de, en))
        return std::nullopt;
    // The search starts at the line itself, so a heading belongs to its own scene. Lines above the
    // first heading belong to none and give no value.
    for (qsizetype i = de; i >= 0; --i) {
        if (esEncabezado(en.at(i)))
            return i;
    }
    return std::nullopt;
}

QString nombre(const QJsonObject &elemento, const QList<QJsonObject> &catalogo)
{
    const std::optional<QString> catalogoId = comoTexto(elemento.value(u"catalogoId"));
    // The first item with the id is taken even when it has no text name; the other overload then
    // falls back to the element's own "texto".
    for (const QJsonObject &item : catalogo) {
        if (comoTexto(item.value(u"id")) == catalogoId)
            return nombre(elemento, &item);
    }
    return nombre(elemento, nullptr);
}

QString nombre(const QJsonObject &elemento, const QJsonObject *item)
{
    if (item) {
        if (const std::optional<QString> propio = comoTexto(item->value(u"nombre")))
            return *propio;
    }
    return comoTexto(elemento.value(u"texto")).value_or(QString());
}

namespace {

// Each spelling of "texto" then "textos", trimmed, the first of each lowercase only, handed to
// `tomar` with its lowercase. Read straight from the record: the marks read every element of
// the script on each refresh.
template<typename Tomar>
void recorrerTextos(const QJsonObject &elemento, Tomar &&tomar)
{
    // Lowercase forms already handed over. Up to four fit without a heap allocation, and with so
    // few a linear search is enough.
    QVarLengthArray<QString, 4> vistos;
    const auto ver = [&](const QString &crudo) {
        const QString limpio = crudo.trimmed();
        if (limpio.isEmpty())
            return;
        QString clave = limpio.toLower();
        // The first spelling wins: "texto" "Perro" with "textos" ["perro ", "Can"] hands over
        // "Perro" and "Can".
        if (std::find(vistos.cbegin(), vistos.cend(), clave) != vistos.cend())
            return;
        // This call must come before the move below, because `tomar` reads `clave`.
        tomar(limpio, clave);
        vistos.append(std::move(clave));
    };
    ver(textoEn(elemento, QLatin1StringView("texto")));
    const auto otros = elemento.constFind(QLatin1StringView("textos"));
    if (otros == elemento.constEnd() || !otros->isArray())
        return;
    const QJsonArray arreglo = otros->toArray();
    // A single entry of another type leaves out the whole "textos" list, and only "texto" counts
    // then. An empty list passes the test and adds nothing.
    const bool todosTexto = std::all_of(arreglo.begin(), arreglo.end(),
                                        [](QJsonValueConstRef v) { return v.isString(); });
    if (!todosTexto)
        return;
    for (const QJsonValueConstRef texto : arreglo)
        ver(texto.toString());
}

} // namespace

QStringList textos(const QJsonObject &elemento)
{
    QStringList lista;
    recorrerTextos(elemento,
                   [&lista](const QString &texto, const QString &) { lista.append(texto); });
    return lista;
}

void textosEnMinusculas(const QJsonObject &elemento, QStringList &en)
{
    recorrerTextos(elemento,
                   [&en](const QString &, const QString &minusculas) { en.append(minusculas); });
}

QList<Renglon> escenas(const QString &de, const QList<Renglon> &en)
{
    QList<Renglon> lista;
    // The result holds copies of the headings, so changing them does not touch the script.
    for (const Renglon &renglon : en) {
        if (esEncabezado(renglon) && usa(renglon, de))
            lista.append(renglon);
    }
    return lista;
}

QList<ItemsCategoria> porCategoria(const Renglon &encabezado, const QList<QJsonObject> &catalogo)
{
    // Rows are gathered by category in whatever order they come, and the last loop puts them in
    // display order. An element whose category is not in `categoriasTodas()` is gathered here but
    // does not reach the result.
    QHash<QString, QList<ItemEscena>> filas;
    for (const QJsonObject &elemento : elementos(encabezado)) {
        const std::optional<QString> categoria = comoTexto(elemento.value(u"categoria"));
        if (!categoria)
            continue;
        const std::optional<QString> itemId = comoTexto(elemento.value(u"id"));
        // An element without an id gets a random one for its row, so that row's id differs on each
        // call and cannot be kept to find it again. The "lista-" prefix sets these ids apart from
        // those of reference rows, which are the field's name.
        const QString sufijo
            = itemId ? *itemId : QUuid::createUuid().toString(QUuid::WithoutBraces);
        filas[*categoria].append(ItemEscena {QStringLiteral("lista-") + sufijo, itemId,
                                             comoTexto(elemento.value(u"catalogoId")),
                                             nombre(elemento, catalogo), QStringLiteral("lista")});
    }
    // Reference rows come after the list rows of the same category. A field whose id no catalogue
    // item has gives no row.
    for (const CampoReferencia &campo : camposReferencia()) {
        const std::optional<QString> id = comoTexto(encabezado.resto.value(campo.campo));
        if (!id)
            continue;
        for (const QJsonObject &item : catalogo) {
            if (comoTexto(item.value(u"id")) == *id) {
                filas[campo.categoria].append(
                    ItemEscena {campo.campo, std::nullopt, *id,
                                comoTexto(item.value(u"nombre")).value_or(QString()), campo.campo});
                // Stops at the first item with the id, so one field gives at most one row.
                break;
            }
        }
    }
    QList<ItemsCategoria> resultado;
    // Categories without rows are included with an empty list, so the result has the same length
    // for every scene.
    for (const QString &categoria : categoriasTodas())
        resultado.append(ItemsCategoria {categoria, filas.value(categoria)});
    return resultado;
}

QList<Set> sets(const QList<Renglon> &en)
{
    QList<Set> lista;
    // Maps each location to its index in `lista`, which keeps the order of first appearance
    // without searching it again. Headings at CASA, PARQUE and CASA give CASA with 2 and PARQUE
    // with 1. Locations are compared exactly, so a difference in letter case makes two sets.
    QHash<QString, qsizetype> posicion;
    for (const Renglon &renglon : en) {
        if (!esEncabezado(renglon))
            continue;
        const QString locacion = sinBlancos(FilaEscena::analizar(renglon.texto()).locacion);
        if (locacion.isEmpty())
            continue;
        const auto hallado = posicion.constFind(locacion);
        if (hallado != posicion.constEnd()) {
            ++lista[*hallado].apariciones;
            continue;
        }
        // The size is read before the append, so it is the index the new entry will take.
        posicion.insert(locacion, lista.size());
        lista.append(Set {locacion, 1});
    }
    return lista;
}

bool agregarReferencia(qsizetype escena, const QString &catalogoId, const QString &categoria,
                       const QString &texto, QList<Renglon> &en)
{
    if (!dentro(escena, en))
        return false;
    Renglon &encabezado = en[escena];
    QList<QJsonObject> lista = elementos(encabezado);
    const QString recortado = texto.trimmed();
    // An element is recognised by its catalogue item, so adding an item the scene already lists
    // extends that entry instead of making a second one.
    const auto existente = std::find_if(lista.begin(), lista.end(), [&](const QJsonObject &e) {
        return comoTexto(e.value(u"catalogoId")) == catalogoId;
    });
    if (existente == lista.end()) {
        // The text is stored as given; `recorrerTextos()` trims it when it is read.
        lista.append(QJsonObject {{QStringLiteral("id"), Renglon::nuevoId()},
                                  {QStringLiteral("catalogoId"), catalogoId},
                                  {QStringLiteral("categoria"), categoria},
                                  {QStringLiteral("texto"), texto}});
    } else {
        if (recortado.isEmpty())
            return false;
        const QString clave = recortado.toLower();
        // Compared with "texto" and "textos" alike: for an entry with "Perro", adding "PERRO "
        // changes nothing, while "can" is added to "textos".
        for (const QString &conocido : textos(*existente)) {
            if (conocido.toLower() == clave)
                return false;
        }
        // The list is rebuilt with its text entries only. This matters because `recorrerTextos()`
        // ignores a list that holds anything else, and the new spelling would not be found.
        QJsonArray otros;
        for (const QJsonValue &valor : existente->value(u"textos").toArray()) {
            if (valor.isString())
                otros.append(valor);
        }
        otros.append(recortado);
        existente->insert(QStringLiteral("textos"), otros);
    }
    // `existente` pointed into a local copy, so both branches need this write to reach the script.
    guardarElementos(encabezado, lista);
    return true;
}

bool crear(const QString &categoria, const QString &texto, qsizetype escena, QList<Renglon> &en,
           QList<QJsonObject> &catalogo)
{
    // Checked before the catalogue is touched, so a wrong index does not leave behind an item that
    // no scene uses.
    if (!dentro(escena, en))
        return false;
    const QString id = Renglon::nuevoId();
    catalogo.append(QJsonObject {{QStringLiteral("id"), id},
                                 {QStringLiteral("categoria"), categoria},
                                 {QStringLiteral("nombre"), texto.trimmed()}});
    // The id has just been made, so this takes the branch that adds a new element. No search by
    // name happens here; `agregarPorNombre()` is the way to reuse an existing item.
    agregarReferencia(escena, id, categoria, texto, en);
    return true;
}

std::optional<QJsonObject> buscar(const QString &categoria, const QString &nombre,
                                  const QList<QJsonObject> &catalogo)
{
    // Returned as a copy, which stays valid when the catalogue changes later.
    if (const QJsonObject *item = itemPorNombre(categoria, nombre, catalogo))
        return *item;
    return std::nullopt;
}

bool agregarPorNombre(const QString &categoria, const QString &nombre, qsizetype escena,
                      QList<Renglon> &en, QList<QJsonObject> &catalogo)
{
    const QString recortado = nombre.trimmed();
    if (recortado.isEmpty() || !dentro(escena, en))
        return false;
    // An item found without a text id cannot be referenced, so the code goes on to create another
    // with the same name. When the item has an id, the result is false if the scene already knows
    // this spelling.
    if (const QJsonObject *item = itemPorNombre(categoria, recortado, catalogo)) {
        if (const std::optional<QString> id = comoTexto(item->value(u"id")))
            return agregarReferencia(escena, *id, categoria, recortado, en);
    }
    return crear(categoria, recortado, escena, en, catalogo);
}

void ponerReferencia(const QString &clave, const QString &categoria, const QString &nombre,
                     qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    if (!dentro(indice, renglones))
        return;
    QJsonObject &resto = renglones[indice].resto;
    const QString recortado = nombre.trimmed();
    // A blank name clears the heading's field only; the catalogue item it pointed to stays.
    if (recortado.isEmpty()) {
        resto.remove(clave);
        return;
    }
    std::optional<QString> id;
    // The pointer is read only in the branch that leaves the catalogue alone; the append in the
    // other one could invalidate it.
    if (const QJsonObject *item = itemPorNombre(categoria, recortado, catalogo)) {
        id = comoTexto(item->value(u"id"));
    } else {
        id = Renglon::nuevoId();
        catalogo.append(QJsonObject {{QStringLiteral("id"), *id},
                                     {QStringLiteral("categoria"), categoria},
                                     {QStringLiteral("nombre"), recortado}});
    }
    // There is no id when the item found has none as text. The field is then removed, so it does
    // not keep pointing to the previous item.
    if (id)
        resto.insert(clave, *id);
    else
        resto.remove(clave);
}

bool quitar(const QString &itemId, qsizetype escena, QList<Renglon> &en)
{
    if (!dentro(escena, en))
        return false;
    const QList<QJsonObject> lista = elementos(en.at(escena));
    QList<QJsonObject> quedan;
    for (const QJsonObject &elemento : lista) {
        // Elements without a text id are kept, and if several share the id they all go.
        if (comoTexto(elemento.value(u"id")) != itemId)
            quedan.append(elemento);
    }
    // Equal sizes mean nothing matched, so the heading is left unwritten.
    if (quedan.size() == lista.size())
        return false;
    guardarElementos(en[escena], quedan);
    return true;
}

bool quitar(const ItemEscena &item, qsizetype escena, QList<Renglon> &en)
{
    if (!dentro(escena, en))
        return false;
    // A list row is removed through its element's id. For a reference row `origen` is itself the
    // key in `resto`, such as "seguridadCatalogoId", and the catalogue item remains.
    if (item.origen == u"lista" && item.itemId)
        return quitar(*item.itemId, escena, en);
    QJsonObject &resto = en[escena].resto;
    if (!resto.contains(item.origen))
        return false;
    resto.remove(item.origen);
    return true;
}

void borrarDelCatalogo(const QString &id, QList<Renglon> &en, QList<QJsonObject> &catalogo)
{
    // Scenes are cleaned in the same call because they refer to the item by id: a leftover
    // reference field would show no row, and a leftover element would fall back to its own
    // "texto".
    catalogo.removeIf([&](const QJsonObject &item) { return comoTexto(item.value(u"id")) == id; });
    for (Renglon &renglon : en) {
        if (!esEncabezado(renglon))
            continue;
        const QList<QJsonObject> lista = elementos(renglon);
        QList<QJsonObject> quedan;
        for (const QJsonObject &elemento : lista) {
            if (comoTexto(elemento.value(u"catalogoId")) != id)
                quedan.append(elemento);
        }
        // Written back only when something was removed, so untouched headings keep their stored
        // list as it is.
        if (quedan.size() != lista.size())
            guardarElementos(renglon, quedan);
        for (const QString &campo : referenciasUnicas()) {
            if (comoTexto(renglon.resto.value(campo)) == id)
                renglon.resto.remove(campo);
        }
    }
}

void asignarIds(const QString &categoria, QList<QJsonObject> &catalogo,
                const QList<Renglon> &renglones)
{
    // Holds an index into the catalogue, not the item, so that sorting the counts leaves the
    // catalogue's own order alone.
    struct Cuenta
    {
        qsizetype indice;
        qsizetype escenas;
    };
    QList<Cuenta> cuentas;
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        if (comoTexto(catalogo.at(i).value(u"categoria")) != categoria)
            continue;
        const QString id = comoTexto(catalogo.at(i).value(u"id")).value_or(QString());
        qsizetype usos = 0;
        // Each item of the category goes through all the lines, so the cost grows with items times
        // lines.
        for (const Renglon &renglon : renglones) {
            if (esEncabezado(renglon) && usa(renglon, id))
                ++usos;
        }
        cuentas.append(Cuenta {i, usos});
    }
    // Stable, so items used equally often keep their catalogue order: with 1, 3 and 3 scenes, the
    // three items get "3", "1" and "2".
    std::stable_sort(cuentas.begin(), cuentas.end(),
                     [](const Cuenta &a, const Cuenta &b) { return a.escenas > b.escenas; });
    // Replaces any earlier "personajeId", so the numbers run from "1" without gaps. They are
    // stored as text, and unused items are numbered too, at the end.
    for (qsizetype orden = 0; orden < cuentas.size(); ++orden)
        catalogo[cuentas.at(orden).indice].insert(QStringLiteral("personajeId"),
                                                  QString::number(orden + 1));
}

} // namespace Desglose
