#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QPushButton;

// The settings window's content: the appearance, the interface language with its restart
// offer, the local storage options and the account's sign-in button. Each change is stored at
// once.
class AjustesGenerales : public QWidget
{
    Q_OBJECT

public:
    explicit AjustesGenerales(QWidget *parent = nullptr);

    // The fixed width of the window.
    static constexpr int ancho = 480;

Q_SIGNALS:
    // "Reiniciar ahora": the application should quit and start again.
    void reinicioPedido();

private:
    void elegirApariencia(int indice);
    void elegirIdioma(int indice);
    void actualizarCuenta();

    QButtonGroup *m_apariencia = nullptr;
    QComboBox *m_idioma = nullptr;
    QString m_idiomaElegido;
    QWidget *m_reinicio = nullptr;
    QPushButton *m_cuenta = nullptr;
};
