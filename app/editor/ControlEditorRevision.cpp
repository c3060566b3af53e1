#include "ControlEditor.h"

#include "sesion/SesionGuion.h"

QCoro::Task<> ControlEditor::ver(RevisionAnterior revision)
{
    // Even a click on the revision already shown is the last word over a fetch on its way.
    const quint64 pedido = ++m_pedidoRevision;
    const std::optional<RevisionAnterior> mostrada = vistaRevision.value();
    if (mostrada && mostrada->id == revision.id)
        co_return;
    QPointer<SesionGuion> conSesion = sesion;
    if (!conSesion)
        co_return;
    QPointer<ControlEditor> yo(this);
    const std::optional<QList<Renglon>> renglones = co_await conSesion->contenidoDe(revision);
    // Another revision was asked for, or the current version, while this one was on its way.
    if (!yo || pedido != m_pedidoRevision || !renglones)
        co_return;
    vaciar();
    vistaRevision = revision;
    Q_EMIT mostrarPedido(*renglones);
}

void ControlEditor::volverAVersionActual()
{
    ++m_pedidoRevision;
    if (!vistaRevision.value() || !sesion)
        return;
    vistaRevision = std::nullopt;
    Q_EMIT mostrarPedido(sesion->renglones());
}
