// Fountain in and out: a script read from Fountain, held by the collaboration core and exported
// back to Fountain reads back to the same lines, and a second cycle changes nothing; fountain-js,
// an outside Fountain parser, finds the same elements in our export as our reader does.
#include "ElementosLeidos.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Blancos.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"
#include "modelo/Renglon.h"

#include "RegistroPruebas.h"
#include "TramosFountain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

QByteArray leerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(ruta));
    return archivo.readAll();
}

// A script read from Fountain as the core holds it once imported: its lines (runs written as
// HTML, line breaks inside the text) and its Fountain export.
struct Ciclo
{
    QJsonArray lineas;
    QString fountain;
};

// The same for lines given as the core takes them.
Ciclo cicloDeElementos(const QJsonArray &leidos)
{
    const QString estado = nucleo().semilla(QJsonDocument(leidos).toJson(QJsonDocument::Compact),
                                            QByteArrayLiteral("[]"));
    const int documento = nucleo().abrir(estado, QStringList());
    const QJsonObject contenido = QJsonDocument::fromJson(nucleo().contenido(documento)).object();
    const QString fountain = nucleo().exportar(
        documento, QStringLiteral("fountain"),
        R"({"titulo":"Ida y vuelta","autor":"Ana Pérez","numero_tratamiento":"2","config":{}})",
        true);
    nucleo().cerrar(documento);
    return {elementosSinIds(contenido.value(QStringLiteral("elementos")).toArray()), fountain};
}

Ciclo ciclo(const QByteArray &bytes)
{
    return cicloDeElementos(LectorFountain::leer(bytes));
}

QString fixture(const QString &nombre)
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/fountain/") + nombre;
}

// The element types as fountain-js names them, in order. Where our rules differ on purpose:
// fountain-js has no shot (it is action there), and it keeps the speeches that a line of two
// spaces parts as one dialogue with an empty line, where our reader makes one dialogue line of
// each.
QStringList tiposComoFountainJs(const QJsonArray &elementos)
{
    QStringList tipos;
    for (const QJsonValue &e : elementos) {
        QString tipo = e[QStringLiteral("tipo")].toString();
        if (tipo == QLatin1String("shot"))
            tipo = QStringLiteral("action");
        else if (tipo == QLatin1String("act"))
            tipo = QStringLiteral("centered");
        if (tipo == QLatin1String("dialogue") && !tipos.isEmpty() && tipos.last() == tipo)
            continue;
        tipos.append(tipo);
    }
    return tipos;
}

// The lines with their headings and cues in capitals, as the editor shows them.
QJsonArray comoSeMuestran(const QJsonArray &lineas)
{
    QJsonArray resultado;
    for (const QJsonValue &valor : lineas) {
        QJsonObject linea = valor.toObject();
        const QString tipo = linea.value(QStringLiteral("tipo")).toString();
        if (tipo == u"scene_heading" || tipo == u"character")
            linea.insert(QStringLiteral("texto"),
                         linea.value(QStringLiteral("texto")).toString().toUpper());
        resultado.append(linea);
    }
    return resultado;
}

// What fountain-js finds in a Fountain file: {"tipo", "texto"} per element, in order.
QJsonArray leidoPorFountainJs(const QString &fountain)
{
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        qFatal("No se pudo crear una carpeta temporal");
    const QString ruta = carpeta.filePath(QStringLiteral("guion.fountain"));
    QFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly))
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    salida.write(fountain.toUtf8());
    salida.close();

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        qFatal("Falta node (scripts/preparar.sh lo instala)");
    QProcess proceso;
    proceso.start(node, {QStringLiteral(DRAVELIN_RAIZ "/colaboracion/pruebas/fountain.js"), ruta});
    if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0)
        qFatal("fountain.js falló: %s", proceso.readAllStandardError().constData());
    return QJsonDocument::fromJson(proceso.readAllStandardOutput())
        .object()
        .value(QStringLiteral("tokens"))
        .toArray();
}

QJsonArray arregloDe(const QString &ruta)
{
    return QJsonDocument::fromJson(leerArchivo(ruta)).array();
}

// The lines of the core that `caso` starts from: its Fountain file read, or its model as it is.
QJsonArray elementosDelCaso(const QJsonObject &caso)
{
    if (caso.contains(QStringLiteral("modelo")))
        return arregloDe(
            fixture(QStringLiteral("reales/") + caso[QStringLiteral("modelo")].toString()));
    return LectorFountain::leer(leerArchivo(
        fixture(QStringLiteral("reales/") + caso[QStringLiteral("archivo")].toString())));
}

// The elements our export of `caso` must read back to.
QJsonArray esperadosDeVuelta(const QJsonObject &caso)
{
    return caso.contains(QStringLiteral("vuelta")) ? caso[QStringLiteral("vuelta")].toArray()
                                                   : caso[QStringLiteral("leidos")].toArray();
}

// A line's runs, read from its HTML by the core.
std::optional<QList<Tramo>> tramosDeHtml(const QString &html)
{
    const std::optional<QByteArray> json = nucleo().tramos(html);
    if (!json)
        return std::nullopt;
    return Tramo::lista(QJsonDocument::fromJson(*json).array());
}

// Runs as one text: each between «» with its format's keys after it.
QString descritos(const QList<Tramo> &tramos)
{
    QString texto;
    for (const Tramo &tramo : Renglon::fusionar(tramos)) {
        QStringList claves;
        for (auto it = tramo.formato.cbegin(); it != tramo.formato.cend(); ++it)
            claves.append(it.key() + u':' + it.value());
        texto += QStringLiteral("«%1»{%2}").arg(tramo.texto, claves.join(u';'));
    }
    return texto;
}

QJsonArray leidosDe(const QString &formato, const QByteArray &bytes)
{
    if (formato == u"fountain")
        return LectorFountain::leer(bytes);
    if (formato == u"fdx")
        return LectorFdx::leer(bytes).elementos;
    return LectorGuion::leer(bytes).value(QStringLiteral("contenido")).toArray();
}

// The lines of a document opened from `elementos` as the core holds them, and its export.
std::pair<QJsonArray, QString> abiertoYExportado(const QJsonArray &elementos,
                                                 const QString &formato)
{
    const int documento = nucleo().abrirSemilla(
        QJsonDocument(elementos).toJson(QJsonDocument::Compact), QByteArrayLiteral("[]"));
    const QJsonArray lineas = QJsonDocument::fromJson(nucleo().contenido(documento))
                                  .object()
                                  .value(QStringLiteral("elementos"))
                                  .toArray();
    const QString archivo = nucleo().exportar(
        documento, formato, R"({"titulo":"Blancos","autor":"Ana Pérez","config":{}})", true);
    nucleo().cerrar(documento);
    return {lineas, archivo};
}

// A script file in `carpeta` of a scene heading, the given element (an FDX "Paragraph" or a
// ".guion" "Elemento", as XML) and a closing action; its path.
QString escribirConUnaLinea(const QTemporaryDir &carpeta, const QString &formato,
                            const QString &elemento)
{
    QString contenido;
    if (formato == u"fdx") {
        contenido = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<FinalDraft DocumentType=\"Script\"><Content>"
                                   "<Paragraph Type=\"Scene Heading\"><Text>INT. CASA - DIA</Text>"
                                   "</Paragraph>%1<Paragraph Type=\"Action\"><Text>Ana sale.</Text>"
                                   "</Paragraph></Content></FinalDraft>\n")
                        .arg(elemento);
    } else {
        contenido = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<Guion version=\"1\"><Contenido>"
                                   "<Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto>"
                                   "</Elemento>%1<Elemento tipo=\"action\"><Texto>Ana sale.</Texto>"
                                   "</Elemento></Contenido></Guion>\n")
                        .arg(elemento);
    }
    const QString ruta = carpeta.filePath(QStringLiteral("guion.") + formato);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido.toUtf8()) <= 0)
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    return ruta;
}

// A Fountain export written to `carpeta`; its path.
QString escribirFountain(const QTemporaryDir &carpeta, const QString &fountain)
{
    const QString ruta = carpeta.filePath(QStringLiteral("guion.fountain"));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(fountain.toUtf8()) <= 0)
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    return ruta;
}

// The paragraph of a Fountain export that follows its scene heading "INT. CASA - DIA".
QString trasElEncabezado(const QString &fountain)
{
    const QStringList bloques = fountain.split(QStringLiteral("\n\n"));
    const qsizetype encabezado = bloques.indexOf(QStringLiteral("INT. CASA - DIA"));
    return encabezado < 0 ? QString() : bloques.value(encabezado + 1);
}

} // namespace

class tst_ExportacionFountain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each fixture with something its first reading must hold, so that the fixture really shows
    // what it is named after.
    void unaVueltaDejaLasMismasLineas_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("muestra");
        QTest::newRow("marcas dentro de un énfasis") << "ida-y-vuelta/marcas-dentro.fountain"
                                                     << R"(Ana lee *importante* y _ya_</span>)";
        QTest::newRow("negrita y subrayado")
            << "ida-y-vuelta/negrita-subrayado.fountain"
            << R"(font-weight: bold; text-decoration: underline\">el cartel)";
        QTest::newRow("cursiva y subrayado")
            << "ida-y-vuelta/cursiva-subrayado.fountain"
            << R"(font-style: italic; text-decoration: underline\">el cartel)";
        QTest::newRow("acción de varias líneas en mayúsculas")
            << "ida-y-vuelta/accion-en-mayusculas.fountain"
            << R"("html":"GRITAN TODOS A LA VEZ<br>Y CORREN HACIA LA SALIDA",)"
               R"("texto":"GRITAN TODOS A LA VEZ\nY CORREN HACIA LA SALIDA","tipo":"action")";
        QTest::newRow("dos y tres diálogos bajo un nombre")
            << "ida-y-vuelta/dialogos-seguidos.fountain"
            << R"("texto":"Segundo.","tipo":"dialogue")";
        QTest::newRow("centrados") << "ida-y-vuelta/centrados.fountain"
                                   << R"("texto":"THE END","tipo":"act")";
        QTest::newRow("diálogo doble") << "ida-y-vuelta/dialogo-dual.fountain"
                                       << R"("ladoDialogoDual":"derecha")";
        QTest::newRow("saltos de página y números de escena")
            << "ida-y-vuelta/saltos-y-numeros.fountain"
            << R"("numero_escena":"2A")";
        QTest::newRow("un guion de cada elemento") << "completo.fountain"
                                                   << R"("tipo":"shot")";
    }

    void unaVueltaDejaLasMismasLineas()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, muestra);
        const Ciclo primero = ciclo(leerArchivo(fixture(archivo)));
        QVERIFY2(textoJson(primero.lineas).contains(muestra.toUtf8())
                     || QJsonDocument(primero.lineas)
                            .toJson(QJsonDocument::Compact)
                            .contains(muestra.toUtf8()),
                 textoJson(primero.lineas).constData());

        // Headings and cues are written as they are shown, in capitals, and come back so.
        const Ciclo segundo = ciclo(primero.fountain.toUtf8());
        QCOMPARE(textoJson(segundo.lineas), textoJson(comoSeMuestran(primero.lineas)));

        // A second export of what came back is the same text, and reads to the same lines.
        QCOMPARE(segundo.fountain, primero.fountain);
        const Ciclo tercero = ciclo(segundo.fountain.toUtf8());
        QCOMPARE(textoJson(tercero.lineas), textoJson(segundo.lineas));
    }

    // A parenthetical is written inside its parentheses, whether or not its text holds them,
    // and reads back as a parenthetical with that text; one that holds them gets no second pair.
    void elParentesisSaleEntreParentesis_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin paréntesis") << "tragando";
        QTest::newRow("con paréntesis") << "(tragando)";
        QTest::newRow("con espacios") << " tragando ";
    }

    void elParentesisSaleEntreParentesis()
    {
        QFETCH(QString, texto);
        const QJsonArray elementos {
            QJsonObject {{"id", "e00000001"}, {"tipo", "character"}, {"texto", "MARTA"}},
            QJsonObject {{"id", "e00000002"}, {"tipo", "parenthetical"}, {"texto", texto}},
            QJsonObject {{"id", "e00000003"}, {"tipo", "dialogue"}, {"texto", "Hola."}},
        };
        const QString estado = nucleo().semilla(
            QJsonDocument(elementos).toJson(QJsonDocument::Compact), QByteArrayLiteral("[]"));
        const int documento = nucleo().abrir(estado, QStringList());
        const QString fountain = nucleo().exportar(documento, QStringLiteral("fountain"),
                                                   R"({"titulo":"Paréntesis","config":{}})", true);
        nucleo().cerrar(documento);
        QVERIFY2(fountain.contains(u"\nMARTA\n(tragando)\nHola.\n"), qPrintable(fountain));

        const QJsonArray leidos = LectorFountain::leer(fountain.toUtf8());
        QCOMPARE(leidos.size(), 3);
        QCOMPARE(leidos.at(1)[QStringLiteral("tipo")].toString(), u"parenthetical");
        QCOMPARE(leidos.at(1)[QStringLiteral("texto")].toString(), u"(tragando)");
        QCOMPARE(leidos.at(2)[QStringLiteral("tipo")].toString(), u"dialogue");
    }

    // A line that ends in spaces, tabs or no-break spaces goes out to each format and comes back
    // with every run where it was. ".guion" and ".fdx" keep the blanks too, and a second export
    // is the first. Fountain writes emphasis around what is not blank, and its readers all trim
    // a line's end: the line comes back with its blanks outside the styles, less those at its end.
    void unaLineaQueTerminaEnBlancosVuelveConSusTramos_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("html");
        const QString negrita = QStringLiteral("<span style=\"font-weight: bold\">");
        const QString cursiva = QStringLiteral("<span style=\"font-style: italic\">");
        const QString subrayado = QStringLiteral("<span style=\"text-decoration: underline\">");
        const QString fin = QStringLiteral("</span>");
        const QList<std::tuple<const char *, QString, QString>> lineas {
            {"negrita y subrayado, un espacio", QStringLiteral("action"),
             QStringLiteral("Accion %1uno%2 %3con%2 ").arg(negrita, fin, subrayado)},
            {"cursiva al inicio, dos espacios", QStringLiteral("dialogue"),
             QStringLiteral("%1Hola%2 a todos.  ").arg(cursiva, fin)},
            {"negrita al final, un tabulador", QStringLiteral("action"),
             QStringLiteral("Ana %1entra%2\t").arg(negrita, fin)},
            {"subrayado al final, espacio de no separación", QStringLiteral("action"),
             QStringLiteral("Ana %1entra%2\u00a0").arg(subrayado, fin)},
            {"los blancos dentro del subrayado", QStringLiteral("action"),
             QStringLiteral("Ana %1entra \t\u00a0%2").arg(subrayado, fin)},
            {"negrita cursiva, blancos mezclados", QStringLiteral("dialogue"),
             QStringLiteral("%1%3Ya%2%2 voy \u00a0\t ").arg(negrita, fin, cursiva)},
            {"cursiva en medio y negrita con su espacio", QStringLiteral("action"),
             QStringLiteral("Ana %1lee%2 la %3carta %2 ").arg(cursiva, fin, negrita)},
            {"dos renglones", QStringLiteral("action"),
             QStringLiteral("Ana entra.<br>%1Sale%2  ").arg(negrita, fin)},
        };
        for (const QString &formato :
             {QStringLiteral("guion"), QStringLiteral("fdx"), QStringLiteral("fountain")}) {
            for (const auto &[nombre, tipo, html] : lineas)
                QTest::newRow(qPrintable(formato + u": " + QString::fromUtf8(nombre)))
                    << formato << tipo << html;
        }
    }

    void unaLineaQueTerminaEnBlancosVuelveConSusTramos()
    {
        QFETCH(QString, formato);
        QFETCH(QString, tipo);
        QFETCH(QString, html);
        const std::optional<QList<Tramo>> tramos = tramosDeHtml(html);
        QVERIFY(tramos);
        const QString texto = Renglon(QString(), tipo, *tramos).texto();
        QVERIFY(Blancos::esBlanco(texto.back()));

        QJsonArray elementos {QJsonObject {
            {"id", "e00000001"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - DÍA"}}};
        if (tipo == u"dialogue")
            elementos.append(
                QJsonObject {{"id", "e00000002"}, {"tipo", "character"}, {"texto", "ANA"}});
        const qsizetype indice = elementos.size();
        elementos.append(
            QJsonObject {{"id", "e00000003"}, {"tipo", tipo}, {"texto", texto}, {"html", html}});
        elementos.append(
            QJsonObject {{"id", "e00000004"}, {"tipo", "action"}, {"texto", "Ana sale."}});

        const auto [abiertas, archivo] = abiertoYExportado(elementos, formato);
        QCOMPARE(descritos(Renglon(abiertas.at(indice).toObject(), tramosDeHtml).tramos),
                 descritos(*tramos));
        const auto [vuelta, segundo]
            = abiertoYExportado(leidosDe(formato, archivo.toUtf8()), formato);
        QCOMPARE(vuelta.size(), elementos.size());
        const QJsonObject linea = vuelta.at(indice).toObject();
        QCOMPARE(linea.value(QStringLiteral("tipo")).toString(), tipo);
        const QList<Tramo> esperados
            = formato == u"fountain" ? comoVuelvenDeFountain(*tramos) : *tramos;
        QCOMPARE(descritos(Renglon(linea, tramosDeHtml).tramos), descritos(esperados));
        if (formato != u"fountain")
            QCOMPARE(segundo, archivo);
    }

    // Emphasis opens and closes at characters that are not blank: the blanks a styled run of an
    // FDX file starts or ends with are written outside its marks, where other Fountain readers
    // (fountain-js here) take the marks for emphasis rather than print them. The line comes back
    // with those blanks outside the style, and without the blanks at its end.
    void elEnfasisAbreYCierraJuntoALetras_data()
    {
        QTest::addColumn<QString>("textos"); // the "Text" elements of an FDX action
        QTest::addColumn<QString>("linea"); // the action in the Fountain export
        QTest::newRow("negrita que termina en un espacio")
            << R"(<Text>Hola </Text><Text Style="Bold">mundo </Text>)"
            << "Hola **mundo** ";
        QTest::newRow("cursiva que termina en tres espacios")
            << R"(<Text>Ana dice </Text><Text Style="Italic">tres   </Text>)"
            << "Ana dice *tres*   ";
        QTest::newRow("cursiva que termina en un tabulador")
            << R"(<Text>Ana </Text><Text Style="Italic">final&#9;</Text>)"
            << "Ana *final*\t";
        QTest::newRow("negrita en medio con su espacio")
            << R"(<Text>Hola </Text><Text Style="Bold">mundo </Text><Text>adios</Text>)"
            << "Hola **mundo** adios";
        QTest::newRow("negrita que empieza con un espacio")
            << R"(<Text>Ana</Text><Text Style="Bold"> entra</Text><Text>.</Text>)"
            << "Ana **entra**.";
        QTest::newRow("negrita con un espacio de no separación")
            << R"(<Text Style="Bold">Ana&#160;</Text><Text>sale</Text>)"
            << QStringLiteral("**Ana**\u00a0sale");
        QTest::newRow("subrayado con su espacio")
            << R"(<Text Style="Underline">Ana entra </Text><Text>luego</Text>)"
            << "_Ana entra_ luego";
        QTest::newRow("negrita subrayada con su espacio")
            << R"(<Text>Ya </Text><Text Style="Bold+Underline">voy </Text><Text>luego</Text>)"
            << "Ya **_voy_** luego";
        QTest::newRow("subrayado que abarca una negrita y termina en un espacio")
            << R"(<Text Style="Underline">Ana lee la </Text><Text Style="Bold+Underline">carta)"
               R"(</Text><Text Style="Underline"> hoy </Text><Text>y sale</Text>)"
            << "_Ana lee la **carta** hoy_ y sale";
    }

    void elEnfasisAbreYCierraJuntoALetras()
    {
        QFETCH(QString, textos);
        QFETCH(QString, linea);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString fdx = escribirConUnaLinea(
            carpeta, QStringLiteral("fdx"),
            QStringLiteral("<Paragraph Type=\"Action\">%1</Paragraph>").arg(textos));
        const auto [lineas, fountain]
            = abiertoYExportado(LectorFdx::leer(leerArchivo(fdx)).elementos, u"fountain"_s);
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(trasElEncabezado(fountain), linea);

        const QString ruta = escribirFountain(carpeta, fountain);
        const QJsonArray suyos = leidoPorFountainJs(fountain);
        QCOMPARE(suyos.size(), 3);
        const QString suHtml = suyos.at(1)[QStringLiteral("html")].toString();
        QVERIFY2(suHtml.contains(u"<span") && !suHtml.contains(u'*') && !suHtml.contains(u'_'),
                 qPrintable(suHtml));

        const auto [vuelta, segundo]
            = abiertoYExportado(LectorFountain::leer(leerArchivo(ruta)), u"fountain"_s);
        QCOMPARE(vuelta.size(), 3);
        const QList<Tramo> escritos = Renglon(lineas.at(1).toObject(), tramosDeHtml).tramos;
        QCOMPARE(descritos(Renglon(vuelta.at(1).toObject(), tramosDeHtml).tramos),
                 descritos(comoVuelvenDeFountain(escritos)));
    }

    // A transition or a centred line goes out to Fountain without the blanks its text ends
    // with, which the ".guion" and FDX readers keep as typed: bare "CUT TO:" is a transition to
    // every Fountain reader, and a centred line stays centred. Each reads back as the same
    // element with its text trimmed, as our reader trims every Fountain line.
    void unaLineaAlineadaSaleSinLosBlancosDelFinal_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("linea"); // in the Fountain export
        const QList<std::tuple<const char *, QString, QString, QString>> lineas {
            {"transición, un espacio", u"transition"_s, u"CUT TO: "_s, u"CUT TO:"_s},
            {"transición, seis espacios", u"transition"_s, u"CUT TO:      "_s, u"CUT TO:"_s},
            {"transición, dos tabuladores", u"transition"_s, u"CUT TO:\t\t"_s, u"CUT TO:"_s},
            {"transición forzada, un espacio", u"transition"_s, u"CORTE A: "_s, u"> CORTE A:"_s},
            {"acto, seis espacios", u"act"_s, u"ACTO DOS      "_s, u"> ACTO DOS <"_s},
        };
        for (const QString &formato : {u"guion"_s, u"fdx"_s}) {
            for (const auto &[nombre, tipo, texto, linea] : lineas)
                QTest::newRow(qPrintable(formato + u": " + QString::fromUtf8(nombre)))
                    << formato << tipo << texto << linea;
        }
    }

    void unaLineaAlineadaSaleSinLosBlancosDelFinal()
    {
        QFETCH(QString, formato);
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, linea);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString elemento = formato == u"fdx"
            ? QStringLiteral("<Paragraph Type=\"%1\"><Text>%2</Text></Paragraph>")
                  .arg(tipo == u"act" ? u"New Act"_s : u"Transition"_s, texto)
            : QStringLiteral("<Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>").arg(tipo, texto);
        const QString origen = escribirConUnaLinea(carpeta, formato, elemento);
        const QJsonArray leidos = leidosDe(formato, leerArchivo(origen));
        QCOMPARE(leidos.size(), 3);
        QCOMPARE(leidos.at(1)[QStringLiteral("texto")].toString(), texto);
        const auto [lineas, fountain] = abiertoYExportado(leidos, u"fountain"_s);
        QCOMPARE(trasElEncabezado(fountain), linea);

        const QString ruta = escribirFountain(carpeta, fountain);
        const QJsonArray suyos = leidoPorFountainJs(fountain);
        QCOMPARE(suyos.size(), 3);
        QCOMPARE(suyos.at(1)[QStringLiteral("tipo")].toString(),
                 tipo == u"act" ? u"centered"_s : tipo);
        const QJsonArray vuelta = LectorFountain::leer(leerArchivo(ruta));
        QCOMPARE(vuelta.size(), 3);
        QCOMPARE(vuelta.at(1)[QStringLiteral("tipo")].toString(), tipo);
        QCOMPARE(vuelta.at(1)[QStringLiteral("texto")].toString(),
                 Blancos::recortar(texto).toString());
    }

    void fountainJsVeLosMismosElementos_data() { unaVueltaDejaLasMismasLineas_data(); }

    void fountainJsVeLosMismosElementos()
    {
        QFETCH(QString, archivo);
        const QString exportado = ciclo(leerArchivo(fixture(archivo))).fountain;
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString ruta = carpeta.filePath(QStringLiteral("guion.fountain"));
        QFile salida(ruta);
        QVERIFY(salida.open(QIODevice::WriteOnly));
        salida.write(exportado.toUtf8());
        salida.close();

        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!node.isEmpty(), "Falta node (scripts/preparar.sh lo instala)");
        QProcess proceso;
        proceso.start(node,
                      {QStringLiteral(DRAVELIN_RAIZ "/colaboracion/pruebas/fountain.js"), ruta});
        QVERIFY(proceso.waitForFinished(60000));
        QVERIFY2(proceso.exitCode() == 0, proceso.readAllStandardError().constData());
        QStringList suyos;
        const QJsonObject leido = QJsonDocument::fromJson(proceso.readAllStandardOutput()).object();
        for (const QJsonValue &token : leido.value(QStringLiteral("tokens")).toArray())
            suyos.append(token[QStringLiteral("tipo")].toString());

        const QStringList nuestros = tiposComoFountainJs(LectorFountain::leer(exportado.toUtf8()));
        QCOMPARE(suyos.join(u'\n'), nuestros.join(u'\n'));
    }

    // Scripts written by others, each cut down to what shows one fault they used to meet: what
    // reading gives (and, for a title page, what it holds and what it must not), the lines the
    // export must hold, and what the export reads back to.
    void casosRealesLeenExportanYVuelven_data()
    {
        QTest::addColumn<QJsonObject>("caso");
        for (const QJsonValue &valor : arregloDe(fixture(QStringLiteral("reales/tabla.json"))))
            QTest::newRow(qPrintable(valor[QStringLiteral("caso")].toString())) << valor.toObject();
    }

    void casosRealesLeenExportanYVuelven()
    {
        QFETCH(QJsonObject, caso);
        if (caso.contains(QStringLiteral("archivo"))) {
            const LectorFountain::Lectura lectura = LectorFountain::leerConPortada(leerArchivo(
                fixture(QStringLiteral("reales/") + caso[QStringLiteral("archivo")].toString())));
            QCOMPARE(textoJson(elementosSinIds(QJsonDocument::fromJson(lectura.registros).array())),
                     textoJson(caso[QStringLiteral("leidos")].toArray()));
            const QJsonArray portada = caso[QStringLiteral("portada")].toArray();
            QCOMPARE(lectura.portadaHtml.isEmpty(), portada.isEmpty());
            for (const QJsonValue &trozo : portada)
                QVERIFY2(lectura.portadaHtml.contains(trozo.toString()),
                         qPrintable(trozo.toString() + u" no está en " + lectura.portadaHtml));
            for (const QJsonValue &trozo : caso[QStringLiteral("fueraDePortada")].toArray())
                QVERIFY2(!lectura.portadaHtml.contains(trozo.toString()),
                         qPrintable(trozo.toString() + u" está en " + lectura.portadaHtml));
        }

        const Ciclo primero = cicloDeElementos(elementosDelCaso(caso));
        const QStringList lineas = primero.fountain.split(u'\n');
        for (const QJsonValue &linea : caso[QStringLiteral("exportado")].toArray())
            QVERIFY2(lineas.contains(linea.toString()),
                     qPrintable(linea.toString() + u" no está en:\n" + primero.fountain));

        const Ciclo segundo = ciclo(primero.fountain.toUtf8());
        if (caso.contains(QStringLiteral("vuelta")))
            QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer(primero.fountain.toUtf8()))),
                     textoJson(caso[QStringLiteral("vuelta")].toArray()));
        else
            QCOMPARE(textoJson(segundo.lineas), textoJson(comoSeMuestran(primero.lineas)));
        QCOMPARE(segundo.fountain, primero.fountain);
    }

    void casosRealesVuelvenDelFdx_data() { casosRealesLeenExportanYVuelven_data(); }

    // The other way out: the FDX export of each case reads back to the same lines.
    void casosRealesVuelvenDelFdx()
    {
        QFETCH(QJsonObject, caso);
        const QByteArray semilla
            = QJsonDocument(elementosDelCaso(caso)).toJson(QJsonDocument::Compact);
        const int documento = nucleo().abrir(nucleo().semilla(semilla, "[]"), QStringList());
        const QJsonArray lineas
            = elementosSinIds(QJsonDocument::fromJson(nucleo().contenido(documento))
                                  .object()
                                  .value(QStringLiteral("elementos"))
                                  .toArray());
        const QString fdx = nucleo().exportar(documento, QStringLiteral("fdx"),
                                              R"({"titulo":"Ida y vuelta","config":{}})", true);
        nucleo().cerrar(documento);

        // An FDX paragraph's leading blanks are trimmed on reading, except the indentation an
        // action opens with; the indentation of its later lines stays.
        QJsonArray esperadas;
        for (const QJsonValue &valor : lineas) {
            QJsonObject linea = valor.toObject();
            if (linea.value(QStringLiteral("tipo")).toString() == u"action") {
                esperadas.append(linea);
                continue;
            }
            for (const QString &clave : {QStringLiteral("texto"), QStringLiteral("html")})
                if (linea.contains(clave))
                    linea.insert(clave,
                                 linea.value(clave).toString().remove(
                                     QRegularExpression(QStringLiteral("^ +"))));
            esperadas.append(linea);
        }
        const LectorFdx::Resultado leido = LectorFdx::leer(fdx.toUtf8());
        const Ciclo vuelta = cicloDeElementos(leido.elementos);
        QCOMPARE(textoJson(vuelta.lineas), textoJson(esperadas));
    }

    void casosRealesComoLosLeeFountainJs_data() { casosRealesLeenExportanYVuelven_data(); }

    // fountain-js finds in our export the elements we meant, with the headings, cues and
    // transitions as we wrote them.
    void casosRealesComoLosLeeFountainJs()
    {
        QFETCH(QJsonObject, caso);
        const QString exportado = cicloDeElementos(elementosDelCaso(caso)).fountain;
        const QJsonArray suyos = leidoPorFountainJs(exportado);
        const QJsonArray esperados = esperadosDeVuelta(caso);
        QStringList tiposSuyos;
        for (const QJsonValue &token : suyos)
            tiposSuyos.append(token[QStringLiteral("tipo")].toString());
        QCOMPARE(tiposSuyos.join(u'\n'), tiposComoFountainJs(esperados).join(u'\n'));
        for (qsizetype i = 0; i < esperados.size(); ++i) {
            const QString tipo = esperados[i][QStringLiteral("tipo")].toString();
            if (tipo == u"scene_heading" || tipo == u"transition" || tipo == u"character")
                QCOMPARE(suyos[i][QStringLiteral("texto")].toString(),
                         esperados[i][QStringLiteral("texto")].toString());
        }
        // Where the case names them, texts whose emphasis fountain-js must read whole: its
        // rendering, without its tags, is the text with no mark left over.
        QStringList leidos;
        for (const QJsonValue &token : suyos)
            leidos.append(token[QStringLiteral("html")].toString().remove(
                QRegularExpression(QStringLiteral("<[^>]*>"))));
        for (const QJsonValue &texto : caso[QStringLiteral("textosFountainJs")].toArray())
            QVERIFY2(leidos.contains(texto.toString()),
                     qPrintable(texto.toString() + u" no está en:\n" + leidos.join(u'\n')));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ExportacionFountain)
#include "tst_ExportacionFountain.moc"
