// The sun diagram card offscreen, with its weather from the stand-in service on loopback and the
// weather's clock set by hand: the clock offset learnt from the weather, the caption and its
// colours, the hour slider, the sun drawn or not, and a date changed during a load.
#include "locaciones/VistaDiagramaSolar.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double madridLat = 40.4168;
constexpr double madridLon = -3.7038;
const QString solsticio = u"2024-06-21"_s;
const QColor amber300(252, 211, 77);
const QColor sky300(125, 211, 252);
const QColor zinc500(113, 113, 122);
const QColor amber400(251, 191, 36);

QJsonObject climaCon(qint64 utcOffset, const QJsonObject &porHora = {})
{
    QJsonObject clima {{"temperaturaMax", 31.4}, {"temperaturaMin", 18.5}, {"texto", "Despejado"},
                       {"icono", "☀️"},      {"amanecer", "06:45"},    {"atardecer", "21:48"},
                       {"utcOffset", utcOffset}};
    if (!porHora.isEmpty())
        clima.insert(u"porHora"_s, porHora);
    return clima;
}

} // namespace

class tst_VistaDiagramaSolar : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<VistaDiagramaSolar> m_tarjeta;
    // The weather's clock: a few days after the solstice, so it lies inside the forecast window.
    QDateTime m_ahora {QDate(2024, 6, 25), QTime(10, 0)};

    void responder(double lat, double lon, const QString &fecha, const QJsonValue &respuesta)
    {
        m_entorno.servicio.gancho(
            "POST", u"clima"_s,
            QJsonObject {{"lat", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lat))},
                         {"lon", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lon))},
                         {"fecha", fecha},
                         {"respuesta", respuesta}});
    }

    qsizetype pedidas() { return m_entorno.peticiones(u"clima"_s, u"GET"_s); }

    VistaDiagramaSolar *crear(std::optional<double> lat, std::optional<double> lon,
                              const QString &fecha, std::optional<double> hora,
                              bool conCerrar = false)
    {
        m_tarjeta = std::make_unique<VistaDiagramaSolar>(lat, lon, fecha, hora, conCerrar);
        m_tarjeta->resize(460, 640);
        return m_tarjeta.get();
    }

    static bool mostrarYCargar(VistaDiagramaSolar &tarjeta)
    {
        tarjeta.show();
        return QTest::qWaitForWindowExposed(&tarjeta)
            && QTest::qWaitFor([&] { return tarjeta.m_climaCargado; }, 20000);
    }

    // The chart painted into an image; whether the sun's core colour shows anywhere in it.
    static bool haySol(VistaDiagramaSolar &tarjeta)
    {
        QImage imagen(840, 400, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::black);
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        tarjeta.pintarArco(pintor, imagen.width());
        pintor.end();
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (imagen.pixelColor(x, y) == amber400)
                    return true;
        return false;
    }

    // The solar hour of the morning at which the sun stands at `elevacion` over Madrid.
    static double horaConElevacion(double elevacion)
    {
        const int dia = Solar::diaDelAnio(solsticio);
        double bajo = 0;
        double alto = 12;
        for (int i = 0; i < 60; ++i) {
            const double medio = (bajo + alto) / 2;
            (Solar::elevacion(madridLat, dia, medio) < elevacion ? bajo : alto) = medio;
        }
        return (bajo + alto) / 2;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VistaDiagramaSolar"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        ClimaLocacion::cache().setReloj([this] { return m_ahora; });
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_tarjeta.reset(); }

    void laHoraDelLugarLlegaConElClima()
    {
        responder(
            madridLat, madridLon, solsticio,
            climaCon(7200,
                     {{"9",
                       QJsonObject {
                           {"temperatura", 22.6}, {"texto", "Soleado"}, {"icono", "🌤️"}}}}));
        VistaDiagramaSolar *tarjeta = crear(madridLat, madridLon, solsticio, 9.0);
        // Before the weather: the caller's hour taken as solar time.
        QCOMPARE(tarjeta->m_textoHora->text(), u"09:00"_s);
        QVERIFY(!tarjeta->m_horaSolar->isHidden());
        QVERIFY(tarjeta->m_aviso->text().startsWith(u"Aproximado, en hora solar del lugar"_s));

        QVERIFY(mostrarYCargar(*tarjeta));
        QCOMPARE(tarjeta->m_textoHora->text(), u"09:00"_s);
        QVERIFY(tarjeta->m_horaSolar->isHidden());
        QVERIFY(tarjeta->m_aviso->text().startsWith(u"En hora local del lugar"_s));
        QVERIFY(std::abs(tarjeta->m_hora - 6.72457) < 1e-4);
        QCOMPARE(tarjeta->m_etiqueta->text(), u"Elevación 23°"_s);
        // The weather of the place's 9 o'clock, with its temperature.
        QCOMPARE(tarjeta->m_horaClima->text(), u" 09:00"_s);
        QCOMPARE(tarjeta->m_lineaClima->text(), u"🌤️ Soleado · 23\u00A0°C"_s);
        QCOMPARE(tarjeta->m_resumen->text(), u"En el día: despejado, 19–31\u00A0°C"_s);
        QCOMPARE(tarjeta->m_sol->text(), u"06:45 · 21:48"_s);
        QVERIFY(haySol(*tarjeta));
        QCOMPARE(pedidas(), 1);
    }

    // With the weather row shown, the chart keeps the height of its width: the hours of sunrise
    // and sunset under its horizon are drawn whole inside it.
    void lasHorasDelOrtoYElOcasoCabenConElClima()
    {
        responder(
            madridLat, madridLon, solsticio,
            climaCon(7200,
                     {{"9",
                       QJsonObject {
                           {"temperatura", 22.6}, {"texto", "Soleado"}, {"icono", "🌤️"}}}}));
        VistaDiagramaSolar *tarjeta = crear(madridLat, madridLon, solsticio, 9.0);
        QVERIFY(mostrarYCargar(*tarjeta));
        QVERIFY(tarjeta->m_lineaClima->isVisible());
        // A window as short as a sheet over a small screen: the chart is what would give way.
        tarjeta->resize(460, 360);
        QWidget *arco = tarjeta->m_arco;
        QTRY_VERIFY2(arco->height() >= arco->heightForWidth(arco->width()),
                     qPrintable(u"%1 × %2"_s.arg(arco->width()).arg(arco->height())));

        // The labels are the chart's lightest grey, in the band between the horizon (at 162 of
        // the chart's 200 units) and its bottom.
        const QImage imagen = arco->grab().toImage();
        const double escala = imagen.height() / 200.0;
        int enLaBanda = 0;
        for (int y = int(166 * escala); y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor color = imagen.pixelColor(x, y);
                enLaBanda += std::abs(color.red() - 161) + std::abs(color.green() - 161)
                        + std::abs(color.blue() - 170)
                    < 40;
            }
        QVERIFY2(enLaBanda > 20, qPrintable(QString::number(enLaBanda)));
    }

    void aLaUnaElSolNoSeDibuja()
    {
        const double lat = madridLat + 0.05;
        responder(lat, madridLon, solsticio, climaCon(7200));
        VistaDiagramaSolar *tarjeta = crear(lat, madridLon, solsticio, 1.0);
        QVERIFY(mostrarYCargar(*tarjeta));
        QCOMPARE(tarjeta->m_textoHora->text(), u"01:00"_s);
        QCOMPARE(tarjeta->m_etiqueta->text(), u"Sol bajo el horizonte · -24°"_s);
        QVERIFY(!haySol(*tarjeta));
        // The day's weather line without an hour: the condition and the range.
        QCOMPARE(tarjeta->m_lineaClima->text(), u"☀️ Despejado · 19–31\u00A0°C"_s);
        QVERIFY(tarjeta->m_horaClima->text().isEmpty());
        QVERIFY(tarjeta->m_resumen->isHidden());
    }

    void elDeslizadorAlFinalDelDia()
    {
        // A longitude at which the clock runs exactly 1.5 hours ahead of the sun at UTC+1.
        const double lat = madridLat + 0.1;
        const double ecuacion = VistaDiagramaSolar::desfase(0, 0, solsticio).value();
        const double lon = 15 * (1.0 + ecuacion - 1.5);
        QVERIFY(std::abs(*VistaDiagramaSolar::desfase(3600, lon, solsticio) - 1.5) < 1e-12);
        responder(lat, lon, solsticio,
                  climaCon(3600,
                           {{"1", QJsonObject {{"texto", "Nublado"}, {"icono", "☁️"}}},
                            {"2", QJsonObject {{"texto", "Lluvia"}}}}));
        VistaDiagramaSolar *tarjeta = crear(lat, lon, solsticio, std::nullopt);
        QVERIFY(mostrarYCargar(*tarjeta));
        tarjeta->m_deslizador->setValue(96);
        QCOMPARE(tarjeta->m_textoHora->text(), u"01:30"_s);
        QCOMPARE(tarjeta->m_lineaClima->text(), u"☁️ Nublado"_s);
        QCOMPARE(tarjeta->m_horaClima->text(), u" 01:00"_s);
        // An hour without a temperature shows its condition alone, with the day's summary.
        QVERIFY(!tarjeta->m_resumen->isHidden());
    }

    void elRotuloDiceLaLuz_data()
    {
        QTest::addColumn<double>("elevacion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QColor>("color");
        QTest::newRow("dorada") << -2.6 << u"Hora dorada · -3°"_s << amber300;
        QTest::newRow("azul") << -5.0 << u"Hora azul · -5°"_s << sky300;
        QTest::newRow("día") << 40.0 << u"Elevación 40°"_s << zinc500;
    }
    void elRotuloDiceLaLuz()
    {
        QFETCH(double, elevacion);
        QFETCH(QString, texto);
        QFETCH(QColor, color);
        // No clock offset is needed here: the card is not shown, so it asks for no weather.
        VistaDiagramaSolar *tarjeta = crear(madridLat, madridLon, solsticio, std::nullopt);
        tarjeta->m_hora = horaConElevacion(elevacion);
        tarjeta->actualizar();
        QCOMPARE(tarjeta->m_etiqueta->text(), texto);
        QCOMPARE(tarjeta->m_etiqueta->palette().color(QPalette::WindowText), color);
        const QColor hora = tarjeta->m_textoHora->palette().color(QPalette::WindowText);
        QCOMPARE(hora, color == zinc500 ? QColor(Qt::white) : color);
    }

    void sinLatitudPideUnaUbicacion()
    {
        VistaDiagramaSolar *tarjeta = crear(std::nullopt, std::nullopt, solsticio, 9.0);
        tarjeta->show();
        QVERIFY(QTest::qWaitForWindowExposed(tarjeta));
        QCoreApplication::processEvents();
        QVERIFY(!tarjeta->escala());
        QCOMPARE(tarjeta->m_sol->text(), u"—"_s);
        QVERIFY(tarjeta->m_lineaClima->isHidden());
        QVERIFY(tarjeta->m_aviso->isHidden());
        QCOMPARE(tarjeta->m_etiqueta->text(), u"Sol bajo el horizonte · 0°"_s);
        QVERIFY(!tarjeta->m_horaSolar->isHidden());
        QVERIFY(!haySol(*tarjeta));
        QCOMPARE(pedidas(), 0);
    }

    void soloLatitudDibujaElCamino()
    {
        VistaDiagramaSolar *tarjeta = crear(madridLat, std::nullopt, solsticio, 12.0);
        tarjeta->show();
        QVERIFY(QTest::qWaitForWindowExposed(tarjeta));
        QCoreApplication::processEvents();
        QVERIFY(tarjeta->escala());
        QVERIFY(!tarjeta->posicion());
        QVERIFY(!haySol(*tarjeta));
        QCOMPARE(tarjeta->m_lineaClima->text(), u"…"_s);
        QCOMPARE(tarjeta->m_etiqueta->text(), u"Sol bajo el horizonte · 0°"_s);
        QCOMPARE(pedidas(), 0);
    }

    void unaFechaLejanaSinPronostico()
    {
        const double lat = madridLat + 0.2;
        const QString hoy = m_ahora.date().toString(u"yyyy-MM-dd"_s);
        responder(lat, madridLon, hoy, climaCon(7200));
        VistaDiagramaSolar *tarjeta = crear(lat, madridLon, u"2024-08-30"_s, 9.0);
        QVERIFY(mostrarYCargar(*tarjeta));
        QCOMPARE(tarjeta->m_lineaClima->text(), u"Sin pronóstico aún (llega unos 15 días antes)"_s);
        // Today's weather only to learn the offset: one request, and the time now in clock time.
        QCOMPARE(pedidas(), 1);
        QVERIFY(tarjeta->m_horaSolar->isHidden());
        QCOMPARE(tarjeta->m_textoHora->text(), u"09:00"_s);
    }

    void unaFechaCambiadaDejaAtrasLaCargaVieja()
    {
        const double lat = madridLat + 0.3;
        responder(lat, madridLon, solsticio,
                  climaCon(7200, {{"12", QJsonObject {{"texto", "Viejo"}}}}));
        responder(lat, madridLon, u"2024-06-22"_s,
                  climaCon(7200, {{"12", QJsonObject {{"texto", "Nuevo"}}}}));
        m_entorno.servicio.fallar({{"ruta", "clima"}, {"retener", "vieja"}, {"veces", 1}});
        VistaDiagramaSolar *tarjeta = crear(lat, madridLon, solsticio, 12.0);
        tarjeta->show();
        QTRY_COMPARE(pedidas(), 1);
        tarjeta->m_campoFecha->setDate(QDate(2024, 6, 22));
        QTRY_VERIFY(tarjeta->m_climaCargado);
        QCOMPARE(tarjeta->m_fecha, u"2024-06-22"_s);
        QVERIFY(tarjeta->m_lineaClima->text().contains(u"Nuevo"_s));
        m_entorno.servicio.soltar(u"vieja"_s);
        QTRY_VERIFY(m_entorno.servicio.peticiones(u"clima"_s).at(0).toObject().contains(u"estado"));
        QCoreApplication::processEvents();
        QVERIFY(tarjeta->m_lineaClima->text().contains(u"Nuevo"_s));
    }

    void cerrarSoloConSuAccion()
    {
        VistaDiagramaSolar *sin = crear(std::nullopt, std::nullopt, solsticio, std::nullopt);
        QSignalSpy cerradoSin(sin, &VistaDiagramaSolar::cerrar);
        sin->show();
        QVERIFY(QTest::qWaitForWindowActive(sin));
        QVERIFY(!sin->findChild<QPushButton *>(u"cerrarDiagramaSolar"_s));
        QTest::keyClick(sin, Qt::Key_Escape);
        QCOMPARE(cerradoSin.size(), 0);

        VistaDiagramaSolar *con = crear(std::nullopt, std::nullopt, solsticio, std::nullopt, true);
        QSignalSpy cerrado(con, &VistaDiagramaSolar::cerrar);
        con->show();
        QVERIFY(QTest::qWaitForWindowActive(con));
        QVERIFY(con->findChild<QPushButton *>(u"cerrarDiagramaSolar"_s));
        QTest::keyClick(con->m_campoFecha, Qt::Key_Escape);
        QCOMPARE(cerrado.size(), 1);
        QTest::mouseClick(con->findChild<QPushButton *>(u"cerrarDiagramaSolar"_s), Qt::LeftButton);
        QCOMPARE(cerrado.size(), 2);
    }
};

REGISTRAR_PRUEBA(tst_VistaDiagramaSolar)
#include "tst_VistaDiagramaSolar.moc"
