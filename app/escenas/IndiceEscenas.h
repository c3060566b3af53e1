#pragma once

#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"
#include "texto/Paginacion.h"

#include <QList>
#include <QString>

class VistaGuion;

// Scene rows of the laid-out script and the reading of a scene heading. Pure functions of their
// arguments; nothing here asks the layout anything, so a caller passes the positions it has.
//
// Positions are the text view's coordinates: sheet k's text area spans 828k … 828k + 648. Pages
// and lengths only use differences and whole sheet pitches, so any origin a whole number of
// pitches away gives the same rows.
namespace IndiceEscenas {

inline constexpr double pasoHoja = 828; // pt from one sheet's top to the next one's
inline constexpr double altoTexto = 648; // pt of text on a page: 8 eighths
inline constexpr double franjaSinTexto = pasoHoja - altoTexto; // margins and gap between pages

// The heading reading lives with the scene row, where the production tools read it.
using Encabezado = FilaEscena::Encabezado;

// One row per listed heading, in the listed order. `finDocumento` is where the last scene ends:
// the bottom of the laid-out text, 0 before any layout.
QList<FilaEscena> filas(const QList<Paginacion::Escena> &escenas, double finDocumento,
                        const QList<Renglon> &renglones);
// The same from a text view's current pagination; what the editor bridge installs.
QList<FilaEscena> filasDeVista(const VistaGuion &vista, const QList<Renglon> &renglones);

// Prefix, location and time of day of a heading's text, each upper-cased.
inline Encabezado analizar(const QString &texto)
{
    return FilaEscena::analizar(texto);
}
// The colour key ("INT-DIA" … "OTRO-OTRO") of a parsed prefix and time of day.
inline QString clave(const QString &prefijo, const QString &tiempo)
{
    return FilaEscena::claveColor(prefijo, tiempo);
}
// 1-based page of a position.
qint64 pagina(double y);
// «3/8», «2», «1 5/8».
inline QString octavosTexto(qint64 octavos)
{
    return FilaEscena::octavosTexto(octavos);
}

} // namespace IndiceEscenas
