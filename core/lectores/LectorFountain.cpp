#include "LectorFountain.h"

#include "comun/Grafemas.h"
#include "lectores/LectorFdx.h"
#include "lectores/Php.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// The patterns are ICU regular expressions carried over to PCRE2. The two differ where these
// patterns reach: ICU's \s is [\t\n\f\r\p{Z}] (no vertical tab, no U+0085), and ICU's "." and
// "$" treat every Unicode line terminator as one, which is what (*ANY) asks of PCRE2.
#define BLANCO_ICU "\\t\\n\\f\\r\\p{Z}"
#define ESPACIO "[" BLANCO_ICU "]"

const QRegularExpression &prefijoEscena()
{
    static const QRegularExpression patron(
        QStringLiteral("^(int|ext|est|i\\.?/e\\.?|int\\.?/ext\\.?|ext\\.?/int\\.?)"
                       "[." BLANCO_ICU "]"),
        QRegularExpression::CaseInsensitiveOption);
    return patron;
}

const QRegularExpression &numeroEscena()
{
    static const QRegularExpression patron(
        QStringLiteral("(*ANY)^(.*?)" ESPACIO "*#([^#]+)#" ESPACIO "*$"));
    return patron;
}

const QRegularExpression &saltoPagina()
{
    static const QRegularExpression patron(QStringLiteral("(*ANY)^={3,}$"));
    return patron;
}

const QRegularExpression &marcaDual()
{
    static const QRegularExpression patron(QStringLiteral("(*ANY)^(.*?)" ESPACIO "*\\^$"));
    return patron;
}

const QRegularExpression &accionForzada()
{
    static const QRegularExpression patron(QStringLiteral("^(" ESPACIO "*)!"));
    return patron;
}

const QRegularExpression &clavePortada()
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z][A-Za-z0-9 ]*:" ESPACIO "?"));
    return patron;
}

const QRegularExpression &alfabetico()
{
    static const QRegularExpression patron(QStringLiteral("\\p{Alphabetic}"));
    return patron;
}

#undef ESPACIO
#undef BLANCO_ICU

// The capture groups of the first match, the empty text for a group that took no part.
std::optional<QStringList> capturas(const QRegularExpression &patron, const QString &texto)
{
    // The patterns are constants: one that does not compile is a fault of this file.
    if (!patron.isValid())
        qFatal("Patrón no válido: %s", qPrintable(patron.errorString()));
    const QRegularExpressionMatch coincidencia = patron.match(texto);
    if (!coincidencia.hasMatch())
        return std::nullopt;
    QStringList grupos;
    for (int grupo = 1; grupo <= patron.captureCount(); ++grupo)
        grupos.append(coincidencia.captured(grupo));
    return grupos;
}

bool empiezaCon(QStringView texto, QStringView prefijo)
{
    return texto.startsWith(prefijo) && Php::esLimite(texto, prefijo.size());
}

bool terminaCon(QStringView texto, QStringView sufijo)
{
    return texto.endsWith(sufijo) && Php::esLimite(texto, texto.size() - sufijo.size());
}

bool estaEntreParentesis(QStringView linea)
{
    return empiezaCon(linea, u"(") && terminaCon(linea, u")");
}

// The user-perceived characters of a text, by index. Plain ASCII (by far the most common) is
// indexed directly; anything else is cut at its cluster boundaries once.
class Caracteres
{
public:
    explicit Caracteres(QStringView texto)
        : m_texto(texto)
    {
        const bool simple = std::all_of(texto.begin(), texto.end(),
                                        [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
        if (simple)
            return;
        m_limites.push_back(0);
        QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto.data(), texto.size());
        for (qsizetype limite = limites.toNextBoundary(); limite != -1;
             limite = limites.toNextBoundary())
            m_limites.push_back(limite);
    }

    qsizetype cantidad() const
    {
        return m_limites.empty() ? m_texto.size() : qsizetype(m_limites.size()) - 1;
    }

    QStringView entre(qsizetype desde, qsizetype hasta) const
    {
        if (m_limites.empty())
            return m_texto.sliced(desde, hasta - desde);
        return m_texto.sliced(m_limites[desde], m_limites[hasta] - m_limites[desde]);
    }

    bool es(qsizetype i, char16_t marca) const
    {
        const QStringView caracter = entre(i, i + 1);
        return caracter.size() == 1 && caracter.front() == marca;
    }

    // How many characters equal to `marca` follow one another from `desde`.
    qsizetype seguidos(qsizetype desde, char16_t marca) const
    {
        qsizetype cuenta = 0;
        while (desde + cuenta < cantidad() && es(desde + cuenta, marca))
            ++cuenta;
        return cuenta;
    }

private:
    QStringView m_texto;
    std::vector<qsizetype> m_limites;
};

struct Etiquetas
{
    QLatin1String abre;
    QLatin1String cierra;
};

Etiquetas etiquetasAsteriscos(qsizetype cuantos)
{
    if (cuantos == 2)
        return {QLatin1String("<span style=\"font-weight: bold\">"), QLatin1String("</span>")};
    if (cuantos == 3)
        return {
            QLatin1String("<span style=\"font-weight: bold\"><span style=\"font-style: italic\">"),
            QLatin1String("</span></span>")};
    return {QLatin1String("<span style=\"font-style: italic\">"), QLatin1String("</span>")};
}

// Where the run of exactly `cuantos` asterisks that closes the one at `inicio` starts; runs of
// any other length are passed over whole.
std::optional<qsizetype> cierreAsteriscos(const Caracteres &caracteres, qsizetype inicio,
                                          qsizetype cuantos)
{
    qsizetype j = inicio + cuantos;
    while (j < caracteres.cantidad()) {
        if (!caracteres.es(j, u'*')) {
            ++j;
            continue;
        }
        const qsizetype seguidos = caracteres.seguidos(j, u'*');
        if (seguidos == cuantos)
            return j;
        j += seguidos;
    }
    return std::nullopt;
}

// Where the underscore that closes the one at `inicio` stands: a lone "_"; a run of two or more
// is passed over whole.
std::optional<qsizetype> cierreSubrayado(const Caracteres &caracteres, qsizetype inicio)
{
    qsizetype j = inicio + 1;
    while (j < caracteres.cantidad()) {
        if (!caracteres.es(j, u'_')) {
            ++j;
            continue;
        }
        const qsizetype seguidos = caracteres.seguidos(j, u'_');
        if (seguidos == 1)
            return j;
        j += seguidos;
    }
    return std::nullopt;
}

bool tieneLetra(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size();) {
        const QChar c = texto[i];
        if (c.unicode() < 0x80) {
            if (c.isLetter())
                return true;
            ++i;
            continue;
        }
        const qsizetype largo = c.isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QStringView punto = texto.sliced(i, largo);
        const char32_t codigo = punto.toUcs4().value(0);
        // Letters are alphabetic; a few marks, letter numbers and symbols (circled letters) are
        // too, and only a Unicode property table knows them.
        if (QChar::isLetter(codigo) || alfabetico().match(punto).hasMatch())
            return true;
        i += largo;
    }
    return false;
}

QStringList lineasDe(const QByteArray &bytes)
{
    // Stateless, so that a sequence cut short at the end of the file is repaired too instead of
    // being held back for bytes that never come.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom
                            | QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(u'\r', u'\n');
    return texto.split(u'\n');
}

bool esBlanca(const QString &linea)
{
    return Php::trim(linea).isEmpty();
}

QStringList saltarPortada(const QStringList &lineas)
{
    if (lineas.isEmpty() || !clavePortada().match(lineas.first()).hasMatch())
        return lineas;
    qsizetype k = 0;
    while (k < lineas.size() && !esBlanca(lineas[k]))
        ++k;
    while (k < lineas.size() && esBlanca(lineas[k]))
        ++k;
    return lineas.mid(k);
}

// One reading of the lines, first to last. Each step of `recorrer` consumes at least one line.
class Pasada
{
public:
    explicit Pasada(QStringList lineas)
        : m_lineas(std::move(lineas))
    {
        m_recortadas.reserve(m_lineas.size());
        for (const QString &linea : std::as_const(m_lineas))
            m_recortadas.append(Php::trim(linea));
    }

    QJsonArray recorrer()
    {
        const qsizetype n = m_lineas.size();
        qsizetype k = 0;
        while (k < n)
            k = paso(k);
        QJsonArray elementos;
        for (const QJsonObject &elemento : std::as_const(m_elementos))
            elementos.append(elemento);
        return elementos;
    }

private:
    // Reads the element that starts at line k; returns the first line it did not take.
    qsizetype paso(qsizetype k)
    {
        const QString &t = m_recortadas[k];
        if (t.isEmpty()) {
            m_enDialogo = false;
            return k + 1;
        }
        if (t.startsWith(u'=') && saltoPagina().match(t).hasMatch()) {
            m_saltoPendiente = true;
            return k + 1;
        }
        const bool blancoAntes = k == 0 || m_recortadas[k - 1].isEmpty();
        const bool blancoDespues = k == m_lineas.size() - 1 || m_recortadas[k + 1].isEmpty();

        if (empiezaCon(t, u".") && !empiezaCon(t, u"..")) {
            encabezado(Php::ltrim(QStringView(t).sliced(1)));
            return k + 1;
        }
        if (blancoAntes && prefijoEscena().match(t).hasMatch()) {
            encabezado(t);
            return k + 1;
        }
        if (empiezaCon(t, u">") && terminaCon(t, u"<") && Grafemas::contar(t) >= 2) {
            const LectorFountain::TextoYHtml centrado
                = LectorFountain::enfasis(Php::trim(QStringView(t).sliced(1, t.size() - 2)));
            agregar(QStringLiteral("act"), centrado.texto, conHtml({}, centrado.html));
            terminarBloque();
            return k + 1;
        }
        if (empiezaCon(t, u">")) {
            agregar(QStringLiteral("transition"), Php::trim(QStringView(t).sliced(1)).toUpper());
            terminarBloque();
            return k + 1;
        }
        if (esTransicion(t, blancoAntes, blancoDespues)) {
            agregar(QStringLiteral("transition"), t);
            terminarBloque();
            return k + 1;
        }
        if (personaje(t, blancoAntes, blancoDespues))
            return k + 1;

        if (m_enDialogo && estaEntreParentesis(t)) {
            agregar(QStringLiteral("parenthetical"), t, ladoDerecho());
            return k + 1;
        }
        if (empiezaCon(t, u"!"))
            return parrafoAccionForzada(k);
        if (m_enDialogo)
            return parrafoDialogo(k);
        return parrafoAccion(k);
    }

    static QJsonObject conHtml(QJsonObject extra, const std::optional<QString> &html)
    {
        if (html)
            extra.insert(QStringLiteral("html"), *html);
        return extra;
    }

    qsizetype agregar(const QString &tipo, const QString &texto, const QJsonObject &extra = {})
    {
        QJsonObject elemento {
            {QStringLiteral("id"), LectorFdx::idNuevo(QStringLiteral("e"))},
            {QStringLiteral("tipo"), tipo},
            {QStringLiteral("texto"), texto},
        };
        for (auto clave = extra.begin(); clave != extra.end(); ++clave)
            elemento.insert(clave.key(), clave.value());
        if (m_saltoPendiente) {
            elemento.insert(QStringLiteral("saltoPaginaForzado"), true);
            m_saltoPendiente = false;
        }
        m_elementos.append(elemento);
        return m_elementos.size() - 1;
    }

    QJsonObject ladoDerecho() const
    {
        if (!m_grupoActual)
            return {};
        return {{QStringLiteral("grupoDialogoDual"), *m_grupoActual},
                {QStringLiteral("ladoDialogoDual"), QStringLiteral("derecha")}};
    }

    void terminarBloque()
    {
        m_ultimoPersonaje.reset();
        m_grupoActual.reset();
        m_enDialogo = false;
    }

    void encabezado(const QString &h)
    {
        QJsonObject extra;
        QString texto;
        const std::optional<QStringList> partes
            = h.contains(u'#') ? capturas(numeroEscena(), h) : std::nullopt;
        if (partes) {
            texto = Php::trim(partes->at(0));
            extra.insert(QStringLiteral("numero_escena"), Php::trim(partes->at(1)));
        } else {
            texto = Php::trim(h);
        }
        agregar(QStringLiteral("scene_heading"), texto, extra);
        terminarBloque();
    }

    static bool esTransicion(const QString &t, bool blancoAntes, bool blancoDespues)
    {
        return blancoAntes && blancoDespues && !empiezaCon(t, u"@") && !empiezaCon(t, u"!")
            && (terminaCon(t, u"TO:") || terminaCon(t, u" A:")) && LectorFountain::esMayusculas(t);
    }

    // A character cue, forced with "@" or an upper-case line that opens a block; a trailing "^"
    // makes it the second speaker of a dual dialogue.
    bool personaje(const QString &t, bool blancoAntes, bool blancoDespues)
    {
        const bool forzado = empiezaCon(t, u"@");
        QString nombre = forzado ? t.sliced(1) : t;
        bool dual = false;
        if (nombre.contains(u'^')) {
            if (const std::optional<QStringList> partes = capturas(marcaDual(), nombre)) {
                nombre = partes->at(0);
                dual = true;
            }
        }
        const bool esPersonaje = forzado
            || (blancoAntes && !blancoDespues && !empiezaCon(t, u"!")
                && LectorFountain::esMayusculas(nombre));
        if (!esPersonaje || Php::trim(nombre).isEmpty())
            return false;

        const qsizetype indice = agregar(QStringLiteral("character"), Php::trim(nombre.toUpper()));
        if (!dual || !m_ultimoPersonaje) {
            m_grupoActual.reset();
        } else {
            const QString grupo = LectorFdx::idNuevo(QStringLiteral("g"));
            for (qsizetype i = *m_ultimoPersonaje; i <= indice; ++i) {
                m_elementos[i].insert(QStringLiteral("grupoDialogoDual"), grupo);
                m_elementos[i].insert(QStringLiteral("ladoDialogoDual"),
                                      i == indice ? QStringLiteral("derecha")
                                                  : QStringLiteral("izquierda"));
            }
            m_grupoActual = grupo;
        }
        m_ultimoPersonaje = indice;
        m_enDialogo = true;
        return true;
    }

    // The first line from `desde` that does not belong to the paragraph.
    qsizetype finDeParrafo(qsizetype desde, bool cortaEnParentesis) const
    {
        qsizetype j = desde;
        while (j < m_lineas.size()) {
            const QString &t = m_recortadas[j];
            if (t.isEmpty() || LectorFountain::esInicioForzado(t)
                || (cortaEnParentesis && estaEntreParentesis(t)))
                break;
            ++j;
        }
        return j;
    }

    qsizetype parrafoDialogo(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, true);
        const LectorFountain::TextoYHtml parrafo
            = LectorFountain::procesarParrafo(m_lineas.mid(k, fin - k));
        agregar(QStringLiteral("dialogue"), parrafo.texto, conHtml(ladoDerecho(), parrafo.html));
        return fin;
    }

    qsizetype parrafoAccionForzada(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, false);
        QStringList lineas = m_lineas.mid(k, fin - k);
        lineas.first().replace(accionForzada(), QStringLiteral("\\1"));
        const LectorFountain::TextoYHtml parrafo = LectorFountain::procesarParrafo(lineas);

        // "!" before upper-case text that would read as itself anyway marks a shot.
        const QString sinMarca = Php::ltrim(QStringView(m_recortadas[k]).sliced(1));
        if (LectorFountain::esMayusculas(parrafo.texto)
            && !LectorFountain::necesitaForzarAccion(sinMarca))
            agregar(QStringLiteral("shot"), parrafo.texto.toUpper(), conHtml({}, parrafo.html));
        else
            agregar(QStringLiteral("action"), parrafo.texto, conHtml({}, parrafo.html));
        terminarBloque();
        return fin;
    }

    qsizetype parrafoAccion(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, false);
        const LectorFountain::TextoYHtml parrafo
            = LectorFountain::procesarParrafo(m_lineas.mid(k, fin - k));
        agregar(QStringLiteral("action"), parrafo.texto, conHtml({}, parrafo.html));
        terminarBloque();
        return fin;
    }

    const QStringList m_lineas;
    QStringList m_recortadas;
    QList<QJsonObject> m_elementos;
    bool m_saltoPendiente = false;
    // The most recent cue of the current dialogue block, an index into m_elementos.
    std::optional<qsizetype> m_ultimoPersonaje;
    bool m_enDialogo = false;
    std::optional<QString> m_grupoActual;
};

} // namespace

namespace LectorFountain {

QJsonArray leer(const QByteArray &bytes)
{
    return Pasada(saltarPortada(lineasDe(bytes))).recorrer();
}

TextoYHtml procesarParrafo(const QStringList &lineas)
{
    struct Linea
    {
        TextoYHtml contenido;
        bool saltoDuro = false;
    };
    QList<Linea> leidas;
    leidas.reserve(lineas.size());
    QStringList textos;
    textos.reserve(lineas.size());
    bool huboEnfasis = false;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QStringView linea = lineas[i];
        while (linea.endsWith(u'\r'))
            linea.chop(1);
        const bool ultima = i == lineas.size() - 1;
        Linea leida {enfasis(Php::trim(linea)), !ultima && terminaCon(linea, u"  ")};
        huboEnfasis = huboEnfasis || leida.contenido.html.has_value();
        textos.append(leida.contenido.texto);
        leidas.append(std::move(leida));
    }

    TextoYHtml resultado {textos.join(u' '), std::nullopt};
    // One plain line needs no HTML; only then is it not written at all.
    if (lineas.isEmpty() || (lineas.size() == 1 && !huboEnfasis))
        return resultado;
    QString html;
    for (const Linea &leida : std::as_const(leidas)) {
        html += leida.contenido.html.value_or(Php::escaparHtml(leida.contenido.texto));
        if (&leida != &leidas.last())
            html += leida.saltoDuro ? QLatin1String("<br>") : QLatin1String(" ");
    }
    resultado.html = html;
    return resultado;
}

TextoYHtml enfasis(const QString &texto)
{
    // Without a mark there is nothing to read: most lines of a script take this road.
    if (!texto.contains(u'*') && !texto.contains(u'_'))
        return {texto, std::nullopt};

    const Caracteres caracteres(texto);
    const qsizetype n = caracteres.cantidad();
    QString plano;
    QString html;
    plano.reserve(texto.size());
    html.reserve(texto.size());
    bool huboEnfasis = false;

    qsizetype i = 0;
    while (i < n) {
        if (caracteres.es(i, u'\\') && i + 1 < n
            && (caracteres.es(i + 1, u'*') || caracteres.es(i + 1, u'_'))) {
            const QStringView marca = caracteres.entre(i + 1, i + 2);
            plano += marca;
            html += marca;
            i += 2;
        } else if (caracteres.es(i, u'*')) {
            const qsizetype cuantos = caracteres.seguidos(i, u'*');
            if (const std::optional<qsizetype> cierre = cierreAsteriscos(caracteres, i, cuantos)) {
                const QStringView dentro = caracteres.entre(i + cuantos, *cierre);
                const Etiquetas etiquetas = etiquetasAsteriscos(cuantos);
                plano += dentro;
                html += etiquetas.abre % Php::escaparHtml(dentro) % etiquetas.cierra;
                huboEnfasis = true;
                i = *cierre + cuantos;
            } else {
                const QStringView marcas = caracteres.entre(i, i + cuantos);
                plano += marcas;
                html += marcas;
                i += cuantos;
            }
        } else if (caracteres.es(i, u'_')) {
            if (const std::optional<qsizetype> cierre = cierreSubrayado(caracteres, i)) {
                const QStringView dentro = caracteres.entre(i + 1, *cierre);
                plano += dentro;
                html += u"<span style=\"text-decoration: underline\">" % Php::escaparHtml(dentro)
                    % u"</span>";
                huboEnfasis = true;
                i = *cierre + 1;
            } else {
                plano += u'_';
                html += u'_';
                ++i;
            }
        } else {
            const QStringView caracter = caracteres.entre(i, i + 1);
            plano += caracter;
            html += Php::escaparHtml(caracter);
            ++i;
        }
    }
    if (!huboEnfasis)
        return {plano, std::nullopt};
    return {plano, html};
}

bool esMayusculas(const QString &texto)
{
    // A lower-case ASCII letter settles it without the cost of case mapping the whole text.
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return false;
    const QString recortado = Php::trim(texto);
    if (recortado.isEmpty() || recortado.toUpper() != recortado)
        return false;
    return tieneLetra(recortado);
}

bool esInicioForzado(const QString &linea)
{
    if (linea.isEmpty())
        return false;
    if (saltoPagina().match(linea).hasMatch())
        return true;
    if (empiezaCon(linea, u".") && !empiezaCon(linea, u".."))
        return true;
    return empiezaCon(linea, u">") || empiezaCon(linea, u"!") || empiezaCon(linea, u"@");
}

bool necesitaForzarAccion(const QString &texto)
{
    const QString inicio = Php::ltrim(texto);
    if (inicio.isEmpty())
        return false;
    if (QStringView(u"@>.!=~#").contains(inicio.front()) && Php::esLimite(inicio, 1))
        return true;
    if (empiezaCon(inicio, u"[[") || prefijoEscena().match(inicio).hasMatch())
        return true;
    const QString recortado = Php::rtrim(inicio);
    if (!esMayusculas(recortado))
        return false;
    return terminaCon(recortado, u"TO:") || terminaCon(recortado, u" A:");
}

} // namespace LectorFountain
