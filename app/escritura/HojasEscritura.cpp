/*
 * Tells the window's sheet host how to build the writing sheets. The sprint sheets follow signals
 * of the tracker, whose state decides whether they are wanted, while the spelling sheets hang from
 * the window's sheet actions. The callbacks hold guarded pointers, because the host keeps them
 * after `registrar` returns and the objects may go first.
 */
#include "HojasEscritura.h"

#include "escritura/CorrectorGuion.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/TarjetaSprint.h"
#include "escritura/VistaConfigOrtografia.h"
#include "escritura/VistaDiccionarioPersonal.h"
#include "escritura/VistaInicioSprint.h"
#include "escritura/VistaRevisarOrtografia.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasEscritura {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    // A session without a tracker gets no sprint sheets, but the spelling ones below are still
    // registered. The tracker must therefore be made before this call.
    if (EscrituraGuion *escritura = EscrituraGuion::de(sesion)) {
        QPointer<EscrituraGuion> e(escritura);
        anfitrion.bandera(
            QStringLiteral("inicioSprint"), escritura, &EscrituraGuion::inicioAbiertoCambiado,
            [e] { return e && e->inicioAbierto(); },
            [e] {
                // Closing the sheet by any means has to lower the flag, or the tracker would go on
                // saying the sheet is open.
                if (e)
                    e->setInicioAbierto(false);
            },
            [e](QWidget *padre) { return new VistaInicioSprint(*e, padre); });
        // One card per ended sprint: the same sprint changing keeps its card.
        anfitrion.peticion<QString>(
            QStringLiteral("tarjetaSprint"), escritura, &EscrituraGuion::tarjetaCambiada,
            [e]() -> std::optional<QString> {
                // No tracker or no card means no request.
                if (!e || !e->tarjeta())
                    return std::nullopt;
                // The id is the request's identity: new counts in the same sprint give the same
                // id, another sprint a different one.
                return e->tarjeta()->id;
            },
            [e] {
                // However the card closes, the ended sprint is seen and goes.
                if (e && e->tarjeta())
                    e->cerrarTarjeta();
            },
            [e](QWidget *padre, const QString &) {
                // Needs a tracker with a card, which is what the request above reports when it
                // gives an id.
                return new TarjetaSprint(*e, *e->tarjeta(), padre);
            });
    }
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("configOrtografia")),
        [sesionDebil](QWidget *padre) -> QWidget * {
            // The factory has to return a widget, so a session already gone gets a placeholder
            // with the same title.
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Configuración de ortografía"),
                    padre);
            return new VistaConfigOrtografia(*sesionDebil, padre);
        });
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("diccionarioPersonal")),
        [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
            // Both are checked because the sheet takes its words from the session and the spelling
            // checker from the window.
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Diccionario personal"), padre);
            return new VistaDiccionarioPersonal(*sesionDebil, *controlDebil->corrector, padre);
        });
    anfitrion.hoja(acciones.hoja(QStringLiteral("revisarOrtografia")),
                   [controlDebil](QWidget *padre) -> QWidget * {
                       if (!controlDebil)
                           return new HojaPendiente(
                               QCoreApplication::translate("EditorNativo", "Revisar ortografía"),
                               padre);
                       // This sheet works through the window's checker alone, so the session is
                       // not looked at.
                       return new VistaRevisarOrtografia(*controlDebil->corrector, padre);
                   });
}

} // namespace HojasEscritura
