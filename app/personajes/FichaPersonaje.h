#pragma once

#include "Personaje.h"

#include <QWidget>

class QLabel;
class VistaPersonajes;

// The sheet of the character selected in the characters window: its head (picture, name, actor
// and the links under them), its figures, its presence across the script with the structure's
// marks, and the places of the sections that follow, in order. It holds no state: the window
// builds it again whenever its state, the catalogue or the structure change.
class FichaPersonaje : public QWidget
{
    Q_OBJECT

public:
    FichaPersonaje(VistaPersonajes &ventana, const Personaje &personaje, QWidget *padre = nullptr);

    // The four figures, as their cells show them.
    static QString enPantalla(const Personaje &personaje);
    static QString escenas(const Personaje &personaje);
    static QString entraSale(const Personaje &personaje);

private:
    QWidget *cabeza(VistaPersonajes &ventana, const Personaje &personaje);
    QWidget *datos(const Personaje &personaje);
    QWidget *presencia(VistaPersonajes &ventana, const Personaje &personaje);
};
