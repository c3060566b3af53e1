// A location photo's metadata sheet offscreen, against the stand-in service (script, location
// records, tiles) on loopback: where the photo's point shows, and what a click, the two actions,
// a failure, a reader and a save still running send.
#include "locaciones/VistaExifFoto.h"

#include "EntornoSesion.h"
#include "EntornoWeb.h"

#include "plataforma/MapaWeb.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Shared by the tests that need a photo with its own point. Its coordinates differ from the 40.0,
// -3.0 that the tests give the location, so a check can tell which of the two the sheet used. The
// id 345 must stay in step with the PATCH path the tests count, and the two exif keys with the two
// metadata rows expected.
const QJsonObject fotoConPunto {{"id", 345},
                                {"ruta", "locaciones/12/345.jpg"},
                                {"latitud", 40.4168},
                                {"longitud", -3.7038},
                                {"exif", QJsonObject {{"camara", "Z9"}, {"iso", 100}}}};

} // namespace

// Each test goes through preparar, which fills the service and opens the session, and then
// mostrar, which builds the sheet and waits for its map. After that it drives the real widgets and
// reads the outcome in two places: the sheet's own state and the requests the service recorded.
class tst_VistaExifFoto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Code the service gave the script of the current test. The request paths are built from it,
    // so parches() means nothing before preparar has run.
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;
    // Holds a raw pointer to m_sesion, so it is declared after it and is destroyed first.
    std::unique_ptr<VistaExifFoto> m_hoja;

    // A cloud script with location 12 holding the photo, opened; the location record as given.
    QJsonObject preparar(const QJsonObject &foto, QJsonObject ficha = {})
    {
        m_codigo = m_entorno.servicio
                       .gancho("POST", u"guiones"_s,
                               QJsonObject {{"dueno", m_entorno.ana.id},
                                            {"titulo", "Fotos"},
                                            {"contenido", E::elementos({u"A"_s})}})
                       .toObject()
                       .value(u"codigo")
                       .toString();
        // These two are inserted after the caller's fields and replace any of the same name, so
        // the id is 12, as the request paths expect.
        ficha.insert(u"id"_s, 12);
        ficha.insert(u"nombre"_s, u"Casa"_s);
        // Only this copy, the one sent to the service, carries the photo. The record returned to
        // the test, and from there given to the sheet, has no "fotos".
        QJsonObject guardada = ficha;
        guardada.insert(u"fotos"_s, QJsonArray {foto});
        m_entorno.servicio.gancho(
            "POST", u"locaciones"_s,
            QJsonObject {{"codigo", m_codigo}, {"locaciones", QJsonArray {guardada}}});
        // Opened last, so that the script and its location are already on the service when the
        // session loads.
        m_sesion = E::abrir(m_codigo);
        return ficha;
    }

    // Returns null when the window is not exposed or the map is not ready within 30 seconds.
    // Callers check the pointer before using it; the sheet itself stays owned by m_hoja.
    VistaExifFoto *mostrar(const QJsonObject &foto, const QJsonObject &ficha)
    {
        m_hoja = std::make_unique<VistaExifFoto>(foto, ficha, m_sesion.get());
        // Watching starts before show(), so a ready signal sent while the window is being exposed
        // is recorded.
        QSignalSpy listo(m_hoja->m_mapa, &MapaWeb::listo);
        m_hoja->show();
        if (!QTest::qWaitForWindowExposed(m_hoja.get()))
            return nullptr;
        // The state is asked first because wait() only counts a signal that arrives during the
        // wait. If the map became ready earlier, waiting would run out the full 30 seconds and
        // fail.
        if (!m_hoja->m_mapa->estaListo() && !listo.wait(30000))
            return nullptr;
        return m_hoja.get();
    }

    // Only the PATCH requests for photo 345 of location 12, oldest first as the tests index them,
    // so a save sent to another path would show up as a missing one.
    QJsonArray parches()
    {
        return m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/locaciones/12/fotos/345"_s),
                                             u"PATCH"_s);
    }

    // The service records a body as text. Text that is not a JSON object gives an empty object
    // here, which then fails the caller's comparison.
    static QJsonObject cuerpo(const QJsonValue &peticion)
    {
        return QJsonDocument::fromJson(peticion.toObject().value(u"cuerpo").toString().toUtf8())
            .object();
    }

    static void clicEnElMapa(VistaExifFoto &hoja, QPoint desplazamiento = {})
    {
        // The web view takes its input through an inner widget, its focus proxy. A click sent to
        // the view itself would not reach the page.
        QWidget *dentro = hoja.m_mapa->vista()->focusProxy();
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center() + desplazamiento);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VistaExifFoto"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        // Tiles come from the loopback service, so the maps draw without a network. It is set
        // before any sheet of the test is built.
        QSettings().setValue(
            u"tl.mapas.teselas"_s,
            QString(m_entorno.servicio.base().toString() + u"teselas/{z}/{x}/{y}.png"_s));
    }
    void cleanup()
    {
        // The sheet goes before the session it points to.
        m_hoja.reset();
        m_sesion.reset();
    }

    void elPuntoDeLaFotoSeMuestra()
    {
        const QJsonObject ficha = preparar(fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}});
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        // Five decimals whatever the value has: 40.4168 is shown as 40.41680.
        QCOMPARE(hoja->m_coordenadas->text(), u"40.41680, -3.70380"_s);
        QCOMPARE(hoja->m_mapa->marcadores().size(), 1);
        // The photo's own point wins over the location's 40.0, -3.0.
        QCOMPARE(hoja->m_mapa->marcadores().constFirst().coordenada,
                 QGeoCoordinate(40.4168, -3.7038));
        QCOMPARE(hoja->m_pista->text(), u"Haz clic en el mapa para cambiar la ubicación."_s);
        // The metadata rows, values as plain text.
        const QList<QLabel *> valores = hoja->findChildren<QLabel *>(u"valorExif"_s);
        QCOMPARE(valores.size(), 2);
        QCOMPARE(valores.at(0)->text(), u"Z9"_s);
        // With plain text, markup inside a photo's metadata is shown as it is written and not
        // rendered.
        QCOMPARE(valores.at(0)->textFormat(), Qt::PlainText);
        QVERIFY(!hoja->findChild<QLabel *>(u"sinExif"_s));
        // The camera moves inside the page, some time after the sheet is shown, so its bounds are
        // polled.
        QTRY_VERIFY_WITH_TIMEOUT(hoja->m_mapa->limites().contains(QGeoCoordinate(40.4168, -3.7038)),
                                 20000);
    }

    void sinPuntoLaCamaraVaALaLocacion()
    {
        // No coordinates, and an exif value that is a string instead of an object. The sheet has
        // to treat it as having no metadata and show the "sinExif" label.
        const QJsonObject foto {{"id", 345}, {"exif", "no es un objeto"}};
        const QJsonObject ficha = preparar(foto, {{"latitud", 40.0}, {"longitud", -3.0}});
        VistaExifFoto *hoja = mostrar(foto, ficha);
        QVERIFY(hoja);
        QVERIFY(hoja->m_mapa->marcadores().isEmpty());
        QVERIFY(!hoja->m_coordenadas->isVisible());
        QVERIFY(!hoja->m_quitar->isVisible());
        QVERIFY(hoja->m_usarLocacion->isVisible());
        QVERIFY(hoja->findChild<QLabel *>(u"sinExif"_s));
        // The bounds alone prove little, since a view of the whole world also contains the point.
        // A zoom above 10 shows that the camera really went there.
        QTRY_VERIFY_WITH_TIMEOUT(hoja->m_mapa->limites().contains(QGeoCoordinate(40.0, -3.0))
                                     && hoja->m_mapa->zoom() > 10,
                                 20000);
    }

    void unClicGuardaElPunto()
    {
        const QJsonObject ficha = preparar(fotoConPunto);
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        // A click sent before the camera settles near the point would fall on a far wider map, so
        // the zoom is awaited first.
        QTRY_VERIFY_WITH_TIMEOUT(hoja->m_mapa->zoom() > 10, 20000);
        QSignalSpy listo(hoja, &VistaExifFoto::listo);
        QSignalSpy clics(hoja->m_mapa, &MapaWeb::clic);
        clicEnElMapa(*hoja, QPoint(30, 10));
        QTRY_COMPARE_WITH_TIMEOUT(listo.size(), 1, 20000);
        // Which coordinate lies under a pixel depends on the view, so the expected value is taken
        // from the map's own click signal.
        const QGeoCoordinate clicado = clics.at(0).at(0).value<QGeoCoordinate>();
        QCOMPARE(parches().size(), 1);
        // The whole object is compared, so a save that sent further fields of the photo would fail
        // too.
        QCOMPARE(
            cuerpo(parches().at(0)),
            (QJsonObject {{"latitud", clicado.latitude()}, {"longitud", clicado.longitude()}}));
        // The reply is the location record, with the photo's new place.
        const QJsonObject respuesta = listo.at(0).at(0).toJsonObject();
        QCOMPARE(respuesta.value(u"id").toInt(), 12);
        QCOMPARE(respuesta.value(u"fotos").toArray().at(0).toObject().value(u"latitud").toDouble(),
                 clicado.latitude());
        QCOMPARE(hoja->punto(), std::optional(clicado));
        QVERIFY(!hoja->guardando());
    }

    void quitarYUsarLaDeLaLocacion()
    {
        const QJsonObject ficha = preparar(fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}});
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        // The service holds the reply to the first PATCH until soltar("parche"), which gives time
        // to look at the sheet in the middle of a save. With "veces" at 1, the second save below
        // is answered normally.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(m_codigo, u"/locaciones/12/fotos/345"_s)},
                                   {"retener", "parche"},
                                   {"veces", 1}});
        QSignalSpy listo(hoja, &VistaExifFoto::listo);
        QTest::mouseClick(hoja->m_quitar, Qt::LeftButton);
        // Gone at once, before the reply.
        QVERIFY(!hoja->m_coordenadas->isVisible());
        QVERIFY(hoja->m_mapa->marcadores().isEmpty());
        QVERIFY(hoja->m_guardandoTexto->isVisible());
        QVERIFY(!hoja->m_acciones->isEnabled());
        // Once the request is recorded it is known to have been sent and held, which gives the
        // check for no signal below its meaning.
        QTRY_COMPARE(parches().size(), 1);
        // Removing the point sends both keys as explicit nulls; leaving them out would not be the
        // same request.
        QCOMPARE(cuerpo(parches().at(0)),
                 (QJsonObject {{"latitud", QJsonValue::Null}, {"longitud", QJsonValue::Null}}));
        QVERIFY(listo.isEmpty());
        m_entorno.servicio.soltar(u"parche"_s);
        QTRY_COMPARE(listo.size(), 1);
        QVERIFY(hoja->m_acciones->isEnabled());

        // This click needs the actions enabled again, as just checked, because a disabled button
        // ignores it. The spy keeps counting from the first save, hence 2 signals and the request
        // at index 1.
        QTest::mouseClick(hoja->m_usarLocacion, Qt::LeftButton);
        QTRY_COMPARE(listo.size(), 2);
        QCOMPARE(cuerpo(parches().at(1)), (QJsonObject {{"latitud", 40.0}, {"longitud", -3.0}}));
        QCOMPARE(hoja->m_coordenadas->text(), u"40.00000, -3.00000"_s);
    }

    void unFalloQuedaEnRojo()
    {
        const QJsonObject ficha = preparar(fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}});
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        // One PATCH fails with status 500 and a message of its own; the next one goes through.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(m_codigo, u"/locaciones/12/fotos/345"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No se guardó."}}},
                                   {"veces", 1}});
        QSignalSpy listo(hoja, &VistaExifFoto::listo);
        QTest::mouseClick(hoja->m_usarLocacion, Qt::LeftButton);
        QTRY_VERIFY(hoja->m_errorTexto->isVisible());
        // Looks for the service's message inside the label, which leaves room for other words
        // around it.
        QVERIFY(hoja->m_errorTexto->text().contains(u"No se guardó."_s));
        QCOMPARE(hoja->m_errorTexto->palette().color(QPalette::WindowText), QColor(220, 38, 38));
        // The marker stays at the new place, and nothing reached the tab.
        QCOMPARE(hoja->m_mapa->marcadores().constFirst().coordenada, QGeoCoordinate(40.0, -3.0));
        QVERIFY(listo.isEmpty());
        // A later save that works leaves the error shown.
        QTest::mouseClick(hoja->m_quitar, Qt::LeftButton);
        // Waits for the second save to end well before looking at the error, which would otherwise
        // be checked too early to prove anything.
        QTRY_COMPARE(listo.size(), 1);
        QVERIFY(hoja->m_errorTexto->isVisible());
    }

    void unLectorNoMueveNada()
    {
        // Read-only comes from the location record, not from the photo.
        const QJsonObject ficha = preparar(
            fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}, {"soloLectura", true}});
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        QVERIFY(!hoja->m_acciones->isEnabled());
        QSignalSpy clics(hoja->m_mapa, &MapaWeb::clic);
        clicEnElMapa(*hoja);
        // Waits until the map has reported the click. Without this, the unchanged point and the
        // zero requests could just mean that the click never arrived.
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 1, 20000);
        QCOMPARE(hoja->punto(), std::optional(QGeoCoordinate(40.4168, -3.7038)));
        QCOMPARE(parches().size(), 0);
    }

    void unClicMientrasGuardaNoEnvia()
    {
        const QJsonObject ficha = preparar(fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}});
        VistaExifFoto *hoja = mostrar(fotoConPunto, ficha);
        QVERIFY(hoja);
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(m_codigo, u"/locaciones/12/fotos/345"_s)},
                                   {"retener", "parche"},
                                   {"veces", 1}});
        QSignalSpy listo(hoja, &VistaExifFoto::listo);
        QTest::mouseClick(hoja->m_usarLocacion, Qt::LeftButton);
        // The first save is now at the service with its reply held, so the click below falls while
        // it is still running.
        QTRY_COMPARE(parches().size(), 1);
        QSignalSpy clics(hoja->m_mapa, &MapaWeb::clic);
        clicEnElMapa(*hoja);
        QTRY_COMPARE_WITH_TIMEOUT(clics.size(), 1, 20000);
        // The sheet keeps the point of the save in progress, 40.0, -3.0, and not the one clicked.
        QCOMPARE(hoja->punto(), std::optional(QGeoCoordinate(40.0, -3.0)));
        m_entorno.servicio.soltar(u"parche"_s);
        QTRY_COMPARE(listo.size(), 1);
        // Counted after the held reply is released: the click was dropped, not queued to be sent
        // when the first save ended.
        QCOMPARE(parches().size(), 1);
    }

    void sinIdNadaSeMueve_data()
    {
        QTest::addColumn<QJsonObject>("foto");
        QTest::addColumn<bool>("locacionSinId");
        QTest::newRow("foto sin id")
            << QJsonObject {{"latitud", 40.4168}, {"longitud", -3.7038}} << false;
        // The right digits as a string still do not count as an id.
        QTest::newRow("id de texto")
            << QJsonObject {{"id", "345"}, {"latitud", 40.4168}, {"longitud", -3.7038}} << false;
        // Here the photo is complete and the location is the one without an id.
        QTest::newRow("locación sin id") << fotoConPunto << true;
    }
    void sinIdNadaSeMueve()
    {
        QFETCH(QJsonObject, foto);
        QFETCH(bool, locacionSinId);
        // The service has the valid photo and location in each row; only what the sheet receives
        // is incomplete.
        QJsonObject ficha = preparar(fotoConPunto, {{"latitud", 40.0}, {"longitud", -3.0}});
        if (locacionSinId)
            ficha.remove(u"id"_s);
        VistaExifFoto *hoja = mostrar(foto, ficha);
        QVERIFY(hoja);
        // Nothing is asserted about whether the buttons are enabled, only that pressing them
        // changes no point and starts no save.
        QTest::mouseClick(hoja->m_usarLocacion, Qt::LeftButton);
        QTest::mouseClick(hoja->m_quitar, Qt::LeftButton);
        QCOMPARE(hoja->punto(), std::optional(QGeoCoordinate(40.4168, -3.7038)));
        QVERIFY(!hoja->guardando());
        // Lets work already queued in the event loop run before the requests are counted.
        QCoreApplication::processEvents();
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/locaciones"_s)).size(), 0);
    }
};

REGISTRAR_PRUEBA_WEB(tst_VistaExifFoto)
#include "tst_VistaExifFoto.moc"
