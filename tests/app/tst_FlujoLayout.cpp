#include "consultor/FlujoLayout.h"

#include "RegistroPruebas.h"

#include <QTest>
#include <QWidget>

#include <optional>

namespace {

// A widget whose ideal size is what it is given.
class Caja : public QWidget
{
public:
    Caja(QSize tamano, QWidget *padre)
        : QWidget(padre)
        , m_tamano(tamano)
    { }
    QSize sizeHint() const override { return m_tamano; }

private:
    QSize m_tamano;
};

using Tamanos = QList<QSize>;
using Lugares = QList<QPoint>;

} // namespace

// The wrapping layout of the compose box's chips: rows of items at their ideal sizes, measured and
// placed in real widgets.
class tst_FlujoLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Items of `tamanos` in a container `ancho` wide with a gap of `espacio`: where each lands and
    // the size the layout asks for.
    void filasYTamano_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("espacio");
        QTest::addColumn<Tamanos>("tamanos");
        QTest::addColumn<Lugares>("lugares");
        QTest::addColumn<int>("alto");

        QTest::newRow("tres de 40: el tercero baja")
            << 100 << 8 << Tamanos {{40, 20}, {40, 20}, {40, 20}}
            << Lugares {{0, 0}, {48, 0}, {0, 28}} << 48;
        QTest::newRow("46 + 8 + 46 acaba justo en el borde")
            << 100 << 8 << Tamanos {{46, 20}, {46, 20}} << Lugares {{0, 0}, {54, 0}} << 20;
        QTest::newRow("uno más ancho que la fila, solo")
            << 100 << 8 << Tamanos {{40, 20}, {130, 20}, {40, 20}}
            << Lugares {{0, 0}, {0, 28}, {0, 56}} << 76;
        QTest::newRow("el más ancho al empezar")
            << 100 << 8 << Tamanos {{130, 20}, {40, 20}} << Lugares {{0, 0}, {0, 28}} << 48;
        QTest::newRow("la fila tan alta como su mayor item")
            << 100 << 6 << Tamanos {{28, 10}, {28, 24}, {28, 10}, {28, 12}}
            << Lugares {{0, 0}, {34, 0}, {68, 0}, {0, 30}} << 42;
        QTest::newRow("sin items") << 100 << 8 << Tamanos {} << Lugares {} << 0;
    }
    void filasYTamano()
    {
        QFETCH(int, ancho);
        QFETCH(int, espacio);
        QFETCH(Tamanos, tamanos);
        QFETCH(Lugares, lugares);
        QFETCH(int, alto);

        QWidget contenedor;
        auto *flujo = new FlujoLayout(espacio, &contenedor);
        QList<Caja *> cajas;
        for (const QSize &tamano : tamanos) {
            cajas.append(new Caja(tamano, &contenedor));
            flujo->addWidget(cajas.last());
        }
        QCOMPARE(flujo->tamanoPara(ancho), QSize(ancho, alto));
        QVERIFY(flujo->hasHeightForWidth());
        QCOMPARE(contenedor.heightForWidth(ancho), alto);

        contenedor.resize(ancho, std::max(alto, 1));
        contenedor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&contenedor));
        for (qsizetype i = 0; i < cajas.size(); ++i)
            QCOMPARE(cajas.at(i)->geometry(), QRect(lugares.at(i), tamanos.at(i)));
    }

    // Without a width the layout measures against 360; with no items it is that wide and 0 tall.
    void sinAnchoMideContra360()
    {
        QWidget contenedor;
        auto *flujo = new FlujoLayout(8, &contenedor);
        QCOMPARE(flujo->tamanoPara(std::nullopt), QSize(360, 0));
        QCOMPARE(flujo->sizeHint(), QSize(360, 0));
        for (int i = 0; i < 9; ++i)
            flujo->addWidget(new Caja({40, 20}, &contenedor));
        // Seven fit in 360 (7 × 40 + 6 × 8 = 328, the eighth would end at 376).
        QCOMPARE(flujo->tamanoPara(std::nullopt), QSize(360, 48));
        QCOMPARE(flujo->sizeHint(), QSize(360, 48));
        QCOMPARE(flujo->tamanoPara(100), QSize(100, 20 * 5 + 8 * 4));
    }

    // The rows start at the area's top-leading corner inside the margins, and the edge is the
    // area's right side; a hidden item takes no place.
    void dentroDeLosMargenesYSinOcultos()
    {
        QWidget contenedor;
        auto *flujo = new FlujoLayout(8, &contenedor);
        flujo->setContentsMargins(10, 5, 10, 5);
        auto *a = new Caja({40, 20}, &contenedor);
        auto *oculta = new Caja({40, 20}, &contenedor);
        auto *b = new Caja({40, 20}, &contenedor);
        auto *c = new Caja({40, 20}, &contenedor);
        for (QWidget *caja : {static_cast<QWidget *>(a), static_cast<QWidget *>(oculta),
                              static_cast<QWidget *>(b), static_cast<QWidget *>(c)})
            flujo->addWidget(caja);
        oculta->hide();
        QCOMPARE(contenedor.heightForWidth(120), 5 + 48 + 5);
        contenedor.resize(120, 58);
        contenedor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&contenedor));
        QCOMPARE(a->pos(), QPoint(10, 5));
        QCOMPARE(b->pos(), QPoint(58, 5));
        QCOMPARE(c->pos(), QPoint(10, 33));
    }
};

REGISTRAR_PRUEBA(tst_FlujoLayout)
#include "tst_FlujoLayout.moc"
