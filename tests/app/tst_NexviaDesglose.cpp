// The assistant client of a cloud script over a real session, the stand-in service and relay on
// loopback and the real collaboration core: loading its state, consent, and the breakdown jobs
// with their poll and how they end.
#include "asistente/Nexvia.h"

#include "EntornoSesion.h"

#include "servicio/ErrorIa.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

class tst_NexviaDesglose : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // The requests on exactly "guiones/<code>" + `resto` with that method, in order.
    QJsonArray pedidos(const QString &codigo, const QString &resto, const QString &metodo)
    {
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(codigo, resto))
                lista.append(entrada);
        return lista;
    }
    // How many reads of the state asked for the results ("sugerencias=1"), or did not.
    qsizetype lecturas(const QString &codigo, bool conResultados)
    {
        qsizetype cuantas = 0;
        for (const QJsonValue &entrada : pedidos(codigo, u"/ia"_s, u"GET"_s))
            cuantas += (entrada.toObject().value("consulta").toString() == "sugerencias=1")
                == conResultados;
        return cuantas;
    }
    // The next read of the script's state is answered with `cuerpo` (any JSON, or text).
    void responderEstado(const QString &codigo, const QJsonValue &cuerpo)
    {
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, u"/ia"_s)},
                                   {"estado", 200},
                                   {"cuerpo", cuerpo}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_NexviaDesglose"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    void sinCargarNiGuionLocalNoSePideNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"local.guion"_s);
        auto local = std::make_unique<SesionGuion>(u"archivo:"_s + ruta);
        m_entorno.servicio.borrarPeticiones();

        for (Nexvia *nexvia : {&sesion->nexvia(), &local->nexvia()}) {
            if (nexvia == &local->nexvia())
                Tareas::esperar(nexvia->cargar(local.get()));
            Tareas::esperar(nexvia->leerDesglose());
            Tareas::esperar(nexvia->consentir());
            QVERIFY(nexvia->estado().isEmpty());
            QVERIFY(!nexvia->consentido());
        }
        QVERIFY(m_entorno.servicio.peticiones(u"guiones"_s).isEmpty());
    }

    void laCargaYLaRelecturaLeenElConsentimiento_data()
    {
        QTest::addColumn<QJsonValue>("carga");
        QTest::addColumn<bool>("alCargar");
        QTest::addColumn<QJsonValue>("relectura");
        QTest::addColumn<bool>("alReleer");
        const QJsonObject sin {{"activa", false}};
        const QJsonObject si {{"consentido", true}};
        const QJsonObject no {{"consentido", false}};
        QTest::newRow("sin clave: falso, y releer sin ella lo deja")
            << QJsonValue(sin) << false << QJsonValue(sin) << false;
        QTest::newRow("dado al cargar, releer sin la clave lo conserva")
            << QJsonValue(si) << true << QJsonValue(sin) << true;
        QTest::newRow("releer con la clave la sigue")
            << QJsonValue(si) << true << QJsonValue(no) << false;
        QTest::newRow("no booleano al cargar: falso")
            << QJsonValue(QJsonObject {{"consentido", "sí"}}) << false << QJsonValue(si) << true;
        QTest::newRow("no booleano al releer: se conserva")
            << QJsonValue(si) << true << QJsonValue(QJsonObject {{"consentido", 1}}) << true;
        QTest::newRow("respuesta que no es objeto: vacía")
            << QJsonValue(QJsonArray {1, 2}) << false << QJsonValue(u"texto"_s) << false;
    }
    void laCargaYLaRelecturaLeenElConsentimiento()
    {
        QFETCH(QJsonValue, carga);
        QFETCH(bool, alCargar);
        QFETCH(QJsonValue, relectura);
        QFETCH(bool, alReleer);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();

        responderEstado(codigo, carga);
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QCOMPARE(nexvia.consentido(), alCargar);
        QCOMPARE(nexvia.estado(), carga.toObject());

        responderEstado(codigo, relectura);
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(nexvia.consentido(), alReleer);
        QCOMPARE(nexvia.estado(), relectura.toObject());
    }

    void elConsentimientoDadoSeReleeSinLaClave()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(!nexvia.consentido());
        Tareas::esperar(nexvia.consentir());
        responderEstado(codigo, QJsonObject {{"sugerencias", QJsonArray {}}});
        Tareas::esperar(nexvia.leerDesglose());
        QVERIFY(nexvia.consentido());
        QCOMPARE(lecturas(codigo, true), 1);
    }

    void laCargaTomaLaTraduccionYSusNotas()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        const QJsonObject traduccion {{"idioma", "en"}};
        QSignalSpy cambios(&nexvia, &Nexvia::traduccionCambiada);
        responderEstado(codigo, QJsonObject {{"traduccion", traduccion}, {"notasTraduccion", 3}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QCOMPARE(nexvia.traduccion(), std::optional(traduccion));
        QCOMPARE(nexvia.notasTraduccion(), std::nullopt);
        QCOMPARE(cambios.size(), 1);
        // Only a load takes them: a reread leaves them.
        responderEstado(codigo, QJsonObject {});
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(nexvia.traduccion(), std::optional(traduccion));
    }

    void unEstadoActivoSinTrabajoSeReleeConResultados()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        responderEstado(codigo, QJsonObject {{"activa", true}});
        Tareas::esperar(sesion->nexvia().cargar(sesion.get()));
        QCOMPARE(lecturas(codigo, false), 1);
        QCOMPARE(lecturas(codigo, true), 1);
        QCOMPARE(sesion->nexvia().estado().value("activa"), QJsonValue(QJsonValue::Undefined));
    }

    void unaLecturaFallidaNoCambiaNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        responderEstado(codigo, QJsonObject {{"consentido", true}, {"x", 1}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QSignalSpy cambios(&nexvia, &Nexvia::estadoCambiado);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, u"/ia"_s)}, {"estado", 500}});
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(cambios.size(), 0);
        QCOMPARE(nexvia.estado().value("x"), QJsonValue(1));
        QVERIFY(nexvia.consentido());
    }

    // The service forgot the consent: every sheet must offer its box again.
    void unRechazoPorFaltaDeConsentimientoLoRetira()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        responderEstado(codigo, QJsonObject {{"consentido", true}});
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(nexvia.consentido());
        m_entorno.servicio.fallar(
            {{"metodo", "GET"},
             {"ruta", E::ruta(codigo, u"/ia"_s)},
             {"estado", 422},
             {"cuerpo",
              QJsonObject {{"message", "Falta el consentimiento."}, {"consentimiento", true}}}});
        Tareas::esperar(nexvia.leerDesglose());
        QVERIFY(!nexvia.consentido());
    }

    void lasDerivadasLeenElEstadoConLoQueNoEncaja_data()
    {
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<bool>("hayAnalisis");
        QTest::addColumn<int>("hechos");
        QTest::addColumn<int>("total");
        QTest::addColumn<qsizetype>("sugerencias");
        QTest::addColumn<qsizetype>("dias");
        QTest::addColumn<bool>("hayRevision");
        QTest::newRow("vacío") << QJsonObject {} << false << 0 << 0 << qsizetype(0) << qsizetype(0)
                               << false;
        QTest::newRow("bien formado")
            << QJsonObject {{"analizando", QJsonObject {{"hechos", 2}, {"total", 5}}},
                            {"sugerencias", QJsonArray {QJsonObject {}, QJsonObject {}}},
                            {"scriptDays", QJsonObject {{"e1", QJsonObject {}}}},
                            {"revision", QJsonObject {}}}
            << true << 2 << 5 << qsizetype(2) << qsizetype(1) << true;
        QTest::newRow("tipos ajenos")
            << QJsonObject {{"analizando", QJsonArray {}},
                            {"sugerencias", QJsonArray {QJsonObject {}, 3}},
                            {"scriptDays", QJsonObject {{"e1", "uno"}}},
                            {"revision", true}}
            << false << 0 << 0 << qsizetype(0) << qsizetype(0) << false;
        QTest::newRow("cuentas no numéricas")
            << QJsonObject {{"analizando", QJsonObject {{"hechos", "2"}, {"total", QJsonValue()}}}}
            << true << 0 << 0 << qsizetype(0) << qsizetype(0) << false;
    }
    void lasDerivadasLeenElEstadoConLoQueNoEncaja()
    {
        QFETCH(QJsonObject, estado);
        QFETCH(bool, hayAnalisis);
        QFETCH(int, hechos);
        QFETCH(int, total);
        QFETCH(qsizetype, sugerencias);
        QFETCH(qsizetype, dias);
        QFETCH(bool, hayRevision);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        // Read once without the poll: a job still running is not this test's concern.
        nexvia.setEsperaSondeo(std::chrono::hours(1));
        responderEstado(codigo, estado);
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QCOMPARE(bool(nexvia.analizando()), hayAnalisis);
        QCOMPARE(bool(nexvia.analisis()), hayAnalisis);
        if (hayAnalisis) {
            QCOMPARE(nexvia.analisis()->hechos, hechos);
            QCOMPARE(nexvia.analisis()->total, total);
        }
        QCOMPARE(nexvia.sugerencias().size(), sugerencias);
        QCOMPARE(nexvia.scriptDays().size(), dias);
        QCOMPARE(bool(nexvia.revision()), hayRevision);
    }
};

QTEST_MAIN(tst_NexviaDesglose)
#include "tst_NexviaDesglose.moc"
