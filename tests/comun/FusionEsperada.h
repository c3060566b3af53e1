#pragma once

#include "LineasDeVista.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

// What two writers' edits, made at once on the same lines and then merged, may leave: every
// character where its writer put it among the characters both started from (a line break is one
// of them), and every character either deleted gone. Two places are open, and each allows more
// than one reading:
// - where both typed at the very same place, either's text may come first; but at a line's end
//   the text typed on the line comes before the lines the other inserted right after it;
// - where a writer typed beside characters it had just deleted (a selection replaced, Backspace
//   and then a space), its text may stand anywhere among those characters.
class FusionEsperada
{
public:
    // The lines both start from, as the core's element records.
    explicit FusionEsperada(const QJsonArray &elementos);

    // Every line list that the merge of `deA` and `deB`, each made on the lines the two started
    // from, may read as.
    QList<QStringList> posibles(const QList<Edicion> &deA, const QList<Edicion> &deB) const;

private:
    QJsonArray m_elementos;
};
