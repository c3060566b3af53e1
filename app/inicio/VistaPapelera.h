#pragma once

#include "almacen/ElementoPapelera.h"

#include <QPointer>
#include <QWidget>

class Biblioteca;
class QVBoxLayout;

// One of the home's two trashes: the service's (`web`) or this computer's. Above the list, how
// many scripts it holds and the button that empties it; then one row per script with its
// thumbnail, title, the days it has left, "Restaurar" and "Eliminar definitivamente". The lists
// and every operation are the library's: this view asks first where a loss cannot be undone, then
// starts the operation and draws again from whatever the library then holds.
//
// It asks the library for its trash when it is first shown and whenever it switches trash. While
// an operation runs nothing is disabled: a second click starts a second operation.
class VistaPapelera : public QWidget
{
    Q_OBJECT

public:
    VistaPapelera(Biblioteca &biblioteca, bool web, QWidget *parent = nullptr);

    bool web() const { return m_web; }
    void setWeb(bool web);

    // "1 guion." or "N guiones.".
    static QString textoCuenta(qsizetype cantidad);
    // "Se borra mañana" for 1, otherwise "Se borra en N días" (0 too).
    static QString textoDias(int dias);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaPapelera;

    QList<ElementoPapelera> mostrada() const;
    void cargar();
    void redibujar();
    QWidget *fila(const ElementoPapelera &elemento);

    void vaciar();
    void restaurar(ElementoPapelera elemento);
    void eliminar(ElementoPapelera elemento);

    Biblioteca &m_biblioteca;
    bool m_web;
    // The trash was already asked for since the view showed or last switched.
    bool m_pedida = false;
    QVBoxLayout *m_pila;
    QPointer<QWidget> m_contenido;
};
