/*
 * Exercises how a SesionGuion takes changes to the breakdown catalogue and to the cast. Most tests
 * create a script on the test service, open a session on it, hand it a change and compare the
 * queue of unsent updates and the version counters at once, before the event loop can send
 * anything. Tests that follow a change further wait until the session is quiet and then rebuild
 * the service's own document to compare. One EntornoSesion serves the whole class and is reset
 * before each test.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

namespace {

// The id has to stay equal to the catalogoId that marcarLampara writes in the heading, and the
// tests look the entry up on the service under the same "c1".
const QJsonObject lampara {{"id", "c1"}, {"categoria", "Utilería"}, {"nombre", "Lámpara"}};

// Returns the catalogue as the service would give it to a new reader, keyed by entry id. Entries
// that share an id collapse into the last one, so size() counts distinct ids and the catalogue's
// order is lost.
QJsonObject catalogoDelServicio(EntornoSesion &entorno, const QString &codigo)
{
    const QJsonObject documento = entorno.documentoDelServicio(codigo);
    QStringList actualizaciones;
    for (const QJsonValue &entrada : documento.value("log").toArray())
        actualizaciones.append(entrada.toObject().value("actualizacion").toString());
    // The service keeps a base state and a log of later updates. Reading the state alone would
    // miss a change that is still only in the log, so the core merges both.
    const QByteArray contenido = NucleoColaboracion::compartido()->contenido(
        documento.value("estado").toString(), actualizaciones);
    QJsonObject porId;
    for (const QJsonValue &item :
         QJsonDocument::fromJson(contenido).object().value("catalogo").toArray())
        porId.insert(item.toObject().value("id").toString(), item);
    return porId;
}

// Marks the element in the scene heading: an attribute only, the text stays.
bool marcarLampara(QList<Renglon> &lineas, QList<QJsonObject> &catalogo)
{
    catalogo.append(lampara);
    // Replaces whatever elementosDesglose the line had, and needs at least one line in the script,
    // since lineas[0] on an empty list is invalid.
    lineas[0].resto.insert("elementosDesglose",
                           QJsonArray {QJsonObject {{"id", "x1"}, {"catalogoId", "c1"}}});
    // True tells cambiarDesglose to take the edited lists. With false they are dropped, as
    // unCambioSinEfectoNoLlegaAlNucleo checks.
    return true;
}

} // namespace

// Breakdown and cast changes of the production tools: one core update each, sent like a typed
// edit, and the counters the views follow.
class tst_SesionGuionDesglose : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A script that Beto owns and Ana opens with the given role.
    std::unique_ptr<SesionGuion> abrirComo(const QString &rol)
    {
        // Roles are keyed by user id, which has to be turned into text because JSON object keys
        // are strings.
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}}});
        return E::abrir(codigo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar answers with the reason it failed, or an empty string when the environment is
        // up. A failure here makes Qt Test skip all the tests of the class.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionDesglose"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Qt Test runs this before each test function and again before each data row, so rows don't
    // see each other's scripts.
    void init() { m_entorno.reiniciar(); }

    void unCambioDelCatalogoSeEnviaSinTocarElTexto()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        QVERIFY(!sesion->tieneCatalogo());
        // The spy has to exist before the change, because it only records signals emitted after
        // its creation.
        QSignalSpy desglose(sesion.get(), &SesionGuion::versionDesgloseCambiada);
        const int remota = sesion->versionRemota();

        sesion->cambiarDesglose(marcarLampara);
        // This has to be checked before the wait below: once the event loop runs, the update is
        // sent and leaves the queue.
        QCOMPARE(sesion->porEnviar().size(), 1);
        QVERIFY(sesion->sinEnviar());
        QCOMPARE(sesion->versionDesglose(), 1);
        QCOMPARE(desglose.size(), 1);
        // versionRemota tells the views to rebuild their text. Only an attribute of the heading
        // changed here, so it must not move.
        QCOMPARE(sesion->versionRemota(), remota);
        QCOMPARE(sesion->catalogoDesglose(), QList<QJsonObject>({lampara}));
        QVERIFY(sesion->tieneCatalogo());
        QVERIFY(sesion->renglones().at(0).resto.contains("elementosDesglose"));
        QVERIFY(sesion->guardadoProgramado());

        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QVERIFY(!sesion->sinEnviar());
        // Compares the whole entry, so a field lost or added on the way to the service fails too.
        QCOMPARE(catalogoDelServicio(m_entorno, codigo).value("c1").toObject(), lampara);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana."}));
    }

    void unCambioQueTocaElTextoSubeAmbasVersiones()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        const int remota = sesion->versionRemota();

        // A set rename: the heading's text changes along with the catalogue.
        sesion->cambiarDesglose([](QList<Renglon> &lineas, QList<QJsonObject> &catalogo) {
            lineas[0].tramos = {Tramo {"INT. COCINA - DÍA", {}}};
            catalogo.append(lampara);
            return true;
        });
        // The new heading text and the new catalogue entry travel in a single update, so no other
        // reader can receive one without the other.
        QCOMPARE(sesion->porEnviar().size(), 1);
        QCOMPARE(sesion->versionDesglose(), 1);
        // The text was changed by the tool and not typed in the view, so this counter has to rise
        // by one for the view to pick it up.
        QCOMPARE(sesion->versionRemota(), remota + 1);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. COCINA - DÍA", "Entra Ana."}));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. COCINA - DÍA", "Entra Ana."}));
    }

    void unCambioSinEfectoNoLlegaAlNucleo_data()
    {
        QTest::addColumn<bool>("respuesta");
        // The tool reports no change, even though it touched its copies.
        QTest::newRow("el cambio responde que no") << false;
        // The tool reports a change the core does not see.
        QTest::newRow("el núcleo no ve diferencia") << true;
    }

    void unCambioSinEfectoNoLlegaAlNucleo()
    {
        QFETCH(bool, respuesta);
        auto sesion = E::abrir(m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."}));
        const QList<Renglon> antes = sesion->renglones();
        const int remota = sesion->versionRemota();
        bool llamado = false;
        sesion->cambiarDesglose([&](QList<Renglon> &lineas, QList<QJsonObject> &) {
            llamado = true;
            // Each row sets the answer against what was done: with false the second line is edited
            // but disowned, with true nothing is edited but a change is claimed.
            if (!respuesta)
                lineas[1].tramos = {Tramo {"Otro texto.", {}}};
            return respuesta;
        });
        // Without this check the test would also pass if the session never called the function.
        QVERIFY(llamado);
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->sinEnviar());
        QCOMPARE(sesion->versionDesglose(), 0);
        QCOMPARE(sesion->versionRemota(), remota);
        // Shows that the function worked on copies: "Otro texto." must not reach the session's
        // lines when the answer is false.
        QCOMPARE(sesion->renglones(), antes);
    }

    void sinPermisoNadaCambia_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::newRow("comentador") << "comentador";
        QTest::newRow("lector") << "lector";
    }

    void sinPermisoNadaCambia()
    {
        QFETCH(QString, rol);
        auto sesion = abrirComo(rol);
        QVERIFY(sesion->soloLectura());
        bool llamado = false;
        // Only records the call and passes the work on, so that if the session did let it run, the
        // change would be a real one and the checks below would notice.
        sesion->cambiarDesglose([&](QList<Renglon> &lineas, QList<QJsonObject> &catalogo) {
            llamado = true;
            return marcarLampara(lineas, catalogo);
        });
        sesion->editarReparto(
            {QJsonObject {{"nombre", "ANA"}, {"claves", QJsonObject {{"ficha_edad", "30"}}}}});
        // For a read-only role the function isn't even called; the session doesn't run it and then
        // discard its result.
        QVERIFY(!llamado);
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionDesglose(), 0);
        QCOMPARE(sesion->versionReparto(), 0);
        QVERIFY(!sesion->tieneCatalogo());
        // The refusal is silent: neither the breakdown change nor the cast change leaves a notice
        // for the user.
        QCOMPARE(sesion->aviso(), std::nullopt);
    }

    void loTecleadoSeVaciaAntesDelCambio()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        SesionGuion *s = sesion.get();
        // Stands in for a text view that holds typing it hasn't handed over. If the hook runs
        // again it passes the same text, and editar queues nothing for lines that haven't changed.
        sesion->setVaciarEditor(
            [s] { s->editar(E::conTexto(s->renglones(), 1, "Entra Ana, despacio.")); });
        QStringList vistos;
        sesion->cambiarDesglose([&](QList<Renglon> &lineas, QList<QJsonObject> &catalogo) {
            // Records the lines the tool is given. If the typing were flushed only after the
            // change, the tool would work from "Entra Ana." and its result could undo what was
            // typed.
            vistos = E::textos(lineas);
            return marcarLampara(lineas, catalogo);
        });
        QCOMPARE(vistos, QStringList({"INT. CASA - DÍA", "Entra Ana, despacio."}));
        QCOMPARE(E::textos(sesion->renglones()), vistos);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo), vistos);
        QVERIFY(catalogoDelServicio(m_entorno, codigo).contains("c1"));
    }

    void unCatalogoQueElNucleoRechazaQuedaEnElAviso()
    {
        auto sesion = E::abrir(m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."}));
        sesion->cambiarDesglose([](QList<Renglon> &lineas, QList<QJsonObject> &catalogo) {
            // The heading gets a valid change next to the invalid catalogue entry, to show what
            // becomes of each when the core refuses the whole.
            lineas[0].resto.insert("fechaRodaje", "2026-01-02");
            catalogo.append(QJsonObject {{"nombre", "Sin id"}});
            return true;
        });
        QVERIFY(sesion->aviso().has_value());
        // The prefix marks an error raised inside the core, which tells it apart from the
        // session's own notices.
        QVERIFY2(sesion->aviso()->startsWith("JavaScript: "), qPrintable(*sesion->aviso()));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionDesglose(), 0);
        // The lines the tool made stay in the session.
        QCOMPARE(sesion->renglones().at(0).resto.value("fechaRodaje"), QJsonValue("2026-01-02"));
        // The catalogue is read from the core's document, which refused the entry, so it is still
        // empty although the session's lines did change.
        QVERIFY(!sesion->tieneCatalogo());
    }

    void sinDocumentoElCambioSePierde()
    {
        // Built directly and not through E::abrir, which would hand back a session that is already
        // open and has its document.
        SesionGuion sesion(m_entorno.crearGuion({"INT. CASA - DÍA"}));
        // Not opened yet: nothing to change, and nothing to read.
        bool llamado = false;
        sesion.cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &) {
            llamado = true;
            return true;
        });
        QVERIFY(!llamado);
        QVERIFY(sesion.catalogoDesglose().isEmpty());
        QVERIFY(!sesion.tieneCatalogo());
    }

    void elCatalogoSeLeeDelDocumento()
    {
        const QJsonObject ana {{"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}};
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"catalogo", QJsonArray {ana, lampara}}});
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->tieneCatalogo());
        QCOMPARE(sesion->catalogoDesglose(), QList<QJsonObject>({ana, lampara}));

        // A change that empties it.
        sesion->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            // Emptying counts as a change like any other. Afterwards tieneCatalogo is false, so it
            // answers whether there are entries and not whether a catalogue was ever written.
            catalogo.clear();
            return true;
        });
        QCOMPARE(sesion->versionDesglose(), 1);
        QVERIFY(!sesion->tieneCatalogo());
        QVERIFY(sesion->catalogoDesglose().isEmpty());
    }

    void unCambioDelRepartoEscribeLaFicha()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        const QList<Renglon> antes = sesion->renglones();
        const int remota = sesion->versionRemota();
        QSignalSpy reparto(sesion.get(), &SesionGuion::versionRepartoCambiada);
        // The change names the person and not a catalogue id. As the script has no entry for Ana
        // yet, the core has to create one under "Reparto" and put the key in it.
        const QList<QJsonObject> cambios {
            QJsonObject {{"nombre", "Ana"}, {"claves", QJsonObject {{"ficha_edad", "30"}}}}};

        sesion->editarReparto(cambios);
        QCOMPARE(sesion->porEnviar().size(), 1);
        QVERIFY(sesion->guardadoProgramado());
        QCOMPARE(sesion->versionReparto(), 1);
        QCOMPARE(reparto.size(), 1);
        // Cast and breakdown have separate counters: a cast edit leaves this one at 0 even though
        // it writes to the same catalogue.
        QCOMPARE(sesion->versionDesglose(), 0);
        QCOMPARE(sesion->versionRemota(), remota);
        QCOMPARE(sesion->renglones(), antes);
        const QList<QJsonObject> catalogo = sesion->catalogoDesglose();
        QCOMPARE(catalogo.size(), 1);
        QCOMPARE(catalogo.first().value("categoria"), QJsonValue("Reparto"));
        QCOMPARE(catalogo.first().value("ficha_edad"), QJsonValue("30"));

        // The same change again changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        // The wait above has emptied the queue, so an empty queue here proves that the repeat
        // added nothing.
        sesion->editarReparto(cambios);
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionReparto(), 1);
        const QJsonObject delServicio = catalogoDelServicio(m_entorno, codigo);
        // A repeat that created a second entry under a new id would give 2 here.
        QCOMPARE(delServicio.size(), 1);
        // Taken by position because the core chose the id and the test doesn't know it.
        QCOMPARE(delServicio.begin()->toObject().value("ficha_edad"), QJsonValue("30"));
    }

    void unCambioDelRepartoMalFormadoQuedaEnElAviso()
    {
        auto sesion = E::abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}));
        // The change lacks "nombre", so there is nobody to apply it to.
        sesion->editarReparto({QJsonObject {{"claves", QJsonObject {}}}});
        QVERIFY(sesion->aviso().has_value());
        QVERIFY2(sesion->aviso()->startsWith("JavaScript: "), qPrintable(*sesion->aviso()));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionReparto(), 0);
    }

    void unGuionLocalGuardaElCambioParaSuArchivo()
    {
        auto local = E::abrir(GuardadoLocal::nuevo(QString(), QStringLiteral("Local")));
        SesionGuion &sesion = *local;
        QCOMPARE(sesion.estado(), SesionGuion::Estado::listo());
        QVERIFY(!sesion.soloLectura());
        sesion.cambiarDesglose(marcarLampara);
        QCOMPARE(sesion.versionDesglose(), 1);
        // A local script has no service to send to, so nothing is queued. sinEnviar is still true
        // below, because changes not yet saved to the file count as well.
        QVERIFY(sesion.porEnviar().isEmpty());
        QVERIFY(sesion.cambiosLocales());
        QVERIFY(sesion.sinEnviar());
        QCOMPARE(sesion.catalogoDesglose(), QList<QJsonObject>({lampara}));
    }

    void laDisponibilidadSeReemplazaEntera()
    {
        // Never opened: the availability can be set and read without a document.
        SesionGuion sesion(QStringLiteral("abc"));
        QSignalSpy cambio(&sesion, &SesionGuion::disponibilidadCambiada);
        Disponibilidad nueva;
        nueva.fichas.insert("ana", "libre");
        sesion.setDisponibilidad(nueva);
        QCOMPARE(sesion.disponibilidad(), nueva);
        QCOMPARE(cambio.size(), 1);
        // An equal value is compared by content and emits nothing, so views aren't refreshed for
        // no reason.
        sesion.setDisponibilidad(nueva);
        QCOMPARE(cambio.size(), 1);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionDesglose)
#include "tst_SesionGuionDesglose.moc"
