#pragma once

#include "CalendarioRodaje.h"
#include "DatosStrip.h"

#include <QLabel>

// One strip as a plain label on its colours, number and text, for the lists that only show
// strips (the archive). A double click on a banner asks for its editor.
class FichaStrip : public QLabel
{
    Q_OBJECT

public:
    FichaStrip(CalendarioRodaje::Item item, const DatosStrip &datos, bool seleccionada,
               QWidget *padre = nullptr);

    const CalendarioRodaje::Item &item() const { return m_item; }
    bool seleccionada() const { return m_seleccionada; }

Q_SIGNALS:
    // `alternar`: the click held Ctrl, which adds or takes the strip out of the selection.
    void clic(const CalendarioRodaje::Item &item, bool alternar);
    void dobleClic(const CalendarioRodaje::Item &item);

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    CalendarioRodaje::Item m_item;
    bool m_seleccionada;
};
