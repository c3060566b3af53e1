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

// A reading that a later one can go on from: the lines read, one per paragraph, and how many
// times each id is among them (once, by `lecturaDe`).
struct Lectura
{
    QList<Renglon> renglones;
    QHash<QString, qsizetype> ids;
    // False once an id is there more than once: the next reading reads every paragraph.
    bool valida = true;
};

// `leidas`, just read by `leer`, as a reading to go on from; none when an id is there twice or a
// line holds proposals, which are read with the lines around them.
std::optional<Lectura> lecturaDe(const QList<Renglon> &leidas);

// What `leer` answers when only the paragraphs [desde, hasta) changed since `previa` was read
// and `anteriores` are, line by line, the lines that reading gave back with what the session
// made of them: the other paragraphs are read only where their previous line no longer shows
// what they show, so a keystroke costs its paragraph. `previa` becomes this reading. None (and
// `previa` as it was) when the answer could differ from `leer`'s: the previous lines' ids do not
// pair with the lines read, a changed paragraph takes the id of one that did not change, or
// proposals take part.
std::optional<QList<Renglon>> leerCambiados(QTextDocument &documento,
                                            const QList<Renglon> &anteriores, Lectura &previa,
                                            int desde, int hasta,
                                            const std::optional<QPair<qint64, QString>> &autor);

} // namespace LecturaRenglones
