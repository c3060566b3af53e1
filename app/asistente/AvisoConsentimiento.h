#pragma once

#include <QFrame>

#include <optional>

class QCheckBox;

// The box in which the user agrees that the script's text goes to the AI provider. It only shows
// the texts and the tick: the caller owns the value, sets it with `setAcepto` and hears the
// user's ticks through `aceptoCambiado`; the tick itself is stored nowhere.
class AvisoConsentimiento : public QFrame
{
    Q_OBJECT

public:
    // `detalle`: what the calling feature sends, or none for no detail line.
    explicit AvisoConsentimiento(bool acepto, const std::optional<QString> &detalle = std::nullopt,
                                 QWidget *padre = nullptr);

    bool acepto() const;
    // Shows the caller's value without telling it back.
    void setAcepto(bool acepto);

Q_SIGNALS:
    void aceptoCambiado(bool acepto);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QCheckBox *m_casilla = nullptr;
};
