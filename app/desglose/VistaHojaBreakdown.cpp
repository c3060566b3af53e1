#include "VistaHojaBreakdown.h"

#include "HojaBreakdownEscena.h"
#include "SugerenciasFlotantes.h"
#include "editor/ControlEditor.h"
#include "sesion/SesionGuion.h"

#include <QVBoxLayout>

VistaHojaBreakdown::VistaHojaBreakdown(QString escenaId, SesionGuion &sesion,
                                       ControlEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_escenaId(std::move(escenaId))
    , m_sesion(&sesion)
    , m_control(&control)
    , m_pila(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("hojaBreakdown"));
    setWindowTitle(tr("Breakdown sheet"));
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(0);
    m_pila->setSizeConstraint(QLayout::SetFixedSize);
    // The scene index fills the rows only while it shows: the sheet's page and eighths need them
    // whether or not it was ever opened.
    control.filasEscenas = control.filasActuales();
    sugerenciasFlotantes(this);
    mostrarHoja();
}

void VistaHojaBreakdown::mostrarHoja()
{
    if (!m_sesion || !m_control)
        return;
    m_hoja = new HojaBreakdownEscena(m_escenaId, *m_sesion, *m_control, false, this);
    connect(m_hoja, &HojaBreakdownEscena::cerrar, this, &QDialog::accept);
    m_pila->addWidget(m_hoja);
}
