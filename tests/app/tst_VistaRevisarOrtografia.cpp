// The spelling review sheet in a real editor window: the count, the snippet around a
// misspelling, "Cambiar todas" as one undo step, and a change after the text was rebuilt under
// the sheet.
#include "escritura/VistaRevisarOrtografia.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escritura/CorrectorGuion.h"
#include "menus/EjecutarMenu.h"
#include "plataforma/ServicioOrtografia.h"
#include "texto/CajaSugerencias.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using Contexto = VistaRevisarOrtografia::Contexto;

namespace {

// Reads the visible text block by block. In these tests paragraph 0 is the heading and paragraph 1
// the action line, unless a remote change inserts another in between.
QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

} // namespace

// Each test opens its own editor window through abrir() and works on the sheet found in it, so
// nothing typed in one test reaches the next. The shared environment is reset before each, and the
// whole class depends on an installed Spanish dictionary.
class tst_VistaRevisarOrtografia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // An editor window on a local script whose scene holds `accion`, and its review sheet open.
    struct Ventana
    {
        std::unique_ptr<EditorNativo> editor;
        // Not owned: the sheet is found among the editor's children and dies with it. It stays
        // null when any step of abrir() fails, so it must be checked before use.
        VistaRevisarOrtografia *hoja = nullptr;
    };
    // Goes the way a user would: types a heading and an action line, then opens the sheet from its
    // action. The languages are set and their dictionaries awaited before the sheet opens, so the
    // first count is already made with them.
    Ventana abrir(const QString &accion, const QStringList &idiomas = {u"es-mx"_s})
    {
        Ventana ventana;
        ventana.editor = std::make_unique<EditorNativo>(GuardadoLocal::nuevo(QString(), u"Rev"_s));
        EditorNativo &editor = *ventana.editor;
        // Registers the areas' actions on this window's control before "revisarOrtografia" is
        // asked for by name further down.
        Areas::registrar(editor.control(), editor.sesion());
        editor.resize(1100, 800);
        editor.show();
        editor.activateWindow();
        // Two waits are needed: keys reach only an active window, and the text editor inside it is
        // null until the document has been opened. Either timeout returns with the sheet still
        // null.
        if (!QTest::qWaitForWindowActive(&editor)
            || !QTest::qWaitFor([&editor] { return editor.editor() != nullptr; }, 10000))
            return ventana;
        VistaGuion &vista = editor.editor()->vista();
        vista.setFocus();
        QTest::keyClicks(vista.viewport(), u"INT. CASA - NOCHE"_s);
        // The heading's list of suggestions closes first, or Return would take its choice.
        if (vista.cajaSugerencias() && vista.cajaSugerencias()->mostrada())
            QTest::keyClick(vista.viewport(), Qt::Key_Escape);
        // Return ends the heading and starts the paragraph that takes the action text, which is
        // why the tests look for it at index 1.
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), accion);
        // The typing reaches the script's history as its own step.
        editor.control().vaciar();
        Tareas::esperar(editor.sesion().cambiarConfiguracion(
            {{u"ortografia_idiomas"_s, QJsonArray::fromStringList(idiomas)}}));
        // Without this wait the sheet could open before the dictionaries are ready, and a count
        // taken then would not reflect the languages just chosen.
        ServicioOrtografia::shared().esperar(editor.control().corrector->activos());
        editor.control().acciones().abrir(QStringLiteral("revisarOrtografia"));
        // A sheet that does not open leaves `hoja` empty, which every caller checks.
        if (!QTest::qWaitFor(
                [&editor] { return editor.findChild<VistaRevisarOrtografia *>() != nullptr; },
                5000))
            return ventana;
        ventana.hoja = editor.findChild<VistaRevisarOrtografia *>();
        return ventana;
    }

    // A hidden counter reads as an empty string, so comparing with QString() means "no count on
    // show", whatever text the label still holds.
    static QString cuenta(VistaRevisarOrtografia &hoja)
    {
        auto *etiqueta = hoja.findChild<QLabel *>(u"cuenta"_s);
        return etiqueta->isVisibleTo(&hoja) ? etiqueta->text() : QString();
    }

    // Presses a button the way a user does, after making sure that it can be pressed. A failed
    // QVERIFY leaves this helper only, not the test that called it, but the test is still marked
    // as failed.
    static void pulsar(VistaRevisarOrtografia &hoja, const QString &nombre)
    {
        auto *boton = hoja.findChild<QPushButton *>(nombre);
        QVERIFY(boton && boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_VistaRevisarOrtografia"_s).isEmpty(), "entorno");
        // Skipping in initTestCase() skips every test of the class, so a machine without the
        // dictionary reports a skip rather than a row of failures. The service lists languages as
        // "es_MX", while the script's setting spells them "es-mx".
        if (!ServicioOrtografia::shared().disponibles().contains(u"es_MX"_s))
            QSKIP("falta el diccionario hunspell-es");
    }

    void init() { m_entorno.reiniciar(); }

    // The limit is thirty characters on each side. Ten characters before the word stay whole; of
    // thirty-one, the nearest thirty stay behind an ellipsis. After the word, a space and forty
    // letters make forty-one, so the space and twenty-nine letters remain, followed by the
    // ellipsis. A line break becomes a space.
    void elContextoCortaATreintaYCambiaLosSaltos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QStringList>("esperado");
        const QString diez(10, u'a');
        const QString treintaYUno(31, u'b');
        QTest::newRow("a diez del inicio")
            << diez + u"teh fin"_s << 10 << QStringList {diez, u"teh"_s, u" fin"_s};
        QTest::newRow("a treinta y uno") << treintaYUno
                + u"teh"_s << 31 << QStringList {u"…"_s + QString(30, u'b'), u"teh"_s, QString()};
        QTest::newRow("un salto después")
            << u"teh\nsigue"_s << 0 << QStringList {QString(), u"teh"_s, u" sigue"_s};
        QTest::newRow("más de treinta después")
            << u"teh "_s + QString(40, u'c') << 0
            << QStringList {QString(), u"teh"_s, u" "_s + QString(29, u'c') + u"…"_s};
    }
    void elContextoCortaATreintaYCambiaLosSaltos()
    {
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(QStringList, esperado);
        // The range is a start and a length; 3 fits because the misspelling in each row is "teh".
        const Contexto hecho = VistaRevisarOrtografia::contexto(texto, {inicio, 3});
        QCOMPARE((QStringList {hecho.antes, hecho.palabra, hecho.despues}), esperado);
    }

    void sinFaltasLoDice()
    {
        Ventana ventana = abrir(u"Una casa."_s);
        QVERIFY(ventana.hoja);

        // With nothing to review the counter is hidden, and the message takes the place of the
        // body instead of appearing next to it.
        QCOMPARE(cuenta(*ventana.hoja), QString());
        auto *ninguno = ventana.hoja->findChild<QLabel *>(u"ninguno"_s);
        QVERIFY(ninguno->isVisibleTo(ventana.hoja));
        QCOMPARE(ninguno->text(), u"No se encontró ningún error de ortografía 🎉"_s);
        QVERIFY(!ventana.hoja->findChild<QWidget *>(u"cuerpo"_s)->isVisibleTo(ventana.hoja));
    }

    // With a misspelt word on show, every button shows its whole text at the desktop's font:
    // none is narrower than its text needs, and the sheet's title is not cut either.
    void ningunBotonQuedaCortado()
    {
        Ventana ventana = abrir(u"Una cassa."_s);
        QVERIFY(ventana.hoja);
        // Hidden buttons are skipped in the loop below, so the body must be on show first, or the
        // buttons of interest would not be measured.
        QTRY_VERIFY(ventana.hoja->findChild<QWidget *>(u"cuerpo"_s)->isVisibleTo(ventana.hoja));
        ventana.hoja->adjustSize();
        for (QPushButton *boton : ventana.hoja->findChildren<QPushButton *>()) {
            if (!boton->isVisibleTo(ventana.hoja))
                continue;
            // The button must exceed the drawn width of its own text by at least 8 pixels: a text
            // of 60 needs a button of 68. Measuring with the button's own font keeps the test
            // valid under any desktop font.
            const int texto = boton->fontMetrics().horizontalAdvance(boton->text());
            QVERIFY2(boton->width() >= texto + 8,
                     qPrintable(QStringLiteral("%1: %2 de ancho para %3")
                                    .arg(boton->text())
                                    .arg(boton->width())
                                    .arg(texto)));
        }
    }

    void cambiarTodasEsUnSoloPasoDeDeshacer()
    {
        // English too: the replacement is an English word.
        Ventana ventana = abrir(u"Un teh Teh TEH cassa"_s, {u"es-mx"_s, u"en-us"_s});
        QVERIFY(ventana.hoja);
        VistaRevisarOrtografia &hoja = *ventana.hoja;
        // The three spellings of "teh" count separately, and with "cassa" they make four.
        QCOMPARE(cuenta(hoja), u"1 de 4"_s);
        // The snippet is the text around the word, the word itself in red.
        QCOMPARE(hoja.findChild<QTextEdit *>(u"contexto"_s)->toPlainText(),
                 u"INT. CASA - NOCHE Un teh Teh TEH cassa"_s);
        auto *reemplazo = hoja.findChild<QLineEdit *>(u"reemplazo"_s);
        // An empty replacement has to disable both change buttons; otherwise pressing one would
        // delete the word.
        reemplazo->clear();
        QVERIFY(!hoja.findChild<QPushButton *>(u"cambiar"_s)->isEnabled());
        QVERIFY(!hoja.findChild<QPushButton *>(u"cambiarTodas"_s)->isEnabled());
        QTest::keyClicks(reemplazo, u"the"_s);
        pulsar(hoja, u"cambiarTodas"_s);
        VistaGuion &vista = ventana.editor->editor()->vista();
        // The replacement goes in exactly as typed for all three spellings, so "Teh" and "TEH"
        // become "the" too. Only "cassa" is then left to review.
        QCOMPARE(parrafos(vista).value(1), u"Un the the the cassa"_s);
        QCOMPARE(cuenta(hoja), u"1 de 1"_s);

        pulsar(hoja, u"cerrar"_s);
        // Undo is sent only once the sheet's action counts as closed, and after focus is back in
        // the text, so the command acts on the script and not on the sheet's input field.
        QTRY_VERIFY(!ventana.editor->control().acciones().abierta(u"revisarOrtografia"));
        vista.setFocus();
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("deshacer")),
                               &ventana.editor->control(), {});
        // One undo brings back three replacements, so they must have been recorded as a single
        // step. Separate steps would leave some of the words still changed.
        QTRY_COMPARE(parrafos(vista).value(1), u"Un teh Teh TEH cassa"_s);
    }

    void unCambioRemotoAntesDeCambiarNoEstropeaNada()
    {
        Ventana ventana = abrir(u"Una cassa roja."_s);
        QVERIFY(ventana.hoja);
        VistaRevisarOrtografia &hoja = *ventana.hoja;
        QCOMPARE(cuenta(hoja), u"1 de 1"_s);
        // Another writer's edit rebuilds the text under the sheet: a new line before the word.
        EditorNativo &editor = *ventana.editor;
        // Flushes the typed text into the session first. The rows read on the next line are edited
        // and shown again, so anything still pending would be missing from them.
        editor.control().vaciar();
        QList<Renglon> renglones = editor.sesion().renglones();
        // Inserted between the heading and the action line, so the misspelt word moves from
        // paragraph 1 to paragraph 2 while the sheet still shows it.
        renglones.insert(1, Renglon(u"nuevo"_s, u"action"_s, {Tramo {u"Llega Ana."_s, {}}}));
        Q_EMIT editor.control().mostrarPedido(renglones);
        VistaGuion &vista = editor.editor()->vista();
        QCOMPARE(parrafos(vista).value(1), u"Llega Ana."_s);

        hoja.findChild<QLineEdit *>(u"reemplazo"_s)->setText(u"casa"_s);
        pulsar(hoja, u"cambiar"_s);
        // A position remembered from before the rebuild would land in "Llega Ana."; the change has
        // to follow the word to its new paragraph and leave the inserted one untouched.
        QCOMPARE(parrafos(vista).mid(0, 3),
                 (QStringList {u"INT. CASA - NOCHE"_s, u"Llega Ana."_s, u"Una casa roja."_s}));
        QCOMPARE(cuenta(hoja), QString());
    }

    void siOtroYaLaCorrigioCambiarNoTocaNada()
    {
        Ventana ventana = abrir(u"Una cassa roja."_s);
        QVERIFY(ventana.hoja);
        EditorNativo &editor = *ventana.editor;
        editor.control().vaciar();
        // Another writer fixed the word and wrote on: what stands there now is not the word shown.
        QList<Renglon> renglones = editor.sesion().renglones();
        // The row keeps its id and only its text changes, so finding the paragraph again is not
        // enough: the word itself has to be compared before it is replaced.
        renglones[1] = Renglon(renglones[1].id, u"action"_s, {Tramo {u"Una casa verde."_s, {}}});
        Q_EMIT editor.control().mostrarPedido(renglones);
        ventana.hoja->findChild<QLineEdit *>(u"reemplazo"_s)->setText(u"casa"_s);
        pulsar(*ventana.hoja, u"cambiar"_s);
        VistaGuion &vista = editor.editor()->vista();
        QCOMPARE(parrafos(vista).value(1), u"Una casa verde."_s);
        // The sheet must also look at the text again after the refused change, find no misspelling
        // left and say so, rather than keep offering the old word.
        QVERIFY(ventana.hoja->findChild<QLabel *>(u"ninguno"_s)->isVisibleTo(ventana.hoja));
    }

    // The window's own checker, bound by the editor, underlines in the window's text.
    void laVentanaSubrayaConSuCorrector()
    {
        Ventana ventana = abrir(u"Una cassa."_s);
        QVERIFY(ventana.hoja);
        pulsar(*ventana.hoja, u"cerrar"_s);
        VistaGuion &vista = ventana.editor->editor()->vista();
        // The link has to hold in both directions: the checker knows the view whose text it
        // checks, and the view knows the checker it draws from.
        QCOMPARE(ventana.editor->control().corrector->vista(), &vista);
        QCOMPARE(vista.corrector, ventana.editor->control().corrector);
        // Underlines are read from the block's layout, since they are drawn as extra layout
        // formats and are not part of the document's text. The layout is brought up to date before
        // reading.
        auto subrayadas = [&vista] {
            vista.disposicion()->asegurar();
            QStringList lista;
            const QTextBlock bloque = vista.documento()->findBlockByNumber(1);
            for (const QTextLayout::FormatRange &r : bloque.layout()->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    lista.append(bloque.text().mid(r.start, r.length));
            return lista;
        };
        // Retried because the underline may arrive after the layout has first been made.
        QTRY_COMPARE(subrayadas(), QStringList {u"cassa"_s});
    }

    // Ignoring the word on show must clear its other capitalisations as well, taking the count
    // from four to the single "cassa". The accepted word is looked up in lower case.
    void ignorarQuitaLasTresFormas()
    {
        Ventana ventana = abrir(u"Un teh Teh TEH cassa"_s);
        QVERIFY(ventana.hoja);
        pulsar(*ventana.hoja, u"ignorar"_s);
        QCOMPARE(cuenta(*ventana.hoja), u"1 de 1"_s);
        QVERIFY(ventana.editor->control().corrector->aceptadas().contains(u"teh"_s));
    }
};

// The moc output for the class above has to be included from this source file, because no header
// declares it.
REGISTRAR_PRUEBA(tst_VistaRevisarOrtografia)
#include "tst_VistaRevisarOrtografia.moc"
