/*
 * Sizes, paints and answers clicks on a floating list of text rows. `mostrar` takes the entries,
 * fixes the size from the widest one and prepares the blurred shadow once, so that `paint` only
 * copies a pixmap. The row geometry, `margen + alto * i`, is shared by `mostrar`, `paint` and
 * `mousePressEvent`, and the shadow's border of three times `radioSombra` by `boundingRect`,
 * `prepararSombra` and `paint`; each group must change together.
 */
#include "CajaSugerencias.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal anchoMinimo = 160;
constexpr qreal relleno = 24;
constexpr qreal radioEsquina = 8;
constexpr int radioSombra = 12;
constexpr qreal bajadaSombra = 6;
constexpr qreal opacidadSombra = 0.18;

// Three box blurs come close to a gaussian; only the alpha matters for a black shadow.
void difuminar(QImage &imagen, int radio)
{
    const int ancho = imagen.width();
    const int alto = imagen.height();
    QList<int> linea;
    for (int pasada = 0; pasada < 3; ++pasada) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int largo = horizontal ? ancho : alto;
            const int cuantas = horizontal ? alto : ancho;
            linea.resize(largo);
            for (int i = 0; i < cuantas; ++i) {
                const auto pixel = [&](int j) -> QRgb & {
                    return reinterpret_cast<QRgb *>(
                        imagen.scanLine(horizontal ? i : j))[horizontal ? j : i];
                };
                // Read into a copy, because the loop below overwrites pixels the window still
                // needs.
                for (int j = 0; j < largo; ++j)
                    linea[j] = qAlpha(pixel(j));
                // A sliding window: the sum covers `radio` pixels to each side and counts those
                // outside the image as zero. Each step drops the pixel that leaves and adds the
                // one that enters, so the cost per pixel does not grow with the radius. With
                // radius 4, a lone alpha of 45 becomes 5 across nine pixels.
                int suma = 0;
                for (int j = -radio; j <= radio; ++j)
                    suma += (j >= 0 && j < largo) ? linea[j] : 0;
                for (int j = 0; j < largo; ++j) {
                    pixel(j) = qRgba(0, 0, 0, suma / (2 * radio + 1));
                    const int sale = j - radio;
                    const int entra = j + radio + 1;
                    suma -= (sale >= 0) ? linea[sale] : 0;
                    suma += (entra < largo) ? linea[entra] : 0;
                }
            }
        }
    }
}

} // namespace

QFont CajaSugerencias::fuente()
{
    // The text is laid out in points, so the font is sized in units of the text.
    QFont fuente = QApplication::font();
    fuente.setPixelSize(13);
    return fuente;
}

CajaSugerencias::CajaSugerencias(QGraphicsItem *padre)
    : QGraphicsObject(padre)
{
    // Above the text and its caret.
    setZValue(10);
    setAcceptedMouseButtons(Qt::LeftButton);
    // A click on the list leaves the keyboard focus with the text, which closes it on losing it.
    setFlag(QGraphicsItem::ItemStopsFocusHandling);
    hide();
}

void CajaSugerencias::mostrar(const QStringList &opciones)
{
    // Qt must be told before `tamano_` changes, or the scene keeps an outdated area for the item.
    prepareGeometryChange();
    opciones_ = opciones;
    resaltada_ = 0;
    const QFontMetricsF medidas(fuente());
    qreal ancho = 0;
    for (const QString &opcion : opciones_)
        ancho = std::max(ancho, medidas.horizontalAdvance(opcion));
    // A widest entry of 150.3 gives 151 + 24 = 175, and one of 100 falls back to 160; three
    // entries give a height of 28 * 3 + 8 = 92.
    tamano_ = {std::max(std::ceil(ancho) + relleno, anchoMinimo),
               alto * qreal(opciones_.size()) + margen * 2};
    prepararSombra();
    update();
}

void CajaSugerencias::resaltar(int fila)
{
    resaltada_ = fila;
    update();
}

QRectF CajaSugerencias::boundingRect() const
{
    const qreal borde = radioSombra * 3;
    // The bottom reaches `bajadaSombra` further, since the shadow is painted that much lower.
    return QRectF(QPointF(), tamano_).adjusted(-borde, -borde, borde, borde + bajadaSombra);
}

void CajaSugerencias::prepararSombra()
{
    const int borde = radioSombra * 3;
    QImage imagen(QSize(int(std::ceil(tamano_.width())), int(std::ceil(tamano_.height())))
                      + QSize(borde * 2, borde * 2),
                  QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    {
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0, 0, 0, int(255 * opacidadSombra)));
        pintor.drawRoundedRect(QRectF(QPointF(borde, borde), tamano_), radioEsquina, radioEsquina);
    }
    // Three passes of radius 4 spread the shadow by at most 12 pixels, well inside the border of
    // 36, so it is not cut off.
    difuminar(imagen, radioSombra / 3);
    sombra_ = QPixmap::fromImage(imagen);
}

void CajaSugerencias::paint(QPainter *pintor, const QStyleOptionGraphicsItem *, QWidget *)
{
    pintor->save();
    pintor->setRenderHint(QPainter::Antialiasing);
    const qreal borde = radioSombra * 3;
    pintor->drawPixmap(QPointF(-borde, -borde + bajadaSombra), sombra_);

    const QRectF caja = QRectF(QPointF(), tamano_).adjusted(0.5, 0.5, -0.5, -0.5);
    pintor->setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.05)), 1));
    pintor->setBrush(Qt::white);
    pintor->drawRoundedRect(caja, radioEsquina, radioEsquina);

    pintor->setFont(fuente());
    const QFontMetricsF medidas(fuente());
    for (int i = 0; i < opciones_.size(); ++i) {
        const QRectF fila(0, alto * i + margen, tamano_.width(), alto);
        const bool resaltada = i == resaltada_;
        if (resaltada) {
            // The first row starts 4 below the top while the corners curve for 8, so the fill is
            // clipped to the rounded box.
            QPainterPath recorte;
            recorte.addRoundedRect(caja, radioEsquina, radioEsquina);
            pintor->save();
            pintor->setClipPath(recorte);
            pintor->fillRect(fila, QColor(255, 251, 235));
            pintor->restore();
        }
        pintor->setPen(resaltada ? QColor(180, 83, 9) : QColor(55, 65, 81));
        pintor->drawText(QPointF(12, fila.top() + 6 + medidas.ascent()), opciones_.at(i));
    }
    pintor->restore();
}

void CajaSugerencias::mousePressEvent(QGraphicsSceneMouseEvent *evento)
{
    // Truncated toward zero, so the top inset counts as the first row.
    const QPointF punto = evento->pos();
    const int fila = int((punto.y() - margen) / alto);
    // The item's area includes the shadow, so clicks outside the rows are ignored and go on to
    // what lies beneath. With three rows, y = 88 gives row 3 and is refused.
    if (punto.y() < 0 || punto.x() < 0 || punto.x() > tamano_.width() || fila < 0
        || fila >= opciones_.size()) {
        evento->ignore();
        return;
    }
    evento->accept();
    resaltar(fila);
    if (alElegir)
        alElegir(fila);
}
