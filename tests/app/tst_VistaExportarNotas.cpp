#include "notas/VistaExportarNotas.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "LimiteTamano.h"
#include "PdfPrueba.h"

#include "ventana/AccionesEditor.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "plataforma/GuardarPdf.h"
#include "plataforma/VistaPrevia.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using E = EntornoSesion;
using ExportarNotas::Opciones;

namespace {

// A session with a shown, laid-out editor over it. The editor is built from references to the
// other two members, so it is declared last: they exist before it and outlive it.
struct Editor
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    explicit Editor(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        // The size is fixed, and the script is loaded and paginated here and now, so that the page
        // numbers the export reads from the layout are ready when the constructor returns.
        editor->resize(1000, 800);
        editor->show();
        editor->actualizar();
        editor->vista().repaginar();
    }
};

QJsonObject elemento(const QString &id, const QString &tipo, const QString &texto,
                     const QJsonObject &mas = {})
{
    // The extra fields go in first, so the id, type and text given as arguments win over any of
    // the same name. This is how notes and a scene number get onto an element.
    QJsonObject e = mas;
    e.insert("id", id);
    e.insert("tipo", tipo);
    e.insert("texto", texto);
    return e;
}

// An autorId of 0 leaves the key out, which gives a note with an author's name and no user behind
// it. The fixed date keeps the output the same on each run.
QJsonObject nota(const QString &id, const QString &contenido, const QString &autor, qint64 autorId,
                 QJsonObject mas = {})
{
    mas.insert("id", id);
    mas.insert("contenido", contenido);
    mas.insert("autorNombre", autor);
    if (autorId)
        mas.insert("autorId", autorId);
    mas.insert("fecha", "2026-03-02T12:00:00.000Z");
    return mas;
}

// Extra fields that turn a note into a resolved one. The name here is that of whoever resolved it,
// which need not be the author: the PDF prints it as "RESUELTA · ANA" even on a note by Beto.
QJsonObject resuelta()
{
    return {{"resuelta", QJsonObject {{"porNombre", "Ana"}, {"fecha", "2026-03-03T12:00:00Z"}}}};
}

void clic(QWidget *widget)
{
    // A failed check here leaves only this function. The test is marked as failed, but its caller
    // goes on to the next line.
    QVERIFY(widget);
    QVERIFY(widget->isEnabled());
    // Pressed near the left edge because a check box wider than its text ignores clicks on the
    // empty part, where its centre may fall.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

} // namespace

// The notes export sheet over a real session on the stand-in service and a real editor: what it
// counts, what it remembers, and the PDF it previews or saves, read back as a reader would.
class tst_VistaExportarNotas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Holds the exported file and, through the cache variable set in initTestCase, the previews as
    // well. The folder is deleted with this object.
    QTemporaryDir m_destino;
    // Keeps the previews opened; an alert of the save panel fails the test that did not expect it.
    EscritorioPrueba m_escritorio;

    // Ana's script: a note above every heading (open unless `arribaResuelta`, none without
    // notes), a first scene long enough to fill page 1, then «12A» with the given notes on its
    // lines.
    QString crear(const QList<QJsonArray> &notas, bool arriba = true, bool arribaResuelta = false)
    {
        QJsonArray contenido;
        // Left empty when no note is wanted above the headings, so the first line has no "notas"
        // key at all.
        QJsonObject notaArriba;
        if (arriba)
            notaArriba.insert("notas",
                              QJsonArray {nota("n0", "Arriba", "Ana", 0,
                                               arribaResuelta ? resuelta() : QJsonObject())});
        contenido.append(elemento("e0aaaaaaa", "action", "Antes de empezar.", notaArriba));
        contenido.append(elemento("e1aaaaaaa", "scene_heading", "INT. OFICINA - DIA"));
        for (int i = 0; i < 40; ++i)
            contenido.append(elemento(QStringLiteral("x%1aaaaaa").arg(i, 2, 10, QChar(u'0')),
                                      "action", QStringLiteral("Línea de relleno %1.").arg(i)));
        contenido.append(elemento("e2aaaaaaa", "scene_heading", "INT. CASA - NOCHE",
                                  {{"numero_escena", "12A"}}));
        // One action line for each array of notes. Its text contains "la puerta", the words that
        // the first note of tresNotas quotes. An empty list leaves the scene with its heading
        // alone.
        for (qsizetype i = 0; i < notas.size(); ++i)
            contenido.append(elemento(QStringLiteral("n%1aaaaaaa").arg(i), "action",
                                      QStringLiteral("Ana abre la puerta %1.").arg(i),
                                      {{"notas", notas.at(i)}}));
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Mi Guion"},
                                 {"contenido", contenido}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // One open note by Ana, one by Beto that is resolved, and one open note with a "corvalis"
    // object, no author id and three paragraphs. Along with the open note that crear puts above
    // the headings, the script has four, and the PDF checks depend on which of them each option
    // lets through.
    QList<QJsonArray> tresNotas()
    {
        return {
            QJsonArray {nota("na", "Revisar la puerta.", "Ana", m_entorno.ana.id,
                             {{"texto", "la puerta"}})},
            QJsonArray {nota("nb", "Ya está hecho.", "Beto", m_entorno.beto.id, resuelta())},
            QJsonArray {
                nota("nc", "Hallazgo principal\n\nSegundo párrafo\n\nTercero", "Corvalis", 0,
                     {{"corvalis", QJsonObject {{"estado", "vigente"}, {"hallazgoId", "h1"}}}})},
        };
    }

    // Exports with the sheet's "Exportar PDF" into a file of the temporary folder.
    QByteArray exportar(Editor &e, const std::function<void(VistaExportarNotas &)> &ajustar = {})
    {
        // A new sheet for each export, so it starts from the options stored at that moment;
        // ajustar changes them through the widgets before the button is pressed.
        VistaExportarNotas hoja(*e.sesion, e.control);
        hoja.show();
        if (ajustar)
            ajustar(hoja);
        QSignalSpy hecho(&hoja, &VistaExportarNotas::exportado);
        const QString ruta = m_destino.filePath("salida.pdf");
        // Without the file of an earlier export, one that writes nothing cannot pass by returning
        // old bytes.
        QFile::remove(ruta);
        // The answer stays installed after this function returns, so the path is captured by
        // value.
        m_escritorio.responderSiempre(
            [ruta](const Escritorio::Pedido &) { return std::optional(ruta); });
        QTest::mouseClick(hoja.findChild<QPushButton *>("exportarPdf"), Qt::LeftButton);
        // The signal may have come during the click, and wait() only sees later ones, so the spy
        // is looked at first. A timeout or an unreadable file gives empty bytes.
        if (hecho.isEmpty() && !hecho.wait(10000))
            return {};
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    static QString todo(const PdfPrueba &pdf)
    {
        // Pages are joined with a space so that the last word of one does not run into the first
        // of the next. The limits between pages are lost, so page checks rely on the printed "pág.
        // 2".
        QStringList paginas;
        for (int i = 0; i < pdf.paginas(); ++i)
            paginas.append(pdf.texto(i));
        return paginas.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaExportarNotas").isEmpty(), "entorno");
        QVERIFY(m_destino.isValid());
        // Previews go to this run's own cache, not the user's.
        qputenv("XDG_CACHE_HOME", m_destino.filePath("cache").toUtf8());
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        // Each test starts from the default options, whatever the one before it stored.
        QSettings().remove(ExportarNotas::claveOpciones);
    }
    void cleanup()
    {
        // Runs after each test, so an alert nobody expected fails the test that caused it, with
        // its text as the message.
        QVERIFY2(m_escritorio.alertas().isEmpty(), qPrintable(m_escritorio.alertas().join(u'\n')));
    }

    // Numbers come from the layout of the moment, never from the scene panel, which this
    // window never opened; the page is that of the heading in the laid-out script.
    void elPdfDeLasNotas()
    {
        Editor e(E::abrir(crear(tresNotas())));
        // Preconditions: the scene panel is closed and its rows are empty, so the "12A" and the
        // page found below cannot have come from it.
        QVERIFY(!e.control.acciones().abierta(u"indiceEscenas"));
        QVERIFY(e.control.filasEscenas.value().isEmpty());

        // With the default options only Ana's open note is left of the four: Beto's is resolved,
        // the "corvalis" one is not included, and the one above the headings belongs to no scene.
        // Hence one note, N1 and no N2.
        PdfPrueba abiertas(exportar(e));
        QVERIFY(abiertas.valido());
        const QString texto = todo(abiertas);
        QVERIFY2(texto.contains("Notas del guion"), qPrintable(texto));
        QVERIFY(texto.contains(u"1 nota abierta · en 1 escena"));
        QVERIFY(texto.contains("12A. INT. CASA - NOCHE"));
        QVERIFY(texto.contains(u"pág. 2"));
        QVERIFY(texto.contains("POR ESCENA"));
        QVERIFY(texto.contains("POR PERSONA"));
        QVERIFY(texto.contains("N1"));
        QVERIFY(!texto.contains("N2"));
        QVERIFY(texto.contains("Revisar la puerta."));
        QVERIFY(!texto.contains("Arriba"));

        // All notes plus the "corvalis" ones: three in the scene, of which two are open. The note
        // above the headings is still left out, which is why there is no N4.
        PdfPrueba todas(exportar(e, [](VistaExportarNotas &hoja) {
            clic(hoja.findChild<QPushButton *>("todas"));
            clic(hoja.findChild<QCheckBox *>("corvalis"));
        }));
        const QString textoTodas = todo(todas);
        QVERIFY(textoTodas.contains(u"3 notas (2 abiertas) · en 1 escena"));
        QVERIFY(textoTodas.contains("N1") && textoTodas.contains("N2")
                && textoTodas.contains("N3"));
        QVERIFY(!textoTodas.contains("N4"));
        QVERIFY2(textoTodas.contains(u"RESUELTA · ANA"), qPrintable(textoTodas));
        // The first and the last paragraph are looked for, to show that a note is not cut at a
        // blank line.
        QVERIFY(textoTodas.contains(u"Hallazgo principal"));
        QVERIFY(textoTodas.contains(u"Tercero"));

        // Grouped by person, a note no longer sits under its scene heading, so it must name its
        // scene and page itself.
        PdfPrueba porPersona(exportar(
            e, [](VistaExportarNotas &hoja) { clic(hoja.findChild<QPushButton *>("persona")); }));
        const QString textoPersona = todo(porPersona);
        QVERIFY2(textoPersona.contains(u"Esc. 12A · pág. 2"), qPrintable(textoPersona));
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    void lasCuentasDeLaHoja_data()
    {
        QTest::addColumn<int>("cuales"); // 0: none, 1: one open of three, 2: only resolved
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<bool>("botones");
        QTest::newRow("sin notas")
            << 0 << QStringLiteral("Este guion todavía no tiene notas.") << false;
        // Three notes: one open, one resolved and the resolved one above the first heading. The
        // sheet counts that last one although the PDF does not list it.
        QTest::newRow("una abierta") << 1 << QStringLiteral("1 abierta de 3") << true;
        // With nothing open the buttons still work; only a script with no notes at all disables
        // them.
        QTest::newRow("solo resueltas") << 2 << QStringLiteral("0 abiertas de 2") << true;
    }
    void lasCuentasDeLaHoja()
    {
        QFETCH(int, cuales);
        QFETCH(QString, subtitulo);
        QFETCH(bool, botones);
        QList<QJsonArray> notas;
        if (cuales == 1) {
            notas = {QJsonArray {nota("a", "Abierta", "Ana", m_entorno.ana.id)},
                     QJsonArray {nota("b", "Cerrada", "Ana", m_entorno.ana.id, resuelta())}};
        } else if (cuales == 2) {
            notas = {QJsonArray {nota("b", "Cerrada", "Ana", m_entorno.ana.id, resuelta())}};
        }
        // The note above the first heading is counted, resolved.
        Editor e(E::abrir(crear(notas, cuales != 0, true)));
        VistaExportarNotas hoja(*e.sesion, e.control);
        hoja.show();
        QCOMPARE(hoja.findChild<QLabel *>("subtitulo")->text(), subtitulo);
        QCOMPARE(hoja.findChild<QPushButton *>("ver")->isEnabled(), botones);
        QCOMPARE(hoja.findChild<QPushButton *>("exportarPdf")->isEnabled(), botones);
        // The option is hidden when the script has no such notes. isVisibleTo asks about the box
        // relative to its sheet, so it does not depend on the window being on screen.
        QVERIFY(!hoja.findChild<QCheckBox *>("corvalis")->isVisibleTo(&hoja));
        // Exporting with no open notes still gives a PDF, one that says so. The first sheet is
        // closed because exportar builds its own.
        if (cuales == 2) {
            hoja.close();
            const PdfPrueba pdf(exportar(e));
            QVERIFY(todo(pdf).contains("Este guion no tiene notas abiertas."));
            QVERIFY(todo(pdf).contains(u"0 notas abiertas · en 0 escenas"));
        }
    }

    void cancelarConservaLasOpciones()
    {
        // All the notes, grouped by person: neither is what a sheet starts with when nothing is
        // stored, so finding them in the sheet proves that they were read.
        const Opciones guardadas {"todas", "persona", false, true, true};
        QSettings().setValue(ExportarNotas::claveOpciones, guardadas.json());
        Editor e(E::abrir(crear(tresNotas())));
        VistaExportarNotas hoja(*e.sesion, e.control);
        hoja.show();
        QCOMPARE(hoja.opciones(), guardadas);
        QVERIFY(hoja.findChild<QPushButton *>("todas")->isChecked());
        clic(hoja.findChild<QPushButton *>("abiertas"));
        clic(hoja.findChild<QCheckBox *>("resumen"));
        // The change is in the sheet by now, so the comparison after cancelling shows that it was
        // not written to the settings.
        QCOMPARE(hoja.opciones().que, u"abiertas");
        clic(hoja.findChild<QPushButton *>("cancelar"));
        QCOMPARE(Opciones::leer(QSettings().value(ExportarNotas::claveOpciones).toByteArray()),
                 std::optional(guardadas));
    }

    void verDosVecesDejaUnSoloArchivoPrivado()
    {
        Editor e(E::abrir(crear(tresNotas())));
        // Each round needs a new sheet, because a preview that opens hides the one that made it.
        for (int vez = 0; vez < 2; ++vez) {
            VistaExportarNotas hoja(*e.sesion, e.control);
            hoja.show();
            QSignalSpy hecho(&hoja, &VistaExportarNotas::exportado);
            clic(hoja.findChild<QPushButton *>("ver"));
            QVERIFY(!hecho.isEmpty() || hecho.wait(10000));
            QVERIFY(!hoja.isVisible());
        }
        QCOMPARE(m_escritorio.abiertas().size(), 2);
        const QString carpeta = VistaPrevia::carpeta();
        // Two previews were opened but only one file exists: the name depends on the session
        // alone, so the second replaces the first.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files),
                 QStringList {e.sesion->nombreArchivo() + "-notas.pdf"});
        QCOMPARE(m_escritorio.abiertas().last().toLocalFile(),
                 QDir(carpeta).filePath(e.sesion->nombreArchivo() + "-notas.pdf"));
        // The folder is open to its owner and closed to group and others, so other users of the
        // machine cannot reach the notes in it.
        const QFileDevice::Permissions permisos = QFileInfo(carpeta).permissions();
        QVERIFY(permisos.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner));
        QVERIFY(!(permisos
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                     | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        QFile archivo(m_escritorio.abiertas().last().toLocalFile());
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QVERIFY(PdfPrueba(archivo.readAll()).valido());
        // Making a preview also stores the options; reading them back gives a value only if
        // something valid was saved.
        QVERIFY(Opciones::leer(QSettings().value(ExportarNotas::claveOpciones).toByteArray()));
    }

    // Without an application for PDF files the preview stays written and an alert names it.
    void sinVisorUnaAlertaLoDice()
    {
        Editor e(E::abrir(crear(tresNotas())));
        // The desktop now refuses to open files, as if no viewer were installed.
        m_escritorio.setAbre(false);
        VistaExportarNotas hoja(*e.sesion, e.control);
        hoja.show();
        QSignalSpy hecho(&hoja, &VistaExportarNotas::exportado);
        clic(hoja.findChild<QPushButton *>("ver"));
        QVERIFY(!hecho.isEmpty() || hecho.wait(10000));
        m_escritorio.setAbre(true);
        // The signal carries the path even though nothing could open it: the export counts as done
        // because the file was written.
        const QString ruta = hecho.first().first().toString();
        QVERIFY(QFileInfo::exists(ruta));
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"No hay una aplicación para abrir " + ruta + "."});
        m_escritorio.olvidarAlertas();
        // The sheet can be used again, so the preview can be asked for once more.
        QVERIFY(hoja.findChild<QPushButton *>("ver")->isEnabled());
    }

    void exportarEscribeDondeDiceElPanel()
    {
        Editor e(E::abrir(crear(tresNotas())));
        const QByteArray bytes = exportar(e);
        QVERIFY(PdfPrueba(bytes).valido());
        // Exporting to a chosen file does not open it; only the preview does.
        QVERIFY(m_escritorio.abiertas().isEmpty());
        // A failed write is the panel's own alert.
        m_escritorio.responder(QStringLiteral("/proc/no-se-puede/notas.pdf"));
        GuardarPdf::guardar("%PDF", "x.pdf");
        const QStringList alertas = m_escritorio.alertas();
        QCOMPARE(alertas.size(), 1);
        QVERIFY(alertas.first().startsWith("No se pudo exportar: "));
        // Without this, cleanup would fail the test for the alert it has just checked.
        m_escritorio.olvidarAlertas();
    }

    // The preview on a disk that fills up partway: the earlier file stays, nothing opens, the
    // alert names the file and why, and no temporary file is left beside it.
    void unDiscoLlenoDejaLaVistaPreviaAnterior()
    {
        Editor e(E::abrir(crear(tresNotas())));
        const QString carpeta = VistaPrevia::carpeta();
        const QString nombre = e.sesion->nombreArchivo() + "-notas.pdf";
        const QString ruta = QDir(carpeta).filePath(nombre);
        {
            // An earlier preview with known content, under the exact name the sheet will use. The
            // block closes the file, so its bytes are on disk before the export starts.
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        // Hidden entries are listed too, since a leftover temporary file could have a name
        // starting with a dot.
        const auto contenido = [&carpeta] {
            return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QStringList antes = contenido();
        VistaExportarNotas hoja(*e.sesion, e.control);
        hoja.show();
        QSignalSpy hecho(&hoja, &VistaExportarNotas::exportado);
        {
            // The limit of 100 is far below what the PDF needs, so the write breaks off partway.
            // The block keeps it to the click and the wait, and the checks run without it.
            LimiteTamano lleno(100);
            clic(hoja.findChild<QPushButton *>("ver"));
            QVERIFY(!hecho.isEmpty() || hecho.wait(10000));
        }
        // The signal comes after a failure as well, with an empty path, and that is what ends the
        // wait above.
        QCOMPARE(hecho.first().first().toString(), QString());
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {"No se pudo guardar «" + nombre
                              + "»: El archivo es más grande de lo que el disco permite."});
        m_escritorio.olvidarAlertas();
        QVERIFY(m_escritorio.abiertas().isEmpty());
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        // The new file did not overwrite the old one in place, or these bytes would be gone or cut
        // short.
        QCOMPARE(archivo.readAll(), QByteArray("antes"));
        QCOMPARE(contenido(), antes);
    }
};

REGISTRAR_PRUEBA(tst_VistaExportarNotas)
#include "tst_VistaExportarNotas.moc"
