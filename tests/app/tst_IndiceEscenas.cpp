/*
 * Checks the rows of a scene index: page, length in eighths, number, bookmark, open notes and the
 * parts of the heading. Most tests hand over invented positions and lines, so each rule is seen
 * alone; the last one lays out a script in the real text view and compares the rows with the
 * positions it reports. Sheets repeat every 828 units, of which 648 hold text, so one eighth is 81
 * units, and the strip between the text of two sheets is not counted as length.
 */
#include "escenas/IndiceEscenas.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

using Escenas = QList<Paginacion::Escena>;

// The text goes in as a single unstyled run, and the extra fields, such as notes, bookmark or
// scene number, travel in the last argument.
Renglon linea(const QString &id, const QString &tipo, const QString &texto,
              const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

Renglon encabezado(const QString &id, const QString &texto, const QJsonObject &resto = {})
{
    return linea(id, QStringLiteral("scene_heading"), texto, resto);
}

QJsonObject notas(const QJsonArray &entradas)
{
    return {{QStringLiteral("notas"), entradas}};
}

// Open because it has no resolved entry; the one below it has one and so counts as closed.
const QJsonObject notaAbierta {{"id", "n1"}, {"contenido", "Revisar"}};
const QJsonObject notaResuelta {{"id", "n2"}, {"resuelta", QJsonObject {{"por", "Ana"}}}};

} // namespace

// Scene rows and heading parsing, on given positions and on scripts the real text view lays out.
class tst_IndiceEscenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filasDePosiciones_data()
    {
        QTest::addColumn<Escenas>("escenas");
        QTest::addColumn<double>("fin");
        QTest::addColumn<QList<qint64>>("paginas");
        QTest::addColumn<QStringList>("octavos");

        // The first scene spans 900 - 72 = 828 and crosses one sheet. Less the strip of 828 - 648
        // = 180 that leaves 648, which is 8 eighths, a full page. The last scene measures 1000 -
        // 900 = 100, or 1.23 eighths, which rounds to 1.
        QTest::newRow("de página a página, 1") << Escenas {{72, "a"}, {900, "b"}} << 1000.0
                                               << QList<qint64> {1, 2} << QStringList {"1", "1/8"};
        // No sheet is crossed, so 424 - 100 = 324 is used whole: 324 / 81 = 4 eighths. The last
        // scene has 76 / 81 = 0.94, which rounds to 1.
        QTest::newRow("media página, 4/8") << Escenas {{100, "a"}, {424, "b"}} << 500.0
                                           << QList<qint64> {1, 1} << QStringList {"4/8", "1/8"};
        // The distance of 200 is nearly all strip: 200 - 180 = 20, or 0.25 eighths. That rounds to
        // 0 and is raised to the minimum of 1, as is the last scene, whose length is 0.
        QTest::newRow("un salto de hoja casi vacío, 1/8")
            << Escenas {{700, "a"}, {900, "b"}} << 900.0 << QList<qint64> {1, 2}
            << QStringList {"1/8", "1/8"};
        // 202.5 / 81 is exactly 2.5, which pins down that halves round up.
        QTest::newRow("dos octavos y medio redondean a 3")
            << Escenas {{0, "a"}, {202.5, "b"}} << 202.5 << QList<qint64> {1, 1}
            << QStringList {"3/8", "1/8"};
        // An end of 0 stands for text not laid out yet. It lies before the last heading, so the
        // length comes out negative and the minimum of 1 applies.
        QTest::newRow("la última sin disposición, 1/8")
            << Escenas {{72, "a"}, {900, "b"}} << 0.0 << QList<qint64> {1, 2}
            << QStringList {"1", "1/8"};
        // The end is at 1548, one sheet after the start. 1548 - 72 = 1476, less one strip of 180,
        // leaves 1296, which is 16 eighths or two pages.
        QTest::newRow("la última acaba al final del texto")
            << Escenas {{72, "a"}} << 72.0 + 828 + 648 << QList<qint64> {1} << QStringList {"2"};
        // Scenes are not sorted by position. The first one ends at 100, before its own start at
        // 900, and gets the minimum. The second runs from 100 to 1000: 900 - 180 = 720, or 8.89
        // eighths, which rounds to 9 and is written as 1 1/8.
        QTest::newRow("la siguiente se toma como viene, no por posición")
            << Escenas {{900, "a"}, {100, "b"}} << 1000.0 << QList<qint64> {2, 1}
            << QStringList {"1/8", "1 1/8"};
    }

    void filasDePosiciones()
    {
        QFETCH(Escenas, escenas);
        QFETCH(double, fin);
        QFETCH(QList<qint64>, paginas);
        QFETCH(QStringList, octavos);

        QList<Renglon> renglones;
        // The lines are matched to the scenes by id, so each scene gets a heading with its own.
        for (const Paginacion::Escena &escena : escenas)
            renglones.append(encabezado(escena.id, QStringLiteral("INT. CASA - DÍA")));
        const QList<FilaEscena> filas = IndiceEscenas::filas(escenas, fin, renglones);
        QCOMPARE(filas.size(), escenas.size());
        for (qsizetype i = 0; i < filas.size(); ++i) {
            QCOMPARE(filas.at(i).id, escenas.at(i).id);
            QCOMPARE(filas.at(i).pagina, paginas.at(i));
            QCOMPARE(IndiceEscenas::octavosTexto(filas.at(i).octavos), octavos.at(i));
            // Checked on the number as well as on the text, since no scene may have a length of
            // zero.
            QVERIFY(filas.at(i).octavos >= 1);
        }
    }

    void paginaYOctavos_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<qint64>("pagina");
        // Page 1 covers positions from 0 up to but not including 828, so 827.9 is still on it and
        // 828 is already on page 2. 1700 / 828 is 2.05, which puts it on page 3.
        QTest::newRow("827.9") << 827.9 << qint64(1);
        QTest::newRow("828") << 828.0 << qint64(2);
        QTest::newRow("1700") << 1700.0 << qint64(3);
        QTest::newRow("0") << 0.0 << qint64(1);
    }

    void paginaYOctavos()
    {
        QFETCH(double, y);
        QFETCH(qint64, pagina);
        QCOMPARE(IndiceEscenas::pagina(y), pagina);
    }

    void textoDeOctavos_data()
    {
        QTest::addColumn<qint64>("octavos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1") << qint64(1) << "1/8";
        QTest::newRow("7") << qint64(7) << "7/8";
        // Whole pages are written without a fraction, and below one page the whole part is left
        // out. With both, 13 = 8 + 5 becomes 1 5/8.
        QTest::newRow("8") << qint64(8) << "1";
        QTest::newRow("13") << qint64(13) << "1 5/8";
        QTest::newRow("16") << qint64(16) << "2";
    }

    void textoDeOctavos()
    {
        QFETCH(qint64, octavos);
        QFETCH(QString, texto);
        QCOMPARE(IndiceEscenas::octavosTexto(octavos), texto);
    }

    void analizarEncabezados_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("locacion");
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<QString>("clave");

        QTest::newRow("interior de noche") << "INT. CASA DE ANA - NOCHE"
                                           << "INT."
                                           << "CASA DE ANA"
                                           << "NOCHE"
                                           << "INT-NOCHE";
        // The parts come back in capitals with their accents kept, while the key drops the accent.
        // A prefix naming both INT and EXT is filed under INT.
        QTest::newRow("int./ext. en minúsculas") << "int./ext. coche - día"
                                                 << "INT./EXT."
                                                 << "COCHE"
                                                 << "DÍA"
                                                 << "INT-DIA";
        // This prefix is recognised and taken off the location, yet its key is OTRO because it is
        // neither INT nor EXT.
        QTest::newRow("I/E") << "I/E. CASA - NOCHE"
                             << "I/E."
                             << "CASA"
                             << "NOCHE"
                             << "OTRO-NOCHE";
        QTest::newRow("sin prefijo") << "CASA - NOCHE"
                                     << ""
                                     << "CASA"
                                     << "NOCHE"
                                     << "OTRO-NOCHE";
        // Only the last hyphen divides location from time, so a location may contain hyphens of
        // its own.
        QTest::newRow("el último guion separa") << "EXT. CASA - JARDÍN - DÍA"
                                                << "EXT."
                                                << "CASA - JARDÍN"
                                                << "DÍA"
                                                << "EXT-DIA";
        // The final dot has to go before the time is read; otherwise it would stay in the time
        // part.
        QTest::newRow("punto final fuera") << "EXT. PLAZA - NOCHE."
                                           << "EXT."
                                           << "PLAZA"
                                           << "NOCHE"
                                           << "EXT-NOCHE";
        QTest::newRow("sin guion no hay tiempo") << "INT. PASILLO"
                                                 << "INT."
                                                 << "PASILLO"
                                                 << ""
                                                 << "INT-OTRO";
        // A letter right after INT means that the word is not a prefix, so the whole word stays in
        // the location.
        QTest::newRow("una palabra que empieza como prefijo no lo es") << "INTERIOR CASA - DIA"
                                                                       << ""
                                                                       << "INTERIOR CASA"
                                                                       << "DIA"
                                                                       << "OTRO-DIA";
        QTest::newRow("ESTUDIO no es EST") << "ESTUDIO DE TV - DÍA"
                                           << ""
                                           << "ESTUDIO DE TV"
                                           << "DÍA"
                                           << "OTRO-DIA";
        QTest::newRow("prefijo sin punto con espacio") << "INT CASA - TARDE"
                                                       << "INT"
                                                       << "CASA"
                                                       << "TARDE"
                                                       << "INT-TARDE";
        // A digit, unlike a letter, may follow the prefix directly, and it stays with the
        // location. The time part keeps its own word while the key groups it under TARDE.
        QTest::newRow("prefijo pegado a un número") << "EXT2 PATIO - ATARDECER"
                                                    << "EXT"
                                                    << "2 PATIO"
                                                    << "ATARDECER"
                                                    << "EXT-TARDE";
        QTest::newRow("mediodía es día") << "EXT. AZOTEA - MEDIODÍA"
                                         << "EXT."
                                         << "AZOTEA"
                                         << "MEDIODÍA"
                                         << "EXT-DIA";
        // Both words are present, so the order in which the key looks for them decides: night wins
        // over day.
        QTest::newRow("noche antes que día") << "INT. BAR - DÍA Y NOCHE"
                                             << "INT."
                                             << "BAR"
                                             << "DÍA Y NOCHE"
                                             << "INT-NOCHE";
        // AMANECER does not contain DIA and still falls in that group. The prefix is recognised
        // but has no group of its own.
        QTest::newRow("amanecer") << "EST. PUERTO - AMANECER"
                                  << "EST."
                                  << "PUERTO"
                                  << "AMANECER"
                                  << "OTRO-DIA";
        // Empty text is valid input: the parts are empty and both halves of the key fall back to
        // OTRO.
        QTest::newRow("vacío") << ""
                               << ""
                               << ""
                               << ""
                               << "OTRO-OTRO";
    }

    void analizarEncabezados()
    {
        QFETCH(QString, texto);
        QFETCH(QString, prefijo);
        QFETCH(QString, locacion);
        QFETCH(QString, tiempo);
        QFETCH(QString, clave);

        const IndiceEscenas::Encabezado partes = IndiceEscenas::analizar(texto);
        QCOMPARE(partes.prefijo, prefijo);
        QCOMPARE(partes.locacion, locacion);
        QCOMPARE(partes.tiempo, tiempo);
        // The key is built from the parsed parts, not from the raw heading, so a mistake in the
        // parsing shows here too.
        QCOMPARE(IndiceEscenas::clave(partes.prefijo, partes.tiempo), clave);
    }

    // Notes, bookmarks, numbers and repeated ids read from the lines.
    void datosDeLasLineas_data()
    {
        QTest::addColumn<QList<Renglon>>("renglones");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QList<bool>>("marcadores");
        QTest::addColumn<QList<bool>>("conNotas");
        QTest::addColumn<QStringList>("locaciones");

        const auto dialogo = [](const QString &id, const QJsonObject &resto = {}) {
            return linea(id, QStringLiteral("dialogue"), QStringLiteral("Hola."), resto);
        };
        // A note on any line belongs to the scene whose heading comes before it, here the third.
        QTest::newRow("nota abierta en un diálogo de la escena 3")
            << QList<Renglon> {encabezado("a", "INT. A"), encabezado("b", "INT. B"),
                               encabezado("c", "INT. C"), dialogo("d", notas({notaAbierta}))}
            << QStringList {"1", "2", "3"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, true} << QStringList {"A", "B", "C"};
        // A line before the first heading belongs to no scene, so its note is dropped instead of
        // going to the scene that follows.
        QTest::newRow("nota antes del primer encabezado no marca ninguna")
            << QList<Renglon> {dialogo("d", notas({notaAbierta})), encabezado("a", "INT. A"),
                               encabezado("b", "INT. B"), encabezado("c", "INT. C")}
            << QStringList {"1", "2", "3"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // A note counts as open unless it has a resolved entry, so an empty object is open. Scenes
        // whose notes are all resolved show no mark.
        QTest::newRow("notas todas resueltas; una vacía cuenta como abierta")
            << QList<Renglon> {encabezado("a", "INT. A", notas({notaResuelta})),
                               encabezado("b", "INT. B"), dialogo("x", notas({QJsonObject()})),
                               encabezado("c", "INT. C", notas({notaResuelta, notaResuelta}))}
            << QStringList {"1", "2", "3"} << QList<bool> {false, false, false}
            << QList<bool> {false, true, false} << QStringList {"A", "B", "C"};
        // Three wrong shapes: text in place of the list, a list whose entries are not objects, and
        // a single object that is not inside a list.
        QTest::newRow("notas mal formadas no cuentan")
            << QList<Renglon> {encabezado("a", "INT. A", {{"notas", "abierta"}}),
                               encabezado("b", "INT. B", notas({"texto", 3})),
                               encabezado("c", "INT. C", {{"notas", QJsonObject {{"id", "n"}}}})}
            << QStringList {"1", "2", "3"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // Only a true boolean sets the bookmark; the text "true" and the number 1 do not.
        QTest::newRow("marcador sólo si es el booleano verdadero")
            << QList<Renglon> {encabezado("a", "INT. A", {{"marcador", true}}),
                               encabezado("b", "INT. B", {{"marcador", "true"}}),
                               encabezado("c", "INT. C", {{"marcador", 1}})}
            << QStringList {"1", "2", "3"} << QList<bool> {true, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // After 12A the next number is 13: the letter is dropped before adding one. The empty text
        // of the third heading is treated like a missing number, so it becomes 14.
        QTest::newRow("números guardados; los que no son texto ni número siguen al anterior")
            << QList<Renglon> {encabezado("a", "INT. A", {{"numero_escena", "12A"}}),
                               encabezado("b", "INT. B", {{"numero_escena", QJsonArray {1}}}),
                               encabezado("c", "INT. C", {{"numero_escena", ""}})}
            << QStringList {"12A", "13", "14"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // The second line with id b is passed over whole: its bookmark and its number 9 have no
        // effect, and the scene after it counts on from 7 to 8.
        QTest::newRow("un id repetido: manda la primera línea")
            << QList<Renglon> {encabezado("a", "INT. A"),
                               encabezado("b", "INT. B", {{"numero_escena", "7"}}),
                               encabezado("b", "INT. OTRA",
                                          {{"marcador", true}, {"numero_escena", "9"}}),
                               encabezado("c", "INT. C")}
            << QStringList {"1", "7", "8"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // Counting on from 5 would give 6, which the next scene already has stored, so the new
        // scene takes 5A.
        QTest::newRow("sin número entre 5 y 6: con letra")
            << QList<Renglon> {encabezado("a", "INT. A", {{"numero_escena", "5"}}),
                               encabezado("b", "INT. B"),
                               encabezado("c", "INT. C", {{"numero_escena", "6"}})}
            << QStringList {"5", "5A", "6"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "B", "C"};
        // The scene still gets a row and uses up number 2, so the next one is 3.
        QTest::newRow("un id sin línea: partes vacías y número tras el anterior")
            << QList<Renglon> {encabezado("a", "INT. A"), encabezado("c", "INT. C")}
            << QStringList {"1", "2", "3"} << QList<bool> {false, false, false}
            << QList<bool> {false, false, false} << QStringList {"A", "", "C"};
    }

    void datosDeLasLineas()
    {
        QFETCH(QList<Renglon>, renglones);
        QFETCH(QStringList, numeros);
        QFETCH(QList<bool>, marcadores);
        QFETCH(QList<bool>, conNotas);
        QFETCH(QStringList, locaciones);

        // The ids a, b and c are fixed for all rows of data, so the lines decide everything that
        // is checked here. The positions only serve to produce three scenes.
        const Escenas escenas {{0, "a"}, {100, "b"}, {200, "c"}};
        const QList<FilaEscena> filas = IndiceEscenas::filas(escenas, 300, renglones);
        QCOMPARE(filas.size(), 3);
        for (qsizetype i = 0; i < filas.size(); ++i) {
            QCOMPARE(filas.at(i).numero, numeros.at(i));
            QCOMPARE(filas.at(i).marcador, marcadores.at(i));
            QCOMPARE(filas.at(i).notas, conNotas.at(i));
            QCOMPARE(filas.at(i).locacion, locaciones.at(i));
        }
        // Only the row for a scene without a line has an empty location, and its key must fall
        // back in both halves.
        if (locaciones.at(1).isEmpty())
            QCOMPARE(filas.at(1).clave, QStringLiteral("OTRO-OTRO"));
    }

    // The rows of scripts the real text view lays out: a forced page break puts the second
    // heading at the top of sheet 2, so the first scene fills one whole page of text.
    void filasDeUnGuionDispuesto_data()
    {
        QTest::addColumn<int>("accionesAntes");
        QTest::addColumn<bool>("salto");
        QTest::addColumn<QList<qint64>>("paginas");
        QTest::addColumn<QString>("primeraOctavos");

        // With the first heading at 0 and the second at 828, the first scene measures 828 - 180 =
        // 648, a full page, however few lines it holds.
        QTest::newRow("salto forzado: una página entera")
            << 3 << true << QList<qint64> {1, 2} << QStringLiteral("1");
        // The empty text means that the first scene's length is not compared with a fixed value,
        // since it depends on the heights the view gives the lines.
        QTest::newRow("sin salto: la misma página")
            << 3 << false << QList<qint64> {1, 1} << QString();
        QTest::newRow("muchas acciones empujan a la hoja 2")
            << 30 << false << QList<qint64> {1, 2} << QString();
    }

    void filasDeUnGuionDispuesto()
    {
        QFETCH(int, accionesAntes);
        QFETCH(bool, salto);
        QFETCH(QList<qint64>, paginas);
        QFETCH(QString, primeraOctavos);

        QList<Renglon> renglones {encabezado("a", "INT. CASA - DÍA")};
        // Each action gets an id of its own, because positions are looked up by id.
        for (int i = 0; i < accionesAntes; ++i)
            renglones.append(linea(QStringLiteral("x%1").arg(i), QStringLiteral("action"),
                                   QStringLiteral("Pasa algo.")));
        QJsonObject resto;
        if (salto)
            resto.insert(QStringLiteral("saltoPaginaForzado"), true);
        renglones.append(encabezado("b", "EXT. CALLE - NOCHE", resto));
        renglones.append(linea("y", QStringLiteral("action"), QStringLiteral("Llueve.")));

        VistaGuion vista;
        vista.mostrar(renglones);
        // The positions and the height used below are read only after the lines have been shown
        // and paged.
        vista.repaginar();
        const QList<FilaEscena> filas = IndiceEscenas::filasDeVista(vista, renglones);
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas.at(0).clave, QStringLiteral("INT-DIA"));
        QCOMPARE(filas.at(1).clave, QStringLiteral("EXT-NOCHE"));
        for (qsizetype i = 0; i < filas.size(); ++i) {
            QCOMPARE(filas.at(i).pagina, paginas.at(i));
            // The page in the row must agree with the position the view gives for the same id, not
            // only with the expected number.
            QCOMPARE(filas.at(i).pagina,
                     IndiceEscenas::pagina(vista.posiciones().value(filas.at(i).id)));
        }
        if (!primeraOctavos.isEmpty())
            QCOMPARE(IndiceEscenas::octavosTexto(filas.at(0).octavos), primeraOctavos);
        // The second scene runs to the bottom of the laid-out text: a taller scene measures more.
        const double alto = vista.disposicion()->alto();
        // The text has to end below the start of its last line; an end at that start would leave
        // the last line out of the second scene.
        QVERIFY(alto > vista.posiciones().value("y"));
        const qreal inicioB = vista.posiciones().value("b");
        // The expected length is worked out apart from the index: the distance from heading to end
        // of text, less one strip for each sheet boundary between them, in eighths of 648 and at
        // least 1. With a heading at 828 and an end at 900, for example, no boundary is crossed
        // and 72 / 648 * 8 = 0.89 gives 1.
        const qint64 octavosB
            = std::max<qint64>(1,
                               qRound64((alto - inicioB
                                         - IndiceEscenas::franjaSinTexto
                                             * double(qint64(alto / 828) - qint64(inicioB / 828)))
                                        / 648 * 8));
        QCOMPARE(filas.at(1).octavos, octavosB);
        // The first scene's length follows the heading positions of the layout itself.
        const qreal inicioA = vista.posiciones().value("a");
        // The first heading sits at the very top, so the position of the second one is the length
        // of the first scene.
        QCOMPARE(inicioA, 0.0);
        // The short formula takes off no strip, so it holds only when both headings are on the
        // same sheet.
        if (filas.at(0).pagina == filas.at(1).pagina)
            QCOMPARE(filas.at(0).octavos, std::max<qint64>(1, qRound64(inicioB / 648 * 8)));
    }
};

REGISTRAR_PRUEBA(tst_IndiceEscenas)
#include "tst_IndiceEscenas.moc"
