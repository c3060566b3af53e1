#pragma once

#include "lectores/ErrorFormato.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// Reader of ".guion" files, the system's own XML script format (root "Guion"). It turns the bytes
// of a file into the script dictionary: the script record fields ("titulo", "autor", ...,
// "configuracion") plus the lines ("contenido") and the breakdown catalogue ("catalogo") a
// collaboration document is seeded from.
//
// Only bad input as a whole fails, always with the same ErrorFormato; inside a readable file
// every missing or malformed value takes its default or is left out.
namespace LectorGuion {

using ::ErrorFormato;

// One XML element as the reader keeps it: its name, attributes, child elements and the pieces of
// text directly inside it.
struct Nodo
{
    QString nombre;
    QList<std::pair<QString, QString>> atributos;
    std::vector<Nodo> elementos;
    // Each piece of the element's own text (CDATA included) with the number of child elements
    // that come before it.
    QList<std::pair<qsizetype, QString>> trozos;

    // The text content: the text of the element and all its descendants, in document order.
    QString texto() const;
    // The value of the attribute, or nullptr when the element lacks it.
    const QString *atributo(QStringView nombreAtributo) const;
    // The first direct child element with that name, or nullptr.
    const Nodo *hijo(QStringView nombreHijo) const;
    // Every direct child element with that name, in document order.
    QList<const Nodo *> hijos(QStringView nombreHijo) const;

    // The same for names written as literals, whose length is then known when compiling (a
    // QStringView made from an array looks for the end at run time, on every call).
    template<std::size_t N>
    const QString *atributo(const char16_t (&nombreAtributo)[N]) const
    {
        return atributo(QStringView(nombreAtributo, N - 1));
    }
    template<std::size_t N>
    const Nodo *hijo(const char16_t (&nombreHijo)[N]) const
    {
        return hijo(QStringView(nombreHijo, N - 1));
    }
    template<std::size_t N>
    QList<const Nodo *> hijos(const char16_t (&nombreHijo)[N]) const
    {
        return hijos(QStringView(nombreHijo, N - 1));
    }
};

// The safety guard on the bytes (byte order mark already removed): no zero byte, valid UTF-8,
// and no "<!DOCTYPE" or "<!ENTITY" in any letter case anywhere.
bool seguro(QByteArrayView datos);

// The root element of a document: drops a UTF-8 byte order mark, applies the guard and parses.
// Throws ErrorFormato when the guard refuses the bytes or they are not well-formed XML. The root's
// name is not checked here, so a caller may read a single element such as a "Nota".
Nodo raiz(const QByteArray &datos);

// The script dictionary of a ".guion" file; throws ErrorFormato when the file is not one.
QJsonObject leer(const QByteArray &datos);

// Adds the shooting calendar settings ("calendario_…") of a "Calendario" element to the settings
// being built, over any value they had.
void leerCalendario(const Nodo &calendario, QJsonObject &configuracion);

// A note of a line, from a "Nota" element; nothing when it has no content.
std::optional<QJsonObject> nota(const Nodo &elemento);

// The dictionary of an empty script: the title and one empty scene heading.
QJsonObject vacio(const QString &titulo);

} // namespace LectorGuion
