// The sheets the calendar window presents over itself for other tools: the calendar's
// stripboard, a scene's breakdown sheet and the review of a move into a conflict.

#include "VistaCalendario.h"

#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "tiras/VistaStripboardCalendario.h"

void VistaCalendario::abrirStripboard()
{
    if (m_hojaStripboard || !m_control)
        return;
    auto *hoja = new VistaStripboardCalendario(m_sesion, *m_control, this);
    hoja->setObjectName(QStringLiteral("stripboardCalendario"));
    m_hojaStripboard = hoja;
    mostrarHoja(hoja);
}

void VistaCalendario::abrirHojaBreakdown(const QString &escenaId)
{
    if (m_hojaBreakdown || !m_control)
        return;
    auto *hoja = new VistaHojaBreakdown(escenaId, m_sesion, *m_control, this);
    m_hojaBreakdown = hoja;
    mostrarHoja(hoja);
}

void VistaCalendario::revisarMovimiento(const RevisionMovimiento &revision)
{
    if (m_revision)
        return;
    const QHash<QString, qint64> mapa = octavos();
    const QStringList ids = revision.ids;
    QPointer<ControlEditor> control = m_control;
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
