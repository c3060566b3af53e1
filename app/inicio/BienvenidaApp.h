#pragma once

#include <QWidget>

#include <functional>

class Cuenta;
class QLabel;
class QPushButton;
class QWidget;

// The first-run welcome laid over the whole home window while nobody is signed in and the user
// has not yet chosen to go on without an account: the application's name, four reasons to have
// an account, "Iniciar sesión" (Return) and "Continuar sin cuenta" (Escape), and a caption that
// follows the browser sign-in. There is no blur on this desktop: a translucent dark fill lies
// under the card instead.
class BienvenidaApp : public QWidget
{
    Q_OBJECT

public:
    BienvenidaApp(Cuenta &cuenta, std::function<void()> continuar, QWidget *parent = nullptr);

    // Fades out in 0.25 s and deletes itself.
    void desvanecer();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    friend class tst_Inicio;

    void actualizar();
    void continuar();

    Cuenta &m_cuenta;
    std::function<void()> m_continuar;
    QPushButton *m_iniciar = nullptr;
    QWidget *m_girador = nullptr;
    QLabel *m_persona = nullptr;
    QLabel *m_leyenda = nullptr;
    QPushButton *m_copiar = nullptr;
    bool m_saliendo = false;
};
