/*
 * Turns one list of `Escena` into the two forms a scheduling test needs: `crear` posts it to the
 * service as a script and returns that script's code, while `filas` builds table rows in memory
 * without the service. The ids are the link between both. `octavos` goes only into the rows, and
 * the optional texts only into the posted script.
 */
#pragma once

#include "EntornoSesion.h"

#include "produccion/FilaEscena.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Scripts on the stand-in for the scheduling views: scene headings with their eighths, and
// optionally a shooting time, a summary, a date and a unit.
namespace GuionAgenda {

struct Escena
{
    QString id;
    qint64 octavos = 1;
    QString tiempo;
    QString resumen;
    QString fecha;
    QString unidad;
};

// A Monday.
inline const QString inicio = QStringLiteral("2025-03-03");

// The script's code. The production starts on `inicio` unless the configuration says otherwise.
inline QString crear(EntornoSesion &entorno, const QList<Escena> &escenas,
                     QJsonObject configuracion = {})
{
    QJsonArray contenido;
    for (const Escena &e : escenas) {
        QJsonObject elemento {
            {"id", e.id}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - DÍA"}};
        // An empty field leaves its key out of the element altogether, rather than sending an
        // empty string; the same goes for the three below.
        if (!e.tiempo.isEmpty())
            elemento.insert("tiempoRodaje", e.tiempo);
        if (!e.resumen.isEmpty())
            elemento.insert("resumen", e.resumen);
        if (!e.fecha.isEmpty())
            elemento.insert("fechaRodaje", e.fecha);
        if (!e.unidad.isEmpty())
            elemento.insert("unidad", e.unidad);
        contenido.append(elemento);
    }
    // `configuracion` is a copy, so the caller's object stays as it was.
    if (!configuracion.contains("calendario_fecha_inicio_prod"))
        configuracion.insert("calendario_fecha_inicio_prod", inicio);
    // A reply without a "codigo" gives an empty string.
    return entorno.servicio
        .gancho("POST", "guiones",
                QJsonObject {{"dueno", entorno.ana.id},
                             {"titulo", "Agenda"},
                             {"contenido", contenido},
                             {"configuracion", configuracion}})
        .toObject()
        .value("codigo")
        .toString();
}

inline QList<FilaEscena> filas(const QList<Escena> &escenas)
{
    QList<FilaEscena> lista;
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        FilaEscena fila;
        fila.id = escenas.at(i).id;
        // Numbers follow the position in the list, from "1", whatever the id says.
        fila.numero = QString::number(i + 1);
        fila.locacion = QStringLiteral("CASA");
        fila.tiempo = QStringLiteral("DÍA");
        fila.prefijo = QStringLiteral("INT.");
        fila.octavos = escenas.at(i).octavos;
        lista.append(fila);
    }
    return lista;
}

} // namespace GuionAgenda
