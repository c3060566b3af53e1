/*
 * Checks a coloured stripe widget by asking for its fill and rectangle and by rendering it into a
 * clear image, where alpha tells painted pixels from untouched ones. No window needs to be shown
 * for this.
 */
#include "calendario/FranjaGrupo.h"

#include "RegistroPruebas.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_FranjaGrupo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elColorDelGrupoOAzul_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QColor>("esperado");
        QTest::newRow("hex") << u"#ff8800"_s << QColor(255, 136, 0);
        QTest::newRow("corto") << u"#0f0"_s << QColor(0, 255, 0);
        QTest::newRow("rgb") << u"rgb(10, 20, 30)"_s << QColor(10, 20, 30);
        // Text that is no colour and empty text both fall back to the same blue.
        QTest::newRow("basura") << u"verde"_s << QColor(0, 122, 255);
        QTest::newRow("vacio") << QString() << QColor(0, 122, 255);
    }

    void elColorDelGrupoOAzul()
    {
        QFETCH(QString, color);
        QFETCH(QColor, esperado);
        FranjaGrupo franja(color, 4, 3);
        QCOMPARE(franja.relleno(), esperado);

        franja.resize(10, 40);
        QImage imagen(franja.size(), QImage::Format_ARGB32);
        imagen.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // clear pixels.
        franja.render(&imagen, {}, {}, QWidget::DrawChildren);
        // Centred and 4 wide: columns 3 to 6 hold the stripe, the rest stays clear.
        QCOMPARE(imagen.pixelColor(4, 20), esperado);
        QCOMPARE(imagen.pixelColor(1, 20).alpha(), 0);
        QCOMPARE(imagen.pixelColor(8, 20).alpha(), 0);
    }

    void soloLasEsquinasIzquierdasSonRedondas()
    {
        FranjaGrupo franja(u"#000000"_s, 8, 4);
        franja.resize(8, 40);
        // The stripe is as wide as the widget, so image corners are stripe corners.
        QCOMPARE(franja.franja(), QRectF(0, 0, 8, 40));
        QImage imagen(franja.size(), QImage::Format_ARGB32);
        imagen.fill(Qt::transparent);
        franja.render(&imagen, {}, {}, QWidget::DrawChildren);
        // Rounding leaves the left corner pixels clear, while halfway down the same column is
        // solid.
        QCOMPARE(imagen.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(imagen.pixelColor(0, 39).alpha(), 0);
        QCOMPARE(imagen.pixelColor(7, 0).alpha(), 255);
        QCOMPARE(imagen.pixelColor(7, 39).alpha(), 255);
        QCOMPARE(imagen.pixelColor(0, 20).alpha(), 255);
    }

    void noTomaLosClics()
    {
        FranjaGrupo franja(u"#000000"_s, 4, 3);
        QVERIFY(franja.testAttribute(Qt::WA_TransparentForMouseEvents));
        franja.setColor(u"#123456"_s);
        // A colour set later replaces the constructor's.
        QCOMPARE(franja.relleno(), QColor(0x12, 0x34, 0x56));
    }
};

REGISTRAR_PRUEBA(tst_FranjaGrupo)
#include "tst_FranjaGrupo.moc"
