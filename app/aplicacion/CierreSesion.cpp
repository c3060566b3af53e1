#include "CierreSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/LocacionesSinConexion.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "plataforma/Escritorio.h"
#include "plataforma/ModuloWeb.h"
#include "servicio/Cuenta.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <QCoroSignal>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("CierreSesion", texto);
}

// Waits for any pass already running to end: asking for one meanwhile returns at once.
QCoro::Task<> pasoEntero(Sincronizacion &motor)
{
    const QPointer<Sincronizacion> vivo(&motor);
    while (vivo && vivo->sincronizando())
        co_await qCoro(vivo.data(), &Sincronizacion::sincronizandoCambiado);
    if (vivo)
        co_await vivo->sincronizar(false);
}

} // namespace

namespace CierreSesion {

Cuenta::PasosCierre pasos()
{
    Cuenta::PasosCierre pasos;
    pasos.cerrarGuion = [] {
        Navegacion &navegacion = Navegacion::shared();
        navegacion.setGuion(std::nullopt);
        // The main window puts the navigation back on a script that could not be left.
        return !navegacion.guion().has_value();
    };
    pasos.confirmar = &confirmar;
    pasos.confirmarPendientes = &confirmarPendientes;
    pasos.olvidar = &olvidar;
    return pasos;
}

QCoro::Task<bool> confirmar()
{
    const qsizetype locales = GuardadoLocal::listar().size();
    if (locales > 0) {
        // Every button has the same role, so they stay in this order.
        Escritorio::Aviso alerta;
        alerta.icono = Escritorio::Aviso::Icono::informacion;
        alerta.texto = locales == 1 ? tr("Tienes 1 guion en este equipo")
                                    : tr("Tienes %1 guiones en este equipo").arg(locales);
        alerta.detalle
            = tr("Puedes subirlos a tu cuenta de Tavorline y borrarlos de este equipo, o dejarlos "
                 "guardados aquí, donde se pueden abrir sin sesión.");
        alerta.botones = {{tr("Subirlos y borrarlos de este equipo")},
                          {tr("Dejarlos en este equipo")},
                          {tr("Cancelar")}};
        alerta.predeterminado = 0;
        alerta.escape = 2;
        constexpr int subir = 0;
        constexpr int dejar = 1;
        const int elegido = Escritorio::actual().avisar(alerta);
        if (elegido == subir) {
            const int quedan = co_await Sincronizacion::shared().subirParaCerrarSesion();
            if (quedan > 0) {
                Escritorio::Aviso aviso;
                aviso.icono = Escritorio::Aviso::Icono::advertencia;
                aviso.texto = tr("No se subieron todos");
                aviso.detalle = quedan == 1
                    ? tr("1 guion no se pudo subir y se quedó en este equipo.")
                    : tr("%1 guiones no se pudieron subir y se quedaron en este equipo.")
                          .arg(quedan);
                Escritorio::actual().avisar(aviso);
            }
        } else if (elegido != dejar) {
            co_return false;
        }
    }
    co_return co_await confirmarPendientes();
}

QCoro::Task<bool> confirmarPendientes()
{
    Sincronizacion &motor = Sincronizacion::shared();
    co_await pasoEntero(motor);
    // Unsent edits of scripts, and location changes made offline that no window has sent yet.
    if (Sincronizacion::shared().sinEnviar() <= 0
        && !LocacionesSinConexion::hayPendientes(LocacionesSinConexion::carpeta()))
        co_return true;
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = tr("Hay cambios sin enviar a Tavorline");
    alerta.detalle
        = tr("Si cierras sesión ahora, los cambios que hiciste sin conexión se borran de este "
             "equipo. Conéctate a internet y espera a que se sincronicen para no perderlos.");
    // One role for both, so they keep this order.
    alerta.botones = {{tr("Cancelar")}, {tr("Cerrar sesión y borrarlos")}};
    alerta.predeterminado = 0;
    alerta.escape = 0;
    co_return Escritorio::actual().avisar(alerta) == 1;
}

QCoro::Task<> olvidar()
{
    // A folder that cannot go is left: the sign-out itself must not fail.
    QDir(CopiaLocal::carpeta()).removeRecursively();
    QDir(LocacionesSinConexion::carpeta()).removeRecursively();
    // The web app forgets its own sign-in with the account's.
    ModuloWeb::cargar().borrarDatos();
    Sincronizacion::shared().refrescar();
    Biblioteca::shared().olvidarCuenta();
    co_await Biblioteca::shared().cargar();
}

} // namespace CierreSesion
