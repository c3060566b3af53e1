#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The few pieces every part of the character sheet is drawn with, so the head, the sections and
// their editor boxes read alike: text in the sheet's sizes, link-style buttons, the remove
// button and the rounded boxes.
namespace EstiloFicha {

// Sizes relative to the body font, after the platform's text styles.
inline constexpr double titulo3 = 1.4;
inline constexpr double subtitulo = 0.95;
inline constexpr double llamada = 1.0;
inline constexpr double pie = 0.85;
inline constexpr double pieMenor = 0.8;

QLabel *texto(const QString &contenido, double escala, QWidget *padre, bool secundario = false);
// A section heading, bold.
QLabel *encabezado(const QString &contenido, QWidget *padre);
QPushButton *enlace(const QString &titulo, const char *nombre, QWidget *padre);
// The borderless "xmark" button that removes a row.
QPushButton *quitar(const QString &ayuda, QWidget *padre);
// A box with 10 points inside: filled orange at 8 %, outlined with an orange dashed line, or
// filled light grey as the editor of a new moment or relation.
enum class Caja { propuestas, propuesta, editor };
QFrame *caja(Caja tipo, QWidget *padre);
// A one-line error text in red, hidden while empty.
QLabel *error(const QString &contenido, QWidget *padre);

// The right-aligned "Cancelar" and "Añadir" row under the editor of a new moment or relation;
// neither button takes Return.
struct BotonesBorrador
{
    QHBoxLayout *fila;
    QPushButton *cancelar;
    QPushButton *anadir;
};
BotonesBorrador botonesBorrador(QWidget *padre);

} // namespace EstiloFicha
