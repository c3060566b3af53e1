/*
 * Drives a message strip with three buttons from two pieces of state: the window's
 * earlier-revision view and the session's locked revision. A change signal from either one leads
 * to refrescar, which reads both again and lets the earlier-revision view win. The buttons do not
 * touch the strip; it changes when one of those signals arrives.
 */
#include "AvisoRevision.h"

#include "notas/AbrirGuionServicio.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor fondo(255, 251, 235);
const QColor regla(252, 211, 77);

// The pointer is taken by value so that it lives in the coroutine's frame across the wait. The
// strip is not used here, so it may be destroyed before the answer comes.
QCoro::Task<> restaurarBloqueada(QPointer<SesionGuion> sesion)
{
    if (!sesion)
        co_return;
    const std::optional<QString> codigo = co_await sesion->restaurarBloqueada();
    // If the session has gone by now the pointer is null, which abrir accepts: a refused code then
    // just goes without its notice.
    if (codigo)
        AbrirGuionServicio::abrir(*codigo, sesion);
}

} // namespace

AvisoRevision::AvisoRevision(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("avisoRevision"));
    QFont letra = font();
    letra.setPixelSize(12);
    setFont(letra);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 8, 16, 8);
    fila->setSpacing(10);
    m_texto = new QLabel(this);
    m_texto->setObjectName(QStringLiteral("texto"));
    fila->addWidget(m_texto);
    fila->addStretch();
    m_versionActual = new QPushButton(tr("Versión actual"), this);
    m_versionActual->setObjectName(QStringLiteral("versionActual"));
    m_restaurar = new QPushButton(tr("Restaurar esta revisión"), this);
    m_restaurar->setObjectName(QStringLiteral("restaurar"));
    m_vigente = new QPushButton(tr("Abrir la vigente"), this);
    m_vigente->setObjectName(QStringLiteral("abrirVigente"));
    for (QPushButton *boton : {m_versionActual, m_restaurar, m_vigente}) {
        boton->setAutoDefault(false);
        fila->addWidget(boton);
    }

    connect(m_versionActual, &QPushButton::clicked, this, [this] {
        if (m_control)
            m_control->volverAVersionActual();
    });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without being held.
    connect(m_restaurar, &QPushButton::clicked, this, [this] { restaurarBloqueada(m_sesion); });
    connect(m_vigente, &QPushButton::clicked, this, [this] {
        if (!m_sesion || !m_sesion->revisionBloqueada())
            return;
        // A missing or null "vigente" is not a string, so the click then opens nothing.
        const QJsonValue vigente = m_sesion->revisionBloqueada()->value(u"vigente");
        if (vigente.isString())
            AbrirGuionServicio::abrir(vigente.toString(), m_sesion);
    });
    connect(&control, &VentanaEditor::vistaRevisionCambiada, this, &AvisoRevision::refrescar);
    connect(&sesion, &SesionGuion::revisionBloqueadaCambiada, this, &AvisoRevision::refrescar);
    // The signals only report later changes, so the starting state is read here, once the label
    // and buttons exist.
    refrescar();
}

void AvisoRevision::refrescar()
{
    const std::optional<RevisionAnterior> vista
        = m_control ? m_control->vistaRevision.value() : std::nullopt;
    const std::optional<QJsonObject> bloqueada
        = m_sesion ? m_sesion->revisionBloqueada() : std::nullopt;
    m_versionActual->setVisible(vista.has_value());
    if (vista) {
        m_texto->setText(tr("Viendo una revisión anterior") + QStringLiteral(" · ")
                         + vista->nombre);
        // Both conditions can hold at once, and an earlier pass may have left these two visible,
        // so they are hidden explicitly.
        m_restaurar->hide();
        m_vigente->hide();
    } else if (bloqueada) {
        m_texto->setText(tr("Esta es una revisión anterior: es de sólo lectura."));
        const QJsonValue puede = bloqueada->value(u"puedeRestaurar");
        // Only a JSON true shows the button; a missing value, or the text "true", keeps it hidden.
        m_restaurar->setVisible(puede.isBool() && puede.toBool());
        m_vigente->setVisible(bloqueada->value(u"vigente").isString());
    }
    // With neither state the label keeps its old text, unseen while the strip is hidden; each
    // branch sets it again before the strip returns.
    setVisible(vista || bloqueada);
}

void AvisoRevision::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(rect(), fondo);
    // The rule takes the last pixel row, y = 39 in a strip 40 high, and is drawn after the
    // background, which would otherwise cover it.
    pintor.fillRect(QRect(0, height() - 1, width(), 1), regla);
}
