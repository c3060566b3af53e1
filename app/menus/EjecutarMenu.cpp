#include "EjecutarMenu.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Navegacion.h"
#include "comun/Error.h"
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

#include <QAbstractSpinBox>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTextEdit>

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

// A text object that keeps its own typing history and has keyboard focus, or none. A spin box
// hands its focus to its line edit, but a caller may have focused the box itself.
QWidget *campoDeTexto(QWidget *foco)
{
    if (!foco)
        return nullptr;
    if (qobject_cast<QLineEdit *>(foco) || qobject_cast<QTextEdit *>(foco)
        || qobject_cast<QPlainTextEdit *>(foco))
        return foco;
    if (qobject_cast<QAbstractSpinBox *>(foco))
        return foco->findChild<QLineEdit *>();
    // The viewport of a text edit takes the focus of a click on it.
    QWidget *padre = foco->parentWidget();
    if (qobject_cast<QTextEdit *>(padre) || qobject_cast<QPlainTextEdit *>(padre))
        return padre;
    return nullptr;
}

void historiaDelCampo(QWidget *campo, bool rehacer)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        rehacer ? linea->redo() : linea->undo();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rehacer ? rico->redo() : rico->undo();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        rehacer ? plano->redo() : plano->undo();
}

bool dentroDe(const QWidget *contenedor, const QWidget *widget)
{
    return contenedor && widget && (contenedor == widget || contenedor->isAncestorOf(widget));
}

// The focused widget decides: the script text goes back through the session, a text field of a
// sheet or bar undoes its own typing, and anything else (no focus at all, a button) counts as the
// script.
void deshacer(ControlEditor *control, bool rehacer)
{
    QWidget *foco = QApplication::focusWidget();
    QWidget *campo = campoDeTexto(foco);
    if (!control) {
        historiaDelCampo(campo, rehacer);
        return;
    }
    if (campo && !dentroDe(control->vista, foco)) {
        historiaDelCampo(campo, rehacer);
        return;
    }
    if (control->alDeshacer)
        control->alDeshacer(rehacer);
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
    control.modoRevisionAbierto = true;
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
    if (caso == Caso::deshacer || caso == Caso::rehacer) {
        deshacer(control, caso == Caso::rehacer);
        return;
    }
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
    case Caso::revisarOrtografia:
        c.revisandoOrtografia = true;
        break;
    case Caso::panelNotas:
        c.panelNotas = !c.panelNotas;
        break;
    case Caso::detallesProyecto:
        c.detallesAbiertos = true;
        break;
    case Caso::elementos:
        c.elementosAbiertos = true;
        break;
    case Caso::locaciones:
        c.locacionesAbiertas = true;
        break;
    case Caso::escenasAgrupadas:
        c.gruposAbiertos = true;
        break;
    case Caso::sides:
        c.sidesAbiertas = true;
        break;
    case Caso::stripboard:
        c.stripboardAbierto = true;
        break;
    case Caso::calendario:
        c.calendarioAbierto = true;
        break;
    case Caso::stripboardCalendario:
        c.stripboardCalendarioAbierto = true;
        break;
    case Caso::dayOutOfDays:
        c.dayOutOfDaysAbierto = true;
        break;
    case Caso::reportes:
        c.reportesAbiertos = true;
        break;
    case Caso::configOrtografia:
        c.configOrtografiaAbierta = true;
        break;
    case Caso::diccionarioPersonal:
        c.diccionarioAbierto = true;
        break;
    case Caso::configuracion:
        c.configuracionAbierta = true;
        break;
    case Caso::encabezados:
        c.encabezadosAbiertos = true;
        break;
    case Caso::marcaAgua:
        c.marcaAguaAbierta = true;
        break;
    case Caso::indiceEscenas:
        c.ponerIndiceAbierto(!c.indiceAbierto());
        break;
    case Caso::portada:
        c.portadaAbierta = true;
        break;
    case Caso::notasVisibles:
        if (c.sesion)
            alternarNotasVisibles(control, c.sesion);
        break;
    case Caso::atajos:
        c.atajosAbiertos = true;
        break;
    case Caso::modoRevision:
        modoRevision(c);
        break;
    case Caso::revisionesAnteriores:
        c.panelRevisiones = true;
        break;
    case Caso::compartir:
        c.compartirAbierto = true;
        break;
    case Caso::estadisticas:
        c.estadisticasAbiertas = true;
        break;
    case Caso::estructuras:
        c.estructurasAbiertas = true;
        break;
    case Caso::personajes:
        c.personajesAbiertos = true;
        break;
    case Caso::agendarStrips:
        c.agendaPedida = true;
        c.calendarioAbierto = true;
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
    case Caso::deshacer:
    case Caso::rehacer:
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
    case Caso::deshacer:
    case Caso::rehacer:
    case Caso::guiones:
    case Caso::saltoDePagina:
    case Caso::barraFormato:
    case Caso::omitirEscena:
    case Caso::dialogoDual:
    case Caso::marcador:
    case Caso::numeroEscena:
    case Caso::nota:
    case Caso::panelNotas:
    case Caso::detallesProyecto:
    case Caso::modoNoche:
    case Caso::configuracion:
    case Caso::encabezados:
    case Caso::marcaAgua:
    case Caso::indiceEscenas:
    case Caso::barraMinutos:
    case Caso::portada:
    case Caso::notasVisibles:
    case Caso::atajos:
    case Caso::modoRevision:
    case Caso::revisionesAnteriores:
    case Caso::compartir:
    case Caso::estadisticas:
    case Caso::estructuras:
    case Caso::personajes:
    case Caso::buscar:
    case Caso::modoEnfoque:
    case Caso::archivo:
    case Caso::sprint:
    case Caso::leerEnVozAlta:
    case Caso::reportes:
    case Caso::agendarStrips:
    case Caso::revisarOrtografia:
    case Caso::configOrtografia:
    case Caso::diccionarioPersonal:
    case Caso::anadirElemento:
    case Caso::elementos:
    case Caso::escenasAgrupadas:
    case Caso::sides:
    case Caso::stripboard:
    case Caso::calendario:
    case Caso::stripboardCalendario:
    case Caso::dayOutOfDays:
        return true;
    // The locations window, the consultant and the assistant are not in this build.
    case Caso::locaciones:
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
