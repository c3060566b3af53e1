/*
 * Checks that VistaGuion::leerRenglones rebuilds a script's lines from the paragraphs that mostrar
 * put in the document. A paragraph's format carries its line's id, type and flags, and the
 * previous lines passed to leerRenglones supply what the text alone can't: raw HTML, original text
 * and the remaining data. Editing can leave several paragraphs with one id, so reading also
 * decides which of them keeps it and writes new ids into the others. The tests follow one pattern:
 * show lines, change the document, read it back against the previous lines, and compare both the
 * result and the ids left in the text.
 */
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace EstiloGuion;

namespace {

using Formato = QMap<QString, QString>;

// html becomes htmlCrudo, which stays empty unless a test gives it. The shorter overload below
// wraps its text in one run without format.
Renglon renglon(const QString &id, const QString &tipo, const QList<Tramo> &tramos,
                const QJsonObject &resto = {}, const std::optional<QString> &html = {})
{
    return Renglon(id, tipo, tramos, html, resto);
}

Renglon renglon(const QString &id, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return renglon(id, tipo, {Tramo {texto, {}}}, resto);
}

QStringList idsDe(const QList<Renglon> &renglones)
{
    QStringList ids;
    for (const Renglon &r : renglones)
        ids.append(r.id);
    return ids;
}

// Reads the ids from the paragraphs' own formats, not from lines already read. This is how a test
// sees whether leerRenglones wrote its new ids back into the document.
QStringList idsDelTexto(VistaGuion &vista)
{
    QStringList ids;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        ids.append(b.blockFormat().property(renglonId).toString());
    return ids;
}

// Every field, `textoOriginal` included (line equality leaves it out).
void compararCampos(const QList<Renglon> &leidos, const QList<Renglon> &esperados)
{
    // A failed QCOMPARE returns from this helper only, and the calling test goes on with the
    // failure recorded. Checking the sizes first keeps the loop from reaching past the end of the
    // shorter list.
    QCOMPARE(leidos.size(), esperados.size());
    for (qsizetype i = 0; i < leidos.size(); ++i) {
        const Renglon &a = leidos.at(i);
        const Renglon &b = esperados.at(i);
        QCOMPARE(a.id, b.id);
        QCOMPARE(a.tipo, b.tipo);
        QCOMPARE(a.tramos, b.tramos);
        QCOMPARE(a.htmlCrudo, b.htmlCrudo);
        QCOMPARE(a.textoOriginal, b.textoOriginal);
        QCOMPARE(a.resto, b.resto);
    }
}

// setBlockFormat replaces the whole format, so the change starts from the current one; a fresh
// format would lose the paragraph's id and type. Merging a format would not do either, since a
// merge can't clear a property.
void cambiarBloque(VistaGuion &vista, int numero, const std::function<void(QTextBlockFormat &)> &f)
{
    QTextCursor cursor(vista.documento()->findBlockByNumber(numero));
    QTextBlockFormat formato = cursor.blockFormat();
    f(formato);
    cursor.setBlockFormat(formato);
}

// The tests address these lines by position: 0 has notes, a scene number and raw HTML, 1 a forced
// page break, 3 and 4 form a dual dialogue, 5 is omitted and 6 stores the omission as false.
// Inserting or reordering lines here means adjusting those indexes.
QList<Renglon> guionVariado()
{
    const QJsonObject conNotas {{QStringLiteral("notas"), QJsonArray {QStringLiteral("n1")}},
                                {QStringLiteral("numero_escena"), QStringLiteral("4A")}};
    return {
        renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"),
                {Tramo {QStringLiteral("int. cocina - noche"), {}}}, conNotas,
                QStringLiteral("<b>int. cocina - noche</b>")),
        // A heading whose runs say "bold" shows as every heading does.
        renglon(QStringLiteral("e00000002"), QStringLiteral("scene_heading"),
                {Tramo {QStringLiteral("ext. patio"),
                        {{QStringLiteral("font-weight"), QStringLiteral("bold")}}}},
                {{QStringLiteral("saltoPaginaForzado"), true}}),
        renglon(
            QStringLiteral("e00000003"), QStringLiteral("action"),
            {Tramo {QStringLiteral("Marta "), {}},
             Tramo {QStringLiteral("cuenta"),
                    {{QStringLiteral("font-weight"), QStringLiteral("bold")},
                     {QStringLiteral("font-style"), QStringLiteral("italic")}}},
             Tramo {QStringLiteral(" las "),
                    {{QStringLiteral("color"), QStringLiteral("#ff0000")}}},
             Tramo {QStringLiteral("monedas"),
                    {{QStringLiteral("text-decoration"), QStringLiteral("underline line-through")},
                     {QStringLiteral("background-color"), QStringLiteral("#fde047")}}}}),
        renglon(QStringLiteral("e00000004"), QStringLiteral("character"), QStringLiteral("marta"),
                {{QStringLiteral("grupoDialogoDual"), QStringLiteral("g1")},
                 {QStringLiteral("ladoDialogoDual"), QStringLiteral("izquierda")}}),
        renglon(QStringLiteral("e00000005"), QStringLiteral("dialogue"),
                QStringLiteral("No alcanza.\nNunca alcanza."),
                {{QStringLiteral("grupoDialogoDual"), QStringLiteral("g1")},
                 {QStringLiteral("ladoDialogoDual"), QStringLiteral("izquierda")}}),
        renglon(QStringLiteral("e00000006"), QStringLiteral("scene_heading"),
                QStringLiteral("int. sotano - dia"), {{QStringLiteral("omitida"), true}}),
        renglon(QStringLiteral("e00000007"), QStringLiteral("action"), QStringLiteral("Oscuro."),
                {{QStringLiteral("omitida"), false}}),
        renglon(QStringLiteral("e00000008"), QStringLiteral("transition"), QString()),
    };
}

} // namespace

class tst_LecturaRenglones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A modoNoche value left by an earlier run is dropped, so the views start without one
        // stored.
        QSettings().remove(QStringLiteral("modoNoche"));
    }

    void guionIntactoVuelveIgualCampoPorCampo()
    {
        VistaGuion vista;
        // The script mixes cases that could be lost on the way through the document: headings
        // stored in lower case, runs with several styles, a line break inside a dialogue and an
        // empty last line.
        const QList<Renglon> renglones = guionVariado();
        vista.mostrar(renglones);
        compararCampos(vista.leerRenglones(renglones), renglones);
        QCOMPARE(idsDelTexto(vista), idsDe(renglones));
    }

    void escribirConservaIdYDatosDelServidor()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = guionVariado();
        vista.mostrar(renglones);
        QTextCursor cursor(vista.documento()->findBlockByNumber(0));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(cursor);
        vista.insertarTexto(QStringLiteral(" 2"));

        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        const Renglon &antes = renglones.at(0);
        const Renglon &ahora = leidos.at(0);
        QCOMPARE(ahora.id, antes.id);
        // The stored text keeps the case it was typed in.
        QCOMPARE(ahora.tramos, QList<Tramo>({Tramo {QStringLiteral("int. cocina - noche 2"), {}}}));
        // Typing changes the runs alone. The raw HTML and the original text still belong to the
        // line as it was before the edit, so they come back from the previous line and not from
        // what the paragraph now says.
        QCOMPARE(ahora.htmlCrudo, antes.htmlCrudo);
        QCOMPARE(ahora.textoOriginal, antes.textoOriginal);
        QCOMPARE(ahora.resto, antes.resto);
        compararCampos(leidos.mid(1), renglones.mid(1));
    }

    void partirUnParrafo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("conservaElId"); // which of the two paragraphs

        // The longer half keeps the id. Cutting "abcdefgh" at 5 gives "abcde" and "fgh", so
        // paragraph 0 keeps it; cutting at 2 gives "ab" and "cdefgh", so paragraph 1 does. At 4
        // both have four letters and the first one wins.
        QTest::newRow("la primera parte es más larga") << QStringLiteral("abcdefgh") << 5 << 0;
        QTest::newRow("la segunda parte es más larga") << QStringLiteral("abcdefgh") << 2 << 1;
        QTest::newRow("partes iguales: la primera") << QStringLiteral("abcdefgh") << 4 << 0;
        QTest::newRow("al final: la que tiene texto") << QStringLiteral("abcdefgh") << 8 << 0;
        QTest::newRow("al principio: la que tiene texto") << QStringLiteral("abcdefgh") << 0 << 1;
    }

    void partirUnParrafo()
    {
        QFETCH(QString, texto);
        QFETCH(int, columna);
        QFETCH(int, conservaElId);

        VistaGuion vista;
        const QList<Renglon> renglones {
            renglon(QStringLiteral("e00000001"), QStringLiteral("action"), texto,
                    {{QStringLiteral("notas"), QJsonArray {QStringLiteral("n1")}}}),
            renglon(QStringLiteral("e00000002"), QStringLiteral("action"), QStringLiteral("Fin."))};
        vista.mostrar(renglones);
        QTextCursor cursor(vista.documento()->begin());
        // The paragraph is the first of the document and starts at position 0, so the column can
        // be used directly as a document position.
        cursor.setPosition(columna);
        vista.ponerCursor(cursor);
        // A bare paragraph break, as a paste of several lines makes (Enter's rules give the new
        // half an id of its own at once).
        vista.reemplazar(vista.cursor(), QStringLiteral("\n"));
        // Both halves carry the line's format, id included.
        QCOMPARE(idsDelTexto(vista).mid(0, 2),
                 QStringList({QStringLiteral("e00000001"), QStringLiteral("e00000001")}));

        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.size(), 3);
        const Renglon &conserva = leidos.at(conservaElId);
        // The two halves are paragraphs 0 and 1, so 1 - conservaElId is the index of the other
        // one.
        const Renglon &nueva = leidos.at(1 - conservaElId);
        QCOMPARE(conserva.id, QStringLiteral("e00000001"));
        QCOMPARE(conserva.resto, renglones.at(0).resto);
        QVERIFY(nueva.id != conserva.id);
        // A generated id has the same shape as the ones in these scripts: an e followed by eight
        // more characters.
        QVERIFY(nueva.id.startsWith(u'e') && nueva.id.size() == 9);
        QCOMPARE(leidos.at(2), renglones.at(1));
        // Joining the two halves must give the text back, so the split neither loses nor repeats a
        // letter.
        QCOMPARE(leidos.at(0).texto() + leidos.at(1).texto(), texto);
        // The new id is written into its paragraph: reading again changes nothing.
        QCOMPARE(idsDelTexto(vista), idsDe(leidos));
        QCOMPARE(idsDe(vista.leerRenglones(leidos)), idsDe(leidos));
    }

    // A raw edit of the text (not the view's paste, which gives pasted lines new ids) copies the
    // paragraph's format into every paragraph it opens.
    void insertarDosVecesUnRenglon()
    {
        VistaGuion vista;
        const QList<Renglon> renglones {
            renglon(QStringLiteral("e00000001"), QStringLiteral("action"),
                    QStringLiteral("Llueve.")),
            renglon(QStringLiteral("e00000002"), QStringLiteral("action"),
                    QStringLiteral("Marta cuenta."))};
        vista.mostrar(renglones);
        QTextCursor cursor(vista.documento()->findBlockByNumber(1));
        // The cursor stands at the start of the paragraph and remains after what it inserts, so
        // the second copy also lands before the old text. The paragraph that was there first ends
        // up as the last of the three.
        cursor.insertText(QStringLiteral("Marta cuenta.\n"));
        cursor.insertText(QStringLiteral("Marta cuenta.\n"));
        // The copies take the format of the paragraph they were inserted into.
        QCOMPARE(idsDelTexto(vista).count(QStringLiteral("e00000002")), 3);

        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.size(), 4);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(leidos.at(i).texto(), QStringLiteral("Marta cuenta."));
        // Three equal copies: the earliest keeps the id, the others get new ones.
        QCOMPARE(leidos.at(1), renglones.at(1));
        QVERIFY(leidos.at(2).id != QStringLiteral("e00000002"));
        QVERIFY(leidos.at(3).id != QStringLiteral("e00000002"));
        QVERIFY(leidos.at(2).id != leidos.at(3).id);
        QCOMPARE(idsDelTexto(vista), idsDe(leidos));
    }

    // parrafos are shown with one shared id and anteriores are the previous lines that had it. As
    // many paragraphs keep the id as there were previous lines, chosen by length and, when lengths
    // are equal, by position.
    void copiasDeUnId_data()
    {
        QTest::addColumn<QStringList>("parrafos");
        QTest::addColumn<QStringList>("anteriores"); // texts of the previous lines of that id
        QTest::addColumn<QList<int>>("conservan"); // paragraphs that keep the id
        QTest::addColumn<QStringList>("textoOriginal"); // of each paragraph that keeps it

        QTest::newRow("una anterior: la más larga")
            << QStringList {QStringLiteral("hola"), QStringLiteral("hola mundo"),
                            QStringLiteral("hola")}
            << QStringList {QStringLiteral("hola")} << QList<int> {1}
            << QStringList {QStringLiteral("hola")};
        QTest::newRow("una anterior, empate: la primera")
            << QStringList {QStringLiteral("hola"), QStringLiteral("hola"), QStringLiteral("hola")}
            << QStringList {QStringLiteral("hola")} << QList<int> {0}
            << QStringList {QStringLiteral("hola")};
        // The lengths are 4, 2 and 10, so paragraphs 0 and 2 keep the id and "hi" gets a new one.
        // They are paired with the previous lines in document order, not by length: the first
        // receives "uno" and the last "dos".
        QTest::newRow("dos anteriores: las dos más largas, en orden")
            << QStringList {QStringLiteral("hola"), QStringLiteral("hi"),
                            QStringLiteral("hola mundo")}
            << QStringList {QStringLiteral("uno"), QStringLiteral("dos")} << QList<int> {0, 2}
            << QStringList {QStringLiteral("uno"), QStringLiteral("dos")};
        QTest::newRow("con texto y vacía: la que tiene texto")
            << QStringList {QString(), QStringLiteral("hola")}
            << QStringList {QStringLiteral("hola")} << QList<int> {1}
            << QStringList {QStringLiteral("hola")};
    }

    void copiasDeUnId()
    {
        QFETCH(QStringList, parrafos);
        QFETCH(QStringList, anteriores);
        QFETCH(QList<int>, conservan);
        QFETCH(QStringList, textoOriginal);

        const QString id = QStringLiteral("e0000000a");
        QList<Renglon> mostrados;
        for (const QString &texto : parrafos)
            mostrados.append(renglon(id, QStringLiteral("action"), texto));
        // A closing line with another id follows the copies, so that none of them is the last
        // paragraph of the document.
        mostrados.append(
            renglon(QStringLiteral("e0000000z"), QStringLiteral("action"), QStringLiteral("Fin.")));
        QList<Renglon> previos;
        for (const QString &texto : anteriores)
            previos.append(renglon(id, QStringLiteral("action"), texto));

        VistaGuion vista;
        vista.mostrar(mostrados);
        const QList<Renglon> leidos = vista.leerRenglones(previos);
        QCOMPARE(leidos.size(), mostrados.size());
        QList<int> conId;
        QStringList originales;
        QSet<QString> distintos;
        for (int i = 0; i < parrafos.size(); ++i) {
            QCOMPARE(leidos.at(i).texto(), parrafos.at(i));
            distintos.insert(leidos.at(i).id);
            if (leidos.at(i).id == id) {
                conId.append(i);
                // The original text shows which previous line a paragraph was paired with. In the
                // first case the paragraph says "hola mundo" while its original text is still
                // "hola".
                originales.append(leidos.at(i).textoOriginal);
            }
        }
        QCOMPARE(conId, conservan);
        QCOMPARE(originales, textoOriginal);
        // Paragraphs that keep the id count as one, and the others must differ from it and among
        // themselves. Three paragraphs with one keeper give 3 − 1 + 1 = 3 ids; with two keepers
        // they give 2.
        QCOMPARE(distintos.size(), parrafos.size() - conservan.size() + 1);
        QCOMPARE(idsDelTexto(vista), idsDe(leidos));
    }

    void textoVacioYRenglonFinalVacio()
    {
        VistaGuion vista;
        // A text document has at least one paragraph even with nothing to show, so reading an
        // empty script gives one action line with an empty run instead of an empty list.
        vista.mostrar({});
        const QList<Renglon> vacio = vista.leerRenglones({});
        QCOMPARE(vacio.size(), 1);
        QCOMPARE(vacio.at(0).tipo, QStringLiteral("action"));
        QCOMPARE(vacio.at(0).tramos, QList<Tramo>({Tramo {}}));
        // The id it got stays with the paragraph.
        QCOMPARE(vista.leerRenglones(vacio), vacio);

        const QList<Renglon> renglones {
            renglon(QStringLiteral("e00000001"), QStringLiteral("character"),
                    QStringLiteral("ana")),
            renglon(QStringLiteral("e00000002"), QStringLiteral("dialogue"), QString())};
        vista.mostrar(renglones);
        // An empty last line is reported by its id and type, and it must still be read back as a
        // line of its own with its fields intact.
        QCOMPARE(vista.finalVacio(),
                 VistaGuion::FinalVacio({QStringLiteral("e00000002"), QStringLiteral("dialogue")}));
        compararCampos(vista.leerRenglones(renglones), renglones);
    }

    void banderasDelParrafoPasanAlResto()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = guionVariado();
        vista.mostrar(renglones);
        // Clear the omission of a heading that had it, the forced break of another line, and the
        // dual dialogue of the pair; add an omission to a heading that never had the key.
        cambiarBloque(vista, 5, [](QTextBlockFormat &f) { f.clearProperty(omitida); });
        cambiarBloque(vista, 1, [](QTextBlockFormat &f) { f.clearProperty(saltoForzado); });
        for (int numero : {3, 4})
            cambiarBloque(vista, numero, [](QTextBlockFormat &f) {
                // The group and the side describe the pair together, so both are cleared in the
                // two paragraphs.
                f.clearProperty(grupoDual);
                f.clearProperty(ladoDual);
            });
        cambiarBloque(vista, 0, [](QTextBlockFormat &f) { f.setProperty(saltoForzado, true); });

        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.at(5).resto.value(QStringLiteral("omitida")), QJsonValue(false));
        // Unlike the omission, a cleared page break leaves no key behind. The same line never had
        // "omitida" either, and reading must not add it as false.
        QVERIFY(!leidos.at(1).resto.contains(QStringLiteral("saltoPaginaForzado")));
        QVERIFY(!leidos.at(1).resto.contains(QStringLiteral("omitida")));
        for (int i : {3, 4}) {
            QVERIFY(!leidos.at(i).resto.contains(QStringLiteral("grupoDialogoDual")));
            QVERIFY(!leidos.at(i).resto.contains(QStringLiteral("ladoDialogoDual")));
        }
        QCOMPARE(leidos.at(0).resto.value(QStringLiteral("saltoPaginaForzado")), QJsonValue(true));
        QCOMPARE(leidos.at(0).resto.value(QStringLiteral("numero_escena")), QJsonValue("4A"));
        QCOMPARE(leidos.at(0).htmlCrudo, renglones.at(0).htmlCrudo);
        compararCampos(leidos.mid(6), renglones.mid(6));
    }

    void cambioDeTipoEsRenglonNuevoConLosDatosAnteriores()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = guionVariado();
        vista.mostrar(renglones);
        // Only the type property changes. The id stays in the paragraph, and through it the
        // reading still finds the previous line and takes the HTML, the original text and the rest
        // of the data from it.
        cambiarBloque(vista, 0, [](QTextBlockFormat &f) {
            f.setProperty(renglonTipo, QStringLiteral("action"));
        });
        const Renglon leido = vista.leerRenglones(renglones).at(0);
        const Renglon &antes = renglones.at(0);
        QCOMPARE(leido.id, antes.id);
        QCOMPARE(leido.tipo, QStringLiteral("action"));
        QCOMPARE(leido.htmlCrudo, antes.htmlCrudo);
        QCOMPARE(leido.textoOriginal, antes.textoOriginal);
        QCOMPARE(leido.resto, antes.resto);
    }
};

REGISTRAR_PRUEBA(tst_LecturaRenglones)
#include "tst_LecturaRenglones.moc"
