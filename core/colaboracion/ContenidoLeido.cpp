#include "colaboracion/ContenidoLeido.h"

#include "colaboracion/RespuestasNucleo.h"

namespace {

// The content's frame as the core writes it.
const QByteArray inicioElementos = QByteArrayLiteral("{\"elementos\":[");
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
    qsizetype fin = 0;
    std::optional<QList<QByteArray>> lineas
        = RespuestasNucleo::objetosDeLista(m_texto, inicioElementos.size() - 1, &fin);
    if (!lineas || fin < 1 || m_texto.mid(fin - 1, inicioCatalogo.size()) != inicioCatalogo)
        return false;
    const qsizetype catalogo = fin - 1 + inicioCatalogo.size();
    m_lineas = std::move(*lineas);
    m_catalogo = m_texto.mid(catalogo, m_texto.size() - 1 - catalogo);
    m_partido = true;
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
    const qsizetype nuevas = partes.size() - 1 - (conCatalogo ? 1 : 0);
    if (nuevas < 0)
        return false;
    const bool todas = *hasta == -1;
    if (!todas && nuevas == 0 && *desde == *hasta && !conCatalogo)
        return true;
    if (!m_partido && !(todas && conCatalogo) && !partir())
        return false;
    if (todas ? *desde != 0 : *desde < 0 || *desde > *hasta || *hasta > m_lineas.size())
        return false;
    for (qsizetype i = 1; i <= nuevas; ++i) {
        if (!partes[i].startsWith('{') || !partes[i].endsWith('}'))
            return false;
    }
    if (todas) {
        m_lineas.clear();
    } else {
        m_lineas.remove(*desde, *hasta - *desde);
    }
    m_lineas.insert(todas ? 0 : *desde, nuevas, QByteArray());
    for (qsizetype i = 0; i < nuevas; ++i)
        m_lineas[(todas ? 0 : *desde) + i] = partes[1 + i];
    if (conCatalogo)
        m_catalogo = partes.last();
    m_partido = true;
    armar();
    return true;
}

void ContenidoLeido::armar()
{
    qsizetype largo = inicioElementos.size() + inicioCatalogo.size() + m_catalogo.size() + 1;
    for (const QByteArray &linea : std::as_const(m_lineas))
        largo += linea.size() + 1;
    QByteArray texto;
    texto.reserve(largo);
    texto.append(inicioElementos);
    for (qsizetype i = 0; i < m_lineas.size(); ++i) {
        if (i > 0)
            texto.append(',');
        texto.append(m_lineas[i]);
    }
    texto.append(inicioCatalogo).append(m_catalogo).append('}');
    m_texto = std::move(texto);
}
