#include "tiras/VistaStripboardCalendario.h"

#include "StripboardCalendarioPrueba.h"

#include "tiras/ColumnaTiras.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDate>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace StripboardCalendarioPrueba;

namespace {

// A window of another part of the application that drags a text of item ids, as the calendar
// does with its selection.
class OtraVentana : public QWidget
{
public:
    explicit OtraVentana(QString texto)
        : m_texto(std::move(texto))
    {
        setWindowTitle(u"otra"_s);
    }

protected:
    void mouseMoveEvent(QMouseEvent *evento) override
    {
        if (!(evento->buttons() & Qt::LeftButton))
            return;
        auto *datos = new QMimeData;
        datos->setText(m_texto);
        auto *arrastre = new QDrag(this);
        arrastre->setMimeData(datos);
        arrastre->exec(Qt::MoveAction | Qt::CopyAction);
    }

private:
    QString m_texto;
};

// Presses on `origen` and moves far enough to start its drag. While the drag loop runs, a timer
// plays `gesto` once per tick; `gesto` answers true once it has released the button. A gesture
// that never ends is released where it is after a few seconds' worth of ticks, so the loop ends.
void arrastrar(QWidget *origen, const std::function<bool(int tic)> &gesto)
{
    const QPoint inicio = origen->rect().center();
    QTest::mousePress(origen, Qt::LeftButton, {}, inicio);
    QTimer reloj;
    reloj.setInterval(20);
    int tic = 0;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (gesto(tic++)) {
            reloj.stop();
        } else if (tic > 500) {
            QTest::mouseRelease(origen, Qt::LeftButton, {}, inicio);
            reloj.stop();
        }
    });
    reloj.start();
    // Starts the drag; returns once its loop has ended.
    QTest::mouseMove(origen, inicio + QPoint(0, QApplication::startDragDistance() + 6));
    reloj.stop();
    // Whatever the drop posted (the calendar change) runs now.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The plain gesture: over the target's centre, a small move there, then the release.
std::function<bool(int)> soltarSobre(QWidget *destino)
{
    return [destino](int tic) {
        const QPoint centro = destino->rect().center();
        if (tic == 0)
            QTest::mouseMove(destino, centro + QPoint(0, -2));
        else if (tic == 1)
            QTest::mouseMove(destino, centro);
        else
            QTest::mouseRelease(destino, Qt::LeftButton, {}, centro);
        return tic >= 2;
    };
}

} // namespace

// The scheduled board's drag and drop through the platform's real drag loop: rows dragged onto
// rows with the mouse, a text dragged in from another window, the list scrolling under a drag
// held at its edge. The offscreen platform ends every drag at once, so these run on an X server
// (the suite's X11 run); offscreen they are skipped.
class tst_ArrastreStripboardCalendario : public QObject
{
    Q_OBJECT

    Banco m_banco;

    qint64 orden(const QString &id) const
    {
        for (const Renglon &r : m_banco.editor->sesion().renglones()) {
            if (r.id == id)
                return r.resto.value(u"ordenCalendario").toInteger(-1);
        }
        return -1;
    }
    QString fecha(const QString &id) const
    {
        for (const Renglon &r : m_banco.editor->sesion().renglones()) {
            if (r.id == id)
                return r.resto.value(u"fechaRodaje").toString();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() == u"offscreen")
            QSKIP("the offscreen platform has no drag loop; the X11 run drags for real");
        QVERIFY2(m_banco.iniciar("tst_ArrastreStripboardCalendario").isEmpty(), "entorno");
    }
    void init() { m_banco.reiniciar(); }
    void cleanup() { m_banco.cerrar(); }

    // A day-1 strip dropped on day 2's first strip becomes its first, day 2 numbered from 0;
    // Ctrl+Z puts it back in its day-1 place.
    void alPrimeroDeOtroDia()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QVERIFY(vista->fila(u"ea"_s) && vista->fila(u"ec"_s));
        arrastrar(vista->fila(u"ea"_s), soltarSobre(vista->fila(u"ec"_s)));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ea"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QCOMPARE(fecha(u"ea"_s), u"2024-02-06"_s);
        QCOMPARE(QList<qint64>({orden(u"ea"_s), orden(u"ec"_s), orden(u"ed"_s)}),
                 QList<qint64>({0, 1, 2}));

        QTRY_VERIFY(vista->fila(u"ea"_s));
        vista->activateWindow();
        QTest::keyClick(vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QCOMPARE(fecha(u"ea"_s), u"2024-02-05"_s);
    }

    // Onto itself, or onto an end-of-day row, nothing moves.
    void sinEfecto_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::newRow("sí mismo") << u"ec"_s;
        QTest::newRow("fin del día") << u"fin-2024-02-06"_s;
    }
    void sinEfecto()
    {
        QFETCH(QString, destino);
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        const QStringList antes = vista->idsFilas();
        const QList<Renglon> lineas = m_banco.editor->sesion().renglones();
        arrastrar(vista->fila(u"ec"_s), soltarSobre(vista->fila(destino)));
        QCOMPARE(vista->idsFilas(), antes);
        QCOMPARE(m_banco.editor->sesion().renglones(), lineas);
    }

    // A read-only script refuses the drop.
    void soloLectura()
    {
        Guion g;
        g.lectora = true;
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QTRY_VERIFY(m_banco.editor->sesion().soloLectura());
        const QStringList antes = vista->idsFilas();
        arrastrar(vista->fila(u"ea"_s), soltarSobre(vista->fila(u"ec"_s)));
        QCOMPARE(vista->idsFilas(), antes);
        QCOMPARE(fecha(u"ea"_s), u"2024-02-05"_s);
    }

    // Ids dragged in from another window: the unknown one is dropped, the banner moves alone.
    void textoDeOtraVentana()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        OtraVentana otra(u"b1,zz"_s);
        otra.setGeometry(vista->geometry().right() + 20, 20, 120, 80);
        otra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otra));
        arrastrar(&otra, soltarSobre(vista->fila(u"ed"_s)));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"b1"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
    }

    // A drag held near the list's bottom edge scrolls it.
    void bordeDesplaza()
    {
        Guion g;
        g.contenido = QJsonArray {};
        for (int i = 0; i < 30; ++i) {
            const QString n = QString::number(i);
            g.contenido.append(
                linea(u"e"_s + n, "scene_heading", u"INT. SITIO "_s + n + u" - DÍA"_s,
                      dia(QDate(2024, 2, 5).addDays(i / 3).toString(Qt::ISODate), i % 3 + 1)));
            g.contenido.append(linea(u"a"_s + n, "action", u"Algo."_s));
        }
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QScrollBar *barra = vista->m_columna->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        QCOMPARE(barra->value(), 0);
        QWidget *lista = vista->m_columna->viewport();
        const QPoint abajo(lista->width() / 2, lista->height() - 8);
        arrastrar(vista->fila(u"e0"_s), [&](int tic) {
            if (tic < 2) {
                QTest::mouseMove(lista, abajo + QPoint(0, -tic));
                return false;
            }
            if (barra->value() == 0)
                return false;
            QTest::mouseRelease(lista, Qt::LeftButton, {}, abajo);
            return true;
        });
        QVERIFY(barra->value() > 0);
    }
};

REGISTRAR_PRUEBA(tst_ArrastreStripboardCalendario)
#include "tst_ArrastreStripboardCalendario.moc"
