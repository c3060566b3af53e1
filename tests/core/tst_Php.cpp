/*
 * Checks blank trimming against a table of texts with their left- and right-trimmed results, and
 * HTML escaping and character boundaries with direct calls.
 */
#include "lectores/Php.h"

#include "RegistroPruebas.h"

#include <QTest>

// The blank trims the script readers share: seven blanks, counted as user-perceived characters.
class tst_Php : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recortes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("izquierda");
        QTest::addColumn<QString>("derecha");

        QTest::newRow("vacío") << ""
                               << ""
                               << "";
        // \n stands before \r here, so the two do not join and each is trimmed alone; the joined
        // pair at the end is the seventh blank.
        QTest::newRow("solo blancos") << QStringLiteral(" \t\n\r\v") + QChar(0) + "\r\n"
                                      << ""
                                      << "";
        QTest::newRow("blancos a ambos lados")
            << QStringLiteral("\r\n\t uno dos \v") + QChar(0)
            << QStringLiteral("uno dos \v") + QChar(0) << "\r\n\t uno dos";
        QTest::newRow("los de dentro se quedan") << "a \t b"
                                                 << "a \t b"
                                                 << "a \t b";
        // A space that carries a combining mark is one character, and not a blank.
        QTest::newRow("espacio con acento al principio") << "  \u0301x"
                                                         << " \u0301x"
                                                         << "  \u0301x";
        // Just the last blank goes: the one before it is bound to U+0301, and trimming stops
        // there.
        QTest::newRow("espacio con acento al final") << "x \u0301 "
                                                     << "x \u0301 "
                                                     << "x \u0301";
        QTest::newRow("otros espacios no son blancos") << "\u00A0\fx\u2003"
                                                       << "\u00A0\fx\u2003"
                                                       << "\u00A0\fx\u2003";
    }

    void recortes()
    {
        QFETCH(QString, texto);
        QFETCH(QString, izquierda);
        QFETCH(QString, derecha);
        QCOMPARE(Php::ltrim(texto), izquierda);
        QCOMPARE(Php::rtrim(texto), derecha);
        // The full trim has no column of its own: it must equal the left trim followed by the
        // right one.
        QCOMPARE(Php::trim(texto), Php::rtrim(Php::ltrim(texto)));
    }

    void escaparHtml()
    {
        // The ampersand that opens an entity must not be escaped again, so & has to be replaced
        // before the other characters or in the same pass.
        QCOMPARE(
            Php::escaparHtml(u"<a href=\"x\">Ana & 'Luis'</a>"),
            QStringLiteral("&lt;a href=&quot;x&quot;&gt;Ana &amp; &#039;Luis&#039;&lt;/a&gt;"));
        QCOMPARE(Php::escaparHtml(u"sin nada que escapar"), QStringLiteral("sin nada que escapar"));
    }

    void limites()
    {
        // Start and end count as boundaries, so a text of two characters has three: 0, 1 and 2.
        QVERIFY(Php::esLimite(u"ab", 0));
        QVERIFY(Php::esLimite(u"ab", 1));
        QVERIFY(Php::esLimite(u"ab", 2));
        // Position 1 falls inside one character, both for CR LF and for e with a combining accent;
        // the precomposed é is a single code unit, so 1 is a boundary after it.
        QVERIFY(!Php::esLimite(u"\r\n", 1));
        QVERIFY(!Php::esLimite(u"e\u0301", 1));
        QVERIFY(Php::esLimite(u"\u00e9a", 1));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Php)
#include "tst_Php.moc"
