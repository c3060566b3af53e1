#pragma once

#include "inicio/Arrastrable.h"
#include "servicio/RegistrosServicio.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>

class CampoNombre;
class TarjetaGuion;

// The home's grid of script cards. Its columns adapt to the width: as many as fit at 172 points
// with 22 between them, each widened up to 230, the grid held at the leading edge; rows stand 28
// apart. Only the cards in view are built and painted, so a library of thousands scrolls as
// lightly as one of ten.
//
// A click opens the script (with Ctrl held, it toggles the script in the selection instead); the
// star pins and unpins without opening; the context menu is the card menu, whose "Renombrar…"
// puts the rename field over the title; a local script's card can be dragged onto a folder.
class Cuadricula : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Arrastrar = std::function<bool(QWidget *, const QString &, const QPixmap &)>;

    explicit Cuadricula(QWidget *parent = nullptr);
    ~Cuadricula() override;

    // The scripts in the order given, each with its project; `conUbicacion` is passed on to each
    // card's storage badge.
    void setGuiones(const QList<GuionResumen> &guiones, const QHash<QString, Proyecto> &proyectoDe,
                    bool conUbicacion);

    qsizetype cantidad() const { return m_guiones.size(); }
    const GuionResumen &guion(qsizetype indice) const { return m_guiones.at(indice); }
    bool conUbicacion() const { return m_conUbicacion; }

    int columnas() const { return m_columnas; }
    qreal anchoColumna() const { return m_anchoColumna; }
    // The card of index `indice`, in the coordinates of the scrolled content.
    QRectF celda(int indice) const;
    // The index of the card under a point of the viewport; -1 over the gaps.
    int indiceEn(const QPoint &punto) const;
    // A card already built; null when it never came into view.
    TarjetaGuion *tarjeta(const QString &id) const;
    int tarjetasConstruidas() const { return int(m_tarjetas.size()); }

    // Opens the rename field over the card's title.
    void renombrar(const QString &id);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    bool viewportEvent(QEvent *evento) override;

private:
    friend class tst_Cuadricula;

    void disponer();
    qreal altoFila() const;
    QPointF origen(int indice) const;
    TarjetaGuion &construir(int indice);
    void ponerEncima(int indice);
    void colocarCampo();
    void terminarCampo();

    QList<GuionResumen> m_guiones;
    QHash<QString, Proyecto> m_proyectoDe;
    bool m_conUbicacion = false;
    int m_columnas = 1;
    qreal m_anchoColumna = 172;
    std::unordered_map<QString, std::unique_ptr<TarjetaGuion>> m_tarjetas;
    QString m_encima;
    int m_pulsada = -1;
    QPoint m_puntoPulsado;
    bool m_sobreEstrella = false;
    QPointer<CampoNombre> m_campo;
    QString m_editando;
    Arrastrar m_arrastrar = Arrastrable::arrastrar;
};
