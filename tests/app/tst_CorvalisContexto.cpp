/*
 * Checks, with Qt Test, the statistics the consultant puts together and the analysis levels it
 * reads back. One data-driven test feeds hand-made core results and scene rows straight to
 * estadisticasCorvalis and compares the whole object, so an extra or missing key fails it. Another
 * opens an editor window and compares the statistics with the window's own controls and with the
 * core called directly. The last writes values of several types under the levels key in QSettings
 * and reads them through Corvalis::elegidos. All share one environment, started once and reset
 * before each test and each data row.
 */
#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "VentanaDePrueba.h"

#include "colaboracion/NucleoColaboracion.h"
#include "consultor/ControlCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSettings>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// What the statistics hold when the core gives nothing, for a script of `paginas` pages.
QJsonObject vacias(int paginas)
{
    // Object equality covers every key, so a new entry in the statistics has to be added here as
    // well, and the counts of 11 in the tests below raised.
    return {{"paginas", paginas},
            {"escenas", 0},
            {"octavos", 0},
            {"palabrasAccion", 0},
            {"palabrasDialogo", 0},
            {"porMomento", QJsonObject {}},
            {"porIntExt", QJsonObject {}},
            {"personajes", QJsonArray {}},
            {"sets", QJsonArray {}},
            {"hallazgos", QJsonArray {}},
            {"porEscena", QJsonObject {}}};
}

// The object comes in by value, so the caller's one is untouched. insert replaces an existing key:
// con(vacias(4), "hallazgos", diez) differs from vacias(4) in that entry alone.
QJsonObject con(QJsonObject objeto, const QString &clave, const QJsonValue &valor)
{
    objeto.insert(clave, valor);
    return objeto;
}

// Undefined for pagina or octavos leaves the key out of the row, which is how "h3" below gets a
// scene without page or length.
QJsonObject fila(const QString &id, const QJsonValue &pagina, const QJsonValue &octavos)
{
    QJsonObject una {{"id", id}, {"numero", "1"}, {"octavosTexto", "1/8"}};
    if (!pagina.isUndefined())
        una.insert("pagina", pagina);
    if (!octavos.isUndefined())
        una.insert("octavos", octavos);
    return una;
}

} // namespace

// What a consultant request takes from the editor: the script's statistics built from the
// collaboration core's (hand-made results, then the real core under a real editor window) and
// the analysis levels chosen in the user defaults.
class tst_CorvalisContexto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so none runs without its
    // environment.
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_CorvalisContexto").isEmpty(), "entorno");
    }
    // Qt Test calls this before every data row too, so a test has to create the script and
    // settings it needs and cannot count on an earlier row.
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The eleven entries from what the core answered, the scene rows and the page count.
    void lasEstadisticasDeUnResultado_data()
    {
        QTest::addColumn<QJsonObject>("delNucleo");
        QTest::addColumn<QList<QJsonObject>>("filas");
        QTest::addColumn<QJsonObject>("esperadas");

        // The 4 is the page count that lasEstadisticasDeUnResultado passes for each row; the two
        // must change together.
        QTest::newRow("nada del núcleo") << QJsonObject {} << QList<QJsonObject> {} << vacias(4);

        // totalEscenas and totalOctavos come out as the plain numbers "escenas" and "octavos", the
        // two maps pass through as they are, and a key like "otra" must not appear.
        const QJsonObject escenas {{"totalEscenas", 12},
                                   {"totalOctavos", 97},
                                   {"porMomento", QJsonObject {{"DIA", 7}, {"NOCHE", 5}}},
                                   {"porIntExt", QJsonObject {{"INT", 8}, {"EXT", 4}}},
                                   {"otra", "se queda fuera"}};
        QJsonObject esperadas = vacias(4);
        esperadas.insert("escenas", 12);
        esperadas.insert("octavos", 97);
        esperadas.insert("palabrasAccion", 1500);
        esperadas.insert("palabrasDialogo", 2300);
        esperadas.insert("porMomento", escenas.value("porMomento"));
        esperadas.insert("porIntExt", escenas.value("porIntExt"));
        // The core's "sets" and "duracion" are given on purpose: the expected object keeps "sets"
        // empty despite "Cocina" and has no "duracion" at all.
        QTest::newRow("las cuentas") << QJsonObject {{"escenas", escenas},
                                                     {"palabrasAccion", 1500},
                                                     {"palabrasDialogo", 2300},
                                                     {"sets", QJsonArray {"Cocina"}},
                                                     {"duracion", 90}}
                                     << QList<QJsonObject> {} << esperadas;
        // An array where an object belongs counts as no scenes: the 12 inside it is not picked up.
        QTest::newRow("escenas que no es un registro")
            << QJsonObject {{"escenas", QJsonArray {12}}} << QList<QJsonObject> {} << vacias(4);

        // Sixty characters: the first 25, reduced to three keys, the missing ones by default.
        QJsonArray sesenta;
        QJsonArray veinticinco;
        // Entry 10, for example, is P10 with 100 - 10 = 90 words and 10 % 7 = 3 scenes, and loses
        // its color in the expected copy. Entries 0 to 24 are expected, 25 to 59 dropped.
        for (int i = 0; i < 60; ++i) {
            QJsonObject personaje {{"nombre", QStringLiteral("P%1").arg(i)},
                                   {"palabras", 100 - i},
                                   {"escenas", i % 7},
                                   {"color", "#ff0000"}};
            QJsonObject reducido {{"nombre", QStringLiteral("P%1").arg(i)},
                                  {"palabras", 100 - i},
                                  {"escenas", i % 7}};
            // Entries 3 and 4 lie within the first 25, so their defaults are visible in the
            // result: an empty name, and 0 for both numbers.
            if (i == 3) {
                personaje.remove("nombre");
                reducido.insert("nombre", "");
            }
            if (i == 4) {
                personaje.remove("palabras");
                personaje.remove("escenas");
                reducido.insert("palabras", 0);
                reducido.insert("escenas", 0);
            }
            sesenta.append(personaje);
            if (i < 25)
                veinticinco.append(reducido);
        }
        QTest::newRow("sesenta personajes")
            << QJsonObject {{"personajes", sesenta}} << QList<QJsonObject> {}
            << con(vacias(4), "personajes", veinticinco);
        // One element of the wrong type discards the whole list: ANA goes too, although her entry
        // is an object.
        QTest::newRow("personajes con algo que no es un registro")
            << QJsonObject {{"personajes", QJsonArray {QJsonObject {{"nombre", "ANA"}}, "BETO"}}}
            << QList<QJsonObject> {} << vacias(4);

        QJsonArray catorce;
        QJsonArray diez;
        // Findings 0 to 9 are expected in the same order; 10 to 13 are cut off.
        for (int i = 0; i < 14; ++i) {
            catorce.append(QStringLiteral("Hallazgo %1").arg(i));
            if (i < 10)
                diez.append(QStringLiteral("Hallazgo %1").arg(i));
        }
        QTest::newRow("catorce hallazgos")
            << QJsonObject {{"hallazgos", catorce}} << QList<QJsonObject> {}
            << con(vacias(4), "hallazgos", diez);
        // As with the characters, a single wrong element empties the list, so "Uno" is not kept.
        QTest::newRow("hallazgos con algo que no es texto")
            << QJsonObject {{"hallazgos", QJsonArray {"Uno", 2}}} << QList<QJsonObject> {}
            << vacias(4);

        // A row turns into its id with the pair page, eighths. "h3" has neither and still gets an
        // entry, with 0 for both.
        QTest::newRow("por escena")
            << QJsonObject {}
            << QList<QJsonObject> {fila("h1", 1, 3), fila("h2", 2, 12),
                                   fila("h3", QJsonValue::Undefined, QJsonValue::Undefined)}
            << con(vacias(4), "porEscena",
                   QJsonObject {{"h1", QJsonArray {1, 3}},
                                {"h2", QJsonArray {2, 12}},
                                {"h3", QJsonArray {0, 0}}});
    }
    void lasEstadisticasDeUnResultado()
    {
        QFETCH(QJsonObject, delNucleo);
        QFETCH(QList<QJsonObject>, filas);
        QFETCH(QJsonObject, esperadas);
        const QJsonObject hechas = estadisticasCorvalis(delNucleo, filas, 4);
        QCOMPARE(hechas, esperadas);
        // The comparison alone would pass if a key were missing both from vacias and from the
        // function; the fixed count catches that.
        QCOMPARE(hechas.size(), 11);
    }

    // Through the real core, on a cloud script in an editor window: the page count of the laid
    // out script, the core's counts, and one entry per scene row.
    void lasEstadisticasDeUnGuionAbierto()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        Corvalis &corvalis = consultor(*editor);
        const QJsonObject estadisticas = corvalis.estadisticas();
        QCOMPARE(estadisticas.size(), 11);
        // Compared with the window's own sheet count and not with a literal, so the test does not
        // depend on how the script happens to be laid out.
        QCOMPARE(estadisticas.value("paginas"), QJsonValue(control.hojas.value()));

        const std::optional<QList<QJsonObject>> filas = control.filasIndice();
        QVERIFY(filas);
        QCOMPARE(filas->size(), 3);
        // value() gives Undefined, not 0, for a missing key, so this expectation matches only
        // while each row carries both its page and its eighths.
        QJsonObject porEscena;
        for (const QJsonObject &una : *filas)
            porEscena.insert(una.value("id").toString(),
                             QJsonArray {una.value("pagina"), una.value("octavos")});
        QCOMPARE(estadisticas.value("porEscena").toObject(), porEscena);
        // QJsonObject returns its keys sorted, so this checks which ids are present and says
        // nothing about scene order.
        QCOMPARE(QStringList(porEscena.keys()), QStringList({"h1", "h2", "h3"}));

        // The counts are the core's own for the same document and rows.
        QJsonArray registros;
        for (const QJsonObject &una : *filas)
            registros.append(una);
        const QJsonObject delNucleo
            = SesionGuion::nucleo()->estadisticas(*editor->sesion().documento(), registros);
        // The core nests the total inside its "escenas" object, while the statistics hold the
        // number itself under that name.
        QCOMPARE(estadisticas.value("escenas"),
                 delNucleo.value("escenas").toObject().value("totalEscenas"));
        // Two missing values would compare equal above; the literal 3, one for each scene row,
        // shows that a real count came through.
        QCOMPARE(estadisticas.value("escenas"), QJsonValue(3));
        QCOMPARE(estadisticas.value("palabrasAccion"), delNucleo.value("palabrasAccion"));
        // toInt() gives 0 for a missing value, so this rules out that both sides of the comparison
        // above were absent or zero.
        QVERIFY(estadisticas.value("palabrasAccion").toInt() > 0);
        QCOMPARE(estadisticas.value("sets"), QJsonValue(QJsonArray {}));
    }

    // Nothing to count with: no controller, no session, or a session without a document.
    void sinDocumentoNoHayEstadisticas()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);

        // This one gets a session but no ControlCorvalis is ever built on it.
        Corvalis sinControl;
        sinControl.sesion = &editor->sesion();
        // The answer is an empty object and not the zeroed entries of vacias: having nothing to
        // count with differs from counting zero.
        QCOMPARE(sinControl.estadisticas(), QJsonObject());

        Corvalis sinSesion;
        // The reverse case: a controller and no session. Being a named object, it lives until the
        // end of the test and so still exists when the statistics are asked for.
        const ControlCorvalis ventanaSinSesion(sinSesion, editor->control());
        QCOMPARE(sinSesion.estadisticas(), QJsonObject());

        // A session of the same script that was never opened holds no document.
        SesionGuion cerrada(codigo);
        QVERIFY(!cerrada.documento());
        Corvalis sinDocumento;
        const ControlCorvalis ventanaSinDocumento(sinDocumento, editor->control());
        sinDocumento.sesion = &cerrada;
        QCOMPARE(sinDocumento.estadisticas(), QJsonObject());
    }

    // The chosen levels are read back only from a map of texts to texts.
    void losNivelesElegidos_data()
    {
        // modos and niveles are parallel lists. QMap gives both keys and values in key order, so a
        // row must list its modes sorted, "chat" before "diagnostico".
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<QStringList>("modos");
        QTest::addColumn<QStringList>("niveles");
        QTest::newRow("uno") << QVariant(QVariantMap {{"chat", "profundo"}}) << QStringList {"chat"}
                             << QStringList {"profundo"};
        QTest::newRow("dos") << QVariant(
            QVariantMap {{"chat", "profundo"}, {"diagnostico", "rapido"}})
                             << QStringList {"chat", "diagnostico"}
                             << QStringList {"profundo", "rapido"};
        QTest::newRow("ninguno") << QVariant() << QStringList() << QStringList();
        QTest::newRow("una lista")
            << QVariant(QStringList {"chat", "profundo"}) << QStringList() << QStringList();
        QTest::newRow("un número") << QVariant(3) << QStringList() << QStringList();
        QTest::newRow("un texto") << QVariant("profundo") << QStringList() << QStringList();
        QTest::newRow("un nivel que es un número")
            << QVariant(QVariantMap {{"chat", 3}}) << QStringList() << QStringList();
        // One bad level voids the whole map: the valid "chat" is not returned either.
        QTest::newRow("uno bien y otro no")
            << QVariant(QVariantMap {{"chat", "profundo"}, {"ideas", QVariantList {"x"}}})
            << QStringList() << QStringList();
    }
    void losNivelesElegidos()
    {
        QFETCH(QVariant, guardado);
        QFETCH(QStringList, modos);
        QFETCH(QStringList, niveles);
        // The invalid QVariant of the row "ninguno" stands for an absent key, so the key is
        // removed and nothing is written.
        if (guardado.isValid())
            QSettings().setValue(Corvalis::claveNiveles, guardado);
        else
            QSettings().remove(Corvalis::claveNiveles);
        // Writes out the pending change before elegidos reads, so the result does not depend on
        // when QSettings would do it by itself.
        QSettings().sync();
        const QMap<QString, QString> elegidos = Corvalis::elegidos();
        QCOMPARE(QStringList(elegidos.keys()), modos);
        QCOMPARE(QStringList(elegidos.values()), niveles);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc output must be included after it, as
// done below.
REGISTRAR_PRUEBA(tst_CorvalisContexto)
#include "tst_CorvalisContexto.moc"
