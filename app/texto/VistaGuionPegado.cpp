#include "VistaGuion.h"

#include "EstiloGuion.h"

#include "comun/Blancos.h"
#include "comun/ValorAjuste.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

// Capitals at the start of a sentence while typing, and paste: pasted text is cleaned, split into
// paragraphs and each paragraph becomes a line of the type its shape and the line before it ask
// for.

namespace {

using namespace EstiloGuion;

const QString accionPegado = QStringLiteral("action");

const QString aperturas = QStringLiteral("¿¡\"'«“‘([—–-");
const QString cierres = QStringLiteral("\"'»”’)]");

// More words than this are a paste the writing tracker must not count.
constexpr int palabrasDePegadoLargo = 200;

const QLocale &espanol()
{
    static const QLocale locale(QLocale::Spanish);
    return locale;
}

bool esSaltoDeLinea(QChar c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85)
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString recortarSaltos(const QString &texto)
{
    int inicio = 0;
    int fin = texto.size();
    while (inicio < fin && esSaltoDeLinea(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esSaltoDeLinea(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

bool esBlanco(const QString &texto)
{
    return Blancos::sinEspaciosNiTabuladores(texto).isEmpty();
}

// Every line break as a line feed ("\r\n" as one; the paragraph and line separators, vertical
// tabs, form feeds and next-line characters that other programs copy as well) and tabs as spaces:
// the form in which pasted text is split into paragraphs and its edges are looked at.
QString limpiarPegado(const QString &texto)
{
    QString limpio = texto;
    limpio.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : limpio) {
        if (esSaltoDeLinea(c))
            c = u'\n';
        else if (c == u'\t')
            c = u' ';
    }
    return limpio;
}

// The one piece of a paste between its line breaks that is not blank, as it was copied: with its
// own spaces and tabs, without the breaks and blanks around it.
QString parrafoSolo(const QString &texto)
{
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i < texto.size() && !esSaltoDeLinea(texto.at(i)))
            continue;
        const QString pieza = texto.sliced(inicio, i - inicio);
        if (!esBlanco(pieza))
            return pieza;
        inicio = i + 1;
    }
    return {};
}

// Text copied as whole lines brings its line breaks along: a break before its first paragraph,
// after its last one, or both, with nothing but spaces and tabs beside them.
struct SaltosEnBordes
{
    bool alInicio = false;
    bool alFinal = false;
};

SaltosEnBordes saltosEnBordes(const QString &texto)
{
    const QStringList piezas = limpiarPegado(texto).split(u'\n');
    if (piezas.size() < 2)
        return {};
    return {esBlanco(piezas.first()), esBlanco(piezas.last())};
}

bool enMayusculas(const QString &texto)
{
    const bool conLetra
        = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetter(); });
    return conLetra && espanol().toUpper(texto) == texto;
}

int contarPalabras(const QString &texto)
{
    static const QRegularExpression espacios(QStringLiteral("\\s+"));
    const QStringList piezas = texto.split(espacios, Qt::SkipEmptyParts);
    return int(std::count_if(piezas.cbegin(), piezas.cend(), [](const QString &pieza) {
        return std::any_of(pieza.cbegin(), pieza.cend(),
                           [](QChar c) { return c.isLetterOrNumber(); });
    }));
}

// Paste and drop share the road: a long paste is announced before and after, so the bridge can
// keep the pasted words out of the writing count.
void pegarEnVista(VistaGuion &vista, const QString &texto)
{
    if (contarPalabras(texto) <= palabrasDePegadoLargo) {
        vista.pegarTexto(texto);
        return;
    }
    const QPointer<VistaGuion> debil(&vista);
    Q_EMIT vista.pegadoLargoEmpieza();
    if (!debil)
        return;
    vista.pegarTexto(texto);
    if (debil)
        Q_EMIT vista.pegadoLargoTermina();
}

} // namespace

bool VistaGuion::mayusculaInicial()
{
    return ValorAjuste::booleano(QSettings().value(QStringLiteral("mayusculaInicial")))
        .value_or(true);
}

bool VistaGuion::abreOracion(const QString &antes)
{
    QString texto = antes;
    texto.replace(QChar::Nbsp, u' ');
    while (!texto.isEmpty() && aperturas.contains(texto.back()))
        texto.chop(1);
    if (Blancos::sinEspaciosNiTabuladores(texto).isEmpty())
        return true;
    if (!texto.back().isSpace())
        return false;
    while (!texto.isEmpty() && (texto.back().isSpace() || cierres.contains(texto.back())))
        texto.chop(1);
    if (texto.endsWith(QLatin1String("..")) || texto.endsWith(QChar(0x2026)))
        return false;
    return !texto.isEmpty()
        && (texto.back() == u'.' || texto.back() == u'!' || texto.back() == u'?');
}

std::optional<QString> VistaGuion::conMayuscula(const QString &texto, const QString &antes)
{
    QString resultado;
    for (const QChar c : texto) {
        const QString letra(c);
        const QString mayuscula = espanol().toUpper(letra);
        const bool candidata
            = mayuscula != letra && espanol().toLower(letra) == letra && mayuscula.size() == 1;
        if (candidata && abreOracion(antes + resultado))
            resultado += mayuscula;
        else
            resultado += c;
    }
    if (resultado == texto)
        return std::nullopt;
    return resultado;
}

void VistaGuion::escribir(QTextCursor rango, const QString &texto)
{
    static const QStringList conMayusculas {accionPegado, QStringLiteral("dialogue"),
                                            QStringLiteral("general")};
    const QString parentetico = QStringLiteral("parenthetical");
    const QTextBlock deCaret = m_documento->findBlock(rango.selectionStart());
    // A speech line that opens with "(" is a parenthetical: it takes that type before the
    // character goes in, so that nothing capitalises what it says.
    if (texto.startsWith(u'(') && deCaret.length() <= 1 && tipoEnCursor() == u"dialogue")
        cambiarTipo(parentetico);
    // The ")" a new parenthetical was opened with is typed over, not doubled.
    if (texto == u")" && !rango.hasSelection() && tipoEnCursor() == parentetico) {
        const int enBloque = rango.position() - deCaret.position();
        if (enBloque == deCaret.text().size() - 1 && deCaret.text().endsWith(u')')) {
            rango.movePosition(QTextCursor::NextCharacter);
            ponerCursor(rango);
            return;
        }
    }
    if (texto.isEmpty() || !mayusculaInicial() || !conMayusculas.contains(tipoEnCursor())) {
        reemplazar(rango, texto);
        return;
    }
    const int posicion = rango.selectionStart();
    const QTextBlock bloque = m_documento->findBlock(posicion);
    QString antes = bloque.text().left(std::max(posicion - bloque.position(), 0));
    antes = antes.mid(antes.lastIndexOf(QChar::LineSeparator) + 1);
    reemplazar(rango, conMayuscula(texto, antes).value_or(texto));
}

void VistaGuion::pegar(QClipboard::Mode modo)
{
    if (!m_editable)
        return;
    const QString texto = QApplication::clipboard()->text(modo);
    if (texto.isEmpty())
        return;
    pegarEnVista(*this, texto);
}

void VistaGuion::soltar(const QString &texto, int posicion)
{
    if (!m_editable || texto.isEmpty())
        return;
    QTextCursor punto(m_documento);
    punto.setPosition(std::clamp(posicion, 0, m_documento->characterCount() - 1));
    ponerCursor(punto);
    pegarEnVista(*this, texto);
}

void VistaGuion::pegarTexto(const QString &texto)
{
    const QList<ParrafoPegado> parrafos = parrafosPegados(texto);
    QStringList textos;
    for (const ParrafoPegado &parrafo : parrafos)
        textos.append(parrafo.texto);

    // A proposal is made inside the caret's line: the paragraphs join into it.
    if (sugiriendo) {
        escribir(cursor(), textos.join(u' '));
        return;
    }

    const QTextCursor rango = cursor();
    const int inicio = rango.selectionStart();
    const int fin = rango.selectionEnd();
    const QTextBlock bloque = m_documento->findBlock(posicionCursor());
    const QTextBlock ultimo = m_documento->findBlock(fin);
    const int w = bloque.position();
    const QString propio = recortarSaltos(bloque.text());
    const bool completo = esBlanco(propio) || (inicio == w && fin - inicio >= propio.size());
    const bool antesBlanco = esBlanco(bloque.text().left(inicio - w));

    // A break at an edge of the paste parts the pasted lines from the caret line's text on that
    // side. With no text there it would only leave an empty line, which a script has no use for,
    // so it is dropped and the paste goes on as without it.
    const SaltosEnBordes bordes = saltosEnBordes(texto);
    const bool conParrafos = !parrafos.isEmpty();
    const bool saltoInicial = conParrafos && bordes.alInicio && !antesBlanco;
    const bool saltoFinal
        = conParrafos && bordes.alFinal && !esBlanco(ultimo.text().mid(fin - ultimo.position()));
    const bool enRenglones = parrafos.size() >= 2 || saltoInicial || saltoFinal;
    if (!enRenglones || bloque.blockFormat().hasProperty(grupoDual)) {
        // One paragraph goes in as it was copied, with its own spaces, as if the breaks around it
        // were not there; of several, a dual dialogue takes the first.
        const bool varios
            = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return esSaltoDeLinea(c); });
        if (!varios)
            escribir(cursor(), texto);
        else
            escribir(cursor(), parrafos.size() == 1 ? parrafoSolo(texto) : textos.value(0));
        return;
    }

    // Lines: the first may stay part of the caret's line; every other one is a new line. The
    // first is a line of its own when it takes the caret's whole line, or when the caret stood at
    // the line's start and the text after it moves below.
    const bool primeroAparte = !saltoInicial && (completo || (saltoFinal && antesBlanco));
    const auto idDe = [](const QTextBlock &renglon) {
        const QString id = textoDe(renglon.blockFormat(), renglonId);
        return id.isEmpty() ? Renglon::nuevoId() : id;
    };
    // The text after the selection stays the line it was, with its type; its id goes with it
    // unless the caret line's text before the paste keeps that id, as after Enter.
    const bool restoEnElRenglon = ultimo == bloque;
    QString tipoResto = textoDe(ultimo.blockFormat(), renglonTipo);
    if (tipoResto.isEmpty())
        tipoResto = accionPegado;
    const QString idResto = !restoEnElRenglon || primeroAparte ? idDe(ultimo) : Renglon::nuevoId();
    const QString idPrimero = saltoFinal && restoEnElRenglon ? Renglon::nuevoId() : idDe(bloque);

    QString junto = textos.join(u'\n');
    if (saltoInicial)
        junto.prepend(u'\n');
    if (saltoFinal)
        junto.append(u'\n');
    if (!permitirCambio(inicio, fin - inicio, junto))
        return;

    // A new line starts no sheet, hides no scene, joins no pair and proposes nothing.
    const auto sinMarcasDeRenglon = [](const QTextBlock &renglon) {
        QTextBlockFormat formato = renglon.blockFormat();
        for (const Clave clave : {saltoForzado, omitida, grupoDual, ladoDual, propuestaNueva})
            formato.clearProperty(clave);
        QTextCursor(renglon).setBlockFormat(formato);
    };

    QTextCursor escritor = rango;
    escritor.beginEditBlock();
    // A paragraph break copies the block format: every pasted line starts as the caret's line.
    escritor.insertText(junto);
    QString anterior = textoDe(m_documento->findBlock(w).blockFormat(), renglonTipo);
    if (anterior.isEmpty())
        anterior = accionPegado;
    QTextBlock actual = m_documento->findBlock(w);
    // After a leading break the caret's line keeps only its own text, id and type.
    if (saltoInicial)
        actual = actual.next();
    for (int i = 0; i < parrafos.size() && actual.isValid(); ++i, actual = actual.next()) {
        const Rango parrafo = parrafoEn(actual.position());
        if (i == 0 && !saltoInicial) {
            if (!primeroAparte)
                continue;
            const QString tipo = tipoPegado(parrafos.at(i), std::nullopt);
            aplicarTipo(tipo, idPrimero, parrafo);
            anterior = tipo;
            continue;
        }
        sinMarcasDeRenglon(actual);
        const QString tipo = tipoPegado(parrafos.at(i), anterior);
        aplicarTipo(tipo, Renglon::nuevoId(), parrafo);
        anterior = tipo;
    }
    if (saltoFinal && actual.isValid()) {
        sinMarcasDeRenglon(actual);
        aplicarTipo(tipoResto, idResto, parrafoEn(actual.position()));
    }
    escritor.endEditBlock();

    QTextCursor despues(m_documento);
    despues.setPosition(std::min(inicio + int(junto.size()), m_documento->characterCount() - 1));
    ponerCursor(despues);
    revisarFinalVacio();
    textoCambiado();
    programarPaginacion();
}

QList<VistaGuion::ParrafoPegado> VistaGuion::parrafosPegados(const QString &texto)
{
    QList<ParrafoPegado> parrafos;
    bool blanco = true;
    for (const QString &pieza : limpiarPegado(texto).split(u'\n')) {
        const QString recortado = Blancos::sinEspaciosNiTabuladores(pieza);
        if (recortado.isEmpty()) {
            blanco = true;
            continue;
        }
        parrafos.append({recortado, blanco || parrafos.isEmpty()});
        blanco = false;
    }
    return parrafos;
}

QString VistaGuion::tipoPegado(const ParrafoPegado &parrafo, const std::optional<QString> &anterior)
{
    static const QRegularExpression encabezado(
        QStringLiteral("^(INT|EXT|INT\\.?/EXT|EXT\\.?/INT|I/E)[.\\s]"),
        QRegularExpression::CaseInsensitiveOption);
    const QString &texto = parrafo.texto;
    const QString previo = anterior.value_or(QString());
    const bool mayusculas = enMayusculas(texto);
    const bool corto = texto.size() <= 40;
    if (encabezado.match(texto).hasMatch())
        return QStringLiteral("scene_heading");
    if (mayusculas && corto
        && (texto.endsWith(u':') || texto.startsWith(QLatin1String("FADE"))
            || texto.startsWith(QLatin1String("FUNDIDO"))))
        return QStringLiteral("transition");
    const bool deHabla = previo == QLatin1String("character") || previo == QLatin1String("dialogue")
        || previo == QLatin1String("parenthetical");
    if (texto.startsWith(u'(') && texto.endsWith(u')') && deHabla)
        return QStringLiteral("parenthetical");
    if (previo == QLatin1String("character") || previo == QLatin1String("parenthetical"))
        return QStringLiteral("dialogue");
    if (previo == QLatin1String("dialogue") && !parrafo.trasBlanco)
        return QStringLiteral("dialogue");
    const bool final = texto.endsWith(u'.') || texto.endsWith(u'!') || texto.endsWith(u'?')
        || texto.endsWith(QChar(0x2026));
    if (mayusculas && corto && !final && parrafo.trasBlanco)
        return QStringLiteral("character");
    return accionPegado;
}
