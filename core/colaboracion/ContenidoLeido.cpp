/*
 * Keeps the content as plain text until a change needs its records, then hands it over to a
 * ListaRegistros. From then on m_lista holds the text and m_texto stays empty. In aplicar the
 * checks come before the replacement, so a rejected change leaves the content's text as it was.
 */
#include "colaboracion/ContenidoLeido.h"

namespace {

// The content's frame as the core writes it.
const QByteArray inicioElementos = QByteArrayLiteral("{\"elementos\":[");
// Starts with the "]" that closes the list: partir matches it from there, while aplicar skips it
// with mid(1).
const QByteArray inicioCatalogo = QByteArrayLiteral("],\"catalogo\":");

std::optional<qsizetype> numero(const QByteArray &texto)
{
    bool bien = false;
    const qsizetype valor = texto.toLongLong(&bien);
    return bien ? std::optional(valor) : std::nullopt;
}

} // namespace

ContenidoLeido::ContenidoLeido(QByteArray texto)
    : m_texto(std::move(texto))
{ }

std::optional<ContenidoLeido> ContenidoLeido::de(QByteArray texto)
{
    if (!texto.startsWith(inicioElementos) || !texto.endsWith('}'))
        return std::nullopt;
    return ContenidoLeido(std::move(texto));
}

bool ContenidoLeido::partir()
{
    // The prefix ends in "[", so its size minus 1 is where the list opens.
    std::optional<ListaRegistros> lista = ListaRegistros::de(m_texto, inicioElementos.size() - 1);
    if (!lista || lista->fin() < 1
        || m_texto.mid(lista->fin() - 1, inicioCatalogo.size()) != inicioCatalogo)
        return false;
    m_lista = std::move(lista);
    m_texto.clear();
    return true;
}

bool ContenidoLeido::aplicar(const QByteArray &cambios)
{
    const QList<QByteArray> partes = cambios.split('\n');
    const QList<QByteArray> cabecera = partes.first().split(' ');
    if (cabecera.size() != 3)
        return false;
    const std::optional<qsizetype> desde = numero(cabecera[0]);
    const std::optional<qsizetype> hasta = numero(cabecera[1]);
    const bool conCatalogo = cabecera[2] == "1";
    if (!desde || !hasta || (!conCatalogo && cabecera[2] != "0"))
        return false;
    // The header line and the catalogue are not records: "2 4 1" followed by three lines brings
    // two records and a catalogue.
    const qsizetype nuevas = partes.size() - 1 - (conCatalogo ? 1 : 0);
    if (nuevas < 0)
        return false;
    const bool todas = *hasta == -1;
    // An empty change such as "3 3 0" ends here, before the text is split for nothing.
    if (!todas && nuevas == 0 && *desde == *hasta && !conCatalogo)
        return true;
    if (todas && *desde != 0)
        return false;
    for (qsizetype i = 1; i <= nuevas; ++i) {
        if (!partes[i].startsWith('{') || !partes[i].endsWith('}'))
            return false;
    }
    // Replacing everything needs nothing of the text there was.
    if (!m_lista && todas && conCatalogo) {
        // An empty list without a catalogue is enough to start from, because the replacement below
        // supplies everything after the "]".
        m_lista = ListaRegistros::de(inicioElementos + ']', inicioElementos.size() - 1);
        m_texto.clear();
    }
    if (!m_lista && !partir())
        return false;
    if (!todas && (*desde < 0 || *desde > *hasta || *hasta > m_lista->size()))
        return false;
    const QList<QByteArray> lineas = partes.mid(1, nuevas);
    // What follows the list: the catalogue's key, its JSON text and the content's "}".
    const QByteArray catalogo
        = conCatalogo ? QByteArray(inicioCatalogo.mid(1) + partes.last() + '}') : QByteArray();
    // With five records, "2 4 0" and one new line replace records 2 and 3, leaving four; the null
    // pointer keeps the old catalogue.
    m_lista->reemplazar(*desde, todas ? m_lista->size() : *hasta, lineas,
                        conCatalogo ? &catalogo : nullptr);
    return true;
}
