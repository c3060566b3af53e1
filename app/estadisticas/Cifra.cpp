/*
 * Lays out a large value above a wrapping caption and works out the tile's height from the width
 * it gets. The size methods repeat the layout's margins and spacing by hand, so the two must
 * change together.
 */
#include "estadisticas/Cifra.h"

#include "estadisticas/Paleta.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int margen = 16;
}

Cifra::Cifra(const QString &valor, const QString &titulo, QWidget *padre)
    : QWidget(padre)
    , m_valor(new QLabel(valor, this))
    , m_titulo(new QLabel(titulo, this))
{
    QFont grande = Paleta::letra(Paleta::Letra::titular, QFont::Bold);
    grande.setPixelSize(26);
    m_valor->setFont(grande);
    // QLabel guesses the format by default and would render text that looks like markup; plain
    // text shows it literally.
    m_valor->setTextFormat(Qt::PlainText);
    m_valor->setObjectName(QStringLiteral("valor"));
    m_titulo->setFont(Paleta::letra(Paleta::Letra::leyenda));
    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setWordWrap(true);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    Paleta::enSecundario(m_titulo);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(margen, margen, margen, margen);
    columna->setSpacing(2);
    columna->addWidget(m_valor);
    columna->addWidget(m_titulo);
    columna->addStretch(1);
    setMinimumHeight(altoMinimo);
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells the parent layout to ask heightForWidth(), since a narrower tile wraps the caption
    // onto more lines.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

QString Cifra::valor() const
{
    return m_valor->text();
}

QString Cifra::titulo() const
{
    return m_titulo->text();
}

void Cifra::ponerValor(const QString &valor)
{
    m_valor->setText(valor);
}

// Adds both margins, the value, the column's spacing of 2 and the wrapped caption. With a value 32
// high and a caption of 14 that is 32 + 32 + 2 + 14 = 80, raised to 84; a caption of 28 gives 94.
// The inner width is kept at 1 or more for very narrow tiles.
int Cifra::heightForWidth(int ancho) const
{
    const int interior = std::max(1, ancho - 2 * margen);
    const int alto
        = 2 * margen + m_valor->sizeHint().height() + 2 + m_titulo->heightForWidth(interior);
    return std::max(altoMinimo, alto);
}

QSize Cifra::sizeHint() const
{
    const int ancho = std::max(120, m_valor->sizeHint().width() + 2 * margen);
    return {ancho, heightForWidth(ancho)};
}

// Only the value limits the width, because the caption can wrap.
QSize Cifra::minimumSizeHint() const
{
    return {m_valor->sizeHint().width() + 2 * margen, altoMinimo};
}

void Cifra::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(rect()), 12, 12);
    pintor.fillPath(fondo, Paleta::primario(this, 0.04));
}
