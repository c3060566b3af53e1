// The photos of breakdown and cast entries through the script session: the stand-in service on
// loopback, the real collaboration core, the local photo store inside the suite's temporary data
// folder, and the image chooser answered by the test's desktop.
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "ImagenesPrueba.h"

#include "almacen/FotosLocales.h"
#include "almacen/GuardadoLocal.h"
#include "lectores/LectorGuion.h"
#include "servicio/ErrorAPI.h"

#include "RegistroPruebas.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Both are tails of a request path. E::ruta joins the photo one to a script's code to look in the
// service's log, and Respuestas matches either against the end of the full path, whatever the
// script.
const QString subrutaFoto = u"/elementos/foto"_s;
const QString subrutaSondeo = u"/colaboracion/pendientes"_s;

// A props entry of the catalogue, with any further keys.
QJsonObject entrada(const QString &id, const QString &nombre, QJsonObject extra = {})
{
    // The fixed keys go in after the further ones, and insert replaces a key that is already
    // there, so `extra` can add a photo key but cannot change the id, category or name.
    extra.insert(u"id"_s, id);
    extra.insert(u"categoria"_s, u"Props"_s);
    extra.insert(u"nombre"_s, nombre);
    return extra;
}

// The first entry of the session's catalogue with that id; empty when there is none.
QJsonObject entradaDe(const SesionGuion &sesion, const QString &id)
{
    // The id is compared as a JSON value, so an entry whose id is a number never matches its text
    // form. What comes back is a copy: later changes to the catalogue do not show in it.
    for (const QJsonObject &item : sesion.catalogoDesglose())
        if (item.value(u"id") == QJsonValue(id))
            return item;
    return {};
}

// The path and the address count only together. Tests wait on this, so an entry that had just one
// of the two would keep them waiting instead of passing as uploaded.
bool conFotoEnServicio(const QJsonObject &item)
{
    return item.value(u"fotoRuta").isString() && !item.value(u"fotoRuta").toString().isEmpty()
        && item.value(u"fotoUrl").isString() && !item.value(u"fotoUrl").toString().isEmpty();
}

void escribir(const QString &ruta, const QByteArray &datos)
{
    // Opening for writing empties a file that is already there, so a test can write the same name
    // again. A short write counts as a failure, and qFatal ends the whole program, since no later
    // check would mean anything without the file.
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
        qFatal("no se pudo escribir %s", qPrintable(ruta));
}

// Entries keep a bare file name under fotoLocal, not a path; this gives the path at which the
// store holds it.
QString enAlmacen(const QString &nombre)
{
    return FotosLocales::carpeta() + u'/' + nombre;
}

// One file part of a multipart body as the stand-in logged it.
struct Parte
{
    QString archivo;
    QByteArray datos;
};

// The file part of the field `campo` of a logged multipart request; none when it has none.
std::optional<Parte> parteDe(const QJsonObject &peticion, const QByteArray &campo)
{
    // The header is looked up in lower case, and all that follows `boundary=` is taken as the
    // boundary. It must therefore come unquoted and as the last parameter; any other content type
    // gives no part.
    const QString tipo = peticion.value(u"cabeceras").toObject().value(u"content-type").toString();
    const QString prefijo = u"multipart/form-data; boundary="_s;
    if (!tipo.startsWith(prefijo))
        return std::nullopt;
    // In the body each delimiter is the boundary with two hyphens before it: `boundary=abc` is
    // searched for as `--abc`.
    const QByteArray limite = "--" + tipo.mid(prefijo.size()).toLatin1();
    // The log holds a body as base64 or as plain text. JPEG bytes are not valid UTF-8 and would
    // not survive as text, so the base64 form is preferred when present.
    const QByteArray cuerpo = peticion.contains(u"cuerpoBase64")
        ? QByteArray::fromBase64(peticion.value(u"cuerpoBase64").toString().toLatin1())
        : peticion.value(u"cuerpo").toString().toUtf8();
    const QRegularExpression nombreArchivo(u"filename=\"([^\"]*)\""_s);
    qsizetype desde = cuerpo.indexOf(limite);
    // Each pass takes the bytes between one delimiter and the next, which then opens the following
    // part. The closing `--abc--` has no delimiter after it, so `hasta` is -1 there and the search
    // ends with nothing found.
    while (desde >= 0) {
        const qsizetype inicio = desde + limite.size();
        const qsizetype hasta = cuerpo.indexOf(limite, inicio);
        if (hasta < 0)
            break;
        const QByteArray trozo = cuerpo.mid(inicio, hasta - inicio);
        // An empty line parts the headers from the content, so the data starts 4 bytes after the
        // place found. A piece without it is skipped.
        const qsizetype finCabeceras = trozo.indexOf("\r\n\r\n");
        if (finCabeceras >= 0) {
            const QByteArray cabeceras = trozo.left(finCabeceras);
            // The closing quote belongs to the search: `filename="foto.jpg"` also contains
            // `name="foto`, but not `name="foto"`, so a file's name is not taken for the field's.
            if (cabeceras.contains(QByteArray("name=\"" + campo + "\""))) {
                QByteArray datos = trozo.mid(finCabeceras + 4);
                // The line break before a delimiter belongs to the delimiter. Just those two bytes
                // are cut, so data that itself ends in a line break keeps its own.
                if (datos.endsWith("\r\n"))
                    datos.chop(2);
                return Parte {nombreArchivo.match(QString::fromUtf8(cabeceras)).captured(1), datos};
            }
        }
        desde = hasta;
    }
    return std::nullopt;
}

// The bytes of the photo a logged upload carried; empty when it carried none as "foto.jpg".
QByteArray fotoSubida(const QJsonValue &peticion)
{
    // A wrong file name gives empty bytes too, so comparing the result with a real photo checks
    // the name and the content at once.
    const std::optional<Parte> parte = parteDe(peticion.toObject(), "foto");
    if (!parte || parte->archivo != u"foto.jpg")
        return {};
    return parte->datos;
}

// The paths of every reply of the application's network session that ended while it lives, a
// refused connection included: what the session asked, even of a service that is not there.
class Respuestas
{
public:
    Respuestas()
    {
        // The lambda holds `this`, which is why the object cannot be copied and why the destructor
        // must disconnect: the shared session outlives it. Replies that ended before construction
        // are not counted, so tests build it before opening the session they watch.
        m_conexion
            = QObject::connect(ClienteAPI::sesionCompartida(), &QNetworkAccessManager::finished,
                               [this](QNetworkReply *respuesta) {
                                   m_rutas.append(respuesta->request().url().path());
                               });
    }
    ~Respuestas() { QObject::disconnect(m_conexion); }
    Respuestas(const Respuestas &) = delete;
    Respuestas &operator=(const Respuestas &) = delete;

    // Counts replies that have ended, whatever their result; a request still in flight is not in
    // the figure.
    qsizetype terminadasEn(const QString &final) const
    {
        return std::count_if(m_rutas.cbegin(), m_rutas.cend(),
                             [&final](const QString &ruta) { return ruta.endsWith(final); });
    }

private:
    QStringList m_rutas;
    QMetaObject::Connection m_conexion;
};

} // namespace

// Each test builds a script, on this computer or on the service, drives a real session over it,
// and then checks three places: the session's catalogue, the service's request log and the photo
// store. The environment is shared by all tests and reset before each, so a test must leave
// nothing running that the next would meet. Checks that something was not asked first wait for
// later traffic, since an empty log right after opening would prove nothing.
class tst_SesionGuionFotos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The images to choose live apart from the photo store, so the clearing in init() does not
    // touch them.
    QTemporaryDir m_imagenes;

    // It carries Ana's token itself, so a direct read of a stored photo works the same after a
    // test has switched the application's account to Beto.
    ClienteAPI clienteDeAna() const
    {
        return ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token);
    }

    // The stand-in's log of the script's element photo requests, in order.
    QJsonArray peticionesFoto(const QString &codigo, const QString &metodo = {})
    {
        // With no method given the log returns uploads and deletions together, which metodosFoto
        // relies on to show their order.
        return m_entorno.servicio.peticiones(E::ruta(codigo, subrutaFoto), metodo);
    }

    // One comparison with this list checks how many requests there were, of which kind and in what
    // order.
    QStringList metodosFoto(const QString &codigo)
    {
        QStringList metodos;
        for (const QJsonValue &peticion : peticionesFoto(codigo))
            metodos.append(peticion[u"metodo"].toString());
        return metodos;
    }

    static QJsonObject cuerpoJson(const QJsonValue &peticion)
    {
        // A body that is not a JSON object becomes an empty object, which then fails the
        // comparison with the expected one.
        return QJsonDocument::fromJson(peticion[u"cuerpo"].toString().toUtf8()).object();
    }

    // An image file to choose, `ancho` by `alto`, in the folder the chooser answers from.
    QString imagen(const QString &nombre, int ancho, int alto)
    {
        // A name used twice is overwritten. Tests give their images different sizes so that one
        // photo can be told from another afterwards.
        const QString ruta = m_imagenes.filePath(nombre);
        escribir(ruta, ImagenesPrueba::codificar(ImagenesPrueba::paisaje(ancho, alto), "png"));
        return ruta;
    }

    // A photo put in the local photo store, as choosing one for a local script leaves it.
    static QString guardada(int ancho, int alto)
    {
        // What comes back is the store's name for the file, ready to be put under fotoLocal.
        return FotosLocales::guardar(
            ImagenesPrueba::codificar(ImagenesPrueba::paisaje(ancho, alto), "png"));
    }

    // A new local script, open, its catalogue holding `catalogo`.
    std::unique_ptr<SesionGuion> localCon(const QJsonArray &catalogo)
    {
        // The catalogue is added through the open session, as an edit, rather than written into
        // the file beforehand.
        auto sesion = E::abrir(GuardadoLocal::nuevo(QString(), u"Fotos"_s));
        agregar(*sesion, catalogo);
        return sesion;
    }

    static void agregar(SesionGuion &sesion, const QJsonArray &catalogo)
    {
        // The callback's result tells whether it changed anything, so an empty catalogue is
        // reported as no change.
        sesion.cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &lista) {
            for (const QJsonValue &item : catalogo)
                lista.append(item.toObject());
            return !catalogo.isEmpty();
        });
    }

    // Ana's script on the service, its catalogue holding `catalogo`, shared with Beto as a
    // reader.
    QString nubeCon(const QJsonArray &catalogo)
    {
        // Roles are keyed by the user's number written as text, because JSON keys are strings.
        return m_entorno.crearGuion(
            {u"INT. TALLER - DÍA"_s},
            {{"catalogo", catalogo},
             {"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
    }

    // Waits until the session's poll loop has asked the service twice: whatever its opening
    // started before the loop's first wait has gone out by then.
    static bool dosVueltas(const Respuestas &respuestas)
    {
        // It gives up after 10 seconds and returns false, so callers wrap it in QVERIFY.
        // `respuestas` must exist before the session opens, or the first round may be missed.
        return QTest::qWaitFor([&] { return respuestas.terminadasEn(subrutaSondeo) >= 2; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment reports a failed start as text, and an empty text means it is running.
        const QString fallo = m_entorno.iniciar(u"tst_SesionGuionFotos"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QVERIFY(m_imagenes.isValid());
        // init() deletes this folder with all its contents before each test, so the suite must not
        // go on unless it lies inside the temporary data folder.
        QVERIFY(FotosLocales::carpeta().startsWith(m_entorno.ajustes.path()));
    }

    void init()
    {
        // Runs before each test and before each row of a test with data, so logged requests and
        // stored photos do not pass from one row to the next.
        m_entorno.reiniciar();
        QDir(FotosLocales::carpeta()).removeRecursively();
    }

    // --- Photos kept on this computer move to the service when the script opens from it -------

    void abrirDelServicioSubeLasFotosLocalesEnOrden()
    {
        // A local script whose three props take their photos through the chooser; the second's
        // file is gone since.
        EscritorioPrueba escritorio;
        auto local = localCon({entrada(u"c-mesa"_s, u"MESA"_s), entrada(u"c-silla"_s, u"SILLA"_s),
                               entrada(u"c-lampara"_s, u"LÁMPARA"_s)});
        QStringList nombres;
        for (const QString &id : {u"c-mesa"_s, u"c-silla"_s, u"c-lampara"_s}) {
            // The width grows with the names gathered so far, 40, 50 and 60, so the three photos
            // differ and a swapped upload would be noticed. The answer must be set before the
            // chooser is opened.
            escritorio.responder(imagen(id + u".png"_s, 40 + int(nombres.size()) * 10, 30));
            QCOMPARE(Tareas::esperar(local->elegirFotoElemento(id)), std::optional<QString>());
            nombres.append(entradaDe(*local, id).value(u"fotoLocal").toString());
            QVERIFY(QFileInfo(enAlmacen(nombres.last())).isFile());
        }
        // A local script's code is `archivo:` followed by the file's path; without the prefix it
        // can be opened directly once the session is closed.
        const QString archivo = local->codigo().mid(QStringLiteral("archivo:").size());
        local->cerrar();
        local.reset();
        // Only the file goes; the entry still names it. That makes the middle one of three photos
        // the one that cannot be uploaded.
        QVERIFY(QFile::remove(enAlmacen(nombres.at(1))));

        // The script as the service holds it once the file became a cloud script: the file's
        // catalogue as the system's own reader takes it, local photo names included. (The
        // stand-in's import keeps only ids, categories and names, so the script is put there
        // whole.)
        QFile guion(archivo);
        QVERIFY(guion.open(QIODevice::ReadOnly));
        const QJsonArray catalogo = LectorGuion::leer(guion.readAll()).value(u"catalogo").toArray();
        QCOMPARE(catalogo.size(), 3);
        for (qsizetype i = 0; i < 3; ++i)
            QCOMPARE(catalogo.at(i)[u"fotoLocal"].toString(), nombres.at(i));
        const QString codigo
            = m_entorno.crearGuion({u"INT. TALLER - DÍA"_s}, {{"catalogo", catalogo}});

        auto nube = E::abrir(codigo);
        QCOMPARE(nube->estado(), SesionGuion::Estado::listo());
        // Uploads follow the catalogue's order, so once the last entry has its photo the two
        // before it have been dealt with, and the log can be read without a further wait.
        QTRY_VERIFY_WITH_TIMEOUT(conFotoEnServicio(entradaDe(*nube, u"c-lampara"_s)), 10000);
        // Two requests for three entries: the one whose file is gone asks nothing, and it does not
        // stop the one after it. The second request therefore carries nombres.at(2), not
        // nombres.at(1).
        QCOMPARE(metodosFoto(codigo), QStringList({"POST", "POST"}));
        const QJsonArray peticiones = peticionesFoto(codigo);
        QCOMPARE(fotoSubida(peticiones.at(0)), FotosLocales::datos(nombres.at(0)).value());
        QCOMPARE(fotoSubida(peticiones.at(1)), FotosLocales::datos(nombres.at(2)).value());

        const QJsonObject mesa = entradaDe(*nube, u"c-mesa"_s);
        const QJsonObject silla = entradaDe(*nube, u"c-silla"_s);
        const QJsonObject lampara = entradaDe(*nube, u"c-lampara"_s);
        for (const QJsonObject &subida : {mesa, lampara}) {
            QVERIFY2(conFotoEnServicio(subida), QJsonDocument(subida).toJson().constData());
            QVERIFY(!subida.contains(u"fotoLocal"));
        }
        // The entry without a file keeps its local name, as the name is dropped only once the
        // service has the photo.
        QCOMPARE(silla[u"fotoLocal"].toString(), nombres.at(1));
        QVERIFY(!silla.contains(u"fotoRuta"));
        QVERIFY(!silla.contains(u"fotoUrl"));
        // The service keeps the bytes as the store had them; the store keeps its files.
        QCOMPARE(Tareas::esperar(clienteDeAna().archivoPrivado(mesa[u"fotoRuta"].toString())),
                 *FotosLocales::datos(nombres.at(0)));
        QCOMPARE(Tareas::esperar(clienteDeAna().archivoPrivado(lampara[u"fotoRuta"].toString())),
                 *FotosLocales::datos(nombres.at(2)));
        QVERIFY(QFileInfo(enAlmacen(nombres.at(0))).isFile());
        QVERIFY(QFileInfo(enAlmacen(nombres.at(2))).isFile());

        // Opened again, nothing is left to upload.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*nube), 10000);
        // Taken once the session is quiet, so that it is the state the service holds and the
        // second opening can be compared with it whole.
        const QList<QJsonObject> alCerrar = nube->catalogoDesglose();
        nube->cerrar();
        nube.reset();
        m_entorno.servicio.borrarPeticiones();
        Respuestas respuestas;
        auto otra = E::abrir(codigo, E::rapidas);
        QVERIFY(dosVueltas(respuestas));
        // Asked in two ways: replies seen by the application and requests logged by the service.
        // The two poll rounds before it give an upload time to show.
        QCOMPARE(respuestas.terminadasEn(subrutaFoto), 0);
        QCOMPARE(peticionesFoto(codigo).size(), 0);
        QCOMPARE(otra->catalogoDesglose(), alCerrar);
    }

    void laFotoAnteriorEnElServicioSeBorraTrasSubir()
    {
        // An entry that names a photo on the service and also keeps one on this computer.
        const QString codigo = nubeCon({entrada(u"c-1"_s, u"UNO"_s)});
        const QString local = guardada(30, 20);
        QString vieja;
        {
            // The block ends the first session before the second one opens the same script.
            EscritorioPrueba escritorio;
            auto sesion = E::abrir(codigo);
            escritorio.responder(imagen(u"vieja.png"_s, 60, 40));
            QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)),
                     std::optional<QString>());
            vieja = entradaDe(*sesion, u"c-1"_s)[u"fotoRuta"].toString();
            // Choosing a photo in a cloud script leaves no local name, so the mixed state, a photo
            // in both places, has to be put together by hand.
            sesion->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
                catalogo[0].insert(u"fotoLocal"_s, local);
                return true;
            });
            // Closing waits for this so that the service already has the entry with both photos
            // when it is opened again.
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
            sesion->cerrar();
        }
        QVERIFY(!vieja.isEmpty());
        m_entorno.servicio.borrarPeticiones();

        auto sesion = E::abrir(codigo);
        // The older photo goes last, once the catalogue took the new one.
        QTRY_COMPARE_WITH_TIMEOUT(metodosFoto(codigo), QStringList({"POST", "DELETE"}), 10000);
        const QJsonArray peticiones = peticionesFoto(codigo);
        QCOMPARE(fotoSubida(peticiones.at(0)), FotosLocales::datos(local).value());
        // The deletion names the path the entry had before the upload, not the one it has now.
        QCOMPARE(cuerpoJson(peticiones.at(1)), (QJsonObject {{"ruta", vieja}}));
        const QJsonObject item = entradaDe(*sesion, u"c-1"_s);
        QVERIFY(conFotoEnServicio(item));
        QVERIFY(item[u"fotoRuta"].toString() != vieja);
        QVERIFY(!item.contains(u"fotoLocal"));
        QCOMPARE(Tareas::error<ErrorAPI>(clienteDeAna().archivoPrivado(vieja))->estado(), 404);
        QCOMPARE(Tareas::esperar(clienteDeAna().archivoPrivado(item[u"fotoRuta"].toString())),
                 FotosLocales::datos(local).value());
        QVERIFY(QFileInfo(enAlmacen(local)).isFile());
    }

    void unaSubidaFallidaSeReintentaAlAbrirDeNuevo()
    {
        // Widths of 30 and 50 make the two files differ, so the checks on uploaded bytes can tell
        // which one was sent.
        const QString primera = guardada(30, 20);
        const QString segunda = guardada(50, 20);
        const QString codigo = nubeCon({entrada(u"c-1"_s, u"UNO"_s, {{"fotoLocal", primera}}),
                                        entrada(u"c-2"_s, u"DOS"_s, {{"fotoLocal", segunda}})});
        // Without `veces` the rule takes a single request: the first upload gets the 500 and the
        // second one goes through, as the log shows below.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", E::ruta(codigo, subrutaFoto)}, {"estado", 500}});

        auto sesion = E::abrir(codigo);
        // Waiting on the second entry shows that a failed upload does not end the run: the first
        // keeps its local name and the next is still sent.
        QTRY_VERIFY_WITH_TIMEOUT(conFotoEnServicio(entradaDe(*sesion, u"c-2"_s)), 10000);
        QCOMPARE(metodosFoto(codigo), QStringList({"POST", "POST"}));
        QCOMPARE(peticionesFoto(codigo).at(0)[u"estado"].toInt(), 500);
        const QJsonObject fallida = entradaDe(*sesion, u"c-1"_s);
        QCOMPARE(fallida[u"fotoLocal"].toString(), primera);
        QVERIFY(!fallida.contains(u"fotoRuta"));
        QVERIFY(!entradaDe(*sesion, u"c-2"_s).contains(u"fotoLocal"));
        QCOMPARE(fotoSubida(peticionesFoto(codigo).at(1)), FotosLocales::datos(segunda).value());

        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        const QJsonObject subida = entradaDe(*sesion, u"c-2"_s);
        sesion->cerrar();
        sesion.reset();

        auto otra = E::abrir(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(conFotoEnServicio(entradaDe(*otra, u"c-1"_s)), 10000);
        QVERIFY(!entradaDe(*otra, u"c-1"_s).contains(u"fotoLocal"));
        QCOMPARE(entradaDe(*otra, u"c-2"_s), subida);
        // The log was not cleared between the sessions: two uploads from the first and one from
        // the second. A fourth would mean that the photo already stored had been sent again.
        QCOMPARE(metodosFoto(codigo), QStringList({"POST", "POST", "POST"}));
        QCOMPARE(fotoSubida(peticionesFoto(codigo).at(2)), FotosLocales::datos(primera).value());
    }

    void sinSubidaSinServicioEnLinea_data()
    {
        // In each row the photo is present on this computer, so only the kind of session can be
        // the reason that nothing is uploaded.
        QTest::addColumn<QString>("caso");
        QTest::newRow("guion local") << u"local"_s;
        QTest::newRow("sesión de lector") << u"lector"_s;
        QTest::newRow("copia con el servicio parado") << u"parado"_s;
    }

    void sinSubidaSinServicioEnLinea()
    {
        QFETCH(QString, caso);
        const QString nombre = guardada(30, 20);
        const QJsonObject conFoto = entrada(u"c-1"_s, u"UNO"_s, {{"fotoLocal", nombre}});
        QString codigo;
        if (caso == u"local") {
            auto local = localCon({conFoto});
            codigo = local->codigo();
            local->cerrar();
        } else {
            // A first opening whose uploads all fail leaves an offline copy that still holds the
            // local photo, and the document seeded for the reader.
            codigo = nubeCon({conFoto});
            // The limit of 100 lies well above the single upload tried here, so no retry could
            // slip through and take the local name off the entry.
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(codigo, subrutaFoto)},
                                       {"estado", 500},
                                       {"veces", 100}});
            Respuestas primera;
            auto sesion = E::abrir(codigo);
            QTRY_COMPARE_WITH_TIMEOUT(primera.terminadasEn(subrutaFoto), 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
            sesion->cerrar();
            // The rule and the log are dropped, so the second opening meets a service that would
            // accept the photo. This has to come before the service is stopped, as it is asked
            // over the same connection.
            m_entorno.servicio.gancho("DELETE", u"fallos"_s);
            m_entorno.servicio.borrarPeticiones();
        }
        // The account is changed before the session opens; the code stays the same, and the role
        // makes the session read-only.
        if (caso == u"lector")
            Cuenta::shared().setToken(m_entorno.beto.token);
        if (caso == u"parado") {
            // From here the service cannot be asked for its log, which is why the checks below
            // count replies ended in the application, refused ones included.
            m_entorno.relevo.detener();
            m_entorno.servicio.detener();
        }

        Respuestas respuestas;
        auto sesion = E::abrir(codigo, E::rapidas);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QCOMPARE(sesion->soloLectura(), caso == u"lector");
        QCOMPARE(sesion->sinConexion(), caso == u"parado");
        // A local session does not poll, so waiting for two rounds would only run out of time. One
        // full request to the service gives a wrongly started upload the chance to appear instead.
        if (caso == u"local")
            Tareas::esperar(clienteDeAna().yo());
        else
            QVERIFY(dosVueltas(respuestas));
        QCOMPARE(respuestas.terminadasEn(subrutaFoto), 0);
        QCOMPARE(entradaDe(*sesion, u"c-1"_s), conFoto);
        QVERIFY(QFileInfo(enAlmacen(nombre)).isFile());
        sesion->cerrar();
    }

    // --- The cast entry of a character ----------------------------------------------------

    void entradaRepartoBuscaONombra_data()
    {
        QTest::addColumn<QJsonArray>("catalogo");
        QTest::addColumn<QString>("nombre");
        // The index of the entry found; -1 for a new one.
        QTest::addColumn<int>("hallada");
        const QJsonObject ana {{"id", "c-ana"}, {"categoria", "Reparto"}, {"nombre", "ANA"}};
        QTest::newRow("minúsculas halla mayúsculas") << QJsonArray {ana} << u"ana"_s << 0;
        // Names are not trimmed before they are compared: " ANA" and "ANA" are two characters.
        QTest::newRow("un blanco delante es otro nombre") << QJsonArray {ana} << u" ANA"_s << -1;
        // Names are compared in upper case, where ß becomes two letters: "straße" turns into
        // "STRASSE" and matches. Comparing in lower case would leave "strasse" against "straße"
        // and add a second entry.
        QTest::newRow("ß en mayúsculas es SS") << QJsonArray {QJsonObject {
            {"id", "c-calle"}, {"categoria", "Reparto"}, {"nombre", "STRASSE"}}}
                                               << u"straße"_s << 0;
        QTest::newRow("otra categoría nunca")
            << QJsonArray {entrada(u"c-ana"_s, u"ANA"_s)} << u"ANA"_s << -1;
        QTest::newRow("la categoría se compara exacta") << QJsonArray {QJsonObject {
            {"id", "c-ana"}, {"categoria", "reparto"}, {"nombre", "ANA"}}}
                                                        << u"ANA"_s << -1;
        // Entry 0 has the name but is a prop; entries 1 and 2 both match once in upper case, and
        // the earlier one wins, so 1 is expected.
        QTest::newRow("la primera que coincide")
            << QJsonArray {entrada(u"c-prop"_s, u"ANA"_s), ana,
                           QJsonObject {
                               {"id", "c-ana2"}, {"categoria", "Reparto"}, {"nombre", "Ana"}}}
            << u"Ana"_s << 1;
        // The name 5 is not text and reads as empty, so asking for an empty name finds this entry
        // instead of adding one.
        QTest::newRow("un nombre que no es texto es vacío")
            << QJsonArray {QJsonObject {{"id", "c-x"}, {"categoria", "Reparto"}, {"nombre", 5}}}
            << QString() << 0;
    }

    void entradaRepartoBuscaONombra()
    {
        QFETCH(QJsonArray, catalogo);
        QFETCH(QString, nombre);
        QFETCH(int, hallada);
        auto sesion = E::abrir(nubeCon(catalogo));
        const QList<QJsonObject> antes = sesion->catalogoDesglose();
        QCOMPARE(antes.size(), catalogo.size());

        const QString id = sesion->entradaReparto(nombre);
        // Finding an entry must leave the catalogue exactly as it was, without even bringing the
        // stored name to the case that was asked for.
        if (hallada >= 0) {
            QCOMPARE(id, catalogo.at(hallada)[u"id"].toString());
            QCOMPARE(sesion->catalogoDesglose(), antes);
            return;
        }
        // A new id is the letter e and eight lower-case letters or digits, nine characters in all.
        // It is not known beforehand, so its form is checked and the expected entry is then built
        // from it.
        QVERIFY2(QRegularExpression(u"^e[a-z0-9]{8}$"_s).match(id).hasMatch(), qPrintable(id));
        // The new entry goes at the end, with the name just as it was given: the blank of " ANA"
        // is kept.
        QList<QJsonObject> esperado = antes;
        esperado.append(QJsonObject {{"id", id}, {"categoria", "Reparto"}, {"nombre", nombre}});
        QCOMPARE(sesion->catalogoDesglose(), esperado);
        // Asked again, the new entry is the one found.
        QCOMPARE(sesion->entradaReparto(nombre), id);
    }

    // --- Choosing a photo -----------------------------------------------------------------

    void sinImagenLegibleNadaCambia_data()
    {
        QTest::addColumn<QString>("eleccion");
        // No value means that the user is told nothing. A cancelled choice and a file that is not
        // there both end that way; only a file that cannot be read as an image gives a message.
        QTest::addColumn<std::optional<QString>>("mensaje");
        QTest::newRow("elección cancelada") << QString() << std::optional<QString>();
        QTest::newRow("archivo que no está") << u"no-esta.png"_s << std::optional<QString>();
        QTest::newRow("texto llamado x.png")
            << u"x.png"_s << std::optional<QString>(u"No se pudo leer esa imagen."_s);
    }

    void sinImagenLegibleNadaCambia()
    {
        QFETCH(QString, eleccion);
        QFETCH(std::optional<QString>, mensaje);
        escribir(m_imagenes.filePath(u"x.png"_s), "esto no es una imagen\n");
        // The entry starts with a photo, so the test would notice if a failed choice dropped the
        // old one.
        const QJsonObject conFoto = entrada(
            u"c-1"_s, u"UNO"_s, {{"fotoRuta", "fotos/1.jpg"}, {"fotoUrl", "http://x.test/1.jpg"}});
        const QString codigo = nubeCon({conFoto});
        auto sesion = E::abrir(codigo);
        EscritorioPrueba escritorio;
        // With no answer set the test's desktop acts as a cancelled chooser.
        if (!eleccion.isEmpty())
            escritorio.responder(m_imagenes.filePath(eleccion));

        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), mensaje);
        // The chooser was opened once in each row, so what follows is the result of the choice and
        // not of a session that never asked.
        QCOMPARE(escritorio.aperturas().size(), 1);
        QCOMPARE(sesion->catalogoDesglose(), QList<QJsonObject>({conFoto}));
        // Besides the equal catalogue, nothing may wait to be sent: an edit that put back the same
        // values would still show here.
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(peticionesFoto(codigo).size(), 0);
    }

    void enLaNubeLaFotoNuevaReemplazaYBorraLaVieja()
    {
        // A local photo whose file is not here is not uploaded at opening.
        const QString codigo
            = nubeCon({entrada(u"c-1"_s, u"UNO"_s, {{"fotoLocal", "no-esta.jpg"}})});
        auto sesion = E::abrir(codigo);
        EscritorioPrueba escritorio;
        const QString primera = imagen(u"primera.png"_s, 60, 40);
        // Wider than the 1600 limit on purpose: 2400 by 1200 is scaled by two thirds to 1600 by
        // 800.
        const QString segunda = imagen(u"segunda.png"_s, 2400, 1200);

        escritorio.responder(primera);
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QJsonObject antes = entradaDe(*sesion, u"c-1"_s);
        QVERIFY(conFotoEnServicio(antes));
        QVERIFY(!antes.contains(u"fotoLocal"));
        // A single request: the missing local file sent nothing at opening, and the entry had no
        // earlier photo on the service to delete.
        QCOMPARE(metodosFoto(codigo), QStringList({"POST"}));

        escritorio.responder(segunda);
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QJsonObject despues = entradaDe(*sesion, u"c-1"_s);
        QVERIFY(conFotoEnServicio(despues));
        QVERIFY(despues[u"fotoRuta"] != antes[u"fotoRuta"]);
        QVERIFY(despues[u"fotoUrl"] != antes[u"fotoUrl"]);
        // The new photo goes up before the old one is deleted, so a failed upload would leave the
        // entry with a photo that still exists.
        QCOMPARE(metodosFoto(codigo), QStringList({"POST", "POST", "DELETE"}));
        const QJsonArray peticiones = peticionesFoto(codigo);
        QCOMPARE(cuerpoJson(peticiones.at(2)), (QJsonObject {{"ruta", antes[u"fotoRuta"]}}));

        // What went up is the chosen image made a bounded JPEG, under the name "foto.jpg".
        QFile archivo(segunda);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        // The expected bytes come from the same compression the session uses, so they can be
        // compared exactly; the size is checked apart, as that comparison alone would not show the
        // limit.
        const QByteArray jpeg = *FotosLocales::comprimir(archivo.readAll(), 1600);
        QCOMPARE(fotoSubida(peticiones.at(1)), jpeg);
        QCOMPARE(QImage::fromData(jpeg).size(), QSize(1600, 800));
        QCOMPARE(Tareas::esperar(clienteDeAna().archivoPrivado(despues[u"fotoRuta"].toString())),
                 jpeg);
        QCOMPARE(
            Tareas::error<ErrorAPI>(clienteDeAna().archivoPrivado(antes[u"fotoRuta"].toString()))
                ->estado(),
            404);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
    }

    void enUnGuionLocalLaFotoVaAlAlmacen()
    {
        EscritorioPrueba escritorio;
        // Nothing on the service answers to these values. They only show that choosing a photo in
        // a local script leaves the service's keys alone.
        const QJsonObject enServicio {{"fotoRuta", "fotos/3.jpg"},
                                      {"fotoUrl", "http://x.test/3.jpg"}};
        auto sesion = localCon({entrada(u"c-1"_s, u"UNO"_s, enServicio)});

        escritorio.responder(imagen(u"primera.png"_s, 60, 40));
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QString primera = entradaDe(*sesion, u"c-1"_s)[u"fotoLocal"].toString();
        // 60 by 40 is under the limit, so the photo keeps its size, and the sizes 60 and 80 tell
        // the two photos apart.
        QCOMPARE(FotosLocales::imagen(primera).size(), QSize(60, 40));

        escritorio.responder(imagen(u"segunda.png"_s, 80, 40));
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QJsonObject item = entradaDe(*sesion, u"c-1"_s);
        const QString segunda = item[u"fotoLocal"].toString();
        // The store names each file itself, 36 hexadecimal digits and hyphens and then .jpg, so
        // two choices never share a file and the chosen file's own name is not kept.
        QVERIFY(QRegularExpression(u"^[0-9a-f-]{36}\\.jpg$"_s).match(segunda).hasMatch());
        QVERIFY(segunda != primera);
        QCOMPARE(FotosLocales::imagen(segunda).size(), QSize(80, 40));
        QJsonObject esperado = entrada(u"c-1"_s, u"UNO"_s, enServicio);
        esperado.insert(u"fotoLocal"_s, segunda);
        QCOMPARE(item, esperado);
        // The photo it replaced stays for the store's clean-up.
        QVERIFY(QFileInfo(enAlmacen(primera)).isFile());
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s).size(), 0);
    }

    void unLectorNoEligeNiQuitaNada()
    {
        const QString codigo = nubeCon({entrada(u"c-1"_s, u"UNO"_s)});
        QString ruta;
        {
            EscritorioPrueba escritorio;
            auto ana = E::abrir(codigo);
            escritorio.responder(imagen(u"foto.png"_s, 60, 40));
            QCOMPARE(Tareas::esperar(ana->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
            // The path is kept from Ana's session so that the photo can be read directly at the
            // end, whatever the reader's session did.
            ruta = entradaDe(*ana, u"c-1"_s)[u"fotoRuta"].toString();
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*ana), 10000);
            ana->cerrar();
        }
        QVERIFY(!ruta.isEmpty());
        m_entorno.servicio.borrarPeticiones();

        // Ana's session is closed before the account changes, so the only session left open is the
        // reader's.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        const QList<QJsonObject> antes = sesion->catalogoDesglose();
        QCOMPARE(antes.size(), 1);
        EscritorioPrueba escritorio;
        // An answer is ready, so a count of zero openings below shows that the session did not
        // ask, not that the chooser was cancelled.
        escritorio.responder(imagen(u"otra.png"_s, 60, 40));

        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        QCOMPARE(escritorio.aperturas().size(), 0);
        Tareas::esperar(sesion->quitarFotoElemento(u"c-1"_s));
        // A reader gets an id back as well, but the catalogue compared below shows that no entry
        // was added for it.
        const QString nuevo = sesion->entradaReparto(u"BETO"_s);
        QVERIFY(!nuevo.isEmpty());

        QCOMPARE(sesion->catalogoDesglose(), antes);
        QCOMPARE(peticionesFoto(codigo).size(), 0);
        QCOMPARE(Tareas::esperar(clienteDeAna().archivoPrivado(ruta)).isEmpty(), false);
    }

    // --- Removing a photo -----------------------------------------------------------------

    void quitarEnLaNubeBorraLaFotoDelServicio_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("el servicio la borra") << false;
        QTest::newRow("el borrado falla") << true;
    }

    void quitarEnLaNubeBorraLaFotoDelServicio()
    {
        QFETCH(bool, falla);
        const QString codigo = nubeCon({entrada(u"c-1"_s, u"UNO"_s), entrada(u"c-2"_s, u"DOS"_s)});
        auto sesion = E::abrir(codigo);
        EscritorioPrueba escritorio;
        escritorio.responder(imagen(u"foto.png"_s, 60, 40));
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QString ruta = entradaDe(*sesion, u"c-1"_s)[u"fotoRuta"].toString();
        QVERIFY(!ruta.isEmpty());
        // A local name is added so that the removal has all three photo keys to take off. No such
        // file is in the store.
        sesion->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            catalogo[0].insert(u"fotoLocal"_s, u"a.jpg"_s);
            return true;
        });
        const QJsonObject otra = entradaDe(*sesion, u"c-2"_s);
        // Drops the upload made while preparing, so that the only request left to find is the
        // deletion.
        m_entorno.servicio.borrarPeticiones();
        if (falla)
            m_entorno.servicio.fallar(
                {{"metodo", "DELETE"}, {"ruta", E::ruta(codigo, subrutaFoto)}, {"estado", 500}});

        Tareas::esperar(sesion->quitarFotoElemento(u"c-1"_s));
        // Expected in both rows: the keys leave the entry even when the service fails to delete
        // the photo, and the other entry stays as it was.
        QCOMPARE(sesion->catalogoDesglose(),
                 QList<QJsonObject>({entrada(u"c-1"_s, u"UNO"_s), otra}));
        const QJsonArray peticiones = peticionesFoto(codigo);
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones.at(0)[u"metodo"].toString(), u"DELETE"_s);
        QCOMPARE(cuerpoJson(peticiones.at(0)), (QJsonObject {{"ruta", ruta}}));
        QCOMPARE(peticiones.at(0)[u"estado"].toInt(), falla ? 500 : 204);
        const std::optional<ErrorAPI> leida
            = Tareas::error<ErrorAPI>(clienteDeAna().archivoPrivado(ruta));
        // Reading the path gives an error only when the photo was deleted. After the failed
        // deletion it can still be read, although no entry names it any more.
        QCOMPARE(leida.has_value(), !falla);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
    }

    void quitarEnUnGuionLocalNoBorraArchivos()
    {
        EscritorioPrueba escritorio;
        // The entry names a photo on the service as well, so a session that treated it as a cloud
        // script would send a deletion, and the last check would see it.
        auto sesion = localCon(
            {entrada(u"c-1"_s, u"UNO"_s,
                     {{"fotoRuta", "fotos/3.jpg"}, {"fotoUrl", "http://x.test/3.jpg"}})});
        escritorio.responder(imagen(u"foto.png"_s, 60, 40));
        QCOMPARE(Tareas::esperar(sesion->elegirFotoElemento(u"c-1"_s)), std::optional<QString>());
        const QString nombre = entradaDe(*sesion, u"c-1"_s)[u"fotoLocal"].toString();
        QVERIFY(QFileInfo(enAlmacen(nombre)).isFile());

        Tareas::esperar(sesion->quitarFotoElemento(u"c-1"_s));
        QCOMPARE(sesion->catalogoDesglose(), QList<QJsonObject>({entrada(u"c-1"_s, u"UNO"_s)}));
        // Removing a photo only takes the name off the entry; the file stays in the store.
        QVERIFY(QFileInfo(enAlmacen(nombre)).isFile());
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s).size(), 0);
    }
};

// The class is declared with Q_OBJECT in a source file, so the code that moc makes for it has to
// be included here, after the class.
REGISTRAR_PRUEBA(tst_SesionGuionFotos)
#include "tst_SesionGuionFotos.moc"
