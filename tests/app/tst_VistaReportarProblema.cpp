#include "aplicacion/VistaReportarProblema.h"

#include "EntornoSesion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "menus/ReportePendiente.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One report as the stand-in kept it: its Content-Type and its body.
struct Reporte
{
    QString tipo;
    QByteArray cuerpo;
    QJsonValue usuario;
};

QList<Reporte> reportes(ServicioPrueba &servicio)
{
    QList<Reporte> lista;
    for (const QJsonValue &v : servicio.gancho("GET", "problemas").toArray()) {
        const QJsonObject o = v.toObject();
        lista.append({o.value("tipo").toString(),
                      QByteArray::fromBase64(o.value("cuerpo").toString().toLatin1()),
                      o.value("usuario")});
    }
    return lista;
}

// Gives an empty string when the type lacks this exact prefix, which then fails the boundary
// checks in the tests.
QString limiteDe(const QString &tipo)
{
    const QString prefijo = QStringLiteral("multipart/form-data; boundary=");
    return tipo.startsWith(prefijo) ? tipo.mid(prefijo.size()) : QString();
}

// One text part as it travels: the boundary line, the header, a blank line, the value and a line
// break. Breaks are CR LF, and the value's bytes go in unchanged, so a test passes it already
// trimmed.
QByteArray campo(const QByteArray &limite, const char *nombre, const QByteArray &valor)
{
    return "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + nombre + "\"\r\n\r\n"
        + valor + "\r\n";
}

// Types the text with key events: a line break as Return, other characters as the text they give.
void teclear(QWidget *destino, const QString &texto)
{
    // Characters from 128 up have no key code to send, so they go as the text of an unknown key. A
    // combining accent such as U+0301 is a separate QChar and therefore a separate key event after
    // its letter.
    for (const QChar c : texto) {
        if (c == u'\n')
            QTest::keyClick(destino, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(destino, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The sides are in pixels; the ratio does not change them, just how many points they stand for.
// 1600×1200 with ratio 2 is an image of 800×600 points.
QImage imagen(int ancho, int alto, qreal proporcion = 1)
{
    QImage resultado(ancho, alto, QImage::Format_ARGB32);
    resultado.fill(QColor(30, 120, 200));
    resultado.setDevicePixelRatio(proporcion);
    return resultado;
}

// Reads the size from the PNG header without decoding the pixels. Bytes that are not a PNG give an
// invalid size, so the caller's comparison fails.
QSize tamanoPng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader lector(&buffer, "png");
    return lector.size();
}

} // namespace

// The problem report: the form's rules, the multipart body the stand-in receives, the PNG and
// the capture of the main window.
class tst_VistaReportarProblema : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    struct Ventana
    {
        // Declared before the view because the constructor passes its address as the parent; as
        // parent it also deletes the view.
        QWidget ventana;
        VistaReportarProblema *vista;
        Ventana()
            : vista(new VistaReportarProblema(&ventana))
        {
            ventana.show();
            // A child gets the keyboard focus only while its window is active, and several tests
            // call setFocus() right after this.
            if (!QTest::qWaitForWindowActive(&ventana))
                QFAIL("La ventana no llegó a activarse.");
        }
        // The children are found by object name, so renaming one in the view makes these accessors
        // return null.
        QPlainTextEdit *descripcion() const
        {
            return vista->findChild<QPlainTextEdit *>("descripcion");
        }
        QPushButton *enviar() const { return vista->findChild<QPushButton *>("enviar"); }
        QCheckBox *adjuntar() const { return vista->findChild<QCheckBox *>("adjuntar"); }
        bool enviado() const { return vista->m_enviado; }
        QString error() const { return vista->findChild<QLabel *>("error")->text(); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar() answers with a text, and an empty one means that the environment started.
        QVERIFY2(m_entorno.iniciar("tst_VistaReportarProblema").isEmpty(), "entorno");
    }
    void init()
    {
        // ReportePendiente is shared by all the tests, and sending or capturing changes it, so it
        // is filled again before each one. These values come back in the expected bodies, and
        // 120×60 as the size of the sent PNG.
        m_entorno.reiniciar();
        ReportePendiente::captura() = imagen(120, 60);
        ReportePendiente::pagina() = QStringLiteral("App de Linux · inicio");
        ReportePendiente::pantalla() = QStringLiteral("1180x820");
    }

    void cincoCaracteresVisibles_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("cuatro letras entre blancos") << " \n abcd \n\n " << false;
        QTest::newRow("cinco letras") << "\n abcde  " << true;
        // Four letters with their accents are eight UTF-16 units. A count of units would enable
        // the button here; a count of characters gives four and leaves it disabled.
        QTest::newRow("cuatro con acento combinado") << u"e\u0301e\u0301e\u0301e\u0301"_s << false;
        QTest::newRow("cinco con acento combinado")
            << u"e\u0301e\u0301e\u0301e\u0301e\u0301"_s << true;
    }

    // The send button waits for five user-perceived characters once the ends are trimmed.
    void cincoCaracteresVisibles()
    {
        QFETCH(QString, texto);
        QFETCH(bool, habilitado);
        Ventana v;
        QVERIFY(!v.enviar()->isEnabled());
        QCOMPARE(v.enviar()->text(), u"Enviar reporte");
        v.descripcion()->setFocus();
        teclear(v.descripcion(), texto);
        // Confirms that the blanks and line breaks arrived as typed, so the button is judged on
        // the intended text.
        QCOMPARE(v.descripcion()->toPlainText(), texto);
        QCOMPARE(v.enviar()->isEnabled(), habilitado);
    }

    // Without the capture the body holds the three fields and the closing boundary, nothing else.
    void sinCapturaTresCamposYElCierre()
    {
        Ventana v;
        QVERIFY(v.adjuntar()->isChecked());
        // A click lands on the widget's centre by default, which can miss a check box wider than
        // its label. Five pixels from the left, at mid-height, hits the box itself.
        QTest::mouseClick(v.adjuntar(), Qt::LeftButton, {}, QPoint(5, v.adjuntar()->height() / 2));
        QVERIFY(!v.adjuntar()->isChecked());
        QCOMPARE(v.vista->findChild<QLabel *>("imagen")->property("opacidad").toDouble(), 0.35);
        // The blanks at both ends are deliberate: the body below must hold the description without
        // them.
        teclear(v.descripcion(), u"  Se cerró al exportar. "_s);
        QTest::mouseClick(v.enviar(), Qt::LeftButton);
        QTRY_VERIFY(v.enviado());

        const QList<Reporte> lista = reportes(m_entorno.servicio);
        QCOMPARE(lista.size(), 1);
        // The boundary differs in each report, so it is taken from the received header and the
        // expected body is built around it.
        const QByteArray limite = limiteDe(lista.first().tipo).toUtf8();
        // After the prefix come uppercase hexadecimal digits in groups of 8, 4, 4, 4 and 12;
        // lowercase digits would fail.
        QVERIFY(QRegularExpression(u"^Tavorline-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s)
                    .match(QString::fromUtf8(limite))
                    .hasMatch());
        QCOMPARE(lista.first().cuerpo,
                 campo(limite, "descripcion", "Se cerró al exportar.")
                     + campo(limite, "pagina", "App de Linux · inicio")
                     + campo(limite, "pantalla", "1180x820") + "--" + limite + "--\r\n");
        QCOMPARE(lista.first().usuario.toInteger(), m_entorno.ana.id);
        // Sent: the capture is spent, the page and size stay for the next report.
        QVERIFY(!ReportePendiente::captura());
        QCOMPARE(ReportePendiente::pagina(), u"App de Linux · inicio");
    }

    // With the capture the image goes last, as "captura.png" of type image/png.
    void conCapturaLaImagenVaAlFinal()
    {
        Ventana v;
        QTest::keyClicks(v.descripcion(), "No guarda nada");
        // Return outside the description sends.
        v.adjuntar()->setFocus();
        QTest::keyClick(v.adjuntar(), Qt::Key_Return);
        QTRY_VERIFY(v.enviado());

        const Reporte reporte = reportes(m_entorno.servicio).constFirst();
        const QByteArray limite = limiteDe(reporte.tipo).toUtf8();
        const QByteArray inicio = campo(limite, "descripcion", "No guarda nada")
            + campo(limite, "pagina", "App de Linux · inicio")
            + campo(limite, "pantalla", "1180x820") + "--" + limite
            + "\r\nContent-Disposition: form-data; name=\"captura\"; "
              "filename=\"captura.png\"\r\nContent-Type: image/png\r\n\r\n";
        // The first line break ends the image part and does not belong to the PNG, so it is
        // counted here and left out of the bytes cut below.
        const QByteArray cierre = "\r\n--" + limite + "--\r\n";
        QVERIFY(reporte.cuerpo.startsWith(inicio));
        QVERIFY(reporte.cuerpo.endsWith(cierre));
        // What lies between the known start and end is the image. With a start of 400 bytes, an
        // end of 60 and a body of 1,000, it is the 540 bytes from position 400.
        const QByteArray png = reporte.cuerpo.mid(
            inicio.size(), reporte.cuerpo.size() - inicio.size() - cierre.size());
        QCOMPARE(tamanoPng(png), QSize(120, 60));
        QVERIFY(v.vista->findChild<QWidget *>("gracias")->isVisible());
    }

    // A long description goes as its first 5,000 characters.
    void seCortaEnCincoMil()
    {
        Ventana v;
        // Set directly, as 6,000 key events would add time and nothing to the check.
        v.descripcion()->setPlainText(QString(6000, u'a'));
        QTest::mouseClick(v.enviar(), Qt::LeftButton);
        QTRY_VERIFY(v.enviado());
        const Reporte reporte = reportes(m_entorno.servicio).constFirst();
        // The blank line before and the boundary after pin the length: 4,999 or 5,001 letters
        // would not match.
        QVERIFY(reporte.cuerpo.contains(QByteArray("\r\n\r\n" + QByteArray(5000, 'a') + "\r\n--")));
        QVERIFY(!reporte.cuerpo.contains(QByteArray(5001, 'a')));
    }

    void png_data()
    {
        QTest::addColumn<QImage>("imagen");
        QTest::addColumn<QSize>("tamano");
        // Reduced to 2,000 wide, the height is 1000 × 2000 / 3000 = 666.67, and the fraction is
        // dropped, not rounded up.
        QTest::newRow("3000×1000 puntos") << imagen(3000, 1000) << QSize(2000, 666);
        QTest::newRow("800×600 puntos") << imagen(800, 600) << QSize(800, 600);
        // 1,600 pixels are below the limit, so what halves this image is its ratio of 2, not the
        // maximum width.
        QTest::newRow("800×600 puntos en pantalla densa")
            << imagen(1600, 1200, 2) << QSize(800, 600);
    }

    // One pixel per point, at most 2,000 points wide.
    void png()
    {
        QFETCH(QImage, imagen);
        QFETCH(QSize, tamano);
        const std::optional<QByteArray> bytes = VistaReportarProblema::png(imagen);
        QVERIFY(bytes);
        QCOMPARE(tamanoPng(*bytes), tamano);
    }

    // Signed out, the report goes without a token; each report has a boundary of its own.
    void sinSesionNoHayAutorizacion()
    {
        Cuenta::shared().setToken(std::nullopt);
        // Each pass builds a new form, as the previous one already shows its report as sent.
        for (int i = 0; i < 2; ++i) {
            Ventana v;
            QTest::keyClicks(v.descripcion(), "Otra vez falla");
            QTest::mouseClick(v.enviar(), Qt::LeftButton);
            QTRY_VERIFY(v.enviado());
        }
        // Reads the requests themselves, with their headers, since the kept reports carry no
        // headers besides the type.
        const QJsonArray peticiones = m_entorno.servicio.peticiones("problemas", "POST");
        QCOMPARE(peticiones.size(), 2);
        for (const QJsonValue &p : peticiones)
            QVERIFY(!p.toObject().value("cabeceras").toObject().contains("authorization"));
        const QList<Reporte> lista = reportes(m_entorno.servicio);
        QVERIFY(!limiteDe(lista.at(0).tipo).isEmpty());
        QVERIFY(limiteDe(lista.at(0).tipo) != limiteDe(lista.at(1).tipo));
        QVERIFY(lista.at(0).cuerpo.startsWith(
            QByteArray("--" + limiteDe(lista.at(0).tipo).toUtf8() + "\r\n")));
        QVERIFY(lista.at(0).usuario.isNull());
    }

    // A token the service no longer takes is an error in the form; nobody is signed out.
    void noAutenticadoEsUnErrorSinCerrarSesion()
    {
        Cuenta::shared().setToken(QStringLiteral("caducado"));
        Ventana v;
        teclear(v.descripcion(), u"Se borró mi escena"_s);
        QTest::mouseClick(v.enviar(), Qt::LeftButton);
        QTRY_COMPARE(v.error(),
                     u"No se pudo enviar el reporte: La sesión ya no es válida. "
                     u"Vuelve a iniciar sesión.");
        // After the refusal the token and the text must be intact and the button ready, so the
        // user can try again without retyping.
        QVERIFY(!v.enviado());
        QCOMPARE(Cuenta::shared().token(), std::optional<QString>(u"caducado"_s));
        QCOMPARE(v.descripcion()->toPlainText(), u"Se borró mi escena");
        QVERIFY(v.enviar()->isEnabled());
        QCOMPARE(v.enviar()->text(), u"Enviar reporte");
    }

    // A dropped image file replaces the capture once it has loaded, and goes with the report.
    void soltarUnArchivoDeImagen()
    {
        // Removes the capture that init() left, so the form opens with no image and its check box
        // hidden.
        ReportePendiente::captura().reset();
        // Must outlive the loading of the image, which ends after the drop has been handled.
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("pantalla.png"));
        QVERIFY(imagen(300, 200).save(ruta));
        Ventana v;
        QVERIFY(!v.adjuntar()->isVisible());
        QWidget *seccion = v.vista->findChild<QWidget *>("seccionCaptura");
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(ruta)});
        const QPoint punto = seccion->rect().center();
        // The events are built by hand and sent straight to the section, in the order of a real
        // drag: the entry has to be accepted before a drop can follow.
        QDragEnterEvent entrada(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(seccion, &entrada);
        QVERIFY(entrada.isAccepted());
        QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(seccion, &suelta);
        QVERIFY(suelta.isAccepted());
        // Accepting the drop does not mean that the image is ready; the check box appears once it
        // has loaded.
        QTRY_VERIFY(v.adjuntar()->isVisible());
        QVERIFY(v.adjuntar()->isChecked());

        teclear(v.descripcion(), u"Mira la imagen"_s);
        QTest::mouseClick(v.enviar(), Qt::LeftButton);
        QTRY_VERIFY(v.enviado());
        QVERIFY(
            reportes(m_entorno.servicio).constFirst().cuerpo.contains("filename=\"captura.png\""));
    }

    // The capture takes the main window, its frame size and where the user is.
    void capturarLaVentanaPrincipal()
    {
        // Emptied first, so that finding a capture afterwards proves that capturar() took it.
        ReportePendiente::captura().reset();
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        ReportePendiente::capturar();
        QVERIFY(ReportePendiente::captura());
        // The capture is in pixels and the window in points: on a screen of ratio 2, a window of
        // 1180×820 gives 2360×1640 pixels, which divided by 2 match again.
        QCOMPARE(ReportePendiente::captura()->size()
                     / ReportePendiente::captura()->devicePixelRatio(),
                 ventana.size());
        // The frame includes the title bar and borders where the desktop draws them, so it can be
        // larger than the size compared above.
        const QRect marco = ventana.frameGeometry();
        QCOMPARE(ReportePendiente::pantalla(),
                 QString::number(marco.width()) + u'x' + QString::number(marco.height()));
        QCOMPARE(ReportePendiente::pagina(), u"App de Linux · inicio");
    }
};

REGISTRAR_PRUEBA(tst_VistaReportarProblema)
#include "tst_VistaReportarProblema.moc"
