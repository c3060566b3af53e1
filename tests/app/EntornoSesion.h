#pragma once

// What the script session's suites share: the stand-in service and relay, an account pointed at
// them, the offline copies and local scripts in temporary folders, and small helpers to build
// scripts and read what the service holds.

#include "sesion/SesionGuion.h"

#include "RelevoPrueba.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "almacen/CopiaLocal.h"
#include "colaboracion/NucleoColaboracion.h"
#include "escritura/EscrituraGuion.h"
#include "lectores/LectorGuion.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class EntornoSesion
{
public:
    ServicioPrueba servicio;
    RelevoPrueba relevo;
    ServicioPrueba::Usuario ana;
    ServicioPrueba::Usuario beto;
    QTemporaryDir ajustes;
    QTemporaryDir locales;

    // Quick waits, so the poll loop runs many passes in a test.
    static constexpr SesionGuion::EsperasSondeo rapidas {0.2, 0.2};
    // Waits long enough that no pass happens unless something wakes the loop.
    static constexpr SesionGuion::EsperasSondeo largas {120, 120};

    // A request still on its way when the suite ends would outlive the event loop, and Qt could
    // no longer take its connection down: the suite's last requests end here, while the stand-in
    // still answers and the loop still turns. They are let finish first: aborting one whose
    // answer is already on its way crashed now and then on one core. Any still running after
    // that are aborted.
    ~EntornoSesion()
    {
        QNetworkAccessManager *red = ClienteAPI::sesionCompartida();
        const auto vaciar = [red](int milisegundos) {
            const QDeadlineTimer plazo(milisegundos);
            while (!red->findChildren<QNetworkReply *>().isEmpty() && !plazo.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
        vaciar(10000);
        for (QNetworkReply *respuesta : red->findChildren<QNetworkReply *>())
            respuesta->abort();
        vaciar(10000);
    }

    QString iniciar(const QString &suite)
    {
        if (!ajustes.isValid() || !locales.isValid())
            return QStringLiteral("no hay carpetas temporales");
        qputenv("XDG_DATA_HOME", ajustes.filePath(QStringLiteral("datos")).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(suite);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        if (!servicio.iniciar())
            return servicio.error();
        if (!relevo.iniciar(servicio))
            return relevo.error();
        m_puerto = servicio.puerto();
        QSettings().setValue(QStringLiteral("servidor"), servicio.base().toString());
        QSettings().setValue(QStringLiteral("carpetaLocal"), locales.path());
        if (Cuenta::shared().servidor() != servicio.base())
            return QStringLiteral("la cuenta no apunta al servicio de prueba");
        if (!NucleoColaboracion::compartido())
            return QStringLiteral("no se pudo cargar el núcleo");
        return {};
    }

    // Before each test: an empty service and relay, two users, the account signed in as Ana,
    // no offline copies and no local scripts.
    void reiniciar()
    {
        if (!servicio.enMarcha()) {
            servicio.iniciar({QStringLiteral("--puerto"), QString::number(m_puerto)});
            relevo.detener();
            relevo.iniciar(servicio);
        }
        servicio.reiniciar();
        relevo.reiniciar();
        ana = servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
        beto = servicio.crearUsuario({{"nombre", "Beto"}, {"correo", "beto@t.test"}});
        Cuenta::shared().setToken(ana.token);
        QDir(CopiaLocal::carpeta()).removeRecursively();
        QDir(locales.path()).removeRecursively();
        QDir().mkpath(locales.path());
    }

    // "guiones/<code>" and what follows it, as the stand-in's routes and hooks name them.
    static QString ruta(const QString &codigo, const QString &resto = {})
    {
        return QStringLiteral("guiones/") + codigo + resto;
    }

    static QJsonArray elementos(const QStringList &textos)
    {
        QJsonArray lista;
        for (qsizetype i = 0; i < textos.size(); ++i) {
            lista.append(QJsonObject {{"id", QStringLiteral("e%1").arg(i, 8, 10, QChar(u'0'))},
                                      {"tipo", i == 0 ? "scene_heading" : "action"},
                                      {"texto", textos.at(i)}});
        }
        return lista;
    }

    // A script (owned by Ana unless `extra` says otherwise) whose shared document the first opening
    // seeds.
    QString crearGuion(const QStringList &textos, QJsonObject extra = {})
    {
        return crearGuionDe(elementos(textos), std::move(extra));
    }
    // The same of element records given whole (ids, types, texts).
    QString crearGuionDe(const QJsonArray &contenido, QJsonObject extra = {})
    {
        if (!extra.contains("dueno"))
            extra.insert("dueno", ana.id);
        if (!extra.contains("titulo"))
            extra.insert("titulo", "Prueba");
        extra.insert("contenido", contenido);
        return servicio.gancho("POST", "guiones", extra).toObject().value("codigo").toString();
    }

    static std::unique_ptr<SesionGuion> abrir(const QString &codigo,
                                              SesionGuion::EsperasSondeo esperas = largas)
    {
        auto sesion = std::make_unique<SesionGuion>(codigo);
        // As an editor window does: the user's writing is tracked from before the script opens.
        EscrituraGuion::seguir(*sesion);
        sesion->setEsperasSondeo(esperas);
        Tareas::esperar(sesion->abrir());
        return sesion;
    }

    static QStringList textos(const QList<Renglon> &renglones)
    {
        QStringList lista;
        for (const Renglon &renglon : renglones)
            lista.append(renglon.texto());
        return lista;
    }

    static QList<Renglon> conTexto(QList<Renglon> renglones, qsizetype indice, const QString &texto)
    {
        renglones[indice].tramos = {Tramo {texto, {}}};
        return renglones;
    }

    static bool quieta(const SesionGuion &sesion)
    {
        return sesion.porEnviar().isEmpty() && !sesion.enviando();
    }

    // Until the session has sent all it holds, however long that takes on this machine: woken by
    // each end of its send loop, never by a clock.
    static void esperarQuieta(SesionGuion &sesion)
    {
        Tareas::esperar([](SesionGuion &suya) -> QCoro::Task<> {
            while (!quieta(suya))
                co_await qCoro(&suya, &SesionGuion::envioTerminado);
        }(sesion));
    }

    QJsonObject documentoDelServicio(const QString &codigo)
    {
        return servicio.gancho("GET", ruta(codigo)).toObject().value("documento").toObject();
    }

    // The texts of the lines a ".guion" file holds; none when it cannot be read.
    static QStringList textosDelArchivo(const QString &ruta)
    {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            return {};
        QStringList textos;
        const QJsonObject guion = LectorGuion::leer(archivo.readAll());
        for (const QJsonValue &elemento : guion.value("contenido").toArray())
            textos.append(elemento.toObject().value("texto").toString());
        return textos;
    }

    // The lines of the service's shared document: its state with every update of its log.
    QStringList textosDelServicio(const QString &codigo)
    {
        const QJsonObject documento = documentoDelServicio(codigo);
        QStringList actualizaciones;
        for (const QJsonValue &entrada : documento.value("log").toArray())
            actualizaciones.append(entrada.toObject().value("actualizacion").toString());
        const QByteArray contenido = NucleoColaboracion::compartido()->contenido(
            documento.value("estado").toString(), actualizaciones);
        QStringList lista;
        for (const QJsonValue &elemento :
             QJsonDocument::fromJson(contenido).object().value("elementos").toArray())
            lista.append(elemento.toObject().value("texto").toString());
        return lista;
    }

    // The lines of the script's offline copy on disk; none when there is no copy.
    static QStringList textosDeLaCopia(const QString &codigo)
    {
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        if (!copia)
            return {};
        const QByteArray contenido
            = NucleoColaboracion::compartido()->contenido(copia->estado, copia->pendientes);
        QStringList lista;
        for (const QJsonValue &elemento :
             QJsonDocument::fromJson(contenido).object().value("elementos").toArray())
            lista.append(elemento.toObject().value("texto").toString());
        return lista;
    }

    qsizetype peticiones(const QString &ruta, const QString &metodo = {})
    {
        return servicio.peticiones(ruta, metodo).size();
    }

private:
    int m_puerto = 0;
};
