/*
 * Checks the shooting calendar report on two levels: the blocks that Reportes::bloquesCalendario
 * returns, and the finished result read back as PDF text or as pixels. Apart from the month title
 * check, the cases fill a small Calendario with dated scenes, turn it into ReportesDatos and hand
 * that to the report functions. The cases on day fills and on a scene without a row paint one
 * month straight into a QImage. Their coordinates follow the grid's geometry, so they have to
 * change together with the header height and the week heights.
 */
#include "reportes/ReporteBloques.h"
#include "reportes/ReporteDocumento.h"

#include "PdfPrueba.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

// The two JSON fields put the scene on the calendar: its shooting date and its order. The heading
// text is the same for each scene, so tests tell scenes apart by id, number and location.
Renglon escena(const QString &id, const QString &fecha, int orden)
{
    QJsonObject resto {{"fechaRodaje", fecha}, {"ordenCalendario", orden}};
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. LUGAR - DÍA"_s, {}}}, std::nullopt,
                   resto);
}

// The fixed key is the one datos() gives a colour to, so a scene that has its row also has a
// colour.
FilaEscena fila(const QString &id, const QString &numero, const QString &locacion, qint64 octavos)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.locacion = locacion;
    f.octavos = octavos;
    f.clave = u"int-dia"_s;
    return f;
}

// Keeps three containers in step through the scene id: the dated headings, the table rows and the
// eighths. The start date is preset; tests change the configuration or the containers first and
// call datos() last.
struct Calendario
{
    QList<Renglon> renglones;
    QList<FilaEscena> filas;
    QHash<QString, qint64> octavos;
    QJsonObject configuracion {{"calendario_fecha_inicio_prod", "2025-11-20"}};

    void agregar(const QString &id, const QString &fecha, qint64 largo,
                 const QString &locacion = u"PATIO"_s)
    {
        // The size is read before the append, so the order counts 0, 1, 2 as scenes are added.
        renglones.append(escena(id, fecha, int(renglones.size())));
        // Dropping the first character of the id leaves the scene number: s1 becomes 1.
        filas.append(fila(id, id.mid(1), locacion, largo));
        octavos.insert(id, largo);
    }

    ReportesDatos datos() const
    {
        return ReportesDatos(CalendarioRodaje(renglones, configuracion, octavos), filas, {},
                             {{"int-dia", "#ffff00"}}, u"Otoño"_s);
    }
};

// Three shooting days of 8, 6 and 5 eighths from 20 November 2025 to 3 February 2026, a holiday
// and a day off in January.
Calendario tresDias()
{
    Calendario c;
    // 8 + 6 + 5 makes 19 eighths, which the summary line shows as 2 3/8.
    c.agregar(u"s1"_s, u"2025-11-20"_s, 8);
    c.agregar(u"s2"_s, u"2025-12-15"_s, 6);
    c.agregar(u"s3"_s, u"2026-02-03"_s, 5);
    c.configuracion.insert(u"calendario_dias_especiales"_s,
                           QJsonObject {{"2026-01-14", "feriado"}, {"2026-01-15", "libre"}});
    return c;
}

QList<Dibujo> dibujos(const QList<Bloque> &bloques)
{
    QList<Dibujo> lista;
    for (const Bloque &b : bloques) {
        // std::get_if gives null for the other kinds of block, so texts, titles and page breaks
        // are passed over and the drawings keep their order.
        if (const auto *d = std::get_if<Dibujo>(&b))
            lista.append(*d);
    }
    return lista;
}

// Pixels of an 8-bit image come back rounded, so each channel may differ by just under 0.01, about
// two and a half steps of 255.
bool parecido(const QColor &a, const QColor &b)
{
    return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01
        && std::abs(a.blueF() - b.blueF()) < 0.01;
}

int contar(const PdfPrueba &pdf, int pagina, const QString &palabra)
{
    int n = 0;
    // Counts words that contain the text, not occurrences, so a chip counts once as long as its
    // location is drawn as one word.
    for (const PdfPrueba::Palabra &p : pdf.palabras(pagina))
        n += p.texto.contains(palabra) ? 1 : 0;
    return n;
}

} // namespace

// Qt Test runs initTestCase first and then the other slots; a slot with a partner ending in _data
// runs once for each row of that table.
class tst_ReporteCalendario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode comes before the settings are touched, and clearing them keeps values stored
        // by an earlier run out of the reports.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    void sinInicioSoloElAviso()
    {
        Calendario c = tresDias();
        // The three dated scenes are still there, but without a start date the report shrinks to
        // one grey notice and draws no month.
        c.configuracion.remove(u"calendario_fecha_inicio_prod"_s);
        const QList<Bloque> bloques = Reportes::bloquesCalendario(c.datos());
        QCOMPARE(bloques.size(), 1);
        const Texto aviso = std::get<Texto>(bloques.first());
        QCOMPARE(aviso.texto, u"Define el inicio de rodaje en Configuración › Calendario."_s);
        QCOMPARE(aviso.tamano, 9.0);
        QVERIFY(!aviso.negrita);
        QVERIFY(parecido(aviso.color, QColor::fromRgbF(0.5, 0.5, 0.5)));
    }

    void unMesPorPagina()
    {
        const ReportesDatos datos = tresDias().datos();
        const QList<Bloque> bloques = Reportes::bloquesCalendario(datos);
        QCOMPARE(std::get<Titulo>(bloques.at(0)).texto, u"Calendario de rodaje — Otoño"_s);
        // 19 eighths over 3 days: 6.33 rounds to 6.
        QCOMPARE(std::get<Texto>(bloques.at(1)).texto,
                 u"3 días de rodaje programados · 2 3/8 octavos totales · 6/8 octavos/día en "
                 "promedio"_s);
        QCOMPARE(std::get<Texto>(bloques.at(2)).texto, u"Noviembre 2025"_s);
        QCOMPARE(std::get<Texto>(bloques.at(2)).tamano, 11.0);
        QVERIFY(std::get<Texto>(bloques.at(2)).negrita);

        // The months run without gaps from November to February, so January gets its drawing
        // although nothing is shot in it.
        const QList<Dibujo> meses = dibujos(bloques);
        QCOMPARE(meses.size(), 4);
        // Each height is a 14-point weekday header plus the weeks: 14 + 6 × 74 = 458, 14 + 5 × 86
        // = 444, 14 + 4 × 86 = 358. Weeks start on Sunday, so November 2025, which begins on a
        // Saturday, needs a first week for that single day and a sixth for the 30th.
        QCOMPARE(meses.at(0).alto, 458.0); // November 2025: six weeks of 74
        QCOMPARE(meses.at(1).alto, 444.0); // December 2025: five weeks of 86
        QCOMPARE(meses.at(2).alto, 444.0); // January 2026
        QCOMPARE(meses.at(3).alto, 358.0); // February 2026: four weeks

        const PdfReporte::Documento documento
            = Reportes::documento(Reporte::calendario, datos, std::nullopt, true);
        QVERIFY(documento.horizontal);
        const PdfPrueba pdf(crear(documento));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pdf.tamano(i), QSizeF(792, 612));
        const QString primera = pdf.texto(0);
        QVERIFY2(primera.contains(u"Calendario de rodaje — Otoño"_s), qPrintable(primera));
        QVERIFY(primera.contains(u"3 días de rodaje programados"_s));
        QVERIFY(primera.contains(u"Noviembre 2025"_s));
        QVERIFY(primera.contains(u"Día 1 · 0:00 · 1"_s));
        QVERIFY(pdf.texto(1).contains(u"Diciembre 2025"_s));
        QVERIFY(pdf.texto(2).contains(u"Enero 2026"_s));
        QVERIFY(pdf.texto(3).contains(u"Febrero 2026"_s));
        QVERIFY(!pdf.texto(1).contains(u"Calendario de rodaje"_s));
    }

    void sinStripsCeroYRaya()
    {
        Calendario c;
        // No scene is added and no day is special, so the start date alone brings in a month. With
        // zero days there is nothing to divide by, and the average becomes a dash.
        c.configuracion.insert(u"calendario_dias_especiales"_s, QJsonObject());
        const QList<Bloque> bloques = Reportes::bloquesCalendario(c.datos());
        QCOMPARE(std::get<Texto>(bloques.at(1)).texto,
                 u"0 días de rodaje programados · 0/8 octavos totales · — octavos/día en "
                 "promedio"_s);
        // The start's month is still drawn.
        QCOMPARE(dibujos(bloques).size(), 1);
    }

    void losTiposDeDiaRellenan()
    {
        const ReportesDatos datos = tresDias().datos();
        const QList<CalendarioRodaje::Semana> semanas = CalendarioRodaje::semanas(2026, 1);
        QImage imagen(720, 444, QImage::Format_ARGB32);
        imagen.fill(Qt::white);
        {
            // The painter has its own block so that it is finished with the image before pixels
            // are read.
            QPainter pintor(&imagen);
            Reportes::dibujarMes(pintor, semanas, datos, QPointF(0, 0), 720, 86);
        }
        // Gives a point 6 pixels in from the cell's lower right corner, away from the day number.
        // For 14 January 2026, a Wednesday in the third week, d = 3 and i = 2: x = int(411.43) − 6
        // = 405 and y = 14 + 3 × 86 − 6 = 266.
        const auto esquina = [&](const QString &fecha) {
            for (qsizetype i = 0; i < semanas.size(); ++i) {
                for (int d = 0; d < 7; ++d) {
                    if (semanas.at(i).at(d) == fecha)
                        return QPoint(int((d + 1) * 720.0 / 7) - 6, int(14 + (i + 1) * 86) - 6);
                }
            }
            // A date outside the grid gives (0, 0), which lies in the header band and not in a day
            // cell.
            return QPoint();
        };
        QVERIFY(parecido(imagen.pixelColor(esquina(u"2026-01-14"_s)),
                         QColor::fromRgbF(0.996, 0.953, 0.78)));
        QVERIFY(parecido(imagen.pixelColor(esquina(u"2026-01-15"_s)),
                         QColor::fromRgbF(0.82, 0.82, 0.82)));
        QVERIFY(parecido(imagen.pixelColor(esquina(u"2026-01-16"_s)), Qt::white));
        // The weekday header is shaded.
        QVERIFY(parecido(imagen.pixelColor(5, 3), QColor::fromRgbF(0.95, 0.95, 0.95)));
    }

    void lasFichasQueCaben()
    {
        Calendario c;
        // Ten scenes go on each of two days, more than a cell can show, and each day has its own
        // location word, so counting the words counts the chips drawn.
        for (int i = 0; i < 10; ++i) {
            c.agregar(u"s%1"_s.arg(100 + i), u"2025-11-25"_s, 1, u"ZZQ"_s);
            c.agregar(u"s%1"_s.arg(200 + i), u"2025-11-10"_s, 1, u"WWK"_s);
        }
        const PdfPrueba pdf(
            crear(Reportes::documento(Reporte::calendario, c.datos(), std::nullopt, false)));
        QVERIFY(pdf.valido());
        // Below "Día 5" (Thursday the 20th is day 1, Sunday the 23rd is off) five chips fit in a
        // 74-point week; a day before the start has no day line, and one more chip.
        QVERIFY(pdf.texto(0).contains(u"Día 5"_s));
        QCOMPARE(contar(pdf, 0, u"ZZQ"_s), 5);
        QCOMPARE(contar(pdf, 0, u"WWK"_s), 6);
    }

    void unaTiraSinFila()
    {
        Calendario c;
        c.agregar(u"s1"_s, u"2025-11-21"_s, 1);
        // Only the row goes; the heading and the eighths stay. The scene keeps its day but has no
        // colour key, so its chip falls back to grey.
        c.filas.clear();
        const QList<CalendarioRodaje::Semana> semanas = CalendarioRodaje::semanas(2025, 11);
        QImage imagen(720, 458, QImage::Format_ARGB32);
        imagen.fill(Qt::white);
        {
            QPainter pintor(&imagen);
            Reportes::dibujarMes(pintor, semanas, c.datos(), QPointF(0, 0), 720, 74);
        }
        // 21 November 2025 is the Friday of the fourth week; the chip sits below the day line.
        const int x = int(6 * 720.0 / 7) - 4;
        // The fourth week begins at 14 + 3 × 74 = 236, and 25 pixels more give y = 261, inside the
        // first chip.
        const int y = 14 + 3 * 74 + 21 + 4;
        QVERIFY(parecido(imagen.pixelColor(x, y), QColor::fromRgbF(0.83, 0.83, 0.83)));
    }

    void clavesIlegibles_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("titulo");
        // Each half of the key falls back on its own: an unreadable month counts as January, an
        // unreadable year as 2026.
        QTest::newRow("mes") << u"2025-xx"_s << u"Enero 2025"_s;
        QTest::newRow("anio") << u"abcd-03"_s << u"Marzo 2026"_s;
        // The backslashes break up the question marks, since two of them before a hyphen form a
        // trigraph. The key itself is four question marks, a hyphen and two more.
        QTest::newRow("ambos") << u"?\?\?\?-?\?"_s << u"Enero 2026"_s;
    }

    void clavesIlegibles()
    {
        QFETCH(QString, clave);
        QFETCH(QString, titulo);
        QCOMPARE(Reportes::tituloMesCalendario(clave), titulo);
    }

    void laOrientacion_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QSizeF>("pagina");
        // A missing or non-string value keeps the page landscape. Among strings the word itself is
        // needed: even an empty one turns the page upright.
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << QSizeF(792, 612);
        QTest::newRow("número") << QJsonValue(3) << QSizeF(792, 612);
        QTest::newRow("landscape") << QJsonValue(u"landscape"_s) << QSizeF(792, 612);
        QTest::newRow("portrait") << QJsonValue(u"portrait"_s) << QSizeF(612, 792);
        QTest::newRow("vacío") << QJsonValue(u""_s) << QSizeF(612, 792);
    }

    void laOrientacion()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QSizeF, pagina);
        Calendario c = tresDias();
        // The undefined row stands for a missing key, so nothing is inserted for it.
        if (!valor.isUndefined())
            c.configuracion.insert(u"calendario_orientacion_pdf"_s, valor);
        const PdfPrueba pdf(
            crear(Reportes::documento(Reporte::calendario, c.datos(), std::nullopt, false)));
        QVERIFY(pdf.valido());
        for (int i = 0; i < pdf.paginas(); ++i)
            QCOMPARE(pdf.tamano(i), pagina);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included here, after
// the class.
REGISTRAR_PRUEBA(tst_ReporteCalendario)
#include "tst_ReporteCalendario.moc"
