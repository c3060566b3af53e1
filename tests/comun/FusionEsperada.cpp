/*
 * Works out by enumeration every text that merging two writers' edits may leave. `posibles`
 * replays each writer's edits alone on the starting lines (`variantes`), sorts what was typed into
 * the gaps between starting characters (`huecos`), then crosses each variant of one writer with
 * each of the other, walking the gaps in order (`fusiones`). Lines are joined by '\n' throughout,
 * so splitting or joining lines is just typing or deleting a character. The choices multiply, so
 * the work grows quickly with the number of edits.
 */
#include "FusionEsperada.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// A character of one writer's text: one of the starting text's (by its place there) or one the
// writer typed (-1), and whether the writer deleted it.
struct Atomo
{
    qsizetype inicial = -1;
    QChar c;
    bool borrado = false;
    bool operator==(const Atomo &) const = default;
};

using Atomos = QList<Atomo>;

// Every way the writer's characters may stand after its edits: one per choice of place among
// the characters it deleted right where it typed.
QList<Atomos> variantes(const QJsonArray &elementos, const QList<Edicion> &ediciones)
{
    Atomos inicio;
    for (const QChar c : LineasDeVista(elementos).textos().join(u'\n'))
        inicio.append({inicio.size(), c, false});
    // Each state pairs the atoms, deleted ones included, with the view the writer sees: edits name
    // places in the visible text, which the atoms alone do not give.
    QList<std::pair<Atomos, LineasDeVista>> estados {{inicio, LineasDeVista(elementos)}};
    for (const Edicion &e : ediciones) {
        QList<std::pair<Atomos, LineasDeVista>> siguientes;
        for (const auto &[atomos, vista] : std::as_const(estados)) {
            // Just after the visible character before the edit's place.
            const qsizetype p = vista.posicion(e.id, e.desde);
            // Stops right behind the p-th visible character, so any deleted characters there lie
            // to its right, within the run that `derecha` closes.
            qsizetype izquierda = 0;
            for (qsizetype vistos = 0; vistos < p; ++izquierda) {
                if (!atomos.at(izquierda).borrado)
                    ++vistos;
            }
            Atomos despues = atomos;
            qsizetype k = izquierda;
            // Deleting only marks, since a deleted character still fixes where text typed beside
            // it stands. Those already deleted are stepped over without counting.
            for (qsizetype quitados = 0; quitados < e.quitados; ++k) {
                if (!despues.at(k).borrado) {
                    despues[k].borrado = true;
                    ++quitados;
                }
            }
            qsizetype derecha = izquierda;
            while (derecha < despues.size() && despues.at(derecha).borrado)
                ++derecha;
            LineasDeVista editada = vista;
            editada.editar(e);
            if (e.texto.isEmpty()) {
                siguientes.append({despues, editada});
                continue;
            }
            // One state per place, both ends included: replacing "b" by "x" in "abc" gives
            // `izquierda` 1 and `derecha` 2, so x stands before or after the deleted b.
            for (qsizetype lugar = izquierda; lugar <= derecha; ++lugar) {
                Atomos con = despues;
                for (qsizetype j = 0; j < e.texto.size(); ++j)
                    con.insert(lugar + j, Atomo {-1, e.texto.at(j), false});
                siguientes.append({con, editada});
            }
        }
        estados.clear();
        for (auto &siguiente : siguientes) {
            // Comparing the atoms is enough: all states have had the same edits, so their views
            // agree.
            if (std::none_of(estados.cbegin(), estados.cend(),
                             [&siguiente](const auto &e) { return e.first == siguiente.first; }))
                estados.append(std::move(siguiente));
        }
    }
    QList<Atomos> lista;
    for (const auto &estado : std::as_const(estados))
        lista.append(estado.first);
    return lista;
}

// The visible characters a writer typed between each two characters of the starting text (the
// last after its end), and the starting characters it deleted.
struct Huecos
{
    QStringList escrito;
    QSet<qsizetype> borrados;
};

// A typed character belongs to the gap after the last starting character passed, deleted or not.
// In "abc" with b replaced by x, x falls in gap 1 or gap 2, depending on the variant.
Huecos huecos(const Atomos &atomos, qsizetype inicial)
{
    Huecos h {QStringList(inicial + 1), {}};
    qsizetype hueco = 0;
    for (const Atomo &a : atomos) {
        if (a.inicial >= 0) {
            hueco = a.inicial + 1;
            if (a.borrado)
                h.borrados.insert(a.inicial);
        } else if (!a.borrado) {
            h.escrito[hueco] += a.c;
        }
    }
    return h;
}

QSet<QString> fusiones(const QString &inicial, const Huecos &a, const Huecos &b)
{
    // One empty text to extend; from an empty set nothing would ever grow.
    QSet<QString> resultados {QString()};
    for (qsizetype g = 0; g <= inicial.size(); ++g) {
        const QString &deA = a.escrito.at(g);
        const QString &deB = b.escrito.at(g);
        const bool alFinalDeLinea = g == inicial.size() || inicial.at(g) == u'\n';
        // At the end of "ab", "\nc" from one writer and "d" from the other give only "abd\nc";
        // when both or neither start with a line break, both orders count.
        QStringList ordenes;
        if (deA.isEmpty() || deB.isEmpty())
            ordenes = {deA + deB};
        else if (alFinalDeLinea && deA.startsWith(u'\n') && !deB.startsWith(u'\n'))
            ordenes = {deB + deA};
        else if (alFinalDeLinea && deB.startsWith(u'\n') && !deA.startsWith(u'\n'))
            ordenes = {deA + deB};
        else
            ordenes = {deA + deB, deB + deA};
        const QString queda
            = g < inicial.size() && !a.borrados.contains(g) && !b.borrados.contains(g)
            ? QString(inicial.at(g))
            : QString();
        QSet<QString> siguientes;
        for (const QString &r : std::as_const(resultados)) {
            for (const QString &orden : std::as_const(ordenes))
                siguientes.insert(r + orden + queda);
        }
        resultados = std::move(siguientes);
    }
    return resultados;
}

} // namespace

FusionEsperada::FusionEsperada(const QJsonArray &elementos)
    : m_elementos(elementos)
{ }

QList<QStringList> FusionEsperada::posibles(const QList<Edicion> &deA,
                                            const QList<Edicion> &deB) const
{
    const QString inicial = LineasDeVista(m_elementos).textos().join(u'\n');
    QSet<QString> todas;
    for (const Atomos &a : variantes(m_elementos, deA)) {
        for (const Atomos &b : variantes(m_elementos, deB))
            todas.unite(fusiones(inicial, huecos(a, inicial.size()), huecos(b, inicial.size())));
    }
    QList<QStringList> lista;
    for (const QString &texto : std::as_const(todas))
        lista.append(texto.split(u'\n'));
    // QSet has no fixed order, so sorting makes the list the same on each run.
    std::sort(lista.begin(), lista.end());
    return lista;
}
