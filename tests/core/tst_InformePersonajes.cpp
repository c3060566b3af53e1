// The collaboration core's characters report: the HTML document the service turns into a PDF,
// run in the real JavaScriptCore with the embedded colaboracion.js.
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// qFatal ends the process when the core cannot load, so the reference handed back never comes from
// a null pointer and the tests need no check of their own.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// semilla takes its lines and its catalogue as JSON text, so both arrays go through here first.
QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// The text is decoded as UTF-8 because lines such as "Tú & yo" hold letters outside ASCII; id and
// type are plain ASCII.
QJsonObject linea(const char *id, const char *tipo, const char *texto)
{
    return {{"id", id}, {"tipo", tipo}, {"texto", QString::fromUtf8(texto)}};
}

// Two scenes: ANA speaks only in s1, LUIS in both. The dialogue d1 holds an ampersand and angle
// brackets on purpose, for the escaping test.
const QJsonArray lineas {
    linea("s1", "scene_heading", "INT. CASA - DIA"),
    linea("c1", "character", "ANA"),
    linea("d1", "dialogue", "Tú & yo <siempre>."),
    linea("c2", "character", "LUIS"),
    linea("d2", "dialogue", "Bien."),
    linea("s2", "scene_heading", "EXT. CALLE"),
    linea("c3", "character", "LUIS"),
    linea("d3", "dialogue", "Voy."),
};

// The only catalogue entry is "Ana", while the cue and the requested name are "ANA", so the tests
// also rely on the two being matched despite their case. LUIS has no entry. The part after
// "ficha_" is the field id a configuration refers to: "ficha_propio" is the field "propio".
const QJsonArray catalogo {
    QJsonObject {{"id", "r1"},
                 {"categoria", "Reparto"},
                 {"nombre", "Ana"},
                 {"actor", "Juana \"La\" Ruiz"},
                 {"fotoUrl", "https://fotos.test/ana.jpg"},
                 {"ficha_quiere", "Volver <a casa>"},
                 {"ficha_propio", "Treinta"},
                 {"arco_m1", QJsonObject {{"escena", "s1"}, {"texto", "duda"}}},
                 {"rel_r1", QJsonObject {{"con", "LUIS"}, {"texto", "hermano"}}}}};

// The ids tie each row to a scene heading in lineas, so they have to change together.
const QJsonArray filas {QJsonObject {{"id", "s1"}, {"numero", "1"}, {"octavos", 8}},
                        QJsonObject {{"id", "s2"}, {"numero", "2"}, {"octavos", 8}}};

// Every option is first written as false and the requested ones are then overwritten with true, so
// the core gets an explicit value for each key. For example, incluir({"voz"}) gives seven keys,
// six false and "voz" true.
QJsonObject incluir(std::initializer_list<const char *> encendidos)
{
    QJsonObject mapa;
    for (const char *clave : {"datos", "quien", "arco", "relaciones", "voz", "foto", "pagina"})
        mapa.insert(clave, false);
    for (const char *clave : encendidos)
        mapa.insert(clave, true);
    return mapa;
}

} // namespace

class tst_InformePersonajes : public QObject
{
    Q_OBJECT

    int m_documento = -1;

    // Needs the document opened by initTestCase. By default it asks for two characters, which is
    // what makes the page break between sheets observable.
    QString informe(const QJsonObject &opciones, const QStringList &nombres = {"LUIS", "ANA"},
                    const std::optional<QJsonObject> &configuracion = std::nullopt)
    {
        return nucleo().personajesPdf(m_documento, filas, configuracion, nombres, opciones,
                                      std::nullopt, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One document serves the slots that go through informe; soloUnaFotoHttps opens its own.
        m_documento
            = nucleo().abrir(nucleo().semilla(compacto(lineas), compacto(catalogo)), QStringList());
    }
    void cleanupTestCase() { nucleo().cerrar(m_documento); }

    void unaSeccionPorNombreEnSuOrden()
    {
        // NADIE is in neither the script nor the catalogue, so three names give two sections. LUIS
        // is asked for first although ANA speaks first in the script, which shows that the order
        // comes from the list of names.
        const QString html = informe(incluir({}), {"LUIS", "NADIE", "ANA"});
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QCOMPARE(html.count("<section"), 2);
        QVERIFY(html.indexOf("<h1>LUIS</h1>") < html.indexOf("<h1>ANA</h1>"));
        QVERIFY(!html.contains("<svg"));
        QVERIFY(!html.contains("page-break-before"));
    }

    // Each fragment must appear only through its own option, because the test also checks that it
    // is absent when every option is off. A new option needs a row here and a key in incluir.
    void cadaParteSoloCuandoSePide_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("muestra");
        QTest::newRow("datos") << "datos"
                               << "<svg";
        QTest::newRow("quien") << "quien"
                               << "<h2>Quién es</h2>";
        QTest::newRow("arco") << "arco"
                              << "<h2>Arco</h2>";
        QTest::newRow("relaciones") << "relaciones"
                                    << "<h2>Relaciones</h2>";
        QTest::newRow("voz") << "voz"
                             << "<h2>Su voz</h2>";
        QTest::newRow("foto") << "foto"
                              << "src=\"https://fotos.test/ana.jpg\"";
        QTest::newRow("pagina") << "pagina"
                                << "page-break-before: always";
    }
    void cadaParteSoloCuandoSePide()
    {
        QFETCH(QString, clave);
        QFETCH(QString, muestra);
        QVERIFY(!informe(incluir({})).contains(muestra));
        // The temporary byte array behind constData() lives until the end of this whole statement,
        // so the pointer is still valid while incluir reads it.
        const QString html = informe(incluir({clave.toLatin1().constData()}));
        QVERIFY2(html.contains(muestra), qPrintable(html));
        // A break before every sheet but the first.
        if (clave == u"pagina")
            QCOMPARE(html.count(muestra), 1);
    }

    // Covers both sources of text: the dialogue of the script and the fields of the catalogue
    // entry.
    void elTextoDelGuionSeEscapa()
    {
        const QString html = informe(incluir({"quien", "voz"}));
        QVERIFY(html.contains("Tú &amp; yo &lt;siempre&gt;."));
        QVERIFY(html.contains("Volver &lt;a casa&gt;"));
        QVERIFY(html.contains("Juana &quot;La&quot; Ruiz"));
        QVERIFY(!html.contains("<siempre>"));
    }

    void losCamposSiguenLaConfiguracion()
    {
        const QJsonObject configuracion {
            {"campos",
             QJsonArray {QJsonObject {{"id", "propio"}, {"etiqueta", "Edad"}},
                         QJsonObject {{"id", "quiere"}, {"visible", false}}}}};
        const QString html = informe(incluir({"quien"}), {"ANA"}, configuracion);
        QVERIFY(html.contains("<h3>Edad</h3><p>Treinta</p>"));
        QVERIFY(!html.contains("Volver"));
        // Without a configuration the field is back under its default heading, so its absence
        // above was due to "visible" being false.
        QVERIFY(informe(incluir({"quien"}), {"ANA"}).contains("<h3>Lo que quiere</h3>"));
    }

    // Uses a document of its own because the shared catalogue has an https photo. Here the photo
    // option is on and the address is http, so the image must be left out.
    void soloUnaFotoHttps()
    {
        const int otro = nucleo().abrir(
            nucleo().semilla(compacto(lineas),
                             compacto({QJsonObject {{"id", "r1"},
                                                    {"categoria", "Reparto"},
                                                    {"nombre", "ANA"},
                                                    {"fotoUrl", "http://fotos.test/ana.jpg"}}})),
            QStringList());
        const QString html = nucleo().personajesPdf(otro, filas, std::nullopt, {"ANA"},
                                                    incluir({"foto"}), std::nullopt, false);
        // Closed before the check, since a failing QVERIFY returns at once and would leave the
        // document open.
        nucleo().cerrar(otro);
        QVERIFY(!html.contains("<img"));
    }
};

REGISTRAR_PRUEBA(tst_InformePersonajes)
#include "tst_InformePersonajes.moc"
