#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The production reports, in the order every list of them follows.
enum class Reporte {
    stripboard,
    stripboardVertical,
    hojasBreakdown,
    calendario,
    hojasShooting,
    castList,
    datosReparto,
    extrasPorDia,
    listaSets,
    listaLocaciones,
    propList,
    cronograma,
};

namespace Reportes {

// The twelve kinds, in declaration order.
const QList<Reporte> &todos();
// The title shown to the user, translated on each call.
QString titulo(Reporte reporte);
// The ASCII suffix that names exported files and keys the stored row layout; never translated.
QString sufijo(Reporte reporte);
// The kind's stored name, which is also its identity.
QString rawValue(Reporte reporte);
// The kind whose stored name is `texto`; a suffix is not a stored name.
std::optional<Reporte> desdeTexto(QStringView texto);

} // namespace Reportes
