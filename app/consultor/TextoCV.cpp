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

// Marks every occurrence of `buscado` in the rendered text, ignoring case and diacritics, from the
// start and without overlaps.
void resaltarEn(QTextDocument &documento, const QString &buscado)
{
    const QString aguja = Diacriticos::quitar(buscado).toCaseFolded();
    if (aguja.isEmpty())
        return;
    const QString mostrado = documento.toRawText();
    // The folded text, and for each of its characters the rendered one it came from.
    QString plegado;
    QList<qsizetype> origen;
    plegado.reserve(mostrado.size());
    origen.reserve(mostrado.size());
    for (qsizetype i = 0; i < mostrado.size();) {
        const qsizetype largo = mostrado.at(i).isHighSurrogate() && i + 1 < mostrado.size() ? 2 : 1;
        const QString letra = mostrado.mid(i, largo);
        const QString suya = (letra.size() == 1 && letra.at(0).unicode() < 0x80)
            ? letra.toCaseFolded()
            : Diacriticos::quitar(letra).toCaseFolded();
        for (QChar c : suya) {
            plegado.append(c);
            origen.append(i);
        }
        i += largo;
    }
    QTextCharFormat marca;
    QColor amarillo(Qt::yellow);
    amarillo.setAlphaF(0.45f);
    marca.setBackground(amarillo);
    for (qsizetype desde = plegado.indexOf(aguja); desde >= 0;
         desde = plegado.indexOf(aguja, desde + aguja.size())) {
        const qsizetype ultimo = desde + aguja.size() - 1;
        const qsizetype fin
            = origen.at(ultimo) + (mostrado.at(origen.at(ultimo)).isHighSurrogate() ? 2 : 1);
        QTextCursor cursor(&documento);
        cursor.setPosition(int(origen.at(desde)));
        cursor.setPosition(int(fin), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(marca);
    }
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
    // Scene references become links whose label is the chip's text.
    const QString etiqueta = QChar(0x2009) + tr("esc.") + u' ';
    QString marcado = bloque;
    marcado.replace(referenciaEscena(),
                    u'[' + etiqueta + u"\\1"_s + QChar(0x2009) + u"](tlesc:\\1)"_s);
    // One line for the parser: emphasis may cross a line break, and the break stays one.
    marcado.replace(u'\n', QChar::LineSeparator);
    marcado = sinBloques(sinImagenes(marcado));

    QTextDocument documento;
    documento.setMarkdown(marcado, QTextDocument::MarkdownNoHTML);
    const bool vacio = documento.toPlainText().trimmed().isEmpty();
    if (vacio && !bloque.trimmed().isEmpty()) {
        // What the parser could not make anything of is shown as written.
        QTextDocument tal;
        QTextCursor(&tal).insertText(bloque);
        return QTextDocumentFragment(&tal);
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
    const QString buscado = recortar(resaltar);
    if (!buscado.isEmpty())
        resaltarEn(documento, buscado);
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
    componer(texto, resaltar);
}

void TextoCV::ponerTexto(const QString &texto, const QString &resaltar)
{
    const QList<Bloque> lista = bloques(texto);
    // A text that grows at its end, as an answer being written does, keeps the blocks it
    // already had: only those from the first that differs are rendered again.
    qsizetype comunes = 0;
    if (resaltar == m_resaltar && document()->blockCount() == m_bloques.size()) {
        while (comunes < lista.size() && comunes < m_bloques.size()
               && lista.at(comunes) == m_bloques.at(comunes))
            ++comunes;
    }
    if (comunes == 0) {
        componer(texto, resaltar);
        return;
    }
    if (comunes == lista.size() && comunes == m_bloques.size())
        return;
    QTextDocument *documento = document();
    QTextCursor cursor(documento);
    cursor.beginEditBlock();
    const QTextBlock ultimo = documento->findBlockByNumber(int(comunes) - 1);
    cursor.setPosition(ultimo.position() + ultimo.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (qsizetype i = comunes; i < lista.size(); ++i)
        agregar(cursor, i, lista.at(i), resaltar);
    cursor.endEditBlock();
    m_bloques = lista;
    updateGeometry();
}

void TextoCV::componer(const QString &texto, const QString &resaltar)
{
    QTextDocument *documento = document();
    documento->clear();
    QTextCursor cursor(documento);
    // One change for the layout, not one per block.
    cursor.beginEditBlock();
    const QList<Bloque> lista = bloques(texto);
    for (qsizetype i = 0; i < lista.size(); ++i)
        agregar(cursor, i, lista.at(i), resaltar);
    cursor.endEditBlock();
    m_bloques = lista;
    m_resaltar = resaltar;
    updateGeometry();
}

void TextoCV::agregar(QTextCursor &cursor, qsizetype i, const Bloque &bloque,
                      const QString &resaltar)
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
    if (bloque.vineta) {
        QTextCharFormat marca;
        marca.setForeground(EstiloCV::gris500);
        cursor.insertText(*bloque.vineta + u'\t', marca);
    }
    cursor.insertFragment(atribuido(bloque.texto, resaltar));
    // A fragment of one block brings its own block format: the paragraph keeps this one.
    cursor.setBlockFormat(formato);
}

int TextoCV::heightForWidth(int ancho) const
{
    QTextDocument *documento = document();
    const int margen = contentsMargins().left() + contentsMargins().right();
    documento->setTextWidth(std::max(ancho - margen, 1));
    return int(std::ceil(documento->size().height())) + contentsMargins().top()
        + contentsMargins().bottom();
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
