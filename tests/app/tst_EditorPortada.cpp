/*
 * Drives the title page editor with simulated keys, clicks and clipboard data over a real session,
 * then compares the page it holds, as HTML, with exact expected strings. A test gets a session,
 * either local or created on the service, opens the editor on it through mostrar(), acts on the
 * text view or on a child widget found by object name, and reads back the document, the session's
 * settings or the recorded requests. The editor reports closing through a callback that raises a
 * shared counter, which init() puts back to zero before each test. Saving is asynchronous, so
 * tests wait for that counter before they look at what was stored.
 */
#include "impresion/EditorPortada.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "impresion/Portada.h"
#include "impresion/TextoPortada.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

// The paragraphs' texts in order. A document keeps one block even when it has no text, so an empty
// page gives a list with one empty string, not an empty list.
QStringList parrafos(const QTextDocument &documento)
{
    QStringList lista;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

// The recorded request keeps its body as JSON text under "cuerpo", so it is parsed a second time
// here. A body that is not a JSON object gives an empty object, and the failure then shows in the
// caller's comparison.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Positions count through the whole document, with one for the break between two paragraphs: in
// "Uno", "Dos" the second paragraph starts at 4. Equal ends leave a bare caret.
void seleccionar(QTextEdit &vista, int desde, int hasta)
{
    QTextCursor cursor = vista.textCursor();
    cursor.setPosition(desde);
    cursor.setPosition(hasta, QTextCursor::KeepAnchor);
    // textCursor() gives a copy, so the view does not move until the cursor is set back.
    vista.setTextCursor(cursor);
}

// Opens a tool button's menu with a click and clicks the entry with `texto`.
bool elegir(QToolButton *boton, const QString &texto)
{
    QMenu *menu = boton->menu();
    QAction *entrada = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == texto)
            entrada = a;
    }
    // Fails before anything is clicked, so a missing entry does not leave a menu open.
    if (!entrada)
        return false;
    // The click on the entry is queued before the button is pressed, because a tool button showing
    // its menu does not return until the menu closes. Queued afterwards, it would not run while
    // the menu is open.
    QTimer::singleShot(0, menu, [menu, entrada] {
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entrada).center());
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    return true;
}

} // namespace

// The title page editor over a real session: what it loads, its commands and format bar, the
// overflow warning, saving and closing.
class tst_EditorPortada : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // How many times an editor has called its closing callback in the current test.
    int m_cierres = 0;

    // Shows the editor and waits until it can take keys. Null means that the window did not become
    // active or that the text view did not appear within five seconds, so callers check the
    // pointer before using it.
    std::unique_ptr<EditorPortada> mostrar(SesionGuion &sesion)
    {
        auto editor = std::make_unique<EditorPortada>(sesion, [this] { ++m_cierres; });
        editor->resize(900, 1000);
        editor->show();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        // The view is waited for, since vista() can still be null once the window is up.
        if (!QTest::qWaitFor([&] { return editor->vista() != nullptr; }, 5000))
            return nullptr;
        return editor;
    }

    // A session on a new local script. Settings are applied and waited for before returning, so
    // that an editor opened next starts from them.
    std::unique_ptr<SesionGuion> local(const QJsonObject &configuracion = {})
    {
        auto sesion = E::abrir(GuardadoLocal::nuevo(QString(), u"Portada"_s));
        if (!configuracion.isEmpty())
            Tareas::esperar(sesion->cambiarConfiguracion(configuracion));
        return sesion;
    }

    // A local script whose page holds `html`, with the editor open over it.
    struct Abierto
    {
        // Declared before the editor so that it is destroyed after it: the editor is built on a
        // reference to this session. Moving the struct moves just the pointers, so that reference
        // stays good.
        std::unique_ptr<SesionGuion> sesion;
        std::unique_ptr<EditorPortada> editor;
    };
    // The editor is null when the window did not open; the session is there either way.
    Abierto conPagina(const QString &html)
    {
        Abierto abierto;
        abierto.sesion = local({{"portada_html", html}});
        abierto.editor = mostrar(*abierto.sesion);
        return abierto;
    }

    // The page as the HTML writer gives it, which is the form the tests expect to find in the
    // request and in the settings.
    static QString html(const EditorPortada &editor)
    {
        return Portada::html(*editor.vista()->document());
    }

    // Finds a widget at any depth by its object name. Callers use the result without a null check,
    // so renaming a button, a menu button or the warning label in the editor breaks these tests
    // with a crash instead of a failed comparison.
    template<typename T>
    static T *hijo(const EditorPortada &editor, const char *nombre)
    {
        return editor.findChild<T *>(QLatin1String(nombre));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string means that the environment started; otherwise it holds the reason, shown
        // as the failure's message.
        const QString error = m_entorno.iniciar(u"tst_EditorPortada"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        m_entorno.reiniciar();
        m_cierres = 0;
    }

    // ---- What the editor starts from and what "Listo" sends

    void losContactosSeIncorporanYSeVacianAlGuardar_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QJsonValue>("contacto");
        // The keys expected in the request, in alphabetical order, since that is how
        // QJsonObject::keys() lists them.
        QTest::addColumn<QStringList>("claves");

        // A stored page of just spaces and line breaks counts as blank and gives way to the
        // default page.
        QTest::newRow("página en blanco con contacto")
            << u"  \n "_s << QJsonValue(u"Tel 555\nana@t.test"_s)
            << QStringList {"portada_contacto", "portada_html"};
        QTest::newRow("página guardada con contacto")
            << u"<div>TITULO</div>"_s << QJsonValue(u"A & B\nx < y"_s)
            << QStringList {"portada_contacto", "portada_html"};
        // Undefined stands for a settings object without the contact key, while the next row
        // stores an empty text. Both must leave the contact out of the request.
        QTest::newRow("sin contacto") << u"<div>TITULO</div>"_s << QJsonValue(QJsonValue::Undefined)
                                      << QStringList {"portada_html"};
        QTest::newRow("contacto vacío")
            << u"<div>TITULO</div>"_s << QJsonValue(u""_s) << QStringList {"portada_html"};
    }

    void losContactosSeIncorporanYSeVacianAlGuardar()
    {
        QFETCH(QString, guardada);
        QFETCH(QJsonValue, contacto);
        QFETCH(QStringList, claves);
        QJsonObject configuracion {{"portada_html", guardada}};
        // The key is added just when the row has a value, so that the script is created without it
        // in the undefined case.
        if (!contacto.isUndefined())
            configuracion.insert("portada_contacto", contacto);
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"configuracion", configuracion}});
        auto sesion = E::abrir(codigo);
        auto editor = mostrar(*sesion);
        QVERIFY(editor);
        const QStringList texto = parrafos(*editor->vista()->document());

        if (guardada.trimmed().isEmpty()) {
            // The default page, without the contact lines kept apart.
            QCOMPARE(texto, parrafos(*Portada::texto(Portada::porDefecto(*sesion), u"center"_s)));
            QVERIFY(!texto.join(u'\n').contains(u"Tel 555"_s));
        } else if (contacto.toString().isEmpty()) {
            QCOMPARE(texto, QStringList {u"TITULO"_s});
        } else {
            // 3.5 in less the 12 points after the title: nine empty lines, then the two lines.
            const QStringList esperado = QStringList {u"TITULO"_s} + QStringList(9, QString())
                + QStringList {u"A & B"_s, u"x < y"_s};
            QCOMPARE(texto, esperado);
            // Starts one block before the last, so it covers just the two contact lines. The empty
            // lines above have no fragment whose size could be read.
            for (QTextBlock b = editor->vista()->document()->lastBlock().previous(); b.isValid();
                 b = b.next()) {
                // The mask drops the vertical flags, which would otherwise make the comparison
                // fail.
                QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
                QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 10.0);
            }
        }

        // Taken before the click, to compare with what travels and with what the session keeps.
        const QString enviado = html(*editor);
        QTest::mouseClick(hijo<QPushButton>(*editor, "listo"), Qt::LeftButton);
        // The button goes off at the click itself, before the answer arrives, so a second click
        // cannot send the page again.
        QVERIFY(!hijo<QPushButton>(*editor, "listo")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(m_cierres, 1, 10000);
        const QJsonArray peticiones
            = m_entorno.servicio.peticiones(E::ruta(codigo, u"/configuracion"_s), u"PATCH"_s);
        // One request carries both changes: the page and, where there was one, the emptied
        // contact.
        QCOMPARE(peticiones.size(), 1);
        const QJsonObject cambios = cuerpoDe(peticiones.first()).value("cambios").toObject();
        QCOMPARE(cambios.keys(), claves);
        QCOMPARE(cambios.value("portada_html").toString(), enviado);
        // The contact lines are part of the page by now. Left in their own setting, they would be
        // added once more the next time the editor opens.
        if (claves.contains(u"portada_contacto"_s))
            QCOMPARE(cambios.value("portada_contacto"), QJsonValue(u""_s));
        QCOMPARE(sesion->datosConfiguracion().value("portada_html").toString(), enviado);
    }

    // ---- Commands

    void negritaConElCursorSoloCambiaLoQueSeEscribe()
    {
        Abierto a = conPagina(u"<div>Hola</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        // A caret between "Ho" and "la", with nothing selected.
        seleccionar(*vista, 2, 2);
        const QString antes = html(*a.editor);

        QTest::keyClick(vista, Qt::Key_B, Qt::ControlModifier);
        // The document is untouched: the command has changed just the format for the next key,
        // which actual() and the button already show.
        QCOMPARE(html(*a.editor), antes);
        QVERIFY(a.editor->actual().negrita);
        QVERIFY(hijo<QToolButton>(*a.editor, "negrita")->isChecked());

        // The typed letter takes the pending bold and splits the run, while the letters around it
        // stay plain.
        QTest::keyClicks(vista, u"x"_s);
        QCOMPARE(
            html(*a.editor),
            u"<div style=\"text-align: center;\">Ho<span style=\"font-weight: bold;\">x</span>la</div>"_s);
    }

    void losComandosCambianLaSeleccion_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        // Three forms: a key such as "Ctrl+B", "button:entry" for an entry of a button's menu, and
        // a bare object name for a button to click.
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<QString>("esperado");

        const QString centro = u"<div style=\"text-align: center;\">"_s;
        const QString izquierda = u"<div style=\"text-align: left;\">"_s;
        const QString mezcla = u"<div><span style=\"font-weight: bold\">Ho</span>la</div>"_s;
        // The selection starts in bold, so the command removes bold from the whole of it, though
        // "la" had none. The next row presses the key again and makes the four letters bold, not
        // just the two that were so at first.
        QTest::newRow("negrita al principio se quita entera")
            << mezcla << 0 << 4 << QStringList {"Ctrl+B"} << centro + u"Hola</div>"_s;
        QTest::newRow("y vuelve entera")
            << mezcla << 0 << 4 << QStringList {"Ctrl+B", "Ctrl+B"}
            << centro + u"<span style=\"font-weight: bold;\">Hola</span></div>"_s;
        QTest::newRow("cursiva con su tecla")
            << u"<div>Hola</div>"_s << 0 << 2 << QStringList {"Ctrl+I"}
            << centro + u"<span style=\"font-style: italic;\">Ho</span>la</div>"_s;
        QTest::newRow("subrayado con su tecla")
            << u"<div>Hola</div>"_s << 2 << 4 << QStringList {"Ctrl+U"}
            << centro + u"Ho<span style=\"text-decoration: underline;\">la</span></div>"_s;
        // A new size keeps the family and the weight. The loaded "times" is written back as the
        // full family list.
        QTest::newRow("18 puntos sobre Times negrita")
            << u"<div><span style=\"font-family: times; font-weight: bold\">Hola</span></div>"_s
            << 0 << 4 << QStringList {"tamano:18 pt"}
            << centro
                + u"<span style=\"font-family: 'Times New Roman', Times, serif; font-size: 18pt; "
                  "font-weight: bold;\">Hola</span></div>"_s;
        QTest::newRow("Arial sobre Courier cursiva")
            << u"<div><span style=\"font-style: italic\">Hola</span></div>"_s << 0 << 4
            << QStringList {"fuente:Arial"}
            << centro
                + u"<span style=\"font-family: Arial, sans-serif; font-style: italic;\">Hola</span></div>"_s;
        // Font, size, weight, underline and both colours go; the alignment belongs to the
        // paragraph and stays.
        QTest::newRow("limpiar formato deja la alineación")
            << u"<div style=\"text-align: right\"><span style=\"font-family: Helvetica; "
               "font-size: 24pt; font-weight: bold; text-decoration: underline; color: #cc0000; "
               "background-color: #ffff00\">Hola</span></div>"_s
            << 0 << 4 << QStringList {"limpiar"}
            << u"<div style=\"text-align: right;\">Hola</div>"_s;
        QTest::newRow("color y resaltado")
            << u"<div>Hola</div>"_s << 0 << 4 << QStringList {"color:#cc0000", "resaltado:#ffff00"}
            << centro
                + u"<span style=\"color: #cc0000; background-color: #ffff00;\">Hola</span></div>"_s;
        QTest::newRow("sin resaltado")
            << u"<div><span style=\"background-color: #ffff00\">Hola</span></div>"_s << 0 << 4
            << QStringList {"resaltado:Sin resaltado"} << centro + u"Hola</div>"_s;
        // With no selection, the command reaches the paragraph of the caret and leaves its
        // neighbour alone.
        QTest::newRow("centrar con el cursor centra su párrafo")
            << izquierda + u"Uno</div>"_s + izquierda + u"Dos</div>"_s << 1 << 1
            << QStringList {"centro"} << centro + u"Uno</div>"_s + izquierda + u"Dos</div>"_s;
        // The paragraphs start at 0, 4, 8 and 13, so the selection from 1 to 9 begins inside "Uno"
        // and ends after the "T" of "Tres". Paragraphs touched in part are centred whole, and
        // "Cuatro" keeps its alignment.
        QTest::newRow("centrar una selección de tres párrafos") << izquierda + u"Uno</div>"_s
                + izquierda + u"Dos</div>"_s + izquierda + u"Tres</div>"_s + izquierda
                + u"Cuatro</div>"_s << 1 << 9 << QStringList {"centro"}
                                                                << centro + u"Uno</div>"_s + centro
                + u"Dos</div>"_s + centro + u"Tres</div>"_s + izquierda + u"Cuatro</div>"_s;
    }

    void losComandosCambianLaSeleccion()
    {
        QFETCH(QString, pagina);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QStringList, acciones);
        QFETCH(QString, esperado);
        Abierto a = conPagina(pagina);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        seleccionar(*vista, desde, hasta);

        // The actions run one after another on the same selection, so a later one works on what
        // the earlier ones left.
        for (const QString &accion : std::as_const(acciones)) {
            if (accion == u"Ctrl+B")
                QTest::keyClick(vista, Qt::Key_B, Qt::ControlModifier);
            else if (accion == u"Ctrl+I")
                QTest::keyClick(vista, Qt::Key_I, Qt::ControlModifier);
            else if (accion == u"Ctrl+U")
                QTest::keyClick(vista, Qt::Key_U, Qt::ControlModifier);
            else if (accion.contains(u':')) {
                // Cut at the first colon: "tamano:18 pt" gives the button "tamano" and the entry
                // "18 pt".
                const QString boton = accion.section(u':', 0, 0);
                const QString entrada = accion.section(u':', 1);
                QVERIFY(elegir(hijo<QToolButton>(*a.editor, qPrintable(boton)), entrada));
            } else {
                QTest::mouseClick(hijo<QToolButton>(*a.editor, qPrintable(accion)), Qt::LeftButton);
            }
        }
        QCOMPARE(html(*a.editor), esperado);
        // The text keeps the keyboard's focus, menus or not.
        QTRY_COMPARE(a.editor->focusWidget(), vista);
    }

    void elTamanoConservaLaLetraYLosTramosSinLetraTomanLaBase()
    {
        Abierto a = conPagina(u"<div>x</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        // A cursor of its own on the document, apart from the view's caret, puts in formats that
        // the loaded HTML could not give exactly.
        QTextCursor cursor(vista->document());
        cursor.select(QTextCursor::Document);
        QTextCharFormat times;
        QFont letra(u"Times New Roman"_s);
        letra.setPointSizeF(12);
        letra.setBold(true);
        // Writes each property of the font into the format. The run inserted after it has an empty
        // format and so names no font at all.
        times.setFont(letra, QTextCharFormat::FontPropertiesAll);
        cursor.insertText(u"Hola"_s, times);
        cursor.insertText(u" mundo"_s, QTextCharFormat());
        // Four letters of "Hola" and six characters of " mundo": the two runs whole.
        seleccionar(*vista, 0, 10);

        QVERIFY(elegir(hijo<QToolButton>(*a.editor, "tamano"), u"18 pt"_s));
        const QTextBlock bloque = vista->document()->begin();
        QList<QTextCharFormat> formatos;
        for (auto it = bloque.begin(); !it.atEnd(); ++it)
            formatos.append(it.fragment().charFormat());
        // Still two fragments: the new size must not level out the family and the weight that tell
        // the runs apart.
        QCOMPARE(formatos.size(), 2);
        QCOMPARE(formatos.at(0).font().family(), u"Times New Roman"_s);
        QVERIFY(formatos.at(0).font().bold());
        QCOMPARE(formatos.at(0).fontPointSize(), 18.0);
        // The run that named no font gets the title page's base family, not that of the run before
        // it.
        QCOMPARE(formatos.at(1).font().family(), Portada::fuente().family());
        QVERIFY(!formatos.at(1).font().bold());
        QCOMPARE(formatos.at(1).fontPointSize(), 18.0);
    }

    // An empty paragraph has no text to show an alignment, so the choice is checked through
    // actual() and then through what is typed. The button pressed here is "derecha".
    void centrarUnaPaginaVaciaSoloCambiaLoQueSeEscribe()
    {
        Abierto a = conPagina(u"<div style=\"text-align: left;\">x</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        // Deletes the one letter, as the caret stands at the start of a page just opened.
        QTest::keyClick(vista, Qt::Key_Delete);
        QVERIFY(vista->document()->isEmpty());
        QTest::mouseClick(hijo<QToolButton>(*a.editor, "derecha"), Qt::LeftButton);
        QVERIFY(vista->document()->isEmpty());
        QCOMPARE(a.editor->actual().alineacion, Qt::AlignRight);
        QTest::keyClicks(vista, u"Fin"_s);
        QCOMPARE(html(*a.editor), u"<div style=\"text-align: right;\">Fin</div>"_s);
    }

    void insertarLaPaginaPorDefectoSeDeshaceDeUnaVez()
    {
        Abierto a = conPagina(u"<div style=\"text-align: left;\"><b>Mía</b></div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        const QString antes = html(*a.editor);

        QTest::mouseClick(hijo<QPushButton>(*a.editor, "porDefecto"), Qt::LeftButton);
        // The expected page is built apart from the editor, from the same session, so the test
        // does not depend on the wording of the default page.
        const std::unique_ptr<QTextDocument> porDefecto
            = Portada::textoEditable(Portada::porDefecto(*a.sesion), u"center"_s);
        QCOMPARE(parrafos(*vista->document()), parrafos(*porDefecto));
        QCOMPARE(html(*a.editor), Portada::html(*porDefecto));
        QCOMPARE(vista->textCursor().position(), 0);

        // A single undo must bring back the earlier text with its bold and its alignment. Were the
        // replacement made in several undo steps, a half-replaced page would be left.
        QTest::keyClick(vista, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(html(*a.editor), antes);
    }

    // ---- The format bar follows the caret

    void laBarraSigueAlCursor()
    {
        Abierto a = conPagina(
            u"<div style=\"text-align: center\"><span style=\"font-family: 'Times New Roman'; "
            "font-size: 14pt; font-weight: bold; font-style: italic; text-decoration: "
            "underline\">Título</span></div><div style=\"text-align: left\">otro</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        seleccionar(*vista, 2, 2);
        const EditorPortada &e = *a.editor;
        // Names of the buttons held down, sorted because findChildren() follows the widget tree
        // and not the alphabet. Buttons that cannot be checked are passed over.
        const auto activos = [&e] {
            QStringList lista;
            for (QToolButton *boton : e.findChildren<QToolButton *>()) {
                if (boton->isCheckable() && boton->isChecked())
                    lista.append(boton->objectName());
            }
            lista.sort();
            return lista;
        };
        // The entries with a check mark in a button's menu, in menu order.
        const auto marcadas = [&e](const char *menu) {
            QStringList lista;
            for (QAction *entrada : hijo<QToolButton>(e, menu)->menu()->actions()) {
                if (entrada->isChecked())
                    lista.append(entrada->text());
            }
            return lista;
        };
        QCOMPARE(activos(), (QStringList {"centro", "cursiva", "negrita", "subrayado"}));
        QCOMPARE(hijo<QToolButton>(e, "fuente")->text(), u"Times New Roman"_s);
        QCOMPARE(hijo<QToolButton>(e, "tamano")->text(), u"14 pt"_s);
        QCOMPARE(marcadas("fuente"), QStringList {u"Times New Roman"_s});
        QCOMPARE(marcadas("tamano"), QStringList {u"14 pt"_s});

        // Into the next paragraph with the keyboard.
        QTest::keyClick(vista, Qt::Key_Down);
        QCOMPARE(activos(), QStringList {"izquierda"});
        // The second paragraph names neither font nor size, so the bar shows the base ones.
        QCOMPARE(hijo<QToolButton>(e, "fuente")->text(), u"Courier New"_s);
        QCOMPARE(hijo<QToolButton>(e, "tamano")->text(), u"12 pt"_s);

        // A pasted 13-point run.
        QTest::keyClick(vista, Qt::Key_End);
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *datos = new QMimeData;
        datos->setHtml(u"<span style=\"font-size: 13pt\">trece</span>"_s);
        QApplication::clipboard()->setMimeData(datos);
        QTest::keyClick(vista, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(vista->document()->lastBlock().text(), u"otrotrece"_s);
        // Selects the last letter of the pasted run, so that the bar describes that run.
        QTest::keyClick(vista, Qt::Key_Left, Qt::ShiftModifier);
        // The button shows a size that the menu does not offer, and so no entry is marked.
        QCOMPARE(hijo<QToolButton>(e, "tamano")->text(), u"13 pt"_s);
        QVERIFY(marcadas("tamano").isEmpty());
    }

    // Families with no row of their own in the menu show under a related one. "Menlo" shares no
    // part of its name with "Courier New", so matching by the start of the name would not be
    // enough.
    void laBarraNombraLaFilaDeLaFamilia_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("Helvetica Neue") << u"Helvetica Neue"_s << u"Helvetica"_s;
        QTest::newRow("Menlo") << u"Menlo"_s << u"Courier New"_s;
        QTest::newRow("Arial Black") << u"Arial Black"_s << u"Arial"_s;
    }

    void laBarraNombraLaFilaDeLaFamilia()
    {
        QFETCH(QString, familia);
        QFETCH(QString, mostrada);
        Abierto a = conPagina(u"<div>x</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        QTextCursor cursor(vista->document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat formato;
        // The family goes straight into the document, without passing through the HTML reader.
        formato.setFontFamilies({familia});
        formato.setFontPointSize(12);
        cursor.insertText(u"yz"_s, formato);
        // The text is now "xyz"; this selects the "y", inside the inserted run.
        seleccionar(*vista, 1, 2);
        QCOMPARE(hijo<QToolButton>(*a.editor, "fuente")->text(), mostrada);
    }

    // ---- Pasting

    void loPegadoGuardaSoloLoQueLaPortadaSabeGuardar_data()
    {
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("texto");
        // The page's HTML after pasting behind an "x" that is already there, centred by default.
        QTest::addColumn<QString>("esperado");

        const QString centro = u"<div style=\"text-align: center;\">"_s;
        // Qt reads table cells as left-aligned paragraphs.
        const QString izquierda = u"<div style=\"text-align: left;\">"_s;
        QTest::newRow("un enlace llega como su texto")
            << u"<a href=\"https://sitio.test\">sitio</a>"_s << u"xsitio"_s
            << centro + u"xsitio</div>"_s;
        // The image goes with its alternative text, and the words on its two sides join.
        QTest::newRow("una imagen no llega")
            << u"uno<img src=\"data:image/png;base64,AAAA\" alt=\"foto\">dos"_s << u"xunodos"_s
            << centro + u"xunodos</div>"_s;
        QTest::newRow("una tabla llega como sus textos")
            << u"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"_s << u"x\na\nb"_s
            << centro + u"x</div>"_s + izquierda + u"a</div>"_s + izquierda + u"b</div>"_s;
        QTest::newRow("negrita, tamaño y color se quedan")
            << u"<b style=\"font-size: 20pt; color: #cc0000\">big</b>"_s << u"xbig"_s
            << centro
                + u"x<span style=\"font-size: 20pt; font-weight: bold; color: #cc0000;\">big</span></div>"_s;
    }

    void loPegadoGuardaSoloLoQueLaPortadaSabeGuardar()
    {
        QFETCH(QString, pegado);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        Abierto a = conPagina(u"<div>x</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        QTest::keyClick(vista, Qt::Key_End);
        auto *datos = new QMimeData;
        datos->setHtml(pegado);
        QApplication::clipboard()->setMimeData(datos);
        QTest::keyClick(vista, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(vista->toPlainText(), texto);
        // Tables are child frames of the root frame, so this shows that the cells came in as plain
        // paragraphs.
        QVERIFY(vista->document()->rootFrame()->childFrames().isEmpty());
        // The fragments are checked as well as the HTML, because a writer that skips links and
        // images would hide any left in the document.
        for (QTextBlock b = vista->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QVERIFY(!it.fragment().charFormat().isAnchor());
                QVERIFY(!it.fragment().charFormat().isImageFormat());
            }
        }
        QCOMPARE(html(*a.editor), esperado);
    }

    // ---- Overflow

    void elAvisoSaleAPartirDe649Puntos_data()
    {
        QTest::addColumn<qreal>("alto");
        QTest::addColumn<bool>("desborda");
        // The limit itself still fits; half a point more does not.
        QTest::newRow("649") << 649.0 << false;
        QTest::newRow("649.5") << 649.5 << true;
    }

    void elAvisoSaleAPartirDe649Puntos()
    {
        QFETCH(qreal, alto);
        QFETCH(bool, desborda);
        Abierto a = conPagina(u"<div>x</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        QTextCursor cursor(vista->document());
        QTextBlockFormat bloque = cursor.blockFormat();
        // The editable document is laid out on a larger or smaller scale than the page, so the
        // height in points is multiplied by that scale. altoUsado() gives page points again, which
        // is why it must equal the original value.
        bloque.setLineHeight(alto * Portada::escalaEditable(), QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(bloque);
        QCOMPARE(vista->altoUsado(), alto);
        QCOMPARE(a.editor->desborda(), desborda);
        QLabel *aviso = hijo<QLabel>(*a.editor, "desborde");
        QCOMPARE(aviso->isVisible(), desborda);
        QCOMPARE(aviso->text(), u"Parte de la portada no cabe y no saldrá en el PDF."_s);
        QCOMPARE(aviso->geometry().top(), 752);
    }

    void escribirPasadoElLimiteAvisaYBorrarLoQuita()
    {
        Abierto a = conPagina(u"<div>Hola</div>"_s);
        QVERIFY(a.editor);
        TextoPortada *vista = a.editor->vista();
        QLabel *aviso = hijo<QLabel>(*a.editor, "desborde");
        QTest::keyClick(vista, Qt::Key_End);
        // 26 points a line: the 25th line ends at 638, the 26th at 664.
        int renglones = 1;
        // The cap of 40 ends the loop if the warning does not appear; the count compared below
        // then fails instead of the test hanging.
        while (!aviso->isVisible() && renglones < 40) {
            QTest::keyClick(vista, Qt::Key_Return);
            ++renglones;
        }
        // 638 is within the 649 points and 664 is past them, so the warning comes with the 26th
        // line and not before.
        QCOMPARE(renglones, 26);
        QVERIFY(a.editor->desborda());
        // Joins the last empty line to the one above, back to 25 lines, and the warning goes at
        // once, without a wait.
        QTest::keyClick(vista, Qt::Key_Backspace);
        QVERIFY(!aviso->isVisible());
        QVERIFY(!a.editor->desborda());
    }

    void unaLineaLargaSeParteDondeEnElPdf()
    {
        const QString largo
            = u"Una línea de la portada tan larga que no cabe en el ancho del área de texto y "
              "tiene que partirse en varias líneas iguales en el editor y en el PDF"_s;
        const QString pagina = u"<div style=\"text-align: left\">"_s + largo + u"</div>"_s;
        Abierto a = conPagina(pagina);
        QVERIFY(a.editor);
        // The document as it is printed, set against the editable one in the editor. Both must
        // break the line at the same characters.
        const std::unique_ptr<QTextDocument> impresa = Portada::texto(pagina, u"center"_s);
        QImage hoja(612, 792, QImage::Format_ARGB32_Premultiplied);
        QPainter pintor(&hoja);
        // Drawn just to have the text laid out: the line breaks are read from the layout, and the
        // picture is not looked at.
        Portada::dibujar(*impresa, pintor, Portada::areaTexto);
        pintor.end();

        // The number of characters in each line of the first paragraph.
        const auto cortes = [](const QTextDocument &documento) {
            QList<int> lista;
            const QTextLayout *disposicion = documento.begin().layout();
            for (int i = 0; i < disposicion->lineCount(); ++i)
                lista.append(disposicion->lineAt(i).textLength());
            return lista;
        };
        const QList<int> enElPdf = cortes(*impresa);
        // With one line there would be no break to compare, and the test would prove nothing.
        QVERIFY(enElPdf.size() >= 2);
        QCOMPARE(cortes(*a.editor->vista()->document()), enElPdf);
    }

    // ---- Closing and saving

    void escapeCierraSinGuardar()
    {
        Abierto a = conPagina(u"<div>Hola</div>"_s);
        QVERIFY(a.editor);
        const QJsonObject antes = a.sesion->datosConfiguracion();
        QTest::keyClicks(a.editor->vista(), u"cambio"_s);
        QTest::keyClick(a.editor->vista(), Qt::Key_Escape);
        // Compared without waiting: Escape closes during the key press, as there is nothing to
        // send.
        QCOMPARE(m_cierres, 1);
        QCOMPARE(a.sesion->datosConfiguracion(), antes);
    }

    void listoGuardaEnElArchivoDelGuion()
    {
        Abierto a = conPagina(u"<div>Hola</div>"_s);
        QVERIFY(a.editor);
        QTest::keyClicks(a.editor->vista(), u"Mi "_s);
        const QString enviado = html(*a.editor);
        // The caret starts at the beginning of the page, so the typed words go before "Hola".
        QCOMPARE(enviado, u"<div style=\"text-align: center;\">Mi Hola</div>"_s);
        QTest::mouseClick(hijo<QPushButton>(*a.editor, "listo"), Qt::LeftButton);
        QTRY_COMPARE(m_cierres, 1);
        // Written out explicitly, so that the file can be read at once.
        QVERIFY(a.sesion->escribirArchivo());
        // A local script's code is "archivo:" followed by its path.
        QFile archivo(a.sesion->codigo().mid(QStringLiteral("archivo:").size()));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QJsonObject guion = LectorGuion::leer(archivo.readAll());
        QCOMPARE(guion["configuracion"]["portada_html"].toString(), enviado);

        // The next editor starts from what was stored.
        auto otro = mostrar(*a.sesion);
        QVERIFY(otro);
        QCOMPARE(parrafos(*otro->vista()->document()), QStringList {u"Mi Hola"_s});
    }

    // An emptied page is stored as the writer's empty block, which is not blank: it reopens
    // empty, not as the default page.
    void unaPaginaVaciadaSeGuardaYReabreVacia()
    {
        Abierto a = conPagina(u"<div>Hola</div>"_s);
        QVERIFY(a.editor);
        QTest::keyClick(a.editor->vista(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(a.editor->vista(), Qt::Key_Delete);
        QTest::mouseClick(hijo<QPushButton>(*a.editor, "listo"), Qt::LeftButton);
        QTRY_COMPARE(m_cierres, 1);
        // The stored block carries no alignment, which is why the reopened page is centred, as the
        // check on the last line expects.
        QCOMPARE(a.sesion->datosConfiguracion().value("portada_html"),
                 QJsonValue(u"<div><br></div>"_s));

        auto otro = mostrar(*a.sesion);
        QVERIFY(otro);
        QVERIFY(otro->vista()->document()->isEmpty());
        QCOMPARE(otro->actual().alineacion, Qt::AlignHCenter);
    }

    void unGuardadoFallidoAvisaYDejaLaPortada()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"configuracion", QJsonObject {{"portada_html", "<div>A</div>"}}}});
        auto sesion = E::abrir(codigo);
        auto editor = mostrar(*sesion);
        QVERIFY(editor);
        // Set up once the session and the editor are open, and limited to the PATCH of this
        // script's settings, so that it is the save that gets the 500.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, u"/configuracion"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});
        QTest::keyClicks(editor->vista(), u"B"_s);
        QTest::mouseClick(hijo<QPushButton>(*editor, "listo"), Qt::LeftButton);
        // The editor closes even though the save fails; the person learns of it from the session's
        // notice, which carries the service's message.
        QTRY_COMPARE_WITH_TIMEOUT(m_cierres, 1, 10000);
        // Checked first, because the next line reads the optional's value.
        QVERIFY(sesion->aviso());
        QVERIFY2(sesion->aviso()->contains(u"Se cayó."_s), qPrintable(*sesion->aviso()));
        // The session still holds the page from before, so the typed "B" is not taken for saved.
        QCOMPARE(sesion->datosConfiguracion().value("portada_html"), QJsonValue("<div>A</div>"));
    }
};

REGISTRAR_PRUEBA(tst_EditorPortada)
#include "tst_EditorPortada.moc"
