// The collaboration core's reading plan and voice casting, run in the real JavaScriptCore with
// the embedded colaboracion.js.
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Gives the tests the shared instance, and stops the whole process if there is none, so callers
// can use the reference without checking. Since the instance is shared, a test that opens a
// document has to close it.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// The core takes the lines of a script as JSON text, not as Qt objects.
QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// extra carries optional flags such as omitida. It is taken by value, so the caller's object does
// not change, and the three fixed keys replace any of the same name in it.
QJsonObject linea(const QString &id, const char *tipo, const QString &texto, QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", QString::fromLatin1(tipo));
    extra.insert("texto", texto);
    return extra;
}

// A scene read in full, then an omitted one whose lines must never be heard.
const QJsonArray lineasGuion {
    linea("h1", "scene_heading", "INT. COCINA - NOCHE"),
    linea("a1", "action", "Ana friega los platos."),
    linea("c1", "character", "ANA (V.O.)"),
    linea("p1", "parenthetical", "(pausa)"),
    linea("d1", "dialogue", "No vuelvas\u2028nunca. ¿Me oyes?"),
    linea("t1", "transition", "CORTE A:"),
    linea("h2", "scene_heading", "EXT. PATIO - DIA", {{"omitida", true}}),
    linea("a2", "action", "Nadie debe oír esto."),
    linea("c2", "character", "LUIS"),
    linea("d2", "dialogue", "Tampoco esto."),
};

// Builds a segment as the plan should return it. The scene is fixed to h1, so it serves just for
// lines under the first heading of lineasGuion.
QJsonObject segmento(const char *id, const char *hablante, const QStringList &frases)
{
    return {{"id", id},
            {"escenaId", "h1"},
            {"hablante", hablante},
            {"frases", QJsonArray::fromStringList(frases)}};
}

// A voice described with the property names that the browser's speech synthesis uses. The tests
// pass language tags with different case and separators on purpose.
QJsonObject voz(const char *nombre, const char *idioma, bool porOmision = false)
{
    return {{"name", nombre}, {"lang", idioma}, {"localService", true}, {"default", porOmision}};
}

// The same shape serves two ends: it is what a plan lists as its speakers and what vocesLectura()
// takes to deal out voices.
QJsonArray personajes(const QStringList &nombres)
{
    QJsonArray lista;
    for (const QString &nombre : nombres)
        lista.append(QJsonObject {{"nombre", nombre}});
    return lista;
}

} // namespace

// Covers the two halves of reading a script aloud: lectura() turns a document into segments of
// sentences with a speaker, and vocesLectura() gives each speaker a voice. The plan tests with
// options share one document that none of them changes, while the voice tests need no document at
// all.
class tst_LecturaNucleo : public QObject
{
    Q_OBJECT

    int m_documento = -1;

private Q_SLOTS:
    void initTestCase()
    {
        // Opened once for all the rows of the plan test and closed in cleanupTestCase().
        m_documento = nucleo().abrir(nucleo().semilla(compacto(lineasGuion), "[]"), QStringList());
    }
    void cleanupTestCase() { nucleo().cerrar(m_documento); }

    // Each row gives the options, the line to start from and the segments expected, in script
    // order. The rows also fix how text is cut: the heading splits after INT., and in d1 the line
    // separator becomes a space before the speech is divided into two sentences.
    void elPlanSigueLasOpciones_data()
    {
        QTest::addColumn<QJsonObject>("opciones");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QJsonArray>("segmentos");

        const QJsonObject encabezado = segmento("h1", "__narrador__", {"INT.", "COCINA - NOCHE"});
        const QJsonObject accion = segmento("a1", "__narrador__", {"Ana friega los platos."});
        const QJsonObject dialogo = segmento("d1", "ANA", {"No vuelvas nunca.", "¿Me oyes?"});
        QTest::newRow("por omisión: encabezado, acción y diálogo")
            << QJsonObject() << QString() << QJsonArray {encabezado, accion, dialogo};
        // The cue is announced without its (V.O.) extension, just before the speech it belongs to.
        QTest::newRow("con nombres el narrador dice ANA antes")
            << QJsonObject {{"nombres", true}} << QString()
            << QJsonArray {encabezado, accion, segmento("c1", "__narrador__", {"ANA"}), dialogo};
        QTest::newRow("acotaciones y transiciones")
            << QJsonObject {{"encabezados", false},
                            {"accion", false},
                            {"acotaciones", true},
                            {"transiciones", true}}
            << QString()
            << QJsonArray {segmento("p1", "__narrador__", {"(pausa)"}), dialogo,
                           segmento("t1", "__narrador__", {"CORTE A:"})};
        // The transition after the speech is missing because transitions are off unless asked for.
        QTest::newRow("desde el diálogo") << QJsonObject() << "d1" << QJsonArray {dialogo};
        QTest::newRow("un id desconocido empieza al principio")
            << QJsonObject() << "nadie" << QJsonArray {encabezado, accion, dialogo};
        // Turns on the kinds that are off by default, so an empty plan can be due only to the
        // scene being omitted.
        QTest::newRow("desde la escena omitida no queda nada")
            << QJsonObject {{"acotaciones", true}, {"transiciones", true}, {"nombres", true}}
            << "h2" << QJsonArray();
        // A text or a 0 does not count as false: headings and action keep their default, which is
        // on.
        QTest::newRow("opciones que no son Booleanas valen lo de siempre")
            << QJsonObject {{"encabezados", "no"}, {"accion", 0}} << QString()
            << QJsonArray {encabezado, accion, dialogo};
    }
    void elPlanSigueLasOpciones()
    {
        QFETCH(QJsonObject, opciones);
        QFETCH(QString, desde);
        QFETCH(QJsonArray, segmentos);

        // An empty start in a row stands for no start at all, which is passed as nullopt.
        const QJsonObject plan = nucleo().lectura(
            m_documento, opciones, desde.isEmpty() ? std::nullopt : std::optional(desde), "es-mx");
        // The list of speakers checked below is the same in each row, even when the plan starts at
        // the omitted scene and has no segments: it does not depend on where the reading begins.
        QCOMPARE(plan.value("segmentos").toArray(), segmentos);
        QCOMPARE(plan.value("narrador").toString(), u"__narrador__");
        // LUIS speaks only in the omitted scene: he is no speaking character.
        QCOMPARE(plan.value("personajes").toArray(), personajes({"ANA"}));
    }

    void unaLineaSinEscenaNoLlevaEscenaId()
    {
        // This script has no heading, so its lines belong to no scene. The segments expected are
        // the action, EVA's speech and ANA's; LUIS has just blanks to say and yields none.
        const int documento = nucleo().abrir(
            nucleo().semilla(
                compacto({linea("x1", "action", "Antes de todo."), linea("x2", "character", "EVA"),
                          linea("x3", "dialogue", "¡Ya!  …Bien… Vale"),
                          linea("x4", "character", "LUIS"), linea("x5", "dialogue", "   "),
                          linea("x6", "character", "ANA"), linea("x7", "dialogue", "Sí.")}),
                "[]"),
            QStringList());
        const QJsonObject plan = nucleo().lectura(documento, {}, std::nullopt, "es-mx");
        // Closed before the checks, because a failed one returns from the test at once and would
        // leave the document open in the shared core.
        nucleo().cerrar(documento);
        const QJsonArray segmentos = plan.value("segmentos").toArray();
        QCOMPARE(segmentos.size(), 3);
        QVERIFY(!segmentos.at(0).toObject().contains("escenaId"));
        // An ellipsis at the start of a word does not end a sentence but one after it does, the
        // double space leaves no trace, and the last words count even without a full stop.
        QCOMPARE(segmentos.at(1).toObject().value("frases").toArray(),
                 QJsonArray({"¡Ya!", "…Bien…", "Vale"}));
        // A speech with no sentences makes no speaker.
        QCOMPARE(plan.value("personajes").toArray(), personajes({"EVA", "ANA"}));
    }

    void cadaHablanteRecibeUnaVoz()
    {
        // Three of the five voices are Spanish, written es-MX, es_MX and es-ES. All of them serve
        // for es-mx, so neither case, separator nor region rules a voice out.
        const QJsonArray voces {voz("Paulina", "es-MX", true), voz("Jorge", "es_MX"),
                                voz("Monica", "es-ES"), voz("Samantha", "en-US"),
                                voz("Alex", "en-US")};
        const QStringList nombres {"ANA", "LUIS", "EVA", "PEPE", "RITA", "JUAN"};
        // EVA keeps an English voice because it is still on the list, and her unknown key survives
        // too. PEPE's voice is not on the list, so his tone of 0.5 is dropped along with it.
        const QJsonObject previas {
            {"EVA", QJsonObject {{"voz", "Samantha"}, {"tono", 1.3}, {"extra", "sí"}}},
            {"PEPE", QJsonObject {{"voz", "Desaparecida"}, {"tono", 0.5}}},
        };

        const QJsonObject asignadas
            = nucleo().vocesLectura(personajes(nombres), voces, "es-mx", previas, true);

        QStringList claves = asignadas.keys();
        QStringList esperadas = nombres;
        esperadas.append("__narrador__");
        claves.sort();
        esperadas.sort();
        QCOMPARE(claves, esperadas);
        // The narrator takes the language's default; a kept record stays whole, a record whose
        // voice is gone is dealt anew, and the other characters go round the language's others.
        QCOMPARE(asignadas.value("__narrador__").toObject().value("voz").toString(), u"Paulina");
        QCOMPARE(asignadas.value("EVA").toObject(), previas.value("EVA").toObject());
        const QStringList orden {"ANA", "LUIS", "PEPE", "RITA", "JUAN"};
        // With Paulina taken by the narrator, Jorge and Monica remain and are dealt in turn. EVA
        // uses up no turn, so PEPE is third and goes back to Jorge. Each full round changes the
        // tone to tell apart characters with the same voice: 1.0 in the first, 0.9 in the second
        // and 1.1 in the third.
        const QStringList vocesEsperadas {"Jorge", "Monica", "Jorge", "Monica", "Jorge"};
        const QList<double> tonos {1.0, 1.0, 0.9, 0.9, 1.1};
        for (qsizetype i = 0; i < orden.size(); ++i) {
            const QJsonObject registro = asignadas.value(orden.at(i)).toObject();
            QCOMPARE(registro.value("voz").toString(), vocesEsperadas.at(i));
            QCOMPARE(registro.value("tono").toDouble(), tonos.at(i));
            QCOMPARE(registro.value("velocidad").toDouble(), 1.0);
        }
        // The same arguments give the same answer.
        QCOMPARE(nucleo().vocesLectura(personajes(nombres), voces, "es-mx", previas, true),
                 asignadas);
    }

    void sinVocesDelIdiomaSeUsanLasDeOtros()
    {
        // Neither voice is Spanish, so the whole list is used: the narrator gets the one marked as
        // default, though it comes second, and ANA gets the other.
        const QJsonArray voces {voz("Samantha", "en-US"), voz("Alex", "en-GB", true)};
        const QJsonObject asignadas
            = nucleo().vocesLectura(personajes({"ANA"}), voces, "es-mx", {}, true);
        QCOMPARE(asignadas.value("__narrador__").toObject().value("voz").toString(), u"Alex");
        QCOMPARE(asignadas.value("ANA").toObject().value("voz").toString(), u"Samantha");
    }

    void unaSolaVozLaCompartenConOtroTono()
    {
        // With a single voice the characters skip the 1.0 that a first round would give and start
        // with the later tones, 0.9 and then 1.1, so they can still be told apart.
        const QJsonObject asignadas = nucleo().vocesLectura(
            personajes({"ANA", "LUIS"}), {voz("kal", "en-US")}, "en-us", {}, true);
        QCOMPARE(asignadas.value("ANA").toObject().value("voz").toString(), u"kal");
        QCOMPARE(asignadas.value("ANA").toObject().value("tono").toDouble(), 0.9);
        QCOMPARE(asignadas.value("LUIS").toObject().value("tono").toDouble(), 1.1);
    }
};

// Nothing in this class paints or uses fonts, unlike the PDF tests, which draw their own pages.
// The moc include has to stay after the class it describes.
REGISTRAR_PRUEBA_SIN_GUI(tst_LecturaNucleo)
#include "tst_LecturaNucleo.moc"
