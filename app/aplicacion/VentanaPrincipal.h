#pragma once

#include <QMainWindow>
#include <QString>

#include <optional>

class ControlEditor;
class AnfitrionWeb;
class EditorNativo;
class QAction;
class QToolBar;
class QCloseEvent;

// The main window "principal" (1180 × 820). It shows what the navigation state has chosen:
// the home window while no script is chosen, otherwise the chosen script in the native editor
// or, when web editing is on, in the service's web editor. It only reads `Navegacion` and
// reacts to it; a change of what is shown discards the old content with all its state. A native
// editor is asked first (`EditorNativo::dejar`): one whose changes could not be kept stays, and
// the navigation is put back to its script. The same question answers the navigation's
// `dejarGuion`, asked before a new script is made to take its place.
//
// Closing it asks to quit the application (`cierrePedido`): the window stays open until the
// open scripts have agreed.
class VentanaPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit VentanaPrincipal(QWidget *parent = nullptr);

    // What the content is: empty for the home window, "web-" and the code for the web editor, the
    // code for the native editor.
    const QString &identidad() const { return m_identidad; }

    // The toolbar's buttons: back to the scripts while a script is shown, and reload the library
    // while the home is. The toolbar hides while the editor shown is in focus mode with its bars
    // away.
    QAction *accionGuiones() const { return m_guiones; }
    QAction *accionActualizar() const { return m_actualizar; }

    // The controller of the native editor being shown, or none (the home window, the web
    // editor). The menu bar's editor menus act on it.
    ControlEditor *controlEditor() const;

    // The host of the web editor being shown, or none. The menu bar shows its menus.
    AnfitrionWeb *navegador() const;

Q_SIGNALS:
    void cierrePedido();
    // The content changed to or from a native editor or the web editor, or the script finished
    // opening: what `controlEditor` or `navegador` gives, or what its session holds, may be new.
    void editorCambiado();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void mostrar();
    void actualizarBarra();
    void volverA(const EditorNativo &editor);
    QWidget *crearContenido(const std::optional<QString> &guion, bool web);

    QString m_identidad;
    bool m_conContenido = false;
    QToolBar *m_barra = nullptr;
    QAction *m_guiones = nullptr;
    QAction *m_actualizar = nullptr;
};
