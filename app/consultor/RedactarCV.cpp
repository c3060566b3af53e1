/*
 * Makes the compose box: a quoted passage, a pending request with its style chips, the text field,
 * the send button and the consent checkbox. The state lives in `Corvalis`, and the view both
 * writes it and redraws from its signals. Typing goes through `alEditar` into `texto`, whose
 * signal comes back to `mostrarTexto`; `m_ajustando` marks the edits made by the view itself, so
 * that they are not taken for the writer's. `mostrarEstado` brings the buttons, placeholder and
 * consent row up to date after a change, and the constructor makes the widgets it touches before
 * the first call.
 */
#include "RedactarCV.h"

#include "ComponentesCV.h"
#include "EstiloCV.h"
#include "FlujoLayout.h"
#include "NivelCV.h"
#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "plataforma/Iconos.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Bounds for the field's height in `ajustarAlto`, counted in lines as wrapped on screen, not in
// paragraphs.
constexpr int lineasMinimas = 2;
constexpr int lineasMaximas = 8;
constexpr int ladoEnviar = 32;

// The passage strip's bar and the request block's outline; not palette members.
QColor barraPasaje()
{
    return QColor::fromRgbF(0.82f, 0.82f, 0.82f);
}
constexpr QColor bordePedido {253, 230, 138};

QColor conOpacidad(QColor color, qreal opacidad)
{
    color.setAlphaF(float(opacidad));
    return color;
}

// The text is set as plain so that a quoted passage shows its characters as written instead of
// being read as markup.
QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color,
                 QWidget *padre = nullptr)
{
    auto *label = new QLabel(texto, padre);
    label->setTextFormat(Qt::PlainText);
    label->setFont(letra);
    QPalette colores = label->palette();
    colores.setColor(QPalette::WindowText, color);
    label->setPalette(colores);
    return label;
}

// At most `lineas` lines of a wrapping label; the rest is cut off below.
void limitarLineas(QLabel &label, int lineas)
{
    label.setWordWrap(true);
    // With a line spacing of 15 points, a limit of 3 gives a maximum height of 45. The text itself
    // is kept whole; only the view of it is cut.
    label.setMaximumHeight(QFontMetrics(label.font()).lineSpacing() * lineas);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignoring the width hint keeps a long passage from widening the column.
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// A rounded rectangle behind its children: a fill, a 1-point outline and, for the input box, a
// faint shadow one point down.
class Recuadro : public QWidget
{
public:
    Recuadro(qreal radio, const QColor &relleno, const QColor &borde, bool sombra,
             QWidget *padre = nullptr)
        : QWidget(padre)
        , m_radio(radio)
        , m_relleno(relleno)
        , m_borde(borde)
        , m_sombra(sombra)
    { }

    void ponerBorde(const QColor &borde)
    {
        m_borde = borde;
        update();
    }
    QColor borde() const { return m_borde; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The half-point inset puts the middle of the 1-point outline inside the widget, so its
        // edges are not clipped.
        QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_sombra) {
            // Room for the shadow below the box.
            caja.adjust(0, 0, 0, -2);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(QColor(0, 0, 0, qRound(0.05 * 255)));
            // The shadow is the box moved down by one and grown by one on each side. In a widget
            // 50 high the box ends at 47.5 and the shadow at 49.5, so it still fits below.
            pintor.drawRoundedRect(caja.translated(0, 1).adjusted(-1, -1, 1, 1), m_radio + 1,
                                   m_radio + 1);
        }
        pintor.setPen(QPen(m_borde, 1));
        pintor.setBrush(m_relleno);
        pintor.drawRoundedRect(caja, m_radio, m_radio);
    }

private:
    qreal m_radio;
    QColor m_relleno;
    QColor m_borde;
    bool m_sombra;
};

// A plain symbol that acts when clicked: the "xmark" of the strip and of the request block.
class BotonSimbolo : public QAbstractButton
{
public:
    BotonSimbolo(const QString &simbolo, const QString &ayuda, QWidget *padre = nullptr)
        : QAbstractButton(padre)
        , m_icono(Iconos::icono(simbolo, EstiloCV::gris400))
    {
        setToolTip(ayuda);
        setAccessibleName(ayuda);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // The 10-point symbol is drawn at 3, 3, which centres it in this 16-point square; the margin
    // around it takes clicks too.
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        if (isDown())
            pintor.setOpacity(0.6);
        m_icono.paint(&pintor, QRect(3, 3, 10, 10));
    }

private:
    QIcon m_icono;
};

// The round send button: white on black while it can send, grey on grey otherwise.
class BotonEnviar : public QAbstractButton
{
public:
    explicit BotonEnviar(QWidget *padre = nullptr)
        : QAbstractButton(padre)
    {
        setToolTip(RedactarCV::tr("Enviar"));
        setAccessibleName(RedactarCV::tr("Enviar"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(ladoEnviar, ladoEnviar);
    }
    QSize sizeHint() const override { return {ladoEnviar, ladoEnviar}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(isEnabled() ? EstiloCV::zinc900 : EstiloCV::gris200);
        // The opacity is set before both drawings, so the disc and the arrow fade together while
        // pressed.
        if (isDown())
            pintor.setOpacity(0.8);
        pintor.drawEllipse(QRectF(rect()));
        const QColor simbolo = isEnabled() ? QColor(Qt::white) : EstiloCV::gris400;
        const int lado = 14;
        Iconos::icono(u"arrow.up"_s, simbolo)
            .paint(&pintor, QRect((width() - lado) / 2, (height() - lado) / 2, lado, lado));
    }
};

// The field: Return asks to send, Shift+Return breaks the line, Tab may fill in the suggestion,
// and a paste brings no more than can stay.
class CampoRedactar : public QPlainTextEdit
{
public:
    // Called for Return or Enter with no other modifier. The three callbacks are set by
    // `RedactarCV`, and one left empty is skipped.
    std::function<void()> alEnviar;
    std::function<void()> alEnviarConAtajo;
    // Gives true when it used the key; on false, Tab goes on to its usual handling and moves the
    // focus.
    std::function<bool()> alTabular;

    explicit CampoRedactar(QWidget *padre = nullptr)
        : QPlainTextEdit(padre)
    { }

protected:
    bool event(QEvent *evento) override
    {
        // The window's undo and redo go on to the script when the field has no typing of its own
        // to take back or put again: unclaimed, the key reaches the window's action.
        if (evento->type() == QEvent::ShortcutOverride) {
            // With typing of its own to undo or redo, the event falls through to the base class,
            // which handles the key as an editor does.
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if ((tecla->matches(QKeySequence::Undo) && !document()->isUndoAvailable())
                || (tecla->matches(QKeySequence::Redo) && !document()->isRedoAvailable()))
                return false;
        }
        // Before the focus chain takes it.
        if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            // The modifiers must be none, so Shift+Tab keeps moving the focus back.
            if (tecla->key() == Qt::Key_Tab && tecla->modifiers() == Qt::NoModifier && alTabular
                && alTabular()) {
                tecla->accept();
                return true;
            }
        }
        return QPlainTextEdit::event(evento);
    }

    void keyPressEvent(QKeyEvent *evento) override
    {
        const bool intro = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
        if (!intro) {
            QPlainTextEdit::keyPressEvent(evento);
            return;
        }
        // Keys of the numeric pad carry this modifier; without removing it, the pad's Enter would
        // match none of the cases below.
        const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~Qt::KeypadModifier;
        if (modificadores == Qt::ShiftModifier) {
            // A new line of the text, not the platform's soft break inside one.
            textCursor().insertText(u"\n"_s);
            // Inserting through a cursor does not scroll by itself, so the caret could end up out
            // of sight.
            ensureCursorVisible();
        } else if (modificadores == Qt::ControlModifier) {
            if (alEnviarConAtajo)
                alEnviarConAtajo();
        } else if (modificadores == Qt::NoModifier) {
            if (alEnviar)
                alEnviar();
        } else {
            QPlainTextEdit::keyPressEvent(evento);
        }
        // Accepted in each of the cases above, so a Return typed here does not travel on to the
        // parent widgets.
        evento->accept();
    }

    void insertFromMimeData(const QMimeData *origen) override
    {
        if (!origen || !origen->hasText()) {
            QPlainTextEdit::insertFromMimeData(origen);
            return;
        }
        // No more than the limit can stay, whatever stands around it: a huge paste is cut before
        // it is laid out. One character more, in case its first joins the one before the caret.
        QMimeData cortado;
        // The copy holds text only, leaving out other formats on the clipboard. What still exceeds
        // the limit once inserted is cut by `alEditar`, which `textChanged` calls.
        cortado.setText(Grafemas::primeros(origen->text(), RedactarCV::limite + 1));
        QPlainTextEdit::insertFromMimeData(&cortado);
    }
};

// A task of its own for each chip: the window may close while the request is on its way.
QCoro::Task<> enviarConEstilo(QPointer<Corvalis> cv)
{
    // The pointer is taken by value, so the coroutine holds its own copy and can tell after the
    // wait whether the object still exists.
    if (!cv)
        co_return;
    co_await cv->enviarReescritura(true);
    if (!cv)
        co_return;
    // The request is read again after the wait, since it may have changed or gone. Clearing its
    // labels keeps the chip's style from staying on a request that remains for another send.
    if (std::optional<Corvalis::Pedido> pedido = cv->pedido.value()) {
        pedido->etiquetas.clear();
        cv->pedido = pedido;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The texts

namespace Redactar {

// The phrases are both the chips' captions and the labels stored in the request, so a change of
// wording or translation changes the stored labels too. An unknown type gives an empty list, and
// then no row of chips is made.
QStringList sugerenciasDe(const QString &tipo)
{
    if (tipo == u"reescribir")
        return {RedactarCV::tr("Más poético"), RedactarCV::tr("Más seco"),
                RedactarCV::tr("Más tenso"), RedactarCV::tr("Con humor"),
                RedactarCV::tr("Más coloquial")};
    if (tipo == u"desarrollar")
        return {RedactarCV::tr("Más imagen"), RedactarCV::tr("Más subtexto"),
                RedactarCV::tr("Más tensión"), RedactarCV::tr("Más atmósfera")};
    if (tipo == u"condensar")
        return {RedactarCV::tr("Sólo lo esencial"), RedactarCV::tr("Conservar el diálogo"),
                RedactarCV::tr("Conservar la imagen")};
    return {};
}

// A type with no word of its own is shown as it stands. For "condensar" with `sobre` set, the
// title is "Otras versiones · Condensar".
QString tituloPedido(const Corvalis::Pedido &pedido)
{
    QString palabra = pedido.tipo;
    if (pedido.tipo == u"reescribir")
        palabra = RedactarCV::tr("Reescribir");
    else if (pedido.tipo == u"desarrollar")
        palabra = RedactarCV::tr("Desarrollar");
    else if (pedido.tipo == u"condensar")
        palabra = RedactarCV::tr("Condensar");
    if (pedido.sobre)
        return RedactarCV::tr("Otras versiones · %1").arg(palabra);
    return palabra;
}

namespace {

// An offset as the passage gives it: a whole number, anything else 0.
qsizetype desplazamiento(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 0;
    // 3.7 becomes 3 and -2 becomes 0. The clamp comes before the conversion because turning a
    // double that is out of range into an integer is undefined.
    const double numero = std::trunc(valor.toDouble());
    return std::isfinite(numero) ? qsizetype(std::clamp(numero, 0.0, 1e15)) : 0;
}

QString textoDe(const QJsonValue &renglon)
{
    // A line that is not an object, or has no string for its text, counts as empty. It keeps its
    // place in the list, so the count of lines is unaffected.
    const QJsonValue texto = renglon.toObject().value(u"texto");
    return texto.isString() ? texto.toString() : QString();
}

} // namespace

QString textoPedido(const Corvalis::Pedido &pedido)
{
    const QJsonArray renglones = pedido.pasaje.value(u"renglones").toArray();
    // 1. Every line's text.
    QStringList textos;
    for (const QJsonValue &renglon : renglones)
        textos.append(textoDe(renglon));
    QString cita = textos.join(u' ');
    // 2. A partial selection quotes only its part of the first line.
    const QJsonValue parcial = pedido.pasaje.value(u"parcial");
    const QJsonValue primero = renglones.isEmpty() ? QJsonValue() : renglones.first();
    // If the first line has no usable text, the partial range is ignored and the joined lines stay
    // as the quote.
    if (parcial.isObject() && primero.toObject().value(u"texto").isString()) {
        const QString linea = primero.toObject().value(u"texto").toString();
        const qsizetype desde
            = std::min(desplazamiento(parcial.toObject().value(u"desde")), linea.size());
        const qsizetype hasta
            = std::min(desplazamiento(parcial.toObject().value(u"hasta")), linea.size());
        // For "Ana abre la puerta" from 4 to 8 the quote is "abre". Both ends were held to the
        // line's length above, and a range that is empty or runs backwards gives an empty quote.
        cita = hasta > desde ? linea.mid(desde, hasta - desde) : QString();
    }
    // 3.
    cita = u'«' + Blancos::sinEspaciosNiTabuladores(cita) + u'»';
    // 4.
    if (renglones.size() >= 2)
        cita += RedactarCV::tr(" (%n renglones)", nullptr, int(renglones.size()));
    return cita;
}

// The list is walked from its end, and the first finished answer of the consultant decides. If
// that one carries no suggestion the result is empty, even when an older answer had one.
QString sugerencia(const QList<QJsonObject> &mensajes)
{
    for (auto it = mensajes.crbegin(); it != mensajes.crend(); ++it) {
        if (it->value(u"rol") != QJsonValue(u"corvalis"_s)
            || it->value(u"estado") != QJsonValue(u"listo"_s))
            continue;
        const QJsonValue valor = it->value(u"datos").toObject().value(u"sugerencia");
        return valor.isString() ? valor.toString() : QString();
    }
    return {};
}

// A pending request comes first, then the suggestion, then the mode. The suggestion shown here is
// the one Tab fills in, and `completarSugerencia` likewise refuses while there is a request.
QString placeholder(bool conPedido, const QString &sugerencia, const QString &modo)
{
    if (conPedido)
        return RedactarCV::tr("¿Algo que deba tomar en cuenta? (opcional)");
    if (!sugerencia.isEmpty())
        return sugerencia;
    if (modo == u"ideas")
        return RedactarCV::tr("Cuéntale tu idea…");
    return RedactarCV::tr("Pregúntale lo que quieras sobre tu guion…");
}

} // namespace Redactar

// ---------------------------------------------------------------------------------------------
// The view

RedactarCV::RedactarCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
{
    setObjectName(u"redactarCV"_s);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(12, 12, 12, 12);
    pila->setSpacing(8);

    // The passage strip.
    m_pasaje = new Recuadro(12, Qt::white, EstiloCV::gris200, false, this);
    m_pasaje->setObjectName(u"tiraPasaje"_s);
    auto *filaPasaje = new QHBoxLayout(m_pasaje);
    filaPasaje->setContentsMargins(12, 8, 12, 8);
    filaPasaje->setSpacing(8);
    auto *barra = new QWidget(m_pasaje);
    barra->setFixedWidth(2);
    // A bare widget paints no background of its own; this makes it fill itself with the palette's
    // window colour, set just below.
    barra->setAutoFillBackground(true);
    QPalette gris = barra->palette();
    gris.setColor(QPalette::Window, barraPasaje());
    barra->setPalette(gris);
    m_textoPasaje = etiqueta(QString(), EstiloCV::sistema(12), EstiloCV::gris600, m_pasaje);
    m_textoPasaje->setObjectName(u"textoPasaje"_s);
    limitarLineas(*m_textoPasaje, 3);
    auto *sangria = new QHBoxLayout;
    sangria->setSpacing(8);
    sangria->addWidget(barra);
    sangria->addWidget(m_textoPasaje, 1);
    filaPasaje->addLayout(sangria, 1);
    auto *quitar = new BotonSimbolo(u"xmark"_s, tr("Quitar el fragmento"), m_pasaje);
    quitar->setObjectName(u"quitarPasaje"_s);
    // The strip is not hidden here: clearing the selection signals `mostrarPasaje`, which does it.
    connect(quitar, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->seleccion = std::nullopt;
    });
    filaPasaje->addWidget(quitar, 0, Qt::AlignTop);

    // The input box: the field over the level and the send button.
    auto *caja = new Recuadro(24, Qt::white, EstiloCV::gris200, true, this);
    m_caja = caja;
    m_caja->setObjectName(u"cajaEntrada"_s);
    auto *columnaCaja = new QVBoxLayout(m_caja);
    // The 2 points at the bottom match the strip that `Recuadro` leaves for the shadow, so the
    // lower row stays inside the drawn box.
    columnaCaja->setContentsMargins(0, 0, 0, 2);
    columnaCaja->setSpacing(0);
    auto *campo = new CampoRedactar(m_caja);
    m_campo = campo;
    m_campo->setObjectName(u"campoRedactar"_s);
    m_campo->setFrameShape(QFrame::NoFrame);
    m_campo->setFont(EstiloCV::sistema(13));
    // Tab leaves the field whenever `alTabular` has not used it, so no tab character is typed.
    m_campo->setTabChangesFocus(true);
    m_campo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `ajustarAlto` counts whole lines and leaves just 2 points over, so a document margin would
    // eat into the last one.
    m_campo->document()->setDocumentMargin(0);
    m_campo->viewport()->setAutoFillBackground(false);
    // The field and its viewport must both stay clear, or their square background would cover the
    // rounded box and its outline.
    m_campo->setStyleSheet(u"QPlainTextEdit { background: transparent; }"_s);
    auto *margenCampo = new QVBoxLayout;
    margenCampo->setContentsMargins(16, 12, 16, 4);
    margenCampo->addWidget(m_campo);
    columnaCaja->addLayout(margenCampo);
    auto *filaInferior = new QHBoxLayout;
    filaInferior->setContentsMargins(8, 0, 8, 8);
    filaInferior->setSpacing(8);
    m_nivel = new NivelCV(cv, acciones, m_caja);
    filaInferior->addWidget(m_nivel, 0, Qt::AlignVCenter);
    filaInferior->addStretch(1);
    m_enviar = new BotonEnviar(m_caja);
    m_enviar->setObjectName(u"enviarCV"_s);
    connect(m_enviar, &QAbstractButton::clicked, this, &RedactarCV::enviar);
    filaInferior->addWidget(m_enviar, 0, Qt::AlignVCenter);
    columnaCaja->addLayout(filaInferior);
    // The outline follows the field's focus.
    connect(qApp, &QApplication::focusChanged, caja, [caja, campo = m_campo] {
        // This runs for focus changes anywhere in the application, so it asks the field itself
        // instead of relying on the widgets the signal names.
        caja->ponerBorde(campo->hasFocus() ? EstiloCV::ambar400 : EstiloCV::gris200);
    });

    // The consent checkbox; its label's click ticks it too.
    m_consentimiento = new QWidget(this);
    m_consentimiento->setObjectName(u"consentimientoCV"_s);
    auto *filaConsentimiento = new QHBoxLayout(m_consentimiento);
    filaConsentimiento->setContentsMargins(0, 0, 0, 0);
    filaConsentimiento->setSpacing(6);
    m_acepto = new QCheckBox(m_consentimiento);
    m_acepto->setObjectName(u"aceptoCV"_s);
    // The same three pieces are used again for the visible label, whose middle one is in bold.
    // Screen readers get this plain version, so the two must be kept alike.
    const QString leyenda = tr("Acepto que el texto de este guion se envíe a") + tr(" Anthropic ")
        + tr("para procesarlo. No se usa para entrenar sus modelos.");
    m_acepto->setAccessibleName(leyenda);
    auto *textoConsentimiento = new QLabel(m_consentimiento);
    textoConsentimiento->setObjectName(u"textoConsentimiento"_s);
    textoConsentimiento->setTextFormat(Qt::RichText);
    textoConsentimiento->setWordWrap(true);
    textoConsentimiento->setFont(EstiloCV::sistema(11));
    // Each piece is escaped before it goes in, so a "<" or "&" in a translation shows as text and
    // cannot break the markup.
    textoConsentimiento->setText(
        u"<span style=\"color:%1\">%2<span style=\"color:%3; font-weight:600\">%4</span>%5</span>"_s
            .arg(EstiloCV::gris500.name(),
                 tr("Acepto que el texto de este guion se envíe a").toHtmlEscaped(),
                 EstiloCV::gris600.name(), tr(" Anthropic ").toHtmlEscaped(),
                 tr("para procesarlo. No se usa para entrenar sus modelos.").toHtmlEscaped()));
    // A `QLabel` has no click signal, so `eventFilter` watches its mouse releases.
    textoConsentimiento->installEventFilter(this);
    m_leyenda = textoConsentimiento;
    filaConsentimiento->addWidget(m_acepto, 0, Qt::AlignTop);
    filaConsentimiento->addWidget(textoConsentimiento, 1);
    // Ticking only notes the acceptance in `Corvalis`; it sends nothing.
    connect(m_acepto, &QCheckBox::toggled, this, [this](bool marcado) {
        if (m_cv)
            m_cv->acepto = marcado;
    });

    pila->addWidget(m_pasaje);
    pila->addWidget(m_caja);
    pila->addWidget(m_consentimiento);

    campo->alEnviar = [this] {
        enviar();
    };
    // The button's state stands for `puedeEnviar` as `mostrarEstado` last worked it out.
    campo->alEnviarConAtajo = [this] {
        if (m_enviar->isEnabled())
            enviar();
    };
    campo->alTabular = [this] {
        return completarSugerencia();
    };
    // The send button's shortcut wherever the focus stands in the box.
    for (const QKeyCombination atajo : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        auto *corto = new QShortcut(QKeySequence(atajo), this);
        // The shortcut works only while the focus is in this view or one of its children, so it
        // does not claim the key in the rest of the window.
        corto->setContext(Qt::WidgetWithChildrenShortcut);
        connect(corto, &QShortcut::activated, this, [this] {
            if (m_enviar->isEnabled())
                enviar();
        });
    }
    connect(m_campo, &QPlainTextEdit::textChanged, this, &RedactarCV::alEditar);
    // The field grows with its lines as they wrap at its width, too.
    connect(m_campo->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, &RedactarCV::ajustarAlto);

    // This is connected before `mostrarEstado` below. Qt calls slots in the order they were
    // connected, so the chips are already the new ones when their state is set.
    connect(&cv, &Corvalis::pedidoCambiado, this, &RedactarCV::construirPedido);
    connect(&cv, &Corvalis::seleccionCambiada, this, &RedactarCV::mostrarPasaje);
    connect(&cv, &Corvalis::textoCambiado, this, &RedactarCV::mostrarTexto);
    // These are the values the send button, placeholder, chips or checkbox depend on. The
    // selection is left out because none of them reads it.
    for (auto senal :
         {&Corvalis::pedidoCambiado, &Corvalis::cvCambiado, &Corvalis::modoCambiado,
          &Corvalis::enviandoCambiado, &Corvalis::aceptoCambiado, &Corvalis::textoCambiado})
        connect(&cv, senal, this, &RedactarCV::mostrarEstado);
    // Consent can also change outside this view, and that must hide or show the checkbox row at
    // once.
    if (cv.sesion)
        connect(&cv.sesion->nexvia(), &Nexvia::consentidoCambiado, this,
                &RedactarCV::mostrarEstado);

    // The first fill comes after the layout and the widgets exist: `construirPedido` inserts into
    // the layout and calls `mostrarEstado`, which touches the button, the field and the checkbox.
    construirPedido();
    mostrarPasaje();
    mostrarTexto();
    mostrarEstado();
    // What the set-up did to the field is no typing of the writer's to undo.
    m_campo->document()->clearUndoRedoStacks();
}

RedactarCV::~RedactarCV() = default;

// There must be something to send, nothing under way, and consent either already given or ticked
// here.
bool RedactarCV::puedeEnviar() const
{
    if (!m_cv)
        return false;
    // A request is enough without text, as the note that goes with it is optional.
    const bool algo = !Blancos::sinEspaciosNiTabuladores(m_cv->texto.value()).isEmpty()
        || m_cv->pedido.value().has_value();
    return algo && !m_cv->enviando && !m_cv->pendiente() && (m_cv->consentido() || m_cv->acepto);
}

void RedactarCV::construirPedido()
{
    // A chip may be what changed the request, from inside its own click: the old block goes once
    // that event is over.
    if (m_pedido) {
        // Deletion waits for the event loop, so hiding it now keeps the old block from showing
        // beside the new one.
        m_pedido->hide();
        m_pedido->deleteLater();
        m_pedido = nullptr;
    }
    // The chips belong to the old block. The list must be emptied before `mostrarEstado` goes
    // through it, or it would keep pointers to widgets about to be deleted.
    m_chips.clear();
    const std::optional<Corvalis::Pedido> pedido = m_cv ? m_cv->pedido.value() : std::nullopt;
    if (!pedido) {
        mostrarEstado();
        return;
    }

    m_pedido = new Recuadro(12, conOpacidad(EstiloCV::ambar50, 0.7), bordePedido, false, this);
    m_pedido->setObjectName(u"bloquePedido"_s);
    auto *pila = new QVBoxLayout(m_pedido);
    pila->setContentsMargins(12, 12, 12, 12);
    pila->setSpacing(8);

    // 1. The title over the quoted passage, and the cancel mark.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    auto *columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto *titulo = etiqueta(Redactar::tituloPedido(*pedido), EstiloCV::sistema(12, QFont::Medium),
                            EstiloCV::gris900, m_pedido);
    titulo->setObjectName(u"tituloPedido"_s);
    auto *cita = etiqueta(Redactar::textoPedido(*pedido), EstiloCV::sistema(12), EstiloCV::gris600,
                          m_pedido);
    cita->setObjectName(u"textoPedido"_s);
    limitarLineas(*cita, 3);
    columna->addWidget(titulo);
    columna->addWidget(cita);
    fila->addLayout(columna, 1);
    auto *cancelar = new BotonSimbolo(u"xmark"_s, tr("Cancelar"), m_pedido);
    cancelar->setObjectName(u"cancelarPedido"_s);
    connect(cancelar, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->pedido = std::nullopt;
    });
    fila->addWidget(cancelar, 0, Qt::AlignTop);
    pila->addLayout(fila);

    // 2. The style chips: each sends the request at once, with itself as its only style.
    const QStringList chips = Redactar::sugerenciasDe(pedido->tipo);
    // A type with no suggestions gets no empty row, which would still add the layout's spacing.
    if (!chips.isEmpty()) {
        auto *flujo = new QWidget(m_pedido);
        flujo->setObjectName(u"chipsPedido"_s);
        auto *disposicion = new FlujoLayout(6, flujo);
        for (const QString &texto : chips) {
            auto *chip = new Chip(texto, pedido->etiquetas.contains(texto), {}, flujo);
            connect(chip, &QAbstractButton::clicked, this, [this, texto] {
                if (!m_cv || !m_cv->pedido.value())
                    return;
                // A copy is changed and then assigned whole, so that the change goes through the
                // property and is signalled.
                Corvalis::Pedido elegido = *m_cv->pedido.value();
                elegido.etiquetas = QStringList {texto};
                // This rebuilds the block while the chip's click is still running. The chip
                // survives until the event ends because the old block is removed with
                // `deleteLater`.
                m_cv->pedido = elegido;
                // The style is already in the request by now, so the send finds it there. The task
                // is not awaited: it goes on after the click returns.
                enviarConEstilo(m_cv);
            });
            disposicion->addWidget(chip);
            m_chips.append(chip);
        }
        pila->addWidget(flujo);
    }

    // 3. What was asked of this passage before.
    if (!pedido->previas.isEmpty()) {
        auto *previas = etiqueta(tr("Ya pediste: %1").arg(pedido->previas), EstiloCV::sistema(11),
                                 EstiloCV::gris500, m_pedido);
        previas->setObjectName(u"previasPedido"_s);
        previas->setWordWrap(true);
        pila->addWidget(previas);
    }

    // Index 0 puts the block above the passage strip, the input box and the consent row. The cast
    // holds because the constructor gave this widget a `QVBoxLayout`.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_pedido);
    // New chips start enabled, so an answer under way must disable them here.
    mostrarEstado();
}

void RedactarCV::mostrarPasaje()
{
    const std::optional<Corvalis::Seleccion> seleccion
        = m_cv ? m_cv->seleccion.value() : std::nullopt;
    if (seleccion)
        m_textoPasaje->setText(seleccion->texto);
    // With no selection the label keeps its last text, which the hidden strip does not show.
    m_pasaje->setVisible(seleccion.has_value());
}

void RedactarCV::mostrarEstado()
{
    if (!m_cv)
        return;
    // Chips send at once, so they are off while a send is under way or an answer is pending.
    const bool ocupado = m_cv->enviando || m_cv->pendiente();
    for (QAbstractButton *chip : std::as_const(m_chips))
        chip->setEnabled(!ocupado);
    m_enviar->setEnabled(puedeEnviar());
    m_campo->setPlaceholderText(Redactar::placeholder(
        m_cv->pedido.value().has_value(), Redactar::sugerencia(m_cv->mensajes()), m_cv->modo));
    m_consentimiento->setVisible(!m_cv->consentido());
    if (m_acepto->isChecked() != m_cv->acepto) {
        // Without the blocker, `setChecked` would emit `toggled` and write the value straight back
        // into `Corvalis`.
        const QSignalBlocker callado(m_acepto);
        m_acepto->setChecked(m_cv->acepto);
    }
}

void RedactarCV::mostrarTexto()
{
    if (!m_cv)
        return;
    const QString texto = m_cv->texto;
    // After the writer's own typing both texts are equal and the field is left alone. Setting it
    // again would lose the caret's place and the undo history.
    if (texto != m_campo->toPlainText()) {
        m_ajustando = true;
        m_campo->setPlainText(texto);
        // `setPlainText` leaves the caret at the start; at the end, the writer can go on from a
        // filled-in suggestion.
        m_campo->moveCursor(QTextCursor::End);
        m_ajustando = false;
    }
    ajustarAlto();
}

void RedactarCV::alEditar()
{
    // Edits made by the view itself also emit `textChanged`; they stop here, so only the writer's
    // reach `Corvalis`.
    if (m_ajustando || !m_cv)
        return;
    QString texto = m_campo->toPlainText();
    // Past the limit the tail goes, in the document itself: the caret and the undo history stay.
    if (Grafemas::contar(texto) > limite) {
        // The offset serves both as a position in the document and as a length of the string. That
        // works because plain text has one UTF-16 unit for each document position.
        const qsizetype fin = Grafemas::fin(texto, limite);
        m_ajustando = true;
        QTextCursor cola(m_campo->document());
        cola.setPosition(int(fin));
        // The cut is made at the end of the text even when the excess was typed or pasted in the
        // middle, so the last characters go, not the new ones.
        cola.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cola.removeSelectedText();
        m_ajustando = false;
        // The string gets the same cut as the document, so `mostrarTexto` finds them equal and
        // does not reset the field.
        texto.truncate(fin);
    }
    m_cv->texto = texto;
    ajustarAlto();
}

void RedactarCV::ajustarAlto()
{
    // Two lines at least and eight at most; beyond that the field scrolls.
    const qreal lineas = m_campo->document()->documentLayout()->documentSize().height();
    // A plain text document gives its height in lines, not points, so it can be clamped directly.
    // An empty field still gets two lines.
    const int visibles = std::clamp(int(std::ceil(lineas)), lineasMinimas, lineasMaximas);
    // With a spacing of 16 points, 5 lines give 82, a single line gives 34 and 20 lines stop at
    // 130.
    const int alto = visibles * QFontMetrics(m_campo->font()).lineSpacing() + 2;
    // The minimum is checked too, because the layout may have given the field this height before
    // it was fixed. Skipping equal values avoids needless layout rounds, which could bring the
    // size signal back here.
    if (m_campo->height() != alto || m_campo->minimumHeight() != alto)
        m_campo->setFixedHeight(alto);
}

// Gives true only when it filled in the text, which tells the field to swallow the Tab. Any typed
// character, even a space, turns it off, since the suggestion is then no longer shown.
bool RedactarCV::completarSugerencia()
{
    if (!m_cv || !m_cv->texto.value().isEmpty() || m_cv->pedido.value())
        return false;
    const QString sugerida = Redactar::sugerencia(m_cv->mensajes());
    if (sugerida.isEmpty())
        return false;
    // Only the property is set; its signal makes `mostrarTexto` put the words in the field with
    // the caret at the end.
    m_cv->texto = sugerida;
    return true;
}

void RedactarCV::enviar()
{
    // The requests keep their own guards: a blank text, a request on its way or an answer being
    // written hold them back.
    if (m_cv)
        m_cv->enviar();
}

bool RedactarCV::eventFilter(QObject *objeto, QEvent *evento)
{
    // Acting on the left button's release matches how a checkbox itself responds; other events of
    // the label go on to the base class.
    if (objeto == m_leyenda && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        // Toggling the box, instead of setting `acepto` here, sends the label's click through the
        // same `toggled` handler as a click on the box.
        m_acepto->toggle();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
