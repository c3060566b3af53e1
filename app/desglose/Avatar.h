#pragma once

#include <QJsonObject>
#include <QWidget>

class VentanaEditor;

// The author's circle of a note or reply: 22 points across in the author's colour, with the
// initials in white, or "CV" in near black for the consultant.
class Avatar : public QWidget
{
    Q_OBJECT

public:
    Avatar(const QJsonObject &nota, const VentanaEditor &control, QWidget *padre = nullptr);
    void ponerNota(const QJsonObject &nota);
    QColor relleno() const;
    QString iniciales() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QJsonObject m_nota;
    const VentanaEditor &m_control;
};
