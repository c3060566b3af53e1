#include "CierreSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/LocacionesSinConexion.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "plataforma/ModuloWeb.h"
#include "servicio/Cuenta.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <QCoroSignal>

namespace {

// Shows a modal alert and answers the button pressed, none when it was closed another way. Every
// button has the same role, so they stay in the order they were added.
QAbstractButton *preguntar(QMessageBox &alerta)
{
    alerta.setWindowModality(Qt::ApplicationModal);
    alerta.exec();
    return alerta.clickedButton();
}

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

void instalar()
{
    Cuenta::PasosCierre pasos;
    pasos.cerrarGuion = [] {
        Navegacion::shared().setGuion(std::nullopt);
    };
    pasos.confirmar = &confirmar;
    pasos.confirmarPendientes = &confirmarPendientes;
    pasos.olvidar = &olvidar;
    Cuenta::usarPasosCierre(std::move(pasos));
}

QCoro::Task<bool> confirmar()
{
    const qsizetype locales = GuardadoLocal::listar().size();
    if (locales > 0) {
        QMessageBox alerta(QApplication::activeWindow());
        alerta.setIcon(QMessageBox::Information);
        alerta.setText(locales == 1 ? tr("Tienes 1 guion en este equipo")
                                    : tr("Tienes %1 guiones en este equipo").arg(locales));
        alerta.setInformativeText(
            tr("Puedes subirlos a tu cuenta de Tavorline y borrarlos de este equipo, o dejarlos "
               "guardados aquí, donde se pueden abrir sin sesión."));
        QPushButton *subir
            = alerta.addButton(tr("Subirlos y borrarlos de este equipo"), QMessageBox::ActionRole);
        QPushButton *dejar
            = alerta.addButton(tr("Dejarlos en este equipo"), QMessageBox::ActionRole);
        alerta.setEscapeButton(alerta.addButton(tr("Cancelar"), QMessageBox::ActionRole));
        alerta.setDefaultButton(subir);
        QAbstractButton *elegido = preguntar(alerta);
        if (elegido == subir) {
            const int quedan = co_await Sincronizacion::shared().subirParaCerrarSesion();
            if (quedan > 0) {
                QMessageBox aviso(QApplication::activeWindow());
                aviso.setIcon(QMessageBox::Warning);
                aviso.setText(tr("No se subieron todos"));
                aviso.setInformativeText(
                    quedan == 1
                        ? tr("1 guion no se pudo subir y se quedó en este equipo.")
                        : tr("%1 guiones no se pudieron subir y se quedaron en este equipo.")
                              .arg(quedan));
                aviso.setStandardButtons(QMessageBox::Ok);
                preguntar(aviso);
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
    QMessageBox alerta(QApplication::activeWindow());
    alerta.setIcon(QMessageBox::Warning);
    alerta.setText(tr("Hay cambios sin enviar a Tavorline"));
    alerta.setInformativeText(
        tr("Si cierras sesión ahora, los cambios que hiciste sin conexión se borran de este "
           "equipo. Conéctate a internet y espera a que se sincronicen para no perderlos."));
    QPushButton *cancelar = alerta.addButton(tr("Cancelar"), QMessageBox::ActionRole);
    QPushButton *cerrar
        = alerta.addButton(tr("Cerrar sesión y borrarlos"), QMessageBox::ActionRole);
    alerta.setDefaultButton(cancelar);
    alerta.setEscapeButton(cancelar);
    co_return preguntar(alerta) == cerrar;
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
