/*
 * Checks the fixed catalogue of report kinds through the static functions of Reportes: position,
 * stored name, title and file suffix, plus the lookup from text back to a kind. Qt Test runs each
 * slot once per row of the function with the same name plus _data, so most expectations live in
 * tables. The last slot has no table and checks a single kind directly.
 */
#include "reportes/Reporte.h"

#include "RegistroPruebas.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The closed list of production reports: order, titles, suffixes and stored names.
class tst_Reporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Column names and types must match the QFETCH calls in the test. Position is part of the
    // contract, so reordering the list fails here even if every text stays the same.
    void losDoceEnSuOrden_data()
    {
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("sufijo");

        QTest::newRow("0") << 0 << u"stripboard"_s << u"Stripboard (horizontal)"_s
                           << u"stripboard"_s;
        QTest::newRow("1") << 1 << u"stripboardVertical"_s << u"Stripboard vertical"_s
                           << u"stripboard-vertical"_s;
        QTest::newRow("2") << 2 << u"hojasBreakdown"_s << u"Hojas de Breakdown"_s
                           << u"hojas-breakdown"_s;
        QTest::newRow("3") << 3 << u"calendario"_s << u"Calendario"_s << u"calendario"_s;
        QTest::newRow("4") << 4 << u"hojasShooting"_s << u"Hojas de Shooting"_s
                           << u"hojas-shooting"_s;
        QTest::newRow("5") << 5 << u"castList"_s << u"Cast list"_s << u"cast-list"_s;
        QTest::newRow("6") << 6 << u"datosReparto"_s << u"Datos del reparto"_s
                           << u"datos-reparto"_s;
        QTest::newRow("7") << 7 << u"extrasPorDia"_s << u"Extras por día"_s << u"extras-por-dia"_s;
        QTest::newRow("8") << 8 << u"listaSets"_s << u"Lista de sets"_s << u"lista-sets"_s;
        QTest::newRow("9") << 9 << u"listaLocaciones"_s << u"Lista de locaciones"_s
                           << u"lista-locaciones"_s;
        QTest::newRow("10") << 10 << u"propList"_s << u"Prop list"_s << u"prop-list"_s;
        // The one row whose suffix is more than the stored name in hyphenated lower case:
        // cronograma gives cronograma-linea.
        QTest::newRow("11") << 11 << u"cronograma"_s << u"Cronograma a una línea"_s
                            << u"cronograma-linea"_s;
    }

    void losDoceEnSuOrden()
    {
        QFETCH(int, posicion);
        QFETCH(QString, nombre);
        QFETCH(QString, titulo);
        QFETCH(QString, sufijo);

        // QCOMPARE leaves the function on failure, so a list of the wrong length never reaches the
        // indexed access below.
        QCOMPARE(Reportes::todos().size(), 12);
        const Reporte reporte = Reportes::todos().at(posicion);
        QCOMPARE(Reportes::rawValue(reporte), nombre);
        QCOMPARE(Reportes::titulo(reporte), titulo);
        QCOMPARE(Reportes::sufijo(reporte), sufijo);
        // The stored name leads back to the same kind.
        QCOMPARE(Reportes::desdeTexto(nombre), reporte);
    }

    // An empty optional means the text names no report. The match is exact: listaSets is found,
    // while lista-sets and listasets are not.
    void soloElNombreGuardadoDaUnTipo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<Reporte>>("esperado");

        QTest::newRow("nombre") << u"listaSets"_s << std::optional(Reporte::listaSets);
        QTest::newRow("sufijo") << u"lista-sets"_s << std::optional<Reporte>();
        QTest::newRow("otra caja") << u"listasets"_s << std::optional<Reporte>();
        QTest::newRow("sufijo de cronograma") << u"cronograma-linea"_s << std::optional<Reporte>();
        QTest::newRow("vacío") << QString() << std::optional<Reporte>();
    }

    void soloElNombreGuardadoDaUnTipo()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<Reporte>, esperado);
        QCOMPARE(Reportes::desdeTexto(texto), esperado);
    }

    // Guards against deriving one text from the other for this kind.
    void elCronogramaNoSeLlamaComoSuSufijo()
    {
        QCOMPARE(Reportes::sufijo(Reporte::cronograma), u"cronograma-linea");
        QVERIFY(Reportes::sufijo(Reporte::cronograma) != Reportes::rawValue(Reporte::cronograma));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
REGISTRAR_PRUEBA_SIN_GUI(tst_Reporte)
#include "tst_Reporte.moc"
