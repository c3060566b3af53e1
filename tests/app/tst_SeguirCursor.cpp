/*
 * Checks that the text view scrolls to follow the caret in a long script, using the whole
 * application and not a lone widget. Settings, data and scripts live in a temporary folder, and
 * each test gets a new script file, instance and application, taken down again in cleanup().
 * Typing, undoing and replacing all make the view lay out its sheets again some time later, so the
 * tests wait for the paginado signal or for paginasEnOrden() before judging where the caret is. A
 * check made earlier could pass on a position that the later layout moves.
 */
#include "GuionLargo.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "servicio/Llavero.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The caret's line, in the view's viewport coordinates.
QRect rectanguloDelCursor(VistaGuion &vista)
{
    // The line's frame is relative to the text, so it is moved by the text's origin into the scene
    // and then mapped to the viewport. If the layout has no line for the position the result is a
    // null rectangle.
    const auto marco = vista.disposicion()->marcoRenglon(vista.cursor().position());
    if (!marco)
        return {};
    return vista.mapFromScene(marco->translated(vista.origenTexto())).boundingRect();
}

// The whole line has to fit in the viewport: one cut by an edge counts as not visible, and so does
// a position with no line.
bool cursorVisible(VistaGuion &vista)
{
    const QRect caret = rectanguloDelCursor(vista);
    return !caret.isNull() && vista.viewport()->rect().contains(caret);
}

} // namespace

// A 230-scene script open in a real editor window, typed into with real keys: after typing at
// its end, undoing an edit far away and replacing a word on its last page, the caret's line is
// in the view.
class tst_SeguirCursor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    // The application is built with a reference to this object, so it is declared first and,
    // members being destroyed in reverse order, outlives it.
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;
    // Borrowed from the main window, which owns it as its central widget; it is valid only between
    // init() and cleanup().
    EditorNativo *m_editor = nullptr;

    // Usable only once m_editor->editor() is no longer null, which init() waits for.
    VistaGuion &vista() { return m_editor->editor()->vista(); }

    // Every sheet in place and nothing pending.
    void esperarHojas()
    {
        // The sheet count is awaited first, because the pages could already be in order while only
        // the first few exist.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->control().hojas.value() > 100, 20000);
        QTRY_VERIFY(vista().paginasEnOrden());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // The settings path and the names below must be set before the first QSettings(), whose
        // default constructor uses them to choose its file.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_SeguirCursor"_s);
        // Keeps secrets in memory, so the tests do not touch the desktop's keyring.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }

    void init()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Largo"_s);
        QVERIFY(codigo.startsWith(u"archivo:"));
        // The code is "archivo:" followed by the path, and that prefix has 8 characters. The long
        // script is written over the new file before the editor is told to open it.
        QVERIFY(GuionLargo::escribir(codigo.mid(8)));
        m_instancia = std::make_unique<InstanciaUnica>(m_carpeta.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *m_app->principal();
        ventana.resize(1200, 800);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // The editor is the central widget as soon as this returns, but its text view arrives
        // later, hence the waits below. Focus is awaited too, as the tests type into the view.
        Navegacion::shared().setGuion(codigo);
        m_editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(m_editor);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->editor(), 10000);
        QTRY_VERIFY(vista().hasFocus());
        esperarHojas();
    }

    void cleanup()
    {
        // The script is closed while the application still exists, and the application goes before
        // the instance it refers to. Removing the folder lets the next init() create "Largo" from
        // nothing.
        Navegacion::shared().setGuion(std::nullopt);
        m_editor = nullptr;
        m_app.reset();
        m_instancia.reset();
        QDir(m_carpeta.filePath(u"guiones"_s)).removeRecursively();
    }

    void escribirAlFinal()
    {
        QTest::keyClick(vista().viewport(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(cursorVisible(vista()));
        // characterCount() includes the final paragraph separator, so the last caret position is
        // one less.
        QCOMPARE(vista().cursor().position(), vista().documento()->characterCount() - 1);
        // Created before the typing so that no signal is missed.
        QSignalSpy paginado(&vista(), &VistaGuion::paginado);
        QTest::keyClicks(vista().viewport(), u" Fin."_s);
        QVERIFY(vista().documento()->lastBlock().text().endsWith(u" Fin."));
        // No retry here: the view must already have followed the caret when the key events return.
        QVERIFY(cursorVisible(vista()));
        // The sheets settle after the typing: the caret is still in view once they have.
        QTRY_VERIFY(paginado.count() > 0);
        QTRY_VERIFY(vista().paginasEnOrden());
        QVERIFY2(cursorVisible(vista()),
                 qPrintable(QStringLiteral("cursor en %1, vista de %2 de alto")
                                .arg(rectanguloDelCursor(vista()).top())
                                .arg(vista().viewport()->height())));
    }

    void deshacerLejosLlevaAlCambio()
    {
        // An edit at the end of the first speech, then the view at the script's end.
        QTextBlock habla = vista().documento()->firstBlock();
        while (habla.isValid()
               && habla.blockFormat().property(EstiloGuion::renglonTipo).toString() != u"dialogue")
            habla = habla.next();
        QVERIFY(habla.isValid());
        QTextCursor alFinal(habla);
        alFinal.movePosition(QTextCursor::EndOfBlock);
        vista().ponerCursor(alFinal);
        QTest::keyClicks(vista().viewport(), u" Arriba"_s);
        QVERIFY(habla.text().endsWith(u" Arriba"));
        // The number is kept to find the block afresh after the undo and the redo.
        const int numero = habla.blockNumber();
        QTRY_VERIFY(vista().paginasEnOrden());
        QTest::keyClick(vista().viewport(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(cursorVisible(vista()));
        // Proves that the view is far from the edit; otherwise the undo could pass without any
        // scrolling.
        QVERIFY(vista().verticalScrollBar()->value() > vista().verticalScrollBar()->maximum() / 2);

        QTest::keyClick(vista().viewport(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!vista().documento()->findBlockByNumber(numero).text().endsWith(u" Arriba"));
        QTRY_VERIFY(vista().paginasEnOrden());
        // The undo has to move the caret too, from the script's end back to the changed block.
        QCOMPARE(vista().cursor().blockNumber(), numero);
        QTRY_VERIFY(cursorVisible(vista()));

        // Redo brings the words back, and the caret with them.
        QTest::keyClick(vista().viewport(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(cursorVisible(vista()));
        QTest::keyClick(vista().viewport(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(vista().documento()->findBlockByNumber(numero).text().endsWith(u" Arriba"));
        QCOMPARE(vista().cursor().blockNumber(), numero);
        QTRY_VERIFY(vista().paginasEnOrden());
        QTRY_VERIFY(cursorVisible(vista()));
    }

    void reemplazoEnLaUltimaHoja()
    {
        QTest::keyClick(vista().viewport(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(cursorVisible(vista()));
        // The word before the caret on the last line, replaced as the spelling menu does.
        const QTextBlock ultimo = vista().documento()->lastBlock().previous().isValid()
                && vista().documento()->lastBlock().text().isEmpty()
            ? vista().documento()->lastBlock().previous()
            : vista().documento()->lastBlock();
        const int espacio = int(ultimo.text().lastIndexOf(u' '));
        QVERIFY(espacio > 0);
        // Start and length of the last word: in "Hola Fin." the last space is at 4 and the size is
        // 9, so the range starts 5 characters into the block and is 9 - 4 - 1 = 4 long.
        const VistaGuion::Rango rango {ultimo.position() + espacio + 1,
                                       int(ultimo.text().size()) - espacio - 1};
        QSignalSpy paginado(&vista(), &VistaGuion::paginado);
        QVERIFY(vista().reemplazar(QList<VistaGuion::Rango> {rango},
                                   u"palabrasustituidamuchomaslarga"_s));
        QVERIFY(ultimo.text().endsWith(u"palabrasustituidamuchomaslarga"));
        QTRY_VERIFY(paginado.count() > 0);
        QTRY_VERIFY(vista().paginasEnOrden());
        QVERIFY(cursorVisible(vista()));
    }
};

REGISTRAR_PRUEBA(tst_SeguirCursor)
#include "tst_SeguirCursor.moc"
