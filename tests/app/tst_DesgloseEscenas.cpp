/*
 * Exercises the breakdown on a small script: items attached to scenes, the catalogue they point
 * to, and single references stored under their own key in a heading. The functions take the lines
 * and the catalogue by reference and edit them in place, so the tests snapshot both before a call
 * that must change nothing. A scene is addressed by the index of its heading line, and its data
 * lives in that heading's resto object. The tests go from single edits to operations over every
 * scene, such as deleting or numbering catalogue items, and end with damaged records.
 */
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

Renglon linea(const QString &id, const QString &tipo, const QString &texto,
              const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// texto is a raw JSON value so that a row can pass a number where text belongs. The textos key is
// left out when the list is empty.
QJsonObject elemento(const QString &id, const QString &catalogoId, const QString &categoria,
                     const QJsonValue &texto, const QJsonArray &textos = {})
{
    QJsonObject e {
        {"id", id}, {"catalogoId", catalogoId}, {"categoria", categoria}, {"texto", texto}};
    if (!textos.isEmpty())
        e.insert("textos", textos);
    return e;
}

QJsonObject item(const QString &id, const QString &categoria, const QString &nombre)
{
    return {{"id", id}, {"categoria", categoria}, {"nombre", nombre}};
}

// Three scenes: a line above the first heading, then each heading followed by an action line.
QList<Renglon> tresEscenas(const QJsonObject &primera = {}, const QJsonObject &segunda = {},
                           const QJsonObject &tercera = {})
{
    // Headings sit at indexes 1, 3 and 5, each with its action line right after. Index 0 belongs
    // to no scene and 7 is the first index out of range; the tests below rely on these positions.
    return {linea("p", "action", "Antes de todo"),
            linea("h1", "scene_heading", "INT. CASA - DÍA", primera),
            linea("a1", "action", "Ana entra."),
            linea("h2", "scene_heading", "EXT. CALLE - NOCHE", segunda),
            linea("a2", "action", "Un coche pasa."),
            linea("h3", "scene_heading", "INT. COCINA - DÍA", tercera),
            linea("a3", "action", "Suena el reloj.")};
}

QJsonArray elementosDe(const Renglon &r)
{
    return r.resto.value("elementosDesglose").toArray();
}

// Order matters: the first unit is the fallback for values that match none.
const QList<QJsonObject> unidadesDos {
    {{"id", "u_1"}, {"nombre", "1ª unidad"}, {"abreviatura", "1U"}},
    {{"id", "u_2"}, {"nombre", "2ª unidad"}, {"abreviatura", "2U"}},
};

} // namespace

// The breakdown's operations on scenes and the catalogue, over the lines of a real script.
class tst_DesgloseEscenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unidad_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("id");
        // Abbreviations match without regard to case or outer blanks, so "2u " finds 2U.
        QTest::newRow("abreviatura en otra caja y un blanco") << QJsonValue("2u ") << "u_2";
        QTest::newRow("id exacto") << QJsonValue("u_2") << "u_2";
        // Ids are compared exactly. The leading blank makes this one unknown, and the result falls
        // back to the first unit.
        QTest::newRow("id con un blanco delante") << QJsonValue(" u_2") << "u_1";
        QTest::newRow("nombre") << QJsonValue("2ª UNIDAD") << "u_2";
        QTest::newRow("sin valor") << QJsonValue() << "u_1";
        // The number 2 is not read as text or as a position in the list; it counts as no value.
        QTest::newRow("número") << QJsonValue(2) << "u_1";
        QTest::newRow("en blanco") << QJsonValue(" \t") << "u_1";
        QTest::newRow("desconocida") << QJsonValue("3U") << "u_1";
    }
    void unidad()
    {
        QFETCH(QJsonValue, valor);
        QTEST(Desglose::unidad(valor, unidadesDos).value("id").toString(), "id");
    }

    void asignarUnidad()
    {
        QList<Renglon> lineas = tresEscenas({}, {{"unidad", "u_2"}});
        // The id is stored even though u_9 is not in the list of units.
        Desglose::asignarUnidad("u_9", 1, unidadesDos, lineas);
        QCOMPARE(lineas.at(1).resto.value("unidad").toString(), "u_9");
        // The first unit is the default and is stored as the absence of the key, so assigning it
        // removes "unidad" instead of writing u_1.
        Desglose::asignarUnidad("u_1", 3, unidadesDos, lineas);
        QVERIFY(!lineas.at(3).resto.contains("unidad"));
        const QList<Renglon> antes = lineas;
        // An index past the end is ignored, and the earlier edits stay as they were.
        Desglose::asignarUnidad("u_2", 99, unidadesDos, lineas);
        QCOMPARE(lineas, antes);
    }

    // An item the scene has: a known spelling in another case or a blank one changes nothing.
    void agregarReferencia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<QJsonValue>("textos");
        QTest::newRow("otra caja") << "RELOJ" << false << QJsonValue();
        QTest::newRow("otra caja de la segunda") << " viejo reloj " << false << QJsonValue();
        QTest::newRow("en blanco") << "  \t" << false << QJsonValue();
        QTest::newRow("vacío") << "" << false << QJsonValue();
        QTest::newRow("nueva") << "  relojito " << true
                               << QJsonValue(QJsonArray {"Viejo Reloj", "relojito"});
    }
    void agregarReferencia()
    {
        QFETCH(QString, texto);
        QFETCH(bool, cambia);
        // The scene already has c1 under two spellings, "reloj" in texto and "Viejo Reloj" in
        // textos; both count as known.
        QList<Renglon> lineas
            = tresEscenas({},
                          {{"elementosDesglose",
                            QJsonArray {elemento("s1", "c1", "Props", "reloj", {"Viejo Reloj"})}}});
        const QList<Renglon> antes = lineas;
        // The return value must agree with what happened to the lines, so a caller can tell a real
        // edit from none.
        QCOMPARE(Desglose::agregarReferencia(3, "c1", "Props", texto, lineas), cambia);
        if (!cambia) {
            QCOMPARE(lineas, antes);
            return;
        }
        // A new spelling joins the item already there, trimmed and placed after the known ones. A
        // second entry for c1 would make the size 2.
        QCOMPARE(elementosDe(lineas.at(3)).size(), 1);
        QTEST(elementosDe(lineas.at(3)).at(0).toObject().value("textos"), "textos");
    }

    void agregarReferenciaNueva()
    {
        QList<Renglon> lineas = tresEscenas();
        // Blank text is accepted when the scene lacks the item, since the reference itself is new.
        // It is refused only when the item is already there.
        QVERIFY(Desglose::agregarReferencia(1, "c1", "Props", "", lineas));
        const QJsonObject nuevo = elementosDe(lineas.at(1)).at(0).toObject();
        QCOMPARE(nuevo.value("texto").toString(), "");
        QCOMPARE(nuevo.value("catalogoId").toString(), "c1");
        QVERIFY(nuevo.value("id").toString().startsWith('e'));
        const QList<Renglon> antes = lineas;
        // -1 and 7 lie just outside the seven lines, one on each side, and both must leave the
        // list equal.
        QVERIFY(!Desglose::agregarReferencia(-1, "c2", "Props", "x", lineas));
        QVERIFY(!Desglose::agregarReferencia(7, "c2", "Props", "x", lineas));
        QCOMPARE(lineas, antes);
    }

    void textos_data()
    {
        QTest::addColumn<QJsonObject>("elemento");
        QTest::addColumn<QStringList>("textos");
        // texto comes first and is trimmed to "Ana"; "ana" is then a repeat without regard to
        // case, while "ANA MARÍA" is a different spelling.
        QTest::newRow("blancos y repetidas")
            << elemento("s", "c", "Reparto", "  Ana ", {"ana", "ANA MARÍA"})
            << QStringList {"Ana", "ANA MARÍA"};
        QTest::newRow("texto que no es texto")
            << elemento("s", "c", "Reparto", 7, {"Luis"}) << QStringList {"Luis"};
        // One number spoils the whole textos list: "Lu" is dropped too and only texto remains.
        QTest::newRow("textos con un número")
            << elemento("s", "c", "Reparto", "Luis", {"Lu", 3}) << QStringList {"Luis"};
        QTest::newRow("textos que no es lista")
            << QJsonObject {{"texto", "Luis"}, {"textos", "Lu"}} << QStringList {"Luis"};
    }
    void textos()
    {
        QFETCH(QJsonObject, elemento);
        QTEST(Desglose::textos(elemento), "textos");
    }

    void crear()
    {
        QList<Renglon> lineas = tresEscenas();
        QList<QJsonObject> catalogo;
        // The catalogue gets the trimmed name, while the scene keeps the spelling exactly as
        // typed, blanks included.
        QVERIFY(Desglose::crear("Props", "  Reloj ", 5, lineas, catalogo));
        QCOMPARE(catalogo.size(), 1);
        QCOMPARE(catalogo.first().value("nombre").toString(), "Reloj");
        // QJsonObject returns its keys sorted, so this comparison also proves that a new item has
        // no other field.
        QCOMPARE(catalogo.first().keys(), (QStringList {"categoria", "id", "nombre"}));
        const QJsonObject e = elementosDe(lineas.at(5)).at(0).toObject();
        QCOMPARE(e.value("texto").toString(), "  Reloj ");
        QCOMPARE(e.value("catalogoId"), catalogo.first().value("id"));
    }

    void agregarPorNombre_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("reusa");
        // The stored name is " Mesa " and the one asked for is "  mesa ", so both sides must be
        // trimmed and compared without regard to case.
        QTest::newRow("misma categoría") << "Props"
                                         << "  mesa " << true;
        QTest::newRow("misma categoría en mayúsculas") << "Props"
                                                       << "MESA" << true;
        // A name is looked up within its category only: a table in Set Dressing is a second item
        // even though Props has one.
        QTest::newRow("otra categoría") << "Set Dressing"
                                        << "Mesa" << false;
    }
    void agregarPorNombre()
    {
        QFETCH(QString, categoria);
        QFETCH(QString, nombre);
        QFETCH(bool, reusa);
        QList<Renglon> lineas = tresEscenas();
        QList<QJsonObject> catalogo {item("c1", "Props", " Mesa ")};
        QVERIFY(Desglose::agregarPorNombre(categoria, nombre, 3, lineas, catalogo));
        QCOMPARE(catalogo.size(), reusa ? 1 : 2);
        const QJsonObject e = elementosDe(lineas.at(3)).at(0).toObject();
        // last() is c1 when the item was reused and the new item otherwise, so one check covers
        // both cases.
        QCOMPARE(e.value("catalogoId").toString(), catalogo.last().value("id").toString());
        QCOMPARE(e.value("categoria").toString(), categoria);
        QCOMPARE(catalogo.last().value("categoria").toString(), categoria);
        // The same name again adds no spelling, and says so.
        const QList<Renglon> antes = lineas;
        QVERIFY(!Desglose::agregarPorNombre(categoria, nombre, 3, lineas, catalogo));
        QCOMPARE(lineas, antes);
        QVERIFY(!Desglose::agregarPorNombre(categoria, "   ", 3, lineas, catalogo));
    }

    void ponerReferencia()
    {
        QList<Renglon> lineas = tresEscenas({{"locacionCatalogoId", "l0"}});
        QList<QJsonObject> catalogo {item("l1", "Locaciones", "Casa Azul")};
        // The name finds l1 despite case and blanks. It replaces the earlier l0, and the catalogue
        // does not grow.
        Desglose::ponerReferencia("locacionCatalogoId", "Locaciones", " casa azul ", 1, lineas,
                                  catalogo);
        QCOMPARE(lineas.at(1).resto.value("locacionCatalogoId").toString(), "l1");
        QCOMPARE(catalogo.size(), 1);
        // An unknown name creates a catalogue item in the given category, and the heading then
        // points to its new id.
        Desglose::ponerReferencia("locacionCatalogoId", "Locaciones", "Bodega", 1, lineas,
                                  catalogo);
        QCOMPARE(catalogo.size(), 2);
        QCOMPARE(catalogo.last().value("categoria").toString(), "Locaciones");
        QCOMPARE(lineas.at(1).resto.value("locacionCatalogoId"), catalogo.last().value("id"));
        // A blank name clears the reference: the key is removed instead of being left with an
        // empty value.
        Desglose::ponerReferencia("locacionCatalogoId", "Locaciones", "  ", 1, lineas, catalogo);
        QVERIFY(!lineas.at(1).resto.contains("locacionCatalogoId"));
    }

    void quitar()
    {
        QList<Renglon> lineas
            = tresEscenas({{"elementosDesglose",
                            QJsonArray {elemento("s1", "c1", "Props", "reloj"),
                                        elemento("s2", "c2", "Props", "llave")}}});
        const QList<Renglon> antes = lineas;
        // An id the scene does not hold returns false and leaves the lines equal.
        QVERIFY(!Desglose::quitar(QStringLiteral("s9"), 1, lineas));
        QCOMPARE(lineas, antes);
        QVERIFY(Desglose::quitar(QStringLiteral("s1"), 1, lineas));
        QCOMPARE(elementosDe(lineas.at(1)).size(), 1);
        QVERIFY(Desglose::quitar(QStringLiteral("s2"), 1, lineas));
        // Removing the last item removes the key too, so a scene without items looks like one that
        // never had any.
        QVERIFY(!lineas.at(1).resto.contains("elementosDesglose"));
    }

    void quitarFila()
    {
        QList<Renglon> lineas = tresEscenas(
            {{"elementosDesglose", QJsonArray {elemento("s1", "c1", "Props", "reloj")}},
             {"seguridadCatalogoId", "v1"}});
        const QList<QJsonObject> catalogo {item("c1", "Props", "Reloj"),
                                           item("v1", "Varios", "Guardia")};
        const QList<Desglose::ItemsCategoria> grupos
            = Desglose::porCategoria(lineas.at(1), catalogo);
        // The row is taken from porCategoria and handed back to quitar, the path from a displayed
        // row to its removal.
        Desglose::ItemEscena seguridad;
        for (const Desglose::ItemsCategoria &g : grupos) {
            if (g.categoria == "Varios")
                seguridad = g.items.value(0);
        }
        // A row that comes from a single reference uses the key as its id, which tells quitar what
        // to delete. The item list in the same heading must stay.
        QCOMPARE(seguridad.id, "seguridadCatalogoId");
        QVERIFY(Desglose::quitar(seguridad, 1, lineas));
        QVERIFY(!lineas.at(1).resto.contains("seguridadCatalogoId"));
        QVERIFY(lineas.at(1).resto.contains("elementosDesglose"));
        // A list row whose record has no id of its own cannot be matched to one entry, so nothing
        // is removed, although c1 is in the scene.
        const Desglose::ItemEscena sinId {"lista-x", std::nullopt, "c1", "Reloj", "lista"};
        QVERIFY(!Desglose::quitar(sinId, 1, lineas));
    }

    void porCategoria()
    {
        // Of the five list entries two survive: s1 and the one without an id. A numeric category,
        // an unknown category and a bare string are dropped. With locacionCatalogoId that makes 3
        // rows, since the other reference points to no catalogue item.
        const Renglon encabezado = linea(
            "h", "scene_heading", "INT. CASA",
            {{"elementosDesglose",
              QJsonArray {
                  elemento("s1", "c1", "Props", "relojito"),
                  QJsonObject {{"catalogoId", "c9"}, {"categoria", "Props"}, {"texto", "llave"}},
                  QJsonObject {{"id", "s3"}, {"categoria", 4}, {"texto", "x"}},
                  elemento("s4", "c1", "Inventada", "y"), "no es registro"}},
             {"locacionCatalogoId", "l1"},
             {"personalAdicionalCatalogoId", "desconocido"}});
        const QList<QJsonObject> catalogo {item("c1", "Props", "Reloj"),
                                           item("l1", "Locaciones", "Casa")};
        const QList<Desglose::ItemsCategoria> grupos = Desglose::porCategoria(encabezado, catalogo);
        // Empty categories are returned as well, so positions are fixed and Props can be read at
        // index 4.
        QCOMPARE(grupos.size(), 21);
        QCOMPARE(grupos.first().categoria, "Reparto");
        QCOMPARE(grupos.last().categoria, "Locaciones");
        int filas = 0;
        for (const Desglose::ItemsCategoria &g : grupos)
            filas += g.items.size();
        QCOMPARE(filas, 3);
        const QList<Desglose::ItemEscena> props = grupos.at(4).items;
        QCOMPARE(grupos.at(4).categoria, "Props");
        QCOMPARE(props.size(), 2);
        // The catalogue name "Reloj" wins over the scene's own spelling "relojito".
        QCOMPARE(props.at(0), (Desglose::ItemEscena {"lista-s1", "s1", "c1", "Reloj", "lista"}));
        // c9 is not in the catalogue, so the name falls back to the text of the entry.
        QCOMPARE(props.at(1).nombre, "llave");
        QVERIFY(props.at(1).id.startsWith("lista-"));
        // Without a record id the row gets a generated one: 6 characters for "lista-" and 36 for a
        // UUID written without braces.
        QCOMPARE(props.at(1).id.size(), 6 + 36);
        QCOMPARE(grupos.last().items,
                 (QList<Desglose::ItemEscena> {
                     {"locacionCatalogoId", std::nullopt, "l1", "Casa", "locacionCatalogoId"}}));
        // A heading without breakdown data: 21 empty groups.
        for (const Desglose::ItemsCategoria &g :
             Desglose::porCategoria(linea("h", "scene_heading", "INT. X"), catalogo))
            QVERIFY(g.items.isEmpty());
    }

    void borrarDelCatalogo()
    {
        const QJsonObject conReloj {
            {"elementosDesglose", QJsonArray {elemento("s1", "c1", "Props", "reloj")}}};
        QJsonObject conDos = conReloj;
        conDos.insert("elementosDesglose",
                      QJsonArray {elemento("s2", "c1", "Props", "reloj"),
                                  elemento("s3", "c2", "Props", "llave")});
        QJsonObject conLugar = conDos;
        conLugar.insert("locacionCatalogoId", "c1");
        // The cases differ: c1 alone in the list, c1 beside c2, c1 in the list and as the location
        // beside c2, and, in the fourth scene, c1 alone in the list and as the location.
        QList<Renglon> lineas = tresEscenas(conReloj, conDos, conLugar);
        QJsonObject cuarta = conReloj;
        cuarta.insert("locacionCatalogoId", "c1");
        lineas.append(linea("h4", "scene_heading", "EXT. PATIO", cuarta));
        QList<QJsonObject> catalogo {item("c1", "Props", "Reloj"), item("c2", "Props", "Llave")};
        // The last two scenes refer to c1 twice but count once each, giving 4 and not 6.
        QCOMPARE(Desglose::escenas("c1", lineas).size(), 4);

        const QList<Renglon> antes = lineas;
        const QList<QJsonObject> catalogoAntes = catalogo;
        // An unknown id must leave both the lines and the catalogue equal.
        Desglose::borrarDelCatalogo("nadie", lineas, catalogo);
        QCOMPARE(lineas, antes);
        QCOMPARE(catalogo, catalogoAntes);

        Desglose::borrarDelCatalogo("c1", lineas, catalogo);
        QCOMPARE(catalogo, (QList<QJsonObject> {item("c2", "Props", "Llave")}));
        QVERIFY(Desglose::escenas("c1", lineas).isEmpty());
        // c1 was the only item here, so the key goes with it; the scene at index 3 keeps its list
        // with c2 alone.
        QVERIFY(!lineas.at(1).resto.contains("elementosDesglose"));
        QCOMPARE(elementosDe(lineas.at(3)).size(), 1);
        QVERIFY(!lineas.at(5).resto.contains("locacionCatalogoId"));
        QVERIFY(!lineas.at(7).resto.contains("locacionCatalogoId"));
        // Searching the serialised data catches a leftover c1 under any key, including ones the
        // checks above do not name.
        for (const Renglon &r : std::as_const(lineas))
            QVERIFY(!QJsonDocument(r.resto).toJson().contains("c1"));
    }

    void asignarIds()
    {
        // A in 3 scenes, B in 5, C in 3, D in none.
        QList<Renglon> lineas;
        for (int i = 0; i < 5; ++i) {
            // B is in every scene, A in scenes 0 to 2, and C, through a single reference and not
            // the list, in scenes 2 to 4. Both kinds of reference must be counted.
            QJsonArray lista {elemento("b" + QString::number(i), "B", "Reparto", "Bea")};
            if (i < 3)
                lista.append(elemento("a" + QString::number(i), "A", "Reparto", "Ana"));
            QJsonObject resto {{"elementosDesglose", lista}};
            if (i >= 2)
                resto.insert("personalAdicionalCatalogoId", "C");
            lineas.append(linea("h" + QString::number(i), "scene_heading", "INT. X", resto));
            lineas.append(linea("x" + QString::number(i), "action", "texto"));
        }
        QList<QJsonObject> catalogo {item("A", "Reparto", "Ana"), item("B", "Reparto", "Bea"),
                                     item("C", "Reparto", "Ciro"), item("D", "Reparto", "Dora"),
                                     item("P", "Props", "Pipa")};
        Desglose::asignarIds("Reparto", catalogo, lineas);
        QStringList ids;
        for (const QJsonObject &i : std::as_const(catalogo))
            ids.append(i.value("personajeId").toString());
        // Numbers follow the scene count, highest first: B with 5 gets 1, A and C with 3 each get
        // 2 and 3, and D with none still gets 4. The Props item gets no number.
        QCOMPARE(ids, (QStringList {"2", "1", "3", "4", ""}));
        QCOMPARE(catalogo.at(4), item("P", "Props", "Pipa"));

        const QList<QJsonObject> antes = catalogo;
        // A category with no items in the catalogue changes nothing, and the numbers given before
        // stay.
        Desglose::asignarIds("Animales", catalogo, lineas);
        QCOMPARE(catalogo, antes);
    }

    void sets()
    {
        const QList<Renglon> lineas {
            linea("h1", "scene_heading", "INT. casa - DÍA"), linea("a", "action", "CASA"),
            linea("h2", "scene_heading", "EXT. CASA. - NOCHE"),
            linea("h3", "scene_heading", "INT. COCINA"), linea("h4", "scene_heading", "INT.  ")};
        // casa and "CASA." are one set with 2 scenes, since case and the final full stop do not
        // count. The action line is not a heading, and a heading with only a prefix yields no set.
        QCOMPARE(Desglose::sets(lineas), (QList<Desglose::Set> {{"CASA", 2}, {"COCINA", 1}}));
    }

    void escena_data()
    {
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("encabezado");
        // The search goes back from the given line to its heading. Index 0 has none above it, so
        // there is no scene, and out-of-range indexes give the same answer.
        QTest::newRow("encima del primero") << 0 << -1;
        QTest::newRow("el propio encabezado") << 3 << 3;
        QTest::newRow("una acción") << 6 << 5;
        QTest::newRow("pasado el final") << 7 << -1;
        QTest::newRow("negativo") << -1 << -1;
    }
    void escena()
    {
        QFETCH(int, de);
        const std::optional<qsizetype> hallada = Desglose::escena(de, tresEscenas());
        // An empty result becomes -1 so that it fits the integer column; no real heading has that
        // index.
        QTEST(hallada ? int(*hallada) : -1, "encabezado");
    }

    // Damaged records give fewer rows or defaults, never a crash.
    void registrosDanados()
    {
        // One scene has a string where the list belongs; the other has a list of a number, a
        // string and a nested array, plus a numeric reference.
        QList<Renglon> lineas = tresEscenas(
            {{"elementosDesglose", "no es lista"}},
            {{"elementosDesglose", QJsonArray {1, "x", QJsonArray {}}}, {"locacionCatalogoId", 5}});
        QList<QJsonObject> catalogo {
            QJsonObject {{"nombre", "Sin id"}, {"categoria", "Props"}},
            QJsonObject {{"id", 4}, {"categoria", "Props"}, {"nombre", 9}}};
        QCOMPARE(Desglose::porCategoria(lineas.at(1), catalogo).size(), 21);
        QCOMPARE(Desglose::nombre(QJsonObject {{"texto", "suelto"}}, catalogo), "Sin id");
        // The id matches no item and the text is a number, so the name ends up empty.
        QCOMPARE(Desglose::nombre(QJsonObject {{"catalogoId", "c"}, {"texto", 2}}, catalogo), "");
        QVERIFY(Desglose::marcas(lineas, Desglose::colores()).isEmpty());
        // An item found by name but without an id: a new one is made.
        QVERIFY(Desglose::agregarPorNombre("Props", "sin id", 3, lineas, catalogo));
        QCOMPARE(catalogo.size(), 3);
        // Writing the new item leaves a list of one, so the three damaged entries that were there
        // are gone.
        QCOMPARE(elementosDe(lineas.at(3)).size(), 1);
        Desglose::asignarIds("Props", catalogo, lineas);
        // Index 2 is the item just created. It appears in one scene and takes the first number.
        QCOMPARE(catalogo.at(2).value("personajeId").toString(), "1");
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DesgloseEscenas)
#include "tst_DesgloseEscenas.moc"
