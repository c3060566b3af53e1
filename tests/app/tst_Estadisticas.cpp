// The statistics model read from fixture dictionaries: defaults for every missing or mistyped
// value, the orders of the breakdowns and sets, the display names and the scene filter.
#include "estadisticas/Estadisticas.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {

// Text that is not valid JSON, or whose root is not an object, gives an empty object with no
// error, so a typing slip in a fixture looks like an empty dictionary. Tests that expect empty
// results would then still pass, so check new fixtures with at least one value that is read.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

// Keeps the order of the list and drops the counts, so one comparison checks both which codes
// remain and how they are sorted.
QStringList codigos(const QList<Estadisticas::Cuenta> &cuentas)
{
    QStringList lista;
    for (const auto &c : cuentas)
        lista.append(c.codigo);
    return lista;
}

} // namespace

// Each test builds its own model from a literal dictionary and keeps nothing in the class, so the
// slots can run alone or in any order.
class tst_Estadisticas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unDiccionarioVacioDaCerosYNingunaEscena()
    {
        // The braces matter: with parentheses, `e(QJsonObject())` would declare a function instead
        // of an object.
        const Estadisticas e {QJsonObject()};
        QVERIFY(e.personajes.isEmpty());
        QCOMPARE(e.palabrasAccion, 0);
        QCOMPARE(e.palabrasDialogo, 0);
        QCOMPARE(e.totalPalabras, 0);
        QCOMPARE(e.totalEscenas, 0);
        // The floating-point comparison is relative, so against 0.0 it leaves no tolerance: the
        // mean has to be exactly zero, not NaN from dividing zero by zero.
        QCOMPARE(e.promedioOctavos, 0.0);
        QVERIFY(!e.masLarga);
        QVERIFY(!e.masCorta);
        QVERIFY(e.porIntExt.isEmpty());
        QVERIFY(e.porMomento.isEmpty());
        QVERIFY(e.filas.isEmpty());
        QVERIFY(e.hallazgos.isEmpty());
        QVERIFY(e.coocurrencia.isEmpty());
        QVERIFY(e.sets.isEmpty());
        QCOMPARE(e.setsUnaVez, 0);
        QCOMPARE(e.concentracionTop3, 0.0);
        QVERIFY(e.porEscena.isEmpty());
    }

    // A section of the wrong type is dropped alone: the 4 inside the list must not leak into the
    // scene count, while the 9 beside it is still read.
    void escenasComoListaEsComoSiFaltara()
    {
        const Estadisticas e {json(R"({"escenas": [{"totalEscenas": 4}], "totalPalabras": 9})")};
        QCOMPARE(e.totalEscenas, 0);
        QVERIFY(!e.masLarga);
        QVERIFY(e.filas.isEmpty());
        QCOMPARE(e.totalPalabras, 9);
    }

    // The first column holds raw JSON text, not a value, so the quotes inside the "12" row make it
    // a JSON string and `null` a JSON null.
    void losEnterosSeLeen_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("esperado");
        // Truncation drops the fraction on both sides of zero: 3.9 gives 3 and -3.9 gives -3,
        // where rounding down would give -4.
        QTest::newRow("fraccion se trunca") << QByteArray("3.9") << qint64(3);
        QTest::newRow("negativo se trunca hacia cero") << QByteArray("-3.9") << qint64(-3);
        QTest::newRow("texto de cifras es cero") << QByteArray("\"12\"") << qint64(0);
        QTest::newRow("nulo es cero") << QByteArray("null") << qint64(0);
        QTest::newRow("verdadero es uno") << QByteArray("true") << qint64(1);
        // Converting a double outside the range of qint64 is undefined in C++, so the reader has
        // to clamp before it converts; these two rows expect the nearest limit.
        QTest::newRow("enorme se satura")
            << QByteArray("1e300") << std::numeric_limits<qint64>::max();
        QTest::newRow("enorme negativo se satura")
            << QByteArray("-1e300") << std::numeric_limits<qint64>::min();
    }

    void losEnterosSeLeen()
    {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, esperado);
        // The row's text is spliced in as it is, so the first row parses `{"palabrasAccion":
        // 3.9}`.
        const QJsonObject datos
            = QJsonDocument::fromJson("{\"palabrasAccion\": " + valor + "}").object();
        QCOMPARE(Estadisticas(datos).palabrasAccion, esperado);
    }

    // Halves go away from zero: 12.5 gives 13, where rounding to even would give 12, and -12.5
    // gives -13, where adding one half and rounding down would give -12.
    void redondearVaLejosDelCero_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("12,5") << 12.5 << qint64(13);
        QTest::newRow("-12,5") << -12.5 << qint64(-13);
        QTest::newRow("11,49") << 11.49 << qint64(11);
        // Neither NaN nor infinity has an integer value, so each needs a case of its own: NaN
        // becomes 0 and infinity the largest qint64.
        QTest::newRow("nan") << std::nan("") << qint64(0);
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity()
                                  << std::numeric_limits<qint64>::max();
    }

    void redondearVaLejosDelCero()
    {
        QFETCH(double, valor);
        QFETCH(qint64, esperado);
        QCOMPARE(Estadisticas::redondear(valor), esperado);
    }

    // QJsonObject hands out its keys sorted, here DIA, NOCHE, TARDE. The expected DIA, TARDE,
    // NOCHE therefore needs a fixed order of codes and a sort by count that leaves ties in place.
    void losCerosSeQuitanDelDesgloseYElRestoVaDeMayorAMenor()
    {
        const Estadisticas e {json(R"({"escenas": {
            "porIntExt": {"INT": 5, "EXT": 0, "OTRO": 2},
            "porMomento": {"NOCHE": 1, "DIA": 3, "TARDE": 1}}})")};
        QCOMPARE(codigos(e.porIntExt), (QStringList {"INT", "OTRO"}));
        QCOMPARE(e.porIntExt.at(0).valor, 5.0);
        QCOMPARE(e.porIntExt.at(1).valor, 2.0);
        // Equal counts keep the core's order of codes: TARDE before NOCHE.
        QCOMPARE(codigos(e.porMomento), (QStringList {"DIA", "TARDE", "NOCHE"}));
    }

    // One mistyped count discards the whole breakdown, the valid INT included. This is stricter
    // than the single integers, where a text reads as 0 and the rest stays.
    void unDesgloseConUnValorQueNoEsNumeroFalta()
    {
        const Estadisticas e {json(R"({"escenas": {"porIntExt": {"INT": 5, "EXT": "2"}}})")};
        QVERIFY(e.porIntExt.isEmpty());
    }

    // CASA and BAR tie at 2 and stay as the dictionary lists them. An alphabetical tie-break would
    // put BAR first, and an unstable sort could swap them.
    void losSetsVanPorAparicionesSinPerderElOrdenDelNucleo()
    {
        const Estadisticas e {json(R"({"sets": {"sets": [
            {"nombre": "CASA", "apariciones": 2},
            {"nombre": "CALLE", "apariciones": 5},
            {"nombre": "BAR", "apariciones": 2}],
            "usadosUnaVez": 1, "concentracionTop3": 0.456}})")};
        QCOMPARE(e.sets, (QList<Estadisticas::Set> {{"CALLE", 5}, {"CASA", 2}, {"BAR", 2}}));
        QCOMPARE(e.setsUnaVez, 1);
        QCOMPARE(e.concentracionTop3, 0.456);
    }

    // An element needs exactly three entries with two texts in front. The first is too short, the
    // second has a number as a name and the last has four entries, so they are skipped; "x" only
    // spoils the count, so ANA and EVA stay with 0.
    void laCoocurrenciaSaltaLosElementosMalFormados()
    {
        const Estadisticas e {json(R"({"coocurrencia": [
            ["ANA", "LUIS"],
            ["ANA", 3, 2],
            ["ANA", "EVA", "x"],
            ["LUIS", "EVA", 4],
            ["LUIS", "EVA", 1, 2]]})")};
        QCOMPARE(e.coocurrencia,
                 (QList<Estadisticas::Coocurrencia> {{"ANA", "EVA", 0}, {"LUIS", "EVA", 4}}));
    }

    // An element that is not a list empties the whole section, while a list with bad contents, as
    // in the test above, costs only itself.
    void unaCoocurrenciaConUnElementoQueNoEsListaFalta()
    {
        const Estadisticas e {json(R"({"coocurrencia": [["ANA", "EVA", 1], "ANA"]})")};
        QVERIFY(e.coocurrencia.isEmpty());
    }

    // The records go from complete to useless: an empty genre counts as none, 4.7 words become 4,
    // and missing counts become 0. The last record has no usable field and still takes its place
    // in the list, so positions match the input.
    void losPersonajesYSuGenero()
    {
        const Estadisticas e {json(R"({"personajes": [
            {"nombre": "ANA", "palabras": 10, "escenas": 2, "genero": ""},
            {"nombre": "LUIS", "palabras": 4.7, "genero": "Otro"},
            {"nombre": "EVA", "genero": "Mujer"},
            {"palabras": "3", "genero": 5}]})")};
        QCOMPARE(e.personajes.size(), 4);
        QCOMPARE(e.personajes.at(0).genero, std::nullopt);
        QCOMPARE(Estadisticas::nombreGenero(e.personajes.at(0).genero), "Sin especificar");
        QCOMPARE(e.personajes.at(1).palabras, 4);
        QCOMPARE(Estadisticas::nombreGenero(e.personajes.at(1).genero), "Otro");
        QCOMPARE(Estadisticas::nombreGenero(e.personajes.at(2).genero), "Mujer");
        QCOMPARE(e.personajes.at(3), (Estadisticas::Personaje {QString(), 0, 0, std::nullopt}));
    }

    // The stray 3 drops ANA too: the list is taken whole or not at all.
    void unaListaDePersonajesConAlgoQueNoEsRegistroFalta()
    {
        const Estadisticas e {json(R"({"personajes": [{"nombre": "ANA"}, 3]})")};
        QVERIFY(e.personajes.isEmpty());
    }

    // A scene number may come as a number or a text, so 12 becomes "12" and "4A" stays. A missing
    // or mistyped intExt or momento becomes OTRO, a missing place an empty text, and missing
    // counts 0.
    void lasFilasDeEscena()
    {
        const Estadisticas e {json(R"({"escenas": {"filas": [
            {"id": "a", "numero": 12, "locacion": "CASA", "momento": "NOCHE",
             "octavos": 9, "pagina": 3},
            {"id": "b", "numero": "4A", "intExt": "EXT", "momento": 2}],
            "masLarga": {"id": "a"}, "masCorta": []}})")};
        QCOMPARE(e.filas.size(), 2);
        QCOMPARE(e.filas.at(0), (Estadisticas::Fila {"a", "12", "CASA", "OTRO", "NOCHE", 9, 3}));
        QCOMPARE(Estadisticas::nombreIntExt(e.filas.at(0).intExt), "Sin especificar");
        QCOMPARE(e.filas.at(1), (Estadisticas::Fila {"b", "4A", "", "EXT", "OTRO", 0, 0}));
        // This check returns from the test when the value is absent, which keeps the dereference
        // below it valid. The empty list given for masCorta counts as absent.
        QVERIFY(e.masLarga);
        QCOMPARE(e.masLarga->value("id").toString(), "a");
        QVERIFY(!e.masCorta);
    }

    // Every code goes through both name functions, so a code of one breakdown has to come out as
    // unspecified in the other.
    void losNombresDeLosCodigos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("intExt");
        QTest::addColumn<QString>("momento");
        QTest::newRow("INT") << "INT"
                             << "Interior"
                             << "Sin especificar";
        QTest::newRow("EXT") << "EXT"
                             << "Exterior"
                             << "Sin especificar";
        QTest::newRow("DIA") << "DIA"
                             << "Sin especificar"
                             << "Día";
        // The codes are exact: the accented spelling is not the code DIA, and the lower-case row
        // below is not INT.
        QTest::newRow("DÍA con tilde") << "DÍA"
                                       << "Sin especificar"
                                       << "Sin especificar";
        QTest::newRow("TARDE") << "TARDE"
                               << "Sin especificar"
                               << "Tarde";
        QTest::newRow("NOCHE") << "NOCHE"
                               << "Sin especificar"
                               << "Noche";
        QTest::newRow("AMANECER") << "AMANECER"
                                  << "Sin especificar"
                                  << "Amanecer";
        QTest::newRow("ANOCHECER") << "ANOCHECER"
                                   << "Sin especificar"
                                   << "Anochecer";
        QTest::newRow("minusculas") << "int"
                                    << "Sin especificar"
                                    << "Sin especificar";
    }

    void losNombresDeLosCodigos()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, intExt);
        QFETCH(QString, momento);
        QCOMPARE(Estadisticas::nombreIntExt(codigo), intExt);
        QCOMPARE(Estadisticas::nombreMomento(codigo), momento);
    }

    // Each word gets a capital and the rest goes to lower case, small words such as "De" and
    // accented letters included. Double blanks survive, so the text is not split and joined again
    // with single ones.
    void losNombresSeMuestranCapitalizados_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("set") << "CASA DE JUAN"
                             << "Casa De Juan";
        QTest::newRow("tildes") << "JUAN PÉREZ"
                                << "Juan Pérez";
        QTest::newRow("dos blancos") << "ANA  MARÍA"
                                     << "Ana  María";
        QTest::newRow("vacio") << ""
                               << "";
    }

    void losNombresSeMuestranCapitalizados()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mostrado);
        QCOMPARE(Estadisticas::nombreMostrado(nombre), mostrado);
    }

    // An empty set sets no limit, and the sets that are filled must all match: INT leaves a and c,
    // NOCHE leaves b and c, so both together leave c.
    void filtrarCombinaLosTresConjuntos_data()
    {
        QTest::addColumn<QStringList>("intExt");
        QTest::addColumn<QStringList>("momento");
        QTest::addColumn<QStringList>("personajes");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("nada elegido")
            << QStringList() << QStringList() << QStringList() << QStringList {"a", "b", "c"};
        QTest::newRow("INT") << QStringList {"INT"} << QStringList() << QStringList()
                             << QStringList {"a", "c"};
        QTest::newRow("INT y NOCHE")
            << QStringList {"INT"} << QStringList {"NOCHE"} << QStringList() << QStringList {"c"};
        // The scene's names are put in upper case before the lookup but the chosen ones are not,
        // so callers must pass upper-case names: "ANA" finds the stored "Ana", and "Ana" finds
        // nothing.
        QTest::newRow("ANA en mayúsculas halla a Ana")
            << QStringList() << QStringList() << QStringList {"ANA"} << QStringList {"a"};
        QTest::newRow("Ana tal cual no halla nada")
            << QStringList() << QStringList() << QStringList {"Ana"} << QStringList();
        // Scene c has no entry in porEscena: it drops out once a character is chosen, yet stays
        // when none is.
        QTest::newRow("escena sin entrada")
            << QStringList() << QStringList() << QStringList {"LUIS"} << QStringList {"b"};
    }

    void filtrarCombinaLosTresConjuntos()
    {
        QFETCH(QStringList, intExt);
        QFETCH(QStringList, momento);
        QFETCH(QStringList, personajes);
        QFETCH(QStringList, ids);
        const Estadisticas e {json(R"({"escenas": {"filas": [
            {"id": "a", "intExt": "INT", "momento": "DIA"},
            {"id": "b", "intExt": "EXT", "momento": "NOCHE"},
            {"id": "c", "intExt": "INT", "momento": "NOCHE"}]},
            "porEscena": {"a": ["Ana"], "b": ["LUIS"]}})")};
        // Collected as a list and not a set, so the test also holds the filter to the order of the
        // rows.
        QStringList hallados;
        for (const Estadisticas::Fila &f :
             e.filtrar(QSet<QString>(intExt.begin(), intExt.end()),
                       QSet<QString>(momento.begin(), momento.end()),
                       QSet<QString>(personajes.begin(), personajes.end())))
            hallados.append(f.id);
        QCOMPARE(hallados, ids);
    }

    // One element that is not a text empties the whole list, "uno" included.
    void hallazgosConAlgoQueNoEsTextoFaltan()
    {
        QVERIFY(Estadisticas(json(R"({"hallazgos": ["uno", 2]})")).hallazgos.isEmpty());
        QCOMPARE(Estadisticas(json(R"({"hallazgos": ["uno", "dos"]})")).hallazgos,
                 (QStringList {"uno", "dos"}));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object functions have no definition and linking fails.
REGISTRAR_PRUEBA_SIN_GUI(tst_Estadisticas)
#include "tst_Estadisticas.moc"
