#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"
#include "servicio/ErrorRed.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

// Qt Test carries the values of a data table in QVariant, so these types must be known to the
// meta-type system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(ResultadoGuardado)
Q_DECLARE_METATYPE(ClienteAPI::Colaborador)
Q_DECLARE_METATYPE(QList<EntradaPapelera>)

namespace {

// The state of an empty yjs document: the stand-in folds it like any other.
const QString estadoVacio = QStringLiteral("AAA=");
// A yjs document with the text "a" and three updates that append "b", "c" and "d", for the
// tests in which the stand-in folds the log.
const QString estadoA = QStringLiteral("AQEBAAQBAXQBYQA=");
const QJsonArray actualizacionesBCD {"AQEBAYQBAAFiAA==", "AQEBAoQBAQFjAA==", "AQEBA4QBAgFkAA=="};

// Text that is not a JSON object, the empty string included, gives an empty object rather than an
// error. A comparison with a non-empty object then fails as it should, but a check that a key is
// absent would pass on garbage.
QJsonObject objetoDe(const QString &texto)
{
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

// The tests look header names up in lower case, and the lookup is case-sensitive, so a name
// written any other way would seem absent.
QJsonObject cabeceras(const QJsonValue &peticion)
{
    return peticion.toObject().value(u"cabeceras").toObject();
}

QJsonObject cuerpoJson(const QJsonValue &peticion)
{
    return objetoDe(peticion.toObject().value(u"cuerpo").toString());
}

// Puts Qt's default locale and the C library's numeric locale back as they were.
struct LocalesDeVuelta
{
    // A default-constructed QLocale is a copy of the default in force at that moment, so the guard
    // has to be created before the test calls setDefault.
    QLocale qt;
    // With a null second argument setlocale only asks for the current name. The text it points to
    // may be overwritten by the next setlocale call, hence the copy in a std::string.
    std::string numerico = std::setlocale(LC_NUMERIC, nullptr);

    // The destructor does the restoring because a failing QVERIFY or QCOMPARE returns from the
    // test at once; statements at the end of the test would be skipped and the German numbers
    // would leak into the next one.
    ~LocalesDeVuelta()
    {
        std::setlocale(LC_NUMERIC, numerico.c_str());
        QLocale::setDefault(qt);
    }
};

// Builds a row in which just the two ids and the pending mark vary. The name is left out, and the
// address and role are fixed, since neither the row's identity nor its route should depend on
// them.
ClienteAPI::Colaborador colaborador(std::optional<qint64> userId,
                                    std::optional<qint64> invitacionId, bool pendiente)
{
    return {
        userId,   invitacionId, std::nullopt, QStringLiteral("x@t.test"), QStringLiteral("editor"),
        pendiente};
}

} // namespace

class tst_ClienteAPIGuiones : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    // Both users are created anew in init, with new ids and tokens, so neither may be kept in a
    // static or reused across tests.
    ServicioPrueba::Usuario m_ana;
    ServicioPrueba::Usuario m_beto;
    // Owns the folder with the locale built by localeConComa, and also tells whether the build was
    // already tried. The folder is deleted with this object, so it has to live as long as LOCPATH
    // points to it.
    std::unique_ptr<QTemporaryDir> m_locales;

    // Every call makes a new client, so no state is carried from one request to the next. As a
    // temporary it lives until the end of the full expression, which is why the calls are nested
    // inside Tareas::esperar or Tareas::error instead of keeping the pending task for later.
    ClienteAPI cliente(const ServicioPrueba::Usuario &usuario) const
    {
        return ClienteAPI(m_servicio.base(), usuario.token);
    }
    ClienteAPI ana() const { return cliente(m_ana); }

    // A script owned by Ana, with a shared document unless `datos` says otherwise.
    QString crearGuion(QJsonObject datos = {}, bool conDocumento = true)
    {
        // `datos` is a copy, so the caller's object stays as it was. The owner is written last and
        // replaces any "dueno" the caller gave.
        datos.insert(QStringLiteral("dueno"), m_ana.id);
        // A document given by the caller wins over the empty one, and passing false does not
        // remove it; it only keeps the default from being added.
        if (conDocumento && !datos.contains(u"documento"))
            datos.insert(QStringLiteral("documento"), QJsonObject {{"estado", estadoVacio}});
        return m_servicio.gancho("POST", QStringLiteral("guiones"), datos)
            .toObject()
            .value(u"codigo")
            .toString();
    }

    // Sets LC_NUMERIC to German. Machines without that locale compiled get it built once, with
    // localedef, in a folder of their own.
    bool localeConComa()
    {
        // setlocale returns null and changes nothing when the locale is not installed, so the
        // first attempt is harmless and settles the matter on machines that have it.
        const char *nombre = "de_DE.UTF-8";
        if (std::setlocale(LC_NUMERIC, nombre))
            return true;
        if (!m_locales) {
            // The folder is created before the build and kept even if that fails, so later calls
            // do not run localedef again and only repeat the setlocale at the end.
            m_locales = std::make_unique<QTemporaryDir>();
            // execute blocks until localedef ends. Its exit code is ignored because the final
            // setlocale is the real test of whether the locale can be used.
            QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"),
                               m_locales->filePath(QString::fromLatin1(nombre))});
            // The C library looks for compiled locales under LOCPATH, in a folder with the
            // locale's name. That is why the output folder above is named after it, and why the
            // variable holds the parent folder.
            qputenv("LOCPATH", QFile::encodeName(m_locales->path()));
        }
        return std::setlocale(LC_NUMERIC, nombre) != nullptr;
    }

    QJsonObject guardado(const QString &codigo)
    {
        return m_servicio.gancho("GET", QStringLiteral("guiones/") + codigo).toObject();
    }

    // The last request below "api/v1/" whose path starts with `ruta`.
    QJsonObject ultimaPeticion(const QString &ruta, const QString &metodo = {})
    {
        // At least one request must match, because last() may not be called on an empty list. Read
        // it right after the call under test, since a later request to the same path would take
        // its place.
        return m_servicio.peticiones(ruta, metodo).last().toObject();
    }

private Q_SLOTS:
    // If the service does not start, the failed check here makes Qt Test skip the test functions,
    // and the service's own error text is shown as the reason.
    void initTestCase() { QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error())); }

    // Qt Test runs this before each test function and also before each row of a data table. The
    // reset has to come first, or it would come after the users had been created.
    void init()
    {
        m_servicio.reiniciar();
        m_ana = m_servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
        m_beto = m_servicio.crearUsuario({{"nombre", "Beto"}, {"correo", "beto@t.test"}});
    }

    void cleanupTestCase() { m_servicio.detener(); }

    // --- Scripts and collaboration ---------------------------------------------------------

    void unGuionNuevoSeSiembraYSuEstadoSeLee()
    {
        // Creation is checked to send neither a body nor a content type. The new script has no
        // shared document yet, so its collaboration state reads as a default-constructed one until
        // inicializar seeds it.
        const QString codigo = Tareas::esperar(ana().nuevoGuion());
        const QJsonObject post = ultimaPeticion(QStringLiteral("guiones"), QStringLiteral("POST"));
        QCOMPARE(post.value(u"cuerpo").toString(), QString());
        QVERIFY(!cabeceras(post).contains(u"content-type"));

        const QByteArray registro = Tareas::esperar(ana().guion(codigo));
        QCOMPARE(QJsonDocument::fromJson(registro).object().value(u"tieneDocumento"), false);
        QCOMPARE(Tareas::esperar(ana().estadoColaboracion(codigo)), EstadoColaboracion {});

        // Seeding returns the state with a generation and no compaction point. Reading it back has
        // to give an equal value, which shows that the reply to the seeding and the later read are
        // decoded alike.
        const EstadoColaboracion sembrado = Tareas::esperar(ana().inicializar(codigo, estadoVacio));
        QCOMPARE(sembrado.estado, estadoVacio);
        QVERIFY(sembrado.generacion);
        QCOMPARE(sembrado.compactadoHasta, std::nullopt);
        QCOMPARE(Tareas::esperar(ana().estadoColaboracion(codigo)), sembrado);

        const QList<GuionResumen> lista = Tareas::esperar(ana().guiones());
        // One entry is the right count only because the service is reset before the test.
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().id, codigo);
        QCOMPARE(lista.first().rol, QStringLiteral("propietario"));
        QVERIFY(lista.first().tieneDocumento);
        QCOMPARE(Tareas::esperar(ana().yo()).nombre, QStringLiteral("Ana"));
        QCOMPARE(Tareas::esperar(ana().proyectos()), QList<Proyecto>());
    }

    void enviarDaEnviadoSinSembrarYRegeneradoDondeTocan()
    {
        const QString codigo
            = crearGuion({{"roles", QJsonObject {{QString::number(m_beto.id), "editor"}}}});
        // The optional can be dereferenced because crearGuion gave the script a document, and a
        // seeded document has a generation.
        const QString generacion = *Tareas::esperar(ana().estadoColaboracion(codigo)).generacion;

        const ResultadoEnvio primero
            = Tareas::esperar(ana().enviar(codigo, QStringLiteral("u1"), std::nullopt, generacion));
        QCOMPARE(primero.caso, ResultadoEnvio::Caso::enviado);
        QCOMPARE(primero.enviado->id, 1);
        QVERIFY(primero.enviado->faltantes.isEmpty());
        QCOMPARE(primero.enviado->generacion, generacion);

        // Beto's update comes back to Ana as missing: every update after her base but her own.
        Tareas::esperar(cliente(m_beto).enviar(codigo, QStringLiteral("u2")));
        // The log now holds u1 as 1 from Ana and u2 as 2 from Beto. Ana sends u3 from base 1 and
        // gets id 3, so the updates after her base are 2 and 3, and only 2 is reported as missing
        // because 3 is her own.
        const ResultadoEnvio tercero
            = Tareas::esperar(ana().enviar(codigo, QStringLiteral("u3"), 1));
        QCOMPARE(tercero.enviado->id, 3);
        QCOMPARE(tercero.enviado->faltantes,
                 (QList<ActualizacionRemota> {
                     {2, m_beto.id, QStringLiteral("editor"), QStringLiteral("u2")}}));

        // A script without a shared document: the service's real 409.
        const QString sinSembrar = crearGuion({}, false);
        QCOMPARE(Tareas::esperar(ana().enviar(sinSembrar, QStringLiteral("u"))),
                 ResultadoEnvio::sinSembrar());

        // The document rebuilt in a new generation: the old generation gets 410.
        m_servicio.gancho("POST", QStringLiteral("guiones/%1/regenerar").arg(codigo),
                          QJsonObject {{"estado", estadoVacio}});
        // Base 3 is the last id before the rebuild, so the base is not out of date and it is the
        // old generation that brings the 410. The three sends took ids 1 to 3 and the rebuild
        // takes 4; the refused update takes none, which is why the next accepted one gets 5.
        QCOMPARE(Tareas::esperar(ana().enviar(codigo, QStringLiteral("u4"), 3, generacion)),
                 ResultadoEnvio::regenerado());
        // Without a generation the update is accepted after the rebuild's own id.
        QCOMPARE(Tareas::esperar(ana().enviar(codigo, QStringLiteral("u4"), 4)).enviado->id, 5);
    }

    void enviarSinBaseNiGeneracionNiSocketMandaSoloLaActualizacion()
    {
        const QString codigo = crearGuion();
        Tareas::esperar(ana().enviar(codigo, QStringLiteral("u1")));
        QJsonObject peticion
            = ultimaPeticion(QStringLiteral("guiones/%1/colaboracion/enviar").arg(codigo));
        // The whole body is compared, so an absent base or generation has to be left out entirely;
        // sending it as null would fail here.
        QCOMPARE(cuerpoJson(peticion), (QJsonObject {{"actualizacion", "u1"}}));
        QVERIFY(!cabeceras(peticion).contains(u"x-socket-id"));

        // Another generation: the service answers 410, after logging what was sent.
        QCOMPARE(Tareas::esperar(ana().enviar(codigo, QStringLiteral("u2"), 1,
                                              QStringLiteral("g1x"), QStringLiteral("123.456"))),
                 ResultadoEnvio::regenerado());
        peticion = ultimaPeticion(QStringLiteral("guiones/%1/colaboracion/enviar").arg(codigo));
        QCOMPARE(cuerpoJson(peticion),
                 (QJsonObject {{"actualizacion", "u2"}, {"desde", 1}, {"generacion", "g1x"}}));
        // The socket id travels as a header and not in the body, which the exact comparison above
        // also confirms.
        QCOMPARE(cabeceras(peticion).value(u"x-socket-id").toString(), QStringLiteral("123.456"));
    }

    void enviarTrataCadaEstadoComoDiceElProtocolo_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("caso"); // -1: thrown as ErrorAPI with that status
        QTest::addColumn<QString>("mensaje");

        // The body carries a message of its own, yet the outcome is still sinSembrar: for this
        // call the status alone decides, not the text.
        QTest::newRow("409 con mensaje") << 409 << R"({"message":"otra cosa"})"
                                         << int(ResultadoEnvio::Caso::sinSembrar) << QString();
        QTest::newRow("410 sin cuerpo")
            << 410 << QString() << int(ResultadoEnvio::Caso::regenerado) << QString();
        QTest::newRow("403") << 403 << R"({"message":"Sin permiso."})" << -1 << "Sin permiso.";
        // No body is given here, so the expected text is the general one for the status. In the
        // rows with a message, that message takes its place.
        QTest::newRow("404") << 404 << QString() << -1 << "no encontrado";
        QTest::newRow("422") << 422 << R"({"message":"Contenido rechazado."})" << -1
                             << "Contenido rechazado.";
    }

    void enviarTrataCadaEstadoComoDiceElProtocolo()
    {
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(int, caso);
        QFETCH(QString, mensaje);

        const QString codigo = crearGuion();
        QJsonObject fallo {{"metodo", "POST"},
                           {"ruta", QStringLiteral("guiones/%1/colaboracion/enviar").arg(codigo)},
                           {"estado", estado}};
        // An empty column means the reply is prepared with no "cuerpo" key at all, which is
        // different from a body that is an empty object.
        if (!cuerpo.isEmpty())
            fallo.insert(QStringLiteral("cuerpo"), objetoDe(cuerpo));
        m_servicio.fallar(fallo);

        // 409 and 410 are outcomes that the caller has to handle, so they come back as values,
        // without the data of an accepted update. The rows with -1 go on below and must throw.
        if (caso >= 0) {
            const ResultadoEnvio resultado
                = Tareas::esperar(ana().enviar(codigo, QStringLiteral("u")));
            QCOMPARE(int(resultado.caso), caso);
            QCOMPARE(resultado.enviado, std::nullopt);
            return;
        }
        const auto error = Tareas::error<ErrorAPI>(ana().enviar(codigo, QStringLiteral("u")));
        QVERIFY(error);
        QCOMPARE(error->estado(), estado);
        QCOMPARE(error->mensaje(), mensaje);
    }

    void losDerechosLosPoneElServicio()
    {
        // Beto is a reader, so he can see the script but not write to it, and gets 403. Carla has
        // no role in it and gets 404, as though the script did not exist.
        const QString codigo
            = crearGuion({{"roles", QJsonObject {{QString::number(m_beto.id), "lector"}}}});
        const auto lector
            = Tareas::error<ErrorAPI>(cliente(m_beto).enviar(codigo, QStringLiteral("u")));
        QVERIFY(lector);
        QCOMPARE(lector->estado(), 403);

        const auto carla = m_servicio.crearUsuario({{"nombre", "Carla"}});
        const auto ajeno = Tareas::error<ErrorAPI>(cliente(carla).pendientes(codigo));
        QVERIFY(ajeno);
        QCOMPARE(ajeno->estado(), 404);

        // A role switched on the service shows in the next poll.
        m_servicio.gancho("POST", QStringLiteral("guiones/%1/roles").arg(codigo),
                          QJsonObject {{"usuario", m_beto.id}, {"rol", "editor"}});
        QCOMPARE(Tareas::esperar(cliente(m_beto).pendientes(codigo)).rol, QStringLiteral("editor"));
        QCOMPARE(Tareas::esperar(cliente(m_beto).enviar(codigo, QStringLiteral("u"))).caso,
                 ResultadoEnvio::Caso::enviado);
    }

    void pendientesLleva_desde_SoloCuandoHayBase()
    {
        const QString codigo = crearGuion(
            {{"documento",
              QJsonObject {{"estado", estadoA}, {"actualizaciones", actualizacionesBCD}}}});
        const QString ruta = QStringLiteral("guiones/%1/colaboracion/pendientes").arg(codigo);

        const Pendientes todas = Tareas::esperar(ana().pendientes(codigo));
        QCOMPARE(todas.actualizaciones.size(), 3);
        QCOMPARE(ultimaPeticion(ruta).value(u"consulta").toString(), QString());

        // The base is exclusive: of the updates 1, 2 and 3, a poll from 1 brings 2 and 3. Nothing
        // has been compacted yet, so borradoHasta is absent.
        const Pendientes despues = Tareas::esperar(ana().pendientes(codigo, 1));
        QCOMPARE(ultimaPeticion(ruta).value(u"consulta").toString(), QStringLiteral("desde=1"));
        QCOMPARE(despues.actualizaciones.size(), 2);
        QCOMPARE(despues.actualizaciones.first().id, 2);
        QCOMPARE(despues.rol, QStringLiteral("propietario"));
        QCOMPARE(despues.borradoHasta, std::nullopt);

        m_servicio.gancho("POST", QStringLiteral("guiones/%1/compactar").arg(codigo),
                          QJsonObject {{"hasta", 2}});
        // After compacting up to 2 only update 3 is left in the log. The base 1 lies before the
        // deleted stretch's end, and borradoHasta with 2 is what tells the client that the list
        // alone no longer covers everything after its base.
        const Pendientes compactadas = Tareas::esperar(ana().pendientes(codigo, 1));
        QCOMPARE(compactadas.borradoHasta, 2);
        QCOMPARE(compactadas.actualizaciones.size(), 1);
    }

    void guardarDaAtrasadoConElUltimoIdDelServicio()
    {
        const QString codigo = crearGuion(
            {{"configuracion", QJsonObject {{"marca_forense", true}}},
             {"documento",
              QJsonObject {{"estado", estadoVacio}, {"actualizaciones", QJsonArray {"a", "b"}}}}});
        // The base is a QJsonValue so that it can be null as well as a number. QJsonObject keeps
        // its keys sorted, so equal arguments give the same bytes, and the last check can build
        // the expected body again instead of keeping it.
        const auto cuerpo = [](const QJsonValue &base) {
            return QJsonDocument(QJsonObject {{"base", base},
                                              {"estado", estadoVacio},
                                              {"contenido", QJsonArray()},
                                              {"catalogo", QJsonArray()}})
                .toJson(QJsonDocument::Compact);
        };

        // The two seeded updates have ids 1 and 2. A null base and base 1 are both behind, and
        // each answer names 2 as the last id; only base 2 is accepted. The accepted save has to
        // come last, because the checks below look at the last request and at the compaction point
        // it leaves.
        QCOMPARE(Tareas::esperar(ana().guardar(codigo, cuerpo(QJsonValue::Null))),
                 ResultadoGuardado::atrasado(2));
        QCOMPARE(Tareas::esperar(ana().guardar(codigo, cuerpo(1))), ResultadoGuardado::atrasado(2));
        // The true is the forensic mark, which this script has switched on in its configuration.
        QCOMPARE(Tareas::esperar(ana().guardar(codigo, cuerpo(2))),
                 ResultadoGuardado::guardado(true));
        QCOMPARE(
            guardado(codigo).value(u"documento").toObject().value(u"compactadoHasta").toInteger(),
            2);
        // The bytes travel unchanged.
        QCOMPARE(ultimaPeticion(QStringLiteral("guiones/%1/guardar").arg(codigo))
                     .value(u"cuerpo")
                     .toString()
                     .toUtf8(),
                 cuerpo(2));
    }

    void guardarLeeLaRespuestaSinFallar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<ResultadoGuardado>("esperado");

        // A successful save does not need a body: without one, the result is saved and without the
        // mark.
        QTest::newRow("200 vacío") << 200 << QString() << ResultadoGuardado::guardado(false);
        QTest::newRow("200 con marca")
            << 200 << R"({"marcaForense":true})" << ResultadoGuardado::guardado(true);
        // Only a JSON boolean counts as the mark. The text "true" is read as false and does not
        // turn a successful save into an error.
        QTest::newRow("200 con marca en texto")
            << 200 << R"({"marcaForense":"true"})" << ResultadoGuardado::guardado(false);
        QTest::newRow("204") << 204 << QString() << ResultadoGuardado::guardado(false);
        QTest::newRow("409 con número")
            << 409 << R"({"ultimoId":88})" << ResultadoGuardado::atrasado(88);
        QTest::newRow("409 con HTML")
            << 409 << "<html>conflicto</html>" << ResultadoGuardado::atrasado(std::nullopt);
        // The reply is read as a whole: a mark of the wrong type discards the valid 88 as well.
        // The result is still atrasado, only without an id.
        QTest::newRow("409 con una clave de otro tipo")
            << 409 << R"({"ultimoId":88,"marcaForense":1})"
            << ResultadoGuardado::atrasado(std::nullopt);
        QTest::newRow("409 con lista")
            << 409 << "[88]" << ResultadoGuardado::atrasado(std::nullopt);
    }

    void guardarLeeLaRespuestaSinFallar()
    {
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(ResultadoGuardado, esperado);

        const QString codigo = crearGuion();
        QJsonObject fallo {{"metodo", "POST"},
                           {"ruta", QStringLiteral("guiones/%1/guardar").arg(codigo)},
                           {"estado", estado}};
        const QJsonDocument json = QJsonDocument::fromJson(cuerpo.toUtf8());
        fallo.insert(QStringLiteral("cuerpo"),
                     json.isObject()      ? QJsonValue(json.object())
                         : json.isArray() ? QJsonValue(json.array())
                                          : QJsonValue(cuerpo));
        m_servicio.fallar(fallo);
        // The body sent is a bare object because the prepared reply decides the result, whatever
        // was saved.
        QCOMPARE(Tareas::esperar(ana().guardar(codigo, "{}")), esperado);
    }

    void guardarFallaConCualquierOtroEstado()
    {
        const QString codigo = crearGuion({}, false);
        // The stand-in refuses a save without a shared document.
        const auto error
            = Tareas::error<ErrorAPI>(ana().guardar(codigo, R"({"base":null,"estado":"AAA="})"));
        QVERIFY(error);
        QCOMPARE(error->estado(), 422);
        QCOMPARE(error->mensaje(), QStringLiteral("El guion no tiene documento compartido."));
    }

    void unaActualizacionGrandeVaEnTrozos()
    {
        const QString codigo = crearGuion();
        const QString grande(200000, u'x');
        QCOMPARE(Tareas::esperar(ana().enviar(codigo, grande)).enviado->id, 1);
        QCOMPARE(m_servicio.peticiones(QStringLiteral("trozos")).size(), 3);
        const QJsonObject final
            = ultimaPeticion(QStringLiteral("guiones/%1/colaboracion/enviar").arg(codigo));
        QCOMPARE(final.value(u"cuerpo").toString(), QString());
        QVERIFY(cabeceras(final).value(u"x-cuerpo-en-trozos").toString().endsWith(u"/3"));
        QCOMPARE(
            objetoDe(final.value(u"cuerpoUnido").toString()).value(u"actualizacion").toString(),
            grande);
    }

    void datosDaElTokenSoloAlOrigenDelServicio()
    {
        m_servicio.responder(
            {{"metodo", "GET"}, {"ruta", "imagenes/a.jpg"}, {"estado", 200}, {"cuerpo", "JPEG"}});
        // The relative path is resolved against the service's base, so this first request has the
        // service's own origin and must carry the token.
        const QString camino = QStringLiteral("api/v1/imagenes/a.jpg");
        QCOMPARE(Tareas::esperar(ana().datos(m_servicio.base().resolved(QUrl(camino)))),
                 QByteArray("JPEG"));
        QJsonObject propia = cabeceras(ultimaPeticion(QStringLiteral("imagenes")));
        QCOMPARE(propia.value(u"authorization").toString(), u"Bearer " + m_ana.token);
        QVERIFY(!propia.contains(u"accept"));
        // The HTTP stack may add its own agent; ours is not set.
        QVERIFY(propia.value(u"user-agent").toString() != ClienteAPI::agente());

        // The same machine under another host name is another origin.
        QUrl otra(QStringLiteral("http://localhost/") + camino);
        // The port is copied so that the host name is the only difference between the two origins.
        otra.setPort(m_servicio.puerto());
        // Without the token the stand-in answers 401, which this request does not screen.
        const auto sinToken = Tareas::error<ErrorAPI>(ana().datos(otra));
        QVERIFY(sinToken);
        // The 401 has to arrive as an ordinary HTTP error with the image's own text, not as
        // another case of ErrorAPI.
        QCOMPARE(sinToken->caso(), ErrorAPI::Caso::http);
        QCOMPARE(sinToken->descripcion(), QStringLiteral("Error 401: imagen"));
        QVERIFY(!cabeceras(ultimaPeticion(QStringLiteral("imagenes"))).contains(u"authorization"));

        // A 204 is a success in HTTP but brings no image, so datos has to report it as an error
        // instead of returning empty bytes.
        m_servicio.responder(
            {{"metodo", "GET"}, {"ruta", "imagenes/b.jpg"}, {"estado", 204}, {"cuerpo", ""}});
        const auto error = Tareas::error<ErrorAPI>(
            ana().datos(m_servicio.base().resolved(QUrl(QStringLiteral("api/v1/imagenes/b.jpg")))));
        QVERIFY(error);
        QCOMPARE(error->descripcion(), QStringLiteral("Error 204: imagen"));

        // A reply that is not an HTTP reply is not the image either.
        const auto otroProtocolo
            = Tareas::error<ErrorAPI>(ana().datos(QUrl(QStringLiteral("data:,hola"))));
        QVERIFY(otroProtocolo);
        QCOMPARE(otroProtocolo->descripcion(), QStringLiteral("Error 0: imagen"));
    }

    // --- Trash, copies and shared scripts ---------------------------------------------------

    void laPapeleraGuardaRestauraYBorra()
    {
        const QString uno = crearGuion({{"titulo", "Uno"}});
        const QString dos = crearGuion({{"titulo", "Dos"}});
        // The order in which the two scripts are moved matters below, where the first entry of the
        // trash is expected to be `uno`.
        Tareas::esperar(ana().mandarAPapelera(uno));
        QCOMPARE(ultimaPeticion(QStringLiteral("guiones/") + uno).value(u"metodo").toString(),
                 QStringLiteral("DELETE"));
        Tareas::esperar(ana().mandarAPapelera(dos));

        const QList<EntradaPapelera> papelera = Tareas::esperar(ana().papelera());
        QCOMPARE(papelera.size(), 2);
        QCOMPARE(papelera.first().id, uno);
        QCOMPARE(papelera.first().titulo, QStringLiteral("Uno"));
        QCOMPARE(papelera.first().diasRestantes, 30);
        QVERIFY(papelera.first().borrado);

        // Restoring sends a POST with neither body nor content type. Only `uno` comes back, so the
        // list of scripts has one entry while `dos` stays in the trash.
        Tareas::esperar(ana().restaurar(uno));
        const QJsonObject restaurar
            = ultimaPeticion(QStringLiteral("guiones/%1/restaurar").arg(uno));
        QCOMPARE(restaurar.value(u"metodo").toString(), QStringLiteral("POST"));
        QCOMPARE(restaurar.value(u"cuerpo").toString(), QString());
        QVERIFY(!cabeceras(restaurar).contains(u"content-type"));
        QCOMPARE(Tareas::esperar(ana().guiones()).size(), 1);

        // `dos` is deleted for good from the trash and `uno` goes back in, so vaciarPapelera has
        // exactly one script to remove. Both lists must be empty afterwards, which rules out that
        // emptying the trash restores anything.
        Tareas::esperar(ana().eliminarDefinitivo(dos));
        Tareas::esperar(ana().mandarAPapelera(uno));
        Tareas::esperar(ana().vaciarPapelera());
        QVERIFY(Tareas::esperar(ana().papelera()).isEmpty());
        QVERIFY(Tareas::esperar(ana().guiones()).isEmpty());
    }

    void laPapeleraSeLeeConValoresPorDefecto_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QList<EntradaPapelera>>("esperada");

        // A numeric id becomes text, so 12 is read as "12". Absent keys take their defaults: an
        // empty title, 30 days left, and no deletion date or image.
        QTest::newRow("id numérico y claves ausentes")
            << R"({"guiones":[{"id":12}]})"
            << QList<EntradaPapelera> {{"12", "", std::nullopt, 30, std::nullopt}};
        // Here the keys are present but have the wrong type. The title 3 and the image false are
        // treated as if absent, and 7.9 days are cut down to 7, not rounded to 8.
        QTest::newRow("días con fracción y tipos ajenos")
            << R"({"guiones":[{"id":"ab","titulo":3,"borrado":"2026-01-02","diasRestantes":7.9,"imagen":false}]})"
            << QList<EntradaPapelera> {{"ab", "", QStringLiteral("2026-01-02"), 7, std::nullopt}};
        QTest::newRow("sin guiones") << R"({"otra":1})" << QList<EntradaPapelera>();
        // One element that is not an object voids the whole list, including the valid entry before
        // it.
        QTest::newRow("guiones que no son objetos")
            << R"({"guiones":[{"id":"a"},2]})" << QList<EntradaPapelera>();
        QTest::newRow("una lista") << R"([{"id":"a"}])" << QList<EntradaPapelera>();
    }

    void laPapeleraSeLeeConValoresPorDefecto()
    {
        QFETCH(QString, respuesta);
        QFETCH(QList<EntradaPapelera>, esperada);
        // Calls the decoder directly on the bytes, so these rows test the reading alone, without a
        // request.
        QCOMPARE(RegistrosGuion::papelera(respuesta.toUtf8()), esperada);
    }

    void unaPapeleraQueNoEsJsonFalla()
    {
        // An empty body is not JSON and throws, unlike JSON of an unexpected shape, which the rows
        // above read as an empty trash.
        m_servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "papelera"}, {"estado", 200}, {"cuerpo", ""}});
        QVERIFY(Tareas::error<ErrorDecodificacion>(ana().papelera()));
    }

    void duplicarDevuelveElCodigoDeLaCopia()
    {
        const QString codigo = crearGuion({{"titulo", "Original"}});
        const QString copia = Tareas::esperar(ana().duplicar(codigo, false));
        QVERIFY(copia != codigo);
        QCOMPARE(cuerpoJson(ultimaPeticion(QStringLiteral("guiones/%1/duplicar").arg(codigo))),
                 (QJsonObject {{"enLaSerie", false}}));
        QCOMPARE(guardado(copia).value(u"registro").toObject().value(u"titulo").toString(),
                 QStringLiteral("Original"));

        // The reply is a 200 but its id is the number 7 and not a text. duplicar does not convert
        // it, as the trash does; it fails with an ErrorAPI that keeps the status 200.
        m_servicio.fallar({{"ruta", QStringLiteral("guiones/%1/duplicar").arg(codigo)},
                           {"estado", 200},
                           {"cuerpo", QJsonObject {{"id", 7}}}});
        const auto error = Tareas::error<ErrorAPI>(ana().duplicar(codigo, true));
        QVERIFY(error);
        QCOMPARE(error->estado(), 200);
    }

    void dejarUnGuionCompartido()
    {
        const QString codigo = crearGuion(
            {{"roles", QJsonObject {{QString::number(m_beto.id), "editor"}}},
             {"compartido", QJsonObject {{"titulo", "¿Salir?"}, {"mensaje", "Ya no lo verás."}}}});
        QCOMPARE(Tareas::esperar(cliente(m_beto).avisoQuitarDeCompartidos(codigo)),
                 (AvisoCompartido {QStringLiteral("¿Salir?"), QStringLiteral("Ya no lo verás.")}));
        Tareas::esperar(cliente(m_beto).quitarDeCompartidos(codigo));
        QVERIFY(Tareas::esperar(cliente(m_beto).guiones()).isEmpty());

        // A list in place of the object does not throw: the notice falls back to its default
        // value.
        m_servicio.fallar({{"ruta", QStringLiteral("guiones/%1/compartido").arg(codigo)},
                           {"estado", 200},
                           {"cuerpo", QJsonArray {1}}});
        QCOMPARE(Tareas::esperar(ana().avisoQuitarDeCompartidos(codigo)), AvisoCompartido {});
    }

    void laCabeceraDeUbicacionLlevaPuntoDecimal_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("precision");
        QTest::addColumn<QString>("esperada");

        // Coordinates are rounded to five decimals and the precision to a whole number, so 40.4168
        // gives 40.41680 and 12.6 gives 13.
        QTest::newRow("Madrid") << 40.4168 << -3.7038 << 12.6 << "40.41680,-3.70380,13";
        // Both coordinates are rounded at the sixth decimal: 19.432608 gives 19.43261 and
        // -99.133209 gives -99.13321. A negative precision is written as 0.
        QTest::newRow("precisión negativa")
            << 19.432608 << -99.133209 << -1.0 << "19.43261,-99.13321,0";
        // NaN has no whole number to convert to, so the precision is written as 0, just like a
        // negative one.
        QTest::newRow("precisión no numérica")
            << 0.0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << "0.00000,0.00000,0";
        // A large precision must come out as plain digits, with neither digit grouping nor an
        // exponent; 1234567.4 loses only its fraction.
        QTest::newRow("precisión grande") << 1.0 << 2.0 << 1234567.4 << "1.00000,2.00000,1234567";
    }

    void laCabeceraDeUbicacionLlevaPuntoDecimal()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(double, precision);
        QFETCH(QString, esperada);

        // A language that writes decimals with a comma, both Qt's and the C library's (which
        // QCoreApplication takes from the environment), changes nothing.
        const LocalesDeVuelta deVuelta;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(localeConComa(), "no se pudo poner el locale de_DE.UTF-8");
        char prueba[16];
        // Proves that the comma is really in force: if this printed "0.5", the comparison below
        // would pass even for a header that followed the locale.
        std::snprintf(prueba, sizeof prueba, "%.1f", 0.5);
        QCOMPARE(prueba, "0,5");
        QCOMPARE(ClienteAPI::cabeceraUbicacion(lat, lng, precision), esperada);
    }

    void elPdfForenseLlevaLaUbicacionSoloSiLaHay()
    {
        const QString codigo = crearGuion();
        const QString ruta = QStringLiteral("guiones/%1/pdf").arg(codigo);
        // The canned reply serves both downloads, so the only thing that differs between them is
        // the location header.
        m_servicio.responder(
            {{"metodo", "GET"}, {"ruta", ruta}, {"estado", 200}, {"cuerpo", "%PDF-1.4"}});

        QCOMPARE(Tareas::esperar(ana().pdfConMarcaForense(codigo)), QByteArray("%PDF-1.4"));
        QVERIFY(!cabeceras(ultimaPeticion(ruta)).contains(u"x-tavorline-ubicacion"));

        {
            // The block limits the foreign locales to this one request; both are back to what they
            // were before the header is checked.
            const LocalesDeVuelta deVuelta;
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
            QVERIFY(localeConComa());
            Tareas::esperar(ana().pdfConMarcaForense(codigo, Ubicacion {40.4168, -3.7038, 12.6}));
        }
        QCOMPARE(cabeceras(ultimaPeticion(ruta)).value(u"x-tavorline-ubicacion").toString(),
                 QStringLiteral("40.41680,-3.70380,13"));
    }

    void notasYPropuestasMandanSusClavesExactas()
    {
        const QString codigo = crearGuion();
        const QJsonObject notas {{"r1", QJsonArray {QJsonObject {{"texto", "ojo"}}}}};
        // The notes object is wrapped unchanged under "notas", with the same ids and lists as keys
        // and values.
        Tareas::esperar(ana().notasComentador(codigo, notas));
        QCOMPARE(
            cuerpoJson(ultimaPeticion(QStringLiteral("guiones/%1/notas-comentador").arg(codigo))),
            (QJsonObject {{"notas", notas}}));

        const QString ruta = QStringLiteral("guiones/%1/propuesta-resuelta").arg(codigo);
        // Without a text the "texto" key must be missing altogether; the second call shows that it
        // is sent once a text is given.
        Tareas::esperar(ana().propuestaResuelta(codigo, m_beto.id, true));
        QCOMPARE(cuerpoJson(ultimaPeticion(ruta)),
                 (QJsonObject {{"autor", m_beto.id}, {"aceptada", true}}));
        Tareas::esperar(ana().propuestaResuelta(codigo, m_beto.id, false, QStringLiteral("Hola")));
        QCOMPARE(cuerpoJson(ultimaPeticion(ruta)),
                 (QJsonObject {{"autor", m_beto.id}, {"aceptada", false}, {"texto", "Hola"}}));
    }

    // --- Collaborators --------------------------------------------------------------------

    void cadaFilaVaASuRutaPorSuMarcaDePendiente_data()
    {
        QTest::addColumn<ClienteAPI::Colaborador>("fila");
        QTest::addColumn<QString>("identidad");
        QTest::addColumn<QString>("ruta"); // empty: no action

        // The pending mark decides which id is used, not which ids happen to be present. With ids
        // 5 and 9, a row that is not pending is "u5" and goes to the collaborators' route, while a
        // pending one is "i9" and goes to the invitations' route.
        QTest::newRow("miembro") << colaborador(5, std::nullopt, false) << "u5"
                                 << "guiones/c1/colaboradores/5";
        QTest::newRow("invitación") << colaborador(std::nullopt, 9, true) << "i9"
                                    << "guiones/c1/invitaciones/9";
        QTest::newRow("miembro con id de invitación") << colaborador(5, 9, false) << "u5"
                                                      << "guiones/c1/colaboradores/5";
        QTest::newRow("invitación con id de usuario") << colaborador(5, 9, true) << "i9"
                                                      << "guiones/c1/invitaciones/9";
        // When the id that the mark calls for is missing, the other one is not used in its place:
        // user id 5 does not help a pending row. The identity falls back to number 0 and there is
        // no route.
        QTest::newRow("invitación sin id") << colaborador(5, std::nullopt, true) << "i0"
                                           << "";
        QTest::newRow("miembro sin id") << colaborador(std::nullopt, 9, false) << "u0"
                                        << "";
        QTest::newRow("sin ninguno") << colaborador(std::nullopt, std::nullopt, false) << "u0"
                                     << "";
    }

    void cadaFilaVaASuRutaPorSuMarcaDePendiente()
    {
        QFETCH(ClienteAPI::Colaborador, fila);
        QFETCH(QString, identidad);
        QFETCH(QString, ruta);

        QCOMPARE(fila.id(), identidad);
        // An absent route is turned into an empty string so that it can be compared with the
        // table's column.
        QCOMPARE(ClienteAPI::ruta(QStringLiteral("c1"), fila).value_or(QString()), ruta);
        if (!ruta.isEmpty())
            return;
        // Neither a role change nor a removal reaches the service for it.
        const QString codigo = crearGuion();
        // Clears the record after the script is created, so the zero below speaks only of the two
        // client calls. Their status 0 means the error was raised without an HTTP reply.
        m_servicio.borrarPeticiones();
        const auto cambio = Tareas::error<ErrorAPI>(ana().cambiarRol(codigo, fila, "lector"));
        const auto quita = Tareas::error<ErrorAPI>(ana().quitar(codigo, fila));
        QVERIFY(cambio && quita);
        QCOMPARE(cambio->estado(), 0);
        QCOMPARE(m_servicio.peticiones().size(), 0);
    }

    void losColaboradoresSeGestionanContraElServicio()
    {
        const QString codigo
            = crearGuion({{"roles", QJsonObject {{QString::number(m_beto.id), "editor"}}}});
        // The owner comes first and Beto second, which is why at(1) is Beto here and in the later
        // checks.
        QList<ClienteAPI::Colaborador> lista = Tareas::esperar(ana().colaboradores(codigo));
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(1),
                 (ClienteAPI::Colaborador {m_beto.id, std::nullopt, QStringLiteral("Beto"),
                                           QStringLiteral("beto@t.test"), QStringLiteral("editor"),
                                           false}));

        ClienteAPI::RespuestaCompartir respuesta
            = Tareas::esperar(ana().invitar(codigo, QStringLiteral("x@t.test"), "lector"));
        QCOMPARE(cuerpoJson(ultimaPeticion(QStringLiteral("guiones/%1/colaboradores").arg(codigo))),
                 (QJsonObject {{"correo", "x@t.test"}, {"rol", "lector"}}));
        QVERIFY(respuesta.aviso);
        // The new invitation is expected at the end of the list. Its optional id is checked before
        // the calls below dereference it.
        const ClienteAPI::Colaborador invitacion = respuesta.colaboradores.last();
        QVERIFY(invitacion.pendiente);
        QVERIFY(invitacion.invitacionId);

        respuesta = Tareas::esperar(ana().cambiarRol(codigo, invitacion, "comentador"));
        QCOMPARE(respuesta.colaboradores.last().rol, QStringLiteral("comentador"));
        // The lookup is limited to PATCH and to the start of the path, and the full path is then
        // compared, so the invitation's id has to be the one in the route.
        QCOMPARE(
            ultimaPeticion(QStringLiteral("guiones/%1/invitaciones").arg(codigo), "PATCH")
                .value(u"ruta")
                .toString(),
            QStringLiteral("guiones/%1/invitaciones/%2").arg(codigo).arg(*invitacion.invitacionId));
        // The list keeps its three rows after the invitation is sent again, so no duplicate is
        // added; removing it leaves the owner and Beto.
        respuesta = Tareas::esperar(ana().reenviarInvitacion(codigo, *invitacion.invitacionId));
        QCOMPARE(respuesta.colaboradores.size(), 3);
        respuesta = Tareas::esperar(ana().quitar(codigo, invitacion));
        QCOMPARE(respuesta.colaboradores.size(), 2);

        respuesta = Tareas::esperar(ana().cambiarRol(codigo, lista.at(1), "lector"));
        QCOMPARE(respuesta.colaboradores.at(1).rol, QStringLiteral("lector"));
        QCOMPARE(respuesta.aviso, std::nullopt);

        // From here on Beto is the owner and is listed first, so at(1) is now Ana. Once he removes
        // her she has no role left, and her own request gets 404.
        Tareas::esperar(ana().transferir(codigo, m_beto.id));
        QCOMPARE(cuerpoJson(ultimaPeticion(QStringLiteral("guiones/%1/transferir").arg(codigo))),
                 (QJsonObject {{"usuario", m_beto.id}}));
        lista = Tareas::esperar(cliente(m_beto).colaboradores(codigo));
        QCOMPARE(lista.first().userId, m_beto.id);
        QCOMPARE(lista.first().rol, QStringLiteral("propietario"));
        respuesta = Tareas::esperar(cliente(m_beto).quitar(codigo, lista.at(1)));
        QCOMPARE(respuesta.colaboradores.size(), 1);
        QCOMPARE(Tareas::error<ErrorAPI>(ana().colaboradores(codigo))->estado(), 404);
    }

    void lasRespuestasDeColaboradoresSeLeenEnteras_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("error"); // the ErrorAPI description; empty: a decoding error

        // The entry lacks "pendiente", and that is enough to make the whole reply fail to decode.
        // No default is assumed, because the mark decides the row's route.
        QTest::newRow("una entrada sin pendiente")
            << 200 << R"({"colaboradores":[{"email":"a@t","rol":"editor"}]})" << QString();
        QTest::newRow("422 con mensaje") << 422 << R"({"message":"Correo no válido."})"
                                         << "Error 422: Correo no válido.";
        // An error body that is not JSON does not cause a decoding error; the description uses the
        // general text for the status instead.
        QTest::newRow("422 sin JSON") << 422 << "<html>"
                                      << "Error 422: entidad no procesable";
    }

    void lasRespuestasDeColaboradoresSeLeenEnteras()
    {
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(QString, error);

        const QString codigo = crearGuion();
        // Only an object is passed on as JSON. Any other text is sent as a string, which is how
        // the HTML row reaches the client as something it cannot parse.
        const QJsonDocument json = QJsonDocument::fromJson(cuerpo.toUtf8());
        m_servicio.fallar({{"ruta", QStringLiteral("guiones/%1/colaboradores").arg(codigo)},
                           {"estado", estado},
                           {"cuerpo", json.isObject() ? QJsonValue(json.object()) : cuerpo}});
        if (error.isEmpty()) {
            QVERIFY(Tareas::error<ErrorDecodificacion>(ana().invitar(codigo, "a@t", "editor")));
            return;
        }
        const auto fallo = Tareas::error<ErrorAPI>(ana().invitar(codigo, "a@t", "editor"));
        QVERIFY(fallo);
        QCOMPARE(fallo->descripcion(), error);
    }

    void transferirAceptaCualquier2xxSinLeerElCuerpo()
    {
        const QString codigo = crearGuion();
        // An empty body would fail if it were parsed as JSON, so the call ending without an
        // exception shows that the 200 is enough. The user 99 is not looked up, as the reply is
        // prepared.
        m_servicio.fallar({{"ruta", QStringLiteral("guiones/%1/transferir").arg(codigo)},
                           {"estado", 200},
                           {"cuerpo", ""}});
        Tareas::esperar(ana().transferir(codigo, 99));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included here,
// after the definition, for its meta-object and test slots to be built.
REGISTRAR_PRUEBA_SIN_GUI(tst_ClienteAPIGuiones)
#include "tst_ClienteAPIGuiones.moc"
