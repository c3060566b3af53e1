#include "ComandosEditor.h"

#include "asistente/Nexvia.h"
#include "comun/Error.h"
#include "consultor/Corvalis.h"
#include "ventana/AccionesEditor.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "impresion/PdfGuion.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QAction>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>

#include <functional>

namespace {

// The formats the File menu exports, as the editor bridge names them, and the file actions it
// performs. Each is the command "exportar.<formato>" or "archivo.<accion>".
constexpr const char *formatosExportados[]
    = {"guion", "pdf", "pdf-subrayado", "fdx", "fountain", "docx"};
constexpr const char *accionesArchivo[]
    = {"guion", "fdx", "fountain", "pdf", "renombrar", "duplicar", "papelera", "compartidos"};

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

// The script's file: saving, exporting, the file actions of the editor bridge and printing.
void registrarArchivo(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    acciones.comando(QStringLiteral("guardar"), [&c] { c.guardar(); });
    for (const char *nombre : formatosExportados) {
        const QString formato = QString::fromLatin1(nombre);
        acciones.comando(QStringLiteral("exportar.") + formato,
                         [&c, formato] { c.exportar(formato); });
    }
    for (const char *nombre : accionesArchivo) {
        const QString accion = QString::fromLatin1(nombre);
        acciones.comando(QStringLiteral("archivo.") + accion,
                         [&c, accion] { c.ejecutarArchivo(accion); });
    }
    acciones.comando(QStringLiteral("imprimir"), [&c] {
        if (c.sesion)
            PdfGuion::imprimir(*c.sesion, c);
    });
}

// Writing in the script: what the Insert menu adds and the scene commands of the Project menu.
void registrarEscritura(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    acciones.comando(QStringLiteral("saltoDePagina"), [&c] {
        if (c.vista)
            c.vista->insertarSaltoDePagina();
    });
    acciones.comando(QStringLiteral("dialogoDual"), [&c] {
        if (!c.vista)
            return;
        // Why no pair was made goes to the window's modal alert.
        if (const auto mensaje = c.vista->alternarDialogoDual())
            Escritorio::actual().alertar(*mensaje);
    });
    acciones.comando(QStringLiteral("marcador"), [&c] { c.alternarMarcador(); });
    acciones.comando(QStringLiteral("nota"), [&c] { c.agregarNota(); });
    acciones.comando(QStringLiteral("anadirElemento"), [&c] { c.anadirElemento(); });
    acciones.comando(QStringLiteral("numeroEscena"), [&c] { c.editarNumeroEscena(); });
    acciones.comando(QStringLiteral("omitirEscena"), [&c] {
        if (c.vista)
            c.vista->omitirEscena(true);
    });
}

// How the window shows the script and the tools beside it.
void registrarVista(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    acciones.comando(QStringLiteral("barraFormato"),
                     [&c] { c.ponerMostrarBarraFormato(!c.mostrarBarraFormato()); });
    // The night mode in force is off while the window's script is drawn for print, whatever the
    // user default says.
    acciones.comando(QStringLiteral("modoNoche"), [&c] {
        const bool enVigor
            = c.vista ? EstiloGuion::modoNoche(c.vista->modoPintura()) : EstiloGuion::modoNoche();
        QSettings().setValue(QStringLiteral("modoNoche"), !enVigor);
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
    });
    acciones.comando(QStringLiteral("modoEnfoque"), [&c] { c.alternarEnfoque(); });
    acciones.comando(QStringLiteral("buscar"), [&c] { c.busqueda->abrir(); });
    acciones.comando(QStringLiteral("leerEnVozAlta"), [&c] { c.lectura->atajo(); });
    // With the writing tracker off the command cannot act: it says why instead.
    acciones.comando(QStringLiteral("sprint"), [&c] {
        if (!c.escritura)
            return;
        if (const QString motivo = c.escritura->motivoSinSprint(); !motivo.isEmpty()) {
            Escritorio::actual().alertar(motivo);
            return;
        }
        c.escritura->atajo();
    });
}

// The script as a project: who sees its notes, its revisions and its shooting calendar.
void registrarProyecto(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    acciones.comando(QStringLiteral("notasVisibles"), [&c] {
        if (c.sesion)
            alternarNotasVisibles(&c, c.sesion);
    });
    // An active revision that is not paused is left at once; anything else opens the revision
    // mode sheet, which knows what to offer.
    acciones.comando(QStringLiteral("alternarRevision"), [&c] {
        SesionGuion *sesion = c.sesion;
        if (sesion && sesion->colorRevision() && !sesion->revisionPausada()) {
            salirDeRevision(sesion);
            return;
        }
        c.acciones().abrir(QStringLiteral("modoRevision"));
    });
    acciones.comando(QStringLiteral("agendarStrips"), [&c] {
        c.agendaPedida = true;
        c.acciones().abrir(QStringLiteral("calendario"));
    });
}

// The consultant's panel: open, it closes; closed, it opens without a passage.
void registrarConsultor(ControlEditor &c)
{
    Corvalis *corvalis = c.corvalis;
    c.acciones().comando(QStringLiteral("corvalis"), [&c, corvalis] {
        SesionGuion *sesion = c.sesion;
        if (corvalis->abierto)
            corvalis->cerrar();
        // A local script never leaves the machine: its menu entry is disabled, and so is this.
        else if (!(sesion && sesion->esLocal()))
            corvalis->abrir();
    });
}

// The assistant's sheets open from their fields on the script's client; a local script has no
// assistant, its entries are disabled and these open nothing.
void registrarAsistente(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    const auto conNexvia = [&c](std::function<void(Nexvia &)> hacer) {
        return [&c, hacer = std::move(hacer)] {
            SesionGuion *sesion = c.sesion;
            if (sesion && !sesion->esLocal())
                hacer(sesion->nexvia());
        };
    };
    acciones.comando(QStringLiteral("desglosarIa"), conNexvia([](Nexvia &nexvia) {
                         nexvia.desglosarAbierto = QStringLiteral("desglose");
                     }));
    acciones.comando(QStringLiteral("revisarDesgloseIa"), conNexvia([](Nexvia &nexvia) {
                         nexvia.desglosarAbierto = QStringLiteral("revision");
                     }));
    acciones.comando(QStringLiteral("sugerenciasIa"),
                     conNexvia([](Nexvia &nexvia) { nexvia.sugerenciasAbiertas = true; }));
    acciones.comando(QStringLiteral("traducir"),
                     conNexvia([](Nexvia &nexvia) { nexvia.traducirAbierto = true; }));
}

} // namespace

namespace ComandosEditor {

void registrar(ControlEditor &control)
{
    registrarArchivo(control);
    registrarEscritura(control);
    registrarVista(control);
    registrarProyecto(control);
    registrarConsultor(control);
    registrarAsistente(control);
}

} // namespace ComandosEditor
