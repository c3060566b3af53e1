#include "escritura/EscrituraGuion.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "RegistroPruebas.h"

#include <QTest>

using E = EntornoSesion;

namespace {

const double T = 1773000000000.0; // a moment in March 2026, in milliseconds

QJsonObject registro(const QString &clave)
{
    return QJsonDocument::fromJson(QSettings().value(clave).toByteArray()).object();
}

} // namespace

// Writing sprints on the tracker: their times, pauses, counting, scenes, the sprint a closed
// application left behind, and the lengths a user may type; on a test clock.
class tst_SprintEscritura : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    double m_t = T;
    // Counts the chimes, which never sound.
    EscritorioPrueba m_escritorio;

    std::unique_ptr<EscrituraGuion> activa(SesionGuion *sesion = nullptr, qint64 usuario = 0)
    {
        auto escritura = std::make_unique<EscrituraGuion>();
        escritura->setReloj([this] { return m_t; });
        escritura->m_usuarioId = usuario ? usuario : m_entorno.ana.id;
        escritura->m_activa = true;
        escritura->setSesion(sesion);
        return escritura;
    }
    QString clavePendiente() const
    {
        return QStringLiteral("tl.escritura.pendiente.") + QString::number(m_entorno.ana.id);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_SprintEscritura").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_t = T;
        m_escritorio.reiniciar();
        QSettings().clear();
    }

    // 25 minutes from T end at T + 1 500 000; the id begins with T in base 36.
    void unSprintNuevo()
    {
        auto escritura = activa();
        escritura->empezar(25, true);
        const Sprint &sprint = *escritura->sprint();
        QCOMPARE(sprint.inicio, T);
        QCOMPARE(sprint.fin, T + 1500000);
        QVERIFY(sprint.id.startsWith(QString::number(qint64(T), 36)));
        QVERIFY(sprint.id.size() > QString::number(qint64(T), 36).size());
        QCOMPARE(Sprint::desdeJson(sprint.aJson()), std::optional(sprint));
        QCOMPARE(escritura->prefsMinutos(), 25);
    }

    // A pause from +600 000 to +900 000 moves the end by 300 000; a pause after the end does
    // nothing.
    void pausaYReanudacion()
    {
        auto escritura = activa();
        escritura->empezar(25, true);
        m_t = T + 600000;
        escritura->alternarPausa();
        QCOMPARE(escritura->sprint()->pausaDesde, std::optional(T + 600000));
        m_t = T + 900000;
        escritura->alternarPausa();
        QCOMPARE(escritura->sprint()->fin, T + 1800000);
        QVERIFY(!escritura->sprint()->pausaDesde);
        m_t = T + 1900000;
        escritura->alternarPausa();
        QVERIFY(!escritura->sprint()->pausaDesde);
        QCOMPARE(escritura->sprint()->fin, T + 1800000);
    }

    // After the end, a final confirmation still counts into the sprint; a normal one does not.
    void laConfirmacionFinalCuenta()
    {
        SesionGuion sesion(QStringLiteral("sin-abrir"));
        auto escritura = activa(&sesion);
        escritura->empezar(10, false);
        m_t = T + 600001;
        escritura->sumar(5, 0, 0, {}, false);
        QCOMPARE(escritura->sprint()->agregadas, 0);
        escritura->sumar(3, 1, 2, {}, true);
        QCOMPARE(escritura->sprint()->agregadas, 3);
        QCOMPARE(escritura->sprint()->borradas, 1);
        QCOMPARE(escritura->sprint()->segundos, 2);
        QCOMPARE(escritura->hoyAgregadas(), 8);
    }

    // Scenes are listed once each, in order, and no more than 300.
    void laEscena301SeDescarta()
    {
        QJsonArray contenido;
        for (int i = 0; i < 3; ++i) {
            contenido.append(QJsonObject {{"id", QStringLiteral("h%1").arg(i, 7, 10, QChar(u'0'))},
                                          {"tipo", "scene_heading"},
                                          {"texto", QStringLiteral("INT. SALA %1").arg(i)}});
            contenido.append(QJsonObject {{"id", QStringLiteral("a%1").arg(i, 7, 10, QChar(u'0'))},
                                          {"tipo", "action"},
                                          {"texto", "Algo pasa."}});
        }
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Salas"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->renglones().size(), 6);
        const QString h0 = sesion->renglones().at(0).id;
        const QString h1 = sesion->renglones().at(2).id;
        const QString h2 = sesion->renglones().at(4).id;
        auto escritura = activa(sesion.get());
        escritura->setGuionNumero(EscrituraGuion::de(*sesion)->guionNumero());
        escritura->empezar(25, true);
        Sprint sprint = *escritura->sprint();
        for (int i = 0; i < 299; ++i)
            sprint.escenas.append(QStringLiteral("otra%1").arg(i));
        escritura->guardar(sprint);

        // A heading line counts its own scene; the same scene twice is listed once.
        escritura->sumar(1, 0, 0, {sesion->renglones().at(1).id, h1, sesion->renglones().at(5).id},
                         false);
        QCOMPARE(escritura->sprint()->escenas.size(), 300);
        QCOMPARE(escritura->sprint()->escenas.last(), h0);
        QVERIFY(!escritura->sprint()->escenas.contains(h1));
        QVERIFY(!escritura->sprint()->escenas.contains(h2));
        QCOMPARE(escritura->escenasDe({sesion->renglones().at(3).id, h1, h2}),
                 QStringList({h1, h2}));
    }

    // A sprint that ran out while no window was open ends at the next start: closed, counted
    // once in the slot of its end, silent, with its card.
    void unSprintQueTerminoConLaAplicacionCerrada()
    {
        Sprint guardado = Sprint::nuevo(25, 4, QStringLiteral("Casa"), true, T);
        const QString clave
            = QStringLiteral("tl.escritura.sprint.") + QString::number(m_entorno.ana.id);
        QSettings().setValue(clave, QJsonDocument(guardado.aJson()).toJson());
        m_t = T + 3 * 3600000.0;
        auto escritura = activa();
        escritura->leerSprint();

        const Sprint &sprint = *escritura->sprint();
        QVERIFY(sprint.cerrada);
        QVERIFY(sprint.contado);
        QCOMPARE(sprint.terminadoEn, std::optional(T + 1500000));
        QCOMPARE(escritura->tarjeta(), escritura->sprint());
        QCOMPARE(m_escritorio.sonidos(), 0);
        const QJsonObject acumulado = registro(clavePendiente()).value("acumulado").toObject();
        const qint64 hora = qint64((T + 1500000) / 900000) * 900;
        QCOMPARE(acumulado.keys(), QStringList({QStringLiteral("4|%1").arg(hora)}));
        QCOMPARE(acumulado.constBegin()->toObject().value("sprints").toInt(), 1);

        // Completing it again queues nothing more.
        escritura->completar(sprint, true);
        QCOMPARE(registro(clavePendiente())
                     .value("acumulado")
                     .toObject()
                     .constBegin()
                     ->toObject()
                     .value("sprints")
                     .toInt(),
                 1);
        QCOMPARE(m_escritorio.sonidos(), 0);
    }

    // Ending on time in a running tracker plays the sound once and shows the card.
    void terminarATiempoSuena()
    {
        auto escritura = activa();
        escritura->empezar(10, true);
        m_t = T + 600000;
        escritura->pulso();
        QVERIFY(escritura->sprint()->terminadoEn);
        QVERIFY(!escritura->sprint()->cerrada);
        QCOMPARE(escritura->tarjeta(), escritura->sprint());
        QCOMPARE(m_escritorio.sonidos(), 1);
        escritura->atajo();
        QVERIFY(!escritura->inicioAbierto());
    }

    // A pause made in one window holds in another window of the same user, also when that one
    // counts words afterwards.
    void unaPausaValeEnOtraVentana()
    {
        SesionGuion primera(QStringLiteral("uno"));
        SesionGuion segunda(QStringLiteral("dos"));
        auto a = activa(&primera);
        auto b = activa(&segunda);
        a->empezar(25, true);
        b->pulso();
        QCOMPARE(b->sprint(), a->sprint());
        m_t = T + 60000;
        a->alternarPausa();
        QVERIFY(a->sprint()->pausaDesde);
        // Before its pulse, the second window still holds the running sprint: what it does
        // works on the stored, paused one and keeps the pause.
        QVERIFY(!b->m_sprint->pausaDesde);
        b->sumar(4, 0, 0, {}, false);
        QCOMPARE(b->sprint()->pausaDesde, std::optional(T + 60000));
        QCOMPARE(b->sprint()->agregadas, 0);
        b->alternarOculto();
        a->pulso();
        QVERIFY(a->sprint()->oculto);
        QCOMPARE(a->sprint()->pausaDesde, std::optional(T + 60000));
    }

    void minutosValidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("minutos"); // 0: none
        QTest::newRow("25 entre espacios") << " 25 " << 25;
        QTest::newRow("25.5") << "25.5" << 26;
        QTest::newRow("0.5") << "0.5" << 1;
        QTest::newRow("12.6") << "12.6" << 13;
        QTest::newRow("45 con tabuladores") << "\t45\t" << 45;
        QTest::newRow("0.4") << "0.4" << 0;
        QTest::newRow("241") << "241" << 0;
        QTest::newRow("240.5") << "240.5" << 0;
        QTest::newRow("1e300") << "1e300" << 0;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("25 y letras") << "25 min" << 0;
        QTest::newRow("vacío") << "" << 0;
        QTest::newRow("coma decimal") << "25,5" << 0;
    }

    void minutosValidos()
    {
        QFETCH(QString, texto);
        QFETCH(int, minutos);
        QCOMPARE(Sprint::minutosValidos(texto),
                 minutos ? std::optional(minutos) : std::optional<int>());
    }

    void formatoTiempo_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << 0.0 << "0:00";
        QTest::newRow("1 ms") << 1.0 << "0:01";
        QTest::newRow("59 001 ms") << 59001.0 << "1:00";
        QTest::newRow("una hora") << 3600000.0 << "1:00:00";
        QTest::newRow("negativo") << -5.0 << "0:00";
    }

    void formatoTiempo()
    {
        QFETCH(double, ms);
        QFETCH(QString, texto);
        QCOMPARE(Sprint::formatoTiempo(ms), texto);
    }

    // A stored sprint that cannot be read is no sprint.
    void unSprintIlegibleNoEsNada()
    {
        const QString clave
            = QStringLiteral("tl.escritura.sprint.") + QString::number(m_entorno.ana.id);
        QSettings().setValue(clave, QByteArray("{\"id\": 3}"));
        auto escritura = activa();
        escritura->leerSprint();
        QVERIFY(!escritura->sprint());
        QVERIFY(!escritura->tarjeta());
        QSettings().setValue(QStringLiteral("tl.escritura.pendiente.")
                                 + QString::number(m_entorno.ana.id),
                             QByteArray("no es json"));
        escritura->sumar(2, 0, 0, {}, false);
        QCOMPARE(registro(clavePendiente()).value("acumulado").toObject().size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_SprintEscritura)
#include "tst_SprintEscritura.moc"
