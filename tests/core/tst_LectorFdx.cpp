/*
 * Checks how LectorFdx turns the bytes of an .fdx document into a list of script elements and the
 * HTML of its title page, and that it refuses unacceptable input with one fixed message. Documents
 * come either from stored files or from fdx(), which wraps a body and an optional title page in a
 * minimal root. Where whole lists of elements are compared, their ids are taken out first, because
 * each reading makes new ones. A table-driven slot gets its rows from the slot of the same name
 * ending in _data, and its QFETCH names must match the columns declared there. The slots share no
 * state and can run in any order.
 */
#include "ElementosLeidos.h"
#include "lectores/ErrorFormato.h"
#include "lectores/LectorFdx.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// The rejection test compares this text exactly, so a change of wording in the reader has to be
// made here too.
const QString errorFdx = QStringLiteral("El archivo no tiene una estructura .fdx válida.");

QByteArray leerArchivo(const QString &nombre)
{
    // The data folder is a macro that must expand to a string literal, since it is joined to
    // "/fdx/" at compile time.
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/fdx/") + nombre);
    // Stops the whole run: going on with empty bytes would make a missing file look like a fault
    // of the reader.
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("Falta el archivo de prueba %s", qPrintable(nombre));
    return archivo.readAll();
}

// A Final Draft document whose script body is the given paragraphs.
QByteArray fdx(const QString &parrafos, const QString &portada = {})
{
    // The title page goes after the script's Content, as its sibling under the root; left out, it
    // adds nothing. The text is encoded as UTF-8 to agree with the XML declaration.
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">"
            u"<Content>"
            % parrafos % u"</Content>" % portada % u"</FinalDraft>")
        .toUtf8();
}

// A comment long enough to push what follows it past the first 4096 bytes.
QString comentarioLargo()
{
    // The filler is ASCII, so characters and bytes agree: 4 + 5000 + 3 = 5007 bytes, more than
    // 4096.
    return u"<!--" % QString(5000, u'x') % u"-->";
}

} // namespace

class tst_LectorFdx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leeUnGuionCompletoConPortada()
    {
        const LectorFdx::Resultado leido
            = LectorFdx::leer(leerArchivo(QStringLiteral("completo.fdx")));
        const QJsonObject esperado
            = QJsonDocument::fromJson(leerArchivo(QStringLiteral("completo.json"))).object();

        QCOMPARE(textoJson(elementosSinIds(leido.elementos)),
                 textoJson(esperado.value(QStringLiteral("elementos")).toArray()));
        QCOMPARE(leido.portadaHtml, esperado.value(QStringLiteral("portadaHtml")).toString());
    }

    void lasMarcasDeOrdenDeBytesNoCambianNada()
    {
        // The same file is read with and without the three bytes of the UTF-8 mark, so any
        // difference in the elements can come only from the mark.
        const QByteArray sinMarca = leerArchivo(QStringLiteral("completo.fdx"));
        const LectorFdx::Resultado conMarca = LectorFdx::leer("\xEF\xBB\xBF" + sinMarca);
        QCOMPARE(textoJson(elementosSinIds(conMarca.elementos)),
                 textoJson(elementosSinIds(LectorFdx::leer(sinMarca).elementos)));
    }

    void rechazaLoQueNoEsUnFdx_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A valid paragraph, so that in the row that uses it the declaration is the only reason to
        // refuse the document.
        const QString parrafo = QStringLiteral(
            "<Paragraph Type=\"Action\"><Text>Hola &amp; adiós</Text></Paragraph>");
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("texto") << QByteArray("INT. CASA - DÍA\n\nAna entra.");
        QTest::newRow("XML mal formado")
            << QByteArray("<FinalDraft><Content><Paragraph></Content></FinalDraft>");
        QTest::newRow("sin cerrar") << QByteArray("<FinalDraft><Content>");
        // These two rows set the rule for the script body: Content has to be a direct child of the
        // root. Here it is missing, and in the next row it sits one level too deep.
        QTest::newRow("raíz sin Content") << QByteArray("<FinalDraft><Contenido/></FinalDraft>");
        QTest::newRow("Content anidado")
            << QByteArray("<FinalDraft><Otro><Content/></Otro></FinalDraft>");
        // XML allows a single root element. The first one is complete and acceptable here, so the
        // reader must go on to the end of the input to notice the second.
        QTest::newRow("algo tras la raíz")
            << QByteArray("<FinalDraft><Content/></FinalDraft><FinalDraft/>");
        // XML predefines only five entities, such as &amp;, and without a DOCTYPE no other can be
        // declared.
        QTest::newRow("entidad sin declarar")
            << fdx(QStringLiteral("<Paragraph><Text>&secreto;</Text></Paragraph>"));
        QTest::newRow("DOCTYPE al principio")
            << (u"<?xml version=\"1.0\"?>\n<!doctype FinalDraft>\n<FinalDraft><Content>" % parrafo
                % u"</Content></FinalDraft>")
                   .toUtf8();
        // Past the first 4096 bytes a declaration is refused all the same: an internal subset
        // would let entities multiply without bound, an external one would read other files.
        QTest::newRow("DOCTYPE tras 4096 bytes")
            << (u"<?xml version=\"1.0\"?>" % comentarioLargo()
                % u"<!DOCTYPE FinalDraft [<!ENTITY a \"ja\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                  u"<FinalDraft><Content><Paragraph><Text>&b;</Text></Paragraph></Content>"
                  u"</FinalDraft>")
                   .toUtf8();
        // The external form has no internal subset, so it is refused for the declaration itself
        // and not for any entity it defines.
        QTest::newRow("DOCTYPE externo tras 4096 bytes")
            << (u"<?xml version=\"1.0\"?>" % comentarioLargo()
                % u"<!DOCTYPE FinalDraft SYSTEM \"file:///etc/passwd\">"
                  u"<FinalDraft><Content/></FinalDraft>")
                   .toUtf8();
    }

    void rechazaLoQueNoEsUnFdx()
    {
        QFETCH(QByteArray, bytes);
        // Reading must end in ErrorFormato with the exact message. A normal return reaches QFAIL,
        // and an exception of another type is not caught here.
        try {
            LectorFdx::leer(bytes);
            QFAIL("Se leyó un archivo que no es un .fdx");
        } catch (const ErrorFormato &error) {
            QCOMPARE(error.descripcion(), errorFdx);
        }
    }

    // Elements nested far deeper than a call stack could follow neither crash the reader while
    // the tree is built nor when it is freed; the paragraphs around them are read.
    void unAnidamientoProfundoNoTumbaAlLector()
    {
        // Enough to exhaust a usual stack if each level took a recursive call: at 100 bytes a
        // frame, 200000 levels would need about 20 MB.
        const int profundidad = 200000;
        const QByteArray bytes = "<FinalDraft><Content><Paragraph><Text>hola</Text></Paragraph>"
            + QByteArray("<Extra>").repeated(profundidad)
            + QByteArray("</Extra>").repeated(profundidad)
            + "<Paragraph Type=\"Character\"><Text>ANA</Text></Paragraph></Content></FinalDraft>";
        const QJsonArray elementos = LectorFdx::leer(bytes).elementos;
        // The nested elements yield nothing themselves. The second paragraph comes after them, so
        // finding it shows that the reader returned to the right level.
        QCOMPARE(elementos.size(), 2);
        QCOMPARE(elementos[0][u"texto"].toString(), QStringLiteral("hola"));
        QCOMPARE(elementos[1][u"tipo"].toString(), QStringLiteral("character"));
    }

    void unaMencionDeDoctypeQueNoEsDeclaracionSeLee()
    {
        // The word appears in two harmless places, a comment and a CDATA section, both past the
        // first 4096 bytes. A plain search of the bytes for "<!DOCTYPE" would wrongly refuse this
        // document.
        const QByteArray bytes = (u"<?xml version=\"1.0\"?><FinalDraft>" % comentarioLargo()
                                  % u"<!-- <!DOCTYPE x> --><Content><Paragraph><Text>"
                                    u"<![CDATA[<!DOCTYPE> & <b>]]></Text></Paragraph></Content>"
                                    u"</FinalDraft>")
                                     .toUtf8();
        const QJsonArray elementos = LectorFdx::leer(bytes).elementos;
        // A paragraph without a Type reads as an action, and the CDATA content is kept letter for
        // letter, its markup taken as text.
        QCOMPARE(textoJson(elementosSinIds(elementos)),
                 textoJson(QJsonArray {QJsonObject {
                     {QStringLiteral("tipo"), QStringLiteral("action")},
                     {QStringLiteral("texto"), QStringLiteral("<!DOCTYPE> & <b>")},
                 }}));
    }

    // The title page has a Content and paragraphs of its own; they must go to the HTML and not be
    // counted as script elements.
    void sinParrafosNoHayElementosPeroSiPortada()
    {
        const LectorFdx::Resultado leido = LectorFdx::leer(
            fdx({},
                QStringLiteral("<TitlePage><Content><Paragraph Alignment=\"Center\"><Text>TÍTULO"
                               "</Text></Paragraph></Content></TitlePage>")));
        QVERIFY(leido.elementos.isEmpty());
        QCOMPARE(leido.portadaHtml,
                 QStringLiteral("<div style=\"text-align: center;\">TÍTULO</div>"));
    }

    // Covers both ways of having no title page: the element is absent, or it is there but empty.
    void sinPortadaElHtmlQuedaVacio()
    {
        QVERIFY(LectorFdx::leer(fdx(QStringLiteral("<Paragraph><Text>Hola</Text></Paragraph>")))
                    .portadaHtml.isEmpty());
        QVERIFY(LectorFdx::leer(fdx({}, QStringLiteral("<TitlePage/>"))).portadaHtml.isEmpty());
    }

    // Each case of parrafos.json: a script body ("parrafos") and the elements it reads to.
    void leeCadaParrafo_data()
    {
        QTest::addColumn<QString>("parrafos");
        QTest::addColumn<QJsonArray>("elementos");
        const QJsonArray casos
            = QJsonDocument::fromJson(leerArchivo(QStringLiteral("parrafos.json"))).array();
        // A file that is not valid JSON parses to an empty array, which would leave no rows and
        // nothing tested.
        QVERIFY(!casos.isEmpty());
        for (const QJsonValue &valor : casos) {
            const QJsonObject caso = valor.toObject();
            // The case's own name labels the row, so a failure points straight to its entry in the
            // file.
            QTest::newRow(qPrintable(caso.value(QStringLiteral("caso")).toString()))
                << caso.value(QStringLiteral("parrafos")).toString()
                << caso.value(QStringLiteral("elementos")).toArray();
        }
    }

    void leeCadaParrafo()
    {
        QFETCH(QString, parrafos);
        QFETCH(QJsonArray, elementos);
        QCOMPARE(textoJson(elementosSinIds(LectorFdx::leer(fdx(parrafos)).elementos)),
                 textoJson(elementos));
    }

    void portada_data()
    {
        QTest::addColumn<QString>("parrafos");
        QTest::addColumn<QString>("html");
        // "full" becomes justify, and it matches in lower case. A value the reader does not know,
        // such as "Middle", and a missing attribute both fall back to left.
        QTest::newRow("alineaciones")
            << QStringLiteral("<Paragraph Alignment=\"full\"><Text>a</Text></Paragraph>"
                              "<Paragraph Alignment=\"Right\"><Text>b</Text></Paragraph>"
                              "<Paragraph Alignment=\"Middle\"><Text>c</Text></Paragraph>"
                              "<Paragraph><Text>d</Text></Paragraph>")
            << QStringLiteral("<div style=\"text-align: justify;\">a</div>"
                              "<div style=\"text-align: right;\">b</div>"
                              "<div style=\"text-align: left;\">c</div>"
                              "<div style=\"text-align: left;\">d</div>");
        // Five paragraphs give three blocks: the empty one between a and b is kept as a line
        // break, while the last two are dropped. The final one holds only spaces, so blank text
        // counts as empty.
        QTest::newRow("vacíos al final fuera, en medio dentro")
            << QStringLiteral("<Paragraph><Text>a</Text></Paragraph><Paragraph/>"
                              "<Paragraph><Text>b</Text></Paragraph><Paragraph/>"
                              "<Paragraph><Text>  </Text></Paragraph>")
            << QStringLiteral("<div style=\"text-align: left;\">a</div>"
                              "<div style=\"text-align: left;\"><br></div>"
                              "<div style=\"text-align: left;\">b</div>");
        // The parser first turns &amp; into a plain ampersand, and the HTML then escapes it again.
        // The quotes, written plainly in the XML, are escaped as well.
        QTest::newRow("sin formato se escapa")
            << QStringLiteral("<Paragraph><Text>Ana &amp; \"Luis\"</Text></Paragraph>")
            << QStringLiteral("<div style=\"text-align: left;\">Ana &amp; &quot;Luis&quot;</div>");
        // With no text at all, every paragraph counts as trailing and the HTML is empty, not a run
        // of blank blocks.
        QTest::newRow("solo vacíos") << QStringLiteral("<Paragraph/><Paragraph/>") << QString();
    }

    void portada()
    {
        QFETCH(QString, parrafos);
        QFETCH(QString, html);
        const QString portada = u"<TitlePage><Content>" % parrafos % u"</Content></TitlePage>";
        QCOMPARE(LectorFdx::leer(fdx({}, portada)).portadaHtml, html);
    }

    void idNuevoDaElPrefijoYOchoCifrasHexadecimales()
    {
        // Static so that the expression is built once. The anchors make it cover the whole id: the
        // prefix and exactly eight lower-case hexadecimal digits.
        static const QRegularExpression forma(QStringLiteral("^g[0-9a-f]{8}$"));
        QSet<QString> vistos;
        for (int i = 0; i < 200; ++i) {
            const QString id = LectorFdx::idNuevo(QStringLiteral("g"));
            QVERIFY2(forma.match(id).hasMatch(), qPrintable(id));
            vistos.insert(id);
        }
        // Ids are random, so a repeat is possible and up to four are tolerated. With eight
        // hexadecimal digits drawn evenly, 200 ids make 19900 pairs among about 4.3 billion
        // values, so even one repeat is very unlikely.
        QVERIFY(vistos.size() > 195);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_LectorFdx)
#include "tst_LectorFdx.moc"
