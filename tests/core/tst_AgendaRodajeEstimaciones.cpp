/*
 * Pins down three independent estimates through tables of inputs and expected results: the base
 * minutes of a scene from its eighths, the part of the day its time text stands for, and the
 * factor its breakdown multiplies the time by. Each `_data` slot fills the rows and the slot of
 * the same name runs once per row. The rows gather around thresholds, limits and ambiguous words,
 * so together they fix where each rule starts and stops.
 */
#include "agenda/AgendaRodaje.h"

#include "RegistroPruebas.h"

#include <QTest>

#include <limits>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

// Needed as column types of the tables. The `Conteos` alias takes no declaration of its own,
// because Qt registers QHash by itself when its key and value types are known.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(AgendaRodaje::Momento)

using Conteos = QHash<QString, int>;

// How long a scene takes by its eighths, when in the day it plays, and what its breakdown adds.
class tst_AgendaRodajeEstimaciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected values follow octavos × capacidad / meta, rounded to the nearest 15 and kept
    // between 30 and 300. For example 8 × 660 / 24 = 220 gives 225, and 8 × 600 / 24 = 200 goes
    // down to 195.
    void minutosBase_data()
    {
        QTest::addColumn<int>("octavos");
        QTest::addColumn<double>("capacidad");
        QTest::addColumn<int>("meta");
        QTest::addColumn<double>("minutos");
        QTest::newRow("0 octavos cuentan como 1") << 0 << 660.0 << 24 << 30.0;
        QTest::newRow("1 octavo") << 1 << 660.0 << 24 << 30.0;
        // 82.5 lies exactly halfway between 75 and 90, so this row fixes that ties go up.
        QTest::newRow("3 octavos: 82,5 sube a 90") << 3 << 660.0 << 24 << 90.0;
        QTest::newRow("8 octavos") << 8 << 660.0 << 24 << 225.0;
        QTest::newRow("16 octavos se quedan en 300") << 16 << 660.0 << 24 << 300.0;
        QTest::newRow("8 octavos a 600/24") << 8 << 600.0 << 24 << 195.0;
        // A meta below 1 counts as 1, which avoids dividing by zero: 1 × 40 / 1 = 40, rounded to
        // 45.
        QTest::newRow("meta 0 actúa como 1") << 1 << 40.0 << 0 << 45.0;
        QTest::newRow("meta -3 actúa como 1") << 1 << 40.0 << -3 << 45.0;
        // A capacity that is not a number falls to the lower limit of 30, while an infinite one
        // stops at the upper limit of 300.
        QTest::newRow("capacidad sin número")
            << 8 << std::numeric_limits<double>::quiet_NaN() << 24 << 30.0;
        QTest::newRow("capacidad infinita")
            << 8 << std::numeric_limits<double>::infinity() << 24 << 300.0;
    }

    void minutosBase()
    {
        QFETCH(int, octavos);
        QFETCH(double, capacidad);
        QFETCH(int, meta);
        QFETCH(double, minutos);
        QCOMPARE(AgendaRodaje::minutosBase(octavos, capacidad, meta), minutos);
    }

    void momentoDe_data()
    {
        QTest::addColumn<std::optional<QString>>("tiempo");
        QTest::addColumn<Momento>("momento");
        QTest::newRow("ninguno") << std::optional<QString>() << Momento::otro;
        QTest::newRow("vacío") << std::optional<QString>(u""_s) << Momento::otro;
        QTest::newRow("CONTINUOUS") << std::optional<QString>(u"CONTINUOUS"_s) << Momento::otro;
        QTest::newRow("MOMENTS LATER")
            << std::optional<QString>(u"MOMENTS LATER"_s) << Momento::otro;
        QTest::newRow("DÍA") << std::optional<QString>(u"DÍA"_s) << Momento::dia;
        QTest::newRow("día") << std::optional<QString>(u"día"_s) << Momento::dia;
        QTest::newRow("MEDIODÍA") << std::optional<QString>(u"MEDIODÍA"_s) << Momento::dia;
        QTest::newRow("MAÑANA") << std::optional<QString>(u"MAÑANA"_s) << Momento::dia;
        QTest::newRow("ATARDECER") << std::optional<QString>(u"ATARDECER"_s) << Momento::atardecer;
        // The word contains "DAY" but must give dawn, so the more specific word has to win over
        // the plain day.
        QTest::newRow("DAYBREAK") << std::optional<QString>(u"DAYBREAK"_s) << Momento::amanecer;
        // When a text names both, night wins over day.
        QTest::newRow("DÍA/NOCHE") << std::optional<QString>(u"DÍA/NOCHE"_s) << Momento::noche;
        // Holding "DIA" without the accent inside a longer word is not enough, whereas "SUNDAY"
        // below does count as day through its "DAY".
        QTest::newRow("DIARIO") << std::optional<QString>(u"DIARIO"_s) << Momento::otro;
        QTest::newRow("SUNDAY") << std::optional<QString>(u"SUNDAY"_s) << Momento::dia;
        QTest::newRow("crepúsculo")
            << std::optional<QString>(u"crepúsculo"_s) << Momento::atardecer;
    }

    void momentoDe()
    {
        QFETCH(std::optional<QString>, tiempo);
        QFETCH(Momento, momento);
        QCOMPARE(AgendaRodaje::momentoDe(tiempo), momento);
    }

    void factorPorDesglose_data()
    {
        QTest::addColumn<Conteos>("conteos");
        QTest::addColumn<Momento>("momento");
        QTest::addColumn<bool>("exterior");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vacío") << Conteos {} << Momento::dia << false << 1.0 << u""_s;
        // Extras and background actors are added together before the threshold: 2 + 1 = 3 raises
        // the factor, and the next row's 1 + 1 = 2 does not.
        QTest::newRow("2 extras y 1 figurante")
            << Conteos {{u"Extras"_s, 2}, {u"Bits (Background Actors)"_s, 1}} << Momento::dia
            << false << 1.3 << u"muchos extras"_s;
        QTest::newRow("2 en total")
            << Conteos {{u"Extras"_s, 1}, {u"Bits (Background Actors)"_s, 1}} << Momento::dia
            << false << 1.0 << u""_s;
        QTest::newRow("reparto 4")
            << Conteos {{u"Reparto"_s, 4}} << Momento::dia << false << 1.0 << u""_s;
        // Five cast members are the first count to raise the factor; four leave it at 1.
        QTest::newRow("reparto 5")
            << Conteos {{u"Reparto"_s, 5}} << Momento::dia << false << 1.2 << u"mucho reparto"_s;
        QTest::newRow("interior de noche") << Conteos {} << Momento::noche << false << 1.0 << u""_s;
        QTest::newRow("exterior al atardecer")
            << Conteos {} << Momento::atardecer << true << 1.0 << u""_s;
        // Both conditions are required: the rows above show that an interior at night and an
        // exterior at dusk keep a factor of 1.
        QTest::newRow("exterior de noche")
            << Conteos {} << Momento::noche << true << 1.15 << u"exterior de noche"_s;
        QTest::newRow("dobles, vehículos y efectos")
            << Conteos {{u"Stunts"_s, 1}, {u"Vehículos"_s, 2}, {u"Efectos especiales"_s, 1}}
            << Momento::dia << false << 2.0 << u"dobles de acción, vehículos, efectos especiales"_s;
        // Factors of different categories multiply, 1.4 × 1.3 = 1.82, and mechanical effects are
        // reported under the same reason as special effects.
        QTest::newRow("efectos mecánicos y animales")
            << Conteos {{u"Efectos mecánicos"_s, 1}, {u"Animales"_s, 1}} << Momento::dia << false
            << 1.4 * 1.3 << u"efectos especiales, animales"_s;
        // A category present with a count of 0 behaves as if it were absent.
        QTest::newRow("categoría a 0")
            << Conteos {{u"Stunts"_s, 0}} << Momento::dia << false << 1.0 << u""_s;
    }

    void factorPorDesglose()
    {
        QFETCH(Conteos, conteos);
        QFETCH(Momento, momento);
        QFETCH(bool, exterior);
        QFETCH(double, factor);
        QFETCH(QString, motivo);
        const FactorDesglose f = AgendaRodaje::factorPorDesglose(conteos, momento, exterior);
        // QCOMPARE allows a tiny relative difference between doubles, so a product need not match
        // to the last bit.
        QCOMPARE(f.factor, factor);
        // The reasons are compared as one text, so their order must be fixed by the function:
        // QHash guarantees no iteration order.
        QCOMPARE(f.motivo, motivo);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_AgendaRodajeEstimaciones)
#include "tst_AgendaRodajeEstimaciones.moc"
