/*
 * Checks the blocks that the shooting sheets and the extras-per-day report are made of. Each test
 * takes the small production, changes its rows, catalogue or configuration, and turns it into
 * ReportesDatos through datosDe. The result goes to Reportes::bloquesShooting or
 * Reportes::bloquesExtras. Most tests then read the block list by position, so a block added or
 * moved shifts the indices they use. The two PDF tests pass the same blocks to crear and look at
 * the text, boxes and pixels of the first page.
 */
#include "reportes/ReporteBloques.h"

#include "PdfPrueba.h"
#include "ProduccionPrueba.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

namespace {

// Edits to the production have to be made before this call, since the calendar and the report data
// are both built here from p as it stands.
ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

// An empty catalogoId leaves the key out altogether, so the element stands on its own text and
// points to no catalogue entry.
QJsonObject elemento(const QString &categoria, const QString &catalogoId, const QString &texto)
{
    QJsonObject e;
    e.insert(u"id"_s, QString(u"e-"_s + texto));
    e.insert(u"categoria"_s, categoria);
    e.insert(u"texto"_s, texto);
    if (!catalogoId.isEmpty())
        e.insert(u"catalogoId"_s, catalogoId);
    return e;
}

// The margin is just over one step of an 8-bit channel (1/255 is about 0.0039), so rounding to
// whole colour values passes. Alpha is not compared.
bool parecido(const QColor &a, const QColor &b)
{
    return std::abs(a.redF() - b.redF()) < 0.004 && std::abs(a.greenF() - b.greenF()) < 0.004
        && std::abs(a.blueF() - b.blueF()) < 0.004;
}

// Where each strip's blocks start: at its header table, a one-row table of four columns.
QList<qsizetype> cabeceras(const QList<Bloque> &bloques)
{
    // Only the column count is tested. If another table in the sheets got four columns, it would
    // be taken for a header and every index counted from these starts would be off.
    QList<qsizetype> lista;
    for (qsizetype i = 0; i < bloques.size(); ++i) {
        const auto *tabla = std::get_if<Tabla>(&bloques.at(i));
        if (tabla && tabla->columnas.size() == 4)
            lista.append(i);
    }
    return lista;
}

// The small production with props, a miscellaneous item and references on scene 3.
ProduccionPrueba conElementos()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    p.catalogo.append(QJsonObject {{"id", "pj"}, {"categoria", "Personal"}, {"nombre", "Juan"}});
    p.catalogo.append(QJsonObject {{"id", "sn"}, {"categoria", "Personal"}, {"nombre", ""}});
    p.catalogo.append(QJsonObject {{"id", "pp"}, {"categoria", "Props"}, {"nombre", "pistola"}});
    Renglon *tres = p.linea(u"s3"_s);
    QJsonArray elementos = tres->resto.value(u"elementosDesglose").toArray();
    // Varios goes in before Props on purpose of the check: the expected lines put Props first,
    // which shows that the order comes from the sheets and not from this array.
    elementos.append(elemento(u"Varios"_s, {}, u"paraguas"_s));
    elementos.append(elemento(u"Props"_s, u"pp"_s, u"pistola"_s));
    elementos.append(elemento(u"Props"_s, {}, u"maleta"_s));
    tres->resto.insert(u"elementosDesglose", elementos);
    tres->resto.insert(u"personalAdicionalCatalogoId", u"pj"_s);
    // No entry with this id is added to the catalogue above, and the PDF test expects no Seguridad
    // line from it.
    tres->resto.insert(u"seguridadCatalogoId", u"nadie"_s);
    p.linea(u"s4"_s)->resto.insert(u"personalAdicionalCatalogoId", u"sn"_s);
    return p;
}

} // namespace

class tst_ReporteHojas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lasHojasDeShootingPorTira()
    {
        const ReportesDatos datos = datosDe(conElementos());
        const QList<Bloque> bloques = Reportes::bloquesShooting(datos);
        QCOMPARE(std::get<Titulo>(bloques.first()).texto, u"Shooting"_s);
        const QList<qsizetype> inicios = cabeceras(bloques);
        // One header per scheduled strip. This has to hold before the indices below mean anything:
        // 0 is scene 3, 1 is scene 4, 4 is the group and 7 is scene 9.
        QCOMPARE(inicios.size(), datos.agendados().size());

        // Scene 3: header, summary, cast and elements, space.
        const Tabla &cabecera = std::get<Tabla>(bloques.at(inicios.at(0)));
        QCOMPARE(cabecera.tamano, 9.5);
        QVERIFY(cabecera.sinEncabezado);
        QCOMPARE(cabecera.columnas.at(1).ancho, 5.2);
        QCOMPARE(cabecera.columnas.at(3).alineacion, Qt::AlignRight);
        const Fila &fila = cabecera.filas.first();
        QCOMPARE(fila.celdas.first(), u"Escena # 3"_s);
        QVERIFY(fila.negrita);
        // The background is optional and set here, while the text colour checked next is left
        // unset.
        QVERIFY(parecido(*fila.fondo, QColor::fromRgbF(0.93, 0.93, 0.93)));
        QVERIFY(!fila.texto);
        const Texto resumen = std::get<Texto>(bloques.at(inicios.at(0) + 1));
        QCOMPARE(resumen.texto, u"Ana despierta"_s);
        QCOMPARE(resumen.tamano, 9.0);
        const Tabla &elementos = std::get<Tabla>(bloques.at(inicios.at(0) + 2));
        QCOMPARE(elementos.tamano, 8.0);
        QVERIFY(!elementos.sinEncabezado);
        QCOMPARE(elementos.columnas.at(0).titulo, u"Reparto"_s);
        QCOMPARE(elementos.columnas.at(1).titulo, u"Elementos"_s);
        // Elements share one cell, one line per category. Juan is expected twice, at the end of
        // the Varios line and again on the line of his reference.
        const QStringList lineas = elementos.filas.first().celdas.at(1).split(u'\n');
        // Categories in the sheets' order, then the references with a name.
        QCOMPARE(lineas,
                 (QStringList {u"Props: Pistola, Maleta"_s, u"Varios: Paraguas, Juan"_s,
                               u"Locaciones: Casa de Ana"_s, u"Personal adicional: Juan"_s}));
        // One line break means two cast members, each on a line of their own.
        QCOMPARE(elementos.filas.first().celdas.at(0).count(u'\n'), 1);
        QCOMPARE(std::get<Espacio>(bloques.at(inicios.at(0) + 3)).alto, 4.0);

        // Scene 4 has no summary: its header is followed by its table. Its reference points to
        // an item without a name, which gives no line.
        QVERIFY(std::holds_alternative<Tabla>(bloques.at(inicios.at(1) + 1)));
        QVERIFY(!std::get<Tabla>(bloques.at(inicios.at(1) + 1))
                     .filas.first()
                     .celdas.at(1)
                     .contains(u"Personal"_s));

        // The group; then scene 9 with neither cast nor elements.
        QCOMPARE(std::get<Tabla>(bloques.at(inicios.at(4))).filas.first().celdas.first(),
                 u"Escena # 12 · 14"_s);
        // The table comes straight after the header, so scene 9 has no summary block either. Both
        // empty cells hold a dash instead of staying blank.
        const Tabla &vacia = std::get<Tabla>(bloques.at(inicios.at(7) + 1));
        QCOMPARE(vacia.filas.first().celdas, (QStringList {u"—"_s, u"—"_s}));
    }

    void lasHojasDeShootingEnPdf()
    {
        Documento documento;
        documento.tituloReporte = u"Hojas de Shooting"_s;
        documento.bloques = Reportes::bloquesShooting(datosDe(conElementos()));
        const PdfPrueba pdf(crear(documento));
        QVERIFY(pdf.valido());
        const QString texto = pdf.texto(0);
        QVERIFY(texto.contains(u"Shooting"_s));
        QVERIFY(texto.contains(u"Escena # 12 · 14"_s));
        QVERIFY2(texto.indexOf(u"Props:"_s) < texto.indexOf(u"Varios:"_s), qPrintable(texto));
        QVERIFY(texto.contains(u"Personal adicional: Juan"_s));
        QVERIFY(!texto.contains(u"Seguridad:"_s));
        // The header row is shaded.
        const QRectF cabecera = pdf.cajaDe(0, u"#"_s);
        // The row is found by the height of the "#" and sampled 300 pixels in, so boxes and image
        // must share one scale. Grey has equal channels, so red alone is read.
        const QColor gris = pdf.imagen(0).pixelColor(300, int(cabecera.center().y()));
        QVERIFY(std::abs(gris.redF() - 0.93) < 0.01);
    }

    void sinNadaAgendadoShootingAvisa()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        for (Renglon &linea : p.renglones)
            linea.resto.remove(u"fechaRodaje");
        // Dates on the rows and the list of duplicates both go. The banners stay in the
        // configuration, and the report still counts as having nothing scheduled.
        p.configuracion.remove(u"calendario_duplicados");
        const QList<Bloque> bloques = Reportes::bloquesShooting(datosDe(p));
        // The notice is the only block, without even the title that otherwise opens the sheets.
        QCOMPARE(bloques.size(), 1);
        QCOMPARE(std::get<Texto>(bloques.first()).texto,
                 u"Todavía no hay nada agendado en el Calendario."_s);
        QVERIFY(Reportes::bloquesExtras(datosDe(p)).isEmpty());
    }

    void losExtrasDeCadaDia()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        for (QJsonObject &entrada : p.catalogo) {
            // The number that opens the name is the head count: an element linked to x1 now counts
            // as 12 people, on day 1 as well as on day 3.
            if (entrada.value(u"id").toString() == u"x1")
                entrada.insert(u"nombre", u"12 figurantes"_s);
        }
        QJsonArray elementos;
        elementos.append(elemento(u"Extras"_s, u"x1"_s, u"figurantes"_s));
        // Without a catalogue entry or a number in its text, this element counts as one, so scene
        // 9 adds up to 12 + 1 = 13.
        elementos.append(elemento(u"Extras"_s, {}, u"policías"_s));
        p.linea(u"s9"_s)->resto.insert(u"elementosDesglose", elementos);
        const QList<Bloque> bloques = Reportes::bloquesExtras(datosDe(p));
        // Three days of four blocks each.
        QCOMPARE(bloques.size(), 12);

        const Texto primero = std::get<Texto>(bloques.at(0));
        QCOMPARE(primero.texto, u"Día 1 de rodaje  ·  12 extras"_s);
        // Each day takes four blocks: heading, date, table or notice, and space. Day 3 therefore
        // starts at 2 × 4 = 8, and its table is at 10.
        const Texto dia3 = std::get<Texto>(bloques.at(8));
        QCOMPARE(dia3.texto, u"Día 3 de rodaje  ·  13 extras"_s);
        QCOMPARE(dia3.tamano, 11.0);
        QVERIFY(dia3.negrita);
        const Texto fecha = std::get<Texto>(bloques.at(9));
        QCOMPARE(fecha.texto, ReportesDatos::fechaLarga(u"2024-02-07"_s));
        QCOMPARE(fecha.tamano, 9.0);
        QVERIFY(parecido(fecha.color, QColor::fromRgbF(0.5, 0.5, 0.5)));
        const Tabla &escenas = std::get<Tabla>(bloques.at(10));
        QVERIFY(escenas.sinEncabezado);
        QCOMPARE(escenas.filas.first().celdas,
                 (QStringList {u"Escena 9"_s, u"12 figurantes, Policías"_s, u"13"_s}));
        QCOMPARE(escenas.columnas.at(2).alineacion, Qt::AlignRight);
        QCOMPARE(std::get<Espacio>(bloques.at(11)).alto, 8.0);

        QCOMPARE(std::get<Texto>(bloques.at(4)).texto, u"Día 2 de rodaje  ·  0 extras"_s);
        // A day without extras keeps its four blocks, with this notice in the table's place.
        const Texto sinExtras = std::get<Texto>(bloques.at(6));
        QCOMPARE(sinExtras.texto, u"Sin extras este día."_s);
        QVERIFY(parecido(sinExtras.color, QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3)));

        // Without the production's start date the days cannot be numbered, so the heading drops
        // the number but keeps its count.
        p.configuracion.remove(u"calendario_fecha_inicio_prod");
        const QList<Bloque> sinInicio = Reportes::bloquesExtras(datosDe(p));
        QVERIFY(std::get<Texto>(sinInicio.at(0)).texto.startsWith(u"Día de rodaje  ·  "_s));
    }

    void losExtrasEnPdf()
    {
        Documento documento;
        documento.tituloReporte = u"Extras por día"_s;
        documento.bloques = Reportes::bloquesExtras(datosDe(ProduccionPrueba::pequena()));
        const PdfPrueba pdf(crear(documento));
        const QString texto = pdf.texto(0);
        // The block text has two spaces on each side of the dot; the text read back from the page
        // has one.
        QVERIFY(texto.contains(u"Día 2 de rodaje · 0 extras"_s));
        const QRectF dia = pdf.cajaDe(0, u"Día"_s);
        const QRectF fecha = pdf.cajaDe(0, u"Lunes,"_s);
        QVERIFY(!fecha.isEmpty());
        // Boxes measure downwards from the top of the page. The date must lie below the heading,
        // with one unit of overlap allowed.
        QVERIFY(fecha.top() > dia.bottom() - 1);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
REGISTRAR_PRUEBA(tst_ReporteHojas)
#include "tst_ReporteHojas.moc"
