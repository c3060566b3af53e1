/*
 * Opens the scene detail in a window and checks that a field's suggestions appear right below it,
 * aligned with its left edge. Each row picks a field, a way of opening the list, a width and a
 * font size. Typing brings up the field's own list and the button brings up a menu, and both are
 * reduced to a rectangle in screen coordinates so the same checks serve the two.
 */
#include "escenas/DetalleEscena.h"

#include "desglose/CampoConSugerencias.h"
#include "desglose/ListaSugerencias.h"

#include "DetalleDesglose.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The scene detail's suggestion fields over a real session, typed in with real keys.
class tst_DetalleEscena : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Rebuilt for each data row, since init and cleanup run around every row; no text, font or
    // open list carries over.
    std::unique_ptr<DetalleDesglose> m_d;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_DetalleEscena").isEmpty(), "entorno"); }
    void init()
    {
        // The environment is reset before the new detail is built, so the detail starts from the
        // clean session data.
        m_entorno.reiniciar();
        m_d = std::make_unique<DetalleDesglose>();
    }
    void cleanup()
    {
        // Closed explicitly before being destroyed; cleanup also runs when a row has failed
        // midway.
        m_d->cerrar();
        m_d.reset();
    }

    // A field's suggestions, typed or from its button, open under it from its leading edge,
    // whatever the detail's width, the field's height and how far down the field is.
    void laListaCuelgaBajoSuCampo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("conElBoton");
        QTest::addColumn<int>("ancho");
        // Zero points keeps the field's own font.
        QTest::addColumn<int>("puntos");
        QTest::newRow("locación, escrita") << u"locacion"_s << false << 300 << 0;
        QTest::newRow("locación, escrita, ancho") << u"locacion"_s << false << 700 << 0;
        QTest::newRow("locación, letra grande") << u"locacion"_s << false << 300 << 20;
        QTest::newRow("locación, del botón") << u"locacion"_s << true << 300 << 0;
        QTest::newRow("locación, del botón, ancho") << u"locacion"_s << true << 700 << 0;
        QTest::newRow("seguridad, escrita") << u"seguridadCatalogoId"_s << false << 300 << 0;
        QTest::newRow("seguridad, del botón") << u"seguridadCatalogoId"_s << true << 500 << 0;
        QTest::newRow("personal adicional")
            << u"personalAdicionalCatalogoId"_s << false << 500 << 0;
    }
    void laListaCuelgaBajoSuCampo()
    {
        QFETCH(QString, campo);
        QFETCH(bool, conElBoton);
        QFETCH(int, ancho);
        QFETCH(int, puntos);
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true, ancho));
        auto *c = m_d->detalle->findChild<CampoConSugerencias *>(campo);
        QVERIFY(c);
        // A larger font makes the field taller, so the list has to follow its new lower edge.
        if (puntos > 0) {
            QFont letra = c->font();
            letra.setPointSize(puntos);
            c->setFont(letra);
        }
        // The field may lie below the visible part of the detail, where it could not be clicked or
        // measured properly.
        m_d->detalle->ensureWidgetVisible(c);
        m_d->ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_d->ventana));
        // The layout applies a font change later, so measuring waits until the field has grown to
        // the height it asks for.
        QTRY_VERIFY(c->height() >= c->sizeHint().height());
        QRect lista;
        QPointer<QWidget> menu;
        if (conElBoton) {
            auto *boton = c->findChild<QToolButton *>(u"elegirGuardado"_s);
            QVERIFY(boton && boton->isVisible());
            QTest::mouseClick(boton, Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            // Held in a QPointer, which turns null should the menu be destroyed; it also stays
            // null on the typed path.
            menu = QApplication::activePopupWidget();
            QVERIFY(!static_cast<QMenu *>(menu.data())->actions().isEmpty());
            lista = QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        } else {
            c->setFocus();
            // Selecting first makes the typed "a" replace whatever the field holds, so the search
            // is for that letter alone.
            c->selectAll();
            QTest::keyClicks(c, u"a"_s);
            QTRY_VERIFY(c->lista());
            QVERIFY(!c->lista()->entradas().isEmpty());
            lista = QRect(c->lista()->mapToGlobal(QPoint(0, 0)), c->lista()->size());
        }
        const QRect deCampo(c->mapToGlobal(QPoint(0, 0)), c->size());
        const QString donde = u"field %1,%2 %3x%4, list %5,%6 %7x%8"_s.arg(deCampo.x())
                                  .arg(deCampo.y())
                                  .arg(deCampo.width())
                                  .arg(deCampo.height())
                                  .arg(lista.x())
                                  .arg(lista.y())
                                  .arg(lista.width())
                                  .arg(lista.height());
        QVERIFY2(lista.left() == deCampo.left(), qPrintable(donde));
        // QRect::bottom() is the last row inside the field. For a field at y 100 and 30 high it is
        // 129, so the list may start from 130 to 136, a gap of 0 to 6 pixels.
        QVERIFY2(lista.top() > deCampo.bottom() && lista.top() <= deCampo.bottom() + 7,
                 qPrintable(donde));
        // Only the menu has to be at least as wide as the field. It is closed here so that the
        // popup does not keep grabbing input after the row.
        if (menu) {
            QVERIFY2(lista.width() >= deCampo.width(), qPrintable(donde));
            menu->close();
        }
    }
};

REGISTRAR_PRUEBA(tst_DetalleEscena)
#include "tst_DetalleEscena.moc"
