// The host's JSON lists of element records: a later version read only where it differs, and
// records replaced in place. Either way the list holds exactly the records that reading the new
// text whole finds.
#include "colaboracion/ListaRegistros.h"

#include "RegistroPruebas.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Copies the bytes of the records out in order, so two lists compare by what their records say and
// a failing check can print them.
QList<QByteArray> registrosDe(const ListaRegistros &lista)
{
    QList<QByteArray> registros;
    for (qsizetype i = 0; i < lista.size(); ++i)
        registros.append(lista.registro(i).toByteArray());
    return registros;
}

// The records of `texto` read whole, from its start.
QList<QByteArray> leidosEnteros(const QByteArray &texto)
{
    // Text that is no list gives one entry that doesn't start with a brace as a record does. A
    // comparison with real records then fails, where an empty result would pass for a list with
    // nothing in it.
    const std::optional<ListaRegistros> lista = ListaRegistros::de(texto);
    return lista ? registrosDe(*lista) : QList<QByteArray> {"(no es una lista)"};
}

// A record whose string holds what could pass for the list's own punctuation.
QByteArray registroAlAzar(QRandomGenerator &azar)
{
    // Quotes and backslashes come already escaped, so the pieces joined in any order still make a
    // valid JSON string. The last one reads inside the string like the end of one record and the
    // start of another.
    static const QList<QByteArray> piezas {
        "a", "ñ", " ", "{", "}", "[", "]", ",", "\\\"", "\\\\", "},{\\\"id\\\":\\\"x\\\"}"};
    QByteArray texto;
    // From 0 to 5 pieces, so the string can also be empty.
    const int cuantas = azar.bounded(6);
    for (int i = 0; i < cuantas; ++i)
        texto += piezas.at(azar.bounded(piezas.size()));
    // The ids and numbers come from small ranges, so equal records can turn up in one list. The
    // array after the string puts a real bracket inside the record, before its closing brace:
    // pieces "{" and "," may give {"id":"7","texto":"{,","n":[1]}.
    return "{\"id\":\"" + QByteArray::number(azar.bounded(100)) + "\",\"texto\":\"" + texto
        + "\",\"n\":[" + QByteArray::number(azar.bounded(3)) + "]}";
}

QByteArray listaDe(const QList<QByteArray> &registros)
{
    // No blanks are written, and a list without records comes out as [].
    return '[' + registros.join(',') + ']';
}

} // namespace

// QTest needs the metatype to hold a difference in a data column, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ListaRegistros::Diferencia)

class tst_ListaRegistros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deSeparaLosObjetosDeLaLista_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QList<QByteArray>>("registros");
        QTest::newRow("vacía") << QByteArray(" [ ] ") << QList<QByteArray> {};
        // What follows the closing bracket is no error: the reading ends there and "tras" belongs
        // to no record.
        QTest::newRow("con blancos") << QByteArray("\n[ {\"a\":1} ,\t{\"b\":[2,{}]} ]tras")
                                     << QList<QByteArray> {"{\"a\":1}", "{\"b\":[2,{}]}"};
        // The first string ends in two backslashes, which are one escaped backslash, so the quote
        // after them closes it. Taken as an escaped quote, it would carry the string on into the
        // second record.
        QTest::newRow("llaves y comillas en cadenas")
            << QByteArray("[{\"t\":\"},{\\\"x\\\":[\\\\\"},{\"u\":\"]\"}]")
            << QList<QByteArray> {"{\"t\":\"},{\\\"x\\\":[\\\\\"}", "{\"u\":\"]\"}"};
    }
    void deSeparaLosObjetosDeLaLista()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QList<QByteArray>, registros);
        const std::optional<ListaRegistros> lista = ListaRegistros::de(texto);
        QVERIFY(lista);
        QCOMPARE(registrosDe(*lista), registros);
        // fin() is the place just past the closing bracket, not the end of the text: with "]tras"
        // it points at the "t".
        QCOMPARE(lista->texto().mid(lista->fin() - 1, 1), QByteArray("]"));
    }

    void deRechazaLoQueNoEsListaDeObjetos_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("objeto") << QByteArray(R"({"a":1})");
        QTest::newRow("número en la lista") << QByteArray(R"([{"a":1},2])");
        QTest::newRow("coma final") << QByteArray(R"([{"a":1},])");
        // The string opened after "b" is never closed, so the brace and bracket at the end are
        // part of its text.
        QTest::newRow("sin cerrar") << QByteArray("[{\"a\":1},{\"b\":\"}]");
        QTest::newRow("sin coma") << QByteArray(R"([{"a":1} {"b":2}])");
    }
    void deRechazaLoQueNoEsListaDeObjetos()
    {
        QFETCH(QByteArray, texto);
        // One bad element or separator refuses the whole text; the records before it are not
        // handed back as a shorter list.
        QVERIFY(!ListaRegistros::de(texto));
    }

    // A later version is read again only between the records both texts share at each end; the
    // difference says which records that part spans in each.
    void leerTrasLeeSoloLoQueDifiere_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        // Records desde up to but not including hasta of the earlier list give way to nuevos
        // records of the later one, counted from desde too.
        QTest::addColumn<ListaRegistros::Diferencia>("diferencia");
        const QByteArray tres = R"([{"a":"uno"},{"b":"dos"},{"c":"tres"}])";
        QTest::newRow("una letra en medio")
            << tres << QByteArray(R"([{"a":"uno"},{"b":"doss"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {1, 2, 1};
        QTest::newRow("una letra borrada al final")
            << tres << QByteArray(R"([{"a":"uno"},{"b":"dos"},{"c":"tre"}])")
            << ListaRegistros::Diferencia {2, 3, 1};
        // With nothing changed the range is empty and stands after the last record, at 3, not at
        // 0.
        QTest::newRow("igual") << tres << tres << ListaRegistros::Diferencia {3, 3, 0};
        // The range can take in a record that did not change. Both texts still agree on the
        // opening {" of the third record, so old record 2 counts as replaced by two: the new one
        // and "c" again.
        QTest::newRow("un registro agregado")
            << tres << QByteArray(R"([{"a":"uno"},{"b":"dos"},{"n":"x"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {2, 3, 2};
        // Here too the unchanged "c" falls inside: old records 1 and 2 give way to one.
        QTest::newRow("un registro quitado") << tres << QByteArray(R"([{"a":"uno"},{"c":"tres"}])")
                                             << ListaRegistros::Diferencia {1, 3, 1};
        QTest::newRow("el primero cambia")
            << tres << QByteArray(R"([{"a":"unos"},{"b":"dos"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {0, 1, 1};
        QTest::newRow("uno antes del primero")
            << tres << QByteArray(R"([{"n":""},{"a":"uno"},{"b":"dos"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {0, 1, 2};
        QTest::newRow("todos quitados")
            << tres << QByteArray("[]") << ListaRegistros::Diferencia {0, 3, 0};
        // The three records are the same, yet all count as replaced: being inside the difference
        // does not mean that a record changed.
        QTest::newRow("un blanco antes de la lista: se lee entera")
            << tres << QByteArray(R"( [{"a":"uno"},{"b":"dos"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {0, 3, 3};
        // No record differs, so the range is empty, but the list must still take the new text with
        // its blank.
        QTest::newRow("solo un blanco entre registros")
            << tres << QByteArray(R"([{"a":"uno"} ,{"b":"dos"},{"c":"tres"}])")
            << ListaRegistros::Diferencia {1, 1, 0};
        // The equal end starts inside a string that looks like the records after it.
        QTest::newRow("una cadena que repite los registros siguientes")
            << tres
            << QByteArray(
                   "[{\"a\":\"uno\"},{\"b\":\"dos\\\"},{\\\"c\\\":\\\"tres\"},{\"c\":\"tres\"}]")
            << ListaRegistros::Diferencia {1, 2, 1};
        // The quotes after "y" are now escaped, so the second record swallows the third: two old
        // records become one, and the list goes from 4 to 4 - 2 + 1 = 3.
        QTest::newRow("una cadena abierta se cierra más adelante")
            << QByteArray(R"([{"a":"x"},{"b":"y"},{"c":"z"},{"d":"w"}])")
            << QByteArray("[{\"a\":\"x\"},{\"b\":\"y\\\"},{\\\"c\\\":\\\"z\"},{\"d\":\"w\"}]")
            << ListaRegistros::Diferencia {1, 3, 1};
    }
    void leerTrasLeeSoloLoQueDifiere()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        QFETCH(ListaRegistros::Diferencia, diferencia);
        const std::optional<ListaRegistros> anterior = ListaRegistros::de(antes);
        QVERIFY(anterior);
        // Values that no row expects, so a reading that leaves the difference unwritten fails
        // below.
        ListaRegistros::Diferencia leida {-1, -1, -1};
        const std::optional<ListaRegistros> lista = anterior->leerTras(despues, &leida);
        QVERIFY(lista);
        QCOMPARE(registrosDe(*lista), leidosEnteros(despues));
        QCOMPARE(lista->texto(), despues);
        // The last bracket of the text is the list's own, because no row puts anything after the
        // list.
        QCOMPARE(lista->fin(), despues.lastIndexOf(']') + 1);
        QCOMPARE(leida.desde, diferencia.desde);
        QCOMPARE(leida.hasta, diferencia.hasta);
        QCOMPARE(leida.nuevos, diferencia.nuevos);
        // The records outside the difference are those of the earlier list, in the same places.
        for (qsizetype i = 0; i < leida.desde; ++i)
            QCOMPARE(lista->registro(i).toByteArray(), anterior->registro(i).toByteArray());
        // Records past the difference move by what it added or took away. With {1, 3, 1}, the
        // earlier record 3 is found at 3 - 3 + 1 + 1 = 2.
        for (qsizetype i = leida.hasta; i < anterior->size(); ++i)
            QCOMPARE(lista->registro(i - leida.hasta + leida.desde + leida.nuevos).toByteArray(),
                     anterior->registro(i).toByteArray());
    }

    // Lists changed at random places (a record rewritten, added or taken out, one or several)
    // read after their earlier version give the records the whole text gives.
    void leerTrasDaLoQueDaLaLecturaEntera()
    {
        // The fixed seed gives the same lists on each run, so a failure can be repeated.
        QRandomGenerator azar(20261218);
        for (int vuelta = 0; vuelta < 500; ++vuelta) {
            QList<QByteArray> registros;
            // From 0 to 7 records; the empty list is among the starting points.
            for (int i = azar.bounded(8); i > 0; --i)
                registros.append(registroAlAzar(azar));
            const QByteArray antes = listaDe(registros);
            // One to three changes, which may fall on the same place or undo one another.
            for (int cambio = azar.bounded(1, 4); cambio > 0; --cambio) {
                // The place may be one past the last record. An insertion there appends; a removal
                // or a rewrite finds no record and is skipped, which also covers the empty list.
                const qsizetype donde = azar.bounded(registros.size() + 1);
                switch (azar.bounded(3)) {
                case 0:
                    registros.insert(donde, registroAlAzar(azar));
                    break;
                case 1:
                    if (donde < registros.size())
                        registros.removeAt(donde);
                    break;
                default:
                    if (donde < registros.size())
                        registros[donde] = registroAlAzar(azar);
                }
            }
            const QByteArray despues = listaDe(registros);
            const std::optional<ListaRegistros> anterior = ListaRegistros::de(antes);
            QVERIFY(anterior);
            ListaRegistros::Diferencia diferencia;
            const std::optional<ListaRegistros> lista = anterior->leerTras(despues, &diferencia);
            QVERIFY2(lista, despues.constData());
            // The expected records are the ones the text was built from, so this check doesn't
            // lean on another reading by the same class.
            QCOMPARE(registrosDe(*lista), registros);
            // The exact range isn't foretold here, as it may take in unchanged records. What must
            // hold is that both lists have the same number outside it: from 4 records to 3 with
            // {1, 3, 1}, 3 - 1 = 4 - 2.
            QCOMPARE(lista->size() - diferencia.nuevos,
                     anterior->size() - (diferencia.hasta - diferencia.desde));
        }
    }

    void leerTrasRechazaLoQueNoSePuedeLeer_data()
    {
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("sin cerrar") << QByteArray("[{\"a\":\"uno\"},{\"b\":\"dos");
        QTest::newRow("no es un objeto") << QByteArray(R"([{"a":"uno"},7,{"c":"tres"}])");
        // The byte C3 opens a two-byte UTF-8 sequence and the quote after it cannot continue one.
        QTest::newRow("UTF-8 roto en el registro cambiado")
            << QByteArray("[{\"a\":\"uno\"},{\"b\":\"d\xC3\"},{\"c\":\"tres\"}]");
        // The line break in front makes the texts differ from their first byte, so the broken byte
        // is met by the reading of the whole list.
        QTest::newRow("UTF-8 roto, leída entera")
            << QByteArray("\n[{\"a\":\"\xC3\"},{\"b\":\"dos\"},{\"c\":\"tres\"}]");
    }
    void leerTrasRechazaLoQueNoSePuedeLeer()
    {
        QFETCH(QByteArray, despues);
        const std::optional<ListaRegistros> anterior
            = ListaRegistros::de(R"([{"a":"uno"},{"b":"dos"},{"c":"tres"}])");
        QVERIFY(anterior);
        // The difference is optional: a caller that doesn't need it passes null.
        QVERIFY(!anterior->leerTras(despues, nullptr));
    }

    // Replacing records writes the separators the list needs and keeps what follows the list,
    // or puts the given text in its place.
    void reemplazarEscribeLaListaNueva_data()
    {
        QTest::addColumn<QByteArray>("antes");
        // The rows write qsizetype(1) and not 1 because QTest wants the type of the value to match
        // its column.
        QTest::addColumn<qsizetype>("desde");
        QTest::addColumn<qsizetype>("hasta");
        QTest::addColumn<QList<QByteArray>>("nuevos");
        // Without a value, what follows the list stays as it was; with one, that text takes its
        // place.
        QTest::addColumn<std::optional<QByteArray>>("trasLista");
        QTest::addColumn<QByteArray>("despues");
        // The list is the start of a longer text, whose remainder has to survive the replacement.
        const QByteArray tres = R"([{"a":1},{"b":2},{"c":3}],"cola":0})";
        QTest::newRow("uno en medio")
            << tres << qsizetype(1) << qsizetype(2) << QList<QByteArray> {R"({"x":9})"}
            << std::optional<QByteArray>() << QByteArray(R"([{"a":1},{"x":9},{"c":3}],"cola":0})");
        QTest::newRow("dos en lugar de uno al principio")
            << tres << qsizetype(0) << qsizetype(1)
            << QList<QByteArray> {R"({"x":9})", R"({"y":8})"} << std::optional<QByteArray>()
            << QByteArray(R"([{"x":9},{"y":8},{"b":2},{"c":3}],"cola":0})");
        // The comma after "a" must go with the records, or the list would end in one.
        QTest::newRow("quitar los dos últimos")
            << tres << qsizetype(1) << qsizetype(3) << QList<QByteArray> {}
            << std::optional<QByteArray>() << QByteArray(R"([{"a":1}],"cola":0})");
        // Here it is the comma before "c" that has to go.
        QTest::newRow("quitar los dos primeros")
            << tres << qsizetype(0) << qsizetype(2) << QList<QByteArray> {}
            << std::optional<QByteArray>() << QByteArray(R"([{"c":3}],"cola":0})");
        // An empty range at the size of the list appends, and needs a comma before the new record.
        QTest::newRow("agregar al final, con otra cola")
            << tres << qsizetype(3) << qsizetype(3) << QList<QByteArray> {R"({"d":4})"}
            << std::optional<QByteArray>(R"(,"cola":1})")
            << QByteArray(R"([{"a":1},{"b":2},{"c":3},{"d":4}],"cola":1})");
        QTest::newRow("todos") << tres << qsizetype(0) << qsizetype(3)
                               << QList<QByteArray> {R"({"z":0})"} << std::optional<QByteArray>()
                               << QByteArray(R"([{"z":0}],"cola":0})");
        // No comma goes before the first new record, as none precedes it, but one goes between the
        // two.
        QTest::newRow("en una lista vacía")
            << QByteArray("[]") << qsizetype(0) << qsizetype(0)
            << QList<QByteArray> {R"({"a":1})", R"({"b":2})"} << std::optional<QByteArray>()
            << QByteArray(R"([{"a":1},{"b":2}])");
        QTest::newRow("nada en lugar de nada")
            << tres << qsizetype(2) << qsizetype(2) << QList<QByteArray> {}
            << std::optional<QByteArray>() << tres;
    }
    void reemplazarEscribeLaListaNueva()
    {
        QFETCH(QByteArray, antes);
        QFETCH(qsizetype, desde);
        QFETCH(qsizetype, hasta);
        QFETCH(QList<QByteArray>, nuevos);
        QFETCH(std::optional<QByteArray>, trasLista);
        QFETCH(QByteArray, despues);
        std::optional<ListaRegistros> lista = ListaRegistros::de(antes);
        QVERIFY(lista);
        lista->reemplazar(desde, hasta, nuevos, trasLista ? &*trasLista : nullptr);
        QCOMPARE(lista->texto(), despues);
        // Checks the places kept for the records after the replacement, which could be off even
        // where the text is right.
        QCOMPARE(registrosDe(*lista), leidosEnteros(despues));
        QCOMPARE(lista->fin(), despues.lastIndexOf(']') + 1);

        // A later reading goes on from the places the replacement left.
        QByteArray otra = despues;
        // Adds a record just before the closing bracket, with a comma if others precede it. This
        // relies on fin() having moved with the text: after the last two of three are removed it
        // goes from 25 to 9, and the record goes in at 8.
        otra.insert(lista->fin() - 1, lista->size() > 0 ? R"(,{"w":5})" : R"({"w":5})");
        const std::optional<ListaRegistros> siguiente = lista->leerTras(otra, nullptr);
        QVERIFY(siguiente);
        QCOMPARE(registrosDe(*siguiente), leidosEnteros(otra));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ListaRegistros)
#include "tst_ListaRegistros.moc"
