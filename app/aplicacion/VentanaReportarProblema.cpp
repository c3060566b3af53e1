/*
 * Hosts the report form in a window of its own, replacing the form at each opening from hidden and
 * placing the window only before its first showing.
 */
#include "VentanaReportarProblema.h"

#include "aplicacion/VistaReportarProblema.h"
#include "plataforma/Colocacion.h"

#include <QVBoxLayout>

VentanaReportarProblema::VentanaReportarProblema(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("reportar-problema"));
    setWindowTitle(tr("Reportar un problema"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSizeConstraint(QLayout::SetFixedSize);
}

void VentanaReportarProblema::mostrar()
{
    // Every opening starts a new report; a window already open keeps what is being written.
    if (!isVisible()) {
        // The old form goes first, so that the layout, whose fixed size follows its content, holds
        // just one.
        delete m_vista;
        m_vista = new VistaReportarProblema(this);
        layout()->addWidget(m_vista);
    }
    if (!m_colocada) {
        adjustSize();
        Colocacion::sobre(*this, nullptr);
        m_colocada = true;
    }
    show();
    raise();
    activateWindow();
}
