#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>

class QAction;
class QWidget;

// The commands of one editor window as `QAction`s, by name: what its menus, bars and keys reach.
// A sheet or a panel is a checkable action that is checked while it shows, as a dock's
// toggle-view action is: opening it is checking its action, and whatever closes it unchecks the
// action, so the window's open sheets are read off their actions and never kept apart. An
// action that cannot act is disabled and says why in its tooltip and its status tip.
//
// Each area of the window registers its own actions (the sheet host binds a sheet's factory to
// its action); a name registered twice gives the action first made, so the code that opens a
// sheet and the host that shows it can come in either order. Main thread only.
class AccionesEditor : public QObject
{
    Q_OBJECT

public:
    explicit AccionesEditor(QObject *padre = nullptr);
    ~AccionesEditor() override;

    // A sheet: checkable, unchecked until something opens it; choosing it opens it.
    QAction &hoja(const QString &nombre);
    // A panel beside the pages: checkable like a sheet; choosing it shows or hides it.
    QAction &panel(const QString &nombre);
    // A command: choosing it runs `hacer`. A name already registered keeps its first command.
    QAction &comando(const QString &nombre, std::function<void()> hacer);

    // The action registered as `nombre`, or null.
    QAction *accion(QStringView nombre) const;
    // Every action, in the order they were registered.
    const QList<QAction *> &todas() const { return m_acciones; }

    // What choosing `nombre` in a menu does: a sheet opens (or stays open), a panel shows or
    // hides, a command runs; nothing while the registering area gives a reason. A panel or a
    // command is triggered, so it does nothing while disabled, and a panel's owner can tell the
    // user's choice (`triggered`) from an opening in code (`toggled` only). A name nobody
    // registered yet opens as a sheet, which shows once its area registers it.
    void elegir(const QString &nombre);

    // Opens the sheet or panel `nombre` (it stays open when it was), or closes it; only
    // `toggled` tells.
    void abrir(const QString &nombre);
    void cerrar(const QString &nombre);
    bool abierta(QStringView nombre) const;

    // Gives `hoja`, a sheet over the window that edits the script (a board), the window's undo
    // and redo: their keys reach the script's history while the sheet is in front, through the
    // same actions as the window's Edit menu.
    void prestarHistorial(QWidget &hoja) const;

    // Why the area that registered `nombre` cannot perform it at all (a tool this build does not
    // have yet); empty clears it. The action is disabled with that reason, and the menus that
    // show it keep it so whatever else they decide.
    void ponerMotivo(const QString &nombre, const QString &motivo);
    QString motivo(QStringView nombre) const;

    // Enables `accion` when `motivo` is empty; otherwise disables it and gives the reason as its
    // tooltip and status tip, which the menus and the window's status bar show.
    static void explicar(QAction &accion, const QString &motivo);

Q_SIGNALS:
    void registrada(QAction *accion);

private:
    QAction &registrar(const QString &nombre);

    QList<QAction *> m_acciones;
    QSet<const QAction *> m_paneles;
    QHash<const QAction *, QString> m_motivos;
};
