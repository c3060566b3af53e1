#include "ComandosEditor.h"

#include "comun/Error.h"
#include "consultor/ControlCorvalis.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "plataforma/Escritorio.h"
#include "sesion/Corvalis.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QPointer>
#include <QSettings>

namespace {

// The formats the File menu exports, as the editor bridge names them, and the file actions it
// performs. Each is the command "exportar.<formato>" or "archivo.<accion>".
constexpr const char *formatosExportados[]
    = {"guion", "pdf", "pdf-subrayado", "fdx", "fountain", "docx"};
constexpr const char *accionesArchivo[]
    = {"guion", "fdx", "fountain", "pdf", "renombrar", "duplicar", "papelera", "compartidos"};

// The script's file: saving, exporting and the file actions of the editor bridge.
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

// The clipboard and the selection in the script's pages: what the Edit menu does there, through
// the view's own operations, as the view's keys do. With the keyboard in a text field their
// entries act on the field instead (`ElementosMenuEditor`).
void registrarPortapapeles(ControlEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    acciones.comando(QStringLiteral("cortar"), [&c] {
        if (c.vista)
            c.vista->cortar();
    });
    acciones.comando(QStringLiteral("copiar"), [&c] {
        if (c.vista)
            c.vista->copiar();
    });
    acciones.comando(QStringLiteral("pegar"), [&c] {
        if (c.vista)
            c.vista->pegar();
    });
    acciones.comando(QStringLiteral("seleccionarTodo"), [&c] {
        if (c.vista)
            c.vista->seleccionarTodo();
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

// The consultant's panel beside the script. Chosen, it opens the consultant without a passage
// (which loads it) or closes it; the consultant shows and hides the panel itself as well, which
// only toggles the action and so comes back here through none of this.
void registrarConsultor(ControlEditor &c)
{
    QAction &panel = c.acciones().panel(ControlCorvalis::panel);
    QObject::connect(&panel, &QAction::triggered, &c, [&c](bool visible) {
        SesionGuion *sesion = c.sesion;
        Corvalis *corvalis = c.corvalis();
        if (!visible) {
            if (corvalis)
                corvalis->cerrar();
            return;
        }
        // A local script never leaves the machine: its menu entry is disabled, and a choice that
        // gets here anyway shows nothing.
        if (!corvalis || (sesion && sesion->esLocal())) {
            c.acciones().cerrar(ControlCorvalis::panel);
            return;
        }
        corvalis->abrir();
    });
}

} // namespace

namespace ComandosEditor {

void registrar(ControlEditor &control)
{
    registrarArchivo(control);
    registrarEscritura(control);
    registrarPortapapeles(control);
    registrarVista(control);
    registrarConsultor(control);
}

} // namespace ComandosEditor
