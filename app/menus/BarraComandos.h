#pragma once

#include "menus/EjecutarMenu.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class AccionesEditor;
class ControlEditor;
class ElementosMenuEditor;
class MenusDeLaVistaWeb;
class MenusDelEditorNativo;
class AnfitrionWeb;
class QAction;
class QEvent;
class QMainWindow;
class QMenu;

// The menu bar of a window that has one, built from what the window shows: a native editor (its
// controller) or nothing of its own (the home window). The application's own commands stay;
// what depends on the window changes in place when the window's content, the account's token or
// the saving mode changes:
//
// - "Archivo": "Nuevo guion" (signed out, the script is made on this computer), the
//   "Abrir" submenu (only without an editor), "Guiones", then with an editor "Guardar" and the
//   editor's file entries, without one the sign-in or sign-out entry; "Ajustes…" and "Salir".
// - "Edición": the editor's entries, or plain undo and redo for the focused text field.
// - The editor's five menus while there is an editor; "Ayuda" last.
//
// While the editor is in focus mode the bar folds to no height unless the focus mode's bars are
// shown for the moment; folded, not hidden, so its shortcuts keep working.
//
// F10 opens the first menu; Alt with a menu's underlined letter opens that menu.
//
// The view commands ("Recargar", "Tamaño real", "Acercar", "Alejar") are the window's own
// actions, reached by their shortcuts only: the bar shows no view menu.
class BarraComandos : public QObject
{
    Q_OBJECT

public:
    // What the commands ask of the application.
    struct Aplicacion
    {
        EjecutarMenu::AbrirVentana abrirVentana;
        std::function<void()> abrirAjustes;
        std::function<void()> salir;
    };

    // Fills `ventana`'s menu bar and gives the window its view actions; owned by the window.
    BarraComandos(QMainWindow &ventana, Aplicacion aplicacion);
    ~BarraComandos() override;

    ControlEditor *control() const;
    // The controller of the native editor the window shows, or null when it shows none.
    void setControl(ControlEditor *control);

    AnfitrionWeb *navegador() const;
    // The web host the window shows, or null. With one, File and Edit take the web app's
    // "menuArchivo" (without the entries the bar already has) and "menuEdicion" when it declares
    // them, its first six other menus follow Edit, "Recargar" reloads its page and the zoom
    // entries act on the page.
    void setNavegador(AnfitrionWeb *navegador);

    // Reads the account's token and the saving mode afresh. The bar does so by itself when the
    // token changes, when its window becomes active and when "Archivo" opens: the saving mode is
    // a user default that announces no change.
    void actualizar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void crearArchivo();
    void crearEdicion();
    QMenu *crearAyuda();
    void crearVista();
    // The bar's first menu, opened as its letter opens it.
    void abrirPrimerMenu();
    // A disabled command's shortcut says why in the status bar, as its menu entry does.
    void avisarAtajos();
    void cambiarZoom(const std::function<double(double)> &paso);
    void cambiarZoomWeb(const std::function<double(double)> &paso);
    void mostrarMenusWeb();
    void acercaDe();
    void seguirEnfoque();

    QPointer<QMainWindow> m_ventana;
    Aplicacion m_aplicacion;
    // The commands that need no editor window ("nuevoGuion", "guiones", "modoNoche",
    // "barraMinutos"), object name "accionesGenerales".
    AccionesEditor *m_generales;
    QPointer<ControlEditor> m_control;
    QList<QMetaObject::Connection> m_conexionesEnfoque;

    QAction *m_nuevoGuion = nullptr;
    QAction *m_abrir = nullptr;
    QAction *m_guardar = nullptr;
    QAction *m_sesion = nullptr;
    ElementosMenuEditor *m_archivoEditor = nullptr;
    QAction *m_deshacer = nullptr;
    QAction *m_rehacer = nullptr;
    ElementosMenuEditor *m_edicionEditor = nullptr;
    MenusDelEditorNativo *m_menusEditor = nullptr;
    QAction *m_recargar = nullptr;
    QMenu *m_archivo = nullptr;
    QMenu *m_edicion = nullptr;
    QPointer<AnfitrionWeb> m_navegador;
    QMetaObject::Connection m_conexionMenusWeb;
    MenusDeLaVistaWeb *m_menusWeb = nullptr;
    // Hold the web app's File and Edit entries, which also show in the bar's own menus.
    QPointer<QMenu> m_archivoWeb;
    QPointer<QMenu> m_edicionWeb;
};
