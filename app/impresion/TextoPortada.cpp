#include "TextoPortada.h"

#include "impresion/Portada.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Pasted rich text keeps only what the title page's HTML holds: it goes through the page's own
// writer and reader. Links arrive as their plain text and images as nothing.
std::unique_ptr<QTextDocument> delSubconjunto(const QString &html, const QString &alineacion)
{
    QTextDocument pegado;
    pegado.setHtml(html);
    // The runs are taken first and changed from the last: changing one moves the fragments.
    struct Trozo
    {
        int desde;
        int hasta;
        QTextCharFormat formato;
    };
    QList<Trozo> trozos;
    for (QTextBlock bloque = pegado.begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment trozo = it.fragment();
            const QTextCharFormat formato = trozo.charFormat();
            if (formato.isAnchor() || formato.isImageFormat())
                trozos.append(Trozo {trozo.position(), trozo.position() + trozo.length(), formato});
        }
    }
    QTextCursor cursor(&pegado);
    for (qsizetype i = trozos.size() - 1; i >= 0; --i) {
        const Trozo &trozo = trozos.at(i);
        QTextCharFormat formato = trozo.formato;
        cursor.setPosition(trozo.desde);
        cursor.setPosition(trozo.hasta, QTextCursor::KeepAnchor);
        if (formato.isImageFormat()) {
            cursor.removeSelectedText();
            continue;
        }
        formato.setAnchor(false);
        formato.clearProperty(QTextFormat::AnchorHref);
        formato.clearProperty(QTextFormat::ForegroundBrush);
        formato.setFontUnderline(false);
        cursor.setCharFormat(formato);
    }
    return Portada::textoEditable(Portada::html(pegado), alineacion);
}

} // namespace

TextoPortada::TextoPortada(std::unique_ptr<QTextDocument> texto, const QString &alineacion,
                           QWidget *padre)
    : QTextEdit(padre)
    , m_alineacion(alineacion)
    , m_escala(Portada::escalaEditable())
{
    setObjectName(QStringLiteral("textoPortada"));
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(int(Portada::areaTexto.width()));
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The page's white shows through: the text view draws only its text.
    viewport()->setAutoFillBackground(false);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, Qt::transparent);
    paleta.setColor(QPalette::Text, Qt::black);
    setPalette(paleta);

    QTextDocument *documento = texto.release();
    setDocument(documento);
    documento->setParent(this);
    documento->setUndoRedoEnabled(true);

    QTextCharFormat letra;
    letra.setFont(Portada::fuente(), QTextCharFormat::FontPropertiesAll);
    letra.setForeground(Qt::black);
    if (documento->isEmpty()) {
        // An empty page types centred 12-point lines with the reader's spacing.
        const qreal escala = m_escala;
        QTextBlockFormat bloque;
        bloque.setAlignment(Qt::AlignHCenter);
        bloque.setTopMargin(0);
        bloque.setBottomMargin(12 * escala);
        bloque.setLineHeight(14 * escala, QTextBlockFormat::FixedHeight);
        QTextCursor cursor(documento);
        cursor.setBlockFormat(bloque);
        cursor.setBlockCharFormat(letra);
        documento->clearUndoRedoStacks();
    }
    setCurrentCharFormat(letra);

    connect(this, &QTextEdit::textChanged, this, [this] {
        revisar();
        Q_EMIT cambiado();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextoPortada::cambiado);
    connect(this, &QTextEdit::selectionChanged, this, &TextoPortada::cambiado);
}

// Qt's layout leaves the last paragraph's spacing out of the document's height already.
qreal TextoPortada::altoUsado() const
{
    return document()->documentLayout()->documentSize().height();
}

// A new paragraph takes the whole format of the one it leaves, its fixed line height and
// spacing too: QTextEdit drops them when the paragraph it leaves is empty.
void TextoPortada::keyPressEvent(QKeyEvent *evento)
{
    const bool nuevoParrafo = (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        && !(evento->modifiers() & ~Qt::KeypadModifier);
    if (!nuevoParrafo || isReadOnly()) {
        QTextEdit::keyPressEvent(evento);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
    evento->accept();
}

void TextoPortada::revisar()
{
    const bool desborda = altoUsado() > altoMaximo;
    if (desborda == m_desborda)
        return;
    m_desborda = desborda;
    Q_EMIT desbordaCambiado();
}

void TextoPortada::insertFromMimeData(const QMimeData *fuente)
{
    if (!fuente->hasHtml()) {
        QTextEdit::insertFromMimeData(fuente);
        return;
    }
    const std::unique_ptr<QTextDocument> pegado = delSubconjunto(fuente->html(), m_alineacion);
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment(pegado.get()));
    setTextCursor(cursor);
    ensureCursorVisible();
}
