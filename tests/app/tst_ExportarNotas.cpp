/*
 * Follows a script's notes from its lines to the finished PDF. The helpers build lines that carry
 * notes as JSON; notas gathers them scene by scene, elegidas filters and numbers them, extracto
 * and fragmento cut the script text shown beside a note, and documento lays out the blocks that
 * PdfReporte turns into pages. Most steps are checked on plain values, while the block tests
 * measure heights, paint into an image or read the text of the PDF back. No editor or service is
 * involved, and the tests share no state.
 */
#include "notas/ExportarNotas.h"

#include "PdfPrueba.h"

#include "RegistroPruebas.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTest>

using namespace ExportarNotas;

namespace {

Renglon linea(const QString &id, const QString &tipo, const QString &texto,
              const QJsonArray &notas = {}, QJsonObject resto = {})
{
    // The "notas" key is written only when there are notes, so a line without them has no such key
    // instead of an empty array.
    if (!notas.isEmpty())
        resto.insert("notas", notas);
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

QJsonObject nota(const QString &id, const QString &contenido, QJsonObject mas = {})
{
    mas.insert("id", id);
    mas.insert("contenido", contenido);
    // Defaults fill only what the caller left out. A note with a "corvalis" object gets no author
    // id, while the others get 7, the id of the Dueno used in lasNotasDeLasEscenas.
    if (!mas.contains("autorNombre"))
        mas.insert("autorNombre", "Ana");
    if (!mas.contains("autorId") && !mas.contains("corvalis"))
        mas.insert("autorId", 7);
    return mas;
}

// A note above the first heading, then two headings (the first without a number in the rows):
// an open note, a blank one, an archived finding, a live finding and a resolved note.
QList<Renglon> guion()
{
    return {
        linea("r0", "action", "Antes de todo.", {nota("n0", "Fuera")}),
        linea("h1", "scene_heading", "int. casa - noche"),
        linea(
            "a1", "action", "Ana abre la puerta.",
            {nota("n1", "  Abierta  "), nota("n2", " \n "),
             nota("n3", "Archivada", {{"corvalis", QJsonObject {{"estado", "archivada"}}}}),
             nota("n4", "Hallazgo", {{"corvalis", QJsonObject {{"estado", "vigente"}}}}),
             nota("n5", "Resuelta",
                  {{"resuelta", QJsonObject {{"porNombre", "Beto"}}},
                   {"respuestas",
                    QJsonArray {QJsonObject {{"contenido", "  "}},
                                QJsonObject {{"contenido", " Sí "}, {"autorNombre", "Beto"}}}}})}),
        linea("h2", "scene_heading", "ext. parque - dia"),
        linea("a2", "action", "Llueve.", {nota("n6", "Otra")}),
    };
}

// Joins the three parts of a line again, so the comparison depends on which lines were taken and
// not on where the quote was marked.
QStringList textos(const QList<Linea> &lineas)
{
    QStringList lista;
    for (const Linea &l : lineas)
        lista.append(l.antes + l.marca + l.despues);
    return lista;
}

// The lines of a scene of the given types, their texts the types' indices.
QList<Renglon> escena(const QStringList &tipos)
{
    QList<Renglon> lista;
    for (qsizetype i = 0; i < tipos.size(); ++i)
        lista.append(linea(QStringLiteral("l%1").arg(i), tipos.at(i), QString::number(i)));
    return lista;
}

// Both ends are included: numeros(4, 9) gives "4" to "9", six texts that match those escena gives
// to the lines at these positions.
QStringList numeros(qsizetype desde, qsizetype hasta)
{
    QStringList lista;
    for (qsizetype i = desde; i <= hasta; ++i)
        lista.append(QString::number(i));
    return lista;
}

} // namespace

// What the notes PDF holds and how its blocks measure.
class tst_ExportarNotas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lasNotasDeLasEscenas()
    {
        // Only h2 has a number in the map, so the first scene falls back on its position, 1, while
        // the second keeps "12A".
        const QList<Nota> todas = notas(
            guion(), {{"h2", "12A"}}, [](const QString &) { return std::nullopt; },
            Dueno {7, "Ana"});
        QStringList contenidos;
        for (const Nota &n : todas)
            contenidos.append(n.contenido);
        // Above the first heading, blank and archived notes are left out.
        QCOMPARE(contenidos, (QStringList {"Abierta", "Hallazgo", "Resuelta", "Otra"}));
        // The heading is written in small letters in the script and comes out in capitals behind
        // its number.
        QCOMPARE(todas.at(0).escena, u"1. INT. CASA - NOCHE");
        QCOMPARE(todas.at(0).escenaNumero, u"1");
        QCOMPARE(todas.at(3).escena, u"12A. EXT. PARQUE - DIA");
        QCOMPARE(todas.at(0).cita, u"Ana abre la puerta.");
        QCOMPARE(todas.at(0).tipo, u"Acción");
        QVERIFY(todas.at(1).corvalis);
        // Holds the name of whoever resolved the note; an open note has no value here.
        QCOMPARE(todas.at(2).resuelta, std::optional<QString>("Beto"));
        // The blank reply goes, the other stays trimmed.
        QCOMPARE(todas.at(2).respuestas.size(), 1);
        QCOMPARE(todas.at(2).respuestas.first().contenido, u"Sí");
        QCOMPARE(todas.at(2).respuestas.first().de, u"Beto");
    }

    void laSeleccionNumeraSinHuecos_data()
    {
        QTest::addColumn<QString>("que");
        QTest::addColumn<bool>("corvalis");
        QTest::addColumn<QStringList>("elegidasEsperadas");
        // The two options filter independently: "abiertas" drops the resolved note, and corvalis
        // set to false drops the finding under either choice. The script's order is kept.
        QTest::newRow("abiertas") << "abiertas" << false << QStringList {"Abierta", "Otra"};
        QTest::newRow("abiertas con Corvalis")
            << "abiertas" << true << QStringList {"Abierta", "Hallazgo", "Otra"};
        QTest::newRow("todas") << "todas" << false << QStringList {"Abierta", "Resuelta", "Otra"};
        QTest::newRow("todas con Corvalis")
            << "todas" << true << QStringList {"Abierta", "Hallazgo", "Resuelta", "Otra"};
    }
    void laSeleccionNumeraSinHuecos()
    {
        QFETCH(QString, que);
        QFETCH(bool, corvalis);
        QFETCH(QStringList, elegidasEsperadas);
        Opciones opciones;
        opciones.que = que;
        opciones.corvalis = corvalis;
        const QList<Nota> seleccion = elegidas(notas(guion(), {}, {}, std::nullopt), opciones);
        QStringList contenidos;
        for (qsizetype i = 0; i < seleccion.size(); ++i) {
            contenidos.append(seleccion.at(i).contenido);
            // Numbers are given after filtering. With "abiertas" and no findings, "Otra" is number
            // 2, although it comes fourth among the collected notes.
            QCOMPARE(seleccion.at(i).numero, int(i) + 1);
        }
        QCOMPARE(contenidos, elegidasEsperadas);
    }

    void extracto_data()
    {
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<int>("nota");
        QTest::addColumn<QStringList>("esperado");
        const QString H = "scene_heading", A = "action", C = "character", D = "dialogue",
                      P = "parenthetical";
        // The heading and three more lines reach index 3, inside a speech, so the excerpt runs on
        // to the speech's last line, index 5.
        QTest::newRow("encabezado y tres más hasta el fin del parlamento")
            << QStringList {H, A, C, D, P, D, A, A} << 0 << numeros(0, 5);
        // The speech would go on to index 11, but the limit of ten lines ends the excerpt at index
        // 9, in the middle of it.
        QTest::newRow("encabezado, diez como mucho")
            << QStringList {H, A, C, D, P, D, P, D, P, D, P, D, A} << 0 << numeros(0, 9);
        // The note is on the parenthetical at 8, whose speech covers 6 to 9. One block before it,
        // the action at 5, and one after, the action at 10, complete the excerpt.
        QTest::newRow("diálogo: bloque de antes, parlamento y bloque de después")
            << QStringList {H, A, A, C, D, A, C, D, P, D, A, C, D, A} << 8 << numeros(5, 10);
        // The speech starts at 2, but at most five lines may precede the noted one: 9 - 5 = 4, so
        // even the character's name is left out.
        QTest::newRow("cinco antes como mucho")
            << QStringList {H, A, C, D, P, D, P, D, P, D} << 9 << numeros(4, 9);
    }
    void extracto()
    {
        QFETCH(QStringList, tipos);
        QFETCH(int, nota);
        QFETCH(QStringList, esperado);
        // The namespace has to be written out, because the test method of the same name hides the
        // function inside this class. "zz" occurs in none of the texts, so no line is marked.
        const QList<Linea> lineas
            = ExportarNotas::extracto(escena(tipos), QStringLiteral("l%1").arg(nota), "zz");
        QCOMPARE(textos(lineas), esperado);
        QVERIFY(lineas.size() <= 10);
    }

    void laCitaSeMarcaOSeQuedaSinMarca()
    {
        const QList<Renglon> lineas {linea("h", "scene_heading", "INT. CASA - DIA"),
                                     linea("d", "action", "Ana abre la puerta roja.")};
        const QList<Linea> marcada = ExportarNotas::extracto(lineas, "d", "la puerta");
        QCOMPARE(marcada.last(), (Linea {"action", "Ana abre ", "la puerta", " roja."}));
        const QList<Linea> sinMarca = ExportarNotas::extracto(lineas, "d", "la ventana");
        // A quote that is not found leaves the whole text in the first part, and the line is still
        // shown.
        QCOMPARE(sinMarca.last(), (Linea {"action", "Ana abre la puerta roja.", "", ""}));
        // An id that no line has gives an empty excerpt, not an error.
        QCOMPARE(ExportarNotas::extracto(lineas, "x", "Ana"), QList<Linea>());
    }

    void unaLineaLargaSeCortaEnElUltimoEspacio()
    {
        const QString larga = QString("palabra ").repeated(63) + "fin"; // 507 characters
        // The note is on the heading; the long line comes in as one of those that follow it.
        const QList<Linea> lineas = ExportarNotas::extracto(
            {linea("h", "scene_heading", "INT. CASA - DIA"), linea("a", "action", larga)}, "h", "");
        const QString cortada = lineas.last().antes;
        QVERIFY(cortada.endsWith(u'…'));
        const QString cuerpo = cortada.chopped(1);
        QVERIFY(cuerpo.size() <= 440);
        // The first 440 characters are exactly 55 repeats of 8, so the last space is at index 439.
        // The body keeps the 439 characters before it, and the ellipsis brings the line to 440.
        QCOMPARE(cuerpo, larga.left(440).left(larga.left(440).lastIndexOf(u' ')));
    }

    void losContextosDeLaCitaTienen220()
    {
        const QString antes = QString("uno dos ").repeated(40); // 320 characters
        const QString despues = QString(" tres cuatro").repeated(30); // 360 characters
        const std::optional<Linea> partes = fragmento(antes + "CITA" + despues, "CITA");
        QVERIFY(partes);
        QCOMPARE(partes->marca, u"CITA");
        const QString final = antes.right(220);
        // The 220 characters kept start at index 100 of 320, on "dos ". Everything up to the first
        // space is dropped even though that word was whole, which leaves 216 characters after the
        // ellipsis.
        QCOMPARE(partes->antes, u'…' + final.mid(final.indexOf(u' ') + 1));
        const QString inicio = despues.left(220);
        // Here 220 characters are 18 repeats of 12 plus " tre"; cutting at the last space removes
        // the broken word and leaves 216.
        QCOMPARE(partes->despues, inicio.left(inicio.lastIndexOf(u' ')) + u'…');
        QCOMPARE(fragmento("abc", ""), std::nullopt);
    }

    void opcionesGuardadas_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("leidas");
        QTest::newRow("vacías") << QByteArray() << false;
        QTest::newRow("no JSON") << QByteArray("{que") << false;
        QTest::newRow("sin corvalis")
            << QByteArray(R"({"que":"todas","orden":"persona","resumen":false,"respuestas":false})")
            << false;
        // A number where a boolean belongs rejects the whole text; 0 is not read as false. A
        // missing key does the same, so options are never read in part.
        QTest::newRow("tipo equivocado") << QByteArray(
            R"({"que":"todas","orden":"persona","resumen":0,"respuestas":false,"corvalis":true})")
                                         << false;
        QTest::newRow("completas") << QByteArray(
            R"({"que":"todas","orden":"persona","resumen":false,"respuestas":false,"corvalis":true})")
                                   << true;
    }
    void opcionesGuardadas()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, leidas);
        const std::optional<Opciones> opciones = Opciones::leer(json);
        QCOMPARE(opciones.has_value(), leidas);
        if (opciones) {
            QCOMPARE(*opciones, (Opciones {"todas", "persona", false, false, true}));
            // Writing the options and reading them again must give equal ones, so a new field has
            // to be handled in both json and leer.
            QCOMPARE(Opciones::leer(opciones->json()), opciones);
        }
    }

    void lineaDeResumen_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("todas");
        QTest::addColumn<QString>("linea");
        QTest::newRow("0 abiertas") << 0 << false << "0 notas abiertas · en 0 escenas";
        QTest::newRow("1 abierta") << 1 << false << "1 nota abierta · en 1 escena";
        QTest::newRow("2 abiertas") << 2 << false << "2 notas abiertas · en 2 escenas";
        QTest::newRow("0 todas") << 0 << true << "0 notas (0 abiertas) · en 0 escenas";
        QTest::newRow("1 todas") << 1 << true << "1 nota (1 abierta) · en 1 escena";
        QTest::newRow("2 todas") << 2 << true << "2 notas (2 abiertas) · en 2 escenas";
    }
    void lineaDeResumen()
    {
        QFETCH(int, n);
        QFETCH(bool, todas);
        QFETCH(QString, linea);
        // One number serves for the three counts, so each row checks singular and plural
        // everywhere at once. Zero takes the plural.
        QCOMPARE(lineaResumen(n, n, n, todas), linea);
    }

    void fechasYTipos()
    {
        QCOMPARE(fecha(std::nullopt), std::nullopt);
        // A date without a time gives no value, just like text that is no date.
        QCOMPARE(fecha(QString("2026-03-02")), std::nullopt);
        QCOMPARE(fecha(QString("ayer")), std::nullopt);
        const QDate dia(2026, 3, 2);
        // The day shown is the local one: at UTC+12 or beyond, noon UTC on 2 March is already 3
        // March. The expected text is computed with the machine's zone and locale, so the test
        // does not depend on either.
        const QString esperado = QLocale::system().toString(
            QDateTime(dia, QTime(12, 0), Qt::UTC).toLocalTime().date(), "d MMM");
        QCOMPARE(fecha(QString("2026-03-02T12:00:00.250Z")), std::optional(esperado));
        QCOMPARE(fecha(QString("2026-03-02T12:00:00Z")), std::optional(esperado));
        QCOMPARE(nombreTipo("transition"), u"Transición");
        QCOMPARE(nombreTipo("otro"), QString());
    }

    // ---- Blocks

    void elResumenDeTresEscenasYCincoPersonasMide111()
    {
        // The exact height pins the layout, so a change in row heights or spacing inside resumen
        // requires a new number here.
        const PdfReporte::Dibujo bloque = resumen({{"1. A", 1}, {"2. B", 2}, {"3. C", 1}},
                                                  {{"Ana", Qt::red, 1},
                                                   {"Beto", Qt::blue, 1},
                                                   {"Caro", Qt::green, 1},
                                                   {"Dani", Qt::gray, 1},
                                                   {"Eva", Qt::black, 0}});
        QCOMPARE(bloque.alto, 111.0);
    }

    // A note without replies ends with its text, 9 points above the block's end.
    void unaNotaSinRespuestasTermina9PuntosBajoSuTexto()
    {
        Nota n;
        n.numero = 1;
        n.de = "Ana";
        n.color = Qt::red;
        n.contenido = "Una nota breve.";
        n.tipo = "Acción";
        n.extracto = {Linea {"action", "Ana abre la puerta.", "", ""}};
        const PdfReporte::Dibujo bloque = bloqueNota(n, Opciones {});
        // The block is painted unscaled, one unit to a pixel, from x = 36 and 540 wide, which
        // leaves 36 on the right of 612. The 40 extra rows reveal anything painted below the
        // block's end.
        QImage imagen(612, int(bloque.alto) + 40, QImage::Format_ARGB32);
        imagen.fill(Qt::white);
        {
            QPainter pintor(&imagen);
            bloque.pintar(pintor, QPointF(36, 0), 540);
        }
        // Rows are scanned downwards, so this ends as the lowest row with a pixel that is not
        // white. If nothing was painted it stays -1 and the second check fails.
        int abajo = -1;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (imagen.pixelColor(x, y) != QColor(Qt::white))
                    abajo = y;
        QVERIFY(abajo < bloque.alto - 9);
        // Allows six rows of tolerance: in a block 100 high, the lowest painted row must lie above
        // 91 and below 85.
        QVERIFY2(abajo > bloque.alto - 9 - 6, qPrintable(QString::number(abajo)));
        // Replies left out by the options take no room.
        Nota conRespuesta = n;
        conRespuesta.respuestas = {Respuesta {"Beto", Qt::blue, std::nullopt, "Vale."}};
        Opciones sinRespuestas;
        sinRespuestas.respuestas = false;
        QCOMPARE(bloqueNota(conRespuesta, sinRespuestas).alto, bloque.alto);
        QVERIFY(bloqueNota(conRespuesta, Opciones {}).alto > bloque.alto);
    }

    // A block taller than a page is not split: it starts the next page whole.
    void unaNotaMasAltaQueUnaPaginaEmpiezaOtra()
    {
        QList<Renglon> lineas {linea("h", "scene_heading", "INT. CASA - DIA"),
                               linea("a", "action", "Corta.", {nota("n1", "Primera nota.")})};
        QString larga;
        for (int i = 0; i < 90; ++i)
            larga += QStringLiteral("Párrafo %1 de la nota muy larga.\n\n").arg(i);
        lineas.append(linea("b", "action", "Larga.", {nota("n2", larga)}));
        Opciones opciones;
        // Without the summary, the first page has room for the first note, and the page checks
        // depend only on the note blocks.
        opciones.resumen = false;
        const PdfReporte::Documento doc
            = documento(notas(lineas, {}, {}, std::nullopt), opciones, "Prueba");
        const PdfPrueba pdf(PdfReporte::crear(doc));
        QVERIFY(pdf.valido());
        // Has to come before page index 1 is read below. The long note may itself need further
        // pages, so the count is only a minimum.
        QVERIFY(pdf.paginas() >= 2);
        QVERIFY(pdf.texto(0).contains("N1"));
        QVERIFY(pdf.texto(0).contains("Primera nota."));
        // The long note must leave no part on the first page, although there is room left under
        // the short one.
        QVERIFY(!pdf.texto(0).contains("N2"));
        QVERIFY(pdf.texto(1).contains("N2"));
        QVERIFY(pdf.texto(1).contains(u"Párrafo 0 de"));
    }
};

REGISTRAR_PRUEBA(tst_ExportarNotas)
#include "tst_ExportarNotas.moc"
