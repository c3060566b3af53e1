#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a Fountain screenplay (plain text) into element records {"id", "tipo", "texto",
// optional "html", "numero_escena", "grupoDialogoDual", "ladoDialogoDual",
// "saltoPaginaForzado"}, in one pass over its lines. A title page at the head of the file is
// read apart (`leerConPortada`), and boneyard (/* ... */) is removed before reading. Reading never
// fails: any text, however malformed, gives a list, possibly empty.
//
// Characters are user-perceived characters (grapheme clusters) throughout: "\r\n" is one, and
// a "." that carries a combining accent is not a ".".
namespace LectorFountain {

// A paragraph's plain text, without emphasis marks, and its HTML when it has emphasis or hard
// line breaks (an element without HTML gets no "html").
struct TextoYHtml
{
    QString texto;
    std::optional<QString> html;

    bool operator==(const TextoYHtml &) const = default;
};

QJsonArray leer(const QByteArray &bytes);

// The elements and the title page at the head of the file, as HTML in the form the title page
// editor stores ("portada_html"); empty when the file has none or its keys are all empty.
struct Lectura
{
    QJsonArray elementos;
    QString portadaHtml;
};
Lectura leerConPortada(const QByteArray &bytes);

// Whether an action paragraph with this text would read as some other element if it were
// written without a leading "!".
bool necesitaForzarAccion(const QString &texto);

// The pieces `leer` is made of, public so that their rules can be checked one by one.

// The raw lines of one paragraph: their texts joined by spaces; in the HTML every line break of
// the paragraph is kept as "<br>".
TextoYHtml procesarParrafo(const QStringList &lineas);
// Emphasis marks of one text: *italic*, **bold**, ***bold italic***, _underline_, nested when one
// mark holds exactly one other (`**_x_**`, `*_x_*`), with "\*", "\_" and "\\" for literal
// characters.
TextoYHtml enfasis(const QString &texto);
// Whether the trimmed text is all upper case and holds at least one letter.
bool esMayusculas(const QString &texto);
// Whether a trimmed line starts an element of its own whatever surrounds it (a page break, a
// forced heading, centred text or transition, a forced action or character), so that it ends
// the paragraph before it.
bool esInicioForzado(const QString &linea);

} // namespace LectorFountain
