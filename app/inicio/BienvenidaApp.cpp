/*
 * Draws a dimming layer with a sign-in card in its middle and keeps the card in step with the
 * account. The constructor builds all the widgets once; after that the signals of Cuenta run
 * actualizar, which works out the spinner, the caption and the copy button again from the
 * account's present state. The main button and Return ask Cuenta to start the browser sign-in,
 * while the second button and Escape go through continuar to the function given by the owner. Once
 * desvanecer has begun, m_saliendo stops continuar from calling that function again, and the
 * widget deletes itself when the fade ends.
 */
#include "BienvenidaApp.h"

#include "inicio/LetraInicio.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"
#include "servicio/Cuenta.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The small black spinner of the sign-in button while the browser sign-in runs.
class Girador : public QWidget
{
public:
    explicit Girador(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("girador"));
        setFixedSize(14, 14);
        auto *vuelta = new QVariantAnimation(this);
        vuelta->setStartValue(0.0);
        vuelta->setEndValue(360.0);
        vuelta->setDuration(900);
        // A loop count of -1 repeats until the animation is destroyed, which happens with this
        // widget, its parent.
        vuelta->setLoopCount(-1);
        connect(vuelta, &QVariantAnimation::valueChanged, this, [this](const QVariant &valor) {
            m_angulo = valor.toReal();
            update();
        });
        vuelta->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // the negated start makes the arc turn clockwise: at 90 it starts at -1440, six o'clock.
        // The span of 270 * 16 leaves a quarter open, and the 2 px inset keeps the thick pen
        // inside the widget.
        pintor.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), int(-m_angulo * 16), 270 * 16);
    }

private:
    qreal m_angulo = 0;
};

// One row of the list. The two texts are translation keys, not finished text: the constructor
// passes them through tr, so the context in QT_TRANSLATE_NOOP must stay equal to the class name or
// the lookup finds nothing.
struct Razon
{
    const char *simbolo;
    const char *titulo;
    const char *texto;
};

const Razon razones[] = {
    {"doc.text.fill", QT_TRANSLATE_NOOP("BienvenidaApp", "Tus guiones, en todas partes"),
     QT_TRANSLATE_NOOP("BienvenidaApp",
                       "Los de Tavorline aquí, en la web y en tus otros equipos.")},
    {"person.2.fill", QT_TRANSLATE_NOOP("BienvenidaApp", "Escribe en equipo, en vivo"),
     QT_TRANSLATE_NOOP("BienvenidaApp",
                       "Comparte, comenta y ve los cambios de los demás al momento.")},
    {"sparkles", QT_TRANSLATE_NOOP("BienvenidaApp", "Nexvia y Corvalis"),
     QT_TRANSLATE_NOOP("BienvenidaApp",
                       "Desglose, revisión y una segunda opinión sobre tu guion.")},
    {"wifi.slash", QT_TRANSLATE_NOOP("BienvenidaApp", "También sin conexión"),
     QT_TRANSLATE_NOOP("BienvenidaApp",
                       "Sigue escribiendo; lo que cambies se sube solo al volver.")},
};

// Makes a wrapping label coloured through its palette. It has no parent yet; the widget whose
// layout receives it becomes its owner, so a label that is not added to a layout would leak.
QLabel *etiqueta(const QString &texto, qreal pixeles, QFont::Weight peso, const QColor &color,
                 bool serif = false)
{
    auto *linea = new QLabel(texto);
    linea->setFont(letraInicio(pixeles, peso, serif));
    linea->setWordWrap(true);
    QPalette paleta = linea->palette();
    paleta.setColor(QPalette::WindowText, color);
    linea->setPalette(paleta);
    return linea;
}

QColor blanco(qreal opacidad)
{
    return QColor::fromRgbF(1, 1, 1, float(opacidad));
}

// The card's own shape: a dark gradient, a faint border and the amber capsule at its top.
class Tarjeta : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset puts the 1 px border on pixel centres, so it is drawn sharp and is
        // not cut at the widget's edge.
        const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forma;
        forma.addRoundedRect(marco, 22, 22);
        QLinearGradient fondo(marco.topLeft(), marco.bottomLeft());
        fondo.setColorAt(0, QColor::fromRgbF(0.11f, 0.11f, 0.11f));
        fondo.setColorAt(1, QColor::fromRgbF(0.055f, 0.055f, 0.055f));
        pintor.fillPath(forma, fondo);
        pintor.setPen(QPen(blanco(0.08), 1));
        pintor.drawPath(forma);
        QPainterPath capsula;
        // Starting 28 px left of the centre centres the 56 px capsule; a radius of 1.5 on a height
        // of 3 makes its ends round.
        capsula.addRoundedRect(QRectF(marco.center().x() - 28, 14, 56, 3), 1.5, 1.5);
        pintor.fillPath(capsula, Marca::ambar());
    }
};

} // namespace

BienvenidaApp::BienvenidaApp(Cuenta &cuenta, std::function<void()> continuar, QWidget *parent)
    : QWidget(parent)
    , m_cuenta(cuenta)
    , m_continuar(std::move(continuar))
{
    setObjectName(QStringLiteral("bienvenidaApp"));
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events that the welcome leaves unhandled stop here instead of passing to the parent
    // widget it covers.
    setAttribute(Qt::WA_NoMousePropagation);

    auto *centro = new QVBoxLayout(this);
    centro->setAlignment(Qt::AlignCenter);
    auto *tarjeta = new Tarjeta;
    tarjeta->setObjectName(QStringLiteral("tarjeta"));
    tarjeta->setFixedWidth(520);
    centro->addWidget(tarjeta);
    auto *columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabeza = new QVBoxLayout;
    cabeza->setContentsMargins(44, 36, 44, 0);
    cabeza->setSpacing(14);
    auto *icono = new QLabel;
    icono->setPixmap(QApplication::windowIcon().pixmap(84, 84));
    icono->setAlignment(Qt::AlignCenter);
    cabeza->addWidget(icono);
    auto *titulo
        = etiqueta(tr("Bienvenido a Tavorline Dravelin"), 30, QFont::DemiBold, Qt::white, true);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setAlignment(Qt::AlignCenter);
    cabeza->addWidget(titulo);
    auto *lema = etiqueta(
        tr("Escribe tu guion con formato de industria. Con tu cuenta de Tavorline, además:"), 14,
        QFont::Normal, blanco(0.65));
    lema->setAlignment(Qt::AlignCenter);
    cabeza->addWidget(lema);
    columna->addLayout(cabeza);

    auto *lista = new QVBoxLayout;
    lista->setContentsMargins(48, 28, 48, 0);
    lista->setSpacing(16);
    for (const Razon &razon : razones) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        auto *simbolo = new QLabel;
        simbolo->setFixedSize(34, 34);
        simbolo->setAlignment(Qt::AlignCenter);
        QColor tinte = Marca::ambar();
        tinte.setAlphaF(0.14f);
        // The HexArgb form writes the 0.14 opacity into the colour; the plain name() would drop it
        // and give a solid amber square.
        simbolo->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 9px;").arg(tinte.name(QColor::HexArgb)));
        simbolo->setPixmap(
            Iconos::icono(QString::fromLatin1(razon.simbolo), Marca::ambar()).pixmap(15, 15));
        // Aligned to the top, the square stays beside the title when the text wraps to more lines.
        fila->addWidget(simbolo, 0, Qt::AlignTop);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(etiqueta(tr(razon.titulo), 13.5, QFont::DemiBold, Qt::white));
        textos->addWidget(etiqueta(tr(razon.texto), 12.5, QFont::Normal, blanco(0.6)));
        // The stretch gives the texts all the width that the square leaves, and their wrapping
        // depends on that width.
        fila->addLayout(textos, 1);
        lista->addLayout(fila);
    }
    columna->addLayout(lista);

    auto *acciones = new QVBoxLayout;
    acciones->setContentsMargins(48, 30, 48, 32);
    acciones->setSpacing(10);
    m_iniciar = new QPushButton;
    m_iniciar->setObjectName(QStringLiteral("iniciar"));
    m_iniciar->setCursor(Qt::PointingHandCursor);
    m_iniciar->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none;"
                                            " border-radius: 10px; padding: 11px; }")
                                 .arg(Marca::ambar().name()));
    auto *etiquetaBoton = new QHBoxLayout(m_iniciar);
    etiquetaBoton->setContentsMargins(0, 0, 0, 0);
    etiquetaBoton->setSpacing(8);
    etiquetaBoton->addStretch();
    // Spinner and person share one place at the left of the button's text; actualizar shows one
    // and hides the other.
    m_girador = new Girador;
    m_persona = new QLabel;
    m_persona->setPixmap(Iconos::icono(QStringLiteral("person.crop.circle.fill"),
                                       QColor::fromRgbF(0.06f, 0.06f, 0.06f))
                             .pixmap(16, 16));
    etiquetaBoton->addWidget(m_girador);
    etiquetaBoton->addWidget(m_persona);
    auto *textoBoton = etiqueta(tr("Iniciar sesión"), 14, QFont::DemiBold,
                                QColor::fromRgbF(0.06f, 0.06f, 0.06f));
    // A label that may wrap could be squeezed between the two stretches and break the button's
    // text in two lines.
    textoBoton->setWordWrap(false);
    etiquetaBoton->addWidget(textoBoton);
    etiquetaBoton->addStretch();
    // QPushButton takes its size from its own text and icon, both empty here, and not from the
    // layout inside it. The height is therefore set by hand: the label's height plus 11 px above
    // and 11 px below.
    m_iniciar->setMinimumHeight(textoBoton->sizeHint().height() + 22);
    connect(m_iniciar, &QPushButton::clicked, this, [this] { m_cuenta.iniciarEnNavegador(); });
    acciones->addWidget(m_iniciar);

    auto *sinCuenta = new QPushButton(tr("Continuar sin cuenta"));
    sinCuenta->setObjectName(QStringLiteral("continuar"));
    sinCuenta->setCursor(Qt::PointingHandCursor);
    sinCuenta->setFont(letraInicio(13.5, QFont::Medium));
    sinCuenta->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(255,255,255,20); color: rgba(255,255,255,"
                       "217); border: none; border-radius: 10px; padding: 10px; }"));
    connect(sinCuenta, &QPushButton::clicked, this, &BienvenidaApp::continuar);
    acciones->addWidget(sinCuenta);

    m_leyenda = new QLabel;
    m_leyenda->setObjectName(QStringLiteral("leyenda"));
    m_leyenda->setFont(letraInicio(11.5));
    m_leyenda->setWordWrap(true);
    m_leyenda->setAlignment(Qt::AlignCenter);
    // The caption is always read as HTML, so actualizar has to escape whatever plain text it puts
    // in it.
    m_leyenda->setTextFormat(Qt::RichText);
    acciones->addSpacing(4);
    acciones->addWidget(m_leyenda);

    // The sign-in page may never show (a desktop without a browser, or one that opens it
    // elsewhere): its address can always be taken to a browser by hand.
    m_copiar = new QPushButton(tr("Copiar la dirección de inicio de sesión"));
    m_copiar->setObjectName(QStringLiteral("copiarDireccion"));
    m_copiar->setCursor(Qt::PointingHandCursor);
    m_copiar->setFont(letraInicio(11.5, QFont::Medium));
    m_copiar->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none;"
                                           " color: rgba(255,255,255,191); padding: 2px; }"
                                           " QPushButton:hover { text-decoration: underline; }"));
    connect(m_copiar, &QPushButton::clicked, this, [this] {
        // The address is asked for at the moment of the click. FullyEncoded keeps spaces and
        // special characters percent-encoded, so that it pastes as one valid address.
        if (const std::optional<QUrl> direccion = m_cuenta.direccionInicio())
            QApplication::clipboard()->setText(direccion->toString(QUrl::FullyEncoded));
        // This text stays until a later run of actualizar finds a sign-in waiting or no address to
        // offer.
        m_copiar->setText(tr("Dirección copiada: pégala en tu navegador"));
    });
    acciones->addWidget(m_copiar, 0, Qt::AlignHCenter);
    columna->addLayout(acciones);

    // The welcome's keys work wherever the focus is in the window while it covers it.
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(tecla), this), &QShortcut::activated, this,
                [this] { m_cuenta.iniciarEnNavegador(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &BienvenidaApp::continuar);

    // The signals have the same signature, which is what lets one list hold pointers to all three.
    for (auto senal :
         {&Cuenta::esperandoNavegadorCambiado, &Cuenta::errorCambiado, &Cuenta::tokenCambiado})
        connect(&m_cuenta, senal, this, &BienvenidaApp::actualizar);
    // No signal has arrived yet, so the first state is set by hand.
    actualizar();
}

// Works everything out from the account instead of tracking changes, so it can run at any time and
// in any order of signals. A sign-in in progress wins over an old error, and an error wins over
// the usual caption.
void BienvenidaApp::actualizar()
{
    const bool esperando = m_cuenta.esperandoNavegador();
    m_girador->setVisible(esperando);
    m_persona->setVisible(!esperando);
    QString leyenda;
    QString color = QStringLiteral("rgba(255,255,255,115)");
    if (esperando) {
        // The key marks its bold word with double asterisks, as the translations do too.
        leyenda
            = tr("Termina en la ventana de inicio de sesión y toca **Conectar**.").toHtmlEscaped();
        // Escaping came first, so the tags added here survive it: "**Conectar**" becomes
        // "<b>Conectar</b>". The lazy match ends at the nearest pair of asterisks, which keeps two
        // bold words in one sentence apart.
        static const QRegularExpression negrita(QStringLiteral("\\*\\*(.+?)\\*\\*"));
        leyenda.replace(negrita, QStringLiteral("<b>\\1</b>"));
    } else if (m_cuenta.error()) {
        // An error may hold characters such as "<", which the rich text label would take for
        // markup.
        leyenda = m_cuenta.error()->toHtmlEscaped();
        // Gives "#fa7373", a soft red that can go straight into the style of the span.
        color = QColor::fromRgbF(0.98f, 0.45f, 0.45f).name();
    } else {
        leyenda = tr("Funciona con tu correo y contraseña o con Google. Puedes iniciar sesión "
                     "después.")
                      .toHtmlEscaped();
    }
    m_leyenda->setProperty("color", color);
    // Both values go in with a single arg call. With two chained calls, a "%2" or similar inside
    // the first value would be replaced as well.
    m_leyenda->setText(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, leyenda));
    // The address is offered while the account has one and nobody is signed in.
    const bool conDireccion = m_cuenta.direccionInicio() && !m_cuenta.conSesion();
    // Puts the usual text back after a copy, for a new wait or before the button is hidden.
    if (!conDireccion || esperando)
        m_copiar->setText(tr("Copiar la dirección de inicio de sesión"));
    m_copiar->setVisible(conDireccion);
}

// Passes the choice on and leaves the welcome standing; the fade starts when desvanecer is called.
// From then on Escape or a click does nothing here.
void BienvenidaApp::continuar()
{
    if (m_saliendo)
        return;
    if (m_continuar)
        m_continuar();
}

void BienvenidaApp::desvanecer()
{
    // A second call would replace the graphics effect, and Qt deletes the old one, which the
    // running animation is still changing.
    if (m_saliendo)
        return;
    m_saliendo = true;
    auto *opacidad = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacidad);
    auto *animacion = new QPropertyAnimation(opacidad, "opacity", this);
    animacion->setDuration(250);
    animacion->setStartValue(1.0);
    animacion->setEndValue(0.0);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    // Deletion is left to the event loop because the signal comes from an animation that is itself
    // a child of this widget.
    connect(animacion, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

void BienvenidaApp::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    // The two layers add up: 0.55 and then 0.18 let 0.45 * 0.82 = 0.37 of what lies beneath show
    // through.
    pintor.fillRect(rect(), QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.55f));
    pintor.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.18f));
}

// Does the same as the shortcuts for keys delivered to the widget itself. Returning without the
// base class leaves the event accepted, so it does not travel on to the parent.
void BienvenidaApp::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_cuenta.iniciarEnNavegador();
        return;
    case Qt::Key_Escape:
        continuar();
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}
