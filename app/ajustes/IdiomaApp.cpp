#include "IdiomaApp.h"

#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoroTask>
#include <QSettings>
#include <QStringList>

namespace IdiomaApp {

namespace {

QCoro::Task<> informar(QString codigo)
{
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente(cuenta.servidor(), cuenta.token());
    try {
        co_await cliente.cambiarIdioma(codigo);
    } catch (const std::exception &) {
        // The local choice stands; the account keeps its language until the next change.
    }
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

} // namespace IdiomaApp
