#pragma once

#include <QPointer>
#include <QWidget>

class CeldaDia;
class QLabel;
class QScrollArea;
class TableroCalendario;

// One month of shooting days: the navigation row with the month's title, the weekday names
// Sunday first and the weeks as rows of seven equal columns, each day a `CeldaDia` and each
// place outside the month an empty space as tall as a cell. The month it shows is the window's:
// the chevrons ask for another through `mesCambiado`, and the grid shows it at once.
class MesCalendario : public QWidget
{
    Q_OBJECT

public:
    MesCalendario(int anio, int mes, TableroCalendario *tablero, QWidget *padre = nullptr);

    int anio() const { return m_anio; }
    int mes() const { return m_mes; }
    // Moves the shown month by `paso` months, across years.
    void cambiarMes(int paso);
    // The month `paso` months from the given one.
    static std::pair<int, int> mesMovido(int anio, int mes, int paso);
    // The month's name and year in the interface language with every word capitalised; empty
    // when day 1 of the month cannot be formed.
    static QString titulo(int anio, int mes);
    // The short weekday names, Sunday first.
    static QStringList diasSemana();

    QString tituloMostrado() const;
    QList<CeldaDia *> celdas() const;
    CeldaDia *celda(const QString &fecha) const;
    // How many places of the first week lie before day 1.
    int vaciasAlPrincipio() const { return m_vacias; }

Q_SIGNALS:
    void mesCambiado(int anio, int mes);

private:
    void construirSemanas();

    int m_anio;
    int m_mes;
    QPointer<TableroCalendario> m_tablero;
    QLabel *m_titulo;
    QScrollArea *m_desplazable;
    int m_vacias = 0;
};
