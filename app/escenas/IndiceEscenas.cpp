/*
 * Builds the scene index rows by joining the paginated headings, which give positions, with the
 * script's lines, which give text, marks and notes. Lines are matched to headings by id, open
 * notes are gathered in one pass, and numbers are worked out for the whole list before the rows
 * are filled one by one. Nothing is kept between calls.
 */
#include "IndiceEscenas.h"

#include "produccion/Desglose.h"

#include "modelo/NumeracionEscenas.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace {

// The note entries of a line hold at least one that is not resolved.
bool tieneNotaAbierta(const Renglon &renglon)
{
    if (renglon.resto.isEmpty())
        return false;
    const auto notas = renglon.resto.constFind(QLatin1StringView("notas"));
    if (notas == renglon.resto.constEnd() || !notas->isArray())
        return false;
    // A note counts as open unless its "resuelta" holds an object, so a missing or null value
    // leaves it open. Entries that are not objects are ignored.
    for (const QJsonValue &nota : notas->toArray()) {
        if (nota.isObject() && !nota.toObject().value(u"resuelta").isObject())
            return true;
    }
    return false;
}

// Notes count for the nearest heading above them, the heading's own included, since `actual` moves
// before the test. Lines ahead of the first heading belong to no scene.
QSet<QString> escenasConNotas(const QList<Renglon> &renglones)
{
    QSet<QString> conNotas;
    const QString *actual = nullptr;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading")
            actual = &renglon.id;
        if (actual && !conNotas.contains(*actual) && tieneNotaAbierta(renglon))
            conNotas.insert(*actual);
    }
    return conNotas;
}

} // namespace

namespace IndiceEscenas {

QList<FilaEscena> filas(const QList<Paginacion::Escena> &escenas, double finDocumento,
                        const QList<Renglon> &renglones)
{
    // The lines of the listed headings by id; the first of several lines with one id wins. Only
    // the listed ids are kept, so the table stays as small as the list of scenes.
    QHash<QString, const Renglon *> porId;
    porId.reserve(escenas.size());
    for (const Paginacion::Escena &escena : escenas)
        porId.insert(escena.id, nullptr);
    for (const Renglon &renglon : renglones) {
        const auto buscada = porId.find(renglon.id);
        if (buscada != porId.end() && !*buscada)
            *buscada = &renglon;
    }
    const QSet<QString> conNotas = escenasConNotas(renglones);
    // One entry per listed scene, empty where it has no line or number, so that `numeros` can be
    // read by the same index.
    QList<std::optional<QString>> propios;
    propios.reserve(escenas.size());
    for (const Paginacion::Escena &escena : escenas) {
        const Renglon *linea = porId.value(escena.id);
        propios.append(linea ? NumeracionEscenas::numero(*linea) : std::nullopt);
    }
    const QStringList numeros = NumeracionEscenas::mostrados(propios);

    QList<FilaEscena> lista;
    lista.reserve(escenas.size());
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        const Paginacion::Escena &escena = escenas.at(i);
        const Renglon *linea = porId.value(escena.id);
        const Encabezado partes = analizar(linea ? linea->texto() : QString());

        // The last scene never ends above its own start, even when `finDocumento` is 0.
        const double fin
            = i + 1 < escenas.size() ? escenas.at(i + 1).y : std::max(escena.y, finDocumento);
        const auto hojaInicio = static_cast<qint64>(escena.y / pasoHoja);
        const auto hojaFin = static_cast<qint64>(fin / pasoHoja);
        // Every page boundary crossed takes away the band between two text areas.
        const double largo = fin - escena.y - franjaSinTexto * double(hojaFin - hojaInicio);
        // From y 600 to 900 one boundary is crossed: 300 - 180 = 120 pt, or 1.48 eighths, rounded
        // to 1. A scene starting inside the band can come out negative, hence the floor at 0; the
        // row then shows at least one eighth.
        const auto octavos = static_cast<qint64>(std::round(std::max(largo, 0.0) / altoTexto * 8));

        FilaEscena fila;
        fila.id = escena.id;
        fila.numero = numeros.at(i);
        fila.prefijo = partes.prefijo;
        fila.locacion = partes.locacion;
        fila.tiempo = partes.tiempo;
        fila.pagina = hojaInicio + 1;
        fila.octavos = std::max<qint64>(octavos, 1);
        // Only a JSON `true` marks the scene; a missing line or another type does not.
        const QJsonValue marcador = linea ? linea->resto.value(u"marcador") : QJsonValue();
        fila.marcador = marcador.isBool() && marcador.toBool();
        fila.notas = conNotas.contains(escena.id);
        fila.clave = clave(partes.prefijo, partes.tiempo);
        lista.append(fila);
    }
    return lista;
}

QList<FilaEscena> filasDeVista(const VistaGuion &vista, const QList<Renglon> &renglones)
{
    const DisposicionGuion *disposicion = vista.disposicion();
    return filas(vista.escenas(), disposicion ? double(disposicion->alto()) : 0.0, renglones);
}

// Truncation keeps a whole pitch on one page: 827 gives page 1 and 828 gives page 2.
qint64 pagina(double y)
{
    return static_cast<qint64>(y / pasoHoja) + 1;
}

} // namespace IndiceEscenas
