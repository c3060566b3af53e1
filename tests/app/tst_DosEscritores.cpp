// Two writers on one script, each typing real keys into a real script text view whose lines live
// in a document of the real collaboration core; what one hands back reaches the other's document,
// whose view then shows it. Whatever the other writer's change, the local caret and selection
// stay on the text they were on, and no key typed is lost, even a key typed while the other
// writer's change is on its way into the editor window.
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"

#include "DosEscritores.h"
#include "EntornoSesion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "EscritorDeActualizacion.h"
#include "RegistroPruebas.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace DosEscritores;

class tst_DosEscritores : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_entorno.iniciar("tst_DosEscritores").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // Two writers at their own views edit one paragraph at once with real keys: one types,
    // pastes, cuts or deletes words while the other presses Enter or Backspace in it, then undo
    // and redo. Each step is "A ..." or "B ..." (a step of `Escritor::hacer`), or "A>" / "B>"
    // (that writer hands its typing to the other, who first hands back its own). Both views and
    // both documents end with `esperados`: every word where it was typed, none lost, none doubled.
    void dosVentanasEnUnParrafo_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("esperados");
        const QString t = QStringLiteral("INT. CASA - NOCHE");
        QTest::newRow("escribir dentro mientras el otro pulsa Enter antes")
            << QStringList {"uno dos tres cuatro"}
            << QStringList {"A @1:13", "A X ", "B @1:8", "B <Enter>", "A>", "B>"}
            << QStringList {t, "uno dos ", "tres X cuatro"};
        QTest::newRow("escribir al final mientras el otro pulsa Enter antes")
            << QStringList {"uno dos tres cuatro"}
            << QStringList {"A @1:-1", "A  fin", "B @1:8", "B <Enter>", "B>", "A>"}
            << QStringList {t, "uno dos ", "tres cuatro fin"};
        QTest::newRow("pegar al final mientras el otro pulsa Enter antes")
            << QStringList {"uno dos tres cuatro"}
            << QStringList {"A sel:1:0:3", "A <Copiar>", "A @1:-1", "A  ", "A <Pegar>",
                            "B @1:8",      "B <Enter>",  "A>",      "B>"}
            << QStringList {t, "uno dos ", "tres cuatro uno"};
        QTest::newRow("dos Enter en un párrafo y escribir en las líneas nuevas")
            << QStringList {"uno dos tres cuatro"}
            << QStringList {"A @1:8", "A <Enter>", "B @1:13", "B <Enter>", "A>",
                            "B>",     "A Ana ",    "B Beto ", "A>",        "B>"}
            << QStringList {t, "uno dos ", "Ana tres ", "Beto cuatro"};
        QTest::newRow("cortar y pegar arriba mientras el otro pulsa Enter delante, y deshacer")
            << QStringList {"uno dos ", "tres cuatro"}
            << QStringList {"A sel:2:5:11", "A <Cortar>", "A @1:-1", "A <Pegar>",    "B @2:5",
                            "B <Enter>",    "A>",         "B>",      "A <Deshacer>", "A>"}
            << QStringList {t, "uno dos ", "tres ", "cuatro"};
        QTest::newRow("borrar una palabra mientras el otro une la línea con Backspace")
            << QStringList {"uno dos ", "tres cuatro"}
            << QStringList {"A sel:2:0:5", "A <Backspace>", "B @2:0", "B <Backspace>", "A>", "B>"}
            << QStringList {t, "uno dos cuatro"};
        QTest::newRow("escribir mientras el otro pulsa Enter y Backspace en el mismo sitio")
            << QStringList {"uno dos tres cuatro"}
            << QStringList {"A @1:13", "A X ", "B @1:8",  "B <Enter>", "B>", "B <Backspace>",
                            "A>",      "B>",   "A @1:-1", "A  Y",      "A>"}
            << QStringList {t, "uno dos tres X cuatro Y"};
        QTest::newRow("deshacer un Enter tras el deshacer y rehacer del otro")
            << QStringList {"uno dos tres"}
            << QStringList {"B @1:0",       "B NUEVA ",    "B>", "A @1:10",      "A <Enter>", "A>",
                            "B <Deshacer>", "B <Rehacer>", "B>", "A <Deshacer>", "A>"}
            << QStringList {t, "NUEVA uno dos tres"};
    }
    void dosVentanasEnUnParrafo()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, esperados);
        Pareja pareja(lineas);
        QVERIFY(QTest::qWaitForWindowActive(&pareja.ventana));
        Escritor &ana = *pareja.ana;
        Escritor &beto = *pareja.beto;
        for (const QString &paso : std::as_const(pasos)) {
            Escritor &quien = paso.startsWith(u'A') ? ana : beto;
            Escritor &otro = paso.startsWith(u'A') ? beto : ana;
            if (paso.size() == 2 && paso.at(1) == u'>') {
                // What the other typed meanwhile goes into its own document before the merge,
                // to be handed on later.
                otro.pendientes = otro.entregar();
                quien.entregarA(otro);
            } else
                quien.hacer({paso.mid(2)});
        }
        // Whatever either made of its own while merging reaches the other.
        ana.entregarA(beto);
        beto.entregarA(ana);
        QCOMPARE(parrafos(*ana.vista), esperados);
        QCOMPARE(parrafos(*beto.vista), esperados);
        QCOMPARE(textosDe(ana.documento), esperados);
        QCOMPARE(textosDe(beto.documento), esperados);
    }

    // Both writers put the caret at one place of a paragraph and take turns, one word each; each
    // word reaches the other before they type again. The other writer's word, arriving right at
    // a caret, goes after it, so each writer's words stay together in the order typed, and no
    // word is ever put inside one being typed.
    void turnosEnUnParrafo_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("formaAna");
        QTest::addColumn<QString>("formaBeto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("al final") << "Fin:" << -1 << " Rojo%1."
                                  << " Verde%1."
                                  << "Fin: Verde1. Verde2. Verde3. Verde4. Rojo1. Rojo2. Rojo3. "
                                     "Rojo4.";
        QTest::newRow("en medio") << "Antes. Después." << 6 << " Rojo%1."
                                  << " Verde%1."
                                  << "Antes. Verde1. Verde2. Verde3. Verde4. Rojo1. Rojo2. Rojo3. "
                                     "Rojo4. Después.";
        QTest::newRow("al inicio") << "fin." << 0 << "Rojo%1 "
                                   << "Verde%1 "
                                   << "Verde1 Verde2 Verde3 Verde4 Rojo1 Rojo2 Rojo3 Rojo4 fin.";
    }
    void turnosEnUnParrafo()
    {
        QFETCH(QString, linea);
        QFETCH(int, columna);
        QFETCH(QString, formaAna);
        QFETCH(QString, formaBeto);
        QFETCH(QString, esperado);
        Pareja pareja(linea);
        QVERIFY(QTest::qWaitForWindowActive(&pareja.ventana));
        Escritor &ana = *pareja.ana;
        Escritor &beto = *pareja.beto;
        ana.vista->ponerCursor(cursorEn(*ana.vista, 1, columna));
        beto.vista->ponerCursor(cursorEn(*beto.vista, 1, columna));

        for (int turno = 1; turno <= 4; ++turno) {
            ana.escribir(formaAna.arg(turno));
            ana.entregarA(beto);
            beto.escribir(formaBeto.arg(turno));
            beto.entregarA(ana);
        }

        const QStringList final {"INT. CASA - NOCHE", esperado};
        QCOMPARE(parrafos(*ana.vista), final);
        QCOMPARE(parrafos(*beto.vista), final);
        QCOMPARE(textosDe(ana.documento), final);
        QCOMPARE(textosDe(beto.documento), final);
    }

    // A selection keeps to its text when the other writer inserts before it in its line, right
    // at its start or right at its end: the keys then typed replace just that text.
    void laSeleccionSigueSuTexto_data()
    {
        QTest::addColumn<int>("columnaBeto");
        QTest::addColumn<QString>("escritoBeto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("antes") << 0 << "Cero "
                               << "Cero uno X tres";
        QTest::newRow("en su inicio") << 4 << "y "
                                      << "uno y X tres";
        QTest::newRow("en su final") << 7 << " y"
                                     << "uno X y tres";
    }
    void laSeleccionSigueSuTexto()
    {
        QFETCH(int, columnaBeto);
        QFETCH(QString, escritoBeto);
        QFETCH(QString, esperado);
        Pareja pareja("uno dos tres");
        QVERIFY(QTest::qWaitForWindowActive(&pareja.ventana));
        Escritor &ana = *pareja.ana;
        Escritor &beto = *pareja.beto;
        QTextCursor seleccion = cursorEn(*ana.vista, 1, 4);
        seleccion.setPosition(seleccion.position() + 3, QTextCursor::KeepAnchor);
        ana.vista->ponerCursor(seleccion);
        QCOMPARE(ana.vista->cursor().selectedText(), u"dos");

        beto.vista->ponerCursor(cursorEn(*beto.vista, 1, columnaBeto));
        beto.escribir(escritoBeto);
        beto.entregarA(ana);
        QCOMPARE(ana.vista->cursor().selectedText(), u"dos");

        ana.escribir(QStringLiteral("X"));
        ana.entregarA(beto);
        const QStringList final {"INT. CASA - NOCHE", esperado};
        QCOMPARE(parrafos(*ana.vista), final);
        QCOMPARE(parrafos(*beto.vista), final);
        QCOMPARE(textosDe(beto.documento), final);
    }

    // The other writer changes the paragraph of Ana's caret or selection, across paragraphs or
    // at both sides of it in one hand-back; then Ana types. The caret and the selection stayed on
    // their characters, so the keys land where she aimed them: a split before the caret takes
    // it to the new line with its text, a join keeps it after the same characters, each end of
    // a selection keeps to its own text, a line that moved takes the caret along, and a letter
    // that an accent lengthened at a selection's end is taken whole.
    void elCaretSigueSusLetras_data()
    {
        // The lines after the heading; Ana's selection as paragraph, first and last column (-1
        // the paragraph's end); the other writer's steps (see `Escritor::hacer`); what Ana types;
        // the lines after the heading at the end.
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QList<int>>("seleccion");
        QTest::addColumn<QStringList>("pasosBeto");
        QTest::addColumn<QString>("escritoAna");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("Enter antes del caret")
            << QStringList {"Uno dos tres"} << QList<int> {1, -1, -1}
            << QStringList {"@1:3", "<Enter>"} << " X." << QStringList {"Uno", " dos tres X."};
        QTest::newRow("Enter tras el caret")
            << QStringList {"Uno dos tres"} << QList<int> {1, 3, 3}
            << QStringList {"@1:7", "<Enter>"} << "X" << QStringList {"UnoX dos", " tres"};
        QTest::newRow("Enter en el caret al final")
            << QStringList {"Uno dos."} << QList<int> {1, -1, -1}
            << QStringList {"@1:-1", "<Enter>", "Otra."} << " Tres."
            << QStringList {"Uno dos. Tres.", "Otra."};
        QTest::newRow("Enter en el caret en medio")
            << QStringList {"Uno dos"} << QList<int> {1, 3, 3} << QStringList {"@1:3", "<Enter>"}
            << "X" << QStringList {"UnoX", " dos"};
        // A line opened next to the caret's line or a break right at the caret leaves the caret
        // on its line: Ana's empty line stays hers while Beto opens a line above it and changes
        // one below in the same hand-back.
        QTest::newRow("renglón nuevo sobre su renglón vacío")
            << QStringList {"Uno", "", "dos"} << QList<int> {2, 0, 0}
            << QStringList {"@1:-1", "<Enter>", "Beto.", "@4:-1", "!"} << "Ana."
            << QStringList {"Uno", "Beto.", "Ana.", "dos!"};
        QTest::newRow("renglón vacío nuevo sobre su renglón vacío")
            << QStringList {"Uno", "", "dos"} << QList<int> {2, 0, 0}
            << QStringList {"@1:-1", "<Enter>", "@4:-1", "!"} << "Ana."
            << QStringList {"Uno", "", "Ana.", "dos!"};
        QTest::newRow("su renglón se une arriba")
            << QStringList {"Uno dos", "tres cuatro"} << QList<int> {2, 4, 4}
            << QStringList {"@2:0", "<Backspace>"} << "X" << QStringList {"Uno dostresX cuatro"};
        QTest::newRow("el de abajo se une al suyo")
            << QStringList {"Uno dos", "tres"} << QList<int> {1, 3, 3}
            << QStringList {"@2:0", "<Backspace>"} << "X" << QStringList {"UnoX dostres"};
        QTest::newRow("reemplazar todo a ambos lados")
            << QStringList {"Ana mira. Ana sale."} << QList<int> {1, 9, 9}
            << QStringList {"Todo:Ana:Anabel"} << "X" << QStringList {"Anabel mira.X Anabel sale."};
        QTest::newRow("a ambos bordes de la selección")
            << QStringList {"uno dos tres"} << QList<int> {1, 4, 7}
            << QStringList {"@1:4", "y ", "@1:9", " y"} << "X" << QStringList {"uno y X y tres"};
        QTest::newRow("su renglón se mueve")
            << QStringList {"Uno.", "Dos.", "Tres."} << QList<int> {2, 2, 2}
            << QStringList {"mover:2:3"} << "X" << QStringList {"Uno.", "Tres.", "DoXs."};
        QTest::newRow("otro renglón se mueve sobre el suyo")
            << QStringList {"Uno.", "Dos.", "Tres."} << QList<int> {2, 2, 2}
            << QStringList {"mover:3:1"} << "X" << QStringList {"Tres.", "Uno.", "DoXs."};
        QTest::newRow("acento al final de la selección")
            << QStringList {"Jose come."} << QList<int> {1, 0, 4}
            << QStringList {"@1:4", QStringLiteral("\u0301")} << "X" << QStringList {"X come."};
    }
    void elCaretSigueSusLetras()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QList<int>, seleccion);
        QFETCH(QStringList, pasosBeto);
        QFETCH(QString, escritoAna);
        QFETCH(QStringList, esperado);
        Pareja pareja(lineas);
        QVERIFY(QTest::qWaitForWindowActive(&pareja.ventana));
        Escritor &ana = *pareja.ana;
        Escritor &beto = *pareja.beto;
        ana.vista->ponerCursor(seleccionEn(*ana.vista, seleccion));

        beto.hacer(pasosBeto);
        if (QTest::currentTestFailed())
            return;
        beto.entregarA(ana);
        QCOMPARE(parrafos(*ana.vista), parrafos(*beto.vista));
        ana.escribir(escritoAna);
        ana.entregarA(beto);

        const QStringList final = QStringList {"INT. CASA - NOCHE"} + esperado;
        QCOMPARE(parrafos(*ana.vista), final);
        QCOMPARE(parrafos(*beto.vista), final);
        QCOMPARE(textosDe(ana.documento), final);
        QCOMPARE(textosDe(beto.documento), final);
    }

    // The same in an editor window: the other writer's change reaches the window's session,
    // whose update pass shows it, and Ana's keys go through the window to the session.
    void elCaretSigueSusLetrasEnElEditor_data() { elCaretSigueSusLetras_data(); }
    void elCaretSigueSusLetrasEnElEditor()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QList<int>, seleccion);
        QFETCH(QStringList, pasosBeto);
        QFETCH(QString, escritoAna);
        QFETCH(QStringList, esperado);
        const QStringList inicio = QStringList {"INT. CASA - DIA"} + lineas;
        const QString codigo = m_entorno.crearGuion(inicio);
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista), inicio);
        vista.ponerCursor(seleccionEn(vista, seleccion));

        // The other writer, in a window of its own on a copy of the window's document.
        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        beto.hacer(pasosBeto);
        if (QTest::currentTestFailed())
            return;
        const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
        QVERIFY(!cambios.isEmpty());
        sesion->aplicar(cambios);
        QTRY_COMPARE(parrafos(vista), parrafos(*beto.vista));

        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        vista.setFocus();
        escribirEn(vista.viewport(), escritoAna);
        const QStringList final = QStringList {"INT. CASA - DIA"} + esperado;
        QCOMPARE(parrafos(vista), final);
        editor.coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(sesion->renglones()), final);
        QCOMPARE(textosDe(*sesion->documento()), final);
        beto.recibir(nucleo().estado(*sesion->documento()));
        QCOMPARE(parrafos(*beto.vista), final);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }

    // Ana and Beto press Enter in one paragraph at once, Ana before "tres" and Beto before "seis",
    // and once each has the other's Enter they type in turn at the caret, which stayed at the
    // start of the line each Enter made. yjs places lines inserted at one place at once by the
    // writers' numbers, so the rows run with Ana's number the smaller and the larger. Either way
    // both views and both documents read the lines in the order of the text, each writer's words at
    // the start of its own line.
    void enterDeAmbosEnUnParrafo_data()
    {
        QTest::addColumn<bool>("anaMenor");
        QTest::newRow("Ana con el número menor") << true;
        QTest::newRow("Beto con el número menor") << false;
    }
    void enterDeAmbosEnUnParrafo()
    {
        QFETCH(bool, anaMenor);
        // A document draws its writer's number when it opens: the pair is opened again until the
        // numbers come in the row's order.
        std::unique_ptr<Pareja> pareja;
        QStringList deAna;
        QStringList deBeto;
        for (int vez = 0; vez < 64 && !pareja; ++vez) {
            pareja = std::make_unique<Pareja>(
                QStringLiteral("Enter3 uno dos tres cuatro cinco seis siete ocho."));
            QVERIFY(QTest::qWaitForWindowActive(&pareja->ventana));
            pareja->ana->hacer({"@1:15", "<Enter>"});
            pareja->beto->hacer({"@1:33", "<Enter>"});
            deAna = pareja->ana->entregar();
            deBeto = pareja->beto->entregar();
            QCOMPARE(deAna.size(), 1);
            QCOMPARE(deBeto.size(), 1);
            if ((escritorDeActualizacion(deAna.first()) < escritorDeActualizacion(deBeto.first()))
                != anaMenor)
                pareja.reset();
        }
        QVERIFY(pareja);
        Escritor &ana = *pareja->ana;
        Escritor &beto = *pareja->beto;
        for (const QString &actualizacion : std::as_const(deBeto))
            ana.recibir(actualizacion);
        for (const QString &actualizacion : std::as_const(deAna))
            beto.recibir(actualizacion);
        QCOMPARE(parrafos(*ana.vista), parrafos(*beto.vista));

        ana.escribir(QStringLiteral("Ana3 nueva "));
        ana.entregarA(beto);
        beto.escribir(QStringLiteral("Beto3 nueva "));
        beto.entregarA(ana);
        // What Ana's merge of Beto's typing made of its own, if anything, reaches Beto too.
        ana.entregarA(beto);

        const QStringList final {"INT. CASA - NOCHE", "Enter3 uno dos ",
                                 "Ana3 nueva tres cuatro cinco ", "Beto3 nueva seis siete ocho."};
        QCOMPARE(parrafos(*ana.vista), final);
        QCOMPARE(parrafos(*beto.vista), final);
        QCOMPARE(textosDe(ana.documento), final);
        QCOMPARE(textosDe(beto.documento), final);
    }

    // Two editor windows, each on its own session of the script on the stand-in service: Ana
    // types words into a paragraph while Beto, earlier in it, presses Enter and then Backspace at
    // the start of the line it made, again and again, neither waiting for the other before typing.
    // Every word of Ana's stands once, where she typed it, in both windows, both sessions, the
    // service and the offline copy.
    void escribirMientrasElOtroParteYUneEnDosVentanas()
    {
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres cuatro cinco seis."};
        const QString codigo = m_entorno.crearGuion(inicio);
        std::unique_ptr<SesionGuion> sesionAna
            = EntornoSesion::abrir(codigo, EntornoSesion::rapidas);
        std::unique_ptr<SesionGuion> sesionBeto
            = EntornoSesion::abrir(codigo, EntornoSesion::rapidas);
        ControlEditor controlAna;
        ControlEditor controlBeto;
        EditorTexto ana(*sesionAna, controlAna);
        EditorTexto beto(*sesionBeto, controlBeto);
        for (EditorTexto *editor : {&ana, &beto}) {
            editor->resize(900, 700);
            editor->show();
            QTRY_COMPARE(parrafos(editor->vista()), inicio);
        }
        const auto enfocar = [](EditorTexto &editor) {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.vista().setFocus();
        };
        enfocar(ana);
        ana.vista().ponerCursor(cursorEn(ana.vista(), 1, 13));
        enfocar(beto);
        beto.vista().ponerCursor(cursorEn(beto.vista(), 1, 8));

        QString palabras;
        for (int vez = 1; vez <= 6; ++vez) {
            const QString palabra = QStringLiteral("Ana%1 ").arg(vez);
            enfocar(ana);
            escribirEn(ana.vista().viewport(), palabra);
            palabras += palabra;
            enfocar(beto);
            QTest::keyClick(beto.vista().viewport(),
                            vez % 2 == 1 ? Qt::Key_Return : Qt::Key_Backspace);
            // Both hand back what they did before either has the other's change.
            ana.coordinador().vaciar();
            beto.coordinador().vaciar();
            const QStringList esperados = vez % 2 == 1
                ? QStringList {"INT. CASA - DIA", "uno dos ",
                               "tres " + palabras + "cuatro cinco seis."}
                : QStringList {"INT. CASA - DIA",
                               "uno dos tres " + palabras + "cuatro cinco seis."};
            QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana.vista()), esperados, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto.vista()), esperados, 10000);
        }
        const QStringList final {"INT. CASA - DIA",
                                 "uno dos tres " + palabras + "cuatro cinco seis."};
        QTRY_VERIFY_WITH_TIMEOUT(
            EntornoSesion::quieta(*sesionAna) && EntornoSesion::quieta(*sesionBeto), 10000);
        QCOMPARE(EntornoSesion::textos(sesionAna->renglones()), final);
        QCOMPARE(EntornoSesion::textos(sesionBeto->renglones()), final);
        QCOMPARE(m_entorno.textosDelServicio(codigo), final);
        QTRY_COMPARE_WITH_TIMEOUT(EntornoSesion::textosDeLaCopia(codigo), final, 10000);
        sesionAna->cerrar();
        sesionBeto->cerrar();
    }

    // The same at two editor windows, each on its own session of the script on the stand-in
    // service: both Enters go in before either window hands its typing back, and each writer
    // types once the other's Enter has come in. Both windows, both sessions, the service's
    // document and the offline copy read the lines in the order of the text.
    void enterDeAmbosEnDosVentanas()
    {
        const QStringList inicio {"INT. CASA - DIA",
                                  "Enter3 uno dos tres cuatro cinco seis siete ocho."};
        const QString codigo = m_entorno.crearGuion(inicio);
        std::unique_ptr<SesionGuion> sesionAna
            = EntornoSesion::abrir(codigo, EntornoSesion::rapidas);
        std::unique_ptr<SesionGuion> sesionBeto
            = EntornoSesion::abrir(codigo, EntornoSesion::rapidas);
        ControlEditor controlAna;
        ControlEditor controlBeto;
        EditorTexto ana(*sesionAna, controlAna);
        EditorTexto beto(*sesionBeto, controlBeto);
        for (EditorTexto *editor : {&ana, &beto}) {
            editor->resize(900, 700);
            editor->show();
            QTRY_COMPARE(parrafos(editor->vista()), inicio);
        }
        const auto enfocar = [](EditorTexto &editor) {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.vista().setFocus();
        };

        enfocar(ana);
        ana.vista().ponerCursor(cursorEn(ana.vista(), 1, 15));
        QTest::keyClick(ana.vista().viewport(), Qt::Key_Return);
        enfocar(beto);
        beto.vista().ponerCursor(cursorEn(beto.vista(), 1, 33));
        QTest::keyClick(beto.vista().viewport(), Qt::Key_Return);
        // Neither window had the other's Enter when its own went in.
        QCOMPARE(parrafos(ana.vista()),
                 QStringList(
                     {"INT. CASA - DIA", "Enter3 uno dos ", "tres cuatro cinco seis siete ocho."}));
        QCOMPARE(parrafos(beto.vista()),
                 QStringList(
                     {"INT. CASA - DIA", "Enter3 uno dos tres cuatro cinco ", "seis siete ocho."}));
        ana.coordinador().vaciar();
        beto.coordinador().vaciar();
        const QStringList partida {"INT. CASA - DIA", "Enter3 uno dos ", "tres cuatro cinco ",
                                   "seis siete ocho."};
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana.vista()), partida, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto.vista()), partida, 10000);

        enfocar(ana);
        escribirEn(ana.vista().viewport(), QStringLiteral("Ana3 nueva "));
        ana.coordinador().vaciar();
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto.vista()).value(2),
                                  QStringLiteral("Ana3 nueva tres cuatro cinco "), 10000);
        enfocar(beto);
        escribirEn(beto.vista().viewport(), QStringLiteral("Beto3 nueva "));
        beto.coordinador().vaciar();

        const QStringList final {"INT. CASA - DIA", "Enter3 uno dos ",
                                 "Ana3 nueva tres cuatro cinco ", "Beto3 nueva seis siete ocho."};
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana.vista()), final, 10000);
        QCOMPARE(parrafos(beto.vista()), final);
        QTRY_VERIFY_WITH_TIMEOUT(
            EntornoSesion::quieta(*sesionAna) && EntornoSesion::quieta(*sesionBeto), 10000);
        QCOMPARE(EntornoSesion::textos(sesionAna->renglones()), final);
        QCOMPARE(EntornoSesion::textos(sesionBeto->renglones()), final);
        QCOMPARE(m_entorno.textosDelServicio(codigo), final);
        QTRY_COMPARE_WITH_TIMEOUT(EntornoSesion::textosDeLaCopia(codigo), final, 10000);
        sesionAna->cerrar();
        sesionBeto->cerrar();
    }

    // Ctrl+Z in an editor window takes back the writer's own Enter, not the other writer's word
    // that came in after it, and the caret stands where the Enter was: the next key goes there.
    void deshacerSuEnterDejaElCaretDondeEstaba_data()
    {
        // Where Ana presses Enter in "Uno dos" (-1 its end); the lines after the heading at the
        // end, once she typed "X".
        QTest::addColumn<int>("columna");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("en medio") << 3 << QStringList {"UnoX dos", "tres Bis"};
        QTest::newRow("al final") << -1 << QStringList {"Uno dosX", "tres Bis"};
    }
    void deshacerSuEnterDejaElCaretDondeEstaba()
    {
        QFETCH(int, columna);
        QFETCH(QStringList, esperado);
        const QStringList inicio {"INT. CASA - DIA", "Uno dos", "tres"};
        const QString codigo = m_entorno.crearGuion(inicio);
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        // The window's undo and redo keys, as its Edit menu gives them.
        control.acciones().prestarHistorial(editor);
        editor.resize(900, 700);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista), inicio);
        vista.setFocus();
        vista.ponerCursor(cursorEn(vista, 1, columna));
        const int enter = vista.cursor().positionInBlock();
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        editor.coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(sesion->renglones()).size(), inicio.size() + 1);

        // The other writer, on a copy of the window's document, adds a word to the last line.
        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        beto.hacer({"@3:-1", " Bis"});
        const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
        QVERIFY(!cambios.isEmpty());
        sesion->aplicar(cambios);
        QTRY_COMPARE(parrafos(vista), parrafos(*beto.vista));

        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        vista.setFocus();
        QTest::keyClick(vista.viewport(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(parrafos(vista), QStringList({"INT. CASA - DIA", "Uno dos", "tres Bis"}));
        QCOMPARE(vista.cursor().blockNumber(), 1);
        QCOMPARE(vista.cursor().positionInBlock(), enter);
        QVERIFY(!vista.cursor().hasSelection());

        escribirEn(vista.viewport(), QStringLiteral("X"));
        const QStringList final = QStringList {"INT. CASA - DIA"} + esperado;
        QCOMPARE(parrafos(vista), final);
        editor.coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(sesion->renglones()), final);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }

    // Keys typed in an editor window while another writer's change comes in: the session takes
    // the window's text, merges the change and shows it in the same call, and the keys already
    // queued behind that change reach the window after it. They stay, in their place (before
    // the other's word that came right at the caret), and reach the other writer too.
    void teclasMientrasEntraOtroCambio_data()
    {
        QTest::addColumn<int>("parrafoAna");
        QTest::addColumn<int>("parrafoBeto");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("en párrafos distintos")
            << 1 << 2 << QStringList {"INT. CASA - DIA", "Uno. Seis.", "Dos. Cinco."};
        QTest::newRow("en el mismo párrafo")
            << 1 << 1 << QStringList {"INT. CASA - DIA", "Uno. Seis. Cinco.", "Dos."};
    }
    void teclasMientrasEntraOtroCambio()
    {
        QFETCH(int, parrafoAna);
        QFETCH(int, parrafoBeto);
        QFETCH(QStringList, esperado);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Uno.", "Dos."});
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VistaGuion &vista = editor.vista();
        vista.setFocus();
        QTRY_COMPARE(parrafos(vista), QStringList({"INT. CASA - DIA", "Uno.", "Dos."}));
        vista.ponerCursor(cursorEn(vista, parrafoAna, -1));

        // The other writer, in a window of its own on a copy of the window's document.
        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        beto.vista->ponerCursor(cursorEn(*beto.vista, parrafoBeto, -1));
        beto.escribir(QStringLiteral(" Cinco."));
        const QList<Renglon> deBeto = beto.vista->leerRenglones(beto.mostrados);
        const std::optional<QString> cambio
            = nucleo().editar(beto.documento, registros(deBeto), beto.vista->tomarZonasEditadas());
        QVERIFY(cambio);
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        vista.setFocus();

        // The keys wait in the event queue while the change is merged.
        for (const QChar c : QStringLiteral(" Seis.")) {
            const auto tecla = QTest::asciiToKey(c.toLatin1());
            QCoreApplication::postEvent(vista.viewport(),
                                        new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, c));
            QCoreApplication::postEvent(
                vista.viewport(), new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, c));
        }
        sesion->aplicar({remota(*cambio)});
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QCOMPARE(parrafos(vista), esperado);
        editor.coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(sesion->renglones()), esperado);
        QCOMPARE(textosDe(*sesion->documento()), esperado);
        beto.recibir(nucleo().estado(*sesion->documento()));
        QCOMPARE(textosDe(beto.documento), esperado);
        QCOMPARE(parrafos(*beto.vista), esperado);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_DosEscritores)
#include "tst_DosEscritores.moc"
