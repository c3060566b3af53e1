#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CalendarioRodaje;
class FichaItem;
class QMenu;
class TableroCalendario;

// One day of the month grid: its number and day-type mark, the shooting-day line with the day's
// time and eighths, and the strips placed on it as small cards. The fill tells the day type (or
// that the day lies before the production start, or that a drag hovers over it); strips dropped
// on the cell go to the end of its day.
class CeldaDia : public QWidget
{
    Q_OBJECT

public:
    CeldaDia(QString fecha, TableroCalendario *tablero, QWidget *padre = nullptr);

    const QString &fecha() const { return m_fecha; }

    // The shooting-day line: "Día N", then the day's time and eighths once it holds a strip
    // that is not a banner; red (`excede`) when the day's minutes pass the workday.
    struct Linea
    {
        QString texto;
        bool excede = false;
        QString ayuda;
    };
    // None before the production start or without one.
    static std::optional<Linea> linea(const CalendarioRodaje &cal, const QString &fecha);
    // The day of the month the date text ends in; 0 when its last two characters are no number.
    static int numero(const QString &fecha);
    // The mark after the day number: holiday, travel day, day off, weekly day off; else empty.
    static QString marca(const std::optional<QString> &tipo);
    // The fill over the cell's background for a day type, before the start, or under a drag.
    static QColor relleno(const std::optional<QString> &tipo, bool antesDelInicio,
                          bool bajoArrastre, const QColor &primario);
    QColor relleno() const;

    // The context menu: "Insertar banner" on days that take strips while the window can be
    // edited; empty otherwise. The caller owns the menu.
    QMenu *menu(QWidget *padre = nullptr) const;
    bool puedeInsertarBanner() const;

    QList<FichaItem *> fichas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    int altoPara(int ancho) const;

    QString m_fecha;
    QPointer<TableroCalendario> m_tablero;
    std::optional<QString> m_tipo;
    bool m_antes = false;
};
