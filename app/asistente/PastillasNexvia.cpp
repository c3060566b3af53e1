/*
 * Draws the assistant's pills in the editor's top bar and passes clicks back to the assistant.
 * Three Nexvia signals lead to refrescar(), which takes the record from registro(), words it with
 * texto() and ayuda(), and decides which parts are visible. Progress is not stored here: a refresh
 * reads it from Nexvia anew, and only the last hayAlgo value is kept, so that changes alone are
 * announced. Nexvia and the review action are held through QPointer, since either may be destroyed
 * before these widgets are.
 */
#include "PastillasNexvia.h"

#include "plataforma/Iconos.h"
#include "sesion/Nexvia.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

constexpr int alto = 24; // pt, both capsules

// A count of the record taken whole; 0 when absent or not a number.
qint64 cuenta(const QJsonValue &valor)
{
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 0;
    // Half the range is a bound that still fits qint64 after rounding to double, so the cast below
    // stays defined; casting a larger double would be undefined behaviour. 3.9 gives 3, -2.5 gives
    // -2 and 1e30 stops near 4.6e18.
    constexpr double tope = double(std::numeric_limits<qint64>::max() / 2);
    return qint64(std::trunc(std::clamp(valor.toDouble(), -tope, tope)));
}

bool deOtro(const QJsonObject &registro)
{
    // Only an explicit false marks the job as someone else's; a missing or non-boolean value
    // counts as the user's own.
    const QJsonValue mio = registro.value(u"mio");
    return mio.isBool() && !mio.toBool();
}

QFont letra(const QFont &base, qreal puntos, QFont::Weight peso)
{
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

// A capsule-shaped background under a row.
class Capsula : public QWidget
{
public:
    Capsula(const QColor &relleno, QWidget *padre)
        : QWidget(padre)
        , m_relleno(relleno)
    {
        setFixedHeight(alto);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // Half the height as radius makes both ends semicircles: 12 for a capsule 24 high.
        forma.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        pintor.fillPath(forma, m_relleno);
    }

private:
    QColor m_relleno;
};

// A small spinner: twelve spokes fading around a circle, turning one spoke at a time while it is
// shown.
class Giro : public QWidget
{
public:
    Giro(const QColor &tinte, QWidget *padre)
        : QWidget(padre)
        , m_tinte(tinte)
    {
        setObjectName(u"giro"_s);
        setFixedSize(12, 12);
        m_reloj.setInterval(80);
        // The step wraps from 11 back to 0, so at 80 ms each a full turn takes 960 ms.
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            m_paso = (m_paso + 1) % radios;
            update();
        });
    }

    bool girando() const { return m_reloj.isActive(); }

protected:
    // The timer follows visibility, so a hidden spinner asks for no repaints. Hiding the capsule
    // hides this child too and stops it; the step is kept for the next showing.
    void showEvent(QShowEvent *) override { m_reloj.start(); }
    void hideEvent(QHideEvent *) override { m_reloj.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.translate(width() / 2.0, height() / 2.0);
        const qreal radio = std::min(width(), height()) / 2.0;
        for (int i = 0; i < radios; ++i) {
            // Adding radios before subtracting the step keeps the remainder within 0 to 11, and
            // dividing by 11 spreads the opacity from 0.25 to 1. At step 3, spoke 5 has remainder
            // 2 and an opacity of about 0.39.
            QColor color = m_tinte;
            // The spoke at the current step is solid; the ones behind it fade out.
            color.setAlphaF(0.25 + 0.75 * ((radios + i - m_paso) % radios) / (radios - 1.0));
            pintor.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
            pintor.save();
            pintor.rotate(360.0 * i / radios);
            // The same upward line is drawn for each spoke, 30 degrees further round. Its outer
            // end stops 0.75 short of the edge, half the pen's width, so the round cap is not
            // clipped.
            pintor.drawLine(QPointF(0, -radio * 0.45), QPointF(0, -radio + 0.75));
            pintor.restore();
        }
    }

private:
    static constexpr int radios = 12;
    QColor m_tinte;
    QTimer m_reloj;
    int m_paso = 0;
};

} // namespace

PastillasNexvia::PastillasNexvia(Nexvia &fa, QAction &revisar, QWidget *padre)
    : QWidget(padre)
    , m_fa(&fa)
    , m_revisar(&revisar)
{
    setObjectName(u"pastillas"_s);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);

    m_capsula = new Capsula(zinc800, this);
    m_capsula->setObjectName(u"progreso"_s);
    auto *filaCapsula = new QHBoxLayout(m_capsula);
    filaCapsula->setContentsMargins(10, 0, 8, 0);
    filaCapsula->setSpacing(6);
    filaCapsula->addWidget(new Giro(ambar, m_capsula), 0, Qt::AlignVCenter);
    m_texto = new QLabel(m_capsula);
    m_texto->setObjectName(u"texto"_s);
    m_texto->setTextFormat(Qt::PlainText);
    // The fonts the bar uses draw their figures at one width, so the count does not jitter.
    m_texto->setFont(letra(font(), 11.5, QFont::Normal));
    QPalette gris = m_texto->palette();
    gris.setColor(QPalette::WindowText, QColor::fromRgbF(0.89, 0.89, 0.89));
    m_texto->setPalette(gris);
    filaCapsula->addWidget(m_texto, 0, Qt::AlignVCenter);
    m_detener = new QToolButton(m_capsula);
    m_detener->setObjectName(u"detener"_s);
    m_detener->setAutoRaise(true);
    m_detener->setCursor(Qt::PointingHandCursor);
    m_detener->setIcon(Iconos::icono(u"xmark"_s, QColor::fromRgbF(1, 1, 1, 0.55)));
    m_detener->setIconSize(QSize(9, 9));
    m_detener->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    m_detener->setToolTip(tr("Detener el desglose automático"));
    m_detener->setAccessibleName(tr("Detener el desglose automático"));
    connect(m_detener, &QToolButton::clicked, this, [this] {
        if (m_fa)
            m_fa->detenerDesglose();
    });
    filaCapsula->addWidget(m_detener, 0, Qt::AlignVCenter);
    fila->addWidget(m_capsula);

    m_resultados = new QPushButton(this);
    m_resultados->setObjectName(u"resultados"_s);
    m_resultados->setFixedHeight(alto);
    m_resultados->setCursor(Qt::PointingHandCursor);
    m_resultados->setIcon(Iconos::icono(u"sparkles"_s, QColor(9, 9, 11)));
    m_resultados->setIconSize(QSize(10, 10));
    m_resultados->setFont(letra(font(), 11, QFont::DemiBold));
    // The 12px radius is half of alto; change them together or the ends stop being semicircles.
    m_resultados->setStyleSheet(
        u"QPushButton { color: rgb(9, 9, 11); background: rgb(251, 191, 36); border: none; "
        u"border-radius: 12px; padding: 0 10px; }"_s);
    m_resultados->setToolTip(tr("Revisar sugerencias de desglose"));
    connect(m_resultados, &QPushButton::clicked, this, [this] {
        if (!m_fa)
            return;
        m_fa->setAvisoListo(false);
        // Checking rather than toggling the action means that a press with the review already open
        // leaves it open.
        if (m_revisar)
            m_revisar->setChecked(true);
    });
    fila->addWidget(m_resultados);

    connect(&fa, &Nexvia::estadoCambiado, this, &PastillasNexvia::refrescar);
    connect(&fa, &Nexvia::iniciandoDesgloseCambiado, this, &PastillasNexvia::refrescar);
    connect(&fa, &Nexvia::pendientesCambiados, this, &PastillasNexvia::refrescar);
    // Must come last, because it uses the widgets built above. It also shows a job or results that
    // were there before the signals were connected.
    refrescar();
}

QString PastillasNexvia::texto(const QJsonObject &r)
{
    const bool revision = r.value(u"tipo").toString() == u"revision";
    const QString fase = r.value(u"fase").toString();
    const qint64 hechos = cuenta(r.value(u"hechos"));
    const qint64 total = cuenta(r.value(u"total"));
    // The order of these tests is the precedence. Another user's job gets a bare verb without
    // counts; after that, unificando wins over a stop under way, and both win over the counts.
    if (deOtro(r))
        return revision ? tr("Revisando") : tr("Analizando");
    if (fase == u"unificando")
        return tr("Unificando…");
    if (r.value(u"deteniendo").toBool(false))
        return tr("Deteniendo…");
    if (fase == u"autorevision")
        return tr("Revisando %1/%2").arg(hechos).arg(total);
    // Without a usable total a fraction would mean nothing, so only the verb is shown. With 3 of
    // 10 done, the label ends in 3/10.
    if (total < 1)
        return revision ? tr("Revisando…") : tr("Analizando…");
    return revision ? tr("Revisando %1/%2").arg(hechos).arg(total)
                    : tr("Analizando %1/%2").arg(hechos).arg(total);
}

QString PastillasNexvia::ayuda(const QJsonObject &r)
{
    if (deOtro(r))
        return tr("%1 está desglosando el guion automáticamente.")
            .arg(r.value(u"autor").toString());
    return tr("Desglose automático: %1 de %2 partes analizadas. Puedes seguir escribiendo; las "
              "sugerencias aparecen al terminar.")
        .arg(cuenta(r.value(u"hechos")))
        .arg(cuenta(r.value(u"total")));
}

std::optional<QJsonObject> PastillasNexvia::registro() const
{
    if (!m_fa)
        return std::nullopt;
    // A running job comes before a start under way, so the provisional record gives way as soon as
    // the real one is there.
    if (std::optional<QJsonObject> analizando = m_fa->analizando())
        return analizando;
    // It carries no counts, so texto() reads a total of 0 and picks the label without numbers.
    if (const std::optional<QString> &tipo = m_fa->iniciandoDesglose())
        return QJsonObject {{u"tipo"_s, *tipo}, {u"mio"_s, true}};
    return std::nullopt;
}

void PastillasNexvia::refrescar()
{
    const std::optional<QJsonObject> r = registro();
    m_capsula->setVisible(r.has_value());
    if (r) {
        m_texto->setText(texto(*r));
        m_capsula->setToolTip(ayuda(*r));
        // Never for the provisional record: there is no job on the service to stop yet.
        m_detener->setVisible(m_fa->analizando() && r->value(u"mio").toBool(false)
                              && !r->value(u"deteniendo").toBool(false)
                              && r->value(u"fase").toString() != u"unificando");
    }
    // With the assistant gone, the count is 0 and registro() is empty, so everything hides.
    const int pendientes = m_fa ? m_fa->pendientes() : 0;
    m_resultados->setVisible(pendientes >= 1);
    m_resultados->setText(tr("Revisar sugerencias de desglose (%1)").arg(pendientes));
    const bool hayAlgo = r || pendientes >= 1;
    // Shown only inside its bar: a pill without a parent yet would open as a window of its own.
    if (!hayAlgo)
        hide();
    else if (parentWidget())
        show();
    if (hayAlgo != m_hayAlgo) {
        // Stored before the signal, so a slot that calls hayAlgo() gets the new value. The
        // constructor's own refresh emits before anyone can connect, so whoever creates the widget
        // must read hayAlgo() once for the starting value.
        m_hayAlgo = hayAlgo;
        Q_EMIT hayAlgoCambiado(hayAlgo);
    }
}
