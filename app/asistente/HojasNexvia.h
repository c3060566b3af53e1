#pragma once

#include <QString>

class VentanaEditor;
class SesionGuion;

// The assistant's sheets on a cloud script's editor window, each shown while its sheet action of
// the window is checked: the breakdown start sheet (`inicio`, for the kind of job its action's
// data names, "desglose" or "revision"), the review sheet (`revision`) and the translation sheet
// (`traducir`); the translator's notes show while the assistant holds some. Closing a sheet
// unchecks its action (the notes sheet marks its notes seen, which drops them); dismissing one
// runs nothing else. All are window-modal, so they come one at a time: when two are asked at
// once, the second opens once the first has closed.
namespace HojasNexvia {

// The names of the sheets' actions.
inline const QString inicio = QStringLiteral("desglosarIa");
inline const QString revision = QStringLiteral("sugerenciasIa");
inline const QString traducir = QStringLiteral("traducir");

void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasNexvia
