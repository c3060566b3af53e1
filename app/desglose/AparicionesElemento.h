#pragma once

#include "modelo/Renglon.h"

#include <QPointer>
#include <QToolButton>

#include <functional>

class VentanaEditor;

// The "Apariciones" cell of the project elements window: how many scenes an element occurs in.
// A click lists them in a popup; picking one closes the popup and the window, then puts the
// caret at that scene's heading.
class AparicionesElemento : public QToolButton
{
    Q_OBJECT

public:
    AparicionesElemento(QString nombre, QList<Renglon> escenas, VentanaEditor *control,
                        std::function<void()> cerrar, QWidget *padre = nullptr);

    bool abierto() const { return m_popup; }

private:
    void abrir();
    void elegir(const QString &id);

    QString m_nombre;
    QList<Renglon> m_escenas;
    QPointer<VentanaEditor> m_control;
    std::function<void()> m_cerrar;
    QPointer<QWidget> m_popup;

    friend class tst_AparicionesElemento;
};
