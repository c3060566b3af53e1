/*
 * Builds the focus mode sheet and carries its choice to the editor. The options widget starts from
 * the control's preferences and holds the edits by itself; they reach the control only through
 * entrar, which saves them, closes the sheet and then starts the mode after a short delay.
 * Cancelling rejects the dialog without touching the control.
 */
#include "AvisoEnfoque.h"

#include "ControlEditor.h"
#include "ventana/OpcionesEnfoque.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AvisoEnfoque::AvisoEnfoque(ControlEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_control(&control)
    , m_opciones(new OpcionesEnfoque(control.prefsEnfoque.value()))
{
    setObjectName(QStringLiteral("avisoEnfoque"));
    setWindowTitle(tr("Modo enfoque"));
    // Only the width is fixed; the wrapped labels decide how tall the sheet becomes.
    setFixedWidth(480);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *titulo = new QLabel(tr("Modo enfoque"));
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    columna->addWidget(titulo);

    auto *explicacion = new QLabel(tr("Pantalla completa y sin menús: sólo tu guion. Lleva el "
                                      "cursor a la parte de arriba para ver los menús, y presiona "
                                      "Esc para salir."));
    explicacion->setObjectName(QStringLiteral("explicacion"));
    explicacion->setWordWrap(true);
    columna->addWidget(explicacion);
    columna->addWidget(m_opciones);

    auto *despues = new QLabel(tr("Las siguientes veces podrás cambiar esto en Documento › "
                                  "Configuración › Modo enfoque."));
    despues->setObjectName(QStringLiteral("despues"));
    despues->setWordWrap(true);
    QFont pequena = despues->font();
    // Relative to the label's own font: 10 points become 8.5.
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    despues->setFont(pequena);
    despues->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(despues);

    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Buttons in a dialog are autoDefault unless told otherwise, and a focused "Cancelar" would
    // then take Return away from the default button.
    cancelar->setAutoDefault(false);
    auto *entrarBoton = new QPushButton(tr("Entrar al modo enfoque"));
    entrarBoton->setObjectName(QStringLiteral("entrar"));
    entrarBoton->setDefault(true);
    fila->addWidget(cancelar);
    fila->addWidget(entrarBoton);
    columna->addLayout(fila);
    // Esc rejects the dialog by itself; nothing is saved then.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(entrarBoton, &QPushButton::clicked, this, &AvisoEnfoque::entrar);
}

void AvisoEnfoque::entrar()
{
    // A local weak copy, so that the delayed step depends on neither the dialog nor its members,
    // which may be gone by then.
    const QPointer<ControlEditor> control = m_control;
    if (control)
        control->guardarPrefsEnfoque(m_opciones->prefs());
    // The options are saved before closing, so they are already in place when the mode starts. The
    // control is also the timer's context: if it is destroyed during the wait, the call is
    // dropped.
    accept();
    // The window goes full screen once the sheet is out of the way.
    if (control)
        QTimer::singleShot(esperaEntrada, control, [control] {
            if (control)
                control->entrarEnfoque();
        });
}
