#pragma once

#include <QJsonArray>
#include <QList>
#include <QWidget>

class QLabel;

// A numbered list of moments, 4 apart: each row its number ("1.", "2.", …), the "linea" label on
// a grey capsule when it has one, and its "titulo" followed by " — " and its "descripcion" when
// it has one. The texts can be selected and copied. An entry that is not a record is left out.
class MomentosCV : public QWidget
{
    Q_OBJECT

public:
    explicit MomentosCV(const QJsonArray &momentos, QWidget *padre = nullptr);

    // What one row shows; `linea` is null without a label.
    struct Fila
    {
        QLabel *numero = nullptr;
        QLabel *linea = nullptr;
        QLabel *texto = nullptr;
    };
    const QList<Fila> &filas() const { return m_filas; }

private:
    QList<Fila> m_filas;
};
