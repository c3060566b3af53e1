#include "LectorFountain.h"

#include "comun/Blancos.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountainInterno.h"

#include "lectores/Php.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using LectorFountain::Interno::esLimite;

// The scene-heading prefix; anchored and without repetition, so it never backtracks. Its blank
// class is ICU's \s, [\t\n\f\r\p{Z}].
const QRegularExpression &prefijoEscena()
{
    static const QRegularExpression patron(
        QStringLiteral("^(int|ext|est|i\\.?/e\\.?|int\\.?/ext\\.?|ext\\.?/int\\.?)"
                       "[.\\t\\n\\f\\r\\p{Z}]"),
        QRegularExpression::CaseInsensitiveOption);
    return patron;
}

const QRegularExpression &alfabetico()
{
    static const QRegularExpression patron(QStringLiteral("\\p{Alphabetic}"));
    return patron;
}

// The blanks of ICU's \s, which the heading, number and dual-dialogue forms allow around marks.
bool esEspacio(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r' || u == u' ')
        return true;
    if (u < 0x80)
        return false;
    const QChar::Category categoria = c.category();
    return categoria == QChar::Separator_Space || categoria == QChar::Separator_Line
        || categoria == QChar::Separator_Paragraph;
}

QStringView sinEspaciosFinales(QStringView texto)
{
    while (!texto.isEmpty() && esEspacio(texto.back()))
        texto.chop(1);
    return texto;
}

// A name or heading that runs across a line terminator does not take a scene number or a dual
// mark.
bool tieneFinDeLinea(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

struct EncabezadoYNumero
{
    QStringView encabezado;
    QStringView numero;
};

// "HEADING #number#": the last two "#" of the text, only blanks after them. Found from the end
// in one sweep; a pattern with a lazy group here backtracked over every blank inside the marks.
std::optional<EncabezadoYNumero> numeroDeEscena(QStringView h)
{
    const QStringView sinFinal = sinEspaciosFinales(h);
    if (sinFinal.size() < 3 || sinFinal.back() != u'#')
        return std::nullopt;
    const qsizetype cierre = sinFinal.size() - 1;
    const qsizetype apertura = sinFinal.first(cierre).lastIndexOf(u'#');
    if (apertura < 0 || apertura + 1 == cierre)
        return std::nullopt;
    const QStringView encabezado = sinEspaciosFinales(h.first(apertura));
    if (tieneFinDeLinea(encabezado))
        return std::nullopt;
    return EncabezadoYNumero {encabezado, h.sliced(apertura + 1, cierre - apertura - 1)};
}

// A cue's name without the dual-dialogue "^" at its end, or nothing when it has none.
std::optional<QStringView> sinMarcaDual(QStringView nombre)
{
    if (!nombre.endsWith(u'^'))
        return std::nullopt;
    const QStringView resto = sinEspaciosFinales(nombre.chopped(1));
    if (tieneFinDeLinea(resto))
        return std::nullopt;
    return resto;
}

bool esSaltoDePagina(QStringView linea)
{
    return linea.size() >= 3
        && std::all_of(linea.begin(), linea.end(), [](QChar c) { return c == u'='; });
}

bool empiezaCon(QStringView texto, QStringView prefijo)
{
    return texto.startsWith(prefijo) && esLimite(texto, prefijo.size());
}

bool terminaCon(QStringView texto, QStringView sufijo)
{
    return texto.endsWith(sufijo) && esLimite(texto, texto.size() - sufijo.size());
}

bool estaEntreParentesis(QStringView linea)
{
    return empiezaCon(linea, u"(") && terminaCon(linea, u")");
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

// Upper-case names may carry a lower-case extension in parentheses: EVE (cont'd).
bool esNombreDePersonaje(QStringView nombre)
{
    if (LectorFountain::esMayusculas(nombre.toString()))
        return true;
    const QStringView recortado = Blancos::recortar(nombre);
    const qsizetype parentesis = recortado.indexOf(u'(');
    if (parentesis <= 0 || !terminaCon(recortado, u")"))
        return false;
    return LectorFountain::esMayusculas(recortado.first(parentesis).toString());
}

// Removes every /* ... */ (boneyard) before anything is read, exactly the characters from the
// opening to the closing mark: the line breaks around it stay, so boneyard between two paragraphs
// leaves the blank line that parts them. An opening with no closing after it is text.
QString sinBoneyard(const QString &texto)
{
    const QLatin1String abre("/*");
    const QLatin1String cierra("*/");
    qsizetype apertura = texto.indexOf(abre);
    if (apertura < 0 || texto.indexOf(cierra, apertura + 2) < 0)
        return texto;

    QString limpio;
    limpio.reserve(texto.size());
    qsizetype copiado = 0;
    while (apertura >= 0) {
        const qsizetype cierre = texto.indexOf(cierra, apertura + 2);
        if (cierre < 0)
            break;
        limpio += QStringView(texto).sliced(copiado, apertura - copiado);
        copiado = cierre + 2;
        apertura = texto.indexOf(abre, copiado);
    }
    limpio += QStringView(texto).sliced(copiado);
    return limpio;
}

QString textoDe(const QByteArray &bytes)
{
    // Stateless, so that a sequence cut short at the end of the file is repaired too instead of
    // being held back for bytes that never come.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom
                            | QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    if (texto.contains(u'\r')) {
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        texto.replace(u'\r', u'\n');
    }
    return sinBoneyard(std::move(texto));
}

// Views into the text, one per line; the text must outlive them.
QList<QStringView> lineasDe(const QString &texto)
{
    QList<QStringView> lineas;
    qsizetype desde = 0;
    for (qsizetype salto = texto.indexOf(u'\n'); salto >= 0; salto = texto.indexOf(u'\n', desde)) {
        lineas.append(QStringView(texto).sliced(desde, salto - desde));
        desde = salto + 1;
    }
    lineas.append(QStringView(texto).sliced(desde));
    return lineas;
}

// A title page opens with one of the keys Fountain defines for it; any other "word:" line (CUT
// TO:, a note) is script.
bool esClavePortada(QStringView linea)
{
    static const std::array<QLatin1String, 11> claves {
        QLatin1String("title"),   QLatin1String("credit"),  QLatin1String("author"),
        QLatin1String("authors"), QLatin1String("source"),  QLatin1String("draft date"),
        QLatin1String("date"),    QLatin1String("contact"), QLatin1String("copyright"),
        QLatin1String("notes"),   QLatin1String("revision")};
    const qsizetype dosPuntos = linea.indexOf(u':');
    if (dosPuntos < 0)
        return false;
    const QStringView clave = Blancos::recortar(linea.first(dosPuntos));
    return std::any_of(claves.begin(), claves.end(), [clave](QLatin1String una) {
        return clave.compare(una, Qt::CaseInsensitive) == 0;
    });
}

// The index of the first line after the title page, 0 when there is none.
qsizetype finDePortada(const QList<QStringView> &lineas)
{
    if (lineas.isEmpty() || !esClavePortada(lineas.first()))
        return 0;
    qsizetype k = 0;
    while (k < lineas.size() && !Blancos::recortar(lineas[k]).isEmpty())
        ++k;
    while (k < lineas.size() && Blancos::recortar(lineas[k]).isEmpty())
        ++k;
    return k;
}

// One "Key: value" of the title page; a value may run over several lines.
struct CampoPortada
{
    QString clave;
    QStringList lineas;
};

// A key after the first: a letter, then letters, digits and spaces, then ":". An indented line
// (three spaces or a tab) goes on with the value above it whatever it holds.
std::optional<qsizetype> dosPuntosDeClave(QStringView linea)
{
    if (linea.startsWith(u'\t') || linea.startsWith(QLatin1String("   ")))
        return std::nullopt;
    const qsizetype dosPuntos = linea.indexOf(u':');
    if (dosPuntos <= 0 || !(linea[0].unicode() < 0x80 && linea[0].isLetter()))
        return std::nullopt;
    const bool clave = std::all_of(linea.begin(), linea.begin() + dosPuntos, [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u' ');
    });
    return clave ? std::optional(dosPuntos) : std::nullopt;
}

QList<CampoPortada> camposDePortada(const QList<QStringView> &lineas, qsizetype fin)
{
    QList<CampoPortada> campos;
    for (qsizetype k = 0; k < fin; ++k) {
        const QStringView linea = lineas[k];
        if (Blancos::recortar(linea).isEmpty())
            break;
        const std::optional<qsizetype> dosPuntos
            = k == 0 ? std::optional(linea.indexOf(u':')) : dosPuntosDeClave(linea);
        if (dosPuntos) {
            campos.append({Blancos::recortar(linea.first(*dosPuntos)).toString().toLower(), {}});
            const QStringView valor = Blancos::recortar(linea.sliced(*dosPuntos + 1));
            if (!valor.isEmpty())
                campos.last().lineas.append(valor.toString());
        } else if (!campos.isEmpty()) {
            campos.last().lineas.append(Blancos::recortar(linea).toString());
        }
    }
    return campos;
}

QString htmlDeLinea(const QString &linea)
{
    const LectorFountain::TextoYHtml leida = LectorFountain::enfasis(linea);
    return leida.html ? *leida.html : Php::escaparHtml(leida.texto);
}

QString div(const QString &estilo, const QString &contenido)
{
    return u"<div style=\"" % estilo % u"\">" % contenido % u"</div>";
}

// The title page as the title page editor stores it: title, credit, authors and source centred
// in the upper half, as the default title page has them; the draft date, the contact and every
// other key left-aligned and smaller near the foot, unknown keys with their name.
QString portadaHtml(const QList<CampoPortada> &campos)
{
    const auto lineasDe = [&campos](std::initializer_list<QLatin1String> claves) {
        QStringList lineas;
        for (const CampoPortada &campo : campos)
            if (std::any_of(claves.begin(), claves.end(),
                            [&campo](QLatin1String clave) { return campo.clave == clave; }))
                lineas.append(campo.lineas);
        return lineas;
    };
    const QStringList titulo = lineasDe({QLatin1String("title")});
    QStringList credito = lineasDe({QLatin1String("credit")});
    const QStringList autores = lineasDe({QLatin1String("author"), QLatin1String("authors")});
    const QStringList fuente = lineasDe({QLatin1String("source")});
    if (credito.isEmpty() && !autores.isEmpty())
        credito.append(QCoreApplication::translate("LectorFountain", "Escrito por"));

    const QString centro = QStringLiteral("text-align: center;");
    QStringList arriba;
    for (const QString &linea : titulo)
        arriba.append(div(QStringLiteral("text-align: center; font-weight: bold; "
                                         "text-decoration: underline; text-transform: uppercase;"),
                          htmlDeLinea(linea)));
    if (!arriba.isEmpty() && !(credito.isEmpty() && autores.isEmpty()))
        arriba.append(div(centro, QStringLiteral(" ")));
    for (const QString &linea : credito + autores)
        arriba.append(div(centro, htmlDeLinea(linea)));
    if (!fuente.isEmpty() && !arriba.isEmpty())
        arriba.append(div(centro, QStringLiteral(" ")));
    for (const QString &linea : fuente)
        arriba.append(div(centro, htmlDeLinea(linea)));

    static const QStringList centrales {QStringLiteral("title"), QStringLiteral("credit"),
                                        QStringLiteral("author"), QStringLiteral("authors"),
                                        QStringLiteral("source")};
    static const QStringList conocidas {QStringLiteral("draft date"), QStringLiteral("date"),
                                        QStringLiteral("contact"),    QStringLiteral("copyright"),
                                        QStringLiteral("revision"),   QStringLiteral("notes")};
    QStringList abajo;
    for (const CampoPortada &campo : campos) {
        if (centrales.contains(campo.clave) || campo.lineas.isEmpty())
            continue;
        QStringList lineas = campo.lineas;
        if (!conocidas.contains(campo.clave)) {
            QString nombre = campo.clave;
            nombre[0] = nombre[0].toUpper();
            lineas.first().prepend(nombre + QStringLiteral(": "));
        }
        for (const QString &linea : std::as_const(lineas))
            abajo.append(
                div(QStringLiteral("text-align: left; font-size: 10pt;"), htmlDeLinea(linea)));
    }
    // The upper block starts a third of the way down, the lower one near the foot, as on the
    // default title page.
    const auto bajar = [](QStringList &bloque, QLatin1String margen) {
        if (!bloque.isEmpty())
            bloque.first().insert(bloque.first().indexOf(u'"', 12), margen);
    };
    bajar(arriba, QLatin1String(" margin-top: 2.6in;"));
    bajar(abajo, QLatin1String(" margin-top: 3.5in;"));
    return arriba.join(QString()) + abajo.join(QString());
}

// One reading of the lines, first to last. Each step of `recorrer` consumes at least one line.
class Pasada
{
public:
    explicit Pasada(QList<QStringView> lineas)
        : m_lineas(std::move(lineas))
    {
        m_recortadas.reserve(m_lineas.size());
        for (const QStringView linea : std::as_const(m_lineas))
            m_recortadas.append(Blancos::recortar(linea));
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
        const QStringView t = m_recortadas[k];
        if (t.isEmpty()) {
            // Two spaces alone on a line inside a speech are Fountain's empty line of dialogue:
            // the speech goes on, in a new paragraph.
            if (m_enDialogo && m_lineas[k] == u"  ")
                m_dosEspacios = k;
            else
                m_enDialogo = false;
            return k + 1;
        }
        if (esSaltoDePagina(t)) {
            m_saltoPendiente = true;
            return k + 1;
        }
        const bool blancoAntes
            = k == 0 || (m_recortadas[k - 1].isEmpty() && m_dosEspacios != k - 1);
        const bool blancoDespues = k == m_lineas.size() - 1 || m_recortadas[k + 1].isEmpty();

        if (empiezaCon(t, u".") && !empiezaCon(t, u"..")) {
            encabezado(Blancos::recortarInicio(t.sliced(1)));
            return k + 1;
        }
        if (blancoAntes && prefijoEscena().match(t).hasMatch()) {
            encabezado(t);
            return k + 1;
        }
        if (empiezaCon(t, u">") && terminaCon(t, u"<") && t.size() >= 2) {
            LectorFountain::TextoYHtml centrado
                = LectorFountain::Interno::procesarParrafo({t.sliced(1, t.size() - 2)});
            agregar(QStringLiteral("act"), std::move(centrado));
            terminarBloque();
            return k + 1;
        }
        if (empiezaCon(t, u">")) {
            agregar(QStringLiteral("transition"),
                    Blancos::recortar(t.sliced(1)).toString().toUpper());
            terminarBloque();
            return k + 1;
        }
        if (esTransicion(t, blancoAntes, blancoDespues)) {
            agregar(QStringLiteral("transition"), t.toString());
            terminarBloque();
            return k + 1;
        }
        if (personaje(t, blancoAntes, blancoDespues))
            return k + 1;

        if (m_enDialogo && estaEntreParentesis(t)) {
            agregar(QStringLiteral("parenthetical"), t.toString(), ladoDerecho());
            return k + 1;
        }
        if (empiezaCon(t, u"!"))
            return parrafoAccionForzada(k);
        if (m_enDialogo)
            return parrafoDialogo(k);
        return parrafoAccion(k);
    }

    qsizetype agregar(const QString &tipo, const QString &texto, const QJsonObject &extra = {})
    {
        return agregar(tipo, LectorFountain::TextoYHtml {texto, std::nullopt}, extra);
    }

    // The paragraph's texts are let go as soon as they have been turned into JSON values, before
    // the element takes its own copy of them: on a huge line each of them is a large part of what
    // reading takes.
    qsizetype agregar(const QString &tipo, LectorFountain::TextoYHtml &&parrafo,
                      const QJsonObject &extra = {})
    {
        QJsonObject elemento;
        const auto soltar = [&elemento](const QString &clave, QString &&texto) {
            const QJsonValue valor(texto);
            texto = QString();
            elemento.insert(clave, valor);
        };
        elemento.insert(QStringLiteral("id"), LectorFdx::idNuevo(QStringLiteral("e")));
        elemento.insert(QStringLiteral("tipo"), tipo);
        soltar(QStringLiteral("texto"), std::move(parrafo.texto));
        if (parrafo.html)
            soltar(QStringLiteral("html"), std::move(*parrafo.html));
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

    void encabezado(QStringView h)
    {
        QJsonObject extra;
        QStringView texto = h;
        if (const std::optional<EncabezadoYNumero> partes = numeroDeEscena(h)) {
            texto = partes->encabezado;
            extra.insert(QStringLiteral("numero_escena"),
                         Blancos::recortar(partes->numero).toString());
        }
        agregar(QStringLiteral("scene_heading"), Blancos::recortar(texto).toString(), extra);
        terminarBloque();
    }

    static bool esTransicion(QStringView t, bool blancoAntes, bool blancoDespues)
    {
        return blancoAntes && blancoDespues && !empiezaCon(t, u"@") && !empiezaCon(t, u"!")
            && (terminaCon(t, u"TO:") || terminaCon(t, u" A:"))
            && LectorFountain::esMayusculas(t.toString());
    }

    // A character cue, forced with "@" or an upper-case line that opens a block; a trailing "^"
    // makes it the second speaker of a dual dialogue.
    bool personaje(QStringView t, bool blancoAntes, bool blancoDespues)
    {
        const bool forzado = empiezaCon(t, u"@");
        QStringView nombre = forzado ? t.sliced(1) : t;
        const std::optional<QStringView> sinMarca = sinMarcaDual(nombre);
        const bool dual = sinMarca.has_value();
        if (dual)
            nombre = *sinMarca;
        const bool esPersonaje = forzado
            || (blancoAntes && !blancoDespues && !empiezaCon(t, u"!")
                && esNombreDePersonaje(nombre));
        if (!esPersonaje || Blancos::recortar(nombre).isEmpty())
            return false;

        const qsizetype indice = agregar(QStringLiteral("character"),
                                         Blancos::recortar(nombre.toString().toUpper()).toString());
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
            const QStringView t = m_recortadas[j];
            if (t.isEmpty() || LectorFountain::esInicioForzado(t.toString())
                || (cortaEnParentesis && estaEntreParentesis(t)))
                break;
            ++j;
        }
        return j;
    }

    qsizetype parrafoDialogo(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, true);
        LectorFountain::TextoYHtml parrafo
            = LectorFountain::Interno::procesarParrafo(m_lineas.sliced(k, fin - k));
        agregar(QStringLiteral("dialogue"), std::move(parrafo), ladoDerecho());
        return fin;
    }

    qsizetype parrafoAccionForzada(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, false);
        QList<QStringView> lineas = m_lineas.sliced(k, fin - k);
        // The "!" goes; the blanks before it are trimmed with the line anyway.
        lineas.first() = Blancos::recortarInicio(Blancos::recortarInicio(lineas.first()).sliced(1));
        LectorFountain::TextoYHtml parrafo = LectorFountain::Interno::procesarParrafo(lineas, true);

        // "!" before one upper-case line that would read as itself anyway marks a shot; a
        // paragraph of several lines is always action (written so because its first line alone
        // would read as a cue).
        const QString sinMarca = Blancos::recortarInicio(m_recortadas[k].sliced(1)).toString();
        if (lineas.size() == 1 && LectorFountain::esMayusculas(parrafo.texto)
            && !LectorFountain::necesitaForzarAccion(sinMarca))
            agregar(QStringLiteral("shot"),
                    LectorFountain::TextoYHtml {parrafo.texto.toUpper(), std::move(parrafo.html)});
        else
            agregar(QStringLiteral("action"), std::move(parrafo));
        terminarBloque();
        return fin;
    }

    qsizetype parrafoAccion(qsizetype k)
    {
        const qsizetype fin = finDeParrafo(k + 1, false);
        LectorFountain::TextoYHtml parrafo
            = LectorFountain::Interno::procesarParrafo(m_lineas.sliced(k, fin - k), true);
        agregar(QStringLiteral("action"), std::move(parrafo));
        terminarBloque();
        return fin;
    }

    const QList<QStringView> m_lineas;
    QList<QStringView> m_recortadas;
    QList<QJsonObject> m_elementos;
    bool m_saltoPendiente = false;
    // The most recent cue of the current dialogue block, an index into m_elementos.
    std::optional<qsizetype> m_ultimoPersonaje;
    bool m_enDialogo = false;
    std::optional<QString> m_grupoActual;
    // The last line of two spaces that kept a speech going; it is no blank line to its neighbour.
    qsizetype m_dosEspacios = -1;
};

} // namespace

namespace LectorFountain {

QJsonArray leer(const QByteArray &bytes)
{
    return leerConPortada(bytes).elementos;
}

Lectura leerConPortada(const QByteArray &bytes)
{
    const QString texto = textoDe(bytes);
    const QList<QStringView> lineas = lineasDe(texto);
    const qsizetype fin = finDePortada(lineas);
    Lectura lectura;
    lectura.portadaHtml = portadaHtml(camposDePortada(lineas, fin));
    lectura.elementos = Pasada(lineas.sliced(fin)).recorrer();
    return lectura;
}

bool esMayusculas(const QString &texto)
{
    // A lower-case ASCII letter settles it without the cost of case mapping the whole text.
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return false;
    const QStringView recortado = Blancos::recortar(texto);
    if (recortado.isEmpty() || recortado.toString().toUpper() != recortado)
        return false;
    return tieneLetra(recortado);
}

bool esInicioForzado(const QString &linea)
{
    if (linea.isEmpty())
        return false;
    if (esSaltoDePagina(linea))
        return true;
    if (empiezaCon(linea, u".") && !empiezaCon(linea, u".."))
        return true;
    return empiezaCon(linea, u">") || empiezaCon(linea, u"!") || empiezaCon(linea, u"@");
}

bool necesitaForzarAccion(const QString &texto)
{
    const QStringView inicio = Blancos::recortarInicio(texto);
    if (inicio.isEmpty())
        return false;
    if (QStringView(u"@>.!=~#").contains(inicio.front()) && esLimite(inicio, 1))
        return true;
    if (empiezaCon(inicio, u"[[") || prefijoEscena().match(inicio).hasMatch())
        return true;
    const QStringView recortado = Blancos::recortarFin(inicio);
    if (!esMayusculas(recortado.toString()))
        return false;
    // Other readers take these for transitions too.
    static const std::array<QLatin1String, 3> transiciones {QLatin1String("FADE OUT."),
                                                            QLatin1String("FADE TO BLACK."),
                                                            QLatin1String("CUT TO BLACK.")};
    if (std::find(transiciones.begin(), transiciones.end(), recortado) != transiciones.end())
        return true;
    return terminaCon(recortado, u"TO:") || terminaCon(recortado, u" A:");
}

} // namespace LectorFountain
