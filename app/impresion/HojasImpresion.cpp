/*
 * Connects the print command and the sides sheet to an editor window. registrar() adds the command
 * first, so a window without a sheet host can still print, and then hands the host a factory that
 * builds the sheet.
 */
#include "HojasImpresion.h"

#include "impresion/PdfGuion.h"
#include "impresion/VistaSides.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Printing the script: the print dialog over the window, then the printer.
void registrarComandos(VentanaEditor &control)
{
    control.acciones().comando(QStringLiteral("imprimir"), [&control] {
        // Read when the command runs, not when it is registered: without a session nothing
        // happens.
        if (control.sesion)
            PdfGuion::imprimir(*control.sesion, control);
    });
}

} // namespace

namespace HojasImpresion {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    registrarComandos(control);
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    // These become null when the session or the window is destroyed, so the factory can check them
    // before dereferencing.
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(control.acciones().hoja(QStringLiteral("sides")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("HojasProyecto", "Sides"), padre);
                       return new VistaSides(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasImpresion
