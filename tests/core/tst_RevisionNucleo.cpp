// The collaboration core's revision operations on a base snapshot, through the real bundle in
// JavaScriptCore: clearing one line's marks, putting an entry in its place, dropping deleted
// lines, and folding paused edits into the base.
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Without the bundle no case here can run, so a failed load aborts the whole process instead of
// failing slot by slot. The instance is shared: callers get a reference and must not delete it.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// A snapshot written short: "a=uno;b=dos" is two action lines; "a:character=MARÍA" gives a type;
// "=suelta" is an entry without an id.
QJsonArray foto(const QString &texto)
{
    QJsonArray lista;
    // Splitting an empty text would give one empty part, and with it an entry without id or text,
    // instead of an empty snapshot.
    if (texto.isEmpty())
        return lista;
    for (const QString &parte : texto.split(u';')) {
        // The first "=" divides the part, so the text may hold more of them, but not a ";", which
        // separates lines.
        const qsizetype igual = parte.indexOf(u'=');
        QString id = parte.left(igual);
        QString tipo = QStringLiteral("action");
        // The colon is looked for before the "=", so one in the text is harmless. For
        // "a:character=MARÍA", the position is 1: the type is what follows, "character", and must
        // be taken before the id is cut down to "a".
        if (const qsizetype dos = id.indexOf(u':'); dos >= 0) {
            tipo = id.mid(dos + 1);
            id = id.left(dos);
        }
        QJsonObject entrada {{"tipo", tipo}, {"texto", parte.mid(igual + 1)}};
        // An entry without an id lacks the key altogether; it does not carry an empty one.
        if (!id.isEmpty())
            entrada.insert("id", id);
        lista.append(entrada);
    }
    return lista;
}

// Meant for the shorthand of a single line: anything after a ";" would be dropped.
QJsonObject entrada(const QString &texto)
{
    return foto(texto).first().toObject();
}

// A JSON document holds an array or an object, so the value is wrapped in an array to allow any
// kind. Comparing the text shows both snapshots when a test fails, and the order in which keys
// were inserted does not matter, because QJsonObject keeps them sorted.
QByteArray legible(const QJsonValue &valor)
{
    return QJsonDocument(QJsonArray {valor}).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_RevisionNucleo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The range from "a" to "b" is measured on the current text, with "b" excluded. Changes inside
    // it are taken into the base, which clears their marks; changes outside leave the base as it
    // was, so they stay marked.
    void limpiarLinea_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("toda la línea") << "Hola mundo"
                                       << "Hola gran mundo" << 0 << 15 << "Hola gran mundo";
        // The inserted "gran " starts at position 5, past the range 0 to 4, so the base does not
        // take it.
        QTest::newRow("inserción fuera del tramo") << "Hola mundo"
                                                   << "Hola gran mundo" << 0 << 4 << "Hola mundo";
        QTest::newRow("solo la primera palabra") << "uno dos"
                                                 << "UNO DOS" << 0 << 3 << "UNO dos";
        // "PRIMERA " takes eight positions, so 8 to 15 covers just the second word: the base takes
        // "SEGUNDA" and keeps "primera".
        QTest::newRow("segunda línea visual") << "primera segunda"
                                              << "PRIMERA SEGUNDA" << 8 << 15 << "primera SEGUNDA";
        QTest::newRow("borrado dentro") << "uno dos tres"
                                        << "uno tres" << 0 << 8 << "uno tres";
        // The deleted word has no width in the current text, only a point where it was, and that
        // point lies before 5. The range does not reach it, so the base keeps "dos".
        QTest::newRow("borrado fuera") << "uno dos tres"
                                       << "uno tres" << 5 << 8 << "uno dos tres";
        // The deletion sits at position 3, exactly where the range ends. A deletion touching the
        // end counts as inside, or one at the end of a line could not be cleared.
        QTest::newRow("borrado al final") << "uno dos"
                                          << "uno" << 0 << 3 << "uno";
        QTest::newRow("línea sin base") << ""
                                        << "Nueva línea" << 0 << 11 << "Nueva línea";
        // Limits outside the text are accepted and act as its start and end.
        QTest::newRow("tramo más allá del texto") << "abc"
                                                  << "abcd" << -4 << 100 << "abcd";
        QTest::newRow("tramo vacío") << "abc"
                                     << "abcd" << 2 << 2 << "abc";
        // Positions are UTF-16 units: the emoji takes 2 and 3, so the range 0 to 4 covers it
        // whole. Both emoji share their first surrogate and differ in the second, so a comparison
        // unit by unit must not split the pair.
        QTest::newRow("pares sustitutos") << "a 🎬 b"
                                          << "a 🎥 b" << 0 << 4 << "a 🎥 b";
    }

    void limpiarLinea()
    {
        QFETCH(QString, base);
        QFETCH(QString, actual);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, esperado);
        const QJsonValue nueva
            = nucleo().revision(QStringLiteral("limpiarLinea"), QJsonArray {base, actual, a, b});
        QCOMPARE(nueva.toString(), esperado);
    }

    // An entry whose id the base already has is replaced where it stands. Otherwise it goes after
    // the nearest earlier line of the current script that the base also has, or first if there is
    // none.
    void ponerEnBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("esperado");
        // The current script still has "b" as an action, so the dialogue type in the result can
        // come only from the entry passed in.
        QTest::newRow("reemplaza la del mismo id") << "a=uno;b=dos"
                                                   << "b:dialogue=DOS"
                                                   << "a=uno;b=DOS"
                                                   << "a=uno;b:dialogue=DOS";
        QTest::newRow("tras la anterior que la base tiene") << "a=uno;c=tres"
                                                            << "b=dos"
                                                            << "a=uno;b=dos;c=tres"
                                                            << "a=uno;b=dos;c=tres";
        // Before "c" comes "b", which the base lacks, so the search goes on to "a": "c" lands
        // after "a" and before "d", and "b" stays out of the base.
        QTest::newRow("salta las anteriores que la base no tiene") << "a=uno;d=cuatro"
                                                                   << "c=tres"
                                                                   << "a=uno;b=dos;c=tres;d=cuatro"
                                                                   << "a=uno;c=tres;d=cuatro";
        QTest::newRow("sin anterior va primero") << "b=dos"
                                                 << "a=uno"
                                                 << "a=uno;b=dos"
                                                 << "a=uno;b=dos";
        QTest::newRow("base vacía") << ""
                                    << "a=uno"
                                    << "a=uno"
                                    << "a=uno";
        QTest::newRow("entradas sin id se quedan") << "=suelta;a=uno"
                                                   << "a=UNO"
                                                   << "a=UNO"
                                                   << "=suelta;a=UNO";
    }

    void ponerEnBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, entrada);
        QFETCH(QString, actual);
        QFETCH(QString, esperado);
        // The local text named "entrada" hides the helper of the same name, hence the leading
        // "::".
        const QJsonValue nueva
            = nucleo().revision(QStringLiteral("ponerEnBase"),
                                QJsonArray {foto(base), ::entrada(entrada), foto(actual)});
        QCOMPARE(legible(nueva), legible(foto(esperado)));
    }

    // Drops from the base the lines that the current script no longer has, but just the group
    // directly before the given line. A null id stands for the end of the script.
    void quitarBorradosAntesDe_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("los borrados justo antes") << "a=1;x=2;y=3;b=4"
                                                  << "a=1;b=4" << QJsonValue("b") << "a=1;b=4";
        // Both "x" and "y" are gone from the current script, but "a" is still there and stands
        // between them: "y" is dropped before "b", and "x" belongs to the group before "a" and
        // stays.
        QTest::newRow("solo tras la línea actual anterior")
            << "x=1;a=2;y=3;b=4"
            << "a=2;b=4" << QJsonValue("b") << "x=1;a=2;b=4";
        QTest::newRow("al final con null") << "a=1;x=2;y=3"
                                           << "a=1" << QJsonValue(QJsonValue::Null) << "a=1";
        QTest::newRow("null no toca lo de antes")
            << "x=1;a=2;y=3"
            << "a=2" << QJsonValue(QJsonValue::Null) << "x=1;a=2";
        QTest::newRow("nada que quitar") << "a=1;b=2"
                                         << "a=1;b=2" << QJsonValue("b") << "a=1;b=2";
        // "n" is not in the base, so there is no place to drop from, and "x" stays although it is
        // deleted.
        QTest::newRow("línea que la base no tiene") << "a=1;x=2"
                                                    << "a=1;n=3" << QJsonValue("n") << "a=1;x=2";
        // An entry without an id cannot be matched with the current script, so it is not taken for
        // a deleted line.
        QTest::newRow("entradas sin id se quedan") << "a=1;=z;x=2;b=3"
                                                   << "a=1;b=3" << QJsonValue("b") << "a=1;=z;b=3";
    }

    void quitarBorradosAntesDe()
    {
        QFETCH(QString, base);
        QFETCH(QString, actual);
        QFETCH(QJsonValue, id);
        QFETCH(QString, esperado);
        const QJsonValue nueva = nucleo().revision(QStringLiteral("quitarBorradosAntesDe"),
                                                   QJsonArray {foto(base), foto(actual), id});
        QCOMPARE(legible(nueva), legible(foto(esperado)));
    }

    // What changed from "previa" to "nueva" is applied to the base. What already set the base
    // apart from "previa" is not absorbed, so earlier marks survive the edits made during the
    // pause.
    void absorber_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("previa");
        QTest::addColumn<QString>("nueva");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto cambiado") << "a=Hola"
                                        << "a=Hola"
                                        << "a=Hola mundo"
                                        << "a=Hola mundo";
        // The step from "previa" to "nueva" adds " tres" and nothing else. The base gets it and
        // keeps its own "dos", so the change to "DOS" is still marked.
        QTest::newRow("cambio sobre una base distinta") << "a=uno dos"
                                                        << "a=uno DOS"
                                                        << "a=uno DOS tres"
                                                        << "a=uno dos tres";
        QTest::newRow("cambio al principio sobre una base distinta") << "a=uno dos"
                                                                     << "a=UNO dos"
                                                                     << "a=Y UNO dos"
                                                                     << "a=Y uno dos";
        QTest::newRow("línea agregada") << "a=1;c=3"
                                        << "a=1;c=3"
                                        << "a=1;b=2;c=3"
                                        << "a=1;b=2;c=3";
        QTest::newRow("línea quitada") << "a=1;b=2"
                                       << "a=1;b=2"
                                       << "a=1"
                                       << "a=1";
        // "x" was already missing from "previa", so its deletion is not part of the step and it
        // stays in the base. The new "b" goes right after "a", ahead of it.
        QTest::newRow("las borradas marcadas se quedan") << "a=1;x=9"
                                                         << "a=1"
                                                         << "a=1;b=2"
                                                         << "a=1;b=2;x=9";
        QTest::newRow("cambio de tipo") << "a=MARÍA"
                                        << "a=MARÍA"
                                        << "a:character=MARÍA"
                                        << "a:character=MARÍA";
        // Base and script differ in "a", but with no step between the two versions the base must
        // come back as it was.
        QTest::newRow("nada cambió") << "a=uno;b=dos"
                                     << "a=UNO;b=dos"
                                     << "a=UNO;b=dos"
                                     << "a=uno;b=dos";
    }

    void absorber()
    {
        QFETCH(QString, base);
        QFETCH(QString, previa);
        QFETCH(QString, nueva);
        QFETCH(QString, esperado);
        const QJsonValue resultado = nucleo().revision(
            QStringLiteral("absorber"), QJsonArray {foto(base), foto(previa), foto(nueva)});
        QCOMPARE(legible(resultado), legible(foto(esperado)));
    }

    // The messages are compared whole, with the "Error: " prefix that JavaScript puts before the
    // text of an Error.
    void argumentosMalosFallan_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QJsonArray>("argumentos");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("desconocida")
            << "otra" << QJsonArray() << "Error: Operación de revisión desconocida: otra";
        QTest::newRow("texto que no es texto") << "limpiarLinea" << QJsonArray {1, "b", 0, 1}
                                               << "Error: El texto de la base no es texto";
        QTest::newRow("base que no es lista")
            << "absorber" << QJsonArray {"x", QJsonArray(), QJsonArray()}
            << "Error: La base no es una lista";
        // Both lists are valid, though empty, so the id is the one argument that can be refused.
        QTest::newRow("id que no es texto ni null")
            << "quitarBorradosAntesDe" << QJsonArray {QJsonArray(), QJsonArray(), 3}
            << "Error: El id de la línea no es texto ni null";
    }

    void argumentosMalosFallan()
    {
        QFETCH(QString, operacion);
        QFETCH(QJsonArray, argumentos);
        QFETCH(QString, mensaje);
        // QFAIL is reached when the call returns without throwing, and it leaves the slot as a
        // failure. An exception of another type is not caught here.
        try {
            nucleo().revision(operacion, argumentos);
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), mensaje);
        }
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_RevisionNucleo)
#include "tst_RevisionNucleo.moc"
