/*
 * Checks that in suggestion mode an edit becomes a proposal stored beside the line while the
 * line's own text stays as it was. Most tests create a script in the test service, open it in a
 * real editor, press keys and look at two things: the marked runs in the view, and the lines the
 * session holds once the pending edits are handed over. The last tests use a bare view or call the
 * SugerenciasGuion functions directly, without a session. A changed line keeps its proposal under
 * "propuesta"; proposed new lines are listed under "propuestasNuevas" of the line above them.
 */
#include "texto/SugerenciasGuion.h"

#include "EntornoSesion.h"
#include "LineasPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using E = EntornoSesion;
using namespace EstiloGuion;

namespace {

// Both notices are compared word for word with what the view emits, so a change of wording there
// has to be repeated here.
const QString avisoModo = QStringLiteral(
    "En modo sugerencia sólo se propone texto: unir renglones, cambiar el tipo o dar formato lo "
    "hace un editor en modo edición.");
const QString avisoMarcado
    = QStringLiteral("Este renglón tiene una sugerencia: acéptala o recházala primero.");
// An id is an e followed by exactly eight lower-case letters or digits, as in enuevo001. Ids made
// while a test runs are random, so just their form can be checked.
const QRegularExpression formaDeId(QStringLiteral("^e[a-z0-9]{8}$"));

// The runs of a paragraph as "text" or "text:mark".
QStringList marcas(const VistaGuion &vista, int numero)
{
    QStringList lista;
    const QTextBlock bloque = vista.documento()->findBlockByNumber(numero);
    // A block's fragments are its stretches of equal format. The line abc with an x proposed after
    // ab therefore gives three entries: "ab", "x:agregado" and "c".
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        const QString marca = textoDe(pedazo.charFormat(), propuestaTramo);
        lista.append(marca.isEmpty() ? pedazo.text() : pedazo.text() + u':' + marca);
    }
    return lista;
}

QTextBlock bloque(const VistaGuion &vista, int numero)
{
    return vista.documento()->findBlockByNumber(numero);
}

bool esNuevo(const VistaGuion &vista, int numero)
{
    // The flag sits in the paragraph's format and not in its text runs, so a proposed line is
    // recognised even while it is empty.
    return verdadero(bloque(vista, numero).blockFormat(), propuestaNueva);
}

QJsonObject propuestaDe(const Renglon &renglon)
{
    // A line without a proposal gives an empty object here, so a test that needs the key to be
    // gone must ask resto itself.
    return renglon.resto.value(u"propuesta").toObject();
}

QJsonArray nuevasDe(const Renglon &renglon)
{
    return renglon.resto.value(u"propuestasNuevas").toArray();
}

Renglon linea(const QString &id, const QString &tipo, const QString &texto,
              const QJsonObject &resto = {})
{
    // One run without formatting, so a test can compare the stored runs with a plain text.
    // Proposals are passed in resto, just as they are stored.
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// A script of Ana's with typed lines; her first opening seeds its shared document.
QString crearGuion(EntornoSesion &entorno, const QList<Renglon> &lineas, QJsonObject extra = {})
{
    QJsonArray contenido;
    for (const Renglon &renglon : lineas)
        contenido.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
    // The extra fields come by value and are completed here. Owner, title and content are written
    // last, so a caller can add roles but not replace these three.
    extra.insert("dueno", entorno.ana.id);
    extra.insert("titulo", "Prueba");
    extra.insert("contenido", contenido);
    const QString codigo
        = entorno.servicio.gancho("POST", "guiones", extra).toObject().value("codigo").toString();
    E::abrir(codigo)->cerrar();
    return codigo;
}

// An editor window's pages on an open session, shown and holding the keyboard focus; beeps and
// brief notices are counted.
struct Paginas
{
    // The order of these members matters. The editor is built from the session and the control, so
    // both must exist before it, and members are destroyed in reverse, so the editor goes first.
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    int pitidos = 0;
    QStringList avisos;

    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        editor->resize(900, 700);
        editor->show();
        // The handlers keep a pointer to this object, so it must not move while the editor lives.
        // That is why it is held through a unique_ptr or as a local and never copied about.
        QObject::connect(&vista(), &VistaGuion::pitidoPedido, [this] { ++pitidos; });
        // Every notice of the view, also one that repeats the one still shown.
        QObject::connect(&vista(), &VistaGuion::avisoPedido, &vista(),
                         [this](const QString &texto) { avisos.append(texto); });
    }

    VistaGuion &vista() const { return editor->vista(); }
    // Keys go to the view itself: its viewport would take Tab for moving the focus.
    QWidget *teclado() const { return &vista(); }

    bool sugerir()
    {
        control.cambiarSugerencia(true);
        // Notices raised by the switch itself are dropped, so a test can compare the whole list
        // with what its own keys caused.
        avisos.clear();
        // The view takes up the mode after the control has changed, possibly later, so this waits
        // up to five seconds and returns false if it never does.
        return QTest::qWaitFor([this] { return vista().sugiriendo; }, 5000);
    }

    bool enfocar() const
    {
        editor->activateWindow();
        // Real key events need an active window. The caller gets false instead of a test that
        // types into nothing.
        if (!QTest::qWaitForWindowActive(editor.get()))
            return false;
        vista().setFocus();
        return true;
    }

    // Offsets count characters as shown, so struck-through text counts as well. With hasta left at
    // -1 there is no selection; a value past the paragraph's end carries the selection into the
    // next one.
    void cursorEn(int numero, int desplazamiento, int hasta = -1) const
    {
        QTextCursor cursor(bloque(vista(), numero));
        const int inicio = cursor.position();
        cursor.setPosition(inicio + desplazamiento);
        if (hasta >= 0)
            cursor.setPosition(inicio + hasta, QTextCursor::KeepAnchor);
        vista().ponerCursor(cursor);
    }

    int columna() const { return vista().cursor().positionInBlock(); }
    int parrafo() const { return vista().cursor().blockNumber(); }

    QStringList parrafos() const
    {
        QStringList lista;
        // Lists the text in the document, struck-through runs included. It is neither the stored
        // text nor the proposed one.
        for (QTextBlock b = vista().documento()->begin(); b.isValid(); b = b.next())
            lista.append(b.text());
        return lista;
    }

    const QList<Renglon> &entregar()
    {
        // Typed changes wait in the coordinator for a while. Emptying it first hands them to the
        // session, so the lines returned include the last key pressed.
        editor->coordinador().vaciar();
        return sesion->renglones();
    }
};

} // namespace

// Suggestion mode: typing as proposals, their display and their read-back, with real keys on an
// offscreen editor over a real session, the real collaboration core and the stand-in service.
class tst_SugerenciasGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    std::unique_ptr<Paginas> abrirSugiriendo(const QList<Renglon> &lineas)
    {
        auto paginas = std::make_unique<Paginas>(E::abrir(crearGuion(m_entorno, lineas)));
        // A null result means that the mode or the focus could not be had. Each test checks for it
        // first, since it goes on to dereference the pages.
        if (!paginas->sugerir() || !paginas->enfocar())
            return nullptr;
        return paginas;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starting the environment returns the error text, and an empty one means success.
        QVERIFY2(m_entorno.iniciar("tst_SugerenciasGuion").isEmpty(), "entorno");
    }
    // Qt runs this before each test function and each of its data rows, so a script or an account
    // change does not carry over to the next.
    void init() { m_entorno.reiniciar(); }

    // ---- Typing

    void unaLetraEscritaEsUnaPropuesta()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abc")});
        QVERIFY(paginas);
        // The caret stands between b and c, so the typed x splits the line into three runs and the
        // caret ends at column 3.
        paginas->cursorEn(1, 2);
        QTest::keyClick(paginas->teclado(), Qt::Key_X);

        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"ab", "x:agregado", "c"}));
        QCOMPARE(paginas->columna(), 3);
        const Renglon renglon = paginas->entregar().at(1);
        // The line's runs still say abc. The typed letter exists only in the proposal.
        QCOMPARE(renglon.tramos, QList<Tramo>({Tramo {"abc", {}}}));
        const QJsonObject propuesta = propuestaDe(renglon);
        QCOMPARE(propuesta.value("tipo").toString(), "cambio");
        // A proposal holds the complete text it would give the line, not a list of differences;
        // the marked runs are worked out from the two texts.
        QCOMPARE(propuesta.value("texto").toString(), "abxc");
        QCOMPARE(propuesta.value("autorId").toInteger(), m_entorno.ana.id);
        QCOMPARE(propuesta.value("autorNombre").toString(), "Ana");
        QVERIFY(propuesta.value("fecha").toString().endsWith(u'Z'));
        QVERIFY(formaDeId.match(propuesta.value("id").toString()).hasMatch());
        QVERIFY(paginas->avisos.isEmpty());

        // Taking the letter back leaves no mark and no proposal.
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        // Backspace on a proposed letter takes it away instead of striking it through. The
        // proposed text is then equal to the original again, so the key is removed from the line
        // and not left holding the same text.
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"abc"}));
        QCOMPARE(paginas->columna(), 2);
        QVERIFY(!paginas->entregar().at(1).resto.contains("propuesta"));
        QCOMPARE(paginas->sesion->renglones().at(1).texto(), "abc");
    }

    // A proposal typed again keeps its id; its author and date follow the latest edit.
    void editarUnaPropuestaConservaSuId()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abc")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_D);
        // The first proposal is handed over before the second key, so the second reading has to
        // find the id in a line already stored. With both keys in one reading, the id would not be
        // put to the test.
        const QJsonObject primera = propuestaDe(paginas->entregar().at(1));
        QTest::keyClick(paginas->teclado(), Qt::Key_E);
        const QJsonObject segunda = propuestaDe(paginas->entregar().at(1));
        QCOMPARE(segunda.value("id"), primera.value("id"));
        QCOMPARE(segunda.value("texto").toString(), "abcde");
    }

    void unaPalabraReescritaSeMuestraEntera_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("esperadas");
        // The selection from 9 to 13 is "uno " with its blank, replaced by "nueva ana2 ". Both
        // texts have the blank before dos, so it stays unmarked and opens the last run.
        QTest::newRow("una palabra por dos")
            << "Ana dice uno dos." << 9 << 13 << "nueva ana2 "
            << QStringList {"Ana dice ", "uno:borrado", "nueva ana2:agregado", " dos."};
        // Only the a at offset 4 is replaced, yet the display strikes the whole of casa and adds
        // the whole of cosa. Marking the single letters would be shorter but hard to read.
        QTest::newRow("una letra de una palabra")
            << "La casa roja." << 4 << 5 << "o"
            << QStringList {"La ", "casa:borrado", "cosa:agregado", " roja."};
        QTest::newRow("un nombre por otro")
            << "Entra Ana." << 6 << 9 << "Beto"
            << QStringList {"Entra ", "Ana:borrado", "Beto:agregado", "."};
        // Letters only added, or only taken, are shown as they were typed.
        QTest::newRow("letras añadidas")
            << "Entra Ana." << 9 << 9 << "bel" << QStringList {"Entra Ana", "bel:agregado", "."};
        // Offsets 9 to 12 hold the letters bel. Nothing is typed in this row, which makes the test
        // press Delete.
        QTest::newRow("letras quitadas")
            << "Entra Anabel." << 9 << 12 << "" << QStringList {"Entra Ana", "bel:borrado", "."};
    }
    // What a proposal strikes and what it adds are each shown whole, never letters of the two in
    // turn, and copying the line gives the text as proposed.
    void unaPalabraReescritaSeMuestraEntera()
    {
        QFETCH(QString, texto);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, escrito);
        QFETCH(QStringList, esperadas);
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", texto)});
        QVERIFY(paginas);
        paginas->cursorEn(1, desde, hasta);
        // An empty text would send no key at all, so a pure deletion needs its own key press on
        // the selection.
        if (escrito.isEmpty())
            QTest::keyClick(paginas->teclado(), Qt::Key_Delete);
        else
            QTest::keyClicks(paginas->teclado(), escrito);
        QCOMPARE(marcas(paginas->vista(), 1), esperadas);

        // The expected text is worked out by a plain replacement on the original, apart from how
        // the view marks its runs.
        QString propuesto = texto;
        propuesto.replace(desde, hasta - desde, escrito);
        QCOMPARE(propuestaDe(paginas->entregar().at(1)).value("texto").toString(), propuesto);
        // A block's length counts its closing separator, so one is taken off to stay inside the
        // paragraph. The selection covers struck and added runs alike, and the copy must leave the
        // struck ones out.
        paginas->cursorEn(1, 0, bloque(paginas->vista(), 1).length() - 1);
        // The clipboard is emptied so that text left by an earlier copy cannot make the comparison
        // pass.
        QApplication::clipboard()->clear();
        QTest::keyClick(paginas->teclado(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), propuesto);
    }

    void borrarLoSeleccionadoProponeBorrar()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abc")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 0, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);

        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"abc:borrado"}));
        const QJsonObject propuesta = propuestaDe(paginas->entregar().at(1));
        // Striking out all of a line's text proposes to delete the line. It is a type of its own
        // and carries no text, unlike a change to some other wording.
        QCOMPARE(propuesta.value("tipo").toString(), "borrar");
        QVERIFY(!propuesta.contains("texto"));
        QCOMPARE(paginas->sesion->renglones().at(1).texto(), "abc");

        // With only struck-through text before the caret, Backspace does nothing and says
        // nothing.
        paginas->cursorEn(1, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"abc:borrado"}));
        // No beep and no notice tells this case apart from a refused edit, where both would
        // appear.
        QCOMPARE(paginas->pitidos, 0);
        QVERIFY(paginas->avisos.isEmpty());
    }

    // Backspace right after a struck-through run removes the proposed character before it.
    void borrarTrasUnTachadoBorraLoPropuestoAntes()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abcd")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 2, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"ab", "c:borrado", "d"}));
        // Offset 3 is just after the struck c. Backspace passes over it and reaches the b, so the
        // proposal goes from abd to ad.
        paginas->cursorEn(1, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        QCOMPARE(propuestaDe(paginas->entregar().at(1)).value("texto").toString(), "ad");
    }

    void enterEnMedioProponeUnRenglonNuevo()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "uno dos")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Return);

        // The second paragraph still reads uno dos because struck text remains in the document.
        // The new paragraph starts with dos, without the blank that stood before it.
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "uno dos", "dos"}));
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"uno", " dos:borrado"}));
        QVERIFY(esNuevo(paginas->vista(), 2));
        QCOMPARE(textoDe(bloque(paginas->vista(), 2).blockFormat(), renglonTipo), "action");
        QCOMPARE(paginas->parrafo(), 2);
        QCOMPARE(paginas->columna(), 0);

        const QList<Renglon> renglones = paginas->entregar();
        // The session still has two lines. The third paragraph is not a line of the script until
        // it is accepted; it lives as an entry in the line above it.
        QCOMPARE(E::textos(renglones), QStringList({"INT. CASA - DIA", "uno dos"}));
        QCOMPARE(propuestaDe(renglones.at(1)).value("texto").toString(), "uno");
        const QJsonArray nuevas = nuevasDe(renglones.at(1));
        QCOMPARE(nuevas.size(), 1);
        const QJsonObject entrada = nuevas.at(0).toObject();
        QCOMPARE(entrada.value("texto").toString(), "dos");
        QCOMPARE(entrada.value("elTipo").toString(), "action");
        QCOMPARE(entrada.value("autorId").toInteger(), m_entorno.ana.id);
        // The paragraph carries the entry's id in its format. That link lets a later reading match
        // the paragraph to its record.
        QCOMPARE(entrada.value("id").toString(),
                 textoDe(bloque(paginas->vista(), 2).blockFormat(), renglonId));
        QVERIFY(entrada.value("fecha").toString().endsWith(u'Z'));
    }

    // Enter at the end of a line adds an empty proposed line of the type that follows it; what
    // is typed there goes in as it is.
    void enterAlFinal_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("siguiente");
        // After a character's name comes speech, so the proposed line takes the type that follows
        // and does not copy the one it came from.
        QTest::newRow("tras un personaje") << "character"
                                           << "dialogue";
        QTest::newRow("tras una acción") << "action"
                                         << "action";
    }
    void enterAlFinal()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, siguiente);
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", tipo, "ANA")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 3);
        QTest::keyClick(paginas->teclado(), Qt::Key_Return);

        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "ANA", ""}));
        // Enter at the very end moves no text, so the existing line shows no mark and gets no
        // proposal of its own.
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"ANA"}));
        QVERIFY(esNuevo(paginas->vista(), 2));
        QCOMPARE(textoDe(bloque(paginas->vista(), 2).blockFormat(), renglonTipo), siguiente);
        QCOMPARE(paginas->parrafo(), 2);

        QTest::keyClicks(paginas->teclado(), "hola");
        const QList<Renglon> renglones = paginas->entregar();
        QVERIFY(!renglones.at(1).resto.contains("propuesta"));
        const QJsonObject entrada = nuevasDe(renglones.at(1)).at(0).toObject();
        QCOMPARE(entrada.value("elTipo").toString(), siguiente);
        // The first letter is left out of the check because it may be turned into a capital at the
        // start of a sentence.
        QVERIFY(entrada.value("texto").toString().endsWith("ola"));
    }

    void tabEnUnRenglonPropuesto_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("siguiente");
        QTest::newRow("transición") << "transition"
                                    << "action";
        QTest::newRow("toma") << "shot"
                              << "action";
        QTest::newRow("acción") << "action"
                                << "character";
    }
    void tabEnUnRenglonPropuesto()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, siguiente);
        // The entry was written by someone other than the user at the keyboard, so the test can
        // tell apart what stays with the first author and what follows the latest edit.
        const QJsonObject entrada {{"id", "enuevo001"},      {"texto", "CORTE A:"},
                                   {"elTipo", tipo},         {"autorId", 999},
                                   {"autorNombre", "Carla"}, {"fecha", "2026-01-01T00:00:00.000Z"}};
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"),
             linea("e1", "action", "Uno.", {{"propuestasNuevas", QJsonArray {entrada}}})});
        QVERIFY(paginas);
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "Uno.", "CORTE A:"}));
        paginas->cursorEn(2, 2);
        QTest::keyClick(paginas->teclado(), Qt::Key_Tab);

        QCOMPARE(textoDe(bloque(paginas->vista(), 2).blockFormat(), renglonTipo), siguiente);
        QVERIFY(esNuevo(paginas->vista(), 2));
        const QJsonObject leida = nuevasDe(paginas->entregar().at(1)).at(0).toObject();
        QCOMPARE(leida.value("elTipo").toString(), siguiente);
        // Changing the type keeps the entry's author and id but renews its date, so it is still
        // the same proposal and only its last edit is newer.
        QCOMPARE(leida.value("autorNombre").toString(), "Carla");
        QCOMPARE(leida.value("id").toString(), "enuevo001");
        QVERIFY(leida.value("fecha").toString() != entrada.value("fecha").toString());
        QVERIFY(paginas->avisos.isEmpty());

        // In an existing line Tab only says why not.
        paginas->cursorEn(1, 1);
        // The type of an existing line cannot be proposed, so the key gives one notice and one
        // beep and the paragraph keeps its type.
        QTest::keyClick(paginas->teclado(), Qt::Key_Tab);
        QCOMPARE(paginas->avisos, QStringList({avisoModo}));
        QCOMPARE(paginas->pitidos, 1);
        QCOMPARE(textoDe(bloque(paginas->vista(), 1).blockFormat(), renglonTipo), "action");
    }

    void borrarAlInicio()
    {
        auto paginas
            = abrirSugiriendo({linea("e0", "scene_heading", "INT. CASA - DIA"),
                               linea("e1", "action", "Uno."), linea("e2", "action", "Dos.")});
        QVERIFY(paginas);

        // At the start of an existing line: the notice, and no lines joined.
        paginas->cursorEn(2, 0);
        // Joining two existing lines is not a change of text within one line, so it is refused and
        // the caret stays where it was.
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "Uno.", "Dos."}));
        QCOMPARE(paginas->avisos, QStringList({avisoModo}));
        QCOMPARE(paginas->pitidos, 1);
        QCOMPARE(paginas->parrafo(), 2);

        // At the start of an empty proposed line: the line goes.
        paginas->cursorEn(1, 4);
        QTest::keyClick(paginas->teclado(), Qt::Key_Return);
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "Uno.", "", "Dos."}));
        QTest::keyClick(paginas->teclado(), Qt::Key_Backspace);
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "Uno.", "Dos."}));
        // The caret returns to the end of the line above, which must still be e1 and must not have
        // taken over the removed line's format or id.
        QCOMPARE(paginas->parrafo(), 1);
        QCOMPARE(paginas->columna(), 4);
        QVERIFY(!esNuevo(paginas->vista(), 1));
        QCOMPARE(textoDe(bloque(paginas->vista(), 1).blockFormat(), renglonId), "e1");
        // The count is still one, from the refusal above, so removing the proposed line raised no
        // notice.
        QCOMPARE(paginas->avisos.size(), 1);
        // With its last entry gone, the list's key is dropped altogether. An empty array left
        // behind would make the line differ from the one first stored.
        QVERIFY(!paginas->entregar().at(1).resto.contains("propuestasNuevas"));
    }

    void laPropuestaDeOtroNoSeToca_data()
    {
        QTest::addColumn<QJsonObject>("propuesta");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("con nombre")
            << QJsonObject {{"id", "ep0000001"},      {"tipo", "cambio"},
                            {"texto", "abcd"},        {"autorId", 999},
                            {"autorNombre", "Carla"}, {"fecha", "2026-01-01T00:00:00Z"}}
            << "Carla";
        // Without an author's name the notice falls back to a general wording. The author's id
        // alone is enough to tell that the proposal is someone else's.
        QTest::newRow("sin nombre") << QJsonObject {{"id", "ep0000001"},
                                                    {"tipo", "cambio"},
                                                    {"texto", "abcd"},
                                                    {"autorId", 999}}
                                    << "otra persona";
    }
    void laPropuestaDeOtroNoSeToca()
    {
        QFETCH(QJsonObject, propuesta);
        QFETCH(QString, nombre);
        auto paginas = abrirSugiriendo({linea("e0", "scene_heading", "INT. CASA - DIA"),
                                        linea("e1", "action", "abc", {{"propuesta", propuesta}})});
        QVERIFY(paginas);
        const QStringList antes = marcas(paginas->vista(), 1);
        QCOMPARE(antes, QStringList({"abc", "d:agregado"}));
        paginas->cursorEn(1, 1);

        // Typing a letter and pressing Enter reach the line in different ways, and each must be
        // refused with its own notice and beep.
        QTest::keyClick(paginas->teclado(), Qt::Key_X);
        QTest::keyClick(paginas->teclado(), Qt::Key_Return);

        const QString aviso = "Este renglón ya tiene una propuesta de " + nombre
            + ". Un editor tiene que aceptarla o rechazarla primero.";
        QCOMPARE(paginas->avisos, QStringList({aviso, aviso}));
        QCOMPARE(paginas->pitidos, 2);
        QCOMPARE(marcas(paginas->vista(), 1), antes);
        QCOMPARE(paginas->parrafos().size(), 2);
        QCOMPARE(paginas->columna(), 1);
        // The whole object is compared, so a refused key may not change the author, the date or
        // the id either.
        QCOMPARE(propuestaDe(paginas->entregar().at(1)), propuesta);
    }

    // Pasted paragraphs join with single blanks into what the line proposes.
    void pegarVariosParrafos()
    {
        // No capital at the sentence start: the pasted text as it was.
        QSettings().setValue(QStringLiteral("mayusculaInicial"), false);
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abc")});
        QVERIFY(paginas);
        // The empty paragraph in the middle and the break at the end add nothing. The text
        // proposed is "a b" with one blank, and it stays in a single paragraph.
        QApplication::clipboard()->setText(QStringLiteral("a\n\nb\n"));
        paginas->cursorEn(1, 0, 3);
        QTest::keySequence(paginas->teclado(), QKeySequence::Paste);
        QSettings().remove(QStringLiteral("mayusculaInicial"));

        QCOMPARE(paginas->parrafos().size(), 2);
        const QTextBlock marcado = bloque(paginas->vista(), 1);
        // The marked paragraph is split back into its two texts, the original first and the
        // proposed one second. One less than the length leaves out the paragraph's separator.
        QCOMPARE(SugerenciasGuion::partes(*paginas->vista().documento(), marcado.position(),
                                          marcado.length() - 1),
                 (SugerenciasGuion::Partes {"abc", "a b"}));
        QCOMPARE(propuestaDe(paginas->entregar().at(1)).value("texto").toString(), "a b");
        QVERIFY(paginas->avisos.isEmpty());
    }

    // A change that would join lines, or a replacement holding a break, is refused with the
    // notice, leaving the text and the selection as they were.
    void cambiosQueNoSonTexto()
    {
        auto paginas
            = abrirSugiriendo({linea("e0", "scene_heading", "INT. CASA - DIA"),
                               linea("e1", "action", "Uno."), linea("e2", "action", "Dos.")});
        QVERIFY(paginas);
        VistaGuion &vista = paginas->vista();
        // The first paragraph's four characters and its separator make 5, so offset 7 lies two
        // characters into the next line. Replacing this selection would join the two.
        paginas->cursorEn(1, 2, 5 + 2);
        QTest::keyClick(paginas->teclado(), Qt::Key_X);
        const int inicio = bloque(vista, 1).position();
        // The rule is asked directly here. The range lies within one line, so the refusals come
        // from the replacement alone: first a text with a break, then no text at all.
        QVERIFY(!vista.permitirCambio(inicio, 1, QStringLiteral("a\nb")));
        QVERIFY(!vista.permitirCambio(inicio, 1, std::nullopt));
        QCOMPARE(paginas->avisos, QStringList({avisoModo, avisoModo, avisoModo}));
        QCOMPARE(paginas->parrafos(), QStringList({"INT. CASA - DIA", "Uno.", "Dos."}));
        // A refused change must also leave the selection, so that the user can go on from the same
        // place.
        QCOMPARE(vista.cursor().selectionStart(), inicio + 2);
        QCOMPARE(vista.cursor().selectionEnd(), inicio + 7);
    }

    // An input method's composition is shown, not proposed; its commit is one change.
    void metodoDeEntrada()
    {
        auto paginas = abrirSugiriendo(
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "abc")});
        QVERIFY(paginas);
        paginas->cursorEn(1, 3);
        // The composed text lives in the paragraph's layout and not in the document. The runs
        // therefore show no mark until something is committed.
        QInputMethodEvent componiendo(QStringLiteral("ñ"), {});
        QApplication::sendEvent(&paginas->vista(), &componiendo);
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"abc"}));
        QCOMPARE(paginas->vista().cursor().block().layout()->preeditAreaText(), "ñ");

        QInputMethodEvent fin;
        // This event has no composition text, which ends the one on show, and it commits two
        // letters together, so they arrive as a single added run.
        fin.setCommitString(QStringLiteral("ñe"));
        QApplication::sendEvent(&paginas->vista(), &fin);
        QCOMPARE(marcas(paginas->vista(), 1), QStringList({"abc", "ñe:agregado"}));
        QCOMPARE(propuestaDe(paginas->entregar().at(1)).value("texto").toString(), "abcñe");
    }

    // In edit mode a line with a proposal waits until an editor resolves it.
    void enModoEdicionUnRenglonMarcadoEspera()
    {
        const QJsonObject propuesta {{"id", "ep0000001"}, {"tipo", "cambio"}, {"texto", "abcd"}};
        // The pages are built directly, without the call that turns suggestions on, so the editor
        // stays in edit mode.
        Paginas paginas(
            E::abrir(crearGuion(m_entorno,
                                {linea("e0", "scene_heading", "INT. CASA - DIA"),
                                 linea("e1", "action", "abc", {{"propuesta", propuesta}})})));
        QVERIFY(paginas.enfocar());
        QVERIFY(!paginas.vista().sugiriendo);
        paginas.cursorEn(1, 1);
        QTest::keyClick(paginas.teclado(), Qt::Key_X);
        // Typing would change the text that the proposal was made against, so the key is refused
        // with the notice for marked lines and the runs stay as they were.
        QCOMPARE(paginas.pitidos, 1);
        QCOMPARE(paginas.avisos, QStringList({avisoMarcado}));
        QCOMPARE(marcas(paginas.vista(), 1), QStringList({"abc", "d:agregado"}));
    }

    // A commenter always suggests: what they type reaches the owner as a proposal, the text as
    // it was.
    void loQueEscribeUnComentadorLlegaAlDueno()
    {
        const QString codigo = crearGuion(
            m_entorno,
            {linea("e0", "scene_heading", "INT. CASA - DIA"), linea("e1", "action", "Entra Ana.")},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "comentador"}}}});
        // The account is shared by the whole process. Its token must be changed before opening,
        // because the session is to act for that user.
        Cuenta::shared().setToken(m_entorno.beto.token);
        {
            Paginas comentador(E::abrir(codigo));
            QVERIFY(comentador.sesion->soloLectura());
            // Nothing here asks for suggestion mode; the role turns it on. It may come a moment
            // after opening, so the check is repeated until it holds.
            QTRY_VERIFY(comentador.vista().sugiriendo);
            // The session is read-only for the script's own text, yet the view must accept keys or
            // a commenter could not propose anything.
            QVERIFY(comentador.vista().editable());
            QVERIFY(comentador.enfocar());
            // Offset 10 is the end of the line, so the proposal is the original text with the
            // typed part after it.
            comentador.cursorEn(1, 10);
            QTest::keyClicks(comentador.teclado(), " Ya");
            const Renglon escrita = comentador.entregar().at(1);
            QCOMPARE(escrita.texto(), "Entra Ana.");
            QCOMPARE(propuestaDe(escrita).value("texto").toString(), "Entra Ana. Ya");
            // The proposal has to leave for the service before the session closes. Otherwise the
            // owner could open the script below without it.
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*comentador.sesion), 10000);
            comentador.sesion->cerrar();
        }
        Cuenta::shared().setToken(m_entorno.ana.token);
        // The service still gives the original texts; the proposal travels beside them in the
        // shared document.
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DIA", "Entra Ana."}));
        auto dueno = E::abrir(codigo);
        const Renglon recibida = dueno->renglones().at(1);
        QCOMPARE(recibida.texto(), "Entra Ana.");
        const QJsonObject propuesta = propuestaDe(recibida);
        QCOMPARE(propuesta.value("texto").toString(), "Entra Ana. Ya");
        QCOMPARE(propuesta.value("autorId").toInteger(), m_entorno.beto.id);
        QCOMPARE(propuesta.value("autorNombre").toString(), "Beto");
        dueno->cerrar();
    }

    // ---- Display and read-back

    void mostrarYLeerDevuelveLasMismasLineas()
    {
        const QJsonObject propuesta {{"id", "ep0000001"},      {"tipo", "cambio"},
                                     {"texto", "Uno y\ndos."}, {"autorId", 999},
                                     {"autorNombre", "Carla"}, {"fecha", "2026-03-01T10:00:00Z"}};
        const QJsonObject nueva {{"id", "en0000001"},      {"texto", "Tres."},
                                 {"elTipo", "action"},     {"autorId", 999},
                                 {"autorNombre", "Carla"}, {"fecha", "2026-03-01T10:00:00Z"}};
        // This entry was stored without an id. It must be shown under one and still be written
        // back without it.
        const QJsonObject sinId {{"texto", "Cuatro."},
                                 {"elTipo", "action"},
                                 {"autorId", 998},
                                 {"autorNombre", "Dora"},
                                 {"fecha", "2026-02-01T10:00:00Z"}};
        const QList<Renglon> lineas {
            linea("e0", "scene_heading", "INT. CASA - DIA"),
            linea("e1", "action", "Uno.",
                  {{"propuesta", propuesta}, {"propuestasNuevas", QJsonArray {nueva, sinId}}}),
            linea("e2", "action", "Fin.",
                  {{"propuesta", QJsonObject {{"id", "ep0000002"}, {"tipo", "borrar"}}}})};
        VistaGuion vista;
        // Installing the suggestions comes before showing the lines, so that the view already
        // knows how to mark proposals when it lays them out.
        SugerenciasGuion::instalar(vista);
        vista.mostrar(lineas);

        // Three lines and two proposed entries make five paragraphs. The entries stand at 2 and 3,
        // right after the line that holds them, which moves the last line to 4.
        QCOMPARE(vista.documento()->blockCount(), 5);
        const QTextBlock marcado = bloque(vista, 1);
        QCOMPARE(
            SugerenciasGuion::partes(*vista.documento(), marcado.position(), marcado.length() - 1),
            (SugerenciasGuion::Partes {"Uno.", "Uno y\ndos."}));
        // A break inside a proposal is shown as a line separator, so the text stays in one
        // paragraph and is still read back as one line.
        QVERIFY(marcado.text().contains(QChar::LineSeparator));
        QCOMPARE(marcas(vista, 4), QStringList({"Fin.:borrado"}));
        QCOMPARE(textoDe(bloque(vista, 2).blockFormat(), renglonId), "en0000001");
        QVERIFY(esNuevo(vista, 2) && esNuevo(vista, 3));
        QVERIFY(formaDeId.match(textoDe(bloque(vista, 3).blockFormat(), renglonId)).hasMatch());

        // Nothing was edited, so the lines must come back equal in every field, the missing id of
        // the second entry included.
        const QList<Renglon> leidas = vista.leerRenglones(lineas);
        QCOMPARE(leidas, lineas);

        // The colours are the layout's, never the stored formats'.
        const QColor rojo(185, 28, 28);
        for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().foreground().color(), colorTexto());
        }
        // The painted ranges are asked for separately: red and struck through for deleted text,
        // underlined for added text. They are computed for display, so changing them never alters
        // the document.
        const QList<QTextLayout::FormatRange> pintados
            = SugerenciasGuion::pintarSugerencias(bloque(vista, 4));
        QCOMPARE(pintados.size(), 1);
        QCOMPARE(pintados.at(0).format.foreground().color(), rojo);
        QVERIFY(pintados.at(0).format.fontStrikeOut());
        QVERIFY(SugerenciasGuion::pintarSugerencias(bloque(vista, 3)).at(0).format.fontUnderline());
    }

    // An entry shown under a fresh id keeps its author when it is edited by someone else.
    void unaEntradaSinIdConservaSuAutor()
    {
        const QJsonObject sinId {{"texto", "Cuatro."},
                                 {"elTipo", "action"},
                                 {"autorId", 998},
                                 {"autorNombre", "Dora"},
                                 {"fecha", "2026-02-01T10:00:00Z"}};
        const QList<Renglon> lineas {
            linea("e0", "scene_heading", "INT. CASA - DIA"),
            linea("e1", "action", "Uno.", {{"propuestasNuevas", QJsonArray {sinId}}})};
        VistaGuion vista;
        SugerenciasGuion::instalar(vista);
        // The person typing is set by hand since there is no session to give one. Eva is not the
        // entry's author, which is what the test needs.
        vista.autorSugerencias = qMakePair(qint64(7), QStringLiteral("Eva"));
        vista.sugiriendo = true;
        vista.mostrar(lineas);
        // Paragraph 2 is the proposed entry, and its text has seven characters, so the caret
        // stands at its end.
        ponerCursor(vista, 2, 7);
        vista.insertarTexto(QStringLiteral("!"));

        const QJsonObject leida = nuevasDe(vista.leerRenglones(lineas).at(1)).at(0).toObject();
        QCOMPARE(leida.value("texto").toString(), "Cuatro.!");
        QCOMPARE(leida.value("autorNombre").toString(), "Dora");
        QCOMPARE(leida.value("autorId").toInteger(), 998);
        // The id given for display is not written to the record even after an edit, while the date
        // does change to the time of that edit.
        QVERIFY(!leida.contains("id"));
        QVERIFY(leida.value("fecha").toString() != sinId.value("fecha").toString());
    }

    // A proposed paragraph above the first line belongs to no line; one deleted from the view
    // leaves the records.
    void agruparNuevas()
    {
        // The flag marks a line that was read from a proposed paragraph. It is for the grouping
        // step and must not remain in the stored record.
        const QJsonObject marca {{"__propuestaNueva", true}};
        const QList<Renglon> anteriores {linea(
            "e1", "action", "Uno.",
            {{"propuestasNuevas",
              QJsonArray {QJsonObject {{"id", "n1"}, {"texto", "A"}, {"elTipo", "action"}},
                          QJsonObject {{"id", "n2"}, {"texto", "B"}, {"elTipo", "action"}}}}})};
        // n0 has no line above it and is dropped. n1 is in the earlier records but was not read,
        // so it counts as deleted. n2 follows e1 and becomes its entry.
        const QList<Renglon> leidas {linea("n0", "action", "Antes", marca),
                                     linea("e1", "action", "Uno."),
                                     linea("n2", "action", "B", marca)};
        const QList<Renglon> agrupadas = SugerenciasGuion::agruparNuevas(
            leidas, anteriores, qMakePair(qint64(5), QString("Eva")));
        QCOMPARE(agrupadas.size(), 1);
        // The text and type of n2 did not change, so its record returns as it was, without the
        // author or a new date.
        QCOMPARE(nuevasDe(agrupadas.at(0)),
                 QJsonArray({QJsonObject {{"id", "n2"}, {"texto", "B"}, {"elTipo", "action"}}}));
    }

    void diferencia_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("propuesto");
        QTest::newRow("iguales") << "abc"
                                 << "abc";
        QTest::newRow("una letra") << "abc"
                                   << "abxc";
        QTest::newRow("borrar") << "abc"
                                << "";
        QTest::newRow("con saltos") << "uno"
                                    << "uno\ndos";
        // The two emoji share the first of their two UTF-16 units and differ in the second, so a
        // comparison unit by unit would find its difference in the middle of a character.
        QTest::newRow("emoji") << "a😀b"
                               << "a😃b";
    }
    // Whatever runs the core chooses, they rebuild both texts.
    void diferencia()
    {
        QFETCH(QString, original);
        QFETCH(QString, propuesto);
        const QList<SugerenciasGuion::Pieza> piezas
            = SugerenciasGuion::diferencia(original, propuesto);
        QString primero;
        QString segundo;
        // Pieces that are not additions make up the original in order, and pieces that are not
        // deletions make up the proposed text. Equal text belongs to both.
        for (const SugerenciasGuion::Pieza &pieza : piezas) {
            QVERIFY(!pieza.texto.isEmpty());
            if (pieza.tipo != "agregado")
                primero += pieza.texto;
            if (pieza.tipo != "borrado")
                segundo += pieza.texto;
        }
        QCOMPARE(primero, original);
        QCOMPARE(segundo, propuesto);
        // Equal texts give one piece, not several that merely add up to the same text.
        if (original == propuesto)
            QCOMPARE(piezas.size(), 1);
    }

    // Without a working difference a proposal shows as its whole original struck and its whole
    // text added, and reading back keeps it as it was.
    void sinDiferenciaLaPropuestaSeConserva()
    {
        // The core is a script whose difference function always throws. It is declared before the
        // object that lends it, so it is destroyed after that object.
        NucleoColaboracion roto(
            QByteArrayLiteral("var Nucleo = { diferenciaCaracteres: function () { throw new "
                              "Error('sin diferencia'); } };"),
            QStringLiteral("qrc:/pruebas/nucleo-roto.js"));
        const SugerenciasGuion::NucleoPrestado prestado(roto);
        const QJsonObject propuesta {{"id", "ep0000001"},      {"tipo", "cambio"},
                                     {"texto", "abd"},         {"autorId", 999},
                                     {"autorNombre", "Carla"}, {"fecha", "2026-03-01T10:00:00Z"}};
        const QList<Renglon> lineas {linea("e0", "scene_heading", "INT. CASA - DIA"),
                                     linea("e1", "action", "abc", {{"propuesta", propuesta}})};
        VistaGuion vista;
        SugerenciasGuion::instalar(vista);
        vista.mostrar(lineas);
        // The fallback compares nothing, so even the letters ab, common to both texts, appear once
        // struck and once added.
        QCOMPARE(marcas(vista, 1), QStringList({"abc:borrado", "abd:agregado"}));

        // The heading has 15 characters, so the mark goes at its end. Suggestion mode was not
        // turned on, so it changes the heading's text itself.
        ponerCursor(vista, 0, 15);
        vista.insertarTexto(QStringLiteral("!"));
        const QList<Renglon> leidas = vista.leerRenglones(lineas);
        QCOMPARE(leidas.at(0).texto(), "INT. CASA - DIA!");
        // An edit elsewhere makes the view read all its lines again. The second line must keep its
        // stored proposal, date included, although its marks came from the fallback.
        QCOMPARE(leidas.at(1), lineas.at(1));
    }
};

REGISTRAR_PRUEBA(tst_SugerenciasGuion)
#include "tst_SugerenciasGuion.moc"
