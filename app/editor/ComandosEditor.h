#pragma once

class ControlEditor;

// The editor window's own commands, registered in `control`'s `AccionesEditor` part by part: the
// script's file, writing in the text view, the view and the consultant's panel
// (ComandosEditor.cpp). The controller registers them once, when it is made; each area registers
// its own commands with its sheets (aplicacion/Areas.h).
namespace ComandosEditor {

void registrar(ControlEditor &control);

} // namespace ComandosEditor
