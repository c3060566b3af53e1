#pragma once

#include "produccion/FilaEscena.h"

#include <QHash>
#include <QList>
#include <QString>

// What the project sheets of an editor window share. Each area registers its own sheets with the
// window's sheet host (`HojasTiras::registrar`, `HojasDesglose::registrar`, ...), as
// `EditorNativo::registrarHojas` asks them to.
namespace HojasProyecto {

// Scene number by scene id, from scene rows; when two rows share an id the first one's number
// stands.
QHash<QString, QString> numerosEscenas(const QList<FilaEscena> &filas);

} // namespace HojasProyecto
