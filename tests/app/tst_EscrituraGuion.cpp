#include "escritura/EscrituraGuion.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using E = EntornoSesion;

namespace {

// 2026-03-02 09:15:00.000 UTC, in milliseconds: the first of a quarter hour.
const double nueveYCuarto
    = double(QDateTime(QDate(2026, 3, 2), QTime(9, 15), QTimeZone::utc()).toMSecsSinceEpoch());

QJsonObject registro(const QString &clave)
{
    return QJsonDocument::fromJson(QSettings().value(clave).toByteArray()).object();
}

} // namespace

// The writing-activity tracker: active time, slots, the pending record and its batches, and the
// day summary, on a test clock, with the real core, the settings and the stand-in service.
class tst_EscrituraGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    double m_t = nueveYCuarto;

    // A tracker on the test clock, active for Ana, with a session that has no document.
    std::unique_ptr<EscrituraGuion> activa(SesionGuion *sesion = nullptr)
    {
        auto escritura = std::make_unique<EscrituraGuion>();
        escritura->setReloj([this] { return m_t; });
        escritura->m_usuarioId = m_entorno.ana.id;
        escritura->m_activa = true;
        escritura->setSesion(sesion);
        return escritura;
    }
    QString clave() const
    {
        return QStringLiteral("tl.escritura.pendiente.") + QString::number(m_entorno.ana.id);
    }
    void hoyActiva(bool activa = true)
    {
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", activa}}}});
    }
    QJsonArray lotes()
    {
        return m_entorno.servicio
            .gancho("GET", QStringLiteral("escritura/actividad/%1").arg(m_entorno.ana.id))
            .toArray();
    }
    // Queues one slot per quarter hour, `cuantos` of them.
    void llenar(EscrituraGuion &escritura, int cuantos)
    {
        for (int i = 0; i < cuantos; ++i)
            escritura.encolar(std::nullopt, 1, 0, 0, 0, nueveYCuarto + i * 900000.0);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EscrituraGuion").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_t = nueveYCuarto;
        QSettings().clear();
    }

    // A gap under two minutes is active time; two minutes or more, and the first edit, are not.
    void huecosDeTiempoActivo()
    {
        auto escritura = activa();
        escritura->tecla();
        QCOMPARE(escritura->m_tiempoMs, 0.0);
        m_t += 119999;
        escritura->tecla();
        QCOMPARE(escritura->m_tiempoMs, 119999.0);
        m_t += 120000;
        escritura->tecla();
        QCOMPARE(escritura->m_tiempoMs, 119999.0);
    }

    // Whole seconds are counted; the rest waits for the next confirmation.
    void segundosEnterosYResto()
    {
        SesionGuion sesion(QStringLiteral("sin-abrir"));
        auto escritura = activa(&sesion);
        escritura->tecla();
        m_t += 2999;
        escritura->tecla();
        escritura->confirmar(false);
        QCOMPARE(escritura->hoySegundos(), 2);
        QCOMPARE(escritura->m_tiempoMs, 999.0);
        const QJsonObject acumulado = registro(clave()).value("acumulado").toObject();
        QCOMPARE(acumulado.size(), 1);
        QCOMPARE(acumulado.constBegin()->toObject().value("segundos").toInt(), 2);
    }

    // The last millisecond of a quarter hour and the first of the next are two slots.
    void dosFranjasDeQuinceMinutos()
    {
        SesionGuion sesion(QStringLiteral("sin-abrir"));
        auto escritura = activa(&sesion);
        m_t = nueveYCuarto - 1;
        escritura->sumar(3, 0, 0, {}, false);
        m_t = nueveYCuarto;
        escritura->sumar(4, 0, 0, {}, false);
        const QJsonObject acumulado = registro(clave()).value("acumulado").toObject();
        const qint64 hora = qint64(nueveYCuarto / 1000);
        QCOMPARE(acumulado.keys(),
                 QStringList(
                     {QStringLiteral("0|%1").arg(hora - 900), QStringLiteral("0|%1").arg(hora)}));
        const QJsonObject antes
            = acumulado.value(QStringLiteral("0|%1").arg(hora - 900)).toObject();
        QVERIFY(antes.value("guion_id").isNull());
        QCOMPARE(antes.value("agregadas").toInt(), 3);
        QCOMPARE(
            acumulado.value(QStringLiteral("0|%1").arg(hora)).toObject().value("hora").toInteger(),
            hora);
    }

    // With the real core: added words reach today's figures; deleted ones only the slot.
    void borradasNoSonDeHoy()
    {
        hoyActiva();
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Ana entra."});
        auto sesion = E::abrir(codigo);
        EscrituraGuion *escritura = EscrituraGuion::de(*sesion);
        QTRY_VERIFY(escritura->enMarcha());
        escritura->setReloj([this] { return m_t; });

        sesion->editar(E::conTexto(sesion->renglones(), 1, "Ana entra y se sienta despacio."));
        escritura->tecla();
        escritura->confirmar(false);
        QCOMPARE(escritura->hoyAgregadas(), 4);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Ana entra."));
        escritura->tecla();
        escritura->confirmar(false);
        QCOMPARE(escritura->hoyAgregadas(), 4);
        const QJsonObject entrada
            = registro(clave()).value("acumulado").toObject().constBegin()->toObject();
        QCOMPARE(entrada.value("agregadas").toInt(), 4);
        QCOMPARE(entrada.value("borradas").toInt(), 4);
        QCOMPARE(entrada.value("guion_id").toInteger(), *escritura->guionNumero());
        QTRY_VERIFY(E::quieta(*sesion));
    }

    // 51 slots: a batch of the 50 smallest keys, one left waiting.
    void unLoteDeCincuenta()
    {
        auto escritura = activa();
        llenar(*escritura, 51);
        const QStringList claves = registro(clave()).value("acumulado").toObject().keys();
        escritura->enviar();
        QTRY_VERIFY(!escritura->m_enviando);
        const QJsonArray enviados = lotes();
        QCOMPARE(enviados.size(), 1);
        const QJsonArray entradas = enviados.first().toObject().value("entradas").toArray();
        QCOMPARE(entradas.size(), 50);
        QStringList ordenadas = claves;
        std::sort(ordenadas.begin(), ordenadas.end());
        const QJsonObject queda = registro(clave()).value("acumulado").toObject();
        QCOMPARE(queda.keys(), QStringList({ordenadas.last()}));
        QVERIFY(!registro(clave()).contains("lote"));
    }

    // A 500 keeps the batch; the next attempt sends the same id.
    void unFalloConservaElLote()
    {
        auto escritura = activa();
        llenar(*escritura, 3);
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", "escritura/actividad"}, {"estado", 500}});
        escritura->enviar();
        QTRY_VERIFY(!escritura->m_enviando);
        const QString id = registro(clave()).value("lote").toObject().value("id").toString();
        QVERIFY(!id.isEmpty());
        QVERIFY(lotes().isEmpty());
        escritura->enviar();
        QTRY_VERIFY(!escritura->m_enviando);
        QCOMPARE(lotes().size(), 1);
        QCOMPARE(lotes().first().toObject().value("id").toString(), id);
        const QJsonArray intentos = m_entorno.servicio.peticiones("escritura/actividad", "POST");
        QCOMPARE(intentos.size(), 2);
        for (const QJsonValue &intento : intentos)
            QCOMPARE(QJsonDocument::fromJson(intento.toObject().value("cuerpo").toString().toUtf8())
                         .object()
                         .value("id")
                         .toString(),
                     id);
        QVERIFY(!registro(clave()).contains("lote"));
    }

    // 80 slots leave 30, a backlog: the next pulse sends again.
    void unAtrasoSeEnviaEnElSiguientePulso()
    {
        auto escritura = activa();
        llenar(*escritura, 80);
        escritura->enviar();
        QTRY_VERIFY(!escritura->m_enviando);
        QCOMPARE(registro(clave()).value("acumulado").toObject().size(), 30);
        QCOMPARE(escritura->m_ultimoEnvio, 0.0);
        escritura->pulso();
        QTRY_COMPARE(lotes().size(), 2);
        QTRY_VERIFY(!escritura->m_enviando);
        QCOMPARE(registro(clave()).value("acumulado").toObject().size(), 0);
    }

    // Activity queued while a batch is away survives its acknowledgment.
    void loQueLlegaDuranteElEnvioQueda()
    {
        auto escritura = activa();
        llenar(*escritura, 2);
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", "escritura/actividad"}, {"retrasoMs", 400}});
        escritura->enviar();
        QVERIFY(escritura->m_enviando);
        m_t += 3 * 3600000.0;
        escritura->sumar(7, 0, 0, {}, false);
        QTRY_VERIFY(!escritura->m_enviando);
        const QJsonObject pendiente = registro(clave());
        QVERIFY(!pendiente.contains("lote"));
        QCOMPARE(pendiente.value("acumulado").toObject().size(), 1);
        QCOMPARE(pendiente.value("acumulado")
                     .toObject()
                     .constBegin()
                     ->toObject()
                     .value("agregadas")
                     .toInt(),
                 7);
    }

    // Words typed while the day's summary is still on its way count once it arrives: the
    // baseline is the script as it opened, not as it was when counting started.
    void cuentaLoEscritoJustoDespuesDeAbrir()
    {
        hoyActiva();
        // The summary is held back until the typing below is done.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "escritura/hoy"}, {"retener", "hoy"}});
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Ana entra."});
        auto sesion = E::abrir(codigo);
        EscrituraGuion *escritura = EscrituraGuion::de(*sesion);
        QVERIFY(!escritura->activa());

        sesion->editar(E::conTexto(sesion->renglones(), 1, "Ana entra y se sienta despacio."));
        escritura->tecla();
        m_entorno.servicio.soltar("hoy");
        QTRY_VERIFY_WITH_TIMEOUT(escritura->enMarcha(), 10000);
        escritura->confirmar(false);

        QCOMPARE(escritura->hoyAgregadas(), 4);
        QTRY_VERIFY(E::quieta(*sesion));
    }

    // Closing a session right after typing still lands its batch, after the session is gone.
    void cerrarJustoDespuesDeEscribir()
    {
        hoyActiva();
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", ""});
        auto sesion = E::abrir(codigo);
        QTRY_VERIFY(EscrituraGuion::de(*sesion)->enMarcha());
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Llueve sobre el tejado."));
        EscrituraGuion::de(*sesion)->tecla();
        QTRY_VERIFY(E::quieta(*sesion));
        sesion->cerrar();
        sesion.reset();
        QTRY_COMPARE(lotes().size(), 1);
        QCOMPARE(lotes()
                     .first()
                     .toObject()
                     .value("entradas")
                     .toArray()
                     .first()
                     .toObject()
                     .value("agregadas")
                     .toInt(),
                 4);
        QTRY_VERIFY(!registro(clave()).contains("lote"));
    }

    // A summary lost to a failing service is asked again a minute later; then it starts.
    void elResumenSeVuelveAPedir()
    {
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "escritura/hoy"}, {"estado", 503}});
        hoyActiva();
        EscrituraGuion escritura;
        Tareas::esperar(escritura.iniciar(m_entorno.ana.id, true));
        QVERIFY(!escritura.activa());
        QVERIFY(escritura.m_reintentoHoy->isActive());
        QCOMPARE(escritura.m_reintentoHoy->interval(), 60000);
        QSignalSpy activada(&escritura, &EscrituraGuion::activaCambiada);
        escritura.reintentarHoy();
        QTRY_VERIFY(escritura.activa());
        // Counting starts once the sprint preferences, asked for after the summary, arrive.
        QTRY_VERIFY(escritura.enMarcha());
    }

    void sinReintento_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("activaEnServicio");
        QTest::addColumn<bool>("puedeEditar");
        QTest::newRow("apagada") << 0 << false << true;
        QTest::newRow("401") << 401 << true << true;
        QTest::newRow("lector") << 0 << true << false;
    }

    // The feature off, a refused token and a reader leave the tracker off for good.
    void sinReintento()
    {
        QFETCH(int, estado);
        QFETCH(bool, activaEnServicio);
        QFETCH(bool, puedeEditar);
        hoyActiva(activaEnServicio);
        if (estado)
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", "escritura/hoy"}, {"estado", estado}});
        EscrituraGuion escritura;
        Tareas::esperar(escritura.iniciar(m_entorno.ana.id, puedeEditar));
        QVERIFY(!escritura.activa());
        QVERIFY(!escritura.m_reintentoHoy->isActive());
        QVERIFY(!escritura.m_pulso->isActive());
        QVERIFY(!escritura.mostrarHoy());
    }
};

REGISTRAR_PRUEBA(tst_EscrituraGuion)
#include "tst_EscrituraGuion.moc"
