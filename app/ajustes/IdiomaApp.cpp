#include "IdiomaApp.h"

#include "comun/Idioma.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QLibraryInfo>
#include <QLocale>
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

// The locale of the interface language: the desktop's own when it speaks that language (its
// territory keeps its dates and digit grouping, es_MX or en_GB), else the language's main one.
QLocale localeDe(const QString &idioma)
{
    const QLocale sistema = QLocale::system();
    if (sistema.name().startsWith(idioma))
        return sistema;
    return QLocale(idioma);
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
    // Dates, numbers and the date fields follow the interface, not a desktop in another language
    // (a Spanish interface on an English desktop writes "16 dic 2026" and "28.292").
    QLocale::setDefault(localeDe(idioma));
    // Qt's own texts: without them a Spanish interface would show English dialog buttons.
    instalar(QStringLiteral("qtbase_") + idioma,
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The application's texts are written in Spanish. Other languages have a file of their own;
    // Spanish has one too, holding only the singular forms of the counted texts ("%n fotos").
    instalar(QStringLiteral("tavorline_") + idioma, QStringLiteral(":/i18n"));
}

} // namespace IdiomaApp
