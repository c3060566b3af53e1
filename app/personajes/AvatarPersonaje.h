#pragma once

#include <QString>
#include <QWidget>

// The round picture of a character: its initials on a grey circle. The photos of cast entries
// and the web address the core gives are not loaded in this version, so every character shows
// its initials.
class AvatarPersonaje : public QWidget
{
    Q_OBJECT

public:
    AvatarPersonaje(const QString &nombre, double tamano, QWidget *padre = nullptr);

    QString iniciales() const { return m_iniciales; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_iniciales;
    double m_tamano = 0;
};
