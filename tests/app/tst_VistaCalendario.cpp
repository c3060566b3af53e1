#include "calendario/VistaCalendario.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionAgenda.h"
#include "Tareas.h"
#include "VistaCalendarioPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "calendario/BannerVista.h"
#include "calendario/FichaItem.h"
#include "calendario/PorAsignar.h"
#include "calendario/VistaRevisarCambio.h"
#include "desglose/HojasDesglose.h"
#include "desglose/VistaHojaBreakdown.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "produccion/DatosStrip.h"
#include "servicio/Cuenta.h"
#include "tiras/HojasTiras.h"
#include "tiras/VistaStripboardCalendario.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
using namespace VistaCalendarioPrueba;

namespace {

Renglon encabezado(const QString &id, const std::optional<QString> &fecha)
{
    Renglon renglon;
    renglon.id = id;
    renglon.tipo = u"scene_heading"_s;
    if (fecha)
        renglon.resto.insert(u"fechaRodaje"_s, *fecha);
    return renglon;
}

} // namespace

// The calendar window over a real session on the stand-in service, on the offscreen platform.
class tst_VistaCalendario : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A script with one scene whose configuration holds `configuracion`.
    std::unique_ptr<SesionGuion> abrir(const QJsonObject &configuracion = {})
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s, u"Ana entra."_s},
                                                    {{"configuracion", configuracion}});
        return E::abrir(codigo);
    }

    qsizetype consultasDeDisponibilidad(const SesionGuion &sesion)
    {
        return m_entorno.servicio
            .peticiones(E::ruta(sesion.codigo(), u"/disponibilidad"_s), u"GET"_s)
            .size();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistaCalendario").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(ventana))
                ventana->deleteLater();
    }

    // A strip's display data: banners from their record, scenes from their row and the
    // scene-type colours, with the fallbacks when either says nothing.
    void losDatosDeUnStrip()
    {
        const QJsonArray banners {
            QJsonObject {{"id", "b1"}, {"texto", "Comida"}},
            QJsonObject {{"id", "b2"}, {"texto", 3}, {"color", "#ffffff"}, {"colorTexto", "#f00"}}};
        QList<Renglon> renglones {encabezado(u"e1"_s, std::nullopt),
                                  encabezado(u"e2"_s, std::nullopt)};
        const CalendarioRodaje cal(renglones, QJsonObject {{u"calendario_banners"_s, banners}}, {});
        FilaEscena fila;
        fila.id = u"e1"_s;
        fila.numero = u"12"_s;
        fila.locacion = u"CASA"_s;
        fila.clave = u"INT-DIA"_s;
        const QMap<QString, QString> colores {{u"INT-DIA"_s, u"#000000"_s}};
        const QHash<QString, QString> numeros {{u"e1"_s, u"12"_s}};
        QHash<QString, DatosStrip> porId;
        for (const CalendarioRodaje::Item &item : cal.todos())
            porId.insert(item.id, DatosStrip::de(item, cal, {fila}, numeros, colores));

        const DatosStrip sinColor = porId.value(u"b1"_s);
        QCOMPARE(sinColor.numero, QString());
        QCOMPARE(sinColor.texto, u"Comida"_s);
        QCOMPARE(sinColor.fondo, QColor::fromRgbF(0.54f, 0.368f, 0.235f));
        QCOMPARE(sinColor.colorTexto, QColor(Qt::white));

        const DatosStrip propio = porId.value(u"b2"_s);
        QCOMPARE(propio.texto, QString());
        QCOMPARE(propio.fondo, QColor(Qt::white));
        QCOMPARE(propio.colorTexto, QColor(255, 0, 0));

        const DatosStrip escena = porId.value(u"e1"_s);
        QCOMPARE(escena.numero, u"12"_s);
        QCOMPARE(escena.texto, u"CASA"_s);
        QCOMPARE(escena.fondo, QColor(Qt::black));
        QCOMPARE(escena.colorTexto, QColor(Qt::white));

        const DatosStrip sinFila = porId.value(u"e2"_s);
        QCOMPARE(sinFila.texto, QString());
        QCOMPARE(sinFila.fondo, QColor::fromRgbF(0.83f, 0.83f, 0.83f));
        QVERIFY(sinFila.colorTexto != QColor(Qt::white));
    }

    // The month shown first is the production start's, else January 2026.
    void elMesDeInicio_data()
    {
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<int>("anio");
        QTest::addColumn<int>("mes");
        QTest::addColumn<bool>("botones");
        QTest::newRow("con inicio")
            << QJsonObject {{"calendario_fecha_inicio_prod", "2025-11-03"}} << 2025 << 11 << true;
        QTest::newRow("sin inicio") << QJsonObject() << 2026 << 1 << false;
        QTest::newRow("inicio vacio")
            << QJsonObject {{"calendario_fecha_inicio_prod", ""}} << 2026 << 1 << false;
    }

    void elMesDeInicio()
    {
        QFETCH(QJsonObject, configuracion);
        QFETCH(int, anio);
        QFETCH(int, mes);
        QFETCH(bool, botones);
        auto sesion = abrir(configuracion);
        ControlEditor control;
        VistaCalendario vista(*sesion, control);
        vista.show();
        QCOMPARE(vista.anio(), anio);
        QCOMPARE(vista.mes(), mes);
        QCOMPARE(vista.findChild<QPushButton *>(u"stripboard"_s)->isVisible(), botones);
        QCOMPARE(vista.findChild<QPushButton *>(u"verArchivo"_s)->isVisible(), botones);
        QCOMPARE(!vista.findChild<QPushButton *>(u"abrirConfiguracion"_s), botones);
        QVERIFY(vista.editable());
    }

    // The column lists the undated strips and counts only scenes and duplicates; "+ Banner"
    // writes a banner through the editor as one calendar change, and the column shows it next.
    void laColumnaEscribeUnBanner()
    {
        const QJsonArray banners {QJsonObject {
            {"id", "b-viejo"}, {"texto", "Comida"}, {"color", "#112233"}, {"fecha", QJsonValue()}}};
        auto sesion = abrir(
            {{"calendario_fecha_inicio_prod", "2025-11-03"}, {"calendario_banners", banners}});
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        auto *columna = vista.findChild<PorAsignar *>(u"porAsignar"_s);
        QVERIFY(columna);
        QCOMPARE(columna->findChild<QLabel *>(u"cuenta"_s)->text(), u"1"_s);
        QList<FichaItem *> fichas = columna->findChildren<FichaItem *>();
        QCOMPARE(fichas.size(), 2);
        QCOMPARE(fichas.at(1)->datos().texto, u"Comida"_s);
        QCOMPARE(fichas.at(1)->datos().fondo, QColor(0x11, 0x22, 0x33));

        QTest::mouseClick(columna->findChild<QPushButton *>(u"nuevoBanner"_s), Qt::LeftButton);
        BannerVista *editor = nullptr;
        QTRY_VERIFY((editor = vista.findChild<BannerVista *>()) && editor->isVisible());
        QTest::keyClicks(editor->findChild<QLineEdit *>(u"texto"_s), u"Traslado"_s);
        QTest::keyClicks(editor->findChild<QLineEdit *>(u"horas"_s), u"1"_s);
        QTest::keyClick(editor->findChild<QLineEdit *>(u"texto"_s), Qt::Key_Return);

        QTRY_COMPARE(
            CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {}).banners.size(),
            2);
        const QJsonObject nuevo
            = CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {}).banners.at(1);
        QCOMPARE(nuevo.value(u"texto").toString(), u"Traslado"_s);
        QCOMPARE(nuevo.value(u"tiempoEstimado").toString(), u"1:00"_s);
        QTRY_COMPARE(
            vista.findChild<PorAsignar *>(u"porAsignar"_s)->findChildren<FichaItem *>().size(), 3);
    }

    // Click selects, Ctrl+click adds; Delete takes the duplicates in one change that sends only
    // the duplicates' array, alerts about the scene, and empties the selection. With only the
    // scene selected the alert comes, nothing changes and the selection stays.
    void borrarLaSeleccion()
    {
        // The scene heading's id is "e00000000" (EntornoSesion::elementos).
        const QJsonArray duplicados {
            QJsonObject {{"id", "d1"}, {"escenaId", "e00000000"}, {"sufijo", "A"}, {"orden", 1}},
            QJsonObject {{"id", "d2"}, {"escenaId", "e00000000"}, {"sufijo", "B"}, {"orden", 2}}};
        auto sesion = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"},
                             {"calendario_duplicados", duplicados}});
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const auto ficha = [&vista](const QString &id) -> FichaItem * {
            for (FichaItem *f : vista.findChildren<FichaItem *>())
                if (f->item().id == id)
                    return f;
            return nullptr;
        };
        QTRY_VERIFY(ficha(u"d1"_s) && ficha(u"d2"_s) && ficha(u"e00000000"_s));
        QTest::mouseClick(ficha(u"e00000000"_s), Qt::LeftButton);
        QTRY_VERIFY(ficha(u"e00000000"_s) && ficha(u"e00000000"_s)->seleccionada());

        // Only the scene: refused, nothing changes, the selection stays.
        auto alerta = AlertasPrueba::responder(m_escritorio);
        QTest::keyClick(&vista, Qt::Key_Delete);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto,
                 u"No se puede borrar este strip: es una escena del guion. Puedes "
                 u"moverla al archivo o a Por asignar."_s);
        QCOMPARE(vista.seleccion(), QSet<QString> {u"e00000000"_s});

        QTest::mouseClick(ficha(u"d1"_s), Qt::LeftButton, Qt::ControlModifier);
        QTRY_VERIFY(ficha(u"d1"_s) && ficha(u"d1"_s)->seleccionada());
        QTest::mouseClick(ficha(u"d2"_s), Qt::LeftButton, Qt::ControlModifier);
        QTRY_COMPARE(vista.seleccion().size(), 3);
        const qsizetype parches
            = m_entorno.servicio
                  .peticiones(E::ruta(sesion->codigo(), u"/configuracion"_s), u"PATCH"_s)
                  .size();
        alerta = AlertasPrueba::responder(m_escritorio);
        QTest::keyClick(&vista, Qt::Key_Backspace);
        QVERIFY(alerta->mostrada);
        QVERIFY(vista.seleccion().isEmpty());
        QTRY_VERIFY(CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {})
                        .duplicados.isEmpty());
        QTRY_COMPARE(m_entorno.servicio
                         .peticiones(E::ruta(sesion->codigo(), u"/configuracion"_s), u"PATCH"_s)
                         .size(),
                     parches + 1);
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(
                  m_entorno.servicio
                      .peticiones(E::ruta(sesion->codigo(), u"/configuracion"_s), u"PATCH"_s)
                      .last()
                      .toObject()
                      .value(u"cuerpo")
                      .toString()
                      .toUtf8())
                  .object();
        // Of the calendar's arrays only the duplicates travel.
        const QJsonObject cambios = cuerpo.value(u"cambios").toObject();
        QCOMPARE(cambios.keys(), QStringList {u"calendario_duplicados"_s});
        QVERIFY(cambios.value(u"calendario_duplicados").isArray());
        QVERIFY(cambios.value(u"calendario_duplicados").toArray().isEmpty());
        QTRY_COMPARE(vista.findChildren<FichaItem *>().size(), 1);
    }

    // Ctrl+Z and Ctrl+Shift+Z in the window undo and redo the script's last change, as the
    // editor's menu would.
    void deshacerYRehacerDesdeLaVentana()
    {
        auto sesion = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"}});
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        const auto fecha = [&sesion] {
            return sesion->renglones().first().resto.value(u"fechaRodaje").toString();
        };
        QVERIFY(control
                    .cambiarCalendario(
                        {}, [](CalendarioRodaje &c) { c.mover({u"e00000000"_s}, u"2025-11-04"_s); })
                    .ejecutado);
        QTRY_COMPARE(fecha(), u"2025-11-04"_s);
        // Ctrl+Z is the window's undo action, live in the sheet in front; the offscreen platform
        // needs asking to put it in front.
        vista.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &vista);
        QTest::keyClick(&vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(fecha(), QString());
        QTest::keyClick(&vista, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(fecha(), u"2025-11-04"_s);
    }

    // A read-only session deletes nothing and shows no alert.
    void unaSesionDeSoloLecturaNoBorra()
    {
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"configuracion", QJsonObject {{"calendario_fecha_inicio_prod", "2025-11-03"}}},
             {"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // Beto's first opening seeds the document Ana then reads.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(!vista.editable());
        QVERIFY(!vista.findChild<QPushButton *>(u"nuevoBanner"_s));
        FichaItem *ficha = vista.findChild<FichaItem *>();
        QVERIFY(ficha);
        QTest::mouseClick(ficha, Qt::LeftButton);
        QTRY_COMPARE(vista.seleccion().size(), 1);
        auto alerta = AlertasPrueba::responder(m_escritorio);
        QTest::keyClick(&vista, Qt::Key_Delete);
        QVERIFY(!alerta->mostrada);
        alerta->retirada = true;
        QCOMPARE(vista.seleccion().size(), 1);
    }

    // A double click on a banner's card opens its editor on the stored banner; "Borrar" there
    // removes it as one calendar change. A scene's card never becomes part of a banner edit.
    void unDobleClicEditaElBanner()
    {
        const QJsonArray banners {QJsonObject {{"id", "b-comida"},
                                               {"texto", "Comida"},
                                               {"tiempoEstimado", "1:30"},
                                               {"fecha", QJsonValue()}}};
        auto sesion = abrir(
            {{"calendario_fecha_inicio_prod", "2025-11-03"}, {"calendario_banners", banners}});
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        FichaItem *banner = nullptr;
        for (FichaItem *f : vista.findChildren<FichaItem *>())
            if (f->item().id == u"b-comida")
                banner = f;
        QVERIFY(banner);
        // A banner never joins the selection.
        QTest::mouseClick(banner, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(vista.seleccion().isEmpty());

        QTest::mouseDClick(banner, Qt::LeftButton);
        BannerVista *editor = nullptr;
        QTRY_VERIFY((editor = vista.findChild<BannerVista *>()) && editor->isVisible());
        QCOMPARE(editor->findChild<QLineEdit *>(u"texto"_s)->text(), u"Comida"_s);
        QCOMPARE(editor->findChild<QLineEdit *>(u"horas"_s)->text(), u"1"_s);
        QCOMPARE(editor->findChild<QLineEdit *>(u"minutos"_s)->text(), u"30"_s);
        QTest::mouseClick(editor->findChild<QPushButton *>(u"borrar"_s), Qt::LeftButton);
        QTRY_VERIFY(CalendarioRodaje(sesion->renglones(), sesion->datosConfiguracion(), {})
                        .banners.isEmpty());
        QTRY_COMPARE(vista.findChildren<FichaItem *>().size(), 1);
    }

    // The header's "Stripboard" shows the calendar's stripboard as a sheet over the window; its
    // "Cerrar" takes it away and the window stays.
    void elStripboardDelCalendario()
    {
        auto sesion = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"}});
        ControlEditor control;
        control.sesion = sesion.get();
        // The editor window's sheet host, which makes the stripboard.
        QWidget ventana;
        AnfitrionHojas hojas(&ventana);
        control.ponerAnfitrionHojas(&hojas);
        HojasTiras::registrar(control, *sesion);
        VistaCalendario vista(*sesion, control);
        vista.setAnfitrion(&hojas);
        vista.show();
        QTest::mouseClick(vista.findChild<QPushButton *>(u"stripboard"_s), Qt::LeftButton);
        QPointer<QDialog> hoja = vista.stripboard();
        QVERIFY(qobject_cast<VistaStripboardCalendario *>(hoja.data()));
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QTest::mouseClick(botonTitulado(hoja, u"Cerrar"_s), Qt::LeftButton);
        QTRY_VERIFY(hoja.isNull());
        QVERIFY(!vista.stripboard());
        QVERIFY(vista.isVisible());
    }

    // Without a production start the window says where to set one and offers neither the
    // stripboard nor the archive; its button closes the window, and on the next turn the
    // settings open on their calendar section.
    void sinInicioElAvisoLlevaALaConfiguracion()
    {
        auto sesion = abrir();
        ControlEditor control;
        control.sesion = sesion.get();
        control.acciones().abrir(QStringLiteral("calendario"));
        VistaCalendario vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QCOMPARE(vista.findChild<QLabel *>(u"aviso"_s)->text(),
                 u"Define el inicio de rodaje en Configuración › Calendario."_s);
        QVERIFY(!vista.findChild<QPushButton *>(u"stripboard"_s)->isVisible());
        QVERIFY(!vista.findChild<QPushButton *>(u"verArchivo"_s)->isVisible());
        QVERIFY(!vista.findChild<PorAsignar *>());
        QPushButton *boton = vista.findChild<QPushButton *>(u"abrirConfiguracion"_s);
        QCOMPARE(boton->text(), u"Abrir Configuración › Calendario"_s);
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(!vista.isVisible());
        QVERIFY(!control.acciones().abierta(u"calendario"));
        // Two sheets never stand at once: the settings wait for the next turn.
        QVERIFY(!control.acciones().abierta(u"configuracion"));
        QTRY_VERIFY(control.acciones().abierta(u"configuracion"));
        QCOMPARE(control.seccionConfiguracion.value(), std::optional<QString>(u"calendario"_s));
    }

    // A scene's breakdown sheet opens over the window and goes with Escape.
    void laHojaDeUnaEscena()
    {
        auto sesion = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"}});
        ControlEditor control;
        control.sesion = sesion.get();
        // The editor window's sheet host, which makes a scene's breakdown sheet.
        QWidget ventana;
        AnfitrionHojas hojas(&ventana);
        control.ponerAnfitrionHojas(&hojas);
        HojasDesglose::registrar(control, *sesion);
        VistaCalendario vista(*sesion, control);
        vista.setAnfitrion(&hojas);
        vista.show();
        vista.abrirHojaBreakdown(u"e00000000"_s);
        QPointer<QDialog> hoja = vista.hojaBreakdown();
        QVERIFY(qobject_cast<VistaHojaBreakdown *>(hoja.data()));
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QTest::keyClick(hoja, Qt::Key_Escape);
        QTRY_VERIFY(hoja.isNull());
        QVERIFY(vista.isVisible());
    }

    // A move waiting for review opens its sheet; confirming moves the strips as one change.
    void laRevisionDeUnMovimiento()
    {
        const QString codigo = GuionAgenda::crear(m_entorno, {{"s1"}, {"s2"}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        VistaCalendario vista(*sesion, control);
        vista.show();
        RevisionMovimiento revision;
        revision.ids = {u"s1"_s, u"s2"_s};
        revision.numeros = {u"1"_s, u"2"_s};
        revision.fechaPedida = u"2025-03-04"_s;
        vista.revisarMovimiento(revision);
        QPointer<QDialog> hoja = vista.revision();
        QVERIFY(qobject_cast<VistaRevisarCambio *>(hoja.data()));
        QTRY_VERIFY(hoja->isVisible());
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"confirmar"_s), Qt::LeftButton);
        QTRY_VERIFY(hoja.isNull());
        QCOMPARE(fechas(*sesion), u"s1=2025-03-04 s2=2025-03-04"_s);
        // Ctrl+Z is the window's undo action, live in the sheet in front; the offscreen platform
        // needs asking to put it in front.
        vista.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &vista);
        QTest::keyClick(&vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(fechas(*sesion), u"s1= s2="_s);
    }

    // Showing the window asks the service for availability once; the app turning active again,
    // once more.
    void laDisponibilidadSeRefresca()
    {
        auto sesion = abrir();
        // Opening asks once by itself; the window's requests come on top of that one.
        QTRY_COMPARE(consultasDeDisponibilidad(*sesion), 1);
        // The app is already active, as it is under the editor window that presents the
        // calendar: the first window of the process would otherwise turn it active on showing.
        QWidget editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTRY_COMPARE(qGuiApp->applicationState(), Qt::ApplicationActive);
        const qsizetype antes = consultasDeDisponibilidad(*sesion);
        ControlEditor control;
        VistaCalendario vista(*sesion, control, &editor);
        vista.show();
        QTRY_COMPARE(consultasDeDisponibilidad(*sesion), antes + 1);
        // Coming back from another application: the notification as the platform sends it.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(consultasDeDisponibilidad(*sesion), antes + 2);
    }

    // A local script asks the service nothing, neither on showing nor on turning active.
    void unGuionLocalNoPideDisponibilidad()
    {
        SesionGuion sesion(GuardadoLocal::nuevo(QString(), u"Local"_s));
        Tareas::esperar(sesion.abrir());
        m_entorno.servicio.borrarPeticiones();
        ControlEditor control;
        control.sesion = &sesion;
        VistaCalendario vista(sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCoreApplication::processEvents();
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
    }

    // Scenes by date (empty: unscheduled) with their eighths; banners make no shooting day.
    void laLineaDeEstadisticas_data()
    {
        QTest::addColumn<QStringList>("fechas");
        QTest::addColumn<QList<qint64>>("octavos");
        QTest::addColumn<QJsonArray>("banners");
        QTest::addColumn<QString>("linea");
        QTest::newRow("tres dias")
            << QStringList {u"2025-11-03"_s, u"2025-11-04"_s, u"2025-11-05"_s}
            << QList<qint64> {10, 10, 11} << QJsonArray()
            << u"3 días de rodaje programados · 3 7/8 octavos totales · 1 2/8 octavos/día en "
               u"promedio"_s;
        QTest::newRow("solo banners")
            << QStringList() << QList<qint64>()
            << QJsonArray {QJsonObject {{u"id"_s, u"b1"_s},
                                        {u"texto"_s, u"Comida"_s},
                                        {u"tiempoEstimado"_s, u"1:00"_s},
                                        {u"fecha"_s, u"2025-11-03"_s}}}
            << u"0 días de rodaje programados · 0/8 octavos totales · — octavos/día en promedio"_s;
        QTest::newRow("dos en un dia, una sin fecha")
            << QStringList {u"2025-11-03"_s, u"2025-11-03"_s, QString()} << QList<qint64> {8, 4, 20}
            << QJsonArray()
            << u"1 días de rodaje programados · 1 4/8 octavos totales · 1 4/8 octavos/día en "
               u"promedio"_s;
    }

    void laLineaDeEstadisticas()
    {
        QFETCH(QStringList, fechas);
        QFETCH(QList<qint64>, octavos);
        QFETCH(QJsonArray, banners);
        QFETCH(QString, linea);
        QList<Renglon> renglones;
        QHash<QString, qint64> porEscena;
        for (qsizetype i = 0; i < fechas.size(); ++i) {
            const QString id = u"e%1"_s.arg(i);
            renglones.append(encabezado(
                id, fechas.at(i).isEmpty() ? std::nullopt : std::optional<QString>(fechas.at(i))));
            porEscena.insert(id, octavos.at(i));
        }
        const CalendarioRodaje cal(renglones, QJsonObject {{u"calendario_banners"_s, banners}},
                                   porEscena);
        QCOMPARE(VistaCalendario::estadisticas(cal), linea);
    }
};

REGISTRAR_PRUEBA(tst_VistaCalendario)
#include "tst_VistaCalendario.moc"
