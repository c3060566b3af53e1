#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QList>
#include <QPair>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <optional>
#include <vector>

// The layout of the script text: one paragraph per block, measured in points on a 72-dpi device
// so that line breaks and heights are the same at every zoom and in a PDF. Every text line is
// `EstiloGuion::altoRenglon` tall. The stored text is never changed for display: what the screen
// shows differently comes from display-only formats (the decorator, applied through
// `QTextLayout::setFormats`) and from per-paragraph layout adjustments (`Ajuste`). Blocks that are
// not visible take no room at all.
//
// Coordinates are those of the text column: x from 0 to 432 and y down from the top of the first
// line of the script.
class DisposicionGuion : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    // A place inside a paragraph where its shown text goes on at the next sheet: the offset of
    // the first character that goes on, and the extra space opened before its line. After a
    // blank the line is made to start there; anywhere else the space opens only where a line
    // already starts (a word broken for want of width), so a split never breaks a word itself.
    struct Corte
    {
        int offset = 0;
        qreal espacio = 0;

        bool operator==(const Corte &) const = default;
    };

    // What pagination and dual dialogue change in the layout of one paragraph.
    struct Ajuste
    {
        // Replaces the space before of the paragraph's format (a gap or a push to the next sheet).
        std::optional<qreal> espacioAntes;
        // Added after the paragraph.
        qreal espacioDespues = 0;
        // The paragraph's splits in text order, one for every sheet foot it runs past.
        QList<Corte> cortes;
        // Dual-dialogue column, "izquierda" or "derecha"; empty outside a pair.
        QString columna;
        // The paragraph is drawn this far above its place in the flow, and its box is this much
        // taller than its text (the two keep the columns of a pair side by side).
        qreal subir = 0;
        qreal extra = 0;

        bool operator==(const Ajuste &) const = default;
    };

    // The display-only formats of a paragraph; empty when it is shown as stored.
    using Decorador = std::function<QList<QTextLayout::FormatRange>(const QTextBlock &)>;

    explicit DisposicionGuion(QTextDocument *documento);

    // The left edge and the width of a dual-dialogue column ("izquierda" or "derecha") in the
    // text column; the whole text column for any other name.
    static QPair<qreal, qreal> franjaColumna(const QString &columna);

    void ponerDecorador(Decorador decorador);
    // Stretches inside the selection that are not selected (another writer's text merged into it
    // after it was made), as [desde, hasta) of the document: drawn unselected.
    using HuecosSeleccion = std::function<QList<QPair<int, int>>()>;
    void ponerHuecosSeleccion(HuecosSeleccion huecos) { huecosSeleccion_ = std::move(huecos); }
    Ajuste ajuste(const QTextBlock &bloque) const;
    void ponerAjuste(const QTextBlock &bloque, const Ajuste &ajuste);
    // Many adjustments in one pass (pagination's). A paragraph is laid out again only where its
    // line breaks change (split or column); the others are only placed again.
    void ponerAjustes(const QList<QPair<QTextBlock, Ajuste>> &ajustes);

    // Decorates and lays out the paragraph again, and places everything below it.
    void invalidar(const QTextBlock &bloque);
    // Decorates and lays out the paragraph again at once, for a change of how it looks only
    // (dimming, colours). While it keeps its number of lines nothing below it moves and the
    // walk down the script is spared; true when it did move them.
    bool redecorar(const QTextBlock &bloque);
    void invalidarTodo();
    // For a change of how the whole text looks (printing, night mode): decorates every laid-out
    // paragraph again and lays out only those whose display formats changed; the others keep
    // their lines, which a fresh layout would give them again.
    void redecorarTodo();
    // Lays out whatever is pending now.
    void asegurar() const;

    // The frame of the text line that holds a position; nothing for a hidden paragraph.
    std::optional<QRectF> marcoRenglon(int posicion) const;
    // The top of the paragraph's first line.
    qreal arriba(const QTextBlock &bloque) const;
    qreal alto() const;

    // Draws the paragraphs whose lines reach into the band from `area`'s top to its bottom (text
    // coordinates) as paper shows them: no caret, no selection. The first one is found by
    // bisection, so drawing one sheet of a long script does not walk every sheet above it.
    void dibujarZona(QPainter &pintor, const QRectF &area) const;

    void draw(QPainter *pintor, const PaintContext &contexto) override;
    int hitTest(const QPointF &punto, Qt::HitTestAccuracy precision) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *marco) const override;
    QRectF blockBoundingRect(const QTextBlock &bloque) const override;

protected:
    void documentChanged(int desde, int quitados, int agregados) override;

private:
    struct Caja
    {
        qreal arriba = 0; // top of the first line
        qreal altoTexto = 0; // height of the lines
        qreal fondo = 0; // where the next paragraph's flow starts
        // The lowest line bottom of this paragraph and every one above it. Line bottoms alone
        // do not grow down the text (a dual-dialogue column is drawn above its place), this does.
        qreal hasta = 0;
    };

    void disponer(QTextBlock bloque, bool &decorado) const;
    void marcarDesde(int numeroBloque) const;
    void entregarDecorado() const;

    // Fonts are resolved for this 1-pixel image of 72 dpi, so one unit is one point.
    QImage dispositivo_;
    Decorador decorador_;
    HuecosSeleccion huecosSeleccion_;
    mutable std::vector<Caja> cajas_;
    mutable int primeraSucia_ = 0;
    // Display formats reach the document as a change of their own; these flags keep that change
    // from being mistaken for an edit, and from being flushed in the middle of a real one.
    mutable bool decorando_ = false;
    bool dentroDeCambio_ = false;
    bool cambioAnunciado_ = false;
};
