#include "DisposicionGuion.h"
#include "TextoGuion.h"
#include "VistaGuion.h"

#include <QTextCursor>
#include <QTextDocument>

bool VistaGuion::reemplazar(const QList<Rango> &rangos, const QString &texto)
{
    if (rangos.isEmpty() || !m_editable)
        return false;

    // One gate for the whole change: every range is asked before any is touched, and a single
    // refusal beeps once and leaves the text as it was.
    const int fin = m_documento->characterCount() - 1;
    for (const Rango &rango : rangos) {
        if (rango.inicio < 0 || rango.largo < 0 || rango.inicio + rango.largo > fin)
            return false;
        if (!m_cambiandoOmision && tocaOmitida(rango.inicio, rango.largo)) {
            sonarPitido();
            return false;
        }
        if (!aplicandoSugerencia && !sugiriendo && tocaSugerencia(rango.inicio, rango.largo)) {
            sonarPitido();
            Q_EMIT avisoPedido(
                tr("Este renglón tiene una sugerencia: acéptala o recházala primero."));
            return false;
        }
    }
    const Orden orden(*this);
    // In suggestion mode each range becomes a proposal of its own; the ones the mode lets
    // through are replaced here.
    QList<Rango> aceptados;
    for (qsizetype i = rangos.size() - 1; i >= 0; --i) {
        const Rango &rango = rangos[i];
        if (sugiriendo && !aplicandoSugerencia && m_modoSugerencia
            && !m_modoSugerencia->interceptar(rango.inicio, rango.largo, texto))
            continue;
        aceptados.append(rango);
    }
    if (aceptados.isEmpty())
        return false;

    // Last range first, so the earlier ones stay where they were; pagination's splits move with
    // each range as it is replaced. Each range is a change of its own, not one edit block: the
    // edits are logged as the document reports them, and a block would report its union, the
    // text between the ranges with it.
    for (const Rango &rango : std::as_const(aceptados)) {
        correrCortes(rango.inicio, rango.largo, texto);
        QTextCursor primero(m_documento);
        primero.setPosition(rango.inicio);
        primero.setPosition(rango.inicio + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat formato = primero.charFormat();
        QTextCursor tramo(m_documento);
        tramo.setPosition(rango.inicio);
        tramo.setPosition(rango.inicio + rango.largo, QTextCursor::KeepAnchor);
        tramo.insertText(texto, formato);
    }

    // The change is one edit of the text; autocompletion does not open for it.
    aceptando = true;
    textoCambiado();
    aceptando = false;
    return true;
}

void VistaGuion::mostrarRango(const Rango &rango)
{
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(rango.inicio);
    if (!marco)
        return;
    // The match is where the writer is taken: the view goes on from there.
    m_anclaVista.reset();
    ensureVisible(m_texto->mapRectToScene(*marco), 24, 24);
}
