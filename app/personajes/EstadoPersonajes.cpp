#include "EstadoPersonajes.h"

namespace {

// Spaces and tabs only: a line break typed into the search is part of it.
QString sinBlancos(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

} // namespace

QList<Personaje> EstadoPersonajes::filtrada() const
{
    const QString buscado = sinBlancos(busqueda).toUpper();
    if (buscado.isEmpty())
        return lista;
    QList<Personaje> encontrados;
    for (const Personaje &p : lista) {
        if (p.nombre.contains(buscado) || p.actor.toUpper().contains(buscado))
            encontrados.append(p);
    }
    return encontrados;
}
