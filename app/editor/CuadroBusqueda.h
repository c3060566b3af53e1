#pragma once

#include <QPointer>
#include <QWidget>

class Busqueda;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The find bar of an editor window: it shows the window's `Busqueda` while it is open, over the
// top-right corner of the pages. Return in the query moves to the next match, Shift+Return to
// the previous one, Escape anywhere in the bar closes it. A read-only script has no replace row.
class CuadroBusqueda : public QWidget
{
    Q_OBJECT

public:
    explicit CuadroBusqueda(Busqueda &busqueda, QWidget *padre = nullptr);

    void ponerSoloLectura(bool soloLectura);
    bool soloLectura() const { return m_soloLectura; }

    // "3 de 12", "Sin resultados", or nothing without a query.
    QString contador() const;

    QLineEdit *campo() const { return m_campo; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    void mostrarEstado();
    void pedirFoco();

    QPointer<Busqueda> m_busqueda;
    bool m_soloLectura = false;
    int m_pedidosVistos = 0;
    QToolButton *m_alternar;
    QLineEdit *m_campo;
    QLabel *m_contador;
    QToolButton *m_anterior;
    QToolButton *m_siguiente;
    QToolButton *m_cerrar;
    QWidget *m_filaReemplazo;
    QLineEdit *m_reemplazo;
    QPushButton *m_reemplazar;
    QPushButton *m_todo;
};
