#include "NumeracionEscenas.h"
#include "comun/Blancos.h"

#include <QChar>
#include <QSet>

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

namespace NumeracionEscenas {

namespace {

const QString claveNumero = QStringLiteral("numero_escena");
const QString encabezado = QStringLiteral("scene_heading");

bool esEncabezado(const Renglon &renglon)
{
    return renglon.tipo == encabezado;
}

// The Unicode numeric property is wider than QChar::isNumber, which looks only at the general
// category: ideographs that are numerals (the CJK 三, 十) carry the property while being letters.
bool esNumerico(char32_t punto)
{
    return u_getIntPropertyValue(UChar32(punto), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

void escribir(Renglon &renglon, const QString &numero)
{
    renglon.resto.insert(claveNumero, numero);
}

// The leading integer of a number: blanks trimmed, then the longest prefix of numeric
// characters read in base 10. Anything that does not read (no prefix, digits of another script,
// a value past 64 bits) is 0.
qint64 entero(const std::optional<QString> &texto)
{
    if (!texto)
        return 0;
    const QStringView vista = Blancos::sinEspaciosNiTabuladores(QStringView(*texto));

    qsizetype largo = 0;
    while (largo < vista.size()) {
        const char32_t punto = vista[largo].isHighSurrogate() && largo + 1 < vista.size()
            ? QChar::surrogateToUcs4(vista[largo], vista[largo + 1])
            : vista[largo].unicode();
        if (!esNumerico(punto))
            break;
        largo += QChar::requiresSurrogates(punto) ? 2 : 1;
    }
    const QStringView prefijo = vista.first(largo);
    if (prefijo.isEmpty())
        return 0;

    qint64 valor = 0;
    for (const QChar c : prefijo) {
        if (c < u'0' || c > u'9')
            return 0;
        const int cifra = c.unicode() - u'0';
        if (valor > (std::numeric_limits<qint64>::max() - cifra) / 10)
            return 0;
        valor = valor * 10 + cifra;
    }
    return valor;
}

struct ConLetras
{
    QString base;
    QString letras;

    QString texto() const { return base + letras; }
};

// "12A" gives (12, A) and "12AB" gives (12, AB): ASCII digits, then uppercase ASCII letters to
// the end.
std::optional<ConLetras> conLetras(const QString &texto)
{
    qsizetype corte = texto.size();
    while (corte > 0 && texto[corte - 1] >= u'A' && texto[corte - 1] <= u'Z')
        --corte;
    if (corte == 0 || corte == texto.size())
        return std::nullopt;
    const QString base = texto.first(corte);
    for (const QChar c : base) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return ConLetras {base, texto.sliced(corte)};
}

// The suffix after another, counted as spreadsheet columns are: B after A, AA after Z, AB after
// AA, BA after AZ, AAA after ZZ. A longer suffix comes after every shorter one, so 12AA follows
// 12Z and still comes before 13, and no suffix ever comes round again: 28 headings pasted
// between 12 and 13 end with 12AA and 12AB, not with a second 12A.
QString despuesDe(QString letras)
{
    for (qsizetype i = letras.size() - 1; i >= 0; --i) {
        if (letras[i] != u'Z') {
            letras[i] = QChar(letras[i].unicode() + 1);
            return letras;
        }
        letras[i] = u'A';
    }
    return u'A' + letras;
}

// The numbers the script's headings bear.
QSet<QString> numerosEnUso(const QList<Renglon> &renglones)
{
    QSet<QString> usados;
    for (const Renglon &renglon : renglones) {
        if (!esEncabezado(renglon))
            continue;
        if (const std::optional<QString> propio = numero(renglon))
            usados.insert(*propio);
    }
    return usados;
}

std::optional<qsizetype> anterior(const QList<Renglon> &renglones, qsizetype indice)
{
    for (qsizetype i = indice - 1; i >= 0; --i) {
        if (esEncabezado(renglones[i]))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> siguiente(const QList<Renglon> &renglones, qsizetype indice)
{
    for (qsizetype i = indice + 1; i < renglones.size(); ++i) {
        if (esEncabezado(renglones[i]))
            return i;
    }
    return std::nullopt;
}

QString masUno(const std::optional<QString> &numero)
{
    const qint64 valor = entero(numero);
    // The largest 64-bit number has no successor; it is kept rather than wrapped to a negative.
    return QString::number(valor == std::numeric_limits<qint64>::max() ? valor : valor + 1);
}

// The first lettered number after `previo`: 12B after 12A, 12A after 12, 0A after a number
// without leading digits.
ConLetras letraTras(const QString &previo)
{
    if (const std::optional<ConLetras> partes = conLetras(previo))
        return {partes->base, despuesDe(partes->letras)};
    return {QString::number(entero(previo)), QStringLiteral("A")};
}

// The first of `candidato` and the suffixes after it that no heading bears, `salvo` aside.
ConLetras libre(ConLetras candidato, const QSet<QString> &usados, const QString &salvo = {})
{
    while (candidato.texto() != salvo && usados.contains(candidato.texto()))
        candidato.letras = despuesDe(candidato.letras);
    return candidato;
}

// The heading after a run of new headings, and the run of consecutive lettered numbers that
// starts there (12A, 12B, ...), which moves one letter on each time a new heading takes the
// number it starts with. The moves are counted and written once, when the whole run of new
// headings is numbered: rewriting the lettered run for every new heading would cost a paste of
// many headings before a long lettered run the product of the two lengths.
class Sitio
{
public:
    Sitio(QList<Renglon> &renglones, std::optional<qsizetype> siguiente)
        : m_renglones(renglones)
        , m_siguiente(siguiente)
    { }

    // The number the heading after the run bears, with the moves made so far.
    std::optional<QString> proximo() const
    {
        if (!m_siguiente)
            return std::nullopt;
        if (!m_tramo.isEmpty())
            return m_base + m_primeras;
        return numero(m_renglones[*m_siguiente]);
    }

    // Makes room for `candidato`, the number the next heading bears (`proximo`): the lettered
    // run that starts there moves one letter on, taking in a heading after it that bears the
    // letter its last one moves onto. Nothing moves, and false comes back, when the number the
    // run would end on is one another heading bears: moving onto it would show one number twice.
    bool hacer(const ConLetras &candidato, QSet<QString> &usados)
    {
        if (m_tramo.isEmpty()) {
            m_base = candidato.base;
            m_primeras = m_ultimas = candidato.letras;
            m_tramo.append(*m_siguiente);
            m_desde = *m_siguiente + 1;
        }
        // The heading the walk stopped at is looked at again: the run's last letter has moved.
        for (; m_desde < m_renglones.size(); ++m_desde) {
            if (!esEncabezado(m_renglones[m_desde]))
                continue;
            if (numero(m_renglones[m_desde]) != m_base + despuesDe(m_ultimas))
                break;
            m_tramo.append(m_desde);
            m_ultimas = despuesDe(m_ultimas);
        }
        const QString ultimo = m_base + despuesDe(m_ultimas);
        if (usados.contains(ultimo))
            return false;
        m_primeras = despuesDe(m_primeras);
        m_ultimas = despuesDe(m_ultimas);
        m_movido = true;
        usados.insert(ultimo);
        return true;
    }

    // Writes the numbers the lettered run moved onto.
    void escribirMovidos()
    {
        if (!m_movido)
            return;
        QString letras = m_primeras;
        for (const qsizetype i : std::as_const(m_tramo)) {
            escribir(m_renglones[i], m_base + letras);
            letras = despuesDe(letras);
        }
    }

private:
    QList<Renglon> &m_renglones;
    std::optional<qsizetype> m_siguiente;
    // The headings of the lettered run, from the next heading on; their numbers are the base
    // followed by `m_primeras` and the letters after it, up to `m_ultimas`.
    QList<qsizetype> m_tramo;
    QString m_base;
    QString m_primeras;
    QString m_ultimas;
    // Where the walk over the headings after the run goes on.
    qsizetype m_desde = 0;
    bool m_movido = false;
};

// Numbers the new heading at `indice`, one of a run of new headings that arrived together;
// `sitio` holds the heading after the whole run. Members are numbered in order, so each one's
// previous heading bears a number already, as every other heading does by now.
void asignarUno(QList<Renglon> &renglones, qsizetype indice, Sitio &sitio, QSet<QString> &usados)
{
    const std::optional<qsizetype> iPrevio = anterior(renglones, indice);
    const std::optional<QString> previo
        = iPrevio ? numero(renglones[*iPrevio]) : std::optional<QString>();
    const std::optional<QString> proximo = sitio.proximo();

    QString elegido;
    if (!proximo) {
        // After the last heading the count goes on, unless a heading moved away with that
        // number: then the new one is lettered after its previous heading.
        elegido = masUno(previo);
        if (usados.contains(elegido) && previo)
            elegido = libre(letraTras(*previo), usados).texto();
    } else {
        ConLetras candidato = previo
            ? letraTras(*previo)
            : ConLetras {QString::number(entero(proximo)), QStringLiteral("A")};
        // A number another heading bears (a scene moved away with its number) is passed over.
        // The next heading's own number is not: room is made for it, when room can be made.
        candidato = libre(candidato, usados, *proximo);
        if (candidato.texto() == *proximo && !sitio.hacer(candidato, usados))
            candidato = libre(candidato, usados);
        elegido = candidato.texto();
    }
    escribir(renglones[indice], elegido);
    usados.insert(elegido);
}

// Every heading of the script before the change that has no number is given the number it
// showed then: the change moves the headings around it, and the numbers shown must not move.
void fijarMostrados(QList<Renglon> &renglones, const QHash<QString, QString> &yaEran)
{
    for (Renglon &renglon : renglones) {
        if (!esEncabezado(renglon) || numero(renglon))
            continue;
        if (const auto mostradoAntes = yaEran.constFind(renglon.id); mostradoAntes != yaEran.cend())
            escribir(renglon, *mostradoAntes);
    }
}

} // namespace

std::optional<QString> numero(const Renglon &renglon)
{
    const QJsonValue valor = renglon.resto.value(claveNumero);
    if (valor.isString()) {
        QString texto = valor.toString();
        if (texto.isEmpty())
            return std::nullopt;
        return texto;
    }
    if (valor.isDouble()) {
        const double doble = valor.toDouble();
        const qint64 entero = valor.toInteger(std::numeric_limits<qint64>::min());
        if (entero != std::numeric_limits<qint64>::min() || doble == entero)
            return QString::number(entero);
        return QString::number(doble, 'g', 17);
    }
    return std::nullopt;
}

QStringList mostrados(const QList<std::optional<QString>> &numeros)
{
    QSet<QString> usados;
    for (const std::optional<QString> &propio : numeros) {
        if (propio)
            usados.insert(*propio);
    }
    QStringList mostrado;
    mostrado.reserve(numeros.size());
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        if (numeros[i]) {
            mostrado.append(*numeros[i]);
            continue;
        }
        const std::optional<QString> previo
            = i > 0 ? std::optional<QString>(mostrado.at(i - 1)) : std::nullopt;
        QString elegido = masUno(previo);
        if (usados.contains(elegido)) {
            // Only a later heading can bear the first heading's 1: it is lettered after the
            // first number borne, as a heading added before that one would be.
            const auto borne = std::find_if(numeros.cbegin() + i, numeros.cend(),
                                            [](const auto &n) { return n.has_value(); });
            const std::optional<QString> proximo = borne != numeros.cend() ? *borne : std::nullopt;
            const ConLetras candidato = previo
                ? letraTras(*previo)
                : ConLetras {QString::number(entero(proximo)), QStringLiteral("A")};
            elegido = libre(candidato, usados).texto();
        }
        usados.insert(elegido);
        mostrado.append(elegido);
    }
    return mostrado;
}

QHash<QString, QString> mostrados(const QList<Renglon> &renglones)
{
    QStringList ids;
    QList<std::optional<QString>> numeros;
    for (const Renglon &renglon : renglones) {
        if (!esEncabezado(renglon))
            continue;
        ids.append(renglon.id);
        numeros.append(numero(renglon));
    }
    const QStringList mostrado = mostrados(numeros);
    QHash<QString, QString> porId;
    porId.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        porId.insert(ids.at(i), mostrado.at(i));
    return porId;
}

void asignar(QList<Renglon> &renglones, const QString &modo, const QHash<QString, QString> &yaEran)
{
    if (modo == QLatin1String("manual"))
        return;

    // The headings the change brought: those without a number are new; one pasted with its
    // number keeps it, but moves the places of the headings after it all the same.
    QList<qsizetype> nuevos;
    bool traidos = false;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &renglon = renglones[i];
        if (!esEncabezado(renglon) || yaEran.contains(renglon.id))
            continue;
        traidos = true;
        if (!numero(renglon))
            nuevos.append(i);
    }

    if (modo == QLatin1String("reemplazar")) {
        if (nuevos.isEmpty())
            return;
        qint64 cuenta = 0;
        for (Renglon &renglon : renglones) {
            if (esEncabezado(renglon))
                escribir(renglon, QString::number(++cuenta));
        }
        return;
    }

    if (!traidos)
        return;
    fijarMostrados(renglones, yaEran);

    // New headings with no other heading between them arrived together (a paste, a batched
    // edit): they are numbered as one run against the headings around the whole run, so three
    // pasted at the end count on (14, 15, 16) and three between 12 and 13 read 12A, 12B, 12C.
    QSet<QString> usados = numerosEnUso(renglones);
    qsizetype inicio = 0;
    while (inicio < nuevos.size()) {
        qsizetype fin = inicio + 1;
        while (fin < nuevos.size() && siguiente(renglones, nuevos[fin - 1]) == nuevos[fin])
            ++fin;
        Sitio sitio(renglones, siguiente(renglones, nuevos[fin - 1]));
        for (qsizetype k = inicio; k < fin; ++k)
            asignarUno(renglones, nuevos[k], sitio, usados);
        sitio.escribirMovidos();
        inicio = fin;
    }
}

} // namespace NumeracionEscenas
