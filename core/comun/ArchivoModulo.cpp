/*
 * Asks dladdr which loaded library holds an address, then names a sibling in that library's
 * folder, such as /opt/app/libDravelinWeb.so.
 */
#include "comun/ArchivoModulo.h"

#include <QFileInfo>

#include <dlfcn.h>

QString archivoModulo(const QString &nombre, const void *vecino)
{
    Dl_info informacion {};
    if (dladdr(vecino, &informacion) != 0 && informacion.dli_fname) {
        const QString aqui
            = QFileInfo(QString::fromLocal8Bit(informacion.dli_fname)).absolutePath();
        return aqui + QStringLiteral("/lib") + nombre + QStringLiteral(".so");
    }
    return nombre;
}
