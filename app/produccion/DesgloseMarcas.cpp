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

// The spellings a scene searches for, grouped by the low bits of their first code unit so that
// one walk over a line tries only the spellings that can start at each position. Most positions
// start none: a set of the spellings' first three code units turns them away with one test.
// Spanish text is full of the pairs that begin common words ("co", "re", "me"), so two units would
// let through most positions; three rarely match by chance. A slot keeps the low five bits of each
// unit, which tell the letters a to z apart: three lowercase letters never share a slot.
constexpr std::size_t casillas = 128;
constexpr std::size_t trios = 1u << 15;
constexpr std::size_t duos = 1u << 10;
inline std::size_t trio(char16_t a, char16_t b, char16_t c)
{
    return (std::size_t(a & 31u) << 10) | (std::size_t(b & 31u) << 5) | std::size_t(c & 31u);
}
inline std::size_t par(char16_t a, char16_t b)
{
    return (std::size_t(a & 31u) << 5) | std::size_t(b & 31u);
}

// A set of small numbers, read without the range check `std::bitset::test` makes on every call.
template<std::size_t N>
class Conjunto
{
public:
    void vaciar() { m_palabras.fill(0); }
    void poner(std::size_t n) { m_palabras[n / 64] |= quint64(1) << (n % 64); }
    bool tiene(std::size_t n) const { return (m_palabras[n / 64] >> (n % 64)) & 1u; }

private:
    std::array<quint64, N / 64> m_palabras {};
};

// Rebuilt in place for each scene: its buffers keep their capacity from scene to scene.
struct Escena
{
    std::vector<Buscado> buscados;
    // `texto`'s code units and length per spelling, read in the inner loop without a call.
    std::vector<const char16_t *> letras;
    std::vector<qsizetype> largos;
    // The spellings of each first-unit box, in list order: `orden[desde[c]]` to
    // `orden[desde[c + 1]]`, so that findings at one position keep the list's order.
    std::array<int, casillas + 1> desde {};
    std::vector<int> orden;
    // Starts of the spellings of three or more units; those of two, and of one, which the
    // triples cannot announce, are few and have sets of their own.
    Conjunto<trios> comienzos;
    Conjunto<duos> pares;
    Conjunto<casillas> sueltas;
    bool conPares = false;
    bool conSueltas = false;

    bool vacia() const { return buscados.empty(); }
};

void prepararEscena(Escena &escena, const Renglon &encabezado,
                    const QMap<QString, QString> &colores)
{
    escena.buscados.clear();
    const QJsonValue valor = encabezado.resto.value(QLatin1StringView("elementosDesglose"));
    if (!valor.isArray())
        return;
    std::vector<Buscado> &lista = escena.buscados;
    QVarLengthArray<QString, 32> claves;
    QStringList grafias;
    static const QString negro = QStringLiteral("#000000");
    // A scene's elements share a few categories: each colour is looked up in the map once.
    QVarLengthArray<std::pair<QString, QString>, 8> vistos;
    const auto colorDe = [&](const QString &categoria) {
        for (const auto &[nombre, color] : vistos) {
            if (nombre == categoria)
                return color;
        }
        vistos.append({categoria, colores.value(categoria, negro)});
        return vistos.last().second;
    };
    const QJsonArray elementos = valor.toArray();
    for (const QJsonValueConstRef entrada : elementos) {
        if (!entrada.isObject())
            continue;
        const QJsonObject elemento = entrada.toObject();
        const QString clave = textoEn(elemento, QLatin1StringView("id"));
        const QString color = colorDe(textoEn(elemento, QLatin1StringView("categoria")));
        const auto igual = std::find(claves.cbegin(), claves.cend(), clave);
        const int llave = int(igual - claves.cbegin());
        if (igual == claves.cend())
            claves.append(clave);
        grafias.clear();
        textosEnMinusculas(elemento, grafias);
        for (const QString &texto : std::as_const(grafias))
            lista.push_back(Buscado {clave, llave, color, texto});
    }
    escena.letras.clear();
    escena.largos.clear();
    escena.desde.fill(0);
    escena.comienzos.vaciar();
    escena.pares.vaciar();
    escena.sueltas.vaciar();
    escena.conPares = false;
    escena.conSueltas = false;
    for (const Buscado &buscado : lista) {
        const char16_t *letras = reinterpret_cast<const char16_t *>(buscado.texto.constData());
        const qsizetype largo = buscado.texto.size();
        escena.letras.push_back(letras);
        escena.largos.push_back(largo);
        ++escena.desde[letras[0] % casillas + 1];
        if (largo >= 3) {
            escena.comienzos.poner(trio(letras[0], letras[1], letras[2]));
        } else if (largo == 2) {
            escena.pares.poner(par(letras[0], letras[1]));
            escena.conPares = true;
        } else {
            escena.sueltas.poner(letras[0] % casillas);
            escena.conSueltas = true;
        }
    }
    // A counting sort by box, stable, so each box lists its spellings in list order.
    for (std::size_t c = 0; c < casillas; ++c)
        escena.desde[c + 1] += escena.desde[c];
    escena.orden.resize(lista.size());
    std::array<int, casillas> siguiente;
    std::copy_n(escena.desde.cbegin(), casillas, siguiente.begin());
    for (std::size_t s = 0; s < lista.size(); ++s)
        escena.orden[std::size_t(siguiente[escena.letras[s][0] % casillas]++)] = int(s);
}

// The lowercase of each Latin-1 code unit: the capitals A to Z, and À to Þ but ×, are 32 code
// points below theirs.
constexpr std::array<char16_t, 256> minusculaLatina = [] {
    std::array<char16_t, 256> tabla {};
    for (char16_t c = 0; c < 256; ++c) {
        const bool mayuscula = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        tabla[c] = mayuscula ? char16_t(c + 32) : c;
    }
    return tabla;
}();

// The line's text, its runs joined, lowercased into `destino`, reused from line to line. False
// when lowercasing changes the length, so offsets found in it would not hold for the line.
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
            salida[i] = minusculaLatina[c];
        }
    }
    return true;
}

// Whether every code unit of the text is Latin-1.
bool latina(const QString &texto)
{
    const char16_t *letras = reinterpret_cast<const char16_t *>(texto.constData());
    char16_t todas = 0;
    for (qsizetype i = 0, n = texto.size(); i < n; ++i)
        todas |= letras[i];
    return todas < 0x100;
}

// Scratch space kept from line to line, so a line allocates only the marks it finds.
struct Borrador
{
    std::vector<char16_t> minusculas;
    std::vector<Hallazgo> hallazgos;
    std::vector<qsizetype> siguiente;
};

// Every occurrence of the scene's spellings in a line of `largo` code units whose lowercase
// `letra(i)` gives, into `borrador.hallazgos`. Each spelling is searched left to right without
// overlapping itself: once found it may start again only after the occurrence's end.
template<typename Letra>
void hallar(qsizetype largo, Letra letra, const Escena &escena, Borrador &borrador)
{
    std::vector<Hallazgo> &hallazgos = borrador.hallazgos;
    std::vector<qsizetype> &siguiente = borrador.siguiente;
    hallazgos.clear();
    siguiente.assign(escena.buscados.size(), 0);
    const auto probar = [&](qsizetype i) {
        const char16_t inicial = letra(i);
        const std::size_t casilla = inicial % casillas;
        for (int k = escena.desde[casilla]; k < escena.desde[casilla + 1]; ++k) {
            const std::size_t s = std::size_t(escena.orden[std::size_t(k)]);
            const char16_t *buscado = escena.letras[s];
            const qsizetype n = escena.largos[s];
            if (buscado[0] != inicial || i < siguiente[s] || n > largo - i)
                continue;
            qsizetype j = 1;
            while (j < n && letra(i + j) == buscado[j])
                ++j;
            if (j < n)
                continue;
            hallazgos.push_back(Hallazgo {i, i + n, &escena.buscados[s]});
            siguiente[s] = i + n;
        }
    };
    if (!escena.conPares && !escena.conSueltas) {
        // The common case, spellings of three units or more: one test per position, the three
        // units' key rolled on from the previous position's.
        if (largo < 3)
            return;
        std::size_t clave = par(letra(0), letra(1));
        for (qsizetype i = 0; i + 2 < largo; ++i) {
            clave = ((clave << 5) | (letra(i + 2) & 31u)) & (trios - 1);
            if (escena.comienzos.tiene(clave))
                probar(i);
        }
        return;
    }
    for (qsizetype i = 0; i < largo; ++i) {
        const bool tres
            = i + 2 < largo && escena.comienzos.tiene(trio(letra(i), letra(i + 1), letra(i + 2)));
        const bool dos
            = escena.conPares && i + 1 < largo && escena.pares.tiene(par(letra(i), letra(i + 1)));
        const bool una = escena.conSueltas && escena.sueltas.tiene(letra(i) % casillas);
        if (tres || dos || una)
            probar(i);
    }
}

QList<Marca> marcasDeLinea(const Renglon &renglon, const QString &escenaId, const Escena &escena,
                           Borrador &borrador)
{
    // Most lines are one run of Latin-1 text: searched in place, each unit lowercased through
    // the table as it is read, without a lowercase copy of the line.
    if (renglon.tramos.size() == 1 && latina(renglon.tramos.first().texto)) {
        const QString &texto = renglon.tramos.first().texto;
        const char16_t *letras = reinterpret_cast<const char16_t *>(texto.constData());
        hallar(
            texto.size(), [letras](qsizetype i) { return minusculaLatina[letras[i]]; }, escena,
            borrador);
    } else {
        if (!minusculasDe(renglon.tramos, borrador.minusculas))
            return {};
        const char16_t *letras = borrador.minusculas.data();
        hallar(
            qsizetype(borrador.minusculas.size()), [letras](qsizetype i) { return letras[i]; },
            escena, borrador);
    }
    std::vector<Hallazgo> &hallazgos = borrador.hallazgos;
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
        // Built in place: each of the four texts is shared once, not shared and then moved.
        marcas.emplaceBack(int(hallazgo.inicio), int(hallazgo.fin - hallazgo.inicio),
                           hallazgo.buscado->clave, escenaId, hallazgo.buscado->color,
                           int(pila.size()), hallazgo.buscado->texto, false);
        pila.append(Abierta {hallazgo.fin, llave});
    }
    return marcas;
}

} // namespace

Marcas marcas(const QList<Renglon> &renglones, const QMap<QString, QString> &colores)
{
    // The lines with marks are gathered first, so the table is sized once to what it holds: a
    // table sized for every line spreads the same entries over many more cache lines.
    std::vector<std::pair<const QString *, QList<Marca>>> halladas;
    QString escenaId;
    Escena escena;
    Borrador borrador;
    static constexpr QStringView encabezado = u"scene_heading";
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo.size() == encabezado.size() && renglon.tipo == encabezado) {
            escenaId = renglon.id;
            prepararEscena(escena, renglon, colores);
            continue;
        }
        if (escena.vacia())
            continue;
        QList<Marca> propias = marcasDeLinea(renglon, escenaId, escena, borrador);
        if (!propias.isEmpty())
            halladas.emplace_back(&renglon.id, std::move(propias));
    }
    Marcas resultado;
    resultado.reserve(qsizetype(halladas.size()));
    for (auto &[id, propias] : halladas)
        resultado.emplace(*id, std::move(propias));
    return resultado;
}

} // namespace Desglose
