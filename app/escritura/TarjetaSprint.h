#pragma once

#include "escritura/Sprint.h"

#include <QDialog>
#include <QPointer>

class EscrituraGuion;

// The card at the end of a sprint: what it counted, and another sprint of the same length. It
// shows a fixed copy of the ended sprint.
class TarjetaSprint : public QDialog
{
    Q_OBJECT

public:
    TarjetaSprint(EscrituraGuion &escritura, Sprint sprint, QWidget *padre = nullptr);

    // One figure of the card.
    struct Dato
    {
        qint64 numero = 0;
        QString texto;
        QString unidad;
    };
    static QList<Dato> datos(const Sprint &sprint);

private:
    QPointer<EscrituraGuion> m_escritura;
    Sprint m_sprint;
};
