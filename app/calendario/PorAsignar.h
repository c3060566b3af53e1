#pragma once

#include "CalendarioRodaje.h"
#include "DatosStrip.h"

#include <QLabel>
#include <QSet>
#include <QWidget>

#include <functional>

// One strip as a card of the unscheduled column: number and text on the strip's colours. A
// double click on a banner asks for its editor.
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
    // The card's context menu is asked for at `donde`, in global coordinates.
    void menu(const CalendarioRodaje::Item &item, const QPoint &donde);

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    CalendarioRodaje::Item m_item;
    bool m_seleccionada;
};

// The unscheduled column: the strips without a date, the count of its scenes and duplicates and,
// while the calendar can be edited, the button that writes a new banner.
class PorAsignar : public QWidget
{
    Q_OBJECT

public:
    using Datos = std::function<DatosStrip(const CalendarioRodaje::Item &)>;

    PorAsignar(const QList<CalendarioRodaje::Item> &items, const Datos &datos, bool editable,
               const QSet<QString> &seleccion, QWidget *padre = nullptr);

Q_SIGNALS:
    void clic(const CalendarioRodaje::Item &item, bool alternar);
    void menu(const CalendarioRodaje::Item &item, const QPoint &donde);
    void nuevoBanner();
    void editarBanner(const QString &id);
};
