/*
 * Checks the one-shot behaviour of TemporizadorContinuo in real time, with a QSignalSpy counting
 * vencido. Waits that expect the signal return as soon as it arrives, while those that expect
 * silence run a fixed qWait longer than the delay under test.
 */
#include "comun/TemporizadorContinuo.h"

#include "RegistroPruebas.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class tst_TemporizadorContinuo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void venceUnaVezPasadaLaEspera()
    {
        TemporizadorContinuo reloj;
        QSignalSpy vencido(&reloj, &TemporizadorContinuo::vencido);
        QElapsedTimer cronometro;
        cronometro.start();
        reloj.iniciar(150ms);
        QVERIFY(reloj.activo());
        QVERIFY(vencido.wait(5000));
        // The bound sits 10 ms under the 150 ms asked for, so a slightly early expiry still
        // passes.
        QVERIFY(cronometro.elapsed() >= 140);
        QVERIFY(!reloj.activo());
        QTest::qWait(300);
        QCOMPARE(vencido.size(), 1);
    }

    void detenidoNoVence()
    {
        TemporizadorContinuo reloj;
        QSignalSpy vencido(&reloj, &TemporizadorContinuo::vencido);
        reloj.iniciar(50ms);
        reloj.detener();
        QVERIFY(!reloj.activo());
        QTest::qWait(200);
        QCOMPARE(vencido.size(), 0);
    }

    void iniciarOtraVezCuentaDesdeAhora()
    {
        TemporizadorContinuo reloj;
        QSignalSpy vencido(&reloj, &TemporizadorContinuo::vencido);
        reloj.iniciar(100ms);
        reloj.iniciar(10s);
        QTest::qWait(300);
        QCOMPARE(vencido.size(), 0);
        // QSignalSpy::wait sees just signals emitted while it waits, so a zero delay must expire
        // through the event loop and not inside iniciar.
        reloj.iniciar(0ms);
        QVERIFY(vencido.wait(5000));
        QCOMPARE(vencido.size(), 1);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_TemporizadorContinuo)
#include "tst_TemporizadorContinuo.moc"
