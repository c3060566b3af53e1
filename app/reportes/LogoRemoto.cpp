/*
 * Loads an image from an address and paints it, or a symbol in its place. The first show event
 * starts the load; a new address restarts it at once if the widget is visible, otherwise at the
 * next show event. m_generacion ties each load to the address it began with, so a superseded load
 * neither stores an image nor emits cargado.
 */
#include "LogoRemoto.h"

#include "plataforma/Iconos.h"
#include "sesion/DescargaWeb.h"

#include <QPainter>
#include <QPointer>

LogoRemoto::LogoRemoto(std::optional<QUrl> url, QWidget *padre)
    : QWidget(padre)
    , m_url(std::move(url))
{
    setFixedSize(64, 30);
}

void LogoRemoto::setUrl(std::optional<QUrl> url)
{
    if (url == m_url)
        return;
    m_url = std::move(url);
    m_imagen.reset();
    ++m_generacion;
    m_pedido = false;
    m_terminado = false;
    if (isVisible()) {
        m_pedido = true;
        cargar();
    }
    update();
}

QString LogoRemoto::simbolo() const
{
    if (m_imagen)
        return {};
    return m_url ? QStringLiteral("photo") : QStringLiteral("nosign");
}

void LogoRemoto::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_pedido)
        return;
    m_pedido = true;
    cargar();
}

QCoro::Task<> LogoRemoto::cargar()
{
    // Both are copied before the await, because setUrl may change the members while the download
    // runs.
    const std::optional<QUrl> url = m_url;
    const int generacion = m_generacion;
    QPointer<LogoRemoto> yo(this);
    if (!url) {
        m_terminado = true;
        Q_EMIT cargado();
        co_return;
    }
    const std::optional<QByteArray> bytes = co_await DescargaWeb::bytes(*url, maximoBytes);
    // yo is tested first, since m_generacion cannot be read once the widget is gone.
    if (!yo || generacion != m_generacion)
        co_return;
    if (bytes) {
        QImage imagen = QImage::fromData(*bytes);
        // Bytes that do not decode leave m_imagen empty, and the load still counts as ended.
        if (!imagen.isNull())
            m_imagen = std::move(imagen);
    }
    m_terminado = true;
    update();
    Q_EMIT cargado();
}

void LogoRemoto::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_imagen) {
        QSizeF tamano = m_imagen->size();
        // A 200 by 100 image becomes 60 by 30 here, then is centred with 2 pixels free on each
        // side.
        tamano.scale(size(), Qt::KeepAspectRatio);
        QRectF caja(QPointF(), tamano);
        caja.moveCenter(QRectF(rect()).center());
        pintor.drawImage(caja, *m_imagen);
        return;
    }
    QColor terciario = palette().color(QPalette::Text);
    terciario.setAlphaF(0.3);
    const int lado = qMin(height(), 18);
    QRect caja(0, 0, lado, lado);
    caja.moveCenter(rect().center());
    Iconos::icono(simbolo(), terciario).paint(&pintor, caja);
}
