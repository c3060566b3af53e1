/*
 * Keeps a square photo preview in step with one catalogue item and runs the change and removal of
 * that photo. Session signals reach actualizar(), which sets the buttons and starts cargar() when
 * the item's photo keys differ from those last loaded. cargar() may wait for the service, and
 * m_generacion tells it on return whether its result is still wanted. Pictures reach the preview
 * through setFoto(), while m_subiendo blocks a second change or a removal during an upload.
 */
#include "SeccionFotoElemento.h"

#include "almacen/FotosLocales.h"
#include "plataforma/ImagenesPrivadas.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Side of the preview in logical pixels; the screen's pixel ratio is applied where the pixmap is
// made.
constexpr int lado = 96;

QFont letra(int pixeles)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    return fuente;
}

void secundarioFoto(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

// The square preview: the photo filling it and cropped, or the photo symbol, on a faint rounded
// square that clips both.
QPixmap previa(const std::optional<QImage> &foto, const QWidget &widget)
{
    // The canvas is allocated in device pixels: at a ratio of 2 it is 192 x 192, while the painter
    // still works in coordinates from 0 to 96.
    const qreal escala = widget.devicePixelRatioF();
    QPixmap lienzo(QSize(lado, lado) * escala);
    lienzo.setDevicePixelRatio(escala);
    lienzo.fill(Qt::transparent);
    QPainter pintor(&lienzo);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, lado, lado), 8, 8);
    pintor.setClipPath(forma);
    QColor fondo = widget.palette().color(QPalette::WindowText);
    fondo.setAlphaF(0.05);
    pintor.fillPath(forma, fondo);
    // An absent photo and a null image both end in the symbol.
    if (foto && !foto->isNull()) {
        const QImage llena = foto->scaled(QSize(lado, lado) * escala,
                                          Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Centre crop of the enlarged image. At a ratio of 1, a 400 x 200 photo is scaled to 192 x
        // 96, so the crop starts at x = (192 - 96) / 2 = 48 and y = 0.
        const QRect centro((llena.width() - int(lado * escala)) / 2,
                           (llena.height() - int(lado * escala)) / 2, int(lado * escala),
                           int(lado * escala));
        pintor.drawImage(QRectF(0, 0, lado, lado), llena, centro);
    } else {
        QColor tinta = widget.palette().color(QPalette::WindowText);
        tinta.setAlphaF(0.3);
        const QIcon simbolo = Iconos::icono(QStringLiteral("photo"), tinta);
        const int tamano = 28;
        simbolo.paint(&pintor, QRect((lado - tamano) / 2, (lado - tamano) / 2, tamano, tamano));
    }
    return lienzo;
}

} // namespace

const QStringList SeccionFotoElemento::conFoto {
    QStringLiteral("Reparto"), QStringLiteral("Props"), QStringLiteral("Wardrobe"),
    QStringLiteral("Maquillaje/Peinados"), QStringLiteral("Vehículos")};

SeccionFotoElemento::SeccionFotoElemento(SesionGuion &sesion, std::optional<QString> catalogoId,
                                         QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_catalogoId(std::move(catalogoId))
{
    setObjectName(QStringLiteral("seccionFoto"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(12);
    m_previa = new QLabel;
    m_previa->setObjectName(QStringLiteral("previaFoto"));
    m_previa->setFixedSize(lado, lado);
    fila->addWidget(m_previa, 0, Qt::AlignTop);

    auto *columna = new QVBoxLayout;
    columna->setSpacing(6);
    auto *titulo = new QLabel(tr("Foto"));
    titulo->setFont(letra(10));
    secundarioFoto(titulo);
    columna->addWidget(titulo);
    // Without a catalogue id the buttons are never created and their pointers stay null, which is
    // why actualizar() tests for them.
    if (!m_catalogoId) {
        auto *antes = new QLabel(tr("Guarda el elemento antes de ponerle foto."));
        antes->setObjectName(QStringLiteral("guardaAntes"));
        antes->setFont(letra(10));
        antes->setWordWrap(true);
        secundarioFoto(antes);
        columna->addWidget(antes);
    } else {
        m_cambiar = new QPushButton;
        m_cambiar->setObjectName(QStringLiteral("cambiarFoto"));
        // In a dialog, an auto-default button could be pressed by Enter while the user is typing
        // in a field.
        m_cambiar->setAutoDefault(false);
        // The task returned is dropped and the coroutine runs on by itself, possibly past the life
        // of this widget.
        connect(m_cambiar, &QPushButton::clicked, this, [this] { cambiarFoto(); });
        columna->addWidget(m_cambiar, 0, Qt::AlignLeft);
        m_quitar = new QPushButton(tr("Quitar"));
        m_quitar->setObjectName(QStringLiteral("quitarFoto"));
        m_quitar->setAutoDefault(false);
        m_quitar->setFlat(true);
        QPalette rojo = m_quitar->palette();
        rojo.setColor(QPalette::ButtonText, Qt::red);
        m_quitar->setPalette(rojo);
        m_quitar->setCursor(Qt::PointingHandCursor);
        connect(m_quitar, &QPushButton::clicked, this, [this] { quitarFoto(); });
        columna->addWidget(m_quitar, 0, Qt::AlignLeft);
        if (sesion.esLocal()) {
            auto *nota = new QLabel(
                tr("Se guarda en este equipo y se sube a Tavorline junto con el guion."));
            nota->setObjectName(QStringLiteral("notaLocal"));
            nota->setFont(letra(10));
            nota->setWordWrap(true);
            secundarioFoto(nota);
            columna->addWidget(nota);
        }
    }
    columna->addStretch();
    fila->addLayout(columna, 1);

    connect(&sesion, &SesionGuion::versionDesgloseCambiada, this, &SeccionFotoElemento::actualizar);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &SeccionFotoElemento::actualizar);
    actualizar();
}

// Reads the session's catalogue afresh on each call and stops at the first item with this id. A
// gone session, an unknown id and a value that is not text all give nullopt.
std::optional<QString> SeccionFotoElemento::clave(const char *nombre) const
{
    if (!m_sesion)
        return std::nullopt;
    for (const QJsonObject &item : m_sesion->catalogoDesglose()) {
        const QJsonValue id = item.value(u"id");
        // An item without a text id is the one an element without a catalogue id stands for.
        const std::optional<QString> suyo
            = id.isString() ? std::optional(id.toString()) : std::nullopt;
        if (suyo != m_catalogoId)
            continue;
        const QJsonValue valor = item.value(QLatin1String(nombre));
        return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
    }
    return std::nullopt;
}

void SeccionFotoElemento::actualizar()
{
    // A session that no longer exists is treated as read-only.
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    const std::optional<QString> ruta = clave("fotoRuta");
    const std::optional<QString> local = clave("fotoLocal");
    // Both buttons are created together, so this one test covers m_quitar too.
    if (m_cambiar) {
        m_cambiar->setText(m_subiendo ? tr("Subiendo…") : tr("Cambiar foto…"));
        const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
        MotivosControles::habilitar(*m_cambiar, motivo, !m_subiendo);
        // A removal while a choice is sent would be undone by the upload's write.
        m_quitar->setVisible(ruta || local);
        MotivosControles::habilitar(*m_quitar, motivo, !m_subiendo);
    }
    // Example: a path "a.jpg" with no local name gives "a.jpg|", and neither gives "|". Missing
    // and empty texts look the same here, which matches cargar(), where both count as no photo.
    const QString nueva = ruta.value_or(QString()) + u'|' + local.value_or(QString());
    // m_claveCargada starts without a value and so differs even from "|": the first call always
    // loads. Later calls skip the load unless a key changed, so unrelated breakdown changes do not
    // fetch the photo again.
    if (m_claveCargada != nueva) {
        m_claveCargada = nueva;
        cargar();
    }
}

QCoro::Task<> SeccionFotoElemento::cargar()
{
    QPointer<SeccionFotoElemento> yo(this);
    const quint64 generacion = ++m_generacion;
    const std::optional<QString> local = clave("fotoLocal");
    const std::optional<QString> ruta = clave("fotoRuta");
    const Cuenta &cuenta = Cuenta::shared();
    // Held as a local of the coroutine, so it lasts through the wait below.
    const ClienteAPI api = cuenta.cliente();

    // A copy on this computer wins over the service's; a local name whose file is gone falls
    // back to the service's path.
    std::optional<QImage> imagen;
    if (local && !local->isEmpty()) {
        const QImage enDisco = FotosLocales::imagen(*local);
        if (!enDisco.isNull())
            imagen = enDisco;
    }
    if (!imagen && ruta && !ruta->isEmpty())
        imagen = co_await ImagenesPrivadas::imagen(*ruta, api);
    // The widget may have been destroyed during the wait, so yo has to be tested before
    // m_generacion is read. A differing number means that a newer load or a removal has taken
    // over, and this result is dropped.
    if (!yo || generacion != m_generacion)
        co_return;
    // With no picture from either source this passes nullopt, which replaces the earlier photo
    // with the symbol.
    setFoto(std::move(imagen));
}

// Single place where m_foto changes, so the stored photo, the drawn preview and the signal stay
// together.
void SeccionFotoElemento::setFoto(std::optional<QImage> foto)
{
    m_foto = std::move(foto);
    m_previa->setPixmap(previa(m_foto, *this));
    Q_EMIT fotoCambiada();
}

// Goes through actualizar() so that the button's text and the enabled states follow the flag.
void SeccionFotoElemento::setSubiendo(bool subiendo)
{
    m_subiendo = subiendo;
    actualizar();
}

// The preview is not touched here: it changes when actualizar() finds new photo keys in the
// catalogue. The m_subiendo test stops a second choice from starting while one is pending.
QCoro::Task<> SeccionFotoElemento::cambiarFoto()
{
    if (!m_catalogoId || !m_sesion || m_subiendo)
        co_return;
    QPointer<SeccionFotoElemento> yo(this);
    setSubiendo(true);
    const std::optional<QString> mensaje = co_await m_sesion->elegirFotoElemento(*m_catalogoId);
    // Once the widget is gone, neither the signal nor the flag may be touched.
    if (!yo)
        co_return;
    // Emitted before the flag is cleared, so a directly connected slot still sees subiendo() as
    // true.
    if (mensaje)
        Q_EMIT fallo(*mensaje);
    setSubiendo(false);
}

QCoro::Task<> SeccionFotoElemento::quitarFoto()
{
    if (!m_catalogoId || !m_sesion || m_subiendo)
        co_return;
    // Stale loads must not bring the removed photo back.
    ++m_generacion;
    // The symbol appears at once, before the session has finished the removal. A load started as
    // generation 3 now finds 4 and discards its picture.
    setFoto(std::nullopt);
    // No member is used after this wait, so no guard on the widget is needed.
    co_await m_sesion->quitarFotoElemento(*m_catalogoId);
}
