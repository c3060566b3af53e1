#include "colaboracion/ListaRegistros.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

bool esBlanco(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

qsizetype trasBlancos(QByteArrayView texto, qsizetype i)
{
    while (i < texto.size() && esBlanco(texto[i]))
        ++i;
    return i;
}

// Just past the "}" that closes the object opening at `inicio`; -1 when the text ends first.
qsizetype finDeObjeto(QByteArrayView texto, qsizetype inicio)
{
    int profundidad = 0;
    bool enCadena = false;
    for (qsizetype i = inicio; i < texto.size(); ++i) {
        const char c = texto[i];
        if (enCadena) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                enCadena = false;
        } else if (c == '"') {
            enCadena = true;
        } else if (c == '{' || c == '[') {
            ++profundidad;
        } else if ((c == '}' || c == ']') && --profundidad == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Texts are compared a block at a time with memcmp, which runs at the speed of memory: a script's
// list is megabytes, and a loop byte by byte over it would cost about what splitting it does.
constexpr qsizetype bloque = 4096;

// How many bytes the two texts share at their start.
qsizetype comunAlPrincipio(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i + bloque <= n && std::memcmp(a.data() + i, b.data() + i, bloque) == 0)
        i += bloque;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// How many bytes the two texts share at their end, at most `tope`.
qsizetype comunAlFinal(QByteArrayView a, QByteArrayView b, qsizetype tope)
{
    const char *finA = a.data() + a.size();
    const char *finB = b.data() + b.size();
    qsizetype i = 0;
    while (i + bloque <= tope && std::memcmp(finA - i - bloque, finB - i - bloque, bloque) == 0)
        i += bloque;
    while (i < tope && finA[-i - 1] == finB[-i - 1])
        ++i;
    return i;
}

} // namespace

// Reads the records from `i`, just past the "[" (`primero`) or just past a record, appending
// where each lies to `tramos`, until the list closes or `parar` says the record starting at a
// place need not be read. Nothing when the text is no list of objects.
std::optional<ListaRegistros::Lectura>
ListaRegistros::leerDesde(QByteArrayView texto, qsizetype i, bool primero, QList<Tramo> &tramos,
                          const std::function<bool(qsizetype)> &parar)
{
    for (;; primero = false) {
        i = trasBlancos(texto, i);
        if (i < texto.size() && texto[i] == ']')
            return Lectura {i, true};
        if (!primero) {
            if (i >= texto.size() || texto[i] != ',')
                return std::nullopt;
            i = trasBlancos(texto, i + 1);
        }
        if (i >= texto.size() || texto[i] != '{')
            return std::nullopt;
        if (parar && parar(i))
            return Lectura {i, false};
        const qsizetype fin = finDeObjeto(texto, i);
        if (fin < 0)
            return std::nullopt;
        tramos.append(Tramo {i, fin});
        i = fin;
    }
}

std::optional<ListaRegistros> ListaRegistros::de(QByteArray texto, qsizetype desde)
{
    const qsizetype inicio = trasBlancos(texto, desde);
    if (inicio >= texto.size() || texto[inicio] != '[')
        return std::nullopt;
    ListaRegistros lista;
    const std::optional<Lectura> lectura = leerDesde(texto, inicio + 1, true, lista.m_tramos, {});
    if (!lectura)
        return std::nullopt;
    lista.m_desde = desde;
    lista.m_apertura = inicio + 1;
    lista.m_cierre = lectura->parada;
    lista.m_fin = lectura->parada + 1;
    lista.m_texto = std::move(texto);
    return lista;
}

QByteArrayView ListaRegistros::registro(qsizetype indice) const
{
    const Tramo &tramo = m_tramos.at(indice);
    return QByteArrayView(m_texto).sliced(tramo.desde, tramo.hasta - tramo.desde);
}

qsizetype ListaRegistros::primeroTras(qsizetype posicion) const
{
    return std::upper_bound(m_tramos.cbegin(), m_tramos.cend(), posicion,
                            [](qsizetype p, const Tramo &tramo) { return p < tramo.hasta; })
        - m_tramos.cbegin();
}

std::optional<ListaRegistros> ListaRegistros::leerTras(QByteArray nuevo,
                                                       Diferencia *diferencia) const
{
    // The texts agree up to `comienzo` and over their last `final` bytes (which never reach back
    // into the first part, in either text).
    const qsizetype comienzo = comunAlPrincipio(m_texto, nuevo);
    const qsizetype final
        = comunAlFinal(m_texto, nuevo, std::min(m_texto.size(), nuevo.size()) - comienzo);
    const qsizetype corrimiento = nuevo.size() - m_texto.size();

    // The records that end inside the equal beginning are the same bytes in both; the reading
    // goes on from the end of the last of them (or from the "["), since what follows may differ.
    // When the texts differ before the list opens, the whole text is read.
    if (comienzo < m_apertura) {
        std::optional<ListaRegistros> lista = de(std::move(nuevo), m_desde);
        if (!lista || !lista->texto().isValidUtf8())
            return std::nullopt;
        if (diferencia)
            *diferencia = Diferencia {0, size(), lista->size()};
        return lista;
    }
    const qsizetype iguales = primeroTras(comienzo);

    // A record that starts inside the equal end where this list had one starts the same records
    // as here from then on: reading from a record's "{" depends on nothing before it.
    const qsizetype finalNuevo = nuevo.size() - final;
    qsizetype reanudado = size();
    const auto parar = [&](qsizetype i) {
        if (i < finalNuevo)
            return false;
        const auto tramo
            = std::lower_bound(m_tramos.cbegin() + iguales, m_tramos.cend(), i - corrimiento,
                               [](const Tramo &t, qsizetype desde) { return t.desde < desde; });
        if (tramo == m_tramos.cend() || tramo->desde != i - corrimiento)
            return false;
        reanudado = tramo - m_tramos.cbegin();
        return true;
    };
    const qsizetype releidoDesde = iguales > 0 ? m_tramos[iguales - 1].hasta : m_apertura;
    QList<Tramo> leidos;
    const std::optional<Lectura> lectura
        = leerDesde(nuevo, releidoDesde, iguales == 0, leidos, parar);
    if (!lectura)
        return std::nullopt;
    // What was read again starts right after a record or the "[" and ends at a record or at the
    // text's end, so the text is valid UTF-8 when that part is.
    const qsizetype releidoHasta = lectura->cerrada ? nuevo.size() : lectura->parada;
    if (!QByteArrayView(nuevo).sliced(releidoDesde, releidoHasta - releidoDesde).isValidUtf8())
        return std::nullopt;

    ListaRegistros lista;
    lista.m_tramos.reserve(iguales + leidos.size() + size() - reanudado);
    std::copy_n(m_tramos.cbegin(), iguales, std::back_inserter(lista.m_tramos));
    lista.m_tramos.append(leidos);
    for (qsizetype i = reanudado; i < size(); ++i)
        lista.m_tramos.append(
            Tramo {m_tramos[i].desde + corrimiento, m_tramos[i].hasta + corrimiento});
    lista.m_desde = m_desde;
    lista.m_apertura = m_apertura;
    lista.m_cierre = lectura->cerrada ? lectura->parada : m_cierre + corrimiento;
    lista.m_fin = lista.m_cierre + 1;
    lista.m_texto = std::move(nuevo);
    if (diferencia)
        *diferencia = Diferencia {iguales, reanudado, leidos.size()};
    return lista;
}

void ListaRegistros::reemplazar(qsizetype desde, qsizetype hasta, const QList<QByteArray> &nuevos,
                                const QByteArray *trasLista)
{
    // The text from the end of the record before `desde` (or the "[") to the start of the one
    // at `hasta` (or the "]") goes, separators included; the new records go in its place.
    const qsizetype corteDesde = desde > 0 ? m_tramos[desde - 1].hasta : m_apertura;
    const qsizetype corteHasta = hasta < size() ? m_tramos[hasta].desde : m_cierre;
    const qsizetype restoHasta = trasLista ? m_fin : m_texto.size();
    qsizetype largo = corteDesde + (restoHasta - corteHasta) + nuevos.size() + 1
        + (trasLista ? trasLista->size() : 0);
    for (const QByteArray &nuevo : nuevos)
        largo += nuevo.size();

    QByteArray texto;
    texto.reserve(largo);
    texto.append(m_texto.constData(), corteDesde);
    QList<Tramo> puestos;
    puestos.reserve(nuevos.size());
    bool hayAntes = desde > 0;
    for (const QByteArray &nuevo : nuevos) {
        if (hayAntes)
            texto.append(',');
        puestos.append(Tramo {texto.size(), texto.size() + nuevo.size()});
        texto.append(nuevo);
        hayAntes = true;
    }
    if (hayAntes && hasta < size())
        texto.append(',');
    const qsizetype corrimiento = texto.size() - corteHasta;
    texto.append(m_texto.constData() + corteHasta, restoHasta - corteHasta);
    if (trasLista)
        texto.append(*trasLista);

    m_tramos.remove(desde, hasta - desde);
    m_tramos.insert(desde, puestos.size(), Tramo {});
    std::copy(puestos.cbegin(), puestos.cend(), m_tramos.begin() + desde);
    for (auto tramo = m_tramos.begin() + desde + puestos.size(); tramo != m_tramos.end(); ++tramo) {
        tramo->desde += corrimiento;
        tramo->hasta += corrimiento;
    }
    m_cierre += corrimiento;
    m_fin += corrimiento;
    m_texto = std::move(texto);
}
