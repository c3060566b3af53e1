/*
 * Checks the functions that read and change script notes kept as raw JSON objects: who wrote a
 * note, its colour, initials and age, what a user may do with it, and how each write alters the
 * list. The reading tests are table driven: a _data slot fills the rows and the slot of the same
 * name, without the suffix, runs once per row. The writing tests hold a list of notes, change it
 * in place and compare whole objects, so a lost or added key shows up. The last group also goes
 * through the editor's controller, which reads the notes out of a line's leftover JSON and puts
 * them back. Times are measured from one fixed instant, so no result depends on the clock.
 */
#include "editor/ControlEditor.h"
#include "desglose/Notas.h"
#include "servicio/RegistrosServicio.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Both types are columns of data tables, the optional id in colores and the permissions in
// derechos, so the meta-type system has to know them for addColumn and QFETCH to carry them.
Q_DECLARE_METATYPE(PermisosNotas)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Text that does not parse, or whose root is no object, gives an empty object and no error, so a
// typo in a literal below would act as a note without keys.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(texto).object();
}

// The "now" handed to every call that needs one. The milliseconds matter: stamps are compared with
// them, and ages near a limit are counted from them.
const QDateTime ahora
    = QDateTime::fromString(QStringLiteral("2025-03-05T14:07:09.512Z"), Qt::ISODateWithMs);

} // namespace

class tst_Notas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A note is the consultant's if it has the "corvalis" key, whatever its value, or if it bears
    // the exact name "Corvalis" without a numeric author id. A person who happens to have that
    // name has a number, which settles it the other way.
    void consultor_data()
    {
        QTest::addColumn<QByteArray>("nota");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("nombre con id")
            << QByteArray(R"({"autorNombre":"Corvalis","autorId":4})") << false;
        QTest::newRow("nombre sin id") << QByteArray(R"({"autorNombre":"Corvalis"})") << true;
        // The text "4" is no number, so it counts as no id and the name decides.
        QTest::newRow("id no numérico")
            << QByteArray(R"({"autorNombre":"Corvalis","autorId":"4"})") << true;
        QTest::newRow("clave vacía") << QByteArray(R"({"corvalis":{},"autorId":4})") << true;
        // Presence of the key is what counts: a null value still marks the note.
        QTest::newRow("clave nula") << QByteArray(R"({"corvalis":null})") << true;
        QTest::newRow("otro nombre") << QByteArray(R"({"autorNombre":"corvalis"})") << false;
        QTest::newRow("vacía") << QByteArray("{}") << false;
    }
    void consultor()
    {
        QFETCH(QByteArray, nota);
        QFETCH(bool, esperado);
        QCOMPARE(Notas::deCorvalis(json(nota)), esperado);
    }

    // The colour comes from the author's id, from the owner's id when the note has no numeric one,
    // and is a fixed amber for the consultant whatever the id.
    void colores_data()
    {
        QTest::addColumn<QByteArray>("nota");
        QTest::addColumn<std::optional<qint64>>("idDueno");
        QTest::addColumn<QColor>("esperado");
        const auto sin = std::optional<qint64>();
        QTest::newRow("13") << QByteArray(R"({"autorId":13})") << sin << QColor(0x93, 0x33, 0xea);
        // The sign is dropped: -13 gets the same colour as 13, where a plain remainder of a
        // negative number would give a negative index.
        QTest::newRow("-13") << QByteArray(R"({"autorId":-13})") << sin << QColor(0x93, 0x33, 0xea);
        // Zero is a valid id and not a missing one. The owner 7 is passed along to show that the
        // note's own 0 is kept.
        QTest::newRow("0") << QByteArray(R"({"autorId":0})") << std::optional<qint64>(7)
                           << QColor(0x25, 0x63, 0xeb);
        QTest::newRow("sin id ni dueño") << QByteArray("{}") << sin << QColor(0x25, 0x63, 0xeb);
        // The text "21" is not read as an id, so the colour is the one of the owner, 21.
        QTest::newRow("sin id, del dueño") << QByteArray(R"({"autorId":"21"})")
                                           << std::optional<qint64>(21) << QColor(0xdc, 0x26, 0x26);
        QTest::newRow("consultor")
            << QByteArray(R"({"corvalis":{},"autorId":1})") << sin << QColor(245, 158, 11);
    }
    void colores()
    {
        QFETCH(QByteArray, nota);
        QFETCH(std::optional<qint64>, idDueno);
        QFETCH(QColor, esperado);
        QCOMPARE(Notas::color(json(nota), idDueno), esperado);
    }

    // The name falls back to the owner's when the note has none or it is no text, and may end up
    // empty. Initials are then taken from that result: the first letter of the first two words, in
    // capitals, or "?" for an empty name.
    void nombresEIniciales_data()
    {
        QTest::addColumn<QByteArray>("nota");
        QTest::addColumn<QString>("dueno");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        QTest::newRow("tres palabras") << QByteArray(R"({"autorNombre":"ana maría lópez"})")
                                       << QString() << u"ana maría lópez"_s << u"AM"_s;
        QTest::newRow("una") << QByteArray(R"({"autorNombre":"Ana"})") << QString() << u"Ana"_s
                             << u"A"_s;
        QTest::newRow("del dueño")
            << QByteArray("{}") << u"Eloy Prado"_s << u"Eloy Prado"_s << u"EP"_s;
        QTest::newRow("nombre no es texto")
            << QByteArray(R"({"autorNombre":5})") << u"Eloy"_s << u"Eloy"_s << u"E"_s;
        QTest::newRow("nadie") << QByteArray("{}") << QString() << QString() << u"?"_s;
        // An initial is a whole grapheme, not one code unit: "e" plus a combining accent stays
        // together and is capitalised, and the emoji keeps its skin tone. The double space must
        // not count as an empty word between the two.
        QTest::newRow("grafema compuesto")
            << QByteArray("{\"autorNombre\":\"e\xcc\x81lia  \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\"}")
            << QString() << QString::fromUtf8("e\xcc\x81lia  \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd")
            << QString::fromUtf8("E\xcc\x81\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd");
    }
    void nombresEIniciales()
    {
        QFETCH(QByteArray, nota);
        QFETCH(QString, dueno);
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        const QString visto = Notas::nombre(json(nota), dueno);
        QCOMPARE(visto, nombre);
        QCOMPARE(Notas::iniciales(visto), iniciales);
    }

    void edades_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        // Builds the stamp of a moment so many seconds before the fixed now; a negative number
        // lies in the future.
        const auto hace = [](double segundos) {
            return Notas::sello(ahora.addMSecs(-qint64(segundos * 1000)));
        };
        // The rows stand on both sides of each limit. Units are rounded down, so 90 s is 1 min and
        // 7199 s is still 1 h.
        QTest::newRow("59.9 s") << hace(59.9) << u"hace un momento"_s;
        QTest::newRow("60 s") << hace(60) << u"hace 1 min"_s;
        QTest::newRow("90 s") << hace(90) << u"hace 1 min"_s;
        QTest::newRow("3599 s") << hace(3599) << u"hace 59 min"_s;
        QTest::newRow("3600 s") << hace(3600) << u"hace 1 h"_s;
        QTest::newRow("7199 s") << hace(7199) << u"hace 1 h"_s;
        QTest::newRow("86399 s") << hace(86399) << u"hace 23 h"_s;
        // "ayer" goes by elapsed time, from 86400 up to 172799 seconds, and not by the calendar
        // day.
        QTest::newRow("86400 s") << hace(86400) << u"ayer"_s;
        QTest::newRow("172799 s") << hace(172799) << u"ayer"_s;
        // From 48 hours on the date itself is shown. The expected text is built with the system
        // locale and local time, so the row holds on machines with another language or zone.
        const QDateTime anteayer = ahora.addSecs(-172800);
        QTest::newRow("172800 s") << Notas::sello(
            anteayer) << QLocale::system().toString(anteayer.toLocalTime().date(), u"d MMM"_s);
        // 400 days back falls in January 2024, another year than the fixed now, so the year is
        // added.
        const QDateTime antes = ahora.addDays(-400);
        QTest::newRow("otro año") << Notas::sello(
            antes) << QLocale::system().toString(antes.toLocalTime().date(), u"d MMM yyyy"_s);
        QTest::newRow("futuro") << hace(-3600) << u"hace un momento"_s;
        QTest::newRow("sin fracciones") << u"2025-03-05T13:07:09Z"_s << u"hace 1 h"_s;
        // 15:06:09 at +02:00 is 13:06:09 UTC, 61 minutes before now, hence 1 h. Ignoring the
        // offset would put it in the future and give "hace un momento".
        QTest::newRow("con zona") << u"2025-03-05T15:06:09.512+02:00"_s << u"hace 1 h"_s;
        // A date without a time, or a time without a zone, names no exact instant, so the age is
        // empty and not a guess.
        QTest::newRow("fecha sola") << u"2025-03-05"_s << QString();
        QTest::newRow("hora sin zona") << u"2025-03-05T13:07:09"_s << QString();
        QTest::newRow("ilegible") << u"ayer por la tarde"_s << QString();
    }
    void edades()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        QCOMPARE(Notas::haceCuanto(fecha, ahora), esperado);
    }

    void sinFecha()
    {
        QCOMPARE(Notas::haceCuanto(std::nullopt, ahora), QString());
        // A "fecha" that is a number is treated as absent.
        QCOMPARE(Notas::fecha(json(R"({"fecha":12})")), std::nullopt);
    }

    // Adding, replying and resolving depend on the right to comment alone. Deleting is open to an
    // editor for any note here and to a commenter for their own. Editing the text takes the right
    // to comment on one's own note, or the right to edit on a note with no author.
    void derechos_data()
    {
        QTest::addColumn<PermisosNotas>("permisos");
        QTest::addColumn<QByteArray>("nota");
        // agregar, editar texto, borrar, responder, resolver, borrar respuesta (de la misma
        // entrada leída como respuesta)
        QTest::addColumn<QList<bool>>("esperado");
        // The fields are, in order, the right to edit, the right to comment and the id of the user
        // in session.
        const PermisosNotas comentarista {false, true, 7};
        const PermisosNotas editorSinComentar {true, false, 7};
        const PermisosNotas ambos {true, true, 7};
        const QByteArray propia = R"({"autorId":7})";
        const QByteArray ajena = R"({"autorId":8})";
        const QByteArray sinAutor = "{}";
        // Carries the user's own id 7 on purpose: the consultant's mark wins, so the note is
        // neither theirs nor without author, and even a user with both rights cannot edit its
        // text.
        const QByteArray consultor = R"({"corvalis":{},"autorId":7})";
        QTest::newRow("comentarista, propia")
            << comentarista << propia << QList<bool> {true, true, true, true, true, true};
        QTest::newRow("comentarista, ajena")
            << comentarista << ajena << QList<bool> {true, false, false, true, true, false};
        QTest::newRow("comentarista, sin autor")
            << comentarista << sinAutor << QList<bool> {true, false, false, true, true, false};
        QTest::newRow("editor sin comentar, propia")
            << editorSinComentar << propia << QList<bool> {false, false, true, false, false, true};
        QTest::newRow("editor sin comentar, sin autor")
            << editorSinComentar << sinAutor << QList<bool> {false, true, true, false, false, true};
        QTest::newRow("ambos, ajena")
            << ambos << ajena << QList<bool> {true, false, true, true, true, true};
        QTest::newRow("ambos, consultor")
            << ambos << consultor << QList<bool> {true, false, true, true, true, true};
        // With no user in session no note can be one's own, so author 7 brings neither editing nor
        // deleting.
        QTest::newRow("comentarista sin sesión, propia")
            << PermisosNotas {false, true, std::nullopt} << propia
            << QList<bool> {true, false, false, true, true, false};
    }
    void derechos()
    {
        QFETCH(PermisosNotas, permisos);
        QFETCH(QByteArray, nota);
        QFETCH(QList<bool>, esperado);
        const QJsonObject entrada = json(nota);
        const QList<bool> visto {
            Notas::puedeAgregar(permisos),         Notas::puedeEditarTexto(entrada, permisos),
            Notas::puedeBorrar(entrada, permisos), Notas::puedeResponder(permisos),
            Notas::puedeResolver(permisos),        Notas::puedeBorrarRespuesta(entrada, permisos)};
        QCOMPARE(visto, esperado);
    }

    // One note goes through reply, resolve, reopen and delete, and the keys these calls know
    // nothing about, nested values and nulls included, must come out as they went in.
    void operacionesConservanLoAjeno()
    {
        const QJsonObject original = json(R"({"id":"eaaaaaaaa","contenido":"Corta aquí",
            "corvalis":{"diagnosticoId":null,"hallazgoId":"h1","tipo":"escena",
                        "severidad":"alta","estado":"vigente","temporadaId":3},
            "extra":{"a":[1,2,{"b":true}]}})");
        QList<QJsonObject> notas {original};
        const Usuario ana {7, u"Ana"_s, u"ana@ejemplo.es"_s, std::nullopt};
        const Usuario luis {8, u"Luis"_s, u"luis@ejemplo.es"_s, std::nullopt};
        // Compares just the keys the original had, so those added by a write are allowed. A failed
        // QCOMPARE returns from the lambda only; the test is marked as failed but goes on.
        const auto restoIgual = [&original](const QJsonObject &nota) {
            for (const QString &clave : original.keys())
                QCOMPARE(nota.value(clave), original.value(clave));
        };

        Notas::responder(notas, u"eaaaaaaaa"_s, u"  de acuerdo \n"_s, ana, ahora);
        // A copy of the thread: its reply id is used further down, after the note has been
        // resolved and reopened.
        const QList<QJsonObject> hilo = Notas::respuestas(notas.at(0));
        QCOMPARE(hilo.size(), 1);
        QCOMPARE(hilo.at(0).value(u"contenido").toString(), u"de acuerdo"_s);
        QCOMPARE(hilo.at(0).value(u"autorId").toInteger(), 7);
        QCOMPARE(hilo.at(0).value(u"autorNombre").toString(), u"Ana"_s);
        QCOMPARE(hilo.at(0).value(u"fecha").toString(), u"2025-03-05T14:07:09.512Z"_s);
        QVERIFY(hilo.at(0).value(u"id").toString().startsWith(u'e'));
        restoIgual(notas.at(0));

        Notas::resolver(notas, u"eaaaaaaaa"_s, ana, ahora);
        QVERIFY(!Notas::abierta(notas.at(0)));
        // Resolving a note already resolved replaces who and when: Luis, 60 seconds later, takes
        // Ana's place.
        Notas::resolver(notas, u"eaaaaaaaa"_s, luis, ahora.addSecs(60));
        QCOMPARE(notas.at(0).value(u"resuelta").toObject(),
                 json(R"({"porId":8,"porNombre":"Luis","fecha":"2025-03-05T14:08:09.512Z"})"));
        restoIgual(notas.at(0));

        Notas::reabrir(notas, u"eaaaaaaaa"_s);
        QVERIFY(Notas::abierta(notas.at(0)));
        QVERIFY(!notas.at(0).contains(u"resuelta"));
        const QList<QJsonObject> abierta = notas;
        // Reopening an open note changes nothing.
        Notas::reabrir(notas, u"eaaaaaaaa"_s);
        QCOMPARE(notas, abierta);

        // Removing the last reply removes the "respuestas" key as well, not leaving an empty list,
        // so the note equals the original again.
        Notas::borrarRespuesta(notas, u"eaaaaaaaa"_s, hilo.at(0).value(u"id").toString());
        QVERIFY(!notas.at(0).contains(u"respuestas"));
        QCOMPARE(notas.at(0), original);

        Notas::borrar(notas, u"eaaaaaaaa"_s);
        QVERIFY(notas.isEmpty());
    }

    // Text of nothing but white space is refused and the old one stays; other text is stored
    // without the space around it.
    void editarRecortaYNoVacia()
    {
        QList<QJsonObject> notas {json(R"({"id":"e1","contenido":"uno","otra":1})")};
        Notas::editar(notas, u"e1"_s, u" \n "_s);
        QCOMPARE(notas.at(0), json(R"({"id":"e1","contenido":"uno","otra":1})"));
        Notas::editar(notas, u"e1"_s, u"\n dos \n"_s);
        QCOMPARE(notas.at(0), json(R"({"id":"e1","contenido":"dos","otra":1})"));
    }

    // With a repeated id, editing touches the first match only, while deleting takes out every
    // note with that id: three notes become one.
    void idsRepetidos()
    {
        QList<QJsonObject> notas {json(R"({"id":"e1","contenido":"a"})"),
                                  json(R"({"contenido":"sin id"})"),
                                  json(R"({"id":"e1","contenido":"b"})")};
        Notas::editar(notas, u"e1"_s, u"c"_s);
        QCOMPARE(notas.at(0).value(u"contenido").toString(), u"c"_s);
        QCOMPARE(notas.at(2).value(u"contenido").toString(), u"b"_s);
        // A missing id reads as the empty one.
        QCOMPARE(Notas::buscar(notas, QString())->value(u"contenido").toString(), u"sin id"_s);
        Notas::borrar(notas, u"e1"_s);
        QCOMPARE(notas.size(), 1);
        QCOMPARE(notas.at(0).value(u"contenido").toString(), u"sin id"_s);
    }

    // What the controller hands the writes of a line whose "notas" is malformed: no array reads
    // as none, entries that are no dictionaries are left out, the rest of the line stays.
    void notasMalformadas_data()
    {
        QTest::addColumn<QByteArray>("resto");
        QTest::addColumn<int>("leidas");
        QTest::newRow("no es lista") << QByteArray(R"({"notas":"x","otra":1})") << 0;
        QTest::newRow("objeto") << QByteArray(R"({"notas":{"id":"e1"},"otra":1})") << 0;
        // Of the four entries only the object survives; the number, the text and the null are
        // dropped.
        QTest::newRow("entradas mezcladas")
            << QByteArray(R"({"notas":[3,"e1",{"id":"e1","autorId":"7"},null],"otra":1})") << 1;
        QTest::newRow("sin clave") << QByteArray(R"({"otra":1})") << 0;
    }
    void notasMalformadas()
    {
        QFETCH(QByteArray, resto);
        QFETCH(int, leidas);
        Renglon linea(u"e00000001"_s, u"action"_s, {Tramo {u"Hola."_s, {}}}, std::nullopt,
                      json(resto));
        ControlEditor control;
        // Plays the part of whoever owns the lines: the controller only asks for a change by
        // signal, and it is applied here if the id matches. The call is direct, so the line is
        // already changed when cambiarNotas returns.
        QObject::connect(&control, &ControlEditor::cambioRenglonPedido,
                         [&linea](const QString &id, const ControlEditor::CambioRenglon &cambio) {
                             if (id == linea.id)
                                 cambio(linea);
                         });
        // Starts at -1 to tell a callback that never ran from one that was given zero notes.
        qsizetype vistas = -1;
        control.cambiarNotas(linea.id, [&vistas](QList<QJsonObject> &notas) {
            vistas = notas.size();
            // What the callback leaves in the list is written back to the line, as an array even
            // where "notas" was something else; hence one more than was read.
            notas.append(QJsonObject {{u"id"_s, u"e2"_s}});
        });
        QCOMPARE(vistas, leidas);
        QCOMPARE(linea.resto.value(u"otra").toInt(), 1);
        const QJsonArray escritas = linea.resto.value(u"notas").toArray();
        QCOMPARE(escritas.size(), leidas + 1);
        // A text "autorId" is no author: the note is nobody's to edit but an editor's.
        if (leidas == 1) {
            const QJsonObject primera = escritas.at(0).toObject();
            QCOMPARE(Notas::autorId(primera), std::nullopt);
            QVERIFY(!Notas::puedeEditarTexto(primera, PermisosNotas {false, true, 7}));
            QVERIFY(Notas::puedeEditarTexto(primera, PermisosNotas {true, false, 7}));
        }
        // No line with that id: nothing happens.
        bool llamado = false;
        control.cambiarNotas(u"otra"_s, [&llamado](QList<QJsonObject> &) { llamado = true; });
        QVERIFY(!llamado);
    }

    // A write aimed at an unknown id, or a blank reply to a known one, leaves the list identical,
    // down to the malformed "respuestas", which is not tidied up in passing.
    void sinNotaNadaCambia()
    {
        const QList<QJsonObject> antes {json(R"({"id":"e1","respuestas":"no es lista"})")};
        QList<QJsonObject> notas = antes;
        const Usuario ana {7, u"Ana"_s, {}, std::nullopt};
        Notas::editar(notas, u"e9"_s, u"x"_s);
        Notas::responder(notas, u"e9"_s, u"x"_s, ana, ahora);
        Notas::responder(notas, u"e1"_s, u"   "_s, ana, ahora);
        Notas::resolver(notas, u"e9"_s, ana, ahora);
        Notas::borrarRespuesta(notas, u"e9"_s, u"r"_s);
        Notas::borrar(notas, u"e9"_s);
        QCOMPARE(notas, antes);
        // Replies that are no list read as none: the first reply starts a new thread.
        QVERIFY(Notas::respuestas(notas.at(0)).isEmpty());
        Notas::responder(notas, u"e1"_s, u"hola"_s, ana, ahora);
        QCOMPARE(Notas::respuestas(notas.at(0)).size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_Notas)
#include "tst_Notas.moc"
