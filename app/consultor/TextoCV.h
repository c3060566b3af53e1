#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextDocumentFragment>

#include <optional>

class QTextCursor;

// The consultant's written texts (answers, proposals, findings): plain text with light Markdown.
// The text is cut into blocks (paragraphs, bullets and numbered items, renumbered 1, 2, 3 as they
// come); each block's inline Markdown (emphasis, links) is rendered, its scene references
// ("[[esc. 12]]") become amber chips that link to "tlesc:12", its bold text is darker, and the
// current search is highlighted in it. Other block-level Markdown stays as typed, and nothing a
// text names (an image, a link) is ever loaded or opened: links go to the panel's handler.
//
// One read-only document per text, as tall as its content at the width it is given.
class TextoCV : public QTextBrowser
{
    Q_OBJECT

public:
    // A paragraph (`vineta` empty) or a bullet or numbered item with its mark.
    struct Bloque
    {
        std::optional<QString> vineta;
        QString texto;

        bool operator==(const Bloque &) const = default;
    };

    // `voz`: the consultant's own voice, in its font and with looser spacing; `resaltar`: the
    // text to highlight, empty for none.
    TextoCV(const QString &texto, bool voz, const QString &resaltar = QString(),
            QWidget *padre = nullptr);

    // Shows `texto` in place of what the view held, with `resaltar` highlighted. A text that only
    // grows or changes at its end renders only the blocks that changed; another highlight over
    // the same text only restyles the runs it marks.
    void ponerTexto(const QString &texto, const QString &resaltar = QString());
    // Highlights `resaltar` in place of the text highlighted so far; the text stays as it is.
    void ponerResaltado(const QString &resaltar);

    // The blocks of `texto`, in order; an empty text has none.
    static QList<Bloque> bloques(const QString &texto);
    // The rendered runs of one block's text with `resaltar` highlighted.
    static QTextDocumentFragment atribuido(const QString &bloque, const QString &resaltar);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QVariant loadResource(int tipo, const QUrl &nombre) override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    // A highlighted stretch of one text block of the document: where it starts in the block, how
    // long it is and the format it had before.
    struct Marca
    {
        int desde;
        int largo;
        QTextCharFormat formato;
    };
    // Where a block of the text stands in the document: its first text block, how many it took,
    // and whether it is shown as written (and so never highlighted).
    struct Tramo
    {
        int primero;
        int cuantos;
        bool literal;
    };

    void componer(const QString &texto, const QString &resaltar);
    // Appends block `i` of the text at `cursor`, without highlight.
    void agregar(QTextCursor &cursor, qsizetype i, const Bloque &bloque);
    // Highlights `m_resaltar` in the blocks from `desde` on.
    void marcar(qsizetype desde);
    // Gives back their own format to the stretches the highlight marked.
    void desmarcar();
    // The document's height at `util` points wide.
    int altoDocumento(int util) const;

    bool m_voz;
    // What the document shows, in order, and where each block stands in it.
    QList<Bloque> m_bloques;
    QList<Tramo> m_tramos;
    QString m_resaltar;
    // The marks of the highlight, by text block of the document.
    QHash<int, QList<Marca>> m_marcas;
    // The document's height by width, while it stays as it is.
    mutable QHash<int, int> m_altos;
};
