#include "VentanaReportarProblema.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

VentanaReportarProblema::VentanaReportarProblema(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("reportar-problema"));
    setWindowTitle(tr("Reportar un problema"));
    auto *columna = new QVBoxLayout(this);
    // The report form is not part of this build; the window says so rather than pretending to
    // send anything.
    auto *aviso = new QLabel(tr("El formulario para reportar un problema todavía no forma parte "
                                "de esta versión."));
    aviso->setWordWrap(true);
    aviso->setMinimumWidth(360);
    aviso->setMaximumWidth(560);
    columna->addWidget(aviso);
    columna->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

void VentanaReportarProblema::mostrar()
{
    if (!m_colocada) {
        adjustSize();
        if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
            QRect marco = frameGeometry();
            marco.moveCenter(pantalla->availableGeometry().center());
            move(marco.topLeft());
        }
        m_colocada = true;
    }
    show();
    raise();
    activateWindow();
}
