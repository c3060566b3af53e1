/*
 * Draws small Qt widgets and compares single pixels of the result with colours worked out
 * beforehand, and also checks their texts, sizes and click actions. Tests that draw create their
 * widgets with plain new and hand them to ventanaCon, whose window then owns them, so the raw
 * pointers are valid only while that window lives. imagen turns a widget into pixels, sobreBlanco
 * gives the colour a translucent paint should leave on the white window, and cerca compares the
 * two with a tolerance. The class has no fields, so each test builds what it needs and none relies
 * on another having run.
 */
#include "consultor/ComponentesCV.h"
#include "consultor/EstiloCV.h"

#include "RegistroPruebas.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The tolerance is inclusive and applies to each channel on its own, and alpha is ignored. With
// the default of 3, a channel of 252 matches 255 but 251 does not.
bool cerca(QRgb pixel, const QColor &color, int tolerancia = 3)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerancia
        && qAbs(qGreen(pixel) - color.green()) <= tolerancia
        && qAbs(qBlue(pixel) - color.blue()) <= tolerancia;
}

// `color` drawn at `opacidad` over white.
QColor sobreBlanco(const QColor &color, double opacidad)
{
    // Each channel is blended separately and rounded. Amber-400 (251, 191, 36) at 0.45 becomes
    // (253, 226, 156), since 251 * 0.45 + 255 * 0.55 = 253.2, and so on for the other two.
    auto mezcla = [opacidad](int c) {
        return qRound(c * opacidad + 255 * (1 - opacidad));
    };
    return QColor(mezcla(color.red()), mezcla(color.green()), mezcla(color.blue()));
}

// A white window holding `hijos` side by side, shown and exposed.
std::unique_ptr<QWidget> ventanaCon(const QList<QWidget *> &hijos, int ancho = 0)
{
    auto ventana = std::make_unique<QWidget>();
    ventana->setAutoFillBackground(true);
    QPalette colores = ventana->palette();
    // Children inherit this palette colour, so whatever they paint translucently ends up over
    // white, which is the background sobreBlanco assumes.
    colores.setColor(QPalette::Window, Qt::white);
    ventana->setPalette(colores);
    auto *fila = new QHBoxLayout(ventana.get());
    fila->setContentsMargins(10, 10, 10, 10);
    fila->setSpacing(10);
    // Adding a child to the layout reparents it to the window, so callers must not delete it
    // themselves.
    for (QWidget *hijo : hijos)
        fila->addWidget(hijo);
    // An `ancho` of 0 leaves the width to the layout. Tests about centring, wrapping or clipping
    // pass a width so that there is a known amount of room.
    if (ancho > 0)
        ventana->setFixedWidth(ancho);
    ventana->show();
    // If the window is never exposed it is destroyed here along with its children. That is why
    // callers check the result before they touch any widget they passed in.
    return QTest::qWaitForWindowExposed(ventana.get()) ? std::move(ventana) : nullptr;
}

// One common format without alpha lets two grabs be compared whole with ==, as well as pixel by
// pixel.
QImage imagen(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The consultant panel's palette, fonts and building blocks on their own: screenplay lines laid
// out by type, the script box's height, the buttons' drawn states under real pointer events, the
// chip's dashed outline and the thinking dots' pulse.
class tst_ComponentesCV : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laPaletaEsFija()
    {
        QCOMPARE(EstiloCV::ambar, QColor(0xF5, 0x9E, 0x0B));
        QCOMPARE(EstiloCV::ambar400, QColor(0xFB, 0xBF, 0x24));
        QCOMPARE(EstiloCV::ambar800, QColor(0x92, 0x40, 0x0E));
        QCOMPARE(EstiloCV::gris800, QColor(0x1F, 0x29, 0x37));
        QCOMPARE(EstiloCV::zinc900, QColor(0x18, 0x18, 0x1B));
        // The derived colours are given as fractions of 255, so the expected channel is rounded:
        // 0.85 gives 217 and 0.82 gives 209.
        QCOMPARE(EstiloCV::contornoChip().red(), qRound(0.85 * 255));
        QCOMPARE(EstiloCV::contornoAnillo().green(), qRound(0.82 * 255));
        QCOMPARE(EstiloCV::etiquetaAmbar().alpha(), qRound(0.9 * 255));
    }

    void lasLetras()
    {
        // Family order matters because Qt tries the names in turn: the second is used where the
        // first is not installed.
        QCOMPARE(EstiloCV::voz().pointSizeF(), 15.0);
        QCOMPARE(EstiloCV::voz().families().value(0), u"Iowan Old Style"_s);
        QCOMPARE(EstiloCV::voz().families().value(1), u"P052"_s);
        QCOMPARE(EstiloCV::guion().pointSizeF(), 13.0);
        // family() returns the name that was asked for, even on a system without that font.
        // QFontInfo, used below, describes the font that was really matched.
        QCOMPARE(EstiloCV::guion().family(), u"Courier New"_s);
        // fontconfig's stand-in for Courier New is monospaced like it.
        QVERIFY(QFontInfo(EstiloCV::guion()).fixedPitch());
    }

    // Each line dictionary becomes one selectable label placed by its type.
    void renglonesComoUnGuion_data()
    {
        // Every row must stream its values in this column order and with exactly these types, or
        // Qt Test stops at the mismatch. That is why the alignments are stored as int.
        QTest::addColumn<QJsonObject>("renglon");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<QMargins>("margen");
        QTest::addColumn<bool>("seminegrita");
        QTest::addColumn<QColor>("color");

        // AlignLeading has the same value as AlignLeft, and AlignTrailing the same as AlignRight,
        // so these flags can be compared directly with a label's horizontal alignment.
        const int inicio = int(Qt::AlignLeading);
        const QColor oscuro = EstiloCV::gris900;
        QTest::newRow("sin tipo") << QJsonObject {{"texto", "Marta entra."}} << "Marta entra."
                                  << inicio << QMargins() << false << oscuro;
        // A type that is not a string counts as no type: the text is kept and laid out plainly.
        QTest::newRow("tipo numérico") << QJsonObject {{"tipo", 3}, {"texto", "Llueve."}}
                                       << "Llueve." << inicio << QMargins() << false << oscuro;
        QTest::newRow("sin texto")
            << QJsonObject {{"tipo", "action"}} << "" << inicio << QMargins() << false << oscuro;
        // Text that is not a string becomes empty, yet the line still exists and keeps the
        // 24-point side margins of its type.
        QTest::newRow("texto numérico") << QJsonObject {{"tipo", "dialogue"}, {"texto", 12}} << ""
                                        << inicio << QMargins(24, 0, 24, 0) << false << oscuro;
        QTest::newRow("acotación sin paréntesis")
            << QJsonObject {{"tipo", "parenthetical"}, {"texto", "beat"}} << "(beat)" << inicio
            << QMargins(40, 0, 40, 0) << false << EstiloCV::gris500;
        // An opening parenthesis at the start means the text is left as it is, so no closing one
        // is added.
        QTest::newRow("acotación abierta")
            << QJsonObject {{"tipo", "parenthetical"}, {"texto", "(beat"}} << "(beat" << inicio
            << QMargins(40, 0, 40, 0) << false << EstiloCV::gris500;
        // Without an opening parenthesis the text is wrapped whole, whatever it ends with: "beat)"
        // becomes "(beat))".
        QTest::newRow("acotación que sólo cierra")
            << QJsonObject {{"tipo", "parenthetical"}, {"texto", "beat)"}} << "(beat))" << inicio
            << QMargins(40, 0, 40, 0) << false << EstiloCV::gris500;
        // Names, transitions and headings are upper-cased for display, and only a name has the
        // extra 4 points above it.
        QTest::newRow("personaje")
            << QJsonObject {{"tipo", "character"}, {"texto", "ana"}} << "ANA"
            << int(Qt::AlignHCenter) << QMargins(0, 4, 0, 0) << false << oscuro;
        QTest::newRow("diálogo") << QJsonObject {{"tipo", "dialogue"}, {"texto", "no sé, ana"}}
                                 << "no sé, ana" << inicio << QMargins(24, 0, 24, 0) << false
                                 << oscuro;
        QTest::newRow("transición")
            << QJsonObject {{"tipo", "transition"}, {"texto", "corte a:"}}
            << "CORTE A:" << int(Qt::AlignTrailing) << QMargins() << false << oscuro;
        QTest::newRow("encabezado")
            << QJsonObject {{"tipo", "scene_heading"}, {"texto", "int. cocina - día"}}
            << "INT. COCINA - DÍA" << inicio << QMargins() << true << oscuro;
    }
    void renglonesComoUnGuion()
    {
        QFETCH(QJsonObject, renglon);
        QFETCH(QString, texto);
        QFETCH(int, alineacion);
        QFETCH(QMargins, margen);
        QFETCH(bool, seminegrita);
        QFETCH(QColor, color);

        // No window is needed here, since text, margins, font and palette can be read from labels
        // that were never shown.
        RenglonesGuionCV renglones({renglon});
        QCOMPARE(renglones.lineas().size(), 1);
        QLabel *linea = renglones.lineas().first();
        QCOMPARE(linea->text(), texto);
        // The mask drops the vertical part of the alignment, which the table says nothing about.
        QCOMPARE(int(linea->alignment() & Qt::AlignHorizontal_Mask), alineacion);
        QCOMPARE(linea->contentsMargins(), margen);
        // The comparison works both ways: rows with false also prove that the line is not
        // semi-bold.
        QCOMPARE(linea->font().weight() == QFont::DemiBold, seminegrita);
        QCOMPARE(linea->font().family(), u"Courier New"_s);
        QCOMPARE(linea->palette().color(QPalette::WindowText), color);
        QVERIFY(linea->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        // Plain text keeps script text containing something like "<b>" literal. A QLabel left at
        // its default format would guess and might render it as rich text.
        QCOMPARE(linea->textFormat(), Qt::PlainText);
    }

    // A character name stands in the middle of the box and a transition at its end, as drawn.
    void nombresAlCentroYTransicionesAlFinal()
    {
        auto *renglones
            = new RenglonesGuionCV({QJsonObject {{"tipo", "character"}, {"texto", "ana"}},
                                    QJsonObject {{"tipo", "transition"}, {"texto", "corte a:"}}});
        // At 400 wide the short texts leave plenty of free room, so start, centre and end
        // positions are clearly apart.
        auto ventana = ventanaCon({renglones}, 400);
        QVERIFY(ventana);
        // The darkest columns of each line tell where its ink is.
        auto tinta = [&](QLabel *linea) {
            const QImage dibujo = imagen(*linea);
            // The starting values are deliberately reversed: a line with no dark pixel returns
            // (width, -1), which the `hasta > desde` check then rejects.
            int izquierda = dibujo.width(), derecha = -1;
            for (int y = 0; y < dibujo.height(); ++y)
                for (int x = 0; x < dibujo.width(); ++x)
                    if (qGray(dibujo.pixel(x, y)) < 128) {
                        izquierda = std::min(izquierda, x);
                        derecha = std::max(derecha, x);
                    }
            return std::pair(izquierda, derecha);
        };
        QLabel *nombre = renglones->lineas().at(0);
        const auto [desde, hasta] = tinta(nombre);
        QVERIFY(hasta > desde);
        // Glyphs carry uneven blank space at their sides, so the middle of the ink may be up to 6
        // pixels away from the middle of the label.
        QVERIFY(qAbs((desde + hasta) / 2 - nombre->width() / 2) <= 6);
        QLabel *transicion = renglones->lineas().at(1);
        const auto [inicioT, finT] = tinta(transicion);
        // All the ink must lie in the right half, and the next check wants its last column within
        // 8 pixels of the label's end.
        QVERIFY(inicioT > transicion->width() / 2);
        QVERIFY(finT >= transicion->width() - 8);
        // Two points between lines, four more above a name.
        QCOMPARE(transicion->y() - nombre->geometry().bottom() - 1, 2);
    }

    // The box is as tall as its lines and their insets, up to 290 points, and scrolls beyond.
    void laCajaDelGuion_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::newRow("cuarenta") << 40;
        QTest::newRow("dos") << 2;
        QTest::newRow("ninguna") << 0;
    }
    void laCajaDelGuion()
    {
        QFETCH(int, lineas);
        QList<QJsonObject> renglones;
        for (int i = 0; i < lineas; ++i)
            renglones.append({{"tipo", "action"}, {"texto", u"Línea %1."_s.arg(i)}});
        auto *contenido = new RenglonesGuionCV(renglones);
        auto *caja = new CajaGuion(contenido);
        auto ventana = ventanaCon({caja}, 400);
        QVERIFY(ventana);
        if (lineas == 40) {
            // The layout may settle only after the window is shown, hence the retrying comparison.
            // A scroll range above 0 proves that the lines beyond the limit can still be reached.
            QTRY_COMPARE(caja->height(), CajaGuion::altoMaximo);
            QVERIFY(caja->verticalScrollBar()->maximum() > 0);
            return;
        }
        // The 16 is the top and bottom inset together, which is all that remains of an empty box.
        // The content's height is asked for at its actual width because it may depend on it.
        const int esperado = lineas == 0 ? 16 : contenido->heightForWidth(contenido->width()) + 16;
        // Guards the case itself: an expected height at the limit would only test the cap again.
        QVERIFY(esperado < CajaGuion::altoMaximo);
        QTRY_COMPARE(caja->height(), esperado);
        QCOMPARE(caja->verticalScrollBar()->maximum(), 0);
    }

    // The pointer over a row fills it, and a click runs its action; a disabled row does neither
    // and is drawn at half opacity.
    void renglonDeLista()
    {
        // The counters are declared before the window, so they outlive the rows whose actions hold
        // references to them.
        int hechas = 0;
        int deshabilitadas = 0;
        auto *activo = new RenglonLista(u"Qué le falta al segundo acto"_s, [&] { ++hechas; });
        auto *apagado
            = new RenglonLista(u"Qué le falta al segundo acto"_s, [&] { ++deshabilitadas; });
        apagado->ponerDeshabilitado(true);
        auto ventana = ventanaCon({activo, apagado}, 640);
        QVERIFY(ventana);
        // Three pixels above the bottom edge, a spot that shows the row's background; the first
        // check below confirms that it starts out white.
        const QPoint vacio(activo->width() / 2, activo->height() - 3);

        const QImage antes = imagen(*activo);
        QVERIFY(cerca(antes.pixel(vacio), Qt::white));
        // Pixel row 0 is the hairline along the top of the row, separate from the fill tested at
        // `vacio`.
        QVERIFY(cerca(antes.pixel(activo->width() / 2, 0), EstiloCV::gris100));
        QTest::mouseMove(activo, vacio);
        QTRY_VERIFY(activo->encima());
        QVERIFY(cerca(imagen(*activo).pixel(vacio), sobreBlanco(EstiloCV::ambar50, 0.6)));
        QTest::mouseClick(activo, Qt::LeftButton, {}, vacio);
        QCOMPARE(hechas, 1);

        // Taken before the pointer arrives, so that comparing the whole image afterwards shows
        // that neither hover nor click changed anything.
        const QImage quieto = imagen(*apagado);
        QTest::mouseMove(apagado, vacio);
        QTest::mouseClick(apagado, Qt::LeftButton, {}, vacio);
        QCOMPARE(deshabilitadas, 0);
        QCOMPARE(imagen(*apagado), quieto);
        // Its hairline at half opacity over white.
        QVERIFY(
            cerca(quieto.pixel(apagado->width() / 2, 0), sobreBlanco(EstiloCV::gris100, 0.5), 2));
    }

    // Rows are clipped to the list's rounded corners: a hovered first row does not fill them.
    void laListaRecortaSusRenglones()
    {
        auto *lista = new ListaCV;
        auto *primero = new RenglonLista(u"Uno"_s, {});
        lista->agregar(primero);
        lista->agregar(new RenglonLista(u"Dos"_s, {}));
        auto ventana = ventanaCon({lista}, 300);
        QVERIFY(ventana);
        QTest::mouseMove(primero, primero->rect().center());
        QTRY_VERIFY(primero->encima());
        // The whole window is grabbed because the corner has to show what lies behind the list.
        // Point (2, 2) is inside the list's rectangle but outside its rounded outline, so it must
        // stay white even while the first row is filled.
        const QImage dibujo = imagen(*ventana);
        const QPoint esquina = lista->mapTo(ventana.get(), QPoint(2, 2));
        const QPoint dentro = lista->mapTo(ventana.get(), QPoint(lista->width() / 2, 10));
        QVERIFY(cerca(dibujo.pixel(esquina), Qt::white));
        QVERIFY(cerca(dibujo.pixel(dentro), sobreBlanco(EstiloCV::ambar50, 0.6)));
    }

    // An active icon button looks as one with the pointer over it; one with neither does not.
    void botonIconoActivoSeVeComoEncima()
    {
        int pulsados = 0;
        // All three buttons share icon and text, so any difference between their images can come
        // only from their state.
        auto *activo = new BotonIcono(u"book"_s, u"Memorias"_s, {});
        activo->ponerActivo(true);
        auto *encima = new BotonIcono(u"book"_s, u"Memorias"_s, [&] { ++pulsados; });
        auto *quieto = new BotonIcono(u"book"_s, u"Memorias"_s, {});
        auto ventana = ventanaCon({activo, encima, quieto});
        QVERIFY(ventana);
        QCOMPARE(activo->size(), QSize(26, 26));
        QCOMPARE(encima->toolTip(), u"Memorias"_s);
        QCOMPARE(encima->accessibleName(), u"Memorias"_s);
        QTest::mouseMove(encima, encima->rect().center());
        QTRY_VERIFY(encima->encima());
        // Being active only changes the drawing; it must not make the button report the pointer as
        // over it.
        QVERIFY(!activo->encima());
        QCOMPARE(imagen(*activo), imagen(*encima));
        QVERIFY(imagen(*quieto) != imagen(*activo));
        // Near the left edge at mid-height, clear of the icon, so this pixel shows the fill alone.
        QVERIFY(cerca(imagen(*activo).pixel(2, 13), EstiloCV::gris100));
        QTest::mouseClick(encima, Qt::LeftButton);
        QCOMPARE(pulsados, 1);
        // Leaving takes the fill away.
        const QImage sinNada = imagen(*quieto);
        // Point (1, 1) falls in the window's 10-pixel margin, where there is no button to take the
        // hover.
        QTest::mouseMove(ventana.get(), QPoint(1, 1));
        QTRY_VERIFY(!encima->encima());
        QCOMPARE(imagen(*encima), sinNada);
    }

    // A chosen chip drawn dashed: its top edge alternates amber-400 dashes and the chip's fill.
    void chipElegidoYPunteado()
    {
        auto *punteado = new Chip(u"Tono"_s, true, {});
        punteado->ponerPunteado(true);
        // The plain chip is the control: the same scan must find no gaps in its border.
        auto *liso = new Chip(u"Tono"_s, true, {});
        auto ventana = ventanaCon({punteado, liso});
        QVERIFY(ventana);
        auto borde = [](Chip &chip) {
            const QImage dibujo = imagen(chip);
            int trazos = 0, huecos = 0;
            // The ends are half circles with a radius of half the height. Scanning only between
            // them keeps pixel row 0 on the straight part of the edge.
            const int radio = chip.height() / 2;
            for (int x = radio + 1; x < chip.width() - radio - 1; ++x) {
                // Amber-400 has a blue of 36 while the pale fill is above 200, so blue tells them
                // apart. Blended pixels at the ends of a dash may match neither test and are not
                // counted.
                const QRgb pixel = dibujo.pixel(x, 0);
                if (cerca(pixel, EstiloCV::ambar400, 8))
                    ++trazos;
                // Between dashes, the fill blended over the white around the chip.
                else if (qBlue(pixel) > 200)
                    ++huecos;
            }
            return std::pair(trazos, huecos);
        };
        const auto [trazos, huecos] = borde(*punteado);
        QVERIFY(trazos > 0);
        QVERIFY(huecos > 0);
        const auto [trazosLiso, huecosLiso] = borde(*liso);
        QVERIFY(trazosLiso > 0);
        QCOMPARE(huecosLiso, 0);
    }

    // The amber button fills with the stronger amber while it is held down.
    void botonAmbarPulsado()
    {
        int hechas = 0;
        auto *boton = new BotonAmbar(u"Aplicar"_s);
        QObject::connect(boton, &QAbstractButton::clicked, boton, [&] { ++hechas; });
        auto ventana = ventanaCon({boton});
        QVERIFY(ventana);
        // Inside the left end of the capsule, before the label.
        const QPoint lado(5, boton->height() / 2);
        QVERIFY(cerca(imagen(*boton).pixel(lado), EstiloCV::ambar400));
        // The press lands at the centre while the colour is read at `lado`, which shows that the
        // whole capsule changes and not just the spot under the pointer.
        QTest::mousePress(boton, Qt::LeftButton, {}, boton->rect().center());
        QVERIFY(boton->isDown());
        QVERIFY(cerca(imagen(*boton).pixel(lado), EstiloCV::ambar));
        // A QAbstractButton emits clicked only if the release also falls inside it, so the same
        // point is used again.
        QTest::mouseRelease(boton, Qt::LeftButton, {}, boton->rect().center());
        QCOMPARE(hechas, 1);
        QVERIFY(cerca(imagen(*boton).pixel(lado), EstiloCV::ambar400));
    }

    // A button or chip that cannot be pressed is drawn faded.
    void apagadoSeVeApagado()
    {
        auto *boton = new BotonAmbar(u"Guardar"_s);
        auto *chip = new Chip(u"Drama"_s, true, {});
        auto ventana = ventanaCon({boton, chip});
        QVERIFY(ventana);
        const QPoint lado(5, boton->height() / 2);
        // One pixel past the rounded left end, at mid-height, so the sample hits the chip's fill
        // and not its curve.
        const QPoint centroChip(chip->height() / 2 + 1, chip->height() / 2);
        QVERIFY(cerca(imagen(*boton).pixel(lado), EstiloCV::ambar400));
        boton->setEnabled(false);
        chip->setEnabled(false);
        // The whole button fades to 0.45 over white, so (251, 191, 36) should come out near (253,
        // 226, 156).
        QVERIFY(cerca(imagen(*boton).pixel(lado), sobreBlanco(EstiloCV::ambar400, 0.45), 4));
        QVERIFY(cerca(imagen(*chip).pixel(centroChip), sobreBlanco(EstiloCV::ambar50, 0.45), 4));
        int hechas = 0;
        QObject::connect(boton, &QAbstractButton::clicked, boton, [&] { ++hechas; });
        // Qt does not deliver mouse events to a disabled widget, so the counter must stay at 0
        // even though the signal is connected.
        QTest::mouseClick(boton, Qt::LeftButton, {}, boton->rect().center());
        QCOMPARE(hechas, 0);
    }

    // The scene pill reads "esc. " and its number, and a click runs its action.
    void pastillaEscena()
    {
        QString ido;
        // The action receives no argument, so it captures the scene it should go to. The number is
        // a string because it can carry a letter, as "12A" does.
        auto *pastilla = new PastillaEscena(u"12A"_s, [&] { ido = u"12A"_s; });
        auto ventana = ventanaCon({pastilla});
        QVERIFY(ventana);
        QCOMPARE(pastilla->text(), u"esc. 12A"_s);
        QTest::mouseClick(pastilla, Qt::LeftButton);
        QCOMPARE(ido, u"12A"_s);
    }

    // The dots start faint and, once shown, pulse up to their bright look.
    void pensandoLlegaASuFaseBrillante()
    {
        auto *pensando = new Pensando;
        // Before it is shown the widget must be at rest, with the phase off and a brightness of
        // exactly 0.
        QVERIFY(!pensando->fase());
        QCOMPARE(pensando->brillo(0), 0.0);
        auto ventana = ventanaCon({pensando});
        QVERIFY(ventana);
        // The phase flips as soon as the widget is shown, whereas the brightness climbs gradually
        // and has to be polled.
        QVERIFY(pensando->fase());
        // The brightness pulses, so the retry only needs to catch one moment above 0.95. The first
        // and last dots are awaited separately and need not peak together.
        QTRY_VERIFY(pensando->brillo(0) > 0.95);
        QTRY_VERIFY(pensando->brillo(2) > 0.95);
    }
};

REGISTRAR_PRUEBA(tst_ComponentesCV)
#include "tst_ComponentesCV.moc"
