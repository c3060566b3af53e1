// An action's indentation (an address, a card, a sign set off under the line that announces it)
// is the writer's layout: every reader keeps the spaces an action opens with, and a script that
// carries them goes out to ".guion" and ".fdx", is read back and goes out again unchanged.
#include "ElementosLeidos.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

NucleoColaboracion &nucleoSangria()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

const QByteArray tarjetaFountain = "INT. ROOM - DAY\n"
                                   "\n"
                                   "The card reads:\n"
                                   "\n"
                                   "          Room 12\n";

QByteArray guionCon(const QByteArray &elementos)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
           "  <Metadatos titulo=\"Sangría\"/>\n  <Contenido>\n"
        + elementos + "  </Contenido>\n</Guion>\n";
}

QByteArray fdxCon(const QByteArray &parrafos)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
           "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n<Content>\n"
        + parrafos + "</Content>\n</FinalDraft>\n";
}

// What a reader gives, as "tipo|texto" per element.
QStringList lineas(const QJsonArray &elementos)
{
    QStringList resultado;
    for (const QJsonValue &elemento : elementos)
        resultado.append(elemento[u"tipo"].toString() + u'|' + elemento[u"texto"].toString());
    return resultado;
}

QJsonArray leer(const QString &formato, const QByteArray &bytes)
{
    if (formato == u"fountain")
        return LectorFountain::leer(bytes);
    if (formato == u"fdx")
        return LectorFdx::leer(bytes).elementos;
    return LectorGuion::leer(bytes).value(u"contenido").toArray();
}

// The lines as the core holds them once imported, written out as `formato`.
QString exportar(const QJsonArray &elementos, const QString &formato)
{
    NucleoColaboracion &nucleo = nucleoSangria();
    const int documento = nucleo.abrirSemilla(
        QJsonDocument(elementos).toJson(QJsonDocument::Compact), QByteArrayLiteral("[]"));
    const QString texto = nucleo.exportar(
        documento, formato,
        R"({"titulo":"Sangría","autor":"Ana Pérez","numero_tratamiento":"","config":{}})", true);
    nucleo.cerrar(documento);
    return texto;
}

} // namespace

class tst_SangriaAcciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each reader on a file as it comes: the action's opening spaces stay (and so do the spaces
    // a line ends with); the blanks before any other element, and the layout of an indented XML
    // element, go as before.
    void cadaLectorGuardaLaSangria_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("leidas");

        const QStringList tarjeta {u"scene_heading|INT. ROOM - DAY"_s, u"action|The card reads:"_s,
                                   u"action|          Room 12"_s};
        QTest::newRow("fountain") << u"fountain"_s << tarjetaFountain << tarjeta;
        QTest::newRow(".guion como lo guarda la app")
            << u"guion"_s
            << guionCon(
                   "    <Elemento tipo=\"scene_heading\"><Texto>INT. ROOM - DAY</Texto>"
                   "</Elemento>\n"
                   "    <Elemento tipo=\"action\"><Texto>The card reads:</Texto></Elemento>\n"
                   "    <Elemento tipo=\"action\"><Texto>          Room 12</Texto></Elemento>\n")
            << tarjeta;
        QTest::newRow(".guion con un tabulador y espacios al final")
            << u"guion"_s
            << guionCon("    <Elemento tipo=\"action\"><Texto>\t  Calle Mayor 3  </Texto>"
                        "</Elemento>\n")
            << QStringList {u"action|\t  Calle Mayor 3  "_s};
        QTest::newRow(".guion con el texto en renglón aparte")
            << u"guion"_s
            << guionCon("    <Elemento tipo=\"action\"><Texto>\n      Room 12\n    </Texto>"
                        "</Elemento>\n")
            << QStringList {u"action|Room 12"_s};
        QTest::newRow(".guion: un diálogo no guarda espacios delante")
            << u"guion"_s
            << guionCon("    <Elemento tipo=\"character\"><Texto>ANA</Texto></Elemento>\n"
                        "    <Elemento tipo=\"dialogue\"><Texto>   Hola.</Texto></Elemento>\n")
            << QStringList {u"character|ANA"_s, u"dialogue|Hola."_s};
        QTest::newRow(".guion: una acción de sólo espacios")
            << u"guion"_s
            << guionCon("    <Elemento tipo=\"action\"><Texto>     </Texto></Elemento>\n")
            << QStringList {u"action|"_s};
        QTest::newRow(".fdx de otro programa")
            << u"fdx"_s
            << fdxCon("<Paragraph Type=\"Action\"><Text>The card reads:</Text></Paragraph>\n"
                      "<Paragraph Type=\"Action\"><Text>          Room 12   </Text></Paragraph>\n")
            << QStringList {u"action|The card reads:"_s, u"action|          Room 12   "_s};
        QTest::newRow(".fdx con la sangría en un tramo propio")
            << u"fdx"_s
            << fdxCon("<Paragraph Type=\"Action\"><Text>    </Text><Text Style=\"Bold\">Room</Text>"
                      "<Text> 12</Text></Paragraph>\n")
            << QStringList {u"action|    Room 12"_s};
        QTest::newRow(".fdx: un salto antes del texto no es sangría")
            << u"fdx"_s
            << fdxCon("<Paragraph Type=\"Action\"><Text>\n   Room 12</Text></Paragraph>\n")
            << QStringList {u"action|Room 12"_s};
        QTest::newRow(".fdx: un diálogo no guarda espacios delante")
            << u"fdx"_s
            << fdxCon("<Paragraph Type=\"Character\"><Text>ANA</Text></Paragraph>\n"
                      "<Paragraph Type=\"Dialogue\"><Text>   Hola.</Text></Paragraph>\n")
            << QStringList {u"character|ANA"_s, u"dialogue|Hola."_s};
    }

    void cadaLectorGuardaLaSangria()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, leidas);
        QCOMPARE(lineas(leer(formato, bytes)), leidas);
    }

    // A styled indented action keeps its spaces outside the style, in the text and in the HTML.
    void laSangriaDeUnFdxConEstiloQuedaFueraDelEstilo()
    {
        const QJsonArray leidos
            = LectorFdx::leer(
                  fdxCon("<Paragraph Type=\"Action\"><Text Style=\"Bold\">   Room 12</Text>"
                         "</Paragraph>\n"))
                  .elementos;
        QCOMPARE(leidos.size(), 1);
        QCOMPARE(leidos[0][u"texto"].toString(), u"   Room 12"_s);
        QCOMPARE(leidos[0][u"html"].toString(),
                 u"   <span style=\"font-weight: bold\">Room 12</span>"_s);
    }

    // From a file through the core out to `salida`, read back with its reader and out again:
    // the indentation comes back, and the second file is the first one.
    void exportarLeerYExportarEsLoMismo_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("salida");

        const QByteArray otroPrograma
            = fdxCon("<Paragraph Type=\"Scene Heading\"><Text>INT. ROOM - DAY</Text></Paragraph>\n"
                     "<Paragraph Type=\"Action\"><Text>The card reads:</Text></Paragraph>\n"
                     "<Paragraph Type=\"Action\"><Text>          Room 12</Text></Paragraph>\n");
        QTest::newRow("fountain a .guion") << u"fountain"_s << tarjetaFountain << u"guion"_s;
        QTest::newRow("fountain a .fdx") << u"fountain"_s << tarjetaFountain << u"fdx"_s;
        QTest::newRow(".fdx de otro programa a .guion") << u"fdx"_s << otroPrograma << u"guion"_s;
        QTest::newRow(".fdx de otro programa a .fdx") << u"fdx"_s << otroPrograma << u"fdx"_s;
    }

    void exportarLeerYExportarEsLoMismo()
    {
        QFETCH(QString, entrada);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, salida);

        const QJsonArray leidos = leer(entrada, bytes);
        QVERIFY(lineas(leidos).contains(u"action|          Room 12"_s));
        const QString primera = exportar(leidos, salida);
        QVERIFY2(primera.contains(u"          Room 12"_s), qPrintable(primera));

        const QJsonArray releidos = leer(salida, primera.toUtf8());
        QCOMPARE(lineas(releidos), lineas(leidos));
        QCOMPARE(exportar(releidos, salida), primera);
    }
};

REGISTRAR_PRUEBA(tst_SangriaAcciones)

#include "tst_SangriaAcciones.moc"
