/*
 * Checks how a scene heading is split into prefix, location and time of day, and how each part is
 * replaced without disturbing the others. The first three tests are tables of a heading and its
 * expected rewrite. unSoloPrefijo then passes one heading through the index parser, the set list
 * and the rename, so that a prefix rule changed in one of them alone shows up as a mismatch. The
 * last test renames a set over a whole list of lines and checks what must survive on each line.
 */
#include "escenas/IndiceEscenas.h"
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QTest>

namespace {

// Builds a heading as a single unstyled run, the same shape a renamed heading ends up with.
Renglon cabecera(const QString &id, const QString &texto)
{
    return Renglon(id, "scene_heading", {Tramo {texto, {}}});
}

} // namespace

// Rewriting the prefix, location and time of day of scene headings, and renaming a set.
class tst_DesgloseEncabezados : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conPrefijo_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("otro prefijo") << "INT. CASA - DÍA"
                                      << "EXT."
                                      << "EXT. CASA - DÍA";
        QTest::newRow("sin prefijo") << "CASA - DÍA"
                                     << "EXT."
                                     << "EXT. CASA - DÍA";
        // With nothing to keep, the result is still the prefix plus its separating blank.
        QTest::newRow("vacío") << ""
                               << "EXT."
                               << "EXT. ";
        // The whole compound prefix is replaced, in lower case too. Matching only the first letter
        // would leave "/e." in the text. The rest keeps its case.
        QTest::newRow("compuesto") << "i/e. casa"
                                   << "INT./EXT."
                                   << "INT./EXT. casa";
        QTest::newRow("con espacios en la barra") << "int. / ext. PATIO"
                                                  << "INT."
                                                  << "INT. PATIO";
        // Without a full stop or a blank after the letters, EXT is part of the word, so the new
        // prefix is added in front instead of replacing it.
        QTest::newRow("sin punto ni blanco") << "EXTCASA"
                                             << "INT."
                                             << "INT. EXTCASA";
        // The full stop alone ends a prefix. The rewrite puts in the blank that was missing,
        // unlike conLocacion, which leaves the prefix spacing as it was.
        QTest::newRow("prefijo sin blanco") << "INT.CASA"
                                            << "EXT."
                                            << "EXT. CASA";
        // A word that merely starts with a prefix's letters keeps them.
        QTest::newRow("palabra que empieza como prefijo") << "ESTUDIO - DÍA"
                                                          << "INT."
                                                          << "INT. ESTUDIO - DÍA";
        QTest::newRow("INTERIOR") << "INTERIOR - DÍA"
                                  << "EXT."
                                  << "EXT. INTERIOR - DÍA";
        // White space ahead of the prefix does not hide it.
        QTest::newRow("blancos delante") << "  INT. CASA - DÍA"
                                         << "EXT."
                                         << "EXT. CASA - DÍA";
    }
    void conPrefijo()
    {
        QFETCH(QString, encabezado);
        QFETCH(QString, nuevo);
        QTEST(Desglose::conPrefijo(encabezado, nuevo), "resultado");
    }

    void conLocacion_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("nueva");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("con tiempo") << "INT. CASA - DÍA"
                                    << "OFICINA"
                                    << "INT. OFICINA - DÍA";
        // Only the location is replaced: no blank appears after "INT." and no time of day is
        // added.
        QTest::newRow("sin blanco ni tiempo") << "INT.CASA"
                                              << "OFICINA"
                                              << "INT.OFICINA";
        // The location runs up to the last " - ", so "CASA - NOCHE" is replaced as a whole and
        // only FLASHBACK stays as the time.
        QTest::newRow("hasta el último separador") << "INT. CASA - NOCHE - FLASHBACK"
                                                   << "OFICINA"
                                                   << "INT. OFICINA - FLASHBACK";
        // A location made only of blanks and tabs leaves the heading as it was, so the set name
        // cannot be wiped out this way.
        QTest::newRow("en blanco") << "INT. CASA - DÍA"
                                   << " \t "
                                   << "INT. CASA - DÍA";
        // The new name loses its outer blanks but keeps its case: "  Oficina Norte " goes in as
        // "Oficina Norte".
        QTest::newRow("recortada y en su caja") << "EXT. CASA - DÍA"
                                                << "  Oficina Norte "
                                                << "EXT. Oficina Norte - DÍA";
        QTest::newRow("sin prefijo") << "CASA - DÍA"
                                     << "PATIO"
                                     << "PATIO - DÍA";
        // Leading blanks are kept here, while conPrefijo drops them along with the old prefix.
        QTest::newRow("blancos delante") << "  INT. CASA - DÍA"
                                         << "OFICINA"
                                         << "  INT. OFICINA - DÍA";
        QTest::newRow("palabra que empieza como prefijo") << "ESTUDIO - DÍA"
                                                          << "OFICINA"
                                                          << "OFICINA - DÍA";
        // This character takes two UTF-16 units in a QString. Counting it as one when cutting
        // would leave half of it behind in the heading.
        QTest::newRow("fuera del plano básico")
            << QString::fromUtf8("INT. \U0001F3E0 - DÍA") << "OFICINA"
            << "INT. OFICINA - DÍA";
        QTest::newRow("solo prefijo") << "INT. "
                                      << "OFICINA"
                                      << "INT. OFICINA";
    }
    void conLocacion()
    {
        QFETCH(QString, encabezado);
        QFETCH(QString, nueva);
        QTEST(Desglose::conLocacion(encabezado, nueva), "resultado");
    }

    void conTiempo_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("con tiempo") << "INT. CASA - DÍA"
                                    << "INT. CASA - NOCHE.";
        // The old time goes together with its full stop and trailing blanks, so the result ends in
        // one full stop and not two.
        QTest::newRow("con punto final") << "INT. CASA - DÍA.  "
                                         << "INT. CASA - NOCHE.";
        QTest::newRow("sin tiempo") << "INT. CASA"
                                    << "INT. CASA - NOCHE.";
        // Only what follows the last separator counts as the time: LLUVIA is replaced and DÍA
        // stays.
        QTest::newRow("dos separadores") << "INT. CASA - DÍA - LLUVIA"
                                         << "INT. CASA - DÍA - NOCHE.";
    }
    void conTiempo()
    {
        QFETCH(QString, encabezado);
        QTEST(Desglose::conTiempo(encabezado, "NOCHE"), "resultado");
    }

    // The scene index, the set list and the rewrites read the same prefix.
    void unSoloPrefijo_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("locacion");
        QTest::newRow("ESTUDIO") << "ESTUDIO - DÍA"
                                 << ""
                                 << "ESTUDIO";
        QTest::newRow("blancos delante") << "  int. casa - día"
                                         << "INT."
                                         << "CASA";
        QTest::newRow("EST.") << "EST. PUERTO"
                              << "EST."
                              << "PUERTO";
        // The prefix is reported as written, inner blanks included, and is not reduced to "I/E.".
        QTest::newRow("I/E") << "I / E. AUTO - NOCHE"
                             << "I / E."
                             << "AUTO";
    }
    void unSoloPrefijo()
    {
        QFETCH(QString, encabezado);
        QFETCH(QString, prefijo);
        QFETCH(QString, locacion);
        const IndiceEscenas::Encabezado partes = IndiceEscenas::analizar(encabezado);
        QCOMPARE(partes.prefijo, prefijo);
        QCOMPARE(partes.locacion, locacion);
        QList<Renglon> lineas {cabecera("h", encabezado)};
        // value(0) gives an empty set when the list is empty, so a heading that was not recognised
        // fails the comparison instead of reading out of range.
        QCOMPARE(Desglose::sets(lineas).value(0).nombre, locacion);
        // The location found by the parser is the key for the rename. If the two split the heading
        // differently, nothing would match and this would return false.
        QVERIFY(Desglose::renombrarSet(locacion, "Otra", lineas));
        // The parser gives locations in upper case, so "Otra" reads back as "OTRA" whatever case
        // the line itself holds.
        QCOMPARE(IndiceEscenas::analizar(lineas.first().texto()).locacion, "OTRA");
        QCOMPARE(IndiceEscenas::analizar(lineas.first().texto()).prefijo, prefijo);
    }

    void renombrarSet()
    {
        // A heading in three runs, one of them bold, with raw HTML and a scene number: the rename
        // has to find "Casa" in the joined text, not inside one run.
        Renglon negrita("h3", "scene_heading",
                        {Tramo {"  INT. ", {}}, Tramo {"Casa", {{"font-weight", "bold"}}},
                         Tramo {" - DÍA", {}}},
                        QStringLiteral("<b>Casa</b>"), {{"numero_escena", "3"}});
        negrita.textoOriginal = "  INT. Casa - DÍA";
        QList<Renglon> lineas {
            cabecera("h1", "INT. casa - DÍA"), Renglon("a1", "action", {Tramo {"CASA", {}}}),
            cabecera("h2", "EXT. CASA. - NOCHE"), negrita, cabecera("h4", "INT. COCINA - DÍA")};
        // Snapshot taken before any call, used to prove that refused renames and unrelated lines
        // leave everything equal.
        const QList<Renglon> antes = lineas;
        // Names are compared without regard to case, so CASA to casa is no change, and a blank
        // name is refused. Both return false and touch no line.
        QVERIFY(!Desglose::renombrarSet("CASA", "casa", lineas));
        QVERIFY(!Desglose::renombrarSet("CASA", "  ", lineas));
        QCOMPARE(lineas, antes);

        // The headings match as casa, "CASA." and Casa. The action line that says CASA is not a
        // heading and must stay, and the new name is trimmed.
        QVERIFY(Desglose::renombrarSet("CASA", " oficina ", lineas));
        QStringList textos;
        for (const Renglon &r : std::as_const(lineas))
            textos.append(r.texto());
        QCOMPARE(textos,
                 (QStringList {"INT. oficina - DÍA", "CASA", "EXT. oficina - NOCHE",
                               "  INT. oficina - DÍA", "INT. COCINA - DÍA"}));
        const Renglon &cambiado = lineas.at(3);
        // The three runs collapse into one plain run, so the bold on the old name is lost, while
        // the leading blanks survive.
        QCOMPARE(cambiado.tramos, (QList<Tramo> {Tramo {"  INT. oficina - DÍA", {}}}));
        // The raw HTML still spelled the old name, so it must be dropped or it would contradict
        // the new text.
        QVERIFY(!cambiado.htmlCrudo);
        QCOMPARE(cambiado.id, "h3");
        QCOMPARE(cambiado.tipo, "scene_heading");
        QCOMPARE(cambiado.resto, negrita.resto);
        // The original text keeps the old name: a rename changes the current text only.
        QCOMPARE(cambiado.textoOriginal, negrita.textoOriginal);
        QCOMPARE(lineas.at(4), antes.at(4));
        QCOMPARE(lineas.at(1), antes.at(1));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DesgloseEncabezados)
#include "tst_DesgloseEncabezados.moc"
