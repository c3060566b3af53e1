#pragma once

#include "lectores/LectorGuion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// How the ".guion" reader turns attribute values and text content into record values. Shared by
// the reader's sources only.
namespace LectorGuion::Valores {

// Spaces (any Unicode space separator) and tabs; the second also takes line breaks.
bool esBlanco(QChar c);
bool esBlancoOSalto(QChar c);

template<typename Blanco>
QStringView recortar(QStringView texto, Blanco blanco)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && blanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && blanco(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QString recortado(QStringView texto);
QString recortadoConSaltos(QStringView texto);

// The attribute of an element that may itself be missing.
const QString *atributo(const Nodo *nodo, QStringView nombre);
bool noVacio(const QString *valor);
// The value as a view, empty when the attribute is absent.
QStringView vista(const QString *valor);
// The value, or `siFalta` when the attribute is absent (an empty value stays empty).
QString texto(const QString *valor, const QString &siFalta = {});
// The value, or `siVacio` when the attribute is absent or empty.
QString noVacioO(const QString *valor, const QString &siVacio);
// True exactly for "1"; `siFalta` stands in for an absent attribute.
bool bandera(const QString *valor, bool siFalta);
std::optional<qint64> entero(const QString *valor);

// Absent or empty text gives nothing; otherwise the text parsed as one JSON value of any type.
std::optional<QJsonValue> json(const QString *valor);
// The JSON object of the text, or an empty object for anything else.
QJsonObject objetoJson(const QString *valor);

// "e" and the first 8 hexadecimal digits of a random UUID.
QString idNuevo();
// The value whenever the attribute exists (even empty), else a fresh id.
QString idONuevo(const QString *valor);

// A merge of the reader never overwrites a key already present.
void fusionar(QJsonObject &destino, const QJsonObject &origen);

// Whether a key of free data may be stored: a plain identifier of at most 64 characters, not one
// of `conocidas`, and not naming a path, link or HTML.
bool claveAdmitida(const QString &clave, const QSet<QString> &conocidas);
// The text, number and boolean members of free data under admitted keys; texts cut to 5000
// characters.
QList<std::pair<QString, QJsonValue>> camposSimples(const QJsonObject &datos,
                                                    const QSet<QString> &conocidas);

} // namespace LectorGuion::Valores
