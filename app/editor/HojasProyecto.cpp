#include "HojasProyecto.h"

namespace HojasProyecto {

QHash<QString, QString> numerosEscenas(const QList<FilaEscena> &filas)
{
    QHash<QString, QString> numeros;
    for (const FilaEscena &fila : filas)
        if (!numeros.contains(fila.id))
            numeros.insert(fila.id, fila.numero);
    return numeros;
}

} // namespace HojasProyecto
