#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>

class Corvalis;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The search bar under the consultant's header: the field, how many occurrences there are and
// which one is current, previous, next and close. Return in the field goes to the next
// occurrence and Shift+Return to the previous one; Escape anywhere in the bar closes it, which
// clears the search. The field takes the focus 80 ms after the bar shows. It keeps nothing of its
// own: the text, the current occurrence and the open flag live in `Corvalis`.
class BuscarCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr int anchoCuenta = 56;
    static constexpr std::chrono::milliseconds esperaFoco {80};

    explicit BuscarCV(Corvalis &cv, QWidget *padre = nullptr);

    // One step through the occurrences, +1 or -1, round from the last to the first and back;
    // nothing without occurrences.
    void mover(int paso);

    QLineEdit *campo() const { return m_campo; }
    QLabel *cuenta() const { return m_cuenta; }
    QAbstractButton *anterior() const { return m_anterior; }
    QAbstractButton *siguiente() const { return m_siguiente; }
    QAbstractButton *cerrar() const { return m_cerrar; }

    // The count for `busqueda` with `n` occurrences, `coincidencia` current: nothing for a blank
    // search, "Nada" without occurrences, else "2 de 7". A current one past a list that shrank
    // reads as the last.
    static QString textoCuenta(const QString &busqueda, int coincidencia, qsizetype n);

protected:
    void showEvent(QShowEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrar();
    void cerrarBusqueda();

    QPointer<Corvalis> m_cv;
    QLineEdit *m_campo;
    QLabel *m_cuenta;
    QAbstractButton *m_anterior;
    QAbstractButton *m_siguiente;
    QAbstractButton *m_cerrar;
};
