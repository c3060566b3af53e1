/*
 * Checks how scene rows turn into board strips, how the strips of one scene group merge, and how a
 * strip's cast order and text colour are worked out. The small builders make lines, rows and
 * catalogue items; a test passes them to Strip::de, and the grouping tests hand the result to
 * Strip::agrupar with the same lines. Everything is joined by id: rows to lines, cast entries to
 * catalogue items, lines to group records, so ids used together in a test must agree. The ordering
 * and text colour helpers are tested alone, from data tables.
 */
#include "produccion/CalendarioRodaje.h"
#include "produccion/Strip.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Renglon encabezado(const QString &id, const QString &texto, QJsonObject resto = {})
{
    // The whole text goes in one run without formatting. What matters to the tests travels in
    // resto, where the group id, the summary and the cast entries are kept.
    return Renglon(id, u"scene_heading"_s, {Tramo {texto, {}}}, std::nullopt, resto);
}

FilaEscena fila(const QString &id, const QString &numero, qint64 octavos = 1,
                const QString &clave = u"INT-DIA"_s)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.octavos = octavos;
    f.clave = clave;
    return f;
}

QJsonObject reparto(const QString &id, const QString &personaje)
{
    return {{"categoria", "Reparto"}, {"id", id}, {"personajeId", personaje}};
}

QJsonObject entrada(const QString &catalogoId, const QString &categoria = u"Reparto"_s)
{
    return {{"categoria", categoria}, {"catalogoId", catalogoId}};
}

QStringList numeros(const QList<Strip> &strips)
{
    // Numbers are listed in strip order, so one comparison checks the count, the order and the
    // text of each number together.
    QStringList salida;
    for (const Strip &s : strips)
        salida.append(s.fila.numero);
    return salida;
}

QJsonObject persecucion(const QJsonObject &extra = {})
{
    QJsonObject grupo {{"id", "g1"}, {"nombre", "Persecución"}, {"color", "#ff8800"}};
    // Insert replaces a key that is already there, so extra can override the id, name or colour as
    // well as add new keys.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        grupo.insert(it.key(), it.value());
    return {{"grupos_escenas", QJsonArray {grupo}}};
}

// Scenes 3, 5 and 7 share group g1; scene 4 stands alone between them.
QList<Renglon> lineasAgrupadas()
{
    const QJsonObject g {{"grupoEscenas", "g1"}};
    // Each call starts from a copy of g, so the lines share the group id but carry their own
    // summary and cast.
    auto con = [&g](const QString &resumen, const QJsonArray &cast) {
        QJsonObject r = g;
        r.insert("resumen", resumen);
        r.insert("elementosDesglose", cast);
        return r;
    };
    return {encabezado(u"e3"_s, u"EXT. CALLE - DÍA"_s,
                       con(u"A"_s, {entrada(u"c10"_s), entrada(u"cB"_s)})),
            encabezado(u"e4"_s, u"INT. CASA - DÍA"_s),
            encabezado(u"e5"_s, u"EXT. CALLE - DÍA"_s, con(QString(), {entrada(u"c2"_s)})),
            encabezado(u"e7"_s, u"EXT. CALLE - DÍA"_s,
                       con(u"C"_s, {entrada(u"c1"_s), entrada(u"c2"_s)}))};
}

// A strip shows the personajeId, not the catalogue id: entry c10 appears as "10" and cB as "B".
// The two differ here so that mixing them up fails the comparison.
const QList<QJsonObject> catalogoAgrupado {reparto(u"c10"_s, u"10"_s), reparto(u"cB"_s, u"B"_s),
                                           reparto(u"c2"_s, u"2"_s), reparto(u"c1"_s, u"1"_s)};

} // namespace

class tst_Strip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row without a line yields nothing and the rest keep their order; cast ids come once,
    // the first catalogue item of a shared id winning; colours fall back to grey.
    void deFilas()
    {
        // The first line's entries give 7 and 4 only: p1 is 7, its repeat adds nothing, p2 is 4,
        // p3 is again 7, vacio has an empty personajeId, x is of another category and the last
        // entry is an empty object.
        const QList<Renglon> renglones {
            encabezado(u"a"_s, u"INT. CASA - DÍA"_s,
                       {{"elementosDesglose",
                         QJsonArray {entrada(u"p1"_s), entrada(u"p1"_s), entrada(u"p2"_s),
                                     entrada(u"p3"_s), entrada(u"vacio"_s),
                                     entrada(u"x"_s, u"Utilería"_s), QJsonObject {}}}}),
            encabezado(u"b"_s, u"EXT. CALLE - NOCHE"_s)};
        const QList<QJsonObject> catalogo {
            reparto(u"p1"_s, u"7"_s),       reparto(u"p1"_s, u"99"_s),
            reparto(u"p2"_s, u"4"_s),       reparto(u"p3"_s, u"7"_s),
            reparto(u"vacio"_s, QString()), {{"categoria", "Utilería"}, {"id", "x"}}};
        // The second key has a text that QColor cannot parse, so row b tests an unusable colour
        // rather than a missing one.
        const QHash<QString, QString> colores {{u"INT-DIA"_s, u"#ff0000"_s},
                                               {u"MALO"_s, u"no es color"_s}};
        const QList<Strip> strips = Strip::de({fila(u"a"_s, u"1"_s), fila(u"sin-linea"_s, u"2"_s),
                                               fila(u"b"_s, u"3"_s, 1, u"MALO"_s)},
                                              renglones, catalogo, colores);
        QCOMPARE(numeros(strips), QStringList({u"1"_s, u"3"_s}));
        QCOMPARE(strips.at(0).cast, QStringList({u"7"_s, u"4"_s}));
        QCOMPARE(strips.at(0).escena.id, u"a"_s);
        QCOMPARE(strips.at(0).color, QColor(255, 0, 0));
        // The expected grey is built from the same fractions because QColor compares 16-bit
        // components: 0.83 is stored as 54394, while the nearest 8-bit grey, 212, would be stored
        // as 54484 and not be equal.
        QCOMPARE(strips.at(1).color, QColor::fromRgbF(0.83f, 0.83f, 0.83f));
        QVERIFY(strips.at(1).cast.isEmpty());
        // Strip::de leaves the group and the scene list empty, even for a lone scene; they are
        // filled in by the later grouping step.
        QVERIFY(!strips.at(0).grupo);
        QVERIFY(strips.at(0).escenas.isEmpty());
    }

    // Group 3, 5, 7: one strip at scene 3's place, numbers joined, eighths summed, cast sorted
    // by value; the joined summary skips the empty one.
    void agruparMiembros()
    {
        const QList<Renglon> renglones = lineasAgrupadas();
        const QList<Strip> strips = Strip::de({fila(u"e3"_s, u"3"_s, 3), fila(u"e4"_s, u"4"_s, 2),
                                               fila(u"e5"_s, u"5"_s, 5), fila(u"e7"_s, u"7"_s, 7)},
                                              renglones, catalogoAgrupado, {});
        const QList<Strip> unidos = Strip::agrupar(strips, renglones, persecucion());
        QCOMPARE(numeros(unidos), QStringList({u"3 · 5 · 7"_s, u"4"_s}));
        const Strip &grupo = unidos.first();
        // 3 + 5 + 7 eighths; the 2 of scene 4 stay on its own strip.
        QCOMPARE(grupo.fila.octavos, 15);
        QCOMPARE(grupo.fila.id, u"e3"_s);
        // The members bring 10 and B, then 2, then 1 and 2 again. The repeated 2 is kept once, and
        // ordering by value puts 10 after 2, where a plain text sort would put it before.
        QCOMPARE(grupo.cast, QStringList({u"1"_s, u"2"_s, u"10"_s, u"B"_s}));
        QVERIFY(grupo.grupo);
        QCOMPARE(grupo.grupo->nombre, u"Persecución"_s);
        QCOMPARE(grupo.grupo->color, u"#ff8800"_s);
        QCOMPARE(grupo.escenas.size(), 3);
        QCOMPARE(grupo.escenas.at(2).id, u"e7"_s);
        QCOMPARE(grupo.resumenUnido(), u"A / C"_s);
        QCOMPARE(unidos.at(1).resumenUnido(), QString());
    }

    // Only scene 5 passed: it stands alone, its own number, no group, its one line.
    void agruparUnSoloMiembro()
    {
        const QList<Renglon> renglones = lineasAgrupadas();
        const QList<Strip> strips
            = Strip::de({fila(u"e5"_s, u"5"_s, 5)}, renglones, catalogoAgrupado, {});
        const QList<Strip> unidos = Strip::agrupar(strips, renglones, persecucion());
        QCOMPARE(numeros(unidos), QStringList({u"5"_s}));
        QVERIFY(!unidos.first().grupo);
        // Grouping fills the scene list even for a strip without a group, so a list of one scene
        // is right here while Strip::de alone would leave it empty.
        QCOMPARE(unidos.first().escenas.size(), 1);
        QCOMPARE(unidos.first().fila.octavos, 5);
    }

    // A record without colour or name gets the default colour and an empty name; no groups at
    // all leave the strips as they came.
    void agruparValoresPorDefecto()
    {
        const QList<Renglon> renglones = lineasAgrupadas();
        const QList<Strip> strips = Strip::de({fila(u"e3"_s, u"3"_s), fila(u"e5"_s, u"5"_s)},
                                              renglones, catalogoAgrupado, {});
        // The record holds only its id. Both rows still match it, so they merge into one strip and
        // just the name and colour fall back.
        const QJsonObject sinNada {{"grupos_escenas", QJsonArray {QJsonObject {{"id", "g1"}}}}};
        const QList<Strip> unidos = Strip::agrupar(strips, renglones, sinNada);
        QCOMPARE(unidos.size(), 1);
        QCOMPARE(unidos.first().grupo->color, u"#93c5fd"_s);
        QCOMPARE(unidos.first().grupo->nombre, QString());
        // The lines still name group g1, but without a record for it in the configuration nothing
        // is merged.
        QCOMPARE(numeros(Strip::agrupar(strips, renglones, {})), numeros(strips));
    }

    void ordenarCast_data()
    {
        QTest::addColumn<QStringList>("entrada");
        QTest::addColumn<QStringList>("ordenado");
        QTest::newRow("números y letras") << QStringList {u"10"_s, u"2"_s, u"B"_s, u"1"_s}
                                          << QStringList {u"1"_s, u"2"_s, u"10"_s, u"B"_s};
        // The two long values exceed the largest unsigned 64-bit number, which has 20 digits and
        // begins with 18, so the order cannot rest on converting them to an integer. The signed
        // values show that both signs are read as part of a number.
        QTest::newRow("más de 64 bits") << QStringList {u"123456789012345678901234567890"_s,
                                                        u"99999999999999999999"_s, u"-3"_s, u"+4"_s}
                                        << QStringList {u"-3"_s, u"+4"_s, u"99999999999999999999"_s,
                                                        u"123456789012345678901234567890"_s};
        // A text that only begins with a digit, such as 1a, is not a number. Such texts come after
        // the numbers and keep their given order, so Z stays ahead of A.
        QTest::newRow("no números en su orden") << QStringList {u"Z"_s, u"A"_s, u"1a"_s, u"3"_s}
                                                << QStringList {u"3"_s, u"Z"_s, u"A"_s, u"1a"_s};
    }
    void ordenarCast()
    {
        QFETCH(QStringList, entrada);
        QFETCH(QStringList, ordenado);
        QCOMPARE(Strip::ordenarCast(entrada), ordenado);
    }

    void texto_data()
    {
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("texto");
        const QColor oscuro(31, 41, 55);
        // Pure green still takes white text while yellow takes the dark one, so these rows hold
        // the switch between the two colours somewhere between them.
        QTest::newRow("blanco") << QColor(Qt::white) << oscuro;
        QTest::newRow("rojo") << QColor(Qt::red) << QColor(Qt::white);
        QTest::newRow("verde") << QColor(Qt::green) << QColor(Qt::white);
        QTest::newRow("amarillo") << QColor(Qt::yellow) << oscuro;
        // A default-built QColor is invalid, and it gets plain black, which is neither of the two
        // colours used on real backgrounds.
        QTest::newRow("inválido") << QColor() << QColor(Qt::black);
    }
    void texto()
    {
        QFETCH(QColor, fondo);
        QFETCH(QColor, texto);
        QCOMPARE(Strip::texto(fondo), texto);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Strip)
#include "tst_Strip.moc"
