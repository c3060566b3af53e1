// The paragraphs of a Fountain script and the emphasis marks inside their lines.
#include "lectores/LectorFountainInterno.h"

#include "comun/Blancos.h"
#include "lectores/Php.h"

#include <QHash>
#include <QStringBuilder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using LectorFountain::TextoYHtml;
using LectorFountain::Interno::esLimite;

// Marks read inside marks add their style, up to the three styles there are.
constexpr int anidadoMaximo = 2;
// The most HTML one mark can open and close: three nested spans.
constexpr qsizetype largoEtiquetas = 140;

const QLatin1String aperturaSubrayado("<span style=\"text-decoration: underline\">");
const QLatin1String cierreSpan("</span>");

QLatin1String aperturaAsteriscos(qsizetype cuantos)
{
    if (cuantos == 2)
        return QLatin1String("<span style=\"font-weight: bold\">");
    if (cuantos == 3)
        return QLatin1String(
            "<span style=\"font-weight: bold\"><span style=\"font-style: italic\">");
    return QLatin1String("<span style=\"font-style: italic\">");
}

QLatin1String cierreAsteriscos(qsizetype cuantos)
{
    return cuantos == 3 ? QLatin1String("</span></span>") : cierreSpan;
}

bool esMarca(QChar c)
{
    return c == u'*' || c == u'_';
}

// The runs of "*" and of "_" of one text and its escapes ("\*", "\_", "\\"), in order; the text
// between them is plain. Each run knows where its closing run is, so that reading a line never
// searches it again from every mark (a line of a million "_" would otherwise take minutes).
class Marcas
{
public:
    struct Marca
    {
        qint32 inicio;
        qint32 largo;
        // A run of "*": the next run of the same length; a run of "_": the next run of one "_";
        // -1 when there is none.
        qint32 siguiente;
        char16_t tipo; // '*', '_', or '\\' for an escape
    };

    // `sinTipo` names a mark ("*" or "_") read as plain text: the marks of the emphasis the text
    // sits in.
    explicit Marcas(QStringView texto, char16_t sinTipo = 0)
    {
        const qsizetype n = texto.size();
        for (qsizetype i = 0; i < n;) {
            const QChar c = texto[i];
            if (c == u'\\' && i + 1 < n && (esMarca(texto[i + 1]) || texto[i + 1] == u'\\')
                && esLimite(texto, i) && esLimite(texto, i + 2)) {
                m_marcas.push_back({qint32(i), 2, -1, u'\\'});
                i += 2;
                continue;
            }
            // A mark that carries a combining accent is an ordinary character.
            if (esMarca(c) && esLimite(texto, i) && esLimite(texto, i + 1)) {
                qsizetype fin = i + 1;
                while (fin < n && texto[fin] == c && esLimite(texto, fin + 1))
                    ++fin;
                if (c != sinTipo)
                    m_marcas.push_back({qint32(i), qint32(fin - i), -1, c.unicode()});
                i = fin;
                continue;
            }
            ++i;
        }
        enlazar();
    }

    const std::vector<Marca> &lista() const { return m_marcas; }

    bool tieneEnfasis() const
    {
        return std::any_of(m_marcas.begin(), m_marcas.end(),
                           [](const Marca &marca) { return marca.tipo != u'\\'; });
    }

private:
    void enlazar()
    {
        QHash<qint32, qint32> siguienteDeLargo;
        qint32 siguienteSolo = -1;
        for (qsizetype t = qsizetype(m_marcas.size()) - 1; t >= 0; --t) {
            Marca &marca = m_marcas[t];
            if (marca.tipo == u'*') {
                marca.siguiente = siguienteDeLargo.value(marca.largo, -1);
                siguienteDeLargo.insert(marca.largo, qint32(t));
            } else if (marca.tipo == u'_') {
                marca.siguiente = siguienteSolo;
                if (marca.largo == 1)
                    siguienteSolo = qint32(t);
            }
        }
    }

    std::vector<Marca> m_marcas;
};

TextoYHtml leerMarcas(QStringView texto, const Marcas &marcas, int anidado);

// The text without its escapes.
QString sinEscapes(QStringView texto, const Marcas &marcas)
{
    QString plano;
    plano.reserve(texto.size());
    qsizetype desde = 0;
    for (const Marcas::Marca &marca : marcas.lista()) {
        if (marca.tipo != u'\\')
            continue;
        plano += texto.sliced(desde, marca.inicio - desde);
        plano += texto[marca.inicio + 1];
        desde = marca.inicio + 2;
    }
    plano += texto.sliced(desde);
    return plano;
}

// Whether the whole text is one emphasis: its first mark opens at its start and closes at its end.
bool esEnfasisEntero(QStringView texto, const Marcas &marcas)
{
    const std::vector<Marcas::Marca> &lista = marcas.lista();
    if (lista.empty() || lista.front().inicio != 0)
        return false;
    const Marcas::Marca &primera = lista.front();
    if (primera.tipo == u'*')
        return primera.siguiente >= 0
            && lista[primera.siguiente].inicio + lista[primera.siguiente].largo == texto.size();
    if (primera.tipo != u'_')
        return false;
    if (primera.largo == 2)
        return texto.size() == 2;
    return primera.siguiente >= 0 && lista[primera.siguiente].inicio + 1 == texto.size();
}

// The text inside a pair of marks of kind `tipo`: read again when it is itself one emphasis
// (`**_x_**` is bold and underlined); otherwise the marks of the other kind inside it are read
// (`_the *whole* letter_`, `*a _b_ c*`), while those of its own kind stay as they are
// (`**una *palabra* dentro**` keeps its asterisks: which of them pair is anybody's guess).
TextoYHtml interior(QStringView texto, int anidado, char16_t tipo)
{
    const Marcas marcas(texto);
    if (anidado < anidadoMaximo && esEnfasisEntero(texto, marcas))
        return leerMarcas(texto, marcas, anidado + 1);
    if (anidado < anidadoMaximo) {
        const Marcas otras(texto, tipo);
        if (otras.tieneEnfasis()) {
            TextoYHtml leido = leerMarcas(texto, otras, anidado + 1);
            if (!leido.html)
                leido.html = Php::escaparHtml(leido.texto);
            return leido;
        }
    }
    const QString plano = sinEscapes(texto, marcas);
    return {plano, Php::escaparHtml(plano)};
}

TextoYHtml leerMarcas(QStringView texto, const Marcas &marcas, int anidado)
{
    const std::vector<Marcas::Marca> &lista = marcas.lista();
    // Reserved at their largest, so that a huge line is never copied while it grows (pages
    // reserved and never written cost no memory).
    QString plano;
    plano.reserve(texto.size());
    const qsizetype especiales = std::count_if(texto.begin(), texto.end(), [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
    });
    QString html;
    html.reserve(texto.size() + 5 * especiales + largoEtiquetas * qsizetype(lista.size()));
    bool huboEnfasis = false;
    qsizetype copiado = 0;
    const auto copiarHasta = [&](qsizetype hasta) {
        const QStringView trozo = texto.sliced(copiado, hasta - copiado);
        plano += trozo;
        html += Php::escaparHtml(trozo);
        copiado = hasta;
    };
    const auto enfasis = [&](qsizetype desde, qsizetype hasta, char16_t tipo, QLatin1String abre,
                             QLatin1String cierra) {
        const TextoYHtml dentro = interior(texto.sliced(desde, hasta - desde), anidado, tipo);
        plano += dentro.texto;
        html += abre % *dentro.html % cierra;
        huboEnfasis = true;
    };

    qsizetype t = 0;
    while (t < qsizetype(lista.size())) {
        const Marcas::Marca &marca = lista[t];
        copiarHasta(marca.inicio);
        if (marca.tipo == u'\\') {
            const QStringView escapado = texto.sliced(marca.inicio + 1, 1);
            plano += escapado;
            html += Php::escaparHtml(escapado);
            copiado = marca.inicio + 2;
            ++t;
            continue;
        }
        const qsizetype finMarca = marca.inicio + marca.largo;
        if (marca.tipo == u'*') {
            if (marca.siguiente >= 0) {
                const Marcas::Marca &cierre = lista[marca.siguiente];
                enfasis(finMarca, cierre.inicio, u'*', aperturaAsteriscos(marca.largo),
                        cierreAsteriscos(marca.largo));
                copiado = cierre.inicio + cierre.largo;
                t = marca.siguiente + 1;
            } else {
                plano += texto.sliced(marca.inicio, marca.largo);
                html += texto.sliced(marca.inicio, marca.largo);
                copiado = finMarca;
                ++t;
            }
            continue;
        }
        // A run of "_" opens one mark at a time: the "_" right after an opener closes it when it
        // stands alone, and otherwise the next lone "_" does.
        qsizetype siguienteT = t + 1;
        copiado = finMarca;
        for (qsizetype abre = marca.inicio; abre < finMarca; ++abre) {
            if (finMarca - abre - 1 == 1) {
                enfasis(abre + 1, abre + 1, u'_', aperturaSubrayado, cierreSpan);
                break;
            }
            if (marca.siguiente >= 0) {
                const Marcas::Marca &cierre = lista[marca.siguiente];
                enfasis(abre + 1, cierre.inicio, u'_', aperturaSubrayado, cierreSpan);
                copiado = cierre.inicio + 1;
                siguienteT = marca.siguiente + 1;
                break;
            }
            plano += u'_';
            html += u'_';
        }
        t = siguienteT;
    }
    copiarHasta(texto.size());
    if (!huboEnfasis)
        return {plano, std::nullopt};
    return {plano, html};
}

bool esMarcaOEscape(char16_t c)
{
    return c == u'*' || c == u'_' || c == u'\\';
}

// Most lines have none, and every line is asked, so many units are looked at a step: eight in
// one SSE2 register, or else four in the lanes of one 64-bit word. There a lane equal to a mark is
// zero once the mark is taken from it, and a zero lane alone sets its top bit on taking one from
// it (the lanes above it may follow, but then there is a mark anyway).
bool tieneMarcas(QStringView texto)
{
    const char16_t *u = texto.utf16();
    const char16_t *const fin = u + texto.size();
#if defined(__SSE2__)
    for (; fin - u >= 8; u += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u));
        const __m128i marcas = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('*')),
                                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('_'))),
                                            _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
        if (_mm_movemask_epi8(marcas) != 0)
            return true;
    }
#else
    constexpr quint64 unos = 0x0001000100010001;
    constexpr quint64 altos = 0x8000800080008000;
    const auto algunCero = [](quint64 x) {
        return ((x - unos) & ~x & altos) != 0;
    };
    for (; fin - u >= 4; u += 4) {
        quint64 cuatro;
        std::memcpy(&cuatro, u, sizeof cuatro);
        if (algunCero(cuatro ^ (u'*' * unos)) || algunCero(cuatro ^ (u'_' * unos))
            || algunCero(cuatro ^ (u'\\' * unos)))
            return true;
    }
#endif
    return std::any_of(u, fin, esMarcaOEscape);
}

TextoYHtml leerEnfasis(QStringView texto)
{
    // Without a mark there is nothing to read: most lines of a script take this road.
    const bool conMarcas = tieneMarcas(texto);
    // The marks keep their places in 32 bits; a line longer than that is taken as it stands.
    if (!conMarcas || texto.size() > std::numeric_limits<qint32>::max())
        return {texto.toString(), std::nullopt};
    return leerMarcas(texto, Marcas(texto), 0);
}

QStringView sinRetornosFinales(QStringView linea)
{
    while (linea.endsWith(u'\r'))
        linea.chop(1);
    return linea;
}

// The spaces and tabs a line of action opens with, a tab as four spaces: Fountain keeps them
// (an address, a card, a sign set off under the line that announces it). Other blanks before
// them are trimmed as everywhere.
QString sangriaDe(QStringView linea)
{
    qsizetype espacios = 0;
    qsizetype i = 0;
    for (; i < linea.size() && (linea[i] == u' ' || linea[i] == u'\t'); ++i)
        espacios += linea[i] == u'\t' ? 4 : 1;
    // A line of blanks alone has nothing to indent.
    if (i == linea.size() || Blancos::recortar(linea.sliced(i)).isEmpty())
        return {};
    return QString(espacios, u' ');
}

} // namespace

namespace LectorFountain {

namespace Interno {

bool esLimite(QStringView texto, qsizetype posicion)
{
    if (posicion <= 0 || posicion >= texto.size())
        return true;
    const char16_t antes = texto[posicion - 1].unicode();
    const char16_t despues = texto[posicion].unicode();
    // Between two ASCII characters the only cluster is "\r\n"; most text is like that.
    if (antes < 0x80 && despues < 0x80)
        return !(antes == u'\r' && despues == u'\n');
    const qsizetype desde = std::max<qsizetype>(0, posicion - 4);
    const qsizetype hasta = std::min<qsizetype>(texto.size(), posicion + 4);
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto.data() + desde, hasta - desde);
    limites.setPosition(posicion - desde);
    return limites.isAtBoundary();
}

std::optional<QStringView> textoSinCambios(QStringView linea, bool conSangria)
{
    linea = sinRetornosFinales(linea);
    if (conSangria && !sangriaDe(linea).isEmpty())
        return std::nullopt;
    const QStringView texto = Blancos::recortar(linea);
    if (tieneMarcas(texto))
        return std::nullopt;
    return texto;
}

TextoYHtml procesarParrafo(const QList<QStringView> &lineas, bool conSangria)
{
    if (lineas.isEmpty())
        return {};
    const auto leerLinea = [conSangria](QStringView linea) {
        linea = sinRetornosFinales(linea);
        const QString sangria = conSangria ? sangriaDe(linea) : QString();
        TextoYHtml leida = leerEnfasis(Blancos::recortar(linea));
        if (!sangria.isEmpty()) {
            leida.texto.prepend(sangria);
            if (leida.html)
                leida.html->prepend(sangria);
        }
        return leida;
    };
    if (lineas.size() == 1)
        return leerLinea(lineas.front());
    // Every line break of the paragraph is kept: songs, poems and addresses keep their shape.
    QString texto;
    QString html;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const TextoYHtml leida = leerLinea(lineas[i]);
        if (i > 0) {
            texto += u' ';
            html += QLatin1String("<br>");
        }
        texto += leida.texto;
        html += leida.html ? *leida.html : Php::escaparHtml(leida.texto);
    }
    return {texto, html};
}

} // namespace Interno

TextoYHtml procesarParrafo(const QStringList &lineas)
{
    QList<QStringView> vistas;
    vistas.reserve(lineas.size());
    for (const QString &linea : lineas)
        vistas.append(linea);
    return Interno::procesarParrafo(vistas);
}

TextoYHtml enfasis(const QString &texto)
{
    return leerEnfasis(texto);
}

} // namespace LectorFountain
