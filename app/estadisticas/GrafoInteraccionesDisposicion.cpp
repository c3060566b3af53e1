// The interaction graph's data: nodes, edges, the force-directed layout and the pairs that never
// meet. Pure functions of their arguments, in doubles, without random numbers.
#include "estadisticas/GrafoInteracciones.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Euclidean length, shared by the force and separation steps below, which then apply their own
// lower bound before dividing by it.
double largo(QPointF p)
{
    return std::sqrt(p.x() * p.x() + p.y() * p.y());
}

} // namespace

QList<Estadisticas::Personaje> GrafoInteracciones::nodos(const Estadisticas &e)
{
    QList<Estadisticas::Personaje> lista;
    for (const Estadisticas::Personaje &p : e.personajes)
        if (p.escenas >= 1)
            lista.append(p);
    // The sort has to be stable: the resulting position is the node number that edges, layout and
    // missing pairs all use, and ties must not swap between runs.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const auto &a, const auto &b) { return a.palabras > b.palabras; });
    // Cutting after the sort drops the characters with the fewest words.
    if (lista.size() > maximoNodos)
        lista.resize(maximoNodos);
    return lista;
}

QHash<QString, int> GrafoInteracciones::indice(const QList<Estadisticas::Personaje> &nodos)
{
    QHash<QString, int> mapa;
    for (int i = 0; i < nodos.size(); ++i) {
        // `aristas` looks names up with the same upper-casing; changing it on one side only would
        // lose edges.
        const QString clave = nodos.at(i).nombre.toUpper();
        if (!mapa.contains(clave))
            mapa.insert(clave, i);
    }
    return mapa;
}

QList<GrafoInteracciones::Arista> GrafoInteracciones::aristas(const Estadisticas &e,
                                                              const QHash<QString, int> &indice)
{
    QList<Arista> lista;
    for (const Estadisticas::Coocurrencia &c : e.coocurrencia) {
        const auto a = indice.constFind(c.a.toUpper());
        const auto b = indice.constFind(c.b.toUpper());
        // An edge survives only if both ends made the list, which also keeps its indices inside
        // the arrays that `disposicion` indexes without checking.
        if (a != indice.cend() && b != indice.cend())
            lista.append({*a, *b, c.veces});
    }
    return lista;
}

QList<QPointF> GrafoInteracciones::disposicion(int n, const QList<Arista> &aristas,
                                               double separacion)
{
    if (n < 1)
        return {};
    if (n == 1)
        return {QPointF(0, 0)};

    // Start evenly on the unit circle, node 0 at (1, 0).
    QList<QPointF> p(n);
    for (int i = 0; i < n; ++i) {
        // Four nodes start close to (1, 0), (0, 1), (-1, 0) and (0, -1); distinct starting points
        // give each pair a direction to push along.
        const double theta = (double(i) / n) * 2 * std::numbers::pi;
        p[i] = QPointF(std::cos(theta), std::sin(theta));
    }
    // The reference distance between nodes: 16 nodes at `separacion` 1 give sqrt(4 / 16) = 0.5.
    // `separacion` must be above 0, since the attraction divides by `k`.
    const double k = std::sqrt(4.0 / n) * separacion;
    // Starting at 1 keeps the division by `maximo` valid when there are no edges or their counts
    // are 0.
    double maximo = 1;
    for (const Arista &arista : aristas)
        maximo = std::max(maximo, double(arista.veces));
    // The temperature, the longest step a node may take; shrinking by 2 % each round, it falls
    // from 0.2 to about 0.0013 by the last one, so the drawing settles.
    double t = 0.2;

    QList<QPointF> d(n);
    for (int paso = 0; paso < 250; ++paso) {
        // Displacements start from zero each round and are all summed before a node moves, so the
        // forces don't depend on node order.
        std::fill(d.begin(), d.end(), QPointF(0, 0));
        // Repulsion between every ordered pair.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (i == j)
                    continue;
                const QPointF delta = p.at(i) - p.at(j);
                // The floor avoids dividing by zero when two nodes coincide.
                const double dist = std::max(largo(delta), 0.01);
                d[i] += (delta / dist) * (k * k / dist);
            }
        }
        // Attraction along the edges, stronger the more scenes shared.
        for (const Arista &arista : aristas) {
            const QPointF delta = p.at(arista.a) - p.at(arista.b);
            const double dist = std::max(largo(delta), 0.01);
            // The weight runs from 0.5 for no shared scenes to 1.5 for the busiest pair. With 2
            // scenes out of a maximum of 4 it is 1, and at `dist` = `k` the pull equals the
            // repulsion, both being `k`.
            const double f = (dist * dist / k) * (double(arista.veces) / maximo + 0.5);
            d[arista.a] -= (delta / dist) * f;
            d[arista.b] += (delta / dist) * f;
        }
        // Gravity toward the centre, then a step no longer than the temperature.
        for (int i = 0; i < n; ++i) {
            d[i] -= 0.5 * p.at(i);
            const double l = std::max(largo(d.at(i)), 0.0001);
            // The force gives the direction and at most its own length: with `t` at 0.2, a force
            // of 0.05 moves the node 0.05 and a force of 3 moves it 0.2.
            p[i] += (d.at(i) / l) * std::min(t, l);
        }
        t *= 0.98;
    }

    // Normalise into the square from -1 to 1 along the larger extent.
    double minX = p.at(0).x(), maxX = minX, minY = p.at(0).y(), maxY = minY;
    for (const QPointF &q : p) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const QPointF centro((minX + maxX) / 2, (minY + maxY) / 2);
    // One divisor for both axes keeps the proportions: x from -3 to 1 and y from 0 to 1 give `s` =
    // 2, so x fills -1 to 1 while y spans only -0.25 to 0.25. The floor covers nodes gathered in
    // one spot.
    const double s = std::max({(maxX - minX) / 2, (maxY - minY) / 2, 0.001});
    for (QPointF &q : p)
        q = (q - centro) / s;

    // Push overlapping nodes apart, moving both, with the positions as already moved.
    const double m = 0.42 * separacion;
    // Separating one pair can push a node into another, hence the repeated passes.
    for (int pasada = 0; pasada < 60; ++pasada) {
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const QPointF a = p.at(j) - p.at(i);
                double b = largo(a);
                if (b >= 0.001) {
                    if (!(b < m))
                        continue;
                } else {
                    if (!(m > 0.001))
                        continue;
                    b = 0.001;
                }
                // Each node covers half of the missing distance: with `m` = 0.42 and `b` = 0.3,
                // both move 0.06 and end 0.42 apart.
                const double h = (m - b) * 0.5;
                p[i] -= (a / b) * h;
                p[j] += (a / b) * h;
            }
        }
    }

    // Fit into [-1, 1] without enlarging a drawing already inside it.
    double mayor = 1;
    for (const QPointF &q : p)
        mayor = std::max({mayor, std::abs(q.x()), std::abs(q.y())});
    for (QPointF &q : p)
        q /= mayor;
    return p;
}

QStringList GrafoInteracciones::paresSinCoincidir(const QList<Estadisticas::Personaje> &nodos,
                                                  const QList<Arista> &aristas)
{
    QSet<QPair<int, int>> seVen;
    // Stored smaller index first, so an edge (5, 2) is found by the loops below, which only ask
    // for `i` < `j`.
    for (const Arista &arista : aristas)
        seVen.insert({std::min(arista.a, arista.b), std::max(arista.a, arista.b)});
    QStringList textos;
    for (int i = 0; i < nodos.size() && textos.size() < 30; ++i) {
        for (int j = i + 1; j < nodos.size() && textos.size() < 30; ++j) {
            if (seVen.contains({i, j}))
                continue;
            textos.append(tr("%1 y %2").arg(Estadisticas::nombreMostrado(nodos.at(i).nombre),
                                            Estadisticas::nombreMostrado(nodos.at(j).nombre)));
        }
    }
    return textos;
}

double GrafoInteracciones::radio(qint64 palabras, qint64 maximoPalabras)
{
    // The square root tempers large differences: a quarter of the maximum words gives 0.5 * 22 + 8
    // = 19, not 13.5. The lower bound of 1 avoids dividing by zero.
    return std::sqrt(double(palabras) / double(std::max<qint64>(1, maximoPalabras))) * 22 + 8;
}

double GrafoInteracciones::ancho(qint64 veces, qint64 maximoVeces)
{
    // From 1 with no shared scenes to 6 at the maximum; 3 out of 6 gives 3.5.
    return double(veces) * 5 / double(std::max<qint64>(1, maximoVeces)) + 1;
}

QString GrafoInteracciones::ayuda(const Estadisticas::Personaje &personaje)
{
    return tr("%1: %2 palabras, %3 escenas")
        .arg(Estadisticas::nombreMostrado(personaje.nombre))
        .arg(personaje.palabras)
        .arg(personaje.escenas);
}
