#pragma once

// Small broken-down scripts for the suites of the assistant's breakdown results: lines with their
// scene elements, catalogue items and suggestion records, written in one line each.

#include "modelo/Renglon.h"
#include "produccion/Desglose.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <algorithm>

// Each suite that includes this uses only some of the helpers.
namespace {

[[maybe_unused]] Renglon linea(const QString &id, const QString &tipo, const QString &texto,
                               const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// A scene heading with its breakdown elements.
[[maybe_unused]] Renglon encabezado(const QString &id, const QString &texto,
                                    const QJsonArray &elementos = {})
{
    QJsonObject resto;
    if (!elementos.isEmpty())
        resto.insert(QStringLiteral("elementosDesglose"), elementos);
    return linea(id, QStringLiteral("scene_heading"), texto, resto);
}

[[maybe_unused]] Renglon accion(const QString &id, const QString &texto)
{
    return linea(id, QStringLiteral("action"), texto);
}

[[maybe_unused]] QJsonObject elemento(const QString &catalogoId, const QString &categoria,
                                      const QString &texto, const QStringList &textos = {})
{
    QJsonObject registro {{"id", QString("el-" + catalogoId + "-" + texto)},
                          {"catalogoId", catalogoId},
                          {"categoria", categoria},
                          {"texto", texto}};
    if (!textos.isEmpty())
        registro.insert("textos", QJsonArray::fromStringList(textos));
    return registro;
}

[[maybe_unused]] QJsonObject item(const QString &id, const QString &categoria,
                                  const QString &nombre)
{
    return {{"id", id}, {"categoria", categoria}, {"nombre", nombre}};
}

[[maybe_unused]] QJsonObject sugerencia(const QString &id, const QString &elementoId,
                                        const QString &texto, const QString &categoria)
{
    return {{"id", id}, {"elementoId", elementoId}, {"texto", texto}, {"categoria", categoria}};
}

[[maybe_unused]] QList<QJsonObject> elementosDe(const Renglon &renglon)
{
    return Desglose::elementos(renglon);
}

// The scene's elements as "category:catalogue id:texto[+further spellings]", in order.
[[maybe_unused]] QStringList resumen(const Renglon &renglon)
{
    QStringList lista;
    for (const QJsonObject &e : elementosDe(renglon)) {
        QString fila = e.value("categoria").toString() + ':' + e.value("catalogoId").toString()
            + ':' + e.value("texto").toString();
        for (const QJsonValue &otro : e.value("textos").toArray())
            fila += '+' + otro.toString();
        lista.append(fila);
    }
    return lista;
}

// The catalogue's items with that category and name, exactly.
[[maybe_unused]] QList<QJsonObject> itemsLlamados(const QString &categoria, const QString &nombre,
                                                  const QList<QJsonObject> &catalogo)
{
    QList<QJsonObject> lista;
    std::copy_if(catalogo.cbegin(), catalogo.cend(), std::back_inserter(lista),
                 [&](const QJsonObject &i) {
                     return i.value("categoria") == categoria && i.value("nombre") == nombre;
                 });
    return lista;
}

} // namespace
