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
#include "lectores/LectorGuion.h"
#include "servicio/Llavero.h"
#include "texto/VistaGuion.h"
#include "ventana/PreferenciasEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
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

// A scene heading followed by action lines, written over the local script file at `ruta`.
bool escribirGuion(const QString &ruta, const QStringList &lineas,
                   const QMap<int, bool> &otrosEncabezados = {})
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  u"  <Contenido>\n"_s;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const bool encabezado = i == 0 || otrosEncabezados.contains(int(i));
        xml += u"    <Elemento tipo=\"%1\"%2><Texto>%3</Texto></Elemento>\n"_s.arg(
            encabezado ? u"scene_heading"_s : u"action"_s,
            otrosEncabezados.value(int(i)) ? u" omitida=\"1\""_s : QString(),
            lineas.at(i).toHtmlEscaped());
    }
    xml += u"  </Contenido>\n</Guion>\n"_s;
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && archivo.write(xml.toUtf8()) > 0;
}

// The texts of the lines that the local script file at `ruta` holds.
QStringList textosDelArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QStringList textos;
    for (const QJsonValue &elemento :
         LectorGuion::leer(archivo.readAll()).value(u"contenido"_s).toArray())
        textos.append(elemento.toObject().value(u"texto"_s).toString());
    return textos;
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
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
        // 320 wide, or wider where the face or the language needs more room for the replace
        // field's hint (tst_TextosQueCaben); fixed either way.
        QVERIFY2(cuadro->width() >= 320, qPrintable(QString::number(cuadro->width())));
        QCOMPARE(cuadro->minimumWidth(), cuadro->maximumWidth());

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

    // Closing the bar, by Escape or by its button, hands the keyboard back to the script with the
    // caret at the end of the match the view went to: the next keys, Return among them, write
    // there and reach the file, and nothing else in the window takes them.
    void cerrarDevuelveElTecladoAlGuion_data()
    {
        QTest::addColumn<bool>("conBoton");
        QTest::newRow("Escape") << false;
        QTest::newRow("botón de cerrar") << true;
    }
    void cerrarDevuelveElTecladoAlGuion()
    {
        QFETCH(bool, conBoton);
        QStringList lineas {u"INT. FARO - NOCHE"_s};
        for (int i = 1; i <= 60; ++i)
            lineas.append(u"El farero sube la escalera una vez más, y van %1."_s.arg(i));
        const int buscada = 50;
        lineas[buscada] = u"La luz gira por vez 120."_s;
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Faro"_s);
        const QString ruta = codigo.mid(u"archivo:"_s.size());
        QVERIFY(escribirGuion(ruta, lineas));
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia-"_s + QTest::currentDataTag()));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        ventana.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QCOMPARE(parrafos(vista), lineas);
        const int arriba = vista.verticalScrollBar()->value();
        auto *cuadro = editor->findChild<CuadroBusqueda *>(u"cuadroBusqueda"_s);
        QVERIFY(cuadro);

        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_F,
                            QString(QChar(0x06)), Qt::ControlModifier);
        QTRY_VERIFY(cuadro->campo()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), u"por vez 120."_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(contador(*cuadro), u"1 de 1"_s);
        // The view went down to the match; the caret stayed at the top.
        QVERIFY(vista.verticalScrollBar()->value() > arriba);
        QCOMPARE(vista.cursor().position(), 0);

        if (conBoton)
            QTest::mouseClick(cuadro->findChild<QToolButton *>(u"cerrarBusqueda"_s),
                              Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!cuadro->isVisible());
        QVERIFY(vista.resaltadosBusqueda().isEmpty());
        QVERIFY(vista.hasFocus());

        // Typed as the keyboard does: each key goes to whatever holds the focus.
        const bool barrasOcultas = PreferenciasEditor::shared().barrasOcultas();
        QTest::keyClicks(QApplication::focusWidget(), u"zzz"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), u"Se apaga."_s);
        QStringList escritas = lineas;
        escritas[buscada] += u"zzz"_s;
        escritas.insert(buscada + 1, u"Se apaga."_s);
        QCOMPARE(parrafos(vista), escritas);
        // Return reached no button of the window's bars either.
        QCOMPARE(PreferenciasEditor::shared().barrasOcultas(), barrasOcultas);

        // Leaving the script writes what was typed to its file.
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(textosDelArchivo(ruta), escritas);
    }

    // A match inside an omitted scene, in its hidden text or its heading: closing the bar leaves
    // the caret where it was before the search, in text the keys reach; the next keys write
    // there and reach the file, and the omitted scene keeps its text.
    void cerrarSobreUnaEscenaOmitidaDejaElCaretDondeEstaba_data()
    {
        QTest::addColumn<bool>("conBoton");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("Escape, texto oculto") << false << u"por vez 120."_s;
        QTest::newRow("botón de cerrar, texto oculto") << true << u"por vez 120."_s;
        QTest::newRow("Escape, encabezado omitido") << false << u"PLAYA - NOCHE"_s;
    }
    void cerrarSobreUnaEscenaOmitidaDejaElCaretDondeEstaba()
    {
        QFETCH(bool, conBoton);
        QFETCH(QString, consulta);
        QStringList lineas {u"INT. FARO - NOCHE"_s};
        // No line ends a sentence, so that what is typed at its end keeps its letters as typed.
        for (int i = 1; i <= 40; ++i)
            lineas.append(u"El farero sube la escalera una vez más, y van %1"_s.arg(i));
        const int omitida = int(lineas.size());
        lineas.append(u"EXT. PLAYA - NOCHE"_s);
        lineas.append(u"La luz gira por vez 120."_s);
        const int siguiente = int(lineas.size());
        lineas.append(u"INT. FARO - DIA"_s);
        lineas.append(u"El farero duerme."_s);
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Omitida"_s);
        const QString ruta = codigo.mid(u"archivo:"_s.size());
        QVERIFY(escribirGuion(ruta, lineas, {{omitida, true}, {siguiente, false}}));
        InstanciaUnica instancia(m_carpeta.filePath(u"omitida-"_s + QTest::currentDataTag()));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        ventana.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QCOMPARE(parrafos(vista), lineas);
        QVERIFY(!vista.documento()->findBlockByNumber(omitida + 1).isVisible());
        auto *cuadro = editor->findChild<CuadroBusqueda *>(u"cuadroBusqueda"_s);
        QVERIFY(cuadro);

        // The caret at the end of the script's second line, by keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(vista.cursor().blockNumber(), 1);
        const int antes = vista.cursor().position();
        QCOMPARE(antes, vista.documento()->findBlockByNumber(2).position() - 1);

        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_F,
                            QString(QChar(0x06)), Qt::ControlModifier);
        QTRY_VERIFY(cuadro->campo()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), consulta);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(contador(*cuadro), u"1 de 1"_s);
        if (conBoton)
            QTest::mouseClick(cuadro->findChild<QToolButton *>(u"cerrarBusqueda"_s),
                              Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!cuadro->isVisible());
        QVERIFY(vista.hasFocus());
        QCOMPARE(vista.cursor().position(), antes);
        QVERIFY(vista.cursor().block().isVisible());

        QTest::keyClicks(QApplication::focusWidget(), u" zzz"_s);
        QStringList escritas = lineas;
        escritas[1] += u" zzz"_s;
        QCOMPARE(parrafos(vista), escritas);

        // Leaving the script writes what was typed to its file.
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(textosDelArchivo(ruta), escritas);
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
