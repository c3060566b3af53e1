#include "NumeracionEscenas.h"
#include "comun/Blancos.h"

#include <QChar>

#include <unicode/uchar.h>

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

// The numbers the headings other than the one at `indice` bear.
QSet<QString> numerosEnUso(const QList<Renglon> &renglones, qsizetype indice)
{
    QSet<QString> usados;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (i == indice || !esEncabezado(renglones[i]))
            continue;
        if (const std::optional<QString> propio = numero(renglones[i]))
            usados.insert(*propio);
    }
    return usados;
}

using Omitidos = QSet<QString>;

std::optional<qsizetype> anterior(const QList<Renglon> &renglones, qsizetype indice,
                                  const Omitidos &omitir = {})
{
    for (qsizetype i = indice - 1; i >= 0; --i) {
        if (esEncabezado(renglones[i]) && !omitir.contains(renglones[i].id))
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

// The number of the neighbour at `indice`, numbering it (from its own predecessor) when it has
// none. Headings of the run being numbered are stepped over.
std::optional<QString> resolver(QList<Renglon> &renglones, qsizetype indice, const Omitidos &omitir)
{
    if (const std::optional<QString> propio = numero(renglones[indice]))
        return propio;
    if (omitir.contains(renglones[indice].id))
        return std::nullopt;

    std::optional<QString> previo;
    if (const std::optional<qsizetype> i = anterior(renglones, indice, omitir))
        previo = resolver(renglones, *i, omitir);
    const QString resultado = masUno(previo);
    escribir(renglones[indice], resultado);
    return resultado;
}

// Numbers the new heading at `indice`, one of the run `tanda` of new headings that arrived
// together; `iSiguiente` is the heading after the whole run. Members are numbered in order, so
// each one's predecessor is the member before it, already numbered.
void asignarUno(QList<Renglon> &renglones, qsizetype indice, std::optional<qsizetype> iSiguiente,
                const Omitidos &tanda)
{
    const std::optional<qsizetype> iPrevio = anterior(renglones, indice);

    std::optional<QString> previo;
    if (iPrevio)
        previo = resolver(renglones, *iPrevio, tanda);

    std::optional<QString> proximo;
    if (iSiguiente)
        proximo = resolver(renglones, *iSiguiente, tanda);
    if (!proximo) {
        escribir(renglones[indice], masUno(previo));
        return;
    }

    ConLetras candidato;
    if (!previo)
        candidato = {QString::number(entero(proximo)), QStringLiteral("A")};
    else if (const std::optional<ConLetras> partes = conLetras(*previo))
        candidato = {partes->base, despuesDe(partes->letras)};
    else
        candidato = {QString::number(entero(previo)), QStringLiteral("A")};

    // A number another heading already bears (a scene moved away with its number) is passed
    // over, so the new heading never shares it. The next heading's own number is not passed
    // over: room is made for it below.
    const QSet<QString> usados = numerosEnUso(renglones, indice);
    while (candidato.texto() != *proximo && usados.contains(candidato.texto()))
        candidato.letras = despuesDe(candidato.letras);

    if (candidato.texto() == *proximo) {
        // Make room: shift the run of consecutive lettered numbers that starts at the next
        // heading (12A, 12B, ... becomes 12B, 12C, ...).
        QString esperadas = candidato.letras;
        for (qsizetype i = *iSiguiente; i < renglones.size(); ++i) {
            if (!esEncabezado(renglones[i]))
                continue;
            const std::optional<QString> actual = numero(renglones[i]);
            if (!actual)
                break;
            const std::optional<ConLetras> partes = conLetras(*actual);
            if (!partes || partes->base != candidato.base || partes->letras != esperadas)
                break;
            esperadas = despuesDe(esperadas);
            escribir(renglones[i], candidato.base + esperadas);
        }
    }
    escribir(renglones[indice], candidato.texto());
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

void asignar(QList<Renglon> &renglones, const QString &modo, const QSet<QString> &yaEran)
{
    if (modo == QLatin1String("manual"))
        return;

    QList<qsizetype> nuevos;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &renglon = renglones[i];
        if (esEncabezado(renglon) && !numero(renglon) && !yaEran.contains(renglon.id))
            nuevos.append(i);
    }
    if (nuevos.isEmpty())
        return;

    if (modo == QLatin1String("reemplazar")) {
        qint64 cuenta = 0;
        for (Renglon &renglon : renglones) {
            if (esEncabezado(renglon))
                escribir(renglon, QString::number(++cuenta));
        }
        return;
    }

    // New headings with no other heading between them arrived together (a paste, a batched
    // edit): they are numbered as one run against the headings around the whole run, so three
    // pasted at the end count on (14, 15, 16) and three between 12 and 13 read 12A, 12B, 12C.
    qsizetype inicio = 0;
    while (inicio < nuevos.size()) {
        qsizetype fin = inicio + 1;
        while (fin < nuevos.size() && siguiente(renglones, nuevos[fin - 1]) == nuevos[fin])
            ++fin;
        Omitidos tanda;
        for (qsizetype k = inicio; k < fin; ++k)
            tanda.insert(renglones[nuevos[k]].id);
        const std::optional<qsizetype> iSiguiente = siguiente(renglones, nuevos[fin - 1]);
        for (qsizetype k = inicio; k < fin; ++k)
            asignarUno(renglones, nuevos[k], iSiguiente, tanda);
        inicio = fin;
    }
}

} // namespace NumeracionEscenas
