/*
 * Draws a dark card with the sun's path over one day at a place, the shadow it casts and the
 * weather. The state is the date, the hour m_hora, the place's UTC offset and the loaded forecast;
 * positions, labels and texts are worked out from these whenever needed. Showing the card or
 * changing the date starts cargarClima(), which fetches the weather and learns the offset, while
 * the slider changes the hour. Each of these ends in actualizar(), which refills the labels and
 * asks two canvases to repaint through pintarArco() and pintarReloj(). The hour is kept in solar
 * time, and desfase() gives what must be added to show it as clock time.
 */
#include "locaciones/VistaDiagramaSolar.h"

#include "plataforma/Iconos.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

namespace Colores {
const QColor zinc300(212, 212, 216);
const QColor zinc400(161, 161, 170);
const QColor zinc500(113, 113, 122);
const QColor zinc600(82, 82, 91);
const QColor zinc700(63, 63, 70);
const QColor zinc800(39, 39, 42);
const QColor zinc900(24, 24, 27);
const QColor amber200(253, 230, 138);
const QColor amber300(252, 211, 77);
const QColor amber400(251, 191, 36);
const QColor amber500(245, 158, 11);
const QColor sky300(125, 211, 252);
const QColor sky400(56, 189, 248);
} // namespace Colores

// Reads and writes m_fecha and is also the date field's display format, so the two agree.
const QString formatoFecha = QStringLiteral("yyyy-MM-dd");
// The chart's and the shadow figure's drawing units.
constexpr double anchoArco = 420;
constexpr double altoArco = 200;
constexpr double anchoReloj = 200;
constexpr double altoReloj = 120;
// Equals anchoArco / altoArco, 420 / 200 = 2.1. The three have to change together, or the canvas
// would not have the shape the drawing is laid out for.
constexpr double relacionArco = 2.1;
constexpr double anchoFiguraReloj = 88;

// Degrees and temperatures are shown whole, halves away from zero.
QString entero(double valor)
{
    // Rounding to an integer also avoids a negative zero: -0.4 gives "0", 12.5 gives "13" and -2.5
    // gives "-3".
    return QString::number(std::lround(valor));
}

// A temperature: the number, a no-break space and "°C".
QString temperatura(double grados)
{
    return entero(grados) + QChar(0x00A0) + QStringLiteral("°C");
}

// The day's range of temperatures, "12–25 °C"; none unless both ends are known.
std::optional<QString> rango(const Clima &clima)
{
    // Either end may be missing from a forecast, and half a range is not shown.
    if (!clima.temperaturaMin || !clima.temperaturaMax)
        return std::nullopt;
    return entero(*clima.temperaturaMin) + QChar(0x2013) + temperatura(*clima.temperaturaMax);
}

// Condition texts come from the service in Spanish; a translation is used where there is one.
QString condicion(const QString &texto)
{
    // The text itself is the lookup key in the "Clima" context, so a translation has to be listed
    // under exactly the service's wording.
    return QCoreApplication::translate("Clima", texto.toUtf8().constData());
}

QFont letra(const QFont &base, double pixeles, QFont::Weight peso = QFont::Normal)
{
    // Qt accepts only pixel sizes above zero, hence the lower limit of 1.
    QFont resultado = base;
    resultado.setPixelSize(qMax(1, qRound(pixeles)));
    resultado.setWeight(peso);
    return resultado;
}

// A font whose digits all have the same width, so the time does not jitter as the slider moves.
// The interface font usually has them (DejaVu and Noto do); the fixed-pitch font is the fallback.
QFont conCifrasIguales(const QFont &base)
{
    // `base` must have its size set in pixels, as letra() does; for a font sized in points,
    // pixelSize() is -1 and the fallback would get no usable size.
    const QFontMetricsF medidas(base);
    const double ancho = medidas.horizontalAdvance(u'0');
    for (char16_t cifra = u'1'; cifra <= u'9'; ++cifra)
        if (!qFuzzyCompare(medidas.horizontalAdvance(QChar(cifra)), ancho)) {
            QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            fija.setPixelSize(base.pixelSize());
            fija.setWeight(base.weight());
            return fija;
        }
    return base;
}

// Small capitals labels: upper case with a little letter spacing.
QLabel *rotulo(const QString &texto, double pixeles, QFont::Weight peso, const QColor &color,
               QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    QFont fuente = letra(padre->font(), pixeles, peso);
    // Only the drawing is in capitals; text() still returns the label as written.
    fuente.setCapitalization(QFont::AllUppercase);
    fuente.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    etiqueta->setFont(fuente);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

void colorear(QLabel *etiqueta, const QColor &color)
{
    // Starts from the label's current palette so that only the text colour changes.
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
}

// The sun: a radial glow fading to nothing and a solid core.
void dibujarSol(QPainter &pintor, const QPointF &centro, double brillo, double nucleo)
{
    QRadialGradient degradado(centro, brillo);
    degradado.setColorAt(0, Colores::amber200);
    degradado.setColorAt(0.6, Colores::amber500);
    // The rim is the same amber with zero alpha, so between 60 % of the radius and the edge only
    // the opacity changes, not the hue.
    QColor transparente = Colores::amber500;
    transparente.setAlphaF(0);
    degradado.setColorAt(1, transparente);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(degradado);
    pintor.drawEllipse(centro, brillo, brillo);
    // The core goes over the glow. The painter is left with no pen and an amber brush, so callers
    // draw the sun last or set both again.
    pintor.setBrush(Colores::amber400);
    pintor.drawEllipse(centro, nucleo, nucleo);
}

// Text whose bottom edge (not its baseline) sits at `abajo`.
double baseDesdeAbajo(const QFont &fuente, double abajo)
{
    // Text is drawn from its baseline and y grows downwards: with a descent of 4, a bottom edge at
    // 188 needs the baseline at 184.
    return abajo - QFontMetricsF(fuente).descent();
}

// A canvas that keeps its width-to-height ratio and asks the card to draw it.
class LienzoProporcional : public QWidget
{
public:
    using Pintar = void (VistaDiagramaSolar::*)(QPainter &, double) const;

    // The member function pointer lets one class serve both figures. The canvas does not own the
    // card and uses it on every paint, so the card must outlive it, which holds while the canvas
    // is its child.
    LienzoProporcional(VistaDiagramaSolar *tarjeta, Pintar pintar, double relacion, QWidget *padre)
        : QWidget(padre)
        , m_tarjeta(tarjeta)
        , m_pintar(pintar)
        , m_relacion(relacion)
    {
        QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }

    bool hasHeightForWidth() const override { return true; }
    // At the arc's ratio of 2.1, a width of 420 gives a height of 200.
    int heightForWidth(int ancho) const override { return qRound(ancho / m_relacion); }
    QSize sizeHint() const override
    {
        // Asks for at least the arc's 420 units of width; the small shadow figure is given a fixed
        // size instead.
        const int ancho = qMax(width(), int(anchoArco));
        return {ancho, heightForWidth(ancho)};
    }

protected:
    // A box layout does not ask for the height of its width: the height the ratio needs is the
    // least the canvas takes, or a row added below (the weather) would squeeze the figure and
    // cut off what it draws at its bottom (the hours of sunrise and sunset).
    void resizeEvent(QResizeEvent *evento) override
    {
        QWidget::resizeEvent(evento);
        setMinimumHeight(heightForWidth(width()));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // Should the canvas still be shorter than its ratio, the figure shrinks to fit, centred.
        const double ancho = std::min(double(width()), height() * m_relacion);
        // At 420 by 180 with a ratio of 2.1 the figure is 180 * 2.1 = 378 wide, so it starts 21
        // pixels in.
        pintor.translate((width() - ancho) / 2, 0);
        (m_tarjeta->*m_pintar)(pintor, ancho);
    }

private:
    VistaDiagramaSolar *m_tarjeta;
    Pintar m_pintar;
    double m_relacion;
};

// One line of text cut at its end with "…" when it does not fit.
class RenglonCortado : public QLabel
{
public:
    using QLabel::QLabel;

    // A minimum width of zero lets the layout make the label narrower than its text; otherwise a
    // long line would widen the card instead of being cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's own painting, so its alignment and rich text settings have no effect here.
    // The cut is worked out on each paint and text() keeps the full line.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                        fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

// A given `hora` is a clock hour, and it can't become solar until the offset is known, so
// m_horaEnReloj marks the conversion as pending. Without one, the hour starts at solar noon, 12,
// and needs no conversion.
VistaDiagramaSolar::VistaDiagramaSolar(std::optional<double> latitud,
                                       std::optional<double> longitud, const QString &fecha,
                                       std::optional<double> hora, bool conCerrar, QWidget *parent)
    : QWidget(parent)
    , m_latitud(latitud)
    , m_longitud(longitud)
    , m_fecha(fecha)
    , m_hora(hora.value_or(12))
    , m_horaEnReloj(hora.has_value())
{
    // The card is dark whatever the application's palette.
    QPalette oscura = palette();
    oscura.setColor(QPalette::Window, Colores::zinc900);
    oscura.setColor(QPalette::WindowText, Qt::white);
    oscura.setColor(QPalette::Text, Qt::white);
    oscura.setColor(QPalette::Base, Colores::zinc800);
    oscura.setColor(QPalette::AlternateBase, Colores::zinc800);
    oscura.setColor(QPalette::Button, Colores::zinc800);
    oscura.setColor(QPalette::ButtonText, Qt::white);
    oscura.setColor(QPalette::Highlight, Colores::amber500);
    oscura.setColor(QPalette::HighlightedText, Colores::zinc900);
    oscura.setColor(QPalette::PlaceholderText, Colores::zinc500);
    oscura.setColor(QPalette::Link, Colores::zinc400);
    setPalette(oscura);
    // paintEvent() draws the rounded background itself; an automatic fill would also paint the
    // corners outside it.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground, false);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(0);

    // Header: the title and the close button, then the date and the time with its caption.
    auto *encabezado = new QVBoxLayout;
    encabezado->setSpacing(6);
    auto *primera = new QHBoxLayout;
    primera->addWidget(rotulo(tr("Diagrama solar"), 11, QFont::DemiBold, Colores::zinc400, this));
    primera->addStretch();
    // Without the close button there is no Escape shortcut either, so the key is left to whatever
    // holds the card.
    if (conCerrar) {
        m_cerrar = new QPushButton(Iconos::icono(QStringLiteral("xmark"), Colores::zinc400),
                                   QString(), this);
        m_cerrar->setObjectName(QStringLiteral("cerrarDiagramaSolar"));
        m_cerrar->setFlat(true);
        m_cerrar->setIconSize({14, 14});
        m_cerrar->setAccessibleName(tr("Cerrar"));
        m_cerrar->setToolTip(tr("Cerrar"));
        connect(m_cerrar, &QPushButton::clicked, this, &VistaDiagramaSolar::cerrar);
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape closes the card only while the focus is in it or in one of its children, not from
        // elsewhere in the window.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, &VistaDiagramaSolar::cerrar);
        primera->addWidget(m_cerrar);
    }
    encabezado->addLayout(primera);

    auto *segunda = new QHBoxLayout;
    m_campoFecha = new QDateEdit(this);
    m_campoFecha->setObjectName(QStringLiteral("fechaDiagramaSolar"));
    m_campoFecha->setDisplayFormat(formatoFecha);
    m_campoFecha->setCalendarPopup(true);
    const QDate leida = QDate::fromString(m_fecha, formatoFecha);
    m_campoFecha->setDate(leida.isValid() ? leida : ClimaLocacion::cache().ahora().date());
    // Connected after setDate(), so filling the field does not start a load: that would call
    // actualizar() before the labels it writes to exist.
    connect(m_campoFecha, &QDateEdit::dateChanged, this, &VistaDiagramaSolar::ponerFecha);
    segunda->addWidget(m_campoFecha, 0, Qt::AlignBottom);
    segunda->addStretch();
    auto *pilaHora = new QVBoxLayout;
    pilaHora->setSpacing(4);
    auto *filaHora = new QHBoxLayout;
    filaHora->setSpacing(4);
    m_textoHora = new QLabel(this);
    // The digits' widths are measured at the size and weight actually used, so the font is built
    // first and then checked.
    m_textoHora->setFont(conCifrasIguales(letra(font(), 30, QFont::Bold)));
    m_horaSolar = new QLabel(tr("h.s."), this);
    m_horaSolar->setFont(letra(font(), 12, QFont::Medium));
    colorear(m_horaSolar, Colores::zinc500);
    filaHora->addStretch();
    // Both labels align on the baseline, so the small "h.s." stands on the same line as the large
    // digits.
    filaHora->addWidget(m_textoHora, 0, Qt::AlignBaseline);
    filaHora->addWidget(m_horaSolar, 0, Qt::AlignBaseline);
    pilaHora->addLayout(filaHora);
    m_etiqueta = rotulo(QString(), 11, QFont::DemiBold, Colores::zinc500, this);
    pilaHora->addWidget(m_etiqueta, 0, Qt::AlignRight);
    segunda->addLayout(pilaHora);
    encabezado->addLayout(segunda);
    columna->addLayout(encabezado);

    columna->addSpacing(4);
    m_arco = new LienzoProporcional(this, &VistaDiagramaSolar::pintarArco, relacionArco, this);
    m_arco->setObjectName(QStringLiteral("arcoSolar"));
    columna->addWidget(m_arco);

    columna->addSpacing(4);
    m_deslizador = new QSlider(Qt::Horizontal, this);
    m_deslizador->setObjectName(QStringLiteral("horaDiagramaSolar"));
    // The slider counts quarter hours: 24 * 4 = 96. One step is 15 minutes and a page of 4 is an
    // hour.
    m_deslizador->setRange(0, 96);
    m_deslizador->setSingleStep(1);
    m_deslizador->setPageStep(4);
    m_deslizador->setAccessibleName(tr("Hora del día"));
    connect(m_deslizador, &QSlider::valueChanged, this, &VistaDiagramaSolar::moverHora);
    columna->addWidget(m_deslizador);

    columna->addSpacing(12);
    auto *divisor = new QWidget(this);
    divisor->setFixedHeight(1);
    divisor->setAutoFillBackground(true);
    QPalette paletaDivisor = divisor->palette();
    // White at an alpha of 26 out of 255, about 10 %, the same as the card's outline.
    paletaDivisor.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    divisor->setPalette(paletaDivisor);
    columna->addWidget(divisor);

    // The data row: the shadow figure beside the sun and weather columns.
    columna->addSpacing(12);
    auto *datos = new QHBoxLayout;
    datos->setSpacing(12);
    m_reloj = new LienzoProporcional(this, &VistaDiagramaSolar::pintarReloj, anchoReloj / altoReloj,
                                     this);
    m_reloj->setObjectName(QStringLiteral("relojSolar"));
    // 88 * 120 / 200 = 52.8, rounded to 53, the same height that heightForWidth() gives for 88;
    // the minimum set on resizing therefore agrees with the fixed size.
    m_reloj->setFixedSize(int(anchoFiguraReloj), qRound(anchoFiguraReloj * altoReloj / anchoReloj));
    m_reloj->setAccessibleName(QString());
    m_reloj->setFocusPolicy(Qt::NoFocus);
    datos->addWidget(m_reloj, 0, Qt::AlignVCenter);
    auto *pilaDatos = new QVBoxLayout;
    pilaDatos->setSpacing(8);
    auto *columnas = new QHBoxLayout;
    columnas->setSpacing(12);

    auto *columnaSol = new QVBoxLayout;
    columnaSol->setSpacing(2);
    columnaSol->addWidget(rotulo(tr("Sol"), 10, QFont::Normal, Colores::zinc500, this));
    m_sol = new QLabel(this);
    m_sol->setFont(conCifrasIguales(letra(font(), 13, QFont::DemiBold)));
    columnaSol->addWidget(m_sol);
    columnaSol->addStretch();
    columnas->addLayout(columnaSol);

    auto *columnaClima = new QVBoxLayout;
    columnaClima->setSpacing(2);
    auto *tituloClima = new QHBoxLayout;
    tituloClima->setSpacing(0);
    tituloClima->addWidget(rotulo(tr("Clima"), 10, QFont::Normal, Colores::zinc500, this));
    m_horaClima = new QLabel(this);
    m_horaClima->setFont(letra(font(), 10));
    colorear(m_horaClima, Colores::zinc500);
    tituloClima->addWidget(m_horaClima);
    tituloClima->addStretch();
    columnaClima->addLayout(tituloClima);
    m_lineaClima = new QLabel(this);
    m_lineaClima->setWordWrap(true);
    columnaClima->addWidget(m_lineaClima);
    m_atribucion = new QLabel(this);
    m_atribucion->setFont(letra(font(), 10));
    m_atribucion->setTextFormat(Qt::RichText);
    m_atribucion->setOpenExternalLinks(true);
    // All three values go in through a single arg() call, so a "%" sequence inside one is not
    // taken for a placeholder. The visible text is escaped because it becomes part of the markup.
    m_atribucion->setText(
        QStringLiteral("<a style=\"color:%1; text-decoration:none\" href=\"%2\">%3</a>")
            .arg(Colores::zinc400.name(), sitioProveedorClima().toString(),
                 tr("Clima: %1").arg(proveedorClima()).toHtmlEscaped()));
    columnaClima->addWidget(m_atribucion);
    columnaClima->addStretch();
    columnas->addLayout(columnaClima, 1);
    pilaDatos->addLayout(columnas);

    m_resumen = new RenglonCortado(this);
    m_resumen->setFont(letra(font(), 11));
    colorear(m_resumen, Colores::zinc500);
    pilaDatos->addWidget(m_resumen);
    datos->addLayout(pilaDatos, 1);
    columna->addLayout(datos);

    columna->addSpacing(8);
    m_aviso = new QLabel(this);
    m_aviso->setFont(letra(font(), 10));
    m_aviso->setWordWrap(true);
    colorear(m_aviso, Colores::zinc500);
    columna->addWidget(m_aviso);

    // Fills the card from the constructor's values alone; the weather is not requested until the
    // card is shown.
    actualizar();
}

VistaDiagramaSolar::~VistaDiagramaSolar() = default;

// Hours to add to solar time to get the place's clock time. With an offset of -21600 s, longitude
// -99 and day 81, the terms are -6 + 6.6 + 0.1255 = 0.7255, so the sun is highest at about 12:44
// on the clock.
std::optional<double> VistaDiagramaSolar::desfase(std::optional<qint64> utcOffset,
                                                  std::optional<double> longitud,
                                                  const QString &fecha)
{
    if (!utcOffset || !longitud)
        return std::nullopt;
    const int dia = Solar::diaDelAnio(fecha);
    // The equation of time, in minutes: how far the sun runs ahead of or behind the mean sun.
    const double b = (dia - 81) * 2 * std::numbers::pi / 364;
    const double ecuacionDelTiempo
        = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
    // The offset comes in seconds, the longitude in degrees at 15 per hour, east positive, and the
    // equation of time in minutes; all are brought to hours.
    return double(*utcOffset) / 3600 - *longitud / 15 - ecuacionDelTiempo / 60;
}

QString VistaDiagramaSolar::proveedorClima()
{
    return QStringLiteral("Visual Crossing");
}

QUrl VistaDiagramaSolar::sitioProveedorClima()
{
    return QUrl(QStringLiteral("https://www.visualcrossing.com/"));
}

std::optional<double> VistaDiagramaSolar::desfaseActual() const
{
    // Has no value until an offset is known. Callers that then use 0 show solar hours, which the
    // "h.s." mark and aviso() tell the user.
    return desfase(m_utcOffset, m_longitud, m_fecha);
}

std::optional<Solar::Escala> VistaDiagramaSolar::escala() const
{
    if (!m_latitud)
        return std::nullopt;
    // Depends on latitude and date alone, so the path can be drawn before any weather arrives. It
    // is computed on each call, so there is no stored copy to refresh when the date changes.
    return Solar::escala(Solar::curvaDelDia(*m_latitud, m_fecha));
}

std::optional<Solar::Posicion> VistaDiagramaSolar::posicion() const
{
    const std::optional<Solar::Escala> e = escala();
    // The calculation below takes no longitude, but without one the place is incomplete and the
    // sun's position counts as unknown.
    if (!e || !m_longitud)
        return std::nullopt;
    return Solar::posicion(*e, *m_latitud, m_fecha, m_hora);
}

std::optional<Clima::Hora> VistaDiagramaSolar::climaDeLaHora() const
{
    if (!m_clima)
        return std::nullopt;
    // The hours of the forecast are the place's clock hours.
    int clave = int(std::floor(m_hora + desfaseActual().value_or(0))) % 24;
    // Rounding down before the remainder puts hours before midnight in the right slot: -0.25
    // becomes -1 and then 23, where plain truncation would give 0. Past midnight, 24.2 becomes 0.
    // Both wrap within the same day's forecast.
    if (clave < 0)
        clave += 24;
    const auto entrada = m_clima->porHora.find(clave);
    // A forecast may lack this hour; callers then fall back to the day's summary.
    if (entrada == m_clima->porHora.end())
        return std::nullopt;
    return *entrada;
}

QString VistaDiagramaSolar::horaMostrada() const
{
    return Solar::horaCorta(m_hora + desfaseActual().value_or(0));
}

QString VistaDiagramaSolar::etiquetaElevacion() const
{
    const std::optional<Solar::Posicion> p = posicion();
    // An unknown position reads as night at 0°, so the label has text even without a place.
    const QString grados = (p ? entero(p->elevacion) : QStringLiteral("0")) + u'°';
    const Solar::Momento momento = p ? p->momento : Solar::Momento::noche;
    switch (momento) {
    case Solar::Momento::dia:
        return tr("Elevación %1").arg(grados);
    case Solar::Momento::dorada:
        return tr("Hora dorada") + QStringLiteral(" · ") + grados;
    case Solar::Momento::azul:
        return tr("Hora azul") + QStringLiteral(" · ") + grados;
    case Solar::Momento::noche:
        break;
    }
    return tr("Sol bajo el horizonte") + QStringLiteral(" · ") + grados;
}

QString VistaDiagramaSolar::textoClima() const
{
    if (!m_clima)
        return {};
    // The hour's own weather comes first, with one temperature. Failing that, the day's condition
    // and its range stand in.
    if (const std::optional<Clima::Hora> hora = climaDeLaHora()) {
        QString texto = condicion(hora->texto);
        if (hora->temperatura)
            texto += QStringLiteral(" · ") + temperatura(*hora->temperatura);
        return texto;
    }
    QString texto = condicion(m_clima->texto);
    if (const std::optional<QString> r = rango(*m_clima))
        texto += QStringLiteral(" · ") + *r;
    return texto;
}

QString VistaDiagramaSolar::rangoDelDia() const
{
    // Shown only beside an hour's weather; without one, textoClima() already gives the day's
    // condition and range, and this line would repeat them.
    if (!m_clima || !climaDeLaHora())
        return {};
    const std::optional<QString> r = rango(*m_clima);
    if (!r)
        return {};
    // The condition follows a colon in the middle of a sentence, hence the lower case.
    return tr("En el día: ") + condicion(m_clima->texto).toLower() + QStringLiteral(", ") + *r;
}

QString VistaDiagramaSolar::aviso() const
{
    if (!m_latitud)
        return {};
    // Without an offset or a longitude the hours on the card are solar, and the note has to say
    // so.
    if (!desfaseActual())
        return tr("Aproximado, en hora solar del lugar (h.s.). No calcula sombras de edificios o "
                  "árboles.");
    return tr("En hora local del lugar, con un par de minutos de margen. No calcula sombras de "
              "edificios o árboles.");
}

QString VistaDiagramaSolar::textoSol() const
{
    const QString raya = QStringLiteral("—");
    // With no sunrise the whole text is one dash; with a sunrise alone, the dash takes the place
    // of the sunset.
    if (!m_clima || !m_clima->amanecer)
        return raya;
    return *m_clima->amanecer + QStringLiteral(" · ") + m_clima->atardecer.value_or(raya);
}

void VistaDiagramaSolar::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not reload the weather.
    if (!evento->spontaneous())
        cargarClima();
}

void VistaDiagramaSolar::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pintor.setPen(QPen(QColor(255, 255, 255, 26), 1));
    pintor.setBrush(Colores::zinc900);
    pintor.drawRoundedRect(marco, 12, 12);
}

QCoro::Task<> VistaDiagramaSolar::cargarClima()
{
    // Each load takes a new number. After a wait, a number that no longer matches means a later
    // load has started, and the older answer is dropped even if it arrives last.
    const quint64 generacion = ++m_generacion;
    // The old weather goes at once so that it is not shown under the new date. The offset is kept,
    // so the card stays in clock time while the new day loads.
    m_clima.reset();
    m_climaCargado = false;
    actualizar();
    if (!m_latitud || !m_longitud)
        co_return;

    // The card may be destroyed during either wait. The coordinates are copied to locals so that
    // the second request uses the same place as the first.
    QPointer<VistaDiagramaSolar> yo(this);
    const double latitud = *m_latitud;
    const double longitud = *m_longitud;
    const std::optional<Clima> delDia = co_await ClimaLocacion::deFecha(latitud, longitud, m_fecha);
    // The pointer is tested first, because reading m_generacion needs the card to be alive.
    if (!yo || generacion != m_generacion)
        co_return;
    // Without the day's weather the offset can still come from today's, which is not shown.
    std::optional<Clima> deHoy;
    // A second request is made only if no offset is known from this load or an earlier one.
    if (!delDia && !m_utcOffset) {
        // Today as the weather's own clock says, the one its forecast window reads.
        deHoy = co_await ClimaLocacion::deFecha(
            latitud, longitud, ClimaLocacion::cache().ahora().date().toString(formatoFecha));
        if (!yo || generacion != m_generacion)
            co_return;
    }
    const std::optional<Clima> &registro = delDia ? delDia : deHoy;
    // A record without an offset leaves the known one in place.
    if (registro && registro->utcOffset)
        m_utcOffset = registro->utcOffset;
    // Only the requested day's record is kept for display; when it is missing, m_climaCargado
    // makes the card say there is no forecast yet.
    m_clima = delDia;
    m_climaCargado = true;
    // The caller's clock hour becomes the solar hour at which the clock shows it, once.
    if (m_horaEnReloj) {
        // A clock hour of 9 with an offset of 0.7255 becomes 8.2745 solar, which is again shown as
        // 9:00. Clearing the mark keeps later loads from subtracting twice; without an offset it
        // stays set for the next load.
        if (const std::optional<double> d = desfaseActual()) {
            m_horaEnReloj = false;
            m_hora -= *d;
        }
    }
    actualizar();
}

void VistaDiagramaSolar::ponerFecha(const QDate &fecha)
{
    m_fecha = fecha.toString(formatoFecha);
    // The load runs on its own and is not awaited; if the user steps through several dates, only
    // the last one's answer is kept.
    cargarClima();
}

void VistaDiagramaSolar::moverHora(int cuartos)
{
    // The slider's value is taken as solar time: 37 quarters are 9.25, a quarter past nine before
    // the offset is added.
    m_hora = cuartos / 4.0;
    actualizar();
}

// The one place where the state reaches the screen: whatever changes the date, the hour, the
// offset or the weather has to call it afterwards.
void VistaDiagramaSolar::actualizar()
{
    const std::optional<Solar::Posicion> p = posicion();
    const std::optional<double> d = desfaseActual();
    const Solar::Momento momento = p ? p->momento : Solar::Momento::noche;
    // An invalid colour means no special light; the time then falls back to white and the caption
    // to grey.
    const QColor luz = momento == Solar::Momento::azul ? Colores::sky300
        : momento == Solar::Momento::dorada            ? Colores::amber300
                                                       : QColor();

    m_textoHora->setText(horaMostrada());
    colorear(m_textoHora, luz.isValid() ? luz : QColor(Qt::white));
    m_horaSolar->setVisible(!d);
    m_etiqueta->setText(etiquetaElevacion());
    colorear(m_etiqueta, luz.isValid() ? luz : Colores::zinc500);

    // The hour may lie outside the slider's day once converted from the clock: the slider shows
    // the nearest end without pulling the hour there.
    {
        // Without the blocker, setValue() would call moverHora(), which would round the hour to a
        // quarter, 8.2745 to 8.25, and enter this method again.
        const QSignalBlocker bloqueo(m_deslizador);
        m_deslizador->setValue(qBound(0, int(std::lround(m_hora * 4)), 96));
    }

    m_sol->setText(textoSol());
    const std::optional<Clima::Hora> hora = climaDeLaHora();
    // Names the forecast hour being shown: a time of "09:15" gives " 09:00". It is left out in
    // solar time, where it would not be a clock hour.
    m_horaClima->setText(hora && d
                             ? QStringLiteral(" ") + horaMostrada().left(2) + QStringLiteral(":00")
                             : QString());
    m_atribucion->setVisible(m_clima.has_value());
    if (m_clima) {
        // The hour's icon is preferred, and the day's is used if the hour is missing or has none.
        const QString icono = hora && !hora->icono.isEmpty() ? hora->icono : m_clima->icono;
        m_lineaClima->setText(icono + u' ' + textoClima());
        m_lineaClima->setFont(letra(font(), 13, QFont::DemiBold));
        colorear(m_lineaClima, Qt::white);
    } else {
        // Three cases without weather: empty when there is no latitude, the notice once a load has
        // ended without a forecast, and "…" until then.
        m_lineaClima->setText(!m_latitud ? QString()
                                  : m_climaCargado
                                  ? tr("Sin pronóstico aún (llega unos 15 días antes)")
                                  : QStringLiteral("…"));
        m_lineaClima->setFont(letra(font(), 11));
        colorear(m_lineaClima, Colores::zinc500);
    }
    m_lineaClima->setVisible(!m_lineaClima->text().isEmpty());
    const QString resumen = rangoDelDia();
    m_resumen->setText(resumen);
    m_resumen->setVisible(!resumen.isEmpty());
    const QString textoAviso = aviso();
    m_aviso->setText(textoAviso);
    m_aviso->setVisible(!textoAviso.isEmpty());

    // Only schedules the repaint; the canvases read the state when they paint, so it must be up to
    // date by then.
    m_arco->update();
    m_reloj->update();
}

void VistaDiagramaSolar::pintarArco(QPainter &pintor, double ancho) const
{
    pintor.save();
    // From here on coordinates are in the 420 by 200 drawing units: on a canvas 840 wide
    // everything, fonts and pens included, is drawn at twice its size.
    pintor.scale(ancho / anchoArco, ancho / anchoArco);
    const std::optional<Solar::Escala> e = escala();
    if (!e || !m_latitud) {
        pintor.setPen(Colores::zinc400);
        pintor.setFont(letra(font(), 12));
        pintor.drawText(QRectF(0, 0, anchoArco, altoArco), Qt::AlignCenter | Qt::TextWordWrap,
                        tr("Hace falta una ubicación en el mapa para calcular el sol."));
        pintor.restore();
        return;
    }

    pintor.setPen(QPen(Colores::zinc700, 1.5));
    // The base line leaves a margin of 16 units on each side: 420 - 404 = 16.
    pintor.drawLine(QPointF(16, 162), QPointF(404, 162));

    // Samples every five minutes over the chart's span.
    const int dia = Solar::diaDelAnio(m_fecha);
    QList<Solar::Punto> muestras;
    for (int i = 0;; ++i) {
        // Each hour is computed from the index, so rounding errors do not add up. The small
        // tolerance keeps the sample at the end: from 5 to 19 there are 14 * 12 + 1 = 169 samples.
        const double hora = e->inicio + i / 12.0;
        if (hora > e->fin + 0.0001)
            break;
        muestras.append({hora, Solar::elevacion(*m_latitud, dia, hora)});
    }
    // Turns hours and elevations into chart points; the dashed path and the coloured stretches
    // share it, so they lie exactly on each other.
    const auto trazo = [&e](const QList<Solar::Punto> &puntos) {
        QPolygonF linea;
        linea.reserve(puntos.size());
        for (const Solar::Punto &punto : puntos)
            linea.append({Solar::x(*e, punto.hora), Solar::y(*e, punto.elevacion)});
        return linea;
    };

    // The day's path, dashed 4 on and 7 off (a pen's dashes count in pen widths).
    QPen camino(Colores::zinc500, 2, Qt::CustomDashLine, Qt::FlatCap);
    // Flat caps keep these lengths exact; round or square ones would lengthen each dash by the
    // pen's width and narrow the gaps.
    camino.setDashPattern({2, 3.5});
    pintor.setPen(camino);
    pintor.setBrush(Qt::NoBrush);
    pintor.drawPolyline(trazo(muestras));

    // The opacity is confined to the coloured stretches, so the texts and the sun drawn later are
    // fully opaque.
    pintor.save();
    pintor.setOpacity(0.9);
    for (const Solar::Tramo &tramo : Solar::tramos(muestras)) {
        // Any stretch that is not golden is drawn in blue.
        const QColor color
            = tramo.first == Solar::Momento::dorada ? Colores::amber500 : Colores::sky400;
        pintor.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPolyline(trazo(tramo.second));
    }
    pintor.restore();

    const Solar::Punto &mediodia = e->curva.mediodia;
    const QFont fuenteMaxima = letra(font(), 15);
    pintor.setFont(fuenteMaxima);
    pintor.setPen(Colores::zinc400);
    // The text starts 38 units to the right of the highest point, beyond the glow's radius of 31,
    // so the sun does not cover it when it stands there.
    pintor.drawText(QPointF(Solar::x(*e, mediodia.hora) + 38,
                            baseDesdeAbajo(fuenteMaxima, Solar::y(*e, mediodia.elevacion) + 5)),
                    tr("%1° máx.").arg(std::lround(mediodia.elevacion)));

    const QFont fuenteHoras = letra(font(), 17);
    pintor.setFont(fuenteHoras);
    const QFontMetricsF medidas(fuenteHoras);
    // The crossings are in solar hours: their place on the chart uses them as they are, and only
    // the printed time takes the offset, as the large time does.
    const double desfaseHoras = desfaseActual().value_or(0);
    for (const std::optional<double> &cruce : {e->curva.orto, e->curva.ocaso}) {
        // Near the poles a day may have no sunrise or sunset, and then no hour is printed for it.
        if (!cruce)
            continue;
        const QString texto = Solar::horaCorta(*cruce + desfaseHoras);
        // Half the text's width is taken off so that the hour is centred under its crossing.
        pintor.drawText(QPointF(Solar::x(*e, *cruce) - medidas.horizontalAdvance(texto) / 2,
                                baseDesdeAbajo(fuenteHoras, 188)),
                        texto);
    }

    const std::optional<Solar::Posicion> p = posicion();
    // Drawn last, so it lies over the path and the texts; below the horizon there is no sun on the
    // chart.
    if (p && p->sobreHorizonte)
        dibujarSol(pintor, {p->x, p->y}, 31, 11);
    pintor.restore();
}

void VistaDiagramaSolar::pintarReloj(QPainter &pintor, double ancho) const
{
    pintor.save();
    pintor.scale(ancho / anchoReloj, ancho / anchoReloj);
    const std::optional<Solar::Posicion> p = posicion();
    // An unknown position counts as elevation 0, which leaves the sun out below.
    const double elevacion = p ? p->elevacion : 0;
    // Takes the solar hour, not the shown one, as the shadow's direction follows the sun and not
    // the clock.
    const Solar::Sombra s = Solar::sombra(m_hora, elevacion);

    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Colores::zinc800);
    // The ground's centre is (45 + 55, 100 + 8) = (100, 108), the point where both the post and
    // its shadow start; moving one means moving the others.
    pintor.drawEllipse(QRectF(45, 100, 110, 16));
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(Colores::zinc600, 5, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(100, 108), QPointF(s.xSombra, s.ySombra));
    // The post is drawn after the shadow so that it covers the shadow's start.
    pintor.setPen(QPen(Colores::zinc400, 6, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(100, 108), QPointF(100, 72));
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Colores::zinc300);
    // The circle is centred on the post's upper end, (100, 72).
    pintor.drawEllipse(QRectF(95, 67, 10, 10));
    if (elevacion > 0)
        dibujarSol(pintor, {s.xSol, s.ySol}, 20, 8);
    pintor.restore();
}
