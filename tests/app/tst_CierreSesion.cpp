// Signing out with its alerts answered by timers, against the stand-in service, with the data
// and documents folders in a temporary folder.
#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/LocacionesSinConexion.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "aplicacion/CierreSesion.h"
#include "colaboracion/NucleoColaboracion.h"
#include "modelo/Renglon.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/Llavero.h"

#include "Modales.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers the next modal alert once it is up.
void alAparecer(std::function<void(QMessageBox *)> responder)
{
    auto *reloj = new QTimer;
    auto intentos = std::make_shared<int>(0);
    // The call under test is still waiting when its alert opens, so the answer has to come from a
    // timer. Every 10 ms it looks for an active message box, and after 3000 misses, about 30
    // seconds, it gives up without calling `responder`. The counter is shared because a
    // non-mutable lambda can't change a captured copy.
    QObject::connect(reloj, &QTimer::timeout, [reloj, intentos, responder] {
        auto *alerta = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alerta && ++*intentos < 3000)
            return;
        // Stopping before the answer keeps this timer from firing again, and answering another
        // alert, if `responder` runs events. Deletion is deferred because the timer is still
        // emitting its own signal.
        reloj->stop();
        reloj->deleteLater();
        if (alerta)
            responder(alerta);
    });
    reloj->start(10);
}

// The text must match exactly. The result is null when no button has it, or when the match isn't a
// push button.
QPushButton *boton(QMessageBox *alerta, const QString &texto)
{
    for (QAbstractButton *b : alerta->buttons()) {
        if (b->text() == texto)
            return qobject_cast<QPushButton *>(b);
    }
    return nullptr;
}

QStringList textosBotones(QMessageBox *alerta)
{
    QStringList textos;
    for (QAbstractButton *b : alerta->buttons())
        textos.append(b->text());
    return textos;
}

} // namespace

class tst_CierreSesion : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    // Built from m_anfitrion, so it has to be declared after it: members are created in order of
    // declaration and destroyed in reverse.
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    ServicioPrueba m_servicio;
    QTemporaryDir m_casa;
    ServicioPrueba::Usuario m_usuario;
    // Identifiers of the local scripts made by init(), each being "archivo:" followed by the
    // file's path.
    QStringList m_locales;

    Cuenta &cuenta() { return Cuenta::shared(); }
    QString carpetaLocaciones() const
    {
        // Spelled out by hand, so the check on the deleted folder doesn't rest on the
        // application's own path function. It is computed at each call because initTestCase()
        // changes the data location first.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + u"/Tavorline Dravelin/locaciones-sin-conexion"_s;
    }

    // A cloud script with an offline copy holding one edit the service has not had.
    void cambioSinEnviar()
    {
        NucleoColaboracion &nucleo = *NucleoColaboracion::compartido();
        const QJsonArray inicial {QJsonObject {
            {u"id"_s, Renglon::nuevoId()}, {u"tipo"_s, u"action"_s}, {u"texto"_s, u"Uno"_s}}};
        // The shared state is seeded from the same elements that the edit below starts from, so
        // the offline copy and the edit have the first line's id in common.
        const QString estado
            = nucleo.semilla(QJsonDocument(inicial).toJson(QJsonDocument::Compact), "[]");
        const QString codigo
            = m_servicio
                  .gancho("POST", u"guiones"_s,
                          QJsonObject {
                              {u"dueno"_s, m_usuario.id},
                              {u"titulo"_s, u"Nube"_s},
                              {u"documento"_s, QJsonObject {{u"estado"_s, estado}}}})[u"codigo"]
                  .toString();
        // The offline copy has to be downloaded before the failure at the end is set up, which
        // cuts every request under guiones/.
        Tareas::esperar(Sincronizacion::shared().guardarSinConexion(codigo));
        std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        QVERIFY(copia);
        const int documento = nucleo.abrir(copia->estado, QStringList());
        QJsonArray elementos = inicial;
        // The first element keeps its id and a second one is appended, so the edit amounts to one
        // new line.
        elementos.append(QJsonObject {
            {u"id"_s, Renglon::nuevoId()}, {u"tipo"_s, u"action"_s}, {u"texto"_s, u"Dos"_s}});
        const std::optional<QString> cambio
            = nucleo.editar(documento, QJsonDocument(elementos).toJson(QJsonDocument::Compact));
        QVERIFY(cambio && !cambio->isEmpty());
        // The copy needs both parts: the change in the pending list, which is what still has to be
        // sent, and the state that already includes it. They are written together by guardar().
        copia->pendientes.append(*cambio);
        copia->estado = nucleo.estado(documento);
        nucleo.cerrar(documento);
        copia->guardar(codigo, CopiaLocal::carpeta());
        // Puts the cloud script among the recent ones, so the sign-out test can check that it
        // disappears from there.
        Biblioteca::shared().anotarReciente(codigo);
        // The service takes nothing while the user is away from the network.
        m_servicio.fallar({{u"ruta"_s, u"guiones/*"_s}, {u"cortar"_s, true}, {u"veces"_s, 100}});
    }

    // A script whose locations were changed offline: the change waits in the store's file.
    // With `enConflicto`, the change was sent and met another user's: only a conflict remains.
    void locacionesSinConexion(bool enConflicto)
    {
        const QString codigo = m_servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{u"dueno"_s, m_usuario.id},
                                                        {u"titulo"_s, u"Nube"_s}})[u"codigo"]
                                   .toString();
        m_servicio.gancho(
            "POST", u"locaciones"_s,
            QJsonObject {{u"codigo"_s, codigo},
                         {u"locaciones"_s,
                          QJsonArray {QJsonObject {{u"id"_s, 5}, {u"nombre"_s, u"Casa"_s}}}}});
        const ClienteAPI api(m_servicio.base(), m_usuario.token);
        LocacionesSinConexion almacen(codigo, LocacionesSinConexion::carpeta());
        // The first synchronization brings location 5 into the store, so there is something for
        // the offline change to act on.
        QVERIFY(Tareas::esperar(almacen.sincronizar(api)));
        almacen.cambiar(5, u"telefono"_s, u"555"_s);
        QCOMPARE(almacen.pendientes().size(), 1);
        if (!enConflicto)
            return;
        // Another value is written on the service for the same field of the same location: "777"
        // there against the pending "555". The next synchronization therefore finds a conflict,
        // and the change moves from the pending list to the conflicts.
        m_servicio.gancho(
            "POST", u"locaciones/sin-conexion"_s,
            QJsonObject {
                {u"codigo"_s, codigo},
                {u"valores"_s, QJsonObject {{u"5"_s, QJsonObject {{u"telefono"_s, u"777"_s}}}}}});
        QVERIFY(Tareas::esperar(almacen.sincronizar(api)));
        QVERIFY(almacen.pendientes().isEmpty());
        QCOMPARE(almacen.conflictos().size(), 1);
    }

private Q_SLOTS:
    // Order matters here. The data folder and the settings path are redirected before anything
    // reads them, the organization and application names precede the first default QSettings, and
    // the service must be running before its address can be stored.
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_casa.filePath(u"ajustes"_s));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_CierreSesion"_s);
        QSettings().setValue(u"carpetaLocal"_s, m_casa.filePath(u"documentos"_s));
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        // Tokens are kept in memory, so the tests never touch the system's keychain.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QVERIFY(NucleoColaboracion::compartido());
        // Connects the real sign-out steps to the account; these are what the whole suite
        // exercises.
        m_anfitrion.pasos = CierreSesion::pasos();
    }

    void init()
    {
        m_servicio.reiniciar();
        // The folders are emptied because later checks count exactly what is in them, such as two
        // or three local scripts.
        QDir(CopiaLocal::carpeta()).removeRecursively();
        QDir(GuardadoLocal::carpeta()).removeRecursively();
        QDir(LocacionesSinConexion::carpeta()).removeRecursively();
        m_usuario = m_servicio.crearUsuario({{u"nombre"_s, u"Ana"_s}});
        // The token goes both to the keychain and to the running account, and signing out has to
        // remove it from both.
        Llavero::guardar(m_usuario.token, cuenta().servidor());
        cuenta().setToken(m_usuario.token);
        Sincronizacion::shared().refrescar();
        m_locales.clear();
        // The number of scripts is part of the expected alert text, "Tienes 3 guiones en este
        // equipo", and of several counts, so changing it means changing those too.
        for (int i = 1; i <= 3; ++i) {
            m_locales.append(GuardadoLocal::nuevo(QString(), u"Local %1"_s.arg(i)));
            Biblioteca::shared().anotarReciente(m_locales.last());
        }
        // Leaves a script open, so the cancel test can see that signing out closes it before
        // asking anything.
        Navegacion::shared().setGuion(m_locales.first());
    }

    void cleanupTestCase() { m_servicio.detener(); }

    void cancelarDejaLaSesionConElGuionCerrado()
    {
        QString mensaje;
        QStringList botones;
        // Capturing locals by reference works because the test waits for the sign-out to finish
        // before it leaves this scope.
        alAparecer([&](QMessageBox *alerta) {
            mensaje = alerta->text();
            botones = textosBotones(alerta);
            boton(alerta, u"Cancelar"_s)->click();
        });
        Tareas::esperar(cuenta().cerrarConfirmando());

        QCOMPARE(mensaje, u"Tienes 3 guiones en este equipo"_s);
        QCOMPARE(botones,
                 QStringList({u"Subirlos y borrarlos de este equipo"_s,
                              u"Dejarlos en este equipo"_s, u"Cancelar"_s}));
        // Cancelling keeps the token and sends no sign-out request, but the script that was open
        // stays closed.
        QCOMPARE(cuenta().token(), m_usuario.token);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(m_servicio.peticiones(u"salir"_s).size(), 0);
    }

    void unCambioSinEnviarAvisaYSuBotonPorDefectoCancela()
    {
        cambioSinEnviar();
        QString aviso;
        alAparecer([&](QMessageBox *alerta) {
            boton(alerta, u"Dejarlos en este equipo"_s)->click();
            // The second wait is armed only after the first alert has been answered. Armed
            // together, both timers would find the first alert.
            alAparecer([&](QMessageBox *segunda) {
                aviso = segunda->text();
                // Return presses the default button. The checks below show that it cancels: the
                // token and the one unsent change are still there.
                QTest::keyClick(segunda, Qt::Key_Return);
            });
        });
        Tareas::esperar(cuenta().cerrarConfirmando());

        QCOMPARE(aviso, u"Hay cambios sin enviar a Tavorline"_s);
        QCOMPARE(cuenta().token(), m_usuario.token);
        QCOMPARE(Sincronizacion::shared().sinEnviar(), 1);
    }

    void confirmadoBorraLoDeLaCuentaYDejaLosLocales()
    {
        cambioSinEnviar();
        // init() removed this folder, so it is created again; otherwise the later check that
        // signing out deletes it would pass without proving anything.
        QDir().mkpath(carpetaLocaciones());
        alAparecer([&](QMessageBox *alerta) {
            boton(alerta, u"Dejarlos en este equipo"_s)->click();
            alAparecer([&](QMessageBox *segunda) {
                boton(segunda, u"Cerrar sesión y borrarlos"_s)->click();
            });
        });
        Tareas::esperar(cuenta().cerrarConfirmando());

        // The sign-out request gets through because the failure set by cambioSinEnviar() covers
        // only the guiones/ routes.
        QCOMPARE(m_servicio.peticiones(u"salir"_s, u"POST"_s).size(), 1);
        QCOMPARE(cuenta().token(), std::nullopt);
        QCOMPARE(Llavero::leer(cuenta().servidor()), std::nullopt);
        QVERIFY(!QFileInfo::exists(CopiaLocal::carpeta()));
        QVERIFY(!QFileInfo::exists(carpetaLocaciones()));
        // mid(8) drops the eight characters of "archivo:" and leaves the path of the file.
        for (const QString &local : m_locales)
            QVERIFY(QFile::exists(local.mid(8)));
        // There were four recent scripts, three local and one from the cloud. Only the local ones
        // may remain.
        const QStringList recientes = Biblioteca::shared().recientes().keys();
        QCOMPARE(recientes.size(), 3);
        for (const QString &reciente : recientes)
            QVERIFY(reciente.startsWith(u"archivo:"_s));
        // The service no longer takes the token.
        bool aceptado = true;
        // Uses the old token directly, outside the account, to show that the session ended on the
        // service and not just on this computer.
        try {
            Tareas::esperar(ClienteAPI(m_servicio.base(), m_usuario.token).yo());
        } catch (const ErrorAPI &) {
            aceptado = false;
        }
        QVERIFY(!aceptado);
    }

    void cambiosDeLocacionesSinEnviarAvisan_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("cerrada");
        QTest::newRow("Cancelar") << u"Cancelar"_s << false;
        QTest::newRow("cerrar sesión") << u"Cerrar sesión y borrarlos"_s << true;
    }
    void cambiosDeLocacionesSinEnviarAvisan()
    {
        QFETCH(QString, boton);
        QFETCH(bool, cerrada);
        locacionesSinConexion(false);
        QVERIFY(LocacionesSinConexion::hayPendientes(LocacionesSinConexion::carpeta()));
        // The answers are used in order: the first alert asks about the local scripts, the second
        // about the unsent location changes.
        Modales modales({Modales::pulsar(u"Dejarlos en este equipo"_s), Modales::pulsar(boton)});
        Tareas::esperar(cuenta().cerrarConfirmando());

        QCOMPARE(modales.vistos(),
                 QStringList({u"alerta: Tienes 3 guiones en este equipo"_s,
                              u"alerta: Hay cambios sin enviar a Tavorline"_s}));
        // Cancelling must keep both the pending changes and the session, and confirming must
        // remove both, so the two checks follow the same flag.
        QCOMPARE(QFileInfo::exists(LocacionesSinConexion::carpeta()), !cerrada);
        QCOMPARE(cuenta().token().has_value(), !cerrada);
    }

    // A conflict isn't a pending change, so hayPendientes() is false and the only alert is the one
    // about local scripts. The folder is deleted with the conflict still in it.
    void soloConflictosDeLocacionesNoAvisanYSeBorran()
    {
        locacionesSinConexion(true);
        QVERIFY(!LocacionesSinConexion::hayPendientes(LocacionesSinConexion::carpeta()));
        Modales modales({Modales::pulsar(u"Dejarlos en este equipo"_s)});
        Tareas::esperar(cuenta().cerrarConfirmando());

        QCOMPARE(modales.vistos(), QStringList({u"alerta: Tienes 3 guiones en este equipo"_s}));
        QCOMPARE(cuenta().token(), std::nullopt);
        QVERIFY(!QFileInfo::exists(LocacionesSinConexion::carpeta()));
    }

    // Of the three scripts, two get a 422 and one is uploaded. Failed uploads don't stop the
    // sign-out: the user is told how many stayed, and the session still ends.
    void subirlosAvisaDeLosQueSeQuedaronYSigue()
    {
        // Two imports are refused: those scripts stay here.
        m_servicio.fallar({{u"ruta"_s, u"guiones/*"_s},
                           {u"metodo"_s, u"POST"_s},
                           {u"estado"_s, 422},
                           {u"veces"_s, 2}});
        QString aviso;
        alAparecer([&](QMessageBox *alerta) {
            boton(alerta, u"Subirlos y borrarlos de este equipo"_s)->click();
            alAparecer([&](QMessageBox *segunda) {
                // Title and detail are joined with a bar, so a single comparison covers both.
                aviso = segunda->text() + u'|' + segunda->informativeText();
                QTest::keyClick(segunda, Qt::Key_Return);
            });
        });
        Tareas::esperar(cuenta().cerrarConfirmando());

        QCOMPARE(aviso,
                 u"No se subieron todos|2 guiones no se pudieron subir y se quedaron en "
                 "este equipo."_s);
        QCOMPARE(GuardadoLocal::listar().size(), 2);
        QCOMPARE(cuenta().token(), std::nullopt);
        QCOMPARE(m_servicio.peticiones(u"salir"_s, u"POST"_s).size(), 1);
    }

    // Calls the web sign-out twice over the same unsent edit. The first time Return picks the
    // default button, and both the session and the edit survive; that is what lets the second call
    // ask again and be confirmed.
    void trasLaWebAvisaAntesDeBorrarLoSinEnviar()
    {
        cambioSinEnviar();
        QString aviso;
        alAparecer([&](QMessageBox *alerta) {
            aviso = alerta->text();
            QTest::keyClick(alerta, Qt::Key_Return);
        });
        Tareas::esperar(cuenta().cerrarTrasWeb());
        QCOMPARE(aviso, u"Hay cambios sin enviar a Tavorline"_s);
        QCOMPARE(cuenta().token(), m_usuario.token);
        QCOMPARE(Sincronizacion::shared().sinEnviar(), 1);

        alAparecer(
            [&](QMessageBox *alerta) { boton(alerta, u"Cerrar sesión y borrarlos"_s)->click(); });
        Tareas::esperar(cuenta().cerrarTrasWeb());
        QCOMPARE(cuenta().token(), std::nullopt);
        QVERIFY(!QFileInfo::exists(CopiaLocal::carpeta()));
        // Local scripts are not asked about: the web app already signed out.
        QCOMPARE(GuardadoLocal::listar().size(), 3);
    }
};

REGISTRAR_PRUEBA(tst_CierreSesion)
#include "tst_CierreSesion.moc"
