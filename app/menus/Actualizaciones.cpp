/*
 * Reads an XML list of published versions and tells the user when one is newer than the running
 * application. Timer ticks, the menu command and the service's must-update notice all end in
 * comprobar, which lets one check run at a time and starts the coroutine ejecutar. That awaits
 * buscar for the download, buscar hands the body to leerFeed for parsing, and the outcome comes
 * back as a signal and a notice on the desktop. Whether the check is interactive decides if "up to
 * date" and failures are shown, and a request made during a running check can turn it interactive
 * halfway.
 */
#include "Actualizaciones.h"

#include "comun/TemporizadorContinuo.h"
#include "plataforma/Escritorio.h"
#include "servicio/CentroNotificaciones.h"
#include "servicio/ClienteAPI.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"
#include "web/Web.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Given to setTransferTimeout, which measures time without any bytes moving, so a slow but steady
// download is not cut at 30 seconds.
constexpr int tiempoLimiteMs = 30000;
// A feed is a short list of versions; anything far larger is not one.
constexpr qint64 tamanoMaximo = 4 * 1024 * 1024;

// The raw text of one feed item as it is read. Nothing is validated until the item closes, because
// its parts may come in any order.
struct Entrada
{
    QString titulo;
    QString enlace;
    QString version;
    QString versionCorta;
    QString enlaceAdjunto;
};

// The version an entry names: the short (marketing) version when it gives one.
QVersionNumber versionDe(const Entrada &entrada)
{
    // The choice depends only on whether a short version is present: one that does not parse drops
    // the entry and does not fall back to the long version.
    const QString texto = entrada.versionCorta.isEmpty() ? entrada.version : entrada.versionCorta;
    // Receives the index where the numeric part stops. For "1.2beta" that is 3 against a length of
    // 7, so the text is refused; for " 1.2 " it is 3 against a trimmed length of 3, so it passes.
    qsizetype resto = 0;
    const QVersionNumber version = QVersionNumber::fromString(texto.trimmed(), &resto);
    // "1.2beta" is not a version this check understands; it is skipped rather than misread.
    if (version.isNull() || resto != texto.trimmed().size())
        return {};
    return version;
}

// Tries the item's own link first and the enclosure's second, and returns the first that is a
// strict http or https URL with a host. With neither usable there is no link, and leerFeed then
// skips the entry whatever its version.
std::optional<QUrl> enlaceDe(const Entrada &entrada)
{
    for (const QString &texto : {entrada.enlace, entrada.enlaceAdjunto}) {
        const QUrl url(texto.trimmed(), QUrl::StrictMode);
        const QString esquema = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() && (esquema == u"https" || esquema == u"http"))
            return url;
    }
    return std::nullopt;
}

// Takes the link and versions from an enclosure's attributes. The versions only fill gaps, so text
// already read from the item's own elements wins over the attributes.
void leerAdjunto(const QXmlStreamAttributes &atributos, Entrada &entrada)
{
    for (const QXmlStreamAttribute &atributo : atributos) {
        // name() is the local name without its namespace prefix, so a prefixed version attribute
        // matches as well.
        const QStringView nombre = atributo.name();
        if (nombre == u"url")
            entrada.enlaceAdjunto = atributo.value().toString();
        else if (nombre == u"shortVersionString" && entrada.versionCorta.isEmpty())
            entrada.versionCorta = atributo.value().toString();
        else if (nombre == u"version" && entrada.version.isEmpty())
            entrada.version = atributo.value().toString();
    }
}

} // namespace

Actualizaciones::Actualizaciones(QObject *parent)
    : QObject(parent)
{ }

Actualizaciones::~Actualizaciones() = default;

// Needs an application object to exist, since that becomes the owner. The QPointer turns null when
// the application deletes its children, so the static never keeps a dangling pointer.
Actualizaciones &Actualizaciones::shared()
{
    static QPointer<Actualizaciones> actualizaciones;
    if (!actualizaciones)
        actualizaciones = new Actualizaciones(QCoreApplication::instance());
    return *actualizaciones;
}

void Actualizaciones::iniciar(std::chrono::milliseconds espera)
{
    // The timer doubles as the "started" mark. Returning here also keeps the notification signal
    // from being connected twice, which would run its slot twice per notice.
    if (m_reloj)
        return;
    m_reloj = new TemporizadorContinuo(this);
    connect(m_reloj, &TemporizadorContinuo::vencido, this, [this] {
        // Rearmed before the check, so the daily rhythm does not depend on how long a check takes
        // or whether it fails. With the defaults, checks start 1 minute after launch and then
        // every 24 hours.
        m_reloj->iniciar(intervalo);
        comprobar(false);
    });
    m_reloj->iniciar(espera);
    connect(&CentroNotificaciones::shared(), &CentroNotificaciones::tavorlineDebeActualizarse, this,
            &Actualizaciones::alDebeActualizarse);
}

void Actualizaciones::buscarAhora()
{
    comprobar(true);
}

void Actualizaciones::alDebeActualizarse()
{
    // The service may repeat its demand; only the first one in a run starts a check. That check is
    // interactive, so the user gets an answer even if the feed offers nothing.
    if (m_avisado)
        return;
    m_avisado = true;
    buscarAhora();
}

QUrl Actualizaciones::direccionFeed()
{
    // The path has no leading slash, so it resolves against the base's own path: a base path of
    // "/a/" gives "/a/mac/actualizaciones.xml", while "/a" gives "/mac/actualizaciones.xml".
    return Web::servidor().resolved(QUrl(QStringLiteral("mac/actualizaciones.xml")));
}

QVersionNumber Actualizaciones::versionActual()
{
    // Text after the numeric part is ignored here, unlike in versionDe: "2.1-rc" reads as 2.1.
    return QVersionNumber::fromString(QCoreApplication::applicationVersion());
}

std::optional<Actualizaciones::Novedad> Actualizaciones::leerFeed(const QByteArray &feed,
                                                                  const QVersionNumber &actual)
{
    QXmlStreamReader lector(feed);
    std::optional<Novedad> mejor;
    // Starting from the running version makes one comparison do two jobs: refuse what is not newer
    // and keep the highest. From 1.4, a feed with 1.5, 1.10 and 1.7 yields 1.10, as segments
    // compare as numbers.
    QVersionNumber versionMejor = actual;
    std::optional<Entrada> entrada;
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement()) {
            const QStringView nombre = lector.name();
            if (nombre == u"item") {
                entrada.emplace();
            } else if (!entrada) {
                // Outside an item, elements such as the channel's own title and link are passed
                // over.
                continue;
            } else if (nombre == u"enclosure") {
                leerAdjunto(lector.attributes(), *entrada);
            } else if (nombre == u"title") {
                // readElementText leaves the reader on the closing tag, so the next readNext
                // continues after this element.
                entrada->titulo = lector.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (nombre == u"link") {
                entrada->enlace = lector.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (nombre == u"shortVersionString") {
                entrada->versionCorta
                    = lector.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (nombre == u"version") {
                entrada->version = lector.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (lector.isEndElement() && lector.name() == u"item" && entrada) {
            const QVersionNumber version = versionDe(*entrada);
            const std::optional<QUrl> enlace = enlaceDe(*entrada);
            // Strictly greater, so of two items with the same version the first one stays.
            if (!version.isNull() && enlace && version > versionMejor) {
                versionMejor = version;
                mejor = Novedad {version.toString(), entrada->titulo.trimmed(), *enlace};
            }
            entrada.reset();
        }
    }
    // Checked after the loop, so a feed that breaks off midway throws even if a newer version had
    // already been found.
    if (lector.hasError())
        throw ErrorFeed(QCoreApplication::translate(
            "Actualizaciones", "La lista de versiones del servidor no se pudo leer."));
    return mejor;
}

// Both parameters are taken by value because the coroutine suspends: a reference to a caller's
// temporary could be dangling when it resumes.
QCoro::Task<std::optional<Actualizaciones::Novedad>> Actualizaciones::buscar(QUrl feed,
                                                                             QVersionNumber actual)
{
    QNetworkRequest peticion(feed);
    peticion.setTransferTimeout(tiempoLimiteMs);
    peticion.setRawHeader("User-Agent", ClienteAPI::agente().toUtf8());
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> respuesta(ClienteAPI::sesionCompartida()->get(peticion));
    // The reply is the context object too, so the connection ends with it and the raw pointer
    // cannot outlive it. recibidos is the running total, not the size of the last block.
    connect(respuesta.get(), &QNetworkReply::downloadProgress, respuesta.get(),
            [r = respuesta.get()](qint64 recibidos, qint64) {
                if (recibidos > tamanoMaximo)
                    r->abort();
            });
    co_await qCoro(respuesta.get()).waitForFinished();

    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No status code means no HTTP answer arrived, as when offline, so this is reported as a
    // network error instead of an HTTP one.
    if (estado == 0)
        throw ErrorRed(respuesta->error());
    const QByteArray cuerpo = respuesta->readAll();
    if (estado < 200 || estado > 299)
        throw ErrorAPI::http(estado, QString());
    co_return leerFeed(cuerpo, actual);
}

QString Actualizaciones::textoOferta(const Novedad &novedad)
{
    return QCoreApplication::translate("Actualizaciones",
                                       "Hay una versión nueva de Tavorline Dravelin: %1.")
        .arg(novedad.version);
}

QString Actualizaciones::textoAlDia()
{
    return QCoreApplication::translate("Actualizaciones",
                                       "Tienes la versión más reciente de Tavorline Dravelin.");
}

QString Actualizaciones::textoFallo(const QString &descripcion)
{
    return QCoreApplication::translate("Actualizaciones", "No se pudo buscar actualizaciones: %1")
        .arg(descripcion);
}

void Actualizaciones::comprobar(bool interactiva)
{
    if (m_buscando) {
        // The running check answers an interactive request too.
        m_interactivaPendiente = m_interactivaPendiente || interactiva;
        return;
    }
    // Set before the signal, so a slot that asks for another check joins this one instead of
    // starting a second.
    m_buscando = true;
    m_interactivaPendiente = interactiva;
    Q_EMIT busquedaIniciada(interactiva);
    ejecutar(interactiva);
}

QCoro::Task<> Actualizaciones::ejecutar(bool interactiva)
{
    // The object may be destroyed while the download is awaited, so this guard is tested before
    // any member is touched again.
    const QPointer<Actualizaciones> yo(this);
    std::optional<Novedad> novedad;
    std::optional<QString> fallo;
    // Failures become text here, so control still reaches the reset of m_buscando. Were it left
    // true, later requests would only join a check that had already ended.
    try {
        novedad = co_await buscar(direccionFeed(), versionActual());
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    if (!yo)
        co_return;
    m_buscando = false;
    // Picks up a request that arrived during the wait: a timer check that the user joined from the
    // menu now reports like an interactive one.
    interactiva = interactiva || m_interactivaPendiente;
    m_interactivaPendiente = false;

    if (novedad) {
        // An automatic check stays quiet about the version offered last, while an interactive one
        // offers it again.
        if (!interactiva && novedad->version == m_ofrecida)
            co_return;
        // Stored for interactive offers too, so the daily check does not repeat what the user has
        // just seen.
        m_ofrecida = novedad->version;
        Q_EMIT novedadOfrecida(*novedad, interactiva);
        mostrar(textoOferta(*novedad), novedad->enlace);
        co_return;
    }
    // An automatic check that finds nothing, or fails (offline, say), has nothing to tell.
    if (!interactiva)
        co_return;
    if (fallo) {
        Q_EMIT busquedaFallida(*fallo);
        mostrar(textoFallo(*fallo), std::nullopt);
        co_return;
    }
    Q_EMIT alDia();
    mostrar(textoAlDia(), std::nullopt);
}

void Actualizaciones::mostrar(const QString &texto, const std::optional<QUrl> &enlace)
{
    // Not modal: a check started in the background must not stop whatever the user is doing.
    Escritorio::Aviso aviso;
    aviso.icono = Escritorio::Aviso::Icono::informacion;
    aviso.titulo = QCoreApplication::translate("Actualizaciones", "Actualizaciones");
    aviso.texto = texto;
    aviso.objeto = QStringLiteral("avisoActualizaciones");
    aviso.suelto = true;
    aviso.modalidad = Qt::WindowModal;
    // Without a link the notice only informs, and needs neither buttons of its own nor a handler.
    if (!enlace) {
        Escritorio::actual().abrirAviso(aviso);
        return;
    }
    aviso.detalle = QCoreApplication::translate(
        "Actualizaciones", "La descarga se abre en tu navegador; la app no instala nada.");
    aviso.botones = {
        {QCoreApplication::translate("Actualizaciones", "Descargar"),
         Escritorio::Aviso::Papel::aceptar},
        {QCoreApplication::translate("Actualizaciones", "Ahora no"),
         Escritorio::Aviso::Papel::rechazar},
    };
    // The link is copied into the handler, which may run after this method has returned. Button 0
    // is "Descargar", the first in the list above, so reordering the buttons means changing this
    // test.
    Escritorio::actual().abrirAviso(aviso, [url = *enlace](int boton) {
        if (boton == 0)
            Escritorio::actual().abrir(url);
    });
}
