#pragma once

#include "estadisticas/Estadisticas.h"

#include <QHash>
#include <QPointF>
#include <QWidget>

#include <optional>

class QLabel;
class QSlider;
class QToolButton;
class LienzoGrafo;

// The interactions tab: the characters with the most dialogue as a node-link diagram (node size
// by dialogue words, edge width by shared scenes) from a deterministic force-directed layout whose
// spacing a slider sets; the drawing pans with a drag and zooms with a pinch, Ctrl+wheel or the
// buttons; hovering a node highlights it and its edges. Below, the pairs that never meet.
class GrafoInteracciones : public QWidget
{
    Q_OBJECT

public:
    struct Arista
    {
        int a = 0;
        int b = 0;
        qint64 veces = 0;

        bool operator==(const Arista &) const = default;
    };

    static constexpr int maximoNodos = 30;
    static constexpr double zoomMinimo = 0.4;
    static constexpr double zoomMaximo = 4;
    static constexpr int umbralArrastre = 10; // pt before a press becomes a drag

    explicit GrafoInteracciones(const Estadisticas &e, QWidget *padre = nullptr);
    ~GrafoInteracciones() override;

    // Characters with a scene, most words first (ties in the model's order), at most 30.
    static QList<Estadisticas::Personaje> nodos(const Estadisticas &e);
    // Upper-cased name -> node number; the first of two equal names keeps the key.
    static QHash<QString, int> indice(const QList<Estadisticas::Personaje> &nodos);
    // The co-occurrences whose two names are nodes, in the model's order.
    static QList<Arista> aristas(const Estadisticas &e, const QHash<QString, int> &indice);
    // Node positions, every coordinate within [-1, 1]; the same input gives the same output, bit
    // for bit.
    static QList<QPointF> disposicion(int n, const QList<Arista> &aristas, double separacion);
    // "Ana y Luis" for each pair of nodes no edge joins, in pair order, at most 30.
    static QStringList paresSinCoincidir(const QList<Estadisticas::Personaje> &nodos,
                                         const QList<Arista> &aristas);
    // Node radius in pt: from 8 (no words) to 30 (the most words).
    static double radio(qint64 palabras, qint64 maximoPalabras);
    // Edge width in pt.
    static double ancho(qint64 veces, qint64 maximoVeces);
    static QString ayuda(const Estadisticas::Personaje &personaje);

    double separacion() const { return m_separacion; }
    double zoom() const { return m_zoom; }
    QPointF desplazamiento() const { return m_desplazamiento; }
    const std::optional<QString> &encima() const { return m_encima; }

    void ponerSeparacion(double separacion);
    void acercar();
    void alejar();
    void centrar();

private:
    friend class LienzoGrafo;
    friend class tst_GrafoInteracciones;

    // The positions for the current spacing: the layout runs only when its input changes, and
    // gives the same positions it would give again.
    const QList<QPointF> &posiciones();
    void ponerZoom(double zoom);
    // Node i on screen, in the drawing area's coordinates: its point and its circle.
    QPointF punto(qsizetype i) const;
    QRectF circulo(qsizetype i) const;
    void ponerEncima(const std::optional<QString> &nombre);

    QList<Estadisticas::Personaje> m_nodos;
    QList<Arista> m_aristas;
    qint64 m_maximoPalabras = 1;
    qint64 m_maximoVeces = 1;

    double m_separacion = 1.0;
    double m_zoom = 1;
    double m_zoomBase = 1;
    QPointF m_desplazamiento;
    QPointF m_desplazamientoBase;
    std::optional<QString> m_encima;

    std::optional<double> m_separacionCalculada;
    QList<QPointF> m_posiciones;

    QSlider *m_deslizador;
    QToolButton *m_alejar;
    QToolButton *m_acercar;
    QToolButton *m_centrar;
    LienzoGrafo *m_lienzo;
    QWidget *m_nunca;
};
