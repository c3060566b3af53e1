/*
 * Exercises the shooting calendar as a plain value, without windows or service: it is built from
 * script lines, a configuration object and a table of eighths per scene, then edited or read. The
 * first cases change scene groups and look in three places: the attribute on the lines, the group
 * records, and the configuration arrays that the change hands back to be saved. An edit that
 * succeeds returns no value, and a refused one returns the reason as text. The last case is a
 * table of reads, in which a short textual query picks the call and its answer is compared as
 * text.
 */
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A scene heading with its text in a single unformatted run. `resto` carries the attributes the
// calendar works on, such as the group, shooting date or order; left out, the scene is ungrouped
// and undated.
Renglon encabezado(const QString &id, const QString &texto, QJsonObject resto = {})
{
    return Renglon(id, QStringLiteral("scene_heading"), {Tramo {texto, {}}}, std::nullopt, resto);
}

// A line that is not a heading. It is put between scenes to show that such lines yield no strip
// and do not disturb grouping.
Renglon accion(const QString &id)
{
    return Renglon(id, QStringLiteral("action"), {Tramo {QStringLiteral("Algo pasa."), {}}});
}

// A configuration with the groups array and nothing else, so a case built on it has no duplicates,
// banners or start date.
QJsonObject conGrupos(const QJsonArray &grupos)
{
    return QJsonObject {{"grupos_escenas", grupos}};
}

// Reads the raw attribute from the line, not the calendar's own view of it: a line may still name
// a group that `grupoDe` does not count. An unknown id and a line without the attribute both give
// an empty text.
QString grupoDeLinea(const CalendarioRodaje &calendario, const QString &id)
{
    for (const Renglon &renglon : calendario.renglones) {
        if (renglon.id == id)
            return renglon.resto.value("grupoEscenas").toString();
    }
    return {};
}

// Scene numbers by heading id, as quoted in refusals: a complaint about "b" speaks of "La escena
// 2".
const QHash<QString, QString> numeros {{"a", "1"}, {"b", "2"}, {"c", "3"}};

// There is no default branch, so a compiler can warn when a new kind is added. The empty text at
// the end is only reached by a value outside the three listed.
QString nombreTipo(CalendarioRodaje::Tipo tipo)
{
    switch (tipo) {
    case CalendarioRodaje::Tipo::escena:
        return QStringLiteral("escena");
    case CalendarioRodaje::Tipo::duplicado:
        return QStringLiteral("duplicado");
    case CalendarioRodaje::Tipo::banner:
        return QStringLiteral("banner");
    }
    return {};
}

// "escena a - 0" for an unscheduled scene strip at order 0; archived strips end in " archivado".
QString describir(const QList<CalendarioRodaje::Item> &items)
{
    QStringList partes;
    for (const CalendarioRodaje::Item &item : items) {
        // The three texts fill %1 to %3 in one call; the order and the archived mark then take the
        // lowest place still free, %4 and %5. A duplicate reads "duplicado d1 2024-03-04 1".
        partes.append(QStringLiteral("%1 %2 %3 %4%5")
                          .arg(nombreTipo(item.tipo), item.id, item.fecha.value_or(u"-"_s))
                          .arg(item.orden)
                          .arg(item.archivado ? u" archivado"_s : QString()));
    }
    return partes.join(u"; ");
}

// The answer of one read of the calendar, as text, so one table holds every kind of read.
QString leer(const CalendarioRodaje &c, const QString &consulta)
{
    // A query is a word and, for most kinds, an argument after one space, as in "items
    // 2024-03-04".
    const QStringList partes = consulta.split(u' ');
    if (partes.at(0) == u"todos")
        return describir(c.todos());
    // "-" asks for the column of undated strips, which the calendar takes as a missing date. It is
    // the same sign that `describir` writes for one.
    if (partes.at(0) == u"items")
        return describir(
            c.items(partes.value(1) == u"-" ? std::nullopt : std::optional(partes.value(1))));
    if (partes.at(0) == u"fechas")
        return c.fechasConStrips().join(u" ");
    // The answer is in minutes, in spite of the method's name.
    if (partes.at(0) == u"horas")
        return QString::number(c.horasDeDia(partes.value(1), std::nullopt, {}));
    if (partes.at(0) == u"octavos")
        return QString::number(c.octavosDeDia(partes.value(1), std::nullopt, {}));
    // "ninguno" stands for a date without a shooting day number, which keeps it apart from any
    // number, zero included.
    if (partes.at(0) == u"dia") {
        const std::optional<qint64> numero = c.numeroDeDia(partes.value(1));
        return numero ? QString::number(*numero) : u"ninguno"_s;
    }
    // A misspelt query gives a text that no row expects, so the row fails instead of passing
    // unnoticed.
    return u"consulta desconocida"_s;
}

} // namespace

// The calendar's scene groups: how scenes are grouped, refused, taken out and dissolved, and
// which configuration arrays a change hands back to save.
class tst_CalendarioRodaje : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dosEscenasCompatiblesFormanUnGrupoNuevo()
    {
        const QJsonArray existentes {QJsonObject {{"id", "gviejo"}, {"color", "#93C5FD"}}};
        // Scenes "a" and "c" share place and time although they differ in case, in a final full
        // stop and in INT against EXT. Scene "b" shares only the time and is not asked for.
        CalendarioRodaje c({encabezado("a", "INT. CASA DE ANA - NOCHE"), accion("x"),
                            encabezado("b", "EXT. PARQUE - NOCHE"),
                            encabezado("c", "ext. Casa de Ana. - noche")},
                           conGrupos(existentes), {});
        QCOMPARE(c.editarGrupo(std::nullopt, {"c", "a"}, numeros), std::nullopt);

        QCOMPARE(c.grupos.size(), 2);
        const QJsonObject nuevo = c.grupos.last();
        // `QJsonObject` returns its keys sorted, so this list is alphabetical and says nothing
        // about the order in which they were set.
        QCOMPARE(nuevo.keys(), (QStringList {"color", "id", "nombre"}));
        // The id is generated, so only its shape can be checked: a "g" and six letters from a to
        // f.
        QVERIFY(QRegularExpression("^g[a-f]{6}$").match(nuevo.value("id").toString()).hasMatch());
        QCOMPARE(nuevo.value("nombre").toString(), u"Casa De Ana");
        // A colour stored in capitals is not the palette text itself, so it is not in use.
        QCOMPARE(nuevo.value("color").toString(), u"#93c5fd");
        QCOMPARE(grupoDeLinea(c, "a"), nuevo.value("id").toString());
        QCOMPARE(grupoDeLinea(c, "c"), nuevo.value("id").toString());
        QCOMPARE(grupoDeLinea(c, "b"), QString());
        // Only the array that changed is handed back, and it comes whole: the old record and the
        // new one, not just the addition.
        QCOMPARE(c.cambiosConfiguracion().keys(), QStringList {"grupos_escenas"});
        QCOMPARE(c.cambiosConfiguracion().value("grupos_escenas").toArray().size(), 2);
    }

    void elColorNuevoEsElPrimeroSinUsar_data()
    {
        QTest::addColumn<QStringList>("usados");
        QTest::addColumn<QString>("esperado");
        // The rows show the start of the palette: with nothing used the first colour is taken, and
        // with that one in use the second.
        QTest::newRow("ninguno") << QStringList() << "#93c5fd";
        QTest::newRow("el primero") << QStringList {"#93c5fd"} << "#86efac";
        // The used colours are listed in reverse palette order, because what counts is whether a
        // colour is used, not where.
        QTest::newRow("dos") << QStringList {"#86efac", "#93c5fd"} << "#fca5a5";
        // With no colour free, the choice goes round by the number of records: eight existing
        // groups lead back to the first colour, and nine lead to the second.
        QTest::newRow("los ocho") << CalendarioRodaje::coloresGrupos << "#93c5fd";
        QTest::newRow("nueve registros")
            << (CalendarioRodaje::coloresGrupos + QStringList {"#000000"}) << "#86efac";
    }
    void elColorNuevoEsElPrimeroSinUsar()
    {
        QFETCH(QStringList, usados);
        QFETCH(QString, esperado);
        QJsonArray grupos;
        // The ids only need to differ from one another, so each is made from its colour.
        for (const QString &color : usados)
            grupos.append(QJsonObject {{"id", QString("x" + color)}, {"color", color}});
        CalendarioRodaje c({encabezado("a", "INT. CASA - DIA"), encabezado("b", "INT. CASA - DIA")},
                           conGrupos(grupos), {});
        QCOMPARE(c.editarGrupo(std::nullopt, {"a", "b"}, numeros), std::nullopt);
        QCOMPARE(c.grupos.last().value("color").toString(), esperado);
    }

    void unaEscenaIncompatibleNoCambiaNada_data()
    {
        QTest::addColumn<QString>("otra");
        QTest::addColumn<QJsonObject>("restoReferencia");
        QTest::addColumn<QJsonObject>("restoOtra");
        QTest::addColumn<QString>("motivo");
        // The closing sentence that all the refusals below share; it is appended to the part that
        // differs.
        const QString final = QStringLiteral(" Sólo se agrupan fragmentos de la misma situación.");
        QTest::newRow("otra locación") << "EXT. PARQUE - NOCHE" << QJsonObject() << QJsonObject()
                                       << "La escena 2 es en otra locación (PARQUE)." + final;
        // A heading without a place cannot name one, so the reason comes without the parentheses.
        QTest::newRow("sin locación") << "INT." << QJsonObject() << QJsonObject()
                                      << "La escena 2 es en otra locación." + final;
        // The place matches here and only the time differs. The message quotes both: the refused
        // scene's first, then that of the others.
        QTest::newRow("otro momento") << "INT. CASA - DÍA" << QJsonObject() << QJsonObject()
                                      << "La escena 2 es de DÍA y las demás de NOCHE." + final;
        // Both headings read the same, but their catalogue ids differ, and different ids outweigh
        // equal text.
        QTest::newRow("otra locación del catálogo")
            << "INT. CASA - NOCHE" << QJsonObject {{"locacionCatalogoId", "l1"}}
            << QJsonObject {{"locacionCatalogoId", "l2"}}
            << "La escena 2 es en otra locación (CASA)." + final;
    }
    void unaEscenaIncompatibleNoCambiaNada()
    {
        QFETCH(QString, otra);
        QFETCH(QJsonObject, restoReferencia);
        QFETCH(QJsonObject, restoOtra);
        QFETCH(QString, motivo);
        // "a" is the reference the other scene is measured against, always CASA at NOCHE; the rows
        // vary "b" and the attributes of both.
        const QList<Renglon> renglones {encabezado("a", "INT. CASA - NOCHE", restoReferencia),
                                        encabezado("b", otra, restoOtra)};
        CalendarioRodaje c(renglones, {}, {});
        QCOMPARE(c.editarGrupo(std::nullopt, {"a", "b"}, numeros), std::optional(motivo));
        // The whole list is compared, so a refusal that had already marked the first scene would
        // be caught.
        QCOMPARE(c.renglones, renglones);
        QVERIFY(c.grupos.isEmpty());
        QVERIFY(c.cambiosConfiguracion().isEmpty());
    }

    void acentosYMayusculasNoSeparanLocaciones_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("acentos") << "INT. CAFETERÍA - DÍA"
                                 << "INT. CAFETERIA - DIA";
        // Runs of spaces count as one, and "anochecer" is taken as the same time as "NOCHE".
        QTest::newRow("espacios") << "INT. CASA   DE ANA - NOCHE"
                                  << "int. casa de ana - anochecer";
        // "CONTINUO" names neither day nor night, so it does not clash with either scene's time
        // and the pair may be grouped.
        QTest::newRow("momento otro") << "INT. CASA - CONTINUO"
                                      << "INT. CASA - NOCHE";
    }
    void acentosYMayusculasNoSeparanLocaciones()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Asks the rule directly, without a calendar. No value means that the two scenes may go
        // together; the last argument is the number a refusal would quote.
        QCOMPARE(CalendarioRodaje::motivoIncompatible(encabezado("a", a), encabezado("b", b), "2"),
                 std::nullopt);
    }

    void separarEnUnGrupoDeDosLoDisuelve()
    {
        const QJsonArray grupos {QJsonObject {{"id", "g1"}, {"nombre", "Casa"}}};
        CalendarioRodaje c({encabezado("a", "INT. CASA - DIA", {{"grupoEscenas", "g1"}}),
                            encabezado("b", "INT. CASA - DIA", {{"grupoEscenas", "g1"}})},
                           conGrupos(grupos), {});
        // `miembros` takes a scene id, not a group id, and the scene itself is part of the answer.
        QCOMPARE(c.miembros("a"), (QStringList {"a", "b"}));
        // Taking "a" out would leave "b" alone, and a group needs two scenes, so "b" loses its
        // mark as well.
        c.separar("a");
        QCOMPARE(grupoDeLinea(c, "a"), QString());
        QCOMPARE(grupoDeLinea(c, "b"), QString());
        // A scene without a group is its own only member, so callers get a list that is not empty.
        QCOMPARE(c.miembros("b"), QStringList {"b"});
        // The record stays, so nothing of the configuration changes.
        QCOMPARE(c.grupos.size(), 1);
        QVERIFY(c.cambiosConfiguracion().isEmpty());
    }

    void unGrupoDelGuionGuardaExcluidasEIgnorado()
    {
        // `delGuion` makes the difference from the case before: for such a group, what is taken
        // out is also written down in its record.
        const QJsonArray grupos {QJsonObject {{"id", "g1"}, {"delGuion", true}}};
        const QJsonObject en {{"grupoEscenas", "g1"}};
        CalendarioRodaje c({encabezado("a", "INT. CASA - DIA", en),
                            encabezado("b", "INT. CASA - DIA", en),
                            encabezado("c", "INT. CASA - DIA", en)},
                           conGrupos(grupos), {});
        // Two of the three scenes remain, so the group lives on: the record notes "c" as excluded
        // and is not yet marked as ignored.
        c.separar("c");
        QCOMPARE(c.grupos.first().value("excluidas").toArray(), QJsonArray {"c"});
        QVERIFY(!c.grupos.first().contains("ignorado"));
        // Dissolving the whole group keeps the record and marks it ignored, while the mark on the
        // lines goes.
        c.desagrupar("g1");
        QCOMPARE(c.grupos.first().value("ignorado"), QJsonValue(true));
        QCOMPARE(grupoDeLinea(c, "a"), QString());
        // The array to be saved holds the same record as the one in memory, with both the
        // exclusion and the ignored mark.
        QCOMPARE(c.cambiosConfiguracion().value("grupos_escenas").toArray().first().toObject(),
                 c.grupos.first());
    }

    void losMiembrosTomanLaProgramacionDelPrimero()
    {
        // The two scenes disagree on purpose: "a" has a date, order 4 and a pin, while "b" has
        // order 9, is archived and belongs to a unit.
        const QJsonObject primera {
            {"fechaRodaje", "2026-03-02"}, {"ordenCalendario", 4}, {"fijadoCalendario", true}};
        const QJsonObject otra {
            {"ordenCalendario", 9}, {"archivadoCalendario", true}, {"unidad", "u2"}};
        CalendarioRodaje c(
            {encabezado("a", "INT. CASA - DIA", primera), encabezado("b", "INT. CASA - DIA", otra)},
            {}, {});
        // "b" is named first, yet "a" sets the schedule: the first member is the one that comes
        // first in the script, not in this list.
        QCOMPARE(c.editarGrupo(std::nullopt, {"b", "a"}, numeros), std::nullopt);
        const QJsonObject &b = c.renglones.at(1).resto;
        QCOMPARE(b.value("fechaRodaje").toString(), u"2026-03-02");
        QCOMPARE(b.value("ordenCalendario").toInt(), 4);
        // "a" is not archived, so the mark is removed from "b" rather than left over. The pin is
        // not passed on, and the unit, which is no part of the schedule, stays.
        QVERIFY(!b.contains("archivadoCalendario"));
        QVERIFY(!b.contains("fijadoCalendario"));
        QCOMPARE(b.value("unidad").toString(), u"u2");
    }

    // One stray value in the array neither hides the other groups nor makes the next change
    // write them away; an untouched array is never written.
    void unElementoMaloConservaLosDemasGrupos()
    {
        // The 7 is not an object, so it cannot be a group. It is skipped on reading, which leaves
        // one group out of two elements.
        const QJsonArray grupos {7, QJsonObject {{"id", "g1"}, {"nombre", "Casa"}}};
        const QJsonObject en {{"grupoEscenas", "g1"}};
        CalendarioRodaje c(
            {encabezado("a", "INT. CASA - DIA", en), encabezado("b", "INT. CASA - DIA", en)},
            conGrupos(grupos), {});
        QCOMPARE(c.grupos.size(), 1);
        QVERIFY(c.grupoDe("a").has_value());
        // Both scenes already agree, so this finds nothing to align, and the array with the stray
        // value is not offered for saving.
        c.sincronizarProgramacion("g1");
        QVERIFY(c.cambiosConfiguracion().isEmpty());
        c.cambiarGrupo("g1", QStringLiteral("  Cocina  "), std::nullopt);
        const QJsonArray guardado = c.cambiosConfiguracion().value("grupos_escenas").toArray();
        // Once a real change has to be written, the array is built from the groups that were read:
        // "g1" is there, with its name trimmed, and the 7 is not.
        QCOMPARE(guardado.size(), 1);
        QCOMPARE(guardado.first().toObject().value("nombre").toString(), u"Cocina");
    }

    void renombrarYRecolorear_data()
    {
        // A missing value leaves that field as it is, which differs from a name that is present
        // but blank.
        QTest::addColumn<std::optional<QString>>("nombre");
        QTest::addColumn<std::optional<QString>>("color");
        QTest::addColumn<QString>("nombreFinal");
        QTest::addColumn<QString>("colorFinal");
        QTest::newRow("recortado")
            << std::optional<QString>(" Calle ") << std::optional<QString>() << "Calle"
            << "#fca5a5";
        // A name of nothing but spaces is empty after trimming; it is ignored and the old one
        // stays.
        QTest::newRow("vacío") << std::optional<QString>("   ") << std::optional<QString>()
                               << "Casa"
                               << "#fca5a5";
        // Names are cut at 100 characters, so the last 20 of these 120 are dropped.
        QTest::newRow("largo") << std::optional(QString(120, u'é')) << std::optional<QString>()
                               << QString(100, u'é') << "#fca5a5";
        // The limit counts characters as a reader sees them. Each family is three emojis held
        // together by two joiners, 8 UTF-16 units, so 100 of them keep 800 units and none is cut
        // in half.
        QTest::newRow("emojis") << std::optional(QString("👩‍👩‍👧").repeated(101))
                                << std::optional<QString>()
                                << QString("👩‍👩‍👧").repeated(100) << "#fca5a5";
        // Colours are stored in lower case, the way the palette spells them.
        QTest::newRow("color") << std::optional<QString>() << std::optional<QString>("#86EFAC")
                               << "Casa"
                               << "#86efac";
    }
    void renombrarYRecolorear()
    {
        QFETCH(std::optional<QString>, nombre);
        QFETCH(std::optional<QString>, color);
        QFETCH(QString, nombreFinal);
        QFETCH(QString, colorFinal);
        // Two records share an id on purpose: a change goes to the first one found, and the second
        // must keep its name.
        const QJsonArray grupos {
            QJsonObject {{"id", "g1"}, {"nombre", "Casa"}, {"color", "#fca5a5"}},
            QJsonObject {{"id", "g1"}, {"nombre", "Otra"}}};
        CalendarioRodaje c({}, conGrupos(grupos), {});
        c.cambiarGrupo("g1", nombre, color);
        QCOMPARE(c.grupos.first().value("nombre").toString(), nombreFinal);
        QCOMPARE(c.grupos.first().value("color").toString(), colorFinal);
        QCOMPARE(c.grupos.last().value("nombre").toString(), u"Otra");
    }

    void editarConMenosDeDosDisuelve()
    {
        const QJsonArray grupos {QJsonObject {{"id", "g1"}}};
        const QJsonObject en {{"grupoEscenas", "g1"}};
        CalendarioRodaje c({encabezado("a", "INT. CASA - DIA", en),
                            encabezado("b", "INT. CASA - DIA", en),
                            encabezado("c", "INT. CASA - DIA", en)},
                           conGrupos(grupos), {});
        // A list of one scene cannot be a group. The edit counts as a success, but it frees the
        // scene that was listed too, not only the two left out.
        QCOMPARE(c.editarGrupo(QStringLiteral("g1"), {"a"}, numeros), std::nullopt);
        for (const QString &id : QStringList {"a", "b", "c"})
            QCOMPARE(grupoDeLinea(c, id), QString());
    }

    void unGrupoIgnoradoOUnaEscenaOmitidaNoCuentan()
    {
        const QJsonArray grupos {QJsonObject {{"id", "g1"}, {"ignorado", true}},
                                 QJsonObject {{"id", "g2"}}};
        CalendarioRodaje c(
            {encabezado("a", "INT. CASA - DIA", {{"grupoEscenas", "g1"}}),
             encabezado("b", "INT. CASA - DIA", {{"grupoEscenas", "g2"}}),
             encabezado("c", "INT. CASA - DIA", {{"grupoEscenas", "g2"}, {"omitida", true}})},
            conGrupos(grupos), {});
        // The group of "a" is marked ignored and "c" is omitted, so neither scene has a group,
        // although both lines still carry the attribute.
        QCOMPARE(c.grupoDe("a"), std::nullopt);
        QCOMPARE(c.grupoDe("c"), std::nullopt);
        QVERIFY(c.grupoDe("b").has_value());
        // "b" is the only counting scene left in "g2", and a single scene is not listed as a group
        // here.
        QVERIFY(c.miembrosPorGrupo().isEmpty());
    }

    // Reads of the strips: which strips there are, in which order, on which dates, and what a day
    // adds up to. Lines are headings "a", "b", "c" (and an action) with the attributes given.
    void lecturasDelCalendario_data()
    {
        // One set of attributes per scene; the number of sets decides how many headings the script
        // has.
        QTest::addColumn<QList<QJsonObject>>("escenas");
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("esperado");

        // Three scenes without any attributes, for rows where only the configuration or the query
        // matters.
        const QList<QJsonObject> sinClaves {{}, {}, {}};
        QTest::newRow("sin claves: una tira sin fecha por encabezado")
            << sinClaves << QJsonObject {} << u"todos"_s
            << u"escena a - 0; escena b - 0; escena c - 0"_s;
        QTest::newRow("sin claves: todas en la columna sin fecha")
            << sinClaves << QJsonObject {} << u"items -"_s
            << u"escena a - 0; escena b - 0; escena c - 0"_s;

        // The duplicate and the banner share their date and order with scene "b" of the row below,
        // so only the kind of strip can decide their sequence.
        const QJsonObject mismoOrden {
            {"calendario_duplicados",
             QJsonArray {QJsonObject {{"id", "d1"},
                                      {"escenaId", "a"},
                                      {"sufijo", "A"},
                                      {"fecha", "2024-03-04"},
                                      {"orden", 1}}}},
            {"calendario_banners",
             QJsonArray {QJsonObject {
                 {"id", "b1"}, {"texto", "Traslado"}, {"fecha", "2024-03-04"}, {"orden", 1}}}}};
        QTest::newRow("igual orden: escena, duplicado, banner")
            << QList<QJsonObject> {{}, {{"fechaRodaje", "2024-03-04"}, {"ordenCalendario", 1}}, {}}
            << mismoOrden << u"items 2024-03-04"_s
            << u"escena b 2024-03-04 1; duplicado d1 2024-03-04 1; banner b1 2024-03-04 1"_s;

        // The text "3" counts as 3, 2.9 loses its fraction and becomes 2, and "x" falls back to 0.
        // The strips come out as 3, 2, 0, so the full list keeps script order and does not sort by
        // this value.
        QTest::newRow("orden leído con indulgencia")
            << QList<QJsonObject> {{{"ordenCalendario", "3"}},
                                   {{"ordenCalendario", 2.9}},
                                   {{"ordenCalendario", "x"}}}
            << QJsonObject {} << u"todos"_s << u"escena a - 3; escena b - 2; escena c - 0"_s;

        // The duplicate points at a scene that is not in the script, so it produces no strip, not
        // even an undated one.
        QTest::newRow("duplicado de una escena borrada: nada")
            << sinClaves
            << QJsonObject {{"calendario_duplicados",
                             QJsonArray {QJsonObject {
                                 {"id", "d1"}, {"escenaId", "borrada"}, {"fecha", "2024-03-04"}}}}}
            << u"todos"_s << u"escena a - 0; escena b - 0; escena c - 0"_s;

        // "b1" has no order and reads as 0. It is archived, so it appears in the full list with
        // its mark but not among the strips of its day.
        const QJsonObject archivado {{"calendario_banners",
                                      QJsonArray {QJsonObject {{"id", "b1"},
                                                               {"texto", "Lluvia"},
                                                               {"fecha", "2024-03-04"},
                                                               {"archivado", true}},
                                                  QJsonObject {{"id", "b2"},
                                                               {"texto", "Viaje"},
                                                               {"fecha", "2024-03-04"},
                                                               {"orden", 2}}}}};
        QTest::newRow("banner archivado: en todos")
            << QList<QJsonObject> {} << archivado << u"todos"_s
            << u"banner b1 2024-03-04 0 archivado; banner b2 2024-03-04 2"_s;
        QTest::newRow("banner archivado: fuera de su día")
            << QList<QJsonObject> {} << archivado << u"items 2024-03-04"_s
            << u"banner b2 2024-03-04 2"_s;
        // Both banners fall on the 4th and the only scene on the 5th, so the 5th alone is a
        // shooting date.
        QTest::newRow("los banners no hacen fecha de rodaje")
            << QList<QJsonObject> {{{"fechaRodaje", "2024-03-05"}}} << archivado << u"fechas"_s
            << u"2024-03-05"_s;

        const QJsonObject comida {{"calendario_banners",
                                   QJsonArray {QJsonObject {{"id", "b1"},
                                                            {"texto", "COMIDA"},
                                                            {"fecha", "2024-03-04"},
                                                            {"tiempoEstimado", "1:00"}}}}};
        const QList<QJsonObject> escenaDeDosHoras {
            {{"fechaRodaje", "2024-03-04"}, {"tiempoRodaje", "2:00"}}};
        // The times written on the banner and the scene are added up as 60 and 120 minutes.
        QTest::newRow("comida de 1:00 y escena de 2:00: 180 minutos")
            << escenaDeDosHoras << comida << u"horas 2024-03-04"_s << u"180"_s;
        // Only scene "a" falls on that day, with the 5 eighths it is given in the table passed to
        // the calendar; the meal adds nothing.
        QTest::newRow("los octavos no cuentan banners")
            << escenaDeDosHoras << comida << u"octavos 2024-03-04"_s << u"5"_s;

        const QJsonObject inicio {{"calendario_fecha_inicio_prod", "2024-03-04"}};
        QTest::newRow("primer día de rodaje")
            << sinClaves << inicio << u"dia 2024-03-04"_s << u"1"_s;
        // Sunday the 10th is the default weekly day off: it takes no number and Monday the 11th
        // is the seventh shooting day, not the eighth.
        QTest::newRow("un día libre no cuenta")
            << sinClaves << inicio << u"dia 2024-03-10"_s << u"ninguno"_s;
        QTest::newRow("el lunes tras el día libre")
            << sinClaves << inicio << u"dia 2024-03-11"_s << u"7"_s;
        // The day just before the start gets no number at all, rather than zero or a negative one.
        QTest::newRow("antes del inicio, sin número")
            << sinClaves << inicio << u"dia 2024-03-03"_s << u"ninguno"_s;
        QTest::newRow("sin inicio, sin número")
            << sinClaves << QJsonObject {} << u"dia 2024-03-04"_s << u"ninguno"_s;
    }

    void lecturasDelCalendario()
    {
        QFETCH(QList<QJsonObject>, escenas);
        QFETCH(QJsonObject, configuracion);
        QFETCH(QString, consulta);
        QFETCH(QString, esperado);

        QList<Renglon> renglones;
        // Rows may have three scenes at most, since a fourth would index past this list. A row
        // without scenes gives an empty script.
        const QStringList ids {"a", "b", "c"};
        for (qsizetype i = 0; i < escenas.size(); ++i) {
            renglones.append(encabezado(ids.at(i), "INT. CASA - DÍA", escenas.at(i)));
            // An action follows each heading, so the rows that list strips also show that actions
            // do not become strips.
            renglones.append(accion("x" + ids.at(i)));
        }
        // The last argument gives the eighths by scene id. Scene "c" has no entry, so a scene
        // without a length is present in the rows that have three.
        const CalendarioRodaje c(renglones, configuracion, {{"a", 5}, {"b", 3}});
        QCOMPARE(leer(c, consulta), esperado);
    }
};

// The generated meta-object code is included right after this, because the class with `Q_OBJECT`
// is not in a header.
REGISTRAR_PRUEBA(tst_CalendarioRodaje)
#include "tst_CalendarioRodaje.moc"
