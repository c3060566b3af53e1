#pragma once

#include <QPointer>
#include <QWidget>

class Nexvia;
class QAction;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

// The notice that a finished job left results to review, laid over the bottom centre of the
// editor's content. It stands while the assistant raises `avisoListo` and results are pending,
// fading in and out; its button opens the review, its close mark only lowers the flag.
class AvisoListoIa : public QWidget
{
    Q_OBJECT

public:
    enum class Tipo { sugerencias, revision, scriptDays };

    // `revisar` is the window's action of the review sheet, which the button opens.
    AvisoListoIa(Nexvia &fa, QAction &revisar, QWidget *padre = nullptr);

    // Whether the notice stands (it may still be fading in); false from the moment it starts to
    // fade out.
    bool mostrado() const { return m_mostrado; }
    // What the results are: a revision's whenever there is a revision record; script days only
    // when they are all there is; suggestions otherwise.
    Tipo tipo() const;

    // As wide as it may be, within its parent; as high as its text then needs.
    QSize sizeHint() const override;

Q_SIGNALS:
    // It came or started to go: the window places it again.
    void mostradoCambiado();

private:
    friend class tst_AvisoListoIa;

    void refrescar();

    QPointer<Nexvia> m_fa;
    QPointer<QAction> m_revisar;
    QWidget *m_tarjeta = nullptr;
    QLabel *m_mensaje = nullptr;
    QPushButton *m_boton = nullptr;
    QToolButton *m_cerrar = nullptr;
    QGraphicsOpacityEffect *m_opacidad = nullptr;
    QPropertyAnimation *m_fundido = nullptr;
    bool m_mostrado = false;
};
