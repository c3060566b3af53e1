/*
 * Draws the consent box: an optional detail line, a fixed note and the tick, on a rounded grey
 * background. The checkbox is the only state; the user's ticks pass straight on as
 * `aceptoCambiado`, while values set by the caller stay silent.
 */
#include "AvisoConsentimiento.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QFont pie(const QFont &base)
{
    QFont letra = base;
    letra.setPointSizeF(base.pointSizeF() * 0.85);
    return letra;
}

} // namespace

AvisoConsentimiento::AvisoConsentimiento(bool acepto, const std::optional<QString> &detalle,
                                         QWidget *padre)
    : QFrame(padre)
{
    setObjectName(QStringLiteral("avisoConsentimiento"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(8);
    // Without a detail no label is created, so the column keeps no gap for it.
    if (detalle) {
        auto *texto = new QLabel(*detalle, this);
        texto->setObjectName(QStringLiteral("detalle"));
        texto->setFont(pie(font()));
        texto->setWordWrap(true);
        columna->addWidget(texto);
    }
    auto *nota = new QLabel(tr("Anthropic no usa este texto para entrenar sus modelos. No se envía "
                               "el título, tu nombre ni tus notas."),
                            this);
    nota->setObjectName(QStringLiteral("nota"));
    nota->setFont(pie(font()));
    nota->setForegroundRole(QPalette::PlaceholderText);
    nota->setWordWrap(true);
    columna->addWidget(nota);
    m_casilla = new QCheckBox(
        tr("Acepto que el texto de este guion se envíe a Anthropic para procesarlo."), this);
    m_casilla->setObjectName(QStringLiteral("acepto"));
    m_casilla->setFont(pie(font()));
    // Set before the connection, so the initial value is not announced.
    m_casilla->setChecked(acepto);
    connect(m_casilla, &QCheckBox::toggled, this, &AvisoConsentimiento::aceptoCambiado);
    columna->addWidget(m_casilla);
}

bool AvisoConsentimiento::acepto() const
{
    return m_casilla->isChecked();
}

void AvisoConsentimiento::setAcepto(bool acepto)
{
    // Blocks the checkbox's `toggled` until the end of the scope; otherwise the caller would hear
    // its own value back as the user's answer.
    const QSignalBlocker callado(m_casilla);
    m_casilla->setChecked(acepto);
}

void AvisoConsentimiento::paintEvent(QPaintEvent *evento)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 8, 8);
    pintor.fillPath(forma, QColor::fromRgbF(0.96, 0.96, 0.96));
    // Called last, because whatever the frame draws must lie over the background.
    QFrame::paintEvent(evento);
}
