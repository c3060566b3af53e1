#pragma once

#include "almacen/Sincronizacion.h"
#include "inicio/EstadoCopia.h"
#include "inicio/PortadaGuion.h"
#include "servicio/RegistrosServicio.h"

#include <QObject>
#include <QRectF>
#include <QVariantAnimation>

#include <optional>

class QPainter;

// One script's card in the home grid: its thumbnail with the selection outline, the pin star and
// the storage badge, then its title and a line about it. The grid builds a card only when it
// comes into view; the card keeps what is its own (the pointer over it, with its animated lift,
// and the rename state) and paints itself where the grid says.
class TarjetaGuion : public QObject
{
    Q_OBJECT

public:
    // Pixel sizes, as the home's design gives them in device-independent points.
    static constexpr qreal anchoMinimo = 172;
    static constexpr qreal anchoMaximo = 230;
    static constexpr qreal separacion = 22;
    static constexpr qreal separacionFilas = 28;
    static constexpr qreal margenEsquina = 9;
    static constexpr qreal ladoEstrella = 26;

    // Where each part of a card of width `ancho` lies, from the card's top-left corner.
    struct Geometria
    {
        QRectF portada;
        QRectF titulo;
        QRectF meta;
        QRectF estrella;
        QRectF insignia;
        qreal alto = 0;
    };
    static Geometria geometria(qreal ancho);

    static QFont fuenteTitulo();
    static QFont fuenteMeta();

    // "Editor", "Comentador" or "Lector"; nothing for the owner and any other role.
    static QString rol(const QString &rol);
    // The line under the title: the role, then the unsent changes or else the last edit.
    static QString meta(const GuionResumen &guion,
                        const QMap<QString, Sincronizacion::EstadoCopia> &copias);

    TarjetaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                 bool conUbicacion, QObject *parent = nullptr);

    const GuionResumen &guion() const { return m_guion; }
    PortadaGuion &portada() { return m_portada; }
    bool conUbicacion() const { return m_conUbicacion; }

    bool encima() const { return m_encima; }
    // How far the hover lift has gone, from 0 to 1.
    qreal elevacion() const { return m_elevacion; }
    void setEncima(bool encima);

    bool editando() const { return m_editando; }
    void setEditando(bool editando);

    // The pin star shows while the script is pinned or the pointer is over the card.
    bool conEstrella(bool fijado) const { return fijado || m_encima; }

    void pintar(QPainter &pintor, const QPointF &origen, qreal ancho, const QPalette &paleta,
                bool seleccionada, bool fijada) const;

Q_SIGNALS:
    // Something the card shows changed: the grid repaints it.
    void cambiada();

private:
    GuionResumen m_guion;
    bool m_conUbicacion;
    PortadaGuion m_portada;
    QVariantAnimation m_animacion;
    qreal m_elevacion = 0;
    bool m_encima = false;
    bool m_editando = false;
};
