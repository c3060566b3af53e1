#include "modelo/LineasImportadas.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

using ParesDeLineas = QList<std::pair<qsizetype, qsizetype>>;

// Gaps between equal lines of up to this many pairs of lines are matched pair by pair, by the
// longest run in order; a larger one is first split at the texts found once on each side of it.
constexpr qsizetype topeLineasComparadas = 1'000'000;

// How far along the lines beside a pair a tie between equal texts is judged.
constexpr qsizetype alcanceDeVecinos = 64;

// What people leave on a line beside its text. No file carries it, and the people who left it
// look for it on that line.
const QStringList clavesDeLaLinea {QStringLiteral("notas"), QStringLiteral("propuesta"),
                                   QStringLiteral("propuestasNuevas")};

// A stretch of the lines of both sides, [desdeA, hastaA) and [desdeB, hastaB), still to match,
// or already matched line by line when `igual`.
struct Trecho
{
    qsizetype desdeA;
    qsizetype hastaA;
    qsizetype desdeB;
    qsizetype hastaB;
    bool igual = false;
};

// The longest run in order of equal numbers of a stretch, by a table of suffixes.
void enOrden(const QList<int> &a, const QList<int> &b, const Trecho &tramo, ParesDeLineas &pares)
{
    const qsizetype n = tramo.hastaA - tramo.desdeA;
    const qsizetype m = tramo.hastaB - tramo.desdeB;
    const auto deA = [&](qsizetype i) {
        return a.at(tramo.desdeA + i);
    };
    const auto deB = [&](qsizetype j) {
        return b.at(tramo.desdeB + j);
    };
    QList<quint32> tabla((n + 1) * (m + 1), 0);
    const auto en = [&](qsizetype i, qsizetype j) -> quint32 & {
        return tabla[i * (m + 1) + j];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            en(i, j)
                = deA(i) == deB(j) ? en(i + 1, j + 1) + 1 : std::max(en(i + 1, j), en(i, j + 1));
    }
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (deA(i) == deB(j)) {
            pares.append({tramo.desdeA + i, tramo.desdeB + j});
            ++i;
            ++j;
        } else if (en(i + 1, j) >= en(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// The pairs of a stretch that anchor a larger one: the lines whose text stands on both sides of
// it, the k-th with the k-th, and of those the longest run in order of both (patience sorting).
// Texts found once on each side first; only when there are none, every text found on both
// sides, in order up to the smaller of its counts: a run of equal lines that one line more or
// less tells apart is still those lines, not all new ones.
ParesDeLineas anclas(const QList<int> &a, const QList<int> &b, const Trecho &tramo)
{
    QHash<int, std::pair<qsizetype, qsizetype>> veces; // number → times in a, in b
    for (qsizetype i = tramo.desdeA; i < tramo.hastaA; ++i)
        ++veces[a.at(i)].first;
    for (qsizetype j = tramo.desdeB; j < tramo.hastaB; ++j)
        ++veces[b.at(j)].second;
    ParesDeLineas candidatos;
    for (const bool soloUnicos : {true, false}) {
        QHash<int, QList<qsizetype>> enB;
        for (qsizetype j = tramo.desdeB; j < tramo.hastaB; ++j) {
            const auto v = veces.value(b.at(j));
            if (soloUnicos ? v.first == 1 && v.second == 1 : v.first > 0)
                enB[b.at(j)].append(j);
        }
        QHash<int, qsizetype> vistas;
        for (qsizetype i = tramo.desdeA; i < tramo.hastaA; ++i) {
            const auto lugares = enB.constFind(a.at(i));
            if (lugares == enB.cend())
                continue;
            const qsizetype vez = vistas[a.at(i)]++;
            if (vez < lugares->size())
                candidatos.append({i, lugares->at(vez)});
        }
        if (!candidatos.isEmpty())
            break;
    }
    // Piles by the last `j` of the best run of each length; each pair remembers the one before.
    QList<qsizetype> finDeLargo;
    QList<qsizetype> previo(candidatos.size(), -1);
    for (qsizetype c = 0; c < candidatos.size(); ++c) {
        const auto lugar = std::lower_bound(
            finDeLargo.cbegin(), finDeLargo.cend(), candidatos.at(c).second,
            [&](qsizetype k, qsizetype j) { return candidatos.at(k).second < j; });
        const qsizetype largo = lugar - finDeLargo.cbegin();
        if (largo > 0)
            previo[c] = finDeLargo.at(largo - 1);
        if (largo == finDeLargo.size())
            finDeLargo.append(c);
        else
            finDeLargo[largo] = c;
    }
    ParesDeLineas pares;
    for (qsizetype c = finDeLargo.isEmpty() ? -1 : finDeLargo.constLast(); c >= 0; c = previo.at(c))
        pares.append(candidatos.at(c));
    std::reverse(pares.begin(), pares.end());
    return pares;
}

// The pairs of equal numbers of `a` and `b` in order, as a patience diff finds them: the lines
// equal at both ends of a stretch, then, in a small stretch, the longest run in order of what
// lies between, and in a large one the same within each gap between its anchors. Stretches wait
// on a stack rather than in calls, so a long script of many gaps needs no deep call stack.
ParesDeLineas alinear(const QList<int> &a, const QList<int> &b)
{
    ParesDeLineas pares;
    QList<Trecho> pendientes {Trecho {0, a.size(), 0, b.size()}};
    while (!pendientes.isEmpty()) {
        Trecho tramo = pendientes.takeLast();
        if (tramo.igual) {
            for (qsizetype k = 0; k < tramo.hastaA - tramo.desdeA; ++k)
                pares.append({tramo.desdeA + k, tramo.desdeB + k});
            continue;
        }
        while (tramo.desdeA < tramo.hastaA && tramo.desdeB < tramo.hastaB
               && a.at(tramo.desdeA) == b.at(tramo.desdeB))
            pares.append({tramo.desdeA++, tramo.desdeB++});
        qsizetype fin = 0;
        while (tramo.hastaA - fin > tramo.desdeA && tramo.hastaB - fin > tramo.desdeB
               && a.at(tramo.hastaA - 1 - fin) == b.at(tramo.hastaB - 1 - fin))
            ++fin;
        tramo.hastaA -= fin;
        tramo.hastaB -= fin;
        // Taken off the stack after everything this stretch pushes.
        if (fin > 0)
            pendientes.append(
                Trecho {tramo.hastaA, tramo.hastaA + fin, tramo.hastaB, tramo.hastaB + fin, true});
        const qsizetype n = tramo.hastaA - tramo.desdeA;
        const qsizetype m = tramo.hastaB - tramo.desdeB;
        if (n == 0 || m == 0)
            continue;
        if (n * m <= topeLineasComparadas) {
            // The pairs go straight out: the stretch's equal end, pushed above, comes after.
            enOrden(a, b, tramo, pares);
            continue;
        }
        const ParesDeLineas puntos = anclas(a, b, tramo);
        // The gaps and anchors in reverse, so the first gap is taken next.
        qsizetype hastaA = tramo.hastaA;
        qsizetype hastaB = tramo.hastaB;
        for (qsizetype k = puntos.size() - 1; k >= 0; --k) {
            const auto [i, j] = puntos.at(k);
            pendientes.append(Trecho {i + 1, hastaA, j + 1, hastaB});
            pendientes.append(Trecho {i, i + 1, j, j + 1, true});
            hastaA = i;
            hastaB = j;
        }
        if (!puntos.isEmpty())
            pendientes.append(Trecho {tramo.desdeA, hastaA, tramo.desdeB, hastaB});
    }
    return pares;
}

// How well the pair (i, j) sits among its neighbours: how many lines before it and after it,
// along both sides, are equal too (up to `alcanceDeVecinos` each way), and how many of them on
// the side its line reads with: after it, or before it for a line that `conLoAnterior` marks.
std::pair<qsizetype, qsizetype> vecindad(const QList<int> &a, const QList<int> &b, qsizetype i,
                                         qsizetype j, bool conLoAnterior)
{
    qsizetype antes = 0;
    while (antes < alcanceDeVecinos && i - antes > 0 && j - antes > 0
           && a.at(i - antes - 1) == b.at(j - antes - 1))
        ++antes;
    qsizetype despues = 0;
    while (despues < alcanceDeVecinos && i + despues + 1 < a.size() && j + despues + 1 < b.size()
           && a.at(i + despues + 1) == b.at(j + despues + 1))
        ++despues;
    return {antes + despues, conLoAnterior ? antes : despues};
}

// Where equal texts tie (an equal line of either side, left unmatched between the same two
// pairs, could take a pair's place), the pair goes to the line whose neighbours match too: a file
// that drops the first of two equal speeches keeps the second one's cue, not the first's. On a
// tie of neighbours, those of the side the line reads with count: a cue, a heading or a
// parenthetical reads with what follows it, a transition (`transiciones`, by the script's line)
// with the scene it closes, before it.
void preferirVecinos(const QList<int> &a, const QList<int> &b, const QList<bool> &transiciones,
                     ParesDeLineas &pares)
{
    const auto mejor = [&](qsizetype i, qsizetype j, qsizetype desde, qsizetype hasta, bool enA) {
        const QList<int> &lado = enA ? a : b;
        const int numero = lado.at(enA ? i : j);
        qsizetype elegida = enA ? i : j;
        auto puntos = vecindad(a, b, i, j, transiciones.at(i));
        for (qsizetype k = desde + 1; k < hasta; ++k) {
            if (k == elegida || lado.at(k) != numero)
                continue;
            const auto otros = enA ? vecindad(a, b, k, j, transiciones.at(k))
                                   : vecindad(a, b, i, k, transiciones.at(i));
            if (otros > puntos) {
                puntos = otros;
                elegida = k;
            }
        }
        return elegida;
    };
    for (qsizetype p = 0; p < pares.size(); ++p) {
        auto &[i, j] = pares[p];
        const qsizetype antesA = p > 0 ? pares.at(p - 1).first : -1;
        const qsizetype antesB = p > 0 ? pares.at(p - 1).second : -1;
        const qsizetype despuesA = p + 1 < pares.size() ? pares.at(p + 1).first : a.size();
        const qsizetype despuesB = p + 1 < pares.size() ? pares.at(p + 1).second : b.size();
        // Only where the pair's own line is not beside both neighbours is there a choice.
        if (despuesA - antesA > 2)
            i = mejor(i, j, antesA, despuesA, true);
        if (despuesB - antesB > 2)
            j = mejor(i, j, antesB, despuesB, false);
    }
}

// The file's line that keeps the script's line `actual`: its id and what people left on it.
Renglon conservada(Renglon delArchivo, const Renglon &actual)
{
    delArchivo.id = actual.id;
    for (const QString &clave : clavesDeLaLinea) {
        if (actual.resto.contains(clave))
            delArchivo.resto.insert(clave, actual.resto.value(clave));
    }
    return delArchivo;
}

} // namespace

namespace LineasImportadas {

ParesDeLineas iguales(const QList<Renglon> &antes, const QList<Renglon> &despues)
{
    // The texts as numbers: equal texts, equal numbers.
    QHash<QString, int> numeros;
    const auto numerar = [&numeros](const QList<Renglon> &lineas) {
        QList<int> lista;
        lista.reserve(lineas.size());
        for (const Renglon &linea : lineas) {
            const QString texto = linea.texto();
            auto it = numeros.constFind(texto);
            if (it == numeros.cend())
                it = numeros.insert(texto, int(numeros.size()));
            lista.append(*it);
        }
        return lista;
    };
    const QList<int> a = numerar(antes);
    const QList<int> b = numerar(despues);
    QList<bool> transiciones;
    transiciones.reserve(antes.size());
    for (const Renglon &linea : antes)
        transiciones.append(linea.tipo == u"transition");
    ParesDeLineas pares = alinear(a, b);
    preferirVecinos(a, b, transiciones, pares);
    return pares;
}

QList<Renglon> sobre(const QList<Renglon> &vistas, const QList<Renglon> &delArchivo,
                     const QList<Renglon> &actuales)
{
    QList<qsizetype> vistaDe(delArchivo.size(), -1);
    QList<bool> guardada(vistas.size(), false);
    for (const auto &[i, j] : iguales(vistas, delArchivo)) {
        vistaDe[j] = i;
        guardada[i] = true;
    }
    QHash<QString, qsizetype> enActuales;
    for (qsizetype k = 0; k < actuales.size(); ++k)
        enActuales.insert(actuales.at(k).id, k);

    // Each line the writer saw, by id: the nearest line at or above it that the file keeps (none
    // at the script's start).
    QHash<QString, QString> guardadaArriba;
    QString ultima;
    for (qsizetype i = 0; i < vistas.size(); ++i) {
        if (guardada.at(i))
            ultima = vistas.at(i).id;
        guardadaArriba.insert(vistas.at(i).id, ultima);
    }
    // The lines another writer added since, by the kept line they go after.
    QHash<QString, QList<qsizetype>> ajenas;
    QString tras;
    for (qsizetype k = 0; k < actuales.size(); ++k) {
        const auto arriba = guardadaArriba.constFind(actuales.at(k).id);
        if (arriba != guardadaArriba.cend())
            tras = *arriba;
        else
            ajenas[tras].append(k);
    }

    QList<Renglon> lineas;
    lineas.reserve(delArchivo.size());
    // The script's lines that stay, under their ids; the file's own lines come after them.
    QSet<QString> tomados;
    QList<qsizetype> delArchivoPropias;
    const auto agregarAjenas = [&](const QString &id) {
        for (const qsizetype k : ajenas.value(id)) {
            lineas.append(actuales.at(k));
            tomados.insert(actuales.at(k).id);
        }
    };
    agregarAjenas(QString());
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        const qsizetype i = vistaDe.at(j);
        if (i < 0) {
            delArchivoPropias.append(lineas.size());
            lineas.append(delArchivo.at(j));
            continue;
        }
        const Renglon &vista = vistas.at(i);
        if (const auto k = enActuales.constFind(vista.id); k != enActuales.cend()) {
            const Renglon &actual = actuales.at(*k);
            lineas.append(actual.texto() == vista.texto() ? conservada(delArchivo.at(j), actual)
                                                          : actual);
            tomados.insert(actual.id);
        }
        agregarAjenas(vista.id);
    }
    // A line of the file that names the id of a line the script keeps (a file exported from
    // this script, where that line has moved or changed), or of another line of the file, is a
    // line of its own: it gets an id of its own.
    for (const qsizetype k : delArchivoPropias) {
        QString &id = lineas[k].id;
        while (id.isEmpty() || tomados.contains(id))
            id = Renglon::nuevoId();
        tomados.insert(id);
    }
    return lineas;
}

} // namespace LineasImportadas
