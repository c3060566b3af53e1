#include "LectorFountain.h"

#include "comun/Blancos.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountainInterno.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// For each ASCII unit: 0 when it goes into a JSON string as it is, otherwise the letter of its
// short escape, or 'u' for the escapes QJsonDocument writes as "\u00XX".
constexpr std::array<char, 0x80> escapesJson = [] {
    std::array<char, 0x80> tabla {};
    for (int c = 0; c < 0x20; ++c)
        tabla[c] = 'u';
    tabla['"'] = '"';
    tabla['\\'] = '\\';
    tabla['\b'] = 'b';
    tabla['\f'] = 'f';
    tabla['\n'] = 'n';
    tabla['\r'] = 'r';
    tabla['\t'] = 't';
    return tabla;
}();

// Plain units go into a JSON string as they are, one byte each: printable ASCII but the
// quotation mark and the backslash, nearly all of any script. They are taken `pasoLlano` at a
// step: `sonLlanos` tells whether the units from `u` all are, `copiarLlanos` writes them.
#if defined(__SSE2__)
constexpr qsizetype pasoLlano = 8;

Q_ALWAYS_INLINE __m128i ochoUnidades(const char16_t *u)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(u));
}

Q_ALWAYS_INLINE bool sonLlanos(const char16_t *u)
{
    const __m128i v = ochoUnidades(u);
    // Above U+007F or below U+0020 leaves something after a saturating subtraction.
    const __m128i fuera = _mm_or_si128(_mm_subs_epu16(v, _mm_set1_epi16(0x7f)),
                                       _mm_subs_epu16(_mm_set1_epi16(0x20), v));
    const __m128i escapadas = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                           _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
    const __m128i ninguna = _mm_cmpeq_epi16(_mm_or_si128(fuera, escapadas), _mm_setzero_si128());
    return _mm_movemask_epi8(ninguna) == 0xffff;
}

Q_ALWAYS_INLINE void copiarLlanos(const char16_t *u, char *p)
{
    const __m128i v = ochoUnidades(u);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v));
}
#else
constexpr qsizetype pasoLlano = 4;

// In the lanes of one 64-bit word; a lane that borrows from the next only ever does so when it is
// itself one of the units looked for, so no unit is let through wrongly.
Q_ALWAYS_INLINE bool sonLlanos(const char16_t *u)
{
    constexpr quint64 unos = 0x0001000100010001;
    constexpr quint64 altos = 0x8000800080008000;
    quint64 cuatro;
    std::memcpy(&cuatro, u, sizeof cuatro);
    if (cuatro & (0xff80 * unos))
        return false;
    const auto algunoMenor = [](quint64 x, quint64 cota) {
        return (x - cota) & ~x & altos;
    };
    return !algunoMenor(cuatro, 0x20 * unos) && !algunoMenor(cuatro ^ (u'"' * unos), unos)
        && !algunoMenor(cuatro ^ (u'\\' * unos), unos);
}

Q_ALWAYS_INLINE void copiarLlanos(const char16_t *u, char *p)
{
    std::transform(u, u + pasoLlano, p, [](char16_t c) { return char(c); });
}
#endif

// The bytes a unit takes in a JSON string beyond one, counting each half of a surrogate pair as
// two (four bytes for the two).
int bytesDeMas(char16_t u)
{
    if (u < 0x80) {
        const char escape = escapesJson[u];
        return escape == 0 ? 0 : escape == 'u' ? 5 : 1;
    }
    return u < 0x800 ? 1 : QChar::isSurrogate(u) ? 1 : 2;
}

// The size of the JSON text `TextoJson` writes through the same calls, counted without writing
// it. Exact for every text a decoded file gives; a lone surrogate, which none holds, is counted a
// byte short, and the writer makes room for it.
class LargoJson
{
public:
    qsizetype bytes() const { return m_bytes; }
    void ascii(std::string_view texto) { m_bytes += qsizetype(texto.size()); }
    void ascii(QLatin1StringView texto) { m_bytes += texto.size(); }
    void id(char, quint32) { m_bytes += 11; }

    void cadena(QStringView texto)
    {
        qsizetype bytes = texto.size() + 2;
        const char16_t *u = texto.utf16();
        const char16_t *const fin = u + texto.size();
        for (; fin - u >= pasoLlano; u += pasoLlano) {
            if (!sonLlanos(u)) {
                for (qsizetype i = 0; i < pasoLlano; ++i)
                    bytes += bytesDeMas(u[i]);
            }
        }
        for (; u < fin; ++u)
            bytes += bytesDeMas(*u);
        m_bytes += bytes;
    }

private:
    qsizetype m_bytes = 0;
};

// Compact JSON text written straight as UTF-8 into one array, in one pass. The array is made at
// the size `LargoJson` counts, and grows only should the text outrun it: a copy of a large array
// costs the copy and the page faults of every block of the new one.
class TextoJson
{
public:
    explicit TextoJson(qsizetype esperado)
        : m_texto(esperado, Qt::Uninitialized)
        , m_escrito(m_texto.data())
        , m_fin(m_escrito + m_texto.size())
    { }

    void ascii(std::string_view texto)
    {
        asegurar(qsizetype(texto.size()));
        std::memcpy(m_escrito, texto.data(), texto.size());
        m_escrito += texto.size();
    }

    void ascii(QLatin1StringView texto) { ascii(std::string_view(texto.data(), texto.size())); }

    // A JSON string, escaped as QJsonDocument escapes it: quotation mark, backslash and the
    // control characters; everything else in UTF-8 as it is.
    void cadena(QStringView texto)
    {
        // Room for every unit as one byte: plain ASCII, most of any script. What takes more
        // makes room for itself.
        asegurar(texto.size() + 2);
        char *p = m_escrito;
        *p++ = '"';
        const char16_t *u = texto.utf16();
        const char16_t *const fin = u + texto.size();
        while (u < fin) {
            if (fin - u >= pasoLlano && sonLlanos(u)) {
                copiarLlanos(u, p);
                p += pasoLlano;
                u += pasoLlano;
                continue;
            }
            if (*u < 0x80 && escapesJson[*u] == 0) {
                *p++ = char(*u++);
                continue;
            }
            // At most six bytes for this unit, one for each after it and the closing mark.
            m_escrito = p;
            asegurar(6 + (fin - u));
            p = especial(m_escrito, u, fin);
        }
        *p++ = '"';
        m_escrito = p;
    }

    // A new id as a JSON string, in the form `LectorFdx::idNuevo` gives: `prefijo` and the eight
    // lowercase hexadecimal digits of `bits`.
    void id(char prefijo, quint32 bits)
    {
        static constexpr char cifras[] = "0123456789abcdef";
        asegurar(11);
        char *p = m_escrito;
        *p++ = '"';
        *p++ = prefijo;
        for (int desplazamiento = 28; desplazamiento >= 0; desplazamiento -= 4)
            *p++ = cifras[(bits >> desplazamiento) & 0xf];
        *p++ = '"';
        m_escrito = p;
    }

    QByteArray terminar()
    {
        m_texto.truncate(m_escrito - m_texto.constData());
        // In place: the block only gives back its unused end.
        m_texto.squeeze();
        return std::move(m_texto);
    }

private:
    // Writes the unit at `u` that is no plain ASCII (with the low surrogate after it when it is
    // a high one) at `p`, which has room for six bytes; returns where writing goes on.
    static char *especial(char *p, const char16_t *&u, const char16_t *fin)
    {
        static constexpr char cifras[] = "0123456789abcdef";
        const char32_t c = *u++;
        if (c < 0x80) {
            const char escape = escapesJson[c];
            *p++ = '\\';
            if (escape != 'u') {
                *p++ = escape;
            } else {
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = cifras[c >> 4];
                *p++ = cifras[c & 0xf];
            }
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && u < fin && QChar::isLowSurrogate(*u)) {
            const char32_t punto = QChar::surrogateToUcs4(char16_t(c), *u++);
            *p++ = char(0xf0 | (punto >> 18));
            *p++ = char(0x80 | ((punto >> 12) & 0x3f));
            *p++ = char(0x80 | ((punto >> 6) & 0x3f));
            *p++ = char(0x80 | (punto & 0x3f));
        } else {
            // A lone surrogate, which no decoded file holds, goes as U+FFFD.
            const char32_t punto = QChar::isSurrogate(c) ? char32_t(0xfffd) : c;
            *p++ = char(0xe0 | (punto >> 12));
            *p++ = char(0x80 | ((punto >> 6) & 0x3f));
            *p++ = char(0x80 | (punto & 0x3f));
        }
        return p;
    }

    void asegurar(qsizetype bytes)
    {
        if (m_fin - m_escrito < bytes)
            crecer(bytes);
    }

    void crecer(qsizetype bytes)
    {
        const qsizetype escrito = m_escrito - m_texto.constData();
        m_texto.resize(std::max(escrito + bytes, m_texto.size() + m_texto.size() / 2));
        m_escrito = m_texto.data() + escrito;
        m_fin = m_texto.data() + m_texto.size();
    }

    QByteArray m_texto;
    char *m_escrito;
    char *m_fin;
};

using LectorFountain::Elemento;
using LectorFountain::Lado;
using LectorFountain::Tipo;
using LectorFountain::Interno::esLimite;

// The scene-heading prefix; anchored and without repetition, so it never backtracks. Its blank
// class is ICU's \s, [\t\n\f\r\p{Z}].
const QRegularExpression &prefijoEscena()
{
    static const QRegularExpression patron(
        QStringLiteral("^(int|ext|est|i\\.?/e\\.?|int\\.?/ext\\.?|ext\\.?/int\\.?)"
                       "[.\\t\\n\\f\\r\\p{Z}]"),
        QRegularExpression::CaseInsensitiveOption);
    return patron;
}

// Whether the text opens with a scene-heading prefix. Every form of the prefix starts with "i" or
// "e" in either case (no other character folds to them), and goes on with "n", "x", "s" (which
// the long s folds to as well), "." or "/": so most lines, many of them opening with "El", "En",
// "Ella", are settled without the pattern.
bool tienePrefijoDeEscena(QStringView texto)
{
    if (texto.size() < 2)
        return false;
    const char16_t primera = texto[0].unicode();
    if (primera != u'i' && primera != u'I' && primera != u'e' && primera != u'E')
        return false;
    switch (texto[1].unicode()) {
    case u'n':
    case u'N':
    case u'x':
    case u'X':
    case u's':
    case u'S':
    case u'\u017f':
    case u'.':
    case u'/':
        return prefijoEscena().match(texto).hasMatch();
    default:
        return false;
    }
}

const QRegularExpression &alfabetico()
{
    static const QRegularExpression patron(QStringLiteral("\\p{Alphabetic}"));
    return patron;
}

// The blanks of ICU's \s, which the heading, number and dual-dialogue forms allow around marks.
bool esEspacio(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r' || u == u' ')
        return true;
    if (u < 0x80)
        return false;
    const QChar::Category categoria = c.category();
    return categoria == QChar::Separator_Space || categoria == QChar::Separator_Line
        || categoria == QChar::Separator_Paragraph;
}

QStringView sinEspaciosFinales(QStringView texto)
{
    while (!texto.isEmpty() && esEspacio(texto.back()))
        texto.chop(1);
    return texto;
}

// A name or heading that runs across a line terminator does not take a scene number or a dual
// mark.
bool tieneFinDeLinea(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

struct EncabezadoYNumero
{
    QStringView encabezado;
    QStringView numero;
};

// "HEADING #number#": the last two "#" of the text, only blanks after them. Found from the end
// in one sweep; a pattern with a lazy group here backtracked over every blank inside the marks.
std::optional<EncabezadoYNumero> numeroDeEscena(QStringView h)
{
    const QStringView sinFinal = sinEspaciosFinales(h);
    if (sinFinal.size() < 3 || sinFinal.back() != u'#')
        return std::nullopt;
    const qsizetype cierre = sinFinal.size() - 1;
    const qsizetype apertura = sinFinal.first(cierre).lastIndexOf(u'#');
    if (apertura < 0 || apertura + 1 == cierre)
        return std::nullopt;
    const QStringView encabezado = sinEspaciosFinales(h.first(apertura));
    if (tieneFinDeLinea(encabezado))
        return std::nullopt;
    return EncabezadoYNumero {encabezado, h.sliced(apertura + 1, cierre - apertura - 1)};
}

// A cue's name without the dual-dialogue "^" at its end, or nothing when it has none.
std::optional<QStringView> sinMarcaDual(QStringView nombre)
{
    if (!nombre.endsWith(u'^'))
        return std::nullopt;
    const QStringView resto = sinEspaciosFinales(nombre.chopped(1));
    if (tieneFinDeLinea(resto))
        return std::nullopt;
    return resto;
}

bool esSaltoDePagina(QStringView linea)
{
    return linea.size() >= 3
        && std::all_of(linea.begin(), linea.end(), [](QChar c) { return c == u'='; });
}

bool empiezaCon(QStringView texto, QStringView prefijo)
{
    return texto.startsWith(prefijo) && esLimite(texto, prefijo.size());
}

bool terminaCon(QStringView texto, QStringView sufijo)
{
    return texto.endsWith(sufijo) && esLimite(texto, texto.size() - sufijo.size());
}

bool estaEntreParentesis(QStringView linea)
{
    return empiezaCon(linea, u"(") && terminaCon(linea, u")");
}

bool tieneLetra(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size();) {
        const QChar c = texto[i];
        if (c.unicode() < 0x80) {
            if (c.isLetter())
                return true;
            ++i;
            continue;
        }
        const qsizetype largo = c.isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QStringView punto = texto.sliced(i, largo);
        const char32_t codigo = punto.toUcs4().value(0);
        // Letters are alphabetic; a few marks, letter numbers and symbols (circled letters) are
        // too, and only a Unicode property table knows them.
        if (QChar::isLetter(codigo) || alfabetico().match(punto).hasMatch())
            return true;
        i += largo;
    }
    return false;
}
// Whether the trimmed text is all upper case and holds at least one letter (`esMayusculas`).
bool mayusculas(QStringView texto)
{
    // A lower-case ASCII letter settles it without the cost of case mapping the whole text.
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return false;
    const QStringView recortado = Blancos::recortar(texto);
    if (recortado.isEmpty())
        return false;
    // ASCII without a lower-case letter is its own upper case, and its letters are A to Z.
    if (std::all_of(recortado.begin(), recortado.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::any_of(recortado.begin(), recortado.end(),
                           [](QChar c) { return c >= u'A' && c <= u'Z'; });
    if (recortado.toString().toUpper() != recortado)
        return false;
    return tieneLetra(recortado);
}

// Upper-case names may carry a lower-case extension in parentheses: EVE (cont'd).
bool esNombreDePersonaje(QStringView nombre)
{
    if (mayusculas(nombre))
        return true;
    const QStringView recortado = Blancos::recortar(nombre);
    const qsizetype parentesis = recortado.indexOf(u'(');
    if (parentesis <= 0 || !terminaCon(recortado, u")"))
        return false;
    return mayusculas(recortado.first(parentesis));
}

// `esInicioForzado`.
bool inicioForzado(QStringView linea)
{
    if (linea.isEmpty())
        return false;
    if (esSaltoDePagina(linea))
        return true;
    if (empiezaCon(linea, u".") && !empiezaCon(linea, u".."))
        return true;
    return empiezaCon(linea, u">") || empiezaCon(linea, u"!") || empiezaCon(linea, u"@");
}

// Where the next "/*" (`cierre` false) or "*/" (`cierre` true) stands from `desde`, or -1. Found
// through its "/", which a script seldom holds, as a search for one character runs many times
// faster than one for two.
qsizetype marcaDeBoneyard(QStringView texto, qsizetype desde, bool cierre)
{
    for (qsizetype barra = texto.indexOf(u'/', desde + cierre); barra >= 0;
         barra = texto.indexOf(u'/', barra + 1)) {
        if (!cierre && barra + 1 < texto.size() && texto[barra + 1] == u'*')
            return barra;
        if (cierre && texto[barra - 1] == u'*')
            return barra - 1;
    }
    return -1;
}

// Removes every /* ... */ (boneyard) before anything is read, exactly the characters from the
// opening to the closing mark: the line breaks around it stay, so boneyard between two paragraphs
// leaves the blank line that parts them. An opening with no closing after it is text. The text
// only shrinks, so it is done in place: a copy would double what reading a file takes.
void quitarBoneyard(QString &texto)
{
    qsizetype apertura = marcaDeBoneyard(texto, 0, false);
    if (apertura < 0 || marcaDeBoneyard(texto, apertura + 2, true) < 0)
        return;

    QChar *datos = texto.data();
    // What is kept is moved down to `escrito`; everything searched lies past it.
    qsizetype escrito = 0;
    qsizetype copiado = 0;
    const auto conservar = [&](qsizetype hasta) {
        std::copy(datos + copiado, datos + hasta, datos + escrito);
        escrito += hasta - copiado;
    };
    while (apertura >= 0) {
        const qsizetype cierre = marcaDeBoneyard(texto, apertura + 2, true);
        if (cierre < 0)
            break;
        conservar(apertura);
        copiado = cierre + 2;
        apertura = marcaDeBoneyard(texto, copiado, false);
    }
    conservar(texto.size());
    texto.truncate(escrito);
}

QString textoDe(const QByteArray &bytes, std::optional<Codificacion::Tipo> &supuesta)
{
    std::optional<Codificacion::Texto> leido = Codificacion::decodificar(bytes);
    QString texto;
    if (leido) {
        texto = std::move(leido->texto);
        if (leido->supuesta)
            supuesta = leido->tipo;
    } else {
        // Reading never fails: bytes that are no text at all are read as UTF-8, repaired.
        // Stateless, so that a sequence cut short at the end of the file is repaired too instead
        // of being held back for bytes that never come.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom
                                | QStringConverter::Flag::Stateless);
        texto = utf8.decode(bytes);
    }
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    if (texto.contains(u'\r')) {
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        texto.replace(u'\r', u'\n');
    }
    // A form feed (a new page of a text file) and a vertical tab (a word processor's line break
    // inside a paragraph) part lines as a line feed does.
    texto.replace(u'\f', u'\n');
    texto.replace(u'\v', u'\n');
    quitarBoneyard(texto);
    return texto;
}

// At most one element per line with something other than spaces and tabs on it: every element
// takes at least one line that is not blank.
qsizetype cotaDeElementos(QStringView texto)
{
    qsizetype cota = 0;
    for (qsizetype i = 0; i < texto.size();) {
        while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t'))
            ++i;
        if (i == texto.size())
            break;
        if (texto[i] == u'\n') {
            ++i;
            continue;
        }
        // Something is on the line: the rest of it needs no look but for its end, which a
        // search for one character finds many characters at a step.
        ++cota;
        const qsizetype salto = texto.indexOf(u'\n', i);
        if (salto < 0)
            break;
        i = salto + 1;
    }
    return cota;
}

// A line of the text: from `inicio` to the "\n" that ends it, `fin` (the text's size for the
// last line).
struct Linea
{
    qsizetype inicio = 0;
    qsizetype fin = 0;
};

// An element's texts before it is added: views into the file's text or into texts kept apart.
struct Textos
{
    QStringView texto;
    QStringView html;
};

// One reading of the lines, first to last, into plain elements. Lines are found as they are
// reached, not listed first: a list of them would take as much memory as the elements.
class Pasada
{
public:
    // Reads `texto` from the line that starts at `desde`; texts that reading changes go to
    // `propios`, which must outlive the elements as `texto` must.
    Pasada(QStringView texto, qsizetype desde, QList<QString> &propios)
        : m_texto(texto)
        , m_desde(desde)
        , m_propios(propios)
    { }

    QList<Elemento> recorrer()
    {
        if (m_desde > m_texto.size())
            return {};
        m_elementos.reserve(cotaDeElementos(m_texto.sliced(m_desde)));
        for (qsizetype inicio = m_desde; inicio <= m_texto.size();)
            inicio = paso(linea(inicio));
        return std::move(m_elementos);
    }

private:
    Linea linea(qsizetype inicio) const
    {
        const qsizetype salto = m_texto.indexOf(u'\n', inicio);
        return {inicio, salto < 0 ? m_texto.size() : salto};
    }
    QStringView cruda(Linea l) const { return m_texto.sliced(l.inicio, l.fin - l.inicio); }
    QStringView recortada(Linea l) const { return Blancos::recortar(cruda(l)); }
    bool esUltima(Linea l) const { return l.fin == m_texto.size(); }
    Linea siguiente(Linea l) const { return linea(l.fin + 1); }
    Linea anterior(Linea l) const
    {
        const qsizetype fin = l.inicio - 1;
        const qsizetype salto = fin > 0 ? m_texto.first(fin).lastIndexOf(u'\n') : -1;
        return {salto + 1, fin};
    }

    // Reads the element that starts at line l; returns where the first line it did not take
    // starts (past the end of the text after the last line).
    qsizetype paso(Linea l)
    {
        const qsizetype despues = l.fin + 1;
        const QStringView t = recortada(l);
        if (t.isEmpty()) {
            // Two spaces alone on a line inside a speech are Fountain's empty line of dialogue:
            // the speech goes on, in a new paragraph.
            if (m_enDialogo && cruda(l) == u"  ")
                m_dosEspacios = l.inicio;
            else
                m_enDialogo = false;
            return despues;
        }
        if (esSaltoDePagina(t)) {
            m_saltoPendiente = true;
            return despues;
        }
        const bool blancoAntes = l.inicio == m_desde
            || (recortada(anterior(l)).isEmpty() && m_dosEspacios != anterior(l).inicio);
        const bool blancoDespues = esUltima(l) || recortada(siguiente(l)).isEmpty();

        if (empiezaCon(t, u".") && !empiezaCon(t, u"..")) {
            encabezado(Blancos::recortarInicio(t.sliced(1)));
            return despues;
        }
        if (blancoAntes && tienePrefijoDeEscena(t)) {
            encabezado(t);
            return despues;
        }
        if (empiezaCon(t, u">") && terminaCon(t, u"<") && t.size() >= 2) {
            m_parrafo.clear();
            m_parrafo.append(t.sliced(1, t.size() - 2));
            agregar(Tipo::Centrado, leerParrafo(false));
            terminarBloque();
            return despues;
        }
        if (empiezaCon(t, u">")) {
            agregar(Tipo::Transicion, enMayusculas(Blancos::recortar(t.sliced(1))));
            terminarBloque();
            return despues;
        }
        if (esTransicion(t, blancoAntes, blancoDespues)) {
            agregar(Tipo::Transicion, t);
            terminarBloque();
            return despues;
        }
        if (personaje(t, blancoAntes, blancoDespues))
            return despues;

        if (m_enDialogo && estaEntreParentesis(t)) {
            alLadoDerecho(agregar(Tipo::Parentetico, t));
            return despues;
        }
        if (empiezaCon(t, u"!"))
            return parrafoAccionForzada(l);
        if (m_enDialogo)
            return parrafoDialogo(l);
        return parrafoAccion(l);
    }

    Elemento &agregar(Tipo tipo, QStringView texto) { return agregar(tipo, Textos {texto, {}}); }

    Elemento &agregar(Tipo tipo, Textos textos)
    {
        Elemento elemento;
        elemento.tipo = tipo;
        elemento.texto = textos.texto;
        elemento.html = textos.html;
        elemento.saltoPaginaForzado = std::exchange(m_saltoPendiente, false);
        m_elementos.append(elemento);
        return m_elementos.last();
    }

    // A text made while reading, kept for as long as the elements; empty texts are kept as an
    // empty view that is not null.
    QStringView guardar(QString texto)
    {
        if (texto.isEmpty())
            return u"";
        m_propios.append(std::move(texto));
        return m_propios.last();
    }

    // The text in capitals: itself when it already is, a text made for it otherwise.
    QStringView enMayusculas(QStringView texto)
    {
        const bool soloAscii = std::all_of(texto.begin(), texto.end(), [](QChar c) {
            return c.unicode() < 0x80 && !(c >= u'a' && c <= u'z');
        });
        if (soloAscii)
            return texto;
        QString mayusculas = texto.toString().toUpper();
        if (mayusculas == texto)
            return texto;
        return guardar(std::move(mayusculas));
    }

    // The paragraph whose lines are in m_parrafo: the view of its line trimmed when reading
    // changes nothing in it (most paragraphs), or the texts `procesarParrafo` makes.
    Textos leerParrafo(bool conSangria)
    {
        if (m_parrafo.size() == 1) {
            if (const auto tal
                = LectorFountain::Interno::textoSinCambios(m_parrafo.front(), conSangria))
                return {*tal, {}};
        }
        LectorFountain::TextoYHtml leido
            = LectorFountain::Interno::procesarParrafo(m_parrafo, conSangria);
        const QStringView texto = guardar(std::move(leido.texto));
        return {texto, leido.html ? guardar(std::move(*leido.html)) : QStringView()};
    }

    void alLadoDerecho(Elemento &elemento) const
    {
        if (!m_grupoActual)
            return;
        elemento.grupoDual = *m_grupoActual;
        elemento.lado = Lado::Derecha;
    }

    void terminarBloque()
    {
        m_ultimoPersonaje.reset();
        m_grupoActual.reset();
        m_enDialogo = false;
    }

    void encabezado(QStringView h)
    {
        QStringView texto = h;
        QStringView numero;
        if (const std::optional<EncabezadoYNumero> partes = numeroDeEscena(h)) {
            texto = partes->encabezado;
            // A view into the heading, so never null even when the number is empty.
            numero = Blancos::recortar(partes->numero);
        }
        agregar(Tipo::Encabezado, Blancos::recortar(texto)).numeroEscena = numero;
        terminarBloque();
    }

    static bool esTransicion(QStringView t, bool blancoAntes, bool blancoDespues)
    {
        return blancoAntes && blancoDespues && !empiezaCon(t, u"@") && !empiezaCon(t, u"!")
            && (terminaCon(t, u"TO:") || terminaCon(t, u" A:")) && mayusculas(t);
    }

    // A character cue, forced with "@" or an upper-case line that opens a block; a trailing "^"
    // makes it the second speaker of a dual dialogue.
    bool personaje(QStringView t, bool blancoAntes, bool blancoDespues)
    {
        const bool forzado = empiezaCon(t, u"@");
        QStringView nombre = forzado ? t.sliced(1) : t;
        const std::optional<QStringView> sinMarca = sinMarcaDual(nombre);
        const bool dual = sinMarca.has_value();
        if (dual)
            nombre = *sinMarca;
        const bool esPersonaje = forzado
            || (blancoAntes && !blancoDespues && !empiezaCon(t, u"!")
                && esNombreDePersonaje(nombre));
        if (!esPersonaje || Blancos::recortar(nombre).isEmpty())
            return false;

        // Trimmed after the capitals, as a capital can stop a blank from joining a mark.
        agregar(Tipo::Personaje, Blancos::recortar(enMayusculas(nombre)));
        const qsizetype indice = m_elementos.size() - 1;
        if (!dual || !m_ultimoPersonaje) {
            m_grupoActual.reset();
        } else {
            const qint32 grupo = m_grupos++;
            for (qsizetype i = *m_ultimoPersonaje; i <= indice; ++i) {
                m_elementos[i].grupoDual = grupo;
                m_elementos[i].lado = i == indice ? Lado::Derecha : Lado::Izquierda;
            }
            m_grupoActual = grupo;
        }
        m_ultimoPersonaje = indice;
        m_enDialogo = true;
        return true;
    }

    // Puts the raw lines of the paragraph that opens with `primera` in m_parrafo; returns where
    // the first line after it starts.
    qsizetype parrafo(Linea primera, bool cortaEnParentesis)
    {
        m_parrafo.clear();
        m_parrafo.append(cruda(primera));
        Linea l = primera;
        while (!esUltima(l)) {
            l = siguiente(l);
            const QStringView t = recortada(l);
            if (t.isEmpty() || inicioForzado(t) || (cortaEnParentesis && estaEntreParentesis(t)))
                return l.inicio;
            m_parrafo.append(cruda(l));
        }
        return l.fin + 1;
    }

    qsizetype parrafoDialogo(Linea l)
    {
        const qsizetype fin = parrafo(l, true);
        alLadoDerecho(agregar(Tipo::Dialogo, leerParrafo(false)));
        return fin;
    }

    qsizetype parrafoAccionForzada(Linea l)
    {
        const qsizetype fin = parrafo(l, false);
        // The "!" goes; the blanks before it are trimmed with the line anyway.
        QStringView &primera = m_parrafo.first();
        primera = Blancos::recortarInicio(Blancos::recortarInicio(primera).sliced(1));
        const Textos textos = leerParrafo(true);

        // "!" before one upper-case line that would read as itself anyway marks a shot; a
        // paragraph of several lines is always action (written so because its first line alone
        // would read as a cue).
        const QStringView sinMarca = Blancos::recortarInicio(recortada(l).sliced(1));
        if (m_parrafo.size() == 1 && mayusculas(textos.texto)
            && !LectorFountain::necesitaForzarAccion(sinMarca.toString()))
            agregar(Tipo::Plano, {enMayusculas(textos.texto), textos.html});
        else
            agregar(Tipo::Accion, textos);
        terminarBloque();
        return fin;
    }

    qsizetype parrafoAccion(Linea l)
    {
        const qsizetype fin = parrafo(l, false);
        agregar(Tipo::Accion, leerParrafo(true));
        terminarBloque();
        return fin;
    }

    const QStringView m_texto;
    const qsizetype m_desde;
    QList<QString> &m_propios;
    QList<Elemento> m_elementos;
    // The raw lines of the paragraph being read.
    QList<QStringView> m_parrafo;
    bool m_saltoPendiente = false;
    // The most recent cue of the current dialogue block, an index into m_elementos.
    std::optional<qsizetype> m_ultimoPersonaje;
    bool m_enDialogo = false;
    std::optional<qint32> m_grupoActual;
    qint32 m_grupos = 0;
    // Where the last line of two spaces that kept a speech going starts; it is no blank line to
    // its neighbour.
    qsizetype m_dosEspacios = -1;
};

} // namespace

namespace LectorFountain {

QLatin1StringView nombre(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Encabezado:
        return QLatin1StringView("scene_heading");
    case Tipo::Accion:
        return QLatin1StringView("action");
    case Tipo::Personaje:
        return QLatin1StringView("character");
    case Tipo::Parentetico:
        return QLatin1StringView("parenthetical");
    case Tipo::Dialogo:
        return QLatin1StringView("dialogue");
    case Tipo::Transicion:
        return QLatin1StringView("transition");
    case Tipo::Plano:
        return QLatin1StringView("shot");
    case Tipo::Centrado:
        return QLatin1StringView("act");
    }
    return QLatin1StringView("action");
}

Guion leerGuion(const QByteArray &bytes)
{
    Guion guion;
    guion.m_texto = textoDe(bytes, guion.m_codificacionSupuesta);
    const QStringView texto = guion.m_texto;
    const qsizetype fin = Interno::finDePortada(texto);
    guion.m_portadaHtml = Interno::portadaHtml(texto, fin);
    guion.m_elementos = Pasada(texto, fin, guion.m_propios).recorrer();
    return guion;
}

QJsonArray registros(const Guion &guion)
{
    const QString e = QStringLiteral("e");
    QList<QString> grupos;
    QJsonArray registros;
    for (const Elemento &elemento : guion.elementos()) {
        QJsonObject registro;
        registro.insert(QLatin1StringView("id"), LectorFdx::idNuevo(e));
        registro.insert(QLatin1StringView("tipo"), nombre(elemento.tipo));
        registro.insert(QLatin1StringView("texto"), elemento.texto.toString());
        if (!elemento.html.isNull())
            registro.insert(QLatin1StringView("html"), elemento.html.toString());
        if (!elemento.numeroEscena.isNull())
            registro.insert(QLatin1StringView("numero_escena"), elemento.numeroEscena.toString());
        if (elemento.grupoDual >= 0) {
            while (grupos.size() <= elemento.grupoDual)
                grupos.append(LectorFdx::idNuevo(QStringLiteral("g")));
            registro.insert(QLatin1StringView("grupoDialogoDual"), grupos[elemento.grupoDual]);
            registro.insert(QLatin1StringView("ladoDialogoDual"),
                            elemento.lado == Lado::Derecha ? QLatin1StringView("derecha")
                                                           : QLatin1StringView("izquierda"));
        }
        if (elemento.saltoPaginaForzado)
            registro.insert(QLatin1StringView("saltoPaginaForzado"), true);
        registros.append(registro);
    }
    return registros;
}

QByteArray registrosJson(const Guion &guion)
{
    const QList<Elemento> &elementos = guion.elementos();
    qint32 grupos = 0;
    for (const Elemento &elemento : elementos)
        grupos = std::max(grupos, elemento.grupoDual + 1);
    // The ids' random bits are drawn at once, the elements' first and the dual dialogues' after.
    std::vector<quint32> bits(size_t(elementos.size() + grupos));
    QRandomGenerator::global()->fillRange(bits.data(), qsizetype(bits.size()));
    const quint32 *const bitsDeGrupo = bits.data() + elementos.size();

    // The keys in the order QJsonObject keeps them, so the text reads as `registros` would write.
    const auto escribir = [&](auto &json) {
        json.ascii("[");
        for (qsizetype i = 0; i < elementos.size(); ++i) {
            const Elemento &elemento = elementos[i];
            json.ascii(i == 0 ? "{" : ",{");
            if (elemento.grupoDual >= 0) {
                json.ascii("\"grupoDialogoDual\":");
                json.id('g', bitsDeGrupo[elemento.grupoDual]);
                json.ascii(",");
            }
            if (!elemento.html.isNull()) {
                json.ascii("\"html\":");
                json.cadena(elemento.html);
                json.ascii(",");
            }
            json.ascii("\"id\":");
            json.id('e', bits[size_t(i)]);
            if (elemento.grupoDual >= 0) {
                json.ascii(elemento.lado == Lado::Derecha ? ",\"ladoDialogoDual\":\"derecha\""
                                                          : ",\"ladoDialogoDual\":\"izquierda\"");
            }
            if (!elemento.numeroEscena.isNull()) {
                json.ascii(",\"numero_escena\":");
                json.cadena(elemento.numeroEscena);
            }
            if (elemento.saltoPaginaForzado)
                json.ascii(",\"saltoPaginaForzado\":true");
            json.ascii(",\"texto\":");
            json.cadena(elemento.texto);
            json.ascii(",\"tipo\":\"");
            json.ascii(nombre(elemento.tipo));
            json.ascii("\"}");
        }
        json.ascii("]");
    };
    LargoJson largo;
    escribir(largo);
    TextoJson texto(largo.bytes());
    escribir(texto);
    return texto.terminar();
}

QJsonArray leer(const QByteArray &bytes)
{
    return registros(leerGuion(bytes));
}

Lectura leerConPortada(const QByteArray &bytes)
{
    const Guion guion = leerGuion(bytes);
    return {registrosJson(guion), guion.portadaHtml(), guion.codificacionSupuesta()};
}

bool esMayusculas(const QString &texto)
{
    return mayusculas(texto);
}

bool esInicioForzado(const QString &linea)
{
    return inicioForzado(linea);
}

bool necesitaForzarAccion(const QString &texto)
{
    const QStringView inicio = Blancos::recortarInicio(texto);
    if (inicio.isEmpty())
        return false;
    if (QStringView(u"@>.!=~#").contains(inicio.front()) && esLimite(inicio, 1))
        return true;
    if (empiezaCon(inicio, u"[[") || tienePrefijoDeEscena(inicio))
        return true;
    const QStringView recortado = Blancos::recortarFin(inicio);
    if (!mayusculas(recortado))
        return false;
    // Other readers take these for transitions too.
    static const std::array<QLatin1String, 3> transiciones {QLatin1String("FADE OUT."),
                                                            QLatin1String("FADE TO BLACK."),
                                                            QLatin1String("CUT TO BLACK.")};
    if (std::find(transiciones.begin(), transiciones.end(), recortado) != transiciones.end())
        return true;
    return terminaCon(recortado, u"TO:") || terminaCon(recortado, u" A:");
}

} // namespace LectorFountain
