/*
 * Paints a panel of suggestion entries and turns mouse clicks into the index of the chosen entry.
 * `mostrar` stores the entries and the highlight; size, painting and hit testing then take their
 * geometry from the same entry height and margins, so the area drawn is the area that answers to
 * the mouse. The constructor leaves the panel hidden and `mostrar` only fills and resizes it, so
 * placing and showing it is up to the owner. A click is reported through `elegida` and changes
 * neither the highlight nor the visibility.
 */
#include "ListaSugerencias.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Around the stack of entries, and inside each entry (across, then down).
constexpr int margenLista = 4;
constexpr int margenEntradaX = 8;
constexpr int margenEntradaY = 4;
constexpr int anchoMinimo = 180;

} // namespace

ListaSugerencias::ListaSugerencias(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("listaSugerencias"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Leaves the corners outside the rounded background see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setColor(QColor(0, 0, 0, int(0.15 * 255)));
    sombra->setBlurRadius(8);
    sombra->setOffset(0, 3);
    setGraphicsEffect(sombra);
    hide();
}

void ListaSugerencias::mostrar(const QStringList &entradas, std::optional<int> resaltada)
{
    m_entradas = entradas;
    m_resaltada = resaltada;
    // An index pressed in the previous entries means nothing in the new ones; kept, it could pair
    // with a release over a different value.
    m_presionada = -1;
    resize(sizeHint());
    update();
}

int ListaSugerencias::altoEntrada() const
{
    return fontMetrics().height() + 2 * margenEntradaY;
}

// With a font 16 pixels high an entry takes 16 + 2 * 4 = 24, so entry 2 starts at y = 4 + 2 * 24 =
// 52.
QRect ListaSugerencias::rectEntrada(int indice) const
{
    return QRect(margenLista, margenLista + indice * altoEntrada(), width() - 2 * margenLista,
                 altoEntrada());
}

QSize ListaSugerencias::sizeHint() const
{
    int ancho = 0;
    for (const QString &entrada : m_entradas)
        ancho = std::max(ancho, fontMetrics().horizontalAdvance(entrada));
    ancho += 2 * margenEntradaX + 2 * margenLista;
    // With no entries this is still 180 by 8: the minimum width and the two margins.
    return QSize(std::max(ancho, anchoMinimo),
                 int(m_entradas.size()) * altoEntrada() + 2 * margenLista);
}

int ListaSugerencias::entradaEn(QPoint punto) const
{
    for (int i = 0; i < m_entradas.size(); ++i) {
        if (rectEntrada(i).contains(punto))
            return i;
    }
    // The point is on the margin around the entries or outside the panel.
    return -1;
}

void ListaSugerencias::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards centres the one-pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF fondo = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor borde = palette().color(QPalette::WindowText);
    borde.setAlphaF(0.15);
    pintor.setPen(QPen(borde, 1));
    pintor.setBrush(palette().color(QPalette::Window));
    pintor.drawRoundedRect(fondo, 6, 6);
    for (int i = 0; i < m_entradas.size(); ++i) {
        const QRect area = rectEntrada(i);
        // An empty optional equals no index, so without a highlight no entry is filled.
        const bool resaltada = m_resaltada == i;
        if (resaltada) {
            QColor acento = palette().color(QPalette::Highlight);
            acento.setAlphaF(0.85);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(acento);
            pintor.drawRoundedRect(area, 4, 4);
        }
        pintor.setPen(resaltada ? QColor(Qt::white) : palette().color(QPalette::WindowText));
        const QRect texto
            = area.adjusted(margenEntradaX, margenEntradaY, -margenEntradaX, -margenEntradaY);
        pintor.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        fontMetrics().elidedText(m_entradas.at(i), Qt::ElideRight, texto.width()));
    }
}

void ListaSugerencias::mousePressEvent(QMouseEvent *evento)
{
    // Pressing another button forgets an earlier left press.
    m_presionada
        = evento->button() == Qt::LeftButton ? entradaEn(evento->position().toPoint()) : -1;
    evento->accept();
}

void ListaSugerencias::mouseReleaseEvent(QMouseEvent *evento)
{
    const int soltada = entradaEn(evento->position().toPoint());
    // Taken before the reset, so that a release anywhere ends the press, whether or not it chooses
    // an entry.
    const int presionada = m_presionada;
    m_presionada = -1;
    evento->accept();
    // A click is a press and a release on the same entry, as with a button.
    if (evento->button() == Qt::LeftButton && soltada >= 0 && soltada == presionada)
        Q_EMIT elegida(soltada);
}
