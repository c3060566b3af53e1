#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The paginated PDF writer of the reports (production reports, stripboards, the day-out-of-days
// chart, the notes export). Each report describes its output as a `Documento`, and the script
// session stamps the script's report logo onto it before it is drawn.
namespace PdfReporte {

struct Documento
{
    // The script's title in the page header.
    QString tituloGuion;
    // The report's title in the page header and the PDF's title.
    QString tituloReporte;
    // Landscape US Letter pages.
    bool horizontal = false;
    // Drawn in the page header; none draws the header without a logo.
    std::optional<QImage> logo;
    // The logo stands on the right of the header, else on the left.
    bool logoDerecha = false;

    bool operator==(const Documento &otro) const;
};

} // namespace PdfReporte
