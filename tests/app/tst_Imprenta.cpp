/*
 * Drives real web pages in a browser view and checks what gets printed when a page calls print or
 * posts a message to the print bridge. The print dialog is answered in code: the printer is
 * pointed at a PDF file, which the tests read back to measure pages, size and dark pixels. Each
 * test gets a new browser and output file, while the dialog's answer and the service are set up
 * once for the suite.
 */
#include "web/Imprenta.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"
#include "web/PuenteMensajes.h"

#include "EntornoWeb.h"
#include "EscritorioPrueba.h"
#include "PdfPrueba.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

class tst_Imprenta : public QObject
{
    Q_OBJECT

    // The print dialog is answered here for the whole suite.
    EscritorioPrueba m_escritorio;

    EntornoWeb m_entorno;
    QTemporaryDir m_salidas;
    std::unique_ptr<Navegador> m_navegador;
    // Times the print dialog was asked for in the current test; zero proves that nothing got as
    // far as printing.
    int m_elecciones = 0;
    // The dialog's answer reads this when it is called, so each test's new path takes effect
    // without installing the answer again.
    QString m_salida;

    static QByteArray leer(const QString &ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    // True means that the load ended within 20 seconds, not that it succeeded: the flag carried by
    // the signal is not looked at.
    bool ir(const QString &ruta)
    {
        QSignalSpy cargada(m_navegador->pagina(), &QWebEnginePage::loadFinished);
        m_navegador->pagina()->load(m_entorno.servicio.base().resolved(QUrl(ruta)));
        return cargada.wait(20000);
    }

    // Two pages with a word each, the second landscape.
    static QByteArray dosPaginas()
    {
        QBuffer salida;
        salida.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&salida);
        // At 72 dots per inch one unit is one point, so the words start at 72, 144: one inch from
        // the left and two from the top.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        QPainter pintor(&pdf);
        pintor.setFont(QFont(u"Liberation Sans"_s, 28));
        pintor.drawText(QPointF(72, 144), u"PRIMERA"_s);
        // The orientation applies from the next page on, so it has to be set before that page is
        // begun.
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.newPage();
        pintor.drawText(QPointF(72, 144), u"SEGUNDA"_s);
        // Ending the painter completes the document; the buffer read before this would hold an
        // unfinished PDF.
        pintor.end();
        return salida.data();
    }

    // The engine prints a page as pictures of it, so what shows is ink, not text: the share of
    // the sheet that is dark.
    static double tinta(const QImage &imagen)
    {
        // A page that could not be rendered counts as having no ink, which also avoids dividing by
        // zero below.
        if (imagen.isNull())
            return 0;
        qint64 oscuros = 0;
        for (int y = 0; y < imagen.height(); ++y) {
            for (int x = 0; x < imagen.width(); ++x)
                oscuros += qGray(imagen.pixel(x, y)) < 128;
        }
        // The product is taken in 64 bits so a large render cannot overflow. As an example, 10
        // dark pixels in a 100 by 100 image give 0.001.
        return double(oscuros) / (qint64(imagen.width()) * imagen.height());
    }

    // The box around the dark pixels.
    static QRect caja(const QImage &imagen)
    {
        // Uniting a null rectangle with another gives the other, so the first dark pixel starts
        // the box. A blank image returns the null box, which is neither wider than high nor higher
        // than wide and so fails both direction checks.
        QRect marco;
        for (int y = 0; y < imagen.height(); ++y) {
            for (int x = 0; x < imagen.width(); ++x) {
                if (qGray(imagen.pixel(x, y)) < 128)
                    marco = marco.united(QRect(x, y, 1, 1));
            }
        }
        return marco;
    }

    int recibidosDe(const QSignalSpy &espia, const QString &nombre, bool aceptado)
    {
        int cuenta = 0;
        // Each signal carries the handler's name first and whether the message was accepted
        // second; both must match to add one.
        for (const QList<QVariant> &senal : espia)
            cuenta += senal.at(0).toString() == nombre && senal.at(1).toBool() == aceptado;
        return cuenta;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_salidas.isValid());
        const QString fallo = m_entorno.iniciar(u"tst_Imprenta"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_escritorio.imprimirCon([this](QPrinter &impresora, QWidget *ventana) {
            // Counted before the window is checked, so a request without a parent window still
            // shows in the count although it is declined.
            ++m_elecciones;
            if (!ventana)
                return false;
            impresora.setOutputFormat(QPrinter::PdfFormat);
            impresora.setOutputFileName(m_salida);
            return true;
        });
    }
    void init()
    {
        m_entorno.reiniciar();
        m_elecciones = 0;
        // The number keeps growing across tests, so no test can read a PDF left by an earlier one.
        static int numero = 0;
        m_salida = m_salidas.filePath(u"salida%1.pdf"_s.arg(++numero));
        m_navegador = std::make_unique<Navegador>();
        QWebEngineView &vista = *m_navegador->vista();
        vista.resize(800, 600);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
    }
    // The browser goes before the next reset of the environment, so no page of this test is still
    // alive then.
    void cleanup() { m_navegador.reset(); }

    void imprimirLaPagina()
    {
        QVERIFY(ir(u"pro"_s));
        // The spy is made before the script runs, so that the signal cannot be missed.
        QSignalSpy terminada(m_navegador->vista(), &QWebEngineView::printFinished);
        m_navegador->pagina()->runJavaScript(u"window.print()"_s);
        QVERIFY(terminada.wait(30000));
        QCOMPARE(terminada.at(0).at(0).toBool(), true);
        QCOMPARE(m_elecciones, 1);
        const PdfPrueba pdf(leer(m_salida));
        QVERIFY(pdf.valido());
        QVERIFY(pdf.paginas() >= 1);
        // A page count alone would pass with a blank sheet; the ink shows that the content was
        // drawn.
        QVERIFY(tinta(pdf.imagen(0)) > 0.001);
    }

    void unMensajePdfImprimeSusPaginas()
    {
        QVERIFY(ir(u"pro"_s));
        const QByteArray documento = dosPaginas();
        QSignalSpy recibidos(&m_navegador->pagina()->puente(), &PuenteMensajes::recibido);
        m_navegador->pagina()->runJavaScript(
            u"window.webkit.messageHandlers.imprimir.postMessage({tipo: 'pdf', datos: '%1'})"_s.arg(
                QString::fromLatin1(documento.toBase64())));
        QVERIFY(recibidos.wait(20000));
        // Nothing more is waited for here, so the choice and the output file must be complete by
        // the time the wait for the message returns.
        QCOMPARE(m_elecciones, 1);
        const PdfPrueba pdf(leer(m_salida));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 2);
        // Both on the same paper, each page fitted to it: the landscape one turned, so it fills
        // the sheet's height as the upright one does.
        QCOMPARE(pdf.tamano(0), pdf.tamano(1));
        const QImage primera = pdf.imagen(0);
        const QImage segunda = pdf.imagen(1);
        QVERIFY(tinta(primera) > 0.0005);
        QVERIFY(tinta(segunda) > 0.0005);
        // The word of the upright page runs across; that of the landscape page, turned, runs
        // down the sheet.
        const QRect palabra1 = caja(primera);
        const QRect palabra2 = caja(segunda);
        QVERIFY2(palabra1.width() > palabra1.height(),
                 qPrintable(u"%1x%2"_s.arg(palabra1.width()).arg(palabra1.height())));
        QVERIFY2(palabra2.height() > palabra2.width(),
                 qPrintable(u"%1x%2"_s.arg(palabra2.width()).arg(palabra2.height())));
    }

    void unPdfEnUnMarcoNoAlcanzable()
    {
        // The engine shows a PDF in a frame with an opaque origin: the page cannot reach the
        // frame, the bridge leaves it alone, and nothing is printed from it.
        m_entorno.servicio.gancho(
            "POST", u"web/documento"_s,
            QJsonObject {{"base64", QString::fromLatin1(dosPaginas().toBase64())}});
        QVERIFY(ir(u"pro"_s));
        // The flag is cleared before the frame is added, so it can turn true only through this
        // frame's load. The closing 1 gives the script a plain value as its result.
        EntornoWeb::evaluar(*m_navegador->pagina(),
                            u"window.marcoListo = false;"
                            u"var marco = document.createElement('iframe');"
                            u"marco.src = '/pro/documento.pdf';"
                            u"marco.onload = function () { window.marcoListo = true; };"
                            u"document.body.appendChild(marco); 1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            EntornoWeb::evaluar(*m_navegador->pagina(), u"window.marcoListo"_s).toBool(), 20000);
        QCOMPARE(EntornoWeb::evaluar(*m_navegador->pagina(),
                                     u"(function () { try { "
                                     u"document.querySelector('iframe').contentWindow.print; "
                                     u"return 'alcanzable'; } catch (e) { return e.name; } })()"_s)
                     .toString(),
                 u"SecurityError"_s);
        QCOMPARE(m_elecciones, 0);
    }

    void mensajesQueNoImprimenElPdf_data()
    {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("elecciones");
        // A message that is not an object is accepted by the bridge but starts no printing at all.
        // The three rows after it are objects without a usable PDF, and each of them leads to
        // printing the page itself.
        QTest::newRow("texto suelto") << u"'hola'"_s << 0;
        QTest::newRow("base64 rota") << u"{tipo: 'pdf', datos: '%%%no'}"_s << 1;
        QTest::newRow("bytes que no son PDF") << u"{tipo: 'pdf', datos: btoa('hola')}"_s << 1;
        QTest::newRow("otro tipo") << u"{tipo: 'otro'}"_s << 1;
    }
    void mensajesQueNoImprimenElPdf()
    {
        QFETCH(QString, cuerpo);
        QFETCH(int, elecciones);
        QVERIFY(ir(u"pro"_s));
        QSignalSpy recibidos(&m_navegador->pagina()->puente(), &PuenteMensajes::recibido);
        QSignalSpy terminada(m_navegador->vista(), &QWebEngineView::printFinished);
        m_navegador->pagina()->runJavaScript(
            u"window.webkit.messageHandlers.imprimir.postMessage(%1)"_s.arg(cuerpo));
        QVERIFY(recibidos.wait(20000));
        // Accepted in every row: what differs is how the body is handled, not whether the page may
        // send it.
        QCOMPARE(recibidosDe(recibidos, u"imprimir"_s, true), 1);
        QCOMPARE(m_elecciones, elecciones);
        if (elecciones > 0) {
            // The page road.
            QVERIFY(terminada.wait(30000));
            QVERIFY(tinta(PdfPrueba(leer(m_salida)).imagen(0)) > 0.001);
        }
    }

    void deOtroOrigenNoImprime()
    {
        // A second service has a different base address, and giving that as the base of the HTML
        // makes the page belong to another origin.
        ServicioPrueba otro;
        QVERIFY2(otro.iniciar(), qPrintable(otro.error()));
        QSignalSpy recibidos(&m_navegador->pagina()->puente(), &PuenteMensajes::recibido);
        m_navegador->pagina()->setHtml(u"<!doctype html><title>Otro</title><p>Otro sitio</p>"
                                       u"<script>window.addEventListener('load', function () {"
                                       u"window.print(); });</script>"_s,
                                       otro.base());
        QVERIFY(recibidos.wait(20000));
        QCOMPARE(recibidos.at(0).at(0).toString(), u"imprimir"_s);
        // The message does arrive, but marked as not accepted, and the dialog is never asked for.
        QCOMPARE(recibidos.at(0).at(1).toBool(), false);
        QCOMPARE(m_elecciones, 0);
    }
};

REGISTRAR_PRUEBA_WEB(tst_Imprenta)
#include "tst_Imprenta.moc"
