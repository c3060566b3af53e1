/*
 * Checks how a script session accepts or rejects the proposals kept inside its lines, and how it
 * accepts a word for the script. The table cases call the static SesionGuion::resolver on a plain
 * list of lines, with no session involved. The session cases store a script in the test service,
 * open it, resolve, and then compare the lines, the remote version and the reports the service
 * received. Small helpers build the proposal records and flatten lines to short strings for
 * comparison. The session cases share the environment in m_entorno, reset before each test, and
 * the account token held by Cuenta::shared(). Sending is asynchronous, so whatever reaches the
 * service is polled for up to ten seconds.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"

#include "RegistroPruebas.h"

#include <QRegularExpression>
#include <QTest>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// No automatic save happens within a test.
constexpr SesionGuion::EsperasGuardado sinGuardar {60s, 200ms, 1000ms};

// Compared word for word with the notice the session sets, so a change to that wording has to be
// made here too.
const QString avisoSoloEscritores
    = QStringLiteral("Sólo quien puede editar el guion acepta o rechaza sugerencias.");

// Builds a line as one span without formatting. `resto` holds the record's other keys, which is
// where the proposals travel.
Renglon linea(const QString &id, const QString &texto, const QJsonObject &resto = {},
              const QString &tipo = QStringLiteral("action"))
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// Builds the record of a proposed new line. An `autor` of 0 leaves "autorId" out instead of
// storing 0, and an empty `tipo` leaves "elTipo" out; once accepted, such a line is expected to
// become an "action".
QJsonObject nueva(const QString &id, const QString &texto, qint64 autor = 0,
                  const QString &tipo = {})
{
    QJsonObject entrada {
        {"id", id}, {"texto", texto}, {"autorNombre", "Alguien"}, {"fecha", "2026-03-01"}};
    if (autor)
        entrada.insert("autorId", autor);
    if (!tipo.isEmpty())
        entrada.insert("elTipo", tipo);
    return entrada;
}

// Builds a proposal about an existing line, "cambio" or "borrar". The id comes from the text, so
// "Sale Ana." gives "p-Sale Ana.", which the tables rely on to name the resolved proposal.
QJsonObject propuesta(const QString &tipo, const QString &texto, qint64 autor = 0)
{
    QJsonObject p {{"id", QString("p-" + texto)},
                   {"tipo", tipo},
                   {"texto", texto},
                   {"autorNombre", "Alguien"},
                   {"fecha", "2026-03-01"}};
    if (autor)
        p.insert("autorId", autor);
    return p;
}

// Puts the proposed new lines into `resto`, in the given order. Nest it with conPropuesta() to
// give one line both kinds of proposal.
QJsonObject conNuevas(const QList<QJsonObject> &nuevas, QJsonObject resto = {})
{
    QJsonArray lista;
    for (const QJsonObject &n : nuevas)
        lista.append(n);
    resto.insert("propuestasNuevas", lista);
    return resto;
}

QJsonObject conPropuesta(const QJsonObject &p, QJsonObject resto = {})
{
    resto.insert("propuesta", p);
    return resto;
}

// One line as "id|tipo|texto", then " +" and the ids of its proposed new lines when it has the
// key, and " *" when it has a proposed change.
QString describir(const Renglon &renglon)
{
    QString texto = renglon.id + u'|' + renglon.tipo + u'|' + renglon.texto();
    // Tests for the key and not for a non-empty list, so an empty list left behind shows as a bare
    // " +" and fails the comparison. An entry that is not an object gives an empty id: a list of
    // n1 and the number 3 reads " +n1,".
    if (renglon.resto.contains("propuestasNuevas")) {
        QStringList ids;
        for (const QJsonValue &n : renglon.resto.value("propuestasNuevas").toArray())
            ids.append(n.toObject().value("id").toString());
        texto += " +" + ids.join(u',');
    }
    if (renglon.resto.contains("propuesta"))
        texto += " *";
    return texto;
}

QStringList describir(const QList<Renglon> &renglones)
{
    QStringList lista;
    for (const Renglon &renglon : renglones)
        lista.append(describir(renglon));
    return lista;
}

// The element records of a script whose lines carry proposals.
QJsonArray elementosDe(const QList<Renglon> &renglones)
{
    QJsonArray lista;
    for (const Renglon &renglon : renglones)
        lista.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
    return lista;
}

// Reads the body of a recorded request, which is kept as JSON text under "cuerpo". Text that does
// not parse gives an empty object, so the comparison fails instead of the test breaking off.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

} // namespace

// Suggestions in the session: resolving proposals inside the lines, applying them as an edit and
// telling the service whose proposals were resolved; and accepting a word for the script.
class tst_SesionGuionPropuestas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // A second author besides Beto, so tests can tell which author a report names. init() replaces
    // her before each test, so read her id inside the test.
    ServicioPrueba::Usuario m_carla;

    // Opens the script under the current token and then lengthens the waits. Do this before any
    // edit, or a save could be scheduled with the usual waits.
    std::unique_ptr<SesionGuion> abrir(const QString &codigo)
    {
        auto sesion = E::abrir(codigo);
        sesion->setEsperasGuardado(sinGuardar);
        return sesion;
    }

    // A script of Ana's (unless `extra` names another owner) with the given lines, proposals
    // included; its owner opens it once, which seeds the shared document.
    QString crearGuion(const QList<Renglon> &lineas, QJsonObject extra = {})
    {
        // The owner decides which token opens the script below, so it has to be settled first.
        if (!extra.contains("dueno"))
            extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Prueba");
        extra.insert("contenido", elementosDe(lineas));
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        // The script must be opened once by its owner, even when the test itself runs as a mere
        // reader. The current token is therefore set aside, replaced for that one opening, and put
        // back before returning.
        const QString token = Cuenta::shared().token().value_or(QString());
        // Only Beto is recognised as another owner; for any other id Ana's token is used. A test
        // with a third owner needs a new case here.
        Cuenta::shared().setToken(extra.value("dueno").toInteger() == m_entorno.beto.id
                                      ? m_entorno.beto.token
                                      : m_entorno.ana.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(token);
        return codigo;
    }

    // Asks the test service for the reports it has recorded for this script. A missing key gives
    // an empty array, so callers can poll the size from 0 upwards.
    QJsonArray informes(const QString &codigo)
    {
        return m_entorno.servicio.gancho("GET", E::ruta(codigo))
            .toObject()
            .value("propuestasResueltas")
            .toArray();
    }

    // Builds the report expected for one resolved proposal. Without `texto` the key is absent,
    // which differs from an empty text when the objects are compared.
    static QJsonObject informe(qint64 autor, bool aceptada,
                               const std::optional<QString> &texto = std::nullopt)
    {
        QJsonObject cuerpo {{"autor", autor}, {"aceptada", aceptada}};
        if (texto)
            cuerpo.insert("texto", *texto);
        return cuerpo;
    }

    // The reports as a sorted list of compact JSON texts: each report is a request of its own, so
    // they may arrive in any order.
    static QStringList ordenados(const QJsonArray &lista)
    {
        // QJsonObject keeps its keys sorted, so equal reports give equal text whatever order their
        // keys were inserted in.
        QStringList textos;
        for (const QJsonValue &valor : lista)
            textos.append(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
        textos.sort();
        return textos;
    }

private Q_SLOTS:
    // iniciar() returns an error text, empty on success; a failure here stops the whole class with
    // that text as the message.
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionPropuestas"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Carla is created after the reset, since the tests need her in the fresh environment.
    void init()
    {
        m_entorno.reiniciar();
        m_carla
            = m_entorno.servicio.crearUsuario({{"nombre", "Carla"}, {"correo", "carla@t.test"}});
    }

    // ---- Resolving inside the lines

    void resolver_data()
    {
        // In each row, a `propuestaId` picks one entry of the line's "propuestasNuevas", while an
        // empty one means the line's own "propuesta". An empty `resuelta` means that nothing may
        // be resolved and that the lines must stay as they were.
        QTest::addColumn<QList<Renglon>>("lineas");
        QTest::addColumn<QString>("elementoId");
        QTest::addColumn<std::optional<QString>>("propuestaId");
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QStringList>("resultado");
        QTest::addColumn<std::optional<QString>>("resuelta");

        const Renglon escena = linea("L0", "INT. CASA - DÍA", {}, "scene_heading");
        // Only n2 names a type, so the rows show both a type that is kept and one that falls back
        // to "action".
        const QList<QJsonObject> tres {nueva("n1", "Uno", 7), nueva("n2", "Dos", 7, "dialogue"),
                                       nueva("n3", "Tres", 7)};
        const auto conTres = QList<Renglon> {escena, linea("L1", "Entra Ana.", conNuevas(tres))};
        // Used in two columns: as `propuestaId` for the line's own proposal, and as `resuelta`
        // when nothing is resolved.
        const std::optional<QString> ninguna;

        // Accepting n2 splits the list around it: n1 stays on L1, and n3 moves to the inserted
        // line. The reading order n1, n2, n3 survives; had n3 stayed on L1, it would later be
        // inserted ahead of n2.
        QTest::newRow("aceptar la segunda de tres líneas nuevas")
            << conTres << "L1" << std::optional<QString>("n2") << true
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana. +n1",
                            "n2|dialogue|Dos +n3"}
            << std::optional<QString>("n2");
        // Nothing precedes n1, so L1 loses the key altogether instead of keeping an empty list.
        QTest::newRow("aceptar la primera deja las demás en la nueva")
            << conTres << "L1" << std::optional<QString>("n1") << true
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana.",
                            "n1|action|Uno +n2,n3"}
            << std::optional<QString>("n1");
        // Nothing follows n3, so the inserted line gets no key.
        QTest::newRow("aceptar la última")
            << conTres << "L1" << std::optional<QString>("n3") << true
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana. +n1,n2",
                            "n3|action|Tres"}
            << std::optional<QString>("n3");
        // A rejection inserts no line, so there is nothing to split: n1 and n3 both stay on L1 in
        // their order.
        QTest::newRow("rechazar la del medio")
            << conTres << "L1" << std::optional<QString>("n2") << false
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana. +n1,n3"}
            << std::optional<QString>("n2");
        // The expected "L1|action|Entra Ana." has no " +", so the key itself must go, not just its
        // last entry.
        QTest::newRow("rechazar la única línea nueva quita la clave")
            << QList<Renglon> {escena, linea("L1", "Entra Ana.", conNuevas({nueva("n1", "Uno")}))}
            << "L1" << std::optional<QString>("n1") << false
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana."}
            << std::optional<QString>("n1");
        // The text is the number 3 and there is no type. The proposal is still accepted: the text
        // becomes empty and the type "action".
        QTest::newRow("una línea nueva sin tipo ni texto")
            << QList<Renglon> {linea("L1", "Entra Ana.",
                                     conNuevas({QJsonObject {{"id", "n1"}, {"texto", 3}}}))}
            << "L1" << std::optional<QString>("n1") << true
            << QStringList {"L1|action|Entra Ana.", "n1|action|"} << std::optional<QString>("n1");

        // The line keeps its id and type and takes the new text. Its proposed new lines are
        // separate proposals, so n1 has to remain open.
        QTest::newRow("aceptar un cambio conserva las líneas nuevas")
            << QList<Renglon> {escena,
                               linea("L1", "Entra Ana.",
                                     conPropuesta(propuesta("cambio", "Sale Ana."),
                                                  conNuevas({nueva("n1", "Uno")})))}
            << "L1" << ninguna << true
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Sale Ana. +n1"}
            << std::optional<QString>("p-Sale Ana.");
        // Only the proposal goes; the text of the line stays "Entra Ana.".
        QTest::newRow("rechazar un cambio")
            << QList<Renglon> {escena,
                               linea("L1", "Entra Ana.",
                                     conPropuesta(propuesta("cambio", "Sale Ana.")))}
            << "L1" << ninguna << false
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana."}
            << std::optional<QString>("p-Sale Ana.");
        // The line goes as a whole, and L2 keeps its id and text.
        QTest::newRow("aceptar un borrado")
            << QList<Renglon> {escena,
                               linea("L1", "Entra Ana.", conPropuesta(propuesta("borrar", "x"))),
                               linea("L2", "Sale.")}
            << "L1" << ninguna << true
            << QStringList {"L0|scene_heading|INT. CASA - DÍA", "L2|action|Sale."}
            << std::optional<QString>("p-x");
        // The deleted line's open proposals must not vanish with it. They are appended after those
        // of the line before, so a followed by b and c gives a,b,c, which is still the reading
        // order.
        QTest::newRow("aceptar un borrado pasa sus líneas nuevas a la anterior")
            << QList<Renglon> {linea("L0", "INT. CASA - DÍA", conNuevas({nueva("a", "A")}),
                                     "scene_heading"),
                               linea("L1", "Entra Ana.",
                                     conPropuesta(propuesta("borrar", "x"),
                                                  conNuevas({nueva("b", "B"), nueva("c", "C")})))}
            << "L1" << ninguna << true << QStringList {"L0|scene_heading|INT. CASA - DÍA +a,b,c"}
            << std::optional<QString>("p-x");
        // The line before has no list of its own, so one has to be created for b.
        QTest::newRow("la anterior sin líneas nuevas recibe la lista")
            << QList<Renglon> {escena,
                               linea("L1", "Entra Ana.",
                                     conPropuesta(propuesta("borrar", "x"),
                                                  conNuevas({nueva("b", "B")})))}
            << "L1" << ninguna << true << QStringList {"L0|scene_heading|INT. CASA - DÍA +b"}
            << std::optional<QString>("p-x");
        // No line stands before the first one to take over b, so that proposal is dropped together
        // with the line.
        QTest::newRow("el borrado de la primera línea se lleva sus líneas nuevas")
            << QList<Renglon> {linea("L0", "INT. CASA - DÍA",
                                     conPropuesta(propuesta("borrar", "x"),
                                                  conNuevas({nueva("b", "B")})),
                                     "scene_heading"),
                               linea("L1", "Entra Ana.")}
            << "L0" << ninguna << true << QStringList {"L1|action|Entra Ana."}
            << std::optional<QString>("p-x");

        // From here on the rows expect no result and unchanged lines, whether the target is
        // missing or its record is malformed.
        QTest::newRow("línea que no existe") << conTres << "nadie" << std::optional<QString>("n1")
                                             << true << describir(conTres) << ninguna;
        QTest::newRow("línea nueva que no existe")
            << conTres << "L1" << std::optional<QString>("n9") << true << describir(conTres)
            << ninguna;
        // One entry that is not an object spoils the whole list: even the well-formed n1 is not
        // resolved. The trailing comma in the expected text is the empty id of the 3.
        QTest::newRow("líneas nuevas que no son todas objetos")
            << QList<Renglon> {linea("L1", "Entra Ana.",
                                     {{"propuestasNuevas", QJsonArray {nueva("n1", "Uno"), 3}}})}
            << "L1" << std::optional<QString>("n1") << true
            << QStringList {"L1|action|Entra Ana. +n1,"} << ninguna;
        // The key is present but holds a string. It is left in place, hence the " *" in the
        // expected text.
        QTest::newRow("propuesta que no es un objeto")
            << QList<Renglon> {linea("L1", "Entra Ana.", {{"propuesta", "borrar"}})} << "L1"
            << ninguna << true << QStringList {"L1|action|Entra Ana. *"} << ninguna;
        // L1 has proposed new lines but no "propuesta", so a call without an id finds nothing to
        // resolve.
        QTest::newRow("línea sin propuesta")
            << conTres << "L1" << ninguna << true << describir(conTres) << ninguna;
    }

    // resolver() changes the list in place and returns the resolved proposal, or nothing. The copy
    // in `antes` is needed because the original is overwritten.
    void resolver()
    {
        QFETCH(QList<Renglon>, lineas);
        QFETCH(QString, elementoId);
        QFETCH(std::optional<QString>, propuestaId);
        QFETCH(bool, aceptar);
        QFETCH(QStringList, resultado);
        QFETCH(std::optional<QString>, resuelta);

        const QList<Renglon> antes = lineas;
        const std::optional<QJsonObject> p
            = SesionGuion::resolver(lineas, elementoId, propuestaId, aceptar);
        QCOMPARE(describir(lineas), resultado);
        QCOMPARE(p ? std::optional(p->value("id").toString()) : std::nullopt, resuelta);
        // describir() shows only part of a line, so a call that resolves nothing is also checked
        // against the complete lines.
        if (!resuelta)
            QCOMPARE(lineas, antes);
    }

    // The proposed text equals the text already there, and the formatting must go all the same:
    // the plain and the bold span become a single plain one. The raw HTML and the stored "html"
    // key must go too, or the bold could return when the record is written. The type, the original
    // text and unrelated keys such as "notas" stay.
    void aceptarUnCambioQuitaTodoElFormato()
    {
        Renglon conFormato("L1", "action",
                           {Tramo {"Entra ", {}}, Tramo {"Ana", {{"negrita", "true"}}}},
                           QStringLiteral("<b>raro</b>"),
                           conPropuesta(propuesta("cambio", "Entra Ana", 7),
                                        {{"html", "Entra <b>Ana</b>"}, {"notas", QJsonArray()}}));
        // The list holds its own copy, so conFormato still has the earlier values for the
        // comparison of textoOriginal.
        QList<Renglon> lineas {conFormato};

        QVERIFY(SesionGuion::resolver(lineas, "L1", std::nullopt, true));
        const Renglon &hecha = lineas.first();
        QCOMPARE(hecha.tramos, QList<Tramo>({Tramo {"Entra Ana", {}}}));
        QVERIFY(!hecha.htmlCrudo);
        QCOMPARE(hecha.textoOriginal, conFormato.textoOriginal);
        QCOMPARE(hecha.tipo, QString("action"));
        QVERIFY(!hecha.resto.contains("propuesta"));
        QVERIFY(hecha.resto.contains("notas"));
        // Nothing in the record brings the old formatting back.
        QVERIFY(
            !hecha.elemento([](const QList<Tramo> &) { return std::nullopt; }).contains("html"));
    }

    // A script may not end up without lines. Deleting the last one leaves an empty line of the
    // same type in its place, with a new id and none of the old keys, so the proposal is gone as
    // well.
    void aceptarElBorradoDeLaUnicaLinea()
    {
        QList<Renglon> lineas {linea("L0", "INT. CASA - DÍA",
                                     conPropuesta(propuesta("borrar", "x", 7)), "scene_heading")};
        const std::optional<QJsonObject> p
            = SesionGuion::resolver(lineas, "L0", std::nullopt, true);
        QVERIFY(p);
        QCOMPARE(p->value("tipo").toString(), QString("borrar"));
        QCOMPARE(lineas.size(), 1);
        const Renglon &vacia = lineas.first();
        QCOMPARE(vacia.tipo, QString("scene_heading"));
        QCOMPARE(vacia.texto(), QString());
        QVERIFY(vacia.id != "L0");
        // The new id is random, so its form is checked and not its value: an "e" and eight
        // lowercase letters or digits.
        QVERIFY(QRegularExpression("^e[a-z0-9]{8}$").match(vacia.id).hasMatch());
        QVERIFY(vacia.resto.isEmpty());
        QVERIFY(!vacia.htmlCrudo);
    }

    // ---- In the session

    void aceptarUnaLineaNuevaEnElGuion()
    {
        // Ana owns the script, and the proposals come from Beto and Carla. Accepting only n2 must
        // leave n1 and n3 open and inform Beto alone.
        const QString codigo
            = crearGuion({linea("L0", "INT. CASA - DÍA", {}, "scene_heading"),
                          linea("L1", "Entra Ana.",
                                conNuevas({nueva("n1", "Uno", m_entorno.beto.id),
                                           nueva("n2", "Dos", m_entorno.beto.id, "dialogue"),
                                           nueva("n3", "Tres", m_carla.id)}))});
        auto sesion = abrir(codigo);
        // Read after opening, so that the step counted below comes from the resolution alone.
        const int version = sesion->versionRemota();

        sesion->resolverPropuesta("L1", QStringLiteral("n2"), true);
        QCOMPARE(describir(sesion->renglones()),
                 QStringList({"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana. +n1",
                              "n2|dialogue|Dos +n3"}));
        // The lines and the version change within the call itself, so neither needs waiting for.
        // What the service holds does, and is polled below.
        QCOMPARE(sesion->versionRemota(), version + 1);
        QVERIFY(!sesion->aviso());
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        // The open proposals n1 and n3 are not lines yet, so their texts must not appear among the
        // service's lines.
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana.", "Dos"}));
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo).size(), 1, 10000);
        QCOMPARE(informes(codigo).first().toObject(), informe(m_entorno.beto.id, true, "Dos"));
    }

    // Mixes a change, three new lines and a deletion. All five must be resolved as one edit, so
    // the version rises by 1 and not by 5, and the accepted lines must end up in the order of
    // their list.
    void aceptarTodasEnOrdenDeLectura()
    {
        const qint64 ana = m_entorno.ana.id;
        const qint64 beto = m_entorno.beto.id;
        const QString codigo = crearGuion(
            {linea("L0", "INT. CASA - DÍA",
                   conPropuesta(propuesta("cambio", "INT. CASA - NOCHE", beto)), "scene_heading"),
             linea("L1", "Entra Ana.",
                   conNuevas({nueva("n1", "Uno", m_carla.id), nueva("n2", "Dos", ana),
                              nueva("n3", "Tres")})),
             linea("L2", "Sale.", conPropuesta(propuesta("borrar", "Sale.", beto)))});
        auto sesion = abrir(codigo);
        const int version = sesion->versionRemota();

        sesion->resolverTodas(true);
        QCOMPARE(describir(sesion->renglones()),
                 QStringList({"L0|scene_heading|INT. CASA - NOCHE", "L1|action|Entra Ana.",
                              "n1|action|Uno", "n2|action|Dos", "n3|action|Tres"}));
        QCOMPARE(sesion->versionRemota(), version + 1);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - NOCHE", "Entra Ana.", "Uno", "Dos", "Tres"}));

        // Ana's own proposal and the one without an author are not reported.
        const QJsonArray esperados {informe(beto, true, "INT. CASA - NOCHE"),
                                    informe(m_carla.id, true, "Uno"), informe(beto, true, "Sale.")};
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo).size(), esperados.size(), 10000);
        QCOMPARE(ordenados(informes(codigo)), ordenados(esperados));
        // Five proposals are resolved but only three requests may go out. Counting the requests
        // also reveals one that was sent without ending up among the recorded reports.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/propuesta-resuelta"), "POST"),
                 esperados.size());
    }

    // Rejecting a deletion keeps the line but not its proposed new lines, which are rejected on
    // their own. That makes four reports, each with the proposal's text: the deletion reports "x",
    // not the text of the line.
    void rechazarTodas()
    {
        const qint64 beto = m_entorno.beto.id;
        const QString codigo = crearGuion(
            {linea("L0", "INT. CASA - DÍA",
                   conPropuesta(propuesta("borrar", "x", beto),
                                conNuevas({nueva("n1", "Uno", beto), nueva("n2", "Dos", beto)})),
                   "scene_heading"),
             linea("L1", "Entra Ana.", conPropuesta(propuesta("cambio", "Sale Ana.", beto)))});
        auto sesion = abrir(codigo);

        sesion->resolverTodas(false);
        QCOMPARE(describir(sesion->renglones()),
                 QStringList({"L0|scene_heading|INT. CASA - DÍA", "L1|action|Entra Ana."}));
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo).size(), 4, 10000);
        QCOMPARE(ordenados(informes(codigo)),
                 ordenados({informe(beto, false, "x"), informe(beto, false, "Uno"),
                            informe(beto, false, "Dos"), informe(beto, false, "Sale Ana.")}));
    }

    // With nothing to resolve the version still rises by 1, so it does not prove that the lines
    // changed. Nothing may be queued for sending, no save scheduled and no report sent.
    void aceptarTodasSinPropuestas()
    {
        const QString codigo = crearGuion(
            {linea("L0", "INT. CASA - DÍA", {}, "scene_heading"), linea("L1", "Entra Ana.")});
        auto sesion = abrir(codigo);
        const QList<Renglon> antes = sesion->renglones();
        const int version = sesion->versionRemota();

        sesion->resolverTodas(true);
        QCOMPARE(sesion->renglones(), antes);
        QCOMPARE(sesion->versionRemota(), version + 1);
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->guardadoProgramado());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/propuesta-resuelta")), 0);
    }

    // A report carries at most 200 characters of the text, with an ellipsis added when it is cut:
    // 201 characters give the first 200 and "…".
    void textoDelInforme_data()
    {
        QTest::addColumn<QJsonValue>("texto");
        QTest::addColumn<std::optional<QString>>("informado");

        const QString doscientos(200, u'a');
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("200 caracteres van enteros")
            << QJsonValue(doscientos) << std::optional<QString>(doscientos);
        QTest::newRow("201 caracteres se recortan")
            << QJsonValue(doscientos + u'b') << std::optional<QString>(doscientos + u'…');
        // Characters are counted as code points. This emoji takes two UTF-16 units in a QString,
        // so 200 of them have a size() of 400 and still go whole; cutting by units would keep only
        // 100.
        QTest::newRow("un emoji es un carácter")
            << QJsonValue(emoji.repeated(201))
            << std::optional<QString>(emoji.repeated(200) + u'…');
        QTest::newRow("200 emoji van enteros")
            << QJsonValue(emoji.repeated(200)) << std::optional<QString>(emoji.repeated(200));
        // QJsonValue() is null, not undefined, so this row stores a null "texto". Like the number
        // in the next row, it must lead to a report without the key.
        QTest::newRow("sin texto") << QJsonValue() << std::optional<QString>();
        QTest::newRow("texto que no es texto") << QJsonValue(5) << std::optional<QString>();
    }

    // The proposal is written by hand because propuesta() takes only strings, and here the text
    // may be of another JSON type. It is rejected, so the line itself does not depend on that
    // text.
    void textoDelInforme()
    {
        QFETCH(QJsonValue, texto);
        QFETCH(std::optional<QString>, informado);
        QJsonObject p {{"id", "p1"}, {"tipo", "cambio"}, {"autorId", m_entorno.beto.id}};
        if (!texto.isUndefined())
            p.insert("texto", texto);
        const QString codigo = crearGuion({linea("L0", "INT. CASA - DÍA", {}, "scene_heading"),
                                           linea("L1", "Entra Ana.", conPropuesta(p))});
        auto sesion = abrir(codigo);

        sesion->resolverPropuesta("L1", std::nullopt, false);
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo).size(), 1, 10000);
        QCOMPARE(informes(codigo).first().toObject(), informe(m_entorno.beto.id, false, informado));
    }

    // Qt Test calls this before init() runs, when the ids for the test are not yet settled, so a
    // null stands for Ana's id. Undefined is a case of its own: the proposal has no "autorId" at
    // all. The string "7" must not be taken for the number 7.
    void quienNoSeInforma_data()
    {
        QTest::addColumn<QJsonValue>("autor");
        QTest::newRow("la propuesta propia") << QJsonValue(); // the user's id, set below
        QTest::newRow("sin autor") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("autor 0") << QJsonValue(0);
        QTest::newRow("autor que no es un número") << QJsonValue("7");
    }

    void quienNoSeInforma()
    {
        QFETCH(QJsonValue, autor);
        // Must come before the record is built, so that the null is never stored as the author.
        if (autor.isNull())
            autor = m_entorno.ana.id;
        QJsonObject callada = nueva("n1", "Uno");
        if (!autor.isUndefined())
            callada.insert("autorId", autor);
        // The one report that must arrive comes last, so once it is in, the other had its turn.
        const QString codigo = crearGuion(
            {linea("L0", "INT. CASA - DÍA", {}, "scene_heading"),
             linea("L1", "Entra Ana.", conNuevas({callada, nueva("n2", "Dos", m_carla.id)}))});
        auto sesion = abrir(codigo);

        sesion->resolverTodas(true);
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(informes(codigo), QJsonArray({informe(m_carla.id, true, "Dos")}));
        // The count takes in requests of any method, so a silent proposal may not cause even a
        // request that leaves no report.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/propuesta-resuelta")), 1);
    }

    // Both roles can open the script but not write to it; a commentator gets no more rights over
    // proposals than a reader.
    void soloQuienEscribeResuelve_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::newRow("comentador") << "comentador";
        QTest::newRow("lector") << "lector";
    }

    void soloQuienEscribeResuelve()
    {
        QFETCH(QString, rol);
        // Beto owns the script, so crearGuion() opens it with his token first. Ana then opens it
        // with only the role given here.
        const QString codigo = crearGuion(
            {linea("L0", "INT. CASA - DÍA", conPropuesta(propuesta("borrar", "x", m_carla.id)),
                   "scene_heading"),
             linea("L1", "Entra Ana.", conNuevas({nueva("n1", "Uno", m_carla.id)}))},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}}});
        auto sesion = abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->soloLectura());
        const QList<Renglon> antes = sesion->renglones();
        const int version = sesion->versionRemota();
        // Drops the requests made while creating and opening the script, so the counts below refer
        // to the three attempts alone.
        m_entorno.servicio.borrarPeticiones();

        sesion->resolverPropuesta("L1", QStringLiteral("n1"), true);
        QCOMPARE(sesion->aviso(), std::optional(avisoSoloEscritores));
        // The notice is cleared between attempts; otherwise the one left by the first would make
        // the later comparisons pass.
        sesion->setAviso(std::nullopt);
        sesion->resolverPropuesta("L0", std::nullopt, false);
        QCOMPARE(sesion->aviso(), std::optional(avisoSoloEscritores));
        sesion->setAviso(std::nullopt);
        sesion->resolverTodas(true);
        QCOMPARE(sesion->aviso(), std::optional(avisoSoloEscritores));

        QCOMPARE(sesion->renglones(), antes);
        QCOMPARE(sesion->versionRemota(), version);
        QVERIFY(sesion->porEnviar().isEmpty());
        // A request made afterwards finds none of these before it.
        Tareas::esperar(sesion->revisionesAnteriores());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/propuesta-resuelta")), 0);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/enviar")), 0);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana."}));
    }

    void unGuionLocalNoInformaANadie()
    {
        // A local script has no record in the service, so crearGuion() cannot place the proposals
        // in it. They are added below through an ordinary edit.
        auto sesion = abrir(GuardadoLocal::nuevo(QString(), QStringLiteral("Local")));
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(!sesion->soloLectura());
        QList<Renglon> lineas = sesion->renglones();
        // Authors 7 and 8 are both nonzero and not the user, so in a script of the service they
        // would be reported.
        lineas.first().resto = conPropuesta(propuesta("cambio", "INT. BAR - NOCHE", 7),
                                            conNuevas({nueva("n1", "Uno", 8)}));
        sesion->editar(lineas);
        // The edit has to settle before the recorded requests are cleared, so that what follows
        // belongs to the resolution.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        m_entorno.servicio.borrarPeticiones();

        sesion->resolverTodas(true);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. BAR - NOCHE", "Uno"}));
        QVERIFY(sesion->cambiosLocales());
        QVERIFY(!sesion->aviso());
        // Nothing of a local script goes to the service, its path least of all.
        const auto otra = abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}));
        Tareas::esperar(otra->revisionesAnteriores());
        for (const QJsonValue &p : m_entorno.servicio.peticiones())
            QVERIFY2(!p.toObject().value("ruta").toString().contains("propuesta-resuelta"),
                     qPrintable(p.toObject().value("ruta").toString()));
        QVERIFY(m_entorno.servicio.peticiones("guiones/archivo:").isEmpty());
    }

    // ---- Accepting a word

    void aceptarUnaPalabraEnElGuion()
    {
        // For a script of the service the word is posted there, in a list, and ends up among its
        // "palabrasAceptadas". The session's own "palabrasGuion" must stay empty, so the word is
        // not kept in two places.
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);

        sesion->aceptarEnGuion(QStringLiteral("Tavorline"));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.peticiones(E::ruta(codigo, "/ortografia/palabras"), "POST"), 1, 10000);
        const QJsonArray peticiones
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/ortografia/palabras"), "POST");
        QCOMPARE(cuerpoDe(peticiones.first()),
                 QJsonObject({{"palabras", QJsonArray {"Tavorline"}}}));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio.gancho("GET", E::ruta(codigo)).toObject().value("palabrasAceptadas"),
            QJsonValue(QJsonArray {"Tavorline"}), 10000);
        QVERIFY(sesion->configuracion().palabrasGuion.isEmpty());
    }

    // Without a service record, the word goes into the script's own settings and no request is
    // made. Accepting it twice stores it once, yet the listener is told both times.
    void unGuionLocalAceptaLaPalabraEnSusAjustes()
    {
        auto sesion = abrir(GuardadoLocal::nuevo(QString(), QStringLiteral("Local")));
        QStringList oidas;
        sesion->setAvisoOrtografia([&oidas](const QStringList &palabras) { oidas += palabras; });
        m_entorno.servicio.borrarPeticiones();

        sesion->aceptarEnGuion(QStringLiteral("Tavorline"));
        sesion->aceptarEnGuion(QStringLiteral("Tavorline"));
        QCOMPARE(sesion->configuracion().palabrasGuion, QStringList({"Tavorline"}));
        QCOMPARE(oidas, QStringList({"Tavorline", "Tavorline"}));
        QVERIFY(sesion->sinEnviar());
        QVERIFY(m_entorno.servicio.peticiones().isEmpty());

        // The word is in the file once it is written.
        QVERIFY(sesion->escribirArchivo());
        sesion->cerrar();
        // A second session with the same code has to get the word from the file, which shows that
        // it outlives the first session.
        SesionGuion otra(sesion->codigo());
        Tareas::esperar(otra.abrir());
        QCOMPARE(otra.configuracion().palabrasGuion, QStringList({"Tavorline"}));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionPropuestas)
#include "tst_SesionGuionPropuestas.moc"
