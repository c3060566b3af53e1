/*
 * Checks which stretches of a line Desglose::marcas marks for the elements listed in its scene's
 * heading. The table test builds a three-line scene with elemento and escena, then compares the
 * marks on the last line as strings made by descritas, so a failing row prints offsets, owner,
 * nesting, colour and matched text together. Two further tests build their own input: one runs the
 * Latin-1 characters through the search, the other spreads elements over three scenes with a
 * changed colour map. No state is shared between tests.
 */
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

namespace {

// A key is left out only for an undefined value. QJsonValue() is null, not undefined, so rows
// passing it store an explicit null under "id" or "categoria".
QJsonObject elemento(const QJsonValue &id, const QJsonValue &categoria, const QString &texto,
                     const QJsonArray &textos = {})
{
    QJsonObject e {{"catalogoId", QString("c-" + texto)}, {"texto", texto}};
    if (!id.isUndefined())
        e.insert("id", id);
    if (!categoria.isUndefined())
        e.insert("categoria", categoria);
    if (!textos.isEmpty())
        e.insert("textos", textos);
    return e;
}

// A scene whose heading lists the elements, followed by the line searched.
QList<Renglon> escena(const QJsonArray &elementos, const QString &texto)
{
    // The same text stands on the three lines, so a mark under "antes" or "h" would show that the
    // search strayed outside the lines after the heading.
    return {Renglon("antes", "action", {Tramo {texto, {}}}),
            Renglon("h", "scene_heading", {Tramo {texto, {}}}, std::nullopt,
                    {{"elementosDesglose", elementos}}),
            Renglon("l", "action", {Tramo {texto, {}}})};
}

// "inicio+largo itemId dentro color buscado" for each mark.
QStringList descritas(const QList<Desglose::Marca> &marcas)
{
    // An element without an id leaves its place empty, so such a mark reads "0+10  0 ..." with two
    // spaces. Expected strings must keep both.
    QStringList lista;
    for (const Desglose::Marca &m : marcas)
        lista.append(QStringLiteral("%1+%2 %3 %4 %5 %6")
                         .arg(m.inicio)
                         .arg(m.largo)
                         .arg(m.itemId)
                         .arg(m.dentro)
                         .arg(m.color, m.buscado));
    return lista;
}

} // namespace

// The breakdown elements found in the lines of their scene.
class tst_DesgloseMarcas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marcas_data()
    {
        QTest::addColumn<QJsonArray>("elementos");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("marcas");
        // "ana" occurs in "banana" at 1 and at 3, but the match at 1 covers 1 to 3, so the second
        // overlaps it and is not expected.
        QTest::newRow("sin solaparse") << QJsonArray {elemento("a", "Reparto", "ana")} << "banana"
                                       << QStringList {"1+3 a 0 #dc2626 ana"};
        // "na" at 2 ends where the one at 4 begins, so both stand.
        QTest::newRow("una tras otra") << QJsonArray {elemento("n", "Reparto", "na")} << "banana"
                                       << QStringList {"2+2 n 0 #dc2626 na", "4+2 n 0 #dc2626 na"};
        // Matches inside words count: "mañana" starts at 11 and its last three letters at 14. The
        // searched text is reported in lowercase whatever the case of the element or the line.
        QTest::newRow("sin límites de palabra")
            << QJsonArray {elemento("a", "Reparto", "Ana")} << "ANA vuelve mañana"
            << QStringList {"0+3 a 0 #dc2626 ana", "14+3 a 0 #dc2626 ana"};
        // Both start at 0. The longer mark comes first with depth 0, and the shorter one lying
        // wholly within it follows with depth 1.
        QTest::newRow("anidadas, la larga primero")
            << QJsonArray {elemento("j", "Reparto", "JUAN"),
                           elemento("jp", "Reparto", "JUAN PÉREZ")}
            << "Juan Pérez entra"
            << QStringList {"0+10 jp 0 #dc2626 juan pérez", "0+4 j 1 #dc2626 juan"};
        // Both spellings belong to id "a", so the shorter match inside the longer one is dropped
        // instead of being nested as in the row above.
        QTest::newRow("un mismo elemento")
            << QJsonArray {elemento("a", "Reparto", "ANA", {"ANA MARÍA"})} << "Ana María"
            << QStringList {"0+9 a 0 #dc2626 ana maría"};
        // "casa vieja" covers 0 to 9 and "vieja escuela" would start at 5 and run past it. Neither
        // contains the other, so only the one that starts first is kept.
        QTest::newRow("solapadas en parte")
            << QJsonArray {elemento("c", "Set Dressing", "CASA VIEJA"),
                           elemento("v", "Set Dressing", "VIEJA ESCUELA")}
            << "casa vieja escuela" << QStringList {"0+10 c 0 #16a34a casa vieja"};
        // The first mark ends just before offset 3 and the second starts at 3. Sharing a border is
        // not overlapping, so both stay at depth 0.
        QTest::newRow("se tocan") << QJsonArray {elemento("a", "Reparto", "Ana"),
                                                 elemento("l", "Props", "luz")}
                                  << "analuz"
                                  << QStringList {"0+3 a 0 #dc2626 ana", "3+3 l 0 #9333ea luz"};
        // The full lowercase of İ takes two UTF-16 units, so "Ana" sits at 2 in the line but at 3
        // in its lowercase. Offsets no longer agree, and the expected result is no marks for such
        // a line.
        QTest::newRow("İ cambia el largo")
            << QJsonArray {elemento("a", "Reparto", "Ana")} << "İ Ana" << QStringList {};
        // An unknown category, a null one and a number all fall back to black; the elements are
        // still found.
        QTest::newRow("categoría sin color")
            << QJsonArray {elemento("a", "Inventada", "Ana"), elemento("b", QJsonValue(), "Bea"),
                           elemento("c", 5, "Ciro")}
            << "Ana Bea Ciro"
            << QStringList {"0+3 a 0 #000000 ana", "4+3 b 0 #000000 bea", "8+4 c 0 #000000 ciro"};
        // Folding covers case but not accents: "maría" does not match "maria".
        QTest::newRow("acentos") << QJsonArray {elemento("m", "Reparto", "María")} << "MARIA"
                                 << QStringList {};
        // Two null ids both read as the empty id, so the inner match falls as it does for two
        // texts of one element.
        QTest::newRow("sin id, la de dentro cae")
            << QJsonArray {elemento(QJsonValue(), "Reparto", "JUAN"),
                           elemento(QJsonValue(), "Reparto", "JUAN PÉREZ")}
            << "Juan Pérez" << QStringList {"0+10  0 #dc2626 juan pérez"};
        // Entries that are not objects, and an object whose "texto" is a number, are skipped; the
        // 4 is not turned into text and found in the line.
        QTest::newRow("elementos dañados")
            << QJsonArray {1, "x", QJsonObject {{"id", "z"}, {"texto", 4}}} << "x 4"
            << QStringList {};
    }
    void marcas()
    {
        QFETCH(QJsonArray, elementos);
        QFETCH(QString, texto);
        QFETCH(QStringList, marcas);
        const Desglose::Marcas halladas
            = Desglose::marcas(escena(elementos, texto), Desglose::colores());
        // Neither the line above the heading nor the heading itself is searched.
        QVERIFY(!halladas.contains("antes"));
        QVERIFY(!halladas.contains("h"));
        QCOMPARE(descritas(halladas.value("l")), marcas);
        // A line without marks has no entry in the map at all, rather than an empty list.
        QCOMPARE(halladas.contains("l"), !marcas.isEmpty());
        for (const Desglose::Marca &m : halladas.value("l")) {
            QCOMPARE(m.escenaId, "h");
            QVERIFY(!m.sugerencia);
            QVERIFY(m.inicio >= 0 && m.inicio + m.largo <= texto.size());
        }
    }

    // Every Latin-1 capital is found through its lowercase, as the full case mapping gives it.
    void latin1()
    {
        // The character with code c stands at index c - 0x20, so the line holds one of each from
        // the space to ÿ.
        QString linea;
        for (char16_t c = 0x20; c < 0x100; ++c)
            linea.append(QChar(c));
        for (char16_t c = 0x20; c < 0x100; ++c) {
            const QString letra(QChar {c});
            // Blanks trim to nothing and leave no text to look for; a lowercase of more than one
            // unit could not be compared with a single position below.
            if (letra.toLower().size() != 1 || letra.trimmed().isEmpty())
                continue;
            const Desglose::Marcas halladas = Desglose::marcas(
                escena(QJsonArray {elemento("x", "Props", letra)}, linea), Desglose::colores());
            QList<int> inicios;
            for (const Desglose::Marca &m : halladas.value("l"))
                inicios.append(m.inicio);
            // The expected offsets come from lowercasing the line independently. For "A" they are
            // 33 and 65, the places of "A" and "a". Indexing both strings with i relies on the
            // lowercase line keeping its length, which holds for Latin-1.
            QList<int> esperados;
            const QString minusculas = linea.toLower();
            for (qsizetype i = 0; i < linea.size(); ++i) {
                if (minusculas.at(i) == letra.toLower().at(0))
                    esperados.append(int(i));
            }
            QCOMPARE(inicios, esperados);
        }
    }

    // Each scene searches its own elements, in the colours handed over.
    void porEscena()
    {
        const QJsonArray reloj {elemento("r", "Props", "reloj")};
        const QList<Renglon> lineas {
            Renglon("h1", "scene_heading", {Tramo {"INT. CASA", {}}}),
            Renglon("a1", "action", {Tramo {"El reloj suena.", {}}}),
            Renglon("h2", "scene_heading", {Tramo {"INT. TIENDA", {}}}, std::nullopt,
                    {{"elementosDesglose", reloj}}),
            Renglon("a2", "action", {Tramo {"Un Reloj\ny otro reloj.", {}}}),
            Renglon("h3", "scene_heading", {Tramo {"EXT. CALLE", {}}}, std::nullopt,
                    {{"elementosDesglose", "no es lista"}}),
            Renglon("a3", "action", {Tramo {"reloj", {}}})};
        // Replacing one default colour proves that marks take it from the map passed in.
        QMap<QString, QString> colores = Desglose::colores();
        colores.insert("Props", "#123456");
        const Desglose::Marcas halladas = Desglose::marcas(lineas, colores);
        // "reloj" also appears in a1 and a3, whose headings carry no elements or a string in place
        // of the list. Only a2 may have an entry, so h2's elements reach neither the scene before
        // nor the one after.
        QCOMPARE(halladas.keys(), QStringList {"a2"});
        // The line break counts as one character: "Reloj" starts at 3, the break is at 8 and the
        // second "reloj" starts at 16.
        QCOMPARE(descritas(halladas.value("a2")),
                 (QStringList {"3+5 r 0 #123456 reloj", "16+5 r 0 #123456 reloj"}));
        QCOMPARE(halladas.value("a2").first().escenaId, "h2");
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DesgloseMarcas)
#include "tst_DesgloseMarcas.moc"
