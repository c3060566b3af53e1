/*
 * Drives a ColaColaboracion held in memory through its public calls, with made-up updates and no
 * service behind it. Slots ending in _data fill a table, and Qt Test then runs the slot of the
 * same name once per row. The queue is built from unsent updates, a base id and a generation;
 * absorber moves the base through a merge callback, while adoptar replaces base and generation
 * from a full state. The static checks on gaps, refusals and PDF-only access need no queue. Each
 * slot builds its own objects, so order does not matter.
 */
#include "colaboracion/ColaColaboracion.h"

#include "RegistroPruebas.h"

#include <QTest>

#include <optional>
#include <stdexcept>

// The data tables store this type in a QVariant, so the meta-type system has to know it; the macro
// must stay at global scope, outside the namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Builds an update that differs by id alone: remota(5) carries the text "u5", and its two middle
// fields stay empty.
ActualizacionRemota remota(qint64 id)
{
    return {id, std::nullopt, std::nullopt, QStringLiteral("u%1").arg(id)};
}

QList<qint64> ids(const QList<ActualizacionRemota> &remotas)
{
    QList<qint64> lista;
    for (const ActualizacionRemota &r : remotas)
        lista.append(r.id);
    return lista;
}

} // namespace

// The rules the session and the sync engine share for their queue of unsent updates: when a
// compaction leaves a gap, how a poll reply moves the base, which refusals are final and who
// has nothing to rescue.
class tst_ColaColaboracion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A gap exists when the compaction reaches past the base, with a missing base read as 0. Base
    // 4 compacted to 5 is a gap, since 5 can no longer be fetched; base 5 compacted to 5 is not.
    // No compaction means no gap.
    void unaBaseQueFaltaCuentaComoCero_data()
    {
        QTest::addColumn<std::optional<qint64>>("base");
        QTest::addColumn<std::optional<qint64>>("borradoHasta");
        QTest::addColumn<bool>("hueco");
        const std::optional<qint64> nada;
        QTest::newRow("sin compactar") << std::optional<qint64>(4) << nada << false;
        QTest::newRow("sin base ni compactar") << nada << nada << false;
        QTest::newRow("sin base, compactado") << nada << std::optional<qint64>(5) << true;
        QTest::newRow("sin base, compactado en 0") << nada << std::optional<qint64>(0) << false;
        QTest::newRow("base detrás")
            << std::optional<qint64>(4) << std::optional<qint64>(5) << true;
        QTest::newRow("base en el borde")
            << std::optional<qint64>(5) << std::optional<qint64>(5) << false;
        QTest::newRow("base delante")
            << std::optional<qint64>(9) << std::optional<qint64>(5) << false;
    }
    void unaBaseQueFaltaCuentaComoCero()
    {
        QFETCH(std::optional<qint64>, base);
        QFETCH(std::optional<qint64>, borradoHasta);
        QFETCH(bool, hueco);
        QCOMPARE(ColaColaboracion::faltanCompactadas(base, borradoHasta), hueco);

        // A poll reply with that compaction merges nothing across a gap.
        ColaColaboracion cola({}, base, std::nullopt);
        // The reply carries no updates, yet without a gap the callback still runs, so this flag
        // shows whether absorber got as far as merging.
        bool fusiono = false;
        const bool absorbio
            = cola.absorber(Pendientes {{}, std::nullopt, borradoHasta, std::nullopt},
                            [&fusiono](const QList<ActualizacionRemota> &) { fusiono = true; });
        QCOMPARE(absorbio, !hueco);
        QCOMPARE(fusiono, !hueco);
        // With nothing merged the base stays exactly as given: a missing one is not turned into 0,
        // and 4 does not jump to the compaction at 5.
        QCOMPARE(cola.base(), base);
    }

    void unaRespuestaDelSondeoSoloFusionaLoPosteriorALaBase()
    {
        // Base 4 meets a compaction at 4, so there is no gap. Update 3 is dropped as already
        // merged, 5 and 7 go to the callback, and the base ends at 7; the missing 6 does not
        // matter.
        ColaColaboracion cola({QStringLiteral("propia")}, 4, QStringLiteral("g1"));
        QList<qint64> fusionadas;
        QVERIFY(cola.absorber(
            Pendientes {{remota(3), remota(5), remota(7)}, std::nullopt, 4, std::nullopt},
            [&fusionadas](const QList<ActualizacionRemota> &nuevas) { fusionadas = ids(nuevas); }));
        QCOMPARE(fusionadas, QList<qint64>({5, 7}));
        QCOMPARE(cola.base(), std::optional<qint64>(7));
        // The queue and the generation are not the reply's to change.
        QCOMPARE(cola.porEnviar(), QStringList({QStringLiteral("propia")}));
        QCOMPARE(cola.generacion(), std::optional<QString>(QStringLiteral("g1")));
    }

    // The base may move only after the callback returns. If it went to 5 before the throw, the
    // next poll would skip update 5 and its content would be lost.
    void unaFusionQueFallaNoMueveLaBase()
    {
        ColaColaboracion cola({}, 4, std::nullopt);
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            cola.absorber(
                Pendientes {{remota(5)}, std::nullopt, std::nullopt, std::nullopt},
                [](const QList<ActualizacionRemota> &) { throw std::runtime_error("núcleo"); }));
        QCOMPARE(cola.base(), std::optional<qint64>(4));
    }

    void elEstadoDelServicioDaLaBaseYLaGeneracion_data()
    {
        QTest::addColumn<QList<qint64>>("actualizaciones");
        QTest::addColumn<std::optional<qint64>>("compactadoHasta");
        QTest::addColumn<std::optional<qint64>>("base");
        // The ids win over the compaction: 7, 9, 12 with a compaction at 3 give 12. With no
        // updates the compaction itself is the base, and with neither there is no base.
        QTest::newRow("con actualizaciones")
            << QList<qint64>({7, 9, 12}) << std::optional<qint64>(3) << std::optional<qint64>(12);
        QTest::newRow("compactado")
            << QList<qint64>() << std::optional<qint64>(40) << std::optional<qint64>(40);
        QTest::newRow("nuevo") << QList<qint64>() << std::optional<qint64>()
                               << std::optional<qint64>();
    }
    void elEstadoDelServicioDaLaBaseYLaGeneracion()
    {
        QFETCH(QList<qint64>, actualizaciones);
        QFETCH(std::optional<qint64>, compactadoHasta);
        QFETCH(std::optional<qint64>, base);
        EstadoColaboracion estado {
            QStringLiteral("estado"), QStringLiteral("g2"), compactadoHasta, {}};
        for (const qint64 id : actualizaciones)
            estado.actualizaciones.append(remota(id));
        // Starts from base 1 and "g1" so that leftovers would show: the "nuevo" row expects the
        // base to become empty, not to stay at 1.
        ColaColaboracion cola({QStringLiteral("propia")}, 1, QStringLiteral("g1"));
        cola.adoptar(estado);
        QCOMPARE(cola.base(), base);
        QCOMPARE(cola.generacion(), std::optional<QString>(QStringLiteral("g2")));
        // Adopting a state leaves the unsent update queued.
        QCOMPARE(cola.porEnviar().size(), 1);
    }

    void losRechazos_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("rechazo");
        QTest::addColumn<bool>("sinAcceso");
        QTest::newRow("403") << 403 << true << true;
        QTest::newRow("404") << 404 << true << true;
        QTest::newRow("410") << 410 << true << true;
        // Refused for its content while access remains, so the two answers differ here alone.
        QTest::newRow("422") << 422 << true << false;
        // A 4xx status that is not final, so the check cannot be a plain range test.
        QTest::newRow("409") << 409 << false << false;
        QTest::newRow("500") << 500 << false << false;
    }
    void losRechazos()
    {
        QFETCH(int, estado);
        QFETCH(bool, rechazo);
        QFETCH(bool, sinAcceso);
        QCOMPARE(ColaColaboracion::esRechazo(estado), rechazo);
        QCOMPARE(ColaColaboracion::esSinAcceso(estado), sinAcceso);
    }

    // True needs both a mark that is the JSON boolean true and a role other than the owner's; the
    // string "true" does not count as a mark.
    void soloElPropietarioRescataUnGuionConMarca_data()
    {
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("soloPdf");
        const QJsonObject conMarca {{"marca_forense", true}};
        QTest::newRow("editor con marca") << conMarca << "editor" << true;
        QTest::newRow("propietario con marca") << conMarca << "propietario" << false;
        QTest::newRow("sin marca") << QJsonObject() << "editor" << false;
        QTest::newRow("marca que no es booleana")
            << QJsonObject {{"marca_forense", "true"}} << "editor" << false;
    }
    void soloElPropietarioRescataUnGuionConMarca()
    {
        QFETCH(QJsonObject, configuracion);
        QFETCH(QString, rol);
        QFETCH(bool, soloPdf);
        QCOMPARE(ColaColaboracion::soloPdfPorMarca(configuracion, rol), soloPdf);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ColaColaboracion)
#include "tst_ColaColaboracion.moc"
