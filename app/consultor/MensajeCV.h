#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Corvalis;
class QLabel;
class QVBoxLayout;
class SesionGuion;
class TextoCV;

// The writer's own words in the timeline: a grey bubble at most 300 wide at the trailing edge,
// its bottom-right corner tighter than the other three. It shows the message's text, or, for a
// request about a passage of the script, the request's title over the passage (at most two
// lines, behind a quotation bar).
class BurbujaUsuario : public QWidget
{
    Q_OBJECT

public:
    static constexpr int anchoMaximo = 300;

    BurbujaUsuario(const std::optional<QString> &texto, const std::optional<QJsonObject> &pedido,
                   QWidget *padre = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The width the content asks for on one line per paragraph, without the insets.
    int m_anchoNatural = 0;
};

// A passage quoted in a bubble: at most two lines, the rest cut with an ellipsis, 8 points
// after a 2-point bar as tall as the lines.
class PasajeCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineasMaximas = 2;

    explicit PasajeCV(const QString &texto, QWidget *padre = nullptr);

    const QString &texto() const { return m_texto; }
    // The lines drawn at the current width.
    QStringList lineas() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QStringList lineasA(int ancho) const;

    QString m_texto;
};

// A failure told in the timeline: dark red text on a pale red box across the full width.
class ErrorCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr QColor tinta {153, 27, 27};
    static constexpr QColor fondo {254, 242, 242};

    explicit ErrorCV(const QString &texto, QWidget *padre = nullptr);

    QString texto() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLabel *m_texto;
};

// The place of a finished answer's text not built yet: as tall as the text is reckoned to be at
// the width it is given, from its length in the voice's font.
class BocetoTexto : public QWidget
{
    Q_OBJECT

public:
    explicit BocetoTexto(const QString &texto, QWidget *padre = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

private:
    // The length of each block's text, in characters.
    QList<qsizetype> m_bloques;
};

// One message of the conversation: the writer's as a bubble, anything else as the consultant's
// signed answer whose body follows the message's "estado" (the text being written with a cursor,
// the thinking dots, a failure box or the finished text), and, for a finished answer, the slot of
// its extra cards.
//
// A finished answer made `diferido` shows a `BocetoTexto` in place of its text until
// `materializar`: the text's view is the costly part of a row, and rows out of sight need none.
//
// A row keeps its message's identity (its id and state) for life; `actualizar` brings a newer
// copy of the same message, `seguirVivo` the streamed text of a pending answer and `resaltar`
// the search text. Each rebuilds only the body, and only when what it shows changes.
class MensajeCV : public QWidget
{
    Q_OBJECT

public:
    MensajeCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, bool diferido = false,
              QWidget *padre = nullptr);

    const QJsonObject &mensaje() const { return m_m; }
    void actualizar(const QJsonObject &m);
    // The body still waits for `materializar`.
    bool diferido() const { return m_esBoceto; }
    // Builds the finished text in place of its sketch; nothing when there is none.
    void materializar();
    // Takes the live text of this answer from the consultant, when it is one being written.
    void seguirVivo();
    // The search text finished answers highlight; empty for none.
    void resaltar(const QString &texto);

    // The body's text view, if the body is one.
    TextoCV *textoCV() const { return m_textoCV; }
    // Where the extra cards of a finished answer go; nothing for any other message.
    QWidget *extras() const { return m_extras; }
    SesionGuion *sesion() const { return m_sesion; }

    // What a pending answer shows after its live text: a space and a block cursor.
    static QString conCursor(const QString &texto);

Q_SIGNALS:
    // `actualizar` brought a copy that differs: the extras read the message again.
    void mensajeCambiado();

private:
    void construir();
    // What the body would show now, as one comparable text; the body is remade when it differs.
    QString firmaCuerpo() const;
    void construirCuerpo();
    QString textoVivo() const;

    QPointer<Corvalis> m_cv;
    QPointer<SesionGuion> m_sesion;
    QJsonObject m_m;
    QString m_resaltar;
    QString m_firma;
    QVBoxLayout *m_columna = nullptr;
    QWidget *m_cuerpo = nullptr;
    TextoCV *m_textoCV = nullptr;
    QWidget *m_extras = nullptr;
    bool m_deUsuario = false;
    bool m_diferido = false;
    bool m_esBoceto = false;
};
