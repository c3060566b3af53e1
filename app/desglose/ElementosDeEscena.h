#pragma once

#include "modelo/Renglon.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class VentanaEditor;
class QVBoxLayout;

// The breakdown elements of a scene as chips grouped by category, each chip with a menu to edit
// the element or take it out of the scene. It shows the heading it was given; its owner hands it
// the current one after every change.
class ElementosDeEscena : public QWidget
{
    Q_OBJECT

public:
    ElementosDeEscena(const Renglon &escena, VentanaEditor &control,
                      const QList<QJsonObject> &catalogo, QWidget *padre = nullptr);

    void ponerEscena(const Renglon &escena, const QList<QJsonObject> &catalogo);

    // The script's colour for the category; grey without a session, a colour or a readable one.
    QColor color(const QString &categoria) const;

private:
    void construir();

    QPointer<VentanaEditor> m_control;
    Renglon m_escena;
    QList<QJsonObject> m_catalogo;
    QVBoxLayout *m_pila;
};
