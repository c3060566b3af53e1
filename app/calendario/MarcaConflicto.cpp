/*
 * Draws a round red badge and, on a click, opens a popup with the date and the conflicts it was
 * given. The badge owns the popup and tracks it in two ways: `m_popup` tells whether the widget
 * still exists, and `m_abierto` is the state announced by signal. The callback handed to the popup
 * brings that state back to false.
 */
#include "MarcaConflicto.h"

#include "plataforma/Emergente.h"
#include "produccion/PatronesFecha.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int lado = 12;
constexpr int anchoPopup = 300;

} // namespace

MarcaConflicto::MarcaConflicto(QString fecha, Disponibilidad::Conflictos conflictos, QWidget *padre)
    : QAbstractButton(padre)
    , m_fecha(std::move(fecha))
    , m_conflictos(std::move(conflictos))
{
    setObjectName(QStringLiteral("marcaConflicto"));
    setText(QStringLiteral("!"));
    setToolTip(tr("Conflicto de disponibilidad"));
    setAccessibleName(tr("Conflicto de disponibilidad"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(lado, lado);
    connect(this, &QAbstractButton::clicked, this, &MarcaConflicto::abrir);
}

QString MarcaConflicto::linea() const
{
    // A date that cannot be formatted is shown as it was received, so the line is never left
    // without one.
    const QString fecha
        = PatronesFecha::formatear(m_fecha, PatronesFecha::Plantilla::diaLargo).value_or(m_fecha);
    return fecha + QStringLiteral(" \u2014 ") + m_conflictos.texto();
}

QSize MarcaConflicto::sizeHint() const
{
    return {lado, lado};
}

void MarcaConflicto::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(Qt::red));
    pintor.drawEllipse(rect());
    QFont letra = font();
    // The platform's points are pixels at the usual scale.
    letra.setPixelSize(10);
    letra.setWeight(QFont::Black);
    pintor.setFont(letra);
    pintor.setPen(Qt::white);
    pintor.drawText(rect(), Qt::AlignCenter, text());
}

void MarcaConflicto::abrir()
{
    // One popup at a time: a click while the last one still exists does nothing.
    if (m_popup)
        return;
    auto *popup = new Emergente([this]() { setAbierto(false); }, this);
    popup->setObjectName(QStringLiteral("popupConflicto"));
    // Closing destroys the popup, which clears the `m_popup` pointer; without this the check above
    // would block every later click.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *columna = new QVBoxLayout(popup);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(6);

    auto *titulo = new QLabel(tr("Posible conflicto de disponibilidad"));
    titulo->setObjectName(QStringLiteral("tituloConflicto"));
    QFont destacado = titulo->font();
    destacado.setBold(true);
    titulo->setFont(destacado);
    QPalette rojo = titulo->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    titulo->setPalette(rojo);
    columna->addWidget(titulo);

    auto *texto = new QLabel(linea());
    texto->setObjectName(QStringLiteral("lineaConflicto"));
    texto->setWordWrap(true);
    // Plain text keeps characters such as "<" in the conflict text from being read as markup.
    texto->setTextFormat(Qt::PlainText);
    columna->addWidget(texto);

    popup->setFixedWidth(anchoPopup);
    popup->adjustSize();
    // Places the popup's top left corner at the badge's bottom left, in the global coordinates a
    // top-level window needs.
    popup->move(mapToGlobal(QPoint(0, height())));
    m_popup = popup;
    setAbierto(true);
    popup->show();
}

void MarcaConflicto::setAbierto(bool abierto)
{
    // Repeated calls with the same value emit nothing, so listeners hear real changes only.
    if (m_abierto == abierto)
        return;
    m_abierto = abierto;
    Q_EMIT abiertoCambiado(abierto);
}
