/*
 * Fills one editor window by passing it and its session to one `registrar` per area, in a fixed
 * sequence. No state is kept here between calls, so a second window goes through the same steps on
 * its own.
 */
#include "Areas.h"

#include "ajustes/HojasAjustes.h"
#include "asistente/HojasNexvia.h"
#include "calendario/HojasCalendario.h"
#include "desglose/HojasDesglose.h"
#include "escenas/HojasEscenas.h"
#include "escritura/HojasEscritura.h"
#include "estadisticas/HojasEstadisticas.h"
#include "impresion/HojasImpresion.h"
#include "locaciones/HojasLocaciones.h"
#include "menus/VistaAtajos.h"
#include "notas/HojasAlmacen.h"
#include "notas/HojasNotas.h"
#include "personajes/HojasPersonajes.h"
#include "reportes/HojasReportes.h"
#include "sesion/SesionGuion.h"
#include "tiras/HojasTiras.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

namespace Areas {

// The shortcuts sheet is handed over as a factory that captures nothing, so it depends only on the
// parent widget it is given.
void registrar(VentanaEditor &ventana, SesionGuion &sesion)
{
    // The keyboard shortcuts sheet of the menus.
    if (AnfitrionHojas *anfitrion = ventana.anfitrionHojas())
        anfitrion->hoja(ventana.acciones().hoja(QStringLiteral("atajos")),
                        [](QWidget *padre) { return new VistaAtajos(padre); });
    HojasEscritura::registrar(ventana, sesion);
    HojasAjustes::registrar(ventana, sesion);
    HojasDesglose::registrar(ventana, sesion);
    // This `registrar` takes the sheet host by reference, so a null host must skip it; the calls
    // after it still run.
    if (AnfitrionHojas *anfitrion = ventana.anfitrionHojas())
        HojasLocaciones::registrar(*anfitrion, sesion, ventana);
    HojasNotas::registrar(ventana, sesion);
    HojasEscenas::registrar(ventana, sesion);
    HojasImpresion::registrar(ventana, sesion);
    HojasTiras::registrar(ventana, sesion);
    HojasCalendario::registrar(ventana, sesion);
    HojasReportes::registrar(ventana, sesion);
    HojasPersonajes::registrar(ventana, sesion);
    HojasEstadisticas::registrar(ventana, sesion);
    // Needs the host by reference too, hence the same null check.
    if (AnfitrionHojas *anfitrion = ventana.anfitrionHojas())
        HojasAlmacen::registrar(*anfitrion, sesion, ventana);
    HojasNexvia::registrar(ventana, sesion);
}

} // namespace Areas
