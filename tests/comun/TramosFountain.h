#pragma once

#include "comun/Blancos.h"
#include "modelo/Renglon.h"
#include "modelo/Tramo.h"

#include <QList>

// A line's runs as a Fountain file brings them back. Emphasis opens and closes at characters that
// are not blank, so a blank at either edge of a style's stretch is written outside its marks and
// comes back without that style; and every Fountain reader trims a line's end, so the blanks that
// no style holds there are lost.
inline QList<Tramo> comoVuelvenDeFountain(const QList<Tramo> &tramos)
{
    struct Letra
    {
        QChar c;
        QMap<QString, QString> formato;
    };
    QList<Letra> letras;
    for (const Tramo &tramo : tramos) {
        for (const QChar c : tramo.texto)
            letras.append({c, tramo.formato});
    }
    // Whether the style `clave: valor` runs from the blank at `i` on to a character that is not
    // blank, stepping by `paso`.
    const auto llegaALetra
        = [&letras](qsizetype i, qsizetype paso, const QString &clave, const QString &valor) {
              for (qsizetype j = i + paso; j >= 0 && j < letras.size(); j += paso) {
                  if (letras.at(j).formato.value(clave) != valor)
                      return false;
                  if (!Blancos::esBlanco(letras.at(j).c))
                      return true;
              }
              return false;
          };
    QList<Tramo> resultado;
    for (qsizetype i = 0; i < letras.size(); ++i) {
        QMap<QString, QString> formato = letras.at(i).formato;
        if (Blancos::esBlanco(letras.at(i).c)) {
            for (auto it = letras.at(i).formato.cbegin(); it != letras.at(i).formato.cend(); ++it) {
                if (!llegaALetra(i, -1, it.key(), it.value())
                    || !llegaALetra(i, 1, it.key(), it.value()))
                    formato.remove(it.key());
            }
        }
        resultado.append(Tramo {QString(letras.at(i).c), formato});
    }
    resultado = Renglon::fusionar(resultado);
    while (!resultado.isEmpty() && resultado.last().formato.isEmpty()) {
        resultado.last().texto = Blancos::recortarFin(resultado.last().texto).toString();
        if (!resultado.last().texto.isEmpty())
            break;
        resultado.removeLast();
    }
    return resultado;
}
