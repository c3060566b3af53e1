#include "lectores/Codificacion.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// How many stray bytes that Windows-1252 leaves undefined (C1 controls in Latin-1, invalid in
// UTF-8: no text in either reading) a text may hold, each read as U+FFFD: a few are damage, more
// are a sign of something that is no text (random bytes hold about one in every fifty).
constexpr qsizetype maximoIndefinidos = 4;

// The characters of bytes 0x80 to 0x9F in Windows-1252; 0 where the code page leaves a byte
// undefined. Every other byte is the Latin-1 character of the same number.
constexpr std::array<char16_t, 32> altosWindows1252 {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A control character that no text file holds: all of them but tab, the line breaks (line feed,
// carriage return, form feed) and vertical tab, the break inside a paragraph that word processors
// write into plain text. Such a byte is the same character in UTF-8 and in Windows-1252, so a
// file with one is no text in either reading.
bool esControl(char32_t caracter)
{
    const bool deTexto = caracter == '\t' || caracter == '\n' || caracter == '\v'
        || caracter == '\f' || caracter == '\r';
    return (caracter < 0x20 && !deTexto) || caracter == 0x7F;
}

// The DOS end-of-file mark (Ctrl+Z), which old editors wrote after the text: no part of it.
constexpr char finDeArchivoDos = '\x1A';

// The character of one byte in Windows-1252, or 0 for a byte that is no printable character there
// (a control character other than the line ones, or a byte the code page leaves undefined).
char16_t caracterWindows1252(uchar byte)
{
    if (esControl(byte))
        return 0;
    if (byte >= 0x80 && byte <= 0x9F)
        return altosWindows1252[byte - 0x80];
    return byte;
}

// The bytes read as Windows-1252, or nothing when some byte is no printable character there.
std::optional<QString> comoWindows1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *escrito = texto.data();
    for (const char c : bytes) {
        const char16_t caracter = caracterWindows1252(static_cast<uchar>(c));
        if (caracter == 0)
            return std::nullopt;
        *escrito++ = QChar(caracter);
    }
    return texto;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` (its lead byte not ASCII),
// or 0 when there is none: the ranges of the Unicode standard's table of well-formed sequences,
// so that overlong forms, surrogates and code points past U+10FFFF are strays too.
qsizetype secuenciaUtf8(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) {
        return static_cast<uchar>(bytes[i]);
    };
    const auto entre = [&](qsizetype i, uchar desde, uchar hasta) {
        return i < bytes.size() && byte(i) >= desde && byte(i) <= hasta;
    };
    const uchar lider = byte(0);
    if (lider >= 0xC2 && lider <= 0xDF)
        return entre(1, 0x80, 0xBF) ? 2 : 0;
    if (lider >= 0xE0 && lider <= 0xEF) {
        const uchar desde = lider == 0xE0 ? 0xA0 : 0x80;
        const uchar hasta = lider == 0xED ? 0x9F : 0xBF;
        return entre(1, desde, hasta) && entre(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lider >= 0xF0 && lider <= 0xF4) {
        const uchar desde = lider == 0xF0 ? 0x90 : 0x80;
        const uchar hasta = lider == 0xF4 ? 0x8F : 0xBF;
        return entre(1, desde, hasta) && entre(2, 0x80, 0xBF) && entre(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The code point of a well-formed UTF-8 sequence of two to four bytes.
char32_t puntoDeCodigo(QByteArrayView secuencia)
{
    const auto byte = [&](qsizetype i) {
        return char32_t(static_cast<uchar>(secuencia[i]));
    };
    switch (secuencia.size()) {
    case 2:
        return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
        return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6
            | (byte(3) & 0x3F);
    }
}

// One character of the text as the mixed reading takes it: an ASCII byte, a well-formed UTF-8
// sequence, or a stray byte read as Windows-1252 (0 when undefined there).
struct Unidad
{
    char32_t caracter = 0;
    qsizetype largo = 1;
    bool suelto = false;
};

// The character that starts at byte `i`.
Unidad unidadEn(QByteArrayView bytes, qsizetype i)
{
    const auto byte = static_cast<uchar>(bytes[i]);
    if (byte < 0x80)
        return {byte, 1, false};
    if (const qsizetype largo = secuenciaUtf8(bytes.sliced(i)))
        return {puntoDeCodigo(bytes.sliced(i, largo)), largo, false};
    return {caracterWindows1252(byte), 1, true};
}

// The phonetic letters (IPA and its extensions), and the last few letters of Latin Extended-B
// that only some phonetic alphabets use, are Latin to Unicode, but they stand apart here: text that
// is not a phonetic transcription never has them beside ordinary Latin letters.
constexpr int escrituraFonetica = QChar::ScriptCount;

// The writing system of a letter, or of a mark that belongs to one; 0 for anything else (a digit,
// a sign, a space, a mark any script takes). The ideographs, kana and hangul of East Asian text,
// which mix within a word, count as one.
int escrituraDe(char32_t caracter)
{
    if (caracter < 0x80)
        return QChar::isLetter(caracter) ? QChar::Script_Latin : 0;
    if (!QChar::isLetter(caracter) && !QChar::isMark(caracter))
        return 0;
    if ((caracter >= 0x0240 && caracter <= 0x02AF) || (caracter >= 0x1D00 && caracter <= 0x1DBF))
        return escrituraFonetica;
    switch (const QChar::Script escritura = QChar::script(caracter)) {
    case QChar::Script_Unknown:
    case QChar::Script_Inherited:
    case QChar::Script_Common:
        return 0;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return escritura;
    }
}

// What a well-formed UTF-8 sequence says about the file: that only UTF-8 would write it, that its
// UTF-8 reading makes no sense, that both its readings make sense, or nothing.
enum class Indicio : quint8 {
    ninguno,
    aFavor,
    enContra,
    // As good in Windows-1252 as in UTF-8 ("IRMÃ…" a cue, or "IRMÅ"): the lines around tell.
    dudoso,
};

// Whether a byte is, in Windows-1252, a sign that ends or breaks off a word (an ellipsis, a quote,
// a dash, a guillemet, an inverted mark, a no-break space, a soft hyphen). After an accented
// letter such signs make a valid UTF-8 sequence by chance.
bool esSigno(uchar byte)
{
    switch (byte) {
    case 0x85:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94:
    case 0x96:
    case 0x97:
    case 0xA0:
    case 0xA1:
    case 0xAB:
    case 0xAD:
    case 0xBB:
    case 0xBF:
        return true;
    default:
        return false;
    }
}

// Whether a sign opens what follows it (a quote, a guillemet, an inverted mark), so that it never
// sticks to the letter before it.
bool abre(uchar byte)
{
    return byte == 0x91 || byte == 0x93 || byte == 0xA1 || byte == 0xAB || byte == 0xBF;
}

// Whether every byte after the lead is a sign: the lead is then read in Windows-1252 as an
// accented letter at the end of a word followed by its punctuation.
bool siguenSignos(QByteArrayView secuencia)
{
    const QByteArrayView trasLider = secuencia.sliced(1);
    return std::all_of(trasLider.begin(), trasLider.end(),
                       [](char c) { return esSigno(static_cast<uchar>(c)); });
}

// The characters around a sequence (0 for none), and the writing systems (`escrituraDe`) of the
// sequence's character and of those beside it, looked up only for a character past Latin-1.
struct Entorno
{
    char32_t antesDeAnterior = 0;
    char32_t anterior = 0;
    char32_t siguiente = 0;
    int propia = 0;
    int antes = 0;
    int despues = 0;
};

// Whether a lead and signs after it (`siguenSignos`) make sense read in Windows-1252, as an
// accented letter that ends a word and its punctuation. A capital does not follow a small letter
// ("sɔgɔma" would be "sÉ”gÉ”ma"), an opening sign does not stick to the letter before it ("ESPAÑA"
// would be "ESPAÃ‘A", "está" "estÃ¡"), a soft hyphen stands between letters, and no letter comes
// right after a closing quote or guillemet.
bool tieneSentidoEnWindows1252(QByteArrayView secuencia, const Entorno &entorno)
{
    const auto lider = static_cast<uchar>(secuencia[0]);
    const bool mayuscula = lider >= 0xC0 && lider <= 0xDE && lider != 0xD7;
    if (mayuscula && QChar::isLower(entorno.anterior))
        return false;
    if (abre(static_cast<uchar>(secuencia[1])))
        return false;
    const bool letraDespues = QChar::isLetter(entorno.siguiente);
    switch (static_cast<uchar>(secuencia.back())) {
    case 0xAD:
        return letraDespues;
    case 0x94:
    case 0xBB:
        return !letraDespues;
    default:
        return true;
    }
}

// Whether a Latin-1 character whose bytes are a capital A with a tilde or a circumflex and a sign
// in Windows-1252 makes no sense in UTF-8: a small letter closing a word in capitals ("«IRMÃ»
// disse" would be "«IRMû disse"), or a multiplication sign stuck to a letter ("IRMÃ—" would be
// "IRM×"). Capitals and signs ("IRMÅ", "AVÔ") make sense either way.
bool latin1SinSentido(char32_t caracter, const Entorno &entorno)
{
    if (caracter == 0xD7)
        return QChar::isLetter(entorno.anterior);
    return QChar::isLower(caracter) && QChar::isUpper(entorno.anterior)
        && QChar::isUpper(entorno.antesDeAnterior);
}

// Each reading of a well-formed sequence is judged. Text in Windows-1252 makes one by chance
// where an accented letter ends a word and punctuation follows: a capital and a sign make a pair
// ("JOSÉ—" is "JOSɗ", "JOSÉ…" "JOSɅ", "AVIÓN…" "AVIӅ", "AQUÍ—" "AQU" and a combining mark,
// "IRMÃ…" "IRMÅ"), a small letter and two or three signs a longer one ("sé…”" is "s酔"). Where
// those bytes make no sense in Windows-1252 (`tieneSentidoEnWindows1252`) only UTF-8 wrote them.
// Where they do, the UTF-8 reading is a letter of a writing system foreign to the letter beside
// it, or no letter at all, in the middle of a word: no text written in UTF-8 looks like that. A
// foreign letter whose bytes Windows-1252 would not read as a letter and punctuation ("%Y年" in a
// date format) says nothing, and a Latin letter beside Latin ones that they would, or a Latin-1
// capital ("AVÔ" or "AVÃ”"), reads as well either way. A control character is no UTF-8 text
// either. Text in UTF-8 has Greek, Cyrillic or Japanese letters beside others of their kind,
// letters of other Latin alphabets ("ş", "ř"), Latin-1 letters and signs, and dashes, quotes and
// ellipses (three bytes), which that code page almost never has.
Indicio indicioDe(QByteArrayView secuencia, char32_t caracter, bool signos, const Entorno &entorno)
{
    if (caracter < 0xA0)
        return Indicio::enContra;
    if (signos && !tieneSentidoEnWindows1252(secuencia, entorno))
        return Indicio::aFavor;
    if (caracter <= 0xFF) {
        if (!signos)
            return Indicio::aFavor;
        return latin1SinSentido(caracter, entorno) ? Indicio::enContra : Indicio::dudoso;
    }
    const int propia = entorno.propia;
    const int antes = entorno.antes;
    const int despues = entorno.despues;
    if (propia == 0) {
        if (signos && antes != 0 && !QChar::isLetter(caracter))
            return Indicio::enContra;
        return signos && secuencia.size() == 2 ? Indicio::dudoso : Indicio::aFavor;
    }
    if ((antes != 0 && antes != propia) || (despues != 0 && despues != propia))
        return signos ? Indicio::enContra : Indicio::ninguno;
    const bool conSuEscritura = antes == propia || despues == propia;
    if (signos && (propia == QChar::Script_Latin || !conSuEscritura))
        return Indicio::dudoso;
    return Indicio::aFavor;
}

// Whether eight bytes are all ASCII text: printable, tabs and line breaks. Each byte is tested
// with its high bit set, so that no subtraction borrows from the next one.
bool sonTextoAscii(quint64 ocho)
{
    constexpr quint64 unos = 0x0101010101010101;
    constexpr quint64 altos = 0x8080808080808080;
    const auto iguales = [&](uchar byte) {
        return ~(((ocho ^ (unos * byte)) | altos) - unos) & altos;
    };
    if ((ocho & altos) || iguales(0x7F))
        return false;
    const quint64 menores = ~((ocho | altos) - unos * 0x20) & altos;
    if (menores == 0)
        return true;
    const quint64 deTexto
        = iguales('\t') | iguales('\n') | iguales('\v') | iguales('\f') | iguales('\r');
    return (menores & ~deTexto) == 0;
}

// One pass over the bytes: `ver(posicion, unidad, indicio)` is called for each character that is
// not ASCII text, that is for each control character, stray byte and well-formed sequence, the
// sequences judged between the characters before and after them.
template<typename Visitante>
void recorrer(QByteArrayView bytes, Visitante &&ver)
{
    // The two characters before, and the writing system of the last once it is known (-1 until a
    // sequence needs it: most characters are never beside one).
    char32_t antesDeAnterior = 0;
    char32_t anterior = 0;
    int escrituraAnterior = -1;
    const auto pasar = [&](char32_t caracter, int escritura) {
        antesDeAnterior = anterior;
        anterior = caracter;
        escrituraAnterior = escritura;
    };
    // The character after a sequence, read ahead to judge it, kept for the next turn.
    qsizetype leidaEn = -1;
    Unidad leida;
    int escrituraLeida = -1;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Eight bytes at a time: most of a script is ASCII text, with nothing to see.
        const qsizetype desde = i;
        while (bytes.size() - i >= 8) {
            quint64 ocho;
            std::memcpy(&ocho, bytes.data() + i, sizeof ocho);
            if (!sonTextoAscii(ocho))
                break;
            i += 8;
        }
        if (i > desde) {
            antesDeAnterior = static_cast<uchar>(bytes[i - 2]);
            anterior = static_cast<uchar>(bytes[i - 1]);
            escrituraAnterior = -1;
        }
        if (i == bytes.size())
            break;
        const auto byte = static_cast<uchar>(bytes[i]);
        if (byte < 0x80) {
            if (esControl(byte))
                ver(i, Unidad {byte, 1, false}, Indicio::ninguno);
            pasar(byte, -1);
            ++i;
            continue;
        }
        const bool yaLeida = leidaEn == i;
        const Unidad unidad = yaLeida ? leida : unidadEn(bytes, i);
        int escritura = yaLeida ? escrituraLeida : -1;
        Indicio indicio = Indicio::ninguno;
        if (!unidad.suelto) {
            const QByteArrayView secuencia = bytes.sliced(i, unidad.largo);
            const bool signos = siguenSignos(secuencia);
            // A Latin-1 character, the most frequent, is judged by itself unless its bytes could
            // be a letter and punctuation: the characters around are looked at only for the
            // others, and their writing systems only past Latin-1.
            const bool masAlla = unidad.caracter > 0xFF;
            Entorno entorno {antesDeAnterior, anterior};
            const qsizetype tras = i + unidad.largo;
            if ((signos || masAlla) && tras < bytes.size()) {
                if (leidaEn != tras) {
                    leida = unidadEn(bytes, tras);
                    leidaEn = tras;
                    escrituraLeida = -1;
                }
                entorno.siguiente = leida.caracter;
            }
            if (masAlla) {
                if (escritura < 0)
                    escritura = escrituraDe(unidad.caracter);
                if (escrituraAnterior < 0)
                    escrituraAnterior = escrituraDe(anterior);
                entorno.propia = escritura;
                entorno.antes = escrituraAnterior;
                if (leidaEn == tras) {
                    if (escrituraLeida < 0)
                        escrituraLeida = escrituraDe(leida.caracter);
                    entorno.despues = escrituraLeida;
                }
            }
            indicio = indicioDe(secuencia, unidad.caracter, signos, entorno);
        }
        ver(i, unidad, indicio);
        pasar(unidad.caracter, escritura);
        i += unidad.largo;
    }
}

// Whether a character `recorrer` sees is an ASCII control character.
bool esAscii(const Unidad &unidad)
{
    return !unidad.suelto && unidad.largo == 1;
}

// What the bytes of a text are: control characters, well-formed UTF-8 sequences and what they
// say about the file, and stray bytes that belong to no sequence (those undefined in
// Windows-1252 apart).
struct Cuenta
{
    qsizetype controles = 0;
    qsizetype aFavor = 0;
    qsizetype enContra = 0;
    qsizetype dudosos = 0;
    qsizetype sueltos = 0;
    qsizetype indefinidos = 0;
};

Cuenta contar(QByteArrayView bytes)
{
    Cuenta cuenta;
    recorrer(bytes, [&cuenta](qsizetype, const Unidad &unidad, Indicio indicio) {
        if (esAscii(unidad)) {
            ++cuenta.controles;
            return;
        }
        if (unidad.suelto) {
            ++cuenta.sueltos;
            if (unidad.caracter == 0)
                ++cuenta.indefinidos;
            return;
        }
        switch (indicio) {
        case Indicio::aFavor:
            ++cuenta.aFavor;
            break;
        case Indicio::enContra:
            ++cuenta.enContra;
            break;
        case Indicio::dudoso:
            ++cuenta.dudosos;
            break;
        case Indicio::ninguno:
            break;
        }
    });
    return cuenta;
}

// How a text is read: the whole file, or one line of a file with both encodings in it.
enum class Lectura : quint8 {
    utf8,
    windows1252,
    // UTF-8 sequences as UTF-8, but for those that make no sense so, and stray bytes as
    // Windows-1252.
    porPartes,
};

// A text whose bytes are all UTF-8 that makes sense is UTF-8. Stray bytes, or sequences that make
// no sense in UTF-8, show a part in Windows-1252, and a single sequence that UTF-8 alone writes
// shows a part in UTF-8 beside it.
Lectura lecturaDe(const Cuenta &cuenta)
{
    if (cuenta.sueltos == 0 && cuenta.enContra == 0)
        return Lectura::utf8;
    return cuenta.aFavor > 0 ? Lectura::porPartes : Lectura::windows1252;
}

// Every well-formed sequence read as UTF-8 but for those that make no sense so, which are read
// byte by byte as Windows-1252 as every byte that belongs to no sequence is; a byte undefined
// there becomes U+FFFD.
QString porBytes(QByteArrayView bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    qsizetype copiado = 0;
    recorrer(bytes, [&](qsizetype i, const Unidad &unidad, Indicio indicio) {
        // Control characters go with the ASCII text around them.
        if (esAscii(unidad))
            return;
        texto.append(QLatin1StringView(bytes.sliced(copiado, i - copiado)));
        const QByteArrayView parte = bytes.sliced(i, unidad.largo);
        copiado = i + unidad.largo;
        if (!unidad.suelto && indicio != Indicio::enContra) {
            texto.append(QString::fromUtf8(parte));
            return;
        }
        for (const char c : parte) {
            const char16_t caracter = caracterWindows1252(static_cast<uchar>(c));
            texto.append(caracter ? QChar(caracter) : QChar(QChar::ReplacementCharacter));
        }
    });
    texto.append(QLatin1StringView(bytes.sliced(copiado)));
    return texto;
}

// UTF-8 text with lines in Windows-1252, which nearly always come from a paragraph pasted from an
// older file. Each line is judged as a file is: a line in UTF-8 is read so, a line of that older
// text is read whole in Windows-1252 (so "AVIÓN…" keeps its capital and its ellipsis), and a line
// with both is read sequence by sequence. A line whose sequences read as well either way ("IRMÃ…",
// a cue of the pasted scene) goes with the nearest line that tells, the one before it on a tie.
QString utf8ConSueltos(QByteArrayView bytes)
{
    struct Linea
    {
        QByteArrayView bytes;
        Lectura lectura = Lectura::utf8;
        // Whether the line tells how it is written, and whether it asks the lines around.
        bool dice = false;
        bool dudosa = false;
    };
    QList<Linea> lineas;
    for (qsizetype inicio = 0; inicio < bytes.size();) {
        const qsizetype salto = bytes.indexOf('\n', inicio);
        const qsizetype fin = salto < 0 ? bytes.size() : salto + 1;
        const QByteArrayView linea = bytes.sliced(inicio, fin - inicio);
        inicio = fin;
        const Cuenta cuenta = contar(linea);
        const bool dice = cuenta.aFavor > 0 || cuenta.enContra > 0 || cuenta.sueltos > 0;
        lineas.append({linea, lecturaDe(cuenta), dice, !dice && cuenta.dudosos > 0});
    }
    // The next line that tells, after each line (-1 for none).
    QList<qsizetype> proximas(lineas.size(), -1);
    for (qsizetype i = lineas.size() - 2; i >= 0; --i)
        proximas[i] = lineas[i + 1].dice ? i + 1 : proximas[i + 1];

    QString texto;
    texto.reserve(bytes.size());
    qsizetype previa = -1;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const Linea &linea = lineas[i];
        Lectura lectura = linea.lectura;
        if (linea.dudosa) {
            const qsizetype proxima = proximas[i];
            const bool antes = proxima < 0 || (previa >= 0 && i - previa <= proxima - i);
            const qsizetype cercana = antes ? previa : proxima;
            const bool antigua = cercana >= 0 && lineas[cercana].lectura == Lectura::windows1252;
            lectura = antigua ? Lectura::windows1252 : Lectura::utf8;
        }
        if (linea.dice)
            previa = i;
        switch (lectura) {
        case Lectura::utf8:
            texto.append(QString::fromUtf8(linea.bytes));
            continue;
        case Lectura::windows1252:
            if (const std::optional<QString> antigua = comoWindows1252(linea.bytes)) {
                texto.append(*antigua);
                continue;
            }
            break;
        case Lectura::porPartes:
            break;
        }
        texto.append(porBytes(linea.bytes));
    }
    return texto;
}

QString decodificarCon(QStringConverter::Encoding codificacion, QByteArrayView bytes)
{
    // Stateless, so that a sequence cut short at the end of the file is repaired too instead of
    // being held back for bytes that never come.
    QStringDecoder decodificador(codificacion, QStringConverter::Flag::Stateless);
    return decodificador.decode(bytes);
}

// UTF-16 text with its mark: text unless it holds a control character other than the line ones
// (NUL among them).
std::optional<Codificacion::Texto> utf16(const QByteArray &bytes, Codificacion::Tipo tipo)
{
    QString texto = decodificarCon(tipo == Codificacion::Tipo::utf16le ? QStringConverter::Utf16LE
                                                                       : QStringConverter::Utf16BE,
                                   QByteArrayView(bytes).sliced(2));
    while (texto.endsWith(QChar(finDeArchivoDos)))
        texto.chop(1);
    for (const QChar caracter : texto) {
        if (esControl(caracter.unicode()))
            return std::nullopt;
    }
    return Codificacion::Texto {texto, tipo, false};
}

} // namespace

namespace Codificacion {

std::optional<Texto> decodificar(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(bytes, Tipo::utf16le);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(bytes, Tipo::utf16be);
    const bool conMarca = bytes.startsWith("\xEF\xBB\xBF");
    QByteArrayView cuerpo = conMarca ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    while (cuerpo.endsWith(finDeArchivoDos))
        cuerpo.chop(1);
    const Cuenta cuenta = contar(cuerpo);
    // No text file holds a NUL or another control character but tab and the line breaks, nor
    // more than a few bytes that are no character in any reading; nearly every binary and any
    // run of random bytes does.
    if (cuenta.controles > 0 || cuenta.indefinidos > maximoIndefinidos)
        return std::nullopt;
    const auto utf8 = [&] {
        return Texto {decodificarCon(QStringConverter::Utf8, cuerpo), Tipo::utf8, false};
    };
    const auto utf8ConWindows1252 = [&] {
        return Texto {utf8ConSueltos(cuerpo), Tipo::utf8ConWindows1252, true};
    };
    // Stray bytes behind a UTF-8 mark are a part pasted from an older file.
    if (conMarca)
        return cuenta.sueltos == 0 ? utf8() : utf8ConWindows1252();
    switch (lecturaDe(cuenta)) {
    case Lectura::utf8:
        return utf8();
    case Lectura::porPartes:
        // The part in UTF-8 stays so, however large the older part is, and the older part is
        // found line by line even where none of its bytes is stray.
        return utf8ConWindows1252();
    case Lectura::windows1252:
        break;
    }
    // Tried only now: Greek or Cyrillic text in UTF-8 is printable in Windows-1252 too.
    if (std::optional<QString> texto = comoWindows1252(cuerpo))
        return Texto {*texto, Tipo::windows1252, true};
    // Not Windows-1252 either, for a byte it leaves undefined: UTF-8 is what the file can be.
    return cuenta.sueltos == 0 ? utf8() : utf8ConWindows1252();
}

QString nombre(Tipo tipo)
{
    switch (tipo) {
    case Tipo::utf8:
        return QStringLiteral("UTF-8");
    case Tipo::utf16le:
    case Tipo::utf16be:
        return QStringLiteral("UTF-16");
    case Tipo::windows1252:
        return QStringLiteral("Windows-1252 (Latin-1)");
    case Tipo::utf8ConWindows1252:
        return QStringLiteral("UTF-8 y Windows-1252 (Latin-1)");
    }
    return {};
}

} // namespace Codificacion
