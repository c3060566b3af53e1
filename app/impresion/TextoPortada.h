#pragma once

#include <QTextEdit>

#include <memory>

class QTextDocument;

// The title page's text as the writer edits it, lying on the page preview over the text area:
// rich text with undo, without frame, background or inset. Its document comes from
// `Portada::textoEditable`, laid out in points at the text area's width, so lines break where
// the PDF breaks them and the height it measures is the printed one.
class TextoPortada : public QTextEdit
{
    Q_OBJECT

public:
    // The tallest text, in points, that still prints whole: the text area's 648 and one more.
    static constexpr qreal altoMaximo = 649;

    // `alineacion` is the title page's alignment setting, which pasted paragraphs without an
    // alignment of their own take.
    TextoPortada(std::unique_ptr<QTextDocument> texto, const QString &alineacion,
                 QWidget *padre = nullptr);

    // The text is taller than the text area: the part below it will not print.
    bool desborda() const { return m_desborda; }
    // From the first line's top to the last line's bottom, in points; the spacing after the last
    // paragraph does not print and does not count.
    qreal altoUsado() const;
    void revisar();

Q_SIGNALS:
    void desbordaCambiado();
    // After every change of the text or of the selection.
    void cambiado();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void insertFromMimeData(const QMimeData *fuente) override;

private:
    QString m_alineacion;
    // What a stored length makes in this text's layout, for the paragraphs an empty page types.
    qreal m_escala;
    bool m_desborda = false;
};
