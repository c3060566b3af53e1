#include "Iconos.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace Iconos {

QIcon icono(const QString &simbolo, const QColor &tinte)
{
    const QString ruta = QStringLiteral(":/recursos/iconos/%1.svg").arg(simbolo);
    if (!QFile::exists(ruta))
        return {};
    QSvgRenderer dibujo(ruta);
    QIcon resultado;
    // Two densities, so the icon stays sharp on a high-density screen.
    for (const int lado : {16, 32}) {
        QPixmap mapa(lado, lado);
        mapa.fill(Qt::transparent);
        QPainter pintor(&mapa);
        dibujo.render(&pintor);
        // The drawing is black on clear: painting the tint over it keeps only its shape.
        pintor.setCompositionMode(QPainter::CompositionMode_SourceIn);
        pintor.fillRect(mapa.rect(), tinte);
        pintor.end();
        resultado.addPixmap(mapa);
    }
    return resultado;
}

} // namespace Iconos
