#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/DatosStrip.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QMimeData;
class TableroCalendario;

// One strip as a card of the calendar window: large in the unscheduled column, small in a day
// cell. It shows the strip's number and text on its colours, its unit, pin and conflict marks
// and its group stripe, and turns gestures into requests on the board it was built for: a click
// selects, Ctrl+click toggles, a double click opens the banner editor or the scene's breakdown
// sheet, a drag carries the strip (or the whole selection) as plain text, a drop lands before or
// after it, and the context menu is asked for through `menuPedido` (whoever owns the menu
// connects there, on the card or on the board, which relays every card's request).
class FichaItem : public QWidget
{
    Q_OBJECT

public:
    FichaItem(CalendarioRodaje::Item item, bool grande, TableroCalendario *tablero,
              QWidget *padre = nullptr);

    const CalendarioRodaje::Item &item() const { return m_item; }
    const DatosStrip &datos() const { return m_datos; }
    bool grande() const { return m_grande; }
    bool seleccionada() const { return m_seleccionada; }

    // The unit label's text and fill; none on a large card, a banner, a strip of the main unit,
    // a script with a single unit, or a unit that is not among the script's.
    struct Unidad
    {
        QString abreviatura;
        QColor color;
    };
    const std::optional<Unidad> &unidad() const { return m_unidad; }

    // The tooltip: a banner's text; a strip's group, number and text, duplicate note, time (with
    // "≈" and its note when estimated) and pin.
    static QString ayuda(const CalendarioRodaje::Item &item, const CalendarioRodaje &cal,
                         const DatosStrip &datos);
    // What a drag of the strip carries: a banner's own id; every selected id joined by "," when
    // the strip is selected with others; else its own id.
    static QString arrastrados(const CalendarioRodaje::Item &item, const QSet<QString> &seleccion);
    // The drag image: the banner text, or number and text, on the strip's colours.
    static QPixmap arrastre(const CalendarioRodaje::Item &item, const DatosStrip &datos,
                            qreal escala = 1);
    // Where strips dropped `y` points below a card's top land on its list: before the card when
    // within 11 points of a large card's top (8 on a small one), else before the strip after it;
    // none: at the end.
    static std::optional<QString> antesDe(const CalendarioRodaje::Item &objetivo,
                                          const CalendarioRodaje &cal, qreal y, bool grande);
    // How far below the top a drop still lands before the card.
    static qreal limite(bool grande) { return grande ? 11 : 8; }
    // The payload of a drag of this card.
    QMimeData *datosArrastre() const;
    // A drop of `textos` at `y` points below this card's top; whether it was taken.
    bool soltarSobre(const QStringList &textos, qreal y);
    // Where the 2-point line of a hovering drag stands: above the card, below it, or nowhere.
    enum class Marca { ninguna, arriba, abajo };
    Marca marca() const { return m_marca; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The context menu of the strip: the ids it acts on (the selection when it holds the strip
    // and more, else the strip) and the place, in global coordinates.
    void menuPedido(const CalendarioRodaje::Item &item, const QStringList &ids,
                    const QPoint &global);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    void construir();
    void arrastrar();
    QString objetivoSobre() const;
    QRectF marco() const;
    void marcar(Marca marca);

    CalendarioRodaje::Item m_item;
    bool m_grande;
    QPointer<TableroCalendario> m_tablero;
    DatosStrip m_datos;
    bool m_seleccionada = false;
    std::optional<Unidad> m_unidad;
    int m_margenIzquierdo = 4;
    QWidget *m_franja = nullptr;
    QWidget *m_contorno = nullptr;

    std::optional<QPoint> m_presion;
    Marca m_marca = Marca::ninguna;
};
