#include "ventana/DeslizadorAmbar.h"

#include "RegistroPruebas.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor ambar = QColor::fromRgb(245, 158, 11);

bool esAmbar(QRgb pixel)
{
    return qAbs(qRed(pixel) - ambar.red()) < 12 && qAbs(qGreen(pixel) - ambar.green()) < 12
        && qAbs(qBlue(pixel) - ambar.blue()) < 12;
}

} // namespace

// The amber zoom slider on its own: presses and drags snap to the step, the thumb is drawn where
// the value puts it, and assistive technology reads and steps it.
class tst_DeslizadorAmbar : public QObject
{
    Q_OBJECT

    static constexpr int ancho = 80;

    // A slider as the editor's zoom makes it: named "Zoom", its value read as a percent.
    std::unique_ptr<DeslizadorAmbar> nuevo()
    {
        auto deslizador = std::make_unique<DeslizadorAmbar>(15, 250, 5, ambar);
        deslizador->setAccessibleName(QStringLiteral("Zoom"));
        deslizador->ponerTextoValor(&DeslizadorAmbar::porcentaje);
        deslizador->setFixedWidth(ancho);
        deslizador->ponerValor(85);
        deslizador->show();
        return deslizador;
    }

private Q_SLOTS:
    // Where the press lands (as a fraction of the widget's width, past the ends included), the
    // value it picks: the range's ends beyond the track, multiples of 5 between.
    void unaPulsacionEligeElValorBajoElPuntero_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<double>("valor");
        const int mitad = ancho / 2; // the track's middle: 15 + 235 / 2 = 132.5, snapped
        QTest::newRow("izquierda de la pista") << 2 << 15.0;
        QTest::newRow("borde izquierdo") << 0 << 15.0;
        QTest::newRow("derecha de la pista") << ancho - 2 << 250.0;
        QTest::newRow("mitad") << mitad << 135.0;
    }
    void unaPulsacionEligeElValorBajoElPuntero()
    {
        QFETCH(int, x);
        QFETCH(double, valor);
        auto deslizador = nuevo();
        QSignalSpy elegidos(deslizador.get(), &DeslizadorAmbar::valorElegido);
        QTest::mousePress(deslizador.get(), Qt::LeftButton, {}, QPoint(x, 8));
        QTest::mouseRelease(deslizador.get(), Qt::LeftButton, {}, QPoint(x, 8));
        QCOMPARE(deslizador->valor(), valor);
        QCOMPARE(elegidos.count(), 1);
        QCOMPARE(elegidos.at(0).at(0).toDouble(), valor);
    }

    // A drag from the press follows the pointer, each value a multiple of the step, up to the
    // ends once the pointer leaves the track.
    void unArrastreSeAjustaAlPaso()
    {
        auto deslizador = nuevo();
        QSignalSpy elegidos(deslizador.get(), &DeslizadorAmbar::valorElegido);
        QTest::mousePress(deslizador.get(), Qt::LeftButton, {}, QPoint(30, 8));
        for (int x = 31; x < ancho + 20; x += 3)
            QTest::mouseMove(deslizador.get(), QPoint(x, 8));
        QTest::mouseRelease(deslizador.get(), Qt::LeftButton, {}, QPoint(ancho + 20, 8));
        QVERIFY(elegidos.count() > 10);
        double anterior = 0;
        for (const QList<QVariant> &elegido : std::as_const(elegidos)) {
            const double v = elegido.at(0).toDouble();
            QCOMPARE(std::fmod(v, 5.0), 0.0);
            QVERIFY(v >= anterior);
            anterior = v;
        }
        QCOMPARE(deslizador->valor(), 250.0);

        QTest::mousePress(deslizador.get(), Qt::LeftButton, {}, QPoint(50, 8));
        QTest::mouseMove(deslizador.get(), QPoint(-30, 8));
        QTest::mouseRelease(deslizador.get(), Qt::LeftButton, {}, QPoint(-30, 8));
        QCOMPARE(deslizador->valor(), 15.0);
    }

    // At 87 the drawn thumb's centre stands (87 − 15) / 235 of the track from its start.
    void elPulgarSeDibujaDondeDiceElValor()
    {
        auto deslizador = nuevo();
        deslizador->ponerValor(87);
        const QImage imagen = deslizador->grab().toImage();
        const qreal escala = imagen.width() / qreal(deslizador->width());
        // A row above the 4-pt track crosses only the thumb.
        const int fila = qRound((deslizador->height() / 2.0 - 4.5) * escala);
        int izquierda = -1;
        int derecha = -1;
        for (int x = 0; x < imagen.width(); ++x) {
            if (!esAmbar(imagen.pixel(x, fila)))
                continue;
            if (izquierda < 0)
                izquierda = x;
            derecha = x;
        }
        QVERIFY(izquierda >= 0);
        const qreal centro = (izquierda + derecha + 1) / 2.0 / escala;
        const qreal pista = ancho - DeslizadorAmbar::diametro;
        const qreal esperado = DeslizadorAmbar::diametro / 2 + pista * (87.0 - 15) / 235;
        QVERIFY2(qAbs(centro - esperado) <= 1.0,
                 qPrintable(QStringLiteral("%1 y %2").arg(centro).arg(esperado)));
        QCOMPARE(deslizador->centroPulgar(), esperado);
    }

    // One accessible element named "Zoom" whose value is the whole percent; increase and
    // decrease step by 5 within the range.
    void seLeeYSeMueveConAccesibilidad()
    {
        auto deslizador = nuevo();
        deslizador->ponerValor(87.9);
        QAccessibleInterface *accesible = QAccessible::queryAccessibleInterface(deslizador.get());
        QVERIFY(accesible);
        QCOMPARE(accesible->childCount(), 0);
        QCOMPARE(accesible->text(QAccessible::Name), "Zoom");
        QCOMPARE(accesible->text(QAccessible::Value), "87%");
        QVERIFY(accesible->valueInterface());
        QCOMPARE(accesible->valueInterface()->minimumValue().toDouble(), 15.0);
        QCOMPARE(accesible->valueInterface()->maximumValue().toDouble(), 250.0);

        QAccessibleActionInterface *acciones = accesible->actionInterface();
        QVERIFY(acciones);
        deslizador->ponerValor(87);
        acciones->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(deslizador->valor(), 92.0);
        QCOMPARE(accesible->text(QAccessible::Value), "92%");
        acciones->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(deslizador->valor(), 87.0);

        deslizador->ponerValor(248);
        acciones->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(deslizador->valor(), 250.0);
        deslizador->ponerValor(17);
        acciones->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(deslizador->valor(), 15.0);
    }

    // Another owner names it and words its values its own way; until it does, the slider has no
    // name of its own and its value reads as the number.
    void elDuenoLoNombraYLeeSuValor()
    {
        DeslizadorAmbar deslizador(0, 2, 1, ambar);
        deslizador.ponerValor(1);
        QAccessibleInterface *accesible = QAccessible::queryAccessibleInterface(&deslizador);
        QVERIFY(accesible);
        QCOMPARE(accesible->text(QAccessible::Name), QString());
        QCOMPARE(accesible->text(QAccessible::Value), "1");

        const QStringList nombres {"Breve", "Estándar", "Profundo"};
        deslizador.setAccessibleName(QStringLiteral("Nivel de análisis"));
        deslizador.ponerTextoValor([nombres](double valor) { return nombres.value(int(valor)); });
        QCOMPARE(accesible->text(QAccessible::Name), "Nivel de análisis");
        QCOMPARE(accesible->text(QAccessible::Value), "Estándar");
        accesible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(accesible->text(QAccessible::Value), "Profundo");
    }
};

REGISTRAR_PRUEBA(tst_DeslizadorAmbar)
#include "tst_DeslizadorAmbar.moc"
