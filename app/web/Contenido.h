#pragma once

#include <QPointer>
#include <QWidget>

class Navegador;
class PantallaInicioSesion;

// What a window showing the web app holds: the host's web view, covered by the login screen
// while the host needs a session. The window's title follows the host's; a notice of the host
// shows as a window-modal "Tavorline" alert and is cleared when the alert closes; when a browser
// login stores a new token, a host that needs a session signs in again at its last page.
class Contenido : public QWidget
{
    Q_OBJECT

public:
    explicit Contenido(Navegador &navegador, QWidget *padre = nullptr);
    ~Contenido() override;

    Navegador &navegador() const;
    PantallaInicioSesion *pantalla() const { return m_pantalla; }
    // The alert showing the host's notice, if one is open.
    QWidget *alerta() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void seguirSesion();
    void mostrarAviso();
    void ponerTitulo();

    QPointer<Navegador> m_navegador;
    PantallaInicioSesion *m_pantalla = nullptr;
    QPointer<QWidget> m_alerta;
};
