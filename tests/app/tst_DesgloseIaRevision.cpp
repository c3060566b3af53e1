// The assistant's review of an existing breakdown written into it: corrections of catalogue
// items, and the story day of each scene with its wardrobe and make-up entries.
#include "sesion/DesgloseIa.h"

#include "DesgloseIaPrueba.h"

#include "RegistroPruebas.h"

#include <QTest>

namespace {

// Checks how corrections and story days are written into an existing breakdown. The correction
// tests start from one shared sample production, apply a change in place to its lines and
// catalogue, and compare both with expected summaries or with a freshly built sample. The day
// tests build short scripts of their own, since they depend on cast lists and on days already set.
// In both groups a catalogue item is tied to scenes through its id, so the checks look at the two
// sides together: an item that changes or disappears must leave no scene pointing at something
// wrong.
const QString props = QStringLiteral("Props");
const QString wardrobe = QStringLiteral("Wardrobe");
const QString maquillaje = QStringLiteral("Maquillaje/Peinados");

// Two watches, one a duplicate of the other, in three scenes; two records of one house, the
// first two scenes set in the duplicate.
struct Produccion
{
    // Scenes refer to items of catalogo by id, so the two lists belong together and are passed
    // together to the code under test.
    QList<Renglon> renglones;
    QList<QJsonObject> catalogo;
};

Produccion produccion()
{
    // Headings are at indexes 0, 2 and 4, each followed by its action line, and the tests use
    // those positions. h1 has only the kept watch, h2 has both and h3 only the duplicate, which
    // covers the three situations a merge can meet. Each call builds a new value, so a test can
    // call it again to get the untouched original.
    Produccion p;
    Renglon h1 = encabezado("h1", "INT. CASA - DÍA",
                            {elemento("c-reloj", props, "Reloj", {"reloj de oro"}),
                             elemento("c-ana", "Reparto", "ANA")});
    h1.resto.insert("locacionCatalogoId", "c-casa2");
    Renglon h2 = encabezado(
        "h2", "EXT. CASA - NOCHE",
        {elemento("c-reloj2", props, "relojito"), elemento("c-reloj", props, "reloj")});
    h2.resto.insert("locacionCatalogoId", "c-casa2");
    Renglon h3 = encabezado("h3", "INT. COCINA - DÍA",
                            {elemento("c-reloj2", props, "Reloj pequeño", {"RELOJITO"})});
    h3.resto.insert("locacionCatalogoId", "c-casa");
    // A field that holds a single item id, unlike the element list. Pointing it at the duplicate
    // watch shows that removing or merging an item also reaches references of this kind.
    h3.resto.insert("personalAdicionalCatalogoId", "c-reloj2");
    p.renglones = {h1, accion("a1", "Ana mira el reloj."), h2, accion("a2", "El relojito suena."),
                   h3, accion("a3", "Un reloj pequeño.")};
    QJsonObject reloj2 = item("c-reloj2", props, "Relojito");
    reloj2.insert("descripcion", "De pulsera");
    // The order matters, because tests read the kept watch with at(0). The last item has the
    // number 7 as its id and checks that only ids held as text can be matched.
    p.catalogo = {item("c-reloj", props, "Reloj"),
                  reloj2,
                  item("c-ana", "Reparto", "Ana"),
                  item("c-casa", "Locaciones", "Casa"),
                  item("c-casa2", "Locaciones", "casa"),
                  QJsonObject {{"id", 7}, {"categoria", props}, {"nombre", "Sin id"}}};
    return p;
}

QJsonObject correccion(const QString &tipo, const QString &catalogoId, const QJsonObject &mas = {})
{
    QJsonObject registro {
        {"id", "r1"}, {"tipo", tipo}, {"catalogoId", catalogoId}, {"motivo", "Porque sí."}};
    // Extra fields are inserted last and replace the defaults of the same key. That is how a row
    // can turn tipo or catalogoId into a number.
    for (auto it = mas.begin(); it != mas.end(); ++it)
        registro.insert(it.key(), it.value());
    return registro;
}

QStringList idsDe(const QList<QJsonObject> &catalogo)
{
    QStringList lista;
    for (const QJsonObject &i : catalogo)
        lista.append(i.value("id").toVariant().toString());
    return lista;
}

const QJsonObject *itemCon(const QString &id, const QList<QJsonObject> &catalogo)
{
    // The comparison keeps the JSON type, so the text "7" does not match the number 7. The pointer
    // refers into the caller's list and is valid only until that list is changed, so look the item
    // up again after each change.
    for (const QJsonObject &i : catalogo)
        if (i.value("id") == id)
            return &i;
    return nullptr;
}

// A heading with a day already and a cast, for the script-day suites.
Renglon escenaConDia(const QString &id, const QJsonArray &reparto, const QString &dia = {})
{
    Renglon h = encabezado(id, "INT. LUGAR " + id.toUpper() + " - DÍA", reparto);
    // An empty day leaves the key out instead of storing an empty string, so that the scene really
    // has no day.
    if (!dia.isEmpty())
        h.resto.insert("scriptDay", dia);
    return h;
}

QString diaDe(const Renglon &renglon)
{
    const QJsonValue dia = renglon.resto.value("scriptDay");
    // A missing key is shown as "(ninguno)", which keeps it apart from a day stored as an empty
    // string.
    return dia.isUndefined() ? QStringLiteral("(ninguno)") : dia.toString();
}

// The wardrobe and make-up elements of a scene as "category:name", with the catalogue's name.
QStringList vestuarioDe(const Renglon &renglon, const QList<QJsonObject> &catalogo)
{
    QStringList lista;
    for (const QJsonObject &e : elementosDe(renglon)) {
        const QString categoria = e.value("categoria").toString();
        if (categoria != wardrobe && categoria != maquillaje)
            continue;
        const QJsonObject *i = itemCon(e.value("catalogoId").toString(), catalogo);
        QString fila = categoria + ':' + e.value("texto").toString();
        // The suffix appears when the element's id leads to no item, or to one with a different
        // name or category. Expected lists never contain it, so comparing the rows also proves
        // that each entry is linked to the right item. An item reused under other capitals would
        // get the suffix too.
        if (!i || i->value("nombre") != e.value("texto") || i->value("categoria") != categoria)
            fila += QStringLiteral(" (sin su ítem)");
        lista.append(fila);
    }
    return lista;
}

} // namespace

// Slots share no members and start from fresh data, so they may run in any order. The _data slots
// supply rows to their namesakes.
class tst_DesgloseIaRevision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whether a correction can be applied; one that cannot, or that lacks what its kind needs,
    // leaves lines and catalogue exactly as they were.
    void aplicable_data()
    {
        QTest::addColumn<QJsonObject>("correccion");
        QTest::addColumn<bool>("vaciarCatalogo");
        QTest::addColumn<bool>("aplicable");
        QTest::addColumn<bool>("cambia");

        QTest::newRow("categoría") << correccion("categoria", "c-reloj", {{"categoria", wardrobe}})
                                   << false << true << true;
        QTest::newRow("nombre") << correccion("nombre", "c-reloj", {{"nombre", "Reloj de pared"}})
                                << false << true << true;
        QTest::newRow("no es elemento")
            << correccion("no_es_elemento", "c-reloj") << false << true << true;
        QTest::newRow("duplicado")
            << correccion("duplicado", "c-reloj2", {{"con", "c-reloj"}}) << false << true << true;
        // A correction may outlive its item, for instance when an earlier one removed it, so an id
        // that is no longer in the catalogue makes it not applicable.
        QTest::newRow("el ítem ya se borró")
            << correccion("categoria", "c-borrado", {{"categoria", wardrobe}}) << false << false
            << false;
        QTest::newRow("catálogo vacío")
            << correccion("no_es_elemento", "c-reloj") << true << false << false;
        QTest::newRow("el ítem que queda ya se borró")
            << correccion("duplicado", "c-reloj2", {{"con", "c-borrado"}}) << false << false
            << false;
        // A merge needs a second item that exists and is not the first one. Merging c-reloj into
        // itself would otherwise end by removing the very item that should stay.
        QTest::newRow("duplicado sin con")
            << correccion("duplicado", "c-reloj2") << false << false << false;
        QTest::newRow("duplicado de sí mismo")
            << correccion("duplicado", "c-reloj", {{"con", "c-reloj"}}) << false << false << false;
        QTest::newRow("tipo desconocido")
            << correccion("fusionar", "c-reloj", {{"con", "c-reloj2"}}) << false << false << false;
        QJsonObject sinTipo = correccion("", "c-reloj");
        sinTipo.remove("tipo");
        QTest::newRow("sin tipo") << sinTipo << false << false << false;
        QTest::newRow("tipo de otra clase")
            << correccion("", "c-reloj", {{"tipo", 3}}) << false << false << false;
        // The catalogue does contain the number 7, but the correction asks for the text "7". Ids
        // of different types are not matched.
        QTest::newRow("ítem sin id de texto")
            << correccion("nombre", "7", {{"nombre", "Otro"}}) << false << false << false;
        // Both sides hold the number 7 here, and the correction still cannot be applied: an id has
        // to be text.
        QTest::newRow("catalogoId de otra clase")
            << correccion("no_es_elemento", "", {{"catalogoId", 7}}) << false << false << false;
        // From here on aplicable and cambia differ. The kind is known and the item exists, which
        // is enough for aplicable, but the new category or name is missing, empty or not text, so
        // applying it changes nothing.
        QTest::newRow("categoría sin categoría")
            << correccion("categoria", "c-reloj") << false << true << false;
        QTest::newRow("nombre vacío")
            << correccion("nombre", "c-reloj", {{"nombre", ""}}) << false << true << false;
        QTest::newRow("nombre de otra clase")
            << correccion("nombre", "c-reloj", {{"nombre", 5}}) << false << true << false;
    }
    void aplicable()
    {
        QFETCH(QJsonObject, correccion);
        QFETCH(bool, vaciarCatalogo);
        QFETCH(bool, cambia);
        Produccion p = produccion();
        if (vaciarCatalogo)
            p.catalogo.clear();
        QTEST(DesgloseIa::aplicable(correccion, p.catalogo), "aplicable");
        const Produccion antes = p;
        // The correction is applied even when aplicable said no, because aplicarCorreccion must
        // refuse by itself and leave lines and catalogue alone. A caller may therefore skip the
        // check without risking a half-made change.
        DesgloseIa::aplicarCorreccion(correccion, p.renglones, p.catalogo);
        QCOMPARE(p.renglones != antes.renglones || p.catalogo != antes.catalogo, cambia);
    }

    void categoriaEnTodasLasEscenas()
    {
        Produccion p = produccion();
        // The category is stored twice, in the catalogue item and in each scene element that
        // refers to it, and both must change together. The element's position and spellings stay
        // as they were, and h3, which has only the other watch, must equal its original.
        DesgloseIa::aplicarCorreccion(correccion("categoria", "c-reloj", {{"categoria", wardrobe}}),
                                      p.renglones, p.catalogo);
        QCOMPARE(p.catalogo.at(0), item("c-reloj", wardrobe, "Reloj"));
        QCOMPARE(resumen(p.renglones.at(0)),
                 QStringList({"Wardrobe:c-reloj:Reloj+reloj de oro", "Reparto:c-ana:ANA"}));
        QCOMPARE(resumen(p.renglones.at(2)),
                 QStringList({"Props:c-reloj2:relojito", "Wardrobe:c-reloj:reloj"}));
        QCOMPARE(p.renglones.at(4), produccion().renglones.at(4));
    }

    void nombreSoloEnElCatalogo()
    {
        Produccion p = produccion();
        // A scene element keeps the words found in the script, not the item's name, so renaming
        // touches the catalogue alone and the lines must equal a newly built sample.
        DesgloseIa::aplicarCorreccion(
            correccion("nombre", "c-reloj", {{"nombre", "Reloj de bolsillo"}}), p.renglones,
            p.catalogo);
        QCOMPARE(p.catalogo.at(0), item("c-reloj", props, "Reloj de bolsillo"));
        QCOMPARE(p.renglones, produccion().renglones);
    }

    void noEsElemento()
    {
        Produccion p = produccion();
        DesgloseIa::aplicarCorreccion(correccion("no_es_elemento", "c-reloj2"), p.renglones,
                                      p.catalogo);
        // The item goes from the catalogue together with its references: its element in h2, its
        // only element in h3, and the single-id field of h3. Leaving one behind would make a scene
        // point at an id that no longer exists.
        QCOMPARE(idsDe(p.catalogo), QStringList({"c-reloj", "c-ana", "c-casa", "c-casa2", "7"}));
        QCOMPARE(resumen(p.renglones.at(2)), QStringList {"Props:c-reloj:reloj"});
        QVERIFY(resumen(p.renglones.at(4)).isEmpty());
        QVERIFY(!p.renglones.at(4).resto.contains("personalAdicionalCatalogoId"));
    }

    // The duplicate's spellings join the kept item's element of each scene (or make one), its
    // description fills the kept item's missing one, and it leaves the breakdown.
    void duplicado()
    {
        Produccion p = produccion();
        DesgloseIa::aplicarCorreccion(correccion("duplicado", "c-reloj2", {{"con", "c-reloj"}}),
                                      p.renglones, p.catalogo);
        // Only c-reloj2 leaves the catalogue; the two houses are also duplicates by name, but a
        // merge handles just the pair that it names.
        QCOMPARE(idsDe(p.catalogo), QStringList({"c-reloj", "c-ana", "c-casa", "c-casa2", "7"}));
        QJsonObject conservado = item("c-reloj", props, "Reloj");
        conservado.insert("descripcion", "De pulsera");
        QCOMPARE(p.catalogo.at(0), conservado);
        // h1 never had the duplicate, so it stays as it was.
        QCOMPARE(resumen(p.renglones.at(0)),
                 QStringList({"Props:c-reloj:Reloj+reloj de oro", "Reparto:c-ana:ANA"}));
        // Both watches were in h2, with the duplicate first. The kept element remains with its own
        // text, and "relojito" is added behind it as a spelling.
        QCOMPARE(resumen(p.renglones.at(2)), QStringList {"Props:c-reloj:reloj+relojito"});
        // h3 had only the duplicate, so the result is an element for c-reloj that takes over the
        // main text and the spelling in their order.
        QCOMPARE(resumen(p.renglones.at(4)), QStringList {"Props:c-reloj:Reloj pequeño+RELOJITO"});
    }

    void duplicadoNoReemplazaLaDescripcion()
    {
        Produccion p = produccion();
        // Here the kept item already has a description, so the duplicate's "De pulsera" must be
        // dropped instead of overwriting it.
        p.catalogo[0].insert("descripcion", "De cadena");
        DesgloseIa::aplicarCorreccion(correccion("duplicado", "c-reloj2", {{"con", "c-reloj"}}),
                                      p.renglones, p.catalogo);
        QCOMPARE(p.catalogo.at(0).value("descripcion"), "De cadena");
    }

    // A scene's single reference to the duplicate names the kept item when both are of one
    // category, and goes otherwise.
    void duplicadoEnReferencias_data()
    {
        QTest::addColumn<QJsonObject>("correccion");
        QTest::addColumn<QStringList>("locaciones");
        QTest::addColumn<QString>("personalAdicional");
        QTest::newRow("misma categoría")
            << correccion("duplicado", "c-casa2", {{"con", "c-casa"}})
            << QStringList {"c-casa", "c-casa", "c-casa"} << "c-reloj2";
        // c-casa2 is a location and c-ana a cast member. A location field must not end up naming a
        // person, so the field is removed from the first two scenes; the third names c-casa, which
        // is not part of the merge, and keeps it.
        QTest::newRow("la del ítem que queda es otra")
            << correccion("duplicado", "c-casa2", {{"con", "c-ana"}})
            << QStringList {"(ninguna)", "(ninguna)", "c-casa"} << "c-reloj2";
        // The rule does not depend on the field: both watches are Props, so
        // personalAdicionalCatalogoId moves to c-reloj while the locations stay.
        QTest::newRow("otro campo, misma categoría")
            << correccion("duplicado", "c-reloj2", {{"con", "c-reloj"}})
            << QStringList {"c-casa2", "c-casa2", "c-casa"} << "c-reloj";
    }
    void duplicadoEnReferencias()
    {
        QFETCH(QJsonObject, correccion);
        Produccion p = produccion();
        DesgloseIa::aplicarCorreccion(correccion, p.renglones, p.catalogo);
        QStringList locaciones;
        // Indexes 0, 2 and 4 are the three headings. A field that was removed is read as undefined
        // and shown as "(ninguna)".
        for (const qsizetype i : {0, 2, 4}) {
            const QJsonValue valor = p.renglones.at(i).resto.value("locacionCatalogoId");
            locaciones.append(valor.isString() ? valor.toString() : QStringLiteral("(ninguna)"));
        }
        QTEST(locaciones, "locaciones");
        QTEST(p.renglones.at(4).resto.value("personalAdicionalCatalogoId").toString(),
              "personalAdicional");
        QVERIFY(!itemCon(correccion.value("catalogoId").toString(), p.catalogo));
    }

    // Corrections applied together run in order; one whose item an earlier one removed is
    // skipped, and the rest still run.
    void variasCorrecciones()
    {
        Produccion p = produccion();
        // The first two act on the same item, and both effects must remain. The third removes
        // c-reloj2, so the fourth finds nothing to rename and is passed over, while the fifth
        // still runs.
        const QList lista {
            correccion("categoria", "c-reloj", {{"categoria", wardrobe}}),
            correccion("nombre", "c-reloj", {{"nombre", "Reloj de oro"}}),
            correccion("no_es_elemento", "c-reloj2"),
            correccion("nombre", "c-reloj2", {{"nombre", "Nunca"}}),
            correccion("nombre", "c-ana", {{"nombre", "Ana María"}}),
        };
        for (const QJsonObject &c : lista)
            DesgloseIa::aplicarCorreccion(c, p.renglones, p.catalogo);
        QCOMPARE(p.catalogo.at(0), item("c-reloj", wardrobe, "Reloj de oro"));
        QVERIFY(!itemCon("c-reloj2", p.catalogo));
        QVERIFY(itemsLlamados(props, "Nunca", p.catalogo).isEmpty());
        QCOMPARE(itemCon("c-ana", p.catalogo)->value("nombre"), "Ana María");
    }

    void limpiarScriptDay_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("limpio");
        QTest::addColumn<bool>("guardado");
        // limpio is the cleaned text and guardado tells whether it is accepted as a day. Cleaning
        // removes spaces and raises letters, then drops leading zeros if the rest is a whole
        // number, with or without FB in front: "fb 03" becomes "FB03" and then "FB3".
        QTest::newRow("fb 03") << "fb 03"
                               << "FB3" << true;
        QTest::newRow("007") << "007"
                             << "7" << true;
        // A plus sign is accepted and dropped, whereas "-1" further down is returned unchanged and
        // not stored.
        QTest::newRow("+4") << "+4"
                            << "4" << true;
        QTest::newRow("fb 2") << "fb 2"
                              << "FB2" << true;
        QTest::newRow("02") << "02"
                            << "2" << true;
        QTest::newRow("FB 002") << "FB 002"
                                << "FB2" << true;
        // Dropping leading zeros must leave one digit, so "0" stays "0" and is a day that can be
        // stored.
        QTest::newRow("0") << "0"
                           << "0" << true;
        // Text that does not fit the pattern still comes back without spaces and in capitals, but
        // is not stored.
        QTest::newRow("día 2") << "día 2"
                               << "DÍA2" << false;
        QTest::newRow("DÍA 2") << "DÍA 2"
                               << "DÍA2" << false;
        QTest::newRow("FB solo") << "FB"
                                 << "FB" << false;
        QTest::newRow("2b") << "2b"
                            << "2B" << false;
        QTest::newRow("-1") << "-1"
                            << "-1" << false;
        QTest::newRow("FB-2") << "fb-2"
                              << "FB-2" << false;
        // Only the space character is removed. A tab stays in the text and keeps it from being
        // accepted.
        QTest::newRow("otro blanco se queda") << "3\t"
                                              << "3\t" << false;
        // Twenty nines exceed even an unsigned 64-bit integer, so the text is returned as it is
        // and not stored.
        QTest::newRow("más de 64 bits") << "99999999999999999999"
                                        << "99999999999999999999" << false;
        // This digit is a decimal digit in Unicode but not one of 0 to 9, so it is not accepted.
        QTest::newRow("cifras de otra escritura") << "٣"
                                                  << "٣" << false;
        QTest::newRow("vacío") << ""
                               << "" << false;
    }
    void limpiarScriptDay()
    {
        QFETCH(QString, dia);
        QFETCH(QString, limpio);
        QFETCH(bool, guardado);
        QCOMPARE(DesgloseIa::limpiarScriptDay(dia), limpio);

        QList<Renglon> renglones {escenaConDia("h1", {}), accion("a1", "Algo.")};
        QList<QJsonObject> catalogo;
        DesgloseIa::aplicarScriptDays({{"h1", dia}}, false, renglones, catalogo);
        // The same row goes through both entry points. A rejected text must leave the heading
        // without the key rather than with the cleaned text, so "2b" yields "2B" from the cleaning
        // and "(ninguno)" in the scene.
        QCOMPARE(diaDe(renglones.at(0)), guardado ? limpio : QStringLiteral("(ninguno)"));
        QVERIFY(catalogo.isEmpty());
    }

    void diaExistenteYLineasQueNoSonEscenas()
    {
        QList<Renglon> renglones {escenaConDia("h1", {}, "5"), accion("a1", "Algo."),
                                  escenaConDia("h2", {})};
        QList<QJsonObject> catalogo;
        const QList<Renglon> antes = renglones;
        // Each entry must be ignored for its own reason: h1 already has day 5, which is never
        // overwritten, a1 is an action line and zz does not exist. h2 has no entry and so gets no
        // day, and the wardrobe option adds nothing, because neither scene has a cast.
        DesgloseIa::aplicarScriptDays({{"h1", "7"}, {"a1", "2"}, {"zz", "3"}}, true, renglones,
                                      catalogo);
        QCOMPARE(renglones, antes);
        QVERIFY(catalogo.isEmpty());
    }

    // Each cast member of a scene with a day gets its wardrobe and its make-up entry for that
    // day, made once and shared by the scenes of the day.
    void vestuarioPorDia()
    {
        QList<Renglon> renglones {
            escenaConDia("h1",
                         {elemento("c-beto", "Reparto", "Beto"),
                          elemento("c-ana", "Reparto", "la señora"),
                          elemento("c-mesa", props, "mesa")}),
            accion("a1", "Ana y Beto."),
            escenaConDia("h2", {elemento("c-ana", "Reparto", "Ana")}),
            escenaConDia("h3",
                         {elemento("c-nadie", "Reparto", "Carla"),
                          elemento("c-ana", "Reparto", "ANA"),
                          elemento("c-otra", "Reparto", "ana")},
                         "FB1"),
            escenaConDia("h4", {elemento("c-ana", "Reparto", "Ana")}),
            escenaConDia("h5", {elemento("c-beto", "Reparto", "Beto")}),
        };
        QList<QJsonObject> catalogo {
            item("c-ana", "Reparto", "Ana"), item("c-beto", "Reparto", "Beto"),
            item("c-otra", "Reparto", "ana"), item("c-mesa", props, "Mesa")};
        // " 03" cleans to "3", so h1 and h2 fall on the same day. h3 has no entry but already has
        // FB1, which is enough to get wardrobe. The empty text and "x" are not days, so h4 and h5
        // get neither a day nor entries.
        const QMap<QString, QString> dias {{"h1", "3"}, {"h2", " 03"}, {"h4", ""}, {"h5", "x"}};
        DesgloseIa::aplicarScriptDays(dias, true, renglones, catalogo);

        QCOMPARE(diaDe(renglones.at(0)), "3");
        QCOMPARE(diaDe(renglones.at(2)), "3");
        QCOMPARE(diaDe(renglones.at(3)), "FB1");
        QCOMPARE(diaDe(renglones.at(4)), "(ninguno)");
        QCOMPARE(diaDe(renglones.at(5)), "(ninguno)");

        // The name comes from the catalogue item, so "la señora" becomes ANA, and people are
        // ordered by name, which puts ANA before BETO although Beto is listed first. The mesa is
        // not cast and gets nothing.
        QCOMPARE(vestuarioDe(renglones.at(0), catalogo),
                 QStringList({"Wardrobe:W - ANA - 3", "Maquillaje/Peinados:MP - ANA - 3",
                              "Wardrobe:W - BETO - 3", "Maquillaje/Peinados:MP - BETO - 3"}));
        QCOMPARE(vestuarioDe(renglones.at(2), catalogo),
                 QStringList({"Wardrobe:W - ANA - 3", "Maquillaje/Peinados:MP - ANA - 3"}));
        // h1 has three elements of its own, so its first new one is at index 3; in h2, with one,
        // it is at index 1. Equal ids show that both scenes of day 3 share a single wardrobe item.
        QCOMPARE(elementosDe(renglones.at(2)).at(1).value("catalogoId"),
                 elementosDe(renglones.at(0)).at(3).value("catalogoId"));
        // c-nadie is not in the catalogue, so the scene's text "Carla" serves as the name. c-ana
        // and c-otra both give ANA and produce one pair of entries, not two.
        QCOMPARE(vestuarioDe(renglones.at(3), catalogo),
                 QStringList({"Wardrobe:W - ANA - FB1", "Maquillaje/Peinados:MP - ANA - FB1",
                              "Wardrobe:W - CARLA - FB1", "Maquillaje/Peinados:MP - CARLA - FB1"}));
        QVERIFY(vestuarioDe(renglones.at(4), catalogo).isEmpty());
        QVERIFY(vestuarioDe(renglones.at(5), catalogo).isEmpty());
        // Four items were there at the start. Day 3 adds two each for ANA and BETO, and FB1 two
        // each for ANA and CARLA, which makes eight.
        QCOMPARE(catalogo.size(), 4 + 8);

        // The same days and option again add nothing.
        const QList<Renglon> renglonesAntes = renglones;
        const QList<QJsonObject> catalogoAntes = catalogo;
        // On the second run the days are already set and the entries already exist, so both must
        // be recognised. Otherwise repeating the step would pile up duplicates in the scenes and
        // the catalogue.
        DesgloseIa::aplicarScriptDays(dias, true, renglones, catalogo);
        QCOMPARE(renglones, renglonesAntes);
        QCOMPARE(catalogo, catalogoAntes);
    }

    // Names are ordered by their characters' code points, not by the language's alphabet; a
    // decomposed accent counts as the composed letter.
    void vestuarioOrdenDeNombres()
    {
        QList<Renglon> renglones {
            escenaConDia("h1",
                         {elemento("c-1", "Reparto", "Zoe"),
                          elemento("c-2", "Reparto", QString::fromUtf8("A\u0301lvaro")),
                          elemento("c-3", "Reparto", "Beto")},
                         "2")};
        QList<QJsonObject> catalogo;
        // No days are passed, because the heading already has day 2, and the empty catalogue makes
        // the names come from the scene's own texts.
        DesgloseIa::aplicarScriptDays({}, true, renglones, catalogo);
        QStringList nombres;
        for (const QString &fila : vestuarioDe(renglones.at(0), catalogo))
            if (fila.startsWith("Wardrobe:"))
                nombres.append(fila.section(" - ", 1, 1).normalized(QString::NormalizationForm_C));
        QCOMPARE(nombres, QStringList({"BETO", "ZOE", "ÁLVARO"}));
    }

    void sinVestuarioNoHayItems()
    {
        QList<Renglon> renglones {escenaConDia("h1", {elemento("c-ana", "Reparto", "Ana")})};
        QList<QJsonObject> catalogo {item("c-ana", "Reparto", "Ana")};
        // With the option off, only the day is written: "fb 1" is stored as "FB1", and neither the
        // cast list nor the catalogue changes.
        DesgloseIa::aplicarScriptDays({{"h1", "fb 1"}}, false, renglones, catalogo);
        QCOMPARE(diaDe(renglones.at(0)), "FB1");
        QCOMPARE(catalogo, QList {item("c-ana", "Reparto", "Ana")});
        QCOMPARE(resumen(renglones.at(0)), QStringList {"Reparto:c-ana:Ana"});
    }

    // An entry that the catalogue already holds under other capitals is reused.
    void vestuarioReusaElItemExistente()
    {
        QList<Renglon> renglones {escenaConDia("h1", {elemento("c-ana", "Reparto", "Ana")}, "4")};
        QList<QJsonObject> catalogo {item("c-ana", "Reparto", "Ana"),
                                     item("c-w", wardrobe, "w - ana - 4")};
        DesgloseIa::aplicarScriptDays({}, true, renglones, catalogo);
        // Only the make-up item is new, which takes the catalogue from two to three.
        QCOMPARE(catalogo.size(), 3);
        QCOMPARE(elementosDe(renglones.at(0)).at(1).value("catalogoId"), "c-w");
        // The scene refers to the existing item by its id but has the entry's text in capitals;
        // the item's own name "w - ana - 4" is not copied into the scene.
        QCOMPARE(elementosDe(renglones.at(0)).at(1).value("texto"), "W - ANA - 4");
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DesgloseIaRevision)
#include "tst_DesgloseIaRevision.moc"
