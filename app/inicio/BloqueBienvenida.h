#pragma once

#include "servicio/RegistrosServicio.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

class Biblioteca;
class FilaReciente;
class QGridLayout;

// The top of "Todos": the greeting by the hour and the user's first name, today's date and
// words, the continue-writing card of the last opened script and, under "Recientes", rows for
// the next four. Built afresh by the home window at every redraw; it keeps nothing.
class BloqueBienvenida : public QWidget
{
    Q_OBJECT

public:
    BloqueBienvenida(const Biblioteca &biblioteca, const QHash<QString, Proyecto> &proyectoDe,
                     const QDateTime &ahora, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    // Lays the recent rows out in as many columns as fit.
    void colocarFilas();

    QGridLayout *m_rejilla = nullptr;
    QList<FilaReciente *> m_filas;
    int m_columnas = 0;
};
