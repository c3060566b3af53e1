/*
 * Checks how a script line is built from a JSON record and written back to one, and when its HTML
 * is converted, kept raw or dropped. Reading takes a function from HTML to runs and writing takes
 * one from runs to HTML; Conversor supplies both with preset answers and one call count, so a test
 * sees whether a conversion was requested as well as what came out. The remaining slots cover
 * merging of runs, equality, new ids, the type that follows Enter, line breaks at the HTML
 * boundary and the strict reading of runs from JSON.
 */
#include "modelo/Renglon.h"

#include "RegistroPruebas.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QMap<QString, QString> negrita {{QStringLiteral("font-weight"), QStringLiteral("bold")}};

// A stand-in for the core's HTML conversions that counts its calls and answers what the test
// tells it to.
struct Conversor
{
    int llamadas = 0;
    // Unset means the HTML could not be read, which is not the same as an empty list: the first
    // makes the line keep its raw HTML, the second is accepted as a line without text.
    std::optional<QList<Tramo>> respuesta;
    std::optional<QString> html;

    Renglon::TramosDeHtml tramos()
    {
        // The lambda holds a pointer to this object, so the Conversor must outlive any function
        // taken from it. The argument is ignored: the answer depends on what the test has set.
        return [this](const QString &) {
            ++llamadas;
            return respuesta;
        };
    }
    Renglon::HtmlDeTramos escritor()
    {
        return [this](const QList<Tramo> &) {
            ++llamadas;
            return html;
        };
    }
};

// Values of different JSON types can be mixed in one call; a repeated key would keep its last
// value.
QJsonObject registro(std::initializer_list<std::pair<QString, QJsonValue>> pares)
{
    QJsonObject objeto;
    for (const auto &[clave, valor] : pares)
        objeto.insert(clave, valor);
    return objeto;
}

} // namespace

class tst_Renglon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registroCompletoIdaYVuelta()
    {
        Conversor conversor;
        // There is no "html" key, so neither conversion may run. The final comparison covers the
        // whole object, so the nested list and the boolean, which the line has no use for in this
        // test, must come back untouched.
        const QJsonObject original = registro({
            {QStringLiteral("id"), QStringLiteral("eabc12345")},
            {QStringLiteral("tipo"), QStringLiteral("scene_heading")},
            {QStringLiteral("texto"), QStringLiteral("INT. CASA - DÍA")},
            {QStringLiteral("numero_escena"), QStringLiteral("12A")},
            {QStringLiteral("elementosDesglose"),
             QJsonArray {
                 QJsonObject {{QStringLiteral("id"), QStringLiteral("e1")},
                              {QStringLiteral("textos"), QJsonArray {QStringLiteral("x")}}}}},
            {QStringLiteral("omitida"), true},
        });
        const Renglon renglon(original, conversor.tramos());
        QCOMPARE(renglon.id, QStringLiteral("eabc12345"));
        QCOMPARE(renglon.tipo, QStringLiteral("scene_heading"));
        QCOMPARE(renglon.texto(), QStringLiteral("INT. CASA - DÍA"));
        QCOMPARE(renglon.elemento(conversor.escritor()), original);
        QCOMPARE(conversor.llamadas, 0);
    }

    void valoresQueFaltanOSonDeOtroTipo()
    {
        // The id and the text are missing and the type is a number. The line gets a new id of nine
        // characters, falls back to "action" and holds one empty run instead of an empty list. The
        // null reader is acceptable here because there is no HTML to read.
        const Renglon renglon(registro({{QStringLiteral("tipo"), 3}}), nullptr);
        QCOMPARE(renglon.id.size(), 9);
        QVERIFY(renglon.id.startsWith(u'e'));
        QCOMPARE(renglon.tipo, QStringLiteral("action"));
        QCOMPARE(renglon.tramos, QList<Tramo> {Tramo {}});
        QVERIFY(!renglon.htmlCrudo);
    }

    void htmlVacioNoSeLee()
    {
        Conversor conversor;
        // The key is present but its text is empty, which counts as having no HTML: the reader is
        // not called and the runs come from "texto".
        const Renglon renglon(registro({{QStringLiteral("texto"), QStringLiteral("Hola")},
                                        {QStringLiteral("html"), QString()}}),
                              conversor.tramos());
        QCOMPARE(conversor.llamadas, 0);
        QCOMPARE(renglon.tramos, (QList<Tramo> {Tramo {QStringLiteral("Hola"), {}}}));
        QVERIFY(!renglon.htmlCrudo);
    }

    // "leibles" says whether the reader answers at all and "leidos" what it answers; "tramos" and
    // "crudo" are what the line must hold afterwards. The runs are accepted when their joined text
    // agrees with the record's "texto"; otherwise the plain text wins and the HTML is kept raw.
    void lecturaDelHtml_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<Tramo>>("leidos");
        QTest::addColumn<bool>("leibles");
        QTest::addColumn<QList<Tramo>>("tramos");
        QTest::addColumn<bool>("crudo");

        const QList<Tramo> dosPalabras {Tramo {QStringLiteral("Hola"), negrita},
                                        Tramo {QStringLiteral("\nmundo"), {}}};
        QTest::newRow("mismo texto")
            << QStringLiteral("Hola\nmundo") << dosPalabras << true << dosPalabras << false;
        // The runs join to "Hola\nmundo" and the record says "Hola mundo". A break in place of a
        // space still counts as the same text, so the runs are kept, break included.
        QTest::newRow("salto por espacio")
            << QStringLiteral("Hola mundo") << dosPalabras << true << dosPalabras << false;
        // Here the runs disagree with the record: "Adiós" becomes a single unstyled run, and the
        // HTML is set aside raw so that it is not lost.
        QTest::newRow("otro texto") << QStringLiteral("Adiós") << dosPalabras << true
                                    << QList<Tramo> {Tramo {QStringLiteral("Adiós"), {}}} << true;
        QTest::newRow("el núcleo no puede")
            << QStringLiteral("Hola") << QList<Tramo> {} << false
            << QList<Tramo> {Tramo {QStringLiteral("Hola"), {}}} << true;
        // The reader did answer, and its empty list matches the empty text, so nothing is kept
        // raw; the line still gets its one empty run.
        QTest::newRow("lista vacía aceptada")
            << QString() << QList<Tramo> {} << true << QList<Tramo> {Tramo {}} << false;
    }

    void lecturaDelHtml()
    {
        QFETCH(QString, texto);
        QFETCH(QList<Tramo>, leidos);
        QFETCH(bool, leibles);
        QFETCH(QList<Tramo>, tramos);
        QFETCH(bool, crudo);

        Conversor conversor;
        if (leibles)
            conversor.respuesta = leidos;
        const QString html = QStringLiteral("<b>Hola</b><br>mundo");
        const Renglon renglon(
            registro({{QStringLiteral("texto"), texto}, {QStringLiteral("html"), html}}),
            conversor.tramos());
        QCOMPARE(conversor.llamadas, 1);
        QCOMPARE(renglon.tramos, tramos);
        QCOMPARE(renglon.htmlCrudo.has_value(), crudo);
        if (crudo)
            QCOMPARE(*renglon.htmlCrudo, html);
        // The reference for later edits is the text the line itself gives after reading. In the
        // row with a break for a space that text has the break, so a line just read does not pass
        // for an edited one.
        QCOMPARE(renglon.textoOriginal, renglon.texto());
    }

    void htmlCrudoSeDevuelveHastaQueCambiaElTexto()
    {
        Conversor lector;
        // An answer that disagrees with "Hola" is what forces the line to keep its HTML raw.
        lector.respuesta = QList<Tramo> {Tramo {QStringLiteral("otra cosa"), {}}};
        const QString html = QStringLiteral("<span class=\"raro\">Hola</span>");
        Renglon renglon(registro({{QStringLiteral("id"), QStringLiteral("e00000001")},
                                  {QStringLiteral("texto"), QStringLiteral("Hola")},
                                  {QStringLiteral("html"), html}}),
                        lector.tramos());
        QVERIFY(renglon.htmlCrudo);

        Conversor escritor;
        escritor.html = QStringLiteral("<b>no debe usarse</b>");
        QCOMPARE(renglon.elemento(escritor.escritor()).value(QStringLiteral("html")).toString(),
                 html);
        // The counter runs on through the three writes of this test: still 0 after the raw HTML,
        // still 0 after the plain edit, and 1 after the styled one.
        QCOMPARE(escritor.llamadas, 0);

        // Edited as plain text: neither the raw HTML nor the record's old "html" is passed on.
        renglon.tramos = {Tramo {QStringLiteral("Hola, mundo"), {}}};
        const QJsonObject editado = renglon.elemento(escritor.escritor());
        QVERIFY(!editado.contains(QStringLiteral("html")));
        QCOMPARE(editado.value(QStringLiteral("texto")).toString(), QStringLiteral("Hola, mundo"));
        QCOMPARE(escritor.llamadas, 0);

        // Edited with a style: the runs are written as new HTML.
        renglon.tramos = {Tramo {QStringLiteral("Hola"), negrita}, Tramo {QStringLiteral("!"), {}}};
        QCOMPARE(renglon.elemento(escritor.escritor()).value(QStringLiteral("html")).toString(),
                 *escritor.html);
        QCOMPARE(escritor.llamadas, 1);
    }

    // HTML is written when a run has a style or holds a line break; plain text and an empty list
    // need no conversion.
    void escrituraDelHtml_data()
    {
        QTest::addColumn<QList<Tramo>>("tramos");
        QTest::addColumn<bool>("convierte");

        QTest::newRow("texto plano") << QList<Tramo> {Tramo {QStringLiteral("Hola"), {}}} << false;
        QTest::newRow("sin tramos") << QList<Tramo> {} << false;
        QTest::newRow("con estilo")
            << QList<Tramo> {Tramo {QStringLiteral("Hola"), negrita}} << true;
        QTest::newRow("con salto") << QList<Tramo> {Tramo {QStringLiteral("a\nb"), {}}} << true;
    }

    void escrituraDelHtml()
    {
        QFETCH(QList<Tramo>, tramos);
        QFETCH(bool, convierte);

        Conversor escritor;
        escritor.html = QStringLiteral("<p>x</p>");
        // Built from its parts, with no record behind it, the line can take "html" from nowhere
        // but the writer.
        const Renglon renglon(QStringLiteral("e00000001"), QStringLiteral("action"), tramos);
        const QJsonObject resultado = renglon.elemento(escritor.escritor());
        QCOMPARE(escritor.llamadas, convierte ? 1 : 0);
        QCOMPARE(resultado.contains(QStringLiteral("html")), convierte);
        QCOMPARE(resultado.value(QStringLiteral("texto")).toString(), renglon.texto());
    }

    void sinCambioDeTextoSeConservaElHtmlDelRegistro()
    {
        // The core may answer nothing; the unchanged record keeps its own "html".
        Conversor lector;
        // These runs agree with the text, so no raw HTML is set aside; what survives the write has
        // to be the "html" of the record itself.
        lector.respuesta = QList<Tramo> {Tramo {QStringLiteral("Hola"), negrita}};
        const QJsonObject original
            = registro({{QStringLiteral("id"), QStringLiteral("e00000001")},
                        {QStringLiteral("tipo"), QStringLiteral("action")},
                        {QStringLiteral("texto"), QStringLiteral("Hola")},
                        {QStringLiteral("html"), QStringLiteral("<b>Hola</b>")}});
        const Renglon renglon(original, lector.tramos());
        Conversor escritor;
        QCOMPARE(renglon.elemento(escritor.escritor()), original);
    }

    // Neighbouring runs with the same format join, empty runs drop out whatever their format, and
    // the result holds at least one run, empty if need be.
    void fusionar_data()
    {
        QTest::addColumn<QList<Tramo>>("entrada");
        QTest::addColumn<QList<Tramo>>("salida");

        const Tramo a {QStringLiteral("a"), negrita};
        const Tramo b {QStringLiteral("b"), negrita};
        const Tramo plano {QStringLiteral("-"), {}};
        QTest::newRow("vacía") << QList<Tramo> {} << QList<Tramo> {Tramo {}};
        QTest::newRow("todos vacíos")
            << QList<Tramo> {Tramo {}, Tramo {QString(), negrita}} << QList<Tramo> {Tramo {}};
        QTest::newRow("dos negritas")
            << QList<Tramo> {a, b} << QList<Tramo> {Tramo {QStringLiteral("ab"), negrita}};
        QTest::newRow("plano en medio") << QList<Tramo> {a, plano, b} << QList<Tramo> {a, plano, b};
        // The empty run has another format, but it must go before neighbours are compared;
        // otherwise it would keep "a" and "b" apart.
        QTest::newRow("vacío en medio une") << QList<Tramo> {a, Tramo {}, b}
                                            << QList<Tramo> {Tramo {QStringLiteral("ab"), negrita}};
    }

    void fusionar()
    {
        QFETCH(QList<Tramo>, entrada);
        QFETCH(QList<Tramo>, salida);
        QCOMPARE(Renglon::fusionar(entrada), salida);
    }

    void igualdadIgnoraTextoOriginal()
    {
        Renglon a(QStringLiteral("e1"), QStringLiteral("action"),
                  {Tramo {QStringLiteral("x"), {}}});
        Renglon b = a;
        // The original text is left out of equality, while the remaining keys in "resto" count.
        // Their numbers compare by value: 12 equals 12.0, and 13 differs.
        b.textoOriginal = QStringLiteral("otro");
        QVERIFY(a == b);
        b.resto.insert(QStringLiteral("n"), 12);
        a.resto.insert(QStringLiteral("n"), 12.0);
        QVERIFY(a == b);
        b.resto.insert(QStringLiteral("n"), 13);
        QVERIFY(!(a == b));
    }

    void idsNuevos()
    {
        static const QRegularExpression forma(QStringLiteral("^e[a-z0-9]{8}$"));
        QSet<QString> vistos;
        QHash<QChar, int> frecuencia;
        for (int i = 0; i < 10000; ++i) {
            const QString id = Renglon::nuevoId();
            QVERIFY2(forma.match(id).hasMatch(), qPrintable(id));
            vistos.insert(id);
            // Starts at 1 to skip the fixed "e", which would add 10,000 to the count of that
            // letter.
            for (qsizetype j = 1; j < id.size(); ++j)
                ++frecuencia[id[j]];
        }
        // There are 36^8 possible endings, about 2.8 million million, so with even draws a repeat
        // among 10,000 ids has odds of roughly 1 in 56,000.
        QCOMPARE(vistos.size(), 10000);
        // 80,000 draws over 36 characters: every character appears, none wildly more than others.
        QCOMPARE(frecuencia.size(), 36);
        // The expected count is 80,000 / 36, about 2,222, with a standard deviation near 46. The
        // limits lie some nine deviations away, so chance alone will hardly fail the test.
        for (const int veces : std::as_const(frecuencia))
            QVERIFY2(veces > 1800 && veces < 2650, qPrintable(QString::number(veces)));
    }

    void siguienteAlEnter_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("siguiente");
        const QStringList aDialogo {QStringLiteral("character"), QStringLiteral("parenthetical")};
        // The rows come from the list of types itself, so a type added there is expected to lead
        // to "action" unless a case is added here.
        for (const QString &tipo : Renglon::tipos()) {
            QString siguiente = QStringLiteral("action");
            if (aDialogo.contains(tipo))
                siguiente = QStringLiteral("dialogue");
            else if (tipo == QLatin1String("general"))
                siguiente = QStringLiteral("general");
            QTest::newRow(qPrintable(tipo)) << tipo << siguiente;
        }
    }

    void siguienteAlEnter()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, siguiente);
        // A type missing from the map would give an empty string and fail here; the sizes below
        // catch a map entry for a type that is not in the list.
        QCOMPARE(Renglon::siguienteAlEnter().value(tipo), siguiente);
        QCOMPARE(Renglon::tipos().size(), 9);
        QCOMPARE(Renglon::siguienteAlEnter().size(), 9);
    }

    void saltosEnLaFronteraHtml()
    {
        // The tag is recognised in either case, with blanks and with a closing slash, but a longer
        // name such as "bra" is left alone.
        QCOMPARE(Renglon::saltosAntesDeLeer(QStringLiteral("a<br>b<BR />c<br\t/>d<bra>")),
                 QStringLiteral("a\nb\nc\nd<bra>"));
        const QList<Tramo> marcados
            = Renglon::saltosAntesDeEscribir({Tramo {QStringLiteral("a\nb"), negrita}});
        QCOMPARE(marcados.first().texto, QStringLiteral("a\uE000b"));
        QCOMPARE(Renglon::saltosDespuesDeEscribir(QStringLiteral("<b>a\uE000b</b>")),
                 QStringLiteral("<b>a<br>b</b>"));
        // The bold leaves no trace, since this conversion ignores formats. The break tag must be
        // put in after the text is escaped, or its own angle brackets would be escaped too.
        QCOMPARE(Renglon::htmlPlano({Tramo {QStringLiteral("<a&b>\n"), negrita}}),
                 QStringLiteral("&lt;a&amp;b&gt;<br>"));
    }

    void tramoDesdeJsonEsEstricto()
    {
        const QJsonObject bueno {{QStringLiteral("texto"), QStringLiteral("x")},
                                 {QStringLiteral("formato"),
                                  QJsonObject {{QStringLiteral("color"), QStringLiteral("#f00")}}}};
        QCOMPARE(Tramo::lista(QJsonArray {bueno})->first().formato.value(QStringLiteral("color")),
                 QStringLiteral("#f00"));
        QJsonObject sinFormato = bueno;
        sinFormato.remove(QStringLiteral("formato"));
        QJsonObject valorNumerico = bueno;
        valorNumerico.insert(QStringLiteral("formato"), QJsonObject {{QStringLiteral("a"), 1}});
        // One bad run rejects the whole list, even after a good one. A run needs its "formato",
        // whose values must be text, and an item that is not an object is refused as well.
        QVERIFY(!Tramo::lista(QJsonArray {bueno, sinFormato}));
        QVERIFY(!Tramo::lista(QJsonArray {valorNumerico}));
        QVERIFY(!Tramo::lista(QJsonArray {QStringLiteral("x")}));
        QCOMPARE(Tramo::lista(Tramo::json({Tramo {QStringLiteral("y"), negrita}})),
                 std::optional<QList<Tramo>>(QList<Tramo> {Tramo {QStringLiteral("y"), negrita}}));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Renglon)
#include "tst_Renglon.moc"
