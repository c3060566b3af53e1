#pragma once

class QMouseEvent;

// A click that opens a script replaces what the window shows under the pointer. When that click
// was the first of a double-click, its second click would land on the new view (the editor
// would select the word under the pointer): it is swallowed instead.
namespace SegundoClic {

// Swallows the press, double-click and release that follow `abre` within the desktop's
// double-click interval.
void tragarTras(const QMouseEvent &abre);

} // namespace SegundoClic
