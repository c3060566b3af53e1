#include "desglose/VistaHojaBreakdown.h"

#include "HojaGrupo.h"

#include "desglose/TodasDelGrupo.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The breakdown sheet window over an editor window on the stand-in service: the plain sheet for
// a scene on its own, the group's tabs for a scene in a group, and the switch between the two.
class tst_VistaHojaBreakdown : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<HojaGrupo> m_g;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaHojaBreakdown").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_g = std::make_unique<HojaGrupo>(m_entorno);
    }
    void cleanup() { m_g.reset(); }

    // A scene in no group, and one left alone in its group, get the plain sheet.
    void sinGrupoLaHojaSola()
    {
        QVERIFY(m_g->abrir());
        QVERIFY(m_g->agrupar({HojaGrupo::id(1), HojaGrupo::id(2)}));
        m_g->control().cambiarCalendario({}, [](CalendarioRodaje &c) { c.separar(u"e2"_s); });
        QTRY_VERIFY(
            CalendarioRodaje(m_g->sesion().renglones(), m_g->sesion().datosConfiguracion(), {})
                .miembros(HojaGrupo::id(1))
                .size()
            < 2);
        for (int escena : {1, 4}) {
            VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(escena));
            QVERIFY(vista);
            QVERIFY(!vista->enGrupo());
            QVERIFY(!vista->pestanas());
            QVERIFY(vista->hoja());
            QVERIFY(!vista->hoja()->embebida());
            QCOMPARE(vista->size(), QSize(760, 640));
            vista->reject();
            QTRY_VERIFY(!m_g->editor->hojas().mostrada(u"hojaBreakdown"_s));
        }
    }

    // Scenes 3, 5 and 8 grouped as «Cocina»: the group's name and one tab per member.
    void unGrupoDaSusPestanas()
    {
        QVERIFY(m_g->abrir());
        QVERIFY(m_g->agrupar({HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)}));
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(5));
        QVERIFY(vista);
        QVERIFY(vista->enGrupo());
        QCOMPARE(vista->size(), QSize(760, 680));
        QCOMPARE(vista->findChild<QLabel *>(u"nombreGrupo"_s)->text(), u"· Cocina"_s);
        QVERIFY(vista->pestanas());
        QCOMPARE(HojaGrupo::titulos(*vista->pestanas()),
                 (QStringList {u"Todas"_s, u"Escena 3"_s, u"Escena 5"_s, u"Escena 8"_s}));
        QCOMPARE(vista->pestanas()->currentIndex(), 0);
        QVERIFY(vista->todas());
        QVERIFY(!vista->hoja());

        // A scene tab is that scene's sheet, inside the window.
        QTest::mouseClick(vista->pestanas(), Qt::LeftButton, {},
                          vista->pestanas()->tabRect(3).center());
        QTRY_VERIFY(vista->hoja());
        QCOMPARE(vista->hoja()->escenaId(), HojaGrupo::id(8));
        QVERIFY(vista->hoja()->embebida());
        QVERIFY(!vista->todas());
    }

    // A member without a row in the scene index has no number after the word.
    void unMiembroSinFila()
    {
        QVERIFY(m_g->abrir());
        QVERIFY(m_g->agrupar({HojaGrupo::id(3), HojaGrupo::id(5)}));
        ControlEditor &c = m_g->control();
        const QList<FilaEscena> todas = c.filasActuales();
        QCOMPARE(todas.size(), 8);
        // The rows of the moment come from these, not from the script's own layout.
        c.ponerCalculoFilas(nullptr);
        QList<FilaEscena> filas;
        for (const FilaEscena &fila : todas) {
            if (fila.id != HojaGrupo::id(5))
                filas.append(fila);
        }
        // Of two rows of one scene, the first one's number stands.
        FilaEscena otra = filas.at(2);
        otra.numero = u"99"_s;
        filas.append(otra);
        c.filasEscenas = filas;
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(3));
        QVERIFY(vista);
        QCOMPARE(HojaGrupo::titulos(*vista->pestanas()),
                 (QStringList {u"Todas"_s, u"Escena 3"_s, u"Escena "_s}));
    }

    // Ungrouping while the window shows turns it into the scene's own sheet.
    void desagruparVuelveALaHojaSola()
    {
        QVERIFY(m_g->abrir());
        QVERIFY(m_g->agrupar({HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)}));
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(3));
        QVERIFY(vista && vista->enGrupo());
        m_g->control().cambiarCalendario({}, [](CalendarioRodaje &c) {
            if (const std::optional<QJsonObject> grupo = c.grupoDe(u"e3"_s))
                c.desagrupar(grupo->value(u"id").toString());
        });
        QTRY_VERIFY_WITH_TIMEOUT(!vista->enGrupo(), 20000);
        QVERIFY(!vista->pestanas());
        QVERIFY(vista->hoja());
        QCOMPARE(vista->hoja()->escenaId(), HojaGrupo::id(3));
        QTRY_COMPARE(vista->size(), QSize(760, 640));
    }

    // Notes typed in a scene's tab are saved once, on switching to "Todas".
    void lasNotasSeGuardanAlCambiarDePestana()
    {
        QVERIFY(m_g->abrir());
        QVERIFY(m_g->agrupar({HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)}));
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(3));
        QVERIFY(vista);
        QTest::mouseClick(vista->pestanas(), Qt::LeftButton, {},
                          vista->pestanas()->tabRect(2).center());
        QTRY_VERIFY(vista->hoja() && vista->hoja()->isVisible());
        auto *notas = vista->hoja()->findChild<QPlainTextEdit *>(u"notas"_s);
        notas->setFocus();
        QTest::keyClicks(notas, "Ollas");
        QSignalSpy cambios(&m_g->sesion(), &SesionGuion::renglonesCambiados);
        QTest::mouseClick(vista->pestanas(), Qt::LeftButton, {},
                          vista->pestanas()->tabRect(0).center());
        QTRY_VERIFY(vista->todas());
        QCOMPARE(cambios.size(), 1);
        QString guardadas;
        for (const Renglon &r : m_g->sesion().renglones()) {
            if (r.id == HojaGrupo::id(5))
                guardadas = r.resto.value(u"notasBreakdown").toString();
        }
        QCOMPARE(guardadas, u"Ollas"_s);
        QCOMPARE(cambios.size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_VistaHojaBreakdown)
#include "tst_VistaHojaBreakdown.moc"
