#include "SesionGuion.h"

#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"

QJsonObject SesionGuion::lectura(const QJsonObject &opciones, const std::optional<QString> &desde,
                                 const QString &idioma)
{
    NucleoColaboracion *const nucleoAbierto = nucleo();
    if (!documento() || !nucleoAbierto)
        throw ErrorJS(QString());
    // The core reads the document, so what was typed since the last flush must be in it.
    vaciarEditorSiHay();
    const std::optional<int> abierto = documento();
    if (!abierto)
        throw ErrorJS(QString());
    return nucleoAbierto->lectura(*abierto, opciones, desde, idioma);
}
