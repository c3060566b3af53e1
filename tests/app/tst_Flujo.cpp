/*
 * Checks a wrapping layout first as arithmetic and then through the widgets it places. acomoda
 * feeds item sizes, a width and a gap of 4 to Flujo::acomodar and compares the rectangles and
 * total size with literal values. The later tests partly use acomodar as the reference for
 * sizeHint and heightForWidth, so they lean on those literal rows being right. The last test
 * resizes a shown window and waits for the layout to settle before it reads positions.
 */
#include "plataforma/Flujo.h"

#include "RegistroPruebas.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

// The flow layout: its arrangement as a pure function, and real widgets placed by it.
class tst_Flujo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acomoda_data()
    {
        QTest::addColumn<QList<QSize>>("tamanos");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QList<QRect>>("lugares");
        QTest::addColumn<QSize>("tamano");
        const int alto = 20;
        // 50 + 4 + 50 ends at 104; a third item would end at 158, past 120, so it opens a line at
        // y = 20 + 4. The total width is that of the longest line, 104, not the 120 offered.
        QTest::newRow("tres de 50 en 120: el tercero baja una línea más el espacio")
            << QList<QSize> {{50, alto}, {50, alto}, {50, alto}} << 120
            << QList<QRect> {{0, 0, 50, alto}, {54, 0, 50, alto}, {0, alto + 4, 50, alto}}
            << QSize(104, 2 * alto + 4);
        QTest::newRow("el que llena justo el resto de la línea se queda")
            << QList<QSize> {{50, alto}, {66, alto}} << 120
            << QList<QRect> {{0, 0, 50, alto}, {54, 0, 66, alto}} << QSize(120, alto);
        // The 500 px item cannot follow the first, so it opens its own line, is cut to 120 and
        // leaves no room for the third. The height is 3 × 20 plus two gaps of 4, 68.
        QTest::newRow("uno más ancho que la línea, solo y recortado")
            << QList<QSize> {{30, alto}, {500, alto}, {30, alto}} << 120
            << QList<QRect> {{0, 0, 30, alto},
                             {0, alto + 4, 120, alto},
                             {0, 2 * (alto + 4), 30, alto}}
            << QSize(120, 3 * alto + 8);
        QTest::newRow("alturas 20 y 30, luego 10: la segunda línea empieza en 34")
            << QList<QSize> {{50, 20}, {50, 30}, {50, 10}} << 120
            << QList<QRect> {{0, 0, 50, 20}, {54, 0, 50, 30}, {0, 34, 50, 10}} << QSize(104, 44);
        QTest::newRow("sin hijos") << QList<QSize> {} << 120 << QList<QRect> {} << QSize(0, 0);
    }

    void acomoda()
    {
        QFETCH(QList<QSize>, tamanos);
        QFETCH(int, ancho);
        QFETCH(QList<QRect>, lugares);
        QFETCH(QSize, tamano);
        const Flujo::Arreglo arreglo = Flujo::acomodar(tamanos, ancho, 4);
        QCOMPARE(arreglo.lugares, lugares);
        QCOMPARE(arreglo.tamano, tamano);
    }

    // Without a width on offer the layout answers for 300 px: seven 50-px items take two lines.
    void sinAnchoPropuestoUsaTrescientos()
    {
        QWidget contenedor;
        auto *flujo = new Flujo(4, &contenedor);
        for (int i = 0; i < 7; ++i) {
            auto *caja = new QWidget;
            caja->setFixedSize(50, 20);
            flujo->addWidget(caja);
        }
        const Flujo::Arreglo esperado = Flujo::acomodar(QList<QSize>(7, QSize(50, 20)), 300, 4);
        QCOMPARE(flujo->sizeHint(), esperado.tamano);
        // Five items end at 5 × 50 + 4 × 4 = 266 and a sixth would end at 320, so the lines hold
        // five and two: 20 + 4 + 20 = 44 high.
        QCOMPARE(flujo->sizeHint(), QSize(50 * 5 + 4 * 4, 44));
        QVERIFY(flujo->hasHeightForWidth());
        QCOMPARE(flujo->heightForWidth(120),
                 Flujo::acomodar(QList<QSize>(7, {50, 20}), 120, 4).tamano.height());
    }

    // Real chips in a detail column: at 300 px they wrap, at 600 they share one line again, and
    // the column grows and shrinks with them.
    void lasFichasSeReacomodanAlCambiarElAncho()
    {
        QWidget detalle;
        auto *columna = new QVBoxLayout(&detalle);
        columna->setContentsMargins(0, 0, 0, 0);
        auto *fichas = new QWidget;
        auto *flujo = new Flujo(4, fichas);
        QList<QToolButton *> botones;
        for (const QString &nombre : {u"Reloj de bolsillo"_s, u"Llave inglesa"_s,
                                      u"Mesa de cocina"_s, u"Fotografía vieja"_s}) {
            auto *boton = new QToolButton;
            boton->setText(nombre);
            flujo->addWidget(boton);
            botones.append(boton);
        }
        columna->addWidget(fichas);
        // The stretch takes the spare height of the 400 px window; without it the chips' widget
        // could be given that height and its own would not follow the number of lines.
        columna->addStretch();
        int anchoTotal = 0;
        for (QToolButton *boton : botones)
            anchoTotal += boton->sizeHint().width();
        anchoTotal += 4 * (botones.size() - 1);
        // Button widths depend on the font and style in use. Outside this range the chips would
        // not wrap at 300 or would not fit at 600, and the checks below would fail for the wrong
        // reason.
        QVERIFY2(anchoTotal > 300 && anchoTotal <= 600, qPrintable(QString::number(anchoTotal)));

        detalle.resize(300, 400);
        detalle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detalle));
        QTRY_VERIFY(botones.last()->y() > botones.first()->y());
        const int altoEstrecho = fichas->height();
        QVERIFY(altoEstrecho > botones.first()->height());
        for (QToolButton *boton : botones)
            QVERIFY(boton->geometry().right() < 300);

        detalle.resize(600, 400);
        QTRY_COMPARE(botones.last()->y(), botones.first()->y());
        // QRect::right() is x + width - 1, so the + 1 reaches the first free pixel and the 4 is
        // the layout's gap.
        QCOMPARE(botones.at(1)->x(), botones.first()->geometry().right() + 1 + 4);
        QTRY_VERIFY(fichas->height() < altoEstrecho);
    }
};

REGISTRAR_PRUEBA(tst_Flujo)
#include "tst_Flujo.moc"
