/*
 * Shows one scene as a strip and writes edits of its summary and shooting time back through the
 * editor. The widgets are built once by construir; refrescar then fills them from m_strip and
 * m_unidades, at construction and whenever ponerStrip brings a fresh value. Edits travel the other
 * way: guardarResumen and guardarTiempo pass cambiarEscena the scene's id and a function that
 * changes its row, both after asking editable. The event filter ties the summary label and its
 * line edit together, starting the edit on a press and saving it on Return or loss of focus.
 */
#include "TiraStrip.h"

#include "calendario/FranjaGrupo.h"
#include "desglose/CampoConSugerencias.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "tiras/EtiquetaCortada.h"
#include "ventana/MotivosControles.h"
#include "ventana/VentanaEditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Shared by the number label's maximum width, the size fitting and the elision. The three must
// agree, or a long number would be cut without its ellipsis.
constexpr int anchoNumero = 128;

QString textoDe(const Renglon &linea, QStringView clave)
{
    // An absent key and a value that is not a string both read as empty text.
    const QJsonValue valor = linea.resto.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// The row's columns are narrow: a text they cut short ends in an ellipsis.
QLabel *etiqueta(QWidget *padre, qreal escala = 1.0, bool negrita = false, qreal opacidad = 1.0)
{
    auto *l = new EtiquetaCortada(padre);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * escala);
    f.setBold(negrita);
    l->setFont(f);
    // The opacity is only noted here. refrescar reads it back and makes it the alpha of the text
    // colour, which depends on the strip's own colour and so can change with each new value.
    if (opacidad < 1.0)
        l->setProperty("opacidad", opacidad);
    return l;
}

// A titled column of the cast: the caption above, the value below, both centred.
QWidget *columna(QWidget *padre, const QString &titulo, QLabel *valor)
{
    auto *w = new QWidget(padre);
    w->setFixedWidth(70);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    QLabel *t = etiqueta(w, 0.8, false, 0.75);
    t->setText(titulo);
    t->setAlignment(Qt::AlignCenter);
    valor->setAlignment(Qt::AlignCenter);
    v->addWidget(t);
    v->addWidget(valor);
    return w;
}

} // namespace

TiraStrip::TiraStrip(Strip strip, VentanaEditor &control, QList<QJsonObject> unidades,
                     std::function<void()> abrir, QWidget *padre)
    : QWidget(padre)
    , m_strip(std::move(strip))
    , m_control(&control)
    , m_unidades(std::move(unidades))
    , m_abrir(std::move(abrir))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    construir();
    // Only after construir, since refrescar uses every widget without checking for null.
    refrescar();
}

void TiraStrip::construir()
{
    auto *fila = new QHBoxLayout(this);
    fila->setSpacing(14);

    auto *pagina = new QWidget(this);
    pagina->setFixedWidth(82);
    auto *vp = new QVBoxLayout(pagina);
    vp->setContentsMargins(0, 0, 0, 0);
    vp->setSpacing(1);
    m_pagina = etiqueta(pagina, 0.8, false, 0.75);
    m_scriptDay = etiqueta(pagina, 0.8, false, 0.75);
    m_pagina->setAlignment(Qt::AlignRight);
    m_scriptDay->setAlignment(Qt::AlignRight);
    vp->addWidget(m_pagina);
    vp->addWidget(m_scriptDay);
    fila->addWidget(pagina);

    // A plain label rather than an etiqueta: refrescar shrinks and elides the number itself.
    m_numero = new QLabel(this);
    m_numero->setMinimumWidth(34);
    m_numero->setMaximumWidth(anchoNumero);
    m_numero->setAlignment(Qt::AlignCenter);
    fila->addWidget(m_numero);

    auto *encabezado = new QWidget(this);
    encabezado->setFixedWidth(90);
    auto *ve = new QVBoxLayout(encabezado);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->setSpacing(1);
    m_prefijo = etiqueta(encabezado, 1.0, true);
    m_tiempoDia = etiqueta(encabezado, 0.85, false, 0.75);
    ve->addWidget(m_prefijo);
    ve->addWidget(m_tiempoDia);
    fila->addWidget(encabezado);

    auto *centro = new QWidget(this);
    auto *vc = new QVBoxLayout(centro);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(2);
    auto *arriba = new QHBoxLayout;
    arriba->setSpacing(4);
    m_insignia = new QLabel(centro);
    QFont fi = m_insignia->font();
    fi.setPointSizeF(10);
    fi.setBold(true);
    m_insignia->setFont(fi);
    m_locacion = etiqueta(centro);
    arriba->addWidget(m_insignia);
    arriba->addWidget(m_locacion, 1);
    vc->addLayout(arriba);
    m_resumen = etiqueta(centro, 0.85, false, 0.75);
    // Label and line edit share one place in the column and swap visibility: a press on the label,
    // caught in eventFilter, starts the edit, and guardarResumen brings the label back.
    m_resumen->installEventFilter(this);
    m_resumen->setCursor(Qt::IBeamCursor);
    m_editor = new QLineEdit(centro);
    m_editor->setFrame(false);
    m_editor->setPlaceholderText(tr("Resumen de la escena…"));
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,191);"
                                           " color: black; border-radius: 4px;"
                                           " padding: 2px 5px; }"));
    m_editor->hide();
    m_editor->installEventFilter(this);
    vc->addWidget(m_resumen);
    vc->addWidget(m_editor);
    fila->addWidget(centro, 1);

    m_cast = etiqueta(this);
    m_totalCast = etiqueta(this);
    fila->addWidget(columna(this, tr("Cast"), m_cast));
    fila->addWidget(columna(this, tr("Total cast"), m_totalCast));

    m_tiempo = new QWidget(this);
    auto *ht = new QHBoxLayout(m_tiempo);
    ht->setContentsMargins(0, 0, 0, 0);
    ht->setSpacing(2);
    // Each field saves both halves of the time: its own new text and the other half as refrescar
    // last read it. With "2:30" stored, typing 3 in the hours calls guardarTiempo with "3" and
    // "30". The other half is read when the callback runs, not when it is made.
    m_horas = new CampoConSugerencias(
        QStringLiteral("0"), QString(), {}, false,
        [this](const QString &horas) { guardarTiempo(horas, m_minutosLeidos); }, m_tiempo);
    m_minutos = new CampoConSugerencias(
        QStringLiteral("00"), QString(), {}, false,
        [this](const QString &minutos) { guardarTiempo(m_horasLeidas, minutos); }, m_tiempo);
    m_horas->setFixedWidth(42);
    m_minutos->setFixedWidth(46);
    ht->addWidget(m_horas);
    ht->addWidget(new QLabel(QStringLiteral(":"), m_tiempo));
    ht->addWidget(m_minutos);
    // Kept in a widget of its own so that refrescar can enable or disable both fields together.
    fila->addWidget(m_tiempo);

    // Laid over the left edge after the columns, so it stays above them.
    m_franja = new FranjaGrupo(QString(), 5, 10, this);
    m_franja->hide();
}

qreal TiraStrip::tamanoNumero(const QString &numero, const QFont &fuente, qreal base, int ancho)
{
    QFont f = fuente;
    f.setPointSizeF(base);
    // Measured at the base size, then scaled in proportion. With base 18 and 128 available, a
    // number 160 wide gets 18 * 128 / 160 = 14.4. One 320 wide would get 7.2 but stops at the
    // floor of 9.9, where it may still not fit, so the caller elides it too. An empty number
    // measures 0 and keeps the base size, which also avoids dividing by zero.
    const int medido = QFontMetrics(f).horizontalAdvance(numero);
    if (medido <= ancho || medido <= 0)
        return base;
    return std::max(base * 0.55, base * ancho / medido);
}

void TiraStrip::ponerStrip(Strip strip, QList<QJsonObject> unidades)
{
    m_strip = std::move(strip);
    m_unidades = std::move(unidades);
    // refrescar leaves the line edit and its visibility alone, so text being typed survives; when
    // it is saved, guardarResumen compares it with the summary that arrived here.
    refrescar();
}

void TiraStrip::refrescar()
{
    const FilaEscena &f = m_strip.fila;
    const Renglon &linea = m_strip.escena;
    const QColor texto = Strip::texto(m_strip.color);
    const QString color = texto.name();
    for (QLabel *l : {m_pagina, m_scriptDay, m_numero, m_prefijo, m_tiempoDia, m_locacion,
                      m_resumen, m_cast, m_totalCast}) {
        // A label without the property is drawn fully opaque.
        const qreal opacidad
            = l->property("opacidad").isValid() ? l->property("opacidad").toDouble() : 1.0;
        QColor c = texto;
        c.setAlphaF(opacidad);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb)));
    }
    Q_UNUSED(color);

    m_pagina->setText(tr("Pág ") + QString::number(f.pagina) + u" · " + f.octavosTexto());
    const QString dia = textoDe(linea, u"scriptDay");
    m_scriptDay->setText(
        tr("Día del guion: ")
        + (linea.resto.value(u"scriptDay").isString() ? dia : QStringLiteral("—")));

    QFont fn = font();
    // Set before measuring, so that the number is fitted in the same weight it is drawn in.
    fn.setBold(true);
    fn.setPointSizeF(tamanoNumero(f.numero, fn, 18, anchoNumero));
    m_numero->setFont(fn);
    m_numero->setText(QFontMetrics(fn).elidedText(f.numero, Qt::ElideRight, anchoNumero));
    m_prefijo->setText(f.prefijo);
    m_tiempoDia->setText(f.tiempo);
    m_locacion->setText(f.locacion);

    const QString resumen = resumenGuardado();
    m_resumen->setText(resumen.isEmpty() ? tr("Resumen de la escena…") : resumen);

    // The badge marks scenes away from the main unit.
    m_insignia->hide();
    // The first unit in the list counts as the main one, so with fewer than two there is nothing
    // to tell apart and the badge stays hidden.
    if (m_unidades.size() >= 2) {
        const QJsonObject unidad = Desglose::unidad(linea.resto.value(u"unidad"), m_unidades);
        if (unidad.value(u"id") != m_unidades.first().value(u"id")) {
            const QJsonValue abreviatura = unidad.value(u"abreviatura");
            const QJsonValue nombre = unidad.value(u"nombre");
            // The name stands in only when the abbreviation is missing or not a string.
            m_insignia->setText(abreviatura.isString() ? abreviatura.toString()
                                                       : nombre.toString());
            m_insignia->setToolTip(nombre.toString());
            const QColor fondo
                = EstiloGuion::color(unidad.value(u"color").toString()).value_or(QColor(Qt::gray));
            m_insignia->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1;"
                                                     " border-radius: 3px; padding: 0 4px; }")
                                          .arg(fondo.name()));
            m_insignia->show();
        }
    }

    m_cast->setText(m_strip.cast.isEmpty() ? QStringLiteral("—") : m_strip.cast.join(u", "));
    m_totalCast->setText(QString::number(m_strip.cast.size()));

    // "2:30" gives "2" and "30". Anything that does not leave exactly two non-empty pieces, such
    // as ":30" or "2", shows both fields empty. The halves are kept because the callbacks of the
    // two fields need them.
    const QStringList piezas = textoDe(linea, u"tiempoRodaje").split(u':', Qt::SkipEmptyParts);
    m_horasLeidas = piezas.size() == 2 ? piezas.at(0) : QString();
    m_minutosLeidos = piezas.size() == 2 ? piezas.at(1) : QString();
    m_horas->ponerValor(m_horasLeidas);
    m_minutos->ponerValor(m_minutosLeidos);
    MotivosControles::habilitar(*m_tiempo,
                                editable() ? QString() : MotivosControles::soloLectura());

    m_franja->setVisible(m_strip.grupo.has_value());
    if (m_strip.grupo)
        m_franja->setColor(m_strip.grupo->color);

    if (m_strip.grupo) {
        setToolTip(tr("Escenas agrupadas: ") + m_strip.grupo->nombre + u" (" + f.numero + u')');
        // Four more on the left than without a group, to keep the columns clear of the band of
        // width 5 laid over that edge.
        layout()->setContentsMargins(18, 9, 14, 9);
    } else {
        setToolTip(tr("Doble clic para abrir la hoja de desglose"));
        layout()->setContentsMargins(14, 9, 14, 9);
    }
    update();
}

bool TiraStrip::editable() const
{
    // Without an editor or a session there is nowhere to write, so both count as not editable.
    return m_control && m_control->sesion && !m_control->sesion->soloLectura();
}

QString TiraStrip::resumenGuardado() const
{
    return textoDe(m_strip.escena, u"resumen");
}

bool TiraStrip::editandoResumen() const
{
    // isHidden rather than isVisible: the latter is also false while the board itself is not on
    // screen, though an edit is open.
    return !m_editor->isHidden();
}

void TiraStrip::editarResumen()
{
    if (!editable())
        return;
    // Taken from the stored value and not from the label, which shows the placeholder sentence
    // when the summary is empty.
    m_editor->setText(resumenGuardado());
    m_resumen->hide();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TiraStrip::guardarResumen()
{
    if (!editandoResumen())
        return;
    // The text is read and the line edit hidden before anything else. Hiding it while it has the
    // focus sends a FocusOut, which leads back here through eventFilter; the check above then ends
    // that second call, so one edit is saved once.
    const QString resumen = m_editor->text();
    m_editor->hide();
    m_resumen->show();
    // Unchanged text makes no edit of the scene. Text typed before the script became read-only is
    // dropped, and the label still shows the stored summary.
    if (resumen == resumenGuardado() || !editable())
        return;
    // Shown at once; the session's change notice brings the same value back.
    m_strip.escena.resto.insert(QStringLiteral("resumen"), resumen);
    m_resumen->setText(resumen.isEmpty() ? tr("Resumen de la escena…") : resumen);
    // The scene is named by its id and its index is handed to the function, so the strip need not
    // know where the row stands now. The text is captured by value, which leaves the function
    // independent of this widget.
    m_control->cambiarEscena(
        m_strip.fila.id,
        [resumen](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
            renglones[indice].resto.insert(QStringLiteral("resumen"), resumen);
            return true;
        });
}

void TiraStrip::guardarTiempo(const QString &horas, const QString &minutos)
{
    if (!editable())
        return;
    const std::optional<QString> tiempo = CalendarioRodaje::tiempoGuardado(horas, minutos);
    m_control->cambiarEscena(
        m_strip.fila.id,
        [tiempo](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
            // A reference into the list, so the changes below reach the row itself. A time that
            // tiempoGuardado turns into no value removes the key instead of storing an empty text.
            QJsonObject &resto = renglones[indice].resto;
            if (tiempo)
                resto.insert(QStringLiteral("tiempoRodaje"), *tiempo);
            else
                resto.remove(QStringLiteral("tiempoRodaje"));
            return true;
        });
}

bool TiraStrip::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_resumen && evento->type() == QEvent::MouseButtonPress) {
        editarResumen();
        // Swallowed, so that the press does not go on to the label or the strip after the focus
        // has moved to the line edit.
        return true;
    }
    // Return keeps the summary and goes no further: a line edit lets Return on to its parent,
    // and on the strip it would open the scene's breakdown sheet over the board.
    if (objeto == m_editor && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            guardarResumen();
            return true;
        }
    }
    // Saving does not consume the event: the line edit still needs its FocusOut for its own
    // handling, such as the cursor.
    if (objeto == m_editor && evento->type() == QEvent::FocusOut)
        guardarResumen();
    return QWidget::eventFilter(objeto, evento);
}

void TiraStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side keeps the rounded edge inside the widget and on pixel
    // centres. The same path serves the fill and the focus outline.
    const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(caja, 10, 10);
    p.fillPath(forma, m_strip.color);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawPath(forma);
    }
}

void TiraStrip::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The band belongs to no layout, so its height has to follow the strip by hand.
    m_franja->setGeometry(0, 0, 5, height());
}

void TiraStrip::mouseDoubleClickEvent(QMouseEvent *evento)
{
    evento->accept();
    if (m_abrir)
        m_abrir();
}

void TiraStrip::keyPressEvent(QKeyEvent *evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        && evento->modifiers() == Qt::NoModifier) {
        if (m_abrir)
            m_abrir();
        // Consumed even when there is nothing to open: the base class would ignore the key and let
        // it climb to the parent.
        return;
    }
    if (evento->key() == Qt::Key_F2) {
        editarResumen();
        return;
    }
    QWidget::keyPressEvent(evento);
}
