#pragma once

#include "MarcasCarril.h"

#include <QColor>
#include <QJsonValue>
#include <QWidget>

#include <functional>

class EstadoPersonajes;
class QScrollArea;
class SesionGuion;

// The presence comparison of the characters window: a column of switches choosing up to eight
// characters, and beside it their strips one under the other, the scenes they share and what the
// collaboration core found (long absences, who dominates each stretch, who meets whom). It keeps
// no state: the choice, the mode and the data are the window's.
class VistaCompararPresencia : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximo = 8;

    VistaCompararPresencia(EstadoPersonajes &e, SesionGuion &sesion,
                           std::function<void(const QString &)> irA,
                           std::function<void()> recalcular, QWidget *padre = nullptr);

    // Draws the state again over these structure lanes.
    void mostrar(const QList<MarcasCarril> &lineas);

    // A colour text as the script's style reads it; anything else, the system orange.
    static QColor color(const QJsonValue &valor);

    // Switching a character on or off, as its switch does.
    void alternar(const QString &nombre, bool encendido);

private:
    friend class tst_VistaCompararPresencia;

    QWidget *interruptores();
    QWidget *franjas(const QList<MarcasCarril> &lineas);
    QWidget *hallazgos(const QList<MarcasCarril> &lineas);

    EstadoPersonajes &m_e;
    SesionGuion &m_sesion;
    std::function<void(const QString &)> m_irA;
    std::function<void()> m_recalcular;
    QScrollArea *m_izquierda = nullptr;
    QScrollArea *m_derecha = nullptr;
};
