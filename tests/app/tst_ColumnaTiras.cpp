// The stripboards' scrolling column: rows made as they reach the view and kept by key, centring
// a row, and the scrolling that a drag held near the top or bottom edge starts.
#include "tiras/ColumnaTiras.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

using namespace Qt::StringLiterals;

namespace {

// A row that starts a drag of its key when pulled and records what is dropped on it.
class FilaPrueba : public QWidget
{
public:
    FilaPrueba(QString clave, QWidget *padre)
        : QWidget(padre)
        , clave(std::move(clave))
    {
        setAcceptDrops(true);
    }

    QString clave;
    int actualizada = 0;
    QStringList soltados;

protected:
    void mousePressEvent(QMouseEvent *evento) override { m_inicio = evento->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *evento) override
    {
        if ((evento->position().toPoint() - m_inicio).manhattanLength()
            < QApplication::startDragDistance())
            return;
        auto *datos = new QMimeData;
        datos->setText(clave);
        auto *arrastre = new QDrag(this);
        arrastre->setMimeData(datos);
        arrastre->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *evento) override { evento->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *evento) override { evento->acceptProposedAction(); }
    void dropEvent(QDropEvent *evento) override
    {
        soltados.append(evento->mimeData()->text());
        evento->acceptProposedAction();
    }

private:
    QPoint m_inicio;
};

QList<ColumnaTiras::Fila> filas(int cuantas, int alto = 50, const QString &prefijo = u"f"_s)
{
    QList<ColumnaTiras::Fila> lista;
    for (int i = 0; i < cuantas; ++i)
        lista.append({prefijo + QString::number(i), alto});
    return lista;
}

} // namespace

class tst_ColumnaTiras : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_ventana;
    ColumnaTiras *m_columna = nullptr;
    QList<ColumnaTiras::Fila> m_filas;
    int m_hechas = 0;

    void abrir(QList<ColumnaTiras::Fila> lista)
    {
        m_filas = lista;
        m_hechas = 0;
        m_ventana = std::make_unique<QWidget>();
        m_ventana->resize(400, 300);
        m_columna = new ColumnaTiras(
            [this](qsizetype indice, QWidget *padre) -> QWidget * {
                ++m_hechas;
                return new FilaPrueba(m_filas.at(indice).clave, padre);
            },
            [](QWidget *fila, qsizetype) { ++static_cast<FilaPrueba *>(fila)->actualizada; },
            m_ventana.get());
        m_columna->setGeometry(0, 0, 400, 300);
        m_columna->setMargen(10);
        m_columna->setSeparacion(5);
        m_columna->ponerFilas(lista);
        m_ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    }

    FilaPrueba *fila(const QString &clave) const
    {
        return static_cast<FilaPrueba *>(m_columna->fila(clave));
    }

    QScrollBar *barra() const { return m_columna->verticalScrollBar(); }

    // A point of the column's viewport in the window's coordinates.
    QPoint enVentana(int x, int y) const
    {
        return m_columna->viewport()->mapTo(m_ventana.get(), QPoint(x, y));
    }

private Q_SLOTS:
    void cleanup() { m_ventana.reset(); }

    // Of a hundred rows only those reaching into the view exist; scrolling to the end makes the
    // last ones, and the first stays the same widget, hidden.
    void soloLasFilasALaVista()
    {
        abrir(filas(100));
        QVERIFY(m_hechas > 0);
        QVERIFY(m_hechas <= 8);
        QPointer<QWidget> primera = m_columna->fila(u"f0"_s);
        QVERIFY(primera && primera->isVisible());
        QCOMPARE(primera->geometry(), QRect(10, 10, m_columna->viewport()->width() - 20, 50));
        QVERIFY(!m_columna->fila(u"f99"_s));
        QCOMPARE(m_columna->widget()->height(), 10 + 100 * 55 - 5 + 10);

        barra()->setValue(barra()->maximum());
        QVERIFY(m_columna->fila(u"f99"_s));
        QVERIFY(m_columna->fila(u"f99"_s)->isVisible());
        QVERIFY(m_hechas <= 16);
        QCOMPARE(m_columna->fila(u"f0"_s), primera.data());
        QVERIFY(!primera->isVisible());
    }

    // A new list keeps the rows of keys still in it (brought up to date when they show next)
    // and deletes the others.
    void otraListaConservaLasFilasPorClave()
    {
        abrir(filas(10));
        QPointer<QWidget> f0 = m_columna->fila(u"f0"_s);
        QPointer<QWidget> f1 = m_columna->fila(u"f1"_s);
        QVERIFY(f0 && f1);
        QList<ColumnaTiras::Fila> nueva = filas(10);
        nueva.removeAt(0);
        m_filas = nueva;
        m_columna->ponerFilas(nueva);
        QVERIFY(!f0);
        QCOMPARE(m_columna->fila(u"f1"_s), f1.data());
        QCOMPARE(static_cast<FilaPrueba *>(f1.data())->actualizada, 1);
        QCOMPARE(f1->y(), 10);

        m_filas.clear();
        m_columna->ponerFilas({});
        QVERIFY(!f1);
        QVERIFY(m_columna->hechas().isEmpty());
    }

    // With a keeping rule, a new list keeps only the rows the rule keeps, as they are; the others
    // leave the column at once and are made anew from the new list.
    void conservarSoloLoQueLaReglaGuarda()
    {
        abrir(filas(10));
        m_columna->setConservar(
            [](QWidget *fila) { return static_cast<FilaPrueba *>(fila)->clave == u"f1"_s; });
        QPointer<QWidget> f0 = m_columna->fila(u"f0"_s);
        QPointer<QWidget> f1 = m_columna->fila(u"f1"_s);
        QVERIFY(f0 && f1);
        const int antes = m_hechas;
        m_columna->ponerFilas(m_filas);
        QCOMPARE(m_columna->fila(u"f1"_s), f1.data());
        QCOMPARE(static_cast<FilaPrueba *>(f1.data())->actualizada, 1);
        QVERIFY(m_columna->fila(u"f0"_s));
        QVERIFY(m_columna->fila(u"f0"_s) != f0.data());
        QCOMPARE(m_hechas, 2 * antes - 1);
        QVERIFY(!f0 || !f0->parent());
        QTRY_VERIFY(!f0);
        QCOMPARE(m_columna->fila(u"f0"_s)->y(), 10);
    }

    // A gliding centre runs for a while and ends with the row made, in the middle.
    void centrarDeslizandose()
    {
        abrir(filas(100));
        m_columna->centrar(60, 220);
        QCOMPARE(m_columna->centrado()->state(), QAbstractAnimation::Running);
        QTRY_COMPARE(m_columna->centrado()->state(), QAbstractAnimation::Stopped);
        QWidget *f60 = m_columna->fila(u"f60"_s);
        QVERIFY(f60 && f60->isVisible());
        QCOMPARE(f60->mapTo(m_columna->viewport(), f60->rect().center()).y(),
                 m_columna->viewport()->height() / 2);
    }

    // Centring a row far down makes it and puts its middle at the view's middle; the point
    // lookup finds it there, and nothing in the gap between rows.
    void centrarUnaFila()
    {
        abrir(filas(100));
        m_columna->centrar(60);
        QWidget *f60 = m_columna->fila(u"f60"_s);
        QVERIFY(f60 && f60->isVisible());
        const QPoint medio(m_columna->viewport()->width() / 2, m_columna->viewport()->height() / 2);
        QCOMPARE(f60->mapTo(m_columna->viewport(), f60->rect().center()).y(), medio.y());
        QCOMPARE(m_columna->indiceEn(medio), 60);
        const int hueco = m_columna->rectangulo(60).bottom() + 2 - barra()->value();
        QCOMPARE(m_columna->indiceEn(QPoint(medio.x(), hueco)), -1);

        m_columna->mostrar(0);
        QCOMPARE(barra()->value(), 0);
    }

    // A drag held near the bottom edge scrolls down until the end; away from the edges it
    // stops; near the top it scrolls back; a drop ends it. The drag reaches the column the way
    // the platform hands it over.
    void arrastreCercaDelBordeDesplaza()
    {
        abrir(filas(40));
        QWindow *ventana = m_ventana->windowHandle();
        QMimeData datos;
        datos.setText(u"f3"_s);
        const int alto = m_columna->viewport()->height();
        const auto arrastrar = [&](int y) {
            QWindowSystemInterface::handleDrag(ventana, &datos, enVentana(200, y), Qt::MoveAction,
                                               Qt::LeftButton, Qt::NoModifier);
        };

        arrastrar(alto / 2);
        QCOMPARE(barra()->value(), 0);
        QVERIFY(!m_desplazar()->isActive());
        arrastrar(alto - 4);
        QTRY_COMPARE_WITH_TIMEOUT(barra()->value(), barra()->maximum(), 60000);
        QVERIFY(m_columna->fila(u"f39"_s));
        QTRY_VERIFY(!m_desplazar()->isActive());

        arrastrar(alto - 8);
        arrastrar(alto / 2);
        QVERIFY(!m_desplazar()->isActive());
        const int quieta = barra()->value();
        arrastrar(3);
        QTRY_VERIFY(barra()->value() < quieta);
        QVERIFY(m_desplazar()->isActive());

        // Dropped on the row under the pointer; the scrolling ends with the drag.
        const qsizetype debajo = m_columna->indiceEn(QPoint(200, 3));
        QVERIFY(debajo >= 0);
        QWindowSystemInterface::handleDrop(ventana, &datos, enVentana(200, 3), Qt::MoveAction,
                                           Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!m_desplazar()->isActive());
        QCOMPARE(fila(m_filas.at(debajo).clave)->soltados, QStringList {u"f3"_s});
    }

    // A real drag with the mouse: a row pulled down to the bottom edge and held there scrolls
    // the list until a far row shows, and is dropped on it.
    void arrastreRealConElRaton()
    {
        if (QGuiApplication::platformName() == u"offscreen")
            QSKIP("The offscreen platform ends every drag as soon as it starts; the suite's run "
                  "on a virtual X server drags for real.");
        abrir(filas(40));
        QWindow *ventana = m_ventana->windowHandle();
        const int alto = m_columna->viewport()->height();
        const QPoint inicio = enVentana(200, 30);
        const QPoint borde = enVentana(200, alto - 4);
        QString destino;
        // The drag runs its own event loop once it starts: the pointer's later moves come from
        // a timer inside it.
        QTimer mano;
        mano.setInterval(20);
        connect(&mano, &QTimer::timeout, this, [&] {
            QTest::mouseMove(ventana, borde);
            // Held at the edge until the far row has risen clear of the edge's band.
            QWidget *lejana = m_columna->fila(u"f30"_s);
            if (!lejana || !lejana->isVisible()
                || lejana->mapTo(m_columna->viewport(), lejana->rect().center()).y()
                    >= alto - m_columna->bordeArrastre())
                return;
            mano.stop();
            destino = u"f30"_s;
            // Holding still at the edge would go on scrolling: the pointer leaves the band
            // first, then drops where the row now is.
            QTest::mouseMove(ventana, enVentana(200, alto / 2));
            const QPoint sobre = lejana->mapTo(m_ventana.get(), lejana->rect().center());
            QTest::mouseMove(ventana, sobre);
            QTest::mouseRelease(ventana, Qt::LeftButton, {}, sobre);
        });
        QTest::mousePress(ventana, Qt::LeftButton, {}, inicio);
        mano.start();
        // The first pull starts the drag, which returns only once the row was dropped.
        QTest::mouseMove(ventana, inicio + QPoint(0, 20));
        QTRY_VERIFY_WITH_TIMEOUT(!mano.isActive(), 60000);
        QCOMPARE(destino, u"f30"_s);
        QTRY_COMPARE(fila(u"f30"_s)->soltados, QStringList {u"f0"_s});
        QVERIFY(barra()->value() > 0);
        QVERIFY(!m_desplazar()->isActive());
    }

private:
    QTimer *m_desplazar() const { return m_columna->m_desplazar; }
};

REGISTRAR_PRUEBA(tst_ColumnaTiras)
#include "tst_ColumnaTiras.moc"
