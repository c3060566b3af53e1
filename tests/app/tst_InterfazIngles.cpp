
/*
 * Starts the application with English as its chosen language and compares the texts on screen with
 * the Spanish source texts of the translation file. initTestCase prepares the settings folder, the
 * language, the application and an open script once, and the three tests share that window and
 * editor, so none of them may close it. They gather strings with textosDe or recorrerMenu, check
 * some known English texts, then require enEspanol to return an empty list. The known texts matter
 * because gathering nothing at all would also satisfy that last comparison.
 */
#include "ajustes/IdiomaApp.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "menus/EjecutarMenu.h"
#include "servicio/Llavero.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The interface texts whose English differs from the Spanish, read from the translation file
// itself: one of them on screen in English means a text that missed its translation.
QSet<QString> textosEspanoles()
{
    QSet<QString> textos;
    QFile archivo(QStringLiteral(DRAVELIN_ARCHIVO_TS));
    // A file that can't be opened gives an empty set. The size check in initTestCase turns that
    // into a failure; without it the later comparisons would pass with nothing to look for.
    if (!archivo.open(QIODevice::ReadOnly))
        return textos;
    QXmlStreamReader xml(&archivo);
    QString fuente;
    // readNextStartElement also returns false at a closing tag, so false here means go on, not
    // stop. The loop ends at the end of the document or at a parse error, because atEnd is true
    // for both.
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"source") {
            fuente = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // A plural's translation holds one <numerusform> per form.
            const QString ingles = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // fuente still holds the source read just before its translation. Entries with no
            // translation, or spelled alike in both languages, are left out, since seeing them on
            // screen would prove nothing.
            if (!ingles.isEmpty() && ingles != fuente)
                textos.insert(fuente);
        }
    }
    return textos;
}

// A menu's or a button's text as the user reads it: no accelerator marks, no shortcut column.
QString legible(QString texto)
{
    texto = texto.section(u'\t', 0, 0);
    // A doubled mark is a literal ampersand, so it is parked as \x01 while the single marks are
    // removed. "Format && &Tools\tCtrl+T" becomes "Format \x01 Tools" and then "Format & Tools".
    texto.replace(u"&&"_s, u"\x01"_s);
    texto.remove(u'&');
    texto.replace(u'\x01', u'&');
    return texto;
}

// Walks depth first and appends to the caller's list, so several menus can share one list. A
// submenu adds its own title through the recursive call, which is why only plain actions are added
// here.
void recorrerMenu(const QMenu &menu, QStringList &textos)
{
    textos.append(legible(menu.title()));
    for (const QAction *accion : menu.actions()) {
        if (accion->isSeparator())
            continue;
        if (accion->menu())
            recorrerMenu(*accion->menu(), textos);
        else
            textos.append(legible(accion->text()));
    }
}

// Every text a widget and its children show: labels, buttons, choices, titles and tips.
QStringList textosDe(const QWidget &raiz)
{
    // findChildren searches the levels below raiz but not raiz itself, so its own title and tip
    // are taken first.
    QStringList textos {raiz.windowTitle(), raiz.toolTip()};
    for (const QLabel *etiqueta : raiz.findChildren<QLabel *>())
        textos << etiqueta->text() << etiqueta->toolTip();
    for (const QAbstractButton *boton : raiz.findChildren<QAbstractButton *>())
        textos << legible(boton->text()) << boton->toolTip();
    for (const QComboBox *lista : raiz.findChildren<QComboBox *>()) {
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->itemText(i);
    }
    for (const QWidget *hijo : raiz.findChildren<QWidget *>())
        textos << hijo->toolTip() << hijo->windowTitle();
    // Widgets without a title or a tip leave empty strings. Dropping them lets isEmpty mean that
    // no text was read, as unaAlerta relies on.
    textos.removeAll(QString());
    return textos;
}

void ejecutar(const QString &nombre, ControlEditor &control)
{
    EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(nombre), &control, nullptr);
}

// A text counts only when the whole string equals a source text, so menu and button texts must
// have gone through legible first.
QStringList enEspanol(const QStringList &textos, const QSet<QString> &espanoles)
{
    QStringList hallados;
    for (const QString &texto : textos) {
        if (espanoles.contains(texto))
            hallados.append(texto);
    }
    hallados.removeDuplicates();
    return hallados;
}

} // namespace

// With English chosen, the application starts in English: its editor window with the menus, a
// sheet of the editor and an alert show the translation file's English, and none of the texts
// that file translates is left in Spanish.
class tst_InterfazIngles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    QSet<QString> m_espanoles;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;
    // Borrowed from the main window, not owned: it must not be used once m_app has been reset.
    EditorNativo *m_editor = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // The format, the path and the two names decide which file a default QSettings opens, so
        // they are set before the first value is written. The test then works in its temporary
        // folder and not in the user's settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_InterfazIngles"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
        // As at launch: the chosen language is read before any window exists.
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"en"_s});
        IdiomaApp::instalarTraducciones();

        m_espanoles = textosEspanoles();
        QVERIFY(m_espanoles.size() > 1000);
        QVERIFY(m_espanoles.contains(u"Por asignar"_s));

        m_instancia = std::make_unique<InstanciaUnica>(m_carpeta.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal *ventana = m_app->principal();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        Navegacion::shared().setGuion(GuardadoLocal::nuevo(QString(), u"Casa"_s));
        m_editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        QVERIFY(m_editor);
        // The text editor may appear some time after the script is set, so it is awaited for up to
        // ten seconds. A failure in initTestCase makes Qt Test skip the tests that would use it.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->editor() != nullptr, 10000);
    }

    void cleanupTestCase()
    {
        // Released in the reverse order of creation, because the application was built on
        // *m_instancia.
        m_app.reset();
        m_instancia.reset();
    }

    void laVentanaDelEditorYSusMenus()
    {
        QMenuBar *barra = m_app->principal()->menuBar();
        QStringList titulos;
        for (const QAction *accion : barra->actions())
            titulos.append(legible(accion->text()));
        for (const QString &titulo :
             {u"File"_s, u"Edit"_s, u"Insert"_s, u"Document"_s, u"Format and Tools"_s, u"Help"_s})
            QVERIFY2(titulos.contains(titulo), qPrintable(titulos.join(u" | ")));

        QStringList textos;
        for (const QAction *accion : barra->actions()) {
            if (accion->menu())
                recorrerMenu(*accion->menu(), textos);
        }
        QVERIFY(textos.contains(u"New Script"_s));
        QVERIFY(textos.contains(u"Keyboard Shortcuts"_s));
        textos << textosDe(*m_app->principal());
        QCOMPARE(enEspanol(textos, m_espanoles), QStringList());
    }

    void unaHojaDelEditor()
    {
        ControlEditor &control = m_editor->control();
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(u"configuracion"_s), &control,
                               {});
        // QPointer turns null if the dialog is deleted, so the last wait of this test accepts both
        // a sheet that was hidden and one that was destroyed.
        QPointer<QDialog> hoja = m_editor->hojas().mostrada(u"configuracion"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        const QStringList textos = textosDe(*hoja);
        QVERIFY2(textos.contains(u"Script Settings"_s), qPrintable(textos.join(u" | ")));
        QCOMPARE(enEspanol(textos, m_espanoles), QStringList());
        control.acciones().cerrar(QStringLiteral("configuracion"));
        QTRY_VERIFY(!hoja || !hoja->isVisible());
    }

    void unaAlerta()
    {
        // Adding an element with nothing selected is refused with an alert.
        // The desktop's own alert, read where it shows: its button's title is Qt's translation.
        QStringList textos;
        // The timer reads the alert from the event loop, so this works whether the command returns
        // at once or waits for the alert to close. It is declared after textos and is therefore
        // destroyed before the list its lambda refers to.
        QTimer lector;
        QObject::connect(&lector, &QTimer::timeout, &lector, [&textos] {
            if (auto *alerta = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                textos = textosDe(*alerta);
                // The texts are copied before the dialog is rejected; closing it also frees a
                // command that is waiting for an answer.
                alerta->reject();
            }
        });
        lector.start(10);
        VistaGuion &vista = m_editor->editor()->vista();
        vista.setFocus();
        ejecutar(u"anadirElemento"_s, m_editor->control());
        QTRY_VERIFY(!textos.isEmpty());
        QVERIFY2(textos.contains(u"Select some text in the script before adding an element."_s),
                 qPrintable(textos.join(u" | ")));
        QVERIFY2(textos.contains(u"OK"_s), qPrintable(textos.join(u" | ")));
        QCOMPARE(enEspanol(textos, m_espanoles), QStringList());
    }
};

REGISTRAR_PRUEBA(tst_InterfazIngles)

#include "tst_InterfazIngles.moc"
