/*
 * Checks how shooting days are held against the availability of locations and cast. Data flows one
 * way: a scene id is widened to the scenes of its group, those lines are compared with an
 * availability document on a given day, and the resulting conflicts are merged or turned into a
 * sentence. The tables share one small script, one group configuration and one catalogue, each
 * with deliberate gaps such as an ignored group and places or people missing from the catalogue.
 * Changing those shared values alters the meaning of many rows at once.
 */
#include "produccion/Disponibilidad.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Estado = Disponibilidad::Estado;
using Persona = Disponibilidad::Persona;
using Conflictos = Disponibilidad::Conflictos;

// QJsonValue() is null, not undefined, so elements built with it do carry "catalogoId", with a
// null in it. The key is left out just for an undefined value.
QJsonObject elemento(const QJsonValue &catalogoId, const QString &texto,
                     const QString &categoria = u"Reparto"_s)
{
    QJsonObject e {{"categoria", categoria}, {"texto", texto}};
    if (!catalogoId.isUndefined())
        e.insert(u"catalogoId"_s, catalogoId);
    return e;
}

// Builds a heading made of a single run of text; resto carries the extra properties that grouping
// and conflicts read.
Renglon escena(const QString &id, const QString &texto, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {texto, {}}}, std::nullopt, resto);
}

// Text that does not parse becomes an empty object without any error. A typo in a literal would
// therefore look like a document without restrictions, and rows that expect no conflicts would
// still pass.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

// The script most rows use: a group of two scenes in the park, an ignored group, a loose scene.
QList<Renglon> guion()
{
    // Ana appears in three ways: linked in s1 and s3, and with a null id in s2, where her name has
    // to serve. s5 belongs to g1 but is omitted, and s4 has no location id.
    const QJsonArray anaYBeto {elemento(u"c-ana"_s, u"Ana"_s), elemento(u"c-beto"_s, u"Beto"_s)};
    return {
        escena(u"s1"_s, u"EXT. <b>PARQUE</b> - DÍA"_s,
               {{"grupoEscenas", "g1"},
                {"locacionCatalogoId", "l-parque"},
                {"elementosDesglose", anaYBeto}}),
        Renglon(u"a1"_s, u"action"_s, {Tramo {u"Pasan."_s, {}}}),
        escena(u"s2"_s, u"EXT. PARQUE - NOCHE"_s,
               {{"grupoEscenas", "g1"},
                {"locacionCatalogoId", "l-parque"},
                {"elementosDesglose", QJsonArray {elemento(QJsonValue(), u"Ana"_s)}}}),
        escena(u"s3"_s, u"INT. <i>CASA</i> - DÍA"_s,
               {{"grupoEscenas", "g2"},
                {"locacionCatalogoId", "l-casa"},
                {"elementosDesglose", QJsonArray {elemento(u"c-ana"_s, u"Ana"_s)}}}),
        escena(u"s4"_s, u"INT. CASA - NOCHE"_s,
               {{"grupoEscenas", "g2"},
                {"elementosDesglose", QJsonArray {elemento(u"c-beto"_s, u"Beto"_s)}}}),
        escena(u"s5"_s, u"EXT. PARQUE - TARDE"_s,
               {{"grupoEscenas", "g1"}, {"omitida", true}, {"locacionCatalogoId", "l-parque"}}),
    };
}

// g1 is an ordinary group; g2 is marked as ignored, so its scenes s3 and s4 stand alone.
const QJsonObject configuracion {
    {"grupos_escenas",
     QJsonArray {QJsonObject {{"id", "g1"}}, QJsonObject {{"id", "g2"}, {"ignorado", true}}}}};

// Neither "l-casa" nor "c-beto" is here, which forces the fallback to the heading and to the
// written name. The record without an id must not be matched by elements that lack a usable one.
const QList<QJsonObject> catalogo {
    {{"id", "l-parque"}, {"nombre", "Parque"}, {"categoria", "Locaciones"}},
    {{"id", "c-ana"}, {"nombre", "Ana"}, {"categoria", "Reparto"}},
    {{"nombre", "Sin id"}, {"categoria", "Reparto"}},
};

} // namespace

class tst_Disponibilidad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key drops tags, a note in parentheses and outer blanks, and is in capitals. Accents,
    // punctuation and inner spaces stay, so "José" and "Jose" are different people.
    void normalizar_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::newRow("etiquetas, nota y blancos") << u"<b>Ana</b> (V.O.)  "_s << u"ANA"_s;
        QTest::newRow("acentos quedan") << u"José"_s << u"JOSÉ"_s;
        QTest::newRow("sin acento es otra") << u"Jose"_s << u"JOSE"_s;
        QTest::newRow("espacios interiores") << u"  María   José "_s << u"MARÍA   JOSÉ"_s;
        QTest::newRow("puntuación queda") << u"Dr. Gómez-Paz"_s << u"DR. GÓMEZ-PAZ"_s;
        // Nothing is left once the note is removed, so the key is empty.
        QTest::newRow("solo una nota") << u"(O.S.)"_s << u""_s;
    }

    void normalizar()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QCOMPARE(Disponibilidad::normalizar(nombre), clave);
    }

    // Asking for s2 gives s1 and s2 in script order: the action line between them and the omitted
    // s5 are left out. An unknown id gives an empty list rather than an error.
    void miembros_data()
    {
        QTest::addColumn<QString>("escenaId");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("grupo: sus escenas sin las omitidas") << u"s2"_s << QStringList {"s1", "s2"};
        QTest::newRow("grupo ignorado: la escena sola") << u"s4"_s << QStringList {"s4"};
        QTest::newRow("id desconocido") << u"zz"_s << QStringList {};
    }

    void miembros()
    {
        QFETCH(QString, escenaId);
        QFETCH(QStringList, ids);
        QStringList leidos;
        for (const Renglon &r : Disponibilidad::miembros(escenaId, guion(), configuracion))
            leidos.append(r.id);
        QCOMPARE(leidos, ids);
    }

    // When the configuration has no usable list, g1 is unknown, and s1 comes back alone although
    // s2 carries the same group id.
    void unGrupoDeIdDesconocidoEsSuEscena()
    {
        const QJsonObject sinGrupos {{"grupos_escenas", "no es una lista"}};
        const QList<Renglon> lista = Disponibilidad::miembros(u"s1"_s, guion(), sinGrupos);
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().id, u"s1"_s);
    }

    // Each row gives an availability document, a scene and a day, then the locations and people
    // expected in conflict. Groups apply here as well, so asking about s1 or s2 examines both
    // scenes.
    void conflictos_data()
    {
        QTest::addColumn<QJsonObject>("documento");
        QTest::addColumn<QString>("escenaId");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QStringList>("locaciones");
        QTest::addColumn<QList<Persona>>("reparto");

        // Both ends of a window belong to it: the 1st and the 10th are free, while February 28th
        // and March 11th are in conflict.
        const char *ventana = R"({"locaciones": {"l-parque": [{"desde": "2025-03-01",
                                                               "hasta": "2025-03-10"}]}})";
        QTest::newRow("un día antes de la ventana") << json(ventana) << u"s1"_s << u"2025-02-28"_s
                                                    << QStringList {"Parque"} << QList<Persona> {};
        QTest::newRow("un día después de la ventana")
            << json(ventana) << u"s1"_s << u"2025-03-11"_s << QStringList {"Parque"}
            << QList<Persona> {};
        QTest::newRow("primer día libre")
            << json(ventana) << u"s1"_s << u"2025-03-01"_s << QStringList {} << QList<Persona> {};
        QTest::newRow("último día libre")
            << json(ventana) << u"s1"_s << u"2025-03-10"_s << QStringList {} << QList<Persona> {};
        // The null string stands for a scene without a day, which cannot conflict with anything.
        QTest::newRow("sin fecha")
            << json(ventana) << u"s1"_s << QString() << QStringList {} << QList<Persona> {};
        // Limits are compared as plain text, with no date parsing: "c" lies between "b" and "d",
        // and "e" in the next row does not. Dates written year first sort correctly this way.
        QTest::newRow("ventanas que no son fechas se comparan como textos")
            << json(R"({"locaciones": {"l-parque": [{"desde": "b", "hasta": "d"}]}})") << u"s1"_s
            << u"c"_s << QStringList {} << QList<Persona> {};
        QTest::newRow("fuera de ventanas que no son fechas")
            << json(R"({"locaciones": {"l-parque": [{"desde": "b", "hasta": "d"}]}})") << u"s1"_s
            << u"e"_s << QStringList {"Parque"} << QList<Persona> {};
        // An empty list of windows means no restriction, not a place that is closed on every day.
        QTest::newRow("lista vacía: nunca en conflicto")
            << json(R"({"locaciones": {"l-parque": []}})") << u"s1"_s << u"2025-03-11"_s
            << QStringList {} << QList<Persona> {};
        // s1 and s2 both point to l-parque, yet the place is reported once, under its catalogue
        // name instead of either heading.
        QTest::newRow("locación de dos miembros, una vez, con su nombre del catálogo")
            << json(R"({"locaciones": {"l-parque": [{"desde": "2025-01-01",
                                                     "hasta": "2025-01-02"}]}})")
            << u"s2"_s << u"2025-03-05"_s << QStringList {"Parque"} << QList<Persona> {};
        // l-casa is not in the catalogue, so the scene's own heading names it, without its italic
        // tags.
        QTest::newRow("sin entrada en el catálogo: el encabezado sin etiquetas")
            << json(R"({"locaciones": {"l-casa": [{"desde": "2025-01-01",
                                                   "hasta": "2025-01-02"}]}})")
            << u"s3"_s << u"2025-03-05"_s << QStringList {"INT. CASA - DÍA"} << QList<Persona> {};
        // An entry by id settles the matter even when it is empty: the "no" under her name is not
        // consulted, and an empty map restricts nothing.
        QTest::newRow("entrada vacía por id: nada aunque el nombre diga no")
            << json(R"({"reparto": {"porId": {"c-ana": {}},
                                    "porNombre": {"ANA": {"2025-03-05": "no"}}}})")
            << u"s3"_s << u"2025-03-05"_s << QStringList {} << QList<Persona> {};
        QTest::newRow("por id manda sobre el nombre")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-05": "si"}},
                                    "porNombre": {"ANA": {"2025-03-05": "no"}}}})")
            << u"s3"_s << u"2025-03-05"_s << QStringList {} << QList<Persona> {};
        // Without an entry by id the lookup moves on to the normalised name, here "ANA".
        QTest::newRow("por nombre cuando no hay entrada por id")
            << json(R"({"reparto": {"porNombre": {"ANA": {"2025-03-05": "no"}}}})") << u"s3"_s
            << u"2025-03-05"_s << QStringList {}
            << QList<Persona> {{u"ANA"_s, Estado::noDisponible}};
        // Just the exact text "si" marks a day as available. A capital or an accent leaves the day
        // unmarked, which still counts as a conflict, though a milder one than "no".
        QTest::newRow("Si con mayúscula: sin marcar")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-05": "Si"}}}})") << u"s3"_s
            << u"2025-03-05"_s << QStringList {} << QList<Persona> {{u"ANA"_s, Estado::sinMarcar}};
        QTest::newRow("sí con acento: sin marcar")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-05": "sí"}}}})") << u"s3"_s
            << u"2025-03-05"_s << QStringList {} << QList<Persona> {{u"ANA"_s, Estado::sinMarcar}};
        // The counterpart of the empty map: once a person has marked some day, a day without a
        // mark is reported.
        QTest::newRow("fecha sin marca en un mapa con días: sin marcar")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-06": "si"}}}})") << u"s3"_s
            << u"2025-03-05"_s << QStringList {} << QList<Persona> {{u"ANA"_s, Estado::sinMarcar}};
        // s1 holds Ana by catalogue id (unmarked there) and Beto; s2 holds Ana again, unlinked,
        // marked "no" under her name: one entry for Ana, in the first place, not available.
        QTest::newRow("sin marcar en un miembro, no en otro: una vez, en su primer lugar")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-06": "si"},
                                              "c-beto": {"2025-03-06": "si"}},
                                    "porNombre": {"ANA": {"2025-03-05": "no"}}}})")
            << u"s2"_s << u"2025-03-05"_s << QStringList {}
            << QList<Persona> {{u"ANA"_s, Estado::noDisponible}, {u"BETO"_s, Estado::sinMarcar}};
        // Beto is in s4, which shares the ignored g2 with s3, so his "no" does not reach s3.
        QTest::newRow("grupo ignorado: solo su escena")
            << json(R"({"reparto": {"porId": {"c-beto": {"2025-03-05": "no"}}}})") << u"s3"_s
            << u"2025-03-05"_s << QStringList {} << QList<Persona> {};
        // A mark that is not text invalidates the whole table by id, not just its own entry, so
        // Beto's well-formed "no" is lost with it.
        QTest::newRow("un número en porId vacía la tabla entera")
            << json(R"({"reparto": {"porId": {"c-ana": {"2025-03-05": 1},
                                              "c-beto": {"2025-03-05": "no"}}}})")
            << u"s1"_s << u"2025-03-05"_s << QStringList {} << QList<Persona> {};
    }

    void conflictos()
    {
        QFETCH(QJsonObject, documento);
        QFETCH(QString, escenaId);
        QFETCH(QString, fecha);
        QFETCH(QStringList, locaciones);
        QFETCH(QList<Persona>, reparto);

        const Disponibilidad disponibilidad = Disponibilidad::desdeJson(documento);
        const QList<Renglon> lineas = Disponibilidad::miembros(escenaId, guion(), configuracion);
        // Tells null from empty: a null string becomes "no day", whereas an empty one would be
        // passed on as a day.
        const std::optional<QString> dia
            = fecha.isNull() ? std::nullopt : std::optional<QString>(fecha);
        const Conflictos resultado = disponibilidad.conflictos(lineas, dia, catalogo);
        QCOMPARE(resultado.locaciones, locaciones);
        QCOMPARE(resultado.reparto, reparto);
        QCOMPARE(resultado.vacio(), locaciones.isEmpty() && reparto.isEmpty());
    }

    // An element with no text "catalogoId" is not the catalogue record that lacks an id: it is
    // named as the scene writes it.
    void unElementoSinCatalogoSeLlamaComoSeEscribe()
    {
        // Covers two unusable ids, a null and a number; both people have to be looked up by name.
        const Renglon linea = escena(u"s9"_s, u"INT. BAR - DÍA"_s,
                                     {{"elementosDesglose",
                                       QJsonArray {elemento(QJsonValue(), u"Carla (O.S.)"_s),
                                                   elemento(QJsonValue(7), u"Dino"_s)}}});
        const Disponibilidad disponibilidad = Disponibilidad::desdeJson(
            json(R"({"reparto": {"porNombre": {"CARLA": {"2025-03-05": "no"},
                                               "DINO": {"2025-03-04": "si"}}}})"));
        const Conflictos resultado = disponibilidad.conflictos({linea}, u"2025-03-05"_s, catalogo);
        // The note is ignored in the lookup but kept in the name shown: "CARLA (O.S.)" is found
        // under "CARLA". Dino has a mark on another day, so he is unmarked on this one.
        QCOMPARE(resultado.reparto,
                 (QList<Persona> {{u"CARLA (O.S.)"_s, Estado::noDisponible},
                                  {u"DINO"_s, Estado::sinMarcar}}));
    }

    // The category is compared with its capital letter. With "reparto" in lower case the element
    // does not count as cast, although its id has a "no" for that very day.
    void otrasCategoriasNoCuentan()
    {
        const Renglon linea = escena(
            u"s9"_s, u"INT. BAR - DÍA"_s,
            {{"elementosDesglose", QJsonArray {elemento(u"c-ana"_s, u"Ana"_s, u"reparto"_s)}}});
        const Disponibilidad disponibilidad = Disponibilidad::desdeJson(
            json(R"({"reparto": {"porId": {"c-ana": {"2025-03-05": "no"}}}})"));
        QVERIFY(disponibilidad.conflictos({linea}, u"2025-03-05"_s, catalogo).vacio());
    }

    // One sentence per conflict, joined by single spaces: places first, then people, each group in
    // its own order. Without conflicts the text is empty.
    void textos_data()
    {
        QTest::addColumn<Conflictos>("conflictos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("nada") << Conflictos {} << QString();
        QTest::newRow("locación y persona")
            << Conflictos {{u"Parque"_s}, {{u"ANA"_s, Estado::noDisponible}}}
            << u"Locación Parque fuera de su disponibilidad. ANA no está disponible."_s;
        QTest::newRow("sin marcar") << Conflictos {{}, {{u"BETO"_s, Estado::sinMarcar}}}
                                    << u"BETO no marcó ese día como disponible."_s;
        QTest::newRow("locaciones primero, cada una en su orden")
            << Conflictos {{u"Parque"_s, u"Casa"_s},
                           {{u"ANA"_s, Estado::sinMarcar}, {u"BETO"_s, Estado::noDisponible}}}
            << u"Locación Parque fuera de su disponibilidad. Locación Casa fuera de su "
               u"disponibilidad. ANA no marcó ese día como disponible. BETO no está disponible."_s;
    }

    void textos()
    {
        QFETCH(Conflictos, conflictos);
        QFETCH(QString, texto);
        QCOMPARE(conflictos.texto(), texto);
    }

    // Merging keeps what is already there and in its place, and appends what is new. Ana stays
    // first and not available although the other side has her as merely unmarked; Parque is not
    // repeated, and Casa and Beto go to the end.
    void unirNoRebajaUnNoDisponible()
    {
        Conflictos uno {{u"Parque"_s}, {{u"ANA"_s, Estado::noDisponible}}};
        uno.unir({{u"Parque"_s, u"Casa"_s},
                  {{u"BETO"_s, Estado::sinMarcar}, {u"ANA"_s, Estado::sinMarcar}}});
        QCOMPARE(uno.locaciones, (QStringList {u"Parque"_s, u"Casa"_s}));
        QCOMPARE(
            uno.reparto,
            (QList<Persona> {{u"ANA"_s, Estado::noDisponible}, {u"BETO"_s, Estado::sinMarcar}}));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Disponibilidad)
#include "tst_Disponibilidad.moc"
