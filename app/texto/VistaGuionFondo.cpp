#include "VistaGuion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "TextoGuion.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>

// What the text view draws that is not text: find highlights, the label of an omitted scene,
// pagination's continuation labels, breakdown underlines and, on screen only, the band over the
// caret's paragraph with the hint of an empty element. Breakdown marks are kept here too, with
// the tint they give a nested element through the paragraph's display formats.

namespace {

using namespace EstiloGuion;

// Lines closer than half a line to the group above belong to it: a speech split across sheets
// makes two groups.
constexpr qreal juntaLineas = altoRenglon / 2;
constexpr qreal altoAyuda = 2 * altoRenglon;
constexpr qreal grosorSubrayado = 1.5;

struct Ayuda
{
    const char *texto;
    bool traducir;
};

// What to type in an empty element, built once; scene headings, transitions, shots and acts show
// the industry's own words untranslated.
const QHash<QString, Ayuda> &ayudas()
{
    static const QHash<QString, Ayuda> tabla {
        {QStringLiteral("act"), {"ACTO I", false}},
        {QStringLiteral("scene_heading"), {"INT./EXT. LUGAR - DÍA", false}},
        {QStringLiteral("action"),
         {QT_TRANSLATE_NOOP("VistaGuion", "Descripción de la acción..."), true}},
        {QStringLiteral("general"), {QT_TRANSLATE_NOOP("VistaGuion", "Texto libre..."), true}},
        {QStringLiteral("character"), {QT_TRANSLATE_NOOP("VistaGuion", "NOMBRE"), true}},
        {QStringLiteral("parenthetical"), {QT_TRANSLATE_NOOP("VistaGuion", "(acotación)"), true}},
        {QStringLiteral("dialogue"), {QT_TRANSLATE_NOOP("VistaGuion", "Diálogo..."), true}},
        {QStringLiteral("transition"), {"CORTE A:", false}},
        {QStringLiteral("shot"), {"ÁNGULO CERRADO", false}},
    };
    return tabla;
}

// The view and the PDF draw in points, and the text is laid out on a 72 dpi device: a label
// sized in screen points would come out a third larger on screen and, measured there, sit too
// low in the PDF.
QFont enPuntosFondo(QFont letra)
{
    if (letra.pointSizeF() > 0)
        letra.setPixelSize(qRound(letra.pointSizeF()));
    return letra;
}

QColor colorDelTexto(const ModoPintura &modo)
{
    return modoNoche(modo) ? textoNoche() : colorTexto();
}

qreal sangria(const QTextBlockFormat &formato)
{
    return formato.leftMargin() + formato.textIndent();
}

// Calls `pintar` with the frame of every piece of [desde, hasta) on one line of the paragraph.
template<typename Pintar>
void porRenglones(const QTextBlock &bloque, int desde, int hasta, Pintar pintar)
{
    const QTextLayout *disposicion = bloque.layout();
    const QPointF origen = disposicion->position();
    for (int i = 0; i < disposicion->lineCount(); ++i) {
        const QTextLine linea = disposicion->lineAt(i);
        const int inicio = std::max(desde, linea.textStart());
        const int fin = std::min(hasta, linea.textStart() + linea.textLength());
        if (fin <= inicio)
            continue;
        const qreal x1 = linea.cursorToX(inicio);
        const qreal x2 = linea.cursorToX(fin);
        pintar(QRectF(std::min(x1, x2), origen.y() + linea.y(), std::abs(x2 - x1), altoRenglon),
               linea);
    }
}

} // namespace

void VistaGuion::ponerResaltadosBusqueda(const QList<ResaltadoBusqueda> &resaltados)
{
    if (resaltados == m_resaltadosBusqueda)
        return;
    m_resaltadosBusqueda = resaltados;
    m_texto->update();
}

std::optional<QRectF> VistaGuion::marco(const Rango &rango) const
{
    // The empty last paragraph is a block of its own, so a caret at the very end of the text
    // stands in it and takes its line.
    const int largoTexto = m_documento->characterCount() - 1;
    const QTextBlock bloque = m_documento->findBlock(std::clamp(rango.inicio, 0, largoTexto));
    if (!bloque.isValid() || !bloque.isVisible())
        return std::nullopt;
    const QRectF caja = m_disposicion->blockBoundingRect(bloque);
    return QRectF(0, caja.top(), anchoColumna, std::max(caja.height(), altoRenglon));
}

std::optional<QList<QRectF>> VistaGuion::bloquesDeLineas(const Rango &rango) const
{
    if (rango.largo <= 0)
        return std::nullopt;
    const QTextBlock bloque = m_documento->findBlock(rango.inicio);
    if (!bloque.isValid() || !bloque.isVisible())
        return std::nullopt;
    m_disposicion->asegurar();
    const QTextLayout *disposicion = bloque.layout();
    QList<QRectF> grupos;
    for (int i = 0; i < disposicion->lineCount(); ++i) {
        const QRectF banda(0, disposicion->position().y() + disposicion->lineAt(i).y(), 0,
                           altoRenglon);
        if (!grupos.isEmpty() && banda.top() < grupos.last().bottom() + juntaLineas)
            grupos.last().setBottom(std::max(grupos.last().bottom(), banda.bottom()));
        else
            grupos.append(banda);
    }
    return grupos;
}

void VistaGuion::pintarFondo(QPainter *pintor, const QRectF &visible) const
{
    m_disposicion->asegurar();
    pintor->save();
    pintor->setRenderHint(QPainter::Antialiasing);
    const int largoTexto = m_documento->characterCount() - 1;

    const bool imprimiendo = m_modoPintura.imprimiendo;

    // 1. Find highlights, filled line by line.
    if (!imprimiendo) {
        for (const ResaltadoBusqueda &resaltado : m_resaltadosBusqueda) {
            const int desde = std::clamp(resaltado.rango.inicio, 0, largoTexto);
            const int hasta
                = std::clamp(resaltado.rango.inicio + resaltado.rango.largo, 0, largoTexto);
            for (QTextBlock bloque = m_documento->findBlock(desde);
                 bloque.isValid() && bloque.position() < hasta; bloque = bloque.next()) {
                if (!bloque.isVisible())
                    continue;
                porRenglones(bloque, desde - bloque.position(), hasta - bloque.position(),
                             [&](const QRectF &pieza, const QTextLine &) {
                                 if (pieza.intersects(visible))
                                     pintor->fillRect(pieza, resaltado.color);
                             });
            }
        }
    }

    // 2. Omitted scenes: a label where the heading stood, and an arrow at the column's end.
    const QColor tinta = colorDelTexto(m_modoPintura);
    QFont gruesa = enPuntosFondo(fuente());
    gruesa.setBold(true);
    for (const Rango &rango : m_omitidas) {
        const auto cuadro = marco(rango);
        if (!cuadro || !cuadro->intersects(visible))
            continue;
        pintor->setFont(gruesa);
        pintor->setPen(tinta);
        pintor->drawText(QPointF(cuadro->left(), cuadro->top() + QFontMetricsF(gruesa).ascent()),
                         tr("OMITIDA"));
        const qreal fin = cuadro->left() + anchoColumna;
        QPainterPath flecha;
        flecha.moveTo(fin - 6.75, cuadro->top() + 3);
        flecha.lineTo(fin, cuadro->top() + 7.5);
        flecha.lineTo(fin - 6.75, cuadro->top() + 12);
        flecha.closeSubpath();
        pintor->fillPath(flecha, tinta);
    }

    // 3. Continuation labels at the heights pagination chose, each one a line of the script:
    // text is drawn from its baseline.
    const QFont letra = enPuntosFondo(fuente());
    const qreal ascenso = QFontMetricsF(letra).ascent();
    pintor->setFont(letra);
    pintor->setPen(tinta);
    for (const Paginacion::Continuacion &etiqueta : continuaciones()) {
        if (etiqueta.y + altoRenglon < visible.top() || etiqueta.y > visible.bottom())
            continue;
        qreal x = sangria(parrafo(etiqueta.tipo, true));
        if (!etiqueta.columna.isEmpty()) {
            const auto [borde, ancho] = DisposicionGuion::franjaColumna(etiqueta.columna);
            x = borde + (ancho - QFontMetricsF(letra).horizontalAdvance(etiqueta.texto)) / 2;
        }
        pintor->drawText(QPointF(x, etiqueta.y + ascenso), etiqueta.texto);
    }

    // Breakdown underlines, kept in print only for the PDF that asks for them.
    if (!imprimiendo || m_modoPintura.conSubrayadoDesglose)
        pintarSubrayados(pintor, visible);

    // 4. The caret's paragraph, on screen only.
    pintarCursor(pintor);
    pintor->restore();
}

void VistaGuion::pintarCursor(QPainter *pintor) const
{
    const QWidget *ventana = window();
    if (m_modoPintura.imprimiendo || !hasFocus() || !m_texto->hasFocus()
        || !ventana->isActiveWindow() || cursor().hasSelection())
        return;
    const int largoTexto = m_documento->characterCount() - 1;
    const Rango delCursor = parrafoEn(std::min(cursor().position(), largoTexto));
    const auto cuadro = marco(delCursor);
    if (!cuadro)
        return;
    const QString tipo = tipoEnCursor();
    const QTextBlockFormat estilo = parrafo(tipo, true);
    const qreal cabeza = sangria(estilo);
    const qreal ancho
        = estilo.rightMargin() > 0 ? anchoColumna - estilo.rightMargin() : anchoColumna;

    // 4.1. A pale amber band over each group of lines.
    QList<QRectF> grupos;
    if (const auto lineas = bloquesDeLineas(delCursor))
        grupos = *lineas;
    else
        grupos = {QRectF(0, cuadro->top(), 0, cuadro->height())};
    QColor ambar(251, 191, 36);
    ambar.setAlphaF(0.08);
    pintor->setPen(Qt::NoPen);
    pintor->setBrush(ambar);
    for (const QRectF &grupo : std::as_const(grupos)) {
        pintor->drawRoundedRect(
            QRectF(cuadro->left() + cabeza, grupo.top(), ancho - cabeza, grupo.height()), 2, 2);
    }

    // 4.2. What to type in an empty element.
    const QTextBlock bloque = m_documento->findBlock(delCursor.inicio);
    const bool vacio = bloque.length() <= 1;
    const auto ayuda = ayudas().constFind(tipo);
    if (!vacio || ayuda == ayudas().cend())
        return;
    const QString texto = ayuda->traducir ? tr(ayuda->texto) : QString::fromUtf8(ayuda->texto);
    const QRectF caja(cuadro->left() + estilo.leftMargin(), cuadro->top(),
                      anchoColumna - estilo.leftMargin() - estilo.rightMargin(), altoAyuda);
    pintor->setFont(enPuntosFondo(fuente()));
    pintor->setPen(QColor(176, 172, 163));
    const Qt::Alignment horizontal = estilo.alignment() & Qt::AlignHorizontal_Mask;
    pintor->drawText(caja, int(horizontal | Qt::AlignTop) | Qt::TextWordWrap, texto);
}

void VistaGuion::pintarSubrayados(QPainter *pintor, const QRectF &visible) const
{
    if (m_marcasDesglose.isEmpty())
        return;
    // From a sheet above the visible area (a right column is drawn above its place in the flow)
    // to a sheet below it.
    const qreal margen = Paginacion::paso;
    const int desde = m_disposicion->hitTest(QPointF(0, visible.top() - margen), Qt::FuzzyHit);
    for (QTextBlock bloque = m_documento->findBlock(std::max(desde, 0)); bloque.isValid();
         bloque = bloque.next()) {
        if (!bloque.isVisible())
            continue;
        const QRectF caja = m_disposicion->blockBoundingRect(bloque);
        if (caja.top() > visible.bottom() + margen)
            break;
        if (caja.bottom() < visible.top() || caja.top() > visible.bottom())
            continue;
        const QList<Desglose::Marca> marcas = marcasDe(bloque);
        if (marcas.isEmpty())
            continue;
        // Outer marks first, so an inner mark's colour wins where both lie; without smoothing
        // the inner line covers whole pixels instead of blending with the outer one.
        pintor->setRenderHint(QPainter::Antialiasing, false);
        for (const TrazoDesglose &trazo : subrayarDesglose(bloque.text(), marcas)) {
            QPen pluma(trazo.color, grosorSubrayado, Qt::SolidLine, Qt::FlatCap);
            if (trazo.discontinuo)
                pluma.setDashPattern({3, 2});
            pintor->setPen(pluma);
            porRenglones(bloque, trazo.inicio, trazo.inicio + trazo.largo,
                         [&](const QRectF &pieza, const QTextLine &linea) {
                             const qreal y = pieza.top() + linea.ascent() + 2;
                             pintor->drawLine(QPointF(pieza.left(), y), QPointF(pieza.right(), y));
                         });
        }
    }
}

QList<VistaGuion::TrazoDesglose> VistaGuion::subrayarDesglose(const QString &texto,
                                                              const QList<Desglose::Marca> &marcas)
{
    QList<Desglose::Marca> ordenadas = marcas;
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const auto &a, const auto &b) { return a.dentro < b.dentro; });
    QList<TrazoDesglose> trazos;
    for (const Desglose::Marca &marca : std::as_const(ordenadas)) {
        if (marca.inicio < 0 || marca.largo <= 0 || marca.inicio + marca.largo > texto.size())
            continue;
        if (texto.mid(marca.inicio, marca.largo).toLower() != marca.buscado)
            continue;
        const auto color = EstiloGuion::color(marca.color);
        if (!color)
            continue;
        trazos.append({marca.inicio, marca.largo, *color, marca.sugerencia,
                       marca.dentro > 0 && !marca.sugerencia});
    }
    return trazos;
}

QList<Desglose::Marca> VistaGuion::marcasDe(const QTextBlock &bloque) const
{
    if (m_marcasDesglose.isEmpty())
        return {};
    return m_marcasDesglose.value(textoDe(bloque.blockFormat(), renglonId));
}

void VistaGuion::ponerMarcasDesglose(const Desglose::Marcas &marcas)
{
    if (marcas == m_marcasDesglose)
        return;
    QSet<QString> cambiados;
    for (auto it = marcas.cbegin(); it != marcas.cend(); ++it) {
        if (m_marcasDesglose.value(it.key()) != it.value() || !m_marcasDesglose.contains(it.key()))
            cambiados.insert(it.key());
    }
    for (auto it = m_marcasDesglose.cbegin(); it != m_marcasDesglose.cend(); ++it) {
        if (!marcas.contains(it.key()))
            cambiados.insert(it.key());
    }
    m_marcasDesglose = marcas;
    // The paragraphs are found from their blocks: pagination's starts lag an edit behind.
    QList<int> posiciones;
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (cambiados.contains(textoDe(bloque.blockFormat(), renglonId)))
            posiciones.append(bloque.position());
    }
    refrescar(posiciones);
    m_texto->update();
    programarPaginacion();
}

std::optional<Desglose::Marca> VistaGuion::marcaDesglose(int posicion) const
{
    if (posicion < 0 || posicion >= m_documento->characterCount() - 1)
        return std::nullopt;
    const QTextBlock bloque = m_documento->findBlock(posicion);
    const auto lista = m_marcasDesglose.constFind(textoDe(bloque.blockFormat(), renglonId));
    if (lista == m_marcasDesglose.cend())
        return std::nullopt;
    const int offset = posicion - bloque.position();
    std::optional<Desglose::Marca> elegida;
    for (const Desglose::Marca &marca : *lista) {
        const bool debajo = marca.inicio <= offset && offset < marca.inicio + marca.largo;
        if (debajo && (!elegida || marca.dentro > elegida->dentro))
            elegida = marca;
    }
    return elegida;
}
