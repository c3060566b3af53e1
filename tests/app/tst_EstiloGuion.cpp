/*
 * Checks how screenplay text gets its look: CSS-like strings become colours, fonts, character
 * formats and paragraph formats, and character formats are turned back into strings. Most tests
 * come in pairs, where a _data slot fills the table and the slot of the same name fetches one row,
 * calls the function and compares. The round trip joins both directions, passing a run through
 * atributos() and its character format through formato(). The night mode test differs in that it
 * works on shared state, the settings and a change signal, and so depends on the order of its
 * steps.
 */
#include "texto/EstiloGuion.h"

#include "RegistroPruebas.h"

#include <QFontInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace EstiloGuion;

using Formato = QMap<QString, QString>;

class tst_EstiloGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void color_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QColor>("esperado");
        // Channels are built as fractions of 255, which gives the full 16-bit precision that
        // rgba64() compares later. The alpha is passed as it is, so 0.5 stays 0.5.
        const auto rgba = [](int r, int g, int b, qreal a = 1) {
            QColor c = QColor::fromRgbF(r / 255.0, g / 255.0, b / 255.0, a);
            return c;
        };
        // Null, empty and blank strings are three different inputs to a parser, and all three must
        // give no colour.
        QTest::newRow("nulo") << QString() << false << QColor();
        QTest::newRow("vacio") << QStringLiteral("") << false << QColor();
        QTest::newRow("solo espacios") << QStringLiteral(" \t ") << false << QColor();
        QTest::newRow("tres digitos con espacios")
            << QStringLiteral("  #fff\t") << true << rgba(255, 255, 255);
        // Each digit is doubled: 1, a, 3 become 11, aa, 33.
        QTest::newRow("tres digitos dobles")
            << QStringLiteral("#1a3") << true << rgba(0x11, 0xaa, 0x33);
        QTest::newRow("seis digitos")
            << QStringLiteral("#2563EB") << true << rgba(0x25, 0x63, 0xeb);
        // Four and eight digits, the CSS forms with alpha, are refused: a hash colour has three or
        // six.
        QTest::newRow("cuatro digitos") << QStringLiteral("#ffff") << false << QColor();
        QTest::newRow("ocho digitos") << QStringLiteral("#ff0000ff") << false << QColor();
        QTest::newRow("no hexadecimal") << QStringLiteral("#ggg000") << false << QColor();
        // Six characters follow the hash, so the length is right. It has to fail on the x, which a
        // lenient number parser would take as a hexadecimal prefix.
        QTest::newRow("prefijo 0x") << QStringLiteral("#0x1234") << false << QColor();
        QTest::newRow("rgb en mayusculas")
            << QStringLiteral("RGB(255, 0, 0)") << true << rgba(255, 0, 0);
        QTest::newRow("rgba con alfa")
            << QStringLiteral("rgba(0,0,0,0.5)") << true << rgba(0, 0, 0, 0.5);
        QTest::newRow("rgb con dos numeros") << QStringLiteral("rgb(10, 20)") << false << QColor();
        // A component over the top is clamped, 300 to 255, and the colour is still accepted.
        QTest::newRow("componente acotado")
            << QStringLiteral("rgb(300, 128, 0)") << true << rgba(255, 128, 0);
        // Alpha is clamped to its own range, 7 to 1, so the expected value is the opaque default.
        QTest::newRow("alfa acotado")
            << QStringLiteral("rgba(0, 0, 255, 7)") << true << rgba(0, 0, 255);
        // "1.2.3" is not a number and is dropped, so the rest move up: 10, 20, 30 become red,
        // green and blue, and 30 is not taken as alpha.
        QTest::newRow("numero invalido descartado")
            << QStringLiteral("rgb(1.2.3, 10, 20, 30)") << true << rgba(10, 20, 30);
        QTest::newRow("nombre de color") << QStringLiteral("red") << false << QColor();
        QTest::newRow("hsl") << QStringLiteral("hsl(0, 100%, 50%)") << false << QColor();
        QTest::newRow("basura") << QStringLiteral("#") << false << QColor();
    }

    void color()
    {
        QFETCH(QString, texto);
        QFETCH(bool, hay);
        QFETCH(QColor, esperado);
        const std::optional<QColor> leido = EstiloGuion::color(texto);
        // Both sides must agree on presence before the optional is dereferenced.
        QCOMPARE(leido.has_value(), hay);
        if (hay) {
            QCOMPARE(leido->spec(), QColor::Rgb);
            // Compared at 16 bits per channel, where an alpha of 0.5 is not rounded to 8 bits
            // first.
            QCOMPARE(leido->rgba64(), esperado.rgba64());
        }
    }

    void fuenteDelGuion()
    {
        // fontconfig serves a metric-compatible face: 7.2 pt per character at 12 pt, within the
        // 1/64 pt that text layout keeps.
        const QFont f = fuente();
        // The size is given in points, not pixels; pointSizeF() would return -1 for a font sized
        // in pixels.
        QCOMPARE(f.pointSizeF(), 12.0);
        QCOMPARE(f.family(), QStringLiteral("Courier New"));
    }

    void fuenteDeUnTramo_data()
    {
        QTest::addColumn<Formato>("formato");
        QTest::addColumn<qreal>("puntos");
        QTest::newRow("sin formato") << Formato {} << 12.0;
        // Pixels are turned into points at 3/4: 16 x 0.75 = 12.
        QTest::newRow("16 px") << Formato {{"font-size", "16px"}} << 12.0;
        QTest::newRow("18 pt") << Formato {{"font-size", "18pt"}} << 18.0;
        // A bare number counts as points, and the spaces around it are ignored.
        QTest::newRow("18 sin unidad") << Formato {{"font-size", " 18 "}} << 18.0;
        // Zero and negative sizes are treated as unreadable and fall back to 12. They are not
        // raised to the lower limit of 6.
        QTest::newRow("cero") << Formato {{"font-size", "0"}} << 12.0;
        QTest::newRow("negativo") << Formato {{"font-size", "-4pt"}} << 12.0;
        QTest::newRow("palabra") << Formato {{"font-size", "grande"}} << 12.0;
        // Exponents are not accepted. Read as 1000 this would have been clamped to 72, so 12 shows
        // the string was refused.
        QTest::newRow("exponente") << Formato {{"font-size", "1e3"}} << 12.0;
        // Readable sizes are kept between 6 and 72 points, so 400 comes down to 72.
        QTest::newRow("enorme se acota") << Formato {{"font-size", "400pt"}} << 72.0;
        // The clamp comes after the unit: 1 px is 0.75 pt, which is raised to 6.
        QTest::newRow("diminuto se acota") << Formato {{"font-size", "1px"}} << 6.0;
    }

    void fuenteDeUnTramo()
    {
        QFETCH(Formato, formato);
        QFETCH(qreal, puntos);
        QCOMPARE(fuente(formato).pointSizeF(), puntos);
    }

    void familiaDeUnTramo()
    {
        // The list is tried in order with both kinds of quotes stripped: the first family does not
        // exist, so the second is taken.
        const QFont conCourier
            = fuente({{"font-family", "'Familia Inexistente Xyz', \"Courier\""}});
        QCOMPARE(conCourier.family(), QStringLiteral("Courier"));
        // When no family in the list exists, the script's own font is used at its usual size.
        const QFont ninguna = fuente({{"font-family", "Familia Inexistente Xyz, Otra Falsa Abc"}});
        QCOMPARE(ninguna.family(), QStringLiteral("Courier New"));
        QCOMPARE(ninguna.pointSizeF(), 12.0);
    }

    void parrafo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("primero");
        QTest::addColumn<qreal>("izquierda");
        QTest::addColumn<qreal>("derecha");
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<qreal>("antes");
        QTest::newRow("accion") << "action" << false << 0.0 << 0.0 << int(Qt::AlignLeft) << 12.0;
        // The first paragraph gets no space above. For the same type further down, the margin
        // would come from the type.
        QTest::newRow("primer renglon")
            << "scene_heading" << true << 0.0 << 0.0 << int(Qt::AlignLeft) << 0.0;
        QTest::newRow("acto") << "act" << false << 0.0 << 0.0 << int(Qt::AlignHCenter) << 12.0;
        // The indents are whole characters at 7.2 pt each: 158.4 is 22 characters. Below, 115.2
        // and 172.8 are 16 and 24, and 72 and 108 are 10 and 15.
        QTest::newRow("personaje")
            << "character" << false << 158.4 << 0.0 << int(Qt::AlignLeft) << 12.0;
        // Parentheses and dialogue have no space above, which keeps them attached to the
        // character's name.
        QTest::newRow("parentesis")
            << "parenthetical" << false << 115.2 << 172.8 << int(Qt::AlignLeft) << 0.0;
        QTest::newRow("dialogo") << "dialogue" << false << 72.0 << 108.0 << int(Qt::AlignLeft)
                                 << 0.0;
        QTest::newRow("transicion")
            << "transition" << false << 0.0 << 0.0 << int(Qt::AlignRight) << 12.0;
        // An unknown type is laid out like action instead of failing.
        QTest::newRow("desconocido") << "otro" << false << 0.0 << 0.0 << int(Qt::AlignLeft) << 12.0;
    }

    void parrafo()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, primero);
        QFETCH(qreal, izquierda);
        QFETCH(qreal, derecha);
        QFETCH(int, alineacion);
        QFETCH(qreal, antes);
        const QTextBlockFormat formato = EstiloGuion::parrafo(tipo, primero);
        QCOMPARE(formato.leftMargin(), izquierda);
        QCOMPARE(formato.rightMargin(), derecha);
        // Keeps just the horizontal part and drops the AlignAbsolute flag, so a format that also
        // sets vertical or absolute bits still compares equal to the plain value in the table.
        QCOMPARE(int(formato.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute),
                 alineacion);
        QCOMPARE(formato.topMargin(), antes);
        QCOMPARE(formato.bottomMargin(), 0.0);
        QCOMPARE(formato.lineHeight(), altoRenglon);
        // The type matters as much as the number: with FixedHeight the line height is a measure,
        // while the proportional type would read the same number as a percentage.
        QCOMPARE(formato.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    }

    void negritaDeUnTramo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<bool>("negrita");
        // A null weight means the run has no font-weight at all, so the heading's own bold
        // applies.
        QTest::newRow("encabezado sin formato") << "scene_heading" << QString() << true;
        // An explicit "normal" switches off the bold that the type brings. The 400 below does the
        // same.
        QTest::newRow("encabezado normal") << "scene_heading"
                                           << "normal" << false;
        QTest::newRow("encabezado 400") << "scene_heading"
                                        << "400" << false;
        // 300 does not count as a request for normal weight, so the heading keeps its bold.
        QTest::newRow("encabezado 300") << "scene_heading"
                                        << "300" << true;
        QTest::newRow("accion 700") << "action"
                                    << "700" << true;
        // The sign is accepted as part of the number, and 600 is enough for bold.
        QTest::newRow("accion +600") << "action"
                                     << "+600" << true;
        QTest::newRow("accion bold") << "action"
                                     << "bold" << true;
        // Relative weights are not interpreted, so action keeps its default of not bold.
        QTest::newRow("accion bolder") << "action"
                                       << "bolder" << false;
        QTest::newRow("accion sin formato") << "action" << QString() << false;
    }

    void negritaDeUnTramo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, peso);
        QFETCH(bool, negrita);
        Formato formato;
        // Tests for null, not empty: null is how the table says the key is missing.
        if (!peso.isNull())
            formato.insert(QStringLiteral("font-weight"), peso);
        const Atributos a
            = atributos(Tramo {QStringLiteral("x"), formato}, tipo, QStringLiteral("e1"), false);
        // Compared as a threshold, so any weight from DemiBold up counts as bold.
        QCOMPARE(a.caracter.fontWeight() >= QFont::DemiBold, negrita);
    }

    void atributosDeUnTramo()
    {
        // Mixes properties the character format can hold by itself with others that it cannot give
        // back exactly, plus an unknown one, to see where each ends up.
        const Formato formato {
            {"color", "red"},           {"background-color", "#ff0"},
            {"font-style", "italic"},   {"text-decoration", "underline line-through"},
            {"font-family", "Courier"}, {"data-x", "1"}};
        const Atributos a
            = atributos(Tramo {QStringLiteral("x"), formato}, QStringLiteral("dialogue"),
                        QStringLiteral("e12345678"), true);
        // A colour name is not a colour: the run keeps the text colour.
        QCOMPARE(a.caracter.foreground().color(), colorTexto());
        QCOMPARE(a.caracter.background().color(), QColor::fromRgbF(1, 1, 0));
        QVERIFY(a.caracter.fontItalic());
        QVERIFY(a.caracter.fontUnderline());
        QVERIFY(a.caracter.fontStrikeOut());
        // The web property keeps the original strings of what could not be rebuilt from the
        // format, including the colour that was refused. Italic and the decorations are absent
        // because the format's own flags carry them; storing them here too would leave two sources
        // for one value.
        QCOMPARE(a.caracter.property(formatoWeb).toMap(),
                 (QVariantMap {{"color", "red"},
                               {"background-color", "#ff0"},
                               {"font-family", "Courier"},
                               {"data-x", "1"}}));
        // The line's id and type travel on the paragraph format, not on the characters.
        QCOMPARE(a.parrafo.property(renglonId).toString(), QStringLiteral("e12345678"));
        QCOMPARE(a.parrafo.property(renglonTipo).toString(), QStringLiteral("dialogue"));
        QCOMPARE(a.parrafo.topMargin(), 0.0);
        // With nothing to keep, the property is absent, not an empty map.
        QVERIFY(!atributos(Tramo {}, QStringLiteral("action"), {}, false)
                     .caracter.hasProperty(formatoWeb));
    }

    void formatoDeVuelta_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<Formato>("entrada");
        QTest::addColumn<Formato>("salida");
        // A heading is bold by its type, so no font-weight is written back. Otherwise every
        // untouched heading would gain one.
        QTest::newRow("encabezado en negrita") << "scene_heading" << Formato {} << Formato {};
        QTest::newRow("encabezado sin negrita")
            << "scene_heading" << Formato {{"font-weight", "normal"}}
            << Formato {{"font-weight", "normal"}};
        // The weight comes back as a word: the format remembers bold or not, not which number was
        // given.
        QTest::newRow("encabezado 400 vuelve normal")
            << "scene_heading" << Formato {{"font-weight", "400"}}
            << Formato {{"font-weight", "normal"}};
        // The result has a fixed order, underline before line-through, whatever the input order,
        // and overline is dropped.
        QTest::newRow("accion subrayada y tachada")
            << "action" << Formato {{"text-decoration", "line-through underline overline"}}
            << Formato {{"text-decoration", "underline line-through"}};
        QTest::newRow("accion 700 vuelve bold")
            << "action" << Formato {{"font-weight", "700"}} << Formato {{"font-weight", "bold"}};
        // Just "italic" sets the italic flag; "oblique" leaves no trace to write back.
        QTest::newRow("estilo oblicuo se pierde")
            << "action" << Formato {{"font-style", "oblique"}} << Formato {};
        // Colour and size return letter for letter: 16px does not come back as 12pt.
        QTest::newRow("propiedades web intactas")
            << "dialogue"
            << Formato {{"color", "#123456"}, {"font-size", "16px"}, {"font-style", "italic"}}
            << Formato {{"color", "#123456"}, {"font-size", "16px"}, {"font-style", "italic"}};
    }

    void formatoDeVuelta()
    {
        QFETCH(QString, tipo);
        QFETCH(Formato, entrada);
        QFETCH(Formato, salida);
        const Atributos a
            = atributos(Tramo {QStringLiteral("x"), entrada}, tipo, QStringLiteral("e1"), false);
        // The type is needed again here, since whether bold is worth writing depends on the type's
        // default.
        QCOMPARE(formato(a.caracter, tipo), salida);
    }

    void tablasDeTipos()
    {
        QCOMPARE(orden().size(), 9);
        QCOMPARE(nombres().value(QStringLiteral("general")), QStringLiteral("Texto"));
        QVERIFY(mayusculas().contains(QStringLiteral("transition")));
        QVERIFY(!negrita().contains(QStringLiteral("character")));
        // Numeric property keys also have a text name, and the names are fixed here so that a
        // rename shows up.
        QCOMPARE(nombreClave(renglonId), QStringLiteral("tlRenglonId"));
        QCOMPARE(nombreClave(propuestaNueva), QStringLiteral("tlPropuestaNueva"));
    }

    void modoNocheSigueAlAviso()
    {
        // Standard paths move to their test locations before the first settings object is created.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().setValue(QStringLiteral("modoNoche"), false);
        // The signal's sender is a shared object, so the spy is attached before the first emission
        // in order to count all three.
        QSignalSpy aviso(&avisoModoNoche(), &AvisoModoNoche::cambiado);
        // Each write is followed by the signal before modoNoche() is asked, so the answer is
        // expected once the change has been announced.
        Q_EMIT avisoModoNoche().cambiado();
        QVERIFY(!modoNoche());
        QSettings().setValue(QStringLiteral("modoNoche"), true);
        Q_EMIT avisoModoNoche().cambiado();
        QVERIFY(modoNoche());
        // The setting is on at this point, yet an explicit paint mode gives its own answer.
        QVERIFY(!modoNoche(ModoPintura {true, false}));
        // Cleans up and tests the default at once: with the key missing, night mode is off.
        QSettings().remove(QStringLiteral("modoNoche"));
        Q_EMIT avisoModoNoche().cambiado();
        QVERIFY(!modoNoche());
        QCOMPARE(aviso.size(), 3);
    }
};

REGISTRAR_PRUEBA(tst_EstiloGuion)
#include "tst_EstiloGuion.moc"
