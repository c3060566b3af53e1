#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A small slider with an amber fill: a 4-pt track inset by half the thumb at each end, the filled
// part up to the thumb and a 14-pt round thumb with a faint shadow. A press anywhere on it, and
// every move of the pointer while pressed, sets the value under the pointer snapped to `paso`;
// assistive technology sees one element whose increase and decrease actions move it by `paso`
// within the range. What it is called and how its value reads belong to the owner: the name is
// the widget's accessible name, the value the owner's text for it (the number itself until the
// owner gives one).
class DeslizadorAmbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal diametro = 14; // pt, the thumb

    DeslizadorAmbar(double minimo, double maximo, double paso, const QColor &ambar,
                    QWidget *padre = nullptr);

    double valor() const { return m_valor; }
    // Shows `valor` without announcing it: the owner sets what it already holds.
    void ponerValor(double valor);
    double minimo() const { return m_minimo; }
    double maximo() const { return m_maximo; }
    double paso() const { return m_paso; }

    // The track's length and where the thumb's centre stands along the widget, in its own
    // coordinates.
    qreal largoPista() const;
    qreal centroPulgar() const;

    // A step up or down, kept within the range, as the accessibility actions take it.
    void avanzar(int pasos);
    // Sets `valor` as the user's choice, and announces it.
    void elegir(double valor);

    // How assistive technology reads a value.
    void ponerTextoValor(std::function<QString(double)> texto);
    QString textoValor() const;
    // A value read as a whole percent: 87.9 is "87%".
    static QString porcentaje(double valor);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user moved the slider to `valor`.
    void valorElegido(double valor);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;

private:
    void arrastrar(qreal x);

    double m_minimo;
    double m_maximo;
    double m_paso;
    QColor m_ambar;
    double m_valor;
    std::function<QString(double)> m_textoValor;
};
