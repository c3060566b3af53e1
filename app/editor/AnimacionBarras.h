#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <utility>

class QVariantAnimation;
class QWidget;

// Shows and hides the editor window's bars: at once, or sliding each one's height to or from
// nothing over 0.15 s with an ease-out curve, as when the user flips the bars from the status
// bar. A new arrangement ends the running one where it stands.
class AnimacionBarras : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duracion {150};

    explicit AnimacionBarras(QObject *padre = nullptr);

    // Each bar with whether it is to be shown.
    void ordenar(const QList<std::pair<QWidget *, bool>> &barras, bool animado);

    // The running slide; stopped when there is none.
    QVariantAnimation *animacion() const { return m_animacion; }

private:
    struct Tramo
    {
        QPointer<QWidget> barra;
        int desde = 0;
        int hasta = 0;
        bool mostrar = true;
        // The bar's own size limits, put back when the slide ends.
        QSize minimo;
        QSize maximo;
    };

    void avanzar(double t);
    void terminar();

    QVariantAnimation *m_animacion;
    QList<Tramo> m_tramos;
};
