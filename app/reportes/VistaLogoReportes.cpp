/*
 * Shows and drives the sheet that picks a script's report logo. The first show fetches the library
 * into m_logos, and rehacerOpciones turns that list into clickable rows. A click hands elegir a
 * small set of setting changes, which it stores through the session. The orange marks do not come
 * from the click: refrescarMarcas reads them back from the session's settings whenever those
 * change. An upload replaces m_logos with the list in the reply and may then choose the new logo.
 * The sheet can be destroyed during a network wait, so the coroutines check a QPointer to it
 * before touching its members again.
 */
#include "VistaLogoReportes.h"

#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "reportes/LogoRemoto.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include "comun/Error.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <filesystem>
#include <variant>

namespace {

// Used for both the check and the border of the row in force, so the two match.
const QColor naranjaLogo(255, 149, 0);

// Scales the widget's own font instead of fixing a size, so small text follows the desktop's
// setting: 10 pt becomes 8.5 pt.
QFont fuenteEpigrafe(const QWidget &widget)
{
    QFont fuente = widget.font();
    fuente.setPointSizeF(fuente.pointSizeF() * 0.85);
    return fuente;
}

// Takes the palette's text color at 60 percent opacity, so it suits light and dark themes without
// a color of its own.
QColor secundarioLogo(const QWidget &widget)
{
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(0.6);
    return color;
}

// Service records are read by key; a "ruta" that is not text compares as empty text.
QString rutaDe(const QJsonObject &logo)
{
    return logo.value(u"ruta").toString();
}

// Keeps a missing address apart from a given one: an absent or null "url" gives nullopt, the same
// value the "Ninguno" row passes for having no picture.
std::optional<QUrl> urlDe(const QJsonObject &logo)
{
    const QJsonValue url = logo.value(u"url");
    if (!url.isString())
        return std::nullopt;
    return QUrl(url.toString());
}

// Only a JSON true counts; a missing key, a 1 or the text "true" reads as false.
bool predeterminado(const QJsonObject &logo)
{
    return logo.value(u"predeterminado").toBool();
}

// The "logos" array of a reply, when it is an array of records.
std::optional<QList<QJsonObject>> logosDe(const QJsonObject &respuesta)
{
    const QJsonValue valor = respuesta.value(u"logos");
    if (!valor.isArray())
        return std::nullopt;
    QList<QJsonObject> logos;
    for (const QJsonValue &logo : valor.toArray()) {
        // One element that is not a record rejects the whole list, so a record followed by a 3
        // gives nullopt and not a list of one. The callers take that differently: cargar falls
        // back to an empty library, while subir keeps the list it already has.
        if (!logo.isObject())
            return std::nullopt;
        logos.append(logo.toObject());
    }
    return logos;
}

// Prefers the description carried by the application's own Error; other exceptions give only
// what(), read as UTF-8.
QString descripcion(const std::exception &error)
{
    if (const auto *propio = dynamic_cast<const Error *>(&error))
        return propio->descripcion();
    return QString::fromUtf8(error.what());
}

// The file could not be found or read. It is a type of its own so that the variant tells it apart
// from a file that was reached but refused.
struct NoSeLee
{
};
// The file is there but is not regular, is too large or does not decode. This is the result that
// subir answers with the size message.
struct NoSirve
{
};

// The chosen image whole, or why not. The path is the user's pick, but it may be a link, a pipe
// or a device: only a regular file (links followed) of at most `maximo` bytes that decodes as an
// image is taken, and nothing else is ever opened, so a pipe cannot hang the window.
std::variant<QByteArray, NoSeLee, NoSirve> leerImagen(const QString &ruta, qint64 maximo)
{
    // Links are resolved first, so the type check, the size check and the open below work on the
    // same final path. A missing file or a dangling link gives an empty path.
    const QString real = QFileInfo(ruta).canonicalFilePath();
    if (real.isEmpty())
        return NoSeLee {};
    std::error_code fallo;
    // The overload with an error code reports a failed lookup in `fallo` instead of throwing out
    // of this function.
    const auto estado = std::filesystem::status(real.toStdString(), fallo);
    if (fallo || !std::filesystem::is_regular_file(estado))
        return NoSirve {};
    QFile archivo(real);
    // Refuses a large file before any of it is read. The limit itself is allowed: 5,000,000 bytes
    // pass and 5,000,001 do not.
    if (archivo.size() > maximo)
        return NoSirve {};
    if (!archivo.open(QIODevice::ReadOnly))
        return NoSeLee {};
    // One byte more than allowed tells a file that grew since it was measured.
    const QByteArray datos = archivo.read(maximo + 1);
    // A failed read also returns a short or empty array, so the error state is what separates it
    // from a file that really is that short.
    if (archivo.error() != QFileDevice::NoError)
        return NoSeLee {};
    // The size goes first, so an oversized file is not decoded. The decoded image is only a test
    // and is dropped; the caller gets the file's own bytes, unchanged. An empty file ends here
    // too, as it decodes to a null image.
    if (datos.size() > maximo || QImage::fromData(datos).isNull())
        return NoSirve {};
    return datos;
}

// One choice of the sheet: the logo, its title and detail, and the orange check when it is the
// one in force. The whole row takes the click.
class OpcionLogo : public QAbstractButton
{
public:
    OpcionLogo(const QString &titulo, const QString &detalle, const std::optional<QUrl> &url,
               QWidget *padre)
        : QAbstractButton(padre)
    {
        setCursor(Qt::PointingHandCursor);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(8, 8, 8, 8);
        fila->setSpacing(10);
        fila->addWidget(new LogoRemoto(url, this), 0, Qt::AlignVCenter);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(1);
        auto *etiqueta = new QLabel(titulo, this);
        etiqueta->setObjectName(QStringLiteral("titulo"));
        textos->addWidget(etiqueta);
        // Library logos that are not the default pass an empty detail and get the title alone.
        if (!detalle.isEmpty()) {
            auto *texto = new QLabel(detalle, this);
            texto->setObjectName(QStringLiteral("detalle"));
            texto->setFont(fuenteEpigrafe(*this));
            QPalette paleta = texto->palette();
            paleta.setColor(QPalette::WindowText, secundarioLogo(*this));
            texto->setPalette(paleta);
            textos->addWidget(texto);
        }
        fila->addLayout(textos);
        fila->addStretch(1);
        m_marca = new QLabel(this);
        m_marca->setObjectName(QStringLiteral("marca"));
        // Drawn for the screen's pixel ratio: at a ratio of 2, the 16 by 16 mark is a pixmap of 32
        // by 32 pixels.
        m_marca->setPixmap(Iconos::icono(QStringLiteral("checkmark.circle.fill"), naranjaLogo)
                               .pixmap(QSize(16, 16), devicePixelRatioF()));
        // The hidden check keeps its place, so nothing in the row shifts when setActivo shows or
        // hides it.
        QSizePolicy politica = m_marca->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        m_marca->setSizePolicy(politica);
        m_marca->hide();
        fila->addWidget(m_marca, 0, Qt::AlignVCenter);
        // Lets clicks on the labels and the picture fall through to the button. It has to stay
        // after the last child is made, because findChildren sees only those that exist by now.
        for (QWidget *hijo : findChildren<QWidget *>())
            hijo->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The state is kept in a dynamic property that paintEvent reads. Changing such a property does
    // not repaint the widget, hence the explicit update().
    void setActivo(bool activo)
    {
        setProperty("activo", activo);
        m_marca->setVisible(activo);
        update();
    }

    // The button has no text or icon of its own to measure; its size is that of the layout inside
    // it.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses. Only the border is drawn here, since the
    // child widgets paint the contents.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.12);
        pintor.setPen(QPen(property("activo").toBool() ? naranjaLogo : borde, 1));
        pintor.setBrush(Qt::NoBrush);
        // A pen 1 wide is centered on its path, so the inset of 0.5 keeps the line whole: in a row
        // 380 wide the path runs from 0.5 to 379.5 and the stroke covers 0 to 380.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QLabel *m_marca;
};

// The open panel for a logo, limited to the image formats that can be read here.
Escritorio::Pedido panelLogo(QWidget *padre)
{
    QStringList patrones;
    // Each format name becomes a pattern, "png" giving "*.png", and the patterns are joined with
    // spaces inside the brackets of the filter. The filter goes by file name only; leerImagen
    // judges the contents.
    for (const QByteArray &formato : QImageReader::supportedImageFormats())
        patrones.append(QStringLiteral("*.") + QString::fromLatin1(formato));
    Escritorio::Pedido panel;
    panel.titulo = VistaLogoReportes::tr("Subir logo");
    panel.filtro = VistaLogoReportes::tr("Imágenes (%1)").arg(patrones.join(u' '));
    panel.padre = padre;
    return panel;
}

} // namespace

// Builds the fixed parts once; later only the option rows are thrown away and made again. Nothing
// is requested here, as the listing starts with the first show.
VistaLogoReportes::VistaLogoReportes(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_cancelacion(std::make_shared<ClienteAPI::Cancelacion>())
{
    setObjectName(QStringLiteral("logoReportes"));
    setWindowTitle(tr("Logo de los reportes"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Logo de los reportes"), this);
    QFont fuente = titulo->font();
    fuente.setBold(true);
    titulo->setFont(fuente);
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    auto *listo = new QPushButton(tr("Listo"), this);
    listo->setObjectName(QStringLiteral("listo"));
    listo->setDefault(true);
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    cabecera->addWidget(listo);
    columna->addLayout(cabecera);

    m_espera = new QProgressBar(this);
    m_espera->setObjectName(QStringLiteral("cargando"));
    // An empty range turns the bar into a busy indicator, as the length of the wait is not known.
    m_espera->setRange(0, 0);
    m_espera->setTextVisible(false);
    m_espera->setMinimumSize(380, 80);
    columna->addWidget(m_espera);

    // Everything that needs the listing sits in this one widget, so a single setVisible swaps it
    // with the waiting bar.
    m_contenido = new QWidget(this);
    auto *contenido = new QVBoxLayout(m_contenido);
    contenido->setContentsMargins(0, 0, 0, 0);
    contenido->setSpacing(12);
    m_desplazable = new QScrollArea(m_contenido);
    m_desplazable->setObjectName(QStringLiteral("opciones"));
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. Its
    // layout is installed before that call, as QScrollArea requires.
    auto *lista = new QWidget;
    m_opciones = new QVBoxLayout(lista);
    m_opciones->setContentsMargins(0, 0, 0, 0);
    m_opciones->setSpacing(6);
    m_desplazable->setWidget(lista);
    contenido->addWidget(m_desplazable);

    m_subir = new QPushButton(tr("Subir logo"), m_contenido);
    m_subir->setObjectName(QStringLiteral("subir"));
    // Push buttons in a dialog take over the Enter key when they get the focus. Turning that off
    // leaves Enter to "Listo", the default button.
    m_subir->setAutoDefault(false);
    connect(m_subir, &QPushButton::clicked, this, [this] { subir(); });
    contenido->addWidget(m_subir, 0, Qt::AlignLeft);
    auto *biblioteca = new QLabel(tr("Se guarda en tu biblioteca"), m_contenido);
    biblioteca->setFont(fuenteEpigrafe(*this));
    QPalette paleta = biblioteca->palette();
    paleta.setColor(QPalette::WindowText, secundarioLogo(*this));
    biblioteca->setPalette(paleta);
    contenido->addWidget(biblioteca);
    auto *linea = new QFrame(m_contenido);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    contenido->addWidget(linea);

    auto *posicion = new QHBoxLayout;
    posicion->addWidget(new QLabel(tr("Posición del logo"), m_contenido));
    m_posicion = new QButtonGroup(this);
    m_posicion->setExclusive(true);
    // The first text of each pair is both the value stored in the settings and the button's object
    // name, which refrescarMarcas compares; the second is translated and only shown.
    for (const auto &[valor, texto] : {std::pair {QStringLiteral("izquierda"), tr("Izquierda")},
                                       std::pair {QStringLiteral("derecha"), tr("Derecha")}}) {
        auto *segmento = new QPushButton(texto, m_contenido);
        segmento->setObjectName(valor);
        segmento->setCheckable(true);
        segmento->setAutoDefault(false);
        m_posicion->addButton(segmento);
        posicion->addWidget(segmento);
        connect(segmento, &QPushButton::clicked, this, [this, valor] {
            // Sends the side alone, so this click says nothing about which logo is in use.
            elegir({{QStringLiteral("logo_posicion"), valor}});
        });
    }
    posicion->addStretch(1);
    contenido->addLayout(posicion);
    columna->addWidget(m_contenido);
    m_contenido->hide();

    // Placed outside m_contenido, so a message does not depend on whether the list is visible.
    m_textoError = new QLabel(this);
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setWordWrap(true);
    m_textoError->setFont(fuenteEpigrafe(*this));
    QPalette rojo = m_textoError->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(rojo);
    m_textoError->hide();
    columna->addWidget(m_textoError);

    // Settings can change from outside this sheet, and so can the right to edit them; both signals
    // lead to the same refresh of marks and enabled controls.
    connect(&sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &VistaLogoReportes::refrescarMarcas);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaLogoReportes::refrescarMarcas);
    // m_cargando is still true, so this call only shows the waiting bar and hides the content.
    rehacerOpciones();
}

// Also covers a sheet destroyed without being closed through done().
VistaLogoReportes::~VistaLogoReportes()
{
    m_cancelacion->cancelar();
}

// Other text is returned as it stands. A value outside the three known modes matches no row in
// refrescarMarcas, so none is marked.
QString VistaLogoReportes::modo() const
{
    const QJsonValue modo
        = m_sesion ? m_sesion->datosConfiguracion().value(u"logo_modo") : QJsonValue();
    return modo.isString() ? modo.toString() : QStringLiteral("cuenta");
}

// Tells which path is stored, not whether it is in force: that also needs modo() to be "guion", as
// refrescarMarcas checks.
std::optional<QString> VistaLogoReportes::elegido() const
{
    const QJsonValue ruta
        = m_sesion ? m_sesion->datosConfiguracion().value(u"logo_override_path") : QJsonValue();
    if (!ruta.isString())
        return std::nullopt;
    return ruta.toString();
}

// Show events can come more than once, so m_mostrada limits the automatic load to the first. The
// returned task is dropped on purpose: a QCoro task starts at the call and goes on without its
// handle.
void VistaLogoReportes::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    cargar();
}

// accept() and reject() both end here, so closing either way stops a listing still on its way. An
// upload is not tied to m_cancelacion and goes on.
void VistaLogoReportes::done(int resultado)
{
    m_cancelacion->cancelar();
    QDialog::done(resultado);
}

QCoro::Task<> VistaLogoReportes::cargar()
{
    // Taken before the first wait; afterwards `this` may already be gone and only this pointer can
    // tell.
    QPointer<VistaLogoReportes> yo(this);
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI api
        = ClienteAPI(cuenta.servidor(), cuenta.token()).cancelablePor(m_cancelacion);
    try {
        const QJsonObject respuesta = co_await api.logos();
        if (!yo)
            co_return;
        m_logos = logosDe(respuesta).value_or(QList<QJsonObject>());
    } catch (const std::exception &error) {
        // The wait can also end in an exception after the sheet is gone, so the check is needed on
        // this path too.
        if (!yo)
            co_return;
        mostrarError(descripcion(error));
    }
    // Reached after success and failure alike, so a failed listing still leaves the default,
    // "Ninguno" and the upload usable. The flag has to change before rehacerOpciones, which reads
    // it to decide what to show.
    m_cargando = false;
    rehacerOpciones();
    Q_EMIT cargaTerminada();
}

QCoro::Task<> VistaLogoReportes::subir()
{
    QPointer<VistaLogoReportes> yo(this);
    if (m_subiendo)
        co_return;
    // The sheet may have been destroyed while the user was choosing, hence the check before `ruta`
    // is used.
    const std::optional<QString> ruta = Escritorio::actual().elegirArchivo(panelLogo(this));
    if (!yo)
        co_return;
    if (!ruta) {
        Q_EMIT subidaTerminada();
        co_return;
    }
    const auto leido = leerImagen(*ruta, maximoBytes);
    if (std::holds_alternative<NoSirve>(leido))
        mostrarError(tr("El logo debe ser una imagen de hasta 5 MB."));
    // Both kinds of refusal leave here, before m_subiendo and the button are changed, so there is
    // nothing to restore.
    if (!std::holds_alternative<QByteArray>(leido)) {
        Q_EMIT subidaTerminada();
        co_return;
    }

    // Held until the reply so that a second click returns at the top. The early exits after the
    // wait skip the reset because the sheet, and the flag with it, no longer exists.
    m_subiendo = true;
    m_subir->setText(tr("Subiendo…"));
    m_subir->setEnabled(false);
    const Cuenta &cuenta = Cuenta::shared();
    // Unlike in cargar, the client is not given m_cancelacion, so closing the sheet does not
    // cancel the request.
    const ClienteAPI api(cuenta.servidor(), cuenta.token());
    try {
        const QJsonObject respuesta
            = co_await api.subirLogo(std::get<QByteArray>(leido), QFileInfo(*ruta).fileName());
        if (!yo)
            co_return;
        // A reply without a usable list leaves the current rows alone. The rows are rebuilt before
        // the choice below, so the new logo already has a row when the marks are refreshed.
        if (const std::optional<QList<QJsonObject>> logos = logosDe(respuesta)) {
            m_logos = *logos;
            rehacerOpciones();
        }
        const QJsonValue nuevo = respuesta.value(u"nuevo");
        const auto dueno = m_sesion ? m_sesion->dueno() : std::nullopt;
        const auto usuario = m_sesion ? m_sesion->usuario() : std::nullopt;
        const std::optional<qint64> idDueno
            = dueno ? std::optional<qint64>(dueno->id) : std::nullopt;
        const std::optional<qint64> idUsuario
            = usuario ? std::optional<qint64>(usuario->id) : std::nullopt;
        // The new logo is chosen only when owner and user have the same id: 7 and 7 choose it,
        // while 7 and 9 leave it in the library only. Two empty ids are equal as well, as happens
        // when the session is gone; elegir then returns by itself.
        if (nuevo.isString() && idDueno == idUsuario) {
            // Mode and path travel in one change, so they are not stored apart. The choice is not
            // awaited: subidaTerminada may come before it is stored, and eleccionTerminada tells
            // its end.
            elegir({{QStringLiteral("logo_modo"), QStringLiteral("guion")},
                    {QStringLiteral("logo_override_path"), nuevo.toString()}});
        }
    } catch (const std::exception &error) {
        if (!yo)
            co_return;
        mostrarError(descripcion(error));
    }
    m_subiendo = false;
    m_subir->setText(tr("Subir logo"));
    m_subir->setEnabled(true);
    Q_EMIT subidaTerminada();
}

// Takes the changes by value because a coroutine outlives the call: a reference to the caller's
// temporary would dangle after the first wait.
QCoro::Task<> VistaLogoReportes::elegir(QJsonObject cambios)
{
    QPointer<VistaLogoReportes> yo(this);
    // A pointer of its own, since m_sesion goes with the sheet while the rest of the choice may
    // still have to run.
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion)
        co_return;
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (fallo) {
        if (yo) {
            mostrarError(*fallo);
            Q_EMIT eleccionTerminada();
        }
        co_return;
    }
    // Runs even when the sheet is gone: the choice is already stored, and the session still has to
    // read the logo that results from it.
    if (sesion)
        co_await sesion->refrescarLogo();
    if (yo)
        Q_EMIT eleccionTerminada();
}

// The text is kept in m_error as well, for error() to return.
void VistaLogoReportes::mostrarError(const QString &texto)
{
    m_error = texto;
    m_textoError->setText(texto);
    m_textoError->show();
}

// Adds one row to the end of the list. `nombre` is more than a label for lookups: refrescarMarcas
// decides from it which rule marks the row.
QAbstractButton *VistaLogoReportes::opcion(const QString &nombre, const QString &titulo,
                                           const QString &detalle, const std::optional<QUrl> &url,
                                           QJsonObject cambios)
{
    auto *fila = new OpcionLogo(titulo, detalle, url, m_desplazable->widget());
    fila->setObjectName(nombre);
    // The changes are copied into the handler, so a click sends what the row was built with, even
    // if m_logos has been replaced since.
    connect(fila, &QAbstractButton::clicked, this, [this, cambios] { elegir(cambios); });
    m_opciones->addWidget(fila);
    // A new child counts as hidden until it is shown, and layouts give hidden widgets no room.
    // Without this, the height measured in rehacerOpciones would miss the rows.
    fila->show();
    return fila;
}

// Throws the rows away and builds them again from m_logos, in a fixed order: account default,
// library, none. While the listing is pending it stops after clearing.
void VistaLogoReportes::rehacerOpciones()
{
    // takeAt hands over the item, which is why it is deleted here. The stretch at the end is an
    // item without a widget, hence the inner test.
    while (QLayoutItem *item = m_opciones->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the sheet at once; deleted later, as its own click may be running.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    m_espera->setVisible(m_cargando);
    m_contenido->setVisible(!m_cargando);
    if (m_cargando)
        return;

    // The account row borrows the picture of the first logo marked as default; with none marked,
    // it is built without an address.
    std::optional<QUrl> deLaCuenta;
    for (const QJsonObject &logo : m_logos) {
        if (predeterminado(logo)) {
            deLaCuenta = urlDe(logo);
            break;
        }
    }
    opcion(QStringLiteral("predeterminado"), tr("Predeterminado"), tr("El de tu cuenta"),
           deLaCuenta, {{QStringLiteral("logo_modo"), QStringLiteral("cuenta")}});
    for (qsizetype i = 0; i < m_logos.size(); ++i) {
        const QJsonObject &logo = m_logos.at(i);
        // The index only makes the name unique. Rows are matched to the settings by path, through
        // the "ruta" property set below.
        auto *fila = opcion(QStringLiteral("biblioteca-%1").arg(i), tr("De tu biblioteca"),
                            predeterminado(logo) ? tr("Predeterminado") : QString(), urlDe(logo),
                            {{QStringLiteral("logo_modo"), QStringLiteral("guion")},
                             {QStringLiteral("logo_override_path"), rutaDe(logo)}});
        // Has to be set before refrescarMarcas runs at the end, which compares it with the chosen
        // path.
        fila->setProperty("ruta", rutaDe(logo));
    }
    opcion(QStringLiteral("ninguno"), tr("Ninguno"), tr("Sin logo en este guion"), std::nullopt,
           {{QStringLiteral("logo_modo"), QStringLiteral("ninguno")}});
    m_opciones->addStretch(1);
    // At most 300 high: a longer library scrolls.
    m_desplazable->setFixedHeight(qMin(300, m_desplazable->widget()->sizeHint().height()));
    refrescarMarcas();
    // The list's height has just changed, so the window is fitted to it again.
    adjustSize();
}

// Only reads the session and updates the controls, so it can run at any time without storing
// anything.
void VistaLogoReportes::refrescarMarcas()
{
    if (!m_sesion)
        return;
    const QString modo = this->modo();
    const std::optional<QString> elegido = this->elegido();
    // Someone who may only read the script keeps the upload, which fills their own library.
    const bool soloLectura = m_sesion->soloLectura();
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    for (int i = 0; i < m_opciones->count(); ++i) {
        // The stretch has no widget, so the cast gives null and the item is skipped.
        auto *fila = dynamic_cast<OpcionLogo *>(m_opciones->itemAt(i)->widget());
        if (!fila)
            continue;
        const QString nombre = fila->objectName();
        // A library row is marked when the mode is "guion" and its path equals the stored one.
        // With no stored path the comparison is false, even for a row whose own path is empty.
        bool activo = false;
        if (nombre == u"predeterminado")
            activo = modo == u"cuenta";
        else if (nombre == u"ninguno")
            activo = modo == u"ninguno";
        else
            activo = modo == u"guion" && elegido == fila->property("ruta").toString();
        fila->setActivo(activo);
        MotivosControles::habilitar(*fila, motivo);
    }
    const QJsonValue posicion = m_sesion->datosConfiguracion().value(u"logo_posicion");
    // Anything but the text "derecha", a missing value included, counts as left.
    const bool derecha = posicion.isString() && posicion.toString() == u"derecha";
    for (QAbstractButton *segmento : m_posicion->buttons()) {
        // setChecked does not emit clicked, so bringing the buttons in line does not send a new
        // choice.
        segmento->setChecked(segmento->objectName() == (derecha ? u"derecha" : u"izquierda"));
        MotivosControles::habilitar(*segmento, motivo);
    }
}
