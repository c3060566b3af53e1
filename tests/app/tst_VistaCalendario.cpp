#include "calendario/VistaCalendario.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Renglon encabezado(const QString &id, const std::optional<QString> &fecha)
{
    Renglon renglon;
    renglon.id = id;
    renglon.tipo = u"scene_heading"_s;
    if (fecha)
        renglon.resto.insert(u"fechaRodaje"_s, *fecha);
    return renglon;
}

} // namespace

class tst_VistaCalendario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Scenes by date (empty: unscheduled) with their eighths; banners make no shooting day.
    void laLineaDeEstadisticas_data()
    {
        QTest::addColumn<QStringList>("fechas");
        QTest::addColumn<QList<qint64>>("octavos");
        QTest::addColumn<QJsonArray>("banners");
        QTest::addColumn<QString>("linea");
        QTest::newRow("tres dias")
            << QStringList {u"2025-11-03"_s, u"2025-11-04"_s, u"2025-11-05"_s}
            << QList<qint64> {10, 10, 11} << QJsonArray()
            << u"3 días de rodaje programados · 3 7/8 octavos totales · 1 2/8 octavos/día en "
               u"promedio"_s;
        QTest::newRow("solo banners")
            << QStringList() << QList<qint64>()
            << QJsonArray {QJsonObject {{u"id"_s, u"b1"_s},
                                        {u"texto"_s, u"Comida"_s},
                                        {u"tiempoEstimado"_s, u"1:00"_s},
                                        {u"fecha"_s, u"2025-11-03"_s}}}
            << u"0 días de rodaje programados · 0/8 octavos totales · — octavos/día en promedio"_s;
        QTest::newRow("dos en un dia, una sin fecha")
            << QStringList {u"2025-11-03"_s, u"2025-11-03"_s, QString()} << QList<qint64> {8, 4, 20}
            << QJsonArray()
            << u"1 días de rodaje programados · 1 4/8 octavos totales · 1 4/8 octavos/día en "
               u"promedio"_s;
    }

    void laLineaDeEstadisticas()
    {
        QFETCH(QStringList, fechas);
        QFETCH(QList<qint64>, octavos);
        QFETCH(QJsonArray, banners);
        QFETCH(QString, linea);
        QList<Renglon> renglones;
        QHash<QString, qint64> porEscena;
        for (qsizetype i = 0; i < fechas.size(); ++i) {
            const QString id = u"e%1"_s.arg(i);
            renglones.append(encabezado(
                id, fechas.at(i).isEmpty() ? std::nullopt : std::optional<QString>(fechas.at(i))));
            porEscena.insert(id, octavos.at(i));
        }
        const CalendarioRodaje cal(renglones, QJsonObject {{u"calendario_banners"_s, banners}},
                                   porEscena);
        QCOMPARE(VistaCalendario::estadisticas(cal), linea);
    }
};

QTEST_MAIN(tst_VistaCalendario)
#include "tst_VistaCalendario.moc"
