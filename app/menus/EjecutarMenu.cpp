#include "EjecutarMenu.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Navegacion.h"
#include "comun/Error.h"
#include "editor/AccionesEditor.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "impresion/PdfGuion.h"
#include "inicio/Biblioteca.h"
#include "inicio/Inicio.h"
#include "menus/Comandos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

namespace {

using Caso = AccionNativa::Caso;

// An alert with the failure's description and one default button. It does not block: the
// dispatcher returns at once, and the alert is modal to the whole application while it shows.
void alertar(const QString &mensaje)
{
    auto *alerta = new QMessageBox(QApplication::activeWindow());
    alerta->setAttribute(Qt::WA_DeleteOnClose);
    alerta->setWindowModality(Qt::ApplicationModal);
    alerta->setIcon(QMessageBox::Warning);
    alerta->setText(mensaje);
    alerta->show();
}

// The night mode in force is off while the window's script is drawn for print, whatever the user
// default says.
void alternarModoNoche(const ControlEditor *control)
{
    const VistaGuion *vista = control ? control->vista.data() : nullptr;
    const bool enVigor
        = vista ? EstiloGuion::modoNoche(vista->modoPintura()) : EstiloGuion::modoNoche();
    QSettings().setValue(QStringLiteral("modoNoche"), !enVigor);
    Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
}

void alternarBarraMinutos()
{
    QSettings().setValue(QStringLiteral("barraMinutos"), !EstiloGuion::barraMinutos());
    Q_EMIT EstiloGuion::avisoBarraMinutos().cambiado();
}

// A per-script setting, shared with everyone on the script. The session puts the old value back
// when the change fails; the notice tells the user why the title flipped back.
QCoro::Task<> alternarNotasVisibles(QPointer<ControlEditor> control, QPointer<SesionGuion> sesion)
{
    QJsonObject cambio;
    cambio.insert(QLatin1String("notas_visibles"), !sesion->configuracion().notasVisibles);
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambio);
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    if (fallo && control)
        control->avisar(*fallo);
}

// The session reports its own failure in its notice; the code of a copy to open instead is not
// this entry's business.
QCoro::Task<> salirDeRevision(QPointer<SesionGuion> sesion)
{
    co_await sesion->cambiarModoRevision(false, std::nullopt);
}

// An active revision that is not paused is left at once; anything else opens the revision mode
// sheet, which knows what to offer.
void modoRevision(ControlEditor &control)
{
    SesionGuion *sesion = control.sesion;
    if (sesion && sesion->colorRevision() && !sesion->revisionPausada()) {
        salirDeRevision(sesion);
        return;
    }
    control.acciones().abrir(QStringLiteral("modoRevision"));
}

// The actions that need no editor window.
bool sinControl(Caso caso, const ControlEditor *control,
                const EjecutarMenu::AbrirVentana &abrirVentana)
{
    switch (caso) {
    case Caso::nuevoGuion:
        // The home shown decides where the script goes, from its chosen section and folder.
        if (Inicio *inicio = Inicio::mostrado())
            inicio->nuevoGuion();
        else
            EjecutarMenu::nuevoGuion(abrirVentana);
        return true;
    case Caso::guiones:
        Navegacion::shared().setGuion(std::nullopt);
        return true;
    case Caso::modoNoche:
        alternarModoNoche(control);
        return true;
    case Caso::barraMinutos:
        alternarBarraMinutos();
        return true;
    default:
        return false;
    }
}

void accion(const AccionNativa &accion, ControlEditor *control,
            const EjecutarMenu::AbrirVentana &abrirVentana)
{
    const Caso caso = accion.caso();
    if (sinControl(caso, control, abrirVentana) || !control)
        return;
    ControlEditor &c = *control;
    VistaGuion *vista = c.vista;

    switch (caso) {
    case Caso::exportar:
        if (c.alExportar)
            c.alExportar(accion.clave());
        break;
    case Caso::archivo:
        if (c.alArchivo)
            c.alArchivo(accion.clave());
        break;
    case Caso::imprimir:
        if (c.sesion)
            PdfGuion::imprimir(*c.sesion, c);
        break;
    case Caso::guardar:
        if (c.alGuardar)
            c.alGuardar();
        break;
    case Caso::saltoDePagina:
        if (vista)
            vista->insertarSaltoDePagina();
        break;
    case Caso::barraFormato:
        c.ponerMostrarBarraFormato(!c.mostrarBarraFormato());
        break;
    case Caso::omitirEscena:
        if (vista)
            vista->omitirEscena(true);
        break;
    case Caso::dialogoDual:
        if (!vista)
            break;
        // Why no pair was made goes to the window's modal alert.
        if (const auto mensaje = vista->alternarDialogoDual(); mensaje && c.alertar)
            c.alertar(*mensaje);
        break;
    case Caso::marcador:
        c.alternarMarcador();
        break;
    case Caso::numeroEscena:
        c.editarNumeroEscena();
        break;
    case Caso::nota:
        c.agregarNota();
        break;
    case Caso::anadirElemento:
        c.anadirElemento();
        break;
    case Caso::agendarStrips:
        c.agendaPedida = true;
        c.acciones().abrir(QStringLiteral("calendario"));
        break;
    case Caso::notasVisibles:
        if (c.sesion)
            alternarNotasVisibles(control, c.sesion);
        break;
    case Caso::modoRevision:
        modoRevision(c);
        break;
    case Caso::buscar:
        c.busqueda->abrir();
        break;
    case Caso::modoEnfoque:
        c.alternarEnfoque();
        break;
    case Caso::sprint:
        if (c.escritura)
            c.escritura->atajo();
        break;
    case Caso::leerEnVozAlta:
        c.lectura->atajo();
        break;
    // The tools these drive are not in this build (the consultant, the assistant): their entries
    // stay disabled, and the tool that comes brings its case here.
    case Caso::corvalis:
    case Caso::traducir:
    case Caso::desglosarIa:
    case Caso::revisarDesgloseIa:
    case Caso::sugerenciasIa:
        break;
    // Taken before a controller is needed.
    case Caso::nuevoGuion:
    case Caso::guiones:
    case Caso::modoNoche:
    case Caso::barraMinutos:
        break;
    }
}

} // namespace

namespace EjecutarMenu {

void ejecutar(const ElementoMenuEditor::Tipo &tipo, ControlEditor *control,
              const AbrirVentana &abrirVentana)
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
        if (control)
            control->acciones().elegir(tipo.id());
        return;
    case ElementoMenuEditor::Tipo::Caso::accion:
        accion(tipo.accionNativa(), control, abrirVentana);
        return;
    }
}

bool disponible(const AccionNativa &accion)
{
    switch (accion.caso()) {
    // The script PDFs, the core's formats and the notes PDF.
    case Caso::exportar:
        return QStringList {QStringLiteral("pdf"),      QStringLiteral("pdf-subrayado"),
                            QStringLiteral("guion"),    QStringLiteral("fdx"),
                            QStringLiteral("fountain"), QStringLiteral("docx"),
                            QStringLiteral("notas")}
            .contains(accion.clave());
    case Caso::imprimir:
    case Caso::nuevoGuion:
    case Caso::guardar:
    case Caso::guiones:
    case Caso::saltoDePagina:
    case Caso::barraFormato:
    case Caso::omitirEscena:
    case Caso::dialogoDual:
    case Caso::marcador:
    case Caso::numeroEscena:
    case Caso::nota:
    case Caso::modoNoche:
    case Caso::barraMinutos:
    case Caso::notasVisibles:
    case Caso::modoRevision:
    case Caso::buscar:
    case Caso::modoEnfoque:
    case Caso::archivo:
    case Caso::sprint:
    case Caso::leerEnVozAlta:
    case Caso::agendarStrips:
    case Caso::anadirElemento:
        return true;
    // The consultant and the assistant are not in this build.
    case Caso::corvalis:
    case Caso::traducir:
    case Caso::desglosarIa:
    case Caso::revisarDesgloseIa:
    case Caso::sugerenciasIa:
        return false;
    }
    return false;
}

QCoro::Task<std::optional<QString>> nuevoGuion(AbrirVentana abrirVentana)
{
    QString codigo;
    std::optional<QString> fallo;
    try {
        if (Comandos::nuevosEnEsteEquipo()) {
            // Always the root of the local folder, whatever folder the home window shows.
            codigo = GuardadoLocal::nuevo(QString());
            Comandos::avisarSinCuenta();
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
        alertar(*fallo);
        co_return std::nullopt;
    }
    Navegacion::shared().setGuion(codigo);
    if (abrirVentana)
        abrirVentana(QStringLiteral("principal"));
    // The home library lists the new script once it has loaded again.
    co_await Biblioteca::shared().cargar();
    co_return codigo;
}

} // namespace EjecutarMenu
