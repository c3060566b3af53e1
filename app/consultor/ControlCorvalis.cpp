/*
 * Stands between the consultant and one editor window. What the consultant asks is answered by the
 * window, and showing or closing a panel becomes checking or unchecking one of the window's
 * actions. Both ends are tested before use, so once the window is gone the answers are nothing,
 * zero or false and the orders do nothing.
 */
#include "ControlCorvalis.h"

#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

#include <QAction>

ControlCorvalis::ControlCorvalis(Corvalis &cv, VentanaEditor &control, QObject *padre)
    : QObject(padre)
    , m_cv(&cv)
    , m_control(&control)
{
    // The actions are registered before the consultant gets hold of this object, so a panel
    // request it makes from then on finds them.
    registrar(control.acciones());
    cv.usarVentana(this);
}

ControlCorvalis::~ControlCorvalis()
{
    // A later controller may have taken this one's place; withdrawing without the test would
    // unhook that one.
    if (m_cv && m_cv->ventana() == this)
        m_cv->usarVentana(nullptr);
}

void ControlCorvalis::registrar(AccionesEditor &acciones)
{
    for (const QString &nombre : {panel, archivo, archivados, nivel, temporada})
        acciones.panel(nombre);
    for (const QString &nombre : {memorias, ficha})
        acciones.hoja(nombre);
}

VentanaEditor *ControlCorvalis::control() const
{
    return m_control;
}

std::optional<QString> ControlCorvalis::escenaDelCursor() const
{
    return m_control ? m_control->escenaDelCursor() : std::nullopt;
}

std::optional<QList<QJsonObject>> ControlCorvalis::filasIndice()
{
    return m_control ? m_control->filasIndice() : std::nullopt;
}

int ControlCorvalis::paginas() const
{
    return m_control ? m_control->hojas.value() : 0;
}

void ControlCorvalis::ir(const QString &id)
{
    if (m_control && m_control->vista)
        m_control->vista->ir(id);
}

void ControlCorvalis::avisar(const QString &texto)
{
    if (m_control)
        m_control->avisar(texto);
}

// Only checked: the choice that opens the consultant is the action's trigger, which the menu
// entry gives and this does not.
void ControlCorvalis::mostrarPanel(bool visible)
{
    if (!m_control)
        return;
    if (visible)
        m_control->acciones().abrir(panel);
    else
        m_control->acciones().cerrar(panel);
}

bool ControlCorvalis::panelMostrado() const
{
    return m_control && m_control->acciones().abierta(panel);
}

void ControlCorvalis::cerrarArchivo()
{
    if (m_control)
        m_control->acciones().cerrar(archivo);
}
