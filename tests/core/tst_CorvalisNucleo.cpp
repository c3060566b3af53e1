// The consultant's work inside the collaboration core (notes from a diagnosis and from a season,
// notes marked for review, proposed actions, rewrite versions), run in the real JavaScriptCore
// with the embedded colaboracion.js.
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every test goes through this one shared core. A null pointer means the embedded script did not
// load; qFatal ends the run there, since nothing after it could work without a core.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// QJsonDocument holds an array or an object at its root, so the two cases need separate
// constructors. Any other kind of value goes through toObject and comes out as "{}".
QByteArray compacto(const QJsonValue &valor)
{
    return valor.isArray() ? QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact);
}

// The extra object is taken by value and the three fixed keys are inserted last, so they win over
// the same keys in extra. Tests use extra for "notas", "numero_escena" and "html".
QJsonObject linea(const QString &id, const char *tipo, const QString &texto, QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", QString::fromLatin1(tipo));
    extra.insert("texto", texto);
    return extra;
}

// Three scenes; the third carries its own number. ANA speaks in the first two, and the cast
// lists her. The second scene already holds a note by a person.
QJsonArray lineasGuion()
{
    // A person's note carries autorId and has no "corvalis" object. The tests rely on that
    // difference to check that the consultant's work leaves this note alone.
    const QJsonObject notaDePersona {
        {"id", "epersona1"}, {"contenido", "Mía"}, {"autorId", 5}, {"autorNombre", "Eva"}};
    // Tests address these lines by position, so adding or moving one shifts their expectations: h1
    // is 0, h2 is 4, its body runs from 5 to 8, h3 is 9 and a3 is 10.
    return {
        linea("h1", "scene_heading", "INT. COCINA - NOCHE"),
        linea("a1", "action", "Ana friega los platos."),
        linea("c1", "character", "ANA (V.O.)"),
        linea("d1", "dialogue", "Hola."),
        linea("h2", "scene_heading", "EXT. PATIO - DIA", {{"notas", QJsonArray {notaDePersona}}}),
        linea("a2", "action", "Llueve."),
        linea("c2", "character", "ANA"),
        linea("p2", "parenthetical", "(bajito)"),
        linea("d2", "dialogue", "Adiós."),
        linea("h3", "scene_heading", "INT. SALA - DIA", {{"numero_escena", "3A"}}),
        linea("a3", "action", "Nadie."),
    };
}

// The entry has no "descripcion", so reparto() gives "Ana|" for it, the value the action rows
// start from.
const QJsonArray catalogoGuion {
    QJsonObject {{"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "Ana"}},
};

// Returns the document number that the later calls need and that cerrar takes at the end. The cast
// is the same for every script, even one passed in by a test.
int abrir(const QJsonArray &lineas = lineasGuion())
{
    return nucleo().abrirSemilla(compacto(lineas), compacto(catalogoGuion));
}

// The core hands back JSON text, parsed anew on each call, so a result is a snapshot and must be
// read again after a change.
QJsonObject contenido(int documento)
{
    return QJsonDocument::fromJson(nucleo().contenido(documento)).object();
}

QJsonArray elementos(int documento)
{
    return contenido(documento).value("elementos").toArray();
}

// A missing id gives an empty object, not a failure. Callers test with isEmpty, and notas() turns
// it into an empty array.
QJsonObject lineaConId(int documento, const QString &id)
{
    for (const QJsonValue &valor : elementos(documento)) {
        if (valor.toObject().value("id").toString() == id)
            return valor.toObject();
    }
    return {};
}

// A line that does not exist and a line without notes look the same here: both give an empty
// array.
QJsonArray notas(int documento, const QString &id)
{
    return lineaConId(documento, id).value("notas").toArray();
}

// Every line as "tipo: texto", in order.
QStringList textos(int documento)
{
    QStringList lista;
    for (const QJsonValue &valor : elementos(documento)) {
        const QJsonObject e = valor.toObject();
        lista.append(e.value("tipo").toString() + ": " + e.value("texto").toString());
    }
    return lista;
}

// The lines of the script as it is opened.
QStringList textosOriginales()
{
    // The expected lines come from the core and not straight from lineasGuion(), so they pass
    // through the same opening as the lines they are compared with. The document is closed at once
    // and stays apart from the caller's own.
    const int d = abrir();
    const QStringList lista = textos(d);
    nucleo().cerrar(d);
    return lista;
}

// A value that is missing or not an array gives an empty list, which is what lets rows expecting
// no ids compare with QStringList().
QStringList comoLista(const QJsonValue &valor)
{
    QStringList lista;
    for (const QJsonValue &elemento : valor.toArray())
        lista.append(elemento.toString());
    return lista;
}

// Every note of the script as "line: content", in order.
QStringList contenidosDeNotas(int documento)
{
    QStringList lista;
    for (const QJsonValue &valor : elementos(documento)) {
        const QJsonObject e = valor.toObject();
        for (const QJsonValue &nota : e.value("notas").toArray())
            lista.append(e.value("id").toString() + ": "
                         + nota.toObject().value("contenido").toString());
    }
    return lista;
}

// The cast as "nombre|descripcion", in order.
QStringList reparto(int documento)
{
    QStringList lista;
    // Entries of other categories are skipped. A missing description leaves the bar at the end, as
    // in "Ana|", so gaining a description shows up as a difference.
    for (const QJsonValue &valor : contenido(documento).value("catalogo").toArray()) {
        const QJsonObject item = valor.toObject();
        if (item.value("categoria").toString() == QLatin1String("Reparto"))
            lista.append(item.value("nombre").toString() + "|"
                         + item.value("descripcion").toString());
    }
    return lista;
}

// What a change may touch: the lines, their notes and the cast.
QStringList estado(int documento)
{
    // The order of lines, notes and cast is fixed, and con() in the action rows builds its lists
    // the same way. Ids, html, scene numbers and the "corvalis" data are left out, so tests that
    // care about those read them directly.
    return textos(documento) + contenidosDeNotas(documento) + reparto(documento);
}

QJsonObject hallazgo(const char *id, const char *titulo, const QString &pregunta,
                     const QJsonArray &escenas)
{
    // The explanation is built from the title, which lets a test work out the note's text: "Tono"
    // gives "Por qué Tono".
    return {{"id", id},
            {"titulo", titulo},
            {"explicacion", QStringLiteral("Por qué %1").arg(titulo)},
            {"pregunta", pregunta},
            {"escenas", escenas},
            {"severidad", "alta"}};
}

// The number may be a JSON number or a string, as scenes such as "3A" need. Without an id the key
// is left out altogether instead of being sent empty.
QJsonObject escena(const QJsonValue &n, const QString &id = {})
{
    QJsonObject referencia {{"n", n}};
    if (!id.isEmpty())
        referencia.insert("id", id);
    return referencia;
}

// Four findings: one on scene 1 with a question, one on scenes 2 and 3, one without scenes and
// one whose only scene was deleted.
QJsonObject diagnosticoDeCuatro()
{
    // Only x1 and x2 can become notes. x3 names no scene, and for x4 neither the number 9 nor the
    // id matches a line of the script.
    const QJsonArray hallazgos {
        hallazgo("x1", "Arranque lento", "¿Qué quiere Ana?", {escena(1, "h1")}),
        hallazgo("x2", "Sin conflicto", "", {escena("2", "h2"), escena("3A", "h3")}),
        hallazgo("x3", "Tono", "¿Y el humor?", {}),
        hallazgo("x4", "Escena perdida", "", {escena(9, "eborrada1")}),
    };
    // The 41 comes back as diagnosticoId in each note made from this diagnosis and as
    // cvDiagnostico in the exported script.
    return {{"id", 41}, {"resultado", QJsonObject {{"hallazgos", hallazgos}}}};
}

// The core fills in :pregunta with the finding's question, so "¿Qué quiere Ana?" becomes
// "Pregunta: ¿Qué quiere Ana?".
const QString plantillaPregunta = QStringLiteral("Pregunta: :pregunta");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one with the same name. The tests share the core but open their own documents, so none depends
// on what another wrote.
class tst_CorvalisNucleo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four findings go in and two notes come out. The test follows the first note key by key, then
    // checks where the finding with two scenes lands and that the other two leave nothing.
    void unDiagnosticoDejaUnaNotaPorHallazgoConEscena()
    {
        const int d = abrir();
        const QJsonObject r
            = nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        // A filled "actualizacion" is how a call reports that it changed the document; the tests
        // below read an empty one as nothing written.
        QVERIFY(!r.value("actualizacion").toString().isEmpty());

        const QJsonArray enLaPrimera = notas(d, "h1");
        QCOMPARE(enLaPrimera.size(), 1);
        const QJsonObject nota = enLaPrimera.first().toObject();
        QVERIFY(QRegularExpression("^e[a-z0-9]{8}$").match(nota.value("id").toString()).hasMatch());
        // "texto" holds the heading the note hangs from, while "contenido" holds what the note
        // says.
        QCOMPARE(nota.value("texto").toString(), QStringLiteral("INT. COCINA - NOCHE"));
        // Title, explanation and question line are joined by blank lines, in that order.
        QCOMPARE(nota.value("contenido").toString(),
                 QStringLiteral(
                     "Arranque lento\n\nPor qué Arranque lento\n\nPregunta: ¿Qué quiere Ana?"));
        QCOMPARE(nota.value("autorNombre").toString(), QStringLiteral("Corvalis"));
        // The consultant signs by name only; an autorId would make the note look like one written
        // by a person, such as Eva's.
        QVERIFY(!nota.contains("autorId"));
        const QString fecha = nota.value("fecha").toString();
        // The date must be UTC with milliseconds and a final Z. This check also has to come before
        // the next one, because secsTo gives 0 for a date that could not be parsed, and 0 would
        // pass.
        QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(fecha)
                    .hasMatch());
        // The hour of margin, taken in either direction, keeps the test from depending on how long
        // the run takes.
        QVERIFY(qAbs(QDateTime::fromString(fecha, Qt::ISODateWithMs)
                         .secsTo(QDateTime::currentDateTimeUtc()))
                < 3600);
        // The whole object is compared, so a missing or an additional key fails too. The outer
        // parentheses keep the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(nota.value("corvalis").toObject(),
                 (QJsonObject {{"diagnosticoId", 41},
                               {"hallazgoId", "x1"},
                               {"tipo", "escena"},
                               {"severidad", "alta"},
                               {"estado", "vigente"}}));

        // The finding of two scenes lands on the first; without a question it has no question line.
        const QJsonArray enLaSegunda = notas(d, "h2");
        // The person's note keeps position 0 and the new one is added after it, which is why the
        // finding is read at position 1.
        QCOMPARE(enLaSegunda.size(), 2);
        QCOMPARE(enLaSegunda.at(1).toObject().value("contenido").toString(),
                 QStringLiteral("Sin conflicto\n\nPor qué Sin conflicto"));
        QCOMPARE(enLaSegunda.at(1).toObject().value("corvalis").toObject().value("hallazgoId"),
                 QJsonValue("x2"));
        // x2 also names scene 3A, but it gets no copy there.
        QVERIFY(notas(d, "h3").isEmpty());
        // The three are the person's note plus those of x1 and x2, which proves that x3 and x4
        // were dropped and not hung from some other line.
        QCOMPARE(contenidosDeNotas(d).size(), 3);
        nucleo().cerrar(d);
    }

    // Sending the same diagnosis again must be harmless: no duplicate notes and no update to send
    // on.
    void elMismoDiagnosticoDosVecesNoEscribeNada()
    {
        const int d = abrir();
        nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        const QStringList antes = estado(d);
        const QJsonObject otra
            = nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        QCOMPARE(otra.value("actualizacion").toString(), QString());
        QCOMPARE(estado(d), antes);
        nucleo().cerrar(d);
    }

    // Both notes are written as one step of the history, so a single undo has to remove the two of
    // them and leave the person's note in place.
    void unDeshacerQuitaLasNotasDelDiagnostico()
    {
        const int d = abrir();
        const QStringList antes = estado(d);
        nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        QVERIFY(nucleo().deshacer(d).has_value());
        QCOMPARE(estado(d), antes);
        nucleo().cerrar(d);
    }

    // Takes the notes on a round trip: the core exports the script as text, and LectorGuion, a
    // separate reader, must find the same diagnosis, finding and state in it.
    void lasNotasDelDiagnosticoVuelvenDeUnGuion()
    {
        const int d = abrir();
        nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        const QString archivo = nucleo().exportar(d, QStringLiteral("guion"), "{}", true);
        // From here on only the exported text is used, so closing the document shows that the
        // notes come from the file.
        nucleo().cerrar(d);
        // Fixes the attribute names and their order as written in the file; changing either fails
        // here even if the reader could still cope.
        QVERIFY(archivo.contains(QStringLiteral(R"(cvDiagnostico="41" cvHallazgo="x1")")));

        QStringList leidas;
        // The reader puts the lines under "contenido", whereas the core's own content has them
        // under "elementos".
        for (const QJsonValue &valor :
             LectorGuion::leer(archivo.toUtf8()).value("contenido").toArray()) {
            for (const QJsonValue &nota : valor.toObject().value("notas").toArray()) {
                const QJsonObject cv = nota.toObject().value("corvalis").toObject();
                // The person's note has no "corvalis" object, so it is passed over and only the
                // two from the consultant are listed.
                if (!cv.isEmpty()) {
                    leidas.append(QString::number(cv.value("diagnosticoId").toInteger()) + "/"
                                  + cv.value("hallazgoId").toString() + "/"
                                  + cv.value("estado").toString());
                }
            }
        }
        QCOMPARE(leidas, QStringList({"41/x1/vigente", "41/x2/vigente"}));
    }

    // A result of 3 is not an object with findings, so the core throws, and the exception reaches
    // C++ as ErrorJS. The script must be left as it was, with no half-written notes.
    void unResultadoQueNoEsUnObjetoSeRechaza()
    {
        const int d = abrir();
        const QStringList antes = estado(d);
        QVERIFY_THROWS_EXCEPTION(
            ErrorJS,
            nucleo().notasDiagnostico(d, QJsonObject {{"id", 1}, {"resultado", 3}},
                                      plantillaPregunta));
        QCOMPARE(estado(d), antes);
        nucleo().cerrar(d);
    }

    // Three things limit the marking: the scene must be in the list, the note must be the
    // consultant's, and it must not be marked already.
    void porRevisarMarcaSoloLasNotasDelConsultorDeEsasEscenas()
    {
        const int d = abrir();
        nucleo().notasDiagnostico(d, diagnosticoDeCuatro(), plantillaPregunta);
        const QJsonObject r = nucleo().notasPorRevisar(d, {"h2"});
        QVERIFY(!r.value("actualizacion").toString().isEmpty());

        const QJsonArray enLaSegunda = notas(d, "h2");
        // Being in a listed scene is not enough: the person's note must not gain a "corvalis"
        // object or lose its text.
        QCOMPARE(enLaSegunda.at(0).toObject().contains("corvalis"), false);
        QCOMPARE(enLaSegunda.at(0).toObject().value("contenido").toString(), QStringLiteral("Mía"));
        QCOMPARE(enLaSegunda.at(1).toObject().value("corvalis").toObject().value("estado"),
                 QJsonValue("porRevisar"));
        // The note on h1 is the consultant's too, but its scene was not listed, so it stays
        // current.
        QCOMPARE(notas(d, "h1").at(0).toObject().value("corvalis").toObject().value("estado"),
                 QJsonValue("vigente"));

        // The note on h2 is already "porRevisar", so asking again changes nothing and gives no
        // update.
        QCOMPARE(nucleo().notasPorRevisar(d, {"h2"}).value("actualizacion").toString(), QString());
        nucleo().cerrar(d);
    }

    // Each row pairs a season and two choices, which findings to add and whether to archive, with
    // what the call must report and leave on the third scene. Values are streamed in the order of
    // the columns, so a new column means touching every row.
    void notasDeTemporada_data()
    {
        QTest::addColumn<QJsonObject>("temporada");
        QTest::addColumn<QStringList>("agregar");
        QTest::addColumn<bool>("archivar");
        QTest::addColumn<QJsonArray>("notasPrevias"); // on the third scene's heading
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<QStringList>("yaNotas");
        QTest::addColumn<QStringList>("conEscena");
        // The third scene's consultant notes after the call, as "hallazgo/temporada/estado".
        QTest::addColumn<QStringList>("notasDespues");

        // The number 7 is reported back as the text "7", and "3a" finds the scene numbered "3A",
        // so neither the kind of id nor the letter case gets in the way.
        const QJsonObject siete {{"id", 7},
                                 {"titulo", "Cabo suelto"},
                                 {"explicacion", "Nadie lo recoge."},
                                 {"pregunta", "¿Vuelve?"},
                                 {"escenas", QJsonArray {escena("3a")}}};
        // No scene 99 exists, so this finding can never be placed. It is in the season to show
        // that "conEscena" leaves it out in each row that uses it.
        const QJsonObject sinEscena {
            {"id", "sin"}, {"titulo", "Fuera"}, {"escenas", QJsonArray {escena(99)}}};
        const QJsonObject temporada {{"id", 3}, {"hallazgos", QJsonArray {siete, sinEscena}}};
        // Finding 5 is not among the season's findings, which makes this note the one to archive
        // when archiving is asked for. Its temporadaId matches the season's id, 3.
        const QJsonObject notaDeLaCinco {
            {"id", "enotacinco"},
            {"contenido", "Vieja"},
            {"autorNombre", "Corvalis"},
            {"corvalis",
             QJsonObject {{"hallazgoId", "5"}, {"temporadaId", 3}, {"estado", "vigente"}}}};

        // "conEscena" lists what could be placed, not what was: finding 7 is there although
        // nothing was asked for or written.
        QTest::newRow("nada que hacer")
            << temporada << QStringList() << false << QJsonArray() << false << QStringList()
            << QStringList({"7"}) << QStringList();
        // "yaNotas" is taken after the write, so it already includes the 7 just added. Archiving
        // is on, but 7 is still a finding of the season and stays current.
        QTest::newRow("el hallazgo 7 se hace nota")
            << temporada << QStringList({"7"}) << true << QJsonArray() << true << QStringList({"7"})
            << QStringList({"7"}) << QStringList({"7/3/vigente"});
        // Asking for a finding that has no place is not an error; it is passed over and the
        // document does not change.
        QTest::newRow("un hallazgo sin escena no se agrega")
            << temporada << QStringList({"sin"}) << false << QJsonArray() << false << QStringList()
            << QStringList({"7"}) << QStringList();
        // The season object has no "id" here, and the note must then carry temporadaId 1.
        QTest::newRow("sin id de temporada es la 1")
            << QJsonObject {{"hallazgos", QJsonArray {siete}}} << QStringList({"7"}) << false
            << QJsonArray() << true << QStringList({"7"}) << QStringList({"7"})
            << QStringList({"7/1/vigente"});
        // Archiving changes the state and keeps the note on its line. An archived note does not
        // count in "yaNotas", which stays empty.
        QTest::newRow("un hallazgo que se fue se archiva")
            << temporada << QStringList() << true << QJsonArray {notaDeLaCinco} << true
            << QStringList() << QStringList({"7"}) << QStringList({"5/3/archivada"});
        // The same note as in the row before, with archiving off: it must remain current and the
        // call must report no change.
        QTest::newRow("sin archivar la nota se queda")
            << temporada << QStringList() << false << QJsonArray {notaDeLaCinco} << false
            << QStringList() << QStringList({"7"}) << QStringList({"5/3/vigente"});
    }
    void notasDeTemporada()
    {
        QFETCH(QJsonObject, temporada);
        QFETCH(QStringList, agregar);
        QFETCH(bool, archivar);
        QFETCH(QJsonArray, notasPrevias);
        QFETCH(bool, cambia);
        QFETCH(QStringList, yaNotas);
        QFETCH(QStringList, conEscena);
        QFETCH(QStringList, notasDespues);

        // at() gives a copy, so the heading is taken out, given its earlier notes and put back.
        // Position 9 is h3, the scene that "3a" refers to.
        QJsonArray lineas = lineasGuion();
        QJsonObject tercera = lineas.at(9).toObject();
        tercera.insert("notas", notasPrevias);
        lineas.replace(9, tercera);
        const int d = abrir(lineas);
        // An edit of the writer's own first, so that the history has a step before the call.
        const QStringList sinEditar = estado(d);
        QJsonObject ultima = lineas.at(10).toObject();
        ultima.insert("texto", "Nadie, todavía.");
        lineas.replace(10, ultima);
        // editar takes the whole list of lines, not a difference, so the changed last line goes in
        // together with the others as they were.
        QVERIFY(nucleo().editar(d, compacto(lineas)).has_value());
        const QStringList antes = estado(d);

        const QJsonObject r = nucleo().notasTemporada(d, temporada, agregar, archivar,
                                                      "Temporada · :titulo", plantillaPregunta);
        QCOMPARE(r.value("cambia").toBool(), cambia);
        // The two signs of a change must agree: "cambia" is true exactly when there is an update.
        QCOMPARE(r.value("actualizacion").toString().isEmpty(), !cambia);
        QCOMPARE(comoLista(r.value("yaNotas")), yaNotas);
        QCOMPARE(comoLista(r.value("conEscena")), conEscena);

        QStringList despues;
        // The season's id is shown as well as the finding's, since the row without a season id
        // differs from the others only there.
        for (const QJsonValue &nota : notas(d, "h3")) {
            const QJsonObject cv = nota.toObject().value("corvalis").toObject();
            despues.append(cv.value("hallazgoId").toString() + "/"
                           + QString::number(cv.value("temporadaId").toInteger()) + "/"
                           + cv.value("estado").toString());
        }
        QCOMPARE(despues, notasDespues);

        // A change is one step of the history, undone on its own; without one, the undo takes
        // back the edit before the call.
        QVERIFY(nucleo().deshacer(d).has_value());
        // estado() does not show a note's state, so in the archiving row it is the last line,
        // still "Nadie, todavía.", that proves the undo went back one step and no further.
        QCOMPARE(estado(d), cambia ? antes : sinEditar);
        nucleo().cerrar(d);
    }

    // Checks the text of a season note, which the rows above do not look at: the title goes
    // through its own template, while the explanation and question follow as in a diagnosis note.
    void laNotaDeTemporadaLlevaTituloYPregunta()
    {
        const int d = abrir();
        const QJsonObject temporada {
            {"id", 3},
            {"hallazgos",
             QJsonArray {QJsonObject {{"id", "h"},
                                      {"titulo", "Cabo suelto"},
                                      {"explicacion", "Nadie lo recoge."},
                                      {"pregunta", "¿Vuelve?"},
                                      {"escenas", QJsonArray {escena(2)}}}}}};
        nucleo().notasTemporada(d, temporada, {"h"}, true, "Temporada · :titulo",
                                plantillaPregunta);
        // The second scene already has the person's note, so the new one is the last.
        const QJsonObject nota = notas(d, "h2").last().toObject();
        QCOMPARE(
            nota.value("contenido").toString(),
            QStringLiteral("Temporada · Cabo suelto\n\nNadie lo recoge.\n\nPregunta: ¿Vuelve?"));
        QCOMPARE(nota.value("texto").toString(), QStringLiteral("EXT. PATIO - DIA"));
        nucleo().cerrar(d);
    }

    // Each row is one proposed action with the expected answer and the expected script. Refusals
    // come in two forms: a well-formed action that no longer fits the script gives a key that
    // explains it, while a malformed one gives no key at all.
    void accionesDelConsultor_data()
    {
        QTest::addColumn<QJsonObject>("accion");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("clave"); // empty: the result has no "clave"
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QStringList>("despues"); // estado() after; empty: unchanged

        const QStringList t = textosOriginales();
        const QStringList notasAntes {"h2: Mía"};
        const QStringList repartoAntes {"Ana|"};
        // Leaving the notes or the cast empty means they stay as they were, so a row spells out
        // only what changes. The joining order has to match that of estado().
        const auto con = [&](QStringList lineas, QStringList notasDespues = {},
                             QStringList repartoDespues = {}) {
            return lineas + (notasDespues.isEmpty() ? notasAntes : notasDespues)
                + (repartoDespues.isEmpty() ? repartoAntes : repartoDespues);
        };
        const auto insertadas = [&](int en, const QStringList &nuevas) {
            QStringList lineas = t;
            for (qsizetype i = 0; i < nuevas.size(); ++i)
                lineas.insert(en + i, nuevas.at(i));
            return lineas;
        };

        // Only the two cues change. "Ana" matches "ANA", the new name is written in capitals
        // there, and "(V.O.)" survives; the cast keeps "Beatriz" as typed. The action line "Ana
        // friega los platos." is neither changed nor counted, hence a count of 2.
        QStringList renombradas = t;
        renombradas[2] = "character: BEATRIZ (V.O.)";
        renombradas[6] = "character: BEATRIZ";
        QTest::newRow("renombrar")
            << QJsonObject {{"tipo", "renombrar"}, {"de", "Ana"}, {"a", "Beatriz"}} << true
            << "renombrado" << QJsonObject {{"count", 2}, {"anterior", "Ana"}, {"nuevo", "Beatriz"}}
            << con(renombradas, {}, {"Beatriz|"});
        QTest::newRow("renombrar a quien no está")
            << QJsonObject {{"tipo", "renombrar"}, {"de", "Luis"}, {"a", "Beatriz"}} << false
            << "yaNoAparece" << QJsonObject {{"nombre", "Luis"}} << QStringList();

        // A new name made only of spaces counts as no name, so the action is refused before
        // anything is renamed.
        QTest::newRow("renombrar sin nombre nuevo")
            << QJsonObject {{"tipo", "renombrar"}, {"de", "Ana"}, {"a", "  "}} << false << ""
            << QJsonObject() << QStringList();

        // The second element has a type the script does not know; it must come in as an action
        // line so that its text is not lost.
        const QJsonArray cuerpo {QJsonObject {{"tipo", "action"}, {"texto", "Entra Luis."}},
                                 QJsonObject {{"tipo", "rareza"}, {"texto", "Sin tipo."}}};
        // The place after scene 2 is position 9, right before the heading of scene 3A.
        QTest::newRow("escena nueva después de la 2")
            << QJsonObject {{"tipo", "escena_nueva"},
                            {"despues", escena("2")},
                            {"encabezado", "INT. PASILLO - DIA"},
                            {"elementos", cuerpo}}
            << true << "escenaNueva" << QJsonObject()
            << con(insertadas(9,
                              {"scene_heading: INT. PASILLO - DIA", "action: Entra Luis.",
                               "action: Sin tipo."}));
        // Without "despues" the scene goes at the end, position 11. The heading may also come
        // inside "escena" instead of at the top level.
        QTest::newRow("escena nueva al final, encabezado de la escena")
            << QJsonObject {{"tipo", "escena_nueva"},
                            {"escena", QJsonObject {{"encabezado", "EXT. FIN - NOCHE"}}}}
            << true << "escenaNueva" << QJsonObject()
            << con(insertadas(11, {"scene_heading: EXT. FIN - NOCHE"}));
        // The number is sent as 12 and comes back in "datos" as the text "12".
        QTest::newRow("escena nueva después de una que no existe")
            << QJsonObject {{"tipo", "escena_nueva"}, {"despues", escena(12)}} << false
            << "escenaNoExiste" << QJsonObject {{"numero", "12"}} << QStringList();
        // An empty "despues" is not the same as none: it names no scene, so it is refused and not
        // taken as the end of the script.
        QTest::newRow("escena nueva después de nada")
            << QJsonObject {{"tipo", "escena_nueva"}, {"despues", QJsonObject()}} << false << ""
            << QJsonObject() << QStringList();
        // Both scenes go in after scene 1, from position 4, in the order of the list. The count is
        // of scenes, 2, although four lines are added.
        QTest::newRow("escenas después de la 1")
            << QJsonObject {{"tipo", "escenas"},
                            {"despues", escena(1, "h1")},
                            {"escenas",
                             QJsonArray {QJsonObject {{"encabezado", "INT. A - DIA"}},
                                         QJsonObject {{"encabezado", "INT. B - DIA"},
                                                      {"elementos", cuerpo}}}}}
            << true << "escenasNuevas" << QJsonObject {{"count", 2}}
            << con(insertadas(4,
                              {"scene_heading: INT. A - DIA", "scene_heading: INT. B - DIA",
                               "action: Entra Luis.", "action: Sin tipo."}));
        QTest::newRow("escenas que no son una lista")
            << QJsonObject {{"tipo", "escenas"}, {"escenas", "dos"}} << false << "" << QJsonObject()
            << QStringList();

        // Positions 5 to 8 are the body of scene 2. The heading at 4 stays, and the single new
        // line takes the body's place.
        QStringList reescrita = t;
        reescrita.remove(5, 4);
        reescrita.insert(5, "action: Escampa.");
        QTest::newRow("reescribir la 2")
            << QJsonObject {{"tipo", "reescribir"},
                            {"escena", escena("2")},
                            {"elementos",
                             QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Escampa."}}}}}
            << true << "reescrita" << QJsonObject {{"numero", "2"}} << con(reescrita);
        QTest::newRow("reescribir una que no existe")
            << QJsonObject {{"tipo", "reescribir"},
                            {"escena", escena(7)},
                            {"elementos", QJsonArray()}}
            << false << "escenaNoExiste" << QJsonObject {{"numero", "7"}} << QStringList();

        // An empty "n" with no id names no scene, so the refusal has no key, unlike the row above,
        // where a scene was named and not found.
        QTest::newRow("reescribir sin n ni id")
            << QJsonObject {{"tipo", "reescribir"}, {"escena", QJsonObject {{"n", ""}}}} << false
            << "" << QJsonObject() << QStringList();

        // One note finds its scene and the other does not. The action still succeeds, and the
        // count of 1 tells how many were written.
        QTest::newRow("notas") << QJsonObject {{"tipo", "notas"},
                                               {"notas",
                                                QJsonArray {QJsonObject {{"escena", escena("3A")},
                                                                         {"texto", "Más luz."}},
                                                            QJsonObject {{"escena", escena(50)},
                                                                         {"texto", "Nada."}}}}}
                               << true << "notas" << QJsonObject {{"count", 1}}
                               << con(t, {"h2: Mía", "h3: Más luz."});
        // When not even one note can be placed, the action is refused instead of succeeding with a
        // count of 0.
        QTest::newRow("notas en escenas que no existen")
            << QJsonObject {{"tipo", "notas"},
                            {"notas",
                             QJsonArray {QJsonObject {{"escena", escena(50)}, {"texto", "Nada."}}}}}
            << false << "escenasNoExisten" << QJsonObject() << QStringList();

        // "ana" matches the existing "Ana", which keeps its spelling and gains a description. Luis
        // alone is new, but both received a description, so the counts are 1 and 2.
        QTest::newRow("reparto")
            << QJsonObject {{"tipo", "reparto"},
                            {"personajes",
                             QJsonArray {
                                 QJsonObject {{"nombre", "Luis"}, {"descripcion", "El vecino."}},
                                 QJsonObject {{"nombre", "ana"}, {"descripcion", "La hermana."}}}}}
            << true << "reparto" << QJsonObject {{"nuevos", 1}, {"descritos", 2}}
            << con(t, {}, {"Ana|La hermana.", "Luis|El vecino."});
        // The name is already in the cast and brings no description, so there is nothing to write.
        QTest::newRow("reparto que ya estaba")
            << QJsonObject {{"tipo", "reparto"},
                            {"personajes", QJsonArray {QJsonObject {{"nombre", "ANA"}}}}}
            << false << "repartoYaEstaba" << QJsonObject() << QStringList();

        // "Adiós." is spoken in scene 2 only. The second change looks for the same words in scene
        // 1, finds none and is skipped, which leaves a count of 1.
        QStringList ajustados = t;
        ajustados[8] = "dialogue: Chao.";
        QTest::newRow("diálogos") << QJsonObject {{"tipo", "dialogos"},
                                                  {"de", "ANA"},
                                                  {"cambios",
                                                   QJsonArray {QJsonObject {{"escena", escena(2)},
                                                                            {"original", "Adiós."},
                                                                            {"nuevo", "Chao."}},
                                                               QJsonObject {{"escena", escena(1)},
                                                                            {"original", "Adiós."},
                                                                            {"nuevo", "No."}}}}}
                                  << true << "dialogos" << QJsonObject {{"count", 1}}
                                  << con(ajustados);
        QTest::newRow("diálogos que ya no están")
            << QJsonObject {{"tipo", "dialogos"},
                            {"de", "ANA"},
                            {"cambios",
                             QJsonArray {
                                 QJsonObject {{"original", "Otra cosa."}, {"nuevo", "No."}}}}}
            << false << "dialogosYaNo" << QJsonObject() << QStringList();

        QTest::newRow("diálogos que no son una lista")
            << QJsonObject {{"tipo", "dialogos"}, {"de", "ANA"}, {"cambios", QJsonObject()}}
            << false << "" << QJsonObject() << QStringList();

        // The core accepts these three types but leaves the script alone: ok is true, the key is
        // "efecto" and there is no update, so whoever called has to carry out the action.
        for (const char *tipo : {"estructura", "estructura_nueva", "titulo"}) {
            QTest::addRow("%s se hace fuera", tipo)
                << QJsonObject {{"tipo", tipo}, {"nombre", "Otro"}} << true << "efecto"
                << QJsonObject() << QStringList();
        }
        QTest::newRow("un tipo desconocido")
            << QJsonObject {{"tipo", "volar"}} << false << "" << QJsonObject() << QStringList();
        QTest::newRow("sin tipo") << QJsonObject() << false << "" << QJsonObject() << QStringList();
    }
    void accionesDelConsultor()
    {
        QFETCH(QJsonObject, accion);
        QFETCH(bool, ok);
        QFETCH(QString, clave);
        QFETCH(QJsonObject, datos);
        QFETCH(QStringList, despues);

        const int d = abrir();
        const QStringList antes = estado(d);
        const QJsonObject r = nucleo().accionCorvalis(d, accion, QJsonObject {{"idioma", "es"}});

        QCOMPARE(r.value("ok"), QJsonValue(ok));
        // Whether the key is present is checked apart from its value, because reading a missing
        // key also gives an empty string.
        QCOMPARE(r.contains("clave"), !clave.isEmpty());
        QCOMPARE(r.value("clave").toString(), clave);
        QCOMPARE(r.value("datos").toObject(), datos);
        const bool cambio = !despues.isEmpty();
        QCOMPARE(r.value("actualizacion").toString().isEmpty(), !cambio);
        QCOMPARE(estado(d), cambio ? despues : antes);
        // Not every action returns a scene id, but one that does must name a line that exists
        // after the change.
        if (r.contains("escenaId"))
            QVERIFY(!lineaConId(d, r.value("escenaId").toString()).isEmpty());

        if (cambio) {
            // Each action is one step of the history, even when it touches several lines and the
            // cast, as renaming does.
            QVERIFY(nucleo().deshacer(d).has_value());
            QCOMPARE(estado(d), antes);
        }
        nucleo().cerrar(d);
    }

    // The returned id must be that of the new heading. The action has neither heading text nor
    // elements, and it must still insert exactly one heading line, with h3 moved from 9 to 10.
    void laEscenaNuevaDaElIdDeSuEncabezado()
    {
        const int d = abrir();
        const QJsonObject r = nucleo().accionCorvalis(
            d, QJsonObject {{"tipo", "escena_nueva"}, {"despues", QJsonObject {{"n", "2"}}}}, {});
        const QJsonObject nueva = elementos(d).at(9).toObject();
        QCOMPARE(nueva.value("tipo").toString(), QStringLiteral("scene_heading"));
        QCOMPARE(r.value("escenaId").toString(), nueva.value("id").toString());
        QCOMPARE(elementos(d).at(10).toObject().value("id").toString(), QStringLiteral("h3"));
        nucleo().cerrar(d);
    }

    // Rewriting with an empty list removes the whole body of the scene, the most that can be lost.
    // The heading must stay with its note, and notes on the removed lines must not go with them.
    void reescribirDejaElEncabezadoYSusNotas()
    {
        QJsonArray lineas = lineasGuion();
        QJsonObject llueve = lineas.at(5).toObject();
        llueve.insert("notas",
                      QJsonArray {QJsonObject {{"id", "ellueve01"}, {"contenido", "¿Tanto?"}}});
        lineas.replace(5, llueve);
        const int d = abrir(lineas);
        nucleo().accionCorvalis(d,
                                QJsonObject {{"tipo", "reescribir"},
                                             {"escena", QJsonObject {{"id", "h2"}}},
                                             {"elementos", QJsonArray()}},
                                {});
        const QJsonObject encabezado = lineaConId(d, "h2");
        QCOMPARE(encabezado.value("texto").toString(), QStringLiteral("EXT. PATIO - DIA"));
        // The note from "Llueve." moves to the heading, after the one that was already there.
        QCOMPARE(contenidosDeNotas(d), QStringList({"h2: Mía", "h2: ¿Tanto?"}));
        // With the four lines of the body gone, h3 moves from 9 to 5.
        QCOMPARE(elementos(d).at(5).toObject().value("id").toString(), QStringLiteral("h3"));
        QCOMPARE(lineaConId(d, "h3").value("numero_escena").toString(), QStringLiteral("3A"));
        nucleo().cerrar(d);
    }

    // The count covers the two cues and not the action line that mentions Ana. After renaming, the
    // 2 passes to the new name and the old one drops to 0.
    void renombrarCambiaLasApariciones()
    {
        const int d = abrir();
        // The explicit std::int64_t matches the type the core returns, as QCOMPARE wants both
        // sides to be of the same type.
        QCOMPARE(nucleo().aparicionesPersonaje(d, "Ana"), std::int64_t(2));
        nucleo().accionCorvalis(
            d, QJsonObject {{"tipo", "renombrar"}, {"de", "Ana"}, {"a", "Beatriz"}}, {});
        QCOMPARE(nucleo().aparicionesPersonaje(d, "Beatriz"), std::int64_t(2));
        QCOMPARE(nucleo().aparicionesPersonaje(d, "Ana"), std::int64_t(0));
        nucleo().cerrar(d);
    }

    void reemplazarConUnaVersion()
    {
        const int d = abrir();
        // "original" is the passage as it stood when the versions were written. The core compares
        // it with the script before replacing anything, so a version never overwrites later work.
        const QJsonObject reescritura {
            {"original",
             QJsonArray {QJsonObject {{"id", "a2"}, {"tipo", "action"}, {"texto", "Llueve."}}}},
            {"versiones",
             QJsonArray {QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Uno."}}},
                         QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Truena."}},
                                     QJsonObject {{"tipo", "action"}, {"texto", "Ana corre."}}},
                         QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Tres."}}}}},
            {"escenaId", "h2"},
        };
        const QStringList antes = estado(d);

        const QJsonObject r = nucleo().reemplazarConVersion(d, reescritura, 1);
        QCOMPARE(r.value("ok"), QJsonValue(true));
        QCOMPARE(r.value("clave").toString(), QStringLiteral("reemplazado"));
        // Versions are picked from 0 but shown to people from 1, so index 1 gives the number 2.
        QCOMPARE(r.value("datos").toObject(), (QJsonObject {{"numero", 2}}));
        QStringList esperadas = textosOriginales();
        esperadas.replace(5, "action: Truena.");
        esperadas.insert(6, "action: Ana corre.");
        QCOMPARE(textos(d), esperadas);
        // Despite its name, the id returned here is that of the first line of the new text and not
        // that of the heading h2 given in the rewrite.
        QCOMPARE(r.value("escenaId").toString(),
                 elementos(d).at(5).toObject().value("id").toString());

        // "Llueve." is no longer in the script, so the same request now fails instead of inserting
        // the text twice.
        const QJsonObject otraVez = nucleo().reemplazarConVersion(d, reescritura, 1);
        QCOMPARE(otraVez.value("ok"), QJsonValue(false));
        QCOMPARE(otraVez.value("clave").toString(), QStringLiteral("pasajeCambio"));
        // There are three versions, so index 5 does not exist. The passage has changed too, but
        // the missing version is what gets reported.
        QCOMPARE(nucleo().reemplazarConVersion(d, reescritura, 5).value("clave").toString(),
                 QStringLiteral("versionYaNo"));
        QCOMPARE(textos(d), esperadas);

        // One undo goes straight back to the start, so the two refused calls left no step in the
        // history.
        QVERIFY(nucleo().deshacer(d).has_value());
        QCOMPARE(estado(d), antes);
        nucleo().cerrar(d);
    }

    // Replaces only part of a line and checks that the formatting outside that part survives.
    void reemplazarUnaParteDeLaLinea()
    {
        const QJsonArray lineas {
            linea("h", "scene_heading", "INT. CASA - DIA"),
            linea("p", "action", "0123456789abcdef", {{"html", "01<b>23</b>456789<i>abc</i>def"}}),
        };
        const int d = abrir(lineas);
        // The positions count characters of the plain text, not of the html, and the end is not
        // included: 2 to 10 covers "23456789", leaving "01" before and "abcdef" after.
        const QJsonObject reescritura {
            {"original", QJsonArray {QJsonObject {{"id", "p"}, {"texto", "0123456789abcdef"}}}},
            {"parcial", QJsonObject {{"desde", 2}, {"hasta", 10}}},
            {"versiones", QJsonArray {QJsonArray {QJsonObject {{"texto", "XY"}}}}},
        };
        const QJsonObject r = nucleo().reemplazarConVersion(d, reescritura, 0);
        QCOMPARE(r.value("datos").toObject(), (QJsonObject {{"numero", 1}}));
        const QJsonObject p = lineaConId(d, "p");
        QCOMPARE(p.value("texto").toString(), QStringLiteral("01XYabcdef"));
        // The bold lay inside the replaced part and goes with it. The italics lay outside and
        // stay, though rewritten from an <i> tag to a styled span.
        QCOMPARE(p.value("html").toString(),
                 QStringLiteral("01XY<span style=\"font-style: italic\">abc</span>def"));
        QCOMPARE(nucleo().reemplazarConVersion(d, reescritura, 0).value("clave").toString(),
                 QStringLiteral("pasajeCambio"));
        nucleo().cerrar(d);
    }

    // "Nadie." has 6 characters, so a part ending at 40 cannot exist. It is refused without a key,
    // like any malformed request, and not shortened to fit the line.
    void unaParteFueraDeLaLineaSeRechaza()
    {
        const int d = abrir();
        const QJsonObject reescritura {
            {"original", QJsonArray {QJsonObject {{"id", "a3"}, {"texto", "Nadie."}}}},
            {"parcial", QJsonObject {{"desde", 2}, {"hasta", 40}}},
            {"versiones", QJsonArray {QJsonArray {QJsonObject {{"texto", "X"}}}}},
        };
        const QStringList antes = estado(d);
        const QJsonObject r = nucleo().reemplazarConVersion(d, reescritura, 0);
        QCOMPARE(r.value("ok"), QJsonValue(false));
        QVERIFY(!r.contains("clave"));
        QCOMPARE(estado(d), antes);
        nucleo().cerrar(d);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file and not in a header.
REGISTRAR_PRUEBA_SIN_GUI(tst_CorvalisNucleo)
#include "tst_CorvalisNucleo.moc"
