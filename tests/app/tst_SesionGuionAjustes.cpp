/*
 * Changes a session's settings, project details, personal dictionary and report logo, and checks
 * each change in the session, in the request sent and in what the service stores. For service
 * scripts a change shows in the session at once; the answer then confirms it, and a refused
 * setting or detail is rolled back, whereas a dictionary word stays. Local scripts make the same
 * calls but send nothing and wait for the file to be saved. One EntornoSesion serves the class and
 * is reset before each test, and failures are planted after opening so that they hit the change
 * and not the open.
 */
#include "reportes/LogoDocumento.h"
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/EnVivoGuion.h"
#include "almacen/GuardadoLocal.h"
#include "servicio/ClienteAPI.h"
#include "servicio/ErrorAPI.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

namespace {

// An 8 by 4 image of one colour. PNG is lossless, so a test can recognise the picture later by its
// size and the exact colour of one pixel.
QByteArray png(QColor color)
{
    QImage imagen(8, 4, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the encoded file once save
    // returns.
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "PNG");
    return bytes;
}

// The log keeps a request's body as text under "cuerpo". A body that isn't a JSON object gives an
// empty object, which then fails the comparison.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

} // namespace

// Changing settings and project details, the personal dictionary and the report logo.
class tst_SesionGuionAjustes : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    QString rutaConfiguracion(const QString &codigo) { return E::ruta(codigo, "/configuracion"); }

    // The settings as the service gives them to Ana: the shared ones with her own personal
    // values over them.
    QJsonObject configuracionDelServicio(const QString &codigo)
    {
        // A client of its own asks the service directly, so the answer can't be coloured by what
        // the session holds in memory.
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        return QJsonDocument::fromJson(Tareas::esperar(api.guion(codigo)))
            .object()
            .value("configuracion")
            .toObject();
    }

    // A medium of the stand-in, served without a token at the address it answers.
    QString subirMedio(const QByteArray &datos, const QString &nombre)
    {
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        const QJsonObject respuesta = Tareas::esperar(api.subirLogo(datos, nombre));
        return respuesta.value("logo").toObject().value("url").toString();
    }

    // Counts downloads: the GET filter keeps uploads out of the number.
    qsizetype pedidosDeMedios() { return m_entorno.peticiones("medios/", "GET"); }

    std::unique_ptr<SesionGuion> abrirConLogo(const QJsonValue &logo)
    {
        QJsonObject extra;
        // An undefined value leaves the key out of the record, which is how a script that never
        // had a logo looks; inserting null would be a different case.
        if (!logo.isUndefined())
            extra.insert("logoReportes", logo);
        return E::abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}, extra));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means success; otherwise the text is the reason, and Qt Test runs none of
        // the tests.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionAjustes"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Also runs between data rows, so exact request counts such as the two downloads per row of
    // unaRespuestaInservibleNoDaLogo start afresh.
    void init() { m_entorno.reiniciar(); }

    // ---- Settings

    void sinClavesNoPideNadaNiCambiaLaVersion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        // The version tells observers that settings changed, so an empty change must leave it
        // alone as well as send nothing.
        const int version = sesion->versionConfiguracion();
        Tareas::esperar(sesion->cambiarConfiguracion({}));
        QCOMPARE(sesion->versionConfiguracion(), version);
        QCOMPARE(m_entorno.peticiones(rutaConfiguracion(codigo)), 0);
    }

    // A successful change moves the settings twice: at once with the user's value, and again when
    // the service answers with what it stored. Each step raises the version by one.
    void unCambioSeVeAlMomentoYAdoptaLoQueGuardaElServicio()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"configuracion", QJsonObject {{"notas_visibles", true}, {"guardada", 1}}}});
        auto sesion = E::abrir(codigo);
        // The change must carry the live link's socket id, and there is none to send or to compare
        // until the link is connected.
        QTRY_VERIFY_WITH_TIMEOUT(sesion->enVivo()->conectado(), 10000);
        const int version = sesion->versionConfiguracion();

        // What observers read while the service has not answered yet.
        QJsonObject visto;
        // Keeps what the first signal shows and ignores later ones; without the isEmpty check the
        // second step would overwrite it with the service's answer.
        connect(sesion.get(), &SesionGuion::versionConfiguracionCambiada, this, [&] {
            if (visto.isEmpty())
                visto = sesion->datosConfiguracion();
        });
        Tareas::esperar(sesion->cambiarConfiguracion({{"notas_visibles", false}}));

        // The change is merged over the old settings: notas_visibles is already false and guardada
        // is still 1.
        QCOMPARE(visto, QJsonObject({{"notas_visibles", false}, {"guardada", 1}}));
        // One step for the immediate change and one for the adopted answer.
        QCOMPARE(sesion->versionConfiguracion(), version + 2);
        QCOMPARE(sesion->datosConfiguracion(), configuracionDelServicio(codigo));
        QVERIFY(!sesion->configuracion().notasVisibles);
        QCOMPARE(configuracionDelServicio(codigo).value("notas_visibles"), false);

        const QJsonArray peticiones
            = m_entorno.servicio.peticiones(rutaConfiguracion(codigo), "PATCH");
        QCOMPARE(peticiones.size(), 1);
        // The request sends the changed keys alone under cambios, and under base the settings as
        // they were before the change, with notas_visibles still true.
        QCOMPARE(cuerpoDe(peticiones.first()),
                 QJsonObject({{"cambios", QJsonObject {{"notas_visibles", false}}},
                              {"base", QJsonObject {{"notas_visibles", true}, {"guardada", 1}}}}));
        QCOMPARE(peticiones.first().toObject().value("cabeceras").toObject().value("x-socket-id"),
                 *sesion->enVivo()->socket());
    }

    // A refused change is undone and the error is thrown to the caller. The session sets no notice
    // of its own, so reporting the failure is up to whoever awaited the task.
    void unCambioFallidoVuelveAtrasYLanzaElError()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"}, {{"configuracion", QJsonObject {{"notas_visibles", true}}}});
        auto sesion = E::abrir(codigo);
        const int version = sesion->versionConfiguracion();
        const QJsonObject antes = sesion->datosConfiguracion();
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", rutaConfiguracion(codigo)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});

        // Tareas::error runs the task and hands back the exception it threw, or nothing if it
        // finished, hence the check before it is read.
        const std::optional<ErrorAPI> error = Tareas::error<ErrorAPI>(
            sesion->cambiarConfiguracion({{"notas_visibles", false}, {"nueva", "x"}}));
        QVERIFY(error);
        QCOMPARE(error->estado(), 500);
        // Two steps again: the change applied, then taken back.
        QCOMPARE(sesion->versionConfiguracion(), version + 2);
        // Undoing restores notas_visibles to true and also removes nueva, a key that didn't exist
        // before.
        QCOMPARE(sesion->datosConfiguracion(), antes);
        QVERIFY(sesion->configuracion().notasVisibles);
        QVERIFY(!sesion->aviso());
    }

    // A change that fails while another one went through keeps what the other one brought.
    void unCambioFallidoDevuelveSoloSusClaves_data()
    {
        QTest::addColumn<QJsonObject>("fallido");
        QTest::addColumn<QJsonObject>("logrado");
        QTest::addColumn<QJsonObject>("esperado");
        // From {c: 0}, a: 1 fails after b: 2 was stored. The rollback removes a and must leave b,
        // giving {b: 2, c: 0}.
        QTest::newRow("otra clave")
            << QJsonObject {{"a", 1}} << QJsonObject {{"b", 2}} << QJsonObject {{"b", 2}, {"c", 0}};
        // Here both changes touch a. The rollback returns c from 9 to 0 but leaves a at 2, because
        // the later change owns that key by then; restoring the whole earlier settings would lose
        // it.
        QTest::newRow("la misma clave")
            << QJsonObject {{"a", 1}, {"c", 9}} << QJsonObject {{"a", 2}}
            << QJsonObject {{"a", 2}, {"c", 0}};
    }
    void unCambioFallidoDevuelveSoloSusClaves()
    {
        QFETCH(QJsonObject, fallido);
        QFETCH(QJsonObject, logrado);
        QFETCH(QJsonObject, esperado);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"},
                                                    {{"configuracion", QJsonObject {{"c", 0}}}});
        auto sesion = E::abrir(codigo);
        // The delay keeps the first change waiting for its refusal while the second is sent and
        // answered.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", rutaConfiguracion(codigo)},
                                   {"estado", 503},
                                   {"retrasoMs", 600}});

        // The task starts running when it is created and goes on while the event loop turns, so it
        // can be left pending and awaited later.
        QCoro::Task<> primero = sesion->cambiarConfiguracion(fallido);
        // The planted failure is meant for the first PATCH. Waiting until that one is logged makes
        // sure the second can't take its place.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaConfiguracion(codigo)), 1, 10000);
        Tareas::esperar(sesion->cambiarConfiguracion(logrado));
        // A QCoro task can be moved but not copied, so the pending one is handed over for good.
        QVERIFY(Tareas::error<ErrorAPI>(std::move(primero)));

        QCOMPARE(sesion->datosConfiguracion(), esperado);
        // The session and the service have to agree in the end; a rollback that took too much or
        // too little would show here.
        QCOMPARE(configuracionDelServicio(codigo), esperado);
    }

    // Two changes of one key whose answers come back in the other order: the older answer,
    // arriving last, does not put back the value the user changed since.
    void unaRespuestaAtrasadaNoDevuelveElValorAnterior()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"configuracion", QJsonObject {{"notas_visibles", true}, {"guardada", 1}}}});
        auto sesion = E::abrir(codigo);
        // The service stores the changes in their order, but its answer to the first arrives
        // after its answer to the second.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", rutaConfiguracion(codigo)},
                                   {"retenerRespuesta", "primero"}});

        // Its answer is held under the name "primero" and isn't delivered until soltar is called
        // with that name.
        QCoro::Task<> primero = sesion->cambiarConfiguracion({{"notas_visibles", false}});
        // The first change must have reached the service before the second is made, or the held
        // answer could belong to the wrong one.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaConfiguracion(codigo)), 1, 10000);
        Tareas::esperar(sesion->cambiarConfiguracion({{"notas_visibles", true}}));
        // The second change has been answered in full while the first is still open, so true is
        // both the user's latest value and the stored one.
        QCOMPARE(sesion->datosConfiguracion().value("notas_visibles"), true);
        m_entorno.servicio.soltar("primero");
        Tareas::esperar(std::move(primero));
        // The older answer carried the first value; the service holds the last one.
        QCOMPARE(configuracionDelServicio(codigo).value("notas_visibles"), true);

        // The late answer says false for notas_visibles. Adopting it as it came would put back a
        // value the user had already replaced.
        QCOMPARE(sesion->datosConfiguracion(),
                 QJsonObject({{"notas_visibles", true}, {"guardada", 1}}));
        QVERIFY(sesion->configuracion().notasVisibles);
    }

    // Settings of a local script go into the file. The change marks the session as unsaved and
    // schedules a save, and no request is made.
    void unGuionLocalGuardaSusAjustesEnElArchivo()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        const int version = sesion.versionConfiguracion();
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(sesion.cambiarConfiguracion({{"notas_visibles", false}}));
        // One step and not two: there is no answer to adopt after the immediate change.
        QCOMPARE(sesion.versionConfiguracion(), version + 1);
        QCOMPARE(sesion.datosConfiguracion().value("notas_visibles"), false);
        QVERIFY(sesion.cambiosLocales());
        QVERIFY(sesion.sinEnviar());
        QVERIFY(sesion.guardadoProgramado());
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        // The session lives on the stack and has a save scheduled; closing writes the file while
        // the session still exists.
        sesion.cerrar();
    }

    // ---- Project details

    void losDetallesVanAlServicio()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"numeroTratamiento", "2"}});
        auto sesion = E::abrir(codigo);
        // The four details travel in one request and the result tells whether the service took
        // them. An empty text and a missing value both mean that the detail is cleared.
        QVERIFY(Tareas::esperar(sesion->cambiarDetalles("", "largometraje", std::nullopt, 95)));

        QCOMPARE(sesion->numeroTratamiento(), QString());
        QCOMPARE(sesion->formato(), QJsonValue("largometraje"));
        QCOMPARE(sesion->tipoProyecto(), QJsonValue(QJsonValue::Null));
        QCOMPARE(sesion->duracionMinutos(), std::optional(95));
        const QJsonArray peticiones = m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH");
        QCOMPARE(peticiones.size(), 1);
        // Cleared details are sent as an explicit null. Leaving the keys out would not tell the
        // service to erase the "2" it holds.
        QCOMPARE(cuerpoDe(peticiones.first()),
                 QJsonObject({{"numeroTratamiento", QJsonValue::Null},
                              {"formato", "largometraje"},
                              {"tipoProyecto", QJsonValue::Null},
                              {"duracionMinutos", 95}}));
    }

    void losDetallesQueElServicioNoTomaVuelvenAtras()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"numeroTratamiento", "2"}, {"formato", "serie"}, {"duracionMinutos", 30}});
        auto sesion = E::abrir(codigo);
        // Planted after opening and limited to PATCH, so the session first loads the values it has
        // to return to.
        m_entorno.servicio.fallar(
            {{"metodo", "PATCH"}, {"ruta", E::ruta(codigo)}, {"estado", 403}});

        // Unlike a failed settings change this one doesn't throw: the caller gets false and the
        // session explains the failure in its notice.
        QVERIFY(!Tareas::esperar(sesion->cambiarDetalles("3", std::nullopt, "ficcion", 90)));
        QCOMPARE(sesion->numeroTratamiento(), "2");
        QCOMPARE(sesion->formato(), QJsonValue("serie"));
        // The change had set "ficcion"; the rollback returns to null, which is what a record
        // without this field gives.
        QCOMPARE(sesion->tipoProyecto(), QJsonValue(QJsonValue::Null));
        QCOMPARE(sesion->duracionMinutos(), std::optional(30));
        QVERIFY(sesion->aviso());
        QVERIFY(sesion->aviso()->startsWith("Error 403"));
    }

    void laDuracion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"duracionMinutos", 30}});
        auto sesion = E::abrir(codigo);
        // No value removes the duration, and the request carries that one key as null, leaving the
        // other details alone.
        Tareas::esperar(sesion->cambiarDuracion(std::nullopt));
        QVERIFY(!sesion->duracionMinutos());
        QCOMPARE(cuerpoDe(m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH").last()),
                 QJsonObject({{"duracionMinutos", QJsonValue::Null}}));

        m_entorno.servicio.fallar(
            {{"metodo", "PATCH"}, {"ruta", E::ruta(codigo)}, {"estado", 500}});
        Tareas::esperar(sesion->cambiarDuracion(100));
        // The rollback goes to the value just before the failed change, which is none by now, and
        // not to the 30 the script was opened with.
        QVERIFY(!sesion->duracionMinutos());
        QVERIFY(sesion->aviso());
    }

    void losDetallesDeUnGuionLocalEsperanAlGuardado()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        // True although nothing was sent: for a local script the details are accepted in memory
        // and reach the disk with the next save.
        QVERIFY(Tareas::esperar(sesion.cambiarDetalles("4", std::nullopt, std::nullopt, 12)));
        QCOMPARE(sesion.numeroTratamiento(), "4");
        QVERIFY(sesion.sinEnviar());
        QVERIFY(sesion.guardadoProgramado());
        sesion.cerrar();
        // Closing wrote the file: the details come back with it.
        SesionGuion otra(codigo);
        Tareas::esperar(otra.abrir());
        QCOMPARE(otra.numeroTratamiento(), "4");
        QCOMPARE(otra.duracionMinutos(), std::optional(12));
        otra.cerrar();
    }

    // ---- Personal dictionary

    void elDiccionarioCambiaAlMomentoYEnElServicio()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->diccionario(), QStringList());

        // Additions aren't filtered: the same word twice gives two entries and two requests.
        sesion->agregarAlDiccionario("guion");
        sesion->agregarAlDiccionario("guion");
        sesion->agregarAlDiccionario("Ñandú");
        QCOMPARE(sesion->diccionario(), QStringList({"guion", "guion", "Ñandú"}));
        // Removal compares case, so "Guion" leaves both "guion" entries, while the exact word
        // takes out both at once.
        sesion->quitarDelDiccionario("Guion");
        QCOMPARE(sesion->diccionario(), QStringList({"guion", "guion", "Ñandú"}));
        sesion->quitarDelDiccionario("guion");
        QCOMPARE(sesion->diccionario(), QStringList({"Ñandú"}));
        sesion->quitarDelDiccionario("ausente");
        QCOMPARE(sesion->diccionario(), QStringList({"Ñandú"}));

        // A removal is sent even when it changed nothing in the list: "Guion", "guion" and
        // "ausente" make three, and the three additions make three more.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones("yo/diccionario", "DELETE"), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones("yo/diccionario", "POST"), 3, 10000);
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        // The macro evaluates its expression again on each try, so the service is asked anew until
        // its list matches.
        QTRY_COMPARE_WITH_TIMEOUT(Tareas::esperar(api.diccionario()), QStringList({"Ñandú"}),
                                  10000);
        // The removals travel concurrently, so the service may log them in any order; the word
        // that was never in the list is still asked for.
        QList<QJsonObject> borrados;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones("yo/diccionario", "DELETE"))
            borrados.append(cuerpoDe(peticion));
        QVERIFY(borrados.contains(QJsonObject({{"palabra", "ausente"}})));
    }

    void sinServicioLaPalabraQuedaYSeAvisa()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        // The session opens before the route is cut, so it has already read the dictionary and the
        // failure falls on the addition.
        auto sesion = E::abrir(codigo);
        // The network stack may try a dropped request once more by itself.
        m_entorno.servicio.fallar({{"ruta", "yo/diccionario"}, {"cortar", true}, {"veces", 10}});
        sesion->agregarAlDiccionario("guion");
        // At least one and not exactly one, since the network stack may repeat a dropped request.
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.peticiones("yo/diccionario", "POST") >= 1, 10000);
        // The notice arrives after the failed request, and it has to be there before the next line
        // reads it.
        QTRY_VERIFY_WITH_TIMEOUT(sesion->aviso().has_value(), 10000);
        // The text after the colon describes the failure itself and isn't pinned down.
        QVERIFY2(sesion->aviso()->startsWith(u"No se pudo guardar «guion» en tu diccionario: "),
                 qPrintable(*sesion->aviso()));
        // Unlike settings and details, the word isn't taken back when the service can't be
        // reached; it stays for this session.
        QCOMPARE(sesion->diccionario(), QStringList({"guion"}));
    }

    // ---- Report logo

    void elLogoSeLeeDelRegistro_data()
    {
        // Address and side are read independently, and each falls back by itself: no usable
        // address means no url, and any side other than the exact "derecha" means left.
        QTest::addColumn<QJsonValue>("logo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("derecha");
        QTest::newRow("sin logo") << QJsonValue(QJsonValue::Undefined) << QString() << false;
        QTest::newRow("no es objeto") << QJsonValue("x") << QString() << false;
        // A side without an address is still kept.
        QTest::newRow("derecha sin url")
            << QJsonValue(QJsonObject {{"posicion", "derecha"}}) << QString() << true;
        QTest::newRow("izquierda")
            << QJsonValue(QJsonObject {{"url", "https://t.test/l.png"}, {"posicion", "izquierda"}})
            << "https://t.test/l.png" << false;
        // The comparison is case-sensitive, so "Derecha" counts as left.
        QTest::newRow("otra posicion")
            << QJsonValue(QJsonObject {{"url", "https://t.test/l.png"}, {"posicion", "Derecha"}})
            << "https://t.test/l.png" << false;
        // A number is no address, but the side from the same object is still read.
        QTest::newRow("url que no es texto")
            << QJsonValue(QJsonObject {{"url", 3}, {"posicion", "derecha"}}) << QString() << true;
    }
    void elLogoSeLeeDelRegistro()
    {
        QFETCH(QJsonValue, logo);
        QFETCH(QString, url);
        QFETCH(bool, derecha);
        auto sesion = abrirConLogo(logo);
        // A missing url is turned into an empty one so both cases can be compared as text.
        QCOMPARE(sesion->logoReportes().url.value_or(QUrl()).toString(), url);
        QCOMPARE(sesion->logoReportes().derecha, derecha);
    }

    // The downloaded image is kept by the session, so a second report with the same logo needs no
    // request.
    void elMismoLogoSeTraeUnaSolaVez()
    {
        const QString url = subirMedio(png(Qt::red), "logo.png");
        auto sesion = abrirConLogo(QJsonObject {{"url", url}, {"posicion", "derecha"}});

        PdfReporte::Documento documento;
        documento.tituloReporte = "Reparto";
        const PdfReporte::Documento primero
            = Tareas::esperar(LogoDocumento::conLogo(*sesion, documento));
        QVERIFY(primero.logo);
        QCOMPARE(primero.logo->size(), QSize(8, 4));
        QCOMPARE(primero.logo->pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(primero.logoDerecha);
        // conLogo adds the image and its side to the document it is given and leaves the rest,
        // such as the title, as it was.
        QCOMPARE(primero.tituloReporte, "Reparto");
        const PdfReporte::Documento segundo
            = Tareas::esperar(LogoDocumento::conLogo(*sesion, documento));
        QCOMPARE(segundo, primero);
        // Two reports but one download.
        QCOMPARE(pedidosDeMedios(), 1);
        // The plain fetch carries no credentials, wherever the address points.
        const QJsonObject pedido = m_entorno.servicio.peticiones("medios/").first().toObject();
        QVERIFY(!pedido.value("cabeceras").toObject().contains("authorization"));
    }

    // The kept image belongs to its address: when a refresh brings another address, the next
    // request for the image downloads again.
    void unaUrlNuevaReemplazaLaGuardadaTrasRefrescar()
    {
        const QString rojo = subirMedio(png(Qt::red), "rojo.png");
        const QString azul = subirMedio(png(Qt::blue), "azul.png");
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"}, {{"logoReportes", QJsonObject {{"url", rojo}}}});
        auto sesion = E::abrir(codigo);
        // Fills the session's stored image with the red one, so there is something stale to
        // replace.
        QCOMPARE(Tareas::esperar(sesion->imagenLogoReportes())->pixelColor(0, 0), QColor(Qt::red));

        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        // Changes the record from outside the session, which can't know about it until
        // refrescarLogo reads it again.
        Tareas::esperar(api.cambiarGuion(
            codigo, {{"logoReportes", QJsonObject {{"url", azul}, {"posicion", "derecha"}}}}));
        // Created after opening, so it counts the refresh alone.
        QSignalSpy cambio(sesion.get(), &SesionGuion::logoReportesCambiado);
        Tareas::esperar(sesion->refrescarLogo());
        QCOMPARE(cambio.size(), 1);
        QVERIFY(sesion->logoReportes().derecha);
        QCOMPARE(Tareas::esperar(sesion->imagenLogoReportes())->pixelColor(0, 0), QColor(Qt::blue));
        // One download for the red image and one for the blue.
        QCOMPARE(pedidosDeMedios(), 2);
    }

    // An address that isn't HTTP is kept in the session as written but never fetched, so a
    // script's record can't make a report read a file from this computer.
    void loQueNoSeTraePorHttpNoSeLee()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath("logo.png");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        // A real, readable PNG: if no image comes back, the address's scheme is the reason and not
        // a missing or broken file.
        archivo.write(png(Qt::red));
        archivo.close();

        auto sesion = abrirConLogo(QJsonObject {{"url", QUrl::fromLocalFile(ruta).toString()}});
        QCOMPARE(sesion->logoReportes().url->scheme(), "file");
        QVERIFY(!Tareas::esperar(sesion->imagenLogoReportes()));
        const PdfReporte::Documento documento
            = Tareas::esperar(LogoDocumento::conLogo(*sesion, PdfReporte::Documento {}));
        QVERIFY(!documento.logo);
    }

    // Nothing usable leaves the document without a logo and caches nothing, so the next report
    // asks again.
    void unaRespuestaInservibleNoDaLogo_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<bool>("existe");
        // The download itself succeeds here, and it is decoding that fails.
        QTest::newRow("no es imagen") << QByteArray("<html>error</html>") << true;
        QTest::newRow("404") << QByteArray() << false;
        // A valid image with trailing bytes still decodes: only the size refuses it.
        QTest::newRow("más de 5 MB") << png(Qt::red) + QByteArray(5'000'001, '\0') << true;
    }
    void unaRespuestaInservibleNoDaLogo()
    {
        QFETCH(QByteArray, datos);
        QFETCH(bool, existe);
        const QString url = existe ? subirMedio(datos, "logo.png")
                                   : m_entorno.servicio.base().toString() + "medios/no-hay.png";
        auto sesion = abrirConLogo(QJsonObject {{"url", url}});
        // Asked twice on purpose: the two downloads counted below show that a failure isn't
        // remembered as the answer for this address.
        QVERIFY(!Tareas::esperar(sesion->imagenLogoReportes()));
        QVERIFY(!Tareas::esperar(sesion->imagenLogoReportes()));
        QCOMPARE(pedidosDeMedios(), 2);
    }

    void unGuionLocalNoTieneLogo()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        // Drops whatever was logged earlier, so the zero at the end covers the refresh and the
        // report.
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(sesion.refrescarLogo());
        // A refresh on a local script returns without asking and leaves the default value, with no
        // address.
        QCOMPARE(sesion.logoReportes(), SesionGuion::LogoReportes());
        QVERIFY(!Tareas::esperar(LogoDocumento::conLogo(sesion, PdfReporte::Documento {})).logo);
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        sesion.cerrar();
    }
};

// As in any .cpp that defines a Q_OBJECT class, the moc output is included right after.
REGISTRAR_PRUEBA(tst_SesionGuionAjustes)
#include "tst_SesionGuionAjustes.moc"
