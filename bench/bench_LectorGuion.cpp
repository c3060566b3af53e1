/*
 * Builds one XML script in memory and times three passes over its bytes: the full reading into
 * JSON, the `seguro` check, and a bare XML walk whose receiver keeps nothing. To build it,
 * `archivoDePrueba` goes through the Fountain text line by line; `clasificar` picks a type from
 * the line, the one before it and whether a speech is open, and `elemento` writes the line as XML
 * with its production data. `archivo` keeps the result for the whole process, together with the
 * number of elements written, so that the reading can be checked against it.
 */
#include "lectores/LectorGuion.h"
#include "lectores/Xml.h"

#include <QFile>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// Reading a ".guion" of the yardstick script. The file is made once from guion120.fountain, so
// the figure speaks of the same script as the other benchmarks, and it carries the production
// data a working file has: settings, a calendar, a catalogue with arcs, a breakdown mark and a
// scene number on every heading, notes with replies and free data on some lines.
namespace {

QString atributo(const QString &texto)
{
    QString escapado = texto.toHtmlEscaped();
    // Must come after the escaping, which would turn the "&" of the reference into "&amp;". A
    // literal line break in an attribute would reach the reader as a space. The apostrophe is not
    // escaped, so the value belongs between double quotes.
    return escapado.replace(u'\n', u"&#10;"_s);
}

QString clasificar(const QString &linea, const QString &anterior, bool enDialogo)
{
    if (linea.startsWith(u"INT.") || linea.startsWith(u"EXT.") || linea.startsWith(u"INT/EXT"))
        return u"scene_heading"_s;
    if (enDialogo)
        return linea.startsWith(u'(') ? u"parenthetical"_s : u"dialogue"_s;
    // Tested before the cue: "CUT TO:" after a blank line is all capitals too and would pass for a
    // character.
    if (linea.endsWith(u"TO:") && linea == linea.toUpper())
        return u"transition"_s;
    // Differing from its lower case means the line has at least one letter, so "1985" or "..." is
    // not a cue.
    if (anterior.isEmpty() && linea == linea.toUpper() && linea != linea.toLower())
        return u"character"_s;
    return u"action"_s;
}

QString elemento(const QString &tipo, const QString &texto, int indice, int escena)
{
    QString atributos = u" tipo=\"%1\""_s.arg(tipo);
    QString hijos = u"<Texto>%1</Texto>"_s.arg(texto.toHtmlEscaped());
    if (tipo == u"scene_heading") {
        // The remainders keep the references valid: scene 45 gets loc5, one of the 20 catalogue
        // places, and day 45 % 28 + 1 = 18. Days stay within 01 to 28.
        atributos
            += u" numeroEscena=\"%1\" locacionCatalogoId=\"loc%2\" fechaRodaje=\"2026-03-%3\" "
               "ordenCalendario=\"%4\""_s.arg(escena)
                   .arg(escena % 20)
                   .arg(escena % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(escena);
        // The place is the second and third words: "INT. CASA DE ANA" gives "CASA DE". The
        // script's text goes in as the last argument, so a "%1" inside it is not taken for a
        // marker.
        hijos += u"<ElementosDesglose><Item id=\"m%1\" catalogoId=\"loc%2\" categoria=\"locacion\" "
                 "texto=\"%3\"><Texto>%3</Texto></Item></ElementosDesglose>"_s.arg(escena)
                     .arg(escena % 20)
                     .arg(texto.section(u' ', 1, 2).toHtmlEscaped());
    }
    if (indice % 25 == 0) {
        hijos += u"<Notas><Nota id=\"n%1\" texto=\"%2\" contenido=\"Revisar el ritmo de esta "
                 u"línea.\" "
                 "autorId=\"7\" autorNombre=\"Ana\" fecha=\"2026-01-02T10:00:00Z\"><Respuesta "
                 "id=\"r%1\" contenido=\"De acuerdo.\" autorId=\"8\" autorNombre=\"Luis\"/></Nota>"
                 "</Notas>"_s.arg(indice)
                     .arg(atributo(texto.left(20)));
    }
    // The JSON is full of double quotes, hence the single quotes around the attribute.
    if (indice % 40 == 0)
        atributos
            += u" datos='{\"unidad\":\"1a\",\"tiempoRodaje\":90,\"propuesta\":{\"texto\":\"x\"}}'"_s;
    return u"<Elemento"_s + atributos + u'>' + hijos + u"</Elemento>"_s;
}

struct Archivo
{
    QByteArray bytes;
    // Elements written, blank lines and title page left out.
    int lineas = 0;
};

Archivo archivoDePrueba()
{
    QFile fuente(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
    if (!fuente.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("Falta guion120.fountain");
    const QStringList renglones = QString::fromUtf8(fuente.readAll()).split(u'\n');

    QString contenido;
    QString anterior;
    // Everything up to the first blank line is dropped as the title page, so a source without one
    // would lose its opening paragraph.
    bool portada = true;
    bool enDialogo = false;
    int indice = 0;
    int escena = 0;
    for (const QString &crudo : renglones) {
        const QString linea = crudo.trimmed();
        if (portada) {
            portada = !linea.isEmpty();
            continue;
        }
        if (linea.isEmpty()) {
            enDialogo = false;
            anterior.clear();
            continue;
        }
        const QString tipo = clasificar(linea, anterior, enDialogo);
        if (tipo == u"scene_heading")
            ++escena;
        enDialogo = tipo == u"character" || tipo == u"dialogue" || tipo == u"parenthetical";
        // `escena` has already been raised, so a heading carries its own number. `indice` starts
        // at 1, which puts the first note on element 25.
        contenido += elemento(tipo, linea, ++indice, escena);
        anterior = linea;
    }

    QString catalogo;
    for (int i = 0; i < 20; ++i) {
        catalogo += u"<Item id=\"loc%1\" categoria=\"locacion\" nombre=\"LOCACIÓN %1\"/>"_s.arg(i);
        catalogo
            += u"<Item id=\"rep%1\" categoria=\"reparto\" nombre=\"PERSONAJE %1\" actor=\"Actor "
               u"%1\" "
               "datos='{\"edad\":30,\"arco_a\":{\"escena\":%2},\"rel_b\":{\"tipo\":\"amigo\"}}'/>"_s
                   .arg(i)
                   .arg(i * 5 + 1);
    }
    QString duplicados;
    for (int i = 1; i <= 30; ++i)
        duplicados += u"<Duplicado id=\"d%1\" escenaId=\"%1\" sufijo=\"A\" orden=\"%1\"/>"_s.arg(i);

    // The parts are joined with + because `arg` would replace any "%1" found in the script's text.
    const QString documento
        = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\" plataforma=\"\">"
          "<Metadatos titulo=\"El faro\" autor=\"Generado\" duracionObjetivo=\"120\"/>"
          "<Configuracion mostrarNumeroEscena=\"1\" ortografiaIdiomas=\"es, en\" "
          "coloresTipoEscena='{\"INT\":\"#ffffff\"}' datos='{\"autoguardado_activo\":true}'/>"
          "<Portada alineacion=\"center\">&lt;p&gt;EL FARO&lt;/p&gt;</Portada>"
          "<Calendario fechaInicioProd=\"2026-03-01\" jornadaHoras=\"10\" diasLibresSemana=\"0\">"
          "<Duplicados>"_s
        + duplicados + u"</Duplicados></Calendario><CatalogoDesglose>"_s + catalogo
        + u"</CatalogoDesglose><Contenido>"_s + contenido + u"</Contenido></Guion>"_s;
    return {documento.toUtf8(), indice};
}

const Archivo &archivo()
{
    static const Archivo generado = archivoDePrueba();
    return generado;
}

void leerGuion120(benchmark::State &estado)
{
    const Archivo &guion = archivo();
    for (auto _ : estado) {
        const QJsonObject leido = LectorGuion::leer(guion.bytes);
        benchmark::DoNotOptimize(leido);
    }
    // One more reading, outside the timed loop, turns the run into an error if any element was
    // lost, so a partial reading cannot pass for a fast one.
    if (LectorGuion::leer(guion.bytes)[u"contenido"].toArray().size() != guion.lineas)
        estado.SkipWithError("el archivo generado no se leyó entero");
    estado.counters["lineas"] = guion.lineas;
    estado.SetBytesProcessed(estado.iterations() * guion.bytes.size());
}

void guardia(benchmark::State &estado)
{
    const Archivo &guion = archivo();
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorGuion::seguro(guion.bytes));
    estado.SetBytesProcessed(estado.iterations() * guion.bytes.size());
}

// The XML walk alone over the same bytes, every name, value and text decoded and dropped: the
// floor under `leerGuion120` on the machine at hand.
class SinUso : public Xml::Receptor
{
public:
    void abrir(QByteArrayView nombre, QList<Xml::Atributo> &atributos) override
    {
        // Keeps the compiler from discarding the decoded values as unused.
        benchmark::DoNotOptimize(nombre);
        benchmark::DoNotOptimize(atributos);
    }
    void cerrar() override { }
    void texto(QStringView texto) override { benchmark::DoNotOptimize(texto); }
};

void soloXml(benchmark::State &estado)
{
    SinUso receptor;
    for (auto _ : estado)
        benchmark::DoNotOptimize(Xml::recorrer(archivo().bytes, receptor));
}

} // namespace

BENCHMARK(leerGuion120)->Unit(benchmark::kMillisecond);
BENCHMARK(guardia)->Unit(benchmark::kMicrosecond);
BENCHMARK(soloXml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
