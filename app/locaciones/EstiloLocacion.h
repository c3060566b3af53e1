#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QWidget;

// The few text styles and helpers the location views share: captions in the secondary colour,
// fonts scaled after the platform's text styles, and the trimming the forms apply.
namespace EstiloLocacion {

// The font at `escala` times its size (caption 0.85, caption 2 0.8), with the given weight.
QFont escalada(const QFont &base, double escala, QFont::Weight peso = QFont::Normal);

QColor conOpacidad(QColor color, double opacidad);
// Secondary text: the palette's placeholder colour. Tertiary: the text colour at 35 %.
QColor secundario(const QWidget *widget);
QColor terciario(const QWidget *widget);

// A caption in the secondary colour, at `escala` of the body size.
QLabel *rotulo(const QString &texto, double escala, QWidget *padre,
               QFont::Weight peso = QFont::Normal);

// Spaces and tabs off both ends; other white space (a line break) stays.
QString sinEspacios(const QString &texto);

// A widget drawn as a rounded rectangle of the text colour at `opacidad` behind its children: the
// summary cards and the list's background.
class Fondo : public QWidget
{
public:
    Fondo(double radio, double opacidad, QWidget *padre = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_radio;
    double m_opacidad;
};

} // namespace EstiloLocacion
