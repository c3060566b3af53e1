#pragma once

#include "lectores/LectorFountain.h"

#include <QList>
#include <QStringView>

// What the parts of the Fountain reader share: the pass over the lines (LectorFountain.cpp), the
// paragraphs and emphasis (LectorFountainEnfasis.cpp) and the title page
// (LectorFountainPortada.cpp). Line breaks are "\n" alone once the file is decoded.
namespace LectorFountain::Interno {

// Whether a user-perceived character starts at `posicion` (a UTF-16 offset). Only the characters
// around the offset are looked at, so the cost does not grow with the text: the rules that look
// further (regional indicators, emoji sequences) never involve the ASCII marks the reader asks
// about.
bool esLimite(QStringView texto, qsizetype posicion);

// `procesarParrafo` over lines that are views into the file's text; with `conSangria` (action)
// each line keeps the spaces it opens with.
TextoYHtml procesarParrafo(const QList<QStringView> &lineas, bool conSangria = false);

// The text `procesarParrafo` gives a paragraph of this one line when reading changes nothing in
// it: the line trimmed, as a view. None when it has emphasis marks or escapes, or (with
// `conSangria`) indentation that it keeps.
std::optional<QStringView> textoSinCambios(QStringView linea, bool conSangria);

// The offset of the first line after the title page at the head of the text (past the end when
// nothing follows it); 0 when the text opens with none.
qsizetype finDePortada(QStringView texto);
// The title page, the text's lines before `fin`, as HTML (`Guion::portadaHtml`).
QString portadaHtml(QStringView texto, qsizetype fin);

} // namespace LectorFountain::Interno
