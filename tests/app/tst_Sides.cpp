/*
 * Checks the static functions of Sides that turn script lines into scenes, speakers, ranges,
 * shooting days and a page header. Input is built by hand as Renglon lists and small JSON
 * literals, so no service or file takes part. Qt Test runs a `_data` function first and then its
 * partner once per row, with QFETCH reading the columns by name and type. Results that are structs
 * are flattened into string lists before the comparison, which makes a failing row readable.
 */
#include "impresion/Sides.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a line whose text is one unformatted run. `resto` carries the extra JSON fields, such as
// `omitida` or `fechaRodaje`, that the functions under test read from headings.
Renglon linea(const QString &id, const QString &tipo, const QString &texto,
              const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// A malformed literal would give an empty object here without any error, so a typo in a row shows
// up as missing data in the result.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(texto).object();
}

} // namespace

// Q_OBJECT sits in a .cpp file, so the generated .moc has to be included after the class, at the
// end of the file.
class tst_Sides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The suffix matters: Qt Test pairs `nombre_data` with `nombre` by name, so renaming one
    // without the other leaves the test without its rows.
    void nombre_data();
    void nombre();
    void escenas_data();
    void escenas();
    void hablantes();
    void enRango_data();
    void enRango();
    void diasLocales_data();
    void diasLocales();
    void encabezado_data();
    void encabezado();
};

void tst_Sides::nombre_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // The name is a comparison key: upper case, closed parentheses dropped, runs of spaces reduced
    // to one and the `^` of dual dialogue removed. "ANA (O.S.) RUIZ" becomes "ANA RUIZ", while an
    // unclosed "(O.S." stays because there is no end to cut at.
    QTest::newRow("minúsculas") << u"tomás"_s << u"TOMÁS"_s;
    QTest::newRow("continuación") << u"TOMÁS (CONT'D)"_s << u"TOMÁS"_s;
    QTest::newRow("solo acotación") << u"(V.O.)"_s << QString();
    QTest::newRow("dos espacios") << u"Tomás  Gil"_s << u"TOMÁS GIL"_s;
    QTest::newRow("diálogo doble") << u"ANA ^"_s << u"ANA"_s;
    QTest::newRow("acotación en medio") << u"ANA (O.S.) RUIZ"_s << u"ANA RUIZ"_s;
    QTest::newRow("paréntesis sin cerrar") << u"ANA (O.S."_s << u"ANA (O.S."_s;
}

void tst_Sides::nombre()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(Sides::nombre(texto), esperado);
}

void tst_Sides::escenas_data()
{
    QTest::addColumn<QList<Renglon>>("renglones");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("numeros");
    QTest::addColumn<QList<QStringList>>("personajes");

    // Without a heading there is no scene to attach ANA to, so the result is empty rather than one
    // unnamed scene.
    QTest::newRow("sin encabezados")
        << QList<Renglon> {linea("a", "action", "Nada."), linea("c", "character", "ANA")}
        << QStringList() << QStringList() << QList<QStringList>();
    // LUIS speaks before h1 and is dropped. The next two cues reduce to the same key, so TOMÁS
    // appears once, and "(V.O.)" reduces to nothing and adds nobody.
    QTest::newRow("antes del primero no cuenta")
        << QList<Renglon> {linea("c0", "character", "LUIS"),
                           linea("h1", "scene_heading", "INT. CASA"),
                           linea("c1", "character", "tomás"),
                           linea("c2", "character", "TOMÁS (CONT'D)"),
                           linea("c3", "character", "(V.O.)")}
        << QStringList {"h1"} << QStringList {"1"} << QList<QStringList> {{"TOMÁS"}};
    // Cast entries join the cues. "k1" has no text and takes its name from the catalogue, "Bea
    // luz", normalised to BEA LUZ. Pepe is left out because the category is matched with its
    // capital letter, and the empty entry is skipped.
    const QJsonObject reparto = json(R"({"elementosDesglose": [
        {"categoria": "Reparto", "catalogoId": "k1"},
        {"categoria": "reparto", "texto": "Pepe"},
        {},
        {"categoria": "Reparto", "texto": "Tomás  Gil"}]})");
    QTest::newRow("reparto del desglose")
        << QList<Renglon> {linea("h1", "scene_heading", "INT. CASA", reparto),
                           linea("c1", "character", "ANA")}
        << QStringList {"h1"} << QStringList {"1"}
        << QList<QStringList> {{"ANA", "BEA LUZ", "TOMÁS GIL"}};
    // A scene's number is its position unless the map passed by the test replaces it. h2 is
    // omitted and renumbered 7A, yet it still takes second place, so h3 gets "3" and not "2".
    QTest::newRow("quinta sin número")
        << QList<Renglon> {linea("h1", "scene_heading", "UNO"),
                           linea("h2", "scene_heading", "DOS", json(R"({"omitida": true})")),
                           linea("h3", "scene_heading", "TRES"),
                           linea("h4", "scene_heading", "CUATRO"),
                           linea("h5", "scene_heading", "CINCO")}
        << QStringList {"h1", "h2", "h3", "h4", "h5"} << QStringList {"1", "7A", "3", "4", "5"}
        << QList<QStringList> {{}, {}, {}, {}, {}};
}

void tst_Sides::escenas()
{
    QFETCH(QList<Renglon>, renglones);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, numeros);
    QFETCH(QList<QStringList>, personajes);
    const QList<QJsonObject> catalogo {json(R"({"id": "k1", "nombre": "Bea  luz"})")};
    // The same map and catalogue serve each row; rows without an h2 line or a "k1" entry are
    // unaffected by them.
    const QList<Sides::Escena> filas = Sides::escenas(renglones, {{"h2", "7A"}}, catalogo);
    QStringList idsLeidos, numerosLeidos;
    QList<QStringList> personajesLeidos;
    for (const Sides::Escena &fila : filas) {
        idsLeidos.append(fila.id);
        numerosLeidos.append(fila.numero);
        personajesLeidos.append(fila.personajes);
    }
    QCOMPARE(idsLeidos, ids);
    QCOMPARE(numerosLeidos, numeros);
    QCOMPARE(personajesLeidos, personajes);
}

void tst_Sides::hablantes()
{
    // A cue rules the parentheticals and dialogue after it until another kind of line breaks the
    // block. d0 has no cue yet and d3 follows an action, so both are absent from the map, whereas
    // "(V.O.)" is a cue with an empty name and gives c1 and d1 an empty value.
    const QList<Renglon> renglones {
        linea("h", "scene_heading", "INT. CASA"), linea("d0", "dialogue", "Sin nadie."),
        linea("c1", "character", "(V.O.)"),       linea("d1", "dialogue", "Voz."),
        linea("c2", "character", "tomás"),        linea("p2", "parenthetical", "(bajo)"),
        linea("d2", "dialogue", "Hola."),         linea("a", "action", "Sale."),
        linea("d3", "dialogue", "Suelto.")};
    const QHash<QString, QString> esperado {
        {"c1", ""}, {"d1", ""}, {"c2", "TOMÁS"}, {"p2", "TOMÁS"}, {"d2", "TOMÁS"}};
    QCOMPARE(Sides::hablantes(renglones), esperado);
}

void tst_Sides::enRango_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("a");
    QTest::addColumn<bool>("hay");
    QTest::addColumn<QStringList>("ids");
    // Ranges run over positions in the list, not over numeric values. From 10 to 20 covers e10,
    // e12, e15 and e20, and the omitted e15 is left out.
    QTest::newRow("en orden") << "10"
                              << "20" << true << QStringList {"e10", "e12", "e20"};
    QTest::newRow("al revés") << "20"
                              << "12" << true << QStringList {"e12", "e20"};
    QTest::newRow("del derecho") << "12"
                                 << "20" << true << QStringList {"e12", "e20"};
    QTest::newRow("letra y espacio") << " 12a"
                                     << "12A" << true << QStringList {"e12a"};
    QTest::newRow("uno solo") << "12"
                              << "12" << true << QStringList {"e12"};
    // A known number whose scenes are all omitted gives an empty list, which differs from the
    // missing value returned for an unknown number such as 99.
    QTest::newRow("solo omitidas") << "15"
                                   << "15" << true << QStringList();
    // 30 belongs to e30 and e30b. The range ends at the first, so e12a and e30b, which lie after
    // it, stay out.
    QTest::newRow("repetido usa el primero")
        << "10"
        << "30" << true << QStringList {"e10", "e12", "e20", "e30"};
    QTest::newRow("desconocido") << "12"
                                 << "99" << false << QStringList();
}

void tst_Sides::enRango()
{
    QFETCH(QString, de);
    QFETCH(QString, a);
    QFETCH(bool, hay);
    QFETCH(QStringList, ids);
    const QList<Sides::Escena> filas {{"e10", "10", "", false, {}}, {"e12", "12", "", false, {}},
                                      {"e15", "15", "", true, {}},  {"e20", "20", "", false, {}},
                                      {"e30", "30", "", false, {}}, {"e12a", "12A", "", false, {}},
                                      {"e30b", "30", "", false, {}}};
    const std::optional<QStringList> rango = Sides::enRango(filas, de, a);
    QCOMPARE(rango.has_value(), hay);
    // For an unknown number there is no list to compare, and dereferencing the empty optional
    // would be undefined.
    if (rango)
        QCOMPARE(*rango, ids);
}

void tst_Sides::diasLocales_data()
{
    QTest::addColumn<QJsonObject>("configuracion");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("solo encabezados")
        << QJsonObject() << QStringList {"2024-02-05: h1 h3", "2024-02-06: h4"};
    // Duplicates add scenes to days after those placed by their headings. h1 is already on the 5th
    // and is not repeated, h4 joins it last, and h2 enters the 6th although its own date is
    // archived. Archived, unknown, non-text and badly dated entries are ignored.
    QTest::newRow("duplicados") << json(R"({"calendario_duplicados": [
        {"escenaId": "h1", "fecha": "2024-02-05"},
        {"escenaId": "h2", "fecha": "2024-02-06"},
        {"escenaId": "h4", "fecha": "2024-02-05"},
        {"escenaId": "h3", "fecha": "2024-02-07", "archivado": true},
        {"escenaId": "borrada", "fecha": "2024-02-05"},
        {"escenaId": 7, "fecha": "2024-02-05"},
        {"escenaId": "h1", "fecha": "2024-1-5"}]})")
                                << QStringList {"2024-02-05: h1 h3 h4", "2024-02-06: h4 h2"};
    QTest::newRow("no es lista") << json(R"({"calendario_duplicados": {"escenaId": "h1"}})")
                                 << QStringList {"2024-02-05: h1 h3", "2024-02-06: h4"};
}

void tst_Sides::diasLocales()
{
    QFETCH(QJsonObject, configuracion);
    QFETCH(QStringList, esperado);
    // h4 comes first here but has the later date, so the days must be sorted. h2 is archived, h5
    // carries a time, h6 lacks zero padding and x is no heading: none of them gives a day.
    const QList<Renglon> renglones {
        linea("h4", "scene_heading", "D", json(R"({"fechaRodaje": "2024-02-06"})")),
        linea("h1", "scene_heading", "A", json(R"({"fechaRodaje": "2024-02-05"})")),
        linea("h2", "scene_heading", "B",
              json(R"({"fechaRodaje": "2024-02-05", "archivadoCalendario": true})")),
        linea("h3", "scene_heading", "C", json(R"({"fechaRodaje": "2024-02-05"})")),
        linea("h5", "scene_heading", "E", json(R"({"fechaRodaje": "2024-01-05T09:00"})")),
        linea("h6", "scene_heading", "F", json(R"({"fechaRodaje": "2024-1-5"})")),
        linea("x", "action", "G", json(R"({"fechaRodaje": "2024-02-09"})"))};
    QStringList leidos;
    for (const Sides::Dia &dia : Sides::diasLocales(renglones, configuracion))
        leidos.append(dia.fecha + u": " + dia.escenas.join(u' '));
    QCOMPARE(leidos, esperado);
    // Duplicates refer to scenes by id, so a script without headings has no days even when the
    // configuration lists some.
    QVERIFY(Sides::diasLocales({linea("a", "action", "x")}, configuracion).isEmpty());
}

void tst_Sides::encabezado_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("numeros");
    QTest::addColumn<QString>("resaltar");
    QTest::addColumn<QString>("esperado");
    // Forty accented letters take 80 bytes in UTF-8, so this title shows that the limit counts
    // characters. Forty fit whole; the 41st is replaced by three dots.
    const QString cuarenta = QString(u"ñ"_s).repeated(39) + u"é";
    QTest::newRow("ejemplo") << u"La casa"_s << QStringList {"3", "4", "7A"} << u"TOMÁS"_s
                             << u"SIDES · La casa · Escs. 3, 4, 7A · TOMÁS"_s;
    QTest::newRow("una") << u"La casa"_s << QStringList {"3"} << QString()
                         << u"SIDES · La casa · Esc. 3"_s;
    // The singular "Esc." is for exactly one scene; zero takes the plural and leaves the list
    // blank.
    QTest::newRow("ninguna") << u"La casa"_s << QStringList() << QString()
                             << u"SIDES · La casa · Escs. "_s;
    QTest::newRow("título de 40") << cuarenta << QStringList {"1", "2"} << QString()
                                  << u"SIDES · "_s + cuarenta + u" · Escs. 1, 2"_s;
    QTest::newRow("título de 41") << cuarenta + u"x" << QStringList {"1", "2"} << QString()
                                  << u"SIDES · "_s + cuarenta + u"... · Escs. 1, 2"_s;
    QStringList quince;
    for (int i = 1; i <= 15; ++i)
        quince.append(QString::number(i));
    // Fifteen numbers are one too many for this header: 1 to 14 stay and "…" follows directly,
    // with no comma before it.
    QTest::newRow("quince") << u"T"_s << quince << QString()
                            << u"SIDES · T · Escs. "_s + quince.mid(0, 14).join(u", ") + u"…";
}

void tst_Sides::encabezado()
{
    QFETCH(QString, titulo);
    QFETCH(QStringList, numeros);
    QFETCH(QString, resaltar);
    QFETCH(QString, esperado);
    // An empty column stands for no highlighted character, which removes the last part of the
    // header together with its separator.
    const std::optional<QString> personaje
        = resaltar.isEmpty() ? std::nullopt : std::optional<QString>(resaltar);
    QCOMPARE(Sides::encabezado(titulo, numeros, personaje), esperado);
}

REGISTRAR_PRUEBA_SIN_GUI(tst_Sides)
#include "tst_Sides.moc"
