/*
 * Paints an image fetched asynchronously, or a faint 4:3 block while there is none. Showing the
 * widget, or changing its path while it is visible, starts a load; a path set while hidden waits
 * for the next show. The load suspends until the image cache answers, then stores the result, asks
 * for a repaint and signals the end.
 */
#include "locaciones/ImagenLocacion.h"

#include "plataforma/ImagenesPrivadas.h"
#include "plataforma/Iconos.h"

#include <QPainter>
#include <QPointer>
#include <QShowEvent>

#include <cmath>
#include <numbers>

namespace {

// The play mark: the large title size, white at 0.85 over a soft dark shadow.
constexpr int ladoPlay = 34;

// Fits a size inside the frame, keeping its proportions, and centres it: 4 × 3 in a 200 × 100
// frame becomes about 133 × 100, starting near x = 33.
QRectF centrado(const QSizeF &tamano, const QRectF &marco)
{
    const QSizeF ajustado = tamano.scaled(marco.size(), Qt::KeepAspectRatio);
    return {marco.center().x() - ajustado.width() / 2, marco.center().y() - ajustado.height() / 2,
            ajustado.width(), ajustado.height()};
}

void pintarPlay(QPainter &pintor, const QRectF &marco)
{
    const QRectF lugar(marco.center().x() - ladoPlay / 2.0, marco.center().y() - ladoPlay / 2.0,
                       ladoPlay, ladoPlay);
    // The shadow: the mark in black spread over a few pixels around it, 0.33 in all.
    const QPixmap sombra
        = Iconos::icono(QStringLiteral("play.circle.fill"), QColor(0, 0, 0, 255))
              .pixmap(QSize(ladoPlay, ladoPlay), pintor.device()->devicePixelRatioF());
    pintor.save();
    constexpr int pasos = 8;
    pintor.setOpacity(0.33 / 3);
    for (int i = 0; i < pasos; ++i) {
        // Eight offsets 45° apart on a circle of radius 2; i = 2 gives (0, 2), straight down.
        const double angulo = i * 2 * std::numbers::pi / pasos;
        pintor.drawPixmap(lugar.translated(2 * std::cos(angulo), 2 * std::sin(angulo)).toRect(),
                          sombra);
    }
    pintor.restore();
    Iconos::icono(QStringLiteral("play.circle.fill"), QColor(255, 255, 255, qRound(0.85 * 255)))
        .paint(&pintor, lugar.toRect());
}

} // namespace

ImagenLocacion::ImagenLocacion(const std::optional<QString> &ruta, ClienteAPI api, bool video,
                               QWidget *parent)
    : QWidget(parent)
    , m_ruta(ruta)
    , m_api(std::move(api))
    , m_video(video)
{ }

void ImagenLocacion::setRuta(const std::optional<QString> &ruta)
{
    if (ruta == m_ruta)
        return;
    m_ruta = ruta;
    if (isVisible())
        cargar();
}

void ImagenLocacion::setVideo(bool video)
{
    m_video = video;
    update();
}

void ImagenLocacion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Spontaneous shows come from the window system, such as a restored window, and need no new
    // load.
    if (!evento->spontaneous())
        cargar();
}

void ImagenLocacion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF marco = rect();
    if (m_imagen && !m_imagen->isNull()) {
        pintor.drawImage(centrado(m_imagen->size(), marco), *m_imagen);
    } else {
        QColor tenue = palette().color(QPalette::WindowText);
        tenue.setAlphaF(0.06);
        pintor.fillRect(centrado(QSizeF(4, 3), marco), tenue);
    }
    if (m_video)
        pintarPlay(pintor, marco);
}

QCoro::Task<> ImagenLocacion::cargar()
{
    // The number advances before the path check, so clearing the path of a visible widget also
    // drops a load still running.
    const quint64 generacion = ++m_generacion;
    if (!m_ruta)
        co_return;
    QPointer<ImagenLocacion> yo(this);
    std::optional<QImage> imagen = co_await ImagenesPrivadas::imagen(*m_ruta, m_api);
    // The widget may be destroyed during the wait, so `yo` is tested before any member is read.
    if (!yo || generacion != m_generacion)
        co_return;
    // A load that brought nothing clears the previous image, and the placeholder returns.
    m_imagen = std::move(imagen);
    update();
    Q_EMIT cargada();
}
