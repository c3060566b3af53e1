#pragma once

#include "MarcasCarril.h"

#include <QList>
#include <QWidget>

class QTextDocument;

// The key to the structure's marks: a paragraph per lane that has single moments, listing each
// mark as drawn (numbers for the first lane, letters for later ones) followed by its label, and
// the lane's name first when there are several lanes. It wraps to the width it is given.
class LeyendaPuntos : public QWidget
{
    Q_OBJECT

public:
    explicit LeyendaPuntos(QList<MarcasCarril> lineas, QWidget *padre = nullptr);

    const QTextDocument &documento() const { return *m_documento; }
    bool vacia() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    void componer();

    QList<MarcasCarril> m_lineas;
    QTextDocument *m_documento = nullptr;
};
