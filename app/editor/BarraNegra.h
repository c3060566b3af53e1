#pragma once

#include <QWidget>

#include <optional>

class ControlEditor;
class QLabel;
class QPushButton;
class QToolButton;
class SesionGuion;

// The dark bar across the top of the editor window, 48 pt high. Left to right: the script's
// title; the notice that the user's access or the script's revision changed, with "Abrir la
// nueva" for a new revision; the people present in the script (five avatars at most, then "+N");
// the slot of the assistant's progress pills; the switch between editing and suggesting (shared,
// writable scripts only); the saved state, which also tells, without taking the keyboard, that
// the script's file (a local script's own, a cloud script's offline copy) could not be written,
// cut short with the whole reason in its tooltip when the bar has no room for it; and the chevron
// that hides or shows the tool bar and the duration bar for every editor window.
//
// It keeps no state of its own: it shows what the session, the controller and the window
// preferences hold, and follows their changes.
class BarraNegra : public QWidget
{
    Q_OBJECT

public:
    static constexpr int alto = 48; // pt
    static constexpr int maxAvatares = 5;

    BarraNegra(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

    // The slot the assistant's progress pills go into.
    QWidget *ranuraPastillas() const { return m_pastillas; }

    // The saved state the bar shows: the first that applies of "Sólo lectura", why the script's
    // file could not be written (`falloArchivo`), "Sin conexión", "Sin enviar" and "Guardado".
    static QString estadoGuardado(bool soloLectura, const std::optional<QString> &falloArchivo,
                                  bool sinConexion, bool sinEnviar);

Q_SIGNALS:
    // The chevron is about to flip "barrasOcultas": the window moves its bars with an animation.
    void alternandoBarras();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void mostrarTitulo();
    void mostrarAviso();
    void mostrarPresencia();
    void mostrarInterruptor();
    void mostrarEstado();
    void mostrarChevron();
    void abrirLaNueva();

    SesionGuion &m_sesion;
    ControlEditor &m_control;
    QLabel *m_titulo;
    QWidget *m_aviso;
    QLabel *m_textoAviso;
    QPushButton *m_abrirNueva;
    QWidget *m_presencia;
    QWidget *m_pastillas;
    QWidget *m_interruptor;
    QPushButton *m_editando;
    QPushButton *m_sugiriendo;
    QLabel *m_estado;
    QToolButton *m_chevron;
};
