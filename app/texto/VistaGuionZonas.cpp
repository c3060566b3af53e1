#include "VistaGuion.h"

#include "EstiloGuion.h"

#include "modelo/CambioTexto.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <tuple>
#include <utility>

// Where the user's edits lie in each line, gathered from the document's contents changes until
// the next hand-back (see `Zonas::anotar`). A change comes as a range of the document: from a
// position, so many characters removed and so many added. That range may cover several lines (a
// paragraph break, a join by Backspace or Delete, a paste) and may be wider than what changed:
// an edit block reports the union of its steps, and a change of format reports its characters as
// replaced. So each line the range touches is compared before and after, its characters outside
// the range and those equal at both ends of it are kept, and only the stretch that really changed
// is noted, by the line's id. The removed characters come from the text known before the change.
//
// The same change goes into the edit log (`EdicionRenglon`), in the order the changes came: the
// range's old and new text, trimmed of what is equal at both ends back to where a word starts
// (`CambioTexto::extremosIguales`), at the line where what is left starts. The log names lines as
// the view's list of known lines does: by their ids as last shown or handed back, and a line that a
// break made since by a name of its own, given at once, so that later entries can name it even
// where its paragraph shares an id with another.

namespace {

using namespace EstiloGuion;

} // namespace

EdicionesTexto VistaGuion::tomarEdiciones()
{
    EdicionesTexto ediciones {std::exchange(m_ediciones, QList<EdicionRenglon>()), {}};
    // Proposals live beside a line's text, not in it: what suggestion mode changed in the text
    // only the lines read back tell.
    if (sugiriendo)
        ediciones.lista.reset();
    // From now on the core knows the lines by the ids they are handed back with.
    for (LineaConocida &linea : m_conocidas) {
        if (linea.nombre != linea.id)
            ediciones.nombres.insert(linea.id, std::exchange(linea.nombre, linea.id));
    }
    return ediciones;
}

QString VistaGuion::nombreNuevo()
{
    // No id the view or the core gives starts with "+".
    return QStringLiteral("+%1").arg(++m_nombresDados);
}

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
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QString id = textoDe(bloque.blockFormat(), renglonId);
        m_conocidas.append({id, bloque.text(), id});
    }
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
        nuevas.append({textoDe(bloque.blockFormat(), renglonId), bloque.text(), {}, true});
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
        m_ediciones.reset();
        m_lectura.reset();
        conocerTexto();
        return;
    }
    anotarEdicion(i0, inicio, i1, resto, nuevas, fin);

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

void VistaGuion::anotarEdicion(qsizetype i0, qsizetype inicio, qsizetype i1, qsizetype resto,
                               QList<LineaConocida> &nuevas, qsizetype fin)
{
    // The range's text before and after the change, its lines parted by "\n".
    QString quitado;
    for (qsizetype k = i0; k <= i1; ++k) {
        const QString &texto = m_conocidas.at(k).texto;
        const qsizetype desde = k == i0 ? inicio : 0;
        const qsizetype hasta = k == i1 ? resto : texto.size();
        if (k > i0)
            quitado.append(u'\n');
        quitado.append(QStringView(texto).mid(desde, hasta - desde));
    }
    QString puesto;
    for (qsizetype j = 0; j < nuevas.size(); ++j) {
        const QString &texto = nuevas.at(j).texto;
        const qsizetype desde = j == 0 ? inicio : 0;
        const qsizetype hasta = j == nuevas.size() - 1 ? fin : texto.size();
        if (j > 0)
            puesto.append(u'\n');
        puesto.append(QStringView(texto).mid(desde, hasta - desde));
    }

    // What is equal at both ends did not change: a change of format reports its characters as
    // replaced (a line's format from the break before it), and an edit block the union of its
    // steps. Where equal characters leave the place open (a break put in or taken out beside
    // another), text put in goes to the earliest place and text taken out to the latest: Enter
    // at a line's end opens a line after it, not one before the next line's text, and Backspace
    // under an empty line takes that line's own end, so what another writer typed on it stays at
    // the start of the line below rather than at the end of the line above. The ends are judged
    // with the lines' text around the range, where a word starts.
    const QString &lineaInicial = m_conocidas.at(i0).texto;
    const QString &lineaFinal = m_conocidas.at(i1).texto;
    const QString textoAntes = lineaInicial.left(inicio) + quitado + lineaFinal.mid(resto);
    const QString textoDespues = lineaInicial.left(inicio) + puesto + lineaFinal.mid(resto);
    const qsizetype tras = lineaFinal.size() - resto;
    const auto recortar = [&](bool inicioPrimero) {
        const CambioTexto::Extremos e
            = CambioTexto::extremosIguales(textoAntes, textoDespues, inicio, tras, !inicioPrimero);
        return std::pair(e.prefijo - inicio, e.sufijo - tras);
    };
    auto [prefijo, sufijo] = recortar(false);
    if (puesto.size() == prefijo + sufijo && quitado.size() > prefijo + sufijo)
        std::tie(prefijo, sufijo) = recortar(true);

    // Where what changed starts, in the lines known before it.
    qsizetype linea = i0;
    qsizetype desde = inicio;
    for (qsizetype c = 0; c < prefijo; ++c) {
        if (quitado.at(c) == u'\n') {
            ++linea;
            desde = 0;
        } else {
            ++desde;
        }
    }
    QStringView quitados
        = QStringView(textoAntes).mid(inicio + prefijo, quitado.size() - prefijo - sufijo);
    QString texto = puesto.mid(prefijo, puesto.size() - prefijo - sufijo);
    if (!quitados.isEmpty() && !texto.isEmpty()) {
        const qsizetype finQuitados = inicio + prefijo + quitados.size();
        const qsizetype espacios = CambioTexto::espaciosTras(textoAntes, finQuitados);
        quitados = QStringView(textoAntes).mid(inicio + prefijo, quitados.size() + espacios);
        texto.append(QStringView(textoAntes).mid(finQuitados, espacios));
    }

    // The lines' names after it: the line it starts in keeps its name, each break it put in
    // begins a line with a new name, and the lines whose breaks it took out go.
    QStringList nombres;
    for (const QChar c : texto) {
        if (c == u'\n')
            nombres.append(nombreNuevo());
    }
    const qsizetype ultima = linea + quitados.count(u'\n');
    for (qsizetype j = 0; j < nuevas.size(); ++j) {
        const qsizetype antes = i0 + j;
        if (antes <= linea)
            nuevas[j].nombre = m_conocidas.at(antes).nombre;
        else if (j - (linea - i0) <= nombres.size())
            nuevas[j].nombre = nombres.at(j - (linea - i0) - 1);
        else
            nuevas[j].nombre = m_conocidas.at(ultima + j - (linea - i0) - nombres.size()).nombre;
    }

    if (m_ediciones && (!quitados.isEmpty() || !texto.isEmpty()))
        m_ediciones->append({m_conocidas.at(linea).nombre, desde, quitados.size(), texto, nombres});
}

// One line's change from `antes` to `despues`, whose first `fijoAlInicio` and last `fijoAlFinal`
// characters lie outside the change's range (see `Zonas::anotarCambio`).
void VistaGuion::anotarLinea(const QString &id, const QString &antes, const QString &despues,
                             qsizetype fijoAlInicio, qsizetype fijoAlFinal)
{
    // An empty list marks a line whose places are lost until the hand-back.
    const auto anterior = m_zonasEditadas.constFind(id);
    if (anterior != m_zonasEditadas.cend() && anterior->isEmpty())
        return;
    ZonaEditada zona = anterior != m_zonasEditadas.cend() ? *anterior : ZonaEditada();
    if (Zonas::anotarCambio(zona, antes, despues, fijoAlInicio, fijoAlFinal))
        m_zonasEditadas.insert(id, std::move(zona));
}
