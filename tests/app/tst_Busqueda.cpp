/*
 * Drives the search bar over a real editor and session, from the bare matching rule up to
 * replacements that reach the service. A window case opens a script of a few paragraphs, opens the
 * bar, sets a query and perhaps a replacement, moves or replaces, and then reads back the match
 * list, the current index, the highlights and the paragraphs. Matches are start and length pairs,
 * with the start counted over the whole document, so expectations are built from a paragraph's
 * first position plus an offset. An edit that has to travel is flushed through the coordinator and
 * then awaited, because its arrival is not immediate.
 */
#include "editor/Busqueda.h"

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;
using Rango = VistaGuion::Rango;

namespace {

// An editor window's pages on an open session, shown.
struct Paginas
{
    // The order of these members matters: the editor is handed the session and the control, so
    // both have to exist before it. Destruction runs in reverse and takes the editor down first.
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    // The parameter is emptied by the move, so the editor is built from the member `sesion`. The
    // session must not be null, because it is dereferenced at once.
    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        editor->resize(900, 700);
        editor->show();
    }

    VistaGuion &vista() const { return editor->vista(); }
    // Nothing in this struct sets the pointer; it is read from the control that was handed to the
    // editor, so it is only usable once the editor has been built.
    Busqueda &busqueda() const { return *control.busqueda; }

    // Position in the whole document of the paragraph's first character, paragraphs counted from
    // 0. With `tresCasas`, paragraph 0 has 15 characters and a separator, so `inicio(1)` is 16.
    // The value goes stale when earlier text changes, so the cases ask again after an edit.
    int inicio(int bloque) const
    {
        return vista().documento()->findBlockByNumber(bloque).position();
    }

    // Walks the blocks until `next()` gives an invalid one, which is how a text document marks its
    // end. An empty paragraph would still add an empty string, so list indices stay equal to block
    // numbers.
    QStringList parrafos() const
    {
        QStringList lista;
        for (QTextBlock b = vista().documento()->begin(); b.isValid(); b = b.next())
            lista.append(b.text());
        return lista;
    }
};

// One match of "casa" per paragraph, in differing case, at offsets 5, 4, 3 and 5. In the untouched
// script a match's index is therefore also its paragraph number, which the expectations below rely
// on.
const QStringList tresCasas {"INT. CASA - DIA", "Una casa roja.", "La CASA azul.",
                             "Otra Casa al fondo."};

} // namespace

// Find and replace over a real editor on a real session (stand-in service).
class tst_Busqueda : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    // `iniciar` must return an empty text. If this check fails, Qt Test runs none of the cases,
    // which could do nothing without the environment.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_Busqueda").isEmpty(), "entorno"); }
    // Qt Test calls this before each case, and again before each row of a data-driven one.
    void init() { m_entorno.reiniciar(); }

    void reglaDeCoincidencias_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<Rango>>("esperado");
        // An empty query gives no matches, rather than one at each position.
        QTest::newRow("vacía") << ""
                               << "ana" << QList<Rango>();
        // Case is ignored but accents count: "ANA" matches at 0 and "Ana" at 6, while "Aná"
        // differs in its last letter and is left out.
        QTest::newRow("mayúsculas sí, acentos no")
            << "ana"
            << "ANA y Ana, no Aná" << QList<Rango>({{0, 3}, {6, 3}});
        // The scan resumes after the end of a match, so "aaaa" gives starts 0 and 2. Overlapping
        // matches, such as one at 1, could not all be replaced.
        QTest::newRow("sin solaparse") << "aa"
                                       << "aaaa" << QList<Rango>({{0, 2}, {2, 2}});
        // Full case folding would turn "ß" into "ss" and match two characters with one. The rule
        // does not fold that way.
        QTest::newRow("ß no es SS") << "ß"
                                    << "STRASSE" << QList<Rango>();
        QTest::newRow("nada") << "casa"
                              << "" << QList<Rango>();
    }

    void reglaDeCoincidencias()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, texto);
        QFETCH(QList<Rango>, esperado);
        QCOMPARE(Busqueda::coincidencias(consulta, texto), esperado);
    }

    // The menu command opens the bar; typing a query makes the first match current and paints
    // every match, the current one in its own colour, without moving the caret.
    void buscarPintaYNoMueveElCursor()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        QTextCursor cursor(p.vista().documento());
        // The caret is put inside "Una", past the heading's match, so that the later checks can
        // tell whether searching moved it.
        cursor.setPosition(p.inicio(1) + 2);
        p.vista().ponerCursor(cursor);

        p.busqueda().abrir();
        QVERIFY(p.busqueda().abierta());
        QCOMPARE(p.busqueda().pedidos(), 1);
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        // The heading's "CASA" is a match too.
        QCOMPARE(p.busqueda().coincidencias().size(), 4);
        // The first match of the script is current, although the caret already stands beyond it.
        QCOMPARE(p.busqueda().indice(), 0);
        const QList<VistaGuion::ResaltadoBusqueda> &resaltados = p.vista().resaltadosBusqueda();
        QCOMPARE(resaltados.size(), 4);
        QCOMPARE(resaltados.at(0).color, Busqueda::colorActual());
        QCOMPARE(resaltados.at(1).color, Busqueda::colorCoincidencia());
        // "Una " takes four characters, so this match starts at offset 4 of its paragraph and is
        // four long.
        QCOMPARE(resaltados.at(1).rango, Rango({p.inicio(1) + 4, 4}));

        // Moving wraps round at both ends: back from 0 gives 3, the last of four, and forward from
        // 3 gives 0 again.
        p.busqueda().mover(-1);
        QCOMPARE(p.busqueda().indice(), 3);
        QCOMPARE(p.vista().resaltadosBusqueda().at(3).color, Busqueda::colorActual());
        p.busqueda().mover(1);
        QCOMPARE(p.busqueda().indice(), 0);
        QCOMPARE(p.vista().cursor().position(), p.inicio(1) + 2);
        QVERIFY(!p.vista().cursor().hasSelection());

        // Closing takes the highlights away but keeps the query, so opening again finds the same
        // four matches without any typing.
        p.busqueda().cerrar();
        QVERIFY(p.vista().resaltadosBusqueda().isEmpty());
        QCOMPARE(p.busqueda().texto(), QStringLiteral("casa"));
        p.busqueda().abrir();
        QCOMPARE(p.busqueda().indice(), 0);
        QCOMPARE(p.vista().resaltadosBusqueda().size(), 4);
    }

    // A match inside an omitted scene is counted and highlighted like any other.
    void coincidenciaEnEscenaOmitida()
    {
        Paginas p(E::abrir(
            m_entorno.crearGuion({"INT. CASA - DIA", "Nada.", "EXT. CALLE - NOCHE", "Una casa."})));
        // The position is in the scene's action, not its heading; the scene it belongs to is the
        // one that starts at paragraph 2.
        p.vista().omitirEscena(true, p.inicio(3));
        QVERIFY(!p.vista().omitidas().isEmpty());
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        QCOMPARE(p.busqueda().coincidencias().size(), 2);
        QCOMPARE(p.vista().resaltadosBusqueda().at(1).rango, Rango({p.inicio(3) + 4, 4}));
    }

    // Typing in the script keeps the current number.
    void escribirEnElGuionConservaElNumero()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().mover(1);
        p.busqueda().mover(1);
        // The window has to be active before the view can take the keyboard focus, so activation
        // is awaited first.
        p.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.editor.get()));
        p.vista().setFocus();
        QTextCursor cursor(p.vista().documento());
        cursor.setPosition(p.inicio(3));
        p.vista().ponerCursor(cursor);
        // Key events go through the view's own input handling, unlike a cursor insertion; that is
        // why the capital appears in the result.
        QTest::keyClicks(p.vista().viewport(), QStringLiteral("xy"));
        // The first letter of a line opens a sentence and is capitalised.
        QCOMPARE(p.parrafos().at(3), QStringLiteral("XyOtra Casa al fondo."));
        QCOMPARE(p.busqueda().indice(), 2);
        // The two typed letters push the last match from offset 5 to 7, while the current one, in
        // the paragraph before, stays at index 2.
        QCOMPARE(p.busqueda().coincidencias().at(3), Rango({p.inicio(3) + 7, 4}));
    }

    // A current match edited under it is not replaced and the first becomes current;
    // "Reemplazar" keeps the number, which then points at the following match.
    void reemplazarActual()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().ponerReemplazo(QStringLiteral("choza"));
        p.busqueda().mover(1);
        QCOMPARE(p.busqueda().indice(), 1);
        p.busqueda().reemplazarActual();
        QCOMPARE(p.parrafos().at(1), QStringLiteral("Una choza roja."));
        // Of matches 0 to 3, number 1 is gone and the old number 2 has moved down into its place,
        // so the index stays 1 and now means "CASA" in paragraph 2.
        QCOMPARE(p.busqueda().indice(), 1);
        QCOMPARE(p.busqueda().coincidencias().size(), 3);
        QCOMPARE(p.busqueda().coincidencias().at(1), Rango({p.inicio(2) + 3, 4}));

        // After the last match the number points at the new last one.
        p.busqueda().mover(1);
        // The index is 2 here, the last of three. The replacement leaves two matches, so 2 no
        // longer exists and the index drops to 1.
        p.busqueda().reemplazarActual();
        QCOMPARE(p.parrafos().at(3), QStringLiteral("Otra choza al fondo."));
        QCOMPARE(p.busqueda().indice(), 1);
        QCOMPARE(p.busqueda().coincidencias().size(), 2);
    }

    void actualEditadaNoSeReemplaza()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().ponerReemplazo(QStringLiteral("choza"));
        // A step may be larger than one: from 0 this lands on index 2, the "CASA" of paragraph 2.
        p.busqueda().mover(2);
        // Changed without the text-change callback, as a shown text is.
        QTextCursor cursor(p.vista().documento());
        // Selects just the "C" and overwrites it, so the remembered range still has four
        // characters but now reads "MASA".
        cursor.setPosition(p.inicio(2) + 3);
        cursor.setPosition(p.inicio(2) + 4, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("M"));
        p.busqueda().reemplazarActual();
        QCOMPARE(p.parrafos().at(2), QStringLiteral("La MASA azul."));
        QCOMPARE(p.busqueda().indice(), 0);
        QCOMPARE(p.busqueda().coincidencias().size(), 3);
    }

    // "Todo" is one edit of the session, and a bold piece stays bold.
    void todoEsUnaEdicionYConservaFormato()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        QTextCursor seleccion(p.vista().documento());
        // Selects the four letters of "CASA" in paragraph 2 so that only they become bold.
        seleccion.setPosition(p.inicio(2) + 3);
        seleccion.setPosition(p.inicio(2) + 7, QTextCursor::KeepAnchor);
        p.vista().ponerCursor(seleccion);
        p.vista().alternarFormato(QStringLiteral("font-weight"));
        // The formatting is itself an edit. It is flushed and settled before the spy exists,
        // otherwise its delivery would be counted along with the replacement's.
        p.editor->coordinador().vaciar();
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*p.sesion), 10000);

        QSignalSpy entregas(p.sesion.get(), &SesionGuion::renglonesCambiados);
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().ponerReemplazo(QStringLiteral("choza"));
        p.busqueda().reemplazarTodo();
        QCOMPARE(p.parrafos(),
                 QStringList({"INT. choza - DIA", "Una choza roja.", "La choza azul.",
                              "Otra choza al fondo."}));
        QVERIFY(p.busqueda().coincidencias().isEmpty());
        // With no matches left there is no current one, which is written as -1.
        QCOMPARE(p.busqueda().indice(), -1);
        p.editor->coordinador().vaciar();
        QTRY_COMPARE(entregas.count(), 1);
        const Renglon &azul = p.sesion->renglones().at(2);
        QCOMPARE(azul.texto(), QStringLiteral("La choza azul."));
        bool negrita = false;
        // The replaced word must still be a run of its own: had the bold been lost or spread to
        // its neighbours, no run would be both exactly "choza" and bold.
        for (const Tramo &tramo : azul.tramos) {
            if (tramo.texto == QStringLiteral("choza"))
                negrita = tramo.formato.value(QStringLiteral("font-weight")) == u"bold";
        }
        QVERIFY(negrita);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*p.sesion), 10000);
        // The last paragraph is read from the service's side, which shows that the replacement
        // left the window.
        QCOMPARE(m_entorno.textosDelServicio(p.sesion->codigo()).at(3),
                 QStringLiteral("Otra choza al fondo."));
    }

    // After another writer's edit arrives, "Todo" replaces exactly the new text's matches.
    void todoTrasLaEdicionDeOtro()
    {
        const QString codigo = m_entorno.crearGuion(tresCasas);
        // Two windows on the same script, each with its own session, so the second one plays the
        // other writer.
        Paginas a(E::abrir(codigo, E::rapidas));
        Paginas b(E::abrir(codigo, E::rapidas));
        a.busqueda().abrir();
        a.busqueda().ponerTexto(QStringLiteral("casa"));
        a.busqueda().ponerReemplazo(QStringLiteral("choza"));
        QCOMPARE(a.busqueda().coincidencias().size(), 4);

        QTextCursor cursor(b.vista().documento());
        cursor.setPosition(b.inicio(1));
        b.vista().ponerCursor(cursor);
        b.vista().insertarTexto(QStringLiteral("Otra casa más. "));
        b.editor->coordinador().vaciar();
        QTRY_COMPARE_WITH_TIMEOUT(a.parrafos().at(1),
                                  QStringLiteral("Otra casa más. Una casa roja."), 10000);
        // The inserted sentence brings a second "casa" into paragraph 1, and the open search
        // counts it without the query being typed again.
        QCOMPARE(a.busqueda().coincidencias().size(), 5);

        a.busqueda().reemplazarTodo();
        QCOMPARE(a.parrafos(),
                 QStringList({"INT. choza - DIA", "Otra choza más. Una choza roja.",
                              "La choza azul.", "Otra choza al fondo."}));
        a.editor->coordinador().vaciar();
        // Both sessions have to settle, since the replacement leaves the first one and also has to
        // arrive at the second.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a.sesion) && E::quieta(*b.sesion), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).at(1),
                                  QStringLiteral("Otra choza más. Una choza roja."), 10000);
        a.sesion->cerrar();
        b.sesion->cerrar();
    }

    // A replace-all that touches an omitted scene beeps once and changes nothing.
    void todoSobreEscenaOmitidaPitaUnaVez()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(
            {"INT. CASA - DIA", "Una casa.", "EXT. CALLE - NOCHE", "Otra casa."})));
        int pitidos = 0;
        QObject::connect(&p.vista(), &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        // Omits the second scene only; the two matches of the first scene could be replaced on
        // their own.
        p.vista().omitirEscena(true, p.inicio(3));
        const QStringList antes = p.parrafos();
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().ponerReemplazo(QStringLiteral("choza"));
        p.busqueda().reemplazarTodo();
        QCOMPARE(pitidos, 1);
        // All or nothing: the matches outside the omitted scene stay as they were too.
        QCOMPARE(p.parrafos(), antes);
    }

    // A read-only view is never replaced in.
    void soloLecturaNoReemplaza()
    {
        Paginas p(E::abrir(m_entorno.crearGuion(tresCasas)));
        p.vista().ponerEditable(false);
        p.busqueda().abrir();
        p.busqueda().ponerTexto(QStringLiteral("casa"));
        p.busqueda().ponerReemplazo(QStringLiteral("choza"));
        p.busqueda().reemplazarTodo();
        p.busqueda().reemplazarActual();
        QCOMPARE(p.parrafos(), tresCasas);
        // Searching still works in a read-only view; only the two replacements leave the text
        // alone.
        QCOMPARE(p.busqueda().coincidencias().size(), 4);
    }
};

// The class declares `Q_OBJECT` inside a .cpp, so the code that moc generates for it has to be
// included here, after the class.
REGISTRAR_PRUEBA(tst_Busqueda)
#include "tst_Busqueda.moc"
