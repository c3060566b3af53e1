// The sheets the calendar window presents over itself for other tools: the calendar's
// stripboard, a scene's breakdown sheet and the review of a move into a conflict.

#include "VistaCalendario.h"

#include "ventana/AnfitrionHojas.h"
#include "ventana/VentanaEditor.h"

#include <QUuid>

namespace {

// The dialog of a sheet the host made; content that is no dialog is not presented here.
QDialog *dialogo(QWidget *contenido)
{
    auto *dialogo = qobject_cast<QDialog *>(contenido);
    if (!dialogo)
        delete contenido;
    return dialogo;
}

} // namespace

void VistaCalendario::abrirStripboard()
{
    if (m_hojaStripboard || !m_control || !m_anfitrion)
        return;
    QDialog *hoja = dialogo(m_anfitrion->contenido(QStringLiteral("stripboardCalendario"), this));
    if (!hoja)
        return;
    hoja->setObjectName(QStringLiteral("stripboardCalendario"));
    m_hojaStripboard = hoja;
    mostrarHoja(hoja);
}

void VistaCalendario::abrirHojaBreakdown(const QString &escenaId)
{
    if (m_hojaBreakdown || !m_control || !m_anfitrion)
        return;
    const HojaPedida pedida {QUuid::createUuid(), escenaId};
    QDialog *hoja = dialogo(
        m_anfitrion->contenido(QStringLiteral("hojaBreakdown"), this, QVariant::fromValue(pedida)));
    if (!hoja)
        return;
    m_hojaBreakdown = hoja;
    mostrarHoja(hoja);
}

void VistaCalendario::revisarMovimiento(const RevisionMovimiento &revision)
{
    if (m_revision)
        return;
    const QHash<QString, qint64> mapa = octavos();
    const QStringList ids = revision.ids;
    QPointer<VentanaEditor> control = m_control;
    auto *hoja = new VistaRevisarCambio(
        revision, &m_sesion, cal(),
        [control, mapa, ids](const QString &fecha, const std::optional<QString> &antesDe) {
            if (control)
                control->cambiarCalendario(mapa, [ids, fecha, antesDe](CalendarioRodaje &c) {
                    c.mover(ids, fecha, antesDe);
                });
        },
        this);
    m_revision = hoja;
    mostrarHoja(hoja);
}
