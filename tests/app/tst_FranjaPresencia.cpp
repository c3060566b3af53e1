// The presence strip and the structure marks around it, drawn at known sizes and pointed at and
// clicked with real mouse events.
#include "personajes/FranjaPresencia.h"
#include "personajes/MarcasCarril.h"
#include "personajes/PuntosEstructura.h"

#include "RegistroPruebas.h"

#include <QTest>

namespace {

// The scene number is the id without its first character, so "s1" gives "1". The width is a
// percentage of the strip.
Personaje::Segmento segmento(const char *id, double ancho, bool aparece)
{
    return {.id = id, .numero = QString(id).mid(1), .ancho = ancho, .aparece = aparece};
}

// Positions are percentages of the whole. Equal ends make a point, different ends a range.
PuntoEstructura punto(const char *etiqueta, double desde, double hasta)
{
    return {.etiqueta = etiqueta, .desde = desde, .hasta = hasta};
}

} // namespace

class tst_FranjaPresencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lasBarrasTerminanDosPuntosSobreElBorde()
    {
        FranjaPresencia franja({segmento("s1", 25, true), segmento("s2", 75, false)}, Qt::red, {},
                               {});
        franja.resize(400, 40);
        const QList<QRectF> barras = franja.barras();
        QCOMPARE(barras.size(), 2);
        // A present scene is 36 high and an absent one 4, and both stand on the same line at 38,
        // two short of the widget's 40.
        QCOMPARE(barras.at(0).height(), 36.0);
        QCOMPARE(barras.at(1).height(), 4.0);
        QCOMPARE(barras.at(0).bottom(), 38.0);
        QCOMPARE(barras.at(1).bottom(), 38.0);
        // Wider than 3 points: half a point in at each side.
        QCOMPARE(barras.at(0).left(), 0.5);
        // 25 % of 400 is a cell of 100, less half a point at each side.
        QCOMPARE(barras.at(0).width(), 99.0);
    }

    void laImagenDeLaFranjaMuestraLasBarras()
    {
        FranjaPresencia franja({segmento("s1", 25, true), segmento("s2", 75, false)},
                               QColor(255, 0, 0), {}, {});
        franja.resize(400, 40);
        franja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&franja));
        const QImage imagen = franja.grab().toImage();
        QCOMPARE(imagen.height(), 40);
        // This point lies in the absent scene's cell, x from 100 to 400, but well above its low
        // bar, so it gives the bare background to compare with.
        const QColor fondo = imagen.pixelColor(200, 20);
        const auto pintado = [&](int x, int y) {
            return imagen.pixelColor(x, y) != fondo;
        };
        // The present scene: rows 2 to 37, a red bar.
        QVERIFY(pintado(50, 2));
        QVERIFY(pintado(50, 37));
        QVERIFY(!pintado(50, 1));
        QVERIFY(!pintado(50, 38));
        // Without the pointer on it the bar is drawn partly see-through, so the colour is checked
        // by range; the exact red is expected only once it is pointed at.
        QVERIFY(imagen.pixelColor(50, 20).red() > 200);
        QVERIFY(imagen.pixelColor(50, 20).green() < 60);
        // The absent one: rows 34 to 37.
        QVERIFY(pintado(250, 34));
        QVERIFY(pintado(250, 37));
        QVERIFY(!pintado(250, 33));
        QVERIFY(!pintado(250, 38));
        // Pointing at the present scene draws it fully opaque.
        QTest::mouseMove(&franja, QPoint(50, 20));
        // The move arrives through the event loop, hence the waiting comparison.
        QTRY_COMPARE(franja.encima(), QStringLiteral("s1"));
        QCOMPARE(franja.grab().toImage().pixelColor(50, 20), QColor(255, 0, 0));
        // The pointer leaves where the next test will point first.
        QTest::mouseMove(&franja, QPoint(390, 5));
    }

    void pasarALaCeldaSiguienteLaResaltaYUnClicDaLaEscena()
    {
        // Declared before the strip, because the strip's click callback keeps a reference to it.
        QStringList idas;
        FranjaPresencia franja({segmento("s1", 50, true), segmento("s2", 50, false)}, Qt::red, {},
                               [&idas](const QString &id) { idas.append(id); });
        franja.resize(200, 40);
        franja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&franja));
        QTest::mouseMove(&franja, QPoint(50, 20));
        QTRY_COMPARE(franja.encima(), QStringLiteral("s1"));
        QTest::mouseMove(&franja, QPoint(150, 20));
        QTRY_COMPARE(franja.encima(), QStringLiteral("s2"));
        // An absent scene can be clicked as well: the whole cell counts, not just the bar.
        QTest::mouseClick(&franja, Qt::LeftButton, {}, QPoint(150, 20));
        QCOMPARE(idas, QStringList {"s2"});
        // No move comes first: the position of the click itself decides the scene, not the one
        // last pointed at.
        QTest::mouseClick(&franja, Qt::LeftButton, {}, QPoint(10, 20));
        QCOMPARE(idas, (QStringList {"s2", "s1"}));
    }

    void soloElPrimerCarrilHaceBandas()
    {
        const QList<MarcasCarril> lineas = MarcasCarril::de(
            {CarrilEstructura {"Actos", {punto("I", 0, 25), punto("II", 25, 75)}},
             CarrilEstructura {"Viaje", {punto("Umbral", 10, 40), punto("Regreso", 50, 50)}}});
        FranjaPresencia franja({segmento("s1", 100, true)}, Qt::red, lineas, {});
        franja.resize(400, 40);
        const QList<QRectF> bandas = franja.bandas();
        // Ranges become pixels of the 400 width: 0 to 25 % is x 0 to 100, and 25 to 75 % starts at
        // 100 and is 200 wide. The second lane's range from 10 to 40 % adds no band.
        QCOMPARE(bandas, (QList<QRectF> {QRectF(0, 0, 100, 40), QRectF(100, 0, 200, 40)}));
        QCOMPARE(lineas.at(0).color, QColor("#b45309"));
        QCOMPARE(lineas.at(1).color, QColor("#0369a1"));
    }

    void unPuntoSinEtiquetaNoSeDibuja()
    {
        const QList<MarcasCarril> lineas = MarcasCarril::de({CarrilEstructura {
            "", {punto("", 10, 10), punto("", 0, 30), punto("Giro", 50, 50), punto("I", 0, 20)}}});
        // A lane without a name is kept. Its entries are split into points and ranges, and those
        // without a label are dropped from both.
        QCOMPARE(lineas.size(), 1);
        QCOMPARE(lineas.at(0).puntos, QList<PuntoEstructura> {punto("Giro", 50, 50)});
        QCOMPARE(lineas.at(0).rangos, QList<PuntoEstructura> {punto("I", 0, 20)});
        // A third lane takes the second lane's colour.
        QCOMPARE(MarcasCarril::de({{}, {}, {}}).at(2).color, QColor("#0369a1"));
    }

    void lasMarcasCercanasVanAUnaSegundaFila()
    {
        const QList<PuntoEstructura> puntos {punto("a", 10, 10), punto("b", 12, 12),
                                             punto("c", 14, 14)};
        // At 300 wide the marks fall at 30, 36 and 42, too close for one row. There are only two
        // rows, so the third shares the second with its neighbour.
        QCOMPARE(PuntosEstructura::filas(puntos, 300), (QList<int> {0, 1, 1}));
        PuntosEstructura marcas(puntos, Qt::blue, false);
        marcas.resize(300, 16);
        QVERIFY(marcas.dosFilas());
        // The widget sets its own height from the rows needed, overriding the 16 asked for. The
        // second row's centre is at 26, 18 below the first row's 8.
        QCOMPARE(marcas.height(), 34);
        QCOMPARE(marcas.centros().at(1), QPointF(36, 26));
    }

    void lasMarcasDeLosExtremosQuedanOchoPuntosDentro()
    {
        PuntosEstructura marcas({punto("a", 0, 0), punto("b", 100, 100)}, Qt::blue, false);
        marcas.resize(300, 16);
        QCOMPARE(marcas.height(), 16);
        // 0 % and 100 % would put the centres on the edges, so they are held at 8 and at 300 - 8 =
        // 292.
        QCOMPARE(marcas.centros(), (QList<QPointF> {QPointF(8, 8), QPointF(292, 8)}));
        PuntosEstructura vacias({}, Qt::blue, false);
        // Without marks the widget takes no room at all.
        QCOMPARE(vacias.height(), 0);
    }

    void textoDeLasMarcas_data()
    {
        QTest::addColumn<int>("posicion");
        QTest::addColumn<bool>("letras");
        QTest::addColumn<QString>("marca");
        QTest::newRow("primera") << 0 << false << "1";
        QTest::newRow("undécima") << 10 << false << "11";
        QTest::newRow("primera letra") << 0 << true << "A";
        QTest::newRow("vigesimosexta") << 25 << true << "Z";
        // Letters start again after Z, so position 26 repeats the A of position 0; numbers simply
        // go on.
        QTest::newRow("vigesimoséptima") << 26 << true << "A";
    }
    void textoDeLasMarcas()
    {
        QFETCH(int, posicion);
        QFETCH(bool, letras);
        QFETCH(QString, marca);
        QCOMPARE(PuntosEstructura::marca(posicion, letras), marca);
    }
};

REGISTRAR_PRUEBA(tst_FranjaPresencia)
#include "tst_FranjaPresencia.moc"
