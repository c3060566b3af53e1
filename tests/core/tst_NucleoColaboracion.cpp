// The host of the collaboration core, checked against a stub core that records every call: the
// natives it installs, how answers and exceptions come back, and the arguments and readings of
// every operation.
#include "colaboracion/ErrorJSON.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/JsonIgual.h"
#include "servicio/RegistrosServicio.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {

// A service record with only what the core reads.
ActualizacionRemota remota(std::optional<QString> actualizacion, std::optional<QString> rol = {},
                           std::optional<qint64> autorId = {})
{
    // The id stays 0 because no expected argument below contains it: when records reach the core,
    // each one carries just `actualizacion`, `rol` and `autorId`.
    return ActualizacionRemota {.id = 0,
                                .autorId = autorId,
                                .rol = std::move(rol),
                                .actualizacion = std::move(actualizacion)};
}

QByteArray leerArchivo(const QString &ruta)
{
    // A missing stub ends the whole run through `qFatal`, since every test starts by loading it
    // and none could say anything useful without it.
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(ruta));
    return archivo.readAll();
}

QJsonValue leerJson(const QByteArray &texto)
{
    // The brackets let a lone value be parsed too: `"x"` becomes `["x"]`, whose first element is
    // the text x. Text that is not JSON gives an empty array, so the result is an undefined value
    // and not an error.
    return QJsonDocument::fromJson('[' + texto + ']').array().first();
}

// One expected argument: its JavaScript type and value; JSON texts are compared as JSON, since
// key order and "/" escaping are free.
struct Esperado
{
    // Compared with the type the stub recorded, so a number sent as text fails even if both print
    // alike.
    QString tipo;
    QJsonValue valor;
    // When set, `tipo` is still "string", because JSON crosses to the core as text. The test
    // parses the recorded text before comparing it; without the flag the text must match character
    // by character.
    bool esJson = false;
};

Esperado numero(double n)
{
    return {QStringLiteral("number"), n};
}
Esperado texto(const QString &t)
{
    return {QStringLiteral("string"), t};
}
Esperado booleano(bool b)
{
    return {QStringLiteral("boolean"), b};
}
Esperado nulo()
{
    // A real JavaScript null, as `cuerpoGuardar` sends when there is no base. It differs from the
    // text "null" that the operations on characters send for a missing configuration.
    return {QStringLiteral("null"), QJsonValue::Null};
}
Esperado json(const QJsonValue &v)
{
    return {QStringLiteral("string"), v, true};
}

// A call the stub must have recorded. Both the order of the calls and the order and number of the
// arguments count.
struct Llamada
{
    QString funcion;
    QList<Esperado> argumentos;
};

// One row of the argument table: an operation on the host and the exact calls it must cause in the
// core.
struct Caso
{
    const char *nombre;
    // Takes the core as a parameter because the table is built apart from the fixture, and the
    // instance does not exist yet when the row names are read. What the operation returns is
    // dropped unless the lambda checks it.
    std::function<void(NucleoColaboracion &)> operacion;
    // Usually one call, but `importarPdf` expects two, the import and then the reading of its
    // result. An empty list means that the core must not be called, as when a remote record brings
    // no update.
    QList<Llamada> llamadas;
};

QJsonObject registro(const char *id)
{
    return QJsonObject {{QStringLiteral("id"), QString::fromLatin1(id)}};
}

// Sample arguments shared by several cases. Their content has no weight of its own: the same value
// is passed to the operation and expected in the recorded call.
const QJsonArray filas {QJsonObject {{QStringLiteral("escenaId"), QStringLiteral("e1")}}};
const QJsonObject carril {{QStringLiteral("carril"), 1}};

// Builds the table afresh at each call: once to name the rows and once more for each row that
// runs. Rows are found again by index, so the order must be the same every time and cannot depend
// on outside state.
QList<Caso> casosDeArgumentos()
{
    using N = NucleoColaboracion;
    // The lambdas that use this text capture it by value with `[=]`, since they run after this
    // function has returned. A capture by reference would dangle.
    const QByteArray elementos = R"([{"id":"a","tipo":"action","texto":"x"}])";
    const QJsonValue elementosJson = leerJson(elementos);
    return {
        {"semilla de elementos",
         [=](N &n) { n.semilla(elementos, "[]"); },
         {{"semillaBase64", {json(elementosJson), json(QJsonArray())}}}},
        {"bytes inválidos como U+FFFD",
         [](N &n) { n.semilla(QByteArray("\xff[]"), "[]"); },
         {{"semillaBase64", {texto(QStringLiteral("\uFFFD[]")), texto("[]")}}}},
        {"semilla de respuesta",
         [](N &n) { n.semilla(QByteArray(R"({"tieneDocumento":false})")); },
         {{"semillaDeRespuesta", {json(QJsonObject {{"tieneDocumento", false}})}}}},
        {"abrir una semilla",
         [=](N &n) { n.abrirSemilla(elementos, "[]"); },
         {{"abrirSemilla", {json(elementosJson), json(QJsonArray())}}}},
        {"abrir con actualizaciones propias",
         [](N &n) {
             // A list of the host's own updates travels as one argument, the JSON text of an
             // array, and not as one argument for each update.
             n.abrir(QStringLiteral("RVNU"), QStringList {"u1", "u2"});
         },
         {{"abrir", {texto("RVNU"), json(QJsonArray {"u1", "u2"})}}}},
        {"abrir con registros remotos",
         [](N &n) {
             // Three records go in and two come out: the second has no update and is skipped,
             // although it has a role and an author. In the first, the missing role becomes "" and
             // the missing author 0, so the core gets the same three keys in both.
             n.abrir(QStringLiteral("RVNU"),
                     QList<ActualizacionRemota> {
                         remota(QStringLiteral("u1")), remota({}, QStringLiteral("editor"), 3),
                         remota(QStringLiteral("u3"), QStringLiteral("editor"), 7)});
         },
         {{"abrir",
           {texto("RVNU"),
            json(QJsonArray {
                QJsonObject {{"actualizacion", "u1"}, {"rol", ""}, {"autorId", 0}},
                QJsonObject {{"actualizacion", "u3"}, {"rol", "editor"}, {"autorId", 7}}})}}}},
        {"contenido desde estado",
         [](N &n) { n.contenido(QStringLiteral("RVNU"), QStringList {"u1"}); },
         {{"contenidoDesdeEstado", {texto("RVNU"), json(QJsonArray {"u1"})}}}},
        {"contenido", [](N &n) { n.contenido(3); }, {{"contenido", {numero(3)}}}},
        {"editar",
         [=](N &n) { n.editar(3, elementos); },
         {{"editar", {numero(3), json(elementosJson)}}}},
        {"deshacer", [](N &n) { n.deshacer(3); }, {{"deshacer", {numero(3)}}}},
        {"rehacer", [](N &n) { n.rehacer(3); }, {{"rehacer", {numero(3)}}}},
        {"olvidarHistorial",
         [](N &n) { n.olvidarHistorial(3); },
         {{"olvidarHistorial", {numero(3)}}}},
        {"reemplazar con catálogo",
         [=](N &n) { n.reemplazar(3, elementos, QByteArray(R"([{"id":"c"}])")); },
         {{"reemplazar", {numero(3), json(elementosJson), json(QJsonArray {registro("c")})}}}},
        {"reemplazar sin catálogo",
         [=](N &n) { n.reemplazar(3, elementos, std::nullopt); },
         {{"reemplazar", {numero(3), json(elementosJson), texto("")}}}},
        {"editarDesglose",
         [=](N &n) { n.editarDesglose(3, elementos, QJsonArray {registro("c")}); },
         {{"editarDesglose", {numero(3), json(elementosJson), json(QJsonArray {registro("c")})}}}},
        {"editarReparto",
         [](N &n) {
             n.editarReparto(
                 3,
                 QJsonArray {QJsonObject {{"nombre", "ANA"},
                                          {"claves", QJsonObject {{"ficha_edad", "30"}}}}});
         },
         {{"editarReparto",
           {numero(3),
            json(QJsonArray {QJsonObject {{"nombre", "ANA"},
                                          {"claves", QJsonObject {{"ficha_edad", "30"}}}}})}}}},
        {"aplicar propia",
         [](N &n) { n.aplicar(3, QStringLiteral("u")); },
         {{"aplicar", {numero(3), texto("u")}}}},
        {"aplicar remota sin rol ni autor",
         [](N &n) { n.aplicar(3, remota(QStringLiteral("u"))); },
         {{"aplicar", {numero(3), texto("u"), texto(""), numero(0)}}}},
        {"aplicar remota con rol y autor",
         [](N &n) { n.aplicar(3, remota(QStringLiteral("u"), QStringLiteral("lector"), 9)); },
         {{"aplicar", {numero(3), texto("u"), texto("lector"), numero(9)}}}},
        {"aplicar remota sin actualización",
         [](N &n) { QVERIFY(!n.aplicar(3, remota({}, QStringLiteral("editor"), 1))); },
         {}},
        {"propiasPendientes",
         [](N &n) { n.propiasPendientes(3); },
         {{"propiasPendientes", {numero(3)}}}},
        {"estado", [](N &n) { n.estado(3); }, {{"estado", {numero(3)}}}},
        {"cerrar", [](N &n) { n.cerrar(3); }, {{"cerrar", {numero(3)}}}},
        {"cuerpoGuardar con base",
         [](N &n) { n.cuerpoGuardar(3, 42); },
         {{"cuerpoGuardar", {numero(3), numero(42)}}}},
        {"cuerpoGuardar sin base",
         [](N &n) { n.cuerpoGuardar(3, std::nullopt); },
         {{"cuerpoGuardar", {numero(3), nulo()}}}},
        {"exportar",
         [](N &n) { n.exportar(3, QStringLiteral("fdx"), R"({"titulo":"T"})", true); },
         {{"exportar",
           {numero(3), texto("fdx"), json(QJsonObject {{"titulo", "T"}}), booleano(true)}}}},
        {"revision",
         [](N &n) {
             // The mixed list goes as a single JSON text after the function name, so texts and
             // numbers keep their types inside it.
             n.revision(QStringLiteral("limpiarLinea"), QJsonArray {"a", "b", 0, 1});
         },
         {{"revision", {texto("limpiarLinea"), json(QJsonArray {"a", "b", 0, 1})}}}},
        {"tramos con salto en mayúsculas",
         [](N &n) { n.tramos(QStringLiteral("a<BR />b<br>c<Br/>d")); },
         {{"tramos", {texto("a\nb\nc\nd")}}}},
        {"html sin saltos tal cual",
         [](N &n) { n.html(R"([{"texto":"a\/b","formato":{}}])"); },
         {{"html", {texto(R"([{"texto":"a\/b","formato":{}}])")}}}},
        {"html con salto como U+E000",
         [](N &n) { n.html(R"([{"texto":"a\nb","formato":{"color":"red"}},{"formato":{}}])"); },
         {{"html",
           {json(QJsonArray {QJsonObject {{"texto", QStringLiteral("a\uE000b")},
                                          {"formato", QJsonObject {{"color", "red"}}}},
                             QJsonObject {{"texto", ""}, {"formato", QJsonObject()}}})}}}},
        {"textosPortada",
         [](N &n) {
             // The missing third value reaches the core as empty text. Compare
             // `configuracionPersonajes`, where a missing value becomes the text "null".
             n.textosPortada(R"({"titulo":"T"})", QStringLiteral("largometraje"), std::nullopt);
         },
         {{"textosPortada",
           {json(QJsonObject {{"titulo", "T"}}), texto("largometraje"), texto("")}}}},
        {"importarPdf",
         [](N &n) { n.importarPdf(R"([{"ancho":612}])"); },
         {{"importarPdf", {json(QJsonArray {QJsonObject {{"ancho", 612}}})}},
          {"resultadoImportarPdf", {}}}},
        {"escrituraAdoptar",
         [](N &n) { n.escrituraAdoptar(3); },
         {{"escrituraAdoptar", {numero(3)}}}},
        {"escrituraConfirmar",
         [](N &n) { n.escrituraConfirmar(3); },
         {{"escrituraConfirmar", {numero(3)}}}},
        {"idNuevo", [](N &n) { n.idNuevo(); }, {{"idNuevo", {}}}},
        {"estadisticas",
         [](N &n) { n.estadisticas(3, filas); },
         {{"estadisticas", {numero(3), json(filas)}}}},
        {"estadisticasPdf",
         [](N &n) {
             // Names and images are two separate JSON texts: the first an array, in the order
             // given, and the second an object keyed by name.
             n.estadisticasPdf(3, filas, {"resumen", "escenas"},
                               QJsonObject {{"intExt", "data:image/png;base64,AA=="}});
         },
         {{"estadisticasPdf",
           {numero(3), json(filas), json(QJsonArray {"resumen", "escenas"}),
            json(QJsonObject {{"intExt", "data:image/png;base64,AA=="}})}}}},
        {"personajes",
         [](N &n) { n.personajes(3, filas, true); },
         {{"personajes", {numero(3), json(filas), booleano(true)}}}},
        {"configuracionPersonajes sin guardar",
         [](N &n) { n.configuracionPersonajes(std::nullopt); },
         {{"configuracionPersonajes", {texto("null")}}}},
        {"configuracionPersonajes guardada",
         [](N &n) {
             // A saved configuration goes as its own JSON, while the case above sends the text
             // "null", which is also valid JSON. The core can therefore parse this argument in
             // both cases.
             n.configuracionPersonajes(QJsonObject {{"campos", QJsonArray()}});
         },
         {{"configuracionPersonajes", {json(QJsonObject {{"campos", QJsonArray()}})}}}},
        {"compararPersonajes",
         [](N &n) {
             // The missing configuration sits between other arguments and still takes its place as
             // the text "null"; leaving it out would shift the boolean after it.
             n.compararPersonajes(3, filas, {"ANA", "LUIS"}, "dos", std::nullopt, false);
         },
         {{"compararPersonajes",
           {numero(3), json(filas), json(QJsonArray {"ANA", "LUIS"}), texto("dos"), texto("null"),
            booleano(false)}}}},
        {"personajesPdf",
         [](N &n) {
             // Here the missing configuration comes third, before the names, while
             // `compararPersonajes` sends it after them. The positions are part of what is
             // checked, because the core receives arguments by place and not by name.
             n.personajesPdf(3, filas, std::nullopt, {"ANA"}, QJsonObject {{"arco", true}}, carril,
                             true);
         },
         {{"personajesPdf",
           {numero(3), json(filas), texto("null"), json(QJsonArray {"ANA"}),
            json(QJsonObject {{"arco", true}}), json(carril), booleano(true)}}}},
        {"accionCorvalis",
         [](N &n) {
             n.accionCorvalis(3, QJsonObject {{"clave", "efecto"}}, QJsonObject {{"a", 1}});
         },
         {{"accionCorvalis",
           {numero(3), json(QJsonObject {{"clave", "efecto"}}), json(QJsonObject {{"a", 1}})}}}},
        {"reemplazarConVersion",
         [](N &n) {
             n.reemplazarConVersion(3, QJsonObject {{"v", 1}}, 2);
         },
         {{"reemplazarConVersion", {numero(3), json(QJsonObject {{"v", 1}}), numero(2)}}}},
        {"notasDiagnostico",
         [](N &n) {
             // The question is plain text and is sent without JSON quotes. Its signs and accents
             // also check that non-ASCII text arrives unchanged.
             n.notasDiagnostico(3, QJsonObject {{"d", 1}}, QStringLiteral("¿Qué?"));
         },
         {{"notasDiagnostico", {numero(3), json(QJsonObject {{"d", 1}}), texto("¿Qué?")}}}},
        {"notasTemporada",
         [](N &n) {
             // The last two texts keep their order and spaces: the trailing space of "P: " must
             // arrive, since plain text is compared exactly.
             n.notasTemporada(3, QJsonObject {{"t", 1}}, {"k1"}, true, QStringLiteral("P: "),
                              QStringLiteral("q"));
         },
         {{"notasTemporada",
           {numero(3), json(QJsonObject {{"t", 1}}), json(QJsonArray {"k1"}), booleano(true),
            texto("P: "), texto("q")}}}},
        {"notasPorRevisar",
         [](N &n) {
             n.notasPorRevisar(3, {"s1", "s2"});
         },
         {{"notasPorRevisar", {numero(3), json(QJsonArray {"s1", "s2"})}}}},
        {"aparicionesPersonaje",
         [](N &n) { n.aparicionesPersonaje(3, QStringLiteral("ANA")); },
         {{"aparicionesPersonaje", {numero(3), texto("ANA")}}}},
        {"lectura sin inicio",
         [](N &n) {
             // Without a starting line the third argument is empty text, so the language stays in
             // fourth place. The next case fills that same place with a line id.
             n.lectura(3, QJsonObject {{"acotaciones", false}}, std::nullopt, "es");
         },
         {{"lectura",
           {numero(3), json(QJsonObject {{"acotaciones", false}}), texto(""), texto("es")}}}},
        {"lectura desde una línea",
         [](N &n) { n.lectura(3, QJsonObject(), QStringLiteral("eabc"), "en"); },
         {{"lectura", {numero(3), json(QJsonObject()), texto("eabc"), texto("en")}}}},
        {"vocesLectura",
         [](N &n) {
             n.vocesLectura(QJsonArray {QJsonObject {{"nombre", "ANA"}}},
                            QJsonArray {QJsonObject {{"name", "v"}}}, "es", QJsonObject(), true);
         },
         {{"vocesLectura",
           {json(QJsonArray {QJsonObject {{"nombre", "ANA"}}}),
            json(QJsonArray {QJsonObject {{"name", "v"}}}), texto("es"), json(QJsonObject()),
            booleano(true)}}}},
        {"diferenciaCaracteres",
         [](N &n) { n.diferenciaCaracteres(QStringLiteral("gato"), QStringLiteral("pato")); },
         {{"diferenciaCaracteres", {texto("gato"), texto("pato")}}}},
    };
}

} // namespace

// Runs the host against the stub script. A test fixes what the stub will answer, calls an
// operation, and then checks the value returned or the calls recorded. The groups follow the path
// of a call: the natives the script can use, the conversion of answers and exceptions, the
// arguments sent, and the reading of each answer.
class tst_NucleoColaboracion : public QObject
{
    Q_OBJECT

private:
    // Replaced by `init` before every test function and every data row, so fixed answers, recorded
    // calls and the lists the host remembers do not pass from one to the next.
    std::unique_ptr<NucleoColaboracion> nucleo;

    // Calls a function of the loaded script by name, without the typed operations. It reaches the
    // stub's own helpers, such as `eco`, `fijar` and `lanzar`, and returns the answer as UTF-8
    // bytes.
    QByteArray llamar(const char *nombre, const QList<NucleoColaboracion::Argumento> &argumentos)
    {
        return nucleo->llamar(nombre, argumentos);
    }
    // Runs a script inside the engine and gives the value of its last expression as text. That is
    // why the tests compare with "true" or "255" and not with a boolean or a number.
    QString evaluar(const QString &codigo)
    {
        return QString::fromUtf8(llamar("evaluar", {codigo}));
    }
    // The stub's answer for `funcion`: a JavaScript expression evaluated at each call.
    void responder(const char *funcion, const QString &expresion)
    {
        // The answer stays in force until another one is fixed for the same function, so a test
        // can fix it once and call the operation several times.
        llamar("fijar", {QString::fromLatin1(funcion), expresion});
    }
    // For answers that are literal text. With `responder` alone, 12 would be a number and `a b` a
    // syntax error.
    void responderTexto(const char *funcion, const QString &respuesta)
    {
        // JSON does the quoting and escaping of the JavaScript literal. The answer 12 gives
        // `["12"]`, and dropping the first and last byte leaves `"12"`. Quotes and line breaks
        // inside an answer, as in the change lists further down, survive in the same way.
        const QByteArray literal
            = QJsonDocument(QJsonArray {respuesta}).toJson(QJsonDocument::Compact);
        responder(funcion, QString::fromUtf8(literal.mid(1, literal.size() - 2)));
    }
    // Reading the record also empties it, and the tests rely on this: a bare `llamadas()` discards
    // what came before, so the next reading holds just the calls made since. Calls to `fijar` are
    // not counted in the expected sizes.
    QJsonArray llamadas() { return QJsonDocument::fromJson(llamar("llamadas", {})).array(); }

private Q_SLOTS:
    // Qt Test calls this slot before each test function and again before each data row.
    void init()
    {
        // The macro is a string literal that the compiler joins to the path after it, so it must
        // be defined as a quoted directory.
        nucleo = std::make_unique<NucleoColaboracion>(
            leerArchivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/nucleo-registro.js")),
            QStringLiteral("qrc:/pruebas/nucleo-registro.js"));
    }

    // ---- natives

    void btoaCortaCadaEscalarASuByteBajo()
    {
        // U+00FF keeps its byte FF and U+0141 loses its high part and becomes 41; the bytes FF 41
        // are "/0E=" in Base64. A browser's `btoa` would throw for the second character instead.
        QCOMPARE(evaluar(QStringLiteral("btoa('\\u00ff\\u0141')")), QStringLiteral("/0E="));
        QCOMPARE(evaluar(QStringLiteral("btoa('')")), QString());
        QCOMPARE(evaluar(QStringLiteral("btoa('hi')")), QStringLiteral("aGk="));
    }

    void atobDaUnCaracterPorByte()
    {
        // "AA==" is a single zero byte. A length of 1 shows that the NUL is kept as a character
        // and does not end the text.
        QCOMPARE(evaluar(QStringLiteral("atob('AA==').length")), QStringLiteral("1"));
        QCOMPARE(evaluar(QStringLiteral("atob('AA==').charCodeAt(0)")), QStringLiteral("0"));
        QCOMPARE(evaluar(QStringLiteral("atob('aGk=')")), QStringLiteral("hi"));
        // The byte FF must become the character U+00FF. Read as UTF-8 it would be invalid and give
        // another code.
        QCOMPARE(evaluar(QStringLiteral("atob('/w==').charCodeAt(0)")), QStringLiteral("255"));
        // Every byte value survives the trip through both natives.
        QCOMPARE(evaluar(QStringLiteral(
                     "var s = ''; for (var i = 0; i < 256; i++) s += String.fromCharCode(i);"
                     "atob(btoa(s)) === s")),
                 QStringLiteral("true"));
    }

    // The host's `atob` is stricter than a browser's, which ignores ASCII white space and accepts
    // missing padding: there "aG k=" and "aGk" would both give "hi". Here they give empty text,
    // like the other rows.
    void atobDeTextoNoBase64DaVacio_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::newRow("espacio") << "aG k=";
        // The double backslash leaves `\n` for the JavaScript literal, so the line break appears
        // when the script is parsed and not in the C++ text.
        QTest::newRow("salto de línea") << "aGk=\\n";
        QTest::newRow("sin relleno") << "aGk";
        QTest::newRow("relleno en medio") << "a=Gk";
        QTest::newRow("carácter ajeno") << "aG*k";
        QTest::newRow("alfabeto URL") << "a-_k";
        QTest::newRow("no ASCII") << "aGkñ";
    }

    void atobDeTextoNoBase64DaVacio()
    {
        QFETCH(QString, entrada);
        // The entry is pasted between single quotes, so a row cannot contain one. Asking for the
        // length also shows that nothing was thrown, because an exception would leave `evaluar` as
        // ErrorJS and fail the row.
        QCOMPARE(evaluar(QStringLiteral("atob('%1').length").arg(entrada)), QStringLiteral("0"));
    }

    void getRandomValuesLlenaYDevuelveElMismoArreglo()
    {
        // An array without elements must come back as the same object, still empty. The `=== a`
        // checks identity, which a copy with equal content would not pass.
        QCOMPARE(evaluar(QStringLiteral(
                     "var a = []; crypto.getRandomValues(a) === a && a.length === 0")),
                 QStringLiteral("true"));
        // With 64 random bytes, the chance that all are zero is negligible, so one value other
        // than zero is enough to show that the array was filled.
        QCOMPARE(evaluar(QStringLiteral("var b = new Uint8Array(64);"
                                        "crypto.getRandomValues(b) === b && b.some(x => x !== 0)")),
                 QStringLiteral("true"));
        // Wider elements receive full 32-bit values.
        QCOMPARE(evaluar(QStringLiteral("var c = new Uint32Array(16); crypto.getRandomValues(c);"
                                        "c.some(x => x > 0xffffff)")),
                 QStringLiteral("true"));
        // Two fills in a row must differ. This would catch a generator that restarts from the same
        // seed at each call.
        QCOMPARE(evaluar(QStringLiteral("var d = new Uint32Array(8); crypto.getRandomValues(d);"
                                        "var e = new Uint32Array(8); crypto.getRandomValues(e);"
                                        "d.join() !== e.join()")),
                 QStringLiteral("true"));
    }

    void losNativosAguantanArgumentosRaros()
    {
        // A lone surrogate has no valid UTF-8 form. Just the type of the answer is fixed, so the
        // test asks that the call end normally and does not settle which bytes come out.
        QCOMPARE(evaluar(QStringLiteral("typeof btoa('a\\ud800b')")), QStringLiteral("string"));
        // The number is turned into text first: the characters "12" are the bytes 31 32, which
        // give "MTI=".
        QCOMPARE(evaluar(QStringLiteral("btoa(12)")), QStringLiteral("MTI="));
        // A missing argument gives empty text, not an exception.
        QCOMPARE(evaluar(QStringLiteral("atob()")), QString());
        // A value whose conversion to text throws: the exception reaches the script.
        QCOMPARE(evaluar(QStringLiteral(
                     "try { btoa({ toString() { throw new Error('sin texto') } }); 'sin error' }"
                     "catch (e) { String(e) }")),
                 QStringLiteral("Error: sin texto"));
        // The same instance must still answer after the failed conversion, which shows that the
        // exception was not left pending in the engine.
        QCOMPARE(QString::fromUtf8(llamar("eco", {QStringLiteral("sigue")})),
                 QStringLiteral("sigue"));
    }

    // lib0 decodes the strings of every update with TextDecoder when there is one; the host's
    // decodes UTF-8 as the Encoding Standard does, from any view of a buffer.
    void textDecoderDecodificaUtf8_data()
    {
        // Each row is a whole script and the text of its result. Rows with characters that are
        // awkward to compare outside do the comparison in JavaScript with escapes and expect
        // "true".
        QTest::addColumn<QString>("expresion");
        QTest::addColumn<QString>("esperado");
        // A template for the input: each row fills `%1` with its byte list, and the result then
        // fills the `%1` of the script.
        const QString bytes = QStringLiteral("new Uint8Array([%1])");
        QTest::newRow("ascii")
            << QStringLiteral("new TextDecoder().decode(%1)").arg(bytes.arg("104,105"))
            << QStringLiteral("hi");
        // Nine bytes make three characters: C3 B1 is U+00F1, E2 82 AC is U+20AC, and F0 9F 8E AC
        // is U+1F3AC, which JavaScript holds as the surrogate pair D83C DFAC. The `fatal` option
        // makes a wrong rejection visible as an exception.
        QTest::newRow("dos, tres y cuatro bytes")
            << QStringLiteral("new TextDecoder('utf-8', {fatal: true}).decode(%1) === "
                              "'\\u00f1\\u20ac\\ud83c\\udfac'")
                   .arg(bytes.arg("0xc3,0xb1,0xe2,0x82,0xac,0xf0,0x9f,0x8e,0xac"))
            << QStringLiteral("true");
        // The view covers the bytes 97 and 98 in the middle of a buffer of four. A decoder that
        // ignored the offset of the view would start at 120 and give "xa".
        QTest::newRow("un trozo de un buffer mayor")
            << QStringLiteral("new TextDecoder().decode(%1.subarray(1, 3))")
                   .arg(bytes.arg("120,97,98,121"))
            << QStringLiteral("ab");
        QTest::newRow("vacío") << QStringLiteral("new TextDecoder().decode(new Uint8Array(0))")
                               << QString();
        QTest::newRow("sin argumento") << QStringLiteral("new TextDecoder().decode()") << QString();
        // The number of replacement characters matters: C0 and AF are each invalid alone and give
        // one each, while E2 82 is the start of a cut three-byte sequence and gives one for both.
        QTest::newRow("reemplazo") << QStringLiteral("new TextDecoder().decode(%1) === "
                                                     "'a\\ufffd\\ufffdb\\ufffd'")
                                          .arg(bytes.arg("97,0xc0,0xaf,98,0xe2,0x82"))
                                   << QStringLiteral("true");
        // ED A0 80 would encode the surrogate U+D800, which UTF-8 does not allow. With `fatal` it
        // must throw a TypeError; the 'no' is the result if nothing is thrown.
        QTest::newRow("fatal rechaza")
            << QStringLiteral("try { new TextDecoder('utf-8', {fatal: true}).decode(%1); 'no' }"
                              " catch (e) { e instanceof TypeError }")
                   .arg(bytes.arg("0xed,0xa0,0x80"))
            << QStringLiteral("true");
        // The three bytes EF BB BF are the byte order mark and are dropped by default, leaving
        // just the x.
        QTest::newRow("BOM quitado")
            << QStringLiteral("new TextDecoder().decode(%1)").arg(bytes.arg("0xef,0xbb,0xbf,120"))
            << QStringLiteral("x");
        // With `ignoreBOM` the mark stays in the text as U+FEFF, so the length is 2. The length is
        // compared because the mark itself is invisible.
        QTest::newRow("BOM conservado")
            << QStringLiteral("new TextDecoder('utf-8', {ignoreBOM: true}).decode(%1).length")
                   .arg(bytes.arg("0xef,0xbb,0xbf,120"))
            << QStringLiteral("2");
        // The constructor itself must throw, before any decoding, so that a script does not get
        // UTF-8 decoding under another label.
        QTest::newRow("otra codificación")
            << QStringLiteral("try { new TextDecoder('latin1'); 'no' } catch (e) { e.name }")
            << QStringLiteral("RangeError");
        // The native behind the decoder must not remain as a global name that the loaded script
        // could see or overwrite.
        QTest::newRow("sin global de apoyo")
            << QStringLiteral("typeof decodificar") << QStringLiteral("undefined");
    }

    void textDecoderDecodificaUtf8()
    {
        QFETCH(QString, expresion);
        QFETCH(QString, esperado);
        QCOMPARE(evaluar(expresion), esperado);
    }

    void unNulCruzaLaFronteraEnAmbosSentidos()
    {
        // The NUL goes in the middle, so a conversion based on C strings would cut the text to
        // "a".
        const QString conNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QCOMPARE(QString::fromUtf8(llamar("eco", {conNul})), conNul);
        // The other direction alone: the NUL is created in JavaScript, and all three characters
        // must reach the host.
        QCOMPARE(evaluar(QStringLiteral("'x\\u0000y'")).size(), 3);
    }

    // ---- answers and exceptions

    void laRespuestaSeConvierteConString_data()
    {
        // `expresion` is JavaScript source, so `null` is the value and `'+12'`, with its quotes,
        // is a text.
        QTest::addColumn<QString>("expresion");
        QTest::addColumn<QString>("texto");
        QTest::newRow("null") << "null"
                              << "null";
        QTest::newRow("undefined") << "undefined"
                                   << "undefined";
        QTest::newRow("número") << "12"
                                << "12";
        QTest::newRow("decimal") << "1.5"
                                 << "1.5";
        QTest::newRow("booleano") << "true"
                                  << "true";
        // The sign must survive: text is passed on as it is and not read as a number on the way,
        // which would give "12".
        QTest::newRow("texto") << "'+12'"
                               << "+12";
        QTest::newRow("no ASCII") << "'Día ñ 🎬'"
                                  << "Día ñ 🎬";
    }

    void laRespuestaSeConvierteConString()
    {
        QFETCH(QString, expresion);
        QFETCH(QString, texto);
        // `idNuevo` serves for this check because it takes no arguments and hands back the answer
        // as text, with no parsing in between that could hide the conversion.
        responder("idNuevo", expresion);
        QCOMPARE(nucleo->idNuevo(), texto);
    }

    void unaExcepcionLlegaComoErrorJSYNoAfectaALaSiguiente()
    {
        try {
            llamar("lanzar", {QStringLiteral("Documento no abierto: 7")});
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            // `mensaje` is the exception as JavaScript writes it, name included; `descripcion`
            // puts "JavaScript: " before it.
            QCOMPARE(error.mensaje(), QStringLiteral("Error: Documento no abierto: 7"));
            QCOMPARE(error.descripcion(),
                     QStringLiteral("JavaScript: Error: Documento no abierto: 7"));
        }
        QCOMPARE(QString::fromUtf8(llamar("eco", {QStringLiteral("sigue")})),
                 QStringLiteral("sigue"));

        // `throw` is a statement and the stub needs an expression, hence the function that is
        // called on the spot. It runs at each call of `estado`, so both calls below throw.
        responder("estado", QStringLiteral("(function () { throw new RangeError('fuera') })()"));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo->estado(1));
        // The macro above checks the type of the exception but does not give access to it, so the
        // call is repeated to read the message.
        try {
            nucleo->estado(1);
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), QStringLiteral("RangeError: fuera"));
        }
        // Same function, same instance: once the answer is an ordinary value, the earlier
        // exceptions must leave no trace.
        responder("estado", QStringLiteral("'RVNU'"));
        QCOMPARE(nucleo->estado(1), QStringLiteral("RVNU"));
    }

    void unaFuncionQueFaltaDaElTypeErrorDelMotor()
    {
        try {
            llamar("noExiste", {});
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            // Just the error name is checked, because the rest of the message is worded by the
            // JavaScript engine.
            QVERIFY2(error.mensaje().startsWith(QStringLiteral("TypeError: ")),
                     qPrintable(error.mensaje()));
        }
        QCOMPARE(QString::fromUtf8(llamar("eco", {QStringLiteral("sigue")})),
                 QStringLiteral("sigue"));
    }

    void cargarFallaConErrorJS_data()
    {
        // `parte` is a fragment that must appear in the message, not the whole of it, since part
        // of the wording comes from the engine.
        QTest::addColumn<QByteArray>("codigo");
        QTest::addColumn<QString>("parte");
        QTest::newRow("excepción al evaluar")
            << QByteArray("throw new Error('al cargar')") << "Error: al cargar";
        // The open brace makes the script impossible to parse, so it fails before any of it runs.
        // The row above fails while running, and the two below run to the end without leaving a
        // usable `Nucleo` object.
        QTest::newRow("error de sintaxis") << QByteArray("var Nucleo = {") << "SyntaxError";
        QTest::newRow("sin Nucleo") << QByteArray("var otro = {}") << "Nucleo";
        QTest::newRow("Nucleo no es objeto") << QByteArray("var Nucleo = 3") << "Nucleo";
    }

    void cargarFallaConErrorJS()
    {
        QFETCH(QByteArray, codigo);
        QFETCH(QString, parte);
        try {
            // A local instance, apart from the one of the fixture: the exception must come out of
            // the constructor itself, so no half-loaded core is ever available.
            NucleoColaboracion roto(codigo, QStringLiteral("qrc:/pruebas/roto.js"));
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QVERIFY2(error.mensaje().contains(parte), qPrintable(error.mensaje()));
        }
    }

    // ---- what each operation sends

    void cadaOperacionEnviaSusArgumentos_data()
    {
        // A row holds just an index into the table; the case itself, with its lambda, is looked up
        // again in the test.
        QTest::addColumn<int>("indice");
        const QList<Caso> casos = casosDeArgumentos();
        for (int i = 0; i < casos.size(); ++i)
            QTest::newRow(casos.at(i).nombre) << i;
    }

    void cadaOperacionEnviaSusArgumentos()
    {
        QFETCH(int, indice);
        // The copy is needed: `at` refers into a temporary list that is gone at the end of this
        // statement.
        const Caso caso = casosDeArgumentos().at(indice);
        // Answers every reading accepts, so only the arguments are under test here.
        responder("abrir", QStringLiteral("'1'"));
        responder("abrirSemilla", QStringLiteral("'1'"));
        // This reading insists on its three keys, so an empty object would throw before the
        // arguments could be checked.
        responder("escrituraConfirmar",
                  QStringLiteral("'{\"agregadas\":0,\"borradas\":0,\"ids\":[]}'"));
        // An empty object suits the operations that read an object, and also `revision`, which
        // accepts any value. The operations that are not listed run with the stub's default
        // answer.
        for (const char *funcion : {"revision", "textosPortada", "resultadoImportarPdf",
                                    "estadisticas", "configuracionPersonajes", "compararPersonajes",
                                    "accionCorvalis", "reemplazarConVersion", "notasDiagnostico",
                                    "notasTemporada", "notasPorRevisar", "lectura", "vocesLectura"})
            responder(funcion, QStringLiteral("'{}'"));
        // These two read a list, and `diferenciaCaracteres` would reject a lone value.
        for (const char *funcion : {"personajes", "diferenciaCaracteres"})
            responder(funcion, QStringLiteral("'[]'"));
        // Empties the record, so that what is read after the operation belongs to it alone.
        llamadas();

        caso.operacion(*nucleo);

        const QJsonArray hechas = llamadas();
        // The sizes are compared before the loop, because the expected calls are then read with
        // the indices of the recorded ones. An extra call stops the test here instead of reading
        // past the end of the list.
        QCOMPARE(hechas.size(), caso.llamadas.size());
        for (int i = 0; i < hechas.size(); ++i) {
            const QJsonObject hecha = hechas.at(i).toObject();
            const Llamada &esperada = caso.llamadas.at(i);
            QCOMPARE(hecha.value("nombre").toString(), esperada.funcion);
            const QJsonArray argumentos = hecha.value("argumentos").toArray();
            // The same guard for the arguments, and also the check that an operation sends no
            // extra trailing argument: `aplicar` must send two for an own update and four for a
            // remote one.
            QCOMPARE(argumentos.size(), esperada.argumentos.size());
            for (int j = 0; j < argumentos.size(); ++j) {
                const QJsonObject argumento = argumentos.at(j).toObject();
                const Esperado &e = esperada.argumentos.at(j);
                QCOMPARE(argumento.value("tipo").toString(), e.tipo);
                const QJsonValue valor = argumento.value("valor");
                // JSON arguments are parsed again, so `{"a":1,"b":2}` and `{"b":2,"a":1}` count as
                // equal. Everything else is compared as recorded.
                const QJsonValue leido = e.esJson ? leerJson(valor.toString().toUtf8()) : valor;
                QVERIFY2(
                    JsonIgual::iguales(leido, e.valor),
                    qPrintable(QStringLiteral("argumento %1: %2").arg(j).arg(valor.toString())));
            }
        }
    }

    // ---- how each operation reads the answer

    void abrirLeeUnEnteroEstricto_data()
    {
        // -1 marks the rows that must end in an exception; it is not an answer the host is
        // expected to return.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<int>("handle");
        QTest::newRow("dígitos") << "12" << 12;
        QTest::newRow("con más") << "+12" << 12;
        // Space around the digits is rejected on both sides, although many number parsers would
        // skip it. A leading plus sign is accepted.
        QTest::newRow("con espacio detrás") << "12 " << -1;
        QTest::newRow("con espacio delante") << " 12" << -1;
        QTest::newRow("vacío") << "" << -1;
        QTest::newRow("decimal") << "1.5" << -1;
        QTest::newRow("null") << "null" << -1;
    }

    void abrirLeeUnEnteroEstricto()
    {
        QFETCH(QString, respuesta);
        QFETCH(int, handle);
        responderTexto("abrir", respuesta);
        // `responderTexto` fixes the answer as text, so the row "12" tests the host's own reading
        // and not the conversion of a JavaScript number.
        if (handle >= 0) {
            QCOMPARE(nucleo->abrir(QString(), QStringList()), handle);
            return;
        }
        try {
            nucleo->abrir(QString(), QStringList());
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            // The message names the operation and has no "Error: " before it, because it is the
            // host that raises it and not the script.
            QCOMPARE(error.mensaje(), QStringLiteral("abrir no devolvió un número"));
        }
    }

    void laRespuestaVaciaEsSinCambio()
    {
        // No answer is fixed here, so the stub's default must read as "nothing changed": an absent
        // value, which callers can tell from a real update.
        QCOMPARE(nucleo->editar(1, "[]"), std::nullopt);
        QCOMPARE(nucleo->deshacer(1), std::nullopt);
        QCOMPARE(nucleo->semilla(QByteArray("{}")), std::nullopt);
        responderTexto("editar", QStringLiteral("dXBk"));
        // Document 2 has sent no list yet, so this goes out as a whole-list `editar`, the function
        // whose answer has just been fixed.
        QCOMPARE(nucleo->editar(2, "[]"), QStringLiteral("dXBk"));
    }

    // After a whole list, the next `editar` of the document sends only the records that changed,
    // by index; when the core answers that its list is stale the whole list follows.
    void editarEnviaSoloLasLineasQueCambian()
    {
        const QByteArray antes = R"([{"id":"a","tipo":"action","texto":"uno"},)"
                                 R"({"id":"b","tipo":"action","texto":"dos"}])";
        const QByteArray despues = R"([{"id":"a","tipo":"action","texto":"uno"},)"
                                   R"({"id":"b","tipo":"action","texto":"¡dos y"}])";
        // The first edit of document 4 sends the whole list and gives the host something to
        // compare with later. Its call is then discarded.
        nucleo->editar(4, antes);
        llamadas();
        // The zones belong to record b. The first two numbers of each triple match the positions
        // of what is new in "¡dos y": 0 to 1 is the opening sign, and 4 to 6 is the space and the
        // y.
        nucleo->editar(4, despues, ZonasEditadas {{"b", ZonaEditada {{0, 1, 0}, {4, 6, 0}}}});
        QJsonArray hechas = llamadas();
        QCOMPARE(hechas.size(), 1);
        QCOMPARE(hechas.at(0)["nombre"].toString(), QStringLiteral("editarCambios"));
        const QJsonArray argumentos = hechas.at(0)["argumentos"].toArray();
        // Each change is a pair of index and full record. Record a is equal in both lists and is
        // left out; b is at index 1.
        QCOMPARE(leerJson(argumentos.at(1)["valor"].toString().toUtf8()),
                 QJsonValue(QJsonArray {QJsonArray {
                     1, QJsonObject {{"id", "b"}, {"tipo", "action"}, {"texto", "¡dos y"}}}}));
        // The zones travel as a third argument, an object keyed by record id.
        QCOMPARE(leerJson(argumentos.at(2)["valor"].toString().toUtf8()),
                 QJsonValue(
                     QJsonObject {{"b", QJsonArray {QJsonArray {0, 1, 0}, QJsonArray {4, 6, 0}}}}));

        responder("editarCambios",
                  QStringLiteral("(function () { throw new Error('No hay lista de líneas "
                                 "vigente: envía la lista entera') })()"));
        responderTexto("editar", QStringLiteral("dXBk"));
        // The caller sees none of the failure: the exception of `editarCambios` is absorbed, and
        // the value returned is the answer to the whole list sent next.
        QCOMPARE(nucleo->editar(4, antes), QStringLiteral("dXBk"));
        hechas = llamadas();
        QCOMPARE(hechas.size(), 2);
        QCOMPARE(hechas.at(1)["nombre"].toString(), QStringLiteral("editar"));
        QCOMPARE(leerJson(hechas.at(1)["argumentos"][1]["valor"].toString().toUtf8()),
                 leerJson(antes));

        // A line more (an Enter) changes the number of records: the new records go with the
        // lines of the list they replace, and so does a line taken away.
        responderTexto("editarTramo", QStringLiteral("dHJt"));
        // Record n goes between a and b, so the two lists share one record at the start and one at
        // the end.
        const QByteArray conOtra = R"([{"id":"a","tipo":"action","texto":"uno"},)"
                                   R"({"id":"n","tipo":"action","texto":""},)"
                                   R"({"id":"b","tipo":"action","texto":"dos"}])";
        QCOMPARE(nucleo->editar(4, conOtra), QStringLiteral("dHJt"));
        hechas = llamadas();
        QCOMPARE(hechas.size(), 1);
        QCOMPARE(hechas.at(0)["nombre"].toString(), QStringLiteral("editarTramo"));
        // The argument reads as start, end and new records, with the end excluded. From [a, b] to
        // [a, n, b], the empty range 1 to 1 is replaced with n. It also shows that the list sent
        // whole in the step above became the new point of comparison.
        QCOMPARE(
            leerJson(hechas.at(0)["argumentos"][1]["valor"].toString().toUtf8()),
            QJsonValue(QJsonArray {
                1, 1, QJsonArray {QJsonObject {{"id", "n"}, {"tipo", "action"}, {"texto", ""}}}}));
        // The way back, from three records to two. It needs the host to have kept the list of the
        // previous edit, with n in it.
        QCOMPARE(nucleo->editar(4, antes), QStringLiteral("dHJt"));
        hechas = llamadas();
        QCOMPARE(hechas.size(), 1);
        QCOMPARE(hechas.at(0)["nombre"].toString(), QStringLiteral("editarTramo"));
        // The range 1 to 2 covers just n, and the empty array puts nothing in its place.
        QCOMPARE(leerJson(hechas.at(0)["argumentos"][1]["valor"].toString().toUtf8()),
                 QJsonValue(QJsonArray {1, 2, QJsonArray {}}));

        // A stale list in the core: the whole list follows.
        responder("editarTramo",
                  QStringLiteral("(function () { throw new Error('No hay lista de líneas "
                                 "vigente: envía la lista entera') })()"));
        // The answer fixed earlier for `editar` is still in force, so this value shows that the
        // result comes from the second call.
        QCOMPARE(nucleo->editar(4, conOtra), QStringLiteral("dXBk"));
        hechas = llamadas();
        QCOMPARE(hechas.size(), 2);
        QCOMPARE(hechas.at(0)["nombre"].toString(), QStringLiteral("editarTramo"));
        QCOMPARE(hechas.at(1)["nombre"].toString(), QStringLiteral("editar"));
        // The whole list sent after the failure must be the new one, not the one the host
        // remembered from before.
        QCOMPARE(leerJson(hechas.at(1)["argumentos"][1]["valor"].toString().toUtf8()),
                 leerJson(conOtra));
    }

    // Once the host holds a document's content, `contenido` and `aplicar` ask the core only for
    // what changed since and apply it to the content they keep; changes that do not fit it make
    // the host read the content whole again, and a closed document starts afresh.
    void elContenidoSeLeeEnteroYDespuesPorCambios()
    {
        // Gives the names of the calls made since the last reading and empties the record, so each
        // comparison covers one step.
        const auto nombres = [this] {
            QStringList hechas;
            for (const QJsonValue &llamada : llamadas())
                hechas.append(llamada["nombre"].toString());
            return hechas;
        };
        const QByteArray inicial = R"({"elementos":[{"id":"a"},{"id":"b"}],"catalogo":[]})";
        responderTexto("contenido", QString::fromUtf8(inicial));
        QCOMPARE(nucleo->contenido(5), inicial);
        QCOMPARE(nombres(), QStringList {"contenido"});

        // The first line holds start, end and whether a catalogue follows; after it comes one
        // record per line, and the catalogue last. Here "1 2 1" replaces the range 1 to 2 of [a,
        // b], that is b, with c and ñ, and the final line becomes the catalogue.
        responderTexto("aplicarCambios",
                       QStringLiteral("1 2 1\n{\"id\":\"c\"}\n{\"id\":\"ñ\"}\n[{\"id\":\"k\"}]"));
        const QByteArray fusionado
            = R"({"elementos":[{"id":"a"},{"id":"c"},{"id":"ñ"}],"catalogo":[{"id":"k"}]})";
        // The caller gets the whole merged content, although the core sent just the change.
        QCOMPARE(nucleo->aplicar(5, remota(QStringLiteral("u"), QStringLiteral("editor"), 2)),
                 std::optional(fusionado));
        const QJsonArray hechas = llamadas();
        QCOMPARE(hechas.size(), 1);
        QCOMPARE(hechas.at(0)["nombre"].toString(), QStringLiteral("aplicarCambios"));
        // The same four arguments as a remote `aplicar`: document, update, role and author.
        QCOMPARE(hechas.at(0)["argumentos"].toArray().size(), 4);

        // An empty range at the end of the three records, with no new ones and no catalogue, means
        // no change. The content must come out byte for byte as before.
        responderTexto("contenidoCambios", QStringLiteral("3 3 0"));
        QCOMPARE(nucleo->contenido(5), fusionado);
        // The empty range 0 to 0 inserts x before the others, and the 0 in third place leaves the
        // catalogue as it was.
        responderTexto("contenidoCambios", QStringLiteral("0 0 0\n{\"id\":\"x\"}"));
        QCOMPARE(nucleo->contenido(5),
                 QByteArray(R"({"elementos":[{"id":"x"},{"id":"a"},{"id":"c"},{"id":"ñ"}],)"
                            R"("catalogo":[{"id":"k"}]})"));
        // An end of -1 stands for the end of the list: all four records give way to z, and the 1
        // announces the catalogue, which is now empty.
        responderTexto("contenidoCambios", QStringLiteral("0 -1 1\n{\"id\":\"z\"}\n[]"));
        QCOMPARE(nucleo->contenido(5), QByteArray(R"({"elementos":[{"id":"z"}],"catalogo":[]})"));
        // All three readings were solved with changes; a call to `contenido` here would mean that
        // the host had lost its copy.
        QCOMPARE(nombres(),
                 (QStringList {"contenidoCambios", "contenidoCambios", "contenidoCambios"}));

        const QByteArray otro = R"({"elementos":[],"catalogo":[]})";
        responderTexto("contenido", QString::fromUtf8(otro));
        // Three answers that cannot be applied: a range that ends at 3 when the host holds one
        // record, a first line with two numbers instead of three, and a record that is not JSON.
        for (const QString &cambios :
             {QStringLiteral("1 3 0"), QStringLiteral("0 1"), QStringLiteral("0 0 0\nnada")}) {
            responderTexto("contenidoCambios", cambios);
            QCOMPARE(nucleo->contenido(5), otro);
            // The order shows the cost of a failed change: the host asks for changes first and
            // reads the whole content afterwards, within the same operation.
            QCOMPARE(nombres(), (QStringList {"contenidoCambios", "contenido"}));
        }

        // Closing must drop the host's copy. If it stayed, the reading below would ask for changes
        // against the content of a closed document.
        nucleo->cerrar(5);
        llamadas();
        QCOMPARE(nucleo->contenido(5), otro);
        QCOMPARE(nombres(), QStringList {"contenido"});
    }

    void tramosDaNadaParaNull()
    {
        // The text "null" means that there are no runs to give, which is not the same as the empty
        // list below; the caller must be able to tell them apart.
        responderTexto("tramos", QStringLiteral("null"));
        QCOMPARE(nucleo->tramos(QStringLiteral("<p>x</p>")), std::nullopt);
        responderTexto("tramos", QStringLiteral("[]"));
        // A null QString is accepted as input, and "[]" comes back as bytes, unparsed.
        QCOMPARE(nucleo->tramos(QString()), QByteArray("[]"));
    }

    void htmlTraduceSaltosYConstruyeElHtmlSinEstilo()
    {
        // Without any break the answer is optional text.
        QCOMPARE(nucleo->html(R"([{"texto":"x","formato":{}}])"), std::nullopt);
        responderTexto("html", QStringLiteral("<b>x</b>"));
        QCOMPARE(nucleo->html(R"([{"texto":"x","formato":{}}])"), QStringLiteral("<b>x</b>"));
        // The U+E000 of the answer becomes "<br>".
        responderTexto("html", QStringLiteral("a\uE000b"));
        // The round trip of a break: it leaves as U+E000, as the argument table checks, and each
        // U+E000 in the answer is written as `<br>`.
        QCOMPARE(nucleo->html(R"([{"texto":"a\nb","formato":{}}])"), QStringLiteral("a<br>b"));
        // An empty answer for runs with a break: the host writes them itself, without styles.
        responderTexto("html", QString());
        // The host's own version drops the bold, escapes `<` as `&lt;` and turns the run that is
        // just a line break into `<br>`.
        QCOMPARE(
            nucleo->html(
                R"([{"texto":"a<","formato":{"font-weight":"bold"}},{"texto":"\n","formato":{}}])"),
            QStringLiteral("a&lt;<br>"));
        // The other two escapes, with the break at the end of a run instead of in one of its own.
        QCOMPARE(nucleo->html(R"([{"texto":"&>\n","formato":{}}])"),
                 QStringLiteral("&amp;&gt;<br>"));
        // Runs that are not valid JSON are reported as ErrorJSON, not returned as an absent value.
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->html("[{"));
    }

    void importarPdfLeeElResultado()
    {
        // The `error` key wins even though there is also a `contenido`. Its text becomes the
        // message of the exception as it stands.
        responderTexto("resultadoImportarPdf",
                       QStringLiteral(R"({"error":"ilegible","contenido":[]})"));
        try {
            nucleo->importarPdf("[]");
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), QStringLiteral("ilegible"));
        }

        responderTexto("resultadoImportarPdf", QStringLiteral("{}"));
        // Missing keys are not an error: the records become the text "[]", which callers can still
        // parse, and the notices an empty list.
        NucleoColaboracion::ImportacionPdf vacia = nucleo->importarPdf("[]");
        QCOMPARE(vacia.elementos, QByteArray("[]"));
        QVERIFY(vacia.avisos.isEmpty());

        responderTexto("resultadoImportarPdf",
                       QStringLiteral(R"({"contenido":[{"id":"e1"}],"avisos":["Uno.","Dos."]})"));
        const NucleoColaboracion::ImportacionPdf llena = nucleo->importarPdf("[]");
        // Compared as JSON, because the host may write the keys and spaces of the records in its
        // own way.
        QVERIFY(JsonIgual::iguales(leerJson(llena.elementos), QJsonArray {registro("e1")}));
        QCOMPARE(llena.avisos, QStringList({"Uno.", "Dos."}));

        // One notice that is not text empties the whole list; the valid "Uno." is not kept alone.
        responderTexto("resultadoImportarPdf", QStringLiteral(R"({"avisos":["Uno.",2]})"));
        QVERIFY(nucleo->importarPdf("[]").avisos.isEmpty());
        // A list where an object belongs is read as an object without keys, so it gives the same
        // result as "{}".
        responderTexto("resultadoImportarPdf", QStringLiteral("[1]"));
        QCOMPARE(nucleo->importarPdf("[]").elementos, QByteArray("[]"));
        // Text that cannot be parsed is the case that does throw, as ErrorJSON and not as ErrorJS.
        responderTexto("resultadoImportarPdf", QStringLiteral("no es JSON"));
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->importarPdf("[]"));
    }

    void escrituraConfirmarExigeLasTresClaves_data()
    {
        // A false row must throw ErrorJSON. Here a doubtful answer is not replaced with zeros or
        // an empty list, unlike the lenient readings tested below.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("valida");
        QTest::newRow("completa") << R"({"agregadas":3,"borradas":1,"ids":["a","b"]})" << true;
        QTest::newRow("sin ids") << R"({"agregadas":3,"borradas":1})" << false;
        // The number must be a JSON number: the text "3" is not converted.
        QTest::newRow("agregadas como texto")
            << R"({"agregadas":"3","borradas":1,"ids":[]})" << false;
        // The type of each id counts too, so a list with one number in it spoils the whole answer.
        QTest::newRow("id que no es texto") << R"({"agregadas":3,"borradas":1,"ids":[1]})" << false;
        QTest::newRow("lista") << "[]" << false;
    }

    void escrituraConfirmarExigeLasTresClaves()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, valida);
        responderTexto("escrituraConfirmar", respuesta);
        if (!valida) {
            QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->escrituraConfirmar(1));
            return;
        }
        // The fields go in the order added, removed, ids, so swapping the two counts, 3 and 1,
        // would be noticed.
        const NucleoColaboracion::Cambio esperado {3, 1, {"a", "b"}};
        QCOMPARE(nucleo->escrituraConfirmar(1), esperado);
    }

    void lasRespuestasDeOtraFormaDanVacio()
    {
        // The value 1 under "n" makes the whole map empty, although "version" is a valid text.
        // Without that key, the same text is read normally.
        responderTexto("textosPortada", QStringLiteral(R"({"version":"Versión:","n":1})"));
        QVERIFY(nucleo->textosPortada("{}", {}, {}).isEmpty());
        responderTexto("textosPortada", QStringLiteral(R"({"version":"Versión:"})"));
        QCOMPARE(nucleo->textosPortada("{}", {}, {}).value("version"), QStringLiteral("Versión:"));

        // An object where a list is expected gives an empty list; its content is not wrapped as a
        // single element.
        responderTexto("personajes", QStringLiteral(R"({"nombre":"ANA"})"));
        QVERIFY(nucleo->personajes(1, {}, false).isEmpty());
        responderTexto("personajes", QStringLiteral(R"([{"nombre":"ANA"}])"));
        QCOMPARE(nucleo->personajes(1, {}, false).size(), 1);

        // The same rule for voices: LUIS is not an object, so the entry of ANA is dropped with it.
        responderTexto("vocesLectura", QStringLiteral(R"({"ANA":{"voz":"v"},"LUIS":1})"));
        QVERIFY(nucleo->vocesLectura({}, {}, "es", {}, false).isEmpty());
        responderTexto("vocesLectura", QStringLiteral(R"({"ANA":{"voz":"v"}})"));
        QCOMPARE(nucleo->vocesLectura({}, {}, "es", {}, false).size(), 1);

        responderTexto("configuracionPersonajes", QStringLiteral("5"));
        QVERIFY(nucleo->configuracionPersonajes(std::nullopt).isEmpty());
        // A list instead of an object gives an empty result here, while the lone number in the
        // next test throws. For `estadisticas` the line runs between JSON containers and lone
        // values.
        responderTexto("estadisticas", QStringLiteral("[]"));
        QVERIFY(nucleo->estadisticas(1, {}).isEmpty());
        responderTexto("accionCorvalis", QStringLiteral(R"({"ok":true,"actualizacion":"dQ=="})"));
        QCOMPARE(nucleo->accionCorvalis(1, {}, {}).value("actualizacion").toString(),
                 QStringLiteral("dQ=="));
    }

    void losLectoresEstrictosRechazanValoresSueltos()
    {
        // Valid JSON, but neither an object nor a list at the top level. These three operations
        // treat that as an answer that cannot be read.
        responderTexto("estadisticas", QStringLiteral("5"));
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->estadisticas(1, {}));
        responderTexto("lectura", QStringLiteral("\"texto\""));
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->lectura(1, {}, {}, "es"));
        responderTexto("diferenciaCaracteres", QStringLiteral("null"));
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->diferenciaCaracteres("a", "b"));
        // The others accept a lone value and read it as the empty result.
        responderTexto("notasPorRevisar", QStringLiteral("null"));
        QVERIFY(nucleo->notasPorRevisar(1, {}).isEmpty());
        // Being lenient about the shape does not reach broken text, which throws here as well.
        responderTexto("notasPorRevisar", QStringLiteral("no es JSON"));
        QVERIFY_THROWS_EXCEPTION(ErrorJSON, nucleo->notasPorRevisar(1, {}));
    }

    void revisionAceptaCualquierValor()
    {
        // The answer is the JSON text `"base"`, quotes included; the host parses it and returns
        // the value without the quotes.
        responderTexto("revision", QStringLiteral("\"base\""));
        QCOMPARE(nucleo->revision("limpiarLinea", {}), QJsonValue(QStringLiteral("base")));
        responderTexto("revision", QStringLiteral("3"));
        QCOMPARE(nucleo->revision("limpiarLinea", {}), QJsonValue(3));
        // JSON null is a result in its own right and comes back as a null value, neither as an
        // exception nor as an undefined one.
        responderTexto("revision", QStringLiteral("null"));
        QCOMPARE(nucleo->revision("limpiarLinea", {}), QJsonValue(QJsonValue::Null));
    }

    void aparicionesPersonajeDaCeroSiNoEsEntero_data()
    {
        // The column is declared as qint64, so the rows must write `qint64(4)`; a plain int would
        // not match its type.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<qint64>("cuenta");
        QTest::newRow("entero") << "4" << qint64(4);
        QTest::newRow("con signo") << "+4" << qint64(4);
        // A fraction is not rounded or cut to 3: whatever is not a whole number counts as 0,
        // without an exception.
        QTest::newRow("fracción") << "3.5" << qint64(0);
        QTest::newRow("vacío") << "" << qint64(0);
        QTest::newRow("undefined") << "undefined" << qint64(0);
    }

    void aparicionesPersonajeDaCeroSiNoEsEntero()
    {
        QFETCH(QString, respuesta);
        QFETCH(qint64, cuenta);
        responderTexto("aparicionesPersonaje", respuesta);
        QCOMPARE(nucleo->aparicionesPersonaje(1, "ANA"), cuenta);
    }

    void diferenciaCaracteresCompletaLasPiezas()
    {
        // An empty piece gets both defaults: the kind "igual" and an empty text.
        responderTexto("diferenciaCaracteres", QStringLiteral("[{}]"));
        QCOMPARE(nucleo->diferenciaCaracteres("a", "a"),
                 QList<NucleoColaboracion::Pieza>({{QStringLiteral("igual"), QString()}}));
        // The defaults apply to each key by itself: in the second piece the kind is the number 1
        // and becomes "igual", while its text "ato" is kept.
        responderTexto(
            "diferenciaCaracteres",
            QStringLiteral(R"([{"tipo":"borrado","texto":"g"},{"tipo":1,"texto":"ato"}])"));
        QCOMPARE(nucleo->diferenciaCaracteres("gato", "ato"),
                 QList<NucleoColaboracion::Pieza>({{"borrado", "g"}, {"igual", "ato"}}));
        // An object instead of a list gives no pieces, though its "tipo" would be valid inside
        // one.
        responderTexto("diferenciaCaracteres", QStringLiteral(R"({"tipo":"igual"})"));
        QVERIFY(nucleo->diferenciaCaracteres("a", "a").isEmpty());
    }

    void cerrarNuncaFalla()
    {
        responder("cerrar", QStringLiteral("(function () { throw new Error('x') })()"));
        // There is no try around this call, so an exception that got out would fail the test.
        nucleo->cerrar(5);
        // The failure was absorbed after reaching the core: the call was made and recorded, not
        // skipped.
        QCOMPARE(llamadas().size(), 1);
    }
};

// The `.moc` include after this is needed because the class uses Q_OBJECT inside a .cpp file; its
// generated code needs the full definition above.
REGISTRAR_PRUEBA_SIN_GUI(tst_NucleoColaboracion)
#include "tst_NucleoColaboracion.moc"
