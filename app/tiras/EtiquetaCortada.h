#pragma once

#include <QLabel>

// A label of one line that a narrow column cuts short: past its width the text ends in an
// ellipsis, and the whole text shows in its tooltip. A plain label clips its text at its edge
// instead ("MOMENTOS DESP"), which reads as if the text ended there. Only the drawing is cut:
// `text()` stays the whole text, and the label can be laid out narrower than it.
class EtiquetaCortada : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // What the label draws at its present width.
    QString mostrado() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
};
