/*
 * Sends key events and direct calls to a VistaGuion and compares the lines read back with the
 * expected ones. Most cases go the same way: build the starting lines from short strings, show
 * them, focus the view, place the caret, act, then read the lines, caret and edit flag. Signals
 * and callbacks are counted with lambdas, usually connected after the set-up so that loading and
 * placing the caret are not counted. A view must be shown, active and focused before it gets keys.
 * Only the last test needs the shared session environment, which it starts on first use.
 */
#include "texto/VistaGuion.h"

#include "EntornoSesion.h"
#include "LineasPrueba.h"
#include "ModoSugerenciaPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "texto/EstiloGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QJsonObject>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;
using namespace EstiloGuion;

namespace {

// Returns false when the window does not become active in the time Qt waits, or when no item of
// the scene has the focus. The second check matters because the view passes its keys on to the
// scene's focus item: without one, a test expecting no change would pass for the wrong reason.
// Callers wrap the call in QVERIFY so the test stops there.
bool mostrarYEnfocar(VistaGuion &vista)
{
    vista.resize(900, 700);
    vista.show();
    vista.activateWindow();
    if (!QTest::qWaitForWindowActive(&vista))
        return false;
    vista.setFocus();
    return vista.scene()->focusItem() != nullptr;
}

// The autocompletion popup as the keys see it, standing in for the list that autocompletion
// shows.
class CajaDePrueba
    : public QObject
    , public VistaGuion::Caja
{
public:
    // Starts open, so a test that installs the box has it in front of the keys from the first one.
    // It stays true in tests that never hand the box to a view.
    bool visible = true;
    // Three rows make the valid indexes 0 to 2, the limits that the wrap-around cases of
    // laCajaTomaLasTeclas rely on.
    int cuantas = 3;
    int fila = 0;
    // Counts calls to resaltar, not real changes of row, so highlighting the same row again would
    // also show up.
    int dibujos = 0;

    bool mostrada() const override { return visible; }
    int filas() const override { return cuantas; }
    int resaltada() const override { return fila; }
    // Stores the row as it comes, with no range check: an index outside 0 to cuantas - 1 would
    // then show in the comparison of `fila` rather than be hidden here.
    void resaltar(int nueva) override
    {
        fila = nueva;
        ++dibujos;
    }
    void ocultar() override { visible = false; }
};

} // namespace

// The typing rules of the script text view, driven by real key events on the offscreen view and
// read back into lines; the last test runs them through the bridge on a real session.
class tst_ReglasEscritura : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Turns true once the environment has started without an error. The rows of the last test
    // share one environment, and after a failed start the next row tries again.
    bool m_entornoListo = false;

private Q_SLOTS:
    // Each line is written as id|type|text, with an optional fourth field for a dual column or a
    // forced page break. An id of `*` stands for a line whose id was not among those shown at the
    // start. The caret is given as paragraph number and column, both from zero, before and after
    // the keys.
    void teclas_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        // Parsed by QKeySequence, which separates strokes with commas and holds four at most, so a
        // longer run of keys does not fit in one row.
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("bloqueFinal");
        QTest::addColumn<int>("columnaFinal");

        // Enter: the next line's type.
        QTest::newRow("Intro tras un personaje: diálogo vacío nuevo")
            << QStringList {"e1|character|MARTA"} << 0 << 5 << "Return"
            << QStringList {"e1|character|MARTA", "*|dialogue|"} << 1 << 0;
        QTest::newRow("Intro tras un paréntesis: diálogo")
            << QStringList {"e1|parenthetical|(bajito)"} << 0 << 8 << "Return"
            << QStringList {"e1|parenthetical|(bajito)", "*|dialogue|"} << 1 << 0;
        QTest::newRow("Intro tras un texto general: general")
            << QStringList {"e1|general|Fin"} << 0 << 3 << "Return"
            << QStringList {"e1|general|Fin", "*|general|"} << 1 << 0;
        // None of these types continues itself, except action. Column 4 is the end of "Algo", so
        // the line stays whole and the new one is empty.
        for (const char *tipo :
             {"action", "scene_heading", "dialogue", "transition", "shot", "act"}) {
            const QString linea = QStringLiteral("e1|%1|Algo").arg(QLatin1String(tipo));
            QTest::addRow("Intro tras %s: acción", tipo)
                << QStringList {linea} << 0 << 4 << "Return" << QStringList {linea, "*|action|"}
                << 1 << 0;
        }
        // The empty line keeps its id and type, and the new one goes below it. Its type follows
        // from the line left behind, character then dialogue, not from e3 underneath.
        QTest::newRow("Intro en un renglón vacío: sigue el tipo siguiente")
            << QStringList {"e1|action|Hola", "e2|character|", "e3|action|Fin"} << 1 << 0
            << "Return"
            << QStringList {"e1|action|Hola", "e2|character|", "*|dialogue|", "e3|action|Fin"} << 2
            << 0;
        // The new empty line takes the heading type but a new id, while e2 stays with its text.
        // The caret stays with the text too, so it goes from paragraph 1 to 2. Were the text moved
        // into the new paragraph instead, the heading would lose its id.
        QTest::newRow("Intro al inicio de un encabezado abre uno vacío encima")
            << QStringList {"e1|action|Llueve.", "e2|scene_heading|INT. CASA - DIA"} << 1 << 0
            << "Return"
            << QStringList {"e1|action|Llueve.", "*|scene_heading|",
                            "e2|scene_heading|INT. CASA - DIA"}
            << 2 << 0;
        // The same rule with no line above: the old first line becomes paragraph 1 and keeps e1.
        QTest::newRow("Intro al inicio del texto abre un renglón vacío encima")
            << QStringList {"e1|scene_heading|INT. CASA - DIA"} << 0 << 0 << "Return"
            << QStringList {"*|scene_heading|", "e1|scene_heading|INT. CASA - DIA"} << 1 << 0;
        // With a single character and nothing below, start and end of the line are one step apart.
        // Column 0 must still count as the start, so X keeps e2 and the new line goes above it.
        QTest::newRow("Intro al inicio del último renglón de un carácter")
            << QStringList {"e1|action|Uno.", "e2|action|X"} << 1 << 0 << "Return"
            << QStringList {"e1|action|Uno.", "*|action|", "e2|action|X"} << 2 << 0;
        // The first half keeps the id and the second gets a new one. The space at column 5 goes
        // with the second half, since the cut trims nothing: "Marta" and " cuenta.".
        QTest::newRow("Intro en medio de una acción la parte")
            << QStringList {"e1|action|Marta cuenta.", "e2|action|Fin."} << 0 << 5 << "Return"
            << QStringList {"e1|action|Marta", "*|action| cuenta.", "e2|action|Fin."} << 1 << 0;
        // Outside a dual, Enter after a speech gives an action. In the left column it gives
        // another speech in the same group and column, so the writer can go on there.
        QTest::newRow("Intro tras un diálogo de la columna izquierda sigue en ella")
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.|dual:g1:izquierda"}
            << 1 << 5 << "Return"
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.|dual:g1:izquierda", "*|dialogue||dual:g1:izquierda"}
            << 2 << 0;
        // The right column is the last of the pair, so the usual rule applies again: an action,
        // with no dual mark carried over.
        QTest::newRow("Intro tras un diálogo de la columna derecha sale del dual")
            << QStringList {"e1|character|LUIS|dual:g1:derecha",
                            "e2|dialogue|Hola.|dual:g1:derecha"}
            << 1 << 5 << "Return"
            << QStringList {"e1|character|LUIS|dual:g1:derecha",
                            "e2|dialogue|Hola.|dual:g1:derecha", "*|action|"}
            << 2 << 0;
        // The break belongs to the line that has it. If Enter copied the paragraph's properties
        // whole, the new line would start a page as well.
        QTest::newRow("Intro tras un salto de página forzado no lo copia")
            << QStringList {"e1|action|Uno.", "e2|action|Dos.|salto"} << 1 << 4 << "Return"
            << QStringList {"e1|action|Uno.", "e2|action|Dos.|salto", "*|action|"} << 2 << 0;
        // A heading's bold comes from its type. Digits typed on the next line would keep it if the
        // caret's character format were carried over, and the empty-format check in teclas would
        // then fail.
        QTest::newRow("lo escrito tras un encabezado no es negrita")
            << QStringList {"e1|scene_heading|INT. CASA"} << 0 << 9 << "Return, 1, 2"
            << QStringList {"e1|scene_heading|INT. CASA", "*|action|12"} << 1 << 2;

        // Tab.
        QTest::newRow("Tab en una acción con texto: personaje")
            << QStringList {"e1|action|marta"} << 0 << 5 << "Tab"
            << QStringList {"e1|character|marta"} << 0 << 5;
        // Backtab does the same as Tab instead of going back to an earlier type. The caret stays
        // at column 2, so changing the type does not depend on where in the line it is.
        QTest::newRow("Mayús+Tab en una acción: personaje")
            << QStringList {"e1|action|marta"} << 0 << 2 << "Backtab"
            << QStringList {"e1|character|marta"} << 0 << 2;
        // The new last line is empty, so there is no character to hold the type that Tab sets. The
        // digit typed next shows that the type was kept for it.
        QTest::newRow("Tab en una acción vacía y lo escrito después")
            << QStringList {"e1|scene_heading|INT. CASA"} << 0 << 9 << "Return, Tab, 1"
            << QStringList {"e1|scene_heading|INT. CASA", "*|character|1"} << 1 << 1;
        // The key is also not inserted as a tab character: text, caret and edit flag all stay as
        // they were.
        QTest::newRow("Tab en un diálogo no hace nada")
            << QStringList {"e1|dialogue|Hola."} << 0 << 2 << "Tab"
            << QStringList {"e1|dialogue|Hola."} << 0 << 2;

        // Breaks inside a speech.
        QTest::newRow("Alt+Intro en un diálogo parte el renglón por dentro")
            << QStringList {"e1|dialogue|Hola amigo"} << 0 << 4 << "Alt+Return"
            << QStringList {"e1|dialogue|Hola\n amigo"} << 0 << 5;
        // A line break inside the paragraph is for speech. In an action the key neither breaks the
        // line nor acts as a plain Enter.
        QTest::newRow("Alt+Intro en una acción no hace nada")
            << QStringList {"e1|action|Hola amigo"} << 0 << 4 << "Alt+Return"
            << QStringList {"e1|action|Hola amigo"} << 0 << 4;
        // In the middle of the text the second half becomes the parenthetical as it stands: no
        // parentheses are added around " amigo", and the caret goes to its start.
        QTest::newRow("Mayús+Intro en un diálogo abre un paréntesis")
            << QStringList {"e1|dialogue|Hola amigo"} << 0 << 4 << "Shift+Return"
            << QStringList {"e1|dialogue|Hola", "*|parenthetical| amigo"} << 1 << 0;
        // With nothing after the caret, the new line gets both parentheses and the caret goes
        // between them, at column 1, ready for the words.
        QTest::newRow("Mayús+Intro al final de un diálogo abre un paréntesis vacío")
            << QStringList {"e1|dialogue|Hola"} << 0 << 4 << "Shift+Return"
            << QStringList {"e1|dialogue|Hola", "*|parenthetical|()"} << 1 << 1;
        QTest::newRow("Mayús+Intro en un personaje no hace nada")
            << QStringList {"e1|character|ANA"} << 0 << 3 << "Shift+Return"
            << QStringList {"e1|character|ANA"} << 0 << 3;
        QTest::newRow("Ctrl+Intro no es de la vista")
            << QStringList {"e1|dialogue|Hola amigo"} << 0 << 4 << "Ctrl+Return"
            << QStringList {"e1|dialogue|Hola amigo"} << 0 << 4;

        // Backspace.
        QTest::newRow("Retroceso en un personaje vacío: acción")
            << QStringList {"e1|action|Hola.", "e2|character|"} << 1 << 0 << "Backspace"
            << QStringList {"e1|action|Hola.", "e2|action|"} << 1 << 0;
        // The first Backspace only turns the line into an action. The second removes it, leaving
        // the caret at column 5, the end of "Hola.".
        QTest::newRow("dos Retrocesos en un personaje vacío lo quitan")
            << QStringList {"e1|action|Hola.", "e2|character|"} << 1 << 0 << "Backspace, Backspace"
            << QStringList {"e1|action|Hola."} << 0 << 5;
        // The empty line above goes and the line with the caret keeps its id and type. A plain
        // join into the paragraph above would leave "Tres." as an action with id e2.
        QTest::newRow("Retroceso tras un renglón vacío lo quita")
            << QStringList {"e1|action|Uno.", "e2|action|", "e3|dialogue|Tres."} << 2 << 0
            << "Backspace" << QStringList {"e1|action|Uno.", "e3|dialogue|Tres."} << 1 << 0;
        // The same when the empty line is the first of the text: the heading moves to paragraph 0
        // and is still e2.
        QTest::newRow("Retroceso tras un primer renglón vacío lo quita")
            << QStringList {"e1|action|", "e2|scene_heading|INT. CASA"} << 1 << 0 << "Backspace"
            << QStringList {"e2|scene_heading|INT. CASA"} << 0 << 0;
        // The break is undone before any join: the lines stay apart and the caret does not move.
        // Joining them would take another Backspace.
        QTest::newRow("Retroceso en un renglón con salto forzado quita sólo el salto")
            << QStringList {"e1|action|Uno.", "e2|scene_heading|INT. CASA|salto"} << 1 << 0
            << "Backspace" << QStringList {"e1|action|Uno.", "e2|scene_heading|INT. CASA"} << 1
            << 0;
        // The caret is at the start of the right column's first line. A join here would put LUIS
        // inside ANA's speech and break the pair.
        QTest::newRow("Retroceso entre columnas de un dual no hace nada")
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.|dual:g1:izquierda",
                            "e3|character|LUIS|dual:g1:derecha",
                            "e4|dialogue|Adiós.|dual:g1:derecha"}
            << 2 << 0 << "Backspace"
            << QStringList {"e1|character|ANA|dual:g1:izquierda",
                            "e2|dialogue|Hola.|dual:g1:izquierda",
                            "e3|character|LUIS|dual:g1:derecha",
                            "e4|dialogue|Adiós.|dual:g1:derecha"}
            << 2 << 0;
        // Both lines are in the same group and column, so they join. The upper id stays and the
        // caret lands on the seam, at column 5, after "Hola.".
        QTest::newRow("Retroceso dentro de una columna une")
            << QStringList {"e1|dialogue|Hola.|dual:g1:izquierda",
                            "e2|dialogue|Qué tal.|dual:g1:izquierda"}
            << 1 << 0 << "Backspace" << QStringList {"e1|dialogue|Hola.Qué tal.|dual:g1:izquierda"}
            << 0 << 5;
        // The upper line gives the joined line its id and type, so "llueve" has to take on the
        // heading's look. If it kept its own, it would be read back with a format of its own.
        QTest::newRow("unir una acción a un encabezado la pone en negrita")
            << QStringList {"e1|scene_heading|INT. CASA", "e2|action|llueve"} << 1 << 0
            << "Backspace" << QStringList {"e1|scene_heading|INT. CASAllueve"} << 0 << 9;
        // The opposite direction: the heading's text must drop its bold on entering an action. The
        // seam is at column 6, after "Llueve".
        QTest::newRow("unir un encabezado a una acción le quita la negrita")
            << QStringList {"e1|action|Llueve", "e2|scene_heading|INT. CASA"} << 1 << 0
            << "Backspace" << QStringList {"e1|action|LlueveINT. CASA"} << 0 << 6;
        // Here the line with the caret is the empty one, so it is the one removed, and the heading
        // above keeps its id and type.
        QTest::newRow("unir un renglón vacío a uno con texto")
            << QStringList {"e1|scene_heading|INT. CASA", "e2|action|"} << 1 << 0 << "Backspace"
            << QStringList {"e1|scene_heading|INT. CASA"} << 0 << 9;
        // There is no line above to join and no letter to delete, so the view must not report an
        // edit either.
        QTest::newRow("Retroceso al inicio del texto no hace nada")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 0 << "Backspace"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 0;
        // Away from column 0 the key is an ordinary delete: from column 2 of "Uno." the n goes,
        // leaving "Uo." and column 1.
        QTest::newRow("Retroceso dentro del renglón borra una letra")
            << QStringList {"e1|action|Uno."} << 0 << 2 << "Backspace"
            << QStringList {"e1|action|Uo."} << 0 << 1;

        // The caret's walls.
        QTest::newRow("Derecha al final de un renglón no pasa al siguiente")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4 << "Right"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4;
        // Stepping from column 3 to 4 is still inside "Uno.", so the wall begins only at the
        // line's end.
        QTest::newRow("Derecha dentro del renglón avanza")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 3 << "Right"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4;
        QTest::newRow("Izquierda al inicio de un renglón no pasa al anterior")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 1 << 0 << "Left"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 1 << 0;
        // Delete does not join from above, while Backspace joins from below. A line's id and type
        // therefore cannot vanish by deleting forward.
        QTest::newRow("Suprimir al final de un renglón no une")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4 << "Delete"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4;
        // At the end of the whole text there is no following line, so this covers the case where
        // no paragraph can be looked up.
        QTest::newRow("Suprimir al final del texto no hace nada")
            << QStringList {"e1|action|Uno."} << 0 << 4 << "Delete"
            << QStringList {"e1|action|Uno."} << 0 << 4;
        QTest::newRow("Suprimir dentro del renglón borra")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 3 << "Delete"
            << QStringList {"e1|action|Uno", "e2|action|Dos."} << 0 << 3;
        // The walls hold for Left and Right, not for vertical moves. Both lines have four
        // characters, so column 4 is the end of each.
        QTest::newRow("Abajo sí cruza renglones")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 0 << 4 << "Down"
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 1 << 4;
    }

    // Runs one row of teclas_data. Besides the text it checks what every editing key must leave
    // intact: distinct ids, no leftover formats, the caret, and an edit flag that agrees with
    // whether the lines changed.
    void teclas()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(QString, teclas);
        QFETCH(QStringList, despues);
        QFETCH(int, bloqueFinal);
        QFETCH(int, columnaFinal);

        VistaGuion vista;
        // Kept for reading back: lineasDe prints `*` for a line whose id is not in this list,
        // which is how a new line is recognised.
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, bloque, columna);
        int cambios = 0;
        // Connected after showing the lines and placing the caret, so what those steps may signal
        // is not taken for an edit.
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });

        QTest::keySequence(&vista, QKeySequence(teclas));

        const QList<Renglon> leidos = vista.leerRenglones(mostrados);
        QCOMPARE(lineasDe(leidos, mostrados), normalizadas(despues));
        // New ids are new for every line, and written into their paragraphs.
        QSet<QString> ids;
        for (const Renglon &renglon : leidos) {
            if (lineaDe(renglon, mostrados).startsWith(u'*'))
                QVERIFY2(renglon.id.startsWith(u'e') && renglon.id.size() == 9,
                         qPrintable(renglon.id));
            // A set drops repeated ids, so if two halves of a split line shared one, the size
            // compared below would be smaller than the number of lines.
            ids.insert(renglon.id);
        }
        QCOMPARE(ids.size(), leidos.size());
        // Reading again with the first reading as the base must give the same lines with the same
        // ids. An id made up while reading but never stored in its paragraph would differ the
        // second time.
        QCOMPARE(lineasDe(vista.leerRenglones(leidos), leidos), lineasDe(leidos, leidos));
        // The rules never leave a format behind: every run looks as its line's type does.
        for (const Renglon &renglon : leidos) {
            for (const Tramo &tramo : renglon.tramos)
                QVERIFY2(tramo.formato.isEmpty(), qPrintable(lineaDe(renglon, mostrados)));
        }
        QCOMPARE(vista.cursor().blockNumber(), bloqueFinal);
        QCOMPARE(vista.cursor().positionInBlock(), columnaFinal);
        // A key that changes nothing is no edit.
        const bool igual = normalizadas(despues) == normalizadas(antes);
        // The expectation comes from the row itself: when the lines before and after are equal,
        // neither the flag nor the signal may appear. The number of signals is left open, as one
        // key may cause several changes.
        QCOMPARE(vista.editado, !igual);
        QCOMPARE(cambios > 0, !igual);
    }

    // A parenthetical is written inside its parentheses however it is begun: from Shift+Enter
    // in a speech, or by typing "(" on an empty speech line, which is then no longer speech and
    // keeps the letter after "(" as typed.
    void parentesisEscritos_data()
    {
        // The caret starts in the last line of `antes`, so only a column is given. `mayusIntro`
        // says whether Shift+Enter is pressed before the typing.
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("columna");
        QTest::addColumn<bool>("mayusIntro");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("columnaFinal");

        // Shift+Enter leaves "()" with the caret between them. The eight letters go inside, so the
        // caret ends at 1 + 8 = 9, just before the closing parenthesis.
        QTest::newRow("Mayús+Intro y una palabra")
            << QStringList {"e1|dialogue|Hola."} << 5 << true << "tragando"
            << QStringList {"e1|dialogue|Hola.", "*|parenthetical|(tragando)"} << 9;
        // The typed ")" steps over the one already there, leaving a single one and the caret at
        // column 10. Inserting it would give "(tragando))".
        QTest::newRow("Mayús+Intro, una palabra y el paréntesis que cierra")
            << QStringList {"e1|dialogue|Hola."} << 5 << true << "tragando)"
            << QStringList {"e1|dialogue|Hola.", "*|parenthetical|(tragando)"} << 10;
        // The line changes type but not id, because it is the same paragraph. The typed text ends
        // up with one closing parenthesis and the caret after it, at column 13.
        QTest::newRow("paréntesis escrito en un diálogo vacío")
            << QStringList {"e1|character|MARTA", "e2|dialogue|"} << 0 << false << "(en voz baja)"
            << QStringList {"e1|character|MARTA", "e2|parenthetical|(en voz baja)"} << 13;
        // The speech already has text, so "(" is plain text there. The caret moves over five
        // characters, from column 2 to 7.
        QTest::newRow("un paréntesis dentro del diálogo no lo cambia")
            << QStringList {"e1|character|MARTA", "e2|dialogue|Sí"} << 2 << false << " (ya)"
            << QStringList {"e1|character|MARTA", "e2|dialogue|Sí (ya)"} << 7;
    }

    // Types the text key by key, since the rule acts at the moment "(" or ")" is typed. Afterwards
    // it presses Enter to see which type follows.
    void parentesisEscritos()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, columna);
        QFETCH(bool, mayusIntro);
        QFETCH(QString, escrito);
        QFETCH(QStringList, despues);
        QFETCH(int, columnaFinal);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, int(antes.size()) - 1, columna);
        if (mayusIntro)
            QTest::keyClick(&vista, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&vista, escrito);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(despues));
        QCOMPARE(vista.cursor().positionInBlock(), columnaFinal);
        // Enter at the end of a parenthetical goes on with the speech.
        QTest::keyClick(&vista, Qt::Key_End);
        QTest::keyClick(&vista, Qt::Key_Return);
        // The expected type depends on the last expected line: a parenthetical goes back to the
        // speech, while the row that stayed a dialogue goes on with an action.
        QCOMPARE(vista.tipoEnCursor(),
                 despues.last().contains(u"parenthetical") ? QStringLiteral("dialogue")
                                                           : QStringLiteral("action"));
    }

    // Enter right before the ")" that closes a parenthetical, where Shift+Enter leaves the caret
    // while the words are typed, ends the parenthetical whole: the next line is the speech, and
    // no ")" is carried into it.
    void introAntesDelCierreTerminaElParentetico_data()
    {
        // The two rows reach the same place, just before the ")", by typing inside a new pair or
        // by stepping back into a finished one.
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<bool>("mayusIntro");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("despues");

        QTest::newRow("abierto con Mayús+Intro")
            << QStringList {"e1|character|MARTA", "e2|dialogue|Hola."} << true << "suspira"
            << QStringList {"e1|character|MARTA", "e2|dialogue|Hola.", "*|parenthetical|(suspira)",
                            "*|dialogue|Vale."};
        // "(suspira)" has nine characters, so the caret goes from column 9 to 8 with Left. The
        // text to type is empty, so nothing is added before Enter.
        QTest::newRow("escrito entero, con el cursor vuelto antes del cierre")
            << QStringList {"e1|character|MARTA", "e2|parenthetical|(suspira)"} << false
            << QString()
            << QStringList {"e1|character|MARTA", "e2|parenthetical|(suspira)", "*|dialogue|Vale."};
    }

    void introAntesDelCierreTerminaElParentetico()
    {
        QFETCH(QStringList, antes);
        QFETCH(bool, mayusIntro);
        QFETCH(QString, escrito);
        QFETCH(QStringList, despues);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        const int ultimo = int(antes.size()) - 1;
        // A text block's length counts its paragraph separator, so one is taken off to get the end
        // of the text: "Hola." has length 6 and the caret goes to column 5.
        ponerCursor(vista, ultimo, int(vista.documento()->findBlockByNumber(ultimo).length()) - 1);
        if (mayusIntro)
            QTest::keyClick(&vista, Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClick(&vista, Qt::Key_Left);
        QTest::keyClicks(&vista, escrito);
        // Makes sure the caret is still in the parenthetical before Enter. Otherwise the dialogue
        // found next could be one that was already there.
        QCOMPARE(vista.tipoEnCursor(), QStringLiteral("parenthetical"));

        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(vista.tipoEnCursor(), QStringLiteral("dialogue"));
        // Typing here exposes a carried parenthesis: if Enter had split the line at the caret, the
        // result would be "(suspira" and "Vale.)".
        QTest::keyClicks(&vista, "Vale.");

        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(despues));
        QCOMPARE(vista.cursor().blockNumber(), int(despues.size()) - 1);
    }

    // The fourth field "salto" marks the line that starts a new page. `escrito` is typed after the
    // break goes in, to see whether the mark stays with that line.
    void saltoDePagina_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("bloqueFinal");

        // The cut is the one Enter makes, with the id staying on the first half. The mark goes on
        // the second half, the one that must open the page.
        QTest::newRow("en medio de un renglón lo parte y marca la segunda parte")
            << QStringList {"e1|action|Marta cuenta."} << 0 << 5 << QString()
            << QStringList {"e1|action|Marta", "*|action| cuenta.|salto"} << 1;
        // Splitting at column 0 would leave an empty line before the break, so the existing line
        // is marked and keeps its id.
        QTest::newRow("al inicio de un renglón con texto lo marca sin partirlo")
            << QStringList {"e1|action|Uno.", "e2|action|Dos."} << 1 << 0 << QString()
            << QStringList {"e1|action|Uno.", "e2|action|Dos.|salto"} << 1;
        // The first line of the text can be marked too, although nothing comes before it.
        QTest::newRow("al inicio del texto")
            << QStringList {"e1|scene_heading|INT. CASA", "e2|action|Dos."} << 0 << 0 << QString()
            << QStringList {"e1|scene_heading|INT. CASA|salto", "e2|action|Dos."} << 0;
        // There is no following text to mark, so a new empty line takes the break. The digits
        // typed there must not lose it.
        QTest::newRow("al final del último renglón, lo escrito después lo lleva")
            << QStringList {"e1|action|Uno."} << 0 << 4 << "12"
            << QStringList {"e1|action|Uno.", "*|action|12|salto"} << 1;
        // The empty line stays, and a new marked line goes between it and e3. The caret follows to
        // that new line, paragraph 2.
        QTest::newRow("en un renglón vacío lo pasa al siguiente")
            << QStringList {"e1|action|Uno.", "e2|action|", "e3|action|Tres."} << 1 << 0
            << QString()
            << QStringList {"e1|action|Uno.", "e2|action|", "*|action||salto", "e3|action|Tres."}
            << 2;
    }

    // Calls insertarSaltoDePagina directly, because the view has no key of its own for it:
    // Ctrl+Return is left to the window.
    void saltoDePagina()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(QString, escrito);
        QFETCH(QStringList, despues);
        QFETCH(int, bloqueFinal);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe(antes);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, bloque, columna);
        int cambios = 0;
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });

        vista.insertarSaltoDePagina();
        // Checked before anything is typed, as the typed characters would set the flag and send
        // the signal themselves. Every row changes the text or a mark, so both are expected
        // without conditions.
        QVERIFY(vista.editado);
        QVERIFY(cambios > 0);
        QTest::keyClicks(&vista, escrito);

        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(despues));
        QCOMPARE(vista.cursor().blockNumber(), bloqueFinal);
    }

    // A read-only script keeps its lines, types and page breaks whatever the keys ask.
    void unaVistaDeSoloLecturaNoCambia()
    {
        VistaGuion vista;
        // Each line gives an editing rule something to do: one can be split, one has a break to
        // remove, and one is an empty character cue that Backspace would turn into an action.
        const QStringList lineas {"e1|action|Uno.", "e2|action|Dos.|salto", "e3|character|"};
        const QList<Renglon> mostrados = renglonesDe(lineas);
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        vista.ponerEditable(false);

        ponerCursor(vista, 1, 0);
        // On an editable view these would remove the break from e2, make it a character cue and
        // open another line.
        QTest::keySequence(&vista, QKeySequence(QStringLiteral("Backspace, Tab, Return")));
        vista.insertarSaltoDePagina();
        // Column 2 is in the middle of "Uno.", where the page break would split the line. The call
        // above tried the start of a line, where it would only mark it.
        ponerCursor(vista, 0, 2);
        vista.insertarSaltoDePagina();
        ponerCursor(vista, 2, 0);
        QTest::keyClick(&vista, Qt::Key_Backspace);

        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(lineas));
        QVERIFY(!vista.editado);
    }

    void atajos_data()
    {
        QTest::addColumn<QString>("atajo");
        QTest::addColumn<bool>("conLlamada");

        // Each shortcut is tried with and without a receiver. The last two are both redo keys and
        // must reach the same signal.
        for (const char *atajo : {"Ctrl+Alt+H", "Ctrl+Y", "Ctrl+Shift+Z"}) {
            QTest::addRow("%s sin llamada sigue a la ventana", atajo) << atajo << false;
            QTest::addRow("%s con llamada", atajo) << atajo << true;
        }
    }

    // A shortcut of the view takes the key only while its callback is installed; otherwise the
    // window's action with that shortcut gets it, as any other window shortcut would.
    void atajos()
    {
        QFETCH(QString, atajo);
        QFETCH(bool, conLlamada);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Uno."});
        vista.mostrar(mostrados);
        QAction accion(QStringLiteral("ventana"));
        accion.setShortcut(QKeySequence(atajo));
        // Adding the action to the view makes its shortcut live in the same window, so it competes
        // with the view for the very keys being sent.
        vista.addAction(&accion);
        QSignalSpy disparos(&accion, &QAction::triggered);
        int sprint = 0;
        int rehechos = 0;
        // Connecting the signals is what installs the callbacks in this test. Without receivers
        // the view must not take the key, or the window's action would never run.
        if (conLlamada) {
            QObject::connect(&vista, &VistaGuion::ocultarSprintPedido, [&sprint] { ++sprint; });
            QObject::connect(&vista, &VistaGuion::rehacerPedido, [&rehechos] { ++rehechos; });
        }
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 2);

        QTest::keySequence(&vista, QKeySequence(atajo));

        // Only Ctrl+Alt+H ends in H, so the last letter tells the sprint shortcut from the redo
        // ones.
        const bool esSprint = atajo.endsWith(u'H');
        // Together these three comparisons ask for exactly one listener per key: the window's
        // action, or the signal that belongs to the shortcut, never both.
        QCOMPARE(disparos.count(), conLlamada ? 0 : 1);
        QCOMPARE(sprint, conLlamada && esSprint ? 1 : 0);
        QCOMPARE(rehechos, conLlamada && !esSprint ? 1 : 0);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados),
                 normalizadas({"e1|action|Uno."}));
        QVERIFY(!vista.editado);
    }

    // The order tested is the open box first, then alEscape, then the parent widget. `respuesta`
    // is what alEscape returns: true means it has used the key.
    void escapePreguntaPrimeroAlEscape_data()
    {
        QTest::addColumn<bool>("conCaja");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<int>("preguntas");
        QTest::addColumn<bool>("llegaALaVentana");

        // With the box open the question is never asked, so the true in `respuesta` plays no part
        // and zero questions are expected.
        QTest::newRow("la caja se cierra sin preguntar") << true << true << 0 << false;
        QTest::newRow("alEscape la toma") << false << true << 1 << false;
        QTest::newRow("alEscape no la toma") << false << false << 1 << true;
    }

    // Puts the view inside a parent widget, because Qt passes a key that a widget does not accept
    // up to its parent. That makes the parent's count a sign that the view let Esc go.
    void escapePreguntaPrimeroAlEscape()
    {
        QFETCH(bool, conCaja);
        QFETCH(bool, respuesta);
        QFETCH(int, preguntas);
        QFETCH(bool, llegaALaVentana);

        // What the view's parent widget receives of the key.
        class Ventana : public QWidget
        {
        public:
            int escapes = 0;

        protected:
            void keyPressEvent(QKeyEvent *evento) override
            {
                if (evento->key() == Qt::Key_Escape)
                    ++escapes;
            }
        };
        // Declared before the window so that it is destroyed after it: the view, a child of the
        // window, is given a pointer to this box.
        CajaDePrueba caja;
        Ventana ventana;
        auto *vista = new VistaGuion(&ventana);
        vista->mostrar(renglonesDe({"e1|action|Uno."}));
        if (conCaja)
            vista->ponerCaja(&caja);
        // The function is never expected to run. It is there to see whether Esc drops it: closing
        // the box must leave it null, and an Esc with no box must leave it in place.
        vista->m_aceptar = [](const QString &texto) {
            return texto;
        };
        int preguntado = 0;
        // The view hands Esc to `alEscape` only in focus mode.
        vista->enfoqueActivo = true;
        vista->ponerAlEscape([&preguntado, respuesta] {
            ++preguntado;
            return respuesta;
        });
        ventana.resize(900, 700);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        vista->setFocus();

        QTest::keyClick(vista, Qt::Key_Escape);

        QCOMPARE(preguntado, preguntas);
        QCOMPARE(ventana.escapes, llegaALaVentana ? 1 : 0);
        // A box that was never given to the view stays visible, so its state only counts in the
        // row that uses it.
        QVERIFY(!caja.visible || !conCaja);
        QCOMPARE(vista->m_aceptar == nullptr, conCaja);
    }

    // Ctrl+Return is the menu's page break: the view leaves it to the window's action, and
    // neither it nor Return with Shift or Alt reach that action when the view takes them.
    void ctrlIntroLlegaALaVentana_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("disparos");
        QTest::addColumn<QStringList>("despues");

        QTest::newRow("Ctrl+Intro") << "Ctrl+Return" << 1 << QStringList {"e1|dialogue|Hola amigo"};
        // Qt gives the keypad's Enter a key code of its own, separate from Return, so handling one
        // does not cover the other.
        QTest::newRow("Ctrl+Intro del teclado numérico")
            << "Ctrl+Enter" << 1 << QStringList {"e1|dialogue|Hola amigo"};
        QTest::newRow("Mayús+Intro")
            << "Shift+Return" << 0 << QStringList {"e1|dialogue|Hola", "*|parenthetical| amigo"};
        // The break is a character inside the same paragraph, so the result is still one line with
        // id e1.
        QTest::newRow("Alt+Intro") << "Alt+Return" << 0 << QStringList {"e1|dialogue|Hola\n amigo"};
    }
    // Binds the tested chord itself to the window's action, so the action would run for any of the
    // four if the view let it through. Qt asks the focused widget whether it wants a key before
    // running a shortcut, and that is where the view can claim it.
    void ctrlIntroLlegaALaVentana()
    {
        QFETCH(QString, teclas);
        QFETCH(int, disparos);
        QFETCH(QStringList, despues);

        QWidget ventana;
        auto *vista = new VistaGuion(&ventana);
        const QList<Renglon> mostrados = renglonesDe({"e1|dialogue|Hola amigo"});
        vista->mostrar(mostrados);
        // The chord under test, bound in the window as a menu binds it.
        auto *salto = new QAction(&ventana);
        salto->setShortcuts({QKeySequence(teclas)});
        ventana.addAction(salto);
        QSignalSpy disparado(salto, &QAction::triggered);
        ventana.resize(900, 700);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        vista->setFocus();
        // The same guard as in mostrarYEnfocar, repeated because here the window that becomes
        // active is the parent, not the view.
        QVERIFY(vista->scene()->focusItem());
        ponerCursor(*vista, 0, 4);

        QTest::keySequence(vista, QKeySequence(teclas));

        QCOMPARE(disparado.size(), disparos);
        QCOMPARE(lineasDe(vista->leerRenglones(mostrados), mostrados), normalizadas(despues));
    }

    // `aceptadas` counts calls to the accept callback, and `mostrada` is whether the box is still
    // open afterwards.
    void laCajaTomaLasTeclas_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("filaInicial");
        QTest::addColumn<int>("aceptadas");
        QTest::addColumn<int>("filaFinal");
        QTest::addColumn<bool>("mostrada");

        // The box is still open after accepting because the test's callback only counts, and this
        // row shows that the key handler does not hide it by itself.
        QTest::newRow("Intro acepta") << "Return" << 1 << 1 << 1 << true;
        QTest::newRow("Tab acepta") << "Tab" << 1 << 1 << 1 << true;
        QTest::newRow("Mayús+Tab acepta") << "Backtab" << 1 << 1 << 1 << true;
        QTest::newRow("Abajo resalta la siguiente") << "Down" << 0 << 0 << 1 << true;
        // Highlighting wraps around: with three rows, Down from 2 goes to 0, and Up from 0 goes to
        // 2 in the next row.
        QTest::newRow("Abajo desde la última va a la primera") << "Down" << 2 << 0 << 0 << true;
        QTest::newRow("Arriba desde la primera va a la última") << "Up" << 0 << 0 << 2 << true;
        QTest::newRow("Escape la cierra") << "Esc" << 1 << 0 << 1 << false;
        // The caret is at the start of e2, so Backspace joins it to e1. That moves the caret to
        // another line, where the suggestions no longer apply.
        QTest::newRow("pasar a otro renglón la cierra") << "Backspace" << 1 << 0 << 1 << false;
    }

    // Sends one key with the box open and checks who got it. Enter, Tab and the arrows have
    // meanings of their own in the text, so an unchanged text shows that the box took them first.
    void laCajaTomaLasTeclas()
    {
        QFETCH(QString, teclas);
        QFETCH(int, filaInicial);
        QFETCH(int, aceptadas);
        QFETCH(int, filaFinal);
        QFETCH(bool, mostrada);

        CajaDePrueba caja;
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Uno.", "e2|action|INT"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 1, 0);
        caja.fila = filaInicial;
        // Installed after the caret is placed, since a move to another line closes an open box and
        // the test would begin without it.
        vista.ponerCaja(&caja);
        int aceptado = 0;
        vista.m_aceptarSugerencia = [&aceptado] {
            ++aceptado;
        };

        QTest::keySequence(&vista, QKeySequence(teclas));

        QCOMPARE(aceptado, aceptadas);
        QCOMPARE(caja.fila, filaFinal);
        QCOMPARE(caja.visible, mostrada);
        // One highlight when the row moves and none otherwise, so keys that accept or close must
        // not redraw the list.
        QCOMPARE(caja.dibujos, filaFinal != filaInicial ? 1 : 0);
        // Only the join of the last row changes the text; the popup's keys never do.
        QCOMPARE(vista.editado, teclas == QLatin1String("Backspace"));
    }

    // The view must have the focus before it can lose it, hence the first check. A second
    // top-level window then takes the activation, and the wait lets that change arrive before the
    // box is looked at.
    void laCajaSeCierraAlPerderElFoco()
    {
        CajaDePrueba caja;
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|action|Uno."}));
        QVERIFY(mostrarYEnfocar(vista));
        vista.ponerCaja(&caja);
        QWidget otro;
        otro.show();
        otro.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otro));
        QVERIFY(!caja.visible);
    }

    // `conGanchos` says whether suggestion mode's handlers are installed, `llamado` names the one
    // expected to run, and `pitidos` is the number of beeps. Paragraph 0 is a speech and 1 an
    // action.
    void modoSugerencia_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<bool>("conGanchos");
        QTest::addColumn<QString>("llamado");
        QTest::addColumn<int>("pitidos");

        QTest::newRow("Intro va a su Intro") << "Return" << 1 << true << "enter" << 0;
        QTest::newRow("Intro sin el suyo no hace nada") << "Return" << 1 << false << "" << 0;
        QTest::newRow("Tab va a su Tab") << "Tab" << 1 << true << "tab" << 0;
        QTest::newRow("Tab sin el suyo no hace nada") << "Tab" << 1 << false << "" << 0;
        // Joining lines is not open to suggestion mode in the view itself: the key goes to the
        // installed mode, and the next row shows that without one the lines stay apart.
        QTest::newRow("Retroceso al inicio va al suyo")
            << "Backspace" << 1 << true << "borrar" << 0;
        QTest::newRow("Retroceso al inicio sin el suyo no une")
            << "Backspace" << 1 << false << "" << 0;
        // In a speech these keys would normally split the line. Here they are refused with one
        // beep and the text stays whole, as it does for Alt+Enter below.
        QTest::newRow("Mayús+Intro pita") << "Shift+Return" << 0 << false << "" << 1;
        QTest::newRow("Alt+Intro pita") << "Alt+Return" << 0 << false << "" << 1;
        QTest::newRow("Ctrl+Intro no es suyo ni pita") << "Ctrl+Return" << 0 << false << "" << 0;
    }

    // Suggestion mode's own keys come from suggestion mode; without them the keys change nothing.
    void modoSugerencia()
    {
        QFETCH(QString, teclas);
        QFETCH(int, bloque);
        QFETCH(bool, conGanchos);
        QFETCH(QString, llamado);
        QFETCH(int, pitidos);

        VistaGuion vista;
        // The speech is the line where Shift+Enter and Alt+Enter would have an effect in normal
        // editing, so the unchanged text really tests the refusal.
        const QStringList lineas {"e1|dialogue|Hola amigo", "e2|action|Uno."};
        const QList<Renglon> mostrados = renglonesDe(lineas);
        vista.mostrar(mostrados);
        vista.sugiriendo = true;
        QStringList llamados;
        if (conGanchos) {
            QObject::connect(&vista, &VistaGuion::enterSugiriendoPedido,
                             [&llamados] { llamados.append(QStringLiteral("enter")); });
            QObject::connect(&vista, &VistaGuion::tabSugiriendoPedido,
                             [&llamados] { llamados.append(QStringLiteral("tab")); });
            // Enter and Tab are reported by signals, but deletion goes through this object.
            // Ownership passes to the view with the move below, so `borrarDe` must be set before
            // it.
            auto modo = std::make_unique<ModoSugerenciaPrueba>();
            modo->borrarDe = [&llamados] {
                llamados.append(QStringLiteral("borrar"));
                return true;
            };
            vista.ponerModoSugerencia(std::move(modo));
        }
        int pitado = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitado] { ++pitado; });
        QVERIFY(mostrarYEnfocar(vista));
        // Column 4 is in the middle of the speech, where a break would split it. Column 0 of the
        // second line is where Backspace would join.
        ponerCursor(vista, bloque, bloque == 0 ? 4 : 0);

        QTest::keySequence(&vista, QKeySequence(teclas));

        // The whole list is compared, so a handler called twice, or the wrong one called as well,
        // also fails.
        QCOMPARE(llamados, llamado.isEmpty() ? QStringList() : QStringList {llamado});
        QCOMPARE(pitado, pitidos);
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(lineas));
        QVERIFY(!vista.editado);
    }

    void cambiarTipo_data()
    {
        QTest::addColumn<bool>("sugiriendo");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<QStringList>("avisos");

        // Compared word for word with what the view sends, so a change to the message in the view
        // has to be made here too.
        const QString aviso = QStringLiteral(
            "En modo sugerencia sólo se propone texto: unir renglones, cambiar el tipo o dar "
            "formato lo hace un editor en modo edición.");
        QTest::newRow("cambia el tipo y conserva el id")
            << false << true << QStringList {"e1|action|Uno.", "e2|transition|corte a:"}
            << QStringList();
        QTest::newRow("en modo sugerencia avisa y no cambia")
            << true << true << QStringList {"e1|action|Uno.", "e2|action|corte a:"}
            << QStringList {aviso};
        // Read-only is silent: no warning is expected, unlike in suggestion mode, where the user
        // is told why nothing changed.
        QTest::newRow("en una vista de sólo lectura no hace nada")
            << false << false << QStringList {"e1|action|Uno.", "e2|action|corte a:"}
            << QStringList();
    }

    // Calls cambiarTipo directly, with no key, so the view need not be shown or focused. It then
    // checks that text, warning, edit flag, signal and suggestions all agree.
    void cambiarTipo()
    {
        QFETCH(bool, sugiriendo);
        QFETCH(bool, editable);
        QFETCH(QStringList, despues);
        QFETCH(QStringList, avisos);

        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Uno.", "e2|action|corte a:"});
        vista.mostrar(mostrados);
        vista.sugiriendo = sugiriendo;
        vista.ponerEditable(editable);
        ponerCursor(vista, 1, 3);
        QStringList avisado;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&avisado](const QString &texto) { avisado.append(texto); });
        QStringList tipos;
        // Connected once the caret is in place, so the list holds just what cambiarTipo sends: one
        // type when it applies and nothing when it is refused.
        QObject::connect(&vista, &VistaGuion::tipoCambiado, &vista,
                         [&tipos](const QString &tipo) { tipos.append(tipo); });
        int evaluadas = 0;
        vista.m_evaluarSugerencias = [&evaluadas] {
            ++evaluadas;
        };

        vista.cambiarTipo(QStringLiteral("transition"));

        // One condition decides the rest of the expectations: the change takes effect only when
        // the view is editable and not suggesting.
        const bool cambia = !sugiriendo && editable;
        QCOMPARE(lineasDe(vista.leerRenglones(mostrados), mostrados), normalizadas(despues));
        QCOMPARE(avisado, avisos);
        QCOMPARE(vista.editado, cambia);
        QCOMPARE(tipos, cambia ? QStringList {"transition"} : QStringList());
        QCOMPARE(evaluadas, cambia ? 1 : 0);
        QCOMPARE(vista.tipoEnCursor(), cambia ? "transition" : "action");
        // A line that is being accepted from the popup does not ask for suggestions again.
        vista.aceptando = true;
        // In the row where the first change took effect, this turns the transition back into an
        // action, a real change, yet the count must stay at 1. In the others it stays at 0.
        vista.cambiarTipo(QStringLiteral("action"));
        QCOMPARE(evaluadas, cambia ? 1 : 0);
    }

    // A text document has at least one paragraph, so showing no lines leaves an empty one with no
    // id. Changing its type must give it an id and store it in the paragraph's format, or later
    // readings could not recognise the line.
    void unRenglonSinIdRecibeUno()
    {
        VistaGuion vista;
        vista.mostrar({});
        vista.cambiarTipo(QStringLiteral("scene_heading"));
        const QList<Renglon> leidos = vista.leerRenglones({});
        QCOMPARE(leidos.size(), 1);
        QCOMPARE(leidos.first().tipo, QStringLiteral("scene_heading"));
        QCOMPARE(vista.documento()->firstBlock().blockFormat().property(renglonId).toString(),
                 leidos.first().id);
    }

    // The empty last line carries its id and type, and what typing there takes.
    void elRenglonVacioDelFinal()
    {
        VistaGuion vista;
        const QList<Renglon> mostrados = renglonesDe({"e1|action|Uno.", "e2|action|"});
        vista.mostrar(mostrados);
        QVERIFY(mostrarYEnfocar(vista));
        // The character count includes the final separator, so one less is the last caret
        // position: "Uno." and its separator take 0 to 4, and the empty line begins at 5.
        const VistaGuion::Rango final = vista.parrafoEn(vista.documento()->characterCount() - 1);
        // A range is a start and a length. The empty last line gives length 0, while the first one
        // gives 5, its four letters plus the separator.
        QCOMPARE(final, (VistaGuion::Rango {5, 0}));
        QCOMPARE(vista.parrafoEn(2), (VistaGuion::Rango {0, 5}));
        QCOMPARE(vista.atributo(renglonId, final).toString(), QStringLiteral("e2"));
        QCOMPARE(vista.atributo(renglonId, vista.parrafoEn(0)).toString(), QStringLiteral("e1"));
        // A line without a forced break answers with a null value rather than false.
        QVERIFY(vista.atributo(saltoForzado, final).isNull());

        // Gives the empty line a new id and type through its zero-length range. There are no
        // characters to mark, so finalVacio has to report both.
        vista.aplicarTipo(QStringLiteral("scene_heading"), QStringLiteral("e9"), final);
        QCOMPARE(vista.finalVacio(), (VistaGuion::FinalVacio {"e9", "scene_heading"}));
        QCOMPARE(vista.atributo(renglonTipo, final).toString(), QStringLiteral("scene_heading"));
        vista.revisarFinalVacio();
        // The 0 is the start of "Uno.", the paragraph just before the empty last line. After the
        // heading "12" is typed and Enter pressed, the same call answers 5, where that heading
        // starts.
        QCOMPARE(vista.parrafoAntesDelFinal(), (VistaGuion::AntesDelFinal {0, espacioAntes}));

        // Typed there, the text is the heading's: bold, so it carries no format of its own.
        ponerCursor(vista, 1, 0);
        QTest::keyClicks(&vista, QStringLiteral("12"));
        const QList<Renglon> leidos = vista.leerRenglones(mostrados);
        // The id e9 set above was not among the lines shown at the start, so it would also be
        // printed as `*`.
        QCOMPARE(lineasDe(leidos, mostrados),
                 normalizadas({"e1|action|Uno.", "*|scene_heading|12"}));
        QVERIFY(leidos.last().tramos.first().formato.isEmpty());
        // Once the line has text it is no longer an empty ending, so both answers must be empty. A
        // leftover one would describe a line that no longer exists.
        QVERIFY(!vista.parrafoAntesDelFinal());
        QVERIFY(!vista.finalVacio());

        // Enter at its end opens a new empty last line, of the type that follows.
        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(vista.finalVacio()->tipo, QStringLiteral("action"));
        QCOMPARE(vista.parrafoAntesDelFinal(), (VistaGuion::AntesDelFinal {5, espacioAntes}));
    }

    // The controller hears the caret's type from every way the caret moves.
    void elTipoCambiadoSigueAlCursor()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|character|ANA", "e2|dialogue|Hola.", "e3|action|Sale."}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 1);
        QStringList tipos;
        QObject::connect(&vista, &VistaGuion::tipoCambiado, &vista,
                         [&tipos](const QString &tipo) { tipos.append(tipo); });

        QTest::keyClick(&vista, Qt::Key_Down);
        QCOMPARE(tipos.last(), QStringLiteral("dialogue"));
        QTest::keyClick(&vista, Qt::Key_Down);
        QCOMPARE(tipos.last(), QStringLiteral("action"));
        // The caret stays where it is and the line under it changes from action to character,
        // which must be announced like a move.
        QTest::keyClick(&vista, Qt::Key_Tab);
        QCOMPARE(tipos.last(), QStringLiteral("character"));
        QTest::keyClick(&vista, Qt::Key_End);
        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(tipos.last(), QStringLiteral("dialogue"));
        // A jump by id, with no key involved, still has to announce the type of the line it lands
        // on.
        vista.ir(QStringLiteral("e1"));
        QCOMPARE(tipos.last(), QStringLiteral("character"));
        QCOMPARE(vista.tipoEnCursor(), QStringLiteral("character"));
    }

    void rehacerYTipoPorElPuente_data()
    {
        QTest::addColumn<QString>("atajo");
        QTest::newRow("Ctrl+Y") << "Ctrl+Y";
        QTest::newRow("Ctrl+Shift+Z") << "Ctrl+Shift+Z";
    }

    // On a real session: the redo keys reach the session's history, and the element type of the
    // caret reaches the controller.
    void rehacerYTipoPorElPuente()
    {
        QFETCH(QString, atajo);
        // Started by the first row that gets here, so the other tests run without it. QVERIFY2
        // leaves the function on an error, before the flag is set.
        if (!m_entornoListo) {
            const QString fallo = m_entorno.iniciar(QStringLiteral("tst_ReglasEscritura"));
            QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
            m_entornoListo = true;
        }
        m_entorno.reiniciar();
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        std::unique_ptr<SesionGuion> sesion = E::abrir(codigo);
        ControlEditor control;
        // The editor gets references to the session and the controller, so both are declared first
        // and outlive it.
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VistaGuion &vista = editor.vista();
        vista.setFocus();
        // Column 10 is the end of "Ana entra.", a line that must be an action for Tab to turn it
        // into a character cue.
        ponerCursor(vista, 1, 10);
        QCOMPARE(control.tipoActual.value(), QStringLiteral("action"));

        // Tab makes the line a character cue; the controller hears it.
        QTest::keyClick(&vista, Qt::Key_Tab);
        QCOMPARE(control.tipoActual.value(), QStringLiteral("character"));
        QTest::keyClick(&vista, Qt::Key_Up);
        QCOMPARE(control.tipoActual.value(), QStringLiteral("scene_heading"));

        // Undone in the session, the change comes back with the redo keys.
        control.vaciar();
        // Read from the session, not from the view: after vaciar() the change must already be in
        // the session's lines, where the undo that follows looks for it.
        QCOMPARE(sesion->renglones().at(1).tipo, QStringLiteral("character"));
        control.deshacer(false);
        QCOMPARE(sesion->renglones().at(1).tipo, QStringLiteral("action"));
        QTest::keySequence(&vista, QKeySequence(atajo));
        QCOMPARE(sesion->renglones().at(1).tipo, QStringLiteral("character"));
        // The session's line is compared at once, but the view's paragraph is given time to catch
        // up, because the redone type reaches it from the session.
        QTRY_COMPARE(vista.documento()->findBlockByNumber(1).blockFormat().property(renglonTipo),
                     QVariant(QStringLiteral("character")));
        // The redo's update reaches the service before the test ends, not while it is ending.
        QTRY_VERIFY(E::quieta(*sesion));
        sesion->cerrar();
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
REGISTRAR_PRUEBA(tst_ReglasEscritura)
#include "tst_ReglasEscritura.moc"
