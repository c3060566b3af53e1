#pragma once

#include <QColor>
#include <QGeoCoordinate>
#include <QGeoRectangle>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class PuenteMapa;
class QLabel;
class QWebEngineView;

// A map with markers: a Leaflet map, embedded in the application's resources, in a web view.
// Only the tiles come from the network, from the template of the setting "tl.mapas.teselas"
// (OpenStreetMap's tile server by default; TAVORLINE_MAPAS_TESELAS overrides it), credited with
// "tl.mapas.atribucion". Map pages share an off-the-record web profile of their own, apart from
// the web app's, so the tile server sees no cookie of the service.
//
// Markers and the camera can be set before the page has loaded: they are applied once it is
// ready (`listo`). The web view is the web module's (`ModuloWeb`), which the first map loads.
class MapaWeb : public QWidget
{
    Q_OBJECT

public:
    struct Marcador
    {
        QGeoCoordinate coordenada;
        QString titulo;
        QColor color;
        // A mark inside the pin: "cross.fill" for a hospital, none for a plain dot.
        QString simbolo;

        bool operator==(const Marcador &) const = default;
    };

    explicit MapaWeb(QWidget *parent = nullptr);
    ~MapaWeb() override;

    void setMarcadores(const QList<Marcador> &marcadores);
    const QList<Marcador> &marcadores() const { return m_marcadores; }

    // The camera on a square of `metros` a side around `centro`, fitted to the view.
    void verRegion(const QGeoCoordinate &centro, double metros);
    // The camera on the markers, or the whole world when there are none.
    void verAutomatico();

    bool estaListo() const { return m_listo; }
    // The camera as the map last reported it.
    QGeoCoordinate centro() const { return m_centro; }
    int zoom() const { return m_zoom; }
    QGeoRectangle limites() const { return m_limites; }

    QWebEngineView *vista() const { return m_vista; }

    // The tile template and its credit, as the settings and the environment say.
    static QString plantillaTeselas();
    static QString atribucion();
    // The tile server as a person recognises it: the template's host (and port), or the whole
    // template when it has no host.
    static QString servidorTeselas();

    // Whether the last round of tiles failed with none loaded: the map shows a notice saying so
    // above it.
    bool teselasFallan() const { return m_teselasFallan; }

Q_SIGNALS:
    void listo();
    // A click on the map, at the point Leaflet reads under the pointer.
    void clic(const QGeoCoordinate &coordenada);
    void camaraCambiada();
    void teselasCambiadas();

private:
    friend class PuenteMapa;
    friend class tst_MapaWeb;

    void alEstarListo();
    void alMoverCamara(const QGeoCoordinate &centro, int zoom, const QGeoRectangle &limites);
    void alCambiarTeselas(bool fallan);
    void enviarMarcadores();
    void enviarCamara();

    QLabel *m_avisoTeselas = nullptr;
    QWebEngineView *m_vista = nullptr;
    PuenteMapa *m_puente = nullptr;
    QList<Marcador> m_marcadores;
    // The last camera asked for: a region (south-west and north-east corners) or automatic.
    std::optional<QGeoRectangle> m_region;
    bool m_camaraPedida = false;
    bool m_listo = false;
    QGeoCoordinate m_centro;
    int m_zoom = 0;
    QGeoRectangle m_limites;
    bool m_teselasFallan = false;
};
