/*
 * Builds the report form and its thanks page, keeps the screenshot to attach and sends both to the
 * service. User actions change the members `m_captura`, `m_enviando`, `m_enviado` and `m_error`,
 * and then `actualizar` or `mostrarCaptura` redraws the widgets from them. The pending screenshot
 * is taken over from `ReportePendiente` when the form is shown; a chosen or dropped image takes
 * its place through `ponerCaptura`. Sending is a coroutine that may outlive the form, so it looks
 * at the form again only after checking that it still exists.
 */
#include "VistaReportarProblema.h"

#include "menus/ReportePendiente.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include "comun/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int altoMiniatura = 110;
constexpr qreal anchoMaximoPng = 2000;

// Where the text's `n`-th user-perceived character ends; the text's end when it has fewer.
qsizetype finDeCaracteres(const QString &texto, qsizetype n)
{
    // Positions are UTF-16 units, while `n` counts what a reader sees as one character. For an "e"
    // with a combining accent followed by "a", `n` = 1 gives 2, so a cut there never parts the
    // accent from its letter.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype contados = 0;
    qsizetype posicion = 0;
    while (contados < n) {
        const qsizetype siguiente = limites.toNextBoundary();
        if (siguiente < 0)
            return texto.size();
        posicion = siguiente;
        ++contados;
    }
    return posicion;
}

// Counts the boundaries after the start, one for each user-perceived character; an empty text has
// none and gives 0.
qsizetype caracteres(const QString &texto)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype contados = 0;
    while (limites.toNextBoundary() >= 0)
        ++contados;
    return contados;
}

// Builds the dialog's filter from the formats that Qt can read here, so that the dialog offers
// what `QImage` can load: "png" and "jpg" become "(*.png *.jpg)". A free function has no `tr`,
// hence the explicit class context.
QString filtroImagenes()
{
    QStringList patrones;
    for (const QByteArray &formato : QImageReader::supportedImageFormats())
        patrones.append(QStringLiteral("*.") + QString::fromLatin1(formato));
    return QCoreApplication::translate("VistaReportarProblema", "Imágenes (%1)")
        .arg(patrones.join(u' '));
}

QString textoFallo(const QString &descripcion)
{
    return QCoreApplication::translate("VistaReportarProblema", "No se pudo enviar el reporte")
        + QStringLiteral(": ") + descripcion;
}

QLabel *encabezado(const QString &texto, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    QFont letra = etiqueta->font();
    letra.setBold(true);
    letra.setPointSizeF(letra.pointSizeF() * 1.3);
    etiqueta->setFont(letra);
    return etiqueta;
}

} // namespace

// Builds both pages before any state is drawn. The order of insertion matters, because the stacks
// are switched by index: in `m_paginas` 0 is the form and 1 the thanks.
VistaReportarProblema::VistaReportarProblema(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("vistaReportarProblema"));
    setFixedWidth(480);
    auto *marco = new QVBoxLayout(this);
    marco->setContentsMargins(20, 20, 20, 20);
    m_paginas = new QStackedWidget(this);
    marco->addWidget(m_paginas);

    // The form.
    auto *formulario = new QWidget(m_paginas);
    formulario->setObjectName(QStringLiteral("formulario"));
    auto *columna = new QVBoxLayout(formulario);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    columna->addWidget(encabezado(tr("Reportar un problema"), formulario));
    columna->addWidget(new QLabel(tr("¿Qué pasó?"), formulario));
    m_descripcion = new QPlainTextEdit(formulario);
    m_descripcion->setObjectName(QStringLiteral("descripcion"));
    m_descripcion->setFixedHeight(130);
    m_descripcion->setPlaceholderText(tr("Cuéntanos qué estabas haciendo, qué esperabas que "
                                         "pasara y qué pasó en realidad."));
    m_descripcion->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 8px; }"));
    // `actualizar` uses the send button and the error label, which are created further down. The
    // description must therefore not be given a text in this constructor before they exist.
    connect(m_descripcion, &QPlainTextEdit::textChanged, this, &VistaReportarProblema::actualizar);
    columna->addWidget(m_descripcion);

    m_seccionCaptura = new QWidget(formulario);
    m_seccionCaptura->setObjectName(QStringLiteral("seccionCaptura"));
    m_seccionCaptura->setAcceptDrops(true);
    // The section is a plain widget, so its drag and drop events are handled in `eventFilter`
    // instead of in a subclass.
    m_seccionCaptura->installEventFilter(this);
    auto *seccion = new QVBoxLayout(m_seccionCaptura);
    seccion->setContentsMargins(0, 0, 0, 0);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(new QLabel(tr("Captura de pantalla"), m_seccionCaptura));
    auto *opcional = new QLabel(tr("(opcional)"), m_seccionCaptura);
    opcional->setForegroundRole(QPalette::PlaceholderText);
    cabecera->addWidget(opcional);
    cabecera->addStretch();
    auto *elegir = new QPushButton(tr("Elegir imagen…"), m_seccionCaptura);
    elegir->setObjectName(QStringLiteral("elegirImagen"));
    elegir->setFlat(true);
    elegir->setAutoDefault(false);
    elegir->setCursor(Qt::PointingHandCursor);
    connect(elegir, &QPushButton::clicked, this, &VistaReportarProblema::elegirImagen);
    cabecera->addWidget(elegir);
    seccion->addLayout(cabecera);

    m_estadoCaptura = new QStackedWidget(m_seccionCaptura);
    auto *conImagen = new QWidget(m_estadoCaptura);
    auto *columnaImagen = new QVBoxLayout(conImagen);
    columnaImagen->setContentsMargins(0, 0, 0, 0);
    m_imagen = new QLabel(conImagen);
    m_imagen->setObjectName(QStringLiteral("imagen"));
    m_imagen->setAlignment(Qt::AlignLeft);
    m_adjuntar = new QCheckBox(tr("Adjuntar esta captura"), conImagen);
    m_adjuntar->setObjectName(QStringLiteral("adjuntar"));
    // The tick only changes how the picture is drawn; `m_captura` is kept, so ticking again brings
    // it back.
    connect(m_adjuntar, &QCheckBox::toggled, this, &VistaReportarProblema::mostrarCaptura);
    columnaImagen->addWidget(m_imagen);
    columnaImagen->addWidget(m_adjuntar);
    auto *soltarAqui = new QLabel(tr("Elige una imagen o arrástrala aquí"), m_estadoCaptura);
    soltarAqui->setObjectName(QStringLiteral("zonaSoltar"));
    soltarAqui->setAlignment(Qt::AlignCenter);
    soltarAqui->setMinimumHeight(60);
    soltarAqui->setForegroundRole(QPalette::PlaceholderText);
    soltarAqui->setStyleSheet(
        QStringLiteral("QLabel { border: 1px dashed palette(mid); border-radius: 8px; }"));
    // Index 0 is the picture with its tick and index 1 the drop zone, as `mostrarCaptura` expects.
    m_estadoCaptura->addWidget(conImagen);
    m_estadoCaptura->addWidget(soltarAqui);
    seccion->addWidget(m_estadoCaptura);
    columna->addWidget(m_seccionCaptura);

    m_textoError = new QLabel(formulario);
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setWordWrap(true);
    m_textoError->setStyleSheet(QStringLiteral("color: #dc2626;"));
    QFont pequena = m_textoError->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    m_textoError->setFont(pequena);
    m_textoError->hide();
    columna->addWidget(m_textoError);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), formulario);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    cancelar->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancelar, &QPushButton::clicked, this, [this] { window()->close(); });
    m_enviar = new QPushButton(formulario);
    m_enviar->setObjectName(QStringLiteral("enviar"));
    m_enviar->setDefault(true);
    // The returned task is dropped on purpose: a QCoro coroutine runs on without its task object,
    // and `enviar` reports its outcome through the members.
    connect(m_enviar, &QPushButton::clicked, this, [this] { enviar(); });
    botones->addWidget(cancelar);
    botones->addWidget(m_enviar);
    columna->addLayout(botones);
    m_paginas->addWidget(formulario);

    // The thanks.
    auto *gracias = new QWidget(m_paginas);
    gracias->setObjectName(QStringLiteral("gracias"));
    auto *centro = new QVBoxLayout(gracias);
    centro->addStretch();
    auto *simbolo = new QLabel(gracias);
    simbolo->setPixmap(
        Iconos::icono(QStringLiteral("checkmark.circle.fill"), QColor(22, 163, 74)).pixmap(40, 40));
    simbolo->setAlignment(Qt::AlignCenter);
    centro->addWidget(simbolo);
    auto *titulo = encabezado(tr("¡Gracias por avisarnos!"), gracias);
    titulo->setAlignment(Qt::AlignCenter);
    centro->addWidget(titulo);
    auto *detalle
        = new QLabel(tr("Ya nos llegó tu reporte. Te avisaremos cuando quede resuelto."), gracias);
    detalle->setAlignment(Qt::AlignCenter);
    detalle->setWordWrap(true);
    detalle->setForegroundRole(QPalette::PlaceholderText);
    centro->addWidget(detalle);
    auto *listo = new QPushButton(tr("Listo"), gracias);
    listo->setObjectName(QStringLiteral("listo"));
    listo->setDefault(true);
    connect(listo, &QPushButton::clicked, this, [this] { window()->close(); });
    centro->addWidget(listo, 0, Qt::AlignCenter);
    centro->addStretch();
    m_paginas->addWidget(gracias);

    // Return sends, or closes the thanks; inside the description it stays a line break.
    for (const auto tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *atajo = new QShortcut(QKeySequence(tecla), this);
        connect(atajo, &QShortcut::activated, this, [this, listo] {
            if (m_enviado)
                listo->click();
            else if (m_enviar->isEnabled())
                m_enviar->click();
        });
    }

    mostrarCaptura();
    actualizar();
}

// Takes its own copy of the pending screenshot, so replacing the picture in the form leaves the
// pending one untouched. `mostrarCaptura` is called explicitly because `setChecked` emits nothing
// when the tick already has that value.
void VistaReportarProblema::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_captura = ReportePendiente::captura();
    m_adjuntar->setChecked(m_captura.has_value());
    mostrarCaptura();
}

bool VistaReportarProblema::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_seccionCaptura) {
        if (evento->type() == QEvent::DragEnter) {
            auto *entrada = static_cast<QDragEnterEvent *>(evento);
            const QMimeData *datos = entrada->mimeData();
            if (datos->hasImage() || datos->hasUrls())
                entrada->acceptProposedAction();
            // The drag is consumed here in either case; one with neither an image nor URLs is left
            // unaccepted.
            return true;
        }
        if (evento->type() == QEvent::Drop) {
            auto *suelta = static_cast<QDropEvent *>(evento);
            // A true result means that the loading has begun, not that the image is readable. One
            // that turns out unreadable is dropped later by `ponerCaptura`.
            if (soltar(suelta->mimeData()))
                suelta->acceptProposedAction();
            else
                suelta->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

QString VistaReportarProblema::descripcionRecortada() const
{
    return m_descripcion->toPlainText().trimmed();
}

// Redraws the form from the state members, so whoever changes one of them must call this
// afterwards. The length is measured on the trimmed text: "  hola " counts 4 characters, one short
// of the minimum, and the send button stays disabled.
void VistaReportarProblema::actualizar()
{
    m_enviar->setText(m_enviando ? tr("Enviando…") : tr("Enviar reporte"));
    m_enviar->setEnabled(!m_enviando && caracteres(descripcionRecortada()) >= minimoCaracteres);
    m_textoError->setText(m_error.value_or(QString()));
    m_textoError->setVisible(m_error.has_value());
    m_paginas->setCurrentIndex(m_enviado ? 1 : 0);
}

void VistaReportarProblema::mostrarCaptura()
{
    if (!m_captura) {
        m_estadoCaptura->setCurrentIndex(1);
        return;
    }
    m_estadoCaptura->setCurrentIndex(0);
    // The thumbnail is scaled in device pixels and then marked with the screen's ratio. At a ratio
    // of 2 it is 220 pixels high and still takes 110 points, without blur; the width follows the
    // picture's proportions.
    QPixmap miniatura = QPixmap::fromImage(m_captura->scaledToHeight(
        altoMiniatura * m_imagen->devicePixelRatioF(), Qt::SmoothTransformation));
    miniatura.setDevicePixelRatio(m_imagen->devicePixelRatioF());
    // Left out of the report, the picture stays visible but faint.
    QPixmap vista(miniatura.size());
    // The ratio has to be set before the painter opens, so that the painter works in points and
    // the thumbnail fills the pixmap exactly.
    vista.setDevicePixelRatio(miniatura.devicePixelRatio());
    vista.fill(Qt::transparent);
    QPainter pintor(&vista);
    pintor.setOpacity(m_adjuntar->isChecked() ? 1.0 : 0.35);
    pintor.drawPixmap(0, 0, miniatura);
    pintor.end();
    m_imagen->setPixmap(vista);
    // Keeps the opacity readable on the label, since in the pixmap it is already blended into the
    // pixels.
    m_imagen->setProperty("opacidad", m_adjuntar->isChecked() ? 1.0 : 0.35);
}

// The single entry for chosen and dropped images. A null image, which is what a file that cannot
// be read gives, leaves the earlier picture and its tick alone. A good one is ticked even if the
// user had unticked the one before, and is drawn explicitly because an unchanged tick sends no
// signal.
void VistaReportarProblema::ponerCaptura(const QImage &imagen)
{
    if (imagen.isNull())
        return;
    m_captura = imagen;
    m_adjuntar->setChecked(true);
    mostrarCaptura();
}

void VistaReportarProblema::elegirImagen()
{
    Escritorio::Pedido pedido;
    pedido.filtro = filtroImagenes();
    pedido.padre = this;
    const std::optional<QString> ruta = Escritorio::actual().elegirArchivo(pedido);
    // Without a path the form stays as it was.
    if (!ruta)
        return;
    const QImage imagen(*ruta);
    ponerCaptura(imagen);
}

// Looks for an image in three forms, in this order: a URL, encoded image bytes, and an image
// already decoded. When there are URLs the first one alone decides, and it must be a local file.
// The result says whether a delivery was started; the picture itself arrives later through
// `ponerCaptura`.
bool VistaReportarProblema::soltar(const QMimeData *datos)
{
    QPointer<VistaReportarProblema> yo(this);
    auto entregar = [yo](const QImage &imagen) {
        // The image arrives on a pool thread; the form is only touched on the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [yo, imagen] {
                if (yo)
                    yo->ponerCaptura(imagen);
            },
            Qt::QueuedConnection);
    };
    if (datos->hasUrls()) {
        const QUrl url = datos->urls().constFirst();
        if (!url.isLocalFile())
            return false;
        const QString ruta = url.toLocalFile();
        // Reading and decoding a large file would block the interface, so both happen on the pool.
        // The task holds its own path and the guarded pointer, never the form directly.
        QThreadPool::globalInstance()->start([ruta, entregar] { entregar(QImage(ruta)); });
        return true;
    }
    for (const QString &formato : datos->formats()) {
        if (!formato.startsWith(u"image/"))
            continue;
        // The bytes are taken out now because the drop's data belongs to the event and may be gone
        // by the time the task runs.
        const QByteArray bytes = datos->data(formato);
        QThreadPool::globalInstance()->start(
            [bytes, entregar] { entregar(QImage::fromData(bytes)); });
        return true;
    }
    if (datos->hasImage()) {
        // This image needs no decoding but takes the same queued way, so the form changes only
        // after the drop has been answered.
        entregar(qvariant_cast<QImage>(datos->imageData()));
        return true;
    }
    return false;
}

// Gives the picture's PNG bytes, or none when it is null, shrinks to nothing, or cannot be drawn
// or encoded. A picture of 5120 × 2880 pixels at a ratio of 2 measures 2560 × 1440 points; the
// scale is 2000 / 2560 = 0.78125, and the PNG comes out at 2000 × 1125.
std::optional<QByteArray> VistaReportarProblema::png(const QImage &imagen)
{
    if (imagen.isNull())
        return std::nullopt;
    // One pixel per point: a picture taken on a dense screen is drawn down to its size in points.
    const qreal proporcion = imagen.devicePixelRatio() > 0 ? imagen.devicePixelRatio() : 1;
    const qreal ancho = imagen.width() / proporcion;
    const qreal alto = imagen.height() / proporcion;
    // Capped at 1, so a small picture is never enlarged; the inner maximum keeps the divisor from
    // being zero.
    const qreal escala = std::min<qreal>(1, anchoMaximoPng / std::max<qreal>(ancho, 1));
    const int pixelesAncho = static_cast<int>(ancho * escala);
    const int pixelesAlto = static_cast<int>(alto * escala);
    // Truncation can leave no pixels: 4000 × 1 points scale by 0.5 to a height of 0.5, which
    // becomes 0.
    if (pixelesAncho < 1 || pixelesAlto < 1)
        return std::nullopt;
    QImage lienzo(pixelesAncho, pixelesAlto, QImage::Format_ARGB32);
    if (lienzo.isNull())
        return std::nullopt;
    // A new `QImage` holds uninitialised pixels, which would show through the transparent parts of
    // the picture.
    lienzo.fill(Qt::transparent);
    QPainter pintor(&lienzo);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage fuente = imagen;
    // Done on a copy, so the caller's image keeps its ratio. With 1, pixels and units agree and
    // the whole picture maps onto the canvas.
    fuente.setDevicePixelRatio(1);
    pintor.drawImage(QRectF(0, 0, pixelesAncho, pixelesAlto), fuente);
    pintor.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !lienzo.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

// Runs on the main thread up to the request, gives control back to the event loop while waiting,
// and then resumes to show the outcome. What the request needs is held in locals, which live in
// the coroutine and not in the form, so the form may be deleted meanwhile. After a failure the
// text and the picture stay and the button is enabled again for another try.
QCoro::Task<> VistaReportarProblema::enviar()
{
    QPointer<VistaReportarProblema> yo(this);
    // Trimmed, enough of it, and no more than the service takes.
    const QString recortada = descripcionRecortada();
    if (caracteres(recortada) < minimoCaracteres) {
        m_error = tr("Cuéntanos un poco más de lo que pasó.");
        actualizar();
        co_return;
    }
    if (m_enviando)
        co_return;
    // Set before the first suspension, so that a second call during the wait returns at the check
    // above.
    m_enviando = true;
    m_error.reset();
    actualizar();

    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    // The limit counts user-perceived characters but `left` takes UTF-16 units, hence the
    // conversion. With 6,000 emoji of two units each, the cut falls at unit 10,000.
    const QString descripcion = recortada.left(finDeCaracteres(recortada, maximoCaracteres));
    std::optional<QByteArray> imagen;
    // An unticked picture, or one that `png` cannot convert, is left out and the report goes
    // without it.
    if (m_adjuntar->isChecked() && m_captura)
        imagen = png(*m_captura);

    std::optional<QString> fallo;
    try {
        co_await cliente.reportarProblema(descripcion, ReportePendiente::pagina(),
                                          ReportePendiente::pantalla(), imagen);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // Done before the check on the form, so a delivered screenshot is cleared even if the form has
    // gone. After a failure it stays pending and the next form offers it again.
    if (!fallo)
        ReportePendiente::captura().reset();
    // Closing the window during the wait only hides it, but opening it again deletes this form;
    // from here on every member access needs it alive.
    if (!yo)
        co_return;
    m_enviando = false;
    if (fallo)
        m_error = textoFallo(*fallo);
    else
        m_enviado = true;
    actualizar();
}
