/*
 * Checks how the notes of a script line are laid out and painted beside the page, and that a click
 * opens one. The fixture joins a view, a canvas, the card drawing and test data; a test chooses
 * whether notes are visible, renders the scene into an image, and only then reads the canvas's
 * list of cards and the pixels. Two further tests skip the canvas and call the drawing code
 * directly for a card's height and its text rows. Expected heights come from the font measured at
 * run time, except for the long note's.
 */
#include "LienzoPrueba.h"

#include "editor/ControlEditor.h"
#include "notas/DibujoNotas.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Ties the pieces together: the script line, the notes hung on it and the opened note all carry
// this id.
const QString accion = u"e00000002"_s;

// The notes hang on the second line, so a card placed at the top of the text instead of beside its
// line would be noticed.
QList<Renglon> escena()
{
    return {Renglon(u"e00000001"_s, u"scene_heading"_s, {Tramo {u"INT. COCINA - NOCHE"_s, {}}}),
            Renglon(accion, u"action"_s, {Tramo {u"Marta cuenta monedas."_s, {}}})};
}

// Builds an open note without replies. Callers add the keys for a reply or a resolution
// themselves.
QJsonObject nota(const QString &id, const QString &contenido, qint64 autor)
{
    return {{u"id"_s, id},
            {u"texto"_s, u"monedas"_s},
            {u"contenido"_s, contenido},
            {u"autorId"_s, autor},
            {u"autorNombre"_s, u"ana maría lópez"_s},
            {u"fecha"_s, u"2025-03-05T14:07:09.512Z"_s}};
}

// Three open notes (a short one, a long one, one with a reply) around a resolved one.
QList<QJsonObject> notasDeLaLinea()
{
    QJsonObject conRespuesta = nota(u"n3"_s, u"Otra."_s, 13);
    conRespuesta.insert(u"respuestas"_s, QJsonArray {QJsonObject {{u"id"_s, u"r1"_s}}});
    // Placed between the first and second open notes, so that skipping it must not leave a gap in
    // the stack.
    QJsonObject resuelta = nota(u"vieja"_s, u"Ya está."_s, 13);
    resuelta.insert(u"resuelta"_s, QJsonObject {{u"porId"_s, 1}});
    // The sentence has 47 characters with its final space, so six of them make 282, far too many
    // for a card to show in full.
    return {nota(u"n1"_s, u"Corta aquí."_s, 13), resuelta,
            nota(u"n2"_s, QString(u"Una nota que ocupa mucho más de cuatro líneas. "_s).repeated(6),
                 13),
            conRespuesta};
}

// The height of one 9-pt line on a device of one pixel per point.
qreal altoLinea()
{
    // 2835 dots per metre is 2835 × 0.0254, or about 72 per inch, so a point is a pixel. The
    // metrics are taken against this image because the screen's own resolution would give another
    // height.
    QImage dispositivo(1, 1, QImage::Format_ARGB32_Premultiplied);
    dispositivo.setDotsPerMeterX(2835);
    dispositivo.setDotsPerMeterY(2835);
    QFont fuente;
    fuente.setPointSizeF(9);
    return QFontMetricsF(fuente, &dispositivo).height();
}

// Members are destroyed in reverse order, so the window and the view it owns go before the data,
// the card drawing and the control. The view's initialiser also needs the window to be declared
// above it.
struct Ventana
{
    // Declared first: the canvas reads them until the window takes it down.
    ControlEditor control;
    DibujoNotas::Tarjetas tarjetas {&control};
    DatosLienzoPrueba datos;
    QWidget ventana;
    VistaGuion *vista = new VistaGuion(&ventana);
    Lienzo *lienzo = nullptr;

    Ventana()
    {
        auto *disposicion = new QVBoxLayout(&ventana);
        disposicion->addWidget(vista);
        ventana.resize(1400, 800);
        lienzo = new Lienzo(*vista);
        lienzo->ponerDibujoTarjetas(&tarjetas);
        lienzo->ponerDatos(&datos);
        // As the editor bridge does: a click on a note opens its thread.
        QObject::connect(lienzo, &Lienzo::notaElegida, &control,
                         [this](const QString &notaId, const QString &renglonId) {
                             // The click test reads its result from this property, not from the
                             // signal.
                             control.notaAbierta = NotaAbierta {notaId, renglonId};
                         });
        vista->mostrar(escena());
        vista->repaginar();
        // Every call builds the list anew, with all the notes on the action line.
        datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {{accion, notasDeLaLinea()}};
        };
    }
};

// Source and target have the same size up to rounding, so one scene unit is one pixel. The tests
// use card rectangles directly as pixel positions, which relies on the bounding rectangle starting
// at the origin. The grey of 200 differs from the white, the border and the ink they look for.
QImage pintar(Lienzo &lienzo)
{
    const QRectF todo = lienzo.boundingRect();
    QImage imagen(todo.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(QColor(200, 200, 200));
    QPainter pintor(&imagen);
    lienzo.scene()->render(&pintor, QRectF(imagen.rect()), todo);
    return imagen;
}

// Allows 4 steps per channel for blending: 229 matches 225 but not 224. Alpha is not compared.
bool cerca(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
        && std::abs(a.blue() - b.blue()) <= 4;
}

bool hayColor(const QImage &imagen, const QRectF &zona, const QColor &color)
{
    // Rounding outwards takes in partly covered pixels: a strip 1 wide starting at 10.5 covers
    // columns 10 and 11. A zone outside the image becomes empty and gives false.
    const QRect r = zona.toAlignedRect().intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (cerca(imagen.pixelColor(x, y), color))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_DibujoNotas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tarjetasApiladas()
    {
        Ventana v;
        v.lienzo->ponerNotasVisibles(true);
        pintar(*v.lienzo);
        const auto &tarjetas = v.lienzo->tarjetas;
        // Four notes go in and three cards come out, since the resolved one gets none.
        QCOMPARE(tarjetas.size(), 3);
        QCOMPARE(tarjetas.at(0).notaId, u"n1"_s);
        QCOMPARE(tarjetas.at(1).notaId, u"n2"_s);
        QCOMPARE(tarjetas.at(2).notaId, u"n3"_s);
        const qreal y = v.vista->posiciones().value(accion) + v.vista->origenTexto().y();
        QCOMPARE(tarjetas.at(0).marco.top(), y);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tarjetas.at(i).marco.left(), v.lienzo->xHoja() + 612 + 12);
            QCOMPARE(tarjetas.at(i).marco.width(), DibujoNotas::ancho);
            // For a QRectF the bottom is exactly top plus height, so the gap between cards is a
            // true 6.
            if (i > 0)
                QCOMPARE(tarjetas.at(i).marco.top(), tarjetas.at(i - 1).marco.bottom() + 6);
        }
        // The 42 is the 35.25 header band plus the 6.75 bottom margin. With h at 11, the first
        // card is 53 high and the third 66.5, its reply adding 13.5. The long note leaves 79.45 −
        // 42 = 37.45 for text, so its card is capped instead of growing with the content.
        const qreal h = altoLinea();
        QCOMPARE(tarjetas.at(0).marco.height(), h + 42);
        QCOMPARE(tarjetas.at(1).marco.height(), 79.45);
        QCOMPARE(tarjetas.at(2).marco.height(), h + 42 + 13.5);
    }

    void iconosSinColumna()
    {
        // With the notes hidden, the same list holds small icons inside the page's right edge.
        // They are 10.5 square and 12 apart, which leaves 1.5 between them; the third starts at y
        // + 24.
        Ventana v;
        v.lienzo->ponerNotasVisibles(false);
        pintar(*v.lienzo);
        const auto &tarjetas = v.lienzo->tarjetas;
        QCOMPARE(tarjetas.size(), 3);
        const qreal y = v.vista->posiciones().value(accion) + v.vista->origenTexto().y();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tarjetas.at(i).marco,
                     QRectF(v.lienzo->xHoja() + 612 - 25.2 - 10.5, y + 12 * i, 10.5, 10.5));
            QVERIFY(tarjetas.at(i).notaId != u"vieja"_s);
        }
        const QImage imagen = pintar(*v.lienzo);
        QVERIFY(hayColor(imagen, tarjetas.at(0).marco, QColor(0x25, 0x63, 0xeb)));
    }

    void laTarjetaSeVe()
    {
        Ventana v;
        v.lienzo->ponerNotasVisibles(true);
        const QImage imagen = pintar(*v.lienzo);
        const QRectF marco = v.lienzo->tarjetas.at(0).marco;
        // The white body, its grey border at the left edge and the author's dot (id 13).
        QVERIFY(cerca(imagen.pixelColor(QPointF(marco.left() + 100, marco.bottom() - 3).toPoint()),
                      Qt::white));
        QVERIFY(hayColor(imagen, QRectF(marco.left(), marco.center().y(), 1, 1),
                         QColor(229, 231, 235)));
        QVERIFY(hayColor(imagen, QRectF(marco.left() + 7.5, marco.top() + 6.75, 15, 15),
                         QColor(0x93, 0x33, 0xea)));
        // Dark ink where the content goes, none below the short content.
        const auto tinta = [&imagen](const QRectF &zona) {
            // This zone is not clipped to the image, so it must lie inside it. The author's dot
            // counts as ink too, as its grey is (147 × 11 + 51 × 16 + 234 × 5) / 32 = 112; the
            // content zone starts at 35.25, well below the dot's zone, which ends at 21.75.
            const QRect r = zona.toAlignedRect();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (qGray(imagen.pixel(x, y)) < 120)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(tinta(QRectF(marco.left() + 7.5, marco.top() + 35.25, 147, 10)));
        // The strip lies within the 6.75 bottom margin, where text must not reach.
        QVERIFY(!tinta(QRectF(marco.left() + 7.5, marco.bottom() - 5, 147, 3)));
    }

    void losParrafosOcupanSusLineas_data()
    {
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<int>("lineas");
        QTest::newRow("una línea") << u"Se cae."_s << 1;
        QTest::newRow("dos renglones") << u"Se cae.\nSe planta."_s << 2;
        // The empty line between paragraphs counts as a full line, hence 3. The texts are short so
        // that wrapping adds no lines of its own.
        QTest::newRow("dos párrafos") << u"Temporada · Se cae\n\nSe planta."_s << 3;
    }
    // With a line height of 11 the rows expect 53, 64 and 75.
    void losParrafosOcupanSusLineas()
    {
        QFETCH(QString, contenido);
        QFETCH(int, lineas);
        // Header band, the lines, bottom margin.
        QCOMPARE(DibujoNotas::alto(nota(u"n"_s, contenido, 13)),
                 35.25 + altoLinea() * lineas + 6.75);
    }

    void unaLineaEnBlancoSeparaLosParrafos()
    {
        const QJsonObject n = nota(u"n"_s, u"Temporada · Se cae\n\nSe planta sin aviso."_s, 13);
        QImage imagen(200, int(DibujoNotas::alto(n)) + 2, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(QColor(200, 200, 200));
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter pintor(&imagen);
            DibujoNotas::tarjeta(pintor, n, QPointF(0, 0), nullptr);
        }
        const qreal paso = altoLinea() * 1.1;
        const auto tinta = [&imagen, paso](int fila) {
            // Each band loses a pixel at the top and bottom, so that strokes of a neighbouring row
            // are less likely to count as ink in the blank one.
            const QRect r = QRectF(7.5, 35.25 + paso * fila + 1, 147, paso - 2).toAlignedRect();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (qGray(imagen.pixel(x, y)) < 120)
                        return true;
                }
            }
            return false;
        };
        // The title, a blank line, the explanation.
        QVERIFY(tinta(0));
        QVERIFY(!tinta(1));
        QVERIFY(tinta(2));
    }

    void unClicFueraPorPocoAbreLaNota()
    {
        Ventana v;
        v.lienzo->ponerNotasVisibles(true);
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        pintar(*v.lienzo);
        const QRectF marco = v.lienzo->tarjetas.at(1).marco;
        // One unit past the right edge lies outside the card's rectangle, so a plain hit test on
        // it would miss.
        const QPointF punto(marco.right() + 1, marco.center().y());
        v.vista->centerOn(punto);
        // The delay exceeds the double-click interval, 420 ms for an interval of 400, so the click
        // is not taken as the second half of a double click.
        QTest::mouseClick(v.vista->viewport(), Qt::LeftButton, {}, v.vista->mapFromScene(punto),
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QTRY_VERIFY(v.control.notaAbierta.value().has_value());
        // The extra parentheses keep the macro from splitting the braced value at its comma.
        QCOMPARE(v.control.notaAbierta.value(), (NotaAbierta {u"n2"_s, accion}));
    }
};

REGISTRAR_PRUEBA(tst_DibujoNotas)
#include "tst_DibujoNotas.moc"
