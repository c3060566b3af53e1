#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMenu;

// One entry of a strip's context menu, as data: the calendar's menus are built as lists of these,
// so what a menu offers can be read and checked without opening it, and one function turns the
// list into a `QMenu`.
struct EntradaMenu
{
    QString titulo;
    bool habilitada = true;
    // Removes something for good: it goes last, apart from the rest, with the trash icon.
    bool destructiva = false;
    bool separador = false;
    std::function<void()> accion;

    static EntradaMenu divisor();
    static EntradaMenu boton(QString titulo, std::function<void()> accion);

    // Two entries show the same (the action takes no part).
    friend bool operator==(const EntradaMenu &a, const EntradaMenu &b)
    {
        return a.titulo == b.titulo && a.habilitada == b.habilitada
            && a.destructiva == b.destructiva && a.separador == b.separador;
    }

    // The menu of `entradas`, added to `menu`: the destructive entries after every other one,
    // behind one separator; no separator starts or ends the menu and none follows another.
    static void llenar(QMenu &menu, const QList<EntradaMenu> &entradas);
};
