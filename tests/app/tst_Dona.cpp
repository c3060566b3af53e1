// The donut card, the figure tile and the chart colours, drawn offscreen: the legend's
// percentages and colours, the sectors on screen, and the tile's height.
#include "estadisticas/Dona.h"

#include "estadisticas/Cifra.h"
#include "estadisticas/Paleta.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QTest>
#include <QVBoxLayout>

// Builds donut cards and figure tiles, shows them offscreen and compares what they draw and lay
// out with fixed expectations. The static helpers read a shown card back: legend rows by object
// name, a dot's colour from a grabbed image, and sectors by counting chart pixels in a series
// colour. Each test makes its own widgets, so no state passes between tests. The donut tests call
// `mostrar` before reading anything, since the checks rely on a laid-out, painted widget.
class tst_Dona : public QObject
{
    Q_OBJECT

    static QStringList porcentajes(const Dona &dona)
    {
        QStringList textos;
        for (const QWidget *fila : filas(dona))
            textos.append(fila->findChild<QLabel *>("porcentaje")->text());
        return textos;
    }

    static QList<QWidget *> filas(const Dona &dona)
    {
        // Rows come back in child order, which lets the tests match row i with part i.
        return dona.findChildren<QWidget *>("leyenda", Qt::FindDirectChildrenOnly);
    }

    // The colour at the centre of a legend row's dot, as drawn.
    static QColor colorDelPunto(QWidget *fila)
    {
        QWidget *punto = nullptr;
        // The dot is recognised as the row's direct child that isn't a label; with none, the
        // invalid colour returned equals no expected one.
        for (QWidget *hijo : fila->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel *>(hijo))
                punto = hijo;
        if (!punto)
            return {};
        return punto->grab().toImage().pixelColor(punto->width() / 2, punto->height() / 2);
    }

    // Pixels of the chart drawn in one of the series' colours.
    static int pixelesDeSerie(Dona &dona)
    {
        const QImage imagen = dona.m_grafico->grab().toImage();
        int n = 0;
        // Only exact matches count, so edge pixels blended with the background are left out. The
        // legend's dots are outside the grabbed chart.
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (Paleta::serie().contains(imagen.pixelColor(x, y).toRgb()))
                    ++n;
        return n;
    }

    static void mostrar(QWidget &w)
    {
        // `heightForWidth` gives -1 for a widget whose height doesn't depend on its width; such a
        // widget is shown 320 by 320.
        w.resize(320, w.heightForWidth(320) > 0 ? w.heightForWidth(320) : 320);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    void laPaletaTieneOchoColores()
    {
        QCOMPARE(Paleta::serie().size(), 8);
        QCOMPARE(Paleta::ambar(), QColor("#f59e0b"));
        QCOMPARE(Paleta::serie().at(0), Paleta::ambar());
        QCOMPARE(Paleta::serie().at(7), QColor("#14b8a6"));
        // Index 8 is the first past the eight colours and must wrap to the first.
        QCOMPARE(Paleta::deSerie(8), QColor("#f59e0b"));
    }

    void losPorcentajesDeLaLeyenda_data()
    {
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<QStringList>("esperado");
        // Each share is rounded on its own, so a legend needn't add up to 100: three ones give 99,
        // while 1 and 7 (12.5 and 87.5) give 13 and 88, or 101.
        QTest::newRow("uno y dos") << QList<double> {1, 2} << QStringList {"33%", "67%"};
        QTest::newRow("tres unos") << QList<double> {1, 1, 1} << QStringList {"33%", "33%", "33%"};
        QTest::newRow("la mitad redondea hacia arriba")
            << QList<double> {1, 7} << QStringList {"13%", "88%"};
        // A zero total must give 0% in each row, not the result of a division by zero.
        QTest::newRow("todo cero") << QList<double> {0, 0} << QStringList {"0%", "0%"};
    }

    void losPorcentajesDeLaLeyenda()
    {
        QFETCH(QList<double>, valores);
        QFETCH(QStringList, esperado);
        QList<Dona::Parte> partes;
        for (qsizetype i = 0; i < valores.size(); ++i)
            partes.append({QString(QChar(char16_t(u'A' + i))), valores.at(i)});
        Dona dona("Prueba", partes);
        mostrar(dona);
        QCOMPARE(porcentajes(dona), esperado);
    }

    void todoCeroNoDibujaNingunSector()
    {
        Dona ceros("Ceros", {{"A", 0}, {"B", 0}});
        mostrar(ceros);
        QCOMPARE(filas(ceros).size(), 2);
        QCOMPARE(pixelesDeSerie(ceros), 0);

        // This card shows that the pixel count does rise when a sector exists, so the zero above
        // means something.
        Dona conValores("Valores", {{"A", 1}, {"B", 0}});
        mostrar(conValores);
        QTRY_VERIFY(pixelesDeSerie(conValores) > 0);
    }

    void elNovenoPuntoVuelveAlPrimerColor()
    {
        QList<Dona::Parte> partes;
        for (int i = 0; i < 9; ++i)
            partes.append({QString::number(i), 1});
        Dona dona("Nueve", partes);
        mostrar(dona);
        const QList<QWidget *> lista = filas(dona);
        QCOMPARE(lista.size(), 9);
        QCOMPARE(colorDelPunto(lista.at(8)), QColor("#f59e0b"));
        QCOMPARE(colorDelPunto(lista.at(1)), QColor("#0ea5e9"));
        QCOMPARE(dona.m_serie->slices().at(8)->color(), QColor("#f59e0b"));
    }

    void unaParteCeroConservaLosColoresDeLasSiguientes()
    {
        // Colours follow a part's place in the list, zeros included: C keeps colour 2 rather than
        // moving up to B's.
        Dona dona("Con cero", {{"A", 1}, {"B", 0}, {"C", 1}});
        mostrar(dona);
        const QList<QWidget *> lista = filas(dona);
        QCOMPARE(lista.size(), 3);
        QCOMPARE(lista.at(1)->findChild<QLabel *>("etiqueta")->text(), "B");
        QCOMPARE(colorDelPunto(lista.at(2)), Paleta::serie().at(2));
    }

    void sinPartesQuedaElAreaVacia()
    {
        Dona dona("Vacía", {});
        mostrar(dona);
        QVERIFY(filas(dona).isEmpty());
        QCOMPARE(dona.m_grafico->height(), 150);
        QCOMPARE(dona.findChild<QLabel *>("titulo")->text(), "Vacía");
    }

    void laCifraCreceConUnTituloLargo()
    {
        Cifra corta("12", "Escenas");
        QCOMPARE(corta.heightForWidth(160), Cifra::altoMinimo);
        Cifra larga("46%",
                    "De las escenas ocurren en los 3 sets más usados y esto es un título "
                    "largo que no cabe en una línea");
        QVERIFY(larga.heightForWidth(160) > Cifra::altoMinimo);

        // In a column of a fixed width the tile takes the height it needs, caption uncut.
        QWidget columna;
        auto *capa = new QVBoxLayout(&columna);
        auto *cifra = new Cifra("46%", larga.titulo());
        capa->addWidget(cifra);
        // The stretch takes the spare part of the 400 pixels; without it the tile could be pulled
        // taller than the minimum whatever its caption needs.
        capa->addStretch(1);
        columna.setFixedWidth(160);
        columna.resize(160, 400);
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        QTRY_VERIFY(cifra->height() > Cifra::altoMinimo);
        QLabel *titulo = cifra->findChild<QLabel *>("titulo");
        // `bottom()` is the label's last pixel row (top + height - 1), so strictly less than the
        // height means it lies inside the tile.
        QVERIFY(titulo->geometry().bottom() < cifra->height());
        QCOMPARE(cifra->valor(), "46%");
    }
};

REGISTRAR_PRUEBA(tst_Dona)
#include "tst_Dona.moc"
