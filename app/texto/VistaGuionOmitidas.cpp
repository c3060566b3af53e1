#include "VistaGuion.h"

#include "plataforma/Escritorio.h"

#include "EstiloGuion.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

using namespace EstiloGuion;

const QString encabezado = QStringLiteral("scene_heading");

// The first and the last paragraph that [inicio, inicio + largo) touches, the range clamped to
// the text. An empty range touches the paragraph it stands in.
struct Parrafos
{
    QTextBlock primero;
    QTextBlock ultimo;
};

Parrafos parrafosDe(const QTextDocument &documento, int inicio, int largo)
{
    const int largoTexto = documento.characterCount() - 1;
    const int desde = std::clamp(inicio, 0, largoTexto);
    const int cuanto = std::clamp(largo, 0, largoTexto - desde);
    const QTextBlock primero = documento.findBlock(desde);
    return {primero, cuanto > 0 ? documento.findBlock(desde + cuanto - 1) : primero};
}

// Clears the flag on every way out, refused or not.
class Cambiando
{
public:
    explicit Cambiando(bool &bandera)
        : m_bandera(bandera)
    {
        m_bandera = true;
    }
    ~Cambiando() { m_bandera = false; }
    Cambiando(const Cambiando &) = delete;
    Cambiando &operator=(const Cambiando &) = delete;

private:
    bool &m_bandera;
};

} // namespace

void VistaGuion::omitirEscena(bool omitir, std::optional<int> posicion)
{
    // Nothing to do in a read-only view or an empty text.
    if (!m_editable || m_documento->isEmpty())
        return;

    // Walk up from the position, clamped to the last character, to the scene's heading.
    const int ultimo = m_documento->characterCount() - 2;
    const int desde = std::clamp(posicion.value_or(cursor().position()), 0, ultimo);
    QTextBlock titulo = m_documento->findBlock(desde);
    while (titulo.isValid() && textoDe(titulo.blockFormat(), renglonTipo) != encabezado)
        titulo = titulo.previous();
    if (!titulo.isValid()) {
        mostrarAlerta(tr("Pon el cursor dentro de una escena primero."));
        return;
    }

    // The mark is a change of formats only, and asks the gate like any other change.
    const int inicio = titulo.position();
    const int largo = std::min(titulo.length(), m_documento->characterCount() - 1 - inicio);
    const Cambiando cambiando(m_cambiandoOmision); // 6. cleared on return
    if (!permitirCambio(inicio, largo, std::nullopt))
        return;

    // A restored heading keeps the mark as false: the read-back then writes "omitida" false
    // into its line instead of leaving the old true behind.
    QTextBlockFormat marca;
    marca.setProperty(omitida, omitir);
    QTextCursor escritor(titulo);
    escritor.mergeBlockFormat(marca);
    QTextCursor cursor(m_documento);
    cursor.setPosition(omitir ? inicio : inicio + titulo.length() - 1);
    ponerCursor(cursor);
    marcasCambiadas(); // which recomputes the omitted scenes
    programarPaginacion();
}

void VistaGuion::actualizarOmitidas()
{
    // An omitted heading hides every paragraph up to the next heading, whatever its type.
    QList<Rango> nuevasOmitidas;
    QSet<int> nuevosOcultos;
    bool dentro = false;
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QTextBlockFormat formato = bloque.blockFormat();
        if (textoDe(formato, renglonTipo) == encabezado) {
            dentro = verdadero(formato, omitida);
            if (dentro)
                nuevasOmitidas.append({bloque.position(), bloque.length()});
        } else if (dentro) {
            nuevosOcultos.insert(bloque.position());
        }
    }

    if (nuevasOmitidas == m_omitidas && nuevosOcultos == m_ocultos)
        return;

    // Lay out again the paragraphs that were or are now omitted or hidden.
    QList<int> cambiados;
    for (const Rango &rango : std::as_const(m_omitidas))
        cambiados.append(rango.inicio);
    for (const Rango &rango : std::as_const(nuevasOmitidas))
        cambiados.append(rango.inicio);
    cambiados += QList<int>(m_ocultos.cbegin(), m_ocultos.cend());
    cambiados += QList<int>(nuevosOcultos.cbegin(), nuevosOcultos.cend());
    m_omitidas = nuevasOmitidas;
    m_ocultos = nuevosOcultos;
    // A hidden block takes no room in the layout at all.
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const bool visible = !m_ocultos.contains(bloque.position());
        if (bloque.isVisible() != visible)
            bloque.setVisible(visible);
    }
    refrescar(cambiados);
}

bool VistaGuion::tocaOmitida(int inicio, int largo) const
{
    if (m_omitidas.isEmpty())
        return false;

    // The paragraphs touched are whole blocks, so touching a heading's range means
    // holding its block.
    const Parrafos parrafos = parrafosDe(*m_documento, inicio, largo);
    const auto esOmitida = [this](int posicion) {
        return std::any_of(m_omitidas.cbegin(), m_omitidas.cend(),
                           [posicion](const Rango &rango) { return rango.inicio == posicion; });
    };
    for (QTextBlock bloque = parrafos.primero; bloque.isValid(); bloque = bloque.next()) {
        if (esOmitida(bloque.position()) || m_ocultos.contains(bloque.position()))
            return true;
        if (bloque == parrafos.ultimo)
            break;
    }

    // A change that ends where an omitted heading starts edits the heading too: removing the
    // break in front of it joins it into the line above, whose block format the joined block
    // keeps (so the mark is lost), and text put in place of whole lines lands on the heading.
    return largo > 0 && esOmitida(inicio + largo);
}

bool VistaGuion::tocaSugerencia(int inicio, int largo) const
{
    if (m_documento->isEmpty())
        return false;

    // A run with a proposal, or a proposed new paragraph, anywhere in the paragraphs.
    const Parrafos parrafos = parrafosDe(*m_documento, inicio, largo);
    for (QTextBlock bloque = parrafos.primero; bloque.isValid(); bloque = bloque.next()) {
        if (verdadero(bloque.blockFormat(), propuestaNueva))
            return true;
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().hasProperty(propuestaTramo))
                return true;
        }
        if (bloque == parrafos.ultimo)
            break;
    }
    return false;
}

bool VistaGuion::rechazaCambio(int inicio, int largo)
{
    // A read-only view is never edited; there is nothing to announce.
    if (!m_editable)
        return true;

    // Omitted scenes are left alone until restored.
    if (!m_cambiandoOmision && tocaOmitida(inicio, largo)) {
        sonarPitido();
        return true;
    }

    // Outside suggestion mode, a line with a pending proposal waits until the proposal is
    // accepted or rejected.
    if (!aplicandoSugerencia && !sugiriendo && tocaSugerencia(inicio, largo)) {
        sonarPitido();
        Q_EMIT avisoPedido(tr("Este renglón tiene una sugerencia: acéptala o recházala primero."));
        return true;
    }
    return false;
}

bool VistaGuion::permitirCambio(int inicio, int largo, const std::optional<QString> &reemplazo)
{
    if (rechazaCambio(inicio, largo))
        return false;
    anunciarCambio();

    // Suggestion mode proposes changes instead of making them.
    if (!aplicandoSugerencia && sugiriendo && m_modoSugerencia
        && !m_modoSugerencia->interceptar(inicio, largo, reemplazo))
        return false;

    // Speech splits move with the characters; a change of formats only moves none.
    if (reemplazo)
        correrCortes(inicio, largo, reemplazo);
    return true;
}

void VistaGuion::sonarPitido()
{
    if (escuchado(&VistaGuion::pitidoPedido))
        Q_EMIT pitidoPedido();
    else
        QApplication::beep();
}

void VistaGuion::mostrarAlerta(const QString &mensaje)
{
    if (escuchado(&VistaGuion::alertaPedida)) {
        Q_EMIT alertaPedida(mensaje);
        return;
    }
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = mensaje;
    alerta.padre = this;
    Escritorio::actual().avisar(alerta);
}
