/*
 * Checks page headers, footers and the watermark in three stages. First come the cells computed
 * from a page index, a configuration and the script's data; then their position, colour and ink
 * when painted on a blank image; last, a real editor whose canvas must paint the same pixels. The
 * image helpers turn smoothing off on both sides, which is what makes exact comparison possible.
 * The final case also edits a footer through its sheet and follows it to the canvas and into the
 * saved script.
 */
#include "impresion/EncabezadosPagina.h"

#include "EntornoSesion.h"
#include "GuionImpreso.h"

#include "ajustes/VistaEncabezados.h"
#include "aplicacion/Areas.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using Casilla = EncabezadosPagina::Casilla;
using Datos = EncabezadosPagina::Datos;

namespace {

// One sheet in points, 612 by 792, which is 8.5 by 11 inches at 72 points per inch. The images use
// one pixel per point, so distances in points can be compared directly with pixel positions.
constexpr int anchoHoja = 612;
constexpr int altoHoja = 792;

// Fixed values for the fields, so the expected texts can be written out in the tables. Without an
// argument there is no revision at all, which is different from an empty one.
Datos datosDePrueba(std::optional<QString> revision = std::nullopt)
{
    Datos datos;
    datos.titulo = QStringLiteral("Título X");
    datos.autor = QStringLiteral("Ana");
    datos.version = QStringLiteral("2");
    datos.fecha = QStringLiteral("1 de enero de 2025");
    datos.revision = revision;
    return datos;
}

// Flattens each cell to "zone/side/text", for example "pie/centro/5", so that a failed comparison
// prints something readable and the order of the cells is checked too.
QStringList comoTextos(const QList<Casilla> &casillas)
{
    QStringList textos;
    for (const Casilla &casilla : casillas)
        textos.append(casilla.zona + u'/' + casilla.lado + u'/' + casilla.texto);
    return textos;
}

QImage hojaBlanca(QSize tamano = QSize(anchoHoja, altoHoja))
{
    QImage imagen(tamano, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    return imagen;
}

// The rectangle of the pixels that are not white; empty when there are none.
QRect tinta(const QImage &imagen, const QRect &dentro)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first inked pixel sets the frame. Ink at (10, 5) and (12, 9) gives a frame 3 wide and 5
    // high.
    QRect marco;
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            if (imagen.pixel(x, y) != qRgb(255, 255, 255))
                marco |= QRect(x, y, 1, 1);
    return marco;
}

// The cells drawn alone on a white sheet without smoothing, so every ink pixel has the text's
// exact colour.
QImage dibujadas(const QList<Casilla> &casillas, bool noche = false)
{
    QImage imagen = hojaBlanca();
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::TextAntialiasing, false);
    pintor.setRenderHint(QPainter::Antialiasing, false);
    EncabezadosPagina::dibujar(pintor, casillas, QRectF(0, 0, anchoHoja, altoHoja), noche);
    return imagen;
}

// The script font with its point size used as a pixel size, so a 12 pt font measures 12 pixels
// high. Otherwise the metrics would depend on the screen's resolution and would not match drawings
// made at one pixel per point.
QFont fuenteEnPuntos()
{
    QFont fuente = EstiloGuion::fuente();
    fuente.setPixelSize(qRound(fuente.pointSizeF()));
    return fuente;
}

} // namespace

// Page headers and footers and the watermark: the cells of a sheet, where and in what colour
// they are drawn, and what the page canvas of a real editor draws with them.
class tst_EncabezadosPagina : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // A member and not a local, so that hojaDelLienzo can reach it and cleanup destroys it even
    // when a failed check leaves the test early.
    std::unique_ptr<EditorNativo> m_editor;

    // A sheet of the canvas as it draws it, without smoothing.
    QImage hojaDelLienzo(int indice)
    {
        Lienzo &lienzo = *m_editor->editor()->vista().lienzo();
        // Sheets lie one below another with 36 points between them, so each starts 828 points
        // after the previous one: index 2 begins at margen + 1656.
        const QRectF hoja(lienzo.xHoja(), Lienzo::margen + (altoHoja + 36) * indice, anchoHoja,
                          altoHoja);
        QImage imagen = hojaBlanca();
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::TextAntialiasing, false);
        pintor.setRenderHint(QPainter::Antialiasing, false);
        // Moves the sheet's corner to the image's origin. The clip is set after this, so it is
        // given in canvas coordinates, the same ones pintar receives, and keeps neighbouring
        // sheets out of the image.
        pintor.translate(-hoja.topLeft());
        pintor.setClipRect(hoja);
        lienzo.pintar(pintor, hoja);
        return imagen;
    }

    // Both bands leave room for a line of text: the header's starts at 36 and the band reaches row
    // 69; the footer's starts at 744 and the band covers rows 732 to 791.
    static QRect bandaEncabezado() { return QRect(0, 0, anchoHoja, 70); }
    static QRect bandaPie() { return QRect(0, altoHoja - 60, anchoHoja, 60); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_EncabezadosPagina").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        // Night mode lives in the settings and would change the ink colour, so each case starts
        // without it.
        QSettings().remove("modoNoche");
    }
    void cleanup()
    {
        // The editor goes first, so no window is left to react when night mode is reset. The
        // signal is emitted by hand because the setting is removed directly through QSettings,
        // which announces nothing.
        m_editor.reset();
        QSettings().remove("modoNoche");
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
    }

    void lasCasillasDeUnaHoja_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QStringList>("casillas");
        const QString sinRevision;
        // Page indices start at zero and the printed number at one, so index 5 gives "6.". The
        // default right header is "{revisión}   {página}."; without a revision its leading spaces
        // are trimmed away.
        QTest::newRow("por defecto en la sexta")
            << 5 << QJsonObject {} << sinRevision << QStringList {"encabezado/derecha/6."};
        // The first page has no header by default, not even an empty cell.
        QTest::newRow("por defecto en la primera")
            << 0 << QJsonObject {} << sinRevision << QStringList {};
        // The first page hides its number but not the revision: the text stays and "1." is left
        // out.
        QTest::newRow("primera con cambios de revisión")
            << 0 << QJsonObject {} << "REV. AZUL" << QStringList {"encabezado/derecha/REV. AZUL"};
        QTest::newRow("sexta con cambios de revisión")
            << 5 << QJsonObject {} << "REV. AZUL"
            << QStringList {"encabezado/derecha/REV. AZUL   6."};
        QTest::newRow("también en la primera")
            << 0 << QJsonObject {{"encabezado_sin_primera_pagina", false}} << sinRevision
            << QStringList {"encabezado/derecha/1."};
        // Only a real false puts the header on the first page. A 0 is not a boolean, so the
        // default holds and there is no cell.
        QTest::newRow("sin primera que no es booleano")
            << 0 << QJsonObject {{"encabezado_sin_primera_pagina", 0}} << sinRevision
            << QStringList {};
        // Turning numbers off removes the field together with the full stop after it: "Pág.
        // {página}." becomes "Pág.", and "{página}." becomes empty and yields no cell.
        QTest::newRow("sin números de página")
            << 3
            << QJsonObject {{"mostrar_numero_pagina", false},
                            {"encabezado",
                             QJsonObject {{"izquierda", "Pág. {página}."},
                                          {"derecha", "{página}."}}}}
            << sinRevision << QStringList {"encabezado/izquierda/Pág."};
        QTest::newRow("sin números, la revisión queda")
            << 3 << QJsonObject {{"mostrar_numero_pagina", false}} << "REV"
            << QStringList {"encabezado/derecha/REV"};
        // Field names match whatever their case or accents, so "{PÁGINA}-{Pagina}" gives "6-6". An
        // unknown field such as {capítulo} stays as it was written.
        QTest::newRow("campos en mayúsculas y sin acentos")
            << 5
            << QJsonObject {{"encabezado",
                             QJsonObject {{"izquierda", "{PÁGINA}-{Pagina}"},
                                          {"centro", "{TITULO} {capítulo}"},
                                          {"derecha", "{Versión}/{AUTOR}"}}}}
            << sinRevision
            << QStringList {"encabezado/izquierda/6-6", "encabezado/centro/Título X {capítulo}",
                            "encabezado/derecha/2/Ana"};
        // A header dictionary replaces the default as a whole. The right side is missing here and
        // stays empty; it does not fall back to the page number.
        QTest::newRow("sólo la izquierda")
            << 5 << QJsonObject {{"encabezado", QJsonObject {{"izquierda", "A"}}}} << sinRevision
            << QStringList {"encabezado/izquierda/A"};
        // A number is read as its text. Setting only the footer leaves the default header in
        // place.
        QTest::newRow("un número en una casilla")
            << 5 << QJsonObject {{"pie", QJsonObject {{"centro", 5}}}} << sinRevision
            << QStringList {"encabezado/derecha/6.", "pie/centro/5"};
        // With no revision, "  {revisión}\t " is reduced to blanks, and a cell with only blanks is
        // dropped like an empty one.
        QTest::newRow("espacios y campos vacíos")
            << 5
            << QJsonObject {{"encabezado",
                             QJsonObject {{"izquierda", "  {revisión}\t "}, {"centro", "   "}}}}
            << sinRevision << QStringList {};
        // A header of the wrong type is ignored and the default is used, unlike a dictionary with
        // missing sides.
        QTest::newRow("un encabezado que no es diccionario")
            << 5 << QJsonObject {{"encabezado", "texto"}} << sinRevision
            << QStringList {"encabezado/derecha/6."};
        QTest::newRow("pie con fecha y título")
            << 1
            << QJsonObject {{"pie",
                             QJsonObject {{"izquierda", "{fecha}"},
                                          {"derecha", "{título} — {página}"}}}}
            << sinRevision
            << QStringList {"encabezado/derecha/2.", "pie/izquierda/1 de enero de 2025",
                            "pie/derecha/Título X — 2"};
    }
    void lasCasillasDeUnaHoja()
    {
        QFETCH(int, pagina);
        QFETCH(QJsonObject, configuracion);
        QFETCH(QString, revision);
        // The table's column holds plain strings, so an empty one stands for no revision and is
        // turned into nullopt here.
        const Datos datos
            = datosDePrueba(revision.isEmpty() ? std::nullopt : std::optional(revision));
        QTEST(comoTextos(EncabezadosPagina::casillas(pagina, configuracion, datos)), "casillas");
    }

    void unaCasillaLargaSeLeeHasta200()
    {
        // 300 characters, of which 200 are kept: all 150 of "a" and the first 50 of "b". The
        // change of letter shows that the cut comes at the end.
        const QString larga = QString(150, u'a') + QString(150, u'b');
        const QMap<QString, QString> zona
            = EncabezadosPagina::zona({{"pie", QJsonObject {{"centro", larga}}}}, "pie");
        QCOMPARE(zona.value("centro"), larga.left(200));
        QCOMPARE(zona.value("izquierda"), QString());
        QCOMPARE(EncabezadosPagina::zona({}, "encabezado").value("derecha"),
                 u"{revisión}   {página}.");
    }

    // The right header ends 72 pt from the right edge, its top 36 pt below the top; a footer's
    // top lies 48 pt above the bottom.
    void lasCasillasSeDibujanEnSuSitio()
    {
        const QImage imagen
            = dibujadas({{"encabezado", "derecha", "6."}, {"pie", "izquierda", "Pie"}});
        const QFontMetricsF medidas(fuenteEnPuntos());
        // The tight rectangle is relative to the baseline, so its top is negative for these
        // letters. Adding the ascent to the line's top gives the baseline, and adding the
        // rectangle's top gives the first inked row.
        const QRectF seis = medidas.tightBoundingRect("6.");
        const qreal x = anchoHoja - 72 - medidas.horizontalAdvance("6.");
        const QRect encabezado = tinta(imagen, bandaEncabezado());
        QVERIFY(!encabezado.isEmpty());
        // QRect::right() is the last inked column, so one is added to get the edge that the
        // metrics measure. The tolerance of 1.5 pixels leaves room for rounding glyphs to whole
        // pixels.
        QVERIFY(qAbs(encabezado.right() + 1 - (x + seis.right())) <= 1.5);
        QVERIFY(qAbs(encabezado.top() - (36 + medidas.ascent() + seis.top())) <= 1.5);

        const QRectF pie = medidas.tightBoundingRect("Pie");
        const QRect tintaPie = tinta(imagen, bandaPie());
        QVERIFY(!tintaPie.isEmpty());
        QVERIFY(qAbs(tintaPie.top() - (altoHoja - 48 + medidas.ascent() + pie.top())) <= 1.5);
        // The left side starts at 108 points, a wider margin than the 72 on the right.
        QVERIFY(qAbs(tintaPie.left() - (108 + pie.left())) <= 1.5);
    }

    void elColorSigueALaNocheYALaImpresion_data()
    {
        QTest::addColumn<bool>("noche");
        QTest::addColumn<bool>("imprimiendo");
        QTest::addColumn<QColor>("color");
        QTest::newRow("de día") << false << false << QColor(0x3f, 0x3f, 0x46);
        QTest::newRow("de noche en pantalla") << true << false << QColor(0xa1, 0xa1, 0xaa);
        QTest::newRow("de noche al imprimir") << true << true << QColor(0x3f, 0x3f, 0x46);
    }
    void elColorSigueALaNocheYALaImpresion()
    {
        QFETCH(bool, noche);
        QFETCH(bool, imprimiendo);
        QSettings().setValue("modoNoche", noche);
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
        // The setting and the kind of painting decide together: night counts on screen, but when
        // printing the result is false and the ink is the daytime grey.
        const bool nocheDelDibujo = EstiloGuion::modoNoche(EstiloGuion::ModoPintura {imprimiendo});
        // The letter H has thick straight stems, which give pixels of the full text colour.
        const QImage imagen = dibujadas({{"encabezado", "derecha", "HHHH"}}, nocheDelDibujo);
        const QRect marco = tinta(imagen, bandaEncabezado());
        QVERIFY(!marco.isEmpty());
        // Smoothed edges blend the colour with the white paper; the stems hold it whole.
        QRgb masOscuro = qRgb(255, 255, 255);
        for (int y = marco.top(); y <= marco.bottom(); ++y)
            for (int x = marco.left(); x <= marco.right(); ++x)
                if (qGray(imagen.pixel(x, y)) < qGray(masOscuro))
                    masOscuro = imagen.pixel(x, y);
        QTEST(QColor(masOscuro), "color");
    }

    // The watermark stays on its sheet and rises from lower left to upper right.
    void laMarcaDeAguaQuedaEnLaHojaYSube()
    {
        // The sheet sits inside a larger image, with 100 pixels free on the left, 120 above, 108
        // on the right and 128 below. Any ink that leaves the sheet lands there and is counted,
        // not lost at the image's edge.
        const QRect hoja(100, 120, anchoHoja, altoHoja);
        QImage imagen = hojaBlanca(QSize(820, 1040));
        {
            // The inner block ends the painter before the pixels are read.
            QPainter pintor(&imagen);
            EncabezadosPagina::dibujarMarcaAgua(
                pintor, QStringLiteral("BORRADOR BORRADOR BORRADOR BORRADOR"), hoja, false);
        }
        int fuera = 0;
        qint64 sumaIzquierda = 0, cuentaIzquierda = 0, sumaDerecha = 0, cuentaDerecha = 0;
        for (int y = 0; y < imagen.height(); ++y) {
            for (int x = 0; x < imagen.width(); ++x) {
                if (imagen.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                if (!hoja.contains(x, y)) {
                    ++fuera;
                    continue;
                }
                // Only the outer thirds are compared: columns below 304 on the left and from 508
                // on the right. The middle third tells nothing about the slope.
                if (x < hoja.left() + anchoHoja / 3) {
                    sumaIzquierda += y;
                    ++cuentaIzquierda;
                } else if (x >= hoja.left() + 2 * anchoHoja / 3) {
                    sumaDerecha += y;
                    ++cuentaDerecha;
                }
            }
        }
        QCOMPARE(fuera, 0);
        QVERIFY(cuentaIzquierda > 0 && cuentaDerecha > 0);
        // Rows grow downwards, so a larger average on the left means the text starts low and rises
        // to the right.
        QVERIFY(double(sumaIzquierda) / cuentaIzquierda > double(sumaDerecha) / cuentaDerecha);
        // Faint: black at 9 % over white.
        QRgb masOscuro = qRgb(255, 255, 255);
        // The pixels are opaque greys, so the smallest QRgb value is also the darkest.
        for (int y = hoja.top(); y <= hoja.bottom(); ++y)
            for (int x = hoja.left(); x <= hoja.right(); ++x)
                masOscuro = qMin(masOscuro, imagen.pixel(x, y));
        // 255 × 0.91 is 232.05, so the darkest red has to lie between 230 and 234.
        QVERIFY(qAbs(qRed(masOscuro) - qRound(255 * 0.91)) <= 2);
    }

    void unaMarcaVaciaNoDibujaNada()
    {
        QImage imagen = hojaBlanca();
        {
            QPainter pintor(&imagen);
            EncabezadosPagina::dibujarMarcaAgua(pintor, QString(), QRectF(0, 0, 612, 792), false);
        }
        QVERIFY(tinta(imagen, imagen.rect()).isEmpty());
    }

    // On a real editor the canvas draws the cells of each sheet, and a saved footer appears on
    // every sheet from the second and in the script's file.
    void elLienzoDibujaLosEncabezadosGuardados()
    {
        const QString codigo = GuionImpreso::escribirGuion(QDir(m_entorno.locales.path()), "Siete",
                                                           {QString(), 150, false, false});
        QVERIFY(!codigo.isEmpty());
        // The code is the file's path behind the prefix "archivo:". The bare path is kept to read
        // the saved script at the end.
        const QString ruta = codigo.mid(QStringLiteral("archivo:").size());
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        QVERIFY(QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000));
        // The seven sheets must be laid out before drawing, since the checks below go up to index
        // 6.
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->control().hojas.value(), 7, 10000);

        const QImage sexta = hojaDelLienzo(5);
        const QImage esperada = dibujadas({{"encabezado", "derecha", "6."}});
        // The canvas and the cell drawn alone must agree pixel for pixel, which also shows that no
        // body text enters the band.
        QCOMPARE(sexta.copy(bandaEncabezado()), esperada.copy(bandaEncabezado()));
        QVERIFY(tinta(hojaDelLienzo(0), bandaEncabezado()).isEmpty());

        m_editor->control().acciones().abrir(QStringLiteral("encabezados"));
        auto *hoja = qobject_cast<VistaEncabezados *>(
            m_editor->hojas().mostrada(QStringLiteral("encabezados")));
        QVERIFY(hoja);
        QVERIFY(QTest::qWaitForWindowExposed(hoja));
        auto *centro = hoja->findChild<QLineEdit *>("pie-centro");
        // The click puts the focus on the footer's centre box, and the insert button then writes
        // its field there.
        QTest::mouseClick(centro, Qt::LeftButton);
        QTest::mouseClick(hoja->findChild<QPushButton *>("insertar-Título"), Qt::LeftButton);
        QCOMPARE(centro->text(), u"{título}");
        QTest::mouseClick(hoja->findChild<QPushButton *>("guardar"), Qt::LeftButton);
        // The sheet closes by itself after saving, though not necessarily within the click.
        QTRY_VERIFY(!m_editor->hojas().mostrada(QStringLiteral("encabezados")));

        const QString titulo = m_editor->sesion().titulo();
        QCOMPARE(titulo, u"Siete");
        // The box holds "{título}", but the canvas must show the title itself, so the expected
        // drawing uses the resolved text.
        const QImage pieEsperado = dibujadas({{"pie", "centro", titulo}}).copy(bandaPie());
        // Only the second sheet is waited for. Once it shows the footer the rest must show it too,
        // so the loop compares without waiting.
        QTRY_COMPARE(hojaDelLienzo(1).copy(bandaPie()), pieEsperado);
        for (int indice = 2; indice < 7; ++indice)
            QCOMPARE(hojaDelLienzo(indice).copy(bandaPie()), pieEsperado);
        // The rule that leaves the first page without a header applies to the footer as well.
        QVERIFY(tinta(hojaDelLienzo(0), bandaPie()).isEmpty());

        // The canvas draws the watermark only when it is on and has a text.
        Lienzo &lienzo = *m_editor->editor()->vista().lienzo();
        const QImage sinMarca = hojaDelLienzo(3);
        // The canvas's configuration is changed in place. hojaDelLienzo paints the sheet anew on
        // each call, so no repaint has to be requested.
        lienzo.datosConfiguracion.insert("marca_agua_activa", true);
        lienzo.datosConfiguracion.insert("marca_agua_texto", "");
        QCOMPARE(hojaDelLienzo(3), sinMarca);
        lienzo.datosConfiguracion.insert("marca_agua_texto", "COPIA");
        QVERIFY(hojaDelLienzo(3) != sinMarca);
        // The text "COPIA" is still there, so this shows that the switch alone is enough to remove
        // the mark.
        lienzo.datosConfiguracion.insert("marca_agua_activa", false);
        QCOMPARE(hojaDelLienzo(3), sinMarca);

        // Reads the script from disk on each call. A file that cannot be opened gives an empty
        // object, so the wait below simply tries again.
        const auto configuracion = [ruta] {
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly))
                return QJsonObject();
            return LectorGuion::leer(archivo.readAll()).value("configuracion").toObject();
        };
        // Saving in the sheet changes the open script first and the file later, so the file gets
        // up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(configuracion().contains("pie"), 15000);
        // All three sides are written, the blank ones as empty strings.
        QCOMPARE(configuracion().value("pie").toObject(),
                 QJsonObject({{"izquierda", ""}, {"centro", "{título}"}, {"derecha", ""}}));
        // The header was not touched, yet its default is written out in full, with the three
        // spaces between its fields.
        QCOMPARE(configuracion().value("encabezado").toObject(),
                 QJsonObject(
                     {{"izquierda", ""}, {"centro", ""}, {"derecha", "{revisión}   {página}."}}));
    }
};

REGISTRAR_PRUEBA(tst_EncabezadosPagina)
#include "tst_EncabezadosPagina.moc"
