#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "servicio/RegistrosProduccion.h"

#include "RegistroPruebas.h"

#include <QTest>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// No automatic save happens within a test: every save seen comes from a flush.
constexpr SesionGuion::EsperasGuardado sinGuardar {60s, 200ms, 1000ms};

// Expected word for word when the service refuses a base update that the session has already
// applied locally.
const QString avisoBase
    = QStringLiteral("No se pudo guardar. Vuelve a abrir el guion para ver la revisión como está.");
// Expected word for word when a revision operation is tried on a local script.
const QString avisoSoloNube
    = QStringLiteral("Las revisiones sólo se pueden usar en un guion de Tavorline.");

// The line ids that `EntornoSesion::elementos` gives.
QString idLinea(int indice)
{
    // Pads the index with zeros to eight digits, so 1 gives "e00000001". The ids must match the
    // seeded lines exactly, since bases and marks refer to lines by id.
    return QStringLiteral("e%1").arg(indice, 8, 10, QChar(u'0'));
}

QJsonObject entrada(const QString &id, const QString &tipo, const QString &texto)
{
    // The shape of one base entry, the same that `SesionGuion::foto` gives for a line, so the two
    // can be compared directly.
    return {{"id", id}, {"tipo", tipo}, {"texto", texto}};
}

// Turns the session's base list into an array, so that it can be compared with the data rows and
// with the service's record. Order is kept and counts in the comparison.
QJsonArray arreglo(const QList<QJsonObject> &objetos)
{
    QJsonArray lista;
    for (const QJsonObject &objeto : objetos)
        lista.append(objeto);
    return lista;
}

// The log keeps a request's body as text, so it is parsed again here. A missing or malformed body
// gives an empty object, which then fails the comparison instead of stopping the test.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Builds a mark from JSON sources, which lets the data rows hold them in plain `QJsonArray`
// columns. A field that is absent becomes an empty string or 0.
RevisionGuion::Marca marcaDe(const QJsonArray &fuentes)
{
    RevisionGuion::Marca marca {12, {}};
    for (const QJsonValue &valor : fuentes) {
        const QJsonObject f = valor.toObject();
        marca.fuentes.append({f.value("id").toString(), f.value("tipo").toString(),
                              f.value("a").toInt(), f.value("b").toInt()});
    }
    return marca;
}

// One source of a mark in the form `marcaDe` reads: a line id, the kind of change ("cambio",
// "borrado" or "final") and the two positions `a` and `b`.
QJsonObject fuente(const QString &id, const QString &tipo, int a, int b)
{
    return {{"id", id}, {"tipo", tipo}, {"a", a}, {"b", b}};
}

// Selects the call in `abrirOtraRevision`. `bloqueada` is the one that takes no earlier revision
// as its argument.
enum class Accion { restaurar, copia, bloqueada };
// Selects the call in `unGuionLocalNoMandaSuRuta`, which also covers the mode, clearing a mark and
// listing revisions.
enum class Operacion { modo, limpiar, revisiones, restaurar, copia, bloqueada };

} // namespace

// Revision marks in the session: the mode, clearing a mark, folding paused edits into the base,
// and the earlier revisions; against the stand-in service and the real core.
class tst_SesionGuionRevision : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Opens through the shared helper and sets the long waits before the test can edit anything. A
    // session opened without them could save on its own timer, and the order checks would no
    // longer prove that the operation did the flush.
    std::unique_ptr<SesionGuion> abrir(const QString &codigo)
    {
        auto sesion = E::abrir(codigo);
        sesion->setEsperasGuardado(sinGuardar);
        return sesion;
    }

    // What the stand-in holds of the script: its record and what it recorded besides.
    QJsonObject guionDelServicio(const QString &codigo)
    {
        return m_entorno.servicio.gancho("GET", E::ruta(codigo)).toObject();
    }

    // "METHOD path" of every request about the script, in arrival order.
    QStringList orden(const QString &codigo)
    {
        // The script's own path is cut off, so a save reads "POST /guardar". A request for the
        // script itself becomes its method and a trailing space, "GET ", which the filter in
        // `escrituras` still matches.
        QStringList lista;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(E::ruta(codigo))) {
            const QJsonObject peticion = p.toObject();
            lista.append(peticion.value("metodo").toString() + u' '
                         + peticion.value("ruta").toString().mid(E::ruta(codigo).size()));
        }
        return lista;
    }

    // The requests that change something: the opening's own fetches may still be arriving.
    QStringList escrituras(const QString &codigo)
    {
        // Filters a copy of the log by its "GET " prefix, so POST and PATCH entries stay in their
        // order of arrival.
        QStringList lista = orden(codigo);
        lista.removeIf([](const QString &peticion) { return peticion.startsWith("GET "); });
        return lista;
    }

    // Whether the log holds a save, and an update sent before it, both before `peticion`.
    bool vuelcaAntesDe(const QString &codigo, const QString &peticion, bool conEnvio)
    {
        // Compares first occurrences, so a save left in the log from before the operation would
        // count as its flush. For "POST /colaboracion/enviar", "POST /guardar", "PATCH
        // /modo-revision" the positions are 0, 1 and 2, and the result is true.
        const QStringList lista = orden(codigo);
        const qsizetype guardado = lista.indexOf("POST /guardar");
        const qsizetype envio = lista.indexOf("POST /colaboracion/enviar");
        const qsizetype despues = lista.indexOf(peticion);
        // `indexOf` gives -1 for a request that never came. That has to be ruled out first, or a
        // missing save would pass as an early one.
        if (guardado < 0 || despues < 0 || guardado > despues)
            return false;
        // Without `conEnvio` the update is not looked at, because with no pending typing there may
        // be nothing to send before the save.
        return !conEnvio || (envio >= 0 && envio < guardado);
    }

    static QString guionLocal() { return GuardadoLocal::nuevo(QString(), QStringLiteral("Local")); }

    // A script in revision mode whose lines are "INT. CASA - DÍA", "Entra Ana, despacio." and
    // "Sale.", and whose base still holds the line's old text and two lines deleted since.
    QString guionConMarcas(QJsonObject extra = {})
    {
        // These three keys overwrite the same keys in `extra`, so the script is in active revision
        // whatever the caller adds.
        extra.insert("colorRevision", "azul");
        extra.insert("revisionPausada", false);
        extra.insert("baseRevision", baseConMarcas());
        return m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana, despacio.", "Sale."}, extra);
    }

    static QJsonArray baseConMarcas()
    {
        // The order matters: "borrada1" sits just before "Sale." and "borrada2" after the last
        // line, which makes one a deletion before a line and the other a deletion at the end.
        // `limpiarUnaMarca_data` also edits this array by position, at 1, 2 and 4.
        return {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA"),
                entrada(idLinea(1), "action", "Entra Ana."),
                entrada("borrada1", "action", "Se sienta."), entrada(idLinea(2), "action", "Sale."),
                entrada("borrada2", "action", "FIN.")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `iniciar` reports a failure as text, and an empty string means the service is ready.
        // Failing here skips every test, since they all depend on it.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionRevision"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Runs before each data row too, so a canned failure or hook from one row does not reach the
    // next.
    void init() { m_entorno.reiniciar(); }

    // ---- Opening

    void alAbrirSeTomaLaFoto_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("guion de Tavorline") << false;
        QTest::newRow("guion local") << true;
    }

    void alAbrirSeTomaLaFoto()
    {
        // The snapshot is what later edits are compared with, so it must exist as soon as the
        // session is ready, for local scripts as well. Both sides go through `foto`, which
        // compares id, type and text.
        QFETCH(bool, local);
        const QString codigo
            = local ? guionLocal() : m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->m_fotoRevision);
        QCOMPARE(SesionGuion::foto(*sesion->m_fotoRevision),
                 SesionGuion::foto(sesion->renglones()));
    }

    void camposDeRevisionAlAbrir_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<std::optional<QString>>("color");
        QTest::addColumn<bool>("pausada");
        QTest::addColumn<QJsonArray>("base");

        const QJsonArray base {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA")};
        QTest::newRow("sin revisión")
            << QJsonObject() << std::optional<QString>() << false << QJsonArray();
        QTest::newRow("en pausa") << QJsonObject {{"colorRevision", "azul"},
                                                  {"revisionPausada", true},
                                                  {"baseRevision", base}}
                                  << std::optional<QString>("azul") << true << base;
        // A missing "revisionPausada" is read as false, so a colour alone means an active
        // revision.
        QTest::newRow("activa sin pausa indicada")
            << QJsonObject {{"colorRevision", "rosa"}, {"baseRevision", base}}
            << std::optional<QString>("rosa") << false << base;
        // Each field has the wrong type here: a number for the colour, text for the pause and
        // numbers in the base. Each falls back to its empty value and the script still opens.
        QTest::newRow("valores de otro tipo") << QJsonObject {{"colorRevision", 3},
                                                              {"revisionPausada", "sí"},
                                                              {"baseRevision", QJsonArray {1, 2}}}
                                              << std::optional<QString>() << false << QJsonArray();
    }

    void camposDeRevisionAlAbrir()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(std::optional<QString>, color);
        QFETCH(bool, pausada);
        QFETCH(QJsonArray, base);
        auto sesion = abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}, extra));
        QCOMPARE(sesion->colorRevision(), color);
        QCOMPARE(sesion->revisionPausada(), pausada);
        QCOMPARE(arreglo(sesion->baseRevision()), base);
        // Reading the fields when opening does not count as a change, so the version starts at 0
        // in each row.
        QCOMPARE(sesion->versionRevision(), 0);
    }

    // ---- Revision mode

    void entrarYSalirDelModo()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo);
        // Leaves an edit pending, so that the mode change has something to flush. The check after
        // it makes sure the edit was not already saved.
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QVERIFY(sesion->guardadoProgramado());

        // The result is the code of another script to open. An empty one means the mode changed in
        // this script.
        std::optional<QString> abrirOtro
            = Tareas::esperar(sesion->cambiarModoRevision(true, QStringLiteral("rosa")));
        QVERIFY(!abrirOtro);
        QVERIFY(!sesion->aviso());
        QVERIFY(vuelcaAntesDe(codigo, "PATCH /modo-revision", true));
        QVERIFY(!sesion->guardadoProgramado());
        // The service must already hold the edited text, or the base it takes for the new set
        // would lack the line's last change.
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio."}));
        const QJsonArray modos = m_entorno.servicio.peticiones(E::ruta(codigo, "/modo-revision"));
        QCOMPARE(cuerpoDe(modos.last()), QJsonObject({{"activo", true}, {"color", "rosa"}}));
        QCOMPARE(sesion->colorRevision(), std::optional<QString>("rosa"));
        QVERIFY(!sesion->revisionPausada());
        // A new set's base is the script as it was saved just before the mode changed.
        QCOMPARE(sesion->baseRevision(), SesionGuion::foto(sesion->renglones()));
        QVERIFY(sesion->m_fotoRevision);
        QCOMPARE(SesionGuion::foto(*sesion->m_fotoRevision),
                 SesionGuion::foto(sesion->renglones()));
        // The version goes up once for each mode change the session applies: 1 after entering and
        // 2 after leaving.
        QCOMPARE(sesion->versionRevision(), 1);

        abrirOtro = Tareas::esperar(sesion->cambiarModoRevision(false, std::nullopt));
        QVERIFY(!abrirOtro);
        const QJsonArray despues = m_entorno.servicio.peticiones(E::ruta(codigo, "/modo-revision"));
        // The comparison is exact, so it also proves that no "color" key is sent when no colour is
        // given.
        QCOMPARE(cuerpoDe(despues.last()), QJsonObject({{"activo", false}}));
        // Leaving the mode only pauses the revision. The colour stays, and that is what sets a
        // paused script apart from one with no revision.
        QCOMPARE(sesion->colorRevision(), std::optional<QString>("rosa"));
        QVERIFY(sesion->revisionPausada());
        QCOMPARE(sesion->versionRevision(), 2);
    }

    void respuestasDelModo_data()
    {
        QTest::addColumn<bool>("activo");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<std::optional<QString>>("color");
        QTest::addColumn<bool>("pausada");
        QTest::addColumn<QJsonArray>("base");

        const QJsonArray vieja {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA")};
        const QJsonArray nueva {entrada(idLinea(0), "scene_heading", "INT. CASA - NOCHE")};
        // With no "revisionPausada" in the answer, the pause follows the request: leaving
        // (`activo` false) gives true, and entering gives false. With no "baseRevision", the old
        // base stays.
        QTest::newRow("salir sin revisionPausada deja la pausa")
            << false << QJsonObject {{"colorRevision", "azul"}} << std::optional<QString>("azul")
            << true << vieja;
        QTest::newRow("entrar sin revisionPausada la quita")
            << true << QJsonObject {{"colorRevision", "verde"}} << std::optional<QString>("verde")
            << false << vieja;
        // The answer decides the colour even when entering: with none in it, the script ends up
        // without a revision, although the old base is kept.
        QTest::newRow("sin colorRevision sale del modo")
            << true << QJsonObject() << std::optional<QString>() << false << vieja;
        // A pause stated in the answer wins over the request, so the script stays paused even
        // though `activo` is true.
        QTest::newRow("con base nueva") << true
                                        << QJsonObject {{"colorRevision", "verde"},
                                                        {"revisionPausada", true},
                                                        {"baseRevision", nueva}}
                                        << std::optional<QString>("verde") << true << nueva;
        // A base with anything but objects in it is ignored as a whole and the old one stays,
        // while the colour from the same answer is still applied.
        QTest::newRow("base que no es una lista de objetos")
            << true << QJsonObject {{"colorRevision", "verde"}, {"baseRevision", QJsonArray {1}}}
            << std::optional<QString>("verde") << false << vieja;
    }

    void respuestasDelModo()
    {
        QFETCH(bool, activo);
        QFETCH(QJsonObject, respuesta);
        QFETCH(std::optional<QString>, color);
        QFETCH(bool, pausada);
        QFETCH(QJsonArray, base);
        // The script starts with the pause opposite to what the request implies: paused when
        // entering, active when leaving. In the rows whose answer omits the pause, the expected
        // value can therefore only come from the change.
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"colorRevision", "azul"},
             {"revisionPausada", activo},
             {"baseRevision",
              QJsonArray {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA")}}});
        auto sesion = abrir(codigo);
        // With status 200 this is a canned answer and not a failure, which lets each row choose
        // exactly which fields come back.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/modo-revision")},
                                   {"estado", 200},
                                   {"cuerpo", respuesta}});

        QVERIFY(!Tareas::esperar(sesion->cambiarModoRevision(activo, std::nullopt)));
        QCOMPARE(sesion->colorRevision(), color);
        QCOMPARE(sesion->revisionPausada(), pausada);
        QCOMPARE(arreglo(sesion->baseRevision()), base);
        QCOMPARE(sesion->versionRevision(), 1);
    }

    void unModoNuevoSeAbreEnOtroGuion()
    {
        const QJsonArray base {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA")};
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"colorRevision", "azul"}, {"revisionPausada", true}, {"baseRevision", base}});
        m_entorno.servicio.gancho(
            "POST", E::ruta(codigo, "/revisiones"),
            QJsonObject {{"revisiones", QJsonArray()}, {"nuevaEnModo", true}});
        auto sesion = abrir(codigo);
        // A copy taken before the call, to show later that the snapshot was left alone.
        const std::optional<QList<Renglon>> foto = sesion->m_fotoRevision;

        const std::optional<QString> nueva
            = Tareas::esperar(sesion->cambiarModoRevision(true, QStringLiteral("rosa")));
        QVERIFY(nueva);
        QVERIFY(*nueva != codigo);
        QCOMPARE(guionDelServicio(*nueva).value("codigo").toString(), *nueva);
        // The change belongs to the new script, so the open session keeps "azul" although "rosa"
        // was asked for, and its version stays at 0.
        QCOMPARE(sesion->colorRevision(), std::optional<QString>("azul"));
        QVERIFY(sesion->revisionPausada());
        QCOMPARE(arreglo(sesion->baseRevision()), base);
        QCOMPARE(sesion->m_fotoRevision, foto);
        QCOMPARE(sesion->versionRevision(), 0);
    }

    void unModoRechazadoNoCambiaNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/modo-revision")},
                                   {"estado", 403},
                                   {"cuerpo", QJsonObject {{"message", "No puedes."}}}});

        // A refused request gives the same empty result as a change made in place. The warning is
        // what tells a caller the two apart.
        QVERIFY(!Tareas::esperar(sesion->cambiarModoRevision(true, QStringLiteral("rosa"))));
        QVERIFY(sesion->aviso());
        QVERIFY2(sesion->aviso()->startsWith("Error 403"), qPrintable(*sesion->aviso()));
        QVERIFY(!sesion->colorRevision());
        QVERIFY(!sesion->revisionPausada());
        QCOMPARE(sesion->versionRevision(), 0);
    }

    // ---- Clearing a mark

    void limpiarUnaMarca_data()
    {
        QTest::addColumn<QJsonArray>("fuentes");
        QTest::addColumn<QJsonArray>("operaciones");
        QTest::addColumn<QJsonArray>("base");

        const QJsonArray antes = baseConMarcas();
        // Clearing a changed line puts its current text into the base, so that the base and the
        // script no longer differ there.
        QJsonObject poner = entrada(idLinea(1), "action", "Entra Ana, despacio.");
        poner.insert("op", "poner");
        QJsonArray conCambio = antes;
        conCambio.replace(1, entrada(idLinea(1), "action", "Entra Ana, despacio."));
        QJsonArray sinBorrada1 = antes;
        sinBorrada1.removeAt(2);
        QJsonArray sinBorrada2 = antes;
        sinBorrada2.removeAt(4);
        // Starts from the array with the changed line. Replacing an entry moves nothing, so
        // "borrada1" is still at position 2.
        QJsonArray ambas = conCambio;
        ambas.removeAt(2);
        const QJsonObject quitar1 {{"op", "quitar"}, {"ids", QJsonArray {"borrada1"}}};
        const QJsonObject quitar2 {{"op", "quitar"}, {"ids", QJsonArray {"borrada2"}}};

        // The range covers the whole line: "Entra Ana, despacio." has 20 characters.
        QTest::newRow("cambio en la línea")
            << QJsonArray {fuente(idLinea(1), "cambio", 0, 20)} << QJsonArray {poner} << conCambio;
        // A "borrado" source names the line after the deleted ones, not the deleted ones
        // themselves. The session has to find "borrada1" in the base, just before "Sale.".
        QTest::newRow("líneas borradas antes") << QJsonArray {fuente(idLinea(2), "borrado", 0, 5)}
                                               << QJsonArray {quitar1} << sinBorrada1;
        // The same line as above, but "final" means the entries after it, so "borrada2" is removed
        // and "borrada1" stays.
        QTest::newRow("líneas borradas al final") << QJsonArray {fuente(idLinea(2), "final", 0, 5)}
                                                  << QJsonArray {quitar2} << sinBorrada2;
        // Both sources go out as two operations of a single request, in the order of the mark's
        // sources.
        QTest::newRow("cambio y borrado")
            << QJsonArray {fuente(idLinea(1), "cambio", 0, 20), fuente(idLinea(2), "borrado", 0, 5)}
            << QJsonArray {poner, quitar1} << ambas;
        QTest::newRow("cambio de una línea que ya no existe")
            << QJsonArray {fuente("nadie", "cambio", 0, 5)} << QJsonArray() << antes;
        // The base entry before this line is the heading, which is still in the script, so there
        // is nothing to remove.
        QTest::newRow("nada borrado antes de la línea")
            << QJsonArray {fuente(idLinea(1), "borrado", 0, 5)} << QJsonArray() << antes;
    }

    void limpiarUnaMarca()
    {
        QFETCH(QJsonArray, fuentes);
        QFETCH(QJsonArray, operaciones);
        QFETCH(QJsonArray, base);
        const QString codigo = guionConMarcas();
        auto sesion = abrir(codigo);
        // Opening goes on making requests after the session is ready. Waiting for it to settle
        // before emptying the log means that what is logged afterwards comes from the clearing.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        m_entorno.servicio.borrarPeticiones();
        // Clearing a mark changes the base only, so the script's lines must come out identical.
        const QList<Renglon> lineas = sesion->renglones();

        Tareas::esperar(sesion->limpiarRevision(marcaDe(fuentes)));
        QVERIFY(!sesion->aviso());
        QCOMPARE(arreglo(sesion->baseRevision()), base);
        QCOMPARE(sesion->renglones(), lineas);
        // The base is compared on both sides: the session applies the operations itself, and the
        // service must reach the same result from the request.
        QCOMPARE(guionDelServicio(codigo).value("registro").toObject().value("baseRevision"),
                 QJsonValue(base));

        const QJsonArray mandadas
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/base-revision"), "POST");
        if (operaciones.isEmpty()) {
            // Nothing to clear: no flush, no request.
            QCOMPARE(sesion->versionRevision(), 0);
            QVERIFY2(escrituras(codigo).isEmpty(), qPrintable(escrituras(codigo).join(", ")));
            return;
        }
        QCOMPARE(sesion->versionRevision(), 1);
        QCOMPARE(mandadas.size(), 1);
        QCOMPARE(cuerpoDe(mandadas.first()), QJsonObject({{"operaciones", operaciones}}));
        // No update is required here, because nothing was typed. The save still has to come before
        // the base request.
        QVERIFY(vuelcaAntesDe(codigo, "POST /base-revision", false));
    }

    void limpiarVuelcaLoEscritoAntes()
    {
        const QString codigo = guionConMarcas();
        auto sesion = abrir(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        m_entorno.servicio.borrarPeticiones();
        // Typing the editor has not handed over yet goes in first.
        sesion->setVaciarEditor(
            [&sesion] { sesion->editar(E::conTexto(sesion->renglones(), 2, "Sale deprisa.")); });

        Tareas::esperar(sesion->limpiarRevision(marcaDe({fuente(idLinea(1), "cambio", 0, 20)})));
        QVERIFY(!sesion->aviso());
        // An update is required this time, since the hook's edit has to be sent before the save.
        QVERIFY(vuelcaAntesDe(codigo, "POST /base-revision", true));
        QVERIFY(!sesion->guardadoProgramado());
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio.", "Sale deprisa."}));
        // The last change is the base's (a poll may follow it).
        QCOMPARE(escrituras(codigo).last(), QString("POST /base-revision"));
    }

    void limpiarSinServicioGuardaLaBaseLocal()
    {
        const QString codigo = guionConMarcas();
        auto sesion = abrir(codigo);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/base-revision")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Roto."}}}});

        Tareas::esperar(sesion->limpiarRevision(marcaDe({fuente(idLinea(1), "cambio", 0, 20)})));
        QCOMPARE(sesion->aviso(), std::optional<QString>(avisoBase));
        // The local base keeps the cleared line although the service refused it, and the version
        // goes up so that the change is seen. The service's base stays as it was, and the two
        // differ until the script is opened again, as the warning says.
        QCOMPARE(sesion->baseRevision().at(1),
                 entrada(idLinea(1), "action", "Entra Ana, despacio."));
        QCOMPARE(sesion->versionRevision(), 1);
        QCOMPARE(guionDelServicio(codigo).value("registro").toObject().value("baseRevision"),
                 QJsonValue(baseConMarcas()));
    }

    // ---- Paused revision

    void absorberEnPausa_data()
    {
        QTest::addColumn<QJsonObject>("modo");
        QTest::addColumn<QString>("textoBase");

        QTest::newRow("en pausa la base sigue la edición")
            << QJsonObject {{"colorRevision", "azul"}, {"revisionPausada", true}}
            << "Entra Ana, despacio.";
        QTest::newRow("activa la base se queda")
            << QJsonObject {{"colorRevision", "azul"}, {"revisionPausada", false}} << "Entra Ana.";
        // The pause flag alone is not enough: without a colour there is no revision, and the base
        // is left as it is.
        QTest::newRow("sin revisión la base se queda")
            << QJsonObject {{"revisionPausada", true}} << "Entra Ana.";
    }

    void absorberEnPausa()
    {
        QFETCH(QJsonObject, modo);
        QFETCH(QString, textoBase);
        QJsonObject extra = modo;
        extra.insert("baseRevision",
                     QJsonArray {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA"),
                                 entrada(idLinea(1), "action", "Entra Ana.")});
        auto sesion = abrir(m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."}, extra));

        // The base is checked right after the edit with no waiting, so folding has to happen
        // inside `editar` itself.
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QCOMPARE(sesion->baseRevision().at(1).value("texto").toString(), textoBase);
        QCOMPARE(sesion->baseRevision().size(), 2);
        QVERIFY(sesion->m_fotoRevision);
        // The snapshot follows the edit in all three rows, even where the base does not. Otherwise
        // the next edit would be compared with outdated lines.
        QCOMPARE(SesionGuion::foto(*sesion->m_fotoRevision),
                 SesionGuion::foto(sesion->renglones()));
        // Folding an edit into the base does not raise the version, unlike changing the mode or
        // clearing a mark.
        QCOMPARE(sesion->versionRevision(), 0);
    }

    void enPausaUnaLineaNuevaEntraEnLaBase()
    {
        auto sesion = abrir(m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"colorRevision", "azul"},
             {"revisionPausada", true},
             {"baseRevision",
              QJsonArray {entrada(idLinea(0), "scene_heading", "INT. CASA - DÍA"),
                          entrada(idLinea(1), "action", "Entra Ana.")}}}));
        QList<Renglon> lineas = sesion->renglones();
        // Inserted between the two lines and not at the end, so the comparison below also checks
        // that the new entry lands in the same place in the base.
        lineas.insert(1, Renglon("nueva0001", "action", {Tramo {"Llueve.", {}}}));
        sesion->editar(lineas);
        QCOMPARE(SesionGuion::foto(sesion->renglones()), sesion->baseRevision());
    }

    // ---- Earlier revisions

    void revisionesAnteriores()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        const QJsonArray lista {
            QJsonObject {{"id", "r1"},
                         {"nombre", "Azul"},
                         {"fecha", "2026-01-02"},
                         {"hex", "#4a90d9"},
                         {"posteriores", 2}},
            QJsonObject {
                {"id", "r2"}, {"nombre", "Rosa"}, {"fecha", "2026-02-03"}, {"posteriores", 1}}};
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/revisiones"),
                                  QJsonObject {{"revisiones", lista}});
        auto sesion = abrir(codigo);

        const QList<RevisionAnterior> revisiones = Tareas::esperar(sesion->revisionesAnteriores());
        QCOMPARE(revisiones.size(), 2);
        QCOMPARE(revisiones.at(0), RevisionAnterior::desdeJson(lista.at(0)));
        QCOMPARE(revisiones.at(1).nombre, QString("Rosa"));
        // The second revision has no "hex", which must be read as no value and not as an empty
        // colour.
        QVERIFY(!revisiones.at(1).hex);

        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/revisiones")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Roto."}}}});
        // A failed listing looks the same as having no revisions: the list is empty and no warning
        // is shown.
        QVERIFY(Tareas::esperar(sesion->revisionesAnteriores()).isEmpty());
        QVERIFY(!sesion->aviso());
    }

    void abrirOtraRevision_data()
    {
        QTest::addColumn<Accion>("accion");
        QTest::addColumn<QString>("peticion");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("falla");

        // The text tells where the new script came from: "INT. BAR - NOCHE" is only in the stored
        // revision, and "despacio" only in the edit made during the test.
        const QStringList deLaRevision {"INT. BAR - NOCHE", "Bebe."};
        const QStringList delGuion {"INT. CASA - DÍA", "Entra Ana, despacio."};
        QTest::newRow("restaurar")
            << Accion::restaurar << "POST /revisiones/r1/restaurar" << deLaRevision << false;
        QTest::newRow("copia") << Accion::copia << "POST /revisiones/r1/copia" << deLaRevision
                               << false;
        QTest::newRow("restaurar la bloqueada")
            << Accion::bloqueada << "POST /restaurar-bloqueada" << delGuion << false;
        // The failing rows leave the expected lines empty, because the test returns before it
        // opens another script.
        QTest::newRow("restaurar falla")
            << Accion::restaurar << "POST /revisiones/r1/restaurar" << QStringList() << true;
        QTest::newRow("copia falla")
            << Accion::copia << "POST /revisiones/r1/copia" << QStringList() << true;
        QTest::newRow("la bloqueada falla")
            << Accion::bloqueada << "POST /restaurar-bloqueada" << QStringList() << true;
    }

    void abrirOtraRevision()
    {
        QFETCH(Accion, accion);
        QFETCH(QString, peticion);
        QFETCH(QStringList, textos);
        QFETCH(bool, falla);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        const QJsonObject revision {
            {"id", "r1"}, {"nombre", "Azul"}, {"fecha", "2026-01-02"}, {"posteriores", 1}};
        m_entorno.servicio.gancho(
            "POST", E::ruta(codigo, "/revisiones"),
            QJsonObject {
                {"revisiones", QJsonArray {revision}},
                {"contenidos", QJsonObject {{"r1", E::elementos({"INT. BAR - NOCHE", "Bebe."})}}}});
        auto sesion = abrir(codigo);
        if (falla) {
            // `mid(5)` drops "POST " from the expected request, so "POST /revisiones/r1/copia"
            // becomes "/revisiones/r1/copia".
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(codigo, peticion.mid(5))},
                                       {"estado", 500},
                                       {"cuerpo", QJsonObject {{"message", "Roto."}}}});
        }
        // Leaves typing unsaved, so that each operation has to send and save it before its own
        // request.
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));

        const RevisionAnterior anterior = RevisionAnterior::desdeJson(revision);
        std::optional<QString> abrirOtro;
        if (accion == Accion::restaurar)
            abrirOtro = Tareas::esperar(sesion->restaurar(anterior));
        else if (accion == Accion::copia)
            abrirOtro = Tareas::esperar(sesion->copia(anterior));
        else
            abrirOtro = Tareas::esperar(sesion->restaurarBloqueada());

        // Checked before the failing rows return, because the flush comes first whether or not the
        // request then succeeds. A failure therefore does not lose the typing.
        QVERIFY(vuelcaAntesDe(codigo, peticion, true));
        if (falla) {
            QVERIFY(!abrirOtro);
            QVERIFY(sesion->aviso());
            QVERIFY2(sesion->aviso()->startsWith("Error 500"), qPrintable(*sesion->aviso()));
            return;
        }
        QVERIFY(abrirOtro);
        QVERIFY(!sesion->aviso());
        QVERIFY(*abrirOtro != codigo);
        // The new script carries the revision's lines, or the open script's as just saved.
        auto otra = abrir(*abrirOtro);
        QCOMPARE(otra->estado(), SesionGuion::Estado::listo());
        QCOMPARE(E::textos(otra->renglones()), textos);
    }

    // ---- Local scripts

    void unGuionLocalNoMandaSuRuta_data()
    {
        QTest::addColumn<Operacion>("operacion");
        QTest::addColumn<bool>("conAviso");
        QTest::newRow("modo") << Operacion::modo << true;
        QTest::newRow("limpiar") << Operacion::limpiar << true;
        // Listing is the one operation that gives no warning on a local script; it simply returns
        // an empty list.
        QTest::newRow("revisiones") << Operacion::revisiones << false;
        QTest::newRow("restaurar") << Operacion::restaurar << true;
        QTest::newRow("copia") << Operacion::copia << true;
        QTest::newRow("restaurar la bloqueada") << Operacion::bloqueada << true;
    }

    void unGuionLocalNoMandaSuRuta()
    {
        QFETCH(Operacion, operacion);
        QFETCH(bool, conAviso);
        auto sesion = abrir(guionLocal());
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        const RevisionAnterior revision {"r1", "Azul", "2026-01-02", std::nullopt, 1};
        // Empties the log after opening, so that the count of 0 below is about the operation
        // alone.
        m_entorno.servicio.borrarPeticiones();

        std::optional<QString> abrirOtro;
        switch (operacion) {
        case Operacion::modo:
            abrirOtro = Tareas::esperar(sesion->cambiarModoRevision(true, QStringLiteral("rosa")));
            break;
        case Operacion::limpiar:
            // The mark names a line that does exist, so the warning comes from the script being
            // local and not from a source with nothing to clear.
            Tareas::esperar(sesion->limpiarRevision(
                marcaDe({fuente(sesion->renglones().first().id, "cambio", 0, 1)})));
            break;
        case Operacion::revisiones:
            QVERIFY(Tareas::esperar(sesion->revisionesAnteriores()).isEmpty());
            break;
        case Operacion::restaurar:
            abrirOtro = Tareas::esperar(sesion->restaurar(revision));
            break;
        case Operacion::copia:
            abrirOtro = Tareas::esperar(sesion->copia(revision));
            break;
        case Operacion::bloqueada:
            abrirOtro = Tareas::esperar(sesion->restaurarBloqueada());
        }
        QVERIFY(!abrirOtro);
        QCOMPARE(sesion->aviso(), conAviso ? std::optional(avisoSoloNube) : std::nullopt);
        // Asks for the whole log without a path, so a request sent to any other route would fail
        // the test too.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QVERIFY(!sesion->colorRevision());
        QCOMPARE(sesion->versionRevision(), 0);
    }
};

// Adds the class to the tests that run without a GUI. The include after it is needed because the
// `Q_OBJECT` class is declared in a .cpp, so moc's code for it has to be compiled here.
REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionRevision)
#include "tst_SesionGuionRevision.moc"
