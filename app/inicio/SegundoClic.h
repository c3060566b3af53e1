#pragma once

class QMouseEvent;

// A click that opens a script replaces what the window shows under the pointer. When that click
// was the first of a double-click, its second click would land on the new view (the editor
// would place its caret and select the word under the pointer): it is swallowed instead.
namespace SegundoClic {

// Swallows the press, double-click and release that complete a double-click with `abre` (within
// the desktop's double-click interval and distance of it); the first press that does not ends
// the watch and goes on as usual.
void tragarTras(const QMouseEvent &abre);

} // namespace SegundoClic
