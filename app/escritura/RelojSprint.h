#pragma once

#include <QPointer>
#include <QWidget>

class EscrituraGuion;
class QLabel;
class QToolButton;

// The sprint clock: a capsule with the time left, the words counted and the sprint's controls.
// In the tool bar it shows while the sprint is shown anchored; forced (focus mode) it shows
// whatever display the sprint has. A hidden or ended sprint shows no clock.
class RelojSprint : public QWidget
{
    Q_OBJECT

public:
    RelojSprint(EscrituraGuion *escritura, bool forzado, QWidget *padre = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void actualizar();

    QPointer<EscrituraGuion> m_escritura;
    bool m_forzado;
    bool m_pausado = false;
    QLabel *m_icono;
    QLabel *m_tiempo;
    QLabel *m_cuenta;
    QToolButton *m_pausa;
    QToolButton *m_menu;
};
