#include "menus/AccionNativa.h"

namespace {

struct NombreCaso
{
    AccionNativa::Caso caso;
    const char *nombre;
};

// In declared order, so the list of every case reads straight off this table.
constexpr NombreCaso nombres[] = {
    {AccionNativa::Caso::exportar, "exportar"},
    {AccionNativa::Caso::archivo, "archivo"},
    {AccionNativa::Caso::nuevoGuion, "nuevoGuion"},
    {AccionNativa::Caso::guardar, "guardar"},
    {AccionNativa::Caso::deshacer, "deshacer"},
    {AccionNativa::Caso::rehacer, "rehacer"},
    {AccionNativa::Caso::guiones, "guiones"},
    {AccionNativa::Caso::saltoDePagina, "saltoDePagina"},
    {AccionNativa::Caso::barraFormato, "barraFormato"},
    {AccionNativa::Caso::buscar, "buscar"},
    {AccionNativa::Caso::omitirEscena, "omitirEscena"},
    {AccionNativa::Caso::marcador, "marcador"},
    {AccionNativa::Caso::numeroEscena, "numeroEscena"},
    {AccionNativa::Caso::nota, "nota"},
    {AccionNativa::Caso::revisarOrtografia, "revisarOrtografia"},
    {AccionNativa::Caso::panelNotas, "panelNotas"},
    {AccionNativa::Caso::detallesProyecto, "detallesProyecto"},
    {AccionNativa::Caso::anadirElemento, "anadirElemento"},
    {AccionNativa::Caso::elementos, "elementos"},
    {AccionNativa::Caso::locaciones, "locaciones"},
    {AccionNativa::Caso::escenasAgrupadas, "escenasAgrupadas"},
    {AccionNativa::Caso::sides, "sides"},
    {AccionNativa::Caso::stripboard, "stripboard"},
    {AccionNativa::Caso::calendario, "calendario"},
    {AccionNativa::Caso::stripboardCalendario, "stripboardCalendario"},
    {AccionNativa::Caso::dayOutOfDays, "dayOutOfDays"},
    {AccionNativa::Caso::reportes, "reportes"},
    {AccionNativa::Caso::configOrtografia, "configOrtografia"},
    {AccionNativa::Caso::diccionarioPersonal, "diccionarioPersonal"},
    {AccionNativa::Caso::sprint, "sprint"},
    {AccionNativa::Caso::modoNoche, "modoNoche"},
    {AccionNativa::Caso::configuracion, "configuracion"},
    {AccionNativa::Caso::encabezados, "encabezados"},
    {AccionNativa::Caso::marcaAgua, "marcaAgua"},
    {AccionNativa::Caso::indiceEscenas, "indiceEscenas"},
    {AccionNativa::Caso::barraMinutos, "barraMinutos"},
    {AccionNativa::Caso::modoEnfoque, "modoEnfoque"},
    {AccionNativa::Caso::imprimir, "imprimir"},
    {AccionNativa::Caso::portada, "portada"},
    {AccionNativa::Caso::notasVisibles, "notasVisibles"},
    {AccionNativa::Caso::atajos, "atajos"},
    {AccionNativa::Caso::modoRevision, "modoRevision"},
    {AccionNativa::Caso::revisionesAnteriores, "revisionesAnteriores"},
    {AccionNativa::Caso::compartir, "compartir"},
    {AccionNativa::Caso::leerEnVozAlta, "leerEnVozAlta"},
    {AccionNativa::Caso::estadisticas, "estadisticas"},
    {AccionNativa::Caso::estructuras, "estructuras"},
    {AccionNativa::Caso::personajes, "personajes"},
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
        if (fila.caso == m_caso)
            return QString::fromLatin1(fila.nombre);
    }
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
