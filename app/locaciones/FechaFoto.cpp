/*
 * Edits an optional date text by showing one of two faces: a picker with its clear button, or a
 * single link. The user's actions only emit `guardado`; they leave the stored text alone until the
 * owner calls setValor, which is also where the face is chosen. Reading and writing go through
 * leer and escribir, which share one format, so a text written here reads back to the same minute.
 */
#include "locaciones/FechaFoto.h"

#include "plataforma/Iconos.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>

namespace {

// Sixteen characters once written, as in "2024-05-12T14:33"; leer cuts its input to that length.
// The quotes make the T a literal letter.
const QString formato = QStringLiteral("yyyy-MM-dd'T'HH:mm");

} // namespace

FechaFoto::FechaFoto(const std::optional<QString> &valor, QWidget *parent)
    : QWidget(parent)
    , m_reloj([] { return QDateTime::currentDateTime(); })
{
    setToolTip(tr("Fecha y hora en que se tomó la foto"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    fila->setAlignment(Qt::AlignVCenter);

    m_selector = new QDateTimeEdit(this);
    m_selector->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_selector->setCalendarPopup(true);
    m_selector->setAccessibleName(tr("Fecha y hora en que se tomó la foto"));
    QFont pequena = m_selector->font();
    // A font sized in pixels reports a point size of -1, which cannot be scaled.
    if (pequena.pointSizeF() > 0)
        pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    m_selector->setFont(pequena);
    // Fires for a date set by code as well as by the user, hence the blocker in setValor.
    connect(m_selector, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime &fecha) { Q_EMIT guardado(escribir(fecha)); });
    fila->addWidget(m_selector);

    m_borrar = new QPushButton(Iconos::icono(QStringLiteral("xmark.circle.fill"),
                                             [this] {
                                                 QColor color
                                                     = palette().color(QPalette::WindowText);
                                                 color.setAlphaF(0.35);
                                                 return color;
                                             }()),
                               QString(), this);
    m_borrar->setFlat(true);
    m_borrar->setAccessibleName(tr("Quitar la fecha"));
    m_borrar->setToolTip(tr("Quitar la fecha"));
    connect(m_borrar, &QPushButton::clicked, this, [this] { Q_EMIT guardado(std::nullopt); });
    fila->addWidget(m_borrar);

    m_poner = new QPushButton(tr("Poner fecha y hora"), this);
    m_poner->setFlat(true);
    m_poner->setCursor(Qt::PointingHandCursor);
    QFont enlace = m_poner->font();
    if (enlace.pointSizeF() > 0)
        enlace.setPointSizeF(enlace.pointSizeF() * 0.85);
    m_poner->setFont(enlace);
    QPalette paleta = m_poner->palette();
    paleta.setColor(QPalette::ButtonText, paleta.color(QPalette::Link));
    m_poner->setPalette(paleta);
    // The clock is read at the click, so one given later through setReloj counts.
    connect(m_poner, &QPushButton::clicked, this, [this] { Q_EMIT guardado(escribir(m_reloj())); });
    fila->addWidget(m_poner);

    setValor(valor);
}

void FechaFoto::setValor(const std::optional<QString> &valor)
{
    m_valor = valor;
    const std::optional<QDateTime> fecha = leer(valor);
    if (fecha) {
        // Without the blocker, showing a stored date would be announced as an edit and saved
        // again.
        const QSignalBlocker bloqueo(m_selector);
        m_selector->setDateTime(*fecha);
    }
    m_selector->setVisible(fecha.has_value());
    m_borrar->setVisible(fecha.has_value());
    m_poner->setVisible(!fecha);
}

void FechaFoto::setReloj(Reloj reloj)
{
    m_reloj = std::move(reloj);
}

std::optional<QDateTime> FechaFoto::leer(const std::optional<QString> &valor)
{
    // A date alone, such as "2024-05-12", has 10 characters and counts as no date.
    if (!valor || valor->size() < 16)
        return std::nullopt;
    // Read as the machine's local time.
    const QDateTime fecha = QLocale::c().toDateTime(valor->left(16), formato);
    return fecha.isValid() ? std::optional(fecha) : std::nullopt;
}

QString FechaFoto::escribir(const QDateTime &fecha)
{
    // A clock may answer in UTC or another zone; the text is always local time, with the seconds
    // dropped.
    return QLocale::c().toString(fecha.toLocalTime(), formato);
}
