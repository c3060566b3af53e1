/*
 * Keeps the window's actions in one list and finds them by comparing object names. New actions are
 * made in `registrar`, which returns the one already there or makes, names, lists and announces
 * another; `hoja` then adds checkability and `panel` also enters it in the set that `elegir`
 * consults. Reasons are kept in a hash keyed by the action's address, apart from the enabled state
 * that `explicar` sets.
 */
#include "AccionesEditor.h"

#include <QAction>
#include <QWidget>

AccionesEditor::AccionesEditor(QObject *padre)
    : QObject(padre)
{ }

AccionesEditor::~AccionesEditor() = default;

QAction &AccionesEditor::registrar(const QString &nombre)
{
    if (QAction *hecha = accion(nombre))
        return *hecha;
    auto *nueva = new QAction(this);
    nueva->setObjectName(nombre);
    m_acciones.append(nueva);
    // Goes out before `hoja` or `panel` makes the action checkable and before `comando` connects
    // its function, so a directly connected slot sees a bare named action.
    Q_EMIT registrada(nueva);
    return *nueva;
}

QAction &AccionesEditor::hoja(const QString &nombre)
{
    QAction &accion = registrar(nombre);
    accion.setCheckable(true);
    return accion;
}

QAction &AccionesEditor::panel(const QString &nombre)
{
    QAction &accion = hoja(nombre);
    m_paneles.insert(&accion);
    return accion;
}

QAction &AccionesEditor::comando(const QString &nombre, std::function<void()> hacer)
{
    // Must be read before `registrar`, which makes the name exist; a repeated name would otherwise
    // add a second connection and one trigger would run both functions.
    const bool nueva = !accion(nombre);
    QAction &accion = registrar(nombre);
    if (nueva && hacer)
        connect(&accion, &QAction::triggered, this, [hacer = std::move(hacer)] { hacer(); });
    return accion;
}

QAction *AccionesEditor::accion(QStringView nombre) const
{
    for (QAction *accion : m_acciones) {
        if (accion->objectName() == nombre)
            return accion;
    }
    return nullptr;
}

void AccionesEditor::elegir(const QString &nombre)
{
    QAction *elegida = accion(nombre);
    // Nobody has registered the name yet: it is a sheet whose area registers it once the
    // window's script is open, and it shows then.
    if (!elegida) {
        abrir(nombre);
        return;
    }
    if (!motivo(nombre).isEmpty())
        return;
    // A panel is triggered, as its menu item would be: whoever follows the user's choice (and
    // not every opening from code) hears it on `triggered`.
    if (elegida->isCheckable() && !m_paneles.contains(elegida))
        elegida->setChecked(true);
    else
        elegida->trigger();
}

void AccionesEditor::abrir(const QString &nombre)
{
    // An unknown name is registered here already checked, and the area that registers it later
    // receives this same action.
    hoja(nombre).setChecked(true);
}

void AccionesEditor::cerrar(const QString &nombre)
{
    if (QAction *abierta = accion(nombre))
        abierta->setChecked(false);
}

bool AccionesEditor::abierta(QStringView nombre) const
{
    const QAction *hoja = accion(nombre);
    return hoja && hoja->isChecked();
}

void AccionesEditor::prestarHistorial(QWidget &hoja) const
{
    // A name not registered yet is skipped, so both actions must exist before a sheet borrows
    // them.
    for (const char *nombre : {"deshacer", "rehacer"}) {
        if (QAction *historial = accion(QString::fromLatin1(nombre)))
            hoja.addAction(historial);
    }
}

void AccionesEditor::ponerMotivo(const QString &nombre, const QString &motivo)
{
    QAction *conMotivo = accion(nombre);
    if (!conMotivo)
        return;
    if (motivo.isEmpty())
        m_motivos.remove(conMotivo);
    else
        m_motivos.insert(conMotivo, motivo);
    explicar(*conMotivo, motivo);
}

QString AccionesEditor::motivo(QStringView nombre) const
{
    const QAction *conMotivo = accion(nombre);
    return conMotivo ? m_motivos.value(conMotivo) : QString();
}

void AccionesEditor::explicar(QAction &accion, const QString &motivo)
{
    accion.setEnabled(motivo.isEmpty());
    accion.setToolTip(motivo);
    accion.setStatusTip(motivo);
}
