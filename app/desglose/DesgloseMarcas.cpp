// The breakdown elements a scene's text names, found by searching each line of the scene for the
// spellings of the elements its heading lists. The text carries no tags of its own.

#include "Desglose.h"

#include <QJsonArray>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Desglose {

namespace {

struct Buscado
{
    QString clave; // the element's "id", or empty
    int llave = 0; // the same key as a number, equal for equal keys within the scene
    QString color;
    QString texto; // lowercased
};

struct Hallazgo
{
    qsizetype inicio;
    qsizetype fin;
    const Buscado *buscado;
};

// The spellings a scene searches for, indexed by the low bits of their first code unit so that
// one walk over a line tries only the spellings that can start at each position.
struct Escena
{
    QList<Buscado> buscados;
    std::array<QVarLengthArray<int, 4>, 64> porInicial;
};

Escena escenaDe(const Renglon &encabezado, const QMap<QString, QString> &colores)
{
    Escena escena;
    QList<Buscado> &lista = escena.buscados;
    const QJsonValue valor = encabezado.resto.value(u"elementosDesglose");
    if (!valor.isArray())
        return escena;
    QStringList claves;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (!entrada.isObject())
            continue;
        const QJsonObject elemento = entrada.toObject();
        const QString clave = comoTexto(elemento.value(u"id")).value_or(QString());
        const QString categoria = comoTexto(elemento.value(u"categoria")).value_or(QString());
        const QString color = colores.value(categoria, QStringLiteral("#000000"));
        qsizetype llave = claves.indexOf(clave);
        if (llave < 0) {
            llave = claves.size();
            claves.append(clave);
        }
        for (const QString &texto : textos(elemento))
            lista.append(Buscado {clave, int(llave), color, texto.toLower()});
    }
    for (qsizetype i = 0; i < lista.size(); ++i)
        escena.porInicial[lista.at(i).texto.at(0).unicode() & 63].append(int(i));
    return escena;
}

// A capital of Latin-1 (A to Z, and À to Þ but ×), whose lowercase is 32 code points on.
bool mayusculaLatina(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// Most lines are Latin-1 text, whose lowercase needs no case tables.
QString minusculasDe(const QString &texto)
{
    const QChar *letras = texto.constData();
    const qsizetype largo = texto.size();
    bool mayuscula = false;
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t c = letras[i].unicode();
        if (c >= 0x100)
            return texto.toLower();
        mayuscula = mayuscula || mayusculaLatina(c);
    }
    if (!mayuscula)
        return texto;
    QString minusculas(largo, Qt::Uninitialized);
    QChar *destino = minusculas.data();
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t c = letras[i].unicode();
        destino[i] = QChar(mayusculaLatina(c) ? char16_t(c + 32) : c);
    }
    return minusculas;
}

// `hallazgos` is scratch space kept between lines.
QList<Marca> marcasDeLinea(const QString &texto, const QString &escenaId, const Escena &escena,
                           std::vector<Hallazgo> &hallazgos, std::vector<qsizetype> &siguiente)
{
    const QString minusculas = minusculasDe(texto);
    // Offsets found in the lowercased text must hold for the text itself.
    if (minusculas.size() != texto.size())
        return {};

    // Each spelling is searched left to right without overlapping itself: once found it may
    // start again only after the occurrence's end.
    hallazgos.clear();
    siguiente.assign(std::size_t(escena.buscados.size()), 0);
    const char16_t *letras = reinterpret_cast<const char16_t *>(minusculas.constData());
    const qsizetype largo = minusculas.size();
    for (qsizetype i = 0; i < largo; ++i) {
        for (const int s : escena.porInicial[letras[i] & 63]) {
            const Buscado &buscado = escena.buscados.at(s);
            const qsizetype n = buscado.texto.size();
            if (i < siguiente[std::size_t(s)] || n > largo - i
                || std::memcmp(letras + i, buscado.texto.utf16(), std::size_t(n) * 2) != 0)
                continue;
            hallazgos.push_back(Hallazgo {i, i + n, &buscado});
            siguiente[std::size_t(s)] = i + n;
        }
    }
    if (hallazgos.empty())
        return {};
    std::stable_sort(hallazgos.begin(), hallazgos.end(), [](const Hallazgo &a, const Hallazgo &b) {
        return a.inicio != b.inicio ? a.inicio < b.inicio : a.fin > b.fin;
    });

    // The open marks, innermost last. The keys enclosing a finding are those of every open
    // mark, so a nested mark of the same element is found by walking them.
    struct Abierta
    {
        qsizetype fin;
        int llave;
    };
    QVarLengthArray<Abierta, 8> pila;
    QList<Marca> marcas;
    for (const Hallazgo &hallazgo : hallazgos) {
        while (!pila.isEmpty() && pila.last().fin <= hallazgo.inicio)
            pila.removeLast();
        if (!pila.isEmpty() && hallazgo.fin > pila.last().fin)
            continue;
        const int llave = hallazgo.buscado->llave;
        if (std::any_of(pila.cbegin(), pila.cend(),
                        [llave](const Abierta &abierta) { return abierta.llave == llave; }))
            continue;
        Marca marca;
        marca.inicio = int(hallazgo.inicio);
        marca.largo = int(hallazgo.fin - hallazgo.inicio);
        marca.itemId = hallazgo.buscado->clave;
        marca.escenaId = escenaId;
        marca.color = hallazgo.buscado->color;
        marca.dentro = int(pila.size());
        marca.buscado = hallazgo.buscado->texto;
        marcas.append(marca);
        pila.append(Abierta {hallazgo.fin, llave});
    }
    return marcas;
}

} // namespace

Marcas marcas(const QList<Renglon> &renglones, const QMap<QString, QString> &colores)
{
    Marcas resultado;
    // Most lines of a broken-down scene name one of its elements.
    resultado.reserve(renglones.size() / 2);
    QString escenaId;
    Escena escena;
    std::vector<Hallazgo> hallazgos;
    std::vector<qsizetype> siguiente;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading") {
            escenaId = renglon.id;
            escena = escenaDe(renglon, colores);
            continue;
        }
        if (escena.buscados.isEmpty())
            continue;
        QList<Marca> propias
            = marcasDeLinea(renglon.texto(), escenaId, escena, hallazgos, siguiente);
        if (!propias.isEmpty())
            resultado.insert(renglon.id, std::move(propias));
    }
    return resultado;
}

} // namespace Desglose
