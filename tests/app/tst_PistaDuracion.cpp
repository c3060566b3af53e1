// The duration track as drawn: grabs of a 320-pt bar, read pixel by pixel.
#include "estadisticas/PistaDuracion.h"

#include "RegistroPruebas.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One per cent of the track is 3.2 points at this width, and the sample positions below follow
// from that: 25 % falls at 80, 30 % at 96 and 50 % at 160.
constexpr int anchoBarra = 320;

// The limit is inclusive and applies to each channel by itself. Alpha is ignored, so a fully
// transparent pixel compares as black.
bool cerca(const QColor &a, const QColor &b, int tolerancia = 3)
{
    return std::abs(a.red() - b.red()) <= tolerancia
        && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

// `color` at `alfa` over `fondo`.
QColor sobre(const QColor &color, double alfa, const QColor &fondo)
{
    // Blends one channel: a red of 120 at 0.1 over 242 gives 12 + 217.8, rounded to 230.
    const auto mezcla = [alfa](int c, int f) {
        return int(std::lround(c * alfa + f * (1 - alfa)));
    };
    return QColor(mezcla(color.red(), fondo.red()), mezcla(color.green(), fondo.green()),
                  mezcla(color.blue(), fondo.blue()));
}

QColor gris(double blanco)
{
    const int nivel = int(std::lround(blanco * 255));
    return QColor(nivel, nivel, nivel);
}

struct Dibujo
{
    QImage imagen;
    QRectF barra;

    // The colour at `x` points along the bar, on its middle line.
    QColor en(qreal x) const
    {
        // Points serve directly as pixel indices, which holds for a grab at device pixel ratio 1.
        // An `x` below 0 or past the bar's width reads the margin beside the bar.
        return imagen.pixelColor(int(barra.left() + x), int(barra.center().y()));
    }
};

// Renders a track without ever showing it. The setters run before sizeHint() is asked, and the
// image and the bar's rectangle are both taken before the local widget goes away, so the result
// stays valid on its own.
Dibujo dibujar(const CarrilEstructura &carril, double progreso, bool noche = false,
               bool segunda = false)
{
    PistaDuracion pista(carril, segunda);
    pista.ponerAnchoBarra(anchoBarra);
    pista.ponerProgreso(progreso);
    pista.ponerNoche(noche);
    pista.resize(pista.sizeHint());
    return {pista.grab().toImage(), pista.barra()};
}

} // namespace

class tst_PistaDuracion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unTramoEsUnaBandaDesdeHasta()
    {
        const Dibujo dibujo = dibujar({u""_s, {{u"Giro"_s, 25, 30, {}}}}, 0);
        QCOMPARE(dibujo.barra.width(), qreal(anchoBarra));
        const QColor fondo = gris(0.95);
        const QColor banda = sobre(QColor(0x78, 0x35, 0x0f), 0.1, fondo);
        // The marker covers the band's start; its end is at 96.
        for (int x : {87, 90, 94})
            QVERIFY2(cerca(dibujo.en(x), banda), qPrintable(QString::number(x)));
        // One sample lies before the marker, one just two points past the band's end and one far
        // off; all must show the bare track.
        for (int x : {70, 98, 150})
            QVERIFY2(cerca(dibujo.en(x), fondo), qPrintable(QString::number(x)));
        // The same stretch on a second track keeps its place but takes a blue tint instead of the
        // brown one.
        const Dibujo segunda = dibujar({u""_s, {{u"Giro"_s, 25, 30, {}}}}, 0, false, true);
        QVERIFY(cerca(segunda.en(90), sobre(QColor(0x0c, 0x4a, 0x6e), 0.1, fondo)));
    }

    void unMomentoNoTieneBanda()
    {
        // Start and end are equal, so 90, which lay inside the band of the 25 to 30 stretch, must
        // now show the track itself.
        const Dibujo dibujo = dibujar({u""_s, {{u"Giro"_s, 25, 25, {}}}}, 0);
        QVERIFY(cerca(dibujo.en(90), gris(0.95)));
        // Its marker sits at 25 %.
        QVERIFY(cerca(dibujo.en(80), gris(0.29)));
    }

    void elProgresoSeLlenaYSeRecorta_data()
    {
        QTest::addColumn<double>("progreso");
        QTest::addColumn<bool>("noche");
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("1.5, recortado") << 1.5 << false;
        QTest::newRow("1 de noche") << 1.0 << true;
    }
    void elProgresoSeLlenaYSeRecorta()
    {
        QFETCH(double, progreso);
        QFETCH(bool, noche);
        // The lane is empty, so no marker or band can cover the fill at the sampled points.
        const Dibujo dibujo = dibujar({}, progreso, noche);
        const QColor fondo = gris(noche ? 0.2 : 0.95);
        const double opacidad = noche ? 0.6 : 1;
        // With no progress there is no fill to compare, and the gradient below would divide by
        // zero.
        if (progreso == 0) {
            QVERIFY(cerca(dibujo.en(160), fondo));
            return;
        }
        // The gradient runs from amber at the fill's left end to orange at its right end, which
        // lies past the bar's end when the progress is above 1.
        const auto degradado = [progreso](qreal x) {
            // At 1.5 the gradient is 480 points long, so x = 316 gives t = 0.66 and a green of
            // 141. Squeezed into the bar it would give 116, a gap the tolerance of 8 still tells
            // apart.
            const double t = x / (anchoBarra * progreso);
            const auto c = [t](int a, int b) {
                return int(std::lround(a + (b - a) * t));
            };
            return QColor(c(0xfb, 0xf9), c(0xbf, 0x73), c(0x24, 0x16));
        };
        QVERIFY(cerca(dibujo.en(4), sobre(degradado(4), opacidad, fondo), 8));
        QVERIFY(
            cerca(dibujo.en(anchoBarra - 4), sobre(degradado(anchoBarra - 4), opacidad, fondo), 8));
        // Nothing is drawn past the bar's end.
        const QColor fuera = dibujo.imagen.pixelColor(int(dibujo.barra.right()) + 4,
                                                      int(dibujo.barra.center().y()));
        // The two margins are compared with each other, so the check does not depend on which
        // background colour the widget has.
        const QColor antes = dibujo.imagen.pixelColor(int(dibujo.barra.left()) - 4,
                                                      int(dibujo.barra.center().y()));
        QCOMPARE(fuera, antes);
    }

    void losMarcadoresDeLosExtremosSeCentranEnEllos()
    {
        // Markers at 0 % and 100 % are centred on the bar's ends, so half of each hangs outside it
        // and must not be cut off.
        const Dibujo dibujo
            = dibujar({u""_s, {{u"Inicio"_s, 0, 0, {}}, {u"Fin"_s, 100, 100, {}}}}, 0);
        const QColor marcador = gris(0.29);
        for (int x : {-1, 0, 1, anchoBarra - 1, anchoBarra, anchoBarra + 1})
            QVERIFY2(cerca(dibujo.en(x), marcador),
                     qPrintable(QStringLiteral("%1: %2").arg(x).arg(dibujo.en(x).name())));
        // The white ring around each.
        QVERIFY(cerca(dibujo.en(-4), Qt::white, 30));
        // The fill is 6 points across, so a sample 4 points from the centre is already outside it
        // and on the ring.
        QVERIFY(cerca(dibujo.en(anchoBarra + 4), Qt::white, 30));
    }

    void losColoresDeLosMarcadores()
    {
        const CarrilEstructura carril {u""_s, {{u"Medio"_s, 50, 50, {}}}};
        QVERIFY(cerca(dibujar(carril, 0, false, true).en(160), QColor(0x03, 0x69, 0xa1)));

        // While its card is open the marker turns amber and grows by a quarter.
        QWidget ventana;
        ventana.resize(400, 200);
        // The window owns this track and deletes it at the end of the test, so it needs no delete
        // here.
        auto *pista = new PistaDuracion(carril, false, &ventana);
        pista->ponerAnchoBarra(anchoBarra);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QPointF centro = pista->centro(carril.puntos.at(0));
        // The card opens through the event loop after the pointer arrives, hence the wait that
        // retries instead of a single check.
        QTest::mouseMove(pista, centro.toPoint());
        QTRY_VERIFY(pista->abierto());
        // Drawn four times finer, so a quarter more width shows in whole pixels.
        const auto fino = [](QWidget &w) {
            // Four times the pixels at a ratio of 4 keeps the drawing in points while each point
            // covers four pixels: a 6-point fill is about 24 pixels wide and a 7.5-point one about
            // 30.
            QImage imagen(w.size() * 4, QImage::Format_ARGB32);
            imagen.setDevicePixelRatio(4);
            imagen.fill(Qt::transparent);
            w.render(&imagen);
            return imagen;
        };
        // Counts the matching pixels in one row, whether or not they touch. An unpainted pixel
        // reads as black, too far from both marker colours to be counted.
        const auto ancho = [](const QImage &imagen, int y, const QColor &color) {
            int n = 0;
            for (int x = 0; x < imagen.width(); ++x)
                n += cerca(imagen.pixelColor(x, y), color, 20) ? 1 : 0;
            return n;
        };
        // A row of the fine image at the marker's centre. It is used for both tracks, so it relies
        // on their markers sitting at the same height.
        const int fila = int(centro.y() * 4) + 1;
        const int anchoAmbar = ancho(fino(*pista), fila, QColor(0xd9, 0x77, 0x06));
        // This track never receives the pointer, so its marker keeps the resting size and colour.
        PistaDuracion quieta(carril, false);
        quieta.ponerAnchoBarra(anchoBarra);
        quieta.resize(quieta.sizeHint());
        // The check below asks for a ratio of at least 7/6, in whole numbers: 30 against 24 gives
        // 180 >= 168, while two equal widths fail. The margin under the full 5/4 leaves room for
        // softened edges.
        const int anchoGris = ancho(fino(quieta), fila, gris(0.29));
        // The resting fill is 6 pt across, the open one 7.5 pt.
        QVERIFY2(anchoGris > 0 && anchoAmbar * 6 >= anchoGris * 7,
                 qPrintable(QStringLiteral("%1 / %2").arg(anchoAmbar).arg(anchoGris)));
        QVERIFY(pista->tarjeta());
        // Mouse events have to pass through the card; a card that took them could pull the pointer
        // off the marker that opened it.
        QVERIFY(pista->tarjeta()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

// The moc output included next needs the complete class, so it stays below it.
REGISTRAR_PRUEBA(tst_PistaDuracion)
#include "tst_PistaDuracion.moc"
