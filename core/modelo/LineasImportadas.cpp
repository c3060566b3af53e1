#include "modelo/LineasImportadas.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

using ParesDeLineas = QList<std::pair<qsizetype, qsizetype>>;

// Past this many pairs of lines compared, the lines between the equal ends are matched only
// where a text stands once on each side.
constexpr qsizetype topeLineasComparadas = 4'000'000;

// What people leave on a line beside its text. No file carries it, and the people who left it
// look for it on that line.
const QStringList clavesDeLaLinea {QStringLiteral("notas"), QStringLiteral("propuesta"),
                                   QStringLiteral("propuestasNuevas")};

// The longest run in order of equal numbers of `a` and `b`, by a table of suffixes; the pairs
// are indices of `a` and `b` plus `desdeA` and `desdeB`.
ParesDeLineas enOrden(const QList<int> &a, const QList<int> &b, qsizetype desdeA, qsizetype desdeB)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    QList<quint32> tabla((n + 1) * (m + 1), 0);
    const auto en = [&](qsizetype i, qsizetype j) -> quint32 & {
        return tabla[i * (m + 1) + j];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            en(i, j)
                = a.at(i) == b.at(j) ? en(i + 1, j + 1) + 1 : std::max(en(i + 1, j), en(i, j + 1));
    }
    ParesDeLineas pares;
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (a.at(i) == b.at(j)) {
            pares.append({desdeA + i, desdeB + j});
            ++i;
            ++j;
        } else if (en(i + 1, j) >= en(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pares;
}

// For texts too many to compare pair by pair: the numbers found once in `a` and once in `b`,
// and of those pairs the longest run in order of both (patience sorting).
ParesDeLineas unicosEnOrden(const QList<int> &a, const QList<int> &b, qsizetype desdeA,
                            qsizetype desdeB)
{
    QHash<int, std::pair<qsizetype, qsizetype>> veces; // number → (count, index) in a, in b
    QHash<int, std::pair<qsizetype, qsizetype>> vecesB;
    for (qsizetype i = 0; i < a.size(); ++i) {
        auto &v = veces[a.at(i)];
        v = {v.first + 1, i};
    }
    for (qsizetype j = 0; j < b.size(); ++j) {
        auto &v = vecesB[b.at(j)];
        v = {v.first + 1, j};
    }
    ParesDeLineas candidatos;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto enB = vecesB.constFind(a.at(i));
        if (veces.value(a.at(i)).first == 1 && enB != vecesB.cend() && enB->first == 1)
            candidatos.append({i, enB->second});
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
        pares.append({desdeA + candidatos.at(c).first, desdeB + candidatos.at(c).second});
    std::reverse(pares.begin(), pares.end());
    return pares;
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
    const qsizetype na = antes.size();
    const qsizetype nd = despues.size();
    qsizetype inicio = 0;
    while (inicio < na && inicio < nd && antes.at(inicio).texto() == despues.at(inicio).texto())
        ++inicio;
    qsizetype fin = 0;
    while (fin < na - inicio && fin < nd - inicio
           && antes.at(na - 1 - fin).texto() == despues.at(nd - 1 - fin).texto())
        ++fin;

    ParesDeLineas pares;
    for (qsizetype k = 0; k < inicio; ++k)
        pares.append({k, k});
    // The texts between, as numbers: equal texts, equal numbers.
    QHash<QString, int> numeros;
    const auto numero = [&](const QList<Renglon> &lineas, qsizetype hasta) {
        QList<int> lista;
        lista.reserve(hasta - inicio);
        for (qsizetype k = inicio; k < hasta; ++k) {
            const QString texto = lineas.at(k).texto();
            auto it = numeros.constFind(texto);
            if (it == numeros.cend())
                it = numeros.insert(texto, int(numeros.size()));
            lista.append(*it);
        }
        return lista;
    };
    const QList<int> a = numero(antes, na - fin);
    const QList<int> d = numero(despues, nd - fin);
    if (!a.isEmpty() && !d.isEmpty()) {
        pares.append(a.size() * d.size() <= topeLineasComparadas
                         ? enOrden(a, d, inicio, inicio)
                         : unicosEnOrden(a, d, inicio, inicio));
    }
    for (qsizetype k = fin; k > 0; --k)
        pares.append({na - k, nd - k});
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
    const auto agregarAjenas = [&](const QString &id) {
        for (const qsizetype k : ajenas.value(id))
            lineas.append(actuales.at(k));
    };
    agregarAjenas(QString());
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        const qsizetype i = vistaDe.at(j);
        if (i < 0) {
            lineas.append(delArchivo.at(j));
            continue;
        }
        const Renglon &vista = vistas.at(i);
        if (const auto k = enActuales.constFind(vista.id); k != enActuales.cend()) {
            const Renglon &actual = actuales.at(*k);
            lineas.append(actual.texto() == vista.texto() ? conservada(delArchivo.at(j), actual)
                                                          : actual);
        }
        agregarAjenas(vista.id);
    }
    return lineas;
}

} // namespace LineasImportadas
