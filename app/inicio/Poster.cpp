/*
 * Loads one image from the first source given (local photo, private path, project address) and
 * paints the poster around it. `cargar` starts the coroutine `traer`, which hands its result to
 * `poner` with the generation it began with; a result from an older generation is dropped. Project
 * posters go through a shared cache and a set of fetches under way, so posters with one address
 * wait for a single download. `pintar` is independent of all this: it draws whatever image it
 * gets, a null one included.
 */
#include "Poster.h"

#include "almacen/FotosLocales.h"
#include "almacen/TituloGuion.h"
#include "plataforma/ImagenesPrivadas.h"
#include "inicio/TextoAjustado.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

// Project posters by the path of their address, for the whole run (evicted only when it fills).
QCache<QString, QImage> &cache()
{
    // Costs are counted in KiB, so the limit of 262144 is 256 MiB of pixels; the cost given to
    // `insert` must use the same unit.
    static QCache<QString, QImage> imagenes(256 * 1024);
    return imagenes;
}

// The addresses being fetched, so that the cards of one project fetch its poster once: the
// others wait for this object to announce it.
class Descargas : public QObject
{
    Q_OBJECT

public:
    static Descargas &shared()
    {
        static Descargas *descargas = new Descargas;
        return *descargas;
    }

    QSet<QString> enCamino;

Q_SIGNALS:
    void terminada(const QString &clave, const QImage &imagen);
};

QString claveDe(const QUrl &url)
{
    // Addresses that differ only in their query share one entry.
    return url.path();
}

} // namespace

Poster::Poster(QObject *parent)
    : QObject(parent)
{ }

void Poster::cargar(const Fuente &fuente)
{
    if (m_conFuente && fuente == m_fuente)
        return;
    m_conFuente = true;
    m_fuente = fuente;
    // Numbers this request. If A starts as 1 and B as 2, A's late image finds `m_generacion` at 2
    // and is ignored.
    const quint64 generacion = ++m_generacion;
    if (!m_imagen.isNull()) {
        m_imagen = QImage();
        Q_EMIT cambiada();
    }
    traer(fuente, generacion);
}

void Poster::poner(const QImage &imagen, quint64 generacion)
{
    if (generacion != m_generacion || imagen.isNull())
        return;
    m_imagen = imagen;
    Q_EMIT cambiada();
}

// `fuente` is taken by value because the coroutine can outlive the call that passed it. After a
// wait the object may be gone, so `yo` is tested before a member is touched.
QCoro::Task<> Poster::traer(Fuente fuente, quint64 generacion)
{
    QPointer<Poster> yo(this);
    if (fuente.local) {
        poner(FotosLocales::imagen(*fuente.local), generacion);
        co_return;
    }
    if (fuente.ruta) {
        const std::optional<QImage> imagen
            = co_await ImagenesPrivadas::imagen(*fuente.ruta, Cuenta::shared().cliente());
        if (yo && imagen)
            poner(*imagen, generacion);
        co_return;
    }
    if (!fuente.url)
        co_return;

    const QString clave = claveDe(*fuente.url);
    if (const QImage *guardada = cache().object(clave)) {
        poner(*guardada, generacion);
        co_return;
    }
    Descargas &descargas = Descargas::shared();
    // Another poster is fetching this address. The connection handle is shared with the lambda, so
    // that it can disconnect itself after its one matching signal; a failed download is announced
    // too and ends the wait.
    if (descargas.enCamino.contains(clave)) {
        auto conexion = std::make_shared<QMetaObject::Connection>();
        *conexion = connect(
            &descargas, &Descargas::terminada, this,
            [this, clave, generacion, conexion](const QString &lista, const QImage &imagen) {
                if (lista != clave)
                    return;
                disconnect(*conexion);
                poner(imagen, generacion);
            });
        co_return;
    }
    descargas.enCamino.insert(clave);
    // `datos` keeps the token for the service's own host: a poster elsewhere goes without it.
    const ClienteAPI api = Cuenta::shared().cliente();
    QImage imagen;
    try {
        imagen = QImage::fromData(co_await api.datos(*fuente.url));
    } catch (const std::exception &) {
        imagen = QImage();
    }
    // Runs after a failure and after this poster's end too: a key left behind would make later
    // posters wait for a signal that does not come.
    descargas.enCamino.remove(clave);
    // The cache takes ownership of the copy. 400 by 600 pixels of 4 bytes are 960000 bytes, a cost
    // of 937; the minimum of 1 covers tiny images.
    if (!imagen.isNull())
        cache().insert(clave, new QImage(imagen), qMax<qsizetype>(1, imagen.sizeInBytes() / 1024));
    Q_EMIT descargas.terminada(clave, imagen);
    if (yo)
        poner(imagen, generacion);
}

void Poster::pintar(QPainter &pintor, const QRectF &marco, const QImage &imagen,
                    const QString &titulo, const QString &proyecto, bool miniatura, bool encima)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.setClipRect(marco, Qt::IntersectClip);
    QLinearGradient fondo(marco.topLeft(), marco.bottomLeft());
    fondo.setColorAt(0, QColor::fromRgbF(0.2f, 0.19f, 0.18f));
    fondo.setColorAt(1, QColor::fromRgbF(0.07f, 0.07f, 0.07f));
    pintor.fillRect(marco, fondo);

    if (!imagen.isNull()) {
        // Scaled to fill and centred; a little larger under the pointer, inside the same frame.
        const qreal escala = encima ? 1.04 : 1.0;
        // One side may overflow, and the clip cuts it: a square image in a 200 by 300 frame is
        // drawn 300 by 300, or 312 by 312 under the pointer.
        QSizeF tamano = QSizeF(imagen.size()).scaled(marco.size(), Qt::KeepAspectRatioByExpanding);
        tamano *= escala;
        QRectF destino(QPointF(), tamano);
        destino.moveCenter(marco.center());
        pintor.drawImage(destino, imagen);
    } else if (!miniatura) {
        const QRectF simbolo(marco.center() - QPointF(15, 15), QSizeF(30, 30));
        Iconos::icono(QStringLiteral("film"), QColor(255, 255, 255, 89))
            .paint(&pintor, simbolo.toRect());
    }

    if (!miniatura) {
        QLinearGradient sombra(QPointF(marco.left(), marco.bottom()),
                               QPointF(marco.left(), marco.center().y()));
        sombra.setColorAt(0, QColor(0, 0, 0, 217));
        sombra.setColorAt(0.5, QColor(0, 0, 0, 13));
        sombra.setColorAt(1, Qt::transparent);
        pintor.fillRect(QRectF(marco.left(), marco.center().y(), marco.width(), marco.height() / 2),
                        sombra);

        // Leaves 40 free on the right, so a frame 200 wide has 146 for the text.
        const QRectF columna = marco.adjusted(14, 14, -14 - 26, -14);
        QFont serif(QStringLiteral("serif"));
        serif.setStyleHint(QFont::Serif);
        serif.setPixelSize(18);
        serif.setWeight(QFont::DemiBold);
        const TextoAjustado::Ajuste ajuste = TextoAjustado::ajustar(
            TextoAjustado::conCortes(TituloGuion::texto(titulo)), serif, columna.width(), 3);
        // Text is stacked from the bottom up: the title's height sets its top, and the project
        // name goes above it.
        qreal y = columna.bottom() - ajuste.alto();
        pintor.setPen(Qt::white);
        TextoAjustado::dibujar(pintor, QRectF(columna.left(), y, columna.width(), ajuste.alto()),
                               ajuste, Qt::AlignLeft);
        if (!proyecto.isEmpty() && proyecto != titulo) {
            QFont pequena = pintor.font();
            pequena.setPixelSize(10);
            pequena.setWeight(QFont::DemiBold);
            pequena.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            pequena.setCapitalization(QFont::AllUppercase);
            const QFontMetricsF medidas(pequena);
            y -= 4 + medidas.height();
            pintor.setFont(pequena);
            pintor.setPen(QColor(255, 255, 255, 191));
            pintor.drawText(QRectF(columna.left(), y, columna.width(), medidas.height()),
                            Qt::AlignLeft | Qt::TextSingleLine,
                            medidas.elidedText(proyecto, Qt::ElideRight, columna.width()));
        }
    }
    pintor.restore();
}

#include "Poster.moc"
