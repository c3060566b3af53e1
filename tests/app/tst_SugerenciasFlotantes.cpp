#include "desglose/CampoConSugerencias.h"
#include "desglose/ListaSugerencias.h"
#include "desglose/SugerenciasFlotantes.h"

#include "RegistroPruebas.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A grid of boxes in a scroll area made a host of floating lists, as the breakdown sheets are.
class tst_SugerenciasFlotantes : public QObject
{
    Q_OBJECT

    // The color every box fills itself with, so a grab tells a box from the list above it.
    const QColor m_colorCaja {200, 30, 30};

    struct Rejilla
    {
        QScrollArea *anfitrion = nullptr;
        QList<CampoConSugerencias *> campos;
        QList<QFrame *> cajas;
    };

    Rejilla rejilla(QWidget &ventana)
    {
        Rejilla r;
        r.anfitrion = new QScrollArea(&ventana);
        r.anfitrion->setWidgetResizable(true);
        auto *contenido = new QWidget;
        auto *cuadricula = new QGridLayout(contenido);
        cuadricula->setSpacing(6);
        for (int i = 0; i < 9; ++i) {
            auto *caja = new QFrame;
            caja->setAutoFillBackground(true);
            QPalette paleta = caja->palette();
            paleta.setColor(QPalette::Window, m_colorCaja);
            caja->setPalette(paleta);
            caja->setMinimumHeight(90);
            auto *columna = new QVBoxLayout(caja);
            columna->addWidget(new QLabel(u"Caja %1"_s.arg(i)));
            auto *campo = new CampoConSugerencias(
                u"Añadir"_s, QString(), {u"Casa"_s, u"Barca"_s, u"Carro"_s, u"Cama"_s}, true, {});
            columna->addWidget(campo);
            columna->addStretch();
            cuadricula->addWidget(caja, i / 3, i % 3);
            r.cajas.append(caja);
            r.campos.append(campo);
        }
        r.anfitrion->setWidget(contenido);
        sugerenciasFlotantes(r.anfitrion);
        auto *columna = new QVBoxLayout(&ventana);
        columna->addWidget(r.anfitrion);
        ventana.resize(600, 300);
        return r;
    }

private Q_SLOTS:
    // The list of the first box hangs 2 px below its field, over the box underneath, drawn by
    // the host above the scroll area's viewport.
    void laListaCubreLaCajaDeAbajo()
    {
        QWidget ventana;
        Rejilla r = rejilla(ventana);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        CampoConSugerencias *primero = r.campos.first();
        primero->setFocus();
        QTest::keyClicks(primero, "ca");
        ListaSugerencias *lista = primero->lista();
        QVERIFY(lista);
        QCOMPARE(lista->parentWidget(), r.anfitrion);
        QCOMPARE(lista->entradas(), (QStringList {u"Casa"_s, u"Carro"_s, u"Cama"_s, u"Barca"_s}));
        const QPoint bajoElCampo = primero->mapTo(r.anfitrion, QPoint(0, primero->height() + 2));
        QCOMPARE(lista->pos(), bajoElCampo);

        // The list's lower part lies over the second row's box.
        QFrame *abajo = r.cajas.at(3);
        const QRect cajaAbajo(abajo->mapTo(r.anfitrion, QPoint(0, 0)), abajo->size());
        const QRect solapa = lista->geometry() & cajaAbajo;
        QVERIFY2(!solapa.isEmpty(), "the list should reach the box below");
        const QPoint punto(solapa.left() + 2, solapa.center().y());
        QCOMPARE(r.anfitrion->childAt(punto), lista);
        QVERIFY(lista->geometry().bottom() > r.cajas.first()->mapTo(r.anfitrion, QPoint(0, 0)).y()
                    + r.cajas.first()->height());

        // What shows there is the list, not the red box: neither the box nor the viewport
        // clips it.
        const QImage imagen = r.anfitrion->grab().toImage();
        QVERIFY(imagen.pixelColor(punto) != m_colorCaja);
        QCOMPARE(imagen.pixelColor(punto), lista->palette().color(QPalette::Window));
        QCOMPARE(imagen.pixelColor(cajaAbajo.bottomRight() - QPoint(4, 4)), m_colorCaja);
        QVERIFY(primero->hasFocus());

        // A pick in the host's list commits through the field it shows.
        QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectEntrada(1).center());
        QCOMPARE(primero->text(), QString()); // adding mode empties the field
        QVERIFY(!lista->isVisible());
    }

    // Two fields with matches at once: the host draws one list, the first field's; when that
    // field stops, the other's shows under it.
    void dosCamposUnaLista()
    {
        QWidget ventana;
        Rejilla r = rejilla(ventana);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        CampoConSugerencias *primero = r.campos.at(0);
        CampoConSugerencias *segundo = r.campos.at(1);
        primero->setFocus();
        QTest::keyClicks(primero, "ca");
        segundo->setFocus();
        QTest::keyClicks(segundo, "ba");
        QVERIFY(!primero->coincidencias().isEmpty());
        QVERIFY(!segundo->coincidencias().isEmpty());
        int visibles = 0;
        for (ListaSugerencias *l : ventana.findChildren<ListaSugerencias *>())
            visibles += l->isVisible() ? 1 : 0;
        QCOMPARE(visibles, 1);
        QVERIFY(primero->lista());
        QVERIFY(!segundo->lista());

        // The first field's focus check ends its typing; the second's list takes its place.
        QTRY_VERIFY(segundo->lista());
        QVERIFY(!primero->lista());
        QCOMPARE(segundo->lista()->entradas(), QStringList {u"Barca"_s});
        QCOMPARE(segundo->lista()->pos(),
                 segundo->mapTo(r.anfitrion, QPoint(0, segundo->height() + 2)));
    }
};

REGISTRAR_PRUEBA(tst_SugerenciasFlotantes)
#include "tst_SugerenciasFlotantes.moc"
