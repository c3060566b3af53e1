/*
 * Holds one shared pointer to the published controller; publicar() and retirar() signal only when
 * the call really changes it, so repeated or stale calls stay silent.
 */
#include "LlaveControlEditor.h"

#include "editor/ControlEditor.h"

LlaveControlEditor &LlaveControlEditor::shared()
{
    static LlaveControlEditor unico;
    return unico;
}

void LlaveControlEditor::publicar(ControlEditor *control)
{
    if (m_control == control)
        return;
    m_control = control;
    Q_EMIT controlCambiado();
}

void LlaveControlEditor::retirar(const ControlEditor *control)
{
    if (!m_control || m_control != control)
        return;
    m_control = nullptr;
    Q_EMIT controlCambiado();
}
