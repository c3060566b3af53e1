/*
 * Exercises how the script view changes text on its way in: capitals at the start of a sentence,
 * and pasted text split into typed lines. Most tests show a few lines, put the caret in place,
 * send real key, input method or clipboard events, and read the lines back to compare them with
 * compact "id|type|text" specifications. Two tests go through an editor on a real session, to
 * check that a paste reaches the session, the scene index, undo and the count of written words.
 * The static helpers for sentences, paragraphs and types are also called directly.
 */
#include "texto/VistaGuion.h"

#include "EntornoSesion.h"
#include "LineasPrueba.h"
#include "ModoSugerenciaPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "escritura/EscrituraGuion.h"
#include "produccion/FilaEscena.h"
#include "texto/EstiloGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using E = EntornoSesion;

namespace {

// The window and the view may be the same object, as when a view stands alone, or the view may sit
// inside an editor. The result is true only if the window became active and an item of the scene
// has focus, which keyboard input needs.
bool mostrarYEnfocar(QWidget &ventana, VistaGuion &vista)
{
    ventana.resize(900, 700);
    ventana.show();
    ventana.activateWindow();
    // Focus is requested after activation, because an inactive window would not deliver it to the
    // view.
    if (!QTest::qWaitForWindowActive(&ventana))
        return false;
    vista.setFocus();
    return vista.scene()->focusItem() != nullptr;
}

// Types every character as its own key event.
void teclear(VistaGuion &vista, const QString &texto)
{
    // The character travels as the event's text with an unknown key code, so "…" or "ß" need no
    // key of their own. One event at a time matters too: capitals depend on what stands before the
    // caret at that moment.
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, &vista, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString palabras(int cuantas)
{
    // Capitalised as it is typed: a single paragraph is pasted as typed text.
    QStringList lista {QStringLiteral("Palabra")};
    // The loop starts at 1 because the capitalised word is already in the list: 3 gives "Palabra
    // palabra palabra". A count of 0 would still give one word.
    for (int i = 1; i < cuantas; ++i)
        lista.append(QStringLiteral("palabra"));
    return lista.join(u' ');
}

} // namespace

// Capitals typed at the start of a sentence and classified paste, through real key events, input
// method events and the real clipboard on the offscreen view, read back into lines.
class tst_MayusculasPegado : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_MayusculasPegado"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }

    // Runs before every test and every data row, so a value stored by one row does not leak into
    // the next. The service is not reset here; tests that open a session do it themselves.
    void init() { QSettings().remove(QStringLiteral("mayusculaInicial")); }

    void mayusculas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("esperado");

        // Two capitals are expected for two reasons: "y" opens an empty line, and "a" follows a
        // full stop and a space.
        QTest::newRow("tras punto y espacio") << "action"
                                              << "ya. a"
                                              << "Ya. A";
        // Without a blank after the stop no sentence begins, which leaves things like
        // abbreviations and addresses as typed.
        QTest::newRow("tras punto sin espacio") << "action"
                                                << "ya.a"
                                                << "Ya.a";
        // A run of stops does not end a sentence. This row, the one with two stops and the one
        // with the single ellipsis character all leave the next letter small.
        QTest::newRow("tras puntos suspensivos") << "action"
                                                 << "ya... a"
                                                 << "Ya... a";
        QTest::newRow("tras dos puntos seguidos") << "action"
                                                  << "ya.. a"
                                                  << "Ya.. a";
        QTest::newRow("tras el carácter de elipsis") << "action"
                                                     << "ya… a"
                                                     << "Ya… a";
        // An opening mark at the start of a line is passed over, so the letter after it is still
        // the first of the sentence.
        QTest::newRow("tras la interrogación inicial") << "action"
                                                       << "¿a"
                                                       << "¿A";
        // The closing quote stands between the question mark and the blank; it must be skipped
        // when looking back for the end of the sentence.
        QTest::newRow("tras comillas que cierran") << "action"
                                                   << "¿ya?” a"
                                                   << "¿Ya?” A";
        QTest::newRow("tras una coma") << "action"
                                       << "ya, a"
                                       << "Ya, a";
        // The full upper case of "ß" is two letters, "SS". The row expects the single typed letter
        // to stay.
        QTest::newRow("la ese aguda no cambia") << "action"
                                                << "ya. ß"
                                                << "Ya. ß";
        QTest::newRow("diálogo") << "dialogue"
                                 << "hola. sí"
                                 << "Hola. Sí";
        QTest::newRow("general") << "general"
                                 << "fin. a"
                                 << "Fin. A";
        // Character names and scene headings are left as typed even for the first letter of an
        // empty line.
        QTest::newRow("personaje intacto") << "character"
                                           << "ana. b"
                                           << "ana. b";
        QTest::newRow("encabezado intacto") << "scene_heading"
                                            << "int. casa"
                                            << "int. casa";
    }

    void mayusculas()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, tecleado);
        QFETCH(QString, esperado);

        VistaGuion vista;
        // The specification reads id, type and text separated by bars; here the text is empty, so
        // typing begins a new line of the type under test.
        const QList<Renglon> mostrados = renglonesDe({"e1|" + tipo + "|"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, 0, 0);
        teclear(vista, tecleado);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|" + tipo + "|" + esperado}));
    }

    // The text before the caret ends in a comma, which opens no sentence. The capital in "Sí"
    // therefore comes from the break alone, and both parts remain one line whose text contains a
    // line feed.
    void mayusculasTrasUnSaltoDentroDelDialogo()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|dialogue|Hola,"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, 0, 5);
        // The break inside a speech starts a new line of it.
        QTest::keyClick(&vista, Qt::Key_Return, Qt::AltModifier);
        teclear(vista, QStringLiteral("sí"));
        QCOMPARE(vista.leerRenglones(mostrados).at(0).texto(), QStringLiteral("Hola,\nSí"));
    }

    void sinMayusculaInicialNoCambia_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("falso") << QVariant(false) << "ya. a";
        // Settings kept in a text file can return a boolean as a string, so the word "false" must
        // switch the feature off just like the boolean.
        QTest::newRow("texto false") << QVariant(QStringLiteral("false")) << "ya. a";
        QTest::newRow("verdadero") << QVariant(true) << "Ya. A";
        QTest::newRow("no booleano cuenta como verdadero") << QVariant(7) << "Ya. A";
    }

    void sinMayusculaInicialNoCambia()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        // The setting is stored before the view exists and before anything is typed. With "ya. a"
        // a single result shows both the capital at the line start and the one after the stop.
        QSettings().setValue(QStringLiteral("mayusculaInicial"), valor);
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, 0, 0);
        teclear(vista, QStringLiteral("ya. a"));
        QCOMPARE(vista.leerRenglones(mostrados).at(0).texto(), esperado);
    }

    void metodoDeEntrada()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Ya. "});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        // Column 4 is the end of "Ya. ", where a typed letter opens a sentence.
        ponerCursor(vista, 0, 4);

        // A commit with no composition pending is typed text.
        QInputMethodEvent confirmado;
        confirmado.setCommitString(QStringLiteral("a"));
        QApplication::sendEvent(&vista, &confirmado);
        QCOMPARE(vista.leerRenglones(mostrados).at(0).texto(), QStringLiteral("Ya. A"));

        // A composition is shown as it is, and its commit keeps what was composed.
        teclear(vista, QStringLiteral(". "));
        // This event carries preedit text only. It is held by the block's layout and not by the
        // document, which is why the lines read back end in "Ya. A. " without the "e".
        QInputMethodEvent componiendo(QStringLiteral("e"), {});
        QApplication::sendEvent(&vista, &componiendo);
        QCOMPARE(vista.cursor().block().layout()->preeditAreaText(), QStringLiteral("e"));
        QCOMPARE(vista.leerRenglones(mostrados).at(0).texto(), QStringLiteral("Ya. A. "));
        // The same kind of commit as the first one, but now it ends a pending composition, so "e"
        // stays small although it follows a stop and a space.
        QInputMethodEvent fin;
        fin.setCommitString(QStringLiteral("e"));
        QApplication::sendEvent(&vista, &fin);
        QCOMPARE(vista.leerRenglones(mostrados).at(0).texto(), QStringLiteral("Ya. A. e"));
    }

    void conMayusculaYAbreOracion()
    {
        // The first argument is the text to insert and the second what stands before it. An empty
        // optional means that nothing has to change, as for a letter that is already a capital.
        QCOMPARE(VistaGuion::conMayuscula(QStringLiteral("a"), QStringLiteral("Ya. ")),
                 std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(VistaGuion::conMayuscula(QStringLiteral("A"), QStringLiteral("Ya. ")),
                 std::nullopt);
        // A letter after a sentence end inside the inserted text counts too.
        QCOMPARE(VistaGuion::conMayuscula(QStringLiteral("a. b"), QString()),
                 std::optional<QString>(QStringLiteral("A. B")));
        // A no-break space counts as the blank after the stop, and a line with nothing but blanks
        // and an opening quote counts as a start. In "¡Ya!) (" the closing bracket after the mark
        // and the opening one after the blank are both passed over.
        QVERIFY(VistaGuion::abreOracion(QStringLiteral("Fin.\u00a0")));
        QVERIFY(VistaGuion::abreOracion(QStringLiteral("  «")));
        QVERIFY(VistaGuion::abreOracion(QStringLiteral("¡Ya!) (")));
        // Each of these two lacks one half of the condition: "Ya " has no end mark and "Ya." has
        // no blank after it.
        QVERIFY(!VistaGuion::abreOracion(QStringLiteral("Ya ")));
        QVERIFY(!VistaGuion::abreOracion(QStringLiteral("Ya.")));
    }

    void pegado_data()
    {
        // Lines before and after use the same bar-separated form. A "*" as id stands for a line
        // created by the paste, whose id cannot be known beforehand. The last two columns are the
        // caret's block and its column there.
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("bloqueFinal");
        QTest::addColumn<int>("columnaFinal");

        // The empty line e1 keeps its id and takes the first paragraph with its type. The types
        // then follow from one another: capitals after a blank line give a character, the next
        // line a dialogue, the bracketed one a parenthetical, and what follows that a dialogue
        // again. The caret ends after "Bien.", column 5.
        QTest::newRow("cinco párrafos en un renglón vacío")
            << QStringList {"e1|action|"} << 0 << 0
            << "INT. CASA - DÍA\r\n\r\nMARTA\r\nHola, ¿qué tal?\r\n(bajito)\r\nBien."
            << QStringList {"e1|scene_heading|INT. CASA - DÍA", "*|character|MARTA",
                            "*|dialogue|Hola, ¿qué tal?", "*|parenthetical|(bajito)",
                            "*|dialogue|Bien."}
            << 4 << 5;
        QTest::newRow("FADE tras una acción: transición")
            << QStringList {"e1|action|Ana sale.", "e2|action|"} << 1 << 0
            << "Se apaga la luz.\nFADE OUT."
            << QStringList {"e1|action|Ana sale.", "e2|action|Se apaga la luz.",
                            "*|transition|FADE OUT."}
            << 2 << 9;
        // Together with the row before, this shows that the capitals decide: the same words in
        // small letters stay an action.
        QTest::newRow("fade en minúsculas: acción")
            << QStringList {"e1|action|Ana sale.", "e2|action|"} << 1 << 0
            << "Se apaga la luz.\nfade out."
            << QStringList {"e1|action|Ana sale.", "e2|action|Se apaga la luz.",
                            "*|action|fade out."}
            << 2 << 9;
        // Length limits what passes for a name: 40 capitals after a blank line still give a
        // character, while 41 in the next row give an action.
        QTest::newRow("40 mayúsculas tras un blanco: personaje")
            << QStringList {"e1|action|"} << 0 << 0 << "Ana sale.\n\n" + QString(40, u'M')
            << QStringList {"e1|action|Ana sale.", "*|character|" + QString(40, u'M')} << 1 << 40;
        QTest::newRow("41 mayúsculas tras un blanco: acción")
            << QStringList {"e1|action|"} << 0 << 0 << "Ana sale.\n\n" + QString(41, u'M')
            << QStringList {"e1|action|Ana sale.", "*|action|" + QString(41, u'M')} << 1 << 41;
        // With two paragraphs the blanks at their edges are trimmed: "Ana " plus "corre" gives
        // "Ana corre". The text after the caret, "sale.", follows the last paragraph, and the
        // caret stays between them at column 7, the length of "y salta".
        QTest::newRow("dos párrafos en medio de un renglón")
            << QStringList {"e1|action|Ana sale."} << 0 << 4 << " corre\ny salta"
            << QStringList {"e1|action|Ana corre", "*|action|y saltasale."} << 1 << 7;
        // Lines in a dual dialogue are not split, so "más" is dropped. "adiós" is trimmed and
        // stays small, because "Hola." has no blank after it; 5 plus 5 characters put the caret at
        // 10.
        QTest::newRow("en un diálogo dual sólo el primer párrafo")
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.|dual:g1:izquierda"}
            << 1 << 5 << "   adiós  \nmás"
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.adiós|dual:g1:izquierda"}
            << 1 << 10;
        // A paste of one paragraph goes the way of typed text, so "otro" after "Fin. " gains its
        // capital. The caret moves from 5 to 9.
        QTest::newRow("un solo párrafo se escribe con mayúscula")
            << QStringList {"e1|action|Fin. "} << 0 << 5 << "otro"
            << QStringList {"e1|action|Fin. Otro"} << 0 << 9;
        QTest::newRow("en un renglón con salto forzado los nuevos no lo llevan")
            << QStringList {"e1|action|Uno.|salto"} << 0 << 4 << "\nDos.\n\nTres."
            << QStringList {"e1|action|Uno.|salto", "*|action|Dos.", "*|action|Tres."} << 2 << 5;
    }

    void pegado()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(QString, pegado);
        QFETCH(QStringList, despues);
        QFETCH(int, bloqueFinal);
        QFETCH(int, columnaFinal);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, bloque, columna);
        QApplication::clipboard()->setText(pegado);
        int cambios = 0;
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });

        // The spy is created after the lines are shown and the caret is placed, so it counts only
        // the changes made by the paste.
        QSignalSpy ediciones(vista.documento(), &QTextDocument::contentsChange);
        QTest::keySequence(&vista, QKeySequence::Paste);

        const QList<Renglon> leidos = vista.leerRenglones(mostrados);
        QCOMPARE(lineasDe(leidos, mostrados), normalizadas(despues));
        // A set drops duplicates, so equal sizes mean that no two lines share an id.
        QSet<QString> ids;
        for (const Renglon &renglon : leidos)
            ids.insert(renglon.id);
        QCOMPARE(ids.size(), leidos.size());
        QCOMPARE(vista.cursor().blockNumber(), bloqueFinal);
        QCOMPARE(vista.cursor().positionInBlock(), columnaFinal);
        QVERIFY(!vista.cursor().hasSelection());
        QVERIFY(vista.editado);
        QVERIFY(cambios > 0);
        // The whole paste is one edit of the text.
        QCOMPARE(ediciones.count(), 1);
    }

    // Text copied as whole lines keeps its breaks: one before the first paragraph starts it below
    // the caret's text, one after the last leaves the text after the caret as the line it was. A
    // break with no text on its side makes no empty line.
    void pegadoConSaltosEnLosBordes_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        // Number of positions selected forward from the caret; 0 pastes without a selection. A
        // break between two lines counts as one position.
        QTest::addColumn<int>("seleccion");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("bloqueFinal");
        QTest::addColumn<int>("columnaFinal");

        const QString escena = QStringLiteral("EXT. PATIO - NOCHE");
        QTest::newRow("salto inicial al final de un renglón: la escena va debajo")
            << QStringList {"e1|action|Texto uno."} << 0 << 10 << 0
            << "\n" + escena + "\n\nOtro texto.\n"
            << QStringList {"e1|action|Texto uno.", "*|scene_heading|" + escena,
                            "*|action|Otro texto."}
            << 2 << 11;
        // Here the caret has no text before it, so the line keeps its id and moves down whole. The
        // caret stays at its start, now block 1, column 0.
        QTest::newRow("renglón entero al inicio de un renglón: el renglón sigue debajo")
            << QStringList {"e1|action|Sigue aquí."} << 0 << 0 << 0 << escena + "\n"
            << QStringList {"*|scene_heading|" + escena, "e1|action|Sigue aquí."} << 1 << 0;
        // When the line is cut in two, the part before the caret keeps the id e2 and the part
        // after it becomes a new line. "Adiós." keeps its dialogue type under the pasted
        // parenthetical.
        QTest::newRow("saltos en ambos bordes en medio de un diálogo")
            << QStringList {"e1|character|ANA", "e2|dialogue|Hola. Adiós."} << 1 << 6 << 0
            << "\n(bajito)\n"
            << QStringList {"e1|character|ANA", "e2|dialogue|Hola. ", "*|parenthetical|(bajito)",
                            "*|dialogue|Adiós."}
            << 3 << 0;
        QTest::newRow("saltos en ambos bordes en medio de un renglón")
            << QStringList {"e1|action|Ana sale. Llueve."} << 0 << 10 << 0 << "\n" + escena + "\n"
            << QStringList {"e1|action|Ana sale. ", "*|scene_heading|" + escena, "*|action|Llueve."}
            << 2 << 0;
        QTest::newRow("saltos en ambos bordes al inicio de un renglón: ningún renglón vacío")
            << QStringList {"e1|action|Texto uno.", "e2|action|Sigue aquí."} << 1 << 0 << 0
            << "\n" + escena + "\n\nOtro texto.\n"
            << QStringList {"e1|action|Texto uno.", "*|scene_heading|" + escena,
                            "*|action|Otro texto.", "e2|action|Sigue aquí."}
            << 3 << 0;
        // With the edge break dropped a single paragraph is left, which is joined as typed text.
        // Its trailing space is therefore kept, unlike the trimmed edges of a paste of several
        // paragraphs: "Otro texto. " has 12 characters.
        QTest::newRow("salto inicial al inicio de un renglón: se une a él con su espacio")
            << QStringList {"e1|action|Sigue aquí."} << 0 << 0 << 0 << "\nOtro texto. "
            << QStringList {"e1|action|Otro texto. Sigue aquí."} << 0 << 12;
        QTest::newRow("dos saltos y un blanco al inicio de un renglón: se une a él con su espacio")
            << QStringList {"e1|action|Sigue aquí."} << 0 << 0 << 0 << " \r\n\r\nOtro texto. "
            << QStringList {"e1|action|Otro texto. Sigue aquí."} << 0 << 12;
        // The mirror case at the end of a line: the final break has no text after it and is
        // dropped, and the leading space of " Dos." survives. The caret goes from 4 to 9.
        QTest::newRow("salto final al final de un renglón: se une a él con su espacio")
            << QStringList {"e1|action|Uno."} << 0 << 4 << 0 << " Dos.\n"
            << QStringList {"e1|action|Uno. Dos."} << 0 << 9;
        // A line holding just spaces counts as blank, and several blanks make no empty lines.
        // "Hola." is still a dialogue, because a blank after a character's name does not end the
        // speech.
        QTest::newRow("varios blancos en medio")
            << QStringList {"e1|action|Texto uno."} << 0 << 10 << 0 << "\nMARTA\n\n\n  \nHola.\n"
            << QStringList {"e1|action|Texto uno.", "*|character|MARTA", "*|dialogue|Hola."} << 2
            << 5;
        // The existing line remains an action although a character now stands above it: types are
        // worked out for pasted paragraphs, not for the text that follows them.
        QTest::newRow("finales de renglón \\r\\n")
            << QStringList {"e1|action|Sigue aquí."} << 0 << 0 << 0
            << "INT. CASA - DÍA\r\n\r\nANA\r\n"
            << QStringList {"*|scene_heading|INT. CASA - DÍA", "*|character|ANA",
                            "e1|action|Sigue aquí."}
            << 2 << 0;
        // The final break has nothing after it and adds no line, so the caret rests at the end of
        // the heading, which is 18 characters long.
        QTest::newRow("salto inicial \\r\\n al final de un renglón")
            << QStringList {"e1|action|Texto uno."} << 0 << 10 << 0 << "\r\n" + escena + "\r\n"
            << QStringList {"e1|action|Texto uno.", "*|scene_heading|" + escena} << 1 << 18;
        QTest::newRow("renglón entero en un renglón vacío: ningún renglón vacío")
            << QStringList {"e1|action|Ana sale.", "e2|action|"} << 1 << 0 << 0 << "Otro texto.\n"
            << QStringList {"e1|action|Ana sale.", "e2|action|Otro texto."} << 1 << 11;
        // The 7 selected characters are the whole of "Llueve.". Once they are gone the line counts
        // as empty: it takes the paragraph and keeps its id.
        QTest::newRow("renglón entero sobre un renglón seleccionado entero")
            << QStringList {"e1|action|Ana sale.", "e2|action|Llueve."} << 1 << 0 << 7
            << "Otro texto.\r\n"
            << QStringList {"e1|action|Ana sale.", "e2|action|Otro texto."} << 1 << 11;
        // The 5 characters from column 5 are "Dos. " with its space, which leaves "Uno. " above
        // the heading and "Tres." below it.
        QTest::newRow("sobre una selección en medio de un renglón")
            << QStringList {"e1|action|Uno. Dos. Tres."} << 0 << 5 << 5 << "\n" + escena + "\n"
            << QStringList {"e1|action|Uno. ", "*|scene_heading|" + escena, "*|action|Tres."} << 2
            << 0;
        // The selection runs from position 2 to 11. "Uno." and its break take positions 0 to 4,
        // "ANA" and its break 5 to 8, and "Hola." starts at 9, so 11 lies before "la.". The line
        // e2 vanishes, while e3 keeps its id and type for what is left of it.
        QTest::newRow("sobre una selección de dos renglones: el de abajo sigue")
            << QStringList {"e1|action|Uno.", "e2|character|ANA", "e3|dialogue|Hola."} << 0 << 2
            << 9 << "\n" + escena + "\n"
            << QStringList {"e1|action|Un", "*|scene_heading|" + escena, "e3|dialogue|la."} << 2
            << 0;
        // Without a leading break the first paragraph runs on from the caret's text, with no space
        // added. The line stays an action even though the pasted part alone would be a heading.
        QTest::newRow("sin saltos en los bordes el primero sigue en el renglón")
            << QStringList {"e1|action|Texto uno."} << 0 << 10 << 0 << escena + "\nOtro texto."
            << QStringList {"e1|action|Texto uno." + escena, "*|action|Otro texto."} << 1 << 11;
        QTest::newRow("en un renglón vacío con saltos en los bordes")
            << QStringList {"e1|action|Ana sale.", "e2|action|"} << 1 << 0 << 0
            << "\n" + escena + "\n\nOtro texto.\n"
            << QStringList {"e1|action|Ana sale.", "e2|scene_heading|" + escena,
                            "*|action|Otro texto."}
            << 2 << 11;
        // Both edge breaks are ignored in a dual dialogue and the text goes in as if typed, so
        // "sí" after "Hola. " gets a capital. The caret moves from 6 to 8.
        QTest::newRow("en un diálogo dual sólo el primer párrafo aunque traiga saltos")
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola. Adiós.|dual:g1:izquierda"}
            << 1 << 6 << 0 << "\nsí\n"
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola. SíAdiós.|dual:g1:izquierda"}
            << 1 << 8;
    }

    void pegadoConSaltosEnLosBordes()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(int, seleccion);
        QFETCH(QString, pegado);
        QFETCH(QStringList, despues);
        QFETCH(int, bloqueFinal);
        QFETCH(int, columnaFinal);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, bloque, columna);
        // A copy of the view's cursor: extending it changes nothing on screen until it is handed
        // back with ponerCursor.
        QTextCursor rango = vista.cursor();
        rango.setPosition(rango.position() + seleccion, QTextCursor::KeepAnchor);
        vista.ponerCursor(rango);
        QApplication::clipboard()->setText(pegado);
        QSignalSpy ediciones(vista.documento(), &QTextDocument::contentsChange);

        QTest::keyClick(&vista, Qt::Key_V, Qt::ControlModifier);

        const QList<Renglon> leidos = vista.leerRenglones(mostrados);
        QCOMPARE(lineasDe(leidos, mostrados), normalizadas(despues));
        QSet<QString> ids;
        for (const Renglon &renglon : leidos)
            ids.insert(renglon.id);
        QCOMPARE(ids.size(), leidos.size());
        QCOMPARE(vista.cursor().blockNumber(), bloqueFinal);
        QCOMPARE(vista.cursor().positionInBlock(), columnaFinal);
        QVERIFY(!vista.cursor().hasSelection());
        QVERIFY(vista.editado);
        // Removing the selection and inserting all paragraphs must reach the document as one
        // change, whatever the number of lines.
        QCOMPARE(ediciones.count(), 1);
    }

    // Other programs copy paragraphs apart with other breaks than the line feed: each of them
    // parts the pasted lines, which take their own ids and types.
    void cadaSaltoPartePegado_data()
    {
        QTest::addColumn<QString>("salto");
        QTest::newRow("separador de párrafos U+2029") << QString(QChar::ParagraphSeparator);
        QTest::newRow("separador de líneas U+2028") << QString(QChar::LineSeparator);
        QTest::newRow("tabulador vertical") << QStringLiteral("\v");
        QTest::newRow("salto de página") << QStringLiteral("\f");
        QTest::newRow("siguiente línea U+0085") << QString(QChar(0x85));
    }

    void cadaSaltoPartePegado()
    {
        QFETCH(QString, salto);
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Ana sale.", "e2|action|"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, 1, 0);
        // The empty entry puts two separators in a row after the heading. That makes a blank
        // paragraph, and with it "MARTA" is read as a character.
        QApplication::clipboard()->setText(
            QStringList {"INT. CASA - DÍA", "", "MARTA", "Hola, ¿qué tal?", "(bajito)", "Bien."}
                .join(salto));

        QTest::keyClick(&vista, Qt::Key_V, Qt::ControlModifier);

        // Blocks and ids are counted in the document itself, apart from the lines read back: one
        // existing line plus five pasted ones, the first in the empty line e2, make 6 blocks with
        // 6 different ids.
        QSet<QString> ids;
        int bloques = 0;
        for (QTextBlock bloque = vista.documento()->begin(); bloque.isValid();
             bloque = bloque.next(), ++bloques)
            ids.insert(EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonId));
        QCOMPARE(bloques, 6);
        QCOMPARE(ids.size(), bloques);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|action|Ana sale.", "e2|scene_heading|INT. CASA - DÍA",
                               "*|character|MARTA", "*|dialogue|Hola, ¿qué tal?",
                               "*|parenthetical|(bajito)", "*|dialogue|Bien."}));
        QCOMPARE(vista.cursor().blockNumber(), 5);
        QCOMPARE(vista.cursor().positionInBlock(), 5);
    }

    void pegadoConSaltosPorElEditor_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QStringList>("despues");

        // The first line of a new script is its scene heading, the others action lines.
        const QString casa = QStringLiteral("e00000000|scene_heading|INT. CASA - DÍA");
        QTest::newRow("salto inicial al final de un renglón")
            << QStringList {"INT. CASA - DÍA", "Texto uno."} << 1 << 10
            << "\nEXT. PATIO - NOCHE\n\nOtro texto.\n"
            << QStringList {casa, "e00000001|action|Texto uno.",
                            "*|scene_heading|EXT. PATIO - NOCHE", "*|action|Otro texto."};
        QTest::newRow("renglón entero al inicio de un renglón")
            << QStringList {"INT. CASA - DÍA", "Sigue aquí."} << 1 << 0 << "EXT. PATIO - NOCHE\r\n"
            << QStringList {casa, "*|scene_heading|EXT. PATIO - NOCHE",
                            "e00000001|action|Sigue aquí."};
    }

    // Through the editor of a real session: the pasted heading reaches the session's lines and
    // the scene index, and one undo takes the whole paste back.
    void pegadoConSaltosPorElEditor()
    {
        QFETCH(QStringList, textos);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(QString, pegado);
        QFETCH(QStringList, despues);
        // Each row starts from a clean service, since init in this class clears just the stored
        // setting.
        m_entorno.reiniciar();
        std::unique_ptr<SesionGuion> sesion = E::abrir(m_entorno.crearGuion(textos));
        // The lines as opened, kept for two uses: they are the reference against which ids are
        // compared after the paste, and the state that undo must bring back.
        const QList<Renglon> abiertos = sesion->renglones();
        ControlEditor control;
        // Rows are worked out at each pagination while the index is open.
        control.acciones().abrir(QStringLiteral("indiceEscenas"));
        EditorTexto editor(*sesion, control);
        VistaGuion &vista = editor.vista();
        QVERIFY(mostrarYEnfocar(editor, vista));
        // Reads the index rows afresh on each call, so it can be used inside the retried
        // comparisons.
        const auto escenas = [&control] {
            QStringList ids;
            for (const FilaEscena &fila : control.filasEscenas.value())
                ids.append(fila.id);
            return ids;
        };
        // Rows appear after a pagination, hence the wait. Having the index settled on the one
        // original heading first makes sure that the later change comes from the paste.
        QTRY_COMPARE(escenas(), QStringList {abiertos.at(0).id});
        ponerCursor(vista, bloque, columna);

        QApplication::clipboard()->setText(pegado);
        QTest::keyClick(&vista, Qt::Key_V, Qt::ControlModifier);
        // Called before the session's lines are read, so that the edit held by the editor has been
        // handed over to the session.
        control.vaciar();
        QCOMPARE(lineasDe(sesion->renglones(), abiertos), normalizadas(despues));
        QStringList encabezados;
        for (const Renglon &renglon : sesion->renglones()) {
            if (renglon.tipo == u"scene_heading")
                encabezados.append(renglon.id);
        }
        QCOMPARE(encabezados.size(), 2);
        // The ids are compared in order, so the index must list the pasted heading in its place
        // and under the same id as in the session.
        QTRY_COMPARE(escenas(), encabezados);

        // A single undo has to restore the text, the types and the ids together; lines left behind
        // by the paste would show up in this comparison.
        control.deshacer(false);
        QCOMPARE(lineasDe(sesion->renglones(), abiertos), lineasDe(abiertos, abiertos));
        QTRY_COMPARE(escenas(), QStringList {abiertos.at(0).id});
        // Closing waits until the session has gone quiet, so that no saving is still under way.
        QTRY_VERIFY(E::quieta(*sesion));
        sesion->cerrar();
    }

    void unPegadoQueLaPuertaRechazaNoCambiaNada()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(
            {"e1|scene_heading|INT. CASA", "e2|action|Llueve.", "e3|scene_heading|EXT. CALLE"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        ponerCursor(vista, 0, 3);
        // Omits the first scene, whose heading holds the caret. The lines are read again
        // afterwards, because the state with the omission is what the refused paste must leave
        // untouched.
        vista.omitirEscena(true);
        const QList<Renglon> omitidos = vista.leerRenglones(mostrados);
        // Cleared after the preparation, so that the final check speaks for the paste alone.
        vista.editado = false;
        ponerCursor(vista, 0, 0);
        QApplication::clipboard()->setText(QStringLiteral("Uno.\nDos."));
        QTest::keySequence(&vista, QKeySequence::Paste);
        QCOMPARE(pitidos, 1);
        QCOMPARE(vista.leerRenglones(omitidos), omitidos);
        QVERIFY(!vista.editado);
    }

    void pegadoEnModoSugerencia_data()
    {
        QTest::addColumn<QString>("pegado");
        // Both rows expect the same proposal: a run of breaks inside the text becomes one space,
        // and breaks at the edges disappear.
        QTest::newRow("sin saltos en los bordes") << "uno\n\ndos\ntres";
        QTest::newRow("con saltos en los bordes") << "\r\nuno\n\ndos\ntres\n";
    }

    void pegadoEnModoSugerencia()
    {
        QFETCH(QString, pegado);
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Fin.", "e2|action|Otro."});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        vista.sugiriendo = true;
        QList<QString> propuestos;
        auto modo = std::make_unique<ModoSugerenciaPrueba>();
        // Records the replacement offered to the suggestion mode. The hook is set before the mode
        // is moved into the view, as the local pointer is empty afterwards.
        modo->interceptarDe = [&](int, int, const std::optional<QString> &reemplazo) {
            propuestos.append(reemplazo.value_or(QString()));
            return true;
        };
        vista.ponerModoSugerencia(std::move(modo));
        ponerCursor(vista, 0, 4);
        QApplication::clipboard()->setText(pegado);
        QTest::keySequence(&vista, QKeySequence::Paste);
        // One entry in the list means that the whole paste is proposed at once and not paragraph
        // by paragraph. The line below shows that it also stays within e1 and creates no lines.
        QCOMPARE(propuestos, QList<QString>({"uno dos tres"}));
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|action|Fin.uno dos tres", "e2|action|Otro."}));
    }

    void sinTextoEnElPortapapelesNadaCambia()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Fin."});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        ponerCursor(vista, 0, 4);
        // The clipboard takes ownership of the data object, so it is not deleted here. It offers a
        // custom format and no text.
        auto *datos = new QMimeData;
        datos->setData(QStringLiteral("application/x-otra-cosa"), "123");
        QApplication::clipboard()->setMimeData(datos);
        QTest::keySequence(&vista, QKeySequence::Paste);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|action|Fin."}));
        QVERIFY(!vista.editado);
    }

    void elSoltadoPegaEnElPunto()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Ana sale.", "e2|action|"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista, vista));
        // The caret is left in the first line on purpose: the drop has to use the given position,
        // 10, where the empty second line starts, and not the caret.
        ponerCursor(vista, 0, 0);
        const int punto = vista.documento()->findBlockByNumber(1).position();
        vista.soltar(QStringLiteral("MARTA\nHola."), punto);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|action|Ana sale.", "e2|character|MARTA", "*|dialogue|Hola."}));
    }

    void parrafosYTipos()
    {
        // Splits into " a b ", two empty pieces, "c" and " d": "\r\n", a lone "\r" and "\n" each
        // count as one break. Tabs become spaces, edges are trimmed and empty pieces are dropped.
        // The flag says whether a blank came before; it is true for the first paragraph and false
        // for "d", which follows "c" directly.
        const QList<VistaGuion::ParrafoPegado> parrafos
            = VistaGuion::parrafosPegados(QStringLiteral(" a\tb \r\n\r\n\rc\n d"));
        QCOMPARE(parrafos.size(), 3);
        QCOMPARE(parrafos.at(0), (VistaGuion::ParrafoPegado {QStringLiteral("a b"), true}));
        QCOMPARE(parrafos.at(1), (VistaGuion::ParrafoPegado {QStringLiteral("c"), true}));
        QCOMPARE(parrafos.at(2), (VistaGuion::ParrafoPegado {QStringLiteral("d"), false}));
        // A null third argument stands for a paragraph with no line before it.
        const auto tipo = [](const QString &texto, bool blanco, const char *anterior) {
            return VistaGuion::tipoPegado(
                {texto, blanco}, anterior ? std::optional<QString>(anterior) : std::nullopt);
        };
        // Headings are recognised in small letters too, and before the preceding dialogue is taken
        // into account.
        QCOMPARE(tipo("ext. calle - noche", false, "dialogue"), QStringLiteral("scene_heading"));
        QCOMPARE(tipo("I/E COCHE", true, nullptr), QStringLiteral("scene_heading"));
        QCOMPARE(tipo("CORTE A:", true, nullptr), QStringLiteral("transition"));
        // Brackets alone do not make a parenthetical: the same text is one inside a speech, but an
        // action after an action and a blank.
        QCOMPARE(tipo("(Bajito)", false, "dialogue"), QStringLiteral("parenthetical"));
        QCOMPARE(tipo("(Bajito)", true, "action"), QStringLiteral("action"));
        // A parenthetical is followed by dialogue even across a blank, whereas a blank after a
        // dialogue ends the speech and gives an action.
        QCOMPARE(tipo("Sigue.", true, "parenthetical"), QStringLiteral("dialogue"));
        QCOMPARE(tipo("Sigue.", true, "dialogue"), QStringLiteral("action"));
        // Capitals after a blank are not enough for a character here: with its exclamation marks
        // the text stays an action.
        QCOMPARE(tipo("¡ALTO!", true, "action"), QStringLiteral("action"));
    }

    void pegadoLargoPorElPuente_data()
    {
        QTest::addColumn<int>("cuantas");
        QTest::addColumn<int>("contadas");
        // The two rows sit on either side of the limit: 200 pasted words still count as written
        // and 201 count as none, rather than as the first 200.
        QTest::newRow("201 palabras no cuentan") << 201 << 0;
        QTest::newRow("200 palabras cuentan") << 200 << 200;
    }

    // On a real session with its writing tracker active: a long paste is kept out of the words
    // the user wrote.
    void pegadoLargoPorElPuente()
    {
        QFETCH(int, cuantas);
        QFETCH(int, contadas);
        m_entorno.reiniciar();
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", ""});
        // The writing tracker is switched on at the service before the session opens, and the test
        // waits until it is running. A paste made earlier could go uncounted, and the row
        // expecting 0 would then prove nothing.
        m_entorno.servicio.gancho(
            "POST", "escritura/hoy",
            QJsonObject {{"usuario", m_entorno.ana.id}, {"hoy", QJsonObject {{"activa", true}}}});
        std::unique_ptr<SesionGuion> sesion = E::abrir(codigo);
        QTRY_VERIFY(EscrituraGuion::de(*sesion)->enMarcha());
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        VistaGuion &vista = editor.vista();
        QVERIFY(mostrarYEnfocar(editor, vista));
        ponerCursor(vista, 1, 0);

        QApplication::clipboard()->setText(palabras(cuantas));
        QTest::keySequence(&vista, QKeySequence::Paste);
        QCOMPARE(vista.leerRenglones(sesion->renglones()).at(1).texto(), palabras(cuantas));

        // Order matters: the pending edit is flushed to the session, then the tracker confirms
        // what it has gathered, and only then is the day's total read.
        editor.coordinador().vaciar();
        EscrituraGuion::de(*sesion)->confirmar(false);
        QCOMPARE(EscrituraGuion::de(*sesion)->hoyAgregadas(), contadas);
        // The limit affects the count and not the text: in both rows the session holds every
        // pasted word.
        QCOMPARE(sesion->renglones().at(1).texto(), palabras(cuantas));
        QTRY_VERIFY(E::quieta(*sesion));
        sesion->cerrar();
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included at the
// end, after the class definition.
REGISTRAR_PRUEBA(tst_MayusculasPegado)
#include "tst_MayusculasPegado.moc"
