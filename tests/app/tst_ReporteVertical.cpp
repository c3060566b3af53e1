/*
 * Checks the vertical stripboard at two levels: the blocks that Reportes::bloquesVertical returns,
 * which are counted and measured directly, and the PDF that crear() makes from
 * Reportes::documento, which is searched for words and sampled for colours. The helpers supply a
 * production, either one day with a chosen number of strips and cast members or a changed copy of
 * a ready-made one, and datosDe turns it into the data both levels start from. Productions are
 * local to the tests and the class has no fields, so the order of the tests does not matter.
 */
#include "reportes/ReporteBloques.h"
#include "reportes/ReporteDocumento.h"

#include "PdfPrueba.h"
#include "ProduccionPrueba.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

ReportesDatos datosDe(const ProduccionPrueba &p)
{
    // insert() replaces an earlier value, so of two rows with the same id the last one's eighths
    // reach the calendar.
    QHash<QString, qint64> octavos;
    for (const FilaEscena &f : p.filas)
        octavos.insert(f.id, f.octavos);
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, octavos), p.filas,
                         p.catalogo, p.colores, p.titulo);
}

QJsonObject extra(const QString &texto)
{
    // The id is made from the text, so two extras need different texts to have different ids.
    return QJsonObject {
        {"id", QString(u"x-"_s + texto)}, {"categoria", "Extras"}, {"texto", texto}};
}

// The small production with scene 4 needing twelve extras and one police officer.
ProduccionPrueba conExtras()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    // toArray() gives a copy, so the edits reach the scene only through the insert() below.
    // removeLast() needs a breakdown that is not empty.
    QJsonArray elementos = p.linea(u"s4"_s)->resto.value(u"elementosDesglose").toArray();
    elementos.removeLast();
    elementos.append(extra(u"12 figurantes"_s));
    elementos.append(extra(u"policías"_s));
    p.linea(u"s4"_s)->resto.insert(u"elementosDesglose", elementos);
    return p;
}

// One shooting day of `cuantas` strips and `reparto` cast members, each in the first strip.
ProduccionPrueba unDia(int cuantas, int reparto)
{
    // With `cuantas` 0 the catalogue still gets its cast but no line is scheduled, which is the
    // empty calendar that sinNadaElAviso needs.
    ProduccionPrueba p;
    p.titulo = u"Tiras"_s;
    p.configuracion = QJsonObject {{"calendario_fecha_inicio_prod", "2024-05-06"}};
    QJsonArray elementos;
    for (int i = 1; i <= reparto; ++i) {
        p.catalogo.append(QJsonObject {{"id", u"c%1"_s.arg(i)},
                                       {"categoria", "Reparto"},
                                       {"nombre", u"ACTOR %1"_s.arg(i)},
                                       {"personajeId", QString::number(i)}});
        elementos.append(QJsonObject {{"id", u"e%1"_s.arg(i)},
                                      {"categoria", "Reparto"},
                                      {"catalogoId", u"c%1"_s.arg(i)},
                                      {"texto", u"ACTOR %1"_s.arg(i)}});
    }
    for (int i = 1; i <= cuantas; ++i) {
        QJsonObject resto {{"fechaRodaje", "2024-05-06"}, {"ordenCalendario", i}};
        if (i == 1)
            resto.insert(u"elementosDesglose"_s, elementos);
        const QString id = u"s%1"_s.arg(i);
        p.renglones.append(Renglon(id, u"scene_heading"_s, {Tramo {u"INT. SALA - DÍA"_s, {}}},
                                   std::nullopt, resto));
        FilaEscena f;
        f.id = id;
        // Strip 1 is 101, strip 19 is 119 and strip 20 is 120: three digits, which the one- and
        // two-digit cast ids of these tests cannot match in a word search.
        f.numero = QString::number(100 + i);
        f.locacion = u"SALA"_s;
        f.octavos = 2;
        p.filas.append(f);
    }
    return p;
}

QList<Dibujo> dibujos(const QList<Bloque> &bloques)
{
    // Texts and page breaks are dropped, so the length of the list is the number of drawn pages.
    QList<Dibujo> lista;
    for (const Bloque &b : bloques) {
        if (const auto *d = std::get_if<Dibujo>(&b))
            lista.append(*d);
    }
    return lista;
}

bool tiene(const PdfPrueba &pdf, int pagina, const QString &palabra)
{
    // An empty box from cajaDe is read as the word being absent. Pages count from 0.
    return !pdf.cajaDe(pagina, palabra).isEmpty();
}

Documento documentoDe(const ReportesDatos &datos)
{
    return Reportes::documento(Reporte::stripboardVertical, datos, std::nullopt, false);
}

} // namespace

class tst_ReporteVertical : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sinNadaElAviso()
    {
        ProduccionPrueba p = unDia(0, 3);
        const QList<Bloque> bloques = Reportes::bloquesVertical(datosDe(p), std::nullopt);
        QCOMPARE(bloques.size(), 1);
        QCOMPARE(std::get<Texto>(bloques.first()).texto,
                 u"Todavía no hay nada agendado en el Calendario."_s);
    }

    void diecinuevePorPagina()
    {
        const ReportesDatos datos = datosDe(unDia(20, 10));
        const QList<Bloque> bloques = Reportes::bloquesVertical(datos, std::nullopt);
        const QList<Dibujo> paginas = dibujos(bloques);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(std::holds_alternative<SaltoDePagina>(bloques.at(1)));
        // Ten cast rows: 9 × 10 + 325.
        QCOMPARE(paginas.first().alto, 415.0);

        const PdfPrueba pdf(crear(documentoDe(datos)));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 2);
        QCOMPARE(pdf.tamano(0), QSizeF(792, 612));
        // Nineteen strips fill the first page, so 119 is its last number and 120 goes alone to the
        // second.
        QVERIFY(tiene(pdf, 0, u"119"_s));
        QVERIFY(!tiene(pdf, 0, u"120"_s));
        QVERIFY(tiene(pdf, 1, u"120"_s));
        // The legend is on every page.
        QVERIFY(tiene(pdf, 1, u"Actor"_s));
        // The end-of-day column follows the 20th strip: 70 + 34 + 28 from the margin.
        const QImage imagen = pdf.imagen(1);
        const qreal x = margen + 70 + 34 + 14;
        const QRectF numero = pdf.cajaDe(1, u"120"_s);
        // The height comes from the box of the number, so only the horizontal layout is fixed
        // here. 118 from the margin lies in the middle of the 28 wide column between 104 and 132;
        // the check below at 146 is past it and must find bare paper. Page coordinates serve
        // directly as pixels, so the image must have one pixel per point.
        const QColor fin = imagen.pixelColor(int(x), int(numero.top()) + 2);
        QVERIFY2(std::abs(fin.redF() - 0.42) < 0.02, qPrintable(fin.name()));
        QVERIFY(imagen.pixelColor(int(x + 28), int(numero.top()) + 2) == Qt::white);
    }

    void elAltoDelBloque_data()
    {
        QTest::addColumn<int>("reparto");
        QTest::addColumn<qreal>("alto");
        QTest::newRow("10") << 10 << 415.0;
        QTest::newRow("21") << 21 << 514.0;
        // The height grows by 9 a row up to 21 members (9 × 21 + 325 = 514). For 22 the same sum
        // gives 523, over the limit, so 520 is expected from there up to the 38 members that still
        // fit in one band.
        QTest::newRow("22") << 22 << 520.0;
        QTest::newRow("38") << 38 << 520.0;
    }

    void elAltoDelBloque()
    {
        QFETCH(int, reparto);
        QFETCH(qreal, alto);
        const QList<Dibujo> paginas
            = dibujos(Reportes::bloquesVertical(datosDe(unDia(3, reparto)), std::nullopt));
        // Three strips and at most 38 members need neither a second page of columns nor a second
        // band.
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(paginas.first().alto, alto);
    }

    void leyendaMarcasYExtras()
    {
        const PdfPrueba pdf(crear(documentoDe(datosDe(conExtras()))));
        QVERIFY(pdf.valido());
        const QString texto = pdf.texto(0);
        QVERIFY2(texto.contains(u"3. Ana María"_s), qPrintable(texto));
        QVERIFY(texto.contains(u"7B•"_s));
        // 12 from the first extra, plus 1 for the police entry, whose text has no number.
        QVERIFY(texto.contains(u"E: 13"_s));
        // The rotated set text is still text.
        QVERIFY(texto.contains(u"AZOTEA"_s) || texto.contains(u"CALLE"_s));
        QVERIFY(texto.contains(u"CASA DE ANA"_s));
        // The banner's time follows its text.
        QVERIFY(texto.contains(u"COMIDA · 1:00"_s));
    }

    void unRepartoLargoEnBandas()
    {
        // 60 cast members: bands of 38 and 22, every page of columns drawn once per band.
        ProduccionPrueba p = ProduccionPrueba::grande();
        // grande() already has 40 cast members with ids; these twenty bring them to 60.
        for (int i = 41; i <= 60; ++i) {
            p.catalogo.append(QJsonObject {{"id", u"rep%1"_s.arg(i)},
                                           {"categoria", "Reparto"},
                                           {"nombre", u"PERSONAJE %1"_s.arg(i)},
                                           {"personajeId", QString::number(i)}});
        }
        const ReportesDatos datos = datosDe(p);
        const QList<Bloque> bloques = Reportes::bloquesVertical(datos, std::nullopt);
        const QList<Dibujo> paginas = dibujos(bloques);
        QVERIFY(paginas.size() >= 4);
        // Two bands for every page of columns make the count even, and at least 4 means that the
        // columns themselves take more than one page.
        QCOMPARE(paginas.size() % 2, 0);
        // The second band has 22 members, which is already enough to reach the limit of 520.
        for (const Dibujo &d : paginas)
            QCOMPARE(d.alto, 520.0);

        const PdfPrueba pdf(crear(documentoDe(datos)));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), paginas.size());
        for (int i = 0; i < pdf.paginas(); ++i) {
            // The first band lists members 1 to 38, the second 39 to 60.
            const bool primera = i % 2 == 0;
            const QString texto = pdf.texto(i);
            // The bands alternate page by page. Finding the last member of a band and missing a
            // member of the other one pins the cut between 38 and 39.
            QVERIFY2(texto.contains(primera ? u"38. Personaje 38"_s : u"60. Personaje 60"_s),
                     qPrintable(texto));
            QVERIFY(!texto.contains(primera ? u"39. Personaje"_s : u"1. Personaje 1 "_s));
            // Nothing of the drawing reaches the footer.
            const QRectF pie = pdf.cajaDe(i, u"Tavorline"_s);
            // Without this check, a missing footer word with a default box, whose top is 0, would
            // make the loop below compare nothing and pass.
            QVERIFY(!pie.isEmpty());
            for (const PdfPrueba::Palabra &palabra : pdf.palabras(i)) {
                // Words level with the footer are skipped. The others must end by 579: 58 for the
                // top of the drawing, 520 for its greatest height and 1 of tolerance.
                if (palabra.caja.top() < pie.top() - 1)
                    QVERIFY2(palabra.caja.bottom() <= 58 + 520 + 1, qPrintable(palabra.texto));
            }
        }
    }
};

// Q_OBJECT is used in a .cpp, so the moc output has to be included below, after the class it
// describes.
REGISTRAR_PRUEBA(tst_ReporteVertical)
#include "tst_ReporteVertical.moc"
