/*
 * Checks how LectorPdf turns the bytes of a PDF into JSON: pages with their size and the runs of
 * text on them, placed in points from the bottom of the page. The input PDFs are made in memory:
 * pdf() draws pages with QPainter, and conRevision() appends objects to such a file to shift its
 * page box or lock it. The bytes then go through LectorPdf::paginas(), and the helpers paginas(),
 * tramo(), textos() and numero() pick values out of the parsed result. The first test checks that
 * poppler is not loaded yet, so it has to run before anything else in the process reads a PDF.
 */
#include "lectores/LectorPdf.h"

#include "BibliotecasCargadas.h"
#include "RegistroPruebas.h"
#include "lectores/ModuloPdf.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <QCoroTask>

#include <functional>

namespace {

// Courier at 12 points: every character is 7.2 points wide.
constexpr double avance = 7.2;

// The size is set in pixels because pdf() fixes the resolution at 72 dots per inch, where one
// pixel is one point. A 12 here therefore gives the 7.2 point advance that the expected widths
// rely on.
QFont courier(int puntos)
{
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setPixelSize(puntos);
    return fuente;
}

// A US Letter PDF drawn in points (72 dots per inch, no margins), one drawing per page.
QByteArray pdf(const QList<std::function<void(QPainter &)>> &paginas)
{
    // The bytes outlive the buffer, the writer and the painter that fill them, since they are
    // declared first and destroyed last.
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    // Page size, margins and resolution have to be set before the painter begins, because they
    // decide the coordinate system of the first page. With them, drawing at (60, 100) means 60
    // points from the left edge and 100 from the top.
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    escritor.setResolution(72);
    QPainter pintor(&escritor);
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        // The writer starts with a page already open, so a new one is asked for just between
        // drawings; asking before the first would leave a blank page at the front.
        if (i > 0)
            escritor.newPage();
        // Set again for each page, because a drawing may leave another font in the painter that it
        // shares with the next one.
        pintor.setFont(courier(12));
        paginas[i](pintor);
    }
    // Ending the painter completes the document, with its cross-reference table and trailer.
    // Without that the returned bytes would lack the startxref, /Root and /Size that conRevision()
    // looks for.
    pintor.end();
    return bytes;
}

// A heading with its scene number in the left margin, a character cue and a line of dialogue,
// each drawn at its baseline.
void escena(QPainter &pintor)
{
    pintor.drawText(QPointF(60, 100), QStringLiteral("12"));
    pintor.drawText(QPointF(108, 100), QStringLiteral("INT. CASA - DÍA"));
    pintor.drawText(QPointF(252, 130), QStringLiteral("JUAN"));
    pintor.drawText(QPointF(180, 144), QStringLiteral("Hola, ¿qué tal?"));
}

// Returns the first group of the last match, or an empty array if nothing matches. The last one
// counts because a PDF that has been updated holds several trailers and the newest is at the end.
// Latin-1 maps each byte to one character and back, so binary streams do not upset the search, and
// the dot also matches line breaks so that a pattern can span a whole object.
QByteArray captura(const QByteArray &texto, const QString &patron)
{
    const QRegularExpression expresion(patron, QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatchIterator coincidencias
        = expresion.globalMatch(QString::fromLatin1(texto));
    QByteArray ultima;
    while (coincidencias.hasNext())
        ultima = coincidencias.next().captured(1).toLatin1();
    return ultima;
}

// Appends an incremental update to a PDF: the given objects (number and body) and a new trailer
// that points back at the previous cross-reference table.
QByteArray conRevision(QByteArray pdf, const QList<QPair<int, QByteArray>> &objetos,
                       const QByteArray &trailerExtra = {})
{
    // These are read before anything is appended, while the last trailer in the file is still the
    // one to point back at.
    const QByteArray anterior = captura(pdf, QStringLiteral("startxref\\s+(\\d+)"));
    const QByteArray raiz = captura(pdf, QStringLiteral("/Root (\\d+ 0 R)"));
    int tamano = captura(pdf, QStringLiteral("/Size (\\d+)")).toInt();
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    QByteArray tabla = "xref\n";
    for (const auto &[numero, cuerpo] : objetos) {
        // The offset is the size of the file just before the object is added, so the table line
        // has to be built before the append below. Each object gets its own subsection of one
        // entry, and the entry takes exactly 20 bytes as the format demands: ten digits of offset,
        // a space, five of generation, a space, the letter n, a space and a line break.
        tabla += QByteArray::number(numero) + " 1\n"
            + QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(numero) + " 0 obj\n" + cuerpo + "\nendobj\n";
        // /Size is one more than the highest object number. If it was 12, replacing object 5
        // leaves it at 12, while adding object 12 raises it to 13.
        tamano = std::max(tamano, numero + 1);
    }
    const qsizetype inicioTabla = pdf.size();
    // trailerExtra is glued straight onto the /Prev offset, so it has to begin with a space when
    // it is not empty.
    pdf += tabla + "trailer\n<< /Size " + QByteArray::number(tamano) + " /Root " + raiz + " /Prev "
        + anterior + trailerExtra + " >>\nstartxref\n" + QByteArray::number(inicioTabla)
        + "\n%%EOF\n";
    return pdf;
}

// The same page with its media box moved to (dx, dy) and its content moved along with it.
QByteArray conCajaMovida(const QByteArray &original, int dx, int dy)
{
    // The word boundary after /Page keeps the /Pages node from matching. The lazy part runs to the
    // first closing brackets that are followed by endobj, so dictionaries nested inside the page
    // do not cut it short. The capture starts with the object number, which is taken from it
    // below.
    const QByteArray pagina
        = captura(original, QStringLiteral("(\\d+ 0 obj\\s*<<\\s*/Type /Page\\b.*?>>)\\s*endobj"));
    const int numeroPagina = pagina.split(' ').first().toInt();
    // The old /Size is the first number not yet in use, so it serves for the new content stream.
    const int numeroContenido = captura(original, QStringLiteral("/Size (\\d+)")).toInt();
    const QByteArray desplazamiento
        = "1 0 0 1 " + QByteArray::number(dx) + ' ' + QByteArray::number(dy) + " cm\n";
    QString diccionario = QString::fromLatin1(pagina.sliced(pagina.indexOf("<<")));
    // The box keeps its 612 by 792 size and moves by its lower left corner: a shift of (100, -50)
    // gives [100 -50 712 742].
    diccionario.replace(
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[[^\\]]*\\]")),
        QStringLiteral("/MediaBox [%1 %2 %3 %4]").arg(dx).arg(dy).arg(dx + 612).arg(dy + 792));
    // A page's content streams run in order as if they were one, so the translation has to come
    // first in the array to act on the original drawing.
    diccionario.replace(QRegularExpression(QStringLiteral("/Contents (\\d+ 0 R)")),
                        QStringLiteral("/Contents [%1 0 R \\1]").arg(numeroContenido));
    return conRevision(original,
                       {{numeroContenido,
                         "<< /Length " + QByteArray::number(desplazamiento.size()) + " >>\nstream\n"
                             + desplazamiento + "endstream"},
                        {numeroPagina, diccionario.toLatin1()}});
}

// The PDF encrypted with a user password that is not empty: it opens locked.
QByteArray bloqueado(const QByteArray &original)
{
    // The encryption dictionary takes the first free object number, and the trailer refers to it
    // by that number. The page content itself stays as it was; it is the /Encrypt entry that makes
    // a reader ask for a password. The hexadecimal strings have fixed lengths: 64 digits are the
    // 32 bytes of /O and /U, and 32 digits are 16 bytes for each half of /ID.
    const int numero = captura(original, QStringLiteral("/Size (\\d+)")).toInt();
    return conRevision(original,
                       {{numero,
                         "<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, 'a')
                             + "> /U <" + QByteArray(64, 'b') + "> >>"}},
                       " /Encrypt " + QByteArray::number(numero) + " 0 R /ID [<"
                           + QByteArray(32, 'c') + "> <" + QByteArray(32, 'c') + ">]");
}

// A failed read comes out as an empty array, the same as a document with no pages. Tests that must
// tell the two apart call LectorPdf::paginas() directly.
QJsonArray paginas(const QByteArray &bytes)
{
    const std::optional<QByteArray> json = LectorPdf::paginas(bytes);
    if (!json)
        return {};
    return QJsonDocument::fromJson(*json).array();
}

// Finds the first run whose text matches exactly. With no match the object is empty and numero()
// reads 0 from it, so a missing run shows up as a failed position check.
QJsonObject tramo(const QJsonObject &pagina, const QString &texto)
{
    const QJsonArray tramos = pagina.value(QStringLiteral("items")).toArray();
    for (const QJsonValue &valor : tramos) {
        if (valor.toObject().value(QStringLiteral("str")).toString() == texto)
            return valor.toObject();
    }
    return {};
}

// Keeps the order of the items in the JSON; tests that do not care about that order sort the list
// before comparing.
QStringList textos(const QJsonObject &pagina)
{
    QStringList resultado;
    const QJsonArray tramos = pagina.value(QStringLiteral("items")).toArray();
    for (const QJsonValue &valor : tramos)
        resultado.append(valor.toObject().value(QStringLiteral("str")).toString());
    return resultado;
}

// A key that is missing or holds something other than a number reads as 0.
double numero(const QJsonObject &objeto, const char *clave)
{
    return objeto.value(QLatin1String(clave)).toDouble();
}

} // namespace

// Qt Test runs the slots in the order they are declared, so the load check in the first one comes
// before the other reads in this class.
class tst_LectorPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separaLosTramosDeUnaEscenaConSusPosiciones()
    {
        // Nothing of poppler is in the process before the first PDF: the PDF module brings it.
        QVERIFY(!ModuloPdf::cargado());
        QVERIFY(!bibliotecaCargada("libpoppler"));
        const QJsonArray leidas = paginas(pdf({escena}));
        QVERIFY(ModuloPdf::cargado());
        QVERIFY(bibliotecaCargada("libDravelinPdf"));
        QVERIFY(bibliotecaCargada("libpoppler"));
        QCOMPARE(leidas.size(), 1);
        const QJsonObject pagina = leidas.first().toObject();
        QCOMPARE(numero(pagina, "ancho"), 612.0);
        QCOMPARE(numero(pagina, "alto"), 792.0);

        // Sorted because the order of the runs within a page is not what this test is about.
        QStringList encontrados = textos(pagina);
        encontrados.sort();
        QCOMPARE(encontrados,
                 QStringList({QStringLiteral("12"), QStringLiteral("Hola, ¿qué tal?"),
                              QStringLiteral("INT. CASA - DÍA"), QStringLiteral("JUAN")}));

        const QJsonObject numeroEscena = tramo(pagina, QStringLiteral("12"));
        const QJsonObject encabezado = tramo(pagina, QStringLiteral("INT. CASA - DÍA"));
        const QJsonObject personaje = tramo(pagina, QStringLiteral("JUAN"));
        const QJsonObject dialogo = tramo(pagina, QStringLiteral("Hola, ¿qué tal?"));

        // x where each text was drawn; y the bottom of the line box, measured upwards, just
        // below the baseline (792 - 100 for the heading).
        QVERIFY(qAbs(numero(numeroEscena, "x") - 60) < 1);
        QVERIFY(qAbs(numero(encabezado, "x") - 108) < 1);
        QVERIFY(qAbs(numero(personaje, "x") - 252) < 1);
        QVERIFY(qAbs(numero(dialogo, "x") - 180) < 1);
        const double yEncabezado = numero(encabezado, "y");
        QVERIFY2(yEncabezado < 692 && yEncabezado > 686, qPrintable(QString::number(yEncabezado)));
        // Text drawn at the same baseline must share its y. The cue is drawn at 130 and the
        // dialogue at 144, against 100 for the heading, so measured upwards they sit 30 and 44
        // points below it.
        QVERIFY(qAbs(numero(numeroEscena, "y") - yEncabezado) < 0.01);
        QVERIFY(qAbs(yEncabezado - numero(personaje, "y") - 30) < 0.01);
        QVERIFY(qAbs(yEncabezado - numero(dialogo, "y") - 44) < 0.01);

        // The heading has 15 characters, 108 points in all, and the scene number has 2, which make
        // 14.4.
        QVERIFY(qAbs(numero(encabezado, "ancho") - 15 * avance) < 1);
        QVERIFY(qAbs(numero(numeroEscena, "ancho") - 2 * avance) < 1);
        const double alto = numero(encabezado, "alto");
        QVERIFY2(alto > 11 && alto < 16, qPrintable(QString::number(alto)));
        QCOMPARE(numero(dialogo, "alto"), alto);
    }

    // A space takes the room of one character: beyond it, a gap under half the height of a
    // character keeps the run going, a wider one starts another.
    void unHuecoEstrechoUneYUnoAnchoSepara()
    {
        const QJsonObject pagina
            = paginas(pdf({[](QPainter &pintor) {
                  // 4 points between the words, then 24 points.
                  pintor.drawText(QPointF(100, 300), QStringLiteral("UNO"));
                  // UNO ends at 121.6 and DOS starts at 125.6, less than one character away. DOS
                  // ends at 147.2 and TRES starts at 167.2, far enough to be a run of its own.
                  pintor.drawText(QPointF(100 + 3 * avance + 4, 300), QStringLiteral("DOS"));
                  pintor.drawText(QPointF(100 + 6 * avance + 24, 300), QStringLiteral("TRES"));
                  // One space and 3 points more joins; one space and 8 points more separates.
                  const double finSi = 100 + 2 * avance;
                  pintor.drawText(QPointF(100, 330), QStringLiteral("SI"));
                  // SI ends at 114.4 and NO starts at 124.6, a gap of 10.2 that still joins. NO
                  // ends at 139 and QUIZA starts at 154.2, a gap of 15.2 that separates.
                  pintor.drawText(QPointF(finSi + avance + 3, 330), QStringLiteral("NO"));
                  const double finNo = finSi + avance + 3 + 2 * avance;
                  pintor.drawText(QPointF(finNo + avance + 8, 330), QStringLiteral("QUIZA"));
                  // A no-break space alone is a run of blanks, never kept.
                  pintor.drawText(QPointF(100, 360), QStringLiteral("\u00A0"));
              }}))
                  .first()
                  .toObject();
        QStringList encontrados = textos(pagina);
        encontrados.sort();
        QCOMPARE(encontrados,
                 QStringList({QStringLiteral("QUIZA"), QStringLiteral("SI NO"),
                              QStringLiteral("TRES"), QStringLiteral("UNO DOS")}));
        const QJsonObject unidos = tramo(pagina, QStringLiteral("UNO DOS"));
        QVERIFY(qAbs(numero(unidos, "x") - 100) < 1);
        // The width of a joined run covers the gap as well: six letters and the 4 points between
        // the words, 47.2 in all.
        QVERIFY(qAbs(numero(unidos, "ancho") - (6 * avance + 4)) < 1);
        QVERIFY(qAbs(numero(tramo(pagina, QStringLiteral("TRES")), "x") - (100 + 6 * avance + 24))
                < 1);
    }

    void unCaracterFueraDeLineaDescartaElRestoDeEsaLinea()
    {
        const QJsonObject pagina
            = paginas(pdf({[](QPainter &pintor) {
                  pintor.drawText(QPointF(100, 200), QStringLiteral("NOTA"));
                  // A smaller mark raised right after the word, as a revision asterisk sits.
                  pintor.setFont(courier(8));
                  // The asterisk starts where NOTA ends, at 128.8, but its baseline is 6 points
                  // higher than that of the word.
                  pintor.drawText(QPointF(100 + 4 * avance, 194), QStringLiteral("*"));
                  pintor.setFont(courier(12));
                  pintor.drawText(QPointF(100 + 5 * avance, 200), QStringLiteral("MAS"));
                  pintor.drawText(QPointF(100, 230), QStringLiteral("SIGUE"));
              }}))
                  .first()
                  .toObject();
        // Neither NOTA, the asterisk nor MAS comes out, while the line drawn 30 points further
        // down is not affected.
        QCOMPARE(textos(pagina), QStringList({QStringLiteral("SIGUE")}));
    }

    void moverLaCajaDeLaPaginaNoMueveNada()
    {
        const QByteArray original = pdf({escena});
        const QByteArray movido = conCajaMovida(original, 100, -50);
        // Makes sure the box was really rewritten. If the pattern had not matched, both files
        // would have the same box and the comparisons below would prove nothing.
        QVERIFY(movido.contains("/MediaBox [100 -50 712 742]"));

        const QJsonObject antes = paginas(original).first().toObject();
        const QJsonObject despues = paginas(movido).first().toObject();
        QCOMPARE(numero(despues, "ancho"), numero(antes, "ancho"));
        QCOMPARE(numero(despues, "alto"), numero(antes, "alto"));
        QCOMPARE(textos(despues), textos(antes));
        const QJsonArray tramosAntes = antes.value(QStringLiteral("items")).toArray();
        const QJsonArray tramosDespues = despues.value(QStringLiteral("items")).toArray();
        QCOMPARE(tramosDespues.size(), 4);
        for (qsizetype i = 0; i < tramosAntes.size(); ++i) {
            for (const char *clave : {"x", "y", "ancho", "alto"}) {
                const double a = numero(tramosAntes[i].toObject(), clave);
                const double b = numero(tramosDespues[i].toObject(), clave);
                // Positions are compared with a tiny margin, because taking the box's origin away
                // from shifted coordinates can leave rounding in the last digits.
                QVERIFY2(qAbs(a - b) < 1e-6,
                         qPrintable(QStringLiteral("%1: %2 frente a %3")
                                        .arg(QLatin1String(clave))
                                        .arg(a)
                                        .arg(b)));
            }
        }
    }

    void unaPaginaSinTextoDaItemsVacios()
    {
        const std::optional<QByteArray> json = LectorPdf::paginas(
            pdf({[](QPainter &pintor) { pintor.drawRect(QRectF(100, 100, 200, 50)); },
                 [](QPainter &pintor) {
                     pintor.drawText(QPointF(100, 100), QStringLiteral("FIN"));
                 }}));
        QVERIFY(json);
        // Looks at the raw text because parsing into a QJsonObject loses the order in which the
        // keys were written. It also fixes that whole numbers carry no decimals, and that a page
        // with just a rectangle keeps its place in the list.
        QVERIFY2(json->startsWith("[{\"ancho\":612,\"alto\":792,\"items\":[]},{\"ancho\":612,"),
                 json->constData());
        const QJsonArray leidas = QJsonDocument::fromJson(*json).array();
        QCOMPARE(leidas.size(), 2);
        QCOMPARE(textos(leidas[1].toObject()), QStringList({QStringLiteral("FIN")}));
    }

    // Covers input that is empty, is not a PDF, stops after the header or needs a password. The
    // result must be nullopt and not an empty list of pages.
    void loQueNoSePuedeLeerNoDaPaginas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("texto") << QByteArray("INT. CASA - DÍA");
        QTest::newRow("solo la cabecera") << QByteArray("%PDF-1.7\n");
        QTest::newRow("con contraseña") << bloqueado(pdf({escena}));
    }

    void loQueNoSePuedeLeerNoDaPaginas()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(LectorPdf::paginas(bytes), std::nullopt);
    }

    void elJsonGuardaElOrdenDeLasClavesYLaPrecisionCompleta()
    {
        // The text holds quotes, a backslash, a line break and an accented letter: the first three
        // have to be escaped, and the last goes out as plain UTF-8. One third checks that a number
        // is written with enough digits to read back as the same double, and 43.2 that no needless
        // digits are added.
        const LectorPdf::Tramo tramo {QStringLiteral("Di \"sí\"\\\n"), 1.0 / 3, 700, 43.2,
                                      13.59375};
        const std::optional<QByteArray> json
            = LectorPdf::json({{612, 792, {tramo}}, {595.5, 842, {}}});
        QVERIFY(json);
        QCOMPARE(
            *json,
            QByteArray("[{\"ancho\":612,\"alto\":792,\"items\":[{\"str\":\"Di \\\"s\xc3\xad\\\"\\\\"
                       "\\u000a\",\"x\":0.3333333333333333,\"y\":700,\"ancho\":43.2,"
                       "\"alto\":13.59375}]},{\"ancho\":595.5,\"alto\":842,\"items\":[]}]"));
        QCOMPARE(
            QJsonDocument::fromJson(*json)[0][QStringLiteral("items")][0][QStringLiteral("str")]
                .toString(),
            tramo.str);

        // No pages is a valid result and gives an empty list. JSON cannot express NaN, so one such
        // number voids the whole result instead of producing text that a parser would reject.
        QCOMPARE(LectorPdf::json({}), QByteArray("[]"));
        const LectorPdf::Tramo roto {QStringLiteral("x"), qQNaN(), 0, 1, 1};
        QCOMPARE(LectorPdf::json({{612, 792, {roto}}}), std::nullopt);
    }

    // Long files are read by several threads at once; the pages still come out in file order,
    // each with its own text and every run the page holds.
    void unPdfLargoDaSusPaginasEnOrden()
    {
        QList<std::function<void(QPainter &)>> dibujos;
        for (int numero = 1; numero <= 60; ++numero) {
            // The page number is captured by value, because the drawings run later, inside pdf(),
            // when the loop variable is gone.
            dibujos.append([numero](QPainter &pintor) {
                pintor.drawText(QPointF(108, 400), QStringLiteral("PÁGINA %1").arg(numero));
                escena(pintor);
            });
        }
        const QJsonArray leidas = paginas(pdf(dibujos));
        QCOMPARE(leidas.size(), 60);
        // A single scene read by itself is the model: once its title is removed, each of the 60
        // pages must hold the same runs, at the same positions and in the same order.
        const QJsonArray unaEscena = paginas(pdf({escena})).first()[u"items"].toArray();
        for (qsizetype i = 0; i < leidas.size(); ++i) {
            QJsonArray items = leidas[i][u"items"].toArray();
            const auto numero = std::find_if(items.begin(), items.end(), [](const QJsonValue &t) {
                return t[u"str"].toString().startsWith(u"PÁGINA");
            });
            QVERIFY(numero != items.end());
            QCOMPARE((*numero)[u"str"].toString(), QStringLiteral("PÁGINA %1").arg(i + 1));
            items.erase(numero);
            QCOMPARE(items, unaEscena);
        }
    }

    void leerAparteDaLoMismoYVuelveAlHiloQueEspera()
    {
        const QByteArray bytes = pdf({escena});
        std::optional<QByteArray> resultado;
        QThread *hiloAlVolver = nullptr;
        // The lambda is kept in a variable because the coroutine reaches its captures through it
        // after being suspended. A temporary would be destroyed at the end of its statement; here
        // it lives until waitFor() has seen the task finish.
        auto tarea = [&]() -> QCoro::Task<> {
            resultado = co_await LectorPdf::paginasAparte(bytes);
            hiloAlVolver = QThread::currentThread();
        };
        QCoro::waitFor(tarea());
        QCOMPARE(resultado, LectorPdf::paginas(bytes));
        // Two failed reads would also compare equal above, so this makes sure there was a result.
        QVERIFY(resultado);
        QCOMPARE(hiloAlVolver, QThread::currentThread());

        // Starts with a value so that the nullopt checked below can come only from the assignment
        // in the coroutine.
        std::optional<QByteArray> nada = QByteArray("sin leer");
        auto fallida = [&]() -> QCoro::Task<> {
            nada = co_await LectorPdf::paginasAparte(QByteArray("no es un PDF"));
        };
        QCoro::waitFor(fallida());
        QCOMPARE(nada, std::nullopt);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp;
// without it the meta-object would be missing at link time.
REGISTRAR_PRUEBA(tst_LectorPdf)
#include "tst_LectorPdf.moc"
