// The nearest-hospital block offscreen, against the stand-in's geocoder and tiles on loopback,
// with real typing, focus changes and clicks: what it asks, lists, chooses and saves, and what a
// failure shows.
#include "locaciones/HospitalCercano.h"

#include "EntornoWeb.h"

#include "plataforma/MapaWeb.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The block's location and the point hospital() measures from are the same coordinates, so a
// hospital placed at 4.2 km is 4.2 km from the block too.
const QGeoCoordinate cdmx(19.4326, -99.1332);
const QJsonObject enCdmx {{"latitud", 19.4326}, {"longitud", -99.1332}, {"nombre", "Set"}};

// A hospital as the geocoder lists it, `km` from `centro` towards `rumbo`.
QJsonObject hospital(const QString &nombre, double km, double rumbo = 45,
                     const QJsonObject &direccion = {}, const QString &telefono = {},
                     const QGeoCoordinate &centro = cdmx)
{
    // atDistanceAndAzimuth takes metres and degrees clockwise from north, so the default 45 puts
    // the hospital to the north-east.
    const QGeoCoordinate punto = centro.atDistanceAndAzimuth(km * 1000, rumbo);
    QJsonObject lugar {{"lat", punto.latitude()},
                       {"lon", punto.longitude()},
                       {"category", "amenity"},
                       {"type", "hospital"}};
    // An empty argument leaves its key out altogether instead of storing an empty value, so a
    // hospital without a name reaches the block with no "name" at all.
    if (!nombre.isEmpty())
        lugar.insert(u"name"_s, nombre);
    if (!direccion.isEmpty())
        lugar.insert(u"address"_s, direccion);
    if (!telefono.isEmpty())
        lugar.insert(u"extratags"_s, QJsonObject {{"phone", telefono}});
    return lugar;
}

// Nests the stored hospital under "servicios", where the block reads it. The record is taken by
// value, so the shared enCdmx stays as it is.
QJsonObject conServicios(QJsonObject ficha, const QJsonObject &servicios)
{
    ficha.insert(u"servicios"_s, servicios);
    return ficha;
}

} // namespace

class tst_HospitalCercano : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    // Owns the block, the second field and their layout, so resetting it destroys them all; the
    // pointers that mostrar() returned or stored are then no longer valid.
    std::unique_ptr<QWidget> m_ventana;
    // Somewhere for the focus to go when a case leaves the block's text field.
    QLineEdit *m_otro = nullptr;
    // What each guardado signal carried, in order of arrival, so that the size tells how many
    // times the block saved.
    QList<QJsonObject> m_guardados;

    // Returns null when the window does not become active in time, so callers check the pointer
    // before using it. The focus cases need an active window, since hasFocus() is false in an
    // inactive one.
    HospitalCercano *mostrar(const QJsonObject &ficha)
    {
        m_ventana = std::make_unique<QWidget>();
        auto *capa = new QVBoxLayout(m_ventana.get());
        auto *bloque = new HospitalCercano(ficha, m_ventana.get());
        m_otro = new QLineEdit(m_ventana.get());
        capa->addWidget(bloque);
        capa->addWidget(m_otro);
        m_ventana->resize(640, 420);
        // Connected before the window is shown, so that a save set off by showing the block would
        // be counted as well.
        connect(bloque, &HospitalCercano::guardado, this,
                [this](const QJsonObject &cambios) { m_guardados.append(cambios); });
        m_ventana->show();
        if (!QTest::qWaitForWindowActive(m_ventana.get()))
            return nullptr;
        return bloque;
    }

    // Sets what the geocoder answers to searches from now on. A later call replaces the list,
    // which lets one case go through several answers.
    void responder(const QJsonArray &lugares)
    {
        m_entorno.servicio.gancho("POST", u"mapas"_s, QJsonObject {{"buscar", lugares}});
    }

    // The searches received so far, oldest first. An entry gains "estado" once it has been
    // answered, which is how the cases tell a request that arrived from one that is finished.
    QJsonArray busquedas() { return m_entorno.servicio.peticiones(u"geo/search"_s, u"GET"_s); }

    static QUrlQuery consulta(const QJsonValue &peticion)
    {
        return QUrlQuery(peticion.toObject().value(u"consulta").toString());
    }

    // The chips on screen, found by object name. nombres() reads the block's own list instead, so
    // a case can check that the two agree.
    static QList<QPushButton *> fichas(HospitalCercano &bloque)
    {
        return bloque.m_fichas->findChildren<QPushButton *>(u"fichaHospital"_s);
    }

    static QStringList nombres(HospitalCercano &bloque)
    {
        QStringList lista;
        for (const HospitalCercano::Fila &fila : bloque.cercanos())
            lista.append(fila.nombre);
        return lista;
    }

    // Waits until the quiet listing of a block that has a location was asked for and answered.
    bool listado(qsizetype pedidas)
    {
        // The count is awaited first because last() needs a non-empty array; for the same reason
        // `pedidas` must be at least 1. Each of the two waits has its own 20 seconds.
        return QTest::qWaitFor([&] { return busquedas().size() >= pedidas; }, 20000)
            && QTest::qWaitFor([&] { return busquedas().last().toObject().contains(u"estado"); },
                               20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar() returns an empty text on success and otherwise the reason, which the failed
        // check then prints.
        const QString fallo = m_entorno.iniciar(u"tst_HospitalCercano"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        // Fixed so that the expected texts, such as "4.2 km" with its decimal point, do not depend
        // on the machine's locale.
        QLocale::setDefault(QLocale(u"es_MX"_s));
    }
    void init()
    {
        // Runs before every data row as well as every plain case, so requests, answers and saves
        // do not carry over. The settings come after the reset and before the block is created.
        m_entorno.reiniciar();
        const QString base = m_entorno.servicio.base().toString();
        QSettings().setValue(u"tl.mapas.teselas"_s, QString(base + u"teselas/{z}/{x}/{y}.png"_s));
        QSettings().setValue(u"tl.mapas.geocodificador"_s, QString(base + u"geo"_s));
        QSettings().setValue(u"tl.mapas.intervaloMs"_s, 0);
        m_guardados.clear();
    }
    void cleanup() { m_ventana.reset(); }

    void sinUbicacionNoHayMasCercano_data()
    {
        QTest::addColumn<QJsonObject>("ficha");
        QTest::newRow("sin coordenadas") << QJsonObject {{"nombre", "Set"}};
        // A latitude stored as text counts as no location, even if it reads as a number. The
        // chosen hospital's coordinates are treated differently: laFichaElegidaSeResalta accepts
        // numeric text there.
        QTest::newRow("latitud de texto") << QJsonObject {{"latitud", "19.4"}, {"longitud", -99.1}};
    }
    void sinUbicacionNoHayMasCercano()
    {
        QFETCH(QJsonObject, ficha);
        HospitalCercano *bloque = mostrar(ficha);
        QVERIFY(bloque);
        QVERIFY(!bloque->m_masCercano->isEnabled());
        QCOMPARE(bloque->m_masCercano->toolTip(),
                 u"Pon primero la ubicación de la locación en el mapa (pestaña Info)"_s);
        QVERIFY(bloque->m_pista->isVisible());
        // Lets a request that the block had queued go out before the count, which would otherwise
        // be zero too early to mean anything.
        QCoreApplication::processEvents();
        QCOMPARE(m_entorno.servicio.peticiones(u"geo/"_s).size(), 0);

        QTest::keyClicks(bloque->m_texto, u"Hospital General"_s);
        QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        QTRY_COMPARE(busquedas().size(), 1);
        // Searching by text works without a location, but there is no centre to build a box
        // around.
        QVERIFY(!consulta(busquedas().at(0)).hasQueryItem(u"viewbox"_s));
    }

    void unaConsultaCortaNoBusca()
    {
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // The quiet listing is itself a search, so it has to be over before counting. It is the
        // one request that the count below still expects.
        QVERIFY(listado(1));
        QVERIFY(bloque->m_masCercano->isEnabled());
        QCOMPARE(bloque->m_masCercano->toolTip(),
                 u"Buscar el hospital más cercano a la ubicación de la locación"_s);
        QVERIFY(!bloque->m_pista->isVisible());
        // Without the blanks around them these have 2, 1 and 2 characters, though the last two are
        // four characters long as written. The minimum of three therefore applies to the trimmed
        // text.
        for (const QString &corta : {u"ab"_s, u"   a"_s, u"\tab "_s}) {
            bloque->m_texto->setFocus();
            // Without this the second text would follow the first as "ab   a", which is long
            // enough to search.
            bloque->m_texto->clear();
            QTest::keyClicks(bloque->m_texto, corta);
            QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        QCOMPARE(busquedas().size(), 1);

        bloque->m_texto->clear();
        QTest::keyClicks(bloque->m_texto, u"abc"_s);
        QTest::mouseClick(bloque->m_buscar, Qt::LeftButton);
        QTRY_COMPARE(busquedas().size(), 2);
        const QUrlQuery pedida = consulta(busquedas().at(1));
        QCOMPARE(pedida.queryItemValue(u"q"_s), u"abc"_s);
        // With no "bounded", the box only favours nearby results and does not exclude the others.
        QVERIFY(!pedida.hasQueryItem(u"bounded"_s));
        // A 50 km square around the location as a bias.
        const QStringList caja
            = pedida.queryItemValue(u"viewbox"_s, QUrl::FullyDecoded).split(u',');
        QCOMPARE(caja.size(), 4);
        const double norte = caja.at(1).toDouble();
        // The second number of the box is its northern latitude. Measured along the location's own
        // meridian it lies 25 km away, half the side of the square, give or take one metre.
        QVERIFY(std::abs(QGeoCoordinate(norte, cdmx.longitude()).distanceTo(cdmx) - 25000) < 1);
    }

    void elListadoOrdenaPorDistancia_data()
    {
        QTest::addColumn<QJsonArray>("lugares");
        QTest::addColumn<QStringList>("nombres");
        // Uno and Dos share one point, so only the order of the answer can separate them: the sort
        // must keep ties as they came. Lejano arrives first and ends last.
        QTest::newRow("iguales en su orden")
            << QJsonArray {hospital(u"Lejano"_s, 4.2), hospital(u"Uno"_s, 1.05, 10),
                           hospital(u"Dos"_s, 1.05, 10)}
            << QStringList {u"Uno"_s, u"Dos"_s, u"Lejano"_s};
        QJsonArray nueve;
        QStringList seis;
        // Sent from the farthest, H9, to the nearest, H1. Cutting to six before sorting would keep
        // H9 to H4 instead of H1 to H6.
        for (int i = 9; i >= 1; --i)
            nueve.append(hospital(u"H%1"_s.arg(i), i));
        for (int i = 1; i <= 6; ++i)
            seis.append(u"H%1"_s.arg(i));
        QTest::newRow("nueve, los seis primeros") << nueve << seis;
        // The answer alone does not decide what is listed: the block drops places that are too
        // far, with the limit somewhere between 20 and 30 km.
        QTest::newRow("a 30 km no")
            << QJsonArray {hospital(u"Fuera"_s, 30), hospital(u"Dentro"_s, 20)}
            << QStringList {u"Dentro"_s};
        QTest::newRow("sin nombre")
            << QJsonArray {hospital(QString(), 2)} << QStringList {QString()};
    }
    void elListadoOrdenaPorDistancia()
    {
        QFETCH(QJsonArray, lugares);
        QFETCH(QStringList, nombres);
        responder(lugares);
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // `this->` is needed because the fetched column `nombres` hides the method of the same
        // name.
        QTRY_COMPARE(this->nombres(*bloque), nombres);
        QCOMPARE(fichas(*bloque).size(), nombres.size());
        QVERIFY(bloque->m_tituloCercanos->isVisible());
        // The quiet listing chooses nothing and says nothing.
        QVERIFY(m_guardados.isEmpty());
        QVERIFY(!bloque->aviso());
    }

    void unaFichaDiceNombreYDistancia()
    {
        responder({hospital(u"Hospital Ángeles"_s, 4.2)});
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        QTRY_COMPARE(fichas(*bloque).size(), 1);
        // The answer carries no distance, so the 4.2 comes from the block's own measurement
        // between the two points, shown with one decimal.
        QCOMPARE(fichas(*bloque).constFirst()->text(), u"Hospital Ángeles · 4.2 km"_s);
    }

    void masCercanoEligeElPrimero_data()
    {
        QTest::addColumn<QJsonObject>("lugar");
        QTest::addColumn<QString>("texto");
        // Covers each joining mark: a dash before the address, a comma before the city, a dot
        // before the telephone. The next row shows that they go away together with the parts they
        // join.
        QTest::newRow("con dirección y teléfono")
            << hospital(u"Hospital Ángeles"_s, 1, 45,
                        {{"road", "Av. Río"}, {"house_number", "10"}, {"city", "Ciudad de México"}},
                        u"55 1234 5678"_s)
            << u"Hospital Ángeles — Av. Río 10, Ciudad de México · Tel. 55 1234 5678"_s;
        QTest::newRow("solo el nombre")
            << hospital(u"Hospital Ángeles"_s, 1) << u"Hospital Ángeles"_s;
    }
    void masCercanoEligeElPrimero()
    {
        QFETCH(QJsonObject, lugar);
        QFETCH(QString, texto);
        // The nearer hospital comes second, so taking the first of the answer instead of the first
        // by distance would save Otro.
        responder({hospital(u"Otro"_s, 3), lugar});
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // Waiting for the quiet listing shows that it saved nothing by itself, and that the one
        // save counted below comes from the click.
        QTRY_COMPARE(fichas(*bloque).size(), 2);
        QVERIFY(m_guardados.isEmpty());
        QTest::mouseClick(bloque->m_masCercano, Qt::LeftButton);
        QTRY_COMPARE(m_guardados.size(), 1);
        // The whole object is compared, so an extra key would fail as well. The text and both
        // coordinates travel in a single save.
        QCOMPARE(m_guardados.constFirst(),
                 (QJsonObject {{"hospital_direccion", texto},
                               {"hospital_lat", bloque->cercanos().constFirst().lat},
                               {"hospital_lon", bloque->cercanos().constFirst().lon}}));
        QCOMPARE(bloque->m_texto->text(), texto);
        // Waited for, not read at once, since the button may get its resting label back after the
        // save has been signalled.
        QTRY_COMPARE(bloque->m_masCercano->text(), u"📍 Más cercano"_s);
        QVERIFY(!bloque->aviso());
    }

    void losFallosLoDicen()
    {
        responder({hospital(u"Uno"_s, 1)});
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // The quiet listing must have finished before the failure is set, or it would use up the
        // single failure meant for the click.
        QTRY_COMPARE(fichas(*bloque).size(), 1);

        // The button's search fails: the neutral notice, in orange, and the chips stay.
        m_entorno.servicio.fallar({{"ruta", "geo/search"}, {"estado", 500}, {"veces", 1}});
        QTest::mouseClick(bloque->m_masCercano, Qt::LeftButton);
        QTRY_VERIFY(bloque->aviso().has_value());
        QCOMPARE(*bloque->aviso(),
                 u"No se pudo buscar ahora (el servicio de mapas no respondió). "
                 u"Inténtalo de nuevo en un momento."_s);
        QVERIFY(bloque->m_etiquetaAviso->isVisible());
        QCOMPARE(bloque->m_etiquetaAviso->palette().color(QPalette::WindowText),
                 QColor(255, 149, 0));
        QCOMPARE(fichas(*bloque).size(), 1);
        QVERIFY(m_guardados.isEmpty());

        // No hospital at all.
        responder({});
        QTest::mouseClick(bloque->m_masCercano, Qt::LeftButton);
        // An empty answer is told apart from a failed one. It has its own notice and empties the
        // chips, which the failure left in place.
        QTRY_COMPARE(
            bloque->aviso(),
            std::optional(u"No encontramos hospitales registrados cerca de esta ubicación."_s));
        QCOMPARE(fichas(*bloque).size(), 0);

        // A text search that finds nothing; its notice outlives a later successful one.
        bloque->m_texto->setFocus();
        // The empty answer set above is still in force, so this search finds nothing either.
        QTest::keyClicks(bloque->m_texto, u"nada por aqui"_s);
        QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        QTRY_COMPARE(bloque->aviso(), std::optional(u"No encontramos esa dirección."_s));
        responder({hospital(u"General"_s, 2)});
        // The text is still in the field, so Return alone repeats the search, now with a result
        // that is saved at once.
        QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        QTRY_COMPARE(m_guardados.size(), 1);
        QCOMPARE(bloque->aviso(), std::optional(u"No encontramos esa dirección."_s));
        // The next nearest search clears it.
        QTest::mouseClick(bloque->m_masCercano, Qt::LeftButton);
        QTRY_COMPARE(m_guardados.size(), 2);
        QVERIFY(!bloque->aviso());
    }

    // A text search whose connection is cut says it could not connect, as the address search
    // does, not that the address does not exist; nothing is saved.
    void unaBusquedaSinConexionLoDice()
    {
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // Otherwise the cut connections below could hit the quiet listing instead of the text
        // search.
        QVERIFY(listado(1));
        // More than once: the network layer sends a GET again on a connection dropped unanswered.
        m_entorno.servicio.fallar({{"ruta", "geo/search"}, {"cortar", true}, {"veces", 5}});
        bloque->m_texto->setFocus();
        QTest::keyClicks(bloque->m_texto, u"Hospital General"_s);
        QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        // value_or turns a missing notice into an empty text, so the comparison can be retried
        // until the notice appears.
        QTRY_COMPARE(bloque->aviso().value_or(QString()),
                     u"No se pudo conectar con el servicio de mapas."_s);
        QVERIFY(m_guardados.isEmpty());
    }

    void laFichaElegidaSeResalta_data()
    {
        // QJsonValue columns let one row hold a number and another a text, as a stored record may.
        // `resaltada` is about the chip and `marcador` about the map, and they differ when the
        // stored point is valid but belongs to no listed hospital.
        QTest::addColumn<QJsonValue>("lat");
        QTest::addColumn<QJsonValue>("lon");
        QTest::addColumn<bool>("resaltada");
        QTest::addColumn<bool>("marcador");
        // The same point that hospital(u"Uno"_s, 1) produces, since its defaults are this centre
        // and 45 degrees.
        const QGeoCoordinate punto = cdmx.atDistanceAndAzimuth(1000, 45);
        // 0.000005 degrees is about half a metre, which still matches the chip. The next row moves
        // 0.0001 degrees of latitude, about 11 metres, and no longer does.
        QTest::newRow("casi igual") << QJsonValue(punto.latitude() + 0.000005)
                                    << QJsonValue(punto.longitude() - 0.000005) << true << true;
        QTest::newRow("otra") << QJsonValue(punto.latitude() + 0.0001)
                              << QJsonValue(punto.longitude()) << false << true;
        QTest::newRow("textos numéricos")
            << QJsonValue(QString::number(punto.latitude(), 'f', 8))
            << QJsonValue(QString::number(punto.longitude(), 'f', 8)) << true << true;
        QTest::newRow("con coma") << QJsonValue(u"19,4"_s) << QJsonValue(punto.longitude()) << false
                                  << false;
        QTest::newRow("vacío") << QJsonValue(QString()) << QJsonValue(punto.longitude()) << false
                               << false;
        // A number is not enough: latitudes end at 90, so 95.5 gives no point.
        QTest::newRow("fuera del globo")
            << QJsonValue(95.5) << QJsonValue(punto.longitude()) << false << false;
        // NaN is false in any ordered comparison, so a test for "below the minimum or above the
        // maximum" would let it through.
        QTest::newRow("texto NaN")
            << QJsonValue(u"NaN"_s) << QJsonValue(u"NaN"_s) << false << false;
    }
    void laFichaElegidaSeResalta()
    {
        QFETCH(QJsonValue, lat);
        QFETCH(QJsonValue, lon);
        QFETCH(bool, resaltada);
        QFETCH(bool, marcador);
        responder({hospital(u"Uno"_s, 1)});
        HospitalCercano *bloque = mostrar(conServicios(
            enCdmx, {{"hospital_direccion", "Uno"}, {"hospital_lat", lat}, {"hospital_lon", lon}}));
        QVERIFY(bloque);
        QTRY_COMPARE(fichas(*bloque).size(), 1);
        const QPushButton *ficha = fichas(*bloque).constFirst();
        QCOMPARE(ficha->text(), u"Uno · 1.0 km"_s);
        QCOMPARE(ficha->property("elegida").toBool(), resaltada);
        // The chosen hospital's red marker beside the location's, when the stored point reads.
        const bool conElegido = bloque->elegido().has_value();
        // The location has one marker of its own, and a stored point that can be read adds the
        // second, placed first in the list.
        QCOMPARE(bloque->m_mapa->marcadores().size(), conElegido ? 2 : 1);
        if (conElegido)
            QCOMPARE(bloque->m_mapa->marcadores().constFirst().simbolo, u"cross.fill"_s);
        QCOMPARE(conElegido, marcador);
    }

    void dejarElCampoGuardaLoEscrito()
    {
        HospitalCercano *bloque
            = mostrar(conServicios(enCdmx, {{"hospital_direccion", "Cruz Roja"}}));
        QVERIFY(bloque);
        QCOMPARE(bloque->m_texto->text(), u"Cruz Roja"_s);
        bloque->m_texto->setFocus();
        m_otro->setFocus();
        // Passing through the field without typing is not a change and saves nothing.
        QVERIFY(m_guardados.isEmpty());
        bloque->m_texto->setFocus();
        QTest::keyClicks(bloque->m_texto, u" Polanco "_s);
        m_otro->setFocus();
        // Read without waiting: the save happens during the focus change. The trailing space shows
        // that the text is kept as typed, and the single key that no coordinates go with text
        // written by hand.
        QCOMPARE(m_guardados,
                 (QList<QJsonObject> {{{"hospital_direccion", "Cruz Roja Polanco "}}}));
    }

    void unResultadoConElCampoEnfocadoNoSeGuardaDosVeces()
    {
        responder({hospital(u"Hospital General de México"_s, 3)});
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        QVERIFY(listado(1));
        bloque->m_texto->setFocus();
        QTest::keyClicks(bloque->m_texto, u"general"_s);
        QTest::keyClick(bloque->m_texto, Qt::Key_Return);
        QTRY_COMPARE(m_guardados.size(), 1);
        QVERIFY(bloque->m_texto->hasFocus());
        QCOMPARE(bloque->m_texto->text(), u"Hospital General de México"_s);
        QCOMPARE(m_guardados.constFirst().value(u"hospital_direccion").toString(),
                 u"Hospital General de México"_s);
        // Leaving the field saves what was typed, as the case above shows. Here the result
        // replaced the typed text and was saved already, so leaving must not save it again.
        QTest::mouseClick(m_otro, Qt::LeftButton);
        QVERIFY(!bloque->m_texto->hasFocus());
        QCOMPARE(m_guardados.size(), 1);
    }

    void dosListadosGanaElUltimo()
    {
        // Hospitals near a second place, out of reach of the first.
        const QGeoCoordinate guadalajara(20.6597, -103.3496);
        // Both listings get this same answer, but Civil is hundreds of kilometres from the first
        // place, so only the second location can list it.
        responder({hospital(u"Civil"_s, 2, 45, {}, {}, guadalajara)});
        m_entorno.servicio.fallar({{"ruta", "geo/search"}, {"retener", "primero"}, {"veces", 1}});
        HospitalCercano *bloque = mostrar(enCdmx);
        QVERIFY(bloque);
        // The held answer has to belong to the first location, so its request must arrive before
        // setFicha() starts the second.
        QTRY_COMPARE(busquedas().size(), 1);
        bloque->setFicha(
            {{"latitud", guadalajara.latitude()}, {"longitud", guadalajara.longitude()}});
        QTRY_COMPARE(nombres(*bloque), QStringList {u"Civil"_s});
        m_entorno.servicio.soltar(u"primero"_s);
        QTRY_VERIFY(busquedas().at(0).toObject().contains(u"estado"));
        QCoreApplication::processEvents();
        // If the late answer were taken, Civil would be measured from the first place, dropped as
        // too far, and the list would be empty.
        QCOMPARE(nombres(*bloque), QStringList {u"Civil"_s});
    }
};

REGISTRAR_PRUEBA_WEB(tst_HospitalCercano)
#include "tst_HospitalCercano.moc"
