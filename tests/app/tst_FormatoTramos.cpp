/*
 * Checks character formatting in the script view by a round trip: escena supplies lines of
 * formatted runs, mostrar loads them, a selection is set, a format command runs, and leerRenglones
 * reads the lines back for comparison. Some tests also look at the document itself, because a
 * heading is bold through its type and that weight does not appear in the runs read back. The
 * previous list of lines is passed to leerRenglones, and the ids are expected to survive. Each
 * test builds its own view, so no text or selection carries over between tests.
 */
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace EstiloGuion;

namespace {

using Formato = QMap<QString, QString>;

// Serves both as the key in a run's format map and as the property name given to alternarFormato.
const QString peso = QStringLiteral("font-weight");

Renglon renglon(const QString &id, const QString &tipo, const QList<Tramo> &tramos)
{
    return Renglon(id, tipo, tramos);
}

// A heading, an action line with a bold and italic word, and a dialogue line.
QList<Renglon> escena()
{
    // The tests count on these lengths. The heading has 19 characters, so the action line starts
    // at document position 20; inside it "Marta " covers 0 to 6, "cuenta" 6 to 12 and " monedas."
    // 12 to 21.
    return {renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"),
                    {Tramo {QStringLiteral("int. cocina - noche"), {}}}),
            renglon(QStringLiteral("e00000002"), QStringLiteral("action"),
                    {Tramo {QStringLiteral("Marta "), {}},
                     Tramo {QStringLiteral("cuenta"),
                            {{peso, QStringLiteral("bold")},
                             {QStringLiteral("font-style"), QStringLiteral("italic")},
                             {QStringLiteral("color"), QStringLiteral("#ff0000")}}},
                     Tramo {QStringLiteral(" monedas."), {}}}),
            renglon(QStringLiteral("e00000003"), QStringLiteral("dialogue"),
                    {Tramo {QStringLiteral("No alcanza."), {}}})};
}

// Selects [desde, hasta) of the whole text.
void seleccionar(VistaGuion &vista, int desde, int hasta)
{
    QTextCursor cursor(vista.documento());
    cursor.setPosition(desde);
    // KeepAnchor leaves the anchor at desde and moves only the position, which is what makes a
    // selection. With desde equal to hasta the cursor selects nothing.
    cursor.setPosition(hasta, QTextCursor::KeepAnchor);
    vista.ponerCursor(cursor);
}

int inicioDe(VistaGuion &vista, int bloque)
{
    return vista.documento()->findBlockByNumber(bloque).position();
}

// charFormat() describes the character before the cursor, so the cursor goes one past the
// character asked about. The weight is the displayed one, whether it comes from the line's type or
// from its run.
bool negritaEn(VistaGuion &vista, int posicion)
{
    QTextCursor cursor(vista.documento());
    cursor.setPosition(posicion + 1);
    return cursor.charFormat().fontWeight() >= QFont::DemiBold;
}

} // namespace

class tst_FormatoTramos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A value left in the settings by an earlier run must not decide how the views are drawn,
        // since one test compares the text colour.
        QSettings().remove(QStringLiteral("modoNoche"));
    }

    void negritaEnEncabezadoYEnAccion()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = escena();
        vista.mostrar(renglones);

        // A heading is bold by its type: toggling writes "normal" and shows it plain.
        seleccionar(vista, 0, 4);
        vista.alternarFormato(peso);
        QVERIFY(vista.editado);
        QVERIFY(!negritaEn(vista, 0));
        // Position 5 is the "c" of "cocina", just outside the selected "int.", and keeps the
        // heading's weight.
        QVERIFY(negritaEn(vista, 5));
        QList<Renglon> leidos = vista.leerRenglones(renglones);
        // The heading's single run is split at the end of the selection, and the untouched part
        // keeps an empty format map instead of an explicit "bold".
        QCOMPARE(leidos.at(0).tramos,
                 QList<Tramo>({Tramo {QStringLiteral("int."), {{peso, QStringLiteral("normal")}}},
                               Tramo {QStringLiteral(" cocina - noche"), {}}}));
        QCOMPARE(leidos.at(0).id, renglones.at(0).id);

        // An action line is plain by its type: toggling writes "bold".
        const int accion = inicioDe(vista, 1);
        seleccionar(vista, accion, accion + 5);
        vista.alternarFormato(peso);
        // The lines just read become the reference for the next reading, so the heading's earlier
        // change stays in the comparison base.
        leidos = vista.leerRenglones(leidos);
        QCOMPARE(leidos.at(1).tramos.first(),
                 (Tramo {QStringLiteral("Marta"), {{peso, QStringLiteral("bold")}}}));
        QVERIFY(negritaEn(vista, accion));

        // Toggling again from a bold first character clears the bold of the whole selection.
        seleccionar(vista, accion, accion + 12);
        vista.alternarFormato(peso);
        leidos = vista.leerRenglones(leidos);
        // On a plain line, clearing bold removes the key instead of writing "normal". "Marta" and
        // the space after it then have equal formats and come back as one run, while "cuenta"
        // loses its weight but keeps italic and colour.
        QCOMPARE(leidos.at(1).tramos.at(0), Tramo({QStringLiteral("Marta "), {}}));
        QCOMPARE(leidos.at(1).tramos.at(1),
                 (Tramo {QStringLiteral("cuenta"),
                         {{QStringLiteral("font-style"), QStringLiteral("italic")},
                          {QStringLiteral("color"), QStringLiteral("#ff0000")}}}));
    }

    void elPrimerCaracterDecideLaDireccion_data()
    {
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<int>("desde"); // inside the action line
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // empty: removed from every run

        // Offset 6 is the first letter of "cuenta", which is italic, so the toggle removes italics
        // from there to the end of the line. Offset 0, in the next row, is plain and turns them
        // on.
        QTest::newRow("cursiva desde una palabra en cursiva")
            << QStringLiteral("font-style") << 6 << QStringLiteral("font-style") << QString();
        QTest::newRow("cursiva desde una palabra sin ella")
            << QStringLiteral("font-style") << 0 << QStringLiteral("font-style")
            << QStringLiteral("italic");
        // A property name that is neither weight nor style is taken as underline and stored under
        // text-decoration.
        QTest::newRow("subrayado con cualquier otro nombre")
            << QStringLiteral("lo-que-sea") << 0 << QStringLiteral("text-decoration")
            << QStringLiteral("underline");
        QTest::newRow("negrita desde una palabra en negrita")
            << QStringLiteral("font-weight") << 6 << peso << QString();
    }

    void elPrimerCaracterDecideLaDireccion()
    {
        QFETCH(QString, propiedad);
        QFETCH(int, desde);
        QFETCH(QString, clave);
        QFETCH(QString, valor);

        VistaGuion vista;
        const QList<Renglon> renglones = escena();
        vista.mostrar(renglones);
        const int accion = inicioDe(vista, 1);
        // length() counts the paragraph separator, so one is taken off to stop at the line's last
        // character: 22 - 1 = 21 for the action line.
        const int fin = accion + vista.documento()->findBlockByNumber(1).length() - 1;
        seleccionar(vista, accion + desde, fin);
        vista.alternarFormato(propiedad);
        const Renglon leido = vista.leerRenglones(renglones).at(1);
        int cubiertos = 0;
        int posicion = 0;
        // posicion is the offset at which the run starts. Runs that start before the selection are
        // skipped; from offset 6 that is "Marta ". A missing key reads as an empty string, which
        // is how a removed property matches its row.
        for (const Tramo &tramo : leido.tramos) {
            if (posicion >= desde) {
                ++cubiertos;
                QCOMPARE(tramo.formato.value(clave), valor);
            }
            posicion += int(tramo.texto.size());
        }
        // Without this the test would pass when no run started inside the selection and nothing
        // had been compared.
        QVERIFY(cubiertos > 0);
    }

    void limpiarEncabezadoLoDejaEnNegrita()
    {
        VistaGuion vista;
        QList<Renglon> renglones = escena();
        // The new run carries no font-weight, so the bold seen after clearing can only come from
        // the heading's type.
        renglones[0].tramos
            = {Tramo {QStringLiteral("int. cocina"),
                      {{QStringLiteral("color"), QStringLiteral("#00ff00")},
                       {QStringLiteral("text-decoration"), QStringLiteral("underline")},
                       {QStringLiteral("font-family"), QStringLiteral("Courier")},
                       {QStringLiteral("font-size"), QStringLiteral("18pt")}}}};
        vista.mostrar(renglones);
        seleccionar(vista, 0, 4);
        vista.limpiarFormato();

        const QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.at(0).tramos.first(), Tramo({QStringLiteral("int."), {}}));
        QVERIFY(negritaEn(vista, 0));
        QTextCursor cursor(vista.documento());
        cursor.setPosition(1);
        const QTextCharFormat limpio = cursor.charFormat();
        QVERIFY(!limpio.fontUnderline());
        // Clearing returns the selected text to the view's base look, colorTexto() at 12 points,
        // instead of leaving it without colour or size.
        QCOMPARE(limpio.foreground().color(), colorTexto());
        QCOMPARE(limpio.fontPointSize(), 12.0);
    }

    void aplicarYQuitarUnaPropiedadEnDosRenglones()
    {
        VistaGuion vista;
        const QList<Renglon> renglones = escena();
        vista.mostrar(renglones);
        const QTextBlockFormat formatoAccion
            = vista.documento()->findBlockByNumber(1).blockFormat();
        const int dialogo = inicioDe(vista, 2);
        // The selection crosses a paragraph boundary: the whole action line and the "No" of the
        // dialogue.
        seleccionar(vista, inicioDe(vista, 1), dialogo + 2);
        vista.aplicarFormato(QStringLiteral("background-color"), QStringLiteral("#fde047"));

        QList<Renglon> leidos = vista.leerRenglones(renglones);
        QCOMPARE(leidos.size(), 3);
        for (int i : {1, 2}) {
            QCOMPARE(leidos.at(i).id, renglones.at(i).id);
            QCOMPARE(leidos.at(i).tipo, renglones.at(i).tipo);
        }
        for (const Tramo &tramo : leidos.at(1).tramos)
            QCOMPARE(tramo.formato.value(QStringLiteral("background-color")),
                     QStringLiteral("#fde047"));
        QCOMPARE(leidos.at(2).tramos.first(),
                 (Tramo {QStringLiteral("No"),
                         {{QStringLiteral("background-color"), QStringLiteral("#fde047")}}}));
        // Each paragraph keeps its own paragraph format.
        QCOMPARE(vista.documento()->findBlockByNumber(1).blockFormat(), formatoAccion);

        vista.aplicarFormato(QStringLiteral("background-color"), std::nullopt);
        leidos = vista.leerRenglones(leidos);
        // Once the colour is gone, "No" and " alcanza." have equal formats again and must rejoin
        // into the original single run, or this comparison of whole lines fails.
        QCOMPARE(leidos.at(2), renglones.at(2));
        QCOMPARE(leidos.at(1).tramos, renglones.at(1).tramos);
    }

    void sinCambioSiNoSePuede_data()
    {
        QTest::addColumn<bool>("sugiriendo");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("seleccion");
        QTest::addColumn<bool>("aviso");

        // Suggestion mode is the one case that tells the user; a read-only view and an empty
        // selection do nothing in silence.
        QTest::newRow("modo sugerencia") << true << true << true << true;
        QTest::newRow("solo lectura") << false << false << true << false;
        QTest::newRow("sin selección") << false << true << false << false;
    }

    void sinCambioSiNoSePuede()
    {
        QFETCH(bool, sugiriendo);
        QFETCH(bool, editable);
        QFETCH(bool, seleccion);
        QFETCH(bool, aviso);

        VistaGuion vista;
        const QList<Renglon> renglones = escena();
        vista.mostrar(renglones);
        vista.sugiriendo = sugiriendo;
        vista.ponerEditable(editable);
        QStringList avisos;
        QObject::connect(&vista, &VistaGuion::avisoPedido, &vista,
                         [&](const QString &texto) { avisos.append(texto); });
        seleccionar(vista, 0, seleccion ? 6 : 0);
        vista.alternarFormato(peso);
        vista.limpiarFormato();

        QVERIFY(!vista.editado);
        QCOMPARE(vista.leerRenglones(renglones), renglones);
        // alternarFormato and limpiarFormato are both refused, and each one gives its own notice,
        // hence two.
        QCOMPARE(avisos.size(), aviso ? 2 : 0);
        if (aviso)
            QVERIFY(
                avisos.first().startsWith(QStringLiteral("En modo sugerencia sólo se propone")));
    }
};

REGISTRAR_PRUEBA(tst_FormatoTramos)
#include "tst_FormatoTramos.moc"
