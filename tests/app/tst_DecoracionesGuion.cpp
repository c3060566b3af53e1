/*
 * Checks what the script view paints behind its text: the hint and band of an empty dialogue line,
 * labels, search highlights, breakdown underlines and the range left bright when dimming. The
 * helpers build script lines and marks, render the background pass of an area into an image, and
 * turn a text position into a viewport point for real clicks. Tests then read single pixels or
 * compare with a label drawn on its own. Positions inside a line exist only once the paragraph is
 * laid out, which is why asegurar() comes before such reads. Tests that depend on focus run the
 * view inside Ventana.
 */
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace EstiloGuion;

namespace {

// The id is e and the index padded to eight digits, so index 3 gives e00000003. idDe repeats this
// format and has to change with it, or marks keyed by id would miss their line.
Renglon renglon(int indice, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return Renglon(QStringLiteral("e%1").arg(indice, 8, 10, QLatin1Char('0')), tipo,
                   {Tramo {texto, {}}}, {}, resto);
}

QString idDe(int indice)
{
    return QStringLiteral("e%1").arg(indice, 8, 10, QLatin1Char('0'));
}

// What the view draws behind its text over an area of the text column.
QImage fondo(const VistaGuion &vista, const QRectF &area)
{
    // One image pixel is one unit of the column, so the tests can use column coordinates as pixel
    // coordinates.
    QImage imagen(area.size().toSize(), QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    // Moves the corner of the area to the corner of the image; y in the image therefore counts
    // from the top of the area and not of the document.
    pintor.translate(-area.topLeft());
    vista.pintarFondo(&pintor, area);
    return imagen;
}

// A text drawn alone the way a label is expected: the script font, the text colour, from its
// baseline.
QImage etiqueta(const QString &texto, const QFont &letra, qreal x, const QSizeF &tamano)
{
    // Same format and white ground as in fondo, so that crops of both images can be compared pixel
    // by pixel.
    QImage imagen(tamano.toSize(), QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setFont(letra);
    pintor.setPen(colorTexto());
    // drawText takes the baseline, so the ascent puts the top of the letters at the top edge of
    // the image.
    pintor.drawText(QPointF(x, QFontMetricsF(letra).ascent()), texto);
    return imagen;
}

// Looks at the red channel alone. The amber band keeps red near 255 and so does not count; grey or
// black letters do.
int oscuros(const QImage &imagen, int umbral = 230)
{
    int cuantos = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            if (qRed(imagen.pixel(x, y)) < umbral)
                ++cuantos;
        }
    }
    return cuantos;
}

// The darkest red value in the image, 255 if it is blank. It tells grey letters from black ones,
// which a count of pixels cannot.
int rojoMinimo(const QImage &imagen)
{
    int minimo = 255;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x)
            minimo = std::min(minimo, qRed(imagen.pixel(x, y)));
    }
    return minimo;
}

// The most coloured pixel of a short column around a height: an underline's colour.
QColor colorBajo(const QImage &imagen, qreal x, qreal y)
{
    // White has saturation 0, so it is what comes back when nothing coloured lies within two
    // pixels of the height. The search over five rows absorbs the thickness and rounding of the
    // line.
    QColor elegido(Qt::white);
    for (int fila = int(y) - 2; fila <= int(y) + 2; ++fila) {
        if (fila < 0 || fila >= imagen.height())
            continue;
        const QColor color = QColor::fromRgb(imagen.pixel(int(x), fila));
        if (color.hsvSaturation() > elegido.hsvSaturation())
            elegido = color;
    }
    return elegido;
}

// The tolerance is narrow enough to reject plain white: its green is 255, which is 5 away from 250
// where 2 are allowed.
bool esAmbar(QRgb pixel)
{
    // sRGB (251, 191, 36) at 0.08 over white.
    return std::abs(qRed(pixel) - 255) <= 1 && std::abs(qGreen(pixel) - 250) <= 2
        && std::abs(qBlue(pixel) - 237) <= 2;
}

// The scene lists its items from the top of the stack down, so this relies on the text item being
// the topmost one.
QGraphicsItem *textoDe(VistaGuion &vista)
{
    return vista.scene()->items().constFirst();
}

// Goes from the text item to the scene and from there to the viewport, so scrolling and the
// placing of the item are taken into account.
QPoint puntoEnTexto(VistaGuion &vista, const QPointF &enTexto)
{
    return vista.mapFromScene(textoDe(vista)->mapToScene(enTexto));
}

QPoint puntoDe(VistaGuion &vista, int bloque, int columna)
{
    // Without a layout the paragraph has no lines and lineForTextPosition returns an invalid one.
    vista.disposicion()->asegurar();
    const QTextBlock b = vista.documento()->findBlockByNumber(bloque);
    const QTextLayout *disposicion = b.layout();
    const QTextLine linea = disposicion->lineForTextPosition(columna);
    // Half a pixel right of the caret position and halfway down the line, so that the click falls
    // on that column and not on the edge of a neighbouring one.
    return puntoEnTexto(vista,
                        QPointF(linea.cursorToX(columna) + 0.5,
                                disposicion->position().y() + linea.y() + altoRenglon / 2));
}

void clic(VistaGuion &vista, QPoint punto)
{
    // The pause before the click is longer than the double-click interval. Without it two clicks
    // in a row could count as a double click and select a word instead of placing the caret.
    const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, punto, pausa);
}

// The height is that of the paragraph's box but the width is the whole column, so margins beside
// the text are part of the image as well.
QRectF filaDe(const VistaGuion &vista, int bloque)
{
    const QTextBlock b = vista.documento()->findBlockByNumber(bloque);
    const QRectF caja = vista.disposicion()->blockBoundingRect(b);
    return QRectF(0, caja.top(), anchoColumna, caja.height());
}

// The window of the editor as far as focus goes: the text view and another field.
struct Ventana
{
    QWidget ventana;
    VistaGuion *vista;
    QLineEdit *campo;

    Ventana()
        : vista(new VistaGuion)
        , campo(new QLineEdit)
    {
        // Adding the fields to the layout makes the window their parent, so it deletes both; the
        // raw pointers must not be deleted or used after it.
        auto *disposicion = new QVBoxLayout(&ventana);
        disposicion->addWidget(campo);
        disposicion->addWidget(vista);
        ventana.resize(900, 700);
    }

    // Tells whether the view is really focused, inside its scene as well as among the widgets.
    // Tests stop on false, since hint and clicks would prove nothing in an inactive window.
    bool mostrar()
    {
        ventana.show();
        ventana.activateWindow();
        if (!QTest::qWaitForWindowActive(&ventana))
            return false;
        vista->setFocus();
        return vista->scene()->focusItem() != nullptr && vista->hasFocus();
    }
};

Desglose::Marca marca(const QString &texto, const QString &buscado, const QString &color,
                      int dentro, bool sugerencia = false)
{
    Desglose::Marca m;
    // Only the text is lowered, so buscado has to be given in lower case; otherwise it is not
    // found and the mark starts at -1. In frase, "marta" starts at 20 and "revólver" at 8.
    m.inicio = int(texto.toLower().indexOf(buscado));
    m.largo = int(buscado.size());
    m.itemId = QStringLiteral("item-") + buscado;
    m.escenaId = QStringLiteral("e1");
    m.color = color;
    m.dentro = dentro;
    m.buscado = buscado;
    m.sugerencia = sugerencia;
    return m;
}

// 26 characters. "revólver de marta" covers 8 to 24 and "marta" 20 to 24, which gives one range
// inside another.
const QString frase = QStringLiteral("Saca el revólver de Marta.");

} // namespace

// Needed to pass marks through the test data table. It specialises a template, so it stands
// outside the unnamed namespace and before the first use of the type there.
Q_DECLARE_METATYPE(Desglose::Marca)

// What the script text view draws behind its text, and its breakdown marks, read from rendered
// images of the background pass and from the view driven by real keys and clicks.
class tst_DecoracionesGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The band over the caret's empty dialogue line and the grey hint show only in the focused
    // view of the active window, with nothing selected and nothing printed.
    void ayudaYBanda_data()
    {
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<bool>("visible");
        QTest::newRow("enfocada") << QStringLiteral("") << true;
        QTest::newRow("con selección") << QStringLiteral("seleccion") << false;
        QTest::newRow("foco en otro campo") << QStringLiteral("foco") << false;
        QTest::newRow("imprimiendo") << QStringLiteral("imprimiendo") << false;
    }

    void ayudaYBanda()
    {
        QFETCH(QString, condicion);
        QFETCH(bool, visible);
        Ventana ventana;
        VistaGuion &vista = *ventana.vista;
        vista.mostrar({renglon(0, QStringLiteral("character"), QStringLiteral("MARTA")),
                       renglon(1, QStringLiteral("dialogue"), QString()),
                       renglon(2, QStringLiteral("action"), QStringLiteral("Sale."))});
        QVERIFY(ventana.mostrar());
        // The caret is moved by real keys, from the start of the text one line down, onto the
        // empty dialogue line.
        QTest::keyClick(&vista, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&vista, Qt::Key_Down);
        QCOMPARE(vista.cursor().blockNumber(), 1);
        // The line is empty, so Shift and Left select the paragraph break before it.
        if (condicion == QLatin1String("seleccion"))
            QTest::keyClick(&vista, Qt::Key_Left, Qt::ShiftModifier);
        if (condicion == QLatin1String("foco")) {
            QTest::mouseClick(ventana.campo, Qt::LeftButton);
            QVERIFY(ventana.campo->hasFocus());
        }
        vista.ponerModoPintura({condicion == QLatin1String("imprimiendo"), false});

        const QRectF fila = filaDe(vista, 1);
        const QTextBlockFormat estilo = parrafo(QStringLiteral("dialogue"), true);
        const QImage imagen = fondo(vista, fila);
        // The right edge of the dialogue's measure. The probe stands three pixels inside it, away
        // from the hint's letters at the left.
        const int finBanda = int(anchoColumna - estilo.rightMargin());
        QCOMPARE(esAmbar(imagen.pixel(finBanda - 3, 6)), visible);
        // Under the hint's first letter, which stands on the band's first line.
        QCOMPARE(esAmbar(imagen.pixel(int(estilo.leftMargin()) + 2, 12)), visible);
        // Outside the dialogue's measure there is no band.
        QVERIFY(!esAmbar(imagen.pixel(int(estilo.leftMargin()) - 3, 6)));
        // The hint is grey text, never black.
        QCOMPARE(oscuros(imagen) > 20, visible);
        if (visible) {
            QVERIFY(rojoMinimo(imagen) >= 160);
            // The same hint is what the text item shows on screen.
            const QImage pantalla = vista.viewport()->grab().toImage();
            const QPoint enBanda = puntoEnTexto(vista, QPointF(finBanda - 3, fila.top() + 6));
            // The grabbed image is in device pixels, so the point is scaled: on a screen with
            // ratio 2, (100, 50) is read at (200, 100).
            QVERIFY(esAmbar(pantalla.pixel(enBanda * pantalla.devicePixelRatio())));
        }
    }

    void unaLetraQuitaLaAyuda()
    {
        Ventana ventana;
        VistaGuion &vista = *ventana.vista;
        vista.mostrar({renglon(0, QStringLiteral("character"), QStringLiteral("MARTA")),
                       renglon(1, QStringLiteral("dialogue"), QString())});
        QVERIFY(ventana.mostrar());
        QTest::keyClick(&vista, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(vista.cursor().blockNumber(), 1);
        QVERIFY(oscuros(fondo(vista, filaDe(vista, 1))) > 20);
        // A digit, which no capitalisation setting changes.
        QTest::keyClick(&vista, Qt::Key_1);
        QCOMPARE(vista.documento()->findBlockByNumber(1).text(), QStringLiteral("1"));
        const QImage imagen = fondo(vista, filaDe(vista, 1));
        // The typed 1 is not counted, because the background pass leaves out the text itself; zero
        // therefore means that the hint is gone. The band stays, as the caret is still on the
        // dialogue line.
        QCOMPARE(oscuros(imagen), 0);
        const QTextBlockFormat estilo = parrafo(QStringLiteral("dialogue"), true);
        QVERIFY(esAmbar(imagen.pixel(int(anchoColumna - estilo.rightMargin()) - 3, 6)));
    }

    // An omitted heading shows "OMITIDA" in bold where its text stood, and an arrow at the end
    // of the column; other headings show nothing.
    void omitida()
    {
        VistaGuion vista;
        vista.mostrar(
            {renglon(0, QStringLiteral("scene_heading"), QStringLiteral("INT. CASA - DÍA"),
                     {{QStringLiteral("omitida"), true}}),
             renglon(1, QStringLiteral("action"), QStringLiteral("Nadie.")),
             renglon(2, QStringLiteral("scene_heading"), QStringLiteral("EXT. CALLE - NOCHE"))});
        const QRectF fila = filaDe(vista, 0);
        // One line high, which is enough for the label and leaves out the rest of the heading's
        // box.
        const QImage imagen = fondo(vista, QRectF(0, fila.top(), anchoColumna, altoRenglon));
        // In the script's own size: one point of the sheet is one pixel of the view.
        QFont gruesa = fuente();
        gruesa.setPixelSize(12);
        gruesa.setBold(true);
        const QImage esperada
            = etiqueta(QStringLiteral("OMITIDA"), gruesa, 0, QSizeF(anchoColumna, altoRenglon));
        // The crop ends at 300 so that the arrow at the far end, missing from the expected image,
        // does not count as a difference.
        QCOMPARE(imagen.copy(0, 0, 300, 13), esperada.copy(0, 0, 300, 13));
        // Dark at 428 and still blank at 420, so the arrow keeps close to the edge of the column.
        QVERIFY(qRed(imagen.pixel(428, 7)) < 128);
        QVERIFY(qRed(imagen.pixel(420, 7)) > 250);

        const QImage otra = fondo(vista, filaDe(vista, 2));
        QCOMPARE(oscuros(otra), 0);
    }

    // The labels pagination chose stand at its heights, at the indent of their element.
    void continuaciones()
    {
        VistaGuion vista;
        QList<Renglon> renglones;
        for (int i = 0; i < 20; ++i)
            renglones.append(renglon(i, QStringLiteral("action"), QStringLiteral("Pasa algo.")));
        renglones.append(renglon(20, QStringLiteral("character"), QStringLiteral("marta")));
        // 140 words joined by spaces make one speech of 699 characters after twenty action lines,
        // long enough to be split between two pages. That split is what calls for a label on
        // either side.
        QStringList palabras;
        for (int i = 0; i < 7 * 20; ++i)
            palabras.append(QStringLiteral("abcd"));
        renglones.append(renglon(21, QStringLiteral("dialogue"), palabras.join(u' ')));
        renglones.append(renglon(22, QStringLiteral("action"), QStringLiteral("Fin.")));
        vista.mostrar(renglones);
        // The labels come from pagination, so it has to run before they are read.
        vista.repaginar();

        const QList<Paginacion::Continuacion> etiquetas = vista.continuaciones();
        QCOMPARE(etiquetas.size(), 2);
        QCOMPARE(etiquetas.at(0).texto, QStringLiteral("(MORE)"));
        // The name was given as "marta"; the label shows it in capitals.
        QCOMPARE(etiquetas.at(1).texto, QStringLiteral("MARTA (CONT'D)"));
        // Each label is a line of the script, in its own size: 12 points, one pixel a point.
        QFont letra = fuente();
        letra.setPixelSize(12);
        for (const Paginacion::Continuacion &continuacion : etiquetas) {
            const QTextBlockFormat estilo = parrafo(continuacion.tipo, true);
            const QImage imagen
                = fondo(vista, QRectF(0, continuacion.y, anchoColumna, altoRenglon));
            const QImage esperada
                = etiqueta(continuacion.texto, letra, estilo.leftMargin() + estilo.textIndent(),
                           QSizeF(anchoColumna, altoRenglon));
            // Keeps the comparison meaningful: two blank images would be equal as well.
            QVERIFY(oscuros(esperada) > 0);
            QCOMPARE(imagen.copy(0, 0, 432, 13), esperada.copy(0, 0, 432, 13));
        }
    }

    void resaltadosDeBusqueda()
    {
        VistaGuion vista;
        vista.mostrar({renglon(0, QStringLiteral("action"), QStringLiteral("Busca la llave.")),
                       renglon(1, QStringLiteral("action"), QStringLiteral("La llave no está."))});
        const QColor amarillo(255, 230, 0);
        // Offset 9 is where "llave." starts. Its 6 characters, the paragraph break and the 2 of
        // "La" make the length of 9, so the range crosses from one paragraph to the next.
        const int inicio = vista.documento()->findBlockByNumber(0).position() + 9;
        // From "llave." in the first line to "La" in the second.
        vista.ponerResaltadosBusqueda({{{inicio, 9}, amarillo}});
        vista.disposicion()->asegurar();
        // The left edge of a column on the first line of a paragraph. It reads the layout, hence
        // the asegurar() just before.
        const auto x = [&](int bloque, int columna) {
            return vista.documento()->findBlockByNumber(bloque).layout()->lineAt(0).cursorToX(
                columna);
        };
        const QImage primera = fondo(vista, filaDe(vista, 0));
        // The exact colour can be expected because letters are not part of this pass. Column 11
        // lies in "llave" and column 3 in "Busca", before the highlight.
        QCOMPARE(QColor(primera.pixel(int(x(0, 11)), 6)), amarillo);
        QCOMPARE(QColor(primera.pixel(int(x(0, 3)), 6)), QColor(Qt::white));
        const QImage segunda = fondo(vista, filaDe(vista, 1));
        QCOMPARE(QColor(segunda.pixel(int(x(1, 1)), 6)), amarillo);
        QCOMPARE(QColor(segunda.pixel(int(x(1, 5)), 6)), QColor(Qt::white));

        // Highlights are a screen aid, so in printing mode the same pixel is white again.
        vista.ponerModoPintura({true, false});
        QCOMPARE(QColor(fondo(vista, filaDe(vista, 0)).pixel(int(x(0, 11)), 6)), QColor(Qt::white));
    }

    // Nested marks: the inner one is found under a click and its colour wins where both lie,
    // with a faint tint of its own; an edited mark is no longer drawn.
    void marcasAnidadas()
    {
        Ventana ventana;
        VistaGuion &vista = *ventana.vista;
        vista.mostrar({renglon(0, QStringLiteral("action"), frase)});
        // The two colours are far apart and written in two forms, hexadecimal and rgb(), so both
        // ways of writing them have to be read.
        const Desglose::Marca fuera
            = marca(frase, QStringLiteral("revólver de marta"), QStringLiteral("#dc2626"), 0);
        const Desglose::Marca dentro
            = marca(frase, QStringLiteral("marta"), QStringLiteral("rgb(37, 99, 235)"), 1);
        vista.ponerMarcasDesglose({{idDe(0), {fuera, dentro}}});
        QVERIFY(ventana.mostrar());

        // 20 + 2 = 22, a position inside both marks; 10, used next, lies in the outer one alone,
        // and 1 in neither.
        const int enMarta = dentro.inicio + 2;
        clic(vista, puntoDe(vista, 0, enMarta));
        QCOMPARE(vista.cursor().position(), enMarta);
        QCOMPARE(vista.marcaDesglose(vista.cursor().position()), dentro);
        clic(vista, puntoDe(vista, 0, fuera.inicio + 2));
        QCOMPARE(vista.marcaDesglose(vista.cursor().position()), fuera);
        QCOMPARE(vista.marcaDesglose(1), std::nullopt);

        // The underlines, outer first so the inner colour wins.
        vista.disposicion()->asegurar();
        const QTextLine linea = vista.documento()->firstBlock().layout()->lineAt(0);
        // Just under the baseline, where the underline runs.
        const qreal bajo = linea.ascent() + 2;
        const QImage imagen = fondo(vista, filaDe(vista, 0));
        const QColor sobreMarta = colorBajo(imagen, linea.cursorToX(enMarta), bajo);
        const QColor sobreRevolver = colorBajo(imagen, linea.cursorToX(fuera.inicio + 2), bajo);
        QVERIFY2(sobreMarta.blue() > 200 && sobreMarta.red() < 120, qPrintable(sobreMarta.name()));
        QVERIFY2(sobreRevolver.red() > 200 && sobreRevolver.blue() < 120,
                 qPrintable(sobreRevolver.name()));
        const QColor sinMarca = colorBajo(imagen, linea.cursorToX(1), bajo);
        // Only the caret's faint band there.
        QVERIFY(sinMarca.hsvSaturation() < 30);
        // The inner mark's tint is a display format of the paragraph.
        const auto tintes = [&vista] {
            QList<QTextLayout::FormatRange> lista;
            for (const auto &f : vista.documento()->firstBlock().layout()->formats()) {
                if (f.format.hasProperty(QTextFormat::BackgroundBrush))
                    lista.append(f);
            }
            return lista;
        };
        QCOMPARE(tintes().size(), 1);
        QCOMPARE(tintes().constFirst().start, dentro.inicio);
        QCOMPARE(tintes().constFirst().length, dentro.largo);
        const QColor tinte = tintes().constFirst().format.background().color();
        // Alpha is stored rounded, so it is compared with a margin.
        QVERIFY(std::abs(tinte.alphaF() - 0.14) < 0.005);
        QCOMPARE(tinte.rgb(), QColor(37, 99, 235).rgb());

        // A letter typed inside "Marta": neither mark reads its text any more.
        clic(vista, puntoDe(vista, 0, enMarta));
        QTest::keyClick(&vista, Qt::Key_X);
        QVERIFY(vista.documento()->firstBlock().text().contains(QStringLiteral("Maxrta")));
        // The edit leaves the paragraph to be laid out again; the tint and line positions are read
        // after that.
        vista.disposicion()->asegurar();
        const QImage editada = fondo(vista, filaDe(vista, 0));
        QVERIFY(colorBajo(editada, linea.cursorToX(enMarta), bajo).hsvSaturation() < 30);
        QVERIFY(colorBajo(editada, linea.cursorToX(fuera.inicio + 2), bajo).hsvSaturation() < 30);
        QVERIFY(tintes().isEmpty());
    }

    // Setting the same marks lays out no paragraph; a changed list lays out only its line.
    void soloSeRefrescaLoQueCambia()
    {
        VistaGuion vista;
        QList<Renglon> renglones;
        for (int i = 0; i < 4; ++i)
            renglones.append(renglon(i, QStringLiteral("action"), frase));
        // Every paragraph laid out asks the view's decorations, suggestions among them.
        QList<int> dispuestos;
        // Used as a probe: it notes the number of each paragraph it is asked about and returns no
        // formats, so it changes nothing on screen.
        vista.ponerSugerencias([&dispuestos](const QTextBlock &bloque) {
            dispuestos.append(bloque.blockNumber());
            return QList<QTextLayout::FormatRange>();
        });
        vista.mostrar(renglones);
        const Desglose::Marca revolver
            = marca(frase, QStringLiteral("revólver"), QStringLiteral("#9333ea"), 0);
        const Desglose::Marcas marcas {{idDe(1), {revolver}}, {idDe(2), {revolver}}};
        vista.disposicion()->asegurar();
        // Forgets the paragraphs of the first full layout, so the list holds just what the marks
        // cause.
        dispuestos.clear();
        vista.ponerMarcasDesglose(marcas);
        vista.disposicion()->asegurar();
        QCOMPARE(dispuestos, QList<int>({1, 2}));

        dispuestos.clear();
        vista.ponerMarcasDesglose(marcas);
        vista.disposicion()->asegurar();
        QCOMPARE(dispuestos, QList<int>());

        Desglose::Marcas otras = marcas;
        // Paragraph 2 keeps its mark with one flag changed and paragraph 3 gets a new one.
        // Paragraph 1 is the same in both lists and must not appear.
        otras[idDe(2)][0].sugerencia = true;
        otras.insert(idDe(3), {revolver});
        vista.ponerMarcasDesglose(otras);
        vista.disposicion()->asegurar();
        QCOMPARE(dispuestos, QList<int>({2, 3}));
        dispuestos.clear();
        // A line whose marks are gone from the list needs a new layout as well, or its old
        // underline would stay.
        otras.remove(idDe(1));
        vista.ponerMarcasDesglose(otras);
        vista.disposicion()->asegurar();
        QCOMPARE(dispuestos, QList<int>({1}));
    }

    // A mark is drawn only while its range lies inside the text, reads what it searched for and
    // has a colour that parses.
    void subrayar_data()
    {
        QTest::addColumn<Desglose::Marca>("marca");
        QTest::addColumn<bool>("dibujada");
        QTest::addColumn<bool>("discontinua");
        QTest::addColumn<bool>("tenida");
        const Desglose::Marca buena
            = marca(frase, QStringLiteral("revólver"), QStringLiteral("#9333ea"), 0);
        QTest::newRow("buena") << buena << true << false << false;
        Desglose::Marca anidada = buena;
        anidada.dentro = 1;
        // Nesting adds the tint, and a suggestion loses it again and is dashed instead, as the
        // next row shows.
        QTest::newRow("anidada") << anidada << true << false << true;
        Desglose::Marca sugerida = anidada;
        sugerida.sugerencia = true;
        QTest::newRow("sugerencia anidada") << sugerida << true << true << false;
        Desglose::Marca sinColor = buena;
        sinColor.color = QStringLiteral("violeta");
        QTest::newRow("color que no se lee") << sinColor << false << false << false;
        Desglose::Marca otroTexto = buena;
        // The range still reads "revólver", which is not the text searched for.
        otroTexto.buscado = QStringLiteral("pistola");
        QTest::newRow("texto cambiado") << otroTexto << false << false << false;
        Desglose::Marca larga = buena;
        // Starts at 8 with length 26, so it would end at 34 in a text of 26 characters.
        larga.largo = int(frase.size());
        larga.buscado = frase.mid(larga.inicio).toLower() + QStringLiteral("xxxxxxxxxxx");
        QTest::newRow("más allá del renglón") << larga << false << false << false;
    }

    void subrayar()
    {
        QFETCH(Desglose::Marca, marca);
        QFETCH(bool, dibujada);
        QFETCH(bool, discontinua);
        QFETCH(bool, tenida);
        // Works on a plain text and a list of marks, so the rules can be tested without a view.
        const auto trazos = VistaGuion::subrayarDesglose(frase, {marca});
        QCOMPARE(trazos.size(), dibujada ? 1 : 0);
        if (dibujada) {
            QCOMPARE(trazos.constFirst().inicio, marca.inicio);
            QCOMPARE(trazos.constFirst().color, QColor(0x93, 0x33, 0xea));
            QCOMPARE(trazos.constFirst().tinte, tenida);
            QCOMPARE(trazos.constFirst().discontinuo, discontinua);
        }
    }

    // The dimming setter takes the bright range from the caret; the same mode again changes
    // nothing.
    void atenuado()
    {
        VistaGuion vista;
        vista.mostrar({renglon(0, QStringLiteral("scene_heading"), QStringLiteral("INT. A")),
                       renglon(1, QStringLiteral("action"), QStringLiteral("Uno.")),
                       renglon(2, QStringLiteral("scene_heading"), QStringLiteral("INT. B")),
                       renglon(3, QStringLiteral("action"), QStringLiteral("Dos."))});
        const QTextDocument &documento = *vista.documento();
        QCOMPARE(vista.rangoResaltadoEnfoque(), std::nullopt);
        vista.ponerCursor(QTextCursor(documento.findBlockByNumber(1)));
        vista.ponerAtenuarEnfoque(QStringLiteral("escena"));
        // The heading takes 7 positions and "Uno." 5, each with its paragraph break, so the second
        // scene starts at 12 and the bright range is 12 long from 0.
        const int segunda = documento.findBlockByNumber(2).position();
        QCOMPARE(vista.resaltadoEnfoque(), VistaGuion::Rango({0, segunda}));
        vista.disposicion()->asegurar();
        vista.ponerCursor(QTextCursor(documento.findBlockByNumber(3)));
        // The caret is in the second scene by now, but the mode is the same, so the range stays on
        // the first one. Callers cannot use this call to make the range follow the caret.
        vista.ponerAtenuarEnfoque(QStringLiteral("escena"));
        QCOMPARE(vista.resaltadoEnfoque(), VistaGuion::Rango({0, segunda}));
        // Nothing has laid out the text since the caret moved, so having lines shows that the
        // repeated call did not discard the layout.
        QVERIFY(documento.findBlockByNumber(3).layout()->lineCount() > 0);
        vista.ponerAtenuarEnfoque(QStringLiteral("renglon"));
        const QTextBlock ultimo = documento.findBlockByNumber(3);
        // length() counts the paragraph break, which is left out here: "Dos." starts at 19 and
        // gives 4 characters.
        QCOMPARE(vista.resaltadoEnfoque(),
                 VistaGuion::Rango({ultimo.position(), ultimo.length() - 1}));
        QCOMPARE(vista.rangoResaltadoEnfoque(), vista.resaltadoEnfoque());
        vista.ponerAtenuarEnfoque(std::nullopt);
        QCOMPARE(vista.resaltadoEnfoque(), std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_DecoracionesGuion)
#include "tst_DecoracionesGuion.moc"
