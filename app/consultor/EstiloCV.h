#pragma once

#include <QColor>
#include <QFont>

// The consultant panel's fixed colours and its two fonts. The colours are plain sRGB values that
// do not follow the palette or a dark appearance: the panel is drawn on white whatever the
// desktop's theme. Main thread only (the fonts are made on first use).
namespace EstiloCV {

inline constexpr QColor ambar {245, 158, 11};
inline constexpr QColor ambar400 {251, 191, 36};
inline constexpr QColor ambar50 {255, 251, 235};
inline constexpr QColor ambar100 {254, 243, 199};
inline constexpr QColor ambar700 {180, 83, 9};
inline constexpr QColor ambar800 {146, 64, 14};
inline constexpr QColor gris50 {249, 250, 251};
inline constexpr QColor gris100 {243, 244, 246};
inline constexpr QColor gris200 {229, 231, 235};
inline constexpr QColor gris400 {156, 163, 175};
inline constexpr QColor gris500 {107, 114, 128};
inline constexpr QColor gris600 {75, 85, 99};
inline constexpr QColor gris800 {31, 41, 55};
inline constexpr QColor gris900 {17, 24, 39};
inline constexpr QColor zinc900 {24, 24, 27};

// Not palette members: the outline of a chip (white level 0.85), of a ring button (0.82), and
// the label of the amber button (black at 0.9).
QColor contornoChip();
QColor contornoAnillo();
QColor etiquetaAmbar();

// The consultant's written answers: "Iowan Old Style" 15, else the URW book face, else any serif.
const QFont &voz();
// Script text: "Courier New" 13, which fontconfig serves from its metric-compatible Courier.
const QFont &guion();

// The system font at `puntos`, with `peso`.
QFont sistema(qreal puntos, QFont::Weight peso = QFont::Normal);

} // namespace EstiloCV
