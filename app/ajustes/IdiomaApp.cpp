#include "IdiomaApp.h"

#include "comun/Idioma.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QLibraryInfo>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

namespace IdiomaApp {

namespace {

QCoro::Task<> informar(QString codigo)
{
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    try {
        co_await cliente.cambiarIdioma(codigo);
    } catch (const std::exception &) {
        // The local choice stands; the account keeps its language until the next change.
    }
}

// A translator owned by the application, installed when its file loads.
void instalar(const QString &archivo, const QString &carpeta)
{
    auto *traductor = new QTranslator(QCoreApplication::instance());
    if (traductor->load(archivo, carpeta) && QCoreApplication::installTranslator(traductor))
        return;
    delete traductor;
}

} // namespace

QList<Disponible> disponibles()
{
    return {{QStringLiteral("es"), QStringLiteral("Español")},
            {QStringLiteral("en"), QStringLiteral("English")}};
}

void cambiar(const QString &codigo)
{
    QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {codigo});
    informar(codigo);
}

void instalarTraducciones()
{
    const QString idioma = Idioma::actual();
    // Qt's own texts: without them a Spanish interface would show English dialog buttons.
    instalar(QStringLiteral("qtbase_") + idioma,
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The application's texts are written in Spanish; only other languages need a file.
    if (idioma != u"es")
        instalar(QStringLiteral("tavorline_") + idioma, QStringLiteral(":/i18n"));
}

} // namespace IdiomaApp
