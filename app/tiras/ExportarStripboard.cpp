/*
 * Turns a stripboard into a CSV or PDF file in two coroutines, one for the general board and one
 * for the scheduled board. Both run in the same order: read title and format from the session, ask
 * for a destination, make the bytes, write them, and alert with the reason if writing fails. The
 * general board builds its own table from the strips, while the scheduled one hands its data to
 * the shared report code. Only the PDF branch suspends, for the logo and for the drawing; the CSV
 * branch runs straight through.
 */
#include "ExportarStripboard.h"
#include "reportes/LogoDocumento.h"

#include "comun/NombreArchivo.h"
#include "plataforma/Escritorio.h"
#include "produccion/ReportesDatos.h"
#include "reportes/CsvReporte.h"
#include "reportes/ReporteDocumento.h"
#include "reportes/ReporteTablas.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace ExportarStripboard {

namespace {

// The functions here belong to no QObject class, so this supplies the translation context that
// `tr` would otherwise take from the class.
QString tr(const char *texto)
{
    return QCoreApplication::translate("ExportarStripboard", texto);
}

// A missing key and a value that is not a string both come out as a dash, so a cell never stays
// blank for lack of data.
QString textoDe(const Renglon &linea, QStringView clave)
{
    const QJsonValue valor = linea.resto.value(clave);
    return valor.isString() ? valor.toString() : u"—"_s;
}

// The save panel's filter for a board in that format: that one type only.
QString filtro(const QString &formato)
{
    return formato == u"csv" ? tr("Texto separado por comas (*.csv)") : tr("Documento PDF (*.pdf)");
}

} // namespace

// Compares as JSON values, so a missing setting, a number or "CSV" in capitals fails the test and
// falls back to "pdf". The result also serves as file suffix and as the switch between the two
// branches of each export.
QString formato(const QJsonObject &configuracion)
{
    return configuracion.value(u"formato_exportacion_reportes") == QJsonValue(u"csv"_s) ? u"csv"_s
                                                                                        : u"pdf"_s;
}

QString titulo(const QString &tituloGuion)
{
    return tituloGuion.isEmpty() ? tr("Sin título") : tituloGuion;
}

QString raiz(const QString &titulo)
{
    // The reports window's rule, so a board's file sits beside the reports' under the same stem.
    return NombreArchivo::slug(titulo);
}

PdfReporte::Tabla tabla(const QList<Strip> &strips)
{
    // Short headings: each one stays on a single line over its narrow column.
    PdfReporte::Tabla t;
    // These seven columns pair by position with the seven cells filled for each strip below, so
    // adding or moving one means changing both lists.
    t.columnas
        = {{u"#"_s, 0.6, Qt::AlignLeft},
           {QCoreApplication::translate("ExportarStripboard", "Pág"), 1.0, Qt::AlignRight},
           {u"INT/EXT"_s, 1.1, Qt::AlignLeft},
           {QCoreApplication::translate("ExportarStripboard", "Locación / resumen"), 4.4,
            Qt::AlignLeft},
           {QCoreApplication::translate("ExportarStripboard", "Día guion"), 0.9, Qt::AlignLeft},
           {u"Cast"_s, 1.2, Qt::AlignLeft},
           {QCoreApplication::translate("ExportarStripboard", "Tiempo"), 0.8, Qt::AlignRight}};
    for (const Strip &strip : strips) {
        const FilaEscena &f = strip.fila;
        // The summary goes on a second line of the same cell; with no summary the line break is
        // left out too, so the row does not gain an empty line.
        QString locacion = f.locacion;
        const QString resumen = strip.resumenUnido();
        if (!resumen.isEmpty())
            locacion += u'\n' + resumen;
        PdfReporte::Fila fila;
        fila.celdas = {f.numero,
                       QCoreApplication::translate("ExportarStripboard", "Pág %1").arg(f.pagina)
                           + u'\n' + f.octavosTexto(),
                       f.prefijo + u'\n' + f.tiempo,
                       locacion,
                       textoDe(strip.escena, u"scriptDay"),
                       strip.cast.isEmpty() ? u"—"_s : strip.cast.join(u", "),
                       textoDe(strip.escena, u"tiempoRodaje")};
        fila.fondo = strip.color;
        // The text colour is derived from the strip's own colour, so the two have to change
        // together.
        fila.texto = ReportesDatos::contraste(strip.color);
        t.filas.append(std::move(fila));
    }
    t.tamano = 8;
    return t;
}

// The parameters are taken by value because a coroutine keeps its own copies across a suspension,
// whereas references could dangle. The `QPointer` turns null if the session is destroyed.
QCoro::Task<> general(QPointer<SesionGuion> sesion, QList<Strip> strips)
{
    if (!sesion)
        co_return;
    const QString tituloExportado = titulo(sesion->titulo());
    const QString tipo = formato(sesion->datosConfiguracion());
    const PdfReporte::Tabla t = tabla(strips);
    // With the stem "guion" and PDF this proposes "guion-stripboard-general.pdf". The scheduled
    // board uses "-stripboard." instead, so the two exports of one script do not propose the same
    // name.
    const QString nombre = raiz(tituloExportado) + u"-stripboard-general." + tipo;
    std::optional<QString> ruta = Escritorio::actual().elegirDestino(
        {.nombre = nombre, .filtro = filtro(tipo), .sufijo = tipo});
    // No path and an empty path both end the export before any bytes are made.
    if (!ruta || ruta->isEmpty())
        co_return;
    // The suffix test ignores case: "plan.PDF" stays as it is, "plan" becomes "plan.pdf" and
    // "plan.v2" becomes "plan.v2.pdf".
    if (!ruta->endsWith(u'.' + tipo, Qt::CaseInsensitive))
        ruta = *ruta + u'.' + tipo;
    QByteArray bytes;
    if (tipo == u"csv") {
        bytes = CsvReporte::bytes(t);
    } else {
        PdfReporte::Documento documento;
        documento.tituloGuion = tituloExportado;
        documento.tituloReporte = tr("Stripboard General");
        documento.bloques = {t};
        documento = co_await LogoDocumento::conLogo(*sesion, documento);
        // Drawn off the window's thread, as the reports window draws: a long board takes a while,
        // and the window keeps painting meanwhile.
        QFuture<QByteArray> dibujo = PdfReporte::crearAparte(std::move(documento));
        bytes = co_await dibujo;
    }
    Escritorio &escritorio = Escritorio::actual();
    // `guardar` returns a value only on failure, and that value is the reason shown to the user.
    if (const std::optional<QString> motivo = escritorio.guardar(*ruta, bytes))
        escritorio.alertar(tr("No se pudo exportar") + u": " + *motivo);
}

QCoro::Task<> calendario(QPointer<SesionGuion> sesion, CalendarioRodaje cal,
                         QList<FilaEscena> filas, std::optional<QString> unidad)
{
    if (!sesion)
        co_return;
    const QString tituloExportado = titulo(sesion->titulo());
    QHash<QString, QString> colores;
    // Held in a local copy so that both iterators of the loop come from the same container.
    const auto mapa = sesion->configuracion().coloresTipoEscena;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
        colores.insert(it.key(), it.value());
    // The report data is gathered before the save panel opens, and both formats are made from it.
    const ReportesDatos datos(cal, filas, sesion->catalogoDesglose(), colores, tituloExportado);
    const QString tipo = formato(sesion->datosConfiguracion());
    const QString nombre = raiz(tituloExportado) + u"-stripboard." + tipo;
    std::optional<QString> ruta = Escritorio::actual().elegirDestino(
        {.nombre = nombre, .filtro = filtro(tipo), .sufijo = tipo});
    if (!ruta || ruta->isEmpty())
        co_return;
    if (!ruta->endsWith(u'.' + tipo, Qt::CaseInsensitive))
        ruta = *ruta + u'.' + tipo;
    QByteArray bytes;
    if (tipo == u"csv") {
        // The stripboard report always has a table; the board's unit does not narrow it.
        const std::optional<PdfReporte::Tabla> t = Reportes::tabla(Reporte::stripboard, datos);
        bytes = t ? CsvReporte::bytes(*t) : QByteArray();
    } else {
        PdfReporte::Documento documento
            = Reportes::documento(Reporte::stripboard, datos, unidad, true);
        documento = co_await LogoDocumento::conLogo(*sesion, documento);
        // The session can be destroyed while the logo is awaited; the export then ends without
        // writing a file.
        if (!sesion)
            co_return;
        QFuture<QByteArray> dibujo = PdfReporte::crearAparte(std::move(documento));
        // Execution resumes here once the drawing has finished, so the save below works on
        // complete bytes.
        bytes = co_await dibujo;
    }
    Escritorio &escritorio = Escritorio::actual();
    if (const std::optional<QString> motivo = escritorio.guardar(*ruta, bytes))
        escritorio.alertar(tr("No se pudo exportar") + u": " + *motivo);
}

} // namespace ExportarStripboard
