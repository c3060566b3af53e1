#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class CeldaDia;
class QGridLayout;
class QLabel;
class QToolButton;
class QScrollArea;
class TableroCalendario;

// One month as every calendar of the application draws it: the navigation row with the month's
// title between two chevrons, the weekday names Sunday first, and the weeks as rows of seven
// columns, each place outside the month left empty. Titles and names are in the interface
// language. What stands on a day is the owner's (`Dias`); the grid only places it. The chevrons
// show another month at once and tell of it through `mesCambiado`.
class MesCalendario : public QWidget
{
    Q_OBJECT

public:
    // How large the month is drawn.
    struct Aspecto
    {
        // The calendar window's month: a large title, short weekday names and weeks that scroll.
        // Otherwise a small month inside a sheet, with one-letter weekday names.
        bool grande = false;
        // The width of every day; 0 lets the seven columns share the width.
        int anchoDia = 0;
        // The least height of a place outside the month.
        int altoVacio = 0;
        // The room between days.
        int separacion = 4;
    };

    // What the owner puts on each day of the shown month.
    struct Dias
    {
        // Makes the widget of a day; none leaves the place empty.
        std::function<QWidget *(const QString &fecha)> crear;
        // Brings a day's widget up to date: once after it is made and on every `refrescar`.
        std::function<void(QWidget *dia, const QString &fecha)> poner;
    };

    MesCalendario(int anio, int mes, Aspecto aspecto, Dias dias, QWidget *padre = nullptr);
    // The calendar window's month: each day a `CeldaDia` on `tablero`.
    MesCalendario(int anio, int mes, TableroCalendario *tablero, QWidget *padre = nullptr);

    int anio() const { return m_anio; }
    int mes() const { return m_mes; }
    // Moves the shown month by `paso` months, across years.
    void cambiarMes(int paso);
    // Brings every shown day up to date through `Dias::poner`.
    void refrescar();
    // The month `paso` months from the given one.
    static std::pair<int, int> mesMovido(int anio, int mes, int paso);
    // The month's name and year in the interface language with every word capitalised; empty
    // when day 1 of the month cannot be formed.
    static QString titulo(int anio, int mes);
    // The short weekday names, Sunday first.
    static QStringList diasSemana();

    QString tituloMostrado() const;
    // The widget on a day of the shown month; none outside it.
    QWidget *dia(const QString &fecha) const;
    QList<CeldaDia *> celdas() const;
    CeldaDia *celda(const QString &fecha) const;
    // How many places of the first week lie before day 1.
    int vaciasAlPrincipio() const { return m_vacias; }

Q_SIGNALS:
    void mesCambiado(int anio, int mes);

protected:
    void changeEvent(QEvent *evento) override;

private:
    void construirSemanas();
    void explicarFlechas();

    int m_anio;
    int m_mes;
    Aspecto m_aspecto;
    Dias m_dias;
    QLabel *m_titulo;
    QList<QToolButton *> m_flechas;
    QScrollArea *m_desplazable = nullptr;
    QWidget *m_semanas = nullptr;
    // The shown days' widgets by date, in the order they were made.
    QList<std::pair<QString, QPointer<QWidget>>> m_hechos;
    int m_vacias = 0;
};
