/*
 * Draws a pill naming the level in force and keeps a popover for changing it. A click only toggles
 * the window's action; the action's signal then opens or hides the popover, so every way of
 * opening it takes the same path. A choice by slider or button goes to `Corvalis`, after which
 * everything is read again, as it is when `Corvalis` reports a change. The popover is made at the
 * first opening and kept afterwards, while its content is rebuilt when the list of levels differs
 * from the one it was built for.
 */
#include "NivelCV.h"

#include "ControlCorvalis.h"
#include "EstiloCV.h"
#include "plataforma/Emergente.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"
#include "ventana/DeslizadorAmbar.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// `sizeHint` and `paintEvent` both lay the pill out from these measures; a part added to one must
// be added to the other, or the text and the chevron no longer fit.
constexpr QMargins rellenoPastilla {10, 6, 10, 6};
constexpr int separacionPastilla = 5;
constexpr int ladoIcono = 11;
constexpr int ladoChevron = 9;
constexpr int margenPopover = 16;

QColor conOpacidad(QColor color, qreal opacidad)
{
    color.setAlphaF(float(opacidad));
    return color;
}

// Plain text keeps a level's name from being read as markup. The label lets the mouse through, so
// a click on a word inside a button reaches the button.
QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color, QWidget *padre)
{
    auto *label = new QLabel(texto, padre);
    label->setTextFormat(Qt::PlainText);
    label->setFont(letra);
    QPalette colores = label->palette();
    colores.setColor(QPalette::WindowText, color);
    label->setPalette(colores);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QString texto(const QJsonObject &nivel, QStringView clave)
{
    const QJsonValue valor = nivel.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// Only the JSON boolean true counts: the number 1 or the string "true" does not.
bool recomendado(const QJsonObject &nivel)
{
    return nivel.value(u"recomendado") == QJsonValue(true);
}

// One level of the popover's row: its name over "Recomendado" when the service recommends it,
// the pair aligned in the button's share of the row as its place in the row says.
class BotonNivel : public QAbstractButton
{
public:
    // The horizontal size hint is ignored so that the row's equal stretch alone sets the widths.
    // The content is 288 - 2 * 16 = 256 wide, so four levels get 64 each however long their names
    // are.
    BotonNivel(const QJsonObject &nivel, Qt::Alignment alineacion, QWidget *padre)
        : QAbstractButton(padre)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        auto *columna = new QWidget(this);
        columna->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *pila = new QVBoxLayout(columna);
        pila->setContentsMargins(0, 0, 0, 0);
        pila->setSpacing(0);
        m_nombre
            = etiqueta(texto(nivel, u"nombre"), EstiloCV::sistema(11), EstiloCV::gris500, columna);
        m_nombre->setObjectName(u"nombreNivel"_s);
        pila->addWidget(m_nombre, 0, Qt::AlignHCenter);
        if (recomendado(nivel)) {
            auto *marca = etiqueta(NivelCV::tr("Recomendado"), EstiloCV::sistema(10),
                                   EstiloCV::ambar, columna);
            marca->setObjectName(u"recomendado"_s);
            // The button's share may be narrower than the word, so the label's own width is held
            // as its minimum.
            marca->setMinimumWidth(marca->sizeHint().width());
            pila->addWidget(marca, 0, Qt::AlignHCenter);
        }
        fila->addWidget(columna, 0, alineacion | Qt::AlignTop);
        // This text is not painted; the labels show the name, and the button carries it as its own
        // text too.
        setText(m_nombre->text());
    }

    // The level in force reads dark and semibold, the others grey.
    void resaltar(bool actual)
    {
        m_nombre->setFont(EstiloCV::sistema(11, actual ? QFont::DemiBold : QFont::Normal));
        QPalette colores = m_nombre->palette();
        colores.setColor(QPalette::WindowText, actual ? EstiloCV::gris900 : EstiloCV::gris500);
        m_nombre->setPalette(colores);
    }

protected:
    // `QAbstractButton` leaves painting to its subclasses; here the child labels draw everything.
    void paintEvent(QPaintEvent *) override { }

private:
    QLabel *m_nombre;
};

} // namespace

// The signals are connected before the two closing calls. `actualizar` gives the pill its text,
// and `seguirAccion` opens the popover at once if the action is already checked.
NivelCV::NivelCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre)
    : QAbstractButton(padre)
    , m_cv(&cv)
    , m_accion(&acciones.panel(ControlCorvalis::nivel))
{
    setObjectName(u"nivelCV"_s);
    setFont(EstiloCV::sistema(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Nivel de análisis"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_accion)
            m_accion->toggle();
    });
    connect(&cv, &Corvalis::cvCambiado, this, &NivelCV::actualizar);
    connect(&cv, &Corvalis::modoCambiado, this, &NivelCV::actualizar);
    connect(m_accion, &QAction::toggled, this, &NivelCV::seguirAccion);
    actualizar();
    seguirAccion();
}

// The order matters. The signals are cut first, so unchecking the action at the end cannot call
// `seguirAccion` on an object being destroyed. Whether the popover was open is read before it is
// deleted, and `m_popover` is already null while the deletion runs. An action whose popover was
// not visible is left as it is.
NivelCV::~NivelCV()
{
    // Gone with the pill, the popover is closed for the window too.
    if (m_cv)
        disconnect(m_cv, nullptr, this, nullptr);
    if (m_accion)
        disconnect(m_accion, nullptr, this, nullptr);
    const bool abierto = m_popover && m_popover->isVisible();
    delete std::exchange(m_popover, nullptr);
    if (abierto && m_accion)
        m_accion->setChecked(false);
}

QString NivelCV::lista() const
{
    return m_cv && m_cv->modo.value() == u"ideas" ? u"ideas"_s : u"chat"_s;
}

QWidget *NivelCV::popover() const
{
    return m_popover;
}

// `elegido` stays empty when no level carries the key in force, and the first match wins if a key
// is repeated. Without `Corvalis` the whole state is empty.
NivelCV::Estado NivelCV::estado() const
{
    Estado leido;
    if (!m_cv)
        return leido;
    leido.niveles = m_cv->niveles(lista());
    leido.actual = m_cv->nivel(lista());
    for (qsizetype i = 0; i < leido.niveles.size(); ++i) {
        const QJsonValue clave = leido.niveles.at(i).value(u"clave");
        if (clave.isString() && clave.toString() == leido.actual) {
            leido.elegido = i;
            break;
        }
    }
    return leido;
}

// Brings the pill up to date first and then, if it has been made, the popover, even while hidden.
// It may run at any time and leaves the choice itself untouched.
void NivelCV::actualizar()
{
    const Estado leido = estado();
    // The standard name stands in both when no level matches and when the matching level's name is
    // not a string.
    const QString nombre = leido.elegido
        ? leido.niveles.at(*leido.elegido).value(u"nombre").toString(tr("Estándar"))
        : tr("Estándar");
    if (nombre != text()) {
        setText(nombre);
        // The size policy is fixed and the width follows the text, so the layout must ask for the
        // size again.
        updateGeometry();
    }
    update();
    if (!m_popover)
        return;
    // An optional without a value differs from every list, even an empty one, so the first pass
    // always builds and the slider and labels used below exist.
    if (m_construidos != leido.niveles)
        construir(leido.niveles);
    // The slider stands on the level in force, or on the first stop without one.
    m_deslizador->ponerValor(leido.elegido ? double(*leido.elegido) : 0.0);
    // There is one button per level of the list just compared, so the same index holds in both.
    for (qsizetype i = 0; i < m_botones.size(); ++i) {
        const QJsonValue clave = leido.niveles.at(i).value(u"clave");
        static_cast<BotonNivel *>(m_botones.at(i))
            ->resaltar(clave.isString() && clave.toString() == leido.actual);
    }
    // The recommended level needs no word against the others.
    const bool describir = leido.elegido && !recomendado(leido.niveles.at(*leido.elegido));
    // The old text may stay in the label when there is nothing to describe, since the label is
    // then hidden.
    if (describir)
        m_descripcion->setText(texto(leido.niveles.at(*leido.elegido), u"relativo") + u'.');
    m_descripcion->setVisible(describir);
    // The size is settled before placing, because the popover's top is reckoned from its height.
    m_popover->adjustSize();
    colocarPopover();
}

// Needs `m_popover` with its layout in place. It replaces the content only; the values, the
// highlighted button and the description are filled in by `actualizar` right after.
void NivelCV::construir(const QList<QJsonObject> &niveles)
{
    m_construidos = niveles;
    // A level may be chosen from inside the old content (a drag in progress): it goes once its
    // event is over.
    if (m_contenido) {
        // Hidden at once, the old content takes no room in the layout while it waits to be
        // deleted.
        m_contenido->hide();
        m_contenido->deleteLater();
    }
    // The old buttons belong to the old content and go with it, so only the pointers are dropped
    // here.
    m_botones.clear();
    m_contenido = new QWidget(m_popover);
    m_contenido->setObjectName(u"contenidoNivel"_s);
    m_popover->layout()->addWidget(m_contenido);
    auto *pila = new QVBoxLayout(m_contenido);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(4);

    auto *titulo = etiqueta(tr("Nivel de análisis"), EstiloCV::sistema(13, QFont::DemiBold),
                            EstiloCV::gris900, m_contenido);
    titulo->setObjectName(u"tituloNivel"_s);
    pila->addWidget(titulo);

    // Two stops at least, so the slider always reads as one; a stop without a level does nothing.
    const qsizetype n = niveles.size();
    // The last stop is the number of levels less one: three levels give stops 0 to 2, while one
    // level or none gives 0 to 1.
    m_deslizador = new DeslizadorAmbar(0, double(std::max<qsizetype>(n, 2) - 1), 1, EstiloCV::ambar,
                                       m_contenido);
    m_deslizador->setObjectName(u"deslizadorNivel"_s);
    m_deslizador->setAccessibleName(tr("Nivel de análisis"));
    // The function holds its own copy of the list. At a stop without a level `value` returns an
    // empty object, so the text is empty.
    m_deslizador->ponerTextoValor([niveles](double valor) {
        return texto(niveles.value(qsizetype(std::trunc(valor))), u"nombre");
    });
    connect(m_deslizador, &DeslizadorAmbar::valorElegido, this,
            [this](double valor) { elegirPosicion(qsizetype(std::trunc(valor))); });
    pila->addSpacing(12);
    pila->addWidget(m_deslizador);

    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    for (qsizetype i = 0; i < n; ++i) {
        // A single level counts as the first.
        const Qt::Alignment alineacion = i == 0 ? Qt::AlignLeft
            : i == n - 1                        ? Qt::AlignRight
                                                : Qt::AlignHCenter;
        auto *boton = new BotonNivel(niveles.at(i), alineacion, m_contenido);
        boton->setObjectName(u"nivel%1"_s.arg(i));
        connect(boton, &QAbstractButton::clicked, this, [this, i] { elegirPosicion(i); });
        fila->addWidget(boton, 1, Qt::AlignTop);
        m_botones.append(boton);
    }
    pila->addLayout(fila);

    m_descripcion = etiqueta(QString(), EstiloCV::sistema(12), EstiloCV::gris500, m_contenido);
    m_descripcion->setObjectName(u"descripcionNivel"_s);
    m_descripcion->setWordWrap(true);
    pila->addSpacing(8);
    pila->addWidget(m_descripcion);
    // A child added while its parent is already visible stays hidden until it is shown, which
    // happens when the list changes with the popover open.
    m_contenido->show();
}

// The slider and the buttons both end here. The position is looked up in the list the popover was
// built from, the one the writer saw, and not in a fresh reading.
void NivelCV::elegirPosicion(qsizetype posicion)
{
    if (!m_cv || !m_construidos)
        return;
    if (posicion < 0 || posicion >= m_construidos->size()) {
        // With a single level the slider still has stop 1; choosing it changes nothing and the
        // thumb returns to 0.
        actualizar();
        return;
    }
    const QJsonValue clave = m_construidos->at(posicion).value(u"clave");
    if (!clave.isString()) {
        // Nothing chosen: the thumb goes back to the level in force.
        actualizar();
        return;
    }
    m_cv->elegirNivel(clave.toString());
    // The choice lives in the user defaults, which say nothing when they change.
    actualizar();
}

// Makes the popover match the action and is safe to repeat. Closing hides the popover without
// destroying it, so the next opening finds it ready.
void NivelCV::seguirAccion()
{
    const bool abierto = m_cv && m_accion && m_accion->isChecked();
    if (!abierto) {
        if (m_popover && m_popover->isVisible())
            m_popover->hide();
        update();
        return;
    }
    if (!m_popover) {
        // Hidden by a click elsewhere, Escape or anything else, the popover is closed for the
        // window too; the press that closed it is not replayed onto the pill.
        m_popover = new Emergente(
            [yo = QPointer<NivelCV>(this)] {
                // When the hiding began with the action, it is already unchecked and this emits no
                // further signal, so the two do not chase each other.
                if (yo && yo->m_accion)
                    yo->m_accion->setChecked(false);
            },
            this);
        m_popover->setObjectName(u"popoverNivel"_s);
        QPalette blanco = m_popover->palette();
        blanco.setColor(QPalette::Window, Qt::white);
        m_popover->setPalette(blanco);
        m_popover->setFixedWidth(anchoPopover);
        auto *marco = new QVBoxLayout(m_popover);
        marco->setContentsMargins(margenPopover, margenPopover, margenPopover, margenPopover);
    }
    // The content is built and sized before the popover appears, so it never opens empty.
    actualizar();
    if (!m_popover->isVisible()) {
        m_popover->show();
        // Placed again once shown, in case its size changed on showing.
        colocarPopover();
    }
    update();
}

// With the middle of the pill's top edge at (500, 700) on the screen and a popover 150 high, the
// corner goes to 500 - 144 = 356 and 700 - 150 = 550.
void NivelCV::colocarPopover()
{
    if (!m_popover)
        return;
    // Centred over the pill, its bottom on the pill's top edge.
    const QSize tamano = m_popover->sizeHint().expandedTo(m_popover->size());
    const QPoint arriba = mapToGlobal(QPoint(width() / 2, 0));
    m_popover->move(arriba.x() - anchoPopover / 2, arriba.y() - tamano.height());
}

// The fixed parts add up to 10 + 11 + 5 + 5 + 9 + 10 = 50, so a name 60 wide makes a pill of 110.
// A font 15 high makes it 15 + 12 = 27 tall.
QSize NivelCV::sizeHint() const
{
    const QFontMetrics medida(font());
    const int ancho = ladoIcono + separacionPastilla + medida.horizontalAdvance(text())
        + separacionPastilla + ladoChevron;
    const int alto = std::max({medida.height(), ladoIcono, ladoChevron});
    return QSize(ancho, alto).grownBy(rellenoPastilla);
}

// Paints from left to right, moving `x` past each part and its gap. The open background takes
// precedence over the pressed one.
void NivelCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const bool abierto = m_cv && m_accion && m_accion->isChecked();
    if (abierto) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(EstiloCV::gris100);
        const qreal radio = height() / 2.0;
        pintor.drawRoundedRect(QRectF(rect()), radio, radio);
    } else if (isDown()) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(conOpacidad(EstiloCV::gris100, 0.6));
        const qreal radio = height() / 2.0;
        pintor.drawRoundedRect(QRectF(rect()), radio, radio);
    }
    const QRect dentro = rect().marginsRemoved(rellenoPastilla);
    const int centroY = dentro.center().y();
    int x = dentro.left();

    const QIcon deslizadores = Iconos::icono(u"slider.horizontal.3"_s, EstiloCV::gris600);
    deslizadores.paint(&pintor, QRect(x, centroY - ladoIcono / 2, ladoIcono, ladoIcono));
    x += ladoIcono + separacionPastilla;

    const QFontMetrics medida(font());
    const int anchoTexto = medida.horizontalAdvance(text());
    pintor.setFont(font());
    pintor.setPen(EstiloCV::gris600);
    pintor.drawText(QRect(x, dentro.top(), anchoTexto, dentro.height()), Qt::AlignVCenter, text());
    x += anchoTexto + separacionPastilla;

    // The chevron turns half a round about its centre while the popover is open.
    const QRectF chevron(x, centroY - ladoChevron / 2.0, ladoChevron, ladoChevron);
    pintor.save();
    if (abierto) {
        pintor.translate(chevron.center());
        pintor.rotate(180);
        pintor.translate(-chevron.center());
    }
    Iconos::icono(u"chevron.down"_s, EstiloCV::gris600).paint(&pintor, chevron.toRect());
    pintor.restore();
}
