/*
 * Paints a filled circle with initials, working out colour and letters from the note at each
 * paint, so `ponerNota` need only store the note and ask for a repaint.
 */
#include "Avatar.h"

#include "Notas.h"
#include "desglose/Notas.h"
#include "ventana/VentanaEditor.h"

#include <QPainter>

// `control` is kept by reference and must outlive this widget.
Avatar::Avatar(const QJsonObject &nota, const VentanaEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_nota(nota)
    , m_control(control)
{
    setFixedSize(22, 22);
}

void Avatar::ponerNota(const QJsonObject &nota)
{
    m_nota = nota;
    update();
}

QColor Avatar::relleno() const
{
    return Notas::color(m_nota, m_control.idDueno);
}

QString Avatar::iniciales() const
{
    // Tested first, so the consultant's initials never depend on the note's name.
    if (Notas::deCorvalis(m_nota))
        return QStringLiteral("CV");
    return Notas::iniciales(Notas::nombre(m_nota, m_control.nombreDueno));
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(relleno());
    pintor.drawEllipse(QRectF(rect()));
    QFont letra = font();
    letra.setPixelSize(9);
    letra.setWeight(QFont::DemiBold);
    pintor.setFont(letra);
    pintor.setPen(Notas::deCorvalis(m_nota) ? QColor::fromRgbF(0.1f, 0.1f, 0.1f) : Qt::white);
    pintor.drawText(rect(), Qt::AlignCenter, iniciales());
}
