/*
 * Derives the breakdown's fixed lists from one table and answers small lookups over catalogue and
 * configuration records. The groups, the colours and the category list are all built from `tabla`,
 * so they agree with each other as long as changes are made there. Each fixed list is a
 * function-local static, built on the first call and then shared by const reference. The remaining
 * functions keep no state: they scan the JSON records passed in and return new values. Missing or
 * mistyped entries are skipped or read as empty text instead of raising an error.
 */
#include "Desglose.h"

#include <QCollator>
#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <optional>

namespace Desglose {

namespace {

// One row of the table. Plain UTF-16 pointers let the table be constexpr; the `QString` values are
// made when the lists below are first asked for.
struct Categoria
{
    const char16_t *grupo;
    const char16_t *nombre;
    const char16_t *color;
};

// Row order is display order, and the rows of one group must stay adjacent, because `grupos()`
// compares each row with the last group only. The category names must be unique, since `colores()`
// uses them as keys. A name added here also needs its entry in `nombresTraducibles`, where the
// translation tools find it.
constexpr Categoria tabla[] = {
    {u"Cast", u"Reparto", u"#dc2626"},
    {u"Cast", u"Extras", u"#eab308"},
    {u"Cast", u"Bits (Background Actors)", u"#eab308"},
    {u"Cast", u"Stunts", u"#f97316"},
    {u"Departamento de Arte", u"Props", u"#9333ea"},
    {u"Departamento de Arte", u"Departamento de Arte", u"#16a34a"},
    {u"Departamento de Arte", u"Set Dressing", u"#16a34a"},
    {u"Departamento de Arte", u"Greenery", u"#16a34a"},
    {u"Departamento de Arte", u"Wardrobe", u"#38bdf8"},
    {u"Departamento de Arte", u"Maquillaje/Peinados", u"#ec4899"},
    {u"Efectos", u"Efectos especiales", u"#1c1917"},
    {u"Efectos", u"Efectos visuales", u"#0e7490"},
    {u"Efectos", u"Efectos mecánicos", u"#1c1917"},
    {u"Vehículos y Animales", u"Vehículos", u"#78350f"},
    {u"Vehículos y Animales", u"Animales", u"#78350f"},
    {u"Cámara y Equipo", u"Cámara", u"#57534e"},
    {u"Cámara y Equipo", u"Equipo especial", u"#57534e"},
    {u"Sonido y Música", u"Sonido", u"#1e3a8a"},
    {u"Sonido y Música", u"Música", u"#1e3a8a"},
    {u"Varios", u"Varios", u"#71717a"},
};

// The table's names as the translation tools collect them: the table keeps them as the data's own
// names, and the views show them through the "Desglose" context.
[[maybe_unused]] constexpr const char *nombresTraducibles[] = {
    QT_TRANSLATE_NOOP("Desglose", "Cast"),
    QT_TRANSLATE_NOOP("Desglose", "Reparto"),
    QT_TRANSLATE_NOOP("Desglose", "Extras"),
    QT_TRANSLATE_NOOP("Desglose", "Bits (Background Actors)"),
    QT_TRANSLATE_NOOP("Desglose", "Stunts"),
    QT_TRANSLATE_NOOP("Desglose", "Departamento de Arte"),
    QT_TRANSLATE_NOOP("Desglose", "Props"),
    QT_TRANSLATE_NOOP("Desglose", "Set Dressing"),
    QT_TRANSLATE_NOOP("Desglose", "Greenery"),
    QT_TRANSLATE_NOOP("Desglose", "Wardrobe"),
    QT_TRANSLATE_NOOP("Desglose", "Maquillaje/Peinados"),
    QT_TRANSLATE_NOOP("Desglose", "Efectos"),
    QT_TRANSLATE_NOOP("Desglose", "Efectos especiales"),
    QT_TRANSLATE_NOOP("Desglose", "Efectos visuales"),
    QT_TRANSLATE_NOOP("Desglose", "Efectos mecánicos"),
    QT_TRANSLATE_NOOP("Desglose", "Vehículos y Animales"),
    QT_TRANSLATE_NOOP("Desglose", "Vehículos"),
    QT_TRANSLATE_NOOP("Desglose", "Animales"),
    QT_TRANSLATE_NOOP("Desglose", "Cámara y Equipo"),
    QT_TRANSLATE_NOOP("Desglose", "Cámara"),
    QT_TRANSLATE_NOOP("Desglose", "Equipo especial"),
    QT_TRANSLATE_NOOP("Desglose", "Sonido y Música"),
    QT_TRANSLATE_NOOP("Desglose", "Sonido"),
    QT_TRANSLATE_NOOP("Desglose", "Música"),
    QT_TRANSLATE_NOOP("Desglose", "Varios"),
    // The elements window's own group.
    QT_TRANSLATE_NOOP("Desglose", "Locaciones y Sets"),
    QT_TRANSLATE_NOOP("Desglose", "Locaciones"),
    QT_TRANSLATE_NOOP("Desglose", "Sets"),
};

} // namespace

const QList<Grupo> &grupos()
{
    static const QList<Grupo> lista = [] {
        QList<Grupo> resultado;
        for (const Categoria &categoria : tabla) {
            const QString grupo = QString::fromUtf16(categoria.grupo);
            // A group opens when the name differs from the previous row's. The four "Cast" rows
            // thus give one group with four categories, and "Props" then opens "Departamento de
            // Arte". A "Cast" row placed further down would open a second "Cast" group.
            if (resultado.isEmpty() || resultado.last().nombre != grupo)
                resultado.append(Grupo {grupo, {}});
            resultado.last().categorias.append(QString::fromUtf16(categoria.nombre));
        }
        return resultado;
    }();
    return lista;
}

const QMap<QString, QString> &colores()
{
    // A `QMap` iterates by sorted key, so walking it does not give the table's order; use
    // `grupos()` or `categoriasTodas()` for that.
    static const QMap<QString, QString> mapa = [] {
        QMap<QString, QString> resultado;
        for (const Categoria &categoria : tabla)
            resultado.insert(QString::fromUtf16(categoria.nombre),
                             QString::fromUtf16(categoria.color));
        return resultado;
    }();
    return mapa;
}

const QStringList &categoriasTodas()
{
    static const QStringList lista = [] {
        QStringList resultado;
        for (const Categoria &categoria : tabla)
            resultado.append(QString::fromUtf16(categoria.nombre));
        // "Locaciones" has no row in the table, hence no group in `grupos()` and no colour in
        // `colores()`. It must be in this list because `porCategoria()` builds its result from it,
        // and rows of a category absent here are not shown.
        resultado.append(QStringLiteral("Locaciones"));
        return resultado;
    }();
    return lista;
}

const QStringList &generos()
{
    static const QStringList lista {
        QStringLiteral("Hombre"),       QStringLiteral("Mujer"),       QStringLiteral("No-binario"),
        QStringLiteral("Hombre trans"), QStringLiteral("Mujer trans"), QStringLiteral("Indefinido"),
    };
    return lista;
}

const QStringList &monedas()
{
    static const QStringList lista {QStringLiteral("MXN"), QStringLiteral("USD")};
    return lista;
}

const QList<CampoReferencia> &camposReferencia()
{
    // The order matters: `porCategoria()` adds the reference rows in it, so the two fields that
    // share "Varios" show the additional staff before security.
    static const QList<CampoReferencia> lista {
        {QStringLiteral("locacionCatalogoId"), QStringLiteral("Locaciones")},
        {QStringLiteral("personalAdicionalCatalogoId"), QStringLiteral("Varios")},
        {QStringLiteral("seguridadCatalogoId"), QStringLiteral("Varios")},
    };
    return lista;
}

const QStringList &referenciasUnicas()
{
    // Taken from `camposReferencia()` so that a field added there is also seen by the code that
    // searches or clears references.
    static const QStringList lista = [] {
        QStringList resultado;
        for (const CampoReferencia &campo : camposReferencia())
            resultado.append(campo.campo);
        return resultado;
    }();
    return lista;
}

QString nombreReferencia(const Renglon &renglon, const QString &clave,
                         const QList<QJsonObject> &catalogo)
{
    const QJsonValue id = renglon.resto.value(clave);
    // This check must come before the search: a missing attribute reads as undefined and would
    // compare equal to the undefined "id" of an item that has none.
    if (!id.isString())
        return {};
    for (const QJsonObject &item : catalogo) {
        // The first item with the id decides; if its "nombre" is not text, the result is empty and
        // the search does not go on.
        if (item.value(u"id") == id)
            return item.value(u"nombre").toString();
    }
    return {};
}

QStringList nombres(const QString &categoria, const QList<QJsonObject> &catalogo)
{
    QStringList lista;
    for (const QJsonObject &item : catalogo) {
        const QJsonValue nombre = item.value(u"nombre");
        // Items whose name is not text are left out, while repeated names stay repeated.
        if (item.value(u"categoria").toString() == categoria && nombre.isString())
            lista.append(nombre.toString());
    }
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator orders by locale rules, so accented letters sort beside their base letters and
    // not after Z. The stable sort keeps names it holds equal, such as "Perro" and "perro", in
    // catalogue order.
    std::stable_sort(lista.begin(), lista.end(), orden);
    return lista;
}

QList<QJsonObject> unidades(const QJsonObject &configuracion)
{
    const auto textoLleno = [](const QJsonObject &unidad, QStringView clave) {
        const QJsonValue valor = unidad.value(clave);
        return valor.isString() && !valor.toString().isEmpty();
    };
    QList<QJsonObject> lista;
    // `toArray()` gives an empty list when "unidades" is missing or is no list, which leads to the
    // default unit below.
    for (const QJsonValue &valor : configuracion.value(u"unidades").toArray()) {
        const QJsonObject unidad = valor.toObject();
        // Only "id" and "nombre" are required. A kept record may still lack "abreviatura" or
        // "color", so readers have to allow for that.
        if (valor.isObject() && textoLleno(unidad, u"id") && textoLleno(unidad, u"nombre"))
            lista.append(unidad);
    }
    // The result is therefore never empty, which `unidad()` relies on. Only the name is
    // translated; the id stays "u_1" in any language because it is a value to match against.
    if (lista.isEmpty())
        lista.append(QJsonObject {
            {QStringLiteral("id"), QStringLiteral("u_1")},
            {QStringLiteral("nombre"), QCoreApplication::translate("Desglose", "1ª unidad")},
            {QStringLiteral("abreviatura"), QStringLiteral("1U")},
            {QStringLiteral("color"), QStringLiteral("#71717a")}});
    return lista;
}

} // namespace Desglose
