/*
 * Applies edits to the shooting calendar and builds the menu actions that group scenes. An edit
 * runs on a CalendarioRodaje made from the session's lines and settings: the lines are put back
 * inside the session's own change, while changed settings are saved afterwards by a coroutine.
 * Separating a scene and dissolving a group take that path, whereas creating or editing a group
 * only fills in edicionGrupo.
 */
#include "ControlEditor.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"

#include <QAction>
#include <QTimer>

namespace {

// The arrays travel outside the script's history, after the lines: a failure leaves the lines
// applied and only says why the arrays went back.
QCoro::Task<> guardarConfiguracion(QPointer<ControlEditor> control, QPointer<SesionGuion> sesion,
                                   QJsonObject cambios)
{
    // The parameters are taken by value because the coroutine may still be suspended after its
    // caller has returned.
    if (!sesion)
        co_return;
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    // Once the editor window is gone, so is the reason to say it.
    if (fallo && control)
        Escritorio::actual().alertar(*fallo);
}

} // namespace

ControlEditor::ResultadoCalendario
ControlEditor::cambiarCalendario(const QHash<QString, qint64> &octavos,
                                 const CambioCalendario &cambio)
{
    ResultadoCalendario resultado;
    QPointer<SesionGuion> actual = sesion;
    if (!actual)
        return resultado;
    QJsonObject cambios;
    // The session flushes the editor's pending text first and skips all of it when read-only.
    actual->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &) {
        CalendarioRodaje calendario(renglones, actual->datosConfiguracion(), octavos);
        cambio(calendario);
        renglones = calendario.renglones;
        cambios = calendario.cambiosConfiguracion();
        // Set inside the callback, so an edit the session skips comes back with ejecutado still
        // false.
        resultado.ejecutado = true;
        return true;
    });
    // An edit that leaves the settings alone ends here, with conConfiguracion false and nothing to
    // save.
    if (cambios.isEmpty())
        return resultado;
    resultado.conConfiguracion = true;
    QPointer<ControlEditor> yo(this);
    // Deferred to the event loop, so the result is returned before the save starts. With the
    // session as context object, the call is dropped if the session is destroyed first.
    QTimer::singleShot(0, actual,
                       [yo, actual, cambios] { guardarConfiguracion(yo, actual, cambios); });
    return resultado;
}

QList<QAction *> ControlEditor::accionesGrupo(const QString &escenaId, QObject *padre)
{
    if (!sesion || sesion->soloLectura())
        return {};
    const QList<Renglon> &renglones = sesion->renglones();
    const auto linea = std::find_if(renglones.cbegin(), renglones.cend(),
                                    [&escenaId](const Renglon &r) { return r.id == escenaId; });
    // Only a JSON true counts as omitted; a missing key leaves the scene eligible.
    if (linea == renglones.cend() || linea->resto.value(u"omitida") == QJsonValue(true))
        return {};
    const CalendarioRodaje &calendario = sesion->produccion().calendario();
    const std::optional<QJsonObject> grupo = calendario.grupoDe(escenaId);
    QPointer<ControlEditor> yo(this);
    QList<QAction *> acciones;
    // The edit and ungroup actions need the group's id, so a group without a string id is treated
    // as none and only grouping is offered.
    if (!grupo || !grupo->value(u"id").isString()) {
        auto *agrupar = new QAction(tr("Agrupar escenas…"), padre);
        connect(agrupar, &QAction::triggered, this, [yo, escenaId] {
            // No group id means a new group, with this scene as its first member.
            if (yo)
                yo->edicionGrupo = EdicionGrupo {QUuid::createUuid(), std::nullopt, {escenaId}};
        });
        return {agrupar};
    }
    const QString id = grupo->value(u"id").toString();
    // Members are gathered in script order while the actions are built, and the edit action
    // carries that snapshot.
    QStringList miembros;
    for (const Renglon &renglon : renglones) {
        if (renglon.resto.value(u"grupoEscenas") == QJsonValue(id))
            miembros.append(renglon.id);
    }
    auto *editar
        = new QAction(tr("Editar grupo «%1»…").arg(grupo->value(u"nombre").toString()), padre);
    connect(editar, &QAction::triggered, this, [yo, id, miembros] {
        if (yo)
            yo->edicionGrupo = EdicionGrupo {QUuid::createUuid(), id, miembros};
    });
    auto *quitar = new QAction(tr("Quitar esta escena del grupo"), padre);
    connect(quitar, &QAction::triggered, this, [yo, escenaId] {
        if (yo)
            yo->cambiarCalendario({}, [escenaId](CalendarioRodaje &c) { c.separar(escenaId); });
    });
    auto *desagrupar = new QAction(tr("Desagrupar"), padre);
    connect(desagrupar, &QAction::triggered, this, [yo, id] {
        if (yo)
            yo->cambiarCalendario({}, [id](CalendarioRodaje &c) { c.desagrupar(id); });
    });
    return {editar, quitar, desagrupar};
}
