#include "lectores/Codificacion.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace {

// How many undecodable sequences a text with no printable reading in Windows-1252 may carry and
// still be taken for UTF-8 with stray bytes rather than for something that is no text.
constexpr qsizetype maximoInvalidosUtf8 = 4;

// The characters of bytes 0x80 to 0x9F in Windows-1252; 0 where the code page leaves a byte
// undefined. Every other byte is the Latin-1 character of the same number.
constexpr std::array<char16_t, 32> altosWindows1252 {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A control character that a text file may hold: tab, line feed, form feed, carriage return.
bool esControlDeTexto(uchar byte)
{
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

// The character of one byte in Windows-1252, or 0 for a byte that is no printable character there
// (a control character other than the line ones, or a byte the code page leaves undefined).
char16_t caracterWindows1252(uchar byte)
{
    if ((byte < 0x20 && !esControlDeTexto(byte)) || byte == 0x7F)
        return 0;
    if (byte >= 0x80 && byte <= 0x9F)
        return altosWindows1252[byte - 0x80];
    return byte;
}

// The bytes read as Windows-1252, or nothing when some byte is no printable character there.
std::optional<QString> comoWindows1252(const QByteArray &bytes)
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

// What the non-ASCII bytes of a text are: well-formed UTF-8 sequences, those among them that
// almost never occur by chance in Windows-1252 text, and stray bytes that belong to no sequence.
struct Cuenta
{
    qsizetype validos = 0;
    qsizetype propiosDeUtf8 = 0;
    qsizetype sueltos = 0;
};

// Sequences led by C2 or C3 (Latin letters and signs) would be a capital A with a circumflex or a
// tilde followed by a symbol in Windows-1252, and sequences of three or four bytes three or four
// such characters in a row: text in that code page almost never has them. Pairs led by other
// bytes come often from a capital and punctuation ("AVIÓN…", "JOSÉ—").
Cuenta contar(QByteArrayView bytes)
{
    Cuenta cuenta;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Eight bytes at a time: most of a script is ASCII, with nothing to count.
        while (bytes.size() - i >= 8) {
            quint64 ocho;
            std::memcpy(&ocho, bytes.data() + i, sizeof ocho);
            if (ocho & 0x8080808080808080)
                break;
            i += 8;
        }
        if (i == bytes.size())
            break;
        const auto byte = static_cast<uchar>(bytes[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const qsizetype largo = secuenciaUtf8(bytes.sliced(i));
        if (largo == 0) {
            ++cuenta.sueltos;
            ++i;
            continue;
        }
        ++cuenta.validos;
        if (largo > 2 || byte == 0xC2 || byte == 0xC3)
            ++cuenta.propiosDeUtf8;
        i += largo;
    }
    return cuenta;
}

// Every well-formed sequence read as UTF-8, and every byte that belongs to none read by itself as
// Windows-1252; a byte undefined there becomes U+FFFD.
QString porBytes(QByteArrayView bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype ascii = i;
        while (ascii < bytes.size() && static_cast<uchar>(bytes[ascii]) < 0x80)
            ++ascii;
        texto.append(QLatin1StringView(bytes.sliced(i, ascii - i)));
        i = ascii;
        if (i == bytes.size())
            break;
        if (const qsizetype largo = secuenciaUtf8(bytes.sliced(i))) {
            texto.append(QString::fromUtf8(bytes.sliced(i, largo)));
            i += largo;
            continue;
        }
        const char16_t caracter = caracterWindows1252(static_cast<uchar>(bytes[i]));
        texto.append(caracter ? QChar(caracter) : QChar(QChar::ReplacementCharacter));
        ++i;
    }
    return texto;
}

// UTF-8 text with stray bytes in it, which nearly always come from a paragraph pasted from an
// older file in Windows-1252. Read line by line: a line without strays is UTF-8; a line with
// strays and nothing that only UTF-8 would write is that older text, read whole in Windows-1252
// (so "AVIÓN…" keeps its capital and its ellipsis); a line with both is read byte by byte.
QString utf8ConSueltos(QByteArrayView bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        const qsizetype salto = bytes.indexOf('\n', inicio);
        const qsizetype fin = salto < 0 ? bytes.size() : salto + 1;
        const QByteArrayView linea = bytes.sliced(inicio, fin - inicio);
        inicio = fin;
        const Cuenta cuenta = contar(linea);
        if (cuenta.sueltos == 0) {
            texto.append(QString::fromUtf8(linea));
            continue;
        }
        if (cuenta.propiosDeUtf8 == 0) {
            if (const std::optional<QString> antigua = comoWindows1252(linea.toByteArray())) {
                texto.append(*antigua);
                continue;
            }
        }
        texto.append(porBytes(linea));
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

// UTF-16 text with its mark: text unless it holds NUL characters.
std::optional<Codificacion::Texto> utf16(const QByteArray &bytes, Codificacion::Tipo tipo)
{
    const QString texto = decodificarCon(
        tipo == Codificacion::Tipo::utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        QByteArrayView(bytes).sliced(2));
    if (texto.contains(QChar(0)))
        return std::nullopt;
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
    // No text file of one of the other encodings holds a NUL byte; nearly every binary does.
    if (bytes.contains('\0'))
        return std::nullopt;
    const bool conMarca = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView cuerpo
        = conMarca ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    const Cuenta cuenta = contar(cuerpo);
    if (cuenta.sueltos == 0)
        return Texto {decodificarCon(QStringConverter::Utf8, cuerpo), Tipo::utf8, false};

    // Stray bytes in a file that declares UTF-8 with its mark, or that holds a sequence only
    // UTF-8 writes, are a part pasted from an older file: the rest stays UTF-8, however large the
    // older part is.
    if (conMarca || cuenta.propiosDeUtf8 > 0)
        return Texto {utf8ConSueltos(cuerpo), Tipo::utf8ConWindows1252, true};
    if (std::optional<QString> texto = comoWindows1252(bytes))
        return Texto {*texto, Tipo::windows1252, true};
    if (cuenta.validos >= cuenta.sueltos || cuenta.sueltos <= maximoInvalidosUtf8)
        return Texto {utf8ConSueltos(cuerpo), Tipo::utf8ConWindows1252, true};
    return std::nullopt;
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
