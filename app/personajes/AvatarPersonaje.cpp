#include "AvatarPersonaje.h"

#include "Personaje.h"

#include <QPainter>

AvatarPersonaje::AvatarPersonaje(const QString &nombre, double tamano, QWidget *padre)
    : QWidget(padre)
    , m_iniciales(Personaje::iniciales(nombre))
    , m_tamano(tamano)
{
    setFixedSize(int(tamano), int(tamano));
}

void AvatarPersonaje::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF circulo(0, 0, m_tamano, m_tamano);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor::fromRgbF(0.92, 0.92, 0.92));
    pintor.drawEllipse(circulo);
    QFont letra = font();
    letra.setPointSizeF(m_tamano * 0.36);
    letra.setWeight(QFont::DemiBold);
    pintor.setFont(letra);
    QColor gris = palette().color(QPalette::WindowText);
    gris.setAlphaF(0.55);
    pintor.setPen(gris);
    pintor.drawText(circulo, Qt::AlignCenter, m_iniciales);
}
