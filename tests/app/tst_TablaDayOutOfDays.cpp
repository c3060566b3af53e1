/*
 * Drives the day-out-of-days table through its public face: the geometry of its three blocks, its
 * day headings, the colour of its marks, arrow keys and menu requests. Tests that need a grid take
 * rows and columns from a fixture production through reparto, hand them to mostrar and wait for
 * the window to be exposed before they grab pixels or send keys. Each test builds its own table,
 * so nothing carries over from one to the next.
 */
#include "tiras/TablaDayOutOfDays.h"

#include "ProduccionDood.h"
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The two halves that mostrar takes together; both must come from the same calendar, or the rows
// would not match the day columns.
struct Rejilla
{
    QList<DayOutOfDays::Fila> filas;
    QList<DayOutOfDays::Columna> columnas;
};

Rejilla reparto(const ProduccionDood &p)
{
    const CalendarioRodaje cal(p.renglones, p.configuracion, {});
    return {DayOutOfDays::filas("Reparto", cal, p.catalogo, {}), DayOutOfDays::columnas(cal)};
}

// How many pixels of a rectangle are close to the grid's orange.
int naranjas(const QImage &imagen, const QRect &caja)
{
    int cuenta = 0;
    // QRect's bottom and right are the last pixels inside it (top 0 and height 20 give bottom 19),
    // hence <= in both loops.
    for (int y = caja.top(); y <= caja.bottom(); ++y)
        for (int x = caja.left(); x <= caja.right(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            // Greys and white cannot pass: their three channels are about equal, so red above 200
            // rules out blue below 80.
            if (c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 80)
                ++cuenta;
        }
    return cuenta;
}

} // namespace

class tst_TablaDayOutOfDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every date heading fits its column with room on both sides, at the default font: the
    // widest ones, of two-digit months and days, too.
    void lasFechasCabenEnSuColumna()
    {
        TablaDayOutOfDays tabla;
        QFont negrita = tabla.font();
        negrita.setPointSizeF(10);
        negrita.setWeight(QFont::DemiBold);
        const QFontMetrics medidas(negrita);
        // The 6 extra pixels leave 3 on each side of a centred heading. Only the family comes from
        // the table's font; size and weight are set above.
        for (const QString &fecha : {QStringLiteral("12/28"), QStringLiteral("10/10"),
                                     QStringLiteral("08/08"), QStringLiteral("11/30")})
            QVERIFY2(medidas.horizontalAdvance(fecha) + 6 <= TablaDayOutOfDays::anchoDia,
                     qPrintable(QStringLiteral("%1: %2").arg(fecha).arg(
                         medidas.horizontalAdvance(fecha))));
    }

    void lasFilasSeAlineanEnLosTresBloques()
    {
        const Rejilla r = reparto(ProduccionDood::larga(40, 30));
        TablaDayOutOfDays tabla;
        tabla.resize(900, 600);
        tabla.mostrar(r.filas, r.columnas);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        // 33 row heights: the 30 cast rows plus three more, the same in all three blocks so that
        // their rows line up.
        const int alto = (3 + 30) * TablaDayOutOfDays::alto;
        QCOMPARE(tabla.bloqueNombres()->height(), alto);
        QCOMPARE(tabla.bloqueDias()->height(), alto);
        QCOMPARE(tabla.bloqueTotales()->height(), alto);
        QCOMPARE(tabla.bloqueDias()->width(), 40 * TablaDayOutOfDays::anchoDia);
        // The width of a total column is asked of the table itself, since it may exceed
        // anchoTotal, which is only its lower limit.
        QCOMPARE(tabla.bloqueTotales()->width(), 7 * tabla.anchoColumnaTotal());
        QVERIFY(tabla.anchoColumnaTotal() >= TablaDayOutOfDays::anchoTotal);
        // Positions are compared in the table's own coordinates, because the day block sits inside
        // a scroll area and its local position would say nothing about alignment.
        const int arriba = tabla.bloqueNombres()->mapTo(&tabla, QPoint()).y();
        QCOMPARE(tabla.bloqueTotales()->mapTo(&tabla, QPoint()).y(), arriba);
        QCOMPARE(tabla.bloqueDias()->mapTo(&tabla, QPoint()).y(), arriba);

        // Scrolled to its end, the day block moves alone; names and totals look the same.
        const QImage nombres = tabla.bloqueNombres()->grab().toImage();
        const QImage totales = tabla.bloqueTotales()->grab().toImage();
        const QPoint dondeTotales = tabla.bloqueTotales()->mapTo(&tabla, QPoint());
        QScrollBar *barra = tabla.areaDias()->horizontalScrollBar();
        // Forty days must overflow a 900 pixel window; with nothing to scroll, the comparisons
        // below would not test a moved block.
        QVERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum());
        QCOMPARE(tabla.bloqueTotales()->mapTo(&tabla, QPoint()), dondeTotales);
        QCOMPARE(tabla.bloqueNombres()->grab().toImage(), nombres);
        QCOMPARE(tabla.bloqueTotales()->grab().toImage(), totales);
        // The block's left edge now lies to the left of the area that shows it, which proves that
        // the scroll took place.
        QVERIFY(tabla.bloqueDias()->mapTo(&tabla, QPoint()).x()
                < tabla.areaDias()->mapTo(&tabla, QPoint()).x());
    }

    void losDiasDeLaSemanaEnMayuscula()
    {
        // 3 March 2025 is a Monday. The name must match the one from DayOutOfDays except for case,
        // and text that is not a date gives an empty string.
        const QString lunes = TablaDayOutOfDays::diaSemana("2025-03-03");
        QCOMPARE(lunes.toLower(), DayOutOfDays::diaSemana("2025-03-03").toLower());
        QVERIFY(lunes.at(0).isUpper());
        QCOMPARE(TablaDayOutOfDays::diaSemana("ayer"), QString());
    }

    void soloLasMarcasEditablesSonNaranjas()
    {
        const Rejilla r = reparto(ProduccionDood::marzo());
        TablaDayOutOfDays tabla;
        tabla.mostrar(r.filas, r.columnas);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        const QImage imagen = tabla.bloqueDias()->grab().toImage();
        // The grabbed image is in device pixels while cell rectangles are in logical ones. At a
        // ratio of 2, a cell at (30, 60) is looked for at (60, 120) with twice its size.
        const qreal escala = imagen.devicePixelRatio();
        const auto caja = [&](int fila, int columna) {
            const QRect c = tabla.rectanguloCelda(fila, columna);
            return QRect(c.topLeft() * escala, c.size() * escala);
        };
        QVERIFY(naranjas(imagen, caja(0, 1)) > 0); // Ana's hold, still editable
        QCOMPARE(naranjas(imagen, caja(0, 0)), 0); // her first work day
        QCOMPARE(naranjas(imagen, caja(2, 7)), 0); // Luis's hold after his last day
    }

    void lasFlechasMuevenLaCeldaActualYLaMuestran()
    {
        const Rejilla r = reparto(ProduccionDood::larga(40, 30));
        TablaDayOutOfDays tabla;
        tabla.resize(700, 500);
        tabla.mostrar(r.filas, r.columnas);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        tabla.setFocus();
        // With no current cell yet, the first arrow only lands on (0, 0). The point holds the row
        // in x and the column in y.
        QTest::keyClick(&tabla, Qt::Key_Down);
        QCOMPARE(tabla.actual(), QPoint(0, 0));
        QTest::keyClick(&tabla, Qt::Key_Down);
        for (int i = 0; i < 45; ++i)
            QTest::keyClick(&tabla, Qt::Key_Right);
        // The second Down gave row 1, and 45 Rights stop at 39, the last of 40 columns. The view
        // must have followed to the end of its scroll bar.
        QCOMPARE(tabla.actual(), QPoint(1, 39));
        QCOMPARE(tabla.areaDias()->horizontalScrollBar()->value(),
                 tabla.areaDias()->horizontalScrollBar()->maximum());
        // The first Up goes from row 1 to row 0 and the second has no effect; the column stays at
        // 39.
        QTest::keyClick(&tabla, Qt::Key_Up);
        QTest::keyClick(&tabla, Qt::Key_Up);
        QCOMPARE(tabla.actual(), QPoint(0, 39));
    }

    void lasMarcasSePidenConElMenuOConElRaton()
    {
        const Rejilla r = reparto(ProduccionDood::marzo());
        TablaDayOutOfDays tabla;
        tabla.mostrar(r.filas, r.columnas);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        QSignalSpy pedidos(&tabla, &TablaDayOutOfDays::menuPedido);
        tabla.setFocus();
        // The first Right lands on (0, 0) and the second moves to (0, 1), the cell that both
        // keyboard requests must name.
        QTest::keyClick(&tabla, Qt::Key_Right);
        QTest::keyClick(&tabla, Qt::Key_Right);
        QTest::keyClick(&tabla, Qt::Key_Menu);
        QTest::keyClick(&tabla, Qt::Key_F10, Qt::ShiftModifier);
        const QPoint centro = tabla.rectanguloCelda(1, 3).center();
        // The event goes straight to the day block, whose coordinates the cell rectangle uses.
        // sendEvent delivers before it returns and does not take ownership, so a local event is
        // enough.
        QContextMenuEvent evento(QContextMenuEvent::Mouse, centro,
                                 tabla.bloqueDias()->mapToGlobal(centro));
        QApplication::sendEvent(tabla.bloqueDias(), &evento);
        QCOMPARE(pedidos.size(), 3);
        // The signal carries the row first and the column second. The mouse request also makes its
        // cell the current one, as the last check shows.
        QCOMPARE(pedidos.at(0).at(0).toInt(), 0);
        QCOMPARE(pedidos.at(0).at(1).toInt(), 1);
        QCOMPARE(pedidos.at(1).at(1).toInt(), 1);
        QCOMPARE(pedidos.at(2).at(0).toInt(), 1);
        QCOMPARE(pedidos.at(2).at(1).toInt(), 3);
        QCOMPARE(tabla.actual(), QPoint(1, 3));
    }
};

REGISTRAR_PRUEBA(tst_TablaDayOutOfDays)
#include "tst_TablaDayOutOfDays.moc"
