/*
 * Gives the location views their shared fonts, colours, captions, trimming and rounded
 * backgrounds. Colours are derived from widget palettes instead of being fixed, and captions get
 * their font through the same scaling function the views call directly.
 */
#include "locaciones/EstiloLocacion.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace EstiloLocacion {

QFont escalada(const QFont &base, double escala, QFont::Weight peso)
{
    QFont fuente = base;
    // A font sized in pixels reports a point size of -1, so it is scaled in whole pixels instead:
    // 13 at 0.85 gives 11.05, rounded to 11.
    if (fuente.pointSizeF() > 0)
        fuente.setPointSizeF(fuente.pointSizeF() * escala);
    else
        fuente.setPixelSize(qRound(fuente.pixelSize() * escala));
    fuente.setWeight(peso);
    return fuente;
}

QColor conOpacidad(QColor color, double opacidad)
{
    // Replaces the colour's alpha rather than multiplying it.
    color.setAlphaF(opacidad);
    return color;
}

QColor secundario(const QWidget *widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

QColor terciario(const QWidget *widget)
{
    return conOpacidad(widget->palette().color(QPalette::WindowText), 0.35);
}

QLabel *rotulo(const QString &texto, double escala, QWidget *padre, QFont::Weight peso)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setFont(escalada(etiqueta->font(), escala, peso));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

QString sinEspacios(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && (texto.at(inicio) == u' ' || texto.at(inicio) == u'\t'))
        ++inicio;
    // Stopping at `inicio` keeps an all-blank text from running past its start: two spaces leave
    // both indexes at 2, giving an empty result.
    while (fin > inicio && (texto.at(fin - 1) == u' ' || texto.at(fin - 1) == u'\t'))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

Fondo::Fondo(double radio, double opacidad, QWidget *padre)
    : QWidget(padre)
    , m_radio(radio)
    , m_opacidad(opacidad)
{
}

void Fondo::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), m_radio, m_radio);
    pintor.fillPath(forma, conOpacidad(palette().color(QPalette::WindowText), m_opacidad));
}

} // namespace EstiloLocacion
