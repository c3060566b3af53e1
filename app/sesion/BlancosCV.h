#pragma once

#include <QString>

// `texto` without the spaces and tabs at its two ends; line breaks stay. The consultant compares
// and shows what the writer typed this way.
inline QString sinEspaciosNiTabuladores(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    const auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}
