/*
 * Lays the legend out as rich text in a QTextDocument and paints that document. The text is
 * composed at construction and again when the font or palette changes, because both are fixed into
 * its formats; a resize only wraps it anew. Height depends on width, so each of these steps also
 * tells the parent layout that the geometry may have changed.
 */
#include "LeyendaPuntos.h"

#include "PuntosEstructura.h"

#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

LeyendaPuntos::LeyendaPuntos(QList<MarcasCarril> lineas, QWidget *padre)
    : QWidget(padre)
    , m_lineas(std::move(lineas))
    , m_documento(new QTextDocument(this))
{
    // The document's own margin would indent the text and add to the measured height.
    m_documento->setDocumentMargin(0);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    componer();
}

bool LeyendaPuntos::vacia() const
{
    // Also true when there are no lanes at all, as all_of holds for an empty list.
    return std::all_of(m_lineas.cbegin(), m_lineas.cend(),
                       [](const MarcasCarril &l) { return l.puntos.isEmpty(); });
}

void LeyendaPuntos::componer()
{
    m_documento->clear();
    QFont letra = font();
    // Scaled from the widget's font each time, so repeated calls do not shrink the text further.
    letra.setPointSizeF(letra.pointSizeF() * 0.8);
    m_documento->setDefaultFont(letra);
    const QColor secundario = palette().color(QPalette::PlaceholderText);
    QTextCursor cursor(m_documento);
    bool primero = true;
    for (qsizetype l = 0; l < m_lineas.size(); ++l) {
        const MarcasCarril &linea = m_lineas.at(l);
        if (linea.puntos.isEmpty())
            continue;
        QTextBlockFormat parrafo;
        parrafo.setAlignment(Qt::AlignLeft);
        // A cleared document still has one empty block; the first lane formats it, since inserting
        // another would leave a blank line on top.
        if (primero)
            cursor.setBlockFormat(parrafo);
        else
            cursor.insertBlock(parrafo);
        primero = false;

        QTextCharFormat nombre;
        nombre.setFontWeight(QFont::DemiBold);
        nombre.setForeground(linea.color);
        if (m_lineas.size() > 1 && !linea.nombre.isEmpty())
            cursor.insertText(linea.nombre.toUpper() + QStringLiteral("   "), nombre);
        QTextCharFormat marca;
        marca.setFontWeight(QFont::Bold);
        marca.setForeground(linea.color);
        QTextCharFormat etiqueta;
        etiqueta.setForeground(secundario);
        for (qsizetype i = 0; i < linea.puntos.size(); ++i) {
            if (i > 0)
                cursor.insertText(QStringLiteral("   "), etiqueta);
            // The lane's position decides between numbers and letters, and skipped lanes count: if
            // the first has no moments, the second still uses letters.
            cursor.insertText(PuntosEstructura::marca(i, l > 0) + u' ', marca);
            cursor.insertText(linea.puntos.at(i).etiqueta, etiqueta);
        }
    }
    // 3 points between paragraphs, none after the last.
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (!bloque.next().isValid())
            break;
        QTextCursor enBloque(bloque);
        QTextBlockFormat formato = bloque.blockFormat();
        formato.setBottomMargin(3);
        enBloque.setBlockFormat(formato);
    }
    m_documento->setTextWidth(std::max(1, width()));
    updateGeometry();
    update();
}

int LeyendaPuntos::heightForWidth(int ancho) const
{
    if (vacia())
        return 0;
    // Layouts ask about trial widths, so a copy is measured and the painted document keeps its
    // wrapping. Rounding up keeps the last line whole: 41.2 gives 42.
    std::unique_ptr<QTextDocument> copia(m_documento->clone());
    copia->setTextWidth(std::max(1, ancho));
    return int(std::ceil(copia->size().height()));
}

QSize LeyendaPuntos::sizeHint() const
{
    return {std::max(1, width()), heightForWidth(std::max(1, width()))};
}

QSize LeyendaPuntos::minimumSizeHint() const
{
    return {0, 0};
}

void LeyendaPuntos::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    m_documento->setTextWidth(std::max(1, width()));
    // The size hint is derived from the current width, so the layout must ask for it again.
    updateGeometry();
}

void LeyendaPuntos::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::PaletteChange)
        componer();
}

void LeyendaPuntos::paintEvent(QPaintEvent *)
{
    if (vacia())
        return;
    QPainter pintor(this);
    m_documento->drawContents(&pintor, QRectF(rect()));
}
