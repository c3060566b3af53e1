// The collaboration core's character report and profile-field setup, run in the real
// JavaScriptCore with the embedded colaboracion.js.
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Builds a small script, its scene rows and a cast catalogue as JSON, opens them as a document in
// the shared core and compares the reports that come back with results worked out by hand. Most
// tests read one document, opened before the first test and closed after the last, so they must
// not change it; the test that needs a larger cast opens and closes its own. Scene numbers and
// lengths are not in the script lines: they reach the report through `filas` on each call. The
// profile-field tests at the end need no document.
NucleoColaboracion &nucleo()
{
    // qFatal ends the whole run, so the reference returned below is never taken from a null
    // pointer.
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// `extra` is a copy and the three fixed keys are inserted last, so they win over keys of the same
// name in it.
QJsonObject linea(const QString &id, const char *tipo, const QString &texto, QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", QString::fromLatin1(tipo));
    extra.insert("texto", texto);
    return extra;
}

QJsonObject fila(const char *id, const char *numero, int octavos)
{
    return {{"id", id}, {"numero", numero}, {"octavos", octavos}};
}

// Three scenes: ANA and LUIS talk in the first, ANA (off screen) and EVA in the second, PEPE in
// the third, where the breakdown also lists ANA's cast entry. ANA and PEPE say six words each,
// LUIS and EVA one.
const QJsonArray lineasGuion {
    linea("s1", "scene_heading", "INT. CASA - DIA"),
    linea("c1", "character", "ANA"),
    linea("d1", "dialogue", "Hola Luis, ¿cómo estás?"),
    linea("c2", "character", "LUIS"),
    linea("d2", "dialogue", "Bien."),
    linea("s2", "scene_heading", "EXT. CALLE - NOCHE"),
    linea("c3", "character", "ana (V.O.)"),
    linea("p3", "parenthetical", "(lejos, muy lejos)"),
    linea("d3", "dialogue", "Ven aquí."),
    linea("c4", "character", "EVA"),
    linea("d4", "dialogue", "Voy."),
    linea("s3", "scene_heading", "INT. BAR - NOCHE",
          {{"elementosDesglose", QJsonArray {QJsonObject {{"catalogoId", "r1"}}}}}),
    linea("c5", "character", "PEPE"),
    linea("d5", "dialogue", "Uno dos tres cuatro cinco seis"),
};

// Lengths in eighths, 24 in all. They are unequal so that a width or a duration taken from the
// number of scenes, not from their length, would give a different result.
const QJsonArray filas {fila("s1", "1", 4), fila("s2", "2", 8), fila("s3", "3", 12)};

// The key prefixes decide where a value ends up in the report: `ficha_` in the fields, `arco_` in
// the arc, `rel_` in the relations, with the rest of the key as its id. The moments are stored out
// of script order, and m0 names a scene the script does not have, so both sorting and orphans are
// exercised.
const QJsonObject entradaAna {
    {"id", "r1"},
    {"categoria", "Reparto"},
    {"nombre", "Ana"},
    {"actor", "Juana Ruiz"},
    {"ficha_quiere", "Volver a casa"},
    {"arco_m0", QJsonObject {{"escena", "borrada"}, {"texto", "antes"}}},
    {"arco_m1", QJsonObject {{"escena", "s3"}, {"texto", "decide"}}},
    {"arco_m2", QJsonObject {{"escena", "s1"}, {"texto", "duda"}}},
    {"rel_r1", QJsonObject {{"con", "Luis"}, {"texto", "hermano"}}},
};

// The returned number identifies the open document; whoever calls this must pass it to `cerrar`.
int abrirCon(const QJsonArray &lineas, const QJsonArray &catalogo)
{
    return nucleo().abrir(nucleo().semilla(compacto(lineas), compacto(catalogo)), QStringList());
}

QStringList nombres(const QList<QJsonObject> &personajes)
{
    QStringList lista;
    for (const QJsonObject &p : personajes)
        lista.append(p.value("nombre").toString());
    return lista;
}

// A name that is not in the list gives an empty object, whose values read as 0, false or empty
// text. An expected zero therefore does not show by itself that the character was reported.
QJsonObject de(const QList<QJsonObject> &personajes, const QString &nombre)
{
    for (const QJsonObject &p : personajes)
        if (p.value("nombre").toString() == nombre)
            return p;
    return {};
}

// An element without the key adds an empty string, so the result keeps the length and order of the
// array and can be compared position by position.
QStringList ids(const QJsonArray &lista, const char *clave = "id")
{
    QStringList resultado;
    for (const QJsonValue &v : lista)
        resultado.append(v.toObject().value(QLatin1String(clave)).toString());
    return resultado;
}

} // namespace

class tst_PersonajesNucleo : public QObject
{
    Q_OBJECT

    int m_documento = -1;

private Q_SLOTS:
    void initTestCase() { m_documento = abrirCon(lineasGuion, {entradaAna}); }
    void cleanupTestCase() { nucleo().cerrar(m_documento); }

    void losPersonajesVanPorPalabrasDichasYLuegoPorAparicion()
    {
        const QList<QJsonObject> lista = nucleo().personajes(m_documento, filas, false);
        // ANA and PEPE tie at six words: ANA speaks first. LUIS speaks before EVA.
        QCOMPARE(nombres(lista), (QStringList {"ANA", "PEPE", "LUIS", "EVA"}));
    }

    void unaEscenaCuentaPorElCueOPorElRepartoQueLaLista()
    {
        const QList<QJsonObject> lista = nucleo().personajes(m_documento, filas, false);
        const QJsonObject ana = de(lista, "ANA");
        // s1 and s2 come from cues, the second written "ana (V.O.)", so case and the extension do
        // not split the character. s3 has no cue of hers and counts through the breakdown's r1.
        QCOMPARE(ana.value("escenasIds").toVariant().toStringList(),
                 (QStringList {"s1", "s2", "s3"}));
        QCOMPARE(de(lista, "EVA").value("escenasIds").toVariant().toStringList(),
                 QStringList {"s2"});
        const QJsonObject presencia = ana.value("presencia").toObject();
        QCOMPARE(presencia.value("escenas").toInt(), 3);
        QCOMPARE(presencia.value("total").toInt(), 3);
        QCOMPARE(presencia.value("entra").toString(), "1");
        QCOMPARE(presencia.value("sale").toString(), "3");
        // 24 eighths in all.
        QCOMPARE(presencia.value("minutos").toInt(), 3);
        // LUIS is only in s1, and 4 of the 8 eighths that make a minute are reported as 0, not
        // rounded up.
        QCOMPARE(de(lista, "LUIS").value("presencia").toObject().value("minutos").toInt(), 0);
    }

    void losAnchosSonLaParteDeLosOctavosYSumanCien()
    {
        const QList<QJsonObject> lista = nucleo().personajes(m_documento, filas, false);
        // EVA is in one scene, yet there is a segment for each row; `aparece` tells her own scene
        // from the others.
        const QJsonArray segmentos
            = de(lista, "EVA").value("presencia").toObject().value("segmentos").toArray();
        QCOMPARE(ids(segmentos), (QStringList {"s1", "s2", "s3"}));
        QCOMPARE(ids(segmentos, "numero"), (QStringList {"1", "2", "3"}));
        double suma = 0;
        for (const QJsonValue &s : segmentos)
            suma += s.toObject().value("ancho").toDouble();
        // 4, 8 and 12 of 24 eighths give about 16.67, 33.33 and exactly 50. QCOMPARE allows
        // doubles a tiny relative difference, so the thirds need not add up exactly.
        QCOMPARE(suma, 100.0);
        QCOMPARE(segmentos.at(2).toObject().value("ancho").toDouble(), 50.0);
        QCOMPARE(segmentos.at(0).toObject().value("aparece").toBool(), false);
        QCOMPARE(segmentos.at(1).toObject().value("aparece").toBool(), true);
    }

    void porcentajeJuntosYVoz()
    {
        const QList<QJsonObject> lista = nucleo().personajes(m_documento, filas, false);
        // The parenthetical is not speech: its three words would make 9 of 17, or 53 percent, and
        // would also break the tie with PEPE.
        const QJsonObject ana = de(lista, "ANA");
        // 6 of 14 dialogue words.
        QCOMPARE(ana.value("porcentaje").toInt(), 43);
        // PEPE shares only s3 with ANA, where she has no cue, so being listed in the breakdown is
        // enough to count as together.
        QCOMPARE(ana.value("juntos").toObject(),
                 (QJsonObject {{"PEPE", 1}, {"LUIS", 1}, {"EVA", 1}}));
        QCOMPARE(de(lista, "LUIS").value("juntos").toObject(), (QJsonObject {{"ANA", 1}}));
        const QJsonArray voz = ana.value("voz").toArray();
        QCOMPARE(ids(voz, "texto"), (QStringList {"Hola Luis, ¿cómo estás?", "Ven aquí."}));
        QCOMPARE(ids(voz, "escenaId"), (QStringList {"s1", "s2"}));
        QCOMPARE(ids(voz, "numero"), (QStringList {"1", "2"}));
    }

    void laEntradaDeRepartoDaActorFichaArcoYRelaciones()
    {
        const QJsonObject ana = de(nucleo().personajes(m_documento, filas, false), "ANA");
        QCOMPARE(ana.value("actor").toString(), "Juana Ruiz");
        QCOMPARE(ana.value("campos").toObject(), (QJsonObject {{"quiere", "Volver a casa"}}));
        const QJsonArray arco = ana.value("arco").toArray();
        // Script order, the moment of a deleted scene last.
        QCOMPARE(ids(arco), (QStringList {"m2", "m1", "m0"}));
        // The numbers are those of `filas`; the moment whose scene is gone has none and gets an
        // empty text.
        QCOMPARE(ids(arco, "numero"), (QStringList {"1", "3", ""}));
        QCOMPARE(arco.at(2).toObject().value("huerfano").toBool(), true);
        QCOMPARE(arco.at(0).toObject().value("huerfano").toBool(), false);
        QCOMPARE(ana.value("relaciones").toArray(),
                 (QJsonArray {QJsonObject {
                     {"id", "r1"}, {"con", "Luis"}, {"texto", "hermano"}, {"juntos", 1}}}));
        // An absent key would read as undefined, which differs from "", so this also checks that
        // `actor` is present for a character without a cast entry.
        QCOMPARE(de(nucleo().personajes(m_documento, filas, false), "PEPE").value("actor"),
                 QJsonValue(""));
    }

    void unaEntradaDeRepartoSinDialogoEsPersonaje()
    {
        const QJsonObject marta {{"id", "r2"}, {"categoria", "Reparto"}, {"nombre", "Marta"}};
        // The category is matched with its capital letter: Olga, under "reparto", must not appear
        // in the list below.
        const QJsonObject minuscula {{"id", "r3"}, {"categoria", "reparto"}, {"nombre", "Olga"}};
        const int d = abrirCon(lineasGuion, {entradaAna, marta, minuscula});
        const QList<QJsonObject> todos = nucleo().personajes(d, filas, false);
        QCOMPARE(nombres(todos), (QStringList {"ANA", "PEPE", "LUIS", "EVA", "MARTA"}));
        QCOMPARE(de(todos, "MARTA").value("presencia").toObject().value("escenas").toInt(), 0);
        // With true as the last argument, characters without dialogue are left out, and MARTA
        // goes.
        QCOMPARE(nombres(nucleo().personajes(d, filas, true)),
                 (QStringList {"ANA", "PEPE", "LUIS", "EVA"}));
        nucleo().cerrar(d);
    }

    void lasAparicionesCuentanLosCuesDelNombre()
    {
        // Cues alone count here: ANA has two, and her breakdown entry in s3 adds nothing. The name
        // is matched without regard to case, as "pepe" shows.
        QCOMPARE(nucleo().aparicionesPersonaje(m_documento, "ANA"), 2);
        QCOMPARE(nucleo().aparicionesPersonaje(m_documento, "pepe"), 1);
        QCOMPARE(nucleo().aparicionesPersonaje(m_documento, "MARTA"), 0);
    }

    void sinConfiguracionGuardadaVanLosSeisCamposBase()
    {
        const QJsonObject config = nucleo().configuracionPersonajes(std::nullopt);
        QCOMPARE(ids(config.value("campos").toArray()),
                 (QStringList {"quiere", "necesita", "herida", "defecto", "habla", "bio"}));
        for (const QJsonValue &campo : config.value("campos").toArray()) {
            QCOMPARE(campo.toObject().value("tipo").toString(), "largo");
            QCOMPARE(campo.toObject().value("propio").toBool(), false);
            QCOMPARE(campo.toObject().value("visible").toBool(), true);
        }
        QCOMPARE(config.value("secciones").toObject(),
                 (QJsonObject {{"arco", true}, {"relaciones", true}, {"voz", true}}));
    }

    void unCampoPropioGuardadoVuelveConSuEtiqueta()
    {
        // Hides one base field, adds a field of its own and leaves out four base fields and two
        // sections, so both stored values and defaults show in the result.
        const QJsonObject guardada {
            {"campos",
             QJsonArray {QJsonObject {{"id", "habla"}, {"visible", false}},
                         QJsonObject {{"id", "pab12"},
                                      {"etiqueta", "Su secreto"},
                                      {"tipo", "corto"},
                                      {"visible", true}},
                         QJsonObject {{"id", "quiere"}, {"visible", true}}}},
            {"secciones", QJsonObject {{"voz", false}}}};
        const QJsonObject config = nucleo().configuracionPersonajes(guardada);
        const QJsonArray campos = config.value("campos").toArray();
        // Stored order and "visible" kept, the missing base fields after them.
        QCOMPARE(
            ids(campos),
            (QStringList {"habla", "pab12", "quiere", "necesita", "herida", "defecto", "bio"}));
        QCOMPARE(campos.at(0).toObject().value("visible").toBool(), false);
        // `propio` was not stored; it is worked out on reading, true for an id outside the six
        // base fields.
        QCOMPARE(campos.at(1).toObject(),
                 (QJsonObject {{"id", "pab12"},
                               {"etiqueta", "Su secreto"},
                               {"tipo", "corto"},
                               {"visible", true},
                               {"propio", true}}));
        // The stored `voz` is kept, and the sections not stored come back as shown.
        QCOMPARE(config.value("secciones").toObject(),
                 (QJsonObject {{"arco", true}, {"relaciones", true}, {"voz", false}}));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_PersonajesNucleo)
#include "tst_PersonajesNucleo.moc"
