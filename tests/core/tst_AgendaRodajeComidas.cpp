/*
 * Tests how `repartirComidas` orders one day's scenes and where it puts the meals, given as the
 * ids of the scenes that follow each meal. A table fixes exact answers for chosen days. Random
 * days are then checked against rules instead of answers, with a brute-force search over all
 * splits as the reference for time of day. A last case feeds in minutes that are not usable
 * numbers.
 */
#include "agenda/AgendaRodaje.h"

#include "RegistroPruebas.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

// QTest's data columns store values through Qt's meta-type system, which has to know this list
// type.
Q_DECLARE_METATYPE(QList<AgendaRodaje::EscenaComida>)
Q_DECLARE_METATYPE(AgendaRodaje::Comidas)

namespace {

// Ids follow the position in the list, counting from 1, so the expected orders in the table can
// name scenes as s1, s2 and so on.
QList<EscenaComida> escenas(std::initializer_list<std::pair<double, Momento>> lista)
{
    QList<EscenaComida> resultado;
    int i = 0;
    for (const auto &[minutos, momento] : lista)
        resultado.append(EscenaComida {u"s%1"_s.arg(++i), minutos, momento});
    return resultado;
}

} // namespace

// Where the meal breaks of one shooting day go.
class tst_AgendaRodajeComidas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repartir_data()
    {
        QTest::addColumn<QList<EscenaComida>>("dia");
        QTest::addColumn<QStringList>("orden");
        QTest::addColumn<QStringList>("comidasAntesDe");
        const Momento d = Momento::dia;
        QTest::newRow("día vacío") << QList<EscenaComida> {} << QStringList {} << QStringList {};
        // The limit is inclusive: 200 + 170 is exactly 370 and needs no meal.
        QTest::newRow("370 minutos")
            << escenas({{200, d}, {170, d}}) << QStringList {u"s1"_s, u"s2"_s} << QStringList {};
        QTest::newRow("300 + 300") << escenas({{300, d}, {300, d}})
                                   << QStringList {u"s1"_s, u"s2"_s} << QStringList {u"s2"_s};
        // The total of 450 needs a meal. Dawn goes before it with s1, 300 minutes in all, and
        // night after it with 150.
        QTest::newRow("día, amanecer, noche")
            << escenas({{200, d}, {100, Momento::amanecer}, {150, Momento::noche}})
            << QStringList {u"s1"_s, u"s2"_s, u"s3"_s} << QStringList {u"s3"_s};
        // 380 minutes of dawn cannot all go before one meal: time of day gives way.
        QTest::newRow("amaneceres sobre el límite")
            << escenas({{190, Momento::amanecer}, {190, Momento::amanecer}, {100, d}})
            << QStringList {u"s1"_s, u"s3"_s, u"s2"_s} << QStringList {u"s2"_s};
        // A meal can only go between scenes, so a single one over the limit gets none.
        QTest::newRow("una escena larga")
            << escenas({{500, d}}) << QStringList {u"s1"_s} << QStringList {};
        // The total of 800 exceeds two blocks of 370, so one meal is not enough. The order stays
        // as given and each neighbouring pair is already too long: 420, 500 and 380 minutes.
        QTest::newRow("120, 300, 200, 180") << escenas({{120, d}, {300, d}, {200, d}, {180, d}})
                                            << QStringList {u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s}
                                            << QStringList {u"s2"_s, u"s3"_s, u"s4"_s};
        // 300 is the largest sum that leaves at most 370 after the meal; s1 + s2 reaches it
        // first, before s2 + s3 or s1 + s3 + s4 could.
        QTest::newRow("sumas iguales: la primera hallada")
            << escenas({{100, d}, {200, d}, {100, d}, {100, d}, {100, d}})
            << QStringList {u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s, u"s5"_s} << QStringList {u"s3"_s};
        // s1 + s2 would be 450, over the limit, while s1 + s3 is exactly 370 and leaves 200 for
        // after the meal. So s3 moves ahead of s2.
        QTest::newRow("el bloque antes salta escenas")
            << escenas({{250, d}, {200, d}, {120, d}}) << QStringList {u"s1"_s, u"s3"_s, u"s2"_s}
            << QStringList {u"s2"_s};
    }

    void repartir()
    {
        QFETCH(QList<EscenaComida>, dia);
        QFETCH(QStringList, orden);
        QFETCH(QStringList, comidasAntesDe);
        const Comidas c = repartirComidas(dia, limiteComida);
        QCOMPARE(c.orden, orden);
        QCOMPARE(c.comidasAntesDe, comidasAntesDe);
    }

    void diasAlAzar()
    {
        // The fixed seed makes every run produce the same days, so a failing case number can be
        // reproduced.
        QRandomGenerator azar(370);
        for (int caso = 0; caso < 3000; ++caso) {
            QList<EscenaComida> dia;
            // The upper bound is exclusive: 0 to 8 scenes, each of 15 to 180 minutes. Whole
            // multiples of 15 add up exactly in a double, so the limit checks need no tolerance.
            const int n = azar.bounded(0, 9);
            double total = 0;
            for (int i = 0; i < n; ++i) {
                const double minutos = 15 * azar.bounded(1, 13);
                total += minutos;
                dia.append(EscenaComida {u"e%1"_s.arg(i), minutos, Momento(azar.bounded(5))});
            }
            const Comidas c = repartirComidas(dia, limiteComida);
            const QString donde = u"caso %1"_s.arg(caso);

            QStringList ids;
            QHash<QString, EscenaComida> porId;
            for (const EscenaComida &e : dia) {
                ids.append(e.id);
                porId.insert(e.id, e);
            }
            // Sorted copies are compared, so the order may change but no scene may be lost,
            // repeated or invented.
            QStringList ordenados = c.orden;
            ordenados.sort();
            QStringList esperados = ids;
            esperados.sort();
            QVERIFY2(ordenados == esperados, qPrintable(donde));
            for (const QString &id : c.comidasAntesDe)
                QVERIFY2(c.orden.contains(id), qPrintable(donde));

            // The remaining checks concern a single split in two blocks; days with no meal or
            // several stop here.
            if (c.comidasAntesDe.size() != 1)
                continue;
            // The meal goes before this position: scenes below it form the first block, and the
            // scene at it opens the second.
            const qsizetype corte = c.orden.indexOf(c.comidasAntesDe.front());
            double antes = 0;
            bool respetaMomento = true;
            for (qsizetype i = 0; i < c.orden.size(); ++i) {
                const EscenaComida &e = porId[c.orden[i]];
                if (i < corte)
                    antes += e.minutos;
                const bool tarde = e.momento == Momento::atardecer || e.momento == Momento::noche;
                // Dusk or night before the meal breaks the preference, and so does dawn after it.
                // Other times of day may go on either side.
                if ((i < corte && tarde) || (i >= corte && e.momento == Momento::amanecer))
                    respetaMomento = false;
            }
            QVERIFY2(antes <= limiteComida, qPrintable(donde));
            QVERIFY2(total - antes <= limiteComida, qPrintable(donde));
            // When a split that keeps dawn before and dusk and night after exists, it is chosen.
            bool existeRespetando = false;
            const int libres = 1 << n;
            // Bit `i` of `m` puts scene `i` before the meal. With at most 8 scenes there are no
            // more than 256 splits to try.
            for (int m = 0; m < libres && !existeRespetando; ++m) {
                double a = 0;
                bool valido = true;
                for (int i = 0; i < n; ++i) {
                    const bool enAntes = m & (1 << i);
                    const Momento mo = dia[i].momento;
                    if ((mo == Momento::amanecer && !enAntes)
                        || ((mo == Momento::atardecer || mo == Momento::noche) && enAntes))
                        valido = false;
                    a += enAntes ? dia[i].minutos : 0;
                }
                existeRespetando = valido && a <= limiteComida && total - a <= limiteComida;
            }
            // The preference is required only when some split can meet it within the limit on both
            // sides; otherwise time of day may give way.
            if (existeRespetando)
                QVERIFY2(respetaMomento, qPrintable(donde));
        }
    }

    // NaN would spread through any sum it entered and make ordered comparisons with it false, and
    // a negative value would make a block look shorter. The two real scenes total 600, so one goes
    // on each side of the meal.
    void minutosSinSentido()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Comidas c = repartirComidas(escenas({{nan, Momento::dia},
                                                   {-50, Momento::dia},
                                                   {300, Momento::dia},
                                                   {300, Momento::dia}}),
                                          limiteComida);
        // Minutes that are no minutes count 0: those scenes add no sum of their own and go
        // after the meal with the rest.
        QCOMPARE(c.orden, (QStringList {u"s3"_s, u"s1"_s, u"s2"_s, u"s4"_s}));
        QCOMPARE(c.comidasAntesDe, QStringList {u"s1"_s});
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_AgendaRodajeComidas)
#include "tst_AgendaRodajeComidas.moc"
