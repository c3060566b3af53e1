#pragma once

#include "lectores/LectorFountain.h"

#include <QList>
#include <QStringView>

// What the two halves of the Fountain reader share: the pass over the lines
// (LectorFountain.cpp) and the paragraphs and emphasis (LectorFountainEnfasis.cpp).
namespace LectorFountain::Interno {

// Whether a user-perceived character starts at `posicion` (a UTF-16 offset). Only the characters
// around the offset are looked at, so the cost does not grow with the text: the rules that look
// further (regional indicators, emoji sequences) never involve the ASCII marks the reader asks
// about.
bool esLimite(QStringView texto, qsizetype posicion);

// `procesarParrafo` over lines that are views into the file's text; with `conSangria` (action)
// each line keeps the spaces it opens with.
TextoYHtml procesarParrafo(const QList<QStringView> &lineas, bool conSangria = false);

} // namespace LectorFountain::Interno
