// The script statistics end to end: a service script in a real editor window, its scene rows,
// and the real collaboration core's figures; the findings' thresholds on the core alone; and the
// eighths text every tool writes.
#include "editor/ControlEditor.h"

#include "EntornoSesion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escenas/IndiceEscenas.h"
#include "produccion/FilaEscena.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextBlock>

namespace {

// `extra` comes by value, so the inserts leave the caller's object alone. They also overwrite, so
// an id, tipo or texto in `extra` loses to the arguments.
QJsonObject linea(const QString &id, const char *tipo, const QString &texto, QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", QString::fromLatin1(tipo));
    extra.insert("texto", texto);
    return extra;
}

// Both sides carry the same group, "g1", which is what pairs them; a fixture with two side-by-side
// dialogues would need a second group name.
QJsonObject dual(const char *lado)
{
    return {{"grupoDialogoDual", "g1"}, {"ladoDialogoDual", lado}};
}

// Four scenes: ANA and LUIS talk by day; ANA and EVA at night side by side; LUIS whispers in a
// car at dawn; the house sleeps without dialogue. The catalogue's "Ana" is a woman.
const QJsonArray cuatroEscenas {
    linea("s1", "scene_heading", "INT. CASA - DÍA"),
    linea("a1", "action", "Ana entra."),
    linea("c1", "character", "ANA"),
    linea("d1", "dialogue", "Hola, Luis."),
    linea("c2", "character", "LUIS"),
    linea("d2", "dialogue", "Buenos días, Ana."),
    linea("s2", "scene_heading", "EXT. CALLE - NOCHE"),
    linea("c3", "character", "ANA", dual("izquierda")),
    linea("d3", "dialogue", "¡Corre!", dual("izquierda")),
    linea("c4", "character", "EVA", dual("derecha")),
    linea("d4", "dialogue", "Ya voy, ya voy.", dual("derecha")),
    linea("s3", "scene_heading", "INT./EXT. COCHE - AMANECER"),
    linea("c5", "character", "LUIS"),
    linea("p5", "parenthetical", "(bajo)"),
    linea("d5", "dialogue", "Silencio."),
    linea("s4", "scene_heading", "INT. CASA - NOCHE"),
    linea("a4", "action", "La casa duerme."),
    linea("g4", "general", "Fin."),
};

// The name is written "Ana" while the cues say "ANA"; the genre expected for ANA later on depends
// on a match that ignores case.
const QJsonObject entradaAna {
    {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "Ana"}, {"genero", "Mujer"}};

// Builds a row with the eight keys that the editor's own rows have; the end-to-end test checks
// that count on real rows. The scene number is the id without its first character, so "s3" gives
// "3" and ids here need a single leading letter.
QJsonObject fila(const char *id, const char *prefijo, const char *locacion, const char *tiempo,
                 int octavos)
{
    return {{"id", id},           {"numero", QString::fromLatin1(id).mid(1)},
            {"prefijo", prefijo}, {"locacion", locacion},
            {"tiempo", tiempo},   {"pagina", 1},
            {"octavos", octavos}, {"octavosTexto", IndiceEscenas::octavosTexto(octavos)}};
}

// Gives the first exact match, or an empty object when there is none, so a missing character shows
// up as a failed comparison and not as a crash.
QJsonObject porNombre(const QJsonArray &personajes, const QString &nombre)
{
    for (const QJsonValue &p : personajes)
        if (p.toObject().value("nombre").toString() == nombre)
            return p.toObject();
    return {};
}

} // namespace

// Tests reach the figures by two routes. `crear` stores a script in the test service and `abrir`
// opens it in a real window, so the rows come from the layout; `calcular` skips the window and
// hands the core lines and rows written by the test, which gives exact control over thresholds.
// The environment and the window are the shared state, renewed around each test by `init` and
// `cleanup`.
class tst_EstadisticasNucleo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window behind the pointer that `abrir` returns, so that pointer is good only until
    // `cleanup` or the next `abrir`.
    std::unique_ptr<EditorNativo> m_editor;

    // Returns the code of the new script. An answer without one passes through the conversions as
    // an empty text, so a failure here shows only when the script is opened.
    QString crear(const QJsonArray &lineas, const QJsonArray &catalogo = {})
    {
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Cifras"},
                                 {"contenido", lineas},
                                 {"catalogo", catalogo}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // The script's editor once its text view gives scene rows (`minimo` of them).
    ControlEditor *abrir(const QString &codigo, qsizetype minimo)
    {
        // Assigning a new window destroys the one from an earlier call, along with any control
        // pointer taken from it.
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // Two things arrive late: the text editor, which is null at first, and the rows, which are
        // nullopt until the view can give them. With `minimo` 0 an empty list is enough, but
        // nullopt still is not.
        const auto conFilas = [this, minimo] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && filas->size() >= minimo;
        };
        // Waiting runs the event loop, which loading and layout need. After ten seconds the caller
        // gets a null pointer and has to check it before use.
        if (!QTest::qWaitFor(conFilas, 10000))
            return nullptr;
        return &m_editor->control();
    }

    // Puts the caret at the end of the line that holds `texto` and types `escrito`.
    static bool escribirTrasLinea(VistaGuion &vista, const QString &texto, const QString &escrito)
    {
        // The match is on the whole text of the line and the first one wins, so the text should
        // occur only once in the fixture; false means that no line has it.
        for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
            if (b.text() != texto)
                continue;
            QTextCursor cursor(b);
            cursor.movePosition(QTextCursor::EndOfBlock);
            vista.ponerCursor(cursor);
            vista.setFocus();
            // Real key events go to the viewport after the caret is placed, so the text takes the
            // path of a user's typing and is not written straight into the document.
            QTest::keyClicks(vista.viewport(), escrito);
            return true;
        }
        return false;
    }

    // The lines give the dialogue and the rows give the scene data, and nothing here makes the two
    // agree. Tests use that to vary places, times and lengths without touching the script.
    static QJsonObject calcular(const QJsonArray &lineas, const QJsonArray &filas)
    {
        NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
        const int d
            = nucleo->abrirSemilla(QJsonDocument(lineas).toJson(QJsonDocument::Compact), "[]");
        // The figures are copied out before the handle is closed; every handle opened on the
        // shared core needs its own `cerrar`.
        const QJsonObject datos = nucleo->estadisticas(d, filas);
        nucleo->cerrar(d);
        return datos;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `iniciar` returns a text that is empty on success. A failure in this slot makes Qt Test
        // skip the remaining tests instead of running them without a service.
        QVERIFY2(m_entorno.iniciar("tst_EstadisticasNucleo").isEmpty(), "entorno");
    }
    // Qt Test calls this before each test and also before each data row, so rows do not inherit
    // scripts or state from one another.
    void init() { m_entorno.reiniciar(); }
    // Runs after a failed check too, so neither the window nor the current script in the shared
    // navigation carries over to the next test.
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The text is whole pages and then the remaining eighths: 9 is 1 page and 1/8, and 100 is 12
    // pages and 4/8, which is not reduced to 1/2. A zero remainder leaves the fraction out, except
    // for 0 itself, written "0/8". Division truncates towards zero, so -11 splits into -1 and -3
    // and both parts carry the sign.
    void octavosTexto_data()
    {
        QTest::addColumn<qint64>("octavos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << qint64(0) << "0/8";
        QTest::newRow("1") << qint64(1) << "1/8";
        QTest::newRow("8") << qint64(8) << "1";
        QTest::newRow("9") << qint64(9) << "1 1/8";
        QTest::newRow("15") << qint64(15) << "1 7/8";
        QTest::newRow("16") << qint64(16) << "2";
        QTest::newRow("100") << qint64(100) << "12 4/8";
        QTest::newRow("-3") << qint64(-3) << "-3/8";
        QTest::newRow("-11") << qint64(-11) << "-1 -3/8";
    }

    // Three places offer this text, and one table holds them to the same answer; a change of
    // format has to reach all of them.
    void octavosTexto()
    {
        QFETCH(qint64, octavos);
        QFETCH(QString, texto);
        QCOMPARE(ControlEditor::octavosTexto(octavos), texto);
        QCOMPARE(IndiceEscenas::octavosTexto(octavos), texto);
        FilaEscena fila;
        fila.octavos = octavos;
        QCOMPARE(fila.octavosTexto(), texto);
    }

    void lasCifrasDeUnGuionRecienEscrito()
    {
        // Four rows are awaited, one for each heading of the fixture, so the figures are not asked
        // for while the script is still partly laid out.
        ControlEditor *control = abrir(crear(cuatroEscenas, {entradaAna}), 4);
        QVERIFY(control);
        VistaGuion &vista = m_editor->editor()->vista();
        // Typed an instant before the call: the editor has not read it back yet.
        QVERIFY(escribirTrasLinea(vista, "Silencio.", " Adios"));

        // This call has to take in the pending keystrokes itself, as no event loop runs in
        // between. If it did not, LUIS would have 4 words and tie with EVA.
        const std::optional<QJsonObject> datos = control->calcularEstadisticas();
        QVERIFY(datos);
        // Taken after the typing and the calculation, so these rows and the figures describe the
        // same text and layout.
        const QList<QJsonObject> filas = *control->filasIndice();
        QCOMPARE(filas.size(), 4);
        for (const QJsonObject &f : filas)
            QCOMPARE(f.size(), 8);

        // Words by the writing-activity rule; the fresh "Adios" is LUIS's.
        const QJsonArray personajes = datos->value("personajes").toArray();
        // LUIS has 3 words in the first scene and 2 in the car, with "(bajo)" left out; EVA has 4;
        // ANA has 2 and 1. That gives the 12 words of dialogue. Whole objects are compared, so the
        // genre key must be absent for the two who are not in the catalogue.
        QCOMPARE(personajes.size(), 3);
        QCOMPARE(personajes.at(0).toObject().value("nombre").toString(), "LUIS");
        QCOMPARE(porNombre(personajes, "LUIS"),
                 (QJsonObject {{"nombre", "LUIS"}, {"palabras", 5}, {"escenas", 2}}));
        QCOMPARE(porNombre(personajes, "EVA"),
                 (QJsonObject {{"nombre", "EVA"}, {"palabras", 4}, {"escenas", 1}}));
        QCOMPARE(porNombre(personajes, "ANA"),
                 (QJsonObject {
                     {"nombre", "ANA"}, {"palabras", 3}, {"escenas", 2}, {"genero", "Mujer"}}));
        QCOMPARE(datos->value("palabrasDialogo").toInt(), 12);
        // "Ana entra." has 2 words, "La casa duerme." 3 and the general line "Fin." 1, so general
        // text counts as action.
        QCOMPARE(datos->value("palabrasAccion").toInt(), 6);
        // The total covers every kind of line: 12 of dialogue, 6 of action, 5 cues, 1
        // parenthetical and 13 in the headings. The headings give 3, 3, 4 and 3, since the dash is
        // no word and "INT./EXT." makes two.
        QCOMPARE(datos->value("totalPalabras").toInt(), 37);

        const QJsonObject escenas = datos->value("escenas").toObject();
        QCOMPARE(escenas.value("totalEscenas").toInt(), 4);
        QCOMPARE(escenas.value("conDialogo").toInt(), 3);
        QCOMPARE(escenas.value("sinDialogo").toInt(), 1);
        // The heading with both INT. and EXT. counts as OTRO and not once in each, so the three
        // counts add up to the four scenes.
        QCOMPARE(escenas.value("porIntExt").toObject(),
                 (QJsonObject {{"INT", 2}, {"EXT", 1}, {"OTRO", 1}}));
        // The core lists all six codes, the zeros included, so a reader can tell a time that no
        // scene has from a missing figure.
        QCOMPARE(escenas.value("porMomento").toObject(),
                 (QJsonObject {{"DIA", 1},
                               {"TARDE", 0},
                               {"NOCHE", 2},
                               {"AMANECER", 1},
                               {"ANOCHECER", 0},
                               {"OTRO", 0}}));

        // Lengths are the layout's: the figures follow the rows the editor gave.
        int total = 0;
        qsizetype larga = 0;
        qsizetype corta = 0;
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const int octavos = filas.at(i).value("octavos").toInt();
            total += octavos;
            if (octavos > filas.at(larga).value("octavos").toInt())
                larga = i;
            if (octavos < filas.at(corta).value("octavos").toInt())
                corta = i;
        }
        QCOMPARE(escenas.value("totalOctavos").toInt(), total);
        // Dividing by 4.0 keeps the fraction; an integer division would lose it before the
        // comparison.
        QCOMPARE(escenas.value("promedioOctavos").toDouble(), total / 4.0);
        QCOMPARE(escenas.value("masLarga").toObject().value("id"), filas.at(larga).value("id"));
        QCOMPARE(escenas.value("masCorta").toObject().value("id"), filas.at(corta).value("id"));
        const QJsonArray registros = escenas.value("filas").toArray();
        QCOMPARE(registros.size(), 4);
        // The third heading is the hardest to split: "INT./EXT. COCHE - AMANECER" has to give a
        // mixed prefix, a place and a time in separate fields.
        const QJsonObject tercera = registros.at(2).toObject();
        QCOMPARE(tercera.value("id"), filas.at(2).value("id"));
        QCOMPARE(tercera.value("intExt").toString(), "OTRO");
        QCOMPARE(tercera.value("momento").toString(), "AMANECER");
        QCOMPARE(tercera.value("locacion").toString(), "COCHE");
        QCOMPARE(tercera.value("pagina"), filas.at(2).value("pagina"));

        const QJsonObject sets = datos->value("sets").toObject();
        // CASA leads with two scenes, and the two sets used once follow. With only three sets the
        // top three hold 4 of 4 appearances, hence a concentration of 1.0.
        QCOMPARE(sets.value("sets").toArray(),
                 (QJsonArray {QJsonObject {{"nombre", "CASA"}, {"apariciones", 2}},
                              QJsonObject {{"nombre", "CALLE"}, {"apariciones", 1}},
                              QJsonObject {{"nombre", "COCHE"}, {"apariciones", 1}}}));
        QCOMPARE(sets.value("usadosUnaVez").toInt(), 2);
        QCOMPARE(sets.value("concentracionTop3").toDouble(), 1.0);

        // Inside each pair, and from pair to pair, the names run as in the character list: LUIS
        // with 5 words, EVA with 4, ANA with 3. LUIS and EVA share no scene, so they have no pair,
        // not even one with 0.
        QCOMPARE(datos->value("coocurrencia").toArray(),
                 (QJsonArray {QJsonArray {"LUIS", "ANA", 1}, QJsonArray {"EVA", "ANA", 1}}));
        const QJsonObject porEscena = datos->value("porEscena").toObject();
        // Ids are read from the rows, so the checks do not assume that the ids written in the
        // fixture survive the trip through the service.
        const auto ids = [&filas](int i) {
            return filas.at(i).value("id").toString();
        };
        QCOMPARE(porEscena.value(ids(0)).toArray(), (QJsonArray {"LUIS", "ANA"}));
        QCOMPARE(porEscena.value(ids(1)).toArray(), (QJsonArray {"EVA", "ANA"}));
        QCOMPARE(porEscena.value(ids(2)).toArray(), (QJsonArray {"LUIS"}));
        // A missing key and an empty list both read as an empty array, so either form is accepted
        // for the scene without dialogue.
        QCOMPARE(porEscena.value(ids(3)).toArray(), QJsonArray());

        // LUIS says 5 of 12 words (42 %); half the scenes are at night.
        QCOMPARE(datos->value("hallazgos").toArray(),
                 (QJsonArray {"Luis dice el 42 % del diálogo del guion.",
                              "2 de 4 escenas ocurren de noche."}));
    }

    // No figures means nullopt, which callers can tell from a script that was counted and gave
    // zeros, as in the next test. The first calculation has to succeed, so that the later nullopt
    // can only come from losing the view.
    void sinVistaOSinDocumentoNoHayCifras()
    {
        ControlEditor *control = abrir(crear(cuatroEscenas), 4);
        QVERIFY(control);
        QVERIFY(control->calcularEstadisticas());

        // The text view closed.
        delete m_editor->editor();
        // Polls with the event loop running, so it also holds if the control lets go of its view a
        // little after the editor is destroyed.
        QTRY_VERIFY(!control->vista);
        QCOMPARE(control->filasIndice(), std::nullopt);
        QCOMPARE(control->calcularEstadisticas(), std::nullopt);

        // A session that never opened its document.
        ControlEditor suelto;
        SesionGuion sinAbrir(QStringLiteral("nunca"));
        suelto.sesion = &sinAbrir;
        QCOMPARE(suelto.calcularEstadisticas(), std::nullopt);
    }

    // A script with no headings is valid: the rows are an empty list and not nullopt, and the
    // statistics exist. There is no longest scene to name, so its key is left out instead of
    // holding an empty object.
    void unGuionSinEscenasDaFilasVaciasYCeros()
    {
        ControlEditor *control
            = abrir(crear({linea("a1", "action", "Sólo una acción sin escena.")}), 0);
        QVERIFY(control);
        QCOMPARE(control->filasIndice(), QList<QJsonObject>());
        const std::optional<QJsonObject> datos = control->calcularEstadisticas();
        QVERIFY(datos);
        const QJsonObject escenas = datos->value("escenas").toObject();
        QCOMPARE(escenas.value("totalEscenas").toInt(), 0);
        // With no scenes the mean would be 0 divided by 0; it has to come out as 0.0, and so does
        // the concentration of the sets further down.
        QCOMPARE(escenas.value("promedioOctavos").toDouble(), 0.0);
        QVERIFY(!escenas.contains("masLarga"));
        QCOMPARE(datos->value("palabrasAccion").toInt(), 5);
        QCOMPARE(datos->value("hallazgos").toArray(), QJsonArray());
        QCOMPARE(datos->value("sets").toObject().value("concentracionTop3").toDouble(), 0.0);
    }

    // Each finding alone, on the core with rows the test writes.
    void losHallazgos_data()
    {
        QTest::addColumn<QJsonArray>("filas");
        QTest::addColumn<QStringList>("hallazgos");
        // The base case sits below every threshold: all by day and 4 eighths long. The other
        // three-scene cases change only the rows they need, so a finding can be traced to that
        // change.
        const QJsonArray tresDeDia {fila("s1", "INT.", "CASA", "DÍA", 4),
                                    fila("s2", "EXT.", "CALLE", "DÍA", 4),
                                    fila("s3", "INT.", "BAR", "DÍA", 4)};
        QTest::newRow("ninguno") << tresDeDia << QStringList();
        QJsonArray dosDeNoche = tresDeDia;
        // One time is in English and lower case, the other in Spanish with a capital; both have to
        // count as night to reach 2 of 3.
        dosDeNoche[1] = fila("s2", "EXT.", "CALLE", "night", 4);
        dosDeNoche[2] = fila("s3", "INT.", "BAR", "Noche", 4);
        QTest::newRow("noche") << dosDeNoche << QStringList {"2 de 3 escenas ocurren de noche."};
        QJsonArray unaLarga = tresDeDia;
        // 25 eighths are 3 pages and 1/8, and 23 in the next case are 2 pages and 7/8, so the
        // limit lies between them.
        unaLarga[2] = fila("s3", "INT.", "BAR", "DÍA", 25);
        QTest::newRow("escena larga")
            << unaLarga << QStringList {"La escena 3 (Bar) dura 3 1/8 páginas."};
        QJsonArray casiLarga = tresDeDia;
        casiLarga[2] = fila("s3", "INT.", "BAR", "DÍA", 23);
        QTest::newRow("casi tres páginas") << casiLarga << QStringList();
        // Both scenes are at night and one lasts 30 eighths, yet nothing is reported: two scenes
        // are too few for these findings, while three are enough. The script still has three
        // headings, so the number comes from the rows.
        QTest::newRow("dos escenas, nada") << QJsonArray {fila("s1", "INT.", "CASA", "NOCHE", 30),
                                                          fila("s2", "INT.", "CASA", "NOCHE", 4)}
                                           << QStringList();
    }

    void losHallazgos()
    {
        QFETCH(QJsonArray, filas);
        QFETCH(QStringList, hallazgos);
        // Three speakers with equal shares: nobody carries the dialogue.
        const QJsonArray lineas {
            linea("s1", "scene_heading", "INT. CASA - DÍA"),
            linea("c1", "character", "ANA"),
            linea("d1", "dialogue", "Uno dos."),
            linea("s2", "scene_heading", "X"),
            linea("c2", "character", "LUIS"),
            linea("d2", "dialogue", "Tres cuatro."),
            linea("s3", "scene_heading", "Y"),
            linea("c3", "character", "EVA"),
            linea("d3", "dialogue", "Cinco seis."),
        };
        QStringList hallados;
        for (const QJsonValue &h : calcular(lineas, filas).value("hallazgos").toArray())
            hallados.append(h.toString());
        QCOMPARE(hallados, hallazgos);
    }

    void quienHablaMasDesdeElCuarentaPorCiento_data()
    {
        QTest::addColumn<QString>("dialogoDeAna");
        QTest::addColumn<bool>("hallado");
        // ANA against six words of the others: 4 of 10 is 40 %, 3 of 9 is 33 %.
        QTest::newRow("40 %") << "a b c d" << true;
        QTest::newRow("33 %") << "a b c" << false;
    }

    void quienHablaMasDesdeElCuarentaPorCiento()
    {
        QFETCH(QString, dialogoDeAna);
        QFETCH(bool, hallado);
        const QJsonArray lineas {
            linea("s1", "scene_heading", "A"),     linea("c1", "character", "ANA"),
            linea("d1", "dialogue", dialogoDeAna), linea("s2", "scene_heading", "B"),
            linea("c2", "character", "LUIS"),      linea("d2", "dialogue", "e f g"),
            linea("s3", "scene_heading", "C"),     linea("c3", "character", "EVA"),
            linea("d3", "dialogue", "h i j"),
        };
        // Rows with no time and a length of one eighth keep the night and long-scene findings out,
        // so the list can hold only the one about dialogue.
        const QJsonArray filas {fila("s1", "", "", "", 1), fila("s2", "", "", "", 1),
                                fila("s3", "", "", "", 1)};
        const QJsonArray lista = calcular(lineas, filas).value("hallazgos").toArray();
        QCOMPARE(lista.size(), hallado ? 1 : 0);
        // The list is read only when an entry is expected, after the size check has returned on a
        // mismatch; `at(0)` on an empty array would not give a sentence to compare.
        if (hallado)
            QCOMPARE(lista.at(0).toString(), "Ana dice el 40 % del diálogo del guion.");
    }

    // The report: the known sections in the given order, a picture only where given, every
    // script text escaped.
    void elInformeEscapaYOrdena()
    {
        // Markup stands both in the place and in the cue, because the report takes them by
        // different routes: the place from the row below and the speaker from the lines.
        const QJsonArray lineas {
            linea("s1", "scene_heading", "INT. <CASA> & JARDÍN - DÍA"),
            linea("c1", "character", "<B>ANA</B>"),
            linea("d1", "dialogue", "Hola."),
        };
        NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
        const int d
            = nucleo->abrirSemilla(QJsonDocument(lineas).toJson(QJsonDocument::Compact), "[]");
        // The sections are asked for in an unusual order, with one unknown name among them and
        // "escenas" left out. The order has to be kept, the unknown name dropped and the section
        // not asked for absent. Of the two pictures, one is an embedded data URI and the other a
        // web address.
        const QString html = nucleo->estadisticasPdf(
            d, QJsonArray {fila("s1", "INT.", "<CASA> & JARDÍN", "DÍA", 8)},
            {"hallazgos", "inventada", "personajes", "resumen"},
            QJsonObject {{"accionDialogo", "data:image/png;base64,QUJD"},
                         {"intExt", "http://otro.test/x.png"}});
        // Closed before the checks, because a failed check returns from the test and would leave
        // the handle open.
        nucleo->cerrar(d);
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QVERIFY(!html.contains("<CASA>"));
        QVERIFY(!html.contains("<B>"));
        // Case is ignored because names are shown capitalised, so the letters of the cue, tag
        // included, do not keep their upper case.
        QVERIFY(html.contains("&lt;b&gt;ana&lt;/b&gt;", Qt::CaseInsensitive));
        const qsizetype hallazgos = html.indexOf("id=\"hallazgos\"");
        const qsizetype personajes = html.indexOf("id=\"personajes\"");
        const qsizetype resumen = html.indexOf("id=\"resumen\"");
        // A section that is not found gives -1, so starting from zero and demanding a strict rise
        // proves that all three are present as well as in order.
        QVERIFY(hallazgos >= 0 && hallazgos < personajes && personajes < resumen);
        QVERIFY(!html.contains("inventada"));
        QVERIFY(!html.contains("id=\"escenas\""));
        // Two pictures are given and one image is expected: only the embedded one gets in, so the
        // report fetches nothing from the network when it is shown.
        QCOMPARE(html.count("<img "), 1);
        QVERIFY(html.contains("data:image/png;base64,QUJD"));
        QVERIFY(!html.contains("otro.test"));
    }

    // Times are accepted in Spanish and English, with or without capitals, and the accent of "DÍA"
    // is lost in the code. Mixed prefixes and a missing one both become OTRO, and so does a time
    // such as "CONTINUA", which names no part of the day.
    void losCodigosDeLosEncabezados_data()
    {
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<QString>("intExt");
        QTest::addColumn<QString>("momento");
        QTest::newRow("INT. DÍA") << "INT."
                                  << "DÍA"
                                  << "INT"
                                  << "DIA";
        QTest::newRow("EXT DAY") << "EXT"
                                 << "DAY"
                                 << "EXT"
                                 << "DIA";
        QTest::newRow("INT./EXT. DAWN") << "INT./EXT."
                                        << "DAWN"
                                        << "OTRO"
                                        << "AMANECER";
        // Late afternoon is "Tarde", as the calendar's time keys read it; only nightfall and
        // dusk are "Anochecer".
        QTest::newRow("I/E ATARDECER") << "I/E"
                                       << "ATARDECER"
                                       << "OTRO"
                                       << "TARDE";
        QTest::newRow("sin prefijo DUSK") << ""
                                          << "DUSK"
                                          << "OTRO"
                                          << "ANOCHECER";
        QTest::newRow("tarde") << "INT."
                               << "tarde"
                               << "INT"
                               << "TARDE";
        QTest::newRow("continua") << "INT."
                                  << "CONTINUA"
                                  << "INT"
                                  << "OTRO";
    }

    void losCodigosDeLosEncabezados()
    {
        QFETCH(QString, prefijo);
        QFETCH(QString, tiempo);
        QFETCH(QString, intExt);
        QFETCH(QString, momento);
        // The row starts with empty values because `fila` takes plain C strings; the inserts then
        // replace both keys with the texts of the case.
        QJsonObject f = fila("s1", "", "CASA", "", 8);
        f.insert("prefijo", prefijo);
        f.insert("tiempo", tiempo);
        // The heading is only "x", so the codes have to come from the row's prefix and time and
        // not from the script line.
        const QJsonObject datos = calcular({linea("s1", "scene_heading", "x")}, QJsonArray {f});
        // If the core gave no row, each step would yield an empty value, so the comparisons below
        // fail cleanly instead of reading out of range.
        const QJsonObject r
            = datos.value("escenas").toObject().value("filas").toArray().at(0).toObject();
        QCOMPARE(r.value("intExt").toString(), intExt);
        QCOMPARE(r.value("momento").toString(), momento);
    }
};

// These tests open real widgets, which need a QApplication, so this class does not use the
// registration without GUI.
REGISTRAR_PRUEBA(tst_EstadisticasNucleo)
#include "tst_EstadisticasNucleo.moc"
