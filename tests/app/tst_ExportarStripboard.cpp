// The scheduled board's export on a cloud script of the stand-in service: the file's name, the
// CSV of every unit and the PDF narrowed to the board's unit.
#include "tiras/ExportarStripboard.h"

#include "EntornoSesion.h"
#include "PdfPrueba.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

// The three fixed keys are inserted last, so they replace any of the same name in extra.
QJsonObject linea(const QString &id, const QString &tipo, const QString &texto,
                  QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

// Scene a of the main unit and scene b of the second, both on the first shooting day.
QJsonArray dosEscenasAgendadas()
{
    // Scene a has no "unidad" key and so belongs to the main unit, while scene b names "u_2".
    // Their order within the shared day comes from "ordenCalendario".
    return QJsonArray {
        linea("ea", "scene_heading", "INT. CASA - DÍA",
              {{"fechaRodaje", "2024-02-05"}, {"ordenCalendario", 0}}),
        linea("ea1", "action", "Ana pone la mesa."),
        linea("eb", "scene_heading", "EXT. CALLE - NOCHE",
              {{"fechaRodaje", "2024-02-05"}, {"ordenCalendario", 1}, {"unidad", "u_2"}}),
        linea("eb1", "action", "Llueve.")};
}

FilaEscena fila(const QString &id, const QString &numero, const QString &prefijo,
                const QString &locacion, const QString &tiempo)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.prefijo = prefijo;
    f.locacion = locacion;
    f.tiempo = tiempo;
    // The same length, 4, that calendarioDe gives for both headings; keep the two in step.
    f.octavos = 4;
    return f;
}

// Pages are joined with a line break so that the last word of one does not run into the first of
// the next.
QString todoElTexto(const PdfPrueba &pdf)
{
    QString texto;
    for (int pagina = 0; pagina < pdf.paginas(); ++pagina)
        texto += pdf.texto(pagina) + u'\n';
    return texto;
}

} // namespace

class tst_ExportarStripboard : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QTemporaryDir m_carpeta;

    std::unique_ptr<SesionGuion> abrir(const QJsonValue &formato)
    {
        QJsonObject configuracion {
            {"calendario_fecha_inicio_prod", "2024-02-05"},
            {"unidades",
             QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}},
                         QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}}}}};
        // An undefined value leaves the key out of the configuration, and the export then comes
        // out as PDF, as pdfDeUnaUnidad checks. A JSON null would still be written.
        if (!formato.isUndefined())
            configuracion.insert("formato_exportacion_reportes", formato);
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"configuracion", configuracion},
                                                        {"titulo", "Mi Guión: Acto 1"},
                                                        {"contenido", dosEscenasAgendadas()},
                                                        {"dueno", m_entorno.ana.id}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        return E::abrir(codigo);
    }

    static CalendarioRodaje calendarioDe(const SesionGuion &sesion)
    {
        // The lengths are keyed by heading id, so "ea" and "eb" must match the script's lines and
        // the rows that filas returns.
        return CalendarioRodaje(sesion.renglones(), sesion.datosConfiguracion(),
                                {{u"ea"_s, 4}, {u"eb"_s, 4}});
    }

    static QList<FilaEscena> filas()
    {
        return {fila(u"ea"_s, u"1"_s, u"INT."_s, u"CASA"_s, u"DÍA"_s),
                fila(u"eb"_s, u"2"_s, u"EXT."_s, u"CALLE"_s, u"NOCHE"_s)};
    }

    // Exports through the save panel answering `destino`; what the panel proposed.
    QString exportar(SesionGuion &sesion, const QString &destino,
                     const std::optional<QString> &unidad)
    {
        QString propuesto;
        // The panel is a replaceable function shared by the whole program. This one refers to
        // locals of this method, so it has to be in place before the export starts and removed
        // before returning.
        ExportarStripboard::panel() = [&](const QString &nombre, const QString &) {
            propuesto = nombre;
            return std::optional<QString>(destino);
        };
        // Waits for the task to finish; only then is the proposed name set and the file ready for
        // the caller to read.
        Tareas::esperar(
            ExportarStripboard::calendario(&sesion, calendarioDe(sesion), filas(), unidad));
        ExportarStripboard::panel() = nullptr;
        return propuesto;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QVERIFY2(m_entorno.iniciar("tst_ExportarStripboard").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // As CSV the board lists every unit's scheduled strips, whatever unit it shows.
    void csvDeTodasLasUnidades()
    {
        auto sesion = abrir(u"csv"_s);
        QVERIFY(sesion);
        const QString destino = m_carpeta.filePath(u"agenda"_s);
        // The title "Mi Guión: Acto 1" becomes "mi-guion-acto-1": small letters, no accent or
        // colon, and hyphens for the spaces.
        QCOMPARE(exportar(*sesion, destino, u"u_2"_s), u"mi-guion-acto-1-stripboard.csv"_s);
        // The panel answered "agenda" without an extension, and the export adds ".csv" to it. In
        // the PDF test the answer already ends in ".pdf" and is used as it is.
        QFile csv(destino + u".csv"_s);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        QVERIFY2(texto.contains(u"CASA"_s) && texto.contains(u"CALLE"_s), qPrintable(texto));
    }

    // As PDF, narrowed to the second unit: its scene only, under the report's own title.
    void pdfDeUnaUnidad()
    {
        auto sesion = abrir(QJsonValue(QJsonValue::Undefined));
        QVERIFY(sesion);
        const QString destino = m_carpeta.filePath(u"agenda.pdf"_s);
        QCOMPARE(exportar(*sesion, destino, u"u_2"_s), u"mi-guion-acto-1-stripboard.pdf"_s);
        QFile pdf(destino);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const PdfPrueba leido(pdf.readAll());
        QVERIFY(leido.valido());
        const QString texto = todoElTexto(leido);
        QVERIFY2(texto.contains(u"CALLE"_s), qPrintable(texto));
        // CASA is scene a's location, in the main unit, so its absence shows that the unit
        // narrowed the report.
        QVERIFY2(!texto.contains(u"CASA"_s), qPrintable(texto));

        // All units: both scenes.
        const QString todas = m_carpeta.filePath(u"todas.pdf"_s);
        // No unit means no narrowing. The result goes to another file, so the narrowed PDF cannot
        // be mistaken for it.
        exportar(*sesion, todas, std::nullopt);
        QFile otra(todas);
        QVERIFY(otra.open(QIODevice::ReadOnly));
        const QString ambas = todoElTexto(PdfPrueba(otra.readAll()));
        QVERIFY2(ambas.contains(u"CALLE"_s) && ambas.contains(u"CASA"_s), qPrintable(ambas));
    }

    // A cancelled panel writes nothing.
    void panelCancelado()
    {
        auto sesion = abrir(u"csv"_s);
        QVERIFY(sesion);
        bool preguntado = false;
        ExportarStripboard::panel() = [&](const QString &, const QString &) {
            preguntado = true;
            return std::optional<QString>();
        };
        // A new QDir is made for each count because a QDir keeps the listing it has read, and a
        // reused one could miss a new file.
        const int antes = QDir(m_carpeta.path()).count();
        Tareas::esperar(
            ExportarStripboard::calendario(sesion.get(), calendarioDe(*sesion), filas(), {}));
        ExportarStripboard::panel() = nullptr;
        // Without this check, an export that stopped before reaching the panel would pass too,
        // since it also leaves the folder unchanged.
        QVERIFY(preguntado);
        QCOMPARE(QDir(m_carpeta.path()).count(), antes);
    }
};

QTEST_MAIN(tst_ExportarStripboard)
#include "tst_ExportarStripboard.moc"
