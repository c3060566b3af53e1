/*
 * Tests the comparison behind revision marks at two levels: tramoCambiado finds the changed range
 * within one line, and tramos turns a base script and its current lines into marks tied to line
 * ids. Base lines are JSON objects and current ones are Renglon values, so the helpers build both
 * forms from the same arguments. Ranges are half-open, count UTF-16 units and refer to the current
 * text, not the base.
 */
#include "notas/RevisionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonObject>
#include <QTest>

using RevisionGuion::tramoCambiado;
using RevisionGuion::tramos;
using Rango = std::optional<std::pair<int, int>>;
using Tramos = QList<RevisionGuion::Tramo>;

namespace {

// Tramo here is the text run a Renglon is made of, a different type from RevisionGuion::Tramo,
// which the alias Tramos lists.
Renglon linea(const QString &id, const QString &texto, const QString &tipo = "action")
{
    return Renglon(id, tipo, {Tramo {texto, {}}});
}

QJsonObject entrada(const QString &id, const QString &texto, const QString &tipo = "action")
{
    return {{"id", id}, {"tipo", tipo}, {"texto", texto}};
}

} // namespace

// The alias is required: the macro takes one argument, and the comma inside the pair would split
// the type in two.
Q_DECLARE_METATYPE(Rango)
Q_DECLARE_METATYPE(Tramos)

// The comparison of a revision base with the current lines: changed range of one line and the
// spans of a whole script.
class tst_RevisionGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No value means the texts are equal; an empty range such as {5, 5} means text was removed at
    // that point.
    void rangoDeUnaLinea_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<Rango>("rango");
        // Canonically equivalent spellings count as equal although their code units differ.
        QTest::newRow("compuesta y descompuesta")
            << QStringLiteral("caf\u00e9") << QStringLiteral("cafe\u0301") << Rango();
        QTest::newRow("iguales") << "Hola"
                                 << "Hola" << Rango();
        QTest::newRow("añadido al final") << "Hola mundo"
                                          << "Hola mundo cruel" << Rango({10, 16});
        // The shared start "Hola " takes 5 units and the shared end "cruel" the other 5, leaving
        // the empty range at 5.
        QTest::newRow("quitado en medio") << "Hola mundo cruel"
                                          << "Hola cruel" << Rango({5, 5});
        QTest::newRow("reemplazo") << "Ana entra."
                                   << "Ana sale." << Rango({4, 8});
        // The emoji is one code point but two UTF-16 units.
        QTest::newRow("emoji") << "a b" << QStringLiteral("a \U0001F600b") << Rango({2, 4});
        QTest::newRow("tras un emoji") << QStringLiteral("\U0001F600 uno")
                                       << QStringLiteral("\U0001F600 dos") << Rango({3, 6});
        // Start and end must not claim the same letter: the start matches 2, so just the third "a"
        // is new.
        QTest::newRow("repetición") << "aa"
                                    << "aaa" << Rango({2, 3});
        QTest::newRow("de vacía") << ""
                                  << "Nuevo" << Rango({0, 5});
        QTest::newRow("a vacía") << "Viejo"
                                 << "" << Rango({0, 0});
    }
    void rangoDeUnaLinea()
    {
        QFETCH(QString, base);
        QFETCH(QString, actual);
        QTEST(tramoCambiado(base, actual), "rango");
    }

    void tramosDelGuion_data()
    {
        QTest::addColumn<QList<QJsonObject>>("base");
        QTest::addColumn<QList<Renglon>>("actuales");
        QTest::addColumn<Tramos>("esperados");
        const QList<QJsonObject> abc {entrada("A", "Uno"), entrada("B", "Dos"),
                                      entrada("C", "Tres")};
        const Renglon a = linea("A", "Uno"), b = linea("B", "Dos"), c = linea("C", "Tres");
        // A deleted line has no place of its own, so the mark goes to the start of the next
        // surviving line, here C.
        QTest::newRow("A,C") << abc << QList {a, c} << Tramos {{"C", 0, 0, "borrado"}};
        // With no line after the deletion, the mark moves to the end of the last one: "Dos" is 3
        // long, hence 3, 3.
        QTest::newRow("A,B") << abc << QList {a, b} << Tramos {{"B", 3, 3, "final"}};
        QTest::newRow("B") << QList {entrada("A", "Uno"), entrada("B", "Dos")} << QList {b}
                           << Tramos {{"B", 0, 0, "borrado"}};
        QTest::newRow("A,X,C") << abc << QList {a, linea("X", "Nueva"), c}
                               << Tramos {{"X", 0, 5, "cambio"}, {"C", 0, 0, "borrado"}};
        // Lines are matched by id, so pure reordering gives no marks.
        QTest::newRow("C,A,B") << abc << QList {c, a, b} << Tramos {};
        // The text is the same, but a new type marks the whole line.
        QTest::newRow("tipo cambiado")
            << abc << QList {a, linea("B", "Dos", "dialogue"), c} << Tramos {{"B", 0, 3, "cambio"}};
        // The first entry with an id counts; the second neither changes the line nor appears as a
        // deletion.
        QTest::newRow("ids repetidos") << QList {entrada("A", "Uno"), entrada("A", "Otro")}
                                       << QList {linea("A", "Uno")} << Tramos {};
        QTest::newRow("sin tipo") << QList<QJsonObject> {{{"id", "A"}, {"texto", "Uno"}}}
                                  << QList {a} << Tramos {{"A", 0, 3, "cambio"}};
        QTest::newRow("sin texto") << QList<QJsonObject> {{{"id", "A"}, {"tipo", "action"}}}
                                   << QList {a} << Tramos {{"A", 0, 3, "cambio"}};
        // An entry without a text id is skipped. Counted as deleted, it would put a mark on A.
        QTest::newRow("id que no es texto")
            << QList<QJsonObject> {{{"id", 3}, {"tipo", "action"}, {"texto", "x"}},
                                   entrada("A", "Uno")}
            << QList {a} << Tramos {};
        // One line can carry two marks, the change first: " más" covers 3 to 7, then the end mark
        // for the missing C sits at 7.
        QTest::newRow("cambio y final en la última")
            << abc << QList {a, linea("B", "Dos más")}
            << Tramos {{"B", 3, 7, "cambio"}, {"B", 7, 7, "final"}};
        // A new empty line still gets a mark, though its range has no width.
        QTest::newRow("línea nueva vacía")
            << abc << QList {a, b, c, linea("D", "")} << Tramos {{"D", 0, 0, "cambio"}};
    }
    void tramosDelGuion()
    {
        QFETCH(QList<QJsonObject>, base);
        QFETCH(QList<Renglon>, actuales);
        QTEST(tramos(base, actuales), "esperados");
    }

    // Every name of the table has its tint; a name outside it has none.
    void tintes()
    {
        QCOMPARE(RevisionGuion::colores().size(), 9);
        QCOMPARE(RevisionGuion::tinte("rosa"), QColor("#ffd6e8"));
        // White is a real entry of the table, so it must return a colour and not the empty result
        // of an unknown name.
        QCOMPARE(RevisionGuion::tinte("blanco"), QColor(Qt::white));
        QCOMPARE(RevisionGuion::tinte("fucsia"), std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_RevisionGuion)
#include "tst_RevisionGuion.moc"
