// The characters window's PDF export against the stand-in service and the real collaboration
// core: which characters and parts go out, the request the service receives, the file saved,
// and the refusals.
#include "personajes/VistaPersonajes.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionNotacion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using E = EntornoSesion;

namespace {

// ANA speaks most, then LUIS, then EVA.
const QStringList tresEscenas {
    "#INT. CASA - DÍA",
    "@ANA",
    "Hola Luis, ¿cómo estás hoy?",
    "@LUIS",
    "Bien, gracias.",
    "#EXT. CALLE - NOCHE",
    "@EVA",
    "Voy.",
};

// A small real PDF, as the service would render it.
QByteArray pdfDePrueba()
{
    // The writer draws into a memory buffer, so no file is involved. The bytes serve twice: as the
    // body of the service's answer and as the reference for the file the export saves.
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&salida);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    QPainter pintor(&escritor);
    pintor.setFont(QFont("Helvetica", 14));
    // The export test looks for this very text with pdftotext in the saved file, so the two must
    // change together.
    pintor.drawText(QPointF(300, 600), "Ficha de ANA");
    // Ending the painter makes the writer emit the closing part of the PDF. Without it the bytes
    // could be copied out while the document is still incomplete.
    pintor.end();
    return bytes;
}

} // namespace

// Tests run one at a time over one shared environment: a script is created in the service, an
// editor opens it, the PDF panel is raised, and the outcome is read from three places: the
// recorded requests, the names offered to the save panel and the error label. The few steps a
// click cannot reach go straight to members of the sheet.
class tst_VistaPersonajesPdf : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Kept as a member so that cleanup() can destroy it even when a test stops early. A sheet
    // obtained from abrir() is used only while this editor lives.
    std::unique_ptr<EditorNativo> m_editor;
    QTemporaryDir m_carpeta;
    QString m_destino;
    // Every save panel answers `m_destino`, or is cancelled while it is empty.
    EscritorioPrueba m_escritorio;

    // Creates a script owned by Ana with an empty catalogue and returns its code. A reply without
    // "codigo" gives an empty string, not an error here, so the failure shows up later, when
    // abrir() returns null.
    QString crear(const QStringList &lineas, const QString &titulo = "Reparto")
    {
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", titulo},
                                 {"contenido", guionEnNotacion(lineas)},
                                 {"catalogo", QJsonArray {}}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // Returns null when the index, the sheet or its window does not appear in time, so a caller
    // checks the result before going on.
    VistaPersonajes *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // Ready means that the editor exists and the index has at least one row. A missing index
        // and an empty one both count as "not yet", because the characters come from the script's
        // content.
        const auto conFilas = [this] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        if (!QTest::qWaitFor(conFilas, 10000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        auto *hoja = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        // The panel goes up last. en() searches inside it and finds nothing until it has a widget.
        hoja->alternar(EstadoPersonajes::Panel::pdf);
        return hoja;
    }

    // Searches the panel's current widget by object name and gives null when the panel or the
    // child is absent. Tests ask again after each change instead of keeping the pointer, since the
    // panel may have been drawn anew.
    template<typename T>
    static T *en(VistaPersonajes &hoja, const QString &nombre)
    {
        QWidget *panel = hoja.m_panelPdf->widget();
        return panel ? panel->findChild<T *>(nombre) : nullptr;
    }

    // The click lands 6 pixels from the left edge, on a check box's indicator. The middle of a
    // stretched check box can fall beyond its label, where Qt ignores the click. A failed check
    // leaves this helper alone: the test is marked as failed but its next line still runs.
    static void pulsar(QWidget *boton)
    {
        QVERIFY(boton);
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
    }

    QJsonArray pedidos() { return m_entorno.servicio.peticiones("guiones/", "POST"); }

    // Keeps the requests whose path ends in the report route, so that other POSTs about the same
    // script do not disturb the counts.
    QJsonArray reportes()
    {
        QJsonArray lista;
        for (const QJsonValue &p : pedidos())
            if (p.toObject().value("ruta").toString().endsWith("/reportes/personajes"))
                lista.append(p);
        return lista;
    }

    // The recorded body is JSON held as text, so it is parsed a second time to reach the HTML in
    // "personajes". If a level is missing the result is an empty string.
    static QString html(const QJsonValue &pedido)
    {
        return QJsonDocument::fromJson(pedido.toObject().value("cuerpo").toString().toUtf8())
            .object()
            .value("personajes")
            .toString();
    }

    // Sets the answer for this script's report route. The PDF travels as Base64 because a JSON
    // string cannot hold arbitrary bytes. It has to be called before the export is pressed.
    void responderPdf(const QString &codigo, const QByteArray &pdf)
    {
        m_entorno.servicio.responder(
            QJsonObject {{"metodo", "POST"},
                         {"ruta", E::ruta(codigo, "/reportes/personajes")},
                         {"estado", 200},
                         {"cuerpoBase64", QString::fromLatin1(pdf.toBase64())},
                         {"cabeceras", QJsonObject {{"Content-Type", "application/pdf"}}}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string from iniciar() means the environment is up. If this check fails, Qt Test
        // runs none of the tests.
        QVERIFY2(m_entorno.iniciar("tst_VistaPersonajesPdf").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_destino.clear();
        m_escritorio.reiniciar();
        // The answer is worked out when the panel asks, not here, so a test can set m_destino
        // after init() has run. One that leaves it empty gets a cancelled panel.
        m_escritorio.responderSiempre([this](const Escritorio::Pedido &) -> std::optional<QString> {
            if (m_destino.isEmpty())
                return std::nullopt;
            return m_destino;
        });
    }
    void cleanup()
    {
        // Runs after failed tests too. The editor goes first, then the script held by the shared
        // navigation object is cleared, so the next test does not inherit it.
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void sinNadieMarcadoNoSeEnviaNada()
    {
        VistaPersonajes *hoja = abrir(crear(tresEscenas));
        QVERIFY(hoja);
        pulsar(en<QPushButton>(*hoja, "pdfElegir"));
        // Opening the panel marked the selected character: unmark it.
        QTRY_VERIFY(en<QCheckBox>(*hoja, "marcar_ANA"));
        if (en<QCheckBox>(*hoja, "marcar_ANA")->isChecked())
            pulsar(en<QCheckBox>(*hoja, "marcar_ANA"));
        QTRY_VERIFY(!en<QCheckBox>(*hoja, "marcar_ANA")->isChecked());
        // Forgets what opening the script sent, so that the count below covers the export alone.
        m_entorno.servicio.borrarPeticiones();
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_VERIFY(en<QLabel>(*hoja, "pdfError"));
        QCOMPARE(en<QLabel>(*hoja, "pdfError")->text(), "Marca al menos un personaje.");
        QCOMPARE(reportes().size(), 0);
        // Any switch then empties the text.
        pulsar(en<QCheckBox>(*hoja, "marcar_EVA"));
        QTRY_VERIFY(!en<QLabel>(*hoja, "pdfError"));
    }

    void seExportanEnElOrdenDeLaListaYSeGuardaElPdf()
    {
        const QString codigo = crear(tresEscenas, "El último viaje");
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        const QByteArray pdf = pdfDePrueba();
        responderPdf(codigo, pdf);
        m_destino = QDir(m_carpeta.path()).filePath("personajes.pdf");
        pulsar(en<QPushButton>(*hoja, "pdfElegir"));
        QTRY_VERIFY(en<QCheckBox>(*hoja, "marcar_LUIS"));
        // The starting mark on ANA is taken off first. Marking LUIS and then ANA gives a click
        // order that is the reverse of the list order, which is what tells the two apart below.
        if (en<QCheckBox>(*hoja, "marcar_ANA")->isChecked())
            pulsar(en<QCheckBox>(*hoja, "marcar_ANA"));
        QTRY_VERIFY(!en<QCheckBox>(*hoja, "marcar_ANA")->isChecked());
        pulsar(en<QCheckBox>(*hoja, "marcar_LUIS"));
        QTRY_VERIFY(en<QCheckBox>(*hoja, "marcar_ANA"));
        pulsar(en<QCheckBox>(*hoja, "marcar_ANA"));
        // The marks are kept in click order, LUIS then ANA, while nombresPdf() gives them in the
        // list's order, ANA then LUIS. The export must follow the second.
        QTRY_COMPARE(hoja->m_e.marcados, (QStringList {"LUIS", "ANA"}));
        QCOMPARE(hoja->nombresPdf(), (QStringList {"ANA", "LUIS"}));
        m_entorno.servicio.borrarPeticiones();
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        // The suggested name comes from the title: "El último viaje" loses its capital and its
        // accent, and its spaces become hyphens. Waiting for the panel also waits for the
        // service's answer, since the panel comes after it.
        QTRY_COMPARE(m_escritorio.nombres(), QStringList {"el-ultimo-viaje-personajes.pdf"});
        const QJsonArray enviados = reportes();
        QCOMPARE(enviados.size(), 1);
        const QString documento = html(enviados.first());
        // Needed before the comparison of positions: indexOf() gives -1 for a missing heading,
        // which would count as coming before LUIS.
        QVERIFY(documento.indexOf("<h1>ANA</h1>") >= 0);
        QVERIFY(documento.indexOf("<h1>ANA</h1>") < documento.indexOf("<h1>LUIS</h1>"));
        QVERIFY(!documento.contains("<h1>EVA</h1>"));
        QFile guardado(m_destino);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(guardado.readAll(), pdf);
        QProcess lector;
        // The "-" sends the extracted text to standard output. The test needs pdftotext on the
        // machine; if it cannot start, the wait returns false and the test fails.
        lector.start("pdftotext", {m_destino, "-"});
        QVERIFY(lector.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(lector.readAllStandardOutput()).contains("Ficha de ANA"));
        QVERIFY(en<QLabel>(*hoja, "pdfError") == nullptr);
    }

    void unaSeccionApagadaEsconderSuOpcionPeroSeEnvia()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        responderPdf(codigo, pdfDePrueba());
        QVERIFY(en<QCheckBox>(*hoja, "incluir_voz"));
        QVERIFY(!en<QCheckBox>(*hoja, "incluir_voz")->isChecked());
        pulsar(en<QCheckBox>(*hoja, "incluir_voz"));
        QVERIFY(hoja->m_e.incluir.value("voz"));
        // Turning the section off in the setup removes its check box but leaves incluir["voz"] at
        // true. The request is built with that stored choice, so the heading "Su voz" still goes
        // out.
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["voz"] = false; });
        QTRY_VERIFY(!en<QCheckBox>(*hoja, "incluir_voz"));
        QVERIFY(en<QCheckBox>(*hoja, "incluir_arco"));
        m_entorno.servicio.borrarPeticiones();
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_COMPARE(reportes().size(), 1);
        QVERIFY(html(reportes().first()).contains("<h2>Su voz</h2>"));
    }

    void losNombresDelGuionSeEscapan()
    {
        // The name carries markup and the title has no letters, so one export covers both the
        // escaping and the fallback file name. Nobody is marked by hand: the only character is
        // already marked when the panel opens.
        const QString codigo = crear({"#INT. CASA - DÍA", "@<b>ANA</b>", "Hola."}, "!!!");
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        responderPdf(codigo, pdfDePrueba());
        m_entorno.servicio.borrarPeticiones();
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_COMPARE(reportes().size(), 1);
        const QString documento = html(reportes().first());
        // Compared without regard to case, because the character's name may reach the document in
        // capitals, tags included.
        QVERIFY(documento.contains("&lt;B&gt;ANA&lt;/B&gt;", Qt::CaseInsensitive));
        QVERIFY(!documento.contains("<b>ANA", Qt::CaseInsensitive));
        // A title without letters offers "guion"; a cancelled panel writes nothing.
        QTRY_COMPARE(m_escritorio.nombres(), QStringList {"guion-personajes.pdf"});
    }

    void unGuionLocalNoSeEnvia()
    {
        QTemporaryDir carpeta;
        const QString ruta = QDir(carpeta.path()).filePath("Local.guion");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                      "  <Contenido>\n"
                      "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA</Texto></Elemento>\n"
                      "    <Elemento tipo=\"character\"><Texto>ANA</Texto></Elemento>\n"
                      "    <Elemento tipo=\"dialogue\"><Texto>Hola.</Texto></Elemento>\n"
                      "  </Contenido>\n</Guion>\n");
        // Closed before the editor opens the path, so that the whole text has left the write
        // buffer.
        archivo.close();
        VistaPersonajes *hoja = abrir(QStringLiteral("archivo:") + ruta);
        QVERIFY(hoja);
        m_entorno.servicio.borrarPeticiones();
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_VERIFY(en<QLabel>(*hoja, "pdfError"));
        QCOMPARE(en<QLabel>(*hoja, "pdfError")->text(),
                 "El PDF de personajes sólo se puede hacer en un guion de Tavorline.");
        // Counts requests of every kind, not just reports: the refusal is decided without asking
        // the service.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QVERIFY(m_escritorio.nombres().isEmpty());
    }

    void unaSegundaPulsacionDuranteLaExportacionNoHaceNada()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        responderPdf(codigo, pdfDePrueba());
        m_entorno.servicio.borrarPeticiones();
        // Called directly because a disabled button ignores clicks. The second call therefore
        // tests the guard inside exportar() and not the state of the button, which is already
        // disabled when the first call returns.
        hoja->exportar();
        QVERIFY(!en<QPushButton>(*hoja, "exportarPdfPanel")->isEnabled());
        hoja->exportar();
        QTRY_COMPARE(m_escritorio.nombres().size(), 1);
        // The button is enabled again once the export has ended. Counting requests before that
        // could miss a late second one.
        QTRY_VERIFY(en<QPushButton>(*hoja, "exportarPdfPanel")->isEnabled());
        QCOMPARE(reportes().size(), 1);
    }

    void unFalloSeguidoDeUnExitoDejaElTextoDelFallo()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        m_entorno.servicio.fallar(
            QJsonObject {{"metodo", "POST"},
                         {"ruta", E::ruta(codigo, "/reportes/personajes")},
                         {"estado", 500},
                         {"cuerpo", QJsonObject {{"message", "Se rompió."}}}});
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_VERIFY(en<QLabel>(*hoja, "pdfError"));
        const QString fallo = en<QLabel>(*hoja, "pdfError")->text();
        QVERIFY(fallo.contains("Se rompió."));
        QVERIFY(m_escritorio.nombres().isEmpty());
        responderPdf(codigo, pdfDePrueba());
        pulsar(en<QPushButton>(*hoja, "exportarPdfPanel"));
        QTRY_COMPARE(m_escritorio.nombres().size(), 1);
        // Waits for the end of the second export. Compared earlier, the old text could still be
        // there merely because the export had not finished. A success keeps the message; flipping
        // a switch is what removes it, as the first test shows.
        QTRY_VERIFY(en<QPushButton>(*hoja, "exportarPdfPanel")->isEnabled());
        QCOMPARE(en<QLabel>(*hoja, "pdfError")->text(), fallo);
    }
};

REGISTRAR_PRUEBA(tst_VistaPersonajesPdf)
#include "tst_VistaPersonajesPdf.moc"
