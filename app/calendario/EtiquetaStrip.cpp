/*
 * Shows a strip's text over a rounded fill, with text and colours taken from the strip's data
 * once, at construction.
 */
#include "EtiquetaStrip.h"

#include <QPainter>

EtiquetaStrip::EtiquetaStrip(CalendarioRodaje::Item item, const DatosStrip &datos, QWidget *padre)
    : QLabel(texto(item, datos), padre)
    , m_item(std::move(item))
    , m_fondo(datos.fondo)
{
    setObjectName(QStringLiteral("etiquetaStrip"));
    setContentsMargins(6, 2, 6, 2);
    QPalette colores = palette();
    colores.setColor(QPalette::WindowText, datos.colorTexto);
    setPalette(colores);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString EtiquetaStrip::texto(const CalendarioRodaje::Item &item, const DatosStrip &datos)
{
    if (item.tipo == CalendarioRodaje::Tipo::banner)
        return datos.texto;
    return datos.numero + QStringLiteral(": ") + datos.texto;
}

void EtiquetaStrip::paintEvent(QPaintEvent *evento)
{
    {
        // This painter must end before QLabel opens its own on the same widget, hence the inner
        // block; the fill also has to lie under the text.
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_fondo);
        pintor.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    QLabel::paintEvent(evento);
}
