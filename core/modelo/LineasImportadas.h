#pragma once

#include "modelo/Renglon.h"

#include <QList>

#include <utility>

// A file imported into an open script, laid over the script's lines. The file's lines come with
// ids of their own; a line whose text the file keeps is still the script's line, though: it keeps
// its id, and with it whatever hangs on the line (the notes and proposals people left there, which
// no file carries, and what the other writers' views show at that line), and whatever another
// writer changed in it while the import ran. Only what the file adds, removes or changes is the
// file's. So an import of the script as exported, plus a line, is that one line typed in.
namespace LineasImportadas {

// The lines of `antes` and `despues` that both keep, by text, as pairs of indices in order, as a
// patience diff finds them: those equal at both ends; between them, the texts found once on each
// side, in the longest run in order of both (where there are none, the texts found on both
// sides, the k-th with the k-th up to the smaller count); and within each gap between those, the
// same again, down to gaps small enough to take the longest run in order of all their lines.
// Where two equal texts could take a pair, it goes to the one whose neighbours are equal too; on
// a tie, those after the line count, or those before it for a transition, which closes the scene
// above it.
QList<std::pair<qsizetype, qsizetype>> iguales(const QList<Renglon> &antes,
                                               const QList<Renglon> &despues);

// The lines the script takes from the file's `delArchivo`, imported over `vistas` (the lines its
// writer saw when the import began) into a script that holds `actuales` now. A file's line whose
// text a line of `vistas` had is that line: as it stands now if another writer changed its text
// since, else the file's with the line's id and its notes and proposals (gone if another writer
// deleted it since). The file's other lines are new, under their own ids unless a line kept or
// an earlier line of the file has it. Lines another writer added since follow the line they
// follow now.
QList<Renglon> sobre(const QList<Renglon> &vistas, const QList<Renglon> &delArchivo,
                     const QList<Renglon> &actuales);

} // namespace LineasImportadas
