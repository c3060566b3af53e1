// The map widget offscreen, with its tiles from the stand-in on loopback: what goes to the
// network, the markers as the page holds them, the camera on a region, real clicks and wheel
// steps reaching the map, and the map page keeping to itself.
#include "plataforma/MapaWeb.h"
#include "web/PaginaMapa.h"

#include "EntornoWeb.h"
#include "EscritorioPrueba.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

class tst_MapaWeb : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    std::unique_ptr<MapaWeb> m_mapa;

    // A map of 600 × 500, shown and ready. At Madrid's latitude a 1,500 m square fits it at
    // zoom 15 (about 3.6 m a pixel) and not at 16.
    MapaWeb *mostrar()
    {
        m_mapa = std::make_unique<MapaWeb>();
        m_mapa->resize(600, 500);
        QSignalSpy listo(m_mapa.get(), &MapaWeb::listo);
        m_mapa->show();
        if (!QTest::qWaitForWindowExposed(m_mapa.get()))
            return nullptr;
        if (!m_mapa->estaListo() && !listo.wait(30000))
            return nullptr;
        return m_mapa.get();
    }

    QJsonObject estado(MapaWeb &mapa)
    {
        return QJsonDocument::fromJson(EntornoWeb::evaluar(*mapa.vista()->page(), u"estadoMapa()"_s)
                                           .toString()
                                           .toUtf8())
            .object();
    }

    // Asks for a camera and waits until the map reports it.
    static bool esperarCamara(MapaWeb &mapa, const std::function<void()> &pedir)
    {
        QSignalSpy camara(&mapa, &MapaWeb::camaraCambiada);
        pedir();
        return camara.wait(20000);
    }

    static QWidget *superficie(MapaWeb &mapa) { return mapa.vista()->focusProxy(); }

    static const QGeoCoordinate madrid;

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_MapaWeb"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        QSettings().setValue(
            u"tl.mapas.teselas"_s,
            QString(m_entorno.servicio.base().toString() + u"teselas/{z}/{x}/{y}.png"_s));
    }
    void cleanup() { m_mapa.reset(); }

    void soloLasTeselasVanALaRed()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        QTRY_VERIFY_WITH_TIMEOUT(!m_entorno.servicio.peticiones(u"teselas/"_s).isEmpty(), 20000);
        // Leaflet, its style and the page came from the resources: the network saw tiles only.
        for (const QJsonValue &valor : m_entorno.servicio.peticiones()) {
            const QJsonObject peticion = valor.toObject();
            QVERIFY2(peticion.value(u"ruta").toString().startsWith(u"teselas/"),
                     qPrintable(peticion.value(u"ruta").toString()));
            const QJsonObject cabeceras = peticion.value(u"cabeceras").toObject();
            QCOMPARE(cabeceras.value(u"user-agent").toString(), ClienteAPI::agente());
            QVERIFY(!cabeceras.contains(u"cookie"));
            QVERIFY(!cabeceras.contains(u"authorization"));
        }
        // The world, before anything is asked.
        QCOMPARE(mapa->zoom(), 2);
        QCOMPARE(MapaWeb::atribucion(), u"© OpenStreetMap"_s);
    }

    void losMarcadoresLleganAlMapa()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        mapa->setMarcadores(
            {{madrid, u"Casa"_s, Qt::red, {}},
             {QGeoCoordinate(40.42, -3.69), u"Hospital"_s, Qt::blue, u"cross.fill"_s}});
        QTRY_COMPARE(estado(*mapa).value(u"marcadores").toArray().size(), 2);
        const QJsonArray enMapa = estado(*mapa).value(u"marcadores").toArray();
        QCOMPARE(enMapa.at(0).toObject().value(u"titulo").toString(), u"Casa"_s);
        QCOMPARE(enMapa.at(0).toObject().value(u"latitud").toDouble(), madrid.latitude());
        QCOMPARE(enMapa.at(1).toObject().value(u"titulo").toString(), u"Hospital"_s);
        QCOMPARE(enMapa.at(1).toObject().value(u"longitud").toDouble(), -3.69);

        // The automatic camera takes in both markers.
        QVERIFY(esperarCamara(*mapa, [mapa] { mapa->verAutomatico(); }));
        QVERIFY(mapa->limites().contains(madrid));
        QVERIFY(mapa->limites().contains(QGeoCoordinate(40.42, -3.69)));
        mapa->setMarcadores({});
        QTRY_VERIFY(estado(*mapa).value(u"marcadores").toArray().isEmpty());
    }

    void unaRegionLlenaLaVista()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        QVERIFY(esperarCamara(*mapa, [mapa] { mapa->verRegion(madrid, 1500); }));
        QCOMPARE(mapa->zoom(), 15);
        // The square fits, and one zoom step more (half the span) would not hold it.
        const QGeoRectangle limites = mapa->limites();
        const double mitad = 750;
        const QGeoCoordinate norte = madrid.atDistanceAndAzimuth(mitad, 0);
        const QGeoCoordinate sur = madrid.atDistanceAndAzimuth(mitad, 180);
        const QGeoCoordinate este = madrid.atDistanceAndAzimuth(mitad, 90);
        const QGeoCoordinate oeste = madrid.atDistanceAndAzimuth(mitad, 270);
        for (const QGeoCoordinate &borde : {norte, sur, este, oeste})
            QVERIFY(limites.contains(borde));
        const bool sobraAlto = (norte.latitude() - sur.latitude()) > limites.height() / 2;
        const bool sobraAncho = (este.longitude() - oeste.longitude()) > limites.width() / 2;
        QVERIFY(sobraAlto || sobraAncho);
        QVERIFY(std::abs(mapa->centro().latitude() - madrid.latitude()) < 1e-4);
    }

    void unClicDaElPuntoBajoElCursor()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        QVERIFY(esperarCamara(*mapa, [mapa] { mapa->verRegion(madrid, 1500); }));
        QCOMPARE(mapa->zoom(), 15);
        QWidget *dentro = superficie(*mapa);
        QVERIFY(dentro);
        QSignalSpy clics(mapa, &MapaWeb::clic);
        const QPoint medio(dentro->width() / 2, dentro->height() / 2);
        QTest::mouseClick(dentro, Qt::LeftButton, {}, medio);
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 1, 20000);
        const QGeoCoordinate enMedio = clics.at(0).at(0).value<QGeoCoordinate>();
        QVERIFY(std::abs(enMedio.latitude() - mapa->centro().latitude()) < 1e-5);
        QVERIFY(std::abs(enMedio.longitude() - mapa->centro().longitude()) < 1e-5);

        // 128 pixels east at zoom 15: 128 of the 256 × 2^15 pixels round the world.
        QTest::mouseClick(dentro, Qt::LeftButton, {}, medio + QPoint(128, 0));
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 2, 20000);
        const QGeoCoordinate alEste = clics.at(1).at(0).value<QGeoCoordinate>();
        QVERIFY(std::abs(alEste.longitude() - enMedio.longitude() - 0.0054931640625) < 1e-5);
        QVERIFY(std::abs(alEste.latitude() - enMedio.latitude()) < 1e-5);
    }

    // East of 180° the world repeats: a click there is the same place, at its longitude west of
    // 180°, and still reaches the application.
    void unClicEnElMundoRepetidoDaSuLugar()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        QVERIFY(esperarCamara(*mapa, [mapa] { mapa->verRegion(QGeoCoordinate(0, 179.99), 1500); }));
        QCOMPARE(mapa->zoom(), 15);
        QWidget *dentro = superficie(*mapa);
        QSignalSpy clics(mapa, &MapaWeb::clic);
        const QPoint medio(dentro->width() / 2, dentro->height() / 2);
        // 250 pixels east at zoom 15 is 0.0107° past the centre: beyond 180°.
        QTest::mouseClick(dentro, Qt::LeftButton, {}, medio + QPoint(250, 0));
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 1, 20000);
        const QGeoCoordinate punto = clics.at(0).at(0).value<QGeoCoordinate>();
        const double esperada = mapa->centro().longitude() + 250 * 360.0 / (256 << 15) - 360;
        QVERIFY2(esperada > -180 && esperada < -179.99, qPrintable(QString::number(esperada)));
        QVERIFY(std::abs(punto.longitude() - esperada) < 1e-5);
        QVERIFY(std::abs(punto.latitude() - mapa->centro().latitude()) < 1e-5);
    }

    // A tile server that answers no tile: the map says so above itself, naming the server and the
    // setting that changes it, and a click on the grey map still gives its point.
    void sinTeselasLoDiceYElClicSigue()
    {
        QSettings().setValue(
            u"tl.mapas.teselas"_s,
            QString(m_entorno.servicio.base().toString() + u"no-hay/{z}/{x}/{y}.png"_s));
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        auto *aviso = mapa->findChild<QLabel *>(u"avisoTeselas"_s);
        QVERIFY(aviso);
        QTRY_VERIFY_WITH_TIMEOUT(mapa->teselasFallan(), 20000);
        QVERIFY(aviso->isVisible());
        const QString servidor = u"127.0.0.1:%1"_s.arg(m_entorno.servicio.puerto());
        QCOMPARE(MapaWeb::servidorTeselas(), servidor);
        QVERIFY2(aviso->text().contains(servidor), qPrintable(aviso->text()));
        QVERIFY(aviso->text().contains(u"tl.mapas.teselas"_s));
        QVERIFY(aviso->geometry().bottom() < mapa->vista()->geometry().top());

        QWidget *dentro = superficie(*mapa);
        QSignalSpy clics(mapa, &MapaWeb::clic);
        QTest::mouseClick(dentro, Qt::LeftButton, {},
                          QPoint(dentro->width() / 2, dentro->height() / 2));
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 1, 20000);
        QVERIFY(clics.at(0).at(0).value<QGeoCoordinate>().isValid());
    }

    void laRuedaAcercaElMapa()
    {
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        QVERIFY(esperarCamara(*mapa, [mapa] { mapa->verRegion(madrid, 1500); }));
        const int antes = mapa->zoom();
        QWidget *dentro = superficie(*mapa);
        QSignalSpy camara(mapa, &MapaWeb::camaraCambiada);
        const QPointF medio(dentro->width() / 2.0, dentro->height() / 2.0);
        QWheelEvent rueda(medio, dentro->mapToGlobal(medio), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(dentro, &rueda);
        QTRY_VERIFY_WITH_TIMEOUT(!camara.isEmpty() && mapa->zoom() > antes, 20000);
    }

    // A click on the map library's credit, in the map's corner: the system's browser is asked
    // for it, and the view keeps the map page, which alone may talk to the application.
    void elEnlaceDelCreditoSeAbreConElSistema()
    {
        EscritorioPrueba escritorio;
        MapaWeb *mapa = mostrar();
        QVERIFY(mapa);
        const QJsonObject enlace
            = QJsonDocument::fromJson(
                  EntornoWeb::evaluar(*mapa->vista()->page(),
                                      u"(() => { const a = document.querySelector("
                                      u"'.leaflet-control-attribution a');"
                                      u" const r = a.getBoundingClientRect();"
                                      u" return JSON.stringify({x: r.left + r.width / 2,"
                                      u" y: r.top + r.height / 2, href: a.href}); })()"_s)
                      .toString()
                      .toUtf8())
                  .object();
        const QUrl destino(enlace.value(u"href").toString());
        QCOMPARE(destino.scheme(), u"https"_s);
        const QUrl pagina = mapa->vista()->url();

        QTest::mouseClick(
            superficie(*mapa), Qt::LeftButton, {},
            QPoint(qRound(enlace.value(u"x").toDouble()), qRound(enlace.value(u"y").toDouble())));
        QTRY_COMPARE_WITH_TIMEOUT(escritorio.abiertas(), QList<QUrl> {destino}, 20000);
        // Refused before it started: the same document is still there, markers and all.
        QCOMPARE(mapa->vista()->url(), pagina);
        mapa->setMarcadores({{madrid, u"Casa"_s, Qt::red, {}}});
        QTRY_COMPARE(estado(*mapa).value(u"marcadores").toArray().size(), 1);
    }

    // Where the map page may go: its own page in the main frame; a followed link to the system
    // when the system takes its scheme; nothing else, and no embedded frame at all.
    void laPaginaDelMapaNoSaleDeSi_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<bool>("alSistema");
        const int enlace = QWebEnginePage::NavigationTypeLinkClicked;
        const int otra = QWebEnginePage::NavigationTypeOther;
        QTest::newRow("el mapa") << QUrl(u"qrc:///mapas/mapa.html"_s)
                                 << int(QWebEnginePage::NavigationTypeTyped) << true << true
                                 << false;
        QTest::newRow("el mapa, recargado")
            << QUrl(u"qrc:/mapas/mapa.html"_s) << int(QWebEnginePage::NavigationTypeReload) << true
            << true << false;
        QTest::newRow("un enlace a la web")
            << QUrl(u"https://leafletjs.com/"_s) << enlace << true << false << true;
        QTest::newRow("un enlace de correo")
            << QUrl(u"mailto:mapas@example.com"_s) << enlace << true << false << true;
        QTest::newRow("un enlace a un archivo")
            << QUrl(u"file:///etc/passwd"_s) << enlace << true << false << false;
        QTest::newRow("otra página de los recursos")
            << QUrl(u"qrc:/mapas/leaflet.js"_s) << enlace << true << false << false;
        QTest::newRow("la página se va sola")
            << QUrl(u"https://example.com/"_s) << otra << true << false << false;
        QTest::newRow("un marco de datos")
            << QUrl(u"data:text/html,<script>parent.postMessage(1,'*')</script>"_s) << otra << false
            << false << false;
        QTest::newRow("un marco de otro sitio")
            << QUrl(u"https://example.com/"_s) << otra << false << false << false;
        QTest::newRow("un enlace en un marco")
            << QUrl(u"https://example.com/"_s) << enlace << false << false << false;
        QTest::newRow("el mapa en un marco")
            << QUrl(u"qrc:/mapas/mapa.html"_s) << otra << false << false << false;
    }

    void laPaginaDelMapaNoSaleDeSi()
    {
        QFETCH(QUrl, url);
        QFETCH(int, tipo);
        QFETCH(bool, principal);
        QFETCH(bool, acepta);
        QFETCH(bool, alSistema);
        EscritorioPrueba escritorio;
        QWebEngineProfile perfil;
        PaginaMapa pagina(perfil, QUrl(u"qrc:/mapas/mapa.html"_s));
        QCOMPARE(pagina.acceptNavigationRequest(
                     url, static_cast<QWebEnginePage::NavigationType>(tipo), principal),
                 acepta);
        QCOMPARE(escritorio.abiertas(), alSistema ? QList<QUrl> {url} : QList<QUrl>());
    }
};

const QGeoCoordinate tst_MapaWeb::madrid(40.4168, -3.7038);

REGISTRAR_PRUEBA_WEB(tst_MapaWeb)
#include "tst_MapaWeb.moc"
