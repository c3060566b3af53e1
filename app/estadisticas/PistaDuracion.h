#pragma once

#include "estadisticas/BibliotecaEstructuras.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// One lane of a narrative structure across the duration bar, 12 pt high: a track filled to
// `progreso` of its length, and the lane's points placed by their percentages of the running time.
// Resting the pointer on a point opens its balloon (its label and description) below the track;
// clicking it calls `irA` with the point.
class PistaDuracion : public QWidget
{
    Q_OBJECT

public:
    static constexpr int alto = 12; // pt

    PistaDuracion(CarrilEstructura carril, bool segunda, QWidget *padre = nullptr);
    ~PistaDuracion() override;

    const CarrilEstructura &carril() const { return m_carril; }
    bool segunda() const { return m_segunda; }

    // 0 to 1; a value outside is limited to it.
    double progreso() const { return m_progreso; }
    void ponerProgreso(double progreso);
    bool noche() const { return m_noche; }
    void ponerNoche(bool noche);
    // Height in points of the lanes drawn below this one, which the balloon clears.
    void ponerBajo(int bajo);

    // The point whose balloon is open.
    std::optional<qsizetype> globo() const { return m_globo; }

    std::function<void(const PuntoEstructura &)> irA;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A point's balloon opened (true) or closed (false).
    void alAbrir(bool abierto);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    // The stretch of the track a point covers.
    QRectF tramo(const PuntoEstructura &punto) const;
    std::optional<qsizetype> puntoEn(const QPointF &posicion) const;
    void abrirGlobo(std::optional<qsizetype> punto);

    CarrilEstructura m_carril;
    bool m_segunda = false;
    double m_progreso = 0;
    bool m_noche = false;
    int m_bajo = 0;
    std::optional<qsizetype> m_globo;
    QPointer<QLabel> m_etiquetaGlobo;
};
