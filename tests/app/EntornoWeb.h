#pragma once

// What the web host's suites share: the stand-in service with its web app, an account pointed
// at it and signed in, the web profile's folders and the settings in temporary folders, and
// small helpers to run script in a page and wait for it.

#include "RegistroPruebas.h"
#include "ServicioPrueba.h"

#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

class EntornoWeb
{
public:
    ServicioPrueba servicio;
    ServicioPrueba::Usuario ana;
    QTemporaryDir carpeta;

    ~EntornoWeb()
    {
        QNetworkAccessManager *red = ClienteAPI::sesionCompartida();
        for (QNetworkReply *respuesta : red->findChildren<QNetworkReply *>())
            respuesta->abort();
    }

    QString iniciar(const QString &suite)
    {
        if (!carpeta.isValid())
            return QStringLiteral("no hay carpeta temporal");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(suite);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        if (!servicio.iniciar())
            return servicio.error();
        m_puerto = servicio.puerto();
        QSettings().setValue(QStringLiteral("servidor"), servicio.base().toString());
        if (Cuenta::shared().servidor() != servicio.base())
            return QStringLiteral("la cuenta no apunta al servicio de prueba");
        return {};
    }

    // Before each test: an empty service (started again on its port if a test stopped it), Ana
    // signed in.
    void reiniciar()
    {
        if (!servicio.enMarcha())
            servicio.iniciar({QStringLiteral("--puerto"), QString::number(m_puerto)});
        servicio.reiniciar();
        ana = servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
        Cuenta::shared().setToken(ana.token);
        Cuenta::shared().setError(std::nullopt);
    }

    // The ids the pages' `TavorlineApp.ejecutar` received, in order.
    QStringList ejecutados()
    {
        QStringList ids;
        for (const QJsonValue &id :
             servicio.gancho("GET", QStringLiteral("web/ejecutados")).toArray())
            ids.append(id.toString());
        return ids;
    }

    // The value of `fuente` in `pagina`'s own world; an invalid value after 20 s.
    static QVariant evaluar(QWebEnginePage &pagina, const QString &fuente,
                            quint32 mundo = QWebEngineScript::MainWorld)
    {
        std::shared_ptr<std::optional<QVariant>> valor
            = std::make_shared<std::optional<QVariant>>();
        pagina.runJavaScript(fuente, mundo, [valor](const QVariant &v) { *valor = v; });
        if (!QTest::qWaitFor([&] { return valor->has_value(); }, 20000))
            return QVariant();
        return **valor;
    }

private:
    int m_puerto = 0;
};

// The engine shares graphics contexts between views: the attribute goes before the application.
#define REGISTRAR_PRUEBA_WEB(Clase) \
    DRAVELIN_REGISTRAR_PRUEBA(Clase, QApplication, \
                              QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);)
