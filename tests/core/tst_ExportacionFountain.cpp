// Fountain in and out: a script read from Fountain, held by the collaboration core and exported
// back to Fountain reads back to the same lines, and a second cycle changes nothing; fountain-js,
// an outside Fountain parser, finds the same elements in our export as our reader does.
#include "ElementosLeidos.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFountain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

Ciclo ciclo(const QByteArray &bytes)
{
    const QJsonArray leidos = LectorFountain::leer(bytes);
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

        const Ciclo segundo = ciclo(primero.fountain.toUtf8());
        QCOMPARE(textoJson(segundo.lineas), textoJson(primero.lineas));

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
};

QTEST_GUILESS_MAIN(tst_ExportacionFountain)
#include "tst_ExportacionFountain.moc"
