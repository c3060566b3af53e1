// Accepted breakdown suggestions follow the script's history: the step that put them into the
// breakdown, undone, gives them back to the pending results as they were; redone, takes them
// again.

#include "Nexvia.h"

#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString idDeSugerencia(const QJsonObject &sugerencia)
{
    const QJsonValue id = sugerencia.value(u"id");
    return id.isString() ? id.toString() : QString();
}

} // namespace

void Nexvia::recordarAceptadas(qint64 paso, const QList<QJsonObject> &sugerencias)
{
    SesionGuion *deLaVentana = sesion();
    if (!deLaVentana || sugerencias.isEmpty())
        return;
    m_aceptadas.insert(paso, sugerencias);
    connect(deLaVentana, &SesionGuion::historialMovido, this, &Nexvia::alMoverHistorial,
            Qt::UniqueConnection);
}

void Nexvia::alMoverHistorial(const QSet<qint64> &deshechos, const QSet<qint64> &rehechos)
{
    if (!sesion())
        return;
    // Back among the results, each once: one already there (a reread brought it) stays.
    QList<QJsonObject> vuelven;
    for (const qint64 paso : deshechos)
        vuelven.append(m_aceptadas.value(paso));
    if (!vuelven.isEmpty()) {
        QJsonArray lista = m_estado.value(u"sugerencias").toArray();
        QStringList estan;
        for (const QJsonValue &entrada : std::as_const(lista))
            estan.append(idDeSugerencia(entrada.toObject()));
        QJsonArray devueltas;
        for (const QJsonObject &sugerencia : std::as_const(vuelven)) {
            if (estan.contains(idDeSugerencia(sugerencia)))
                continue;
            estan.append(idDeSugerencia(sugerencia));
            lista.append(sugerencia);
            devueltas.append(sugerencia);
        }
        QJsonObject estado = m_estado;
        estado.insert(u"sugerencias"_s, lista);
        setEstado(std::move(estado));
        if (!devueltas.isEmpty())
            avisar(u"POST"_s, u"/ia/desglose/sugerencias/restaurar"_s,
                   QJsonObject {{u"sugerencias"_s, devueltas}});
    }
    QStringList otraVez;
    for (const qint64 paso : rehechos) {
        for (const QJsonObject &sugerencia : m_aceptadas.value(paso))
            otraVez.append(idDeSugerencia(sugerencia));
    }
    if (!otraVez.isEmpty())
        quitarSugerencias(otraVez, false);
}
