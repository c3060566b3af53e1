/*
 * Shows the photos and videos of one location record as a grid of cards, three to a row, and sends
 * the user's edits to the service. The record enters through the constructor or `setFicha`, and
 * `mostrar` turns it into cards. A card's edit builds a request path with `subruta`, goes out
 * through the session, and the record that comes back leaves by `cambiada`; the view doesn't alter
 * its own copy, so a change shows once `setFicha` brings it in. New files are prepared on the
 * thread pool and uploaded one after another, and the record is then read again. The coroutines
 * hold guarded pointers, because the view or the session may be gone when a wait ends.
 */
#include "locaciones/FotosLocacion.h"

#include "almacen/ErrorArchivo.h"
#include "almacen/FotosLocales.h"
#include "almacen/Locaciones.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "locaciones/ExifFoto.h"
#include "locaciones/FechaFoto.h"
#include "locaciones/ImagenLocacion.h"
#include "locaciones/VistaDiagramaSolar.h"
#include "locaciones/VistaExifFoto.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "plataforma/VideoLocal.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cmath>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::escalada;
using EstiloLocacion::rotulo;

namespace {

constexpr int ladoFoto = 2400;
// On the 0 to 100 scale of QImageWriter; used for the still frame that stands for a video.
constexpr int calidadPoster = 82;
// A cap in pixels: with the 3/4 ratio in `heightForWidth`, cards 294 pixels wide or more reach it.
constexpr int altoMiniatura = 220;
// This and `caption2` are factors on a widget's own font size, not sizes in points.
constexpr double caption = 0.85;
constexpr double caption2 = 0.8;

// The type of "videoRuta" decides, not its content: a missing or null value means a photo, while
// an empty string would still count as a video.
bool esVideo(const QJsonObject &foto)
{
    return foto.value(u"videoRuta").isString();
}

std::optional<QString> tomadaEn(const QJsonObject &foto)
{
    return Locaciones::texto(foto.value(u"tomadaEn"));
}

// What one chosen file sends; worked out on the pool, away from the window.
struct Preparada
{
    // The failure as the user reads it.
    std::optional<QString> fallo;
    // None, without a failure: the file is skipped.
    std::optional<QByteArray> foto;
    // Filled by `prepararVideo` alone; for a video, `foto` then carries its poster frame.
    std::optional<QByteArray> video;
    // The same text that `exif` holds under "fecha", kept apart because the upload takes it as its
    // own argument.
    std::optional<QString> tomadaEn;
    QJsonObject exif;
};

// Wraps a failure as a value, so the pool function can hand it back as an ordinary result; `subir`
// turns it into an exception later.
Preparada fallida(const QString &fallo)
{
    Preparada preparada;
    preparada.fallo = fallo;
    return preparada;
}

// Reads the whole file into memory, recompresses it and takes the camera tags. An unreadable file,
// an empty one and one that can't be recompressed each come back as `fallo`.
Preparada prepararFoto(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return fallida(QCoreApplication::translate("FotosLocacion", "No se pudo leer «%1»: %2")
                           .arg(QFileInfo(ruta).fileName(), archivo.errorString()));
    const QByteArray datos = archivo.readAll();
    // In a batch of many, the empty one is named.
    if (datos.isEmpty())
        return fallida(QCoreApplication::translate("FotosLocacion",
                                                   "«%1» está vacío: no tiene ninguna imagen.")
                           .arg(QFileInfo(ruta).fileName()));
    // No result here means the bytes could not be turned into an image, so the user gets the
    // message about the format.
    const std::optional<QByteArray> jpeg = FotosLocales::comprimir(datos, ladoFoto);
    if (!jpeg)
        return fallida(FotosLocales::sinFormato());
    Preparada lista;
    lista.foto = jpeg;
    // The camera's tags are those of the file as chosen: the recompressed copy has none.
    lista.exif = ExifFoto::leer(datos);
    lista.tomadaEn = Locaciones::texto(lista.exif.value(u"fecha"));
    return lista;
}

// Builds the poster, the optional duration and date, and the MP4 data. The steps share one try
// block: an Error from any of them discards what was already gathered and returns only its text.
Preparada prepararVideo(const QString &ruta)
{
    Preparada lista;
    try {
        const QImage cuadro = VideoLocal::fotograma(ruta);
        QBuffer poster;
        poster.open(QIODevice::WriteOnly);
        QImageWriter escritor(&poster, "jpeg");
        escritor.setQuality(calidadPoster);
        // A frame no JPEG can hold skips the video without a word.
        if (!escritor.write(cuadro))
            return {};
        lista.foto = poster.data();

        const std::optional<double> segundos = VideoLocal::duracion(ruta);
        // NaN or infinity has no valid conversion to an integer, so such a duration is left out. A
        // finite one is stored in whole seconds: 12.6 becomes 13.
        if (segundos && std::isfinite(*segundos))
            lista.exif.insert(QStringLiteral("duracion"), qint64(std::round(*segundos)));
        if (const std::optional<QDateTime> creado = VideoLocal::fechaCreacion(ruta)) {
            const QString texto = FotosLocacion::fechaDeReloj(*creado);
            lista.exif.insert(QStringLiteral("fecha"), texto);
            lista.tomadaEn = texto;
        }
        // Last, so a video whose frame can't be written as JPEG has already returned without this
        // work.
        lista.video = VideoLocal::mp4(ruta);
    } catch (const Error &error) {
        return fallida(error.descripcion());
    }
    return lista;
}

// Runs on the pool: the kind of file by what it holds and its name; an unknown kind is a photo.
Preparada preparar(const QString &ruta)
{
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(ruta);
    if (tipo.name().startsWith(u"video/"))
        return prepararVideo(ruta);
    return prepararFoto(ruta);
}

// The name filter of the open panel: every image format this machine reads, and the videos.
QString filtroPanel()
{
    // Becomes a Qt name filter: patterns separated by spaces inside the parentheses, as in "Fotos
    // y videos (*.png *.heic *.mp4)".
    QStringList patrones;
    for (const QByteArray &formato : QImageReader::supportedImageFormats())
        patrones.append(QStringLiteral("*.") + QString::fromLatin1(formato));
    // Read by libheif (`FotoHeic`), not by an image plugin.
    patrones.append({QStringLiteral("*.heic"), QStringLiteral("*.heif")});
    patrones.append({QStringLiteral("*.mp4"), QStringLiteral("*.m4v"), QStringLiteral("*.mov")});
    return QCoreApplication::translate("FotosLocacion", "Fotos y videos (%1)")
        .arg(patrones.join(u' '));
}

// A capsule of colour behind a short text: 2 pixels of margin above and below, 6 at the sides.
QString capsula(const QColor &fondo)
{
    // HexArgb writes the alpha first, which style sheets also expect: black with alpha 153 gives
    // "#99000000", about 60 % opaque. The plain "#RRGGBB" form would lose the transparency.
    return QStringLiteral("background: %1; color: white; border: none; border-radius: 8px;"
                          " padding: 2px 6px;")
        .arg(fondo.name(QColor::HexArgb));
}

// The card's image: it fills the card's width, at most `altoMiniatura` high, with rounded
// corners and a faint outline, and the card's two overlays on top.
// The faint outline over an image's rounded edge; clicks go through it.
class Contorno : public QWidget
{
public:
    explicit Contorno(QWidget *padre)
        : QWidget(padre)
    {
        // This widget covers the whole image, so without the attribute it would take the clicks
        // meant for what lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(conOpacidad(palette().color(QPalette::WindowText), 0.1), 1));
        pintor.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the one-pixel pen wholly inside the widget. The radius of 6
        // must match the one of the mask in `Miniatura::resizeEvent`, or line and image edge part
        // at the corners.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// Stacks the image, the outline and the overlays without a layout: `resizeEvent` places them by
// hand, and the card's layout learns the height from `heightForWidth`.
class Miniatura : public QWidget
{
public:
    Miniatura(ImagenLocacion *imagen, QWidget *padre)
        : QWidget(padre)
        , m_imagen(imagen)
    {
        // The image comes without a parent; from here on this widget owns it. The outline is
        // created afterwards, which puts it above the image.
        m_imagen->setParent(this);
        m_contorno = new Contorno(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumWidth(10);
    }

    // The overlays at the top corners, above the image and its outline.
    void poner(QWidget *izquierda, QWidget *derecha)
    {
        // Only stores and raises them; their place is set at the next resize. It must therefore be
        // called before the thumbnail gets its size from the card's layout. The left one may be
        // null.
        m_izquierda = izquierda;
        m_derecha = derecha;
        for (QWidget *encima : {izquierda, derecha})
            if (encima)
                encima->raise();
    }

    bool hasHeightForWidth() const override { return true; }
    // Three quarters of the width up to the cap: 200 wide gives 150 high, 400 wide gives 220
    // instead of 300.
    int heightForWidth(int ancho) const override { return std::min(altoMiniatura, ancho * 3 / 4); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {10, 40}; }

protected:
    void resizeEvent(QResizeEvent *evento) override
    {
        QWidget::resizeEvent(evento);
        m_imagen->setGeometry(rect());
        m_contorno->setGeometry(rect());
        QPainterPath redondeado;
        redondeado.addRoundedRect(QRectF(rect()), 6, 6);
        // The image is a child widget that paints its own rectangle, so its corners have to be cut
        // with a mask. The mask depends on the size and is made again at each resize.
        m_imagen->setMask(QRegion(redondeado.toFillPolygon().toPolygon()));
        constexpr int margen = 4;
        if (m_izquierda) {
            m_izquierda->adjustSize();
            m_izquierda->move(margen, margen);
        }
        if (m_derecha) {
            m_derecha->adjustSize();
            // Measured from the right edge after `adjustSize`, since the width must be final: in a
            // card 300 wide, a 20-pixel button lands at x = 276.
            m_derecha->move(width() - margen - m_derecha->width(), margen);
        }
    }

private:
    ImagenLocacion *m_imagen;
    Contorno *m_contorno;
    QWidget *m_izquierda = nullptr;
    QWidget *m_derecha = nullptr;
};

// A flat button that looks like a link: the text takes the palette's link colour, so it follows
// the theme in force when the button is made.
QPushButton *enlace(const QString &texto, double escala, QFont::Weight peso, QWidget *padre)
{
    auto *boton = new QPushButton(texto, padre);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setFont(escalada(boton->font(), escala, peso));
    QPalette paleta = boton->palette();
    paleta.setColor(QPalette::ButtonText, paleta.color(QPalette::Link));
    boton->setPalette(paleta);
    return boton;
}

} // namespace

FotosLocacion::FotosLocacion(const QJsonObject &ficha, SesionGuion *sesion, QWidget *parent)
    : QWidget(parent)
    , m_ficha(ficha)
    , m_sesion(sesion)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 4, 0, 0);
    columna->setSpacing(12);
    columna->setAlignment(Qt::AlignTop);

    auto *cabecera = new QHBoxLayout;
    m_cuenta = rotulo(QString(), caption, this);
    m_cuenta->setObjectName(QStringLiteral("cuenta"));
    cabecera->addWidget(m_cuenta);
    cabecera->addStretch();
    m_agregar = new QPushButton(this);
    m_agregar->setObjectName(QStringLiteral("agregar"));
    // Inside a dialog a push button would otherwise be a candidate for the Enter key, and Enter in
    // a text field could open the file panel.
    m_agregar->setAutoDefault(false);
    connect(m_agregar, &QPushButton::clicked, this, &FotosLocacion::agregar);
    cabecera->addWidget(m_agregar);
    columna->addLayout(cabecera);

    m_rejilla = new QWidget(this);
    m_rejilla->setObjectName(QStringLiteral("rejilla"));
    m_celdas = new QGridLayout(m_rejilla);
    m_celdas->setContentsMargins(0, 0, 0, 0);
    m_celdas->setHorizontalSpacing(12);
    m_celdas->setVerticalSpacing(14);
    // Equal stretch gives each column a third of the width, so a lone photo stays in the first
    // third instead of spreading over the row.
    for (int i = 0; i < 3; ++i) {
        m_celdas->setColumnStretch(i, 1);
        m_celdas->setColumnMinimumWidth(i, 10);
    }
    columna->addWidget(m_rejilla);
    columna->addStretch();

    // These two calls write to the label, the button and the grid, so they come after all three
    // exist.
    mostrarBoton();
    mostrar();
}

FotosLocacion::~FotosLocacion() = default;

// Takes the record without announcing it; `mostrar` decides whether the cards can stay or must be
// built again.
void FotosLocacion::setFicha(const QJsonObject &ficha)
{
    m_ficha = ficha;
    mostrar();
}

// A "fotos" that is missing or no array gives an empty list. An element that is no object becomes
// an empty one rather than being dropped, so positions here match those in the record.
QList<QJsonObject> FotosLocacion::fotos() const
{
    QList<QJsonObject> lista;
    for (const QJsonValue &foto : m_ficha.value(u"fotos").toArray())
        lista.append(foto.toObject());
    return lista;
}

// A kind with zero items is left out: 3 and 2 give "3 fotos · 2 videos", 0 and 2 give "2 videos",
// and 0 and 0 give the sentence for an empty sheet.
QString FotosLocacion::textoCuenta(int fotos, int videos)
{
    QStringList partes;
    if (fotos > 0)
        partes.append(tr("%n fotos", nullptr, fotos));
    if (videos > 0)
        partes.append(tr("%n videos", nullptr, videos));
    if (partes.isEmpty())
        return tr("Sin fotos todavía.");
    return partes.join(QStringLiteral(" · "));
}

// Goes through `FechaFoto` so that a video's date is written in the same form as that of the
// cards' date field.
QString FotosLocacion::fechaDeReloj(const QDateTime &momento)
{
    return FechaFoto::escribir(momento);
}

// Splits the text by position: the first 10 characters are the day, and the time starts at
// character 11. A time of "16:30" gives the numbers 16 and 30, hence the hour 16.5. `hoy` serves
// only for a photo without a date, which gets no hour.
FotosLocacion::Diagrama FotosLocacion::diagramaDe(const std::optional<QString> &tomadaEn,
                                                  const QDate &hoy)
{
    if (!tomadaEn)
        return {hoy.toString(QStringLiteral("yyyy-MM-dd")), std::nullopt};
    QList<double> numeros;
    for (const QString &pieza : tomadaEn->mid(11).split(u':', Qt::SkipEmptyParts)) {
        bool bien = false;
        const double numero = pieza.toDouble(&bien);
        if (bien)
            numeros.append(numero);
    }
    std::optional<double> hora;
    // Only exactly two numbers make an hour. A piece that doesn't parse is dropped, so "16:xx"
    // leaves one number and no hour, while the day is still used.
    if (numeros.size() == 2)
        hora = numeros.at(0) + numeros.at(1) / 60;
    return {tomadaEn->left(10), hora};
}

// Label and enabled state both derive from `m_subiendo`, so this has to run after every change of
// that counter.
void FotosLocacion::mostrarBoton()
{
    m_agregar->setText(m_subiendo < 1 ? tr("+ Agregar fotos o videos")
                                      : tr("Subiendo %n…", nullptr, m_subiendo));
    m_agregar->setEnabled(m_subiendo <= 0);
}

void FotosLocacion::mostrar()
{
    const QList<QJsonObject> lista = fotos();
    int videos = 0;
    for (const QJsonObject &foto : lista)
        videos += esVideo(foto) ? 1 : 0;
    // Photos are what remains after the videos: 5 items with 2 videos count as 3 photos.
    m_cuenta->setText(textoCuenta(int(lista.size()) - videos, videos));

    // The same items in the same order: the cards stay and show the new values, so a field the
    // user is in keeps its focus and its text.
    QList<std::pair<std::optional<qint64>, bool>> claves;
    // Id and kind identify a card, in order. A new main photo, an added item or a removed one
    // changes this list and forces a rebuild, which also renews the positions the cards' handlers
    // captured.
    for (const QJsonObject &foto : lista)
        claves.append({Locaciones::id(foto), esVideo(foto)});
    if (claves == m_mostradas && m_celdas->count() == lista.size()) {
        // Cards were added to the layout in list order, so layout item i belongs to photo i.
        for (qsizetype i = 0; i < lista.size(); ++i)
            actualizar(m_celdas->itemAt(int(i))->widget(), lista.at(i));
        return;
    }
    m_mostradas = claves;

    // Later, not now: a new record may come while a card's own handler runs (a reply arriving
    // during the question of its remove button). Until then the old card says nothing more: its
    // description field would save again as it loses the focus.
    while (QLayoutItem *item = m_celdas->takeAt(0)) {
        if (QWidget *vieja = item->widget()) {
            // Cuts only the connections from the card's parts to this view; those among the parts
            // themselves stay.
            for (QObject *parte : vieja->findChildren<QObject *>())
                disconnect(parte, nullptr, this, nullptr);
            // Deletion waits for the event loop, so without hiding it the old card would still be
            // visible among the new ones.
            vieja->hide();
            vieja->deleteLater();
        }
        // `takeAt` hands the layout item over to the caller; deleting it doesn't delete the
        // widget.
        delete item;
    }
    // Position 4 goes to row 1, column 1, counting from 0. The main-photo mark makes sense only
    // among several, hence the flag for two or more.
    for (qsizetype i = 0; i < lista.size(); ++i)
        m_celdas->addWidget(tarjeta(int(i), lista.at(i), lista.size() >= 2), int(i / 3), int(i % 3),
                            Qt::AlignTop);
}

// Looks the parts up by type, so a card must hold at most one of each. The mark and the photo or
// video kind need no update, because this runs only when ids, kinds and order are unchanged.
void FotosLocacion::actualizar(QWidget *tarjeta, const QJsonObject &foto)
{
    if (auto *imagen = tarjeta->findChild<ImagenLocacion *>())
        imagen->setRuta(Locaciones::texto(foto.value(u"ruta")));
    if (auto *descripcion = tarjeta->findChild<CampoLocacion *>())
        descripcion->setValor(Locaciones::texto(foto.value(u"descripcion")).value_or(QString()));
    if (auto *fecha = tarjeta->findChild<FechaFoto *>())
        fecha->setValor(tomadaEn(foto));
}

// A position outside the record shown gives none, which the callers treat as nothing to act on.
std::optional<QJsonObject> FotosLocacion::fotoEn(int indice) const
{
    const QList<QJsonObject> lista = fotos();
    if (indice < 0 || indice >= lista.size())
        return std::nullopt;
    return lista.at(indice);
}

// Builds one card and connects its actions. The handlers capture the position, not the photo.
QWidget *FotosLocacion::tarjeta(int indice, const QJsonObject &foto, bool conInsignia)
{
    // The card's actions read its item from the record shown at the time: the card outlives
    // records that only change its values.
    const bool principal = indice == 0;
    auto *tarjeta = new QWidget(m_rejilla);
    tarjeta->setObjectName(QStringLiteral("tarjeta"));
    auto *columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(5);

    auto *imagen = new ImagenLocacion(Locaciones::texto(foto.value(u"ruta")),
                                      SesionGuion::cliente(), esVideo(foto));
    auto *miniatura = new Miniatura(imagen, tarjeta);
    QWidget *izquierda = nullptr;
    // The first of several photos gets a label, the others a button to take its place, and a lone
    // photo neither.
    if (conInsignia && principal) {
        auto *insignia = new QLabel(tr("★ Principal"), miniatura);
        insignia->setObjectName(QStringLiteral("principal"));
        insignia->setFont(escalada(insignia->font(), caption2, QFont::DemiBold));
        insignia->setStyleSheet(capsula(QColor(255, 149, 0)));
        izquierda = insignia;
    } else if (conInsignia) {
        auto *hacer = new QPushButton(tr("☆ Hacer principal"), miniatura);
        hacer->setObjectName(QStringLiteral("hacerPrincipal"));
        hacer->setCursor(Qt::PointingHandCursor);
        hacer->setFont(escalada(hacer->font(), caption2, QFont::DemiBold));
        hacer->setStyleSheet(capsula(QColor(0, 0, 0, 153)));
        connect(hacer, &QPushButton::clicked, this, [this, indice] {
            if (const std::optional<QString> ruta = subruta(indice, QStringLiteral("/principal")))
                cambiar(QStringLiteral("POST"), *ruta);
        });
        izquierda = hacer;
    }
    auto *quitarFoto
        = new QPushButton(Iconos::icono(QStringLiteral("xmark"), Qt::white), QString(), miniatura);
    quitarFoto->setObjectName(QStringLiteral("quitarFoto"));
    quitarFoto->setAccessibleName(tr("Quitar"));
    quitarFoto->setToolTip(tr("Quitar"));
    quitarFoto->setCursor(Qt::PointingHandCursor);
    quitarFoto->setIconSize(QSize(10, 10));
    quitarFoto->setFixedSize(20, 20);
    // A radius of half the fixed 20-pixel side makes the button a circle.
    quitarFoto->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 10px;")
                                  .arg(QColor(0, 0, 0, 153).name(QColor::HexArgb)));
    connect(quitarFoto, &QPushButton::clicked, this, [this, indice] {
        QPointer<FotosLocacion> yo(this);
        // The item asked about, whatever the record is when the answer comes.
        const std::optional<QString> ruta = subruta(indice);
        // The order matters: without a valid path no question is asked, and `yo` is tested after
        // the question, since the view may be destroyed while it is open.
        if (!ruta
            || !Escritorio::actual().confirmar(tr("¿Quitar esta foto?"), QString(), tr("Quitar"))
            || !yo)
            return;
        yo->quitar(*ruta);
    });
    miniatura->poner(izquierda, quitarFoto);
    columna->addWidget(miniatura);

    auto *descripcion
        = new CampoLocacion(QString(), Locaciones::texto(foto.value(u"descripcion")).value_or(""),
                            tr("Descripción (opcional)"), false, 3, QString(), tarjeta);
    descripcion->setObjectName(QStringLiteral("descripcion"));
    connect(descripcion, &CampoLocacion::guardado, this, [this, indice](const QString &texto) {
        if (const std::optional<QString> ruta = subruta(indice))
            cambiar(QStringLiteral("PATCH"), *ruta,
                    QJsonObject {{QStringLiteral("descripcion"), texto}});
    });
    columna->addWidget(descripcion);

    auto *fecha = new FechaFoto(tomadaEn(foto), tarjeta);
    fecha->setObjectName(QStringLiteral("fecha"));
    connect(fecha, &FechaFoto::guardado, this, [this, indice](const std::optional<QString> &texto) {
        // A cleared date is sent as an explicit null under "tomadaEn", not as an empty text or a
        // missing key.
        if (const std::optional<QString> ruta = subruta(indice))
            cambiar(QStringLiteral("PATCH"), *ruta,
                    QJsonObject {{QStringLiteral("tomadaEn"),
                                  texto ? QJsonValue(*texto) : QJsonValue(QJsonValue::Null)}});
    });
    columna->addWidget(fecha);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(4);
    auto *diagrama = enlace(tr("☀ Ver diagrama solar"), caption, QFont::Normal, tarjeta);
    diagrama->setObjectName(QStringLiteral("verDiagrama"));
    connect(diagrama, &QPushButton::clicked, this, [this, indice] {
        if (const std::optional<QJsonObject> foto = fotoEn(indice))
            abrirDiagrama(*foto);
    });
    fila->addWidget(diagrama);
    fila->addStretch();
    auto *exif = enlace(QStringLiteral("EXIF"), caption2, QFont::DemiBold, tarjeta);
    exif->setObjectName(QStringLiteral("verExif"));
    exif->setToolTip(tr("Datos de la cámara y dónde se tomó"));
    connect(exif, &QPushButton::clicked, this, [this, indice] {
        if (const std::optional<QJsonObject> foto = fotoEn(indice))
            abrirExif(*foto);
    });
    fila->addWidget(exif);
    columna->addLayout(fila);
    return tarjeta;
}

void FotosLocacion::abrirExif(const QJsonObject &foto)
{
    if (m_exif)
        m_exif->close();
    auto *hoja = new VistaExifFoto(foto, m_ficha, m_sesion, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    connect(hoja, &VistaExifFoto::listo, this, [this, hoja](const QJsonObject &ficha) {
        // The receivers of `cambiada` may close or destroy the sheet, so it is closed only if it
        // still exists afterwards.
        QPointer<VistaExifFoto> sigue(hoja);
        Q_EMIT cambiada(ficha);
        if (sigue)
            sigue->close();
    });
    m_exif = hoja;
    hoja->open();
}

void FotosLocacion::abrirDiagrama(const QJsonObject &foto)
{
    // Closing the earlier sheet first is needed: its `finished` handler clears `m_diagrama`, and
    // after the assignment below it would wipe the new values.
    if (m_hojaDiagrama)
        m_hojaDiagrama->close();
    // Today is the date on the wall here, not at Greenwich.
    m_diagrama = diagramaDe(tomadaEn(foto), Escritorio::actual().ahora().date());
    auto *hoja = new QDialog(this);
    hoja->setObjectName(QStringLiteral("hojaDiagrama"));
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->setWindowTitle(tr("Diagrama solar"));
    auto *marco = new QVBoxLayout(hoja);
    marco->setContentsMargins(16, 16, 16, 16);
    auto *vista = new VistaDiagramaSolar(Locaciones::numero(m_ficha.value(u"latitud")),
                                         Locaciones::numero(m_ficha.value(u"longitud")),
                                         m_diagrama->fecha, m_diagrama->hora, true, hoja);
    connect(vista, &VistaDiagramaSolar::cerrar, hoja, &QDialog::close);
    marco->addWidget(vista);
    hoja->setFixedWidth(560);
    connect(hoja, &QDialog::finished, this, [this] { m_diagrama.reset(); });
    m_hojaDiagrama = hoja;
    hoja->open();
}

// Builds the path below the locations request: location 12, photo 34 and "/principal" give
// "12/fotos/34/principal". A position that no longer exists, a missing id and a lost session end
// alike, with a notice and no path.
std::optional<QString> FotosLocacion::subruta(int indice, const QString &resto)
{
    // Without an integer id on both, a request would name another location or photo.
    const std::optional<qint64> locacion = Locaciones::id(m_ficha);
    const std::optional<qint64> id = Locaciones::id(fotoEn(indice).value_or(QJsonObject()));
    if (!locacion || !id || !m_sesion) {
        Q_EMIT avisar(Locaciones::avisoSinId());
        return std::nullopt;
    }
    return QString::number(*locacion) + QStringLiteral("/fotos/") + QString::number(*id) + resto;
}

// Starts the request and drops the task: the coroutine runs on by itself and reports through
// `avisar` or `cambiada`.
void FotosLocacion::cambiar(const QString &metodo, const QString &ruta,
                            std::optional<QJsonObject> cuerpo)
{
    enviarCambio(metodo, ruta, std::move(cuerpo));
}

// Takes its arguments by value, since references to the caller's locals would dangle once the
// coroutine suspends. After the wait the view is reached only through `yo`.
QCoro::Task<> FotosLocacion::enviarCambio(QString metodo, QString ruta,
                                          std::optional<QJsonObject> cuerpo)
{
    QPointer<FotosLocacion> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    QJsonObject respuesta;
    try {
        respuesta = co_await sesion->locaciones(metodo, ruta, cuerpo);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (yo)
        Q_EMIT yo->cambiada(respuesta);
}

// Two requests in a row: the deletion, then a read of the location, whose answer goes out through
// `cambiada`. If either fails, the user gets a notice and the shown record stays.
QCoro::Task<> FotosLocacion::quitar(QString ruta)
{
    QPointer<FotosLocacion> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    // Taken from the path, "12" out of "12/fotos/34", so the record read back belongs to the
    // photo's location even if the sheet has meanwhile changed to another.
    const QString locacion = ruta.section(u'/', 0, 0);
    QJsonObject respuesta;
    try {
        co_await sesion->locaciones(QStringLiteral("DELETE"), ruta);
        // The session may have gone during the deletion, so it is tested again before its next
        // use.
        if (!sesion)
            co_return;
        respuesta = co_await sesion->locaciones(QStringLiteral("GET"), locacion);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (yo)
        Q_EMIT yo->cambiada(respuesta);
}

void FotosLocacion::agregar()
{
    // One batch at a time: the counter belongs to a single run of `subirTodas`.
    if (m_subiendo > 0)
        return;
    if (!Locaciones::id(m_ficha) || !m_sesion) {
        Q_EMIT avisar(Locaciones::avisoSinId());
        return;
    }
    Escritorio::Pedido panel;
    panel.titulo = tr("Agregar fotos o videos");
    panel.filtro = filtroPanel();
    panel.padre = window();
    const QStringList rutas = Escritorio::actual().elegirArchivos(panel);
    if (rutas.isEmpty())
        return;
    // Set before the upload starts, so the button is disabled and shows the count from the first
    // file on.
    m_subiendo = int(rutas.size());
    mostrarBoton();
    subirTodas(rutas);
}

// Uploads the files strictly one by one. A file that fails is reported and the batch goes on with
// the next.
QCoro::Task<> FotosLocacion::subirTodas(QStringList rutas)
{
    QPointer<FotosLocacion> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    const QString locacion = QString::number(Locaciones::id(m_ficha).value_or(0));
    for (const QString &ruta : rutas) {
        std::optional<QString> fallo;
        try {
            co_await subir(ruta);
        } catch (const Error &error) {
            fallo = error.descripcion();
        }
        if (!yo)
            co_return;
        if (fallo)
            Q_EMIT yo->avisar(*fallo);
        // Tested a second time because a receiver of `avisar` may destroy the view.
        if (!yo)
            co_return;
        // Failed and skipped files count down too; with three files it goes 3, 2, 1, 0, and at 0
        // the button can be used again.
        --yo->m_subiendo;
        yo->mostrarBoton();
    }
    if (!sesion)
        co_return;
    // The record after the batch is the service's own; a failure here leaves the one shown.
    QJsonObject ficha;
    try {
        ficha = co_await sesion->locaciones(QStringLiteral("GET"), locacion);
    } catch (const Error &) {
        co_return;
    }
    if (yo)
        Q_EMIT yo->cambiada(ficha);
}

QCoro::Task<> FotosLocacion::subir(QString ruta)
{
    const QPointer<SesionGuion> sesion = m_sesion;
    // Read before the first wait, as are the session and the arguments: afterwards this object may
    // no longer exist, so nothing below touches a member.
    const qint64 locacion = Locaciones::id(m_ficha).value_or(0);
    // Reading, recompressing and converting can take long: the window stays live meanwhile.
    const Preparada lista = co_await QtConcurrent::run(preparar, ruta);
    // The failure crossed from the pool as a value and becomes an exception only here.
    if (lista.fallo)
        throw ErrorArchivo(*lista.fallo);
    // Ends quietly, with nothing uploaded, when the frame could not be written as JPEG or the
    // session is gone.
    if (!lista.foto || !sesion)
        co_return;
    co_await sesion->subirFotoLocacion(locacion, *lista.foto, lista.video, lista.tomadaEn,
                                       lista.exif);
}
