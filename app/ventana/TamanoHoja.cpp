/*
 * Fits a sheet's preferred size to the window or screen that will show it.
 */
#include "TamanoHoja.h"

#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace TamanoHoja {

QSize tamano(int ancho, int alto, const VentanaEditor *control)
{
    QSize disponible(ancho, alto);
    if (control && control->vista && control->vista->window()) {
        disponible = control->vista->window()->contentsRect().size();
    } else if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        disponible = pantalla->availableGeometry().size();
    }
    // The minimum is applied last and wins over the room available: 1000 by 700 in a 900 by 480
    // window gives 860 by 460, not 440.
    return {std::max(640, std::min(disponible.width() - 40, ancho)),
            std::max(460, std::min(disponible.height() - 40, alto))};
}

} // namespace TamanoHoja
