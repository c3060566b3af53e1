/*
 * Lays out the stripboard as upright columns and paints it. bloquesVertical cuts the sequence into
 * pages by width and the cast into bands by rows, then makes one drawing block for each pair of
 * page and band. Painting waits until a block's callback receives a painter and calls
 * dibujarVertical, which draws the cast names and then each line as a strip, a banner or a closing
 * column. Names and strips share the same offsets, 141 below the top and 9 per row, so they must
 * change together.
 */
#include "ReporteBloques.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "texto/EstiloGuion.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

struct TextosVertical
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

constexpr qreal anchoLeyenda = 70;
constexpr qreal anchoStrip = 34;
constexpr qreal anchoAngosto = 28;
// After the 70 of the cast names 650 remain, enough for 19 strips of 34 (646).
constexpr qreal anchoPagina = 720;
constexpr qreal altoMaximo = 520;
// What stands above the cast rows and below them: the texts of a strip, the extras line and the
// least room of its summary.
constexpr qreal altoFijo = 141 + 14 + 170;
// The most cast rows that fit above the extras line and the summary in the highest block.
constexpr qsizetype filasPorBanda = 38;

QString textoDeVertical(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// Falls back to siNo when the key is missing, not a string or not readable as a colour.
QColor colorDe(const QJsonObject &registro, QStringView clave, const QColor &siNo)
{
    const QString texto = textoDeVertical(registro, clave);
    if (texto.isEmpty())
        return siNo;
    return EstiloGuion::color(texto).value_or(siNo);
}

// Used both to cut pages and to advance while drawing, so it must match the widths the drawing
// functions fill.
qreal anchoDe(const ReportesDatos::Linea &linea)
{
    return std::holds_alternative<ReportesDatos::Agendado>(linea) ? anchoStrip : anchoAngosto;
}

// Text that reads upwards: `caja` is given in the space turned a quarter to the left about
// `ancla`, so its x runs up the page from the anchor and its y across to the right.
void dibujarGirado(QPainter &pintor, const QString &texto, QPointF ancla, const QRectF &caja,
                   const PdfReporte::Atributos &atributos)
{
    pintor.save();
    pintor.translate(ancla);
    // After the turn, a box (2, -15, 14, 30) about the anchor (cx + 17, y + 36) covers cx + 2 to
    // cx + 32 across and y + 20 to y + 34 down the page.
    pintor.rotate(-90);
    PdfReporte::dibujarTexto(pintor, texto, caja, atributos);
    pintor.restore();
}

// Elements that are not objects become empty ones and fail the category test, and a missing array
// adds nothing.
qint64 extrasDe(const ReportesDatos &datos, const Renglon &escena)
{
    qint64 suma = 0;
    for (const QJsonValue &valor : escena.resto.value(u"elementosDesglose").toArray()) {
        const QJsonObject elemento = valor.toObject();
        if (textoDeVertical(elemento, u"categoria") == u"Extras")
            suma += ReportesDatos::cantidadExtras(Desglose::nombre(elemento, datos.catalogo()));
    }
    return suma;
}

// Paints one scene in fixed slots below y: number at 3 to 19, length at 20 to 34, time at 38 to
// 79, set at 83 to 139. The cast rows start at 141; the extras and the summary follow, placed by
// the number of rows.
void dibujarStrip(QPainter &pintor, const ReportesDatos::Agendado &a, const ReportesDatos &datos,
                  const QList<QJsonObject> &reparto, qreal cx, qreal y, qreal alto)
{
    const QColor fondo = datos.color(a);
    const QColor tinta = ReportesDatos::contraste(fondo);
    pintor.fillRect(QRectF(cx, y, anchoStrip, alto), fondo);
    pintor.fillRect(QRectF(cx + 33.5, y, 0.5, alto), Qt::black);

    const bool duplicado = a.item.tipo == CalendarioRodaje::Tipo::duplicado;
    PdfReporte::dibujarTexto(pintor,
                             a.numero() + (duplicado ? QStringLiteral("\u2022") : QString()),
                             QRectF(cx, y + 3, anchoStrip, 16),
                             PdfReporte::atributos(10, true, tinta, Qt::AlignHCenter));
    const QString largo = a.fila.octavosTexto();
    if (!largo.isEmpty()) {
        dibujarGirado(pintor, largo, QPointF(cx + 17, y + 36), QRectF(2, -15, 14, 30),
                      PdfReporte::atributos(7, false, tinta));
    }
    if (!a.fila.tiempo.isEmpty()) {
        dibujarGirado(pintor, a.fila.tiempo, QPointF(cx + 17, y + 81), QRectF(2, -15, 41, 30),
                      PdfReporte::atributos(7, true, tinta));
    }
    // The joining space makes this text non-empty even without prefix and location, hence the
    // trimmed test.
    const QString set = a.fila.prefijo + u' ' + a.fila.locacion;
    if (!set.trimmed().isEmpty()) {
        dibujarGirado(pintor, set, QPointF(cx + 17, y + 141), QRectF(2, -15, 56, 30),
                      PdfReporte::atributos(6.5, false, tinta));
    }

    const QStringList ids = datos.castIds(a.escena);
    // The row is the place in the band, not in ids, so each id lines up with its name in the
    // legend: index 3 sits at 141 + 27 = 168. Cast outside this band appears in the drawing of its
    // own band.
    for (qsizetype i = 0; i < reparto.size(); ++i) {
        const QString id = textoDeVertical(reparto.at(i), u"personajeId");
        if (ids.contains(id)) {
            PdfReporte::dibujarTexto(pintor, id, QRectF(cx, y + 141 + 9 * i, anchoStrip, 9),
                                     PdfReporte::atributos(6.5, true, tinta, Qt::AlignHCenter));
        }
    }
    const qreal c = y + 141 + 9 * reparto.size();
    const qint64 extras = extrasDe(datos, a.escena);
    if (extras >= 1) {
        PdfReporte::dibujarTexto(pintor, QStringLiteral("E: %1").arg(extras),
                                 QRectF(cx, c + 1, anchoStrip, 12),
                                 PdfReporte::atributos(6.5, true, tinta, Qt::AlignHCenter));
    }
    const QString resumen = textoDeVertical(a.escena.resto, u"resumen");
    if (!resumen.isEmpty()) {
        const qreal inicio = c + 14;
        // With 38 rows in a block of 520 the summary starts at 141 + 342 + 14 = 497 and s is 21,
        // just above the floor of 20. One more row would leave 12, and the floor would push the
        // text past the block.
        const qreal s = std::max(y + alto - inicio - 2, qreal(20));
        dibujarGirado(pintor, resumen, QPointF(cx + 17, inicio + s), QRectF(2, -15, s - 4, 30),
                      PdfReporte::atributos(6.5, false, tinta));
    }
}

void dibujarBanner(QPainter &pintor, const QJsonObject &banner, qreal cx, qreal y, qreal alto)
{
    const QColor fondo = colorDe(banner, u"color", QColor::fromRgbF(0.294, 0.063, 0.063));
    pintor.fillRect(QRectF(cx, y, anchoAngosto, alto), fondo);
    QString texto = textoDeVertical(banner, u"texto");
    const QString tiempo = textoDeVertical(banner, u"tiempoEstimado");
    if (!tiempo.isEmpty())
        texto += QStringLiteral(" \u00b7 ") + tiempo;
    if (texto.isEmpty())
        return;
    // Resolved after the background, so that the fallback contrasts with the colour really
    // painted.
    const QColor tinta = colorDe(banner, u"colorTexto", ReportesDatos::contraste(fondo));
    // The anchor lies at most 200 below the top, which keeps the text near the top of a taller
    // column.
    const qreal largo = std::min(alto, qreal(200));
    dibujarGirado(pintor, texto, QPointF(cx + 14, y + largo), QRectF(2, -12, largo - 4, 24),
                  PdfReporte::atributos(8, true, tinta));
}

// Unlike a banner, the text starts at the foot of the column and may run its full height.
void dibujarFin(QPainter &pintor, const ReportesDatos::Fin &fin, qreal cx, qreal y, qreal alto)
{
    pintor.fillRect(QRectF(cx, y, anchoAngosto, alto), QColor::fromRgbF(0.42, 0.42, 0.42));
    if (!fin.texto.isEmpty()) {
        dibujarGirado(pintor, fin.texto, QPointF(cx + 14, y + alto), QRectF(2, -12, alto - 4, 24),
                      PdfReporte::atributos(7, false, Qt::white));
    }
}

} // namespace

namespace Reportes {

QList<PdfReporte::Bloque> bloquesVertical(const ReportesDatos &datos,
                                          const std::optional<QString> &unidad)
{
    const QList<ReportesDatos::Linea> lineas = datos.secuencia(unidad);
    if (lineas.isEmpty()) {
        return {
            PdfReporte::Texto {TextosVertical::tr("Todavía no hay nada agendado en el Calendario."),
                               9, false, QColor::fromRgbF(0.5, 0.5, 0.5)}};
    }

    QList<QList<ReportesDatos::Linea>> paginas(1);
    qreal c = anchoLeyenda;
    for (const ReportesDatos::Linea &linea : lineas) {
        const qreal ancho = anchoDe(linea);
        // The second test keeps a line wider than the page from leaving an empty page before it.
        if (c + ancho > anchoPagina && !paginas.last().isEmpty()) {
            paginas.append(QList<ReportesDatos::Linea>());
            c = anchoLeyenda;
        }
        paginas.last().append(linea);
        c += ancho;
    }

    // A long cast would run into the footer: it is cut into bands, and every page of columns is
    // drawn once per band.
    const QList<QJsonObject> reparto = datos.repartoConId();
    QList<QList<QJsonObject>> bandas;
    for (qsizetype i = 0; i < reparto.size(); i += filasPorBanda)
        bandas.append(reparto.mid(i, filasPorBanda));
    // Without cast one empty band is still needed, or the inner loop below would draw no strips.
    if (bandas.isEmpty())
        bandas.append(QList<QJsonObject>());

    // The callbacks can run after this function has returned, so they share ownership of one copy
    // instead of keeping the reference.
    const auto compartidos = std::make_shared<const ReportesDatos>(datos);
    QList<PdfReporte::Bloque> bloques;
    for (const QList<ReportesDatos::Linea> &pagina : paginas) {
        for (const QList<QJsonObject> &banda : bandas) {
            // Breaks go between drawings: 2 pages and 3 bands make 6 drawings and 5 breaks.
            if (!bloques.isEmpty())
                bloques.append(PdfReporte::SaltoDePagina {});
            // 21 rows give 189 + 325 = 514; from 22 rows on the limit of 520 applies and the
            // summary gets less room.
            const qreal alto = std::min(9 * qreal(banda.size()) + altoFijo, altoMaximo);
            bloques.append(PdfReporte::Dibujo {
                alto, [pagina, banda, compartidos, alto](QPainter &pintor, QPointF origen, qreal) {
                    dibujarVertical(pintor, pagina, *compartidos, banda, origen, alto);
                }});
        }
    }
    return bloques;
}

void dibujarVertical(QPainter &pintor, const QList<ReportesDatos::Linea> &lineas,
                     const ReportesDatos &datos, const QList<QJsonObject> &reparto, QPointF origen,
                     qreal alto)
{
    const qreal x = origen.x();
    const qreal y = origen.y();
    for (qsizetype i = 0; i < reparto.size(); ++i) {
        const QJsonObject &miembro = reparto.at(i);
        PdfReporte::dibujarTexto(
            pintor,
            textoDeVertical(miembro, u"personajeId") + QStringLiteral(". ")
                + DayOutOfDays::nombrePropio(textoDeVertical(miembro, u"nombre")),
            QRectF(x, y + 141 + 9 * i, 68, 9), PdfReporte::atributos(6, false, Qt::black));
    }
    qreal cx = x + anchoLeyenda;
    for (const ReportesDatos::Linea &linea : lineas) {
        // The last branch uses std::get, which throws on another alternative, so a new kind of
        // line needs its own branch here and a check of its width in anchoDe.
        if (const auto *a = std::get_if<ReportesDatos::Agendado>(&linea))
            dibujarStrip(pintor, *a, datos, reparto, cx, y, alto);
        else if (const auto *banner = std::get_if<QJsonObject>(&linea))
            dibujarBanner(pintor, *banner, cx, y, alto);
        else
            dibujarFin(pintor, std::get<ReportesDatos::Fin>(linea), cx, y, alto);
        cx += anchoDe(linea);
    }
}

} // namespace Reportes
