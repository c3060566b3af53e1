// Drag and drop of the view's own text: a dragged selection moves where it is dropped (Ctrl held
// copies it), as one command of the script's history.

#include "VistaGuion.h"

#include "PalabrasEnteras.h"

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

// The first and last characters of the landing text; null at an end that is a line's edge.
QChar primeroDe(const QList<VistaGuion::RenglonCopiado> &lineas)
{
    for (const Tramo &tramo : lineas.first().tramos) {
        if (!tramo.texto.isEmpty())
            return tramo.texto.front();
    }
    return {};
}

QChar ultimoDe(const QList<VistaGuion::RenglonCopiado> &lineas)
{
    for (auto tramo = lineas.last().tramos.crbegin(); tramo != lineas.last().tramos.crend();
         ++tramo) {
        if (!tramo->texto.isEmpty())
            return tramo->texto.back();
    }
    return {};
}

// Whole words land spaced as words: a space where a word or a sentence's end stands right next
// to them, and none of their own blanks where one already stands.
void espaciar(QList<VistaGuion::RenglonCopiado> &lineas, PalabrasEnteras::Llegada lado)
{
    using PalabrasEnteras::Borde;
    using PalabrasEnteras::esBlanco;
    QList<Tramo> &primeros = lineas.first().tramos;
    if (lado.antes == Borde::conEspacio)
        primeros.first().texto.prepend(u' ');
    for (auto tramo = primeros.begin(); lado.antes == Borde::sinBlancos && tramo != primeros.end();
         ++tramo) {
        while (!tramo->texto.isEmpty() && esBlanco(tramo->texto.front()))
            tramo->texto.remove(0, 1);
        if (!tramo->texto.isEmpty())
            break;
    }
    QList<Tramo> &ultimos = lineas.last().tramos;
    if (lado.despues == Borde::conEspacio)
        ultimos.last().texto.append(u' ');
    for (auto tramo = ultimos.rbegin();
         lado.despues == Borde::sinBlancos && tramo != ultimos.rend(); ++tramo) {
        while (!tramo->texto.isEmpty() && esBlanco(tramo->texto.back()))
            tramo->texto.chop(1);
        if (!tramo->texto.isEmpty())
            break;
    }
    for (VistaGuion::RenglonCopiado &linea : lineas)
        linea.tramos = Renglon::fusionar(linea.tramos);
}

} // namespace

void VistaGuion::arrastrarSeleccion()
{
    const QTextCursor seleccion = cursor();
    if (!seleccion.hasSelection() || m_arrastre)
        return;
    std::unique_ptr<QMimeData> datos = datosCopiados(piezasSeleccion());
    const QByteArray marca
        = QByteArray::number(quintptr(this)) + ':' + QByteArray::number(++m_arrastresHechos);
    datos->setData(tipoMimeArrastre, marca);
    m_arrastre = Arrastre {
        seleccion,
        PalabrasEnteras::son(*m_documento, seleccion.selectionStart(), seleccion.selectionEnd()),
        marca, false, huecosVigentes()};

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
    if (quitarPiezas(terminado))
        return;
    QTextCursor salida = terminado.origen;
    const auto [desde, hasta]
        = PalabrasEnteras::salida(*m_documento, salida.selectionStart(), salida.selectionEnd());
    salida.setPosition(desde);
    salida.setPosition(hasta, QTextCursor::KeepAnchor);
    reemplazar(salida, QString());
}

QList<QPair<int, int>> VistaGuion::piezasDe(const Arrastre &arrastre) const
{
    QList<QPair<int, int>> piezas;
    int desde = arrastre.origen.selectionStart();
    const int fin = arrastre.origen.selectionEnd();
    // What another writer put into the dragged text stays, whenever it came before the drop.
    QList<QPair<int, int>> huecos;
    for (const QTextCursor &hueco : arrastre.huecos) {
        const int a = std::max(hueco.selectionStart(), desde);
        const int b = std::min(hueco.selectionEnd(), fin);
        if (a < b)
            huecos.append({a, b});
    }
    std::sort(huecos.begin(), huecos.end());
    for (const auto &[a, b] : std::as_const(huecos)) {
        if (a > desde)
            piezas.append({desde, a});
        desde = std::max(desde, b);
    }
    if (fin > desde)
        piezas.append({desde, fin});
    return piezas;
}

bool VistaGuion::quitarPiezas(const Arrastre &arrastre)
{
    const QList<QPair<int, int>> piezas = piezasDe(arrastre);
    const QPair<int, int> entero {arrastre.origen.selectionStart(), arrastre.origen.selectionEnd()};
    if (piezas.size() == 1 && piezas.first() == entero)
        return false;
    // From the last, so the earlier pieces stay where they are.
    for (qsizetype k = piezas.size() - 1; k >= 0; --k) {
        const auto &[desde, hasta] = piezas.at(k);
        if (!permitirCambio(desde, hasta - desde, QString()))
            return true;
        QTextCursor pieza(m_documento);
        pieza.setPosition(desde);
        pieza.setPosition(hasta, QTextCursor::KeepAnchor);
        pieza.removeSelectedText();
    }
    textoCambiado();
    return true;
}

bool VistaGuion::arrastrePropio(const QMimeData &datos) const
{
    return m_arrastre && datos.data(tipoMimeArrastre) == m_arrastre->marca;
}

int VistaGuion::puntoDeLlegada(int posicion) const
{
    if (!m_arrastre || !m_arrastre->porPalabras)
        return posicion;
    return PalabrasEnteras::limiteCercano(*m_documento, posicion);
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

    // Whole words leave with one of the blanks beside them when two would stay behind.
    const auto [desde, hasta]
        = copiar ? std::pair(inicio, fin) : PalabrasEnteras::salida(*m_documento, inicio, fin);
    // Dropped on itself (or on the space that leaves with it), nothing moves.
    if (copiar ? destino > inicio && destino < fin : destino >= desde && destino <= hasta)
        return;
    // Both ends are asked before either changes: a refused end leaves the text as it was.
    if ((!copiar && rechazaCambio(desde, hasta - desde)) || rechazaCambio(destino, 0))
        return;

    const Orden orden(*this);
    QList<RenglonCopiado> lineas = copiados(piezasDe(arrastre));
    // The place it goes to follows the text that leaves before it.
    QTextCursor llegada(m_documento);
    llegada.setPosition(destino);
    // The pieces around another writer's text leave one by one; the text between them stays.
    const bool enPiezas = !copiar && quitarPiezas(arrastre);
    if (!copiar && !enPiezas) {
        QTextCursor salida(m_documento);
        salida.setPosition(desde);
        salida.setPosition(hasta, QTextCursor::KeepAnchor);
        // In suggestion mode the gate proposes the deletion instead, and the text lands as a
        // proposal too.
        if (!reemplazar(salida, QString()) && !sugiriendo)
            return;
    }

    if (arrastre.porPalabras && !lineas.isEmpty())
        espaciar(lineas,
                 PalabrasEnteras::llegada(*m_documento, llegada.position(), primeroDe(lineas),
                                          ultimoDe(lineas)));
    ponerCursor(llegada);
    pegarRenglones(lineas);
}
