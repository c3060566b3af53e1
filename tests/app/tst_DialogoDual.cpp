/*
 * Checks how VistaGuion::alternarDialogoDual joins two consecutive speeches into a pair shown side
 * by side, breaks a pair up or refuses to. Scripts are written in a compact "type|text|group:side"
 * notation, shown in a view, changed through the caret and the toggle, and read back into the same
 * notation for comparison. The toggle returns a text only when the caret or the neighbouring lines
 * do not allow a pair; it returns nothing on success, but also when the view is read-only or the
 * gate refuses, so the tests look at the lines and the edited flag too. Column geometry is read
 * only after repaginar().
 */
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QJsonObject>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace EstiloGuion;

namespace {

// Both keys live in the additional JSON of a line. The lines of a pair share one group, and the
// side, "izquierda" or "derecha", tells its columns apart.
const QString claveGrupo = QStringLiteral("grupoDialogoDual");
const QString claveLado = QStringLiteral("ladoDialogoDual");

// The messages are compared in full, so a change of wording in the view has to be repeated here.
const QString mensajePrimero
    = QStringLiteral("Para crear un Diálogo dual, primero pon el cursor en la línea del PRIMER "
                     "Personaje de los dos que van a hablar al mismo tiempo.");
const QString mensajeSegundo
    = QStringLiteral("Diálogo dual necesita dos personajes seguidos, uno justo después del otro "
                     "(este Personaje, su diálogo, y enseguida el siguiente Personaje con el "
                     "suyo) — no encontré un segundo personaje justo después de éste.");
const QString mensajeTercero
    = QStringLiteral("El siguiente personaje ya es parte de otro Diálogo dual.");

// A line written "type|text|group:side"; the id is its index.
QList<Renglon> renglonesDe(const QStringList &lineas)
{
    // The id uses the size of the list before the line is added: the first line gets "e00000000"
    // and the second "e00000001".
    QList<Renglon> renglones;
    for (const QString &linea : lineas) {
        const QStringList partes = linea.split(u'|');
        QJsonObject resto;
        // value(2) is empty when the third part is missing, so a plain line gets neither key
        // instead of two empty ones.
        if (const QString dual = partes.value(2); !dual.isEmpty()) {
            // "g1:izquierda" splits into the group "g1" and the side "izquierda".
            resto.insert(claveGrupo, dual.section(u':', 0, 0));
            resto.insert(claveLado, dual.section(u':', 1, 1));
        }
        renglones.append(
            Renglon(QStringLiteral("e%1").arg(renglones.size(), 8, 10, QLatin1Char('0')),
                    partes.value(0), {Tramo {partes.value(1), {}}}, {}, resto));
    }
    return renglones;
}

// The lines read back in the same notation, each pair's group named by its order of appearance
// ("A", "B"), so that one group reads as one letter whatever id it was given.
QStringList lineasDe(const QList<Renglon> &renglones)
{
    QStringList grupos;
    QStringList lineas;
    for (const Renglon &renglon : renglones) {
        QString dual;
        if (renglon.resto.contains(claveGrupo)) {
            // The first group met becomes "A" and the next new one "B", so the letters depend on
            // order alone. The arithmetic gives letters for up to 26 groups.
            const QString grupo = renglon.resto.value(claveGrupo).toString();
            if (!grupos.contains(grupo))
                grupos.append(grupo);
            dual = QStringLiteral("%1:%2").arg(QChar(char16_t(u'A' + grupos.indexOf(grupo))),
                                               renglon.resto.value(claveLado).toString());
        }
        // Three parts are joined even for a line outside a pair, which therefore ends in a
        // separator: "action|Salen.|".
        lineas.append(QStringList {renglon.tipo, renglon.texto(), dual}.join(u'|'));
    }
    return lineas;
}

// Pads each expected line to three parts so that it matches lineasDe(): "action|Salen." becomes
// "action|Salen.|".
QStringList normalizadas(const QStringList &lineas)
{
    QStringList resultado;
    for (const QString &linea : lineas) {
        QStringList partes = linea.split(u'|');
        while (partes.size() < 3)
            partes.append(QString());
        resultado.append(partes.join(u'|'));
    }
    return resultado;
}

// Has to succeed before keys or textoDe() are used, as both depend on the scene having a focused
// item. It returns false if the window does not become active or nothing takes the focus.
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

// The caret to the start of a line with the keys, as the user would put it there.
void caretAlRenglon(VistaGuion &vista, int renglon)
{
    // Down moves by one laid-out line, not by one paragraph, so the count is right only while the
    // paragraphs above take one line each. For that reason, tests that aim past the first line can
    // confirm the result with renglonDelCursor().
    QTest::keyClick(&vista, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < renglon; ++i)
        QTest::keyClick(&vista, Qt::Key_Down);
    QTest::keyClick(&vista, Qt::Key_Home);
}

// The text is the scene's focused item, so this is null until mostrarYEnfocar() has succeeded.
QGraphicsItem *textoDe(VistaGuion &vista)
{
    return vista.scene()->focusItem();
}

// Takes a point in the text item's coordinates through the scene to the viewport, where the mouse
// events are sent.
QPoint puntoEnTexto(VistaGuion &vista, const QPointF &enTexto)
{
    return vista.mapFromScene(textoDe(vista)->mapToScene(enTexto));
}

void clic(VistaGuion &vista, QPoint punto)
{
    // The wait exceeds the double-click interval. Without it, two clicks close together could be
    // taken as a double click, which selects a word instead of placing the caret.
    const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, punto, pausa);
}

// Each line is one paragraph, so the block number is also the index in the list given to
// mostrar().
int renglonDelCursor(VistaGuion &vista)
{
    return vista.cursor().block().blockNumber();
}

// The smallest usual pair, two cues with one speech each and no group yet; several tests build on
// it by adding lines around or inside it.
const QStringList pareja {QStringLiteral("character|MARTA"), QStringLiteral("dialogue|Hola."),
                          QStringLiteral("character|JUAN"), QStringLiteral("dialogue|Adiós.")};

} // namespace

// Dual dialogue in the script text view, driven with real keys and clicks on the offscreen
// view and read back into lines.
class tst_DialogoDual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alternar_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<int>("renglon"); // where the caret goes
        QTest::addColumn<QString>("mensaje"); // empty: none
        QTest::addColumn<QStringList>("despues"); // empty: unchanged

        QTest::newRow("cursor en un diálogo") << pareja << 1 << mensajePrimero << QStringList();
        // The second cue has to come right after the first speech; a heading in between, an
        // action, or the end of the script gives the same message.
        QTest::newRow("personaje y encabezado")
            << QStringList {QStringLiteral("character|MARTA"),
                            QStringLiteral("scene_heading|INT. CASA - DÍA")}
            << 0 << mensajeSegundo << QStringList();
        QTest::newRow("personaje, diálogo y acción")
            << QStringList {QStringLiteral("character|MARTA"), QStringLiteral("dialogue|Hola."),
                            QStringLiteral("action|Sale.")}
            << 0 << mensajeSegundo << QStringList();
        QTest::newRow("personaje al final")
            << QStringList {QStringLiteral("action|Entra."), QStringLiteral("character|MARTA")} << 1
            << mensajeSegundo << QStringList();
        // The caret is on ANA, outside any pair, but the next cue already belongs to g1. Pairing
        // them would take MARTA out of her group, so the request is refused and g1 stays whole.
        QTest::newRow("el siguiente ya está en pareja")
            << QStringList {QStringLiteral("character|ANA"),
                            QStringLiteral("dialogue|Ya."),
                            QStringLiteral("character|MARTA|g1:izquierda"),
                            QStringLiteral("dialogue|Hola.|g1:izquierda"),
                            QStringLiteral("character|JUAN|g1:derecha"),
                            QStringLiteral("dialogue|Adiós.|g1:derecha")}
            << 0 << mensajeTercero << QStringList();
        QTest::newRow("una pareja") << pareja << 0 << QString()
                                    << QStringList {QStringLiteral("character|MARTA|A:izquierda"),
                                                    QStringLiteral("dialogue|Hola.|A:izquierda"),
                                                    QStringLiteral("character|JUAN|A:derecha"),
                                                    QStringLiteral("dialogue|Adiós.|A:derecha")};
        // The parenthetical goes with the left column together with its cue and speech, while the
        // action after the second speech ends the pair and stays outside it.
        QTest::newRow("con acotación")
            << QStringList {QStringLiteral("character|MARTA"),
                            QStringLiteral("parenthetical|(baja)"),
                            QStringLiteral("dialogue|Hola."),
                            QStringLiteral("character|JUAN"),
                            QStringLiteral("dialogue|Adiós."),
                            QStringLiteral("action|Salen.")}
            << 0 << QString() << QStringList {QStringLiteral("character|MARTA|A:izquierda"),
                                              QStringLiteral("parenthetical|(baja)|A:izquierda"),
                                              QStringLiteral("dialogue|Hola.|A:izquierda"),
                                              QStringLiteral("character|JUAN|A:derecha"),
                                              QStringLiteral("dialogue|Adiós.|A:derecha"),
                                              QStringLiteral("action|Salen.")};
        // Speeches are not required: two cues in a row are enough, one on each side.
        QTest::newRow("dos personajes sin diálogo")
            << QStringList {QStringLiteral("character|MARTA"), QStringLiteral("character|JUAN")}
            << 0 << QString()
            << QStringList {QStringLiteral("character|MARTA|A:izquierda"),
                            QStringLiteral("character|JUAN|A:derecha")};
        const QStringList dosParejas {QStringLiteral("character|MARTA|g1:izquierda"),
                                      QStringLiteral("dialogue|Hola.|g1:izquierda"),
                                      QStringLiteral("character|JUAN|g1:derecha"),
                                      QStringLiteral("dialogue|Adiós.|g1:derecha"),
                                      QStringLiteral("character|ANA|g2:izquierda"),
                                      QStringLiteral("character|LUIS|g2:derecha")};
        // The caret is on a speech, which outside a pair would only give the first message; inside
        // one, the toggle undoes the whole pair. The remaining g2 reads back as "A" because it is
        // now the first group to appear.
        QTest::newRow("deshacer desde la columna derecha")
            << dosParejas << 3 << QString()
            << QStringList {QStringLiteral("character|MARTA"),
                            QStringLiteral("dialogue|Hola."),
                            QStringLiteral("character|JUAN"),
                            QStringLiteral("dialogue|Adiós."),
                            QStringLiteral("character|ANA|A:izquierda"),
                            QStringLiteral("character|LUIS|A:derecha")};
        QTest::newRow("deshacer desde la columna izquierda")
            << dosParejas << 4 << QString()
            << QStringList {QStringLiteral("character|MARTA|A:izquierda"),
                            QStringLiteral("dialogue|Hola.|A:izquierda"),
                            QStringLiteral("character|JUAN|A:derecha"),
                            QStringLiteral("dialogue|Adiós.|A:derecha"),
                            QStringLiteral("character|ANA"),
                            QStringLiteral("character|LUIS")};
    }

    // Runs one row: place the caret, toggle once, then compare the message, the lines, the number
    // of change signals and the edited flag. A row with a message expects no change, and one
    // without expects exactly one.
    void alternar()
    {
        QFETCH(QStringList, lineas);
        QFETCH(int, renglon);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, despues);

        VistaGuion vista;
        const QList<Renglon> renglones = renglonesDe(lineas);
        vista.mostrar(renglones);
        QVERIFY(mostrarYEnfocar(vista));
        caretAlRenglon(vista, renglon);
        // Stops here if the keys did not reach the intended line, so a misplaced caret is not
        // mistaken for a fault in the toggle.
        QCOMPARE(renglonDelCursor(vista), renglon);
        int cambios = 0;
        // Connected after the text is shown and the caret placed, so that the count covers the
        // toggle alone.
        QObject::connect(&vista, &VistaGuion::textoModificado, &vista, [&cambios] { ++cambios; });

        const std::optional<QString> dicho = vista.alternarDialogoDual();
        QCOMPARE(dicho.value_or(QString()), mensaje);
        const QStringList esperadas = normalizadas(despues.isEmpty() ? lineas : despues);
        // An unchanged script is compared through lineasDe() and not with the written lines,
        // because a group written as "g1" reads back as "A".
        QCOMPARE(lineasDe(vista.leerRenglones(renglones)),
                 despues.isEmpty() ? lineasDe(renglones) : esperadas);
        QCOMPARE(cambios, mensaje.isEmpty() ? 1 : 0);
        QCOMPARE(vista.editado, mensaje.isEmpty());
    }

    // A new pair is laid out in columns at the next repagination: both cues start level, and the
    // text after the pair starts below the longer column.
    void lasColumnasEmpiezanALaMismaAltura()
    {
        VistaGuion vista;
        QStringList lineas = pareja;
        // A second, longer speech makes the left column the taller one. The paragraphs are now 0
        // to 2 on the left, 3 and 4 on the right, and 5 for the action.
        lineas.insert(1, QStringLiteral("dialogue|Hola, hola, hola, hola, hola, hola."));
        lineas.append(QStringLiteral("action|Salen."));
        vista.mostrar(renglonesDe(lineas));
        QVERIFY(mostrarYEnfocar(vista));
        caretAlRenglon(vista, 0);
        QVERIFY(!vista.alternarDialogoDual());
        // Toggling only marks the lines; the columns take their places at this call, so the
        // positions must not be read before it.
        vista.repaginar();

        DisposicionGuion &disposicion = *vista.disposicion();
        const QTextDocument &documento = *vista.documento();
        const auto arriba = [&](int n) {
            return disposicion.arriba(documento.findBlockByNumber(n));
        };
        // JUAN's cue, paragraph 3, starts level with MARTA's, paragraph 0, although it comes later
        // in the document.
        QCOMPARE(arriba(3), arriba(0));
        QCOMPARE(vista.columnaDual(documento.findBlockByNumber(0).position()),
                 QStringLiteral("izquierda"));
        QCOMPARE(vista.columnaDual(documento.findBlockByNumber(4).position()),
                 QStringLiteral("derecha"));
        QCOMPARE(vista.columnaDual(documento.findBlockByNumber(5).position()), std::nullopt);
        const QTextBlock ultimaIzquierda = documento.findBlockByNumber(2);
        // The left column ends at the top of its last paragraph plus one line height for each line
        // that paragraph takes. The action must not start above that point.
        const qreal finIzquierda = arriba(2) + ultimaIzquierda.layout()->lineCount() * altoRenglon;
        QVERIFY(arriba(5) >= finIzquierda);
        QCOMPARE(vista.bloquesDuales().size(), 1);
    }

    // Two adjacent pairs must stay separate, both in the stored groups and in the layout, even
    // though no other line divides them.
    void dosParejasSeguidasSonDosBloques()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = renglonesDe(pareja + pareja);
        vista.mostrar(renglones);
        QVERIFY(mostrarYEnfocar(vista));
        caretAlRenglon(vista, 0);
        QVERIFY(!vista.alternarDialogoDual());
        caretAlRenglon(vista, 4);
        QCOMPARE(renglonDelCursor(vista), 4);
        QVERIFY(!vista.alternarDialogoDual());
        vista.repaginar();

        const QMap<int, Paginacion::BloqueDual> bloques = vista.bloquesDuales();
        QCOMPARE(bloques.size(), 2);
        const QTextDocument &documento = *vista.documento();
        const auto inicio = [&](int n) {
            return documento.findBlockByNumber(n).position();
        };
        // Blocks are keyed by the position where the pair's first paragraph starts, and each
        // column lists the starting positions of its paragraphs: the right column of the first
        // pair holds paragraphs 2 and 3.
        QCOMPARE(bloques.value(inicio(0)).derecha, QList<int>({inicio(2), inicio(3)}));
        QCOMPARE(bloques.value(inicio(4)).izquierda, QList<int>({inicio(4), inicio(5)}));
        // The letters A and B show that the two pairs were given different group ids; a shared id
        // would read as "A" throughout.
        QCOMPARE(lineasDe(vista.leerRenglones(renglones)),
                 normalizadas({QStringLiteral("character|MARTA|A:izquierda"),
                               QStringLiteral("dialogue|Hola.|A:izquierda"),
                               QStringLiteral("character|JUAN|A:derecha"),
                               QStringLiteral("dialogue|Adiós.|A:derecha"),
                               QStringLiteral("character|MARTA|B:izquierda"),
                               QStringLiteral("dialogue|Hola.|B:izquierda"),
                               QStringLiteral("character|JUAN|B:derecha"),
                               QStringLiteral("dialogue|Adiós.|B:derecha")}));
    }

    void soloLecturaNoCambiaNada()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = renglonesDe(pareja);
        vista.mostrar(renglones);
        QVERIFY(mostrarYEnfocar(vista));
        // The caret is on a speech, where an editable view would answer with the first message. A
        // read-only view returns nothing, so this also shows that its state takes precedence over
        // that message.
        caretAlRenglon(vista, 1);
        vista.ponerEditable(false);
        QCOMPARE(vista.alternarDialogoDual(), std::nullopt);
        QCOMPARE(lineasDe(vista.leerRenglones(renglones)), lineasDe(renglones));
        QVERIFY(!vista.editado);
    }

    // A pair whose right speech carries a pending proposal is refused by the gate with one beep,
    // and no paragraph joins it.
    void unaPropuestaPendienteImpideLaPareja()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = renglonesDe(pareja);
        vista.mostrar(renglones);
        // The proposal is marked on the characters of the last speech, not on its paragraph, so
        // the selection must run to the end of the block before the format is merged.
        QTextCursor propuesta(vista.documento()->findBlockByNumber(3));
        propuesta.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat marca;
        marca.setProperty(propuestaTramo, QStringLiteral("p1"));
        propuesta.mergeCharFormat(marca);
        QVERIFY(mostrarYEnfocar(vista));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        QStringList avisos;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&avisos](const QString &aviso) { avisos.append(aviso); });
        caretAlRenglon(vista, 0);

        // The refusal is not returned as a text: it comes through the two signals, one beep and
        // one notice, while the result stays empty just as it does on success.
        QCOMPARE(vista.alternarDialogoDual(), std::nullopt);
        QCOMPARE(pitidos, 1);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(!vista.editado);
        QCOMPARE(lineasDe(vista.leerRenglones(renglones)), lineasDe(renglones));
        QVERIFY(vista.bloquesDuales().isEmpty());
    }

    // Cues hidden inside an omitted scene (a caret the keys cannot put there, but a search can)
    // are refused by the gate too, with one beep.
    void unaEscenaOmitidaImpideLaPareja()
    {
        VistaGuion vista;
        QList<Renglon> renglones
            = renglonesDe(QStringList {QStringLiteral("scene_heading|INT. A")} + pareja);
        // Only the heading carries the mark, yet the lines below it are hidden; the check that
        // follows confirms this for MARTA's cue before the refusal is tested.
        renglones[0].resto.insert(QStringLiteral("omitida"), true);
        vista.mostrar(renglones);
        QVERIFY(vista.ocultos().contains(vista.documento()->findBlockByNumber(1).position()));
        int pitidos = 0;
        QObject::connect(&vista, &VistaGuion::pitidoPedido, [&pitidos] { ++pitidos; });
        // The caret is placed directly, so this test needs neither a shown window nor the focus.
        vista.ponerCursor(QTextCursor(vista.documento()->findBlockByNumber(1)));

        QCOMPARE(vista.alternarDialogoDual(), std::nullopt);
        QCOMPARE(pitidos, 1);
        QVERIFY(!vista.editado);
        QCOMPARE(lineasDe(vista.leerRenglones(renglones)), lineasDe(renglones));
    }

    // Clicks at the height of a pair land in the column under the pointer; without the pair the
    // same clicks land on the lines of the flow.
    void clicsEnLasColumnas_data()
    {
        QTest::addColumn<bool>("conPareja");
        QTest::newRow("con pareja") << true;
        QTest::newRow("sin pareja") << false;
    }

    // Paragraph 0 is an action, 1 is MARTA's cue and 3 is JUAN's. With the pair both cues share
    // one height, so only the horizontal position decides which of them a click reaches.
    void clicsEnLasColumnas()
    {
        QFETCH(bool, conPareja);
        VistaGuion vista;
        QStringList lineas {QStringLiteral("action|Entran.")};
        lineas += pareja;
        vista.mostrar(renglonesDe(lineas));
        QVERIFY(mostrarYEnfocar(vista));
        caretAlRenglon(vista, 1);
        if (conPareja)
            QVERIFY(!vista.alternarDialogoDual());
        // Done in both cases, so the coordinates below come from an up-to-date layout with or
        // without columns.
        vista.repaginar();

        const QTextDocument &documento = *vista.documento();
        // Half a line below the top of MARTA's cue, so the clicks fall in the middle of its line
        // and not on the border with a neighbour.
        const qreal y
            = vista.disposicion()->arriba(documento.findBlockByNumber(1)) + altoRenglon / 2;
        const qreal mitad = anchoColumna / 2;
        // Right of the middle, the click reaches JUAN if there is a pair; in the plain flow it
        // still lands on MARTA, the only line at that height.
        clic(vista, puntoEnTexto(vista, QPointF(mitad + 40, y)));
        QCOMPARE(renglonDelCursor(vista), conPareja ? 3 : 1);
        // Kept now because the next click moves the caret; it is compared below with the length of
        // JUAN's cue. A block's length counts its separator, so the last valid place is length() -
        // 1.
        const int derecha = vista.cursor().positionInBlock();
        clic(vista, puntoEnTexto(vista, QPointF(mitad - 40, y)));
        QCOMPARE(renglonDelCursor(vista), 1);
        if (conPareja) {
            // Each click lands inside its centred cue, not past its end.
            QVERIFY(derecha <= documento.findBlockByNumber(3).length() - 1);
            // One unit to each side of the middle shows that the columns change exactly there,
            // with no gap where a click would go to the wrong cue.
            clic(vista, puntoEnTexto(vista, QPointF(mitad + 1, y)));
            QCOMPARE(renglonDelCursor(vista), 3);
            clic(vista, puntoEnTexto(vista, QPointF(mitad - 1, y)));
            QCOMPARE(renglonDelCursor(vista), 1);
        } else {
            // Without a pair the click hits exactly as the layout's own hit test says.
            const QPointF punto(mitad + 40, y);
            clic(vista, puntoEnTexto(vista, punto));
            // FuzzyHit gives the nearest position even when the point lies beyond the text, as it
            // may here to the right of a short centred cue.
            QCOMPARE(vista.cursor().position(), vista.disposicion()->hitTest(punto, Qt::FuzzyHit));
        }
    }
};

REGISTRAR_PRUEBA(tst_DialogoDual)
#include "tst_DialogoDual.moc"
