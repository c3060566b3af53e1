#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Titles drawn on thumbnails: wrapped into a few lines, the font shrunk step by step down to
// 70 % of its size until the text fits, and only then the last allowed line elided. Qt has no
// shrink-to-fit text of its own.
namespace TextoAjustado {

// The smallest share of the font size tried before the text is cut.
constexpr qreal reduccionMinima = 0.7;

// Each "_" followed by a zero-width space, so a title like mi_guion_final may break there.
QString conCortes(const QString &titulo);

struct Ajuste
{
    QFont fuente;
    QStringList lineas;
    qreal interlineado = 0;

    qreal alto() const { return lineas.size() * interlineado; }
};

// The lines `texto` takes at `ancho` in at most `maximoLineas`, shrinking `fuente` as needed.
Ajuste ajustar(const QString &texto, QFont fuente, qreal ancho, int maximoLineas);

// Draws the lines from the top of `marco`, each aligned as `alineacion` says horizontally.
void dibujar(QPainter &pintor, const QRectF &marco, const Ajuste &ajuste, Qt::Alignment alineacion);

} // namespace TextoAjustado
