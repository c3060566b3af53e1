/*
 * Checks the Locaciones functions on plain JSON and Renglon values, with no service and no GUI.
 * The sync tests share one table shape and one body: each data function declares the same columns,
 * and comprobarSincronizacion applies the row's operations to freshly built lines and catalogue,
 * then compares the answer, the catalogue and the lines. Expected catalogues are derived from the
 * initial one by small helpers, so a row states only what differs. The remaining tests cover the
 * states and their names, the typed JSON reads, and the summary of scenes, eighths and shooting
 * days for one location.
 */
#include "almacen/Locaciones.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The lines every sync case starts from: two headings and an action line that carry a location,
// a heading without one, and a heading whose location is the empty text.
const QStringList idsLineas {u"h1"_s, u"a1"_s, u"h2"_s, u"h3"_s, u"h4"_s};
// The lists of ids, types and locations are read with the same index in lineas, so they must keep
// the same length and order.
const QStringList tiposLineas {u"scene_heading"_s, u"action"_s, u"scene_heading"_s,
                               u"scene_heading"_s, u"scene_heading"_s};
// L2 sits on both the action line and a heading, so a merge of L2 has to reach both kinds of line.
// The last two values keep a missing location apart from an empty one.
const QStringList ubicacionesIniciales {u"L1"_s, u"L2"_s, u"L2"_s, u"-"_s, u""_s};

// Those lines with the given locations, one per line; "-" leaves the attribute out.
QList<Renglon> lineas(const QStringList &ubicaciones)
{
    // The loop runs over the ids, so a row's expected list needs one entry for each of them, even
    // for the lines it leaves unchanged.
    QList<Renglon> lista;
    for (qsizetype i = 0; i < idsLineas.size(); ++i) {
        // The date sits beside the location so that the lines carry another attribute, which the
        // operations are expected to leave alone.
        QJsonObject resto {{"fechaRodaje", "2025-03-01"}};
        // An empty text is inserted like any other location. Only "-" leaves the key out, so a
        // result that turned one into the other would not match.
        if (ubicaciones.at(i) != u"-")
            resto.insert(u"locacionCatalogoId"_s, ubicaciones.at(i));
        lista.append(Renglon(idsLineas.at(i), tiposLineas.at(i),
                             {Tramo {u"Línea "_s + idsLineas.at(i), {}}}, std::nullopt, resto));
    }
    return lista;
}

// The catalogue every sync case starts from: two locations, a cast entry, a location without a
// name, one whose name is no text, and an entry without an id.
QJsonArray catalogoInicial()
{
    // Rows refer to these entries by position: 0 is L1, 1 is L2, 2 is R1, 3 is L3, 4 is L4 and 5
    // has no id. An entry added anywhere but at the end shifts the indexes given to conEntrada.
    return {
        QJsonObject {{"id", "L1"}, {"categoria", "Locaciones"}, {"nombre", "Casa"}},
        QJsonObject {{"id", "L2"}, {"categoria", "Locaciones"}, {"nombre", "Casa vieja"}},
        QJsonObject {{"id", "R1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}, {"foto", "x"}},
        QJsonObject {{"id", "L3"}, {"categoria", "Locaciones"}},
        QJsonObject {{"id", "L4"}, {"categoria", "Locaciones"}, {"nombre", 4}},
        QJsonObject {{"categoria", "Locaciones"}, {"nombre", "Sin id"}},
    };
}

// A value that is no object becomes an empty object instead of being dropped, so positions stay
// the same as in the array.
QList<QJsonObject> objetos(const QJsonArray &arreglo)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &valor : arreglo)
        lista.append(valor.toObject());
    return lista;
}

// The way back from objetos. It lets the resulting catalogue be compared with a QJsonArray column,
// where the order of the entries counts.
QJsonArray arreglo(const QList<QJsonObject> &lista)
{
    QJsonArray resultado;
    for (const QJsonObject &objeto : lista)
        resultado.append(objeto);
    return resultado;
}

// Gives exactly three keys. An entry with more, such as R1 with its "foto", has to be written out
// in the row.
QJsonObject entrada(const QString &id, const QString &categoria, const QJsonValue &nombre)
{
    return {{"id", id}, {"categoria", categoria}, {"nombre", nombre}};
}

// The initial catalogue with the entry at `indice` replaced (or removed, for an empty object).
QJsonArray conEntrada(qsizetype indice, const QJsonObject &nueva)
{
    // Each call starts from a new initial catalogue, so changes never add up between rows.
    QJsonArray catalogo = catalogoInicial();
    // For example, conEntrada(1, {}) takes out L2 and moves R1 to index 1, while conEntrada(0,
    // entrada(...)) puts another L1 in the same place.
    if (nueva.isEmpty())
        catalogo.removeAt(indice);
    else
        catalogo.replace(indice, nueva);
    return catalogo;
}

QJsonArray conAlFinal(const QJsonObject &nueva)
{
    // The new entry lands after the one without an id, which fixes the rule that a created
    // location goes to the very end and not after the last location with a name.
    QJsonArray catalogo = catalogoInicial();
    catalogo.append(nueva);
    return catalogo;
}

// The id is a QJsonValue and not a text so that rows can also pass a wrong type, such as the
// number 1.
QJsonObject op(const QString &accion, const QJsonValue &catalogoId, const QJsonObject &resto = {})
{
    // The action and the id are inserted after the rest is copied, so they win over equal keys in
    // `resto`.
    QJsonObject operacion = resto;
    operacion.insert(u"accion"_s, accion);
    operacion.insert(u"catalogoId"_s, catalogoId);
    return operacion;
}

// Takes any JSON value, since some rows pass a bare text or a list with a number in it to see the
// merge refused.
QJsonObject duplicados(const QJsonValue &lista)
{
    return {{"duplicados", lista}};
}

} // namespace

// Only the private slots run as tests; the static helpers before them are plain functions. A slot
// with a twin ending in _data runs once for each row of that twin.
class tst_Locaciones : public QObject
{
    Q_OBJECT

    // The columns of every sync table: the operations, what `aplicar` answers, and the catalogue
    // and line locations it leaves.
    static void columnasSincronizacion()
    {
        // QFETCH in comprobarSincronizacion looks the columns up by name and type at run time, so
        // a change here must be made there too.
        QTest::addColumn<QJsonArray>("operaciones");
        QTest::addColumn<bool>("cambio");
        QTest::addColumn<QJsonArray>("catalogo");
        QTest::addColumn<QStringList>("ubicaciones");
    }

    // For operations that must be skipped: the answer is false, and both the catalogue and the
    // lines stay as they started.
    static void filaSinCambio(const char *nombre, const QJsonArray &operaciones)
    {
        QTest::newRow(nombre) << operaciones << false << catalogoInicial() << ubicacionesIniciales;
    }

    // A failed QCOMPARE returns from this function only, not from the slot that called it. That is
    // enough here because the slots do nothing after the call.
    static void comprobarSincronizacion()
    {
        QFETCH(QJsonArray, operaciones);
        QFETCH(bool, cambio);
        QFETCH(QJsonArray, catalogo);
        QFETCH(QStringList, ubicaciones);
        // The lines and entries are built anew for each row because aplicar receives both lists
        // and changes them in place.
        QList<Renglon> renglones = lineas(ubicacionesIniciales);
        QList<QJsonObject> entradas = objetos(catalogoInicial());
        // This call makes the changes, so it has to come before the two comparisons that look at
        // the lists.
        QCOMPARE(Locaciones::aplicar(objetos(operaciones), renglones, entradas), cambio);
        QCOMPARE(arreglo(entradas), catalogo);
        // The expected lines are rebuilt whole from the location list, so the comparison is not
        // limited to the location attribute.
        QCOMPARE(renglones, lineas(ubicaciones));
    }

private Q_SLOTS:
    void losEstadosVanEnSuOrden()
    {
        // The lists are compared position by position, so the same states in another order fail.
        QCOMPARE(
            Locaciones::estados(),
            QStringList({"candidata", "visitada", "seleccionada", "confirmada", "descartada"}));
    }

    void cadaEstadoTieneSuNombre_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("candidata") << "candidata"
                                   << "Candidata";
        QTest::newRow("visitada") << "visitada"
                                  << "Visitada";
        QTest::newRow("seleccionada") << "seleccionada"
                                      << "Seleccionada";
        QTest::newRow("confirmada") << "confirmada"
                                    << "Confirmada";
        QTest::newRow("descartada") << "descartada"
                                    << "Descartada";
        // An empty, differently cased or unknown key falls back to the name of the first state.
        // "Visitada" is not found because the key is "visitada", in lower case.
        QTest::newRow("vacío") << ""
                               << "Candidata";
        QTest::newRow("con mayúscula") << "Visitada"
                                       << "Candidata";
        QTest::newRow("otra clave") << "otra"
                                    << "Candidata";
    }

    void cadaEstadoTieneSuNombre()
    {
        QFETCH(QString, estado);
        QFETCH(QString, nombre);
        QCOMPARE(Locaciones::nombreEstado(estado), nombre);
    }

    void lasLecturasTipadasNoFallan_data()
    {
        // The record's JSON text, so numbers come as the service's parser reads them.
        QTest::addColumn<QByteArray>("registro");
        // An empty optional in a column means that the read finds no value of that type. At most
        // one of text and number is filled in a row, because the reads do not convert between
        // them.
        QTest::addColumn<std::optional<qint64>>("entero");
        QTest::addColumn<std::optional<QString>>("texto");
        QTest::addColumn<std::optional<double>>("numero");
        using T = std::optional<QString>;
        QTest::newRow("entero") << QByteArray(R"({"v": 12})") << std::optional<qint64>(12) << T()
                                << std::optional(12.0);
        // What counts is the value and not how it is written: 12.0 has no fraction, so it reads as
        // the integer 12.
        QTest::newRow("entero con decimales cero")
            << QByteArray(R"({"v": 12.0})") << std::optional<qint64>(12) << T()
            << std::optional(12.0);
        QTest::newRow("negativo") << QByteArray(R"({"v": -3})") << std::optional<qint64>(-3) << T()
                                  << std::optional(-3.0);
        // A fraction is not cut off to give 12; the integer read answers nothing and only the
        // double read gives 12.5.
        QTest::newRow("fracción") << QByteArray(R"({"v": 12.5})") << std::optional<qint64>() << T()
                                  << std::optional(12.5);
        // The largest qint64 is about 9.22e18, so 1e20 has no integer read, though it is still a
        // valid double.
        QTest::newRow("más allá de 64 bits")
            << QByteArray(R"({"v": 1e20})") << std::optional<qint64>() << T()
            << std::optional(1e20);
        // This is 2^53 + 1, the first positive integer a double cannot hold. The integer read must
        // therefore not pass through a double, which would give 9007199254740992. In the last
        // column the literal is rounded in the same way as the read, so the two agree.
        QTest::newRow("entero grande exacto")
            << QByteArray(R"({"v": 9007199254740993})") << std::optional<qint64>(9007199254740993LL)
            << T() << std::optional(9007199254740993.0);
        QTest::newRow("texto de un número")
            << QByteArray(R"({"v": "12"})") << std::optional<qint64>() << T(u"12"_s)
            << std::optional<double>();
        // An empty text is still a text: the optional holds "" and is not empty itself.
        QTest::newRow("texto vacío") << QByteArray(R"({"v": ""})") << std::optional<qint64>()
                                     << T(u""_s) << std::optional<double>();
        QTest::newRow("nulo") << QByteArray(R"({"v": null})") << std::optional<qint64>() << T()
                              << std::optional<double>();
        // A boolean is not read as 1 or as "true".
        QTest::newRow("booleano") << QByteArray(R"({"v": true})") << std::optional<qint64>() << T()
                                  << std::optional<double>();
        QTest::newRow("objeto") << QByteArray(R"({"v": {}})") << std::optional<qint64>() << T()
                                << std::optional<double>();
        // Looking up a missing key gives an undefined value, which all three reads must accept and
        // answer with nothing.
        QTest::newRow("sin la clave")
            << QByteArray("{}") << std::optional<qint64>() << T() << std::optional<double>();
    }

    void lasLecturasTipadasNoFallan()
    {
        QFETCH(QByteArray, registro);
        QFETCH(std::optional<qint64>, entero);
        QFETCH(std::optional<QString>, texto);
        QFETCH(std::optional<double>, numero);
        const QJsonValue valor = QJsonDocument::fromJson(registro).object().value(u"v");
        QCOMPARE(Locaciones::entero(valor), entero);
        QCOMPARE(Locaciones::texto(valor), texto);
        QCOMPARE(Locaciones::numero(valor), numero);
        // The record's id is the same integer read: a record or photo without one has none.
        QJsonObject conId;
        // In the row without the key the record stays empty, so id() is also tried on a record
        // that has no id at all.
        if (!valor.isUndefined())
            conId.insert(u"id"_s, valor);
        QCOMPARE(Locaciones::id(conId), entero);
    }

    void elAvisoSinNumeroPideVolverAAbrir()
    {
        QCOMPARE(Locaciones::avisoSinId(),
                 u"A esta locación le falta su número en el servicio; vuelve a abrirla."_s);
    }

    void operacionesQueNoSeAplican_data()
    {
        columnasSincronizacion();
        filaSinCambio("lista vacía", {});
        // Without a target the merge does nothing at all: L2 stays in the catalogue and on its
        // lines.
        filaSinCambio("sin catalogoId",
                      {QJsonObject {{"accion", "crear"}, {"nombre", "Bodega"}},
                       QJsonObject {{"accion", "fusionar"}, {"duplicados", QJsonArray {"L2"}}}});
        filaSinCambio("catalogoId vacío", {op("crear", "", {{"nombre", "Bodega"}})});
        filaSinCambio("catalogoId que no es texto", {op("renombrar", 1, {{"nombre", "Otra"}})});
        filaSinCambio("sin accion", {QJsonObject {{"catalogoId", "L9"}, {"nombre", "Bodega"}}});
        filaSinCambio("accion que no es texto",
                      {QJsonObject {{"accion", 1}, {"catalogoId", "L9"}, {"nombre", "Bodega"}}});
        filaSinCambio("accion desconocida", {op("borrar", "L1")});
        // The first operation has neither an action nor an id and is passed over; the second still
        // creates L9. One applied operation is enough for the answer to be true.
        QTest::newRow("una omitida no impide la siguiente")
            << QJsonArray {QJsonObject {{"nombre", "Nada"}},
                           op("crear", "L9", {{"nombre", "Bodega"}})}
            << true << conAlFinal(entrada("L9", "Locaciones", "Bodega")) << ubicacionesIniciales;
    }

    void operacionesQueNoSeAplican() { comprobarSincronizacion(); }

    void crear_data()
    {
        columnasSincronizacion();
        QTest::newRow("al final del catálogo")
            << QJsonArray {op("crear", "L9", {{"nombre", "Bodega"}})} << true
            << conAlFinal(entrada("L9", "Locaciones", "Bodega")) << ubicacionesIniciales;
        // An empty name is accepted, while a missing one or a number is refused in the last rows
        // of this table.
        QTest::newRow("nombre vacío")
            << QJsonArray {op("crear", "L9", {{"nombre", ""}})} << true
            << conAlFinal(entrada("L9", "Locaciones", "")) << ubicacionesIniciales;
        // Creating an id that is already there does not rename it: L1 keeps "Casa" and no second
        // L1 is added.
        filaSinCambio("un id que ya existe, con otro nombre",
                      {op("crear", "L1", {{"nombre", "Otra casa"}})});
        // Ids are unique across the whole catalogue, so a cast entry with the id R1 also blocks a
        // location with that id.
        filaSinCambio("un id de otra categoría", {op("crear", "R1", {{"nombre", "Bodega"}})});
        filaSinCambio("sin nombre", {op("crear", "L9")});
        filaSinCambio("nombre que no es texto", {op("crear", "L9", {{"nombre", 9}})});
    }

    void crear() { comprobarSincronizacion(); }

    void renombrar_data()
    {
        columnasSincronizacion();
        // The renamed entry keeps its place at index 0; it is not moved to the end.
        QTest::newRow("otro nombre")
            << QJsonArray {op("renombrar", "L1", {{"nombre", "Hogar"}})} << true
            << conEntrada(0, entrada("L1", "Locaciones", "Hogar")) << ubicacionesIniciales;
        QTest::newRow("una entrada sin nombre lo recibe")
            << QJsonArray {op("renombrar", "L3", {{"nombre", "Patio"}})} << true
            << conEntrada(3, entrada("L3", "Locaciones", "Patio")) << ubicacionesIniciales;
        // The number 4 and the text "4" are different names, so this counts as a change.
        QTest::newRow("un nombre que no es texto se reemplaza")
            << QJsonArray {op("renombrar", "L4", {{"nombre", "4"}})} << true
            << conEntrada(4, entrada("L4", "Locaciones", "4")) << ubicacionesIniciales;
        // The entry is found by its id whatever its category, and only the name is replaced, so
        // "foto" is kept.
        QTest::newRow("de otra categoría, conservando sus otras claves")
            << QJsonArray {op("renombrar", "R1", {{"nombre", "ANA MARÍA"}})} << true
            << conEntrada(2,
                          QJsonObject {{"id", "R1"},
                                       {"categoria", "Reparto"},
                                       {"nombre", "ANA MARÍA"},
                                       {"foto", "x"}})
            << ubicacionesIniciales;
        filaSinCambio("al mismo nombre", {op("renombrar", "L1", {{"nombre", "Casa"}})});
        // Renaming does not create: L9 is not in the catalogue, so nothing is added.
        filaSinCambio("una entrada que no existe", {op("renombrar", "L9", {{"nombre", "Bodega"}})});
        filaSinCambio("sin nombre", {op("renombrar", "L1")});
    }

    void renombrar() { comprobarSincronizacion(); }

    void fusionar_data()
    {
        columnasSincronizacion();
        // The two L2 become L1, while the missing and the empty location stay as they were.
        const QStringList todasEnL1 {u"L1"_s, u"L1"_s, u"L1"_s, u"-"_s, u""_s};
        QTest::newRow("repunta encabezados y acción y quita el duplicado")
            << QJsonArray {op("fusionar", "L1", duplicados(QJsonArray {"L2"}))} << true
            << conEntrada(1, {}) << todasEnL1;
        // No line carries R1, so only the catalogue changes. The target also appears among its own
        // duplicates and must be ignored, or L1 would be removed as well.
        QTest::newRow("quita un duplicado del reparto")
            << QJsonArray {op("fusionar", "L1", duplicados(QJsonArray {"R1", "L1"}))} << true
            << conEntrada(2, {}) << ubicacionesIniciales;
        // The answer is true although nothing looks different. A merge counts as applied once its
        // list holds a non-empty id other than the target, whether or not that id is in use.
        QTest::newRow("ids que nadie lleva")
            << QJsonArray {op("fusionar", "L1", duplicados(QJsonArray {"X1", "X2"}))} << true
            << catalogoInicial() << ubicacionesIniciales;
        // The lines move from L2 to L7 and L2 leaves the catalogue, yet no entry for L7 appears.
        QTest::newRow("un destino que no existe no se crea")
            << QJsonArray {op("fusionar", "L7", duplicados(QJsonArray {"L2"}))} << true
            << conEntrada(1, {}) << QStringList({"L1", "L7", "L7", "-", ""});
        filaSinCambio("solo el destino", {op("fusionar", "L1", duplicados(QJsonArray {"L1"}))});
        // Lines without a location and entries without an id are no duplicates of anything.
        filaSinCambio("el texto vacío no alcanza a nadie",
                      {op("fusionar", "L1", duplicados(QJsonArray {"", "L1"}))});
        filaSinCambio("sin duplicados", {op("fusionar", "L1")});
        filaSinCambio("duplicados que no son lista", {op("fusionar", "L1", duplicados("L2"))});
        // One element of another type voids the whole operation, so the valid "L2" before it is
        // not merged either.
        filaSinCambio("duplicados que no son todos texto",
                      {op("fusionar", "L1", duplicados(QJsonArray {"L2", 2}))});
    }

    void fusionar() { comprobarSincronizacion(); }

    void cadaOperacionVeLasAnteriores_data()
    {
        columnasSincronizacion();
        // Built in two steps: L2 is taken out and X goes last, since a created entry is appended.
        QJsonArray creadaYFusionada = conEntrada(1, {});
        creadaYFusionada.append(entrada("X", "Locaciones", "Bodega"));
        QTest::newRow("crear X y fusionar L2 en X")
            << QJsonArray {op("crear", "X", {{"nombre", "Bodega"}}),
                           op("fusionar", "X", duplicados(QJsonArray {"L2"}))}
            << true << creadaYFusionada << QStringList({"L1", "X", "X", "-", ""});
        // The rename finds no L2, because the merge has already removed it. The answer is true on
        // account of the merge alone.
        QTest::newRow("fusionar L2 en L1 y renombrar L2")
            << QJsonArray {op("fusionar", "L1", duplicados(QJsonArray {"L2"})),
                           op("renombrar", "L2", {{"nombre", "Otra"}})}
            << true << conEntrada(1, {}) << QStringList({"L1", "L1", "L1", "-", ""});
        // Both are skipped, one for an id that exists and the other for a name that is already the
        // same, so the whole list answers false.
        filaSinCambio(
            "crear y renombrar al mismo nombre",
            {op("crear", "L1", {{"nombre", "Casa"}}), op("renombrar", "L1", {{"nombre", "Casa"}})});
    }

    void cadaOperacionVeLasAnteriores() { comprobarSincronizacion(); }

    void elResumenDeUnaLocacion_data()
    {
        // Each line: {"id", "tipo" (a heading when missing), "loc", "omitida", "fecha"}.
        QTest::addColumn<std::optional<QString>>("catalogoId");
        QTest::addColumn<QJsonArray>("escenas");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<qint64>("octavos");
        QTest::addColumn<int>("jornadas");
        const std::optional<QString> l1(u"L1"_s);
        // Only h2 is left, with its 5 eighths. Without a date on any scene there are 0 shooting
        // days.
        QTest::newRow("una escena omitida queda fuera")
            << l1
            << QJsonArray {QJsonObject {{"id", "h1"}, {"loc", "L1"}, {"omitida", true}},
                           QJsonObject {{"id", "h2"}, {"loc", "L1"}}}
            << QStringList({"h2"}) << qint64(5) << 0;
        // Only the JSON value true leaves a scene out; the text "true" does not.
        QTest::newRow("omitida en falso, o que no es booleano, cuenta")
            << l1
            << QJsonArray {QJsonObject {{"id", "h1"}, {"loc", "L1"}, {"omitida", false}},
                           QJsonObject {{"id", "h2"}, {"loc", "L1"}, {"omitida", "true"}}}
            << QStringList({"h1", "h2"}) << qint64(3 + 5) << 0;
        // Shooting days are the distinct non-empty dates: the first is shared by h1 and h2, h4 has
        // an empty one and h5 adds another, which makes 2.
        QTest::newRow("dos escenas de una fecha son una jornada")
            << l1
            << QJsonArray {QJsonObject {{"id", "h1"}, {"loc", "L1"}, {"fecha", "2025-03-01"}},
                           QJsonObject {{"id", "h2"}, {"loc", "L1"}, {"fecha", "2025-03-01"}},
                           QJsonObject {{"id", "h4"}, {"loc", "L1"}, {"fecha", ""}},
                           QJsonObject {{"id", "h5"}, {"loc", "L1"}, {"fecha", "2025-03-02"}}}
            << QStringList({"h1", "h2", "h4", "h5"}) << qint64(3 + 5 + 2 + 1) << 2;
        QTest::newRow("una escena fuera del mapa suma 0 octavos")
            << l1
            << QJsonArray {QJsonObject {{"id", "h1"}, {"loc", "L1"}},
                           QJsonObject {{"id", "sin-octavos"}, {"loc", "L1"}}}
            << QStringList({"h1", "sin-octavos"}) << qint64(3) << 0;
        // Each line misses on one point: a1 is no heading, h1 is in another location, h2 has none
        // and the location of h4 is a number.
        QTest::newRow("solo encabezados de esa locación")
            << l1
            << QJsonArray {QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"loc", "L1"}},
                           QJsonObject {{"id", "h1"}, {"loc", "L2"}}, QJsonObject {{"id", "h2"}},
                           QJsonObject {{"id", "h4"}, {"loc", 1}}}
            << QStringList() << qint64(0) << 0;
        // h2 has no location either, and a missing catalogue id must not be matched with a missing
        // attribute.
        QTest::newRow("sin id de catálogo no hay nada")
            << std::optional<QString>()
            << QJsonArray {QJsonObject {{"id", "h1"}, {"loc", "L1"}, {"fecha", "2025-03-01"}},
                           QJsonObject {{"id", "h2"}}}
            << QStringList() << qint64(0) << 0;
    }

    void elResumenDeUnaLocacion()
    {
        QFETCH(std::optional<QString>, catalogoId);
        QFETCH(QJsonArray, escenas);
        QFETCH(QStringList, esperadas);
        QFETCH(qint64, octavos);
        QFETCH(int, jornadas);
        // The action line a1 has a length too, so its 7 eighths would show in the sum if it were
        // counted by mistake.
        const QHash<QString, qint64> largos {
            {u"h1"_s, 3}, {u"h2"_s, 5}, {u"h4"_s, 2}, {u"h5"_s, 1}, {u"a1"_s, 7}};
        QList<Renglon> renglones;
        for (const QJsonValue &valor : escenas) {
            const QJsonObject escena = valor.toObject();
            QJsonObject resto;
            // Translates the short keys of the rows into the attribute names of a script line.
            for (const auto &[clave, campo] :
                 {std::pair {"loc", "locacionCatalogoId"}, std::pair {"omitida", "omitida"},
                  std::pair {"fecha", "fechaRodaje"}}) {
                // A key the row leaves out is left out of the line as well, so "missing" is tested
                // apart from empty or of another type.
                if (escena.contains(QLatin1StringView(clave)))
                    resto.insert(QLatin1StringView(campo), escena.value(QLatin1StringView(clave)));
            }
            renglones.append(Renglon(escena.value(u"id").toString(),
                                     escena.value(u"tipo").toString(u"scene_heading"_s),
                                     {Tramo {u"INT. CASA - DÍA"_s, {}}}, std::nullopt, resto));
        }

        // The lengths go in as a map from scene id to eighths, separate from the lines.
        const Locaciones::Resumen resumen = Locaciones::resumen(catalogoId, renglones, largos);
        QStringList ids;
        // Collecting the ids checks which scenes were chosen and in what order, and a failure then
        // shows readable ids.
        for (const Renglon &escena : resumen.escenas)
            ids.append(escena.id);
        QCOMPARE(ids, esperadas);
        QCOMPARE(resumen.octavos, octavos);
        QCOMPARE(resumen.jornadas, jornadas);
        // The scenes come whole, as the script holds them.
        for (const Renglon &escena : resumen.escenas)
            QVERIFY(renglones.contains(escena));
    }
};

// The .moc file included after this line holds the meta-object code of a Q_OBJECT class defined in
// a .cpp file; without it the program does not link.
REGISTRAR_PRUEBA_SIN_GUI(tst_Locaciones)
#include "tst_Locaciones.moc"
