/*
 * Shows a strip as a label in the colours of its `DatosStrip` and turns mouse gestures into
 * signals that carry the strip, leaving selection and editing to whoever connects. The selected
 * state is fixed at construction, so showing a change of selection takes a new label.
 */
#include "FichaStrip.h"

#include <QMouseEvent>
#include <QPainter>

FichaStrip::FichaStrip(CalendarioRodaje::Item item, const DatosStrip &datos, bool seleccionada,
                       QWidget *padre)
    : QLabel(padre)
    , m_item(std::move(item))
    , m_seleccionada(seleccionada)
{
    setObjectName(QStringLiteral("ficha"));
    const QString texto
        = datos.numero.isEmpty() ? datos.texto : datos.numero + QStringLiteral("  ") + datos.texto;
    setText(texto);
    // A label does not fill its own background by default; without this the Window colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette colores = palette();
    colores.setColor(QPalette::Window, datos.fondo);
    colores.setColor(QPalette::WindowText, datos.colorTexto);
    setPalette(colores);
    setContentsMargins(4, 4, 4, 4);
    setMinimumHeight(24);
}

void FichaStrip::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        Q_EMIT clic(m_item, evento->modifiers().testFlag(Qt::ControlModifier));
    QLabel::mousePressEvent(evento);
}

void FichaStrip::paintEvent(QPaintEvent *evento)
{
    QLabel::paintEvent(evento);
    if (!m_seleccionada)
        return;
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(255, 149, 0), 2));
    pintor.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its path, so an inset of 1 keeps the frame whole inside the
    // widget.
    pintor.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void FichaStrip::mouseDoubleClickEvent(QMouseEvent *evento)
{
    Q_EMIT dobleClic(m_item);
    QLabel::mouseDoubleClickEvent(evento);
}
