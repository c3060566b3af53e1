#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <optional>

class QTextDocument;

// Reading the paragraphs of the script text back into script lines.
//
// Every paragraph becomes one line, in text order. Editing can leave several paragraphs with one
// line id (Enter splits a block and both halves keep its format; a pasted copy carries its
// source's format): the longest of them keep the id, as many as there were lines with it, and
// the others get new ids that are written into their paragraphs so they keep them from now on.
// A paragraph that still shows what its previous line held gives back that very line, so the
// line keeps its server data; otherwise the line is rebuilt from the paragraph and carries the
// previous line's raw HTML, original text and extra attributes, with the paragraph's flags
// (forced break, omitted scene, dual dialogue) written into them.
//
// Paragraphs with proposals are read by suggestion mode first (`SugerenciasGuion::leerSugerencia`),
// and the proposed new lines are then folded into the line above them on behalf of `autor`.
namespace LecturaRenglones {

QList<Renglon> leer(QTextDocument &documento, const QList<Renglon> &anteriores,
                    const std::optional<QPair<qint64, QString>> &autor = std::nullopt,
                    const QHash<QString, QJsonObject> &nuevasSinId = {});

} // namespace LecturaRenglones
