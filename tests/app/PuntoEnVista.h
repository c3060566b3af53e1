#pragma once

#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGraphicsTextItem>
#include <QMimeData>
#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

// Where a text position stands in the view's viewport: a press or a drop there lands at it.
inline QPoint puntoEn(VistaGuion &vista, int posicion)
{
    vista.disposicion()->asegurar();
    QTextCursor cursor(vista.documento());
    cursor.setPosition(posicion);
    const QTextLayout *capa = cursor.block().layout();
    const QTextLine linea = capa->lineForTextPosition(cursor.positionInBlock());
    const QPointF enTexto(linea.cursorToX(cursor.positionInBlock()) + 0.5,
                          capa->position().y() + linea.y() + linea.height() / 2);
    for (QGraphicsItem *item : vista.scene()->items()) {
        if (dynamic_cast<QGraphicsTextItem *>(item))
            return vista.mapFromScene(item->mapToScene(enTexto));
    }
    return {};
}

// What the platform's drag loop does with `arrastre` when the pointer goes to `suelta` over
// `raton` and lets go there, with the actions the view offers a drag of its editable text.
inline Qt::DropAction soltarEn(QWidget *raton, QPoint suelta, const QDrag &arrastre)
{
    const Qt::DropActions acciones = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent entra(suelta, acciones, arrastre.mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(raton, &entra);
    QDragMoveEvent mueve(suelta, acciones, arrastre.mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(raton, &mueve);
    QDropEvent cae(QPointF(suelta), acciones, arrastre.mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(raton, &cae);
    return cae.isAccepted() ? cae.dropAction() : Qt::IgnoreAction;
}
