#pragma once

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

// The trash's "Vaciar papelera" button: red text and symbol on a pale red capsule at rest, white
// on solid red under the pointer. The change eases out over 0.15 s each way.
class BotonVaciar : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BotonVaciar(std::function<void()> accion, QWidget *parent = nullptr);

    bool encima() const { return m_encima; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    bool hitButton(const QPoint &punto) const override;

private:
    friend class tst_VistaPapelera;

    void setEncima(bool encima);

    std::function<void()> m_accion;
    bool m_encima = false;
    // 0 at rest, 1 under the pointer; the drawing blends between the two.
    qreal m_mezcla = 0;
    QVariantAnimation *m_animacion;
};
