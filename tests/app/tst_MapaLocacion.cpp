// A location's address block offscreen, against the stand-in's geocoder and tiles on loopback:
// the change a found place makes, searches typed and clicked, and what a failure saves.
#include "locaciones/MapaLocacion.h"

#include "EntornoWeb.h"

#include "plataforma/MapaWeb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineView>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using Lugar = Geocodificador::Lugar;

// Lets a QVariant carry a Lugar, which is how the place column of the data table reaches QFETCH.
Q_DECLARE_METATYPE(Geocodificador::Lugar)

namespace {

// Shared by the data rows and the camera checks. Several tests repeat 19.4326 and -99.1332 as
// literals in replies and records, so a change here has to be made there too.
const QGeoCoordinate punto(19.4326, -99.1332);

// Coordinates go out as text with six decimals: 19.4326 becomes "19.432600", which still parses to
// the same double, so the tests can compare saved coordinates exactly.
QJsonObject lugarDelServicio(double lat, double lon, const QJsonObject &direccion)
{
    return {{"lat", QString::number(lat, 'f', 6)},
            {"lon", QString::number(lon, 'f', 6)},
            {"address", direccion}};
}

} // namespace

class tst_MapaLocacion : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    // Owns the block too, as its child widget. The pointer mostrar returns is dead after cleanup
    // or another call to mostrar.
    std::unique_ptr<QWidget> m_ventana;
    // Payloads of the guardado signal in the order they were emitted. Tests read both the count
    // and the position, so init empties the list before each one.
    QList<QJsonObject> m_guardados;

    // Returns null when the window is not exposed or the map is not ready within 30 seconds.
    // QVERIFY cannot be used in a function that returns a value, so each caller checks the pointer
    // before touching the block.
    MapaLocacion *mostrar(const QJsonObject &ficha)
    {
        m_ventana = std::make_unique<QWidget>();
        auto *bloque = new MapaLocacion(ficha, m_ventana.get());
        auto *capa = new QVBoxLayout(m_ventana.get());
        capa->addWidget(bloque);
        m_ventana->resize(600, 360);
        connect(bloque, &MapaLocacion::guardado, this,
                [this](const QJsonObject &cambios) { m_guardados.append(cambios); });
        // Created before show(), so a ready signal sent while the window is being exposed is still
        // recorded.
        QSignalSpy listo(bloque->m_mapa, &MapaWeb::listo);
        m_ventana->show();
        if (!QTest::qWaitForWindowExposed(m_ventana.get()))
            return nullptr;
        // The state is asked first: if the map became ready during the exposure wait, waiting for
        // another signal would run into the timeout.
        if (!bloque->m_mapa->estaListo() && !listo.wait(30000))
            return nullptr;
        return bloque;
    }

    // The object is keyed by kind of lookup: "buscar" takes an array of places, "inverso" a single
    // place.
    void responder(const QJsonObject &respuestas)
    {
        m_entorno.servicio.gancho("POST", u"mapas"_s, respuestas);
    }

    // The requests the service recorded for searches. Their number shows whether a search went
    // out, and "consulta" in each holds its query string.
    QJsonArray busquedas() { return m_entorno.servicio.peticiones(u"geo/search"_s, u"GET"_s); }

    static bool esperarCamara(MapaWeb &mapa)
    {
        QSignalSpy camara(&mapa, &MapaWeb::camaraCambiada);
        return camara.wait(20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The result is an error text, empty on success. A failure here makes QTest skip the test
        // functions instead of running them without a service.
        const QString fallo = m_entorno.iniciar(u"tst_MapaLocacion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Runs before each test function and each data row. The settings are in place before mostrar
    // builds a block, and the base address is joined directly to the paths, so it has to end in a
    // slash.
    void init()
    {
        m_entorno.reiniciar();
        const QString base = m_entorno.servicio.base().toString();
        QSettings().setValue(u"tl.mapas.teselas"_s, QString(base + u"teselas/{z}/{x}/{y}.png"_s));
        QSettings().setValue(u"tl.mapas.geocodificador"_s, QString(base + u"geo"_s));
        QSettings().setValue(u"tl.mapas.intervaloMs"_s, 0);
        m_guardados.clear();
    }
    // Destroys the window, and the block with it, before the next init resets the service.
    void cleanup() { m_ventana.reset(); }

    // Each row gives a place, the keys campos must add to the address and the point, and the
    // one-line text expected for the place.
    void losCamposDeUnLugar_data()
    {
        QTest::addColumn<Lugar>("lugar");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("texto");
        // Arguments run from street to country. The coordinate is the same in every row, so rows
        // differ only in which parts are present.
        const auto con = [](std::optional<QString> calle, std::optional<QString> numero,
                            std::optional<QString> colonia, std::optional<QString> ciudad,
                            std::optional<QString> pais) {
            Lugar l;
            l.calle = calle;
            l.numero = numero;
            l.colonia = colonia;
            l.ciudad = ciudad;
            l.pais = pais;
            l.coordenada = punto;
            return l;
        };
        // An absent part, which is not the same as a part holding an empty string.
        const std::optional<QString> no;
        // Street and number are joined by a space into one "calle" value, while the parts of the
        // text are separated by a comma and a space.
        QTest::newRow("calle y número")
            << con(u"Reforma"_s, u"222"_s, u"Juárez"_s, u"CDMX"_s, u"México"_s)
            << QJsonObject {{"calle", "Reforma 222"},
                            {"colonia", "Juárez"},
                            {"ciudad", "CDMX"},
                            {"pais", "México"}}
            << u"Reforma 222, Juárez, CDMX, México"_s;
        // A number means nothing without its street, so "222" is dropped from both the fields and
        // the text, leaving only the city.
        QTest::newRow("número sin calle") << con(no, u"222"_s, no, u"CDMX"_s, no)
                                          << QJsonObject {{"ciudad", "CDMX"}} << u"CDMX"_s;
        QTest::newRow("sin calle")
            << con(no, no, u"Roma"_s, u"CDMX"_s, u"México"_s)
            << QJsonObject {{"colonia", "Roma"}, {"ciudad", "CDMX"}, {"pais", "México"}}
            << u"Roma, CDMX, México"_s;
        QTest::newRow("sin partes") << con(no, no, no, no, no) << QJsonObject() << QString();
    }
    void losCamposDeUnLugar()
    {
        QFETCH(Lugar, lugar);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, texto);
        QCOMPARE(MapaLocacion::texto(lugar), texto);
        // The typed "Escrita" must win over the place's own text. Whole objects are compared, so a
        // missing part must leave no key, not even an empty one.
        QJsonObject esperados {{"direccion", "Escrita"},
                               {"latitud", punto.latitude()},
                               {"longitud", punto.longitude()}};
        for (auto i = extra.begin(); i != extra.end(); ++i)
            esperados.insert(i.key(), i.value());
        QCOMPARE(MapaLocacion::campos(lugar, u"Escrita"_s, punto), esperados);
    }

    void unaDireccionLargaSeGuardaCortada()
    {
        // 300 characters as the user sees them, with accents as two code points and emoji of
        // several.
        QString larga;
        // Pieces of different lengths in UTF-16: the accented e takes two units and the flag four,
        // yet each counts as one character. A cut made by QString::size() would keep too few
        // characters and could split one.
        const QStringList piezas {u"e\u0301"_s, u"ñ"_s, u"👩‍👩‍👧"_s, u"a"_s, u"🇲🇽"_s};
        for (int i = 0; i < 300; ++i)
            larga += piezas.at(i % piezas.size());
        Lugar lugar;
        lugar.coordenada = punto;
        const QString guardada
            = MapaLocacion::campos(lugar, larga, punto).value(u"direccion").toString();
        QString esperada;
        // The limit is 255 visible characters. With five pieces that is 51 full rounds, so the
        // kept text ends on a whole flag.
        for (int i = 0; i < 255; ++i)
            esperada += piezas.at(i % piezas.size());
        QCOMPARE(guardada, esperada);
        // Text under the limit comes back unchanged.
        const QString corta = u"Calle 1"_s;
        QCOMPARE(MapaLocacion::campos(lugar, corta, punto).value(u"direccion").toString(), corta);
    }

    // Two places come back and only the first is used. The address saved is what was typed,
    // trailing space included, while street and city come from the place.
    void buscarGuardaElPrimerLugarConLoEscrito()
    {
        responder({{"buscar",
                    QJsonArray {lugarDelServicio(19.4326, -99.1332,
                                                 {{"road", "Calle Falsa"},
                                                  {"house_number", "123"},
                                                  {"city", "Springfield"}}),
                                lugarDelServicio(1, 1, {{"road", "Otra"}})}}});
        MapaLocacion *bloque = mostrar({{"nombre", "Casa"}});
        QVERIFY(bloque);
        QTest::keyClicks(bloque->m_direccion, u"Calle Falsa 123 "_s);
        // Set before the search so the camera move is not missed. The check further down looks 740
        // m north of the point, just inside the 750 m that half of a 1,500 m side allows.
        QSignalSpy camara(bloque->m_mapa, &MapaWeb::camaraCambiada);
        QTest::keyClick(bloque->m_direccion, Qt::Key_Return);
        QTRY_COMPARE(m_guardados.size(), 1);
        QCOMPARE(m_guardados.constFirst(),
                 (QJsonObject {{"direccion", "Calle Falsa 123 "},
                               {"latitud", 19.4326},
                               {"longitud", -99.1332},
                               {"calle", "Calle Falsa 123"},
                               {"ciudad", "Springfield"}}));
        // The query string is percent-encoded, so it is decoded before comparing. The trailing
        // space must survive here as well.
        QCOMPARE(QUrlQuery(busquedas().at(0).toObject().value(u"consulta").toString())
                     .queryItemValue(u"q"_s, QUrl::FullyDecoded),
                 u"Calle Falsa 123 "_s);
        QCOMPARE(bloque->m_buscar->text(), u"Buscar"_s);
        QVERIFY(bloque->m_buscar->isEnabled());
        // The camera on the place's 1,500 m square.
        QTRY_VERIFY_WITH_TIMEOUT(
            !camara.isEmpty()
                && bloque->m_mapa->limites().contains(punto.atDistanceAndAzimuth(740, 0))
                && std::abs(bloque->m_mapa->centro().latitude() - 19.4326) < 1e-3,
            20000);
        QVERIFY(!bloque->m_sinServicio->isVisible());
    }

    // Blank text keeps the button disabled, but Return in an empty field still sends a search.
    // With no place found, nothing is saved and no service error is shown.
    void unCampoVacioBuscaSinGuardar()
    {
        MapaLocacion *bloque = mostrar({});
        QVERIFY(bloque);
        QVERIFY(!bloque->m_buscar->isEnabled());
        QTest::keyClicks(bloque->m_direccion, u" \t "_s);
        QVERIFY(!bloque->m_buscar->isEnabled());
        bloque->m_direccion->clear();
        QTest::keyClick(bloque->m_direccion, Qt::Key_Return);
        // The request is awaited first, because the button already reads "Buscar" before the
        // search starts and the caption alone would prove nothing.
        QTRY_COMPARE(busquedas().size(), 1);
        QTRY_COMPARE(bloque->m_buscar->text(), u"Buscar"_s);
        QVERIFY(m_guardados.isEmpty());
        QVERIFY(!bloque->m_sinServicio->isVisible());
    }

    void sinServicioLoDiceBajoElCampo()
    {
        MapaLocacion *bloque = mostrar({});
        QVERIFY(bloque);
        // Stopped only once mostrar has returned, since it waits for the map to be ready.
        m_entorno.servicio.detener();
        QTest::keyClicks(bloque->m_direccion, u"Casa"_s);
        QTest::mouseClick(bloque->m_buscar, Qt::LeftButton);
        QTRY_VERIFY(bloque->m_sinServicio->isVisible());
        QCOMPARE(bloque->m_sinServicio->text(), u"No se pudo conectar con el servicio de mapas."_s);
        QCOMPARE(bloque->m_buscar->text(), u"Buscar"_s);
        QVERIFY(m_guardados.isEmpty());
    }

    void unClicGuardaElPuntoYSuDireccion()
    {
        MapaLocacion *bloque = mostrar({{"latitud", 19.4326}, {"longitud", -99.1332}});
        QVERIFY(bloque);
        // Waits for the camera to leave the world view. At zoom 2 a single pixel spans more than
        // the 0.05 degrees allowed below, so an early click could land too far away.
        QTRY_VERIFY_WITH_TIMEOUT(bloque->m_mapa->zoom() > 2, 20000);
        // The reply's coordinates differ from the record's on purpose, so the saved point shows
        // whether it came from the click or from the place found.
        responder({{"inverso",
                    lugarDelServicio(
                        19.4, -99.1,
                        {{"road", "Madero"}, {"suburb", "Centro"}, {"country", "México"}})}});
        // QWebEngineView takes mouse input through an inner widget, its focus proxy, so clicks
        // sent to the view itself would not reach the page.
        QWidget *dentro = bloque->m_mapa->vista()->focusProxy();
        QVERIFY(dentro);
        QSignalSpy clics(bloque->m_mapa, &MapaWeb::clic);
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(m_guardados.size(), 1, 20000);
        const QJsonObject cambios = m_guardados.constFirst();
        // Nothing was typed, so the address is the place's own text, and the field shows it as
        // well.
        QCOMPARE(cambios.value(u"direccion").toString(), u"Madero, Centro, México"_s);
        QCOMPARE(cambios.value(u"calle").toString(), u"Madero"_s);
        QCOMPARE(bloque->m_direccion->text(), u"Madero, Centro, México"_s);
        // The clicked point, not the place's.
        QCOMPARE(clics.size(), 1);
        const QGeoCoordinate clicado = clics.at(0).at(0).value<QGeoCoordinate>();
        QCOMPARE(cambios.value(u"latitud").toDouble(), clicado.latitude());
        QCOMPARE(cambios.value(u"longitud").toDouble(), clicado.longitude());
        QVERIFY(std::abs(clicado.latitude() - 19.4326) < 0.05);

        // A reverse lookup that fails saves the point alone.
        m_entorno.servicio.fallar({{"ruta", "geo/reverse"}, {"estado", 500}});
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center() + QPoint(20, 0));
        QTRY_COMPARE_WITH_TIMEOUT(m_guardados.size(), 2, 20000);
        // keys() is sorted and complete, so this also proves there is no "direccion" key, not even
        // an empty one.
        QCOMPARE(m_guardados.at(1).keys(), (QStringList {u"latitud"_s, u"longitud"_s}));
        // The field keeps what it had.
        QCOMPARE(bloque->m_direccion->text(), u"Madero, Centro, México"_s);
    }

    // An address typed and searched without a connection stays what the writer typed: a click
    // on the map that finds no address of its own saves it with the point, and the block shown
    // again from the saved record shows it.
    void loEscritoSeGuardaConElPuntoSinDireccion()
    {
        MapaLocacion *bloque = mostrar({{"nombre", "Casa de Ana"}});
        QVERIFY(bloque);
        // Stays stopped until the end of the test, so the search and the address lookups of both
        // clicks all fail.
        m_entorno.servicio.detener();
        QTest::keyClicks(bloque->m_direccion, u"Calle de la Luna 5"_s);
        QTest::mouseClick(bloque->m_buscar, Qt::LeftButton);
        QTRY_VERIFY(bloque->m_sinServicio->isVisible());
        // The failed search has to be over before the click, so that the save counted below can
        // only come from the map.
        QTRY_COMPARE(bloque->m_buscar->text(), u"Buscar"_s);
        QVERIFY(m_guardados.isEmpty());

        QWidget *dentro = bloque->m_mapa->vista()->focusProxy();
        QVERIFY(dentro);
        QSignalSpy clics(bloque->m_mapa, &MapaWeb::clic);
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(m_guardados.size(), 1, 20000);
        QCOMPARE(clics.size(), 1);
        const QGeoCoordinate clicado = clics.at(0).at(0).value<QGeoCoordinate>();
        const QJsonObject cambios = m_guardados.constFirst();
        QCOMPARE(cambios,
                 (QJsonObject {{"direccion", "Calle de la Luna 5"},
                               {"latitud", clicado.latitude()},
                               {"longitud", clicado.longitude()}}));
        QCOMPARE(bloque->m_direccion->text(), u"Calle de la Luna 5"_s);

        // Shown again from the record the sheet saved.
        QJsonObject ficha {{"nombre", "Casa de Ana"}};
        // Lays the change over the old record: insert replaces a key that exists and the name
        // stays.
        for (auto it = cambios.begin(); it != cambios.end(); ++it)
            ficha.insert(it.key(), it.value());
        bloque->setFicha(ficha);
        bloque->hide();
        // Cleared while hidden, so the text seen afterwards can only come from the record. Showing
        // the block is what refills the field; setFicha alone leaves it as it is.
        bloque->m_direccion->clear();
        bloque->show();
        QCOMPARE(bloque->m_direccion->text(), u"Calle de la Luna 5"_s);

        // Saved, the text is the record's: the next point without an address saves the point
        // alone.
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center() + QPoint(20, 0));
        QTRY_COMPARE_WITH_TIMEOUT(m_guardados.size(), 2, 20000);
        QCOMPARE(m_guardados.at(1).keys(), (QStringList {u"latitud"_s, u"longitud"_s}));
    }

    void laFichaPoneElMarcadorYLaCamara()
    {
        MapaLocacion *bloque = mostrar(QJsonObject {{"latitud", 19.4326},
                                                    {"longitud", -99.1332},
                                                    {"nombre", "Casa"},
                                                    {"direccion", "Reforma 1"}});
        QVERIFY(bloque);
        QCOMPARE(bloque->m_direccion->text(), u"Reforma 1"_s);
        QCOMPARE(bloque->m_mapa->marcadores().size(), 1);
        QCOMPARE(bloque->m_mapa->marcadores().constFirst().titulo, u"Casa"_s);
        // Measured to the east, so the width of the view is covered here, as the search test
        // covers its height.
        QTRY_VERIFY_WITH_TIMEOUT(
            bloque->m_mapa->limites().contains(punto.atDistanceAndAzimuth(740, 90)), 20000);

        // A newer record moves the marker; the field stays.
        bloque->m_direccion->setText(u"Escribiendo"_s);
        // A name that is not a JSON string gives an empty title rather than "3". The marker is
        // replaced at once, so no waiting is needed.
        bloque->setFicha({{"latitud", 19.5}, {"longitud", -99.2}, {"nombre", 3}});
        QCOMPARE(bloque->m_mapa->marcadores().constFirst().coordenada, QGeoCoordinate(19.5, -99.2));
        QCOMPARE(bloque->m_mapa->marcadores().constFirst().titulo, QString());
        QCOMPARE(bloque->m_direccion->text(), u"Escribiendo"_s);
    }

    // A latitude stored as text is not converted, and one bad coordinate discards the pair even
    // though the longitude is a number. No marker appears and the camera stays at zoom 2.
    void unaLatitudDeTextoNoEsUnPunto()
    {
        MapaLocacion *bloque = mostrar({{"latitud", "19.4"}, {"longitud", -99.1}});
        QVERIFY(bloque);
        QVERIFY(!bloque->punto());
        QVERIFY(bloque->m_mapa->marcadores().isEmpty());
        // Waits until the map reports real bounds, so the zoom is read from a map that has a
        // camera.
        QTRY_VERIFY_WITH_TIMEOUT(bloque->m_mapa->limites().isValid(), 20000);
        QCOMPARE(bloque->m_mapa->zoom(), 2);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the .moc include below must stay: it brings in the
// meta-object code through which QTest finds the slots.
REGISTRAR_PRUEBA_WEB(tst_MapaLocacion)
#include "tst_MapaLocacion.moc"
