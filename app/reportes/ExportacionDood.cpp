#include "ExportacionDood.h"

#include <QCoreApplication>

namespace ExportacionDood {

std::optional<Grafica> &grafica()
{
    static std::optional<Grafica> instalada;
    return instalada;
}

const QStringList &etiquetas()
{
    static const QStringList lista {
        QStringLiteral("Reparto"),
        QStringLiteral("Extras y Bits"),
        QStringLiteral("Vehículos"),
        QStringLiteral("Props"),
        QStringLiteral("Cámara"),
        QStringLiteral("Efectos Especiales"),
        QStringLiteral("Wardrobe"),
        QStringLiteral("Maquillaje y Peinados"),
        QStringLiteral("Música"),
        QStringLiteral("Sonido"),
        QStringLiteral("Departamento de arte"),
        QStringLiteral("Set dressing"),
        QStringLiteral("Equipo Especial"),
        QStringLiteral("Personal adicional"),
        QStringLiteral("Efectos Visuales"),
        QStringLiteral("Efectos mecánicos"),
        QStringLiteral("Locaciones"),
        QStringLiteral("Animales"),
        QStringLiteral("Set"),
        QStringLiteral("Unidades"),
    };
    return lista;
}

QString etiquetaVisible(const QString &etiqueta)
{
    return QCoreApplication::translate("DayOutOfDays", etiqueta.toUtf8().constData());
}

} // namespace ExportacionDood
