// Drag and drop of the view's own text: a dragged selection moves where it is dropped (Ctrl held
// copies it), as one command of the script's history.

#include "VistaGuion.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// The data of a drag out of a view carries its mark: the data of an in-process drop need not
// be the very object the drag was given.
const QString tipoMimeArrastre = QStringLiteral("application/x-tavorline-arrastre");

bool esDePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool esEspacio(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

// The character before and after a position inside its paragraph; a null character past the
// paragraph's ends.
QChar antesDe(const QTextBlock &bloque, int posicion)
{
    const int i = posicion - bloque.position() - 1;
    return i >= 0 && i < bloque.text().size() ? bloque.text().at(i) : QChar();
}

QChar despuesDe(const QTextBlock &bloque, int posicion)
{
    const int i = posicion - bloque.position();
    return i >= 0 && i < bloque.text().size() ? bloque.text().at(i) : QChar();
}

} // namespace

void VistaGuion::arrastrarSeleccion(bool porPalabras)
{
    const QTextCursor seleccion = cursor();
    if (!seleccion.hasSelection() || m_arrastre)
        return;
    std::unique_ptr<QMimeData> datos
        = datosCopiados(seleccion.selectionStart(), seleccion.selectionEnd());
    const QByteArray marca
        = QByteArray::number(quintptr(this)) + ':' + QByteArray::number(++m_arrastresHechos);
    datos->setData(tipoMimeArrastre, marca);
    m_arrastre = Arrastre {seleccion, porPalabras, marca, false};

    // The drag belongs to the viewport, which outlives anything a drop does to the text.
    QPointer<VistaGuion> yo(this);
    auto *arrastre = new QDrag(viewport());
    arrastre->setMimeData(datos.release());
    const Qt::DropActions acciones = m_editable ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
    const Qt::DropAction hecha = m_ejecutarArrastre
        ? m_ejecutarArrastre(*arrastre)
        : arrastre->exec(acciones, m_editable ? Qt::MoveAction : Qt::CopyAction);
    arrastre->deleteLater();
    if (!yo)
        return;
    const Arrastre terminado = *std::exchange(m_arrastre, std::nullopt);
    // Moved into another program: the text leaves this one, as a cut does.
    if (hecha != Qt::MoveAction || terminado.soltado || !m_editable
        || !terminado.origen.hasSelection())
        return;
    const Orden orden(*this);
    reemplazar(terminado.origen, QString());
}

bool VistaGuion::arrastrePropio(const QMimeData &datos) const
{
    return m_arrastre && datos.data(tipoMimeArrastre) == m_arrastre->marca;
}

int VistaGuion::puntoDeLlegada(int posicion) const
{
    if (!m_arrastre || !m_arrastre->porPalabras)
        return posicion;
    // Inside a word, to its nearer end (its start when both are as near).
    const QTextBlock bloque = m_documento->findBlock(posicion);
    if (!esDePalabra(antesDe(bloque, posicion)) || !esDePalabra(despuesDe(bloque, posicion)))
        return posicion;
    int inicio = posicion;
    while (esDePalabra(antesDe(bloque, inicio)))
        --inicio;
    int fin = posicion;
    while (esDePalabra(despuesDe(bloque, fin)))
        ++fin;
    return posicion - inicio <= fin - posicion ? inicio : fin;
}

void VistaGuion::soltar(const QMimeData &datos, int posicion, bool copiar)
{
    const int llegada = std::clamp(posicion, 0, m_documento->characterCount() - 1);
    if (!arrastrePropio(datos)) {
        soltar(datos.text(), llegada);
        return;
    }
    m_arrastre->soltado = true;
    moverTexto(*m_arrastre, puntoDeLlegada(llegada), copiar);
}

void VistaGuion::moverTexto(const Arrastre &arrastre, int destino, bool copiar)
{
    if (!m_editable || !arrastre.origen.hasSelection())
        return;
    const int inicio = arrastre.origen.selectionStart();
    const int fin = arrastre.origen.selectionEnd();

    // A word leaves with one of the spaces beside it: the one before it when it ends a sentence
    // or its paragraph, else the one after it, so no double space stays behind.
    int desde = inicio;
    int hasta = fin;
    if (arrastre.porPalabras && !copiar) {
        const QTextBlock primero = m_documento->findBlock(inicio);
        const QTextBlock ultimo = m_documento->findBlock(fin);
        const QChar antes = antesDe(primero, inicio);
        const QChar despues = despuesDe(ultimo, fin);
        if (esEspacio(antes) && (despues.isNull() || !esEspacio(despues)))
            --desde;
        else if (esEspacio(despues))
            ++hasta;
    }
    // Dropped on itself (or on the space that leaves with it), nothing moves.
    if (copiar ? destino > inicio && destino < fin : destino >= desde && destino <= hasta)
        return;
    // Both ends are asked before either changes: a refused end leaves the text as it was.
    if ((!copiar && rechazaCambio(desde, hasta - desde)) || rechazaCambio(destino, 0))
        return;

    const Orden orden(*this);
    QList<RenglonCopiado> lineas = copiados(inicio, fin);
    // The place it goes to follows the text that leaves before it.
    QTextCursor llegada(m_documento);
    llegada.setPosition(destino);
    if (!copiar) {
        QTextCursor salida(m_documento);
        salida.setPosition(desde);
        salida.setPosition(hasta, QTextCursor::KeepAnchor);
        // In suggestion mode the gate proposes the deletion instead, and the text lands as a
        // proposal too.
        if (!reemplazar(salida, QString()) && !sugiriendo)
            return;
    }

    // Whole words land spaced as words: a space on the side where a word or a sentence's end
    // stands right next to them.
    if (arrastre.porPalabras && !lineas.isEmpty()) {
        const QTextBlock bloque = llegada.block();
        const QChar antes = antesDe(bloque, llegada.position());
        const QChar despues = despuesDe(bloque, llegada.position());
        QList<Tramo> &primeros = lineas.first().tramos;
        QList<Tramo> &ultimos = lineas.last().tramos;
        if (!antes.isNull() && !esEspacio(antes) && !primeros.isEmpty())
            primeros.first().texto.prepend(u' ');
        if (esDePalabra(despues) && !ultimos.isEmpty())
            ultimos.last().texto.append(u' ');
    }
    ponerCursor(llegada);
    pegarRenglones(lineas);
}
