#include "impresion/PdfReporte.h"
#include "impresion/PdfReportePaginas.h"

#include "PdfPrueba.h"

#include "RegistroPruebas.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

QImage logoSolido(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_ARGB32);
    imagen.fill(QColor(255, 0, 0));
    return imagen;
}

// The smallest box holding every pixel of `color` in the page's header band.
QRect cajaDeColor(const QImage &pagina, QColor color)
{
    QRect caja;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor pixel = pagina.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 30
                && std::abs(pixel.green() - color.green()) < 30
                && std::abs(pixel.blue() - color.blue()) < 30)
                caja |= QRect(x, y, 1, 1);
        }
    }
    return caja;
}

// The span from the first to the last of the consecutive words `texto` on a page.
QRectF cajaDeFrase(const PdfPrueba &pdf, int pagina, const QString &texto)
{
    const QStringList buscadas = texto.split(u' ');
    const QList<PdfPrueba::Palabra> palabras = pdf.palabras(pagina);
    for (qsizetype i = 0; i + buscadas.size() <= palabras.size(); ++i) {
        bool igual = true;
        QRectF caja;
        for (qsizetype j = 0; j < buscadas.size() && igual; ++j) {
            igual = palabras.at(i + j).texto == buscadas.at(j);
            caja |= palabras.at(i + j).caja;
        }
        if (igual)
            return caja;
    }
    return {};
}

Tabla tablaDe(int filas, int columnas = 3)
{
    Tabla tabla;
    for (int c = 0; c < columnas; ++c)
        tabla.columnas.append(Columna {u"Columna %1"_s.arg(c + 1), 1, Qt::AlignLeft});
    for (int f = 0; f < filas; ++f) {
        Fila fila;
        for (int c = 0; c < columnas; ++c)
            fila.celdas.append(u"F%1C%2"_s.arg(f + 1).arg(c + 1));
        tabla.filas.append(fila);
    }
    return tabla;
}

// What a page holds, one word a piece: "T" text, "E" table header, "F3" row 3, "D" drawing.
QStringList forma(const Paginas::Pagina &pagina)
{
    QStringList piezas;
    for (const Paginas::Pieza &pieza : pagina) {
        if (std::holds_alternative<Paginas::PiezaTexto>(pieza))
            piezas.append(u"T"_s);
        else if (std::holds_alternative<Paginas::PiezaEncabezado>(pieza))
            piezas.append(u"E"_s);
        else if (const auto *fila = std::get_if<Paginas::PiezaFila>(&pieza))
            piezas.append(u"F%1"_s.arg(fila->fila));
        else
            piezas.append(u"D"_s);
    }
    return piezas;
}

QStringList formas(const QList<Paginas::Pagina> &paginas)
{
    QStringList resultado;
    for (const Paginas::Pagina &pagina : paginas)
        resultado.append(forma(pagina).join(u' '));
    return resultado;
}

qreal yDe(const Paginas::Pieza &pieza)
{
    return std::visit([](const auto &p) { return p.y; }, pieza);
}

// The words of a page that stand between `izquierda` and `derecha` inside the content area,
// without spaces: a word broken over lines reads whole.
QString textoEntre(const PdfPrueba &pdf, int pagina, qreal izquierda, qreal derecha)
{
    QString texto;
    for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
        if (palabra.caja.left() >= izquierda && palabra.caja.left() < derecha
            && palabra.caja.top() > 54 && palabra.caja.top() < 792 - 34)
            texto += palabra.texto;
    }
    return texto;
}

qreal altoDeTitulo(const QString &texto)
{
    return alto(texto, 540, atributos(13, true, Qt::black));
}

} // namespace

// The report writer: page geometry, header and footer, pagination of titles, texts, tables,
// spaces, drawings and page breaks, and the logo, read back from the PDF as another program
// reads it.
class tst_PdfReporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s}); }

    // One short text on a portrait page: the page, the header, the footer, the rule, the text's
    // place, the metadata and the fonts.
    void unTextoCortoEnVertical()
    {
        Documento documento;
        documento.tituloGuion = u"La casa"_s;
        documento.tituloReporte = u"Reparto"_s;
        documento.bloques = {Texto {u"Alfa beta gamma."_s, 10, false, Qt::black}};

        const PdfPrueba pdf(crear(documento));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 1);
        QCOMPARE(pdf.tamano(0), QSizeF(612, 792));
        QCOMPARE(pdf.titulo(), u"Reparto"_s);
        QCOMPARE(pdf.creador(), u"Tavorline Dravelin"_s);
        QVERIFY(!pdf.fuentes().isEmpty());
        for (const PdfPrueba::Fuente &fuente : pdf.fuentes())
            QVERIFY2(fuente.incrustada, qPrintable(fuente.nombre));

        // The counter centred in (36, 768, 540, 12), the name right-aligned in the same box.
        const QRectF contador = cajaDeFrase(pdf, 0, u"Página 1 de 1"_s);
        QVERIFY(!contador.isNull());
        QVERIFY2(std::abs(contador.center().x() - 306) < 2,
                 qPrintable(QString::number(contador.center().x())));
        QVERIFY(contador.top() >= 767 && contador.bottom() <= 781);
        const QRectF nombre = cajaDeFrase(pdf, 0, u"Tavorline Dravelin"_s);
        QVERIFY(std::abs(nombre.right() - 576) < 1.5);
        QVERIFY(nombre.top() >= 767 && nombre.bottom() <= 781);

        // The date at the right end of the header, the titles at its left.
        const QRectF fecha = cajaDeFrase(pdf, 0, QString::number(QDate::currentDate().year()));
        QVERIFY(std::abs(fecha.right() - 576) < 1.5);
        QVERIFY(fecha.top() >= 21 && fecha.bottom() <= 37);
        QVERIFY(std::abs(pdf.cajaDe(0, u"La"_s).left() - 36) < 1);
        QVERIFY(std::abs(pdf.cajaDe(0, u"Reparto"_s).left() - 36) < 1);

        // The text's first line starts at the top of the content area.
        QVERIFY2(std::abs(pdf.cajaDe(0, u"Alfa"_s).top() - 58) <= 1,
                 qPrintable(QString::number(pdf.cajaDe(0, u"Alfa"_s).top())));

        // The rule: row 52 is grey from x 36 to 575, white beside it and above and below it.
        const QImage pagina = pdf.imagen(0);
        QCOMPARE(pagina.size(), QSize(612, 792));
        for (int x : {36, 100, 306, 575})
            QVERIFY2(qGray(pagina.pixel(x, 52)) < 245, qPrintable(QString::number(x)));
        QVERIFY(qGray(pagina.pixel(34, 52)) > 250);
        QVERIFY(qGray(pagina.pixel(578, 52)) > 250);
        QVERIFY(qGray(pagina.pixel(306, 50)) > 250);
        QVERIFY(qGray(pagina.pixel(306, 54)) > 250);
    }

    // How blocks fall onto pages.
    void laPaginacionDeBloques_data()
    {
        QTest::addColumn<QList<Bloque>>("bloques");
        QTest::addColumn<QStringList>("paginas");

        const qreal h = altoDeTitulo(u"Escenas"_s);
        QTest::newRow("sin bloques") << QList<Bloque> {} << QStringList {u""_s};
        QTest::newRow("un título con 30 libres debajo se queda")
            << QList<Bloque> {Espacio {700 - h - 30}, Titulo {u"Escenas"_s}}
            << QStringList {u"T"_s};
        QTest::newRow("un título sin 30 libres debajo pasa a la siguiente")
            << QList<Bloque> {Texto {u"a"_s}, Espacio {700 - h - 29}, Titulo {u"Escenas"_s}}
            << QStringList {u"T"_s, u"T"_s};
        QTest::newRow("un título altísimo se queda arriba de una página vacía")
            << QList<Bloque> {Titulo {u"Muy largo "_s.repeated(600)}} << QStringList {u"T"_s};
        QTest::newRow("salto al principio, dos seguidos y al final")
            << QList<Bloque> {SaltoDePagina {}, Texto {u"a"_s}, SaltoDePagina {},
                              SaltoDePagina {}, Texto {u"b"_s}, SaltoDePagina {}}
            << QStringList {u"T"_s, u"T"_s};
        QTest::newRow("el espacio nunca cambia de página")
            << QList<Bloque> {Texto {u"a"_s}, Espacio {900}} << QStringList {u"T"_s};
        QTest::newRow("lo que sigue a un espacio enorme sí")
            << QList<Bloque> {Texto {u"a"_s}, Espacio {900}, Dibujo {10, {}}}
            << QStringList {u"T"_s, u"D"_s};
        QTest::newRow("un dibujo más alto que la página empieza una y se pasa de ella")
            << QList<Bloque> {Texto {u"a"_s}, Dibujo {900, {}}, Texto {u"b"_s}}
            << QStringList {u"T"_s, u"D"_s, u"T"_s};
        QTest::newRow("una tabla sin filas no dibuja nada")
            << QList<Bloque> {tablaDe(0)} << QStringList {u""_s};
        Tabla sinEncabezado = tablaDe(2);
        sinEncabezado.sinEncabezado = true;
        QTest::newRow("una tabla sin encabezado no lo reserva")
            << QList<Bloque> {sinEncabezado} << QStringList {u"F0 F1"_s};
    }
    void laPaginacionDeBloques()
    {
        QFETCH(QList<Bloque>, bloques);
        QFETCH(QStringList, paginas);
        Documento documento;
        documento.bloques = bloques;
        QCOMPARE(formas(Paginas::paginar(documento, 540, 700)), paginas);
    }

    // A table without rows still leaves 10 points; a drawing goes right under it.
    void unaTablaSinFilasAvanzaDiez()
    {
        Documento documento;
        documento.bloques = {tablaDe(0), Dibujo {5, {}}};
        const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, 540, 700);
        QCOMPARE(formas(paginas), QStringList {u"D"_s});
        QCOMPARE(yDe(paginas.at(0).at(0)), 10.0);
    }

    // A landscape table of 80 rows: three 792 × 612 pages, the header row at the top of each,
    // counted "Página 2 de 3"; a table whose header and first row do not fit below earlier
    // content starts the next page.
    void unaTablaLargaEnHorizontal()
    {
        Documento documento;
        documento.horizontal = true;
        documento.tituloReporte = u"Tiras"_s;
        documento.bloques = {tablaDe(80)};
        const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, 720, 520);
        QCOMPARE(paginas.size(), 3);
        for (const Paginas::Pagina &pagina : paginas) {
            QCOMPARE(forma(pagina).first(), u"E"_s);
            QCOMPARE(yDe(pagina.first()), 0.0);
            const auto &ultima = std::get<Paginas::PiezaFila>(pagina.last());
            QVERIFY(ultima.y + ultima.alto <= 520);
        }

        const PdfPrueba pdf(crear(documento));
        QCOMPARE(pdf.paginas(), 3);
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(pdf.tamano(n), QSizeF(792, 612));
            const QRectF encabezado = pdf.cajaDe(n, u"Columna"_s);
            QVERIFY(std::abs(encabezado.top() - 61) < 2);
        }
        QVERIFY(!cajaDeFrase(pdf, 1, u"Página 2 de 3"_s).isNull());
        // The content area is 720 wide: the third of three equal columns starts at 36 + 480.
        QVERIFY(std::abs(pdf.cajaDe(0, u"F1C3"_s).left() - (36 + 480 + 3)) < 1);

        // Below a text that leaves room for the header but not for the first row too.
        Documento apretado;
        const qreal texto = alto(u"a"_s, 540, atributos(10, false, Qt::black));
        apretado.bloques = {Texto {u"a"_s}, Espacio {700 - texto - 3 - 20}, tablaDe(3)};
        QCOMPARE(formas(Paginas::paginar(apretado, 540, 700)),
                 QStringList({u"T"_s, u"E F0 F1 F2"_s}));
    }

    void losAnchosDeColumnaSonPorPeso_data()
    {
        QTest::addColumn<QList<qreal>>("pesos");
        QTest::addColumn<QList<qreal>>("anchos");
        QTest::newRow("1, 2, 1") << QList<qreal> {1, 2, 1} << QList<qreal> {135, 270, 135};
        QTest::newRow("suman 0") << QList<qreal> {0, 0} << QList<qreal> {0, 0};
        QTest::newRow("sin columnas") << QList<qreal> {} << QList<qreal> {};
    }
    void losAnchosDeColumnaSonPorPeso()
    {
        QFETCH(QList<qreal>, pesos);
        QFETCH(QList<qreal>, anchos);
        Tabla tabla;
        for (qreal peso : pesos)
            tabla.columnas.append(Columna {u"c"_s, peso, Qt::AlignLeft});
        QCOMPARE(Paginas::anchos(tabla, 540), anchos);
    }

    // Rows: a full-width row shows its first text centred; a row with a background has no
    // hairline; rows with more or fewer texts than columns still draw.
    void lasFilasSeDibujanComoSeDicen()
    {
        Tabla tabla = tablaDe(0);
        tabla.filas.append(
            Fila {{u"Centro"_s, u"Oculto"_s}, std::nullopt, std::nullopt, true, true});
        tabla.filas.append(Fila {{u"Solo"_s}, QColor(200, 230, 255), std::nullopt, false, false});
        tabla.filas.append(Fila {
            {u"a"_s, u"b"_s, u"c"_s, u"Sobra"_s}, std::nullopt, QColor(Qt::blue), false, false});
        Documento documento;
        documento.bloques = {tabla};
        const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, 540, 700);
        QCOMPARE(formas(paginas), QStringList {u"E F0 F1 F2"_s});

        const PdfPrueba pdf(crear(documento));
        const QRectF centro = pdf.cajaDe(0, u"Centro"_s);
        QVERIFY(std::abs(centro.center().x() - 306) < 1.5);
        QVERIFY(pdf.cajaDe(0, u"Oculto"_s).isNull());
        QVERIFY(pdf.cajaDe(0, u"Sobra"_s).isNull());
        QVERIFY(!pdf.cajaDe(0, u"c"_s).isNull());

        // A plain row ends in a grey hairline; the row with a background ends in its colour,
        // without one. The renderer snaps half-point fills to whole pixels, so the line is
        // looked for in the pixel rows around the row's bottom edge.
        const QImage pagina = pdf.imagen(0);
        const auto lineaGris = [&](const Paginas::PiezaFila &fila) {
            const int fondo = int(58 + fila.y + fila.alto);
            for (int y = fondo - 2; y <= fondo + 1; ++y) {
                const QColor pixel = pagina.pixelColor(306, y);
                if (pixel.red() == pixel.green() && pixel.green() == pixel.blue()
                    && pixel.red() < 250)
                    return true;
            }
            return false;
        };
        const auto &conFondo = std::get<Paginas::PiezaFila>(paginas.at(0).at(2));
        const auto &simple = std::get<Paginas::PiezaFila>(paginas.at(0).at(3));
        QVERIFY(lineaGris(simple));
        QVERIFY(!lineaGris(conFondo));
        const QColor fondo = pagina.pixelColor(306, int(58 + conFondo.y + conFondo.alto / 2));
        QVERIFY(fondo.blue() > fondo.red());
        QVERIFY(qGray(pagina.pixel(306, int(58 + simple.y + simple.alto / 2))) > 250);
    }

    // A cell shows its whole text while it fits a page; a stretch without a break wider than
    // the column is never broken over lines: it shows one line of it, ending with an ellipsis.
    // A text of words too long for a page shows the lines that fit under the header, the last
    // ending with the same ellipsis, and its row stays on its page.
    void unaCeldaMuestraLoQueCabe_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mostrado"); // none: checked by its shape below
        // Its words up to one too wide, and of that a start on one line and an ellipsis.
        QTest::addColumn<bool>("cortada");
        QTest::newRow("corto") << u"Ana María López"_s << u"AnaMaríaLópez"_s << false;
        QTest::newRow("palabras que caben")
            << u"palabra "_s.repeated(250).trimmed() << u"palabra"_s.repeated(250) << false;
        QTest::newRow("sin cortes") << u"N"_s + QString(99999, u'x') << QString() << true;
        QTest::newRow("sin cortes tras una palabra")
            << u"Ana N"_s + QString(300, u'x') << QString() << true;
        QTest::newRow("lo que sigue a una palabra demasiado ancha")
            << u"Ana N"_s + QString(300, u'x') + u" sigue aquí"_s << QString() << true;
        QTest::newRow("palabras de sobra") << u"palabra "_s.repeated(12500) << QString() << false;
    }
    void unaCeldaMuestraLoQueCabe()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mostrado);
        QFETCH(bool, cortada);
        Tabla tabla;
        tabla.columnas
            = {Columna {u"Nombre"_s, 1, Qt::AlignLeft}, Columna {u"Escenas"_s, 1, Qt::AlignLeft}};
        tabla.filas = {Fila {{u"Luis"_s, u"1"_s}}, Fila {{nombre, u"2"_s}}};
        Documento documento;
        documento.bloques = {tabla};
        const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, 540, 700);
        const auto &encabezado = std::get<Paginas::PiezaEncabezado>(paginas.last().first());
        const auto &fila = std::get<Paginas::PiezaFila>(paginas.last().last());
        QCOMPARE(fila.fila, 1);
        QVERIFY(fila.y + fila.alto <= 700);

        const PdfPrueba pdf(crear(documento));
        QCOMPARE(pdf.paginas(), paginas.size());
        const int pagina = int(paginas.size()) - 1;
        QString celda = textoEntre(pdf, pagina, 36, 36 + 270);
        celda.remove(u"Nombre"_s);
        celda.remove(u"Luis"_s);
        if (!mostrado.isEmpty()) {
            QCOMPARE(celda, mostrado);
            return;
        }
        if (cortada) {
            // Whole words up to the one too wide, and of that one a line and an ellipsis.
            QStringList impresas;
            for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
                if (palabra.caja.left() >= 36 && palabra.caja.left() < 36 + 270
                    && palabra.caja.top() > 58 + fila.y && palabra.caja.top() < 792 - 34) {
                    impresas.append(palabra.texto);
                    QVERIFY(palabra.caja.right() <= 36 + 270);
                }
            }
            QVERIFY(!impresas.isEmpty());
            const QStringList palabras = nombre.split(u' ');
            QCOMPARE(impresas.size(), palabras.size());
            // Each word whole, but the one too wide: a line of it and an ellipsis, and the
            // words after it still printed.
            for (qsizetype i = 0; i < palabras.size(); ++i) {
                const QString &impresa = impresas.at(i);
                if (palabras.at(i).size() < 100) {
                    QCOMPARE(impresa, palabras.at(i));
                    continue;
                }
                QVERIFY2(impresa.endsWith(QChar(0x2026)), qPrintable(impresa));
                QVERIFY2(palabras.at(i).startsWith(impresa.chopped(1)), qPrintable(impresa));
                QVERIFY(impresa.size() > 10);
            }
            return;
        }
        // The header and the row fill the page; the text is cut where a line ends.
        QCOMPARE(paginas.size(), 2);
        QVERIFY(encabezado.alto + fila.alto > 700 - 20);
        QVERIFY(celda.endsWith(QChar(0x2026)));
        QVERIFY2(u"palabra"_s.repeated(12500).startsWith(celda.chopped(1)), qPrintable(celda));
        QVERIFY(celda.size() > 1000);
        // Nothing of the cell runs into the footer.
        for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
            if (palabra.caja.left() < 36 + 270 && palabra.caja.top() > 54
                && palabra.caja.top() < 792 - 34)
                QVERIFY(palabra.caja.bottom() <= 58 + fila.y + fila.alto + 1);
        }
    }

    // In a narrow cell a word too wide for it is cut short with an ellipsis, and every word
    // around it is printed whole, the marks that may not begin a line ("/", "!", ";", ")")
    // among them: "EXT. AYUNTAMIENTO / CALLE" never reads as one place.
    void unaCeldaEstrechaImprimeLoQueSigueAUnaPalabraCortada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("una barra") << u"EXT. AYUNTAMIENTO / CALLE - NOCHE"_s;
        QTest::newRow("dos barras") << u"INT. AYUNTAMIENTO / CALLE / AYUNTAMIENTO"_s;
        QTest::newRow("un cierre de exclamación") << u"AYUNTAMIENTO ! CALLE"_s;
        QTest::newRow("un punto y coma") << u"AYUNTAMIENTO ; CALLE"_s;
        QTest::newRow("un paréntesis que cierra") << u"(DESDE AYUNTAMIENTO ) CALLE"_s;
    }
    void unaCeldaEstrechaImprimeLoQueSigueAUnaPalabraCortada()
    {
        QFETCH(QString, texto);
        // A cell 60 pt wide beside a wide one: 540 pt of table in all.
        Tabla tabla;
        tabla.columnas
            = {Columna {u"Lugar"_s, 60, Qt::AlignLeft}, Columna {u"Escenas"_s, 480, Qt::AlignLeft}};
        tabla.filas = {Fila {{texto, u"2"_s}}};
        Documento documento;
        documento.bloques = {tabla};
        const PdfPrueba pdf(crear(documento));
        QCOMPARE(pdf.paginas(), 1);

        const qreal derecha = pdf.cajaDe(0, u"Escenas"_s).left();
        QVERIFY(derecha > 36);
        QStringList impresas;
        for (const PdfPrueba::Palabra &palabra : pdf.palabras(0)) {
            if (palabra.caja.left() >= 36 && palabra.caja.left() < derecha
                && palabra.caja.top() > 54 && palabra.caja.top() < 792 - 34
                && palabra.texto != u"Lugar") {
                impresas.append(palabra.texto);
                QVERIFY(palabra.caja.right() <= derecha);
            }
        }
        const QStringList palabras = texto.split(u' ');
        QCOMPARE(impresas.size(), palabras.size());
        int cortadas = 0;
        for (qsizetype i = 0; i < palabras.size(); ++i) {
            const QString &impresa = impresas.at(i);
            if (impresa == palabras.at(i))
                continue;
            // The start of the word and an ellipsis.
            QVERIFY2(impresa.endsWith(QChar(0x2026)), qPrintable(impresas.join(u' ')));
            QVERIFY2(impresa.size() > 1 && palabras.at(i).startsWith(impresa.chopped(1)),
                     qPrintable(impresas.join(u' ')));
            ++cortadas;
        }
        QVERIFY(cortadas > 0);
    }

    // Drawn in a box, a text shows the lines that fit it: when some are left out, the last line
    // drawn ends with an ellipsis, however long the text is.
    void unaCajaMuestraLasLineasQueCaben_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("elipsis");
        QTest::newRow("cabe") << u"Una frase corta."_s << 1 << false;
        QTest::newRow("tres líneas justas") << u"palabra "_s.repeated(12).trimmed() << 3 << false;
        QTest::newRow("de sobra") << u"palabra "_s.repeated(40).trimmed() << 3 << true;
        QTest::newRow("cien mil caracteres") << u"palabra "_s.repeated(12500) << 3 << true;
    }
    void unaCajaMuestraLasLineasQueCaben()
    {
        QFETCH(QString, texto);
        QFETCH(int, lineas);
        QFETCH(bool, elipsis);
        const Atributos diez = atributos(10, false, Qt::black);
        QImage a72(1, 1, QImage::Format_ARGB32);
        a72.setDotsPerMeterX(qRound(72 / 0.0254));
        a72.setDotsPerMeterY(qRound(72 / 0.0254));
        // Four words to a line: three lines hold twelve.
        const qreal ancho
            = QFontMetricsF(*diez.fuente, &a72).horizontalAdvance(u"palabra "_s) * 4.5;
        const qreal unaLinea = alto(u"palabra"_s, ancho, diez);
        const qreal tresLineas = alto(u"palabra "_s.repeated(12).trimmed(), ancho, diez);
        Documento documento;
        documento.bloques
            = {Dibujo {200, [&](QPainter &pintor, QPointF esquina, qreal) {
                           dibujarTexto(pintor, texto, QRectF(esquina, QSizeF(ancho, 3 * unaLinea)),
                                        diez);
                       }}};
        const PdfPrueba pdf(crear(documento));
        QList<qreal> arribas;
        QString dibujado;
        for (const PdfPrueba::Palabra &palabra : pdf.palabras(0)) {
            // Below the header's rule and inside the drawing.
            if (palabra.caja.top() < 54 || palabra.caja.top() > 58 + 200)
                continue;
            if (std::none_of(arribas.cbegin(), arribas.cend(),
                             [&](qreal y) { return std::abs(y - palabra.caja.top()) < 1; }))
                arribas.append(palabra.caja.top());
            dibujado += palabra.texto;
        }
        QCOMPARE(arribas.size(), lineas);
        QCOMPARE(dibujado.endsWith(QChar(0x2026)), elipsis);
        const QString sinBlancos = QString(texto).remove(u' ');
        QVERIFY(sinBlancos.startsWith(elipsis ? dibujado.chopped(1) : dibujado));
        QCOMPARE(alto(texto, ancho, diez, 3 * unaLinea + 0.5), lineas == 3 ? tresLineas : unaLinea);
    }

    // The logo: reduced to fit 160 × 36 and never enlarged, centred in the band from 14 to 50;
    // the titles move aside, the rule does not.
    void elLogoSeReduceYApartaLosTitulos_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<bool>("derecha");
        QTest::addColumn<QRect>("caja");
        QTest::newRow("400 × 100 a la izquierda")
            << QSize(400, 100) << false << QRect(36, 14, 144, 36);
        QTest::newRow("80 × 20 a la izquierda") << QSize(80, 20) << false << QRect(36, 22, 80, 20);
        QTest::newRow("400 × 100 a la derecha")
            << QSize(400, 100) << true << QRect(432, 14, 144, 36);
    }
    void elLogoSeReduceYApartaLosTitulos()
    {
        QFETCH(QSize, tamano);
        QFETCH(bool, derecha);
        QFETCH(QRect, caja);
        Documento documento;
        documento.tituloGuion = u"Casa"_s;
        documento.tituloReporte = u"Reparto"_s;
        documento.logo = logoSolido(tamano.width(), tamano.height());
        documento.logoDerecha = derecha;

        const PdfPrueba pdf(crear(documento));
        const QImage pagina = pdf.imagen(0);
        const QRect dibujado = cajaDeColor(pagina, QColor(255, 0, 0));
        QVERIFY2(std::abs(dibujado.left() - caja.left()) <= 1
                     && std::abs(dibujado.top() - caja.top()) <= 1
                     && std::abs(dibujado.width() - caja.width()) <= 1
                     && std::abs(dibujado.height() - caja.height()) <= 1,
                 qPrintable(u"%1,%2 %3×%4"_s.arg(dibujado.left())
                                .arg(dibujado.top())
                                .arg(dibujado.width())
                                .arg(dibujado.height())));

        const qreal izquierda = derecha ? 36 : caja.right() + 1 + 12;
        const qreal finFecha = derecha ? caja.left() - 12 : 576;
        QVERIFY(std::abs(pdf.cajaDe(0, u"Casa"_s).left() - izquierda) < 1);
        const QRectF fecha = cajaDeFrase(pdf, 0, QString::number(QDate::currentDate().year()));
        QVERIFY(std::abs(fecha.right() - finFecha) < 1.5);
        // The rule still starts at the margin.
        QVERIFY(qGray(pagina.pixel(37, 52)) < 245);
    }

    // A logo of zero size is not drawn and takes no room.
    void unLogoVacioNoOcupaSitio()
    {
        Documento documento;
        documento.tituloGuion = u"Casa"_s;
        documento.logo = QImage();
        const PdfPrueba pdf(crear(documento));
        QVERIFY(std::abs(pdf.cajaDe(0, u"Casa"_s).left() - 36) < 1);
    }

    // Text heights: an empty text is one line of its font, 10 without a font; a paragraph's
    // last line ends inside the piece measured for it.
    void lasAlturasDeTexto()
    {
        const Atributos diez = atributos(10, false, Qt::black);
        QImage a72(1, 1, QImage::Format_ARGB32);
        a72.setDotsPerMeterX(qRound(72 / 0.0254));
        a72.setDotsPerMeterY(qRound(72 / 0.0254));
        const QFontMetricsF medidas(*diez.fuente, &a72);
        QCOMPARE(alto(QString(), 540, diez),
                 std::ceil(medidas.ascent() + medidas.descent() + medidas.leading()));
        QCOMPARE(alto(QString(), 540, Atributos {}), 10.0);

        const QString parrafo = u"Palabra larga de informe "_s.repeated(40);
        Documento documento;
        documento.bloques = {Texto {parrafo, 10, false, Qt::black}};
        const QList<Paginas::Pagina> paginas = Paginas::paginar(documento, 540, 700);
        const auto &pieza = std::get<Paginas::PiezaTexto>(paginas.at(0).at(0));
        const PdfPrueba pdf(crear(documento));
        qreal fondo = 0;
        qreal lineas = 0;
        qreal ultimaY = -1;
        for (const PdfPrueba::Palabra &palabra : pdf.palabras(0)) {
            if (palabra.caja.top() < 58 || palabra.caja.top() > 700)
                continue;
            fondo = std::max(fondo, palabra.caja.bottom());
            if (palabra.caja.top() > ultimaY + 1) {
                ++lineas;
                ultimaY = palabra.caja.top();
            }
        }
        QVERIFY2(lineas >= 5, qPrintable(QString::number(lineas)));
        QVERIFY2(fondo <= 58 + pieza.alto,
                 qPrintable(u"%1 > %2"_s.arg(fondo).arg(58 + pieza.alto)));
    }

    // A drawing gets its slot's corner and the content width, with the painter of the page.
    void unDibujoRecibeSuEsquinaYElAncho()
    {
        QList<std::pair<QPointF, qreal>> llamadas;
        Documento documento;
        documento.bloques
            = {Espacio {20}, Dibujo {30, [&](QPainter &pintor, QPointF esquina, qreal ancho) {
                                         llamadas.append({esquina, ancho});
                                         pintor.fillRect(QRectF(esquina, QSizeF(ancho, 30)),
                                                         QColor(0, 160, 0));
                                     }}};
        const PdfPrueba pdf(crear(documento));
        QCOMPARE(llamadas.size(), 1);
        QCOMPARE(llamadas.at(0).first, QPointF(36, 78));
        QCOMPARE(llamadas.at(0).second, 540.0);
        const QColor verde = pdf.imagen(0).pixelColor(306, 90);
        QVERIFY(verde.green() > 120 && verde.red() < 40);
    }
};

REGISTRAR_PRUEBA(tst_PdfReporte)
#include "tst_PdfReporte.moc"
