/*
 * Checks the answer text widget at three levels. TextoCV::bloques is compared as plain lists of
 * marks and texts, TextoCV::atribuido as a document fragment whose formatted runs the helpers read
 * back, and the widget itself by its block formats, geometry and reaction to clicks. The helpers
 * in the unnamed namespace turn rendered text into simple lists, so most tests are data tables
 * next to a short comparison. Tests that replace the text use a freshly built view as the
 * reference. The environment and desktop objects are shared by the whole class and reset in init,
 * before every test function and data row.
 */
#include "consultor/TextoCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "consultor/EstiloCV.h"
#include "consultor/PanelCorvalis.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Corvalis.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QLayout>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;

namespace {

// U+2009, the thin space expected on either side of a chip's label.
const QString fino = QString(QChar(0x2009));

// The blocks written as "mark|text", an empty mark for a paragraph.
QStringList escritos(const QList<TextoCV::Bloque> &lista)
{
    QStringList salida;
    // An item numbered "1." with text "a" comes out as "1.|a". A paragraph has no mark, so
    // value_or gives an empty string and the entry starts with the bar, as in "|b".
    for (const TextoCV::Bloque &bloque : lista)
        salida.append(bloque.vineta.value_or(QString()) + u'|' + bloque.texto);
    return salida;
}

// A run of rendered text and the format it is drawn with.
struct Corrida
{
    QString texto;
    QTextCharFormat formato;
};

// The runs of a fragment, as a document holding it lays them out.
QList<Corrida> tramos(const QTextDocumentFragment &fragmento, QTextDocument &documento)
{
    // The fragment goes in at position 0, so callers pass an empty document. It belongs to the
    // caller so that its whole text can be checked as well as the runs.
    QTextCursor(&documento).insertFragment(fragmento);
    QList<Corrida> lista;
    // Walking block by block and then fragment by fragment leaves paragraph separators out of the
    // runs. A new run starts wherever the character format changes, which is what lets the tests
    // tell bold, chip and highlighted text apart.
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next())
        for (auto it = bloque.begin(); !it.atEnd(); ++it)
            lista.append({it.fragment().text(), it.fragment().charFormat()});
    return lista;
}

// Adds one entry per anchor run, not per distinct target. A chip broken into two anchor runs would
// list its link twice, so the expected lists also check that a chip stays in one run.
QStringList enlaces(const QList<Corrida> &lista)
{
    QStringList salida;
    for (const Corrida &tramo : lista)
        if (tramo.formato.isAnchor())
            salida.append(tramo.formato.anchorHref());
    return salida;
}

// True for the search colour only: pure yellow at 45% opacity. The brush style is tested too,
// because a format without a background still returns a colour. Alpha has a tolerance because
// QColor keeps it as an integer, and 0.45 does not come back exactly.
bool resaltado(const QTextCharFormat &formato)
{
    const QColor fondo = formato.background().color();
    return formato.background().style() != Qt::NoBrush && fondo.red() == 255 && fondo.green() == 255
        && fondo.blue() == 0 && qAbs(fondo.alphaF() - 0.45) < 0.01;
}

// The highlighted stretches of the rendered text, joined where they touch.
QStringList marcados(const QTextDocumentFragment &fragmento)
{
    QTextDocument documento;
    QStringList salida;
    // Remembers whether the previous run was highlighted. Without it, two matches that touch, or
    // one match crossing a change of format, would be reported in pieces that depend on how the
    // runs happen to be split.
    bool seguido = false;
    for (const Corrida &tramo : tramos(fragmento, documento)) {
        const bool marca = resaltado(tramo.formato);
        if (marca && seguido)
            salida.last() += tramo.texto;
        else if (marca)
            salida.append(tramo.texto);
        seguido = marca;
    }
    return salida;
}

// Reads the identifier stored as a property on the cursor's block, which names the script row
// whatever its text or position. It gives an empty string if the block has no such property.
QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

// Where the first run linking to `href` is drawn in `texto`'s viewport.
std::optional<QPoint> puntoDelEnlace(TextoCV &texto, const QString &href)
{
    QTextDocument *documento = texto.document();
    for (QTextBlock bloque = documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment tramo = it.fragment();
            if (tramo.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(documento);
            // Aims at the middle of the run, away from its edges, where a click could land on the
            // neighbouring text. For "web", three characters long, this is one character in,
            // between "w" and "e".
            cursor.setPosition(tramo.position() + tramo.length() / 2);
            // cursorRect answers in viewport coordinates, so the point can go straight to a click
            // on the viewport. It depends on the current layout, so the view must already be shown
            // at its final size.
            return texto.cursorRect(cursor).center();
        }
    }
    return std::nullopt;
}

} // namespace

// Stands in for the browser: registered with QDesktopServices, it records the addresses it is
// asked to open. QDesktopServices finds the method by its name, so abrir has to be a slot taking a
// QUrl.
class ManejadorUrl : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> pedidas;

public Q_SLOTS:
    void abrir(const QUrl &url) { pedidas.append(url); }
};

// The consultant's answer text: blocks with their bullets and renumbered items, inline Markdown
// and nothing more, scene references as chips that lead to their scene, darker bold text, the
// search highlighted, and nothing an answer names ever loaded or opened.
class tst_TextoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

private Q_SLOTS:
    // iniciar reports through a string, and an empty one counts as success. QVERIFY2 stops the run
    // here if the environment could not be prepared.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_TextoCV").isEmpty(), "entorno"); }
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // state left by the previous one.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    void bloques_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("bloques");
        // The written numbers are ignored and items are counted afresh. The blank line ends the
        // first list, so "7." becomes "1." again.
        QTest::newRow("números que vuelven a empezar")
            << "1. a\n2. b\n\n7. c" << QStringList {"1.|a", "2.|b", "1.|c"};
        // A plain line between two items becomes a paragraph of its own but does not end the list,
        // so "9)" carries on as "2.". The closing bracket is accepted and shown as a full stop.
        QTest::newRow("una línea dentro de la lista")
            << "5) a\nb\n9) c" << QStringList {"1.|a", "|b", "2.|c"};
        QTest::newRow("viñetas") << "- uno\n* dos\n• tres"
                                 << QStringList {"•|uno", "•|dos", "•|tres"};
        QTest::newRow("viñeta sangrada") << "  \t- uno  " << QStringList {"•|uno"};
        QTest::newRow("título") << "## Título" << QStringList {"|Título"};
        QTest::newRow("almohadilla dentro") << "a # b" << QStringList {"|a # b"};
        QTest::newRow("dos líneas seguidas") << "uno\ndos" << QStringList {"|uno\ndos"};
        QTest::newRow("párrafos") << "uno\n\n\ndos" << QStringList {"|uno", "|dos"};
        QTest::newRow("vacío") << "" << QStringList {};
        QTest::newRow("sólo espacios") << " \t\n  " << QStringList {};
        // Carriage returns are dropped rather than treated as line breaks: "\r\n" leaves one
        // newline, and the lone "\r" joins "dos" and "tres".
        QTest::newRow("retornos") << "uno\r\ndos\rtres" << QStringList {"|uno\ndostres"};
        // Nine digits still make an item number, and since items are recounted the value itself is
        // not kept.
        QTest::newRow("número de nueve cifras") << "123456789. x" << QStringList {"1.|x"};
        // An asterisk is a bullet only when a space follows it, so bold text at the start of a
        // line stays a paragraph with its marks still in place for the inline pass.
        QTest::newRow("negrita no es viñeta") << "**x** y" << QStringList {"|**x** y"};
        QTest::newRow("guion sin espacio") << "-x" << QStringList {"|-x"};
    }
    void bloques()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, bloques);
        QCOMPARE(escritos(TextoCV::bloques(texto)), bloques);
    }

    // Scene references, however written, become chips linking to the number as written.
    void referenciasDeEscena_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("enlaces");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("esc.") << "Ve a [[esc. 12]]." << QStringList {"tlesc:12"}
                              << u"Ve a "_s + fino + u"esc. 12"_s + fino + u"."_s;
        QTest::newRow("ESC") << "[[ESC 12]]" << QStringList {"tlesc:12"}
                             << fino + u"esc. 12"_s + fino;
        // The label is always rewritten as "esc." plus the number, while the link keeps the number
        // as written, letter included.
        QTest::newRow("escena con espacios")
            << "[[ escena 12a ]]" << QStringList {"tlesc:12a"} << fino + u"esc. 12a"_s + fino;
        QTest::newRow("pegado") << "[[esc12]]" << QStringList {"tlesc:12"}
                                << fino + u"esc. 12"_s + fino;
        // A number of nine characters is too long for a reference, so the brackets stay as typed
        // and no link is made.
        QTest::newRow("nueve caracteres")
            << "[[esc. 123456789]]" << QStringList {} << "[[esc. 123456789]]";
        QTest::newRow("sin número") << "[[esc.]]" << QStringList {} << "[[esc.]]";
    }
    void referenciasDeEscena()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, enlaces);
        QFETCH(QString, mostrado);
        const QTextDocumentFragment fragmento = TextoCV::atribuido(texto, {});
        QCOMPARE(fragmento.toRawText(), mostrado);
        QTextDocument documento;
        const QList<Corrida> lista = tramos(fragmento, documento);
        // The leading :: is needed because QFETCH has just declared a local variable with the
        // helper's name, which hides the function.
        QCOMPARE(::enlaces(lista), enlaces);
        for (const Corrida &tramo : lista) {
            if (!tramo.formato.isAnchor())
                continue;
            // Chips carry their own colours, size and weight, whatever the text around them uses.
            QCOMPARE(tramo.formato.background().color(), EstiloCV::ambar100);
            QCOMPARE(tramo.formato.foreground().color(), EstiloCV::ambar800);
            QCOMPARE(tramo.formato.fontPointSize(), 11.0);
            QCOMPARE(tramo.formato.fontWeight(), int(QFont::DemiBold));
        }
    }

    void negritaMasOscura()
    {
        QTextDocument documento;
        const QList<Corrida> lista
            = tramos(TextoCV::atribuido(u"es **fuerte** aquí"_s, {}), documento);
        QCOMPARE(documento.toPlainText(), u"es fuerte aquí"_s);
        // Guards against a loop that proves nothing. If bold were ignored and the sentence came
        // out as a single run, the comparison inside would hold as false against false, and only
        // this flag would show that no bold run was found.
        bool vista = false;
        for (const Corrida &tramo : lista) {
            const bool fuerte = tramo.formato.fontWeight() >= QFont::Bold;
            QCOMPARE(fuerte, tramo.texto == u"fuerte");
            if (fuerte) {
                QCOMPARE(tramo.formato.foreground().color(), EstiloCV::gris900);
                vista = true;
            }
        }
        QVERIFY(vista);
    }

    // Emphasis opened on one line and closed on the next covers the kept line break.
    void enfasisAtraviesaElSalto()
    {
        QTextDocument documento;
        const QList<Corrida> lista = tramos(TextoCV::atribuido(u"*x\ny*"_s, {}), documento);
        // The raw text is compared because toPlainText turns both line and paragraph separators
        // into a newline. U+2028 here shows that the break stays inside one block.
        QCOMPARE(documento.toRawText(), u"x"_s + QChar(QChar::LineSeparator) + u"y"_s);
        for (const Corrida &tramo : lista)
            QVERIFY(tramo.formato.fontItalic());
    }

    // Block-level Markdown, raw HTML and control characters are shown as typed.
    void loQueNoEsEnLineaQuedaComoSeEscribio_data()
    {
        // These texts go straight to atribuido, which handles the inside of a block. List marks
        // are taken off earlier by bloques, so "1. uno" arriving here is ordinary text and must
        // keep its number.
        QTest::addColumn<QString>("texto");
        QTest::newRow("cita") << "> cita";
        QTest::newRow("más") << "+ más";
        QTest::newRow("definición de enlace") << "[a]: http://x";
        QTest::newRow("html") << "<b>x</b>";
        QTest::newRow("número") << "1. uno";
        QTest::newRow("regla") << "***";
        QTest::newRow("guiones") << "---";
        QTest::newRow("iguales") << "===";
        QTest::newRow("bloque de código") << "```";
        QTest::newRow("título") << "# uno";
        QTest::newRow("control") << u"a\u0001b\u001fc"_s;
        QTest::newRow("negrita sin cerrar") << "**abierta";
    }
    void loQueNoEsEnLineaQuedaComoSeEscribio()
    {
        QFETCH(QString, texto);
        QTextDocument documento;
        const QList<Corrida> lista = tramos(TextoCV::atribuido(texto, {}), documento);
        QCOMPARE(documento.toPlainText(), texto);
        QVERIFY(enlaces(lista).isEmpty());
    }

    // An image is its alt text: nothing is read from where it points.
    void unaImagenEsSuTextoAlternativo()
    {
        const QString texto = u"![alt](file:///etc/hostname)"_s;
        QTextDocument documento;
        const QList<Corrida> lista = tramos(TextoCV::atribuido(texto, {}), documento);
        QCOMPARE(documento.toPlainText(), u"alt"_s);
        for (const Corrida &tramo : lista)
            QVERIFY(!tramo.formato.isImageFormat());
        TextoCV vista(texto, true);
        vista.resize(368, 100);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QCOMPARE(vista.document()->toPlainText(), u"alt"_s);
        // Asks for the resource directly, as the document would when drawing an image, and expects
        // a null answer for a local file.
        QVERIFY(vista.loadResource(QTextDocument::ImageResource, QUrl(u"file:///etc/hostname"_s))
                    .isNull());
    }

    void elResaltado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resaltar");
        QTest::addColumn<QStringList>("marcados");
        // Matching ignores case and accents, but the highlighted text keeps its own spelling.
        QTest::newRow("sin tildes ni mayúsculas") << "La Acción sigue"
                                                  << "accion" << QStringList {"Acción"};
        QTest::newRow("dos seguidas") << "aaaa"
                                      << "aa" << QStringList {"aaaa"};
        // The search resumes after the end of a match. In "aaa" the first match takes positions 0
        // and 1, and the single "a" left cannot match "aa".
        QTest::newRow("sin solaparse") << "aaa"
                                       << "aa" << QStringList {"aa"};
        // The search runs over the rendered text, here just "x", so Markdown marks cannot be
        // found.
        QTest::newRow("marcas de markdown") << "**x**"
                                            << "**" << QStringList {};
        // The match covers the label without its thin spaces, so part of the chip is highlighted
        // and the rest is not.
        QTest::newRow("dentro de una ficha") << "ver [[esc. 12]]"
                                             << "esc. 12" << QStringList {"esc. 12"};
        QTest::newRow("recortado") << "La Acción"
                                   << " \taccion\t " << QStringList {"Acción"};
        // The search is trimmed first, and one made only of blanks marks nothing instead of
        // matching every gap.
        QTest::newRow("vacío") << "La Acción"
                               << " \t" << QStringList {};
        QTest::newRow("dentro de un énfasis") << "muy *lento* ahora"
                                              << "lent" << QStringList {"lent"};
    }
    void elResaltado()
    {
        QFETCH(QString, texto);
        QFETCH(QString, resaltar);
        QFETCH(QStringList, marcados);
        QCOMPARE(::marcados(TextoCV::atribuido(texto, resaltar)), marcados);
    }

    // Paragraphs stand 10 apart in the voice and 6 otherwise, with their line spacing; an item's
    // mark hangs in the margin in grey.
    void laVista_data()
    {
        QTest::addColumn<bool>("voz");
        QTest::newRow("voz") << true;
        QTest::newRow("secundario") << false;
    }
    void laVista()
    {
        QFETCH(bool, voz);
        TextoCV vista(u"Primero.\n\n- uno\n- dos"_s, voz);
        QTextDocument *documento = vista.document();
        QCOMPARE(documento->blockCount(), 3);
        QCOMPARE(documento->defaultFont().pointSizeF(), voz ? 15.0 : 13.0);
        if (voz)
            QCOMPARE(documento->defaultFont().families().value(0), u"Iowan Old Style"_s);
        const QTextBlock primero = documento->begin();
        QCOMPARE(primero.text(), u"Primero."_s);
        // The gap is a top margin on the blocks that follow, so the first one has none and the
        // text starts flush with the top of the view.
        QCOMPARE(primero.blockFormat().topMargin(), 0.0);
        const QTextBlock item = primero.next();
        QCOMPARE(item.text(), u"•\tuno"_s);
        QCOMPARE(item.blockFormat().topMargin(), voz ? 10.0 : 6.0);
        QCOMPARE(item.blockFormat().lineHeight(), voz ? 5.0 : 2.0);
        // With this type the line height is extra distance added between lines, not the height of
        // a line, so 5 and 2 are spacings.
        QCOMPARE(item.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        QVERIFY(item.blockFormat().leftMargin() > 6);
        // The negative indent cancels the left margin on the first line only. The mark therefore
        // starts at the edge, and the tab after it carries the text to the margin where wrapped
        // lines begin.
        QCOMPARE(item.blockFormat().textIndent(), -item.blockFormat().leftMargin());
        QCOMPARE(item.begin().fragment().charFormat().foreground().color(), EstiloCV::gris500);
        QCOMPARE(vista.palette().color(QPalette::Text), EstiloCV::gris800);
        QVERIFY(vista.isReadOnly());
        QVERIFY(vista.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(vista.openLinks(), false);
    }

    // An item's wrapped lines start where its first line's text does, right of the mark.
    void laSangriaCuelga()
    {
        TextoCV vista(u"- uno que es largo y envuelve en dos líneas o más, para ver la sangría"_s,
                      true);
        vista.resize(368, 200);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QTextDocument *documento = vista.document();
        const QTextBlock item = documento->begin();
        QTextLayout *disposicion = item.layout();
        // The comparison needs a real second line; at 368 wide the sentence has to wrap.
        QVERIFY(disposicion->lineCount() >= 2);
        QTextCursor texto(documento);
        texto.setPosition(item.position() + 2); // past the mark and its tab
        QTextCursor segunda(documento);
        // textStart counts from the start of the block, so the block's position is added to get a
        // document position.
        segunda.setPosition(item.position() + disposicion->lineAt(1).textStart());
        QCOMPARE(vista.cursorRect(texto).left(), vista.cursorRect(segunda).left());
        QTextCursor marca(documento);
        marca.setPosition(item.position());
        QVERIFY(vista.cursorRect(marca).left() < vista.cursorRect(texto).left());
    }

    // As tall as its document at the width it gets, whatever the length.
    void tanAltoComoSuTexto()
    {
        TextoCV corto(u"Una línea."_s, false);
        TextoCV largo(QString(u"Una frase que se repite. "_s).repeated(60), false);
        QWidget ventana;
        auto *columna = new QVBoxLayout(&ventana);
        columna->addWidget(&corto);
        columna->addWidget(&largo);
        // The stretch takes the spare height of the window, so the views are not pulled taller
        // than their text.
        columna->addStretch();
        ventana.resize(368, 1200);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // Waits, because the height settles only once the layout has given the view its width. The
        // document's height may be fractional and is rounded up so that the last line is not cut.
        QTRY_COMPARE(largo.height(), qCeil(largo.document()->size().height()));
        QVERIFY(largo.height() > corto.height() * 5);
        QCOMPARE(largo.verticalScrollBar()->maximum(), 0);
        QCOMPARE(TextoCV(QString(), true).document()->toPlainText(), QString());
        // Both views live on the stack, but the layout made them children of ventana. ventana is
        // declared later and so destroyed first, and it would delete them as its own; detaching
        // them avoids a double destruction.
        corto.setParent(nullptr);
        largo.setParent(nullptr);
    }

    // A new text in place of the old shows exactly what a view made with it would, whether it
    // grows at its end, changes in its middle or highlights something else.
    void otroTextoEnSuLugar_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<QString>("resaltar");

        // Three blocks: a paragraph with a chip and two numbered items. The rows start from or
        // return to this text, so a change can fall in the last block, in the middle or in all of
        // them.
        const QString parrafos = u"Primero con [[esc. 3]].\n\n1. uno\n2. dos"_s;
        QTest::newRow("crece al final") << parrafos << parrafos + u" y tres"_s << QString();
        QTest::newRow("un párrafo más")
            << parrafos << parrafos + u"\n\nOtro **más**."_s << QString();
        QTest::newRow("cambia en medio")
            << parrafos << u"Primero con [[esc. 3]].\n\n- uno\n2. dos"_s << QString();
        QTest::newRow("otro resaltado") << parrafos << parrafos << u"uno"_s;
        QTest::newRow("se acorta") << parrafos << u"Primero con [[esc. 3]]."_s << QString();
        QTest::newRow("se vacía") << parrafos << QString() << QString();
        QTest::newRow("desde vacío") << QString() << parrafos << QString();
    }
    void otroTextoEnSuLugar()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(QString, resaltar);

        TextoCV vista(antes, true);
        vista.ponerTexto(despues, resaltar);
        const TextoCV nueva(despues, true, resaltar);
        // The HTML carries the formats as well as the text, so a leftover margin, colour or
        // highlight shows up as a difference. The block count and the height at a fixed width then
        // compare structure and layout.
        QCOMPARE(vista.document()->toHtml(), nueva.document()->toHtml());
        QCOMPARE(vista.document()->blockCount(), nueva.document()->blockCount());
        QCOMPARE(vista.heightForWidth(368), nueva.heightForWidth(368));
    }

    // One view going through several searches over the same text ends exactly as a view made
    // with the last one: the marks of the earlier searches leave no trace, the chips and bold
    // runs under them get their own formats back, and item marks are never highlighted.
    void otraBusquedaSobreElMismoTexto_data()
    {
        QTest::addColumn<QStringList>("busquedas");
        QTest::newRow("una y nada") << QStringList {u"acción"_s, QString()};
        QTest::newRow("una ficha y otra cosa") << QStringList {u"esc. 3"_s, u"ACCION"_s};
        // Typing and then deleting a letter moves through nested matches, so each step must clear
        // a wider or narrower highlight than the one it sets.
        QTest::newRow("crece letra a letra")
            << QStringList {u"e"_s, u"es"_s, u"esc"_s, u"esc."_s, u"es"_s};
        // "•" and "1." occur only in item marks, which are not part of a block's text, so these
        // searches must highlight nothing.
        QTest::newRow("la marca de un punto") << QStringList {u"•"_s, u"1."_s, u"uno"_s};
        QTest::newRow("negrita") << QStringList {u"fuerte"_s, u"rte y"_s, u" "_s};
    }
    void otraBusquedaSobreElMismoTexto()
    {
        QFETCH(QStringList, busquedas);
        const QString texto = u"La acción sigue en [[esc. 3]] y **fuerte y claro**.\n\n"
                              u"- uno con Acción\n1. uno más\n2. dos [[escena 3]]\n\n"
                              u"Otra línea\nque sigue con esc. y *acción*"_s;
        // The same view is kept through the whole loop, so traces of earlier searches would pile
        // up and show against the fresh view built at each step.
        TextoCV vista(texto, true);
        for (const QString &busqueda : std::as_const(busquedas)) {
            vista.ponerTexto(texto, busqueda);
            const TextoCV nueva(texto, true, busqueda);
            QCOMPARE(vista.document()->toHtml(), nueva.document()->toHtml());
            // Each block highlights what its attributed text does.
            const QList<TextoCV::Bloque> lista = TextoCV::bloques(texto);
            // The document's blocks and the list from bloques are walked in step, which relies on
            // one document block per Bloque. The line break in the last paragraph stays inside its
            // block and does not upset the pairing.
            QTextBlock bloque = vista.document()->begin();
            for (const TextoCV::Bloque &suyo : lista) {
                QVERIFY(bloque.isValid());
                QStringList enLaVista;
                bool seguido = false;
                for (auto it = bloque.begin(); !it.atEnd(); ++it) {
                    const bool marca = resaltado(it.fragment().charFormat());
                    if (marca && seguido)
                        enLaVista.last() += it.fragment().text();
                    else if (marca)
                        enLaVista.append(it.fragment().text());
                    seguido = marca;
                }
                // The expected marks come from the block's text alone, without its bullet or
                // number, so a highlighted mark in the view would make the lists differ.
                QCOMPARE(enLaVista, marcados(TextoCV::atribuido(suyo.texto, busqueda)));
                bloque = bloque.next();
            }
        }
    }

    // A long answer full of references and lists is shown whole.
    void unaRespuestaLarga()
    {
        QString texto;
        // Each round adds 56 characters and two blocks, a paragraph with an unclosed bracket and
        // an item, so about 3,650 rounds reach the limit and the block count is far above 1000.
        while (texto.size() < 200 * 1024)
            texto += u"Una **frase** con [[esc. 7]] y *énfasis* [roto\r\n- punto\n"_s;
        TextoCV vista(texto, true);
        QVERIFY(vista.document()->blockCount() > 1000);
        QVERIFY(vista.document()->toPlainText().contains(u"esc. 7"));
    }

    // In the panel: a click on a chip goes to its scene; a click on a web link opens nothing.
    void enElPanel()
    {
        const QJsonArray contenido {escena("h1", "INT. COCINA - DIA"), accion("a1", "Uno."),
                                    escena("h2", "EXT. PATIO - NOCHE"), accion("fin", "Dos.")};
        const QString codigo = crearGuion(m_entorno, contenido);
        const QString respuesta = u"Mira [[esc. 2]] y [web](https://ejemplo.test)."_s;
        ponerRegistro(m_entorno, codigo,
                      {{"mensajes",
                        QJsonArray {QJsonObject {{"id", 1},
                                                 {"rol", "corvalis"},
                                                 {"estado", "listo"},
                                                 {"contenido", respuesta}}}}});
        // Stored before the window is opened, so the setting is already in place when the panel is
        // looked up below.
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QTRY_COMPARE(corvalis.mensajes().size(), 1);
        PanelCorvalis *panel = editor->findChild<PanelCorvalis *>();
        QVERIFY(panel);
        auto *texto = new TextoCV(corvalis.mensajes().first().value("contenido").toString(), true);
        panel->conversacion()->layout()->addWidget(texto);
        // The click points are computed from the layout, so the test waits until the widget is
        // visible and has a real height.
        QTRY_VERIFY(texto->isVisible() && texto->height() > 10);

        ManejadorUrl manejador;
        // Https addresses now go to the recorder, so a link opened by mistake is noted instead of
        // starting a browser.
        QDesktopServices::setUrlHandler(u"https"_s, &manejador, "abrir");
        VistaGuion &vista = editor->editor()->vista();
        // The cursor is parked at the end of the last row, outside the target scene's heading, so
        // that reaching "h2" later can only come from a jump.
        QTextCursor final(vista.documento()->lastBlock());
        final.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(final);
        const int antes = vista.cursor().position();

        const std::optional<QPoint> web = puntoDelEnlace(*texto, u"https://ejemplo.test"_s);
        QVERIFY(web);
        QTest::mouseClick(texto->viewport(), Qt::LeftButton, {}, *web);
        QCOMPARE(vista.cursor().position(), antes);

        const std::optional<QPoint> chip = puntoDelEnlace(*texto, u"tlesc:2"_s);
        QVERIFY(chip);
        QTest::mouseClick(texto->viewport(), Qt::LeftButton, {}, *chip);
        // The chip's number counts scenes, not rows: scene 2 is the heading "h2", although it is
        // the third row of the script. The cursor must land at the start of that heading.
        QTRY_COMPARE(renglonDelCursor(vista), u"h2"_s);
        QCOMPARE(vista.cursor().positionInBlock(), 0);

        // The handler is registered for the whole process, so it is removed before its local
        // object goes away. The records are read after both clicks.
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QVERIFY(manejador.pedidas.isEmpty());
        QVERIFY(m_escritorio.abiertas().isEmpty());
    }
};

// Both Q_OBJECT classes are defined in this source file, so the moc output has to be included here
// for their meta-objects and slots to exist.
REGISTRAR_PRUEBA(tst_TextoCV)
#include "tst_TextoCV.moc"
