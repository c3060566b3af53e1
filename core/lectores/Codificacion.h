#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The character encoding of a script file that is plain text (a Fountain file, the text of the
// other formats before their own reader looks at it). Pure functions; any thread.
//
// UTF-8 is the rule, and a byte-order mark (UTF-8, UTF-16 little or big endian) is honoured. A
// file that does not read better as UTF-8 is taken for Windows-1252 (which Latin-1 is a part of),
// the encoding of many scripts written with older tools, when it reads as printable text in it.
// The multi-byte sequences tell which reading is better: Latin-1 letters, dashes and quotes, and
// letters beside others of their own writing system, are for UTF-8, and so are bytes that make no
// sense as a letter and punctuation in Windows-1252; a character of a writing system foreign to
// the letters beside it (an ideograph or a phonetic letter in the middle of a Spanish word, made
// by chance from an accented letter and punctuation), a small letter closing a word in capitals,
// or a control character, is against it. A file with stray bytes, or with sequences against
// UTF-8, that also has sequences for it, or any file with stray bytes behind a UTF-8 mark (a
// paragraph pasted from an older file), stays UTF-8, however large the pasted part: its lines that
// do not read better as UTF-8 are read as Windows-1252, and within a line with both, the bytes
// that make no sense in UTF-8. A vertical tab (a word processor's line break inside a paragraph)
// is text, and a DOS end-of-file mark (0x1A) after the text is left out. Anything else (a
// picture, a document of another program, random bytes, a file with any other control character
// than tab, line feed, vertical tab, form feed and carriage return) is not text.
namespace Codificacion {

enum class Tipo : quint8 {
    utf8,
    utf16le,
    utf16be,
    windows1252,
    // UTF-8 with parts read as Windows-1252: stray bytes, or lines and sequences that make no
    // sense in UTF-8.
    utf8ConWindows1252,
};

struct Texto
{
    // The decoded text, without its byte-order mark.
    QString texto;
    Tipo tipo = Tipo::utf8;
    // Whether the encoding was guessed rather than being valid UTF-8 throughout (with or without
    // its mark): the user is told which one was assumed.
    bool supuesta = false;
};

// The file's text, or nothing when the bytes are not text.
std::optional<Texto> decodificar(const QByteArray &bytes);

// The encoding's name as people know it ("UTF-8", "Windows-1252 (Latin-1)").
QString nombre(Tipo tipo);

} // namespace Codificacion
