/*
 * Shows how many scenes the diagnosis lists as changed, and starts a new analysis or a dismissal
 * from its buttons. Four of the consultant's signals lead to actualizar, which reads the state
 * afresh, decides whether the card is visible and only then refreshes its sentence and buttons.
 * The buttons change nothing here themselves: they call the consultant, and the card changes when
 * its signals arrive.
 */
#include "CambiosCV.h"

#include "ComponentesCV.h"
#include "DiagnosticoCV.h"
#include "EstiloCV.h"
#include "sesion/Corvalis.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The card itself: amber, with its light amber outline.
class FondoCambios : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(CambiosCV::contorno, 1));
        pintor.setBrush(EstiloCV::ambar50);
        // Half a pixel in on each side, the 1-pixel pen covers whole pixels inside the widget
        // instead of being cut at its edge.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// A list that is missing or is not an array counts as 0.
qsizetype cuantos(const QJsonObject &cambios, QStringView lista)
{
    const QJsonValue valor = cambios.value(lista);
    return valor.isArray() ? valor.toArray().size() : 0;
}

} // namespace

CambiosCV::CambiosCV(Corvalis &cv, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
{
    setObjectName(u"cambiosCV"_s);
    auto *margen = new QVBoxLayout(this);
    margen->setContentsMargins(12, 0, 12, 8);
    m_tarjeta = new FondoCambios;
    m_tarjeta->setObjectName(u"tarjeta"_s);
    margen->addWidget(m_tarjeta);
    auto *columna = new QVBoxLayout(m_tarjeta);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(6);

    // The sentence and the dismiss mark.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    m_texto = new QLabel;
    m_texto->setObjectName(u"texto"_s);
    m_texto->setWordWrap(true);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setFont(EstiloCV::sistema(12));
    QPalette colores = m_texto->palette();
    colores.setColor(QPalette::WindowText, EstiloCV::gris800);
    m_texto->setPalette(colores);
    fila->addWidget(m_texto, 1, Qt::AlignTop);
    m_descartar = new PulgarCV(u"xmark"_s, EstiloCV::gris400, tr("Cerrar"));
    m_descartar->setFont(EstiloCV::sistema(11, QFont::DemiBold));
    fila->addWidget(m_descartar, 0, Qt::AlignTop);
    columna->addLayout(fila);

    // What to do about them.
    m_botones = new QWidget;
    m_botones->setObjectName(u"botones"_s);
    auto *acciones = new QHBoxLayout(m_botones);
    acciones->setContentsMargins(0, 0, 0, 0);
    acciones->setSpacing(14);
    m_revisar = new BotonAmbar(tr("Revisar las que cambiaron"));
    m_analizar = new BotonTexto(tr("Analizar todo de nuevo"), EstiloCV::ambar700);
    acciones->addWidget(m_revisar, 0, Qt::AlignVCenter);
    acciones->addWidget(m_analizar, 0, Qt::AlignVCenter);
    acciones->addStretch(1);
    columna->addWidget(m_botones);

    QPointer<Corvalis> consultor(&cv);
    // Each starts its analysis and returns.
    connect(m_revisar, &QAbstractButton::clicked, this, [consultor] {
        if (consultor)
            consultor->diagnosticar(u"cambiadas"_s);
    });
    connect(m_analizar, &QAbstractButton::clicked, this, [consultor] {
        if (consultor)
            consultor->diagnosticar(u"completo"_s);
    });
    connect(m_descartar, &QAbstractButton::clicked, this, [consultor] {
        if (consultor)
            consultor->descartarCambios();
    });

    connect(&cv, &Corvalis::modoCambiado, this, &CambiosCV::actualizar);
    connect(&cv, &Corvalis::cvCambiado, this, &CambiosCV::actualizar);
    connect(&cv, &Corvalis::enviandoCambiado, this, &CambiosCV::actualizar);
    connect(&cv, &Corvalis::cambiosDescartadosCambiado, this, &CambiosCV::actualizar);
    actualizar();
}

std::pair<qsizetype, qsizetype> CambiosCV::cuentas(const QJsonObject &diagnostico)
{
    // Changed and new scenes share one count: 2 in "cambiadas", 1 in "nuevas" and 4 in "borradas"
    // give {3, 4}.
    const QJsonObject cambios = diagnostico.value(u"cambios").toObject();
    return {cuantos(cambios, u"cambiadas") + cuantos(cambios, u"nuevas"),
            cuantos(cambios, u"borradas")};
}

QString CambiosCV::mensaje(qsizetype cambiadas, qsizetype borradas)
{
    // A part with a zero count is left out: (3, 1) joins both around the dot, (0, 4) starts at "4
    // se borraron". actualizar calls this with at least one scene, so partes is not empty there.
    QStringList partes;
    if (cambiadas >= 1)
        partes.append(tr("%1 escenas cambiaron o son nuevas").arg(cambiadas));
    if (borradas >= 1)
        partes.append(tr("%1 se borraron").arg(borradas));
    return partes.join(u" · "_s) + u' ' + tr("desde el último análisis.");
}

void CambiosCV::actualizar()
{
    if (!m_cv)
        return;
    const Corvalis &cv = *m_cv;
    // The five conditions, in order.
    const std::optional<QJsonObject> diagnostico = cv.diagnostico();
    // Dismissal is a comparison of signatures, so a dismissed card can return once firmaCambios
    // gives another value and one of the signals leads here again.
    bool mostrar = cv.modo.value() == u"diagnostico" && diagnostico && !cv.enCurso()
        && cv.firmaCambios() != cv.cambiosDescartados.value();
    // The diagnosis is dereferenced just when mostrar holds, which guarantees a value; otherwise
    // the counts are 0 and the empty optional is not touched.
    const auto [cambiadas, borradas]
        = mostrar ? cuentas(*diagnostico) : std::pair<qsizetype, qsizetype> {0, 0};
    mostrar = mostrar && cambiadas + borradas >= 1;
    if (mostrar) {
        m_texto->setText(mensaje(cambiadas, borradas));
        // With deletions alone there is nothing to review, so just the full analysis is offered.
        m_revisar->setVisible(cambiadas >= 1);
        // The mark stays usable while a request is on its way; the actions do not.
        m_botones->setEnabled(!cv.enviando);
    }
    // Done last, so the card appears with its new texts. While hidden it keeps the old ones.
    setVisible(mostrar);
}
