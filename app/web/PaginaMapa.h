#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;

// The page of a location map, and its navigation policy. The map talks to the application over
// a web channel in the page's own world (`qt.webChannelTransport`, whose calls move the camera
// and save a clicked point), so nothing but the map's own page may ever run in it:
//
// - the main frame shows the map's page alone; a link the user follows from it (the map
//   library's credit, the tile server's) opens with the system through the desktop
//   (`Escritorio::abrir`; only "https", "http", "mailto" and "tel"), and any other navigation
//   is stopped;
// - no embedded frame loads, whatever its address ("data:" and "about:" included);
// - a window the page opens goes to the system the same way, never into a view.
class PaginaMapa : public QWebEnginePage
{
    Q_OBJECT

public:
    PaginaMapa(QWebEngineProfile &perfil, const QUrl &mapa, QObject *padre = nullptr);

    // The map's own page, the one address the main frame may show.
    const QUrl &mapa() const { return m_mapa; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType tipo,
                                 bool marcoPrincipal) override;

private:
    friend class tst_MapaWeb;

    bool esElMapa(const QUrl &url) const;
    void abrirVentana(QWebEngineNewWindowRequest &peticion);

    QUrl m_mapa;
};
