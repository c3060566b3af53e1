#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// The list of matching values a suggestion field offers: a frameless panel under the field, the
// highlighted entry filled with the accent colour. It never takes the focus, so the field keeps
// receiving the keys while it shows.
class ListaSugerencias : public QWidget
{
    Q_OBJECT

public:
    explicit ListaSugerencias(QWidget *padre);

    void mostrar(const QStringList &entradas, std::optional<int> resaltada);
    QStringList entradas() const { return m_entradas; }
    std::optional<int> resaltada() const { return m_resaltada; }
    // The area of entry `indice`, in the list's coordinates.
    QRect rectEntrada(int indice) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void elegida(int indice);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    int altoEntrada() const;
    int entradaEn(QPoint punto) const;

    QStringList m_entradas;
    std::optional<int> m_resaltada;
    int m_presionada = -1;
};
