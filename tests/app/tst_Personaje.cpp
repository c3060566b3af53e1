// The characters window's records read from the collaboration core's loose dictionaries: the
// character, its parts, the profile-field setup and the window state's filtered list.
#include "inicio/Plural.h"
#include "personajes/ConfigPersonajes.h"
#include "personajes/EstadoPersonajes.h"
#include "personajes/Personaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {

// Text that fails to parse, or whose root is not an object, comes back as an empty object with no
// error. A typo in a fixture therefore shows up as a record full of defaults, not as a parse
// failure.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(texto).object();
}

// Fills only the two fields the search tests depend on; the rest of the record keeps its defaults.
Personaje llamado(const QString &nombre, const QString &actor = {})
{
    Personaje p;
    p.nombre = nombre;
    p.actor = actor;
    return p;
}

} // namespace

// The slots share no state, so they can run in any order or alone. Qt Test pairs each slot ending
// in _data with the slot of the same name and runs the latter once per row.
class tst_Personaje : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void juntosDeUnaRelacionCortaLaFraccion_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<qint64>("juntos");
        // The fraction is cut, not rounded: 3.7 gives 3, where rounding would give 4.
        QTest::newRow("fracción") << R"({"juntos":3.7})" << qint64(3);
        // Digits inside a string are not taken as a number, so the count falls to 0 just as when
        // the key is absent.
        QTest::newRow("texto de cifras") << R"({"juntos":"3"})" << qint64(0);
        QTest::newRow("ausente") << R"({})" << qint64(0);
        // 1e300 is far beyond what 64 bits hold. A plain cast from double would be undefined
        // there, so the reader has to stop at the limit of the type, here and at the negative end.
        QTest::newRow("enorme") << R"({"juntos":1e300})" << std::numeric_limits<qint64>::max();
        QTest::newRow("enorme negativo")
            << R"({"juntos":-1e300})" << std::numeric_limits<qint64>::min();
    }
    void juntosDeUnaRelacionCortaLaFraccion()
    {
        QFETCH(QString, registro);
        QFETCH(qint64, juntos);
        // The byte array made by toUtf8() converts to the pointer json() takes and lives until the
        // end of the full expression, long enough for the parse.
        QCOMPARE(Personaje::relacion(json(registro.toUtf8())).juntos, juntos);
    }

    // One value that is not a number discards the whole map, not just its own entry: LUIS has a
    // valid 3 but goes too because EVA is "2". With numbers throughout, each is cut to an integer,
    // so 3.9 becomes 3.
    void unTextoEnJuntosVaciaElMapa()
    {
        const Personaje p
            = Personaje::de(json(R"({"nombre":"ANA","juntos":{"LUIS":3,"EVA":"2"}})"));
        QVERIFY(p.juntos.isEmpty());
        const Personaje q = Personaje::de(json(R"({"juntos":{"LUIS":3.9,"EVA":2}})"));
        QCOMPARE(q.juntos.value("LUIS"), 3);
        QCOMPARE(q.juntos.value("EVA"), 2);
    }

    // The id of a line is its index in the array, whatever the record says: "x", 9 and a missing
    // id become 0, 1 and 2.
    void lasLineasDeVozSeNumeranPorPosicion()
    {
        const Personaje p = Personaje::de(json(
            R"({"voz":[{"id":"x","texto":"uno"},{"id":9,"texto":"dos"},{"texto":"tres","escenaId":"s1","numero":"4A"}]})"));
        QCOMPARE(p.voz.size(), 3);
        for (qint64 i = 0; i < 3; ++i)
            QCOMPARE(p.voz.at(i).id, i);
        // Comparing the whole record also checks that the scene, number and text are kept while
        // the id is replaced.
        QCOMPARE(p.voz.at(2),
                 (Personaje::Linea {.id = 2, .escenaId = "s1", .numero = "4A", .texto = "tres"}));
    }

    // Without the presence block the counts are 0 and the list is empty, but the first and last
    // scene are absent values, not empty strings, so callers can tell "no scene" from a scene with
    // a blank number. The percentage is read on its own and cut from 12.9 to 12.
    void unRegistroSinPresenciaNoTieneEscenas()
    {
        const Personaje p = Personaje::de(json(R"({"nombre":"ANA","porcentaje":12.9})"));
        QCOMPARE(p.porcentaje, 12);
        QVERIFY(p.segmentos.isEmpty());
        QCOMPARE(p.minutos, 0);
        QCOMPARE(p.escenas, 0);
        QCOMPARE(p.total, 0);
        QCOMPARE(p.entra, std::nullopt);
        QCOMPARE(p.sale, std::nullopt);
        QCOMPARE(p.fotoUrl, std::nullopt);
    }

    // Each key here holds the wrong JSON type, and the result must equal a default record. The
    // relations show that a list is taken whole or not at all: its first element is an object, yet
    // the stray 2 beside it empties the list.
    void unRegistroDeOtraFormaDaLosValoresPorDefecto()
    {
        const Personaje p = Personaje::de(json(
            R"({"nombre":7,"actor":["x"],"escenasIds":"s1","presencia":[1],"campos":{"quiere":3},"arco":{"id":"m"},"relaciones":[{"id":"r"},2],"voz":null})"));
        QCOMPARE(p, Personaje());
    }

    // The address is written with escaped slashes: the meta-object compiler reads a double slash
    // inside a raw string as the start of a comment and loses the class.
    void lasPartesSeLeen()
    {
        const Personaje p = Personaje::de(json(R"({
            "nombre":"ANA","actor":"Juana","fotoUrl":"https:\/\/x.test\/a.jpg","escenasIds":["s1","s2"],
            "presencia":{"segmentos":[{"id":"s1","numero":"1","ancho":25.5,"aparece":1},
                                      {"id":"s2","numero":"2","ancho":74.5,"aparece":0}],
                         "minutos":3,"escenas":1,"total":2,"entra":"1","sale":"1"},
            "campos":{"quiere":"Volver"},
            "arco":[{"id":"m1","escena":"s1","numero":"1","texto":"duda"}],
            "relaciones":[{"id":"r1","con":"LUIS","texto":"hermano","juntos":2}]})"));
        // The width keeps its fraction, unlike the counts, and the 1 in the record is read as
        // true.
        QCOMPARE(p.segmentos.at(0),
                 (Personaje::Segmento {.id = "s1", .numero = "1", .ancho = 25.5, .aparece = true}));
        QCOMPARE(p.segmentos.at(1).aparece, false);
        // Written with escaped slashes: the meta-object compiler would read a double slash as a
        // comment.
        QCOMPARE(p.fotoUrl, QStringLiteral("https://x.test/a.jpg"));
        QCOMPARE(p.escenasIds, (QStringList {"s1", "s2"}));
        QCOMPARE(p.campos.value("quiere"), "Volver");
        // The record has no key for this flag, and its absence reads as false.
        QCOMPARE(p.arco.at(0).huerfano, false);
        QCOMPARE(p.relaciones.at(0).juntos, 2);
        QCOMPARE(p.minutos, 3);
        QCOMPARE(p.entra, QStringLiteral("1"));
    }

    void unBooleanoEsTrueFalseCeroOUno_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("aparece");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        // Neither truncation nor "anything but zero" decides here: 0.5 and 2 are both false
        // because only true and exactly 1 count as true.
        QTest::newRow("0.5") << "0.5" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("texto") << R"("true")" << false;
    }
    void unBooleanoEsTrueFalseCeroOUno()
    {
        QFETCH(QString, valor);
        QFETCH(bool, aparece);
        // The value is pasted into the record as raw JSON, which is why the last row carries its
        // own quotes: it arrives as a string, while the others arrive as a literal or a number.
        QCOMPARE(Personaje::segmento(json(("{\"aparece\":" + valor + "}").toUtf8())).aparece,
                 aparece);
    }

    void iniciales_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        // The cut runs from the first opening parenthesis to the last closing one, so PÉREZ goes
        // with it and only JUAN is left. Removing each pair separately would give "JP".
        QTest::newRow("paréntesis del primero al último") << "JUAN (NIÑO) PÉREZ (V.O.)"
                                                          << "J";
        QTest::newRow("paréntesis delante") << "(RADIO) ANA"
                                            << "A";
        // At most two words count, and their initials are raised to capitals: ana and luz give
        // "AL", and ruiz is ignored.
        QTest::newRow("minúsculas, tres palabras") << "ana luz ruiz"
                                                   << "AL";
        QTest::newRow("dos palabras y extensión") << "MARÍA JOSÉ (V.O.)"
                                                  << "MJ";
        QTest::newRow("vacío") << ""
                               << "";
        // Nothing remains once the parentheses are removed, so the result is empty, as for an
        // empty name.
        QTest::newRow("solo paréntesis") << "(V.O.)"
                                         << "";
    }
    void iniciales()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        QCOMPARE(Personaje::iniciales(nombre), iniciales);
    }

    void unCampoSeLeeSegunSiEsPropio_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("propio");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("visible");
        // A base field takes its label from the program, so the "Otra" in the record is ignored.
        QTest::newRow("base con etiqueta propia")
            << R"({"id":"quiere","etiqueta":"Otra","tipo":"largo"})"
            << "Lo que quiere" << false << "largo" << true;
        // The string "true" is not a boolean, so the field is treated as a base one and its stored
        // label is dropped. No base field has this id, and the id itself serves as the label.
        QTest::newRow("propio en texto es base")
            << R"({"id":"pab","propio":"true","etiqueta":"Secreto"})"
            << "pab" << false << "corto" << true;
        QTest::newRow("propio sin etiqueta") << R"({"id":"pab","propio":true})"
                                             << "pab" << true << "corto" << true;
        // A numeric 1 marks the field as own, and only then is the stored label used.
        QTest::newRow("propio con etiqueta")
            << R"({"id":"pab","propio":1,"etiqueta":"Secreto","tipo":"largo","visible":false})"
            << "Secreto" << true << "largo" << false;
    }
    void unCampoSeLeeSegunSiEsPropio()
    {
        QFETCH(QString, registro);
        QFETCH(QString, etiqueta);
        QFETCH(bool, propio);
        QFETCH(QString, tipo);
        QFETCH(bool, visible);
        const ConfigPersonajes::Campo campo = ConfigPersonajes::Campo::de(json(registro.toUtf8()));
        QCOMPARE(campo.etiqueta, etiqueta);
        QCOMPARE(campo.propio, propio);
        QCOMPARE(campo.tipo, tipo);
        QCOMPARE(campo.visible, visible);
    }

    void lasSecciones_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QStringList>("mostradas");
        QTest::addColumn<int>("claves");
        QTest::newRow("sin secciones") << R"({})" << QStringList {"arco", "relaciones", "voz"} << 3;
        // An empty object is a stored choice and stays empty, whereas a missing key brings the
        // three default sections.
        QTest::newRow("vacías") << R"({"secciones":{}})" << QStringList {} << 0;
        // The "no" spoils the whole map: even the valid false for arco is lost and the three
        // sections return to shown.
        QTest::newRow("un valor que no es booleano")
            << R"({"secciones":{"arco":false,"voz":"no"}})"
            << QStringList {"arco", "relaciones", "voz"} << 3;
        // A stored map is not completed with defaults: relaciones is missing from it, so it is
        // neither counted nor shown.
        QTest::newRow("guardadas")
            << R"({"secciones":{"arco":false,"voz":true}})" << QStringList {"voz"} << 2;
    }
    void lasSecciones()
    {
        QFETCH(QString, registro);
        QFETCH(QStringList, mostradas);
        QFETCH(int, claves);
        const ConfigPersonajes config = ConfigPersonajes::de(json(registro.toUtf8()));
        QCOMPARE(config.secciones.size(), claves);
        QStringList si;
        for (auto it = config.secciones.begin(); it != config.secciones.end(); ++it)
            if (it.value())
                si.append(it.key());
        // The comparison is sensitive to order, so the expected names are listed in the order the
        // loop must meet them.
        QCOMPARE(si, mostradas);
    }

    // A base field is saved with its id and visibility only, so the "largo" given for quiere
    // disappears. An own field also saves its label and type. Key order does not matter when JSON
    // objects are compared.
    void elGuardadoLlevaDosOCuatroClavesYNuncaPropio()
    {
        const ConfigPersonajes config = ConfigPersonajes::de(json(R"({"campos":[
            {"id":"quiere","tipo":"largo","visible":true},
            {"id":"pab","propio":true,"etiqueta":"Secreto","tipo":"corto","visible":false}],
            "secciones":{"voz":false}})"));
        const QJsonObject guardado = config.guardado();
        QCOMPARE(guardado, json(R"({"campos":[{"id":"quiere","visible":true},
                          {"id":"pab","etiqueta":"Secreto","tipo":"corto","visible":false}],
                          "secciones":{"voz":false}})"));
        // Defaults are written out in full: reading an empty record and saving it stores the three
        // sections as true.
        QCOMPARE(ConfigPersonajes::de({}).guardado(),
                 json(R"({"campos":[],"secciones":{"arco":true,"relaciones":true,"voz":true}})"));
    }

    void filasDeCampos()
    {
        const auto campo = [](const char *id, const char *tipo) {
            return ConfigPersonajes::Campo {.id = id, .etiqueta = id, .tipo = tipo};
        };
        const QList<ConfigPersonajes::Campo> campos {campo("a", "corto"), campo("b", "largo"),
                                                     campo("c", "largo"), campo("d", "largo"),
                                                     campo("bio", "largo")};
        QList<QStringList> filas;
        for (const QList<ConfigPersonajes::Campo> &fila : ConfigPersonajes::filasCampos(campos)) {
            QStringList ids;
            for (const ConfigPersonajes::Campo &c : fila)
                ids.append(c.id);
            filas.append(ids);
        }
        // Long fields pair up in order while short ones stand alone. By type alone d would share a
        // row with bio, but bio gets its own, leaving d single.
        QCOMPARE(filas, (QList<QStringList> {{"a"}, {"b", "c"}, {"d"}, {"bio"}}));
        QVERIFY(ConfigPersonajes::filasCampos({}).isEmpty());
    }

    void laBusquedaMiraElNombreTalCualYElActorEnMayusculas_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("encontrados");
        QTest::newRow("vacía") << "" << QStringList {"ANA MARÍA", "LUIS", "Ana", "EVA"};
        QTest::newRow("solo blancos") << " \t " << QStringList {"ANA MARÍA", "LUIS", "Ana", "EVA"};
        // The search is trimmed and capitalised to "ANA". It matches ANA MARÍA by name and LUIS
        // through his actor, since Juana becomes JUANA; the character Ana is missed because names
        // are compared as written.
        QTest::newRow("ana entre blancos") << " ana " << QStringList {"ANA MARÍA", "LUIS"};
        QTest::newRow("nadie") << "zz" << QStringList {};
    }
    void laBusquedaMiraElNombreTalCualYElActorEnMayusculas()
    {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, encontrados);
        EstadoPersonajes e;
        e.lista = {llamado("ANA MARÍA"), llamado("LUIS", "Juana Ruiz"), llamado("Ana"),
                   llamado("EVA", "Rosa")};
        e.busqueda = busqueda;
        QStringList nombres;
        for (const Personaje &p : e.filtrada())
            nombres.append(p.nombre);
        QCOMPARE(nombres, encontrados);
    }

    void unEstadoNuevoTieneLosValoresPorDefecto()
    {
        const EstadoPersonajes e;
        QCOMPARE(e.vista, EstadoPersonajes::Vista::ficha);
        QCOMPARE(e.panel, std::nullopt);
        QCOMPARE(e.modoJuntos, "dos");
        QVERIFY(e.pdfTodos);
        QCOMPARE(e.incluir.size(), 7);
        // Every part is included by default except voz.
        for (auto it = e.incluir.begin(); it != e.incluir.end(); ++it)
            QCOMPARE(it.value(), it.key() != u"voz");
        QVERIFY(e.config.campos.isEmpty());
        QCOMPARE(e.config.secciones.keys(), (QStringList {"arco", "relaciones", "voz"}));
    }

    void frasesDeEscenas()
    {
        QCOMPARE(Plural::escenas(1), "1 escena");
        // Zero takes the plural; only exactly 1 is singular.
        QCOMPARE(Plural::escenas(0), "0 escenas");
        QCOMPARE(Plural::escenas(2), "2 escenas");
        QCOMPARE(Plural::escenasJuntos(1), "1 escena juntos");
        QCOMPARE(Plural::escenasJuntos(4), "4 escenas juntos");
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Personaje)
#include "tst_Personaje.moc"
