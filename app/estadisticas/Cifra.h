#pragma once

#include <QWidget>

class QLabel;

// A figure tile: the figure in large tabular digits over its caption, on a faint rounded card.
// The caption wraps and is never cut; the tile is at least 84 pt high and takes the width it is
// offered.
class Cifra : public QWidget
{
    Q_OBJECT

public:
    static constexpr int altoMinimo = 84; // pt

    Cifra(const QString &valor, const QString &titulo, QWidget *padre = nullptr);

    QString valor() const;
    QString titulo() const;
    void ponerValor(const QString &valor);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLabel *m_valor;
    QLabel *m_titulo;
};
