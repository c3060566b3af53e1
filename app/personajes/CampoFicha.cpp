/*
 * Puts a one-line or a multi-line editor behind one interface and decides when its text goes to
 * the owner. Typing is cut to the limit by recortar, then cambio restarts the timer whose end
 * calls m_escribir; confirmar stops that timer and hands over at once. m_valor changes only in
 * setValor, so the owner has to report the stored text back, or a later confirmation hands the
 * same text over again. m_poniendo marks text set by code and m_mudando a change of parent, so
 * neither is taken for the user's action.
 */
#include "CampoFicha.h"

#include "comun/Grafemas.h"
#include "ventana/MotivosControles.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int alturaMaxima = 260;

} // namespace

CampoFicha::CampoFicha(const QString &valor, const Opciones &opciones,
                       std::function<void(const QString &)> escribir, QWidget *padre)
    : QWidget(padre)
    , m_valor(valor)
    , m_opciones(opciones)
    , m_escribir(std::move(escribir))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    m_pendiente = new QTimer(this);
    m_pendiente->setSingleShot(true);
    m_pendiente->setInterval(500);
    // Both the action and the text are read when the timer fires, so an action replaced in the
    // meantime receives the latest text.
    connect(m_pendiente, &QTimer::timeout, this, [this] {
        if (m_escribir)
            m_escribir(texto());
    });

    const QString sugerido = m_opciones.editable ? m_opciones.sugerido : QString();
    if (m_opciones.largo) {
        m_texto = new QPlainTextEdit(this);
        m_texto->setObjectName(QStringLiteral("texto"));
        m_texto->setPlaceholderText(sugerido);
        m_texto->setTabChangesFocus(true);
        m_texto->document()->setDocumentMargin(4);
        m_texto->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid "
                                              "rgba(0,0,0,38); border-radius: 6px; "
                                              "padding: 2px 0px; }"
                                              "QPlainTextEdit:focus { border: 2px solid "
                                              "palette(highlight); }"));
        m_poniendo = true;
        m_texto->setPlainText(m_valor);
        m_poniendo = false;
        // textChanged also fires for setPlainText. When recortar replaces the text this handler
        // runs again inside it, with m_poniendo set, and then only fits the height, which prevents
        // a recursion.
        connect(m_texto, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_poniendo)
                recortar();
            ajustarAltura();
            if (!m_poniendo)
                cambio();
        });
        columna->addWidget(m_texto);
        ajustarAltura();
    } else {
        m_linea = new QLineEdit(m_valor, this);
        m_linea->setObjectName(QStringLiteral("texto"));
        m_linea->setPlaceholderText(sugerido);
        // textEdited is not emitted for setText, so this handler needs no m_poniendo check.
        connect(m_linea, &QLineEdit::textEdited, this, [this] {
            recortar();
            cambio();
        });
        connect(m_linea, &QLineEdit::returnPressed, this, &CampoFicha::confirmar);
        columna->addWidget(m_linea);
    }
    MotivosControles::habilitar(*editor(),
                                m_opciones.editable ? QString() : MotivosControles::soloLectura());
    if (!m_opciones.editable)
        editor()->setFocusPolicy(Qt::NoFocus);
    editor()->installEventFilter(this);
    setFocusProxy(editor());
}

QWidget *CampoFicha::editor() const
{
    // The constructor creates exactly one of the two editors, and the other pointer stays null.
    return m_texto ? static_cast<QWidget *>(m_texto) : static_cast<QWidget *>(m_linea);
}

QString CampoFicha::texto() const
{
    return m_texto ? m_texto->toPlainText() : m_linea->text();
}

void CampoFicha::setEscribir(std::function<void(const QString &)> escribir)
{
    m_escribir = std::move(escribir);
}

bool CampoFicha::llevarA(QWidget *padre)
{
    const bool enfocado = editor()->hasFocus();
    if (parentWidget() == padre)
        return enfocado;
    // Changing the parent takes the focus away from the editor; without this flag the event filter
    // would confirm the text in the middle of the move.
    m_mudando = true;
    setParent(padre);
    m_mudando = false;
    return enfocado;
}

void CampoFicha::enfocar()
{
    editor()->setFocus(Qt::OtherFocusReason);
}

void CampoFicha::setValor(const QString &valor)
{
    // Stored even when the shown text is kept. If the user has typed "Ana" and "Eva" arrives,
    // "Ana" stays on screen and leaving the field still hands it over, because it differs from
    // "Eva".
    m_valor = valor;
    if (editor()->hasFocus() || texto() == valor)
        return;
    m_poniendo = true;
    if (m_texto)
        m_texto->setPlainText(valor);
    else
        m_linea->setText(valor);
    m_poniendo = false;
}

void CampoFicha::recortar()
{
    if (m_opciones.maximo <= 0 || Grafemas::contar(texto()) <= m_opciones.maximo)
        return;
    const QString corto = Grafemas::primeros(texto(), m_opciones.maximo);
    m_poniendo = true;
    if (m_texto) {
        m_texto->setPlainText(corto);
        // setPlainText puts the cursor back at the start, where further typing would land.
        m_texto->moveCursor(QTextCursor::End);
    } else {
        m_linea->setText(corto);
    }
    m_poniendo = false;
}

void CampoFicha::cambio()
{
    if (m_opciones.alConfirmar)
        return;
    // Back at the stored text: a hand-over already pending still runs, with the text as it then
    // is.
    if (texto() == m_valor)
        return;
    // Starting a running timer begins its 500 ms again, so the pause is counted from the last
    // change.
    m_pendiente->start();
}

void CampoFicha::confirmar()
{
    // Stopped first, so the timer can't hand the same text over a second time.
    m_pendiente->stop();
    if (texto() != m_valor && m_escribir)
        m_escribir(texto());
}

bool CampoFicha::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == editor() && evento->type() == QEvent::FocusOut && !m_mudando)
        confirmar();
    return QWidget::eventFilter(objeto, evento);
}

int CampoFicha::altura(int lineas, double alto)
{
    // Three lines give 66: a text 100.2 high gets 101 + 12 = 113, and one 400 high gets 260.
    // Fourteen lines give 264, above the maximum, and return early because std::clamp is undefined
    // when its lower bound exceeds the upper one.
    const int minima = lineas * 18 + 12;
    if (minima > alturaMaxima)
        return alturaMaxima;
    return std::clamp(int(std::ceil(alto)) + 12, minima, alturaMaxima);
}

void CampoFicha::ajustarAltura()
{
    if (!m_texto)
        return;
    // The document of a QPlainTextEdit measures its height in lines, not pixels, hence the product
    // with the line spacing.
    const double alto = m_texto->toPlainText().isEmpty()
        ? 0
        : m_texto->document()->size().height() * QFontMetricsF(m_texto->font()).lineSpacing();
    m_texto->setFixedHeight(altura(m_opciones.lineas, alto));
}
