/*
 * Draws a push button as a colour swatch and lets a click pick another colour. The chosen colour
 * goes out as a signal and `m_color` stays as it was, so the owner decides whether to call
 * `ponerColor`.
 */
#include "PozoColor.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int ancho = 44;
constexpr int alto = 22;
constexpr int margenMuestra = 4;

} // namespace

PozoColor::PozoColor(QWidget *padre)
    : QPushButton(padre)
{
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &PozoColor::abrir);
}

QColor PozoColor::gris()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

void PozoColor::ponerColor(const QColor &color)
{
    // An invalid colour becomes the grey before the comparison, so setting it twice repaints once.
    const QColor nuevo = color.isValid() ? color : gris();
    if (nuevo == m_color)
        return;
    m_color = nuevo;
    update();
}

QColorDialog *PozoColor::dialogo() const
{
    // A closed dialog can exist for a moment until its deferred deletion, so visibility is tested
    // too.
    return m_dialogo && m_dialogo->isVisible() ? m_dialogo.data() : nullptr;
}

QSize PozoColor::sizeHint() const
{
    return {ancho, alto};
}

void PozoColor::paintEvent(QPaintEvent *)
{
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    pintor.drawControl(QStyle::CE_PushButtonBevel, opcion);
    const QRectF muestra
        = QRectF(rect()).adjusted(margenMuestra, margenMuestra, -margenMuestra, -margenMuestra);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0, 0, 0, 60), 1));
    pintor.setBrush(isEnabled() ? m_color : m_color.lighter(130));
    pintor.drawRoundedRect(muestra, 3, 3);
}

void PozoColor::abrir()
{
    // The dialog deletes itself on closing and the `QPointer` clears, so the next click creates a
    // new one.
    if (!m_dialogo) {
        m_dialogo = new QColorDialog(this);
        m_dialogo->setObjectName(QStringLiteral("dialogoColor"));
        m_dialogo->setOption(QColorDialog::ShowAlphaChannel, false);
        m_dialogo->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_dialogo, &QColorDialog::colorSelected, this, &PozoColor::colorElegido);
    }
    m_dialogo->setCurrentColor(m_color);
    m_dialogo->open();
}
