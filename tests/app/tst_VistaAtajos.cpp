/*
 * Builds the shortcuts sheet and checks what a user would see and do with it. The tests know the
 * sheet only by its widgets' object names: sections hold rows, and a row holds a caps widget and a
 * description label. The helpers turn that tree into string lists, so expected content can be
 * compared as plain text. Tests that read geometry, send input or render a cap first show and
 * activate the sheet, while those that only read text work on one that was never shown. No state
 * is shared, since each test builds its own sheet.
 */
#include "menus/VistaAtajos.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList textos(const QList<QLabel *> &etiquetas)
{
    QStringList lista;
    for (const QLabel *etiqueta : etiquetas)
        lista.append(etiqueta->text());
    return lista;
}

QList<QLabel *> directas(const QWidget *padre, const QString &nombre)
{
    // Only direct children count, so a label of the same name nested deeper is left out. The
    // parent must not be null.
    return padre->findChildren<QLabel *>(nombre, Qt::FindDirectChildrenOnly);
}

// The caps of every row, each row's caps joined by "|", in display order.
QStringList filas(const VistaAtajos &hoja)
{
    QStringList lista;
    // findChildren searches the whole tree, so rows are found through their sections, and the list
    // follows the order in which the widgets sit in it.
    for (const QWidget *fila : hoja.findChildren<QWidget *>(QStringLiteral("fila"))) {
        const QWidget *teclas = fila->findChild<QWidget *>(QStringLiteral("teclas"));
        lista.append(textos(directas(teclas, QStringLiteral("tecla"))).join(u'|'));
    }
    return lista;
}

const QWidget *filaCon(const VistaAtajos &hoja, const QString &descripcion)
{
    for (const QWidget *fila : hoja.findChildren<QWidget *>(QStringLiteral("fila"))) {
        const QLabel *texto = fila->findChild<QLabel *>(QStringLiteral("descripcion"));
        // The match is on the exact full text, so rewording a description in the sheet makes its
        // row unfindable here.
        if (texto && texto->text() == descripcion)
            return fila;
    }
    return nullptr;
}

QStringList teclasDe(const VistaAtajos &hoja, const QString &descripcion)
{
    const QWidget *fila = filaCon(hoja, descripcion);
    // An unknown description gives an empty list rather than a null access, so the caller's
    // comparison fails and prints the keys it expected.
    return fila ? textos(directas(fila->findChild<QWidget *>(QStringLiteral("teclas")),
                                  QStringLiteral("tecla")))
                : QStringList();
}

bool mostrarYActivar(VistaAtajos &hoja)
{
    hoja.show();
    hoja.activateWindow();
    // Returns false if the window is still inactive when the wait times out, which is why callers
    // wrap this in QVERIFY. Focus and laid-out geometry are read only after it.
    return QTest::qWaitForWindowActive(&hoja);
}

} // namespace

// The shortcuts sheet: its fixed size and header, the five sections in order, the key names of
// this desktop, the caps column and the caps' drawing, and how it closes.
class tst_VistaAtajos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tamanoFijoYCabecera()
    {
        VistaAtajos hoja;
        QVERIFY(mostrarYActivar(hoja));
        QCOMPARE(hoja.size(), QSize(560, 600));
        QCOMPARE(hoja.minimumSize(), QSize(560, 600));
        QCOMPARE(hoja.maximumSize(), QSize(560, 600));
        const QLabel *titulo = hoja.findChild<QLabel *>(QStringLiteral("titulo"));
        QVERIFY(titulo);
        QCOMPARE(titulo->text(), u"Atajos del editor");
        QCOMPARE(titulo->font().weight(), QFont::DemiBold);
        const QPushButton *cerrar = hoja.findChild<QPushButton *>(QStringLiteral("cerrar"));
        QVERIFY(cerrar);
        QCOMPARE(cerrar->text(), u"Cerrar");
        // The header sits above the scrolling list, right edge of the button 20 from the side.
        const QScrollArea *lista = hoja.findChild<QScrollArea *>(QStringLiteral("desplazable"));
        QVERIFY(lista);
        QVERIFY(cerrar->geometry().bottom() < lista->geometry().top());
        // QRect::right() is left + width - 1, hence the extra 1: in a 560 wide sheet the button's
        // last pixel is at 539, and 560 - 539 - 1 = 20.
        QCOMPARE(hoja.width() - cerrar->geometry().right() - 1, 20);
        QCOMPARE(lista->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Escape closes the sheet as "Cerrar" does; Return closes nothing.
    void comoSeCierra_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("Escape") << "Escape" << true;
        QTest::newRow("Cerrar") << "Cerrar" << true;
        QTest::newRow("Intro") << "Return" << false;
    }
    void comoSeCierra()
    {
        QFETCH(QString, como);
        QFETCH(bool, cierra);
        VistaAtajos hoja;
        QSignalSpy terminada(&hoja, &QDialog::finished);
        QVERIFY(mostrarYActivar(hoja));
        // Keys go to whatever really has the focus, as they would for a user, so a focused button
        // that reacts to Return would be caught. With no focus widget, the sheet itself gets them.
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &hoja;
        QVERIFY(foco == &hoja || hoja.isAncestorOf(foco));

        // "Cerrar" stands for a click; any other value is parsed as a key name, so a new row must
        // use one that QKeySequence understands.
        if (como == u"Cerrar")
            QTest::mouseClick(hoja.findChild<QPushButton *>(QStringLiteral("cerrar")),
                              Qt::LeftButton);
        else
            QTest::keySequence(foco, QKeySequence(como));

        QCOMPARE(terminada.size(), cierra ? 1 : 0);
        QCOMPARE(hoja.isVisible(), !cierra);
        // In the Return row the spy is empty, and first() must not be called on an empty list.
        if (cierra)
            QCOMPARE(terminada.first().first().toInt(), int(QDialog::Rejected));
    }

    void cincoSeccionesEnOrden()
    {
        // The sheet is not shown here, so its sections and rows must already exist once the
        // constructor returns.
        VistaAtajos hoja;
        QStringList titulos;
        QList<int> cuantas;
        for (const QWidget *seccion : hoja.findChildren<QWidget *>(QStringLiteral("seccion"))) {
            titulos.append(seccion->findChild<QLabel *>(QStringLiteral("tituloSeccion"))->text());
            cuantas.append(seccion->findChildren<QWidget *>(QStringLiteral("fila")).size());
        }
        QCOMPARE(titulos,
                 QStringList({"ESCRIBIR EN EL GUION", "SELECCIONAR Y EDITAR EN BLOQUE", "GENERAL",
                              "FORMATO Y HERRAMIENTAS", "BUSCAR Y REEMPLAZAR"}));
        // Rows per section, in the same order as the titles above. Adding or removing a shortcut
        // in the sheet means changing its number here.
        QCOMPARE(cuantas, QList<int>({7, 3, 7, 16, 3}));
        QCOMPARE(filas(hoja).first(), u"↩");
        QCOMPARE(filas(hoja).last(), u"esc");
    }

    // The keys read as this desktop names them, and the compound caps stay one cap.
    void teclasDeEsteEscritorio_data()
    {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("teclas");
        QTest::newRow("paréntesis") << "Paréntesis, dentro de un Diálogo" << QStringList {"⇧", "↩"};
        QTest::newRow("salto dentro del diálogo")
            << "Salto de línea dentro del mismo Diálogo, sin crear un elemento nuevo"
            << QStringList {"Alt", "↩"};
        QTest::newRow("salto de página")
            << "Salto de página manual en el punto del cursor" << QStringList {"Ctrl", "↩"};
        // Two entries mean two caps: both arrows share the second one, separated by a space.
        QTest::newRow("extender la selección")
            << "Extiende la selección una línea a la vez, desde donde esté el cursor"
            << QStringList {"⇧", "↑ ↓"};
        QTest::newRow("rehacer") << "Rehacer (o Ctrl+Y)" << QStringList {"Ctrl", "⇧", "Z"};
        QTest::newRow("elementos") << "Elementos del proyecto" << QStringList {"Ctrl", "Alt", "E"};
        QTest::newRow("sprint") << "Sprint de escritura (durante el sprint: pausar o reanudar)"
                                << QStringList {"Ctrl", "Alt", "S"};
        QTest::newRow("acercar") << "Acercar o alejar" << QStringList {"Ctrl", "+ −"};
    }
    void teclasDeEsteEscritorio()
    {
        QFETCH(QString, descripcion);
        QFETCH(QStringList, teclas);
        VistaAtajos hoja;
        QCOMPARE(teclasDe(hoja, descripcion), teclas);
    }

    void ningunSimboloDeOtroSistema()
    {
        VistaAtajos hoja;
        // Takes every label whatever its name, so titles and descriptions are checked as well as
        // caps.
        const QStringList todas = textos(hoja.findChildren<QLabel *>());
        QVERIFY(!todas.isEmpty());
        for (const QString &texto : todas) {
            for (const QChar simbolo : {u'⌘', u'⌃', u'⌥'})
                QVERIFY2(!texto.contains(simbolo), qPrintable(texto));
        }
    }

    // Spelling runs on Ctrl+Shift+;, the chord its menu entry binds.
    void ortografiaMuestraSusTeclas()
    {
        VistaAtajos hoja;
        QStringList teclas = teclasDe(hoja, QStringLiteral("Revisar ortografía"));
        // The cap shows a symbol where the key parser expects the modifier's name. With it
        // replaced, the caps join into "Ctrl+Shift+;", which parses to the chord below.
        teclas.replaceInStrings(QStringLiteral("⇧"), QStringLiteral("Shift"));
        QCOMPARE(QKeySequence(teclas.join(u'+')),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Semicolon));
    }

    // Descriptions start in one column after the 110-wide caps column, and a long one wraps
    // under itself.
    void columnaDeTeclasYTextoQueSeParte()
    {
        VistaAtajos hoja;
        QVERIFY(mostrarYActivar(hoja));
        QSet<int> inicios;
        int altoDeUnaLinea = 0;
        for (const QWidget *fila : hoja.findChildren<QWidget *>(QStringLiteral("fila"))) {
            const QWidget *teclas = fila->findChild<QWidget *>(QStringLiteral("teclas"));
            const QLabel *texto = fila->findChild<QLabel *>(QStringLiteral("descripcion"));
            QCOMPARE(teclas->width(), 110);
            // right() is the last pixel inside the caps column: if that starts at 0, right() is
            // 109 and the text may start at 121 at the earliest.
            QVERIFY(texto->geometry().left() >= teclas->geometry().right() + 12);
            // Positions are mapped to the sheet because geometry() is relative to each row. One
            // distinct value in the set means all descriptions line up.
            inicios.insert(texto->mapTo(&hoja, QPoint()).x());
            if (texto->text() == u"Negrita")
                altoDeUnaLinea = texto->height();
        }
        QCOMPARE(inicios.size(), 1);
        // Still 0 if no row reads "Negrita", which would make the one-line check below pass
        // without measuring anything.
        QVERIFY(altoDeUnaLinea > 0);
        const QWidget *larga
            = filaCon(hoja,
                      QStringLiteral("Fusiona con la línea anterior (un Personaje, Diálogo o "
                                     "Transición primero vuelve a ser Acción)"));
        QVERIFY(larga);
        const QLabel *texto = larga->findChild<QLabel *>(QStringLiteral("descripcion"));
        const int renglon = texto->fontMetrics().height();
        // The top margin is taken off so that only text height counts: the long description needs
        // at least two line heights, the short one must stay under two.
        QVERIFY(texto->height() - texto->contentsMargins().top() >= 2 * renglon);
        QVERIFY(altoDeUnaLinea - texto->contentsMargins().top() < 2 * renglon);
        QVERIFY(texto->geometry().right() < larga->width());
    }

    // A cap is drawn on a rounded rectangle of the text colour at 6 %, edged at 12 %.
    void laTeclaSobreUnRectanguloRedondeado()
    {
        VistaAtajos hoja;
        QVERIFY(mostrarYActivar(hoja));
        const QLabel *tecla = hoja.findChild<QLabel *>(QStringLiteral("tecla"));
        QVERIFY(tecla);
        QCOMPARE(tecla->font().pixelSize(), 12);
        QCOMPARE(tecla->font().weight(), QFont::Medium);
        QImage imagen(tecla->size(), QImage::Format_ARGB32);
        imagen.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // transparent image and hide the alpha of the cap's own painting. render() is not const,
        // hence the cast.
        const_cast<QLabel *>(tecla)->render(&imagen, QPoint(), QRegion(), QWidget::DrawChildren);
        const int medio = imagen.height() / 2;
        const QColor texto = tecla->palette().color(QPalette::WindowText);
        // Outside the rounded corner nothing is drawn.
        QCOMPARE(qAlpha(imagen.pixel(0, 0)), 0);
        // The edge, 1 wide, and the fill just inside it, away from the text.
        QVERIFY(qAbs(qAlpha(imagen.pixel(0, medio)) - qRound(0.12 * 255)) <= 8);
        // The fill is expected at alpha 15, so 12 to 18 passes; the edge is expected at 31, so 23
        // to 39 passes. The ranges don't overlap, so a fill as strong as the edge fails.
        QVERIFY(qAbs(qAlpha(imagen.pixel(3, medio)) - qRound(0.06 * 255)) <= 3);
        // At so low an alpha a colour channel keeps only a few distinct levels, so the reds are
        // compared in bands of 32: 20 and 31 both fall in band 0 and count as equal.
        QCOMPARE(qRed(imagen.pixel(3, medio)) / 32, texto.red() / 32);
    }
};

REGISTRAR_PRUEBA(tst_VistaAtajos)
#include "tst_VistaAtajos.moc"
