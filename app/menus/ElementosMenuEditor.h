#pragma once

#include "menus/ElementoMenuEditor.h"
#include "web/Atajo.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class AccionesEditor;
class ControlEditor;
class QAction;
class QMenu;
class QWidget;
class SesionGuion;

// The menu items of a list of editor menu entries, in a `QMenu` of the caller's: file entries
// that do not fit the user's role are hidden, six titles follow the editor's state, the entries
// that need the service are disabled for a local script, and so is what this build cannot do
// yet (the reason the registering area gives its action); a disabled item says why in its tooltip
// and status tip. A chosen entry goes to `EjecutarMenu::ejecutar`.
//
// An entry names a registered action (a command, a sheet, a panel): its item stands for the
// controller's action of that name, or the application's in `generales` when the window has none
// (`EjecutarMenu::accion`), as an action manager's proxy does for the action of the context in
// front: choosing the item chooses the action (`AccionesEditor::elegir`), and the item's text,
// state and reason are written on the action too, so the registry holds them.
//
// The items are made once and kept up to date in place: on a new menu signature
// (`RefrescoMenus`), a switch of "barraMinutos", a change of the controller's toggles or of its
// session's role, read-only state, revision or settings, whenever the keyboard focus moves (the
// clipboard entries act only in the script's pages and in text fields), and every time the menu
// opens (the bookmark title follows the caret, the clipboard entries the selection and the
// clipboard). A disabled or hidden item's shortcut does not fire.
class ElementosMenuEditor : public QObject
{
    Q_OBJECT

public:
    // What the items read of the editor, gathered once per update.
    struct Contexto
    {
        bool hayControl = false;
        bool esDueno = true;
        bool mostrarBarraFormato = false;
        bool hayMarcadorEnCursor = false;
        bool indiceMostrado = false;
        // Of the controller's session; meaningful only when there is one.
        bool haySesion = false;
        bool soloLectura = false;
        bool esLocal = false;
        bool notasVisibles = true;
        bool revisionActiva = false; // a revision colour, not paused
        // The user default "barraMinutos".
        bool barraMinutos = true;
        // For the clipboard entries: the keyboard is in the script's pages, or in a text field
        // outside them (`CampoDeTexto`); text is selected in whichever it is, that one takes
        // edits, and the clipboard holds text to paste.
        bool guionEnFoco = false;
        bool campoEnFoco = false;
        bool haySeleccion = false;
        bool guionEditable = true;
        bool campoEditable = true;
        bool hayTextoParaPegar = false;

        // `teclado` is the widget the keyboard is in for the menus' sake (see `m_teclado`).
        static Contexto de(const ControlEditor *control, QWidget *teclado);
    };

    // One entry as shown. `titulo` is the translation key; the item shows its translation.
    // `motivo` says why a disabled entry is disabled (`MotivosMenu`), and is empty otherwise.
    struct Item
    {
        bool mostrado = true;
        QString titulo;
        bool habilitado = true;
        std::optional<Atajo> atajo;
        QString motivo;

        bool operator==(const Item &) const = default;
    };

    // The rule for one entry in a given state; the one place the menus decide.
    static Item item(const ElementoMenuEditor &elemento, const Contexto &contexto);

    // Adds one item per entry to `menu`, before `antes` (at the end when null); submenus become
    // submenus of `menu`. The entries must outlive this object (the tables do), and `generales`,
    // the application's commands that need no window (may be null), too.
    ElementosMenuEditor(QMenu &menu, const std::vector<ElementoMenuEditor> &elementos,
                        AccionesEditor *generales, QAction *antes = nullptr);
    ~ElementosMenuEditor() override;

    ControlEditor *control() const;
    // The controller the entries act on and read; null when no native editor is in front.
    void setControl(ControlEditor *control);

    // Hides every item (for a menu that shows these entries only with an editor) or shows them
    // again as the rule says.
    void setPresentes(bool presentes);

    // The items made for the top level of the list, in order.
    const QList<QAction *> &acciones() const { return m_acciones; }
    // Every item that an entry can be chosen from, submenus' included, in order.
    QList<QAction *> elegibles() const;

    // Reads the editor's state afresh and updates every item.
    void actualizar();

private:
    struct Entrada
    {
        const ElementoMenuEditor *elemento;
        QAction *accion;
        bool primerNivel;
    };

    void agregar(QMenu &menu, const std::vector<ElementoMenuEditor> &elementos, QAction *antes,
                 bool primerNivel);
    void elegir(const ElementoMenuEditor &elemento);
    void seguirSesion(SesionGuion *sesion);
    // Why the entry cannot act at all in this build: the reason the registering area gives its
    // action. Empty when it can.
    QString faltante(const ElementoMenuEditor::Tipo &tipo) const;
    // The action that a registered entry stands for, the window's or the application's, or null.
    QAction *registrada(const ElementoMenuEditor::Tipo &tipo) const;

    // Where the keyboard is, as the clipboard entries read it: the focus widget, except that a
    // menu bar (or menu) taking the keyboard for its own navigation, after Escape out of an open
    // menu say, leaves it where it was, in the widget the bar gives it back to.
    QPointer<QWidget> m_teclado;
    QPointer<AccionesEditor> m_generales;
    QPointer<ControlEditor> m_control;
    QPointer<SesionGuion> m_sesion;
    QList<QMetaObject::Connection> m_conexionesControl;
    QList<QMetaObject::Connection> m_conexionesSesion;
    QList<Entrada> m_entradas;
    QList<QAction *> m_acciones;
    bool m_presentes = true;
};
