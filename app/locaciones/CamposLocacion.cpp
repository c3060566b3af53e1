/*
 * Three form fields, for text, a number and a time of day, that share one contract with their
 * owner. The owner hands in the stored value with `setValor`; an edit goes out through `guardado`
 * and leaves the stored value as it was until the owner hands in the new one. The text and number
 * fields commit on leaving the field, or on Return in a single line, and do not overwrite what is
 * being typed when a new value arrives. The time field emits at each change.
 */
#include "locaciones/CamposLocacion.h"

#include "locaciones/EstiloLocacion.h"
#include "plataforma/Iconos.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::escalada;
using EstiloLocacion::secundario;
using EstiloLocacion::terciario;

namespace {

const QString formatoHora = QStringLiteral("HH:mm");

QLabel *rotulo(const QString &texto, double escala, const QColor &color, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setFont(escalada(padre->font(), escala));
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

// The label every field starts with, and the help line under it when there is one.
void ponerRotulos(QVBoxLayout *columna, const QString &titulo, const QString &ayuda, QWidget *campo)
{
    // The size is relative to the field's own font, so labels grow and shrink with the form.
    columna->addWidget(rotulo(titulo, 0.85, secundario(campo), campo));
    if (ayuda.isEmpty())
        return;
    QLabel *linea = rotulo(ayuda, 0.8, terciario(campo), campo);
    linea->setWordWrap(true);
    columna->addWidget(linea);
}

// The multi-line editor's box: the text background in a rounded rectangle, outlined in the
// accent colour while the editor has focus.
class MarcoEditor : public QWidget
{
public:
    MarcoEditor(QPlainTextEdit *editor, QWidget *padre)
        : QWidget(padre)
        , m_editor(editor)
    { }

    // As tall as its least height: a form of several editors stays compact, and an editor takes
    // more only from room its layout has to spare.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The focus belongs to the editor, not to this frame, so no focus event repaints it;
        // `CampoLocacion::eventFilter` asks for the update.
        const QColor borde = m_editor->hasFocus()
            ? conOpacidad(palette().color(QPalette::Highlight), 0.6)
            : conOpacidad(palette().color(QPalette::Text), 0.15);
        pintor.setPen(QPen(borde, 1));
        pintor.setBrush(palette().color(QPalette::Base));
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QPlainTextEdit *m_editor;
};

std::optional<QTime> leerHora(const std::optional<QString> &valor)
{
    if (!valor)
        return std::nullopt;
    // Just the first five characters are read, so "08:30:00" gives 08:30. Text that is no valid
    // time is treated like a missing one.
    const QTime hora = QTime::fromString(valor->left(5), formatoHora);
    return hora.isValid() ? std::optional(hora) : std::nullopt;
}

} // namespace

// ---- CampoLocacion

CampoLocacion::CampoLocacion(const QString &titulo, const QString &valor, const QString &prompt,
                             bool largo, int filas, const QString &ayuda, QWidget *parent)
    : QWidget(parent)
    , m_valor(valor)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(3);
    ponerRotulos(columna, titulo, ayuda, this);

    // One of the two widgets is created, and `texto`, `mostrar` and `enfocado` choose by whether
    // `m_linea` is set.
    if (!largo) {
        m_linea = new QLineEdit(this);
        m_linea->setPlaceholderText(prompt);
        m_linea->setAccessibleName(titulo);
        m_linea->installEventFilter(this);
        connect(m_linea, &QLineEdit::returnPressed, this, &CampoLocacion::enviar);
        columna->addWidget(m_linea);
    } else {
        m_editor = new QPlainTextEdit;
        m_editor->setAccessibleName(titulo);
        m_editor->setFrameShape(QFrame::NoFrame);
        // The frame paints the background and outline, so the editor has to be see-through or it
        // would cover them.
        m_editor->viewport()->setAutoFillBackground(false);
        m_editor->setAttribute(Qt::WA_TranslucentBackground);
        m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        m_editor->document()->setDocumentMargin(0);
        // Tab leaves the editor instead of inserting a tab. Return makes a new line here, so
        // losing the focus is what commits a long text.
        m_editor->setTabChangesFocus(true);
        m_editor->installEventFilter(this);
        m_marco = new MarcoEditor(m_editor, this);
        auto *dentro = new QVBoxLayout(m_marco);
        dentro->setContentsMargins(5, 6, 5, 6);
        dentro->addWidget(m_editor);
        m_editor->setParent(m_marco);
        m_marco->setMinimumHeight(altoMinimo(filas));
        m_marco->setMaximumHeight(altoMaximo(filas));
        columna->addWidget(m_marco);
    }
    mostrar(m_valor);
}

int CampoLocacion::altoMinimo(int filas)
{
    // Three rows give 3 * 22 + 34 = 100 pixels.
    return filas * 22 + 34;
}

int CampoLocacion::altoMaximo(int filas)
{
    // Up to ten rows (254) the limit is 260. Eleven need 276, and the limit follows so that it
    // does not fall below the minimum.
    return std::max(260, altoMinimo(filas));
}

QString CampoLocacion::texto() const
{
    return m_linea ? m_linea->text() : m_editor->toPlainText();
}

void CampoLocacion::setValor(const QString &valor)
{
    // Only a value that changes is taken: the text the user committed stays while the owner
    // gives the same value again.
    if (valor == m_valor)
        return;
    // Taken even while the user types, without touching the text. On leaving, `enviar` then
    // compares the typed text with this newer value.
    m_valor = valor;
    if (!enfocado())
        mostrar(valor);
}

void CampoLocacion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A field that is shown again starts from the stored value, whatever text was left in it.
    mostrar(m_valor);
}

bool CampoLocacion::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn && m_marco)
        m_marco->update();
    if (evento->type() == QEvent::FocusOut) {
        if (m_marco)
            m_marco->update();
        // A focus change into the field's own context menu is not leaving it.
        if (static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
            enviar();
    }
    // The events are just observed: the base filter lets them through, so the editor still handles
    // its own focus.
    return QWidget::eventFilter(objeto, evento);
}

void CampoLocacion::enviar()
{
    // `m_valor` is not changed here. If the owner does not hand the saved text back through
    // `setValor`, the next commit emits it again.
    const QString recortado = texto().trimmed();
    // Compared with the value as given, untrimmed: a value stored with spaces is saved trimmed.
    if (recortado != m_valor)
        Q_EMIT guardado(recortado);
}

void CampoLocacion::mostrar(const QString &texto)
{
    // Setting the same text again would still move the cursor and clear the undo history.
    if (this->texto() == texto)
        return;
    if (m_linea)
        m_linea->setText(texto);
    else
        m_editor->setPlainText(texto);
}

bool CampoLocacion::enfocado() const
{
    return m_linea ? m_linea->hasFocus() : m_editor->hasFocus();
}

// ---- CampoNumero

CampoNumero::CampoNumero(const QString &titulo, std::optional<double> valor, QWidget *parent)
    : QWidget(parent)
    , m_valor(valor)
    , m_texto(valor)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(3);
    ponerRotulos(columna, titulo, {}, this);
    m_linea = new QLineEdit(this);
    m_linea->setAccessibleName(titulo);
    m_linea->installEventFilter(this);
    connect(m_linea, &QLineEdit::returnPressed, this, &CampoNumero::confirmar);
    columna->addWidget(m_linea);
    // `m_texto` is the number the line last showed or committed, and `m_valor` the one the owner
    // gave. They part when a commit is not yet handed back, or when a value arrives during typing.
    mostrar(m_texto);
}

QString CampoNumero::formatear(double numero, const QLocale &locale)
{
    // Rounds to two decimals: 2.346 becomes 234.6, then 235, then 2.35. The shortest format drops
    // trailing zeros, so 2.50 is written as 2.5.
    const double redondeado = std::round(numero * 100) / 100;
    return locale.toString(redondeado, 'f', QLocale::FloatingPointShortest);
}

void CampoNumero::setValor(std::optional<double> valor)
{
    if (valor == m_valor)
        return;
    m_valor = valor;
    // `m_texto` also stays as it is, so unreadable input goes back to the number seen before
    // typing began.
    if (m_linea->hasFocus())
        return;
    m_texto = valor;
    mostrar(valor);
}

void CampoNumero::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_texto = m_valor;
    mostrar(m_texto);
}

void CampoNumero::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // The locale changed: the number is written again in the new one, unless it is being typed.
    if (evento->type() == QEvent::LocaleChange && !m_linea->hasFocus())
        mostrar(m_texto);
}

bool CampoNumero::eventFilter(QObject *objeto, QEvent *evento)
{
    // Opening the line's context menu takes the focus with a popup reason, which must not commit a
    // half-typed number.
    if (evento->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
        confirmar();
    return QWidget::eventFilter(objeto, evento);
}

void CampoNumero::confirmar()
{
    const QString texto = m_linea->text().trimmed();
    if (texto.isEmpty()) {
        // An emptied line is a valid entry that means no number, and it is saved as such.
        m_texto = std::nullopt;
    } else {
        bool leido = false;
        // Read with the same locale that `formatear` writes with: where the decimal sign is a
        // comma, "2,5" is 2.5.
        const double numero = locale().toDouble(texto, &leido);
        // Text the locale cannot read is not a number: the field shows the one it held again
        // and nothing is saved.
        if (!leido || !std::isfinite(numero)) {
            mostrar(m_texto);
            return;
        }
        m_texto = numero;
    }
    // A committed number is shown as the format writes it.
    mostrar(m_texto);
    if (m_texto != m_valor)
        Q_EMIT guardado(m_texto);
}

void CampoNumero::mostrar(std::optional<double> numero)
{
    m_linea->setText(numero ? formatear(*numero, locale()) : QString());
}

// ---- CampoHora

CampoHora::CampoHora(const std::optional<QString> &valor, QWidget *parent)
    : QWidget(parent)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    fila->setAlignment(Qt::AlignVCenter);

    m_selector = new QTimeEdit(this);
    m_selector->setDisplayFormat(formatoHora);
    m_selector->setAccessibleName(tr("Hora"));
    // There is no commit step: typing or stepping the time emits at once, which is why `setValor`
    // must block this signal.
    connect(m_selector, &QTimeEdit::timeChanged, this,
            [this](QTime hora) { Q_EMIT guardado(hora.toString(formatoHora)); });
    fila->addWidget(m_selector);

    m_borrar = new QPushButton(Iconos::icono(QStringLiteral("xmark.circle.fill"), terciario(this)),
                               QString(), this);
    m_borrar->setFlat(true);
    m_borrar->setAccessibleName(tr("Borrar la hora"));
    m_borrar->setToolTip(tr("Borrar la hora"));
    // The button only reports the cleared value; the field switches to its "--:--" form when the
    // owner calls `setValor`.
    connect(m_borrar, &QPushButton::clicked, this, [this] { Q_EMIT guardado(std::nullopt); });
    fila->addWidget(m_borrar);

    m_sinHora = new QPushButton(QStringLiteral("--:--"), this);
    m_sinHora->setFlat(true);
    m_sinHora->setAccessibleName(tr("Poner hora"));
    QFont cifras = m_sinHora->font();
    cifras.setStyleHint(QFont::Monospace);
    cifras.setFamily(QStringLiteral("monospace"));
    m_sinHora->setFont(cifras);
    // Starts at 08:00, which the selector can then adjust once the owner has handed that value in.
    connect(m_sinHora, &QPushButton::clicked, this,
            [this] { Q_EMIT guardado(QStringLiteral("08:00")); });
    fila->addWidget(m_sinHora);

    // Comes last because it sets the visibility of all three widgets.
    setValor(valor);
}

void CampoHora::setValor(const std::optional<QString> &valor)
{
    m_valor = valor;
    const std::optional<QTime> hora = leerHora(valor);
    if (hora) {
        // Without the blocker, a time given by the owner would come straight back as an edit
        // through `guardado`.
        const QSignalBlocker bloqueo(m_selector);
        m_selector->setTime(*hora);
    }
    // Either the selector and its clear button show, or the "--:--" button does. A stored text
    // that cannot be read as a time shows the latter.
    m_selector->setVisible(hora.has_value());
    m_borrar->setVisible(hora.has_value());
    m_sinHora->setVisible(!hora);
}
