/*
 * Checks what the writing view suggests while a script line is typed, and what accepting a
 * suggestion does to that line. Most cases follow one path: renglonesDe builds the lines, the view
 * shows them, mostrarYEnfocar gives it the keyboard, ponerCursor picks the spot, and keys go in
 * one by one. The order matters, because keys need a focused text item and the caret decides which
 * line gets the suggestions. Results are read from both the popup and the document, since a list
 * can look right while the text goes wrong. The box's measurements and the splitting of headings
 * are tested without a view.
 */
#include "texto/VistaGuion.h"

#include "texto/CajaSugerencias.h"
#include "texto/EstiloGuion.h"

#include "RegistroPruebas.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Each entry reads "id|type|text". A missing part becomes an empty string, and whatever follows a
// third bar is dropped, so the sample text can't contain one.
QList<Renglon> renglonesDe(const QStringList &lineas)
{
    QList<Renglon> renglones;
    for (const QString &linea : lineas) {
        const QStringList partes = linea.split(u'|');
        renglones.append(Renglon(partes.value(0), partes.value(1), {Tramo {partes.value(2), {}}}));
    }
    return renglones;
}

// False when the window never becomes active or no item in the scene holds the focus. Typed keys
// would then go nowhere, so callers stop there.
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

// `columna` counts characters from the start of the block and isn't checked against its length.
void ponerCursor(VistaGuion &vista, int bloque, int columna)
{
    QTextCursor cursor(vista.documento()->findBlockByNumber(bloque));
    cursor.setPosition(cursor.position() + columna);
    vista.ponerCursor(cursor);
}

// Each character is a separate press and release with no key code, only its text, so the list is
// worked out again at every letter. The events are delivered before the call returns, which lets
// callers compare without waiting.
void teclear(VistaGuion &vista, const QString &texto)
{
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, &vista, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A hidden popup reads as an empty list whatever options it still holds, so stale entries can't
// pass for shown ones.
QStringList mostradas(const VistaGuion &vista)
{
    const CajaSugerencias *caja = vista.cajaSugerencias();
    return caja->isVisible() ? caja->opciones() : QStringList();
}

QString linea(const VistaGuion &vista, int bloque)
{
    return vista.documento()->findBlockByNumber(bloque).text();
}

QString tipo(const VistaGuion &vista, int bloque)
{
    return vista.documento()
        ->findBlockByNumber(bloque)
        .blockFormat()
        .property(EstiloGuion::renglonTipo)
        .toString();
}

// Where a row of the popup stands in the view's viewport.
QPoint puntoDeFila(const VistaGuion &vista, qreal fila)
{
    const CajaSugerencias *caja = vista.cajaSugerencias();
    const QPointF enCaja(20, CajaSugerencias::margen + CajaSugerencias::alto * fila);
    return vista.mapFromScene(caja->mapToScene(enCaja));
}

} // namespace

// Autocompletion under the caret's line, through real key events and clicks on the offscreen
// view, with the lines read back from the text.
class tst_Autocompletado : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        // The settings go to a temporary folder before the first view exists, so a run neither
        // reads nor changes the user's own.
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_Autocompletado"));
    }

    void prefijosDeEscena()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|scene_heading|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 0);

        teclear(vista, QStringLiteral("I"));
        QCOMPARE(mostradas(vista), QStringList({"INT.", "INT./EXT."}));
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QCOMPARE(mostradas(vista), VistaGuion::prefijosEscena);
        teclear(vista, QStringLiteral("i"));
        QCOMPARE(mostradas(vista), QStringList({"INT.", "INT./EXT."}));

        // Enter takes the highlighted entry; the list waits for the next key.
        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(linea(vista, 0), QStringLiteral("INT. "));
        QCOMPARE(vista.documento()->blockCount(), 1);
        // Four characters of "INT." plus the space added on accepting leave the caret at 5, ready
        // for the place name.
        QCOMPARE(vista.cursor().positionInBlock(), 5);
        QCOMPARE(tipo(vista, 0), QStringLiteral("scene_heading"));
        // The line's id lives in its block format, so replacing the text must leave that format's
        // id as it was.
        QCOMPARE(
            vista.documento()->findBlockByNumber(0).blockFormat().property(EstiloGuion::renglonId),
            QVariant(QStringLiteral("e1")));
        QVERIFY(!vista.cajaMostrada());
    }

    // Down moves the highlight from "EXT." to "EXT./INT.", and Tab accepts it just as Enter does.
    void abajoYTabEligenOtra()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|scene_heading|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 0);
        teclear(vista, QStringLiteral("E"));
        QCOMPARE(mostradas(vista), QStringList({"EXT.", "EXT./INT."}));
        QTest::keyClick(&vista, Qt::Key_Down);
        QTest::keyClick(&vista, Qt::Key_Tab);
        QCOMPARE(linea(vista, 0), QStringLiteral("EXT./INT. "));
    }

    void unPrefijoEnUnaAccionHaceUnEncabezado()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|action|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 0);
        // Three letters aren't yet a prefix, so the line stays an action; the full stop completes
        // "INT." and turns it into a heading.
        teclear(vista, QStringLiteral("INT"));
        QCOMPARE(tipo(vista, 0), QStringLiteral("action"));
        teclear(vista, QStringLiteral("."));
        QCOMPARE(tipo(vista, 0), QStringLiteral("scene_heading"));
        QCOMPARE(mostradas(vista), QStringList({"INT.", "INT./EXT."}));
    }

    void lugaresYMomentos()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|scene_heading|INT. Casa de Ana - NOCHE", "e2|action|Llueve.",
                                   "e3|scene_heading|EXT. CALLE", "e4|scene_heading|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 3, 0);

        teclear(vista, QStringLiteral("INT. c"));
        // Places come from the script's other headings, matched without regard to case and
        // whatever their prefix: "CALLE" was only used with "EXT.". Each is offered as it was
        // written there.
        QCOMPARE(mostradas(vista), QStringList({"Casa de Ana", "CALLE"}));
        teclear(vista, QStringLiteral("as"));
        QCOMPARE(mostradas(vista), QStringList({"Casa de Ana"}));
        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(linea(vista, 3), QStringLiteral("INT. Casa de Ana - "));
        QVERIFY(!vista.cajaMostrada());

        teclear(vista, QStringLiteral(" "));
        // With nothing typed after the dash only three moments are offered; a first letter brings
        // in others, such as "AMANECER".
        QCOMPARE(mostradas(vista), QStringList({"DÍA", "TARDE", "NOCHE"}));
        teclear(vista, QStringLiteral("A"));
        QCOMPARE(mostradas(vista), QStringList({"AMANECER", "ANOCHECER"}));
        QTest::keyClick(&vista, Qt::Key_Down);
        QTest::keyClick(&vista, Qt::Key_Return);
        // The extra space typed to bring up the list is replaced along with the "A", so just one
        // remains after the dash.
        QCOMPARE(linea(vista, 3), QStringLiteral("INT. Casa de Ana - ANOCHECER"));
        QCOMPARE(vista.documento()->blockCount(), 4);
    }

    // The list offers "NOCHE" while "noche" is typed: taking that entry completes nothing, so
    // Enter does what it does without a list and the next line starts, where the action goes.
    void unaEntradaIgualALoEscritoDejaPasarElIntro()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|scene_heading|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 0);

        teclear(vista, QStringLiteral("int. cocina de marta - noche"));
        QCOMPARE(mostradas(vista), QStringList({"NOCHE"}));
        QTest::keyClick(&vista, Qt::Key_Return);

        QVERIFY(!vista.cajaMostrada());
        QCOMPARE(vista.documento()->blockCount(), 2);
        // Compared in capitals because the case of the stored heading isn't what this test is
        // about.
        QCOMPARE(linea(vista, 0).toUpper(), QStringLiteral("INT. COCINA DE MARTA - NOCHE"));
        QCOMPARE(vista.cursor().blockNumber(), 1);
        QCOMPARE(tipo(vista, 1), QStringLiteral("action"));
        teclear(vista, QStringLiteral("MARTA ABRE LA NEVERA."));
        QCOMPARE(linea(vista, 0).toUpper(), QStringLiteral("INT. COCINA DE MARTA - NOCHE"));
        QCOMPARE(linea(vista, 1), QStringLiteral("MARTA ABRE LA NEVERA."));

        // An entry that does complete the line is taken, and Enter adds no line then.
        ponerCursor(vista, 0, int(linea(vista, 0).size()));
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QVERIFY(linea(vista, 0).toUpper().endsWith(QStringLiteral("- NOC")));
        QCOMPARE(mostradas(vista), QStringList({"NOCHE"}));
        QTest::keyClick(&vista, Qt::Key_Return);
        QCOMPARE(vista.documento()->blockCount(), 2);
        QCOMPARE(linea(vista, 0).toUpper(), QStringLiteral("INT. COCINA DE MARTA - NOCHE"));
    }

    void extensionesYNombres()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|character|Marta (CONT'D)", "e2|dialogue|Hola.",
                                   "e3|character|ANA", "e4|dialogue|Adiós.", "e5|character|"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 4, 0);

        // A name is offered whatever the case typed, in the case it was first written.
        teclear(vista, QStringLiteral("m"));
        // The "(CONT'D)" of the earlier cue is not part of the name offered.
        QCOMPARE(mostradas(vista), QStringList({"Marta"}));
        teclear(vista, QStringLiteral("arta"));
        // A name typed in full offers nothing, unlike "noche" in a heading, which keeps its entry.
        QCOMPARE(mostradas(vista), QStringList());
        teclear(vista, QStringLiteral(" ("));
        QCOMPARE(mostradas(vista), VistaGuion::etiquetasPersonaje);
        QTest::keyClick(&vista, Qt::Key_Return);
        // The label takes the place of the bracket already typed, so it isn't doubled, and the
        // name keeps its typed case.
        QCOMPARE(linea(vista, 4), QStringLiteral("marta (V.O.)"));
        QCOMPARE(tipo(vista, 4), QStringLiteral("character"));
    }

    void clicEnUnaFila()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|scene_heading|X"}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 0, 1);
        // The list is brought up by a key, so the only letter is erased to get the full set on an
        // empty line.
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QCOMPARE(mostradas(vista), VistaGuion::prefijosEscena);

        // Below the last row nothing is chosen.
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, puntoDeFila(vista, 4.05));
        QCOMPARE(linea(vista, 0), QString());

        ponerCursor(vista, 0, 0);
        // Typing and erasing again brings the list up afresh, whatever the missed click did to it.
        teclear(vista, QStringLiteral("X"));
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QCOMPARE(mostradas(vista), VistaGuion::prefijosEscena);
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, puntoDeFila(vista, 1.5));
        // The second row is taken though the highlight starts on the first: a click goes by the
        // pointer.
        QCOMPARE(linea(vista, 0), QStringLiteral("EXT. "));
        QVERIFY(!vista.cajaMostrada());
    }

    void bajoElRenglonYSeCierraAlCambiarDeParrafo()
    {
        VistaGuion vista;
        vista.mostrar(renglonesDe({"e1|action|Llueve.", "e2|character|ANA ", "e3|dialogue|Hola."}));
        QVERIFY(mostrarYEnfocar(vista));
        ponerCursor(vista, 1, 4);
        teclear(vista, QStringLiteral("("));
        QCOMPARE(mostradas(vista), VistaGuion::etiquetasPersonaje);

        // Under the cue's line, where its text starts, in the text's own points.
        const CajaSugerencias *caja = vista.cajaSugerencias();
        const QTextBlock cue = vista.documento()->findBlockByNumber(1);
        const QRectF linea = vista.documento()->documentLayout()->blockBoundingRect(cue);
        QCOMPARE(caja->pos().x(),
                 EstiloGuion::parrafo(QStringLiteral("character"), true).leftMargin());
        // At least 4 below the line; the 0.01 absorbs rounding in the layout's fractions.
        QVERIFY(caja->pos().y() >= linea.bottom() + 4 - 0.01);
        // The box's position is relative to its parent, so comparing it with layout coordinates
        // holds only while that parent is the text item.
        QCOMPARE(caja->parentItem(), vista.scene()->focusItem());

        ponerCursor(vista, 2, 0);
        QVERIFY(!vista.cajaMostrada());
        // Hiding the box isn't enough: m_aceptar must be unset too once the caret leaves the
        // paragraph.
        QVERIFY(!vista.m_aceptar);
    }

    void medidasDeLaCaja()
    {
        CajaSugerencias caja;
        caja.mostrar({});
        QCOMPARE(caja.tamano(), QSizeF(160, 8));
        QStringList diez;
        for (int i = 0; i < 10; ++i)
            diez.append(QStringLiteral("A"));
        caja.mostrar(diez);
        // Ten entries add 280 to the empty box's height of 8, or 28 each, while short text stays
        // at the minimum width of 160.
        QCOMPARE(caja.tamano(), QSizeF(160, 288));
        const QString larga = QStringLiteral("UNA UBICACIÓN MUY LARGA DE VERDAD, CON SU CALLE");
        caja.mostrar({larga});
        const qreal ancho = QFontMetricsF(CajaSugerencias::fuente()).horizontalAdvance(larga);
        // Makes sure the text really outgrows the minimum; otherwise the width checked next would
        // prove nothing.
        QVERIFY(ancho > 160);
        QCOMPARE(caja.tamano().width(), std::ceil(ancho) + 24);
        QCOMPARE(caja.resaltada(), 0);
    }

    // The place is what stands between the prefix and the dash, in its own case. An empty `lugar`
    // means none is expected, as when the prefix is missing.
    void ubicacion_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("lugar");
        QTest::newRow("lugar y momento") << "INT. COCINA - DÍA"
                                         << "COCINA";
        QTest::newRow("en minúsculas") << "ext./int. coche de luis"
                                       << "coche de luis";
        QTest::newRow("sólo el prefijo") << "INT." << QString();
        QTest::newRow("prefijo y guion") << "INT. - NOCHE" << QString();
        QTest::newRow("sin prefijo") << "COCINA - DÍA" << QString();
    }

    void ubicacion()
    {
        QFETCH(QString, encabezado);
        QFETCH(QString, lugar);
        const std::optional<QString> hallado = VistaGuion::ubicacion(encabezado);
        QCOMPARE(hallado.value_or(QString()), lugar);
        // An optional holding an empty string would pass the comparison above, so this one insists
        // on no value at all.
        QCOMPARE(hallado.has_value(), !lugar.isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_Autocompletado)
#include "tst_Autocompletado.moc"
