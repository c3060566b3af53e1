// Uploading local scripts against the stand-in service, the real collaboration core, real files
// and the desktop's Trash, all inside a temporary data folder.
#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/FotosLocales.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Sincronizacion.h"
#include "colaboracion/NucleoColaboracion.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives the sync engine through uploads of local script files, then checks both ends: what the
// service received and what is left on disk. The process-wide setup must redirect data, settings
// and keychain before anything else runs, because the per-test setup deletes whole folders. Each
// test then gets an emptied service and a new user, account and engine. Tests write a script with
// the local helper, await the engine, and compare recorded requests, service titles, local copies,
// the Trash and the errors announced by the shared library.
class tst_SincronizacionSubida : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    QTemporaryDir m_casa;
    ServicioPrueba::Usuario m_usuario;
    std::unique_ptr<Cuenta> m_cuenta;
    // Built on a reference to the account, so it is declared after it and must be destroyed before
    // it.
    std::unique_ptr<Sincronizacion> m_motor;

    Sincronizacion &motor() { return *m_motor; }
    // Uses the test user's own token rather than the account's, so the service can still be
    // queried whatever happens to the session in the account.
    ClienteAPI cliente() const { return ClienteAPI(m_servicio.base(), m_usuario.token); }

    // Worked out on every call because the answer depends on XDG_DATA_HOME, which is only
    // redirected in initTestCase; a value cached earlier could point at the real Trash.
    QString papelera() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s;
    }

    // The requests of exactly this path (and method, when given).
    QJsonArray exactas(const QString &ruta, const QString &metodo = {})
    {
        QJsonArray resultado;
        // The equality check keeps nested paths out of the count: a POST to guiones/<id>/imagen
        // must not pass for the creation of a script at guiones.
        for (const QJsonValue &peticion : m_servicio.peticiones(ruta, metodo)) {
            if (peticion[u"ruta"].toString() == ruta)
                resultado.append(peticion);
        }
        return resultado;
    }

    // A local script titled `titulo` inside, kept in a file named `nombre`.
    QString local(const QString &titulo, const QString &nombre)
    {
        const QString creado = GuardadoLocal::nuevo(QString(), titulo);
        const QString ruta = GuardadoLocal::carpeta() + u'/' + nombre + u".guion"_s;
        // A script's code is "archivo:" plus its path, and mid(8) drops those eight characters to
        // give the path. Only the file is renamed, so the title written inside stays as given and
        // can differ from the name. QFile::rename does not overwrite, so a name already taken ends
        // the run here.
        if (creado != u"archivo:"_s + ruta && !QFile::rename(creado.mid(8), ruta))
            qFatal("No se pudo nombrar el guion local");
        return u"archivo:"_s + ruta;
    }

    QStringList titulosServicio()
    {
        QStringList titulos;
        for (const GuionResumen &guion : Tareas::esperar(cliente().guiones()))
            titulos.append(guion.titulo);
        return titulos;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // Must come before the first lookup of the data location, since the Trash path is derived
        // from this variable.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // Format, path and both application names have to be in place before the first default
        // QSettings is built, or the folder setting would be written elsewhere.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_casa.filePath(u"ajustes"_s));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_SincronizacionSubida"_s);
        QSettings().setValue(u"carpetaLocal"_s, m_casa.filePath(u"documentos"_s));
        // Keeps tokens in memory, so that the accounts created by the tests do not touch the
        // desktop keychain.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        // Guards the deletions in init(): if the Trash were outside the temporary folder, this
        // failure stops the run before any test, and so any cleaning, starts.
        QVERIFY(papelera().startsWith(m_casa.path()));
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        QVERIFY(NucleoColaboracion::compartido());
    }

    void init()
    {
        m_servicio.reiniciar();
        QDir(CopiaLocal::carpeta()).removeRecursively();
        QDir(GuardadoLocal::carpeta()).removeRecursively();
        QDir(papelera()).removeRecursively();
        // One test leaves a plain file at the Trash path, which removeRecursively does not delete
        // because it only handles folders.
        QFile::remove(papelera());
        // The library is a single object for the whole process, so an error from one test would
        // otherwise carry over to the next.
        Biblioteca::shared().setError(std::nullopt);
        m_usuario = m_servicio.crearUsuario({{u"nombre"_s, u"Ana"_s}});
        m_cuenta = std::make_unique<Cuenta>(m_servicio.base());
        // The token is set before the engine is built, so the engine starts with an account that
        // already has a session.
        m_cuenta->setToken(m_usuario.token);
        m_motor = std::make_unique<Sincronizacion>(*m_cuenta);
    }

    void cleanup()
    {
        m_motor.reset();
        m_cuenta.reset();
    }

    void cleanupTestCase() { m_servicio.detener(); }

    // The import answers the title written inside the file; only another title is patched.
    void subirCreaUnGuionConCopiaYTiraElArchivo_data()
    {
        QTest::addColumn<QString>("tituloDentro");
        QTest::addColumn<int>("cambiosDeTitulo");
        QTest::newRow("mismo título") << u"Mi guion"_s << 0;
        QTest::newRow("otro título dentro") << u"Borrador viejo"_s << 1;
    }

    void subirCreaUnGuionConCopiaYTiraElArchivo()
    {
        QFETCH(QString, tituloDentro);
        QFETCH(int, cambiosDeTitulo);
        // The file name is fixed and the title inside varies by row. With "Borrador viejo" inside,
        // the service must still end up with "Mi guion", at the cost of one PATCH.
        const QString codigo = local(tituloDentro, u"Mi guion"_s);
        // Puts the local code among the recents, so the end of the test can check that the service
        // id has taken its place.
        Biblioteca::shared().anotarReciente(codigo);
        m_servicio.borrarPeticiones();

        const QSignalSpy errores(&Biblioteca::shared(), &Biblioteca::errorNuevo);
        Tareas::esperar(motor().subir(codigo));

        QCOMPARE(exactas(u"guiones"_s, u"POST"_s).size(), 1);
        const QList<GuionResumen> guiones = Tareas::esperar(cliente().guiones());
        QCOMPARE(guiones.size(), 1);
        const QString id = guiones.first().id;
        QCOMPARE(guiones.first().titulo, u"Mi guion"_s);
        const QJsonArray cambios = exactas(u"guiones/"_s + id, u"PATCH"_s);
        QCOMPARE(cambios.size(), cambiosDeTitulo);
        if (cambiosDeTitulo)
            QCOMPARE(cambios.first()[u"cuerpo"].toString(), uR"({"titulo":"Mi guion"})"_s);

        const std::optional<CopiaLocal> copia = CopiaLocal::leer(id, CopiaLocal::carpeta());
        QVERIFY(copia);
        QVERIFY(copia->pendientes.isEmpty());
        QCOMPARE(motor().copias().value(id), Sincronizacion::EstadoCopia::disponible());
        QVERIFY(!QFile::exists(codigo.mid(8)));
        // The desktop Trash keeps discarded items under its "files" subfolder.
        QVERIFY(QFile::exists(papelera() + u"/files/Mi guion.guion"_s));
        QVERIFY(Biblioteca::shared().recientes().contains(id));
        QVERIFY(!Biblioteca::shared().recientes().contains(codigo));
        QCOMPARE(errores.size(), 0);
        QVERIFY(motor().subiendo().isEmpty());
    }

    // The poster goes with the script; once the file has left, the local photo goes too.
    void subirLlevaElPosterYOlvidaLaFotoLocal()
    {
        const QString codigo = local(u"Con póster"_s, u"Con póster"_s);
        QImage imagen(40, 60, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QVERIFY(imagen.save(&png, "PNG"));
        const QString foto = FotosLocales::guardar(png.data());
        // Posters of local scripts are keyed by the script's code and hold the name of the photo
        // file, which is resolved against FotosLocales::carpeta().
        Biblioteca::shared().setPostersLocales({{codigo, foto}});

        Tareas::esperar(motor().subir(codigo));

        const QList<GuionResumen> guiones = Tareas::esperar(cliente().guiones());
        QCOMPARE(guiones.size(), 1);
        QVERIFY(guiones.first().imagen);
        QCOMPARE(exactas(u"guiones/"_s + guiones.first().id + u"/imagen"_s, u"POST"_s).size(), 1);
        QVERIFY(!QFile::exists(FotosLocales::carpeta() + u'/' + foto));
        QVERIFY(Biblioteca::shared().postersLocales().isEmpty());
    }

    void unPasoConSubirLocalesLosSubeConLaSubidaDelMotor()
    {
        const QString codigo = local(u"En el paso"_s, u"En el paso"_s);
        // The argument asks the sync step to include local files, which must then end like a
        // direct upload: script on the service, file in the Trash, one copy kept and nothing left
        // to send.
        Tareas::esperar(motor().sincronizar(true));
        QCOMPARE(titulosServicio(), QStringList {u"En el paso"_s});
        QVERIFY(!QFile::exists(codigo.mid(8)));
        QVERIFY(QFile::exists(papelera() + u"/files/En el paso.guion"_s));
        QCOMPARE(motor().sinEnviar(), 0);
        QCOMPARE(motor().copias().size(), 1);
    }

    void dosSubidasSeguidasCreanUnSoloGuion()
    {
        const QString codigo = local(u"Doble"_s, u"Doble"_s);
        m_servicio.borrarPeticiones();
        // A QCoro task runs at once up to its first suspension, so the code is already marked as
        // uploading on the next line, before the event loop turns. The second call therefore
        // arrives while the first is still in progress.
        QCoro::Task<> primera = motor().subir(codigo);
        QVERIFY(motor().subiendo().contains(codigo));
        Tareas::esperar(motor().subir(codigo));
        Tareas::esperar(std::move(primera));
        QCOMPARE(exactas(u"guiones"_s, u"POST"_s).size(), 1);
        QCOMPARE(titulosServicio(), QStringList {u"Doble"_s});
    }

    void sinSesionEmpiezaElInicioYNoCreaNada()
    {
        const QString codigo = local(u"Suelto"_s, u"Suelto"_s);
        // Only the account loses its session; the file must survive, since nothing was uploaded to
        // replace it.
        m_cuenta->setToken(std::nullopt);
        m_servicio.borrarPeticiones();
        Tareas::esperar(motor().subir(codigo));
        // No login window exists in a test: the attempt started and says so.
        QCOMPARE(m_cuenta->error(), Cuenta::textoSinNavegador());
        QCOMPARE(exactas(u"guiones"_s, u"POST"_s).size(), 0);
        QVERIFY(QFile::exists(codigo.mid(8)));
    }

    void unaImportacionRechazadaDejaElArchivoYTiraElNuevo()
    {
        const QString codigo = local(u"Rechazado"_s, u"Rechazado"_s);
        // The pattern matches paths below guiones but not guiones itself, so the creation succeeds
        // and the import that follows is refused. That leaves an empty new script, which the
        // engine has to remove with the single DELETE checked below.
        m_servicio.fallar({{u"ruta"_s, u"guiones/*"_s},
                           {u"metodo"_s, u"POST"_s},
                           {u"estado"_s, 422},
                           {u"cuerpo"_s, QJsonObject {{u"message"_s, u"Archivo dañado."_s}}}});
        m_servicio.borrarPeticiones();
        const QSignalSpy errores(&Biblioteca::shared(), &Biblioteca::errorNuevo);
        Tareas::esperar(motor().subir(codigo));

        QVERIFY(QFile::exists(codigo.mid(8)));
        QCOMPARE(titulosServicio(), QStringList());
        const QJsonArray creados = exactas(u"guiones"_s, u"POST"_s);
        QCOMPARE(creados.size(), 1);
        QCOMPARE(errores.size(), 1);
        // The expected text is built with the client's own error function, so the test fixes the
        // prefix and the title but not the wording of the description.
        QCOMPARE(errores.first().first().toString(),
                 u"No se pudo subir «Rechazado»: "_s
                     + ClienteAPI::error(422, R"({"message":"Archivo dañado."})").descripcion());
        QCOMPARE(m_servicio.peticiones(u"guiones/"_s, u"DELETE"_s).size(), 1);
        QVERIFY(QDir(CopiaLocal::carpeta()).isEmpty());
    }

    void unaPapeleraQueNoAceptaBorraTambienLaCopia()
    {
        const QString codigo = local(u"Sin papelera"_s, u"Sin papelera"_s);
        QDir().mkpath(QFileInfo(papelera()).path());
        QVERIFY(QFile::exists(codigo.mid(8)));
        // A plain file where the Trash folder should be makes it impossible to create anything
        // inside it. The upload has gone through by then, so it must be undone: the script leaves
        // the service, the copy is deleted and the local file stays.
        QFile tapon(papelera());
        QVERIFY(tapon.open(QIODevice::WriteOnly));
        tapon.close();
        const QSignalSpy errores(&Biblioteca::shared(), &Biblioteca::errorNuevo);
        Tareas::esperar(motor().subir(codigo));

        QVERIFY(QFile::exists(codigo.mid(8)));
        QCOMPARE(titulosServicio(), QStringList());
        QCOMPARE(errores.size(), 1);
        QVERIFY(
            errores.first().first().toString().startsWith(u"No se pudo subir «Sin papelera»: "_s));
        // A relative path, so this looks in the working directory: a failed move must not create a
        // "files" folder there.
        QVERIFY(!QDir(u"files"_s).exists());
        QVERIFY(QDir(CopiaLocal::carpeta()).isEmpty());
    }

    void alCerrarSesionSubeTresALaVezYCuentaLosQueQuedan()
    {
        QStringList codigos;
        for (int i = 1; i <= 7; ++i)
            codigos.append(local(u"Guion %1"_s.arg(i), u"Guion %1"_s.arg(i)));
        // Every creation answers slowly; the imports of two scripts are refused.
        m_servicio.fallar({{u"ruta"_s, u"guiones"_s},
                           {u"metodo"_s, u"POST"_s},
                           {u"retrasoMs"_s, 300},
                           {u"veces"_s, 7}});
        m_servicio.fallar({{u"ruta"_s, u"guiones/*"_s},
                           {u"metodo"_s, u"POST"_s},
                           {u"estado"_s, 422},
                           {u"veces"_s, 2}});
        m_servicio.borrarPeticiones();

        // The result is the number of scripts that could not be uploaded: seven files minus five
        // successes leaves two.
        QCOMPARE(Tareas::esperar(motor().subirParaCerrarSesion()), 2);

        int maximo = 0;
        for (const QJsonValue &peticion : m_servicio.peticiones())
            maximo = std::max(maximo, peticion[u"enVuelo"].toInt());
        // At least two proves that uploads overlap, and at most three is the limit being tested.
        QVERIFY(maximo >= 2);
        QVERIFY2(maximo <= 3, qPrintable(QString::number(maximo)));
        QCOMPARE(exactas(u"guiones"_s, u"POST"_s).size(), 7);
        QCOMPARE(titulosServicio().size(), 5);
        int quedan = 0;
        for (const QString &codigo : codigos)
            quedan += QFile::exists(codigo.mid(8));
        QCOMPARE(quedan, 2);
        // Here the five uploaded files are gone without passing through the Trash, unlike in a
        // single upload, and no local copies remain either.
        QVERIFY(!QFile::exists(papelera() + u"/files"_s));
        QVERIFY(QDir(CopiaLocal::carpeta()).isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
REGISTRAR_PRUEBA_SIN_GUI(tst_SincronizacionSubida)
#include "tst_SincronizacionSubida.moc"
