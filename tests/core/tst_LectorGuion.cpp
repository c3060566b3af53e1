/*
 * Checks how LectorGuion turns the bytes of a .guion XML document into a JSON object, and which
 * input it refuses. Many tests come in pairs: a slot ending in _data lists rows of an XML
 * fragment, a key and the JSON text expected there, and the slot of the same name reads the
 * fragment and compares that one key. Line ids are fresh on every reading, so comparisons of whole
 * documents go through a masking step that puts stable marks in their place. Two of the tests go
 * on past the reader and seed the shared NucleoColaboracion with the lines, to see that text and
 * formatted runs come back from it unchanged.
 */
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Grafemas.h"
#include "comun/JsonIgual.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One message serves for every kind of bad input below, so the reader's error does not tell a bad
// encoding from a wrong root.
const QString errorEsperado = u"El archivo no tiene una estructura .guion válida."_s;

// The folder is a macro that must expand to a string literal, since it is joined to "/guion/" at
// compile time. A file that won't open aborts the whole run: QVERIFY returns without a value, so
// it can't be used in a function that returns one.
QByteArray fixture(const QString &nombre)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/guion/") + nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo abrir la fixture %s", qPrintable(nombre));
    return archivo.readAll();
}

// Any JSON text, bare values included ("true", "\"ambos\"", "null").
QJsonValue json(const QString &texto)
{
    QJsonParseError error;
    // A JSON document holds an array or an object at its top, so the text is read as the one
    // element of an array: true becomes [true], and first() takes it out again. A badly written
    // expectation aborts, because it is a mistake in the test and not a result of the reader.
    const QJsonDocument documento = QJsonDocument::fromJson(('[' + texto + ']').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("JSON de prueba mal escrito: %s", qPrintable(texto));
    return documento.array().first();
}

// Wraps the value in an array for the same reason as json(), and leaves the brackets in: the text
// "x" is shown as ["x"] in a failure message.
QString compacto(const QJsonValue &valor)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {valor}).toJson(QJsonDocument::Compact));
}

// Lets a row give just the element it is about. The fragment goes in unescaped, so it must be
// well-formed XML; an empty one gives a bare root.
QJsonObject leerCuerpo(const QString &cuerpo)
{
    return LectorGuion::leer((u"<Guion>"_s + cuerpo + u"</Guion>"_s).toUtf8());
}

// Judges the shape alone: "e1234abcd" passes and "fijo" does not. An id kept from a file can have
// this shape too, so showing that ids are fresh takes two readings, as in
// cadaLecturaDaIdsNuevosALasLineas.
bool esIdNuevo(const QString &texto)
{
    static const QRegularExpression forma(u"^e[0-9a-f]{8}$"_s);
    return forma.match(texto).hasMatch();
}

// Fresh ids differ on every reading: a line's id becomes "#lineaN" (N from 1, so a reference to
// a scene shows which line it names) and any other fresh id becomes "#nuevo".
QJsonValue enmascarar(const QJsonValue &valor, const QHash<QString, QString> &lineas)
{
    if (valor.isString()) {
        const QString texto = valor.toString();
        // The table of line ids is asked first, because those ids have the fresh shape as well and
        // would otherwise all turn into "#nuevo", losing which line a reference names.
        if (lineas.contains(texto))
            return lineas.value(texto);
        return esIdNuevo(texto) ? u"#nuevo"_s : texto;
    }
    if (valor.isArray()) {
        QJsonArray lista;
        for (const QJsonValue &elemento : valor.toArray())
            lista.append(enmascarar(elemento, lineas));
        return lista;
    }
    if (valor.isObject()) {
        // Works on a copy and replaces values in place. The keys stay as they are, so an id used
        // as a key would not be masked.
        QJsonObject objeto = valor.toObject();
        for (auto it = objeto.begin(); it != objeto.end(); ++it)
            it.value() = enmascarar(it.value(), lineas);
        return objeto;
    }
    return valor;
}

QJsonObject enmascarado(const QJsonObject &guion)
{
    // The table must be complete before any masking starts, since the settings and the catalogue
    // can refer to a line by its id. Each line needs an id here: a missing one would enter the
    // table as empty text and match every empty string in the document.
    QHash<QString, QString> lineas;
    const QJsonArray contenido = guion.value(u"contenido").toArray();
    // Counts lines of all types, not scenes: if the second scene is the fifth line, a reference to
    // it becomes "#linea5".
    for (qsizetype i = 0; i < contenido.size(); ++i)
        lineas.insert(contenido.at(i)[u"id"].toString(), u"#linea%1"_s.arg(i + 1));
    return enmascarar(guion, lineas).toObject();
}

// Lists the scene ids in the order of the lines, so the scene with ordinal n, counted from 1, is
// at(n - 1). Lines of other types take no place in the count.
QStringList idsDeEscenas(const QJsonObject &guion)
{
    QStringList ids;
    for (const QJsonValue &linea : guion.value(u"contenido").toArray()) {
        if (linea[u"tipo"].toString() == u"scene_heading")
            ids.append(linea[u"id"].toString());
    }
    return ids;
}

// The whole object is compared with this one, so it also states which keys are absent by default:
// ortografia_idiomas, encabezado or any calendario_ key would make the comparison fail. The static
// object outlives the calls, which makes returning a reference valid.
const QJsonObject &ajustesPorDefecto()
{
    static const QJsonObject ajustes {
        {u"mostrar_numero_escena"_s, false},
        {u"posicion_numero_escena"_s, u"ambos"_s},
        {u"modo_numeracion_escena"_s, u"intermedias"_s},
        {u"mostrar_numero_pagina"_s, true},
        {u"marca_agua_activa"_s, false},
        {u"marca_agua_texto"_s, u""_s},
        {u"continuacion_mas_activa"_s, true},
        {u"continuacion_mas_texto"_s, u"(MORE)"_s},
        {u"continuacion_contd_activa"_s, true},
        {u"continuacion_contd_texto"_s, u"(CONT'D)"_s},
        {u"day_out_of_days_orientacion_pdf"_s, u"landscape"_s},
        {u"portada_alineacion"_s, u"center"_s},
        {u"portada_nota"_s, u""_s},
        {u"portada_contacto"_s, u""_s},
        {u"portada_html"_s, u""_s},
    };
    return ajustes;
}

// `esperado` empty means "the key is absent".
void compararClave(const QJsonObject &registro, const QString &clave, const QString &esperado)
{
    // An expected empty text has to be written as a quoted JSON string, since a bare empty
    // `esperado` asks for absence. A failing check here returns from this helper and not from the
    // test that called it, so callers keep this call as their last step.
    if (esperado.isEmpty()) {
        QVERIFY2(!registro.contains(clave),
                 qPrintable(clave + u" no debía estar: "_s + compacto(registro.value(clave))));
        return;
    }
    // Presence is checked apart from the value, so that a missing key is reported as missing and
    // not as a wrong value. A key that holds null counts as present.
    QVERIFY2(registro.contains(clave), qPrintable(clave + u" falta"_s));
    QVERIFY2(JsonIgual::iguales(registro.value(clave), json(esperado)),
             qPrintable(clave + u": "_s + compacto(registro.value(clave)) + u" en vez de "_s
                        + esperado));
}

} // namespace

// The class has no fields: each test builds or loads its own input, so the slots can run alone or
// in any order. What they share is the core from compartido(), and the tests that open a document
// there close it again.
class tst_LectorGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elArchivoNuevoMinimoDaTituloAjustesYUnEncabezado()
    {
        // The title carries the entities for the ampersand, the quotes and the less-than sign, and
        // a bare ">", which XML allows inside an attribute. All of them must come out as plain
        // characters.
        const QByteArray archivo
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Guion version=\"1\" plataforma=\"\"><Metadatos titulo=\"Tom &amp; "
              "&quot;Jerry&quot; "
              "&lt;3 &gt; Sin título (2)\"/><Contenido><Elemento tipo=\"scene_heading\"><Texto></"
              "Texto></Elemento></Contenido></Guion>";
        const QJsonObject guion = LectorGuion::leer(archivo);

        QCOMPARE(guion[u"titulo"].toString(), u"Tom & \"Jerry\" <3 > Sin título (2)"_s);
        QCOMPARE(guion[u"autor"].toString(), QString());
        QCOMPARE(guion[u"numeroTratamiento"].toString(), QString());
        QCOMPARE(guion[u"rol"].toString(), u"propietario"_s);
        // Compared as a JSON value and not through toBool(), which would also give false for a
        // missing key.
        QCOMPARE(guion[u"tieneDocumento"], QJsonValue(false));
        QVERIFY(JsonIgual::iguales(guion[u"configuracion"].toObject(), ajustesPorDefecto()));
        QCOMPARE(guion[u"catalogo"].toArray(), QJsonArray());
        const QJsonArray contenido = guion[u"contenido"].toArray();
        QCOMPARE(contenido.size(), 1);
        const QJsonObject encabezado = contenido.first().toObject();
        // keys() comes back sorted, hence the alphabetical order here. The exact list also shows
        // that a bare heading gets no html, notes or scene number key.
        QCOMPARE(encabezado.keys(), (QStringList {u"id"_s, u"texto"_s, u"tipo"_s}));
        QVERIFY(esIdNuevo(encabezado[u"id"].toString()));
        QCOMPARE(encabezado[u"tipo"].toString(), u"scene_heading"_s);
        QCOMPARE(encabezado[u"texto"].toString(), QString());
        // Optional metadata that the file lacks leaves no key at all, where the title and the
        // author have an empty text to fall back on.
        for (const QString &clave : {u"duracionMinutos"_s, u"formato"_s, u"tipoProyecto"_s})
            QVERIFY(!guion.contains(clave));
    }

    void unaRaizSolaDaLosAjustesPorDefecto()
    {
        // With no Contenido the list of lines is empty. The reader adds no opening heading of its
        // own; that is what vacio() does.
        const QJsonObject guion = LectorGuion::leer("<Guion/>");
        QVERIFY(JsonIgual::iguales(guion[u"configuracion"].toObject(), ajustesPorDefecto()));
        QCOMPARE(guion[u"contenido"].toArray(), QJsonArray());
        QCOMPARE(guion[u"titulo"].toString(), QString());
    }

    void lasEntradasHostilesFallanConElTextoExacto_data()
    {
        QTest::addColumn<QByteArray>("datos");
        // Well-formed XML with a harmless comment, and still refused: the check looks for the mark
        // in the bytes, in any letter case, without asking whether it stands in a comment or, as
        // in a row further down, inside CDATA.
        QTest::newRow("doctype en minúsculas dentro de un comentario")
            << QByteArray("<?xml version=\"1.0\"?><!-- <!doctype Guion> --><Guion/>");
        QTest::newRow("doctype con entidad interna")
            << QByteArray("<!DOCTYPE Guion [<!ENTITY a \"aaaa\">]><Guion><Metadatos "
                          "titulo=\"&a;\"/></Guion>");
        QTest::newRow("entity en mayúsculas y minúsculas dentro de CDATA")
            << QByteArray("<Guion><Portada><![CDATA[<!EnTiTy x \"y\">]]></Portada></Guion>");
        // The length is given by hand because a literal taken as a C string would end at the zero
        // byte: 7 bytes of opening tag, 1 zero and 8 of closing tag make 16.
        QTest::newRow("un byte cero") << QByteArray("<Guion>\0</Guion>", 16);
        // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte, so the pair is not
        // a character.
        QTest::newRow("UTF-8 no válido")
            << QByteArray("<Guion><Metadatos titulo=\"\xC3\x28\"/></Guion>");
        // The root is complete and the fault comes after it: 0xE2 0x82 are the first two bytes of
        // a three-byte sequence. The encoding is therefore checked to the very end of the data.
        QTest::newRow("UTF-8 truncado al final") << QByteArray("<Guion/>\xE2\x82");
        const QString utf16 = u"<Guion/>"_s;
        // Eight code units give 16 bytes after the two-byte mark. The units are copied in the
        // machine's own byte order, which agrees with the FF FE mark on a little-endian machine.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE")
                + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
        QTest::newRow("otra raíz") << QByteArray("<Script><Metadatos titulo=\"x\"/></Script>");
        QTest::newRow("raíz en minúsculas") << QByteArray("<guion/>");
        // The local name is right and the prefix alone makes the root unacceptable, even with its
        // namespace properly declared.
        QTest::newRow("raíz con prefijo") << QByteArray("<x:Guion xmlns:x=\"urn:x\"/>");
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("sólo la marca de orden") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("sólo la declaración") << QByteArray("<?xml version=\"1.0\"?>\n");
        QTest::newRow("mal formado") << QByteArray("<Guion><Metadatos></Guion>");
        QTest::newRow("dos raíces") << QByteArray("<Guion/><Guion/>");
        // XML itself declares just five named entities and nbsp is not among them; it belongs to
        // HTML.
        QTest::newRow("entidad no declarada")
            << QByteArray("<Guion><Portada>&nbsp;</Portada></Guion>");
        QTest::newRow("texto que no es XML") << QByteArray("Title: El faro\n\nINT. CASA - DÍA\n");
    }

    void lasEntradasHostilesFallanConElTextoExacto()
    {
        QFETCH(QByteArray, datos);
        try {
            LectorGuion::leer(datos);
            // Reached when leer() returns normally. An exception of another type is not caught
            // below, so it does not pass for the expected failure either.
            QFAIL("se leyó una entrada que debía fallar");
        } catch (const ErrorFormato &error) {
            // The message is offered both as a QString and, through what(), as bytes. It has an
            // accented letter, so the second comparison also shows that those bytes are UTF-8.
            QCOMPARE(error.descripcion(), errorEsperado);
            QCOMPARE(QString::fromUtf8(error.what()), errorEsperado);
        }
    }

    void elGuardiaAceptaLoSeguroYRechazaLoDemas()
    {
        // The bare word DOCTYPE is fine in a title; it takes the "<!" in front for the guard to
        // object. The next call shows that the guard works on an unfinished fragment, so it does
        // not depend on the XML being parsed.
        QVERIFY(LectorGuion::seguro("<Guion><Metadatos titulo=\"ñandú DOCTYPE\"/></Guion>"));
        QVERIFY(!LectorGuion::seguro("<Guion><!DocType"));
        // Seven bytes of tag and the zero: without the explicit 8 the array would stop before the
        // byte this check is about.
        QVERIFY(!LectorGuion::seguro(QByteArray("<Guion>\0", 8)));
    }

    void unaMarcaDeOrdenUtf8SeAcepta()
    {
        const QByteArray sinMarca = fixture(u"completo.guion"_s);
        const QJsonObject conMarca = LectorGuion::leer("\xEF\xBB\xBF" + sinMarca);
        // Both sides are masked, since two readings of the same bytes differ in their ids. The
        // title check after it shows that the two did not agree merely by being empty.
        QVERIFY(
            JsonIgual::iguales(enmascarado(conMarca), enmascarado(LectorGuion::leer(sinMarca))));
        QCOMPARE(conMarca[u"titulo"].toString(), u"La casa del río"_s);
    }

    void laFixtureCompletaDaElJsonEsperado()
    {
        const QJsonObject leido = enmascarado(LectorGuion::leer(fixture(u"completo.guion"_s)));
        const QJsonObject esperado = QJsonDocument::fromJson(fixture(u"completo.json"_s)).object();
        // Broken JSON in the fixture would parse to an empty object, and the loop below would then
        // compare nothing.
        QVERIFY(!esperado.isEmpty());
        // Goes key by key, not object by object, so that a failure names the key and prints both
        // values.
        for (auto it = esperado.begin(); it != esperado.end(); ++it) {
            QVERIFY2(JsonIgual::iguales(leido.value(it.key()), it.value()),
                     qPrintable(it.key() + u":\n  leído    "_s + compacto(leido.value(it.key()))
                                + u"\n  esperado "_s + compacto(it.value())));
        }
        // The loop walks the expected keys alone; this comparison catches a key that the reader
        // adds beyond them. Both lists are sorted, so the order in the fixture does not matter.
        const QStringList clavesLeidas = leido.keys();
        const QStringList clavesEsperadas = esperado.keys();
        QCOMPARE(clavesLeidas, clavesEsperadas);
    }

    void cadaLecturaDaIdsNuevosALasLineas()
    {
        const QByteArray archivo = fixture(u"completo.guion"_s);
        const QJsonArray primera = LectorGuion::leer(archivo)[u"contenido"].toArray();
        const QJsonArray segunda = LectorGuion::leer(archivo)[u"contenido"].toArray();
        QCOMPARE(primera.size(), segunda.size());
        // Comparing the ids at one position would miss a repeat between two different lines. The
        // set must end with twice the number of lines: 3 lines read two times give 6 distinct ids.
        QSet<QString> vistos;
        for (qsizetype i = 0; i < primera.size(); ++i) {
            const QString a = primera.at(i)[u"id"].toString();
            const QString b = segunda.at(i)[u"id"].toString();
            QVERIFY2(esIdNuevo(a) && esIdNuevo(b), qPrintable(a + u' ' + b));
            QVERIFY(a != b);
            vistos.insert(a);
            vistos.insert(b);
        }
        QCOMPARE(vistos.size(), primera.size() * 2);
    }

    void losRecortesCuentanCaracteresNoBytes_data()
    {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperado");

        const QString a = u"á"_s; // one code unit, two UTF-8 bytes
        const QString aDescompuesta = u"a\u0301"_s; // two code units, one character
        const QString familia = u"👩‍👩‍👧"_s; // eight code units, one character
        // The two leading spaces go before the count starts. Cutting first would leave 253 letters
        // instead of 255.
        QTest::newRow("título con acentos")
            << u"<Metadatos titulo=\"  %1\"/>"_s.arg(a.repeated(300)) << u"titulo"_s
            << a.repeated(255);
        // 300 characters here are 600 code units, and the 255 that stay are 510. A cut at 255 code
        // units would keep 127 whole characters and an "a" without its accent.
        QTest::newRow("título con acentos combinados")
            << u"<Metadatos titulo=\"%1\"/>"_s.arg(aDescompuesta.repeated(300)) << u"titulo"_s
            << aDescompuesta.repeated(255);
        // The joined emoji must be kept or dropped whole: 255 of them take 2040 code units, and a
        // cut inside one would break it into other signs.
        QTest::newRow("título con emojis compuestos")
            << u"<Metadatos titulo=\"%1\"/>"_s.arg(familia.repeated(300)) << u"titulo"_s
            << familia.repeated(255);
        // One letter over the limit of 255, to pin the exact edge; the "(CONT'D)" row below does
        // the same with 31 against 30.
        QTest::newRow("autor") << u"<Metadatos autor=\"%1\"/>"_s.arg(u"ñ"_s.repeated(256))
                               << u"autor"_s << u"ñ"_s.repeated(255);
        QTest::newRow("número de tratamiento")
            << u"<Metadatos numeroTratamiento=\"%1\"/>"_s.arg(u"é"_s.repeated(60))
            << u"numeroTratamiento"_s << u"é"_s.repeated(50);
        QTest::newRow("etiqueta (MORE)")
            << u"<Configuracion continuacionMasTexto=\"%1\"/>"_s.arg(u"ü"_s.repeated(40))
            << u"configuracion/continuacion_mas_texto"_s << u"ü"_s.repeated(30);
        QTest::newRow("etiqueta (CONT'D)")
            << u"<Configuracion continuacionContdTexto=\"%1\"/>"_s.arg(aDescompuesta.repeated(31))
            << u"configuracion/continuacion_contd_texto"_s << aDescompuesta.repeated(30);
        // The attribute is in single quotes so that the JSON inside can use its double quotes
        // unescaped. The limit for a free text is 5000 characters.
        QTest::newRow("texto de datos libres")
            << u"<Contenido><Elemento datos='{\"nota\":\"%1\"}'/></Contenido>"_s.arg(
                   u"ó"_s.repeated(6000))
            << u"contenido/nota"_s << u"ó"_s.repeated(5000);
        // Dots and spaces are removed before the cut. The 150 characters become 50 letters and
        // then 40; cutting to 40 first would leave 14 letters.
        QTest::newRow("grupo de escenas")
            << u"<Contenido><Elemento tipo=\"scene_heading\" grupoEscenas=\"%1\"/></Contenido>"_s
                   .arg(u"Á. "_s.repeated(50))
            << u"contenido/grupoEscenas"_s << u"Á"_s.repeated(40);
    }

    void losRecortesCuentanCaracteresNoBytes()
    {
        QFETCH(QString, cuerpo);
        QFETCH(QString, ruta);
        QFETCH(QString, esperado);
        const QJsonObject guion = leerCuerpo(cuerpo);
        const QStringList partes = ruta.split(u'/');
        QJsonValue valor = guion.value(partes.first());
        // A path with one part names a key of the document itself. With two, the first names the
        // container and the second a key in it, and when the container is a list its first element
        // is used.
        if (partes.size() == 2) {
            const QJsonValue contenedor = valor.isArray() ? valor.toArray().first() : valor;
            valor = contenedor.toObject().value(partes.last());
        }
        QCOMPARE(valor.toString(), esperado);
        // Guards the rows themselves: if the expected text had as many bytes as characters, a
        // reader that cut by bytes would pass too. For 255 letters "á" it is 255 against 510.
        QVERIFY(Grafemas::contar(esperado) < esperado.toUtf8().size());
    }

    void losMetadatosSiguenSusReglas_data()
    {
        QTest::addColumn<QString>("metadatos");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        // A duration outside the range is dropped, not brought to the nearest limit: 601 gives no
        // key, and 600 is kept. A trailing blank also loses the number, while a leading plus sign
        // is accepted.
        QTest::newRow("duración 0")
            << u"duracionObjetivo=\"0\""_s << u"duracionMinutos"_s << QString();
        QTest::newRow("duración 601")
            << u"duracionObjetivo=\"601\""_s << u"duracionMinutos"_s << QString();
        QTest::newRow("duración con blanco")
            << u"duracionObjetivo=\"90 \""_s << u"duracionMinutos"_s << QString();
        QTest::newRow("duración en letras")
            << u"duracionObjetivo=\"noventa\""_s << u"duracionMinutos"_s << QString();
        QTest::newRow("duración 600")
            << u"duracionObjetivo=\"600\""_s << u"duracionMinutos"_s << u"600"_s;
        QTest::newRow("duración +45")
            << u"duracionObjetivo=\"+45\""_s << u"duracionMinutos"_s << u"45"_s;
        QTest::newRow("formato vacío") << u"formato=\"\""_s << u"formato"_s << QString();
        // Unlike the title two rows down, the format keeps its outer blanks. When it is empty the
        // key is left out.
        QTest::newRow("formato sin recortar")
            << u"formato=\" serie \""_s << u"formato"_s << u"\" serie \""_s;
        // The no-break space and the em space count as blanks at the ends of a title, along with
        // the tab, which XML hands over as a space in an attribute.
        QTest::newRow("título recortado sin saltos")
            << u"titulo=\"\u00a0\tEl faro\u2003\""_s << u"titulo"_s << u"\"El faro\""_s;
    }

    void losMetadatosSiguenSusReglas()
    {
        QFETCH(QString, metadatos);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        compararClave(leerCuerpo(u"<Metadatos "_s + metadatos + u"/>"_s), clave, esperado);
    }

    void losAjustesSiguenSusReglas_data()
    {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        // Puts the attributes on a Configuracion element. Rows about other elements build their
        // fragment themselves and call newRow directly.
        const auto fila = [](const char *nombre, const QString &atributos, const QString &clave,
                             const QString &esperado) {
            QTest::newRow(nombre) << u"<Configuracion "_s + atributos + u"/>"_s << clave
                                  << esperado;
        };
        fila("página 0", u"mostrarNumeroPagina=\"0\""_s, u"mostrar_numero_pagina"_s, u"false"_s);
        // A flag that is present but spelled as a word reads as false instead of going back to its
        // default, which for this key is true.
        fila("página true en palabra", u"mostrarNumeroPagina=\"true\""_s,
             u"mostrar_numero_pagina"_s, u"false"_s);
        fila("escena true en palabra", u"mostrarNumeroEscena=\"true\""_s,
             u"mostrar_numero_escena"_s, u"false"_s);
        // An empty label is a valid choice and stays empty. The next row differs: an empty scene
        // number position goes back to "ambos".
        fila("(MORE) vacío queda vacío", u"continuacionMasTexto=\"\""_s,
             u"continuacion_mas_texto"_s, u"\"\""_s);
        fila("posición vacía", u"posicionNumeroEscena=\"\""_s, u"posicion_numero_escena"_s,
             u"\"ambos\""_s);
        fila("idiomas sólo blancos y comas", u"ortografiaIdiomas=\" , ,\t\""_s,
             u"ortografia_idiomas"_s, QString());
        fila("orientación con mayúscula", u"dayOutOfDaysOrientacionPdf=\"Portrait\""_s,
             u"day_out_of_days_orientacion_pdf"_s, u"\"landscape\""_s);
        fila("encabezados en lista", u"encabezadosPagina=\"[1]\""_s,
             u"encabezado_sin_primera_pagina"_s, QString());
        fila("encabezados que no son JSON", u"encabezadosPagina=\"{\""_s,
             u"encabezado_sin_primera_pagina"_s, QString());
        // A valid JSON object is enough to set the first page key, true unless the object says
        // otherwise, and a header it does not mention gets no key. A list or broken JSON sets
        // neither.
        fila("encabezados {} sólo pone la primera página", u"encabezadosPagina=\"{}\""_s,
             u"encabezado_sin_primera_pagina"_s, u"true"_s);
        fila("encabezados {} sin encabezado", u"encabezadosPagina=\"{}\""_s, u"encabezado"_s,
             QString());
        fila("primera página booleana", u"encabezadosPagina='{\"sinPrimeraPagina\":false}'"_s,
             u"encabezado_sin_primera_pagina"_s, u"false"_s);
        // The colours are taken as whatever JSON value the attribute holds, a bare number
        // included. In the next row the JSON null is kept as a value, so the key is present.
        fila("colores como número suelto", u"coloresTipoEscena=\"12\""_s, u"colores_tipo_escena"_s,
             u"12"_s);
        fila("colores como null", u"coloresTipoEscena=\"null\""_s, u"colores_tipo_escena"_s,
             u"null"_s);
        fila("personajes vacíos", u"personajes=\"\""_s, u"personajes"_s, QString());
        fila("datos amplía los ajustes",
             u"datos='{\"notas_visibles\":false,\"unidades\":[\"1a\"]}'"_s, u"unidades"_s,
             u"[\"1a\"]"_s);
        // The free data of "datos" can add keys but not replace one the reader already sets,
        // whether it came from an attribute, as here, or from a default, as in the next row.
        fila("la tabla gana a datos",
             u"mostrarNumeroPagina=\"0\" datos='{\"mostrar_numero_pagina\":true}'"_s,
             u"mostrar_numero_pagina"_s, u"false"_s);
        fila("un valor por defecto gana a datos",
             u"datos='{\"continuacion_mas_texto\":\"(SIGUE)\"}'"_s, u"continuacion_mas_texto"_s,
             u"\"(MORE)\""_s);
        // An empty list is kept when it comes through the free data, while the attribute holding
        // nothing but blanks and commas leaves no key.
        fila("idiomas vacíos por datos", u"datos='{\"ortografia_idiomas\":[]}'"_s,
             u"ortografia_idiomas"_s, u"[]"_s);
        fila("datos que no es objeto", u"datos='[{\"a\":1}]'"_s, u"a"_s, QString());
        QTest::newRow("estructura elegida") << u"<EstructuraNarrativa clave=\"tres_actos\"/>"_s
                                            << u"estructura_narrativa"_s << u"\"tres_actos\""_s;
        // "personalizada" gives the same result as no structure: the key is absent. Any reader of
        // the settings has to take absence for both.
        QTest::newRow("estructura personalizada")
            << u"<EstructuraNarrativa clave=\"personalizada\"/>"_s << u"estructura_narrativa"_s
            << QString();
        // The second element sets the watermark and is ignored, so the default false remains.
        // Repeated elements are not merged.
        QTest::newRow("sólo la primera Configuracion")
            << u"<Configuracion/><Configuracion marcaAguaActiva=\"1\"/>"_s << u"marca_agua_activa"_s
            << u"false"_s;
        // Tags inside the cover are dropped, their text is joined in document order, and outer
        // blanks and the line break stay: " a ", "b" and "\n" give " a b\n".
        QTest::newRow("portada con hijos y blancos")
            << u"<Portada> a <b>b</b>\n</Portada>"_s << u"portada_html"_s << u"\" a b\\n\""_s;
        QTest::newRow("extras del day out of days")
            << u"<DayOutOfDaysExtras datos=\"3\"/>"_s << u"day_out_of_days_extras"_s << u"3"_s;
    }

    void losAjustesSiguenSusReglas()
    {
        QFETCH(QString, cuerpo);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        compararClave(leerCuerpo(cuerpo)[u"configuracion"].toObject(), clave, esperado);
    }

    void elCalendarioSoloExisteSiElArchivoLoTrae()
    {
        const QJsonObject sinCalendario = leerCuerpo(QString())[u"configuracion"].toObject();
        // No key may even start with calendario_, so an absent calendar can be told from an empty
        // one.
        for (const QString &clave : sinCalendario.keys())
            QVERIFY2(!clave.startsWith(u"calendario_"), qPrintable(clave));

        const QJsonObject vacio = leerCuerpo(u"<Calendario/>"_s)[u"configuracion"].toObject();
        // The copy is extended, leaving the shared defaults untouched. An empty calendar brings
        // its four collections, all empty, but no key for the working hours or the dates, which
        // have no empty value to offer.
        QJsonObject esperado = ajustesPorDefecto();
        esperado.insert(u"calendario_dias_libres_semana"_s, QJsonArray());
        esperado.insert(u"calendario_dias_especiales"_s, QJsonObject());
        esperado.insert(u"calendario_banners"_s, QJsonArray());
        esperado.insert(u"calendario_duplicados"_s, QJsonArray());
        QVERIFY2(JsonIgual::iguales(vacio, esperado), qPrintable(compacto(vacio)));
    }

    void elCalendarioSigueSusReglas_data()
    {
        QTest::addColumn<QString>("calendario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        // The list is split at the commas and each piece must be a whole number with no blanks: "
        // 2" is dropped and the 1 stays. Repeats and a plus sign are accepted, as the next row
        // shows.
        QTest::newRow("días libres con blanco") << u"<Calendario diasLibresSemana=\"1, 2\"/>"_s
                                                << u"calendario_dias_libres_semana"_s << u"[1]"_s;
        QTest::newRow("días libres repetidos") << u"<Calendario diasLibresSemana=\"+6,6\"/>"_s
                                               << u"calendario_dias_libres_semana"_s << u"[6,6]"_s;
        QTest::newRow("jornada con coma") << u"<Calendario jornadaHoras=\"10,5\"/>"_s
                                          << u"calendario_jornada_horas"_s << QString();
        QTest::newRow("jornada con blanco delante") << u"<Calendario jornadaHoras=\" 10.5\"/>"_s
                                                    << u"calendario_jornada_horas"_s << QString();
        QTest::newRow("fecha vacía") << u"<Calendario fechaFinRodaje=\"\"/>"_s
                                     << u"calendario_fecha_fin_rodaje"_s << QString();
        // The date is passed on as written, with its leading blank, and no check that it is a
        // date. An empty one leaves no key.
        QTest::newRow("fecha sin comprobar")
            << u"<Calendario fechaFinRodaje=\" mañana\"/>"_s << u"calendario_fecha_fin_rodaje"_s
            << u"\" mañana\""_s;
        // Both days share the same empty date, which is accepted as a key. The "rodaje" one is
        // skipped, so "viaje" is the one entry left.
        QTest::newRow("día rodaje no es especial")
            << u"<Calendario><DiasEspeciales><Dia fecha=\"\" tipo=\"rodaje\"/><Dia fecha=\"\" "
               "tipo=\"viaje\"/></DiasEspeciales></Calendario>"_s
            << u"calendario_dias_especiales"_s << u"{\"\":\"viaje\"}"_s;
        // A banner without text is dropped, and the list stays as an empty array instead of
        // disappearing.
        QTest::newRow("banner sin texto")
            << u"<Calendario><Banners><Banner id=\"b\" texto=\"\"/></Banners></Calendario>"_s
            << u"calendario_banners"_s << u"[]"_s;
        QTest::newRow("sólo el primer Banners")
            << u"<Calendario><Banners/><Banners><Banner id=\"b\" texto=\"t\"/></Banners></Calendario>"_s
            << u"calendario_banners"_s << u"[]"_s;
        // Shows what a duplicate gets for each missing attribute: null for the scene and the date,
        // empty text for the suffix. A negative order is kept, and a list in "datos" adds nothing.
        QTest::newRow("duplicado con datos que no es objeto")
            << u"<Calendario><Duplicados><Duplicado id=\"d\" orden=\"-2\" datos=\"[1]\"/></Duplicados></Calendario>"_s
            << u"calendario_duplicados"_s
            << u"[{\"id\":\"d\",\"escenaId\":null,\"sufijo\":\"\",\"fecha\":null,\"orden\":-2}]"_s;
    }

    void elCalendarioSigueSusReglas()
    {
        QFETCH(QString, calendario);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        compararClave(leerCuerpo(calendario)[u"configuracion"].toObject(), clave, esperado);
    }

    void losDuplicadosNombranSuEscenaPorOrdinal_data()
    {
        QTest::addColumn<QString>("escenaId");
        QTest::addColumn<int>("ordinal"); // 0: null; -1: kept as written
        QTest::newRow("primera") << u"1"_s << 1;
        QTest::newRow("última") << u"3"_s << 3;
        QTest::newRow("con signo") << u"+2"_s << 2;
        QTest::newRow("cero") << u"0"_s << 0;
        // The document these rows are read in has four lines but three scenes, so 4 is out of
        // range.
        QTest::newRow("más allá de la última") << u"4"_s << 0;
        QTest::newRow("negativa") << u"-1"_s << 0;
        QTest::newRow("vacía") << QString() << 0;
        // Text that is not a number is kept as it came, although no line of the document has that
        // id. The blank in " 2" keeps it from being a number, so it is treated the same way; "-1"
        // is a number, out of range, and gives null.
        QTest::newRow("id de un archivo anterior") << u"e1234abcd"_s << -1;
        QTest::newRow("número con blanco") << u" 2"_s << -1;
    }

    void losDuplicadosNombranSuEscenaPorOrdinal()
    {
        QFETCH(QString, escenaId);
        QFETCH(int, ordinal);
        // The calendar stands before the content, so the ordinals name scenes that come later in
        // the file. The plain element in second place is not counted: ordinal 2 is the third line.
        const QJsonObject guion
            = leerCuerpo(u"<Calendario><Duplicados><Duplicado id=\"d\" "
                         u"escenaId=\"%1\"/></Duplicados></Calendario>"
                         "<Contenido><Elemento tipo=\"scene_heading\"/><Elemento/><Elemento "
                         "tipo=\"scene_heading\"/>"
                         "<Elemento tipo=\"scene_heading\"/></Contenido>"_s.arg(escenaId));
        const QJsonValue escena = guion[u"configuracion"][u"calendario_duplicados"][0][u"escenaId"];
        if (ordinal < 0)
            QCOMPARE(escena.toString(), escenaId);
        else if (ordinal == 0)
            QVERIFY(escena.isNull());
        else
            QCOMPARE(escena.toString(), idsDeEscenas(guion).at(ordinal - 1));
    }

    void losArcosNombranSuEscenaPorOrdinal_data()
    {
        QTest::addColumn<QString>("escena");
        QTest::addColumn<int>("ordinal"); // 0: empty text
        QTest::newRow("número") << u"2"_s << 2;
        QTest::newRow("texto") << u"\"2\""_s << 2;
        // The fraction is cut, not rounded: 2.9 names scene 2. The JSON true counts as 1.
        QTest::newRow("fracción") << u"2.9"_s << 2;
        QTest::newRow("verdadero") << u"true"_s << 1;
        QTest::newRow("cero") << u"0"_s << 0;
        QTest::newRow("más allá") << u"4"_s << 0;
        QTest::newRow("null") << u"null"_s << 0;
        // Unlike the scene of a duplicate, nothing is kept as written here: whatever names no
        // scene becomes empty text, be it a word, a list, null or a number past the last scene.
        QTest::newRow("texto no numérico") << u"\"dos\""_s << 0;
        QTest::newRow("lista") << u"[2]"_s << 0;
        QTest::newRow("número enorme") << u"1e300"_s << 0;
    }

    void losArcosNombranSuEscenaPorOrdinal()
    {
        QFETCH(QString, escena);
        QFETCH(int, ordinal);
        const QJsonObject guion = leerCuerpo(
            u"<CatalogoDesglose><Item id=\"c\" datos='{\"arco_a\":{\"escena\":%1,\"nota\":\"x\"},"
            "\"arco_b\":{},\"rel_c\":{\"escena\":2}}'/></CatalogoDesglose>"
            "<Contenido><Elemento tipo=\"scene_heading\"/><Elemento tipo=\"scene_heading\"/>"
            "<Elemento/><Elemento tipo=\"scene_heading\"/></Contenido>"_s.arg(escena));
        const QJsonObject item = guion[u"catalogo"][0].toObject();
        const QString esperado = ordinal ? idsDeEscenas(guion).at(ordinal - 1) : QString();
        QCOMPARE(item[u"arco_a"][u"escena"].toString(), esperado);
        QCOMPARE(item[u"arco_a"][u"nota"].toString(), u"x"_s);
        // The arc without a scene gains an empty one. Comparing JSON values, not texts, makes a
        // missing key fail.
        QCOMPARE(item[u"arco_b"][u"escena"], QJsonValue(QString()));
        // The arco_ prefix alone triggers the change from ordinal to id; under rel_ the same field
        // stays the number 2.
        QCOMPARE(item[u"rel_c"][u"escena"].toInt(), 2);
    }

    void lasLineasSiguenSusReglas_data()
    {
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        const auto fila = [](const char *nombre, const QString &elemento, const QString &clave,
                             const QString &esperado) {
            QTest::newRow(nombre) << elemento << clave << esperado;
        };
        fila("sin tipo", u"<Elemento/>"_s, u"tipo"_s, u"\"action\""_s);
        fila("tipo con mayúscula", u"<Elemento tipo=\"Action\"/>"_s, u"tipo"_s, u"\"action\""_s);
        fila("tipo act", u"<Elemento tipo=\"act\"/>"_s, u"tipo"_s, u"\"act\""_s);
        // Blank text gives an empty string, with the Unicode line separator taken as a blank too.
        // A blank Html, further down, leaves no key.
        fila("texto de blancos y saltos", u"<Elemento><Texto> \t\n\u2028 </Texto></Elemento>"_s,
             u"texto"_s, u"\"\""_s);
        fila("sólo el primer Texto", u"<Elemento><Texto>a</Texto><Texto>b</Texto></Elemento>"_s,
             u"texto"_s, u"\"a\""_s);
        fila("texto con hijos", u"<Elemento><Texto>a<i>b</i>c</Texto></Elemento>"_s, u"texto"_s,
             u"\"abc\""_s);
        fila("html de blancos", u"<Elemento><Html>\n  </Html></Elemento>"_s, u"html"_s, QString());
        // The scene group is read on headings alone. There the key stays even when cleaning
        // empties it, as ". ." shows in the next row.
        fila("grupo en una acción", u"<Elemento grupoEscenas=\"a\"/>"_s, u"grupoEscenas"_s,
             QString());
        fila("grupo que se queda vacío",
             u"<Elemento tipo=\"scene_heading\" grupoEscenas=\". .\"/>"_s, u"grupoEscenas"_s,
             u"\"\""_s);
        // Letters and digits of any of these scripts stay, with the underscore and the hyphen; the
        // space is what goes.
        fila("grupo con otras escrituras",
             u"<Elemento tipo=\"scene_heading\" grupoEscenas=\"Ω_٣-x y\"/>"_s, u"grupoEscenas"_s,
             u"\"Ω_٣-xy\""_s);
        fila("diálogo dual sin lado", u"<Elemento grupoDialogoDual=\"g\"/>"_s,
             u"grupoDialogoDual"_s, QString());
        fila("omitida 0", u"<Elemento omitida=\"0\"/>"_s, u"omitida"_s, QString());
        fila("orden con signo", u"<Elemento ordenCalendario=\"+3\"/>"_s, u"ordenCalendario"_s,
             u"3"_s);
        fila("orden decimal", u"<Elemento ordenCalendario=\"3.0\"/>"_s, u"ordenCalendario"_s,
             QString());
        fila("número de escena vacío", u"<Elemento numeroEscena=\"\"/>"_s, u"numero_escena"_s,
             QString());
        // Neither the id attribute nor the one in the free data reaches the line. The "!" is a
        // mark for the test slot, which then asks for an id of the fresh shape.
        fila("el id del archivo no se lee", u"<Elemento id=\"fijo\" datos='{\"id\":\"otro\"}'/>"_s,
             u"id"_s, QString(u"!"_s));
        // Puts the JSON between single quotes, so the text of a row must not hold a single quote,
        // nor an unescaped "<" or "&".
        const auto datos = [&fila](const char *nombre, const QString &json, const QString &clave,
                                   const QString &esperado) {
            fila(nombre, u"<Elemento datos='"_s + json + u"'/>"_s, clave, esperado);
        };
        datos("datos no cambia el tipo", u"{\"tipo\":\"general\"}"_s, u"tipo"_s, u"\"action\""_s);
        // Notes come from their own element, so the free data can't bring them in, just as it
        // can't change the type.
        datos("datos no pone notas", u"{\"notas\":[{\"contenido\":\"x\"}]}"_s, u"notas"_s,
              QString());
        datos("texto simple", u"{\"color\":\"rojo\"}"_s, u"color"_s, u"\"rojo\""_s);
        datos("número y booleano", u"{\"n\":1.5,\"b\":false}"_s, u"n"_s, u"1.5"_s);
        // Keys such as fotoUrl, copiaRUTA and propuestaHtml are left out by their name: the letter
        // case does not matter, nor does the value, since an object is dropped as well as a text.
        datos("url", u"{\"fotoUrl\":\"x\"}"_s, u"fotoUrl"_s, QString());
        datos("ruta en mayúsculas", u"{\"copiaRUTA\":\"x\"}"_s, u"copiaRUTA"_s, QString());
        datos("html como objeto", u"{\"propuestaHtml\":{\"a\":1}}"_s, u"propuestaHtml"_s,
              QString());
        datos("clave que empieza por cifra", u"{\"1a\":\"x\"}"_s, u"1a"_s, QString());
        // A key may have up to 64 characters, begins with a letter and not a digit, and has to be
        // ASCII; the rows around this one try each limit. One that breaks a rule is dropped and
        // not shortened.
        datos("clave de 64", u"{\"%1\":1}"_s.arg(u"a"_s.repeated(64)), u"a"_s.repeated(64), u"1"_s);
        datos("clave de 65", u"{\"%1\":1}"_s.arg(u"a"_s.repeated(65)), u"a"_s.repeated(65),
              QString());
        datos("clave no ASCII", u"{\"año\":1}"_s, u"año"_s, QString());
        datos("null", u"{\"nulo\":null}"_s, u"nulo"_s, QString());
        datos("propuesta", u"{\"propuesta\":{\"texto\":\"b\",\"autorId\":3}}"_s, u"propuesta"_s,
              u"{\"texto\":\"b\",\"autorId\":3}"_s);
        datos("propuestas nuevas", u"{\"propuestasNuevas\":[{\"id\":\"p\"}]}"_s,
              u"propuestasNuevas"_s, u"[{\"id\":\"p\"}]"_s);
        datos("datos que no es objeto", u"[1]"_s, u"datos"_s, QString());
        fila("alternativas que no son lista",
             u"<Elemento><Alternativas>{\"alternativas\":\"x\"}</Alternativas></Elemento>"_s,
             u"alternativas"_s, QString());
        // CDATA lets the JSON hold "<b>" unescaped, and the tag stays as text inside the lists.
        fila(
            "alternativas en CDATA",
            u"<Elemento><Alternativas><![CDATA[{\"alternativasDialogo\":[[\"<b>\"]]}]]></Alternativas></Elemento>"_s,
            u"alternativasDialogo"_s, u"[[\"<b>\"]]"_s);
        // A mark that names no catalogue entry is dropped, and when none is left the key goes too.
        // An empty id is no reason to drop it: the next row keeps the mark and fills the missing
        // fields with empty text.
        fila(
            "marcas todas descartadas",
            u"<Elemento><ElementosDesglose><Item catalogoId=\"\"/></ElementosDesglose></Elemento>"_s,
            u"elementosDesglose"_s, QString());
        fila(
            "marca con id vacío",
            u"<Elemento><ElementosDesglose><Item id=\"\" catalogoId=\"c\"/></ElementosDesglose></Elemento>"_s,
            u"elementosDesglose"_s,
            u"[{\"id\":\"\",\"catalogoId\":\"c\",\"categoria\":\"\",\"texto\":\"\"}]"_s);
        fila("notas todas descartadas",
             u"<Elemento><Notas><Nota contenido=\"\"/></Notas></Elemento>"_s, u"notas"_s,
             QString());
    }

    void lasLineasSiguenSusReglas()
    {
        QFETCH(QString, elemento);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        const QJsonObject linea
            = leerCuerpo(u"<Contenido>"_s + elemento + u"</Contenido>"_s)[u"contenido"][0]
                  .toObject();
        // Has to come before compararClave, which would parse "!" as JSON and abort the run. As it
        // is not valid JSON, the mark can't be mistaken for an expected value.
        if (esperado == u"!") {
            QVERIFY(esIdNuevo(linea.value(clave).toString()));
            return;
        }
        compararClave(linea, clave, esperado);
    }

    // A line keeps the spaces, tabs and no-break spaces it ends with, as the writer typed them,
    // so that its text and the runs of its HTML keep one length and the core takes the runs. The
    // blanks beside a line break are the file's layout, and a cue, a name, is trimmed whole.
    void unaLineaGuardaLosBlancosConQueTermina_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto"); // inside "Texto", as the file holds it
        QTest::addColumn<QString>("html"); // inside "Html", empty for none
        QTest::addColumn<QString>("leido");
        const QString negrita = u"<span style=\"font-weight: bold\">"_s;
        const QString cursiva = u"<span style=\"font-style: italic\">"_s;
        const QString subrayado = u"<span style=\"text-decoration: underline\">"_s;
        const QString fin = u"</span>"_s;
        const auto fila = [&](const char *nombre, const QString &tipo, const QString &texto,
                              const QString &html, const QString &leido) {
            QTest::newRow(nombre) << tipo << texto << html << leido;
        };
        // The arguments are placed by number: %1 opens the bold, %2 closes whichever span is open
        // and %3 opens the underline. The final space lies outside both runs.
        fila("un espacio tras dos tramos", u"action"_s, u"Accion uno con "_s,
             u"Accion %1uno%2 %3con%2 "_s.arg(negrita, fin, subrayado), u"Accion uno con "_s);
        fila("dos espacios en un diálogo", u"dialogue"_s, u"Hola a todos.  "_s,
             u"%1Hola%2 a todos.  "_s.arg(cursiva, fin), u"Hola a todos.  "_s);
        fila("un tabulador", u"action"_s, u"Ana entra.\t"_s,
             u"Ana %1entra%2.\t"_s.arg(negrita, fin), u"Ana entra.\t"_s);
        fila("un espacio de no separación", u"action"_s, u"Ana entra.\u00a0"_s,
             u"Ana %1entra.%2\u00a0"_s.arg(subrayado, fin), u"Ana entra.\u00a0"_s);
        // Here the three final blanks belong to the underlined run, so losing them from the text
        // would leave the run longer than the line.
        fila("los blancos finales dentro del subrayado", u"action"_s, u"Ana entra \t\u00a0"_s,
             u"Ana %1entra \t\u00a0%2"_s.arg(subrayado, fin), u"Ana entra \t\u00a0"_s);
        fila("negrita y cursiva al final", u"general"_s, u"Ana sale "_s,
             u"Ana %1%3sale%2%2 "_s.arg(negrita, fin, cursiva), u"Ana sale "_s);
        fila("un encabezado", u"scene_heading"_s, u"INT. CASA - DÍA "_s,
             u"INT. CASA - %1DÍA%2 "_s.arg(negrita, fin), u"INT. CASA - DÍA "_s);
        fila("una acción con sangría", u"action"_s, u"   Calle Mayor 3  "_s,
             u"   Calle %1Mayor%2 3  "_s.arg(negrita, fin), u"   Calle Mayor 3  "_s);
        // The space before the line break goes with the break and the indentation after it. With
        // no break in between, as in the rows above, that same space would be kept.
        fila("tras un salto, maquetación", u"action"_s, u"\n      Ana entra. \n    "_s, QString(),
             u"Ana entra."_s);
        fila("sólo blancos", u"dialogue"_s, u"  \t "_s, QString(), QString());
        fila("un personaje se recorta", u"character"_s, u"ANA \u00a0"_s, QString(), u"ANA"_s);
    }

    void unaLineaGuardaLosBlancosConQueTermina()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, html);
        QFETCH(QString, leido);
        // The HTML is stored as escaped text inside its element. Written raw, the spans would be
        // XML child elements and not part of the text.
        const QString conHtml
            = html.isEmpty() ? QString() : u"<Html>%1</Html>"_s.arg(html.toHtmlEscaped());
        const QJsonArray lineas
            = leerCuerpo(u"<Contenido><Elemento tipo=\"%1\"><Texto>%2</Texto>%3</Elemento>"
                         u"</Contenido>"_s.arg(tipo, texto.toHtmlEscaped(), conHtml))[u"contenido"]
                  .toArray();
        QCOMPARE(lineas.size(), 1);
        QCOMPARE(lineas[0][u"texto"].toString(), leido);
        if (html.isEmpty())
            return;

        // The core holds the line with its runs: it writes them back as they came.
        NucleoColaboracion &nucleo = *NucleoColaboracion::compartido();
        // The lines go to the core exactly as the reader gave them, as a JSON array, so the check
        // covers the agreement between the two.
        const int documento = nucleo.abrirSemilla(QJsonDocument(lineas).toJson(), "[]");
        const QJsonObject guardada = QJsonDocument::fromJson(nucleo.contenido(documento))
                                         .object()[u"elementos"][0]
                                         .toObject();
        // Closed before the comparisons, because a failing one returns from the slot at once and
        // would leave the document open in the shared core. The content has already been copied
        // out.
        nucleo.cerrar(documento);
        QCOMPARE(guardada[u"texto"].toString(), leido);
        // Both sides go through tramos(), so the runs are compared and not the way each HTML
        // happens to be written.
        QCOMPARE(nucleo.tramos(guardada[u"html"].toString()), nucleo.tramos(html));
    }

    // Where the reader trims a line (a cue's end, the blanks a speech opens with, an XML
    // element's layout) or keeps the blanks the writer typed at its end, and the HTML has them as
    // written or not at all, the core places the runs on the text: the line keeps every run on
    // what both have, and the blanks only the text has are plain. Read from a file on disk.
    void unaLineaConservaSusTramosConMasOMenosBlancosQueSuHtml_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto"); // inside "Texto"
        QTest::addColumn<QString>("html"); // inside "Html"
        QTest::addColumn<QString>("leido");
        QTest::addColumn<QString>("tramos"); // the runs the core holds, as HTML
        const QString negrita = u"<span style=\"font-weight: bold\">"_s;
        const QString cursiva = u"<span style=\"font-style: italic\">"_s;
        const QString subrayado = u"<span style=\"text-decoration: underline\">"_s;
        const QString fin = u"</span>"_s;
        QTest::newRow("un personaje con blancos al final")
            << u"character"_s << u"ANA \u00a0"_s << u"%1ANA%2 \u00a0"_s.arg(negrita, fin)
            << u"ANA"_s << u"%1ANA%2"_s.arg(negrita, fin);
        // The underline covers four characters in the HTML and the trimmed cue has three, so the
        // run must shrink with the text.
        QTest::newRow("un personaje subrayado con su espacio")
            << u"character"_s << u"ANA "_s << u"%1ANA %2"_s.arg(subrayado, fin) << u"ANA"_s
            << u"%1ANA%2"_s.arg(subrayado, fin);
        // The two opening blanks leave the text, so the bold run has to move with its word: "ya"
        // starts at 7 in the HTML and at 5 in the line.
        QTest::newRow("un diálogo que abre con blancos")
            << u"dialogue"_s << u"  Hola ya"_s << u"  Hola %1ya%2"_s.arg(negrita, fin)
            << u"Hola ya"_s << u"Hola %1ya%2"_s.arg(negrita, fin);
        QTest::newRow("una acción entre saltos de maquetación")
            << u"action"_s << u"\n      Ana entra. \n    "_s
            << u"\n      Ana %1entra%2. \n    "_s.arg(negrita, fin) << u"Ana entra."_s
            << u"Ana %1entra%2."_s.arg(negrita, fin);
        // The bold run reaches the end of the HTML, but the extra space in the text does not
        // inherit it and comes out plain.
        QTest::newRow("una acción que termina en un espacio que su HTML no tiene")
            << u"action"_s << u"Texto con mas blancos "_s
            << u"Texto con mas %1blancos%2"_s.arg(negrita, fin) << u"Texto con mas blancos "_s
            << u"Texto con mas %1blancos%2 "_s.arg(negrita, fin);
        QTest::newRow("un diálogo que termina en un tabulador y un espacio de no separación")
            << u"dialogue"_s << u"Hola a todos.\t\u00a0"_s
            << u"%1Hola%2 a todos."_s.arg(cursiva, fin) << u"Hola a todos.\t\u00a0"_s
            << u"%1Hola%2 a todos.\t\u00a0"_s.arg(cursiva, fin);
        QTest::newRow("un subrayado al final y dos espacios que su HTML no tiene")
            << u"action"_s << u"Ana entra  "_s << u"Ana %1entra%2"_s.arg(subrayado, fin)
            << u"Ana entra  "_s << u"Ana %1entra%2  "_s.arg(subrayado, fin);
        QTest::newRow("un encabezado con un espacio que su HTML no tiene")
            << u"scene_heading"_s << u"INT. CASA - DÍA "_s
            << u"INT. CASA - %1DÍA%2"_s.arg(negrita, fin) << u"INT. CASA - DÍA "_s
            << u"INT. CASA - %1DÍA%2 "_s.arg(negrita, fin);
        // The opposite shift: three blanks at the start of the text that the HTML lacks move
        // "Mayor" from 6 to 9, and the indentation itself is plain.
        QTest::newRow("una acción con una sangría que su HTML no tiene")
            << u"action"_s << u"   Calle Mayor 3"_s << u"Calle %1Mayor%2 3"_s.arg(negrita, fin)
            << u"   Calle Mayor 3"_s << u"   Calle %1Mayor%2 3"_s.arg(negrita, fin);
        // Both ends differ at once: the text loses two blanks at the front and has one more at the
        // back, so comparing lengths, 8 against 9, would not show where the runs go.
        QTest::newRow("un diálogo que abre con blancos y termina en uno que su HTML no tiene")
            << u"dialogue"_s << u"  Hola ya "_s << u"  Hola %1ya%2"_s.arg(negrita, fin)
            << u"Hola ya "_s << u"Hola %1ya%2 "_s.arg(negrita, fin);
    }

    void unaLineaConservaSusTramosConMasOMenosBlancosQueSuHtml()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, html);
        QFETCH(QString, leido);
        QFETCH(QString, tramos);
        // The folder and the file in it are removed when this object is destroyed, also when a
        // check fails and returns early.
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        QFile archivo(carpeta.filePath(u"Linea.guion"_s));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">"
                      u"<Contenido><Elemento tipo=\"%1\"><Texto>%2</Texto><Html>%3</Html>"
                      u"</Elemento></Contenido></Guion>\n"_s
                          .arg(tipo, texto.toHtmlEscaped(), html.toHtmlEscaped())
                          .toUtf8());
        // Closing flushes what was written and is needed before the same object can be opened
        // again for reading.
        archivo.close();
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QJsonArray lineas = LectorGuion::leer(archivo.readAll())[u"contenido"].toArray();
        QCOMPARE(lineas.size(), 1);
        QCOMPARE(lineas[0][u"texto"].toString(), leido);

        NucleoColaboracion &nucleo = *NucleoColaboracion::compartido();
        const int documento = nucleo.abrirSemilla(QJsonDocument(lineas).toJson(), "[]");
        const QJsonObject guardada = QJsonDocument::fromJson(nucleo.contenido(documento))
                                         .object()[u"elementos"][0]
                                         .toObject();
        nucleo.cerrar(documento);
        QCOMPARE(guardada[u"texto"].toString(), leido);
        // Without this a line that had lost its HTML would be compared through an empty text,
        // hiding the cause.
        QVERIFY(guardada.contains(u"html"));
        QCOMPARE(nucleo.tramos(guardada[u"html"].toString()), nucleo.tramos(tramos));
    }

    void elCatalogoSigueSusReglas()
    {
        // The first item has an empty id and is dropped. In the second, the empty "agente" leaves
        // no key, the list under rel_y and the personajeUrl key are left out, and the 5001 letters
        // are cut to 5000.
        const QJsonArray catalogo
            = leerCuerpo(
                  u"<CatalogoDesglose><Item id=\"\"/><Item id=\"c\" agente=\"\" "
                  u"datos='{\"arco_x\":\"%1\","
                  "\"rel_y\":[1],\"id\":\"otro\",\"categoria\":\"otra\",\"personajeUrl\":\"u\"}'/>"
                  "</CatalogoDesglose>"_s.arg(u"é"_s.repeated(5001)))[u"catalogo"]
                  .toArray();
        QCOMPARE(catalogo.size(), 1);
        const QJsonObject item = catalogo.first().toObject();
        // The category is empty, not "otra": the file gave no such attribute, and the free data
        // may not fill in a field that belongs to the item. The same holds for the id.
        QJsonObject esperado {{u"id"_s, u"c"_s},
                              {u"categoria"_s, QString()},
                              {u"nombre"_s, QString()},
                              {u"arco_x"_s, u"é"_s.repeated(5000)}};
        QVERIFY2(JsonIgual::iguales(item, esperado), qPrintable(compacto(item)));
    }

    void unaNotaSeLeeTambienSuelta()
    {
        // raiz() accepts a root other than Guion, which is what lets a note be read by itself; the
        // check of the root's name belongs to leer().
        const LectorGuion::Nodo elemento = LectorGuion::raiz(
            "<Nota id=\"n\" contenido=\"Revisar\" autorId=\"-4\" cvHallazgo=\"h\" cvTipo=\"\" "
            "cvEstado=\"\" cvTemporada=\"-1\" resueltaPorId=\"8\"/>");
        const std::optional<QJsonObject> nota = LectorGuion::nota(elemento);
        // Must come before the value is used below, as dereferencing an empty optional is
        // undefined behaviour.
        QVERIFY(nota);
        // An attribute present but empty stays empty, as the type and the state do, while the
        // missing severity becomes "media" and the missing diagnosis number 0. Neither
        // cvTemporada="-1" nor resueltaPorId leaves a key, and a negative author id is kept.
        const QJsonObject esperado {
            {u"id"_s, u"n"_s},
            {u"texto"_s, QString()},
            {u"contenido"_s, u"Revisar"_s},
            {u"autorId"_s, -4},
            {u"corvalis"_s,
             QJsonObject {{u"diagnosticoId"_s, 0},
                          {u"hallazgoId"_s, u"h"_s},
                          {u"tipo"_s, QString()},
                          {u"severidad"_s, u"media"_s},
                          {u"estado"_s, QString()}}},
        };
        QVERIFY2(JsonIgual::iguales(*nota, esperado), qPrintable(compacto(*nota)));
        // A note without content gives an empty optional, which agrees with the line that ends up
        // without notes when its one note has no content.
        QVERIFY(!LectorGuion::nota(LectorGuion::raiz("<Nota id=\"n\"/>")));
    }

    void unaDeclaracionDeCodificacionNoCambiaLaLectura()
    {
        // The declaration says Latin-1 but the bytes are UTF-8, and the bytes win. Obeying it
        // would turn the two bytes of "Ñ" into two characters.
        const QJsonObject guion
            = LectorGuion::leer("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Guion><Metadatos "
                                "titulo=\"Ñandú\"/></Guion>");
        QCOMPARE(guion[u"titulo"].toString(), u"Ñandú"_s);
    }

    void unAnidamientoProfundoNoTumbaAlLector()
    {
        // Deep enough that a reader making one nested call per level could run out of stack, both
        // when building the tree and when releasing it.
        const int profundidad = 200000;
        const QByteArray archivo = "<Guion><Portada>" + QByteArray("<b>").repeated(profundidad)
            + "fondo" + QByteArray("</b>").repeated(profundidad)
            + "</Portada><Contenido><Elemento><Texto>hola</Texto></Elemento>"
              "</Contenido></Guion>";
        const QJsonObject guion = LectorGuion::leer(archivo);
        // From all the nested tags just the innermost text remains, and the content that follows
        // is still read, so the depth does not cut the document short.
        QCOMPARE(guion[u"configuracion"][u"portada_html"].toString(), u"fondo"_s);
        QCOMPARE(guion[u"contenido"][0][u"texto"].toString(), u"hola"_s);
    }

    void unGuionVacioTieneUnEncabezado()
    {
        // Built without any XML, and its settings are an empty object: the defaults that leer()
        // fills in are not there.
        const QJsonObject guion = LectorGuion::vacio(u"Nuevo"_s);
        const QJsonArray contenido = guion[u"contenido"].toArray();
        QCOMPARE(contenido.size(), 1);
        QVERIFY(esIdNuevo(contenido.first()[u"id"].toString()));
        // The id changes on each call, so it is checked by its shape and then removed from a copy
        // of the line. The rest can then be compared exactly, which also rules out extra keys.
        QJsonObject sinId = guion;
        QJsonObject linea = contenido.first().toObject();
        linea.remove(u"id"_s);
        sinId.insert(u"contenido"_s, QJsonArray {linea});
        const QJsonObject esperado {
            {u"titulo"_s, u"Nuevo"_s},
            {u"rol"_s, u"propietario"_s},
            {u"tieneDocumento"_s, false},
            {u"autor"_s, QString()},
            {u"numeroTratamiento"_s, QString()},
            {u"configuracion"_s, QJsonObject()},
            {u"contenido"_s,
             QJsonArray {QJsonObject {{u"tipo"_s, u"scene_heading"_s}, {u"texto"_s, QString()}}}},
            {u"catalogo"_s, QJsonArray()},
        };
        QVERIFY2(JsonIgual::iguales(sinId, esperado), qPrintable(compacto(sinId)));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the generated .moc has to be included by hand, and
// after the class, whose full definition it needs.
REGISTRAR_PRUEBA_SIN_GUI(tst_LectorGuion)
#include "tst_LectorGuion.moc"
