#pragma once

#include <QString>

// One scene of the laid-out script as the scene index shows it: the most shared record of the
// production tools. Rows are computed from the current layout and never stored in the script.
struct FilaEscena
{
    QString id; // the scene heading's line id
    QString numero;
    QString prefijo;
    QString locacion;
    QString tiempo;
    qint64 pagina = 1;
    qint64 octavos = 1; // length in eighths of a page
    bool marcador = false;
    bool notas = false; // a line of the scene carries an open note
    QString clave; // colour key

    // The length as the scene index writes it ("3/8", "2", "1 5/8").
    QString octavosTexto() const;

    bool operator==(const FilaEscena &) const = default;
};
