#pragma once

#include <QString>

// A scene's script day (its "scriptDay" attribute), as every view that edits it stores it.
namespace ScriptDay {

// Upper case, only numbers and the letters F and B; a leading "FB" or "F" stays as the prefix
// and the rest keeps its numbers: «f 12» → «F12», «sc. 5A» → «5».
QString limpiar(const QString &texto);

} // namespace ScriptDay
