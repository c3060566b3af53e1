#include "editor/CuadroBusqueda.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "servicio/Llavero.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString contador(const CuadroBusqueda &cuadro)
{
    return cuadro.findChild<QLabel *>(u"contadorBusqueda"_s)->text();
}

} // namespace

// The find bar in a real editor window, driven with real keys: Ctrl+F through the menu bar's
// shortcut, typing in the query, Return, Shift+Return and Escape.
class tst_CuadroBusqueda : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_CuadroBusqueda"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }

    void contarMoverYCerrarConTeclas()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Casas"_s);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClicks(vista.viewport(), u"Una casa, otra casa y la casa"_s);
        auto *cuadro = editor->findChild<CuadroBusqueda *>(u"cuadroBusqueda"_s);
        QVERIFY(cuadro);
        QVERIFY(!cuadro->isVisible());
        QCOMPARE(cuadro->width(), 320);

        // Ctrl+F as a desktop sends it: the key's text is a control character.
        QTest::sendKeyEvent(QTest::Click, vista.viewport(), Qt::Key_F, QString(QChar(0x06)),
                            Qt::ControlModifier);
        QTRY_VERIFY(cuadro->isVisible());
        QLineEdit *campo = cuadro->campo();
        QTRY_VERIFY(campo->hasFocus());
        QCOMPARE(contador(*cuadro), QString());
        QTest::keyClicks(campo, u"casa"_s);
        QCOMPARE(contador(*cuadro), u"1 de 3"_s);
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(contador(*cuadro), u"2 de 3"_s);
        QTest::keyClick(campo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(campo, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(contador(*cuadro), u"3 de 3"_s);
        // Finding never moved the caret.
        QCOMPARE(vista.cursor().position(), 29);

        // Typing in the script keeps the number.
        vista.setFocus();
        QTest::keyClicks(vista.viewport(), u" casa"_s);
        QCOMPARE(contador(*cuadro), u"3 de 4"_s);

        // Escape closes the bar and takes every highlight away; reopening finds again.
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Escape);
        QVERIFY(!cuadro->isVisible());
        QVERIFY(vista.resaltadosBusqueda().isEmpty());
        QTest::sendKeyEvent(QTest::Click, vista.viewport(), Qt::Key_F, QString(QChar(0x06)),
                            Qt::ControlModifier);
        QTRY_VERIFY(cuadro->isVisible());
        QCOMPARE(contador(*cuadro), u"1 de 4"_s);
        QCOMPARE(vista.resaltadosBusqueda().size(), 4);

        // No query, no matches: the arrows and the replace buttons stay disabled.
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QCOMPARE(contador(*cuadro), QString());
        QVERIFY(!cuadro->findChild<QToolButton *>(u"siguiente"_s)->isEnabled());
        QVERIFY(!cuadro->findChild<QPushButton *>(u"reemplazarTodo"_s)->isEnabled());
        QTest::keyClicks(campo, u"nada"_s);
        QCOMPARE(contador(*cuadro), u"Sin resultados"_s);

        // The replace row: its toggle shows it, and "Todo" replaces with the typed text.
        QTest::mouseClick(cuadro->findChild<QToolButton *>(u"alternarReemplazo"_s), Qt::LeftButton);
        QWidget *fila = cuadro->findChild<QWidget *>(u"filaReemplazo"_s);
        QVERIFY(fila->isVisible());
        campo->selectAll();
        QTest::keyClicks(campo, u"casa"_s);
        QTest::keyClicks(cuadro->findChild<QLineEdit *>(u"campoReemplazo"_s), u"choza"_s);
        QTest::mouseClick(cuadro->findChild<QPushButton *>(u"reemplazarTodo"_s), Qt::LeftButton);
        QCOMPARE(vista.documento()->firstBlock().text(),
                 u"Una choza, otra choza y la choza choza"_s);
        QCOMPARE(contador(*cuadro), u"Sin resultados"_s);

        // Read-only: no replace row, and its toggle is disabled.
        cuadro->ponerSoloLectura(true);
        QVERIFY(!fila->isVisible());
        QVERIFY(!cuadro->findChild<QToolButton *>(u"alternarReemplazo"_s)->isEnabled());
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Searches whose counts and queries differ in width leave the bar where it was: the same
    // geometry after ten of them, and Ctrl+F still shows it there.
    void laBarraNoSeMueveAlBuscar()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Sitio"_s);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia2"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QStringList palabras;
        for (int i = 0; i < 120; ++i)
            palabras.append(i % 3 ? u"casa"_s : u"casamiento largo"_s);
        vista.insertarTexto(palabras.join(u' '));
        auto *cuadro = editor->findChild<CuadroBusqueda *>(u"cuadroBusqueda"_s);
        QVERIFY(cuadro);
        QTest::sendKeyEvent(QTest::Click, vista.viewport(), Qt::Key_F, QString(QChar(0x06)),
                            Qt::ControlModifier);
        QTRY_VERIFY(cuadro->isVisible());
        QLineEdit *campo = cuadro->campo();
        QTRY_VERIFY(campo->hasFocus());
        const QRect sitio = cuadro->geometry();
        QVERIFY(editor->rect().contains(cuadro->mapTo(editor, cuadro->rect().topRight())));

        const QStringList consultas {
            u"c"_s, u"casa"_s,  u"casamiento largo casa"_s, u"zzz"_s, u"a"_s, u"casamiento"_s,
            u"o"_s, u"sa ca"_s, u"largo casa casamiento"_s, u"e"_s};
        for (const QString &consulta : consultas) {
            campo->selectAll();
            QTest::keyClicks(campo, consulta);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(campo, Qt::Key_Return);
            QCOMPARE(cuadro->geometry(), sitio);
        }
        // The replace row makes it taller under the same top-right corner, and back.
        QTest::mouseClick(cuadro->findChild<QToolButton *>(u"alternarReemplazo"_s), Qt::LeftButton);
        QCOMPARE(cuadro->geometry().topRight(), sitio.topRight());
        QTest::mouseClick(cuadro->findChild<QToolButton *>(u"alternarReemplazo"_s), Qt::LeftButton);
        QCOMPARE(cuadro->geometry(), sitio);

        QTest::keyClick(campo, Qt::Key_Escape);
        QVERIFY(!cuadro->isVisible());
        QTest::sendKeyEvent(QTest::Click, vista.viewport(), Qt::Key_F, QString(QChar(0x06)),
                            Qt::ControlModifier);
        QTRY_VERIFY(cuadro->isVisible());
        QCOMPARE(cuadro->geometry(), sitio);
        Navegacion::shared().setGuion(std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_CuadroBusqueda)
#include "tst_CuadroBusqueda.moc"
