/*
 * Starts the drag of a script, refusing any id without the local prefix before a QDrag is made.
 */
#include "Arrastrable.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace Arrastrable {

bool puede(const QString &codigo)
{
    return codigo.startsWith(u"archivo:");
}

QMimeData *datos(const QString &codigo)
{
    if (!puede(codigo))
        return nullptr;
    auto *datos = new QMimeData;
    datos->setText(codigo);
    return datos;
}

bool arrastrar(QWidget *origen, const QString &codigo, const QPixmap &imagen)
{
    QMimeData *contenido = datos(codigo);
    if (!contenido)
        return false;
    auto *arrastre = new QDrag(origen);
    // The QDrag takes ownership of the data here.
    arrastre->setMimeData(contenido);
    if (!imagen.isNull())
        arrastre->setPixmap(imagen);
    // The resulting action is discarded, so true does not mean that a target took the drop.
    arrastre->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    return true;
}

} // namespace Arrastrable
