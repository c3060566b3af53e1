/*
 * Checks the breakdown sheets, one per scheduled scene, mostly by where words land on the page.
 * Each case cuts the small production down to its first strips, changes a field if needed, renders
 * it through pdfDe and looks words up by text and position. palabraEn finds a label and aLaDerecha
 * reads the value beside it, so a test can tie a value to its field without knowing exact
 * coordinates. Positions are in points from the top left of a 612-point-wide page with 36-point
 * margins, which leaves 540 for the sheet.
 */
#include "reportes/ReporteBloques.h"

#include "PdfPrueba.h"
#include "ProduccionPrueba.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

// The eighths are left empty, so nothing checked here may depend on scene lengths.
ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

// The small production cut down to its first `n` strips (scenes 3, 4 and 5 are the first three).
ProduccionPrueba primeras(int n)
{
    // A scene leaves the calendar when its shooting date is removed. The later scenes always lose
    // theirs, and the duplicates go too, since they could add strips of their own. With n = 1 the
    // loop starts at s4 and clears s4 and s5, leaving s3; with n = 3 it does nothing; with n = 0
    // no strip is left.
    ProduccionPrueba p = ProduccionPrueba::pequena();
    const QStringList fuera {u"s7"_s, u"s8"_s, u"s9"_s, u"s10"_s, u"s12"_s};
    // The result of linea() is used unchecked, so the ids listed here have to exist in the
    // production.
    for (const QString &id : fuera)
        p.linea(id)->resto.remove(u"fechaRodaje");
    p.configuracion.remove(u"calendario_duplicados");
    const QStringList dentro {u"s3"_s, u"s4"_s, u"s5"_s};
    for (int i = n; i < dentro.size(); ++i)
        p.linea(dentro.at(i))->resto.remove(u"fechaRodaje");
    return p;
}

QByteArray pdfDe(const ReportesDatos &datos)
{
    // The blocks come straight from bloquesBreakdown, and the document is otherwise left at its
    // defaults.
    Documento documento;
    documento.tituloReporte = u"Hojas de Breakdown"_s;
    documento.bloques = Reportes::bloquesBreakdown(datos);
    return crear(documento);
}

// The first word `texto` whose box starts in the given band of the page.
QRectF palabraEn(const PdfPrueba &pdf, int pagina, const QString &texto, qreal desde = 0,
                 qreal hasta = 1000)
{
    // The match is exact and the band includes its upper edge but not its lower one. Without a
    // match the result is an empty rectangle, which is why callers test isEmpty() before
    // measuring.
    for (const PdfPrueba::Palabra &p : pdf.palabras(pagina)) {
        if (p.texto == texto && p.caja.top() >= desde && p.caja.top() < hasta)
            return p.caja;
    }
    return {};
}

// The words on the same line as `caja`, right of it, in order.
QStringList aLaDerecha(const PdfPrueba &pdf, int pagina, const QRectF &caja, qreal hasta = 1000)
{
    QStringList lista;
    for (const PdfPrueba::Palabra &p : pdf.palabras(pagina)) {
        // Words count as one line when their centres are less than 3 points apart in height, which
        // allows for label and value of different fonts. The limit `hasta` shuts out a
        // neighbouring field on the same line.
        if (std::abs(p.caja.center().y() - caja.center().y()) < 3 && p.caja.left() > caja.right()
            && p.caja.left() < hasta)
            lista.append(p.texto);
    }
    return lista;
}

// Repeats the label and value styles of the sheet's description field so that alto() can measure
// the same text. A change of size or weight in the sheet has to be made here as well.
QList<Parte> descripcion(const QString &valor)
{
    return {{u"Descripción de la escena: "_s, atributos(9, false, QColor::fromRgbF(0.5, 0.5, 0.5))},
            {valor, atributos(9, true, Qt::black)}};
}

} // namespace

class tst_ReporteDesglose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unaHojaPorTiraCadaUnaEnSuPagina()
    {
        const ReportesDatos datos = datosDe(primeras(3));
        const QList<Bloque> bloques = Reportes::bloquesBreakdown(datos);
        // Three sheets give an opening spacer of height 0, three drawings and the two page breaks
        // between them. No break follows the last sheet, so the PDF has three pages and no blank
        // one.
        QCOMPARE(bloques.size(), 6);
        QCOMPARE(std::get<Espacio>(bloques.at(0)).alto, 0.0);
        QVERIFY(std::holds_alternative<SaltoDePagina>(bloques.at(2)));
        QVERIFY(std::holds_alternative<SaltoDePagina>(bloques.at(4)));
        for (int i : {1, 3, 5})
            QCOMPARE(std::get<Dibujo>(bloques.at(i)).alto, 690.0);

        const PdfPrueba pdf(pdfDe(datos));
        QCOMPARE(pdf.paginas(), 3);
        for (int pagina = 0; pagina < 3; ++pagina) {
            const QRectF titulo = palabraEn(pdf, pagina, u"DESGLOSE"_s);
            QVERIFY(!titulo.isEmpty());
            // Centred in the middle 0.4 of the width.
            const QRectF hoja = palabraEn(pdf, pagina, u"HOJA"_s);
            // The title begins with HOJA and ends with DESGLOSE, so the midpoint of their outer
            // edges is the title's centre. Half of 612 is 306.
            QVERIFY(std::abs((hoja.left() + titulo.right()) / 2 - 306) < 2);
            // The sheet's own counter stands at the top right, above the footer's.
            const QRectF contador = palabraEn(pdf, pagina, u"Página"_s, 55, 75);
            QVERIFY(!contador.isEmpty());
            QCOMPARE(aLaDerecha(pdf, pagina, contador),
                     (QStringList {QString::number(pagina + 1), u"de"_s, u"3"_s}));
            QRectF total;
            for (const PdfPrueba::Palabra &p : pdf.palabras(pagina)) {
                // On the third page both the sheet number and the total read 3. The loop does not
                // stop at a match, so the later word, the total, is the one that stays.
                if (p.texto == u"3" && p.caja.top() >= 55 && p.caja.top() < 75
                    && p.caja.left() > 300)
                    total = p.caja;
            }
            // The total ends at the right margin: 612 − 36 = 576.
            QVERIFY(std::abs(total.right() - 576) < 1.5);
        }
        QVERIFY(pdf.texto(1).contains(u"Hoja #: 2"_s));
    }

    void lasCajasDeLaHoja()
    {
        const PdfPrueba pdf(pdfDe(datosDe(primeras(1))));
        QCOMPARE(pdf.paginas(), 1);
        // Starting the search 100 points down skips the sheet's header, where the same words could
        // turn up.
        const QRectF reparto = palabraEn(pdf, 0, u"Reparto"_s, 100);
        const QRectF extras = palabraEn(pdf, 0, u"Extras"_s, 100);
        const QRectF props = palabraEn(pdf, 0, u"Props"_s, 100);
        QVERIFY(!reparto.isEmpty() && !extras.isEmpty() && !props.isEmpty());
        // Titles stand 5 points inside boxes at x 36, 216 and 396.
        QVERIFY(std::abs(reparto.left() - 41) < 1.5);
        QVERIFY(std::abs(extras.left() - 221) < 1.5);
        QVERIFY(std::abs(props.left() - 401) < 1.5);
        // Equal tops show that the three boxes share the first row. Each is 180 wide: 36, 36 + 180
        // = 216 and 216 + 180 = 396.
        QVERIFY(std::abs(extras.top() - reparto.top()) < 0.5);
        // The cast box is two rows high: the next box under it starts 140 points lower.
        const QRectF efectos = palabraEn(pdf, 0, u"Efectos"_s, 100);
        QVERIFY(std::abs(efectos.left() - 41) < 1.5);
        QVERIFY(std::abs((efectos.top() - reparto.top()) - 140) < 0.5);
        const QRectF stunts = palabraEn(pdf, 0, u"Stunts"_s, 100);
        // Stunts is one row of 70 below Extras, level with the lower half of the cast box.
        QVERIFY(std::abs((stunts.top() - reparto.top()) - 70) < 0.5);
        QVERIFY(std::abs(stunts.left() - 221) < 1.5);

        // Cast items are listed as they are, the others with bullets.
        const QRectF id = palabraEn(pdf, 0, u"3."_s, reparto.bottom());
        QVERIFY(!id.isEmpty());
        QVERIFY(std::abs(id.left() - 41) < 1.5);
        QCOMPARE(aLaDerecha(pdf, 0, id), (QStringList {u"Ana"_s, u"María"_s}));
        // The box is rebuilt from its title, which sits 3 points below the top edge: one column
        // wide and two rows of 70 high.
        const QRectF cajaReparto(36, reparto.top() - 3, 180, 140);
        // Without this flag the loop would also pass on a page with no bullets at all.
        bool vinetas = false;
        for (const PdfPrueba::Palabra &p : pdf.palabras(0)) {
            if (p.texto == u"•") {
                vinetas = true;
                QVERIFY(!cajaReparto.contains(p.caja.center()));
            }
        }
        // The location under "Notas" has its bullet.
        QVERIFY(vinetas);
    }

    void lasOtrasCajasLlevanVinetas()
    {
        ProduccionPrueba p = primeras(1);
        // toArray() returns a copy, so the extended array has to be written back to the line.
        QJsonArray elementos = p.linea(u"s3"_s)->resto.value(u"elementosDesglose").toArray();
        elementos.append(QJsonObject {{"id", "pr"}, {"categoria", "Props"}, {"texto", "maleta"}});
        p.linea(u"s3"_s)->resto.insert(u"elementosDesglose", elementos);
        const PdfPrueba pdf(pdfDe(datosDe(p)));
        const QRectF props = palabraEn(pdf, 0, u"Props"_s, 100);
        const QRectF vineta = palabraEn(pdf, 0, u"•"_s, props.bottom());
        QVERIFY(!vineta.isEmpty());
        QVERIFY(std::abs(vineta.left() - 401) < 1.5);
        // Props is in the last of the three columns, so the one word of the new item is all that
        // stands to the right of its bullet.
        QCOMPARE(aLaDerecha(pdf, 0, vineta).size(), 1);
    }

    void unaDescripcionLargaEmpujaLoDeAbajo()
    {
        ProduccionPrueba corta = primeras(1);
        ProduccionPrueba larga = primeras(1);
        QStringList lineas;
        for (int i = 1; i <= 12; ++i)
            lineas.append(u"Línea %1 de la descripción."_s.arg(i));
        const QString texto = lineas.join(u'\n');
        larga.linea(u"s3"_s)->resto.insert(u"resumen", texto);
        const PdfPrueba uno(pdfDe(datosDe(corta)));
        const PdfPrueba doce(pdfDe(datosDe(larga)));
        // Measures both descriptions at the full width of 540. Their difference is how far
        // everything below should move down.
        const qreal diferencia
            = alto(descripcion(texto), 540) - alto(descripcion(u"Ana despierta"_s), 540);
        // Makes sure the twelve lines really wrap the test in a visible shift; with a difference
        // near zero the checks below would prove little.
        QVERIFY(diferencia > 100);
        const QRectF setUno = palabraEn(uno, 0, u"Set:"_s);
        const QRectF setDoce = palabraEn(doce, 0, u"Set:"_s);
        QVERIFY(!setUno.isEmpty() && !setDoce.isEmpty());
        QVERIFY2(std::abs((setDoce.top() - setUno.top()) - diferencia) < 0.5,
                 qPrintable(u"%1 %2"_s.arg(setDoce.top() - setUno.top()).arg(diferencia)));
        QVERIFY(std::abs((palabraEn(doce, 0, u"Reparto"_s, 100).top()
                          - palabraEn(uno, 0, u"Reparto"_s, 100).top())
                         - diferencia)
                < 0.5);
        // The last line has to be drawn too, not just given room.
        QVERIFY(doce.texto(0).contains(u"Línea 12 de la descripción."_s));
    }

    void losValoresQueFaltan_data()
    {
        QTest::addColumn<QJsonValue>("scriptDay");
        QTest::addColumn<QStringList>("tras");
        // A missing value and one that is not text both show a dash, while an empty text counts as
        // given and leaves the place blank.
        QTest::newRow("falta") << QJsonValue(QJsonValue::Undefined) << QStringList {u"—"_s};
        QTest::newRow("no es texto") << QJsonValue(4) << QStringList {u"—"_s};
        QTest::newRow("vacío") << QJsonValue(u""_s) << QStringList();
        QTest::newRow("con valor") << QJsonValue(u"D2"_s) << QStringList {u"D2"_s};
    }

    void losValoresQueFaltan()
    {
        QFETCH(QJsonValue, scriptDay);
        QFETCH(QStringList, tras);
        ProduccionPrueba p = primeras(1);
        if (!scriptDay.isUndefined())
            p.linea(u"s3"_s)->resto.insert(u"scriptDay", scriptDay);
        const PdfPrueba pdf(pdfDe(datosDe(p)));
        // The last word of the label "Día del guion:".
        const QRectF day = palabraEn(pdf, 0, u"guion:"_s);
        QVERIFY(!day.isEmpty());
        QCOMPARE(aLaDerecha(pdf, 0, day), tras);
        // No estimated time: a dash; no notes: no notes field.
        const QRectF estimado = palabraEn(pdf, 0, u"est.:"_s);
        QCOMPARE(aLaDerecha(pdf, 0, estimado), QStringList {u"—"_s});
        QVERIFY(!pdf.texto(0).contains(u"Notas:"_s));
    }

    void lasNotasVanBajoLasCajas()
    {
        ProduccionPrueba p = primeras(1);
        p.linea(u"s3"_s)->resto.insert(u"notasBreakdown", u"Traer lluvia"_s);
        p.linea(u"s3"_s)->resto.insert(u"tiempoRodaje", u"2:00"_s);
        const PdfPrueba pdf(pdfDe(datosDe(p)));
        const QRectF notas = palabraEn(pdf, 0, u"Notas:"_s);
        QVERIFY(!notas.isEmpty());
        QCOMPARE(aLaDerecha(pdf, 0, notas), (QStringList {u"Traer"_s, u"lluvia"_s}));
        // 14 boxes make five rows: 360 points under the first box's top.
        const QRectF reparto = palabraEn(pdf, 0, u"Reparto"_s, 100);
        // The cast box takes two cells, so 14 boxes fill 15 cells, or five rows of three. Those
        // are 5 × 70 = 350 points, and the label starts 10 below them. Taking 3 from the title's
        // top gives the top of the box.
        QVERIFY(std::abs((notas.top() - (reparto.top() - 3)) - 360) < 2);
        QCOMPARE(aLaDerecha(pdf, 0, palabraEn(pdf, 0, u"est.:"_s)), QStringList {u"2:00"_s});
    }

    void laEtiquetaEsGrisYElValorNegro()
    {
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const PdfPrueba pdf(pdfDe(datosDe(primeras(1))));
        const QImage pagina = pdf.imagen(0);
        const QRectF etiqueta = palabraEn(pdf, 0, u"Set:"_s);
        // The limit is 36 + 0.7 × 540 = 414, which keeps words further right on that line out of
        // the value.
        const QStringList valor = aLaDerecha(pdf, 0, etiqueta, 36 + 0.7 * 540);
        QCOMPARE(valor, (QStringList {u"CASA"_s, u"DE"_s, u"ANA"_s}));
        // Takes the darkest grey in the box, from 0 for black to 255 for white. Word boxes are in
        // points and used directly as pixels, so the image has to be drawn at one pixel per point.
        auto masOscuro = [&](const QRectF &caja) {
            int minimo = 255;
            for (int y = int(caja.top()); y <= int(caja.bottom()); ++y) {
                for (int x = int(caja.left()); x <= int(caja.right()); ++x)
                    minimo = std::min(minimo, qGray(pagina.pixel(x, y)));
            }
            return minimo;
        };
        // The label's grey of 0.5 is about 128 and the value is black. Smoothed edges blur thin
        // strokes, so the limits are 90 and 60 and not the exact colours.
        QVERIFY(masOscuro(etiqueta) > 90);
        QVERIFY(masOscuro(palabraEn(pdf, 0, u"CASA"_s, etiqueta.top() - 1)) < 60);

        // pdftotext -bbox, another reader, finds the field's words on one line.
        const QString archivo = carpeta.filePath(u"hoja.pdf"_s);
        QFile salida(archivo);
        QVERIFY(salida.open(QIODevice::WriteOnly));
        salida.write(pdfDe(datosDe(primeras(1))));
        // The file is closed first so that its whole content is on disk when the other program
        // opens it.
        salida.close();
        QProcess pdftotext;
        // The final hyphen sends the result to standard output, where it is read below. The
        // program has to be installed and on the path, or the wait fails.
        pdftotext.start(u"pdftotext"_s, {u"-bbox"_s, archivo, u"-"_s});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY(html.contains(u">HOJA</word>"_s));
        QVERIFY(html.contains(u">DESGLOSE</word>"_s));
    }

    void sinNadaAgendadoUnAviso()
    {
        // With n = 0 no scene keeps its date, so the report is one notice without a spacer or a
        // drawing.
        const QList<Bloque> bloques = Reportes::bloquesBreakdown(datosDe(primeras(0)));
        QCOMPARE(bloques.size(), 1);
        const Texto aviso = std::get<Texto>(bloques.first());
        QCOMPARE(aviso.texto, u"Todavía no hay nada agendado en el Calendario."_s);
        QCOMPARE(aviso.tamano, 9.0);
    }
};

// As Q_OBJECT is used in this .cpp, its moc output is included below, after the class.
REGISTRAR_PRUEBA(tst_ReporteDesglose)
#include "tst_ReporteDesglose.moc"
