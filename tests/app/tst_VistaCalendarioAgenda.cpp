// The calendar window's side of automatic scheduling, over a real session on the stand-in
// service, on the offscreen platform: the options it opens, the proposal it previews, applies,
// refuses or drops.

#include "calendario/VistaCalendario.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionAgenda.h"
#include "VistaCalendarioPrueba.h"

#include "agenda/BarraPropuestaAgenda.h"
#include "agenda/GeneradorAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "agenda/VistaOpcionesAgenda.h"
#include "calendario/ContornoPropuesta.h"
#include "calendario/FichaItem.h"
#include "calendario/MesCalendario.h"
#include "calendario/PorAsignar.h"
#include "ventana/AccionesEditor.h"
#include "editor/ControlEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace VistaCalendarioPrueba;
using E = EntornoSesion;

class tst_VistaCalendarioAgenda : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A script with one scene whose configuration holds `configuracion`.
    std::unique_ptr<SesionGuion> abrir(const QJsonObject &configuracion = {})
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s, u"Ana entra."_s},
                                                    {{"configuracion", configuracion}});
        return E::abrir(codigo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaCalendarioAgenda").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(ventana))
                ventana->deleteLater();
    }

    // A request for scheduling is taken as the window shows, and the options open once it is
    // on screen, as a sheet in front of it: its own window, modal to the calendar, active. The
    // generator they edit stays once they close.
    void unaAgendaPedidaAbreLasOpciones()
    {
        auto sesion = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"}});
        ControlEditor control;
        control.agendaPedida = true;
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(!control.agendaPedida.value());
        QTRY_VERIFY(vista.opcionesAgenda());
        QPointer<QDialog> opciones = vista.opcionesAgenda();
        QVERIFY(qobject_cast<VistaOpcionesAgenda *>(opciones.data()));
        QVERIFY(opciones->isVisible());
        QCOMPARE(opciones->windowModality(), Qt::WindowModal);
        QVERIFY(opciones->isWindow());
        QVERIFY(opciones->windowHandle() && vista.windowHandle());
        QCOMPARE(opciones->windowHandle()->transientParent(), vista.windowHandle());
        QTRY_COMPARE(QApplication::activeWindow(), opciones.data());
        QCOMPARE(QApplication::activeModalWidget(), opciones.data());
        QVERIFY(vista.generador());
        QTest::keyClick(opciones, Qt::Key_Escape);
        QTRY_VERIFY(opciones.isNull());
        QVERIFY(!vista.opcionesAgenda());
        QVERIFY(vista.generador());
        QVERIFY(vista.isVisible());
    }

    // A previewed proposal: every view reads the calendar with it applied while the script stays
    // as it is, nothing edits, the body carries the outline and the bar shows it. Closing asks
    // first. Once another writer moved a strip the proposal is refused with the generator's
    // text and nothing is written; a current one is written as one change that one undo takes
    // back, and the alert promises that undo because only lines changed.
    void unaPropuestaPrevisualizada()
    {
        const QString codigo = GuionAgenda::crear(m_entorno, {{"s1"}, {"s2"}, {"s3"}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        control.acciones().abrir(QStringLiteral("calendario"));
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        vista.abrirAgenda();
        QPointer<QDialog> opciones = vista.opcionesAgenda();
        QVERIFY(opciones);
        QTest::keyClick(opciones, Qt::Key_Escape);
        QTRY_VERIFY(opciones.isNull());
        auto *barra = vista.findChild<BarraPropuestaAgenda *>();
        QVERIFY(barra && !barra->isVisible());
        auto *contorno = vista.findChild<ContornoPropuesta *>();
        QVERIFY(contorno && !contorno->isVisible());
        QVERIFY(vista.editable());
        QCOMPARE(fechas(*sesion), u"s1= s2= s3="_s);

        vista.propuesta().setValor(propuestaPara(
            vista.calGuardado(),
            {{u"s1"_s, u"2025-03-03"_s}, {u"s2"_s, u"2025-03-03"_s}, {u"s3"_s, u"2025-03-04"_s}}));
        QCOMPARE(vista.cal().items(u"2025-03-03"_s).size(), 2);
        QCOMPARE(vista.cal().items(u"2025-03-04"_s).first().id, u"s3"_s);
        QCOMPARE(fechas(*sesion), u"s1= s2= s3="_s);
        QVERIFY(!vista.editable());
        QVERIFY(barra->isVisible());
        QVERIFY(contorno->isVisible());
        // Over the month grid, not over the unscheduled column.
        // Once the rebuilt window is laid out; the grid and the column are looked up each time,
        // as a rebuild replaces them.
        const auto mes = [&vista] {
            return vista.findChild<MesCalendario *>(u"mes"_s);
        };
        const auto columna = [&vista] {
            return vista.findChild<PorAsignar *>(u"porAsignar"_s);
        };
        QTRY_VERIFY(mes() && columna() && columna()->isVisible());
        QTRY_VERIFY(contorno->objetivo() && contorno->objetivo() == mes());
        QTRY_COMPARE(contorno->geometry(),
                     QRect(mes()->mapTo(contorno->parentWidget(), QPoint()), mes()->size()));
        QTRY_VERIFY(!contorno->geometry().intersects(
            QRect(columna()->mapTo(contorno->parentWidget(), QPoint()), columna()->size())));
        // The column shows the preview: every scene has a day there.
        QTRY_COMPARE(
            vista.findChild<PorAsignar *>(u"porAsignar"_s)->findChildren<FichaItem *>().size(), 0);

        // Escape asks; "Cancelar" keeps the window and its proposal.
        EscritorioPrueba escritorio;
        auto alerta = AlertasPrueba::responder(escritorio, u"Cancelar"_s);
        QTest::keyClick(&vista, Qt::Key_Escape);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Descartar la propuesta de Nexvia?"_s);
        QCOMPARE(alerta->informativo, u"Todavía no se aplica."_s);
        QVERIFY(vista.isVisible());
        QVERIFY(control.acciones().abierta(u"calendario"));
        QVERIFY(vista.propuesta().valor());

        // Another writer schedules s1 meanwhile: applying writes nothing and says why.
        auto otra = E::abrir(codigo);
        ControlEditor otroControl;
        otroControl.sesion = otra.get();
        QVERIFY(otroControl
                    .cambiarCalendario(
                        {}, [](CalendarioRodaje &c) { c.mover({u"s1"_s}, u"2025-03-05"_s); })
                    .ejecutado);
        QTRY_COMPARE_WITH_TIMEOUT(fechas(*sesion), u"s1=2025-03-05 s2= s3="_s, 15000);
        QTest::mouseClick(botonTitulado(barra, u"Aplicar"_s), Qt::LeftButton);
        const QString cambio = u"El calendario cambió mientras veías la propuesta (por ejemplo, "
                               u"alguien más lo editó). Pide otra propuesta o descártala."_s;
        QCOMPARE(vista.generador()->error(), std::optional<QString>(cambio));
        QCOMPARE(barra->findChild<QLabel *>(u"error"_s)->text(), cambio);
        QVERIFY(barra->findChild<QLabel *>(u"error"_s)->isVisible());
        QVERIFY(vista.propuesta().valor());
        QCOMPARE(fechas(*sesion), u"s1=2025-03-05 s2= s3="_s);

        // A proposal made on the calendar as it is now goes in with Return.
        vista.propuesta().setValor(propuestaPara(
            vista.calGuardado(),
            {{u"s1"_s, u"2025-03-03"_s}, {u"s2"_s, u"2025-03-03"_s}, {u"s3"_s, u"2025-03-04"_s}}));
        alerta = AlertasPrueba::responder(escritorio);
        QTest::keyClick(&vista, Qt::Key_Return);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"Agendar con Nexvia"_s);
        QCOMPARE(alerta->informativo,
                 u"Listo: se agendaron 3 strips. Puedes deshacerlo con Edición › Deshacer."_s);
        QCOMPARE(fechas(*sesion), u"s1=2025-03-03 s2=2025-03-03 s3=2025-03-04"_s);
        QVERIFY(!vista.propuesta().valor());
        QVERIFY(vista.editable());
        QTRY_VERIFY(!barra->isVisible() && !contorno->isVisible());

        // One undo takes the whole schedule back. Ctrl+Z is the window's undo action, live in the
        // sheet in front; the offscreen platform needs asking to put it in front.
        vista.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &vista);
        QTest::keyClick(&vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(fechas(*sesion), u"s1=2025-03-05 s2= s3="_s);
    }

    // A proposal that also writes banners changes the configuration, which undo leaves alone:
    // the alert then promises no undo.
    void unaPropuestaConBannersNoPrometeDeshacer()
    {
        const QString codigo = GuionAgenda::crear(m_entorno, {{"s1"}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        vista.abrirAgenda();
        QPointer<QDialog> opciones = vista.opcionesAgenda();
        QTest::keyClick(opciones, Qt::Key_Escape);
        QTRY_VERIFY(opciones.isNull());
        PropuestaAgenda p = propuestaPara(vista.calGuardado(), {{u"s1"_s, u"2025-03-03"_s}});
        p.banners = {QJsonObject {{u"id"_s, u"dia1"_s},
                                  {u"texto"_s, u"Día 1"_s},
                                  {u"fecha"_s, u"2025-03-03"_s},
                                  {u"orden"_s, -1}}};
        vista.propuesta().setValor(p);
        // The short report makes a small alert; it stays wide enough for its title and the
        // title bar's buttons.
        struct Medida
        {
            QString informativo;
            int anchoAlerta = 0;
            int anchoTitulo = 0;
        };
        auto medida = std::make_shared<Medida>();
        AlertasPrueba::alAparecer([medida](QWidget *modal) {
            auto *alerta = qobject_cast<QMessageBox *>(modal);
            if (!alerta)
                return false;
            medida->informativo = alerta->informativeText();
            QFont negrita = alerta->font();
            negrita.setBold(true);
            medida->anchoTitulo = QFontMetrics(negrita).horizontalAdvance(alerta->windowTitle());
            medida->anchoAlerta = alerta->width();
            alerta->done(0);
            return true;
        });
        QTest::mouseClick(botonTitulado(vista.findChild<BarraPropuestaAgenda *>(), u"Aplicar"_s),
                          Qt::LeftButton);
        QCOMPARE(medida->informativo, u"Listo: se agendaron 1 strips."_s);
        QVERIFY(medida->anchoTitulo > 0);
        QVERIFY2(medida->anchoAlerta >= medida->anchoTitulo + 120,
                 qPrintable(u"%1 / %2"_s.arg(medida->anchoAlerta).arg(medida->anchoTitulo)));
        QCOMPARE(fechas(*sesion), u"s1=2025-03-03"_s);
        QTRY_COMPARE(
            CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {}).banners.size(),
            1);
    }

    // "Cerrar" over a proposal asks too; "Descartar" closes the window and drops it unwritten.
    void cerrarDescartaLaPropuesta()
    {
        const QString codigo = GuionAgenda::crear(m_entorno, {{"s1"}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        control.acciones().abrir(QStringLiteral("calendario"));
        VistaCalendario vista(*sesion, control);
        vista.show();
        vista.abrirAgenda();
        QPointer<QDialog> opciones = vista.opcionesAgenda();
        QTest::keyClick(opciones, Qt::Key_Escape);
        QTRY_VERIFY(opciones.isNull());
        vista.propuesta().setValor(
            propuestaPara(vista.calGuardado(), {{u"s1"_s, u"2025-03-03"_s}}));
        EscritorioPrueba escritorio;
        auto alerta = AlertasPrueba::responder(escritorio, u"Descartar"_s);
        QTest::mouseClick(vista.findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Descartar la propuesta de Nexvia?"_s);
        QVERIFY(!vista.isVisible());
        QVERIFY(!control.acciones().abierta(u"calendario"));
        QCOMPARE(fechas(*sesion), u"s1="_s);
    }

    // While a proposal is previewed nothing deletes, and the gear still leaves at once, without
    // asking, for the calendar settings.
    void conPropuestaNadaSeBorraYElEngranajeSale()
    {
        const QJsonArray duplicados {
            QJsonObject {{"id", "d1"}, {"escenaId", "s1"}, {"sufijo", "A"}, {"orden", 1}}};
        const QString codigo
            = GuionAgenda::crear(m_entorno, {{"s1"}}, {{"calendario_duplicados", duplicados}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        control.acciones().abrir(QStringLiteral("calendario"));
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        FichaItem *duplicado = nullptr;
        for (FichaItem *f : vista.findChildren<FichaItem *>())
            if (f->item().id == u"d1")
                duplicado = f;
        QVERIFY(duplicado);
        QTest::mouseClick(duplicado, Qt::LeftButton);
        QTRY_COMPARE(vista.seleccion(), QSet<QString> {u"d1"_s});
        vista.abrirAgenda();
        QPointer<QDialog> opciones = vista.opcionesAgenda();
        QTest::keyClick(opciones, Qt::Key_Escape);
        QTRY_VERIFY(opciones.isNull());
        vista.propuesta().setValor(
            propuestaPara(vista.calGuardado(), {{u"s1"_s, u"2025-03-03"_s}}));

        EscritorioPrueba escritorio;
        auto alerta = AlertasPrueba::responder(escritorio);
        QTest::keyClick(&vista, Qt::Key_Delete);
        QCoreApplication::processEvents();
        QVERIFY(!alerta->mostrada);
        QCOMPARE(CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {})
                     .duplicados.size(),
                 1);
        QCOMPARE(vista.seleccion(), QSet<QString> {u"d1"_s});

        QTest::mouseClick(vista.findChild<QPushButton *>(u"configuracion"_s), Qt::LeftButton);
        QVERIFY(!alerta->mostrada);
        alerta->retirada = true;
        QVERIFY(!control.acciones().abierta(u"calendario"));
        QTRY_VERIFY(!vista.isVisible());
        QTRY_VERIFY(control.acciones().abierta(u"configuracion"));
        QCOMPARE(control.seccionConfiguracion.value(), std::optional<QString>(u"calendario"_s));
    }
};

REGISTRAR_PRUEBA(tst_VistaCalendarioAgenda)
#include "tst_VistaCalendarioAgenda.moc"
