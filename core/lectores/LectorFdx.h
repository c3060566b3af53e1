#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// Reads a Final Draft script (".fdx", an XML document) into element records, with its title
// page rendered as HTML. Scene headings keep their number ("numero_escena"), a page break the
// writer forced marks the next element ("saltoPaginaForzado"), and a dual-dialogue block comes
// out as its paragraphs tagged with one group id and their side.
namespace LectorFdx {

struct Resultado
{
    // Element records {"id", "tipo", "texto", optional "html" and the keys above}, in order.
    QJsonArray elementos;
    // The title page as a sequence of aligned <div> blocks; empty when the file has none.
    QString portadaHtml;
};

// Throws ErrorFormato ("El archivo no tiene una estructura .fdx válida.") for anything that is
// not a usable Final Draft document: malformed XML, bytes that are not UTF-8 (what Final Draft
// writes; an encoding declaration does not change the reading), a document type declaration
// anywhere in the file (so no entity is ever expanded), or a root without "Content". A readable
// file never fails part-way.
Resultado leer(const QByteArray &bytes);

// The prefix followed by 8 lowercase hexadecimal digits: element ids ("e") and dual-dialogue
// group ids ("g") of the Final Draft and Fountain readers.
QString idNuevo(const QString &prefijo);

} // namespace LectorFdx
