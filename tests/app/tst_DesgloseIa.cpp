// The assistant's suggestions read against small broken-down scripts: which still hold, where
// the editor underlines them, and what accepting them writes into the breakdown.
#include "sesion/DesgloseIa.h"

#include "DesgloseIaPrueba.h"

#include "RegistroPruebas.h"

#include <QTest>

namespace {

// Checks how suggested breakdown items are filtered, underlined and written into a script and its
// catalogue. Helpers in the anonymous namespace build small scripts and flatten suggestions, marks
// and cast numbers into strings, so that a failed comparison prints readable text. A slot ending
// in _data fills a table, and Qt Test runs the slot named without that suffix once per row, which
// reads the columns by name. The test class holds no state: a slot builds its own lines and
// catalogue, passes them to aplicar to be changed in place, and compares the outcome with expected
// values or with a copy taken before the call.
const QString props = QStringLiteral("Props");

// Lines before any scene, a scene with a watch in its wardrobe (also spelt "Reloj viejo"), and
// a second scene with a line whose lower case is longer than itself.
QList<Renglon> guionBase()
{
    // Tests address these lines by position: the headings h1 and h2 are at indexes 1 and 3, and a1
    // is at index 2. Offsets in the expected marks are counted in these texts, so "mesa" starts at
    // 12 and "lámpara" at 43 in a1. Rewording or reordering a line means recounting both.
    return {
        accion("p0", "Prólogo: la mesa del comedor."),
        encabezado("h1", "INT. CASA - DÍA",
                   {elemento("c-reloj", "Wardrobe", "Reloj", {"Reloj viejo"})}),
        accion("a1", "Ana deja la mesa junto al reloj viejo y la lámpara."),
        encabezado("h2", "EXT. PATIO - NOCHE"),
        accion("a2", "Beto ve el İmán y la silla."),
        accion("a3", "Beto se va."),
    };
}

QStringList ids(const QList<QJsonObject> &sugerencias)
{
    QStringList lista;
    for (const QJsonObject &s : sugerencias)
        lista.append(s.value("id").toString());
    return lista;
}

// Each mark as "line@start+length item scene colour searched", lines in id order.
QStringList descritas(const Desglose::Marcas &marcas)
{
    // The marks come keyed by line id in a container without a dependable order, so the keys are
    // sorted to make the output comparable. Marks within one line are not sorted, which lets a
    // test check their order too.
    QStringList lineas = marcas.keys();
    lineas.sort();
    QStringList lista;
    for (const QString &linea : std::as_const(lineas)) {
        for (const Desglose::Marca &m : marcas.value(linea)) {
            QString fila = QStringLiteral("%1@%2+%3 %4 %5 %6 %7")
                               .arg(linea)
                               .arg(m.inicio)
                               .arg(m.largo)
                               .arg(m.itemId, m.escenaId, m.color, m.buscado);
            // A suggestion's mark must carry the sugerencia flag and a dentro of 0. Any other mark
            // gets a suffix that no expected row contains, so the wrong kind fails the comparison
            // without needing columns of its own.
            if (!m.sugerencia || m.dentro != 0)
                fila += QStringLiteral(" (no es de sugerencia)");
            lista.append(fila);
        }
    }
    return lista;
}

// A script of as many scenes as `reparto` has entries, each listing those cast items.
QList<Renglon> guionConReparto(const QList<QStringList> &reparto)
{
    // Scene i takes two lines, a heading and an action, numbered from 1: the first entry gives h1
    // and a1, the second h2 and a2. The position of an entry in reparto is therefore the scene
    // order that the tie-break rows rely on.
    QList<Renglon> renglones;
    for (qsizetype i = 0; i < reparto.size(); ++i) {
        QJsonArray elementos;
        for (const QString &id : reparto.at(i))
            elementos.append(elemento(id, "Reparto", id.toUpper()));
        const QString n = QString::number(i + 1);
        renglones.append(encabezado("h" + n, "INT. LUGAR " + n + " - DÍA", elementos));
        renglones.append(accion("a" + n, "Pasa algo."));
    }
    return renglones;
}

QJsonObject actor(const QString &id, const QJsonValue &personajeId = QJsonValue::Undefined)
{
    // The Undefined default means "no personajeId key at all". Any other value is stored as given,
    // so a row can also supply a blank string or a JSON number.
    QJsonObject registro = item(id, "Reparto", id.toUpper());
    if (!personajeId.isUndefined())
        registro.insert("personajeId", personajeId);
    return registro;
}

// Each item as "id=number", "-" for none.
QStringList numeros(const QList<QJsonObject> &catalogo)
{
    QStringList lista;
    for (const QJsonObject &i : catalogo) {
        // Only a string counts as a number here. A personajeId held as a JSON number prints as
        // "-", just like a missing one.
        const QJsonValue numero = i.value("personajeId");
        lista.append(i.value("id").toString() + '='
                     + (numero.isString() ? numero.toString() : QStringLiteral("-")));
    }
    return lista;
}

} // namespace

class tst_DesgloseIa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapaDeEscenas()
    {
        // The map goes from a line's id to the index of the heading it belongs to. A heading
        // belongs to its own scene, so h1 maps to 1, while a2 and a3 both map to 3. The line p0
        // precedes the first heading and has no entry, which is how a suggestion on it is found to
        // have no scene.
        const QHash<QString, qsizetype> mapa = DesgloseIa::escenas(guionBase());
        const QHash<QString, qsizetype> esperado {
            {"h1", 1}, {"a1", 1}, {"h2", 3}, {"a2", 3}, {"a3", 3}};
        QCOMPARE(mapa, esperado);
        QVERIFY(DesgloseIa::escenas({}).isEmpty());
    }

    void vigentesYMarcas_data()
    {
        QTest::addColumn<QList<QJsonObject>>("sugerencias");
        QTest::addColumn<QStringList>("vigentes");
        QTest::addColumn<QStringList>("marcas");

        // Colours are read from the same table that the test later passes to marcas, so changing a
        // category's colour does not break these rows.
        const QString violeta = Desglose::colores().value(props);
        const QString verde = Desglose::colores().value("Set Dressing");

        QTest::newRow("antes del primer encabezado")
            << QList {sugerencia("s1", "p0", "mesa", props)} << QStringList {} << QStringList {};
        // Matching ignores capitals, and the mark reports the searched words in lower case: "MESA"
        // is found at offset 12 and described as "mesa".
        QTest::newRow("en otras mayúsculas")
            << QList {sugerencia("s1", "a1", "MESA", props)} << QStringList {"s1"}
            << QStringList {"a1@12+4 s1 h1 " + violeta + " mesa"};
        QTest::newRow("el encabezado es de su escena")
            << QList {sugerencia("s1", "h2", "patio", "Set Dressing")} << QStringList {"s1"}
            << QStringList {"h2@5+5 s1 h2 " + verde + " patio"};
        // The check against what the scene already lists ignores the category. Reloj is there
        // under Wardrobe, so the same word suggested as Props no longer holds.
        QTest::newRow("ya en la escena, en otra categoría")
            << QList {sugerencia("s1", "a1", "RELOJ", props)} << QStringList {} << QStringList {};
        // Further spellings of an element count as well as its main text: "Reloj viejo" is only an
        // alternative spelling of c-reloj, yet it rules this suggestion out.
        QTest::newRow("ya en la escena, con otra grafía")
            << QList {sugerencia("s1", "a1", "reloj VIEJO", props)} << QStringList {}
            << QStringList {};
        QTest::newRow("las palabras no están en su línea")
            << QList {sugerencia("s1", "a3", "lámpara", "Set Dressing")} << QStringList {}
            << QStringList {};
        QTest::newRow("la línea no existe")
            << QList {sugerencia("s1", "zz", "mesa", props)} << QStringList {} << QStringList {};
        // Marks on one line follow the order of the suggestions, not the position in the text, so
        // the mark at 43 comes before the one at 12.
        QTest::newRow("dos en una línea, en el orden de la lista")
            << QList {sugerencia("s1", "a1", "lámpara", "Set Dressing"),
                      sugerencia("s2", "a1", "mesa", props)}
            << QStringList {"s1", "s2"}
            << QStringList {"a1@43+7 s1 h1 " + verde + " lámpara",
                            "a1@12+4 s2 h1 " + violeta + " mesa"};
        // A category missing from the colour table does not drop the suggestion; its mark falls
        // back to black.
        QTest::newRow("categoría sin color")
            << QList {sugerencia("s1", "a1", "mesa", "Inventada")} << QStringList {"s1"}
            << QStringList {"a1@12+4 s1 h1 #000000 mesa"};
        // Lower-casing "İ" yields two UTF-16 units, so offsets found in the lowered text would be
        // one too far in the original. Such a line gets no mark, but the suggestion still holds,
        // since its words are there.
        QTest::newRow("línea cuyo texto cambia de largo en minúsculas")
            << QList {sugerencia("s1", "a2", "silla", props)} << QStringList {"s1"}
            << QStringList {};
        // The filter does not need an id, and ids() shows the missing one as an empty string. A
        // mark does need it, because the id is what the mark carries as its itemId.
        QTest::newRow("sin id no se marca")
            << QList {QJsonObject {{"elementoId", "a1"}, {"texto", "mesa"}, {"categoria", props}}}
            << QStringList {""} << QStringList {};
        QTest::newRow("sin texto")
            << QList {QJsonObject {{"id", "s1"}, {"elementoId", "a1"}, {"categoria", props}}}
            << QStringList {} << QStringList {};
        // An elementoId that is a number is treated like a line that does not exist, so the
        // suggestion is dropped rather than converted.
        QTest::newRow("campos de otro tipo") << QList {QJsonObject {
            {"id", "s1"}, {"elementoId", 3}, {"texto", "mesa"}, {"categoria", props}}}
                                             << QStringList {} << QStringList {};
        QTest::newRow("lista vacía") << QList<QJsonObject> {} << QStringList {} << QStringList {};
    }
    void vigentesYMarcas()
    {
        QFETCH(QList<QJsonObject>, sugerencias);
        const QList<Renglon> renglones = guionBase();
        QTEST(ids(DesgloseIa::vigentes(sugerencias, renglones)), "vigentes");
        // marcas gets the unfiltered list, so the rows with no expected marks also prove that it
        // leaves out suggestions that do not hold by itself.
        const Desglose::Marcas marcas
            = DesgloseIa::marcas(sugerencias, renglones, Desglose::colores());
        QTEST(descritas(marcas), "marcas");
        // A line without marks must have no key at all. descritas cannot show this, because an
        // empty list adds no row to its output.
        for (const QList<Desglose::Marca> &lista : marcas)
            QVERIFY(!lista.isEmpty());
    }

    // The user types the words away: the suggestion leaves the filter and the marks at once.
    void palabrasBorradas()
    {
        QList<Renglon> renglones = guionBase();
        const QList sugerencias {sugerencia("s1", "a1", "lámpara", "Set Dressing"),
                                 sugerencia("s2", "a1", "mesa", props)};
        QCOMPARE(DesgloseIa::vigentes(sugerencias, renglones).size(), 2);

        // Index 2 is a1, rewritten under the same id without "lámpara". The suggestion list stays
        // untouched, so the result has to come from reading the current text; "mesa" keeps its
        // offset of 12 because the change comes after it.
        renglones[2] = accion("a1", "Ana deja la mesa junto al reloj viejo.");
        QCOMPARE(ids(DesgloseIa::vigentes(sugerencias, renglones)), QStringList {"s2"});
        QCOMPARE(descritas(DesgloseIa::marcas(sugerencias, renglones, Desglose::colores())),
                 QStringList {"a1@12+4 s2 h1 " + Desglose::colores().value(props) + " mesa"});
    }

    // Marking the words by hand puts them in the scene: the suggestion stops holding.
    void palabrasYaDesglosadas()
    {
        QList<Renglon> renglones = guionBase();
        const QList sugerencias {sugerencia("s1", "a2", "silla", props)};
        QCOMPARE(DesgloseIa::vigentes(sugerencias, renglones).size(), 1);
        // Index 3 is the heading h2, the scene that contains a2. The reference is added with
        // another category, a capital and surrounding white space, and " Silla\n" must still count
        // as the suggested "silla".
        QVERIFY(Desglose::agregarReferencia(3, "c-silla", "Set Dressing", " Silla\n", renglones));
        QVERIFY(DesgloseIa::vigentes(sugerencias, renglones).isEmpty());
    }

    void buscar_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("hallado");
        QTest::newRow("espacios y mayúsculas") << props << " Reloj "
                                               << "p-reloj";
        QTest::newRow("salto de línea al final") << props << "RELOJ\n"
                                                 << "p-reloj";
        QTest::newRow("otra categoría") << "Wardrobe"
                                        << "reloj"
                                        << "w-reloj";
        // Only capitals and surrounding white space are ignored when names are compared: "Relój"
        // is a different name from "reloj".
        QTest::newRow("los acentos cuentan") << props << "Relój"
                                             << "";
        // The category, unlike the name, is compared exactly, so "props" does not find items of
        // "Props".
        QTest::newRow("la categoría, tal cual") << "props"
                                                << "reloj"
                                                << "";
        // Two spaces trim to an empty name, and an item without a nombre key is compared as if its
        // name were empty, so the two match.
        QTest::newRow("nombre ausente como vacío") << props << "  "
                                                   << "p-sin-nombre";
    }
    void buscar()
    {
        QFETCH(QString, categoria);
        QFETCH(QString, nombre);
        // Both p-reloj and p-otro match "reloj" in Props once capitals are ignored. The first in
        // catalogue order must win, which is why the rows expect p-reloj.
        const QList<QJsonObject> catalogo {
            item("w-reloj", "Wardrobe", "reloj"),
            item("p-reloj", props, "reloj"),
            item("p-otro", props, "Reloj"),
            QJsonObject {{"id", "p-sin-nombre"}, {"categoria", props}},
        };
        const std::optional<QJsonObject> hallado = Desglose::buscar(categoria, nombre, catalogo);
        // No match becomes an empty string, which is what the rows without a result expect.
        QTEST(hallado ? hallado->value("id").toString() : QString(), "hallado");
    }

    void aplicarSinEscena_data()
    {
        QTest::addColumn<QJsonObject>("sugerencia");
        QTest::newRow("línea que ya no existe") << sugerencia("s1", "zz", "mesa", props);
        QTest::newRow("antes del primer encabezado") << sugerencia("s1", "p0", "mesa", props);
        QTest::newRow("sin categoría")
            << QJsonObject {{"id", "s1"}, {"elementoId", "a1"}, {"texto", "mesa"}};
        QTest::newRow("texto de otro tipo")
            << QJsonObject {{"id", "s1"}, {"elementoId", "a1"}, {"texto", 5}, {"categoria", props}};
    }
    void aplicarSinEscena()
    {
        QFETCH(QJsonObject, sugerencia);
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo {item("c-reloj", "Wardrobe", "Reloj")};
        // Copies taken before the call let the test demand that nothing changed, neither a scene
        // nor the catalogue. An item created before the scene was looked up would show here as a
        // leftover that no scene uses.
        const QList<Renglon> antes = renglones;
        const QList<QJsonObject> catalogoAntes = catalogo;
        DesgloseIa::aplicar({sugerencia}, renglones, catalogo);
        QCOMPARE(renglones, antes);
        QCOMPARE(catalogo, catalogoAntes);
    }

    // Names that differ only in capitals or surrounding spaces are one item, named after the first;
    // each scene keeps the words found in it.
    void aplicarMismoNombre()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo;
        DesgloseIa::aplicar(
            {sugerencia("s1", "a1", "Mesa", props), sugerencia("s2", "a2", " mesa ", props)},
            renglones, catalogo);
        QCOMPARE(catalogo.size(), 1);
        const QString id = catalogo.first().value("id").toString();
        QCOMPARE(catalogo.first(), item(id, props, "Mesa"));
        // A new item's id is the letter e followed by eight more characters. Its value differs
        // between runs, so the expected strings are built from the id that was actually stored.
        QVERIFY(id.startsWith('e') && id.size() == 9);
        QCOMPARE(resumen(renglones.at(1)),
                 QStringList({"Wardrobe:c-reloj:Reloj+Reloj viejo", "Props:" + id + ":Mesa"}));
        // The item's name is trimmed, but the scene keeps the suggestion's words untouched, here
        // with both spaces, so that they still match what was found in that scene.
        QCOMPARE(resumen(renglones.at(3)), QStringList {"Props:" + id + ": mesa "});
    }

    void aplicarOtraCategoria()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo {item("c-reloj", "Wardrobe", "Reloj")};
        // Line a3 belongs to the scene at index 3. The catalogue already has a Reloj, but in
        // Wardrobe, so a Props suggestion must create a second item and leave the first alone.
        DesgloseIa::aplicar({sugerencia("s1", "a3", "reloj", props)}, renglones, catalogo);
        QCOMPARE(catalogo.size(), 2);
        QCOMPARE(catalogo.first(), item("c-reloj", "Wardrobe", "Reloj"));
        const QJsonObject nuevo = catalogo.last();
        QCOMPARE(nuevo, item(nuevo.value("id").toString(), props, "reloj"));
        QCOMPARE(resumen(renglones.at(3)),
                 QStringList {"Props:" + nuevo.value("id").toString() + ":reloj"});
    }

    // A scene that already references the item takes the words as a further spelling, once.
    void aplicarEnEscenaConElItem()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo {item("c-reloj", "Wardrobe", "Reloj")};
        // With a nombre field, that name picks the catalogue item while texto supplies the
        // spelling for the scene. Here "reloj" leads to c-reloj and "el reloj viejo" is what gets
        // added to it.
        QJsonObject primera = sugerencia("s1", "a1", "el reloj viejo", "Wardrobe");
        primera.insert("nombre", "reloj");
        QJsonObject segunda = sugerencia("s2", "a1", "El Reloj Viejo", "Wardrobe");
        segunda.insert("nombre", "RELOJ");
        QJsonObject tercera = sugerencia("s3", "a1", "RELOJ VIEJO", "Wardrobe");
        tercera.insert("nombre", "Reloj");
        // Of the three only the first adds anything: the second repeats its words in other
        // capitals, and the third repeats the spelling "Reloj viejo" that the scene had from the
        // start.
        DesgloseIa::aplicar({primera, segunda, tercera}, renglones, catalogo);
        QCOMPARE(catalogo, QList {item("c-reloj", "Wardrobe", "Reloj")});
        QCOMPARE(resumen(renglones.at(1)),
                 QStringList {"Wardrobe:c-reloj:Reloj+Reloj viejo+el reloj viejo"});
    }

    void aplicarNombreVacio()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo;
        QJsonObject s = sugerencia("s1", "a1", "  la mesa\t", props);
        // An empty nombre counts as missing, so the name comes from the text. It is trimmed to "la
        // mesa" for the catalogue, while the scene keeps the spaces and the tab.
        s.insert("nombre", "");
        DesgloseIa::aplicar({s}, renglones, catalogo);
        QCOMPARE(catalogo.size(), 1);
        QCOMPARE(catalogo.first().value("nombre"), "la mesa");
        QCOMPARE(resumen(renglones.at(1)).last(),
                 "Props:" + catalogo.first().value("id").toString() + ":  la mesa\t");
    }

    void aplicarDescripcion()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo {item("c-reloj", "Wardrobe", "Reloj")};
        catalogo[0].insert("descripcion", "De bolsillo");
        // The suggestion is taken by value, so the lambda adds the detail to its own copy and
        // returns that.
        const auto conDetalle = [](QJsonObject s, const QJsonValue &detalle) {
            s.insert("detalle", detalle);
            return s;
        };
        // The suggestions act in order on the same catalogue. s1 meets an item that has a
        // description and leaves it. s2 creates the table with an empty detail, so none is stored;
        // s4 then fills the gap with "De roble", and s5 comes too late to replace it. The number
        // in s3 is not text and is ignored.
        DesgloseIa::aplicar({conDetalle(sugerencia("s1", "a2", "reloj", "Wardrobe"), "Dorado"),
                             conDetalle(sugerencia("s2", "a1", "mesa", props), ""),
                             conDetalle(sugerencia("s3", "a2", "silla", props), 4),
                             conDetalle(sugerencia("s4", "a2", "Mesa", props), "De roble"),
                             conDetalle(sugerencia("s5", "a3", "MESA", props), "De pino")},
                            renglones, catalogo);
        QCOMPARE(catalogo.size(), 3);
        QCOMPARE(catalogo.at(0).value("descripcion"), "De bolsillo");
        // itemsLlamados gives a list, and value(0) returns an empty object instead of asserting if
        // the list is empty, so a missing item fails the comparison rather than ending the run.
        QCOMPARE(itemsLlamados(props, "mesa", catalogo).value(0).value("descripcion"), "De roble");
        QVERIFY(!itemsLlamados(props, "silla", catalogo).value(0).contains("descripcion"));
    }

    // A cast suggestion becomes a numbered cast item at once.
    void aplicarRepartoNumera()
    {
        QList<Renglon> renglones = guionBase();
        QList<QJsonObject> catalogo {actor("ana", "3")};
        // The highest number in use is 3, so Beto gets 4, stored as a string like the existing
        // one.
        DesgloseIa::aplicar({sugerencia("s1", "a2", "Beto", "Reparto")}, renglones, catalogo);
        QCOMPARE(catalogo.size(), 2);
        QCOMPARE(catalogo.last().value("nombre"), "Beto");
        QCOMPARE(catalogo.last().value("personajeId"), "4");
    }

    // Applying an empty list numbers the cast that scenes reference.
    void numerosDeReparto_data()
    {
        QTest::addColumn<QList<QJsonObject>>("catalogo");
        QTest::addColumn<QList<QStringList>>("escenas");
        QTest::addColumn<QStringList>("numeros");

        // Counting goes on from the highest number, 7, not from the first gap. d is in five scenes
        // and e in two, so d gets 8 and e gets 9, although e comes first in the catalogue.
        QTest::newRow("tras el mayor, los de más escenas primero")
            << QList {actor("a", "1"), actor("b", "2"), actor("e"), actor("c", "7"), actor("d")}
            << QList<QStringList> {{"d", "e"}, {"d", "e"}, {"d", "a"}, {"d"}, {"d", "b"}}
            << QStringList {"a=1", "b=2", "e=9", "c=7", "d=8"};
        // x and y are in three scenes each. y first appears in scene 1 and x in scene 2, so y
        // takes 8 and x takes 9.
        QTest::newRow("empate: la primera escena más temprana")
            << QList {actor("a", "1"), actor("b", "2"), actor("c", "7"), actor("x"), actor("y")}
            << QList<QStringList> {{"y"}, {"x", "y"}, {"x"}, {"x", "y"}}
            << QStringList {"a=1", "b=2", "c=7", "x=9", "y=8"};
        // With equal counts and the same first scene, catalogue order decides. The scene lists y
        // before x, yet x gets 1.
        QTest::newRow("empate completo: orden del catálogo")
            << QList {actor("x"), actor("y")} << QList<QStringList> {{"y", "x"}}
            << QStringList {"x=1", "y=2"};
        // A blank personajeId is treated as missing and is overwritten with the next number.
        QTest::newRow("solo espacios no es un número")
            << QList {actor("a", "4"), actor("b", "   ")} << QList<QStringList> {{"b"}}
            << QStringList {"a=4", "b=5"};
        // White space around a number is ignored when looking for the highest, but the stored text
        // is not tidied: a keeps " 8" and b gets 9.
        QTest::newRow("un número entre espacios cuenta")
            << QList {actor("a", " 8"), actor("b")} << QList<QStringList> {{"a", "b"}}
            << QStringList {"a= 8", "b=9"};
        QTest::newRow("con signo") << QList {actor("a", "+5"), actor("b")}
                                   << QList<QStringList> {{"b"}} << QStringList {"a=+5", "b=6"};
        // Neither "7x" nor a value too large for a 64-bit integer takes part in the search for the
        // highest, so c starts at 1. Both still count as set and are left as they are.
        QTest::newRow("textos que no son números no cuentan")
            << QList {actor("a", "7x"), actor("b", "99999999999999999999"), actor("c")}
            << QList<QStringList> {{"c"}} << QStringList {"a=7x", "b=99999999999999999999", "c=1"};
        // c holds 3 as a JSON number, which does not raise the highest, so b gets 1 and not 4.
        // Neither a nor c is in a scene, so they receive nothing.
        QTest::newRow("ninguno numerado; sin escena se queda sin número")
            << QList {actor("a"), actor("b"), actor("c", 3)} << QList<QStringList> {{"b"}, {"b"}}
            << QStringList {"a=-", "b=1", "c=-"};
        QTest::newRow("otras categorías no se numeran")
            << QList {item("p", props, "Mesa"), actor("a")} << QList<QStringList> {{"p", "a"}}
            << QStringList {"p=-", "a=1"};
        QTest::newRow("todos numerados: nada cambia")
            << QList {actor("a", "2"), actor("b", "1")} << QList<QStringList> {{"a", "b"}}
            << QStringList {"a=2", "b=1"};
    }
    void numerosDeReparto()
    {
        QFETCH(QList<QJsonObject>, catalogo);
        QFETCH(QList<QStringList>, escenas);
        QList<Renglon> renglones = guionConReparto(escenas);
        const QList<Renglon> antes = renglones;
        // Numbering runs even when there is nothing to apply, over the whole catalogue and not
        // just over new items. It may change only the catalogue, so the lines are compared with
        // their copy afterwards.
        DesgloseIa::aplicar({}, renglones, catalogo);
        QTEST(numeros(catalogo), "numeros");
        QCOMPARE(renglones, antes);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DesgloseIa)
#include "tst_DesgloseIa.moc"
