#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/EnVivoGuion.h"
#include "servicio/ClienteAPI.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// A commenter's note.
QJsonArray nota(const QString &id, const QString &texto)
{
    return {QJsonObject {{"id", id}, {"texto", texto}}};
}

// Works on its own copy of the lines, so the session's list stays untouched until the result is
// handed to editar. The index must exist in the list.
QList<Renglon> conNotas(QList<Renglon> renglones, qsizetype indice, const QJsonArray &notas)
{
    // Taking the last note back removes the key altogether instead of leaving an empty array. The
    // session has to notice the missing key and report it as an emptied line, which
    // dosCambiosDeNotasVanEnUnaPeticion checks.
    if (notas.isEmpty())
        renglones[indice].resto.remove("notas");
    else
        renglones[indice].resto.insert("notas", notas);
    return renglones;
}

} // namespace

// The script's notices on the live channel, as the stand-in service publishes them through the
// stand-in relay, and the commenter's notes sent on their own path.
class tst_SesionGuionAvisos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The words of the last "ortografia" notices, in arrival order.
    QList<QStringList> m_palabras;

    // Takes the channel name from the service's stored answer to opening the script, so the
    // session must already hold that answer: the optional is dereferenced without a check.
    QString canal(const SesionGuion &sesion)
    {
        return QJsonDocument::fromJson(*sesion.m_respuestaGuion).object().value("canal").toString();
    }

    // A script that Beto owns and Ana opens with the given role, its live link up and its poll
    // loop waiting a long wait.
    std::unique_ptr<SesionGuion> abrirComo(const QString &rol)
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana.", "Sale Ana."},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}}});
        if (rol != "propietario") {
            // The first opening seeds the shared document; the owner does it.
            Cuenta::shared().setToken(m_entorno.beto.token);
            // The owner's session is closed before Ana's is opened, so only hers remains on the
            // script. The account token is shared state: it must be Beto's for this opening and
            // back to Ana's before the next one, or the session under test would run with the
            // wrong rights.
            E::abrir(codigo)->cerrar();
            Cuenta::shared().setToken(m_entorno.ana.token);
        }
        auto sesion = E::abrir(codigo);
        // Each call to the spelling callback adds one entry, even when its word list is empty.
        // Tests rely on this to count notices, and esperarMarca to recognise its own.
        sesion->setAvisoOrtografia(
            [this](const QStringList &palabras) { m_palabras.append(palabras); });
        return sesion;
    }

    // Call this before taking a request count or publishing. Until the link is up a notice has no
    // listener, and until the loop has settled a poll of its own could be mistaken for a reaction.
    static void esperarEnReposo(SesionGuion &sesion)
    {
        QTRY_VERIFY_WITH_TIMEOUT(sesion.enVivo()->conectado(), 10000);
        // The subscription wakes the first wait early; that wait's own timer, chosen while the
        // link was still down, may end the next wait as well.
        QTest::qWait(500);
        // A filled m_sondearYa is taken as the sign that the loop is inside a wait and can be
        // woken.
        QTRY_VERIFY_WITH_TIMEOUT(bool(sesion.m_sondearYa), 10000);
    }

    // Sends a notice directly through the relay, bypassing the service, so a test can give it any
    // type and any malformed data. The relay must answer 1, otherwise the check fails here.
    void publicar(const SesionGuion &sesion, const QString &tipo, const QJsonObject &datos)
    {
        QCOMPARE(m_entorno.relevo.publicar(canal(sesion), "guion.aviso",
                                           {{"tipo", tipo}, {"datos", datos}}),
                 1);
    }

    // Notices are handled in the order they are published: once this one has arrived, every
    // notice published before it has been handled.
    void esperarMarca(const SesionGuion &sesion)
    {
        // The marker is the number of word lists received so far, which makes it differ from
        // earlier markers: with none received it is "0", and once that has arrived the next is
        // "1". Test words must therefore not be plain numbers.
        const QString marca = QString::number(m_palabras.size());
        publicar(sesion, "ortografia", {{"palabra", marca}});
        QTRY_VERIFY_WITH_TIMEOUT(m_palabras.contains(QStringList {marca}), 10000);
    }

    // Counts reads of the script itself. The first count also takes in requests below the script's
    // path, so those matching the path plus a slash are subtracted: with 5 in the first and 3 in
    // the second, the script was read 2 times.
    qsizetype lecturasDelGuion(const SesionGuion &sesion)
    {
        return m_entorno.peticiones(E::ruta(sesion.codigo()), "GET")
            - m_entorno.peticiones(E::ruta(sesion.codigo(), "/"), "GET");
    }

    // Returns the recorded requests themselves, not just their number, so that tests can also look
    // at what was sent.
    QJsonArray envioDeNotas(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, "/notas-comentador"), "POST");
    }

    // The recorded body is a string holding JSON, so it is parsed a second time. A missing or
    // malformed part yields an empty object, which then fails the caller's comparison.
    static QJsonObject notasDe(const QJsonValue &peticion)
    {
        return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
            .object()
            .value("notas")
            .toObject();
    }

private Q_SLOTS:
    // iniciar returns an error text, empty on success. A failure here makes Qt Test skip all the
    // test functions.
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionAvisos"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Qt Test runs this before every test function and, for data-driven ones, before every row.
    // The word list has to be emptied too, because some tests expect its size to be exactly 1.
    void init()
    {
        m_entorno.reiniciar();
        m_palabras.clear();
    }

    // ---- Notices

    void accesoRetiradoPorElServicio_data()
    {
        QTest::addColumn<bool>("aMi");
        QTest::newRow("a este usuario") << true;
        QTest::newRow("a otro usuario") << false;
    }

    // Here the service itself withdraws the role and publishes the notice, so its own wording of
    // the message is exercised as well. The row for Carla shows that the same message, aimed at
    // someone else, leaves Ana's rights alone.
    void accesoRetiradoPorElServicio()
    {
        QFETCH(bool, aMi);
        const ServicioPrueba::Usuario carla
            = m_entorno.servicio.crearUsuario({{"nombre", "Carla"}});
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        QVERIFY(!sesion->soloLectura());
        QVERIFY(sesion->puedeComentar());

        // A null role takes the access away; "avisar" asks the service to announce it on the
        // channel.
        m_entorno.servicio.gancho("POST", E::ruta(sesion->codigo(), "/roles"),
                                  QJsonObject {{"usuario", aMi ? m_entorno.ana.id : carla.id},
                                               {"rol", QJsonValue::Null},
                                               {"avisar", true}});
        // A withdrawal aimed at Ana has a visible effect to wait for. One aimed at Carla has none,
        // so the marker is what proves the notice was already handled.
        if (aMi) {
            QTRY_VERIFY_WITH_TIMEOUT(sesion->soloLectura(), 10000);
            QVERIFY(!sesion->puedeComentar());
            QCOMPARE(sesion->avisoCambio(), QStringLiteral("acceso-retirado"));
        } else {
            esperarMarca(*sesion);
            QVERIFY(!sesion->soloLectura());
            QVERIFY(sesion->puedeComentar());
            QCOMPARE(sesion->avisoCambio(), std::nullopt);
        }
    }

    // The user id may come as a number or as text that reads wholly as a number. With id 7, both
    // "7" and "+7" match, while "7x" does not. A boolean is not taken for a number, and a missing
    // id means the notice is for nobody. Qt Test calls this function before init runs for the
    // rows, so Ana's id has to stay the same across reiniciar.
    void aQuienVaElAviso_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<bool>("aMi");
        const qint64 id = m_entorno.ana.id;
        QTest::newRow("número") << QJsonObject {{"userId", id}} << true;
        QTest::newRow("texto") << QJsonObject {{"userId", QString::number(id)}} << true;
        QTest::newRow("texto con signo")
            << QJsonObject {{"userId", QString("+" + QString::number(id))}} << true;
        QTest::newRow("otro número") << QJsonObject {{"userId", id + 1000}} << false;
        QTest::newRow("texto con letras")
            << QJsonObject {{"userId", QString(QString::number(id) + "x")}} << false;
        QTest::newRow("booleano") << QJsonObject {{"userId", true}} << false;
        QTest::newRow("sin userId") << QJsonObject {{"otro", id}} << false;
        QTest::newRow("sin datos") << QJsonObject {} << false;
    }

    void aQuienVaElAviso()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(bool, aMi);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        publicar(*sesion, "acceso-retirado", datos);
        esperarMarca(*sesion);
        // One flag decides all three checks: a matching id makes the session read-only, ends
        // commenting and leaves a notice of change, while any other id must alter none of them.
        QCOMPARE(sesion->soloLectura(), aMi);
        QCOMPARE(sesion->puedeComentar(), !aMi);
        QCOMPARE(sesion->avisoCambio().has_value(), aMi);
    }

    // Follows the whole round trip: Beto's change reaches the service, the service announces it,
    // and Ana's session fetches the script again and takes the settings from the answer.
    void laConfiguracionSeReleeDelServicio()
    {
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        QSignalSpy version(sesion.get(), &SesionGuion::versionConfiguracionCambiada);
        const int antes = sesion->versionConfiguracion();

        // Beto changes a setting from elsewhere.
        const ClienteAPI beto(m_entorno.servicio.base(), m_entorno.beto.token);
        // Beto's client carries its own token, so the shared account stays Ana's while he writes.
        Tareas::esperar(beto.cambiarConfiguracion(
            sesion->codigo(), {{"modo_numeracion_escena", "reemplazar"}, {"otra", 7}}));
        QTRY_COMPARE_WITH_TIMEOUT(sesion->versionConfiguracion(), antes + 1, 10000);
        // One change must give one version step and one signal; a second signal would mean
        // listeners refresh twice for the same settings.
        QCOMPARE(version.size(), 1);
        // A key such as "otra" has to survive in the raw data, and the typed settings must equal
        // what ConfiguracionGuion builds from that same data.
        QCOMPARE(sesion->datosConfiguracion().value("otra"), QJsonValue(7));
        QCOMPARE(sesion->configuracion(), ConfiguracionGuion(sesion->datosConfiguracion()));
    }

    // Two answers succeed but hold no usable settings object, and the third is an error. The
    // successful ones also carry the title "Otro", to reveal an answer that is applied in part.
    void unaLecturaSinConfiguracionNoCambiaNada_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("sin configuración") << 200 << QJsonObject {{"titulo", "Otro"}};
        QTest::newRow("configuración que no es objeto")
            << 200 << QJsonObject {{"titulo", "Otro"}, {"configuracion", QJsonArray {1}}};
        QTest::newRow("error del servicio") << 500 << QJsonObject {{"error", "caído"}};
    }

    void unaLecturaSinConfiguracionNoCambiaNada()
    {
        QFETCH(int, estado);
        QFETCH(QJsonObject, respuesta);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const QJsonObject datos = sesion->datosConfiguracion();
        const int antes = sesion->versionConfiguracion();
        // The prepared answer is used once, for the next read of the script. It is set after the
        // session has settled, so that the read caused by the notice is the one that gets it.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(sesion->codigo())},
                                   {"estado", estado},
                                   {"cuerpo", respuesta},
                                   {"veces", 1}});
        const qsizetype lecturas = lecturasDelGuion(*sesion);
        publicar(*sesion, "configuracion", {});
        // Two waits are needed: the count shows that the read was really made, and the marker that
        // the notice has been dealt with. Without the first, a session that ignored the notice
        // would also pass.
        QTRY_COMPARE_WITH_TIMEOUT(lecturasDelGuion(*sesion), lecturas + 1, 10000);
        esperarMarca(*sesion);
        QCOMPARE(sesion->versionConfiguracion(), antes);
        QCOMPARE(sesion->datosConfiguracion(), datos);
        // The title stays "Prueba" although the answer said "Otro": without valid settings the
        // whole answer is dropped.
        QCOMPARE(sesion->titulo(), QStringLiteral("Prueba"));
    }

    // Both halves use the same starting counts. Carla's change must leave them as they are, so
    // after Ana's change exactly one read and one version step are expected over the whole test.
    void unRolCambiadoSeReleeSoloSiEsMio()
    {
        const ServicioPrueba::Usuario carla
            = m_entorno.servicio.crearUsuario({{"nombre", "Carla"}});
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const QString ruta = E::ruta(sesion->codigo(), "/roles");
        const int antes = sesion->versionConfiguracion();
        const qsizetype lecturas = lecturasDelGuion(*sesion);

        // Another user's role: nothing is fetched.
        m_entorno.servicio.gancho(
            "POST", ruta, QJsonObject {{"usuario", carla.id}, {"rol", "lector"}, {"avisar", true}});
        esperarMarca(*sesion);
        QCOMPARE(lecturasDelGuion(*sesion), lecturas);
        QCOMPARE(sesion->versionConfiguracion(), antes);

        // Ana's own: the script is read again with its new rights.
        m_entorno.servicio.gancho(
            "POST", ruta,
            QJsonObject {{"usuario", m_entorno.ana.id}, {"rol", "comentador"}, {"avisar", true}});
        QTRY_COMPARE_WITH_TIMEOUT(sesion->rol(), QStringLiteral("comentador"), 10000);
        // A commenter is read-only for the text yet may still comment, so the two rights have to
        // be checked apart.
        QVERIFY(sesion->soloLectura());
        QVERIFY(sesion->puedeComentar());
        QTRY_COMPARE_WITH_TIMEOUT(sesion->versionConfiguracion(), antes + 1, 10000);
        QCOMPARE(lecturasDelGuion(*sesion), lecturas + 1);
    }

    // The short limit of 5 seconds matters: it is far below the loop's own wait, so a request
    // within it can only come from the wake-up.
    void unaActualizacionDespiertaElSondeo()
    {
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const QString pendientes = E::ruta(sesion->codigo(), "/colaboracion/pendientes");
        const qsizetype antes = m_entorno.peticiones(pendientes, "GET");
        // The poll loop waits two minutes; only the relay's event can make it ask now.
        QCOMPARE(m_entorno.relevo.publicar(canal(*sesion), "guion.actualizacion", {{"id", 99}}), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(pendientes, "GET"), antes + 1, 5000);
    }

    // A list of words wins over the single word, but only if every item is text. With "Tavor" and
    // 3 in the list, the list is dropped whole and "otra" is used. If neither field is usable, the
    // callback still runs, with an empty list.
    void lasPalabrasAceptadasLleganAlCorrector_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QStringList>("palabras");
        QTest::newRow("lista") << QJsonObject {{"palabras", QJsonArray {"Tavor", "línea"}},
                                               {"palabra", "otra"}}
                               << QStringList {"Tavor", "línea"};
        QTest::newRow("una") << QJsonObject {{"palabra", "Tavor"}} << QStringList {"Tavor"};
        QTest::newRow("lista con un número")
            << QJsonObject {{"palabras", QJsonArray {"Tavor", 3}}, {"palabra", "otra"}}
            << QStringList {"otra"};
        QTest::newRow("ninguna") << QJsonObject {{"palabra", 3}} << QStringList {};
    }

    void lasPalabrasAceptadasLleganAlCorrector()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(QStringList, palabras);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        publicar(*sesion, "ortografia", datos);
        QTRY_COMPARE_WITH_TIMEOUT(m_palabras.size(), 1, 10000);
        QCOMPARE(m_palabras.first(), palabras);
    }

    // The same path as above, but started by a word accepted at the service, so the notice has the
    // shape the service gives it. The whole list is compared, which also rules out extra notices.
    void unaPalabraAceptadaPorElServicioLlega()
    {
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const ClienteAPI beto(m_entorno.servicio.base(), m_entorno.beto.token);
        Tareas::esperar(beto.aceptarPalabras(sesion->codigo(), QStringList {"Dravelin"}));
        QTRY_COMPARE_WITH_TIMEOUT(m_palabras, QList<QStringList>({{"Dravelin"}}), 10000);
    }

    // Once the service has said the script is gone for this session (regenerated, or access
    // withdrawn), a later notice that the user's role changed cannot make it writable again.
    void unRolCambiadoNoDevuelveLaEscrituraPerdida_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("regenerado") << 410;
        QTest::newRow("sin acceso") << 403;
    }

    void unRolCambiadoNoDevuelveLaEscrituraPerdida()
    {
        QFETCH(int, estado);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        // The refusal is prepared for the sending of edits only, so the later read of the script
        // still succeeds.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(sesion->codigo(), "/colaboracion/enviar")},
                                   {"estado", estado}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, rechazada."));
        // Waits for the sending to end and for a warning to appear, so that the refusal has been
        // processed before the role notice goes out.
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando() && sesion->aviso(), 10000);
        QVERIFY(sesion->soloLectura());

        // The fetch succeeds and says "editor", yet the session stays read-only.
        const int antes = sesion->versionConfiguracion();
        publicar(*sesion, "rol-cambiado", {{"userId", m_entorno.ana.id}});
        QTRY_COMPARE_WITH_TIMEOUT(sesion->versionConfiguracion(), antes + 1, 10000);
        // The role and the right to write are kept apart: the role follows the service's answer,
        // while the earlier loss of the script still overrides it, for commenting too.
        QCOMPARE(sesion->rol(), QStringLiteral("editor"));
        QVERIFY(sesion->soloLectura());
        QVERIFY(!sesion->puedeComentar());
    }

    // The code is the last part of the address's path, with a final slash ignored:
    // "pro/dravelin/abc123/" gives "abc123". Address and author are read independently, so either
    // can be missing or of the wrong type without spoiling the other, and the notice is shown in
    // every row.
    void unaRevisionNueva_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<std::optional<QString>>("revision");
        QTest::addColumn<std::optional<QString>>("autor");
        const QString base = m_entorno.servicio.base().toString();
        QTest::newRow("con dirección y autor")
            << QJsonObject {{"url", QString(base + "pro/dravelin/abc123")}, {"autorNombre", "Beto"}}
            << std::optional<QString>("abc123") << std::optional<QString>("Beto");
        QTest::newRow("código con guiones")
            << QJsonObject {{"url", QString(base + "pro/dravelin/Ab-9_z")}}
            << std::optional<QString>("Ab-9_z") << std::optional<QString>();
        QTest::newRow("barra final")
            << QJsonObject {{"url", QString(base + "pro/dravelin/abc123/")}}
            << std::optional<QString>("abc123") << std::optional<QString>();
        QTest::newRow("sin dirección")
            << QJsonObject {{"autorNombre", "Beto"}} << std::optional<QString>()
            << std::optional<QString>("Beto");
        QTest::newRow("dirección que no es texto")
            << QJsonObject {{"url", 3}, {"autorNombre", 4}} << std::optional<QString>()
            << std::optional<QString>();
        QTest::newRow("dirección no válida")
            << QJsonObject {{"url", "http://[x/abc"}} << std::optional<QString>()
            << std::optional<QString>();
    }

    void unaRevisionNueva()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(std::optional<QString>, revision);
        QFETCH(std::optional<QString>, autor);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        publicar(*sesion, "revision-nueva", datos);
        QTRY_COMPARE_WITH_TIMEOUT(sesion->avisoCambio(), QStringLiteral("revision-nueva"), 10000);
        QCOMPARE(sesion->revisionNueva(), revision);
        QCOMPARE(sesion->autorRevisionNueva(), autor);
    }

    // Only a code shaped like the service's is taken; one that could leave its path component or
    // name a file of this machine is dropped, and the notice shows without a code to follow.
    void unaRevisionNuevaSinCodigoDelServicioNoGuardaElCodigo_data()
    {
        // The rows cover characters written openly and percent-encoded. "abc%2Fdef" decodes to
        // "abc/def", which must not be cut down to "def", and "abc%252Fdef" decodes once to
        // "abc%2Fdef", where the percent sign itself is not allowed.
        QTest::addColumn<QString>("url");
        QTest::newRow("prefijo") << "https://t.test/pro/dravelin/archivo:guion.guion";
        QTest::newRow("ruta codificada") << "https://t.test/pro/archivo:%2Ftmp%2Fx.guion";
        QTest::newRow("dos puntos") << "https://t.test/pro/dravelin/..";
        QTest::newRow("dos puntos codificados") << "https://t.test/pro/dravelin/%2E%2E";
        QTest::newRow("barra codificada") << "https://t.test/pro/dravelin/abc%2F..%2Fusuario";
        QTest::newRow("barra codificada en minúsculas") << "https://t.test/pro/dravelin/abc%2fdef";
        QTest::newRow("barra invertida") << "https://t.test/pro/dravelin/abc%5Cdef";
        QTest::newRow("codificada dos veces") << "https://t.test/pro/dravelin/abc%252Fdef";
        QTest::newRow("consulta codificada") << "https://t.test/pro/dravelin/abc%3Fx%3D1";
        QTest::newRow("espacio") << "https://t.test/pro/dravelin/abc%20def";
        QTest::newRow("barra") << "https://t.test/pro/a%2Fb";
    }

    void unaRevisionNuevaSinCodigoDelServicioNoGuardaElCodigo()
    {
        QFETCH(QString, url);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        publicar(*sesion, "revision-nueva", {{"url", url}, {"autorNombre", "Beto"}});
        // The notice appears in any case, so the test waits for the marker and then checks that
        // only the code is missing while the author's name is kept.
        esperarMarca(*sesion);
        QCOMPARE(sesion->avisoCambio(), QStringLiteral("revision-nueva"));
        QCOMPARE(sesion->revisionNueva(), std::nullopt);
        QCOMPARE(sesion->autorRevisionNueva(), QStringLiteral("Beto"));
    }

    // Letters, digits, hyphen and underscore are accepted. A dot, space, slash or colon anywhere
    // rejects the whole code, and so does an empty one.
    void elCodigoDelServicio_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("código") << "abc123" << true;
        QTest::newRow("guion y subrayado") << "ab-12_c" << true;
        QTest::newRow("con punto") << "v1.2" << false;
        QTest::newRow("espacio") << "ab c" << false;
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("punto") << "." << false;
        QTest::newRow("punto punto") << ".." << false;
        QTest::newRow("barra") << "a/b" << false;
        QTest::newRow("archivo") << "archivo:/etc/passwd" << false;
    }

    void elCodigoDelServicio()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(SesionGuion::esCodigoServicio(codigo), valido);
    }

    // The count is taken once the session is at rest, so a request made while opening is not
    // credited to the notice.
    void lasLocacionesRefrescanLaDisponibilidad()
    {
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const QString ruta = E::ruta(sesion->codigo(), "/disponibilidad");
        const qsizetype antes = m_entorno.peticiones(ruta, "GET");
        publicar(*sesion, "locaciones", {});
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(ruta, "GET"), antes + 1, 10000);
    }

    void elAsistenteSeRecarga()
    {
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        int recargas = 0;
        // The co_return makes the lambda a coroutine, as the QCoro::Task return type requires. It
        // finishes without suspending, so one notice is one increment.
        sesion->setRecargarIa([&recargas]() -> QCoro::Task<> {
            ++recargas;
            co_return;
        });
        publicar(*sesion, "ia", {});
        QTRY_COMPARE_WITH_TIMEOUT(recargas, 1, 10000);
    }

    // Types are compared exactly: "Configuracion" with a capital is not "configuracion" and must
    // not cause a read.
    void otrosTiposSeIgnoran_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("mayúsculas") << "Configuracion";
        QTest::newRow("desconocido") << "otra-cosa";
        QTest::newRow("vacío") << "";
    }

    void otrosTiposSeIgnoran()
    {
        QFETCH(QString, tipo);
        auto sesion = abrirComo("editor");
        esperarEnReposo(*sesion);
        const qsizetype lecturas = lecturasDelGuion(*sesion);
        // Ana's own id is included on purpose: if the type were mistaken for a role change or a
        // withdrawal, the notice would apply to her and the checks below would catch it.
        publicar(*sesion, tipo, {{"userId", m_entorno.ana.id}});
        esperarMarca(*sesion);
        QCOMPARE(lecturasDelGuion(*sesion), lecturas);
        QVERIFY(!sesion->soloLectura());
        QCOMPARE(sesion->avisoCambio(), std::nullopt);
    }

    // ---- Commenter notes

    void dosCambiosDeNotasVanEnUnaPeticion()
    {
        auto sesion = abrirComo("comentador");
        QVERIFY(sesion->soloLectura());
        QVERIFY(sesion->puedeComentar());
        const QString codigo = sesion->codigo();
        const QString linea1 = sesion->renglones().at(1).id;
        const QString linea2 = sesion->renglones().at(2).id;

        // A note on one line, then, within the wait, on another line, while the first line's
        // note is taken back. The first wait is too long to end by itself and the second one
        // ends at once, so no interval of real time decides what goes out.
        sesion->setEsperaNotas(1h);
        sesion->editar(conNotas(sesion->renglones(), 1, nota("n1", "¿Más corto?")));
        // Lets pending events run, so a note sent without waiting would already show up here.
        QCoreApplication::processEvents();
        QCOMPARE(envioDeNotas(codigo).size(), 0);
        sesion->setEsperaNotas(0ms);
        QList<Renglon> lineas = conNotas(sesion->renglones(), 2, nota("n2", "Bien."));
        sesion->editar(conNotas(lineas, 1, {}));

        QTRY_COMPARE_WITH_TIMEOUT(envioDeNotas(codigo).size(), 1, 10000);
        const QJsonObject notas = notasDe(envioDeNotas(codigo).first());
        QCOMPARE(notas, QJsonObject({{linea1, QJsonArray()}, {linea2, nota("n2", "Bien.")}}));
        QTest::qWait(300);
        QCOMPARE(envioDeNotas(codigo).size(), 1);
        QCOMPARE(m_entorno.servicio.gancho("GET", E::ruta(codigo))
                     .toObject()
                     .value("notasComentador")
                     .toArray()
                     .size(),
                 1);
    }

    // A commenter's change of text must not trigger the notes path. The 500 ms pause is five times
    // the notes wait, long enough for a wrongly scheduled request to appear.
    void elTextoDeUnComentadorNoMandaNotas()
    {
        auto sesion = abrirComo("comentador");
        sesion->setEsperaNotas(100ms);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Otro texto."));
        QTest::qWait(500);
        QCOMPARE(envioDeNotas(sesion->codigo()).size(), 0);
    }

    // An editor can write to the script, so a note must not also go out on the commenter's path.
    // After the session has gone quiet, the extra 300 ms outlast the 100 ms wait.
    void unEscritorNoMandaNotasPorSeparado()
    {
        auto sesion = abrirComo("editor");
        sesion->setEsperaNotas(100ms);
        sesion->editar(conNotas(sesion->renglones(), 1, nota("n1", "Mía.")));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QTest::qWait(300);
        QCOMPARE(envioDeNotas(sesion->codigo()).size(), 0);
    }

    void unaPeticionFallidaSeRepiteConElSiguienteCambio()
    {
        auto sesion = abrirComo("comentador");
        sesion->setEsperaNotas(200ms);
        const QString codigo = sesion->codigo();
        const QString linea1 = sesion->renglones().at(1).id;
        const QString linea2 = sesion->renglones().at(2).id;
        // Only the first request for the notes path fails; the second one gets the normal answer.
        m_entorno.servicio.fallar(
            {{"ruta", E::ruta(codigo, "/notas-comentador")}, {"estado", 500}, {"veces", 1}});

        sesion->editar(conNotas(sesion->renglones(), 1, nota("n1", "¿Más corto?")));
        QTRY_COMPARE_WITH_TIMEOUT(envioDeNotas(codigo).size(), 1, 10000);
        // Nothing retries on its own.
        QTest::qWait(600);
        // The 600 ms pause covers three times the notes wait, so a retry on the same timer would
        // have raised the count to 2.
        QCOMPARE(envioDeNotas(codigo).size(), 1);

        sesion->editar(conNotas(sesion->renglones(), 2, nota("n2", "Bien.")));
        QTRY_COMPARE_WITH_TIMEOUT(envioDeNotas(codigo).size(), 2, 10000);
        // The note that failed stays pending and travels with the next change, so the second
        // request has to hold both lines and not just the newly edited one.
        QCOMPARE(notasDe(envioDeNotas(codigo).at(1)),
                 QJsonObject({{linea1, nota("n1", "¿Más corto?")}, {linea2, nota("n2", "Bien.")}}));
        QCOMPARE(sesion->aviso(), std::nullopt);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it.
REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionAvisos)
#include "tst_SesionGuionAvisos.moc"
