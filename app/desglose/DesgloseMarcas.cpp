// The breakdown elements a scene's text names, found by searching each line of the scene for the
// spellings of the elements its heading lists. The text carries no tags of its own.

#include "Desglose.h"

#include <QJsonArray>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bitset>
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
    // `texto`'s code units, read in the inner loop without a call per candidate.
    const char16_t *letras = nullptr;
    qsizetype largo = 0;
};

struct Hallazgo
{
    qsizetype inicio;
    qsizetype fin;
    const Buscado *buscado;
};

// The spellings a scene searches for, indexed by the low bits of their first code unit so that
// one walk over a line tries only the spellings that can start at each position. Most positions
// start none: a set of the spellings' first two code units (hashed) turns them away with one test.
constexpr std::size_t casillas = 128;
constexpr std::size_t pares = 4096;
inline std::size_t par(char16_t primera, char16_t segunda)
{
    return (std::size_t(primera) * 31u + segunda) % pares;
}
struct Escena
{
    QList<Buscado> buscados;
    std::array<QVarLengthArray<int, 4>, casillas> porInicial;
    std::bitset<pares> comienzos;
    // Spellings of one code unit, which the pairs cannot announce.
    std::bitset<casillas> sueltas;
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
    for (qsizetype i = 0; i < lista.size(); ++i) {
        Buscado &buscado = lista[i];
        buscado.letras = reinterpret_cast<const char16_t *>(buscado.texto.constData());
        buscado.largo = buscado.texto.size();
        escena.porInicial[buscado.letras[0] % casillas].append(int(i));
        if (buscado.largo > 1)
            escena.comienzos.set(par(buscado.letras[0], buscado.letras[1]));
        else
            escena.sueltas.set(buscado.letras[0] % casillas);
    }
    return escena;
}

// A capital of Latin-1 (A to Z, and À to Þ but ×), whose lowercase is 32 code points on.
bool mayusculaLatina(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// The line's text, its runs joined, lowercased into `destino`, reused from line to line: most
// lines are Latin-1 text, whose lowercase needs neither case tables nor a new string. False when
// lowercasing changes the length, so offsets found in it would not hold for the line.
bool minusculasDe(const QList<Tramo> &tramos, std::vector<char16_t> &destino)
{
    destino.clear();
    for (const Tramo &tramo : tramos) {
        const char16_t *letras = reinterpret_cast<const char16_t *>(tramo.texto.constData());
        const qsizetype largo = tramo.texto.size();
        const std::size_t desde = destino.size();
        destino.resize(desde + std::size_t(largo));
        char16_t *salida = destino.data() + desde;
        for (qsizetype i = 0; i < largo; ++i) {
            const char16_t c = letras[i];
            if (c >= 0x100) {
                const QString minusculas = tramo.texto.toLower();
                if (minusculas.size() != largo)
                    return false;
                std::memcpy(salida, minusculas.constData(), std::size_t(largo) * 2);
                break;
            }
            salida[i] = mayusculaLatina(c) ? char16_t(c + 32) : c;
        }
    }
    return true;
}

// Scratch space kept from line to line, so a line allocates only the marks it finds.
struct Borrador
{
    std::vector<char16_t> minusculas;
    std::vector<Hallazgo> hallazgos;
    std::vector<qsizetype> siguiente;
};

QList<Marca> marcasDeLinea(const Renglon &renglon, const QString &escenaId, const Escena &escena,
                           Borrador &borrador)
{
    if (!minusculasDe(renglon.tramos, borrador.minusculas))
        return {};

    // Each spelling is searched left to right without overlapping itself: once found it may
    // start again only after the occurrence's end.
    std::vector<Hallazgo> &hallazgos = borrador.hallazgos;
    std::vector<qsizetype> &siguiente = borrador.siguiente;
    hallazgos.clear();
    siguiente.assign(std::size_t(escena.buscados.size()), 0);
    const char16_t *letras = borrador.minusculas.data();
    const qsizetype largo = qsizetype(borrador.minusculas.size());
    const Buscado *buscados = escena.buscados.constData();
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t inicial = letras[i];
        const bool pareja = i + 1 < largo && escena.comienzos.test(par(inicial, letras[i + 1]));
        if (!pareja && !escena.sueltas.test(inicial % casillas))
            continue;
        for (const int s : escena.porInicial[inicial % casillas]) {
            const Buscado &buscado = buscados[s];
            const qsizetype n = buscado.largo;
            if (buscado.letras[0] != inicial || i < siguiente[std::size_t(s)] || n > largo - i
                || std::memcmp(letras + i, buscado.letras, std::size_t(n) * 2) != 0)
                continue;
            hallazgos.push_back(Hallazgo {i, i + n, &buscado});
            siguiente[std::size_t(s)] = i + n;
        }
    }
    if (hallazgos.empty())
        return {};
    // By start, the longer first, ties in the order found. A line holds a handful of findings,
    // already nearly in order: an insertion sort, stable and with no allocation.
    const auto antes = [](const Hallazgo &a, const Hallazgo &b) {
        return a.inicio != b.inicio ? a.inicio < b.inicio : a.fin > b.fin;
    };
    for (std::size_t i = 1; i < hallazgos.size(); ++i) {
        const Hallazgo hallazgo = hallazgos[i];
        std::size_t j = i;
        for (; j > 0 && antes(hallazgo, hallazgos[j - 1]); --j)
            hallazgos[j] = hallazgos[j - 1];
        hallazgos[j] = hallazgo;
    }

    // The open marks, innermost last. The keys enclosing a finding are those of every open
    // mark, so a nested mark of the same element is found by walking them.
    struct Abierta
    {
        qsizetype fin;
        int llave;
    };
    QVarLengthArray<Abierta, 8> pila;
    QList<Marca> marcas;
    // At most one mark per finding: one allocation instead of the list's growing steps.
    marcas.reserve(qsizetype(hallazgos.size()));
    for (const Hallazgo &hallazgo : hallazgos) {
        while (!pila.isEmpty() && pila.last().fin <= hallazgo.inicio)
            pila.removeLast();
        if (!pila.isEmpty() && hallazgo.fin > pila.last().fin)
            continue;
        const int llave = hallazgo.buscado->llave;
        if (std::any_of(pila.cbegin(), pila.cend(),
                        [llave](const Abierta &abierta) { return abierta.llave == llave; }))
            continue;
        marcas.emplaceBack(Marca {int(hallazgo.inicio), int(hallazgo.fin - hallazgo.inicio),
                                  hallazgo.buscado->clave, escenaId, hallazgo.buscado->color,
                                  int(pila.size()), hallazgo.buscado->texto, false});
        pila.append(Abierta {hallazgo.fin, llave});
    }
    return marcas;
}

} // namespace

Marcas marcas(const QList<Renglon> &renglones, const QMap<QString, QString> &colores)
{
    Marcas resultado;
    // Most lines of a broken-down scene name one of its elements; reserving for every line
    // spares the table its growing steps.
    resultado.reserve(renglones.size());
    QString escenaId;
    Escena escena;
    Borrador borrador;
    static constexpr QStringView encabezado = u"scene_heading";
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo.size() == encabezado.size() && renglon.tipo == encabezado) {
            escenaId = renglon.id;
            escena = escenaDe(renglon, colores);
            continue;
        }
        if (escena.buscados.isEmpty())
            continue;
        QList<Marca> propias = marcasDeLinea(renglon, escenaId, escena, borrador);
        if (!propias.isEmpty())
            resultado.emplace(renglon.id, std::move(propias));
    }
    return resultado;
}

} // namespace Desglose
