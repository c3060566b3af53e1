#include "reportes/VistaReportes.h"

#include "EscritorioPrueba.h"
#include "HojaCalculo.h"
#include "LectorCsv.h"
#include "LimiteTamano.h"
#include "PdfPrueba.h"
#include "ProduccionDood.h"
#include "ProduccionPrueba.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "comun/NombreArchivo.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "notas/VistaExportarNotas.h"
#include "plataforma/VentanaPdf.h"
#include "plataforma/VistaPrevia.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/ProduccionGuion.h"
#include "reportes/DisenoReporte.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions()) {
        if (accion->text() == titulo)
            return accion->menu();
    }
    return nullptr;
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>()) {
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    }
    return nullptr;
}

QWidget *fila(VistaReportes &vista, const QString &nombre)
{
    return vista.findChild<QWidget *>(u"fila-"_s + nombre);
}

QPushButton *boton(VistaReportes &vista, const QString &filaNombre, const QString &cual)
{
    QWidget *f = fila(vista, filaNombre);
    return f ? f->findChild<QPushButton *>(cual) : nullptr;
}

// Clicks a row's button and waits for the file to be delivered.
QString pulsar(VistaReportes &vista, const QString &filaNombre, const QString &cual)
{
    QPushButton *b = boton(vista, filaNombre, cual);
    if (!b || !b->isEnabled() || !b->isVisible())
        return u"<sin botón>"_s;
    QSignalSpy entregado(&vista, &VistaReportes::entregado);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    if (entregado.isEmpty() && !entregado.wait(30000))
        return u"<sin entrega>"_s;
    return entregado.first().first().toString();
}

} // namespace

// The reports window over a real editor of a local script, opened from the menu as a user would,
// with its files read back.
class tst_VistaReportes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    // The alerts of the window, through its editor; the save panels' own go to the desktop.
    // Keeps the viewed files and the save panels' alerts; a save panel is cancelled unless a test
    // answers it.
    EscritorioPrueba m_escritorio;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;
    // The PATH the suite started with; a test puts its own opener in front.
    QByteArray m_camino;

    // The local script «El Último Día» (or another title) in the main window, and its reports
    // window opened from the File menu.
    VistaReportes *abrir(const QString &titulo = u"El Último Día"_s)
    {
        return abrirEditor(GuardadoLocal::nuevo(QString(), titulo)) ? abrirDesdeElMenu() : nullptr;
    }

    // The editor of the script `codigo` in the main window.
    EditorNativo *abrirEditor(const QString &codigo)
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_carpeta.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *m_app->principal();
        if (!QTest::qWaitForWindowActive(&ventana)) {
            qWarning("sin ventana");
            return nullptr;
        }
        Navegacion::shared().setGuion(codigo);
        EditorNativo *editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
                    return editor && editor->editor();
                },
                10000)) {
            qWarning("sin editor");
            return nullptr;
        }
        return editor;
    }

    // The reports window of the open editor, from the File menu.
    VistaReportes *abrirDesdeElMenu()
    {
        VentanaPrincipal &ventana = *m_app->principal();
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QMenu *archivo = menuTitulado(*ventana.menuBar(), u"&Archivo"_s);
        QAction *reportes = archivo ? entrada(*archivo, u"Reportes y Strips…"_s) : nullptr;
        if (!reportes) {
            qWarning("sin la entrada del menú");
            return nullptr;
        }
        if (!QTest::qWaitFor([reportes] { return reportes->isEnabled(); }, 10000)) {
            qWarning("la entrada sigue deshabilitada");
            return nullptr;
        }
        reportes->trigger();
        VistaReportes *vista = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    vista = qobject_cast<VistaReportes *>(editor->hojas().mostrada(u"reportes"_s));
                    return vista && vista->isVisible();
                },
                10000)) {
            qWarning("sin la hoja: %p",
                     static_cast<void *>(editor->hojas().mostrada(u"reportes"_s)));
            return nullptr;
        }
        return vista;
    }

    SesionGuion &sesion()
    {
        return qobject_cast<EditorNativo *>(m_app->principal()->centralWidget())->sesion();
    }

    void configurar(const QJsonObject &cambios)
    {
        Tareas::esperar(sesion().cambiarConfiguracion(cambios));
    }

    // The March shoot of the day-out-of-days fixture in place of the script's lines, catalogue
    // and calendar settings.
    void agendarMarzo()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        sesion().cambiarDesglose([&p](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            renglones = p.renglones;
            catalogo = p.catalogo;
            return true;
        });
        configurar(p.configuracion);
    }

    // The 230-scene production, each scene scheduled in script order over 24 shooting days,
    // in the main window, and its reports window opened from the File menu.
    VistaReportes *abrirProduccionAgendada()
    {
        const QString ruta = m_carpeta.filePath(u"guiones/produccion230.guion"_s);
        if (!QDir().mkpath(QFileInfo(ruta).path())
            || !QFile::copy(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/produccion/produccion230.guion"),
                            ruta)) {
            qWarning("sin la producción");
            return nullptr;
        }
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        EditorNativo *editor = abrirEditor(u"archivo:"_s + ruta);
        if (!editor)
            return nullptr;
        const QDate inicio(2026, 12, 7);
        sesion().cambiarDesglose([inicio](QList<Renglon> &renglones, QList<QJsonObject> &) {
            int escena = 0;
            for (Renglon &linea : renglones) {
                if (linea.tipo != u"scene_heading")
                    continue;
                linea.resto.insert(u"fechaRodaje"_s,
                                   inicio.addDays(escena * 24 / 230).toString(Qt::ISODate));
                linea.resto.insert(u"ordenCalendario"_s, escena);
                ++escena;
            }
            return escena > 0;
        });
        // Every scene laid out and on its day, as a person opening the window would find them.
        if (!QTest::qWaitFor(
                [this, editor] {
                    return sesion().produccion().calendario().fechasConStrips().size() == 24
                        && editor->control().filasActuales().size() == 230;
                },
                20000)) {
            qWarning("sin agendar");
            return nullptr;
        }
        return abrirDesdeElMenu();
    }

    // An opener named "xdg-open" first on the PATH: it writes the address it was given beside
    // itself, then ends with status 3 ("no method available"), or, when it `sigue`, writes its
    // process id and becomes a viewer that the user has not closed. The address's file.
    QString ponerAbridor(bool sigue)
    {
        const QString carpeta = m_carpeta.filePath(u"bin"_s);
        const QString pedida = m_carpeta.filePath(u"pedida"_s);
        const QString proceso = m_carpeta.filePath(u"abridor.pid"_s);
        QFile::remove(pedida);
        QFile::remove(proceso);
        if (!QDir().mkpath(carpeta))
            return {};
        QFile guion(carpeta + u"/xdg-open"_s);
        if (!guion.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        QString texto = u"#!/bin/sh\n"_s;
        if (sigue)
            texto += u"printf '%s' \"$$\" > '"_s + proceso + u"'\n"_s;
        texto += u"printf '%s' \"$1\" > '"_s + pedida + u"'\n"_s;
        // The viewer is bounded too, so that no run of the suite leaves it behind for long.
        texto += sigue ? u"exec sleep 300\n"_s : u"exit 3\n"_s;
        guion.write(texto.toUtf8());
        guion.close();
        guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(carpeta) + ':' + m_camino);
        return pedida;
    }

    // The process id the opener that stays wrote; 0 for none. It is a child of this process,
    // so the id names no other process until this one has reaped it.
    qint64 idAbridor() const { return leer(m_carpeta.filePath(u"abridor.pid"_s)).toLongLong(); }

    bool abridorEnMarcha() const
    {
        const qint64 id = idAbridor();
        return id > 0 && ::kill(pid_t(id), 0) == 0;
    }

    // Ends an opener still running, as the user closing its viewer would, and waits until it
    // has been reaped.
    void terminarAbridor()
    {
        const qint64 id = idAbridor();
        if (id <= 0)
            return;
        ::kill(pid_t(id), SIGTERM);
        QTRY_VERIFY(!abridorEnMarcha());
        QFile::remove(m_carpeta.filePath(u"abridor.pid"_s));
    }

    static QString leer(const QString &ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        m_camino = qgetenv("PATH");
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        qputenv("XDG_CACHE_HOME", m_carpeta.filePath(u"cache"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_VistaReportes"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }

    void init()
    {
        QSettings().clear();
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
        Navegacion::shared().setGuion(std::nullopt);
        m_escritorio.reiniciar();
    }

    void cleanup()
    {
        terminarAbridor();
        qputenv("PATH", m_camino);
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
        QDir(m_carpeta.filePath(u"guiones"_s)).removeRecursively();
    }

    void comoUnUsuarioNuevo()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        QCOMPARE(vista->size(), QSize(480, 560));
        QCOMPARE(vista->windowModality(), Qt::WindowModal);
        QCOMPARE(vista->pestana(), u"reportes"_s);
        QCOMPARE(vista->findChild<QLabel *>(u"formato"_s)->text(), u"Formato: PDF"_s);
        // A local script has no report logo.
        QVERIFY(!vista->findChild<QPushButton *>(u"logo"_s));
        // No production start: the calendar is greyed and cannot be exported.
        QVERIFY(!fila(*vista, u"calendario"_s)->isEnabled());
        QVERIFY(!boton(*vista, u"calendario"_s, u"ver"_s)->isEnabled());
        // The gear is shown only for reports with a row layout.
        QVERIFY(
            fila(*vista, u"castList"_s)->findChild<QToolButton *>(u"personalizar"_s)->isVisible());
        QVERIFY(!fila(*vista, u"hojasBreakdown"_s)
                     ->findChild<QToolButton *>(u"personalizar"_s)
                     ->isEnabled());

        // While the PDF is drawn the window is busy: the spinner shows and no row can start
        // another export, until the file is delivered.
        QSignalSpy entregado(vista, &VistaReportes::entregado);
        QPushButton *ver = boton(*vista, u"hojasBreakdown"_s, u"ver"_s);
        QTest::mouseClick(ver, Qt::LeftButton, {}, ver->rect().center());
        if (entregado.isEmpty()) {
            QVERIFY(vista->trabajando());
            QVERIFY(vista->findChild<QWidget *>(u"ocupado"_s)->isVisible());
            QVERIFY(!fila(*vista, u"castList"_s)->isEnabled());
            QVERIFY(entregado.wait(30000));
        }
        QVERIFY(!vista->findChild<QWidget *>(u"ocupado"_s)->isVisible());
        QVERIFY(fila(*vista, u"castList"_s)->isEnabled());
        const QString ruta = entregado.first().first().toString();
        QCOMPARE(QFileInfo(ruta).fileName(), u"el-ultimo-dia-hojas-breakdown.pdf"_s);
        QCOMPARE(QFileInfo(ruta).absolutePath(),
                 QFileInfo(VistaPrevia::carpeta()).absoluteFilePath());
        QCOMPARE(QFileInfo(QFileInfo(ruta).absolutePath()).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(m_escritorio.abiertas(), QList<QUrl> {QUrl::fromLocalFile(ruta)});
        {
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            const PdfPrueba pdf(archivo.readAll());
            QVERIFY(pdf.valido());
            QCOMPARE(pdf.titulo(), u"Hojas de Breakdown"_s);
        }
        QVERIFY(!vista->trabajando());

        // Viewing again replaces the file.
        QFile(ruta).resize(3);
        QCOMPARE(pulsar(*vista, u"hojasBreakdown"_s, u"ver"_s), ruta);
        QVERIFY(QFileInfo(ruta).size() > 3);
        QCOMPARE(m_escritorio.abiertas().size(), 2);

        // Without an application to open it, the PDF shows in a window of the application,
        // which saves a copy where the user chooses.
        m_escritorio.setAbre(false);
        QCOMPARE(pulsar(*vista, u"hojasBreakdown"_s, u"ver"_s), ruta);
        m_escritorio.setAbre(true);
        QPointer<VentanaPdf> previa;
        QTRY_VERIFY((previa = vista->window()->findChild<VentanaPdf *>(u"vistaPdf"_s))
                    && previa->isVisible());
        QCOMPARE(previa->ruta(), ruta);
        QCOMPARE(previa->documento()->status(), QPdfDocument::Status::Ready);
        QVERIFY(previa->documento()->pageCount() > 0);
        QVERIFY(m_escritorio.alertas().isEmpty());
        QTemporaryDir destino;
        const QString copia = destino.filePath(u"copia.pdf"_s);
        m_escritorio.responder(copia);
        QTest::mouseClick(previa->findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        {
            QFile original(ruta);
            QFile guardada(copia);
            QVERIFY(original.open(QIODevice::ReadOnly) && guardada.open(QIODevice::ReadOnly));
            QCOMPARE(guardada.readAll(), original.readAll());
        }
        previa->close();
        QTRY_VERIFY(previa.isNull());

        // With a production start the calendar can be exported.
        configurar({{"calendario_fecha_inicio_prod", "2026-03-02"}});
        QTRY_VERIFY(fila(*vista, u"calendario"_s)->isEnabled());
        QCOMPARE(QFileInfo(pulsar(*vista, u"calendario"_s, u"ver"_s)).fileName(),
                 u"el-ultimo-dia-calendario.pdf"_s);
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // "Ver" on the breakdown sheets of the scheduled 230-scene production: the window shows that
    // it is working from the click until the viewer the desktop hands the file to has it, and
    // is free again after. A viewer the opener runs in the foreground answers only when it
    // closes: its window taking the focus ends the wait too.
    void verMuestraQueTrabajaHastaQueElVisorTieneElReporte_data()
    {
        QTest::addColumn<bool>("tomaElFoco");
        QTest::newRow("el visor contesta") << false;
        QTest::newRow("el visor toma el foco") << true;
    }
    void verMuestraQueTrabajaHastaQueElVisorTieneElReporte()
    {
        QFETCH(bool, tomaElFoco);
        VistaReportes *vista = abrirProduccionAgendada();
        QVERIFY(vista);
        // The desktop's viewer answers when the test triggers this, on a later turn of the event
        // loop.
        QAction respuesta;
        bool contestado = false;
        m_escritorio.abrirArchivosCon([&respuesta, &contestado](QString) -> QCoro::Task<bool> {
            co_await qCoro(&respuesta, &QAction::triggered);
            contestado = true;
            co_return true;
        });
        QWidget *ocupado = vista->findChild<QWidget *>(u"ocupado"_s);
        const auto trabajando = [&] {
            return vista->trabajando() && ocupado->isVisible()
                && !fila(*vista, u"castList"_s)->isEnabled();
        };
        QSignalSpy entregado(vista, &VistaReportes::entregado);
        QPushButton *ver = boton(*vista, u"hojasBreakdown"_s, u"ver"_s);
        QTest::mouseClick(ver, Qt::LeftButton, {}, ver->rect().center());
        QVERIFY(entregado.isEmpty());
        QVERIFY(trabajando());

        QVERIFY(entregado.wait(60000));
        const QString ruta = entregado.first().first().toString();
        QCOMPARE(m_escritorio.abiertas(), QList<QUrl> {QUrl::fromLocalFile(ruta)});
        {
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            const PdfPrueba pdf(archivo.readAll());
            QCOMPARE(pdf.paginas(), 230);
        }
        QVERIFY(trabajando());

        QWidget otra;
        if (tomaElFoco) {
            otra.show();
            otra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otra));
        } else {
            respuesta.trigger();
        }
        QTRY_VERIFY(!vista->trabajando());
        QVERIFY(!ocupado->isVisible());
        QVERIFY(fila(*vista, u"castList"_s)->isEnabled());
        // A late answer changes nothing.
        respuesta.trigger();
        QTRY_VERIFY(contestado);
        QVERIFY(!vista->trabajando());
        QCOMPARE(entregado.size(), 1);
    }

    // "Ver" through the desktop's own opener program, an "xdg-open" first on the PATH. One that
    // finds no program says so at once, and the application's own PDF window shows the report.
    // One that keeps the viewer in the foreground runs until the user closes the viewer: the
    // window is free again while it still runs, and shows no window of its own.
    void verConElAbridorDelEscritorio_data()
    {
        QTest::addColumn<bool>("sigue");
        QTest::newRow("no encuentra un programa") << false;
        QTest::newRow("sigue con el visor") << true;
    }
    void verConElAbridorDelEscritorio()
    {
        QFETCH(bool, sigue);
        const QString pedida = ponerAbridor(sigue);
        QVERIFY(!pedida.isEmpty());
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        m_escritorio.abrirArchivosCon(
            [](QString ruta) { return Escritorio::sistema().abrirArchivo(ruta); });
        QSignalSpy entregado(vista, &VistaReportes::entregado);
        QPushButton *ver = boton(*vista, u"castList"_s, u"ver"_s);
        QTest::mouseClick(ver, Qt::LeftButton, {}, ver->rect().center());
        QVERIFY(entregado.wait(30000));
        const QString ruta = entregado.first().first().toString();
        QTRY_COMPARE_WITH_TIMEOUT(leer(pedida),
                                  QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded), 10000);

        QTRY_VERIFY_WITH_TIMEOUT(!vista->trabajando(), 30000);
        QVERIFY(!vista->findChild<QWidget *>(u"ocupado"_s)->isVisible());
        QVERIFY(fila(*vista, u"castList"_s)->isEnabled());
        if (sigue) {
            QVERIFY(abridorEnMarcha());
            QVERIFY(!vista->window()->findChild<VentanaPdf *>(u"vistaPdf"_s));
        } else {
            QPointer<VentanaPdf> previa;
            QTRY_VERIFY((previa = vista->window()->findChild<VentanaPdf *>(u"vistaPdf"_s))
                        && previa->isVisible());
            QCOMPARE(previa->ruta(), ruta);
        }
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    void conCsv()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        configurar({{"formato_exportacion_reportes", "csv"}});
        QTRY_COMPARE(vista->findChild<QLabel *>(u"formato"_s)->text(), u"Formato: CSV"_s);

        const QString csv = pulsar(*vista, u"castList"_s, u"ver"_s);
        QCOMPARE(QFileInfo(csv).fileName(), u"el-ultimo-dia-cast-list.csv"_s);
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QVERIFY(archivo.readAll().startsWith("\xEF\xBB\xBF"));

        QTest::mouseClick(vista->findChild<QPushButton *>(u"pestana-strips"_s), Qt::LeftButton);
        QCOMPARE(vista->pestana(), u"strips"_s);
        QCOMPARE(QFileInfo(pulsar(*vista, u"stripboardVertical"_s, u"ver"_s)).fileName(),
                 u"el-ultimo-dia-stripboard-vertical.pdf"_s);

        // All reports are one PDF whatever the setting; without a start, no calendar.
        QTest::mouseClick(vista->findChild<QPushButton *>(u"pestana-reportes"_s), Qt::LeftButton);
        const QString todos = pulsar(*vista, u"todos"_s, u"ver"_s);
        QCOMPARE(QFileInfo(todos).fileName(), u"el-ultimo-dia-todos-los-reportes.pdf"_s);
        QFile combinado(todos);
        QVERIFY(combinado.open(QIODevice::ReadOnly));
        const PdfPrueba pdf(combinado.readAll());
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.tamano(0), QSizeF(612, 792));
        QCOMPARE(pdf.titulo(), u"Todos los reportes"_s);
        QString todoElTexto;
        for (int i = 0; i < pdf.paginas(); ++i) {
            QCOMPARE(pdf.tamano(i), QSizeF(612, 792));
            todoElTexto += pdf.texto(i) + u' ';
        }
        QVERIFY(pdf.texto(0).contains(u"Hojas de Breakdown"_s));
        QVERIFY(!todoElTexto.contains(u"Calendario de rodaje"_s));
        qsizetype desde = 0;
        for (const QString &titulo :
             {u"Hojas de Shooting"_s, u"Cast list"_s, u"Datos del reparto"_s, u"Extras por día"_s,
              u"Lista de sets"_s, u"Cronograma a una línea"_s}) {
            const qsizetype donde = todoElTexto.indexOf(titulo, desde);
            QVERIFY2(donde >= 0, qPrintable(titulo));
            desde = donde;
        }
    }

    void guardar()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        QTemporaryDir destino;
        // Only a PDF save panel is answered.
        const auto pdfEn = [](const QString &carpeta) {
            return [carpeta](const Escritorio::Pedido &pedido) -> std::optional<QString> {
                if (pedido.sufijo != u"pdf")
                    return std::nullopt;
                return QDir(carpeta).filePath(pedido.nombre);
            };
        };
        // Cancelled: nothing written anywhere.
        QVERIFY(pulsar(*vista, u"castList"_s, u"guardar"_s).isEmpty());
        QCOMPARE(m_escritorio.nombres(), QStringList {u"el-ultimo-dia-cast-list.pdf"_s});
        QVERIFY(QDir(destino.path()).isEmpty());
        QVERIFY(m_escritorio.alertas().isEmpty());

        // A place that cannot be written: a folder that is a regular file (a read-only folder
        // stops no one who runs as the superuser).
        const QString cerrada = destino.filePath(u"cerrada"_s);
        {
            QFile archivo(cerrada);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
        }
        m_escritorio.responderSiempre(pdfEn(cerrada));
        pulsar(*vista, u"castList"_s, u"guardar"_s);
        const QStringList alertas = m_escritorio.alertas();
        QCOMPARE(alertas.size(), 1);
        QVERIFY2(alertas.first().startsWith(u"No se pudo exportar: "_s),
                 qPrintable(alertas.first()));
        QCOMPARE(QFileInfo(cerrada).size(), 0);
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList {u"cerrada"_s});

        // A chosen place gets the file.
        m_escritorio.responderSiempre(pdfEn(destino.path()));
        pulsar(*vista, u"castList"_s, u"guardar"_s);
        QVERIFY(QFileInfo::exists(destino.filePath(u"el-ultimo-dia-cast-list.pdf"_s)));
    }

    void elTituloDaElNombreDelArchivo_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("archivo");
        // A new script given no title.
        QTest::newRow("sin título") << QString() << u"sin-titulo-cast-list.csv"_s;
        QTest::newRow("solo puntuación") << u"¡¿?!"_s << u"guion-cast-list.csv"_s;
    }
    void elTituloDaElNombreDelArchivo()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, archivo);
        VistaReportes *vista = abrir(titulo);
        QVERIFY(vista);
        configurar({{"formato_exportacion_reportes", "csv"}});
        QTRY_COMPARE(vista->findChild<QLabel *>(u"formato"_s)->text(), u"Formato: CSV"_s);
        QCOMPARE(QFileInfo(pulsar(*vista, u"castList"_s, u"ver"_s)).fileName(), archivo);
    }

    // The combined PDF draws every report in its built-in form: a row layout the user stored
    // changes the cast list on its own, and not inside "Exportar todos los reportes".
    void todosNoUsaLosDisenosGuardados()
    {
        QVERIFY(abrir());
        const ProduccionPrueba produccion = ProduccionPrueba::pequena();
        sesion().cambiarDesglose([&](QList<Renglon> &lineas, QList<QJsonObject> &catalogo) {
            lineas = produccion.renglones;
            catalogo = produccion.catalogo;
            return true;
        });
        configurar(produccion.configuracion);
        auto *editor = qobject_cast<EditorNativo *>(m_app->principal()->centralWidget());
        QTRY_VERIFY_WITH_TIMEOUT(!editor->control().filasActuales().isEmpty(), 10000);
        // Closed with Esc and opened again, so the window reads the new scene rows.
        QTest::keyClick(editor->hojas().mostrada(u"reportes"_s), Qt::Key_Escape);
        QTRY_VERIFY(!editor->hojas().mostrada(u"reportes"_s));
        VistaReportes *vista = abrirDesdeElMenu();
        QVERIFY(vista);
        {
            auto *ed = qobject_cast<EditorNativo *>(m_app->principal()->centralWidget());
            const QList<FilaEscena> fs = ed->control().filasActuales();
            qWarning() << "DBG filas" << fs.size() << "renglones" << sesion().renglones().size();
            for (const FilaEscena &f : fs)
                qWarning() << f.id << f.numero << f.octavos;
            for (const Renglon &r : sesion().renglones())
                qWarning() << r.id << r.tipo;
        }

        // Every word of the PDF with its box, page by page.
        const auto leer = [&](const QString &filaNombre) {
            QFile archivo(pulsar(*vista, filaNombre, u"ver"_s));
            QStringList palabras;
            if (!archivo.open(QIODevice::ReadOnly))
                return palabras;
            const PdfPrueba pdf(archivo.readAll());
            for (int i = 0; i < pdf.paginas(); ++i) {
                for (const PdfPrueba::Palabra &palabra : pdf.palabras(i)) {
                    const QRectF &c = palabra.caja;
                    palabras.append(u"%1 %2 %3,%4 %5x%6"_s.arg(i)
                                        .arg(palabra.texto)
                                        .arg(c.x())
                                        .arg(c.y())
                                        .arg(c.width())
                                        .arg(c.height()));
                }
            }
            return palabras;
        };
        const auto todosAntes = leer(u"todos"_s);
        const auto castAntes = leer(u"castList"_s);
        QVERIFY(!todosAntes.isEmpty());
        QVERIFY(!castAntes.isEmpty());

        DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::castList);
        for (CampoReporte &campo : diseno.campos)
            campo.etiquetaVisible = true;
        diseno.altoFila = 60;
        QSettings ajustes;
        DisenoReporte::guardar(diseno, Reporte::castList, ajustes);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, ajustes), std::optional(diseno));

        QVERIFY(leer(u"castList"_s) != castAntes);
        QCOMPARE(leer(u"todos"_s), todosAntes);
    }

    void lasFilasDelDayOutOfDays()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"pestana-dood"_s), Qt::LeftButton);
        QCOMPARE(vista->pestana(), u"dood"_s);
        QStringList titulos;
        for (QWidget *w : vista->findChildren<QWidget *>()) {
            if (w->objectName().startsWith(u"fila-dood-"_s)) {
                QVERIFY(w->isEnabled());
                titulos.append(w->findChild<QLabel *>(u"titulo"_s)->text());
            }
        }
        QStringList grupos;
        for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias())
            grupos.append(DayOutOfDays::titulo(categoria.etiqueta));
        QCOMPARE(titulos, grupos);
        QVERIFY(fila(*vista, u"dood-set"_s));
        QVERIFY(fila(*vista, u"dood-vehiculos"_s));
    }

    // With the CSV setting a group is the chart's own CSV text, behind the byte order mark that
    // every file of this window carries.
    void elDayOutOfDaysEnCsv()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        agendarMarzo();
        configurar({{"formato_exportacion_reportes", "csv"}});
        QTest::mouseClick(vista->findChild<QPushButton *>(u"pestana-dood"_s), Qt::LeftButton);

        QTemporaryDir destino;
        // Only a CSV save panel is answered.
        m_escritorio.responderSiempre(
            [&](const Escritorio::Pedido &pedido) -> std::optional<QString> {
                if (pedido.sufijo != u"csv")
                    return std::nullopt;
                return destino.filePath(pedido.nombre);
            });
        QVERIFY(pulsar(*vista, u"dood-set"_s, u"guardar"_s).isEmpty());
        const QStringList pedidos = m_escritorio.nombres();
        QCOMPARE(pedidos, QStringList {u"el-ultimo-dia-day-out-of-days-set.csv"_s});
        QVERIFY(m_escritorio.alertas().isEmpty());
        QFile archivo(destino.filePath(pedidos.first()));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();

        const CalendarioRodaje cal(sesion().renglones(), sesion().datosConfiguracion(), {});
        const QList<DayOutOfDays::Fila> sets
            = DayOutOfDays::filas(u"Set"_s, cal, sesion().catalogoDesglose(), std::nullopt);
        QCOMPARE(sets.size(), 4);
        QCOMPARE(bytes,
                 QByteArray("\xEF\xBB\xBF")
                     + DayOutOfDays::csv(sets, DayOutOfDays::columnas(cal)).toUtf8());
        const auto registros = LectorCsv::leer(QString::fromUtf8(bytes.mid(3)));
        QVERIFY(registros);
        QCOMPARE(registros->size(), 1 + sets.size());
        QCOMPARE(registros->at(1).at(1), sets.first().nombre);

        // Viewing writes the same bytes into the preview folder.
        const QString vista2 = pulsar(*vista, u"dood-set"_s, u"ver"_s);
        QCOMPARE(QFileInfo(vista2).fileName(), pedidos.first());
        QFile vistaPrevia(vista2);
        QVERIFY(vistaPrevia.open(QIODevice::ReadOnly));
        QCOMPARE(vistaPrevia.readAll(), bytes);
    }

    // A group's PDF is drawn while the window waits, busy, and comes out as the chart's document.
    void elDayOutOfDaysEnPdf()
    {
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        agendarMarzo();
        QTest::mouseClick(vista->findChild<QPushButton *>(u"pestana-dood"_s), Qt::LeftButton);

        QSignalSpy entregado(vista, &VistaReportes::entregado);
        QPushButton *ver = boton(*vista, u"dood-reparto"_s, u"ver"_s);
        QVERIFY(ver && ver->isEnabled());
        QTest::mouseClick(ver, Qt::LeftButton, {}, ver->rect().center());
        if (entregado.isEmpty()) {
            QVERIFY(vista->trabajando());
            QVERIFY(!fila(*vista, u"dood-set"_s)->isEnabled());
            QVERIFY(entregado.wait(30000));
        }
        QVERIFY(!vista->trabajando());
        QVERIFY(fila(*vista, u"dood-set"_s)->isEnabled());
        QVERIFY(m_escritorio.alertas().isEmpty());
        const QString ruta = entregado.first().first().toString();
        QCOMPARE(QFileInfo(ruta).fileName(), u"el-ultimo-dia-day-out-of-days-reparto.pdf"_s);
        QCOMPARE(m_escritorio.abiertas(), QList<QUrl> {QUrl::fromLocalFile(ruta)});
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba pdf(archivo.readAll());
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.titulo(), u"Day Out of Days — Reparto"_s);
        QCOMPARE(pdf.paginas(), 1);
        QCOMPARE(pdf.tamano(0), QSizeF(792, 612));
        const QString texto = pdf.texto(0);
        for (const QString &esperado :
             {u"El Último Día"_s, u"Ana María"_s, u"Marta"_s, u"Luis"_s, u"Total"_s})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado));

        // Nothing scheduled: the document says so instead of drawing an empty chart.
        QCOMPARE(QFileInfo(pulsar(*vista, u"dood-animales"_s, u"ver"_s)).fileName(),
                 u"el-ultimo-dia-day-out-of-days-animales.pdf"_s);
        QFile vacio(m_escritorio.abiertas().last().toLocalFile());
        QVERIFY(vacio.open(QIODevice::ReadOnly));
        QVERIFY(PdfPrueba(vacio.readAll()).texto(0).contains(u"Todavía no hay nada agendado"_s));
    }

    void elNombreDeArchivo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("slug");
        QTest::newRow("acentos") << u"El Último Día"_s << u"el-ultimo-dia"_s;
        QTest::newRow("sin título") << u"Sin título"_s << u"sin-titulo"_s;
        QTest::newRow("puntuación") << u"¡¿?!"_s << u"guion"_s;
        QTest::newRow("vacío") << u""_s << u"guion"_s;
        QTest::newRow("vehículos") << u"Vehículos"_s << u"vehiculos"_s;
        QTest::newRow("bordes") << u"  --Mar 2--  "_s << u"mar-2"_s;
    }

    void elNombreDeArchivo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, slug);
        QCOMPARE(NombreArchivo::slug(texto), slug);
    }

    // A preview written on a disk that fills up partway: the earlier preview stays, nothing is
    // opened, the alert names the file and why, and no temporary file is left beside it.
    void unDiscoLlenoDejaLaVistaPreviaAnterior_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("csv") << u"csv"_s;
        QTest::newRow("pdf") << u"pdf"_s;
    }
    void unDiscoLlenoDejaLaVistaPreviaAnterior()
    {
        QFETCH(QString, formato);
        VistaReportes *vista = abrir();
        QVERIFY(vista);
        configurar({{"formato_exportacion_reportes", formato}});
        const QString nombre = u"el-ultimo-dia-cast-list."_s + formato;
        const QString carpeta = VistaPrevia::carpeta();
        const QString ruta = QDir(carpeta).filePath(nombre);
        {
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        const auto contenido = [&carpeta] {
            return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QStringList antes = contenido();

        QString entregado;
        {
            LimiteTamano lleno(10);
            entregado = pulsar(*vista, u"castList"_s, u"ver"_s);
        }

        QCOMPARE(entregado, QString());
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {u"No se pudo guardar «"_s + nombre
                              + u"»: El archivo es más grande de lo que el disco permite."_s});
        QVERIFY(m_escritorio.abiertas().isEmpty());
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), QByteArray("antes"));
        QCOMPARE(contenido(), antes);
    }
};

REGISTRAR_PRUEBA(tst_VistaReportes)
#include "tst_VistaReportes.moc"
