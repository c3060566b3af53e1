/*
 * Keeps the fixed facts of each report kind in one table, from which every function here answers.
 * Lookups by kind index the table directly, while desdeTexto scans it by stored name.
 */
#include "Reporte.h"

#include <QCoreApplication>

namespace {

// The title stays an untranslated key, so a language change takes effect at the next call of
// titulo.
struct Ficha
{
    Reporte reporte;
    const char *nombre;
    const char *titulo;
    const char *sufijo;
};

// Declaration order; the titles are translation keys in Spanish.
const Ficha fichas[] = {
    {Reporte::stripboard, "stripboard", QT_TRANSLATE_NOOP("Reporte", "Stripboard (horizontal)"),
     "stripboard"},
    {Reporte::stripboardVertical, "stripboardVertical",
     QT_TRANSLATE_NOOP("Reporte", "Stripboard vertical"), "stripboard-vertical"},
    {Reporte::hojasBreakdown, "hojasBreakdown", QT_TRANSLATE_NOOP("Reporte", "Hojas de Breakdown"),
     "hojas-breakdown"},
    {Reporte::calendario, "calendario", QT_TRANSLATE_NOOP("Reporte", "Calendario"), "calendario"},
    {Reporte::hojasShooting, "hojasShooting", QT_TRANSLATE_NOOP("Reporte", "Hojas de Shooting"),
     "hojas-shooting"},
    {Reporte::castList, "castList", QT_TRANSLATE_NOOP("Reporte", "Cast list"), "cast-list"},
    {Reporte::datosReparto, "datosReparto", QT_TRANSLATE_NOOP("Reporte", "Datos del reparto"),
     "datos-reparto"},
    {Reporte::extrasPorDia, "extrasPorDia", QT_TRANSLATE_NOOP("Reporte", "Extras por día"),
     "extras-por-dia"},
    {Reporte::listaSets, "listaSets", QT_TRANSLATE_NOOP("Reporte", "Lista de sets"), "lista-sets"},
    {Reporte::listaLocaciones, "listaLocaciones",
     QT_TRANSLATE_NOOP("Reporte", "Lista de locaciones"), "lista-locaciones"},
    {Reporte::propList, "propList", QT_TRANSLATE_NOOP("Reporte", "Prop list"), "prop-list"},
    {Reporte::cronograma, "cronograma", QT_TRANSLATE_NOOP("Reporte", "Cronograma a una línea"),
     "cronograma-linea"},
};

// The enum value is the row index, so the rows must stand in the enum's order: Reporte::calendario
// is 3 and its row is the fourth. A new kind needs its row at the same position in both.
const Ficha &ficha(Reporte reporte)
{
    return fichas[static_cast<int>(reporte)];
}

} // namespace

namespace Reportes {

// The list is built from the table on the first call, and later calls return a reference to that
// same list.
const QList<Reporte> &todos()
{
    static const QList<Reporte> lista = [] {
        QList<Reporte> kinds;
        for (const Ficha &f : fichas)
            kinds.append(f.reporte);
        return kinds;
    }();
    return lista;
}

// The context "Reporte" must match the one the table's keys are marked with, or the translation is
// not found.
QString titulo(Reporte reporte)
{
    return QCoreApplication::translate("Reporte", ficha(reporte).titulo);
}

QString sufijo(Reporte reporte)
{
    return QString::fromLatin1(ficha(reporte).sufijo);
}

QString rawValue(Reporte reporte)
{
    return QString::fromLatin1(ficha(reporte).nombre);
}

// The whole text must match, including case: "castList" finds its kind, "castlist" gives nullopt.
std::optional<Reporte> desdeTexto(QStringView texto)
{
    for (const Ficha &f : fichas) {
        if (texto == QLatin1StringView(f.nombre))
            return f.reporte;
    }
    return std::nullopt;
}

} // namespace Reportes
