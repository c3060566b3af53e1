#pragma once

#include <QByteArray>
#include <QString>

// Whether a file can become a script before anything is made for it: an import that would fail
// must leave no empty script behind, so the file is looked at first. Pure functions; any thread.
namespace Importable {

// Text as the script readers take it, in one of the encodings `Codificacion` reads (a picture, a
// document of another program, random bytes or a file with a control character other than tab and
// the line breaks are not text at all).
bool esTexto(const QByteArray &bytes);

// Throws ErrorFormato, with a Spanish sentence that names the file by `nombre`, when `bytes`
// cannot be imported as `formato` ("guion", "fdx", "fountain" or "pdf"): an empty file, one that
// is not text for the three text formats, one the ".guion" or Final Draft reader refuses, or a
// "pdf" that does not start as a PDF does.
void comprobar(const QString &nombre, const QString &formato, const QByteArray &bytes);

} // namespace Importable
