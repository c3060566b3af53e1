/*
 * Draws a slider and turns pointer positions and accessibility actions into values. Both inputs
 * meet in `elegir`, which stores the value through `ponerValor` and then emits `valorElegido`; an
 * owner that calls `ponerValor` directly causes no signal. The pointer's path maps x to a fraction
 * of the track and rounds to a multiple of the step, while the accessible path clamps to the
 * range. Painting and pointer mapping share `largoPista` and `diametro`, so they must change
 * together. The range must not be empty nor the step zero, since both are divisors.
 */
#include "DeslizadorAmbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr qreal altoPista = 4;
constexpr qreal alto = 16;

// The slider as one accessible element without children: its owner's name and text of its value,
// and two actions that step it.
class AccesibleDeslizador
    : public QAccessibleWidget
    , public QAccessibleValueInterface
{
public:
    explicit AccesibleDeslizador(DeslizadorAmbar *deslizador)
        : QAccessibleWidget(deslizador, QAccessible::Slider)
    { }

    // Assistive technology asks for the value interface through this call; without this branch the
    // value, range and step below would not be reached.
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        if (tipo == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    QString text(QAccessible::Text clase) const override
    {
        if (clase == QAccessible::Value)
            return deslizador()->textoValor();
        return QAccessibleWidget::text(clase);
    }

    QVariant currentValue() const override { return deslizador()->valor(); }
    // Takes the same way as a drag, so the owner hears `valorElegido`. The value is clamped but
    // not snapped to the step, and one that does not convert to a number counts as 0 before
    // clamping.
    void setCurrentValue(const QVariant &valor) override
    {
        deslizador()->elegir(
            std::clamp(valor.toDouble(), deslizador()->minimo(), deslizador()->maximo()));
    }
    QVariant maximumValue() const override { return deslizador()->maximo(); }
    QVariant minimumValue() const override { return deslizador()->minimo(); }
    QVariant minimumStepSize() const override { return deslizador()->paso(); }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString &accion) override
    {
        if (accion == increaseAction())
            deslizador()->avanzar(1);
        else if (accion == decreaseAction())
            deslizador()->avanzar(-1);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Valid because the constructor accepts no other type of widget.
    DeslizadorAmbar *deslizador() const { return static_cast<DeslizadorAmbar *>(widget()); }
};

// Null for any other class lets Qt go on to its other factories.
QAccessibleInterface *fabricaAccesible(const QString &clase, QObject *objeto)
{
    if (clase == QLatin1String("DeslizadorAmbar") && objeto && objeto->isWidgetType())
        return new AccesibleDeslizador(static_cast<DeslizadorAmbar *>(objeto));
    return nullptr;
}

} // namespace

DeslizadorAmbar::DeslizadorAmbar(double minimo, double maximo, double paso, const QColor &ambar,
                                 QWidget *padre)
    : QWidget(padre)
    , m_minimo(minimo)
    , m_maximo(maximo)
    , m_paso(paso)
    , m_ambar(ambar)
    , m_valor(minimo)
{
    // A local static installs the factory once, with the first slider built, however many follow.
    static const bool instalada = [] {
        QAccessible::installFactory(fabricaAccesible);
        return true;
    }();
    Q_UNUSED(instalada);
    setFixedHeight(alto);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DeslizadorAmbar::ponerValor(double valor)
{
    if (valor == m_valor)
        return;
    m_valor = valor;
    update();
    QAccessibleValueChangeEvent cambio(this, m_valor);
    QAccessible::updateAccessibility(&cambio);
}

qreal DeslizadorAmbar::largoPista() const
{
    // At least 1, because `arrastrar` divides by it even when the widget is no wider than the
    // thumb.
    return std::max(width() - diametro, qreal(1));
}

qreal DeslizadorAmbar::centroPulgar() const
{
    // Limits just the drawn position, since `ponerValor` stores what it is given. With a range of
    // 0 to 200, a value of 50 and a width of 114, the track is 100 long, the fraction 0.25 and the
    // centre 7 + 25 = 32.
    const double limitado = std::clamp(m_valor, m_minimo, m_maximo);
    const double fraccion = (limitado - m_minimo) / (m_maximo - m_minimo);
    return diametro / 2 + largoPista() * fraccion;
}

void DeslizadorAmbar::avanzar(int pasos)
{
    if (pasos == 0)
        return;
    // Adds to the stored value without snapping it: with a range of 0 to 10 and a step of 4, one
    // step up from 8 stops at 10.
    elegir(std::clamp(m_valor + pasos * m_paso, m_minimo, m_maximo));
}

QSize DeslizadorAmbar::sizeHint() const
{
    return QSize(80, alto);
}

void DeslizadorAmbar::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    const qreal radio = diametro / 2;
    const qreal centroY = height() / 2.0;
    const qreal x = centroPulgar() - radio; // the thumb's leading edge

    const QRectF pista(radio, centroY - altoPista / 2, width() - diametro, altoPista);
    pintor.setBrush(QColor::fromRgbF(0.86f, 0.86f, 0.86f));
    pintor.drawRoundedRect(pista, altoPista / 2, altoPista / 2);

    // The fill starts a hair before the track so no grey shows at its rounded start.
    const qreal inicioRelleno = radio - 0.01;
    // The width makes the fill end at `x + radio`, the thumb's centre, so the thumb drawn later
    // covers its rounded end.
    const QRectF relleno(inicioRelleno, centroY - altoPista / 2, radio + x - inicioRelleno,
                         altoPista);
    pintor.setBrush(m_ambar);
    pintor.drawRoundedRect(relleno, altoPista / 2, altoPista / 2);

    const QRectF pulgar(x, centroY - radio, diametro, diametro);
    // A one-point blur is below what a plain offset circle shows apart from it.
    pintor.setBrush(QColor(0, 0, 0, qRound(0.15 * 255)));
    pintor.drawEllipse(pulgar.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    pintor.setBrush(m_ambar);
    pintor.drawEllipse(pulgar);
}

void DeslizadorAmbar::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(evento);
        return;
    }
    arrastrar(evento->position().x());
}

void DeslizadorAmbar::mouseMoveEvent(QMouseEvent *evento)
{
    // A move event names no button of its own, so the held buttons are tested here, where the
    // press tests `button()`.
    if (!(evento->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(evento);
        return;
    }
    arrastrar(evento->position().x());
}

// With a range of 0 to 100, a step of 5 and a width of 114, x = 40 gives (40 - 7) / 100 = 0.33, so
// 33; 33 / 5 = 6.6 rounds to 7 and the value is 35. Multiples are counted from zero, not from
// `m_minimo`.
void DeslizadorAmbar::arrastrar(qreal x)
{
    double fraccion = (x - diametro / 2) / largoPista();
    if (!(fraccion >= 0)) // negative or not a number
        fraccion = 0;
    else if (fraccion > 1)
        fraccion = 1;
    // std::round takes halves away from zero; the snapped value is not clamped again.
    elegir(std::round((m_minimo + (m_maximo - m_minimo) * fraccion) / m_paso) * m_paso);
}

void DeslizadorAmbar::ponerTextoValor(std::function<QString(double)> texto)
{
    m_textoValor = std::move(texto);
}

QString DeslizadorAmbar::textoValor() const
{
    return m_textoValor ? m_textoValor(m_valor) : QString::number(m_valor);
}

QString DeslizadorAmbar::porcentaje(double valor)
{
    // Cuts toward zero instead of rounding, so 99.9 reads "99%" and -3.7 reads "-3%".
    return QString::number(static_cast<long long>(std::trunc(valor))) + QLatin1Char('%');
}

void DeslizadorAmbar::elegir(double valor)
{
    // Stored before the signal, so a slot that reads `valor()` gets the new value. The signal goes
    // out even when the value did not change, as while dragging within one step.
    ponerValor(valor);
    Q_EMIT valorElegido(valor);
}
