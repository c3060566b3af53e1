/*
 * Tests how VistaGuion omits a scene: a mark on the heading's block hides the paragraphs down to
 * the next heading, and the scene then refuses edits until it is restored. The tests show a small
 * script, act on it through direct calls or real events, and compare block marks, hidden
 * positions, beeps, notices and a Foto of the whole text taken before and after. Paragraphs are
 * addressed by block number, which hiding does not change, since hidden blocks stay in the
 * document. Later tests cover lines that carry a proposal, the interception of suggestion mode,
 * and how the page splits of a speech follow an edit.
 */
#include "ModoSugerenciaPrueba.h"

#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace EstiloGuion;

namespace {

// Compared whole with what avisoPedido delivers, so a change of wording in the view has to be
// repeated here.
const QString textoAvisoSugerencia
    = QStringLiteral("Este renglón tiene una sugerencia: acéptala o recházala primero.");
const QString textoAlerta = QStringLiteral("Pon el cursor dentro de una escena primero.");

// The mark as a script line stores it, beside the line's text; mostrar() turns it into the block
// property that marcaOmitida() reads.
QJsonObject conOmision()
{
    return {{QStringLiteral("omitida"), true}};
}

// Puts the whole text in a single run without formatting, so any run format seen later was put
// there by the view or by the test.
Renglon renglon(const QString &id, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// An action above the first heading, then two scenes:
//   0 action, 1 heading, 2 action, 3 character, 4 dialogue, 5 heading, 6 action, 7 dialogue.
QList<Renglon> dosEscenas(const QJsonObject &primera = {}, const QJsonObject &segunda = {})
{
    // The tests use fixed columns counted on these texts: "Antes." ends at 6, the first heading at
    // 19, "No alcanza." at 11, and column 12 of e6 falls before the last "e" of "fuerte".
    // Rewording a line means recounting them.
    return {
        renglon(QStringLiteral("e0"), QStringLiteral("action"), QStringLiteral("Antes.")),
        renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"),
                QStringLiteral("int. cocina - noche"), primera),
        renglon(QStringLiteral("e2"), QStringLiteral("action"),
                QStringLiteral("Marta cuenta monedas.")),
        renglon(QStringLiteral("e3"), QStringLiteral("character"), QStringLiteral("marta")),
        renglon(QStringLiteral("e4"), QStringLiteral("dialogue"), QStringLiteral("No alcanza.")),
        renglon(QStringLiteral("e5"), QStringLiteral("scene_heading"),
                QStringLiteral("ext. calle - dia"), segunda),
        renglon(QStringLiteral("e6"), QStringLiteral("action"), QStringLiteral("Llueve fuerte.")),
        renglon(QStringLiteral("e7"), QStringLiteral("dialogue"), QStringLiteral("Vamos."))};
}

QTextBlock bloque(VistaGuion &vista, int numero)
{
    return vista.documento()->findBlockByNumber(numero);
}

// The column is not limited to the paragraph: it may run past its end, and one row of
// tocaOmitida_data() uses that to ask beyond the text.
int posicion(VistaGuion &vista, int numero, int columna)
{
    return bloque(vista, numero).position() + columna;
}

void ponerCursor(VistaGuion &vista, int numero, int columna, int seleccion = 0)
{
    QTextCursor cursor(vista.documento());
    cursor.setPosition(posicion(vista, numero, columna));
    // The anchor stays at the column and the caret ends after the selection, so the selection
    // always runs forwards. With zero there is a bare caret.
    if (seleccion > 0)
        cursor.setPosition(posicion(vista, numero, columna + seleccion), QTextCursor::KeepAnchor);
    vista.ponerCursor(cursor);
}

// items() lists the scene from the top of the stacking order down, so this is the topmost item;
// puntoDe() relies on it being the one that draws the text. The scene must not be empty.
QGraphicsItem *textoDe(VistaGuion &vista)
{
    return vista.scene()->items().constFirst();
}

// Where a character of a paragraph stands in the viewport.
QPoint puntoDe(VistaGuion &vista, int numero, int columna)
{
    const QTextBlock b = bloque(vista, numero);
    // Comes before any geometry is read, because the point is worked out from the paragraph's laid
    // out lines.
    vista.disposicion()->asegurar();
    const QTextLayout *capa = b.layout();
    const QTextLine linea = capa->lineForTextPosition(columna);
    // Half a pixel to the right of the column's edge and half a line down, so the point falls on
    // the character itself and not on the border with its neighbour or with another line.
    const QPointF enTexto(linea.cursorToX(columna) + 0.5,
                          capa->position().y() + linea.y() + altoRenglon / 2);
    return vista.mapFromScene(textoDe(vista)->mapToScene(enTexto));
}

void clic(VistaGuion &vista, QPoint punto)
{
    // Far enough apart in time that two clicks never make a double click.
    const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, punto, pausa);
}

// Returns false if the window does not become active in time or no scene item takes the focus.
// Without that focus, keys sent to the viewport would not reach the text and the editing tests
// would fail for the wrong reason.
bool mostrarActiva(VistaGuion &vista)
{
    vista.resize(900, 700);
    vista.show();
    vista.activateWindow();
    if (!QTest::qWaitForWindowActive(&vista))
        return false;
    vista.setFocus();
    return vista.scene()->focusItem() != nullptr;
}

// Everything the text holds: characters, block formats and run formats.
struct Foto
{
    QString texto;
    // The omission mark lives in these formats, so omitting or restoring a scene makes two photos
    // differ even when the characters are the same.
    QList<QTextBlockFormat> bloques;
    QList<QTextCharFormat> tramos;

    bool operator==(const Foto &) const = default;
};

Foto foto(const VistaGuion &vista)
{
    Foto foto;
    foto.texto = vista.documento()->toPlainText();
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
        foto.bloques.append(b.blockFormat());
        // One format per fragment, in document order. Formatting part of a run splits it, so the
        // list grows as well as changes.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            foto.tramos.append(it.fragment().charFormat());
    }
    return foto;
}

// Has three answers: an invalid QVariant if the heading was never marked, true if the scene is
// omitted, and false if it was omitted and then restored. The tests tell the first and the last
// apart.
QVariant marcaOmitida(VistaGuion &vista, int numero)
{
    return bloque(vista, numero).blockFormat().property(EstiloGuion::omitida);
}

// The id must be in the list, since the search result is dereferenced directly. The reference
// lasts no longer than the list it came from.
const Renglon &renglonDe(const QList<Renglon> &renglones, const QString &id)
{
    return *std::find_if(renglones.cbegin(), renglones.cend(),
                         [&id](const Renglon &r) { return r.id == id; });
}

// The ways a user changes the text, each as real events on the view.
enum class Camino {
    Tecla,
    Enter,
    Retroceso,
    MetodoDeEntrada,
    Pegar,
    BotonCentral,
    Soltar,
    Cortar,
    Formato
};

// Sends enter, move and drop in the order a real drag produces them. The three events point to the
// same QMimeData, which therefore has to live until the last one is handled.
void arrastrarYSoltar(VistaGuion &vista, QPoint punto, const QString &texto)
{
    QMimeData datos;
    datos.setText(texto);
    QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(vista.viewport(), &entra);
    QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(vista.viewport(), &mueve);
    QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(vista.viewport(), &suelta);
}

// Runs one editing path at a character of a paragraph (the cut and the formatting take the
// three characters from there).
void editar(VistaGuion &vista, Camino camino, int numero, int columna)
{
    QWidget *puerto = vista.viewport();
    switch (camino) {
    case Camino::Tecla:
        ponerCursor(vista, numero, columna);
        QTest::keyClick(puerto, Qt::Key_X);
        break;
    case Camino::Enter:
        ponerCursor(vista, numero, columna);
        QTest::keyClick(puerto, Qt::Key_Return);
        break;
    case Camino::Retroceso:
        ponerCursor(vista, numero, columna);
        QTest::keyClick(puerto, Qt::Key_Backspace);
        break;
    case Camino::MetodoDeEntrada: {
        ponerCursor(vista, numero, columna);
        // An empty composition followed by a commit string is what an input method sends when it
        // delivers a finished character. It goes to the view, while the keys go to the viewport.
        QInputMethodEvent metodo(QString(), {});
        metodo.setCommitString(QStringLiteral("ñ"));
        QApplication::sendEvent(&vista, &metodo);
        break;
    }
    case Camino::Pegar:
        ponerCursor(vista, numero, columna);
        QApplication::clipboard()->setText(QStringLiteral("PEGADO"));
        QTest::keyClick(puerto, Qt::Key_V, Qt::ControlModifier);
        break;
    case Camino::BotonCentral:
        // Middle-click paste reads the selection clipboard, not the one used by Ctrl+V, so the two
        // paths load different ones.
        QApplication::clipboard()->setText(QStringLiteral("CENTRAL"), QClipboard::Selection);
        QTest::mouseClick(puerto, Qt::MiddleButton, {}, puntoDe(vista, numero, columna));
        break;
    case Camino::Soltar:
        // The target of a drop, as of a middle click, is the point under the mouse and not the
        // caret, so this path places no cursor.
        arrastrarYSoltar(vista, puntoDe(vista, numero, columna), QStringLiteral("SOLTADO"));
        break;
    case Camino::Cortar:
        ponerCursor(vista, numero, columna, 3);
        QTest::keyClick(puerto, Qt::Key_X, Qt::ControlModifier);
        break;
    case Camino::Formato:
        ponerCursor(vista, numero, columna, 3);
        vista.alternarFormato(QStringLiteral("font-style"));
        break;
    }
}

} // namespace

// Lets the enum travel through the QVariant of the data table. The macro belongs at global scope,
// hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(Camino)

class tst_EscenasOmitidas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Removes two stored preferences, so a value left by an earlier run cannot alter what
        // these tests see.
        QSettings().remove(QStringLiteral("modoNoche"));
        QSettings().remove(QStringLiteral("mayusculaInicial"));
    }

    void omitirDesdeElDialogoOcultaLaEscenaYLlevaElCursorAlEncabezado()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = dosEscenas();
        vista.mostrar(renglones);
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        int cambios = 0;
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });
        const Foto antes = foto(vista);
        // The caret sits in the dialogue, three paragraphs below the heading, so the view has to
        // look upwards for the scene it belongs to.
        ponerCursor(vista, 4, 3);

        vista.omitirEscena(true);

        QCOMPARE(marcaOmitida(vista, 1), QVariant(true));
        const QTextBlock encabezado = bloque(vista, 1);
        // The range covers the heading with its paragraph separator: 19 characters plus one. The
        // hidden paragraphs are not part of it; they are reported by ocultos().
        QCOMPARE(vista.omitidas(),
                 QList<VistaGuion::Rango>({{encabezado.position(), encabezado.length()}}));
        // Hidden paragraphs are identified by their starting position in the document and not by
        // their number, so any text inserted above shifts these values.
        QCOMPARE(vista.ocultos(),
                 (QSet<int> {posicion(vista, 2, 0), posicion(vista, 3, 0), posicion(vista, 4, 0)}));
        for (int n = 0; n < 8; ++n)
            QCOMPARE(bloque(vista, n).isVisible(), n < 2 || n > 4);
        vista.disposicion()->asegurar();
        // Being invisible is not enough: the layout must give the paragraph no height, or a gap
        // would remain on the page.
        QCOMPARE(vista.disposicion()->blockBoundingRect(bloque(vista, 3)).height(), 0.0);
        // The caret was in a paragraph that is now hidden, so it has to move to one that can be
        // seen.
        QCOMPARE(vista.cursor().position(), encabezado.position());
        QVERIFY(!vista.cursor().hasSelection());
        QVERIFY(vista.editado);
        // The whole omission is announced as a single modification, however many paragraphs it
        // hides.
        QCOMPARE(cambios, 1);
        QCOMPARE(pitidos, 0);
        QVERIFY(!vista.cambiandoOmision());
        // Only the heading's mark changed.
        const Foto despues = foto(vista);
        // Characters and run formats are compared apart from the block formats, because the
        // heading's block format is expected to differ.
        QCOMPARE(despues.texto, antes.texto);
        QCOMPARE(despues.tramos, antes.tramos);

        // The read-back carries the mark into the heading's line, and only there.
        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.size(), renglones.size());
        QCOMPARE(renglonDe(leidos, QStringLiteral("e1")).resto.value(QStringLiteral("omitida")),
                 QJsonValue(true));
        for (const QString &id : {QStringLiteral("e2"), QStringLiteral("e4"), QStringLiteral("e5")})
            QCOMPARE(renglonDe(leidos, id), renglonDe(renglones, id));

        // Shown again from those lines, the scene comes back omitted.
        VistaGuion otra;
        otra.mostrar(leidos);
        QCOMPARE(otra.omitidas().size(), 1);
        QCOMPARE(otra.ocultos(), vista.ocultos());
    }

    // No heading follows the second scene, so the hidden part runs to the end of the document:
    // blocks 6 and 7. Block 4, just above the heading, must stay visible.
    void omitirLaUltimaEscenaOcultaTodoLoQueSigueASuEncabezado()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        ponerCursor(vista, 5, 4);
        vista.omitirEscena(true);
        QCOMPARE(marcaOmitida(vista, 5), QVariant(true));
        QCOMPARE(vista.ocultos(), (QSet<int> {posicion(vista, 6, 0), posicion(vista, 7, 0)}));
        QVERIFY(!vista.documento()->lastBlock().isVisible());
        QVERIFY(bloque(vista, 4).isVisible());
        QCOMPARE(vista.cursor().position(), posicion(vista, 5, 0));
    }

    void omitirEnUnaPosicionDadaYRestaurarConservaLaMarcaEnFalso()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = dosEscenas();
        vista.mostrar(renglones);
        ponerCursor(vista, 7, 2);
        // The position given wins over the caret: the caret is in the second scene, but the
        // position falls in the first, and that is the one marked.
        vista.omitirEscena(true, posicion(vista, 3, 1));
        QCOMPARE(marcaOmitida(vista, 1), QVariant(true));
        QCOMPARE(marcaOmitida(vista, 5), QVariant());
        const QList<Renglon> omitidos = vista.leerRenglones(renglones);

        vista.omitirEscena(false, posicion(vista, 1, 0));
        QCOMPARE(marcaOmitida(vista, 1), QVariant(false));
        QVERIFY(vista.omitidas().isEmpty());
        QVERIFY(vista.ocultos().isEmpty());
        // length() counts the paragraph separator, so length() - 1 is the end of the heading's
        // text, where restoring leaves the caret.
        QCOMPARE(vista.cursor().position(), posicion(vista, 1, bloque(vista, 1).length() - 1));
        // Reads back against the lines that said true, so the result shows that the false in the
        // view replaces the value stored earlier.
        const QList<Renglon> restaurados = vista.leerRenglones(omitidos);
        QCOMPARE(
            renglonDe(restaurados, QStringLiteral("e1")).resto.value(QStringLiteral("omitida")),
            QJsonValue(false));
    }

    // The caret stands in the paragraph above the first heading, which belongs to no scene. The
    // request ends in an alert, with the caret, the text and the edited flag as they were.
    void omitirSobreElPrimerEncabezadoAvisaYNoCambiaNada()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        QStringList alertas;
        QObject::connect(&vista, &VistaGuion::alertaPedida,
                         [&alertas](const QString &texto) { alertas.append(texto); });
        int cambios = 0;
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });
        const Foto antes = foto(vista);
        ponerCursor(vista, 0, 3);

        vista.omitirEscena(true);

        QCOMPARE(alertas, QStringList({textoAlerta}));
        QCOMPARE(foto(vista), antes);
        QVERIFY(vista.omitidas().isEmpty());
        QCOMPARE(vista.cursor().position(), posicion(vista, 0, 3));
        QVERIFY(!vista.editado);
        QCOMPARE(cambios, 0);
    }

    // Here nothing is connected to alertaPedida, so the alert appears as a message box instead of
    // going to a listener.
    void laAlertaPorOmisionEsUnCuadroModal()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        ponerCursor(vista, 0, 0);
        QString mostrado;
        QTimer vigia;
        vigia.setInterval(10);
        // omitirEscena() does not return until the box is closed, so the timer has to be running
        // before the call. It looks for the box every 10 ms, notes its text and accepts it. If
        // some other kind of window were modal, the cast would give null and it would keep
        // waiting.
        connect(&vigia, &QTimer::timeout, &vigia, [&mostrado, &vigia] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caja)
                return;
            mostrado = caja->text();
            vigia.stop();
            caja->accept();
        });
        vigia.start();
        vista.omitirEscena(true);
        QCOMPARE(mostrado, textoAlerta);
        QVERIFY(vista.omitidas().isEmpty());
    }

    void omitirEnUnaVistaDeSoloLecturaNoHaceNada()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        vista.ponerEditable(false);
        int alertas = 0;
        QObject::connect(&vista, &VistaGuion::alertaPedida,
                         [&alertas](const QString &) { ++alertas; });
        const Foto antes = foto(vista);
        // Two requests that would each do something in an editable view: above the first heading
        // it would raise the alert, and inside the scene it would omit it. Read-only mode silences
        // both.
        ponerCursor(vista, 0, 0);
        vista.omitirEscena(true);
        ponerCursor(vista, 2, 0);
        vista.omitirEscena(true);
        QCOMPARE(foto(vista), antes);
        QCOMPARE(alertas, 0);
        QVERIFY(!vista.editado);
    }

    void cadaCaminoDeEdicionRespetaLaEscenaOmitida_data()
    {
        QTest::addColumn<Camino>("camino");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");

        QTest::newRow("tecla en el encabezado") << Camino::Tecla << 1 << 4;
        // Column 19 is the end of the heading's text, and a caret there still belongs to the
        // omitted scene.
        QTest::newRow("tecla al final del encabezado") << Camino::Tecla << 1 << 19;
        QTest::newRow("Enter en el encabezado") << Camino::Enter << 1 << 0;
        QTest::newRow("método de entrada") << Camino::MetodoDeEntrada << 1 << 4;
        QTest::newRow("Ctrl+V") << Camino::Pegar << 1 << 4;
        QTest::newRow("botón central") << Camino::BotonCentral << 1 << 4;
        QTest::newRow("soltar") << Camino::Soltar << 1 << 4;
        QTest::newRow("cortar") << Camino::Cortar << 1 << 4;
        QTest::newRow("formato de tramos") << Camino::Formato << 1 << 4;
        // Backspace here would delete the break before the heading and join it to "Antes.", a
        // paragraph outside the scene.
        QTest::newRow("retroceso al inicio del encabezado omitido") << Camino::Retroceso << 1 << 0;
        // The heading of block 5 is not omitted, but the break in front of it ends the last hidden
        // paragraph; deleting it would join visible text to hidden text.
        QTest::newRow("retroceso al inicio del encabezado que la sigue")
            << Camino::Retroceso << 5 << 0;
    }

    // Runs the same editing path twice on one view, first where it must be refused and then where
    // it must work. The second run shows that the events do reach the text, so the first refusal
    // is due to the omission.
    void cadaCaminoDeEdicionRespetaLaEscenaOmitida()
    {
        QFETCH(Camino, camino);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        if (camino == Camino::BotonCentral && !QApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection clipboard, hence no middle-click paste");

        VistaGuion vista;
        vista.mostrar(dosEscenas(conOmision()));
        QVERIFY(mostrarActiva(vista));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        QStringList avisos;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&avisos](const QString &texto) { avisos.append(texto); });
        const Foto antes = foto(vista);

        // Refused inside the omitted scene: one beep, no notice, nothing changed.
        editar(vista, camino, bloque, columna);
        QCOMPARE(foto(vista), antes);
        QCOMPARE(pitidos, 1);
        QVERIFY(avisos.isEmpty());
        QVERIFY(!vista.editado);
        QCOMPARE(marcaOmitida(vista, 1), QVariant(true));

        // The same path in the next scene's action changes the text.
        editar(vista, camino, 6, 2);
        QVERIFY(foto(vista) != antes);
        // The count is still the single beep of the refused attempt; the accepted one adds none.
        QCOMPARE(pitidos, 1);
        QVERIFY(vista.editado);
        // Editing the second scene leaves the three paragraphs of the first one hidden.
        QCOMPARE(vista.ocultos().size(), 3);
    }

    // The end of the line above is right next to the omitted heading but outside it, so typing
    // there goes through.
    void escribirAlFinalDelParrafoAnteriorAUnEncabezadoOmitidoSePermite()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas({}, conOmision()));
        QVERIFY(mostrarActiva(vista));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        ponerCursor(vista, 4, bloque(vista, 4).length() - 1);
        QTest::keyClicks(vista.viewport(), QStringLiteral("xy"));
        QCOMPARE(bloque(vista, 4).text(), QStringLiteral("No alcanza.xy"));
        QCOMPARE(pitidos, 0);
        QCOMPARE(marcaOmitida(vista, 5), QVariant(true));
        // The two letters push the omitted scene two positions on. The expected values are
        // computed after typing, so this checks that the hidden set moved with the text.
        QCOMPARE(vista.ocultos(), (QSet<int> {posicion(vista, 6, 0), posicion(vista, 7, 0)}));
    }

    // With the fixture's texts the omitted scene covers positions 7 to 66, its last break
    // included, and the next heading starts at 67. A range touches it if it starts at 66 or before
    // and its end, start plus length, reaches 7. A length of zero is a caret.
    void tocaOmitida_data()
    {
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("largo"); // may run into the following paragraphs
        QTest::addColumn<bool>("toca");

        QTest::newRow("caret on the heading") << 1 << 0 << 0 << true;
        QTest::newRow("caret at the end of the heading") << 1 << 19 << 0 << true;
        QTest::newRow("inside a hidden paragraph") << 3 << 1 << 2 << true;
        QTest::newRow("break after the last hidden paragraph") << 4 << 11 << 1 << true;
        QTest::newRow("caret at the end of the line above") << 0 << 6 << 0 << false;
        QTest::newRow("last character of the line above") << 0 << 5 << 1 << false;
        // Position 6 lies outside the scene, but 6 + 1 = 7 reaches its first character: removing
        // that break would join the heading to the line above. The row before it ends at 5 + 1 = 6
        // and does not touch.
        QTest::newRow("break in front of the heading") << 0 << 6 << 1 << true;
        QTest::newRow("from the line above into the heading") << 0 << 2 << 6 << true;
        QTest::newRow("next scene's heading") << 5 << 0 << 0 << false;
        QTest::newRow("next scene's action") << 6 << 2 << 3 << false;
        QTest::newRow("beyond the end of the text") << 7 << 100 << 10 << false;
    }

    void tocaOmitida()
    {
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(int, largo);
        QFETCH(bool, toca);

        VistaGuion vista;
        vista.mostrar(dosEscenas());
        const int inicio = posicion(vista, bloque, columna);
        // The same range in the script without the mark answers false, so a true below comes from
        // the omission and not from the position. The start stays valid for the second mostrar()
        // because the texts are the same.
        QVERIFY(!vista.tocaOmitida(inicio, largo));
        vista.mostrar(dosEscenas(conOmision()));
        QCOMPARE(vista.tocaOmitida(inicio, largo), toca);
    }

    void dobleClicEnElEncabezadoOmitidoRestauraLaEscena()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = dosEscenas(conOmision());
        vista.mostrar(renglones);
        QVERIFY(mostrarActiva(vista));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        // Starts from another scene, so the single click can be seen to move the caret into the
        // heading.
        ponerCursor(vista, 6, 0);
        const QPoint enEncabezado = puntoDe(vista, 1, 4);

        // One click only moves the caret.
        clic(vista, enEncabezado);
        QCOMPARE(vista.cursor().block(), bloque(vista, 1));
        QCOMPARE(marcaOmitida(vista, 1), QVariant(true));
        QCOMPARE(vista.ocultos().size(), 3);
        QVERIFY(!vista.editado);

        // The delay separates this from the previous click, so that click cannot be counted as
        // part of the double click.
        QTest::mouseDClick(vista.viewport(), Qt::LeftButton, {}, enEncabezado,
                           QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QCOMPARE(marcaOmitida(vista, 1), QVariant(false));
        QVERIFY(vista.omitidas().isEmpty());
        QVERIFY(vista.ocultos().isEmpty());
        for (int n = 0; n < 8; ++n)
            QVERIFY(bloque(vista, n).isVisible());
        // The event went no further: no word is selected, the caret ends the heading's text.
        QVERIFY(!vista.cursor().hasSelection());
        QCOMPARE(vista.cursor().position(), posicion(vista, 1, bloque(vista, 1).length() - 1));
        QVERIFY(vista.editado);
        QCOMPARE(pitidos, 0);
        // The lines shown carried true; reading them back gives false, so the restored state gets
        // as far as the script.
        QCOMPARE(renglonDe(vista.leerRenglones(renglones), QStringLiteral("e1"))
                     .resto.value(QStringLiteral("omitida")),
                 QJsonValue(false));
    }

    void dobleClicFueraDeUnEncabezadoOmitidoSeleccionaLaPalabra()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas(conOmision()));
        QVERIFY(mostrarActiva(vista));
        // Column 9 falls inside "fuerte", which runs from 7 to 13. The double click keeps its
        // usual effect away from an omitted heading, even with an omitted scene in the same
        // script.
        QTest::mouseDClick(vista.viewport(), Qt::LeftButton, {}, puntoDe(vista, 6, 9));
        QCOMPARE(vista.cursor().selectedText(), QStringLiteral("fuerte"));
        QCOMPARE(marcaOmitida(vista, 1), QVariant(true));
        QVERIFY(!vista.editado);
    }

    void renglonConPropuesta_data()
    {
        QTest::addColumn<int>("marca"); // 0 none, 1 a proposed run, 2 a proposed new paragraph
        QTest::addColumn<bool>("sugiriendo");
        QTest::addColumn<bool>("aplicando");
        QTest::addColumn<int>("intercepcion"); // -1 not installed, else its answer
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<bool>("avisa"); // beep and notice

        QTest::newRow("tramo propuesto") << 1 << false << false << -1 << false << true;
        QTest::newRow("párrafo nuevo propuesto") << 2 << false << false << -1 << false << true;
        QTest::newRow("sin propuesta") << 0 << false << false << -1 << true << false;
        // While the view applies a suggestion, the proposal on the line must not block the edit,
        // or no suggestion could be written into its own line.
        QTest::newRow("la propia sugerencia al aplicarse")
            << 1 << false << true << -1 << true << false;
        // An answer of false stops the key without beep or notice: the interceptor has dealt with
        // the change, so the user has nothing to correct.
        QTest::newRow("modo sugerencia: la intercepción la hace propuesta")
            << 1 << true << false << 0 << false << false;
        QTest::newRow("modo sugerencia: la intercepción la deja pasar")
            << 2 << true << false << 1 << true << false;
        // With suggestion mode on but no interceptor installed, the edit goes ahead even on a line
        // that carries a proposal.
        QTest::newRow("modo sugerencia sin intercepción")
            << 1 << true << false << -1 << true << false;
    }

    void renglonConPropuesta()
    {
        QFETCH(int, marca);
        QFETCH(bool, sugiriendo);
        QFETCH(bool, aplicando);
        QFETCH(int, intercepcion);
        QFETCH(bool, cambia);
        QFETCH(bool, avisa);

        VistaGuion vista;
        vista.mostrar(dosEscenas());
        QTextCursor marcador(bloque(vista, 6));
        if (marca == 1) {
            // Selects "Llueve " from the start of the paragraph, positions 0 to 7. The key is
            // typed at 12, outside this run, so a refusal shows that a proposed run guards its
            // whole line.
            marcador.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
            QTextCharFormat propuesta;
            propuesta.setProperty(propuestaTramo, QStringLiteral("p1"));
            marcador.mergeCharFormat(propuesta);
        } else if (marca == 2) {
            QTextBlockFormat nueva;
            nueva.setProperty(propuestaNueva, true);
            marcador.mergeBlockFormat(nueva);
        }
        QVERIFY(mostrarActiva(vista));
        // Both flags are set after the marks are in place and before the key is pressed, so they
        // govern the typed letter and not the preparation.
        vista.sugiriendo = sugiriendo;
        vista.aplicandoSugerencia = aplicando;
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        QStringList avisos;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&avisos](const QString &texto) { avisos.append(texto); });
        QList<std::tuple<int, int, std::optional<QString>>> interceptadas;
        if (intercepcion >= 0) {
            auto modo = std::make_unique<ModoSugerenciaPrueba>();
            modo->interceptarDe
                = [&](int inicio, int largo, const std::optional<QString> &reemplazo) {
                      interceptadas.append({inicio, largo, reemplazo});
                      return intercepcion == 1;
                  };
            vista.ponerModoSugerencia(std::move(modo));
        }
        // Taken once the proposal has been marked, so the comparison sees nothing but the effect
        // of the key.
        const Foto antes = foto(vista);

        // The caret stands after the proposed run, in the same line.
        ponerCursor(vista, 6, 12);
        QTest::keyClick(vista.viewport(), Qt::Key_Z);

        QCOMPARE(foto(vista) != antes, cambia);
        QCOMPARE(bloque(vista, 6).text() == QStringLiteral("Llueve fuertze."), cambia);
        QCOMPARE(pitidos, avisa ? 1 : 0);
        QCOMPARE(avisos, avisa ? QStringList({textoAvisoSugerencia}) : QStringList());
        // The interceptor must be asked exactly once, about an insertion at column 12 that
        // replaces no characters and brings "z".
        if (intercepcion >= 0 && !aplicando)
            QCOMPARE(interceptadas,
                     (QList<std::tuple<int, int, std::optional<QString>>>(
                         {{posicion(vista, 6, 12), 0, QStringLiteral("z")}})));
    }

    void enModoSugerenciaOmitirPasaPorLaIntercepcion_data()
    {
        QTest::addColumn<bool>("deja");
        QTest::newRow("la rechaza") << false;
        QTest::newRow("la deja pasar") << true;
    }

    void enModoSugerenciaOmitirPasaPorLaIntercepcion()
    {
        QFETCH(bool, deja);
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        vista.sugiriendo = true;
        QList<std::tuple<int, int, bool, bool>> preguntas; // start, length, text?, changing mark?
        auto modo = std::make_unique<ModoSugerenciaPrueba>();
        // Also records cambiandoOmision() at the moment of the question. The view asks about the
        // heading's whole paragraph with no replacement text, and this flag is what tells a change
        // of mark from a deletion of the same range.
        modo->interceptarDe = [&](int inicio, int largo, const std::optional<QString> &reemplazo) {
            preguntas.append({inicio, largo, reemplazo.has_value(), vista.cambiandoOmision()});
            return deja;
        };
        vista.ponerModoSugerencia(std::move(modo));
        ponerCursor(vista, 2, 3);
        vista.omitirEscena(true);
        const QTextBlock encabezado = bloque(vista, 1);
        QCOMPARE(preguntas,
                 (QList<std::tuple<int, int, bool, bool>>(
                     {{encabezado.position(), encabezado.length(), false, true}})));
        // The flag is down again whichever answer was given, so a later edit is not taken for a
        // change of mark.
        QVERIFY(!vista.cambiandoOmision());
        QCOMPARE(marcaOmitida(vista, 1), deja ? QVariant(true) : QVariant());
        QCOMPARE(vista.editado, deja);
        // When refused, the caret stays in the action where it was; when let through, it goes to
        // the heading as in a direct omission.
        QCOMPARE(vista.cursor().position(), deja ? encabezado.position() : posicion(vista, 2, 3));
    }

    // The proposal covers the text of the second heading while the caret is two paragraphs below.
    // What blocks the omission is thus the line that would receive the mark, not the line of the
    // caret.
    void unaLineaConPropuestaNoSeOmite()
    {
        VistaGuion vista;
        vista.mostrar(dosEscenas());
        QTextCursor marcador(bloque(vista, 5));
        marcador.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat propuesta;
        propuesta.setProperty(propuestaTramo, QStringLiteral("p1"));
        marcador.mergeCharFormat(propuesta);
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        QStringList avisos;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&avisos](const QString &texto) { avisos.append(texto); });
        ponerCursor(vista, 7, 0);
        vista.omitirEscena(true);
        QCOMPARE(marcaOmitida(vista, 5), QVariant());
        QCOMPARE(pitidos, 1);
        QCOMPARE(avisos, QStringList({textoAvisoSugerencia}));
        QVERIFY(!vista.editado);
    }

    void unCambioDeFormatoNoMueveLosCortesDelDiscurso_data()
    {
        QTest::addColumn<bool>("formato");
        QTest::addColumn<int>("corte"); // offset of the split inside the speech afterwards
        // Seven words of four letters, each with its space, make 35 characters per line, so six
        // lines end at 210. Formatting inserts nothing and the split stays at 210; two letters
        // typed before it move it to 212, in front of the same character as before.
        QTest::newRow("formato de tres letras antes del corte") << true << 6 * 35;
        QTest::newRow("dos letras escritas antes del corte") << false << 6 * 35 + 2;
    }

    void unCambioDeFormatoNoMueveLosCortesDelDiscurso()
    {
        QFETCH(bool, formato);
        QFETCH(int, corte);
        // Twenty one-line actions, a name and a speech of twenty lines of seven five-letter
        // words: the speech splits after its sixth line, at the foot of the first sheet.
        QList<Renglon> renglones;
        for (int i = 0; i < 20; ++i)
            renglones.append(renglon(QStringLiteral("a%1").arg(i), QStringLiteral("action"),
                                     QStringLiteral("Pasa algo.")));
        renglones.append(
            renglon(QStringLiteral("c"), QStringLiteral("character"), QStringLiteral("marta")));
        QStringList palabras;
        for (int i = 0; i < 140; ++i)
            palabras.append(QStringLiteral("abcd"));
        renglones.append(
            renglon(QStringLiteral("d"), QStringLiteral("dialogue"), palabras.join(u' ')));
        VistaGuion vista;
        vista.mostrar(renglones);
        // Computes the splits now, so that the check below has a starting value and the edit has
        // something to shift.
        vista.repaginar();
        // The twenty actions are blocks 0 to 19 and the name is 20, which makes the speech block
        // 21.
        const QTextBlock habla = bloque(vista, 21);
        // Splits are stored under the starting position of their paragraph. The edit happens
        // inside this paragraph, so its start does not move and the same key serves afterwards.
        QCOMPARE(vista.cortes().value(habla.position()).value(0).offset, 6 * 35);

        // Formatting needs a selection, here from column 3 to 6, while inserting works at a bare
        // caret. Both fall in the first line, well before the split.
        ponerCursor(vista, 21, 3, formato ? 3 : 0);
        if (formato)
            vista.alternarFormato(QStringLiteral("font-style"));
        else
            vista.insertarTexto(QStringLiteral("xy"));

        QVERIFY(vista.editado);
        // The edit is not followed by another repaginar() here, so what is checked is the
        // adjustment made by the edit itself.
        QCOMPARE(vista.cortes().value(habla.position()).value(0).offset, corte);
        // The layout holds its own copy of the splits for drawing the paragraph; it has to agree
        // with the view's, or the speech would be cut at a different character than the one
        // recorded.
        QCOMPARE(vista.disposicion()->ajuste(habla).cortes.value(0).offset, corte);
    }
};

REGISTRAR_PRUEBA(tst_EscenasOmitidas)
#include "tst_EscenasOmitidas.moc"
