/*
 * Loads one photo, from disk or from the service, and paints it cropped to a circle. The
 * constructor and `ponerFoto` both go through `cargar`, which numbers each load; a load that ends
 * with a number other than the latest leaves the widget untouched. The previous image stays on
 * view until the current load ends, and is cleared if that load finds nothing.
 */
#include "MiniaturaFoto.h"

#include "almacen/FotosLocales.h"
#include "plataforma/ImagenesPrivadas.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoroTask>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

MiniaturaFoto::MiniaturaFoto(std::optional<QString> ruta, std::optional<QString> local,
                             QWidget *padre)
    : QWidget(padre)
    , m_ruta(std::move(ruta))
    , m_local(std::move(local))
{
    setObjectName(QStringLiteral("miniaturaFoto"));
    setFixedSize(lado, lado);
    cargar();
}

void MiniaturaFoto::ponerFoto(std::optional<QString> ruta, std::optional<QString> local)
{
    if (ruta == m_ruta && local == m_local)
        return;
    m_ruta = std::move(ruta);
    m_local = std::move(local);
    cargar();
}

void MiniaturaFoto::cargar()
{
    const quint64 generacion = ++m_generacion;
    // The lambda captures nothing: its parameters are copied into the coroutine and outlive the
    // suspension, while captures would die with the temporary lambda at the end of this statement.
    [](QPointer<MiniaturaFoto> yo, quint64 generacion, std::optional<QString> ruta,
       std::optional<QString> local) -> QCoro::Task<> {
        // A copy on this computer wins; the service is asked only when there is none.
        std::optional<QImage> imagen;
        if (local && !local->isEmpty()) {
            const QImage enDisco = FotosLocales::imagen(*local);
            if (!enDisco.isNull())
                imagen = enDisco;
        }
        if (!imagen && ruta && !ruta->isEmpty()) {
            const Cuenta &cuenta = Cuenta::shared();
            const ClienteAPI api = cuenta.cliente();
            imagen = co_await ImagenesPrivadas::imagen(*ruta, api);
        }
        // The widget may have been destroyed or given other paths during the wait, so the pointer
        // is tested before the generation is read through it.
        if (!yo || generacion != yo->m_generacion)
            co_return;
        yo->m_imagen = std::move(imagen);
        yo->update();
        Q_EMIT yo->cargada();
    }(this, generacion, m_ruta, m_local);
}

void MiniaturaFoto::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circulo;
    circulo.addEllipse(QRectF(0, 0, lado, lado));
    pintor.setClipPath(circulo);
    if (m_imagen && !m_imagen->isNull()) {
        // Filled, centred, the overflow cut.
        const QSizeF llena
            = QSizeF(m_imagen->size()).scaled(QSizeF(lado, lado), Qt::KeepAspectRatioByExpanding);
        // A 400 by 200 photo scales to 40 by 20 and is drawn from x = (20 - 40) / 2 = -10, so the
        // clip cuts 10 pixels from each side.
        const QRectF destino((lado - llena.width()) / 2, (lado - llena.height()) / 2, llena.width(),
                             llena.height());
        pintor.drawImage(destino, *m_imagen);
        return;
    }
    QColor tenue = palette().color(QPalette::WindowText);
    tenue.setAlphaF(0.06);
    pintor.fillPath(circulo, tenue);
}
