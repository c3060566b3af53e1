#include "TablaEscenas.h"

#include "escenas/IndiceEscenas.h"
#include "texto/EstiloGuion.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int margenVertical = 6;
constexpr int margenFinal = 10;
// The chip: 4 pt wide, 3 pt from the top, bottom and leading edge, 5 pt before the number.
constexpr int anchoChip = 4;
constexpr int margenChip = 3;
constexpr int trasChip = 5;

} // namespace

void ModeloFilasEscenas::ponerFilas(const QList<FilaEscena> &filas)
{
    if (filas == m_filas)
        return;
    beginResetModel();
    m_filas = filas;
    endResetModel();
}

void ModeloFilasEscenas::ponerColores(const QMap<QString, QString> &colores)
{
    if (colores == m_colores)
        return;
    m_colores = colores;
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {rolColor});
}

void ModeloFilasEscenas::ponerSeleccionada(const std::optional<QString> &id)
{
    m_seleccionada = id;
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1));
}

QColor ModeloFilasEscenas::colorDe(const QString &clave) const
{
    const auto texto = m_colores.constFind(clave);
    if (texto == m_colores.cend())
        return QColor(Qt::gray);
    return EstiloGuion::color(*texto).value_or(QColor(Qt::gray));
}

int ModeloFilasEscenas::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

QVariant ModeloFilasEscenas::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const FilaEscena &fila = m_filas.at(indice.row());
    switch (rol) {
    case rolId:
        return fila.id;
    case rolColor:
        return colorDe(fila.clave);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return QStringList {fila.numero,
                            fila.prefijo,
                            fila.locacion,
                            fila.tiempo,
                            QString::number(fila.pagina),
                            IndiceEscenas::octavosTexto(fila.octavos)}
            .join(u' ');
    default:
        return {};
    }
}

QFont DelegadoFilaEscena::fuente()
{
    QFont fuente = QApplication::font();
    fuente.setPointSizeF(11);
    return fuente;
}

QSize DelegadoFilaEscena::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // One line of text between the paddings, and the divider line under it.
    return {200, QFontMetrics(fuente()).height() + 2 * margenVertical + 1};
}

void DelegadoFilaEscena::paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
                               const QModelIndex &indice) const
{
    const auto *modelo = qobject_cast<const ModeloFilasEscenas *>(indice.model());
    if (!modelo || indice.row() >= modelo->filas().size())
        return;
    const FilaEscena &fila = modelo->filas().at(indice.row());
    const QRect area = opcion.rect.adjusted(0, 0, 0, -1);
    pintor->save();
    if (modelo->seleccionada() == fila.id)
        pintor->fillRect(area, QColor(255, 149, 0, int(0.12 * 255)));

    QPainterPath chip;
    chip.addRoundedRect(QRectF(area.left() + margenChip, area.top() + margenChip, anchoChip,
                               area.height() - 2 * margenChip),
                        1.5, 1.5);
    pintor->setRenderHint(QPainter::Antialiasing);
    pintor->fillPath(chip, modelo->colorDe(fila.clave));

    const QFont normal = fuente();
    QFont negrita = normal;
    negrita.setWeight(QFont::DemiBold);
    pintor->setPen(opcion.palette.color(QPalette::Text));

    QRect celda = area.adjusted(0, margenVertical, -margenFinal, -margenVertical);
    int x = area.left() + margenChip + anchoChip + trasChip;
    auto escribir = [&](const QString &texto, int ancho, Qt::Alignment alineacion,
                        const QFont &letra, int margenDerecho = 0) {
        const QRect caja(x, celda.top(), ancho - margenDerecho, celda.height());
        pintor->setFont(letra);
        pintor->drawText(caja, int(alineacion | Qt::AlignVCenter),
                         QFontMetrics(letra).elidedText(texto, Qt::ElideRight, caja.width()));
        x += ancho;
    };
    const int fijos = anchoTiempo + anchoPagina + anchoOctavos;
    const int anchoLocacion
        = std::max(0, celda.right() + 1 - x - anchoNumero - anchoPrefijo - fijos);
    escribir(fila.numero, anchoNumero, Qt::AlignLeft, negrita);
    escribir(fila.prefijo, anchoPrefijo, Qt::AlignLeft, normal);
    escribir(fila.locacion, anchoLocacion, Qt::AlignLeft, normal);
    escribir(fila.tiempo, anchoTiempo, Qt::AlignLeft, normal);
    escribir(QString::number(fila.pagina), anchoPagina, Qt::AlignRight, normal, separacionNumeros);
    escribir(IndiceEscenas::octavosTexto(fila.octavos), anchoOctavos, Qt::AlignRight, normal);

    pintor->setPen(opcion.palette.color(QPalette::Mid));
    pintor->drawLine(opcion.rect.bottomLeft(), opcion.rect.bottomRight());
    pintor->restore();
}
