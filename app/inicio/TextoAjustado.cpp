/*
 * Fits a text into a width and a number of lines, and paints the outcome. `ajustar` wraps the text
 * at one font size after another, using `conTamano` to resize and `partir` to wrap, and returns
 * the font, lines and spacing together. `dibujar` paints that result without measuring again, so
 * its frame should have the width the lines were made for.
 */
#include "TextoAjustado.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal paso = 0.05;

// The lines of `texto` at `ancho`, as many as it takes.
QStringList partir(const QString &texto, const QFont &fuente, qreal ancho)
{
    QTextLayout disposicion(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    QStringList lineas;
    disposicion.beginLayout();
    for (QTextLine linea = disposicion.createLine(); linea.isValid();
         linea = disposicion.createLine()) {
        linea.setLineWidth(ancho);
        lineas.append(texto.mid(linea.textStart(), linea.textLength()));
    }
    disposicion.endLayout();
    return lineas;
}

QFont conTamano(QFont fuente, qreal tamano)
{
    // A font sized in points reports -1 pixels, so the size is written back in the unit the font
    // already uses. Pixel sizes are whole and must stay above zero.
    if (fuente.pixelSize() > 0)
        fuente.setPixelSize(qMax(1, qRound(tamano)));
    else
        fuente.setPointSizeF(tamano);
    return fuente;
}

} // namespace

namespace TextoAjustado {

QString conCortes(const QString &titulo)
{
    QString resultado = titulo;
    resultado.replace(u'_', QStringLiteral("_\u200B"));
    return resultado;
}

Ajuste ajustar(const QString &texto, QFont fuente, qreal ancho, int maximoLineas)
{
    const qreal original = fuente.pixelSize() > 0 ? fuente.pixelSize() : fuente.pointSizeF();
    // Tries 1.0, 0.95 and so on down to 0.7. The tolerance keeps the last step even if repeated
    // subtraction lands a hair below 0.7.
    for (qreal factor = 1.0; factor >= reduccionMinima - 1e-6; factor -= paso) {
        const QFont probada = conTamano(fuente, original * factor);
        const QStringList lineas = partir(texto, probada, ancho);
        if (lineas.size() <= maximoLineas)
            return {probada, lineas, QFontMetricsF(probada).lineSpacing()};
    }
    const QFont menor = conTamano(fuente, original * reduccionMinima);
    QStringList lineas = partir(texto, menor, ancho);
    // What does not fit runs into the last allowed line, which ends in an ellipsis.
    const QString resto = lineas.mid(maximoLineas - 1).join(QString()).simplified();
    // With three lines allowed, the first two stay as wrapped and the third is the elided rest;
    // `maximoLineas` must be at least 1.
    lineas = lineas.mid(0, maximoLineas - 1);
    lineas.append(QFontMetricsF(menor).elidedText(resto, Qt::ElideRight, ancho));
    return {menor, lineas, QFontMetricsF(menor).lineSpacing()};
}

void dibujar(QPainter &pintor, const QRectF &marco, const Ajuste &ajuste, Qt::Alignment alineacion)
{
    pintor.save();
    pintor.setFont(ajuste.fuente);
    qreal y = marco.top();
    for (const QString &linea : ajuste.lineas) {
        // A wrapped line keeps the space it broke at, which would push centred or right-aligned
        // text off its place.
        pintor.drawText(QRectF(marco.left(), y, marco.width(), ajuste.interlineado),
                        int(alineacion | Qt::AlignVCenter) | Qt::TextSingleLine, linea.trimmed());
        y += ajuste.interlineado;
    }
    pintor.restore();
}

} // namespace TextoAjustado
