/*
 * Builds one breakdown sheet per scheduled strip and paints it. bloquesBreakdown queues a
 * fixed-height drawing for each strip, and when the pages are drawn each calls dibujarHoja with
 * its number and the shared data. The sheet runs from top to bottom: a three-part header, a rule,
 * the description, the set line, a grid of element boxes and the notes. Everything below the
 * description is placed relative to its measured height, so those steps must keep their order.
 */
#include "ReporteBloques.h"

#include "escenas/IndiceEscenas.h"

#include <QCoreApplication>
#include <QPainter>

#include <memory>

namespace {

// Gives the free functions here a tr() in the "Reporte" translation context.
struct TextosDesglose
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

const QString raya = QStringLiteral("\u2014");
const QColor gris = QColor::fromRgbF(0.5, 0.5, 0.5);
const QColor casiNegro = QColor::fromRgbF(0.12, 0.12, 0.12);

// The sheet is one block: it fits the 700 points a portrait page has for blocks.
constexpr qreal altoHoja = 690;

// A labelled field: the grey regular label, a space, then the bold black value, as one text.
QList<PdfReporte::Parte> campo(const QString &etiqueta, const QString &valor,
                               Qt::Alignment alineacion = Qt::AlignLeft)
{
    return {{etiqueta + u' ', PdfReporte::atributos(9, false, gris, alineacion)},
            {valor, PdfReporte::atributos(9, true, Qt::black, alineacion)}};
}

void dibujarCampo(QPainter &pintor, const QString &etiqueta, const QString &valor,
                  const QRectF &caja, Qt::Alignment alineacion = Qt::AlignLeft)
{
    PdfReporte::dibujarPartes(pintor, campo(etiqueta, valor, alineacion), caja);
}

// A missing value, one that is not a string and an empty string all become a dash.
QString noVacio(const QJsonValue &valor)
{
    return valor.isString() && !valor.toString().isEmpty() ? valor.toString() : raya;
}

// Where box `indice` of the sheet stands: the cast box two rows high on the left, the next four
// beside it, then rows of three.
QRectF lugarDeCaja(qsizetype indice, qreal x, qreal arriba, qreal ancho)
{
    if (indice == 0)
        return QRectF(x, arriba, ancho, 140);
    // Odd indices go to the middle column and even ones to the right: 1 and 2 fill the first row,
    // 3 and 4 the second, both beside the cast box.
    if (indice <= 4) {
        const int columna = indice % 2 == 1 ? 1 : 2;
        const int fila = indice <= 2 ? 0 : 1;
        return QRectF(x + columna * ancho, arriba + 70 * fila, ancho, 70);
    }
    // Rows of three start below the two rows already used. Index 9 gives k = 4, so it stands in
    // the middle column, 70 x 3 = 210 points below arriba.
    const qsizetype k = indice - 5;
    return QRectF(x + (k % 3) * ancho, arriba + 70 * (2 + k / 3), ancho, 70);
}

void caja(QPainter &pintor, qsizetype indice, const QList<ReportesDatos::Caja> &cajas,
          const ReportesDatos &datos, const ReportesDatos::Agendado &agendado, const QRectF &r)
{
    // The saved state keeps this pen and brush from leaking into whatever is painted next.
    pintor.save();
    pintor.setPen(QPen(casiNegro, 0.75));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRect(r);
    pintor.restore();
    const ReportesDatos::Caja &c = cajas.at(indice);
    // The box's title is itself a translation key, looked up when the sheet is painted.
    PdfReporte::dibujarTexto(pintor, TextosDesglose::tr(c.titulo.toUtf8().constData()),
                             QRectF(r.left() + 5, r.top() + 3, r.width() - 10, 11),
                             PdfReporte::atributos(8.5, true, Qt::black));
    QStringList items = datos.items(agendado.escena, c.categorias);
    // The cast box lists names as they are; every other box bullets its items.
    if (indice != 0) {
        for (QString &item : items)
            item.prepend(QStringLiteral("\u2022 "));
    }
    // The items go one per line into the space under the title, which ends 2 points above the
    // box's lower edge.
    PdfReporte::dibujarTexto(pintor, items.join(u'\n'),
                             QRectF(r.left() + 5, r.top() + 15, r.width() - 10, r.height() - 17),
                             PdfReporte::atributos(8, false, Qt::black));
}

} // namespace

namespace Reportes {

QList<PdfReporte::Bloque> bloquesBreakdown(const ReportesDatos &datos)
{
    const QList<ReportesDatos::Agendado> agendados = datos.agendados();
    if (agendados.isEmpty()) {
        return {PdfReporte::Texto {
            TextosDesglose::tr("Todavía no hay nada agendado en el Calendario."), 9, false, gris}};
    }
    // One copy of the data for every sheet's drawing, which runs once the pages are laid out.
    const auto copia = std::make_shared<const ReportesDatos>(datos);
    const int total = int(agendados.size());
    QList<PdfReporte::Bloque> bloques;
    for (int i = 0; i < total; ++i) {
        // The first sheet takes a zero-height space where the others take a page break, so no
        // break comes before it and every strip adds exactly two blocks.
        if (i == 0)
            bloques.append(PdfReporte::Espacio {0});
        else
            bloques.append(PdfReporte::SaltoDePagina {});
        // The drawing captures this by value, because the list it comes from ends with this
        // function, before the drawing runs.
        const ReportesDatos::Agendado agendado = agendados.at(i);
        bloques.append(PdfReporte::Dibujo {
            altoHoja, [copia, agendado, i, total](QPainter &pintor, QPointF origen, qreal ancho) {
                dibujarHoja(pintor, agendado, i + 1, total, *copia, origen, ancho);
            }});
    }
    return bloques;
}

void dibujarHoja(QPainter &pintor, const ReportesDatos::Agendado &agendado, int numero, int total,
                 const ReportesDatos &datos, QPointF origen, qreal ancho)
{
    const qreal x = origen.x();
    const qreal y = origen.y();
    // Each side column takes 30 percent of the width and the heading the 40 percent between them:
    // 150, 200 and 150 points of 500.
    const qreal s = 0.3 * ancho;
    const QJsonObject &resto = agendado.escena.resto;

    // Left header column.
    dibujarCampo(pintor, TextosDesglose::tr("Escena #:"), agendado.numero(), QRectF(x, y, s, 12));
    dibujarCampo(pintor, TextosDesglose::tr("Página:"), QString::number(agendado.fila.pagina),
                 QRectF(x, y + 13, s, 12));
    dibujarCampo(pintor, TextosDesglose::tr("Octavos:"),
                 IndiceEscenas::octavosTexto(agendado.fila.octavos), QRectF(x, y + 26, s, 12));

    PdfReporte::dibujarTexto(pintor, TextosDesglose::tr("HOJA DE DESGLOSE"),
                             QRectF(x + s, y + 8, 0.4 * ancho, 22),
                             PdfReporte::atributos(16, true, Qt::black, Qt::AlignHCenter));

    // Right header column.
    const qreal xd = x + ancho - s;
    PdfReporte::dibujarTexto(pintor, TextosDesglose::tr("Página %1 de %2").arg(numero).arg(total),
                             QRectF(xd, y, s, 10),
                             PdfReporte::atributos(7, false, gris, Qt::AlignRight));
    dibujarCampo(pintor, TextosDesglose::tr("Hoja #:"), QString::number(numero),
                 QRectF(xd, y + 11, s, 12), Qt::AlignRight);
    dibujarCampo(pintor, TextosDesglose::tr("Int/Ext:"), agendado.fila.prefijo,
                 QRectF(xd, y + 24, s, 12), Qt::AlignRight);
    dibujarCampo(pintor, TextosDesglose::tr("Día/Noche:"), agendado.fila.tiempo,
                 QRectF(xd, y + 37, s, 12), Qt::AlignRight);
    dibujarCampo(pintor, TextosDesglose::tr("Tiempo est.:"), noVacio(resto.value(u"tiempoRodaje")),
                 QRectF(xd, y + 50, s, 12), Qt::AlignRight);

    pintor.fillRect(QRectF(x, y + 66, ancho, 1.5), casiNegro);

    // The description takes the room it needs and moves everything below it.
    const QList<PdfReporte::Parte> descripcion
        = campo(TextosDesglose::tr("Descripción de la escena:"), noVacio(resto.value(u"resumen")));
    // The height is measured at the same width the text is drawn at, so the wrapping agrees. With
    // h = 24 the set line stands at y + 100 and the boxes begin at y + 118.
    const qreal h = PdfReporte::alto(descripcion, ancho);
    PdfReporte::dibujarPartes(pintor, descripcion, QRectF(x, y + 72, ancho, h + 2));
    const qreal a = y + 72 + h + 4;

    // Unlike the fields that go through noVacio, an empty string here stays empty; only a value
    // that is not a string shows the dash.
    const QJsonValue scriptDay = resto.value(u"scriptDay");
    dibujarCampo(pintor, TextosDesglose::tr("Set:"), agendado.fila.locacion,
                 QRectF(x, a, 0.7 * ancho, 12));
    dibujarCampo(pintor, TextosDesglose::tr("Día del guion:"),
                 scriptDay.isString() ? scriptDay.toString() : raya,
                 QRectF(x + 0.7 * ancho, a, s, 12), Qt::AlignRight);

    const QList<ReportesDatos::Caja> &cajas = ReportesDatos::cajasBreakdown();
    const qreal t = a + 18;
    const qreal b = ancho / 3;
    qsizetype filas = 0;
    for (qsizetype k = 0; k < cajas.size(); ++k) {
        const QRectF r = lugarDeCaja(k, x, t, b);
        // Keeps the lowest row reached so far, counted in units of 70 points. The cast box alone
        // counts as 2, and index 5 ends 210 points below t, which makes 3. Rounding absorbs small
        // floating-point errors in the coordinates.
        filas = std::max(filas, qsizetype(std::lround((r.bottom() - t) / 70)));
        caja(pintor, k, cajas, datos, agendado, r);
    }
    // The notes start 10 points below the last row, at 220 for three rows. With five boxes or
    // fewer no row of three exists, and the offset is the two upper rows plus 10; this also holds
    // for an empty list, where filas stays 0.
    const qreal d = cajas.size() < 6 ? 150 : 70 * filas + 10;

    // Without notes the label is left out as well, rather than shown with a dash.
    const QJsonValue notas = resto.value(u"notasBreakdown");
    if (notas.isString() && !notas.toString().isEmpty())
        dibujarCampo(pintor, TextosDesglose::tr("Notas:"), notas.toString(),
                     QRectF(x, t + d, ancho, 120));
}

} // namespace Reportes
