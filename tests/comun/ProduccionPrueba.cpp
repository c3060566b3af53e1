/*
 * Builds two productions in memory for tests: a small one written out by hand, whose scenes carry
 * the special cases, and a large one computed from the benchmark script. The helpers shape
 * headings, breakdown elements, catalogue entries and scene rows as plain data. The pieces are
 * tied together by id: an element's catalogoId names a catalogue entry and a row's id names a
 * heading, so a change on one side must be made on the other too.
 */
#include "ProduccionPrueba.h"

#include "Guion120.h"

#include <QJsonArray>

namespace {

Renglon encabezado(const QString &id, const QString &texto, const QJsonObject &resto)
{
    return Renglon(id, QStringLiteral("scene_heading"), {Tramo {texto, {}}}, std::nullopt, resto);
}

Renglon accion(const QString &id, const QString &texto)
{
    return Renglon(id, QStringLiteral("action"), {Tramo {texto, {}}});
}

// The id is made from the catalogue id and the text, so c2 with "BRUNO" gives "el-c2-BRUNO" in
// both s3 and s12: it does not identify an element across the whole production.
QJsonObject elemento(const QString &categoria, const QString &catalogoId, const QString &texto)
{
    QJsonObject e {{"id", QStringLiteral("el-%1-%2").arg(catalogoId, texto)},
                   {"categoria", categoria},
                   {"texto", texto}};
    // An element outside the catalogue has no catalogoId key at all, rather than an empty one;
    // "linterna" in s14 is such a case.
    if (!catalogoId.isEmpty())
        e.insert("catalogoId", catalogoId);
    return e;
}

QJsonObject entrada(const QString &id, const QString &categoria, const QString &nombre,
                    const QString &personajeId = {})
{
    QJsonObject e {{"id", id}, {"categoria", categoria}, {"nombre", nombre}};
    // The key is left out when there is no number, as for FAUSTO. It is kept as text so that it
    // can also hold DIEGO's "x".
    if (!personajeId.isEmpty())
        e.insert("personajeId", personajeId);
    return e;
}

FilaEscena fila(const QString &id, const QString &numero, const QString &locacion, qint64 octavos,
                const QString &clave)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.locacion = locacion;
    f.octavos = octavos;
    f.clave = clave;
    return f;
}

// "INT. CASA DE ANA - NOCHE" gives "CASA DE ANA", as the scene index reads a heading.
QString locacionDe(const QString &texto)
{
    QString resto = texto.trimmed();
    const qsizetype punto = resto.indexOf(u'.');
    // A dot counts as the end of the INT. or EXT. prefix only within the first eight characters; a
    // later one belongs to the name of the place. In the example above it is at 3, so the text
    // goes on from 4.
    if (punto >= 0 && punto < 8)
        resto = resto.mid(punto + 1);
    // The last separator is the one before the time of day: "INT. CASA - PATIO - NOCHE" keeps
    // "CASA - PATIO". Without a separator nothing is cut from the end.
    const qsizetype guion = resto.lastIndexOf(QStringLiteral(" - "));
    if (guion >= 0)
        resto = resto.left(guion);
    return resto.trimmed().toUpper();
}

} // namespace

// Returns the first match as a pointer into renglones, so writing through it changes this
// production. It holds only until lines are added or removed, or the list is replaced.
Renglon *ProduccionPrueba::linea(const QString &id)
{
    for (Renglon &r : renglones) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

ProduccionPrueba ProduccionPrueba::pequena()
{
    ProduccionPrueba p;
    p.titulo = QStringLiteral("La casa de Ana");
    // Duplicates and banners share one order scale with the headings' ordenCalendario. On 5
    // February COMIDA (2) falls between s3 (1) and s4 (3); on the 6th the duplicate d7 (3) falls
    // between s12 (2) and s8 (4). Renumbering a scene can therefore move these as well.
    p.configuracion = QJsonObject {
        {"calendario_fecha_inicio_prod", "2024-02-05"},
        {"unidades",
         QJsonArray {QJsonObject {{"id", "u_1"},
                                  {"nombre", "1ª unidad"},
                                  {"abreviatura", "1U"},
                                  {"color", "#71717a"}},
                     QJsonObject {{"id", "u_2"},
                                  {"nombre", "2ª unidad"},
                                  {"abreviatura", "2U"},
                                  {"color", "#2563eb"}}}},
        {"grupos_escenas",
         QJsonArray {QJsonObject {{"id", "g1"}, {"nombre", "Persecución"}, {"color", "#93c5fd"}}}},
        {"calendario_duplicados",
         QJsonArray {QJsonObject {{"id", "d7"},
                                  {"escenaId", "s7"},
                                  {"sufijo", "B"},
                                  {"fecha", "2024-02-06"},
                                  {"orden", 3}}}},
        {"calendario_banners",
         QJsonArray {QJsonObject {{"id", "b1"},
                                  {"texto", "COMIDA"},
                                  {"fecha", "2024-02-05"},
                                  {"orden", 2},
                                  {"tiempoEstimado", "1:00"}},
                     QJsonObject {{"id", "b2"},
                                  {"texto", "Traslado"},
                                  {"fecha", "2024-02-05"},
                                  {"orden", 5},
                                  {"archivado", true}},
                     QJsonObject {{"id", "b3"},
                                  {"texto", "Ensayo general"},
                                  {"fecha", "2024-02-08"},
                                  {"orden", 1}}}},
    };

    // Takes resto by value and adds the date and order to that copy. The headings that do not go
    // through it, s11, s13 and s14, have neither key.
    const auto dia = [](const QString &fecha, int orden, QJsonObject resto = {}) {
        resto.insert("fechaRodaje", fecha);
        resto.insert("ordenCalendario", orden);
        return resto;
    };
    // c1 is "ANA MARÍA" here and "ANA" in s7, so the cast member can be recognised by catalogue id
    // but not by text.
    const QJsonArray reparto35 {elemento("Reparto", "c1", "ANA MARÍA"),
                                elemento("Reparto", "c2", "BRUNO")};
    // In group g1 only s12 carries a date; s14 is tied to that day by the shared grupoEscenas.
    // Their times, 0:45 and 1:20, add up to 2:05, and their lengths, 3 and 5 eighths, to one page.
    p.renglones = {
        encabezado("s3", "INT. CASA DE ANA - DÍA",
                   dia("2024-02-05", 1,
                       {{"locacionCatalogoId", "l1"},
                        {"resumen", "Ana despierta"},
                        {"elementosDesglose", reparto35}})),
        accion("a3", "Ana abre los ojos."),
        encabezado("s4", "EXT. CASA - DÍA",
                   dia("2024-02-05", 3,
                       {{"elementosDesglose",
                         QJsonArray {elemento("Reparto", "c3", "CARLA"),
                                     elemento("Extras", "x1", "  12 figurantes")}}})),
        encabezado("s5", "INT. Casa - DÍA",
                   dia("2024-02-05", 4,
                       {{"elementosDesglose",
                         QJsonArray {elemento("Reparto", "c4", "DIEGO"),
                                     elemento("Reparto", "c5", "ELENA"),
                                     elemento("Reparto", "c6", "FAUSTO")}}})),
        encabezado("s6", "INT. COCINA - NOCHE",
                   dia("2024-02-05", 6, {{"archivadoCalendario", true}})),
        encabezado("s7", "EXT. CALLE - NOCHE",
                   dia("2024-02-06", 1,
                       {{"tiempoRodaje", "0:30"},
                        {"elementosDesglose", QJsonArray {elemento("Reparto", "c1", "ANA")}}})),
        encabezado("s8", "EXT. AZOTEA - NOCHE", dia("2024-02-06", 4, {{"unidad", "u_2"}})),
        encabezado("s9", "INT. OFICINA - DÍA", dia("2024-02-07", 1, {{"tiempoRodaje", "1:00"}})),
        encabezado("s10", "INT. OFICINA - NOCHE", dia("2024-02-07", 2, {{"tiempoRodaje", "0:30"}})),
        encabezado("s11", "EXT. PARQUE - DÍA", {}),
        encabezado("s12", "EXT. AVENIDA - NOCHE",
                   dia("2024-02-06", 2,
                       {{"grupoEscenas", "g1"},
                        {"resumen", "X"},
                        {"tiempoRodaje", "0:45"},
                        {"elementosDesglose",
                         QJsonArray {elemento("Props", "p1", "revólver"),
                                     elemento("Reparto", "c2", "BRUNO")}}})),
        encabezado("s13", "INT. SÓTANO - NOCHE", {{"unidad", "u_2"}}),
        encabezado("s14", "EXT. AVENIDA - NOCHE",
                   {{"grupoEscenas", "g1"},
                    {"resumen", ""},
                    {"tiempoRodaje", "1:20"},
                    {"elementosDesglose",
                     QJsonArray {elemento("Props", "p1", "el revólver"),
                                 elemento("Props", "", "linterna")}}}),
    };

    // The cast numbers tell a numeric sort from a text sort: as numbers they run 1, 2, 3, 10,
    // while as text 10 comes before 2.
    p.catalogo = {
        entrada("c1", "Reparto", "ANA MARÍA", "3"), entrada("c2", "Reparto", "BRUNO", "10"),
        entrada("c3", "Reparto", "CARLA", "2"),     entrada("c4", "Reparto", "DIEGO", "x"),
        entrada("c5", "Reparto", "ELENA", "1"),     entrada("c6", "Reparto", "FAUSTO"),
        entrada("p1", "Props", "revólver"),         entrada("x1", "Extras", "figurantes"),
        entrada("l1", "Locaciones", "Casa de Ana"),
    };

    // The locations are typed in rather than taken from locacionDe, which would turn "Casa" into
    // "CASA" and lose the difference between s4 and s5. On 5 February s3, s4 and s5 make 4 + 2 + 2
    // = 8 eighths, one page; the archived s6 would add 3.
    p.filas = {
        fila("s3", "3", "CASA DE ANA", 4, "int-dia"), fila("s4", "4", "CASA", 2, "ext-dia"),
        fila("s5", "5", "Casa", 2, "int-dia"),        fila("s6", "6", "COCINA", 3, "int-noche"),
        fila("s7", "7", "CALLE", 6, "ext-noche"),     fila("s8", "8", "AZOTEA", 2, "ext-noche"),
        fila("s9", "9", "OFICINA", 8, "int-dia"),     fila("s10", "10", "OFICINA", 8, "int-noche"),
        fila("s11", "11", "PARQUE", 1, "ext-dia"),    fila("s12", "12", "AVENIDA", 3, "ext-noche"),
        fila("s13", "13", "SÓTANO", 5, "int-noche"),  fila("s14", "14", "AVENIDA", 5, "ext-noche"),
    };
    // The last value cannot be parsed as a colour, which puts s7, s8, s12 and s14 in the case of a
    // bad setting.
    p.colores = {{"int-dia", "#ffff00"},
                 {"ext-dia", "#00ff00"},
                 {"int-noche", "#0000ff"},
                 {"ext-noche", "no es un color"}};
    return p;
}

ProduccionPrueba ProduccionPrueba::grande()
{
    return grande(24, 40);
}

// Fills the catalogue first, then gives each heading of the script its elements, date, order and
// row. reparto must be above zero, because the choice of cast takes a remainder by it.
ProduccionPrueba ProduccionPrueba::grande(int dias, int reparto)
{
    ProduccionPrueba p;
    p.titulo = QStringLiteral("Guion de ciento veinte páginas");
    p.configuracion = QJsonObject {{"calendario_fecha_inicio_prod", "2024-03-04"}};
    for (int i = 1; i <= reparto; ++i) {
        p.catalogo.append(entrada(QStringLiteral("rep%1").arg(i), "Reparto",
                                  QStringLiteral("PERSONAJE %1").arg(i), QString::number(i)));
    }
    for (int i = 1; i <= 30; ++i)
        p.catalogo.append(entrada(QStringLiteral("prop%1").arg(i), "Props",
                                  QStringLiteral("utilería %1").arg(i)));
    p.catalogo.append(entrada("extras", "Extras", "figurantes"));

    p.renglones = guion120();
    // The positions are gathered beforehand because the length of a scene depends on where the
    // next heading is. The loop below edits lines in place without adding any, so the positions
    // stay right.
    QList<qsizetype> encabezados;
    for (qsizetype i = 0; i < p.renglones.size(); ++i) {
        if (p.renglones.at(i).tipo == u"scene_heading")
            encabezados.append(i);
    }
    const qsizetype total = encabezados.size();
    // Must match calendario_fecha_inicio_prod above. Scene n falls n * dias / total days later, in
    // whole division: with 60 scenes and 24 days, scenes 0 to 2 get day 0, scene 3 gets day 1 and
    // scene 59 gets day 23. The days are consecutive, weekends included.
    const QDate inicio(2024, 3, 4);
    for (qsizetype n = 0; n < total; ++n) {
        const qsizetype indice = encabezados.at(n);
        // The last scene has no heading after it and runs to the end of the script.
        const qsizetype siguiente = n + 1 < total ? encabezados.at(n + 1) : p.renglones.size();
        Renglon &linea = p.renglones[indice];
        QJsonArray elementos;
        for (int k = 0; k < 4; ++k) {
            // The remainder plus 1 stays within the catalogued ids, rep1 up to reparto. With 40
            // members scene 0 gets 1, 8, 15 and 22, and scene 1 gets 4, 11, 18 and 25. A small
            // cast can repeat someone within a scene: with 7 the four picks are the same person.
            const int actor = int((n * 3 + k * 7) % reparto) + 1;
            elementos.append(elemento("Reparto", QStringLiteral("rep%1").arg(actor),
                                      QStringLiteral("PERSONAJE %1").arg(actor)));
        }
        elementos.append(elemento("Props", QStringLiteral("prop%1").arg(n % 30 + 1), "utilería"));
        // One scene in five has extras, and their number cycles through 0, 5, 10 and 15.
        if (n % 5 == 0)
            elementos.append(
                elemento("Extras", "extras", QStringLiteral("%1 figurantes").arg(n % 20)));
        linea.resto.insert("elementosDesglose", elementos);
        // Spread evenly, so each day gets a scene while there are at least as many scenes.
        linea.resto.insert("fechaRodaje", inicio.addDays(n * dias / total).toString(Qt::ISODate));
        // The order runs on through the whole script instead of restarting each day; it still
        // rises within a day.
        linea.resto.insert("ordenCalendario", int(n));
        // About three lines of script to the eighth: a length close enough for reports to add up.
        const qint64 octavos = std::max<qint64>(1, (siguiente - indice) / 3);
        // Scene numbers start at 1 although n starts at 0. The type alternates by position and is
        // not read from the heading, so it may disagree with INT. or EXT.
        p.filas.append(fila(linea.id, QString::number(n + 1), locacionDe(linea.texto()), octavos,
                            n % 2 ? "int-dia" : "ext-noche"));
    }
    p.colores = {{"int-dia", "#fef08a"}, {"ext-noche", "#1e3a8a"}};
    return p;
}
