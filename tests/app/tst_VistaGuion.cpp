/*
 * Drives the script editor's view with mouse, key, clipboard, drag and input method events, then
 * checks the text, the line layout, the painting and the record of what was edited. Tests build
 * lines with `renglon`, hand them to `mostrar` and read them back from the document or with
 * `leerRenglones`. Layout can be pending after a change, so helpers and tests call `asegurar`
 * before they look at lines or formats. Tests that type show and activate the window first,
 * because keys need the focus. Night mode is stored in QSettings and announced by a signal, so a
 * test that turns it on has to remove it and emit the signal again.
 */
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdlib>
#include <optional>

using namespace EstiloGuion;
using namespace Qt::StringLiterals;

namespace {

// Makes a line of a single run without marks. `resto` carries the further keys a line may hold,
// such as "omitida", "notas" or "marcador".
Renglon renglon(const QString &id, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// It has 121 characters, about twice what fits in an action line, so it wraps; the tests that
// click on a second line or measure a tall paragraph depend on that.
QString lineaLarga()
{
    return QStringLiteral("La lluvia golpea el techo de lamina mientras Marta cuenta las "
                          "monedas sobre la mesa de la cocina, una por una, sin prisa.");
}

// Tests address these lines by paragraph number: 0 the heading, 1 the long action, 2 the
// character, 3 the dialogue. The heading and the character are in lower case, so the document's
// text can be told from the capitals shown.
QList<Renglon> escenaCorta()
{
    return {
        renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"),
                QStringLiteral("int. cocina - noche")),
        renglon(QStringLiteral("e00000002"), QStringLiteral("action"), lineaLarga()),
        renglon(QStringLiteral("e00000003"), QStringLiteral("character"), QStringLiteral("marta")),
        renglon(QStringLiteral("e00000004"), QStringLiteral("dialogue"),
                QStringLiteral("No alcanza."))};
}

// A scene lists its items from the topmost down, so this relies on the text item being on top.
QGraphicsItem *textoDe(VistaGuion &vista)
{
    return vista.scene()->items().constFirst();
}

// Where a character of a paragraph stands in the viewport.
QPoint puntoDe(VistaGuion &vista, int bloque, int columna)
{
    // Goes from the paragraph's layout to the text item, then to the scene and at last to the
    // viewport, so the point follows the current zoom and scroll.
    const QTextBlock b = vista.documento()->findBlockByNumber(bloque);
    // Without this the lines read below could be those from before the last edit.
    vista.disposicion()->asegurar();
    const QTextLayout *disposicion = b.layout();
    const QTextLine linea = disposicion->lineForTextPosition(columna);
    // Half a unit past the character's left edge, a hit test rounds to `columna` and not to the
    // column before it; half a row down keeps the point clear of the neighbouring lines.
    const QPointF enTexto(linea.cursorToX(columna) + 0.5,
                          disposicion->position().y() + linea.y() + altoRenglon / 2);
    return vista.mapFromScene(textoDe(vista)->mapToScene(enTexto));
}

// Gives, for each paragraph, the column at which each of its lines starts: one that fits in a line
// gives {0}, and 61 letters where 60 fit give {0, 60}. Comparing these lists compares the wrapping
// without any pixel positions.
QList<QList<int>> cortesDeLinea(VistaGuion &vista)
{
    vista.disposicion()->asegurar();
    QList<QList<int>> cortes;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
        QList<int> inicios;
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            inicios.append(b.layout()->lineAt(i).textStart());
        cortes.append(inicios);
    }
    return cortes;
}

void clic(VistaGuion &vista, QPoint punto, Qt::KeyboardModifiers modificadores = {})
{
    // Far enough apart in time that two clicks never make a double click.
    const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    // The event goes to the viewport, the child widget through which a scroll area gets its mouse
    // events.
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, modificadores, punto, pausa);
}

// The text of an area of the column as the layout paints it.
QImage imagen(VistaGuion &vista, const QRectF &area)
{
    // One pixel stands for one layout unit, with no zoom, so pictures from views at different
    // zooms could be compared. A new QImage has undefined contents, hence the fill before
    // painting.
    QImage lienzo(area.size().toSize(), QImage::Format_ARGB32);
    lienzo.fill(Qt::white);
    QPainter pintor(&lienzo);
    // Moves the area's corner to the picture's origin. The layout is drawn directly, so the view's
    // own background, caret and selection are not in the picture.
    pintor.translate(-area.topLeft());
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.clip = area;
    vista.disposicion()->draw(&pintor, contexto);
    return lienzo;
}

// Lets a temporary view be drawn, as in `imagen(VistaGuion(), …)`. Inside, `vista` has a name and
// is an lvalue, so the call goes to the overload above and does not recurse.
QImage imagen(VistaGuion &&vista, const QRectF &area)
{
    return imagen(vista, area);
}

// Looks at the layout's display formats, not at the characters of the document, which stay as
// typed. Callers run `asegurar` first so that the formats are up to date.
bool tieneMayusculas(const QTextBlock &bloque)
{
    const auto formatos = bloque.layout()->formats();
    return std::any_of(formatos.cbegin(), formatos.cend(), [](const auto &f) {
        return f.format.fontCapitalization() == QFont::AllUppercase;
    });
}

// Reported stretches written "id:desde-hasta/quitados,…" per line, lines by id and apart by ";";
// only the lines among `conocidas` (a new line has nothing to place).
QString zonasEscritas(const ZonasEditadas &zonas, const QList<Renglon> &conocidas)
{
    QStringList lineas;
    for (const Renglon &r : conocidas) {
        // A line without a stretch is left out altogether, so an edit that changed no known line
        // gives an empty string.
        if (!zonas.contains(r.id))
            continue;
        QStringList tramos;
        for (const RangoEditado &rango : zonas.value(r.id))
            tramos.append(
                QStringLiteral("%1-%2/%3").arg(rango.desde).arg(rango.hasta).arg(rango.quitados));
        lineas.append(r.id + u':' + tramos.join(u','));
    }
    return lineas.join(u';');
}

// Whether the stretches lead from `antes` to `despues`: the text between them is the old
// text's, and each takes the place of as many old characters as it says.
bool zonaLleva(const QString &antes, const QString &despues, const ZonaEditada &zona)
{
    // The two indexes walk the old and the new text together. For "Marta cuenta." turned into
    // "Marta" with the stretch 5-5/8: five characters match, the old index jumps to 5 + 8 = 13,
    // the new one stays at 5, and both remainders are empty. With no stretches at all the two
    // texts have to be equal.
    qsizetype enAntes = 0;
    qsizetype enDespues = 0;
    for (const RangoEditado &rango : zona) {
        const qsizetype igual = rango.desde - enDespues;
        // A negative length means that stretches overlap or are out of order. Otherwise the
        // untouched text before the stretch has to be the same on both sides.
        if (igual < 0 || antes.mid(enAntes, igual) != despues.mid(enDespues, igual))
            return false;
        enAntes += igual + rango.quitados;
        enDespues = rango.hasta;
    }
    // The length check is needed because `mid` past the end gives an empty string: a stretch
    // claiming more removed characters than the old text has would otherwise pass.
    return enAntes <= antes.size() && antes.mid(enAntes) == despues.mid(enDespues);
}

// A paragraph's column as "paragraph:column", `mas` characters after where `buscado` starts.
QString en(const QStringList &parrafos, int parrafo, const QString &buscado, int mas = 0)
{
    // Finds the first occurrence, so a repeated word needs its neighbours in `buscado`: "palabra
    // eco" picks the second "palabra" of a line. Text that is not found gives column -1 plus
    // `mas`, a place no row should ask for.
    return QStringLiteral("%1:%2").arg(parrafo).arg(parrafos.at(parrafo).indexOf(buscado) + mas);
}

// Takes a place as `en` writes it, so "1:26" is column 26 of the second paragraph.
QPoint puntoDe(VistaGuion &vista, const QString &lugar)
{
    const QStringList partes = lugar.split(u':');
    return puntoDe(vista, partes.at(0).toInt(), partes.at(1).toInt());
}

QStringList parrafosDe(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

// Makes a selection the way a writer does: "palabra:lugar" a double click, "palabras:lugar:lugar"
// a double click held and moved, "tramo:lugar:lugar" a click and a Shift+click, "teclas:lugar:n"
// a click and n presses of Ctrl+Shift+Right (Left when n is negative); a lugar is
// "paragraph:column".
void seleccionar(VistaGuion &vista, const QString &forma)
{
    // Keys go to the viewport as well as the mouse; the view must already be shown, active and
    // focused for them to arrive.
    QWidget *raton = vista.viewport();
    const QStringList partes = forma.split(u':');
    // The split at ":" also cuts the places inside the string: in "tramo:1:15:2:5" parts 1 and 2
    // are the start and parts 3 and 4 the end.
    const QString desde = partes.at(1) + u':' + partes.at(2);
    if (partes.at(0) == u"tramo") {
        clic(vista, puntoDe(vista, desde));
        clic(vista, puntoDe(vista, partes.at(3) + u':' + partes.at(4)), Qt::ShiftModifier);
        return;
    }
    if (partes.at(0) == u"teclas") {
        clic(vista, puntoDe(vista, desde));
        const int veces = partes.at(3).toInt();
        // The sign picks the arrow and the size the number of presses: ":3" extends three words to
        // the right, ":-1" one word to the left.
        for (int i = 0; i < std::abs(veces); ++i)
            QTest::keyClick(raton, veces > 0 ? Qt::Key_Right : Qt::Key_Left,
                            Qt::ControlModifier | Qt::ShiftModifier);
        return;
    }
    QPoint hasta = puntoDe(vista, desde);
    QTest::mouseDClick(raton, Qt::LeftButton, {}, hasta);
    if (partes.at(0) == u"palabras") {
        // The pointer moves before the button is released, which is what makes the selection grow
        // by whole words. For "palabra" it stays where it was, and the release comes at the same
        // point.
        hasta = puntoDe(vista, partes.at(3) + u':' + partes.at(4));
        QTest::mouseMove(raton, hasta);
    }
    QTest::mouseRelease(raton, Qt::LeftButton, {}, hasta);
}

} // namespace

// The tests share no members: each builds its own views. What outlives a test is the process's
// clipboard and the stored night mode, so tests that rely on either set it themselves.
class tst_VistaGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at locations kept for tests. The stored night mode is
    // removed because it changes the colours that later tests compare.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("modoNoche"));
    }

    // A drawing for print that stops half way, as a failed check leaves it, changes how no
    // later drawing paints: the print mode belongs to the view it was set on.
    void unDibujoParaImprimirQueFallaNoCambiaElSiguiente()
    {
        // Night mode is on so that screen and print paint differently; in day mode the two
        // pictures might be alike and the comparison would show nothing.
        QSettings().setValue(QStringLiteral("modoNoche"), true);
        Q_EMIT avisoModoNoche().cambiado();
        const QList<Renglon> lineas = escenaCorta();
        // Each call makes a view, draws it and destroys it with whatever mode it was given.
        // Without a mode the setter is not called at all, so the drawing shows what a new view
        // starts with.
        const auto dibujar = [&lineas](std::optional<ModoPintura> modo) {
            VistaGuion vista;
            vista.resize(700, 500);
            vista.mostrar(lineas);
            if (modo)
                vista.ponerModoPintura(*modo);
            vista.refrescarTodo();
            return vista.grab().toImage();
        };
        const QImage enPantalla = dibujar(std::nullopt);
        // The failing drawing sets the mode and never puts the screen's back.
        const QImage impresa = dibujar(ModoPintura {true, false});
        const QImage siguiente = dibujar(std::nullopt);
        // The setting is restored before the checks, since a failed check returns from the test at
        // once and would leave night mode on for the tests after it.
        QSettings().remove(QStringLiteral("modoNoche"));
        Q_EMIT avisoModoNoche().cambiado();

        // Shows that the print mode did change the picture; only then does the equality below mean
        // that nothing leaked into the next view.
        QVERIFY(impresa != enPantalla);
        QCOMPARE(siguiente, enPantalla);
    }

    void sesentaCaracteresCabenEnUnaLineaDeAccion()
    {
        VistaGuion vista;
        // The runs of "M" hold no blank to break at, so the second one is cut at the column's
        // limit itself. That gives 60 as the start of its second line and fixes the limit from
        // both sides.
        vista.mostrar({renglon(QStringLiteral("e1"), QStringLiteral("action"), QString(60, u'M')),
                       renglon(QStringLiteral("e2"), QStringLiteral("action"), QString(61, u'M'))});
        const auto cortes = cortesDeLinea(vista);
        QCOMPARE(cortes.at(0), QList<int>({0}));
        QCOMPARE(cortes.at(1), QList<int>({0, 60}));
        // Lines are 13.8 pt whatever the font, and an action line has 12 pt before it.
        QCOMPARE(vista.disposicion()->arriba(vista.documento()->findBlockByNumber(1)), 13.8 + 12);
    }

    void mostrarConstruyeUnParrafoPorRenglon()
    {
        VistaGuion vista;
        vista.mostrar({});
        // A QTextDocument keeps one block even when it is empty, yet `finalVacio` must not report
        // it as an empty last line, since no line was shown.
        QVERIFY(vista.documento()->isEmpty());
        QCOMPARE(vista.finalVacio(), std::nullopt);

        // Three runs in one line, one of them empty and one with a line break. They must join into
        // a single paragraph, where the break becomes a line separator, as a paragraph separator
        // would make two lines out of one.
        Renglon conSalto(
            QStringLiteral("e1"), QStringLiteral("dialogue"),
            {Tramo {QStringLiteral("a"), {}}, Tramo {QString(), {}},
             Tramo {QStringLiteral("b\nc"), {{QStringLiteral("color"), QStringLiteral("#f00")}}}});
        vista.mostrar({conSalto, renglon(QStringLiteral("e2"), QStringLiteral("character"), {})});
        QTextDocument *doc = vista.documento();
        QCOMPARE(doc->blockCount(), 2);
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("ab") + QChar::LineSeparator + u'c');
        // The id and the type travel as properties of the block format; tests read them here to
        // learn which line a paragraph belongs to.
        QCOMPARE(doc->firstBlock().blockFormat().property(renglonId).toString(),
                 QStringLiteral("e1"));
        QCOMPARE(doc->firstBlock().blockFormat().property(renglonTipo).toString(),
                 QStringLiteral("dialogue"));
        QCOMPARE(doc->firstBlock().blockFormat().topMargin(), 0.0);
        // The last line is empty, so its id and type are given. An empty paragraph has no
        // character that could carry them.
        QCOMPARE(vista.finalVacio(),
                 (VistaGuion::FinalVacio {QStringLiteral("e2"), QStringLiteral("character")}));
        // The empty last line types in its own type.
        QTextCursor alFinal(doc);
        alFinal.movePosition(QTextCursor::End);
        QCOMPARE(alFinal.blockFormat().property(renglonTipo).toString(),
                 QStringLiteral("character"));
    }

    // Lines shown over other lines leave each paragraph with its own line's id, type and text,
    // whatever came or went around an empty line (another writer's change shown in place).
    void mostrarSobreOtrosRenglonesDejaCadaParrafoConSuId_data()
    {
        // Every row has an empty line "a" beside the change. Where neighbouring lines have the
        // same text, as with the empty "a" and "b" of the last row, the text cannot tell which one
        // went, and only the id can.
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        // Each line as "id:text".
        QTest::newRow("se va el renglón tras uno vacío")
            << QStringList {"t:INT. CASA", "a:", "b:Hola.", "c:Fin."}
            << QStringList {"t:INT. CASA", "a:", "c:Fin."};
        QTest::newRow("se van dos tras uno vacío")
            << QStringList {"t:INT. CASA", "a:", "b:Hola.", "c:Otra.", "d:Fin."}
            << QStringList {"t:INT. CASA", "a:", "d:Fin."};
        QTest::newRow("el vacío se llena y se va el siguiente")
            << QStringList {"t:INT. CASA", "a:", "b:Hola.", "c:Fin."}
            << QStringList {"t:INT. CASA", "a:Uno.", "c:Fin."};
        QTest::newRow("se va el último tras uno vacío")
            << QStringList {"t:INT. CASA", "a:", "b:Hola."} << QStringList {"t:INT. CASA", "a:"};
        QTest::newRow("se va un vacío tras otro vacío")
            << QStringList {"t:INT. CASA", "a:", "b:", "c:Fin."}
            << QStringList {"t:INT. CASA", "a:", "c:Fin."};
    }
    void mostrarSobreOtrosRenglonesDejaCadaParrafoConSuId()
    {
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        // Splits at the first colon, so the text may hold others and may be empty. The first line
        // becomes the heading and the rest action.
        const auto renglones = [](const QStringList &lista) {
            QList<Renglon> lineas;
            for (const QString &linea : lista) {
                const qsizetype dos = linea.indexOf(u':');
                lineas.append(renglon(linea.left(dos),
                                      lineas.isEmpty() ? QStringLiteral("scene_heading")
                                                       : QStringLiteral("action"),
                                      linea.mid(dos + 1)));
            }
            return lineas;
        };
        VistaGuion vista;
        vista.mostrar(renglones(antes));
        // The second call on the same view is the case under test: it has to turn the paragraphs
        // already there into the new ones.
        vista.mostrar(renglones(despues));
        QStringList vistas;
        for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
            vistas.append(b.blockFormat().property(renglonId).toString() + u':' + b.text());
        QCOMPARE(vistas, despues);
        // And read back, they are the lines shown.
        QCOMPARE(vista.leerRenglones(renglones(despues)), renglones(despues));
    }

    // The caret's line "abcdefghij" is split into three lines and the line above it goes; the
    // caret stays between the characters it was between, whichever of the three lines keeps its
    // line's id (or none does).
    void mostrarDejaElCursorEnSusLetras_data()
    {
        QTest::addColumn<QString>("idAntes");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<int>("esperado");
        // Second script: e1 "abc", e2 "defgh", e3 "ij"; positions 0-2, 4-8, 10-11.
        QTest::newRow("su id queda en el primero: tras la e") << "e1" << 5 << 6;
        QTest::newRow("su id queda en el segundo: tras la b") << "e2" << 2 << 2;
        QTest::newRow("su id se va: ante la a") << "e9" << 0 << 0;
        QTest::newRow("final del ultimo renglon") << "e3" << 10 << 12;
    }

    void mostrarDejaElCursorEnSusLetras()
    {
        QFETCH(QString, idAntes);
        QFETCH(int, desplazamiento);
        QFETCH(int, esperado);
        VistaGuion vista;
        const QString accion = QStringLiteral("action");
        vista.mostrar({renglon(QStringLiteral("e0"), accion, QStringLiteral("0123456789")),
                       renglon(idAntes, accion, QStringLiteral("abcdefghij"))});
        QTextCursor cursor(vista.documento());
        // The first line takes ten characters and a paragraph separator, so the second starts at
        // 11. With an offset of 5 the caret stands after "e"; in the new script "e" is at position
        // 5, so the caret has to end at 6, past the separator now inserted after "abc".
        cursor.setPosition(11 + desplazamiento);
        vista.ponerCursor(cursor);
        vista.mostrar({renglon(QStringLiteral("e1"), accion, QStringLiteral("abc")),
                       renglon(QStringLiteral("e2"), accion, QStringLiteral("defgh")),
                       renglon(QStringLiteral("e3"), accion, QStringLiteral("ij"))});
        QCOMPARE(vista.cursor().position(), std::min(esperado, 12));
    }

    // The capitals are a matter of display: the document keeps the text as typed, and a character
    // format of the layout changes how it is painted. The test checks both the format and the
    // resulting pixels.
    void encabezadoEnMinusculasSeMuestraEnMayusculas()
    {
        VistaGuion vista;
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                     QStringLiteral("int. casa - dia")),
             renglon(QStringLiteral("e2"), QStringLiteral("character"), QStringLiteral("straße")),
             renglon(QStringLiteral("e3"), QStringLiteral("action"), QStringLiteral("hola"))});
        vista.disposicion()->asegurar();
        const QTextBlock encabezado = vista.documento()->firstBlock();
        QCOMPARE(encabezado.text(), QStringLiteral("int. casa - dia"));
        QVERIFY(tieneMayusculas(encabezado));
        // It paints exactly as a heading typed in capitals.
        VistaGuion enMayusculas;
        enMayusculas.mostrar({renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                                      QStringLiteral("INT. CASA - DIA"))});
        const QRectF renglonUno(0, 0, anchoColumna, altoRenglon);
        QCOMPARE(imagen(vista, renglonUno), imagen(enMayusculas, renglonUno));
        // The empty view's picture guards the comparison above, which two blank pictures would
        // also pass.
        QVERIFY(imagen(vista, renglonUno) != imagen(VistaGuion(), renglonUno));
        // "ß" has no one-letter capital: that run stays as typed.
        QVERIFY(!tieneMayusculas(encabezado.next()));
        QVERIFY(!tieneMayusculas(encabezado.next().next()));

        // A heading turned into action is shown as typed again.
        QTextCursor cambio(encabezado);
        QTextBlockFormat formato = encabezado.blockFormat();
        formato.setProperty(renglonTipo, QStringLiteral("action"));
        cambio.setBlockFormat(formato);
        vista.disposicion()->asegurar();
        QVERIFY(!tieneMayusculas(encabezado));
        QVERIFY(imagen(vista, renglonUno) != imagen(enMayusculas, renglonUno));
    }

    // An omitted scene keeps its heading's row in the column but paints nothing there, while the
    // paragraphs up to the next heading have no height. The test follows this through the layout,
    // the painting, the caret's movement and the way back.
    void escenaOmitidaOcupaSuRenglonYOcultaSuCuerpo()
    {
        VistaGuion vista;
        const QJsonObject omitida {{QStringLiteral("omitida"), true}};
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                     QStringLiteral("INT. CASA - DIA"), omitida),
             renglon(QStringLiteral("e2"), QStringLiteral("action"), lineaLarga()),
             renglon(QStringLiteral("e3"), QStringLiteral("dialogue"), QStringLiteral("Hola.")),
             renglon(QStringLiteral("e4"), QStringLiteral("scene_heading"),
                     QStringLiteral("EXT. CALLE - DIA"))});
        QTextDocument *doc = vista.documento();
        DisposicionGuion *disposicion = vista.disposicion();
        const QTextBlock encabezado = doc->firstBlock();
        QCOMPARE(disposicion->blockBoundingRect(encabezado).height(), altoRenglon);
        // `ocultos` holds the paragraphs' positions in the document, not their numbers. The
        // heading itself is not among them.
        QCOMPARE(vista.ocultos(),
                 (QSet<int> {encabezado.next().position(), encabezado.next().next().position()}));
        QCOMPARE(disposicion->blockBoundingRect(encabezado.next()).height(), 0.0);
        QCOMPARE(disposicion->blockBoundingRect(encabezado.next().next()).height(), 0.0);
        // The next scene follows the omitted heading's row directly.
        QCOMPARE(disposicion->arriba(doc->lastBlock()), altoRenglon + 12);

        // Nothing of the heading is painted.
        QImage blanca(QSize(432, 13), QImage::Format_ARGB32);
        blanca.fill(Qt::white);
        QCOMPARE(imagen(vista, QRectF(0, 0, 432, 13)), blanca);

        // The arrows step over the hidden paragraphs.
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        vista.ponerCursor(QTextCursor(encabezado));
        QTest::keyClick(vista.viewport(), Qt::Key_Down);
        // One press goes from paragraph 0 to 3: the two hidden ones have no row where the caret
        // could be seen.
        QCOMPARE(vista.cursor().blockNumber(), 3);
        // Left alone stops at the start of the line; selecting crosses lines both ways.
        QTest::keyClick(vista.viewport(), Qt::Key_Left);
        QCOMPARE(vista.cursor().position(), doc->lastBlock().position());
        QTest::keyClick(vista.viewport(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(vista.cursor().anchor(), doc->lastBlock().position());
        // The block's length counts its separator, so one less is the end of the heading's text.
        // The selection jumps there straight from the next scene, across the hidden body.
        QCOMPARE(vista.cursor().position(), encabezado.position() + encabezado.length() - 1);
        QTest::keyClick(vista.viewport(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(vista.cursor().position(), doc->lastBlock().position());

        // Restoring the scene shows its body again.
        QTextCursor quitar(encabezado);
        QTextBlockFormat formato = encabezado.blockFormat();
        formato.setProperty(EstiloGuion::omitida, false);
        quitar.setBlockFormat(formato);
        // The property alone is not enough here: this call works out again which paragraphs are
        // hidden from what the headings now say.
        vista.actualizarOmitidas();
        QVERIFY(vista.ocultos().isEmpty());
        // More than one row high, since the long action wraps again once it is laid out.
        QVERIFY(disposicion->blockBoundingRect(encabezado.next()).height() > altoRenglon);
    }

    void escribirSeleccionarYTocarAlZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("2.0") << 2.0;
    }

    // Zoom scales the view and must not change where lines break. A view at the default zoom gives
    // the breaks to compare with, and clicks, typing and selection are then tried at the zoom of
    // the row.
    void escribirSeleccionarYTocarAlZoom()
    {
        QFETCH(qreal, zoom);
        VistaGuion referencia;
        referencia.mostrar(escenaCorta());
        const auto cortesReferencia = cortesDeLinea(referencia);

        VistaGuion vista;
        vista.resize(900, 700);
        vista.ponerZoom(zoom);
        vista.mostrar(escenaCorta());
        int cambios = 0;
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        QCOMPARE(cortesDeLinea(vista), cortesReferencia);
        // The steps below click on the action's second line, so it has to exist.
        QVERIFY(cortesReferencia.at(1).size() >= 2);

        // A click on the second line of the action puts the caret under the pointer.
        const QTextBlock accion = vista.documento()->findBlockByNumber(1);
        // Line starts are columns of the paragraph: adding the paragraph's position gives the
        // place in the document that the caret reports.
        const int segunda = accion.layout()->lineAt(1).textStart();
        clic(vista, puntoDe(vista, 1, segunda + 4));
        QCOMPARE(vista.cursor().position(), accion.position() + segunda + 4);

        QTest::keyClicks(vista.viewport(), QStringLiteral("xy"));
        QCOMPARE(accion.text().mid(segunda + 4, 2), QStringLiteral("xy"));
        QCOMPARE(vista.cursor().position(), accion.position() + segunda + 6);
        QVERIFY(vista.editado);
        // Two letters typed, two signals: the view reports them one by one and does not gather
        // them.
        QCOMPARE(cambios, 2);
        // The edited paragraph breaks as the same text does in a fresh view.
        QList<Renglon> editado = escenaCorta();
        // The edited text is given to a new view, so an incremental layout is compared with one
        // made from scratch.
        editado[1].tramos[0].texto = accion.text();
        VistaGuion igual;
        igual.mostrar(editado);
        QCOMPARE(cortesDeLinea(vista), cortesDeLinea(igual));

        // Shift-click selects up to the pointer, across paragraphs.
        clic(vista, puntoDe(vista, 3, 2), Qt::ShiftModifier);
        QCOMPARE(vista.cursor().selectionStart(), accion.position() + segunda + 6);
        QCOMPARE(vista.cursor().selectionEnd(),
                 vista.documento()->findBlockByNumber(3).position() + 2);

        // Typing replaces the selection; Up moves into the line above.
        QTest::keyClick(vista.viewport(), 'z');
        // The selection ran from inside paragraph 1 to inside paragraph 3, so replacing it removed
        // two paragraph breaks and left two of the four paragraphs.
        QCOMPARE(vista.documento()->blockCount(), 2);
        clic(vista, puntoDe(vista, 0, 3));
        QTest::keyClick(vista.viewport(), Qt::Key_Down);
        QCOMPARE(vista.cursor().blockNumber(), 1);
    }

    // Runs one list of edits twice, first on a view that is not editable, where nothing may
    // change, and then on an editable one. The first run means something because the second shows
    // that the same events do edit.
    void todosLosCaminosDeEdicionPasanPorLaPuerta()
    {
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar(escenaCorta());
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        QTextCursor cursor(vista.documento()->findBlockByNumber(2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(cursor);
        QApplication::clipboard()->setText(QStringLiteral("PEGADO"));
        const QString antes = vista.documento()->toPlainText();

        // Covers typing, Backspace, Enter, Shift+Enter, pasting, an input method's commit, a drop,
        // cutting, Delete and Tab. A new way of editing belongs in this list, so that it is tried
        // against the read-only view as well.
        const auto caminos = [&vista] {
            QTest::keyClicks(vista.viewport(), QStringLiteral("abc"));
            QTest::keyClick(vista.viewport(), Qt::Key_Backspace);
            QTest::keyClick(vista.viewport(), Qt::Key_Return);
            QTest::keyClick(vista.viewport(), Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
            QInputMethodEvent metodo(QString(), {});
            metodo.setCommitString(QStringLiteral("ñ"));
            QApplication::sendEvent(&vista, &metodo);
            vista.soltar(QStringLiteral("soltado"), 0);
            // Selects the one character before the caret, so that the cut has something to take.
            // After the drop in the second run that is the last letter of "soltado".
            QTextCursor todo = vista.cursor();
            todo.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            vista.ponerCursor(todo);
            QTest::keyClick(vista.viewport(), Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(vista.viewport(), Qt::Key_Delete);
            QTest::keyClick(vista.viewport(), Qt::Key_Tab);
        };

        vista.ponerEditable(false);
        caminos();
        QCOMPARE(vista.documento()->toPlainText(), antes);
        QVERIFY(!vista.editado);

        vista.ponerEditable(true);
        // The first run moved the caret, as setting it is allowed in a read-only view. The second
        // has to begin again at the end of "marta".
        vista.ponerCursor(cursor);
        caminos();
        const QString despues = vista.documento()->toPlainText();
        // "abc" was typed and Backspace took the "c"; Enter then ended the paragraph.
        QVERIFY(despues.contains(QStringLiteral("martaab\n")));
        // "PEGADO" is still what gets pasted in the second run, so the cut tried on the read-only
        // view left the clipboard alone.
        QVERIFY(despues.contains(QStringLiteral("PEGADOñ")));
        // Dropped at the start; the cut took its last letter and Delete the next one.
        QVERIFY(despues.startsWith(QStringLiteral("soltadnt. cocina")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("o"));
        // Tab changes the type of the line and inserts no character.
        QVERIFY(!despues.contains(u'\t'));
        QVERIFY(vista.editado);
    }

    // Every edit the view makes is noted in its line with its true place, whatever the keys:
    // typing then Enter, Enter inside a line, a join by Backspace or by Delete over a line break,
    // a selection from the end of one line to the end of the next deleted, a change of type then
    // typing. `teclas`: text typed when it starts with "+", else a key sequence. A line that
    // changed nothing has no stretch.
    void zonasDeCadaEdicion_data()
    {
        // `seleccion` holds paragraph and column of the caret, with two more numbers when a
        // selection ends elsewhere. In `zonas`, "e1:8-11/0" says that columns 8 to 11 of the new
        // text are new and replaced no old characters. Lines created by Enter have no entry.
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QList<int>>("seleccion");
        QTest::addColumn<QStringList>("teclas");
        QTest::addColumn<QString>("zonas");
        // "Ana sale" has 8 characters and " ya" adds 3, hence 8-11. "Luis" goes into the new line
        // and must not count against e1.
        QTest::newRow("escribir al final y Intro")
            << QStringList {"Ana sale", "Fin."} << QList<int> {0, 8}
            << QStringList {"+ ya", "Return", "+Luis"} << "e1:8-11/0";
        // The caret leaves the line and comes back, and the second piece touches the first: " ya"
        // and " hoy" make one stretch of 3 + 4 characters, not two.
        QTest::newRow("escribir al final, Intro y volver a escribir arriba")
            << QStringList {"Ana sale", "Fin."} << QList<int> {0, 8}
            << QStringList {"+ ya", "Return", "Up", "End", "+ hoy"} << "e1:8-15/0";
        // The line keeps "Marta" and loses the 8 characters of " cuenta.", which moved to a new
        // line. Nothing was put in their place, so the stretch is empty and has just a count of
        // removed characters.
        QTest::newRow("Intro en medio del renglón")
            << QStringList {"Marta cuenta.", "Fin."} << QList<int> {0, 5} << QStringList {"Return"}
            << "e1:5-5/8";
        // The selection covers the break and the whole of the second line. The first line's text
        // ends as it was, so it has no stretch, although the edit began in it.
        QTest::newRow("del final de un renglón al final del siguiente y Supr")
            << QStringList {"Ana sale.", "Luis entra.", "Fin."} << QList<int> {0, 9, 1, 11}
            << QStringList {"Delete"} << "";
        QTest::newRow("del final de un renglón al final del siguiente, Supr y escribir")
            << QStringList {"Ana sale.", "Luis entra.", "Fin."} << QList<int> {0, 9, 1, 11}
            << QStringList {"Delete", "+ Ya"} << "e1:9-12/0";
        // The joined line gains the three characters of "w2 " at its end; for e1 they are new
        // text, even though the document already held them.
        QTest::newRow("Supr sobre el salto une")
            << QStringList {"w1 ", "w2 ", "w3 "} << QList<int> {0, 3, 1, 0}
            << QStringList {"Delete"} << "e1:3-6/0";
        // The join gives "w1 w2 " with the caret at 3, and "w4 " is typed there. Both pieces are
        // new to e1 and adjoin, so they read as one stretch, 3 to 9.
        QTest::newRow("Retroceso al inicio une y se sigue escribiendo")
            << QStringList {"w1 ", "w2 ", "w3 "} << QList<int> {1, 0}
            << QStringList {"Backspace", "+w4 "} << "e1:3-9/0";
        // The space that ends the line is s4's, not the one after s2 it replaced: the stretch
        // keeps no character of the old text past where a word starts.
        QTest::newRow("de la mitad de un renglón a la mitad del otro")
            << QStringList {"s1 s2 ", "s3 s4 "} << QList<int> {0, 3, 1, 3} << QStringList {"+x"}
            << "e1:3-7/3";
        // The change of type rewrites the paragraph's format and no character, so the two typed
        // characters are all that is noted.
        QTest::newRow("cambio de tipo y escribir") << QStringList {"s1 s2 s3"} << QList<int> {0, 3}
                                                   << QStringList {"Tab", "+x "} << "e1:3-5/0";
        // Two separate stretches: "a " typed at 3, then three steps right from 5 to 8, where Enter
        // sends "s3" to the next line. The second place, 8-8/2, is counted in the new text, so it
        // already includes the two characters typed before it.
        QTest::newRow("escribir en dos sitios con un Intro entre ellos")
            << QStringList {"s1 s2 s3", "Fin."} << QList<int> {0, 3}
            << QStringList {"+a ", "Right", "Right", "Right", "Return", "+b"} << "e1:3-5/0,8-8/2";
    }
    void zonasDeCadaEdicion()
    {
        QFETCH(QStringList, textos);
        QFETCH(QList<int>, seleccion);
        QFETCH(QStringList, teclas);
        QFETCH(QString, zonas);
        QList<Renglon> mostrados;
        for (qsizetype i = 0; i < textos.size(); ++i)
            mostrados.append(
                renglon(QStringLiteral("e%1").arg(i + 1), QStringLiteral("action"), textos.at(i)));
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar(mostrados);
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        QTextCursor cursor(vista.documento()->findBlockByNumber(seleccion.at(0)));
        cursor.setPosition(cursor.position() + seleccion.at(1));
        // With four numbers the second pair is the moving end of the selection, and the first
        // stays the anchor.
        if (seleccion.size() == 4) {
            const QTextBlock hasta = vista.documento()->findBlockByNumber(seleccion.at(2));
            cursor.setPosition(hasta.position() + seleccion.at(3), QTextCursor::KeepAnchor);
        }
        vista.ponerCursor(cursor);

        // Names such as "Return" or "Backspace" are read by QKeySequence, while text after "+" is
        // typed letter by letter, as a writer would do it.
        for (const QString &tecla : std::as_const(teclas)) {
            if (tecla.startsWith(u'+'))
                QTest::keyClicks(vista.viewport(), tecla.mid(1));
            else
                QTest::keySequence(vista.viewport(), QKeySequence(tecla));
        }

        const ZonasEditadas anotadas = vista.tomarZonasEditadas();
        QCOMPARE(zonasEscritas(anotadas, mostrados), zonas);
        // Each line's stretches lead from its text as shown to its text as read back.
        for (const Renglon &leido : vista.leerRenglones(mostrados)) {
            // Lines born during the edit have ids that were not shown, so they have no old text to
            // compare with and are skipped. A known line without stretches gets an empty list,
            // which makes `zonaLleva` ask for unchanged text.
            const auto antes = std::find_if(mostrados.cbegin(), mostrados.cend(),
                                            [&](const Renglon &r) { return r.id == leido.id; });
            if (antes == mostrados.cend())
                continue;
            QVERIFY2(zonaLleva(antes->texto(), leido.texto(), anotadas.value(leido.id)),
                     qPrintable(leido.id + u' ' + leido.texto()));
        }
        // The hand-back forgets them.
        QVERIFY(vista.tomarZonasEditadas().isEmpty());
    }

    // While an input method composes, its text is drawn at the caret but belongs to the layout,
    // not to the document; it becomes text when it is committed. Saving or sending in the middle
    // of a composition therefore sees the line without it.
    void composicionSeMuestraSinSerTexto()
    {
        VistaGuion vista;
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("action"), QStringLiteral("ab"))});
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        // The scene passes input method events to its focus item, and focus may come some time
        // after the window is active.
        QTRY_VERIFY(vista.scene()->focusItem());
        QTextCursor cursor(vista.documento());
        cursor.setPosition(1);
        vista.ponerCursor(cursor);
        QInputMethodEvent composicion(QStringLiteral("ñu"), {});
        QApplication::sendEvent(&vista, &composicion);
        const QTextBlock bloque = vista.documento()->firstBlock();
        QCOMPARE(bloque.text(), QStringLiteral("ab"));
        vista.disposicion()->asegurar();
        QCOMPARE(bloque.layout()->preeditAreaText(), QStringLiteral("ñu"));
        // Composing does not count as an edit; the flag goes up with the commit below.
        QVERIFY(!vista.editado);

        QInputMethodEvent fin;
        fin.setCommitString(QStringLiteral("ñ"));
        QApplication::sendEvent(&vista, &fin);
        // The commit lands between "a" and "b", where the caret stood when the composition began,
        // and replaces the composed "ñu" rather than following it.
        QCOMPARE(bloque.text(), QStringLiteral("añb"));
        QVERIFY(bloque.layout()->preeditAreaText().isEmpty());
        QVERIFY(vista.editado);
    }

    // A break inside a line and a break between paragraphs both come out as a newline, so the
    // separators that Qt keeps in the document do not reach other programs.
    void copiarDaTextoLlano()
    {
        VistaGuion vista;
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("dialogue"), QStringLiteral("uno\ndos")),
             renglon(QStringLiteral("e2"), QStringLiteral("action"), QStringLiteral("tres"))});
        QTextCursor todo(vista.documento());
        todo.select(QTextCursor::Document);
        vista.ponerCursor(todo);
        vista.copiar();
        const QMimeData *datos = QApplication::clipboard()->mimeData();
        QCOMPARE(datos->text(), QStringLiteral("uno\ndos\ntres"));
        // Rich text on the clipboard would carry the document's formats into the program that
        // pastes.
        QVERIFY(!datos->hasHtml());
    }

    // A selection dragged with the mouse and dropped in the view moves there, once; with Ctrl
    // held it is copied. It lands where the caret goes for the drop point, except that whole
    // words, however selected (a double click, extended word by word, a click and a Shift+click,
    // keys stopping at word ends), land at the nearest word boundary, spaced as words, and leave
    // no double space behind; so do several lines at their ends. A selection that starts or ends
    // inside a word lands exactly where it is dropped. The whole drop is one command. The
    // offscreen platform ends a drag at once, so the test runs the drag loop: the real drag the
    // view starts delivers its real data to the view's own drop handlers.
    void arrastrarMueveLaSeleccion_data()
    {
        // How the selection is made (`seleccionar`), where the drag is grabbed and dropped, with
        // Ctrl or not, and the paragraphs after.
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("agarre");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("conControl");
        QTest::addColumn<QStringList>("despues");
        // Columns are looked up in these four texts, so they have to match the lines the test
        // shows, word for word.
        const QString h = QStringLiteral("INT. CASA - DIA");
        const QString uno = QStringLiteral("Accion dos con la palabra delta y la palabra eco.");
        const QString dos = QStringLiteral("Otra linea con texto.");
        const QString fin = QStringLiteral("Fin del texto.");
        const QStringList p {h, uno, dos, fin};
        // Selects "delta" with a double click after its first letter, and the place after its
        // fourth letter is where the drag takes hold: a press outside the selection would drop it
        // and start a new one.
        const QString delta = u"palabra:" + en(p, 1, "delta", 1);
        const QString enDelta = en(p, 1, "delta", 4);
        // The drop is one character into "eco", nearer its start than its end, so the word goes
        // before it with a space between. Where "delta" was, one of the two spaces goes too.
        QTest::newRow("una palabra dentro de otra")
            << delta << enDelta << en(p, 1, "eco", 1) << false
            << QStringList {h, "Accion dos con la palabra y la palabra delta eco.", dos, fin};
        QTest::newRow("una palabra antes de otra")
            << delta << enDelta << en(p, 1, "Accion") << false
            << QStringList {h, "delta Accion dos con la palabra y la palabra eco.", dos, fin};
        // Three characters in is the end of "eco" and before the full stop, so the word goes in
        // between with its space in front.
        QTest::newRow("una palabra tras otra")
            << delta << enDelta << en(p, 1, "eco", 3) << false
            << QStringList {h, "Accion dos con la palabra y la palabra eco delta.", dos, fin};
        QTest::newRow("una palabra a otra línea")
            << delta << enDelta << en(p, 2, "linea", 2) << false
            << QStringList {h, "Accion dos con la palabra y la palabra eco.",
                            "Otra delta linea con texto.", fin};
        QTest::newRow("una palabra copiada con Ctrl")
            << delta << enDelta << en(p, 1, "eco", 1) << true
            << QStringList {h, "Accion dos con la palabra delta y la palabra delta eco.", dos, fin};
        // A drop inside the selection itself changes nothing, which the test takes to mean no
        // change signal and no edited flag.
        QTest::newRow("una palabra sobre sí misma")
            << delta << enDelta << en(p, 1, "delta", 2) << false << p;
        // The pointer is held from one word into the next, so both are taken whole although
        // neither end of the movement was at a word's edge.
        QTest::newRow("dos palabras dentro de otra")
            << u"palabras:" + en(p, 1, "palabra", 1) + u':' + en(p, 1, "delta", 3)
            << en(p, 1, "palabra", 4) << en(p, 1, "eco", 1) << false
            << QStringList {h, "Accion dos con la y la palabra palabra delta eco.", dos, fin};
        // "la palabra delta" is 16 characters long, so 17 takes the space after it as well.
        // `frasePrecisa` below stops at 16; both have to land with single spaces.
        const QString frase
            = u"tramo:" + en(p, 1, "la palabra delta") + u':' + en(p, 1, "la palabra delta", 17);
        QTest::newRow("una frase dentro de una palabra")
            << frase << en(p, 1, "palabra delta", 3) << en(p, 1, "eco", 1) << false
            << QStringList {h, "Accion dos con y la palabra la palabra delta eco.", dos, fin};
        const QString frasePrecisa
            = u"tramo:" + en(p, 1, "la palabra delta") + u':' + en(p, 1, "la palabra delta", 16);
        QTest::newRow("una frase sin blancos dentro de una palabra de otra línea")
            << frasePrecisa << en(p, 1, "palabra delta", 3) << en(p, 2, "linea", 2) << false
            << QStringList {h, "Accion dos con y la palabra eco.",
                            "Otra la palabra delta linea con texto.", fin};
        QTest::newRow("una frase tras la palabra del final de una línea")
            << frasePrecisa << en(p, 1, "palabra delta", 3) << en(p, 2, "texto.", 6) << false
            << QStringList {h, "Accion dos con y la palabra eco.",
                            "Otra linea con texto. la palabra delta", fin};
        // A copy leaves its source untouched, so the spacing is mended only around the drop. One
        // character into "texto" the nearest boundary is the word's start.
        QTest::newRow("una frase copiada con Ctrl dentro de una palabra")
            << frasePrecisa << en(p, 1, "palabra delta", 3) << en(p, 3, "texto", 1) << true
            << QStringList {h, uno, dos, "Fin del la palabra delta texto."};
        // The drop is at the end of the very line the phrase leaves. The target column shifts once
        // the phrase is taken out, and the text still has to follow "eco.".
        QTest::newRow("una frase al final de su línea")
            << frasePrecisa << en(p, 1, "palabra delta", 3) << en(p, 1, "eco.", 4) << false
            << QStringList {h, "Accion dos con y la palabra eco. la palabra delta", dos, fin};
        QTest::newRow("tres palabras con teclas dentro de una palabra")
            << u"teclas:" + en(p, 1, "la palabra delta") + u":3" << en(p, 1, "palabra delta", 3)
            << en(p, 1, "eco", 1) << false
            << QStringList {h, "Accion dos con y la palabra la palabra delta eco.", dos, fin};
        // Selected with the arrow going left, the caret is at the start of the selection and the
        // anchor at its end; the result has to be the same as when selecting to the right.
        QTest::newRow("una palabra hacia atrás con teclas a otra línea")
            << u"teclas:" + en(p, 1, "delta", 5) + u":-1" << en(p, 1, "delta", 2)
            << en(p, 2, "con", 1) << false
            << QStringList {h, "Accion dos con la palabra y la palabra eco.",
                            "Otra linea delta con texto.", fin};
        // Starts after "pal", inside "palabra", and so is no set of whole words: "abra delta" goes
        // exactly between "e" and "co" with no space added, and "pal" stays behind.
        const QString desdeDentro
            = u"tramo:" + en(p, 1, "palabra delta", 3) + u':' + en(p, 1, "palabra delta", 13);
        QTest::newRow("una frase que empieza dentro de una palabra")
            << desdeDentro << en(p, 1, "palabra delta", 8) << en(p, 1, "eco", 1) << false
            << QStringList {h, "Accion dos con la pal y la palabra eabra deltaco.", dos, fin};
        // The other way round: the end falls inside "delta", so "ta" remains, and the text is put
        // in two letters into "linea" as it is.
        QTest::newRow("una frase que acaba dentro de una palabra")
            << u"tramo:" + en(p, 1, "la palabra delta") + u':' + en(p, 1, "la palabra delta", 14)
            << en(p, 1, "palabra delta", 3) << en(p, 2, "linea", 2) << false
            << QStringList {h, "Accion dos con ta y la palabra eco.",
                            "Otra lila palabra delnea con texto.", fin};
        // Runs from inside one paragraph to the end of the next, so it carries a paragraph break.
        // Dropped before "del", it splits that line: the first piece joins "Fin" and the rest of
        // the line follows the second piece.
        const QString lineasEnteras
            = u"tramo:" + en(p, 1, "la palabra eco") + u':' + en(p, 2, "texto.", 6);
        QTest::newRow("dos líneas antes de una palabra de otra línea")
            << lineasEnteras << en(p, 1, "palabra eco", 2) << en(p, 3, "del") << false
            << QStringList {h, "Accion dos con la palabra delta y", "Fin la palabra eco.",
                            "Otra linea con texto. del texto."};
        QTest::newRow("dos líneas copiadas con Ctrl dentro de una palabra")
            << lineasEnteras << en(p, 1, "palabra eco", 2) << en(p, 3, "del", 1) << true
            << QStringList {h, uno, dos, "Fin la palabra eco.", "Otra linea con texto. del texto."};
        QTest::newRow("una frase a otra línea")
            << frase << en(p, 1, "palabra delta", 3) << en(p, 2, "Otra") << false
            << QStringList {h, "Accion dos con y la palabra eco.",
                            "la palabra delta Otra linea con texto.", fin};
        // Here the selection stops before "linea", so when it is moved the two source paragraphs
        // join: what was before it meets "linea con texto.".
        const QString dosLineas = u"tramo:" + en(p, 1, "la palabra eco") + u':' + en(p, 2, "linea");
        QTest::newRow("dos líneas antes de una palabra")
            << dosLineas << en(p, 1, "palabra eco", 2) << en(p, 1, "delta") << false
            << QStringList {h, "Accion dos con la palabra la palabra eco.",
                            "Otra delta y linea con texto.", fin};
        QTest::newRow("dos líneas a otra línea")
            << dosLineas << en(p, 1, "palabra eco", 2) << en(p, 3, "Fin") << false
            << QStringList {h, "Accion dos con la palabra delta y linea con texto.",
                            "la palabra eco.", "Otra Fin del texto."};
        QTest::newRow("dos líneas copiadas con Ctrl")
            << dosLineas << en(p, 1, "palabra eco", 2) << en(p, 3, "Fin") << true
            << QStringList {h, uno, dos, "la palabra eco.", "Otra Fin del texto."};
    }
    void arrastrarMueveLaSeleccion()
    {
        QFETCH(QString, seleccion);
        QFETCH(QString, agarre);
        QFETCH(QString, destino);
        QFETCH(bool, conControl);
        QFETCH(QStringList, despues);
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar({renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                               QStringLiteral("INT. CASA - DIA")),
                       renglon(QStringLiteral("e2"), QStringLiteral("action"),
                               QStringLiteral("Accion dos con la palabra delta y la palabra eco.")),
                       renglon(QStringLiteral("e3"), QStringLiteral("action"),
                               QStringLiteral("Otra linea con texto.")),
                       renglon(QStringLiteral("e4"), QStringLiteral("action"),
                               QStringLiteral("Fin del texto."))});
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        // Kept to recognise the row in which the drop must change nothing.
        const QStringList antes = parrafosDe(vista);
        QWidget *raton = vista.viewport();

        seleccionar(vista, seleccion);
        QVERIFY(vista.cursor().hasSelection());

        // The platform's drag loop: over the drop point, dropped there, with the keys held.
        const Qt::KeyboardModifiers teclas = conControl ? Qt::ControlModifier : Qt::NoModifier;
        // Worked out before the drag starts, while the text still stands as the row's columns
        // describe it.
        const QPoint suelta = puntoDe(vista, destino);
        int arrastres = 0;
        // Takes the place of the platform's loop and receives the QDrag the view has built. Enter,
        // move and drop go to the viewport with the drag's own data, and the action of the drop is
        // returned, or IgnoreAction when the view refused it, as a real drag reports its outcome.
        vista.m_ejecutarArrastre = [&](QDrag &arrastre) {
            ++arrastres;
            // What the view offers a drag of its editable text.
            const Qt::DropActions acciones = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent entra(suelta, acciones, arrastre.mimeData(), Qt::LeftButton, teclas);
            QApplication::sendEvent(raton, &entra);
            QDragMoveEvent mueve(suelta, acciones, arrastre.mimeData(), Qt::LeftButton, teclas);
            QApplication::sendEvent(raton, &mueve);
            QDropEvent cae(QPointF(suelta), acciones, arrastre.mimeData(), Qt::LeftButton, teclas);
            QApplication::sendEvent(raton, &cae);
            return cae.isAccepted() ? cae.dropAction() : Qt::IgnoreAction;
        };
        // Connected after the selection is made, so the list holds what the drag causes and
        // nothing from the clicks before it.
        QList<VistaGuion::ClaseCambio> cambios;
        QObject::connect(&vista, &VistaGuion::cambioEmpieza, &vista,
                         [&cambios](VistaGuion::ClaseCambio clase) { cambios.append(clase); });

        // Grabbed inside the selection, moved past the drag distance, released at the drop.
        QTest::mousePress(raton, Qt::LeftButton, {}, puntoDe(vista, agarre));
        // A single move straight to the drop point is enough, as it goes past the distance at
        // which a press becomes a drag.
        QTest::mouseMove(raton, suelta);
        QTest::mouseRelease(raton, Qt::LeftButton, teclas, suelta);
        // Exactly one drag: without this check a plain click, which starts none, could pass the
        // row where the text stays the same.
        QCOMPARE(arrastres, 1);
        QCOMPARE(parrafosDe(vista), despues);
        if (despues == antes) {
            QVERIFY(cambios.isEmpty());
            QVERIFY(!vista.editado);
            return;
        }
        // Taking the text out and putting it in must be announced as one change, so that the
        // writer's undo treats the move as a whole.
        QCOMPARE(cambios, QList<VistaGuion::ClaseCambio> {VistaGuion::ClaseCambio::orden});
        QVERIFY(vista.editado);
        // The lines read back are the paragraphs, each line's id once.
        const QList<Renglon> leidas = vista.leerRenglones({});
        QStringList textos;
        QSet<QString> ids;
        for (const Renglon &r : leidas) {
            textos.append(r.texto());
            ids.insert(r.id);
        }
        QCOMPARE(textos, despues);
        QCOMPARE(ids.size(), despues.size());
    }

    // A cut of whole words, however selected, leaves single spacing where they were, as a drag
    // away does; a selection that starts or ends inside a word goes exactly as selected. The
    // clipboard takes only what was selected.
    void cortarPalabrasEnterasDejaUnSoloEspacio_data()
    {
        // `cortado` is what the clipboard must hold and `queda` what remains of the second
        // paragraph. They need not add up to the old text: a space that the cut removes to keep
        // the spacing single is in neither.
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("cortado");
        QTest::addColumn<QString>("queda");
        const QStringList p {QStringLiteral("INT. CASA - DIA"), QStringLiteral("Polvo de cajas.")};
        // "Polvo de cajas." without "de" would keep two spaces in a row; one of them goes.
        QTest::newRow("una palabra con doble clic") << u"palabra:" + en(p, 1, "de", 1) << "de"
                                                    << "Polvo cajas.";
        // Here the space before the word goes, so that none is left in front of the full stop.
        QTest::newRow("la palabra antes del punto final")
            << u"palabra:" + en(p, 1, "cajas", 2) << "cajas"
            << "Polvo de.";
        // At the start of the line there is no space before the word, so the one after it goes and
        // the line does not begin with a blank.
        QTest::newRow("la palabra del principio") << u"palabra:" + en(p, 1, "Polvo", 2) << "Polvo"
                                                  << "de cajas.";
        QTest::newRow("dos palabras con clic y Shift+clic")
            << u"tramo:" + en(p, 1, "de") + u':' + en(p, 1, "cajas", 5) << "de cajas"
            << "Polvo.";
        QTest::newRow("una palabra con teclas hacia atrás")
            << u"teclas:" + en(p, 1, "de", 2) + u":-1" << "de"
            << "Polvo cajas.";
        // "vo de" starts inside "Polvo", so nothing more than the selection is removed: the space
        // after "de" stays and separates "Pol" from "cajas.".
        QTest::newRow("una frase desde dentro de una palabra")
            << u"tramo:" + en(p, 1, "Polvo", 3) + u':' + en(p, 1, "de", 2) << "vo de"
            << "Pol cajas.";
    }
    void cortarPalabrasEnterasDejaUnSoloEspacio()
    {
        QFETCH(QString, seleccion);
        QFETCH(QString, cortado);
        QFETCH(QString, queda);
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar({renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                               QStringLiteral("INT. CASA - DIA")),
                       renglon(QStringLiteral("e2"), QStringLiteral("action"),
                               QStringLiteral("Polvo de cajas."))});
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        seleccionar(vista, seleccion);
        // Makes sure that the clicks or keys selected what the row means before the cut is judged.
        QCOMPARE(vista.cursor().selectedText(), cortado);

        QTest::keyClick(vista.viewport(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), cortado);
        QCOMPARE(parrafosDe(vista), QStringList({QStringLiteral("INT. CASA - DIA"), queda}));
    }

    // Lines pasted over the very text they hold stay the lines they were: their ids, and with
    // them what the script keeps on each line (its notes, its bookmark), and their flags (a
    // forced sheet break), as a paste inside one line keeps them. Copied in this view or
    // pasted from another program's plain text alike, over whole lines or from inside the first
    // to inside the last.
    void pegarLasMismasLineasLasConserva_data()
    {
        // `enteras` covers three lines from the first letter to the last, seven characters being
        // the length of "ultima."; `dentro` starts and ends inside its outer lines, so just the
        // middle one is replaced whole.
        QTest::addColumn<bool>("deOtroPrograma");
        QTest::addColumn<QString>("seleccion");
        const QStringList p {QStringLiteral("INT. CASA - DIA"),
                             QStringLiteral("Primera linea con nota."),
                             QStringLiteral("Segunda linea marcada."),
                             QStringLiteral("Tercera linea, la ultima."), QStringLiteral("Fin.")};
        const QString enteras = u"tramo:" + en(p, 1, "Primera") + u':' + en(p, 3, "ultima.", 7);
        const QString dentro = u"tramo:" + en(p, 1, "linea") + u':' + en(p, 3, "la ultima");
        QTest::newRow("líneas enteras copiadas aquí") << false << enteras;
        QTest::newRow("líneas enteras de otro programa") << true << enteras;
        QTest::newRow("de dentro a dentro copiadas aquí") << false << dentro;
        QTest::newRow("de dentro a dentro de otro programa") << true << dentro;
    }
    void pegarLasMismasLineasLasConserva()
    {
        QFETCH(bool, deOtroPrograma);
        QFETCH(QString, seleccion);
        // A note is held among the line's further keys and not in its text, so a paste that made
        // new lines would lose it without any visible change in the words.
        const QJsonObject nota {
            {QStringLiteral("notas"),
             QJsonArray {QJsonObject {{QStringLiteral("texto"), QStringLiteral("Revisar")}}}}};
        const QList<Renglon> mostrados {
            renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                    QStringLiteral("INT. CASA - DIA")),
            renglon(QStringLiteral("e2"), QStringLiteral("action"),
                    QStringLiteral("Primera linea con nota."), nota),
            renglon(
                QStringLiteral("e3"), QStringLiteral("action"),
                QStringLiteral("Segunda linea marcada."),
                {{QStringLiteral("marcador"), true}, {QStringLiteral("saltoPaginaForzado"), true}}),
            renglon(QStringLiteral("e4"), QStringLiteral("action"),
                    QStringLiteral("Tercera linea, la ultima."), nota),
            renglon(QStringLiteral("e5"), QStringLiteral("action"), QStringLiteral("Fin."))};
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar(mostrados);
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        // Reading back has to give the same lines before anything is pasted; otherwise a
        // difference at the end could not be blamed on the paste.
        QCOMPARE(vista.leerRenglones(mostrados), mostrados);
        seleccionar(vista, seleccion);
        QVERIFY(vista.cursor().hasSelection());

        // Plain text set directly on the clipboard has none of the data the view's own copy might
        // add. The selection's paragraph separators become newlines, as they are in text from
        // other programs.
        if (deOtroPrograma)
            QApplication::clipboard()->setText(
                vista.cursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        else
            QTest::keyClick(vista.viewport(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
        // The lines come out equal, yet the paste did take place: the flag tells this apart from a
        // paste that was ignored.
        QVERIFY(vista.editado);
        QCOMPARE(vista.leerRenglones(mostrados), mostrados);
    }

    // Going to a line puts the caret at its start and scrolls until the line is 24 scene units
    // below the top edge of the view.
    void irPoneElRenglon24PuntosBajoElBorde()
    {
        VistaGuion vista;
        vista.resize(900, 600);
        vista.ponerZoom(1.0);
        QList<Renglon> renglones;
        // The ids are padded to eight digits, and the number in the id is also the paragraph's
        // number: "e00000120" is paragraph 120.
        for (int i = 0; i < 200; ++i)
            renglones.append(renglon(QStringLiteral("e%1").arg(i, 8, 10, QLatin1Char('0')),
                                     QStringLiteral("action"), QStringLiteral("Linea %1.").arg(i)));
        vista.mostrar(renglones);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));

        const QString destino = QStringLiteral("e00000120");
        vista.ir(destino);
        const QTextBlock bloque = vista.documento()->findBlockByNumber(120);
        QCOMPARE(vista.cursor().position(), bloque.position());
        const qreal arribaLinea
            = textoDe(vista)->mapToScene(QPointF(0, vista.disposicion()->arriba(bloque))).y();
        // One pixel of the viewport expressed in scene units, since scroll bars move in whole
        // pixels. At a vertical scale of 2 it would be 0.5.
        const qreal tolerancia = 1 / vista.transform().m22();
        // Retried, because the scroll position may not be final when `ir` returns.
        QTRY_VERIFY(std::abs(vista.mapToScene(QPoint(0, 0)).y() - (arribaLinea - 24))
                    <= tolerancia);

        // An unknown id changes nothing; near the end the scroll stops at the edge.
        vista.ir(QStringLiteral("e99999999"));
        QCOMPARE(vista.cursor().position(), bloque.position());
        vista.ir(QStringLiteral("e00000199"));
        const qreal arribaUltima
            = textoDe(vista)
                  ->mapToScene(
                      QPointF(0, vista.disposicion()->arriba(vista.documento()->lastBlock())))
                  .y();
        QTRY_VERIFY(std::abs(vista.mapToScene(QPoint(0, 0)).y() - (arribaUltima - 24))
                    <= tolerancia);
    }

    // Page Down and Page Up take the caret a screen along with the view, to the same place in
    // it, so that the next letter goes where the writer is looking; Shift extends the selection
    // from where the caret was. Where the view cannot go a screen, the caret goes to the first or
    // the last character.
    void avancePaginaLlevaElCaretConLaVista_data()
    {
        // `desde` is the starting scroll as a fraction of the bar's range. `caret` names the
        // outcome: in its place on the new screen, selecting from the old place, or at either end
        // of the text.
        QTest::addColumn<double>("desde");
        QTest::addColumn<QList<int>>("teclas");
        // How many screens the view goes, where it can go them.
        QTest::addColumn<int>("pantallas");
        QTest::addColumn<QString>("caret");
        const int abajo = Qt::Key_PageDown;
        const int arriba = Qt::Key_PageUp;
        // Modifiers and keys occupy different bits of an int, so they can be joined in one number
        // here and taken apart again when the key is sent.
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Av Pág") << 0.0 << QList {abajo} << 1 << u"en su lugar"_s;
        QTest::newRow("Re Pág") << 0.5 << QList {arriba} << -1 << u"en su lugar"_s;
        // Two screens down and one up have to come to exactly one, so the steps must be reversible
        // and not drift.
        QTest::newRow("Av Pág dos veces y Re Pág")
            << 0.0 << QList {abajo, abajo, arriba} << 1 << u"en su lugar"_s;
        QTest::newRow("Mayús+Av Pág") << 0.0 << QList {shift | abajo} << 1 << u"seleccionando"_s;
        QTest::newRow("Mayús+Re Pág dos veces")
            << 0.5 << QList {shift | arriba, shift | arriba} << -2 << u"seleccionando"_s;
        // The view is already at its lower limit and goes nowhere, so the caret has to do the
        // moving, to the last character.
        QTest::newRow("Av Pág en la última pantalla") << 1.0 << QList {abajo} << 0 << u"al final"_s;
        QTest::newRow("Re Pág en la primera pantalla")
            << 0.0 << QList {arriba} << 0 << u"al principio"_s;
    }
    void avancePaginaLlevaElCaretConLaVista()
    {
        QFETCH(double, desde);
        QFETCH(QList<int>, teclas);
        QFETCH(int, pantallas);
        QFETCH(QString, caret);
        VistaGuion vista;
        vista.resize(900, 600);
        vista.ponerZoom(1.0);
        QList<Renglon> renglones;
        for (int i = 0; i < 300; ++i)
            renglones.append(renglon(QStringLiteral("e%1").arg(i, 8, 10, QLatin1Char('0')),
                                     QStringLiteral("action"), QStringLiteral("Linea %1.").arg(i)));
        vista.mostrar(renglones);
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        QScrollBar *barra = vista.verticalScrollBar();
        // The rows that start halfway go up to two screens from there, so half the range must be
        // more than two; with less, the bar would stop at its edge and the counts below would not
        // hold.
        QVERIFY(barra->maximum() > 4 * barra->pageStep());
        barra->setValue(qRound(barra->maximum() * desde));
        const int barraAntes = barra->value();

        // The caret, clicked in the middle of the view (or of the text it shows), after the
        // fourth letter of its line.
        QPoint enElCentro = vista.viewport()->rect().center();
        // Turns a height in the text into a height in the viewport, at the scroll of the moment it
        // is called.
        const auto alturaEnLaVista = [&vista](qreal enElTexto) {
            return vista.mapFromScene(textoDe(vista)->mapToScene(QPointF(0, enElTexto))).y();
        };
        // With the bar at either end, the middle of the viewport may lie beyond the text. The
        // click is kept 20 pixels inside the text's first and last edge, so that it hits a line.
        enElCentro.setY(std::clamp(enElCentro.y(), alturaEnLaVista(0) + 20,
                                   alturaEnLaVista(vista.disposicion()->alto()) - 20));
        clic(vista, enElCentro);
        QTextCursor enMedio = vista.cursor();
        // The click fixes the line and this the column: four letters in, after "Line", which
        // exists in all 300 lines. The check at the end looks for the same column.
        enMedio.setPosition(enMedio.block().position() + 4);
        vista.ponerCursor(enMedio);
        // Gives the middle of the caret's row in viewport pixels, or -1 when the layout has no row
        // for that position; the checks for a value above 0 then fail.
        const auto enLaVista = [&vista](int posicion) {
            const std::optional<QRectF> marco = vista.disposicion()->marcoRenglon(posicion);
            return marco ? vista.mapFromScene(textoDe(vista)->mapToScene(marco->center())).y() : -1;
        };
        const int antes = vista.cursor().position();
        const int alturaAntes = enLaVista(antes);
        QVERIFY(alturaAntes > 0 && alturaAntes < vista.viewport()->height());

        // Splits the number again with the modifier mask: what lies inside it is Shift and the
        // rest is the key.
        for (const int tecla : teclas)
            QTest::keyClick(vista.viewport(), Qt::Key(tecla & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(tecla & Qt::KeyboardModifierMask));

        const QTextCursor despues = vista.cursor();
        // While selecting, the anchor has to stay where the caret was before the first key, also
        // after two screens. Without Shift nothing may be selected, so anchor and caret are the
        // same.
        QCOMPARE(despues.anchor(), caret == u"seleccionando" ? antes : despues.position());
        const int alturaDespues = enLaVista(despues.position());
        QVERIFY(alturaDespues > 0 && alturaDespues < vista.viewport()->height());
        if (caret == u"al final") {
            // The document's count includes the final paragraph separator, so one less is the last
            // place the caret can take.
            QCOMPARE(despues.position(), vista.documento()->characterCount() - 1);
        } else if (caret == u"al principio") {
            QCOMPARE(despues.position(), 0);
        } else {
            QCOMPARE(barra->value(), barraAntes + pantallas * barra->pageStep());
            // A screen away in the text, at the same height in the view (give or take the line
            // and the space before it that the screen's edge cut), in the same column.
            QVERIFY(std::abs(despues.blockNumber() - enMedio.blockNumber()) > 10);
            QVERIFY2(std::abs(alturaDespues - alturaAntes)
                         <= 2 * altoRenglon * vista.transform().m22(),
                     qPrintable(u"%1 → %2"_s.arg(alturaAntes).arg(alturaDespues)));
            QCOMPARE(despues.positionInBlock(), 4);
        }
        if (caret != u"en su lugar")
            return;

        // The next letter goes in where the caret now is, and the view stays.
        const int enBarra = barra->value();
        const int bloque = despues.blockNumber();
        QTest::keyClick(vista.viewport(), '7');
        QVERIFY2(vista.documento()->findBlockByNumber(bloque).text().contains(u'7'),
                 qPrintable(vista.documento()->findBlockByNumber(bloque).text()));
        // Typing brings the caret into view; as it already is there, the bar must not move.
        QCOMPARE(barra->value(), enBarra);
    }

    void escenaEnCursor_data()
    {
        // The scene of a place is given by the nearest heading at or above it. An empty id stands
        // for no result, before the first heading.
        QTest::addColumn<int>("bloque");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("enEncabezado");
        QTest::newRow("antes del primer encabezado") << 0 << QString() << false;
        QTest::newRow("en el encabezado") << 1 << "e2" << true;
        QTest::newRow("en su dialogo") << 3 << "e2" << false;
    }

    void escenaEnCursor()
    {
        QFETCH(int, bloque);
        QFETCH(QString, id);
        QFETCH(bool, enEncabezado);
        VistaGuion vista;
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("action"), QStringLiteral("Antes.")),
             renglon(QStringLiteral("e2"), QStringLiteral("scene_heading"),
                     QStringLiteral("INT. A")),
             renglon(QStringLiteral("e3"), QStringLiteral("character"), QStringLiteral("ANA")),
             renglon(QStringLiteral("e4"), QStringLiteral("dialogue"), QStringLiteral("Si."))});
        QTextCursor cursor(vista.documento()->findBlockByNumber(bloque));
        // One character into the line, so the caret is inside its text and not on the border with
        // the line before.
        cursor.movePosition(QTextCursor::NextCharacter);
        vista.ponerCursor(cursor);
        const auto escena = vista.escenaEnCursor();
        if (id.isEmpty()) {
            QCOMPARE(escena, std::nullopt);
            return;
        }
        QCOMPARE(escena, (VistaGuion::Escena {id, enEncabezado}));
    }

    // Night colours and dimming are display formats of the layout: print mode must do without the
    // night colour, and the document's own text must come through all of it unchanged.
    void nocheYAtenuadoSonSoloDeLaPantalla()
    {
        VistaGuion vista;
        Renglon mixto(
            QStringLiteral("e1"), QStringLiteral("action"),
            {Tramo {QStringLiteral("rojo"), {{QStringLiteral("color"), QStringLiteral("#ff0000")}}},
             Tramo {QStringLiteral(" llano"), {}}});
        vista.mostrar(
            {mixto,
             renglon(QStringLiteral("e2"), QStringLiteral("action"), QStringLiteral("otro"))});
        const QTextBlock bloque = vista.documento()->firstBlock();
        // Collects just the colours the display adds. The run's own red belongs to the document's
        // format, so in day mode the list is empty.
        const auto colores = [&bloque, &vista] {
            vista.disposicion()->asegurar();
            QList<QColor> lista;
            for (const auto &f : bloque.layout()->formats()) {
                if (f.format.hasProperty(QTextFormat::ForegroundBrush))
                    lista.append(f.format.foreground().color());
            }
            return lista;
        };
        QVERIFY(colores().isEmpty());

        QSettings().setValue(QStringLiteral("modoNoche"), true);
        Q_EMIT avisoModoNoche().cambiado();
        vista.refrescarTodo();
        // One entry for two runs: the plain run gets the night colour, and the red one keeps its
        // own without any display format.
        QCOMPARE(colores(), QList<QColor>({textoNoche()}));
        vista.ponerModoPintura({true, false});
        vista.refrescarTodo();
        QVERIFY(colores().isEmpty());
        // A mode made with no values is the screen's, so the night colours apply again in what
        // follows.
        vista.ponerModoPintura({});

        // The bright range is the caret's line, taken when the mode is set.
        vista.ponerCursor(QTextCursor(bloque.next()));
        vista.ponerAtenuarEnfoque(QStringLiteral("renglon"));
        // The range is the start and the length of the caret's line. The separator is not part of
        // it, hence the length minus one.
        QCOMPARE(vista.resaltadoEnfoque(),
                 VistaGuion::Rango({bloque.next().position(), bloque.next().length() - 1}));
        QColor rojo(Qt::red);
        rojo.setAlphaF(0.25);
        QColor noche = textoNoche();
        noche.setAlphaF(0.25);
        // The first paragraph is outside the bright range, so both runs are dimmed to a quarter of
        // their opacity and each keeps its own hue. Now the red run needs a display format too,
        // which makes two entries.
        QCOMPARE(colores(), QList<QColor>({rojo, noche}));
        // Back to day mode and without dimming, no added colour may remain on either run.
        QSettings().remove(QStringLiteral("modoNoche"));
        Q_EMIT avisoModoNoche().cambiado();
        vista.ponerAtenuarEnfoque(std::nullopt);
        QVERIFY(colores().isEmpty());
        QCOMPARE(vista.documento()->toPlainText(), QStringLiteral("rojo llano\notro"));
    }

    // Switching to print and back lays out again only the paragraphs whose display formats
    // change; the others keep the lines they have.
    void redecorarSoloRehaceLoQueCambia()
    {
        QSettings().setValue(QStringLiteral("modoNoche"), true);
        Q_EMIT avisoModoNoche().cambiado();
        VistaGuion vista;
        // Night mode lightens text of the default colour; red text keeps its own colour.
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("action"), QStringLiteral("llano")),
             Renglon(QStringLiteral("e2"), QStringLiteral("action"),
                     {Tramo {QStringLiteral("rojo"),
                             {{QStringLiteral("color"), QStringLiteral("#ff0000")}}}})});
        vista.refrescarTodo();
        vista.disposicion()->asegurar();
        const QTextBlock llano = vista.documento()->firstBlock();
        const QTextBlock rojo = llano.next();
        // Moves a line by hand to leave a trace: a paragraph that is laid out again puts its line
        // back, 5 units to the left, and one that is left alone keeps it where it was moved.
        const auto desplazar = [](const QTextBlock &bloque) {
            QTextLine linea = bloque.layout()->lineAt(0);
            linea.setPosition(linea.position() + QPointF(5, 0));
            return linea.x();
        };
        const auto colores = [](const QTextBlock &bloque) {
            QList<QColor> lista;
            for (const auto &f : bloque.layout()->formats())
                lista.append(f.format.foreground().color());
            return lista;
        };
        QCOMPARE(colores(llano), QList<QColor>({textoNoche()}));

        // A moved line shows whether its paragraph was laid out again.
        const qreal xLlano = desplazar(llano);
        const qreal xRojo = desplazar(rojo);
        vista.ponerModoPintura({true, false});
        // `redecorarTodo` compares the display formats and redoes what differs. The plain line
        // loses its night colour in print, while the red one has the same formats in both modes.
        vista.redecorarTodo();
        vista.disposicion()->asegurar();
        QVERIFY(colores(llano).isEmpty());
        QCOMPARE(llano.layout()->lineAt(0).x(), xLlano - 5);
        QCOMPARE(rojo.layout()->lineAt(0).x(), xRojo);

        vista.ponerModoPintura({});
        vista.redecorarTodo();
        vista.disposicion()->asegurar();
        // The results are kept in variables so that night mode can be turned off before they are
        // checked; a failure then does not leave it on.
        const QList<QColor> deVuelta = colores(llano);
        const qreal xRojoDeVuelta = rojo.layout()->lineAt(0).x();
        QSettings().remove(QStringLiteral("modoNoche"));
        Q_EMIT avisoModoNoche().cambiado();
        QCOMPARE(deVuelta, QList<QColor>({textoNoche()}));
        QCOMPARE(xRojoDeVuelta, xRojo);
    }

    // An adjustment changes how the layout places a paragraph, such as splits over sheets or a
    // half-width column, while the document's text stays the same. The paragraphs below have to
    // move by what it adds.
    void corteYColumnasSonAjustesDeLaDisposicion()
    {
        VistaGuion vista;
        vista.mostrar(
            {renglon(QStringLiteral("e1"), QStringLiteral("dialogue"),
                     QStringLiteral("Uno dos tres cuatro")),
             renglon(QStringLiteral("e2"), QStringLiteral("action"), QStringLiteral("Fin."))});
        DisposicionGuion *disposicion = vista.disposicion();
        const QTextBlock dialogo = vista.documento()->firstBlock();
        // The reference for the checks below: where the next paragraph starts while the dialogue
        // takes a single row.
        const qreal finAntes = disposicion->arriba(dialogo.next());

        DisposicionGuion::Ajuste corte;
        // Each cut is a column and the space to open there. The second line then starts one row
        // and 100 units down, and the paragraph below moves by the same amount, as the dialogue
        // gained one row and the space.
        corte.cortes = {{8, 100}}; // after "Uno dos "
        disposicion->ponerAjuste(dialogo, corte);
        QCOMPARE(cortesDeLinea(vista).constFirst(), QList<int>({0, 8}));
        // Line positions are kept in 1/64 pt.
        QVERIFY(std::abs(dialogo.layout()->lineAt(1).y() - (altoRenglon + 100)) < 1.0 / 64);
        QVERIFY(std::abs(disposicion->arriba(dialogo.next()) - (finAntes + altoRenglon + 100))
                < 1.0 / 64);
        QCOMPARE(vista.documento()->toPlainText(), QStringLiteral("Uno dos tres cuatro\nFin."));

        // Replaces the adjustment before it, so the cut at 8 is gone as well. Since a line cannot
        // break inside a word, this one has no effect and opens no space either.
        corte.cortes = {{6, 100}}; // inside "dos": no break there
        disposicion->ponerAjuste(dialogo, corte);
        QCOMPARE(cortesDeLinea(vista).constFirst(), QList<int>({0}));
        QCOMPARE(disposicion->arriba(dialogo.next()), finAntes);

        // One split for every sheet a paragraph runs over, each opening its own space.
        corte.cortes = {{4, 50}, {13, 100}}; // after "Uno " and "Uno dos tres "
        disposicion->ponerAjuste(dialogo, corte);
        QCOMPARE(cortesDeLinea(vista).constFirst(), QList<int>({0, 4, 13}));
        QVERIFY(std::abs(dialogo.layout()->lineAt(1).y() - (altoRenglon + 50)) < 1.0 / 64);
        QVERIFY(std::abs(dialogo.layout()->lineAt(2).y() - (2 * altoRenglon + 150)) < 1.0 / 64);
        QVERIFY(std::abs(disposicion->arriba(dialogo.next()) - (finAntes + 2 * altoRenglon + 150))
                < 1.0 / 64);

        // A new adjustment without cuts, so the dialogue is again in one piece. It goes to the
        // right half, 10.8 units past the middle of the column, and is raised by 20: being the
        // first paragraph, which starts at 0, it ends at -20.
        DisposicionGuion::Ajuste derecha;
        derecha.columna = QStringLiteral("derecha");
        derecha.subir = 20;
        disposicion->ponerAjuste(dialogo, derecha);
        disposicion->asegurar();
        QVERIFY(std::abs(dialogo.layout()->lineAt(0).x() - (anchoColumna / 2 + 10.8)) < 1.0 / 64);
        QCOMPARE(disposicion->arriba(dialogo), -20.0);
        // A point on the right half at that height lands in the right column.
        QCOMPARE(
            disposicion->hitTest(QPointF(300, -15), Qt::FuzzyHit),
            dialogo.position()
                + dialogo.layout()->lineAt(0).xToCursor(300, QTextLine::CursorBetweenCharacters));
    }

    // Makes pictures to look at and checks little more than that they could be saved. Without the
    // variable it is skipped, so an ordinary run writes no files.
    void captura()
    {
        const QByteArray destino = qgetenv("DRAVELIN_CAPTURA");
        if (destino.isEmpty())
            QSKIP("Set DRAVELIN_CAPTURA to a PNG path to save a screenshot of the view.");
        VistaGuion vista;
        vista.resize(760, 560);
        vista.ponerZoom(0.75);
        QList<Renglon> renglones = escenaCorta();
        renglones.append(renglon(QStringLiteral("e00000005"), QStringLiteral("parenthetical"),
                                 QStringLiteral("(sin mirarla)")));
        renglones.append(
            renglon(QStringLiteral("e00000006"), QStringLiteral("dialogue"),
                    QStringLiteral("Nunca alcanza, y aun asi las cuentas cada noche.")));
        renglones.append(renglon(QStringLiteral("e00000007"), QStringLiteral("transition"),
                                 QStringLiteral("corte a:")));
        // An omitted scene with a body line after it, so the picture shows the heading's kept row
        // and no trace of the body.
        renglones.append(renglon(QStringLiteral("e00000008"), QStringLiteral("scene_heading"),
                                 QStringLiteral("ext. patio - noche"),
                                 QJsonObject {{QStringLiteral("omitida"), true}}));
        renglones.append(renglon(QStringLiteral("e00000009"), QStringLiteral("action"),
                                 QStringLiteral("Esto queda oculto.")));
        renglones.append(renglon(QStringLiteral("e00000010"), QStringLiteral("scene_heading"),
                                 QStringLiteral("int. recamara - noche")));
        renglones.append(renglon(QStringLiteral("e00000011"), QStringLiteral("action"),
                                 QStringLiteral("Marta apaga la luz.")));
        vista.mostrar(renglones);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // The caret after "alcanza", and a selection over "las monedas" shown by a second capture.
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();
        QTextCursor cursor(vista.documento()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::PreviousCharacter);
        vista.ponerCursor(cursor);
        // Lets pending scrolling and painting finish, so that the picture is not taken halfway.
        QTest::qWait(100);
        const QString archivo = QString::fromLocal8Bit(destino);
        QVERIFY(vista.grab().save(archivo));
        QTextCursor seleccion(vista.documento()->findBlockByNumber(1));
        seleccion.setPosition(seleccion.position() + 60);
        seleccion.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 2);
        vista.ponerCursor(seleccion);
        vista.ponerZoom(1.5);
        QTest::qWait(100);
        // The second name comes from the first: "vista.png" gives "vista-zoom150.png". The path
        // has to contain ".png", as that is what keeps the two names apart.
        QVERIFY(vista.grab().save(
            QString(archivo).replace(QLatin1String(".png"), QLatin1String("-zoom150.png"))));
    }
};

REGISTRAR_PRUEBA(tst_VistaGuion)
#include "tst_VistaGuion.moc"
