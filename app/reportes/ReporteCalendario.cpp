/*
 * Turns the shooting calendar into blocks for the report writer. bloquesCalendario gathers the
 * months that have days to show and queues one drawing for each; when a drawing runs, dibujarMes
 * lays out the grid and hands each dated cell to dibujarDia, which stacks a chip per item. The
 * drawings hold their own shared copy of the data, so they do not depend on the caller's object.
 * Sizes are in points, and the height announced for a month must match what dibujarMes paints.
 */
#include "ReporteBloques.h"
#include "ReporteTablas.h"

#include "comun/Numeros.h"
#include "produccion/PatronesFecha.h"
#include "produccion/ProduccionGuion.h"
#include "texto/EstiloGuion.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Gives the free functions here a tr() in the "Reporte" translation context.
struct Textos
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

const QColor grisMedio = QColor::fromRgbF(0.5, 0.5, 0.5);

// A missing key and a value that is not a string both give an empty text, so callers need only
// test for emptiness.
QString textoDe(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// Only 0 to 9999 is accepted, which also keeps the narrowing to int lossless; other numbers and
// text that is no number give siNo.
int numeroDe(QStringView texto, int siNo)
{
    const std::optional<std::int64_t> n = Numeros::entero(texto);
    return n && *n >= 0 && *n <= 9999 ? int(*n) : siNo;
}

// Measures and elides at 72 dots per inch, as the report writer lays its text out.
const QImage &dispositivo72()
{
    static const QImage imagen = [] {
        QImage resultado(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 dots per inch over 0.0254 metres per inch is 2834.6, rounded to 2835 dots per metre.
        // The image's single pixel is never drawn on; it only carries this resolution.
        const int puntosPorMetro = qRound(72 / 0.0254);
        resultado.setDotsPerMeterX(puntosPorMetro);
        resultado.setDotsPerMeterY(puntosPorMetro);
        return resultado;
    }();
    return imagen;
}

// The font is bound to the 72 dpi image so that measured widths are in points, the unit of ancho.
QString recortado(const QString &texto, const PdfReporte::Atributos &atributos, qreal ancho)
{
    const QFontMetricsF medidas(QFont(*atributos.fuente, &dispositivo72()));
    // A hair narrower than the slot, so the writer never wraps what was cut to fit.
    return medidas.elidedText(texto, Qt::ElideRight, std::max(ancho - 0.5, 0.0));
}

// Both an empty text and one that EstiloGuion cannot read as a colour give siNo.
QColor colorDe(const QString &texto, const QColor &siNo)
{
    if (texto.isEmpty())
        return siNo;
    return EstiloGuion::color(texto).value_or(siNo);
}

// No value means the cell keeps the page's background, which is the case for a day without a type
// or with one not listed here.
std::optional<QColor> relleno(const std::optional<QString> &tipo)
{
    if (!tipo)
        return std::nullopt;
    if (*tipo == u"feriado")
        return QColor::fromRgbF(0.996, 0.953, 0.78);
    if (*tipo == u"viaje")
        return QColor::fromRgbF(0.878, 0.949, 0.996);
    if (*tipo == u"libre")
        return QColor::fromRgbF(0.82, 0.82, 0.82);
    if (*tipo == u"semana")
        return QColor::fromRgbF(0.955, 0.955, 0.955);
    return std::nullopt;
}

// The text and colour of one item's chip.
std::pair<QString, QColor> chip(const ReportesDatos &datos, const CalendarioRodaje::Item &item)
{
    if (item.tipo == CalendarioRodaje::Tipo::banner) {
        const std::optional<QJsonObject> banner
            = CalendarioRodaje::registro(datos.cal().banners, item.id);
        // A banner id with no record falls back to an empty object, giving a chip with no text in
        // the default brown.
        const QJsonObject registro = banner.value_or(QJsonObject());
        return {textoDe(registro, u"texto"),
                colorDe(textoDe(registro, u"color"), QColor::fromRgbF(0.6, 0.4, 0.2))};
    }
    // Stays null when the item names no scene or the scene has no row; the chip is then grey and
    // reads only the suffix and a colon. Otherwise number "12", suffix "A" and location "CASA"
    // give "12A: CASA".
    const FilaEscena *fila = nullptr;
    if (item.escenaId) {
        const auto it = datos.filas().constFind(*item.escenaId);
        if (it != datos.filas().constEnd())
            fila = &*it;
    }
    const QString texto = (fila ? fila->numero : QString()) + item.sufijo + QStringLiteral(": ")
        + (fila ? fila->locacion : QString());
    const QColor gris = QColor::fromRgbF(0.83, 0.83, 0.83);
    const QColor color = fila ? colorDe(datos.colores().value(fila->clave), gris) : gris;
    return {texto, color};
}

void dibujarDia(QPainter &pintor, const QString &fecha, const QRectF &celda,
                const ReportesDatos &datos)
{
    const CalendarioRodaje &cal = datos.cal();
    if (const std::optional<QColor> fondo = relleno(cal.tipoDia(fecha)))
        pintor.fillRect(celda, *fondo);
    // The last two characters of the date are the day, and passing them through a number drops the
    // zero: "2026-05-07" shows 7.
    PdfReporte::dibujarTexto(pintor, QString::number(numeroDe(QStringView(fecha).right(2), 0)),
                             QRectF(celda.x() + 3, celda.y() + 2, 20, 10),
                             PdfReporte::atributos(8, true, Qt::black));
    // p is the top of the next line in the cell. The line with the day's number, hours and eighths
    // moves it down by 9, so on a date without a day number the chips start higher.
    qreal p = celda.y() + 12;
    if (const std::optional<qint64> n = cal.numeroDeDia(fecha)) {
        const QString linea = Textos::tr("Día %1").arg(*n) + QStringLiteral(" · ")
            + CalendarioRodaje::tiempo(cal.horasDeDia(fecha, std::nullopt, {}))
            + QStringLiteral(" · ")
            + ProduccionGuion::octavosTexto(cal.octavosDeDia(fecha, std::nullopt, {}));
        const PdfReporte::Atributos letra = PdfReporte::atributos(5.5, false, grisMedio);
        const qreal ancho = celda.width() - 6;
        PdfReporte::dibujarTexto(pintor, recortado(linea, letra, ancho),
                                 QRectF(celda.x() + 3, p, ancho, 8), letra);
        p += 9;
    }
    for (const CalendarioRodaje::Item &item : cal.items(fecha)) {
        // A chip is drawn only if it starts more than 8 points above the cell's bottom; items
        // beyond that are left out. Under a day line, chips start 21, 30 and so on below the
        // cell's top, so an 86-point cell holds seven and a 74-point cell five.
        if (p >= celda.bottom() - 8)
            break;
        const auto [texto, color] = chip(datos, item);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(celda.x() + 2, p, celda.width() - 4, 8), 2, 2);
        pintor.fillPath(forma, color);
        const PdfReporte::Atributos letra
            = PdfReporte::atributos(5.5, false, ReportesDatos::contraste(color));
        // The chip is inset 2 points on each side and its text 2 more, hence 8 in all.
        const qreal ancho = celda.width() - 8;
        PdfReporte::dibujarTexto(pintor, recortado(texto, letra, ancho),
                                 QRectF(celda.x() + 4, p, ancho, 8), letra);
        p += 9;
    }
}

} // namespace

namespace Reportes {

QString resumenCalendario(const ReportesDatos &datos)
{
    const CalendarioRodaje &cal = datos.cal();
    const QStringList fechas = cal.fechasConStrips();
    qint64 total = 0;
    for (const QString &fecha : fechas)
        total += cal.octavosDeDia(fecha, std::nullopt, {});
    const qint64 n = fechas.size();
    // The average is rounded to the nearest whole eighth: 20 eighths over 3 days is 6.67, shown as
    // 7. Without scheduled days a dash avoids the division by zero.
    const QString promedio = n == 0
        ? QStringLiteral("\u2014")
        : ProduccionGuion::octavosTexto(std::llround(double(total) / double(n)));
    // tr() fills in %n and picks the plural form from n; %1 and %2 are left for arg().
    return Textos::tr("%n días de rodaje programados · %1 octavos totales · %2 octavos/día en "
                      "promedio",
                      nullptr, int(n))
        .arg(ProduccionGuion::octavosTexto(total), promedio);
}

QString tituloMesCalendario(const QString &clave)
{
    const int anio = numeroDe(QStringView(clave).left(4), 2026);
    const int mes = numeroDe(QStringView(clave).right(2), 1);
    // A key that names no month stays as it is.
    const QString titulo = ProduccionGuion::tituloMes(anio, mes);
    return titulo.isEmpty() ? clave : titulo;
}

QList<PdfReporte::Bloque> bloquesCalendario(const ReportesDatos &datos)
{
    if (textoDe(datos.cal().configuracion, u"calendario_fecha_inicio_prod").isEmpty()) {
        return {PdfReporte::Texto {
            Textos::tr("Define el inicio de rodaje en Configuración › Calendario."), 9, false,
            grisMedio}};
    }
    QList<PdfReporte::Bloque> bloques;
    bloques.append(PdfReporte::Titulo {Textos::tr("Calendario de rodaje — ") + datos.titulo()});
    bloques.append(PdfReporte::Texto {resumenCalendario(datos), 9, false,
                                      QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3)});

    // The first seven characters of each day are its "yyyy-MM" key. Year and month are
    // zero-padded, so sorting the keys as text puts them in time order, "2025-12" before
    // "2026-01".
    QStringList claves;
    for (const QString &dia : diasCalendario(datos))
        claves.append(dia.left(7));
    claves.removeDuplicates();
    std::sort(claves.begin(), claves.end());

    // The drawings share one copy of the data, so a long calendar does not copy it per month.
    const auto compartidos = std::make_shared<const ReportesDatos>(datos);
    bool primero = true;
    for (const QString &clave : claves) {
        const int anio = numeroDe(QStringView(clave).left(4), 2026);
        const int mes = numeroDe(QStringView(clave).right(2), 1);
        const QList<CalendarioRodaje::Semana> semanas = CalendarioRodaje::semanas(anio, mes);
        // A six-week month gets lower rows so that its grid stays close to a five-week one: 6 x 74
        // + 14 is 458 points against 5 x 86 + 14, which is 444.
        const qreal altoSemana = semanas.size() <= 5 ? 86 : 74;
        // The first month shares its page with the title and the summary.
        if (!primero)
            bloques.append(PdfReporte::SaltoDePagina {});
        primero = false;
        bloques.append(PdfReporte::Texto {tituloMesCalendario(clave), 11, true, Qt::black});
        // The height is the 14-point weekday row plus all the weeks. It must change together with
        // the offsets in dibujarMes, since the writer reserves the space from this number.
        bloques.append(PdfReporte::Dibujo {
            altoSemana * semanas.size() + 14,
            [semanas, compartidos, altoSemana](QPainter &pintor, QPointF origen, qreal ancho) {
                dibujarMes(pintor, semanas, *compartidos, origen, ancho, altoSemana);
            }});
    }
    return bloques;
}

void dibujarMes(QPainter &pintor, const QList<CalendarioRodaje::Semana> &semanas,
                const ReportesDatos &datos, QPointF origen, qreal ancho, qreal altoSemana)
{
    const qreal columna = ancho / 7;
    const qreal x = origen.x();
    const qreal y = origen.y();
    // Column w is headed by weekday w, so each week in semanas must begin on the weekday that 0
    // stands for.
    for (int w = 0; w < 7; ++w) {
        const QRectF celda(x + w * columna, y, columna, 14);
        pintor.fillRect(celda, QColor::fromRgbF(0.95, 0.95, 0.95));
        const QString nombre = PatronesFecha::diaSemanaCorto(w);
        PdfReporte::dibujarTexto(pintor, nombre, QRectF(celda.x(), y + 2, columna, 12),
                                 PdfReporte::atributos(7.5, true, Qt::black, Qt::AlignHCenter));
    }
    QPen borde(QColor::fromRgbF(0.82, 0.82, 0.82));
    borde.setWidthF(0.5);
    for (qsizetype i = 0; i < semanas.size(); ++i) {
        for (int d = 0; d < 7; ++d) {
            const QRectF celda(x + d * columna, y + 14 + i * altoSemana, columna, altoSemana);
            // A slot without a date gets its outline and nothing else.
            if (const std::optional<QString> &fecha = semanas.at(i).at(d))
                dibujarDia(pintor, *fecha, celda, datos);
            // The outline comes after the day's fill, which would otherwise cover it; it also
            // redraws the edge shared with the previous cell, which this fill has just painted
            // over.
            QPainterPath contorno;
            contorno.addRect(celda);
            pintor.strokePath(contorno, borde);
        }
    }
}

} // namespace Reportes
