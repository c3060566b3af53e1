/*
 * Pairs each editor command with its name in one table and answers two lookups from it: the name
 * of a given command and the list of every command in the table. Both walk the rows from top to
 * bottom, so a new case needs a row here, or it has no name and is missing from the list.
 */
#include "menus/AccionNativa.h"

namespace {

struct NombreCaso
{
    AccionNativa::Caso caso;
    // Decoded as Latin-1 by nombre(), so names keep to plain letters, as "anadirElemento" does.
    const char *nombre;
};

// In declared order, so the list of every case reads straight off this table.
constexpr NombreCaso nombres[] = {
    {AccionNativa::Caso::exportar, "exportar"},
    {AccionNativa::Caso::archivo, "archivo"},
    {AccionNativa::Caso::nuevoGuion, "nuevoGuion"},
    {AccionNativa::Caso::guardar, "guardar"},
    {AccionNativa::Caso::guiones, "guiones"},
    {AccionNativa::Caso::saltoDePagina, "saltoDePagina"},
    {AccionNativa::Caso::barraFormato, "barraFormato"},
    {AccionNativa::Caso::buscar, "buscar"},
    {AccionNativa::Caso::omitirEscena, "omitirEscena"},
    {AccionNativa::Caso::marcador, "marcador"},
    {AccionNativa::Caso::numeroEscena, "numeroEscena"},
    {AccionNativa::Caso::nota, "nota"},
    {AccionNativa::Caso::anadirElemento, "anadirElemento"},
    {AccionNativa::Caso::sprint, "sprint"},
    {AccionNativa::Caso::modoNoche, "modoNoche"},
    {AccionNativa::Caso::barraMinutos, "barraMinutos"},
    {AccionNativa::Caso::modoEnfoque, "modoEnfoque"},
    {AccionNativa::Caso::imprimir, "imprimir"},
    {AccionNativa::Caso::notasVisibles, "notasVisibles"},
    {AccionNativa::Caso::modoRevision, "modoRevision"},
    {AccionNativa::Caso::leerEnVozAlta, "leerEnVozAlta"},
    {AccionNativa::Caso::corvalis, "corvalis"},
    {AccionNativa::Caso::traducir, "traducir"},
    {AccionNativa::Caso::desglosarIa, "desglosarIa"},
    {AccionNativa::Caso::revisarDesgloseIa, "revisarDesgloseIa"},
    {AccionNativa::Caso::sugerenciasIa, "sugerenciasIa"},
    {AccionNativa::Caso::agendarStrips, "agendarStrips"},
    {AccionNativa::Caso::dialogoDual, "dialogoDual"},
};

} // namespace

QString AccionNativa::nombre() const
{
    for (const NombreCaso &fila : nombres) {
        // Compares the case alone: an export action is named "exportar" whatever format key it
        // carries.
        if (fila.caso == m_caso)
            return QString::fromLatin1(fila.nombre);
    }
    // Reached only by a case without a row, which gets a null string.
    return {};
}

QList<AccionNativa> AccionNativa::todas()
{
    QList<AccionNativa> lista;
    lista.reserve(std::size(nombres));
    for (const NombreCaso &fila : nombres)
        lista.append(AccionNativa(fila.caso));
    return lista;
}
