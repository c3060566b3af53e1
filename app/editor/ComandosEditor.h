#pragma once

class ControlEditor;

// The editor window's commands, registered in `control`'s `AccionesEditor` area by area: the
// script's file, writing, the view, the project and the tools this build does not have yet
// (ComandosEditor.cpp). The controller registers them once, when it is made.
namespace ComandosEditor {

void registrar(ControlEditor &control);

} // namespace ComandosEditor
