#pragma once

// What the calendar window's suites share: the scene dates of a session, a proposal made by hand
// and a button found by its title.

#include "produccion/PropuestaAgenda.h"
#include "sesion/SesionGuion.h"

#include <QPushButton>
#include <QWidget>

namespace VistaCalendarioPrueba {

// The scene dates of a session's lines, "id=fecha" in line order; an undated scene as "id=".
inline QString fechas(const SesionGuion &sesion)
{
    QStringList partes;
    for (const Renglon &r : sesion.renglones())
        if (r.tipo == u"scene_heading")
            partes.append(r.id + u'=' + r.resto.value(u"fechaRodaje").toString());
    return partes.join(u' ');
}

// A proposal made by hand for the calendar `cal`: each id to its date, in the order given.
inline PropuestaAgenda propuestaPara(const CalendarioRodaje &cal,
                                     const QList<std::pair<QString, QString>> &destinos)
{
    PropuestaAgenda p;
    QHash<QString, int> porDia;
    for (const auto &[id, fecha] : destinos) {
        const int orden = porDia[fecha]++;
        p.asignaciones.insert(id, AgendaRodaje::Asignacion {fecha, orden});
        p.ordenes.insert(id, orden);
    }
    p.firma = PropuestaAgenda::firmaDe(cal);
    p.movidos = int(destinos.size());
    return p;
}

inline QPushButton *botonTitulado(QWidget *dentro, const QString &texto)
{
    for (QPushButton *b : dentro->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

} // namespace VistaCalendarioPrueba
