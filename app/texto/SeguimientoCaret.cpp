#include "SeguimientoCaret.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace SeguimientoCaret {

namespace {

// One stretch of `antes` (`quitados` characters from `antes`) that became one of `despues`
// (`agregados` characters from `despues`); between two of them the texts are equal.
struct Cambio
{
    qsizetype antes = 0;
    qsizetype quitados = 0;
    qsizetype despues = 0;
    qsizetype agregados = 0;
};

// How far the comparison may go before it gives up: another writer's change near the caret is a
// few words, and a text rewritten wholesale is followed as one stretch instead.
constexpr int maxDiferencias = 300;
constexpr qint64 maxTrabajo = 2'000'000;

// The fewest characters to take out of `a` and put in to make `b` (Myers' greedy walk over the
// edit graph, keeping each step's furthest points to walk back), as the stretches that differ;
// nothing when the texts differ by more than `maxDiferencias` characters or the walk grows too
// long.
std::optional<QList<Cambio>> diferencias(QStringView a, QStringView b)
{
    const int n = int(a.size());
    const int m = int(b.size());
    QList<Cambio> cambios;
    if (n == 0 || m == 0) {
        if (n + m > 0)
            cambios.append({0, n, 0, m});
        return cambios;
    }
    const int tope = std::min(n + m, maxDiferencias);
    // v[centro + k]: the furthest x that d steps reach on diagonal k = x - y, -1 where they
    // reach none inside the graph.
    const int centro = tope + 1;
    std::vector<int> v(std::size_t(2 * tope + 3), -1);
    // Where step d enters diagonal k, from the furthest points of the step before (`en`): down
    // from diagonal k + 1 (a character of `b` put in) or right from k - 1 (one of `a` taken
    // out), whichever goes further, never leaving the graph.
    struct Entrada
    {
        bool bajando = false;
        int x = 0;
    };
    const auto entrada = [n, m](const auto &en, int k, int d) -> std::optional<Entrada> {
        if (d == 0)
            return Entrada {true, 0};
        std::optional<Entrada> mejor;
        if (k + 1 <= d - 1) {
            const int x = en(k + 1);
            if (x >= 0 && x - (k + 1) < m)
                mejor = Entrada {true, x};
        }
        if (k - 1 >= -(d - 1)) {
            const int x = en(k - 1);
            if (x >= 0 && x < n && (!mejor || x + 1 > mejor->x))
                mejor = Entrada {false, x + 1};
        }
        return mejor;
    };
    // Before each step d, the furthest points of diagonals -d-1 .. d+1, from d * (d + 2) on.
    std::vector<int> rastro;
    const auto previos = [&rastro](int d) {
        return [base = rastro.data() + std::size_t(d) * std::size_t(d + 2), d](int k) {
            return base[k + d + 1];
        };
    };
    qint64 trabajo = 0;
    int pasos = -1;
    for (int d = 0; d <= tope && pasos < 0; ++d) {
        rastro.insert(rastro.end(), v.begin() + (centro - d - 1), v.begin() + (centro + d + 2));
        const auto en = previos(d);
        for (int k = -d; k <= d; k += 2) {
            const std::optional<Entrada> desde = entrada(en, k, d);
            if (!desde) {
                v[std::size_t(centro + k)] = -1;
                continue;
            }
            int x = desde->x;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            trabajo += x - desde->x + 1;
            if (trabajo > maxTrabajo)
                return std::nullopt;
            v[std::size_t(centro + k)] = x;
            if (x == n && y == m) {
                pasos = d;
                break;
            }
        }
    }
    if (pasos < 0)
        return std::nullopt;

    // Walking back from the end, the runs of equal characters, last first.
    struct Igual
    {
        int x = 0;
        int y = 0;
        int largo = 0;
    };
    QList<Igual> iguales;
    int x = n;
    int y = m;
    for (int d = pasos; d >= 0; --d) {
        const auto en = previos(d);
        const int k = x - y;
        const std::optional<Entrada> desde = entrada(en, k, d);
        if (!desde)
            return std::nullopt;
        if (x > desde->x)
            iguales.append({desde->x, desde->x - k, x - desde->x});
        x = desde->bajando ? desde->x : desde->x - 1;
        y = desde->bajando ? desde->x - k - 1 : desde->x - k;
    }
    std::reverse(iguales.begin(), iguales.end());

    int finA = 0;
    int finB = 0;
    for (const Igual &igual : std::as_const(iguales)) {
        if (igual.x > finA || igual.y > finB)
            cambios.append({finA, igual.x - finA, finB, igual.y - finB});
        finA = igual.x + igual.largo;
        finB = igual.y + igual.largo;
    }
    if (finA < n || finB < m)
        cambios.append({finA, n - finA, finB, m - finB});
    return cambios;
}

} // namespace

qsizetype seguirEnTexto(QStringView antes, QStringView despues, qsizetype desplazamiento,
                        Extremo extremo)
{
    const qsizetype n = antes.size();
    const qsizetype m = despues.size();
    const qsizetype c = std::clamp(desplazamiento, qsizetype(0), n);
    const qsizetype menor = std::min(n, m);
    qsizetype prefijo = 0;
    while (prefijo < menor && antes.at(prefijo) == despues.at(prefijo))
        ++prefijo;
    qsizetype sufijo = 0;
    while (sufijo < menor - prefijo && antes.at(n - 1 - sufijo) == despues.at(m - 1 - sufijo))
        ++sufijo;
    if (prefijo == n && prefijo == m)
        return c;

    QList<Cambio> cambios {{prefijo, n - prefijo - sufijo, prefijo, m - prefijo - sufijo}};
    if (const auto medio = diferencias(antes.mid(prefijo, n - prefijo - sufijo),
                                       despues.mid(prefijo, m - prefijo - sufijo))) {
        cambios = *medio;
        for (Cambio &cambio : cambios) {
            cambio.antes += prefijo;
            cambio.despues += prefijo;
        }
    }

    qsizetype finAnterior = 0;
    for (qsizetype h = 0; h < cambios.size(); ++h) {
        const Cambio &cambio = cambios.at(h);
        const qsizetype desde = cambio.antes;
        const qsizetype hacia = cambio.despues;
        if (cambio.quitados == 0) {
            // Text inserted among equal characters ("a" into "aa") reads the same wherever it
            // stands among them; when the end stands at one of those places, it went in there.
            const qsizetype siguiente = h + 1 < cambios.size() ? cambios.at(h + 1).antes : n;
            const qsizetype agregados = cambio.agregados;
            qsizetype izquierda = 0;
            while (desde - izquierda > finAnterior
                   && despues.at(hacia - izquierda - 1)
                       == despues.at(hacia + agregados - izquierda - 1))
                ++izquierda;
            qsizetype derecha = 0;
            while (desde + derecha < siguiente
                   && despues.at(hacia + derecha) == despues.at(hacia + agregados + derecha))
                ++derecha;
            if (c >= desde - izquierda && c <= desde + derecha) {
                const qsizetype inicio = hacia + (c - desde);
                return extremo == Extremo::InicioSeleccion ? inicio + agregados : inicio;
            }
            if (c < desde)
                return c + (hacia - desde);
        } else {
            if (c < desde)
                return c + (hacia - desde);
            if (c == desde)
                return hacia;
            if (c == desde + cambio.quitados)
                return hacia + cambio.agregados;
            if (c < desde + cambio.quitados)
                return hacia + std::min(c - desde, cambio.agregados);
        }
        finAnterior = desde + cambio.quitados;
    }
    return c + (m - n);
}

std::optional<Lugar> seguir(const QList<Parrafo> &antes, const QList<Parrafo> &despues, Lugar lugar,
                            Extremo extremo)
{
    const qsizetype n = antes.size();
    const qsizetype m = despues.size();
    if (m == 0 || lugar.parrafo < 0 || lugar.parrafo >= n)
        return std::nullopt;

    // A line is the same line before and after when its id is in both lists once.
    QHash<QString, qsizetype> vecesAntes;
    for (const Parrafo &p : antes) {
        if (!p.id.isEmpty())
            ++vecesAntes[p.id];
    }
    QHash<QString, qsizetype> vecesDespues;
    QHash<QString, qsizetype> lugarDespues;
    for (qsizetype k = 0; k < m; ++k) {
        const QString &id = despues.at(k).id;
        if (id.isEmpty())
            continue;
        ++vecesDespues[id];
        lugarDespues.insert(id, k);
    }
    const auto sigue = [&](const QString &id) {
        return !id.isEmpty() && vecesAntes.value(id) == 1 && vecesDespues.value(id) == 1;
    };

    // The lines compared: the place's own line with the lines that came or went next to it (a
    // split's new line, a joined line); for a line that is gone, from the nearest line that
    // stayed above it to the nearest one below.
    qsizetype a = lugar.parrafo;
    qsizetype b = lugar.parrafo;
    while (a > 0 && !sigue(antes.at(a - 1).id))
        --a;
    while (b + 1 < n && !sigue(antes.at(b + 1).id))
        ++b;
    qsizetype c = 0;
    qsizetype d = m - 1;
    const QString &propio = antes.at(lugar.parrafo).id;
    if (sigue(propio)) {
        c = d = lugarDespues.value(propio);
        while (c > 0 && !sigue(despues.at(c - 1).id))
            --c;
        while (d + 1 < m && !sigue(despues.at(d + 1).id))
            ++d;
    } else {
        if (a > 0) {
            --a;
            c = lugarDespues.value(antes.at(a).id);
        }
        if (b + 1 < n) {
            ++b;
            d = lugarDespues.value(antes.at(b).id);
        }
        // The lines around it swapped places: the whole lists are compared.
        if (c > d) {
            a = 0;
            b = n - 1;
            c = 0;
            d = m - 1;
        }
    }

    QString viejo;
    qsizetype desplazamiento = 0;
    for (qsizetype k = a; k <= b; ++k) {
        if (k > a)
            viejo.append(QChar::ParagraphSeparator);
        if (k == lugar.parrafo)
            desplazamiento
                = viejo.size() + std::clamp(lugar.columna, qsizetype(0), antes.at(k).texto.size());
        viejo.append(antes.at(k).texto);
    }
    QString nuevo;
    for (qsizetype k = c; k <= d; ++k) {
        if (k > c)
            nuevo.append(QChar::ParagraphSeparator);
        nuevo.append(despues.at(k).texto);
    }

    const qsizetype enNuevo = seguirEnTexto(viejo, nuevo, desplazamiento, extremo);
    qsizetype k = c;
    qsizetype inicio = 0;
    while (k < d && enNuevo > inicio + despues.at(k).texto.size()) {
        inicio += despues.at(k).texto.size() + 1;
        ++k;
    }
    const Lugar seguido {k, enNuevo - inicio};

    // Characters alone cannot tell a line opened next to the caret's line from a break typed at
    // the caret: an empty line followed by a new one reads as text typed into it. The ids can: a
    // caret whose line is still there, with its text up to the caret, stays on that line, and
    // only what came into that line itself moves it.
    if (extremo != Extremo::Caret || !sigue(propio))
        return seguido;
    const QString &suyo = antes.at(lugar.parrafo).texto;
    const qsizetype columna = std::clamp(lugar.columna, qsizetype(0), suyo.size());
    const qsizetype ahora = lugarDespues.value(propio);
    const QString &texto = despues.at(ahora).texto;
    if (!texto.startsWith(QStringView(suyo).first(columna)))
        return seguido;
    if (seguido.parrafo == ahora && seguido.columna >= columna)
        return seguido;
    return Lugar {ahora, seguirEnTexto(suyo, texto, columna, extremo)};
}

} // namespace SeguimientoCaret
