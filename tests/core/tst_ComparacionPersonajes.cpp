// The collaboration core's presence comparison on an eight-scene script, run in the real
// JavaScriptCore with the embedded colaboracion.js.
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The reference returned here is never null: qFatal ends the process when the shared core is
// missing, so no test goes on with a half-loaded engine.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// Eight scenes of a minute each. ANA is in the first and the seventh (absent five scenes), LUIS
// in the first and the sixth (absent four), EVA in the second and third; nobody in the fourth,
// fifth or eighth.
QJsonArray guion()
{
    const QList<QStringList> escenas {{"ANA", "LUIS"}, {"EVA"}, {"EVA"}, {}, {},
                                      {"LUIS"},        {"ANA"}, {}};
    QJsonArray lineas;
    // The index starts at 0 but the ids at 1, so the first scene is "s1". filas() builds the same
    // ids, and the two must agree for a row to find its scene.
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        lineas.append(QJsonObject {{"id", QStringLiteral("s%1").arg(i + 1)},
                                   {"tipo", "scene_heading"},
                                   {"texto", QStringLiteral("INT. LUGAR %1 - DIA").arg(i + 1)}});
        for (const QString &nombre : escenas.at(i)) {
            // The id joins scene number and name, which keeps a returning character's lines
            // distinct: ANA gives c1ANA in the first scene and c7ANA in the seventh.
            lineas.append(QJsonObject {{"id", QStringLiteral("c%1%2").arg(i + 1).arg(nombre)},
                                       {"tipo", "character"},
                                       {"texto", nombre}});
            lineas.append(QJsonObject {{"id", QStringLiteral("d%1%2").arg(i + 1).arg(nombre)},
                                       {"tipo", "dialogue"},
                                       {"texto", "Hola."}});
        }
    }
    return lineas;
}

// One row per heading of guion(), in script order. "numero" is text, which is why the absence
// limits are compared with "2" and "6" rather than with integers. With 8 octavos in each row,
// EVA's two scenes add up to 2.0 minutos.
QJsonArray filas()
{
    QJsonArray lista;
    for (int i = 1; i <= 8; ++i)
        lista.append(QJsonObject {
            {"id", QStringLiteral("s%1").arg(i)}, {"numero", QString::number(i)}, {"octavos", 8}});
    return lista;
}

// Flattens the segments to one bool each, in order. A missing "aparece" reads as false, while a
// missing segment shortens the list and fails the comparison by size.
QList<bool> presentes(const QJsonArray &segmentos)
{
    QList<bool> lista;
    for (const QJsonValue &s : segmentos)
        lista.append(s.toObject().value("aparece").toBool());
    return lista;
}

} // namespace

// The tests share one open document, held in m_documento from initTestCase to cleanupTestCase.
// They only ask for comparisons on it, so they don't depend on each other's order.
class tst_ComparacionPersonajes : public QObject
{
    Q_OBJECT

    int m_documento = -1;

    // The order of the names matters to the result: it sets the order of the lanes, their colours
    // and who wins a tie. Without a carril the domain is split into thirds.
    QJsonObject comparar(const QString &modo = QStringLiteral("dos"),
                         const std::optional<QJsonObject> &carril = std::nullopt,
                         const QStringList &nombres = {"ANA", "LUIS", "EVA"})
    {
        return nucleo().compararPersonajes(m_documento, filas(), nombres, modo, carril, false);
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test; semilla() turns the script text into what
    // abrir() takes, and the id it returns is what comparar() needs.
    void initTestCase()
    {
        m_documento = nucleo().abrir(nucleo().semilla(compacto(guion()), "[]"), QStringList());
    }
    void cleanupTestCase() { nucleo().cerrar(m_documento); }

    void unaFranjaPorElegidoConSuColor()
    {
        // NADIE has no line in the script and gets no lane. EVA comes before ANA because the
        // request says so, although ANA appears first in the script.
        const QJsonObject datos = comparar("dos", std::nullopt, {"EVA", "NADIE", "ANA"});
        const QJsonArray carriles = datos.value("carriles").toArray();
        QCOMPARE(carriles.size(), 2);
        QCOMPARE(carriles.at(0).toObject().value("nombre").toString(), "EVA");
        QCOMPARE(carriles.at(1).toObject().value("nombre").toString(), "ANA");
        // Colours go by place in the selection, not by name: EVA leads here and takes #ff9500,
        // which ANA takes in the absence test, where she is first.
        QCOMPARE(carriles.at(0).toObject().value("color").toString(), "#ff9500");
        QCOMPARE(carriles.at(1).toObject().value("color").toString(), "#007aff");
        QCOMPARE(presentes(carriles.at(1).toObject().value("segmentos").toArray()),
                 (QList<bool> {true, false, false, false, false, false, true, false}));
        QCOMPARE(datos.value("minimoAusencia").toInt(), 5);
    }

    void juntosDosOTodos()
    {
        const QList<bool> dos = presentes(comparar("dos").value("juntos").toArray());
        const QList<bool> todos = presentes(comparar("todos").value("juntos").toArray());
        QCOMPARE(dos, (QList<bool> {true, false, false, false, false, false, false, false}));
        QCOMPARE(todos, QList<bool>(8, false));
        // Two of them: "todos" is both.
        QCOMPARE(
            presentes(comparar("todos", std::nullopt, {"ANA", "LUIS"}).value("juntos").toArray()),
            dos);
    }

    void unaAusenciaDeCincoEscenasSeListaYUnaDeCuatroNo()
    {
        // ANA misses scenes 2 to 6, LUIS only 2 to 5. EVA is also gone for five scenes, 4 to 8,
        // but doesn't come back: a run that reaches the end of the script is not listed.
        const QJsonArray ausencias = comparar().value("ausencias").toArray();
        QCOMPARE(ausencias.size(), 1);
        const QJsonObject ana = ausencias.first().toObject();
        QCOMPARE(ana.value("nombre").toString(), "ANA");
        QCOMPARE(ana.value("escenas").toInt(), 5);
        // Both ends are scenes without her, so the count is inclusive: 6 - 2 + 1 = 5.
        QCOMPARE(ana.value("desde").toString(), "2");
        QCOMPARE(ana.value("hasta").toString(), "6");
        QCOMPARE(ana.value("color").toString(), "#ff9500");
        // Five of eight scenes is more than a quarter.
        QVERIFY(ana.value("alerta").toBool());
    }

    void dominioPorTerciosSinCarrilYPorActosConCarril()
    {
        // Scenes count whole. A third of eight minutes is about 2.67, yet scene 3, from minute 2
        // to 3, falls entirely in the first: splitting it would leave EVA with about 1.67 instead
        // of 2.0. Scene 6 goes to the last third, which leaves the middle one empty.
        const QJsonArray tercios = comparar().value("dominio").toArray();
        QCOMPARE(tercios.size(), 3);
        QCOMPARE(tercios.at(0).toObject().value("tramo").toString(), "Primer tercio");
        QCOMPARE(tercios.at(0).toObject().value("nombre").toString(), "EVA");
        QCOMPARE(tercios.at(0).toObject().value("minutos").toDouble(), 2.0);
        // Nobody of the chosen in the middle third.
        QVERIFY(tercios.at(1).toObject().value("nombre").isNull());
        // A tie goes to the first chosen.
        QCOMPARE(tercios.at(2).toObject().value("nombre").toString(), "ANA");

        // Giro starts and ends at 40, so it spans nothing and yields no entry. Uno covers scenes 1
        // to 4, where EVA has two against one for ANA and LUIS; Dos covers 5 to 8, where LUIS and
        // ANA tie at one and ANA was chosen first.
        const QJsonObject carril {
            {"nombre", "Actos"},
            {"puntos",
             QJsonArray {QJsonObject {{"etiqueta", "Uno"}, {"desde", 0}, {"hasta", 50}},
                         QJsonObject {{"etiqueta", "Giro"}, {"desde", 40}, {"hasta", 40}},
                         QJsonObject {{"etiqueta", "Dos"}, {"desde", 50}, {"hasta", 100}}}}};
        const QJsonArray actos = comparar("dos", carril).value("dominio").toArray();
        QCOMPARE(actos.size(), 2);
        QCOMPARE(actos.at(0).toObject().value("tramo").toString(), "Uno");
        QCOMPARE(actos.at(0).toObject().value("nombre").toString(), "EVA");
        QCOMPARE(actos.at(1).toObject().value("tramo").toString(), "Dos");
        QCOMPARE(actos.at(1).toObject().value("nombre").toString(), "ANA");
    }

    void encuentrosYQuienesNuncaCoinciden()
    {
        // Each pair appears once, with the earlier chosen name in "a". Array comparison is
        // ordered, so the sequence of the pairs is checked too.
        const QJsonObject datos = comparar();
        QCOMPARE(datos.value("encuentros").toArray(),
                 (QJsonArray {QJsonObject {{"a", "ANA"}, {"b", "LUIS"}, {"escenas", 1}}}));
        QCOMPARE(datos.value("nunca").toArray(),
                 (QJsonArray {QJsonObject {{"a", "ANA"}, {"b", "EVA"}},
                              QJsonObject {{"a", "LUIS"}, {"b", "EVA"}}}));
    }
};

REGISTRAR_PRUEBA(tst_ComparacionPersonajes)
#include "tst_ComparacionPersonajes.moc"
