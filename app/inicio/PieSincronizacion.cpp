/*
 * Shows how syncing stands and lets the user start it. What changes on screen is recomputed in
 * `actualizar`, which runs at construction, on the connected signals of the engine and the
 * account, and on a timer; it reads their state anew instead of storing it. The static `estado`
 * and `relativa` take the current time as an argument, so they can be called without a widget. A
 * click runs the coroutine `sincronizar`, which asks about local scripts first. Engine and account
 * are held by `QPointer` and checked before use, as they may be destroyed first.
 */
#include "PieSincronizacion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Sincronizacion.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "servicio/Cuenta.h"

#include "comun/Idioma.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <unicode/ureldatefmt.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace {

const QString simbolo = QStringLiteral("arrow.triangle.2.circlepath");

// ICU's relative phrase for a count of units; empty when ICU cannot make one. In the interface's
// language, whatever the desktop's locale: the phrase sits inside a translated line.
QString frase(double cuantos, URelativeDateTimeUnit unidad)
{
    UErrorCode estado = U_ZERO_ERROR;
    const QByteArray idioma = Idioma::actual().toUtf8();
    std::unique_ptr<URelativeDateTimeFormatter, decltype(&ureldatefmt_close)> formato(
        ureldatefmt_open(idioma.constData(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                         &estado),
        &ureldatefmt_close);
    if (U_FAILURE(estado))
        return {};
    // Room for 128 UTF-16 units. A longer phrase sets an overflow error and gives the empty text;
    // one that just fits has no terminator, hence the explicit length below.
    std::array<UChar, 128> salida {};
    const int32_t largo = ureldatefmt_format(formato.get(), cuantos, unidad, salida.data(),
                                             int32_t(salida.size()), &estado);
    if (U_FAILURE(estado))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(salida.data()), largo);
}

} // namespace

PieSincronizacion::PieSincronizacion(Sincronizacion &motor, Cuenta &cuenta, QWidget *parent)
    : QWidget(parent)
    , m_motor(&motor)
    , m_cuenta(&cuenta)
{
    setObjectName(QStringLiteral("pieSincronizacion"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 10, 16, 10);
    columna->setSpacing(4);

    m_boton = new QToolButton;
    m_boton->setObjectName(QStringLiteral("sincronizar"));
    m_boton->setAutoRaise(true);
    m_boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_boton->setText(tr("Sincronizar"));
    m_boton->setIcon(Iconos::icono(simbolo, Marca::ambar()));
    connect(m_boton, &QToolButton::clicked, this, [this] { sincronizar(); });
    columna->addWidget(m_boton, 0, Qt::AlignLeft);

    QFont pequena = font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    m_estado = new QLabel;
    m_estado->setObjectName(QStringLiteral("estado"));
    m_estado->setFont(pequena);
    m_estado->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(m_estado, 0, Qt::AlignLeft);

    m_iniciar = new QPushButton(tr("Iniciar sesión en Tavorline"));
    m_iniciar->setObjectName(QStringLiteral("iniciarSesion"));
    m_iniciar->setFlat(true);
    m_iniciar->setFont(pequena);
    m_iniciar->setCursor(Qt::PointingHandCursor);
    m_iniciar->setForegroundRole(QPalette::Link);
    connect(m_iniciar, &QPushButton::clicked, this, [this] {
        if (m_cuenta)
            m_cuenta->iniciarEnNavegador();
    });
    columna->addWidget(m_iniciar, 0, Qt::AlignLeft);

    m_giro = new QVariantAnimation(this);
    m_giro->setStartValue(0.0);
    m_giro->setEndValue(360.0);
    m_giro->setDuration(vueltaMs);
    m_giro->setLoopCount(-1);
    connect(m_giro, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &angulo) { girar(angulo.toReal()); });

    // No signal comes when time alone makes the phrase stale, so the timer covers that case.
    auto *reloj = new QTimer(this);
    reloj->setInterval(refrescoMs);
    connect(reloj, &QTimer::timeout, this, &PieSincronizacion::actualizar);
    reloj->start();
    for (auto senal : {&Sincronizacion::sincronizandoCambiado, &Sincronizacion::sinConexionCambiada,
                       &Sincronizacion::ultimaCambiada, &Sincronizacion::copiasCambiadas})
        connect(&motor, senal, this, &PieSincronizacion::actualizar);
    connect(&cuenta, &Cuenta::tokenCambiado, this, &PieSincronizacion::actualizar);
    actualizar();
}

// The order of the tests is the rule: signed out hides everything else, and 3 unsent changes show
// only when the engine is neither syncing nor offline. A last sync in the future gives negative
// seconds and reads as a moment ago.
QString PieSincronizacion::estado(const Datos &datos, const QDateTime &ahora)
{
    if (!datos.conSesion)
        return tr("Sin sesión en Tavorline");
    if (datos.sincronizando)
        return tr("Sincronizando…");
    if (datos.sinConexion)
        return tr("Sin conexión");
    if (datos.sinEnviar == 1)
        return tr("1 cambio sin enviar");
    if (datos.sinEnviar > 1)
        return tr("%1 cambios sin enviar").arg(datos.sinEnviar);
    if (!datos.ultima)
        return tr("Sin sincronizar todavía");
    if (datos.ultima->secsTo(ahora) < 60)
        return tr("Sincronizado hace un momento");
    return tr("Sincronizado %1").arg(relativa(*datos.ultima, ahora));
}

// Hours count only within the same calendar date. From 20:00 to 08:00 the next day is 12 hours but
// 1 day, so the answer is a day; from 23:30 to 00:10 is 40 minutes and stays in minutes. A future
// `fecha` counts as 0 seconds.
QString PieSincronizacion::relativa(const QDateTime &fecha, const QDateTime &ahora)
{
    // The largest whole unit, in the past: the phrase reads as ICU words it ("ayer").
    const qint64 segundos = std::max<qint64>(0, fecha.secsTo(ahora));
    const qint64 dias = fecha.date().daysTo(ahora.date());
    // Division drops the remainder: 150 seconds are 2 minutes. The minus sign puts the phrase in
    // the past.
    if (segundos < 3600)
        return frase(-double(segundos / 60), UDAT_REL_UNIT_MINUTE);
    if (segundos < 86400 && dias == 0)
        return frase(-double(segundos / 3600), UDAT_REL_UNIT_HOUR);
    // At least 1, as a date with a clock change can last 25 hours: 24 hours may pass with `dias`
    // still 0.
    if (dias < 7)
        return frase(-double(std::max<qint64>(dias, 1)), UDAT_REL_UNIT_DAY);
    // Weeks, months and years are whole divisions of the day count: 20 days give 2 weeks, 45 days
    // 1 month, 400 days 1 year.
    if (dias < 31)
        return frase(-double(dias / 7), UDAT_REL_UNIT_WEEK);
    if (dias < 365)
        return frase(-double(dias / 30), UDAT_REL_UNIT_MONTH);
    return frase(-double(dias / 365), UDAT_REL_UNIT_YEAR);
}

QString PieSincronizacion::estado() const
{
    Datos datos;
    datos.conSesion = m_cuenta && m_cuenta->conSesion();
    if (m_motor) {
        datos.sincronizando = m_motor->sincronizando();
        datos.sinConexion = m_motor->sinConexion();
        datos.sinEnviar = m_motor->sinEnviar();
        datos.ultima = m_motor->ultima();
    }
    return estado(datos, QDateTime::currentDateTime());
}

void PieSincronizacion::actualizar()
{
    const bool conSesion = m_cuenta && m_cuenta->conSesion();
    const bool sincronizando = m_motor && m_motor->sincronizando();
    m_boton->setEnabled(conSesion && !sincronizando);
    // A disabled button says why, in its tooltip and in the window's status bar.
    const QString motivo = !conSesion ? tr("Inicia sesión para sincronizar con Tavorline.")
        : sincronizando               ? tr("Ya se está sincronizando.")
                                      : QString();
    m_boton->setToolTip(motivo);
    m_boton->setStatusTip(motivo);
    m_estado->setVisible(conSesion);
    m_estado->setText(estado());
    m_iniciar->setVisible(!conSesion);
    // Acts on a change only: this method also runs on the timer, and a turn under way must go on
    // undisturbed.
    if (sincronizando && m_giro->state() != QAbstractAnimation::Running) {
        m_giro->start();
    } else if (!sincronizando && m_giro->state() == QAbstractAnimation::Running) {
        m_giro->stop();
        // Stopping leaves the icon at its last angle, so it is set upright again.
        girar(0);
    }
}

void PieSincronizacion::girar(qreal angulo)
{
    const QSize lado = m_boton->iconSize();
    const qreal escala = devicePixelRatioF();
    QPixmap base = Iconos::icono(simbolo, Marca::ambar()).pixmap(lado, escala);
    if (qFuzzyIsNull(angulo)) {
        m_boton->setIcon(QIcon(base));
        return;
    }
    QPixmap girado(base.size());
    // Makes the painter work in logical units, as `lado` and the centre do; `base.size()` is in
    // device pixels.
    girado.setDevicePixelRatio(escala);
    girado.fill(Qt::transparent);
    QPainter pintor(&girado);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centro(lado.width() / 2.0, lado.height() / 2.0);
    // Turns about the centre instead of the corner: for a 16 by 16 icon the origin moves to (8,
    // 8), rotates, and moves back.
    pintor.translate(centro);
    pintor.rotate(angulo);
    pintor.translate(-centro);
    pintor.drawPixmap(0, 0, base);
    pintor.end();
    m_boton->setIcon(QIcon(girado));
}

QCoro::Task<> PieSincronizacion::sincronizar()
{
    const QPointer<Sincronizacion> motor = m_motor;
    if (!motor)
        co_return;
    // With no local scripts there is nothing to ask: the engine syncs without uploading.
    const qsizetype locales = GuardadoLocal::listar().size();
    if (locales == 0) {
        co_await motor->sincronizar(false);
        co_return;
    }
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::pregunta;
    alerta.texto = locales == 1
        ? tr("¿Subir también tu guion de «Sólo en este equipo» a Tavorline?")
        : tr("¿Subir también tus %1 guiones de «Sólo en este equipo» a Tavorline?").arg(locales);
    alerta.detalle
        = tr("Pasan a Tavorline y se guardan en este equipo como su copia sin conexión. Para subir "
             "sólo algunos, usa «Subir a Tavorline» en cada uno.");
    // One role for all, so they keep this order.
    alerta.botones = {{tr("Subir todos")}, {tr("Sólo sincronizar")}, {tr("Cancelar")}};
    alerta.predeterminado = 0;
    alerta.escape = 2;
    alerta.padre = window();
    const int elegido = Escritorio::actual().avisar(alerta);
    constexpr int todos = 0;
    constexpr int solo = 1;
    // Checked again, as the engine may have gone while the alert was open. The argument is true
    // for the first button, which uploads the local scripts too, and false for the second;
    // cancelling skips the sync.
    if (motor && (elegido == todos || elegido == solo))
        co_await motor->sincronizar(elegido == todos);
    co_await Biblioteca::shared().cargar();
}
