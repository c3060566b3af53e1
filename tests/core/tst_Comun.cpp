/*
 * Pins down the edge cases of reading numbers from text, cutting text by visible characters and
 * comparing JSON values. The number and grapheme tests are table driven: Qt Test runs the _data
 * function first, then calls the slot of the same name once per row, and QFETCH picks the values
 * by column name. Rejected text is expected as an empty optional, which keeps it apart from a real
 * zero. The JSON test builds its values inline, and no state passes between tests.
 */
#include "comun/Grafemas.h"
#include "comun/JsonIgual.h"
#include "comun/Numeros.h"

#include "RegistroPruebas.h"

#include <QTest>

#include <limits>

// Test columns keep their values through QMetaType, so these types are declared at file scope,
// ahead of the addColumn and QFETCH calls that use them.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)

// The shared readers of numbers, cutting by characters and JSON equality.
class tst_Comun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entero_data()
    {
        // Names and types here must match the QFETCH calls in entero(), and each row streams its
        // values in this column order.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<qint64>>("valor");
        const std::optional<qint64> nada;
        QTest::newRow("simple") << "42" << std::optional<qint64>(42);
        QTest::newRow("más") << "+7" << std::optional<qint64>(7);
        QTest::newRow("menos") << "-13" << std::optional<qint64>(-13);
        QTest::newRow("ceros") << "007" << std::optional<qint64>(7);
        QTest::newRow("máximo") << "9223372036854775807"
                                << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("mínimo") << "-9223372036854775808"
                                << std::optional<qint64>(std::numeric_limits<qint64>::min());
        // One past either limit of qint64 gives no value, rather than wrapping or stopping at the
        // limit.
        QTest::newRow("desborde") << "9223372036854775808" << nada;
        QTest::newRow("desborde negativo") << "-9223372036854775809" << nada;
        QTest::newRow("vacío") << "" << nada;
        QTest::newRow("sólo signo") << "-" << nada;
        // Nothing is trimmed: a blank on either side rejects the whole text.
        QTest::newRow("espacio delante") << " 4" << nada;
        QTest::newRow("espacio detrás") << "4 " << nada;
        QTest::newRow("decimal") << "4.0" << nada;
        // U+0664 is a decimal digit to Unicode, and QChar::isDigit accepts it, but the reader
        // takes only ASCII digits.
        QTest::newRow("cifras árabes") << "\u0664" << nada;
        QTest::newRow("dos signos") << "--4" << nada;
    }

    void entero()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<qint64>, valor);
        QCOMPARE(Numeros::entero(texto), valor);
    }

    void decimal_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("valor");
        const std::optional<double> nada;
        QTest::newRow("entero") << "3" << std::optional<double>(3);
        QTest::newRow("punto") << "1.5" << std::optional<double>(1.5);
        QTest::newRow("exponente") << "-2e3" << std::optional<double>(-2000);
        QTest::newRow("sin cero") << ".25" << std::optional<double>(0.25);
        QTest::newRow("coma") << "1,5" << nada;
        QTest::newRow("blanco delante") << " 1.5" << nada;
        QTest::newRow("blanco detrás") << "1.5 " << nada;
        QTest::newRow("vacío") << "" << nada;
        QTest::newRow("letras") << "abc" << nada;
    }

    void decimal()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, valor);
        // Comparing optionals uses exact equality, without the tolerance QCOMPARE has for plain
        // doubles. The expected values, such as 1.5 and 0.25, are exact in binary.
        QCOMPARE(Numeros::decimal(texto), valor);
    }

    void grafemas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("primeros");
        QTest::addColumn<int>("total");
        QTest::newRow("ascii") << "abcdef" << 3 << "abc" << 6;
        // Each accented letter is two code units, e plus a combining mark, so asking for 2 must
        // return four units and never drop the last accent.
        QTest::newRow("acento compuesto") << "e\u0301e\u0301e\u0301" << 2 << "e\u0301e\u0301" << 3;
        // Three people linked by two zero-width joiners take eight UTF-16 units but count as one
        // character; the x makes the total 2.
        QTest::newRow("emoji de familia") << "\U0001F468\u200D\U0001F469\u200D\U0001F467x" << 1
                                          << "\U0001F468\u200D\U0001F469\u200D\U0001F467" << 2;
        // A flag is a pair of regional indicators, each a surrogate pair: four units, one
        // character.
        QTest::newRow("bandera") << "\U0001F1F2\U0001F1FDab" << 1 << "\U0001F1F2\U0001F1FD" << 3;
        QTest::newRow("más de los que hay") << "ñu" << 10 << "ñu" << 2;
        QTest::newRow("cero") << "ñu" << 0 << "" << 2;
        QTest::newRow("vacío") << "" << 5 << "" << 0;
    }

    void grafemas()
    {
        QFETCH(QString, texto);
        QFETCH(int, n);
        QFETCH(QString, primeros);
        QFETCH(int, total);
        QCOMPARE(Grafemas::primeros(texto, n), primeros);
        QCOMPARE(Grafemas::contar(texto), total);
    }

    void jsonIgual()
    {
        const QJsonObject a {{QStringLiteral("n"), 12},
                             {QStringLiteral("l"), QJsonArray {1, QStringLiteral("x")}},
                             {QStringLiteral("o"), QJsonObject {{QStringLiteral("b"), true}}}};
        // Same content with the keys in another order and 12.0 for 12: neither difference counts.
        QJsonObject b {{QStringLiteral("o"), QJsonObject {{QStringLiteral("b"), true}}},
                       {QStringLiteral("l"), QJsonArray {1.0, QStringLiteral("x")}},
                       {QStringLiteral("n"), 12.0}};
        QVERIFY(JsonIgual::iguales(a, b));
        // insert() replaces the array already under "l". Unlike keys, array elements must match in
        // order.
        b.insert(QStringLiteral("l"), QJsonArray {QStringLiteral("x"), 1});
        QVERIFY(!JsonIgual::iguales(a, b));
        QVERIFY(!JsonIgual::iguales(QJsonValue(1), QJsonValue(QStringLiteral("1"))));
        // A double has 53 bits of precision, so 2^60 and 2^60 + 1 become the same double; telling
        // them apart takes an integer comparison.
        QVERIFY(
            !JsonIgual::iguales(QJsonValue(qint64(1) << 60), QJsonValue((qint64(1) << 60) + 1)));
        QVERIFY(JsonIgual::iguales(QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Null)));
        // The opposite trap: toInt() falls back to 0 for 0.5, so comparing only as integers would
        // call these equal.
        QVERIFY(!JsonIgual::iguales(QJsonValue(0.5), QJsonValue(0)));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Comun)
#include "tst_Comun.moc"
