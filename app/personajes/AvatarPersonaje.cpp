/*
 * Loads a character's photo and paints it over the initials. A load starts on showing the widget,
 * on a new entry arriving while it is visible, or on a call to preparar, and only if clave()
 * differs from the key of the last load. cargar is a coroutine: it clears the old image at once,
 * waits for the new one and keeps it only if the widget still exists and no later load has begun.
 * Painting uses whatever m_imagen holds, so the initials show until a photo arrives and remain
 * when there is none.
 */
#include "AvatarPersonaje.h"

#include "Personaje.h"
#include "almacen/FotosLocales.h"
#include "plataforma/ImagenesPrivadas.h"
#include "sesion/DescargaWeb.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// A missing entry, a missing key and a value that is not text all read as an empty string, so
// callers need only test for emptiness.
QString textoDe(const std::optional<QJsonObject> &entrada, QStringView clave)
{
    if (!entrada)
        return {};
    const QJsonValue valor = entrada->value(clave);
    return valor.isString() ? valor.toString() : QString();
}

std::optional<QImage> decodificar(QByteArray datos)
{
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    const QImage leida = lector.read();
    if (leida.isNull())
        return std::nullopt;
    return leida;
}

} // namespace

AvatarPersonaje::AvatarPersonaje(const QString &nombre, std::optional<QString> foto, double tamano,
                                 std::optional<QJsonObject> entrada, std::optional<ClienteAPI> api,
                                 QWidget *padre)
    : QWidget(padre)
    , m_iniciales(Personaje::iniciales(nombre))
    , m_foto(std::move(foto))
    , m_tamano(tamano)
    , m_entrada(std::move(entrada))
    , m_api(std::move(api))
{
    setFixedSize(int(tamano), int(tamano));
}

// An entry with only "fotoRuta" set to "a" gives "a|"; no entry and no address gives "web|". The
// separator keeps a path and a local name from being mistaken for each other.
QString AvatarPersonaje::clave() const
{
    // Whether there is an entry at all decides between the entry's photo and the web address.
    if (!m_entrada)
        return QStringLiteral("web|") + m_foto.value_or(QString());
    return textoDe(m_entrada, u"fotoRuta") + u'|' + textoDe(m_entrada, u"fotoLocal");
}

void AvatarPersonaje::preparar()
{
    if (m_claveCargada != clave())
        cargar();
}

void AvatarPersonaje::setEntrada(std::optional<QJsonObject> entrada)
{
    m_entrada = std::move(entrada);
    if (isVisible() && m_claveCargada != clave())
        cargar();
}

void AvatarPersonaje::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_claveCargada != clave())
        cargar();
}

QCoro::Task<> AvatarPersonaje::cargar()
{
    // The widget can be destroyed while the coroutine waits, so after a co_await only this guarded
    // pointer may be used, not the members directly.
    QPointer<AvatarPersonaje> yo(this);
    const quint64 generacion = ++m_generacion;
    // Noted before the first wait, so showing the widget again during a load starts no second one.
    // A load that fails is not repeated either until the key changes.
    m_claveCargada = clave();
    m_imagen = QImage();
    update();

    std::optional<QImage> imagen;
    if (!m_entrada) {
        // Without a cast entry the picture is the address the core gave, which comes from
        // shared script data.
        const QUrl url(m_foto.value_or(QString()));
        if (m_foto && url.isValid() && !url.scheme().isEmpty()) {
            const std::optional<QByteArray> datos = co_await DescargaWeb::bytes(url, maximoWeb);
            if (datos)
                imagen = decodificar(*datos);
        }
    } else if (m_api) {
        const QString local = textoDe(m_entrada, u"fotoLocal");
        const QString ruta = textoDe(m_entrada, u"fotoRuta");
        if (!local.isEmpty()) {
            // A local photo that can't be read leaves the result empty, and the service path below
            // is then tried.
            const QImage propia = FotosLocales::imagen(local);
            if (!propia.isNull())
                imagen = propia;
        }
        if (!imagen && !ruta.isEmpty()) {
            // This copy lives in the coroutine's frame, so it outlasts m_api if the widget goes
            // during the wait.
            const ClienteAPI api = *m_api;
            imagen = co_await ImagenesPrivadas::imagen(ruta, api);
        }
    }
    // If load 1 is still waiting when load 2 starts, load 1 finds 1 != 2 here and ends without
    // touching the image or emitting cargada.
    if (!yo || generacion != yo->m_generacion)
        co_return;
    yo->m_imagen = imagen.value_or(QImage());
    yo->update();
    Q_EMIT yo->cargada();
}

void AvatarPersonaje::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    QColor gris = palette().color(QPalette::WindowText);
    gris.setAlphaF(0.55);
    dibujar(pintor, QRectF(0, 0, m_tamano, m_tamano), m_iniciales, m_imagen, font(), gris);
}

void AvatarPersonaje::dibujar(QPainter &pintor, const QRectF &circulo, const QString &iniciales,
                              const QImage &imagen, QFont letra, QColor texto)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath recorte;
    recorte.addEllipse(circulo);
    pintor.setClipPath(recorte, Qt::IntersectClip);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor::fromRgbF(0.92, 0.92, 0.92));
    pintor.drawEllipse(circulo);
    letra.setPointSizeF(circulo.width() * 0.36);
    letra.setWeight(QFont::DemiBold);
    pintor.setFont(letra);
    pintor.setPen(texto);
    pintor.drawText(circulo, Qt::AlignCenter, iniciales);
    if (!imagen.isNull()) {
        // Filled and cropped at the edges, keeping its proportions.
        const QSizeF lleno
            = QSizeF(imagen.size()).scaled(circulo.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 × 100 image in a 64-wide circle grows to 128 × 64 and is placed from x = -32 to
        // 96; the clip path cuts off both sides.
        const QRectF destino(circulo.center() - QPointF(lleno.width() / 2, lleno.height() / 2),
                             lleno);
        pintor.drawImage(destino, imagen);
    }
    pintor.restore();
}
