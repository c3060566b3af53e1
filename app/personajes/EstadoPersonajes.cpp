/*
 * Filters the characters by name or actor, keeping their order; when the search text comes out
 * empty the whole list is returned.
 */
#include "EstadoPersonajes.h"
#include "comun/Blancos.h"

namespace { } // namespace

QList<Personaje> EstadoPersonajes::filtrada() const
{
    const QString buscado = Blancos::sinEspaciosNiTabuladores(busqueda).toUpper();
    if (buscado.isEmpty())
        return lista;
    QList<Personaje> encontrados;
    for (const Personaje &p : lista) {
        if (p.nombre.contains(buscado) || p.actor.toUpper().contains(buscado))
            encontrados.append(p);
    }
    return encontrados;
}
