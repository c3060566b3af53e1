#include "VistaCalendario.h"

#include "MenuStrip.h"

#include "ventana/VentanaEditor.h"

#include <QMenu>

void VistaCalendario::abrirMenu(const CalendarioRodaje::Item &item, const QPoint &donde)
{
    MenuStrip::Ventana ventana;
    ventana.seleccion = m_seleccion;
    ventana.editable = editable();
    ventana.numeros = numeros();
    ventana.octavos = octavos();
    ventana.control = m_control;
    ventana.padre = this;
    // The menu's actions run after it closed, maybe after the window went too.
    QPointer<VistaCalendario> yo(this);
    ventana.vaciarSeleccion = [yo] {
        if (!yo)
            return;
        yo->m_seleccion.clear();
        yo->programarReconstruccion();
    };
    ventana.editarBanner = [yo](const BannerEditando &banner) {
        if (yo)
            yo->editarBanner(banner);
    };
    ventana.editar = [yo](const CalendarioRodaje::Item &item) {
        if (yo && item.escenaId)
            yo->abrirHojaBreakdown(*item.escenaId);
    };
    // Built from the calendar as it stands now, not as the card was drawn.
    const CalendarioRodaje ahora = cal();
    for (const CalendarioRodaje::Item &actual : ahora.todos()) {
        if (actual.id == item.id) {
            MenuStrip(actual, ahora, ventana).menu(this)->popup(donde);
            return;
        }
    }
}
