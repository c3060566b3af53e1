#include "VistaGuion.h"

#include "EstiloGuion.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

// Where the user's edits lie in each line, gathered from the document's contents changes until
// the next hand-back (see `Zonas::anotar`). A change comes as a range of the document: from a
// position, so many characters removed and so many added. That range may cover several lines (a
// paragraph break, a join by Backspace or Delete, a paste) and may be wider than what changed:
// an edit block reports the union of its steps, and a change of format reports its characters as
// replaced. So each line the range touches is compared before and after, its characters outside
// the range and those equal at both ends of it are kept, and only the stretch that really changed
// is noted, by the line's id. The removed characters come from the text known before the change.

namespace {

using namespace EstiloGuion;

// Whether `i` falls between the two halves of a surrogate pair of `texto`.
bool partePar(const QString &texto, qsizetype i)
{
    return i > 0 && i < texto.size() && texto.at(i).isLowSurrogate()
        && texto.at(i - 1).isHighSurrogate();
}

} // namespace

ZonasEditadas VistaGuion::tomarZonasEditadas()
{
    ZonasEditadas zonas = std::exchange(m_zonasEditadas, {});
    zonas.removeIf([](ZonasEditadas::iterator linea) { return linea->isEmpty(); });
    return zonas;
}

void VistaGuion::conocerTexto()
{
    m_conocidas.clear();
    m_conocidas.reserve(m_documento->blockCount());
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next())
        m_conocidas.append({textoDe(bloque.blockFormat(), renglonId), bloque.text()});
}

void VistaGuion::anotarCambio(int posicion, int quitados, int agregados)
{
    if (m_mostrando)
        return;
    // The paragraphs the change left, from the one it starts in to the one it ends in.
    const int total = m_documento->characterCount();
    const int desde = std::clamp(posicion, 0, total - 1);
    const int hasta = std::clamp(posicion + agregados, desde, total - 1);
    const QTextBlock primero = m_documento->findBlock(desde);
    const QTextBlock ultimo = m_documento->findBlock(hasta);
    const qsizetype i0 = primero.blockNumber();
    const qsizetype inicio = desde - primero.position();
    const qsizetype fin = hasta - ultimo.position();

    // The lines it took: from the same line on, as many characters as it removed, each line
    // followed by its paragraph break.
    qsizetype i1 = i0;
    qsizetype resto = inicio + quitados;
    while (i1 + 1 < m_conocidas.size() && resto > m_conocidas.at(i1).texto.size()) {
        resto -= m_conocidas.at(i1).texto.size() + 1;
        ++i1;
    }
    // A range through the document's closing character (a format change of the last paragraph
    // reports it) covers it on both sides: it is no text.
    if (i1 + 1 == m_conocidas.size())
        resto = std::min(resto, m_conocidas.at(i1).texto.size());
    QList<LineaConocida> nuevas;
    for (QTextBlock bloque = primero; bloque.isValid(); bloque = bloque.next()) {
        nuevas.append({textoDe(bloque.blockFormat(), renglonId), bloque.text()});
        if (bloque == ultimo)
            break;
    }

    // Before the range and after it the text is what it was; when it is not, what was known has
    // gone astray and the lines' places are lost until the hand-back.
    const bool enOrden = i0 < m_conocidas.size() && resto <= m_conocidas.at(i1).texto.size()
        && inicio <= m_conocidas.at(i0).texto.size()
        && QStringView(m_conocidas.at(i0).texto).left(inicio)
            == QStringView(nuevas.constFirst().texto).left(inicio)
        && QStringView(m_conocidas.at(i1).texto).mid(resto)
            == QStringView(nuevas.constLast().texto).mid(fin)
        && m_conocidas.size() - (i1 - i0 + 1) + nuevas.size() == m_documento->blockCount();
    if (!enOrden) {
        for (const LineaConocida &linea : std::as_const(nuevas)) {
            if (!linea.id.isEmpty())
                m_zonasEditadas.insert(linea.id, {});
        }
        conocerTexto();
        return;
    }

    // Line by line, by id: a line the range starts in keeps its text before the range, one it
    // ends in keeps its text after it. An id that appears once on each side is the same line; an
    // id new to the range is a new line, unless it had stretches before it left (then it comes
    // back without places). An id that left loses its places: its text went with a join or a
    // deletion, and should it come back, what it holds is no longer where its stretches say.
    QHash<QString, qsizetype> antes;
    QHash<QString, qsizetype> despues;
    for (qsizetype k = i0; k <= i1; ++k)
        ++antes[m_conocidas.at(k).id];
    for (const LineaConocida &linea : std::as_const(nuevas))
        ++despues[linea.id];
    for (qsizetype j = 0; j < nuevas.size(); ++j) {
        const QString &id = nuevas.at(j).id;
        if (id.isEmpty())
            continue;
        if (!antes.contains(id)) {
            if (m_zonasEditadas.contains(id))
                m_zonasEditadas.insert(id, {});
            continue;
        }
        if (antes.value(id) > 1 || despues.value(id) > 1) {
            m_zonasEditadas.insert(id, {});
            continue;
        }
        qsizetype k = i0;
        while (m_conocidas.at(k).id != id)
            ++k;
        const QString &viejo = m_conocidas.at(k).texto;
        const qsizetype alInicio = k == i0 && j == 0 ? inicio : 0;
        const qsizetype alFinal = k == i1 && j == nuevas.size() - 1 ? viejo.size() - resto : 0;
        anotarLinea(id, viejo, nuevas.at(j).texto, alInicio, alFinal);
    }
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (!it.key().isEmpty() && !despues.contains(it.key()))
            m_zonasEditadas.insert(it.key(), {});
    }

    m_conocidas.remove(i0, i1 - i0 + 1);
    for (qsizetype j = 0; j < nuevas.size(); ++j)
        m_conocidas.insert(i0 + j, nuevas.at(j));
}

// One line's change from `antes` to `despues`, whose first `fijoAlInicio` and last `fijoAlFinal`
// characters lie outside the change's range. Characters equal at both ends of what is left did
// not change either (a change of format, an edit block wider than its edit): the stretch is what
// lies between them, never cutting a surrogate pair.
void VistaGuion::anotarLinea(const QString &id, const QString &antes, const QString &despues,
                             qsizetype fijoAlInicio, qsizetype fijoAlFinal)
{
    qsizetype prefijo = fijoAlInicio;
    qsizetype sufijo = fijoAlFinal;
    const qsizetype tope = std::min(antes.size(), despues.size()) - sufijo;
    while (prefijo < tope && antes.at(prefijo) == despues.at(prefijo))
        ++prefijo;
    if (partePar(antes, prefijo) || partePar(despues, prefijo))
        --prefijo;
    const qsizetype topeSufijo = std::min(antes.size(), despues.size()) - prefijo;
    while (sufijo < topeSufijo
           && antes.at(antes.size() - 1 - sufijo) == despues.at(despues.size() - 1 - sufijo))
        ++sufijo;
    if (partePar(antes, antes.size() - sufijo) || partePar(despues, despues.size() - sufijo))
        --sufijo;
    const qsizetype quitados = antes.size() - prefijo - sufijo;
    const qsizetype agregados = despues.size() - prefijo - sufijo;
    if (quitados == 0 && agregados == 0)
        return;
    // An empty list marks a line whose places are lost until the hand-back.
    const auto anterior = m_zonasEditadas.constFind(id);
    if (anterior != m_zonasEditadas.cend() && anterior->isEmpty())
        return;
    Zonas::anotar(m_zonasEditadas[id], prefijo, quitados, agregados);
}
