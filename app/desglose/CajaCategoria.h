#pragma once

#include <QColor>
#include <QWidget>

class CampoConSugerencias;
class QVBoxLayout;

// One category's box in the breakdown sheets: a faint rounded outline, a capsule in the
// category's colour and its name, then rows its owner fills, then the owner's adding field.
class CajaCategoria : public QWidget
{
    Q_OBJECT

public:
    CajaCategoria(const QString &categoria, const QColor &color, int altoMinimo,
                  CampoConSugerencias *agregar, QWidget *padre = nullptr);

    const QString &categoria() const { return m_categoria; }
    CampoConSugerencias *agregar() const { return m_agregar; }
    // Empties the rows. A click on a row's own button may have started the refresh: the old rows
    // go once that click is over.
    void vaciar();
    void agregarFila(QLayout *fila);
    // Shows the header, the rows and the field, or leaves the box empty.
    void ponerContenidoVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_categoria;
    QWidget *m_contenido;
    QVBoxLayout *m_filas;
    CampoConSugerencias *m_agregar;
};
