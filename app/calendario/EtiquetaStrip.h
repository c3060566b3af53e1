#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/DatosStrip.h"

#include <QLabel>

// A strip's label on its own colours, for lists that name strips rather than lay them out (the
// archive): a banner's text, or the number, ": " and the text of a scene or duplicate, on a
// rounded fill.
class EtiquetaStrip : public QLabel
{
    Q_OBJECT

public:
    EtiquetaStrip(CalendarioRodaje::Item item, const DatosStrip &datos, QWidget *padre = nullptr);

    const CalendarioRodaje::Item &item() const { return m_item; }
    const QColor &fondo() const { return m_fondo; }

    static QString texto(const CalendarioRodaje::Item &item, const DatosStrip &datos);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    CalendarioRodaje::Item m_item;
    QColor m_fondo;
};
