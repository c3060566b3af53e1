#include "EntradaMenu.h"

#include "plataforma/Iconos.h"

#include <QAction>
#include <QMenu>

EntradaMenu EntradaMenu::divisor()
{
    EntradaMenu entrada;
    entrada.separador = true;
    return entrada;
}

EntradaMenu EntradaMenu::boton(QString titulo, std::function<void()> accion)
{
    EntradaMenu entrada;
    entrada.titulo = std::move(titulo);
    entrada.accion = std::move(accion);
    return entrada;
}

void EntradaMenu::llenar(QMenu &menu, const QList<EntradaMenu> &entradas)
{
    // Qt menus have no role for destructive entries: they are set apart at the end instead, so
    // they are never the entry under the pointer by accident.
    QList<EntradaMenu> orden;
    QList<EntradaMenu> destructivas;
    for (const EntradaMenu &entrada : entradas)
        (entrada.destructiva ? destructivas : orden).append(entrada);
    if (!destructivas.isEmpty()) {
        orden.append(divisor());
        orden.append(destructivas);
    }
    bool pendiente = false;
    for (const EntradaMenu &entrada : std::as_const(orden)) {
        if (entrada.separador) {
            pendiente = !menu.actions().isEmpty();
            continue;
        }
        if (pendiente)
            menu.addSeparator();
        pendiente = false;
        QAction *accion = menu.addAction(entrada.titulo);
        accion->setEnabled(entrada.habilitada);
        if (entrada.destructiva)
            accion->setIcon(Iconos::icono(QStringLiteral("trash"), &menu));
        if (entrada.accion)
            QObject::connect(accion, &QAction::triggered, &menu, [hacer = entrada.accion] {
                // The action may outlive its menu (an alert it opens runs its own loop): it
                // runs from a copy of its own.
                const std::function<void()> copia = hacer;
                copia();
            });
    }
}
