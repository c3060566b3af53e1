/*
 * Keeps the captured picture, window size and location text in statics handed out by reference, so
 * callers can read and also reset them.
 */
#include "ReportePendiente.h"

#include "almacen/Navegacion.h"
#include "plataforma/Colocacion.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace ReportePendiente {

std::optional<QImage> &captura()
{
    static std::optional<QImage> valor;
    return valor;
}

QString &pantalla()
{
    static QString valor;
    return valor;
}

QString &pagina()
{
    static QString valor;
    return valor;
}

void capturar()
{
    QWidget *ventana = Colocacion::ventanaPrincipal();
    if (!ventana)
        return;
    const QPixmap imagen = ventana->grab();
    // Both early returns come before the first assignment, so a failed capture leaves the earlier
    // values together.
    if (imagen.isNull())
        return;
    captura() = imagen.toImage();
    const QRect marco = ventana->frameGeometry();
    // Width comes first: 1180 by 820 gives "1180x820".
    pantalla() = QString::number(marco.width()) + u'x' + QString::number(marco.height());
    pagina() = Navegacion::shared().guion()
        ? QCoreApplication::translate("ReportePendiente", "App de Linux · editor de guion «%1»")
              .arg(ventana->windowTitle())
        : QCoreApplication::translate("ReportePendiente", "App de Linux · inicio");
}

} // namespace ReportePendiente
