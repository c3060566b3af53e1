#pragma once

#include <QDialog>
#include <QPointer>

#include <chrono>

class ControlEditor;
class OpcionesEnfoque;

// The sheet shown the first time the user asks for focus mode: what the mode does, its options
// (a copy of the window's, edited here only), "Cancelar" on Esc and "Entrar al modo enfoque" on
// Return, which saves the options and enters focus mode once the sheet has gone.
class AvisoEnfoque : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds esperaEntrada {300};

    explicit AvisoEnfoque(ControlEditor &control, QWidget *padre = nullptr);

    OpcionesEnfoque &opciones() const { return *m_opciones; }

private:
    void entrar();

    QPointer<ControlEditor> m_control;
    OpcionesEnfoque *m_opciones;
};
