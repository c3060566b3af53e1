/*
 * Supplies fixed chart colours, text colours read from the live palette, and fonts derived from
 * the application font. A null widget makes the two palette readers fall back on the application
 * palette.
 */
#include "estadisticas/Paleta.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace Paleta {

const QColor &ambar()
{
    static const QColor color(245, 158, 11);
    return color;
}

const QList<QColor> &serie()
{
    static const QList<QColor> colores {
        QColor(245, 158, 11), QColor(14, 165, 233),  QColor(16, 185, 129), QColor(139, 92, 246),
        QColor(244, 63, 94),  QColor(156, 163, 175), QColor(234, 179, 8),  QColor(20, 184, 166),
    };
    return colores;
}

QColor deSerie(qsizetype indice)
{
    const qsizetype n = serie().size();
    // The second modulo handles negative indices: -1 % 8 is -1 in C++, and (-1 + 8) % 8 gives 7,
    // the last colour.
    return serie().at(((indice % n) + n) % n);
}

QColor primario(const QWidget *widget, double opacidad)
{
    QColor color
        = (widget ? widget->palette() : QApplication::palette()).color(QPalette::WindowText);
    color.setAlphaF(float(color.alphaF() * opacidad));
    return color;
}

QColor secundario(const QWidget *widget)
{
    return (widget ? widget->palette() : QApplication::palette()).color(QPalette::PlaceholderText);
}

QFont letra(Letra estilo, QFont::Weight peso)
{
    QFont fuente = QApplication::font();
    switch (estilo) {
    case Letra::titular:
        fuente.setPixelSize(15);
        fuente.setWeight(QFont::DemiBold);
        break;
    case Letra::subtitulo:
        fuente.setPixelSize(13);
        break;
    case Letra::llamada:
        fuente.setPixelSize(14);
        break;
    case Letra::leyenda:
        fuente.setPixelSize(11);
        break;
    case Letra::leyenda2:
        fuente.setPixelSize(10);
        break;
    }
    // `Normal` stands for no weight given, so `titular` keeps its DemiBold unless another weight
    // is passed.
    if (peso != QFont::Normal)
        fuente.setWeight(peso);
    return fuente;
}

void enSecundario(QWidget *widget)
{
    // Works on a copy of the palette. The placeholder colour it reads is not altered, so both
    // roles get the same value; `widget` must not be null.
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, secundario(widget));
    paleta.setColor(QPalette::Text, secundario(widget));
    widget->setPalette(paleta);
}

} // namespace Paleta
