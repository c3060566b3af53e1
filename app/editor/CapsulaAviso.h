#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The brief notice of an editor window: one line of white 12-pt text on a dark grey capsule
// (sRGB 0.1 at 0.92 opacity), 14 pt of padding at the sides and 9 above and below; a text wider
// than the row it floats over wraps onto more lines. It fades in when a text arrives and fades
// out, then hides, when the text goes. Its owner places it.
class CapsulaAviso : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fundido = 200; // ms

    explicit CapsulaAviso(QWidget *padre = nullptr);

    const QString &texto() const { return m_texto; }
    void mostrar(const std::optional<QString> &texto);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void fundir(double hasta);

    QString m_texto;
    QGraphicsOpacityEffect *m_opacidad;
    QPropertyAnimation *m_animacion;
};
