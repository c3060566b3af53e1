#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The login screen that covers a web view while its host needs a session: the application's
// icon and name, the service's address when it is not production, one button ("Entrar" while
// the account holds a token, "Iniciar sesión" otherwise), a hint that follows the browser login,
// the sign-in address to copy while an attempt is open, and the account's error in red. It follows
// the account by itself.
class PantallaInicioSesion : public QWidget
{
    Q_OBJECT

public:
    explicit PantallaInicioSesion(std::function<void()> accion, QWidget *padre = nullptr);

    QPushButton *boton() const { return m_boton; }

private:
    void actualizar();

    std::function<void()> m_accion;
    QLabel *m_servidor = nullptr;
    QPushButton *m_boton = nullptr;
    QLabel *m_pista = nullptr;
    QPushButton *m_copiar = nullptr;
    QLabel *m_error = nullptr;
};
