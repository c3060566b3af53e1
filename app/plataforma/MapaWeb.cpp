/*
 * Keeps a map's markers and camera on the C++ side and exchanges them with a web page through a
 * bridge object. Requests from the application are stored first and sent only once the page has
 * said it is ready, so the latest marker list and the latest camera request win if several arrive
 * early. In the other direction the page calls the bridge, which passes clicks, camera moves and
 * tile failures to the widget; the widget records the camera and tile state before it emits its
 * own signals.
 */
#include "plataforma/MapaWeb.h"

#include "plataforma/Geocodificador.h"
#include "plataforma/ModuloWeb.h"

#include <QLabel>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

const QString teselasOsm = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
const QString atribucionOsm = QStringLiteral("© OpenStreetMap");

} // namespace

// What the page and the widget say to each other over the web channel, as the object "mapa".
class PuenteMapa : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString teselas READ teselas CONSTANT)
    Q_PROPERTY(QString atribucion READ atribucion CONSTANT)

public:
    // The map is also the parent, so the bridge is destroyed with it and the plain pointer does
    // not outlive its target.
    explicit PuenteMapa(MapaWeb *mapa)
        : QObject(mapa)
        , m_mapa(mapa)
    { }

    // Declared constant, so the page gets no notification if the setting changes after it has read
    // the value.
    QString teselas() const { return MapaWeb::plantillaTeselas(); }
    QString atribucion() const { return MapaWeb::atribucion(); }

    Q_INVOKABLE void listo() { m_mapa->alEstarListo(); }
    Q_INVOKABLE void clic(double latitud, double longitud)
    {
        // The world repeats east and west of ±180°: a click on a copy is the same place.
        const QGeoCoordinate punto(latitud, std::remainder(longitud, 360.0));
        if (punto.isValid())
            Q_EMIT m_mapa->clic(punto);
    }
    Q_INVOKABLE void teselasFallan(bool fallan) { m_mapa->alCambiarTeselas(fallan); }
    Q_INVOKABLE void camara(double latitud, double longitud, int zoom, double sur, double oeste,
                            double norte, double este)
    {
        // The rectangle is built from its north-west and south-east corners, whereas the page
        // sends south, west, north, east.
        m_mapa->alMoverCamara(
            QGeoCoordinate(latitud, longitud), zoom,
            QGeoRectangle(QGeoCoordinate(norte, oeste), QGeoCoordinate(sur, este)));
    }

Q_SIGNALS:
    // These signals carry the widget's requests to the page; the widget emits them only after the
    // page is ready.
    void marcadoresCambiados(const QVariantList &marcadores);
    void regionPedida(double sur, double oeste, double norte, double este);
    void automaticoPedido();

private:
    MapaWeb *m_mapa;
};

MapaWeb::MapaWeb(QWidget *parent)
    : QWidget(parent)
{
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    // Above the map, so that the map keeps every click.
    m_avisoTeselas = new QLabel(this);
    m_avisoTeselas->setObjectName(QStringLiteral("avisoTeselas"));
    m_avisoTeselas->setWordWrap(true);
    m_avisoTeselas->setTextFormat(Qt::PlainText);
    m_avisoTeselas->setContentsMargins(8, 4, 8, 4);
    m_avisoTeselas->setAutoFillBackground(true);
    m_avisoTeselas->setBackgroundRole(QPalette::ToolTipBase);
    m_avisoTeselas->setForegroundRole(QPalette::ToolTipText);
    m_avisoTeselas->hide();
    capa->addWidget(m_avisoTeselas);
    // Must exist before the next statement, which hands it to the web module by reference.
    m_puente = new PuenteMapa(this);
    // The view, its page and the channel to the bridge are the web module's.
    m_vista = ModuloWeb::cargar().vistaMapa(*this, *m_puente);
}

MapaWeb::~MapaWeb() = default;

QString MapaWeb::plantillaTeselas()
{
    const QByteArray entorno = qgetenv("TAVORLINE_MAPAS_TESELAS");
    // An empty variable counts as unset and falls through to the setting.
    if (!entorno.isEmpty())
        return QString::fromUtf8(entorno);
    return QSettings().value(QStringLiteral("tl.mapas.teselas"), teselasOsm).toString();
}

QString MapaWeb::servidorTeselas()
{
    const QString plantilla = plantillaTeselas();
    const QUrl direccion(plantilla);
    if (direccion.host().isEmpty())
        return plantilla;
    // The port is -1 when the template names none, and then the host stands alone; a template on
    // localhost with port 8080 gives "localhost:8080".
    return direccion.port() < 0 ? direccion.host()
                                : direccion.host() + u':' + QString::number(direccion.port());
}

QString MapaWeb::atribucion()
{
    return QSettings().value(QStringLiteral("tl.mapas.atribucion"), atribucionOsm).toString();
}

void MapaWeb::setMarcadores(const QList<Marcador> &marcadores)
{
    m_marcadores = marcadores;
    enviarMarcadores();
}

void MapaWeb::verRegion(const QGeoCoordinate &centro, double metros)
{
    m_region = Geocodificador::cuadrado(centro, metros);
    m_camaraPedida = true;
    enviarCamara();
}

void MapaWeb::verAutomatico()
{
    // No region stands for the automatic camera, so an earlier region has to be cleared or it
    // would be sent again.
    m_region.reset();
    m_camaraPedida = true;
    enviarCamara();
}

void MapaWeb::alEstarListo()
{
    // Set first, because both senders return early while it is false. Markers go before the camera
    // so that an automatic view has them to fit, and the signal comes last, when the stored state
    // has been sent.
    m_listo = true;
    enviarMarcadores();
    // Without a request nothing is sent, and the page keeps the camera it started with.
    if (m_camaraPedida)
        enviarCamara();
    Q_EMIT listo();
}

void MapaWeb::alCambiarTeselas(bool fallan)
{
    m_teselasFallan = fallan;
    // The server is looked up on each report, so the notice names the one configured now.
    m_avisoTeselas->setText(
        tr("No se pudieron cargar las teselas del mapa desde %1. Otro servidor de teselas se "
           "pone con el ajuste tl.mapas.teselas o la variable TAVORLINE_MAPAS_TESELAS.")
            .arg(servidorTeselas()));
    m_avisoTeselas->setVisible(fallan);
    Q_EMIT teselasCambiadas();
}

void MapaWeb::alMoverCamara(const QGeoCoordinate &centro, int zoom, const QGeoRectangle &limites)
{
    // All three values are stored before the signal, so a handler that reads them gets one
    // consistent camera.
    m_centro = centro;
    m_zoom = zoom;
    m_limites = limites;
    Q_EMIT camaraCambiada();
}

void MapaWeb::enviarMarcadores()
{
    if (!m_listo)
        return;
    // The whole list is sent every time, not the differences, so an empty list is sent too.
    QVariantList lista;
    for (const Marcador &marcador : std::as_const(m_marcadores)) {
        // Plain values under fixed names, since the web channel passes data to the page as JSON. A
        // marker without a valid colour gets the red "#dc2626".
        lista.append(QVariantMap {
            {QStringLiteral("latitud"), marcador.coordenada.latitude()},
            {QStringLiteral("longitud"), marcador.coordenada.longitude()},
            {QStringLiteral("titulo"), marcador.titulo},
            {QStringLiteral("color"),
             (marcador.color.isValid() ? marcador.color : QColor(220, 38, 38)).name()},
            {QStringLiteral("simbolo"), marcador.simbolo},
        });
    }
    Q_EMIT m_puente->marcadoresCambiados(lista);
}

void MapaWeb::enviarCamara()
{
    if (!m_listo)
        return;
    if (m_region) {
        // The order is south, west, north, east, matching the signal's parameters; swapping two
        // would still compile, as all are doubles.
        Q_EMIT m_puente->regionPedida(
            m_region->bottomLeft().latitude(), m_region->bottomLeft().longitude(),
            m_region->topRight().latitude(), m_region->topRight().longitude());
    } else {
        Q_EMIT m_puente->automaticoPedido();
    }
}

#include "MapaWeb.moc"
