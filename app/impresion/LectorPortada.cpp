/*
 * Turns a small part of HTML, with inline styles, into lines made of runs of formatted text.
 * leer() walks the input once: texto() adds text to the open line m_renglon, and terminarRenglon()
 * closes that line and moves it to m_salida. Two stacks carry the context: m_letras holds the
 * inherited lettering, grown by letra() for block and inline tags, and m_bloques holds the
 * alignment of the open blocks. Styles pass through estilo(), longitud() and color(), and fuente()
 * makes the final font. leer() does not empty m_salida first, so a second call on the same reader
 * adds to the earlier lines.
 */
#include "LectorPortada.h"

#include "comun/Blancos.h"
#include "impresion/Portada.h"
#include "texto/EstiloGuion.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

bool esNombreDeEtiqueta(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool esBlanco(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c.isSpace();
}

// Which faces a family really has, by the face fontconfig serves for it: "Courier New" is
// served by Liberation Mono, which has bold and italic.
struct Caras
{
    bool negrita = false;
    bool cursiva = false;
    bool negritaCursiva = false;
};

// Walks the styles of the serving family and sets at most one flag for each: a bold italic style
// sets negritaCursiva alone, not negrita or cursiva. Answers are kept for the rest of the run
// under the lower-case name, so fonts installed later do not change a family already looked up.
Caras carasDe(const QString &familia)
{
    static QHash<QString, Caras> conocidas;
    const QString clave = familia.toLower();
    if (const auto it = conocidas.constFind(clave); it != conocidas.cend())
        return *it;
    const QString servida = QFontInfo(QFont(familia)).family();
    Caras caras;
    const QStringList estilos = QFontDatabase::styles(servida);
    for (const QString &estilo : estilos) {
        const bool negrita = QFontDatabase::weight(servida, estilo) >= QFont::Bold;
        const bool cursiva = QFontDatabase::italic(servida, estilo);
        caras.negrita = caras.negrita || (negrita && !cursiva);
        caras.cursiva = caras.cursiva || (cursiva && !negrita);
        caras.negritaCursiva = caras.negritaCursiva || (negrita && cursiva);
    }
    conocidas.insert(clave, caras);
    return caras;
}

bool tieneCaracteres(const LectorPortada::Renglon &renglon)
{
    for (const LectorPortada::Trozo &trozo : renglon.trozos) {
        if (!trozo.texto.isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString LectorPortada::Renglon::texto() const
{
    QString todo;
    for (const Trozo &trozo : trozos)
        todo += trozo.texto;
    return todo;
}

LectorPortada::LectorPortada(Qt::Alignment alineacion)
    : m_alineacion(alineacion)
{
    m_renglon.alineacion = alineacion;
}

// Needs at least one letter in m_letras, which is why the closing code only pops when two or more
// are left.
const LectorPortada::Letra &LectorPortada::arriba() const
{
    return m_letras.last();
}

// Tags and text are told apart by hand rather than by one regular expression: a "<" that opens
// no tag, in a long text without ">", would make a pattern rescan the rest of the input at every
// such "<". The position of the next ">" only moves forward, so the whole reading is linear.
void LectorPortada::leer(const QString &html)
{
    // Position of the next ">": -2 means not searched yet, -1 means none is left, and then no
    // further search is made.
    qsizetype proximoCierre = -2;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        if (html.at(i) != u'<') {
            const qsizetype siguiente = html.indexOf(u'<', i);
            const qsizetype fin = siguiente < 0 ? n : siguiente;
            // Entities are decoded after the split at "<", so a written "&lt;" becomes a plain
            // character and never opens a tag.
            texto(entidades(html.mid(i, fin - i)), false);
            i = fin;
            continue;
        }
        if (proximoCierre != -1 && proximoCierre < i)
            proximoCierre = html.indexOf(u'>', i);
        if (proximoCierre < 0) {
            // No tag can close any more: this "<" is dropped and the rest is text.
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < proximoCierre && esBlanco(html.at(j)))
            ++j;
        bool cierre = false;
        if (j < proximoCierre && html.at(j) == u'/') {
            cierre = true;
            ++j;
            while (j < proximoCierre && esBlanco(html.at(j)))
                ++j;
        }
        const qsizetype inicioNombre = j;
        while (j < proximoCierre && esNombreDeEtiqueta(html.at(j)))
            ++j;
        // No name after "<", as in "<- B": only the "<" is dropped and what follows is read as
        // text.
        if (j == inicioNombre) {
            ++i;
            continue;
        }
        const QString nombre = html.mid(inicioNombre, j - inicioNombre).toLower();
        const QMap<QString, QString> propiedades = estilo(html.mid(j, proximoCierre - j));
        i = proximoCierre + 1;

        if (nombre == u"div" || nombre == u"p") {
            if (cierre)
                cerrarBloque();
            else
                abrirBloque(propiedades);
        } else if (nombre == u"br") {
            // On an empty line br only marks the line as used, so that terminarRenglon() later
            // puts out one empty line; after text it becomes a line separator inside the same
            // line.
            if (!tieneCaracteres(m_renglon))
                m_hayTexto = true;
            else
                texto(QString(QChar::LineSeparator), true);
        } else if (nombre == u"span" || nombre == u"b" || nombre == u"strong" || nombre == u"i"
                   || nombre == u"em" || nombre == u"u" || nombre == u"font") {
            // A closing tag pops the top letter without comparing names: with b and then i open, a
            // closing b takes off the italic letter and leaves the bold one.
            if (!cierre)
                m_letras.append(letra(nombre, propiedades));
            else if (m_letras.size() >= 2)
                m_letras.removeLast();
        }
    }
    if (tieneCaracteres(m_renglon) || m_hayTexto)
        terminarRenglon();
}

void LectorPortada::texto(QString texto, bool crudo)
{
    if (!crudo) {
        texto.replace(u'\n', u' ').replace(u'\t', u' ');
        // Only blanks on a line without characters: this is the indentation between tags, and
        // letting it through would set m_hayTexto and give a line that looks empty.
        if (!tieneCaracteres(m_renglon)
            && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return esBlanco(c); }))
            return;
    }
    if (texto.isEmpty())
        return;
    const Letra &actual = arriba();
    if (actual.mayusculas)
        texto = texto.toUpper();
    m_hayTexto = true;
    QTextCharFormat formato;
    formato.setFont(fuente(actual), QTextCharFormat::FontPropertiesAll);
    formato.setForeground(actual.color.value_or(QColor(Qt::black)));
    // Has to follow setFont(), which with FontPropertiesAll writes the font's own underline into
    // the format.
    if (actual.subrayado)
        formato.setFontUnderline(true);
    if (actual.fondo)
        formato.setBackground(*actual.fondo);
    // Runs in one style join: text cut by stray "<" stays one run.
    if (!m_renglon.trozos.isEmpty() && m_renglon.trozos.last().formato == formato) {
        m_renglon.trozos.last().texto += texto;
        return;
    }
    m_renglon.trozos.append(Trozo {texto, formato});
}

// Ends the open line first, while the outer block and letter are still on top, then pushes one
// entry on each stack, which cerrarBloque() takes off again.
void LectorPortada::abrirBloque(const QMap<QString, QString> &estilo)
{
    if (tieneCaracteres(m_renglon) || m_hayTexto)
        terminarRenglon();
    Bloque bloque;
    const QString alineado = estilo.value(QStringLiteral("text-align"));
    if (alineado == u"left")
        bloque.alineacion = Qt::AlignLeft;
    else if (alineado == u"right")
        bloque.alineacion = Qt::AlignRight;
    else if (alineado == u"center")
        bloque.alineacion = Qt::AlignHCenter;
    else if (alineado == u"justify")
        bloque.alineacion = Qt::AlignJustify;
    m_bloques.append(bloque);
    // Margins of nested blocks add up until a line is closed: 1in around 12pt waits as 84 points.
    const auto margen = estilo.constFind(QStringLiteral("margin-top"));
    if (margen != estilo.cend())
        m_margenPendiente += longitud(*margen).value_or(0);
    m_letras.append(letra(QStringLiteral("div"), estilo));
}

// The line is ended before the pops so that it still gets this block's alignment and letter. A
// closing tag with no open block is ignored.
void LectorPortada::cerrarBloque()
{
    if (m_bloques.isEmpty())
        return;
    if (tieneCaracteres(m_renglon) || m_hayTexto)
        terminarRenglon();
    m_bloques.removeLast();
    if (m_letras.size() >= 2)
        m_letras.removeLast();
}

// Starts from a copy of the letter on top, then applies the tag, then the style, so the style
// wins: a b tag with font-weight normal is not bold. Sizes and colours that cannot be read leave
// the inherited value.
LectorPortada::Letra LectorPortada::letra(const QString &etiqueta,
                                          const QMap<QString, QString> &estilo) const
{
    Letra nueva = arriba();
    if (etiqueta == u"b" || etiqueta == u"strong")
        nueva.negrita = true;
    if (etiqueta == u"i" || etiqueta == u"em")
        nueva.cursiva = true;
    if (etiqueta == u"u")
        nueva.subrayado = true;

    if (const auto familia = estilo.constFind(QStringLiteral("font-family"));
        familia != estilo.cend()) {
        if (familia->contains(u"helvetica"))
            nueva.familia = QStringLiteral("Helvetica");
        else if (familia->contains(u"times"))
            nueva.familia = QStringLiteral("Times New Roman");
        else if (familia->contains(u"arial"))
            nueva.familia = QStringLiteral("Arial");
        else
            nueva.familia = QStringLiteral("Courier New");
    }
    if (const auto tamano = estilo.constFind(QStringLiteral("font-size"));
        tamano != estilo.cend()) {
        if (const std::optional<qreal> puntos = longitud(*tamano))
            nueva.tamano = *puntos;
    }
    if (const auto peso = estilo.constFind(QStringLiteral("font-weight")); peso != estilo.cend()) {
        bool esNumero = false;
        const int valor = peso->toInt(&esNumero);
        nueva.negrita = *peso == u"bold" || *peso == u"bolder" || (esNumero && valor >= 600);
    }
    if (const auto forma = estilo.constFind(QStringLiteral("font-style")); forma != estilo.cend())
        nueva.cursiva = *forma == u"italic" || *forma == u"oblique";
    // The -line form is read only when text-decoration is absent; a value without "underline",
    // such as none, ends an inherited underline.
    auto decoracion = estilo.constFind(QStringLiteral("text-decoration"));
    if (decoracion == estilo.cend())
        decoracion = estilo.constFind(QStringLiteral("text-decoration-line"));
    if (decoracion != estilo.cend())
        nueva.subrayado = decoracion->contains(u"underline");
    if (const auto transformacion = estilo.constFind(QStringLiteral("text-transform"));
        transformacion != estilo.cend())
        nueva.mayusculas = *transformacion == u"uppercase";
    if (const auto texto = estilo.constFind(QStringLiteral("color")); texto != estilo.cend()) {
        if (const std::optional<QColor> leido = color(*texto))
            nueva.color = leido;
    }
    if (const auto fondo = estilo.constFind(QStringLiteral("background-color"));
        fondo != estilo.cend()) {
        if (const std::optional<QColor> leido = color(*fondo))
            nueva.fondo = leido;
    }
    return nueva;
}

void LectorPortada::terminarRenglon()
{
    const Letra &actual = arriba();
    Qt::Alignment alineacion = m_alineacion;
    // From the innermost block outwards: the first one that names an alignment decides, else the
    // reader's own.
    for (qsizetype i = m_bloques.size() - 1; i >= 0; --i) {
        if (m_bloques.at(i).alineacion) {
            alineacion = *m_bloques.at(i).alineacion;
            break;
        }
    }

    // Empty lines for the waiting top margin: the spacing after the previous line already
    // stands for 12 points of it.
    const qreal margen = std::max(0.0, m_margenPendiente - (m_salida.isEmpty() ? 0 : 12));
    // Rounded to whole empty lines: a waiting margin of 36 counts as 24 after another line and as
    // 36 at the top of the output.
    const qreal vacios = std::round(margen / Portada::altoRenglonVacio);
    // Capped while still a qreal, since a huge margin would not fit in an int.
    const int cuantos = int(std::min<qreal>(vacios, maximoRenglonesDeMargen));
    for (int k = 0; k < cuantos; ++k) {
        Renglon vacio;
        vacio.alineacion = alineacion;
        vacio.altoLinea = 14;
        vacio.fuenteFinal = Portada::fuente();
        m_salida.append(vacio);
    }

    // The first run sets the height of the whole line; an empty line uses the letter in force. At
    // 12 points the height is round(13.8) = 14.
    qreal tamano = actual.tamano;
    if (tieneCaracteres(m_renglon)) {
        for (const Trozo &trozo : std::as_const(m_renglon.trozos)) {
            if (!trozo.texto.isEmpty()) {
                tamano = trozo.formato.font().pointSizeF();
                break;
            }
        }
    }
    m_renglon.alineacion = alineacion;
    m_renglon.altoLinea = std::round(1.15 * tamano);
    m_renglon.fuenteFinal = fuente(actual);
    m_salida.append(m_renglon);

    m_renglon = Renglon {};
    m_renglon.alineacion = m_alineacion;
    // The margin is spent on one line only, and without the cleared flag the next closing block
    // would put out an extra empty line.
    m_margenPendiente = 0;
    m_hayTexto = false;
}

QString LectorPortada::entidades(QString texto)
{
    if (!texto.contains(u'&'))
        return texto;
    texto.replace(QStringLiteral("&nbsp;"), QString(QChar(0x00a0)));
    texto.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    texto.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    texto.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    texto.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    texto.replace(QStringLiteral("&#39;"), QStringLiteral("'"));

    static const QRegularExpression numerica(QStringLiteral("&#([0-9]+);"));
    QList<QRegularExpressionMatch> encontradas;
    for (auto it = numerica.globalMatch(texto); it.hasNext();)
        encontradas.append(it.next());
    // From last to first, so that a replacement, shorter than its entity, does not shift the
    // positions of those still to be done.
    for (qsizetype k = encontradas.size() - 1; k >= 0; --k) {
        const QRegularExpressionMatch &entidad = encontradas.at(k);
        bool cabe = false;
        const qulonglong codigo = entidad.captured(1).toULongLong(&cabe);
        // Numbers that overflow, surrogate halves and values above 0x10ffff are no characters: the
        // entity stays as it was written.
        if (!cabe || codigo > 0xffffffffULL || (codigo >= 0xd800 && codigo <= 0xdfff)
            || codigo > 0x10ffff)
            continue;
        const char32_t caracter = char32_t(codigo);
        texto.replace(entidad.capturedStart(), entidad.capturedLength(),
                      QString::fromUcs4(&caracter, 1));
    }
    // Has to come last: done earlier, "&amp;lt;" would become "&lt;" and then "<" instead of the
    // text "&lt;".
    texto.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return texto;
}

// The first "style" that is followed by "=" and a quoted value. The positions of the next quotes
// only move forward, so a tag full of unclosed "style=" costs its length, not its square.
QMap<QString, QString> LectorPortada::estilo(const QString &atributos)
{
    QMap<QString, QString> propiedades;
    QString valor;
    bool hallado = false;
    qsizetype proximaDoble = -2;
    qsizetype proximaSimple = -2;
    for (qsizetype desde = atributos.indexOf(u"style"); desde >= 0 && !hallado;
         desde = atributos.indexOf(u"style", desde + 1)) {
        // 5 is the length of "style". A hit not followed by "=", like the one in class="style1",
        // is passed over and the search goes on.
        qsizetype j = desde + 5;
        while (j < atributos.size() && atributos.at(j).isSpace())
            ++j;
        if (j >= atributos.size() || atributos.at(j) != u'=')
            continue;
        ++j;
        while (j < atributos.size() && atributos.at(j).isSpace())
            ++j;
        if (j >= atributos.size() || (atributos.at(j) != u'"' && atributos.at(j) != u'\''))
            continue;
        const QChar comilla = atributos.at(j);
        qsizetype &proxima = comilla == u'"' ? proximaDoble : proximaSimple;
        if (proxima != -1 && proxima <= j)
            proxima = atributos.indexOf(comilla, j + 1);
        if (proxima < 0)
            continue;
        valor = atributos.mid(j + 1, proxima - j - 1);
        hallado = true;
    }
    if (!hallado)
        return propiedades;
    const QStringList piezas = valor.split(u';', Qt::SkipEmptyParts);
    for (const QString &pieza : piezas) {
        const qsizetype dosPuntos = pieza.indexOf(u':', 1);
        if (dosPuntos < 1 || dosPuntos + 1 >= pieza.size())
            continue;
        const QString nombre = Blancos::sinEspaciosNiTabuladores(pieza.left(dosPuntos)).toLower();
        const QString dato = Blancos::sinEspaciosNiTabuladores(pieza.mid(dosPuntos + 1)).toLower();
        propiedades.insert(nombre, dato);
    }
    return propiedades;
}

// Keeps the digits and dots as the number and reads the unit from the end, giving points: 1.5in is
// 108, 16px is 12, 2em is 24 whatever the inherited size, 2.54cm is 72. With pt or no unit the
// number is taken as points already; auto has no digits and gives nothing.
std::optional<qreal> LectorPortada::longitud(const std::optional<QString> &valor)
{
    if (!valor)
        return std::nullopt;
    QString numero;
    for (const QChar c : *valor) {
        if (c.isDigit() || c == u'.')
            numero += c;
    }
    bool leido = false;
    const double cantidad = numero.toDouble(&leido);
    if (!leido || numero.isEmpty())
        return std::nullopt;
    if (valor->endsWith(u"in"))
        return cantidad * 72;
    if (valor->endsWith(u"px"))
        return cantidad * 0.75;
    if (valor->endsWith(u"em"))
        return cantidad * 12;
    if (valor->endsWith(u"cm"))
        return cantidad * 72 / 2.54;
    return cantidad;
}

QColor LectorPortada::colorHex(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio) == u'#')
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == u'#')
        --fin;
    bool leido = false;
    uint valor = texto.mid(inicio, fin - inicio).toUInt(&leido, 16);
    if (!leido)
        valor = 0;
    return QColor::fromRgbF(((valor >> 16) & 0xff) / 255.0, ((valor >> 8) & 0xff) / 255.0,
                            (valor & 0xff) / 255.0);
}

// Understands "#" with 3 or 6 digits and the rgb forms; names such as red give nothing, so letra()
// keeps what it had.
std::optional<QColor> LectorPortada::color(const QString &valor)
{
    if (valor.startsWith(u'#')) {
        QString digitos = valor.mid(1);
        // Each digit is doubled: #f80 becomes ff8800.
        if (digitos.size() == 3) {
            QString doblados;
            for (const QChar c : digitos)
                doblados += QString(2, c);
            digitos = doblados;
        }
        if (digitos.size() != 6)
            return std::nullopt;
        return colorHex(digitos);
    }
    QList<double> numeros;
    QString actual;
    const auto cerrar = [&] {
        bool leido = false;
        const double numero = actual.toDouble(&leido);
        if (leido && !actual.isEmpty())
            numeros.append(numero);
        actual.clear();
    };
    for (const QChar c : valor) {
        if (c.isDigit() || c == u'.')
            actual += c;
        else if (!actual.isEmpty())
            cerrar();
    }
    if (!actual.isEmpty())
        cerrar();
    if (!valor.startsWith(u"rgb") || numeros.size() < 3)
        return std::nullopt;
    // Only a fourth number of exactly 0 matters; any other opacity is dropped and the colour comes
    // out opaque.
    if (numeros.size() >= 4 && numeros.at(3) == 0)
        return std::nullopt;
    const auto canal = [](double v) {
        return std::clamp(v / 255, 0.0, 1.0);
    };
    return QColor::fromRgbF(canal(numeros.at(0)), canal(numeros.at(1)), canal(numeros.at(2)));
}

QFont LectorPortada::fuente(const Letra &letra)
{
    const qreal tamano = letra.tamano > 0 ? letra.tamano : 1;
    QFont resultado
        = EstiloGuion::existeFamilia(letra.familia) ? QFont(letra.familia) : Portada::fuente();
    resultado.setPointSizeF(tamano);
    // Only faces the family really has: a synthesised bold or slant never reaches the page.
    const Caras caras = carasDe(resultado.family());
    // Bold with italic is also granted when the family has only the bold italic face; bold alone
    // is not.
    const bool negrita
        = letra.negrita && (caras.negrita || (letra.cursiva && caras.negritaCursiva));
    // Depends on the result for bold: a family with bold and italic faces but no bold italic one,
    // asked for both, gives bold upright.
    const bool cursiva = letra.cursiva && (negrita ? caras.negritaCursiva : caras.cursiva);
    resultado.setBold(negrita);
    resultado.setItalic(cursiva);
    return resultado;
}
