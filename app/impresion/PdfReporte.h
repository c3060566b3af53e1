#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <variant>

class QPainter;

// The paginated PDF writer of the reports (production reports, stripboards, the day-out-of-days
// chart, the notes export). Each report describes its output as a `Documento`: a list of blocks
// that the writer lays on US Letter pages, portrait or landscape, under the same header (logo,
// script title, report title, date and a rule) and footer (page N of M and the application's
// name) on every page. A table that runs over several pages repeats its header row on each.
// A text or a table row is never laid out taller than the page it stands on: what does not fit
// ends with an ellipsis.
//
// Lengths are points, the origin is a page's top-left corner and y grows downward. Text is set
// in Liberation Sans, which every machine that runs the application has, so a report paginates
// the same everywhere; the PDF embeds it.
namespace PdfReporte {

// The left and right page margin.
inline constexpr qreal margen = 36;

// How a text is set: its font (none measures 10 points for an empty text), colour and
// alignment; lines always wrap at word boundaries. A word wider than the box is never broken
// across lines: it is cut short with an ellipsis where it fills a line, and the text goes on.
struct Atributos
{
    std::optional<QFont> fuente;
    QColor color = Qt::black;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

// The report font of `tamano` points, bold when asked, in `color`, with that alignment
// (Qt::AlignLeft, AlignHCenter, AlignRight or AlignJustify).
Atributos atributos(qreal tamano, bool negrita, const QColor &color,
                    Qt::Alignment alineacion = Qt::AlignLeft);

// No page shows a text taller than itself: a text is never laid out further.
inline constexpr qreal altoMaximoDeTexto = 792;

// The height `texto` takes laid out at `ancho` with `atributos`, rounded up to a whole point.
// An empty text is one empty line high. A text taller than `altoMaximo` is measured as it shows
// in a box that high: the lines that fit (the first one always), the last of them ending with an
// ellipsis.
qreal alto(const QString &texto, qreal ancho, const Atributos &atributos,
           qreal altoMaximo = altoMaximoDeTexto);

// Draws `texto` as `alto` measures it, from the top-left corner of `caja`, at the caja's width.
// Lines that end below the caja's height are left out; the first line is always drawn. When
// lines are left out, the last line drawn ends with an ellipsis.
void dibujarTexto(QPainter &pintor, const QString &texto, const QRectF &caja,
                  const Atributos &atributos);

// One part of a text set in several formats, such as a grey label before a bold value.
struct Parte
{
    QString texto;
    Atributos atributos;
};

// The height of the parts laid out as one paragraph at `ancho`, with the first part's alignment,
// rounded up to a whole point, at most `altoMaximo` as for one text. What is measured here is
// what `dibujarPartes` draws.
qreal alto(const QList<Parte> &partes, qreal ancho, qreal altoMaximo = altoMaximoDeTexto);
void dibujarPartes(QPainter &pintor, const QList<Parte> &partes, const QRectF &caja);

struct Columna
{
    QString titulo;
    // A weight relative to the other columns', not a length.
    qreal ancho = 1;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

struct Fila
{
    // One text per column, in column order; extra texts are not shown, missing ones are blank.
    QStringList celdas;
    std::optional<QColor> fondo;
    // Black when none.
    std::optional<QColor> texto;
    bool negrita = false;
    // One cell across the whole table showing only the first text, centred.
    bool completa = false;
};

struct Tabla
{
    QList<Columna> columnas;
    QList<Fila> filas;
    qreal tamano = 9;
    bool sinEncabezado = false;
};

// A section title: 13-point bold black.
struct Titulo
{
    QString texto;
};

// A left-aligned paragraph.
struct Texto
{
    QString texto;
    qreal tamano = 10;
    bool negrita = false;
    QColor color = Qt::black;
};

// Vertical space, never checked against the page's end.
struct Espacio
{
    qreal alto = 0;
};

// A free drawing of a fixed height, placed whole. `pintar` gets the painter, the top-left corner
// of its slot on the page and the content width.
struct Dibujo
{
    qreal alto = 0;
    std::function<void(QPainter &, QPointF, qreal ancho)> pintar;
};

struct SaltoDePagina
{
};

using Bloque = std::variant<Titulo, Texto, Tabla, Espacio, Dibujo, SaltoDePagina>;

struct Documento
{
    // The script's title in the page header.
    QString tituloGuion;
    // The report's title in the page header and the PDF's title.
    QString tituloReporte;
    // Landscape US Letter pages.
    bool horizontal = false;
    QList<Bloque> bloques;
    // Drawn in the page header; none draws the header without a logo.
    std::optional<QImage> logo;
    // The logo stands on the right of the header, else on the left.
    bool logoDerecha = false;

    // Two documents draw the same header: blocks are not compared (a drawing has no equality).
    bool operator==(const Documento &otro) const;
};

// The PDF's bytes; empty when the PDF could not be drawn.
QByteArray crear(const Documento &documento);

// The same bytes, drawn on a worker thread so the window keeps painting. The work holds its own
// copy of the document; a drawing block must hold copies of all it reads. Keep the future in a
// variable before awaiting it: GCC 12 destroys a capturing lambda made inside a co_await
// expression twice.
QFuture<QByteArray> crearAparte(Documento documento);

// The threads `crearAparte` draws on, and where a window lays out the report it draws. Apart
// from the application's shared pool, which the raster painter also uses to fill large areas: a
// PDF that waited there could stall the window's paint.
QThreadPool &hilos();

} // namespace PdfReporte
