// The interaction graph: its nodes, edges, layout and never-meet list as pure functions, then the
// drawing offscreen under real clicks, drags, wheel turns and hovers.
#include "estadisticas/GrafoInteracciones.h"

#include "estadisticas/Paleta.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cstring>

namespace {

using Arista = GrafoInteracciones::Arista;

// The scene count defaults to 1 because a character with no scene gets no node; tests pass 0 when
// they want exactly that.
Estadisticas::Personaje personaje(const QString &nombre, qint64 palabras, qint64 escenas = 1)
{
    return {nombre, palabras, escenas, std::nullopt};
}

// Compares the coordinates byte by byte, which is stricter than QPointF's own tolerant ==: a
// difference in the last bit fails, and so would 0.0 against -0.0. The sizes are compared first,
// so memcmp never reads past the shorter list.
bool mismosBits(const QList<QPointF> &a, const QList<QPointF> &b)
{
    return a.size() == b.size()
        && std::memcmp(a.constData(), b.constData(), sizeof(QPointF) * a.size()) == 0;
}

// ANA, LUIS and EVA: ANA and LUIS share four scenes, LUIS and EVA one.
Estadisticas tres()
{
    // The word counts fall from 40 to 20 to 5, so the nodes come out as ANA 0, LUIS 1 and EVA 2.
    // The hover test relies on those indices for circles, points and palette colours; changing the
    // counts can reorder them.
    Estadisticas e;
    e.personajes = {personaje("ANA", 40, 3), personaje("LUIS", 20, 4), personaje("EVA", 5, 1)};
    e.coocurrencia = {{"ANA", "LUIS", 4}, {"LUIS", "EVA", 1}};
    return e;
}

// Delivers one mouse event synchronously, without moving the system pointer. A move names no
// button as its cause, as Qt expects, while `botones` says which are held: LeftButton during a
// drag, NoButton for a plain hover.
void enviar(QWidget *destino, QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones)
{
    QMouseEvent evento(tipo, punto, destino->mapToGlobal(punto),
                       tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botones,
                       Qt::NoModifier);
    QApplication::sendEvent(destino, &evento);
}

// A drag as the pointer makes it: press, a few moves on the way, release.
void arrastrar(QWidget *destino, QPointF desde, QPointF hasta)
{
    enviar(destino, QEvent::MouseButtonPress, desde, Qt::LeftButton);
    // The moves fall at each quarter of the way and the last lands on `hasta`: from x = 20 to x =
    // 60 they are 30, 40, 50 and 60. A drag threshold is therefore met along the way and not in
    // one jump.
    for (int i = 1; i <= 4; ++i)
        enviar(destino, QEvent::MouseMove, desde + (hasta - desde) * (i / 4.0), Qt::LeftButton);
    // By the time of the release the button is no longer held, hence NoButton in the held set.
    enviar(destino, QEvent::MouseButtonRelease, hasta, Qt::NoButton);
}

} // namespace

// The first group of slots calls the static functions with plain lists and needs no window. The
// drawn group gets a new widget from mostrar() in each test, so zoom, offset and separation start
// from their defaults and nothing carries over.
class tst_GrafoInteracciones : public QObject
{
    Q_OBJECT

    static std::unique_ptr<GrafoInteracciones> mostrar(const Estadisticas &e)
    {
        // The size is fixed before showing because the tests click and sample at points inside it.
        // QVERIFY cannot be used in a function that returns a value, so a window that never gets
        // exposed is reported as nullptr and each caller checks the pointer first.
        auto g = std::make_unique<GrafoInteracciones>(e);
        g->resize(800, 600);
        g->show();
        if (!QTest::qWaitForWindowExposed(g.get()))
            return nullptr;
        return g;
    }

    // Found by object name. Mouse, wheel, gesture and tooltip events have to go to this child, and
    // its coordinates are the ones circulo() and punto() are used with.
    static QWidget *lienzo(GrafoInteracciones &g) { return g.findChild<QWidget *>("lienzo"); }

private Q_SLOTS:
    // ---- pure

    void laMismaEntradaDaLosMismosBits()
    {
        // Twelve edges with weights 1 to 4. Since 5 and 12 share no factor, (i * 5 + 3) % 12 hits
        // each node once as a target, starting 0→3, 1→8, 2→1, and no node is joined to itself.
        QList<Arista> aristas;
        for (int i = 0; i < 12; ++i)
            aristas.append({i, (i * 5 + 3) % 12, i % 4 + 1});
        const QList<QPointF> a = GrafoInteracciones::disposicion(12, aristas, 1.3);
        const QList<QPointF> b = GrafoInteracciones::disposicion(12, aristas, 1.3);
        QCOMPARE(a.size(), 12);
        QVERIFY(mismosBits(a, b));
    }

    void ningunNodoOUnoAlCentro()
    {
        // The small counts are cases of their own: no nodes give an empty list, and a single node
        // sits exactly on the origin, since there is no spread to fit to the square.
        QCOMPARE(GrafoInteracciones::disposicion(0, {}, 1.0), QList<QPointF>());
        QCOMPARE(GrafoInteracciones::disposicion(1, {}, 1.0), QList<QPointF> {QPointF(0, 0)});
    }

    void dosNodosSueltosQuedanEnLosExtremos()
    {
        const QList<QPointF> p = GrafoInteracciones::disposicion(2, {}, 1.0);
        QCOMPARE(p.size(), 2);
        // With no edge between them the two nodes end at (1, 0) and (-1, 0), the full width of the
        // square. The layout is computed in floating point, so a tolerance of 1e-6 is allowed
        // here, unlike in the bit-for-bit tests.
        QVERIFY2(std::abs(p.at(0).x() - 1) < 1e-6 && std::abs(p.at(0).y()) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(p.at(0).x()).arg(p.at(0).y())));
        QVERIFY(std::abs(p.at(1).x() + 1) < 1e-6 && std::abs(p.at(1).y()) < 1e-6);
        QCOMPARE(
            GrafoInteracciones::paresSinCoincidir({personaje("ANA", 3), personaje("LUIS", 2)}, {}),
            QStringList {"Ana y Luis"});
    }

    void treintaNodosCabenEnElCuadrado()
    {
        // A dense graph: each node is joined to every third later one. Weights run from 0 to 6,
        // and the zero is deliberate input too, as for the pair 0 and 7, where (0 + 7) % 7 = 0.
        QList<Arista> aristas;
        for (int i = 0; i < 30; ++i)
            for (int j = i + 1; j < 30; j += 3)
                aristas.append({i, j, (i + j) % 7});
        // The separation changes the spacing inside the square but must never push a node out of
        // it, below the neutral 1.0 or above it.
        for (double separacion : {0.6, 1.0, 1.8}) {
            const QList<QPointF> p = GrafoInteracciones::disposicion(30, aristas, separacion);
            QCOMPARE(p.size(), 30);
            for (const QPointF &q : p) {
                QVERIFY(q.x() >= -1 && q.x() <= 1);
                QVERIFY(q.y() >= -1 && q.y() <= 1);
            }
        }
    }

    void elTrigesimoPrimeroQuedaFuera()
    {
        // The 29 numbered characters speak 100 down to 72 words. With PRIMERO and ULTIMO that
        // makes 31 candidates for 30 places.
        Estadisticas e;
        for (int i = 0; i < 29; ++i)
            e.personajes.append(personaje(QStringLiteral("P%1").arg(i), 100 - i));
        // The two fewest, equal: the later one drops out.
        e.personajes.append(personaje("PRIMERO", 5));
        e.personajes.append(personaje("ULTIMO", 5));
        // With 500 words it would lead the list if words alone counted; having no scene keeps it
        // out, so P0 is still first.
        e.personajes.append(personaje("SIN ESCENA", 500, 0));
        e.coocurrencia = {{"ultimo", "P0", 3}, {"P0", "P1", 2}};
        const QList<Estadisticas::Personaje> nodos = GrafoInteracciones::nodos(e);
        QCOMPARE(nodos.size(), 30);
        QCOMPARE(nodos.first().nombre, "P0");
        QCOMPARE(nodos.last().nombre, "PRIMERO");
        const QList<Arista> aristas
            = GrafoInteracciones::aristas(e, GrafoInteracciones::indice(nodos));
        // Edges hold node indices, not names: P0 and P1 share 2 scenes, giving {0, 1, 2}. ULTIMO
        // has no index once it is left out, so its pair with P0 yields no edge.
        QCOMPARE(aristas, (QList<Arista> {{0, 1, 2}}));
        // P0 and ULTIMO's shared scenes make no pair meet: P0 still misses PRIMERO.
        QVERIFY(GrafoInteracciones::paresSinCoincidir(nodos, aristas).contains("P0 y P2"));
    }

    void masDeTreintaParesSoloLosPrimeros()
    {
        QList<Estadisticas::Personaje> nodos;
        for (int i = 0; i < 10; ++i)
            nodos.append(personaje(QStringLiteral("N%1").arg(i), 10 - i));
        // Ten nodes make 45 pairs. One edge joins N0 and N1, which leaves 44 that never meet, and
        // the list stops at 30. The first is N0 y N2 because N0 y N1 do meet.
        const QStringList pares = GrafoInteracciones::paresSinCoincidir(nodos, {{0, 1, 1}});
        QCOMPARE(pares.size(), 30);
        QCOMPARE(pares.first(), "N0 y N2");
        // Pair order: N0 has 8 unmet pairs, N1 8, N2 7, N3 6; the thirtieth is N4 y N5.
        QCOMPARE(pares.last(), "N4 y N5");
    }

    void anchosYRadios()
    {
        // The width is relative to the heaviest edge and both values fit 1 + 5 · n / max: 4 of 4
        // gives 6, 1 of 4 gives 2.25. The radius runs from 8 for no words to 30 for the most
        // talkative character.
        QCOMPARE(GrafoInteracciones::ancho(4, 4), 6.0);
        QCOMPARE(GrafoInteracciones::ancho(1, 4), 2.25);
        QCOMPARE(GrafoInteracciones::radio(0, 40), 8.0);
        QCOMPARE(GrafoInteracciones::radio(40, 40), 30.0);
        QCOMPARE(GrafoInteracciones::ayuda(personaje("ANA MARÍA", 40, 2)),
                 "Ana María: 40 palabras, 2 escenas");
    }

    // ---- drawn

    void elZoomSeQuedaEntreCeroCuatroYCuatro()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        auto *acercar = g->findChild<QToolButton *>("acercar");
        auto *alejar = g->findChild<QToolButton *>("alejar");
        // More clicks than needed: the exact comparison with 4.0 holds only if the zoom stops at
        // the limit instead of passing it.
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(acercar, Qt::LeftButton);
        QCOMPARE(g->zoom(), 4.0);
        // Back to zoom 1.0, so that the next steps don't start from the limit just reached.
        g->centrar();
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(alejar, Qt::LeftButton);
        QCOMPARE(g->zoom(), 0.4);

        // Ctrl+wheel, a notch at a time, held to the same range.
        g->centrar();
        QWidget *area = lienzo(*g);
        const QPointF centro(area->width() / 2.0, area->height() / 2.0);
        // 120 in the angle delta is one notch of an ordinary wheel. With Ctrl held it takes the
        // zoom from 1.0 to 1.2.
        QWheelEvent rueda(centro, area->mapToGlobal(centro), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &rueda);
        QCOMPARE(g->zoom(), 1.2);
        QWheelEvent sinCtrl(centro, area->mapToGlobal(centro), {}, QPoint(0, 120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The same notch without Ctrl must leave the zoom at 1.2.
        QApplication::sendEvent(area, &sinCtrl);
        QCOMPARE(g->zoom(), 1.2);
        for (int i = 0; i < 20; ++i) {
            QWheelEvent mucho(centro, area->mapToGlobal(centro), {}, QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &mucho);
        }
        QCOMPARE(g->zoom(), 4.0);
    }

    // A pinch where the platform sends one: the magnification multiplies the zoom the pinch began
    // with, held to 0.4–4; a change under 0.01 is not a pinch yet.
    void pellizcarAmpliaDentroDelMargen()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        QWidget *area = lienzo(*g);
        const QPointF centro(area->width() / 2.0, area->height() / 2.0);
        // Sends one gesture event aimed at the middle of the drawing. For a zoom gesture `valor`
        // is the change since the previous event, not the total, so the widget has to accumulate
        // it between begin and end.
        const auto gesto = [&](Qt::NativeGestureType tipo, double valor) {
            QNativeGestureEvent evento(tipo, QPointingDevice::primaryPointingDevice(), 2, centro,
                                       centro, area->mapToGlobal(centro), valor, QPointF());
            QApplication::sendEvent(area, &evento);
        };
        gesto(Qt::BeginNativeGesture, 0);
        // 0.005 is below the 0.01 threshold, so nothing moves yet, but it is not lost: the next
        // step gives 1.005 · 1.495 ≈ 1.5025, not 1.495.
        gesto(Qt::ZoomNativeGesture, 0.005);
        QCOMPARE(g->zoom(), 1.0);
        gesto(Qt::ZoomNativeGesture, 0.495);
        QVERIFY(std::abs(g->zoom() - 1.005 * 1.495) < 1e-9);
        gesto(Qt::EndNativeGesture, 0);
        // Read after the end event, to show that finishing a pinch keeps its zoom; the last check
        // of the test expects about 1.5 here.
        const double tras = g->zoom();
        gesto(Qt::BeginNativeGesture, 0);
        // Each step of 1.0 doubles the magnification, so the limit is passed by the second: 1.5,
        // 3, 6, held to 4.
        for (int i = 0; i < 10; ++i)
            gesto(Qt::ZoomNativeGesture, 1.0);
        QCOMPARE(g->zoom(), 4.0);
        gesto(Qt::EndNativeGesture, 0);
        gesto(Qt::BeginNativeGesture, 0);
        // Each step of -0.5 halves it: from 4 to 2, 1, 0.5 and then 0.25, which is held to 0.4.
        for (int i = 0; i < 10; ++i)
            gesto(Qt::ZoomNativeGesture, -0.5);
        QCOMPARE(g->zoom(), 0.4);
        gesto(Qt::EndNativeGesture, 0);
        QVERIFY(tras > 1.4);
    }

    void centrarNoTocaLaSeparacion()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        auto *deslizador = g->findChild<QSlider *>("separacion");
        deslizador->setFocus();
        // The separation is changed through the keyboard, as a user would; the exact step does not
        // matter, only that it rises above 1.0.
        QTest::keyClick(deslizador, Qt::Key_PageUp);
        const double separacion = g->separacion();
        QVERIFY(separacion > 1.0);
        QTest::mouseClick(g->findChild<QToolButton *>("acercar"), Qt::LeftButton);
        // Sixty points to the right, so that zoom and offset are both away from their defaults
        // when the centre button is pressed.
        arrastrar(lienzo(*g), QPointF(20, 20), QPointF(80, 20));
        QTest::mouseClick(g->findChild<QToolButton *>("centrar"), Qt::LeftButton);
        QCOMPARE(g->zoom(), 1.0);
        QCOMPARE(g->desplazamiento(), QPointF());
        QCOMPARE(g->separacion(), separacion);
        QCOMPARE(g->findChild<QToolButton *>("centrar")->toolTip(), "Centrar");
    }

    void laSeparacionVuelveALasMismasPosiciones()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        const QList<QPointF> antes = g->posiciones();
        auto *deslizador = g->findChild<QSlider *>("separacion");
        // The slider counts in hundredths: 140 is a separation of 1.4 and 100 the initial 1.0.
        deslizador->setValue(140);
        QCOMPARE(g->separacion(), 1.4);
        QVERIFY(!mismosBits(g->posiciones(), antes));
        deslizador->setValue(100);
        // Bit equality shows that the positions depend on the separation alone and not on the way
        // there. Adjusting the current positions step by step would leave rounding differences.
        QVERIFY(mismosBits(g->posiciones(), antes));
    }

    void arrastrarMueveDesdeDiezPuntos()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        QWidget *area = lienzo(*g);
        // Five points stay under the ten a drag needs, so the drawing does not move.
        arrastrar(area, QPointF(20, 20), QPointF(25, 20));
        QCOMPARE(g->desplazamiento(), QPointF());
        arrastrar(area, QPointF(20, 20), QPointF(60, 20));
        // Once past the threshold the whole 40 points count; the first ten are not subtracted.
        QCOMPARE(g->desplazamiento(), QPointF(40, 0));
        // The next drag starts from where the last one left the drawing.
        arrastrar(area, QPointF(20, 20), QPointF(20, 50));
        QCOMPARE(g->desplazamiento(), QPointF(40, 30));
    }

    void pasarPorEncimaResaltaElNodoYSusAristas()
    {
        auto g = mostrar(tres());
        QVERIFY(g);
        QWidget *area = lienzo(*g);
        const QPointF ana = g->circulo(0).center();
        const QPointF luis = g->circulo(1).center();
        const QPointF eva = g->circulo(2).center();
        // A picture before any hover, as the baseline: the nodes have their palette colours and no
        // edge is amber yet.
        const QImage quieto = area->grab().toImage();
        QCOMPARE(quieto.pixelColor(eva.toPoint()), Paleta::serie().at(2));

        enviar(area, QEvent::MouseMove, ana, Qt::NoButton);
        // The highlight is identified by the name as stored, ANA, whereas the tooltip below writes
        // it as Ana.
        QCOMPARE(g->encima(), std::optional<QString>("ANA"));
        const QImage encima = area->grab().toImage();
        QCOMPARE(encima.pixelColor(ana.toPoint()), Paleta::serie().at(0));
        // The others at 45 %: no longer their own colour.
        QVERIFY(encima.pixelColor(luis.toPoint()) != Paleta::serie().at(1));
        QVERIFY(encima.pixelColor(eva.toPoint()) != Paleta::serie().at(2));
        // ANA–LUIS is amber; LUIS–EVA is not.
        const QPointF medioAnaLuis = (g->punto(0) + g->punto(1)) / 2;
        const QPointF medioLuisEva = (g->punto(1) + g->punto(2)) / 2;
        // Sampled halfway between the two nodes' points, where only the edge is drawn. ANA takes
        // part in the first pair and not in the second, so just the first changes colour.
        QCOMPARE(encima.pixelColor(medioAnaLuis.toPoint()), Paleta::ambar());
        QVERIFY(encima.pixelColor(medioLuisEva.toPoint()) != Paleta::ambar());
        QCOMPARE(quieto.pixelColor(medioAnaLuis.toPoint()) == Paleta::ambar(), false);

        // Its figures as a tooltip.
        QHelpEvent ayuda(QEvent::ToolTip, ana.toPoint(), area->mapToGlobal(ana.toPoint()));
        QApplication::sendEvent(area, &ayuda);
        // The tooltip may appear a little after the event, so its text is waited for.
        QTRY_COMPARE(QToolTip::text(), "Ana: 40 palabras, 3 escenas");

        // Leaving to empty space drops the highlight.
        enviar(area, QEvent::MouseMove, QPointF(3, 3), Qt::NoButton);
        QCOMPARE(g->encima(), std::nullopt);
    }

    void sinPersonajesConEscenaNoHayNuncaSeEncuentran()
    {
        Estadisticas e;
        // A character without scenes is no node, so there is no pair to list and the section hides
        // altogether rather than show an empty list.
        e.personajes = {personaje("ANA", 40, 0)};
        auto g = mostrar(e);
        QVERIFY(g);
        QVERIFY(!g->findChild<QWidget *>("nuncaSeEncuentran")->isVisible());

        // Both have one scene by default and share none, so the single pair they form never meets
        // and the section appears.
        Estadisticas dos;
        dos.personajes = {personaje("ANA", 3), personaje("LUIS", 2)};
        auto h = mostrar(dos);
        QVERIFY(h);
        QVERIFY(h->findChild<QWidget *>("nuncaSeEncuentran")->isVisible());
        QCOMPARE(h->findChild<QLabel *>("pares")->text(), "Ana y Luis");
    }
};

REGISTRAR_PRUEBA(tst_GrafoInteracciones)
#include "tst_GrafoInteracciones.moc"
