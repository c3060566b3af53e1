// The statistics sheet in a real editor window: opened from the menu's shortcut, computed once it
// shows, closed with Escape or by going to a scene; and its PDF export against the stand-in
// service, the save panel answered by the test.
#include "estadisticas/VistaEstadisticas.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "PdfPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "estadisticas/ExportarEstadisticas.h"
#include "estadisticas/FiltrosEstadisticas.h"
#include "estadisticas/GrafoInteracciones.h"
#include "estadisticas/SeccionesEstadisticas.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using E = EntornoSesion;
using Seccion = SeccionesEstadisticas::Seccion;

namespace {

// One script line in the form the service stores. The type is a plain ASCII name, so Latin-1
// conversion is enough, while the text keeps its accents.
QJsonObject linea(const QString &id, const char *tipo, const QString &texto)
{
    return {{"id", id}, {"tipo", QString::fromLatin1(tipo)}, {"texto", texto}};
}

// The first scene has two characters who speak in turn, and the second has action only. That gives
// the figures two speakers, two locations and both times of day to work on.
const QJsonArray dosEscenas {
    linea("s1", "scene_heading", "INT. CASA - DÍA"),
    linea("c1", "character", "ANA"),
    linea("d1", "dialogue", "Hola, Luis."),
    linea("c2", "character", "LUIS"),
    linea("d2", "dialogue", "Buenos días."),
    linea("s2", "scene_heading", "EXT. CALLE - NOCHE"),
    linea("a2", "action", "Llueve."),
};

// A one-page PDF written out by hand, every byte ASCII, so the stand-in can send it as text.
QByteArray pdfMinimo(const QByteArray &texto)
{
    // The text goes between the parentheses of a PDF string without escaping, so it must not
    // contain parentheses or backslashes.
    const QByteArray contenido = "BT /F1 18 Tf 20 50 Td (" + texto + ") Tj ET";
    // The position in this list decides the object number: the first is object 1, the second 2,
    // and so on. The references inside, such as "2 0 R" for the page list, depend on that order.
    const QList<QByteArray> objetos {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido
            + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The offset is noted before the object is appended, because the table must point at its
        // first byte. The header line is 9 bytes long, so object 1 starts at 9.
        posiciones.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table starts with the free entry 0, so five objects make six entries. Each entry must
    // take exactly 20 bytes, which is why offsets are padded to ten digits and there is a space
    // before the line break: offset 9 becomes "0000000009 00000 n ".
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    // A reader begins at the end of the file: startxref leads to the table, and the trailer to
    // object 1, the catalogue.
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Sends the four events of a real double click in order. sendEvent returns once the widget has
// handled each one, so the effect of the double click has begun when this function ends.
void dobleClic(QWidget *destino, QPoint punto)
{
    const QPointF global = destino->mapToGlobal(QPointF(punto));
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // On a release the button is the one that changed but is no longer held, so the set of
        // held buttons is empty.
        const bool suelta = tipo == QEvent::MouseButtonRelease;
        QMouseEvent evento(tipo, QPointF(punto), global, Qt::LeftButton,
                           suelta ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &evento);
    }
}

// Clicks the item `texto` of a tool button's menu once the menu shows.
bool elegir(QToolButton *boton, const QString &texto)
{
    // Opening a tool button's menu can run a nested event loop that returns only when the menu
    // closes. A timer is therefore started before the click, and it picks the item from inside
    // that loop.
    QMenu *menu = boton->menu();
    bool pulsado = false;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, menu, [&] {
        if (!menu->isVisible())
            return;
        // Stopped before clicking, so a later tick cannot click a second time.
        espera.stop();
        for (QAction *accion : menu->actions()) {
            if (accion->text() == texto) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
                pulsado = true;
            }
        }
        // An item that is not there must not leave the menu open, or the click below might never
        // return. The menu is closed and the function answers false.
        if (!pulsado)
            menu->close();
    });
    espera.start(10);
    QTest::mouseClick(boton, Qt::LeftButton);
    // True only when the menu has closed and the wanted item was clicked; callers check it with
    // QVERIFY.
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }) && pulsado;
}

} // namespace

class tst_VistaEstadisticas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Holds the exported PDF and the single-instance path, and is removed with its contents when
    // the test object is destroyed.
    QTemporaryDir m_salida;
    // Kept as a member so that the sheet returned by abrirHoja() stays valid for the rest of the
    // test. cleanup() destroys it.
    std::unique_ptr<EditorNativo> m_editor;
    // Every save panel answers the one output file.
    EscritorioPrueba m_escritorio;

    // The title matters to the export test: "Cifras de Ana" becomes the start of the suggested
    // file name, "cifras-de-ana".
    QString crear(const QJsonArray &lineas)
    {
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Cifras de Ana"},
                                 {"contenido", lineas}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // The sheet of a service script, open and computed.
    VistaEstadisticas *abrirHoja(const QString &codigo)
    {
        // Replaces any editor from an earlier call, and with it the sheet that call returned. Null
        // is returned when the script or its figures do not arrive in time, so callers must check
        // before using the sheet.
        m_editor = std::make_unique<EditorNativo>(codigo);
        // No main window is built here, so the areas are registered by hand before one of them is
        // opened.
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // The editor does not exist until the script has loaded, and the index rows come later
        // still. Both missing rows and an empty list count as not ready, so the sheet is opened
        // over a script with scenes.
        const auto conFilas = [this] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        if (!QTest::qWaitFor(conFilas, 10000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("estadisticas"));
        auto *hoja = qobject_cast<VistaEstadisticas *>(
            m_editor->hojas().mostrada(QStringLiteral("estadisticas")));
        // The cast also gives null when no sheet is shown, and the test for it comes first because
        // the wait below uses the pointer. The sheet computes after it opens, so its data is
        // waited for.
        if (!hoja || !QTest::qWaitFor([hoja] { return hoja->datos().has_value(); }, 10000))
            return nullptr;
        return hoja;
    }

    // Used both to prepare the service's answer and to look up the recorded request, so the two
    // cannot drift apart.
    QString rutaReporte(const QString &codigo) { return E::ruta(codigo, "/reportes/estadisticas"); }

    // Returns as soon as the click is handled, with the export possibly still running; callers
    // wait on exportando().
    void exportar(VistaEstadisticas &hoja) { QTest::mouseClick(hoja.m_exportar, Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaEstadisticas").isEmpty(), "entorno");
        QVERIFY(m_salida.isValid());
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        // Set again before each test, after the desktop has been reset. Whatever the panel asks
        // for, it gets the same path.
        m_escritorio.responderSiempre([this](const Escritorio::Pedido &) {
            return std::optional<QString>(m_salida.filePath(QStringLiteral("salida.pdf")));
        });
        // A file left by an earlier test would hide whether this one wrote anything.
        QFile::remove(m_salida.filePath(QStringLiteral("salida.pdf")));
    }
    void cleanup()
    {
        // Runs after a failed test too, so neither the open editor nor the shared current script
        // carries over into the next one.
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // As a new user: the shortcut of Formato y Herramientas ▸ Estadísticas…, the tabs, Escape,
    // and a scene found through the filters.
    void desdeElMenuHastaUnaEscena()
    {
        // A local script, not one on the service. The end of this test depends on that, since the
        // PDF can only be made for a service script.
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        InstanciaUnica instancia(m_salida.filePath(QStringLiteral("instancia")));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(QStringLiteral("principal"));
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // Choosing the script is what puts the editor in the window, so the central widget is read
        // only after this.
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        // The typed lines become one heading set at night and one action line. The caret is left
        // in the action line, away from the heading.
        QTest::keyClicks(vista.viewport(), "INT. COCINA - NOCHE");
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), "Marta cuenta monedas.");
        ControlEditor &control = editor->control();

        QTest::keyClick(vista.viewport(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(control.acciones().abierta(u"estadisticas"));
        auto *hoja = qobject_cast<VistaEstadisticas *>(
            editor->hojas().mostrada(QStringLiteral("estadisticas")));
        QVERIFY(hoja);
        QCOMPARE(hoja->size(), QSize(1000, 700));
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        // Before the computation's turn: the spinner and its label.
        QVERIFY(!hoja->datos());
        // The computation waits for a turn of the event loop, so these checks must come right
        // after the shortcut. Any wait before them would let it run and the spinner would be gone.
        QCOMPARE(hoja->m_calculando->text(), "Calculando…");
        QVERIFY(!hoja->m_exportar->isEnabled());
        QTRY_VERIFY(hoja->datos().has_value());
        QVERIFY(hoja->m_secciones);
        QCOMPARE(hoja->m_secciones->seccion(), Seccion::resumen);
        QVERIFY(hoja->m_exportar->isEnabled());

        // The key goes to the widget that has the focus, as a real one would. When none has it,
        // focusWidget() is null and the sheet itself takes the key.
        QTest::keyClick(hoja->focusWidget() ? hoja->focusWidget() : hoja, Qt::Key_Escape);
        QTRY_VERIFY(!control.acciones().abierta(u"estadisticas"));
        QTRY_VERIFY(!editor->hojas().mostrada(QStringLiteral("estadisticas")));

        // Again, then to the scene through the filters; the caret was elsewhere.
        // Offscreen, no window manager hands the activation back once the sheet is gone.
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTRY_VERIFY(vista.hasFocus());
        // The caret goes to the end of the last block so that finding it on the heading later
        // proves that the sheet moved it.
        QTextCursor otra(vista.documento()->lastBlock());
        otra.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(otra);
        QTest::keyClick(vista.viewport(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        hoja = qobject_cast<VistaEstadisticas *>(
            editor->hojas().mostrada(QStringLiteral("estadisticas")));
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->m_secciones);
        // The sidebar is found by object name and its sections by row: row 6 is the filters.
        QListWidget *lista = hoja->m_secciones->findChild<QListWidget *>("barraLateral");
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(6)).center());
        QCOMPARE(hoja->m_secciones->seccion(), Seccion::filtros);
        auto *filtros = hoja->m_secciones->findChild<FiltrosEstadisticas *>();
        QVERIFY(filtros);
        // The only scene is set at night, so this filter must leave exactly one row in the table.
        QVERIFY(elegir(filtros->findChild<QToolButton *>("menuMomento"), "Noche"));
        auto *tabla = filtros->findChild<QTableView *>("tablaEscenas");
        QTRY_VERIFY(tabla->isVisible() && tabla->model()->rowCount() == 1);
        // A double click on a scene's row closes the sheet and takes the caret to that scene's
        // heading.
        dobleClic(tabla->viewport(), tabla->visualRect(tabla->model()->index(0, 1)).center());
        QTRY_VERIFY(!control.acciones().abierta(u"estadisticas"));
        QTRY_COMPARE(vista.cursor().block().text(), "INT. COCINA - NOCHE");

        // A local script's PDF is not the service's to make: nothing is sent.
        // Offscreen, no window manager hands the activation back once the sheet is gone.
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(vista.viewport(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        hoja = qobject_cast<VistaEstadisticas *>(
            editor->hojas().mostrada(QStringLiteral("estadisticas")));
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->m_exportar->isEnabled());
        // Forgets what was asked for until now, so the count of zero below speaks for the export
        // alone.
        m_entorno.servicio.borrarPeticiones();
        exportar(*hoja);
        QTRY_VERIFY(!hoja->exportando());
        QCOMPARE(hoja->error(),
                 std::optional<QString>(
                     "El PDF de estadísticas sólo se puede hacer en un guion de Tavorline."));
        QVERIFY(hoja->m_textoError->isVisible());
        QCOMPARE(m_entorno.servicio.peticiones("guiones").size(), 0);
        // No save panel was opened either: the refusal comes before the user is asked for a file.
        QVERIFY(m_escritorio.nombres().isEmpty());
        QTest::keyClick(hoja->focusWidget() ? hoja->focusWidget() : hoja, Qt::Key_Escape);
        QTRY_VERIFY(!control.acciones().abierta(u"estadisticas"));
        // Lets go of the script while the app and its window still exist, as both are destroyed at
        // the end of this function. The same call in cleanup() covers a test that stops early.
        Navegacion::shared().setGuion(std::nullopt);
    }

    void exportaElPdfDelServicio()
    {
        const QString codigo = crear(dosEscenas);
        const QByteArray pdf = pdfMinimo("Estadisticas del guion");
        // The answer has to be in place before the export starts. The PDF is pure ASCII, so it
        // travels as a JSON string without changing a byte, and its offsets stay right.
        m_entorno.servicio.responder({{"metodo", "POST"},
                                      {"ruta", rutaReporte(codigo)},
                                      {"estado", 200},
                                      {"cuerpo", QString::fromLatin1(pdf)}});
        VistaEstadisticas *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        QVERIFY(hoja->m_exportar->isEnabled());
        // The interactions tab holds the graph.
        QVERIFY(
            hoja->m_secciones->pagina(Seccion::interacciones)->findChild<GrafoInteracciones *>());

        exportar(*hoja);
        // Busy while the service works, then back.
        QVERIFY(hoja->exportando());
        // Checked before the event loop turns again, while the answer cannot have been handled
        // yet: the button gives way to the busy indicator.
        QVERIFY(!hoja->m_exportar->isVisible());
        QVERIFY(hoja->m_ocupado->isVisible());
        QTRY_VERIFY(!hoja->exportando());
        QVERIFY(hoja->m_exportar->isVisible());
        QVERIFY(hoja->m_exportar->isEnabled());
        QCOMPARE(hoja->error(), std::nullopt);

        const QJsonArray peticiones = m_entorno.servicio.peticiones(rutaReporte(codigo), "POST");
        QCOMPARE(peticiones.size(), 1);
        // The request carries a single field, the whole report as an HTML page with its charts
        // embedded.
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(
                  peticiones.at(0).toObject().value("cuerpo").toString().toUtf8())
                  .object();
        QCOMPARE(cuerpo.keys(), QStringList {"estadisticas"});
        const QString html = cuerpo.value("estadisticas").toString();
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        // Captures the base64 part of each embedded PNG, which is decoded below to check that it
        // is a real image and has the expected size.
        static const QRegularExpression imagen(
            QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
        int imagenes = 0;
        for (const QRegularExpressionMatch &m : imagen.globalMatch(html)) {
            const QImage png
                = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
            QCOMPARE(png.size(), QSize(960, 480));
            ++imagenes;
        }
        // Without this count a page with no images would pass, because the loop above would never
        // run.
        QCOMPARE(imagenes, 4);

        QCOMPARE(m_escritorio.nombres(),
                 QStringList {m_editor->sesion().nombreArchivo() + "-estadisticas.pdf"});
        QCOMPARE(m_escritorio.nombres().first(), "cifras-de-ana-estadisticas.pdf");
        QFile guardado(m_salida.filePath(QStringLiteral("salida.pdf")));
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        const QByteArray bytes = guardado.readAll();
        // The service's bytes must reach the file unchanged. Only then is the file read as a PDF,
        // first with the test's own reader.
        QCOMPARE(bytes, pdf);
        PdfPrueba leido(bytes);
        QVERIFY(leido.valido());
        QCOMPARE(leido.texto(0), "Estadisticas del guion");
        // And as a user's PDF tool reads it.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {m_salida.filePath(QStringLiteral("salida.pdf")), QStringLiteral("-")});
        // The outside tool is optional. If it is not installed the process fails to start and the
        // test still passes, but a crash or a timeout counts as a failure.
        if (pdftotext.waitForFinished(20000) && pdftotext.exitStatus() == QProcess::NormalExit)
            QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed(),
                     "Estadisticas del guion");
        else
            QVERIFY2(pdftotext.error() == QProcess::FailedToStart, "pdftotext no terminó");
    }

    void unFalloDelServicioSeVeEnRojo()
    {
        const QString codigo = crear(dosEscenas);
        // The script itself is served as usual; only the report route answers with an error, so
        // the sheet opens and computes before the export fails.
        m_entorno.servicio.responder({{"metodo", "POST"},
                                      {"ruta", rutaReporte(codigo)},
                                      {"estado", 500},
                                      {"cuerpo", QJsonObject {{"message", "Se cayó el horno"}}}});
        VistaEstadisticas *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        exportar(*hoja);
        QTRY_VERIFY(!hoja->exportando());
        QVERIFY(hoja->error());
        // Looks for the service's message inside the error and does not compare the whole text,
        // which leaves the sheet free to add words around it.
        QVERIFY(hoja->error()->contains("Se cayó el horno"));
        QVERIFY(hoja->m_textoError->isVisible());
        QCOMPARE(hoja->m_textoError->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The user is not asked where to save when there is nothing to save, and the button is
        // enabled again for another try.
        QVERIFY(m_escritorio.nombres().isEmpty());
        QVERIFY(hoja->m_exportar->isEnabled());
        // The tabs still answer.
        QListWidget *lista = hoja->m_secciones->findChild<QListWidget *>("barraLateral");
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(2)).center());
        QCOMPARE(hoja->m_secciones->seccion(), Seccion::escenas);
    }

    void unaRespuestaQueNoEsPdfNoSeGuarda()
    {
        const QString codigo = crear(dosEscenas);
        // The status says success but the body is a web page. The sheet has to look at the content
        // before it offers to save.
        m_entorno.servicio.responder({{"metodo", "POST"},
                                      {"ruta", rutaReporte(codigo)},
                                      {"estado", 200},
                                      {"cuerpo", "<html><body>Mantenimiento</body></html>"}});
        VistaEstadisticas *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        exportar(*hoja);
        QTRY_VERIFY(!hoja->exportando());
        QCOMPARE(hoja->error(), std::optional<QString>("El servicio no devolvió un PDF."));
        QVERIFY(m_escritorio.nombres().isEmpty());
        QVERIFY(!QFile::exists(m_salida.filePath(QStringLiteral("salida.pdf"))));
    }

    void sinCifrasLoDiceYNoExporta()
    {
        // The session is never opened, so there is nothing to compute from. The control and the
        // session are declared before the sheet and so outlive it.
        ControlEditor control;
        SesionGuion sinAbrir(QStringLiteral("nunca"));
        VistaEstadisticas hoja(sinAbrir, control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QTRY_COMPARE(hoja.m_calculando->text(), "No se pudieron calcular las estadísticas.");
        // The wait must end visibly on failure too: the spinner goes, and only the explanation
        // stays.
        QVERIFY(!hoja.m_espera->isVisible());
        QVERIFY(!hoja.m_exportar->isEnabled());
    }

    void lasPartesDeLosGraficos()
    {
        // Makes n characters, P0 with 10 words, P1 with 11 and so on, and can put a character with
        // no words ahead of them.
        const auto personajes = [](int n, bool mudo) {
            QJsonArray lista;
            if (mudo)
                lista.append(QJsonObject {{"nombre", "MUDO"}, {"palabras", 0}});
            for (int i = 0; i < n; ++i)
                lista.append(
                    QJsonObject {{"nombre", QStringLiteral("P%1").arg(i)}, {"palabras", 10 + i}});
            return QJsonObject {{"personajes", lista}};
        };
        // Ten characters go in. The silent one is dropped, P0 to P7 keep their own part in the
        // order given, and the rest are added up as "Otros". Only P8 is left over, with 10 + 8 =
        // 18 words, so nine parts come out.
        const QList<ExportarEstadisticas::Parte> nueve
            = ExportarEstadisticas::partesPersonajes(personajes(9, true));
        QCOMPARE(nueve.size(), 9);
        QCOMPARE(nueve.first(), (ExportarEstadisticas::Parte {"P0", 10}));
        QCOMPARE(nueve.last(), (ExportarEstadisticas::Parte {"Otros", 18}));
        // Eight speakers fit exactly, so there is no "Otros" and P7 is the last part.
        const QList<ExportarEstadisticas::Parte> ocho
            = ExportarEstadisticas::partesPersonajes(personajes(8, true));
        QCOMPARE(ocho.size(), 8);
        QCOMPARE(ocho.last().id, "P7");

        // Codes as they are, zeros kept, largest first.
        const QList<ExportarEstadisticas::Parte> momento
            = ExportarEstadisticas::partes(QJsonObject {{"DIA", 1}, {"NOCHE", 3}, {"TARDE", 0}});
        // Unlike the characters, a part with zero stays: NOCHE 3, DIA 1 and TARDE 0, in that
        // order.
        QCOMPARE(momento.size(), 3);
        QCOMPARE(momento.first(), (ExportarEstadisticas::Parte {"NOCHE", 3}));
        QCOMPARE(momento.last(), (ExportarEstadisticas::Parte {"TARDE", 0}));
        // The figures must come as an object of name and amount; an array gives no parts.
        QVERIFY(ExportarEstadisticas::partes(QJsonArray {1, 2}).isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_VistaEstadisticas)
#include "tst_VistaEstadisticas.moc"
