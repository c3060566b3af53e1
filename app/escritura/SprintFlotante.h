#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class EscrituraGuion;
class QPropertyAnimation;
class QToolButton;

// The floating sprint panel: a dark capsule in one corner of the text area with a ring of the
// time spent, the time left, the words counted and four buttons; collapsed, the ring alone.
// It covers the text area but takes clicks only on its capsule (its mask), so every other click
// reaches the text. A drag of 4 points or more moves it; on release it settles into the nearest
// corner, which is stored in the sprint preferences.
class SprintFlotante : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPointF desplazamiento READ desplazamiento WRITE setDesplazamiento)

public:
    SprintFlotante(EscrituraGuion *escritura, QWidget *areaTexto);

    QPointF desplazamiento() const { return m_desplazamiento; }
    void setDesplazamiento(QPointF desplazamiento);
    // Where the capsule is drawn now, in this widget's coordinates (without the drag's scale).
    QRectF capsula() const;
    bool contraido() const;
    // Focus mode shows no panel.
    void permitir(bool permitido);

    // The corner a drag ends in, from the container's corner the panel rests in and the drag's
    // translation: a point exactly at the middle goes down and to the right.
    static QString esquinaTrasArrastre(const QString &esquina, QPointF traslacion, QSizeF area);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    friend class tst_VistasSprint;

    void actualizar();
    void colocar();
    QSizeF tamanoCapsula() const;
    QToolButton *boton(const QString &icono, const QString &ayuda, std::function<void()> accion);
    QString tiempoTexto() const;
    QString cuentaTexto() const;
    double restante() const;

    QPointer<EscrituraGuion> m_escritura;
    QPointF m_desplazamiento;
    bool m_permitido = true;
    bool m_arrastrando = false;
    std::optional<QPointF> m_presion;
    QPropertyAnimation *m_animacion;
    QToolButton *m_pausa;
    QList<QToolButton *> m_botones;
};
