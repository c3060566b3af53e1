#include "calendario/VistaCalendario.h"

#include "ArrastreSistema.h"
#include "EntornoSesion.h"
#include "FilasEscenas.h"

#include "calendario/CeldaDia.h"
#include "calendario/FichaItem.h"
#include "calendario/MesCalendario.h"
#include "calendario/PorAsignar.h"
#include "calendario/TableroCalendario.h"
#include "editor/ControlEditor.h"
#include "produccion/ProduccionGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

// The calendar window over the generated 230-scene production (a local script with its
// breakdown, nothing scheduled): every strip waits in "Por asignar", where each can be seen and
// taken, and one dragged with the mouse lands on a day. The drag needs the real drag loop of an
// X server (the suite's X11 run); offscreen that case is skipped.
class tst_ArrastreCalendario : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    std::unique_ptr<SesionGuion> abrirProduccion()
    {
        const QString ruta = m_entorno.locales.filePath(u"produccion230.guion"_s);
        QFile::remove(ruta);
        if (!QFile::copy(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/produccion/produccion230.guion"),
                         ruta))
            return nullptr;
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        return E::abrir(u"archivo:"_s + ruta);
    }

    // The scene rows an editor lays out, a page each.
    static QList<FilaEscena> filas(const QList<Renglon> &renglones)
    {
        return filasEscenas(renglones, [](qsizetype) { return qint64(8); });
    }

    static QString fecha(const SesionGuion &sesion, const QString &id)
    {
        for (const Renglon &r : sesion.renglones())
            if (r.id == id)
                return r.resto.value(u"fechaRodaje").toString();
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_ArrastreCalendario").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // The column counts 230 and shows 230 cards, each laid out with a height, the last one
    // reachable by scrolling.
    void todasEnPorAsignar()
    {
        auto sesion = abrirProduccion();
        QVERIFY(sesion);
        ControlEditor control;
        control.sesion = sesion.get();
        control.filasEscenas = filas(sesion->renglones());
        QCOMPARE(sesion->produccion().filas().size(), 230);
        VistaCalendario vista(*sesion, control);
        vista.resize(1280, 900);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QTRY_VERIFY(vista.findChild<PorAsignar *>());
        PorAsignar *columna = vista.findChild<PorAsignar *>();
        QCOMPARE(columna->findChild<QLabel *>(u"cuenta"_s)->text(), u"230"_s);
        QList<FichaItem *> fichas;
        QTRY_VERIFY([&] {
            fichas = columna->findChildren<FichaItem *>();
            return fichas.size() == 230;
        }());
        QSet<QString> escenas;
        for (FichaItem *ficha : fichas) {
            QVERIFY(ficha->isVisibleTo(columna));
            QVERIFY(ficha->height() > 0);
            escenas.insert(*ficha->item().escenaId);
        }
        QCOMPARE(escenas.size(), 230);
        auto *lista = columna->findChild<QScrollArea *>(u"lista"_s);
        QVERIFY(lista);
        lista->ensureWidgetVisible(fichas.last());
        QTRY_VERIFY(!fichas.last()->visibleRegion().isEmpty());
        QVERIFY(fichas.first()->visibleRegion().isEmpty());
    }

    // One card from the column, dragged with the mouse onto Tuesday 8 December, takes that date;
    // the column counts one less.
    void unaTiraCaeEnUnDia()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("the offscreen platform has no drag loop; the X11 run drags for real");
        auto sesion = abrirProduccion();
        QVERIFY(sesion);
        ControlEditor control;
        control.sesion = sesion.get();
        control.filasEscenas = filas(sesion->renglones());
        VistaCalendario vista(*sesion, control);
        vista.resize(1280, 900);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QTRY_VERIFY(vista.findChild<PorAsignar *>()
                    && vista.findChild<PorAsignar *>()->findChildren<FichaItem *>().size() == 230);
        FichaItem *origen = vista.findChild<PorAsignar *>()->findChildren<FichaItem *>().at(3);
        const QString id = *origen->item().escenaId;
        QVERIFY(fecha(*sesion, id).isEmpty());
        MesCalendario *mes = vista.findChild<MesCalendario *>();
        QVERIFY(mes);
        CeldaDia *celda = mes->celda(u"2026-12-08"_s);
        QVERIFY(celda);
        QPoint hasta;
        QTRY_VERIFY([&] {
            hasta = celda->mapTo(&vista, QPoint(20, celda->height() - 15));
            QWidget *debajo = vista.childAt(hasta);
            return debajo && (debajo == celda || celda->isAncestorOf(debajo));
        }());
        // The drag runs its own loop: the rest of the gesture is queued before it starts. The
        // button goes up once the day has taken the drag, however long the display takes to
        // hand it over; a drag that never gets there is let go after a while so the test fails
        // instead of waiting for ever.
        bool soltado = false;
        const auto soltar = [&] {
            if (soltado)
                return;
            soltado = true;
            QTest::mouseRelease(&vista, Qt::LeftButton, {}, hasta);
        };
        connect(vista.tablero(), &TableroCalendario::sobreCambiado, &vista, [&] {
            if (vista.tablero()->sobre() == u"2026-12-08"_s)
                QTimer::singleShot(0, &vista, soltar);
        });
        QTimer::singleShot(50, &vista, [&] {
            QTest::mouseMove(&vista, hasta - QPoint(5, 5));
            llevarArrastre(vista, hasta, [&] { return soltado; });
            QTimer::singleShot(20000, &vista, soltar);
        });
        const QPoint desde = origen->rect().center();
        QTest::mousePress(origen, Qt::LeftButton, {}, desde);
        QTest::mouseMove(origen, desde + QPoint(QApplication::startDragDistance() + 4, 0));
        QTRY_COMPARE(fecha(*sesion, id), u"2026-12-08"_s);
        QTRY_VERIFY(vista.findChild<PorAsignar *>()
                    && vista.findChild<PorAsignar *>()->findChild<QLabel *>(u"cuenta"_s)->text()
                        == u"229"_s);
        QCOMPARE(sesion->produccion().calendario().items(u"2026-12-08"_s).size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_ArrastreCalendario)
#include "tst_ArrastreCalendario.moc"
