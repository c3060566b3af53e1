#pragma once

#include "lectores/Codificacion.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Reads a Fountain screenplay (plain text) in one pass over its lines, into plain values
// (`leerGuion`) or into element records {"id", "tipo", "texto", optional "html",
// "numero_escena", "grupoDialogoDual", "ladoDialogoDual", "saltoPaginaForzado"} (`leer`). A title
// page at the head of the file is read apart, and boneyard (/* ... */) is removed before reading.
// The file's encoding is found as `Codificacion` finds it (UTF-8, a byte-order mark, or
// Windows-1252 for a file that is not UTF-8). Reading never fails: any text, however malformed,
// gives a list, possibly empty.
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

// What a paragraph reads as; `nombre` gives its "tipo" in the records.
enum class Tipo : quint8 {
    Encabezado, // "scene_heading"
    Accion, // "action"
    Personaje, // "character"
    Parentetico, // "parenthetical"
    Dialogo, // "dialogue"
    Transicion, // "transition"
    Plano, // "shot": a forced upper-case line of its own
    Centrado, // "act": text between ">" and "<"
};
QLatin1StringView nombre(Tipo tipo);

// The side of a dual dialogue an element stands on.
enum class Lado : quint8 { Ninguno, Izquierda, Derecha };

// One element of the script. Its texts are views into the `Guion` it was read into.
struct Elemento
{
    QStringView texto;
    // The text with its emphasis and line breaks as HTML; null when it has neither.
    QStringView html;
    // A scene heading's number, trimmed (it may be empty); null when the heading has none.
    QStringView numeroEscena;
    // The dual dialogue the element belongs to, numbered from 0 in reading order; -1 for none.
    qint32 grupoDual = -1;
    Tipo tipo = Tipo::Accion;
    Lado lado = Lado::Ninguno;
    bool saltoPaginaForzado = false;
};

// A whole file read into plain values. Reading makes no record per element: most texts are
// stretches of the file's own text, so the elements view the decoded file, and only the texts
// that reading changes (lines joined, emphasis marks taken out, names put in capitals) are
// copies. Both are owned here and never change, so the views stay valid for as long as this
// object, or a copy of it, lives.
class Guion
{
public:
    Guion() = default;

    const QList<Elemento> &elementos() const { return m_elementos; }
    // The title page as HTML in the form the title page editor stores ("portada_html"); empty
    // when the file has none or its keys are all empty.
    const QString &portadaHtml() const { return m_portadaHtml; }
    // The encoding the file was taken to be in when it was not UTF-8 and said nothing of its
    // own (`Codificacion`); nothing for UTF-8 and for a file with a byte-order mark.
    std::optional<Codificacion::Tipo> codificacionSupuesta() const
    {
        return m_codificacionSupuesta;
    }

private:
    friend Guion leerGuion(const QByteArray &bytes);

    QString m_texto;
    QList<QString> m_propios;
    QList<Elemento> m_elementos;
    QString m_portadaHtml;
    std::optional<Codificacion::Tipo> m_codificacionSupuesta;
};

Guion leerGuion(const QByteArray &bytes);

// The elements as records, each with a new random id, and a new id for each dual dialogue.
QJsonArray registros(const Guion &guion);

// `registros(leerGuion(bytes))`.
QJsonArray leer(const QByteArray &bytes);

// The same records written straight as compact JSON text, the form the collaboration core takes
// them in: no QJsonArray is built on the way. Keys and escapes are those of
// `QJsonDocument(registros(guion)).toJson(QJsonDocument::Compact)`; only the random ids differ.
QByteArray registrosJson(const Guion &guion);

// What an import takes from a file: the records as JSON text (`registrosJson`), the title page's
// HTML (`Guion::portadaHtml`) and the encoding assumed (`Guion::codificacionSupuesta`).
struct Lectura
{
    QByteArray registros;
    QString portadaHtml;
    std::optional<Codificacion::Tipo> codificacionSupuesta;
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
