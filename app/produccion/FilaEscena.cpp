#include "produccion/FilaEscena.h"

#include "escenas/IndiceEscenas.h"

QString FilaEscena::octavosTexto() const
{
    return IndiceEscenas::octavosTexto(octavos);
}
