#include "PdfReporte.h"

#include "impresion/PdfReportePaginas.h"

#include "comun/Idioma.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace PdfReporte {

namespace {

// Text is measured and drawn with fonts resolved for 72 dots per inch, the PDF's own unit, so a
// point of font size is a unit of the page and what pagination measured is what is drawn.
const QPaintDevice &dispositivo72()
{
    static const QImage imagen = [] {
        QImage resultado(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int puntosPorMetro = qRound(72 / 0.0254);
        resultado.setDotsPerMeterX(puntosPorMetro);
        resultado.setDotsPerMeterY(puntosPorMetro);
        return resultado;
    }();
    return imagen;
}

QFont resuelta(const QFont &fuente)
{
    return QFont(fuente, &dispositivo72());
}

// A line break inside a cell or field starts a new line: QTextLayout breaks only at the
// Unicode line separator. CR LF is one break.
QString conSaltos(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    texto.replace(u'\n', QChar::LineSeparator);
    texto.replace(u'\r', QChar::LineSeparator);
    return texto;
}

// The longest stretch without a line-break opportunity that is laid out whole. QTextLayout fits
// such a stretch into lines by trying ever longer pieces of it, so its time grows with the
// square of the stretch's length: a name pasted without spaces could hold a report for minutes.
// What is longer could never show in a cell anyway; it is cut, and the ellipsis says so.
constexpr qsizetype tramoMaximo = 200;

QString acortado(const QString &texto)
{
    if (texto.size() <= tramoMaximo)
        return texto;
    QTextBoundaryFinder cortes(QTextBoundaryFinder::Line, texto);
    QString resultado;
    qsizetype desde = 0;
    for (qsizetype hasta = cortes.toNextBoundary(); hasta != -1; hasta = cortes.toNextBoundary()) {
        const QStringView tramo = QStringView(texto).mid(desde, hasta - desde);
        desde = hasta;
        if (tramo.size() <= tramoMaximo) {
            resultado += tramo;
            continue;
        }
        qsizetype corte = tramoMaximo;
        if (tramo.at(corte).isLowSurrogate())
            --corte;
        // The blanks that close the stretch stay, so the next word does not run into it.
        qsizetype blancos = tramo.size();
        while (blancos > corte && tramo.at(blancos - 1).isSpace())
            --blancos;
        resultado += tramo.first(corte);
        resultado += QChar(0x2026);
        resultado += tramo.sliced(blancos);
    }
    return resultado;
}

// A text to lay out: its parts in order, each in its own format; a single part takes the
// layout's font.
struct Tramo
{
    QString texto;
    std::optional<QTextCharFormat> formato;
};

// A text laid out for a box `altoMaximo` high: the lines that fit, the first one always. When
// lines are left out, the text is cut after the last line shown and that line ends with an
// ellipsis, so a cut text says so.
//
// Only as much of the text is read as can fill the box: a name of a hundred thousand characters
// shows a page of it at most, and laying it all out for every cell it stands in kept a report
// busy for minutes. A prefix that an estimate says fills the box is tried first, then a longer
// one while the box is not full.
class Disposicion
{
public:
    Disposicion(const QList<Tramo> &tramos, const QFont &fuente, Qt::Alignment alineacion,
                qreal ancho, qreal altoMaximo)
        : m_disposicion(QString(), resuelta(fuente), const_cast<QPaintDevice *>(&dispositivo72()))
        , m_alineacion(alineacion)
        , m_ancho(std::max(ancho, 1.0))
        , m_altoMaximo(altoMaximo)
    {
        qsizetype largo = 0;
        for (const Tramo &tramo : tramos)
            largo += tramo.texto.size();
        for (qsizetype leidos = primeraLectura(fuente);;) {
            const bool entero = leidos >= largo;
            preparar(tramos, entero ? largo : leidos);
            disponer();
            // A box that is not full yet may still take more of the text: as much more as the
            // share of the box this much filled says, and at least twice as much. A text that
            // the cut of its unbroken stretches shrank to less than half is read whole at once,
            // as it was before any prefix: reading it again for every longer prefix cost more.
            if (entero || m_sobra)
                break;
            const qreal lleno = std::max(m_alto, 1.0) / std::max(m_altoMaximo, 1.0);
            leidos = m_texto.size() < leidos / 2
                ? largo
                : qsizetype(std::min(qreal(leidos) * std::max(2.0, 1.5 / lleno), qreal(largo)));
        }
        if (m_sobra)
            recortar();
    }

    // The height of the lines shown.
    qreal alto() const { return m_alto; }

    void dibujar(QPainter &pintor, QPointF esquina) const
    {
        for (int i = 0; i < m_lineas; ++i)
            m_disposicion.lineAt(i).draw(&pintor, esquina);
    }

private:
    // Enough characters to fill the box with lines of the narrowest plausible letters.
    qsizetype primeraLectura(const QFont &fuente) const
    {
        const QFontMetricsF medidas(resuelta(fuente));
        const qreal lineas
            = std::min(m_altoMaximo, qreal(2000)) / std::max(medidas.height(), 1.0) + 2;
        const qreal porLinea = m_ancho / std::max(medidas.averageCharWidth() / 2, 0.25);
        return qsizetype(std::clamp(lineas * porLinea, qreal(1024), qreal(1 << 24)));
    }

    // The first `leidos` characters of the parts, each prepared on its own, so the ranges count
    // what is laid out.
    void preparar(const QList<Tramo> &tramos, qsizetype leidos)
    {
        m_texto.clear();
        m_formatos.clear();
        for (const Tramo &tramo : tramos) {
            if (leidos <= 0)
                break;
            const QFont fuente = tramo.formato ? tramo.formato->font().resolve(m_disposicion.font())
                                               : m_disposicion.font();
            const QString propio = palabrasQueCaben(
                conSaltos(acortado(tramo.texto.first(std::min(leidos, tramo.texto.size())))),
                fuente);
            leidos -= tramo.texto.size();
            if (tramo.formato) {
                QTextLayout::FormatRange rango;
                rango.start = int(m_texto.size());
                rango.length = int(propio.size());
                rango.format = *tramo.formato;
                m_formatos.append(rango);
            }
            m_texto += propio;
        }
    }

    // A word is never printed in two pieces ("AMANECE" over "R" reads as two words): one wider
    // than the box is cut short where it fills a line and ends in an ellipsis, as a label cut
    // short on screen reads, and the text goes on after it. A stretch between two places a line
    // may break holds more than one word when a mark that may not begin a line follows a blank
    // ("AYUNTAMIENTO / CALLE" breaks only after "/ "): each of its words is measured on its own,
    // so the mark stays beside the word cut short, and the layout moves it to the next line.
    QString palabrasQueCaben(const QString &texto, const QFont &fuente) const
    {
        const QFontMetricsF medidas(resuelta(fuente));
        if (medidas.horizontalAdvance(texto) <= m_ancho)
            return texto;
        QTextBoundaryFinder cortes(QTextBoundaryFinder::Line, texto);
        QString resultado;
        qsizetype desde = 0;
        for (qsizetype hasta = cortes.toNextBoundary(); hasta != -1;
             hasta = cortes.toNextBoundary()) {
            resultado += palabrasDelTramo(QStringView(texto).sliced(desde, hasta - desde), medidas);
            desde = hasta;
        }
        return resultado;
    }

    // The words of a stretch that cannot break, each whole or cut short to the box, and the
    // blanks between them as they are.
    QString palabrasDelTramo(QStringView tramo, const QFontMetricsF &medidas) const
    {
        QString resultado;
        for (qsizetype inicio = 0; inicio < tramo.size();) {
            qsizetype fin = inicio;
            const bool blanco = tramo.at(inicio).isSpace();
            while (fin < tramo.size() && tramo.at(fin).isSpace() == blanco)
                ++fin;
            const QString pieza = tramo.sliced(inicio, fin - inicio).toString();
            inicio = fin;
            if (blanco || medidas.horizontalAdvance(pieza) <= m_ancho)
                resultado += pieza;
            else
                resultado += medidas.elidedText(pieza, Qt::ElideRight, m_ancho);
        }
        return resultado;
    }

    // Lays the text out until a line falls below the box: `m_lineas` are shown, and `m_sobra`
    // tells that more text follows them.
    void disponer()
    {
        m_disposicion.setText(m_texto);
        m_disposicion.setFormats(m_formatos);
        QTextOption opcion(m_alineacion);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_disposicion.setTextOption(opcion);
        m_disposicion.beginLayout();
        m_lineas = 0;
        m_sobra = false;
        qreal y = 0;
        for (QTextLine linea = m_disposicion.createLine(); linea.isValid();
             linea = m_disposicion.createLine()) {
            linea.setLeadingIncluded(true);
            linea.setLineWidth(m_ancho);
            linea.setPosition(QPointF(0, y));
            if (m_lineas > 0 && y + linea.height() > m_altoMaximo) {
                m_sobra = true;
                break;
            }
            y += linea.height();
            ++m_lineas;
        }
        m_disposicion.endLayout();
        m_alto = y;
    }

    // Cuts the text after the last line shown, leaving room on it for the ellipsis, and lays it
    // out again; while the ellipsis still falls onto a line of its own, one more character goes.
    void recortar()
    {
        const QTextLine ultima = m_disposicion.lineAt(m_lineas - 1);
        const int desde = ultima.textStart();
        int hasta = desde + ultima.textLength();
        const qreal elipsis
            = QFontMetricsF(resuelta(fuenteEn(hasta - 1))).horizontalAdvance(QChar(0x2026));
        const int cabe
            = ultima.xToCursor(ultima.x() + m_ancho - elipsis, QTextLine::CursorBetweenCharacters);
        if (cabe >= desde && cabe < hasta)
            hasta = cabe;
        const int lineas = m_lineas;
        const QString texto = m_texto;
        const QList<QTextLayout::FormatRange> formatos = m_formatos;
        for (int intento = 0; intento < 64 && hasta >= desde; ++intento) {
            int fin = hasta;
            while (fin > desde
                   && (texto.at(fin - 1).isSpace() || texto.at(fin - 1).isHighSurrogate()))
                --fin;
            m_texto = texto.first(fin) + QChar(0x2026);
            m_formatos.clear();
            for (QTextLayout::FormatRange rango : formatos) {
                if (rango.start >= fin)
                    break;
                rango.length = std::min(rango.length, fin - rango.start);
                m_formatos.append(rango);
            }
            // The ellipsis in the format of what it follows.
            if (!m_formatos.isEmpty() && m_formatos.last().start + m_formatos.last().length == fin)
                ++m_formatos.last().length;
            disponer();
            if (!m_sobra && m_lineas <= lineas)
                break;
            hasta = fin - 1;
        }
        // However it ended, the lines shown are those that fit.
        m_sobra = false;
    }

    QFont fuenteEn(int posicion) const
    {
        for (const QTextLayout::FormatRange &rango : m_formatos) {
            if (posicion >= rango.start && posicion < rango.start + rango.length)
                return rango.format.font();
        }
        return m_disposicion.font();
    }

    QTextLayout m_disposicion;
    Qt::Alignment m_alineacion;
    qreal m_ancho;
    qreal m_altoMaximo;
    QString m_texto;
    QList<QTextLayout::FormatRange> m_formatos;
    int m_lineas = 0;
    bool m_sobra = false;
    qreal m_alto = 0;
};

qreal altoDeLineaVacia(const QFont &fuente)
{
    const QFontMetricsF medidas(resuelta(fuente));
    return std::ceil(medidas.ascent() + medidas.descent() + medidas.leading());
}

const QColor gris = QColor::fromRgbF(0.5, 0.5, 0.5);
const QColor grisClaro = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);

QString fechaDeHoy()
{
    const bool ingles = Idioma::actual() == u"en";
    const QLocale local(ingles ? QLocale::English : QLocale::Spanish);
    return local.toString(QDate::currentDate(),
                          ingles ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy"));
}

// Logo, titles and date, then the rule under them.
void dibujarEncabezado(QPainter &pintor, const Documento &documento, qreal anchoPagina)
{
    qreal izquierda = margen;
    qreal derecha = anchoPagina - margen;
    if (documento.logo && documento.logo->width() > 0 && documento.logo->height() > 0) {
        const qreal w = documento.logo->width();
        const qreal h = documento.logo->height();
        // Reduced to fit 160 by 36, never enlarged.
        const qreal escala = std::min({36 / h, 160 / w, 1.0});
        const QSizeF tamano(w * escala, h * escala);
        const qreal x = documento.logoDerecha ? derecha - tamano.width() : izquierda;
        const QRectF caja(QPointF(x, (36 - tamano.height()) / 2 + 14), tamano);
        pintor.save();
        pintor.setRenderHint(QPainter::SmoothPixmapTransform);
        pintor.setCompositionMode(QPainter::CompositionMode_SourceOver);
        pintor.drawImage(caja, *documento.logo);
        pintor.restore();
        if (documento.logoDerecha)
            derecha -= tamano.width() + 12;
        else
            izquierda += tamano.width() + 12;
    }
    const qreal t = derecha - izquierda;
    dibujarTexto(pintor, documento.tituloGuion, QRectF(izquierda, 22, 0.7 * t, 14),
                 atributos(9, false, gris));
    dibujarTexto(pintor, documento.tituloReporte, QRectF(izquierda, 34, 0.7 * t, 16),
                 atributos(11, true, Qt::black));
    dibujarTexto(pintor, fechaDeHoy(), QRectF(izquierda + 0.7 * t, 22, 0.3 * t, 14),
                 atributos(9, false, gris, Qt::AlignRight));
    // The rule spans the whole content width, whatever the logo took.
    pintor.fillRect(QRectF(margen, 52, anchoPagina - 2 * margen, 0.5),
                    QColor::fromRgbF(0.85, 0.85, 0.85));
}

void dibujarPie(QPainter &pintor, qreal anchoPagina, qreal altoPagina, qsizetype pagina,
                qsizetype paginas)
{
    const QRectF caja(margen, altoPagina - 24, anchoPagina - 2 * margen, 12);
    const QString contador
        = QCoreApplication::translate("PdfReporte", "Página %1 de %2").arg(pagina).arg(paginas);
    dibujarTexto(pintor, contador, caja, atributos(8, false, gris, Qt::AlignHCenter));
    dibujarTexto(pintor, QStringLiteral("Tavorline Dravelin"), caja,
                 atributos(8, false, grisClaro, Qt::AlignRight));
}

// One piece of a page, in the rectangle its `y` and measured height give it.
void dibujar(QPainter &pintor, const Paginas::Pieza &pieza, qreal x, qreal y0, qreal ancho)
{
    if (const auto *texto = std::get_if<Paginas::PiezaTexto>(&pieza)) {
        dibujarTexto(pintor, texto->texto, QRectF(x, y0 + texto->y, ancho, texto->alto + 2),
                     texto->atributos);
        return;
    }
    if (const auto *encabezado = std::get_if<Paginas::PiezaEncabezado>(&pieza)) {
        const Tabla &tabla = *encabezado->tabla;
        pintor.fillRect(QRectF(x, y0 + encabezado->y, ancho, encabezado->alto),
                        QColor::fromRgbF(0.91, 0.91, 0.91));
        const QList<qreal> medidas = Paginas::anchos(tabla, ancho);
        qreal xi = x;
        for (qsizetype i = 0; i < tabla.columnas.size() && i < medidas.size(); ++i) {
            const Columna &columna = tabla.columnas.at(i);
            dibujarTexto(
                pintor, columna.titulo,
                QRectF(xi + 3, y0 + encabezado->y + 3, medidas.at(i) - 6, encabezado->alto - 6),
                atributos(tabla.tamano - 0.5, true, Qt::black, columna.alineacion));
            xi += medidas.at(i);
        }
        return;
    }
    if (const auto *pieza_fila = std::get_if<Paginas::PiezaFila>(&pieza)) {
        const Tabla &tabla = *pieza_fila->tabla;
        const Fila &fila = tabla.filas.at(pieza_fila->fila);
        const QRectF caja(x, y0 + pieza_fila->y, ancho, pieza_fila->alto);
        if (fila.fondo) {
            QPainterPath redondeado;
            redondeado.addRoundedRect(caja.adjusted(0, 0.75, 0, -0.75), 2, 2);
            pintor.fillPath(redondeado, *fila.fondo);
        }
        const QColor color = fila.texto.value_or(QColor(Qt::black));
        if (fila.completa) {
            dibujarTexto(pintor, fila.celdas.value(0), caja.adjusted(4, 3, -4, -3),
                         atributos(tabla.tamano, fila.negrita, color, Qt::AlignHCenter));
        } else {
            const QList<qreal> medidas = Paginas::anchos(tabla, ancho);
            qreal xi = x;
            // Each cell's box is the row's measured text height, so a cell cut where it was
            // measured shows the same lines and the same ellipsis.
            for (qsizetype i = 0;
                 i < fila.celdas.size() && i < tabla.columnas.size() && i < medidas.size(); ++i) {
                dibujarTexto(
                    pintor, fila.celdas.at(i),
                    QRectF(xi + 3, caja.y() + 3, medidas.at(i) - 6, pieza_fila->alto - 6),
                    atributos(tabla.tamano, fila.negrita, color, tabla.columnas.at(i).alineacion));
                xi += medidas.at(i);
            }
        }
        if (!fila.fondo) {
            pintor.fillRect(QRectF(x, caja.bottom() - 0.5, ancho, 0.5),
                            QColor::fromRgbF(0.9, 0.9, 0.9));
        }
        return;
    }
    const auto &dibujo = std::get<Paginas::PiezaDibujo>(pieza);
    if (dibujo.dibujo->pintar) {
        pintor.save();
        dibujo.dibujo->pintar(pintor, QPointF(x, y0 + dibujo.y), ancho);
        pintor.restore();
    }
}

} // namespace

Atributos atributos(qreal tamano, bool negrita, const QColor &color, Qt::Alignment alineacion)
{
    QFont fuente(QStringLiteral("Liberation Sans"));
    fuente.setPointSizeF(std::max(tamano, 0.5));
    fuente.setBold(negrita);
    // Unhinted outlines measure the same on screen, in an image and in the PDF.
    fuente.setHintingPreference(QFont::PreferNoHinting);
    fuente.setStyleStrategy(QFont::ForceOutline);
    return Atributos {fuente, color, alineacion};
}

qreal alto(const QString &texto, qreal ancho, const Atributos &atributos, qreal altoMaximo)
{
    if (texto.isEmpty())
        return atributos.fuente ? altoDeLineaVacia(*atributos.fuente) : 10;
    const Disposicion disposicion({Tramo {texto, std::nullopt}}, atributos.fuente.value_or(QFont()),
                                  atributos.alineacion, ancho, altoMaximo);
    return std::ceil(disposicion.alto());
}

void dibujarTexto(QPainter &pintor, const QString &texto, const QRectF &caja,
                  const Atributos &atributos)
{
    if (texto.isEmpty())
        return;
    const Disposicion disposicion({Tramo {texto, std::nullopt}}, atributos.fuente.value_or(QFont()),
                                  atributos.alineacion, caja.width(), caja.height() + 0.5);
    pintor.save();
    pintor.setPen(atributos.color);
    disposicion.dibujar(pintor, caja.topLeft());
    pintor.restore();
}

namespace {

// The parts as one text, each in its own font and colour; the first part's font sets the text
// between ranges and the alignment.
struct DisposicionPartes
{
    QList<Tramo> tramos;
    QFont fuente;
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool vacia = true;

    explicit DisposicionPartes(const QList<Parte> &partes)
    {
        if (!partes.isEmpty()) {
            fuente = partes.first().atributos.fuente.value_or(QFont());
            alineacion = partes.first().atributos.alineacion;
        }
        for (const Parte &parte : partes) {
            QTextCharFormat formato;
            formato.setFont(resuelta(parte.atributos.fuente.value_or(fuente)));
            formato.setForeground(parte.atributos.color);
            tramos.append(Tramo {parte.texto, formato});
            vacia = vacia && parte.texto.isEmpty();
        }
    }
};

} // namespace

qreal alto(const QList<Parte> &partes, qreal ancho, qreal altoMaximo)
{
    const DisposicionPartes d(partes);
    if (d.vacia)
        return altoDeLineaVacia(d.fuente);
    const Disposicion disposicion(d.tramos, d.fuente, d.alineacion, ancho, altoMaximo);
    return std::ceil(disposicion.alto());
}

void dibujarPartes(QPainter &pintor, const QList<Parte> &partes, const QRectF &caja)
{
    const DisposicionPartes d(partes);
    if (d.vacia)
        return;
    const Disposicion disposicion(d.tramos, d.fuente, d.alineacion, caja.width(),
                                  caja.height() + 0.5);
    pintor.save();
    disposicion.dibujar(pintor, caja.topLeft());
    pintor.restore();
}

bool Documento::operator==(const Documento &otro) const
{
    // QImage compares pixels, which is what two documents drawing the same header means.
    return tituloGuion == otro.tituloGuion && tituloReporte == otro.tituloReporte
        && horizontal == otro.horizontal && logo == otro.logo && logoDerecha == otro.logoDerecha
        && bloques.size() == otro.bloques.size();
}

QByteArray crear(const Documento &documento)
{
    const qreal anchoPagina = documento.horizontal ? 792 : 612;
    const qreal altoPagina = documento.horizontal ? 612 : 792;
    const qreal ancho = anchoPagina - 2 * margen;
    const qreal altoUtil = altoPagina - Paginas::arribaContenido - Paginas::abajoContenido;
    const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, ancho, altoUtil);

    QByteArray bytes;
    QBuffer destino(&bytes);
    if (!destino.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter escritor(&destino);
    escritor.setResolution(72);
    escritor.setTitle(documento.tituloReporte);
    escritor.setCreator(QStringLiteral("Tavorline Dravelin"));
    escritor.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter),
                    documento.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter pintor;
    if (!pintor.begin(&escritor))
        return {};
    pintor.setRenderHint(QPainter::Antialiasing);
    for (qsizetype n = 0; n < paginas.size(); ++n) {
        if (n > 0 && !escritor.newPage())
            return {};
        dibujarEncabezado(pintor, documento, anchoPagina);
        for (const Paginas::Pieza &pieza : paginas.at(n))
            dibujar(pintor, pieza, margen, Paginas::arribaContenido, ancho);
        dibujarPie(pintor, anchoPagina, altoPagina, n + 1, paginas.size());
    }
    if (!pintor.end())
        return {};
    destino.close();
    return bytes;
}

QThreadPool &hilos()
{
    static QThreadPool pozo;
    return pozo;
}

QFuture<QByteArray> crearAparte(Documento documento)
{
    return QtConcurrent::run(&hilos(),
                             [documento = std::move(documento)] { return crear(documento); });
}

} // namespace PdfReporte
