/*
 * Checks that the statistics bar chart shows each character's name whole, in a narrow window and
 * in a wide one. Each row builds the chart inside a real window of that width, shows it, and then
 * reads the visible text items out of the chart's scene, so the check sees what was laid out
 * rather than what was passed in.
 */
#include "estadisticas/GraficoBarras.h"

#include "RegistroPruebas.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>

namespace {

// The texts the chart's scene shows, as they are drawn.
QStringList textosMostrados(QChartView &vista)
{
    QStringList textos;
    for (QGraphicsItem *item : vista.scene()->items()) {
        if (const auto *texto = dynamic_cast<QGraphicsTextItem *>(item);
            texto && texto->isVisible())
            textos.append(texto->toPlainText());
    }
    return textos;
}

} // namespace

// The bar chart of the statistics: every bar is labelled with its whole name.
class tst_GraficoBarras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cadaBarraLlevaSuNombreEntero_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("estrecho") << 320;
        QTest::newRow("ancho") << 700;
    }

    void cadaBarraLlevaSuNombreEntero()
    {
        QFETCH(int, ancho);
        const QList<GraficoBarras::Barra> barras {{QStringLiteral("NURIA"), 40},
                                                  {QStringLiteral("DON ALBERTO"), 25},
                                                  {QStringLiteral("MARTA"), 12},
                                                  {QStringLiteral("INÉS"), 3}};
        QWidget ventana;
        ventana.resize(ancho, 200);
        QChartView *vista = GraficoBarras::crear(barras, 14, 24 * 4 + 10, &ventana);
        vista->resize(ancho, vista->height());
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // The labels may settle after the window is exposed, so each name is retried. contains()
        // compares whole strings: a shortened "DON ALB..." would not pass for "DON ALBERTO".
        for (const auto &[nombre, largo] : barras)
            QTRY_VERIFY2(textosMostrados(*vista).contains(nombre),
                         qPrintable(textosMostrados(*vista).join(u" | ")));
        // Catches a label cut down to nothing but the dots.
        QVERIFY(!textosMostrados(*vista).contains(QStringLiteral("...")));
    }
};

REGISTRAR_PRUEBA(tst_GraficoBarras)
#include "tst_GraficoBarras.moc"
