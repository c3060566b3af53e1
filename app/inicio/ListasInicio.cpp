/*
 * Works out which scripts a home section shows and in what order, without keeping any state of its
 * own. Data flows through deLaSeccion: it collects the section's scripts from Biblioteca, narrows
 * them by the search text, then sorts them. Recent scripts take their own path, sorted by opening
 * time and cut to a maximum. The short overload takes order and folder from the saved settings,
 * while the long one gets them from its caller. Lists are returned by value, so sorting them does
 * not reorder the library's own.
 */
#include "ListasInicio.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "comun/Idioma.h"
#include "inicio/AjustesInicio.h"

#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ListasInicio {

namespace {

// Marks a local script's id; what follows it is the file's path, which carpetaDe relies on.
const QString prefijoLocal = QStringLiteral("archivo:");

// Keeps the incoming order, which the stable sorts later preserve among equal elements.
QList<GuionResumen> filtrar(const QList<GuionResumen> &guiones,
                            const std::function<bool(const GuionResumen &)> &queda)
{
    QList<GuionResumen> lista;
    for (const GuionResumen &guion : guiones) {
        if (queda(guion))
            lista.append(guion);
    }
    return lista;
}

// Newest first; a script never opened counts as opened in the most distant past.
void porApertura(QList<GuionResumen> &guiones, const QMap<QString, QDateTime> &recientes)
{
    std::stable_sort(guiones.begin(), guiones.end(),
                     [&recientes](const GuionResumen &a, const GuionResumen &b) {
                         const QDateTime fa = recientes.value(a.id);
                         const QDateTime fb = recientes.value(b.id);
                         // A script missing from the map yields an invalid date. If b is invalid,
                         // a goes first only when it is valid, so two unopened scripts count as
                         // equal, as the sort's ordering rules require.
                         if (!fb.isValid())
                             return fa.isValid();
                         return fa.isValid() && fa > fb;
                     });
}

// Gives the section's raw contents; search and order are applied by deLaSeccion.
QList<GuionResumen> deLaSeccionSinOrden(const Biblioteca &biblioteca, SeccionInicio seccion,
                                        const QString &carpetaMac)
{
    const QString propietario = QStringLiteral("propietario");
    switch (seccion.caso()) {
    case SeccionInicio::todos:
        return biblioteca.todos();
    case SeccionInicio::recientes: {
        const QMap<QString, QDateTime> recientes = biblioteca.recientes();
        return filtrar(biblioteca.todos(),
                       [&](const GuionResumen &g) { return recientes.contains(g.id); });
    }
    case SeccionInicio::fijados: {
        const QStringList fijados = biblioteca.fijados();
        return filtrar(biblioteca.todos(),
                       [&](const GuionResumen &g) { return fijados.contains(g.id); });
    }
    case SeccionInicio::webMios:
        // The scripts in sinAcceso are appended whatever their role, since the filter does not see
        // them.
        return filtrar(biblioteca.guiones(),
                       [&](const GuionResumen &g) { return g.rol == propietario; })
            + biblioteca.sinAcceso();
    case SeccionInicio::webCompartidos:
        return filtrar(biblioteca.guiones(),
                       [&](const GuionResumen &g) { return g.rol != propietario; });
    case SeccionInicio::macGuiones:
        // An id without the local prefix gives no folder, and an empty optional equals no text,
        // not even an empty carpetaMac.
        return filtrar(biblioteca.locales(),
                       [&](const GuionResumen &g) { return carpetaDe(g.id) == carpetaMac; });
    // The trash sections list nothing through this path.
    case SeccionInicio::webPapelera:
    case SeccionInicio::macPapelera:
        return {};
    }
    return {};
}

} // namespace

// Turns the projects' script lists around into a lookup by script id. If a script appears in
// several projects, the first in the list wins.
QHash<QString, Proyecto> proyectoDe(const QList<Proyecto> &proyectos)
{
    QHash<QString, Proyecto> mapa;
    for (const Proyecto &proyecto : proyectos) {
        for (const Proyecto::GuionDelProyecto &guion : proyecto.guiones) {
            if (!mapa.contains(guion.id))
                mapa.insert(guion.id, proyecto);
        }
    }
    return mapa;
}

// Matches any part of the script's title or of its project's title. Case is ignored but accents
// are not: "cancion" does not find "Canción". An empty search matches everything.
bool coincide(const GuionResumen &guion, const QString &busqueda,
              const QHash<QString, Proyecto> &proyectos)
{
    if (guion.titulo.contains(busqueda, Qt::CaseInsensitive))
        return true;
    const auto proyecto = proyectos.constFind(guion.id);
    const QString tituloProyecto = proyecto == proyectos.cend() ? QString() : proyecto->titulo;
    return tituloProyecto.contains(busqueda, Qt::CaseInsensitive);
}

// For "archivo:/a/b/c.txt" the prefix is removed, path() leaves "/a/b", and that goes to
// GuardadoLocal::relativa. An id without the prefix has no folder.
std::optional<QString> carpetaDe(const QString &id)
{
    if (!id.startsWith(prefijoLocal))
        return std::nullopt;
    return GuardadoLocal::relativa(QFileInfo(id.mid(prefijoLocal.size())).path());
}

// Sorts in place, newest first for the edited order and by title for any other value. Scripts
// edited at the same time keep their previous order.
void ordenar(QList<GuionResumen> &guiones, Orden orden)
{
    if (orden == Orden::editado) {
        // Compared as text: timestamps of one form sort by time, and a missing one, the empty
        // text, comes after every other.
        auto clave = [](const GuionResumen &g) {
            return g.actualizado.value_or(QString()).normalized(QString::NormalizationForm_C);
        };
        std::stable_sort(
            guiones.begin(), guiones.end(),
            [&clave](const GuionResumen &a, const GuionResumen &b) { return clave(a) > clave(b); });
        return;
    }
    // Titles follow the alphabet of the application's language. Numeric mode compares digits as
    // numbers, so "Acto 2" comes before "Acto 10".
    QCollator collator {QLocale(Idioma::actual())};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(guiones.begin(), guiones.end(),
                     [&collator](const GuionResumen &a, const GuionResumen &b) {
                         const int orden = collator.compare(a.titulo, b.titulo);
                         if (orden != 0)
                             return orden < 0;
                         // Titles the collator holds equal but that differ still get one order.
                         return a.titulo < b.titulo;
                     });
}

// The project map is built first because the search also looks at project titles.
QList<GuionResumen> deLaSeccion(const Biblioteca &biblioteca, SeccionInicio seccion,
                                const QString &busqueda, Orden orden, const QString &carpetaMac)
{
    const QHash<QString, Proyecto> proyectos = proyectoDe(biblioteca.proyectos());
    QList<GuionResumen> guiones = deLaSeccionSinOrden(biblioteca, seccion, carpetaMac);
    if (!busqueda.isEmpty()) {
        guiones = filtrar(guiones,
                          [&](const GuionResumen &g) { return coincide(g, busqueda, proyectos); });
    }
    // The given order is ignored here. The cut comes after the search, so a search also reaches
    // scripts beyond the first maximoRecientes, and a shorter list is returned whole.
    if (seccion == SeccionInicio::recientes) {
        porApertura(guiones, biblioteca.recientes());
        return guiones.mid(0, maximoRecientes);
    }
    ordenar(guiones, orden);
    return guiones;
}

QList<GuionResumen> deLaSeccion(const Biblioteca &biblioteca, SeccionInicio seccion,
                                const QString &busqueda)
{
    return deLaSeccion(biblioteca, seccion, busqueda, AjustesInicio::orden(),
                       AjustesInicio::carpetaMac());
}

// Unlike the recent section, this returns every opened script that the library still lists, with
// no search and no maximum; a caller wanting fewer must cut it.
QList<GuionResumen> recientes(const Biblioteca &biblioteca)
{
    const QMap<QString, QDateTime> fechas = biblioteca.recientes();
    QList<GuionResumen> guiones
        = filtrar(biblioteca.todos(), [&](const GuionResumen &g) { return fechas.contains(g.id); });
    porApertura(guiones, fechas);
    return guiones;
}

} // namespace ListasInicio
