/*
 * Lays out a text document as one fixed-width column with a fixed line height, and paints,
 * hit-tests and measures it. Edits and setters drop the lines of the paragraphs they affect and
 * lower `primeraSucia_`; `asegurar` then breaks the missing lines with `disponer` and restacks
 * `cajas_`, one entry per block, from that mark down. Geometry queries call `asegurar` first, as
 * does `documentSize`, so emitting the size signal already brings the layout up to date. Three
 * flags, `cambioAnunciado_`, `dentroDeCambio_` and `decorando_`, keep display formats from being
 * delivered in the middle of an edit or taken for one.
 */
#include "DisposicionGuion.h"

#include "EstiloGuion.h"

#include "comun/Blancos.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The layout's own data on a block: it moves with the block through edits above it.
struct DatosBloque : QTextBlockUserData
{
    DisposicionGuion::Ajuste ajuste;
};

constexpr qreal separacionColumnas = 10.8;

// The character before the offset is a blank: the line may be made to start there.
bool trasBlanco(const QString &texto, int offset)
{
    if (offset < 1 || offset >= texto.size())
        return false;
    const QChar antes = texto.at(offset - 1);
    return antes == u' ' || antes == u'\t' || antes == QChar::LineSeparator;
}

// The space the splits open inside a laid-out paragraph: a split counts where a line starts.
qreal espacioDeCortes(const QTextLayout &disposicion, const QList<DisposicionGuion::Corte> &cortes)
{
    // Mirrors the test in `disponer`: a split at offset 0, or one where no line starts, adds
    // nothing, so the height counted in `asegurar` matches the lines as placed.
    qreal espacio = 0;
    for (const DisposicionGuion::Corte &corte : cortes) {
        if (corte.offset < 1)
            continue;
        const QTextLine linea = disposicion.lineForTextPosition(corte.offset);
        if (linea.isValid() && linea.textStart() == corte.offset)
            espacio += corte.espacio;
    }
    return espacio;
}

// Right-aligned and centred lines are placed by what they show: the blanks a line ends with
// (typed, or kept by a reader) stay in the text, but Qt counts them in the width of a paragraph's
// last line, which would push a transition left of the column's edge by a space's width each.
// Lines without such blanks are left where Qt put them.
void colocarPorSuTexto(const QTextBlock &bloque, Qt::Alignment alineacion, qreal izquierda,
                       qreal ancho)
{
    if (!(alineacion & (Qt::AlignRight | Qt::AlignHCenter)))
        return;
    // A block's layout holds no text of its own: the block's is read, once.
    const QString texto = bloque.text();
    QTextLayout &disposicion = *bloque.layout();
    for (int i = 0; i < disposicion.lineCount(); ++i) {
        QTextLine linea = disposicion.lineAt(i);
        const int inicio = linea.textStart();
        const int finLinea = inicio + linea.textLength();
        int fin = finLinea;
        while (fin > inicio && Blancos::esBlanco(texto.at(fin - 1)))
            --fin;
        if (fin == inicio || fin == finLinea)
            continue;
        const qreal a = linea.cursorToX(inicio);
        const qreal b = linea.cursorToX(fin);
        // In right-to-left text the end can lie left of the start, hence the absolute width here
        // and the smaller of the two below.
        const qreal visible = std::abs(b - a);
        const qreal lugar = alineacion & Qt::AlignRight ? izquierda + ancho - visible
                                                        : izquierda + (ancho - visible) / 2;
        // Moves the line by the gap between where its visible text is and where it belongs: 100
        // points of text and a blank of 7, right-aligned in 400, start at 293 and are shifted by 7
        // to 300.
        linea.setPosition(QPointF(linea.x() + lugar - std::min(a, b), linea.y()));
    }
}

} // namespace

DisposicionGuion::DisposicionGuion(QTextDocument *documento)
    : QAbstractTextDocumentLayout(documento)
    , dispositivo_(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // 2835 dots per metre round to 72 dots per inch: one device pixel is one point.
    dispositivo_.setDotsPerMeterX(2835);
    dispositivo_.setDotsPerMeterY(2835);
    setPaintDevice(&dispositivo_);
    // The document announces an edit with this signal just before it tells the layout; a
    // listener that asks for geometry in between must not flush display formats into it.
    connect(documento, &QTextDocument::contentsChange, this, [this] { cambioAnunciado_ = true; });
}

// Gives the left edge and width of a paragraph's strip. In a column 400 wide, the left strip is 0
// to 189.2 and the right one 210.8 to 400; any other name, the empty one included, gets the full
// width.
QPair<qreal, qreal> DisposicionGuion::franjaColumna(const QString &columna)
{
    const qreal mitad = EstiloGuion::anchoColumna / 2;
    if (columna == QLatin1String("izquierda"))
        return {0, mitad - separacionColumnas};
    if (columna == QLatin1String("derecha"))
        return {mitad + separacionColumnas, mitad - separacionColumnas};
    return {0, EstiloGuion::anchoColumna};
}

void DisposicionGuion::ponerDecorador(Decorador decorador)
{
    decorador_ = std::move(decorador);
    invalidarTodo();
}

void DisposicionGuion::invalidarTodo()
{
    for (QTextBlock bloque = document()->begin(); bloque.isValid(); bloque = bloque.next())
        bloque.clearLayout();
    marcarDesde(0);
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
}

// Asks the decorator about each laid-out paragraph and drops the lines of those whose formats
// differ; the others keep their lines and are at most restacked. When nothing differs, no signal
// is sent.
void DisposicionGuion::redecorarTodo()
{
    if (!decorador_)
        return;
    int primera = -1;
    int numero = 0;
    for (QTextBlock bloque = document()->begin(); bloque.isValid();
         bloque = bloque.next(), ++numero) {
        QTextLayout *disposicion = bloque.layout();
        // A paragraph without lines is decorated when it is laid out.
        if (disposicion->lineCount() == 0 || disposicion->formats() == decorador_(bloque))
            continue;
        disposicion->clearLayout();
        if (primera < 0)
            primera = numero;
    }
    if (primera < 0)
        return;
    marcarDesde(primera);
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
}

DisposicionGuion::Ajuste DisposicionGuion::ajuste(const QTextBlock &bloque) const
{
    if (const auto *datos = dynamic_cast<const DatosBloque *>(bloque.userData()))
        return datos->ajuste;
    return {};
}

void DisposicionGuion::ponerAjuste(const QTextBlock &bloque, const Ajuste &nuevo)
{
    if (!bloque.isValid() || ajuste(bloque) == nuevo)
        return;
    QTextBlock destino = bloque;
    auto *datos = dynamic_cast<DatosBloque *>(destino.userData());
    if (!datos) {
        datos = new DatosBloque;
        destino.setUserData(datos);
    }
    datos->ajuste = nuevo;
    // Only after the value is stored: `invalidar` lays out at once and reads it.
    invalidar(bloque);
}

// Stores the whole batch before one single layout, where `ponerAjuste` would run a layout for each
// changed block.
void DisposicionGuion::ponerAjustes(const QList<QPair<QTextBlock, Ajuste>> &ajustes)
{
    int primera = -1;
    for (const auto &[bloque, nuevo] : ajustes) {
        const Ajuste viejo = ajuste(bloque);
        if (!bloque.isValid() || viejo == nuevo)
            continue;
        QTextBlock destino = bloque;
        auto *datos = dynamic_cast<DatosBloque *>(destino.userData());
        if (!datos) {
            datos = new DatosBloque;
            destino.setUserData(datos);
        }
        datos->ajuste = nuevo;
        // Only splits and the column change how the lines break. The other values move the
        // paragraph as a whole, which `asegurar` works out again from the lines it still has.
        if (viejo.cortes != nuevo.cortes || viejo.columna != nuevo.columna)
            bloque.layout()->clearLayout();
        const int numero = bloque.blockNumber();
        primera = primera < 0 ? numero : std::min(primera, numero);
    }
    if (primera < 0)
        return;
    marcarDesde(primera);
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
}

void DisposicionGuion::invalidar(const QTextBlock &bloque)
{
    if (!bloque.isValid())
        return;
    bloque.layout()->clearLayout();
    marcarDesde(bloque.blockNumber());
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
}

// Refreshes one paragraph's formats in place when its lines and box are current. True means
// paragraphs below may have moved, and is also the answer when the paragraph was not laid out yet
// and everything from it down is restacked.
bool DisposicionGuion::redecorar(const QTextBlock &bloque)
{
    if (!bloque.isValid())
        return false;
    const int numero = bloque.blockNumber();
    QTextLayout *disposicion = bloque.layout();
    const bool dispuesto = numero < primeraSucia_ && numero < static_cast<int>(cajas_.size())
        && bloque.isVisible() && disposicion->lineCount() > 0;
    if (!dispuesto) {
        invalidar(bloque);
        return true;
    }
    const int lineas = disposicion->lineCount();
    const QPointF posicion = disposicion->position();
    bool decorado = false;
    disposicion->clearLayout();
    disponer(bloque, decorado);
    // An unchanged line count is taken to mean the same height, so the boxes stay as they are and
    // only the position is put back.
    const bool movio = disposicion->lineCount() != lineas;
    if (movio) {
        marcarDesde(numero);
        Q_EMIT documentSizeChanged(documentSize());
    } else {
        disposicion->setPosition(posicion);
    }
    if (decorado)
        entregarDecorado();
    Q_EMIT update();
    return movio;
}

// Only ever lowers the mark, so several changes before a layout keep the topmost one; `asegurar`
// raises it again when done.
void DisposicionGuion::marcarDesde(int numeroBloque) const
{
    primeraSucia_ = std::min(primeraSucia_, std::max(numeroBloque, 0));
}

void DisposicionGuion::asegurar() const
{
    QTextDocument *documento = document();
    const int cuantos = documento->blockCount();
    if (primeraSucia_ >= cuantos && static_cast<int>(cajas_.size()) == cuantos)
        return;
    // Entries beyond the old size of `cajas_` were never computed, so the start cannot lie past it
    // even if the mark does.
    const int desde = std::min({primeraSucia_, cuantos, static_cast<int>(cajas_.size())});
    cajas_.resize(cuantos);
    qreal flujo = desde > 0 ? cajas_[desde - 1].fondo : 0;
    bool decorado = false;
    int numero = desde;
    for (QTextBlock bloque = documento->findBlockByNumber(desde); bloque.isValid();
         bloque = bloque.next(), ++numero) {
        Caja &caja = cajas_[numero];
        const qreal hastaAntes = numero > 0 ? cajas_[numero - 1].hasta : 0;
        if (!bloque.isVisible()) {
            // A hidden block keeps an empty box, so that box and block numbers stay equal; it does
            // not move the flow.
            caja = {flujo, 0, flujo, std::max(hastaAntes, flujo)};
            continue;
        }
        QTextLayout *disposicion = bloque.layout();
        if (disposicion->lineCount() == 0)
            disponer(bloque, decorado);
        const Ajuste a = ajuste(bloque);
        const qreal antes = a.espacioAntes.value_or(bloque.blockFormat().topMargin());
        // Counted, not read back from the lines: a line's position is kept in 1/64 pt, and
        // the rounding would add up down a long script and move the sheet breaks.
        const int lineas = std::max(disposicion->lineCount(), 1);
        const qreal texto = lineas * EstiloGuion::altoRenglon
            + (a.cortes.isEmpty() ? 0 : espacioDeCortes(*disposicion, a.cortes));
        // With the flow at 100, a space before of 12 and two lines of 12, the box starts at 112,
        // its text ends at 136, and `extra` and `espacioDespues` push `fondo` further. `subir`
        // lifts the paragraph, even beside an earlier one.
        caja.arriba = flujo + antes - a.subir;
        caja.altoTexto = texto;
        caja.fondo = caja.arriba + texto + a.extra + a.espacioDespues;
        // The lowest reach so far. Unlike `fondo` it never decreases from block to block, which
        // the binary search in `dibujarZona` relies on.
        caja.hasta = std::max(hastaAntes, caja.arriba + texto);
        disposicion->setPosition(QPointF(0, caja.arriba));
        flujo = caja.fondo;
    }
    // Marked clean before the delivery, so a listener that asks for geometry during it does not
    // start a second pass.
    primeraSucia_ = cuantos;
    if (decorado)
        entregarDecorado();
}

void DisposicionGuion::entregarDecorado() const
{
    if (dentroDeCambio_ || cambioAnunciado_)
        return;
    // Display formats leave a pending change in the document; an empty edit block delivers it
    // now instead of letting it widen the next real edit.
    decorando_ = true;
    // `decorando_` makes `documentChanged` ignore the notice this sends, which would otherwise
    // drop lines just laid out.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.endEditBlock();
    decorando_ = false;
}

// Breaks one paragraph into lines, placed relative to its own top; stacking is left to `asegurar`.
// `decorado` is only ever set to true, so a caller can gather it over many blocks and deliver
// once. The splits must come in ascending offset.
void DisposicionGuion::disponer(QTextBlock bloque, bool &decorado) const
{
    QTextLayout *disposicion = bloque.layout();
    if (decorador_) {
        const QList<QTextLayout::FormatRange> formatos = decorador_(bloque);
        // Setting formats leaves a change pending in the document, so equal ones are not set
        // again. They come before the line breaking because they may alter the widths.
        if (disposicion->formats() != formatos) {
            disposicion->setFormats(formatos);
            decorado = true;
        }
    }
    const QTextBlockFormat formato = bloque.blockFormat();
    const Ajuste a = ajuste(bloque);
    qreal izquierda = formato.leftMargin();
    qreal derecha = formato.rightMargin();
    Qt::Alignment alineacion = formato.alignment();
    if (!a.columna.isEmpty()) {
        const auto [borde, anchoFranja] = franjaColumna(a.columna);
        izquierda = borde;
        derecha = EstiloGuion::anchoColumna - borde - anchoFranja;
        alineacion = Qt::AlignHCenter;
    }
    const qreal ancho = std::max(EstiloGuion::anchoColumna - izquierda - derecha, 1.0);
    QTextOption opcion(alineacion);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opcion.setUseDesignMetrics(true);
    disposicion->setTextOption(opcion);

    // Most paragraphs have no split: they are spared a copy of their text.
    const QString texto = a.cortes.isEmpty() ? QString() : bloque.text();
    qsizetype siguiente = 0; // the first split not behind the current line
    qreal y = 0;
    disposicion->beginLayout();
    for (QTextLine linea = disposicion->createLine(); linea.isValid();
         linea = disposicion->createLine()) {
        linea.setLineWidth(ancho);
        while (siguiente < a.cortes.size() && a.cortes.at(siguiente).offset < linea.textStart())
            ++siguiente;
        // A split where this line starts opens its space; the next one may end the line.
        if (siguiente < a.cortes.size() && a.cortes.at(siguiente).offset == linea.textStart()) {
            if (linea.textStart() > 0)
                y += a.cortes.at(siguiente).espacio;
            ++siguiente;
        }
        if (siguiente < a.cortes.size()) {
            const int corte = a.cortes.at(siguiente).offset;
            // For a split at 40 in a line that would run from 0 to 60, the line is cut to 40
            // characters, so the next one starts at the split and opens its space. Without a blank
            // before it the word stays whole, and the split has no effect unless a line happens to
            // start there.
            if (corte < linea.textStart() + linea.textLength() && trasBlanco(texto, corte))
                linea.setNumColumns(corte - linea.textStart(), ancho);
        }
        linea.setPosition(QPointF(izquierda, y));
        y += EstiloGuion::altoRenglon;
    }
    disposicion->endLayout();
    colocarPorSuTexto(bloque, alineacion, izquierda, ancho);
}

// Drops the lines of the blocks the new text touches; an end past the document gives an invalid
// `ultimo`, and the loop runs to the last block. Blocks further down keep their lines and are only
// restacked. What was removed needs no work, since its blocks are gone and the join lies at
// `desde`.
void DisposicionGuion::documentChanged(int desde, int quitados, int agregados)
{
    Q_UNUSED(quitados);
    if (decorando_)
        return;
    cambioAnunciado_ = false;
    dentroDeCambio_ = true;
    QTextDocument *documento = document();
    QTextBlock bloque = documento->findBlock(std::max(desde, 0));
    const QTextBlock ultimo = documento->findBlock(std::max(desde, 0) + agregados);
    marcarDesde(bloque.isValid() ? bloque.blockNumber() : 0);
    for (; bloque.isValid(); bloque = bloque.next()) {
        bloque.clearLayout();
        if (bloque == ultimo)
            break;
    }
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
    dentroDeCambio_ = false;
}

void DisposicionGuion::draw(QPainter *pintor, const PaintContext &contexto)
{
    asegurar();
    const QRectF recorte = contexto.clip;
    const int anchoCursor = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
    const QList<QPair<int, int>> huecos = huecosSeleccion_ && !contexto.selections.isEmpty()
        ? huecosSeleccion_()
        : QList<QPair<int, int>>();
    int numero = 0;
    pintor->save();
    for (QTextBlock bloque = document()->begin(); bloque.isValid();
         bloque = bloque.next(), ++numero) {
        const Caja &caja = cajas_[numero];
        if (!bloque.isVisible())
            continue;
        const QRectF marco(0, caja.arriba, EstiloGuion::anchoColumna, caja.altoTexto);
        if (recorte.isValid() && !recorte.intersects(marco.adjusted(-20, -4, 20, 4)))
            continue;
        const int inicio = bloque.position();
        const int largo = bloque.length();
        QList<QTextLayout::FormatRange> selecciones;
        for (const Selection &seleccion : contexto.selections) {
            int desde = std::max(seleccion.cursor.selectionStart() - inicio, 0);
            const int hasta = std::min(seleccion.cursor.selectionEnd() - inicio, largo);
            if (hasta <= desde)
                continue;
            const auto tramo = [&](int d, int h) {
                if (h <= d)
                    return;
                QTextLayout::FormatRange f;
                f.start = d;
                f.length = h - d;
                f.format = seleccion.format;
                selecciones.append(f);
            };
            // Cuts the gaps out of the selection: 10 to 50 with a gap of 20 to 30 leaves 10 to 20
            // and 30 to 50. One pass is enough only if the gaps come in ascending order.
            for (const auto &[hd, hh] : huecos) {
                const int d = hd - inicio;
                const int h = hh - inicio;
                if (h <= desde || d >= hasta)
                    continue;
                tramo(desde, d);
                desde = std::max(desde, h);
            }
            tramo(desde, hasta);
        }
        pintor->setPen(contexto.palette.color(QPalette::Text));
        QTextLayout *disposicion = bloque.layout();
        disposicion->draw(pintor, QPointF(), selecciones, recorte);
        const int cursor = contexto.cursorPosition;
        // The length counts the paragraph separator, so a caret after the last character is drawn
        // here and one at the next block's start is not.
        if (cursor >= inicio && cursor < inicio + largo)
            disposicion->drawCursor(pintor, QPointF(), cursor - inicio, anchoCursor);
    }
    pintor->restore();
}

void DisposicionGuion::dibujarZona(QPainter &pintor, const QRectF &area) const
{
    asegurar();
    // The search goes by `hasta`: if a paragraph reaching 300 is followed by one lifted beside it
    // that ends at 200, both hold 300, so an area from 250 down still starts at the first. Past
    // the last box the block is invalid and nothing is drawn.
    const auto primera = std::partition_point(
        cajas_.cbegin(), cajas_.cend(), [&](const Caja &caja) { return caja.hasta < area.top(); });
    int numero = static_cast<int>(primera - cajas_.cbegin());
    pintor.save();
    pintor.setPen(EstiloGuion::colorTexto());
    for (QTextBlock bloque = document()->findBlockByNumber(numero); bloque.isValid();
         bloque = bloque.next(), ++numero) {
        if (!bloque.isVisible())
            continue;
        if (cajas_[numero].arriba > area.bottom())
            break;
        bloque.layout()->draw(&pintor, QPointF());
    }
    pintor.restore();
}

// Picks the paragraph by height, then its line, then the character. Outside the text an exact test
// gives -1, while a fuzzy one falls back to the last paragraph that starts above the point, or to
// the first visible one.
int DisposicionGuion::hitTest(const QPointF &punto, Qt::HitTestAccuracy precision) const
{
    asegurar();
    QTextBlock elegido;
    QTextBlock anterior; // the last paragraph that starts above the point
    int numero = 0;
    for (QTextBlock bloque = document()->begin(); bloque.isValid();
         bloque = bloque.next(), ++numero) {
        if (!bloque.isVisible())
            continue;
        const Caja &caja = cajas_[numero];
        if (caja.arriba <= punto.y())
            anterior = bloque;
        if (punto.y() < caja.arriba || punto.y() >= caja.arriba + caja.altoTexto)
            continue;
        // The two columns of a dual dialogue share their heights: the column under x wins.
        const QString columna = ajuste(bloque).columna;
        const bool aLaDerecha = punto.x() >= EstiloGuion::anchoColumna / 2;
        if (!elegido.isValid() || columna == (aLaDerecha ? u"derecha" : u"izquierda"))
            elegido = bloque;
    }
    if (!elegido.isValid()) {
        if (precision == Qt::ExactHit)
            return -1;
        elegido = anterior.isValid() ? anterior : document()->begin();
        while (elegido.isValid() && !elegido.isVisible())
            elegido = elegido.next();
        if (!elegido.isValid())
            return 0;
    }
    const QTextLayout *disposicion = elegido.layout();
    const qreal y = punto.y() - disposicion->position().y();
    QTextLine linea;
    for (int i = 0; i < disposicion->lineCount(); ++i) {
        linea = disposicion->lineAt(i);
        // Below the last line the loop ends with that line, and a point in the space of a split
        // goes to the line under it.
        if (y < linea.y() + EstiloGuion::altoRenglon)
            break;
    }
    if (!linea.isValid())
        return elegido.position();
    const int columna = linea.xToCursor(punto.x(), QTextLine::CursorBetweenCharacters);
    return elegido.position() + std::min(columna, elegido.length() - 1);
}

// A step is one sheet plus the gap after it: with a step of 850, a height of 1000 gives 2 pages.
int DisposicionGuion::pageCount() const
{
    const qreal paso = EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas;
    return std::max(1, static_cast<int>(std::ceil(alto() / paso)));
}

QSizeF DisposicionGuion::documentSize() const
{
    return QSizeF(EstiloGuion::anchoColumna, alto());
}

QRectF DisposicionGuion::frameBoundingRect(QTextFrame *) const
{
    return QRectF(QPointF(), documentSize());
}

QRectF DisposicionGuion::blockBoundingRect(const QTextBlock &bloque) const
{
    if (!bloque.isValid())
        return {};
    asegurar();
    const Caja &caja = cajas_[bloque.blockNumber()];
    return QRectF(0, caja.arriba, EstiloGuion::anchoColumna, caja.altoTexto);
}

// Gives the full-width band of the line holding the position, or nothing for a hidden or invalid
// block. A position that no line covers takes the last line.
std::optional<QRectF> DisposicionGuion::marcoRenglon(int posicion) const
{
    const QTextBlock bloque = document()->findBlock(posicion);
    if (!bloque.isValid() || !bloque.isVisible())
        return std::nullopt;
    asegurar();
    const QTextLayout *disposicion = bloque.layout();
    QTextLine linea = disposicion->lineForTextPosition(posicion - bloque.position());
    if (!linea.isValid() && disposicion->lineCount() > 0)
        linea = disposicion->lineAt(disposicion->lineCount() - 1);
    const qreal y = disposicion->position().y() + (linea.isValid() ? linea.y() : 0);
    return QRectF(0, y, EstiloGuion::anchoColumna, EstiloGuion::altoRenglon);
}

qreal DisposicionGuion::arriba(const QTextBlock &bloque) const
{
    if (!bloque.isValid())
        return 0;
    asegurar();
    return cajas_[bloque.blockNumber()].arriba;
}

// The bottom of the last paragraph with its trailing space, but at least one line; zero without
// boxes.
qreal DisposicionGuion::alto() const
{
    asegurar();
    return cajas_.empty() ? 0 : std::max(cajas_.back().fondo, EstiloGuion::altoRenglon);
}
