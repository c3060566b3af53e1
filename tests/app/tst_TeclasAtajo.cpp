/*
 * Checks how shortcut texts such as "cmd+z" turn into Qt key sequences, and that the shortcuts in
 * the editor's menu tables do not clash. The data-driven test sends each text both through the
 * direct conversion and through a QAction, and expects the same list from both. The other test
 * walks the tables recursively, converts each shortcut found, and compares its sequences with
 * those already seen and with a fixed list of menu bar keys.
 */
#include "menus/TeclasAtajo.h"

#include "menus/MenusEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Goes depth first, so an entry comes before its children. It stores addresses of the elements,
// not copies.
void recorrer(const std::vector<ElementoMenuEditor> &elementos,
              QList<const ElementoMenuEditor *> &conAtajo)
{
    for (const ElementoMenuEditor &elemento : elementos) {
        if (elemento.atajo)
            conAtajo.append(&elemento);
        // Tested apart from the shortcut, so a submenu with a shortcut of its own is both listed
        // and descended into.
        if (elemento.tipo.caso() == ElementoMenuEditor::Tipo::Caso::submenu)
            recorrer(elemento.tipo.elementos(), conAtajo);
    }
}

// The pointers lead into the tables of MenusEditor, so the result is usable only while those
// tables stay alive and are not reallocated.
QList<const ElementoMenuEditor *> entradasConAtajo()
{
    QList<const ElementoMenuEditor *> lista;
    // An entry reachable from two of these sources would be listed twice and would upset both the
    // count and the uniqueness check.
    recorrer(MenusEditor::archivo(), lista);
    recorrer(MenusEditor::edicion(), lista);
    for (const MenusEditor::Menu &menu : MenusEditor::menus())
        recorrer(menu.elementos, lista);
    return lista;
}

} // namespace

// Shortcut texts as keys of this desktop: Command and Control are Ctrl, Option is Alt.
class tst_TeclasAtajo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lasTeclas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<QKeySequence>>("secuencias");
        using K = QKeySequence;
        QTest::newRow("cmd+z") << u"cmd+z"_s << QList {K(Qt::CTRL | Qt::Key_Z)};
        QTest::newRow("ctrl es Ctrl") << u"ctrl+z"_s << QList {K(Qt::CTRL | Qt::Key_Z)};
        // Two names for one modifier collapse into a single Ctrl, not into two sequences.
        QTest::newRow("cmd y ctrl") << u"cmd+ctrl+z"_s << QList {K(Qt::CTRL | Qt::Key_Z)};
        QTest::newRow("cmd+shift+z")
            << u"cmd+shift+z"_s << QList {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
        QTest::newRow("ctrl+alt+s") << u"ctrl+alt+s"_s << QList {K(Qt::CTRL | Qt::ALT | Qt::Key_S)};
        QTest::newRow("los cuatro")
            << u"alt+shift+ctrl+cmd+k"_s << QList {K(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K)};
        // Qt names the main key Key_Return and the keypad one Key_Enter, so one text needs two
        // sequences. Their order matters, since the lists are compared element by element.
        QTest::newRow("enter, también el del teclado numérico")
            << u"cmd+enter"_s << QList {K(Qt::CTRL | Qt::Key_Return), K(Qt::CTRL | Qt::Key_Enter)};
        QTest::newRow("return") << u"cmd+return"_s
                                << QList {K(Qt::CTRL | Qt::Key_Return),
                                          K(Qt::CTRL | Qt::Key_Enter)};
        // With Shift held, a layout may report the character typed, a colon, instead of the
        // semicolon, with or without Shift still counted.
        QTest::newRow("punto y coma con mayúsculas, también dos puntos")
            << u"cmd+shift+;"_s
            << QList {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Semicolon),
                      K(Qt::CTRL | Qt::SHIFT | Qt::Key_Colon), K(Qt::CTRL | Qt::Key_Colon)};
        QTest::newRow("punto y coma solo") << u"cmd+;"_s << QList {K(Qt::CTRL | Qt::Key_Semicolon)};
        QTest::newRow("esc") << u"cmd+esc"_s << QList {K(Qt::CTRL | Qt::Key_Escape)};
        QTest::newRow("escape") << u"cmd+escape"_s << QList {K(Qt::CTRL | Qt::Key_Escape)};
        QTest::newRow("tab") << u"cmd+tab"_s << QList {K(Qt::CTRL | Qt::Key_Tab)};
        QTest::newRow("space") << u"cmd+space"_s << QList {K(Qt::CTRL | Qt::Key_Space)};
        QTest::newRow("backspace") << u"cmd+backspace"_s << QList {K(Qt::CTRL | Qt::Key_Backspace)};
        QTest::newRow("delete es retroceso")
            << u"cmd+delete"_s << QList {K(Qt::CTRL | Qt::Key_Backspace)};
        QTest::newRow("flechas") << u"cmd+up"_s << QList {K(Qt::CTRL | Qt::Key_Up)};
        QTest::newRow("abajo") << u"cmd+down"_s << QList {K(Qt::CTRL | Qt::Key_Down)};
        QTest::newRow("izquierda") << u"cmd+left"_s << QList {K(Qt::CTRL | Qt::Key_Left)};
        QTest::newRow("derecha") << u"cmd+right"_s << QList {K(Qt::CTRL | Qt::Key_Right)};
        QTest::newRow("coma") << u"cmd+,"_s << QList {K(Qt::CTRL | Qt::Key_Comma)};
        QTest::newRow("ñ") << u"cmd+ñ"_s << QList {K(Qt::CTRL | Qt::Key_Ntilde)};
        // Here the letter is two code points, n and a combining tilde, which have to count as the
        // single key ñ.
        QTest::newRow("ñ descompuesta") << u"cmd+n\u0303"_s << QList {K(Qt::CTRL | Qt::Key_Ntilde)};
        // From here on, a text that gives no usable shortcut yields an empty list, not a partial
        // one.
        QTest::newRow("una tecla de función no") << u"cmd+f5"_s << QList<QKeySequence>();
        QTest::newRow("un nombre desconocido no") << u"cmd+inicio"_s << QList<QKeySequence>();
        QTest::newRow("sin Ctrl no") << u"shift+alt+x"_s << QList<QKeySequence>();
        QTest::newRow("no se entiende") << u"super+x"_s << QList<QKeySequence>();
    }
    void lasTeclas()
    {
        QFETCH(QString, texto);
        QFETCH(QList<QKeySequence>, secuencias);
        QCOMPARE(TeclasAtajo::secuencias(std::optional(texto)), secuencias);
        QAction accion;
        // A shortcut set beforehand shows that applying replaces it: for the rows that expect an
        // empty list, F1 has to be gone afterwards.
        accion.setShortcut(QKeySequence(Qt::Key_F1));
        TeclasAtajo::aplicar(accion, Atajo::desdeTexto(texto));
        QCOMPARE(accion.shortcuts(), secuencias);
    }

    // Every shortcut of the editor's tables is a key of its own, and none is taken by the
    // application's menu bar beside them (new script, scripts, save, reload, the three zoom
    // entries, quit and settings).
    void losAtajosDeLasTablasSonDistintos()
    {
        // Written out by hand, so a new menu bar key is only guarded against once it is added
        // here.
        const QList<QKeySequence> barra {
            QKeySequence(Qt::CTRL | Qt::Key_N),     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
            QKeySequence(Qt::CTRL | Qt::Key_S),     QKeySequence(Qt::CTRL | Qt::Key_R),
            QKeySequence(Qt::CTRL | Qt::Key_0),     QKeySequence(Qt::CTRL | Qt::Key_Plus),
            QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Q),
            QKeySequence(Qt::CTRL | Qt::Key_Comma),
        };
        const QList<const ElementoMenuEditor *> entradas = entradasConAtajo();
        // Keeps the loop from passing on an empty or partial walk; adding or removing a table
        // shortcut means changing this number.
        QCOMPARE(entradas.size(), 21);
        // Maps each sequence to the title that claimed it, so a clash can name both entries.
        QHash<QKeySequence, QString> vistas;
        for (const ElementoMenuEditor *entrada : entradas) {
            const QList<QKeySequence> secuencias = TeclasAtajo::secuencias(entrada->atajo);
            QVERIFY2(!secuencias.isEmpty(), qPrintable(entrada->titulo));
            // Each alternative must be free: an entry on cmd+enter claims both Ctrl+Return and
            // Ctrl+Enter.
            for (const QKeySequence &secuencia : secuencias) {
                QVERIFY2(!vistas.contains(secuencia),
                         qPrintable(entrada->titulo + u" y "_s + vistas.value(secuencia)));
                QVERIFY2(!barra.contains(secuencia), qPrintable(entrada->titulo));
                vistas.insert(secuencia, entrada->titulo);
            }
        }
    }
};

REGISTRAR_PRUEBA(tst_TeclasAtajo)

#include "tst_TeclasAtajo.moc"
