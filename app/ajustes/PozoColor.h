#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QColorDialog;

// A colour well: a button showing a swatch of its colour. A click opens the colour dialog
// (without opacity) on the well's window; the colour chosen there is announced through
// `colorElegido`, and the well shows it once its owner sets it back.
class PozoColor : public QPushButton
{
    Q_OBJECT

public:
    explicit PozoColor(QWidget *padre = nullptr);

    // What a well shows for a colour that is missing or cannot be read.
    static QColor gris();

    const QColor &color() const { return m_color; }
    void ponerColor(const QColor &color);
    // The dialog while it is open; nothing otherwise.
    QColorDialog *dialogo() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void colorElegido(const QColor &color);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void abrir();

    QColor m_color = gris();
    QPointer<QColorDialog> m_dialogo;
};
