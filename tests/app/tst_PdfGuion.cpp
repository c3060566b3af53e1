#include "impresion/PdfGuion.h"

#include "EntornoSesion.h"
#include "GuionImpreso.h"
#include "GuionLargo.h"
#include "PdfPrueba.h"
#include "Tareas.h"

#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "comun/Blancos.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "menus/EjecutarMenu.h"
#include "plataforma/UbicacionMac.h"
#include "produccion/Desglose.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using namespace GuionImpreso;
using namespace Qt::StringLiterals;

// The "PasoNN" words of a page, in reading order.
QStringList pasos(const PdfPrueba &pdf, int pagina)
{
    QStringList lista;
    for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
        if (palabra.texto.startsWith(u"Paso"))
            lista.append(palabra.texto);
    }
    return lista;
}

// Words that tell where they belong: the paragraph's letter and their place in it ("a1 a2 …").
QString palabrasDe(QChar letra, int cuantas)
{
    QStringList lista;
    for (int i = 1; i <= cuantas; ++i)
        lista.append(letra + QString::number(i));
    return lista.join(u' ');
}

// A local ".guion" of long paragraphs: speeches of 300, 700 and 1,200 words, a speech of 600
// words all in italics and actions of 700 and 1,300 words, with the short lines of a scene
// between them. Each entry is (type, text, html).
QString escribirParrafosLargos(const QDir &carpeta)
{
    const QList<std::tuple<QString, QString, QString>> elementos {
        {u"scene_heading"_s, u"INT. SALA - NOCHE"_s, {}},
        {u"action"_s, u"Entran todos."_s, {}},
        {u"character"_s, u"ANA"_s, {}},
        {u"dialogue"_s, palabrasDe(u'a', 300), {}},
        {u"action"_s, palabrasDe(u'b', 700), {}},
        {u"character"_s, u"BETO"_s, {}},
        {u"dialogue"_s, palabrasDe(u'c', 700), {}},
        {u"character"_s, u"DORA"_s, {}},
        {u"dialogue"_s, palabrasDe(u'd', 600),
         u"<span style=\"font-style: italic\">"_s + palabrasDe(u'd', 600) + u"</span>"_s},
        {u"action"_s, u"Silencio."_s, {}},
        {u"character"_s, u"CARMEN"_s, {}},
        {u"dialogue"_s, palabrasDe(u'e', 1200), {}},
        {u"action"_s, palabrasDe(u'f', 1300), {}},
    };
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  u"  <Contenido>\n"_s;
    for (const auto &[tipo, texto, html] : elementos) {
        xml += u"    <Elemento tipo=\"%1\"><Texto>%2</Texto>"_s.arg(tipo, escaparXml(texto));
        if (!html.isEmpty())
            xml += u"<Html>%1</Html>"_s.arg(escaparXml(html));
        xml += u"</Elemento>\n"_s;
    }
    xml += u"  </Contenido>\n</Guion>\n"_s;
    const QString ruta = carpeta.filePath(u"Largos.guion"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(xml.toUtf8()) <= 0)
        return {};
    return u"archivo:"_s + ruta;
}

// A one-page Letter PDF written by hand in plain ASCII, as the stand-in sends text bodies.
QByteArray pdfDeUnaPagina()
{
    QList<QByteArray> objetos {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
    };
    const QByteArray dibujo = "0 0 0 rg 100 600 200 50 re f";
    objetos.append("<< /Length " + QByteArray::number(dibujo.size()) + " >>\nstream\n" + dibujo
                   + "\nendstream");
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posiciones.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype posicion : posiciones)
        pdf += QByteArray::number(posicion).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A script file of one scene whose third line is `tipo` with `texto`: a local ".guion", or a
// Final Draft file to import into one. With `lado`, the line is the second speech of a dual
// dialogue, on that side.
QString escribirLineaAlineada(const QDir &carpeta, const QString &formato, const QString &tipo,
                              const QString &texto, const QString &lado)
{
    QString contenido;
    if (formato == u"fdx") {
        static const QHash<QString, QString> tipos {{u"transition"_s, u"Transition"_s},
                                                    {u"act"_s, u"New Act"_s}};
        const auto parrafo = [](const QString &tipoFdx, const QString &t) {
            return u"<Paragraph Type=\"%1\"><Text>%2</Text></Paragraph>"_s.arg(tipoFdx,
                                                                               escaparXml(t));
        };
        contenido = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    u"<FinalDraft DocumentType=\"Script\"><Content>"_s
            + parrafo(u"Scene Heading"_s, u"INT. CASA - DIA"_s)
            + parrafo(u"Action"_s, u"Ana entra."_s) + parrafo(tipos.value(tipo), texto)
            + parrafo(u"Action"_s, u"Ana sale."_s) + u"</Content></FinalDraft>\n"_s;
    } else {
        const auto elemento
            = [](const QString &t, const QString &textoLinea, const QString &atributos = {}) {
                  return u"    <Elemento tipo=\"%1\"%2><Texto>%3</Texto></Elemento>\n"_s.arg(
                      t, atributos, escaparXml(textoLinea));
              };
        contenido = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                    u"  <Contenido>\n"_s
            + elemento(u"scene_heading"_s, u"INT. CASA - DIA"_s)
            + elemento(u"action"_s, u"Ana entra."_s);
        if (lado.isEmpty()) {
            contenido += elemento(tipo, texto);
        } else {
            const QString otro = lado == u"derecha" ? u"izquierda"_s : u"derecha"_s;
            const auto atributos = [](const QString &l) {
                return u" grupoDialogoDual=\"g1\" ladoDialogoDual=\"%1\""_s.arg(l);
            };
            const bool primero = lado == u"izquierda";
            contenido += elemento(u"character"_s, u"ANA"_s, atributos(primero ? lado : otro));
            contenido += elemento(u"dialogue"_s, primero ? texto : u"Hola."_s,
                                  atributos(primero ? lado : otro));
            contenido += elemento(u"character"_s, u"BETO"_s, atributos(primero ? otro : lado));
            contenido += elemento(u"dialogue"_s, primero ? u"Hola."_s : texto,
                                  atributos(primero ? otro : lado));
        }
        contenido += elemento(u"action"_s, u"Ana sale."_s) + u"  </Contenido>\n</Guion>\n"_s;
    }
    const QString ruta = carpeta.filePath(u"Alineada."_s + formato);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido.toUtf8()) <= 0)
        return {};
    return ruta;
}

} // namespace

// The script PDF drawn from the editor's own sheets, printing it, and saving it through the
// save panel, with the service's PDF for the forensic watermark; the PDFs read back with poppler.
class tst_PdfGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    GuionImpreso::Ventana m_ventana;
    QTemporaryDir m_salida;
    const QStringList &m_alertas = m_ventana.escritorio.alertas();

    EditorNativo *abrir(const QString &codigo) { return m_ventana.abrir(codigo); }

    static Lienzo &lienzoDe(EditorNativo &editor) { return editor.editor()->lienzo(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_PdfGuion").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_ventana.cerrar(); }

    // Four Letter pages, title page first; each sheet's page holds exactly the lines the view
    // put on that sheet, action text 108 pt from the left edge; metadata and embedded fonts.
    void cadaHojaDelEditorEsUnaPagina()
    {
        const QString codigo = escribirGuion(m_entorno.locales.path(), QStringLiteral("La cocina"),
                                             {QStringLiteral("Íñigo Peña"), 60});
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        QTRY_COMPARE(editor->control().hojas.value(), 3);

        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 4);
        for (int pagina = 0; pagina < 4; ++pagina)
            QCOMPARE(pdf.tamano(pagina), QSizeF(612, 792));
        QVERIFY(pdf.texto(0).contains(u"LA COCINA", Qt::CaseInsensitive));
        QVERIFY(pasos(pdf, 0).isEmpty());

        // Where the view placed each line: its sheet from its top in sheet coordinates.
        const VistaGuion &vista = editor->editor()->vista();
        QList<QStringList> porHoja(3);
        for (const Renglon &renglon : editor->sesion().renglones()) {
            const QString palabra = renglon.texto().section(u' ', 0, 0);
            if (!palabra.startsWith(u"Paso"))
                continue;
            const int hoja = static_cast<int>(vista.posiciones().value(renglon.id) / 828);
            QVERIFY(hoja >= 0 && hoja < 3);
            porHoja[hoja].append(palabra);
        }
        for (int hoja = 0; hoja < 3; ++hoja) {
            QVERIFY(!porHoja.at(hoja).isEmpty());
            QCOMPARE(pasos(pdf, hoja + 1), porHoja.at(hoja));
        }
        const QRectF caja = pdf.cajaDe(2, porHoja.at(1).constFirst());
        QVERIFY2(std::abs(caja.left() - 108) < 1, qPrintable(QString::number(caja.left())));
        // The line stands where the view lays it: its top on the sheet plus the top margin.
        const qreal y = vista.posiciones().value(editor->sesion().renglones().at(1).id);
        QVERIFY(std::abs(pdf.cajaDe(1, QStringLiteral("Paso01")).top() - (y + 72)) < 14);

        QCOMPARE(pdf.titulo(), u"La cocina");
        QCOMPARE(pdf.creador(), u"Tavorline Dravelin");
        QCOMPARE(pdf.autor(), u"Íñigo Peña");
        QVERIFY(!pdf.fuentes().isEmpty());
        for (const PdfPrueba::Fuente &fuente : pdf.fuentes())
            QVERIFY2(fuente.incrustada, qPrintable(fuente.nombre));

        // Another program reads the same metadata.
        const QString ruta = m_salida.filePath(QStringLiteral("tres.pdf"));
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(*bytes);
        archivo.close();
        // To look at it: DRAVELIN_CAPTURA=/tmp/guion.pdf tst_PdfGuion cadaHojaDelEditorEsUnaPagina
        if (const QString captura = qEnvironmentVariable("DRAVELIN_CAPTURA"); !captura.isEmpty()) {
            QFile::remove(captura);
            QFile::copy(ruta, captura);
        }
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {ruta});
        if (pdfinfo.waitForFinished(10000) && pdfinfo.exitCode() == 0) {
            const QString salida = QString::fromUtf8(pdfinfo.readAllStandardOutput());
            QVERIFY(salida.contains(QRegularExpression(QStringLiteral("Title:\\s+La cocina"))));
            QVERIFY(salida.contains(QRegularExpression(QStringLiteral("Author:\\s+Íñigo Peña"))));
            QVERIFY(salida.contains(
                QRegularExpression(QStringLiteral("Creator:\\s+Tavorline Dravelin"))));
        }

        // The screen appearance comes back, and the screen's own pagination with it.
        QVERIFY(!lienzoDe(*editor).vista().modoPintura().imprimiendo);
        QTRY_COMPARE(lienzoDe(*editor).hojas(), 3);
    }

    // An untitled script's PDF is titled "Sin título"; without an author there is no author.
    void sinTituloNiAutor()
    {
        EditorNativo *editor = abrir(m_entorno.crearGuion({"INT. NADA - DIA"}, {{"titulo", ""}}));
        QVERIFY(editor);
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QCOMPARE(pdf.paginas(), 2);
        QCOMPARE(pdf.titulo(), u"Sin título");
        QVERIFY(pdf.autor().isEmpty());
    }

    // A writer that cannot begin gives no PDF, and the editor is put back as it was: printing
    // flag off, the canvas's sides header gone, the screen's sheet count.
    void laGuardaRestauraTrasUnFallo()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("fallo"), {{}, 60}));
        QVERIFY(editor);
        QTRY_COMPARE(editor->control().hojas.value(), 3);
        Lienzo &lienzo = lienzoDe(*editor);
        lienzo.sides = Lienzo::Sides {QStringLiteral("SIDES"), std::nullopt};
        lienzo.ponerHojas(9);

        QPdfWriter escritor(m_salida.filePath(QStringLiteral("no-existe/guion.pdf")));
        QVERIFY(!PdfGuion::dibujar(editor->sesion(), editor->control(), escritor));
        QVERIFY(!lienzo.vista().modoPintura().imprimiendo);
        QVERIFY(!lienzo.sides);
        QTRY_COMPARE(lienzo.hojas(), 3);

        // An exception thrown while the sheets are out is no different.
        try {
            const std::unique_ptr<PdfGuion::Hojas> hojas
                = PdfGuion::Hojas::preparar(editor->control());
            QVERIFY(hojas);
            QVERIFY(lienzo.vista().modoPintura().imprimiendo);
            throw std::runtime_error("fallo al dibujar");
        } catch (const std::runtime_error &) { }
        QVERIFY(!lienzo.vista().modoPintura().imprimiendo);
    }

    // Without a text view nothing is drawn, nothing opens and no flag stays on.
    void sinVistasNoHayPdf()
    {
        ControlEditor control;
        SesionGuion sesion(QStringLiteral("archivo:/no/esta.guion"));
        QVERIFY(!PdfGuion::crear(sesion, control));
        QVERIFY(VistaGuion().modoPintura() == EstiloGuion::ModoPintura());
        bool eligio = false;
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &) {
            eligio = true;
            return std::optional<QString>();
        });
        PdfGuion::exportar(sesion, control, false);
        PdfGuion::imprimir(sesion, control);
        QCoreApplication::processEvents();
        QVERIFY(!eligio);
        const auto dialogos = QApplication::topLevelWidgets();
        for (QWidget *widget : dialogos)
            QVERIFY(!qobject_cast<QPrintDialog *>(widget));
        QVERIFY(VistaGuion().modoPintura() == EstiloGuion::ModoPintura());
    }

    // Saving the PDF proposes the file name with ".pdf", and writes the PDF the editor draws.
    void exportarElPdfProponeSuNombre()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("Él y Ella"), {{}, 10}));
        QVERIFY(editor);
        QString propuesto;
        QString filtro;
        const QString destino = m_salida.filePath(QStringLiteral("elegido.pdf"));
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            propuesto = pedido.nombre;
            filtro = pedido.filtro;
            return std::optional<QString>(destino);
        });
        QVERIFY(editor->control().exportar(QStringLiteral("pdf")));
        QTRY_VERIFY(QFile::exists(destino));
        QCOMPARE(propuesto, u"el-y-ella.pdf");
        QCOMPARE(filtro, u"Documento PDF (*.pdf)");
        const PdfPrueba pdf(leer(destino));
        QCOMPARE(pdf.paginas(), 2);
        QCOMPARE(pdf.titulo(), u"Él y Ella");
        QVERIFY(m_alertas.isEmpty());
    }

    // Printing into a PDF-mode printer gives the export's pages and texts at Letter size.
    void imprimirDaLasMismasPaginas()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("Papel"), {{}, 60}));
        QVERIFY(editor);
        QTRY_COMPARE(editor->control().hojas.value(), 3);
        const PdfPrueba exportado(*PdfGuion::crear(editor->sesion(), editor->control()));

        QPrinter impresora(QPrinter::HighResolution);
        PdfGuion::prepararImpresora(impresora, editor->sesion());
        QCOMPARE(impresora.docName(), u"Papel");
        const QString ruta = m_salida.filePath(QStringLiteral("impreso.pdf"));
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(ruta);
        QVERIFY(PdfGuion::dibujar(editor->sesion(), editor->control(), impresora));
        const PdfPrueba impreso(leer(ruta));
        QCOMPARE(impreso.paginas(), exportado.paginas());
        for (int pagina = 0; pagina < impreso.paginas(); ++pagina) {
            QCOMPARE(impreso.tamano(pagina).toSize(), QSize(612, 792));
            QCOMPARE(impreso.texto(pagina), exportado.texto(pagina));
        }
        QVERIFY(!lienzoDe(*editor).vista().modoPintura().imprimiendo);
    }

    // The print command opens the print dialog on the editor's window with the job named
    // "Sin título" for an untitled script; accepting it prints the sheets.
    void elDialogoDeImpresion()
    {
        EditorNativo *editor = abrir(
            m_entorno.crearGuion({"INT. CASA - DIA", "Paso01 sigue adelante."}, {{"titulo", ""}}));
        QVERIFY(editor);
        const QAction *imprimir = editor->control().acciones().accion(u"imprimir");
        QVERIFY(imprimir && imprimir->isEnabled());
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("imprimir")),
                               &editor->control(), nullptr);
        QPrintDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = m_ventana.ventana->findChild<QPrintDialog *>()));
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QPrinter *impresora = dialogo->printer();
        QCOMPARE(impresora->docName(), u"Sin título");
        QVERIFY(impresora->fullPage());
        const QString ruta = m_salida.filePath(QStringLiteral("dialogo.pdf"));
        impresora->setOutputFormat(QPrinter::PdfFormat);
        impresora->setOutputFileName(ruta);
        dialogo->done(QDialog::Accepted);
        QTRY_VERIFY(QFile::exists(ruta));
        const PdfPrueba impreso(leer(ruta));
        QCOMPARE(impreso.paginas(), 2);
        QVERIFY(impreso.texto(1).contains(u"Paso01"));
    }

    // The forensic watermark on a cloud script, for its owner: the service makes the PDF, asked
    // with the position only when one is found; the other formats stay allowed.
    void elDuenoRecibeElPdfDelServicio()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. NUBE - DIA", "Ana sube."},
            {{"titulo", "Nube"}, {"configuracion", QJsonObject {{"marca_forense", true}}}});
        const QString ruta = EntornoSesion::ruta(codigo, QStringLiteral("/pdf"));
        m_entorno.servicio.responder({{"metodo", "GET"},
                                      {"ruta", ruta},
                                      {"estado", 200},
                                      {"cuerpo", "%PDF-1.4 del servicio"},
                                      {"veces", 2}});
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QString destino = m_salida.filePath(QStringLiteral("nube.pdf"));
        m_ventana.escritorio.responderSiempre(
            [&](const Escritorio::Pedido &) { return std::optional<QString>(destino); });
        int busquedas = 0;
        m_ventana.escritorio.buscarUbicacionCon(
            [&](std::chrono::milliseconds tope) -> QCoro::Task<std::optional<Ubicacion>> {
                ++busquedas;
                if (tope != std::chrono::seconds(6))
                    co_return std::nullopt;
                co_return Ubicacion {40.4168, -3.7038, 12.6};
            });
        control.exportar(QStringLiteral("pdf"));
        QTRY_VERIFY(QFile::exists(destino));
        QCOMPARE(leer(destino), QByteArray("%PDF-1.4 del servicio"));
        QCOMPARE(busquedas, 1);
        QJsonArray peticiones = m_entorno.servicio.peticiones(ruta, QStringLiteral("GET"));
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones.last()
                     .toObject()
                     .value("cabeceras")
                     .toObject()
                     .value("x-tavorline-ubicacion"),
                 QJsonValue("40.41680,-3.70380,13"));

        // No position in time: the PDF is asked without one.
        m_ventana.escritorio.buscarUbicacionCon(
            [](std::chrono::milliseconds) -> QCoro::Task<std::optional<Ubicacion>> {
                co_return std::nullopt;
            });
        destino = m_salida.filePath(QStringLiteral("nube2.pdf"));
        control.exportar(QStringLiteral("pdf"));
        QTRY_VERIFY(QFile::exists(destino));
        peticiones = m_entorno.servicio.peticiones(ruta, QStringLiteral("GET"));
        QCOMPARE(peticiones.size(), 2);
        QVERIFY(!peticiones.last()
                     .toObject()
                     .value("cabeceras")
                     .toObject()
                     .contains("x-tavorline-ubicacion"));

        destino = m_salida.filePath(QStringLiteral("nube.fdx"));
        control.exportar(QStringLiteral("fdx"));
        QVERIFY(QFile::exists(destino));
        QVERIFY(m_alertas.isEmpty());
    }

    // A local script with the watermark has no service to make its PDF: it is drawn here, with
    // no request and no position sought.
    void unGuionLocalMarcadoSeDibujaAqui()
    {
        Guion guion {{}, 3};
        guion.forense = true;
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("marcado"), guion));
        QVERIFY(editor);
        int busquedas = 0;
        m_ventana.escritorio.buscarUbicacionCon(
            [&](std::chrono::milliseconds) -> QCoro::Task<std::optional<Ubicacion>> {
                ++busquedas;
                co_return std::nullopt;
            });
        m_entorno.servicio.borrarPeticiones();
        const QString destino = m_salida.filePath(QStringLiteral("local-marcado.pdf"));
        m_ventana.escritorio.responderSiempre(
            [&](const Escritorio::Pedido &) { return std::optional<QString>(destino); });
        editor->control().exportar(QStringLiteral("pdf"));
        QTRY_VERIFY(QFile::exists(destino));
        QCOMPARE(PdfPrueba(leer(destino)).paginas(), 2);
        QCOMPARE(busquedas, 0);
        // The account's own reads may still arrive late on a loaded machine; the script goes
        // nowhere.
        QCOMPARE(m_entorno.servicio.peticiones(QStringLiteral("guiones")).size(), 0);
    }

    // An error page sent with a success status is no PDF: the alert, and nothing saved.
    void unaPaginaDeErrorNoEsUnPdf()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. NUBE - DIA"}, {{"configuracion", QJsonObject {{"marca_forense", true}}}});
        m_entorno.servicio.responder({{"metodo", "GET"},
                                      {"ruta", EntornoSesion::ruta(codigo, QStringLiteral("/pdf"))},
                                      {"estado", 200},
                                      {"cuerpo", "<html>Error</html>"}});
        m_ventana.escritorio.buscarUbicacionCon(
            [](std::chrono::milliseconds) -> QCoro::Task<std::optional<Ubicacion>> {
                co_return std::nullopt;
            });
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        bool eligio = false;
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &) {
            eligio = true;
            return std::optional<QString>();
        });
        editor->control().exportar(QStringLiteral("pdf"));
        QTRY_COMPARE(m_alertas.size(), 1);
        QCOMPARE(m_alertas.constFirst(),
                 u"Este guion lleva una marca de agua forense: el PDF lo hace Tavorline y hace "
                 u"falta conexión a internet.");
        QVERIFY(!eligio);
    }

    // Printing the service's marked PDF renders its pages into the printer: a black box drawn
    // in it comes out black on the printed page.
    void imprimirElPdfDelServicio()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. NUBE - DIA"}, {{"configuracion", QJsonObject {{"marca_forense", true}}}});
        m_entorno.servicio.responder({{"metodo", "GET"},
                                      {"ruta", EntornoSesion::ruta(codigo, QStringLiteral("/pdf"))},
                                      {"estado", 200},
                                      {"cuerpo", QString::fromLatin1(pdfDeUnaPagina())}});
        m_ventana.escritorio.buscarUbicacionCon(
            [](std::chrono::milliseconds) -> QCoro::Task<std::optional<Ubicacion>> {
                co_return std::nullopt;
            });
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        PdfGuion::imprimir(editor->sesion(), editor->control());
        QPrintDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = m_ventana.ventana->findChild<QPrintDialog *>()));
        QPrinter *impresora = dialogo->printer();
        impresora->setResolution(72);
        const QString ruta = m_salida.filePath(QStringLiteral("servicio-impreso.pdf"));
        impresora->setOutputFormat(QPrinter::PdfFormat);
        impresora->setOutputFileName(ruta);
        dialogo->done(QDialog::Accepted);
        QTRY_VERIFY(QFile::exists(ruta));
        const PdfPrueba impreso(leer(ruta));
        QCOMPARE(impreso.paginas(), 1);
        QCOMPARE(impreso.tamano(0).toSize(), QSize(612, 792));
        const QImage imagen = impreso.imagen(0);
        // The box runs from (100, 142) to (300, 192) measured from the top.
        QCOMPARE(imagen.pixelColor(200, 167), QColor(Qt::black));
        QCOMPARE(imagen.pixelColor(400, 400), QColor(Qt::white));
        QVERIFY(m_alertas.isEmpty());
    }

    // Finding a band's first paragraph by bisection draws what the layout's own drawing shows
    // in that band, also where a dual-dialogue column is drawn above its place in the flow.
    void laZonaDibujaLoQueElTextoMuestra()
    {
        QList<Renglon> renglones;
        auto linea = [&](const QString &tipo, const QString &texto, const QJsonObject &resto = {}) {
            renglones.append(Renglon(QStringLiteral("r%1").arg(renglones.size()), tipo,
                                     {Tramo {texto, {}}}, {}, resto));
        };
        const QJsonObject izquierda {{"grupoDialogoDual", "g1"}, {"ladoDialogoDual", "izquierda"}};
        const QJsonObject derecha {{"grupoDialogoDual", "g1"}, {"ladoDialogoDual", "derecha"}};
        linea(QStringLiteral("scene_heading"), QStringLiteral("INT. CASA - DIA"));
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            for (int i = 0; i < 17; ++i)
                linea(QStringLiteral("action"), QStringLiteral("Pasa algo %1.").arg(i));
            linea(QStringLiteral("character"), QStringLiteral("ANA"), izquierda);
            linea(QStringLiteral("dialogue"), QString(QStringLiteral("larga ")).repeated(40),
                  izquierda);
            linea(QStringLiteral("character"), QStringLiteral("BETO"), derecha);
            linea(QStringLiteral("dialogue"), QStringLiteral("Corta."), derecha);
        }
        VistaGuion vista;
        new Lienzo(vista);
        vista.mostrar(renglones);
        vista.repaginar();
        DisposicionGuion &disposicion = *vista.disposicion();
        disposicion.asegurar();
        QVERIFY(disposicion.alto() > 2 * 828);

        QImage blanco(612, 792, QImage::Format_ARGB32);
        blanco.fill(Qt::white);
        int conTexto = 0;
        for (qreal arriba = -72; arriba < disposicion.alto(); arriba += 97) {
            const QRectF zona(-108, arriba, 612, 792);
            auto pintar = [&](const std::function<void(QPainter &)> &dibujo) {
                QImage imagen(612, 792, QImage::Format_ARGB32);
                imagen.fill(Qt::white);
                QPainter pintor(&imagen);
                pintor.translate(-zona.topLeft());
                pintor.setClipRect(zona);
                dibujo(pintor);
                return imagen;
            };
            const QImage porZona
                = pintar([&](QPainter &pintor) { disposicion.dibujarZona(pintor, zona); });
            const QImage completo = pintar([&](QPainter &pintor) {
                QAbstractTextDocumentLayout::PaintContext contexto;
                contexto.cursorPosition = -1;
                contexto.clip = zona;
                contexto.palette.setColor(QPalette::Text, EstiloGuion::colorTexto());
                disposicion.draw(&pintor, contexto);
            });
            QVERIFY2(porZona == completo, qPrintable(QString::number(arriba)));
            conTexto += completo != blanco;
        }
        QVERIFY(conTexto > 20);
    }

    // The underlined PDF prints the given marks whatever the editor shows, and the view gets its
    // own marks back afterwards.
    void elSubrayadoVuelveALasMarcasPropias()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("sub"), {{}, 3}));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTextBlock paso = vista.documento()->firstBlock();
        while (paso.isValid() && paso.text() != u"Paso01 sigue adelante.")
            paso = paso.next();
        QVERIFY(paso.isValid());
        const QString id = EstiloGuion::textoDe(paso.blockFormat(), EstiloGuion::renglonId);
        QVERIFY(!id.isEmpty());
        const Desglose::Marcas propias {
            {id, {Desglose::Marca {0, 6, "e1", "s1", "#0000ff", 0, "paso01", false}}}};
        vista.ponerMarcasDesglose(propias);
        const Desglose::Marcas rojas {
            {id, {Desglose::Marca {0, 6, "e2", "s1", "#ff0000", 0, "paso01", false}}}};

        const std::optional<QByteArray> sinMarcas
            = PdfGuion::crear(editor->sesion(), editor->control());
        const std::optional<QByteArray> bytes
            = PdfGuion::crearSubrayado(editor->sesion(), editor->control(), rojas);
        QVERIFY(sinMarcas && bytes);
        const PdfPrueba pdf(*bytes);
        QCOMPARE(pdf.paginas(), 2);
        // Red under "Paso01" on the script's page, and none in the plain PDF, which leaves the
        // editor's own marks off paper.
        const QRectF palabra = pdf.cajaDe(1, QStringLiteral("Paso01"));
        QVERIFY(!palabra.isNull());
        const auto rojoBajo = [&palabra](const QImage &pagina) {
            for (int y = int(palabra.top()); y <= int(palabra.bottom()) + 4; ++y) {
                const QColor pixel = pagina.pixelColor(int(palabra.center().x()), y);
                if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                    return true;
            }
            return false;
        };
        QVERIFY(rojoBajo(pdf.imagen(1)));
        QVERIFY(!rojoBajo(PdfPrueba(*sinMarcas).imagen(1)));
        QVERIFY(!vista.modoPintura().conSubrayadoDesglose);
        QVERIFY(!vista.modoPintura().imprimiendo);
        QCOMPARE(vista.marcasDesglose(), propias);
    }

    // The underlined PDF marks the script's own breakdown in its category colours, offered
    // under the script's name with "-subrayado"; the plain PDF of the same script shows none.
    void elPdfSubrayadoMarcaElDesglose()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("sub2"), {{}, 3}));
        QVERIFY(editor);
        // A prop named like the second action's first word, filed in the first scene.
        editor->sesion().cambiarDesglose(
            [](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
                return Desglose::agregarPorNombre(QStringLiteral("Props"), QStringLiteral("Paso02"),
                                                  0, renglones, catalogo);
            });
        QTRY_VERIFY(!editor->sesion().catalogoDesglose().isEmpty());
        QString propuesto;
        const QString destino = m_salida.filePath(QStringLiteral("subrayado.pdf"));
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            propuesto = pedido.nombre;
            return std::optional<QString>(destino);
        });
        const QAction *subrayado = editor->control().acciones().accion(u"exportar.pdf-subrayado");
        QVERIFY(subrayado && subrayado->isEnabled());
        editor->control().exportar(QStringLiteral("pdf-subrayado"));
        QTRY_VERIFY(QFile::exists(destino));
        QCOMPARE(propuesto, u"sub2-subrayado.pdf");
        QVERIFY(m_alertas.isEmpty());

        const PdfPrueba pdf(leer(destino));
        const QRectF palabra = pdf.cajaDe(1, QStringLiteral("Paso02"));
        const QRectF otra = pdf.cajaDe(1, QStringLiteral("Paso03"));
        QVERIFY(!palabra.isNull() && !otra.isNull());
        // Props are drawn in #9333ea: a purple line under the word and under no other.
        const auto moradoBajo = [](const QImage &pagina, const QRectF &caja) {
            for (int y = int(caja.top()); y <= int(caja.bottom()) + 4; ++y) {
                const QColor pixel = pagina.pixelColor(int(caja.center().x()), y);
                if (pixel.red() > 110 && pixel.blue() > 180 && pixel.green() < 90)
                    return true;
            }
            return false;
        };
        QVERIFY(moradoBajo(pdf.imagen(1), palabra));
        QVERIFY(!moradoBajo(pdf.imagen(1), otra));
        const std::optional<QByteArray> liso = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(liso);
        QVERIFY(!moradoBajo(PdfPrueba(*liso).imagen(1), palabra));
        QVERIFY(!lienzoDe(*editor).vista().modoPintura().imprimiendo);
        QVERIFY(!lienzoDe(*editor).vista().modoPintura().conSubrayadoDesglose);
    }

    // On a 230-scene script, every continued name and every "(MORE)" is a full line of the
    // script in its own font size: the next line starts one line height under the name, the
    // line above "(MORE)" one line height over it, as every other line of a speech.
    void lasContinuacionesOcupanUnaLineaEnElPdf()
    {
        const QString ruta = m_entorno.locales.filePath(QStringLiteral("Largo.guion"));
        QVERIFY(GuionLargo::escribir(ruta));
        EditorNativo *editor = abrir(QStringLiteral("archivo:") + ruta);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->control().hojas.value() > 100, 20000);
        const VistaGuion &vista = editor->editor()->vista();
        const auto nombres = std::count_if(
            vista.continuaciones().cbegin(), vista.continuaciones().cend(),
            [](const Paginacion::Continuacion &c) { return c.tipo == u"character"; });
        QVERIFY(nombres > 20);

        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QCOMPARE(pdf.paginas(), editor->control().hojas.value() + 1);
        int continuados = 0;
        int mas = 0;
        for (int pagina = 1; pagina < pdf.paginas(); ++pagina) {
            const QList<PdfPrueba::Palabra> palabras = pdf.palabras(pagina);
            // The script's lines: every word of the page but the page number at its head.
            const auto arriba = [&](const QRectF &caja) {
                qreal mejor = 1e9;
                for (const PdfPrueba::Palabra &otra : palabras) {
                    if (otra.caja.top() > caja.top() + 1 && otra.caja.top() < mejor)
                        mejor = otra.caja.top();
                }
                return mejor - caja.top();
            };
            const auto abajo = [&](const QRectF &caja) {
                qreal mejor = -1e9;
                for (const PdfPrueba::Palabra &otra : palabras) {
                    if (otra.caja.top() < caja.top() - 1 && otra.caja.top() > 72 - 2
                        && otra.caja.top() > mejor)
                        mejor = otra.caja.top();
                }
                return caja.top() - mejor;
            };
            QRectF tipica;
            for (const PdfPrueba::Palabra &palabra : palabras) {
                if (palabra.texto.size() > 3 && palabra.texto.at(0).isLower()) {
                    tipica = palabra.caja;
                    break;
                }
            }
            for (const PdfPrueba::Palabra &palabra : palabras) {
                const bool continuado = palabra.texto == u"(CONT'D)";
                const bool esMas = palabra.texto == u"(MORE)";
                if (!continuado && !esMas)
                    continue;
                const QString donde = QStringLiteral("página %1, %2 en %3")
                                          .arg(pagina)
                                          .arg(palabra.texto)
                                          .arg(palabra.caja.top());
                if (!tipica.isNull())
                    QVERIFY2(std::abs(palabra.caja.height() - tipica.height()) < 0.5,
                             qPrintable(donde));
                if (continuado) {
                    ++continuados;
                    QVERIFY2(
                        std::abs(arriba(palabra.caja) - 13.8) < 0.6,
                        qPrintable(
                            donde
                            + QStringLiteral(": la siguiente a %1").arg(arriba(palabra.caja))));
                } else {
                    ++mas;
                    QVERIFY2(
                        std::abs(abajo(palabra.caja) - 13.8) < 0.6,
                        qPrintable(
                            donde + QStringLiteral(": la anterior a %1").arg(abajo(palabra.caja))));
                }
            }
        }
        QVERIFY(continuados >= nombres);
        QVERIFY(mas > 0);
    }

    // A paragraph taller than the room on its sheet goes on over as many sheets as it needs:
    // every word of the script is on paper, in order, inside a sheet's text area; a speech
    // breaks with "(MORE)" under the last line that stays and its name with "(CONT'D)" over the
    // rest, also when it is formatted; an action breaks between two of its lines, without
    // labels; and the screen shows as many sheets as the PDF has script pages.
    void unParrafoMasAltoQueLaHojaSigueEnLasSiguientes()
    {
        const QString codigo = escribirParrafosLargos(m_entorno.locales.path());
        QVERIFY(!codigo.isEmpty());
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().hojas.value() > 10);
        const QList<Renglon> renglones = editor->sesion().renglones();
        QCOMPARE(renglones.size(), 13);
        // The 600 words are one italic run.
        QCOMPARE(renglones.at(8).tramos.size(), 1);
        QCOMPARE(renglones.at(8).tramos.constFirst().formato.value(u"font-style"_s), u"italic"_s);

        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        const int hojas = editor->control().hojas.value();
        QCOMPARE(pdf.paginas(), hojas + 1);

        // The words of the paragraphs as the PDF holds them, page after page.
        static const QRegularExpression palabra(u"^[a-f]\\d+$"_s);
        QStringList esperadas;
        for (const Renglon &renglon : renglones) {
            for (const QString &p : renglon.texto().split(u' ', Qt::SkipEmptyParts)) {
                if (palabra.match(p).hasMatch())
                    esperadas.append(p);
            }
        }
        QCOMPARE(esperadas.size(), 4800);
        struct Leida
        {
            QString texto;
            QRectF caja;
            int pagina = 0;
        };
        QList<Leida> leidas;
        QStringList fuera;
        for (int pagina = 1; pagina < pdf.paginas(); ++pagina) {
            for (const PdfPrueba::Palabra &p : pdf.palabras(pagina)) {
                if (!palabra.match(p.texto).hasMatch())
                    continue;
                leidas.append({p.texto, p.caja, pagina});
                // The text area of a page runs from 72 pt under its top to 72 pt over its foot.
                if (p.caja.top() < 72 - 3 || p.caja.bottom() > 792 - 72 + 3)
                    fuera.append(
                        u"%1 en la página %2 a %3"_s.arg(p.texto).arg(pagina).arg(p.caja.top()));
            }
        }
        QStringList textos;
        for (const Leida &leida : std::as_const(leidas))
            textos.append(leida.texto);
        QSet<QString> perdidas(esperadas.cbegin(), esperadas.cend());
        for (const QString &t : std::as_const(textos))
            perdidas.remove(t);
        qsizetype distinta = 0;
        while (distinta < std::min(esperadas.size(), textos.size())
               && esperadas.at(distinta) == textos.at(distinta))
            ++distinta;
        QVERIFY2(perdidas.isEmpty() && textos == esperadas,
                 qPrintable(u"faltan %1 de %2 palabras; la primera que no sigue el orden es la "
                            u"%3 (%4)"_s.arg(perdidas.size())
                                .arg(esperadas.size())
                                .arg(distinta)
                                .arg(esperadas.value(distinta))));
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.mid(0, 5).join(u"; "_s)));

        // Every break inside a paragraph: the last word of a page and the first of the next
        // one belong to it.
        const QHash<QChar, QString> nombres {
            {u'a', u"ANA"_s}, {u'c', u"BETO"_s}, {u'd', u"DORA"_s}, {u'e', u"CARMEN"_s}};
        QHash<QChar, int> cortes;
        for (qsizetype i = 0; i + 1 < leidas.size(); ++i) {
            const Leida &queda = leidas.at(i);
            const Leida &sigue = leidas.at(i + 1);
            if (queda.pagina == sigue.pagina || queda.texto.at(0) != sigue.texto.at(0))
                continue;
            const QChar letra = queda.texto.at(0);
            ++cortes[letra];
            const QString donde = u"corte de %1 tras la página %2"_s.arg(letra).arg(queda.pagina);
            const QList<PdfPrueba::Palabra> abajo = pdf.palabras(queda.pagina);
            const QList<PdfPrueba::Palabra> arriba = pdf.palabras(sigue.pagina);
            const auto mas = std::find_if(abajo.cbegin(), abajo.cend(),
                                          [](const auto &p) { return p.texto == u"(MORE)"; });
            const auto contd = std::find_if(arriba.cbegin(), arriba.cend(),
                                            [](const auto &p) { return p.texto == u"(CONT'D)"; });
            if (!nombres.contains(letra)) {
                QVERIFY2(mas == abajo.cend() && contd == arriba.cend(), qPrintable(donde));
                continue;
            }
            // "(MORE)" one line under the last word that stays, the name and "(CONT'D)" one
            // line over the first word that goes on.
            QVERIFY2(mas != abajo.cend(), qPrintable(donde));
            QVERIFY2(std::abs(mas->caja.top() - queda.caja.top() - 13.8) < 1, qPrintable(donde));
            QVERIFY2(contd != arriba.cend(), qPrintable(donde));
            QVERIFY2(std::abs(sigue.caja.top() - contd->caja.top() - 13.8) < 1, qPrintable(donde));
            QVERIFY2(std::any_of(arriba.cbegin(), arriba.cend(),
                                 [&](const PdfPrueba::Palabra &p) {
                                     return p.texto == nombres.value(letra)
                                         && std::abs(p.caja.top() - contd->caja.top()) < 1
                                         && p.caja.right() < contd->caja.left();
                                 }),
                     qPrintable(donde));
        }
        // Each paragraph runs over at least as many sheet feet as it is sheets tall (a speech's
        // line holds about five of these words, an action's about ten).
        QVERIFY2(cortes.value(u'e') >= 3, qPrintable(QString::number(cortes.value(u'e'))));
        QVERIFY(cortes.value(u'c') >= 1 && cortes.value(u'd') >= 1);
        QVERIFY(cortes.value(u'b') >= 1 && cortes.value(u'f') >= 2);

        // On screen, no line lies below its sheet's text area.
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(!vista.modoPintura().imprimiendo);
        QTRY_COMPARE(editor->control().hojas.value(), hojas);
        QVERIFY(vista.paginasEnOrden());
        vista.disposicion()->asegurar();
        for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
            const QTextLayout *capa = b.layout();
            for (int i = 0; b.isVisible() && i < capa->lineCount(); ++i) {
                const qreal arriba = capa->position().y() + capa->lineAt(i).y();
                const int hoja = int(std::floor((arriba + 1) / 828));
                QVERIFY2(hoja < hojas && arriba + EstiloGuion::altoRenglon <= hoja * 828 + 648 + 1,
                         qPrintable(u"línea en %1"_s.arg(arriba)));
            }
        }
    }

    // A dual dialogue in a 230-scene script: a block taller than a sheet goes on over the next
    // sheets, each column with "(MORE)" one line under its last line on a sheet and its name
    // with "(CONT'D)" one line over its first line on the next. Every word of both columns is on
    // paper, in order, inside a page's text area, and on screen no line lies below its sheet's
    // text area.
    void unDialogoDualMasAltoQueLaHojaSigueEnLasSiguientes_data()
    {
        QTest::addColumn<int>("izquierda");
        QTest::addColumn<int>("derecha");
        QTest::newRow("350 junto a 60") << 350 << 60;
        QTest::newRow("420 junto a 420") << 420 << 420;
        QTest::newRow("60 junto a 350") << 60 << 350;
    }
    void unDialogoDualMasAltoQueLaHojaSigueEnLasSiguientes()
    {
        QFETCH(int, izquierda);
        QFETCH(int, derecha);
        const QString ruta
            = m_entorno.locales.filePath(u"Dual%1-%2.guion"_s.arg(izquierda).arg(derecha));
        const QString dual = u"Llegan los dos.\n\nANA\n%1\n\nBETO ^\n%2\n"_s.arg(
            palabrasDe(u'i', izquierda), palabrasDe(u'j', derecha));
        QVERIFY(GuionLargo::escribir(ruta, dual, 120));
        EditorNativo *editor = abrir(u"archivo:"_s + ruta);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->control().hojas.value() > 100, 20000);
        VistaGuion &vista = editor->editor()->vista();
        QCOMPARE(vista.bloquesDuales().size(), 1);

        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        const int hojas = editor->control().hojas.value();
        QCOMPARE(pdf.paginas(), hojas + 1);

        // The words of each column, page after page, top to bottom: the text column starts
        // 108 pt from a page's left edge, and the right column in its second half.
        const qreal mitad = 108 + EstiloGuion::anchoColumna / 2;
        static const QRegularExpression palabra(u"^[ij]\\d+$"_s);
        struct Leida
        {
            QString texto;
            QRectF caja;
            int pagina = 0;
        };
        QHash<QChar, QList<Leida>> columnas;
        QStringList fuera;
        for (int pagina = 1; pagina < pdf.paginas(); ++pagina) {
            QList<PdfPrueba::Palabra> palabras = pdf.palabras(pagina);
            std::stable_sort(palabras.begin(), palabras.end(), [](const auto &a, const auto &b) {
                return a.caja.top() < b.caja.top() - 1
                    || (std::abs(a.caja.top() - b.caja.top()) <= 1
                        && a.caja.left() < b.caja.left());
            });
            for (const PdfPrueba::Palabra &p : std::as_const(palabras)) {
                if (!palabra.match(p.texto).hasMatch())
                    continue;
                const QChar lado = p.texto.at(0);
                QVERIFY2((lado == u'i') == (p.caja.center().x() < mitad),
                         qPrintable(u"%1 fuera de su columna"_s.arg(p.texto)));
                columnas[lado].append({p.texto, p.caja, pagina});
                if (p.caja.top() < 72 - 3 || p.caja.bottom() > 792 - 72 + 3)
                    fuera.append(
                        u"%1 en la página %2 a %3"_s.arg(p.texto).arg(pagina).arg(p.caja.top()));
            }
        }
        for (const auto &[letra, cuantas] : {std::pair {u'i', izquierda}, {u'j', derecha}}) {
            QStringList textos;
            for (const Leida &leida : std::as_const(columnas[letra]))
                textos.append(leida.texto);
            const QStringList esperadas = palabrasDe(letra, cuantas).split(u' ');
            QSet<QString> perdidas(esperadas.cbegin(), esperadas.cend());
            for (const QString &t : std::as_const(textos))
                perdidas.remove(t);
            qsizetype distinta = 0;
            while (distinta < std::min(esperadas.size(), textos.size())
                   && esperadas.at(distinta) == textos.at(distinta))
                ++distinta;
            QVERIFY2(perdidas.isEmpty() && textos == esperadas,
                     qPrintable(u"faltan %1 de %2 palabras; la primera que no sigue el orden es "
                                u"la %3 (%4)"_s.arg(perdidas.size())
                                    .arg(esperadas.size())
                                    .arg(distinta)
                                    .arg(esperadas.value(distinta))));
        }
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.mid(0, 5).join(u"; "_s)));

        // Every break of a column: its labels in the column, one line from its words.
        const QHash<QChar, QString> nombres {{u'i', u"ANA"_s}, {u'j', u"BETO"_s}};
        int cortes = 0;
        for (const QChar letra : {u'i', u'j'}) {
            const QList<Leida> &leidas = columnas[letra];
            for (qsizetype k = 0; k + 1 < leidas.size(); ++k) {
                const Leida &queda = leidas.at(k);
                const Leida &sigue = leidas.at(k + 1);
                if (queda.pagina == sigue.pagina)
                    continue;
                ++cortes;
                const QString donde
                    = u"corte de %1 tras la página %2"_s.arg(letra).arg(queda.pagina);
                const auto enSuColumna = [&](const PdfPrueba::Palabra &p) {
                    return (p.caja.center().x() < mitad) == (letra == u'i');
                };
                const QList<PdfPrueba::Palabra> abajo = pdf.palabras(queda.pagina);
                const QList<PdfPrueba::Palabra> arriba = pdf.palabras(sigue.pagina);
                QVERIFY2(std::any_of(abajo.cbegin(), abajo.cend(),
                                     [&](const PdfPrueba::Palabra &p) {
                                         return p.texto == u"(MORE)" && enSuColumna(p)
                                             && std::abs(p.caja.top() - queda.caja.top() - 13.8)
                                             < 1;
                                     }),
                         qPrintable(donde));
                const auto contd = std::find_if(
                    arriba.cbegin(), arriba.cend(), [&](const PdfPrueba::Palabra &p) {
                        return p.texto == u"(CONT'D)" && enSuColumna(p)
                            && std::abs(sigue.caja.top() - p.caja.top() - 13.8) < 1;
                    });
                QVERIFY2(contd != arriba.cend(), qPrintable(donde));
                QVERIFY2(std::any_of(arriba.cbegin(), arriba.cend(),
                                     [&](const PdfPrueba::Palabra &p) {
                                         return p.texto == nombres.value(letra)
                                             && std::abs(p.caja.top() - contd->caja.top()) < 1
                                             && p.caja.right() < contd->caja.left();
                                     }),
                         qPrintable(donde));
            }
        }
        // The taller column runs over at least one sheet's foot.
        QVERIFY(cortes >= 1);

        // On screen, no line lies below its sheet's text area.
        QTRY_VERIFY(!vista.modoPintura().imprimiendo);
        QTRY_COMPARE(editor->control().hojas.value(), hojas);
        vista.disposicion()->asegurar();
        for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
            const QTextLayout *capa = b.layout();
            for (int i = 0; b.isVisible() && i < capa->lineCount(); ++i) {
                const qreal arriba = capa->position().y() + capa->lineAt(i).y();
                const int hoja = int(std::floor((arriba + 1) / 828));
                QVERIFY2(hoja < hojas && arriba + EstiloGuion::altoRenglon <= hoja * 828 + 648 + 1,
                         qPrintable(u"línea de «%1» en %2"_s.arg(b.text().left(20)).arg(arriba)));
            }
        }
    }

    // Without a replacement the lookup goes to Qt Positioning and always ends: with a position
    // or, here without a positioning service, with none.
    // A right-aligned or centred line is placed by what it shows: the blanks it ends with, which
    // the readers keep as the writer typed them, neither move a transition off the column's right
    // edge nor an act heading or a dual-dialogue speech off its centre, on screen and on paper.
    void unaLineaAlineadaSeColocaSinLosBlancosDelFinal_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("lado"); // of a dual dialogue; none outside one
        for (const QString &formato : {u"guion"_s, u"fdx"_s}) {
            const QList<std::tuple<const char *, QString, QString>> lineas {
                {"transición, un espacio", u"transition"_s, u"CUT TO: "_s},
                {"transición, seis espacios", u"transition"_s, u"CUT TO:      "_s},
                {"transición, dos tabuladores", u"transition"_s, u"CUT TO:\t\t"_s},
                {"transición, espacio de no separación", u"transition"_s, u"CUT TO:\u00a0"_s},
                {"acto, seis espacios", u"act"_s, u"ACTO DOS      "_s},
                {"acto, un tabulador", u"act"_s, u"ACTO DOS\t"_s},
            };
            for (const auto &[nombre, tipo, texto] : lineas)
                QTest::newRow(qPrintable(formato + u": "_s + QString::fromUtf8(nombre)))
                    << formato << tipo << texto << QString();
        }
        QTest::newRow("guion: diálogo doble a la derecha, tres espacios")
            << u"guion"_s << u"dialogue"_s << u"Corta la cebolla.   "_s << u"derecha"_s;
        QTest::newRow("guion: diálogo doble a la izquierda, un tabulador")
            << u"guion"_s << u"dialogue"_s << u"Corta la cebolla.\t"_s << u"izquierda"_s;
    }

    void unaLineaAlineadaSeColocaSinLosBlancosDelFinal()
    {
        QFETCH(QString, formato);
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, lado);
        const QString ruta
            = escribirLineaAlineada(m_entorno.locales.path(), formato, tipo, texto, lado);
        QVERIFY(!ruta.isEmpty());
        EditorNativo *editor = nullptr;
        if (formato == u"guion") {
            editor = abrir(u"archivo:"_s + ruta);
            QVERIFY(editor);
        } else {
            editor = abrir(escribirGuion(m_entorno.locales.path(), u"Base"_s, {QString(), 1}));
            QVERIFY(editor);
            Tareas::esperar(editor->sesion().importar(formato, ruta));
        }
        const QList<Renglon> renglones = editor->sesion().renglones();
        // The blanks stay in the line's text.
        const auto linea
            = std::find_if(renglones.cbegin(), renglones.cend(),
                           [&](const Renglon &r) { return r.tipo == tipo && r.texto() == texto; });
        QVERIFY(linea != renglones.cend());
        const QString id = linea->id;
        QTRY_VERIFY(editor->editor()->vista().posiciones().contains(id));

        // Where the line's text must stand in the text column: its right end at the column's
        // edge, or its middle at the middle of the column (of its side, in a dual dialogue).
        const auto [borde, ancho] = DisposicionGuion::franjaColumna(lado);
        const bool aLaDerecha = tipo == u"transition";
        const qsizetype visibles = texto.size() - Blancos::espaciosFinales(texto).size();
        const QString mostrado = texto.left(visibles);
        const auto colocada = [&](qreal izquierda, qreal derecha) {
            return aLaDerecha ? derecha - (borde + ancho)
                              : (izquierda + derecha) / 2 - (borde + ancho / 2);
        };

        // On screen: the paragraph's only line, from its first character to its last shown one.
        VistaGuion &vista = editor->editor()->vista();
        vista.disposicion()->asegurar();
        QTextBlock bloque = vista.documento()->begin();
        while (bloque.isValid() && bloque.text() != texto)
            bloque = bloque.next();
        QVERIFY(bloque.isValid());
        QCOMPARE(bloque.layout()->lineCount(), 1);
        const QTextLine renglon = bloque.layout()->lineAt(0);
        const qreal enPantalla = colocada(renglon.cursorToX(0), renglon.cursorToX(int(visibles)));

        // On paper: its first and last words as the PDF reader finds them.
        QTRY_COMPARE(editor->control().hojas.value(), 1);
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        const QStringList palabras = mostrado.split(u' ', Qt::SkipEmptyParts);
        const int pagina = pdf.paginas() - 1;
        const QRectF primera = pdf.cajaDe(pagina, palabras.constFirst());
        const QRectF ultima = pdf.cajaDe(pagina, palabras.constLast());
        QVERIFY(!primera.isNull() && !ultima.isNull());
        const qreal margen = EstiloGuion::margenIzquierdo;
        const qreal enPapel = colocada(primera.left() - margen, ultima.right() - margen);
        QVERIFY2(std::abs(enPantalla) < 0.5 && std::abs(enPapel) < 1.5,
                 qPrintable(u"en pantalla %1 pt, en papel %2 pt"_s.arg(enPantalla).arg(enPapel)));
    }

    void laUbicacionSiempreTermina()
    {
        bool terminada = false;
        auto buscar = [&]() -> QCoro::Task<> {
            co_await UbicacionMac::actual(std::chrono::milliseconds(300));
            terminada = true;
        };
        buscar();
        QTRY_VERIFY_WITH_TIMEOUT(terminada, 20000);
    }

    // Spaces that indent a line inside an action, as a Fountain file writes them, reach the
    // printed page: "Room 12" starts ten Courier characters (72 points) right of the action's
    // left edge, in the PDF drawn from the editor's own sheets.
    void laSangriaDeUnaAccionLlegaAlPdf()
    {
        const QString codigo
            = escribirGuion(m_entorno.locales.path(), QStringLiteral("Tarjeta"), {QString(), 1});
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        const QString fuente
            = QStringLiteral(DRAVELIN_DATOS_PRUEBA) + u"/fountain/reales/sangria.fountain"_s;
        Tareas::esperar(editor->sesion().importar(u"fountain"_s, fuente));
        const QList<Renglon> renglones = editor->sesion().renglones();
        const auto tarjeta = std::find_if(renglones.cbegin(), renglones.cend(), [](const auto &r) {
            return r.texto().startsWith(u"The card reads:");
        });
        QVERIFY(tarjeta != renglones.cend());
        QVERIFY2(tarjeta->texto().contains(u"          Room 12"), qPrintable(tarjeta->texto()));

        // The sheets show the imported lines before they are printed.
        const QString id = tarjeta->id;
        QTRY_VERIFY(editor->editor()->vista().posiciones().contains(id));
        QTRY_COMPARE(editor->control().hojas.value(), 1);
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        const int pagina = pdf.paginas() - 1;
        const QRectF the = pdf.cajaDe(pagina, u"The"_s);
        const QRectF room = pdf.cajaDe(pagina, u"Room"_s);
        const QRectF noon = pdf.cajaDe(pagina, u"Noon"_s);
        QVERIFY(!the.isNull() && !room.isNull() && !noon.isNull());
        QVERIFY2(std::abs(room.left() - the.left() - 72) < 1.5,
                 qPrintable(QString::number(room.left() - the.left())));
        QVERIFY(std::abs(noon.left() - room.left()) < 0.5);
        QVERIFY(room.top() > the.top() && noon.top() > room.top());
    }
};

REGISTRAR_PRUEBA(tst_PdfGuion)
#include "tst_PdfGuion.moc"
