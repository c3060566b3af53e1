#include "Colocacion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The decoration the window manager puts around `ventana`, none while it is not shown.
QMargins marcoDe(const QWidget &ventana)
{
    if (!ventana.isVisible())
        return {};
    const QRect fuera = ventana.frameGeometry();
    const QRect dentro = ventana.geometry();
    return {dentro.left() - fuera.left(), dentro.top() - fuera.top(),
            fuera.right() - dentro.right(), fuera.bottom() - dentro.bottom()};
}

// The start of a span `largo` long inside [inicio, inicio + espacio), as near `deseado` as it
// can be; at `inicio` when it is longer than the space.
int dentro(int deseado, int largo, int inicio, int espacio)
{
    return std::max(inicio, std::min(deseado, inicio + espacio - largo));
}

} // namespace

namespace Colocacion {

void sobre(QWidget &ventana, const QWidget *padre)
{
    const QWidget *encima = padre ? padre->window() : nullptr;
    QScreen *pantalla = encima ? encima->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect libre = pantalla->availableGeometry();
    // A window's decoration is only known once the window manager has put it on; the parent's,
    // already there, stands for the new window's.
    const QMargins marco = encima ? marcoDe(*encima) : QMargins();

    // A window shows at the size its layout asks for unless it was given one.
    if (!ventana.testAttribute(Qt::WA_Resized))
        ventana.adjustSize();
    const QSize cabe = libre.size().shrunkBy(marco);
    const QSize tamano = ventana.size().boundedTo(cabe).expandedTo(ventana.minimumSize());
    if (tamano != ventana.size())
        ventana.resize(tamano);

    QRect caja(QPoint(), tamano.grownBy(marco));
    caja.moveCenter(encima ? encima->frameGeometry().center() : libre.center());
    caja.moveTo(dentro(caja.left(), caja.width(), libre.left(), libre.width()),
                dentro(caja.top(), caja.height(), libre.top(), libre.height()));
    // A window already made takes the screen's scale before it moves there.
    if (QWindow *nativa = ventana.windowHandle())
        nativa->setScreen(pantalla);
    // `move` places the decoration's corner.
    ventana.move(caja.topLeft());
}

QWidget *ventanaPrincipal()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName().startsWith(u"principal"))
            return ventana;
    }
    return QApplication::activeWindow();
}

} // namespace Colocacion
