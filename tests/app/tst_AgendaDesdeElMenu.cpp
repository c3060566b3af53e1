// Automatic scheduling as a user reaches it: the editor's Nexvia menu opens the calendar with the
// scheduling options, the run's proposal lands on the calendar's bar and "Aplicar" writes it.

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "ProduccionPrueba.h"

#include "agenda/BarraPropuestaAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "asistente/AvisoConsentimiento.h"
#include "calendario/VistaCalendario.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions())
        if (accion->text() == titulo)
            return accion->menu();
    return nullptr;
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>())
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    return nullptr;
}

QPushButton *botonTitulado(QWidget *dentro, const QString &texto)
{
    for (QPushButton *b : dentro->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

// The date of a line, empty when it has none.
QString fechaDe(const SesionGuion &sesion, const QString &id)
{
    for (const Renglon &r : sesion.renglones())
        if (r.id == id)
            return r.resto.value(u"fechaRodaje").toString();
    return {};
}

} // namespace

class tst_AgendaDesdeElMenu : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;

    // The app's main window showing the script `codigo` in its editor.
    EditorNativo *abrirEnLaApp(const QString &codigo)
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_entorno.ajustes.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal *ventana = m_app->principal();
        if (!ventana || !QTest::qWaitForWindowActive(ventana))
            return nullptr;
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // Chooses "Agendar strips en el calendario" in the Nexvia menu; the calendar it opens.
    VistaCalendario *agendarDesdeElMenu(EditorNativo &editor)
    {
        QMenu *nexvia = menuTitulado(*m_app->principal()->menuBar(), u"Nexvia"_s);
        if (!nexvia)
            return nullptr;
        QAction *agendar = entrada(*nexvia, u"Agendar strips en el calendario"_s);
        if (!agendar || !QTest::qWaitFor([agendar] { return agendar->isEnabled(); }, 5000))
            return nullptr;
        agendar->trigger();
        VistaCalendario *vista = nullptr;
        const bool mostrada = QTest::qWaitFor(
            [&] {
                vista = qobject_cast<VistaCalendario *>(editor.hojas().mostrada("calendario"));
                return vista && vista->isVisible();
            },
            10000);
        return mostrada ? vista : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_AgendaDesdeElMenu").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
    }
    void cleanup()
    {
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
    }

    // A cloud script of the production: the menu opens the options over the calendar, the run
    // asks the stand-in, its proposal shows on the bar, and "Aplicar" writes exactly what was
    // previewed; the bar goes away.
    void unGuionEnLaNube()
    {
        const ProduccionPrueba produccion = ProduccionPrueba::pequena();
        QJsonArray contenido;
        for (const Renglon &renglon : produccion.renglones)
            contenido.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
        const QString codigo
            = m_entorno.servicio
                  .gancho("POST", "guiones",
                          QJsonObject {{"dueno", m_entorno.ana.id},
                                       {"titulo", produccion.titulo},
                                       {"contenido", contenido},
                                       {"configuracion", produccion.configuracion}})
                  .toObject()
                  .value("codigo")
                  .toString();
        // Consent was given before: the sheet asks for none.
        m_entorno.servicio.gancho("POST", "agenda",
                                  QJsonObject {{"codigo", codigo}, {"consentido", true}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        QVERIFY(fechaDe(sesion, u"s11"_s).isEmpty());

        VistaCalendario *vista = agendarDesdeElMenu(*editor);
        QVERIFY(vista);
        QVERIFY(!editor->control().agendaPedida.value());
        // Once the calendar is on screen, the options open in front of it and take the keys.
        QTRY_VERIFY(vista->opcionesAgenda());
        QPointer<QDialog> opciones = vista->opcionesAgenda();
        QTRY_VERIFY(opciones->isVisible());
        QCOMPARE(opciones->windowHandle()->transientParent(), vista->windowHandle());
        QTRY_COMPARE(QApplication::activeWindow(), opciones.data());
        // The assistant's state may still be on its way: the sheet follows it.
        QTRY_VERIFY(!opciones->findChild<AvisoConsentimiento *>());
        QTRY_VERIFY(opciones->findChild<QPushButton *>(u"agendar"_s)
                    && opciones->findChild<QPushButton *>(u"agendar"_s)->isEnabled());
        QTest::mouseClick(opciones->findChild<QPushButton *>(u"agendar"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(vista->propuesta().valor().has_value(), 60000);
        QTRY_VERIFY(opciones.isNull());
        QVERIFY(!m_entorno.servicio.peticiones(E::ruta(codigo, u"/agenda/coordenadas"_s), u"GET"_s)
                     .isEmpty());

        auto *barra = vista->findChild<BarraPropuestaAgenda *>();
        QVERIFY(barra);
        QTRY_VERIFY(barra->isVisible());
        const QString previsto = PropuestaAgenda::firmaDe(vista->cal());
        QVERIFY(previsto != PropuestaAgenda::firmaDe(vista->calGuardado()));
        auto alerta = AlertasPrueba::responder();
        QTest::mouseClick(botonTitulado(barra, u"Aplicar"_s), Qt::LeftButton);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"Agendar con Nexvia"_s);
        QVERIFY(alerta->informativo.startsWith(u"Listo: se agendaron "_s));
        QCOMPARE(PropuestaAgenda::firmaDe(vista->calGuardado()), previsto);
        QVERIFY(!fechaDe(sesion, u"s11"_s).isEmpty());
        QTRY_VERIFY(!barra->isVisible());
        QVERIFY(!vista->propuesta().valor());
    }

    // A local script: the sheet offers no Nexvia switch, and the run asks the service nothing.
    void unGuionLocal()
    {
        EditorNativo *editor = abrirEnLaApp(GuardadoLocal::nuevo(QString(), u"Local"_s));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        sesion.cambiarConfiguracion({{"calendario_fecha_inicio_prod", "2025-03-03"}});
        QTRY_COMPARE(sesion.datosConfiguracion().value(u"calendario_fecha_inicio_prod").toString(),
                     u"2025-03-03"_s);
        // A scene typed as a writer types it, so there is a strip to schedule.
        VistaGuion &texto = editor->editor()->vista();
        texto.setFocus();
        QTRY_VERIFY(texto.hasFocus());
        QTest::keyClicks(texto.viewport(), u"INT. CASA - DIA"_s);
        QTest::keyClick(texto.viewport(), Qt::Key_Return);
        QTest::keyClicks(texto.viewport(), u"Ana entra."_s);
        QTRY_VERIFY(std::any_of(sesion.renglones().cbegin(), sesion.renglones().cend(),
                                [](const Renglon &r) { return r.tipo == u"scene_heading"; }));

        VistaCalendario *vista = agendarDesdeElMenu(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->opcionesAgenda());
        QPointer<QDialog> opciones = vista->opcionesAgenda();
        QTRY_VERIFY(opciones->isVisible());
        QVERIFY(!opciones->findChild<QCheckBox *>(u"estimarConIa"_s));
        QVERIFY(!opciones->findChild<QCheckBox *>(u"resumenes"_s));
        QVERIFY(!opciones->findChild<AvisoConsentimiento *>());
        QVERIFY(opciones->findChild<QLabel *>(u"porOctavos"_s));
        m_entorno.servicio.borrarPeticiones();
        QPushButton *agendar = opciones->findChild<QPushButton *>(u"agendar"_s);
        QVERIFY(agendar && agendar->isEnabled());
        QTest::mouseClick(agendar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(vista->propuesta().valor().has_value(), 60000);
        // No script's route was asked anything, the assistant's included.
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s).size(), 0);
        QVERIFY(vista->findChild<BarraPropuestaAgenda *>()->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_AgendaDesdeElMenu)
#include "tst_AgendaDesdeElMenu.moc"
