/*
 * Drives UbicacionMac::actual() with a scripted position source to check which fix it picks, when
 * it gives up and that it stops the source. usar() builds m_fabrica, which creates a FuentePrueba
 * for a lookup, ties it to the m_paradas counter and lets the test's setup fill in its answers.
 * The source emits them through the event loop while Tareas::esperar() waits for the result.
 * Lookups that should end early get a limit of 600 s, and those that must run out get 300 ms.
 */
#include "plataforma/UbicacionMac.h"

#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGeoPositionInfoSource>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

// A position source the test drives: what it delivers when asked, and whether it was stopped.
class FuentePrueba : public QGeoPositionInfoSource
{
    Q_OBJECT

public:
    // Each request answers, on the next turn of the event loop, with these fixes in one go, or
    // this error.
    QList<QGeoPositionInfo> entrega;
    // When set, the error goes out first and the fixes in entrega still follow it, so a test of a
    // plain failure leaves entrega empty.
    std::optional<Error> fallo;
    // A second delivery, a little later.
    QList<QGeoPositionInfo> despues;
    // Counts the calls to stop updates; it outlives the source, which the lookup deletes.
    int *paradas = nullptr;

    explicit FuentePrueba(QObject *padre)
        : QGeoPositionInfoSource(padre)
    { }

    // Nothing is remembered from before, so a lookup can only succeed through positionUpdated.
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return fallo.value_or(NoError); }
    void startUpdates() override { }
    void stopUpdates() override
    {
        if (paradas)
            ++*paradas;
    }
    void requestUpdate(int) override
    {
        // Deferred so that the signals fire after requestUpdate() has returned. With the source as
        // context, the timer is dropped if the source is deleted first.
        QTimer::singleShot(0, this, [this] {
            if (fallo)
                Q_EMIT errorOccurred(*fallo);
            for (const QGeoPositionInfo &posicion : std::as_const(entrega))
                Q_EMIT positionUpdated(posicion);
        });
        if (!despues.isEmpty()) {
            // The 20 ms put this batch well behind the first, which is therefore judged by itself.
            QTimer::singleShot(20, this, [this] {
                for (const QGeoPositionInfo &posicion : std::as_const(despues))
                    Q_EMIT positionUpdated(posicion);
            });
        }
    }
};

namespace {

// The longitude is fixed, so the latitude works as the label that tells in the assertions which
// fix was chosen. With no accuracy given the attribute is not set at all, a different case from a
// negative one.
QGeoPositionInfo fix(double lat, qint64 segundosAtras, std::optional<double> precision)
{
    QGeoPositionInfo posicion(QGeoCoordinate(lat, -3.7),
                              QDateTime::currentDateTimeUtc().addSecs(-segundosAtras));
    if (precision)
        posicion.setAttribute(QGeoPositionInfo::HorizontalAccuracy, *precision);
    return posicion;
}

} // namespace

class tst_UbicacionMac : public QObject
{
    Q_OBJECT

    std::function<void(FuentePrueba &)> m_preparar;
    int m_paradas = 0;
    // The position source the lookups use: the test's own.
    UbicacionMac::Fabrica m_fabrica;

    // No source exists until the lookup calls the factory, and the setup runs on it then. An empty
    // setup leaves a source that accepts requests and emits nothing.
    void usar(std::function<void(FuentePrueba &)> preparar)
    {
        m_preparar = std::move(preparar);
        m_fabrica = [this](QObject *padre) -> QGeoPositionInfoSource * {
            auto *fuente = new FuentePrueba(padre);
            fuente->paradas = &m_paradas;
            if (m_preparar)
                m_preparar(*fuente);
            return fuente;
        };
    }

private Q_SLOTS:
    void init() { m_paradas = 0; }
    void cleanup() { m_fabrica = nullptr; }

    void sinFuenteNadaEnSeguida()
    {
        m_fabrica = [](QObject *) -> QGeoPositionInfoSource * {
            return nullptr;
        };
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(Tareas::esperar(UbicacionMac::actual(600s, m_fabrica)), std::nullopt);
        // Far below the limit: nothing waited for it.
        QVERIFY(reloj.elapsed() < 300000);
    }

    void unaEntregaDaLaMasNuevaAceptable()
    {
        // Fix 5 is the newest but has no accuracy, and fix 4, one second old, has a negative one,
        // so both are refused. Fix 3 is the most precise but 200 s old. Fix 2, at 5 s, beats fix
        // 1, at 60 s, hence latitude 2 and accuracy 12.
        usar([](FuentePrueba &fuente) {
            fuente.entrega = {fix(1, 60, 30), fix(2, 5, 12), fix(3, 200, 5), fix(4, 1, -1),
                              fix(5, 0, std::nullopt)};
        });
        const std::optional<Ubicacion> ubicacion
            = Tareas::esperar(UbicacionMac::actual(600s, m_fabrica));
        QVERIFY(ubicacion);
        QCOMPARE(ubicacion->lat, 2.0);
        QCOMPARE(ubicacion->lng, -3.7);
        QCOMPARE(ubicacion->precision, 12.0);
        QCOMPARE(m_paradas, 1);
    }

    void unaViejaYLuegoUnaFresca()
    {
        // A fix 200 s old must not settle the lookup; it keeps waiting and takes the one that
        // arrives 20 ms later.
        usar([](FuentePrueba &fuente) {
            fuente.entrega = {fix(1, 200, 10)};
            fuente.despues = {fix(2, 3, 8)};
        });
        const std::optional<Ubicacion> ubicacion
            = Tareas::esperar(UbicacionMac::actual(600s, m_fabrica));
        QVERIFY(ubicacion);
        QCOMPARE(ubicacion->lat, 2.0);
        QCOMPARE(ubicacion->precision, 8.0);
    }

    void nuncaUnaPrecisionNegativaNiAusente()
    {
        // Both fixes are one second old, so only their accuracy can rule them out.
        usar([](FuentePrueba &fuente) {
            fuente.entrega = {fix(1, 1, -5), fix(2, 1, std::nullopt)};
        });
        QCOMPARE(Tareas::esperar(UbicacionMac::actual(300ms, m_fabrica)), std::nullopt);
    }

    void errorDeAccesoOCerradoNadaAntesDelLimite_data()
    {
        QTest::addColumn<QGeoPositionInfoSource::Error>("error");
        QTest::newRow("acceso") << QGeoPositionInfoSource::AccessError;
        QTest::newRow("cerrada") << QGeoPositionInfoSource::ClosedError;
    }
    void errorDeAccesoOCerradoNadaAntesDelLimite()
    {
        QFETCH(QGeoPositionInfoSource::Error, error);
        // These errors end the lookup at once, so returning in under 300 s shows that the 600 s
        // were not waited for.
        usar([error](FuentePrueba &fuente) { fuente.fallo = error; });
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(Tareas::esperar(UbicacionMac::actual(600s, m_fabrica)), std::nullopt);
        QVERIFY(reloj.elapsed() < 300000);
    }

    void unFalloMomentaneoSigueEsperando()
    {
        // The error comes first and the fix 20 ms later. Getting latitude 7 shows that a timeout,
        // unlike the access and closed errors, does not end the lookup.
        usar([](FuentePrueba &fuente) {
            fuente.fallo = QGeoPositionInfoSource::UpdateTimeoutError;
            fuente.despues = {fix(7, 2, 20)};
        });
        const std::optional<Ubicacion> ubicacion
            = Tareas::esperar(UbicacionMac::actual(600s, m_fabrica));
        QVERIFY(ubicacion);
        QCOMPARE(ubicacion->lat, 7.0);
    }

    void sinFixAlLimiteNadaYSeDetiene()
    {
        usar({});
        QCOMPARE(Tareas::esperar(UbicacionMac::actual(300ms, m_fabrica)), std::nullopt);
        // Running out of time has to stop the source too, and just once.
        QCOMPARE(m_paradas, 1);
    }
};

REGISTRAR_PRUEBA(tst_UbicacionMac)
#include "tst_UbicacionMac.moc"
