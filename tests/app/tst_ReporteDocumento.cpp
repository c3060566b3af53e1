/*
 * Checks how Reportes::documento and Reportes::documentoTodos put whole documents together:
 * titles, page direction, the text shown when nothing is scheduled, and the choice between a table
 * and a positional layout. Layouts are read from a QSettings store, so the tests pass their own
 * ini files or use the default store, which initTestCase moves into a temporary folder before any
 * test runs. Documents are compared as blocks and also as text read back from the PDF, since a
 * drawing shows its content only once rendered.
 */
#include "produccion/ReportesDatos.h"
#include "reportes/ReporteDocumento.h"

#include "PdfPrueba.h"
#include "ProduccionPrueba.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfReporte;

// Lets the enum travel as a column of the data tables through addColumn and QFETCH. The macro has
// to stand at global scope, before the first use.
Q_DECLARE_METATYPE(Reporte)

namespace {

ReportesDatos datosDe(const ProduccionPrueba &p)
{
    // The eighths are taken from the rows by scene id; if an id came twice, the later row would
    // count.
    QHash<QString, qint64> octavos;
    for (const FilaEscena &f : p.filas)
        octavos.insert(f.id, f.octavos);
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, octavos), p.filas,
                         p.catalogo, p.colores, p.titulo);
}

// The small production with nothing on the calendar: no dates, duplicates or banners.
ProduccionPrueba sinAgenda()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    // Dates and order are cleared on each line, and duplicates and banners in the configuration,
    // because either could put something on the calendar. Catalogue and rows stay, so a report
    // that needs no calendar still has content.
    for (Renglon &r : p.renglones) {
        r.resto.remove(u"fechaRodaje"_s);
        r.resto.remove(u"ordenCalendario"_s);
    }
    p.configuracion.remove(u"calendario_duplicados"_s);
    p.configuracion.remove(u"calendario_banners"_s);
    return p;
}

// Asks for exactly one block with the exact wording, size, weight and colour. A report with the
// notice plus anything else does not count as empty.
bool esVacio(const Documento &documento)
{
    if (documento.bloques.size() != 1)
        return false;
    const auto *texto = std::get_if<Texto>(&documento.bloques.first());
    return texto && texto->texto == u"Sin nada agendado todavía."_s && texto->tamano == 9
        && !texto->negrita && texto->color == QColor::fromRgbF(0.5, 0.5, 0.5);
}

QStringList textos(const Documento &documento)
{
    // Renders the document and reads it back one string per page, so comparing two lists also
    // compares where the pages break.
    const PdfPrueba pdf(crear(documento));
    QStringList paginas;
    for (int i = 0; i < pdf.paginas(); ++i)
        paginas.append(pdf.texto(i));
    return paginas;
}

} // namespace

class tst_ReporteDocumento : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

    // QSettings cannot be copied, so it is built directly in the return statement. Tests that use
    // the same file name share one file: vacio.ini is only opened as const and stays empty, which
    // gives the default layouts.
    QSettings almacen(const QString &nombre)
    {
        return QSettings(m_carpeta.filePath(nombre), QSettings::IniFormat);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The user's settings live in this suite's own folder.
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_carpeta.filePath(u"ajustes"_s));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_ReporteDocumento"_s);
    }

    void sinAgendaElTextoVacio_data()
    {
        QTest::addColumn<Reporte>("reporte");
        QTest::addColumn<bool>("posicional");
        for (Reporte r : {Reporte::castList, Reporte::extrasPorDia, Reporte::listaSets,
                          Reporte::listaLocaciones, Reporte::propList, Reporte::cronograma}) {
            // Both settings of the flag are tried for each of the six reports, twelve rows in
            // total. The suffix keeps the two row names apart.
            for (bool posicional : {false, true}) {
                QTest::newRow(qPrintable(Reportes::rawValue(r) + (posicional ? u" pos"_s : u""_s)))
                    << r << posicional;
            }
        }
    }

    void sinAgendaElTextoVacio()
    {
        QFETCH(Reporte, reporte);
        QFETCH(bool, posicional);
        const QSettings vacio = almacen(u"vacio.ini"_s);
        const Documento documento
            = Reportes::documento(reporte, datosDe(sinAgenda()), std::nullopt, posicional, vacio);
        // The notice replaces the report's content whichever way the layout was asked for, while
        // the titles of report and script are still filled in.
        QVERIFY(esVacio(documento));
        QCOMPARE(documento.tituloReporte, Reportes::titulo(reporte));
        QCOMPARE(documento.tituloGuion, u"La casa de Ana"_s);
        QVERIFY(!documento.horizontal);
        QVERIFY(!documento.logo);
    }

    // The cast data report does not depend on the calendar: with nothing scheduled it still lists
    // the cast, so it is missing from the table of empty reports above.
    void elRepartoSinAgenda()
    {
        const QSettings vacio = almacen(u"vacio.ini"_s);
        for (bool posicional : {false, true}) {
            const Documento documento = Reportes::documento(
                Reporte::datosReparto, datosDe(sinAgenda()), std::nullopt, posicional, vacio);
            QVERIFY(!esVacio(documento));
            const QString texto = textos(documento).join(u' ');
            QVERIFY2(texto.contains(u"ANA MARÍA"_s, Qt::CaseInsensitive), qPrintable(texto));
        }
    }

    // For these reports the positional flag changes nothing, either because they are drawn anyway
    // or because they have no such layout.
    void losDibujadosNoSonPosicionales_data()
    {
        QTest::addColumn<Reporte>("reporte");
        for (Reporte r : {Reporte::hojasBreakdown, Reporte::calendario, Reporte::hojasShooting,
                          Reporte::stripboardVertical, Reporte::extrasPorDia})
            QTest::newRow(qPrintable(Reportes::rawValue(r))) << r;
    }

    void losDibujadosNoSonPosicionales()
    {
        QFETCH(Reporte, reporte);
        const QSettings vacio = almacen(u"vacio.ini"_s);
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        const Documento con = Reportes::documento(reporte, datos, std::nullopt, true, vacio);
        const Documento sin = Reportes::documento(reporte, datos, std::nullopt, false, vacio);
        QVERIFY(con == sin);
        QCOMPARE(con.bloques.size(), sin.bloques.size());
        // Comparing the variant index checks that both documents hold the same kinds of block in
        // the same order, and the text check after it covers what the drawings put on each page.
        for (qsizetype i = 0; i < con.bloques.size(); ++i)
            QCOMPARE(con.bloques.at(i).index(), sin.bloques.at(i).index());
        QCOMPARE(textos(con), textos(sin));
    }

    void unDisenoOcultoUsaElPredeterminado()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        QSettings oculto = almacen(u"oculto.ini"_s);
        DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::castList);
        // With no visible field the stored layout has nothing to draw, and the report has to come
        // out as if no layout had been stored.
        for (CampoReporte &campo : diseno.campos)
            campo.visible = false;
        DisenoReporte::guardar(diseno, Reporte::castList, oculto);
        // Writes the layout to the file before the report looks it up.
        oculto.sync();

        const Documento documento
            = Reportes::documento(Reporte::castList, datos, std::nullopt, true, oculto);
        const QSettings vacio = almacen(u"vacio.ini"_s);
        const Documento porDefecto
            = Reportes::documento(Reporte::castList, datos, std::nullopt, true, vacio);
        QVERIFY(!documento.bloques.isEmpty());
        QCOMPARE(documento.bloques.size(), porDefecto.bloques.size());
        // A positional report is made of drawings alone, which shows that the fallback is the
        // default positional layout and not the table.
        for (const Bloque &b : documento.bloques)
            QVERIFY(std::holds_alternative<Dibujo>(b));
        const QStringList paginas = textos(documento);
        QCOMPARE(paginas, textos(porDefecto));
        QVERIFY(paginas.join(u' ').contains(u"Ana María"_s, Qt::CaseInsensitive));

        // Without the positional request the table is drawn.
        const Documento tabla
            = Reportes::documento(Reporte::castList, datos, std::nullopt, false, oculto);
        QVERIFY(std::holds_alternative<Tabla>(tabla.bloques.first()));
    }

    // Names pasted without a single break, as long as a field takes: every report still comes
    // out, each name cut where no cell could hold it, with an ellipsis to say it was cut.
    void losNombresSinCortesSeAcortan()
    {
        ProduccionPrueba p = ProduccionPrueba::grande();
        // Builds a name of exactly 100,000 characters. The id at the front keeps names distinct
        // and x fills the rest: the id c1 gives Nc1 and 99,997 times x.
        const auto largo = [](const QString &clave) -> QString {
            const QString propio = u"N"_s + clave;
            return propio + QString(100000 - propio.size(), u'x');
        };
        for (QJsonObject &registro : p.catalogo)
            registro.insert(u"nombre"_s, largo(registro.value(u"id"_s).toString()));
        for (Renglon &linea : p.renglones) {
            // Lines without elements are skipped so that they do not gain an empty list.
            if (!linea.resto.contains(u"elementosDesglose"_s))
                continue;
            QJsonArray elementos;
            // Elements carry their own copy of the text, so it is replaced with the name of the
            // catalogue record they refer to. Catalogue and script then agree. The new array is
            // written back because toArray() returns a copy.
            for (const QJsonValue &valor : linea.resto.value(u"elementosDesglose"_s).toArray()) {
                QJsonObject elemento = valor.toObject();
                elemento.insert(u"texto"_s, largo(elemento.value(u"catalogoId"_s).toString()));
                elementos.append(elemento);
            }
            linea.resto.insert(u"elementosDesglose"_s, elementos);
        }

        const ReportesDatos datos = datosDe(p);
        qsizetype cortados = 0;
        for (Reporte reporte : Reportes::todos()) {
            const PdfPrueba pdf(crear(Reportes::documento(reporte, datos, std::nullopt, true)));
            QVERIFY2(pdf.valido(), qPrintable(Reportes::titulo(reporte)));
            // The filler of the names as drawn (runs of it: words such as "Extras" hold an x),
            // and the ellipses that end the cut ones.
            qsizetype relleno = 0;
            qsizetype elipsis = 0;
            for (int i = 0; i < pdf.paginas(); ++i) {
                const QString texto = pdf.texto(i);
                for (qsizetype k = 0; k < texto.size(); ++k) {
                    if (texto.at(k) == QChar(0x2026))
                        ++elipsis;
                    else if (texto.at(k) == u'x' && k > 0 && texto.at(k - 1) == u'x')
                        ++relleno;
                }
            }
            // Each name shows a couple of hundred characters at most, where it once showed all
            // hundred thousand; a cell too short for the ellipsis line leaves some slack.
            QVERIFY2(relleno <= 400 * std::max<qsizetype>(elipsis, 1),
                     qPrintable(Reportes::titulo(reporte) + u": "_s + QString::number(relleno)
                                + u" / "_s + QString::number(elipsis)));
            cortados += elipsis;
        }
        // Shows that cutting did take place; the limit above would also hold if the names were not
        // drawn at all.
        QVERIFY(cortados > 0);
    }

    void todosEnUnDocumento()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // Collects the titles that open a report, so a title block in the middle of one is not
        // taken for a new report.
        const auto titulos = [](const Documento &documento) {
            QStringList lista;
            for (qsizetype i = 0; i < documento.bloques.size(); ++i) {
                const auto *titulo = std::get_if<Titulo>(&documento.bloques.at(i));
                // A report's title opens the document or follows a page break.
                if (titulo
                    && (i == 0
                        || std::holds_alternative<SaltoDePagina>(documento.bloques.at(i - 1))))
                    lista.append(titulo->texto);
            }
            return lista;
        };
        QStringList esperados;
        for (Reporte r : Reportes::reportesDeLista())
            esperados.append(Reportes::titulo(r));
        const Documento conInicio = Reportes::documentoTodos(datosDe(p));
        // The combined document is upright, although the calendar alone would be landscape.
        QVERIFY(!conInicio.horizontal);
        QCOMPARE(conInicio.tituloReporte, u"Todos los reportes"_s);
        QCOMPARE(std::get<Titulo>(conInicio.bloques.first()).texto, u"Hojas de Breakdown"_s);
        QCOMPARE(titulos(conInicio), esperados);

        // A stored layout of the cast list changes one report, never the combined document.
        const auto textoDe = [](const Documento &documento) {
            const PdfPrueba pdf(crear(documento));
            QStringList paginas;
            for (int i = 0; i < pdf.paginas(); ++i)
                paginas.append(pdf.texto(i));
            return paginas;
        };
        const QStringList antes = textoDe(conInicio);
        // Makes a layout that clearly differs from the default, with one field fewer and another
        // row height, so that any use of it in the combined document would change the text or the
        // pages.
        DisenoReporte propio = *DisenoReporte::predeterminado(Reporte::castList);
        propio.campos.removeLast();
        propio.altoFila = 60;
        // Without arguments this opens the default store set up in initTestCase, the place a
        // user's own layouts would be kept.
        QSettings almacenUsuario;
        DisenoReporte::guardar(propio, Reporte::castList, almacenUsuario);
        almacenUsuario.sync();
        QVERIFY(
            Reportes::documento(Reporte::castList, datosDe(p), std::nullopt, true).bloques.size()
            > 0);
        QVERIFY(std::holds_alternative<Dibujo>(
            Reportes::documento(Reporte::castList, datosDe(p), std::nullopt, true)
                .bloques.first()));
        // The comparison is made while the custom layout is still stored; clearing the store first
        // would make it prove nothing.
        QCOMPARE(textoDe(Reportes::documentoTodos(datosDe(p))), antes);
        // Leaves no custom layout behind for tests that run later.
        almacenUsuario.clear();

        // Without a start date the calendar has no title of its own to show, so the list loses
        // that entry and the rest keep their order.
        p.configuracion.remove(u"calendario_fecha_inicio_prod"_s);
        esperados.removeOne(Reportes::titulo(Reporte::calendario));
        QCOMPARE(titulos(Reportes::documentoTodos(datosDe(p))), esperados);
    }

    void soloDosApaisados()
    {
        const QSettings vacio = almacen(u"vacio.ini"_s);
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        for (Reporte r : Reportes::todos()) {
            const Documento documento = Reportes::documento(r, datos, std::nullopt, true, vacio);
            // The positional flag is on for each report here, so the page direction depends on the
            // report and not on the layout.
            const bool apaisado = r == Reporte::stripboardVertical || r == Reporte::calendario;
            QVERIFY2(documento.horizontal == apaisado, qPrintable(Reportes::rawValue(r)));
            QCOMPARE(documento.tituloReporte, Reportes::titulo(r));
            QVERIFY(!documento.bloques.isEmpty());
        }
        // The calendar's direction can be changed in the configuration: portrait makes it upright.
        ProduccionPrueba vertical = ProduccionPrueba::pequena();
        vertical.configuracion.insert(u"calendario_orientacion_pdf"_s, u"portrait"_s);
        QVERIFY(
            !Reportes::documento(Reporte::calendario, datosDe(vertical), std::nullopt, true, vacio)
                 .horizontal);
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this .cpp.
REGISTRAR_PRUEBA(tst_ReporteDocumento)
#include "tst_ReporteDocumento.moc"
