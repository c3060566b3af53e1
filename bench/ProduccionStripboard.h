#pragma once

// The stripboard benchmarks' production: the yardstick script scheduled over 40 shooting days
// with 30 cast members, and on top of it what makes the board work for its strips: every third
// scene shot by a second unit and ten scene groups of three scenes each.

#include "ProduccionPrueba.h"

#include <QJsonArray>

inline const ProduccionPrueba &produccionStripboard()
{
    static const ProduccionPrueba valor = [] {
        ProduccionPrueba p = ProduccionPrueba::grande(40, 30);
        p.configuracion.insert(
            "unidades",
            QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera unidad"}},
                        QJsonObject {{"id", "u_2"},
                                     {"nombre", "Segunda unidad"},
                                     {"abreviatura", "2U"},
                                     {"color", "#2563eb"}}});
        QJsonArray grupos;
        for (int g = 0; g < 10; ++g) {
            grupos.append(QJsonObject {{"id", QStringLiteral("g%1").arg(g)},
                                       {"nombre", QStringLiteral("Grupo %1").arg(g)},
                                       {"color", "#f97316"}});
        }
        p.configuracion.insert("grupos_escenas", grupos);
        qsizetype escena = 0;
        for (Renglon &linea : p.renglones) {
            if (linea.tipo != u"scene_heading")
                continue;
            if (escena % 3 == 2)
                linea.resto.insert("unidad", "u_2");
            // Scenes 0-2, 10-12, … 90-92 form the groups.
            if (escena % 10 < 3 && escena / 10 < 10)
                linea.resto.insert("grupoEscenas", QStringLiteral("g%1").arg(escena / 10));
            ++escena;
        }
        return p;
    }();
    return valor;
}
