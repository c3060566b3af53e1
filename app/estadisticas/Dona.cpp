/*
 * Shows named amounts as a ring chart with a legend of percentages beneath it. The constructor
 * does nearly all the work: it fills the pie series while adding up the total, hosts it in a chart
 * view, then builds one legend row per part from that total. A part's position in the list picks
 * its colour in both places, which is what ties a row to its sector. Only the sector borders and
 * the backdrop are refreshed later, when the palette changes.
 */
#include "estadisticas/Dona.h"

#include "estadisticas/Estadisticas.h"
#include "estadisticas/Paleta.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

namespace {

constexpr int margenDona = 16;

// The legend's dot: a circle in the part's colour.
class Punto : public QWidget
{
public:
    Punto(const QColor &color, QWidget *padre)
        : QWidget(padre)
        , m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_color);
        pintor.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

Dona::Dona(const QString &titulo, const QList<Parte> &partes, QWidget *padre)
    : QWidget(padre)
    , m_partes(partes)
    , m_grafico(new QChartView(this))
    , m_serie(new QPieSeries(this))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(margenDona, margenDona, margenDona, margenDona);
    columna->setSpacing(10);

    auto *cabeza = new QLabel(titulo, this);
    cabeza->setObjectName(QStringLiteral("titulo"));
    cabeza->setTextFormat(Qt::PlainText);
    cabeza->setFont(Paleta::letra(Paleta::Letra::subtitulo, QFont::Bold));
    columna->addWidget(cabeza);

    // Summed while the sectors are added, because the legend rows further down need the complete
    // total for their shares.
    double total = 0;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        total += partes.at(i).second;
        QPieSlice *sector = m_serie->append(partes.at(i).first, partes.at(i).second);
        sector->setColor(Paleta::deSerie(i));
        sector->setLabelVisible(false);
    }
    // Both sizes are fractions of the plot area: the ring fills it and the hole takes 0.6 of it,
    // leaving a band 0.2 wide on each side.
    m_serie->setHoleSize(0.6);
    m_serie->setPieSize(1.0);

    auto *grafico = new QChart;
    // The chart takes ownership of the series here, and the view takes the chart in setChart().
    grafico->addSeries(m_serie);
    grafico->legend()->hide();
    grafico->setBackgroundVisible(false);
    grafico->setMargins({});
    grafico->layout()->setContentsMargins(0, 0, 0, 0);
    // The view comes with an empty chart of its own, which setChart lets go of without deleting.
    QChart *vacio = m_grafico->chart();
    m_grafico->setChart(grafico);
    delete vacio;
    m_grafico->setRenderHint(QPainter::Antialiasing);
    m_grafico->setFixedHeight(altoGrafico);
    m_grafico->setFrameShape(QFrame::NoFrame);
    m_grafico->setObjectName(QStringLiteral("grafico"));
    // Has to follow the loop that adds the sectors, as it only styles those already in the series.
    bordesDeSectores();
    columna->addWidget(m_grafico);

    auto *leyenda = new QVBoxLayout;
    leyenda->setSpacing(3);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        auto *fila = new QWidget(this);
        fila->setObjectName(QStringLiteral("leyenda"));
        auto *renglon = new QHBoxLayout(fila);
        renglon->setContentsMargins(0, 0, 0, 0);
        renglon->setSpacing(6);
        // Uses the same index as the sector above, so the dot and its sector share a colour.
        renglon->addWidget(new Punto(Paleta::deSerie(i), fila));
        auto *etiqueta = new QLabel(partes.at(i).first, fila);
        etiqueta->setTextFormat(Qt::PlainText);
        etiqueta->setFont(Paleta::letra(Paleta::Letra::leyenda));
        etiqueta->setObjectName(QStringLiteral("etiqueta"));
        renglon->addWidget(etiqueta);
        renglon->addStretch(1);
        auto *parte = new QLabel(porcentaje(partes.at(i).second, total), fila);
        parte->setFont(Paleta::letra(Paleta::Letra::leyenda));
        parte->setObjectName(QStringLiteral("porcentaje"));
        Paleta::enSecundario(parte);
        renglon->addWidget(parte);
        leyenda->addWidget(fila);
    }
    columna->addLayout(leyenda);
    columna->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The divisor is at least 1, so a chart whose parts are all zero reads 0% instead of dividing by
// zero. A part of 1 in a total of 4 reads 25%.
QString Dona::porcentaje(double valor, double total)
{
    const double denominador = std::max(total, 1.0);
    return QString::number(Estadisticas::redondear(valor / denominador * 100)) + u'%';
}

// The gap between sectors is a border in the card's own background, 1.5 pt wide.
void Dona::bordesDeSectores()
{
    const QColor fondo = palette().color(QPalette::Window);
    for (QPieSlice *sector : m_serie->slices()) {
        sector->setBorderColor(fondo);
        sector->setBorderWidth(1.5);
    }
    // The chart draws no background of its own, so this brush shows through the hole and around
    // the ring, in the same colour as the borders; that is what makes the borders look like gaps.
    m_grafico->setBackgroundBrush(fondo);
}

// The borders and the brush hold a copy of the window colour, so a switch of theme would leave
// them in the old one unless they are set again. The event still goes on to the base class.
void Dona::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::PaletteChange)
        bordesDeSectores();
    QWidget::changeEvent(evento);
}

void Dona::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(Paleta::primario(this, 0.08), 1));
    // A pen 1 wide is centred on its path, so the half-unit inset keeps the whole stroke inside
    // the widget: at a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to
    // 200.
    pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
