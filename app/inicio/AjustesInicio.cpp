/*
 * Stores the home window's settings and reads them back, each under its own key. Every call makes
 * its own QSettings, so nothing is cached here, and the organization and application names
 * QSettings relies on must be set before the first call. The getters go through two typed readers
 * that turn a missing or misshapen value into a default, while the setters write without checking.
 */
#include "AjustesInicio.h"

#include <QSettings>

namespace AjustesInicio {

namespace {

// The settings file reads a stored Boolean back as the text it wrote.
bool booleano(const QString &clave, bool porDefecto)
{
    const QVariant valor = QSettings().value(clave);
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    // Only the exact words count: "1" or "TRUE" falls through to the default, whereas
    // QVariant::toBool would turn nearly any non-empty text into true.
    if (valor.typeId() == QMetaType::QString) {
        if (valor.toString() == QLatin1String("true"))
            return true;
        if (valor.toString() == QLatin1String("false"))
            return false;
    }
    return porDefecto;
}

QString texto(const QString &clave)
{
    // A key that was never stored gives an invalid QVariant, which is not a QString, so callers
    // get an empty string for it, as for a number or a list.
    const QVariant valor = QSettings().value(clave);
    return valor.typeId() == QMetaType::QString ? valor.toString() : QString();
}

} // namespace

Orden orden()
{
    return Orden::desdeCrudo(texto(QStringLiteral("ordenGuiones"))).value_or(Orden::editado);
}

void ponerOrden(Orden orden)
{
    QSettings().setValue(QStringLiteral("ordenGuiones"), orden.crudo());
}

SeccionInicio seccion()
{
    return SeccionInicio::desdeCrudo(texto(QStringLiteral("seccionInicio")))
        .value_or(SeccionInicio::webMios);
}

void ponerSeccion(SeccionInicio seccion)
{
    QSettings().setValue(QStringLiteral("seccionInicio"), seccion.crudo());
}

bool tavorlineAbierto()
{
    return booleano(QStringLiteral("barraTavorline"), true);
}

void ponerTavorlineAbierto(bool abierto)
{
    QSettings().setValue(QStringLiteral("barraTavorline"), abierto);
}

bool macAbierto()
{
    return booleano(QStringLiteral("barraMac"), true);
}

void ponerMacAbierto(bool abierto)
{
    QSettings().setValue(QStringLiteral("barraMac"), abierto);
}

QString carpetaMac()
{
    return texto(QStringLiteral("carpetaMac"));
}

void ponerCarpetaMac(const QString &carpeta)
{
    QSettings().setValue(QStringLiteral("carpetaMac"), carpeta);
}

bool comoLista()
{
    return booleano(QStringLiteral("inicioComoLista"), false);
}

void ponerComoLista(bool comoLista)
{
    QSettings().setValue(QStringLiteral("inicioComoLista"), comoLista);
}

bool bienvenidaVista()
{
    return booleano(QStringLiteral("bienvenidaVista"), false);
}

void ponerBienvenidaVista(bool vista)
{
    QSettings().setValue(QStringLiteral("bienvenidaVista"), vista);
}

} // namespace AjustesInicio
