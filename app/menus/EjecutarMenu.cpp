#include "EjecutarMenu.h"

#include "almacen/AvisoSinCuenta.h"
#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "comun/Error.h"
#include "editor/ControlEditor.h"
#include "inicio/Inicio.h"
#include "menus/Comandos.h"
#include "plataforma/Escritorio.h"
#include "plataforma/TeclasRetenidas.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "texto/EstiloGuion.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSettings>

namespace {

// An alert with the failure's description and one default button. It does not block: the
// dispatcher returns at once, and the alert is modal to the whole application while it shows.
void alertarEjecucion(const QString &mensaje)
{
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = mensaje;
    Escritorio::actual().abrirAviso(alerta);
}

} // namespace

namespace EjecutarMenu {

void registrarGenerales(AccionesEditor &generales, AbrirVentana abrirVentana)
{
    generales.comando(QStringLiteral("nuevoGuion"), [abrirVentana = std::move(abrirVentana)] {
        // The home shown decides where the script goes, from its chosen section and folder.
        if (Inicio *inicio = Inicio::mostrado())
            inicio->nuevoGuion();
        else
            nuevoGuion(abrirVentana);
    });
    generales.comando(QStringLiteral("guiones"),
                      [] { Navegacion::shared().setGuion(std::nullopt); });
    // With no window the night mode in force is the user default; a window registers its own
    // "modoNoche", which knows when its script is drawn for print.
    generales.comando(QStringLiteral("modoNoche"), [] {
        QSettings().setValue(QStringLiteral("modoNoche"), !EstiloGuion::modoNoche());
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
    });
    generales.comando(QStringLiteral("barraMinutos"), [] {
        QSettings().setValue(QStringLiteral("barraMinutos"), !EstiloGuion::barraMinutos());
        Q_EMIT EstiloGuion::avisoBarraMinutos().cambiado();
    });
}

QAction *accion(const QString &nombre, const ControlEditor *control,
                const AccionesEditor *generales)
{
    if (control) {
        if (QAction *deLaVentana = control->acciones().accion(nombre))
            return deLaVentana;
    }
    return generales ? generales->accion(nombre) : nullptr;
}

void ejecutar(const ElementoMenuEditor::Tipo &tipo, ControlEditor *control,
              AccionesEditor *generales)
{
    switch (tipo.caso()) {
    case ElementoMenuEditor::Tipo::Caso::submenu:
    case ElementoMenuEditor::Tipo::Caso::separador:
        return;
    case ElementoMenuEditor::Tipo::Caso::web:
        // The pending action first: the web host reads it when the switch brings it up.
        Navegacion::shared().setAccionWebPendiente(tipo.id());
        Navegacion::shared().setWeb(true);
        return;
    case ElementoMenuEditor::Tipo::Caso::registrada:
        if (generales && generales->accion(tipo.id())
            && !(control && control->acciones().accion(tipo.id())))
            generales->elegir(tipo.id());
        // A name nobody registered yet is a sheet of the window, which shows once its area
        // registers it.
        else if (control)
            control->acciones().elegir(tipo.id());
        return;
    }
}

QCoro::Task<std::optional<QString>> nuevoGuion(AbrirVentana abrirVentana)
{
    // What the user types from now on is for the new script, not for the one it replaces: it
    // goes to the window once the new script has taken its place.
    const QPointer<QWidget> ventana = QApplication::activeWindow();
    std::optional<TeclasRetenidas> teclas;
    if (ventana)
        teclas.emplace(*ventana);
    // A script still on its way (a file opening as the window came up) is opened first, with
    // what was meant for it, and then left as any other.
    Navegacion &navegacion = Navegacion::shared();
    co_await navegacion.trasLasAperturas();
    // Asked before the script is made: one made for a script that then refused to go would be
    // left behind, empty, in the library. The script that refused stays, once it has said why,
    // and what was typed for the new one goes to it, in order.
    if (!navegacion.dejarGuion()) {
        if (teclas && ventana)
            teclas->entregar(*ventana);
        co_return std::nullopt;
    }
    QString codigo;
    std::optional<QString> fallo;
    try {
        if (Comandos::nuevosEnEsteEquipo()) {
            // Always the root of the local folder, whatever folder the home window shows.
            codigo = GuardadoLocal::nuevo(QString());
            AvisoSinCuenta::avisar();
        } else {
            const Cuenta &cuenta = Cuenta::shared();
            const ClienteAPI cliente = cuenta.cliente();
            codigo = co_await cliente.nuevoGuion();
        }
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    if (fallo) {
        // No script came: the keys go where the window is, ahead of what tells why.
        if (teclas && ventana)
            teclas->entregar(*ventana);
        alertarEjecucion(*fallo);
        co_return std::nullopt;
    }
    navegacion.setGuion(codigo);
    if (teclas && ventana)
        teclas->entregar(*ventana);
    if (abrirVentana)
        abrirVentana(QStringLiteral("principal"));
    // The home library lists the new script once it has loaded again.
    co_await Biblioteca::shared().cargar();
    co_return codigo;
}

} // namespace EjecutarMenu
