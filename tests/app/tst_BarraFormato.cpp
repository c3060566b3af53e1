/*
 * Drives the format bar with simulated mouse clicks and checks what the script view holds
 * afterwards. Each test builds its own window, with a bar and a view joined through one shared
 * controller, selects part of the second line, clicks a button and reads that line back as runs of
 * text with a property map. The view has to be shown and attached to the controller before a click
 * can have an effect, and the selection has to be made before the click.
 */
#include "editor/BarraFormato.h"

#include "editor/ControlEditor.h"
#include "editor/SelectorColor.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace {

using Formato = QMap<QString, QString>;

// An action line with a plain word in the middle, shown in a text view next to the bar.
struct Ventana
{
    // Declared before the window, so destroyed after it: the bar built on this controller is a
    // child of the window and must not outlive it.
    ControlEditor control;
    QWidget ventana;
    // The layout hands this view and the bar to the window as children, so the window deletes them
    // and these pointers are never deleted here.
    VistaGuion *vista;
    BarraFormato *barra;
    QList<Renglon> renglones {
        Renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"),
                {Tramo {QStringLiteral("int. cocina - noche"), {}}}),
        Renglon(QStringLiteral("e00000002"), QStringLiteral("action"),
                {Tramo {QStringLiteral("Marta cuenta monedas."), {}}}),
    };

    Ventana()
    {
        auto *columna = new QVBoxLayout(&ventana);
        barra = new BarraFormato(control);
        vista = new VistaGuion;
        columna->addWidget(barra);
        columna->addWidget(vista);
        vista->mostrar(renglones);
        // The bar was built with the controller alone and reaches the view through this pointer,
        // so it can be set after the bar exists and cleared later to cut the bar off.
        control.vista = vista;
        ventana.resize(900, 500);
        ventana.show();
    }

    // Selects `largo` characters of the action line from `desde`.
    void seleccionar(int desde, int largo)
    {
        // Block 1 is the action line, the second entry of the list. Its start is added because
        // cursor positions count from the beginning of the document, while `desde` counts from the
        // beginning of the line.
        const int inicio = vista->documento()->findBlockByNumber(1).position();
        QTextCursor cursor(vista->documento());
        cursor.setPosition(inicio + desde);
        // Keeping the anchor turns the move into a selection: 6 and 6 cover characters 6 to 11 of
        // the line, "cuenta".
        cursor.setPosition(inicio + desde + largo, QTextCursor::KeepAnchor);
        vista->ponerCursor(cursor);
    }

    // The action line's runs as the read-back gives them.
    QList<Tramo> tramos() { return vista->leerRenglones(renglones).at(1).tramos; }

    // Looks the button up by its object name and gives null when no child has it.
    QToolButton *boton(const char *nombre) const
    {
        return barra->findChild<QToolButton *>(QLatin1String(nombre));
    }
};

// Clicks the item `texto` of the menu that `boton` opens, with the pointer, once it shows;
// returns the labels the menu offered.
QStringList elegirEnMenu(QToolButton *boton, const QString &texto)
{
    QStringList ofrecidos;
    // Armed before the click because the open menu keeps that click from returning: the timer
    // fires while the menu is up, which is also why the lambda can fill the local list by
    // reference.
    QTimer::singleShot(0, boton, [texto, &ofrecidos] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no menu open the list stays empty, so the caller's comparison with the expected
        // labels fails.
        if (!menu)
            return;
        QAction *elegida = nullptr;
        // Runs through to the end even after a match, since the caller compares the full list of
        // labels and their order.
        for (QAction *accion : menu->actions()) {
            ofrecidos.append(accion->text());
            if (accion->text() == texto)
                elegida = accion;
        }
        // Either branch closes the menu; left open, it would hold up the click that opened it.
        if (elegida)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(elegida).center());
        else
            menu->close();
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    return ofrecidos;
}

} // namespace

// The format bar with real clicks on a text view's selection, read back as runs.
class tst_BarraFormato : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // Must come before the first QSettings object, since a new path does not affect objects
        // that already exist. From here on, default settings are read and written in the temporary
        // folder, not in the user's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QSettings().remove("modoNoche");
    }

    void losControlesYSusAyudas_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("fuente") << "fuente"
                                << "Fuente…"
                                << "Fuente";
        QTest::newRow("tamaño") << "tamano"
                                << "Tamaño…"
                                << "Tamaño de letra";
        // The colour buttons carry no label, so an empty text is expected and the tooltip tells
        // them apart.
        QTest::newRow("color") << "colorTexto"
                               << ""
                               << "Color del texto";
        QTest::newRow("resaltado") << "colorResaltado"
                                   << ""
                                   << "Resaltar (marcatextos)";
        QTest::newRow("negrita") << "negrita"
                                 << "N"
                                 << "Negrita";
        QTest::newRow("cursiva") << "cursiva"
                                 << "K"
                                 << "Cursiva";
        QTest::newRow("subrayado") << "subrayado"
                                   << "S"
                                   << "Subrayado";
        QTest::newRow("limpiar") << "limpiar"
                                 << "Limpiar"
                                 << "Limpiar formato";
    }
    void losControlesYSusAyudas()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        QFETCH(QString, ayuda);
        Ventana v;
        auto *boton = v.barra->findChild<QToolButton *>(nombre);
        QVERIFY(boton);
        QCOMPARE(boton->text(), texto);
        QCOMPARE(boton->toolTip(), ayuda);
    }

    // Bold, italic and underline toggle their property on the selected word only.
    void lasLetrasAlternanSuPropiedad_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<QString>("valor");
        QTest::newRow("N") << "negrita"
                           << "font-weight"
                           << "bold";
        QTest::newRow("K") << "cursiva"
                           << "font-style"
                           << "italic";
        QTest::newRow("S") << "subrayado"
                           << "text-decoration"
                           << "underline";
    }
    void lasLetrasAlternanSuPropiedad()
    {
        QFETCH(QString, boton);
        QFETCH(QString, propiedad);
        QFETCH(QString, valor);
        Ventana v;
        v.seleccionar(6, 6); // "cuenta"
        QTest::mouseClick(v.boton(qPrintable(boton)), Qt::LeftButton);
        // Formatting the middle word splits the line into three runs of 6, 6 and 9 characters, and
        // the outer two keep an empty map.
        QCOMPARE(v.tramos(),
                 QList<Tramo>({Tramo {QStringLiteral("Marta "), {}},
                               Tramo {QStringLiteral("cuenta"), Formato {{propiedad, valor}}},
                               Tramo {QStringLiteral(" monedas."), {}}}));
        QVERIFY(v.vista->editado);

        // Nothing is selected again, so this also needs the first click to leave the selection in
        // place. With the property gone the three runs read back as one.
        QTest::mouseClick(v.boton(qPrintable(boton)), Qt::LeftButton);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
    }

    // The font and size menus list their tables in order and set the chosen value.
    void losMenusFijanSuValor_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QStringList>("ofrecidos");
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<QString>("valor");
        QTest::newRow("tamaño") << "tamano" << QStringList {"9pt",  "10pt", "11pt", "12pt",
                                                            "14pt", "16pt", "18pt"}
                                << "12pt"
                                << "font-size"
                                << "12pt";
        // The label and the stored value differ: the menu shows one family, while the property
        // receives a list with fallbacks, quoted where the name has spaces.
        QTest::newRow("fuente") << "fuente"
                                << QStringList {"Courier New", "Helvetica", "Times New Roman",
                                                "Arial"}
                                << "Times New Roman"
                                << "font-family"
                                << "'Times New Roman', Times, serif";
        QTest::newRow("fuente sin serifa")
            << "fuente" << QStringList {"Courier New", "Helvetica", "Times New Roman", "Arial"}
            << "Helvetica"
            << "font-family"
            << "Helvetica, Arial, sans-serif";
    }
    void losMenusFijanSuValor()
    {
        QFETCH(QString, boton);
        QFETCH(QStringList, ofrecidos);
        QFETCH(QString, elegido);
        QFETCH(QString, propiedad);
        QFETCH(QString, valor);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        v.seleccionar(0, 5); // "Marta"
        QCOMPARE(elegirEnMenu(v.boton(qPrintable(boton)), elegido), ofrecidos);
        // Retries until the run matches, as the chosen value may arrive after the menu click has
        // returned.
        QTRY_COMPARE(v.tramos().first(),
                     (Tramo {QStringLiteral("Marta"), Formato {{propiedad, valor}}}));
    }

    // "Limpiar" takes every format off the selection.
    void limpiarVaciaLosFormatos()
    {
        Ventana v;
        v.seleccionar(0, 12);
        QTest::mouseClick(v.boton("negrita"), Qt::LeftButton);
        QTest::mouseClick(v.boton("subrayado"), Qt::LeftButton);
        // Both clicks act on the same 12 characters, "Marta cuenta", so their properties pile up
        // in a single run.
        QCOMPARE(v.tramos().first().formato,
                 (Formato {{"font-weight", "bold"}, {"text-decoration", "underline"}}));
        // All 21 characters of the line, so the selection mixes the formatted run with the plain
        // rest.
        v.seleccionar(0, 21);
        QTest::mouseClick(v.boton("limpiar"), Qt::LeftButton);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
    }

    // Once the text view is gone the bar's buttons do nothing.
    void sinVistaNoPasaNada()
    {
        Ventana v;
        v.seleccionar(0, 5);
        // Only the controller's pointer is cleared; the view itself lives on, so its flag and text
        // can still be checked below.
        v.control.vista = nullptr;
        for (const char *nombre : {"negrita", "cursiva", "subrayado", "limpiar"})
            QTest::mouseClick(v.boton(nombre), Qt::LeftButton);
        QVERIFY(!v.vista->editado);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
    }
};

REGISTRAR_PRUEBA(tst_BarraFormato)
#include "tst_BarraFormato.moc"
