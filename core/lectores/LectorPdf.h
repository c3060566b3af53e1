#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// Prepares a PDF screenplay for import. It does not decide what each line of the script is: page
// by page it groups the characters on the page into runs of text that sit next to each other on
// one line, each with its position and size, and writes the pages as JSON for the collaboration
// core to classify. Text on one line separated by a wide gap (a scene number in the margin)
// gives separate runs.
//
// Positions are in points from the lower-left corner of the page's box, y growing upwards,
// whatever the origin of that box in the file.
namespace LectorPdf {

struct Tramo
{
    // Every space or tab inside the run is one space; it may end in spaces, never starts with one.
    QString str;
    // Left edge and bottom edge of the run's first character.
    double x = 0;
    double y = 0;
    // From `x` to the right edge of the last character.
    double ancho = 0;
    // The height of the first character.
    double alto = 0;

    bool operator==(const Tramo &) const = default;
};

struct Pagina
{
    double ancho = 0;
    double alto = 0;
    // In the order of the page's text.
    QList<Tramo> items;

    bool operator==(const Pagina &) const = default;
};

// The pages as JSON: [{"ancho", "alto", "items": [{"str", "x", "y", "ancho", "alto"}]}], one
// object per page that could be loaded; nothing when the bytes are not a PDF or the PDF is
// locked (no password is tried).
std::optional<QByteArray> paginas(const QByteArray &bytes);

// `paginas` on a thread of the shared pool, so that a long PDF never blocks the caller's event
// loop; the caller resumes on its own thread with the result.
QCoro::Task<std::optional<QByteArray>> paginasAparte(QByteArray bytes);

// The JSON form of `paginas`, keys in the order above and numbers at full precision; nothing
// when a number is not finite.
std::optional<QByteArray> json(const QList<Pagina> &paginas);

} // namespace LectorPdf
