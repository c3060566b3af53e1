#include "AvisoAtajos.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTimer>

namespace {

// How long the reason stays in the status bar, as long as a brief notice of the editor.
constexpr int msReason = 4000;

// The keys a focused widget may handle on its own key press, without claiming them first: a list
// copies its current row on Ctrl+C and selects every row on Ctrl+A. A notice on them would take
// them from the widget whenever their entry cannot act.
bool esTeclaDeEdicion(const QKeySequence &teclas)
{
    for (const QKeySequence::StandardKey estandar :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll}) {
        if (QKeySequence::keyBindings(estandar).contains(teclas))
            return true;
    }
    return false;
}

} // namespace

AvisoAtajos::AvisoAtajos(QMainWindow &ventana)
    : QObject(&ventana)
    , m_ventana(ventana)
{ }

AvisoAtajos::~AvisoAtajos()
{
    // The shortcuts are the window's children and go with it; the actions may outlive it.
    for (auto it = m_atajos.cbegin(); it != m_atajos.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

void AvisoAtajos::seguir(QAction &accion)
{
    if (m_atajos.contains(&accion))
        return;
    m_atajos.insert(&accion, {});
    connect(&accion, &QAction::changed, this, [this, a = &accion] { actualizar(a); });
    connect(&accion, &QObject::destroyed, this, [this, a = &accion] { dejar(a); });
    actualizar(&accion);
}

void AvisoAtajos::actualizar(QAction *accion)
{
    QList<QShortcut *> &atajos = m_atajos[accion];
    const QList<QKeySequence> teclas = accion->shortcuts();
    while (atajos.size() > teclas.size())
        delete atajos.takeLast();
    while (atajos.size() < teclas.size()) {
        auto *atajo = new QShortcut(&m_ventana);
        connect(atajo, &QShortcut::activated, this, [this, accion] { avisar(*accion); });
        atajos.append(atajo);
    }
    // Live only while the action's own keys are not: two shortcuts on the same keys would both
    // go unheard as ambiguous.
    const bool vivo = !accion->isEnabled() && accion->isVisible();
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        atajos[i]->setKey(teclas.at(i));
        atajos[i]->setEnabled(vivo && !esTeclaDeEdicion(teclas.at(i)));
    }
}

void AvisoAtajos::avisar(const QAction &accion)
{
    const QString motivo = accion.statusTip();
    if (motivo.isEmpty())
        return;
    QStatusTipEvent aviso(motivo);
    QCoreApplication::sendEvent(&m_ventana, &aviso);
    QTimer::singleShot(msReason, this, [this] {
        // A menu open by then shows tips of its own.
        if (QApplication::activePopupWidget())
            return;
        QStatusTipEvent vacio {QString()};
        QCoreApplication::sendEvent(&m_ventana, &vacio);
    });
}

void AvisoAtajos::dejar(QAction *accion)
{
    qDeleteAll(m_atajos.take(accion));
}
