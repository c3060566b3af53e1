// The collaboration core's exports, read back through our own readers and through outside
// programs: ".guion" keeps every setting, line attribute and production record; ".fdx" and
// ".fountain" keep the element types and texts; fountain-js parses the Fountain text and
// LibreOffice converts the Word file.
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hands out one core for the whole run, so documents opened through it outlive the call and each
// int from abrir() has to be given back with cerrar(). Without the core these tests have nothing
// to run against, hence qFatal, which ends the process instead of failing one test.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// QJsonDocument takes an array or an object as its root, so the two are told apart here. Any other
// value goes through toObject(), which yields an empty object: a missing key becomes "{}", even
// where a list was expected.
QByteArray compacto(const QJsonValue &valor)
{
    if (valor.isArray())
        return QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact);
}

// QVERIFY expands to a bare return and cannot be used in a function that returns a value, so a
// file that does not open ends the run through qFatal.
QByteArray leerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(ruta));
    return archivo.readAll();
}

// The fixture: a script with every element kind, dual dialogue, scene numbers, notes, breakdown
// marks, a shooting calendar, a catalogue and settings of every form.
QJsonObject guionCompleto()
{
    return LectorGuion::leer(
        leerArchivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/exportacion/completo.guion")));
}

// The seven keys the script session hands to the export.
QByteArray datosDe(const QJsonObject &guion)
{
    // A missing key or a value that is not a string becomes an explicit JSON null, so the key is
    // still present in the record.
    const auto textoONulo = [&guion](const char *clave) {
        const QJsonValue valor = guion.value(QLatin1String(clave));
        return valor.isString() ? valor : QJsonValue(QJsonValue::Null);
    };
    // QJsonObject drops a key whose value is undefined. A script without a title, author,
    // treatment number or settings therefore leaves that key out, while format, project type and
    // duration are turned into null beforehand and stay.
    const QJsonObject datos {
        {"titulo", guion.value("titulo")},
        {"autor", guion.value("autor")},
        {"numero_tratamiento", guion.value("numeroTratamiento")},
        {"formato", textoONulo("formato")},
        {"tipo_proyecto", textoONulo("tipoProyecto")},
        {"duracion_minutos",
         guion.contains("duracionMinutos") ? guion.value("duracionMinutos")
                                           : QJsonValue(QJsonValue::Null)},
        {"config", guion.value("configuracion")},
    };
    return compacto(datos);
}

// Opening takes two steps: semilla() turns the lines and the catalogue into a state, and abrir()
// opens a document from it. Title, author and settings are not part of that state; they reach the
// export through datosDe(). The caller must close the returned document.
int abrir(const QJsonObject &guion)
{
    const QString estado
        = nucleo().semilla(compacto(guion.value("contenido")), compacto(guion.value("catalogo")));
    return nucleo().abrir(estado, QStringList());
}

// Opens, exports and closes within one call, so no document is shared between two exports. With
// completo false the production data is left out. The result is text for every format, which is
// why the Word file arrives as Base64.
QString exportar(const QJsonObject &guion, const QString &formato, bool completo = true)
{
    const int documento = abrir(guion);
    const QString texto = nucleo().exportar(documento, formato, datosDe(guion), completo);
    nucleo().cerrar(documento);
    return texto;
}

// Line ids are new on every reading: lines are named by their place instead, and so are the
// scenes that arcs and calendar duplicates point at.
QJsonObject sinIdsDeLineas(QJsonObject guion)
{
    // Maps the id of a line to its place: the id of the first line maps to "linea 0", that of the
    // second to "linea 1". The catalogue and the settings below are translated with it, so the
    // lines have to be walked first.
    QHash<QString, QString> lugar;
    QJsonArray contenido = guion.value("contenido").toArray();
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        QJsonObject linea = contenido[i].toObject();
        // The id has to be recorded before the next statement removes it from the line.
        lugar.insert(linea.value("id").toString(), QStringLiteral("linea %1").arg(i));
        linea.remove("id");
        // toObject() returned a copy, so the changed line must be stored back into the array; the
        // same holds for the arrays and objects further down.
        contenido[i] = linea;
    }
    guion.insert("contenido", contenido);

    QJsonArray catalogo = guion.value("catalogo").toArray();
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        QJsonObject item = catalogo[i].toObject();
        // keys() returns a list of its own, so inserting into item inside the loop does not
        // disturb the iteration.
        for (const QString &clave : item.keys()) {
            if (!clave.startsWith(QLatin1String("arco_")))
                continue;
            QJsonObject arco = item.value(clave).toObject();
            const QString escena = arco.value("escena").toString();
            // An id that matches no line is kept as it is, so a reference to an unknown scene
            // still shows up as a difference instead of being hidden.
            arco.insert("escena", lugar.value(escena, escena));
            item.insert(clave, arco);
        }
        catalogo[i] = item;
    }
    guion.insert("catalogo", catalogo);

    QJsonObject configuracion = guion.value("configuracion").toObject();
    QJsonArray duplicados = configuracion.value("calendario_duplicados").toArray();
    for (qsizetype i = 0; i < duplicados.size(); ++i) {
        QJsonObject duplicado = duplicados[i].toObject();
        const QString escena = duplicado.value("escenaId").toString();
        duplicado.insert("escenaId", lugar.value(escena, escena));
        duplicados[i] = duplicado;
    }
    // Written back only when the key was there. Otherwise both sides would gain an empty list, and
    // the comparison could no longer tell a missing key from an empty one.
    if (configuracion.contains("calendario_duplicados"))
        configuracion.insert("calendario_duplicados", duplicados);
    guion.insert("configuracion", configuracion);
    return guion;
}

// A scalar cannot be the root of a QJsonDocument, so it is wrapped in a list of one: 5 prints as
// [5] and "a" as ["a"]. The quotes and brackets keep the number 5 and the string "5" apart in a
// failure message.
QByteArray legible(const QJsonValue &valor)
{
    if (valor.isObject() || valor.isArray())
        return compacto(valor);
    return QJsonDocument(QJsonArray {valor}).toJson(QJsonDocument::Compact);
}

// Compares two script dictionaries key by key and line by line, so that a failure names what
// differs.
void compararGuiones(const QJsonObject &leido, const QJsonObject &esperado)
{
    // A failing QCOMPARE returns from this function, not from the test that called it, so the call
    // should stay the last step of a test. Comparing the keys first also catches extra keys, which
    // the loop over the expected ones would miss.
    QCOMPARE(leido.keys(), esperado.keys());
    for (const QString &clave : esperado.keys()) {
        // These two are compared piece by piece below; as a single value, a failure would print
        // the entire script.
        if (clave == QLatin1String("contenido") || clave == QLatin1String("configuracion"))
            continue;
        QCOMPARE(legible(leido.value(clave)), legible(esperado.value(clave)));
    }
    const QJsonObject ajustesLeidos = leido.value("configuracion").toObject();
    const QJsonObject ajustes = esperado.value("configuracion").toObject();
    QCOMPARE(ajustesLeidos.keys(), ajustes.keys());
    for (const QString &clave : ajustes.keys())
        QCOMPARE(legible(ajustesLeidos.value(clave)), legible(ajustes.value(clave)));
    const QJsonArray lineasLeidas = leido.value("contenido").toArray();
    const QJsonArray lineas = esperado.value("contenido").toArray();
    // Equal sizes are what make the index into lineasLeidas valid in the loop below.
    QCOMPARE(lineasLeidas.size(), lineas.size());
    for (qsizetype i = 0; i < lineas.size(); ++i)
        QCOMPARE(legible(lineasLeidas[i]), legible(lineas[i]));
}

// The part of an element that survives in every text format, used to compare scripts whose other
// attributes differ.
struct TipoYTexto
{
    QString tipo;
    QString texto;
    // Lets QCOMPARE compare whole lists of these pairs.
    bool operator==(const TipoYTexto &) const = default;
};

// Keeps the order of the elements, so comparing two results also checks that no line was lost,
// added or moved. A missing key reads as an empty string.
QList<TipoYTexto> tiposYTextos(const QJsonArray &elementos)
{
    QList<TipoYTexto> lista;
    for (const QJsonValue &e : elementos)
        lista.append({e["tipo"].toString(), e["texto"].toString()});
    return lista;
}

// Writes one "tipo: texto" entry per element. Comparing this text instead of the lists makes
// QCOMPARE print the contents when they differ.
QByteArray legible(const QList<TipoYTexto> &lista)
{
    QByteArray texto;
    for (const TipoYTexto &e : lista)
        texto += e.tipo.toUtf8() + ": " + e.texto.toUtf8() + "\n";
    return texto;
}

// The side of each dual-dialogue line and whether lines share their group, in a form that does
// not depend on the group ids a reader makes up.
QStringList dialogoDual(const QJsonArray &elementos)
{
    QStringList lados;
    QHash<QString, int> grupos;
    for (const QJsonValue &e : elementos) {
        const QString grupo = e["grupoDialogoDual"].toString();
        // A line outside any dual dialogue still adds an empty entry, so the entry at position i
        // belongs to element i.
        if (grupo.isEmpty()) {
            lados.append(QString());
            continue;
        }
        // Groups are numbered by first appearance. With no group seen yet, the first one gets 0 +
        // 1 = 1 and is stored; its next line finds 1 in the table, and a new group then gets 1 + 1
        // = 2. Two readers with different ids thus give the same list.
        const int numero = int(grupos.size()) + 1;
        lados.append(QStringLiteral("%1 %2")
                         .arg(grupos.value(grupo, numero))
                         .arg(e["ladoDialogoDual"].toString()));
        // For a group already known this stores its own number again, so the size of the table,
        // and with it the next number, does not change.
        grupos.insert(grupo, grupos.value(grupo, numero));
    }
    return lados;
}

// Gives one entry per element for a single key. An absent key becomes an empty string, whereas an
// explicit null prints as [null], so the two do not compare equal.
QStringList valores(const QJsonArray &elementos, const char *clave)
{
    QStringList lista;
    for (const QJsonValue &e : elementos) {
        const QJsonValue valor = e[QLatin1String(clave)];
        lista.append(valor.isUndefined() ? QString() : legible(valor));
    }
    return lista;
}

// A missing tool ends the run rather than skipping the test, so an export that was not checked
// cannot pass for a checked one.
QString programa(const QString &nombre)
{
    const QString ruta = QStandardPaths::findExecutable(nombre);
    if (ruta.isEmpty())
        qFatal("Falta el programa %s (scripts/preparar.sh lo instala)", qPrintable(nombre));
    return ruta;
}

// The outcome of an outside program; codigo stays at -1 unless the process ended normally.
struct Salida
{
    int codigo = -1;
    QByteArray texto;
    QByteArray errores;
};

// Runs a program to its end and collects both output channels. The arguments go as a list, without
// a shell, so paths with spaces need no quoting.
Salida ejecutar(const QString &nombre, const QStringList &argumentos,
                const QProcessEnvironment &entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa(nombre), argumentos);
    // The limit is 180000 ms, three minutes. After kill() a second wait lets the process really
    // end before its status and output are read.
    if (!proceso.waitForFinished(180000)) {
        proceso.kill();
        proceso.waitForFinished();
    }
    // exitCode() has a meaning only after a normal exit, so a process that crashed or was killed
    // above reports -1.
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            proceso.readAllStandardOutput(), proceso.readAllStandardError()};
}

// Brings text from a PDF and text from the script to one form. NFC joins a letter and its
// combining accent into one character, and a run of blanks, line breaks or page breaks becomes one
// space, so "LA  CASA\nDEL RÍO" gives "LA CASA DEL RÍO".
QString sinBlancosDeMas(QString texto)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return texto.normalized(QString::NormalizationForm_C)
        .replace(blancos, QStringLiteral(" "))
        .trimmed();
}

} // namespace

// Most tests take the complete fixture or a small script built on LectorGuion::vacio(), export it
// through the core and inspect the result with a reader or an outside program. A slot ending in
// _data fills the table of rows for the test of the same name, which Qt Test then runs once per
// row.
class tst_ExportacionNucleo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both sides pass through sinIdsDeLineas(), since the ids of the original and of the script
    // read back can never match.
    void guionVuelveConTodo()
    {
        const QJsonObject original = guionCompleto();
        // Pins the size of the fixture: if it were read as empty or cut short, the comparison
        // below could succeed while proving very little.
        QCOMPARE(original.value("contenido").toArray().size(), 17);
        const QString texto = exportar(original, QStringLiteral("guion"));
        const QJsonObject leido = LectorGuion::leer(texto.toUtf8());
        compararGuiones(sinIdsDeLineas(leido), sinIdsDeLineas(original));
    }

    // Exporting what was read from an export must give the same text, character by character. As
    // reading makes new line ids, this also shows that the ids leave no trace in the file and that
    // the order of its parts is stable.
    void guionDeDosVueltasEsElMismoTexto()
    {
        const QString primera = exportar(guionCompleto(), QStringLiteral("guion"));
        const QString segunda
            = exportar(LectorGuion::leer(primera.toUtf8()), QStringLiteral("guion"));
        QCOMPARE(segunda, primera);
    }

    void guionTieneLaFormaDeTexto()
    {
        const QString texto = exportar(guionCompleto(), QStringLiteral("guion"));
        QVERIFY(texto.startsWith(QLatin1String(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\" plataforma=\"\">")));
        QVERIFY(texto.endsWith(QLatin1String("</Guion>")));
        // Rules out comments, CDATA sections and a document type in one check; the next one allows
        // no processing instruction besides the XML declaration.
        QVERIFY(!texto.contains(QLatin1String("<!")));
        QCOMPARE(texto.count(QLatin1String("<?")), 1);
        // Sections in their fixed order.
        const QStringList secciones {
            "<Metadatos",  "<Configuracion",      "<Portada",          "<EstructuraNarrativa",
            "<Calendario", "<DayOutOfDaysExtras", "<CatalogoDesglose", "<Contenido"};
        // Starting at -1 lets the first section be at any position. A section that is absent also
        // gives -1, which is never greater than the previous place, so the check catches both a
        // missing section and one out of order.
        qsizetype anterior = -1;
        for (const QString &seccion : secciones) {
            const qsizetype lugar = texto.indexOf(seccion);
            QVERIFY2(lugar > anterior, qPrintable(seccion));
            anterior = lugar;
        }
    }

    void guionEscapaLoQueElXmlNoAdmite()
    {
        // Mixes characters that need escaping with two that XML 1.0 forbids, U+0001 and U+FFFE.
        // The carriage return is a case of its own: written raw, an XML parser would turn it into
        // a line feed, so it must travel as a character reference.
        const QString raro = QStringLiteral("a\tb\nc \"d\" & <e> ]]> \r f\u0001g\uFFFEh");
        // What has to come back: the same text without the two forbidden characters, so that "f",
        // "g" and "h" end up together.
        const QString limpio = QStringLiteral("a\tb\nc \"d\" & <e> ]]> \r fgh");
        QJsonObject guion = LectorGuion::vacio(raro);
        // The title, two settings, a line's text and a line attribute carry such characters, so
        // different ways of storing text in the file are exercised together.
        QJsonObject configuracion {{"marca_agua_texto", raro}, {"portada_html", raro}};
        guion.insert("configuracion", configuracion);
        guion.insert("contenido",
                     QJsonArray {QJsonObject {{"id", "l1"},
                                              {"tipo", "action"},
                                              {"texto", QStringLiteral("uno\ndos & <tres>\u0002")},
                                              {"nota", raro}}});
        const QJsonObject leido = LectorGuion::leer(exportar(guion, "guion").toUtf8());
        QCOMPARE(leido.value("titulo").toString(),
                 QStringLiteral("a\tb\nc \"d\" & <e> ]]> \r fgh"));
        QCOMPARE(leido["configuracion"]["marca_agua_texto"].toString(), limpio);
        QCOMPARE(leido["configuracion"]["portada_html"].toString(), limpio);
        const QJsonObject linea = leido["contenido"][0].toObject();
        QCOMPARE(linea["texto"].toString(), QStringLiteral("uno\ndos & <tres>"));
        // Inside the JSON of @datos a control character travels escaped, so only U+FFFE is lost.
        QCOMPARE(linea["nota"].toString(), QStringLiteral("a\tb\nc \"d\" & <e> ]]> \r f\u0001gh"));
    }

    // A calendar duplicate that points at no existing line is kept with its id and suffix, but its
    // scene reads back as null instead of as the unknown id.
    void guionSinEscenaParaElDuplicadoLoDejaSinEscena()
    {
        QJsonObject guion = guionCompleto();
        QJsonObject configuracion = guion.value("configuracion").toObject();
        QJsonArray duplicados = configuracion.value("calendario_duplicados").toArray();
        QJsonObject duplicado = duplicados[0].toObject();
        // Any id that no line of the fixture carries would do; the rest of the duplicate is left
        // as it was.
        duplicado.insert("escenaId", "no-existe");
        duplicados[0] = duplicado;
        configuracion.insert("calendario_duplicados", duplicados);
        guion.insert("configuracion", configuracion);

        const QString texto = exportar(guion, QStringLiteral("guion"));
        QVERIFY(texto.contains(QLatin1String("<Duplicado id=\"d1\" sufijo=\"A\"")));
        const QJsonObject leido = LectorGuion::leer(texto.toUtf8());
        QVERIFY(leido["configuracion"]["calendario_duplicados"][0]["escenaId"].isNull());
    }

    // With completo false the catalogue, the calendar settings and the production attributes of a
    // scene must be gone, while the settings, notes and proposals that belong to the writing stay.
    void soloElGuionDejaFueraLaProduccion()
    {
        const QJsonObject original = guionCompleto();
        const QJsonObject leido
            = LectorGuion::leer(exportar(original, QStringLiteral("guion"), false).toUtf8());

        QCOMPARE(leido.value("catalogo").toArray(), QJsonArray());
        const QJsonObject ajustes = leido.value("configuracion").toObject();
        for (const QString &clave : ajustes.keys()) {
            // Checking by prefix rather than by a list of names also catches calendar settings
            // added later.
            QVERIFY2(!clave.startsWith(QLatin1String("calendario_")), qPrintable(clave));
            QVERIFY2(clave == QLatin1String("day_out_of_days_orientacion_pdf")
                         || !clave.startsWith(QLatin1String("day_out_of_days_")),
                     qPrintable(clave));
        }
        QVERIFY(!ajustes.contains("grupos_escenas"));
        QVERIFY(!ajustes.contains("unidades"));
        // The orientation is written with the production data, so it reads back as its default.
        QCOMPARE(ajustes.value("day_out_of_days_orientacion_pdf").toString(),
                 QStringLiteral("landscape"));
        // Ordinary settings must come through with their own values; false here shows that the
        // stored choice was kept and not merely dropped.
        QCOMPARE(ajustes.value("autoguardado_activo"), QJsonValue(false));
        QCOMPARE(ajustes.value("marca_agua_texto"), original["configuracion"]["marca_agua_texto"]);

        const QJsonObject escena = leido["contenido"][1].toObject();
        for (const char *clave :
             {"elementosDesglose", "locacionCatalogoId", "personalAdicionalCatalogoId",
              "seguridadCatalogoId", "fechaRodaje", "ordenCalendario", "grupoEscenas",
              "archivadoCalendario", "unidad", "tiempoRodaje"})
            QVERIFY2(!escena.contains(QLatin1String(clave)), clave);
        // The summary and the scene number sit on the same line as the production attributes but
        // belong to the script, so they must survive.
        QCOMPARE(escena.value("resumen").toString(), QStringLiteral("Llegada"));
        QCOMPARE(escena.value("numero_escena").toString(), QStringLiteral("1"));
        const QJsonObject accion = leido["contenido"][2].toObject();
        QCOMPARE(accion.value("notas").toArray().size(), 2);
        QVERIFY(accion.value("propuesta").isObject());
        QCOMPARE(tiposYTextos(leido.value("contenido").toArray()),
                 tiposYTextos(original.value("contenido").toArray()));
    }

    // Compares each property as a list by position, so a value that moves to a neighbouring line
    // fails as much as one that is lost.
    void fdxVuelveConTiposYTextos()
    {
        const QJsonObject original = guionCompleto();
        const QJsonArray elementos = original.value("contenido").toArray();
        const LectorFdx::Resultado leido
            = LectorFdx::leer(exportar(original, QStringLiteral("fdx")).toUtf8());
        QCOMPARE(legible(tiposYTextos(leido.elementos)), legible(tiposYTextos(elementos)));
        QCOMPARE(valores(leido.elementos, "numero_escena"), valores(elementos, "numero_escena"));
        QCOMPARE(valores(leido.elementos, "saltoPaginaForzado"),
                 valores(elementos, "saltoPaginaForzado"));
        QCOMPARE(dialogoDual(leido.elementos), dialogoDual(elementos));
        QCOMPARE(leido.elementos[2]["html"].toString(), elementos[2]["html"].toString());
        // The cover comes back as HTML built by the reader, so it is searched for the title and
        // the author instead of being compared whole.
        QVERIFY2(leido.portadaHtml.contains(QStringLiteral("LA CASA DEL RÍO")),
                 qPrintable(leido.portadaHtml));
        QVERIFY(leido.portadaHtml.contains(QStringLiteral("Ana Pérez")));
    }

    void fountainVuelveConTiposYTextos()
    {
        const QJsonObject original = guionCompleto();
        QJsonArray elementos = original.value("contenido").toArray();
        // Fountain has no "general" element: such lines are written as action.
        for (qsizetype i = 0; i < elementos.size(); ++i) {
            QJsonObject e = elementos[i].toObject();
            if (e.value("tipo").toString() == QLatin1String("general"))
                e.insert("tipo", "action");
            elementos[i] = e;
        }
        const QString texto = exportar(original, QStringLiteral("fountain"));
        // In Fountain a leading "!" forces action. Without it, this line would be read as a scene
        // heading and the uppercase one below as a transition or a cue.
        QVERIFY2(texto.contains(QLatin1String("!INT. no es un encabezado")), qPrintable(texto));
        QVERIFY2(texto.contains(QLatin1String("!FUNDIDO A:")), qPrintable(texto));
        const QJsonArray leidos = LectorFountain::leer(texto.toUtf8());
        QCOMPARE(legible(tiposYTextos(leidos)), legible(tiposYTextos(elementos)));
        QCOMPARE(valores(leidos, "numero_escena"), valores(elementos, "numero_escena"));
        QCOMPARE(valores(leidos, "saltoPaginaForzado"), valores(elementos, "saltoPaginaForzado"));
        QCOMPARE(dialogoDual(leidos), dialogoDual(elementos));
    }

    // Every row is an action whose text looks like something else in Fountain: a heading, a
    // transition, a forced cue, centred text or a section.
    void fountainDaAccionForzadaCuandoHaceFalta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("encabezado") << QStringLiteral("EXT. parece encabezado");
        QTest::newRow("transición") << QStringLiteral("CUT TO:");
        QTest::newRow("personaje") << QStringLiteral("@alguien");
        QTest::newRow("centrado") << QStringLiteral(">centro<");
        QTest::newRow("sección") << QStringLiteral("# sección");
        // An uppercase line followed directly by another line is how Fountain writes a cue and its
        // speech, so unprotected this action would come back as two elements.
        QTest::newRow("mayúsculas de dos líneas") << QStringLiteral("GRITA\ny sigue");
        // Asterisks and underscores mark emphasis and the backslash escapes, so the export has to
        // protect them for the same characters to come back.
        QTest::newRow("marcas") << QStringLiteral("a *b* _c_ \\d");
    }

    void fountainDaAccionForzadaCuandoHaceFalta()
    {
        QFETCH(QString, texto);
        QJsonObject guion = LectorGuion::vacio("t");
        guion.insert("contenido",
                     QJsonArray {QJsonObject {{"id", "l1"}, {"tipo", "action"}, {"texto", texto}}});
        const QJsonArray leidos
            = LectorFountain::leer(exportar(guion, QStringLiteral("fountain")).toUtf8());
        // A single element shows that the text was not split, for example into a cue and a speech.
        QCOMPARE(leidos.size(), 1);
        QCOMPARE(leidos[0]["tipo"].toString(), QStringLiteral("action"));
        // A line break inside an action comes back as a space: "GRITA\ny sigue" is expected as
        // "GRITA y sigue". The copy is needed because replace() changes the string it is called
        // on.
        QCOMPARE(leidos[0]["texto"].toString(), QString(texto).replace(u'\n', u' '));
    }

    // Our own reader could share a misunderstanding with our own writer, so here an independent
    // parser has to find the same elements.
    void fountainLoLeeFountainJs()
    {
        const QJsonObject original = guionCompleto();
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString ruta = carpeta.filePath(QStringLiteral("guion.fountain"));
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(exportar(original, QStringLiteral("fountain")).toUtf8());
        // Closing flushes the buffer; the other process might otherwise read a file that is still
        // incomplete.
        archivo.close();

        // The script prints a JSON object with the title and the tokens on its standard output;
        // its error output is shown when the exit code is not 0.
        const Salida salida
            = ejecutar(QStringLiteral("node"),
                       {QStringLiteral(DRAVELIN_RAIZ "/colaboracion/pruebas/fountain.js"), ruta});
        QVERIFY2(salida.codigo == 0, salida.errores.constData());
        const QJsonObject leido = QJsonDocument::fromJson(salida.texto).object();
        QCOMPARE(leido.value("titulo").toString(), QStringLiteral("La casa del río"));

        // Scene headings, cues and speeches, in order: what a peer must find in any case.
        QStringList esperado;
        for (const QJsonValue &e : original.value("contenido").toArray()) {
            const QString tipo = e["tipo"].toString();
            if (tipo == QLatin1String("scene_heading"))
                esperado.append(tipo + u' ' + e["texto"].toString() + u" #"
                                + e["numero_escena"].toString());
            else if (tipo == QLatin1String("character") || tipo == QLatin1String("dialogue"))
                esperado.append(tipo + u' ' + e["texto"].toString());
        }
        QStringList encontrado;
        // Builds the same strings from the tokens as from the script above, with the scene number
        // after " #". Other kinds of token are skipped on both sides, so the comparison covers the
        // order of the three kinds kept.
        for (const QJsonValue &t : leido.value("tokens").toArray()) {
            const QString tipo = t["tipo"].toString();
            if (tipo == QLatin1String("scene_heading"))
                encontrado.append(tipo + u' ' + t["texto"].toString() + u" #"
                                  + t["numero"].toString());
            else if (tipo == QLatin1String("character") || tipo == QLatin1String("dialogue"))
                encontrado.append(tipo + u' ' + t["texto"].toString());
        }
        QCOMPARE(encontrado, esperado);
    }

    void docxLoConvierteLibreOffice()
    {
        const QJsonObject original = guionCompleto();
        // With AbortOnBase64DecodingErrors a single invalid character gives an empty array, which
        // then fails the signature check instead of passing as a damaged file.
        const QByteArray bytes
            = QByteArray::fromBase64(exportar(original, QStringLiteral("docx")).toLatin1(),
                                     QByteArray::AbortOnBase64DecodingErrors);
        // A Word file is a ZIP archive, and these four bytes open its first entry.
        QVERIFY(bytes.startsWith("PK\x03\x04"));

        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString docx = carpeta.filePath(QStringLiteral("guion.docx"));
        QFile archivo(docx);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
        archivo.close();

        // Its own profile folder, so that a running office or another test never interferes.
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("HOME"), carpeta.path());
        const Salida conversion = ejecutar(
            QStringLiteral("libreoffice"),
            {QStringLiteral("-env:UserInstallation=file://") + carpeta.filePath("perfil"),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
             QStringLiteral("--outdir"), carpeta.path(), docx},
            entorno);
        // The converter names its result after the source file and puts it in the --outdir folder.
        const QString pdf = carpeta.filePath(QStringLiteral("guion.pdf"));
        // The exit code alone does not prove that a PDF was written, so the file must exist too.
        QVERIFY2(conversion.codigo == 0 && QFile::exists(pdf),
                 QByteArray(conversion.texto + conversion.errores).constData());

        // The final "-" sends the text to standard output, where ejecutar() collects it.
        const Salida texto = ejecutar(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                       QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QCOMPARE(texto.codigo, 0);
        const QString leido = sinBlancosDeMas(QString::fromUtf8(texto.texto));
        QVERIFY2(leido.contains(QStringLiteral("LA CASA DEL RÍO")), qPrintable(leido));
        // Each search starts where the previous match ended: a line of 12 characters found at 40
        // moves the start to 52. Lines out of order therefore fail, and a text that occurs twice
        // in the script must occur twice in the PDF.
        qsizetype desde = 0;
        for (const QJsonValue &e : original.value("contenido").toArray()) {
            // The line gets the same treatment as the PDF text, so a paragraph wrapped over
            // several printed lines still matches.
            const QString linea = sinBlancosDeMas(e["texto"].toString());
            const qsizetype lugar = leido.indexOf(linea, desde);
            QVERIFY2(lugar >= 0,
                     qPrintable(QStringLiteral("falta «%1» después de la posición %2 en: %3")
                                    .arg(linea)
                                    .arg(desde)
                                    .arg(leido)));
            desde = lugar + linea.size();
        }
    }

    // The first row has a valid record, so the format is what must be rejected. The other two have
    // a valid format and separate text that is not JSON from JSON that is not an object.
    void formatoDesconocidoODatosMalosFallan_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("formato") << QStringLiteral("pdf") << QByteArray("{}")
                                 << QStringLiteral(
                                        "Error: Formato de exportación desconocido: pdf");
        QTest::newRow("datos no JSON")
            << QStringLiteral("guion") << QByteArray("{")
            << QStringLiteral("Error: El registro de la exportación no es JSON válido");
        QTest::newRow("datos lista")
            << QStringLiteral("fdx") << QByteArray("[]")
            << QStringLiteral("Error: El registro de la exportación no es un objeto");
    }

    void formatoDesconocidoODatosMalosFallan()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, datos);
        QFETCH(QString, mensaje);
        const int documento = abrir(LectorGuion::vacio("t"));
        try {
            nucleo().exportar(documento, formato, datos, true);
            // Reached only when the export did not throw; the test fails here rather than passing
            // in silence.
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), mensaje);
        }
        nucleo().cerrar(documento);
    }

    void datosQueFaltanNoSeEscriben()
    {
        // A rescue sends only the title, the author and the settings.
        const int documento = abrir(LectorGuion::vacio("t"));
        // Calls the core directly because datosDe() would add the format, the project type and the
        // duration as nulls, and this test is about keys that are absent.
        const QString texto = nucleo().exportar(
            documento, QStringLiteral("guion"),
            R"({"titulo":"Rescate","autor":"Ana","config":{"notas_visibles":false}})", true);
        nucleo().cerrar(documento);
        const QJsonObject leido = LectorGuion::leer(texto.toUtf8());
        QCOMPARE(leido.value("titulo").toString(), QStringLiteral("Rescate"));
        QCOMPARE(leido.value("autor").toString(), QStringLiteral("Ana"));
        QVERIFY(!leido.contains("duracionMinutos"));
        QVERIFY(!leido.contains("formato"));
        // Searches the raw text as well, since a reader could hide an attribute that was written
        // empty.
        QVERIFY(!texto.contains(QLatin1String("numeroTratamiento")));
        QCOMPARE(leido["configuracion"]["notas_visibles"], QJsonValue(false));
        // A setting that was not sent must not come back with an invented default.
        QVERIFY(!leido["configuracion"].toObject().contains("calendario_dias_libres_semana"));
    }

    // An empty string in the first two columns means that the value was not chosen. Two known
    // codes are joined with " · ", one alone has no separator, and an unknown code such as
    // "webserie" is shown as it is.
    void textosPortada_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("formatoYTipo");
        QTest::newRow("ninguno") << QString() << QString() << QString();
        QTest::newRow("los dos") << "largometraje"
                                 << "ficcion"
                                 << "Largometraje · Ficción";
        QTest::newRow("solo formato") << "serie" << QString() << "Serie";
        QTest::newRow("solo tipo") << QString() << "animacion"
                                   << "Animación";
        QTest::newRow("código desconocido") << "webserie"
                                            << "hibrido"
                                            << "webserie · Híbrido";
    }

    void textosPortada()
    {
        QFETCH(QString, formato);
        QFETCH(QString, tipo);
        QFETCH(QString, formatoYTipo);
        // Turns the empty strings of the table into nullopt, so the core receives "no value"
        // rather than an empty code.
        const QMap<QString, QString> textos = nucleo().textosPortada(
            R"({"portada_html":""})", formato.isEmpty() ? std::nullopt : std::optional(formato),
            tipo.isEmpty() ? std::nullopt : std::optional(tipo));
        QCOMPARE(textos.value("escritoPor"), QStringLiteral("Escrito por"));
        QCOMPARE(textos.value("version"), QStringLiteral("Versión:"));
        QCOMPARE(textos.value("comida"), QStringLiteral("COMIDA"));
        // The ":numero" mark comes back unfilled, so putting the day's number in its place is left
        // to the caller.
        QCOMPARE(textos.value("diaRodaje"), QStringLiteral("Día :numero"));
        // With neither value the key must be absent, not empty. The next check alone could not
        // tell, because value() also returns an empty string for a missing key.
        QCOMPARE(textos.contains("formatoYTipo"), !formatoYTipo.isEmpty());
        QCOMPARE(textos.value("formatoYTipo"), formatoYTipo);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ExportacionNucleo)
#include "tst_ExportacionNucleo.moc"
