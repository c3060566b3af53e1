#include "TextoCV.h"

#include "EstiloCV.h"
#include "PanelCorvalis.h"
#include "comun/Diacriticos.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &vinetaSuelta()
{
    static const QRegularExpression patron(u"^[-*•]\\s+"_s, unicode);
    return patron;
}

const QRegularExpression &numerada()
{
    static const QRegularExpression patron(u"^\\d+[.)]\\s+"_s, unicode);
    return patron;
}

const QRegularExpression &marcaTitulo()
{
    static const QRegularExpression patron(u"^#+\\s*"_s, unicode);
    return patron;
}

const QRegularExpression &referenciaEscena()
{
    static const QRegularExpression patron(
        u"\\[\\[\\s*esc(?:ena)?\\.?\\s*([0-9A-Za-z]{1,8})\\s*\\]\\]"_s,
        unicode | QRegularExpression::CaseInsensitiveOption);
    return patron;
}

// Spaces and tabs only: other white space belongs to the text.
QString recortar(QStringView linea)
{
    qsizetype inicio = 0;
    qsizetype fin = linea.size();
    auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (inicio < fin && blanco(linea.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(linea.at(fin - 1)))
        --fin;
    return linea.mid(inicio, fin - inicio).toString();
}

// What would open a block where only inline syntax is wanted: a quote, a list item, a rule, a
// fence, a heading, a setext line, a link definition. The parser sees each block as one line, so
// only its start needs a backslash.
QString sinBloques(const QString &texto)
{
    static const QList<QRegularExpression> aperturas {
        QRegularExpression(u"^>"_s),
        QRegularExpression(u"^[-+*](?=[ \\t]|$)"_s),
        QRegularExpression(u"^(?:[-*_][ \\t]*){3,}$"_s),
        QRegularExpression(u"^(?:`{3,}|~{3,})"_s),
        QRegularExpression(u"^#"_s),
        QRegularExpression(u"^=+[ \\t]*$"_s),
        QRegularExpression(u"^\\[[^\\]]*\\]:"_s),
    };
    for (const QRegularExpression &apertura : aperturas) {
        if (apertura.match(texto).hasMatch())
            return u'\\' + texto;
    }
    // An ordered list's marker: up to nine digits and its point or parenthesis.
    static const QRegularExpression orden(u"^(\\d{1,9})([.)])(?=[ \\t]|$)"_s);
    const QRegularExpressionMatch numero = orden.match(texto);
    if (numero.hasMatch())
        return numero.captured(1) + u'\\' + texto.mid(numero.capturedStart(2));
    return texto;
}

// An image is shown as its alt text: nothing it names is ever fetched.
QString sinImagenes(const QString &texto)
{
    static const QRegularExpression imagen(
        u"!\\[([^\\]\\n\\x{2028}]*)\\]\\([^)\\n\\x{2028}]*\\)"_s);
    return QString(texto).replace(imagen, u"\\1"_s);
}

bool esEnlaceDeEscena(const QTextCharFormat &formato)
{
    return formato.isAnchor() && formato.anchorHref().startsWith(u"tlesc:");
}

// Applies `cambiar` to the format of every run of `documento`.
template<typename Cambio>
void porTramos(QTextDocument &documento, Cambio cambiar)
{
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment tramo = it.fragment();
            QTextCharFormat formato = tramo.charFormat();
            if (!cambiar(formato))
                continue;
            QTextCursor cursor(&documento);
            cursor.setPosition(tramo.position());
            cursor.setPosition(tramo.position() + tramo.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(formato);
        }
    }
}

// Where `aguja` (already folded) occurs in `mostrado`, ignoring case and diacritics, from the start
// and without overlaps: the start and end of each occurrence in `mostrado`.
QList<std::pair<qsizetype, qsizetype>> apariciones(const QString &mostrado, const QString &aguja)
{
    QList<std::pair<qsizetype, qsizetype>> lista;
    if (aguja.isEmpty())
        return lista;
    // The folded text, and for each of its characters the rendered one it came from.
    QString plegado;
    QList<qsizetype> origen;
    plegado.reserve(mostrado.size());
    origen.reserve(mostrado.size());
    for (qsizetype i = 0; i < mostrado.size();) {
        const QChar c = mostrado.at(i);
        if (c.unicode() < 0x80) {
            plegado.append(c.toCaseFolded());
            origen.append(i);
            ++i;
            continue;
        }
        const qsizetype largo = c.isHighSurrogate() && i + 1 < mostrado.size() ? 2 : 1;
        for (QChar suya : Diacriticos::quitar(mostrado.mid(i, largo)).toCaseFolded()) {
            plegado.append(suya);
            origen.append(i);
        }
        i += largo;
    }
    for (qsizetype desde = plegado.indexOf(aguja); desde >= 0;
         desde = plegado.indexOf(aguja, desde + aguja.size())) {
        const qsizetype ultimo = desde + aguja.size() - 1;
        const qsizetype fin
            = origen.at(ultimo) + (mostrado.at(origen.at(ultimo)).isHighSurrogate() ? 2 : 1);
        lista.append({origen.at(desde), fin});
    }
    return lista;
}

// The search text as the highlight looks for it: trimmed of spaces and tabs, without accents,
// case-folded.
QString agujaDe(const QString &resaltar)
{
    const QString buscado = recortar(resaltar);
    return buscado.isEmpty() ? QString() : Diacriticos::quitar(buscado).toCaseFolded();
}

QTextCharFormat formatoMarca()
{
    QTextCharFormat marca;
    QColor amarillo(Qt::yellow);
    amarillo.setAlphaF(0.45f);
    marca.setBackground(amarillo);
    return marca;
}

// Renders one block's text into `documento`: its inline Markdown, scene references as chips and
// darker bold text. False when the parser could make nothing of it and it is shown as written.
bool rendir(QTextDocument &documento, const QString &bloque)
{
    // Scene references become links whose label is the chip's text.
    const QString etiqueta = QChar(0x2009) + TextoCV::tr("esc.") + u' ';
    QString marcado = bloque;
    marcado.replace(referenciaEscena(),
                    u'[' + etiqueta + u"\\1"_s + QChar(0x2009) + u"](tlesc:\\1)"_s);
    // One line for the parser: emphasis may cross a line break, and the break stays one.
    marcado.replace(u'\n', QChar::LineSeparator);
    marcado = sinBloques(sinImagenes(marcado));

    documento.setMarkdown(marcado, QTextDocument::MarkdownNoHTML);
    const bool vacio = documento.toPlainText().trimmed().isEmpty();
    if (vacio && !bloque.trimmed().isEmpty()) {
        // What the parser could not make anything of is shown as written.
        documento.clear();
        QTextCursor(&documento).insertText(bloque);
        return false;
    }

    porTramos(documento, [](QTextCharFormat &formato) {
        if (!esEnlaceDeEscena(formato))
            return false;
        formato.setBackground(EstiloCV::ambar100);
        formato.setForeground(EstiloCV::ambar800);
        const QFont chip = EstiloCV::sistema(11, QFont::DemiBold);
        formato.setFontFamilies(chip.families().isEmpty() ? QStringList {chip.family()}
                                                          : chip.families());
        formato.setFontPointSize(11);
        formato.setFontWeight(QFont::DemiBold);
        formato.setFontUnderline(false);
        return true;
    });
    porTramos(documento, [](QTextCharFormat &formato) {
        if (formato.fontWeight() < QFont::Bold)
            return false;
        formato.setForeground(EstiloCV::gris900);
        return true;
    });
    return true;
}

} // namespace

QList<TextoCV::Bloque> TextoCV::bloques(const QString &texto)
{
    QList<Bloque> lista;
    QStringList pendientes;
    int contador = 0;
    auto cerrar = [&] {
        if (pendientes.isEmpty())
            return;
        lista.append({std::nullopt, pendientes.join(u'\n')});
        pendientes.clear();
    };
    const QString sinRetornos = QString(texto).remove(u'\r');
    for (QStringView linea : QStringView(sinRetornos).split(u'\n')) {
        const QString recortada = recortar(linea);
        if (const QRegularExpressionMatch vineta = vinetaSuelta().match(recortada);
            vineta.hasMatch()) {
            cerrar();
            lista.append({u"•"_s, recortada.mid(vineta.capturedEnd())});
            contador = 0;
        } else if (const QRegularExpressionMatch numero = numerada().match(recortada);
                   numero.hasMatch()) {
            cerrar();
            ++contador;
            lista.append({QString::number(contador) + u'.', recortada.mid(numero.capturedEnd())});
        } else if (!recortada.isEmpty()) {
            // The count goes on: a paragraph line inside a numbered list does not restart it.
            pendientes.append(QString(recortada).remove(marcaTitulo()));
        } else {
            cerrar();
            contador = 0;
        }
    }
    cerrar();
    return lista;
}

QTextDocumentFragment TextoCV::atribuido(const QString &bloque, const QString &resaltar)
{
    QTextDocument documento;
    if (rendir(documento, bloque)) {
        const QString mostrado = documento.toRawText();
        const QTextCharFormat marca = formatoMarca();
        for (const auto &[desde, fin] : apariciones(mostrado, agujaDe(resaltar))) {
            QTextCursor cursor(&documento);
            cursor.setPosition(int(desde));
            cursor.setPosition(int(fin), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(marca);
        }
    }
    return QTextDocumentFragment(&documento);
}

TextoCV::TextoCV(const QString &texto, bool voz, const QString &resaltar, QWidget *padre)
    : QTextBrowser(padre)
    , m_voz(voz)
{
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    QPalette colores = palette();
    colores.setColor(QPalette::Text, EstiloCV::gris800);
    colores.setColor(QPalette::Base, Qt::transparent);
    setPalette(colores);
    document()->setDocumentMargin(0);
    document()->setDefaultFont(voz ? EstiloCV::voz() : EstiloCV::sistema(13));
    PanelCorvalis::enlazar(*this);
    // The heights known for each width hold while the document stays as it is.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_altos.clear(); });
    componer(texto, resaltar);
}

void TextoCV::ponerTexto(const QString &texto, const QString &resaltar)
{
    const QList<Bloque> lista = bloques(texto);
    QTextDocument *documento = document();
    // A text that grows at its end, as an answer being written does, keeps the blocks it
    // already had: only those from the first that differs are rendered again.
    qsizetype comunes = 0;
    if (!m_tramos.isEmpty()
        && documento->blockCount() == m_tramos.last().primero + m_tramos.last().cuantos) {
        while (comunes < lista.size() && comunes < m_bloques.size()
               && lista.at(comunes) == m_bloques.at(comunes))
            ++comunes;
    }
    if (comunes == 0) {
        componer(texto, resaltar);
        return;
    }
    const bool otroResaltado = resaltar != m_resaltar;
    if (comunes == lista.size() && comunes == m_bloques.size()) {
        ponerResaltado(resaltar);
        return;
    }
    QTextCursor cursor(documento);
    cursor.beginEditBlock();
    // Another search takes its marks off the blocks that stay and puts its own on all of them;
    // the same search marks only the blocks rendered again.
    if (otroResaltado) {
        desmarcar();
        m_resaltar = resaltar;
    }
    const Tramo &ultimo = m_tramos.at(comunes - 1);
    const int quedan = ultimo.primero + ultimo.cuantos;
    for (auto it = m_marcas.begin(); it != m_marcas.end();)
        it = it.key() >= quedan ? m_marcas.erase(it) : std::next(it);
    const QTextBlock bloque = documento->findBlockByNumber(quedan - 1);
    cursor.setPosition(bloque.position() + bloque.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_tramos.resize(comunes);
    for (qsizetype i = comunes; i < lista.size(); ++i)
        agregar(cursor, i, lista.at(i));
    m_bloques = lista;
    marcar(otroResaltado ? 0 : comunes);
    cursor.endEditBlock();
    updateGeometry();
}

void TextoCV::ponerResaltado(const QString &resaltar)
{
    if (resaltar == m_resaltar)
        return;
    // A highlight changes no height.
    const QHash<int, int> altos = m_altos;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    desmarcar();
    m_resaltar = resaltar;
    marcar(0);
    cursor.endEditBlock();
    m_altos = altos;
}

void TextoCV::componer(const QString &texto, const QString &resaltar)
{
    QTextDocument *documento = document();
    documento->clear();
    m_marcas.clear();
    m_tramos.clear();
    QTextCursor cursor(documento);
    // One change for the layout, not one per block.
    cursor.beginEditBlock();
    const QList<Bloque> lista = bloques(texto);
    for (qsizetype i = 0; i < lista.size(); ++i)
        agregar(cursor, i, lista.at(i));
    m_bloques = lista;
    m_resaltar = resaltar;
    marcar(0);
    cursor.endEditBlock();
    updateGeometry();
}

void TextoCV::agregar(QTextCursor &cursor, qsizetype i, const Bloque &bloque)
{
    QTextBlockFormat formato;
    formato.setTopMargin(i == 0 ? 0 : (m_voz ? 10 : 6));
    formato.setLineHeight(m_voz ? 5 : 2, QTextBlockFormat::LineDistanceHeight);
    if (bloque.vineta) {
        // A hanging indent: the mark in the margin, every line of the text after it.
        const QFontMetricsF medidas(document()->defaultFont());
        const qreal sangria = std::ceil(medidas.horizontalAdvance(*bloque.vineta)) + 6;
        formato.setLeftMargin(sangria);
        formato.setTextIndent(-sangria);
        formato.setTabPositions({QTextOption::Tab(sangria, QTextOption::LeftTab)});
    }
    if (i == 0)
        cursor.setBlockFormat(formato);
    else
        cursor.insertBlock(formato, QTextCharFormat());
    const int primero = cursor.blockNumber();
    if (bloque.vineta) {
        QTextCharFormat marca;
        marca.setForeground(EstiloCV::gris500);
        cursor.insertText(*bloque.vineta + u'\t', marca);
    }
    QTextDocument rendido;
    const bool conFormato = rendir(rendido, bloque.texto);
    cursor.insertFragment(QTextDocumentFragment(&rendido));
    // A fragment of one block brings its own block format: the paragraph keeps this one.
    cursor.setBlockFormat(formato);
    m_tramos.append({primero, cursor.blockNumber() - primero + 1, !conFormato});
}

void TextoCV::marcar(qsizetype desde)
{
    const QString aguja = agujaDe(m_resaltar);
    if (aguja.isEmpty())
        return;
    QTextDocument *documento = document();
    const QTextCharFormat marca = formatoMarca();
    for (qsizetype i = desde; i < m_tramos.size(); ++i) {
        const Tramo &tramo = m_tramos.at(i);
        if (tramo.literal)
            continue;
        // The search runs on the rendered text: the mark of a bullet or an item is not part
        // of it.
        const std::optional<QString> &vineta = m_bloques.at(i).vineta;
        for (int n = 0; n < tramo.cuantos; ++n) {
            const int numero = tramo.primero + n;
            const QTextBlock bloque = documento->findBlockByNumber(numero);
            const int salto = n == 0 && vineta ? int(vineta->size()) + 1 : 0;
            const QList<std::pair<qsizetype, qsizetype>> halladas
                = apariciones(bloque.text().mid(salto), aguja);
            for (const auto &[inicio, fin] : halladas) {
                const int a = salto + int(inicio);
                const int b = salto + int(fin);
                // Each run under the mark keeps its own format to go back to.
                QList<Marca> &marcas = m_marcas[numero];
                for (auto it = bloque.begin(); !it.atEnd(); ++it) {
                    const QTextFragment pieza = it.fragment();
                    const int suyoDesde = std::max(a, pieza.position() - bloque.position());
                    const int suyoHasta
                        = std::min(b, pieza.position() + pieza.length() - bloque.position());
                    if (suyoDesde < suyoHasta)
                        marcas.append({suyoDesde, suyoHasta - suyoDesde, pieza.charFormat()});
                }
                QTextCursor cursor(documento);
                cursor.setPosition(bloque.position() + a);
                cursor.setPosition(bloque.position() + b, QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(marca);
            }
        }
    }
}

void TextoCV::desmarcar()
{
    QTextDocument *documento = document();
    QTextCursor cursor(documento);
    for (auto it = m_marcas.cbegin(); it != m_marcas.cend(); ++it) {
        const QTextBlock bloque = documento->findBlockByNumber(it.key());
        if (!bloque.isValid())
            continue;
        for (const Marca &marca : it.value()) {
            cursor.setPosition(bloque.position() + marca.desde);
            cursor.setPosition(bloque.position() + marca.desde + marca.largo,
                               QTextCursor::KeepAnchor);
            cursor.setCharFormat(marca.formato);
        }
    }
    m_marcas.clear();
}

int TextoCV::heightForWidth(int ancho) const
{
    const QMargins margenes = contentsMargins();
    const int util = std::max(ancho - margenes.left() - margenes.right(), 1);
    auto alto = m_altos.constFind(util);
    if (alto == m_altos.cend())
        alto = m_altos.insert(util, altoDocumento(util));
    return *alto + margenes.top() + margenes.bottom();
}

int TextoCV::altoDocumento(int util) const
{
    QTextDocument *documento = document();
    // Setting the width lays the whole document out again, even the same width: only another
    // width needs it. A layout that asks about another width while the view shows the document
    // at its own (a size hint from before the last resize, say) gets its answer from a copy, so
    // that what is on screen is not laid out twice for nothing.
    if (documento->textWidth() != util) {
        if (isVisible() && documento->textWidth() == viewport()->width()) {
            const std::unique_ptr<QTextDocument> copia(documento->clone());
            copia->setTextWidth(util);
            return int(std::ceil(copia->size().height()));
        }
        documento->setTextWidth(util);
    }
    return int(std::ceil(documento->size().height()));
}

QSize TextoCV::sizeHint() const
{
    const int ancho = width() > 0 ? width() : 368;
    return {ancho, heightForWidth(ancho)};
}

QSize TextoCV::minimumSizeHint() const
{
    return {0, heightForWidth(width() > 0 ? width() : 368)};
}

void TextoCV::resizeEvent(QResizeEvent *evento)
{
    QTextBrowser::resizeEvent(evento);
    // The document now stands at this width: its own height there is the one that counts.
    const QMargins margenes = contentsMargins();
    m_altos.remove(std::max(width() - margenes.left() - margenes.right(), 1));
    const int alto = heightForWidth(width());
    if (alto != height()) {
        setMinimumHeight(alto);
        updateGeometry();
    }
}

QVariant TextoCV::loadResource(int, const QUrl &)
{
    // Nothing an answer names is fetched: not a file, not an address.
    return {};
}
