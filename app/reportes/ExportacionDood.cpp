#include "ExportacionDood.h"

#include "tiras/DayOutOfDays.h"

namespace ExportacionDood {

std::optional<Grafica> &grafica()
{
    static std::optional<Grafica> instalada;
    return instalada;
}

const QStringList &etiquetas()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias())
            l.append(QString::fromUtf8(categoria.etiqueta));
        return l;
    }();
    return lista;
}

QString etiquetaVisible(const QString &etiqueta)
{
    return DayOutOfDays::titulo(etiqueta);
}

} // namespace ExportacionDood
