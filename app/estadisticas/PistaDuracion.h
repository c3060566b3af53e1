#pragma once

#include "sesion/PuntoEstructura.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// One lane of a narrative structure along the duration bar, 12 pt high: a 6-pt capsule filled to
// `progreso` of its length with the lane's ranges as tinted bands, and a round marker for every
// point at its start. The bar runs from `margen` to the width less `margen`, so markers at 0 % and
// 100 % show whole, centred on its ends.
//
// Resting the pointer on a marker opens its card, which hangs below the bar over the window and
// never takes the pointer: clicks under it reach what lies beneath. Clicking a marker calls `irA`
// and changes nothing else.
class PistaDuracion : public QWidget
{
    Q_OBJECT

public:
    static constexpr int alto = 12; // pt
    static constexpr int margen = 10; // pt each side: half a marker's hover circle
    static constexpr int anchoTarjeta = 240; // pt

    PistaDuracion(CarrilEstructura carril, bool segunda, QWidget *padre = nullptr);
    ~PistaDuracion() override;

    const CarrilEstructura &carril() const { return m_carril; }
    bool segunda() const { return m_segunda; }

    // The share of the bar to fill; the bar's ends clip what lies beyond.
    double progreso() const { return m_progreso; }
    void ponerProgreso(double progreso);
    bool noche() const { return m_noche; }
    void ponerNoche(bool noche);
    // Points by which the card moves further down: the lanes drawn below this one.
    void ponerBajo(int bajo);
    // Sets the width of the bar itself; the widget is `margen` wider on each side.
    void ponerAnchoBarra(int ancho);

    // The bar's rectangle in this widget.
    QRectF barra() const;
    // The centre of a point's marker.
    QPointF centro(const PuntoEstructura &punto) const;
    // The point whose card is open.
    const std::optional<PuntoEstructura> &abierto() const { return m_abierto; }
    // The open card, while there is one.
    QWidget *tarjeta() const { return m_tarjeta; }

    std::function<void(const PuntoEstructura &)> irA;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Every change of the open card after the first display: whether one is open now.
    void alAbrir(bool abierto);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    // The markers whose hover circle holds the position, in lane order.
    QList<qsizetype> marcadoresEn(const QPointF &posicion) const;
    void seguirPuntero(const QList<qsizetype> &dentro);
    void abrir(const std::optional<PuntoEstructura> &punto);
    void mostrarTarjeta();
    void quitarTarjeta();

    CarrilEstructura m_carril;
    bool m_segunda = false;
    double m_progreso = 0;
    bool m_noche = false;
    int m_bajo = 0;
    int m_anchoBarra = 320;
    std::optional<PuntoEstructura> m_abierto;
    QSet<qsizetype> m_dentro;
    QPointer<QWidget> m_tarjeta;
};
