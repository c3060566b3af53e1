#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QShortcut;

// Says why the shortcut of a disabled command does nothing. Qt lets a disabled action's keys go
// by unheard; for each followed action this keeps a shortcut of the window on the same keys that
// is live only while the action is shown and disabled, and that puts the action's reason (its
// status tip) in the window's status bar, as hovering the entry in its menu does. The reason
// goes again after a few seconds. The standard editing keys (cut, copy, paste, select all) get no
// notice: where their entry cannot act they belong to the focused widget. Owned by the window.
class AvisoAtajos : public QObject
{
    Q_OBJECT

public:
    explicit AvisoAtajos(QMainWindow &ventana);
    ~AvisoAtajos() override;

    // Follows `accion` for as long as it lives: its keys, its state and its reason.
    void seguir(QAction &accion);

private:
    void actualizar(QAction *accion);
    void avisar(const QAction &accion);
    void dejar(QAction *accion);

    QMainWindow &m_ventana;
    QHash<QAction *, QList<QShortcut *>> m_atajos;
};
