/*
 * Keeps the record of which stretches of a line's text were edited. `anotarCambio` reduces two
 * versions of the text to one replaced range, and `anotar` merges that range into the ordered
 * list.
 */
#include "modelo/ZonaEditada.h"

#include "modelo/CambioTexto.h"

#include <algorithm>

namespace Zonas {

void anotar(ZonaEditada &zona, qsizetype posicion, qsizetype quitados, qsizetype agregados)
{
    const qsizetype fin = posicion + quitados;
    // The new stretch, in the text before the change until the end. The characters it removed
    // count as the old text's, except those an earlier stretch had written.
    RangoEditado nuevo {posicion, fin, quitados};
    ZonaEditada resultado;
    resultado.reserve(zona.size() + 1);
    qsizetype i = 0;
    // Strictly before: a stretch that ends right at `posicion` touches the change and joins it
    // below.
    for (; i < zona.size() && zona.at(i).hasta < posicion; ++i)
        resultado.append(zona.at(i));
    for (; i < zona.size() && zona.at(i).desde <= fin; ++i) {
        const RangoEditado &r = zona.at(i);
        // For a stretch [2, 5) that replaced nothing, removing 3 characters at 4 and adding 1
        // takes away one written character, so `quitados` becomes 3 + 0 - 1 = 2 and the result is
        // [2, 5).
        const qsizetype escritosQuitados
            = std::max<qsizetype>(0, std::min(r.hasta, fin) - std::max(r.desde, posicion));
        nuevo.quitados += r.quitados - escritosQuitados;
        nuevo.desde = std::min(nuevo.desde, r.desde);
        nuevo.hasta = std::max(nuevo.hasta, r.hasta);
    }
    // Done after merging, because until here the ends are measured in the text before the change.
    nuevo.hasta += agregados - quitados;
    resultado.append(nuevo);
    for (; i < zona.size(); ++i) {
        RangoEditado r = zona.at(i);
        r.desde += agregados - quitados;
        r.hasta += agregados - quitados;
        resultado.append(r);
    }
    zona = std::move(resultado);
}

bool anotarCambio(ZonaEditada &zona, const QString &antes, const QString &despues,
                  qsizetype fijoAlInicio, qsizetype fijoAlFinal)
{
    const auto [prefijo, sufijo]
        = CambioTexto::extremosIguales(antes, despues, fijoAlInicio, fijoAlFinal);
    const qsizetype quitados = antes.size() - prefijo - sufijo;
    const qsizetype agregados = despues.size() - prefijo - sufijo;
    if (quitados == 0 && agregados == 0)
        return false;
    anotar(zona, prefijo, quitados, agregados);
    return true;
}

} // namespace Zonas
