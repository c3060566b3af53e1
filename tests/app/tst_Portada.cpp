/*
 * Follows the title page from stored HTML to printed output. LectorPortada splits the HTML into
 * lines and styled runs, Portada::texto makes a document of it, Portada::html writes a document
 * back and Portada::dibujar paints the page. The helpers first flatten results to short strings,
 * so that a data row can state its expectation in one line, or print a page to bytes that
 * PdfPrueba opens. Page checks count in points on Letter paper, 612 by 792, with text between x 90
 * and 522 and y 72 and 720.
 */
#include "impresion/LectorPortada.h"
#include "impresion/Portada.h"

#include "PdfPrueba.h"

#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each output line as "text@height", the text with "|" for a line separator.
QStringList renglones(const QString &html)
{
    LectorPortada lector(Qt::AlignHCenter);
    lector.leer(html);
    QStringList lista;
    for (const LectorPortada::Renglon &renglon : lector.salida()) {
        QString texto = renglon.texto();
        // The separator is invisible in a failure message, so a visible bar takes its place.
        texto.replace(QChar::LineSeparator, u'|');
        lista.append(texto + u'@' + QString::number(renglon.altoLinea));
    }
    return lista;
}

// How the run that holds `texto` is set, as "family size b i u #colour".
QString estiloDe(const QString &html, const QString &texto)
{
    LectorPortada lector(Qt::AlignHCenter);
    lector.leer(html);
    for (const LectorPortada::Renglon &renglon : lector.salida()) {
        for (const LectorPortada::Trozo &trozo : renglon.trozos) {
            // The run must match the whole text, not contain it, and the first match wins. If
            // there is none, the function returns a text that no expected style equals, so the
            // comparison fails with a clear message.
            if (trozo.texto != texto)
                continue;
            const QFont letra = trozo.formato.font();
            return u"%1 %2 %3%4%5 %6"_s.arg(letra.family())
                .arg(letra.pointSizeF())
                .arg(letra.bold() ? u"b"_s : u"-"_s)
                .arg(letra.italic() ? u"i"_s : u"-"_s)
                .arg(trozo.formato.fontUnderline() ? u"u"_s : u"-"_s)
                .arg(trozo.formato.foreground().color().name());
        }
    }
    return u"(no está)"_s;
}

// One round trip, with centre as the alignment for blocks that name none. The document is a
// temporary that lives until html() has returned.
QString hecho(const QString &html)
{
    return Portada::html(*Portada::texto(html, u"center"_s));
}

// A run of `texto` in a new document with `formato`, in a block with `alineacion`.
std::unique_ptr<QTextDocument> conUnTramo(const QString &texto, const QTextCharFormat &formato,
                                          std::optional<Qt::Alignment> alineacion)
{
    auto documento = std::make_unique<QTextDocument>();
    QTextCursor cursor(documento.get());
    // Without a value the block's alignment stays unset, which is not the same as left: the writer
    // then puts no style on the div.
    if (alineacion) {
        QTextBlockFormat bloque;
        bloque.setAlignment(*alineacion);
        cursor.setBlockFormat(bloque);
    }
    cursor.insertText(texto, formato);
    return documento;
}

QTextCharFormat letra(const QString &familia, qreal tamano)
{
    // Family, size and colour are all set explicitly. Courier New at 12 points in black is the
    // writer's default and yields no span, so a test sees only what it changes.
    QTextCharFormat formato;
    QFont fuente(familia);
    fuente.setPointSizeF(tamano);
    formato.setFont(fuente, QTextCharFormat::FontPropertiesAll);
    formato.setForeground(Qt::black);
    return formato;
}

QByteArray pagina(const QJsonObject &configuracion, const Portada::Datos &datos)
{
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    // At 72 dots per inch one painter unit is one point, and with no margins the origin is the
    // paper's corner, so the positions read back compare directly with the layout. Both settings
    // must be in place before the painter starts the page.
    escritor.setResolution(72);
    escritor.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(), QPageLayout::Point));
    QPainter pintor(&escritor);
    Portada::dibujar(configuracion, datos, pintor);
    // Ending the painter completes the PDF, so the bytes are whole when they are returned.
    pintor.end();
    return bytes;
}

} // namespace

// The title page: its HTML reader, the default page, the HTML writer, the font rows and the page
// drawn into a PDF, read back as another program reads it.
class tst_Portada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elLectorHaceLosRenglones_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("esperados");
        // An empty line still has a height, the 14 points of the default 12-point font. Zero lines
        // and one empty line are therefore different results.
        const QString vacio = u"@14"_s;
        QTest::newRow("vacío") << u""_s << QStringList {};
        QTest::newRow("div vacío") << u"<div></div>"_s << QStringList {};
        QTest::newRow("div con un espacio") << u"<div> </div>"_s << QStringList {};
        QTest::newRow("div con sólo br") << u"<div><br></div>"_s << QStringList {vacio};
        QTest::newRow("texto suelto") << u"Hola"_s << QStringList {u"Hola@14"_s};
        QTest::newRow("br dentro de una línea")
            << u"<div>a<br>b</div>"_s << QStringList {u"a|b@14"_s};
        // Two breaks alone still make one empty line, and no bar appears in its text.
        QTest::newRow("dos br") << u"<div><br><br></div>"_s << QStringList {vacio};
        // The margin rows fit a step of 26 points per line, rounded, after taking off 12 points
        // when a line comes before. At the top 72 / 26 = 2.8 gives 3 empty lines; after a line (72
        // - 12) / 26 = 2.3 gives 2, (51 - 12) / 26 = 1.5 gives 2, and 12 - 12 gives none.
        QTest::newRow("margen de 1in al principio") << u"<div style=\"margin-top: 1in\">x</div>"_s
                                                    << QStringList {vacio, vacio, vacio, u"x@14"_s};
        QTest::newRow("margen de 1in después")
            << u"<div>a</div><div style=\"margin-top: 1in\">x</div>"_s
            << QStringList {u"a@14"_s, vacio, vacio, u"x@14"_s};
        QTest::newRow("margen de 12pt después")
            << u"<div>a</div><div style=\"margin-top: 12pt\">x</div>"_s
            << QStringList {u"a@14"_s, u"x@14"_s};
        QTest::newRow("margen de 51pt después")
            << u"<div>a</div><div style=\"margin-top: 51pt\">x</div>"_s
            << QStringList {u"a@14"_s, vacio, vacio, u"x@14"_s};
        // Margins of nested divs add up before the division: 144 / 26 = 5.5 gives 6 lines, as two
        // margins rounded one by one also would.
        QTest::newRow("márgenes anidados suman 144pt")
            << u"<div style=\"margin-top:1in\"><div style=\"margin-top:1in\">x</div></div>"_s
            << (QStringList(6, vacio) << u"x@14"_s);
        // Uncapped, this margin would ask for about 277,000 empty lines.
        QTest::newRow("un margen enorme se acota")
            << u"<div style=\"margin-top: 99999in\">x</div>"_s
            << (QStringList(LectorPortada::maximoRenglonesDeMargen, vacio) << u"x@14"_s);
        QTest::newRow("mayúsculas") << u"<div style=\"text-transform: uppercase\">título</div>"_s
                                    << QStringList {u"TÍTULO@14"_s};
        QTest::newRow("espacios al principio se quedan")
            << u"<div>  Hola</div>"_s << QStringList {u"  Hola@14"_s};
        // Spaces before text are kept, but a line made of nothing else disappears, and a
        // non-breaking space counts as a space here.
        QTest::newRow("sólo espacios se van") << u"<div>   </div>"_s << QStringList {};
        QTest::newRow("un nbsp suelto se va") << u"<div>&nbsp;</div>"_s << QStringList {};
        // The ampersand is decoded once and the result is not read again, so "&lt;" stays as text
        // and does not become "<".
        QTest::newRow("una sola decodificación") << u"&amp;lt;"_s << QStringList {u"&lt;@14"_s};
        QTest::newRow("decimal") << u"&#65;"_s << QStringList {u"A@14"_s};
        QTest::newRow("hexadecimal no") << u"&#x41;"_s << QStringList {u"&#x41;@14"_s};
        // 55296 is 0xD800, half of a surrogate pair and no character by itself, so the reference
        // is left as written.
        QTest::newRow("sustituto no") << u"&#55296;"_s << QStringList {u"&#55296;@14"_s};
        QTest::newRow("con nombre no") << u"&copy;"_s << QStringList {u"&copy;@14"_s};
        // 16 pixels are 12 points, the default size, so the height stays at 14.
        QTest::newRow("16px") << u"<span style=\"font-size: 16px\">x</span>"_s
                              << QStringList {u"x@14"_s};
        // A negative size must still give a line with a positive height.
        QTest::newRow("-2pt") << u"<span style=\"font-size: -2pt\">x</span>"_s
                              << QStringList {u"x@2"_s};
        QTest::newRow("1.5em") << u"<span style=\"font-size: 1.5em\">x</span>"_s
                               << QStringList {u"x@21"_s};
        QTest::newRow("cierre de div sin abrir") << u"</div>a"_s << QStringList {u"a@14"_s};
        // A "<" that opens no tag is dropped alone. The spaces on both sides stay, hence the two
        // in the result.
        QTest::newRow("< suelto") << u"a < b"_s << QStringList {u"a  b@14"_s};
        QTest::newRow("etiqueta sin cerrar") << u"a <div b"_s << QStringList {u"a div b@14"_s};
    }
    void elLectorHaceLosRenglones()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, esperados);
        QCOMPARE(renglones(html), esperados);
    }

    void elLectorDaEstiloALosTramos_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("estilo");
        // Ends in a space because the three flags and the colour are appended to it: a dash in a
        // flag's place means that style is off.
        const QString base = u"Courier New 12 "_s;
        QTest::newRow("b cierra lo suyo") << u"<b>x</b>y"_s << u"y"_s << base + u"--- #000000"_s;
        // A closing tag removes the innermost open style, whatever its name: </b> takes off the
        // italic, so y is left bold and not italic.
        QTest::newRow("un cierre quita la de arriba")
            << u"<b><i>x</b>y</i>"_s << u"y"_s << base + u"b-- #000000"_s;
        // The limit for bold lies between 500 and 600.
        QTest::newRow("600 es negrita")
            << u"<span style=\"font-weight: 600\">x</span>"_s << u"x"_s << base + u"b-- #000000"_s;
        QTest::newRow("500 no") << u"<span style=\"font-weight: 500\">x</span>"_s << u"x"_s
                                << base + u"--- #000000"_s;
        QTest::newRow("normal dentro de b")
            << u"<b><span style=\"font-weight: normal\">x</span></b>"_s << u"x"_s
            << base + u"--- #000000"_s;
        // Helvetica is chosen although Arial is listed first. A name with no match, as in the next
        // row, leaves the inherited family in place.
        QTest::newRow("Arial, Helvetica")
            << u"<span style=\"font-family: Arial, Helvetica\">x</span>"_s << u"x"_s
            << u"Helvetica 12 --- #000000"_s;
        QTest::newRow("Menlo") << u"<span style=\"font-family: Menlo\">x</span>"_s << u"x"_s
                               << base + u"--- #000000"_s;
        QTest::newRow("subrayado") << u"<u>x</u>"_s << u"x"_s << base + u"--u #000000"_s;
        // The outer blue shows what happened to the inner colour: #0000ff in the result means it
        // was ignored, while any other value means it was applied.
        const QString azul
            = u"<span style=\"color: #0000ff\"><span style=\"color: %1\">x</span></span>"_s;
        QTest::newRow("#ABC") << azul.arg(u"#ABC"_s) << u"x"_s << base + u"--- #aabbcc"_s;
        QTest::newRow("#12345") << azul.arg(u"#12345"_s) << u"x"_s << base + u"--- #0000ff"_s;
        // Six characters after the # are taken as a colour even if they are not hexadecimal, and
        // come out black; five are ignored.
        QTest::newRow("#zzzzzz") << azul.arg(u"#zzzzzz"_s) << u"x"_s << base + u"--- #000000"_s;
        QTest::newRow("rgba alfa 0")
            << azul.arg(u"rgba(255, 0, 0, 0)"_s) << u"x"_s << base + u"--- #0000ff"_s;
        // Full transparency leaves the inherited colour, while partial transparency applies the
        // colour and drops its alpha.
        QTest::newRow("rgba alfa 0.5")
            << azul.arg(u"rgba(255, 0, 0, 0.5)"_s) << u"x"_s << base + u"--- #ff0000"_s;
        QTest::newRow("red") << azul.arg(u"red"_s) << u"x"_s << base + u"--- #0000ff"_s;
        QTest::newRow("16px") << u"<span style=\"font-size: 16px\">x</span>"_s << u"x"_s
                              << u"Courier New 12 --- #000000"_s;
        QTest::newRow("1.5em") << u"<span style=\"font-size: 1.5em\">x</span>"_s << u"x"_s
                               << u"Courier New 18 --- #000000"_s;
    }
    void elLectorDaEstiloALosTramos()
    {
        QFETCH(QString, html);
        QFETCH(QString, texto);
        QFETCH(QString, estilo);
        QCOMPARE(estiloDe(html, texto), estilo);
    }

    // Hostile HTML reads without stalling: time grows with the length only.
    void unHtmlHostilSeLeeSinAtascarse()
    {
        // Each input repeats a construct that invites repeated work: unclosed tags, deep nesting,
        // huge margins, unfinished references or one very long run. Scanning to the end again at
        // each of the 200,000 "<a" would cost some 40 billion character steps.
        const QStringList hostiles {
            u"<a"_s.repeated(200000),
            u"<div style=\"margin-top: 99999in\">"_s.repeated(2000) + u"x"_s,
            u"<span style=\"color: #abc"_s.repeated(20000),
            u"&#"_s.repeated(100000) + u"65;"_s,
            u"x"_s.repeated(1 << 20),
            u"<div>"_s.repeated(50000),
        };
        for (const QString &html : hostiles) {
            const std::unique_ptr<QTextDocument> documento = Portada::texto(html, u"left"_s);
            QVERIFY(documento);
        }
    }

    // The default page, byte for byte, for a script with nothing set and no core.
    void laPortadaPorDefecto()
    {
        // Only the address is given, so the title and the version fall back to "Sin título" and a
        // dash, and no line for a format appears.
        Portada::Datos datos;
        datos.correo = u"ana@ejemplo.test"_s;
        QCOMPARE(Portada::porDefecto(datos),
                 u"<div style=\"font-weight: bold; text-decoration: underline; text-transform: "
                 "uppercase; margin-top: 2.6in;\">Sin título</div><div> </div><div>Escrito "
                 "por</div><div></div><div style=\"text-align: left; font-size: 10pt; margin-top: "
                 "3.5in;\">Versión: —</div><div style=\"text-align: left; font-size: "
                 "10pt;\">ana@ejemplo.test</div>"_s);

        // The title is plain text and has to be escaped on its way into the HTML. Clearing the
        // address removes its line as well.
        datos.titulo = u"A & <B>"_s;
        datos.correo.clear();
        const QString escapado = Portada::porDefecto(datos);
        QVERIFY(escapado.contains(u">A &amp; &lt;B&gt;</div>"_s));
        QVERIFY(!escapado.contains(u"ana@"_s));

        // The core names the format and type, and the labels are its own.
        datos.nucleo = NucleoColaboracion::compartido();
        // Without a core the page has no labels for format and type, so its absence is reported
        // here and not as a puzzling text mismatch below.
        QVERIFY(datos.nucleo);
        // These are stored keys. The page shows the core's labels for them, "Largometraje" and
        // "Ficción", joined by a middle dot in a line of their own before "Escrito por".
        datos.formato = u"largometraje"_s;
        datos.tipoProyecto = u"ficcion"_s;
        datos.numeroTratamiento = u"3"_s;
        const QString conNucleo = Portada::porDefecto(datos);
        QVERIFY2(conNucleo.contains(
                     u"<div> </div><div>Largometraje · Ficción</div><div>Escrito por</div>"_s),
                 qPrintable(conNucleo));
        QVERIFY(conNucleo.contains(u">Versión: 3</div>"_s));
        // A format that is no text is not passed on.
        datos.formato = 7;
        datos.tipoProyecto = QJsonValue();
        QVERIFY(!Portada::porDefecto(datos).contains(u"Largometraje"_s));
    }

    // The older contact block folds in with ">" left as it is.
    void elContactoSePliegaEnElHtml()
    {
        // The outer spaces are trimmed and each line becomes a div. The empty middle line is kept,
        // and only the first one carries the 3.5in margin that sets the block apart.
        QCOMPARE(Portada::conContacto(u"<div>Hola</div>"_s, u"  a > b & c\n\nd  "_s),
                 u"<div>Hola</div><div style=\"text-align: left; font-size: 10pt; margin-top: "
                 "3.5in;\">a > b &amp; c</div><div style=\"text-align: left; font-size: "
                 "10pt;\"></div><div style=\"text-align: left; font-size: 10pt;\">d</div>"_s);
        // A blank page is returned as it was and the contact is left out, in step with the
        // drawing, where blank HTML leads to the default page without the contact.
        QCOMPARE(Portada::conContacto(u"  "_s, u"a"_s), u"  "_s);
        QCOMPARE(Portada::conContacto(u"<div>Hola</div>"_s, u" \n "_s), u"<div>Hola</div>"_s);
    }

    void elEscritor()
    {
        // An empty document still has one block, and the break inside keeps it from being read
        // back as no line at all.
        QTextDocument vacio;
        QCOMPARE(Portada::html(vacio), u"<div><br></div>"_s);

        QCOMPARE(
            Portada::html(*conUnTramo(u"Hola"_s, letra(u"Courier New"_s, 12), Qt::AlignHCenter)),
            u"<div style=\"text-align: center;\">Hola</div>"_s);

        // Everything that differs from the default goes into a single span, in a fixed order of
        // properties, and the family is followed by its fallbacks.
        QTextCharFormat times = letra(u"Times New Roman"_s, 14);
        times.setFontWeight(QFont::Bold);
        times.setFontUnderline(true);
        times.setForeground(QColor(255, 0, 0));
        QCOMPARE(Portada::html(*conUnTramo(u"x"_s, times, Qt::AlignLeft)),
                 u"<div style=\"text-align: left;\"><span style=\"font-family: 'Times New Roman', "
                 "Times, serif; font-size: 14pt; font-weight: bold; text-decoration: underline; "
                 "color: #ff0000;\">x</span></div>"_s);

        QCOMPARE(Portada::html(*conUnTramo(u"x"_s, letra(u"Courier New"_s, 10.5), std::nullopt)),
                 u"<div><span style=\"font-size: 10.5pt;\">x</span></div>"_s);
        // A size within a small distance of 12 counts as the default, so 12.05 writes no span
        // while 10.5 above does.
        QCOMPARE(Portada::html(*conUnTramo(u"x"_s, letra(u"Courier New"_s, 12.05), std::nullopt)),
                 u"<div>x</div>"_s);
        QCOMPARE(
            Portada::html(*conUnTramo(u"x"_s, letra(u"Helvetica"_s, 12), std::nullopt)),
            u"<div><span style=\"font-family: Helvetica, Arial, sans-serif;\">x</span></div>"_s);
        // The separator inside the text becomes a break; the one at the end is dropped.
        QCOMPARE(Portada::html(*conUnTramo(u"a<b>&c"_s + QChar(QChar::LineSeparator) + u"d"_s
                                               + QChar(QChar::LineSeparator),
                                           letra(u"Courier New"_s, 12), std::nullopt)),
                 u"<div>a&lt;b&gt;&amp;c<br>d</div>"_s);
    }

    // Writer-made HTML reads back and writes again unchanged.
    void leerEscribirYLeerEsEstable_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("centrado") << u"<div style=\"text-align: center;\">Hola</div>"_s;
        // The plain " y " between two styled runs must stay outside both spans, spaces included.
        QTest::newRow("varios estilos")
            << u"<div style=\"text-align: left;\"><span style=\"font-family: 'Times New Roman', "
               "Times, serif; font-size: 14pt; font-weight: bold; text-decoration: underline; "
               "color: #ff0000;\">x</span> y <span style=\"font-style: italic; background-color: "
               "#ffff00;\">z</span></div>"_s;
        // The empty middle line has to keep its own alignment as well as its break.
        QTest::newRow("líneas vacías y br")
            << u"<div style=\"text-align: right;\">a<br>b</div><div style=\"text-align: "
               "right;\"><br></div><div style=\"text-align: right;\">c</div>"_s;
        // Both lists name Arial, so the reader has to tell them apart by Helvetica; otherwise the
        // two runs would come back with the same family.
        QTest::newRow("helvetica y arial")
            << u"<div style=\"text-align: center;\"><span style=\"font-family: Helvetica, Arial, "
               "sans-serif; font-size: 10.5pt;\">H</span><span style=\"font-family: Arial, "
               "sans-serif;\">A</span></div>"_s;
        QTest::newRow("escapes")
            << u"<div style=\"text-align: justify;\">&lt;a &amp; b&gt;</div>"_s;
    }
    void leerEscribirYLeerEsEstable()
    {
        QFETCH(QString, html);
        const QString una = hecho(html);
        // The rows are already in the writer's form, so the first trip must reproduce them
        // exactly. The second starts from the writer's own output and must not change it either.
        QCOMPARE(una, html);
        QCOMPARE(hecho(una), una);
    }

    // Row 0 is a real row, so -1 stands for no row. The writer and the editor are asked separately
    // because they can disagree: Courier has a row only for the writer. An added word, as in
    // "Arial Black", or different case still finds a row.
    void lasFilasDeFuentes_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("escritor");
        QTest::addColumn<int>("editor");
        QTest::newRow("Helvetica Neue") << u"Helvetica Neue"_s << 1 << 1;
        QTest::newRow("Courier") << u"Courier"_s << 0 << -1;
        QTest::newRow("Arial Black") << u"Arial Black"_s << 3 << 3;
        QTest::newRow("Menlo") << u"Menlo"_s << -1 << -1;
        QTest::newRow("times new roman") << u"times new roman"_s << 2 << 2;
    }
    void lasFilasDeFuentes()
    {
        QFETCH(QString, familia);
        QFETCH(int, escritor);
        QFETCH(int, editor);
        QCOMPARE(int(Portada::filaDelEscritor(familia).value_or(-1)), escritor);
        QCOMPARE(int(Portada::filaDelEditor(familia).value_or(-1)), editor);
    }

    // The default page drawn: the title centred, bold and underlined, 182 points below the text
    // area's top; no line for the author or "<div> </div>"; every font embedded.
    void laPortadaDibujada()
    {
        const PdfPrueba pdf(pagina(QJsonObject {}, Portada::Datos {}));
        QVERIFY(pdf.valido());
        // The words are looked up in capitals because the default page sets the title in upper
        // case. The two boxes joined span the whole title.
        const QRectF titulo = pdf.cajaDe(0, u"SIN"_s) | pdf.cajaDe(0, u"TÍTULO"_s);
        QVERIFY2(std::abs(titulo.center().x() - 306) < 1.5,
                 qPrintable(QString::number(titulo.center().x())));
        // The title's margin of 2.6in is 187.2 points, which makes 7 lines of 26, or 182. Added to
        // the text area's top at 72, that gives 254.
        QVERIFY2(std::abs(titulo.top() - 254) <= 2, qPrintable(QString::number(titulo.top())));
        // The next line comes 26 points lower: the empty blocks made no line between them.
        QVERIFY(std::abs(pdf.cajaDe(0, u"Escrito"_s).top() - (titulo.top() + 26)) <= 1);
        // 3.5in less the 12 after "Escrito por" is nine empty lines, and no author line.
        QVERIFY(std::abs(pdf.cajaDe(0, u"Versión:"_s).top() - (titulo.top() + 2 * 26 + 9 * 26))
                <= 1);
        // The version line sets its own left alignment, so it starts at the text area's edge
        // although the page is centred.
        QVERIFY(std::abs(pdf.cajaDe(0, u"Versión:"_s).left() - 90) < 1);
        bool negrita = false;
        for (const PdfPrueba::Fuente &fuente : pdf.fuentes()) {
            QVERIFY2(fuente.incrustada, qPrintable(fuente.nombre));
            // Boldness is read from the embedded font's name, and one bold face among the fonts is
            // enough.
            negrita = negrita || fuente.nombre.contains(u"Bold"_s);
        }
        QVERIFY(negrita);
        // The underline: dark pixels across the title just below its glyphs.
        const QImage imagen = pdf.imagen(0);
        bool subrayado = false;
        // A row counts only if it is dark near the left end, in the middle and near the right end
        // at once. Part of a letter could darken one of these points, but a line is needed for all
        // three.
        for (int y = int(titulo.bottom()) - 3; y <= int(titulo.bottom()) + 3 && !subrayado; ++y)
            subrayado = qGray(imagen.pixel(int(titulo.left()) + 2, y)) < 128
                && qGray(imagen.pixel(int(titulo.center().x()), y)) < 128
                && qGray(imagen.pixel(int(titulo.right()) - 2, y)) < 128;
        QVERIFY(subrayado);
    }

    // Text past the text area is cut at y 720; the older contact block ends there, in 10-point
    // Courier New from the left edge, and only under a stored page.
    void loQueNoCabeSeCortaYElContactoTerminaEnElBorde()
    {
        // Forty lines of 26 points need 1040, while the text area is 648 high, so the page is sure
        // to overflow.
        QJsonObject configuracion {
            {"portada_html", u"<div>Linea</div>"_s.repeated(40)},
            {"portada_alineacion", u"left"_s},
            {"portada_contacto", u"Tel 555 0100\nana@ejemplo.test"_s},
        };
        const PdfPrueba pdf(pagina(configuracion, Portada::Datos {}));
        const QImage imagen = pdf.imagen(0);
        // Lines reach down to the cut but draw nothing below it, right of the contact block.
        for (int y = 721; y < 792; ++y) {
            for (int x = 300; x < 522; ++x)
                QVERIFY2(qGray(imagen.pixel(x, y)) > 250, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        }
        const QRectF correo = pdf.cajaDe(0, u"ana@ejemplo.test"_s);
        // The block is placed from its end: the last contact line rests on the lower edge of the
        // text area and the others stack upwards from it.
        QVERIFY2(std::abs(correo.bottom() - 720) <= 2,
                 qPrintable(QString::number(correo.bottom())));
        QVERIFY(std::abs(correo.left() - 90) < 1);
        const QRectF telefono = pdf.cajaDe(0, u"Tel"_s);
        QVERIFY(telefono.bottom() < correo.top() + 1);
        QVERIFY(std::abs(telefono.left() - 90) < 1);
        // A 10-point monospaced face: 6 points a character.
        QVERIFY2(std::abs(correo.width() - 16 * 6) < 1.5,
                 qPrintable(QString::number(correo.width())));

        // Only the HTML is replaced, and the contact is still stored. Spaces alone count as no
        // page, so the default title appears and the contact does not.
        configuracion.insert("portada_html", u"   "_s);
        const PdfPrueba porDefecto(pagina(configuracion, Portada::Datos {}));
        // A text that is not on the page gives a null rectangle, which is what this check relies
        // on.
        QVERIFY(porDefecto.cajaDe(0, u"Tel"_s).isNull());
        QVERIFY(!porDefecto.cajaDe(0, u"SIN"_s).isNull());
    }

    // Values of another type count as absent.
    void otrosTiposCuentanComoAusentes()
    {
        // A number as HTML and a boolean as alignment both fall back to the defaults.
        const QJsonObject configuracion {{"portada_html", 5}, {"portada_alineacion", true}};
        const PdfPrueba pdf(pagina(configuracion, Portada::Datos {}));
        // "Escrito por" has no alignment of its own, so its position shows the page's default:
        // centred on 306, the middle of the 612-point width.
        const QRectF escritoPor = pdf.cajaDe(0, u"Escrito"_s) | pdf.cajaDe(0, u"por"_s);
        QVERIFY(std::abs(escritoPor.center().x() - 306) < 2);
    }
};

REGISTRAR_PRUEBA(tst_Portada)
#include "tst_Portada.moc"
