/*
 * Checks the stripboard report in its two forms. Without a design, Reportes::bloquesStripboard
 * gives one table whose rows are strips, banners and day ends; with a DisenoReporte, it gives one
 * block for each of them. Both forms open with the same four blocks: cast title, cast table, page
 * break and stripboard title, so the strips start at index 4. The tests change a copy of the
 * production, build ReportesDatos from it and compare cells and colours. One test follows the
 * values given to a design, and the last one renders the PDF and reads its pixels.
 */
#include "reportes/ReporteBloques.h"

#include "PdfPrueba.h"
#include "ProduccionPrueba.h"

#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

// The calendar is computed here from the rows and the configuration. A test that edits p
// afterwards has to call this again, as the one on strip values does once it removes the units.
ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

// Returns a reference into p.filas, so assigning to its members changes the production itself. An
// unknown id ends the program through qFatal, which does not return; that is why no value follows
// it.
FilaEscena &filaDe(ProduccionPrueba &p, const QString &id)
{
    for (FilaEscena &fila : p.filas) {
        if (fila.id == id)
            return fila;
    }
    qFatal("no hay fila %s", qPrintable(id));
}

// The small production with the first cast id on Ana María and a lunch banner named as the
// crew writes it.
ProduccionPrueba produccion()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    for (QJsonObject &entrada : p.catalogo) {
        const QString id = entrada.value(u"id").toString();
        // In the small production Ana María has id 3 and c5 has id 1. The two are swapped, so ids
        // stay distinct, Ana María opens the cast table as "1." and scene 3 lists "1, 10".
        if (id == u"c1")
            entrada.insert(u"personajeId", u"1"_s);
        if (id == u"c5")
            entrada.insert(u"personajeId", u"3"_s);
    }
    QJsonArray banners = p.configuracion.value(u"calendario_banners").toArray();
    QJsonObject comida = banners.at(0).toObject();
    comida.insert(u"texto", u"Comida"_s);
    // Qt's JSON values are copies once taken out, so the changed banner must go back into the
    // array and the array back into the configuration. Leaving out either step would lose the new
    // text.
    banners[0] = comida;
    p.configuracion.insert(u"calendario_banners", banners);
    return p;
}

// The production with scene 8, of the second unit, alone on a day of its own with a banner.
ProduccionPrueba conDiaDeSegundaUnidad()
{
    ProduccionPrueba p = produccion();
    // The new date takes scene 8 away from the day it shared with scenes 7, 12 · 14 and 7B,
    // leaving the 9th with a single strip and the banner added below.
    p.linea(u"s8"_s)->resto.insert(u"fechaRodaje", u"2024-02-09"_s);
    QJsonArray banners = p.configuracion.value(u"calendario_banners").toArray();
    banners.append(
        QJsonObject {{"id", "b8"}, {"texto", "Grúa"}, {"fecha", "2024-02-09"}, {"orden", 0}});
    p.configuracion.insert(u"calendario_banners", banners);
    return p;
}

// The reference points into the list passed in. When that list is a temporary, the caller must
// copy the table, as the tests do with "const Tabla tiras"; binding a reference would leave it
// dangling after the statement.
const Tabla &tablaEn(const QList<Bloque> &bloques, qsizetype i)
{
    return std::get<Tabla>(bloques.at(i));
}

// Banner and day-end rows have a single cell, so the first cell identifies any kind of row. A row
// without cells would give an empty string instead of failing.
QStringList primeras(const Tabla &tabla)
{
    QStringList lista;
    for (const Fila &fila : tabla.filas)
        lista.append(fila.celdas.value(0));
    return lista;
}

// Colours given as fractions and colours read from 8-bit pixels can differ by a rounding step, so
// each channel may be off by less than 0.004.
bool parecido(const QColor &a, const QColor &b)
{
    return std::abs(a.redF() - b.redF()) < 0.004 && std::abs(a.greenF() - b.greenF()) < 0.004
        && std::abs(a.blueF() - b.blueF()) < 0.004;
}

} // namespace

class tst_ReporteStripboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void primeroElRepartoLuegoLasTiras()
    {
        const ReportesDatos datos = datosDe(produccion());
        // The first nullopt means all units, the second means no design, which selects the table
        // form.
        const QList<Bloque> bloques
            = Reportes::bloquesStripboard(datos, std::nullopt, std::nullopt);
        QCOMPARE(bloques.size(), 5);
        QCOMPARE(std::get<Titulo>(bloques.at(0)).texto, u"Reparto:"_s);
        const Tabla &reparto = tablaEn(bloques, 1);
        QVERIFY(reparto.sinEncabezado);
        QCOMPARE(reparto.tamano, 10.0);
        QCOMPARE(reparto.columnas.size(), 2);
        QCOMPARE(reparto.columnas.at(0).ancho, 0.6);
        QCOMPARE(reparto.columnas.at(0).alineacion, Qt::AlignRight);
        QCOMPARE(reparto.filas.first().celdas, (QStringList {u"1."_s, u"Ana María"_s}));
        // The break keeps the cast on a page of its own. The PDF test relies on it when it looks
        // for the strips on page index 1.
        QVERIFY(std::holds_alternative<SaltoDePagina>(bloques.at(2)));
        QCOMPARE(std::get<Titulo>(bloques.at(3)).texto, u"Stripboard — La casa de Ana"_s);

        const Tabla &tiras = tablaEn(bloques, 4);
        QCOMPARE(tiras.tamano, 8.0);
        QVERIFY(!tiras.sinEncabezado);
        QStringList titulos;
        for (const Columna &c : tiras.columnas)
            titulos.append(c.titulo);
        QCOMPARE(titulos,
                 (QStringList {u"#"_s, u"Pág"_s, u"INT/EXT"_s, u"Locación / resumen"_s, u"Cast"_s,
                               u"Tiempo"_s}));
        // Thirteen rows in shooting order, each day closed by its own end row. The other tests
        // count on these positions: 1 is the banner, 4 the first day end, 6 the group and 10 scene
        // 9.
        QCOMPARE(primeras(tiras),
                 (QStringList {u"3"_s, u"Comida  ·  1:00"_s, u"4"_s, u"5"_s,
                               datos.finDeDia(u"2024-02-05"_s), u"7"_s, u"12 · 14"_s, u"7B •"_s,
                               u"8"_s, datos.finDeDia(u"2024-02-06"_s), u"9"_s, u"10"_s,
                               datos.finDeDia(u"2024-02-07"_s)}));
    }

    void cadaTiraConSusCeldasYColores()
    {
        ProduccionPrueba p = produccion();
        // s12 is the group's first scene, the one whose page, prefix and time of day the group's
        // row shows.
        filaDe(p, u"s12"_s).pagina = 3;
        filaDe(p, u"s12"_s).prefijo = u"EXT."_s;
        filaDe(p, u"s12"_s).tiempo = u"NOCHE"_s;
        // The key is kept with an empty string, unlike scene 3, where the time shows as missing.
        // The table tells them apart: an empty value gives an empty cell, a missing one gives a
        // dash.
        p.linea(u"s9"_s)->resto.insert(u"tiempoRodaje", QString());
        const ReportesDatos datos = datosDe(p);
        // Copied, since the list of blocks lives only until the end of this statement.
        const Tabla tiras
            = tablaEn(Reportes::bloquesStripboard(datos, std::nullopt, std::nullopt), 4);

        const Fila &tres = tiras.filas.at(0);
        QCOMPARE(tres.celdas.at(3), u"CASA DE ANA\nAna despierta"_s);
        QCOMPARE(tres.celdas.at(4), u"1, 10"_s);
        QCOMPARE(tres.celdas.at(5), u"—"_s);
        QCOMPARE(*tres.fondo, QColor(255, 255, 0));
        // The text colour is not fixed: it is worked out from the strip's background so that it
        // can be read on it.
        QCOMPARE(*tres.texto, ReportesDatos::contraste(QColor(255, 255, 0)));
        QVERIFY(!tres.negrita && !tres.completa);

        // The group shows its first scene's page and length here.
        const Fila &grupo = tiras.filas.at(6);
        QCOMPARE(grupo.celdas.at(1), u"Pág 3\n3/8"_s);
        QCOMPARE(grupo.celdas.at(2), u"EXT.\nNOCHE"_s);
        QCOMPARE(grupo.celdas.at(5), u"2:05"_s);

        QCOMPARE(tiras.filas.at(10).celdas.at(5), QString());
        QCOMPARE(tiras.filas.at(5).celdas.at(5), u"0:30"_s);
        QCOMPARE(tiras.filas.at(10).celdas.at(4), u"—"_s);

        const Fila &comida = tiras.filas.at(1);
        QCOMPARE(comida.celdas, QStringList {u"Comida  ·  1:00"_s});
        // The row has one cell although the table has six columns, and completa marks it as such a
        // row.
        QVERIFY(comida.negrita && comida.completa);
        QVERIFY(parecido(*comida.fondo, QColor::fromRgbF(0.545, 0.369, 0.235)));
        // Without a text colour of its own, the banner takes the contrast of its background, by
        // the same function as the strips.
        QCOMPARE(*comida.texto, ReportesDatos::contraste(*comida.fondo));

        const Fila &fin = tiras.filas.at(4);
        QVERIFY(fin.completa && !fin.negrita);
        QVERIFY(parecido(*fin.fondo, QColor::fromRgbF(0.9, 0.9, 0.9)));
        QVERIFY(parecido(*fin.texto, QColor::fromRgbF(0.3, 0.3, 0.3)));
    }

    void losColoresDeUnBanner_data()
    {
        QTest::addColumn<QJsonValue>("color");
        QTest::addColumn<QJsonValue>("colorTexto");
        QTest::addColumn<QJsonValue>("tiempo");
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<QString>("celda");
        const QColor marron = QColor::fromRgbF(0.545, 0.369, 0.235);
        // An undefined value stands for a key that the banner does not have; the test then leaves
        // it out of the object.
        const QJsonValue nada(QJsonValue::Undefined);
        QTest::newRow("sin colores") << nada << nada << QJsonValue("1:00") << marron
                                     << ReportesDatos::contraste(marron) << u"Ensayo  ·  1:00"_s;
        // "verde" is no colour name that can be read and 12 is not a string, so both fall back to
        // the defaults. An empty time leaves the label without its dot and time.
        QTest::newRow("colores ilegibles")
            << QJsonValue("verde") << QJsonValue(12) << QJsonValue("") << marron
            << ReportesDatos::contraste(marron) << u"Ensayo"_s;
        // White would give a contrasting text colour, but the banner's own red wins. A time given
        // as the number 5 is not shown; only text is.
        QTest::newRow("colores propios")
            << QJsonValue("#ffffff") << QJsonValue("#ff0000") << QJsonValue(5)
            << QColor(255, 255, 255) << QColor(255, 0, 0) << u"Ensayo"_s;
    }

    void losColoresDeUnBanner()
    {
        QFETCH(QJsonValue, color);
        QFETCH(QJsonValue, colorTexto);
        QFETCH(QJsonValue, tiempo);
        QFETCH(QColor, fondo);
        QFETCH(QColor, texto);
        QFETCH(QString, celda);
        ProduccionPrueba p = produccion();
        // Order 0 on the 7th puts the banner ahead of scene 9, so it takes row 10 and pushes the
        // scene to 11.
        QJsonObject banner {
            {"id", "b7"}, {"texto", "Ensayo"}, {"fecha", "2024-02-07"}, {"orden", 0}};
        if (!color.isUndefined())
            banner.insert(u"color", color);
        if (!colorTexto.isUndefined())
            banner.insert(u"colorTexto", colorTexto);
        banner.insert(u"tiempoEstimado", tiempo);
        QJsonArray banners = p.configuracion.value(u"calendario_banners").toArray();
        banners.append(banner);
        p.configuracion.insert(u"calendario_banners", banners);
        const Tabla tiras
            = tablaEn(Reportes::bloquesStripboard(datosDe(p), std::nullopt, std::nullopt), 4);
        const Fila &fila = tiras.filas.at(10);
        QCOMPARE(fila.celdas.first(), celda);
        QVERIFY(parecido(*fila.fondo, fondo));
        QVERIFY(parecido(*fila.texto, texto));
    }

    void conUnaUnidadElDiaDeLaOtraDesaparece()
    {
        const ReportesDatos datos = datosDe(conDiaDeSegundaUnidad());
        const Tabla primera
            = tablaEn(Reportes::bloquesStripboard(datos, u"u_1"_s, std::nullopt), 4);
        // The banner names no unit. It goes because the first unit has no strip on that day, and
        // the day's end row goes with it.
        QVERIFY(!primeras(primera).contains(u"Grúa"_s));
        QVERIFY(!primeras(primera).contains(u"8"_s));
        QVERIFY(!primeras(primera).contains(datos.finDeDia(u"2024-02-09"_s, u"u_1"_s)));
        const Tabla segunda
            = tablaEn(Reportes::bloquesStripboard(datos, u"u_2"_s, std::nullopt), 4);
        // The three earlier days vanish in the same way, the lunch banner included, so the second
        // unit is left with three rows. The day end is the one worded for that unit.
        QCOMPARE(primeras(segunda),
                 (QStringList {u"Grúa"_s, u"8"_s, datos.finDeDia(u"2024-02-09"_s, u"u_2"_s)}));
    }

    void sinNadaAgendadoUnAvisoGris()
    {
        ProduccionPrueba p = produccion();
        for (Renglon &linea : p.renglones)
            linea.resto.remove(u"fechaRodaje");
        p.configuracion.remove(u"calendario_duplicados");
        const QList<Bloque> bloques
            = Reportes::bloquesStripboard(datosDe(p), std::nullopt, std::nullopt);
        QCOMPARE(bloques.size(), 5);
        // The cast list does not depend on the schedule: its five rows remain, and only the strip
        // table gives way to the notice.
        QCOMPARE(tablaEn(bloques, 1).filas.size(), 5);
        QVERIFY(std::holds_alternative<SaltoDePagina>(bloques.at(2)));
        const Texto aviso = std::get<Texto>(bloques.at(4));
        QCOMPARE(aviso.texto, u"Todavía no hay nada agendado en el Calendario."_s);
        QCOMPARE(aviso.tamano, 9.0);
        QVERIFY(!aviso.negrita);
        QVERIFY(parecido(aviso.color, QColor::fromRgbF(0.5, 0.5, 0.5)));
        // A unit without strips reads the same.
        const QList<Bloque> deNadie = Reportes::bloquesStripboard(
            datosDe(produccion()), u"u_9"_s, DisenoReporte::predeterminado(Reporte::stripboard));
        // u_9 matches no strip. The notice also takes the place of the drawings when a design is
        // given, so the list keeps its length of five.
        QCOMPARE(std::get<Texto>(deNadie.at(4)).texto, aviso.texto);
    }

    void losValoresDeUnaTiraConDiseno()
    {
        ProduccionPrueba p = produccion();
        filaDe(p, u"s12"_s).pagina = 3;
        p.linea(u"s9"_s)->resto.insert(u"tiempoRodaje", QString());
        const ReportesDatos datos = datosDe(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        QHash<QString, DisenoReporte::Valores> porNumero;
        // Keyed by the plain number. The dot after 7B is added by valoresStripboard and is not
        // part of a.numero(), so the lookup uses "7B" and finds "7B •".
        for (const ReportesDatos::Agendado &a : datos.agendados())
            porNumero.insert(a.numero(), Reportes::valoresStripboard(datos, a, unidades));

        // The unit goes on a second line under the number, and only for units after the first:
        // scene 7 gets none.
        QCOMPARE(porNumero.value(u"8"_s).value(u"numero"_s).texto, u"8\n2ª unidad"_s);
        QCOMPARE(porNumero.value(u"7"_s).value(u"numero"_s).texto, u"7"_s);
        QCOMPARE(porNumero.value(u"7B"_s).value(u"numero"_s).texto, u"7B •"_s);
        // Here the group counts all its members' eighths.
        QCOMPARE(porNumero.value(u"12 · 14"_s).value(u"pagina"_s).texto, u"Pág 3\n1"_s);
        // The location and the summary travel as the two parts of one value, where the table form
        // joins them with a line break.
        QCOMPARE(porNumero.value(u"3"_s).value(u"locacion"_s),
                 (DisenoReporte::Valor {u"CASA DE ANA"_s, u"Ana despierta"_s}));
        // Empty or missing, a dash in this form.
        QCOMPARE(porNumero.value(u"9"_s).value(u"tiempoRodaje"_s).texto, u"—"_s);
        QCOMPARE(porNumero.value(u"10"_s).value(u"tiempoRodaje"_s).texto, u"0:30"_s);
        QCOMPARE(porNumero.value(u"4"_s).value(u"tiempoRodaje"_s).texto, u"—"_s);

        // With one unit nobody carries a unit line.
        p.configuracion.remove(u"unidades");
        // Built again because the configuration changed. The unit list passed below is read from
        // the same changed configuration, so both agree.
        const ReportesDatos una = datosDe(p);
        for (const ReportesDatos::Agendado &a : una.agendados()) {
            const auto valores
                = Reportes::valoresStripboard(una, a, Desglose::unidades(p.configuracion));
            QVERIFY(!valores.value(u"numero"_s).texto.contains(u"unidad"_s));
        }
    }

    void conDisenoUnBloquePorTiraYLosBannersComoFilas()
    {
        const ReportesDatos datos = datosDe(produccion());
        const DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::stripboard);
        const QList<Bloque> bloques = Reportes::bloquesStripboard(datos, std::nullopt, diseno);
        // Four opening blocks plus one for each of the thirteen rows of the table form. Index 8 is
        // therefore the first day's end: scene 3, banner, scenes 4 and 5, end.
        QCOMPARE(bloques.size(), 4 + 13);
        QVERIFY(std::holds_alternative<Dibujo>(bloques.at(4)));
        const Tabla &comida = tablaEn(bloques, 5);
        QVERIFY(comida.sinEncabezado);
        QCOMPARE(comida.columnas.size(), 1);
        QCOMPARE(comida.tamano, 8.0);
        QCOMPARE(comida.filas.first().celdas.first(), u"Comida  ·  1:00"_s);
        QVERIFY(comida.filas.first().completa);
        QVERIFY(tablaEn(bloques, 8).filas.first().celdas.first().startsWith(u"Fin del"_s));
        // A strip is its row height and padding, plus two points below.
        QCOMPARE(std::get<Dibujo>(bloques.at(4)).alto, 42.0 + 8 + 2);
    }

    void dibujadaConDisenoLaTiraLlevaSuColorSinSeparador()
    {
        ProduccionPrueba p = produccion();
        // A colour unlike the default yellow, so that the pixel under scene 7 shows that the
        // production's own colours reach the drawing.
        p.colores.insert(u"ext-noche"_s, u"#3366cc"_s);
        const ReportesDatos datos = datosDe(p);
        Documento documento;
        documento.tituloReporte = u"Stripboard"_s;
        documento.bloques = Reportes::bloquesStripboard(
            datos, std::nullopt, DisenoReporte::predeterminado(Reporte::stripboard));
        const PdfPrueba pdf(crear(documento));
        QVERIFY(pdf.valido());
        QVERIFY(pdf.paginas() >= 2);
        QVERIFY(pdf.texto(1).contains(u"2ª unidad"_s));
        QVERIFY(!pdf.texto(1).contains(u"1ª unidad"_s));
        const QImage pagina = pdf.imagen(1);
        // Scene 9 is an interior by day, yellow; scene 7 an exterior by night.
        const QRectF oficina = pdf.cajaDe(1, u"OFICINA"_s);
        QVERIFY(!oficina.isEmpty());
        // The strip is located by its text and sampled 300 pixels in. The comparison is exact, so
        // that point must fall on plain background and not on a letter.
        QCOMPARE(pagina.pixelColor(300, int(oficina.center().y())), QColor(255, 255, 0));
        const QRectF calle = pdf.cajaDe(1, u"CALLE"_s);
        QCOMPARE(pagina.pixelColor(300, int(calle.center().y())), QColor(0x33, 0x66, 0xcc));
        const QColor separador = QColor::fromRgbF(0.82, 0.84, 0.86);
        // The whole page is searched, because a separator could be drawn between any two strips; a
        // single pixel close to its grey fails the test.
        for (int y = 0; y < pagina.height(); ++y) {
            for (int x = 0; x < pagina.width(); ++x)
                QVERIFY(!parecido(pagina.pixelColor(x, y), separador));
        }
    }
};

REGISTRAR_PRUEBA(tst_ReporteStripboard)
#include "tst_ReporteStripboard.moc"
